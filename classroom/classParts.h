#pragma once
// The small parts the class screen's frames are built of: a text box, a picture box, the
// board's two indicator buttons, the pressed-picture animation, and the pictures the frames
// paint for themselves in place of design-time bitmaps.

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "go/board/boardTimer.h"
#include "platform/ui/pictureFit.h"

namespace classroom {

// The fonts of the class screen's captions and numbers; the font configuration maps them.
inline const QString CaptionFamily = QStringLiteral("楷体");
inline const QString NumberFamily = QStringLiteral("Times New Roman");

// A rectangle in whole pixels, halves to the even neighbour.
QRect PixelRect(const QRectF& Bounds);
// Places a part at Bounds (in its parent's coordinates), rounded to whole pixels.
void Place(QWidget* Part, const QRectF& Bounds);
// Centres a Size box in Area.
QRectF Centred(const QRectF& Area, QSizeF Size);

// The width Text takes in Family at Size pixels.
double TextWidth(const QString& Text, const QString& Family, double Size);
// The fitting rule of the captions: Box height x 0.9 x 0.75, divided by (text width / box
// width) when the text is wider than the box at that size.
double FittedFontSize(const QString& Text, const QString& Family, QSizeF Box);
// Size, lowered when Text at it is wider than Limit: divided by the overshoot, then stepped
// down while the font's rounding still leaves the text too wide.
double ShrunkToWidth(const QString& Text, const QString& Family, double Size, double Limit);

// One line of text in a box. Takes no mouse hits.
class TTextPart : public QWidget {
public:
    explicit TTextPart(QWidget* Parent, const QString& Text = {},
                       const QString& Family = CaptionFamily, double Size = 12);

    QString Text() const { return FText; }
    void SetText(const QString& Value);
    double FontSize() const { return FSize; }
    void SetFontSize(double Value);
    void SetColor(const QColor& Value);
    QColor Color() const { return FColor; }
    // The font the text is drawn in.
    QFont Font() const;
    // Sets the size by the fitting rule for Sample (the own text when empty).
    void FitText(const QString& Sample = {});

    QString Family;                        // the font family
    Qt::Alignment Align = Qt::AlignCenter; // where the text stands in the box
    bool WordWrap = false;                 // long texts break into lines
    QColor Fill = Qt::transparent;         // painted under the text

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QString FText;
    double FSize;
    QColor FColor = Qt::black;
};

// A picture over a box at its own proportions (whole and centred, or filling the box with its
// middle part, by Fit), over an optional fill, at an opacity. It takes mouse hits only while
// one of its events is assigned.
class TImagePart : public QWidget {
public:
    explicit TImagePart(QWidget* Parent, QImage Picture = {});

    QImage Picture() const { return FPicture; }
    void SetPicture(const QImage& Value);
    // The picture while the pointer is over the part; none keeps Picture.
    void SetHoverPicture(const QImage& Value);
    void SetOpacity(double Value);
    // The second picture blended over the first by Amount (0 to 1), for pressed looks.
    void SetBlend(const QImage& Second, double Amount);
    // A border drawn round the box; transparent draws none.
    void SetStroke(const QColor& Colour, double Width, double Radius = 0);

    QColor Fill = Qt::transparent;
    TPictureFit Fit = TPictureFit::Whole; // how the picture takes the box
    std::function<void(Qt::MouseButton Button, float X, float Y)> OnMouseDown;
    std::function<void(Qt::MouseButton Button, float X, float Y)> OnMouseUp;
    // A release of the left button inside the part after a press on it.
    std::function<void()> OnClick;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    bool takesHits() const { return OnMouseDown || OnMouseUp || OnClick || OnMouseLeave; }

    QImage FPicture;
    QImage FHover;
    QImage FSecond;
    double FBlend = 0;
    double FOpacity = 1;
    QColor FStroke = Qt::transparent;
    double FStrokeWidth = 0;
    double FRadius = 0;
    bool FHovered = false;
    bool FPressed = false;
};

// The board's indicator buttons: the hover indicator ("movecursor", a faint ring) and the
// last-move indicator ("newIndicator", a red dot).
class TIndicatorButton : public QAbstractButton {
public:
    TIndicatorButton(QWidget* Parent, const QString& StyleLookup);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A picture that turns into its pressed form in 0.2 s and back (the exit picture), stepped by
// a board timer.
class TBitmapAnimation {
public:
    TBitmapAnimation();

    // Runs towards the pressed picture (Forward) or back.
    void Start(bool Forward);
    // How far the pressed picture shows, 0 to 1.
    double Progress() const { return double(FElapsedMs) / std::max(1, DurationMs); }
    bool Running() const { return Timer.Enabled(); }

    TImagePart* Target = nullptr; // the picture part it runs on
    QImage Normal;                // the picture at rest
    QImage Pressed;               // the pressed picture
    int32_t DurationMs = 200;
    go::TBoardTimer Timer{20};

private:
    void step();

    int32_t FElapsedMs = 0; // time towards the pressed picture, counted whole so the ends are exact
    bool FForward = true;
};

// Pictures the frames paint for themselves: a rounded card of Fill with a border of Edge and
// Caption in CaptionColour (no caption when empty).
QImage PaintedCard(QSize Size, const QColor& Fill, const QColor& Edge, const QString& Caption = {},
                   const QColor& CaptionColour = Qt::white);
// A shaded stone, black or white.
QImage PaintedStone(bool Black);
// A soft vertical gradient from Top to Bottom.
QImage PaintedGradient(QSize Size, const QColor& Top, const QColor& Bottom);

} // namespace classroom
