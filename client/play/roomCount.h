#pragma once
// Counting and the end of a game, apart from any control: the packed position a seat sends
// when counting starts, the server's dead-stone map, the counted result in its wire and
// readable forms, and the table of game-end codes.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace play {

// A 19 x 19 position, two bits a point (0 empty, 1 black, 2 white), in 95 bytes.
using TPackedPosition = std::array<uint8_t, 95>;
// The point values of a 19 x 19 position, indexed [row][column], 0-based.
using TPointTable = std::array<std::array<uint8_t, 19>, 19>;

// Packs Points with the groups of five bytes as columns: bytes 5g to 5g+4 hold column g+1, in
// byte 5g+q bits 2i and 2i+1 the row 4q+i+1, lowest bits first.
TPackedPosition PackPosition(const TPointTable& Points);
// The "TIZI" fields: each byte in decimal, followed by "`".
QString PackedText(const TPackedPosition& Packed);

// Reads the server's map of 95 "`"-separated byte values with the groups as rows (group g is
// row g+1, place k within it column k+1) and answers the points holding 1 as their two letters
// (column, row), column by column, rows upwards within a column. A field that does not read as
// a byte, or a map shorter than 95 fields, gives false and no points.
bool ReadDeadStoneMap(const QString& Map, QStringList& Points);

// The counted result of a board.
struct TCountedResult {
    QString WhiteMu; // white's points with ".5": "68.5"
    QString BlackMu; // black's points: "65"
    QString Wire;    // "68.5:65:+3.5"
    QString Info;    // "白胜3.5目"
};

// Black's and white's territories, the stones each captured (bkill, wkill) and the komi text:
// white gets 7 for "7.5", 6 for "6.5", 0 for any other text, and always the half point.
TCountedResult CountResult(int32_t BlackArea, int32_t WhiteArea, int32_t BlackCaptures,
                           int32_t WhiteCaptures, const QString& Komi);

// The readable form of a result's margin field ("+3.5" → "白胜3.5目", "-1.5" → "黑胜1.5目").
QString MarginText(const QString& Margin);

// Who a game-end code names.
enum class TWinner : uint8_t { None, Black, White, Draw, Pending };

// One game-end code: its log line, winner, sound and whether the loser's clock shows the loss
// on time.
struct TResultCode {
    QString Text; // the log line
    TWinner Winner = TWinner::None;
    QString Sound;           // relative path; empty for none
    bool LossOnTime = false; // "3" and "4": the loser's clock reads "超时负"
    bool ZeroesWait = false; // the wait display reads "00:00" (when shown)
};

// The code's entry; a code not in the table answers its own text with no winner and no sound.
TResultCode LookUpResultCode(const QString& Code);

} // namespace play
