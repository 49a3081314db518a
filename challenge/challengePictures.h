#pragma once
// The pictures the level challenge's screens were designed with, painted at the size they are
// shown: the problem board's background, its close button and its notice bar. The animation
// pictures and sounds are files of the installation (donghua/, made by the asset tool).

#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <vector>

namespace challenge {

// The problem board's background: a sky over green hills, with a light panel behind the
// board area and one behind the hint and the counter (design size 1090 x 720).
QImage ProblemBackground(QSize Size);
// The close button, a rounded wooden sign with "返回地图"; darker while pressed.
QImage CloseButtonPicture(QSize Size, bool Pressed);
// The notice bar: a green rounded rectangle.
QImage NoticeBarPicture(QSize Size);

// The level map's background: a meadow with a winding river and hills (design 1150 x 750).
QImage MapBackground(QSize Size);

// The level map's picture list, by index: icon n (1 to 20) in state s (0 locked, 1 current,
// 2 passed) at 3 (n - 1) + s, each with its number; road dots locked, current and passed at
// 60 to 62; the current icon under the mouse at 63; the walker at rest at 64 and its two steps
// at 65 and 66; the right arrow off, on and pressed at 67 to 69, the left one at 70 to 72;
// icon n pressed at 72 + n. Painted once, on first use.
inline constexpr int MapPictureCount = 93;
const std::vector<QImage>& MapPictures();

// The main form's background: sky, distant hills and a road of stones (design 1350 x 844).
QImage FormBackground(QSize Size);

// The main form's picture list, by index: the side scroll fully unrolled (0), half rolled,
// longer and shorter (1, 2), rolled up (3); the animation switch on (4), on and pressed (5),
// off (6), off and pressed (7). Painted once, on first use.
inline constexpr int FormPictureCount = 8;
const std::vector<QImage>& FormPictures();

// A picture control: paints its picture scaled to its rectangle (nothing while it has none)
// and reports a left click released over it.
class TChallengePicture : public QWidget {
public:
    explicit TChallengePicture(QWidget* Parent);

    std::function<void()> OnClick;
    void SetPicture(const QImage& Picture);
    const QImage& Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QImage FPicture;
};

} // namespace challenge
