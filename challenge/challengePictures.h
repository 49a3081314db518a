#pragma once
// The pictures the level challenge's screens were designed with, painted at the size they are
// shown: the problem board's background, its close button and its notice bar. The animation
// pictures and sounds are files of the installation (donghua/, made by the asset tool).

#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>

namespace challenge {

// The problem board's background: a sky over green hills, with a light panel behind the
// board area and one behind the hint and the counter (design size 1090 x 720).
QImage ProblemBackground(QSize Size);
// The close button, a rounded wooden sign with "返回地图"; darker while pressed.
QImage CloseButtonPicture(QSize Size, bool Pressed);
// The notice bar: a green rounded rectangle.
QImage NoticeBarPicture(QSize Size);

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
