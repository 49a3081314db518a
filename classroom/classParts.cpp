/*
 * Supplies the building blocks of a screen drawn with plain Qt widgets: rectangle and font-size
 * arithmetic, a text box, a picture box, two indicator looks, a timed change between two pictures,
 * and images painted in memory. The setters store a value and ask for a repaint; the drawing
 * itself happens later, in paintEvent, from the stored fields. Fill, Fit, Align and WordWrap are
 * bare public fields, so changing one shows only at the next repaint. The animation has no drawing
 * of its own: it pushes its pictures into Target through SetPicture and SetBlend.
 */
#include "classroom/classParts.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

#include "platform/ui/paintBox.h"

namespace classroom {

QRect PixelRect(const QRectF& Bounds)
{
    // The edges are rounded, not the sizes, so that boxes that meet meet on a pixel edge and a
    // box inside another stays inside it.
    // Halves go up, so that a box of a whole size keeps its size wherever it stands.
    const auto px = [](double v) { return int(std::floor(v + 0.5)); };
    // For example x 10.4 and width 20.2 give a left edge of 10 and a right edge of 31 (from 30.6),
    // so the width becomes 21. A negative size ends as 0.
    const int left = px(Bounds.x()), top = px(Bounds.y());
    return QRect(left, top, std::max(0, px(Bounds.x() + Bounds.width()) - left),
                 std::max(0, px(Bounds.y() + Bounds.height()) - top));
}

void Place(QWidget* Part, const QRectF& Bounds)
{
    if (Part)
        Part->setGeometry(PixelRect(Bounds));
}

QRectF Centred(const QRectF& Area, QSizeF Size)
{
    // A Size larger than Area is not cut: the offset turns negative and the box overhangs both
    // sides equally, so 140 in 100 starts 20 before the area.
    return QRectF(Area.x() + (Area.width() - Size.width()) / 2,
                  Area.y() + (Area.height() - Size.height()) / 2, Size.width(), Size.height());
}

double TextWidth(const QString& Text, const QString& Family, double Size)
{
    if (Text.isEmpty() || !(Size > 0))
        return 0;
    return QFontMetricsF(SizedFont(float(Size), Family)).horizontalAdvance(Text);
}

double FittedFontSize(const QString& Text, const QString& Family, QSizeF Box)
{
    // A box 40 high gives 27. The height alone sets this size; the width can only lower it, in
    // ShrunkToWidth.
    double size = Box.height() * 0.9 * 0.75;
    if (!(size > 0))
        return 0;
    return ShrunkToWidth(Text, Family, size, Box.width());
}

double ShrunkToWidth(const QString& Text, const QString& Family, double Size, double Limit)
{
    // Without a positive limit there is nothing to fit to, so the size comes back unchanged.
    if (!(Limit > 0) || !(Size > 0))
        return Size;
    double width = TextWidth(Text, Family, Size);
    if (width <= Limit)
        return Size;
    // Size 20 with a text 150 wide and a limit of 100 becomes 13.33. Width is above Limit here,
    // hence above zero, so the division is sound.
    Size *= Limit / width;
    // Glyph advances do not scale exactly with the size; a few small steps close the gap.
    for (int i = 0; i < 20 && (width = TextWidth(Text, Family, Size)) > Limit; ++i)
        Size *= 0.97;
    return Size;
}

// ---- TTextPart ----

TTextPart::TTextPart(QWidget* Parent, const QString& Text, const QString& FontFamily, double Size)
    : QWidget(Parent), Family(FontFamily), FText(Text), FSize(Size)
{
    // Mouse events go to whatever lies beneath, so a caption laid over a clickable picture does
    // not swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TTextPart::SetText(const QString& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    update();
}

void TTextPart::SetFontSize(double Value)
{
    FSize = Value;
    update();
}

void TTextPart::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

QFont TTextPart::Font() const
{
    return SizedFont(float(std::max(0.5, FSize)), Family);
}

// Uses the widget's present size, so the part must be placed first. The result is not kept up to
// date: after a resize or a longer text, call it again. Passing the longest of several texts as
// Sample gives them a common size.
void TTextPart::FitText(const QString& Sample)
{
    SetFontSize(FittedFontSize(Sample.isEmpty() ? FText : Sample, Family, size()));
}

void TTextPart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (Fill.alpha() != 0)
        p.fillRect(rect(), Fill);
    if (FText.isEmpty() || !(FSize > 0))
        return;
    p.setFont(Font());
    p.setPen(FColor);
    // Without WordWrap the text stays on one line, line breaks in it being drawn as spaces.
    p.drawText(QRectF(rect()), int(Align) | (WordWrap ? Qt::TextWordWrap : Qt::TextSingleLine),
               FText);
}

// ---- TImagePart ----

TImagePart::TImagePart(QWidget* Parent, QImage Picture)
    : QWidget(Parent), FPicture(std::move(Picture))
{
}

void TImagePart::SetPicture(const QImage& Value)
{
    FPicture = Value;
    update();
}

void TImagePart::SetHoverPicture(const QImage& Value)
{
    FHover = Value;
    update();
}

void TImagePart::SetOpacity(double Value)
{
    FOpacity = Value;
    update();
}

void TImagePart::SetBlend(const QImage& Second, double Amount)
{
    FSecond = Second;
    // The clamp keeps the product with FOpacity in paintEvent within the range of an opacity.
    FBlend = std::clamp(Amount, 0.0, 1.0);
    update();
}

void TImagePart::SetStroke(const QColor& Colour, double Width, double Radius)
{
    FStroke = Colour;
    FStrokeWidth = Width;
    FRadius = Radius;
    update();
}

// Paints from back to front: fill, picture, blended second picture, border. The part's opacity
// applies to all four.
void TImagePart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(FOpacity);
    const QRectF area(rect());
    if (Fill.alpha() != 0) {
        if (FRadius > 0) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Fill);
            p.drawRoundedRect(area, FRadius, FRadius);
        } else {
            p.fillRect(area, Fill);
        }
    }
    const QImage& shown = FHovered && !FHover.isNull() ? FHover : FPicture;
    if (!shown.isNull())
        DrawPicture(p, area, shown, Fit);
    if (FBlend > 0 && !FSecond.isNull()) {
        // The second picture is laid over the first, which stays at full part opacity. With
        // opacity 0.5 and blend 0.4 it is drawn at 0.2; the plain opacity is then restored for the
        // border.
        p.setOpacity(FOpacity * FBlend);
        DrawPicture(p, area, FSecond, Fit);
        p.setOpacity(FOpacity);
    }
    if (FStroke.alpha() != 0 && FStrokeWidth > 0) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(FStroke, FStrokeWidth));
        p.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path is moved in by half the width. Otherwise the outer
        // half of the border would fall outside the widget and be clipped.
        const double half = FStrokeWidth / 2;
        p.drawRoundedRect(area.adjusted(half, half, -half, -half), FRadius, FRadius);
    }
}

void TImagePart::mousePressEvent(QMouseEvent* Event)
{
    if (!takesHits()) {
        // An ignored event travels on to the parent widget, so a purely decorative picture does
        // not block what it stands on.
        Event->ignore();
        return;
    }
    // Any other button pressed while the left one is held resets this, which cancels the pending
    // click.
    FPressed = Event->button() == Qt::LeftButton;
    if (OnMouseDown)
        OnMouseDown(Event->button(), float(Event->position().x()), float(Event->position().y()));
}

void TImagePart::mouseReleaseEvent(QMouseEvent* Event)
{
    if (!takesHits()) {
        Event->ignore();
        return;
    }
    // Decided before FPressed is cleared and before OnMouseUp runs; the handlers are called in the
    // order OnMouseUp, OnClick.
    const bool click = FPressed && Event->button() == Qt::LeftButton &&
                       rect().contains(Event->position().toPoint());
    FPressed = false;
    if (OnMouseUp)
        OnMouseUp(Event->button(), float(Event->position().x()), float(Event->position().y()));
    if (click && OnClick)
        OnClick();
}

void TImagePart::enterEvent(QEnterEvent*)
{
    // Tracked even without a hover picture, so one set while the pointer is already inside shows
    // at once.
    FHovered = true;
    if (!FHover.isNull())
        update();
}

void TImagePart::leaveEvent(QEvent*)
{
    FHovered = false;
    if (!FHover.isNull())
        update();
    if (OnMouseLeave)
        OnMouseLeave();
}

// ---- TIndicatorButton ----

TIndicatorButton::TIndicatorButton(QWidget* Parent, const QString& StyleLookup)
    : QAbstractButton(Parent)
{
    // The object name doubles as the choice of look: paintEvent compares it, so renaming the
    // widget changes what is drawn.
    setObjectName(StyleLookup);
    setFocusPolicy(Qt::NoFocus);
}

void TIndicatorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half of the ring's 2-pixel pen lies outside its path, and this margin keeps it within the
    // widget.
    const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (objectName() == QLatin1String("newIndicator")) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x20, 0x20));
        // In a 32-pixel button the area is 30, so the dot is 12 across.
        p.drawEllipse(Centred(area, area.size() * 0.4));
    } else {
        p.setPen(QPen(QColor(0x20, 0x60, 0xD0, 0xA0), 2));
        p.setBrush(QColor(0x20, 0x60, 0xD0, 0x30));
        p.drawEllipse(area);
    }
}

// ---- TBitmapAnimation ----

TBitmapAnimation::TBitmapAnimation()
{
    // The callback holds this object's address, so the object must stay where it was constructed
    // while the timer can fire.
    Timer.OnTimer = [this] { step(); };
}

void TBitmapAnimation::Start(bool Forward)
{
    // The elapsed time is kept, so a reversal continues from the mix now showing: turned back at
    // 120 ms, it needs six 20 ms steps to reach rest.
    FForward = Forward;
    Timer.Start();
}

void TBitmapAnimation::step()
{
    const int32_t duration = std::max(1, DurationMs);
    const int32_t delta = Timer.Interval();
    // Counts the timer's interval, not measured time: 200 ms at 20 ms takes ten steps, and late
    // ticks lengthen the run. The clamp lands exactly on 0 or the duration, which the stop test
    // below relies on.
    FElapsedMs = std::clamp(FElapsedMs + (FForward ? delta : -delta), 0, duration);
    if (Target) {
        Target->SetPicture(Normal);
        Target->SetBlend(Pressed, Progress());
    }
    if (FElapsedMs <= 0 || FElapsedMs >= duration)
        Timer.Stop();
}

// ---- painted pictures ----

QImage PaintedCard(QSize Size, const QColor& Fill, const QColor& Edge, const QString& Caption,
                   const QColor& CaptionColour)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded card are not
    // painted again.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(Size.width(), Size.height()) * 0.15;
    p.setPen(QPen(Edge, 2));
    p.setBrush(Fill);
    p.drawRoundedRect(QRectF(1, 1, Size.width() - 2, Size.height() - 2), radius, radius);
    if (!Caption.isEmpty()) {
        p.setPen(CaptionColour);
        const QRectF box(0, 0, Size.width(), Size.height());
        // The caption is fitted to a smaller box than it is centred in, leaving a margin: a 100 by
        // 60 card fits it to 80 by 36, at most size 24.3.
        p.setFont(SizedFont(float(FittedFontSize(Caption, CaptionFamily,
                                                 QSizeF(box.width() * 0.8, box.height() * 0.6))),
                            CaptionFamily));
        p.drawText(box, Qt::AlignCenter, Caption);
    }
    return image;
}

QImage PaintedStone(bool Black)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The highlight sits up and left of the stone's centre at (32, 32). The far rim is about 43
    // from it, beyond the radius of 40, and takes the end colour.
    QRadialGradient shade(QPointF(24, 22), 40);
    shade.setColorAt(0, Black ? QColor(0x70, 0x70, 0x70) : Qt::white);
    shade.setColorAt(1, Black ? QColor(0x08, 0x08, 0x08) : QColor(0xC8, 0xC8, 0xC0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRectF(2, 2, 60, 60));
    return image;
}

QImage PaintedGradient(QSize Size, const QColor& Top, const QColor& Bottom)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, Size.height());
    g.setColorAt(0, Top);
    g.setColorAt(1, Bottom);
    p.fillRect(image.rect(), g);
    return image;
}

} // namespace classroom
