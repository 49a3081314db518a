#pragma once
// The seek bar under the board of a replayed lesson: a track with a filled part, a knob to
// drag and a bubble with the position in percent. A click on the track or the release of a
// dragged knob reports "pos " and the new value through OnSendOut.
//
// Its look is the style "newProgressbar" of the style book with the parts "Image1" (the
// track, which takes the mouse), "Image2" (the knob), "rectangle1" (the filled part),
// "image3" (the bubble) and "text1" (the percentage). The bar only sizes and places them; a
// part the style lacks is skipped. Geometry scales from a design width of 352.

#include <QWidget>
#include <cstdint>

#include "common/BasicClass.h"
#include "platform/ui/styledControl.h"

class TcustomProgressBar : public QWidget {
public:
    explicit TcustomProgressBar(QWidget* AOwner = nullptr);

    // The end of the range; 60 at creation. A maximum of 0 is taken as 100.
    int32_t max() const { return Fmax; }
    void Setmax(int32_t Value);
    // The position; ignored while the knob is dragged. Sends nothing.
    int32_t value() const { return Fvalue; }
    void Setvalue(int32_t Value);
    // max 1200, value 0.
    void Clear();

    // The styled button that fills the bar; its parts are the bar's look.
    TStyledControl* Content() const { return TheContent; }
    // The knob is being dragged.
    bool Dragging() const { return NowStartPull; }
    // The pointer is over the knob.
    bool MouseOnKnob() const { return NowMouseIn; }

    TSendOut OnSendOut; // receives "pos " and the value

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Sizes and places the parts for the current width, value and pointer.
    void LayoutStep();
    // The value a pointer at X on the track stands for.
    int32_t PositionFromX(float X) const;
    // Whether X on the track lies on the knob.
    bool OnKnob(float X) const;
    // value / max; 0 for an empty range.
    double Ratio() const;
    double Scale() const { return width() / 352.0; }
    void SendPosition();

    void TrackDown(float X);
    void TrackMove(float X);
    void TrackUp();
    void TrackLeave();

    TStyledControl* TheContent; // owned through the Qt parent
    int32_t Fmax = 60;
    int32_t Fvalue = 0;
    bool NowStartPull = false; // the knob is being dragged
    bool NowMouseIn = false;   // the pointer is over the knob
};
