#pragma once
// The two layers the course shelf and the chapter list lay over their tiles: the notice strip,
// a line of white text that the frame's timer takes away, and the loading layer, the spinning
// indicator over a caption, which covers the whole frame while a reply is awaited.

#include <QString>

class QLabel;
class QRect;
class QWidget;

namespace go {
class TBoardTimer;
} // namespace go

namespace homework {

class TSpinIndicator;

struct TNoticeStrip {
    QWidget* Layout; // 431 × 58, hidden until shown
    QLabel* Text;
};
// Makes the notice strip in Frame; a tick of Timer stops it and hides the strip.
TNoticeStrip MakeNoticeStrip(QWidget* Frame, go::TBoardTimer& Timer);
// Text in the strip, centred over its frame and in front; with a Timer, started, the strip
// goes at its tick.
void ShowNoticeStrip(const TNoticeStrip& Strip, const QString& Text, go::TBoardTimer* Timer);

struct TLoadingLayer {
    QWidget* Layer; // hidden until shown
    TSpinIndicator* Indicator;
    QLabel* Caption;
};
// Makes the loading layer in Frame with the caption Text.
TLoadingLayer MakeLoadingLayer(QWidget* Frame, const QString& Text);
// Shown in front with its indicator turning; hidden with it stopped.
void ShowLoadingLayer(const TLoadingLayer& Loading);
void HideLoadingLayer(const TLoadingLayer& Loading);
// Fits the layer to Area: the indicator 100 wide and the caption's font 25 at the scale
// min(width / 792, height / 253), both about the centre.
void LayOutLoadingLayer(const TLoadingLayer& Loading, const QRect& Area);

} // namespace homework
