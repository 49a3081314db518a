// The voice classroom's files: its resource package (the student list's header pictures and
// the homework score pictures), the praise animation's pictures and sounds, and the sounds of
// the interactive-play modes and of the answer choice.
#include <QPainter>
#include <cmath>

#include "tools/mkassets/modules.h"

namespace mkassets {

namespace sabrune {
using namespace theme;
using synth::TNote;
using synth::TSamples;
using synth::TTimbre;

// A column header of the student list: a rounded label of the column's colour with its
// caption in white.
QImage header(const TCall& C)
{
    const QColor colour = C.Glyph == TGlyph::Medal ? C.Accent : QColor(AccentRadiz);
    return Card(C.Size, colour, colour.darker(115), C.Text, Qt::white);
}

QImage score(const TCall& C)
{
    return StarCard(C.Size, C.Number);
}

// A frame (1 to 4) of a praise animation: the gesture on a soft disc, bouncing and turning a
// little from frame to frame, with stars around it.
QImage praise(const TCall& C)
{
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = C.Size.width();
    const QPointF centre(w / 2, C.Size.height() / 2 - (C.Number % 2 ? 0 : w * 0.03));
    QColor disc(C.Accent);
    disc.setAlpha(60);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, w * 0.36, w * 0.36);
    p.save();
    p.translate(centre);
    const double tilt = C.Glyph == TGlyph::Nod ? (C.Number % 2 ? 8 : -4) : (C.Number - 2.5) * 4;
    p.rotate(tilt);
    const double side = w * (0.42 + 0.02 * (C.Number % 2));
    DrawGlyph(p, QRectF(-side / 2, -side / 2, side, side), C.Glyph, C.Accent.darker(110));
    p.restore();
    for (int k = 0; k < 5; ++k) {
        const double a = (k * 72 + C.Number * 18) * M_PI / 180;
        const QPointF at = centre + QPointF(std::cos(a), std::sin(a)) * w * 0.41;
        const double s = w * (k % 2 ? 0.05 : 0.07);
        DrawGlyph(p, QRectF(at.x() - s, at.y() - s, 2 * s, 2 * s), TGlyph::Star, QColor(Gold));
    }
    return image;
}

constexpr double C5 = 523.25, D5 = 587.33, E5 = 659.26, G5 = 783.99, A5 = 880.0, B5 = 987.77,
                 C6 = 1046.5, E6 = 1318.5, G6 = 1568.0, A6 = 1760.0;

TSamples applause(const TCall&)
{
    return synth::Applause(0.95);
}

TSamples thumbsUp(const TCall&)
{
    return synth::Notes({{E6, 0, 0.35, 0.8, TTimbre::Bell}, {A6, 0.12, 0.45, 0.8, TTimbre::Bell}});
}

TSamples nod(const TCall&)
{
    return synth::Notes({{G5, 0, 0.25, 0.8, TTimbre::Soft}, {E5, 0.18, 0.3, 0.8, TTimbre::Soft}});
}

// The modes of interactive play (0 none, 1 and 2 the teacher guiding black or white, 3 the
// students playing, 4 and 5 black or white throughout), each its own figure.
TSamples mode(const TCall& C)
{
    static const std::vector<double> figures[] = {{C5},         {C5, E5},     {C5, G5},
                                                  {E5, G5, C6}, {G5, G5, B5}, {A5, A5, E5}};
    std::vector<TNote> notes;
    double at = 0;
    for (double hz : figures[std::clamp(C.Number, 0, 5)]) {
        notes.push_back({hz, at, 0.3, 0.8, TTimbre::Bell});
        at += 0.14;
    }
    return synth::Notes(notes);
}

// The answer choice opens: a question-like figure that ends up high.
TSamples choice(const TCall&)
{
    return synth::Notes({{D5, 0, 0.25, 0.7, TTimbre::Soft},
                         {G5, 0.12, 0.25, 0.7, TTimbre::Soft},
                         {G6, 0.26, 0.4, 0.6, TTimbre::Bell}});
}

// The package the classroom opens at start: its members keep the names, sizes and order the
// class screen reads.
constexpr TAssetRow StudentPackage[] = {
    {.Name = "stu_aa.png", .Width = 78, .Height = 48, .Paint = header, .Text = "姓名"},
    {.Name = "stu_bb.png",
     .Width = 78,
     .Height = 48,
     .Paint = header,
     .Text = "级别",
     .Glyph = TGlyph::Medal},
    {.Name = "score%1.png", .First = 1, .Last = 5, .Width = 300, .Height = 120, .Paint = score},
};

constexpr TPackageRow Packages[] = {
    {"vexa/imagesource_student.dat", 1, 9, StudentPackage},
};

constexpr TAssetRow Files[] = {
    // The praise animation (shown in a 400 × 400 host) and its sounds.
    {.Name = "yyAnimation/guzhang-%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = praise,
     .Glyph = TGlyph::Hand},
    {.Name = "yyAnimation/dianzan-%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = praise,
     .Glyph = TGlyph::ThumbsUp},
    {.Name = "yyAnimation/diantou-%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = praise,
     .Glyph = TGlyph::Nod},
    {.Name = "yyAnimation/gz.mp3", .Sound = applause},
    {.Name = "yyAnimation/dz.ogg", .Sound = thumbsUp},
    {.Name = "yyAnimation/dt.ogg", .Sound = nod},
    // Interactive play's mode sounds and the answer choice's.
    {.Name = "yyAnimation/%1.ogg", .First = 0, .Last = 5, .Sound = mode},
    {.Name = "yyAnimation/Select.ogg", .Sound = choice},
};

constexpr TNotMade NotMade[] = {
    {"vexa/dh/%1.png", "the picture sequence that reads them is never created by the screen"},
};
} // namespace sabrune

TModule SabruneModule()
{
    return {"Sabrune", theme::AccentSabrune, sabrune::Files, sabrune::Packages, sabrune::NotMade};
}

} // namespace mkassets
