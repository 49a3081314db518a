#pragma once
// The uninstaller's pictures, painted at run time, and the picture control that shows one.
// The windows are borderless: each background carries its own caption strip and close box.

#include <QFont>
#include <QImage>
#include <QRgb>
#include <QWidget>

#include <functional>

// Colours the pictures are painted in; the tests read them back.
namespace uninstallLook {
inline constexpr QRgb Caption = 0xff1492cb;   // the caption strip
inline constexpr QRgb Body = 0xffeef5fa;      // the rest of a background
inline constexpr QRgb YesNormal = 0xff2a86c8; // "yes" and "OK"
inline constexpr QRgb YesHighlighted = 0xff55b2ee;
inline constexpr QRgb NoNormal = 0xff8c98a4; // "no"
inline constexpr QRgb NoHighlighted = 0xffb4c0cb;
} // namespace uninstallLook

// The windows' font, "宋体" of the given pixel size (the labels use 14, bold).
QFont PictureFont(int Pixels = 14, bool Bold = true);

// A background of the given size with the caption text in its strip (rows 0 to 21) and, when
// asked, the close box at 388..406 × 2..15.
QImage PaintBackground(QSize Size, const QString& Caption, bool CloseBox);
// A 70 × 24 button picture with its text.
QImage PaintButton(const QString& Text, QRgb Fill);

// A picture control: shows its picture and hands its mouse input to its events, in its own
// coordinates, as the form's handlers expect. Moves arrive with no button held too.
class TImage : public QWidget {
public:
    using TMouseMove = std::function<void(Qt::MouseButtons Held, int X, int Y)>;
    using TMouseButtonEvent = std::function<void(Qt::MouseButton Button, int X, int Y)>;

    TImage(QWidget* Parent, const QRect& Bounds, const QImage& Picture);

    QImage Picture;
    TMouseButtonEvent OnMouseDown;
    TMouseMove OnMouseMove;
    TMouseButtonEvent OnMouseUp;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
};
