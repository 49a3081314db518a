/*
 * Advances a step counter on the timer's callback and repaints; the paint handler turns that
 * counter into an opacity for the strokes, so the ring seems to turn while its geometry stays put.
 */
#include "homework/spinIndicator.h"

#include <QPainter>
#include <algorithm>

namespace homework {

namespace {
constexpr int SpinStrokes = 12;
}

TSpinIndicator::TSpinIndicator(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    Timer.OnTimer = [this] {
        FStep = (FStep + 1) % SpinStrokes;
        update();
    };
}

void TSpinIndicator::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = std::min(width(), height()) / 2.0;
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < SpinStrokes; ++i) {
        // Adding SpinStrokes keeps the remainder from going negative: at step 2, stroke 5 has age
        // (2 - 5 + 12) % 12 = 9 and alpha 0.25.
        const int age = (FStep - i + SpinStrokes) % SpinStrokes;
        QColor c(0x56, 0x27, 0x0F);
        c.setAlphaF(1.0 - age / double(SpinStrokes));
        p.setPen(QPen(c, std::max(2.0, r / 6), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -r * 0.45), QPointF(0, -r * 0.9));
        p.rotate(360.0 / SpinStrokes);
    }
}

} // namespace homework
