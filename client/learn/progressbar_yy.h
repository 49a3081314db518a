#pragma once
// The seek and time bar of the recorded class replay: a track with a filled part and a knob,
// value and maximum in whole seconds of the voice. Everything the user does goes to the host
// as one word: "down 1" at a press, "pos " and the value while dragging and at the release,
// "up " and the value when the drag ends, and after every redraw "time mm:ss/mm:ss".
//
// Its look is the style "customProgressbar_yy" with the parts "Image1" (the track, which takes
// the mouse), "proImage" (the filled part) and "image5" (the knob); a part the style lacks is
// skipped. Geometry is designed for 499 × 57 units: the track runs 459 units from x = 15, the
// filled part starts at x = 20.

#include <QString>
#include <cstdint>

#include "common/newprogressbar.h"

namespace yy {

// Seconds as "mm:ss" (minutes above 99 keep all their digits).
QString SecondsText(int32_t Seconds);

class TCustomProgressbar : public TSeekBarBase {
public:
    explicit TCustomProgressbar(QWidget* AOwner = nullptr);

    // A drag is under way.
    bool Dragging() const { return MyControl; }

protected:
    // A maximum of 0 is drawn as 60.
    void LayoutStep() override;
    void TrackDown(float X) override;
    void TrackMove(float X) override;
    void TrackUp(float X) override;
    void TrackLeave() override;

private:
    // The value a pointer at X on the track stands for, halves to even, within 0 … max.
    int32_t ValueFromX(float X) const;
    void SendPos();

    bool MyControl = false;
};

} // namespace yy
