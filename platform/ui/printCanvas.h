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

// A surface the printed pages are drawn on. Coordinates and sizes are canvas units; on the
// printer a canvas unit is 1/72 inch. Every operation draws with the current Font, Stroke
// and Fill at the given opacity (0 to 1).
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;

    // Paints Rect with the fill.
    virtual void FillRect(const QRectF& Rect, float Opacity = 1) = 0;
    // Outlines Rect with the stroke.
    virtual void DrawRect(const QRectF& Rect, float Opacity = 1) = 0;
    // Paints the ellipse inside Rect with the fill.
    virtual void FillEllipse(const QRectF& Rect, float Opacity = 1) = 0;
    // Outlines the ellipse inside Rect with the stroke.
    virtual void DrawEllipse(const QRectF& Rect, float Opacity = 1) = 0;
    // Paints the closed polygon with the fill.
    virtual void FillPolygon(const QPolygonF& Points, float Opacity = 1) = 0;
    // Outlines the closed polygon with the stroke.
    virtual void DrawPolygon(const QPolygonF& Points, float Opacity = 1) = 0;
    // A line with the stroke.
    virtual void DrawLine(const QPointF& From, const QPointF& To, float Opacity = 1) = 0;
    // One line of text in the fill colour, centred in Rect both ways; a text larger than
    // Rect runs over its edges evenly.
    virtual void FillText(const QRectF& Rect, const QString& Text, float Opacity = 1) = 0;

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
    // The device whose resolution texts are measured at.
    virtual const QPaintDevice* MetricsDevice() const = 0;
};

// The Qt font for a canvas font on Device: its pixel height there is Font.Size.
QFont CanvasQFont(const TCanvasFont& Font, const QPaintDevice* Device);

// A canvas that paints through a QPainter (a printer page, a picture). The painter is not
// owned and must be active while the canvas draws.
class TPainterCanvas : public TPrintCanvas {
public:
    explicit TPainterCanvas(QPainter* Painter = nullptr) : Painter(Painter) {}

    // Switches to another painter (the next document of a printer).
    void SetPainter(QPainter* P) { Painter = P; }

    void FillRect(const QRectF& Rect, float Opacity = 1) override;
    void DrawRect(const QRectF& Rect, float Opacity = 1) override;
    void FillEllipse(const QRectF& Rect, float Opacity = 1) override;
    void DrawEllipse(const QRectF& Rect, float Opacity = 1) override;
    void FillPolygon(const QPolygonF& Points, float Opacity = 1) override;
    void DrawPolygon(const QPolygonF& Points, float Opacity = 1) override;
    void DrawLine(const QPointF& From, const QPointF& To, float Opacity = 1) override;
    void FillText(const QRectF& Rect, const QString& Text, float Opacity = 1) override;

protected:
    const QPaintDevice* MetricsDevice() const override;

private:
    // Sets the painter up to fill (Filled) or to stroke; false when nothing would show.
    bool Prepare(bool Filled, float Opacity);

    // The painter drawn through; not owned.
    QPainter* Painter;
};

// The drawing operations a canvas recorder stores.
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

// One recorded drawing call with the state it was drawn in.
struct TCanvasCall {
    // Which operation.
    TCanvasOp Op = TCanvasOp::FillRect;
    // The rectangle of rectangles, ellipses and texts; the bounds of polygons and lines.
    QRectF Rect;
    // The corners of polygons; the two ends of lines.
    QPolygonF Points;
    // The text of FillText.
    QString Text;
    // The opacity asked for.
    float Opacity = 1;
    // Font, pen and brush at the time of the call.
    TCanvasState State;
    // Centre of Rect.
    QPointF Centre() const { return Rect.center(); }
};

// A canvas that draws nothing and stores every call, for tests. Texts are measured as on a
// 72-dpi printer page.
class TCanvasRecorder : public TPrintCanvas {
public:
    TCanvasRecorder();

    void FillRect(const QRectF& Rect, float Opacity = 1) override;
    void DrawRect(const QRectF& Rect, float Opacity = 1) override;
    void FillEllipse(const QRectF& Rect, float Opacity = 1) override;
    void DrawEllipse(const QRectF& Rect, float Opacity = 1) override;
    void FillPolygon(const QPolygonF& Points, float Opacity = 1) override;
    void DrawPolygon(const QPolygonF& Points, float Opacity = 1) override;
    void DrawLine(const QPointF& From, const QPointF& To, float Opacity = 1) override;
    void FillText(const QRectF& Rect, const QString& Text, float Opacity = 1) override;

    // The calls in the order they were made.
    QList<TCanvasCall> Calls;
    // The calls of one operation, in order.
    QList<TCanvasCall> Of(TCanvasOp Op) const;
    // The texts drawn, in order.
    QStringList Texts() const;
    void Clear() { Calls.clear(); }

protected:
    const QPaintDevice* MetricsDevice() const override { return &Device; }

private:
    // Stores a call with the current state.
    void Add(TCanvasOp Op, const QRectF& Rect, const QPolygonF& Points, const QString& Text,
             float Opacity);

    // A 72-dpi picture that only serves measuring.
    QImage Device;
};

// The fontconfig file that maps the printed pages' font names to installed fonts, as
// FONTCONFIG_FILE names it; empty when the variable is unset.
QString PrintFontsConfig();
