/*
 * Draws a seek bar by scaling a design of 499 by 57 to the widget's size, and turns pointer
 * positions into whole seconds. The track handlers set Fvalue, report it as text messages and call
 * LayoutStep, which places the pieces and sends the time. MyControl is true from the press until
 * release or leave.
 */
#include "client/learn/progressbar_yy.h"

#include <algorithm>
#include <cmath>

namespace yy {

namespace {
constexpr double DesignWidth = 499;
constexpr double DesignHeight = 57;
constexpr double TrackStart = 15;
constexpr double TrackLength = 459;
} // namespace

QString SecondsText(int32_t Seconds)
{
    // Minutes do not roll over into hours: 3725 gives "62:05", and a negative count gives "00:00".
    Seconds = std::max(0, Seconds);
    return QStringLiteral("%1:%2")
        .arg(Seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

TCustomProgressbar::TCustomProgressbar(QWidget* AOwner) : TSeekBarBase(AOwner)
{
    TheContent->setCursor(Qt::PointingHandCursor);
    UseStyle(QStringLiteral("customProgressbar_yy"));
}

void TCustomProgressbar::LayoutStep()
{
    // A maximum of 0 would make the ratio below divide by zero.
    if (Fmax == 0)
        Fmax = 60;
    const double sx = width() / DesignWidth;
    const double sy = height() / DesignHeight;
    const double ratio = double(Fvalue) / Fmax;
    if (TStyleObject* track = TheContent->FindStyleResource(QStringLiteral("Image1")))
        RouteTrack(track);
    if (TStyleObject* filled = TheContent->FindStyleResource(QStringLiteral("proImage")))
        filled->SetBounds(QRectF(20 * sx, 14 * sy, ratio * TrackLength * sx, 28 * sy));
    if (TStyleObject* knob = TheContent->FindStyleResource(QStringLiteral("image5")))
        // The knob is taller than the track's design; it stays within the bar.
        knob->SetBounds(QRectF((ratio * TrackLength + 8) * sx, 0, 30 * sx,
                               std::min(60 * sy, double(height()))));
    Send(QStringLiteral("time ") + SecondsText(Fvalue) + u'/' + SecondsText(Fmax));
}

int32_t TCustomProgressbar::ValueFromX(float X) const
{
    const double sx = width() / DesignWidth;
    if (sx <= 0)
        return 0;
    // At width 499 and Fmax 60, an X of 244.5 gives 229.5 * 60 / 459 = 30. Points beyond the track
    // are clamped to its ends.
    const double v = std::nearbyint((X / sx - TrackStart) * Fmax / TrackLength);
    return int32_t(std::clamp(v, 0.0, double(std::max(0, Fmax))));
}

void TCustomProgressbar::SendPos()
{
    Send(QStringLiteral("pos ") + QString::number(Fvalue));
}

void TCustomProgressbar::TrackDown(float X)
{
    Fvalue = ValueFromX(X);
    MyControl = true;
    Send(QStringLiteral("down 1"));
    LayoutStep();
}

void TCustomProgressbar::TrackMove(float X)
{
    // Without a press first, a move is mere hovering and changes nothing.
    if (!MyControl)
        return;
    Fvalue = ValueFromX(X);
    SendPos();
    LayoutStep();
}

void TCustomProgressbar::TrackUp(float X)
{
    Fvalue = ValueFromX(X);
    SendPos();
    LayoutStep();
    MyControl = false;
    Send(QStringLiteral("up ") + QString::number(Fvalue));
}

void TCustomProgressbar::TrackLeave()
{
    if (!MyControl)
        return;
    // Leaving brings no position, so the drag ends with the last value.
    Fvalue = std::clamp(Fvalue, 0, Fmax);
    SendPos();
    LayoutStep();
    MyControl = false;
    Send(QStringLiteral("up ") + QString::number(Fvalue));
}

} // namespace yy
