// The level map's walk: after a first pass of small level k of the last big level the walker
// walks the road into icon k (from icon k - 1, when k >= 2) and then the road into icon k + 1,
// one step every 300 ms, while each road lights up dot by dot.
#include <cmath>

#include "challenge/chuangguanF.h"

namespace challenge {

namespace {

// A walk segment along Road: from its start less (47, 47) to its end less (17, 17), scaled
// and rounded up, in as many steps as the road has dots.
void walkSegment(const Tsingleline& Road, double ScaleX, double ScaleY, int32_t& StartX,
                 int32_t& StartY, int32_t& EndX, int32_t& EndY, float& StepX, float& StepY)
{
    StartX = int32_t(std::ceil((Road.startp.x() - 47) * ScaleX));
    StartY = int32_t(std::ceil((Road.startp.y() - 47) * ScaleY));
    EndX = int32_t(std::ceil((Road.endp.x() - 17) * ScaleX));
    EndY = int32_t(std::ceil((Road.endp.y() - 17) * ScaleY));
    const auto c = float(Road.alldoze.size());
    // A road without dots is walked in no steps.
    StepX = c > 0 ? float(EndX - StartX) / c : 0;
    StepY = c > 0 ? float(EndY - StartY) / c : 0;
}

} // namespace

void TTchuangguanFrame::PrepareWalk()
{
    WalkSmall = presentXiaoGuan;
    const int32_t k = WalkSmall;
    Layout2->raise();
    Layout2->show();
    nowtime = 0;
    maxtime = 0;
    WalkOne = WalkTwo = 0;
    if (k < 1 || k > 19 || allline.size() < size_t(LevelIconCount - 1))
        return;
    if (k >= 2) {
        const Tsingleline& one = *allline[size_t(k - 2)];
        walkSegment(one, scaleX, scaleY, startonex, startoney, endonex, endoney, walkonex,
                    walkoney);
        WalkOne = int32_t(one.alldoze.size());
    }
    const Tsingleline& two = *allline[size_t(k - 1)];
    walkSegment(two, scaleX, scaleY, starttwox, starttwoy, endtwox, endtwoy, walktwox, walktwoy);
    WalkTwo = int32_t(two.alldoze.size());
    maxtime = WalkOne + WalkTwo + 2;
}

void TTchuangguanFrame::StepWalker()
{
    SkinFMXImage1->SetIndex(SkinFMXImage1->Index() == 65 ? 66 : 65);
}

void TTchuangguanFrame::PlaceWalker(double X, double Y)
{
    FWalkerX = X;
    FWalkerY = Y;
    SkinFMXImage1->move(qRound(X), qRound(Y));
}

void TTchuangguanFrame::MoveWalker(float DX, float DY)
{
    PlaceWalker(FWalkerX + DX, FWalkerY + DY);
}

void TTchuangguanFrame::Timer1Timer()
{
    const int32_t k = WalkSmall;
    const auto endWalk = [this] {
        SkinFMXImage1->hide();
        Layout2->hide();
        Timer1.Stop();
    };
    if (k < 1 || k > 19 || allguan.size() < size_t(LevelIconCount) ||
        allline.size() < size_t(LevelIconCount - 1)) {
        endWalk();
        return;
    }
    ++nowtime;
    StepWalker();
    Tsingleline& two = *allline[size_t(k - 1)];
    TSingleImg& next = *allguan[size_t(k)];
    if (k == 1) {
        if (nowtime == 1) {
            two.Light();
            PlaceWalker(starttwox, starttwoy);
            SkinFMXImage1->show();
            SkinFMXImage1->raise();
        } else if (nowtime < WalkTwo) {
            MoveWalker(walktwox, walktwoy);
        } else {
            allguan[0]->SetStatus(2);
            next.SetStatus(uint8_t(next.FStatus + 1));
            endWalk();
        }
        return;
    }
    Tsingleline& one = *allline[size_t(k - 2)];
    TSingleImg& icon = *allguan[size_t(k - 1)];
    const int32_t c1 = WalkOne;
    // A segment of no dots makes two steps of the walk fall on one tick: each is taken.
    if (nowtime == 1) {
        one.Light();
        PlaceWalker(startonex, startoney);
        SkinFMXImage1->show();
        SkinFMXImage1->raise();
    } else if (nowtime < c1 + 1) {
        MoveWalker(walkonex, walkoney);
    }
    if (nowtime == c1 + 1) {
        icon.SetStatus(uint8_t(icon.FStatus + 1));
        MoveWalker(walkonex, walkoney);
    } else if (nowtime == c1 + 2) {
        two.Light();
        PlaceWalker(starttwox, starttwoy);
    } else if (nowtime > c1 + 2 && nowtime < maxtime) {
        MoveWalker(walktwox, walktwoy);
    }
    if (nowtime >= maxtime) {
        next.SetStatus(uint8_t(next.FStatus + 1));
        endWalk();
    }
}

} // namespace challenge
