#include "platform/ui/printCanvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The shipped font aliases: beside the program in fonts/, else the copy in the source tree
// (programs and tests run from the build tree). Empty when neither exists.
std::filesystem::path ShippedFontsConfig()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "fonts" / "fonts.conf";
        if (fs::exists(beside, ec))
            return beside;
    }
    const fs::path source = fs::path(__FILE__).parent_path() / "fonts" / "fonts.conf";
    if (fs::exists(source, ec))
        return source;
    return {};
}

// Fontconfig reads FONTCONFIG_FILE once, when the first font is looked up, so the variable
// is set while the program's statics are initialised, before any application object exists.
// A value the user set is kept.
bool UseShippedFontsConfig()
{
    if (std::getenv("FONTCONFIG_FILE"))
        return false;
    const std::filesystem::path file = ShippedFontsConfig();
    if (file.empty())
        return false;
    return ::setenv("FONTCONFIG_FILE", file.c_str(), 0) == 0;
}

const bool FontsConfigSet = UseShippedFontsConfig();

QColor ToQColor(TAlphaColor Color)
{
    return QColor::fromRgba(Color);
}

QRectF Bounds(const QPolygonF& Points)
{
    return Points.boundingRect();
}

} // namespace

QString PrintFontsConfig()
{
    (void)FontsConfigSet;
    return qEnvironmentVariable("FONTCONFIG_FILE");
}

QFont CanvasQFont(const TCanvasFont& Font, const QPaintDevice* Device)
{
    QFont f(Font.Family);
    // Point sizes are turned into pixels at the device's resolution; this makes the pixel
    // height equal Font.Size canvas units on any device.
    const int dpi = Device && Device->logicalDpiY() > 0 ? Device->logicalDpiY() : 72;
    f.setPointSizeF(std::max(0.1, double(Font.Size) * 72.0 / dpi));
    f.setBold(Font.Bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

float TPrintCanvas::TextWidth(const QString& Text) const
{
    return float(
        QFontMetricsF(CanvasQFont(Font, MetricsDevice()), MetricsDevice()).horizontalAdvance(Text));
}

float TPrintCanvas::TextHeight(const QString& Text) const
{
    const QFontMetricsF fm(CanvasQFont(Font, MetricsDevice()), MetricsDevice());
    return float(fm.height() * std::max<qsizetype>(1, Text.count(u'\n') + 1));
}

void TPrintCanvas::SetState(const TCanvasState& S)
{
    Font = S.Font;
    Stroke = S.Stroke;
    Fill = S.Fill;
}

const QPaintDevice* TPainterCanvas::MetricsDevice() const
{
    return Painter ? Painter->device() : nullptr;
}

bool TPainterCanvas::Prepare(bool Filled, float Opacity)
{
    if (!Painter || !Painter->isActive())
        return false;
    Painter->setOpacity(Opacity);
    if (Filled) {
        if (Fill.Kind == TBrushKind::None)
            return false;
        Painter->setPen(Qt::NoPen);
        Painter->setBrush(ToQColor(Fill.Color));
    } else {
        QPen pen(ToQColor(Stroke.Color), Stroke.Thickness, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        Painter->setPen(pen);
        Painter->setBrush(Qt::NoBrush);
    }
    return true;
}

void TPainterCanvas::FillRect(const QRectF& Rect, float Opacity)
{
    if (Prepare(true, Opacity))
        Painter->drawRect(Rect);
}

void TPainterCanvas::DrawRect(const QRectF& Rect, float Opacity)
{
    if (Prepare(false, Opacity))
        Painter->drawRect(Rect);
}

void TPainterCanvas::FillEllipse(const QRectF& Rect, float Opacity)
{
    if (Prepare(true, Opacity))
        Painter->drawEllipse(Rect);
}

void TPainterCanvas::DrawEllipse(const QRectF& Rect, float Opacity)
{
    if (Prepare(false, Opacity))
        Painter->drawEllipse(Rect);
}

void TPainterCanvas::FillPolygon(const QPolygonF& Points, float Opacity)
{
    if (Prepare(true, Opacity))
        Painter->drawPolygon(Points);
}

void TPainterCanvas::DrawPolygon(const QPolygonF& Points, float Opacity)
{
    if (Prepare(false, Opacity))
        Painter->drawPolygon(Points);
}

void TPainterCanvas::DrawLine(const QPointF& From, const QPointF& To, float Opacity)
{
    if (Prepare(false, Opacity))
        Painter->drawLine(From, To);
}

void TPainterCanvas::FillText(const QRectF& Rect, const QString& Text, float Opacity)
{
    if (!Painter || !Painter->isActive())
        return;
    Painter->setOpacity(Opacity);
    Painter->setFont(CanvasQFont(Font, Painter->device()));
    Painter->setPen(ToQColor(Fill.Color));
    Painter->setBrush(Qt::NoBrush);
    Painter->drawText(Rect, Qt::AlignCenter | Qt::TextDontClip, Text);
}

TCanvasRecorder::TCanvasRecorder() : Device(1, 1, QImage::Format_ARGB32)
{
    // 72 dots an inch, the printer's canvas unit.
    const int dotsPerMeter = qRound(72 / 0.0254);
    Device.setDotsPerMeterX(dotsPerMeter);
    Device.setDotsPerMeterY(dotsPerMeter);
}

void TCanvasRecorder::Add(TCanvasOp Op, const QRectF& Rect, const QPolygonF& Points,
                          const QString& Text, float Opacity)
{
    Calls.append(TCanvasCall{Op, Rect, Points, Text, Opacity, State()});
}

void TCanvasRecorder::FillRect(const QRectF& Rect, float Opacity)
{
    Add(TCanvasOp::FillRect, Rect, {}, {}, Opacity);
}

void TCanvasRecorder::DrawRect(const QRectF& Rect, float Opacity)
{
    Add(TCanvasOp::DrawRect, Rect, {}, {}, Opacity);
}

void TCanvasRecorder::FillEllipse(const QRectF& Rect, float Opacity)
{
    Add(TCanvasOp::FillEllipse, Rect, {}, {}, Opacity);
}

void TCanvasRecorder::DrawEllipse(const QRectF& Rect, float Opacity)
{
    Add(TCanvasOp::DrawEllipse, Rect, {}, {}, Opacity);
}

void TCanvasRecorder::FillPolygon(const QPolygonF& Points, float Opacity)
{
    Add(TCanvasOp::FillPolygon, Bounds(Points), Points, {}, Opacity);
}

void TCanvasRecorder::DrawPolygon(const QPolygonF& Points, float Opacity)
{
    Add(TCanvasOp::DrawPolygon, Bounds(Points), Points, {}, Opacity);
}

void TCanvasRecorder::DrawLine(const QPointF& From, const QPointF& To, float Opacity)
{
    const QPolygonF ends{From, To};
    Add(TCanvasOp::DrawLine, Bounds(ends), ends, {}, Opacity);
}

void TCanvasRecorder::FillText(const QRectF& Rect, const QString& Text, float Opacity)
{
    Add(TCanvasOp::FillText, Rect, {}, Text, Opacity);
}

QList<TCanvasCall> TCanvasRecorder::Of(TCanvasOp Op) const
{
    QList<TCanvasCall> calls;
    for (const TCanvasCall& c : Calls)
        if (c.Op == Op)
            calls.append(c);
    return calls;
}

QStringList TCanvasRecorder::Texts() const
{
    QStringList texts;
    for (const TCanvasCall& c : Calls)
        if (c.Op == TCanvasOp::FillText)
            texts.append(c.Text);
    return texts;
}
