#pragma once
// The one look of every picture the programs load: the palette, the font, and the painters of
// the shapes that recur (rounded buttons in their states, flat icons, captions, cards, the
// board's wood and its stones). The modules' tables only choose among these.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRgb>
#include <QSize>
#include <QString>
#include <cstdint>

namespace mkassets::theme {

// The light ground the pictures sit on, the lines and the text colours.
inline constexpr QRgb Background = 0xFFF4F7FB;
inline constexpr QRgb Surface = 0xFFFFFFFF;
inline constexpr QRgb Line = 0xFFD3DCE6;
inline constexpr QRgb Ink = 0xFF27313D;
inline constexpr QRgb InkSoft = 0xFF5B6777;
inline constexpr QRgb DisabledFill = 0xFFDDE2E8;
inline constexpr QRgb DisabledInk = 0xFF9AA4B0;
// Colours with a meaning of their own: a win, a loss, a warning, the praise stars.
inline constexpr QRgb Gold = 0xFFF2B01E;
inline constexpr QRgb Loss = 0xFF7D8896;
inline constexpr QRgb Alert = 0xFFE0533D;
inline constexpr QRgb Good = 0xFF3CA55C;

// One accent per program; a program's buttons and icons are painted in it.
inline constexpr QRgb AccentRadiz = 0xFF2F7FD8;
inline constexpr QRgb AccentTolquin = 0xFF1492CB;
inline constexpr QRgb AccentSabrune = 0xFFF08A24;
inline constexpr QRgb AccentVelcaro = 0xFF3CA55C;
inline constexpr QRgb AccentMarvesk = 0xFFD9473F;
inline constexpr QRgb AccentOstelin = 0xFF17A2A4;
inline constexpr QRgb AccentPindrel = 0xFF8A5CD1;

// The system's font, in which every caption is drawn.
inline constexpr char FontFamily[] = "WenQuanYi Micro Hei";

// The states a picture button has: the file without a suffix, "-1" under the pointer, "-2"
// while pressed, and a greyed form where a window disables the button.
enum class TButtonState : uint8_t { Normal, Hover, Pressed, Disabled };

// The flat shapes icons are made of.
enum class TGlyph : uint8_t {
    None,
    First,      // |<
    TenBack,    // <<
    Back,       // <
    Forward,    // >
    TenForward, // >>
    Last,       // >|
    Numbers,    // #
    Eye,        // watching
    Swords,     // a challenge
    Stones,     // a capture game
    Flag,       // the start of a game
    Clock,      // a game under way
    Check,      // a game over
    Cross,      // taking something away
    Abacus,     // counting
    BrokenLink, // a player disconnected
    Person,     // a player
    Medal,      // a rank
    Score,      // points
    Ratio,      // wins and losses
    Pin,        // where a player is
    School,     // a school
    Home,       // a home (the school's house)
    Star,       // a teacher or a praise
    Shield,     // a school's badge
    Hand,       // applause
    ThumbsUp,   // a thumbs-up
    Nod,        // a nod
    Lock,       // a password
};

// The system's font at Pixels, bold when asked.
QFont Font(int Pixels, bool Bold = false);
// The largest pixel size up to Max at which Text fits Box (with a small margin).
int FittedPixels(const QString& Text, QSize Box, int Max, bool Bold = false);

// A transparent picture of Size.
QImage Blank(QSize Size);
// The colour of Accent in State: lighter under the pointer, deeper while pressed, grey when
// disabled.
QColor StateColour(QColor Accent, TButtonState State);
// A rounded button of Size in Accent and State with Caption (white, centred) and, before it,
// Glyph. Pressed buttons sit one pixel lower; transparent corners.
QImage Button(QSize Size, QColor Accent, TButtonState State, const QString& Caption,
              TGlyph Glyph = TGlyph::None);
// Glyph in Colour filling Size, centred, on a transparent ground.
QImage Icon(QSize Size, TGlyph Glyph, QColor Colour);
// Draws Glyph into Box of a painter already set up.
void DrawGlyph(QPainter& P, const QRectF& Box, TGlyph Glyph, QColor Colour);
// Caption in Colour, centred, on a transparent ground, at the largest size that fits.
QImage Caption(QSize Size, const QString& Text, QColor Colour, bool Bold = true);
// A rounded card of Fill with a border of Edge, optionally with a caption.
QImage Card(QSize Size, QColor Fill, QColor Edge, const QString& Text = {},
            QColor TextColour = QColor(Ink));
// Stars gold stars of five on a light card.
QImage StarCard(QSize Size, int Stars);
// A round badge of Colour with Glyph in white, on a transparent ground.
QImage Badge(QSize Size, QColor Colour, TGlyph Glyph);

// The pictures of a program's skin for the standard controls: a radio mark (Round) or a check
// box, checked or not, in Accent; a progress bar's track (Filled false) or its filled part.
QImage Mark(QSize Size, QColor Accent, bool Round, bool Checked);
QImage Bar(QSize Size, QColor Accent, bool Filled);

// A tileable wood picture of Size: Light and Dark are the two tones of its grain; Seed picks
// the grain.
QImage Wood(QSize Size, QColor Light, QColor Dark, uint32_t Seed);
// A stone of Size, black (Colour 1) or white (2), lit from the upper left as the board control
// draws its own; Style 1 to 4 varies the finish (soft, glossy, matte, flat). Transparent
// outside the disc.
QImage Stone(QSize Size, int Colour, int Style);

} // namespace mkassets::theme
