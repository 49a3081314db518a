// The homework program's road: its main form in this process over a private install against
// the local platform server, its frames bound as the program binds them with their timers run
// by the road. As the seeded student 小明: the start page and the frame behind each tile, a
// practice problem before and after an answer and with its solution, the study board,
// category practice with its preview grid, and the course shelf down to a chapter list, its
// first chapter downloaded and its video lesson playing and paused. As the seeded teacher: the mode
// chooser, the arranging frame with problems chosen, the platform's issue with its results and
// ranking, and the library board editor with a problem and an answer line, its library manager and
// chooser.
#include <QDir>
#include <memory>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "homework/ArrangeF.h"
#include "homework/ChapterDashboardF.h"
#include "homework/ChapterListUnit.h"
#include "homework/ChooseHomeWork.h"
#include "homework/ClassListUnit.h"
#include "homework/ClassifyF.h"
#include "homework/CompleteRankF.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/PlatformHomeworkF.h"
#include "homework/PreviewF.h"
#include "homework/StudentFinishF.h"
#include "homework/StudentPreviewF.h"
#include "homework/TeacherArrangedWorkF.h"
#include "homework/historyboardF.h"
#include "homework/lylf.h"
#include "homework/mainfrm.h"
#include "homework/programFrames.h"
#include "homework/skinList.h"
#include "homework/zuoyeF.h"
#include "platform/media/mediaPlayer.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

using homework::TForm1;

const QString Student = QStringLiteral("U-05");
const QString Teacher = QStringLiteral("U-06");

// The frames the road reaches, as the bound factories made them, their timers by hand.
struct TMade {
    homework::TzuoyeFrame* Zuoye = nullptr;
    homework::TTEArrangedWorkFrame* Arranged = nullptr;
    homework::TClassifyFrame* Classify = nullptr;
    homework::TClassListFrame* ClassList = nullptr;
    homework::TArrangeFrame* Arrange = nullptr;
};

// Wraps each factory Options holds so that the frame it makes runs its timers by hand and is
// kept in Made.
void Keep(TForm1::TOptions& Options, TMade& Made)
{
    Options.ManualTimers = true;
    auto& f = Options.StudentFrames;
    f.ZuoyeFrame = [&Made, made = f.ZuoyeFrame](homework::THomeworkContext& C, QWidget* P) {
        auto* frame = dynamic_cast<homework::TzuoyeFrame*>(made(C, P));
        frame->Timer1.SetManual();
        frame->Timer2.SetManual();
        return Made.Zuoye = frame;
    };
    f.TeacherArrangedFrame = [&Made, made = f.TeacherArrangedFrame](homework::THomeworkContext& C,
                                                                    QWidget* P) {
        return Made.Arranged = dynamic_cast<homework::TTEArrangedWorkFrame*>(made(C, P));
    };
    f.ClassifyFrame = [&Made, made = f.ClassifyFrame](homework::THomeworkContext& C, QWidget* P) {
        auto* frame = dynamic_cast<homework::TClassifyFrame*>(made(C, P));
        frame->Timer1.SetManual();
        return Made.Classify = frame;
    };
    f.ClassListFrame = [&Made, made = f.ClassListFrame](homework::THomeworkContext& C, QWidget* P) {
        // The chapter download's short wait returns at once, and the lessons play on a stand-in
        // player: a drawing never depends on how far decoding got.
        C.DelayFunction = [](int32_t) {};
        C.MediaPlayers = [] { return std::make_unique<media::TTestMediaPlayer>(); };
        auto* frame = dynamic_cast<homework::TClassListFrame*>(made(C, P));
        frame->Timer1.SetManual();
        return Made.ClassList = frame;
    };
    Options.StartPageFactory = [made = Options.StartPageFactory](homework::THomeworkContext& C,
                                                                 QWidget* P) {
        homework::TStartPageBase* page = made(C, P);
        if (auto* start = dynamic_cast<homework::TChooseWorkFrame*>(page))
            start->playAnimation.SetManual();
        return page;
    };
    Options.TeacherFactory = [&Made, made = Options.TeacherFactory](homework::THomeworkContext& C,
                                                                    QWidget* P) {
        auto* frame = dynamic_cast<homework::TArrangeFrame*>(made(C, P));
        frame->Timer1.SetManual();
        frame->Timer2.SetManual();
        return Made.Arrange = frame;
    };
}

// The practice frame's timers (the answer's effect, its frames, the replay, the lock) by hand:
// a drawing shows the effect's first frame, whatever the machine's speed.
void Manual(homework::TlylFrame& Practice)
{
    for (go::TBoardTimer* t :
         {&Practice.Timer1, &Practice.Timer2, &Practice.Timer3, &Practice.Timer4,
          &Practice.BitmapListAnimation1.Timer, &Practice.BitmapListAnimation2.Timer})
        t->SetManual();
}

// The form of Record over the install, its frames kept in Made, shown at the tour's size.
std::unique_ptr<TForm1> MakeForm(const e2e::TInstall& Install, const e2e::TServerProcess& Server,
                                 const QString& Record, homework::TTipFrame& Tip, TMade& Made)
{
    TForm1::TOptions o;
    o.ProgramFolder = Install.Path() + u'/';
    o.LaunchRecord = Record;
    o.WebServiceUrl = Server.Settings().WebUrl(Server.Settings().MainWebHost, QString());
    o.LibraryUrl = Server.Settings().WebUrl(Server.Settings().LibraryHost, QString());
    o.TipFrame = &Tip;
    homework::BindProgramFrames(o);
    Keep(o, Made);
    auto form = std::make_unique<TForm1>(std::move(o));
    // The answer's effect picture, drawn by lot, is the first in every run.
    form->Context().RandomSource = [](int32_t Low, int32_t) { return Low; };
    form->resize(TTour::DrawWidth, TTour::DrawHeight);
    form->show();
    return form;
}

// Waits for the package update to end and runs the tick that opens the page.
bool Updated(TTour& Tour, TForm1& Form)
{
    if (!Tour.Reach(QStringLiteral("the end of the package update"), [&] {
            return Form.Timer1.Enabled() ||
                   (MessageRecorder() && !MessageRecorder()->Messages.isEmpty());
        }))
        return false;
    if (Form.Timer1.Enabled())
        Form.Timer1.Advance(1000);
    return true;
}

// The first chapter of the list downloaded as its question offers, its details, and its video
// lesson playing and paused.
void VideoLesson(TTour& Tour, homework::TChapterFrame& Chapters)
{
    if (Chapters.FChapterManager.empty())
        return Tour.Fault(QStringLiteral("the chapter list is empty"));
    Chapters.FChapterManager[0]->Click();
    if (!Chapters.lyt_showMessage->isHidden()) {
        Tour.Step(QStringLiteral("chapter-download"), Student);
        Chapters.img_sureBtnClick();
        if (!Tour.Reach(QStringLiteral("the chapter downloaded"),
                        [&] { return !Chapters.FDownloadChapterThread; }))
            return;
        Chapters.FChapterManager[0]->Click();
    }
    if (Chapters.lyt_chapterDetail->isHidden())
        return Tour.Fault(QStringLiteral("the downloaded chapter shows no details"));
    Tour.Step(QStringLiteral("chapter-detail"), Student);
    Chapters.img_playVideoClick();
    auto* lesson = Chapters.FChapterDashboardFrame
                       ? dynamic_cast<homework::TChapterDashboardFrame*>(
                             Chapters.FChapterDashboardFrame->Frame())
                       : nullptr;
    if (!lesson || !lesson->PlayingButtons())
        return Tour.Fault(QStringLiteral("the video lesson does not play"));
    Tour.Step(QStringLiteral("video-playing"), Student);
    lesson->img_pauseClick();
    Tour.Step(QStringLiteral("video-paused"), Student);
    lesson->img_backClick();
}

void StudentRoad(TTour& Tour, const e2e::TInstall& Install, const e2e::TServerProcess& Server)
{
    homework::TTipFrame tip;
    TMade made;
    const std::unique_ptr<TForm1> form =
        MakeForm(Install, Server, QStringLiteral("stu3300`101`0"), tip, made);
    if (!Updated(Tour, *form))
        return;
    auto* start = dynamic_cast<homework::TChooseWorkFrame*>(form->StartPage());
    if (!start) {
        Tour.Fault(QStringLiteral("no start page"));
        return;
    }
    Tour.Step(QStringLiteral("start-page"), Student);
    Tour.MarkDocs();
    Tour.Sizes(*form, Student);

    // The platform's homework, and a practice problem of issue 102.
    start->Image1Click();
    if (!made.Zuoye)
        return Tour.Fault(QStringLiteral("the homework tile opens nothing"));
    made.Zuoye->Timer2.Advance(300);
    Tour.Step(QStringLiteral("platform-homework"), Student);
    made.Zuoye->ulbx_platformWork->ClickButton(1);
    if (!Tour.Reach(QStringLiteral("the practice of issue 102"),
                    [&] { return made.Zuoye->lylFrame && !made.Zuoye->lyt_lyl->isHidden(); }))
        return;
    homework::TlylFrame& practice = *made.Zuoye->lylFrame;
    Manual(practice);
    Tour.Step(QStringLiteral("practice-problem"), Student);
    // The right answer of its first problem (B at p,q).
    practice.xBoard->CurX = 16;
    practice.xBoard->CurY = 17;
    practice.xBoard->IndicatorClick();
    Tour.Step(QStringLiteral("practice-answered"), Student);
    // Tried again, "答案": the solution played to its end; then the study board.
    practice.Image4Click();
    practice.Timer3.Advance(300);
    practice.Image5Click();
    practice.Timer1.Advance(20000);
    Tour.Step(QStringLiteral("practice-solution"), Student);
    practice.Image7Click();
    Tour.Step(QStringLiteral("study-board"), Student);
    practice.Image6Click();
    made.Zuoye->Image22Click();
    Tour.Step(QStringLiteral("back-to-start"), Student);

    // The school's homework arranged by the teacher.
    start->Image2Click();
    if (!made.Arranged)
        return Tour.Fault(QStringLiteral("the class homework tile opens nothing"));
    homework::TSkinListBox& arranged = *made.Arranged->ulbox_historyArranged;
    if (!Tour.Reach(QStringLiteral("the class homework list"),
                    [&] { return arranged.Count() >= 2 && made.Arranged->Image5->isHidden(); }))
        return;
    Tour.Step(QStringLiteral("class-homework"), Student);
    arranged.ClickButton(0);
    if (!Tour.Reach(QStringLiteral("the class practice"), [&] {
            return made.Arranged->FGathered && !made.Arranged->FGathering &&
                   made.Arranged->lylFrame;
        }))
        return;
    Manual(*made.Arranged->lylFrame);
    Tour.Step(QStringLiteral("class-practice"), Student);
    made.Arranged->lylFrame->Image6Click();
    made.Arranged->Image22Click();

    // Category practice: the categories, a category's preview grid and its practice.
    start->Image4Click();
    if (!made.Classify)
        return Tour.Fault(QStringLiteral("the category tile opens nothing"));
    homework::TClassifyFrame& classify = *made.Classify;
    classify.Timer1.Advance(1000);
    Tour.Step(QStringLiteral("categories"), Student);
    if (classify.FRootCatagoryContainerManager.empty())
        return Tour.Fault(QStringLiteral("no category is shown"));
    classify.FRootCatagoryContainerManager[0]->Click();
    Tour.Step(QStringLiteral("sub-categories"), Student);
    if (classify.FSubCatagoryContainerManager.empty())
        return Tour.Fault(QStringLiteral("no sub-category is shown"));
    classify.FSubCatagoryContainerManager[0]->Click();
    Tour.Step(QStringLiteral("preview-grid"), Student);
    if (classify.FPreviewFrame && classify.FPreviewFrame->Card(0)) {
        classify.FPreviewFrame->Card(0)->FBoardImg->OnClick();
        if (classify.lylFrame)
            Manual(*classify.lylFrame);
        Tour.Step(QStringLiteral("category-practice"), Student);
        if (classify.lylFrame)
            classify.lylFrame->Image6Click();
    }
    classify.img_backClick();

    // The course shelf, a folder of it, and a course's chapter list.
    start->Image3Click();
    homework::TClassListFrame* shelf = made.ClassList;
    const auto levelShown = [&] { return shelf && !shelf->Layout5->isVisible(); };
    if (!Tour.Reach(QStringLiteral("the course shelf"), levelShown))
        return;
    Tour.Step(QStringLiteral("course-shelf"), Student);
    const auto openTile = [&](const QString& Why) {
        shelf->FClassLessonManager[0]->Click();
        return Tour.Reach(Why, [&] {
            homework::TChapterFrame* c = shelf->FChapterListF;
            return levelShown() &&
                   (!shelf->lyt_chapter->isVisible() || (c && !c->Image5->isVisible()));
        });
    };
    if (!openTile(QStringLiteral("a folder of the shelf")))
        return;
    Tour.Step(QStringLiteral("course-folder"), Student);
    if (!openTile(QStringLiteral("a course's chapters")))
        return;
    Tour.Step(QStringLiteral("chapter-list"), Student);
    VideoLesson(Tour, *shelf->FChapterListF);
}

// The new issue arranged for the first class: its work area, and two problems of the seeded
// library chosen.
bool ChooseProblems(TTour& Tour, homework::TArrangeFrame& Frame)
{
    Frame.sedit_workTitle->setText(QStringLiteral("第一期"));
    Frame.comb_classRoom->setCurrentIndex(1);
    Frame.img_arrangeClick();
    const QString title = QStringLiteral("自定义棋谱->我的习题库->死活题库");
    if (!Tour.Reach(QStringLiteral("the libraries of the work area"),
                    [&] { return Frame.FindRow(Frame.PuView(), title) != nullptr; }))
        return false;
    Frame.Timer1.Advance(2000);
    Frame.PuItemMouseUp(Frame.FindRow(Frame.PuView(), title));
    if (!Tour.Reach(QStringLiteral("the library's problems in the preview"), [&] {
            return Frame.PreviewFrame() && Frame.PreviewFrame()->UsedCells().size() >= 2;
        }))
        return false;
    const auto cells = Frame.PreviewFrame()->UsedCells();
    cells[0]->OperateIcon()->OnClick();
    cells[1]->OperateIcon()->OnClick();
    Tour.Step(QStringLiteral("problems-chosen"), Teacher);
    return Tour.Going();
}

// The platform's issues, the students' results of the first, and the school's ranking.
bool FollowPlatformIssue(TTour& Tour, homework::TArrangeFrame& Frame)
{
    Frame.img_platformHomeworkClick();
    homework::TPlatformHomeworkFrame* platform = Frame.PlatformFrame();
    if (!Tour.Reach(QStringLiteral("the platform's issues"),
                    [&] { return platform && platform->ulbx_list->Count() > 0; }))
        return false;
    Tour.Step(QStringLiteral("platform-issues"), Teacher);
    platform->ubtn_observeClick(0);
    homework::TStudentFinishFrame* finish = platform->FinishFrame();
    if (!Tour.Reach(QStringLiteral("the students' results"),
                    [&] { return finish && finish->ulbx_list->Count() > 0 && !finish->Pulling(); }))
        return false;
    Tour.Step(QStringLiteral("results"), Teacher);
    platform->img_finishSituationClick();
    homework::TCompleteRankFrame* rank = platform->RankFrame();
    if (!Tour.Reach(QStringLiteral("the school's ranking"),
                    [&] { return rank && rank->ulbx_list->Count() > 0; }))
        return false;
    Tour.Step(QStringLiteral("ranking"), Teacher);
    return Tour.Going();
}

// The library board editor with its tips, its question, the chooser of the teacher's
// libraries (the question's "取消"), then a problem with an answer line on it and the library
// manager.
void LibraryEditor(TTour& Tour, homework::TArrangeFrame& Frame, homework::TTipFrame& Tip)
{
    Frame.img_customedWorkClick();
    homework::ThistoryboardFrame* editor = Frame.historyBoardFrame;
    if (!editor)
        return Tour.Fault(QStringLiteral("the library editor does not open"));
    editor->Timer2.SetManual();
    // It opens with its tips, closed as a user closes them; then it asks.
    Tour.Step(QStringLiteral("library-editor"), Teacher);
    editor->ubtn_closeClick();
    Tour.Step(QStringLiteral("library-question"), Teacher);
    Tip.img_cancelBtnClick();
    if (!Tour.Reach(QStringLiteral("the teacher's libraries"), [&] { return !editor->FBusy; }))
        return;
    Tour.Step(QStringLiteral("library-chooser"), Teacher);
    editor->Button7->click();
    editor->NewBoard(6); // 19 x 19
    for (const char* point : {"dd", "pp", "dp"}) {
        QString word = QStringLiteral("STEP ") + QLatin1String(point);
        editor->msgfromboard(word);
    }
    Tour.Step(QStringLiteral("library-problem"), Teacher);
    editor->Button50Click();
    Tour.Step(QStringLiteral("library-manager"), Teacher);
}

void TeacherRoad(TTour& Tour, const e2e::TInstall& Install, const e2e::TServerProcess& Server)
{
    homework::TTipFrame tip;
    // Its toasts end when the road moves on, not at a moment of the machine's speed.
    tip.Timer1.SetManual();
    TMade made;
    const std::unique_ptr<TForm1> form =
        MakeForm(Install, Server, QStringLiteral("teacher1`101`1"), tip, made);
    Tour.Step(QStringLiteral("mode-chooser"), Teacher);
    form->img_teacherClick();
    if (!Updated(Tour, *form))
        return;
    if (!made.Arrange)
        return Tour.Fault(QStringLiteral("the teacher side opens nothing"));
    // The frame opens on the issues the teacher has submitted.
    if (!Tour.Reach(QStringLiteral("the submitted issues"), [&] {
            const homework::THistoryWorkSeriesFrame* list = made.Arrange->HistoryFrame();
            return list && list->Count() > 0 && !made.Arrange->LoadingShown();
        }))
        return;
    Tour.Step(QStringLiteral("arranging"), Teacher);
    made.Arrange->img_createHomeworkClick();
    if (!Tour.Reach(QStringLiteral("the new issue's dialog"),
                    [&] { return made.Arrange->lyt_setDetail->isEnabled(); }))
        return;
    Tour.Step(QStringLiteral("new-issue"), Teacher);
    if (!ChooseProblems(Tour, *made.Arrange))
        return;
    // The toast of the problems added ends as it does two seconds on.
    tip.Timer1.Advance(2000);
    if (!FollowPlatformIssue(Tour, *made.Arrange))
        return;
    LibraryEditor(Tour, *made.Arrange, tip);
}

} // namespace

void VelcaroRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    if (!install.AddAssets() || !server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                                              install.File(QStringLiteral("devserver.log")))) {
        Tour.Fault(QStringLiteral("no install or server: ") + server.StartFault());
        return;
    }
    Tour.SetProgramFolder(install.Path());
    StudentRoad(Tour, install, server);
    TeacherRoad(Tour, install, server);
    homework::THttpThreadRunner::ReleaseInstance();
}

} // namespace screens
