// The teacher's views of how the students did: the status rows of an arranged issue and the
// platform homework's lists, their readers, their managers' reply rules and their frames.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include "homework/CompleteRankF.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameHomeworkStatus.h"
#include "homework/PlatformHomeWorkUnit.h"
#include "homework/PlatformHomeworkF.h"
#include "homework/PreviewF.h"
#include "homework/StudentFinishF.h"
#include "homework/homeworkContext.h"
#include "homework/uStudentHomeworkList.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowFit.h"

namespace homework {
namespace {

// ----- the status rows

TEST(TeacherStatusRows, RowsReadTheirFieldsAndAnswers)
{
    // A row is six fields, each closed by a backtick. The sixth is split again by bars: total,
    // right count, then one entry per problem made of the result, a tilde and the moves.
    THomeworkStatusItems items;
    ASSERT_TRUE(ParseHomeworkStatusList(
        QStringLiteral("stu1`张三`3k`1`12:30`3|2|1~B[CC];W[DD];|0~B[EE];|1~`"
                       "stu2`李四`1d`90`08:00`9|7|`"),
        items));
    ASSERT_EQ(items.size(), 2u);
    const THomeworkStatusItem& a = *items[0];
    EXPECT_EQ(a.UserName, "stu1");
    EXPECT_EQ(a.AliasName, QStringLiteral("张三"));
    EXPECT_EQ(a.Rank, "3k");
    EXPECT_EQ(a.Score, 0) << "a score of 1 is kept as 0";
    EXPECT_EQ(a.Time, "12:30");
    EXPECT_EQ(a.TotalCount, 3);
    EXPECT_EQ(a.RightCount, 2);
    EXPECT_EQ(a.ResultList, QStringList({"1", "0", "1"}));
    // The third problem has a result but no moves. Its empty entry must stay, since results and
    // answers are matched by index.
    EXPECT_EQ(a.AswerList, QStringList({"B[CC];W[DD];", "B[EE];", ""}));
    EXPECT_EQ(items[1]->Score, 90);
    // Counts may come without any answers; the row is still good.
    EXPECT_TRUE(items[1]->AswerList.isEmpty());

    // Rates: none without problems, truncated otherwise.
    THomeworkStatusItem none;
    EXPECT_EQ(StatusRateText(none), QString());
    // 7 right of 9 is 77.7 percent, cut to 77 and not rounded to 78.
    EXPECT_EQ(StatusRateText(*items[1]), "77%");
}

TEST(TeacherStatusRows, ARowThatDoesNotReadKeepsTheRowsBeforeIt)
{
    const struct {
        const char* Body;
        size_t Kept;
    } cases[] = {
        {"a`A`1k`50`t`2|1|1~|0~`b`B`1k`x`t`2|1|`", 1}, // a score that is no number
        {"a`A`1k`50`t`2|1|`b`B`1k`50`t`two|1|`", 1},   // a count that is no number
        {"garbage", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Body);
        // A new list for each case, so Kept counts only the rows of this body.
        THomeworkStatusItems items;
        EXPECT_FALSE(ParseHomeworkStatusList(QString::fromUtf8(c.Body), items));
        // The false return does not mean an empty list: callers can still show the rows read
        // before the bad one.
        EXPECT_EQ(items.size(), c.Kept);
    }
    THomeworkStatusItems items;
    // A blank body is a success with no rows, unlike garbage, which fails. The frame depends on
    // this difference to tell nobody handed in from a data error.
    EXPECT_TRUE(ParseHomeworkStatusList(QStringLiteral("  "), items));
    EXPECT_TRUE(items.empty());
}

// Drives the status frame through its manager with replies written by hand. Context is declared
// before Frame, so it is destroyed after the frame that was built on it.
class TeacherStatusFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared by the tests, so it is cleared before and after each one;
        // otherwise a message left by one test would be counted in the next.
        MessageRecorder()->Clear();
        Context.CurrentUserName = QStringLiteral("teacher1");
        // Nothing listens here: a started request fails at once, its reply is handled by hand.
        Context.WebServiceUrl = QStringLiteral("http://127.0.0.1:1");
        Frame = std::make_unique<THomeworkStatusFrame>(Context, nullptr);
        Frame->resize(800, 500);
    }
    void TearDown() override { MessageRecorder()->Clear(); }
    // Puts the leading word 1 in front of the body, as the manager expects of a reply that carries
    // data.
    void Reply(const QString& Body) { Frame->Manager().HandleReply(QStringLiteral("1 ") + Body); }

    THomeworkContext Context;
    std::unique_ptr<THomeworkStatusFrame> Frame;
};

TEST_F(TeacherStatusFrameTest, TheListShowsEveryStudentOrSaysNobodyHandedIn)
{
    // An empty body is a valid answer: the notice appears in place of rows and no message box is
    // raised.
    Reply(QString());
    EXPECT_FALSE(Frame->txt_statusList->isHidden());
    EXPECT_EQ(Frame->txt_statusList->text(), QStringLiteral("暂无学生提交作业"));
    EXPECT_EQ(Frame->StatusList()->Count(), 0);

    // The second reply must undo the first one's notice as well as fill the list. Its first row
    // has the score 1, which is kept as 0 and so shows as 0 points.
    Reply(QStringLiteral("a`甲`2k`1`10:00`9|7|`b`乙`1d`100`11:00`0|0|`"));
    EXPECT_TRUE(Frame->txt_statusList->isHidden());
    ASSERT_EQ(Frame->StatusList()->Count(), 2);
    const TSkinListItem& first = Frame->StatusList()->Item(0);
    EXPECT_EQ(first.Caption, QStringLiteral("甲"));
    EXPECT_EQ(first.Detail[0], "2k");
    EXPECT_EQ(first.Detail[1], QStringLiteral("0分"));
    EXPECT_EQ(first.Detail[2], "10:00");
    EXPECT_EQ(first.Detail[3], QStringLiteral("正确率77%"));
    EXPECT_EQ(Frame->StatusList()->Item(1).Detail[3], QString()) << "no rate without problems";
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}

TEST_F(TeacherStatusFrameTest, AFailureOrABadRowSaysDataErrorOnce)
{
    Frame->Manager().HandleReply(QStringLiteral("1 error"));
    // Comparing the whole list of texts also proves that the message came once and not twice.
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("数据错误")}));
    // Cleared so that the next comparison sees only the message of the bad row.
    MessageRecorder()->Clear();
    Reply(QStringLiteral("a`甲`2k`80`t`1|1|1~`b`乙`1d`bad`t`1|1|`"));
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({QStringLiteral("数据错误")}));
    // The row before the bad one is still listed although the error was reported.
    ASSERT_EQ(Frame->StatusList()->Count(), 1);
    EXPECT_EQ(Frame->StatusList()->Item(0).Caption, QStringLiteral("甲"));
}

TEST_F(TeacherStatusFrameTest, AStudentChosenHandsOverTheAnswersAndTheBoardGetsTheMoves)
{
    THistoryWorkSeries issue;
    issue.SeriesNumber = QStringLiteral("20261216101010");
    Frame->LoadDataToFrame(issue);
    // The request must exist before its address is read, so a missing one ends the test here
    // instead of crashing it.
    ASSERT_NE(Frame->Manager().Request(), nullptr);
    EXPECT_EQ(Frame->Manager().Request()->URI(),
              "http://127.0.0.1:1/dudizuzaduz/hezi/zuoye/getxscj.php?a=teacher1&b=20261216101010"
              "&c=1&p=1");
    EXPECT_EQ(Frame->LoadMode, TLoadMode::lmLoadFromStatusList);
    // LoadDataToFrame only starts the request; the rows come from this reply. Its two problems are
    // the answers that later index 0 and 1 refer to.
    Reply(QStringLiteral("a`甲`2k`80`t`2|1|1~B[CC];|0~W[DD];`"));

    QStringList heard;
    // The answers are turned into strings inside the callback, so the test does not rely on the
    // pointer after the call returns.
    Frame->OnSelectStudent = [&](const TPreviewAnswers* Answers) {
        heard << Answers->FResultList.join(u',') << Answers->FAnswerList.join(u',');
    };
    // Notes each load as the stream's size, a space and the moves. The six bytes of the record
    // below therefore appear as 6 followed by the answer's moves.
    struct TBoard : THomeworkBoardView {
        QStringList Loads;
        TChessBoardLoadMode Mode = TChessBoardLoadMode::cblmNone;
        void SetChessBoardLoadMode(TChessBoardLoadMode M) override { Mode = M; }
        void LoadDataToFrame(TMemoryStream& S, const QString& Steps) override
        {
            Loads << QString::number(S.Size()) + u' ' + Steps;
        }
    } board;
    // The frame gets a function that returns the board and not the board itself, so it can be
    // looked up at the time of use.
    Frame->BoardFrame = [&] { return &board; };
    Frame->StatusListItemClick(0);
    EXPECT_TRUE(Frame->isHidden());
    EXPECT_EQ(heard, QStringList({"1,0", "B[CC];,W[DD];"}));

    TMemoryStream record(QByteArray("record"));
    // The index counts from 0, so 1 picks the second problem's moves.
    Frame->LoadDataToChessBoard(1, record);
    Frame->LoadDataToChessBoard(2, record); // outside the answers: nothing
    EXPECT_EQ(board.Loads, QStringList({"6 W[DD];"}));
    EXPECT_EQ(board.Mode, TChessBoardLoadMode::cblmFromHomeWorkStatus);

    // "查看题目": the problems alone, the board then without moves; return only from the list.
    int previews = 0, returns = 0;
    Frame->OnCallPreview = [&] { ++previews; };
    Frame->OnReturn = [&] { ++returns; };
    Frame->Text3Click();
    EXPECT_EQ(previews, 1);
    // Leaving the status mode is what changes the next two steps: the board is loaded without
    // moves, and return is ignored.
    EXPECT_EQ(Frame->LoadMode, TLoadMode::lmNone);
    // Index 5 was out of range for two answers, but in this mode no answer is looked up, so the
    // record loads with empty moves.
    Frame->LoadDataToChessBoard(5, record);
    EXPECT_EQ(board.Loads.last(), "6 ");
    Frame->lyt_ReturnPreClick();
    EXPECT_EQ(returns, 0);
    // Loading an issue sets the status mode again, which makes return work once more.
    Frame->LoadDataToFrame(issue);
    Frame->lyt_ReturnPreClick();
    EXPECT_EQ(returns, 1);
}

// ----- the platform lists

TEST(TeacherPlatformRows, RowsOfTheirKeyAndThePageCount)
{
    // Only lines that start with the asked key become rows, so the ranking line and the blank line
    // are passed over. Carriage returns and the space after a colon do not matter, and the page
    // line gives the page count in its second field.
    TPlatformRows rows;
    int32_t pages = 0;
    EXPECT_TRUE(
        ReadPlatformRows(QStringLiteral("studentzuoyelist:1`张三`3k`1500`已完成`95`77`0`0\r\n"
                                        "paihang:1`x`1k`4`3``\n \n"
                                        "studentzuoyelist: 2`李四`2k`1400`未完成`0`78``\n"
                                        "page:1`3`"),
                         QStringLiteral("studentzuoyelist"), 3, rows, &pages));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->zuoyename, QStringLiteral("张三"));
    EXPECT_EQ(rows[0]->zuoyeid, "77");
    // The type is not in the text: it is the number passed to the reader, put on each row.
    EXPECT_EQ(rows[0]->zuoyetype, 3);
    EXPECT_EQ(rows[1]->id, "2");
    EXPECT_EQ(pages, 3);

    // A row whose counts do not read ends the reading; the rows before stay.
    EXPECT_FALSE(ReadPlatformRows(QStringLiteral("paihang:1`a`1k`4`3`s`i`1`1\n"
                                                 "paihang:2`b`1k`4`3`s`i`x`1\n"
                                                 "paihang:3`c`1k`4`3`s`i`1`1"),
                                  QStringLiteral("paihang"), 4, rows));
    // The third line is well formed but comes after the bad one, so it is not read. The two rows
    // of the first call are gone too: the reader replaces the list and does not append.
    EXPECT_EQ(rows.size(), 1u);
}

TEST(TeacherPlatformRows, StarsAndCompletionRates)
{
    // Steps lie at 40, 60, 80 and 100, tested on both sides of each. A score of 0 still earns one
    // star, while text that is no number earns none.
    const struct {
        const char* Score;
        const char* Stars;
    } stars[] = {{"100", "★★★★★"}, {"99", "★★★★"}, {"80", "★★★★"}, {"79", "★★★"},
                 {"60", "★★★"},    {"59", "★★"},   {"40", "★★"},   {"39", "★"},
                 {"0", "★"},       {"未完成", ""}, {"", ""}};
    for (const auto& c : stars)
        EXPECT_EQ(PlatformStars(QString::fromUtf8(c.Score)), QString::fromUtf8(c.Stars)) << c.Score;

    // The rate is cut, not rounded: 2 of 3 gives 66%. Spaces around a number are ignored, and a
    // total that is zero, empty or no number gives dashes, which also avoids dividing by zero.
    const struct {
        const char* Total;
        const char* Done;
        const char* Rate;
    } rates[] = {{"4", "3", "75%"}, {"0", "0", "---"}, {" 3 ", " 3 ", "100%"},
                 {"", "1", "---"},  {"x", "1", "---"}, {"3", "2", "66%"}};
    for (const auto& c : rates)
        EXPECT_EQ(CompletionRateText(QString::fromUtf8(c.Total), QString::fromUtf8(c.Done)),
                  QString::fromUtf8(c.Rate))
            << c.Total << "/" << c.Done;
}

// A platform issue of Blocks question blocks, each followed by its answer block.
QString PlatformIssueBody(int Blocks, int HeaderLines = 11)
{
    // With one block and the default header this gives 25 lines: title and id, 10 header lines and
    // the question, 11 header lines and the answer.
    QStringList lines = {QStringLiteral("第3期"), QStringLiteral("301")};
    for (int b = 0; b < Blocks; ++b) {
        for (const char* kind : {"Q", "A"}) {
            // The first block's header counts the id line.
            const int header = (b == 0 && *kind == 'Q') ? HeaderLines - 1 : HeaderLines;
            for (int i = 0; i < header; ++i)
                lines << QStringLiteral("h");
            // The part before the bar is what the reader must return; the block number in it shows
            // which block a kept problem came from.
            lines << QStringLiteral("%1%2|end").arg(QLatin1String(kind)).arg(b);
        }
    }
    return lines.join(u'\n');
}

TEST(TeacherPlatformRows, APlatformIssueKeepsTwentyProblemsAndRefusesShortBlocks)
{
    TPlatHomework work;
    ASSERT_TRUE(ReadPlatformWork(PlatformIssueBody(21), work));
    EXPECT_EQ(work.FTitle, QStringLiteral("第3期"));
    EXPECT_EQ(work.FID, "301");
    // The 21st block is dropped without failing the reply, so the last answer kept is that of
    // block 19.
    EXPECT_EQ(work.FWorkCount, 20);
    EXPECT_EQ(work.GetQuestion(0), "Q0");
    EXPECT_EQ(work.GetAnswer(19), "A19");

    // Five header lines instead of eleven make the block too short. The good issue in work must
    // survive both refusals.
    EXPECT_FALSE(ReadPlatformWork(PlatformIssueBody(2, 5), work));
    EXPECT_FALSE(ReadPlatformWork(QStringLiteral("empty"), work));
    EXPECT_EQ(work.FWorkCount, 20) << "a reply that fails replaces nothing";
}

TEST(TeacherPlatformRows, TheManagersFirstWordRules)
{
    TWorkRankManager rank;
    int before = 0, after = 0, errors = 0;
    rank.OnBeforeGetData = [&] { ++before; };
    rank.OnAfterGetData = [&] { ++after; };
    rank.OnGetDataError = [&] { ++errors; };
    rank.HandleReply(QStringLiteral("1 error"));
    // Extra spaces around the word must not turn an error into data.
    rank.HandleReply(QStringLiteral("1  error  "));
    EXPECT_EQ(errors, 2);
    rank.HandleReply(QStringLiteral("2 paihang:1`a`1k`4`3````"));
    EXPECT_EQ(after, 0) << "another first word is ignored";
    rank.HandleReply(QStringLiteral("1 paihang:1`a`1k`4`3````"));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rank.RankList.size(), 1u);

    TPlatformWorkManager work;
    // Adds to the counter already used by the ranking, so the 3 expected below is two errors from
    // there and one here.
    work.OnGetDataError = [&] { ++errors; };
    work.HandleReply(QStringLiteral("1 ") + PlatformIssueBody(1, 4));
    EXPECT_EQ(errors, 3) << "a short block fails the reply";

    // The teacher's list: no rows leaves the list as it was.
    TPlatformHomeworkManager list;
    QStringList told;
    list.OnGetPlatformWorkError = [&](const QString& Kind, const QString& Text) {
        told << Kind + u' ' + Text;
    };
    list.HandleReply(QStringLiteral("1 laoshizuoyelist:1`第1期`2026-01-01`2026-01-08`3`2`11``"));
    ASSERT_EQ(list.PlatformWorkList.size(), 1u);
    // Two different cases with the same kind: a reply saying there is no homework, and an empty
    // one, which counts as information that could not be fetched.
    list.HandleReply(QStringLiteral("1 nozuoye"));
    list.HandleReply(QStringLiteral("1 "));
    EXPECT_EQ(told,
              QStringList({QStringLiteral("blank 当前无作业！！请咨询平台管理方！！"),
                           QStringLiteral("blank 无法获取作业信息！！请咨询平台管理方！！")}));
    EXPECT_EQ(list.PlatformWorkList.size(), 1u);
}

// Host owns the frame as its Qt parent, so Frame is a plain pointer and must not be deleted here.
// Host is destroyed before Context, which keeps the context alive for the frames built on it.
class TeacherPlatformFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Context.CurrentUserName = QStringLiteral("teacher1");
        Context.CurrentSchoolId = QStringLiteral("101");
        Context.WebServiceUrl = QStringLiteral("http://127.0.0.1:1");
        Host.resize(900, 600);
        Frame = new TPlatformHomeworkFrame(Context, &Host);
        Frame->resize(900, 600);
    }

    THomeworkContext Context;
    QWidget Host;
    TPlatformHomeworkFrame* Frame = nullptr;
};

TEST_F(TeacherPlatformFrameTest, ChosenTwiceEachIssueShowsOnceAndReturnEmpties)
{
    const QString reply =
        QStringLiteral("1 laoshizuoyelist:1`第1期`2026-01-01`2026-01-08`3`2`11``\n"
                       "laoshizuoyelist:2`第2期`2026-01-09`2026-01-16`0`5`12``");
    // The second pass repeats load and reply, so a list that appended would end with four rows
    // instead of two.
    for (int i = 0; i < 2; ++i) {
        Frame->LoadDataToFrame();
        // The loading picture lasts from the request to the reply, so it must be on here and off
        // after HandleReply.
        EXPECT_TRUE(Frame->LoadingShown());
        Frame->Manager().HandleReply(reply);
        EXPECT_FALSE(Frame->LoadingShown());
    }
    EXPECT_EQ(Frame->Manager().LastUrl(),
              "http://127.0.0.1:1/dudizuzaduz/homework_test.php?user_name=teacher1");
    ASSERT_EQ(Frame->ulbx_list->Count(), 2);
    EXPECT_EQ(Frame->ulbx_list->LabelText(1, "ulab_name"), QStringLiteral("第2期"));
    EXPECT_EQ(Frame->ulbx_list->LabelText(1, "ulab_unfinishNo"), "5");

    // No homework: the strip says so for 2000 ms, the rows stay.
    Frame->Manager().HandleReply(QStringLiteral("1 nozuoye"));
    EXPECT_FALSE(Frame->ssLayout->isHidden());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("当前无作业！！请咨询平台管理方！！"));
    EXPECT_EQ(Frame->ulbx_list->Count(), 2);
    // The strip's timer is put under manual control and started again, so the 2000 ms pass at once
    // without waiting. The order matters: Advance needs a running manual timer.
    Frame->StripTimer.SetManual();
    Frame->StripTimer.Start();
    Frame->StripTimer.Advance(2000);
    EXPECT_TRUE(Frame->ssLayout->isHidden());

    Frame->lyt_ReturnPreClick();
    EXPECT_TRUE(Frame->isHidden());
    EXPECT_EQ(Frame->ulbx_list->Count(), 0);
}

TEST_F(TeacherPlatformFrameTest, ObserveSendsTheRowsNameAndIdAndTheRankingOpens)
{
    Frame->Manager().HandleReply(
        QStringLiteral("1 laoshizuoyelist:7`第7期`2026-01-01`2026-01-08`3`2`301``"));
    QStringList checked;
    Frame->OnCheckHomework = [&](const QString& Id) { checked << Id; };
    // The row has two numbers, 7 at the front and 301 further on. The completion frame must be
    // opened with 301, the homework's id.
    Frame->ulbx_list->ClickButton(0);
    TStudentFinishFrame* finish = Frame->FinishFrame();
    ASSERT_NE(finish, nullptr);
    // The completion frame is a sibling of the list and not its child, so it can be visible while
    // the list is hidden.
    EXPECT_EQ(finish->parentWidget(), &Host);
    EXPECT_EQ(finish->lbl_title->text(), QStringLiteral("第7期 学生完成情况"));
    EXPECT_EQ(finish->CurrentHomeID(), "301");
    EXPECT_EQ(finish->Manager().LastUrl(), "http://127.0.0.1:1/dudizuzaduz/Myzuoye_test.php?"
                                           "hname=teacher1&school_id=101&qishu=301&curpage=1");

    finish->Manager().HandleReply(
        QStringLiteral("1 studentzuoyelist:1`张三`3k`1500`已完成`85`9001``\npage:1`3`"));
    ASSERT_EQ(finish->ulbx_list->Count(), 1);
    // A score of 85 lies between 80 and 100, hence four stars.
    EXPECT_EQ(finish->ulbx_list->Item(0).Detail[4], QStringLiteral("★★★★"));
    EXPECT_EQ(finish->Manager().TotalPage, 3);
    finish->ulbx_list->ClickButton(0);
    finish->Text4Click();
    // Both clicks reach the handler set on the list frame, which passes on what the completion
    // frame asks: a student's row sends that student's homework id, the text button the issue's
    // own id.
    EXPECT_EQ(checked, QStringList({"9001", "301"}));

    // A failure hides the loading picture and says so in the strip.
    finish->Manager().HandleReply(QStringLiteral("1 error"));
    EXPECT_FALSE(finish->LoadingShown());
    EXPECT_EQ(finish->ssText->text(), QStringLiteral("获取作业信息失败,请检查网络连接"));

    Frame->img_finishSituationClick();
    TCompleteRankFrame* rank = Frame->RankFrame();
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->Manager().LastUrl(),
              "http://127.0.0.1:1/dudizuzaduz/student_zuoye_test.php?school_id=101");
    // The rate is worked out from the two counts: 3 of 4 is 75%, and a student with no homework
    // gets dashes.
    rank->Manager().HandleReply(
        QStringLiteral("1 paihang:1`张三`3k`4`3````\npaihang:2`李四`3k`0`0````"));
    ASSERT_EQ(rank->ulbx_list->Count(), 2);
    EXPECT_EQ(rank->ulbx_list->Item(0).Detail[4], "75%");
    EXPECT_EQ(rank->ulbx_list->Item(1).Detail[4], "---");
    rank->Manager().HandleReply(QStringLiteral("1 error"));
    EXPECT_EQ(rank->ssText->text(), QStringLiteral("获取信息失败,请检查网络连接"));
    rank->lyt_ReturnPreClick();
    EXPECT_EQ(rank->ulbx_list->Count(), 0);
}

TEST_F(TeacherPlatformFrameTest, TheListTheCompletionAndTheRankingShowOneAtATimeAndFit)
{
    // isVisible is true only if the parents are shown too, so the host must be on screen before
    // the check below means anything.
    Host.show();
    const QString reply =
        QStringLiteral("1 laoshizuoyelist:7`第7期`2026-01-01`2026-01-08`3`2`301``");
    // The frames shown in the host, each of which must fill it; the host must fit.
    auto shown = [&] {
        // The names are joined, so two frames visible together give a longer string and fail the
        // comparison with a single name.
        std::string names;
        for (const QWidget* w : Host.findChildren<TTeacherListFrame*>(Qt::FindDirectChildrenOnly)) {
            if (!w->isVisible())
                continue;
            names += (names.empty() ? "" : " ") + w->objectName().toStdString();
            EXPECT_EQ(w->geometry(), Host.rect()) << w->objectName().toStdString();
        }
        EXPECT_TRUE(windowfit::Fits(Host, {.Pages = true}));
        return names;
    };
    // The second size runs on the frames made in the first pass, so it also covers reusing and
    // resizing them.
    for (const QSize size : {QSize(900, 600), QSize(1460, 1000)}) {
        SCOPED_TRACE(size.width());
        windowfit::Resize(Host, size);
        Frame->LoadDataToFrame();
        Frame->Manager().HandleReply(reply);
        EXPECT_EQ(shown(), "PlatformHomeworkFrame");
        Frame->ulbx_list->ClickButton(0);
        EXPECT_EQ(shown(), "StudentFinishFrame");
        // Return from an opened frame must bring the list back, not merely hide the opened one.
        Frame->FinishFrame()->lyt_ReturnPreClick();
        EXPECT_EQ(shown(), "PlatformHomeworkFrame");
        Frame->img_finishSituationClick();
        Frame->RankFrame()->Manager().HandleReply(QStringLiteral("1 paihang:1`张三`3k`4`3````"));
        EXPECT_EQ(shown(), "CompleteRankFrame");
        Frame->RankFrame()->lyt_ReturnPreClick();
        EXPECT_EQ(shown(), "PlatformHomeworkFrame");
        // Chosen again from the menu, the list comes back in front of what it opened.
        Frame->ulbx_list->ClickButton(0);
        // The completion frame is still open at this point; loading the list has to hide it.
        Frame->LoadDataToFrame();
        Frame->Manager().HandleReply(reply);
        EXPECT_EQ(shown(), "PlatformHomeworkFrame");
        Frame->lyt_ReturnPreClick();
        // Return from the list itself leaves nothing shown, which is also the state the next size
        // starts from.
        EXPECT_EQ(shown(), "");
    }
}

TEST_F(TeacherPlatformFrameTest, AnEmptyPulledPageStopsThePullAndTheNextAsksTheFollowingPage)
{
    Frame->Manager().HandleReply(
        QStringLiteral("1 laoshizuoyelist:7`第7期`2026-01-01`2026-01-08`3`2`301``"));
    Frame->ulbx_list->ClickButton(0);
    TStudentFinishFrame* finish = Frame->FinishFrame();
    ASSERT_NE(finish, nullptr);
    // The first page comes through the manager and needs the leading word 1; a pulled page goes to
    // PullFinished as bare rows.
    finish->Manager().HandleReply(QStringLiteral("1 studentzuoyelist:1`甲`3k`1500`已完成`85`1``"));
    ASSERT_EQ(finish->ulbx_list->Count(), 1);

    // A page of rows appends them.
    finish->PullFinished(QStringLiteral("studentzuoyelist:2`乙`3k`1400`未完成`0`2``"));
    EXPECT_EQ(finish->ulbx_list->Count(), 2);

    // Pulls against a host that refuses: one at a time, each failure an empty page.
    finish->StartPull();
    EXPECT_TRUE(finish->Pulling());
    // The page number goes up when the pull starts, not when its rows arrive.
    EXPECT_EQ(finish->CurrentPage(), 2);
    finish->StartPull();
    // A second start during a pull is ignored; otherwise page 2 would be skipped.
    EXPECT_EQ(finish->CurrentPage(), 2) << "one pull at a time";
    QElapsedTimer clock;
    clock.start();
    // The refusal arrives through the event loop, so events must be processed for the pull to end.
    // The limit of 10 seconds turns a pull that never ends into a failed check instead of a hang.
    while (finish->Pulling() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(finish->Pulling());
    EXPECT_EQ(finish->ulbx_list->Count(), 2);
    finish->StartPull();
    // The failed pull does not give its number back, so the next one asks for page 3.
    EXPECT_EQ(finish->CurrentPage(), 3);
    // The frame's return drops the running pull and the rows.
    finish->lyt_ReturnPreClick();
    // This pull was started just above and has had no events processed, so it is the return that
    // ends it.
    EXPECT_FALSE(finish->Pulling());
    EXPECT_EQ(finish->ulbx_list->Count(), 0);
}

} // namespace
} // namespace homework
