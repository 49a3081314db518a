#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/ui/printCanvas.h"

namespace go {

// How a diagram board is drawn; printing draws the plain board.
enum TBoardType : uint8_t { btNormal };

// A move that has no place of its own on the diagram.
struct TEqualHand {
    // The number of the hidden move: one played on a point already taken, or a pass.
    int32_t HideHand = 0;
    // The number visible on that point; 0 for a pass.
    int32_t ShowHand = 0;
    bool operator==(const TEqualHand&) const = default;
};

// How a diagram is drawn, all given by the caller of Draw and DrawJie.
struct TPrintStyle {
    // Side of the square board area in canvas units.
    int32_t BoardWidth = 0;
    // Background of the board area.
    TAlphaColor BoardColor = TAlphaColors::White;
    // Left edge of the board area (for DrawJie: of the notes area).
    int32_t XPos = 0;
    // Top edge of the board area (for DrawJie: of the notes area).
    int32_t YPos = 0;
    // Draw a frame one unit inside the board area.
    bool ShowSide = false;
    // Coordinates: one cell of margin on the left and at the top, row numbers and letters.
    bool ShowStat = false;
    // Write move numbers on stones.
    bool ShowHandNum = true;
    // First move numbered on its stone; stones of earlier moves carry no number.
    int32_t StartHand = 1;
    // The label written for move StartHand; labels run on from it.
    int32_t StartShowHand = 1;
    // Last move drawn; -1 draws all.
    int32_t ShowToHand = -1;
};

// Lines of the number table a side.
inline constexpr int32_t PrintBoardLines = 19;
// The move numbers of the diagram, [column][row] from 0 (column from the first coordinate
// letter, row from the second); 0 is an empty point.
using TBoardArray = std::array<std::array<int32_t, PrintBoardLines>, PrintBoardLines>;

// The main line of a record as a printable diagram: the number table of the first stone on
// each point, and notes for the moves played on a taken point and for passes.
class TPrintBoard {
public:
    // Builds the table and the notes from a move string: tokens ending with ";", each a move
    // "B[DD];" or a handicap list "B[DQBQD];" (colour, column, row triples after the "B[",
    // the leading "B" serving the first). Moves count from 1, the handicap list included;
    // handicap stones take odd (black) or even (white) numbers from -359 up, so that the
    // parity of the absolute value gives the colour. Points off the table are skipped.
    explicit TPrintBoard(const QString& StepStr);

    // Sets the number of lines drawn.
    void SetBoardSize(int32_t ins) { BoardSize = ins; }
    // Draws the board area: background, grid, star points, coordinates and stones; the
    // board's place is kept for the marks of DrawJie.
    void Draw(TPrintCanvas& InCanvas, const TPrintStyle& PStyle);
    // Draws the notes in lines from (XPos, YPos), sorting JieList first. The caller passes
    // the style of the board with YPos moved below it. A note on a stone shown unnumbered
    // puts the same mark on both; the board stone is found where Draw last drew the board,
    // or, before any Draw, half a cell above the notes.
    void DrawJie(TPrintCanvas& InCanvas, const TPrintStyle& PStyle);
    // The largest number in the table or among the notes' hidden moves; 0 when empty.
    int32_t GetMaxHand() const;

    // The first move the record starts from; the record printing sets it to 1.
    int32_t StartStep = 0;
    // The number of lines drawn (9, 11, 13 and 19 have star points); the table is 19 x 19.
    int32_t BoardSize = PrintBoardLines;
    // The number table.
    TBoardArray Board{};
    // The notes, in the order of the moves until DrawJie sorts them.
    std::vector<TEqualHand> JieList;
    // The number of notes.
    int32_t JieCount = 0;
    // How the board is drawn.
    TBoardType BoardType = btNormal;

private:
    // Places move Hand at the point of two letters: it takes an empty point, or is noted
    // under the number already there; a pass is noted under 0, a point off the table skipped.
    void PlaceHand(QChar Column, QChar Row, int32_t Hand);
    // The label a stone numbered Hand carries in PStyle.
    int32_t Label(int32_t Hand, const TPrintStyle& PStyle) const;
    // A label in the colour Color centred in the stone square Square.
    void DrawLabel(TPrintCanvas& InCanvas, const QRectF& Square, int32_t Hand,
                   const TPrintStyle& PStyle, TAlphaColor Color) const;

    // The largest font size at which "888" fits inside a stone; set by Draw.
    float HandNumSize = 9;
    // 1 when the move string held a handicap list; every label is lowered by it.
    int32_t IsHandi = 0;
    // Whether Draw has drawn the board.
    bool Drawn = false;
    // The style of the last Draw.
    TPrintStyle DrawnStyle;
};

// Draws Text with its top-left corner at (X, Y) in bold "Times New Roman" of size Size in the
// colour Color, then puts the canvas font back.
void DrawNumberText(TAlphaColor Color, TPrintCanvas& InCanvas, const QString& Text, float X,
                    float Y, float Size);
// Draws mark shape Kind (0 triangle, 1 square, 2 circle, 3 plus, 4 cross; others nothing)
// centred at (X, Y) for a stone of diameter Size in the colour Color, then puts the canvas
// pen and brush back.
void DrawShapeMark(TAlphaColor Color, TPrintCanvas& InCanvas, int32_t Kind, float X, float Y,
                   float Size);

} // namespace go
