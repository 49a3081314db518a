#pragma once

#include <QRandomGenerator>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "go/record/New_aliasBoard.h"

namespace devserver::game {

// A point as the rooms name it: a pass ("WW"), a handicap placement ("Z" and a number) or
// two coordinate letters, column then row ("QD"; A to V without I, 0-based here).
struct TPoint {
    enum class TType { Stone, Pass, Handicap };
    TType Type = TType::Stone;
    uint8_t X = 0;
    uint8_t Y = 0;
    int Count = 0; // the handicap's stones

    // The point as a move text shows it ("QD", "WW", "Z3").
    QString Text() const;
};

// Reads a point of a board of Size lines; nothing for a text that names none.
std::optional<TPoint> ReadPoint(QStringView Text, int Size);

// The game's position under the rules board of the records, with simple ko: a move may not
// bring back the position from before the last move (a pass lifts the ko). It counts the
// stones each colour has lost.
class TGameBoard {
public:
    explicit TGameBoard(uint8_t Size);
    TGameBoard(const TGameBoard&) = delete;
    TGameBoard& operator=(const TGameBoard&) = delete;

    uint8_t Size() const { return FBoard.GetBoardSize(); }
    // Plays a stone, a pass or a handicap placement of Colour (1 black, 2 white); false
    // when the rules refuse it (nothing changes then).
    bool Play(uint8_t Colour, const TPoint& Point);
    // A random point where Colour may play; nothing when there is none.
    std::optional<TPoint> RandomLegal(uint8_t Colour, QRandomGenerator& Random);
    // The stones of Colour taken off so far.
    int Lost(uint8_t Colour) const { return FLost[Colour == 1 ? 0 : 1]; }

private:
    using TPosition = std::array<uint8_t, go::MaxBoardSize * go::MaxBoardSize>;
    TPosition Position() const;

    go::work::TaliasRealBoard FBoard;
    // The position before the last move, which a ko retake would bring back.
    TPosition FBeforeLast{};
    bool FHasBeforeLast = false;
    std::array<int, 2> FLost{};
};

} // namespace devserver::game
