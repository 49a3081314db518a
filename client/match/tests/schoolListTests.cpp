// The teacher's school match list: the reply and its records, the status by the clock and the
// filter, the clicks with their time rules (and the privileged school without them), hiding,
// activating and deleting, the registrations with their school names, and the refresh lock.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "client/match/tests/teacherFixture.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace teacher_test;
using matchcentre::SchoolMatchStatusText;

namespace {

// The status depends on nothing but the seconds between the start and the given time, so the cases
// need no real clock.
TEST(SchoolMatchTexts, TheStatusFollowsTheClockWithABlankEachSide)
{
    // The cases sit on both sides of each limit. Editing lasts up to 3600 seconds before the
    // start, preparation runs from 3599 to 900, and the match is open from 899 to 0. It is running
    // from -1 to -14400, four hours, and finished from -14401 on.
    const struct {
        qint64 StartsIn;
        const char* Text;
    } cases[] = {{3600, " [编辑] "},
                 {86400, " [编辑] "},
                 {3599, " [比赛准备中] "},
                 {900, " [比赛准备中] "},
                 {899, " [比赛开启] "},
                 {0, " [比赛开启] "},
                 {-1, " [比赛中] "},
                 {-600, " [比赛中] "},
                 {-4 * 3600, " [比赛中] "},
                 {-4 * 3600 - 1, " [比赛结束] "},
                 {-4 * 3600 - 60, " [比赛结束] "}};
    // T0 serves as the current time and the start is moved around it, so a positive offset is a
    // match still ahead.
    for (const auto& c : cases)
        EXPECT_EQ(SchoolMatchStatusText(T0().addSecs(c.StartsIn), T0()), QString::fromUtf8(c.Text))
            << c.StartsIn;
}

TEST(SchoolMatchTexts, StartTextsReadOnlyInTheirOneForm)
{
    // Blanks around the text are tolerated, while the form inside is strict.
    EXPECT_EQ(matchcentre::ParseStartText(QStringLiteral(" 2026-05-01 09:00:00 ")), T0());
    // The bad texts fail for different reasons: a day that does not exist, hour 24, a month
    // without its leading zero, a T between date and time, a letter among the digits, and the
    // all-zero date. Each must give an invalid time and not a nearby valid one.
    for (const char* bad : {"2026-02-30 10:00:00", "2026-05-01 24:00:00", "2026-5-01 09:00:00",
                            "2026-05-01T09:00:00", "2026-05-01 09:00:0x", "0000-00-00 00:00:00",
                            ""})
        EXPECT_FALSE(matchcentre::ParseStartText(QString::fromUtf8(bad)).isValid()) << bad;
}

TEST(SchoolMatchTexts, TheFormatIsOneOfSixWholeTexts)
{
    // Three boards times two modes make the six texts. A game type of 0 is the preset mode, and
    // both 1 and 2 read as free. Type 7 shows that a value beyond the known ones falls to the
    // 13-line capture game.
    const struct {
        uint8_t Type;
        int32_t GameType;
        const char* Text;
    } cases[] = {{0, 0, "19路围空(预设)"}, {0, 2, "19路围空(自由)"}, {1, 0, "13路围空(预设)"},
                 {1, 1, "13路围空(自由)"}, {2, 0, "13路吃子(预设)"}, {7, 2, "13路吃子(自由)"}};
    for (const auto& c : cases) {
        matchcentre::tSchoolGame g;
        g.leixing = c.Type;
        g.gametype = c.GameType;
        EXPECT_EQ(matchcentre::SchoolMatchFormatText(g), QString::fromUtf8(c.Text));
    }
}

TEST(SchoolMatchTexts, RecordsAreCutAtTheMarkerAndABadOneIsLeftOut)
{
    TGameRecord a, b, c;
    a.Id = 7;
    b.Id = 8;
    c.Id = 9;
    // The middle record is spoiled in one numeric field, 1200 becoming 12x0, to show that its
    // neighbours on both sides are still read.
    QString bad = b.Text();
    bad.replace(QStringLiteral("`1200`"), QStringLiteral("`12x0`"));
    // Four pieces go in: two good records, the spoiled one and one with too few fields. Two games
    // and two skipped entries must come out.
    const auto read = matchcentre::ReadSchoolMatchReply(a.Text() + QStringLiteral("\r\n") + bad +
                                                        QStringLiteral("\r\n") + c.Text() +
                                                        QStringLiteral("\r\ngamelist:1`too`few"));
    ASSERT_EQ(read.Games.size(), 2u);
    EXPECT_EQ(read.Games[0]->m_id, 7);
    EXPECT_EQ(read.Games[1]->m_id, 9);
    EXPECT_EQ(read.Skipped.size(), 2) << read.Skipped.join(u'\n').toStdString();
    // A skipped entry names the field that would not read, here the m_ft that held 12x0.
    EXPECT_TRUE(read.Skipped[0].contains(QStringLiteral("m_ft")));
    const matchcentre::tSchoolGame& g = *read.Games[0];
    EXPECT_EQ(g.m_mc, QStringLiteral("校内赛"));
    EXPECT_EQ(g.lunshu, 3);
    EXPECT_EQ(g.xz2, 6199);
    EXPECT_EQ(g.baomingshu, 12);
    EXPECT_EQ(g.m_guicheng, QStringLiteral("说明"));
    EXPECT_EQ(g.Start(), T0().addSecs(7200));

    // Null is recognised despite the blanks and the line break around it. It must stay distinct
    // from an unknown text, which also yields no games: the list is kept for the first and emptied
    // for the second.
    EXPECT_TRUE(matchcentre::ReadSchoolMatchReply(QStringLiteral(" null \r\n")).Null);
    const auto other = matchcentre::ReadSchoolMatchReply(QStringLiteral("error"));
    EXPECT_FALSE(other.Null);
    EXPECT_TRUE(other.Games.empty());
    TGameRecord unset;
    QString noDate = unset.Text();
    // An all-zero start fails to parse, so the whole record is skipped and no match without a
    // valid start enters the list.
    noDate.replace(unset.Start(), QStringLiteral("0000-00-00 00:00:00"));
    EXPECT_EQ(matchcentre::ReadSchoolMatchReply(noDate).Skipped.size(), 1);
}

TEST(SchoolMatchTexts, AMarkerInANameOrADescriptionStaysInItsRecord)
{
    // The marker is placed where a plain split would go wrong: at the very start of a name, in the
    // middle of a name with a number after it as in a real record, and inside a description.
    TGameRecord a, b;
    a.Id = 7;
    a.Name = QStringLiteral("gamelist:赛");
    b.Id = 8;
    b.Name = QStringLiteral("第gamelist:12期");
    QString described = b.Text();
    described.replace(QStringLiteral("说明"), QStringLiteral("说明 gamelist:见上"));
    // With or without line breaks between the records.
    for (const QString& gap : {QStringLiteral("\r\n"), QString()}) {
        // Without a gap, the marker of the second record follows straight on the description of
        // the first, and must still be taken as a cut.
        const auto read = matchcentre::ReadSchoolMatchReply(a.Text() + gap + described);
        ASSERT_EQ(read.Games.size(), 2u) << read.Skipped.join(u'\n').toStdString();
        EXPECT_EQ(read.Games[0]->m_mc, a.Name);
        EXPECT_EQ(read.Games[0]->m_guicheng, QStringLiteral("说明"));
        EXPECT_EQ(read.Games[1]->m_id, 8);
        EXPECT_EQ(read.Games[1]->m_mc, b.Name);
        EXPECT_EQ(read.Games[1]->m_guicheng, QStringLiteral("说明 gamelist:见上"));
    }
}

TEST_F(TeacherTab, TheTeacherGetsTheTabAndOneFetchOfHisSchoolsList)
{
    // Replies are keyed by page name and must be in place before SetUserInfo, which fetches the
    // list at once for a teacher.
    replies[QStringLiteral("getbsxinxi.php")] = TGameRecord().Text();
    frame->SetUserInfo(QStringLiteral("teacher1"), 1005, 1, 101);
    EXPECT_TRUE(frame->TeacherTabShown());
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].startsWith(QStringLiteral("getbsxinxi.php?sid=101&rr=")));
    // The rr value differs from call to call, so it is cut out and checked by range instead of
    // comparing the whole request.
    const int rr = requests[0].section(QStringLiteral("&rr="), 1).toInt();
    EXPECT_GE(rr, 0);
    EXPECT_LE(rr, 9999);
    EXPECT_EQ(connectTimeouts[0], 2000);
    EXPECT_EQ(frame->SchoolItems().size(), 1u);
    EXPECT_EQ(frame->SchoolItems()[0]->Height(), 30);

    // The same frame changes from a teacher to a student, so the tab has to disappear again, not
    // just stay away.
    frame->SetUserInfo(QStringLiteral("stu3300"), 1001, 0, 101);
    EXPECT_FALSE(frame->TeacherTabShown());
    EXPECT_EQ(requests.size(), 1) << "a student fetches nothing";
}

TEST_F(TeacherTab, NullKeepsTheListTwoRecordsGiveTwoRowsAndAnotherFormEmptiesIt)
{
    TGameRecord first, second;
    // The ids descend, so a list sorted by id would come out as 20, 21 and fail the order check.
    first.Id = 21;
    second.Id = 20;
    Teacher({first, second});
    EXPECT_EQ(ShownIds(), QList<int32_t>({21, 20})) << "in reply order";
    EXPECT_TRUE(frame->SchoolNoMatch()->isHidden());

    // A null reply and a failed request both leave the rows alone; only an answer in another form
    // clears them. A short outage therefore does not empty the teacher's list.
    replies[QStringLiteral("getbsxinxi.php")] = QStringLiteral("null");
    frame->FetchSchoolMatches();
    EXPECT_EQ(ShownIds(), QList<int32_t>({21, 20}));

    replies.erase(QStringLiteral("getbsxinxi.php")); // the request fails
    frame->FetchSchoolMatches();
    EXPECT_EQ(ShownIds(), QList<int32_t>({21, 20}));

    // An error text is neither null nor a record, so both the rows and the games behind them go
    // and the notice appears.
    replies[QStringLiteral("getbsxinxi.php")] = QStringLiteral("数据库错误");
    frame->FetchSchoolMatches();
    EXPECT_TRUE(frame->SchoolItems().empty());
    EXPECT_TRUE(frame->SchoolGames().empty());
    EXPECT_FALSE(frame->SchoolNoMatch()->isHidden());
    EXPECT_EQ(frame->SchoolNoMatch()->text(), QStringLiteral("当前没有比赛"));
}

TEST_F(TeacherTab, TheFiltersDropHiddenAndFinishedMatches)
{
    // One record for each state the filters tell apart. The finished one began 14460 seconds ago,
    // a minute past the four-hour limit.
    TGameRecord ahead, hidden, running, finished;
    ahead.Id = 1;
    hidden.Id = 2;
    hidden.Kj = 0;
    running.Id = 3;
    running.StartsIn = -600;
    finished.Id = 4;
    finished.StartsIn = -(4 * 3600 + 60);
    Teacher({ahead, hidden, running, finished});
    EXPECT_EQ(ShownIds(), QList<int32_t>({1, 2, 3, 4}));
    frame->SchoolFilter()->setCurrentIndex(1);
    EXPECT_EQ(frame->SchoolFilter()->currentText(), QStringLiteral("仅显示激活的比赛"));
    // The filters do not build on each other. This one drops hidden match 2 and keeps finished
    // match 4, and the next does the reverse.
    EXPECT_EQ(ShownIds(), QList<int32_t>({1, 3, 4}));
    frame->SchoolFilter()->setCurrentIndex(2);
    EXPECT_EQ(frame->SchoolFilter()->currentText(), QStringLiteral("仅显示未结束的比赛"));
    EXPECT_EQ(ShownIds(), QList<int32_t>({1, 2, 3}));
    // Returning to the first entry brings the four rows back: a filter affects what is shown, not
    // the stored games.
    frame->SchoolFilter()->setCurrentIndex(0);
    EXPECT_EQ(ShownIds(), QList<int32_t>({1, 2, 3, 4}));
}

TEST_F(TeacherTab, TheStatusColumnOpensTheEditorAnHourAheadAndResultsOnceStarted)
{
    // The starts are exactly one hour ahead, one minute less than that, and ten minutes past: the
    // editor's limit, the gap in between, and a running match.
    TGameRecord hour, soon, started;
    hour.Id = 1;
    hour.StartsIn = 3600;
    soon.Id = 2;
    soon.StartsIn = 3540;
    started.Id = 3;
    started.StartsIn = -600;
    Teacher({hour, soon, started});
    // The editor's id label tells which match was loaded last and is empty before the first.
    const auto loaded = [&] { return frame->Editor().IdLabel->text(); };
    replies[QStringLiteral("getbsjg.php")] = QString();

    Click(2, 8); // within the hour: nothing
    EXPECT_TRUE(loaded().isEmpty());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(frame->ResultsView()->isHidden());
    EXPECT_FALSE(frame->SchoolListArea()->isHidden());

    // Exactly 3600 seconds ahead still counts as editable.
    Click(1, 8);
    EXPECT_EQ(loaded(), QStringLiteral("比赛编号：1"));
    EXPECT_EQ(frame->NowSchoolGAmeId, 1);
    EXPECT_EQ(frame->NowLunci, 2);
    EXPECT_FALSE(frame->EditorLayer()->isHidden());
    EXPECT_TRUE(frame->SchoolListArea()->isHidden());
    EXPECT_TRUE(frame->RegistrationPanel()->isHidden());

    // This button leads back from the editor to the list. It also fetches the list, so the
    // requests are cleared before the next click is judged.
    frame->MyMatchListClicked();
    EXPECT_TRUE(frame->EditorLayer()->isHidden());
    EXPECT_FALSE(frame->SchoolListArea()->isHidden());
    requests.clear();
    Click(3, 8);
    EXPECT_EQ(requests, QStringList({"getbsjg.php?uid=teacher1&mid=3&mlc=0"}));
    EXPECT_FALSE(frame->ResultsView()->isHidden());
    // Opening the results of match 3 must leave the editor's contents alone, so the label still
    // names match 1.
    EXPECT_EQ(loaded(), QStringLiteral("比赛编号：1"));

    frame->ResultsView()->hide();
    requests.clear();
    // The same match whose status column did nothing above.
    Click(2, 9); // the results whatever the time
    EXPECT_EQ(requests, QStringList({"getbsjg.php?uid=teacher1&mid=2&mlc=0"}));
    EXPECT_EQ(frame->NowSchoolGAmeId, 2);
}

// One visibility or delete click: the match, who clicks, what is shown, what is asked.
struct TRuleCase {
    const char* What;
    // The state before the click: 1 is a visible match, which the click offers to hide, and 0 a
    // hidden one, which it offers to activate.
    int32_t Kj;
    qint64 StartsIn;
    // School 644 is the one the time rules do not bind.
    int32_t School;
    // Column 7 changes the visibility and column 10 deletes.
    int Column;
    const char* Message; // the first message shown
    // Besides naming the page, an empty text marks a refused click, for which the loop expects a
    // plain notice instead of a question.
    const char* Request; // the page asked, or empty
};

TEST_F(TeacherTab, TimeRulesBindEverySchoolButThePrivilegedOne)
{
    // For an ordinary school the limit lies at 3600 seconds, so 3600 passes and 3599 is refused.
    // Hiding is refused only from there until the match is finished: at -14460 it is allowed
    // again. The privileged school gets the question even at -600.
    const TRuleCase cases[] = {
        {"hide a running match", 1, -600, 101, 7, "比赛已正式开始，无法修改状态！", ""},
        {"hide within the hour", 1, 3599, 101, 7, "比赛已正式开始，无法修改状态！", ""},
        {"hide a finished match", 1, -(4 * 3600 + 60), 101, 7,
         "隐藏比赛，该比赛将不会出现在比赛中心。是否继续？",
         "upmindex.php?uid=teacher1&mid=5&kj=0"},
        {"hide an hour ahead", 1, 3600, 101, 7, "隐藏比赛，该比赛将不会出现在比赛中心。是否继续？",
         "upmindex.php?uid=teacher1&mid=5&kj=0"},
        {"privileged hides a running match", 1, -600, 644, 7,
         "隐藏比赛，该比赛将不会出现在比赛中心。是否继续？",
         "upmindex.php?uid=teacher1&mid=5&kj=0"},
        {"activate an hour ahead", 0, 3600, 101, 7, "将比赛激活。是否继续？",
         "upmindex.php?uid=teacher1&mid=5&kj=1"},
        {"activate within the hour", 0, 3599, 101, 7,
         "比赛已过有效期，无法激活（最晚开赛前1小时激活）！", ""},
        {"privileged activates a started match", 0, -600, 644, 7, "将比赛激活。是否继续？",
         "upmindex.php?uid=teacher1&mid=5&kj=1"},
        {"delete within the hour", 1, 3599, 101, 10, "比赛已正式开始，无法删除！", ""},
        {"delete an hour ahead", 1, 3600, 101, 10,
         "删除比赛 [校内赛] %1 ，比赛的所有数据将被清除，是否继续？",
         "delbs.php?mid=5&uid=teacher1"},
        {"privileged deletes a running match", 1, -600, 644, 10,
         "删除比赛 [校内赛] %1 ，比赛的所有数据将被清除，是否继续？",
         "delbs.php?mid=5&uid=teacher1"},
    };
    // Each case is clicked twice, first answering no to check the question and that nothing is
    // sent, then answering yes to check the request.
    for (const TRuleCase& c : cases) {
        TGameRecord r;
        r.Id = 5;
        r.Kj = c.Kj;
        r.StartsIn = c.StartsIn;
        r.School = c.School;
        // The list is rebuilt for each case, so neither the record nor the school carries over
        // from the one before.
        Teacher({r}, c.School);
        messages.Clear();
        messages.DefaultAnswer = mrNo;
        Click(5, c.Column);
        // Must stop the test on failure, since the first message is read right after it.
        ASSERT_EQ(messages.Messages.size(), 1) << c.What;
        QString expected = QString::fromUtf8(c.Message);
        // The question about deleting quotes the start time, which depends on the record, so the
        // table holds a placeholder that is filled in here.
        if (expected.contains(QStringLiteral("%1")))
            expected = expected.arg(r.Start());
        EXPECT_EQ(messages.Messages[0].Text, expected) << c.What;
        const bool asks = *c.Request != 0;
        EXPECT_EQ(messages.Messages[0].Buttons, asks ? TMsgButtons::YesNo : TMsgButtons::OK);
        // Only the question before a deletion is titled as a warning. A refused deletion carries
        // the ordinary title.
        EXPECT_EQ(messages.Messages[0].Title,
                  c.Column == 10 && asks ? QStringLiteral("警告") : QStringLiteral("平台提示"));
        EXPECT_TRUE(requests.isEmpty()) << c.What << ": declined, nothing is asked";
        messages.Clear();
        messages.DefaultAnswer = mrYes;
        Click(5, c.Column);
        // Refused cases must stay silent towards the server even when the answer would be yes.
        EXPECT_EQ(requests, asks ? QStringList({QString::fromUtf8(c.Request)}) : QStringList())
            << c.What;
    }
}

TEST_F(TeacherTab, VisibilityRepliesChangeTheLocalRecordOrReportTheFailure)
{
    TGameRecord r;
    r.Id = 5;
    r.StartsIn = 7200;
    Teacher({r});
    // These calls go past the click, so neither the time rules nor the question take part and only
    // the handling of the reply is tested.
    replies[QStringLiteral("upmindex.php")] = QStringLiteral("ok 5 0");
    frame->SetMatchVisibility(5, 0);
    EXPECT_EQ(messages.Texts(), QStringList({"操作成功!!"}));
    // The local record takes the new value from the successful change, without a second fetch of
    // the list.
    EXPECT_EQ(frame->SchoolGames()[0]->kj, 0);
    ASSERT_EQ(frame->SchoolItems().size(), 1u);

    messages.Clear();
    replies[QStringLiteral("upmindex.php")] = QStringLiteral("notok");
    frame->SetMatchVisibility(5, 1);
    EXPECT_EQ(messages.Texts(), QStringList({"操作失败!!"}));
    // The call asked for 1 but was refused, so the record keeps the 0 of the earlier success.
    EXPECT_EQ(frame->SchoolGames()[0]->kj, 0);

    messages.Clear();
    replies[QStringLiteral("upmindex.php")] = QStringLiteral("busy");
    frame->SetMatchVisibility(5, 1);
    replies.erase(QStringLiteral("upmindex.php"));
    frame->SetMatchVisibility(5, 1);
    EXPECT_TRUE(messages.Texts().isEmpty()) << "another reply and a failed request say nothing";
    EXPECT_EQ(frame->SchoolGames()[0]->kj, 0);
}

TEST_F(TeacherTab, ADeletedMatchLeavesTheListAndAFailureSaysSo)
{
    TGameRecord a, b;
    a.Id = 5;
    b.Id = 6;
    Teacher({a, b});
    // The failure comes first, while both matches are listed, to show that a row goes only after
    // the server has confirmed.
    replies[QStringLiteral("delbs.php")] = QStringLiteral("fail");
    frame->DeleteSchoolMatch(5);
    EXPECT_EQ(messages.Texts(), QStringList({"比赛删除失败!!"}));
    EXPECT_EQ(ShownIds(), QList<int32_t>({5, 6}));
    messages.Clear();
    replies[QStringLiteral("delbs.php")] = QStringLiteral("ok 5");
    frame->DeleteSchoolMatch(5);
    EXPECT_EQ(messages.Texts(), QStringList({"比赛删除成功!!"}));
    EXPECT_EQ(ShownIds(), QList<int32_t>({6}));
    // The game must leave the stored list as well as the rows; otherwise a change of filter could
    // bring it back.
    EXPECT_EQ(frame->SchoolGames().size(), 1u);
}

TEST_F(TeacherTab, QueryValuesArePercentEncoded)
{
    TGameRecord r;
    r.Id = 5;
    Teacher({r});
    // The login holds Chinese characters, a blank and an ampersand. Unencoded, the ampersand would
    // end the uid value and begin another parameter.
    frame->SetUserInfo(QStringLiteral("王 老师&x"), 1005, 1, 101);
    // Signing in as a teacher fetches the list, so that request is dropped before the two under
    // test.
    requests.clear();
    frame->SetMatchVisibility(5, 0);
    frame->FetchRegistrations(5);
    // Chinese characters become three UTF-8 bytes each, the blank becomes %20 and not a plus sign,
    // and the ampersand becomes %26.
    EXPECT_EQ(requests,
              QStringList({"upmindex.php?uid=%E7%8E%8B%20%E8%80%81%E5%B8%88%26x&mid=5&kj=0",
                           "getbaoming.php?uid=%E7%8E%8B%20%E8%80%81%E5%B8%88%26x&mid=5"}));
}

TEST_F(TeacherTab, RegistrationsAreNumberedAndNamedByTheSchoolList)
{
    TGameRecord r;
    r.Id = 5;
    r.Name = QStringLiteral("春季赛");
    Teacher({r});
    // The second line has an additional blank before the name and one after it; neither may show
    // in the school name.
    WriteSchools({QStringLiteral("101 实验小学"), QStringLiteral("102  育才小学 ")});
    // The third line has "ab" where a number belongs, and the fourth names school 120, which the
    // school file does not contain.
    replies[QStringLiteral("getbaoming.php")] =
        QStringLiteral("1001`小明`3300`101\r\n1009`小芳`3410`102\r\n1099`x`ab`101\r\n"
                       "1003`小刚`2500`120\r\n");
    Click(5, 6);
    EXPECT_EQ(frame->RegistrationTitle()->text(), QStringLiteral("[春季赛] 报名名单"));
    EXPECT_FALSE(frame->RegistrationPanel()->isHidden());
    EXPECT_EQ(frame->RegistrationPanel()->height(), int(frame->TeacherTab()->height() * 0.8));
    const auto& players = frame->Registrations();
    ASSERT_EQ(players.size(), 3u) << "the line that does not read is left out";
    EXPECT_EQ(players[0]->cixu, 1);
    EXPECT_EQ(players[1]->cixu, 2);
    // Numbers follow the lines of the reply, not the players kept: the spoiled third line uses up
    // 3, so the next player is 4.
    EXPECT_EQ(players[2]->cixu, 4);
    EXPECT_EQ(players[2]->aliasname, QStringLiteral("小刚"));
    // A school missing from the file gives an empty name, and the player stays in the list.
    EXPECT_EQ(frame->RegistrationSchools(), QStringList({"实验小学", "育才小学", ""}));
    EXPECT_TRUE(frame->RegistrationNotice()->isHidden());

    // A reply of nothing but a line break means that nobody has registered: the notice replaces
    // the list.
    replies[QStringLiteral("getbaoming.php")] = QStringLiteral("\r\n");
    frame->FetchRegistrations(5);
    EXPECT_FALSE(frame->RegistrationNotice()->isHidden());
    EXPECT_EQ(frame->RegistrationNotice()->text(), QStringLiteral("当前无人报名"));
    EXPECT_TRUE(frame->RegistrationListView()->isHidden());
}

TEST_F(TeacherTab, TheRefreshButtonFetchesOnceInTenSecondsAndCountsDown)
{
    Teacher({TGameRecord()});
    QPushButton* button = frame->RefreshButton();
    // The second click falls within the lock that the first one started, so a single request goes
    // out.
    button->click();
    button->click();
    EXPECT_EQ(requests.filter(QStringLiteral("getbsxinxi.php")).size(), 1);
    EXPECT_FALSE(button->isEnabled());
    frame->AdvanceTimers(1000);
    EXPECT_EQ(button->text(), QStringLiteral("刷新比赛列表(9)"));
    // Called directly because a disabled button ignores click(). This shows that the lock itself
    // holds, not just the button's state.
    frame->RefreshClicked();
    frame->MyMatchListClicked(); // no fetch while the lock holds
    EXPECT_EQ(requests.size(), 1);
    // Nine of the ten seconds have now passed, so the countdown stands at 1 and the lock still
    // holds.
    frame->AdvanceTimers(8000);
    EXPECT_EQ(button->text(), QStringLiteral("刷新比赛列表(1)"));
    EXPECT_FALSE(frame->RefreshAllowed());
    frame->AdvanceTimers(1000);
    EXPECT_EQ(button->text(), QStringLiteral("刷新比赛列表"));
    EXPECT_TRUE(button->isEnabled());
    // With the lock gone this button fetches again. It respects a running lock but does not start
    // one.
    frame->MyMatchListClicked();
    EXPECT_EQ(requests.size(), 2);
    EXPECT_TRUE(frame->RefreshAllowed()) << "the list button takes no lock";
}

TEST_F(TeacherTab, TheAutoRefreshFetchesEveryThirtySecondsWhileChecked)
{
    Teacher({TGameRecord()});
    frame->AdvanceTimers(30000);
    EXPECT_TRUE(requests.isEmpty());
    frame->AutoRefreshBox()->setChecked(true);
    frame->RefreshClicked(); // the lock does not hold the auto-refresh back
    frame->AdvanceTimers(60000);
    // One request from the refresh click and two from the 60 seconds at one per 30. Ticking the
    // box fetches nothing by itself.
    EXPECT_EQ(requests.size(), 3);
    frame->AutoRefreshBox()->setChecked(false);
    frame->AdvanceTimers(60000);
    EXPECT_EQ(requests.size(), 3);
}

TEST_F(TeacherTab, HiddenRowsArePaintedGreyAndLinksShowTheHand)
{
    TGameRecord shown, hidden;
    shown.Id = 1;
    hidden.Id = 2;
    hidden.Kj = 0;
    Teacher({shown, hidden});
    matchcentre::TSelfListView* view = frame->SchoolListView();
    // The sample point below lies at 0.005 of the width; a very narrow view would push it onto the
    // left edge.
    ASSERT_GT(view->width(), 500);
    const QImage picture = view->grab().toImage();
    // Column 0 holds no text: the background shows there.
    const int x = int(0.005 * view->width());
    // The header takes 26 pixels and a row 30, so y = 71 is the middle of the second row, the
    // hidden match, and y = 41 that of the first.
    EXPECT_EQ(picture.pixel(x, 26 + 30 + 15), 0xFFB6B6B6u);
    EXPECT_NE(picture.pixel(x, 26 + 15), 0xFFB6B6B6u);

    const double w = view->width();
    EXPECT_EQ(frame->SchoolColumnAt(0), 0);
    EXPECT_EQ(frame->SchoolColumnAt(float(0.005 * w)), 0);
    EXPECT_EQ(frame->SchoolColumnAt(float(0.97 * w)), 10);
    // A point beyond the right edge belongs to no column and gives -1, not the last column.
    EXPECT_EQ(frame->SchoolColumnAt(float(w + 3)), -1);
    // Column 6 opens the registrations when clicked, so the pointer must show the hand there. The
    // point at 0.3 of the width lies on plain text and brings the arrow back.
    synthetic::MouseMove(view, QPointF(0.7 * w, 26 + 15)); // column 6
    EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
    synthetic::MouseMove(view, QPointF(0.3 * w, 26 + 15));
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
