/*
 * Runs the frame in which a student works through a list of Go problems: it builds the controls,
 * takes the problems from one of several sources, puts the current one on a board and steps to its
 * neighbours. A loader stores its source, startSource records the mode and applies the skin, and
 * goToProblem then reaches loadProblem, which picks the reader for that mode. The mode, the
 * current number and ProblemCount are shared by these paths, so the source must be in place before
 * a problem is asked for. prepare has to come before a loader, because it creates the board and
 * the record and the readers give up without a board. Layout ends in FitBoardToStones, which sizes
 * the board inside its cropping frame to the problem's stones.
 */
#include "homework/lylf.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <cmath>

#include "go/board/boardPaint.h"
#include "go/board/vg_boards_fordead_work_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/sgfImporter.h"
#include "homework/BitmapManager.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/UserPreferneceManager.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/yanjiuF.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace homework {
namespace {

// The message of a failed problem load, with the step it had reached.
const QString LoadQipuError = QStringLiteral("Error in LoadQipu :: ");

// The frame count a practice skin strip's name carries behind its hyphen ("role-8").
int32_t StripFramesOfName(const QString& Name)
{
    // The last hyphen counts, so "a-b-12" gives 12. A name with no hyphen, or with something other
    // than a number behind it, gives 0, which SetStrip takes as nothing to animate.
    const int hyphen = Name.lastIndexOf(u'-');
    return hyphen < 0 ? 0 : Name.mid(hyphen + 1).toInt();
}

// Colour 1 is the black stone and 2 the white one, as the constructor uses them.
QImage PracticeStone(uint8_t Colour)
{
    return go::ShadedStone(64, 64, Colour);
}

} // namespace

// ---- TBitmapListAnimation ----

TBitmapListAnimation::TBitmapListAnimation()
{
    Timer.OnTimer = [this] {
        // Without frames the remainder below would divide by zero.
        if (FFrames < 1)
            return;
        // Runs round the strip: with 8 frames, frame 7 is followed by frame 0.
        FFrame = (FFrame + 1) % FFrames;
        showFrame();
    };
}

void TBitmapListAnimation::SetStrip(const QImage& Strip, int32_t Frames)
{
    FStrip = Strip;
    // A null strip, a count below 1 or more frames than the strip has pixel columns leaves zero
    // frames, the state in which nothing is drawn and the timer is not started. The upper limit
    // keeps a frame at least one pixel wide.
    FFrames = Strip.isNull() || Frames < 1 || Frames > Strip.width() ? 0 : Frames;
    FFrame = 0;
}

void TBitmapListAnimation::Start()
{
    // A restart begins at the first frame and shows it at once, without waiting for the first
    // tick.
    FFrame = 0;
    showFrame();
    if (FFrames > 0)
        Timer.Start();
}

void TBitmapListAnimation::Stop()
{
    Timer.Stop();
}

void TBitmapListAnimation::showFrame()
{
    if (!FTarget || FFrames < 1)
        return;
    // The frames lie side by side at equal width. The division drops the remainder: a strip 803
    // pixels wide with 8 frames gives frames of 100, and the last 3 columns are not shown.
    const int w = FStrip.width() / FFrames;
    FTarget->SetPicture(FStrip.copy(FFrame * w, 0, w, FStrip.height()));
}

// ---- TTurnedText ----

void TTurnedText::setText(const QString& Text)
{
    FText = Text;
    update();
}

void TTurnedText::SetAngle(int32_t Angle)
{
    FAngle = Angle;
    update();
}

void TTurnedText::SetColour(const QColor& Colour)
{
    FColour = Colour;
    update();
}

void TTurnedText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The painter turns about its origin, so the origin is moved to the middle of the widget,
    // turned, and moved back; the text then turns in place instead of swinging about the top left
    // corner.
    p.translate(rect().center());
    p.rotate(FAngle);
    p.translate(-rect().center());
    p.setPen(FColour);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, FText);
}

// ---- TlylFrame ----

TlylFrame::TlylFrame(THomeworkContext& Context, QWidget* AOwner)
    : QWidget(AOwner), FContext(Context), blackimg(PracticeStone(1)), whiteimg(PracticeStone(2))
{
    Image1 = new TStretchedPicture(this, TPictureFit::Fill);
    Image1->setObjectName(QStringLiteral("Image1"));
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout2 = new QWidget(Layout1);
    Layout2->setObjectName(QStringLiteral("Layout2"));
    Rectangle1 = new QWidget(Layout2);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    // The filter lets the frame refit the board when this area changes size.
    Rectangle1->installEventFilter(this);
    // The board is enlarged to the problem's stones; its frame shows that part of it.
    MarkCropping(Rectangle1);
    Text1 = new TTurnedText(Layout1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLabel(Layout1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setWordWrap(true);
    Text2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Text3 = new QLabel(Layout1);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setAlignment(Qt::AlignCenter);
    // The title and the counter are drawn over the message board's picture.
    MarkLayered(Text1);
    MarkLayered(Text3);
    // The buttons start without pictures; PrepareSkin and the class skin supply them later.
    auto button = [this](const char* Name) {
        auto* b = new THoverPicture(QImage(), QImage(), Layout1);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    Image2 = button("Image2");
    Image3 = button("Image3");
    Image4 = button("Image4");
    Image5 = button("Image5");
    Image6 = button("Image6");
    Image7 = button("Image7");
    Image12 = button("Image12");
    img_complete = button("img_complete");
    // Image12 lies in the same place as Image7, and img_complete in the same place as Image5. They
    // start hidden, and the skin or the loaded problem decides which of a pair shows.
    Image12->hide();
    img_complete->hide();
    img_homeworkResult = new TStretchedPicture(Layout1);
    img_homeworkResult->hide();
    img_role = new TStretchedPicture(Layout1);
    img_role->setObjectName(QStringLiteral("img_role"));
    img_role->hide();
    // Both animations draw into the same picture, so one has to be stopped before the other
    // starts; runAnimations sees to that.
    BitmapListAnimation1.SetTarget(img_role);
    BitmapListAnimation2.SetTarget(img_role);

    lyt_answerDashboard = new QWidget(Rectangle1);
    img_choiceBackBig = new TStretchedPicture(lyt_answerDashboard, TPictureFit::Fill);
    img_choiceBackSmall = new TStretchedPicture(lyt_answerDashboard, TPictureFit::Fill);
    // These tables hold the addresses of the member pointers, so the loop below fills the members
    // themselves.
    QWidget** areas[] = {&lyt_answer1, &lyt_answer2, &lyt_answer3, &lyt_answer4};
    THoverPicture** pictures[] = {&img_answer1, &img_answer2, &img_answer3, &img_answer4};
    QLabel** texts[] = {&txt_answer1, &txt_answer2, &txt_answer3, &txt_answer4};
    for (int i = 0; i < 4; ++i) {
        *areas[i] = new QWidget(lyt_answerDashboard);
        *pictures[i] = new THoverPicture(QImage(), QImage(), *areas[i]);
        *texts[i] = new QLabel(*areas[i]);
    }
    lyt_chooseResult = new TStretchedPicture(lyt_answerDashboard);
    lyt_answerDashboard->hide();
    lyt_answerEffect = new QWidget(Layout1);
    MarkLayered(lyt_answerEffect);
    MarkLayered(img_homeworkResult);
    MarkLayered(img_role);
    Image10 = new TStretchedPicture(lyt_answerEffect);
    lyt_answerEffect->hide();
    buildHandBoard();

    yanjiuLayout = new QWidget(this);
    yanjiuLayout->setObjectName(QStringLiteral("yanjiuLayout"));
    MarkLayered(yanjiuLayout); // the study panel, over the practice frame it disables
    yanjiuLayout->hide();
    lyt_showMessage = new QWidget(this);
    lyt_showMessage->setObjectName(QStringLiteral("lyt_showMessage"));
    lyt_showMessage->hide();

    Image2->OnClick = [this] { Image2MouseUp(); };
    Image3->OnClick = [this] { Image3MouseUp(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image5->OnClick = [this] { Image5Click(); };
    Image6->OnClick = [this] { Image6Click(); };
    Image7->OnClick = [this] { Image7Click(); };
    Image12->OnClick = [this] { Image12Click(); };
    img_complete->OnClick = [this] { img_completeClick(); };
    img_handBack->OnClick = [this] { img_handBackClick(); };
    img_handForward->OnClick = [this] { img_handForwardClick(); };
    img_handClose->OnClick = [this] { img_handCloseClick(); };
    THoverPicture* choices[] = {img_answer1, img_answer2, img_answer3, img_answer4};
    QLabel* choiceTexts[] = {txt_answer1, txt_answer2, txt_answer3, txt_answer4};
    for (int i = 0; i < 4; ++i) {
        choices[i]->OnClick = [this, i] { ChooseAnswer(i + 1); };
        // A text label receives the mouse release itself, so eventFilter passes it on as the same
        // choice a click on the picture makes.
        choiceTexts[i]->installEventFilter(this);
    }
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    Timer4.OnTimer = [this] { Timer4Timer(); };
    // Each tick takes one from donghuaCount, and the effect is hidden when it reaches zero.
    Timer2.OnTimer = [this] {
        if (--donghuaCount <= 0)
            HideAnswerEffect();
    };
}

TlylFrame::~TlylFrame()
{
    CloseSoundPlayers();
    // The check is let go with Forget and the pointer dropped; it is not deleted here.
    if (FCheckAnswerThread)
        FCheckAnswerThread->Forget();
    FCheckAnswerThread = nullptr;
    // The program's prompt overlay may lie in this frame: it outlives it.
    if (FContext.TipFrame)
        FContext.TipFrame->GiveBack(this);
    // The board shows the record: it goes first.
    delete xBoard;
    xBoard = nullptr;
}

void TlylFrame::sendOut(const QString& Word)
{
    // The receiver gets a copy it may write to, so nothing it changes reaches the caller's string.
    QString w = Word;
    Raise(OnSendOut, w);
}

// Brings the frame to its starting state and may be called again: the study frame, the board and
// the record are created on the first call and reset on later ones. The mark moves on with each
// stage, so the message of a failure tells how far it got.
void TlylFrame::prepare()
{
    QString mark = QStringLiteral("111");
    try {
        if (!yanjiuFrame) {
            yanjiuFrame = new TyanjiuFrame(FContext.ImageData, yanjiuLayout);
            yanjiuFrame->OnSendOut = [this](QString& Msg) { OnStudyFrameMessage(Msg); };
        }
        mark = QStringLiteral("222");
        filestream.Clear();
        filestream1.Clear();
        filestream2.Clear();
        NowMovieLoaded1 = false;
        NowMovieLoaded2 = false;
        FIsPlayingSound = false;
        Timer3.Stop();
        currentCixu = 1;
        mark = QStringLiteral("333");
        // The board, its markers and the record are created together, so the rest of the code may
        // take a board that exists as a sign that they exist too.
        if (!xBoard) {
            xBoard = new go::work::TvgWQBoard(Rectangle1);
            xBoard->setObjectName(QStringLiteral("xBoard"));
            Indicator = NewBoardMarker(xBoard, true, QStringLiteral("movecursor"));
            ActiveIndicator = NewBoardMarker(xBoard, false, QStringLiteral("newIndicator"));
            ActiveIndicator1 = NewBoardMarker(xBoard, false, QStringLiteral("ActiveIndicator"));
            ActiveIndicator1->setAttribute(Qt::WA_TransparentForMouseEvents);
            selfPu = std::make_unique<go::work::TAliasQipu>();
        }
        mark = QStringLiteral("444");
        xBoard->SetQiBuffer(whiteimg, blackimg);
        xBoard->SetShowCor(false);
        // The board holds a plain pointer to the record, while selfPu owns it; the record must
        // therefore outlive the board.
        xBoard->pu = selfPu.get();
        xBoard->Clear();
        xBoard->SetBoardType(taBTLocal);
        xBoard->hide();
        xBoard->OnSendOut = [this](QString& Msg) { JudgeBoardMessage(Msg); };
        mark = QStringLiteral("555");
        Indicator->show();
        xBoard->SetIndicator(Indicator, 9, 9);
        Indicator->resize(2, 2);
        xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
        xBoard->SetActiveIndicator1(ActiveIndicator1, 9, 9);
        xBoard->ShowIndicator(false);
        mark = QStringLiteral("666");
        selfPu->ClearAll();
        // The study frame and the board may have been created just above, after the last resize,
        // so the layout is run here to give them their geometry.
        LayoutPracticeFrame();
        ResetChoices();
        mark = QStringLiteral("777");
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in Prepare : ") + mark);
    }
}

void TlylFrame::SetClassTitle(const QString& title)
{
    Text1->setText(title);
}

void TlylFrame::SetKechengNo(int32_t inNo)
{
    FKechengNo = inNo;
}

// ---- skins

void TlylFrame::skinButtons()
{
    // Six buttons take two pictures each, so a list shorter than 12 is not used at all.
    if (!FContext.ImageData || FContext.ImageData->practiceButton_imageList.Count() < 12)
        return;
    const TImageList& list = FContext.ImageData->practiceButton_imageList;
    // The order is that of the list's pairs, and Image7 comes before Image6: pictures 8 and 9 go
    // to Image7, 10 and 11 to Image6.
    THoverPicture* buttons[] = {Image2, Image3, Image4, Image5, Image7, Image6};
    for (int i = 0; i < 6; ++i)
        buttons[i]->SetPictures(list.Bitmap(i * 2), list.Bitmap(i * 2 + 1));
}

// Chooses between the practice skin held in the image lists and the class skin read from a file.
// It reads FLoadMode, so the mode must be set before the call, as startSource does.
void TlylFrame::PrepareSkin()
{
    if (FContext.PracticeWorkMode) {
        if (const TImageDataModule* images = FContext.ImageData) {
            const TImageList& skin = images->practiceSkin_imageList;
            Image1->SetPicture(skin.Bitmap(0));
            BitmapListAnimation1.SetStrip(skin.Bitmap(1), StripFramesOfName(skin.Name(1)));
            Image12->SetPictures(skin.Bitmap(4), skin.Bitmap(5));
            if (FLoadMode == lpFromWorkSeries)
                img_complete->SetPictures(skin.Bitmap(8), skin.Bitmap(9));
        }
        // With a single strip, runAnimations plays the first animation whichever colour is to
        // move.
        FAnimationCount = 1;
        Text1->SetColour(QColor::fromRgba(TitleColours[0]));
        Text1->SetAngle(0);
        img_role->show();
        if (FContext.CurrentRoleId == QLatin1String("0")) {
            // The two buttons share one place, so opposite conditions leave exactly one of them
            // showing.
            Image7->setVisible(!FContext.PracticeSubmitEnabled);
            Image12->setVisible(FContext.PracticeSubmitEnabled);
            Image12->setEnabled(true);
        } else {
            Image7->show();
            Image12->hide();
        }
    } else {
        LoadClassSkin(FContext.CurrentSeriesNumber);
    }
    skinButtons();
}

// Takes the look of the frame from the series' own skin file. When the file is absent, fails to
// read or yields no item, the method returns before it has touched a control, so the earlier look
// stays whole.
void TlylFrame::LoadClassSkin(const QString& n)
{
    const QString path =
        FContext.ProgramFolder + QStringLiteral("qmvr/class_") + n + QStringLiteral(".dat");
    if (!QFile::exists(path))
        return;
    TSingleBMPSourceItem* item = nullptr;
    try {
        item = TBitmapManager::GetInstance(FContext).GetBitmapItemByName(
            path, QStringLiteral("config.txt"));
    } catch (const std::exception& e) {
        // A skin that does not read leaves the frame's look as it is.
        TLogger::GetInstance().d(QStringLiteral("lylf"), this,
                                 QStringLiteral("LoadClassSkin: ") + QString::fromUtf8(e.what()));
        return;
    }
    if (!item)
        return;
    // The background made for the current book is preferred, then the general one; if neither is
    // there, the picture already shown is kept.
    const QImage* back =
        item->GetBitmapByName(QStringLiteral("playboard_") + FContext.CurrentBookID, 0);
    if (!back)
        back = item->GetBitmapByName(QStringLiteral("playboard"), 0);
    if (back)
        Image1->SetPicture(*back);
    FAnimationCount = item->AnimationCount();
    TBitmapListAnimation* animations[] = {&BitmapListAnimation1, &BitmapListAnimation2};
    for (int i = 0; i < 2; ++i) {
        // A missing animation leaves the strip set earlier in place.
        if (const TSingleAnimationBmp* a =
                item->GetAnimationBitmpItem(QStringLiteral("animation"), i))
            animations[i]->SetStrip(a->AnimationBitmap, a->AnimationCount);
    }
    img_role->setVisible(FAnimationCount >= 1);
    // A colour index outside the table keeps the first colour.
    Text1->SetColour(QColor::fromRgba(TitleColours[item->TitleColorPos() == 1 ? 1 : 0]));
    Text1->SetAngle(item->TitleAngle());
    Image7->setVisible(!item->NeedSubmit());
    Image12->setVisible(item->NeedSubmit());
}

// ---- loaders

void TlylFrame::startSource(TLoadPuMode Mode)
{
    FLoadMode = Mode;
    FStartID = 0;
    FIsCustomedExercise = false;
    PrepareSkin();
}

// Any number outside the list becomes 1. For an empty list that is 1 as well, which loadProblem
// then refuses, since 1 is above a count of 0.
int32_t TlylFrame::checkedSequence(int32_t Sequence) const
{
    return Sequence >= 1 && Sequence <= ProblemCount() ? Sequence : 1;
}

// Counts the problems of whichever source the mode names. A source that is not set counts as
// empty, so a result above zero also tells loadProblem that the pointer it is about to use is not
// null.
int32_t TlylFrame::ProblemCount() const
{
    switch (FLoadMode) {
    case lpFromNormalDat:
    case lpFromSpecialDat:
        return qipuList.Count();
    case lpFromPlatformStr:
        return FPlatHomework ? std::max(0, FPlatHomework->FWorkCount) : 0;
    case lpFromStream:
    case lpFromExerciseBranch:
    case lpFromWorkSeries:
        return FPuStreamList ? FPuStreamList->Count() : 0;
    }
    return 0;
}

// Joins the three ids so that each chapter keeps its own progress: series 3, book 5, chapter 12
// gives "3_5_12_EX". Saving and reading must use this same key.
QString TlylFrame::ProgressKey() const
{
    return FContext.CurrentSeriesID + u'_' + FContext.CurrentBookID + u'_' +
           FContext.CurrentChapterID + QStringLiteral("_EX");
}

void TlylFrame::writeCounter()
{
    const int32_t count = ProblemCount();
    // An empty list shows 0 rather than the current number. A branch adds its start to both
    // halves: with a start of 20 and 10 problems, the first one shows "21/30".
    const int32_t shown = count > 0 ? currentCixu : 0;
    const int32_t start = FLoadMode == lpFromExerciseBranch ? FStartID : 0;
    Text3->setText(QString::number(start + shown) + u'/' + QString::number(start + count));
}

// Goes straight to a number without wrapping it. The counter is written before the problem is
// read, so it shows the new number even when the reading fails.
void TlylFrame::goToProblem(int32_t n)
{
    ResetChoices();
    currentCixu = n;
    writeCounter();
    loadProblem(n);
}

void TlylFrame::loadProblem(int32_t n)
{
    FAnswerShown = false;
    // Problems are numbered from 1 and the lists from 0; this check is what keeps the n - 1 below
    // inside the list.
    if (n < 1 || n > ProblemCount())
        return;
    switch (FLoadMode) {
    case lpFromNormalDat:
    case lpFromSpecialDat:
        LoadPackageExercise(n);
        break;
    case lpFromPlatformStr:
        // With no stream given, readProblem takes the problem from the text.
        LoadExerciseRecord(nullptr, FPlatHomework->GetQuestion(n - 1));
        break;
    case lpFromStream:
    case lpFromExerciseBranch:
        LoadExerciseRecord(FPuStreamList->Objects(n - 1), {});
        break;
    case lpFromWorkSeries: {
        // The problem list pairs with the streams it has; a stream beyond it is ordinary.
        const TSingleHomeWork* work = FHomeworkManager && n <= FHomeworkManager->Count()
                                          ? FHomeworkManager->Objects(n - 1)
                                          : nullptr;
        LoadArrangedRecord(FPuStreamList->Objects(n - 1), work);
        break;
    }
    }
}

// Reads the chapter's member names from the package, one a line; chapter 7 is listed in
// "chapter7.txt". Names is emptied first, so a false result leaves it empty. True says only that
// the list was found, and it may still hold no name.
bool ReadChapterProblemList(::tZipRecord& Package, const QString& ChapterId, QStringList& Names)
{
    Names.clear();
    TMemoryStream list;
    if (!Package.LoadFileFromPackage(QStringLiteral("chapter") + ChapterId + QStringLiteral(".txt"),
                                     list))
        return false;
    for (const QString& line : DecodeFileText(list.Bytes()).split(u'\n')) {
        // Trimming also removes the carriage return that a Windows line end leaves after the
        // split.
        const QString name = line.trimmed();
        if (!name.isEmpty())
            Names.append(name);
    }
    return true;
}

// Opens the chapter's package and lists its problems; the problems themselves are read one by one
// later, so the package stays open in FSGFManager. Each early way out leaves qipuList empty and
// writes the counter, which then shows "0/0".
void TlylFrame::LoadLocalExercise(const TSingleChapterItem& chapter)
{
    startSource(lpFromSpecialDat);
    qipuList.Clear();
    const QString stored = chapterSource::StoredFileName(chapter.ExerciseSrcName);
    const QString path = stored.isEmpty() ? QString() : FContext.ProgramFolder + stored;
    TLogger::GetInstance().d(QStringLiteral("lylf"), this,
                             QStringLiteral("LoadLocalExercise---path:") + path);
    if (path.isEmpty() || !QFile::exists(path)) {
        ShowInfoBox(QStringLiteral("本课无课堂练习"), PlatformTitle);
        writeCounter();
        return;
    }
    try {
        forzuoye::UpPackage(path, FSGFManager);
    } catch (const std::exception&) {
        // Whatever was opened before the failure is dropped, so LoadPackageExercise finds no
        // package and returns.
        FSGFManager.reset();
        ShowMessage(LoadQipuError);
        writeCounter();
        return;
    }
    QStringList names;
    if (!ReadChapterProblemList(*FSGFManager, chapter.ChapterId, names)) {
        writeCounter();
        return;
    }
    for (const QString& name : names)
        qipuList.Add(name);
    DoShowWorkHistoryTip();
}

void TlylFrame::LoadTeacherExercise(TPuStreamList* streamList, bool isDone, int32_t sequence)
{
    // The list stays the opener's: the frame only points to it and lets go of it in Image6Click.
    FPuStreamList = streamList;
    FWorkHasSubmited = isDone;
    startSource(lpFromStream);
    // The size comes from ProblemCount, which needs both the list and the mode, so this has to
    // follow startSource.
    FAnswerArray.fill(0, ProblemCount());
    FAnswerStepArray = QStringList(QList<QString>(ProblemCount()));
    goToProblem(checkedSequence(sequence));
}

void TlylFrame::LoadPlatformHomework(TPlatHomework* pWork)
{
    FPlatHomework = pWork;
    startSource(lpFromPlatformStr);
    FAnswerArray.fill(0, ProblemCount());
    FAnswerStepArray.clear();
    goToProblem(1);
}

void TlylFrame::LoadExerciseBranch(TPuStreamList* streamList, int32_t startID)
{
    FPuStreamList = streamList;
    startSource(lpFromExerciseBranch);
    // Set after startSource, which zeroes it, and before goToProblem, which writes it into the
    // counter.
    FStartID = startID;
    FAnswerArray.fill(0, ProblemCount());
    FAnswerStepArray.clear();
    goToProblem(1);
}

// Loads two lists that belong together by position: problem n takes its record from the n-th
// stream and its settings from the n-th entry of the work list.
void TlylFrame::LoadArrangedExercise(TPuStreamList* AStreamList, THomeworkList* AWorkList,
                                     bool AIsDone, int32_t ASequence)
{
    (void)AIsDone;
    FPuStreamList = AStreamList;
    FHomeworkManager = AWorkList;
    startSource(lpFromWorkSeries);
    FAnswerArray.fill(0, ProblemCount());
    FAnswerStepArray = QStringList(QList<QString>(ProblemCount()));
    goToProblem(checkedSequence(ASequence));
}

void TlylFrame::loadQipuFromdat()
{
    startSource(lpFromNormalDat);
    qipuList.Clear();
    // No part of the system makes a lesson's course data package, so there is never one.
    ShowInfoBox(QStringLiteral("本课无课堂练习"), PlatformTitle);
    writeCounter();
}

// Offers to go on from the saved problem, or starts at the first. When the question is asked, the
// method returns without loading anything, and the chosen answer calls goToProblem later.
void TlylFrame::DoShowWorkHistoryTip()
{
    bool ok = false;
    // A missing entry reads as "1", and one that is not a number is set to 1 below, so both lead
    // to a plain start.
    int32_t n =
        TUserPreference::GetInstance(FContext.DataFolder() + QStringLiteral("preference.pre"))
            .GetString(ProgressKey(), QStringLiteral("1"))
            .trimmed()
            .toInt(&ok);
    if (!ok)
        n = 1;
    // Problem 1 and the last problem bring no question: of 10 problems, a saved 9 asks, while a
    // saved 1 or 10 starts again at the first. A saved number beyond a list that has become
    // shorter does the same.
    if (n > 1 && n < ProblemCount()) {
        TTipFrame* tip = FContext.TipFrame;
        if (!tip)
            return;
        tip->PlaceIn(lyt_showMessage);
        // The answer comes after this method has returned, when the frame may be gone; the guarded
        // pointer is then null and the answer does nothing.
        const QPointer<TlylFrame> self(this);
        tip->ShowDlg(
            QStringLiteral("您上次做到第") + QString::number(n) +
                QStringLiteral("题，是否从此处继续做题？"),
            [self, n] {
                if (self)
                    self->goToProblem(n);
            },
            [self] {
                if (self)
                    self->goToProblem(1);
            });
        lyt_showMessage->setGeometry(rect());
        lyt_showMessage->show();
        lyt_showMessage->raise();
        return;
    }
    goToProblem(1);
}

void TlylFrame::SaveExerciseProgress()
{
    // Only the mode whose loader reads the progress back saves it; the other loaders are given
    // their starting number or begin at 1.
    if (FLoadMode != lpFromSpecialDat)
        return;
    TUserPreference::GetInstance(FContext.DataFolder() + QStringLiteral("preference.pre"))
        .putString(ProgressKey(), QString::number(currentCixu));
}

// Loads the problem currentCixu points to after a step and wraps it at both ends: of 10 problems,
// 0 becomes 10 and 11 becomes 1.
void TlylFrame::ShowCurrentExercise()
{
    const int32_t count = ProblemCount();
    if (count < 1)
        return;
    bool wrapped = false;
    if (currentCixu < 1)
        currentCixu = count;
    else if (currentCixu > count) {
        currentCixu = 1;
        wrapped = true;
    }
    writeCounter();
    loadProblem(currentCixu);
    // Only the step past the end is announced, and only after the first problem has been loaded.
    if (wrapped)
        ShowInfoBox(QStringLiteral("已经做到最后一题！"), PlatformTitle);
}

void TlylFrame::LoadPackageExercise(int32_t n)
{
    if (!FSGFManager || n < 1 || n > qipuList.Count())
        return;
    const QString member = qipuList[n - 1];
    // The same stream serves one package problem after another, so the previous one has to be
    // emptied out.
    filestream.Clear();
    if (!FSGFManager->LoadFileFromPackage(member, filestream)) {
        ShowMessage(LoadQipuError);
        return;
    }
    // Zero means the size is not known beforehand; readProblem then relies on the record and falls
    // back to 19.
    FSgfBoardSize = 0;
    if (member.toUpper().endsWith(QLatin1String(".SGF"))) {
        QStringList header;
        QString text;
        try {
            filestream.SetPosition(0);
            go::ConvertSgfToQipu(filestream, header, text);
        } catch (const std::exception&) {
            ShowMessage(LoadQipuError);
            return;
        }
        // The conversion gives the board size in the first header entry, apart from the text. It
        // travels in this field because LoadExerciseRecord passes the field on to readProblem.
        FSgfBoardSize = header.isEmpty() ? 0 : header[0].toInt();
        LoadExerciseRecord(nullptr, text);
        // Cleared again so that a stream or text loaded by another source is not read with this
        // problem's size.
        FSgfBoardSize = 0;
        return;
    }
    LoadExerciseRecord(&filestream, {});
}

// Reads the problem twice: first into a scratch record, then into the one the board shows. A
// record that throws is thus found while the board and selfPu still hold the previous problem. On
// false the message has already been shown, so callers just return.
bool TlylFrame::readProblem(TMemoryStream* Stream, const QString& Text, int32_t BoardSize)
{
    auto read = [&](go::TAliasQipu& Into) {
        Into.QipuType = go::TEditType(2);
        Into.BoardSize = BoardSize;
        // A stream with content wins over the text. It is rewound each time because the first
        // reading leaves it at its end.
        if (Stream && Stream->Size() > 0) {
            Stream->SetPosition(0);
            Into.LoadFromStream(*Stream);
        } else {
            Into.LoadFromString(Text);
        }
    };
    try {
        go::work::TAliasQipu scratch;
        read(scratch);
    } catch (const std::exception&) {
        ShowMessage(LoadQipuError);
        return false;
    }
    // The board shows selfPu, so it is cleared before the record under it is emptied and refilled.
    xBoard->Clear();
    selfPu->ClearAll();
    read(*selfPu);
    if (selfPu->BoardSize <= 0)
        selfPu->BoardSize = 19;
    xBoard->SetBoardsize(selfPu->BoardSize);
    return true;
}

void TlylFrame::LoadExerciseRecord(TMemoryStream* stream, const QString& Text)
{
    if (!xBoard)
        return;
    if (readProblem(stream, Text, FSgfBoardSize))
        showLoadedProblem();
}

// Puts the record just read on the board and opens it for play. Both record loaders end here, so
// it relies on selfPu being filled and the board size set.
void TlylFrame::showLoadedProblem()
{
    QString mark;
    try {
        // The fit depends on the new stones and comes before the board is shown, so the board does
        // not appear at the previous problem's place.
        FitBoardToStones();
        mark = QStringLiteral("444");
        xBoard->SetWriteCount(true);
        xBoard->SetContinueCount(true);
        xBoard->CountStart = 1;
        xBoard->show();
        xBoard->NowShowMoveIndicator = true;
        // A problem whose main line holds its position alone keeps its answers in the main
        // solution line: the student answers on that line, or could never answer right.
        selfPu->GotoStep(-4);
        if (const go::TStepNode* head = selfPu->GetCurrentStep(); head && !head->nextNode)
            selfPu->SwitchToMainSolve();
        // This follows the possible change of line above, so the board and the comment read next
        // belong to the line the student will answer on.
        xBoard->GotoStep(-4);
        const QString comment = selfPu->GetCurrentComment().trimmed();
        // A problem without a comment of its own gets a general request to solve it.
        ShowContent(comment.isEmpty() ? QStringLiteral("请做题") : comment);
        xBoard->SetIndicator_EX(Indicator, -9, -9);
        mark = QStringLiteral("555");
        xBoard->DrawGraph_Ex();
        xBoard->CanClick = true;
        runAnimations();
    } catch (const std::exception&) {
        ShowMessage(LoadQipuError + mark);
    }
}

// Loads an assigned problem, whose settings decide between answering a stored solution and playing
// on freely. Without settings it is an ordinary problem.
void TlylFrame::LoadArrangedRecord(TMemoryStream* stream, const TSingleHomeWork* work)
{
    if (!xBoard)
        return;
    // Free play is a special case of a custom problem, so NeedResponse has no effect for other
    // sources.
    const bool custom = work && work->FileSource == QLatin1String("2");
    const bool freePlay = custom && work->NeedResponse == QLatin1String("1");
    FIsCustomedExercise = custom;
    if (custom) {
        FIsFirstStep = true;
        FCurrentColorForCustomed = work->BlackFirst == QLatin1String("0") ? 1 : 2;
    }
    try {
        if (!freePlay) {
            img_complete->hide();
            Image5->show();
            if (!readProblem(stream, {}, 0))
                return;
        } else {
            // The two buttons share one place: free play offers img_complete there, the other
            // branch Image5.
            img_complete->show();
            Image5->hide();
            if (!readProblem(stream, {}, 0))
                return;
            // The position up to the first move of the line becomes a plain record the
            // student plays on freely.
            selfPu->GotoStep(-4);
            // The position and the size are taken out first, because ClearAll below empties the
            // record they come from.
            const QString position = selfPu->GetToCurrent(true);
            const int32_t size = selfPu->BoardSize;
            xBoard->Clear();
            selfPu->ClearAll();
            selfPu->QipuType = go::teNormal;
            selfPu->BoardSize = size;
            xBoard->SetBoardType(taBTLocal);
            selfPu->LoadFromString(position);
            xBoard->GotoStep(-4);
            xBoard->GotoStep(-5);
            xBoard->NeedResponse = false;
        }
        // Passed for ordinary problems too, so that the mark of a custom one does not stay on the
        // board for the next.
        xBoard->IsCustomedExercise = FIsCustomedExercise;
        xBoard->CurrentChessColorForCustom = FCurrentColorForCustomed;
    } catch (const std::exception&) {
        ShowMessage(LoadQipuError);
        return;
    }
    showLoadedProblem();
}

void TlylFrame::runAnimations()
{
    // isHidden asks whether the picture itself was hidden, not whether it is on screen, so the
    // animation is also started while the frame around it is not yet shown.
    if (img_role->isHidden())
        return;
    if (FAnimationCount >= 2) {
        // With two strips the colour decides: 2 plays the first animation, anything else the
        // second. The other is stopped first, as both draw into img_role.
        const bool white = xBoard && xBoard->GetCurrentColor() == 2;
        (white ? BitmapListAnimation2 : BitmapListAnimation1).Stop();
        (white ? BitmapListAnimation1 : BitmapListAnimation2).Start();
    } else if (FAnimationCount == 1) {
        BitmapListAnimation1.Start();
    }
}

void TlylFrame::stopAnimations()
{
    BitmapListAnimation1.Stop();
    BitmapListAnimation2.Stop();
}

// ---- fitting and layout

void TlylFrame::FitBoardToStones()
{
    if (!xBoard || !selfPu)
        return;
    const boardFit::TStoneExtents stones{selfPu->mostLeft(), selfPu->mostTop(), selfPu->mostRight(),
                                         selfPu->mostBottom()};
    FLastFit = boardFit::PracticeFit(xBoard->BoardSize(), stones, QSizeF(Rectangle1->size()));
    mostLeft = FLastFit.Left;
    mostTop = FLastFit.Top;
    mostRight = FLastFit.Right;
    mostBottom = FLastFit.Bottom;
    FLayingOut = true;
    // The shift is added to the area's place from the last layout, not to where it now stands, so
    // repeated fits do not push it further and further.
    Layout2->move(qRound(FBoardOrginalX + FLastFit.AreaShift.x()),
                  qRound(FBoardOrginalY + FLastFit.AreaShift.y()));
    FLayingOut = false;
    const int side = qRound(FLastFit.Side);
    // The board is a child of Rectangle1, so its place counts from that frame's corner, and
    // whatever reaches beyond the frame is cut off.
    xBoard->setGeometry(qRound(FLastFit.X), qRound(FLastFit.Y), side, side);
}

void TlylFrame::placeBoard()
{
    FitBoardToStones();
    if (xBoard)
        xBoard->refreshBoard();
}

// Places the controls from coordinates given for the design size, scaled apart in width and
// height: in a frame twice as wide as the design, the board area's left edge of 48 becomes 96 and
// its width of 615 becomes 1230.
void TlylFrame::LayoutPracticeFrame()
{
    const double sx = width() / double(DesignWidth), sy = height() / double(DesignHeight);
    // Resizing Rectangle1 below reaches eventFilter, which would fit the board in the middle of
    // the layout. The flag holds that back, and one fit follows at the end.
    FLayingOut = true;
    Image1->setGeometry(rect());
    Layout1->setGeometry(rect());
    const QRect area = QRectF(48 * sx, 148 * sy, 615 * sx, 615 * sy).toRect();
    // Kept as the base from which FitBoardToStones shifts the area.
    FBoardOrginalX = float(area.x());
    FBoardOrginalY = float(area.y());
    Layout2->setGeometry(area);
    Rectangle1->setGeometry(QRect(QPoint(0, 0), area.size()));
    auto scaledFont = [&](QWidget* Control, double Size) {
        QFont font = Control->font();
        // Text follows the height alone: at half the design height, 26 becomes 13. Qt wants a
        // pixel size above zero, which a very low frame would not give without the lower limit.
        font.setPixelSize(std::max(1, qRound(Size * sy)));
        Control->setFont(font);
    };
    PlaceDesignRect(Text1, {720, 168, 281, 80}, sx, sy);
    scaledFont(Text1, 26);
    PlaceDesignRect(Text2, {760, 240, 217, 105}, sx, sy);
    // The message's base size follows its area's width; the message is shown again in it.
    FContentOrgFontSize = float(20.0 * Text2->width() / 217.0);
    ShowContent(FCurrentContent);
    if (FContext.PracticeWorkMode)
        PlaceDesignRect(Text3, {978, 278, 81, 33}, sx, sy);
    else
        PlaceDesignRect(Text3, {976, 266, 81, 33}, sx, sy);
    scaledFont(Text3, 24);
    PlaceDesignRect(Image2, {770, 384, 99, 120}, sx, sy);
    PlaceDesignRect(Image3, {916, 384, 99, 120}, sx, sy);
    PlaceDesignRect(Image4, {770, 528, 99, 120}, sx, sy);
    PlaceDesignRect(Image5, {916, 528, 99, 120}, sx, sy);
    PlaceDesignRect(img_complete, {916, 528, 99, 120}, sx, sy);
    PlaceDesignRect(Image6, {916, 661, 99, 120}, sx, sy);
    PlaceDesignRect(Image7, {770, 661, 99, 120}, sx, sy);
    PlaceDesignRect(Image12, {770, 661, 99, 120}, sx, sy);
    lyt_answerEffect->setGeometry(QRectF(488 * sx, 80 * sy, 300 * sx, 300 * sy).toRect());
    PlaceDesignRect(img_role, {960, 32, 133, 183}, sx, sy);
    if (FContext.PracticeWorkMode)
        PlaceDesignRect(img_homeworkResult, {718, 264, 42, 36}, sx, sy);
    // The study panel uses one scale for both sides, so it keeps its 9 to 7 shape. The tighter
    // side decides: a frame of 900 by 900 is narrower than 900 * 9 / 7, about 1157, and takes the
    // horizontal scale.
    const double ss = width() <= height() * 9.0 / 7.0 ? sx : sy;
    const QSize study(qRound(900 * ss), qRound(700 * ss));
    yanjiuLayout->setGeometry(
        QRect(QPoint((width() - study.width()) / 2, (height() - study.height()) / 2), study));
    if (yanjiuFrame)
        yanjiuFrame->setGeometry(yanjiuLayout->rect());
    lyt_showMessage->setGeometry(rect());
    if (!lyt_handBoard->isHidden()) {
        // A slide still running would go on moving the hand board to places worked out for the old
        // size, so it is stopped and the board set down directly.
        HandBoardSlide->stop();
        placeHandBoard();
        lyt_handBoard->move(Image4->x(), Image5->geometry().bottom() + 1);
    }
    FLayingOut = false;
    // The fit reads the new size of Rectangle1, so it comes after everything above.
    placeBoard();
    LayoutChoices();
}

void TlylFrame::resizeFrame()
{
    LayoutPracticeFrame();
}

void TlylFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutPracticeFrame();
}

bool TlylFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The hand board's moves and changes of visibility are only observed; the event still goes on
    // to it.
    if (Watched == lyt_handBoard) {
        const QEvent::Type type = Event->type();
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
            type == QEvent::Hide)
            followHandBoard();
        return QWidget::eventFilter(Watched, Event);
    }
    if (Event->type() == QEvent::Resize) {
        // Answers only resizes that come from outside the frame's own layout, which does this work
        // itself.
        if (Watched == Rectangle1 && !FLayingOut) {
            placeBoard();
            LayoutChoices();
        }
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        QLabel* texts[] = {txt_answer1, txt_answer2, txt_answer3, txt_answer4};
        for (int i = 0; i < 4; ++i) {
            if (Watched == texts[i]) {
                ChooseAnswer(i + 1);
                // The release has been used as the choice, so the label does not get it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void TlylFrame::OnStudyFrameMessage(QString& Msg)
{
    if (Msg == QLatin1String("close")) {
        // Closing the study panel gives the practice controls under it back to the student.
        yanjiuLayout->hide();
        Layout1->setEnabled(true);
    }
}

// ---- buttons

void TlylFrame::stepProblem(int32_t Delta)
{
    // Here the flag works as a lock between steps: it is set below whether or not a sound plays,
    // and Timer3 releases it, so quick repeated clicks move one problem and not several.
    if (FIsPlayingSound || !xBoard)
        return;
    FIsPlayingSound = true;
    Timer3.Start();
    CloseSoundPlayers();
    HideAnswerEffect();
    if (FLoadMode == lpFromPlatformStr)
        FIsWatchAnswer = false;
    Timer1.Stop();
    // Timer1 has just been stopped and can no longer do its work, so the board is opened for
    // clicks here.
    xBoard->CanClick = true;
    ResetChoices();
    if (Delta > 0)
        img_homeworkResult->hide();
    // This may give 0 or one more than the count; ShowCurrentExercise wraps it.
    currentCixu += Delta;
    ShowCurrentExercise();
    ShowResultMark();
    // Saved after the step, so the stored number is the wrapped one: past the last problem it is
    // 1.
    SaveExerciseProgress();
    lyt_handBoard->hide();
}

void TlylFrame::Image2MouseUp()
{
    stepProblem(-1);
}

void TlylFrame::Image3MouseUp()
{
    stepProblem(1);
}

void TlylFrame::Timer3Timer()
{
    FIsPlayingSound = false;
    // The timer is stopped at its first tick, so each step locks for one interval.
    Timer3.Stop();
}

// Closes the exercise. What is running is stopped first, then the state is let go, and the opener
// is told last.
void TlylFrame::Image6Click()
{
    Timer1.Stop();
    if (xBoard)
        xBoard->CanClick = true;
    CloseSoundPlayers();
    HideAnswerEffect();
    // A check still running belongs to the problems being left.
    if (FCheckAnswerThread)
        FCheckAnswerThread->Forget();
    FCheckAnswerThread = nullptr;
    stopAnimations();
    // A branch was opened from another exercise view, so its opener hears a word of its own,
    // different from a plain close.
    const QString word =
        FLoadMode == lpFromExerciseBranch ? QStringLiteral("return") : QStringLiteral("close");
    FSGFManager.reset();
    // This reads the mode that is switched off a few lines below, so the two must stay in this
    // order.
    if (FContext.PracticeWorkMode) {
        FAnswerArray.clear();
        FAnswerStepArray.clear();
        img_homeworkResult->hide();
    }
    lyt_handBoard->hide();
    FContext.PracticeWorkMode = false;
    FContext.PracticeSubmitEnabled = false;
    // With no animations counted, runAnimations starts none until a skin sets the number again.
    FAnimationCount = 0;
    // The opener may free its lists once it hears the word: they are let go first.
    FPuStreamList = nullptr;
    FHomeworkManager = nullptr;
    FPlatHomework = nullptr;
    sendOut(word);
}

void TlylFrame::BackPress()
{
    // The back key leaves by the same way as the button, so the same state is released and the
    // same word sent.
    Image6Click();
}

} // namespace homework
