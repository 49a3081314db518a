// The homework page over a scripted page helper: the lists of a student and of a teacher, the
// open issue on its board with the judge, the answer playback and the score upload.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTcpServer>

#include "client/learn/tests/zuoyeTestUtil.h"
#include "client/learn/zuoyeRules.h"

namespace {

using namespace learn;
using namespace zuoye_test;

// Path without host, since the scripted pages are matched and recorded by path and query.
const QString Root = QStringLiteral("/dudizuzaduz/");
const QString UploadFailure = QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！");

// The seventh field is the issue's id, which the command zuoyeid takes, and the sixth is the
// score. The first row has two dashes there, so it must show no stars.
const QString StudentRows =
    QStringLiteral("zuoyelist:1`第五期`2026-12-01`2026-12-31`未完成`--`105`0`6\r\n"
                   "zuoyelist:2`第六期`2026-12-01`2026-12-31`已完成`100`106`3`3\r\n");
const QString TeacherRows =
    QStringLiteral("laoshizuoyelist:11`第五期`2026-12-01`2026-12-31`1`2`105`0`0\r\n"
                   "laoshizuoyelist:12`第六期`2026-12-01`2026-12-31`0`3`106`0`0\r\n");
// The last line tells about pages and is not a student, so this reply must give two rows and not
// three.
const QString StudentsOf105 =
    QStringLiteral("studentzuoyelist:1`小明`3级`3300`已完成`83`105\r\n"
                   "studentzuoyelist:2`小红`3级`3350`未完成`--`105\r\npage:1`1\r\n");
// The numbers after the grade go into the completion rate: 4 and 3 for the first student, and two
// zeros for the second, who has no rate at all.
const QString Overview = QStringLiteral("paihang:1`小明`3级`4`3``101\r\n"
                                        "paihang:2`小红`3级`0`0``101\r\n");

// Keeps one homework page over scripted replies, with its four timers moved by hand. Open reads
// the list of a user; OpenIssue does this for student stu3300 and then opens an issue, after which
// the Play methods answer the current problem. Replies have to be set before the call that asks
// for them.
class ZuoyeFrame : public history_test::BrowserFixture {
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        Settings.WebPort = 8080;
        Frame = std::make_unique<TzuoyeFrame>(nullptr, Settings, Pages.Net());
        // None of the timers may run on real time: Timer2 reads the list, Timer3 plays an answer
        // and Timer1 takes tips away, and each test decides when.
        for (go::TBoardTimer* t : {&Frame->Timer1, &Frame->Timer2, &Frame->Timer3, &Frame->Timer4})
            t->SetManual();
        Frame->resize(1000, 700);
        Frame->show();
        Frame->Init();
        Frame->SetServerName(QStringLiteral("web.test"));
    }
    void TearDown() override
    {
        // The frame was built over the base's Settings and page helper, so it has to go before
        // them.
        Frame.reset();
        BrowserFixture::TearDown();
    }
    // The page opened for User with Role, its list read; the school tab, which Timer4 opens,
    // has tests of its own.
    void Open(const QString& User, int32_t Role)
    {
        // SetMyUserInfo shows the loading sign and starts Timer2; the request itself is made when
        // the 300 ms are over. Role 0 is a student and 1 a teacher.
        Frame->SetMyUserInfo(User, QStringLiteral("101"), Role);
        EXPECT_FALSE(Frame->loadingTip->isHidden());
        Frame->Timer2.Advance(300);
    }
    // A release on row Row of the list at column Column.
    void ClickRow(int32_t Row, int32_t Column)
    {
        // The column edges in twenty-firsts of the list's width, seven columns and the right end.
        // The pointer goes to the column's middle: for column 6 that is (18.5 + 21) / 2 = 19.75
        // twenty-firsts.
        const float w = float(Frame->ListView_zuoye->width());
        const float lefts[8] = {0, 2, 7, 10, 13, 16, 18.5f, 21};
        // The click carries no position, so the column is the one remembered from the last move
        // over the list. This line must come before clickItem_zuoye.
        Frame->MoveOnItem_zuoye(w * (lefts[Column] + lefts[Column + 1]) / 2 / 21);
        ASSERT_LT(Row, Frame->ListView_zuoye->Count());
        Frame->clickItem_zuoye(Frame->ListView_zuoye->Items(Row));
    }
    // A click on the board at the 1-based point.
    void Play(int Column, int Row)
    {
        // As with the list, IndicatorClick has no point of its own and plays where the MouseMove
        // before it pointed.
        const QPointF c = Frame->xBoard->Geometry().Centre(Column, Row);
        Frame->xBoard->MouseMove(0, float(c.x()), float(c.y()));
        Frame->xBoard->IndicatorClick();
    }
    void PlayRight() { Play(3, 4); }   // C-D takes the white stone
    void PlayWrong() { Play(16, 16); } // a point the problem does not hold
    QString IssuePage(const QString& Id) const
    {
        // The user is fixed, so an issue answered under this page can be opened by stu3300 alone.
        return Root + QStringLiteral("getalltimu_test.php?user_name=stu3300&zuoyeid=") + Id;
    }
    // The student's page with issue Id of N problems open.
    void OpenIssue(const QString& Id, int N)
    {
        // Both replies are set before anything is opened. The command then opens the issue
        // directly, so Id need not be in StudentRows: 107 is not, and it opens all the same. The
        // title is the same for every Id.
        Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu3300"), StudentRows);
        Pages.Answer(IssuePage(Id), IssueText(QStringLiteral("第五期"), Id, CaptureProblems(N)));
        Open(QStringLiteral("stu3300"), 0);
        Frame->TreatListCommand(QStringLiteral("zuoyeid ") + Id);
    }
    // Takes the problem's number from 1, while the vector counts from 0. It must be one of the
    // status lines, which the tests use from 1 to 6; a later problem has none.
    QString Status(int k) const { return Frame->statusLines[size_t(k - 1)]->text(); }

    std::unique_ptr<TzuoyeFrame> Frame;
};

TEST_F(ZuoyeFrame, AStudentSeesHisIssuesWithStars)
{
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu3300"), StudentRows);
    Open(QStringLiteral("stu3300"), 0);
    // The whole list of requests is compared, so an additional page asked for on opening would
    // fail here too.
    EXPECT_EQ(Pages.Requests,
              QStringList({Root + QStringLiteral("homework_test.php?user_name=stu3300")}));
    EXPECT_TRUE(Frame->loadingTip->isHidden());
    EXPECT_EQ(Frame->Heads,
              QStringList({"序号", "作业名称", "开始日期", "结束日期", "完成情况", "得分", ""}));
    ASSERT_EQ(Frame->ListView_zuoye->Count(), 2);
    EXPECT_FALSE(Frame->submitPicture->isHidden());
    EXPECT_FALSE(Frame->rewardNote->isHidden());
    EXPECT_TRUE(Frame->listButton->isHidden());

    // The second row's score column holds red stars, the first row's "--" none.
    const QImage list = Frame->ListView_zuoye->grab().toImage();
    const int w = list.width();
    // Looks for a strongly red pixel in the score column, which runs from 16 to 18.5 twenty-firsts
    // of the width. Rows are 30 pixels high and the first starts at 30; of each, 22 lines are
    // searched, from Top + 4 to Top + 25, clear of the row's edges.
    const auto redIn = [&](int Top) {
        for (int y = Top + 4; y < Top + 26; ++y)
            for (int x = int(w * 16.0 / 21) + 1; x < int(w * 18.5 / 21); ++x) {
                const QColor c = list.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(redIn(30));
    EXPECT_TRUE(redIn(60));
}

TEST_F(ZuoyeFrame, ATeacherListsIssuesStudentsAndTheOverviewOnce)
{
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=teacher1"), TeacherRows);
    Pages.Answer(Root + QStringLiteral("Myzuoye_test.php?hname=teacher1&school_id=101&qishu=105&"
                                       "curpage=1"),
                 StudentsOf105);
    Pages.Answer(Root + QStringLiteral("student_zuoye_test.php?school_id=101"), Overview);
    Open(QStringLiteral("teacher1"), 1);
    // The teacher gets the two list buttons in place of the student's submit picture and reward
    // note. The student's test expects the exact opposite.
    EXPECT_FALSE(Frame->listButton->isHidden());
    EXPECT_FALSE(Frame->overviewButton->isHidden());
    EXPECT_TRUE(Frame->submitPicture->isHidden());
    EXPECT_TRUE(Frame->rewardNote->isHidden());
    EXPECT_EQ(Frame->Heads[5], QStringLiteral("未完成人数"));
    ASSERT_EQ(Frame->ListView_zuoye->Count(), 2);

    // A click on any column but the last does nothing.
    for (int32_t column = 0; column < 6; ++column)
        ClickRow(0, column);
    // Still the one request for the issue list: the first six columns must not ask for anything.
    EXPECT_EQ(Pages.Requests.size(), 1);

    // "查看" lists the issue's students.
    ClickRow(0, 6);
    // The number comes from the clicked row's seventh field and goes into the students' page as
    // qishu.
    EXPECT_EQ(Frame->CurQishu, QStringLiteral("105"));
    // Curmethod tells which list is shown: 2 is an issue's students and 3 the overview.
    EXPECT_EQ(Frame->Curmethod, 2);
    EXPECT_EQ(Frame->Heads[1], QStringLiteral("学生姓名"));
    EXPECT_EQ(Frame->Heads[5], QStringLiteral("作业成绩"));
    ASSERT_EQ(Frame->studentList.size(), 2u);
    EXPECT_EQ(Frame->studentList[0]->score, QStringLiteral("83"));
    EXPECT_EQ(Frame->ListView_zuoye->Count(), 2);

    // The overview with its rates, then both lists again without a request.
    Frame->OverviewButtonClick();
    EXPECT_EQ(Frame->Curmethod, 3);
    EXPECT_EQ(Frame->Heads[5], QStringLiteral("完成率"));
    ASSERT_EQ(Frame->paihangList.size(), 2u);
    // In this list enddate holds the 4 and finish the 3, whatever the names suggest: 3 of 4 is
    // 75%. For the second student both are 0, and dashes take the place of a division by zero.
    EXPECT_EQ(CompletionRate(Frame->paihangList[0]->enddate, Frame->paihangList[0]->finish),
              QStringLiteral("75%"));
    EXPECT_EQ(CompletionRate(Frame->paihangList[1]->enddate, Frame->paihangList[1]->finish),
              QStringLiteral("---"));
    // Three pages so far: the issues, the students of 105 and the overview. From here on the kept
    // lists must do, so the count may not grow.
    const qsizetype asked = Pages.Requests.size();
    EXPECT_EQ(asked, 3);
    // Two clicks, and the end of them is the issue list, recognised by its sixth head.
    Frame->ListButtonClick();
    Frame->ListButtonClick();
    EXPECT_EQ(Frame->Heads[5], QStringLiteral("未完成人数"));
    EXPECT_EQ(Frame->ListView_zuoye->Count(), 2);
    Frame->OverviewButtonClick();
    EXPECT_EQ(Frame->ListView_zuoye->Count(), 2);
    EXPECT_EQ(Pages.Requests.size(), asked);
}

TEST_F(ZuoyeFrame, EmptyNoHomeworkAndFailedListsEachTellTheirOwn)
{
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu3350"),
                 QStringLiteral("nozuoye"));
    Open(QStringLiteral("stu3350"), 0);
    // While the tip is up the content is disabled, so nothing under it can be clicked. Timer1 has
    // to undo both after 2000 ms, or the page would stay locked.
    EXPECT_FALSE(Frame->tishiLayer->isHidden());
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("当前无作业！！请咨询平台管理方！！"));
    EXPECT_FALSE(Frame->content->isEnabled());
    Frame->Timer1.Advance(2000);
    EXPECT_TRUE(Frame->tishiLayer->isHidden());
    EXPECT_TRUE(Frame->content->isEnabled());
    EXPECT_EQ(Frame->ListView_zuoye->Count(), 0);

    // A blank reply is not the same as the word nozuoye: the first means that the list could not
    // be had, the second that there is no homework.
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu2500"), QStringLiteral(" "));
    Open(QStringLiteral("stu2500"), 0);
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("无法获取作业信息！！请咨询平台管理方！！"));
    // The tip must be gone before the last case, which checks that a failed page shows none.
    Frame->Timer1.Advance(2000);

    // A page that cannot be reached leaves no tip and no loading sign.
    Open(QStringLiteral("nobody"), 0);
    EXPECT_TRUE(Frame->loadingTip->isHidden());
    EXPECT_TRUE(Frame->tishiLayer->isHidden());
}

TEST_F(ZuoyeFrame, AWrongAnswerRedoneRightEndsRight)
{
    OpenIssue(QStringLiteral("105"), 6);
    // Tab 0 is the list and tab 1 the board, which opening an issue shows and selects. Tab 2 stays
    // hidden for a student.
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 1);
    EXPECT_TRUE(Frame->TabControl1->isTabVisible(1));
    EXPECT_FALSE(Frame->TabControl1->isTabVisible(2));
    EXPECT_EQ(Frame->question_num, 6);
    EXPECT_EQ(Frame->Curzuoyeid, 105);
    EXPECT_EQ(Frame->titleText->text(), QStringLiteral("第五期"));

    PlayWrong();
    // The results count from 0, so the first problem's is at index 0.
    EXPECT_EQ(Frame->correct[0], hsWrong);
    EXPECT_EQ(Status(1), QStringLiteral("第一题：回答错误！"));
    EXPECT_EQ(Frame->Memo1->toPlainText(), QStringLiteral("很抱歉,你答错了!"));
    // The board is locked once an answer is judged, so a further click cannot change the result;
    // redoing the problem unlocks it.
    EXPECT_FALSE(Frame->xBoard->CanClick);

    Frame->RedoClick();
    EXPECT_TRUE(Frame->xBoard->CanClick);
    EXPECT_TRUE(Frame->Memo1->toPlainText().isEmpty());
    PlayRight();
    // A wrong result is not final: the right answer after a redo replaces it, and the status line
    // follows.
    EXPECT_EQ(Frame->correct[0], hsRight);
    EXPECT_EQ(Status(1), QStringLiteral("第一题：回答正确！"));
    // This text ends with a full-width mark, and the one shown after the answer playback with a
    // plain one, so the two are not interchangeable in a comparison.
    EXPECT_EQ(Frame->Memo1->toPlainText(), QStringLiteral("恭喜你，答对了！"));
    EXPECT_FALSE(Frame->xBoard->CanClick);
}

TEST_F(ZuoyeFrame, NextAndPreviousWrapRoundAndReachEveryProblem)
{
    // More problems than status lines, which shows that the numbering does not depend on the
    // lines.
    OpenIssue(QStringLiteral("107"), 25);
    ASSERT_EQ(Frame->question_num, 25);
    // One step back from problem 1 wraps to the last one, 25, whose result is kept at index 24.
    Frame->PreviousClick();
    EXPECT_EQ(Frame->CurQuestion, 25);
    EXPECT_EQ(Frame->problemText->text(), QStringLiteral("第25题"));
    PlayRight();
    EXPECT_EQ(Frame->correct[24], hsRight);
    Frame->NextClick();
    EXPECT_EQ(Frame->CurQuestion, 1);
    // Six steps from 1 lead to 7, the first problem without a status line.
    for (int k = 2; k <= 7; ++k)
        Frame->NextClick();
    EXPECT_EQ(Frame->CurQuestion, 7);
    PlayWrong();
    EXPECT_EQ(Frame->correct[6], hsWrong);
    // The wrong answer to problem 7 must not land on one of the six lines, so all of them still
    // show their waiting text.
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Status(k), PendingStatusText(k));

    // Then an issue of three: lines 4 to 6 are not answered and cannot be chosen.
    Pages.Answer(IssuePage(QStringLiteral("106")),
                 IssueText(QStringLiteral("第六期"), QStringLiteral("106"), CaptureProblems(3)));
    // Opening a second issue on the same frame replaces the 25 problems by three and starts again
    // at problem 1.
    Frame->TreatListCommand(QStringLiteral("zuoyeid 106"));
    ASSERT_EQ(Frame->question_num, 3);
    Frame->StatusLineClick(5);
    EXPECT_EQ(Frame->CurQuestion, 1);
    Frame->StatusLineClick(3);
    EXPECT_EQ(Frame->CurQuestion, 3);
    Frame->NextClick();
    EXPECT_EQ(Frame->CurQuestion, 1);
    for (int k = 4; k <= 6; ++k)
        EXPECT_EQ(Status(k), PendingStatusText(k));
}

TEST_F(ZuoyeFrame, SubmittingFiveOfSixRightSendsEightyThree)
{
    OpenIssue(QStringLiteral("105"), 6);
    // Five right answers and a wrong one. The last NextClick wraps to problem 1, which does no
    // harm to its result.
    for (int k = 1; k <= 6; ++k) {
        if (k < 6)
            PlayRight();
        else
            PlayWrong();
        Frame->NextClick();
    }
    EXPECT_EQ(Frame->RightCount(), 5);
    // The score is the share of right answers in whole percent: 5 of 6 is 83.3, sent as 83.
    const QString upload =
        Root + QStringLiteral("addscore_test.php?user_name=stu3300&zuoyeid=105&score=83");

    // No reply, and a reply with an error status: the upload failed.
    Frame->UploadHomeworkScore();
    // A reply alone does not make a success: with status 500 the upload counts as failed, just as
    // without a reply.
    Pages.AnswerBytes(upload, "error", 500);
    Frame->UploadHomeworkScore();
    EXPECT_EQ(Texts(), QStringList({UploadFailure, UploadFailure}));
    // After a failure the list is not read again and the board stays open with its results, so the
    // student can send the same score once more.
    EXPECT_FALSE(Frame->Timer2.Enabled());
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 1);

    Pages.Answer(upload, QStringLiteral("ok"));
    Frame->UploadHomeworkScore();
    EXPECT_EQ(Pages.Last(), upload);
    EXPECT_EQ(Texts().size(), 2);
    // A success goes back to the list and starts Timer2. The list is asked for again when the wait
    // ends, because the rows shown still hold the old score.
    EXPECT_FALSE(Frame->loadingTip->isHidden());
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 0);
    Frame->Timer2.Advance(300);
    EXPECT_EQ(Pages.Last(), Root + QStringLiteral("homework_test.php?user_name=stu3300"));
    EXPECT_TRUE(Frame->loadingTip->isHidden());
}

TEST_F(ZuoyeFrame, OnlyAStudentUploads)
{
    OpenIssue(QStringLiteral("105"), 6);
    // Role 4 sees the submit picture but may not upload, so the role has to be checked in
    // UploadHomeworkScore itself; the picture's visibility is no guard.
    Frame->SetMyUserInfo(QStringLiteral("stu3300"), QStringLiteral("101"), 4);
    // SetMyUserInfo has started the wait for a new list. It is stopped so that no list request can
    // mix into the count below.
    Frame->Timer2.Stop();
    EXPECT_FALSE(Frame->submitPicture->isHidden());
    const qsizetype asked = Pages.Requests.size();
    Frame->UploadHomeworkScore();
    EXPECT_EQ(Pages.Requests.size(), asked);
    EXPECT_TRUE(Texts().isEmpty());
}

TEST_F(ZuoyeFrame, AnUnavailableIssueSaysSo)
{
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu3300"), StudentRows);
    // The word empty is a good reply in itself, but it holds no problems: the user gets a message
    // and question_num stays 0.
    Pages.Answer(IssuePage(QStringLiteral("999")), QStringLiteral("empty"));
    Open(QStringLiteral("stu3300"), 0);
    Frame->TreatListCommand(QStringLiteral("zuoyeid 999"));
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("当前作业不可用！请选择其他作业")}));
    EXPECT_EQ(Frame->question_num, 0);
    // Nothing to move through.
    Frame->NextClick();
    Frame->AnswerClick();
    // With no problems there is nothing to play, so the playback timer must not start.
    EXPECT_FALSE(Frame->Timer3.Enabled());
}

TEST_F(ZuoyeFrame, AProblemRecordThatDoesNotReadLeavesTheBoardEmpty)
{
    QList<TProblemTexts> problems = CaptureProblems(2);
    // The record is changed in one place, a letter where the end mark should have its number, and
    // that is enough for the record not to be read.
    problems[0].first = QStringLiteral("B[EDBDEBDCWDD];B[CD]<E x/E>;");
    Pages.Answer(Root + QStringLiteral("homework_test.php?user_name=stu3300"), StudentRows);
    Pages.Answer(IssuePage(QStringLiteral("105")),
                 IssueText(QStringLiteral("第五期"), QStringLiteral("105"), problems));
    Open(QStringLiteral("stu3300"), 0);
    Frame->TreatListCommand(QStringLiteral("zuoyeid 105"));
    EXPECT_EQ(Texts(), QStringList({QStringLiteral("error in TreateQipu")}));
    // The issue still opens with both problems. Just the board of the broken one is empty, with no
    // steps at all.
    EXPECT_EQ(Frame->question_num, 2);
    EXPECT_EQ(Frame->selfPu->GetTotalSteps(), 0);
    // The next problem reads and is judged.
    Frame->NextClick();
    PlayRight();
    EXPECT_EQ(Frame->correct[1], hsRight);
}

TEST_F(ZuoyeFrame, WatchingTheAnswerScoresNothing)
{
    OpenIssue(QStringLiteral("105"), 6);
    Frame->AnswerClick();
    // Playback turns the step pictures on and locks the board, so a move by hand cannot mix with
    // the moves of the answer.
    EXPECT_TRUE(Frame->stepForwardPicture->isEnabled());
    EXPECT_FALSE(Frame->xBoard->CanClick);
    EXPECT_TRUE(Frame->Timer3.Enabled());
    // One step of the answer for each 1000 ms. Timer3 has to stop by itself at the end, which four
    // ticks are enough to reach.
    for (int i = 0; i < 4; ++i)
        Frame->Timer3.Advance(1000);
    EXPECT_FALSE(Frame->Timer3.Enabled());
    // The right end was reached and the verdict shown, but nothing was recorded.
    EXPECT_EQ(Frame->Memo1->toPlainText(), QStringLiteral("恭喜你，答对了!"));
    EXPECT_EQ(Frame->correct[0], hsNotAnswered);
    EXPECT_EQ(Status(1), PendingStatusText(1));
    // Stepping back and forward reaches the right end a second time, and this must not count as an
    // answer either.
    Frame->StepBackClick();
    Frame->StepForwardClick();
    EXPECT_EQ(Frame->correct[0], hsNotAnswered);

    // Loaded again, the problem is judged as before.
    Frame->RedoClick();
    // Redo ends the playback state: the step pictures go off and the next move is judged and
    // recorded again.
    EXPECT_FALSE(Frame->stepForwardPicture->isEnabled());
    PlayRight();
    EXPECT_EQ(Frame->correct[0], hsRight);
}

TEST_F(ZuoyeFrame, APageThatNeverAnswersEndsWithinTheReadTimeOut)
{
    // A listening socket that never answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one. A connection is accepted by the system
    // while no reply comes, which makes the read time-out the one that has to end the wait.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Settings.WebPort = silent.serverPort();
    // Built without the scripted page helper, unlike the fixture's frame, so its request really
    // goes to the socket. The port is put into Settings before this.
    TzuoyeFrame frame(nullptr, Settings);
    frame.Timer2.SetManual();
    frame.Timer4.SetManual();
    // Set before the first request, and short so that the test is quick.
    frame.Pages().ReadTimeout = 300;
    frame.Init();
    frame.SetServerName(QStringLiteral("127.0.0.1"));
    frame.SetMyUserInfo(QStringLiteral("stu3300"), QStringLiteral("101"), 0);
    QElapsedTimer clock;
    // The clock runs round Advance, which makes the request and returns when it is over. The limit
    // is ten times the time-out, to leave room for a slow machine.
    clock.start();
    frame.Timer2.Advance(300);
    EXPECT_LT(clock.elapsed(), 3000);
    // A time-out must end like any failed page, with the loading sign gone and the page usable.
    EXPECT_TRUE(frame.loadingTip->isHidden());
    EXPECT_TRUE(frame.content->isEnabled());
}

TEST_F(ZuoyeFrame, TheStepPicturesFollowTheAnswerButtonsWhenTheirFilesExist)
{
    // Without files the pictures stay empty.
    Frame->SetAnswerButtons(true);
    EXPECT_TRUE(Frame->stepBackPicture->Shown().isEmpty());
    EXPECT_TRUE(Frame->stepBackPicture->pixmap().isNull());
    QDir(Folder.path()).mkpath(QStringLiteral("radiz"));
    // In these names s1 is the step back and s2 the step forward; the ending 1 is for enabled and
    // 4 for disabled.
    for (const char* name : {"s1-1", "s2-1", "s1-4", "s2-4"}) {
        QImage picture(36, 32, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(Folder.filePath(QStringLiteral("radiz/%1.bmp").arg(name))));
    }
    // The files are looked for at each call, so the same frame finds pictures that were not there
    // a moment ago.
    Frame->SetAnswerButtons(true);
    EXPECT_TRUE(Frame->stepBackPicture->Shown().endsWith(QLatin1String("radiz/s1-1.bmp")));
    EXPECT_TRUE(Frame->stepForwardPicture->Shown().endsWith(QLatin1String("radiz/s2-1.bmp")));
    EXPECT_TRUE(Frame->stepForwardPicture->isEnabled());
    Frame->SetAnswerButtons(false);
    EXPECT_TRUE(Frame->stepBackPicture->Shown().endsWith(QLatin1String("radiz/s1-4.bmp")));
    EXPECT_TRUE(Frame->stepForwardPicture->Shown().endsWith(QLatin1String("radiz/s2-4.bmp")));
    EXPECT_FALSE(Frame->stepBackPicture->isEnabled());
}

TEST(ZuoyeColumns, EachColumnTakesItsShareWithBothEnds)
{
    // A width of 210 makes each twenty-first 10 wide, so the columns end at 20, 70, 100, 130, 160,
    // 185 and 210.
    const float w = 210;
    struct Case {
        float X;
        int32_t Column;
    };
    // An edge belongs to the column on its left: 20 is still column 0 and 20.5 is column 1, 185 is
    // column 5 and 186 column 6. Both ends of the list count as inside, and a point beyond them
    // gives -1.
    const Case cases[] = {{0, 0},   {20, 0},  {20.5f, 1}, {70, 1},  {71, 2},      {160, 4},
                          {184, 5}, {185, 5}, {186, 6},   {210, 6}, {210.5f, -1}, {-1, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(HomeworkColumnAt(c.X, w), c.Column) << c.X;
}

} // namespace
