#pragma once
// The loading views' spinning indicator: twelve strokes painted round a centre, the brightest
// one turned a step on every tick of its timer.

#include <QWidget>
#include <cstdint>

#include "go/board/boardTimer.h"

namespace homework {

class TSpinIndicator : public QWidget {
public:
    explicit TSpinIndicator(QWidget* Parent);

    void Start() { Timer.Start(); }
    void Stop() { Timer.Stop(); }
    bool Enabled() const { return Timer.Enabled(); }
    int32_t Step() const { return FStep; }

    go::TBoardTimer Timer{80};

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int32_t FStep = 0;
};

} // namespace homework
