/*
 * Runs one go challenge level of six problems: each is fetched, shown on an enlarged board, judged
 * as moves are played, and followed by a right or wrong animation. Init comes first, as it makes
 * the record and board, and StartGetQipu then starts Timer1, whose tick fetches problem curTimuid.
 * The board's words reach JudgeAnswer, which raises curTimuid on a solution. When the animation
 * ends, Timer1 is started again, or Timer3 once curTimuid has passed 6, and that one sends "ok" to
 * the host. NowLoadingQipu keeps the board's words from being judged while a problem is being set
 * up.
 */
#include "challenge/cgBoardF.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "common/problemReply.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "platform/media/sound.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/paths.h"

namespace challenge {

namespace {

const QString NoticeNetwork = QStringLiteral("习题获取失败!请检查网络连接!");
const QString NoticeNoSize = QStringLiteral("题目格式错误!请与平台联络!");
const QString NoticeNoSteps = QStringLiteral("习题格式错误,获取失败!请联络学校老师!");
const QString NoticeWrong = QStringLiteral("你答错了,请重新解答本题!!");
const QString NoticePassed = QStringLiteral("恭喜你顺利通过本关卡");

// A design rectangle of the 1090 x 720 frame.
struct TDesignRect {
    double X, Y, W, H;
};

void placeScaled(QWidget* Control, const TDesignRect& R, double A, double B)
{
    // The two directions scale separately, so a square design area need not stay square: with A =
    // 2 and B = 1, 620 x 620 becomes 1240 x 620.
    Control->setGeometry(qRound(R.X * A), qRound(R.Y * B), qRound(R.W * A), qRound(R.H * B));
}

void setFontPixels(QWidget* Control, double Pixels)
{
    QFont f = Control->font();
    // Qt refuses a pixel size of zero or less, which a very small frame would otherwise ask for.
    f.setPixelSize(qMax(1, qRound(Pixels)));
    Control->setFont(f);
}

QLabel* textLabel(QWidget* Parent, QRgb Colour, Qt::Alignment Align)
{
    auto* label = new QLabel(Parent);
    label->setAlignment(Align);
    label->setWordWrap(true);
    // The mask drops the alpha byte and the padding keeps six digits: 0xFF000080 gives #000080,
    // where an unpadded number would be just 80.
    label->setStyleSheet(QStringLiteral("color: #%1;").arg(Colour & 0xFFFFFF, 6, 16, QChar(u'0')));
    return label;
}

// Whether the record's loader takes Moves: a mark it cannot read (an end type or a handicap
// that is no number) raises, which must leave the problem shown and its record untouched.
bool LoadsAsRecord(const QString& Moves)
{
    go::TAliasQipu trial;
    trial.QipuType = go::teSihuo;
    try {
        trial.LoadFromString_EX(Moves);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace

// Works out where the whole board must lie, in pixels of a V x V area, so that the part with
// stones is enlarged to fill it. The area then cuts off the rest. Example: Left 10, Top 0, Right
// 18, Bottom 6 and V 620 give the bounds 7, 0, 20 and 9.
TProblemCrop CropProblemBoard(int32_t Size, int32_t Left, int32_t Top, int32_t Right,
                              int32_t Bottom, double V)
{
    TProblemCrop c;
    // A board without stones (extent -1) shows whole, as a small one does.
    if (Size < 14 || Left < 0 || Top < 0 || Right < 0 || Bottom < 0) {
        c.Board = QRectF(0, 0, V, V);
        return c;
    }
    c.mostLeft = Left > 3 ? Left - 3 : 0;
    c.mostTop = Top > 3 ? Top - 3 : 0;
    c.mostRight = Right < 16 ? Right + 3 : 20;
    c.mostBottom = Bottom < 16 ? Bottom + 3 : 20;
    // The longer extent sets the scale for both directions, so the board stays square. In the
    // example n = max(13, 9) = 13 and s = 620 / 13 * 18, about 858.
    c.n = std::max(c.mostRight - c.mostLeft, c.mostBottom - c.mostTop);
    const double s = V / c.n * 18;
    double x = -c.mostLeft * s / 20;
    double y = -c.mostTop * s / 20;
    // A board ending short of the area's far edge is moved until it touches it. In the example x
    // starts near -300 and the board would end at 558, so x grows by 62 to about -238.
    if (s + x < V)
        x += V - (s + x);
    if (s + y < V)
        y += V - (s + y);
    c.Board = QRectF(x, y, s, s);
    return c;
}

TcgBoardFrame::TcgBoardFrame(QWidget* Parent, const TPlatformSettings& Settings, THttpGet Get,
                             TRandom Random)
    : QWidget(Parent), FSettings(Settings), FGet(std::move(Get)), FRandom(std::move(Random))
{
    if (!FGet)
        FGet = [](const QString& Url) { return HttpGet(Url, 5000, 5000); };
    // The result runs from 0 to Bound - 1, which is why callers that need a file number add 1. A
    // generator passed in must keep to the same range.
    if (!FRandom)
        FRandom = [](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); };
    // A hidden widget gets its resize event only when it is shown, so this does not run ResizeAll
    // before the children below exist.
    resize(DesignWidth, DesignHeight);

    mainLayout = new QWidget(this);
    Image1 = new TChallengePicture(mainLayout);
    titleText = textLabel(mainLayout, 0xFFFFFFFF, Qt::AlignCenter);
    tishiText = textLabel(mainLayout, 0xFF1A3A6B, Qt::AlignLeft | Qt::AlignTop);
    cixuText = textLabel(mainLayout, 0xFF1A3A6B, Qt::AlignCenter);
    Layout1 = new QWidget(mainLayout);
    // Becomes the board's parent in Init. Qt clips a child to its parent, and that is what hides
    // the outer part of an enlarged board.
    Rectangle1 = new QWidget(Layout1);
    Layout14 = new QWidget(mainLayout);
    Image11 = new TChallengePicture(Layout14);
    Image11->setCursor(Qt::PointingHandCursor);
    Image11->OnClick = [this] { Image11Click(); };
    Layout2 = new QWidget(mainLayout);
    Layout3 = new QWidget(mainLayout);
    CheckBox1 = new QCheckBox(QStringLiteral("不播放动画"), Layout2);
    CheckBox2 = new QCheckBox(QStringLiteral("快速动画"), Layout3);
    for (QCheckBox* box : {CheckBox1, CheckBox2}) {
        box->setStyleSheet(QStringLiteral("color: white;"));
        setFontPixels(box, 18);
    }
    donghuaLayout = new QWidget(mainLayout);
    donghuaImage = new TChallengePicture(donghuaLayout);
    donghuaLayout->hide();
    ssLayout = new TChallengePicture(this);
    ssLayout->resize(500, 40);
    ssLayout->SetPicture(NoticeBarPicture(QSize(500, 40)));
    ssText = textLabel(ssLayout, 0xFF000080, Qt::AlignCenter);
    ssText->setWordWrap(false);
    ssText->setGeometry(0, 0, 500, 40);
    setFontPixels(ssText, 18);
    ssLayout->hide();

    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    Timer4.OnTimer = [this] { Timer4Timer(); };
    Timer5.OnTimer = [this] { Timer5Timer(); };
}

// Left to Qt, the board would be deleted as a child by QWidget's destructor, which runs after the
// members, selfPu among them, have been destroyed.
TcgBoardFrame::~TcgBoardFrame()
{
    // The board goes before the record it shows.
    delete xBoard;
    xBoard = nullptr;
}

void TcgBoardFrame::SetManualTimers()
{
    for (go::TBoardTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        t->SetManual();
}

void TcgBoardFrame::SendOut(const QString& Word)
{
    if (!FOnsendout)
        return;
    // The handler gets its own copy, so whatever it does to the word leaves the caller's string
    // alone.
    QString w = Word;
    FOnsendout(w);
}

// Can be called again for another level: the record, board and markers are made once and reused,
// while the state is reset. ServerName is cleared too, so a host that needs its own server must
// set it after this call.
void TcgBoardFrame::Init()
{
    // A word still due from the level shown before would reach the host for this one.
    for (go::TBoardTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5})
        t->Stop();
    userid.clear();
    ServerName.clear();
    CurPngTurn = 1;
    NowPng = 1;
    // Stays true until FetchProblem has shown a problem, so words the board sends during the setup
    // below are ignored by JudgeAnswer.
    NowLoadingQipu = true;
    NowAnswerCorrect = false;
    NowCorrect = true;
    filepath = ProgramFolder();
    tishiText->clear();
    // The kept replies are indexed by problem number alone, so one left from another level would
    // be shown in place of this level's problem.
    for (QString& q : qipuList)
        q.clear();
    cixuText->setText(QStringLiteral("1/6"));
    donghuaLayout->hide();

    if (!selfPu)
        selfPu = std::make_unique<go::TAliasQipu>();
    if (!xBoard) {
        xBoard = new go::forzuoye::TvgWQBoard(Rectangle1);
        auto* hover = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::Hover, xBoard);
        hover->setObjectName(QStringLiteral("movecursor"));
        Indicator = hover;
        auto* last = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, xBoard);
        last->setObjectName(QStringLiteral("newIndicator"));
        ActiveIndicator = last;
    }
    // Every opening starts from an empty, hidden board until its first problem is shown.
    xBoard->pu = selfPu.get();
    xBoard->SetShowCor(true);
    xBoard->Clear();
    // With this flag set, or ShownSize at 0, PlaceBoard simply fills Rectangle1 and does not read
    // the record's extents.
    FBoardAligned = true;
    ShownSize = 0;
    xBoard->setGeometry(Rectangle1->rect());
    xBoard->SetQiBuffer(whiteimg, blackimg);
    xBoard->hide();
    xBoard->OnSendOut = [this](QString& Word) { JudgeAnswer(Word); };
    xBoard->SetBoardType(taBTLocal);
    xBoard->CanClick = true;
    Indicator->show();
    Indicator->resize(2, 2);
    xBoard->SetIndicator(Indicator, 9, 9);
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    xBoard->ShowIndicator(false);
    ResizeAll();
}

// timuid is the problem to start from, 1 to 6. FetchProblem does nothing for a number outside that
// range.
void TcgBoardFrame::SetCgInfo(int32_t daguan, int32_t xiaoguan, int32_t timuid)
{
    presentDaguan = daguan;
    presentXiaoguan = xiaoguan;
    curTimuid = timuid;
}

void TcgBoardFrame::SetXitiTitle(const QString& Text)
{
    titleText->setText(Text);
}

void TcgBoardFrame::StartGetQipu()
{
    // This notice has no time limit: FetchProblem hides it or puts another in its place. The
    // request itself waits for Timer1's tick, which gives the notice a chance to be painted before
    // FGet holds up the thread.
    ShowNotice(QStringLiteral("开始获取棋谱,请稍侯..."), false);
    Timer1.Start();
}

void TcgBoardFrame::ShowNotice(const QString& Text, bool AutoHide)
{
    ssText->setText(Text);
    ssLayout->raise();
    ssLayout->show();
    if (AutoHide)
        Timer2.Start();
    else
        Timer2.Stop();
}

// Level 2, stage 3, problem 4 and random value 512 end the address in
// daguan=2&xiaoguan=3&tishu=4&rr=512. The changing rr makes repeated requests for the same problem
// differ.
QString TcgBoardFrame::ProblemUrl(int32_t i, int RandomValue) const
{
    const QString host = ServerName.isEmpty() ? FSettings.WebServiceHost : ServerName;
    const QString path = QStringLiteral("/dudizuzaduz/mobile/getchuangguanqipu.php?daguan=") +
                         EncodeQueryValue(QString::number(presentDaguan)) +
                         QStringLiteral("&xiaoguan=") +
                         EncodeQueryValue(QString::number(presentXiaoguan)) +
                         QStringLiteral("&tishu=") + EncodeQueryValue(QString::number(i)) +
                         QStringLiteral("&rr=") + EncodeQueryValue(QString::number(RandomValue));
    return FSettings.WebUrl(host, path);
}

// Shows problem i from its kept reply, or from the server if there is none. The reply is checked
// in stages, and the board and selfPu are changed only after a trial load has succeeded.
void TcgBoardFrame::FetchProblem(int32_t i)
{
    if (i < 1 || i > 6 || !xBoard)
        return;
    // A problem answered wrongly is loaded again from here without another request.
    QString text = qipuList[size_t(i)];
    if (text.trimmed().isEmpty()) {
        const THttpReply reply = FGet(ProblemUrl(i, FRandom(100000)));
        if (!reply.Ok) {
            ShowNotice(NoticeNetwork, true);
            return;
        }
        QStringDecoder gbk("GBK");
        text = gbk(reply.Body);
    }
    const TProblemReply problem = ReadProblemReply(text);
    if (problem.failure == TProblemReplyFault::NoSize) {
        ShowNotice(NoticeNoSize, true);
        return;
    }
    ssLayout->hide();
    cixuText->setText(QString::number(i) + QStringLiteral("/6"));
    if (!problem.ok || !LoadsAsRecord(problem.moves)) {
        ShowNotice(NoticeNoSteps, true);
        return;
    }
    // Whatever the board says from here on is about the problem being loaded, not an answer.
    NowLoadingQipu = true;
    try {
        FBoardAligned = false;
        xBoard->SetBoardsize(problem.size);
        xBoard->show();
        selfPu->QipuType = go::teSihuo;
        selfPu->LoadFromString_EX(problem.moves);
        xBoard->pu = selfPu.get();
        // PlaceBoard needs both ShownSize and the extents of the loaded record, so it must come
        // after these are set.
        ShownSize = problem.size;
        PlaceBoard();
        xBoard->SetWriteCount(true);
        xBoard->SetContinueCount(true);
        xBoard->CountStart = 1;
        xBoard->show();
        xBoard->GotoStep(-4);
    } catch (const std::exception&) {
        // A record the board cannot show (its move numbers do not read): no half-shown
        // problem stays on the board, and the reply is asked for again next time.
        xBoard->Clear();
        xBoard->hide();
        // Back to the state Init leaves, so that a later resize does not crop by the extents of
        // the failed record.
        ShownSize = 0;
        FBoardAligned = true;
        PlaceBoard();
        NowLoadingQipu = false;
        ShowNotice(NoticeNoSteps, true);
        return;
    }
    // Only a reply that is shown is kept: a broken one is asked for again next time.
    qipuList[size_t(i)] = text;
    const QString comment = selfPu->GetCurrentComment().trimmed();
    tishiText->setText(comment.isEmpty() ? QStringLiteral("请做题") : comment);
    NowLoadingQipu = false;
    xBoard->CanClick = true;
}

// Called after a problem is loaded and on each resize, so the crop is worked out afresh from the
// record for the current area.
void TcgBoardFrame::PlaceBoard()
{
    if (!xBoard)
        return;
    if (FBoardAligned || ShownSize == 0) {
        xBoard->setGeometry(Rectangle1->rect());
        return;
    }
    // The area may have stopped being square through scaling; the shorter side keeps the square
    // crop inside it.
    const double v = std::min(Layout1->width(), Layout1->height());
    const TProblemCrop crop = CropProblemBoard(ShownSize, selfPu->mostLeft(), selfPu->mostTop(),
                                               selfPu->mostRight(), selfPu->mostBottom(), v);
    mostLeft = crop.mostLeft;
    mostTop = crop.mostTop;
    mostRight = crop.mostRight;
    mostBottom = crop.mostBottom;
    xBoard->setGeometry(crop.Board.toRect());
}

// Receives each word the board sends. "NULL" counts as a wrong answer at once; "1" is judged by
// the end type of the record's current position, and where that is neither solved nor an error,
// play goes on.
void TcgBoardFrame::JudgeAnswer(QString& Word)
{
    if (NowLoadingQipu || !selfPu)
        return;
    // Done before the word is looked at, so the hint also follows words that decide nothing. An
    // empty comment leaves the previous hint standing.
    const QString comment = selfPu->GetCurrentComment().trimmed();
    if (!comment.isEmpty())
        tishiText->setText(comment);
    if (Word.startsWith(QLatin1String("909 ")) || Word.startsWith(QLatin1String("908 ")))
        return;
    if (Word == QLatin1String("NULL")) {
        ShowNotice(NoticeWrong, true);
        PlayWrongAnimation();
        return;
    }
    if (Word != QLatin1String("1"))
        return;
    switch (selfPu->GetCurrentEndType()) {
    case go::tneSolve:
        NowAnswerCorrect = true;
        // Must be raised before the animation starts, as PlayAnimation and Timer5Timer choose the
        // next step by it. Solving problem 6 makes it 7, which ends the level; a wrong answer
        // leaves it alone, so the same problem returns.
        ++curTimuid;
        if (curTimuid > 6)
            ShowNotice(NoticePassed, true);
        PlayRightAnimation();
        break;
    case go::tneError:
        ShowNotice(NoticeWrong, true);
        PlayWrongAnimation();
        break;
    default:
        break;
    }
}

void TcgBoardFrame::PlayRightAnimation()
{
    PlayAnimation(true);
}

void TcgBoardFrame::PlayWrongAnimation()
{
    PlayAnimation(false);
}

// Clicks stay blocked from here until FetchProblem has shown a problem, so no further answer can
// be clicked in during the animation.
void TcgBoardFrame::PlayAnimation(bool Right)
{
    if (xBoard)
        xBoard->CanClick = false;
    NowCorrect = Right;
    const QString sound = QStringLiteral("donghua/%1-%2.wav")
                              .arg(Right ? QStringLiteral("dui") : QStringLiteral("cuo"))
                              .arg(1 + FRandom(5));
    if (QFile::exists(filepath + sound))
        PlayWavFile(sound);
    // Without the animation Timer5 is not started, so the choice it would make at its end is made
    // here.
    if (CheckBox1->isChecked()) {
        if (Right && curTimuid > 6) {
            Timer3.Start();
            Timer1.Stop();
        } else {
            Timer1.Start();
        }
        return;
    }
    const bool fast = CheckBox2->isChecked();
    // Timer5 ends the animation and Timer4 changes its pictures: about ten changes at normal speed
    // (3000 / 300) and six at the fast one (1000 / 150).
    Timer5.SetInterval(fast ? 1000 : 3000);
    Timer4.SetInterval(fast ? 150 : 300);
    donghuaLayout->raise();
    donghuaLayout->show();
    Timer5.Start();
    Timer4.Start();
    NowPng = 1 + FRandom(3);
    CurPngTurn = 1;
    ShownPicture.clear();
    // Otherwise the picture of the previous answer would stay in view if this one's first file
    // cannot be loaded.
    donghuaImage->SetPicture(QImage());
    ShowAnimationFrame(true);
}

// A right answer with NowPng 2 and CurPngTurn 3 asks for donghua/b23.png. A missing or unreadable
// file leaves the picture already shown.
void TcgBoardFrame::ShowAnimationFrame(bool SizePicture)
{
    const QString name = QStringLiteral("donghua/%1%2%3.png")
                             .arg(NowCorrect ? QStringLiteral("b") : QStringLiteral("a"))
                             .arg(NowPng)
                             .arg(CurPngTurn);
    const QString file = filepath + name;
    if (!AskedFileExists(file))
        return;
    const QImage picture(file);
    if (picture.isNull() || picture.width() <= 0)
        return;
    if (SizePicture) {
        // Four fifths of the width, with the height in proportion: in a 300 x 300 layout a 400 x
        // 200 picture gets 240 x 120 at (30, 90). The 64-bit product cannot overflow for a tall
        // picture.
        const int w = donghuaLayout->width() * 4 / 5;
        const int h = int(int64_t(w) * picture.height() / picture.width());
        donghuaImage->setGeometry((donghuaLayout->width() - w) / 2,
                                  (donghuaLayout->height() - h) / 2, w, h);
    }
    donghuaImage->SetPicture(picture);
    ShownPicture = name;
}

void TcgBoardFrame::Timer1Timer()
{
    // Stopping first makes this a single shot, as in Timer2, Timer3 and Timer5. Timer4 does not
    // stop itself and runs until Timer5's tick or Init.
    Timer1.Stop();
    FetchProblem(curTimuid);
}

void TcgBoardFrame::Timer2Timer()
{
    Timer2.Stop();
    ssLayout->hide();
}

void TcgBoardFrame::Timer3Timer()
{
    Timer3.Stop();
    SendOut(QStringLiteral("ok"));
}

void TcgBoardFrame::Timer4Timer()
{
    // Steps 1, 2, 3 and back to 1, the numbers that end the picture names.
    CurPngTurn = CurPngTurn % 3 + 1;
    ShowAnimationFrame(false);
}

void TcgBoardFrame::Timer5Timer()
{
    Timer5.Stop();
    Timer4.Stop();
    donghuaLayout->hide();
    if (curTimuid > 6) {
        Timer3.Start();
        Timer1.Stop();
    } else {
        Timer1.Start();
    }
    update();
}

void TcgBoardFrame::Image11Click()
{
    Image11->SetPicture(CloseButtonPicture(Image11->size(), true));
    // Image11 is the timer's context object, so Qt drops the call if the picture is destroyed
    // within the 200 ms.
    QTimer::singleShot(200, Image11,
                       [this] { Image11->SetPicture(CloseButtonPicture(Image11->size(), false)); });
    ssLayout->hide();
    // Sent last, so this method touches no member after the host's handler has run.
    SendOut(QStringLiteral("close"));
}

void TcgBoardFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    ResizeAll();
}

void TcgBoardFrame::ResizeAll()
{
    mainLayout->setGeometry(rect());
    Image1->setGeometry(mainLayout->rect());
    // Init also comes through here with the size unchanged, and the background is then not drawn
    // again.
    if (Image1->Picture().size() != mainLayout->size())
        Image1->SetPicture(ProblemBackground(mainLayout->size()));
    const double a = mainLayout->width() / double(DesignWidth);
    const double b = mainLayout->height() / double(DesignHeight);
    placeScaled(Layout1, {70, 88, 620, 620}, a, b);
    Rectangle1->setGeometry(Layout1->rect());
    placeScaled(titleText, {176, 24, 721, 49}, a, b);
    // Fonts follow the height scale only: at 1.5 times the design height the title's 26 pixels
    // become 39, whatever the width.
    setFontPixels(titleText, 26 * b);
    placeScaled(tishiText, {744, 160, 297, 137}, a, b);
    setFontPixels(tishiText, 22 * b);
    placeScaled(cixuText, {808, 104, 161, 41}, a, b);
    setFontPixels(cixuText, 20 * b);
    placeScaled(Layout14, {710, 400, 370, 107}, a, b);
    Image11->setGeometry(Layout14->rect());
    Image11->SetPicture(CloseButtonPicture(Image11->size(), false));
    placeScaled(Layout2, {734, 344, 163, 41}, a, b);
    CheckBox1->setGeometry(Layout2->rect());
    placeScaled(Layout3, {900, 344, 163, 41}, a, b);
    CheckBox2->setGeometry(Layout3->rect());
    placeScaled(donghuaLayout, {488, 80, 300, 300}, a, b);
    // The notice bar keeps its 500 x 40 size and is only centred, at (295, 340) in a 1090 x 720
    // frame.
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    // The problem shown follows the new size of its area.
    PlaceBoard();
}

} // namespace challenge
