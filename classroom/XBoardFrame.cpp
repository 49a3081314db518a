/*
 * Builds and runs the student's class screen: a board area on the left and, on the right, a panel
 * with room data, student list and chat. ClassScreenLayout computes the rectangles from the window
 * size alone and applyLayout gives them to the parts, so buildParts must have made the parts
 * first. News of the class comes in through the Set and Receive methods, some of it as text lines
 * cut into fields, and answers leave as short words through OnSendOut. Timer1 drives the clocks,
 * with ClassBegins choosing between the countdown before class and the count of class time. The
 * prompt and the praise animation belong to the shared FState and are only borrowed by this
 * screen.
 */
#include "classroom/XBoardFrame.h"

#include <QMessageLogger>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "classroom/classVoice.h"
#include "common/myUtils.h"
#include "platform/media/sound.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace classroom {

namespace {
// The first two texts are for the box shown before class, where a missing teacher is normal.
// TeacherLost is for a running class and is shown in the prompt overlay instead.
const QString TeacherCame = QStringLiteral("老师已经来了,课程即将开始!");
const QString TeacherNotYet = QStringLiteral("老师还没来,请耐心等待!");
const QString TeacherLost = QStringLiteral("老师断线了,正在努力重连中,请等待...");
const QString BreakInput = QStringLiteral("课间休息中,无法发言");

// The break clock's box.
constexpr double BreakClockWidth = 300;
constexpr double BreakClockHeight = 60;
// The exit strip's width beside the chat input.
constexpr double ExitStripWidth = 90;

// The whole number of a field, or false.
bool fieldNumber(const QString& Field, int32_t& Value)
{
    return TryStrToInt(Field, Value);
}
} // namespace

// Turns seconds into hh:mm:ss, so 3661 gives 01:01:01. Zero and negative values give 00:00:00,
// which lets the countdown run past its end without showing a minus sign. Hours are not wrapped at
// a day and simply grow wider: 360000 gives 100:00:00.
QString ClassTimeText(int64_t Seconds)
{
    if (Seconds <= 0)
        return QStringLiteral("00:00:00");
    const int64_t hours = Seconds / 3600;
    const int64_t minutes = Seconds / 60 % 60;
    const int64_t seconds = Seconds % 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// Works from the size alone and touches no widget, so it can be called at any moment, and several
// methods here call it again for a single rectangle. Each rectangle is relative to the part's own
// parent, not to the window. At 800 x 600 the board area is 500 x 592, the board a 500 square in
// its middle, and the right panel 300 wide starting at x = 500.
TClassScreenLayout ClassScreenLayout(QSizeF Size)
{
    TClassScreenLayout L;
    const double W = Size.width();
    const double H = Size.height();

    // The board area on the left, the right panel beside it.
    L.qipanLayout = QRectF(0, 3, 0.625 * W, std::max(0.0, H - 8));
    const double qw = L.qipanLayout.width();
    const double qh = L.qipanLayout.height();
    const QRectF area(0, 0, qw, qh);
    const double side = std::min(qw, qh);
    L.Board = Centred(area, QSizeF(side, side));

    // The pre-class box: 300 square, scaled down with a lower board area.
    const double k = qh >= 300 ? 1 : qh / 300;
    // The scale applies to every measure of the box, font sizes included, so its proportions hold:
    // a board area 150 high gives k = 0.5 and a box of 150 square. The three stripes must fill the
    // box without a gap, 140 + 8 + 152 = 300.
    L.ClassInfoScale = k;
    L.ClassInfoLayout = Centred(area, QSizeF(300 * k, 300 * k));
    L.ClassInfoTop = QRectF(0, 0, 300 * k, 140 * k);
    L.ClassInfoBand = QRectF(0, 140 * k, 300 * k, 8 * k);
    L.ClassInfoBottom = QRectF(0, 148 * k, 300 * k, 152 * k);
    L.Text5 = QRectF(0, 15 * k, 300 * k, 40 * k);
    L.Text6 = QRectF(0, 58 * k, 300 * k, 70 * k);
    L.Text7 = QRectF(10 * k, 158 * k, 160 * k, 60 * k);
    L.Text8 = QRectF(170 * k, 150 * k, 120 * k, 76 * k);
    L.Text2 = QRectF(0, 235 * k, 300 * k, 45 * k);
    L.Text5Size = 24 * k;
    L.Text6Size = 50 * k;
    L.Text2Size = 20 * k;

    // The break cover: the clock 20 above the bottom, the picture above it.
    L.Layout15 = QRectF((qw - BreakClockWidth) / 2, qh - 20 - BreakClockHeight, BreakClockWidth,
                        BreakClockHeight);
    // No wider than the board area, where that is narrower than it is high.
    const double pause = std::clamp(qh - BreakClockHeight - 20, 0.0, qw);
    // The picture is a square using the height left above the clock. At 800 x 600 that is 592 - 80
    // = 512, cut to the area's width of 500. An area lower than 80 gives an empty picture rather
    // than a negative size.
    L.Image1 = QRectF((qw - pause) / 2, 0, pause, pause);
    L.AnimationLayout = Centred(area, QSizeF(400, 400));

    // The right panel, as high as the board area and centred vertically.
    // It starts where the board area ends, so that it never covers the board's edge.
    L.InfoLayout = QRectF(0.625 * W, (H - qh) / 2, 0.375 * W, qh);
    // The panel is stacked from the top: 50 for the caption, 321 for the room data and student
    // list, and the rest for the chat. A panel lower than 371 leaves the chat a height of 0, which
    // the rectangles below have to cope with.
    const double iw = L.InfoLayout.width();
    const double ih = L.InfoLayout.height();
    L.Layout14 = QRectF(0, 0, iw, 50);
    L.Text12 = QRectF(6, 4, std::max(0.0, iw - 12), 42);
    L.Layout7 = QRectF(0, 50, iw, 321);
    L.Layout2 = QRectF(0, 371, iw, std::max(0.0, ih - 371));

    // Room panel on the left half of Layout7, the student list on the right half.
    const double l4w = iw / 2;
    const double l4h = L.Layout7.height();
    L.Layout4 = QRectF(0, 0, l4w, l4h);
    const double tw = 0.8 * l4w;
    const double th = tw * 72 / 195;
    // The title takes 80 % of the half panel's width and keeps the 195 : 72 shape of its picture,
    // so th depends on the width. At 800 x 600 it is 120 wide and about 44.3 high.
    L.Image6 = QRectF((l4w - tw) / 2, 2, tw, th);
    // The icons start below the title picture, which stands 2 below the panel's top.
    const double s = (l4h - th - 2) / 4;
    // Four rows share the height below the title, s being the step from one row to the next. Icons
    // stop growing at 50, but the step does not, so at 800 x 600 (s about 68.7) they stand about
    // 18.7 apart. At 50 or below they touch. The texts lose 10 more in width only when the icon is
    // capped.
    const double icon = s > 50 ? 50 : s;
    const double textWidth = s > 50 ? l4w - icon - 2 - 10 : l4w - icon - 2;
    for (int i = 0; i < 4; ++i) {
        L.Pics[size_t(i)] = QRectF(2, 2 + th + i * s, icon, icon);
        L.PicTexts[size_t(i)] = QRectF(2 + icon, 2 + th + i * s, std::max(0.0, textWidth), icon);
    }
    L.Layout12 = QRectF(l4w, 0, iw - l4w, l4h);
    // The scroll bar keeps its 16 whatever the width, and the list takes what remains: 150 - 16 =
    // 134 at 800 x 600.
    const double barWidth = 16;
    L.Panel1 = QRectF(0, 0, std::max(0.0, L.Layout12.width() - barWidth), l4h);
    L.ScrollBar1 = QRectF(L.Panel1.width(), 0, barWidth, l4h);

    // The interactive-play panel's texts at one to four sixths of its height.
    for (int i = 0; i < 4; ++i)
        L.PlayTexts[size_t(i)] = QRectF(0.1 * iw, (i + 1) * l4h / 6, 0.8 * iw, l4h / 6);

    // Chat box above, the input and the exit picture in the bottom 45.
    const double l2w = L.Layout2.width();
    const double l2h = L.Layout2.height();
    // The input strip is 45 high but never higher than the chat part itself, so the strip stays
    // inside the panel when there is little height. The chat box above gets the remainder, 221 -
    // 45 - 4 = 172 at 800 x 600, and never less than 0.
    const double strip = std::min(45.0, l2h);
    L.Rectangle7 = QRectF(2, 2, std::max(0.0, l2w - 4), std::max(0.0, l2h - strip - 4));
    L.VertScrollBox1 = QRectF(2, 2, std::max(0.0, L.Rectangle7.width() - 4),
                              std::max(0.0, L.Rectangle7.height() - 4));
    const double exitWidth = std::min(ExitStripWidth, l2w);
    L.Layout10 = QRectF(0, l2h - strip, l2w - exitWidth, strip);
    L.Layout11 = QRectF(l2w - exitWidth, l2h - strip, exitWidth, strip);
    // The send button is 80 % of the strip's height in an 81 : 50 shape, so 36 high and 58.32 wide
    // for a full strip. Edit1 gives up that width plus 15, which makes three gaps of 5: before the
    // input, between input and button, and after the button.
    const double bh = 0.8 * strip;
    const double bw = bh * 81 / 50;
    L.Button2 = QRectF(L.Layout10.width() - 5 - bw, (strip - bh) / 2, bw, bh);
    const double eh = std::min(30.0, strip);
    L.Edit1 = QRectF(5, (strip - eh) / 2, std::max(0.0, L.Layout10.width() - bw - 15), eh);
    L.Image2 = QRectF(4, 3, std::max(0.0, exitWidth - 8), std::max(0.0, strip - 6));

    // Over the frame.
    L.Layout6 = Centred(QRectF(0, 0, W, H), QSizeF(421, 283));
    // The answer card keeps its 549 x 339 while the window is larger in both directions; otherwise
    // the tighter direction sets the scale. The close button scales with it and stays 8 from the
    // top and right edges, as 505 + 36 = 541 of 549.
    const double sk = W > 549 && H > 339 ? 1 : std::min(W / 549, H / 339);
    L.SelectLayout = Centred(QRectF(0, 0, W, H), QSizeF(549 * sk, 339 * sk));
    L.Button1 = QRectF(549 * sk - 44 * sk, 8 * sk, 36 * sk, 36 * sk);
    return L;
}

// ---- construction ----

TWQBoardFrame::TWQBoardFrame(QWidget* AOwner, TClassroomState& State)
    : TClassBoardFrame(AOwner), FState(State)
{
    // The order matters: initboard hides and fills parts that buildParts creates, and applyLayout
    // places what both have made. Qt holds back the resize event of a widget that is still hidden,
    // so applyLayout is called here directly instead of waiting for resizeEvent.
    buildParts();
    initboard();
    Timer1.OnTimer = [this] { Timer1Timer(); };
    // Without an owner there is no size to take over, so 800 x 600 is used.
    resize(AOwner ? AOwner->size() : QSize(800, 600));
    applyLayout();
    show();
}

TWQBoardFrame::~TWQBoardFrame()
{
    // The timer stops first so that no tick reaches parts that are being taken down.
    Timer1.Stop();
    if (AVPlayer1 != 0)
        CloseSound(AVPlayer1);
    // The overlays outlive the screen: they leave its hosts before the hosts go.
    if (FState.TishiFrame)
        FState.TishiFrame->setParent(nullptr);
    // The animation's handler holds a pointer to this screen, so it is cleared before the
    // animation is stopped; a word sent while stopping then has nowhere to go. Both overlays are
    // owned by unique_ptr in FState, and leaving one as a child of a host here would let Qt delete
    // it a second time.
    if (TAnimationF* animation = FState.AnimationFrame.get()) {
        animation->OnSendOut = nullptr;
        animation->PlayAnimation(0, false);
        animation->setParent(nullptr);
    }
    freeStudents();
}

// Creates the parts without placing them; that is left to applyLayout. Qt draws later children
// above earlier ones, so the order of creation is also the stacking order: the background comes
// first and the overlays last. Overlays start hidden and are raised by the methods that show them.
void TWQBoardFrame::buildParts()
{
    Layout1 = new TImagePart(
        this, PaintedGradient(QSize(400, 300), QColor(0xE8, 0xF4, 0xFF), QColor(0xC8, 0xE0, 0xF4)));
    Layout1->Fit = TPictureFit::Fill;

    qipanLayout = new QWidget(this);
    Rectangle1 = new QWidget(qipanLayout);

    ClassInfoLayout = new QWidget(qipanLayout);
    ClassInfoTop = new TImagePart(ClassInfoLayout);
    ClassInfoTop->Fill = QColor(0xAD, 0xD8, 0xE6);
    ClassInfoBand = new TImagePart(ClassInfoLayout);
    ClassInfoBand->Fill = QColor(0x5F, 0x9E, 0xA0);
    ClassInfoBottom = new TImagePart(ClassInfoLayout);
    ClassInfoBottom->Fill = QColor(0xF0, 0xE6, 0x8C);
    Text5 = new TTextPart(ClassInfoLayout, QStringLiteral("距离预定上课时间还有:"));
    Text6 = new TTextPart(ClassInfoLayout, QStringLiteral("00:00:00"), NumberFamily);
    Text7 = new TTextPart(ClassInfoLayout, QStringLiteral("当前学生数:"));
    Text8 = new TTextPart(ClassInfoLayout, QStringLiteral("0"), NumberFamily);
    Text2 = new TTextPart(ClassInfoLayout, TeacherCame);
    Text7->Align = Qt::AlignRight | Qt::AlignVCenter;
    MarkLayered(ClassInfoLayout);

    tishiLayout = new QWidget(qipanLayout);
    CoverRec = new TImagePart(tishiLayout);
    CoverRec->Fill = Qt::black;
    CoverRec->SetOpacity(0.5);
    Text3 = new TTextPart(tishiLayout, QString(), CaptionFamily, 16);
    Text3->SetColor(Qt::red);
    MarkLayered(tishiLayout);
    tishiLayout->hide();

    PauseLayout = new QWidget(qipanLayout);
    Rectangle13 = new TImagePart(PauseLayout);
    Rectangle13->Fill = Qt::black;
    Rectangle13->SetOpacity(0.4);
    Image1 = new TImagePart(PauseLayout,
                            PaintedCard(QSize(300, 300), QColor(0xFF, 0xF3, 0xD6),
                                        QColor(0xE0, 0x9A, 0x20), QStringLiteral("课间休息"),
                                        QColor(0xC0, 0x50, 0x10)));
    Layout15 = new QWidget(PauseLayout);
    Text14 = new TTextPart(Layout15, QStringLiteral("00:00:00"), NumberFamily, 30);
    Text14->SetColor(Qt::red);
    MarkLayered(PauseLayout);
    PauseLayout->hide();

    AnimationLayout = new QWidget(qipanLayout);
    MarkLayered(AnimationLayout);
    AnimationLayout->hide();

    InfoLayout = new QWidget(this);
    Layout14 = new QWidget(InfoLayout);
    Text12Frame = new TImagePart(Layout14);
    Text12Frame->Fill = Qt::white;
    Text12Frame->SetStroke(Qt::red, 2, 8);
    Text12 = new TTextPart(Layout14);
    Text12->SetColor(Qt::red);

    Layout7 = new QWidget(InfoLayout);
    Layout4 = new TImagePart(Layout7);
    Layout4->Fill = QColor(0xFF, 0xFF, 0xFF, 0xC0);
    Image6 =
        new TImagePart(Layout4, PaintedCard(QSize(195, 72), QColor(0x3A, 0x7B, 0xD5),
                                            QColor(0x2A, 0x5B, 0xA5), QStringLiteral("语音教室")));
    // One colour for each icon, read by the same index as Pics, so the two must stay equal in
    // length. The stroke is a darker shade of the same colour.
    const QColor iconColours[] = {QColor(0x3A, 0x7B, 0xD5), QColor(0xF0, 0x8A, 0x24),
                                  QColor(0x3C, 0xB3, 0x71), QColor(0xB0, 0x5C, 0xD0)};
    for (size_t i = 0; i < Pics.size(); ++i)
        Pics[i] = new TImagePart(Layout4, PaintedStone(false));
    for (size_t i = 0; i < Pics.size(); ++i) {
        Pics[i]->Fill = iconColours[i];
        Pics[i]->SetStroke(iconColours[i].darker(130), 1, 6);
    }
    RoomNameText = new TTextPart(Layout4);
    TeacherNameText = new TTextPart(Layout4);
    Text1 = new TTextPart(Layout4, QStringLiteral("00:00:00"), NumberFamily);
    Text13 = new TTextPart(Layout4);
    for (TTextPart* t : {RoomNameText, TeacherNameText, Text1, Text13})
        t->Align = Qt::AlignLeft | Qt::AlignVCenter;

    Layout12 = new QWidget(Layout7);
    Panel1 = new QWidget(Layout12);
    ScrollBar1 = new TScrollBar(Qt::Vertical, Layout12);

    Layout16 = new TImagePart(InfoLayout);
    Layout16->Fill = QColor(0xFF, 0xFF, 0xF0);
    Text15 = new TTextPart(Layout16, QStringLiteral("老师正在和你互动落子"));
    Text16 = new TTextPart(Layout16, QStringLiteral("交替落子, 你走黑棋"));
    Text18 = new TTextPart(Layout16);
    Text17 = new TTextPart(Layout16, QStringLiteral("等待老师落子"));
    // Laid over the room panel and the student list while the teacher plays with the class.
    MarkLayered(Layout16);
    Layout16->hide();

    Layout2 = new QWidget(InfoLayout);
    Rectangle7 = new TImagePart(Layout2);
    Rectangle7->Fill = Qt::white;
    Rectangle7->SetStroke(QColor(0xFF, 0xA5, 0x00), 2, 4);
    VertScrollBox1 = new QScrollArea(Rectangle7);
    VertScrollBox1->setFrameShape(QFrame::NoFrame);
    VertScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not stretch its content, so ChatContent has to be given its size by
    // code and starts empty at 0 x 0.
    VertScrollBox1->setWidgetResizable(false);
    ChatContent = new QWidget;
    ChatContent->resize(0, 0);
    // ChatContent is made without a parent because setWidget hands it to the scroll area, which
    // deletes it from then on.
    VertScrollBox1->setWidget(ChatContent);
    Layout10 = new QWidget(Layout2);
    Edit1 = new QLineEdit(Layout10);
    Edit1->setPlaceholderText(QStringLiteral("请输入您要说话的内容"));
    QObject::connect(Edit1, &QLineEdit::returnPressed, this, [this] { theKeyDown(); });
    Button2 = new QPushButton(QStringLiteral("发送"), Layout10);
    Button2->setObjectName(QStringLiteral("sendstyle1"));
    QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    Layout11 = new QWidget(Layout2);
    Image2 = new TImagePart(Layout11);
    BitmapAnimation1.Target = Image2;
    BitmapAnimation1.Normal = PaintedCard(QSize(90, 40), QColor(0xE0, 0x40, 0x30),
                                          QColor(0xB0, 0x20, 0x10), QStringLiteral("退出"));
    BitmapAnimation1.Pressed = PaintedCard(QSize(90, 40), QColor(0xA0, 0x20, 0x10),
                                           QColor(0x80, 0x10, 0x08), QStringLiteral("退出"));
    Image2->SetPicture(BitmapAnimation1.Normal);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->OnClick = [this] { Image2Click(); };
    Image2->OnMouseDown = [this](Qt::MouseButton, float, float) { Image2MouseDown(); };
    Image2->OnMouseUp = [this](Qt::MouseButton, float, float) { Image2MouseUp(); };
    // Leaving the picture with the button held counts as a release, so it does not stay in its
    // pressed look. The flag keeps a pointer that merely passes over from starting the release
    // animation.
    Image2->OnMouseLeave = [this] {
        if (Image2OnMouseDown)
            Image2MouseUp();
    };

    Layout3 = new QWidget(this);
    Layout3->hide();

    Layout6 = new QWidget(this);
    MarkLayered(Layout6);
    Layout6->hide();

    TopLayout = new TImagePart(this);
    TopLayout->Fill = QColor(0xFF, 0xFF, 0xFF, 0xE0);
    Text9 = new TTextPart(TopLayout, QStringLiteral("课间休息"));
    Text10 = new TTextPart(TopLayout);
    Text11 = new TTextPart(TopLayout);
    MarkLayered(TopLayout);
    TopLayout->hide();

    SelectLayout = new TImagePart(
        this, PaintedCard(QSize(549, 339), QColor(0xFF, 0xFB, 0xF0), QColor(0x3A, 0x7B, 0xD5),
                          QStringLiteral("请在棋盘上选择答案"), QColor(0x3A, 0x7B, 0xD5)));
    Button1 = new QPushButton(QStringLiteral("×"), SelectLayout);
    Button1->setObjectName(QStringLiteral("selectbtnstyle1"));
    QObject::connect(Button1, &QPushButton::clicked, SelectLayout, &QWidget::hide);
    MarkLayered(SelectLayout);
    SelectLayout->hide();
}

// Sets the state of a screen before its first class. Layout3 must exist already, since the
// homework view is built on it; the view is made only if there is none yet, so a repeated call
// keeps it and just resets the counters and flags.
void TWQBoardFrame::initboard()
{
    makeBoard();
    TestStep = 1;
    SecondCount = 0;
    Image2OnMouseDown = false;
    if (!ClassWorkF) {
        ClassWorkF = new TWorkF(Layout3, FState.Resources.ResourcePackage.get());
        ClassWorkF->OnSendOut = [this](QString& Msg) { workWord(Msg); };
        ClassWorkF->setGeometry(Layout3->rect());
        ClassWorkF->InitF();
    }
    showHomework(false);
    ClassWorkF->StopTheAnimation();
    makeStudentList();
    CurrentRightPage = 1;
    TestIndex = 1;
    ClassEnds = false;
    ClassPause = false;
    Cleaned = true;
    MsgSendCount = 0;
}

void TWQBoardFrame::UseManualTimers()
{
    // The setting is remembered because the praise animation may not exist yet;
    // ReceiveSpecialActive reads the flag and switches that animation's timer when it is needed.
    FManualTimers = true;
    Timer1.SetManual();
    BitmapAnimation1.Timer.SetManual();
    if (ClassWorkF)
        ClassWorkF->UseManualTimers();
    if (FState.AnimationFrame)
        FState.AnimationFrame->Timer1.SetManual();
}

// ---- layout ----

void TWQBoardFrame::resizeEvent(QResizeEvent* Event)
{
    TClassBoardFrame::resizeEvent(Event);
    applyLayout();
}

// Can be repeated at any time, as it places everything anew from the current size. The prompt, the
// homework cover and the entering notice are handled only while shown, because the methods that
// show them also place them. The tests use isHidden, not isVisible: before the first show() of the
// screen no child counts as visible, even one that was never hidden.
void TWQBoardFrame::applyLayout()
{
    const TClassScreenLayout L = ClassScreenLayout(size());
    Place(Layout1, rect());
    Place(qipanLayout, L.qipanLayout);
    const QRectF area(0, 0, L.qipanLayout.width(), L.qipanLayout.height());
    Place(Rectangle1, area);
    placeBoard(L.Board);
    placeClassInfo(L);
    Place(PauseLayout, area);
    Place(Rectangle13, area);
    Place(Image1, L.Image1);
    Place(Layout15, L.Layout15);
    Place(Text14, QRectF(0, 0, L.Layout15.width(), L.Layout15.height()));
    Place(AnimationLayout, L.AnimationLayout);
    // The animation is shared through FState and may have no parent or another one, so it is
    // resized only while it sits in this screen.
    if (FState.AnimationFrame && FState.AnimationFrame->parentWidget() == AnimationLayout)
        FState.AnimationFrame->setGeometry(AnimationLayout->rect());
    // Calling the method again with 1 repeats the placing and fits the notice to the new cover
    // size.
    if (!tishiLayout->isHidden())
        SetClassWorkStatus(1);

    Place(InfoLayout, L.InfoLayout);
    Place(Layout14, L.Layout14);
    Place(Text12Frame, QRectF(2, 2, L.Layout14.width() - 4, L.Layout14.height() - 4));
    Place(Text12, L.Text12);
    fitCaption();
    Place(Layout7, L.Layout7);
    Place(Layout4, L.Layout4);
    Layout4Resize();
    Place(Layout12, L.Layout12);
    Place(Panel1, L.Panel1);
    Place(ScrollBar1, L.ScrollBar1);
    if (StudentListView) {
        StudentListView->setGeometry(Panel1->rect());
        StudentListView->SetItemWAndH(float(Panel1->width()), 30);
        StudentListView->Repaint();
    }
    Place(Layout16, L.Layout7);
    Place(Text15, L.PlayTexts[0]);
    Place(Text16, L.PlayTexts[1]);
    Place(Text18, L.PlayTexts[2]);
    Place(Text17, L.PlayTexts[3]);
    for (TTextPart* t : {Text15, Text16, Text18, Text17})
        t->FitText();
    Place(Layout2, L.Layout2);
    Place(Rectangle7, L.Rectangle7);
    FChatBox = L.VertScrollBox1;
    placeChatBox();
    Place(Layout10, L.Layout10);
    Place(Edit1, L.Edit1);
    Place(Button2, L.Button2);
    Place(Layout11, L.Layout11);
    Place(Image2, L.Image2);

    // This overlay is moved but not scaled, staying 421 x 283, so the prompt inside it needs no
    // new geometry.
    if (!Layout6->isHidden())
        Place(Layout6, L.Layout6);
    if (!TopLayout->isHidden())
        SetWaitNotice(1);
    Place(SelectLayout, L.SelectLayout);
    Place(Button1, L.Button1);
    Place(Layout3, rect());
    if (ClassWorkF)
        ClassWorkF->setGeometry(Layout3->rect());
    showClassTime();
}

void TWQBoardFrame::placeClassInfo(const TClassScreenLayout& L)
{
    Place(ClassInfoLayout, L.ClassInfoLayout);
    Place(ClassInfoTop, L.ClassInfoTop);
    Place(ClassInfoBand, L.ClassInfoBand);
    Place(ClassInfoBottom, L.ClassInfoBottom);
    Place(Text5, L.Text5);
    Place(Text6, L.Text6);
    Place(Text7, L.Text7);
    Place(Text8, L.Text8);
    Place(Text2, L.Text2);
    Text5->SetFontSize(L.Text5Size);
    Text7->SetFontSize(L.Text5Size);
    Text6->SetFontSize(L.Text6Size);
    Text8->SetFontSize(L.Text6Size);
    Text2->SetFontSize(L.Text2Size);
}

// Computes the layout itself instead of taking it as a parameter, so that theFormResize can call
// it alone. The order of texts must match Pics, as each text is placed beside the icon of the same
// index.
void TWQBoardFrame::Layout4Resize()
{
    const TClassScreenLayout L = ClassScreenLayout(size());
    Place(Image6, L.Image6);
    const std::array<TTextPart*, 4> texts = {RoomNameText, TeacherNameText, Text1, Text13};
    for (size_t i = 0; i < 4; ++i) {
        Place(Pics[i], L.Pics[i]);
        Place(texts[i], L.PicTexts[i]);
    }
    RoomNameText->FitText();
    TeacherNameText->FitText();
    // The clock is fitted to a fixed sample, not to its present digits, so its size does not jump
    // as the time changes.
    Text1->FitText(QStringLiteral("00:00:00"));
    // Only the row's height counts here: a row of 50 gives 0.525 x 50 = 26.25.
    Text13->SetFontSize(0.7 * 0.75 * Text13->height());
}

void TWQBoardFrame::theFormResize()
{
    Layout4Resize();
}

// Has to run after each change of the caption's text or box, because the size depends on both. In
// the usual box, 42 high, the size starts from 22.05 and is lowered for long names.
void TWQBoardFrame::fitCaption()
{
    // 0.7 x 0.75 of the height, lowered until the text takes at most 90 % of the width.
    Text12->SetFontSize(ShrunkToWidth(Text12->Text(), Text12->Family, 0.7 * 0.75 * Text12->height(),
                                      0.9 * Text12->width()));
}

void TWQBoardFrame::showClassTime()
{
    Text1->SetText(ClassTimeText(SecondCount));
}

// ---- the words ----

void TWQBoardFrame::send(const QString& Word)
{
    // Without a handler the word is dropped.
    if (OnSendOut)
        OnSendOut(Word);
}

// Passes the homework view's words on with the room id put in, since the view's own words do not
// carry it. In room 12, "Action 3 4" becomes "Action 12 3 4". Words other than these three are
// ignored.
void TWQBoardFrame::workWord(const QString& Msg)
{
    QString rest = Msg;
    QString word;
    CutFirstField(rest, u' ', word);
    const QString rid = QString::number(theRID);
    if (word == QLatin1String("Finish")) {
        send(QStringLiteral("Finish ") + rid);
    } else if (word == QLatin1String("Action")) {
        send(QStringLiteral("Action ") + rid + u' ' + Trim(rest));
    } else if (word == QLatin1String("Out")) {
        Cleaned = false;
        send(QStringLiteral("Out ") + rid);
    }
}

// ---- the main form's operations ----

void TWQBoardFrame::ClearTheFrame()
{
    // Empties the screen after a class so that the same object can serve the next one. The room's
    // id and names stay until SetRoomInfo replaces them.
    clearBoard();
    selfPu.ClearAll();
    SecondCount = 0;
    Image2OnMouseDown = false;
    clearChatLines();
    Cleaned = true;
    freeStudents();
    if (StudentListView)
        StudentListView->Clear();
    ClassBegins = false;
    ClassEnds = false;
    ClassPause = false;
    MsgSendCount = 0;
    Text12->SetText(QString());
    // A break blocks the input and the shared CanSendChat flag. Both are released here, as a class
    // left during its break would otherwise pass the block on to the next one.
    setInput(QString(), true);
    FState.CanSendChat = true;
    showHomework(false);
    if (ClassWorkF)
        ClassWorkF->StopTheAnimation();
    PauseLayout->hide();
    MyColor = 0;
    NowSelectPoint = 0;
    showClassTime();
}

// Reads id, name, teacher and teacher's user name, separated by backquotes. The id is checked
// before anything is stored, so a line with a bad id leaves the former room fully in place instead
// of mixing two rooms. theRID is what the outgoing words carry later.
void TWQBoardFrame::SetRoomInfo(const QString& inStr)
{
    QString rest = inStr;
    QString id, name, teacher, teacherUser;
    CutFirstField(rest, u'`', id);
    CutFirstField(rest, u'`', name);
    CutFirstField(rest, u'`', teacher);
    CutFirstField(rest, u'`', teacherUser);
    int32_t rid = 0;
    if (!fieldNumber(id, rid)) {
        qWarning("classroom: a room line with the id \"%s\" was dropped", qUtf8Printable(id));
        return;
    }
    theRID = rid;
    theRName = name;
    theTeacherName = teacher;
    theTeacherUserName = teacherUser;
    RoomNameText->SetText(name);
    RoomNameText->FitText();
    TeacherNameText->SetText(teacher);
    TeacherNameText->FitText();
}

// Reads up to six fields separated by blanks: class begun, teacher present, seconds left, number
// of students, break on, seconds of break so far. "0 0 600 12" shows the box with 00:10:00, 12
// students and the teacher still awaited. "1 1 0 25 1 90" starts the class clock and opens the
// break cover at 00:01:30. A bad value among the first four drops the whole line before any state
// changes.
void TWQBoardFrame::SetCurrentStatus(const QString& inStr)
{
    QString rest = inStr;
    std::array<QString, 6> fields;
    for (QString& f : fields)
        CutFirstField(rest, u' ', f);
    std::array<int32_t, 6> v{};
    for (size_t i = 0; i < 4; ++i) {
        if (!fieldNumber(fields[i], v[i])) {
            qWarning("classroom: a class state line \"%s\" was dropped", qUtf8Printable(inStr));
            return;
        }
    }
    // The two break fields may be absent, and they count only as a pair: if either is not a number
    // both become 0, meaning no break.
    if (!fieldNumber(fields[4], v[4]) || !fieldNumber(fields[5], v[5]))
        v[4] = v[5] = 0;
    const int32_t begun = v[0];
    const int32_t teacher = v[1];
    const int32_t paused = v[4];
    TimeLeft = v[2];
    if (begun != 0) {
        ClassBegins = true;
        // The clock is set to 0 before the word goes out, so a handler that answers at once
        // through SetSecondCount is not overwritten.
        SecondCount = 0;
        Timer1.Start();
        ClassInfoLayout->hide();
        showClassTime();
        send(QStringLiteral("SecondCount"));
        // A break is opened only with the teacher present. Without the teacher, the prompt takes
        // precedence and the entering notice is removed so that it does not hide it.
        if (teacher != 0) {
            hideLayout(Layout6);
            if (paused == 1)
                SetClassPause(1, v[5]);
        } else {
            showPrompt(TeacherLost);
            TopLayout->hide();
        }
        return;
    }
    ClassBegins = false;
    Text6->SetText(ClassTimeText(TimeLeft));
    ClassInfoLayout->show();
    ClassInfoLayout->raise();
    Text8->SetText(QString::number(v[3]));
    // With no time left there is nothing to count down, so the timer is not started here; the
    // clock already shows 00:00:00.
    if (TimeLeft > 0)
        Timer1.Start();
    Text2->SetText(teacher == 1 ? TeacherCame : TeacherNotYet);
    hideLayout(Layout6);
    hideLayout(TopLayout);
}

void TWQBoardFrame::hideLayout(QWidget* Part)
{
    if (!Part->isHidden())
        Part->hide();
}

// The same news is shown in two ways: before class it only changes the line in the waiting box,
// during class it opens or closes the prompt. After the end it is ignored, since the teacher
// leaving is then expected.
void TWQBoardFrame::NoticetheTeacherComingOrLeave(int32_t Index)
{
    if (ClassEnds)
        return;
    if (!ClassBegins) {
        Text2->SetText(Index == 1 ? TeacherCame : TeacherNotYet);
        return;
    }
    if (Index == 1)
        Layout6->hide();
    else
        showPrompt(TeacherLost);
}

void TWQBoardFrame::showPrompt(const QString& Text)
{
    // The host is placed first because the prompt takes its size from it. The prompt is created
    // once and then reused from FState. setParent hides a widget in Qt, so the show() below is
    // needed even if the prompt was visible before. Type 3 leaves out both pictures, so the
    // student has nothing to press.
    Place(Layout6, ClassScreenLayout(size()).Layout6);
    if (!FState.TishiFrame)
        FState.TishiFrame = std::make_unique<TtishiFrame>();
    TtishiFrame* prompt = FState.TishiFrame.get();
    prompt->setParent(Layout6);
    prompt->setGeometry(Layout6->rect());
    prompt->SetFType(3);
    prompt->SetFText(Text);
    prompt->show();
    Layout6->show();
    Layout6->raise();
}

void TWQBoardFrame::SetCurrentStudentNum(int32_t nn)
{
    Text8->SetText(QString::number(nn));
}

void TWQBoardFrame::StartToCount()
{
    // Timer1 is not touched: once ClassBegins is set, its ticks count class time up instead of
    // counting TimeLeft down.
    ClassInfoLayout->hide();
    ClassBegins = true;
}

// Takes milliseconds and cuts off the remainder, so 1999 gives 1 second.
void TWQBoardFrame::SetSecondCount(int32_t inValue)
{
    SecondCount = inValue / 1000;
    showClassTime();
}

// Also takes milliseconds but divides through RoundDivEven instead of cutting off, so the result
// may differ by one from SetSecondCount for the same input.
void TWQBoardFrame::SetStartTime(int32_t inValue)
{
    SecondCount = int32_t(RoundDivEven(inValue, 1000));
    showClassTime();
}

// Each tick is counted as one second. During a break the class clock keeps running and the break
// clock runs beside it. MsgSendCount falls by one per tick down to 0, but only once class has
// begun. Before class TimeLeft may drop below zero, which is still shown as 00:00:00.
void TWQBoardFrame::Timer1Timer()
{
    if (ClassBegins) {
        ++SecondCount;
        showClassTime();
        if (ClassPause) {
            ++PauseCount;
            Text14->SetText(ClassTimeText(PauseCount));
        }
        if (MsgSendCount > 0)
            --MsgSendCount;
        return;
    }
    --TimeLeft;
    Text6->SetText(ClassTimeText(TimeLeft));
}

// Shows the notice for 1 and hides it for any other value. applyLayout calls it again with 1 to
// fit the notice to a new size.
void TWQBoardFrame::SetWaitNotice(int32_t index)
{
    if (index != 1) {
        TopLayout->hide();
        return;
    }
    Place(TopLayout, rect());
    TopLayout->show();
    TopLayout->raise();
    Text9->hide();
    Text10->hide();
    // The text gets a band 80 high across the middle, from 260 to 340 in a window 600 high, or the
    // full height if there is less than 80.
    const double h = std::min(80.0, double(TopLayout->height()));
    Place(Text11, Centred(QRectF(TopLayout->rect()), QSizeF(TopLayout->width(), h)));
    Text11->show();
    Text11->SetText(QStringLiteral("课程已经开始了,正在悄悄进入教室中..."));
    Text11->FitText();
}

// Starts a break for 1 and ends it for 0; other values change nothing. theT is the number of
// seconds the break has already lasted, so a student who enters late sees the right clock: 90
// shows 00:01:30 and Timer1 counts on from there. Chat is blocked twice, in the input itself and
// through the shared CanSendChat.
void TWQBoardFrame::SetClassPause(int32_t inValue, int32_t theT)
{
    if (inValue == 1) {
        PauseLayout->show();
        PauseLayout->raise();
        PauseCount = theT;
        ClassPause = true;
        Text14->SetText(ClassTimeText(PauseCount));
        setInput(BreakInput, false);
        FState.CanSendChat = false;
    } else if (inValue == 0) {
        ClassPause = false;
        PauseLayout->hide();
        setInput(QString(), true);
        FState.CanSendChat = true;
    }
}

void TWQBoardFrame::SetClassEnd(bool inB)
{
    // Set before the dialog opens, so that news of the teacher leaving no longer raises the prompt
    // from then on. The room id is also taken beforehand and stays the one of the class that
    // ended.
    ClassEnds = true;
    const QString rid = QString::number(theRID);
    if (inB) {
        const TModalResult answer =
            MessageDlg(QStringLiteral("课程已经结束了,是否保存课程数据?"), TMsgButtons::YesNo);
        // In room 12, Yes sends "Leave 1 12"; any other answer, not only No, sends "Leave 0 12".
        send((answer == mrYes ? QStringLiteral("Leave 1 ") : QStringLiteral("Leave 0 ")) + rid);
        return;
    }
    if (MessageDlg(QStringLiteral("课程已经结束了")) == mrOk)
        send(QStringLiteral("Leave 0 ") + rid);
}

void TWQBoardFrame::SetSocketError()
{
    if (MessageDlg(QStringLiteral("您与服务器的连接已中断,请检查您的网络是否正常!")) == mrOk)
        send(QStringLiteral("Leave"));
}

// For 1 it covers the board while the teacher prepares homework; any other value removes the
// cover, closes the homework view and brings the board back. The cover lies on the board's square
// only, so the right panel with the chat stays usable.
void TWQBoardFrame::SetClassWorkStatus(int32_t Index)
{
    if (Index == 1) {
        // The cover takes the board's place.
        const QRectF cover = ClassScreenLayout(size()).Board;
        Place(tishiLayout, cover);
        Place(CoverRec, QRectF(0, 0, cover.width(), cover.height()));
        Place(Text3, QRectF(0, 0, cover.width(), cover.height()));
        // A tenth of the cover's height, lowered where the notice would not fit its width.
        const QString notice = QStringLiteral("老师正在布置作业,请等待...");
        Text3->SetText(notice);
        Text3->SetFontSize(
            ShrunkToWidth(notice, Text3->Family, cover.height() / 10, cover.width()));
        tishiLayout->show();
        tishiLayout->raise();
        return;
    }
    tishiLayout->hide();
    showHomework(false);
    if (ClassWorkF)
        ClassWorkF->StopTheAnimation();
}

// Layout3 and the two normal halves of the screen are always switched together and oppositely, so
// going through this method keeps them from being shown at once or all hidden.
void TWQBoardFrame::showHomework(bool Shown)
{
    // The homework takes the whole screen: the board and the right panel make way for it.
    Layout3->setVisible(Shown);
    qipanLayout->setVisible(!Shown);
    InfoLayout->setVisible(!Shown);
    if (Shown)
        Layout3->raise();
}

// The view gets its size and its buttons before the data is read, so a homework that cannot be
// read still leaves the student with a leave button. "Receive" is sent before loading and
// therefore reports the arrival, not a successful reading.
void TWQBoardFrame::ReadClassWorkFromStream(TMemoryStream& theStream)
{
    Place(Layout3, rect());
    showHomework(true);
    if (!ClassWorkF)
        return;
    ClassWorkF->setGeometry(Layout3->rect());
    ClassWorkF->SetTijiaoVisible(true);
    ClassWorkF->SetLeaveButtonVisible(true);
    send(QStringLiteral("Receive ") + QString::number(theRID));
    try {
        ClassWorkF->LoadWorkFromStream(theStream);
    } catch (const Exception& e) {
        qWarning("classroom: a homework board was not read: %s", qUtf8Printable(e.Message));
    }
}

void TWQBoardFrame::ReceiveWorkActions(const QString& inStr)
{
    if (!ClassWorkF)
        return;
    // A faulty list ends in a warning here, so the exception does not travel on to whoever
    // delivered the line.
    try {
        ClassWorkF->ReceiveWorkActions(inStr);
    } catch (const Exception& e) {
        qWarning("classroom: the rest of a homework action list was dropped: %s",
                 qUtf8Printable(e.Message));
    }
}

void TWQBoardFrame::SetScore(int32_t inValue)
{
    if (ClassWorkF)
        ClassWorkF->SetScore(inValue);
}

// Two fields separated by a backquote choose the caption. "null`null" gives the text for no game
// record, "1`Li" names Li's homework, and any other pair is read as white, then black. The new
// text may be longer or shorter, so the caption is fitted again afterwards.
void TWQBoardFrame::SetPuInfo(const QString& inStr)
{
    QString rest = inStr;
    QString a, b;
    CutFirstField(rest, u'`', a);
    CutFirstField(rest, u'`', b);
    QString caption;
    if (a == QLatin1String("null") && b == QLatin1String("null"))
        caption = QStringLiteral("棋谱信息: 无");
    else if (a == QLatin1String("1"))
        caption = QStringLiteral("棋谱信息: ") + b + QStringLiteral("的作业");
    else
        caption = QStringLiteral("棋谱信息: ") + a + QStringLiteral("(白) vs ") + b +
                  QStringLiteral("(黑)");
    Text12->SetText(caption);
    fitCaption();
}

// ---- praise ----

void TWQBoardFrame::ReceiveSpecialActive(uint8_t inA)
{
    // The animation is made on first use and kept in FState, so a later screen finds it without a
    // parent and without a handler, as the destructor leaves it. That is why parent, geometry,
    // visibility and OnSendOut are all set again before each play.
    if (!FState.AnimationFrame) {
        FState.AnimationFrame =
            std::make_unique<TAnimationF>(AnimationLayout, FState.Resources.ProgramFolder);
    }
    TAnimationF* animation = FState.AnimationFrame.get();
    if (FManualTimers)
        animation->Timer1.SetManual();
    if (animation->parentWidget() != AnimationLayout)
        animation->setParent(AnimationLayout);
    animation->setGeometry(AnimationLayout->rect());
    animation->show();
    animation->OnSendOut = [this](QString Msg) { animationWord(Msg); };
    AnimationLayout->show();
    AnimationLayout->raise();
    animation->PlayAnimation(inA, true);
    // A kind that plays nothing leaves nothing over the board.
    if (inA < 1 || inA > 3)
        AnimationLayout->hide();
}

// "Back" is the only word acted on; it takes the layer away so that the board can be seen again.
void TWQBoardFrame::animationWord(const QString& Msg)
{
    if (Msg == QLatin1String("Back"))
        AnimationLayout->hide();
}

// ---- the exit picture ----

void TWQBoardFrame::Image2Click()
{
    // The flag is cleared before the word is sent, so the handler already sees it. The homework
    // view's "Out" takes the same two steps in workWord.
    Cleaned = false;
    send(QStringLiteral("Out ") + QString::number(theRID));
}

// The flag set here tells the mouse-leave handler that a press is still open.
void TWQBoardFrame::Image2MouseDown()
{
    BitmapAnimation1.Start(true);
    Image2OnMouseDown = true;
}

void TWQBoardFrame::Image2MouseUp()
{
    BitmapAnimation1.Start(false);
    Image2OnMouseDown = false;
}

// The screen is a child of Host and also owned by the returned pointer, so it must be released
// before Host is destroyed, or Qt deletes it as well. State has to outlive the screen, because the
// destructor still detaches the overlays kept there.
std::unique_ptr<TClassBoardFrame> MakeWQBoardFrame(QWidget* Host, TClassroomState& State)
{
    return std::make_unique<TWQBoardFrame>(Host, State);
}

} // namespace classroom
