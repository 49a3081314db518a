/*
 * Draws prompts over a host widget: a question box with two buttons, and a short tip that a timer
 * takes away. PlaceIn moves the one frame into a host and shows both; ShowDlg or ShowTip then
 * fills a layer, and closing a prompt hides the host again. GiveBack detaches the frame from a
 * host that is going away. The question layer is built and laid out by free functions, so other
 * frames can use it too. While FPopIn is set, the animation owns the box's geometry and
 * layoutLayers leaves it alone.
 */
#include "homework/FrameTip.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSequentialAnimationGroup>
#include <algorithm>
#include <cmath>

#include "platform/ui/pictureFit.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

namespace {
const QString TipFontFamily = QStringLiteral("@微软雅黑");
constexpr int BoxWidth = 321;
constexpr int BoxHeight = 161;
constexpr int TitleHeight = 41;
constexpr int MessageHeight = 72;
constexpr int BottomHeight = 50;
constexpr int ToastWidth = 209;
constexpr int ToastHeight = 128;

// A stand-in for the box's button pictures: a rounded plate with its caption.
QImage tipButtonPicture(const QString& Caption, QColor Plate)
{
    QImage image(100, 25, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Plate);
    p.drawRoundedRect(QRectF(0.5, 0.5, 99, 24), 5, 5);
    p.setPen(Qt::white);
    QFont font(TipFontFamily);
    font.setPixelSize(14);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, Caption);
    return image;
}

QFont tipFont(double PixelSize)
{
    QFont font(TipFontFamily);
    // Qt accepts only pixel sizes above zero, and the box is so narrow at the start of its pop-in
    // that the scaled size rounds to 0.
    font.setPixelSize(std::max(1, int(std::lround(PixelSize))));
    return font;
}

// A layer that paints a rounded backdrop of one colour.
class TTipBackdrop : public QWidget {
public:
    TTipBackdrop(QColor Colour, double Radius, QWidget* Parent)
        : QWidget(Parent), FColour(Colour), FRadius(Radius)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(FColour);
        p.drawRoundedRect(QRectF(rect()), FRadius, FRadius);
    }

private:
    QColor FColour;
    double FRadius;
};
} // namespace

THoverPicture::THoverPicture(QImage Normal, QImage Hover, QWidget* Parent)
    : QWidget(Parent), FNormal(std::move(Normal)), FHover(std::move(Hover))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The normal picture alone sets the size; the hover picture is drawn into the same rectangle.
    resize(FNormal.size());
}

QSize THoverPicture::sizeHint() const
{
    return FNormal.size();
}

void THoverPicture::SetPictures(QImage Normal, QImage Hover)
{
    // The widget keeps its present size: new pictures of another size are drawn into the old
    // rectangle.
    FNormal = std::move(Normal);
    FHover = std::move(Hover);
    update();
}

void THoverPicture::Click()
{
    if (OnClick)
        OnClick();
}

void THoverPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawPicture(p, rect(), FHovered ? FHover : FNormal);
}

void THoverPicture::enterEvent(QEnterEvent*)
{
    FHovered = true;
    update();
}

void THoverPicture::leaveEvent(QEvent*)
{
    FHovered = false;
    update();
}

void THoverPicture::mouseReleaseEvent(QMouseEvent* Event)
{
    // The widget still gets the release when the mouse was dragged off it, so the position is
    // checked: letting go outside cancels the click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

void SkinButton(QPushButton* Button)
{
    Button->setCursor(Qt::PointingHandCursor);
    Button->setStyleSheet(QStringLiteral(
        "QPushButton { background: #C8894A; color: white; font-weight: bold;"
        " border: 2px solid #8A5A2B; border-radius: 8px; padding: 2px 6px; }"
        "QPushButton:hover { background: #D69A5C; }"
        "QPushButton:pressed { background: #A86E38; }"
        "QPushButton:disabled { background: #D9C7AE; color: #F4EEE4; border-color: #B8A68E; }"));
}

TTipFrame::TTipFrame(QWidget* Parent) : QWidget(Parent)
{
    // Only the layers take clicks; the frame itself lets them through.
    setAttribute(Qt::WA_TranslucentBackground);

    // The names below are shortcuts to the widgets in FQuestion. Qt's parent chain owns them, so
    // none is deleted by hand.
    FQuestion = MakeQuestionCover(this);
    lyt_showMessage = FQuestion.Cover;
    Layout14 = FQuestion.Box;
    Rectangle3 = FQuestion.TitleBand;
    Text4 = FQuestion.Title;
    Layout16 = FQuestion.MessageArea;
    txt_msgContent = FQuestion.Message;
    Rectangle5 = FQuestion.BottomBand;
    img_sureBtn = FQuestion.Sure;
    img_cancelBtn = FQuestion.Cancel;
    img_sureBtn->OnClick = [this] { img_sureBtnClick(); };
    img_cancelBtn->OnClick = [this] { img_cancelBtnClick(); };

    lyt_showTip = new QWidget(this);
    // An alpha of 153 out of 255 makes the plate 60 percent black.
    Layout1 = new TTipBackdrop(QColor(0, 0, 0, 153), 15, lyt_showTip);
    Text1 = new QLabel(Layout1);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setWordWrap(true);
    Text1->setStyleSheet(QStringLiteral("color: white;"));
    lyt_showTip->hide();

    Timer1.OnTimer = [this] { Timer1Timer(); };
    txt_msgContent->clear();
    layoutLayers();
}

TTipFrame::~TTipFrame() = default;

void TTipFrame::PlaceIn(QWidget* Host)
{
    QWidget* former = parentWidget();
    if (former != Host) {
        // Prompts end while the former host is still the parent, because passClicks also has to
        // restore mouse input on that host.
        endPrompts();
        if (former) {
            former->removeEventFilter(this);
            former->hide();
        }
        // setParent hides a widget, which is why show is called below even if the frame was
        // visible before. A null host leaves the frame detached and hidden.
        setParent(Host);
        if (Host)
            Host->installEventFilter(this);
    }
    if (!Host)
        return;
    // The filter reports later resizes only, so the present size is taken here.
    setGeometry(Host->rect());
    show();
    raise();
    Host->show();
    Host->raise();
}

void TTipFrame::GiveBack(QWidget* Borrower)
{
    QWidget* host = parentWidget();
    // The frame is taken back only if it sits in the borrower itself or somewhere beneath it; a
    // call from a former borrower changes nothing.
    if (!Borrower || !host || (host != Borrower && !Borrower->isAncestorOf(host)))
        return;
    endPrompts();
    host->removeEventFilter(this);
    hide();
    // Without a parent the frame is no longer deleted along with the borrower's children.
    setParent(nullptr);
}

// Drops both prompts without calling their callbacks, and makes the frame and its host take mouse
// input again.
void TTipFrame::endPrompts()
{
    Timer1.Stop();
    lyt_showTip->hide();
    FinishPopIn();
    lyt_showMessage->hide();
    FSureClick = nullptr;
    FCancelClick = nullptr;
    passClicks(false);
}

void TTipFrame::passClicks(bool Pass)
{
    setAttribute(Qt::WA_TransparentForMouseEvents, Pass);
    // The attribute covers a widget and its children, so the host needs it as well; otherwise it
    // would catch the clicks that the frame lets through.
    if (QWidget* host = parentWidget())
        host->setAttribute(Qt::WA_TransparentForMouseEvents, Pass);
}

bool TTipFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The overlay fills its host whatever size the host takes later.
    if (Watched == parentWidget() && Event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(Watched, Event);
}

void TTipFrame::ShowDlg(const QString& ATip, std::function<void()> ASure,
                        std::function<void()> ACancel)
{
    txt_msgContent->setText(ATip);
    // Either callback may be empty; the button then just closes the box. A second call replaces
    // the text and both callbacks of the first.
    FSureClick = std::move(ASure);
    FCancelClick = std::move(ACancel);
    passClicks(false);
    lyt_showMessage->show();
    lyt_showMessage->raise();
    popIn();
}

void TTipFrame::ShowTip(const QString& ATip, int ADissolveTime)
{
    Text1->setText(ATip);
    // A tip lets clicks through to what lies below unless the question box is open, whose buttons
    // need them. isHidden asks about the layer's own state, so a hidden host doesn't make an open
    // box count as closed.
    passClicks(lyt_showMessage->isHidden());
    lyt_showTip->show();
    lyt_showTip->raise();
    Timer1.SetInterval(ADissolveTime);
    Timer1.Start();
}

void TTipFrame::img_sureBtnClick()
{
    // The callback may show a new prompt, so it is taken before the box closes.
    const std::function<void()> sure = FSureClick;
    if (sure)
        sure();
    CloseDlg();
}

void TTipFrame::img_cancelBtnClick()
{
    const std::function<void()> cancel = FCancelClick;
    if (cancel)
        cancel();
    CloseDlg();
}

void TTipFrame::Timer1Timer()
{
    Timer1.Stop();
    lyt_showTip->hide();
    hideHost();
}

void TTipFrame::CloseDlg()
{
    // The animation is stopped first, so that it can't go on moving a box that is being closed.
    FinishPopIn();
    hideHost();
    lyt_showMessage->hide();
    FSureClick = nullptr;
    FCancelClick = nullptr;
}

void TTipFrame::hideHost()
{
    // This hides the frame too, as the host's child. ShowDlg and ShowTip don't bring the host
    // back, so PlaceIn must be called before the next prompt can be seen.
    if (QWidget* host = parentWidget())
        host->hide();
}

// Builds the widgets hidden, without positions or click handlers: the caller sets OnClick on Sure
// and Cancel and calls LayOutQuestionCover. The struct holds plain pointers to widgets that Parent
// owns through the Cover.
TQuestionCover MakeQuestionCover(QWidget* Parent)
{
    TQuestionCover c;
    c.Cover = new TTipBackdrop(QColor(255, 255, 255, 128), 5, Parent);
    MarkLayered(c.Cover); // a veil over its frame, which stays to be seen
    c.Box = new QWidget(c.Cover);
    c.TitleBand = new TTipBackdrop(QColor(175, 238, 238), 0, c.Box);
    c.Title = new QLabel(QStringLiteral("   平台提示"), c.TitleBand);
    c.MessageArea = new TTipBackdrop(Qt::white, 0, c.Box);
    c.Message = new QLabel(c.MessageArea);
    c.Message->setAlignment(Qt::AlignCenter);
    c.Message->setWordWrap(true);
    c.BottomBand = new TTipBackdrop(Qt::white, 0, c.Box);
    c.Sure = new THoverPicture(tipButtonPicture(QStringLiteral("确定"), QColor(0, 150, 136)),
                               tipButtonPicture(QStringLiteral("确定"), QColor(0, 188, 170)),
                               c.BottomBand);
    c.Cancel = new THoverPicture(tipButtonPicture(QStringLiteral("取消"), QColor(158, 158, 158)),
                                 tipButtonPicture(QStringLiteral("取消"), QColor(189, 189, 189)),
                                 c.BottomBand);
    c.Cover->hide();
    return c;
}

// Width and height scale separately, each up to MaxFactor, and the result is centred. With both
// factors at 1 the box is 321 by 161; the lower limit of 1 keeps it from vanishing in a tiny host.
QRect QuestionBoxPlace(QSize Size)
{
    const double sx = std::min(TTipFrame::MaxFactor, double(Size.width()) / TTipFrame::DesignWidth);
    const double sy =
        std::min(TTipFrame::MaxFactor, double(Size.height()) / TTipFrame::DesignHeight);
    const int w = std::max(1, int(std::lround(BoxWidth * sx)));
    const int h = std::max(1, int(std::lround(BoxHeight * sy)));
    return {(Size.width() - w) / 2, (Size.height() - h) / 2, w, h};
}

// With Box false the box keeps the geometry it has and only its contents are fitted, which the
// pop-in relies on while it sizes the box itself.
void LayOutQuestionCover(const TQuestionCover& Cover, bool Box)
{
    if (QWidget* parent = Cover.Cover->parentWidget())
        Cover.Cover->setGeometry(parent->rect());
    if (Box)
        Cover.Box->setGeometry(QuestionBoxPlace(Cover.Cover->size()));
    // The box's bands follow its height; the texts its width.
    const int bw = Cover.Box->width();
    const double h = double(Cover.Box->height()) / BoxHeight;
    const int title = int(std::lround(TitleHeight * h));
    const int message = int(std::lround(MessageHeight * h));
    // The bottom band takes what is left, because the three design heights add up to 163, not 161.
    // At a height of 161 the bands are 41, 72 and 48.
    const int bottom = std::max(0, Cover.Box->height() - title - message);
    Cover.TitleBand->setGeometry(0, 0, bw, title);
    Cover.Title->setGeometry(Cover.TitleBand->rect());
    Cover.Title->setFont(tipFont(16.0 * bw / BoxWidth));
    Cover.MessageArea->setGeometry(0, title, bw, message);
    Cover.Message->setGeometry(Cover.MessageArea->rect().adjusted(8, 0, -8, 0));
    Cover.Message->setFont(tipFont(15.0 * bw / BoxWidth));
    Cover.BottomBand->setGeometry(0, title + message, bw,
                                  std::min(bottom, int(std::lround(BottomHeight * h))));
    const int by = std::max(0, (Cover.BottomBand->height() - Cover.Sure->height()) / 2);
    // The buttons are centred on the first and third quarter of the width: at 321 wide, 100-wide
    // buttons start at 30 and 190.
    Cover.Sure->move(bw / 4 - Cover.Sure->width() / 2, by);
    Cover.Cancel->move(bw * 3 / 4 - Cover.Cancel->width() / 2, by);
}

QRect TTipFrame::boxTarget() const
{
    return QuestionBoxPlace(size());
}

void TTipFrame::layoutLayers()
{
    lyt_showTip->setGeometry(rect());
    // The box is placed only when no pop-in runs; otherwise each animation step would be undone at
    // once.
    LayOutQuestionCover(FQuestion, !FPopIn);

    const double sx = std::min(MaxFactor, double(width()) / DesignWidth);
    const double sy = std::min(MaxFactor, double(height()) / DesignHeight);
    const int tw = std::max(1, int(std::lround(ToastWidth * sx)));
    const int th = std::max(1, int(std::lround(ToastHeight * sy)));
    Layout1->setGeometry((width() - tw) / 2, (height() - th) / 2, tw, th);
    Text1->setGeometry(Layout1->rect().adjusted(6, 6, -6, -6));
    Text1->setFont(tipFont(18.0 * sx));
}

void TTipFrame::popIn()
{
    // Ends an animation still running from an earlier prompt, so that two never move the box
    // together.
    FinishPopIn();
    // Widgets have no scale: the box grows from a hundredth of its size at the centre to its
    // place, after a pause of 0.1 s, in 0.1 s.
    const QRect target = boxTarget();
    // Integer division makes a 321 by 161 target start at 3 by 1; a target side under 100 would
    // give 0, hence the lower limit.
    const QSize small(std::max(1, target.width() / 100), std::max(1, target.height() / 100));
    const QRect start(
        QPoint(width() / 2, height() / 2) - QPoint(small.width() / 2, small.height() / 2), small);
    Layout14->setGeometry(start);
    auto group = std::make_unique<QParallelAnimationGroup>();
    auto* delayed = new QSequentialAnimationGroup(group.get());
    delayed->addPause(100);
    auto* grow = new QPropertyAnimation(Layout14, "geometry");
    grow->setDuration(100);
    grow->setStartValue(start);
    grow->setEndValue(target);
    delayed->addAnimation(grow);
    // Each step changes the box's size alone, so the bands, texts and buttons are fitted to it
    // again here.
    QObject::connect(grow, &QPropertyAnimation::valueChanged, this, [this] { layoutLayers(); });
    // The clean-up is queued because FinishPopIn destroys the group, which must not happen while
    // that group is still emitting its finished signal.
    QObject::connect(group.get(), &QAbstractAnimation::finished, this, [this] {
        // Centred again once it has popped in.
        QMetaObject::invokeMethod(
            this, [this] { FinishPopIn(); }, Qt::QueuedConnection);
    });
    // Set before the start, so that layoutLayers already sees a running pop-in at the first step.
    FPopIn = std::move(group);
    FPopIn->start();
}

void TTipFrame::FinishPopIn()
{
    if (FPopIn) {
        // Moving the group out empties FPopIn, which lets layoutLayers below put the box at its
        // final place. Disconnecting before the stop keeps the group's own signals from calling
        // back into this frame.
        std::unique_ptr<QParallelAnimationGroup> running = std::move(FPopIn);
        running->disconnect(this);
        running->stop();
    }
    // Runs even when nothing was animating, so callers can use this method as a plain layout.
    layoutLayers();
}

void TTipFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The animation's target was worked out for the old size, so a resize ends it and places the
    // box for the new one.
    FinishPopIn();
}

} // namespace homework
