// The homework program's files: the practice frame's right-or-wrong effect pictures and its
// sounds, and the library board editor's tips package. Its picture lists are painted by the
// program itself; a picture file under images/ only replaces one of them when an install
// brings it.
#include <QPainter>
#include <cmath>

#include "tools/mkassets/modules.h"

namespace mkassets {

namespace velcaro {
using namespace theme;
using synth::TNote;
using synth::TSamples;
using synth::TTimbre;

// A frame of an answer effect. The row's text names the effect: "b" and its number for the
// right ones, "a" and its number for the wrong ones; the frame number turns and swells the
// figure a little from frame to frame.
QImage effect(const TCall& C)
{
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const bool right = C.Text.startsWith(u'b');
    const int kind = C.Text.mid(1).toInt();
    const double w = C.Size.width(), h = C.Size.height();
    const QPointF centre(w / 2, h / 2);
    const double pulse = 1.0 + 0.06 * (C.Number % 3);
    QColor disc = right ? QColor(255, 214, 90) : QColor(120, 144, 170);
    disc.setAlpha(90);
    p.setPen(Qt::NoPen);
    p.setBrush(disc);
    p.drawEllipse(centre, w * 0.42 * pulse, h * 0.42 * pulse);
    p.save();
    p.translate(centre);
    p.rotate((C.Number - 1) * (right ? 12 : -6) + kind * 7);
    const double r = w * 0.28 * pulse;
    if (right) {
        p.setPen(QPen(QColor(46, 160, 67), w * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-r * 0.7, 0), QPointF(-r * 0.15, r * 0.55));
        p.drawLine(QPointF(-r * 0.15, r * 0.55), QPointF(r * 0.8, -r * 0.6));
    } else {
        p.setPen(QPen(QColor(214, 48, 49), w * 0.07, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-r * 0.6, -r * 0.6), QPointF(r * 0.6, r * 0.6));
        p.drawLine(QPointF(r * 0.6, -r * 0.6), QPointF(-r * 0.6, r * 0.6));
    }
    p.restore();
    // Stars (right) or drops (wrong) around the figure, moving with the frame.
    const int count = 3 + kind % 4;
    for (int k = 0; k < count; ++k) {
        const double a = (k * 360.0 / count + C.Number * 15 + kind * 11) * M_PI / 180;
        const QPointF at = centre + QPointF(std::cos(a), std::sin(a)) * w * 0.4;
        const double s = w * (k % 2 ? 0.045 : 0.065);
        if (right) {
            DrawGlyph(p, QRectF(at.x() - s, at.y() - s, 2 * s, 2 * s), TGlyph::Star, QColor(Gold));
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(90, 140, 200, 200));
            p.drawEllipse(at, s * 0.6, s * 0.8);
        }
    }
    return image;
}

constexpr double C5 = 523.25, E5 = 659.26, G5 = 783.99, C6 = 1046.5, A4 = 440.0, F4 = 349.23,
                 D4 = 293.66, B3 = 246.94;

// A right answer: a rising figure, a little higher for every sound number.
TSamples right(const TCall& C)
{
    const double up = std::pow(2.0, (C.Number - 1) / 12.0);
    return synth::Notes({{C5 * up, 0, 0.2, 0.8, TTimbre::Bell},
                         {E5 * up, 0.1, 0.2, 0.8, TTimbre::Bell},
                         {G5 * up, 0.2, 0.25, 0.8, TTimbre::Bell},
                         {C6 * up, 0.32, 0.4, 0.7, TTimbre::Bell}});
}

// A wrong answer: a falling, softer figure.
TSamples wrong(const TCall& C)
{
    const double down = std::pow(2.0, -(C.Number - 1) / 12.0);
    return synth::Notes({{A4 * down, 0, 0.22, 0.8, TTimbre::Soft},
                         {F4 * down, 0.16, 0.22, 0.8, TTimbre::Soft},
                         {D4 * down, 0.32, 0.25, 0.7, TTimbre::Soft},
                         {B3 * down, 0.5, 0.4, 0.6, TTimbre::Soft}});
}

#define VELCARO_EFFECT(Kind, Number, Frames)                                                       \
    {                                                                                              \
        .Name = "donghua/" #Kind #Number "%1.png", .First = 1, .Last = Frames, .Width = 300,       \
        .Height = 300, .Paint = effect, .Text = #Kind #Number                                      \
    }

constexpr TAssetRow Files[] = {
    // The right effects: 1 to 3 of 3 frames, 4 to 6 of 8; the wrong ones: 1 to 3 of 3, 4 to 7
    // of 8.
    VELCARO_EFFECT(b, 1, 3),
    VELCARO_EFFECT(b, 2, 3),
    VELCARO_EFFECT(b, 3, 3),
    VELCARO_EFFECT(b, 4, 8),
    VELCARO_EFFECT(b, 5, 8),
    VELCARO_EFFECT(b, 6, 8),
    VELCARO_EFFECT(a, 1, 3),
    VELCARO_EFFECT(a, 2, 3),
    VELCARO_EFFECT(a, 3, 3),
    VELCARO_EFFECT(a, 4, 8),
    VELCARO_EFFECT(a, 5, 8),
    VELCARO_EFFECT(a, 6, 8),
    VELCARO_EFFECT(a, 7, 8),
    {.Name = "donghua/dui-%1.wav", .First = 1, .Last = 5, .Sound = right},
    {.Name = "donghua/cuo-%1.wav", .First = 1, .Last = 5, .Sound = wrong},
};

#undef VELCARO_EFFECT

// The library board editor's tips, one a line: a number, "|" and the tip. The text carries
// its byte-order mark, so the editor reads it as UTF-8.
constexpr const char* Tips =
    "1|先在棋盘上摆出题目的棋形，再摆出答案的每一条变化。\r\n"
    "2|选择\"白先\"后，题目的第一手为白棋；黑子、白子工具总是下出它们的颜色。\r\n"
    "3|在棋谱树中右击一条变化的最后一手，可以把它设为正解或错解。\r\n"
    "4|在棋谱树中右击\"变化\"，可以删除整条变化。\r\n"
    "5|点击\"对局研究\"可以在另一块棋盘上试下，不会改动题目。\r\n"
    "6|\"悔棋\"撤销一条变化的最后一手。\r\n";

QByteArray tipsText(const TCall& C)
{
    return QByteArray("\xEF\xBB\xBF") + C.Text.toUtf8();
}

constexpr TAssetRow TipMembers[] = {
    {.Name = "tip.txt", .Text = Tips, .Data = tipsText},
};

constexpr TPackageRow Packages[] = {
    {"qmvr/tip.dat", 1, 6, TipMembers},
};

constexpr TNotMade NotMade[] = {
    {"images/%1/%2.png", "the picture lists are painted by the program; a file only replaces "
                         "a painted picture"},
};
} // namespace velcaro

TModule VelcaroModule()
{
    return {"Velcaro", theme::AccentVelcaro, velcaro::Files, velcaro::Packages, velcaro::NotMade};
}

} // namespace mkassets
