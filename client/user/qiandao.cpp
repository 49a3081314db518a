/*
 * Shows a row of seven day cells with a sign-in button and a close button, and reports clicks as
 * words to the host's handler. The pictures are drawn once into a list, and cells and button pick
 * theirs by index, so the order of QiandaoPictures and the index numbers used elsewhere must
 * change together. init builds the cells and changeday only updates the state; both lead to
 * showState, which derives each cell's look from today and istoday. placeParts scales everything
 * from its design place on each resize.
 */
#include "client/user/qiandao.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/ui/paintBox.h"

namespace qiandao_parts {

constexpr int CellWidth = 96, CellHeight = 129;
// The strip of cells and its design place, the cells' pitch and top inside it.
const QRect StripPlace(37, 144, 713, 169);
// Day d starts at d * 103 - 100: day 1 at 3, day 7 at 621.
constexpr int CellPitch = 103, CellLeft = -100, CellTop = 20;
const QRect ButtonPlace(290, 328, 196, 86);
const QRect ClosePlace(710, 48, 78, 77);
// The tick inside a cell.
const QRect TickPlace(25, 60, 49, 43);

const QColor ActiveFill(0xFFF6A623);
const QColor InactiveFill(0xFFC9C9C9);
const QColor DayText(0xFFFFFFFF);
const QColor TickColour(0xFF2EA043);
const QColor ButtonFill(0xFFE8553E);
const QColor ButtonHeld(0xFFB23A28);
const QColor ButtonDone(0xFF9A9A9A);
const QColor Background(0xFFFFF4DC);

QPixmap DayPicture(int Day, bool Active)
{
    QPixmap picture(CellWidth, CellHeight);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Active ? ActiveFill : InactiveFill);
    // Drawn one pixel inside the edges so that the smoothed border is not cut off.
    p.drawRoundedRect(QRectF(1, 1, CellWidth - 2, CellHeight - 2), 10, 10);
    p.setPen(DayText);
    p.setFont(SizedFont(18));
    // The caption ends at y 44, above the tick, which starts at 60.
    p.drawText(QRectF(0, 8, CellWidth, 36), Qt::AlignCenter, QStringLiteral("第%1天").arg(Day));
    return picture;
}

QPixmap TickPicture()
{
    QPixmap picture(TickPlace.size());
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tick;
    // These points are relative to the tick's own 49 by 43 picture. The pen adds 3.5 on each side,
    // so the stroke spans 1.5 to 47.5 across and is not clipped.
    tick.moveTo(5, 22);
    tick.lineTo(19, 36);
    tick.lineTo(44, 7);
    p.setPen(QPen(TickColour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return picture;
}

QPixmap ButtonPicture(const QColor& Fill, const QString& Text)
{
    QPixmap picture(ButtonPlace.size());
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Fill);
    p.drawRoundedRect(QRectF(2, 2, ButtonPlace.width() - 4, ButtonPlace.height() - 4), 30, 30);
    p.setPen(DayText);
    p.setFont(SizedFont(26));
    p.drawText(QRectF(QPointF(0, 0), QSizeF(ButtonPlace.size())), Qt::AlignCenter, Text);
    return picture;
}

// Position and size are each rounded to the nearest pixel, halves away from zero: TickPlace at
// half scale becomes 13, 30 with size 25 by 22.
QRect Scaled(const QRect& R, double X, double Y)
{
    return QRect(int(std::lround(R.x() * X)), int(std::lround(R.y() * Y)),
                 int(std::lround(R.width() * X)), int(std::lround(R.height() * Y)));
}

QPixmap ClosePicture()
{
    QPixmap picture(ClosePlace.size());
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ButtonFill);
    p.drawEllipse(QRectF(8, 8, ClosePlace.width() - 16, ClosePlace.height() - 16));
    p.setPen(QPen(DayText, 6, Qt::SolidLine, Qt::RoundCap));
    // The centre is kept in halves of a pixel, since the picture's height of 77 is odd.
    const QPointF c(ClosePlace.width() / 2.0, ClosePlace.height() / 2.0);
    p.drawLine(c + QPointF(-13, -13), c + QPointF(13, 13));
    p.drawLine(c + QPointF(-13, 13), c + QPointF(13, -13));
    return picture;
}

// The background of the frame, painted under its parts.
class TQiandaoBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Background);
        p.setPen(ButtonFill);
        // The size follows the height, 30 at 494, but does not fall below 12, which it reaches at
        // a height of about 198.
        p.setFont(SizedFont(float(std::max(12.0, 30.0 * height() / 494))));
        p.drawText(QRectF(0, 0, width(), height() * 0.25), Qt::AlignCenter,
                   QStringLiteral("每日签到"));
    }
};

} // namespace qiandao_parts

QList<QPixmap> QiandaoPictures()
{
    using namespace qiandao_parts;
    QList<QPixmap> list;
    // Day d takes index 2d - 2 when active and 2d - 1 when dim, so day 3 has 4 and 5. The seven
    // pairs fill 0 to 13; the tick is 14 and the button is 15 at rest, 16 held and 17 done.
    for (int day = 1; day <= 7; ++day) {
        list << DayPicture(day, true);
        list << DayPicture(day, false);
    }
    list << TickPicture();
    list << ButtonPicture(ButtonFill, QStringLiteral("签到"));
    list << ButtonPicture(ButtonHeld, QStringLiteral("签到"));
    list << ButtonPicture(ButtonDone, QStringLiteral("已签到"));
    return list;
}

// ----- TListPicture

TListPicture::TListPicture(QWidget* Parent) : QWidget(Parent) {}

void TListPicture::SetImageIndex(int32_t Index)
{
    // An unchanged index causes no repaint.
    if (Index == FImageIndex)
        return;
    FImageIndex = Index;
    update();
}

void TListPicture::paintEvent(QPaintEvent*)
{
    // Without a list, or with an index outside it, nothing is drawn and the parent shows through.
    // Otherwise the picture is stretched to the widget's size.
    if (!theImageList || FImageIndex < 0 || FImageIndex >= theImageList->size())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), (*theImageList)[FImageIndex]);
}

// ----- Tsingleday

Tsingleday::Tsingleday(QWidget* Parent) : TListPicture(Parent)
{
    resize(qiandao_parts::CellWidth, qiandao_parts::CellHeight);
}

// Gives the cell one of three looks: signed (both flags set), open but unsigned (only
// isShowImage), or dim. isShowNike without isShowImage counts as dim. isqiandao and isjihuo are
// set to match, and Day and theImageList must be set beforehand.
void Tsingleday::setNike(bool isShowNike, bool isShowImage)
{
    if (isShowNike && isShowImage) {
        SetImageIndex(2 * Day - 2);
        // The tick is made the first time the cell is signed; after that it is only shown or
        // hidden.
        if (!Nike) {
            Nike = new TListPicture(this);
            Nike->theImageList = theImageList;
            Nike->SetImageIndex(14);
        }
        // Placed from the cell's present size, so the cell should have its geometry before this
        // call.
        Nike->setGeometry(qiandao_parts::Scaled(qiandao_parts::TickPlace,
                                                double(width()) / qiandao_parts::CellWidth,
                                                double(height()) / qiandao_parts::CellHeight));
        Nike->show();
        isqiandao = true;
        isjihuo = true;
        return;
    }
    if (Nike)
        Nike->hide();
    if (isShowImage) {
        SetImageIndex(2 * Day - 2);
        isqiandao = false;
        isjihuo = true;
    } else {
        SetImageIndex(2 * Day - 1);
        isqiandao = false;
        isjihuo = false;
    }
}

// ----- Tqiandaoframe

Tqiandaoframe::Tqiandaoframe(QWidget* Parent) : QWidget(Parent), SkinImageList1(QiandaoPictures())
{
    using namespace qiandao_parts;
    Layout1 = new TQiandaoBackground(this);
    Layout2 = new QWidget(Layout1);
    SkinFMXImage1 = new TListPicture(Layout1);
    SkinFMXImage1->theImageList = &SkinImageList1;
    SkinFMXImage1->SetImageIndex(15);
    SkinFMXImage1->setCursor(Qt::PointingHandCursor);
    SkinFMXImage1->setFocusPolicy(Qt::StrongFocus);
    SkinFMXImage1->installEventFilter(this);
    // The close picture has a list of its own, which leaves the indexes of SkinImageList1 alone.
    FClosePicture << ClosePicture();
    Image29 = new TListPicture(Layout1);
    Image29->theImageList = &FClosePicture;
    Image29->SetImageIndex(0);
    Image29->setCursor(Qt::PointingHandCursor);
    Image29->installEventFilter(this);
    resize(DesignWidth, DesignHeight);
    // Called by hand, as a hidden widget gets its resize event only when shown.
    placeParts();
}

void Tqiandaoframe::init(int32_t day, bool isqiandao)
{
    today = day;
    istoday = isqiandao;
    // Exactly the seven days, whatever the day: a day outside 1 to 7 shows all signed or all
    // dim rather than a cell of its own.
    for (Tsingleday* cell : allday)
        delete cell;
    allday.clear();
    for (int32_t d = 1; d <= 7; ++d) {
        auto* cell = new Tsingleday(Layout2);
        cell->theImageList = &SkinImageList1;
        cell->Day = d;
        allday.push_back(cell);
        // A child added to a parent that is already visible stays hidden until it is shown.
        cell->show();
        cell->raise();
    }
    // Placed before showState, because setNike sizes the tick from the cell.
    placeParts();
    showState();
    resizeall();
}

// Needs init to have built the cells; without them only the button changes.
void Tqiandaoframe::changeday(int32_t day, bool isqiandao)
{
    today = day;
    istoday = isqiandao;
    showState();
}

void Tqiandaoframe::showState()
{
    // Remembered so that a key release can bring back the right picture.
    FButtonRest = istoday ? 17 : 15;
    SkinFMXImage1->SetImageIndex(FButtonRest);
    const size_t count = std::min<size_t>(allday.size(), 7);
    for (size_t i = 0; i < count; ++i) {
        Tsingleday* cell = allday[i];
        const int32_t d = cell->Day;
        // With today = 3 and signed, days 1 to 3 are ticked and 4 to 7 dim. Unsigned, days 1 and 2
        // are ticked, day 3 is active without a tick, and the rest are dim.
        if (istoday)
            cell->setNike(d <= today, d <= today);
        else if (d < today)
            cell->setNike(true, true);
        else
            cell->setNike(false, d == today);
    }
}

void Tqiandaoframe::sendOut(const QString& Word)
{
    if (!Fonsendout)
        return;
    // The handler is given a local copy, so nothing it does to the text reaches Word.
    QString text = Word;
    Fonsendout(text);
}

void Tqiandaoframe::placeParts()
{
    using namespace qiandao_parts;
    // The two axes scale separately, so the parts stretch with the frame and keep no fixed ratio.
    const double x = double(width()) / DesignWidth;
    const double y = double(height()) / DesignHeight;
    Layout1->setGeometry(rect());
    Layout2->setGeometry(Scaled(StripPlace, x, y));
    SkinFMXImage1->setGeometry(Scaled(ButtonPlace, x, y));
    Image29->setGeometry(Scaled(ClosePlace, x, y));
    // The cells scale with the strip. The last one reaches a little past the strip's design
    // width; the strip holds it whole rather than cutting its edge.
    int right = Layout2->width();
    for (Tsingleday* cell : allday) {
        cell->setGeometry(
            Scaled(QRect(cell->Day * CellPitch + CellLeft, CellTop, CellWidth, CellHeight), x, y));
        if (cell->Nike)
            cell->Nike->setGeometry(Scaled(TickPlace, x, y));
        // QRect::right() is the last pixel inside, hence the + 1. At design size day 7 ends at 621
        // + 96 = 717, so the strip grows from 713 to 717.
        right = std::max(right, cell->geometry().right() + 1);
    }
    Layout2->resize(right, Layout2->height());
}

void Tqiandaoframe::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    placeParts();
    resizeall();
}

bool Tqiandaoframe::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == SkinFMXImage1) {
        switch (Event->type()) {
        case QEvent::KeyPress:
            // A held key repeats its press and release events; skipping those keeps the button
            // from flickering. Keys change only the picture, and the events go on to the widget.
            if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat())
                SkinFMXImage1->SetImageIndex(16);
            return false;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(Event)->isAutoRepeat())
                SkinFMXImage1->SetImageIndex(FButtonRest);
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(Event);
            // A release outside the button, after dragging off it, sends nothing.
            if (mouse->button() != Qt::LeftButton ||
                !SkinFMXImage1->rect().contains(mouse->position().toPoint()))
                return false;
            // Pressed: the button shows so until the shell's state says otherwise.
            FButtonRest = 17;
            SkinFMXImage1->SetImageIndex(17);
            sendOut(QStringLiteral("qiandao"));
            return true;
        }
        default:
            return false;
        }
    }
    if (Watched == Image29 && Event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(Event);
        // As with the button, letting go outside the picture cancels the click.
        if (mouse->button() == Qt::LeftButton &&
            Image29->rect().contains(mouse->position().toPoint())) {
            sendOut(QStringLiteral("close"));
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
