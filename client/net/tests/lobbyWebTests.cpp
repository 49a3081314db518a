/*
 * Drives the lobby's web requests against a local scripted page server and checks what each reply
 * does to the lobby. A test scripts a page, calls the lobby method that fetches it, then looks at
 * the friend lists, the flags or the words recorded through FonSendOut. The fixture's Settings tie
 * the two together: they point at the page server at first, and a test moves WebPort to a closed
 * port to make later requests fail.
 */
#include <QTimer>

#include "client/net/mirrors.h"
#include "client/net/tests/lobbyTestSupport.h"

using namespace lobbytest;

class LobbyWeb : public LobbyTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it sets WebPort to a closed port and would overwrite the
        // page server's.
        LobbyTest::SetUp();
        Settings.WebPort = Pages.Port();
        // Every mirror's pages are served here.
        for (QString& host : Settings.MirrorHosts)
            host = QStringLiteral("127.0.0.1");
    }

    TPages Pages;
};

TEST_F(LobbyWeb, FriendListsAreReadBySectionAndAnEmptyReplyEmptiesBoth)
{
    MakeOffline();
    // Replaces the login name "me" with one holding non-ASCII letters, a blank and an ampersand,
    // which must become %20 and %26 to stay inside the username field.
    Lobby->username = QStringLiteral("张 三&x");
    Pages.Reply(QStringLiteral("/dudizuzaduz/findE.htm"),
                QStringLiteral("friend\r\n 李四\r\nwang\r\n\r\nfriendok\r\nstray\r\nblack\r\n"
                               "zhao\r\nblackok\r\n"));
    Lobby->LoadFriendLists();
    // The blank before 李四 is kept, the empty line is dropped, and "stray", standing between
    // friendok and black, lands in neither list.
    EXPECT_EQ(Lobby->FriendList, (QStringList{QStringLiteral(" 李四"), QStringLiteral("wang")}));
    EXPECT_EQ(Lobby->BlackList, QStringList{QStringLiteral("zhao")});
    ASSERT_EQ(Pages.Targets().size(), 1);
    // The user name travels percent-encoded from UTF-8, with a cache-defeating number.
    EXPECT_TRUE(Pages.Targets()[0].startsWith(
        QStringLiteral("/dudizuzaduz/findE.htm?username=%E5%BC%A0%20%E4%B8%89%26x&tt=")))
        << Pages.Targets()[0].toStdString();
    const int tt = Pages.Targets()[0].section(QStringLiteral("&tt="), 1).toInt();
    EXPECT_TRUE(tt >= 0 && tt <= 9999);

    Pages.Reply(QStringLiteral("/dudizuzaduz/findE.htm"), QString());
    Lobby->LoadFriendLists();
    EXPECT_TRUE(Lobby->FriendList.isEmpty());
    EXPECT_TRUE(Lobby->BlackList.isEmpty());

    // A failed request keeps the lists.
    Lobby->FriendList = {QStringLiteral("kept")};
    // This works only if the lobby reads the port from the shared Settings at each request;
    // otherwise the empty page would answer again and clear "kept".
    Settings.WebPort = loopback::ClosedPort();
    Lobby->LoadFriendLists();
    EXPECT_EQ(Lobby->FriendList, QStringList{QStringLiteral("kept")});
}

TEST_F(LobbyWeb, ChecksAfterLoginTurnRepliesIntoWordsForTheMainForm)
{
    MakeOffline();
    struct TCase {
        const char* Page;
        const char16_t* Reply;
        void (TmainhallFrame::*Check)();
        const char16_t* Word; // none: nothing is sent
    };
    // Each row gives page, reply, check and expected word: "  3`4` " is trimmed and prefixed to
    // "bisaistart 3`4`", while a blank reply or an unexpected first word sends nothing.
    const TCase cases[] = {
        {"/dudizuzaduz/match/bisaistart.php", u"  3`4` ", &TmainhallFrame::CheckMatchStart,
         u"bisaistart 3`4`"},
        {"/dudizuzaduz/match/bisaistart.php", u"  ", &TmainhallFrame::CheckMatchStart, nullptr},
        {"/dudizuzaduz/match/gonggaomatch.php", u"bm 报名 开始", &TmainhallFrame::CheckMatchNotice,
         u"showbm 报名 开始"},
        {"/dudizuzaduz/match/gonggaomatch.php", u"match 7", &TmainhallFrame::CheckMatchNotice,
         u"showmatch 7"},
        {"/dudizuzaduz/match/gonggaomatch.php", u"other 7", &TmainhallFrame::CheckMatchNotice,
         nullptr},
        {"/dudizuzaduz/match/gonggaoqiandao.php", u"qd 5", &TmainhallFrame::CheckSignInNotice,
         u"showqiandao 5"},
        {"/dudizuzaduz/match/gonggaoqiandao.php", u"0", &TmainhallFrame::CheckSignInNotice,
         nullptr},
        {"/dudizuzaduz/match/gonggaoqiandao.php", u"qx 5", &TmainhallFrame::CheckSignInNotice,
         nullptr},
        {"/dudizuzaduz/yhzx/jiazhang.php", u"1`孩子`", &TmainhallFrame::CheckChildStatus,
         u"jiazhang 1`孩子`"},
    };
    for (const TCase& c : cases) {
        // Drops words left by the login or the previous row, so the comparison sees this check
        // alone.
        Words.clear();
        Pages.Reply(QString::fromLatin1(c.Page), QString::fromUtf16(c.Reply));
        (Lobby.get()->*c.Check)();
        const QStringList expected =
            c.Word ? QStringList{QString::fromUtf16(c.Word)} : QStringList{};
        EXPECT_EQ(Words, expected) << c.Page << " " << QString::fromUtf16(c.Reply).toStdString();
    }
    // The notices in the table leave the flag unset; the "gonggao" reply sets it.
    EXPECT_FALSE(Lobby->AnnouncementShown);
    Pages.Reply(QStringLiteral("/dudizuzaduz/match/gonggaomatch.php"), QStringLiteral("gonggao x"));
    Lobby->CheckMatchNotice();
    EXPECT_TRUE(Lobby->AnnouncementShown);
    EXPECT_EQ(Pages.Queries().last(), QStringLiteral("a=me&"));

    // A failed request sends nothing.
    Words.clear();
    Settings.WebPort = loopback::ClosedPort();
    Lobby->CheckMatchStart();
    Lobby->CheckMatchNotice();
    Lobby->CheckSignInNotice();
    Lobby->CheckChildStatus();
    EXPECT_TRUE(Words.isEmpty());
}

TEST_F(LobbyWeb, ParentAccountsAskForTheirChildsStatusAtLoginAndOnTheTimer)
{
    // Scripted before the login because loading the user list already triggers the first request.
    Pages.Reply(QStringLiteral("/dudizuzaduz/yhzx/jiazhang.php"), QStringLiteral("ok"));
    MakeOffline();
    // The last value is the role: 6 on the account's own row makes the lobby ask.
    LoadLists({{100, QStringLiteral("me"), 1500, 7, 6}});
    EXPECT_EQ(Words.count(QStringLiteral("jiazhang ok")), 1);
    EXPECT_TRUE(Lobby->Timer12->isActive());
    // Called directly, so the test need not wait for the interval.
    Lobby->Timer12Timer();
    EXPECT_EQ(Words.count(QStringLiteral("jiazhang ok")), 2);
    Lobby->SetShowchildStatus(false);
    Lobby->Timer12Timer();
    EXPECT_EQ(Words.count(QStringLiteral("jiazhang ok")), 2);
}
