/*
 * Keeps the state of one game and applies its rules. Move, SetGone and StartCounting bring the
 * clock up to Now through Sync before they change the turn, the absence or the stage, so time is
 * charged under the state it was spent in. A seeded game has only its recorded moves and clock
 * values, and Record sums up both sorts in the same form.
 */
#include "devserver/game/gameRoom.h"

namespace devserver::game {

namespace {
int side(uint8_t Colour)
{
    return Colour == Black ? 0 : 1;
}
} // namespace

uint8_t MatchType(TGameKind Kind)
{
    switch (Kind) {
    case TGameKind::LowLevel:
        return 5;
    case TGameKind::Capture:
        return 4;
    case TGameKind::Normal:
        break;
    }
    return 0;
}

// Any number other than 4 or 5 is taken as a normal game.
TGameKind KindOfMatchType(int Type)
{
    return Type == 4 ? TGameKind::Capture : Type == 5 ? TGameKind::LowLevel : TGameKind::Normal;
}

uint8_t BoardSize(TGameKind Kind)
{
    return Kind == TGameKind::Normal ? 19 : 13;
}

// A normal game with a handicap of 1 already gets 0.5, although only 2 or more opens with a
// placement in Move.
QString Komi(const TGameTerms& Terms)
{
    switch (Terms.Kind) {
    case TGameKind::LowLevel:
        return QStringLiteral("6.5");
    case TGameKind::Capture:
        return QStringLiteral("0.0");
    case TGameKind::Normal:
        break;
    }
    return Terms.Handicap > 0 ? QStringLiteral("0.5") : QStringLiteral("7.5");
}

TGameRoom::TGameRoom(int32_t Id, const TGameTerms& Terms, const QString& BlackName,
                     const QString& WhiteName, int64_t Now)
    : FId(Id), FTerms(Terms), FPlayers{BlackName, WhiteName},
      FBoard(std::make_unique<TGameBoard>(BoardSize(Terms.Kind))),
      FClocks{TGameClock(Terms.FreeTime), TGameClock(Terms.FreeTime)}, FTurnFrom(Now)
{
    if (Terms.Kind == TGameKind::Capture) {
        // The start position is part of the moves, so watchers and rejoining players see it.
        const QString start = QString::fromLatin1(CaptureStart);
        // Each move takes six characters, so the 24 of CaptureStart are read at 0, 6, 12 and 18,
        // with the point two characters in. The point is used without a test, so the constant may
        // hold only points that exist on 13 lines.
        for (qsizetype at = 0; at + 6 <= start.size(); at += 6) {
            const uint8_t colour = start[at] == u'B' ? Black : White;
            FBoard->Play(colour, *ReadPoint(QStringView(start).mid(at + 2, 2), 13));
        }
        FMoves = start;
        // Has to match the number of moves in CaptureStart; black is still the side to move.
        FMoveCount = 4;
    }
}

// Makes no board, so whatever uses FBoard has to allow for null or turn seeded rooms away first,
// as Move does. The count comes from the semicolon that ends each move.
TGameRoom::TGameRoom(const TGame& Seeded)
    : FId(Seeded.Id), FTerms{KindOfMatchType(Seeded.Type), Seeded.FreeTime, Seeded.Handicap},
      FSeeded(true), FPlayers{Seeded.Black, Seeded.White}, FSeededClocks{Seeded.BlackClock,
                                                                         Seeded.WhiteClock},
      FMoves(Seeded.Moves), FMoveCount(int(Seeded.Moves.count(u';')))
{
}

uint8_t TGameRoom::ColourOf(const QString& Name) const
{
    if (Name == FPlayers[0])
        return Black;
    if (Name == FPlayers[1])
        return White;
    return 0;
}

// FTurnFrom moves on even while the clock stands still; otherwise the next charge would include
// the time a player was away.
void TGameRoom::Sync(int64_t Now)
{
    const bool running = !FSeeded && FStage == TStage::Playing && !Gone(Black) && !Gone(White);
    if (running)
        FClocks[side(FToMove)].Charge(Now - FTurnFrom);
    FTurnFrom = Now;
}

int32_t TGameRoom::ClockValue(uint8_t Colour) const
{
    return FSeeded ? FSeededClocks[side(Colour)] : FClocks[side(Colour)].Value();
}

TGameRoom::TMove TGameRoom::Move(uint8_t Colour, const QString& Point, int64_t Now, QString& Text)
{
    if (FSeeded || FStage != TStage::Playing || Colour != FToMove || FMoveCount >= MaxMoves)
        return TMove::Refused;
    const std::optional<TPoint> point = ReadPoint(Point, FBoard->Size());
    if (!point)
        return TMove::Refused;
    // A handicap game of two stones or more opens with black's placement, and only then.
    const bool placing =
        FTerms.Kind == TGameKind::Normal && FTerms.Handicap >= 2 && FMoveCount == 0;
    const bool isPlacement = point->Type == TPoint::TType::Handicap;
    // With a handicap of 3 the first move must be "Z3": "Z2" or an ordinary point is refused, and
    // so is a placement later on.
    if (isPlacement != placing || (placing && point->Count != FTerms.Handicap))
        return TMove::Refused;
    // Charged before the board judges the point, so an illegal move still costs the time spent on
    // it while turn, count and move text stay as they were.
    Sync(Now);
    // Only reports the loss; the stage stays Playing and ending the game is left to the caller.
    if (RunOut(Colour))
        return TMove::TimeLoss;
    if (!FBoard->Play(Colour, *point))
        return TMove::Refused;
    FClocks[side(Colour)].MoveMade();
    Text = (Colour == Black ? QStringLiteral("B[") : QStringLiteral("W[")) + point->Text() + u']';
    FMoves += Text + u';';
    ++FMoveCount;
    FToMove = Opponent(Colour);
    FPassesInRow = point->Type == TPoint::TType::Pass ? FPassesInRow + 1 : 0;
    // Agreements to count answer the position they were sent in.
    FAgreedCount = {};
    // Moving on answers what the other side asked for.
    FAskedCount[side(Opponent(Colour))] = false;
    FDrawOffers[side(Opponent(Colour))] = false;
    return TMove::Played;
}

// Before the first move of a handicap game it gives the placement, such as "Z2", since Move would
// refuse anything else there.
QString TGameRoom::RandomMove(uint8_t Colour, QRandomGenerator& Random)
{
    if (!FBoard)
        return QStringLiteral("WW");
    if (FTerms.Kind == TGameKind::Normal && FTerms.Handicap >= 2 && FMoveCount == 0)
        return u'Z' + QString::number(FTerms.Handicap);
    const std::optional<TPoint> p = FBoard->RandomLegal(Colour, Random);
    return p ? p->Text() : QStringLiteral("WW");
}

// Sync runs under the old absence. If black leaves at 10000 and returns at 70000, the first call
// charges up to 10000 and the second charges nothing but sets FTurnFrom to 70000.
void TGameRoom::SetGone(uint8_t Colour, bool Gone, int64_t Now)
{
    Sync(Now);
    FGoneSince[side(Colour)] = Gone ? Now : -1;
}

// When the other side has asked, one agreement is enough. Without a request there must be two
// passes in a row and the agreement of both seats, so the first one is only remembered and gives
// false.
bool TGameRoom::AgreeCount(uint8_t Colour, int64_t Now)
{
    if (FSeeded || FStage != TStage::Playing)
        return false;
    const bool asked = FAskedCount[side(Opponent(Colour))];
    if (!asked && !TwoPasses())
        return false;
    FAgreedCount[side(Colour)] = true;
    if (!asked && !(FAgreedCount[0] && FAgreedCount[1]))
        return false;
    StartCounting(Now);
    return true;
}

void TGameRoom::StartCounting(int64_t Now)
{
    Sync(Now);
    FStage = TStage::Counting;
    FAskedCount = {};
    FAgreedCount = {};
    FDrawOffers = {};
}

void TGameRoom::ResumePlay(int64_t Now)
{
    if (FSeeded || FStage != TStage::Counting)
        return;
    FStage = TStage::Playing;
    // Sync is not used here because the time spent counting belongs to neither clock.
    FTurnFrom = Now;
    FPassesInRow = 0;
    FResults = {};
}

bool TGameRoom::AtCaptureDrawRule() const
{
    if (FTerms.Kind != TGameKind::Capture)
        return false;
    const int target = FTerms.Handicap;
    // The count includes the four stones of the start position, so 50 is reached after 46 played
    // moves. It is compared for equality, so the rule holds at that one position and not after it.
    const bool atRule = (target == 3 && FMoveCount == 50) || (target == 5 && FMoveCount == 80);
    return atRule && Lost(Black) < target && Lost(White) < target;
}

TGame TGameRoom::Record() const
{
    TGame g;
    g.Id = FId;
    g.Black = FPlayers[0];
    g.White = FPlayers[1];
    g.Type = MatchType(FTerms.Kind);
    g.Handicap = FTerms.Kind == TGameKind::LowLevel ? 0 : FTerms.Handicap;
    g.Komi = Komi(FTerms);
    // An absent player outranks the counting stage. Otherwise the move count decides: 49 gives 0,
    // 50 to 149 give 1, and 150 gives 2.
    if (Gone(Black) || Gone(White))
        g.Status = 5;
    else if (FStage == TStage::Counting)
        g.Status = 3;
    else
        g.Status = FMoveCount < 50 ? 0 : FMoveCount < 150 ? 1 : 2;
    g.FreeTime = FTerms.FreeTime;
    g.BlackClock = ClockValue(Black);
    g.WhiteClock = ClockValue(White);
    g.Moves = FMoves;
    return g;
}

} // namespace devserver::game
