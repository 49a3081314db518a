// The match centre's first tab with a recording shell (its words), a scripted page server
// and the message recorder: the list, its status links, rules and results, registration,
// the countdown and auto-enter, and rows that outlive their records.

#include <QFontMetricsF>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <map>

#include "client/match/uMatchListUnit.h"
#include "common/common.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/testmain/syntheticInput.h"

using matchcentre::TMatchF;

namespace {

// Fixture for one centre wired to the fields below. The hall holds pointers to list, level and
// gold, so a test changes the hall's state by writing those fields. Page requests are answered
// from the pages map, sent words collect in words and boxes go to the recorder. Timers are manual:
// time moves only when a test calls AdvanceTimers.
class MatchCentre : public ::testing::Test {
protected:
    MatchCentre()
    {
        SetMessageService(&messages);
        pages::TMatchCentreHall hall;
        hall.MatchClassList = &list;
        hall.OwnLevelScore = &level;
        hall.OwnGold = &gold;
        hall.PageUrl = [](const QString& Path) { return QStringLiteral("http://web:80") + Path; };
        // Stands in for the page server. The two numbers passed with the address play no part in
        // the answer.
        frame =
            std::make_unique<TMatchF>(nullptr, hall, [this](const QString& Url, int32_t, int32_t) {
                // Recorded before the lookup, so a fetch that fails is counted in requests as
                // well.
                requests << Url;
                const QString page =
                    Url.section(u'?', 0, 0).mid(QStringLiteral("http://web:80").size());
                THttpReply reply;
                const auto it = pages.find(page);
                // A page that was not scripted, or the failing switch, gives back the reply as
                // constructed. The centre has to take that as a failed fetch.
                if (it == pages.end() || failing)
                    return reply;
                reply.Ok = true;
                reply.Status = 200;
                // Page texts are kept as QString and leave as ANSI bytes, so the centre has to
                // decode the body as it would a real one.
                reply.Body = StringToAnsi(it->second);
                return reply;
            });
        frame->SetOnSendOut([this](QString& Word) { words << Word; });
        frame->SetManualTimers();
        frame->resize(1014, 640);
        frame->show();
        frame->Init();
        // The third argument is the role. The level rules do not use the 3300 given here but the
        // hall's own score, level = 1000: a match for 1000 to 2000 is open to this user, which
        // 3300 would not be.
        frame->SetUserInfo(QStringLiteral("stu3300"), 3300, 2, 101);
        // Questions are answered with yes unless a test queues something in messages.Answers
        // first.
        messages.DefaultAnswer = mrYes;
    }
    // Runs before the members are destroyed, so the recorder is no longer the installed service by
    // the time its storage goes.
    ~MatchCentre() override { SetMessageService(previousService); }

    // A match open for registration to every level, starting in an hour.
    TMatchClass& Add(int32_t Id, const QString& Key = QStringLiteral("0"))
    {
        // The tests set only the fields they are about. These defaults must keep the match
        // registrable: 0 to 9999 covers level 1000, GameType 1 is past preparation and 3600
        // seconds is well above the 900 at which the link changes.
        auto m = std::make_unique<TMatchClass>();
        m->MatchIndexNumber = Id;
        m->MatchName = QStringLiteral("比赛%1").arg(Id);
        m->StartTime = QDateTime(QDate(2026, 5, 1), QTime(9, 30));
        m->LowScore = 0;
        m->HighScore = 9999;
        m->GameType = 1;
        m->TimeToStart = 3600;
        m->ServerIP = QStringLiteral("127.0.0.1");
        m->ServerPort = 8010;
        m->MatchLunci = 2;
        // Taken before the move. Only the pointer moves into the list, so the reference stays good
        // until the record is removed or the list is cleared.
        TMatchClass& ref = *m;
        list.Add(Key, std::move(m));
        return ref;
    }

    // The status link the row at Position shows.
    QString Status(int Position)
    {
        // Goes through the row rather than straight to the list, so a row whose record was freed
        // reads "(gone)" instead of touching it.
        const TMatchClass* m = frame->MatchOf(frame->GameItems().at(size_t(Position)));
        if (!m)
            return QStringLiteral("(gone)");
        bool underlined = false;
        return matchcentre::MatchStatusText(*m, frame->selfRoleId, level, underlined);
    }

    // Ids in the order the rows are shown. Rows without a record are skipped, so the result can be
    // shorter than GameItems.
    QList<int32_t> ShownIds()
    {
        QList<int32_t> ids;
        for (const auto* row : frame->GameItems())
            if (const TMatchClass* m = frame->MatchOf(row))
                ids << m->MatchIndexNumber;
        return ids;
    }

    // A click in a column of the row at Position, as the pointer gives it.
    void Click(int Position, int Column)
    {
        matchcentre::TSelfListView* view = frame->GameListView();
        // Column widths as shares of the view, adding up to 1; they must match the layout of the
        // view. The click lands in the middle of a column: for column 3 that is 0.82 + 0.09 = 0.91
        // of the width. Vertically, a 26 pixel header and 30 pixel rows put the middle of row 1 at
        // 26 + 30 + 15 = 71.
        const double fractions[] = {0.07, 0.5, 0.25, 0.18};
        double left = 0;
        for (int i = 0; i < Column; ++i)
            left += fractions[i];
        const QPointF at((left + fractions[Column] / 2) * view->width(),
                         26 + 30 * Position + 15 + view->scrollX);
        // The move comes first because hovering sets MouseInItem and the cursor shape, which some
        // tests check after a click.
        synthetic::MouseMove(view, at);
        synthetic::Click(view, at);
    }

    // Initialised before the constructor body installs the recorder, so it holds the service that
    // was in use until then.
    TMessageService* previousService = MessageService();
    TMessageRecorder messages;
    TMatchClassKeyedList list;
    int32_t level = 1000;
    int32_t gold = 50;
    std::map<QString, QString> pages;
    bool failing = false;
    QStringList requests;
    QStringList words;
    // Declared last and so destroyed first: the centre still points at list, level and gold and
    // calls back into words and requests while it goes down.
    std::unique_ptr<TMatchF> frame;
};

// Both pages end in the same file name and differ only in the directory, so pages has to be keyed
// by the full path.
const QString RulesPage = QStringLiteral("/dudizuzaduz/newbisai/bisaixinxi.php");
const QString ResultsPage = QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php");

TEST(MatchCentreTexts, LevelTextsByScore)
{
    // The cases fit steps of 200 points. 5000 starts 1段, and six steps on, 6200 is 7段; 6800 starts
    // the named grades at 初段, and eight steps on, 8400 is 九段. The short text stops telling grades
    // apart at 6200. Scores below 0 count as the lowest level.
    const struct {
        int32_t Score;
        const char* Short;
        const char* Full;
    } cases[] = {{-1, "25级", "25级"},   {0, "25级", "25级"},   {199, "25级", "25级"},
                 {4999, "1级", "1级"},   {5000, "1段", "1段"},  {6199, "6段", "6段"},
                 {6200, "顶阶", "7段"},  {6600, "顶阶", "9段"}, {6800, "顶阶", "初段"},
                 {8399, "顶阶", "八段"}, {8400, "顶阶", "九段"}};
    for (const auto& c : cases) {
        EXPECT_EQ(matchcentre::LevelTextShort(c.Score), QString::fromUtf8(c.Short)) << c.Score;
        EXPECT_EQ(matchcentre::LevelTextFull(c.Score), QString::fromUtf8(c.Full)) << c.Score;
    }
}

TEST(MatchCentreTexts, FitTextShortensFromTheEndWithTwoDots)
{
    const QFontMetricsF metrics(SizedFont(15));
    const QString name = QStringLiteral("春季校际联赛第一轮");
    EXPECT_EQ(matchcentre::FitText(name, metrics, 1000), name);
    // Half the full width forces a cut. Without its two dots the result must be a plain prefix of
    // the name, and the dots count towards the width.
    const QString cut = matchcentre::FitText(name, metrics, metrics.horizontalAdvance(name) / 2);
    EXPECT_TRUE(cut.endsWith(QStringLiteral(".."))) << cut.toStdString();
    EXPECT_TRUE(name.startsWith(cut.chopped(2)));
    EXPECT_LE(metrics.horizontalAdvance(cut), metrics.horizontalAdvance(name) / 2);
    // When even the shortest cut is too wide the text comes back whole, so a caller cannot rely on
    // the result fitting.
    EXPECT_EQ(matchcentre::FitText(name, metrics, 1), name) << "nothing of two characters fits";
    EXPECT_EQ(matchcentre::FitText(QStringLiteral("春"), metrics, 1), QStringLiteral("春"));
}

TEST(MatchCentreTexts, NumberStringsCompareAsNumbersLargerFirst)
{
    // A negative result puts the first argument earlier in the list. Text that is not a number
    // counts as 0, hence "x" equals "0".
    EXPECT_LT(matchcentre::CompareNumberStrings("105000", "5000"), 0);
    EXPECT_GT(matchcentre::CompareNumberStrings("900", "5000"), 0);
    EXPECT_EQ(matchcentre::CompareNumberStrings("x", "0"), 0);
}

TEST(MatchCentreTexts, RegistrationResultsParseOnlyAsFourNumbers)
{
    const auto ok = matchcentre::ParseBaomingInfo(QStringLiteral("12 1 3 40"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Id, 12);
    EXPECT_EQ(ok->Kind, 1);
    EXPECT_EQ(ok->Code, 3);
    EXPECT_EQ(ok->Gold, 40);
    // Too few fields, too many, a letter, and a number beyond 32 bits are each refused outright;
    // the last is not cut down to some other amount of gold.
    for (const char* bad : {"", "12 1 3", "12 1 3 40 5", "12 a 3 40", "12 1 3 99999999999"})
        EXPECT_FALSE(matchcentre::ParseBaomingInfo(QString::fromUtf8(bad))) << bad;
    // An unknown code of a known kind gives an empty text, which is still shown as a box. An
    // unknown kind gives no value, and then no box appears.
    EXPECT_EQ(matchcentre::BaomingMessage(1, 9), QString());
    EXPECT_EQ(matchcentre::BaomingMessage(2, 1), std::nullopt);
}

TEST(MatchCentreTexts, CachedResultsAreFoundByTheFirstFieldAsANumber)
{
    // An entry is the match id, a backquote, then the rows. Comparing ids as numbers lets "007"
    // answer for 7 and keeps 1 from matching the start of "12".
    const QStringList cache = {QStringLiteral("12`a`b`c"), QStringLiteral("007`x`y`z")};
    EXPECT_EQ(matchcentre::FindCachedResults(cache, 7), QStringLiteral("x`y`z"));
    EXPECT_EQ(matchcentre::FindCachedResults(cache, 12), QStringLiteral("a`b`c"));
    EXPECT_EQ(matchcentre::FindCachedResults(cache, 1), std::nullopt);
    // Blank lines give no row, and a short line is filled up to three fields, so the grid can read
    // three from each row.
    const QList<QStringList> rows =
        matchcentre::ResultRows(QStringLiteral("甲`乙`黑胜\r\n\r\n丙`丁\r\n"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1], QStringList({"丙", "丁", ""}));
}

TEST_F(MatchCentre, AnEmptyListShowsTheNoticeAndStillUpdatesTheGoldLine)
{
    // Turned on first, so the later check shows that filling the list switches the indicator off
    // even when there is nothing to list.
    frame->ShowLoading(true);
    frame->FillAllMatch();
    EXPECT_TRUE(frame->NoMatchNotice()->isVisible());
    EXPECT_EQ(frame->NoMatchNotice()->text(), QStringLiteral("当前没有比赛"));
    EXPECT_TRUE(frame->GameItems().empty());
    EXPECT_EQ(frame->GoldLine()->text(), QStringLiteral("我的金币: 50"));
    EXPECT_FALSE(frame->LoadingIndicator()->isVisible());
    // Both timers start although the list is empty; the update timer is what asks the hall again,
    // so matches can still turn up later.
    EXPECT_TRUE(frame->CountdownRunning());
    EXPECT_TRUE(frame->UpdateRunning());
    EXPECT_FALSE(frame->AutoEnterRunning());
    frame->AdvanceTimers(10000);
    EXPECT_EQ(words.count(QStringLiteral("Update")), 1);
}

TEST_F(MatchCentre, TheListIsSortedByKeyAsANumberLargestFirst)
{
    // As text in descending order, "5000" would come before "105000". As numbers the order is
    // 105000, 100000, 5000, 0, which are ids 2, 4, 1, 3.
    Add(1, "5000");
    Add(2, "105000");
    Add(3, "0");
    Add(4, "100000");
    frame->FillAllMatch();
    EXPECT_FALSE(frame->NoMatchNotice()->isVisible());
    EXPECT_EQ(ShownIds(), QList<int32_t>({2, 4, 1, 3}));
    EXPECT_EQ(frame->GameItems()[0]->Width(), frame->GameListView()->width() - 14);
    EXPECT_EQ(frame->GameItems()[0]->Height(), 30);
}

TEST_F(MatchCentre, TheStatusLinkFollowsItsRulesInOrder)
{
    // The first rule that fits wins. Total 55 shows results even to role 1; then 900 seconds or
    // less gives entering or watching, depending on registration. From 901 on come the teacher's
    // role, the level bounds, a GameType of 0, and last whether the user is registered. Bounds of
    // 1000 to 1000 admit level 1000, so both ends are inclusive.
    const struct {
        uint8_t Total;
        int32_t Seconds;
        int32_t Role;
        int32_t Low, High;
        uint8_t GameType;
        uint8_t Registered;
        const char* Text;
    } cases[] = {
        {55, 100, 1, 0, 9999, 0, 0, "查看结果"},   {0, 900, 2, 0, 9999, 1, 1, "进入比赛"},
        {0, 900, 2, 0, 9999, 1, 0, "旁观比赛"},    {0, 901, 1, 0, 9999, 1, 0, "老师不参加"},
        {0, 901, 2, 1001, 9999, 1, 0, "级别不符"}, {0, 901, 2, 0, 999, 1, 0, "级别不符"},
        {0, 901, 2, 1000, 1000, 1, 0, "我要报名"}, {0, 901, 2, 0, 9999, 0, 0, "准备中"},
        {0, 901, 2, 0, 9999, 1, 1, "取消报名"},
    };
    for (const auto& c : cases) {
        TMatchClass m;
        m.MatchTotalStatus = c.Total;
        m.TimeToStart = c.Seconds;
        m.LowScore = c.Low;
        m.HighScore = c.High;
        m.GameType = c.GameType;
        m.Status = c.Registered;
        bool underlined = false;
        EXPECT_EQ(matchcentre::MatchStatusText(m, c.Role, 1000, underlined),
                  QString::fromUtf8(c.Text));
    }
}

TEST_F(MatchCentre, OneTickAt901TurnsTheLinkIntoEnteringOrWatching)
{
    Add(1).TimeToStart = 901;
    TMatchClass& registered = Add(2);
    registered.TimeToStart = 901;
    registered.Status = 1;
    Add(3).TimeToStart = 0;
    frame->FillAllMatch();
    EXPECT_EQ(Status(0), QStringLiteral("我要报名"));
    EXPECT_EQ(Status(1), QStringLiteral("取消报名"));
    // Kept only to compare addresses. The rebuild replaces the row, so this pointer must not be
    // followed after the tick.
    matchcentre::TSelfListItem* before = frame->GameItems()[0];
    frame->AdvanceTimers(1000);
    EXPECT_EQ(Status(0), QStringLiteral("旁观比赛"));
    EXPECT_EQ(Status(1), QStringLiteral("进入比赛"));
    EXPECT_NE(frame->GameItems()[0], before) << "the rows were built again";
    // A match already at 0 stays there; the countdown does not run into negative seconds.
    EXPECT_EQ(list.FindMatchClass(3)->TimeToStart, 0);
    Click(1, 3);
    // Address, port and match id, each closed by a backquote. The id comes last, not the round,
    // which is also 2 here; the auto-enter test shows the difference with match 1.
    EXPECT_EQ(words.last(), QStringLiteral("Enter 127.0.0.1`8010`2`"));
}

TEST_F(MatchCentre, LevelBoundsAreInclusiveAndOutsideThemAClickDoesNothing)
{
    const struct {
        int32_t Low, High;
        const char* Text;
        bool Asks;
    } cases[] = {{1000, 2000, "我要报名", true},
                 {0, 1000, "我要报名", true},
                 {1001, 2000, "级别不符", false},
                 {0, 999, "级别不符", false}};
    for (const auto& c : cases) {
        // Clearing the list frees the record the previous pass's row stood for, so the rows must
        // be filled again before the next click.
        list.Clear();
        TMatchClass& m = Add(7);
        m.LowScore = c.Low;
        m.HighScore = c.High;
        frame->FillAllMatch();
        EXPECT_EQ(Status(0), QString::fromUtf8(c.Text));
        messages.Clear();
        words.clear();
        Click(0, 3);
        EXPECT_EQ(messages.Messages.size(), c.Asks ? 1 : 0) << c.Low << ".." << c.High;
        // The default yes turns each question into a word, so one message goes with one "Baoming
        // 7", and a refused level leaves both lists empty.
        EXPECT_EQ(words, c.Asks ? QStringList({"Baoming 7"}) : QStringList());
    }
}

TEST_F(MatchCentre, RegistrationAsksTheFreeOrTheFeeQuestionAndCancellingItsOwn)
{
    Add(1).Gold = 0;
    Add(2).Gold = 5;
    Add(3).Status = 1;
    frame->FillAllMatch();
    Click(0, 3);
    Click(1, 3);
    // A queued answer is used before the default. The first click on the third row is declined and
    // the second gets yes, which makes four questions but three words.
    messages.Answers << mrNo;
    Click(2, 3); // declined
    Click(2, 3);
    const QList<TMessageRecord>& asked = messages.Messages;
    ASSERT_EQ(asked.size(), 4);
    EXPECT_EQ(asked[0].Text, QStringLiteral("报名参加 [比赛1] ,该比赛报名免费，是否继续？"));
    EXPECT_EQ(asked[1].Text, QStringLiteral("报名参加 [比赛2] ,该比赛报名费为 5金币 ，是否继续？"));
    EXPECT_EQ(asked[2].Text, QStringLiteral("取消报名不返还报名金币,是否继续?"));
    for (const TMessageRecord& m : asked) {
        EXPECT_EQ(m.Title, QStringLiteral("平台提示"));
        EXPECT_EQ(m.Buttons, TMsgButtons::YesNo);
    }
    EXPECT_EQ(words, QStringList({"Baoming 1", "Baoming 2", "Cancel 3"}));
}

TEST_F(MatchCentre, RolesThatMayNotRegisterSendNothing)
{
    for (const int32_t role : {1, 4, 5, 6}) {
        frame->SetUserInfo(QStringLiteral("t"), 1, role, 101);
        EXPECT_EQ(frame->TeacherTabShown(), role == 1);
        list.Clear();
        Add(1);
        frame->FillAllMatch();
        messages.Clear();
        Click(0, 3);
        EXPECT_TRUE(messages.Messages.isEmpty()) << role;
    }
    // Checked once after the loop, since words is not cleared between the roles.
    EXPECT_TRUE(words.filter(QStringLiteral("Baoming")).isEmpty());
}

TEST_F(MatchCentre, RegistrationResultsShowTheirMessageAndOnlySuccessChangesState)
{
    Add(1).Gold = 5;
    frame->FillAllMatch();
    matchcentre::TSelfListItem* row = frame->GameItems()[0];

    // The fields are id, kind, code and gold. Kind 1 is a registration and kind 0 a cancellation;
    // code 1 is success. Code 3 here only shows its message: the row object and the record's
    // Status stay as they were.
    frame->ReceiveBaomingInfo(QStringLiteral("1 1 3 50"));
    EXPECT_EQ(messages.Texts(), QStringList({"金币不足,报名失败!!"}));
    EXPECT_EQ(frame->GoldLine()->text(), QStringLiteral("我的金币: 50"));
    EXPECT_EQ(frame->GameItems()[0], row) << "the list was not rebuilt";
    EXPECT_EQ(list.FindMatchClass(1)->Status, 0);

    frame->ReceiveBaomingInfo(QStringLiteral("1 1 1 45"));
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("比赛报名成功!!"));
    EXPECT_EQ(frame->GoldLine()->text(), QStringLiteral("我的金币: 45"));
    // The new amount is written through the hall's pointer, not just into the gold line.
    EXPECT_EQ(gold, 45);
    EXPECT_EQ(list.FindMatchClass(1)->Status, 1);
    EXPECT_EQ(Status(0), QStringLiteral("取消报名"));

    frame->ReceiveBaomingInfo(QStringLiteral("1 0 1 45"));
    EXPECT_EQ(messages.Texts().last(), QStringLiteral("比赛取消报名成功!!"));
    EXPECT_EQ(list.FindMatchClass(1)->Status, 0);

    messages.Clear();
    // Three results with one box between them: code 7 is unknown and shows an empty text, kind 3
    // has no message, and the last line does not parse.
    frame->ReceiveBaomingInfo(QStringLiteral("1 0 7 45"));
    frame->ReceiveBaomingInfo(QStringLiteral("1 3 1 45"));
    frame->ReceiveBaomingInfo(QStringLiteral("garbage"));
    EXPECT_EQ(messages.Texts(), QStringList({""})) << "an unknown code shows an empty box";
}

TEST_F(MatchCentre, RulesAreFetchedOnceAndAMissingDescriptionHasItsText)
{
    Add(1);
    Add(2);
    // A page of nothing but spaces counts as no description, and the replacement text is shown.
    pages[RulesPage] = QStringLiteral("  ");
    frame->FillAllMatch();
    Click(0, 1);
    EXPECT_EQ(requests, QStringList({"http://web:80" + RulesPage + "?id=1&t_id=1"}));
    EXPECT_TRUE(frame->RulesPanel()->isVisible());
    EXPECT_EQ(frame->RulesTitle()->text(), QStringLiteral("比赛1"));
    EXPECT_EQ(frame->RulesMemo()->toPlainText(), QStringLiteral("本场比赛暂无详细介绍!"));
    // Hidden so that the next visibility check proves the click opened the panel again.
    frame->RulesPanel()->hide();
    Click(0, 1);
    EXPECT_EQ(requests.size(), 1) << "the second click shows the kept text";
    EXPECT_TRUE(frame->RulesPanel()->isVisible());

    frame->RulesPanel()->hide();
    failing = true;
    Click(1, 1);
    EXPECT_EQ(messages.Texts(), QStringList({"数据获取失败!请检查网络连接!!"}));
    EXPECT_FALSE(frame->RulesPanel()->isVisible());
    // A failed fetch leaves the note empty, so the error is not kept as if it were the
    // description.
    EXPECT_TRUE(list.FindMatchClass(2)->theNote.isEmpty());
}

TEST_F(MatchCentre, ResultsAreCachedAndAnEmptyReplyShowsTheHintForTwoSeconds)
{
    Add(1).MatchTotalStatus = 55;
    Add(2).MatchTotalStatus = 55;
    frame->FillAllMatch();
    pages[ResultsPage] = QStringLiteral("甲`乙`黑中盘胜\r\n丙`丁`白胜3目\r\n");
    Click(0, 3);
    // lc carries the match's round, MatchLunci = 2.
    EXPECT_EQ(requests, QStringList({"http://web:80" + ResultsPage + "?id=1&lc=2&t_id=3"}));
    ASSERT_TRUE(frame->ResultsPanel()->isVisible());
    QTableWidget* grid = frame->ResultsGrid();
    ASSERT_EQ(grid->rowCount(), 2);
    // Column 0 holds nothing, so field n of a result line lands in column n + 1: the third field
    // of the second line is at row 1, column 3.
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("白胜3目"));
    EXPECT_EQ(grid->item(0, 0), nullptr) << "the first column stays empty";
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("黑方"));
    frame->ResultsPanel()->hide();
    Click(0, 3);
    EXPECT_EQ(requests.size(), 1) << "the second look comes from the cache";
    EXPECT_TRUE(frame->ResultsPanel()->isVisible());
    frame->ResultsPanel()->hide();

    // White space and line ends alone give no rows, so the hint takes the place of the panel.
    pages[ResultsPage] = QStringLiteral(" \r\n");
    Click(1, 3);
    EXPECT_EQ(requests.size(), 2);
    EXPECT_FALSE(frame->ResultsPanel()->isVisible());
    EXPECT_TRUE(frame->HintStrip()->isVisible());
    EXPECT_EQ(frame->HintStrip()->text(), QStringLiteral("本场比赛无对局结果!"));
    EXPECT_EQ(frame->ResultsCache().size(), 1) << "nothing cached for an empty reply";
    // 1999 ms leaves the hint up and one more makes the full 2000, which pins the limit to the
    // millisecond.
    frame->AdvanceTimers(1999);
    EXPECT_TRUE(frame->HintStrip()->isVisible());
    frame->AdvanceTimers(1);
    EXPECT_FALSE(frame->HintStrip()->isVisible());
}

TEST_F(MatchCentre, AutoEnterEntersEachRegisteredMatchUnderWayOncePerSecond)
{
    for (const int32_t id : {1, 2, 3, 4}) {
        TMatchClass& m = Add(id);
        m.Status = id == 3 ? 0 : 1;
        // Match 1 (35) and match 2 (40) are registered and under way. Match 3 is under way but not
        // registered, and match 4 is registered but finished at 55. All four still have 3600
        // seconds to go, so auto-enter goes by this status and not by the countdown.
        m.MatchTotalStatus = id == 4 ? 55 : (id == 1 ? 35 : 40);
    }
    // Set before the list is filled, because filling is what starts the auto-enter timer.
    frame->SetEnterGame(true);
    frame->FillAllMatch();
    EXPECT_TRUE(frame->AutoEnterRunning());
    EXPECT_TRUE(words.isEmpty());
    frame->AdvanceTimers(1000);
    EXPECT_EQ(words.filter("Enter"), QStringList({"Enter 127.0.0.1`8010`1`"}));
    // The first of these ticks enters match 2. By the second there is nothing left to enter, and
    // the timer and the flag go off.
    frame->AdvanceTimers(1000);
    frame->AdvanceTimers(1000);
    EXPECT_EQ(words.filter("Enter"),
              QStringList({"Enter 127.0.0.1`8010`1`", "Enter 127.0.0.1`8010`2`"}));
    EXPECT_FALSE(frame->AutoEnterRunning());
    EXPECT_FALSE(frame->NowEnterGame);
    frame->AdvanceTimers(5000);
    EXPECT_EQ(words.filter("Enter").size(), 2);
}

TEST_F(MatchCentre, RowsOfFreedRecordsDrawNothingAndTakeNoClick)
{
    Add(1);
    Add(2);
    frame->FillAllMatch();
    matchcentre::TSelfListView* view = frame->GameListView();
    // Leaves the view holding two pointers, Selected and MouseInItem, to the very row whose record
    // goes next.
    Click(1, 2); // hovered and selected
    ASSERT_EQ(view->Selected, frame->GameItems()[1]);
    ASSERT_EQ(view->MouseInItem, frame->GameItems()[1]);

    // The hall frees the record first and tells the centre afterwards.
    list.Remove(2);
    // Marked as changed so the grab draws the rows again while one of them has no record behind
    // it.
    for (auto* row : frame->GameItems())
        row->Changed = true;
    view->grab();
    Click(1, 3);
    EXPECT_TRUE(messages.Messages.isEmpty());
    // Only this call drops the row; until then the row of match 2 stays in place and has to cope
    // without its record.
    frame->DeleteAMatch(2);
    EXPECT_EQ(ShownIds(), QList<int32_t>({1}));
    EXPECT_EQ(frame->GameItems().size(), 1u);

    // A second full list replaces every record and every row.
    list.Clear();
    for (auto* row : frame->GameItems())
        row->Changed = true;
    view->grab();
    Click(0, 3);
    EXPECT_TRUE(messages.Messages.isEmpty());
    Add(5);
    Add(6);
    frame->FillAllMatch();
    EXPECT_EQ(ShownIds(), QList<int32_t>({5, 6}));
    for (const auto* row : frame->GameItems())
        EXPECT_NE(frame->MatchOf(row), nullptr);
    view->grab();
    // Clicking a rebuilt row shows that the new rows answer again after the stale ones ignored
    // their clicks.
    Click(1, 3);
    EXPECT_EQ(words.last(), QStringLiteral("Baoming 6"));
}

TEST_F(MatchCentre, TheListPaintsItsHeaderAndRowColours)
{
    Add(1);
    Add(2);
    frame->FillAllMatch();
    matchcentre::TSelfListView* view = frame->GameListView();
    const QImage shot = view->grab().toImage();
    EXPECT_EQ(shot.pixel(2, 2), QColor::fromRgba(0xFFDADBDD).rgb()) << "header";
    // Row 0 starts right under the 26 pixel header and row 1 at 26 + 30 = 56; each sample is taken
    // 5 pixels further down.
    EXPECT_EQ(shot.pixel(2, 26 + 5), qRgb(255, 255, 255)) << "even position";
    EXPECT_EQ(shot.pixel(2, 56 + 5), QColor::fromRgba(0xFFE6E6E6).rgb()) << "odd position";
    // A click in this column selects the row without opening the rules or asking a question.
    Click(0, 2);
    const QImage selected = view->grab().toImage();
    EXPECT_EQ(selected.pixel(2, 26 + 5), QColor::fromRgba(0xFFEFAB28).rgb());
}

TEST_F(MatchCentre, TheBackImageAndTheHeaderColumnsOfThePointer)
{
    Add(1);
    frame->FillAllMatch();
    const float w = float(frame->GameListView()->width());
    // The columns end at 0.07, 0.57, 0.82 and 1 of the width, so 0.3 falls in column 1, 0.7 in
    // column 2 and 0.9 in column 3. Past the right edge the answer is -1.
    EXPECT_EQ(frame->GameColumnAt(0), 0);
    EXPECT_EQ(frame->GameColumnAt(0.3f * w), 1);
    EXPECT_EQ(frame->GameColumnAt(0.7f * w), 2);
    EXPECT_EQ(frame->GameColumnAt(0.9f * w), 3);
    EXPECT_EQ(frame->GameColumnAt(w + 5), -1);
    Click(0, 1);
    EXPECT_EQ(frame->GameListView()->cursor().shape(), Qt::PointingHandCursor);
    Click(0, 2);
    EXPECT_EQ(frame->GameListView()->cursor().shape(), Qt::ArrowCursor);
}

TEST(MatchCentreIsolation, TwoCentresKeepTheirListsAndTimersApart)
{
    // Declared before the centres, so the lists, scores and word lists they refer to outlive them.
    TMatchClassKeyedList first, second;
    int32_t level = 0, gold = 0;
    QStringList words1, words2;
    const auto make = [&](TMatchClassKeyedList& List, QStringList& Words) {
        pages::TMatchCentreHall hall;
        hall.MatchClassList = &List;
        hall.OwnLevelScore = &level;
        hall.OwnGold = &gold;
        auto f = std::make_unique<TMatchF>(nullptr, hall);
        f->SetOnSendOut([&Words](QString& W) { Words << W; });
        f->SetManualTimers();
        f->Init();
        return f;
    };
    auto a = make(first, words1);
    auto b = make(second, words2);
    auto m = std::make_unique<TMatchClass>();
    m->MatchIndexNumber = 9;
    first.Add("0", std::move(m));
    a->FillAllMatch();
    EXPECT_EQ(a->GameItems().size(), 1u);
    EXPECT_TRUE(b->GameItems().empty());
    // The second centre was never filled, so its update timer is not running, and the same ten
    // seconds that make the first one ask leave it silent.
    EXPECT_FALSE(b->UpdateRunning());
    a->AdvanceTimers(10000);
    b->AdvanceTimers(10000);
    EXPECT_EQ(words1, QStringList({"Update"}));
    EXPECT_TRUE(words2.isEmpty());
}

} // namespace
