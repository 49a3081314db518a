// The main client's files: the boards and stones the board control scales, the game room's
// pictures and button pairs, the lobby lists' pictures, the history board's effect frames, the
// replay frame's tool pictures and move-list glyphs, and every sound of the lobby and the game
// room.
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

#include "tools/mkassets/modules.h"

namespace mkassets {

namespace radiz {
using namespace theme;
using synth::TNote;
using synth::TSamples;
using synth::TTimbre;

// The header text colour of the lobby lists, in which their header pictures are drawn.
constexpr QRgb ListHeaderInk = 0xFF00649E;

// --- Pictures ----------------------------------------------------------------------------------

QImage board(const TCall& C)
{
    // Two tones of one wood each; the first two are the usual light and deep boards.
    static constexpr QRgb tones[][2] = {{0xFFF0C884, 0xFFC38A44},
                                        {0xFFDCA45A, 0xFF9E6428},
                                        {0xFFE9C07A, 0xFFB9803E},
                                        {0xFFF3DDB2, 0xFFCBA874}};
    const auto& t = tones[(C.Number - 1) & 3];
    return Wood(C.Size, QColor::fromRgba(t[0]), QColor::fromRgba(t[1]), uint32_t(C.Number * 7919));
}

QImage blackStone(const TCall& C)
{
    return Stone(C.Size, 1, C.Number);
}

QImage whiteStone(const TCall& C)
{
    return Stone(C.Size, 2, C.Number);
}

QImage avatar(const TCall& C)
{
    static constexpr QRgb colours[] = {0xFF2F7FD8, 0xFFF08A24, 0xFF3CA55C, 0xFFD9473F,
                                       0xFF8A5CD1, 0xFF17A2A4, 0xFFE0A010, 0xFF5B6777,
                                       0xFFE26A9A, 0xFF4A9BE0, 0xFF7BAE37};
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QColor::fromRgba(colours[(C.Number - 1) % 11]);
    p.setPen(Qt::NoPen);
    const QColor ground((colour.red() + 3 * 255) / 4, (colour.green() + 3 * 255) / 4,
                        (colour.blue() + 3 * 255) / 4);
    p.setBrush(ground);
    p.drawRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    DrawGlyph(p, QRectF(image.rect()).adjusted(6, 6, -6, -2), TGlyph::Person, colour);
    return image;
}

// The player's picture after a game: a gold card with "胜" or a grey one with "负".
QImage resultCard(const TCall& C)
{
    const bool won = C.Glyph == TGlyph::Star;
    QImage image =
        Card(C.Size, won ? QColor(Gold) : QColor(Loss), QColor(won ? Gold : Loss).darker(130));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (won)
        DrawGlyph(p, QRectF(2, 2, 14, 14), TGlyph::Star, Qt::white);
    p.setFont(Font(int(C.Size.height() * 0.55), true));
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, C.Text);
    return image;
}

QImage replayNormal(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Normal, {}, C.Glyph);
}

QImage replayHover(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Hover, {}, C.Glyph);
}

QImage replayPressed(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Pressed, {}, C.Glyph);
}

QImage replayDisabled(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Disabled, {}, C.Glyph);
}

QImage captionNormal(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Normal, C.Text);
}

QImage captionHover(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Hover, C.Text);
}

QImage captionPressed(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Pressed, C.Text);
}

QImage captionDisabled(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState::Disabled, C.Text);
}

// A button that takes something away, in the warning colour.
QImage alertNormal(const TCall& C)
{
    return Button(C.Size, QColor(Alert), TButtonState::Normal, C.Text);
}

QImage alertHover(const TCall& C)
{
    return Button(C.Size, QColor(Alert), TButtonState::Hover, C.Text);
}

// The voice-classroom page's class types, one colour each: 4 a public class, 7 a class of a
// school, 5 a private class.
QImage classType(const TCall& C)
{
    const QColor fill = C.Number == 4   ? QColor(Good)
                        : C.Number == 7 ? C.Accent
                                        : QColor(AccentSabrune);
    return Card(C.Size, fill, fill.darker(120), C.Text, Qt::white);
}

// The history board's move-list glyphs, 16 × 16: 1 a white stone, 2 a black stone, 3 a
// variation group, 4 an expanded row (a box with "-"), 5 a collapsed row (a box with "+"),
// 6 a row without children (a dot).
QImage treeGlyph(const TCall& C)
{
    if (C.Number == 1 || C.Number == 2)
        return Stone(C.Size, C.Number == 2 ? 1 : 2, 1);
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QPointF c = box.center();
    if (C.Number == 3) {
        // Two small rows branching from a stem.
        p.setPen(QPen(C.Accent, 1.5));
        p.drawLine(QPointF(box.left() + 2, box.top() + 1), QPointF(box.left() + 2, c.y() + 3));
        p.drawLine(QPointF(box.left() + 2, c.y() - 2), QPointF(box.right() - 1, c.y() - 2));
        p.drawLine(QPointF(box.left() + 2, c.y() + 3), QPointF(box.right() - 1, c.y() + 3));
        return image;
    }
    if (C.Number == 6) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(InkSoft));
        p.drawEllipse(c, 1.5, 1.5);
        return image;
    }
    p.setPen(QPen(QColor(InkSoft), 1));
    p.setBrush(QColor(Surface));
    p.drawRoundedRect(box, 2, 2);
    p.setPen(QPen(QColor(Ink), 1.5));
    p.drawLine(QPointF(box.left() + 3, c.y()), QPointF(box.right() - 3, c.y()));
    if (C.Number == 5)
        p.drawLine(QPointF(c.x(), box.top() + 3), QPointF(c.x(), box.bottom() - 3));
    return image;
}

// One frame (1 to 4) of the result animation: the result's card in the middle, a ring of
// sparks around it that turns from frame to frame.
QImage resultFrame(const TCall& C)
{
    const QColor colour = C.Glyph == TGlyph::Star    ? QColor(Gold)
                          : C.Glyph == TGlyph::Ratio ? C.Accent
                                                     : QColor(Loss);
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(C.Size.width() / 2.0, C.Size.height() / 2.0);
    const double r = C.Size.width() * 0.36;
    for (int k = 0; k < 12; ++k) {
        const double a = (k * 30 + C.Number * 7.5) * M_PI / 180;
        const double len = (k + C.Number) % 2 ? 0.16 : 0.1;
        const QPointF from = centre + QPointF(std::cos(a), std::sin(a)) * r;
        const QPointF to = centre + QPointF(std::cos(a), std::sin(a)) * r * (1 + len);
        p.setPen(QPen(colour.lighter(110), C.Size.width() / 60.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    }
    const double pulse = 1 + 0.04 * ((C.Number - 1) % 2);
    const QSizeF card(C.Size.width() * 0.56 * pulse, C.Size.height() * 0.36 * pulse);
    QRectF box(QPointF(), card);
    box.moveCenter(centre);
    p.setPen(QPen(colour.darker(125), 4));
    p.setBrush(QColor(Surface));
    p.drawRoundedRect(box, 24, 24);
    p.setFont(Font(int(card.height() * 0.46), true));
    p.setPen(colour.darker(110));
    p.drawText(box, Qt::AlignCenter, C.Text);
    const QRectF star(centre.x() - 26, box.top() - 40, 52, 52);
    DrawGlyph(p, star, C.Glyph, colour);
    return image;
}

QImage skinButton(const TCall& C)
{
    return Button(C.Size, C.Accent, TButtonState(C.Number), {});
}

QImage skinMark(const TCall& C)
{
    return Mark(C.Size, C.Accent, C.Glyph == TGlyph::Ratio, C.Number == 2);
}

QImage skinBar(const TCall& C)
{
    return Bar(C.Size, C.Accent, C.Number == 1);
}

QImage headerIcon(const TCall& C)
{
    return Icon(C.Size, C.Glyph, QColor::fromRgba(ListHeaderInk));
}

QImage headerCaption(const TCall& C)
{
    return Caption(C.Size, C.Text, QColor::fromRgba(ListHeaderInk));
}

QImage roleBadge(const TCall& C)
{
    struct TRole {
        QRgb Colour;
        TGlyph Glyph;
    };
    // Teacher, two kinds of school staff, other staff, barred from play, parent, and the
    // accounts that do not play.
    static constexpr TRole roles[] = {
        {Gold, TGlyph::Star},      {AccentRadiz, TGlyph::School}, {AccentOstelin, TGlyph::School},
        {InkSoft, TGlyph::Person}, {Alert, TGlyph::BrokenLink},   {Good, TGlyph::Person},
        {InkSoft, TGlyph::Person}, {InkSoft, TGlyph::Person},     {Loss, TGlyph::Eye}};
    const TRole& role = roles[(C.Number - 1) % 9];
    return Badge(C.Size, QColor::fromRgba(role.Colour), role.Glyph);
}

QImage schoolBadge(const TCall& C)
{
    static constexpr QRgb colours[] = {AccentRadiz, AccentSabrune, AccentVelcaro, AccentPindrel};
    return Icon(C.Size, TGlyph::Shield, QColor::fromRgba(colours[C.Number % 4]));
}

QImage badge(const TCall& C)
{
    const QColor colour = C.Text == QLatin1String("good")    ? QColor(Good)
                          : C.Text == QLatin1String("alert") ? QColor(Alert)
                          : C.Text == QLatin1String("gold")  ? QColor(Gold)
                          : C.Text == QLatin1String("grey")  ? QColor(Loss)
                                                             : C.Accent;
    return Badge(C.Size, colour, C.Glyph);
}

QImage icon(const TCall& C)
{
    return Icon(C.Size, C.Glyph, C.Text == QLatin1String("ink") ? QColor(Ink) : C.Accent);
}

// The user centre's level badges, 16 × 16, one colour each so they tell apart: "sun" orange,
// "moon" blue, "star" yellow.
QImage levelBadge(const TCall& C)
{
    const QColor colour = C.Text == QLatin1String("sun")    ? QColor(0xFFF08020)
                          : C.Text == QLatin1String("moon") ? QColor(0xFF4070D0)
                                                            : QColor(0xFFF0D020);
    return Badge(C.Size, colour, TGlyph::Star);
}

// A frame (1 to 9) of the capture effect: a ring that widens and fades where a stone was.
QImage captureFrame(const TCall& C)
{
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = C.Number / 9.0;
    const QPointF centre(C.Size.width() / 2.0, C.Size.height() / 2.0);
    const double r = C.Size.width() * (0.18 + 0.3 * t);
    p.setPen(
        QPen(QColor(255, 255, 255, int(230 * (1 - t) + 10)), C.Size.width() * 0.06 * (1.2 - t)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Gold).lighter(120));
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 + t;
        const QPointF spark = centre + QPointF(std::cos(a), std::sin(a)) * r * 1.1;
        const double s = C.Size.width() * 0.05 * (1 - t) + 0.5;
        p.drawEllipse(spark, s, s);
    }
    return image;
}

// A frame (1 to 8) of the placing effect: a ripple that closes in on the new stone.
QImage placingFrame(const TCall& C)
{
    QImage image = Blank(C.Size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = C.Number / 8.0;
    const QPointF centre(C.Size.width() / 2.0, C.Size.height() / 2.0);
    const double r = C.Size.width() * (0.5 - 0.24 * t);
    QColor ring(C.Accent);
    ring.setAlpha(int(200 * (1 - t) + 30));
    p.setPen(QPen(ring, C.Size.width() * 0.05));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r - 2, r - 2);
    return image;
}

// --- Sounds ------------------------------------------------------------------------------------

// The notes of the scale used below, in hertz.
constexpr double C4 = 261.63, E4 = 329.63, G4 = 392.0, A4 = 440.0, C5 = 523.25, D5 = 587.33,
                 E5 = 659.26, F5 = 698.46, Fs5 = 739.99, G5 = 783.99, A5 = 880.0, B5 = 987.77,
                 Cs5 = 554.37, C6 = 1046.5, D6 = 1174.66;

// Notes of one timbre, one after the other: each Step seconds apart, each Length long.
TSamples motif(std::initializer_list<double> Pitches, double Step, double Length, TTimbre Timbre,
               double Level = 0.8)
{
    std::vector<TNote> notes;
    double at = 0;
    for (double hz : Pitches) {
        notes.push_back({hz, at, Length, Level, Timbre});
        at += Step;
    }
    return synth::Notes(notes);
}

TSamples stone(const TCall&)
{
    return synth::Click(1);
}

TSamples capture(const TCall&)
{
    return synth::Capture();
}

TSamples tick(const TCall&)
{
    return motif({1320}, 0, 0.07, TTimbre::Beep);
}

// The spoken seconds of the countdown as tones: one pitch per second, rising as time runs
// out, so each second is told apart by ear.
TSamples second(const TCall& C)
{
    static constexpr double pitches[] = {C6, A5, G5, E5, D5, C5}; // 0 s … 5 s
    const double hz = pitches[std::clamp(C.Number, 0, 5)];
    return synth::Notes({{hz, 0, 0.32, 0.9, TTimbre::Soft}, {hz * 2, 0, 0.12, 0.2, TTimbre::Bell}});
}

TSamples teacherCall(const TCall&)
{
    return motif({B5, E5, B5}, 0.16, 0.4, TTimbre::Bell);
}

TSamples gameStart(const TCall&)
{
    return motif({C5, E5, G5}, 0.12, 0.36, TTimbre::Soft);
}

// The periods left of byo-yomi: as many strikes as the periods named (3, 2, 1).
TSamples periods(const TCall& C)
{
    std::vector<TNote> notes;
    for (int k = 0; k < C.Number; ++k)
        notes.push_back({G5, k * 0.2, 0.3, 0.8, TTimbre::Bell});
    return synth::Notes(notes);
}

TSamples twentySeconds(const TCall&)
{
    return motif({A5, A5}, 0.18, 0.12, TTimbre::Beep, 0.7);
}

TSamples tenSeconds(const TCall&)
{
    return motif({B5, B5, B5}, 0.13, 0.09, TTimbre::Beep, 0.7);
}

TSamples opponentPassed(const TCall&)
{
    return motif({G5, D5}, 0.16, 0.3, TTimbre::Soft);
}

TSamples drawOffer(const TCall&)
{
    return motif({E5, A5}, 0.18, 0.45, TTimbre::Bell);
}

TSamples countRequest(const TCall&)
{
    return motif({A4, Cs5, E5}, 0.14, 0.4, TTimbre::Bell);
}

// The results: a rising figure for a game won outright or on the count, a falling one for
// a loss on time, each in its own key so the two colours differ.
TSamples result(const TCall& C)
{
    switch (C.Number) {
    case 15:
        return motif({C5, E5, G5, C6}, 0.11, 0.45, TTimbre::Bell);
    case 16:
        return motif({D5, Fs5, A5, D6}, 0.11, 0.45, TTimbre::Bell);
    case 17:
        return motif({A5, E5, A4}, 0.16, 0.3, TTimbre::Soft);
    case 18:
        return motif({G5, D5, G4}, 0.16, 0.3, TTimbre::Soft);
    case 22:
        return motif({C5, G5, C6}, 0.14, 0.45, TTimbre::Bell);
    default:
        return motif({D5, A5, D6}, 0.14, 0.45, TTimbre::Bell);
    }
}

TSamples countDeclined(const TCall&)
{
    return motif({E4, C4}, 0.2, 0.35, TTimbre::Soft);
}

TSamples countingStarts(const TCall&)
{
    return motif({C5, D5, E5, G5}, 0.1, 0.3, TTimbre::Soft, 0.7);
}

TSamples opponentLost(const TCall&)
{
    return motif({A5, F5, D5}, 0.15, 0.4, TTimbre::Bell);
}

TSamples opponentBack(const TCall&)
{
    return motif({D5, F5, A5}, 0.12, 0.4, TTimbre::Bell);
}

TSamples judged(const TCall&)
{
    return motif({G4, G4}, 0.3, 0.5, TTimbre::Bell);
}

TSamples challenge(const TCall& C)
{
    return C.Number == 30 ? motif({E5, B5}, 0.15, 0.5, TTimbre::Bell)
                          : motif({G5, D6}, 0.15, 0.5, TTimbre::Bell);
}

// --- The table ---------------------------------------------------------------------------------

// ----- the match frames' table tiles

// The tile of a match table: a light card with a plate for each seat and the table number's
// disc at the left.
QImage matchRoom(const TCall& C)
{
    QImage image = Card(C.Size, QColor(Surface), QColor(Line));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Background));
    p.drawRoundedRect(QRectF(56, 30, 124, 29), 6, 6);
    p.drawRoundedRect(QRectF(56, 146, 124, 29), 6, 6);
    p.setBrush(QColor(C.Accent).lighter(170));
    p.drawEllipse(QRectF(6, 88, 40, 40));
    return image;
}

// A table's small board (ban1 waiting, ban5 playing) and its marks over the same square:
// North ready (ban2), South ready (ban3), both (ban4), finished (ban6).
QImage matchBoard(const TCall& C)
{
    QImage image = Wood(C.Size, QColor::fromRgba(0xFFF0C884), QColor::fromRgba(0xFFC38A44), 71);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5a, 0x3a, 0x1a), 1));
    const double step = C.Size.width() / 7.0;
    for (int i = 1; i < 7; ++i) {
        p.drawLine(QPointF(step, i * step), QPointF(6 * step, i * step));
        p.drawLine(QPointF(i * step, step), QPointF(i * step, 6 * step));
    }
    const auto stone = [&p, step](int X, int Y, int Colour) {
        p.drawImage(QRectF((X - 0.45) * step, (Y - 0.45) * step, 0.9 * step, 0.9 * step),
                    Stone(QSize(32, 32), Colour, 1));
    };
    const auto mark = [&p, &C](double Top, QColor Colour, TGlyph Glyph) {
        const double side = C.Size.width() * 0.4;
        DrawGlyph(p, QRectF((C.Size.width() - side) / 2, Top, side, side), Glyph, Colour);
    };
    switch (C.Number) {
    case 5:
        stone(3, 3, 1);
        stone(4, 3, 2);
        stone(3, 4, 2);
        stone(4, 4, 1);
        break;
    case 2:
        mark(2, QColor(Good), TGlyph::Check);
        break;
    case 3:
        mark(C.Size.height() * 0.58, QColor(Good), TGlyph::Check);
        break;
    case 4:
        mark(2, QColor(Good), TGlyph::Check);
        mark(C.Size.height() * 0.58, QColor(Good), TGlyph::Check);
        break;
    case 6:
        mark(C.Size.height() * 0.3, QColor(Gold), TGlyph::Flag);
        break;
    default:
        break;
    }
    return image;
}

constexpr TAssetRow Files[] = {
    // The board control: the board pictures of the four board styles, the stones of the four
    // stone styles (scaled to each point), and the history board's effect frames.
    {.Name = "radiz/board%1.png",
     .First = 1,
     .Last = 4,
     .Width = 512,
     .Height = 512,
     .Paint = board},
    {.Name = "radiz/black%1.png",
     .First = 1,
     .Last = 4,
     .Width = 64,
     .Height = 64,
     .Paint = blackStone},
    {.Name = "radiz/white%1.png",
     .First = 1,
     .Last = 4,
     .Width = 64,
     .Height = 64,
     .Paint = whiteStone},
    // The game-history list (the opponent's stone, the observe picture) and the match frames'
    // own record share the small stones.
    {.Name = "radiz/black.png", .Width = 20, .Height = 20, .Paint = blackStone},
    {.Name = "radiz/white.png", .Width = 20, .Height = 20, .Paint = whiteStone},
    {.Name = "radiz/guankan.png", .Width = 22, .Height = 22, .Paint = icon, .Glyph = TGlyph::Eye},
    // The pairing editor's mark of a filled seat, which a click clears.
    {.Name = "radiz/cha.png", .Width = 20, .Height = 20, .Paint = icon, .Glyph = TGlyph::Cross},
    {.Name = "stoneeffect/chizi-%1.png",
     .First = 1,
     .Last = 9,
     .Width = 64,
     .Height = 64,
     .Paint = captureFrame},
    {.Name = "stoneeffect/xiazi-%1.png",
     .First = 1,
     .Last = 8,
     .Width = 64,
     .Height = 64,
     .Paint = placingFrame},

    // The game room: the players' pictures, the result pictures, the replay buttons in their
    // three states and the result animation.
    {.Name = "radiz/touxiang%1.png",
     .First = 1,
     .Last = 11,
     .Width = 44,
     .Height = 44,
     .Paint = avatar},
    {.Name = "radiz/win.bmp",
     .Width = 44,
     .Height = 44,
     .Paint = resultCard,
     .Text = "胜",
     .Glyph = TGlyph::Star},
    {.Name = "radiz/lost.bmp", .Width = 44, .Height = 44, .Paint = resultCard, .Text = "负"},
#define REPLAY(NAME, GLYPH)                                                                        \
    {.Name = "radiz/" NAME ".png",                                                                 \
     .Width = 36,                                                                                  \
     .Height = 32,                                                                                 \
     .Paint = replayNormal,                                                                        \
     .Glyph = TGlyph::GLYPH},                                                                      \
        {.Name = "radiz/" NAME "-1.png",                                                           \
         .Width = 36,                                                                              \
         .Height = 32,                                                                             \
         .Paint = replayHover,                                                                     \
         .Glyph = TGlyph::GLYPH},                                                                  \
    {                                                                                              \
        .Name = "radiz/" NAME "-2.png", .Width = 36, .Height = 32, .Paint = replayPressed,         \
        .Glyph = TGlyph::GLYPH                                                                     \
    }
    REPLAY("a29", First),
    REPLAY("a33", TenBack),
    REPLAY("a31", Back),
    REPLAY("a32", Forward),
    REPLAY("a34", TenForward),
    REPLAY("a28", Last),
    REPLAY("a14", Numbers),
#undef REPLAY
    // The homework page's answer steps, enabled ("-1") and disabled ("-4").
    {.Name = "radiz/s1-1.bmp",
     .Width = 36,
     .Height = 32,
     .Paint = replayNormal,
     .Glyph = TGlyph::Back},
    {.Name = "radiz/s2-1.bmp",
     .Width = 36,
     .Height = 32,
     .Paint = replayNormal,
     .Glyph = TGlyph::Forward},
    {.Name = "radiz/s1-4.bmp",
     .Width = 36,
     .Height = 32,
     .Paint = replayDisabled,
     .Glyph = TGlyph::Back},
    {.Name = "radiz/s2-4.bmp",
     .Width = 36,
     .Height = 32,
     .Paint = replayDisabled,
     .Glyph = TGlyph::Forward},
// The history board: the tool column and the replay row's other buttons in their three
// states (plain, "-1" under the pointer, "-2" pressed or selected), the lock's two
// pictures and the move list's glyphs.
#define TOOL(NAME, CAPTION)                                                                        \
    {.Name = "radiz/" NAME ".png",                                                                 \
     .Width = 30,                                                                                  \
     .Height = 30,                                                                                 \
     .Paint = captionNormal,                                                                       \
     .Text = CAPTION},                                                                             \
        {.Name = "radiz/" NAME "-1.png",                                                           \
         .Width = 30,                                                                              \
         .Height = 30,                                                                             \
         .Paint = captionHover,                                                                    \
         .Text = CAPTION},                                                                         \
    {                                                                                              \
        .Name = "radiz/" NAME "-2.png", .Width = 30, .Height = 30, .Paint = captionPressed,        \
        .Text = CAPTION                                                                            \
    }
    TOOL("a2", "新"),
    TOOL("a3", "开"),
    TOOL("a4", "存"),
    TOOL("a5", "悔"),
    TOOL("a6", "交"),
    TOOL("a7", "黑"),
    TOOL("a8", "白"),
    TOOL("a9", "画"),
    TOOL("a11", "框"),
    TOOL("a12", "圆"),
    TOOL("a13", "线"),
    TOOL("a15", "□"),
    TOOL("a16", "+"),
    TOOL("a17", "×"),
    TOOL("a19", "△"),
    TOOL("a20", "A"),
    TOOL("a21", "开库"),
    TOOL("a22", "建库"),
    TOOL("a26", "印"),
    TOOL("a35", "自"),
#undef TOOL
    {.Name = "radiz/a23.png", .Width = 30, .Height = 30, .Paint = captionNormal, .Text = "开"},
    {.Name = "radiz/a23-2.png", .Width = 30, .Height = 30, .Paint = captionPressed, .Text = "锁"},
// The main window's navigation bar: normal, hover and current pictures of the page buttons.
#define NAV(NAME, TEXT)                                                                            \
    {.Name = "radiz/" NAME ".png",                                                                 \
     .Width = 80,                                                                                  \
     .Height = 54,                                                                                 \
     .Paint = captionNormal,                                                                       \
     .Text = TEXT},                                                                                \
        {.Name = "radiz/" NAME "-1.png",                                                           \
         .Width = 80,                                                                              \
         .Height = 54,                                                                             \
         .Paint = captionHover,                                                                    \
         .Text = TEXT},                                                                            \
    {                                                                                              \
        .Name = "radiz/" NAME "-2.png", .Width = 80, .Height = 54, .Paint = captionPressed,        \
        .Text = TEXT                                                                               \
    }
    NAV("b6", "大厅"),
    NAV("b9", "比赛中心"),
    NAV("b3", "历史对局"),
    NAV("b7", "学生对局"),
    NAV("b5", "个人中心"),
    NAV("b11", "语音教室"),
#undef NAV

// The user centre: its navigation and value pictures with their hover forms, the minimise
// ("2") and close ("3") pictures, the list rows' pictures and the level badges.
#define USERNAV(NAME, TEXT)                                                                        \
    {.Name = "tb/" NAME ".png", .Width = 60, .Height = 62, .Paint = captionNormal, .Text = TEXT},  \
    {                                                                                              \
        .Name = "tb/" NAME "-1.png", .Width = 60, .Height = 62, .Paint = captionHover,             \
        .Text = TEXT                                                                               \
    }
    USERNAV("a1", "公告"),
    USERNAV("a2", "个人"),
    USERNAV("a3", "比赛"),
    USERNAV("a4", "社交"),
    USERNAV("a5", "排行"),
    USERNAV("a6", "闯关"),
    USERNAV("a7", "更多"),
    USERNAV("a8", "消息"),
    USERNAV("a9", "日记"),
    USERNAV("a10", "战况"),
    USERNAV("a11", "好友"),
    // The pulsing home button is the home's picture; the caption "小屋" is the button below it.
    {.Name = "tb/a12.png", .Width = 60, .Height = 62, .Paint = replayNormal, .Glyph = TGlyph::Home},
    {.Name = "tb/a12-1.png",
     .Width = 60,
     .Height = 62,
     .Paint = replayHover,
     .Glyph = TGlyph::Home},
    USERNAV("a13", "小屋"),
    USERNAV("a14", "主页"),
    USERNAV("a16", "学生"),
    USERNAV("a17", "习题"),
    USERNAV("a18", "教学"),
    USERNAV("a19", "金币"),
    USERNAV("a20", "勇气"),
    USERNAV("a21", "幸运"),
    USERNAV("a22", "好学"),
    USERNAV("a23", "智慧"),
    USERNAV("a24", "战神"),
    USERNAV("a25", "系统"),
#undef USERNAV
    // The teaching zone's download-and-play picture.
    {.Name = "tb/a26.png", .Width = 60, .Height = 60, .Paint = captionNormal, .Text = "下载"},
    // The exchange button below the beans, in the shape of its place (120 by 32).
    {.Name = "tb/a15.png", .Width = 120, .Height = 32, .Paint = captionNormal, .Text = "兑换"},
    {.Name = "tb/a15-1.png", .Width = 120, .Height = 32, .Paint = captionHover, .Text = "兑换"},
    {.Name = "tb/2.png", .Width = 16, .Height = 16, .Paint = captionNormal, .Text = "-"},
    {.Name = "tb/2-1.png", .Width = 16, .Height = 16, .Paint = captionHover, .Text = "-"},
    {.Name = "tb/3.png", .Width = 16, .Height = 16, .Paint = captionNormal, .Text = "×"},
    {.Name = "tb/3-1.png", .Width = 16, .Height = 16, .Paint = captionHover, .Text = "×"},
    {.Name = "tb/b2.png", .Width = 20, .Height = 20, .Paint = icon, .Glyph = TGlyph::Flag},
    {.Name = "tb/b6.png", .Width = 20, .Height = 20, .Paint = icon, .Glyph = TGlyph::Clock},
    {.Name = "tb/b9.png", .Width = 20, .Height = 20, .Paint = icon, .Glyph = TGlyph::Check},
    {.Name = "tb/b11.png", .Width = 20, .Height = 20, .Paint = icon, .Glyph = TGlyph::Medal},
    {.Name = "tb/sun.png", .Width = 16, .Height = 16, .Paint = levelBadge, .Text = "sun"},
    {.Name = "tb/moon.png", .Width = 16, .Height = 16, .Paint = levelBadge, .Text = "moon"},
    {.Name = "tb/star.png", .Width = 16, .Height = 16, .Paint = levelBadge, .Text = "star"},
    {.Name = "radiz/b4.png", .Width = 80, .Height = 54, .Paint = captionNormal, .Text = "设置"},
    {.Name = "radiz/b4-1.png", .Width = 80, .Height = 54, .Paint = captionHover, .Text = "设置"},
    {.Name = "radiz/b1.png", .Width = 80, .Height = 54, .Paint = captionNormal, .Text = "退出"},
    {.Name = "radiz/b1-1.png", .Width = 80, .Height = 54, .Paint = captionHover, .Text = "退出"},
    {.Name = "dh/dh-0%1.png",
     .First = 1,
     .Last = 8,
     .Width = 80,
     .Height = 54,
     .Paint = captionHover,
     .Text = "作业"},
    {.Name = "radiz/treeImg%1.png",
     .First = 1,
     .Last = 6,
     .Width = 16,
     .Height = 16,
     .Paint = treeGlyph},
// The game room's caption buttons, at the sizes the room gives them, in three states.
#define ROOM_BUTTON(NAME, W, H, CAPTION)                                                           \
    {.Name = "radiz/room/" NAME ".png",                                                            \
     .Width = W,                                                                                   \
     .Height = H,                                                                                  \
     .Paint = captionNormal,                                                                       \
     .Text = CAPTION},                                                                             \
        {.Name = "radiz/room/" NAME "-1.png",                                                      \
         .Width = W,                                                                               \
         .Height = H,                                                                              \
         .Paint = captionHover,                                                                    \
         .Text = CAPTION},                                                                         \
    {                                                                                              \
        .Name = "radiz/room/" NAME "-2.png", .Width = W, .Height = H, .Paint = captionPressed,     \
        .Text = CAPTION                                                                            \
    }
    ROOM_BUTTON("Image10", 66, 32, "放弃一手"),
    ROOM_BUTTON("Image11", 66, 32, "申请和棋"),
    ROOM_BUTTON("Image12", 66, 32, "申请数棋"),
    ROOM_BUTTON("Image13", 56, 32, "认输"),
    ROOM_BUTTON("Image14", 70, 32, "提交结果"),
    ROOM_BUTTON("Image19", 70, 32, "继续对局"),
    ROOM_BUTTON("Image15", 70, 32, "重新数棋"),
    ROOM_BUTTON("Image3", 66, 30, "呼叫老师"),
    ROOM_BUTTON("Image4", 66, 30, "提交网管"),
    ROOM_BUTTON("Image16", 66, 30, "检查网络"),
    ROOM_BUTTON("Image17", 66, 30, "关闭棋盘"),
    ROOM_BUTTON("Image7", 70, 28, "同意结果"),
    ROOM_BUTTON("Image8", 70, 28, "认输"),
    ROOM_BUTTON("Image9", 70, 28, "取消"),
    ROOM_BUTTON("Image18", 56, 26, "放大"),
    ROOM_BUTTON("Image20", 56, 26, "坐标"),
#undef ROOM_BUTTON
    {.Name = "shengfu/ping%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = resultFrame,
     .Text = "和棋",
     .Glyph = TGlyph::Ratio},
    {.Name = "shengfu/yin%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = resultFrame,
     .Text = "胜利",
     .Glyph = TGlyph::Star},
    {.Name = "shengfu/shu%1.png",
     .First = 1,
     .Last = 4,
     .Width = 400,
     .Height = 400,
     .Paint = resultFrame,
     .Text = "失利",
     .Glyph = TGlyph::Flag},

    // The lobby lists: the header pictures of the user list (drawn at their own size) and of
    // the game list, the role badges, the schools' badges (drawn 17 × 17; those of the schools
    // the local server seeds), the challenge mark, the capture-game mark, the game states
    // and the watch mark.
    {.Name = "radiz/h0.bmp", .Width = 16, .Height = 16, .Paint = headerIcon, .Glyph = TGlyph::Star},
    {.Name = "radiz/h1.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Person},
    {.Name = "radiz/h2.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Medal},
    {.Name = "radiz/h3.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Score},
    {.Name = "radiz/h4.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Ratio},
    {.Name = "radiz/h5.png", .Width = 16, .Height = 16, .Paint = headerIcon, .Glyph = TGlyph::Pin},
    {.Name = "radiz/h6.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::School},
    {.Name = "radiz/h11.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Stones},
    {.Name = "radiz/h7.bmp", .Width = 36, .Height = 18, .Paint = headerCaption, .Text = "编号"},
    {.Name = "radiz/h9.bmp", .Width = 36, .Height = 18, .Paint = headerCaption, .Text = "黑方"},
    {.Name = "radiz/h8.bmp", .Width = 36, .Height = 18, .Paint = headerCaption, .Text = "白方"},
    {.Name = "radiz/sf%1.bmp",
     .First = 1,
     .Last = 9,
     .Width = 16,
     .Height = 16,
     .Paint = roleBadge},
    {.Name = "school/b%1.bmp",
     .First = 101,
     .Last = 103,
     .Width = 17,
     .Height = 17,
     .Paint = schoolBadge},
    {.Name = "radiz/tz.png", .Width = 20, .Height = 20, .Paint = badge, .Glyph = TGlyph::Swords},
    // The user search's result rows: the found user's mark.
    {.Name = "radiz/user1.png",
     .Width = 16,
     .Height = 16,
     .Paint = headerIcon,
     .Glyph = TGlyph::Person},
    {.Name = "radiz/14.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = icon,
     .Text = "ink",
     .Glyph = TGlyph::Stones},
    // The match frames' table tiles: the tile, its boards and marks.
    {.Name = "radiz/room.bmp", .Width = 184, .Height = 214, .Paint = matchRoom},
    {.Name = "radiz/ban%1.bmp",
     .First = 1,
     .Last = 6,
     .Width = 70,
     .Height = 70,
     .Paint = matchBoard},
    {.Name = "radiz/gs3.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = badge,
     .Text = "good",
     .Glyph = TGlyph::Flag},
    {.Name = "radiz/gs4.bmp", .Width = 16, .Height = 16, .Paint = badge, .Glyph = TGlyph::Clock},
    {.Name = "radiz/gs5.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = badge,
     .Text = "grey",
     .Glyph = TGlyph::Check},
    {.Name = "radiz/gs2.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = badge,
     .Text = "gold",
     .Glyph = TGlyph::Abacus},
    {.Name = "radiz/gs1.bmp",
     .Width = 16,
     .Height = 16,
     .Paint = badge,
     .Text = "alert",
     .Glyph = TGlyph::BrokenLink},
    {.Name = "radiz/gk.bmp", .Width = 16, .Height = 16, .Paint = icon, .Glyph = TGlyph::Eye},

    // The skin of the windows' standard controls: the button in its four states (cut in nine
    // at 8 pixels), the radio and check marks, the progress bar's track and fill.
    {.Name = "skin/radiz/button.png", .First = 0, .Width = 36, .Height = 26, .Paint = skinButton},
    {.Name = "skin/radiz/button-%1.png",
     .First = 1,
     .Last = 3,
     .Width = 36,
     .Height = 26,
     .Paint = skinButton},
    {.Name = "skin/radiz/radio.png",
     .Width = 16,
     .Height = 16,
     .Paint = skinMark,
     .Glyph = TGlyph::Ratio},
    {.Name = "skin/radiz/radio-2.png",
     .First = 2,
     .Width = 16,
     .Height = 16,
     .Paint = skinMark,
     .Glyph = TGlyph::Ratio},
    {.Name = "skin/radiz/check.png", .Width = 16, .Height = 16, .Paint = skinMark},
    {.Name = "skin/radiz/check-2.png", .First = 2, .Width = 16, .Height = 16, .Paint = skinMark},
    {.Name = "skin/radiz/progress.png", .Width = 24, .Height = 12, .Paint = skinBar},
    {.Name = "skin/radiz/progress-1.png", .First = 1, .Width = 24, .Height = 12, .Paint = skinBar},

// The voice-classroom page's pictures by the numbers the page gives them: 3 the lock of a
// class with a password, 4, 7 and 5 the class types 0, 1 and 2, and the items' buttons, each
// 3 : 1 like every place the page gives a button (a normal picture, then its hover one).
#define CLASSROOM(NUMBER, WIDTH, HEIGHT, PAINT, TEXT)                                              \
    {                                                                                              \
        .Name = "vexa/classroom/" #NUMBER ".png", .First = NUMBER, .Width = WIDTH,                 \
        .Height = HEIGHT, .Paint = PAINT, .Text = TEXT                                             \
    }
    {.Name = "vexa/classroom/3.png",
     .First = 3,
     .Width = 24,
     .Height = 24,
     .Paint = icon,
     .Glyph = TGlyph::Lock},
    CLASSROOM(4, 48, 48, classType, "公开"),
    CLASSROOM(5, 48, 48, classType, "私人"),
    CLASSROOM(6, 120, 40, captionDisabled, "已取消"),
    CLASSROOM(7, 48, 48, classType, "校内"),
    CLASSROOM(8, 120, 40, captionDisabled, "暂停中"),
    CLASSROOM(9, 120, 40, captionDisabled, "不可进入"),
    CLASSROOM(10, 120, 40, captionDisabled, "已下课"),
    CLASSROOM(11, 120, 40, captionNormal, "进入教室"),
    CLASSROOM(12, 120, 40, captionHover, "进入教室"),
    CLASSROOM(13, 120, 40, captionNormal, "听课"),
    CLASSROOM(14, 120, 40, alertHover, "删除"),
    CLASSROOM(15, 120, 40, captionHover, "听课"),
    CLASSROOM(16, 120, 40, alertNormal, "删除"),
    CLASSROOM(17, 120, 40, captionDisabled, "下载中"),
    CLASSROOM(18, 120, 40, captionDisabled, "不可下载"),
    CLASSROOM(19, 120, 40, captionNormal, "下载"),
    CLASSROOM(20, 120, 40, captionHover, "下载"),
    CLASSROOM(21, 150, 50, captionDisabled, "等待下载"),
    CLASSROOM(22, 120, 40, captionNormal, "继续下载"),
    CLASSROOM(23, 120, 40, captionHover, "继续下载"),
    CLASSROOM(24, 120, 40, captionDisabled, "已暂停"),
    CLASSROOM(25, 120, 40, captionNormal, "暂停"),
    CLASSROOM(26, 120, 40, captionHover, "暂停"),
#undef CLASSROOM

// The exercise sets' pictures at their places on the frames' design grids: the list's close,
// start, up and down; the board's jump, auto (on and off), more, its control panel's eight
// and the panel's hide picture.
#define XITI(NAME, WIDTH, HEIGHT, PAINT, TEXT)                                                     \
    {                                                                                              \
        .Name = "xiti/" NAME ".png", .Width = WIDTH, .Height = HEIGHT, .Paint = PAINT,             \
        .Text = TEXT                                                                               \
    }
    XITI("close", 78, 77, captionNormal, "关闭"),
    XITI("start", 284, 88, captionNormal, "开始做题"),
    XITI("up", 78, 81, captionNormal, "上"),
    XITI("down", 78, 81, captionNormal, "下"),
    XITI("jump", 146, 69, captionNormal, "跳转"),
    XITI("auto-on", 289, 40, captionNormal, "自动下一题"),
    XITI("auto-off", 289, 40, captionDisabled, "手动下一题"),
    XITI("more", 362, 110, captionNormal, "更多"),
    XITI("previous", 84, 117, captionNormal, "上一题"),
    XITI("next", 84, 117, captionNormal, "下一题"),
    XITI("back-ten", 84, 117, captionNormal, "后退十题"),
    XITI("forward-ten", 84, 117, captionNormal, "前进十题"),
    XITI("restart", 84, 117, captionNormal, "重做"),
    XITI("answer", 84, 117, captionNormal, "答案"),
    XITI("research", 84, 117, captionNormal, "研究"),
    XITI("panel-close", 84, 117, captionNormal, "关闭"),
    XITI("hide", 212, 70, captionNormal, "隐藏"),
#undef XITI

    // Sounds: the stone, the capture, the countdown, the lobby's alerts and the game room's
    // announcements.
    {.Name = "wav/dang.wav", .Sound = stone},
    {.Name = "wav/eat.wav", .Sound = capture},
    {.Name = "wav/dang1.wav", .Sound = tick},
    {.Name = "dumiao/%1.wav", .First = 0, .Last = 5, .Sound = second},
    {.Name = "wav/1012.wav", .Sound = teacherCall},
    {.Name = "wav/tarno_2.wav", .Sound = gameStart},
    {.Name = "wav/tarno_3.wav", .First = 3, .Last = 3, .Sound = periods},
    {.Name = "wav/tarno_4.wav", .First = 2, .Last = 2, .Sound = periods},
    {.Name = "wav/tarno_5.wav", .First = 1, .Last = 1, .Sound = periods},
    {.Name = "wav/tarno_6.wav", .Sound = twentySeconds},
    {.Name = "wav/tarno_7.wav", .Sound = tenSeconds},
    {.Name = "wav/tarno_8.wav", .Sound = opponentPassed},
    {.Name = "wav/tarno_10.wav", .Sound = drawOffer},
    {.Name = "wav/tarno_11.wav", .Sound = countRequest},
    {.Name = "wav/tarno_%1.wav", .First = 15, .Last = 18, .Sound = result},
    {.Name = "wav/tarno_%1.wav", .First = 22, .Last = 23, .Sound = result},
    {.Name = "wav/tarno_25.wav", .Sound = countDeclined},
    {.Name = "wav/tarno_26.wav", .Sound = countingStarts},
    {.Name = "wav/tarno_27.wav", .Sound = opponentLost},
    {.Name = "wav/tarno_28.wav", .Sound = opponentBack},
    {.Name = "wav/tarno_29.wav", .Sound = judged},
    {.Name = "wav/tarno_%1.wav", .First = 30, .Last = 31, .Sound = challenge},
};

} // namespace radiz

TModule RadizModule()
{
    return {"radiz", theme::AccentRadiz, radiz::Files, {}, {}};
}

} // namespace mkassets
