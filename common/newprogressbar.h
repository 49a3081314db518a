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

// What the seek bars share: the styled content that fills them and draws their parts, the
// range and value in whole seconds, writers that redraw only on a change, and the routing of
// the track part's mouse events to the bar. Each bar names its style and lays its parts out.
class TSeekBarBase : public QWidget {
public:
    // The end of the range; 60 at creation.
    int32_t max() const { return Fmax; }
    void Setmax(int32_t Value);
    // The position; sends nothing.
    int32_t value() const { return Fvalue; }
    void Setvalue(int32_t Value);
    // max 1200, value 0.
    void Clear();

    // The styled button that fills the bar; its parts are the bar's look.
    TStyledControl* Content() const { return TheContent; }

    TSendOut OnSendOut;

protected:
    explicit TSeekBarBase(QWidget* AOwner);
    // Applies the bar's style from the style book; the bar lays out whenever it is applied.
    // Called by the bar's own constructor, once its layout can run.
    void UseStyle(const QString& Name);
    void resizeEvent(QResizeEvent* Event) override;

    // Sizes and places the parts for the current size, value and pointer.
    virtual void LayoutStep() = 0;
    // Whether Setvalue leaves the value alone now (a drag under way).
    virtual bool ValueHeld() const { return false; }
    // The track's mouse events, in the bar's units.
    virtual void TrackDown(float X) = 0;
    virtual void TrackMove(float X) = 0;
    virtual void TrackUp(float X) = 0;
    virtual void TrackLeave() = 0;
    // Gives Track (the part that takes the mouse) the bar's handlers.
    void RouteTrack(TStyleObject* Track);
    // Sends Text through OnSendOut.
    void Send(QString Text);

    TStyledControl* TheContent; // owned through the Qt parent
    int32_t Fmax = 60;
    int32_t Fvalue = 0;
};

class TcustomProgressBar : public TSeekBarBase {
public:
    explicit TcustomProgressBar(QWidget* AOwner = nullptr);

    // A maximum of 0 is taken as 100. Setvalue is ignored while the knob is dragged.

    // The knob is being dragged.
    bool Dragging() const { return NowStartPull; }
    // The pointer is over the knob.
    bool MouseOnKnob() const { return NowMouseIn; }

protected:
    void LayoutStep() override;
    bool ValueHeld() const override { return NowStartPull; }
    void TrackDown(float X) override;
    void TrackMove(float X) override;
    void TrackUp(float X) override;
    void TrackLeave() override;

private:
    // The value a pointer at X on the track stands for.
    int32_t PositionFromX(float X) const;
    // Whether X on the track lies on the knob.
    bool OnKnob(float X) const;
    // value / max; 0 for an empty range.
    double Ratio() const;
    double Scale() const { return width() / 352.0; }
    void SendPosition();

    bool NowStartPull = false; // the knob is being dragged
    bool NowMouseIn = false;   // the pointer is over the knob
};
