/*
 * Draws a message card with two buttons and turns left clicks on them into answer words for the
 * host's handler. Painting and hit testing take their rectangles from the same methods, which
 * scale the design coordinates to the current size, so a button is clickable exactly where it is
 * drawn. A timer flips the frame number, and the next paint picks the border colour from it.
 */
#include "client/user/DialogFrameUnit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

TDialogFrame::TDialogFrame(QWidget* AOwner) : TPaintBox(AOwner)
{
    resize(int(DesignWidth), int(DesignHeight));
    // The background's two pictures alternate every second while the card is shown.
    FAnimation.setInterval(1000);
    QObject::connect(&FAnimation, &QTimer::timeout, this, [this] { StepAnimation(); });
}

// Each axis scales on its own, so a card with other proportions stretches its parts. At 900 x 640
// both factors are 2 and the cancel button's 80, 241, 103, 44 becomes 160, 482, 206, 88.
QRectF TDialogFrame::scaled(double X, double Y, double W, double H) const
{
    const double sx = width() / DesignWidth;
    const double sy = height() / DesignHeight;
    return QRectF(X * sx, Y * sy, W * sx, H * sy);
}

QRectF TDialogFrame::TextBox() const
{
    return scaled(23.26, 102.4, 399.9, 123.73);
}

QRectF TDialogFrame::CancelButton() const
{
    return scaled(80, 241, 103, 44);
}

QRectF TDialogFrame::ConfirmButton() const
{
    return scaled(267, 241, 103, 44);
}

void TDialogFrame::SetInfo(const QString& inStr)
{
    const QString text = inStr.trimmed();
    if (text.isEmpty()) {
        FMessage.clear();
        Repaint();
        return;
    }
    FMessage = text;
    // Starting a timer that already runs restarts its interval, so a new message gets a full
    // second before the next flip.
    FAnimation.start();
    Repaint();
}

void TDialogFrame::CancelClick()
{
    if (FOnSendOut)
        FOnSendOut(QStringLiteral("Cancel"));
}

void TDialogFrame::ConfirmClick()
{
    if (!FOnSendOut)
        return;
    if (selfType == 1)
        FOnSendOut(QStringLiteral("Sure"));
    else if (selfType == 2)
        FOnSendOut(QStringLiteral("delete"));
    else
        FOnSendOut(QString());
}

void TDialogFrame::StepAnimation()
{
    FFrame = 1 - FFrame;
    Repaint();
}

// The answer goes out on the press, not the release. In design units cancel ends at x 183 and
// confirm begins at 267, so a point can't hit both.
void TDialogFrame::MouseDown(TMouseButton Button, TShiftState, float X, float Y)
{
    if (Button != Qt::LeftButton)
        return;
    const QPointF p(X, Y);
    if (CancelButton().contains(p))
        CancelClick();
    else if (ConfirmButton().contains(p))
        ConfirmClick();
}

namespace {

// One of the card's buttons: a rounded plate with a cross (cancel) or a tick (confirm).
void paintDialogButton(QPainter& Canvas, const QRectF& R, bool Confirm)
{
    QLinearGradient plate(R.topLeft(), R.bottomLeft());
    plate.setColorAt(0, Confirm ? QColor(0xFF, 0xC8, 0x3C) : QColor(0x9A, 0xC8, 0xF0));
    plate.setColorAt(1, Confirm ? QColor(0xF0, 0x8C, 0x14) : QColor(0x4A, 0x8C, 0xD0));
    Canvas.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), std::max(1.0, R.height() / 22)));
    Canvas.setBrush(plate);
    Canvas.drawRoundedRect(R, R.height() / 2, R.height() / 2);
    const QPointF c = R.center();
    // Half the sign's extent, from the button's height so that it scales along: 9.68 for a height
    // of 44. Positive y offsets point down, which puts the tick's corner below the centre.
    const double s = R.height() * 0.22;
    Canvas.setPen(QPen(QColor(0xFF, 0xFF, 0xFF), std::max(1.5, R.height() / 10), Qt::SolidLine,
                       Qt::RoundCap, Qt::RoundJoin));
    if (Confirm) {
        QPainterPath tick;
        tick.moveTo(c + QPointF(-s, 0));
        tick.lineTo(c + QPointF(-s / 3, s * 0.8));
        tick.lineTo(c + QPointF(s * 1.1, -s * 0.8));
        Canvas.setBrush(Qt::NoBrush);
        Canvas.drawPath(tick);
    } else {
        Canvas.drawLine(c + QPointF(-s, -s), c + QPointF(s, s));
        Canvas.drawLine(c + QPointF(-s, s), c + QPointF(s, -s));
    }
}

} // namespace

void TDialogFrame::Paint(QPainter& Canvas)
{
    Canvas.setRenderHint(QPainter::Antialiasing);
    const QRectF all(0, 0, width(), height());
    const double radius = std::min(all.width(), all.height()) * 0.06;
    // The background's two pictures differ in the glow of the card's border.
    QLinearGradient card(all.topLeft(), all.bottomLeft());
    card.setColorAt(0, QColor(0xFF, 0xF6, 0xDC));
    card.setColorAt(1, QColor(0xFF, 0xE0, 0xA8));
    Canvas.setPen(QPen(FFrame == 0 ? QColor(0xE8, 0x9A, 0x2C) : QColor(0xFF, 0xD2, 0x46),
                       std::max(2.0, all.height() / 60)));
    Canvas.setBrush(card);
    Canvas.drawRoundedRect(all.adjusted(2, 2, -2, -2), radius, radius);
    paintDialogButton(Canvas, CancelButton(), false);
    paintDialogButton(Canvas, ConfirmButton(), true);
    // The card and its buttons are already drawn here, so an empty message still leaves a card
    // that can be answered.
    if (FMessage.isEmpty())
        return;
    QFont font = SizedFont(float(MessageFontSize()), QStringLiteral("微软雅黑"));
    font.setBold(true);
    Canvas.setFont(font);
    // The buttons left a white pen behind, so the text colour has to be set after them.
    Canvas.setPen(QColor(0xFF, 0x00, 0x00));
    Canvas.drawText(TextBox(), Qt::AlignCenter | Qt::TextWordWrap, FMessage);
}
