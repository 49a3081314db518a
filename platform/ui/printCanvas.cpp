/*
 * Turns drawing methods into self-contained calls and paints them. The drawing methods of
 * TPrintCanvas pass through Make, which packs the shape, text and opacity with the current font,
 * stroke and fill into one TCanvasCall for Paint. TPainterCanvas carries a call out on a QPainter,
 * while TCanvasRecorder answers queries over a list of calls. Measuring and painting text both go
 * through CanvasQFont, so sizes agree on the same device. Separately, a static initialiser points
 * Fontconfig at the shipped font configuration before fonts are used.
 */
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
    // The error_code overloads keep a failed lookup from throwing; an exception during static
    // initialisation would end the program.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path beside = exe.parent_path() / "fonts" / "fonts.conf";
        if (fs::exists(beside, ec))
            return beside;
    }
    // The source tree's copy, for programs and tests run from the build folder. The folder
    // comes from the build, not from __FILE__, which a compiler cache may make relative.
#ifdef RADIZ_PLATFORM_UI_DIR
    const fs::path source = fs::path(RADIZ_PLATFORM_UI_DIR) / "fonts" / "fonts.conf";
#else
    const fs::path source = fs::path(__FILE__).parent_path() / "fonts" / "fonts.conf";
#endif
    if (fs::exists(source, ec))
        return source;
    return {};
}

// Fontconfig reads FONTCONFIG_FILE once, when the first font is looked up, so the variable
// is set while the program's statics are initialised, before any application object exists.
// A value the user set is kept.
bool UseShippedFontsConfig()
{
    // getenv gives a non-null pointer even for a variable set to nothing, so that setting is left
    // alone too.
    if (std::getenv("FONTCONFIG_FILE"))
        return false;
    const std::filesystem::path file = ShippedFontsConfig();
    if (file.empty())
        return false;
    return ::setenv("FONTCONFIG_FILE", file.c_str(), 0) == 0;
}

// The side effect is what counts: initialising this constant sets the variable.
const bool FontsConfigSet = UseShippedFontsConfig();

QColor ToQColor(TAlphaColor Color)
{
    // fromRgba keeps the alpha, which the QColor constructor taking a QRgb ignores.
    return QColor::fromRgba(Color);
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
    const int dpi =
        Device && Device->logicalDpiY() > 0 ? Device->logicalDpiY() : CanvasUnitsPerInch;
    // Qt computes pixels as points * dpi / 72, so the factor here cancels it: size 12 becomes 9
    // points at 96 dpi and 1.44 points at 600 dpi, 12 pixels either way. The floor of 0.1 keeps
    // the size above zero, as Qt requires.
    f.setPointSizeF(std::max(0.1, double(Font.Size) * 72.0 / dpi));
    f.setBold(Font.Bold);
    // Hinting fits glyphs to the pixel grid, which can change text widths from one resolution to
    // another.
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
    // Lines are counted by their newlines, so a text with one newline is two lines high and an
    // empty text still one. Wrapping is not considered.
    return float(fm.height() * std::max<qsizetype>(1, Text.count(u'\n') + 1));
}

void TPrintCanvas::SetState(const TCanvasState& S)
{
    Font = S.Font;
    Stroke = S.Stroke;
    Fill = S.Fill;
}

void TPrintCanvas::Make(TCanvasOp Op, const QRectF& Rect, const QPolygonF& Points,
                        const QString& Text, float Opacity)
{
    // The state travels with the call, so TPainterCanvas paints from the call and not from the
    // canvas's current fields.
    Paint(TCanvasCall{Op, Rect, Points, Text, Opacity, State()});
}

void TPrintCanvas::FillRect(const QRectF& Rect, float Opacity)
{
    Make(TCanvasOp::FillRect, Rect, {}, {}, Opacity);
}

void TPrintCanvas::DrawRect(const QRectF& Rect, float Opacity)
{
    Make(TCanvasOp::DrawRect, Rect, {}, {}, Opacity);
}

void TPrintCanvas::FillEllipse(const QRectF& Rect, float Opacity)
{
    Make(TCanvasOp::FillEllipse, Rect, {}, {}, Opacity);
}

void TPrintCanvas::DrawEllipse(const QRectF& Rect, float Opacity)
{
    Make(TCanvasOp::DrawEllipse, Rect, {}, {}, Opacity);
}

void TPrintCanvas::FillPolygon(const QPolygonF& Points, float Opacity)
{
    // The bounding rectangle goes along so that Rect gives the extent of a polygon call too;
    // TPainterCanvas draws from Points.
    Make(TCanvasOp::FillPolygon, Points.boundingRect(), Points, {}, Opacity);
}

void TPrintCanvas::DrawPolygon(const QPolygonF& Points, float Opacity)
{
    Make(TCanvasOp::DrawPolygon, Points.boundingRect(), Points, {}, Opacity);
}

void TPrintCanvas::DrawLine(const QPointF& From, const QPointF& To, float Opacity)
{
    const QPolygonF ends{From, To};
    Make(TCanvasOp::DrawLine, ends.boundingRect(), ends, {}, Opacity);
}

void TPrintCanvas::FillText(const QRectF& Rect, const QString& Text, float Opacity)
{
    Make(TCanvasOp::FillText, Rect, {}, Text, Opacity);
}

const QPaintDevice* TPainterCanvas::MetricsDevice() const
{
    // Without a painter the result is null, and CanvasQFont then sizes the font for
    // CanvasUnitsPerInch.
    return Painter ? Painter->device() : nullptr;
}

void TPainterCanvas::Paint(const TCanvasCall& Call)
{
    if (!Painter || !Painter->isActive())
        return;
    const TCanvasState& state = Call.State;
    // This replaces the painter's opacity instead of multiplying it, so nothing carries over from
    // the call before. The painter is not restored afterwards: pen, brush and opacity stay as the
    // last call left them.
    Painter->setOpacity(Call.Opacity);
    switch (Call.Op) {
    case TCanvasOp::FillRect:
    case TCanvasOp::FillEllipse:
    case TCanvasOp::FillPolygon:
        if (state.Fill.Kind == TBrushKind::None)
            return;
        // An outline would add half its width around the filled shape.
        Painter->setPen(Qt::NoPen);
        Painter->setBrush(ToQColor(state.Fill.Color));
        break;
    case TCanvasOp::DrawRect:
    case TCanvasOp::DrawEllipse:
    case TCanvasOp::DrawPolygon:
    case TCanvasOp::DrawLine:
        // Flat caps end a line exactly at its two points, and mitred joins keep the corners of
        // rectangles sharp.
        Painter->setPen(QPen(ToQColor(state.Stroke.Color), state.Stroke.Thickness, Qt::SolidLine,
                             Qt::FlatCap, Qt::MiterJoin));
        Painter->setBrush(Qt::NoBrush);
        break;
    case TCanvasOp::FillText:
        Painter->setFont(CanvasQFont(state.Font, Painter->device()));
        // Text takes its colour from the fill, not the stroke. The brush kind is not tested here,
        // so text shows even when Kind is None.
        Painter->setPen(ToQColor(state.Fill.Color));
        Painter->setBrush(Qt::NoBrush);
        break;
    }
    switch (Call.Op) {
    case TCanvasOp::FillRect:
    case TCanvasOp::DrawRect:
        Painter->drawRect(Call.Rect);
        break;
    case TCanvasOp::FillEllipse:
    case TCanvasOp::DrawEllipse:
        Painter->drawEllipse(Call.Rect);
        break;
    case TCanvasOp::FillPolygon:
    case TCanvasOp::DrawPolygon:
        Painter->drawPolygon(Call.Points);
        break;
    case TCanvasOp::DrawLine:
        // value() yields the point (0, 0) for a missing index instead of reading out of bounds;
        // DrawLine supplies both ends, From first.
        Painter->drawLine(Call.Points.value(0), Call.Points.value(1));
        break;
    case TCanvasOp::FillText:
        // Text larger than Rect runs over its edges, still centred, instead of being cut off.
        Painter->drawText(Call.Rect, Qt::AlignCenter | Qt::TextDontClip, Call.Text);
        break;
    }
}

TCanvasRecorder::TCanvasRecorder() : Device(1, 1, QImage::Format_ARGB32)
{
    // An inch is 0.0254 metres, so this gives the image one pixel per canvas unit, up to the
    // rounding to whole dots per metre.
    const int dotsPerMeter = qRound(CanvasUnitsPerInch / 0.0254);
    Device.setDotsPerMeterX(dotsPerMeter);
    Device.setDotsPerMeterY(dotsPerMeter);
}

QList<TCanvasCall> TCanvasRecorder::Of(TCanvasOp Op) const
{
    // Matching calls are copied in the order they have in Calls.
    QList<TCanvasCall> calls;
    for (const TCanvasCall& c : Calls)
        if (c.Op == Op)
            calls.append(c);
    return calls;
}

QStringList TCanvasRecorder::Texts() const
{
    // Empty texts are listed too, so there is one entry for each FillText call.
    QStringList texts;
    for (const TCanvasCall& c : Calls)
        if (c.Op == TCanvasOp::FillText)
            texts.append(c.Text);
    return texts;
}
