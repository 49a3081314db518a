#pragma once
// A paint device that draws nothing and keeps what was drawn on it: every picture with the
// rectangle it was drawn into and the part of the picture taken, and every run of text with its
// font, its box, the room it was given (the widget's rectangle, cut by the clip in effect) and
// that clip.
// A widget rendered on it alone (QWidget::render without its children) tells how it paints
// itself, owner-drawn captions and pictures included, in its own coordinates.

#include <QFont>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace screens {

class TPaintLogEngine;

class TPaintLog : public QPaintDevice {
public:
    // A picture drawn stretched into a rectangle (tiled pictures are not kept: a tile keeps its
    // own proportions).
    struct TPicture {
        QRectF Target; // where it went, in device coordinates
        QRectF Source; // the part of the picture that was taken
        QSizeF Whole;  // the size of the whole picture
        qint64 Key;    // the picture's identity (its cache key): the same for its every part
    };
    // A run of text as laid out.
    struct TText {
        QString Text;
        QFont Font;
        QRectF Box;                 // the ink of its glyphs at its font, in device coordinates
        QRectF Room;                // the device's rectangle, cut by the clip in effect
        std::optional<QRectF> Clip; // the clip in effect, in device coordinates, where one is
    };

    explicit TPaintLog(QSize Size);
    ~TPaintLog() override;

    // Renders Widget alone (not its children) on a fresh log of its size.
    static std::unique_ptr<TPaintLog> Of(QWidget& Widget);

    QPaintEngine* paintEngine() const override;
    const std::vector<TPicture>& Pictures() const { return FPictures; }
    const std::vector<TText>& Texts() const { return FTexts; }

protected:
    int metric(PaintDeviceMetric Metric) const override;

private:
    friend class TPaintLogEngine;
    QSize FSize;
    std::unique_ptr<TPaintLogEngine> FEngine;
    std::vector<TPicture> FPictures;
    std::vector<TText> FTexts;
};

} // namespace screens
