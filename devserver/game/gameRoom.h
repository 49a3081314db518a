#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "devserver/dataFolder.h"
#include "devserver/game/gameBoard.h"
#include "devserver/game/gameClock.h"

namespace devserver::game {

// Colours as the rules board numbers them.
constexpr uint8_t Black = 1;
constexpr uint8_t White = 2;
constexpr uint8_t Opponent(uint8_t Colour)
{
    return uint8_t(3 - Colour);
}

enum class TGameKind : uint8_t { Normal, LowLevel, Capture };

// What a game is played under.
struct TGameTerms {
    TGameKind Kind = TGameKind::Normal;
    int32_t FreeTime = 0; // seconds of main time
    int Handicap = 0;     // the handicap, or the stones to capture
};

// The match type of the lists (0 normal, 5 the 13-line game, 4 capture practice).
uint8_t MatchType(TGameKind Kind);
TGameKind KindOfMatchType(int Type);
uint8_t BoardSize(TGameKind Kind);
// "7.5" for an even game, "0.5" with a handicap, "6.5" on 13 lines, "0.0" for captures.
QString Komi(const TGameTerms& Terms);

// The start position of a capture game, before its first move.
inline constexpr const char* CaptureStart = "B[GG];W[GH];B[HH];W[HG];";

// Moves a game may hold: the frames that carry the moves so far hold about 5,000.
constexpr int MaxMoves = 5000;

// One game: its players, position, clocks and the requests under way. Seeded games of the
// data folder are rooms too, to be watched: they never move. Everything that sends is the
// hall's; the room only keeps the state and applies the rules.
class TGameRoom {
public:
    enum class TStage { Playing, Counting };
    enum class TMove { Played, Refused, TimeLoss };

    TGameRoom(int32_t Id, const TGameTerms& Terms, const QString& BlackName,
              const QString& WhiteName, int64_t Now);
    // A seeded game, watched only.
    explicit TGameRoom(const TGame& Seeded);

    int32_t Id() const { return FId; }
    const TGameTerms& Terms() const { return FTerms; }
    bool Seeded() const { return FSeeded; }
    TStage Stage() const { return FStage; }
    const QString& Player(uint8_t Colour) const { return FPlayers[Colour == Black ? 0 : 1]; }
    // Black or White for a player's account name, 0 for anyone else.
    uint8_t ColourOf(const QString& Name) const;
    uint8_t ToMove() const { return FToMove; }
    int MoveCount() const { return FMoveCount; }
    const QString& Moves() const { return FMoves; }
    int Lost(uint8_t Colour) const { return FBoard ? FBoard->Lost(Colour) : 0; }
    // The last two moves were passes.
    bool TwoPasses() const { return FPassesInRow >= 2; }

    // Brings the clock of the side to move up to Now (it runs only in play while both
    // players are there).
    void Sync(int64_t Now);
    int32_t ClockValue(uint8_t Colour) const;
    bool RunOut(uint8_t Colour) const { return FClocks[Colour == Black ? 0 : 1].RunOut(); }

    // A move of Colour at Point ("QD", "WW", "Z2"). Played gives the move text ("B[QD]");
    // TimeLoss when the mover's last period ran out before it.
    TMove Move(uint8_t Colour, const QString& Point, int64_t Now, QString& Text);
    // A random legal point for Colour, "WW" when there is none.
    QString RandomMove(uint8_t Colour, QRandomGenerator& Random);

    // A player's link closed or came back; the clocks stop while one is away.
    void SetGone(uint8_t Colour, bool Gone, int64_t Now);
    bool Gone(uint8_t Colour) const { return FGoneSince[Colour == Black ? 0 : 1] >= 0; }
    int64_t GoneSince(uint8_t Colour) const { return FGoneSince[Colour == Black ? 0 : 1]; }

    // Counting: asked for by a seat, agreed to by a seat; true when counting starts.
    void AskCount(uint8_t Colour) { FAskedCount[Colour == Black ? 0 : 1] = true; }
    bool AgreeCount(uint8_t Colour, int64_t Now);
    void StartCounting(int64_t Now);
    // Counting ends without a result and play goes on from the position: the clock of the
    // side to move runs again, and two more passes are needed to count again.
    void ResumePlay(int64_t Now);
    // The counted result a seat sent last ("68.5:65:+3.5"), empty when none.
    QString& Result(uint8_t Colour) { return FResults[Colour == Black ? 0 : 1]; }
    // A draw offered by Colour and not yet answered.
    bool& DrawOffered(uint8_t Colour) { return FDrawOffers[Colour == Black ? 0 : 1]; }
    // The capture game's draw rule: 50 moves with a target of 3, or 80 with 5, and neither
    // side has taken the target yet.
    bool AtCaptureDrawRule() const;

    // The people watching, account names in the order they came.
    QStringList Watchers;

    // The game as the lists and the state page show it (status: 0 opening, 1 middle game,
    // 2 end stage, 3 counting, 5 a player away).
    TGame Record() const;

private:
    int32_t FId;
    TGameTerms FTerms;
    bool FSeeded = false;
    std::array<QString, 2> FPlayers;
    std::unique_ptr<TGameBoard> FBoard;
    std::array<TGameClock, 2> FClocks;
    // Seeded games keep their clocks as listed.
    std::array<int32_t, 2> FSeededClocks{};
    TStage FStage = TStage::Playing;
    uint8_t FToMove = Black;
    // When the clock of the side to move last took time.
    int64_t FTurnFrom = 0;
    QString FMoves;
    int FMoveCount = 0;
    int FPassesInRow = 0;
    std::array<int64_t, 2> FGoneSince{-1, -1};
    std::array<bool, 2> FAskedCount{};
    std::array<bool, 2> FAgreedCount{};
    std::array<QString, 2> FResults;
    std::array<bool, 2> FDrawOffers{};
};

} // namespace devserver::game
