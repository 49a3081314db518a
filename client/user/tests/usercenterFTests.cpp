/*
 * Checks how the home page's reply is cut up, applied to the frame and shown, and how the frame
 * asks for its pages. The reply tests hand text straight to ParseHomeReply, which takes the lines
 * in order, stores what they carry, and after the last one fills the list views and starts Timer4;
 * a word where a number belongs stops it on the spot. The operation tests set host and user where
 * a case needs them, step the timers by hand and compare the addresses in Pages.Asked. Words
 * collects what the frame tells the shell. The last test needs no frame and cuts lines with
 * ReplyLines and TReplyLine alone.
 */
#include <QComboBox>
#include <QFontMetricsF>
#include <QProgressBar>
#include <QPropertyAnimation>

#include "client/user/tests/usercenterTestUtil.h"

using namespace usercenter_test;

namespace {
// The first field becomes gameId (7) and the sixth timeTostart (600). The time 19:00 has a colon
// of its own, so the key must end at the first colon of the line.
const QString GameRow =
    QStringLiteral("gamelist:7`周赛`127.0.0.1`8010`2026-12-17 19:00`600`1`0`0`0`9999`1`0");
const QString SchoolRow = QStringLiteral("xxgglist:3`放假通知`http://x/a`2026-12-01`1`0");
// The title carries font markup that must be gone from the stored record: the full reply test
// expects the bare 维护.
const QString PlatformRow =
    QStringLiteral("ptgglist:4`<font color=red>维护</font>`http://x/b`2026-12-02`0`1");
} // namespace

using UsercenterReply = TFrameFixture;

// Lines with unknown keys are passed over, but the reply still counts as read to its end, so the
// closing step runs and starts Timer4. Timer3 stays off because no match is held.
TEST_F(UsercenterReply, OtherKeysChangeNothingButStillFillAndStartThePulse)
{
    Frame->ParseHomeReply(QStringLiteral("hello:1`2\r\nworld:3"));
    EXPECT_EQ(Frame->gold, 0);
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2011-01-01"));
    EXPECT_TRUE(Frame->gameList.empty());
    EXPECT_EQ(Frame->gameListView->Count(), 0);
    EXPECT_TRUE(Frame->Timer4.Enabled());
    EXPECT_FALSE(Frame->Timer3.Enabled());
    EXPECT_TRUE(Words.isEmpty());
}

// Blanks and line ends alone count as no reply: the closing step is not reached, unlike with a
// reply of unknown keys.
TEST_F(UsercenterReply, AnEmptyReplyChangesNothing)
{
    Frame->ParseHomeReply(QStringLiteral("  \r\n "));
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

TEST_F(UsercenterReply, TheFullReplySetsEveryFieldAndFillsTheLists)
{
    // The rows are joined with both \r\n and a bare \n, so either line end has to work within one
    // reply.
    Frame->ParseHomeReply(UserInfo() + "\r\n" + GameRow + "\r\n" + SchoolRow + "\n" + PlatformRow +
                          "\r\n");
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2010-05-06"));
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Frame->selfBrave, 130);
    EXPECT_EQ(Frame->selfZhihui, 140);
    EXPECT_EQ(Frame->dengluday, 12);
    EXPECT_EQ(Frame->gold, 120);
    // Six amounts are shown in two labels apiece, and both labels of a pair must follow the same
    // value; the index i in the failure text tells which pair went wrong.
    const std::pair<QLabel*, QLabel*> texts[6] = {
        {Frame->goldText, Frame->Text59},  {Frame->yqdouText, Frame->Text58},
        {Frame->zhdouText, Frame->Text55}, {Frame->hxdouText, Frame->Text54},
        {Frame->zsdouText, Frame->Text56}, {Frame->xydouText, Frame->Text57}};
    const int values[6] = {120, 7, 8, 9, 10, 11};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(texts[i].first->text(), QString::number(values[i])) << i;
        EXPECT_EQ(texts[i].second->text(), QString::number(values[i])) << i;
    }
    EXPECT_EQ(Frame->chizi, 40);
    EXPECT_EQ(Frame->chizilimit, 50);
    EXPECT_EQ(Frame->liuyanshu, 2);
    EXPECT_EQ(Frame->xitongliuyan, 3);
    EXPECT_EQ(Frame->schoolName->text(), QStringLiteral("第一小学"));
    // Of the six amounts, the gold alone is passed on to the shell, and once per reply.
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 120")});
    ASSERT_EQ(Frame->gameList.size(), 1u);
    EXPECT_EQ(Frame->gameList[0]->gameId, 7);
    EXPECT_EQ(Frame->gameList[0]->timeTostart, 600);
    ASSERT_EQ(Frame->ptGGList.size(), 1u);
    EXPECT_EQ(Frame->ptGGList[0]->title, QStringLiteral("维护"));
    EXPECT_EQ(Frame->gameListView->Count(), 1);
    EXPECT_EQ(Frame->xxGGListView->Count(), 1);
    EXPECT_EQ(Frame->ptGGListView->Count(), 1);
    EXPECT_EQ(Frame->ptGGItemList.size(), 1u);
    // A row points at the record owned by ptGGList rather than holding a copy, so the record has
    // to outlive its row.
    EXPECT_EQ(Frame->ptGGItemList[0]->Data(), Frame->ptGGList[0].get());
    EXPECT_TRUE(Frame->Timer3.Enabled());
    EXPECT_TRUE(Frame->Timer4.Enabled());
}

TEST_F(UsercenterReply, OnlyASexOfZeroIsMale)
{
    // The field is compared as text with "0": an empty field or the word 男 gives index 1 just as
    // "2" does.
    const std::pair<const char*, int> cases[] = {{"0", 0}, {"1", 1}, {"2", 1}, {"", 1}, {"男", 1}};
    for (const auto& [sex, index] : cases) {
        Frame->ParseHomeReply(UserInfo({QStringLiteral("2010-05-06"), QString::fromUtf8(sex)}));
        EXPECT_EQ(Frame->ComboBox1->currentIndex(), index) << sex;
    }
}

// Nothing is rolled back when a number can't be read. Fields before the bad one keep their new
// values, while those after it and the closing step are left out.
TEST_F(UsercenterReply, AWordWhereANumberBelongsEndsTheReplyThere)
{
    Frame->ParseHomeReply(
        GameRow + "\r\n" +
        UserInfo({QStringLiteral("2009-01-02"), QStringLiteral("1"), QStringLiteral("many")}));
    // The date and the sex stand before the bad word "many", so both have already been applied.
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2009-01-02"));
    EXPECT_EQ(Frame->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Frame->selfBrave, 0);
    EXPECT_EQ(Frame->gold, 0);
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_EQ(Frame->gameList.size(), 1u); // read before the bad line
    // Rows are made in the closing step, so the match stored from the first line has no row yet.
    EXPECT_EQ(Frame->gameListView->Count(), 0);
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

// The date is shown as the text it came as, and its unreadable month doesn't end the reply the way
// a bad number elsewhere does: the gold behind it still arrives.
TEST_F(UsercenterReply, ABadDatePartIsIgnoredAndTheRestIsRead)
{
    Frame->ParseHomeReply(UserInfo({QStringLiteral("2010-xx-06")}));
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2010-xx-06"));
    EXPECT_EQ(Frame->gold, 120);
    EXPECT_TRUE(Frame->Timer4.Enabled());
}

// Matches with the same id are not merged: one held plus two new ones make three records. The view
// also ends at three rows, not four, so the second filling must not repeat the row already there.
TEST_F(UsercenterReply, MatchRowsAreAppendedToThoseHeld)
{
    Frame->ParseHomeReply(GameRow);
    Frame->ParseHomeReply(GameRow + "\n" + GameRow);
    EXPECT_EQ(Frame->gameList.size(), 3u);
    EXPECT_EQ(Frame->gameListView->Count(), 3);
    EXPECT_TRUE(Frame->Timer3.Enabled());
}

TEST_F(UsercenterReply, ABadMatchRowEndsTheReply)
{
    // "seven" can't be read as the id, so no half-filled match is kept and the good platform row
    // behind it is never reached.
    Frame->ParseHomeReply(QStringLiteral("gamelist:seven`x\r\n") + PlatformRow);
    EXPECT_TRUE(Frame->gameList.empty());
    EXPECT_TRUE(Frame->ptGGList.empty());
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

using UsercenterOperations = TFrameFixture;

TEST_F(UsercenterOperations, StartGetDataNeedsBothNameAndPassword)
{
    Frame->SetServerName(QStringLiteral("web.host"));
    Frame->SetUserInfo(QStringLiteral("s1"), QStringLiteral("小明"), 0, 23, QString());
    Frame->StartGetData();
    EXPECT_TRUE(Frame->ssLayout->isHidden());
    EXPECT_FALSE(Frame->Timer1.Enabled());
    // The timers are moved by hand, so a whole second can pass here without waiting; no request
    // may come out of it.
    Frame->Timer1.Advance(1000);
    EXPECT_TRUE(Pages.Asked.isEmpty());

    Frame->SetUserInfo(QStringLiteral("s1"), QStringLiteral("小明"), 0, 23, QStringLiteral("p&w"));
    Frame->StartGetData();
    EXPECT_FALSE(Frame->ssLayout->isHidden());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("开始获取数据,请稍等..."));
    // The page is asked for when Timer1 fires, not inside StartGetData, and Timer1 then stops so
    // that the request goes out once.
    Frame->Timer1.Advance(300);
    ASSERT_EQ(Pages.Asked.size(), 1);
    // The & of the password must be sent as %26; left plain it would end the myps parameter after
    // "p".
    EXPECT_EQ(Pages.Asked[0],
              QStringLiteral("http://web.host:8080/dudizuzaduz/yhzx/sy.htm?myid=s1&myps=p%26w"));
    EXPECT_FALSE(Frame->Timer1.Enabled());
    // The waiting hint goes away by Timer2, which also switches itself off.
    Frame->Timer2.Advance(2000);
    EXPECT_TRUE(Frame->ssLayout->isHidden());
    EXPECT_FALSE(Frame->Timer2.Enabled());
}

TEST_F(UsercenterOperations, IsInitedNeedsANameBeyondBlanks)
{
    EXPECT_FALSE(Frame->IsInited());
    Frame->SetUserInfo(QStringLiteral("   "), QString(), 0, 23, QStringLiteral("p"));
    EXPECT_FALSE(Frame->IsInited());
    Frame->SetUserInfo(QStringLiteral(" s1 "), QString(), 0, 23, QStringLiteral("p"));
    EXPECT_TRUE(Frame->IsInited());
    // Calling init again forgets the user, so SetUserInfo has to come after it.
    Frame->init();
    EXPECT_FALSE(Frame->IsInited());
}

TEST_F(UsercenterOperations, SetMoneyShowsBothTextsAndTellsTheShell)
{
    Frame->SetMoney(55);
    // Zero is an amount like the others: it is shown and reported, not taken for "no value".
    Frame->SetMoney(0);
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("0"));
    EXPECT_EQ(Frame->Text59->text(), QStringLiteral("0"));
    EXPECT_EQ(Words, (QStringList{QStringLiteral("gold 55"), QStringLiteral("gold 0")}));
}

// With no host set, RequestPage falls back to the default one and stores it in ServerName for
// later requests. Parameters are sent as percent-encoded UTF-8 with a blank as %20, and the reply
// comes back trimmed.
TEST_F(UsercenterOperations, APageWithoutServerNameGoesToTheDefaultHostAndKeepsIt)
{
    Pages.Replies.insert(QStringLiteral("/dudizuzaduz/yhzx/x.php"), QStringLiteral(" ok \r\n"));
    const std::optional<QString> reply =
        Frame->RequestPage(QStringLiteral("/dudizuzaduz/yhzx/x.php"),
                           {{QStringLiteral("a"), QStringLiteral("中 b")}}, QStringLiteral("失败"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, QStringLiteral("ok"));
    EXPECT_EQ(Frame->ServerName, QStringLiteral("default.host"));
    EXPECT_EQ(Pages.Asked.value(0),
              QStringLiteral("http://default.host:8080/dudizuzaduz/yhzx/x.php?a=%E4%B8%AD%20b"));
}

TEST_F(UsercenterOperations, AFailedPageShowsItsHint)
{
    Pages.Fail = true;
    EXPECT_FALSE(Frame->RequestPage(QStringLiteral("/p"), {}, QStringLiteral("操作失败")));
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("操作失败"));
    EXPECT_TRUE(Frame->Timer2.Enabled());
}

// LoadHomeData doesn't share RequestPage's fallback: without a host it asks nothing and leaves
// ServerName empty.
TEST_F(UsercenterOperations, TheStartUpLoadAsksOnlyTheShellsHost)
{
    Frame->SetUserInfo(QStringLiteral("s1"), QString(), 0, 23, QStringLiteral("pw"));
    Frame->LoadHomeData();
    EXPECT_TRUE(Pages.Asked.isEmpty());
    EXPECT_TRUE(Frame->ServerName.isEmpty());
}

TEST_F(UsercenterOperations, AFailedStartUpLoadShowsTheHintAndChangesNothing)
{
    Pages.Fail = true;
    Frame->SetServerName(QStringLiteral("web.host"));
    Frame->SetUserInfo(QStringLiteral("s1"), QString(), 0, 23, QStringLiteral("pw"));
    Frame->LoadHomeData();
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_FALSE(Frame->Timer4.Enabled());
    EXPECT_EQ(Frame->gold, 0);
}

// Takes the whole road from the page's answer to the label, which the tests calling ParseHomeReply
// directly leave out; a wrong decoding would spoil the Chinese school name.
TEST_F(UsercenterOperations, TheReplyIsReadInTheLegacyCodePage)
{
    Pages.Replies.insert(QStringLiteral("/dudizuzaduz/yhzx/sy.htm"), UserInfo());
    Frame->SetServerName(QStringLiteral("web.host"));
    Frame->SetUserInfo(QStringLiteral("s1"), QStringLiteral("小明"), 0, 23, QStringLiteral("pw"));
    Frame->LoadHomeData();
    EXPECT_EQ(Frame->schoolName->text(), QStringLiteral("第一小学"));
    EXPECT_EQ(Frame->nameText->text(), QStringLiteral("小明"));
}

TEST_F(UsercenterOperations, RankInfoSetsScoreAndLevelUnlessTheScoreIsBad)
{
    Frame->SetRankInfo(QStringLiteral("3段`2450"));
    EXPECT_EQ(Frame->myScore, 2450);
    EXPECT_EQ(Frame->jibieText->text(), QStringLiteral("级别：3段"));
    // The score is checked before either value is stored, so a bad one also holds back the new
    // level text.
    Frame->SetRankInfo(QStringLiteral("4段`x"));
    EXPECT_EQ(Frame->myScore, 2450);
    EXPECT_EQ(Frame->jibieText->text(), QStringLiteral("级别：3段"));
}

TEST(UsercenterPagesLines, KeysAndFieldsAreCutAndTrimmed)
{
    // Three lines come out: the doubled \r before \n adds no empty line, "b:" counts although it
    // has no fields, and "c" needs no colon to be a key.
    const QStringList lines = ReplyLines(QStringLiteral("a: 1 ` 2 `rest ` x\r\r\nb:\nc"));
    ASSERT_EQ(lines.size(), 3);
    TReplyLine a(lines[0]);
    EXPECT_EQ(a.Key, QStringLiteral("a"));
    EXPECT_EQ(a.NextInt(), 1);
    EXPECT_EQ(a.Next(), QStringLiteral("2"));
    EXPECT_EQ(a.Next(), QStringLiteral("rest"));
    EXPECT_EQ(a.Next(), QStringLiteral("x"));
    // Reading past the last field gives an empty text, while NextInt throws there, as it does for
    // line c, which has no fields at all.
    EXPECT_EQ(a.Next(), QString());
    TReplyLine c(lines[2]);
    EXPECT_EQ(c.Key, QStringLiteral("c"));
    EXPECT_THROW(c.NextInt(), Exception);
}
