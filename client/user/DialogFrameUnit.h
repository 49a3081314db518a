#pragma once
// The home's confirmation card: a message in bold red over an animated background, with a
// cancel and a confirm button, drawn in the home's own style instead of a system box. Its
// host fills a layer with it, shows the layer and hides it again when an answer comes; the
// card neither hides nor frees itself.

#include <QRectF>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "platform/ui/paintBox.h"

// The card's answer, taken by value.
using TSendOut_Dlg = std::function<void(QString Msg)>;

class TDialogFrame : public TPaintBox {
public:
    // The size the card is designed at; everything scales with the frame.
    static constexpr double DesignWidth = 450;
    static constexpr double DesignHeight = 320;

    explicit TDialogFrame(QWidget* AOwner = nullptr);

    // 1: the confirm button answers "Sure"; 2: "delete"; anything else the empty text.
    int32_t selfType = 0;

    const TSendOut_Dlg& OnSendOut() const { return FOnSendOut; }
    void SetOnSendOut(TSendOut_Dlg Value) { FOnSendOut = std::move(Value); }

    // Shows the trimmed text and starts the background animation; a blank text clears the
    // message and leaves the animation as it was.
    void SetInfo(const QString& inStr);
    // The buttons' answers, as their clicks give them.
    void CancelClick();
    void ConfirmClick();

    QString Message() const { return FMessage; }
    // The message's font size: the text box's height ÷ 145 × 30.
    double MessageFontSize() const { return TextBox().height() / 145 * 30; }
    bool AnimationRunning() const { return FAnimation.isActive(); }
    // The background picture shown (0 or 1).
    int AnimationFrame() const { return FFrame; }
    // Steps the background animation once (its timer's work).
    void StepAnimation();

    // The controls' places at the frame's size.
    QRectF TextBox() const;
    QRectF CancelButton() const;
    QRectF ConfirmButton() const;

protected:
    void Paint(QPainter& Canvas) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y) override;

private:
    QRectF scaled(double X, double Y, double W, double H) const;

    TSendOut_Dlg FOnSendOut;
    QString FMessage;
    QTimer FAnimation;
    int FFrame = 0;
};
