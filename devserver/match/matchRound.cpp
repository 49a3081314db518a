/*
 * Runs the rounds of one match: it pairs the entrants, waits for them to get ready, collects the
 * results and keeps points, opponents and history. The stage goes from Before to Round, then to
 * Between and back to Round until the last round leads to Over. StartRound builds the tables,
 * Ready starts their games through the listener, and GameEnded, Decide or EndNow close them
 * through Finish. CheckRoundDone follows these steps and calls EndRound once no table is open. A
 * single timer serves the start, the ready wait and the gap between rounds, so each stage must
 * stop or replace what the one before it set.
 */
#include "devserver/match/matchRound.h"

#include <algorithm>
#include <functional>

namespace devserver::match {

namespace {

// Pairing tries this many partner choices before it allows a rematch.
constexpr int PairingBudget = 20000;

} // namespace

// Turns a game's end text into a result: "+3.5" is a white win by count, "-2" a black one,
// whatever the number. An unknown text gives ResultNone, which GameEnded then scores as a draw.
TResultCode ResultOfEnd(const QString& Code)
{
    if (Code == QLatin1String("0"))
        return ResultBlackByResign;
    if (Code == QLatin1String("1"))
        return ResultWhiteByResign;
    if (Code == QLatin1String("3"))
        return ResultWhiteOnTime;
    if (Code == QLatin1String("4"))
        return ResultBlackOnTime;
    if (Code == QLatin1String("5") || Code == QLatin1String("8"))
        return ResultDraw;
    if (Code.startsWith(u'+'))
        return ResultWhiteByCount;
    if (Code.startsWith(u'-'))
        return ResultBlackByCount;
    return ResultNone;
}

// Gives 1 for black, 2 for white and 0 for nobody. The forfeit results name the loser while the
// others name the winner, so ResultWhiteForfeits counts for black.
int WinnerOf(TResultCode Result)
{
    switch (Result) {
    case ResultWhiteForfeits:
    case ResultBlackByResign:
    case ResultWhiteOnTime:
    case ResultBlackByCount:
        return 1;
    case ResultBlackForfeits:
    case ResultWhiteByResign:
    case ResultBlackOnTime:
    case ResultWhiteByCount:
        return 2;
    default:
        return 0;
    }
}

// Nothing is scheduled here; the match waits until Arm or StartNow is called. The clock and the
// listener must outlive this object.
TMatchRound::TMatchRound(TServerClock& Clock, const TRoundTerms& Terms,
                         QList<TRoundEntrant> Entrants, TRoundListener& Listener)
    : FClock(Clock), FTerms(Terms), FEntrants(std::move(Entrants)), FListener(Listener),
      FTimer(Clock)
{
}

TMatchRound::~TMatchRound() = default;

void TMatchRound::Arm()
{
    if (FStage != TStage::Before)
        return;
    FTimer.StartAt(FTerms.StartsAt, [this] { StartRound(); });
}

// Never negative: a start time already passed gives 0, as does any stage after Before.
int64_t TMatchRound::MsToStart() const
{
    return FStage == TStage::Before ? std::max<int64_t>(0, FTerms.StartsAt - FClock.Now()) : 0;
}

// Also cuts short the gap between rounds, or starts a round that HoldNextRound held back. During a
// round and after the match it does nothing.
void TMatchRound::StartNow()
{
    if (FStage == TStage::Before || FStage == TStage::Between)
        StartRound();
}

void TMatchRound::DecideNow()
{
    if (FStage == TStage::Round)
        Decide();
}

// Closes the open tables without points for either side, even those with a game running. Finish
// clears their game id, so a later GameEnded for such a game finds no table and changes nothing.
void TMatchRound::EndNow()
{
    if (FStage != TStage::Round)
        return;
    for (TTable& t : FTables) {
        if (!t.Finished())
            Finish(t, ResultBothForfeit, TableBothForfeit);
    }
    CheckRoundDone();
}

const TRoundEntrant* TMatchRound::Entrant(const QString& Name) const
{
    for (const TRoundEntrant& e : FEntrants) {
        if (e.Name == Name)
            return &e;
    }
    return nullptr;
}

int TMatchRound::Points(const QString& Name) const
{
    return FPoints.value(Name);
}

// Adds up the present points of the opponents met, so the value can still change as they play on.
// Opponents with 4 and 2 points give 6; one met twice counts twice, and a bye adds nothing.
int TMatchRound::TieBreak(const QString& Name) const
{
    int sum = 0;
    for (const QString& o : FOpponents.value(Name))
        sum += FPoints.value(o);
    return sum;
}

const TTable* TMatchRound::TableOf(const QString& Name) const
{
    for (const TTable& t : FTables) {
        if (t.Black == Name || t.White == Name)
            return &t;
    }
    return nullptr;
}

// The pointer is good only until the tables are replaced by the next round.
TTable* TMatchRound::FindTable(const QString& Name)
{
    return const_cast<TTable*>(TableOf(Name));
}

// The smaller name comes first, so a pair has one key whichever colours it had: "Bo" against "Al"
// gives "Al", a line break, "Bo".
QString TMatchRound::PairKey(const QString& A, const QString& B)
{
    return A < B ? A + u'\n' + B : B + u'\n' + A;
}

// Builds a round's tables without touching the match's state. Fixed pairs come first, then the
// pairs found by the search, then the bye, with pair ids counting up from FirstPairId in that
// order.
QList<TTable> TMatchRound::Pair(const QList<TRoundEntrant>& Entrants, int Round,
                                const QHash<QString, int>& Points, const QSet<QString>& PlayedPairs,
                                const QSet<QString>& HadBye, int32_t FirstPairId,
                                const QList<TSeatedPair>& Seated)
{
    QList<TTable> tables;
    int32_t pairId = FirstPairId;
    QSet<QString> seated;
    // Fixed pairs keep the colours given, first name black, and are not checked against
    // PlayedPairs.
    for (const TSeatedPair& s : Seated) {
        TTable t;
        t.PairId = pairId++;
        t.Black = s.first;
        t.White = s.second;
        tables << t;
        seated << s.first << s.second;
    }
    // The field in order: round 1 by rating, later rounds by match points, then rating.
    QList<const TRoundEntrant*> order;
    for (const TRoundEntrant& e : Entrants)
        if (!seated.contains(e.Name))
            order << &e;
    // The name settles equal points and ratings, so the order does not depend on how the entrants
    // were listed.
    std::stable_sort(order.begin(), order.end(),
                     [&](const TRoundEntrant* A, const TRoundEntrant* B) {
                         if (Round > 1 && Points.value(A->Name) != Points.value(B->Name))
                             return Points.value(A->Name) > Points.value(B->Name);
                         if (A->Rating != B->Rating)
                             return A->Rating > B->Rating;
                         return A->Name < B->Name;
                     });
    // An odd field: the lowest placed entrant without a bye so far sits out.
    const TRoundEntrant* bye = nullptr;
    // With A to E in order and E having had a bye already, D sits out. If everybody has had one,
    // the index stays at the last place.
    if (order.size() % 2 == 1) {
        int at = int(order.size()) - 1;
        for (int i = at; i >= 0; --i) {
            if (!HadBye.contains(order[i]->Name)) {
                at = i;
                break;
            }
        }
        bye = order.takeAt(at);
    }
    // Neighbours in the order play, no pair twice while another way exists.
    const int n = int(order.size());
    // The partner's index in the order for each entrant, -1 while still free.
    std::vector<int> partner(size_t(n), -1);
    int budget = PairingBudget;
    // Pairs the first free entrant with the nearest free one not met before, then recurses for the
    // rest and undoes the choice if that fails. With A, B, C, D and A-B played, it tries A-C, then
    // B-D; if B-D was played too, it goes back to A-D and B-C.
    const std::function<bool(int)> place = [&](int From) -> bool {
        int i = From;
        while (i < n && partner[size_t(i)] >= 0)
            ++i;
        if (i >= n)
            return true;
        for (int j = i + 1; j < n; ++j) {
            if (partner[size_t(j)] >= 0 ||
                PlayedPairs.contains(PairKey(order[i]->Name, order[j]->Name)))
                continue;
            // The budget is shared by the whole search. Once used up, each outer level fails at
            // its next attempt, so the search ends quickly and the fallback below takes over.
            if (--budget < 0)
                return false;
            partner[size_t(i)] = j;
            partner[size_t(j)] = i;
            if (place(i + 1))
                return true;
            partner[size_t(i)] = -1;
            partner[size_t(j)] = -1;
        }
        return false;
    };
    // The field is even here, as an odd one has lost its bye, so every even index has a neighbour
    // after it. Each entry is overwritten: four entrants play 0-1 and 2-3.
    if (!place(0)) {
        // Every way repeats a pair: neighbours play all the same.
        for (int i = 0; i < n; ++i)
            partner[size_t(i)] = i % 2 == 0 ? i + 1 : i - 1;
    }
    for (int i = 0; i < n; ++i) {
        const int j = partner[size_t(i)];
        // Each pair appears twice in partner; it is taken at its lower index only.
        if (j < i)
            continue;
        // The higher placed plays black in odd rounds, white in even ones.
        const bool first = Round % 2 == 1;
        TTable t;
        t.PairId = pairId++;
        t.Black = (first ? order[i] : order[j])->Name;
        t.White = (first ? order[j] : order[i])->Name;
        tables << t;
    }
    // The empty white name marks a bye for the rest of the class, and the result is already set as
    // a win for black.
    if (bye) {
        TTable t;
        t.PairId = pairId++;
        t.Black = bye->Name;
        t.Code = TableWhiteForfeits;
        t.Result = ResultWhiteForfeits;
        tables << t;
    }
    return tables;
}

void TMatchRound::StartRound()
{
    // StartNow may come while the start or gap timer is still pending, which would otherwise start
    // another round.
    FTimer.Stop();
    ++FRound;
    FStage = TStage::Round;
    FTables = Pair(FEntrants, FRound, FPoints, FPlayed, FHadBye, FNextPairId,
                   FRound == 1 ? FTerms.FirstRound : QList<TSeatedPair>());
    // Pair ids run on through the match, so none is used in two rounds.
    FNextPairId += int32_t(FTables.size());
    for (const TTable& t : FTables) {
        // A bye does not pass through Finish, so its win is counted here. It adds no opponent and
        // no played pair.
        if (t.White.isEmpty()) {
            FHadBye.insert(t.Black);
            FPoints[t.Black] += WinPoints;
        } else
            FPlayed.insert(PairKey(t.Black, t.White));
    }
    FListener.RoundStarted(FRound);
    // Set before the robots get ready, because their games may end the round at once; EndRound
    // then stops this timer and may set the one for the next round.
    FTimer.Start(FTerms.ReadyWaitMs, [this] { Decide(); });
    // Robots get ready at once.
    for (const TRoundEntrant& e : FEntrants) {
        if (e.Robot && FStage == TStage::Round)
            Ready(e.Name);
    }
    // A round without open tables, such as a lone entrant's bye, ends here instead of waiting for
    // the timer.
    CheckRoundDone();
}

// Returns true only if this call made the entrant ready. A bye, a second call, a running game or a
// closed table gives false.
bool TMatchRound::Ready(const QString& Name)
{
    if (FStage != TStage::Round)
        return false;
    TTable* t = FindTable(Name);
    if (!t || t->Finished() || t->Game != 0 || t->White.isEmpty())
        return false;
    bool& ready = t->Black == Name ? t->BlackReady : t->WhiteReady;
    if (ready)
        return false;
    ready = true;
    FListener.EntrantReady(Name);
    // The code combines one flag per side, so it is built anew from both.
    t->Code =
        uint8_t((t->BlackReady ? TableBlackReady : 0) | (t->WhiteReady ? TableWhiteReady : 0));
    Tell(*t);
    if (t->BlackReady && t->WhiteReady) {
        const int32_t game = FListener.StartTableGame(*t);
        // The listener may have ended the round meanwhile; look the table up again.
        t = FindTable(Name);
        // With game id 0 the table stays open with both sides ready, and Decide closes it when the
        // wait is over.
        if (game != 0 && t && !t->Finished()) {
            t->Game = game;
            t->Code = TablePlaying;
            Tell(*t);
        }
    }
    return true;
}

// Closes the tables that have no game when the ready wait ends: a side that is not ready loses to
// one that is. Running games are left to finish.
void TMatchRound::Decide()
{
    if (FStage != TStage::Round)
        return;
    for (TTable& t : FTables) {
        if (t.Finished() || t.Game != 0)
            continue;
        if (!t.BlackReady && !t.WhiteReady)
            Finish(t, ResultBothForfeit, TableBothForfeit);
        else if (!t.BlackReady)
            Finish(t, ResultBlackForfeits, TableBlackForfeits);
        else if (!t.WhiteReady)
            Finish(t, ResultWhiteForfeits, TableWhiteForfeits);
        else
            // Both ready and still no game (it could not start): nobody is to blame.
            Finish(t, ResultBothForfeit, TableBothForfeit);
    }
    CheckRoundDone();
}

// Only changes the code shown for a table with a running game; result and points are not touched.
void TMatchRound::Away(const QString& Name, bool Gone)
{
    TTable* t = FStage == TStage::Round ? FindTable(Name) : nullptr;
    if (!t || t->Game == 0 || t->Finished())
        return;
    t->Code = Gone ? (t->Black == Name ? TableBlackAway : TableWhiteAway) : TablePlaying;
    Tell(*t);
}

void TMatchRound::GameEnded(int32_t Game, const QString& Code, int32_t RecordId)
{
    // Tables without a game hold id 0, so a 0 must not get as far as the search.
    if (FStage != TStage::Round || Game == 0)
        return;
    for (TTable& t : FTables) {
        if (t.Game != Game || t.Finished())
            continue;
        TResultCode result = ResultOfEnd(Code);
        if (result == ResultNone)
            result = ResultDraw;
        // Set before Finish, which hands the table to the listener.
        t.RecordId = RecordId;
        Finish(t, result, TableDone);
        CheckRoundDone();
        return;
    }
}

// Closes a table and counts its points. It must run once per table, as each call adds points
// again. It does not check for the round's end; callers do that after their loops, so the tables
// are not replaced while being walked.
void TMatchRound::Finish(TTable& Table, int16_t Result, uint8_t Code)
{
    Table.Result = Result;
    Table.Code = Code;
    Table.Game = 0;
    switch (WinnerOf(TResultCode(Result))) {
    case 1:
        FPoints[Table.Black] += WinPoints;
        break;
    case 2:
        FPoints[Table.White] += WinPoints;
        break;
    default:
        if (Result == ResultDraw) {
            FPoints[Table.Black] += DrawPoints;
            FPoints[Table.White] += DrawPoints;
        }
        break;
    }
    // Forfeits count as meetings too, so the opponent's points enter the tie-break even without a
    // game.
    if (!Table.White.isEmpty()) {
        FOpponents[Table.Black] << Table.White;
        FOpponents[Table.White] << Table.Black;
    }
    if (Code == TableDone)
        FListener.TableResult(Table);
    else
        Tell(Table);
}

// Does nothing outside a round, so callers may use it after a step that has already ended the
// round.
void TMatchRound::CheckRoundDone()
{
    if (FStage != TStage::Round)
        return;
    for (const TTable& t : FTables) {
        if (!t.Finished())
            return;
    }
    EndRound();
}

void TMatchRound::EndRound()
{
    // Stops the ready wait, which is still pending when the tables finish early.
    FTimer.Stop();
    // The round's rows with the points after it, ahead of the earlier rounds'.
    QList<THistoryRow> rows;
    // The rows are made only now because points and tie-breaks need the results of all the round's
    // tables.
    for (const TTable& t : FTables) {
        THistoryRow r;
        r.Round = FRound;
        r.Black = t.Black;
        r.White = t.White;
        r.BlackPoints = FPoints.value(t.Black);
        r.WhitePoints = t.White.isEmpty() ? 0 : FPoints.value(t.White);
        r.Result = t.Result;
        r.BlackTieBreak = TieBreak(t.Black);
        r.WhiteTieBreak = t.White.isEmpty() ? 0 : TieBreak(t.White);
        r.PairId = t.PairId;
        r.RecordId = t.RecordId;
        rows << r;
    }
    FHistory = rows + FHistory;
    const int round = FRound;
    const bool last = FRound >= FTerms.Rounds;
    // The stage changes before the listener is told, so calls it makes back into this object see
    // the round as ended.
    FStage = last ? TStage::Over : TStage::Between;
    // The second value is the next round's number, 0 after the last: with three rounds, the calls
    // are (1, 2), (2, 3) and (3, 0).
    FListener.RoundEnded(round, last ? 0 : round + 1);
    if (last) {
        FListener.MatchOver();
        return;
    }
    // While the listener holds the round no timer is set, and only StartNow goes on from here.
    if (!FListener.HoldNextRound())
        FTimer.Start(FTerms.RoundGapMs, [this] { StartRound(); });
}

} // namespace devserver::match
