/*
 * Keeps a fractional scroll value and shows it on an integer Qt bar. Setters and user drags meet
 * in SetValue, which clamps the value, copies it to the bar and raises OnChange. FSyncing keeps
 * the bar's own signal from feeding the rounded value back in.
 */
#include "platform/ui/scrollBar.h"

#include <QScrollBar>
#include <cmath>

namespace {
// The Qt bar counts in int; values beyond its range stand at its ends.
int toBarUnits(double Value)
{
    return int(std::clamp(Value, -1e9, 1e9));
}
} // namespace

TScrollBar::TScrollBar(Qt::Orientation Orientation, QWidget* AOwner)
    : QWidget(AOwner), FBar(new QScrollBar(Orientation, this))
{
    QObject::connect(FBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (!FSyncing)
            SetValue(v);
    });
    setSizePolicy(FBar->sizePolicy());
    syncBar();
}

QSize TScrollBar::sizeHint() const
{
    return FBar->sizeHint();
}

QSize TScrollBar::minimumSizeHint() const
{
    return FBar->minimumSizeHint();
}

void TScrollBar::SetMin(double Value)
{
    if (!std::isfinite(Value))
        return;
    FMin = Value;
    clampValue();
}

void TScrollBar::SetMax(double Value)
{
    if (!std::isfinite(Value))
        return;
    FMax = Value;
    clampValue();
}

void TScrollBar::SetViewportSize(double Value)
{
    if (!std::isfinite(Value))
        return;
    FViewportSize = std::max(0.0, Value);
    clampValue();
}

double TScrollBar::HighValue() const
{
    // With 0 to 100 and a viewport of 30 this is 70; never going below Min also gives std::clamp
    // the ordered limits it needs.
    return std::max(FMin, FMax - FViewportSize);
}

void TScrollBar::SetValue(double Value)
{
    if (!std::isfinite(Value))
        return;
    const double v = std::clamp(Value, FMin, HighValue());
    // The range or page size may have changed even if the value did not, so the bar is still
    // refreshed.
    if (v == FValue) {
        syncBar();
        return;
    }
    FValue = v;
    syncBar();
    if (OnChange) {
        // A copy, so a handler that replaces OnChange does not destroy itself while it runs.
        const auto handler = OnChange;
        handler(this);
    }
}

void TScrollBar::clampValue()
{
    SetValue(FValue);
}

void TScrollBar::syncBar()
{
    FSyncing = true;
    // Rounding outward keeps the ends reachable: a high value of 10.2 gives the bar 11, which
    // SetValue clamps back to 10.2.
    FBar->setRange(toBarUnits(std::floor(FMin)), toBarUnits(std::ceil(HighValue())));
    FBar->setPageStep(std::max(1, toBarUnits(std::round(FViewportSize))));
    FBar->setValue(toBarUnits(std::round(FValue)));
    FSyncing = false;
}

void TScrollBar::resizeEvent(QResizeEvent*)
{
    FBar->setGeometry(rect());
}
