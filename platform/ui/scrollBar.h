#pragma once

#include <QWidget>
#include <functional>

class QScrollBar;

// A scroll bar with a fractional value, as the owner-drawn lists drive it. Value stays within
// Min .. Max − ViewportSize (Min when that range is empty); every change of the value, by the
// program or by the user dragging the bar, raises OnChange once, synchronously. Enabled and
// visible are the widget's own.
class TScrollBar : public QWidget {
public:
    explicit TScrollBar(Qt::Orientation Orientation = Qt::Vertical, QWidget* AOwner = nullptr);

    double Min() const { return FMin; }
    void SetMin(double Value);
    double Max() const { return FMax; }
    void SetMax(double Value);
    double Value() const { return FValue; }
    // A value that is not a finite number is ignored, here and in the other setters.
    void SetValue(double Value);
    // The part of the range the view shows; 0 at creation.
    double ViewportSize() const { return FViewportSize; }
    void SetViewportSize(double Value);
    // The highest value the bar takes: Max − ViewportSize, at least Min.
    double HighValue() const;

    // Raised after the value changed.
    std::function<void(TScrollBar* Sender)> OnChange;

    // The Qt bar the user drags.
    QScrollBar* Bar() const { return FBar; }

    // A layout gives the bar the room and the stretch of the Qt bar it holds.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void clampValue();
    void syncBar();

    QScrollBar* FBar; // owned through the Qt parent
    double FMin = 0;
    double FMax = 100;
    double FValue = 0;
    double FViewportSize = 0;
    bool FSyncing = false; // the Qt bar is being set from the values, not by the user
};
