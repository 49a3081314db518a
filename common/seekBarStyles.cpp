#include "common/seekBarStyles.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/ui/styledControl.h"

namespace {

const QColor TrackColour(0xD6, 0xDE, 0xE8);
const QColor TrackEdge(0xA9, 0xB8, 0xCA);
const QColor FilledColour(0x2F, 0x7B, 0xD6);
const QColor KnobRing(0x1F, 0x5F, 0xB0);

// Keeps parts as wide as their host (Width), as large (Whole), or as wide and along its bottom
// edge whatever height the bar gives them (Bottom), whenever the host or the part is resized.
class TPartsFollowHost : public QObject {
public:
    enum class TFollow : uint8_t { Width, Whole, Bottom };

    // After, when set, runs after every follow (a part that draws its picture at its size).
    TPartsFollowHost(QWidget* Host, QList<TStyleObject*> Parts, TFollow Follow, QObject* Owner,
                     std::function<void()> After = {})
        : QObject(Owner), FHost(Host), FFollow(Follow), FAfter(std::move(After))
    {
        for (TStyleObject* part : Parts) {
            FParts.append(part);
            if (FFollow == TFollow::Bottom)
                part->installEventFilter(this);
        }
        Host->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::Resize)
            follow();
        return false;
    }

private:
    void follow()
    {
        if (FFollowing || !FHost)
            return;
        FFollowing = true;
        for (const QPointer<TStyleObject>& part : FParts) {
            if (!part)
                continue;
            switch (FFollow) {
            case TFollow::Whole:
                part->SetBounds(QRectF(0, 0, FHost->width(), FHost->height()));
                break;
            case TFollow::Bottom: {
                const double h = part->Bounds().height();
                part->SetBounds(QRectF(0, FHost->height() - h, FHost->width(), h));
                break;
            }
            case TFollow::Width:
                part->SetWidth(FHost->width());
                break;
            }
        }
        if (FAfter)
            FAfter();
        FFollowing = false;
    }

    QPointer<QWidget> FHost;
    QList<QPointer<TStyleObject>> FParts;
    TFollow FFollow;
    std::function<void()> FAfter;
    bool FFollowing = false;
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

// "newProgressbar": the track as wide as the bar along its bottom edge, holding the filled
// part, the percentage centred on it and the knob; the bubble above the knob, in the room the
// bar leaves over the track.
void buildNewProgressbar(QWidget* Host)
{
    using TFollow = TPartsFollowHost::TFollow;
    auto* track = new TStyleObject(QStringLiteral("Image1"), Host);
    track->Fill = TrackColour;
    track->SetBounds(QRectF(0, 0, Host->width(), 24));
    auto* filled = new TStyleObject(QStringLiteral("rectangle1"), track);
    filled->Fill = FilledColour;
    auto* text = new TStyleObject(QStringLiteral("text1"), track);
    text->TextColor = QColor(0x33, 0x33, 0x33);
    text->SetBounds(QRectF(0, 0, Host->width(), 24));
    auto* knob = new TStyleObject(QStringLiteral("Image2"), track);
    knob->Picture = roundKnob();
    auto* bubble = new TStyleObject(QStringLiteral("image3"), Host);
    bubble->Fill = QColor(0, 0, 0, 0xA0);
    bubble->SetVisible(false);
    new TPartsFollowHost(Host, {track}, TFollow::Bottom, track);
    new TPartsFollowHost(track, {text}, TFollow::Width, text);
}

// "customProgressbar_yy", on its design grid of 499 by 57: the track picture fills the bar
// (its groove where the filled part runs, from 20 to 479 and 14 to 42), the filled part and a
// tall knob. The track is painted at the bar's own size, so the groove's round ends stay round
// whatever the bar's shape; the knob keeps its proportions inside the room it is given.
void buildReplayProgressbar(QWidget* Host)
{
    auto* track = new TStyleObject(QStringLiteral("Image1"), Host);
    const auto paintTrack = [track] {
        const QSize size = track->size();
        if (size.isEmpty() || track->Picture.size() == size)
            return;
        const double sx = size.width() / 499.0, sy = size.height() / 57.0;
        track->Picture = picture(size, [&](QPainter& P) {
            QPainterPath groove;
            const QRectF room(18 * sx, 12 * sy, 463 * sx, 32 * sy);
            const double r = std::min(room.width(), room.height()) / 2;
            groove.addRoundedRect(room, r, r);
            P.setPen(QPen(TrackEdge, 2));
            P.setBrush(TrackColour);
            P.drawPath(groove);
        });
        track->update();
    };
    auto* filled = new TStyleObject(QStringLiteral("proImage"), Host);
    filled->Fill = FilledColour;
    auto* knob = new TStyleObject(QStringLiteral("image5"), Host);
    knob->Picture = picture(QSize(30, 60), [](QPainter& P) {
        P.setPen(QPen(KnobRing, 3));
        P.setBrush(Qt::white);
        P.drawRoundedRect(QRectF(3, 6, 24, 48), 10, 10);
    });
    knob->PictureFit = TPictureFit::Whole;
    new TPartsFollowHost(Host, {track}, TPartsFollowHost::TFollow::Whole, track, paintTrack);
}

} // namespace

void RegisterSeekBarStyles()
{
    RegisterStyle(QStringLiteral("newProgressbar"), buildNewProgressbar);
    RegisterStyle(QStringLiteral("customProgressbar_yy"), buildReplayProgressbar);
}
