/*
 * Records a widget's painting instead of producing pixels. TPaintLog is the device and owns the
 * engine that QPainter reaches through paintEngine(); the engine's callbacks append to the log's
 * two vectors. Target, text and clip rectangles arrive in the painter's logical coordinates and
 * are mapped to device coordinates before they are kept.
 */
#include "tools/screens/paintLog.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace screens {

// Keeps pictures and texts; everything else (lines, fills, paths) is dropped.
class TPaintLogEngine : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating transforms or clips itself, so the
    // callbacks must apply the painter's state.
    explicit TPaintLogEngine(TPaintLog& Log) : QPaintEngine(AllFeatures), FLog(Log) {}

    // QPainter stays inactive if this returns false, and nothing would be logged.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return User; }

    void drawPixmap(const QRectF& R, const QPixmap& Drawn, const QRectF& Source) override
    {
        keepPicture(R, Source, QRectF(Drawn.rect()), Drawn.cacheKey());
    }
    void drawImage(const QRectF& R, const QImage& Drawn, const QRectF& Source,
                   Qt::ImageConversionFlags) override
    {
        keepPicture(R, Source, QRectF(Drawn.rect()), Drawn.cacheKey());
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& P, const QTextItem& Item) override
    {
        // The tight box is relative to the baseline origin, so it is moved by P before mapping.
        const QRectF ink = QFontMetricsF(Item.font()).tightBoundingRect(Item.text());
        FLog.FTexts.push_back(
            {Item.text(), Item.font(), mapped(ink.translated(P)), room(), clip()});
    }

private:
    QTransform transform() const
    {
        return painter() ? painter()->combinedTransform() : QTransform();
    }
    QRectF mapped(const QRectF& R) const { return transform().mapRect(R); }
    std::optional<QRectF> clip() const
    {
        // clipBoundingRect() is in logical coordinates, hence the mapping.
        if (painter() && painter()->hasClipping())
            return mapped(painter()->clipBoundingRect());
        return std::nullopt;
    }
    QRectF room() const
    {
        QRectF whole(QPointF(0, 0), QSizeF(FLog.FSize));
        // A clip reaching past the device is cut back here, while the Clip kept beside it stays
        // uncut.
        if (const std::optional<QRectF> c = clip())
            whole &= *c;
        return whole;
    }
    void keepPicture(const QRectF& Target, const QRectF& Source, const QRectF& Whole, qint64 Key)
    {
        if (!Target.isEmpty() && !Source.isEmpty())
            FLog.FPictures.push_back({mapped(Target), Source, Whole.size(), Key});
    }

    TPaintLog& FLog;
};

// The engine only binds a reference here, since the vectors declared after FEngine do not exist
// yet.
TPaintLog::TPaintLog(QSize Size) : FSize(Size), FEngine(std::make_unique<TPaintLogEngine>(*this)) {}

// Defaulted here because the unique_ptr needs the complete engine type to delete it.
TPaintLog::~TPaintLog() = default;

std::unique_ptr<TPaintLog> TPaintLog::Of(QWidget& Widget)
{
    auto log = std::make_unique<TPaintLog>(Widget.size());
    // Empty flags leave out DrawChildren, and also DrawWindowBackground, which render() would
    // otherwise set by default.
    Widget.render(log.get(), QPoint(), QRegion(), QWidget::RenderFlags());
    return log;
}

QPaintEngine* TPaintLog::paintEngine() const
{
    return FEngine.get();
}

int TPaintLog::metric(PaintDeviceMetric Metric) const
{
    // The widget's fonts are resolved for this device: at the screen's resolution they measure
    // as they do on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
    const int dpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    switch (Metric) {
    case PdmWidth:
        return FSize.width();
    case PdmHeight:
        return FSize.height();
    case PdmWidthMM:
        // Pixels times 25.4 over dpi in integers: 960 pixels at 96 dpi give 254 mm.
        return FSize.width() * 254 / (dpiX * 10);
    case PdmHeightMM:
        return FSize.height() * 254 / (dpiY * 10);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmPhysicalDpiX:
        return dpiX;
    case PdmDpiY:
    case PdmPhysicalDpiY:
        return dpiY;
    case PdmDevicePixelRatio:
        // A ratio of 1 keeps device coordinates equal to the widget's own units.
        return 1;
    default:
        return QPaintDevice::metric(Metric);
    }
}

} // namespace screens
