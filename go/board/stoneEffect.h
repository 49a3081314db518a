#pragma once
// A short frame animation over points of a board: the capture effect over the stones a move
// took, or the placing effect over a stone just played. Each point shown gets a picture
// control of the board; every tick loads the next frame picture into them, and the tick after
// the last frame hides them and stops the timer. A missing frame file leaves the pictures as
// they were; the effect still ends on time.

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QString>

#include "go/board/boardTimer.h"

class QLabel;
class QWidget;

namespace go {

class TStoneEffect {
public:
    // An effect on Board, one frame every Interval ms, frames 1 to Frames read from FramePath
    // with the frame number for its last "%1" ("…/stoneeffect/chizi-%1.png"), over at most
    // MaxImages points.
    TStoneEffect(QWidget* Board, int32_t Interval, const QString& FramePath, int32_t Frames,
                 int32_t MaxImages);
    ~TStoneEffect();
    TStoneEffect(const TStoneEffect&) = delete;
    TStoneEffect& operator=(const TStoneEffect&) = delete;

    // Shows the effect over the first MaxImages of Cells (board pixels), from frame 1; the
    // pictures beyond them are hidden. An effect already running starts again.
    void Start(const QList<QRect>& Cells);
    // One step: the next frame, or the end after the last one.
    void Tick();
    // Ends the effect at once: every picture hidden, the timer stopped, the counter at 0.
    void Stop();

    // Whether the timer runs.
    bool Running() const { return FTimer.Enabled(); }
    // The frame shown last; 0 while idle.
    int32_t Turn() const { return FTurn; }
    // The picture controls made so far, in point order.
    const QList<QPointer<QLabel>>& Images() const { return FImages; }
    // The frame timer (tests drive it by hand).
    TBoardTimer& Timer() { return FTimer; }

private:
    // The board the pictures stand on.
    QPointer<QWidget> FBoard;
    // The frame file path before the frame number.
    QString FFramePath;
    // Frames in the effect.
    int32_t FFrames;
    // The most points one effect shows.
    int32_t FMaxImages;
    // The frame counter (CurTurn).
    int32_t FTurn = 0;
    // The picture controls, children of the board, made on demand.
    QList<QPointer<QLabel>> FImages;
    // Pictures in use by the running effect.
    int32_t FShown = 0;
    // Frame pictures read so far, by frame number.
    QHash<int32_t, QPixmap> FFrameCache;
    // The frame timer.
    TBoardTimer FTimer;
};

} // namespace go
