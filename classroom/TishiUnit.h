#pragma once
// The prompt overlay: a card with a text and optional confirm and cancel pictures, laid over
// the class board (the teacher-lost notice, the answer-submitted notice).

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "classroom/classParts.h"

namespace classroom {

// The overlay's event; never raised by this form.
using TSendOut_Hint = std::function<void(QString Msg)>;

class TtishiFrame : public QWidget {
public:
    // The design size; the parts keep their places relative to it.
    static constexpr double DesignWidth = 421;
    static constexpr double DesignHeight = 283;

    explicit TtishiFrame(QWidget* AOwner = nullptr);

    int32_t FType() const { return SelfType; }
    // 1 confirm and cancel pictures side by side, 2 the confirm picture alone, 3 neither;
    // other values are only stored.
    void SetFType(int32_t Value);
    QString FText() const { return theText; }
    // Shows the text at a third of its box's height x 0.9 x 0.75.
    void SetFText(const QString& Value);

    TSendOut_Hint OnSendOut;

    QWidget* Layout1;       // the whole card
    TImagePart* Image1;     // the card picture, stretched
    QWidget* Layout2;       // the text's box
    TTextPart* Text1;       // the text
    QWidget* Layout3;       // the pictures' strip
    TImagePart* ConfirmImg; // the confirm picture
    TImagePart* CancelImg;  // the cancel picture

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // Places the parts for the card's size and the type.
    void layOut();

    int32_t SelfType = 0;
    QString theText;
};

} // namespace classroom
