/*
 * Runs one homework problem on a local board and keeps it in step with a host through words. A
 * move made on the board reaches msgfromboard, which gives it a colour and passes it to
 * PlayWorkStep to be played and reported; action lists from the host reach the same PlayWorkStep
 * with reporting off. Both paths share selfPu, the record the board works on, together with
 * InitStep and NowFirstStep, which set the take-back bound and the source of the next colour.
 * InitF has to run before LoadWorkFromStream, which does nothing without a board. Sizes flow from
 * resizeEvent down through the layouts.
 */
#include "classroom/ClassWorkUnit.h"

#include <QResizeEvent>
#include <algorithm>

#include "classroom/vg_boards_lesson.h"
#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"

namespace classroom {

namespace {
// A button picture of the panel: its caption on a rounded card, lighter while hovered.
QImage buttonPicture(QSize Size, const QString& Caption, bool Hovered)
{
    const QColor fill = Hovered ? QColor(0xFF, 0xA8, 0x40) : QColor(0xF0, 0x8A, 0x24);
    return PaintedCard(Size, fill, QColor(0xC0, 0x60, 0x10), Caption);
}

// A part of the panel at its design place, scaled by K.
void placeScaled(QWidget* Part, double X, double Y, double W, double H, double K)
{
    Place(Part, QRectF(X * K, Y * K, W * K, H * K));
}
} // namespace

// Parts are initialised in the header's declaration order, so a layout has to be declared before
// the parts that take it as parent. Package is only borrowed and is read again at each score, so
// it must outlive the frame.
TWorkF::TWorkF(QWidget* AOwner, ::tZipRecord* Package)
    : QWidget(AOwner), Rectangle1(new TImagePart(this)), Layout1(new QWidget(this)),
      Layout2(new QWidget(Layout1)), Layout8(new QWidget(Layout2)),
      Rectangle2(new TImagePart(Layout8)), Image5(new TImagePart(Layout8)),
      Image1(new TImagePart(Layout8)), Layout3(new QWidget(Layout1)), Layout4(new QWidget(Layout3)),
      Image2(new TImagePart(Layout4, PaintedGradient(QSize(361, 692), QColor(0xFF, 0xF8, 0xE8),
                                                     QColor(0xF4, 0xE0, 0xB8)))),
      Text2(new TTextPart(Layout4, QStringLiteral("请根据老师的语音提示完成作业"), CaptionFamily,
                          20)),
      RadioButton1(new QRadioButton(QStringLiteral("黑先"), Layout4)),
      RadioButton2(new QRadioButton(QStringLiteral("白先"), Layout4)),
      Image3(new TImagePart(Layout4, buttonPicture(QSize(138, 58), QStringLiteral("悔棋"), false))),
      Image4(new TImagePart(Layout4, buttonPicture(QSize(138, 58), QStringLiteral("提交"), false))),
      Image6(new TImagePart(Layout4, buttonPicture(QSize(145, 49), QStringLiteral("离开"), false))),
      FPackage(Package)
{
    Rectangle1->Fill = QColor(0xF6, 0xEE, 0xDC);
    Rectangle1->SetStroke(QColor(0xD8, 0xC0, 0x90), 1, 5);
    Rectangle2->Fill = Qt::black;
    Rectangle2->SetOpacity(0.2);
    FWaitingFrames = {
        PaintedCard(QSize(300, 120), QColor(0xFF, 0xFB, 0xF0), QColor(0x3A, 0x7B, 0xD5),
                    QStringLiteral("等待老师批改."), QColor(0x3A, 0x7B, 0xD5)),
        PaintedCard(QSize(300, 120), QColor(0xF0, 0xF6, 0xFF), QColor(0x3A, 0x7B, 0xD5),
                    QStringLiteral("等待老师批改..."), QColor(0x3A, 0x7B, 0xD5))};
    Image5->SetPicture(FWaitingFrames[0]);
    Layout8->hide();
    Image2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image2->Fit = TPictureFit::Fill;
    Text2->SetColor(Qt::red);
    Text2->WordWrap = true;
    RadioButton1->setChecked(true);
    Image3->SetHoverPicture(buttonPicture(QSize(138, 58), QStringLiteral("悔棋"), true));
    Image4->SetHoverPicture(buttonPicture(QSize(138, 58), QStringLiteral("提交"), true));
    Image6->SetHoverPicture(buttonPicture(QSize(145, 49), QStringLiteral("离开"), true));
    for (TImagePart* button : {Image3, Image4, Image6})
        button->setCursor(Qt::PointingHandCursor);
    Image3->OnMouseUp = [this](Qt::MouseButton, float, float) { Image3MouseUp(); };
    Image4->OnClick = [this] { Image4Click(); };
    Image6->OnClick = [this] { Image6Click(); };
    BitmapListAnimation1.OnTimer = [this] { BitmapListAnimation1Tick(); };
    resize(888, 705);
}

TWorkF::~TWorkF()
{
    // The tick callback captures this, so the timer is stopped before the members it uses go away.
    BitmapListAnimation1.Stop();
}

void TWorkF::UseManualTimers()
{
    BitmapListAnimation1.SetManual();
}

void TWorkF::InitF()
{
    theBoard = new go::lesson::TvgWQBoard(Layout2);
    theBoard->SetShowCor(true);
    theBoard->OnSendOut = [this](QString& Msg) { msgfromboard(Msg); };
    theBoard->SetBoardType(taBTLocal);
    theBoard->SetQiBuffer(PaintedStone(false), PaintedStone(true));
    // Earlier resizes skipped the board because it did not exist yet, so it gets its first
    // geometry here.
    Layout2Resize();
    theBoard->show();

    Indicator = new TIndicatorButton(theBoard, QStringLiteral("movecursor"));
    CurrentColor = 1;
    theBoard->NowShowMoveIndicator = true;
    theBoard->SetIndicator(Indicator, 9, 9);
    Indicator->resize(2, 2);

    // The record's own words are dropped; what the host hears comes from send.
    selfPu.OnSendOut = [](QString&) {};
    theBoard->pu = &selfPu;
    selfPu.BoardSize = theBoard->BoardSize();

    ActiveIndicator = new TIndicatorButton(theBoard, QStringLiteral("newIndicator"));
    theBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    theBoard->ShowIndicator(true);

    WorkFinished = false;
    Layout8->hide();
    StopTheAnimation();
}

void TWorkF::LoadWorkFromStream(TMemoryStream& theStream)
{
    if (!theBoard)
        return;
    // Numbering stays off while the record loads and is switched on again below only when the
    // record has a current step, so a bare position shows no numbers.
    theBoard->SetWriteCount(false);
    selfPu.LoadFromStream(theStream);
    // The kind is compared as a raw byte because teSihuo1 lies outside the record's own kind list.
    // Every other kind selects white first.
    if (uint8_t(selfPu.QipuType) == teSihuo1)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
    theBoard->SetBoardsize(selfPu.BoardSize);
    WorkFinished = false;
    Layout8->hide();
    StopTheAnimation();
    selfPu.SwitchToMain();
    theBoard->GotoStep(-5);
    // Read only after the board has moved to its starting place, since this count is what
    // take-backs are measured against.
    InitStep = selfPu.GetCurrentSteps();
    NowFirstStep = true;
    // The student's own moves are numbered from 1.
    if (selfPu.GetCurrentStep()) {
        theBoard->CountStart = selfPu.GetTotalSteps();
        theBoard->SetWriteCount(true);
    }
}

void TWorkF::send(const QString& Word)
{
    // Handlers take a mutable reference, so they get a copy and cannot alter the caller's text.
    QString word = Word;
    Raise(OnSendOut, word);
}

void TWorkF::SendWorkAction(const QString& Text)
{
    send(QStringLiteral("Action ") + Text);
}

// Move carries its colour, as in "B[pd]". CurrentColor is read back from the board after the move
// rather than toggled here, so it follows the board's own idea of whose turn it is.
void TWorkF::PlayWorkStep(const QString& Move, bool Report)
{
    if (!theBoard)
        return;
    try {
        theBoard->ReceiveStep(Move);
        CurrentColor = uint8_t(theBoard->GetCurrentColor());
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("Error in ReceiveStep ") + Move);
    }
    if (Report)
        SendWorkAction(QStringLiteral("STEP ") + Move);
}

void TWorkF::msgfromboard(QString& Msg)
{
    try {
        // Only moves on a local board count; other words from the board are ignored.
        if (!Msg.startsWith(QLatin1String("STEP ")) || !theBoard ||
            theBoard->BoardType() != taBTLocal)
            return;
        // For "STEP pd" the letters are "pd"; with black to play the move becomes "B[pd]" and the
        // host receives "Action STEP B[pd]".
        const QString letters = Msg.mid(Msg.indexOf(u' ') + 1);
        bool black;
        // At the loaded position the student's radio button decides the colour; after that the
        // board's side to move does, where 1 means black.
        if (NowFirstStep) {
            black = RadioButton1->isChecked();
        } else {
            CurrentColor = uint8_t(theBoard->GetCurrentColor());
            black = CurrentColor == 1;
        }
        PlayWorkStep((black ? QStringLiteral("B[") : QStringLiteral("W[")) + letters + u']', true);
        NowFirstStep = false;
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("error in msgfromboard"));
    }
}

void TWorkF::Image3MouseUp()
{
    if (WorkFinished || !theBoard)
        return;
    // With InitStep 3 and 4 moves on the board, one take-back returns to 3 and the radio buttons
    // choose the colour again. At 3 nothing is undone or sent, so the problem's own moves stay.
    if (selfPu.GetCurrentSteps() > InitStep) {
        theBoard->Undo();
        send(QStringLiteral("Action Undo"));
        if (selfPu.GetCurrentSteps() <= InitStep)
            NowFirstStep = true;
    } else {
        NowFirstStep = true;
    }
}

void TWorkF::Image4Click()
{
    if (WorkFinished)
        return;
    if (MessageDlg(QStringLiteral("确认要提交作业?"), TMsgButtons::YesNo) != mrYes)
        return;
    send(QStringLiteral("Finish"));
    // From here on both take-back and submit return at once, until LoadWorkFromStream clears the
    // flag for the next problem.
    WorkFinished = true;
    showWaiting();
}

void TWorkF::Image6Click()
{
    // Leaving is only requested; the frame stays as it is and the host acts on the word.
    if (MessageDlg(QStringLiteral("确定要离开语音房间?"), TMsgButtons::YesNo) == mrYes)
        send(QStringLiteral("Out 1"));
}

void TWorkF::ReceiveWorkActions(const QString& inStr)
{
    QString rest = inStr;
    // Each pass cuts one action off the front. "STEP B[pd]`Undo" first gives the word "STEP" with
    // argument "B[pd]", then "Undo" with an empty argument.
    while (!Trim(rest).isEmpty()) {
        QString item;
        CutFirstField(rest, u'`', item);
        QString word;
        CutFirstField(item, u' ', word);
        const QString argument = Trim(item);
        if (word == QLatin1String("STEP")) {
            PlayWorkStep(argument, false);
            // The next move made by hand then takes its colour from the board, not from the radio
            // buttons.
            NowFirstStep = false;
        } else if (word == QLatin1String("Undo")) {
            if (theBoard)
                theBoard->Undo();
            if (selfPu.GetCurrentSteps() <= InitStep)
                NowFirstStep = true;
        } else if (word == QLatin1String("Finish")) {
            // Same end state as a submit by the student, but without the question and without
            // sending anything back.
            WorkFinished = true;
            showWaiting();
        } else if (word == QLatin1String("Score")) {
            SetScore(StrToInt(argument));
        }
    }
}

void TWorkF::SetScore(int32_t inValue)
{
    placeCover();
    Layout8->show();
    // The board is a later sibling of the cover and so stacks above it until the cover is raised.
    Layout8->raise();
    Image5->hide();
    Image1->show();
    StopTheAnimation();
    if (!thetmpStream)
        thetmpStream = std::make_unique<TMemoryStream>();
    // The stream is reused between scores; clearing it keeps an earlier picture from showing when
    // nothing is loaded. A value of 4 reads "score4.png", while 0 or 6 reads nothing.
    thetmpStream->Clear();
    if (inValue >= 1 && inValue <= 5 && FPackage)
        FPackage->LoadFileFromPackage(QStringLiteral("score%1.png").arg(inValue), *thetmpStream);
    thetmpStream->SetPosition(0);
    // No member, or no package, leaves the picture empty.
    Image1->SetPicture(thetmpStream->Size() > 0 ? QImage::fromData(thetmpStream->Bytes())
                                                : QImage());
}

void TWorkF::SetTijiaoVisible(bool inValue)
{
    Image4->setVisible(inValue);
}

void TWorkF::SetLeaveButtonVisible(bool inValue)
{
    Image6->setVisible(inValue);
}

void TWorkF::StopTheAnimation()
{
    BitmapListAnimation1.Stop();
}

void TWorkF::SetActive(bool inValue)
{
    if (theBoard)
        theBoard->NowActive = inValue;
}

void TWorkF::BitmapListAnimation1Tick()
{
    // Flips between 0 and 1, the two valid indexes of FWaitingFrames.
    FWaitingFrame = 1 - FWaitingFrame;
    Image5->SetPicture(FWaitingFrames[size_t(FWaitingFrame)]);
}

void TWorkF::placeCover()
{
    // Board and cover share the parent Layout2, so the board's geometry can be used unchanged.
    if (theBoard)
        Layout8->setGeometry(theBoard->geometry());
    else
        Layout8->setGeometry(Layout2->rect());
    // The pictures are children of the cover, so their coordinates start at its corner, not at the
    // board's.
    const QRect inside(0, 0, Layout8->width(), Layout8->height());
    Rectangle2->setGeometry(inside);
    Image5->setGeometry(inside);
    Image1->setGeometry(inside);
}

void TWorkF::showWaiting()
{
    placeCover();
    Layout8->show();
    Image5->show();
    Image1->hide();
    // Runs until StopTheAnimation, which a score, a newly loaded record or InitF calls.
    BitmapListAnimation1.Start();
    Layout8->raise();
}

// ---- layout ----

void TWorkF::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Rectangle1->setGeometry(rect().adjusted(1, 1, -1, -1));
    Layout1->setGeometry(rect());
    Layout1Resize();
}

void TWorkF::Layout1Resize()
{
    const double w = Layout1->width();
    const double h = Layout1->height();
    // The board area is at least as wide as it is high, and the panel gets what remains, at most
    // 361. At 888 x 705 the board side takes 705, because 527 would be too narrow, and 183 is left
    // for the panel.
    const double a = std::max(w - PanelWidth, h);
    Place(Layout2, QRectF(0, 0, a, h));
    Place(Layout3, QRectF(a, 0, std::max(0.0, w - a), h));
    Layout2Resize();
    Layout3Resize();
}

void TWorkF::Layout2Resize()
{
    if (!theBoard)
        return;
    // Leaves 10 pixels in total, 5 on each side: a 705 square area gives a 695 board. The outer
    // max keeps the side from going negative in a tiny area.
    const double side = std::max(0, std::min(Layout2->width(), Layout2->height()) - 10);
    Place(theBoard, Centred(QRectF(Layout2->rect()), QSizeF(side, side)));
    // isHidden reports only an explicit hide, so a cover that is due to show follows the board
    // even while the window itself is not visible.
    if (!Layout8->isHidden())
        placeCover();
}

void TWorkF::Layout3Resize()
{
    double w = Layout3->width();
    double h = w * PanelHeight / PanelWidth;
    // Width is tried first, then height limits it. An area of 361 x 600 would need a height of
    // 692, so the panel becomes 600 high and about 313 wide.
    if (h > Layout3->height()) {
        h = Layout3->height();
        w = h * PanelWidth / PanelHeight;
    }
    Place(Layout4, Centred(QRectF(Layout3->rect()), QSizeF(w, h)));
    placePanel();
}

void TWorkF::placePanel()
{
    // One factor serves both directions because Layout4 already has the design proportions; a 313
    // wide panel gives about 0.87.
    const double k = Layout4->width() / PanelWidth;
    Place(Image2, QRectF(Layout4->rect()));
    placeScaled(Text2, 48, 176, 233, 121, k);
    Text2->SetFontSize(20 * k);
    placeScaled(RadioButton1, 104, 328, 113, 41, k);
    placeScaled(RadioButton2, 104, 384, 113, 41, k);
    // A panel without width makes k zero, and the floor of 1 still gives the buttons a valid font
    // size.
    const QFont font = SizedFont(float(std::max(1.0, 20 * k)), CaptionFamily);
    RadioButton1->setFont(font);
    RadioButton2->setFont(font);
    placeScaled(Image3, 96, 460, 138, 58, k);
    placeScaled(Image4, 96, 525, 138, 58, k);
    placeScaled(Image6, 96, 600, 145, 49, k);
}

} // namespace classroom
