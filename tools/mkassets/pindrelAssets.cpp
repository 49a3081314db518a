// The level challenge's files: the problem board's right and wrong animations (donghua/b… a
// green tick, donghua/a… a red cross, three animations of three frames each, the mark growing
// from frame to frame) and its short sounds (donghua/dui-… rising for a right answer,
// donghua/cuo-… falling for a wrong one), and the level map's icon positions (cgpz.txt).
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "tools/mkassets/modules.h"

namespace mkassets {

namespace pindrel {
using namespace theme;
using synth::TNote;
using synth::TSamples;
using synth::TTimbre;

// One frame of an animation: the row's text names the set ("b1" … "b3" a tick, "a1" … "a3" a
// cross), the number is the frame (1 to 3), and the mark grows with it. The second animation
// puts a ring round the mark, the third a few stars.
QImage answerFrame(const TCall& C)
{
    const bool right = C.Text.startsWith(u'b');
    const int kind = std::clamp(C.Text.mid(1).toInt(), 1, 3);
    const int frame = std::clamp(C.Number, 1, 3);
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgba(right ? Good : Alert);
    const double w = image.width(), h = image.height();
    const double scale = 0.5 + 0.2 * frame;
    const QRectF box((1 - scale) * w / 2, (1 - scale) * h / 2, scale * w, scale * h);
    if (kind == 2) {
        p.setPen(QPen(colour.lighter(130), w * 0.04));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box.adjusted(-w * 0.05, -h * 0.05, w * 0.05, h * 0.05));
    }
    QPen pen(colour, w * 0.09 * scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath mark;
    if (right) {
        mark.moveTo(box.left() + box.width() * 0.12, box.top() + box.height() * 0.55);
        mark.lineTo(box.left() + box.width() * 0.4, box.top() + box.height() * 0.82);
        mark.lineTo(box.left() + box.width() * 0.9, box.top() + box.height() * 0.2);
    } else {
        mark.moveTo(box.left() + box.width() * 0.18, box.top() + box.height() * 0.18);
        mark.lineTo(box.right() - box.width() * 0.18, box.bottom() - box.height() * 0.18);
        mark.moveTo(box.right() - box.width() * 0.18, box.top() + box.height() * 0.18);
        mark.lineTo(box.left() + box.width() * 0.18, box.bottom() - box.height() * 0.18);
    }
    p.drawPath(mark);
    if (kind == 3) {
        const double s = w * 0.05 * frame;
        for (const QPointF at :
             {QPointF(0.15 * w, 0.15 * h), QPointF(0.85 * w, 0.2 * h), QPointF(0.8 * w, 0.85 * h)})
            DrawGlyph(p, QRectF(at.x() - s, at.y() - s, 2 * s, 2 * s), TGlyph::Star,
                      QColor::fromRgba(Gold));
    }
    return image;
}

constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, F5 = 698.46, G5 = 783.99, A5 = 880.0,
                 C6 = 1046.5, A4 = 440.0, F4 = 349.23, D4 = 293.66;

// A right answer: a short rising figure, one of five.
TSamples rightTone(const TCall& C)
{
    static const std::vector<double> figures[] = {
        {C5, E5, G5}, {D5, F5, A5}, {E5, G5, C6}, {C5, G5, C6}, {G5, A5, C6}};
    std::vector<TNote> notes;
    double at = 0;
    for (double hz : figures[std::clamp(C.Number, 1, 5) - 1]) {
        notes.push_back({hz, at, 0.25, 0.8, TTimbre::Bell});
        at += 0.11;
    }
    return synth::Notes(notes);
}

// A wrong answer: a short falling figure, one of five.
TSamples wrongTone(const TCall& C)
{
    static const std::vector<double> figures[] = {{E5, C5}, {D5, A4}, {C5, F4}, {A4, D4}, {G5, D5}};
    std::vector<TNote> notes;
    double at = 0;
    for (double hz : figures[std::clamp(C.Number, 1, 5) - 1]) {
        notes.push_back({hz, at, 0.3, 0.7, TTimbre::Soft});
        at += 0.16;
    }
    return synth::Notes(notes);
}

// The level map's icon positions: one line of 20 groups on the 1150 x 750 map, a path that
// runs along the top, down the right side, back along the bottom, up the left side and winds
// through the middle. Each of the three group forms is used: "x,y" where the road runs down
// into an icon, "x,y,fan" where it runs up, and explicit entry and exit points elsewhere.
QByteArray levelPositions(const TCall&)
{
    static const char* const groups[] = {"150,60,150&110,250&110",
                                         "330,80,330&130,430&130",
                                         "510,60,510&110,610&110",
                                         "690,80,690&130,790&130",
                                         "870,60,870&110,920&160",
                                         "900,240",
                                         "900,420",
                                         "720,600,820&650,720&650",
                                         "540,620,640&670,540&670",
                                         "360,600,460&650,360&650",
                                         "180,620,280&670,230&625",
                                         "180,420,fan",
                                         "180,240,230&340,280&290",
                                         "330,250,330&300,430&300",
                                         "480,240,480&290,580&290",
                                         "630,250,630&300,730&300",
                                         "780,240,780&290,830&340",
                                         "720,430,770&435,720&480",
                                         "540,450,640&500,540&500",
                                         "360,430,460&480,360&480"};
    QByteArray line;
    for (const char* g : groups) {
        if (!line.isEmpty())
            line += '`';
        line += g;
    }
    return line + "\r\n";
}

constexpr TAssetRow Files[] = {
    {.Name = "cgpz.txt", .Data = levelPositions},
    {.Name = "donghua/a1%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "a1"},
    {.Name = "donghua/a2%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "a2"},
    {.Name = "donghua/a3%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "a3"},
    {.Name = "donghua/b1%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "b1"},
    {.Name = "donghua/b2%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "b2"},
    {.Name = "donghua/b3%1.png",
     .First = 1,
     .Last = 3,
     .Width = 240,
     .Height = 240,
     .Paint = answerFrame,
     .Text = "b3"},
    {.Name = "donghua/dui-%1.wav", .First = 1, .Last = 5, .Sound = rightTone},
    {.Name = "donghua/cuo-%1.wav", .First = 1, .Last = 5, .Sound = wrongTone},
};

} // namespace pindrel

TModule PindrelModule()
{
    return {"Pindrel", theme::AccentPindrel, pindrel::Files, {}, {}};
}

} // namespace mkassets
