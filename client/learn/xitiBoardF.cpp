/*
 * Runs a set of exercises on a Go board: fetches the set's ids and the problems from a server,
 * judges the moves played, shows the result and moves on to the next problem. Init must come
 * first, since it creates the board and its record; it also clears userid and ServerName, so these
 * are filled in after it and before the delayed list request runs. From then on NowQipuid, a
 * 1-based number, says which problem is wanted, and Timer3 loads it. The board reports moves to
 * JudgeXitiAnswer, whose sounds and animation end in goOnAfterRight, which may start Timer3 again.
 * The research board works on its own copy of the moves, leaving the problem's record as it was.
 */
#include "client/learn/xitiBoardF.h"

#include <QEvent>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "client/learn/xitiReplies.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "platform/rtl/missingFiles.h"
#include "platform/ui/pictureFile.h"
// After the homework board, whose header the play form's needs first.
#include "go/board/forms/vg_boards_forplay.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"

namespace learn {

namespace {

// Put in front of the page name in each request made through get().
constexpr char16_t XitiRoot[] = u"/dudizuzaduz/mobile/";
// The layout size that the coordinates in ResizeAll are written for; the real size of the main
// layer is divided by it to get the scale.
constexpr int32_t DesignWidth = 1090;
constexpr int32_t DesignHeight = 720;

// A research step button: its pictures at rest, under the pointer and pressed, and its code.
struct TResearchStep {
    // Indexed by number in eventFilter, so the order at rest, under the pointer, pressed must
    // stay.
    const char* Pictures[3];
    // Handed unchanged to GotoStep of the research board.
    int32_t Code;
};
// The order here is the order of the buttons on the bar, and the index is shared with
// rsStepPictures.
constexpr TResearchStep ResearchSteps[6] = {
    {{"radiz/a31.png", "radiz/a31-1.png", "radiz/a31-2.png"}, -2},
    {{"radiz/a32.png", "radiz/a32-1.png", "radiz/a32-2.png"}, -3},
    {{"radiz/a33.png", "radiz/a33-1.png", "radiz/a33-2.png"}, -7},
    {{"radiz/a34.png", "radiz/a34-1.png", "radiz/a34-2.png"}, -6},
    {{"radiz/a29.png", "radiz/a29-1.png", "radiz/a29-2.png"}, -4},
    {{"radiz/a28.png", "radiz/a28-1.png", "radiz/a28-2.png"}, -5}};

// Sets up a board for either use: Study false for the problem, true for research. The two markers
// are made under the new board and handed back through the reference parameters.
go::forzuoye::TvgWQBoard* newXitiBoard(QWidget* Area, bool Study, QAbstractButton*& Indicator,
                                       QAbstractButton*& Active)
{
    auto* board = new go::forzuoye::TvgWQBoard(Area);
    board->NowYanjiu = Study;
    board->SetBoardType(taBTLocal);
    auto* hover = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::Hover, board);
    hover->setObjectName(QStringLiteral("movecursor"));
    Indicator = hover;
    board->SetIndicator(Indicator, 9, 9);
    Indicator->resize(2, 2);
    board->NowShowMoveIndicator = true;
    auto* last = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, board);
    last->setObjectName(QStringLiteral("newIndicator"));
    Active = last;
    board->SetActiveIndicator(Active, 9, 9);
    return board;
}

} // namespace

// Both ends are included: bounded() leaves out its upper limit, hence To + 1, so Random(1, 5)
// gives 1 to 5. To must stay below the largest int32_t or the addition overflows.
TRandomSource DefaultRandom()
{
    return [](int32_t From, int32_t To) {
        return int32_t(QRandomGenerator::global()->bounded(From, To + 1));
    };
}

TxitiBoardFrame::TxitiBoardFrame(QWidget* Parent, const TPlatformSettings& Settings,
                                 history::THistoryNet Net)
    : QWidget(Parent), Random(DefaultRandom()), FPages(Settings, std::move(Net))
{
    setObjectName(QStringLiteral("xitiBoardFrame"));
    buildControls();
    // Fires once per StartGetXitiList. The waiting tip is shown without a time limit, so it is up
    // to the steps after it to hide or replace it.
    Timer1.OnTimer = [this] {
        Timer1.Stop();
        ShowTishi(QStringLiteral("正在获取习题信息,请稍侯..."), false);
        GetXitiList();
        LoadXitiQipu(NowQipuid);
    };
    Timer2.OnTimer = [this] { hideTishi(); };
    // Reads NowQipuid when it fires, not when it was started, so several quick clicks end in one
    // load of the last number chosen. The interval goes back to 500 because goOnAfterRight raises
    // it to 1000 for a single pass.
    Timer3.OnTimer = [this] {
        Timer3.Stop();
        Timer3.SetInterval(500);
        LoadXitiQipu(NowQipuid);
    };
    // Plays the answer one step a tick for as long as the step count grows. With counts 1, 2, 3, 3
    // the fourth tick finds no growth, stops the timer and resets LastStepCount for the next
    // playback.
    Timer4.OnTimer = [this] {
        if (!xBoard)
            return;
        xBoard->GotoStep(-3);
        const int32_t steps = selfPu->GetCurrentSteps();
        if (steps > LastStepCount) {
            LastStepCount = steps;
        } else {
            Timer4.Stop();
            LastStepCount = 0;
        }
    };
    // Picture sets 1 to 3 have three frames and the higher ones eight. Set 2 runs 1, 2, 3, 1 and
    // set 5 runs 1 to 8 before it starts over.
    Timer5.OnTimer = [this] {
        ++CurPngTurn;
        if (CurPngTurn > (NowPng > 3 ? 8 : 3))
            CurPngTurn = 1;
        showAnimationPicture();
    };
    Timer6.OnTimer = [this] { endAnimation(); };
}

// The boards hold plain pointers to records owned by unique_ptr members. Left to the QWidget
// destructor, child widgets would go after those members, so the boards are deleted by hand while
// the records still exist.
TxitiBoardFrame::~TxitiBoardFrame()
{
    for (go::TBoardTimer* t : {&Timer1, &Timer2, &Timer3, &Timer4, &Timer5, &Timer6})
        t->Stop();
    // The boards go before their records.
    delete xBoard;
    xBoard = nullptr;
    delete rsBoard;
    rsBoard = nullptr;
}

// Creates and wires the controls without placing them; ResizeAll does that. The research layer and
// the tip are children of the frame, not of mainLayer, so they stay usable while mainLayer is
// disabled.
void TxitiBoardFrame::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    mainLayer = new QWidget(this);
    mainLayer->setObjectName(QStringLiteral("xitiMainLayer"));
    outer->addWidget(mainLayer);
    boardArea = new QWidget(mainLayer);
    boardArea->setObjectName(QStringLiteral("xitiBoardArea"));
    titleText = new QLabel(mainLayer);
    titleText->setAlignment(Qt::AlignCenter);
    tishiText = new QLabel(mainLayer);
    tishiText->setObjectName(QStringLiteral("xitiHint"));
    tishiText->setWordWrap(true);
    counterText = new QLabel(QStringLiteral("-/-"), mainLayer);
    counterText->setAlignment(Qt::AlignCenter);
    numberField = new QLineEdit(QStringLiteral("1"), mainLayer);
    numberField->setInputMethodHints(Qt::ImhDigitsOnly);
    history::AddEditMenu(numberField);
    jumpPicture = new TZuoyePicture(QStringLiteral("跳转"), mainLayer);
    autoPicture = new TZuoyePicture(QStringLiteral("自动下一题"), mainLayer);
    morePicture = new TZuoyePicture(QStringLiteral("更多"), mainLayer);
    controlPanel = new QWidget(mainLayer);
    controlPanel->setObjectName(QStringLiteral("xitiControlPanel"));
    controlPanel->setAutoFillBackground(true);
    // The order must match the actions below, the picture files in Init and the panel places in
    // ResizeAll: the four are tied together by index alone.
    const char* captions[8] = {"上一题", "下一题", "后退十题", "前进十题",
                               "重做",   "答案",   "研究",     "关闭"};
    for (size_t i = 0; i < 8; ++i)
        panelPictures[i] = new TZuoyePicture(QString::fromUtf8(captions[i]), controlPanel);
    hidePicture = new TZuoyePicture(QStringLiteral("隐藏"), controlPanel);
    controlPanel->hide();
    noAnimationBox = new QCheckBox(QStringLiteral("不播放动画"), mainLayer);
    fastAnimationBox = new QCheckBox(QStringLiteral("快速动画"), mainLayer);
    animationLayer = new QWidget(mainLayer);
    animationLayer->setObjectName(QStringLiteral("xitiAnimation"));
    animationImage = new QLabel(animationLayer);
    animationImage->setScaledContents(true);
    animationLayer->hide();

    jumpPicture->OnClick = [this] { JumpClick(); };
    autoPicture->OnClick = [this] { AutoClick(); };
    // Raised as well as shown, because the panel lies over the jump field and the buttons near it.
    morePicture->OnClick = [this] {
        controlPanel->show();
        controlPanel->raise();
    };
    hidePicture->OnClick = [this] { controlPanel->hide(); };
    const std::array<std::function<void()>, 8> actions = {
        [this] { PreviousClick(); },   [this] { NextClick(); },    [this] { BackTenClick(); },
        [this] { ForwardTenClick(); }, [this] { RestartClick(); }, [this] { AnswerClick(); },
        [this] { ResearchClick(); },   [this] { CloseClick(); }};
    for (size_t i = 0; i < 8; ++i)
        panelPictures[i]->OnClick = actions[i];

    buildResearch();

    tipLayer = new QWidget(this);
    tipLayer->setObjectName(QStringLiteral("xitiTip"));
    tipLayer->setAutoFillBackground(true);
    tipLayer->resize(320, 100);
    auto* tl = new QVBoxLayout(tipLayer);
    tipText = new QLabel(tipLayer);
    tipText->setAlignment(Qt::AlignCenter);
    tipText->setWordWrap(true);
    tl->addWidget(tipText);
    tipLayer->hide();
}

// Builds the research layer hidden and without a board, which ResearchClick adds on first use. The
// event filters set here feed eventFilter, which refits the board and swaps the button pictures.
void TxitiBoardFrame::buildResearch()
{
    rsLayer = new QWidget(this);
    rsLayer->setObjectName(QStringLiteral("xitiResearch"));
    rsLayer->setAutoFillBackground(true);
    auto* box = new QVBoxLayout(rsLayer);
    rsArea = new QWidget(rsLayer);
    rsArea->installEventFilter(this);
    box->addWidget(rsArea, 1);
    rsBar = new QWidget(rsLayer);
    rsBar->installEventFilter(this);
    auto* bar = new QHBoxLayout(rsBar);
    auto* again = new QPushButton(QStringLiteral("重新研究"), rsBar);
    auto* leave = new QPushButton(QStringLiteral("退出研究"), rsBar);
    rsCountBox = new QCheckBox(QStringLiteral("显示手数"), rsBar);
    rsCountBox->setChecked(true);
    rsColour = new QComboBox(rsBar);
    rsColour->addItems({QStringLiteral("黑先"), QStringLiteral("白先")});
    bar->addWidget(again);
    bar->addWidget(leave);
    bar->addWidget(rsCountBox);
    bar->addWidget(rsColour);
    for (size_t i = 0; i < 6; ++i) {
        auto* p = new TZuoyePicture(QString(), rsBar);
        p->installEventFilter(this);
        // Copied into a local so that the handler keeps this button's code after the loop has
        // moved on.
        const int32_t code = ResearchSteps[i].Code;
        p->OnClick = [this, code] { ResearchStep(code); };
        rsStepPictures[i] = p;
        bar->addWidget(p);
    }
    box->addWidget(rsBar);
    rsLayer->hide();
    connect(again, &QPushButton::clicked, this, [this] { ReloadResearch(true); });
    connect(leave, &QPushButton::clicked, this, [this] { ExitResearch(); });
    // Before the first research there is no board to tell; ReloadResearch reads the box later, so
    // the choice is not lost.
    connect(rsCountBox, &QCheckBox::toggled, this, [this](bool On) {
        if (rsBoard)
            rsBoard->SetWriteCount(On);
    });
    connect(rsColour, &QComboBox::currentIndexChanged, this, [this] { ApplyFirstColour(); });
}

// Returns the frame to its starting state and may be called again: board, record and stone
// pictures are created on the first call and reused later. SetSetup has to come before it for the
// coordinate setting to reach the board.
void TxitiBoardFrame::Init()
{
    userid.clear();
    ServerName.clear();
    Timer3.Stop();
    // NowLoadingQipu starts out true so that JudgeXitiAnswer ignores board messages until a
    // problem has been loaded.
    NowRsFirst = NowLoadingQipu = NowAutoNext = NowCorrect = true;
    NeedReloadQipu = false;
    LastStepCount = 0;
    NowQipuid = NowXitiId = -1;
    NowPng = CurPngTurn = 1;
    tishiText->clear();
    counterText->setText(QStringLiteral("-/-"));
    // Ends in a slash because file names are appended to it directly.
    filepath = ProgramFolder();
    if (!filepath.endsWith(u'/'))
        filepath += u'/';
    xitiList.clear();
    qipuList.clear();
    for (size_t i = 0; i < 6; ++i)
        rsStepPictures[i]->LoadPicture(filepath +
                                       QString::fromLatin1(ResearchSteps[i].Pictures[0]));
    static const char* const panelFiles[8] = {
        "xiti/previous.png", "xiti/next.png",   "xiti/back-ten.png", "xiti/forward-ten.png",
        "xiti/restart.png",  "xiti/answer.png", "xiti/research.png", "xiti/panel-close.png"};
    for (size_t i = 0; i < 8; ++i)
        panelPictures[i]->LoadPicture(filepath + QString::fromLatin1(panelFiles[i]));
    for (const auto& [picture, file] :
         {std::pair{jumpPicture, "xiti/jump.png"}, std::pair{morePicture, "xiti/more.png"},
          std::pair{hidePicture, "xiti/hide.png"}})
        picture->LoadPicture(filepath + QString::fromLatin1(file));
    showAutoState();
    if (!xBoard) {
        for (auto [img, name] :
             {std::pair{&blackimg, "radiz/black.png"}, std::pair{&whiteimg, "radiz/white.png"}}) {
            const QString path = filepath + QString::fromLatin1(name);
            if (AskedFileExists(path))
                *img = QImage(path);
        }
        xBoard = newXitiBoard(boardArea, false, xIndicator, xActiveIndicator);
        xBoard->setObjectName(QStringLiteral("xitiBoard"));
        selfPu = std::make_unique<go::fordead::TAliasQipu>();
    }
    xBoard->SetShowCor(IsBoardHasCor);
    xBoard->SetQiBuffer(whiteimg, blackimg);
    xBoard->Clear();
    xBoard->OnSendOut = [this](QString& Msg) { JudgeXitiAnswer(Msg); };
    selfPu->ClearAll();
    xBoard->pu = selfPu.get();
    xBoard->ShowIndicator(false);
    xBoard->hide();
    ResizeAll();
}

// Stores the settings without touching the board; IsBoardHasCor takes effect at the next Init.
void TxitiBoardFrame::SetSetup(bool inBool1, bool inBool2, bool inBool3, uint8_t inType)
{
    IsyxOn = inBool1;
    IsBoardHasCor = inBool2;
    IsLitiQizi = inBool3;
    QipanType = inType;
}

void TxitiBoardFrame::SetXitiTitle(const QString& instr)
{
    titleText->setText(instr);
}

// Only notes the id and starts Timer1, so the request is made later from the timer. A negative id
// ends in the failure tip.
void TxitiBoardFrame::StartGetXitiList(int32_t inId)
{
    NowXitiId = inId;
    Timer1.Start();
}

// Adds a random rr value from 0 to 99999 to a copy of the query, so repeated requests for the same
// page seldom look alike. An empty optional means that no text was obtained.
std::optional<QString> TxitiBoardFrame::get(const QString& Page,
                                            const history::THistoryQuery& Query)
{
    history::THistoryQuery q = Query;
    q.append({QStringLiteral("rr"), QString::number(Random(0, 99999))});
    return FPages.GetText(ServerName, QString::fromUtf16(XitiRoot) + Page, q);
}

// Fetches the ids of the set and selects its first problem. With no userid it returns without a
// request or a message.
void TxitiBoardFrame::GetXitiList()
{
    if (NowXitiId < 0) {
        ShowTishi(QStringLiteral("习题获取失败!"), true);
        return;
    }
    if (userid.isEmpty())
        return;
    const std::optional<QString> reply =
        get(QStringLiteral("getxiti.php"), {{QStringLiteral("id"), QString::number(NowXitiId)}});
    if (!reply) {
        ShowTishi(QStringLiteral("习题获取失败!请检查网络连接!"), true);
        return;
    }
    hideTishi();
    const QStringList ids = ReadXitiIds(*reply);
    if (ids.isEmpty()) {
        ShowTishi(QStringLiteral("习题集为空,请联系学校老师!"), true);
        return;
    }
    // Replaced only after the reply has passed the checks, so a failed or empty answer leaves the
    // earlier set in place. qipuList gets the same length, which lets one index serve both lists.
    xitiList = ids;
    // One cache entry a problem, whatever the set's size.
    qipuList = QStringList(ids.size(), QString());
    counterText->setText(QStringLiteral("1/%1").arg(ids.size()));
    NowQipuid = 1;
    Timer3.Start();
}

// Shows problem N, counted from 1, fetching its text unless it is cached already. A number outside
// the set is ignored, which covers the -1 that Init leaves in NowQipuid.
void TxitiBoardFrame::LoadXitiQipu(int32_t N)
{
    if (xitiList.isEmpty()) {
        ShowTishi(QStringLiteral("习题集为空!请重新载入习题集"), true);
        return;
    }
    if (N < 1 || N > xitiList.size() || !xBoard)
        return;
    QString text = qipuList[N - 1];
    // Blank text stands for not fetched yet, so a blank reply is requested again next time.
    if (text.trimmed().isEmpty()) {
        const std::optional<QString> reply =
            get(QStringLiteral("getxitiqipu.php"), {{QStringLiteral("id"), xitiList[N - 1]}});
        if (!reply) {
            ShowTishi(QStringLiteral("习题获取失败!请检查网络连接!"), true);
            return;
        }
        // Kept whatever it holds: a malformed one tells so again without a request.
        qipuList[N - 1] = *reply;
        text = *reply;
    }
    // Checked before the board is touched: after a malformed text the previous problem and its
    // counter stay on screen.
    const TXitiProblem problem = ReadXitiProblem(text);
    if (!problem.Ok) {
        ShowTishi(QStringLiteral("习题格式错误,获取失败!请联络学校老师!"), true);
        return;
    }
    hideTishi();
    counterText->setText(QStringLiteral("%1/%2").arg(N).arg(xitiList.size()));
    // Keeps JudgeXitiAnswer from taking messages sent during the set-up below for the pupil's
    // moves. It is cleared as the last step, and no path in between returns early.
    NowLoadingQipu = true;
    if (xBoard->BoardSize() != problem.BoardSize)
        xBoard->SetBoardsize(problem.BoardSize);
    xBoard->show();
    xBoard->Clear();
    selfPu->ClearAll();
    selfPu->QipuType = go::teSihuo;
    selfPu->LoadFromString_EX(problem.Record);
    // Set after the load so that the size read with the problem has the last word.
    selfPu->BoardSize = problem.BoardSize;
    xBoard->pu = selfPu.get();
    xBoard->HideIndicator();
    // Kept in members because fitBoard needs these bounds again at later resizes, when no problem
    // is being loaded.
    mostLeft = selfPu->mostLeft();
    mostTop = selfPu->mostTop();
    mostRight = selfPu->mostRight();
    mostBottom = selfPu->mostBottom();
    fitBoard();
    xBoard->SetWriteCount(true);
    xBoard->SetContinueCount(true);
    xBoard->CountStart = 1;
    xBoard->show();
    xBoard->GotoStep(-4);
    // The position's own comment comes first. Without one the hint follows the next colour: -1
    // names no side, 1 says black first and other values say white first.
    const QString comment = selfPu->GetCurrentComment().trimmed();
    if (!comment.isEmpty())
        tishiText->setText(comment);
    else if (selfPu->GetNextColor() == -1)
        tishiText->setText(QStringLiteral("请做题"));
    else if (selfPu->GetNextColor() == 1)
        tishiText->setText(QStringLiteral("黑先,请做题"));
    else
        tishiText->setText(QStringLiteral("白先,请做题"));
    NowLoadingQipu = false;
}

// Works from the shorter side of the area, at least 1, and the bounds of the loaded problem.
// Called after a load and after a resize, since either can change the result.
void TxitiBoardFrame::fitBoard()
{
    if (!xBoard)
        return;
    const double s = std::max(1, std::min(boardArea->width(), boardArea->height()));
    const TBoardFit f = FitBoard(xBoard->BoardSize(), mostLeft, mostTop, mostRight, mostBottom, s);
    xBoard->setGeometry(int(f.X), int(f.Y), std::max(1, int(f.Side)), std::max(1, int(f.Side)));
    xBoard->refreshBoard();
}

// Acts on the board's message. Texts starting with "909 " or "908 " only refresh the comment;
// "NULL" counts as wrong; "1" is decided by the end type of the position reached, where 1 is
// right, 3 is wrong and other values just give the stone sound.
void TxitiBoardFrame::JudgeXitiAnswer(QString& W)
{
    if (NowLoadingQipu || !selfPu)
        return;
    const QString comment = selfPu->GetCurrentComment();
    if (!comment.trimmed().isEmpty())
        tishiText->setText(comment);
    if (W.startsWith(QLatin1String("909 ")) || W.startsWith(QLatin1String("908 ")))
        return;
    // The written verdict is used when animations are off; otherwise the animation gives it.
    const bool tips = noAnimationBox->isChecked();
    if (W == u"NULL") {
        if (tips)
            ShowTishi(QStringLiteral("错了,请再思考一下。"), true);
        NeedReloadQipu = true;
        ShowWrongEffect();
    } else if (W == u"1") {
        playSound(QStringLiteral("wav/dang.wav"));
        const int32_t end = int32_t(selfPu->GetCurrentEndType());
        if (end == 1) {
            if (tips)
                ShowTishi(QStringLiteral("恭喜你，正确完成本题"), true);
            // Must be set before the effect: with animations off ShowRightEffect calls
            // goOnAfterRight at once, and that reads this flag.
            NeedReloadQipu = false;
            ShowRightEffect();
        } else if (end == 3) {
            if (tips)
                ShowTishi(QStringLiteral("错了，请再思考一下。"), true);
            NeedReloadQipu = true;
            ShowWrongEffect();
        }
    }
}

// Path is relative to filepath. A missing file is passed over in silence.
void TxitiBoardFrame::playSound(const QString& Path)
{
    if (QFileInfo(filepath + Path).isFile())
        PlayWavFile(Path);
}

// Also reached after a wrong answer, when its animation ends. At problem 3 of 5 a right answer
// leads to 4, while a wrong one leaves NeedReloadQipu set and loads 3 again. A right answer at 5
// gives 6, is put back to 5 and loads nothing. With NowAutoNext off the position stays as it is.
void TxitiBoardFrame::goOnAfterRight()
{
    if (!NowAutoNext)
        return;
    if (!NeedReloadQipu)
        ++NowQipuid;
    if (NowQipuid > xitiList.size()) {
        NowQipuid = int32_t(xitiList.size());
        return;
    }
    // A longer pause for this one pass; the handler of Timer3 restores the usual interval.
    Timer3.SetInterval(1000);
    Timer3.Start();
}

void TxitiBoardFrame::ShowRightEffect()
{
    NowCorrect = true;
    playSound(QStringLiteral("donghua/dui-%1.wav").arg(Random(1, 5)));
    if (noAnimationBox->isChecked()) {
        goOnAfterRight();
        return;
    }
    NowPng = Random(1, 6);
    startAnimation(true);
}

// With animations off it ends after the sound, so the wrong position stays on the board instead of
// being reloaded.
void TxitiBoardFrame::ShowWrongEffect()
{
    NowCorrect = false;
    playSound(QStringLiteral("donghua/cuo-%1.wav").arg(Random(1, 5)));
    if (noAnimationBox->isChecked())
        return;
    NowPng = Random(1, 7);
    startAnimation(false);
}

// Timer5 turns the frames and Timer6 ends the show: 3000 against 300 gives about ten frames, 1000
// against 150 about six. The first frame is drawn at once rather than at the first tick.
void TxitiBoardFrame::startAnimation(bool Right)
{
    NowCorrect = Right;
    const bool fast = fastAnimationBox->isChecked();
    Timer6.SetInterval(fast ? 1000 : 3000);
    Timer5.SetInterval(fast ? 150 : 300);
    animationLayer->show();
    animationLayer->raise();
    Timer5.Start();
    Timer6.Start();
    CurPngTurn = 1;
    showAnimationPicture();
}

void TxitiBoardFrame::showAnimationPicture()
{
    // The letter gives the verdict, then come set and frame: a right answer with set 4, frame 2
    // gives donghua/b42.png. The arguments are filled in before filepath is joined on, so a
    // percent sign in the folder name does no harm.
    const QString path = filepath + QStringLiteral("donghua/%1%2%3.png")
                                        .arg(QChar(NowCorrect ? u'b' : u'a'))
                                        .arg(NowPng)
                                        .arg(CurPngTurn);
    // A missing or unreadable frame leaves the previous picture standing.
    if (!QFileInfo(path).isFile())
        return;
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    // Four fifths of the layer's width, with the height following the picture's proportions. In a
    // 300 by 300 layer a 200 by 100 picture becomes 240 by 120, placed at 30, 90.
    const int w = animationLayer->width() * 4 / 5;
    const int h = picture.width() > 0 ? w * picture.height() / picture.width() : w;
    animationImage->setPixmap(picture);
    animationImage->setGeometry((animationLayer->width() - w) / 2,
                                (animationLayer->height() - h) / 2, w, h);
}

// Common end for right and wrong animations; goOnAfterRight tells them apart by NeedReloadQipu.
void TxitiBoardFrame::endAnimation()
{
    Timer5.Stop();
    Timer6.Stop();
    animationLayer->hide();
    goOnAfterRight();
    update();
}

// With Auto the tip goes away by Timer2; without it the tip stays until hidden or replaced. While
// it is up, the step, answer and research buttons ignore clicks.
void TxitiBoardFrame::ShowTishi(const QString& Text, bool Auto)
{
    tipText->setText(Text);
    tipLayer->move((width() - tipLayer->width()) / 2, (height() - tipLayer->height()) / 2);
    tipLayer->show();
    tipLayer->raise();
    // Stopped first so that the countdown of an earlier tip cannot hide this one too soon.
    Timer2.Stop();
    if (Auto)
        Timer2.Start();
}

bool TxitiBoardFrame::TipShown() const
{
    // Asks for the tip's own hidden flag, so the answer does not depend on the frame itself being
    // on screen.
    return !tipLayer->isHidden();
}

void TxitiBoardFrame::hideTishi()
{
    Timer2.Stop();
    tipLayer->hide();
}

// ----- the controls

void TxitiBoardFrame::PreviousClick()
{
    if (TipShown() || xitiList.isEmpty())
        return;
    // At the first problem the number falls to 0 and is put back to 1 without a reload.
    if (--NowQipuid > 0)
        Timer3.Start();
    else
        NowQipuid = 1;
}

void TxitiBoardFrame::NextClick()
{
    if (TipShown() || xitiList.isEmpty())
        return;
    if (++NowQipuid > xitiList.size())
        NowQipuid = int32_t(xitiList.size());
    else
        Timer3.Start();
}

// Stops at the first problem: from 7 it goes to 1. Unlike the single step, it reloads even when
// the number has not changed.
void TxitiBoardFrame::BackTenClick()
{
    if (TipShown() || xitiList.isEmpty())
        return;
    NowQipuid = std::max(1, NowQipuid - 10);
    Timer3.Start();
}

void TxitiBoardFrame::ForwardTenClick()
{
    if (TipShown() || xitiList.isEmpty())
        return;
    NowQipuid = std::min(int32_t(xitiList.size()), NowQipuid + 10);
    Timer3.Start();
}

// Takes text that is a whole number and brings it into range, correcting the field to match: in a
// set of 60, "75" becomes 60 and "0" becomes 1. Other text is ignored.
void TxitiBoardFrame::JumpClick()
{
    bool number = false;
    const int32_t n = numberField->text().trimmed().toInt(&number);
    if (!number || xitiList.isEmpty())
        return;
    if (n > xitiList.size()) {
        NowQipuid = int32_t(xitiList.size());
        numberField->setText(QString::number(NowQipuid));
    } else if (n <= 0) {
        NowQipuid = 1;
        numberField->setText(QStringLiteral("1"));
    } else {
        NowQipuid = n;
    }
    Timer3.Start();
}

// Loads directly, without Timer3; a problem fetched before comes from the cache.
void TxitiBoardFrame::RestartClick()
{
    LoadXitiQipu(NowQipuid);
}

// Switches the record to its main solution before repositioning the board, then lets Timer4 play
// it. LastStepCount starts at 0 so that the first tick has something to grow from.
void TxitiBoardFrame::AnswerClick()
{
    if (TipShown() || !xBoard)
        return;
    selfPu->SwitchToMainSolve();
    xBoard->GotoStep(-4);
    LastStepCount = 0;
    Timer4.Start();
}

// Leaves the closing to whoever set OnSendOut. The word sits in a variable because the callback
// takes a reference it may change.
void TxitiBoardFrame::CloseClick()
{
    QString word = QStringLiteral("close");
    if (OnSendOut)
        OnSendOut(word);
}

void TxitiBoardFrame::AutoClick()
{
    NowAutoNext = !NowAutoNext;
    showAutoState();
}

// If the picture does not load, the caption shows the state instead.
void TxitiBoardFrame::showAutoState()
{
    if (!autoPicture->LoadPicture(filepath + (NowAutoNext ? QStringLiteral("xiti/auto-on.png")
                                                          : QStringLiteral("xiti/auto-off.png"))))
        autoPicture->setText(NowAutoNext ? QStringLiteral("自动下一题")
                                         : QStringLiteral("手动下一题"));
}

// ----- the research board

void TxitiBoardFrame::ResearchClick()
{
    // The first call builds the research board and record; later ones clear and reuse them. The
    // position is then copied from the problem by ReloadResearch.
    if (TipShown() || !xBoard)
        return;
    rsLayer->setGeometry(0, 0, width(), std::max(1, mainLayer->height() - 30));
    if (!rsBoard) {
        QAbstractButton *hover = nullptr, *last = nullptr;
        rsBoard = newXitiBoard(rsArea, true, hover, last);
        rsBoard->setObjectName(QStringLiteral("rsBoard"));
        rsBoard->SetShowCor(false);
        rsBoard->SetQiBuffer(whiteimg, blackimg);
        // Research moves are not judged, so the messages are dropped here.
        rsBoard->OnSendOut = [](QString&) {};
        CurrentColor = 1;
        rsPu = std::make_unique<go::fordead::TAliasQipu>();
        rsBoard->pu = rsPu.get();
        rsBoard->ShowIndicator(true);
        rsBoard->show();
    } else {
        rsBoard->Clear();
    }
    if (rsBoard->BoardSize() != xBoard->BoardSize())
        rsBoard->SetBoardsize(xBoard->BoardSize());
    fitResearchBoard();
    ReloadResearch(true);
    NowRsFirst = true;
    // Blocks and dims the exercise while research is open. The widget takes ownership of the
    // effect, and ExitResearch removes it by setting a null one.
    mainLayer->setEnabled(false);
    auto* half = new QGraphicsOpacityEffect(mainLayer);
    half->setOpacity(0.5);
    mainLayer->setGraphicsEffect(half);
    rsLayer->show();
    rsLayer->raise();
}

// Copies the moves up to the problem's current position into rsPu, so trying things out leaves
// selfPu unchanged. At the starting position there is nothing to copy and the board stays empty.
// ApplyRule also applies the chosen first colour.
void TxitiBoardFrame::ReloadResearch(bool ApplyRule)
{
    if (!rsBoard || !selfPu)
        return;
    rsBoard->Clear();
    rsPu->ClearAll();
    rsPu->BoardSize = xBoard->BoardSize();
    rsBoard->pu = rsPu.get();
    if (selfPu->GetCurrentStep() && !selfPu->isOnInit) {
        const QString moves = selfPu->GetToCurrent(true);
        // Numbering starts from the current step count, less one if the text contains "[Z": at 4
        // steps it starts at 4, or at 3 with that mark.
        int32_t start = selfPu->GetCurrentSteps();
        if (moves.contains(QLatin1String("[Z")))
            --start;
        rsBoard->LoadFromString(moves);
        rsBoard->CountStart = start;
        rsBoard->GotoStep(-4);
        rsBoard->GotoStep(-5);
    }
    rsBoard->SetWriteCount(rsCountBox->isChecked());
    if (ApplyRule)
        ApplyFirstColour();
}

// Index 0 of the box is black first, so the order of its two entries matters.
void TxitiBoardFrame::ApplyFirstColour()
{
    if (!rsBoard)
        return;
    NowRsFirst = true;
    rsBoard->FirstIsBlack = rsColour->currentIndex() == 0;
}

// Hides the layer but keeps the board for the next visit, and gives the exercise back its input
// and full opacity.
void TxitiBoardFrame::ExitResearch()
{
    ApplyFirstColour();
    rsLayer->hide();
    mainLayer->setGraphicsEffect(nullptr);
    mainLayer->setEnabled(true);
}

void TxitiBoardFrame::ResearchStep(int32_t Code)
{
    if (rsBoard)
        rsBoard->GotoStep(Code);
}

// The largest square that fits, centred: an area of 800 by 600 gives side 600 at 100, 0.
void TxitiBoardFrame::fitResearchBoard()
{
    if (!rsBoard)
        return;
    const int w = rsArea->width(), h = rsArea->height();
    const int side = std::max(1, std::min(w, h));
    rsBoard->setGeometry((w - side) / 2, (h - side) / 2, side, side);
    rsBoard->refreshBoard();
}

// Scales width and height separately. A main layer of 545 by 720 gives factors 0.5 and 1, so
// boardArea becomes 310 by 620 and fitBoard then works with 310. Sizes are held at 1 or more.
void TxitiBoardFrame::ResizeAll()
{
    const double fx = double(std::max(1, mainLayer->width())) / DesignWidth;
    const double fy = double(std::max(1, mainLayer->height())) / DesignHeight;
    struct TPlace {
        QWidget* Control;
        int x, y, w, h, Font;
    };
    // Places are relative to the control's parent, so the panel pictures count from the corner of
    // controlPanel. Font 0 leaves the font alone; other values scale with the height.
    const TPlace places[] = {
        {boardArea, 70, 88, 620, 620, 0},         {titleText, 176, 24, 721, 49, 26},
        {tishiText, 744, 160, 297, 137, 20},      {counterText, 808, 104, 161, 41, 20},
        {numberField, 744, 352, 129, 33, 20},     {jumpPicture, 890, 330, 146, 69, 0},
        {autoPicture, 740, 410, 289, 40, 0},      {morePicture, 710, 510, 362, 110, 0},
        {controlPanel, 696, 336, 385, 369, 0},    {panelPictures[0], 25, 40, 84, 117, 0},
        {panelPictures[1], 109, 40, 84, 117, 0},  {panelPictures[2], 193, 40, 84, 117, 0},
        {panelPictures[3], 277, 40, 84, 117, 0},  {panelPictures[4], 25, 160, 84, 117, 0},
        {panelPictures[5], 109, 160, 84, 117, 0}, {panelPictures[6], 193, 160, 84, 117, 0},
        {panelPictures[7], 277, 160, 84, 117, 0}, {hidePicture, 86, 285, 212, 70, 0},
        {noAnimationBox, 734, 460, 163, 41, 0},   {fastAnimationBox, 900, 460, 163, 41, 0},
        {animationLayer, 488, 80, 300, 300, 0},
    };
    for (const TPlace& p : places) {
        p.Control->setGeometry(int(p.x * fx), int(p.y * fy), std::max(1, int(p.w * fx)),
                               std::max(1, int(p.h * fy)));
        if (p.Font > 0) {
            QFont f = p.Control->font();
            f.setPixelSize(std::max(1, int(p.Font * fy)));
            p.Control->setFont(f);
        }
    }
    fitBoard();
    rsLayer->setGeometry(0, 0, width(), std::max(1, mainLayer->height() - 30));
    // Skipped while hidden, since ResearchClick fits the board when it opens the layer.
    if (!rsLayer->isHidden())
        fitResearchBoard();
}

void TxitiBoardFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    ResizeAll();
}

// Watches without consuming: events go on to the base filter, so the buttons still get their
// clicks.
bool TxitiBoardFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The layout can settle the area's size after ResearchClick has fitted the board, so the fit
    // is repeated here.
    if (Watched == rsArea && Event->type() == QEvent::Resize)
        fitResearchBoard();
    // A release on the bar itself copies the position again but leaves the first colour as set.
    if (Watched == rsBar && Event->type() == QEvent::MouseButtonRelease)
        ReloadResearch(false);
    for (size_t i = 0; i < 6; ++i) {
        if (Watched != rsStepPictures[i])
            continue;
        const char* const* pictures = ResearchSteps[i].Pictures;
        const auto load = [&](int k) {
            rsStepPictures[i]->LoadPicture(filepath + QString::fromLatin1(pictures[k]));
        };
        // After a release the pointer picture is shown, as on entering; the picture at rest
        // returns on leaving.
        if (Event->type() == QEvent::Enter || Event->type() == QEvent::MouseButtonRelease)
            load(1);
        else if (Event->type() == QEvent::Leave)
            load(0);
        else if (Event->type() == QEvent::MouseButtonPress)
            load(2);
    }
    return QWidget::eventFilter(Watched, Event);
}

} // namespace learn
