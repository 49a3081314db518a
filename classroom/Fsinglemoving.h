#pragma once
// The picture sequence: numbered pictures "vexa/dh/<n>.png" shown one every 500 ms from a first
// to a last number. The class screen keeps a place for it but never makes one.

#include <QString>
#include <QWidget>
#include <cstdint>

#include "classroom/classParts.h"
#include "go/board/boardTimer.h"

namespace classroom {

class Tsinglemoving : public QWidget {
public:
    explicit Tsinglemoving(QWidget* AOwner = nullptr);

    // Shows picture stindex and runs the sequence up to fsindex.
    void init(int32_t stindex, int32_t fsindex);
    // No effect.
    void ResizeaAll() {}
    // One tick of Timer1 (500 ms).
    void Timer1Timer();

    // The folder the picture paths start from: the working folder, ending in "/".
    QString BaseFolder;
    TImagePart* Image1; // the picture, stretched over the frame
    go::TBoardTimer Timer1{500};
    int32_t mytime = 0;  // the next picture's number
    int32_t maxtime = 0; // one past the last picture's number

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // A missing picture leaves the one shown.
    void load(int32_t n);
};

} // namespace classroom
