/*
 * Shows one problem on a square board beside a dashboard, in an answer, a student or a study mode.
 * Both LoadDataToFrame overloads keep their input in fields, and DoSwitchLogic then offers the
 * modes that fit ChessBoardLoadMode and runs ModeChanged, which loads the board of the chosen mode
 * from those fields. The frame's own board and the two overlay boards share the area of lyt_board.
 * The step buttons and the play timer look up the current mode on each call and act on the board
 * belonging to it. ChessBoardLoadMode has to be set before loading, because img_returnClick puts
 * it back to cblmNone.
 */
#include "homework/FrameChessBoard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "common/BasicClass.h"
#include "go/board/boardPaint.h"
#include "go/board/vg_boards_fordead.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_fordead.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/FrameChessBoardForStudy.h"
#include "homework/FrameRightModeBoard.h"
#include "homework/FrameTip.h"
#include "homework/yanjiuF.h"

namespace homework {
namespace chessboardframe {

// These texts are both the entries of cbb_mode and the values CurrentMode() is compared with, so
// the box must be filled from these constants.
const QString AnswerMode = QStringLiteral("正解模式");
const QString StudentMode = QStringLiteral("学生模式");
const QString StudyMode = QStringLiteral("研究模式");

// A dashboard picture: a plate with a sign drawn on it.
QImage DashboardPicture(char Sign, bool Hover)
{
    QImage image(64, 44, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the corners outside the rounded plate need this
    // fill.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Hover ? QColor(0xE8, 0x9A, 0x3C) : QColor(0xC8, 0x7A, 0x22));
    p.drawRoundedRect(QRectF(1, 1, 62, 42), 8, 8);
    p.setBrush(Qt::white);
    switch (Sign) {
    case '<': {
        const QPointF a[] = {{40, 10}, {22, 22}, {40, 34}};
        p.drawPolygon(a, 3);
        break;
    }
    case '>': {
        const QPointF a[] = {{24, 10}, {42, 22}, {24, 34}};
        p.drawPolygon(a, 3);
        break;
    }
    case 'p': {
        const QPointF a[] = {{24, 8}, {44, 22}, {24, 36}};
        p.drawPolygon(a, 3);
        break;
    }
    case '|':
        p.drawRect(QRectF(22, 10, 7, 24));
        p.drawRect(QRectF(35, 10, 7, 24));
        break;
    case 'r':
        // The other signs are filled shapes without an outline; an arc is drawn by the pen alone,
        // so this one swaps brush for pen.
        p.setPen(QPen(Qt::white, 4));
        p.setBrush(Qt::NoBrush);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // arc starts at the top and runs 270 degrees round to the right, leaving the upper right
        // quarter open.
        p.drawArc(QRectF(20, 9, 26, 26), 90 * 16, 270 * 16);
        break;
    default:
        break;
    }
    return image;
}

} // namespace chessboardframe

using namespace chessboardframe;

// ----- the frame's own board

TProblemMainPane::TProblemMainPane(QWidget* Parent) : TProblemBoardPane(Parent)
{
    setObjectName(QStringLiteral("lyt_board"));
    auto* board = new go::viewer::TvgWQBoard(this);
    Install(board, std::make_unique<go::fordead::TAliasQipu>());
    board->SetWriteCount(false);
}

// The static cast holds because the constructor installs a TvgWQBoard; installing another board
// type would make it undefined behaviour.
go::viewer::TvgWQBoard* TProblemMainPane::Board() const
{
    return static_cast<go::viewer::TvgWQBoard*>(FBoard);
}

void TProblemMainPane::resizeEvent(QResizeEvent* Event)
{
    TProblemBoardPane::resizeEvent(Event);
    // The overlay boards cover the whole area.
    for (QObject* child : children()) {
        if (auto* pane = dynamic_cast<TProblemBoardPane*>(child))
            pane->setGeometry(rect());
    }
}

// ----- the frame

TChessBoardFrame::TChessBoardFrame(QWidget* AParent)
    : QWidget(AParent), FStream(std::make_unique<TMemoryStream>())
{
    setObjectName(QStringLiteral("ChessBoardFrame"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF6, 0xE7, 0xC8));
    setPalette(pal);
    lyt_board = new TProblemMainPane(this);
    AnswerBoard = new TRigthModeBoardFrame(lyt_board);
    StudyBoard = new TStudyChessBoard(lyt_board);
    AnswerBoard->hide();
    StudyBoard->hide();

    lyt_dashboard = new QWidget(this);
    lyt_dashboard->setObjectName(QStringLiteral("lyt_dashboard"));
    lbl_mode = new QLabel(QStringLiteral("当前模式:"), lyt_dashboard);
    cbb_mode = new QComboBox(lyt_dashboard);
    cbb_mode->setObjectName(QStringLiteral("cbb_mode"));
    cbb_mode->installEventFilter(this);
    // Fires for changes made by code too, which is why DoSwitchLogic and img_returnClick block the
    // box's signals while they alter it.
    connect(cbb_mode, &QComboBox::currentIndexChanged, this, [this] { ModeChanged(); });
    auto picture = [this](const char* Name, QImage Normal, QImage Hover) {
        auto* b = new THoverPicture(std::move(Normal), std::move(Hover), lyt_dashboard);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    img_backStep = picture("img_backStep", DashboardPicture('<', false), DashboardPicture('<', true));
    img_forwardStep =
        picture("img_forwardStep", DashboardPicture('>', false), DashboardPicture('>', true));
    img_play = picture("img_play", DashboardPicture('p', false), DashboardPicture('p', true));
    img_pause = picture("img_pause", DashboardPicture('|', false), DashboardPicture('|', true));
    img_return = picture("img_return", DashboardPicture('r', false), DashboardPicture('r', true));
    img_black = picture("img_black", ColourButtonPicture(1), ColourButtonPicture(1));
    img_white = picture("img_white", ColourButtonPicture(2), ColourButtonPicture(2));
    img_alternate = picture("img_alternate", ColourButtonPicture(0), ColourButtonPicture(0));
    rect_chosen = new TChoiceFrame(lyt_dashboard);
    // The choice frame lies on top of the placing buttons, so mouse events have to pass through it
    // to reach the button below.
    rect_chosen->setAttribute(Qt::WA_TransparentForMouseEvents);
    img_pause->hide();
    img_backStep->OnClick = [this] { img_backStepClick(); };
    img_forwardStep->OnClick = [this] { img_forwardStepClick(); };
    img_play->OnClick = [this] { img_playClick(); };
    img_pause->OnClick = [this] { img_pauseClick(); };
    img_return->OnClick = [this] { img_returnClick(); };
    img_black->OnClick = [this] { img_blackClick(); };
    img_white->OnClick = [this] { img_whiteClick(); };
    img_alternate->OnClick = [this] { img_alternateClick(); };
    tmr_play.OnTimer = [this] { tmr_playTimer(); };
    ShowPlacingButtons(false);
    hide();
    // Needs every dashboard widget to exist, so it comes last.
    LayoutDashboard();
}

TChessBoardFrame::~TChessBoardFrame()
{
    tmr_play.Stop();
}

void TChessBoardFrame::LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr)
{
    // An empty stream changes nothing: a problem already on show stays, and a hidden frame stays
    // hidden.
    if (AStream.Size() == 0)
        return;
    StopPlay();
    // The frame holds a stream of its own because ModeChanged, OpenStudyMode and ShowStudentMoves
    // read it again at later mode changes, after this call has returned.
    FStream = std::make_unique<TMemoryStream>(AStream.Bytes());
    FStepStr = StepStr;
    show();
    raise();
    lyt_board->ClearRecord(2);
    if (ChessBoardLoadMode == TChessBoardLoadMode::cblmFromHomeWorkStatus)
        ShowStudentMoves(true);
    else
        AnswerBoard->LoadDataToFrame(*FStream, FStepStr);
    SquareBoardArea();
    DoSwitchLogic();
}

void TChessBoardFrame::LoadDataToFrame(const QString& AQuestion, const QString& AAnswer)
{
    if (AQuestion.isEmpty())
        return;
    StopPlay();
    FQuestion = AQuestion;
    FAnswer = AAnswer;
    show();
    raise();
    lyt_board->ClearRecord(2);
    if (IsPlatformProblem()) {
        lyt_board->ReadRecord(AQuestion);
        lyt_board->SizeFromRecord(false);
        lyt_board->FitBoardToStones();
        lyt_board->StartNumbering();
        lyt_board->FirstPosition();
    }
    // Comes after the record is read, as it also fits the board to the stones.
    SquareBoardArea();
    DoSwitchLogic();
}

// Rebuilds the own board from FStream and replays FStepStr on it from the first position. With
// AtEnd the last move stays on show; without it the board goes back to the start, which is what
// img_playClick needs to play the moves one by one.
void TChessBoardFrame::ShowStudentMoves(bool AtEnd)
{
    lyt_board->ClearRecord(2);
    lyt_board->ReadRecord(*FStream);
    lyt_board->SizeFromRecord(true);
    lyt_board->FitBoardToStones();
    lyt_board->StartNumbering();
    lyt_board->FirstPosition();
    lyt_board->ReplayMoves(FStepStr);
    if (!AtEnd)
        lyt_board->FirstPosition();
    // The own board and the overlays are children of the same pane, so it is raised to lie above
    // an answer board that is still showing.
    lyt_board->BoardControl()->raise();
}

void TChessBoardFrame::DoSwitchLogic()
{
    QStringList modes;
    QString chosen;
    switch (ChessBoardLoadMode) {
    case TChessBoardLoadMode::cblmNone:
        modes = {AnswerMode, StudyMode};
        chosen = AnswerMode;
        break;
    case TChessBoardLoadMode::cblmFromHomeWorkStatus:
        modes = {AnswerMode, StudentMode, StudyMode};
        chosen = StudentMode;
        break;
    case TChessBoardLoadMode::cblmFromPlatformHomework:
        modes = {AnswerMode};
        chosen = AnswerMode;
        break;
    }
    {
        // Clearing and filling the box would each signal an index change and load boards for
        // passing modes. With signals blocked, ModeChanged runs once below, and it runs even when
        // the chosen index equals the old one.
        const QSignalBlocker quiet(cbb_mode);
        cbb_mode->clear();
        cbb_mode->addItems(modes);
        cbb_mode->setCurrentIndex(int(modes.indexOf(chosen)));
    }
    ModeChanged();
}

// Reloads the board of the new mode from the stored problem, so positions reached by stepping are
// not carried over. With no matching mode, nothing happens.
void TChessBoardFrame::ModeChanged()
{
    const QString mode = CurrentMode();
    if (mode == StudyMode) {
        ShowPlayButtons(false);
        OpenStudyMode();
    } else if (mode == AnswerMode) {
        CloseStudyMode();
        ShowPlayButtons(true);
        if (IsPlatformProblem())
            AnswerBoard->LoadDataToFrame(FQuestion, FAnswer);
        else
            AnswerBoard->LoadDataToFrame(*FStream, FStepStr);
    } else if (mode == StudentMode) {
        // The student board is raised first and the study board hidden after it.
        ShowStudentMoves(true);
        CloseStudyMode();
        ShowPlayButtons(true);
    }
}

void TChessBoardFrame::OpenStudyMode()
{
    ShowPlacingButtons(true);
    if (IsPlatformProblem())
        StudyBoard->LoadDataToFrame(FQuestion, FAnswer);
    else
        StudyBoard->LoadDataToFrame(*FStream, FStepStr);
}

void TChessBoardFrame::CloseStudyMode()
{
    StudyBoard->hide();
    ShowPlacingButtons(false);
}

// At most one of the two buttons shows, depending on Playing(); with Show false both are hidden,
// as study mode has no playback.
void TChessBoardFrame::ShowPlayButtons(bool Show)
{
    img_play->setVisible(Show && !Playing());
    img_pause->setVisible(Show && Playing());
}

void TChessBoardFrame::ShowPlacingButtons(bool Show)
{
    img_black->setVisible(Show);
    img_white->setVisible(Show);
    img_alternate->setVisible(Show);
    rect_chosen->setVisible(Show);
}

// Puts the current board at the starting point of the playback and starts the timer, whose ticks
// make the moves. A click during playback stops it instead.
void TChessBoardFrame::img_playClick()
{
    if (Playing()) {
        StopPlay();
        return;
    }
    const QString mode = CurrentMode();
    if (mode == AnswerMode) {
        AnswerBoard->ResetBoard(!IsPlatformProblem());
        // Playback starts from the chosen point when the record has one, and otherwise from the
        // first position of the main solve.
        if (!AnswerBoard->AnswerRecord()->getChosenPoint().isEmpty()) {
            AnswerBoard->Board()->SetCurrentChosenPoint();
        } else {
            AnswerBoard->AnswerRecord()->SwitchToMainSolve();
            AnswerBoard->FirstPosition();
        }
    } else if (mode == StudentMode) {
        // Without student moves there is nothing to play, so the timer is not started and the play
        // button stays.
        if (FStepStr.trimmed().isEmpty())
            return;
        ShowStudentMoves(false);
    }
    tmr_play.Start();
    img_play->hide();
    img_pause->show();
}

void TChessBoardFrame::img_pauseClick()
{
    StopPlay();
}

// May be called at any time, playing or not.
void TChessBoardFrame::StopPlay()
{
    tmr_play.Stop();
    // The visible pause button is the sign that playback was on. When it is hidden the play button
    // is left alone, so a call in study mode does not bring it back. isHidden() is asked because
    // isVisible() would also be false whenever a parent is hidden.
    if (!img_pause->isHidden()) {
        img_pause->hide();
        img_play->show();
    }
}

void TChessBoardFrame::tmr_playTimer()
{
    const QString mode = CurrentMode();
    TProblemBoardPane* pane = nullptr;
    if (mode == StudentMode)
        pane = lyt_board;
    else if (mode == AnswerMode)
        pane = AnswerBoard;
    else if (mode == StudyMode)
        return;
    const go::TStepNode* now = pane ? pane->Record()->GetCurrentStep() : nullptr;
    // Playback ends by itself at the last node, or when no board or current step is found. The
    // test comes before the move, so the tick after the last move is the one that swaps the
    // buttons back.
    if (!pane || !now || !now->nextNode) {
        StopPlay();
        return;
    }
    // The same argument as the forward button uses; -2 is the step back.
    pane->BoardControl()->GotoStep(-3);
}

// In student mode the step is ignored when FStepStr is blank, as in img_forwardStepClick.
void TChessBoardFrame::img_backStepClick()
{
    const QString mode = CurrentMode();
    if (mode == StudyMode)
        StudyBoard->BoardControl()->GotoStep(-2);
    else if (mode == AnswerMode)
        AnswerBoard->BoardControl()->GotoStep(-2);
    else if (mode == StudentMode && !FStepStr.trimmed().isEmpty())
        lyt_board->BoardControl()->GotoStep(-2);
}

void TChessBoardFrame::img_forwardStepClick()
{
    const QString mode = CurrentMode();
    if (mode == StudyMode)
        StudyBoard->BoardControl()->GotoStep(-3);
    else if (mode == AnswerMode)
        AnswerBoard->BoardControl()->GotoStep(-3);
    else if (mode == StudentMode && !FStepStr.trimmed().isEmpty())
        lyt_board->BoardControl()->GotoStep(-3);
}

// Moves the choice frame onto Button and sets the study board's placing mode and stone colour
// together, since the two must agree: black is 1, white is 2, and alternating is 0, the default
// for any other button.
void TChessBoardFrame::ChoosePlacing(THoverPicture* Button)
{
    rect_chosen->setGeometry(Button->geometry());
    rect_chosen->raise();
    TPlacingMode mode = TPlacingMode::ppmBlackAndWhite;
    uint8_t colour = 0;
    if (Button == img_black) {
        mode = TPlacingMode::ppmBlack;
        colour = 1;
    } else if (Button == img_white) {
        mode = TPlacingMode::ppmWhite;
        colour = 2;
    }
    StudyBoard->PlacingPiecesMode = mode;
    StudyBoard->BoardControl()->addStonetype = colour;
}

void TChessBoardFrame::img_blackClick()
{
    ChoosePlacing(img_black);
}

void TChessBoardFrame::img_whiteClick()
{
    ChoosePlacing(img_white);
}

void TChessBoardFrame::img_alternateClick()
{
    ChoosePlacing(img_alternate);
}

void TChessBoardFrame::img_returnClick()
{
    // Playback stops while the mode box still names the mode; the box is emptied below.
    StopPlay();
    hide();
    ChessBoardLoadMode = TChessBoardLoadMode::cblmNone;
    FStepStr.clear();
    {
        const QSignalBlocker quiet(cbb_mode);
        // Index -1 leaves no mode selected. It is set with signals blocked, so ModeChanged does
        // not run for it.
        cbb_mode->setCurrentIndex(-1);
    }
    CloseStudyMode();
    ShowPlayButtons(true);
    // Called last, when the frame is hidden and its state reset, so a handler may load the next
    // problem at once.
    if (OnClose)
        OnClose();
}

// Gives the board the largest square that fits beside the dashboard. At a width factor of 1.5 the
// dashboard takes 240 pixels, and the side is the smaller of the height and the remaining width,
// but at least 1.
void TChessBoardFrame::SquareBoardArea()
{
    const double factor = width() / double(DesignWidth);
    const int dashboard = int(std::lround(160 * factor));
    const int side = std::max(1, std::min(height(), width() - dashboard));
    lyt_board->setGeometry(0, 0, side, side);
    lyt_board->FitBoardToStones();
}

void TChessBoardFrame::LayoutDashboard()
{
    // The floor keeps the factors above zero for a frame without width or height.
    const double fx = std::max(0.01, width() / double(DesignWidth));
    const double fy = std::max(0.01, height() / double(DesignHeight));
    const int w = int(std::lround(160 * fx));
    lyt_dashboard->setGeometry(width() - w, 0, w, height());
    QFont f = lbl_mode->font();
    f.setPixelSize(std::max(1, int(std::lround(14 * fx))));
    lbl_mode->setFont(f);
    // The rows: mode, placing, back step, forward step, play, return.
    const double rows[] = {65, 50, 44, 54, 54, 44};
    double y = 10 * fy;
    const int boxW = int(std::lround(78 * fx)), boxH = int(std::lround(28 * fy));
    lbl_mode->setGeometry(4, int(y), w - boxW - 8, boxH);
    cbb_mode->setGeometry(w - boxW - 4, int(y), boxW, boxH);
    y += rows[0] * fy;
    // A stone button is limited by both axes. With both factors 1 it is min(42, 50 - 4) = 42, the
    // three take 3 * 42 + 8 = 134 of 160 pixels, and they start at x = 13, 59 and 105.
    const int stone = int(std::lround(std::min(42 * fx, rows[1] * fy - 4)));
    int x = int(std::lround((w - 3 * stone - 8) / 2.0));
    for (THoverPicture* b : {img_black, img_white, img_alternate}) {
        b->setGeometry(x, int(y), stone, stone);
        x += stone + 4;
    }
    if (!rect_chosen->isHidden() || rect_chosen->geometry().isEmpty())
        rect_chosen->setGeometry(img_alternate->geometry());
    y += rows[1] * fy;
    const int bw = int(std::lround(64 * fx));
    // Places one button and moves y to the next row, so the order of the calls is the order on
    // screen. y advances by the unrounded height, which keeps rounding errors from adding up.
    auto place = [&](THoverPicture* B, double Row) {
        const int bh = int(std::lround(std::max(1.0, Row * fy - 6)));
        B->setGeometry((w - bw) / 2, int(y), bw, bh);
        y += Row * fy;
    };
    place(img_backStep, rows[2]);
    place(img_forwardStep, rows[3]);
    // Play and pause take turns in one row, so y is put back before the second is placed. At a
    // height factor of 1 both sit at 223 and the return button at 277.
    const double playY = y;
    place(img_play, rows[4]);
    y = playY;
    place(img_pause, rows[4]);
    place(img_return, rows[5]);
}

void TChessBoardFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayoutDashboard();
    SquareBoardArea();
}

bool TChessBoardFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // Pressing the mode box stops playback before a new mode can be picked. The event then goes on
    // to the base class, so the list still opens.
    if (Watched == cbb_mode && Event->type() == QEvent::MouseButtonPress)
        StopPlay();
    return QWidget::eventFilter(Watched, Event);
}

} // namespace homework
