#pragma once

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cstdint>

class QFont;
class QPaintDevice;
class QPainter;

// A colour as 32-bit ARGB, alpha in the top byte.
using TAlphaColor = uint32_t;

// The colours the printed pages use.
namespace TAlphaColors {
inline constexpr TAlphaColor Black = 0xFF000000;
inline constexpr TAlphaColor White = 0xFFFFFFFF;
} // namespace TAlphaColors

// How a fill paints: not at all, or in one solid colour.
enum class TBrushKind { None, Solid };

// The font texts are drawn and measured in.
struct TCanvasFont {
    // Family name; fontconfig maps the names of the printed pages to installed fonts.
    QString Family = QStringLiteral("Times New Roman");
    // Height of the font in canvas units.
    float Size = 12;
    // Bold style.
    bool Bold = false;
    bool operator==(const TCanvasFont&) const = default;
};

// The pen of outlines and lines.
struct TCanvasStroke {
    // Colour of the pen.
    TAlphaColor Color = TAlphaColors::Black;
    // Width of the pen in canvas units.
    float Thickness = 1;
    bool operator==(const TCanvasStroke&) const = default;
};

// The brush of filled shapes and of texts.
struct TCanvasFill {
    // Colour of the brush; texts are drawn in it.
    TAlphaColor Color = TAlphaColors::Black;
    // Whether filled shapes are painted at all.
    TBrushKind Kind = TBrushKind::Solid;
    bool operator==(const TCanvasFill&) const = default;
};

// The font, pen and brush a canvas draws with, kept together so that a routine can put back
// what it found.
struct TCanvasState {
    // The font of texts and measuring.
    TCanvasFont Font;
    // The pen of outlines and lines.
    TCanvasStroke Stroke;
    // The brush of filled shapes and texts.
    TCanvasFill Fill;
    bool operator==(const TCanvasState&) const = default;
};

// Canvas units an inch on the printer: the pages are laid out in device-independent pixels.
inline constexpr int CanvasUnitsPerInch = 96;

// The drawing operations of a canvas.
enum class TCanvasOp {
    FillRect,
    DrawRect,
    FillEllipse,
    DrawEllipse,
    FillPolygon,
    DrawPolygon,
    DrawLine,
    FillText
};

// One drawing call with the state it is drawn in.
struct TCanvasCall {
    // Which operation.
    TCanvasOp Op = TCanvasOp::FillRect;
    // The rectangle of rectangles, ellipses and texts; the bounds of polygons and lines.
    QRectF Rect;
    // The corners of polygons; the two ends of lines.
    QPolygonF Points;
    // The text of FillText.
    QString Text;
    // The opacity asked for, 0 to 1.
    float Opacity = 1;
    // Font, pen and brush at the time of the call.
    TCanvasState State;
    // Centre of Rect.
    QPointF Centre() const { return Rect.center(); }
};

// A surface the printed pages are drawn on. Coordinates and sizes are canvas units; on the
// printer a canvas unit is 1/CanvasUnitsPerInch inch. Every operation draws with the current
// Font, Stroke and Fill at the given opacity (0 to 1).
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;

    // Paints Rect with the fill.
    void FillRect(const QRectF& Rect, float Opacity = 1);
    // Outlines Rect with the stroke.
    void DrawRect(const QRectF& Rect, float Opacity = 1);
    // Paints the ellipse inside Rect with the fill.
    void FillEllipse(const QRectF& Rect, float Opacity = 1);
    // Outlines the ellipse inside Rect with the stroke.
    void DrawEllipse(const QRectF& Rect, float Opacity = 1);
    // Paints the closed polygon with the fill.
    void FillPolygon(const QPolygonF& Points, float Opacity = 1);
    // Outlines the closed polygon with the stroke.
    void DrawPolygon(const QPolygonF& Points, float Opacity = 1);
    // A line with the stroke.
    void DrawLine(const QPointF& From, const QPointF& To, float Opacity = 1);
    // One line of text in the fill colour, centred in Rect both ways; a text larger than
    // Rect runs over its edges evenly.
    void FillText(const QRectF& Rect, const QString& Text, float Opacity = 1);

    // Width of Text in the current font.
    float TextWidth(const QString& Text) const;
    // Height of a line of Text in the current font.
    float TextHeight(const QString& Text) const;

    // The font of texts and measuring.
    TCanvasFont Font;
    // The pen of outlines and lines.
    TCanvasStroke Stroke;
    // The brush of filled shapes and texts.
    TCanvasFill Fill;

    // The font, pen and brush together.
    TCanvasState State() const { return {Font, Stroke, Fill}; }
    // Puts back a state taken with State().
    void SetState(const TCanvasState& S);

protected:
    // Carries out one drawing call; Call.State is the canvas's state.
    virtual void Paint(const TCanvasCall& Call) = 0;
    // The device whose resolution texts are measured at.
    virtual const QPaintDevice* MetricsDevice() const = 0;

private:
    // Paints a call of Op with the current state.
    void Make(TCanvasOp Op, const QRectF& Rect, const QPolygonF& Points, const QString& Text,
              float Opacity);
};

// The Qt font for a canvas font on Device: its pixel height there is Font.Size.
QFont CanvasQFont(const TCanvasFont& Font, const QPaintDevice* Device);

// A canvas that paints through a QPainter (a printer page, a picture). The painter is not
// owned; while it is not active, drawing does nothing.
class TPainterCanvas : public TPrintCanvas {
public:
    explicit TPainterCanvas(QPainter* P = nullptr) : Painter(P) {}

    // Switches to another painter (the next document of a printer).
    void SetPainter(QPainter* P) { Painter = P; }

protected:
    void Paint(const TCanvasCall& Call) override;
    const QPaintDevice* MetricsDevice() const override;

private:
    // The painter drawn through; not owned.
    QPainter* Painter;
};

// A canvas that draws nothing and stores every call, for tests. Texts are measured as on the
// printer.
class TCanvasRecorder : public TPrintCanvas {
public:
    TCanvasRecorder();

    // The calls in the order they were made.
    QList<TCanvasCall> Calls;
    // The calls of one operation, in order.
    QList<TCanvasCall> Of(TCanvasOp Op) const;
    // The texts drawn, in order.
    QStringList Texts() const;
    void Clear() { Calls.clear(); }

protected:
    void Paint(const TCanvasCall& Call) override { Calls.append(Call); }
    const QPaintDevice* MetricsDevice() const override { return &Device; }

private:
    // A picture at the printer's resolution that only serves measuring.
    QImage Device;
};

// The fontconfig file that maps the printed pages' font names to installed fonts, as
// FONTCONFIG_FILE names it; empty when the variable is unset.
QString PrintFontsConfig();
