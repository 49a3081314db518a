#include "common/seekBarStyles.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include "platform/ui/styledControl.h"

namespace {

const QColor TrackColour(0xD6, 0xDE, 0xE8);
const QColor TrackEdge(0xA9, 0xB8, 0xCA);
const QColor FilledColour(0x2F, 0x7B, 0xD6);
const QColor KnobRing(0x1F, 0x5F, 0xB0);

// Keeps parts as wide as their host (and, for Whole, as high), whenever the host is resized.
class TPartsFollowHost : public QObject {
public:
    TPartsFollowHost(QWidget* Host, QList<TStyleObject*> Parts, bool Whole, QObject* Owner)
        : QObject(Owner), FWhole(Whole)
    {
        for (TStyleObject* part : Parts)
            FParts.append(part);
        Host->installEventFilter(this);
        follow(Host);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            follow(static_cast<QWidget*>(Watched));
        return false;
    }

private:
    void follow(const QWidget* Host)
    {
        for (const QPointer<TStyleObject>& part : FParts) {
            if (!part)
                continue;
            if (FWhole)
                part->SetBounds(QRectF(0, 0, Host->width(), Host->height()));
            else
                part->SetWidth(Host->width());
        }
    }

    QList<QPointer<TStyleObject>> FParts;
    bool FWhole;
};

// A picture of Size drawn by Paint with smoothing.
template <typename TPaint> QImage picture(QSize Size, TPaint Paint)
{
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Paint(p);
    return image;
}

// A round knob: white with a blue ring.
QImage roundKnob()
{
    return picture(QSize(48, 48), [](QPainter& P) {
        P.setPen(QPen(KnobRing, 5));
        P.setBrush(Qt::white);
        P.drawEllipse(QRectF(3, 3, 42, 42));
    });
}

// "newProgressbar": the track as wide as the bar, the filled part over it, the percentage
// centred on the track, the knob and the bubble above it.
void buildNewProgressbar(QWidget* Host)
{
    auto* track = new TStyleObject(QStringLiteral("Image1"), Host);
    track->Fill = TrackColour;
    track->SetBounds(QRectF(0, 0, Host->width(), 24));
    auto* filled = new TStyleObject(QStringLiteral("rectangle1"), Host);
    filled->Fill = FilledColour;
    auto* text = new TStyleObject(QStringLiteral("text1"), Host);
    text->TextColor = QColor(0x33, 0x33, 0x33);
    text->SetBounds(QRectF(0, 0, Host->width(), 24));
    auto* knob = new TStyleObject(QStringLiteral("Image2"), Host);
    knob->Picture = roundKnob();
    auto* bubble = new TStyleObject(QStringLiteral("image3"), Host);
    bubble->Fill = QColor(0, 0, 0, 0xA0);
    bubble->SetVisible(false);
    new TPartsFollowHost(Host, {track, text}, false, track);
}

// "customProgressbar_yy", on its design grid of 499 by 57: the track picture fills the bar
// (its groove where the filled part runs, from 20 to 479 and 14 to 42), the filled part and a
// tall knob.
void buildReplayProgressbar(QWidget* Host)
{
    auto* track = new TStyleObject(QStringLiteral("Image1"), Host);
    track->Picture = picture(QSize(499, 57), [](QPainter& P) {
        QPainterPath groove;
        groove.addRoundedRect(QRectF(18, 12, 463, 32), 14, 14);
        P.setPen(QPen(TrackEdge, 2));
        P.setBrush(TrackColour);
        P.drawPath(groove);
    });
    auto* filled = new TStyleObject(QStringLiteral("proImage"), Host);
    filled->Fill = FilledColour;
    auto* knob = new TStyleObject(QStringLiteral("image5"), Host);
    knob->Picture = picture(QSize(30, 60), [](QPainter& P) {
        P.setPen(QPen(KnobRing, 3));
        P.setBrush(Qt::white);
        P.drawRoundedRect(QRectF(3, 6, 24, 48), 10, 10);
    });
    new TPartsFollowHost(Host, {track}, true, track);
}

} // namespace

void RegisterSeekBarStyles()
{
    RegisterStyle(QStringLiteral("newProgressbar"), buildNewProgressbar);
    RegisterStyle(QStringLiteral("customProgressbar_yy"), buildReplayProgressbar);
}
