// The teacher's road through the arranging frame: the local platform server program on free
// ports serves the packages, the class names and the problem libraries; Velcaro's main form
// runs in this process for the seeded teacher, opens the arranging frame, and an issue is
// composed from a library and a category, its problems landing in the homework store.
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "homework/ArrangeF.h"
#include "homework/CompleteRankF.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/FrameChessBoard.h"
#include "homework/FrameHomeworkStatus.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/PlatformHomeworkF.h"
#include "homework/PreviewF.h"
#include "homework/StudentFinishF.h"
#include "homework/mainfrm.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;
using homework::TArrangeFrame;
using homework::TForm1;

class HomeworkTeacherRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(),
                                 Folder.filePath(QStringLiteral("configs/platform.ini")),
                                 Folder.filePath(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
    }
    void TearDown() override
    {
        Form.reset();
        MessageRecorder()->Clear();
    }

    // The seeded teacher's main form on the teacher side, its update finished.
    TArrangeFrame* openTeacherFrame()
    {
        TForm1::TOptions o;
        o.ProgramFolder = Folder.path() + u'/';
        o.LaunchRecord = QStringLiteral("teacher1`101`1");
        o.WebServiceUrl = Server.Settings().WebUrl(Server.Settings().MainWebHost, QString());
        o.LibraryUrl = Server.Settings().WebUrl(Server.Settings().LibraryHost, QString());
        o.ManualTimers = true;
        o.TeacherFactory = [](homework::THomeworkContext& Context, QWidget* Parent) {
            auto* frame = new TArrangeFrame(Context, Parent);
            frame->Timer1.SetManual();
            frame->Timer2.SetManual();
            return frame;
        };
        Form = std::make_unique<TForm1>(std::move(o));
        Form->show();
        // The teacher chooses the teacher side; the packages are updated, then the frame opens.
        Form->img_teacherClick();
        const bool updated = WaitUntil(
            [this] { return Form->Timer1.Enabled() || !MessageRecorder()->Messages.isEmpty(); },
            30000);
        if (!updated || !Form->Timer1.Enabled())
            return nullptr;
        Form->Timer1.Advance(1000);
        return dynamic_cast<TArrangeFrame*>(Form->TeacherFrame());
    }

    // Composes the seeded teacher's issue "第一期" for the first class: two problems of a
    // library and one of a category, in that order, kept in the homework store.
    void composeIssue(TArrangeFrame*& frame, QString& serial)
    {
        frame = openTeacherFrame();
        ASSERT_NE(frame, nullptr) << MessageRecorder()->Texts().join(u'|').toStdString();

        // The dialog's class box comes from the class names page.
        frame->img_createHomeworkClick();
        ASSERT_TRUE(WaitUntil([&] { return frame->lyt_setDetail->isEnabled(); }, 20000));
        ASSERT_EQ(frame->comb_classRoom->count(), 3);
        EXPECT_EQ(frame->comb_classRoom->itemText(0), QStringLiteral("所有学生"));
        EXPECT_EQ(frame->comb_classRoom->itemText(1), QStringLiteral("三年级一班"));
        frame->sedit_workTitle->setText(QStringLiteral("第一期"));
        frame->comb_classRoom->setCurrentIndex(1);
        frame->img_arrangeClick();
        ASSERT_TRUE(frame->lyt_arrangeConfig->isHidden())
            << MessageRecorder()->Texts().join(u'|').toStdString();
        serial = frame->CurrentWorkSeriesNumber();
        ASSERT_EQ(serial.size(), 14);

        // The library list arrives and the work area opens on the next tick.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return frame->FindRow(frame->PuView(),
                                      QStringLiteral("自定义棋谱->我的习题库->死活题库")) !=
                       nullptr;
            },
            20000));
        frame->Timer1.Advance(2000);
        EXPECT_FALSE(frame->LoadingShown());
        // The school's textbook tree read on the way asked the teacher nothing.
        EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
            << MessageRecorder()->Texts().join(u'|').toStdString();
        homework::TSelfListItem_qipu* library =
            frame->FindRow(frame->PuView(), QStringLiteral("自定义棋谱->我的习题库->死活题库"));
        ASSERT_NE(library, nullptr);

        // The library synced through the store shows in the preview; two of its problems added.
        frame->PuItemMouseUp(library);
        ASSERT_TRUE(WaitUntil(
            [&] { return frame->PreviewFrame() && !frame->PreviewFrame()->UsedCells().empty(); },
            20000));
        auto cells = frame->PreviewFrame()->UsedCells();
        ASSERT_GE(cells.size(), 2u);
        const QString first = cells[0]->FileName, second = cells[1]->FileName;
        cells[0]->OperateIcon()->OnClick();
        cells[1]->OperateIcon()->OnClick();

        // A category of the downloaded category package.
        ASSERT_GT(frame->CatagoryView()->Count(), 1);
        homework::TSelfListItem_qipu* root = frame->CatagoryView()->Items(0);
        ASSERT_GT(root->ChildrenCount(), 0);
        homework::TSelfListItem_qipu* chosen = nullptr;
        for (int i = 0; i < root->ChildrenCount() && !chosen; ++i) {
            frame->PuItemMouseUp(root->Child(i));
            if (!frame->PreviewFrame()->UsedCells().empty())
                chosen = root->Child(i);
        }
        ASSERT_NE(chosen, nullptr) << "no category of the seed shows a problem";
        cells = frame->PreviewFrame()->UsedCells();
        const QString third = cells[0]->FileName;
        cells[0]->OperateIcon()->OnClick();

        // The store holds the three, in the order they were added.
        auto stored =
            homework::THomeworkDBHelper::GetInstance(Form->Context(), {}).SearchHomework(serial);
        ASSERT_EQ(stored->Count(), 3);
        ASSERT_EQ(frame->HistoryWorkList()->Count(), 3);
        EXPECT_EQ(frame->HistoryWorkList()->Objects(0)->FileName, first);
        EXPECT_EQ(frame->HistoryWorkList()->Objects(1)->FileName, second);
        EXPECT_EQ(frame->HistoryWorkList()->Objects(2)->FileSource, "3");
        EXPECT_TRUE(third.endsWith(frame->HistoryWorkList()->Objects(2)->FileName));
        auto issues = homework::TWorkSeriesDBHelper::GetInstance(Form->Context(), {})
                          .SearchWorkSeriesByDate(QString(), QStringLiteral("teacher1"));
        ASSERT_EQ(issues->Count(), 1);
        EXPECT_EQ(issues->Objects(0)->ClassRoomID, "301");
    }

    QTemporaryDir Folder;
    TServerProcess Server;
    std::unique_ptr<TForm1> Form;
};

TEST_F(HomeworkTeacherRoad, AnIssueIsComposedFromALibraryAndACategory)
{
    TArrangeFrame* frame = nullptr;
    QString serial;
    composeIssue(frame, serial);
    if (HasFatalFailure())
        return;

    // A lesson of the school's textbook tree: its problems, one of them added.
    homework::TSelfListItem_qipu* lesson =
        frame->FindRow(frame->PuView(), QStringLiteral("第一册->第一课 吃子"));
    ASSERT_NE(lesson, nullptr);
    frame->PuItemMouseUp(lesson);
    EXPECT_EQ(frame->CurrentChooseTitle(), QStringLiteral("第一册->第一课 吃子"));
    auto cells = frame->PreviewFrame()->UsedCells();
    ASSERT_EQ(cells.size(), 5u);
    cells[0]->OperateIcon()->OnClick();
    ASSERT_EQ(frame->HistoryWorkList()->Count(), 4);
    EXPECT_EQ(frame->HistoryWorkList()->Objects(3)->FileSource, "1");
    EXPECT_EQ(frame->HistoryWorkList()->Objects(3)->PackageName, QStringLiteral("p1.dat"));
}

// A status view that records what it is given.
class TRecordingStatusView : public homework::THomeworkStatusView {
public:
    explicit TRecordingStatusView(QStringList& Loaded) : FLoaded(Loaded) {}
    void LoadDataToFrame(const homework::THistoryWorkSeries& workSeries) override
    {
        FLoaded << workSeries.SeriesNumber;
    }
    void LoadDataToChessBoard(int32_t, TMemoryStream&) override {}

private:
    QStringList& FLoaded;
};

TEST_F(HomeworkTeacherRoad, AnIssueIsViewedTrimmedSubmittedOpenedAndDeleted)
{
    TArrangeFrame* frame = nullptr;
    QString serial;
    composeIssue(frame, serial);
    if (HasFatalFailure())
        return;
    QStringList loaded;
    frame->StatusViewFactory = [&loaded](QWidget*) {
        return std::make_unique<TRecordingStatusView>(loaded);
    };

    // Viewed in the order added; the second removed.
    frame->img_checkArrangedClick();
    frame->Timer1.Advance(2000);
    ASSERT_EQ(frame->HistoryWorkStreamList().Count(), 3);
    const QString second = frame->HistoryWorkStreamList().Strings(1);
    const int bar = second.indexOf(u'|');
    frame->AnalysisDeleteMsgFromPreview(second.mid(bar + 1) + u'|' + second.left(bar));
    ASSERT_EQ(frame->HistoryWorkList()->Count(), 2);
    EXPECT_EQ(frame->HistoryWorkStreamList().Count(), 2);
    const QString content = frame->BuildIssueContent();

    // Refused by the service: the issue stays in the store.
    ASSERT_EQ(
        Server.Control(QStringLiteral("/_dev/fault?set=homework:refusesubmit@teacher1")).first,
        200);
    MessageRecorder()->Clear();
    frame->SubmitArrangedHomework();
    ASSERT_TRUE(WaitUntil([&] { return !MessageRecorder()->Texts().isEmpty(); }, 20000));
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("提交作业失败，请检查网络链接")}));
    EXPECT_EQ(homework::TWorkSeriesDBHelper::GetInstance(Form->Context(), {})
                  .SearchWorkSeriesByDate(QString(), QStringLiteral("teacher1"))
                  ->Count(),
              1);
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=all")).first, 200);

    // Submitted: the store forgets it, the submitted list shows it.
    MessageRecorder()->Clear();
    frame->SubmitArrangedHomework();
    ASSERT_TRUE(WaitUntil(
        [&] { return MessageRecorder()->Texts().contains(QStringLiteral("作业布置成功")); }, 20000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_EQ(homework::TWorkSeriesDBHelper::GetInstance(Form->Context(), {})
                  .SearchWorkSeriesByDate(QString(), QStringLiteral("teacher1"))
                  ->Count(),
              0);
    homework::THistoryWorkSeriesFrame* list = frame->HistoryFrame();
    ASSERT_NE(list, nullptr);
    auto rowOf = [&]() {
        for (int i = 0; i < list->ulbox_historyArranged->Count(); ++i) {
            if (list->ulbox_historyArranged->Item(i).Caption == QStringLiteral("第一期"))
                return i;
        }
        return -1;
    };
    ASSERT_TRUE(WaitUntil([&] { return rowOf() >= 0 && !frame->LoadingShown(); }, 20000));
    const int row = rowOf();
    EXPECT_EQ(list->ulbox_historyArranged->LabelText(row, QStringLiteral("ulab_classroom")),
              QStringLiteral("三年级一班"));
    const auto* issue =
        static_cast<homework::THistoryWorkSeries*>(list->ulbox_historyArranged->Item(row).Data);
    const QString submitted = issue->SeriesNumber;
    EXPECT_EQ(int(issue->FHomeworkManager.size()), 2);
    EXPECT_TRUE(
        Server.Control(QStringLiteral("/_dev/homework/state")).second.contains(content.toUtf8()));
    // The class's student sees it.
    const QByteArray studentList =
        Server.Control(QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php?f=stu3300"))
            .second;
    EXPECT_TRUE(studentList.contains(submitted.toUtf8())) << studentList.toStdString();

    // Opened: the status view, then its problems.
    list->SkinFMXButton2Click(row);
    ASSERT_EQ(loaded, QStringList({submitted}));
    ASSERT_NE(frame->StatusView(), nullptr);
    frame->StatusView()->OnCallPreview();
    EXPECT_EQ(frame->OperateStatus(), homework::TOperateStatusType::osCheckHistoryArrangedWork);
    // The library's records come from the problem-library host.
    ASSERT_TRUE(WaitUntil([&] { return frame->Timer1.Enabled(); }, 20000));
    frame->Timer1.Advance(2000);
    EXPECT_FALSE(frame->LoadingShown());
    EXPECT_EQ(frame->HistoryWorkStreamList().Count(), 2);
    EXPECT_EQ(frame->PreviewFrame()->UsedCells().size(), 2u);
    frame->img_backClick();
    EXPECT_EQ(loaded.size(), 2);

    // Deleted on the server.
    const int rows = list->ulbox_historyArranged->Count();
    list->SkinFMXButton1Click(row);
    ASSERT_TRUE(WaitUntil([&] { return list->ulbox_historyArranged->Count() == rows - 1; }, 20000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_FALSE(
        Server.Control(QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyelist.php?f=teacher1"))
            .second.contains(submitted.toUtf8()));
}

// The program's own status and board frames in the arranging frame.
void BindTeacherViews(TArrangeFrame& Frame, homework::THomeworkContext& Context)
{
    Frame.StatusViewFactory = [&Context](QWidget* Layer) {
        return std::make_unique<homework::THomeworkStatusFrame>(Context, Layer);
    };
    Frame.BoardViewFactory = [](QWidget* Layer) {
        return std::make_unique<homework::TChessBoardFrame>(Layer);
    };
}

TEST_F(HomeworkTeacherRoad, ASubmittedIssuesStudentIsFollowedToAProblemInStudentMode)
{
    TArrangeFrame* frame = openTeacherFrame();
    ASSERT_NE(frame, nullptr) << MessageRecorder()->Texts().join(u'|').toStdString();
    BindTeacherViews(*frame, Form->Context());
    frame->Timer1.Advance(2000);

    frame->img_historyArrangedClick();
    homework::THistoryWorkSeriesFrame* list = frame->HistoryFrame();
    ASSERT_NE(list, nullptr);
    auto rowOf = [&](const QString& Title) {
        for (int i = 0; i < list->ulbox_historyArranged->Count(); ++i) {
            if (list->ulbox_historyArranged->Item(i).Caption == Title)
                return i;
        }
        return -1;
    };
    ASSERT_TRUE(WaitUntil(
        [&] { return rowOf(QStringLiteral("吃子练习（二）")) >= 0 && !frame->LoadingShown(); },
        20000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    list->SkinFMXButton2Click(rowOf(QStringLiteral("吃子练习（二）")));

    // The students' status, as the service reports it.
    auto* status = dynamic_cast<homework::THomeworkStatusFrame*>(frame->StatusView());
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return status->StatusList()->Count() == 5; }, 20000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_FALSE(status->isHidden());
    // Each column under its head: the time the service gives is when the answers came in, and
    // a student's score is the rate of right answers.
    QStringList heads;
    for (int i = 0; i < 5; ++i) {
        const auto* head = status->lyt_heads->findChild<QLabel*>(QStringLiteral("head%1").arg(i));
        heads << (head ? head->text() : QString());
    }
    EXPECT_EQ(heads,
              QStringList({QStringLiteral("学生"), QStringLiteral("级别"), QStringLiteral("成绩"),
                           QStringLiteral("提交时间"), QStringLiteral("正确率")}));
    for (int i = 0; i < status->StatusList()->Count(); ++i) {
        const homework::TSkinListItem& row = status->StatusList()->Item(i);
        SCOPED_TRACE(row.Caption.toStdString());
        EXPECT_TRUE(
            QDateTime::fromString(row.Detail[2], QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
        const QString score = row.Detail[1].chopped(1);
        EXPECT_EQ(row.Detail[1], score + QStringLiteral("分"));
        if (!row.Detail[3].isEmpty())
            EXPECT_EQ(row.Detail[3], QStringLiteral("正确率") + score + u'%');
        else
            EXPECT_EQ(score, "0");
    }

    // A student: the issue's problems with the student's marks.
    status->StatusListItemClick(0);
    const homework::THomeworkStatusItem* student = status->ClickedItem();
    ASSERT_NE(student, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return frame->Timer1.Enabled(); }, 20000));
    frame->Timer1.Advance(2000);
    EXPECT_EQ(frame->OperateStatus(), homework::TOperateStatusType::osCheckHomeworkStatus);
    EXPECT_EQ(frame->PreviewFrame()->UseMode(), homework::TPuLoadModeEnum::lmLoadHomeworkStatus);
    ASSERT_EQ(frame->HistoryWorkStreamList().Count(), 3);

    // Its first problem on the board, in "学生模式" with the student's moves.
    frame->AnalysisShowBoardMsgFromPreview(frame->HistoryWorkStreamList().Strings(0));
    auto* board = dynamic_cast<homework::TChessBoardFrame*>(frame->BoardView());
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->isHidden());
    EXPECT_EQ(board->CurrentMode(), QStringLiteral("学生模式"));
    EXPECT_EQ(board->AnswerMoves(), student->AswerList.value(0));
    board->img_returnClick();
    EXPECT_FALSE(frame->lyt_preview->isHidden());
}

TEST_F(HomeworkTeacherRoad, ThePlatformsIssueIsFollowedOverItsPagesAndTheRanking)
{
    TArrangeFrame* frame = openTeacherFrame();
    ASSERT_NE(frame, nullptr) << MessageRecorder()->Texts().join(u'|').toStdString();
    frame->Timer1.Advance(2000);
    frame->img_platformHomeworkClick();
    homework::TPlatformHomeworkFrame* platform = frame->PlatformFrame();
    ASSERT_NE(platform, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return platform->ulbx_list->Count() == 6; }, 20000));
    EXPECT_EQ(platform->ulbx_list->LabelText(0, QStringLiteral("ulab_name")),
              QStringLiteral("三年级一班第一期"));

    // One issue's completion: the first page, then two more pulled, then an empty one.
    platform->ubtn_observeClick(0);
    homework::TStudentFinishFrame* finish = platform->FinishFrame();
    ASSERT_NE(finish, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return finish->ulbx_list->Count() > 0; }, 20000));
    EXPECT_GE(finish->Manager().TotalPage, 3);
    QList<int> counts{finish->ulbx_list->Count()};
    for (int page = 2; page <= 4; ++page) {
        finish->StartPull();
        EXPECT_EQ(finish->CurrentPage(), page);
        ASSERT_TRUE(WaitUntil([&] { return !finish->Pulling(); }, 20000));
        counts << finish->ulbx_list->Count();
    }
    EXPECT_LT(counts[0], counts[1]);
    EXPECT_LT(counts[1], counts[2]);
    EXPECT_EQ(counts[2], counts[3]) << "the page past the last adds nothing";

    // The school's ranking.
    platform->img_finishSituationClick();
    homework::TCompleteRankFrame* rank = platform->RankFrame();
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return rank->ulbx_list->Count() > 0; }, 20000));
    const QString rate = rank->ulbx_list->Item(0).Detail[4];
    EXPECT_TRUE(rate.endsWith(u'%') || rate == QStringLiteral("---")) << rate.toStdString();

    // The issue's problems from the completion frame, in the preview.
    finish->Text4Click();
    ASSERT_TRUE(WaitUntil([&] { return frame->Timer1.Enabled(); }, 20000))
        << MessageRecorder()->Texts().join(u'|').toStdString();
    frame->Timer1.Advance(2000);
    EXPECT_EQ(frame->PreviewFrame()->UseMode(), homework::TPuLoadModeEnum::lmLoadPlatformHomework);
    ASSERT_NE(frame->PlatformWorkManager(), nullptr);
    EXPECT_GT(frame->PlatformWorkManager()->PlatformHomework->FWorkCount, 0);
}

} // namespace
