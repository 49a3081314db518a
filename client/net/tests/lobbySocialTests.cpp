// The lobby's social side: sending chat, the chat area's layout, the commands of chat lines,
// the user menu, friend and blocked requests, the user search with its buttons, the match
// entry, the ranking link and the edit menus.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include "client/net/tests/lobbyTestSupport.h"
#include "common/selfListView.h"
#include "platform/os/browser.h"
#include "platform/ui/pageOpener.h"
#include "platform/ui/testmain/windowFit.h"

using namespace lobbytest;

namespace {

// The user "me" (id 100, school 7) and the others of the lists.
TUserSpec selfSpec(int32_t Role)
{
    // The fields are id, name, score, school and role. The role is the only one that varies,
    // because it decides what the lobby lets the user do.
    return TUserSpec{100, QStringLiteral("me"), 1500, 7, Role};
}

// A partner whose displayed name and place differ from the account name, so a test can tell which
// of the names was used.
TUserSpec palSpec()
{
    TUserSpec pal{5, QStringLiteral("pal"), 1600, 9};
    pal.Alias = QStringLiteral("小明");
    pal.Where = QStringLiteral("杭州");
    return pal;
}

// The texts of a menu, "-" for a separator.
QStringList menuTexts(const QMenu* Menu)
{
    // A menu that was not built gives an empty list, so a comparison fails with a readable
    // difference instead of a crash.
    QStringList texts;
    if (!Menu)
        return texts;
    for (const QAction* a : Menu->actions())
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Chooses the first item with exactly this text, as a click would. The item's handler runs before
// the call returns, and a missing item gives false, so callers wrap it in ASSERT_TRUE.
bool trigger(QMenu* Menu, const QString& Text)
{
    if (!Menu)
        return false;
    for (QAction* a : Menu->actions()) {
        if (a->text() == Text) {
            a->trigger();
            // Leaves at once, so the list is not walked further after the handler has run.
            return true;
        }
    }
    return false;
}

// Logs in without a server and with a small page server, Pages, in place of the web. Sent shows
// what went to the game server, Pages what was asked from the web. Login can be called again
// within a test, and the table tests use that to start each role afresh.
class LobbySocial : public LobbyTest {
protected:
    void SetUp() override
    {
        LobbyTest::SetUp();
        // The web port and every mirror are pointed at the local page server, so no test reaches
        // an outside host.
        Settings.WebPort = Pages.Port();
        for (QString& host : Settings.MirrorHosts)
            host = QStringLiteral("127.0.0.1");
    }
    // Logs in offline as "me" with Role, with pal (5), foe (6), a teacher (7) and Extra.
    void Login(int32_t Role = 0, const QList<TUserSpec>& Extra = {}, const QStringList& Games = {})
    {
        // Sent reads on from this mark, so it must go back to the start for the new login.
        FSentMark = 0;
        MakeOffline();
        Lobby->RecordOnly = false;
        // Keeps the answer inside the range asked for: RandomAnswer 2 gives 2 for a bound of 5,
        // but 1 for a bound of 2.
        Lobby->Random = [this](int Bound) { return std::min(RandomAnswer, Bound - 1); };
        // Ids 100, 5, 6 and 7 are taken here, so users given in Extra need others.
        QList<TUserSpec> users{selfSpec(Role),
                               palSpec(),
                               {6, QStringLiteral("foe"), 1400, 9},
                               {7, QStringLiteral("tea"), 3000, 7, 1}};
        users += Extra;
        LoadLists(users, Games);
        // Login itself queues frames, shows messages and reads pages; all of that is dropped so
        // that the tests see only their own effects.
        ForgetSent();
        MessageRecorder()->Clear();
        Pages.Clear(); // the pages read after login
    }
    // The frames one builder call queues.
    QByteArray Expected(const std::function<void(TServerData&)>& Build)
    {
        // A link of its own that is never connected, so the built frames stay in its queue and can
        // be read as bytes.
        TServerData link(Settings);
        Build(link);
        return link.QueuedBytes();
    }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    QStringList Menu() const { return menuTexts(Lobby->UserMenu); }
    // Builds the row text the user menu reads and returns the items joined by "|". The fixed 3 and
    // 4 come back as the wins and losses in the menu. The row has no place for CanDare, so that
    // answer has to come from the user list, and the user must be logged in with Login.
    QString MenuOf(const TUserSpec& User)
    {
        Lobby->ShowUserMenu(QStringLiteral("%1;%2;%3;%4;%5;3;4;0;%6;%7;0;%8;1;%9;0")
                                .arg(User.Id)
                                .arg(User.Name, User.Alias.isEmpty() ? User.Name : User.Alias,
                                     RatingToRankText(User.Score))
                                .arg(User.Score)
                                .arg(User.School)
                                .arg(User.Where)
                                .arg(User.Role)
                                .arg(User.Brave));
        return Menu().join(u'|');
    }
    // Captions with "+" for an enabled button and "-" for a disabled one, in the order challenge,
    // room, friend, block.
    QStringList ButtonStates() const
    {
        QStringList states;
        for (QPushButton* b : {Lobby->SearchChallengeButton, Lobby->SearchRoomButton,
                               Lobby->SearchFriendButton, Lobby->SearchBlackButton})
            states.append(b->text() + (b->isEnabled() ? QStringLiteral("+") : QStringLiteral("-")));
        return states;
    }

    TPages Pages;
    int RandomAnswer = 0;
};

} // namespace

// What the channel item means depends on the role: item 0 is private chat for a student but an
// announcement to everyone for roles 2 and 3, and item 1 sends to the school. The input is cleared
// only when something was sent.
TEST_F(LobbySocial, SendingFollowsTheChannelTheLengthAndTheRole)
{
    // Too long for a student, though role 2 may send it. It lives outside the table because one
    // row captures it by reference.
    const QString long201(201, u'字');
    struct TCase {
        const char* Name;
        int32_t Role;
        int Channel; // the item of the channel box
        QString Input;
        QStringList Messages;
        // The frame sent, or none.
        std::function<void(TServerData&)> Frame;
        bool Cleared;
    };
    // Blank input and the input box's own hint text are both dropped without a message, since
    // neither was typed as chat.
    const TCase cases[] = {
        {"empty", 0, 0, QStringLiteral("  "), {}, {}, false},
        {"the hint", 0, 0, QStringLiteral(" 输入信息... "), {}, {}, false},
        {"too long from a student", 0, 0, long201, {QStringLiteral("聊天内容过长！")}, {}, false},
        {"long from an admin teacher",
         2,
         0,
         long201,
         {},
         [&](TServerData& L) { L.Send_360001(Base64EncodeText(long201)); },
         true},
        {"no partner",
         0,
         0,
         QStringLiteral("你好"),
         {QStringLiteral("请在用户列表中选择聊天对象！")},
         {},
         false},
        {"school",
         2,
         1,
         QStringLiteral("同学们好"),
         {},
         [](TServerData& L) { L.Send_330005(Base64EncodeText(QStringLiteral("同学们好"))); },
         true},
        {"announcement",
         3,
         0,
         QStringLiteral("比赛通知"),
         {},
         [](TServerData& L) { L.Send_360001(Base64EncodeText(QStringLiteral("比赛通知"))); },
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new login for each row, because the role has to be known before the channel box is
        // used.
        Login(c.Role);
        Lobby->ComboBox1->setCurrentIndex(c.Channel);
        Lobby->Edit1->setText(c.Input);
        Lobby->Image11Click();
        EXPECT_EQ(Messages(), c.Messages);
        // An empty function stands for "no frame", so the row then expects no bytes at all.
        EXPECT_EQ(Hex(Sent()), Hex(c.Frame ? Expected(c.Frame) : QByteArray()));
        EXPECT_EQ(Lobby->Edit1->text(), c.Cleared ? QString() : c.Input);
        // None of these channels adds a line of its own to the chat area; the private message in
        // the next test does.
        EXPECT_TRUE(ChatTexts().isEmpty());
    }
}

// Follows one partner through the whole path: chosen from the menu, written to, held back by the
// guard, and gone from the list.
TEST_F(LobbySocial, PrivateMessagesGoToAListedPartnerAtMostOnceInThreeSeconds)
{
    Login(0);
    Lobby->ShowUserMenu(TmainhallFrame::UserRowText(*Lobby->FindUserById(5)));
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("聊天")));
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("聊天")));
    // A channel is named by displayed name, rank and place, and this text appears again in the
    // chat line.
    const QString channel =
        QStringLiteral("小明[") + RatingToRankText(1600) + QStringLiteral("](杭州)");
    EXPECT_EQ(Lobby->ComboBox1->count(), 2) << "the second choice adds no channel";
    EXPECT_EQ(Lobby->ComboBox1->currentText(), channel);

    // The spaces around the text show the difference between the two uses: the frame carries them,
    // while the chat line shows the text trimmed.
    Lobby->Edit1->setText(QStringLiteral(" 下一盘吗？ "));
    Lobby->Image11Click();
    EXPECT_EQ(Hex(Sent()), Hex(Expected([](TServerData& L) {
                  L.Send_330006(5, Base64EncodeText(QStringLiteral(" 下一盘吗？ ")));
              })));
    ASSERT_EQ(ChatTexts(),
              QStringList{QStringLiteral("你对[") + channel + QStringLiteral("]说：下一盘吗？")});
    EXPECT_EQ(Lobby->ChatInfoList.back()->color, QColor::fromRgba(0xFF66B366));
    EXPECT_TRUE(Lobby->Edit1->text().isEmpty());
    EXPECT_TRUE(Lobby->Timer7->isActive());

    // A second message within 3 s is refused; three ticks of the guard let it go.
    Lobby->Edit1->setText(QStringLiteral("在吗"));
    Lobby->Image11Click();
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("请不要频繁发送聊天信息！")});
    EXPECT_TRUE(Sent().isEmpty());
    // Calls the timer's slot by hand instead of waiting. The refused text is still in the input,
    // so the next click sends it.
    for (int i = 0; i < 3; ++i)
        Lobby->Timer7Timer();
    Lobby->Image11Click();
    EXPECT_FALSE(Sent().isEmpty());

    // A partner who left: the line in #FF6666FF, the input kept, nothing sent.
    for (int i = 0; i < 3; ++i)
        Lobby->Timer7Timer();
    // Takes user 5 off the list. His channel stays selected, so the lobby has to look the partner
    // up again at each send.
    Feed(QStringLiteral("240002 5"));
    Lobby->Edit1->setText(QStringLiteral("再见"));
    Lobby->Image11Click();
    EXPECT_EQ(ChatTexts().last(), QStringLiteral("聊天对象未在线！"));
    EXPECT_EQ(Lobby->ChatInfoList.back()->color, QColor::fromRgba(0xFF6666FF));
    EXPECT_EQ(Lobby->Edit1->text(), QStringLiteral("再见"));
    EXPECT_TRUE(Sent().isEmpty());
}

// Each line's height depends on the width, so a resize must move all the lines below as well.
// Rebuilding the positions from the top finds both gaps and overlaps.
TEST_F(LobbySocial, TheChatAreaIsReLaidWithoutGapsOnEveryResize)
{
    Login(0);
    Lobby->show();
    // Lines of 1, 31, 61, 91 and 121 characters, from one that fits in a row to ones that wrap.
    for (int i = 0; i < 5; ++i)
        Lobby->AddChatInfo(QString(i * 30 + 1, u'长'), Qt::black, QString(), 0);
    for (QSize size : {QSize(1000, 720), QSize(1600, 1000)}) {
        windowfit::Resize(*Lobby, size);
        const int usable = Lobby->VertScrollBox1->viewport()->width() - 22;
        int y = 0;
        for (const TChatInfo* line : Lobby->ChatInfoList) {
            // The height is cut to a whole number before it is added up, as the next line starts
            // exactly there; rounding in another way would drift from line to line.
            const int height = int(TChatInfo::LineHeight(line->info, usable));
            EXPECT_EQ(line->geometry(), QRect(2, y, usable, height)) << size.width();
            y += height;
        }
        // Five single rows would come to 120, so a greater sum proves that wrapping took place and
        // the test did not pass on short lines alone.
        EXPECT_GT(y, 5 * 24) << "some lines take more than one row";
        EXPECT_EQ(Lobby->ChatContent->height(), y);
    }
}

// Covers the words behind clickable chat lines. Users 12 and 11 are White and Black of game 30,
// and room 40 is already open.
TEST_F(LobbySocial, ChatLinesOpenARoomAskForAGameOrOpenTheUserMenu)
{
    Login(1, {{11, QStringLiteral("bk"), 1500, 7}, {12, QStringLiteral("wt"), 1500, 7}},
          {GameRow(30, 12, 11)});
    AddRoom(40, 2);
    // ChatRowCommand takes its text by non-const reference, so each call gets a copy of its own.
    const auto command = [this](const QString& Text) {
        QString c = Text;
        Lobby->ChatRowCommand(c);
    };
    command(QStringLiteral("highgame a`b`40`"));
    // For a room that is already open the number is enough; the names a and b match nobody.
    EXPECT_EQ(Lobby->TabControl1->currentIndex(), 1) << "the open room comes to the front";
    EXPECT_TRUE(Sent().isEmpty());

    // The first line names a game that is not listed. The second names game 30 with the players
    // swapped: Black comes first, so both number and names must match before a game counts as
    // still running.
    for (const char16_t* ended : {u"highgame bk`wt`31`", u"highgame wt`bk`30`"}) {
        MessageRecorder()->Clear();
        command(QString::fromUtf16(ended));
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("您要观看的对局已结束！")});
        EXPECT_TRUE(Sent().isEmpty());
    }
    command(QStringLiteral("askteacher bk`wt`30`"));
    EXPECT_TRUE(Lobby->nowAskTeacher);
    // Going to a game for a teacher's call asks for it like any watcher, with 350019;
    // nowAskTeacher records why.
    EXPECT_EQ(Hex(Sent()), Hex(Expected([](TServerData& L) { L.Send_350019(30); })));

    command(QStringLiteral("chat me"));
    EXPECT_TRUE(Lobby->Menus.isEmpty()) << "no menu for oneself";
    command(QStringLiteral("chat bk"));
    EXPECT_EQ(Lobby->Menus, QStringList{TmainhallFrame::UserRowText(*Lobby->FindUserById(11))});
    EXPECT_EQ(Lobby->operateUserName, QStringLiteral("bk"));
}

// The menu depends on four things: the viewer's role, whether the user is playing, whether he
// takes challenges, and the two lists.
TEST_F(LobbySocial, TheUserMenuShowsWhatTheViewerMayDoWithTheUser)
{
    TUserSpec player{11, QStringLiteral("bk"), 1500, 7};
    TUserSpec noDare{13, QStringLiteral("nd"), 1500, 7};
    noDare.CanDare = false;
    // The part shared by the users with score 1500. The texts are put together here because the
    // rank name is derived from the score.
    const QString info = QStringLiteral("级别：") + RatingToRankText(1500) +
                         QStringLiteral(" 积分：1500|战绩：3胜/4败 勇气：100|-");
    const QString pal = QStringLiteral("姓名：小明 学校：|身份：普通学员|级别：") +
                        RatingToRankText(1600) +
                        QStringLiteral(" 积分：1600|战绩：3胜/4败 勇气：100|-");
    struct TCase {
        const char* Name;
        int32_t ViewerRole;
        TUserSpec User;
        QStringList Friends, Blocked;
        QString Menu;
    };
    // A running game puts the entry to its room in place of the challenge. A listed friend or
    // blocked user gets only the matching removal, staff also get the kick item, and roles 5 and 6
    // see the facts without any action.
    const TCase cases[] = {
        {"a student who takes challenges",
         0,
         palSpec(),
         {},
         {},
         pal + QStringLiteral("|挑战|聊天|历史对局|-|加为好友|加入黑名单")},
        {"a player of game 12",
         0,
         player,
         {},
         {},
         QStringLiteral("姓名：bk 学校：|身份：普通学员|") + info +
             QStringLiteral("|第12号对局室对局中(进入)|聊天|历史对局|-|加为好友|加入黑名单")},
        {"a friend, seen by staff",
         2,
         palSpec(),
         {QStringLiteral("pal")},
         {},
         pal + QStringLiteral("|挑战|聊天|历史对局|-|从好友名单中删除|-|踢出平台")},
        {"a blocked user who takes no challenges",
         0,
         noDare,
         {},
         {QStringLiteral("nd")},
         QStringLiteral("姓名：nd 学校：|身份：普通学员|") + info +
             QStringLiteral("|聊天|历史对局|-|从黑名单中删除")},
        {"oneself",
         0,
         selfSpec(0),
         {},
         {},
         QStringLiteral("姓名：me 学校：|身份：普通学员|") + info + QStringLiteral("|历史对局|-")},
        {"seen by a punished account", 5, palSpec(), {}, {}, pal},
        {"seen by a parent", 6, palSpec(), {}, {}, pal},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Login(c.ViewerRole, {player, noDare, {12, QStringLiteral("wt"), 1500, 7}},
              {GameRow(12, 12, 11)});
        // Set after the login. The lists hold account names, "pal" and not 小明.
        Lobby->FriendList = c.Friends;
        Lobby->BlackList = c.Blocked;
        EXPECT_EQ(MenuOf(c.User), c.Menu);
        EXPECT_EQ(Lobby->operateUser, c.User.Id);
    }

    // The items act: challenge, history, entering the game, removal.
    Login(2, {player, {12, QStringLiteral("wt"), 1500, 7}}, {GameRow(12, 12, 11)});
    MenuOf(palSpec());
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("挑战")));
    EXPECT_EQ(Lobby->Challenged, QList<int32_t>{5});
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("历史对局")));
    EXPECT_EQ(Words.last(), QStringLiteral("history me`2`pal`"));
    // The heading for the history uses the displayed name, while the word before it asks by
    // account name.
    EXPECT_EQ(Lobby->SelectedName, QStringLiteral("小明[") + RatingToRankText(1600) + u']');
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("踢出平台")));
    EXPECT_EQ(Hex(Sent()), Hex(Expected([](TServerData& L) { L.Send_360004(5); })));
    // The menu belongs to one user at a time, so it is built again for the player before his room
    // item can be chosen.
    MenuOf(player);
    ASSERT_TRUE(trigger(Lobby->UserMenu, QStringLiteral("第12号对局室对局中(进入)")));
    EXPECT_EQ(Lobby->CurrentGame, 12);
    EXPECT_EQ(Hex(Sent()), Hex(Expected([](TServerData& L) { L.Send_350019(12); })));
}

// The request is the same in every row; the page's reply alone decides what changes. F and E add
// to the friends and the blocked, FA and EA remove, and any other text leaves both lists as they
// are.
TEST_F(LobbySocial, FriendRepliesChangeTheListsAndSayWhatHappened)
{
    struct TCase {
        const char* Reply;
        QStringList Friends, Blocked, Messages;
    };
    const TCase cases[] = {
        {"F=li", {"wang", "li"}, {"zhao"}, {QStringLiteral("添加好友成功！")}},
        {"E=li", {"wang"}, {"zhao", "li"}, {QStringLiteral("添加黑名单成功！")}},
        {"FA=wang", {}, {"zhao"}, {QStringLiteral("删除好友成功！")}},
        {"EA=zhao", {"wang"}, {}, {QStringLiteral("删除黑名单成功！")}},
        {"nothing changed", {"wang"}, {"zhao"}, {}},
        {"", {"wang"}, {"zhao"}, {}},
    };
    Login(0);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reply);
        // Both lists go back to one known name each, so a row does not build on the one before.
        Lobby->FriendList = {QStringLiteral("wang")};
        Lobby->BlackList = {QStringLiteral("zhao")};
        MessageRecorder()->Clear();
        Pages.Reply(QStringLiteral("/dudizuzaduz/f_and_e.php"), QString::fromLatin1(c.Reply));
        // The replies name li, wang or zhao and not this user, which shows that the changed name
        // is read from the reply. The space and the "&" are there for the address check below.
        Lobby->operateUserName = QStringLiteral("小 李&");
        Lobby->MenuFriendRequest(1, 2);
        EXPECT_EQ(Lobby->FriendList, c.Friends);
        EXPECT_EQ(Lobby->BlackList, c.Blocked);
        EXPECT_EQ(Messages(), c.Messages);
        // Free again after every reply, even an empty one; otherwise the menu's items would stay
        // dead until the next login.
        EXPECT_TRUE(Lobby->FriendRequestAllowed);
    }
    ASSERT_FALSE(Pages.Targets().isEmpty());
    // The "&" must arrive as %26, or the page would read the rest of the name as another
    // parameter. The comparison stops at "tt=" and leaves its value open.
    EXPECT_TRUE(Pages.Targets().last().startsWith(QStringLiteral(
        "/dudizuzaduz/f_and_e.php?fa=1&fe=2&fu=me&fou=%E5%B0%8F%20%E6%9D%8E%26&tt=")))
        << Pages.Targets().last().toStdString();

    // While a request is on its way the menu's items do nothing; a failed one frees them.
    Pages.Clear();
    Lobby->FriendRequestAllowed = false;
    Lobby->MenuFriendRequest(1, 1);
    EXPECT_TRUE(Pages.Paths().isEmpty());
    Lobby->FriendRequestAllowed = true;
    // Nothing listens on this port, so the request fails. The guard must still be released, and
    // the list keeps the name from the last row.
    Settings.WebPort = loopback::ClosedPort();
    Lobby->MenuFriendRequest(1, 1);
    EXPECT_TRUE(Lobby->FriendRequestAllowed);
    EXPECT_EQ(Lobby->FriendList, QStringList{QStringLiteral("wang")});
}

TEST_F(LobbySocial, TheSearchShowsItsRowsFromARandomMirrorAndTheButtonsFollowTheRow)
{
    Login(0, {{11, QStringLiteral("bk"), 1500, 7}, {12, QStringLiteral("wt"), 1500, 7}},
          {GameRow(12, 12, 11)});
    // Only the third mirror answers; the random source picks it.
    for (int i = 0; i < 5; ++i)
        Settings.MirrorHosts[size_t(i)] =
            i == 2 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.9");
    RandomAnswer = 2;
    Pages.Reply(QStringLiteral("/dudizuzaduz/yhzx/dingwei.php"), QStringLiteral("kong"));
    // The outer spaces are trimmed and the inner one is kept, which is why the address below has a
    // single %20 between the two characters.
    Lobby->ComboEdit1->setEditText(QStringLiteral(" 小 明 "));
    Lobby->Image6Click();
    // "kong" is the page's answer for no match; it brings a message and leaves the panel closed.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("你要查找的用户不存在!")});
    EXPECT_TRUE(Lobby->searchLayout->isHidden());
    ASSERT_EQ(Pages.Targets().size(), 1);
    EXPECT_EQ(Pages.Targets()[0],
              QStringLiteral("/dudizuzaduz/yhzx/dingwei.php?a=7&b=%E5%B0%8F%20%E6%98%8E"));

    // One row per line: status, name, school and score. The line break at the end must not add a
    // fourth row.
    Pages.Reply(QStringLiteral("/dudizuzaduz/yhzx/dingwei.php"),
                QStringLiteral("3`bk`7`1500\r\n-2`<b>x</b>`9`3300\r\n5`wt`7`1500\r\n"));
    Lobby->Image6Click();
    EXPECT_FALSE(Lobby->searchLayout->isHidden());
    ASSERT_EQ(Lobby->AllSearch.size(), 3u);
    EXPECT_EQ(Lobby->allSearchList.size(), 3u);
    // The first row is selected at once, and the four buttons below already speak of its user, bk.
    EXPECT_EQ(Lobby->searchListView->Selected, Lobby->allSearchList[0]);
    // The name is kept exactly as the page sent it, markup included.
    EXPECT_EQ(Lobby->AllSearch[1]->userid, QStringLiteral("<b>x</b>"));
    EXPECT_EQ(Lobby->AllSearch[1]->status, -2);
    EXPECT_EQ(Lobby->ComboEdit1->findText(QStringLiteral("小 明")), 0);
    EXPECT_EQ(ButtonStates(), (QStringList{"对局申请+", QStringLiteral("对局室12(旁观)+"),
                                           "加为好友+", "加入黑名单+"}));
    EXPECT_EQ(TmainhallFrame::SearchPlaceText(3), QStringLiteral("全网服务器"));
    EXPECT_EQ(TmainhallFrame::SearchPlaceText(-2), QStringLiteral("不在线"));
    EXPECT_EQ(TmainhallFrame::SearchPlaceText(4), QStringLiteral("未知"));

    // "对局室" of a player: the panel goes, the game is asked for.
    Lobby->SearchRoomClick();
    // The panel would cover the room, so it closes before the game opens.
    EXPECT_TRUE(Lobby->searchLayout->isHidden());
    EXPECT_EQ(Hex(Sent()), Hex(Expected([](TServerData& L) { L.Send_350019(12); })));
    Lobby->Image36Click();
    EXPECT_TRUE(Lobby->searchLayout->isHidden());

    // The friend button asks as its caption says, without the menu's guard.
    Pages.Reply(QStringLiteral("/dudizuzaduz/f_and_e.php"), QStringLiteral("F=bk"));
    Lobby->FriendRequestAllowed = false;
    Lobby->SearchFriendClick();
    // Goes out although the guard is closed; only the menu's items respect it.
    EXPECT_EQ(Lobby->FriendRequests.last(), QStringLiteral("bk 1 1"));
    // The reply made bk a friend, so the buttons change without a new selection: the friend can
    // now be removed and no longer blocked.
    EXPECT_EQ(ButtonStates().mid(2), (QStringList{"删除好友+", "加入黑名单-"}));
    Lobby->SearchChallengeClick();
    EXPECT_EQ(Lobby->Challenged, QList<int32_t>{11});
}

// One lobby goes through all the names in turn, so each update must also undo the captions and
// states of the one before.
TEST_F(LobbySocial, TheSearchButtonsByUser)
{
    TUserSpec guest{14, QStringLiteral("guest"), 1500, 7, 9};
    TUserSpec noDare{13, QStringLiteral("nd"), 1500, 7};
    noDare.CanDare = false;
    Login(0,
          {{11, QStringLiteral("bk"), 1500, 7}, {12, QStringLiteral("wt"), 1500, 7}, guest, noDare},
          {GameRow(12, 12, 11)});
    Lobby->FriendList = {QStringLiteral("pal")};
    // pal is on both lists on purpose: being a friend wins, so only the removal from the friends
    // is offered.
    Lobby->BlackList = {QStringLiteral("foe"), QStringLiteral("pal")};
    struct TCase {
        const char* Name;
        QStringList States;
    };
    // Oneself and an empty name switch everything off, while an unlisted name can still be added
    // to either list. bk may be challenged here during his game, unlike in the user menu. The
    // teacher, the guest and the user who takes no challenges cannot be.
    const TCase cases[] = {
        {"me", {"对局申请-", "对局室-", "加为好友-", "加入黑名单-"}},
        {"", {"对局申请-", "对局室-", "加为好友-", "加入黑名单-"}},
        {"nobody", {"对局申请-", "对局室-", "加为好友+", "加入黑名单+"}},
        {"bk", {"对局申请+", "对局室12(旁观)+", "加为好友+", "加入黑名单+"}},
        {"pal", {"对局申请+", "对局室-", "删除好友+", "加入黑名单-"}},
        {"foe", {"对局申请+", "对局室-", "加为好友-", "删除黑名单+"}},
        {"tea", {"对局申请-", "对局室-", "加为好友+", "加入黑名单+"}},
        {"guest", {"对局申请-", "对局室-", "加为好友+", "加入黑名单+"}},
        {"nd", {"对局申请-", "对局室-", "加为好友+", "加入黑名单+"}},
    };
    for (const TCase& c : cases) {
        Lobby->UpdateSearchButtons(QString::fromLatin1(c.Name));
        EXPECT_EQ(ButtonStates(), c.States) << c.Name;
    }
}

// A student's click becomes a word for the match window, while roles 5 and 6 get a message
// instead. All three do nothing as long as the lobby is not connected.
TEST_F(LobbySocial, MatchEntryByRoleAndTheRankingLink)
{
    struct TCase {
        int32_t Role;
        QString Word;
        QString Message;
        QString Title;
    };
    const TCase cases[] = {
        {0, QStringLiteral("entermatch me`secret`1500`100`0`7`"), {}, {}},
        {5, {}, QStringLiteral("帐号正接受处罚，不能下棋！"), QStringLiteral("警告")},
        {6, {}, QStringLiteral("家长帐号，该功能已被禁用！"), QStringLiteral("平台提示")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Role);
        Login(c.Role);
        Words.clear();
        Lobby->Button11Click();
        EXPECT_TRUE(Words.isEmpty() && Messages().isEmpty()) << "only while connected";
        // The login is offline, so the flag is set by hand to open the way for the second click,
        // and it is taken back before the next row.
        Lobby->TcpConnector->connected = true;
        Lobby->Button11Click();
        EXPECT_EQ(Words, c.Word.isEmpty() ? QStringList() : QStringList{c.Word});
        EXPECT_EQ(Messages(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message});
        if (!c.Title.isEmpty()) {
            EXPECT_EQ(MessageRecorder()->Messages[0].Title, c.Title);
        }
        Lobby->TcpConnector->connected = false;
    }

    TBrowserRecorder browser;
    {
        // The recorder replaces the system's browser only inside this block, so no real one opens.
        TBrowserRecorderScope scope(browser);
        Settings.RankingUrl = QStringLiteral("http://127.0.0.1:8080/paihang.htm");
        Lobby->Label1Click();
        MessageRecorder()->Clear();
        // Acts as a machine where no browser starts. The address must then appear in a message so
        // that the user can open it himself.
        browser.Answer = false;
        Lobby->Label1Click();
    }
    // Both clicks tried the browser first; the message is only the fallback.
    EXPECT_EQ(browser.Urls, (QStringList{Settings.RankingUrl, Settings.RankingUrl}));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{NoBrowserText(Settings.RankingUrl)});
}

// Runs the same round for the chat input and for the edit line inside the search box, because both
// share one menu function.
TEST_F(LobbySocial, TheInputsHaveTheirOwnEditMenus)
{
    Login(0);
    for (QLineEdit* edit : {Lobby->Edit1, Lobby->ComboEdit1->lineEdit()}) {
        edit->setText(QStringLiteral("复制这段"));
        Lobby->ShowEditMenu(edit, QPoint(10, 10));
        EXPECT_EQ(menuTexts(Lobby->EditMenu),
                  (QStringList{QStringLiteral("复制"), QStringLiteral("粘贴"), QStringLiteral("-"),
                               QStringLiteral("全选")}));
        // A line edit copies only its selection, so selecting everything has to come before the
        // copy.
        ASSERT_TRUE(trigger(Lobby->EditMenu, QStringLiteral("全选")));
        ASSERT_TRUE(trigger(Lobby->EditMenu, QStringLiteral("复制")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("复制这段"));
        // Emptied first, so that the text found afterwards can only come from the paste.
        edit->clear();
        ASSERT_TRUE(trigger(Lobby->EditMenu, QStringLiteral("粘贴")));
        EXPECT_EQ(edit->text(), QStringLiteral("复制这段"));
        Lobby->EditMenu->close();
    }
    EXPECT_EQ(Lobby->Edit1->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Checks the panel's fit at two window sizes and then the colours by counting pixels, as the
// painted text itself cannot be read back.
TEST_F(LobbySocial, TheSearchPanelFitsAndPaintsOnlineUsersBlueAndOfflineOnesDark)
{
    Login(0);
    // Status 1 makes the first row an online user, -2 the second an offline one; name lengths and
    // order do not matter to the colour.
    Pages.Reply(QStringLiteral("/dudizuzaduz/yhzx/dingwei.php"),
                QStringLiteral("1`pal`9`1600\r\n-2`x`9`1600"));
    Lobby->show();
    Lobby->ComboEdit1->setEditText(QStringLiteral("小明"));
    Lobby->Image6Click();
    ASSERT_FALSE(Lobby->searchLayout->isHidden());
    for (QSize size : {QSize(1000, 720), QSize(1600, 1000)}) {
        windowfit::Resize(*Lobby, size);
        EXPECT_TRUE(windowfit::Fits(*Lobby)) << size.width();
    }

    // Row 1 (selected, online) and row 2 (offline), 30 units each.
    const QImage shot = Lobby->searchListView->grab().toImage();
    // Counts matching pixels in one row, leaving out 2 units at the top and bottom: for Top 30 it
    // reads y from 32 to 57, so a neighbouring row cannot add to the sum.
    const auto count = [&shot](int Top, const std::function<bool(QColor)>& Wanted) {
        int n = 0;
        for (int y = Top + 2; y < Top + 28; ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += Wanted(shot.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // The tests are loose because smoothed letters blend with the background. The selection colour
    // EFAB28 has far more red than blue, so it does not count as blue.
    const auto blue = [](QColor C) { return C.blue() > C.red() + 80; };
    const auto dark = [](QColor C) {
        return C.red() < 0x40 && C.green() < 0x40 && C.blue() < 0x40;
    };
    // Close to the right edge and above the text, where only the background of the selected row is
    // painted.
    EXPECT_EQ(shot.pixelColor(shot.width() - 3, 2), QColor::fromRgba(0xFFEFAB28));
    EXPECT_GT(count(0, blue), 0);
    // Row 2 must have no blue at all; the dark count after it proves that its text was painted and
    // not simply missing.
    EXPECT_EQ(count(30, blue), 0);
    EXPECT_GT(count(30, dark), 0);
}
