/*
 * Keeps a range and a position and draws them by sizing the parts of a style. Changes from the
 * host and from the mouse both end in LayoutStep, which recomputes the whole geometry from Fvalue,
 * Fmax and the two pointer flags. Mouse events arrive through the track part, and PositionFromX
 * turns their X into a value. Only the mouse paths send a position; the host's setters do not.
 */
#include "common/newprogressbar.h"

#include <cmath>

TSeekBarBase::TSeekBarBase(QWidget* AOwner) : QWidget(AOwner), TheContent(new TStyledControl(this))
{
}

void TSeekBarBase::UseStyle(const QString& Name)
{
    // The handler is set before the style is chosen, so a style applied during the next call is
    // laid out too.
    TheContent->OnApplyStyleLookup = [this] { LayoutStep(); };
    TheContent->SetStyleLookup(Name);
}

void TSeekBarBase::Setmax(int32_t Value)
{
    if (Value == Fmax)
        return;
    Fmax = Value;
    LayoutStep();
}

void TSeekBarBase::Setvalue(int32_t Value)
{
    if (ValueHeld() || Value == Fvalue)
        return;
    Fvalue = Value;
    LayoutStep();
}

void TSeekBarBase::Clear()
{
    // Written directly rather than through Setvalue, so the reset also takes effect during a drag.
    Fmax = 1200;
    Fvalue = 0;
    LayoutStep();
}

void TSeekBarBase::resizeEvent(QResizeEvent*)
{
    TheContent->setGeometry(rect());
    LayoutStep();
}

void TSeekBarBase::RouteTrack(TStyleObject* Track)
{
    Track->SetHitTest(true);
    Track->OnMouseDown = [this](TMouseButton, TShiftState, float X, float) { TrackDown(X); };
    Track->OnMouseMove = [this](TShiftState, float X, float) { TrackMove(X); };
    Track->OnMouseUp = [this](TMouseButton, TShiftState, float X, float) { TrackUp(X); };
    Track->OnMouseLeave = [this] { TrackLeave(); };
}

void TSeekBarBase::Send(QString Text)
{
    Raise(OnSendOut, Text);
}

TcustomProgressBar::TcustomProgressBar(QWidget* AOwner) : TSeekBarBase(AOwner)
{
    UseStyle(QStringLiteral("newProgressbar"));
}

double TcustomProgressBar::Ratio() const
{
    return Fmax == 0 ? 0 : double(Fvalue) / Fmax;
}

void TcustomProgressBar::LayoutStep()
{
    // The range is made valid before anything is divided by it.
    if (Fmax == 0)
        Fmax = 100;
    const double s = Scale();
    const double p = Ratio();
    if (TStyleObject* track = TheContent->FindStyleResource(QStringLiteral("Image1"))) {
        track->SetHeight(24 * s);
        RouteTrack(track);
    }
    // k is the knob's left edge. At width 352, half the range gives 0.5 * 318 + 5 = 164 and the
    // full range 323, which is also the right limit 352 - 29; a value beyond the maximum stops
    // there.
    const double k = std::min(std::max(p * 318 * s + 5 * s, 5 * s), width() - 29 * s);
    if (TStyleObject* knob = TheContent->FindStyleResource(QStringLiteral("Image2"))) {
        // A dragged knob is 4 units larger and starts 2 higher, which keeps its vertical centre at
        // 12.
        if (NowStartPull)
            knob->SetBounds(QRectF(k, -2 * s, 28 * s, 28 * s));
        else
            knob->SetBounds(QRectF(k, 0, 24 * s, 24 * s));
    }
    if (TStyleObject* filled = TheContent->FindStyleResource(QStringLiteral("rectangle1"))) {
        double w = 12 * s + k;
        // At value 0 the width would still be 12 + 5 = 17 units, so it is forced to 0.
        if (Fvalue == 0 || w < 0)
            w = 0;
        filled->SetBounds(QRectF(5 * s, 4 * s, std::min(w, 342 * s), 16 * s));
    }
    if (TStyleObject* bubble = TheContent->FindStyleResource(QStringLiteral("image3"))) {
        bubble->SetVisible(NowStartPull || NowMouseIn);
        // Starting 8 left of the knob and 40 wide, the bubble is centred on the 24-wide knob.
        bubble->SetBounds(QRectF(k - 8 * s, height() - 54 * s, 40 * s, 30 * s));
    }
    if (TStyleObject* text = TheContent->FindStyleResource(QStringLiteral("text1"))) {
        text->SetHeight(24 * s);
        text->SetFontSize(float(std::max(14 * s, 8.0)));
        // The whole part of the percentage, counted in integers so 29 of 100 reads "29%".
        text->SetText(QString::number(int64_t(Fvalue) * 100 / Fmax) + u'%');
        text->Repaint();
        text->raise();
    }
}

int32_t TcustomProgressBar::PositionFromX(float X) const
{
    const double s = Scale();
    double v;
    if (X < 17 * s)
        v = 0;
    else if (X > width() - 17 * s)
        v = Fmax;
    else if (s <= 0)
        v = 0;
    else
        v = std::nearbyint((X - 17 * s) / (318 * s) * Fmax);
    return int32_t(std::max(0.0, std::min(v, double(Fmax))));
}

bool TcustomProgressBar::OnKnob(float X) const
{
    const double s = Scale();
    const double c = Ratio() * 318 * s;
    return c + 5 * s < X && X < c + 29 * s;
}

void TcustomProgressBar::SendPosition()
{
    Send(QStringLiteral("pos ") + QString::number(Fvalue));
}

void TcustomProgressBar::TrackDown(float X)
{
    // Pressing the knob only starts a drag and leaves the value alone; pressing elsewhere jumps
    // there and reports at once, without a drag.
    if (OnKnob(X) && TheContent->FindStyleResource(QStringLiteral("Image2"))) {
        NowStartPull = true;
    } else {
        Fvalue = PositionFromX(X);
        SendPosition();
    }
    LayoutStep();
}

void TcustomProgressBar::TrackMove(float X)
{
    if (NowStartPull)
        Fvalue = PositionFromX(X);
    else
        NowMouseIn = OnKnob(X);
    LayoutStep();
}

void TcustomProgressBar::TrackUp(float)
{
    // A plain click was already reported on the press, so its release must not send again.
    if (!NowStartPull || !TheContent->FindStyleResource(QStringLiteral("Image2")))
        return;
    SendPosition();
    NowStartPull = false;
    LayoutStep();
}

void TcustomProgressBar::TrackLeave()
{
    NowMouseIn = false;
    // Leaving the track ends a drag like a release, so a release that follows sends nothing more.
    if (TheContent->FindStyleResource(QStringLiteral("Image2")) && NowStartPull) {
        SendPosition();
        NowStartPull = false;
    }
    LayoutStep();
}
