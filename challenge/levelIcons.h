#pragma once
// The pieces of the level map: a level icon, the road into an icon and one dot of a road.
// Icons and dots are picture controls that show one entry of the map's picture list stretched
// to their rectangle; a road is a plain object that owns its dots and lights them one by one.

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/BasicClass.h"
#include "go/board/boardTimer.h"

namespace challenge {

// A control showing picture Index of the map's picture list, stretched (nothing for an index
// outside the list).
class TMapPicture : public QWidget {
public:
    explicit TMapPicture(QWidget* Parent);

    void SetIndex(int Value);
    int Index() const { return FIndex; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FIndex = -1;
};

// A level icon: created 100 x 100; clicking an open one tells the map "1`" and its number.
class TSingleImg : public TMapPicture {
public:
    explicit TSingleImg(QWidget* Parent);

    // The picture of its state: 3 (ImgNo - 1) + FStatus.
    int StatePicture() const { return 3 * (ImgNo - 1) + FStatus; }
    // Takes State and shows its picture.
    void SetStatus(uint8_t State);

    uint8_t FStatus = 0; // 0 locked, 1 current, 2 passed
    int32_t ImgNo = 1;   // 1 to 20
    QPoint startp, endp; // where the road enters and leaves it, in map units
    TSendOut Fonsendout;

    void Click();
    void IconMouseDown();
    void IconMouseUp();
    void IconMouseEnter();
    void IconMouseLeave();

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
};

// One dot of a road: created 12 x 12.
class Tsingleroad : public TMapPicture {
public:
    explicit Tsingleroad(QWidget* Parent);

    uint8_t FStatus = 0;
    int32_t myfather = 0; // its place on the road, from 1
};

// The road into icon lineNo: its dots lie on TheParent, and its firework lights them one by
// one, every 300 ms.
class Tsingleline {
public:
    explicit Tsingleline(QWidget* Parent);
    ~Tsingleline();
    Tsingleline(const Tsingleline&) = delete;
    Tsingleline& operator=(const Tsingleline&) = delete;

    // Lays the dots from Start to End (map units) at ScaleX and ScaleY, each in State.
    void initroad(QPoint Start, QPoint End, int32_t LineNo, uint8_t State, double ScaleX,
                  double ScaleY);
    // Every dot takes the road's state and its picture.
    void refreshdoze();
    // Multiplies every dot's size and place by RatioX and RatioY.
    void resizealldoze(double RatioX, double RatioY);
    // One tick of the firework: the next dot's picture moves on by one; the tick after the
    // last dot stops.
    void firework();
    // Raises the road's state by one and starts its firework.
    void Light();

    uint8_t FStatus = 0;
    go::TBoardTimer mytime{300};
    int32_t timesecond = 0;
    std::vector<Tsingleroad*> alldoze; // owned
    QPoint startp, endp;
    QWidget* TheParent = nullptr;
    int32_t lineNo = 0;
};

} // namespace challenge
