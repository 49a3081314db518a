/*
 * Runs the matches of the three match servers: who is present, the live games, the rounds and the
 * answers to clients. A request passes narrowing gates: Request takes what needs no joined match,
 * then asks for a joined one; GameRequest asks for a live game and a place in its room;
 * SeatRequest serves its two players. TMatchRound decides when rounds and tables go on and calls
 * back through TRoundSide, which starts games by StartGame. End takes a game out, stores it and
 * reports it to the rounds. Time comes from the context's clock, which drives the countdown and
 * the robots.
 */
#include "devserver/match/matchHall.h"

#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpServer>
#include <algorithm>

#include "devserver/game/gameHall.h"
#include "devserver/listRecords.h"
#include "devserver/match/matchConnection.h"
#include "devserver/serverContext.h"

namespace devserver::match {

using game::Black;
using game::Opponent;
using game::TGameKind;
using game::TGameRoom;
using game::White;

namespace {

// How long the list server serves an account after its match server sent it there.
constexpr int64_t RedirectLifeMs = 60000;

// The frames of one game kind: its start, its row for the match, the state for a player
// coming back and for a watcher.
struct TKinds {
    uint8_t Start;
    uint8_t NewGame;
    uint8_t Rejoin;
    uint8_t Watch;
};

// The braces fill TKinds in the order of its fields: start, new game, rejoin, watch. Normal leaves
// the switch and takes the last line.
TKinds kindsOf(TGameKind Kind)
{
    switch (Kind) {
    case TGameKind::Capture:
        return {game::KindStartCapture, game::KindNewGameCapture, game::KindRejoinCapture,
                game::KindWatchCapture};
    case TGameKind::LowLevel:
        return {game::KindStartLow, game::KindNewGameLow, game::KindRejoinLow, game::KindWatchLow};
    case TGameKind::Normal:
        break;
    }
    return {game::KindStart, game::KindNewGame, game::KindRejoin, game::KindWatch};
}

// The end text that a player of Colour wins with when the other side has gone too long
// or resigned: "0" black wins, "1" white wins.
QString winBy(uint8_t Colour)
{
    return Colour == Black ? QStringLiteral("0") : QStringLiteral("1");
}

// The end text of a loss on time: "3" white lost, "4" black lost.
QString lostOnTime(uint8_t Colour)
{
    // The argument is the side that lost, whereas winBy takes the side that won. Swapping the two
    // would give the game to the wrong player.
    return Colour == White ? QStringLiteral("3") : QStringLiteral("4");
}

QByteArray latin(const QString& Text)
{
    return Text.toLatin1();
}

// How long a robot thinks before its move.
constexpr int64_t RobotMoveMs = 1000;
// The countdown before a match's start goes to those joined every minute.
constexpr int64_t CountdownEveryMs = 60000;

// The rating as the pairing rows carry it.
int16_t rating16(int Rating)
{
    // The rating is held at the limits of 16 bits instead of wrapping: 40000 is sent as 32767,
    // where a bare cast would make it -25536.
    return int16_t(std::clamp(Rating, -32768, 32767));
}

game::TGameKind kindOfType(TMatchGameType Type)
{
    // A 13-line match is played as the LowLevel kind. The kind then picks the frame kinds, the
    // handicap and the board size of its games.
    switch (Type) {
    case TMatchGameType::Lines13:
        return TGameKind::LowLevel;
    case TMatchGameType::Capture:
        return TGameKind::Capture;
    case TMatchGameType::Lines19:
        break;
    }
    return TGameKind::Normal;
}

} // namespace

// The rounds' wire form on the match link: what the rounds send becomes frames to those
// joined to the match.
class TRoundSide : public TRoundListener {
public:
    // Both references are kept for the life of the object. The hall holds its matches by
    // unique_ptr, so a match stays at its address when the list of matches grows.
    TRoundSide(TMatchHall& Hall, TMatch& Match) : FHall(Hall), FMatch(Match) {}

    void RoundStarted(int Round) override
    {
        // The round goes into the configuration because the match list is built from there. The
        // pairings made for the last round no longer hold. The countdown is stopped since
        // RoundStep can start a round before its time, with minutes still to be counted.
        FMatch.Config.Round = Round;
        FMatch.PairingFrames.clear();
        if (FMatch.Countdown)
            FMatch.Countdown->Stop();
        FHall.Log(FMatch, QStringLiteral("round %1 starts: %2 tables")
                              .arg(Round)
                              .arg(FMatch.Rounds->Tables().size()));
        // The line says just that a round began. The tables go out through SendPairings when a
        // client asks for them.
        FHall.ToMatch(FMatch, MatchLineFrame(FMatch.Config.Id, "210007 NextRound"));
    }
    void EntrantReady(const QString& Name) override
    {
        // The frame names the entrant by account id, so without an account there is nothing to
        // send.
        if (const TAccount* a = FHall.Account(Name))
            FHall.ToMatch(FMatch,
                          MatchFrame(KindReady, FMatch.Config.Id, TWireWriter().I32(a->Id).Data()));
    }
    void TableChanged(const TTable& Table) override
    {
        // The stored list goes first, so that a client asking after this change gets a newly built
        // one. Those already in the match receive the single changed row.
        FMatch.PairingFrames.clear();
        FHall.ToMatch(FMatch, MatchFrame(KindTable, FMatch.Config.Id,
                                         PairingRecord(FHall.PairingOf(FMatch, Table))));
    }
    int32_t StartTableGame(const TTable& Table) override
    {
        game::TGameTerms terms;
        terms.Kind = kindOfType(FMatch.Config.Type);
        // Free time is in seconds, here ten minutes. A capture game gets handicap 5, the other
        // kinds 0.
        terms.FreeTime = 600;
        terms.Handicap = terms.Kind == TGameKind::Capture ? 5 : 0;
        QString fault;
        const int32_t game =
            FHall.StartGame(FMatch.Config.Id, Table.Black, Table.White, terms, fault);
        // Game ids begin at 1, so 0 tells the rounds that no game was made. The reason goes to the
        // log.
        if (game == 0)
            FHall.Log(FMatch, QStringLiteral("the game of table %1 cannot start: %2")
                                  .arg(Table.PairId)
                                  .arg(fault));
        return game;
    }
    void TableResult(const TTable& Table) override
    {
        // The stored history lacks this result, so it is dropped and built again at the next
        // request.
        FMatch.HistoryFrames.clear();
        const int32_t id = FMatch.Config.Id;
        TableChanged(Table);
        FHall.ToMatch(
            FMatch,
            MatchFrame(KindRecord, id, TWireWriter().I32(Table.PairId).I32(Table.RecordId).Data()));
        // A winner of 1 means black and 2 means white. With the default points, a win of black
        // gives him 2 lottery points and white 1. For any other value both names get the points of
        // a loss.
        const int winner = WinnerOf(TResultCode(Table.Result));
        for (const QString& name : {Table.Black, Table.White}) {
            const bool won =
                (winner == 1 && name == Table.Black) || (winner == 2 && name == Table.White);
            FHall.FScores.AddLottery(id, name,
                                     won ? FMatch.Config.LotteryWin : FMatch.Config.LotteryLoss);
            // The game is counted before the two sends below, so the numbers the player receives
            // include it.
            FHall.FScores.CountGame(name, FHall.Day());
            FHall.SendLottery(FMatch, name);
            FHall.SendDailyGames(FMatch, name);
        }
    }
    void RoundEnded(int Round, int Next) override
    {
        FMatch.HistoryFrames.clear();
        FHall.Log(FMatch, QStringLiteral("round %1 ends").arg(Round));
        // Next is 0 when no round follows. The match list then goes on naming the last round, and
        // no round-end frame is sent.
        if (Next == 0)
            return;
        // From here the match list names the next round, as the line below tells those joined:
        // a client that joins between the rounds shows the round the others show.
        FMatch.Config.Round = Next;
        FHall.ToMatch(FMatch, MatchFrame(KindRoundEnd, FMatch.Config.Id,
                                         TWireWriter().U8(uint32_t(Next)).Data()));
    }
    void MatchOver() override
    {
        FHall.Log(FMatch, QStringLiteral("the match is over"));
        FHall.ToMatch(FMatch, MatchFrame(KindMatchOver, FMatch.Config.Id));
    }
    bool HoldNextRound() override
    {
        // The switch is asked for without a user first, then for those present one by one. A
        // single present user who has it on holds the next round for the whole match.
        const QString link = MatchLink(FMatch.Config.Server);
        if (FHall.FContext.Switches.On(link, QString(), QStringLiteral("nonextround")))
            return true;
        for (const TMatchConnection* c : FMatch.Present) {
            if (FHall.FContext.Switches.On(link, c->User(), QStringLiteral("nonextround")))
                return true;
        }
        return false;
    }

private:
    TMatchHall& FHall;
    TMatch& FMatch;
};

QString MatchLink(int Server)
{
    // Gives "match1" to "match3". The same text is the key for the log, the switches and the
    // ports, and SwitchSet compares against it, so a change here reaches all of them.
    return QStringLiteral("match%1").arg(Server);
}

TMatchHall::TMatchHall(TServerContext& Context) : FContext(Context)
{
    Context.Settings.Declare(QStringLiteral("match_lists"), QStringLiteral("frames"),
                             QStringLiteral("how the match servers send a match's users and "
                                            "games: frames, or bulk (by the list server)"));
    Context.Settings.Declare(QStringLiteral("debug_school"), QString(),
                             QStringLiteral("the school that the diagnostic page names (empty: "
                                            "none)"));
    Context.Settings.Declare(QStringLiteral("match_compress"), QStringLiteral("1"),
                             QStringLiteral("1: the match servers' lists are zlib data; 0: "
                                            "plain"));
}

TMatchHall::~TMatchHall() = default;

void TMatchHall::Load(const TDataFolder& Data)
{
    // A missing file means a server without matches, while a file that cannot be opened is an
    // error. SetMatches runs after the parsing has succeeded, so a fault in the file leaves the
    // current matches untouched.
    const QString file = Data.Dir + QStringLiteral("/matches.json");
    QFile f(file);
    if (!f.exists()) {
        SetMatches({});
        return;
    }
    if (!f.open(QIODevice::ReadOnly))
        throw EDataError(file, 0, QStringLiteral("cannot be read"));
    SetMatches(ParseMatches(f.readAll(), file, Data.Accounts));
}

void TMatchHall::SetMatches(const QList<TMatchConfig>& Matches)
{
    // Clearing destroys the old matches with their games, presence lists and timers. Each new
    // match is made on the heap before its rounds are armed, because the round side and the timers
    // keep references to it.
    FMatches.clear();
    for (const TMatchConfig& c : Matches) {
        auto m = std::make_unique<TMatch>();
        m->Config = c;
        ArmRounds(*m);
        FMatches.push_back(std::move(m));
    }
}

void TMatchHall::Log(const TMatch& M, const QString& Line) const
{
    FContext.Log.Line(MatchLink(M.Config.Server),
                      QStringLiteral("match %1: %2").arg(M.Config.Id).arg(Line));
}

int64_t TMatchHall::Day() const
{
    // Counts whole spans of 24 hours on the server's clock, not calendar days: 90000000 ms, or 25
    // hours, is day 1. The daily game counts are kept under this number.
    return FContext.Clock.Now() / (24 * 3600 * 1000);
}

bool TMatchHall::IsRobot(const QString& Name) const
{
    const TAccount* a = Account(Name);
    return a && a->Kind == TAccountKind::Robot;
}

void TMatchHall::ArmRounds(TMatch& M)
{
    // The rounds get their own copy of what they need from the accounts. A name without an account
    // is left out.
    QList<TRoundEntrant> entrants;
    for (const QString& name : M.Config.Entrants) {
        if (const TAccount* a = Account(name))
            entrants << TRoundEntrant{a->Name, a->Id, a->ShownName, a->Rating,
                                      a->Kind == TAccountKind::Robot};
    }
    // The rounds work in milliseconds. The waits are configured in seconds and converted here;
    // StartsAt is in milliseconds already.
    TRoundTerms terms;
    terms.Rounds = M.Config.Rounds;
    terms.StartsAt = M.Config.StartsAt;
    terms.ReadyWaitMs = int64_t(M.Config.ReadyWait) * 1000;
    terms.RoundGapMs = int64_t(M.Config.RoundGap) * 1000;
    terms.FirstRound = M.Config.FirstRound;
    // TMatchRound takes a reference to the side, so the side is made first. The countdown exists
    // before Arm is called, so that a round starting from there finds it.
    M.RoundSide = std::make_unique<TRoundSide>(*this, M);
    M.Rounds = std::make_unique<TMatchRound>(FContext.Clock, terms, entrants, *M.RoundSide);
    M.Countdown = std::make_unique<TClockTimer>(FContext.Clock);
    M.Rounds->Arm();
    // The first line comes a minute from now, if more than a minute is left. With 150 seconds to
    // go, lines go out at 90 and at 30 seconds and then stop. The match owns the timer whose
    // callback refers to it.
    if (M.Rounds->MsToStart() > CountdownEveryMs)
        M.Countdown->Start(CountdownEveryMs, [this, &M] { Countdown(M); });
}

void TMatchHall::Countdown(TMatch& M)
{
    // The time left is asked for anew on each call, and nothing is sent once the start has come.
    const int64_t left = M.Rounds->MsToStart();
    if (left <= 0)
        return;
    // Milliseconds are rounded up to seconds, so a start that is 1 ms away still reads 1 and not
    // 0; 1500 ms reads 2.
    ToMatch(M, MatchLineFrame(M.Config.Id,
                              latin(QStringLiteral("520001 %1").arg((left + 999) / 1000))));
    if (left > CountdownEveryMs)
        M.Countdown->Start(CountdownEveryMs, [this, &M] { Countdown(M); });
}

TPairingRow TMatchHall::PairingOf(const TMatch& M, const TTable& Table) const
{
    (void)M;
    TPairingRow row;
    row.PairId = Table.PairId;
    row.RecordId = Table.RecordId;
    row.Code = Table.Code;
    row.Result = Table.Result;
    if (const TAccount* b = Account(Table.Black)) {
        row.BlackId = b->Id;
        row.BlackName = b->ShownName;
        row.BlackRating = rating16(b->Rating);
    }
    // A table may have no white player. The white fields of the row then keep their defaults, as
    // they do for a name without an account.
    if (const TAccount* w = Table.White.isEmpty() ? nullptr : Account(Table.White)) {
        row.WhiteId = w->Id;
        row.WhiteName = w->ShownName;
        row.WhiteRating = rating16(w->Rating);
    }
    return row;
}

int TMatchHall::ListPiece(const TMatchConnection& C) const
{
    // The "splitlist" switch can make the parts of a list smaller for one user. Zero, a negative
    // number or no switch gives the usual size, and a larger number is cut to it. The smaller
    // value is picked in 64 bits before the cast, so a huge number cannot wrap.
    const int64_t n =
        FContext.Switches.Number(MatchLink(C.Server()), C.User(), QStringLiteral("splitlist"), 0);
    return n > 0 ? int(std::min<int64_t>(n, game::ListPiece)) : game::ListPiece;
}

void TMatchHall::SendPairings(TMatchConnection& C, TMatch& M)
{
    // Outside a round nothing is sent, not even an empty list.
    if (M.Rounds->Stage() != TMatchRound::TStage::Round)
        return;
    // Every client of a round start asks for the same list: it is made once.
    const int piece = ListPiece(C);
    // The stored frames hold for one part size. A client with another size has them built again in
    // its size, which replaces the stored ones. RoundStarted and TableChanged empty them when the
    // tables change.
    if (M.PairingFrames.isEmpty() || M.PairingPiece != piece) {
        QByteArray rows;
        for (const TTable& t : M.Rounds->Tables())
            rows += PairingRecord(PairingOf(M, t));
        const bool compress = FContext.Settings.Number(QStringLiteral("match_compress")) != 0;
        M.PairingFrames = MatchListFrames(KindPairings, M.Config.Id, rows, compress, piece);
        M.PairingPiece = piece;
    }
    for (const QByteArray& f : M.PairingFrames)
        ToUser(C, f);
}

void TMatchHall::SendHistory(TMatchConnection& C, TMatch& M)
{
    // The switch leaves the request without an answer and notes that in the log.
    if (C.Peer().On(QStringLiteral("nohistory"))) {
        C.Peer().Log(QStringLiteral("results history not sent (nohistory)"));
        return;
    }
    // Every client asks for the history after a round: it is made once.
    const int piece = ListPiece(C);
    // Works like the stored pairings, but TableResult and RoundEnded are what empty it. There is
    // no test of the stage, so the history can be asked for before, between and after rounds.
    if (M.HistoryFrames.isEmpty() || M.HistoryPiece != piece) {
        QByteArray rows;
        for (const THistoryRow& h : M.Rounds->History())
            rows += HistoryRecord(HistoryOf(h));
        const bool compress = FContext.Settings.Number(QStringLiteral("match_compress")) != 0;
        M.HistoryFrames = MatchListFrames(KindHistory, M.Config.Id, rows, compress, piece);
        M.HistoryPiece = piece;
    }
    for (const QByteArray& f : M.HistoryFrames)
        ToUser(C, f);
}

THistoryRecord TMatchHall::HistoryOf(const THistoryRow& H) const
{
    // Points and tie-breaks are filled in together with the player's account, so a side without an
    // account, or an absent white, keeps the defaults of the record throughout.
    THistoryRecord r;
    r.Round = uint8_t(H.Round);
    r.A = H.PairId;
    r.B = H.RecordId;
    r.Result = H.Result;
    if (const TAccount* b = Account(H.Black)) {
        r.BlackId = b->Id;
        r.BlackName = b->ShownName;
        r.BlackRating = rating16(b->Rating);
        r.BlackPoints = int16_t(H.BlackPoints);
        r.BlackTieBreak = int16_t(H.BlackTieBreak);
    }
    if (const TAccount* w = H.White.isEmpty() ? nullptr : Account(H.White)) {
        r.WhiteId = w->Id;
        r.WhiteName = w->ShownName;
        r.WhiteRating = rating16(w->Rating);
        r.WhitePoints = int16_t(H.WhitePoints);
        r.WhiteTieBreak = int16_t(H.WhiteTieBreak);
    }
    return r;
}

void TMatchHall::SendLottery(const TMatch& M, const QString& Name)
{
    // Two sums go out: the points won in this match, then the player's total. A player who is not
    // present is skipped by ToUser, so callers need not test for that.
    ToUser(M, Name,
           MatchFrame(KindLottery, M.Config.Id,
                      TWireWriter()
                          .I32(FScores.Lottery(M.Config.Id, Name))
                          .I32(FScores.LotteryTotal(Name))
                          .Data()));
}

void TMatchHall::SendDailyGames(const TMatch& M, const QString& Name)
{
    // The count is the player's own for the day, not per match, while the limit is this match's.
    // With a limit of 3, the third game sends "3 of 3" and then the frame that says the day is
    // done; later games repeat both.
    const int done = FScores.GamesOn(Name, Day());
    ToUser(M, Name,
           MatchFrame(KindDailyGames, M.Config.Id,
                      TWireWriter().I16(done).I16(M.Config.DailyGames).Data()));
    if (done >= M.Config.DailyGames)
        ToUser(M, Name, MatchFrame(KindDailyDone, M.Config.Id));
}

bool TMatchHall::RoundStep(int32_t Match, const QString& Step, QString& Fault)
{
    TMatch* m = Find(Match);
    if (!m) {
        Fault = QStringLiteral("there is no match %1").arg(Match);
        return false;
    }
    // Each step needs its stage: "start" works before the first round and between rounds, "pair"
    // and "end" during a round. Testing here lets the caller get a reason in Fault instead of a
    // call on the rounds at the wrong time.
    const TMatchRound::TStage stage = m->Rounds->Stage();
    if (Step == QLatin1String("start")) {
        if (stage == TMatchRound::TStage::Round || stage == TMatchRound::TStage::Over) {
            Fault = QStringLiteral("match %1 has no round to start").arg(Match);
            return false;
        }
        m->Rounds->StartNow();
    } else if (Step == QLatin1String("pair") || Step == QLatin1String("end")) {
        if (stage != TMatchRound::TStage::Round) {
            Fault = QStringLiteral("match %1 has no round under way").arg(Match);
            return false;
        }
        if (Step == QLatin1String("pair"))
            m->Rounds->DecideNow();
        else
            m->Rounds->EndNow();
    } else {
        Fault = QStringLiteral("unknown step \"%1\"").arg(Step);
        return false;
    }
    return true;
}

int TMatchHall::Notice(int32_t Match, int School, const QString& Text)
{
    TMatch* m = Find(Match);
    if (!m)
        return -1;
    // The text is sent as base64 of its UTF-8 form, which keeps it plain ASCII on the wire.
    const QByteArray text = Text.toUtf8().toBase64();
    int count = 0;
    for (TMatchConnection* c : m->Present) {
        const TAccount* a = Account(c->User());
        // School 0 means everybody present. With a school given, a connection whose account is not
        // found is left out as well.
        if (School != 0 && (!a || a->School != School))
            continue;
        // In the school form the number in the frame is the school's, where Chat puts the sender's
        // account id. The result counts the connections sent to; -1 is kept for an unknown match,
        // so 0 means that nobody was reached.
        c->Peer().Send(School != 0
                           ? InMatch(*m, game::UserTextFrame(game::KindSchoolChat, School, text))
                           : InMatch(*m, game::Text16Frame(game::KindNotice, text)));
        ++count;
    }
    return count;
}

void TMatchHall::RobotTurn(TMatch& M, TGameRoom& Room)
{
    // Nothing is planned unless a robot is to move in a game being played with both sides there.
    // Move calls this after each move and Rejoin after a return, which is how a paused robot gets
    // going again.
    const uint8_t seat = Room.ToMove();
    if (!IsRobot(Room.Player(seat)) || Room.Stage() != TGameRoom::TStage::Playing ||
        Room.Gone(Black) || Room.Gone(White))
        return;
    const int32_t gid = Room.Id();
    // One timer for each game, reused from move to move. End erases it along with the game.
    std::unique_ptr<TClockTimer>& timer = M.Robots[gid];
    if (!timer)
        timer = std::make_unique<TClockTimer>(FContext.Clock);
    // The callback keeps the game's id and not the room, since the game may end within the second.
    // It looks the game up again and plays just when the same seat is still to move.
    timer->Start(RobotMoveMs, [this, &M, gid, seat] {
        const auto it = M.Games.find(gid);
        if (it == M.Games.end())
            return;
        TGameRoom& room = *it->second;
        if (room.ToMove() != seat || room.Stage() != TGameRoom::TStage::Playing)
            return;
        Move(nullptr, M, room, seat, room.RandomMove(seat, *QRandomGenerator::global()));
    });
}

// --- lookups --------------------------------------------------------------------------

TMatch* TMatchHall::Find(int32_t Id) const
{
    // The pointer is good until SetMatches replaces the matches, so longer-lived things such as
    // connections keep ids instead.
    for (const auto& m : FMatches) {
        if (m->Config.Id == Id)
            return m.get();
    }
    return nullptr;
}

const TMatch* TMatchHall::Match(int32_t Id) const
{
    return Find(Id);
}

TMatchConnection* TMatchHall::Connection(int Server, const QString& User) const
{
    // Servers are numbered from 1 but the table from 0. A number out of range and a user who is
    // not logged in both give null.
    if (Server < 1 || Server > MatchServers)
        return nullptr;
    return FOnline[size_t(Server - 1)].value(User);
}

TMatch* TMatchHall::Joined(TMatchConnection& C, const TMatchRequest& R) const
{
    // A match that does not exist and one that the connection has not joined look the same to the
    // caller.
    TMatch* m = Find(R.Match);
    return m && C.Joined.contains(R.Match) ? m : nullptr;
}

const TAccount* TMatchHall::Account(const QString& Name) const
{
    return FContext.State.FindAccount(Name);
}

const TAccount* TMatchHall::Account(int32_t Id) const
{
    return FContext.State.FindAccount(Id);
}

bool TMatchHall::IsEntrant(const TMatch& M, const QString& Name) const
{
    return M.Config.Entrants.contains(Name);
}

TGameRoom* TMatchHall::PlayingIn(const TMatch& M, const QString& Name) const
{
    // One room at most can be found, because StartGame refuses a player who already has a game in
    // the match.
    for (const auto& [id, room] : M.Games) {
        if (room->ColourOf(Name))
            return room.get();
    }
    return nullptr;
}

bool TMatchHall::Bulk() const
{
    // The one word "bulk" turns the list server on. Any other value of the setting means frames.
    return FContext.Settings.Text(QStringLiteral("match_lists")) == QLatin1String("bulk");
}

// --- senders --------------------------------------------------------------------------

QByteArray TMatchHall::InMatch(const TMatch& M, const QByteArray& GameFrame) const
{
    return WithMatch(M.Config.Id, GameFrame);
}

void TMatchHall::ToUser(TMatchConnection& C, const QByteArray& Frame)
{
    C.Peer().Send(Frame);
}

void TMatchHall::ToMatch(const TMatch& M, const QByteArray& Frame, const TMatchConnection* Except)
{
    // Reaches watchers of the match as well as entrants, in the order they joined. Join passes the
    // newcomer as the exception, so that he is not told of himself.
    for (TMatchConnection* c : M.Present) {
        if (c != Except)
            c->Peer().Send(Frame);
    }
}

void TMatchHall::ToUser(const TMatch& M, const QString& Name, const QByteArray& Frame)
{
    // Robots and players who have left are not in ByName, so frames to them vanish here. The game
    // code relies on this and sends to both seats without asking who sits there.
    if (TMatchConnection* c = M.ByName.value(Name))
        c->Peer().Send(Frame);
}

void TMatchHall::ToPlayers(const TMatch& M, const TGameRoom& Room, const QByteArray& Frame)
{
    ToUser(M, Room.Player(Black), Frame);
    ToUser(M, Room.Player(White), Frame);
}

void TMatchHall::ToRoom(const TMatch& M, const TGameRoom& Room, const QByteArray& Frame)
{
    // A player cannot be in the list of watchers too, as Watch turns him away, so nobody gets the
    // frame twice.
    ToPlayers(M, Room, Frame);
    for (const QString& name : Room.Watchers)
        ToUser(M, name, Frame);
}

// --- records --------------------------------------------------------------------------

QByteArray TMatchHall::UserRow(const TMatch& M, const TAccount& Account) const
{
    // 5: playing a live game of the match; 1: there.
    return UserRecord(Account, PlayingIn(M, Account.Name) ? 5 : 1);
}

TGame TMatchHall::GameRow(const TMatch& M, const TGameRoom& Room) const
{
    (void)M;
    TGame g = Room.Record();
    // A game of 19 lines in a match is a school-match game (match type 1).
    if (Room.Terms().Kind == TGameKind::Normal)
        g.Type = 1;
    return g;
}

QByteArray TMatchHall::GameRecordOf(const TMatch& M, const TGameRoom& Room) const
{
    const TAccount* white = Account(Room.Player(White));
    const TAccount* black = Account(Room.Player(Black));
    // White's id comes before black's in the record. An account that is not found goes out as 0.
    return GameRecord(GameRow(M, Room), white ? white->Id : 0, black ? black->Id : 0);
}

void TMatchHall::ForEachRecord(const TMatch& M, int Types,
                               const std::function<void(uint8_t, const QByteArray&)>& Record) const
{
    // Types is a set of bits, so users and games can be asked for together; users then come first.
    if (Types & UserRecords) {
        // The names of those playing are collected once, which makes the status of a user a single
        // lookup. UserRow, meant for one user, searches the games instead.
        QSet<QString> playing;
        playing.reserve(qsizetype(M.Games.size()) * 2);
        for (const auto& [id, room] : M.Games)
            playing << room->Player(Black) << room->Player(White);
        const auto row = [&](const TAccount& A) {
            Record(SnapshotUserType, UserRecord(A, playing.contains(A.Name) ? 5 : 1));
        };
        for (const TMatchConnection* c : M.Present) {
            if (const TAccount* a = Account(c->User()))
                row(*a);
        }
        // Entrants of the idle kind never log in, and robots are the server's own; they stand
        // in the match all the same, so a client knows the robot it is paired with.
        for (const QString& name : M.Config.Entrants) {
            // The test of ByName keeps an account that is present from getting a second row, as
            // the loop above has already given it one.
            const TAccount* a = Account(name);
            if (a && (a->Kind == TAccountKind::Idle || a->Kind == TAccountKind::Robot) &&
                !M.ByName.contains(name))
                row(*a);
        }
    }
    if (Types & GameRecords) {
        for (const auto& [id, room] : M.Games)
            Record(SnapshotGameType, GameRecordOf(M, *room));
    }
}

QByteArray TMatchHall::ListRecords(int32_t Match, int32_t& Count) const
{
    // An unknown match gives no bytes and a count of 0. Users and games are mixed in one stream
    // here, so each record is wrapped with its type.
    Count = 0;
    QByteArray out;
    if (const TMatch* m = Find(Match)) {
        ForEachRecord(*m, UserRecords | GameRecords, [&](uint8_t Type, const QByteArray& Record) {
            out += SnapshotRecord(Type, Record);
            ++Count;
        });
    }
    return out;
}

int32_t TMatchHall::TakeRedirect(const QString& Account)
{
    const auto it = FRedirects.constFind(Account);
    if (it == FRedirects.constEnd())
        return 0;
    // The note is used up even when it turns out too old, so it serves one request. At exactly
    // 60000 ms it still counts, at 60001 it does not. The match is looked up again because the
    // matches may have been replaced meanwhile.
    const TRedirect r = *it;
    FRedirects.erase(it);
    if (FContext.Clock.Now() - r.At > RedirectLifeMs || !Find(r.Match))
        return 0;
    return r.Match;
}

// --- logging in and out ---------------------------------------------------------------

void TMatchHall::LoggedIn(TMatchConnection& C)
{
    QHash<QString, TMatchConnection*>& online = FOnline[size_t(C.Server() - 1)];
    const QString name = C.User();
    // An account has one connection per server, and the newer login wins. The older one is closed
    // before the new one is entered, so its leaving is dealt with while the table still names it.
    if (TMatchConnection* older = online.value(name); older && older != &C) {
        older->Peer().Abort(QStringLiteral("a new login of the account"));
        older->Closed();
    }
    online.insert(name, &C);
    // The login must be confirmed before the switches act, since what they send is meant for a
    // client that is already in.
    C.Peer().Send(Frame16(game::KindLoggedIn));
    ActOnce(C, QStringLiteral("badlength"));
    ActOnce(C, QStringLiteral("disconnectline"));
}

void TMatchHall::ActOnce(TMatchConnection& C, const QString& Switch)
{
    // Called at login and again when a switch is set, so it has to find out itself whether the
    // connection can still be sent to and whether the switch applies to it.
    if (!C.LoggedIn() || C.Peer().Closing() || !C.Peer().On(Switch))
        return;
    C.Peer().Log(QStringLiteral("switch %1 acts").arg(Switch));
    if (Switch == QLatin1String("badlength"))
        C.Peer().Send(BadLengthFrames());
    else
        C.Peer().Send(LineFrame("DISCONNECT"));
}

void TMatchHall::SwitchSet(const TFaultSpec& Spec)
{
    // These two switches act at the moment they are set. The others are asked for where they
    // matter, so nothing is done for them here.
    if (Spec.Switch != QLatin1String("badlength") && Spec.Switch != QLatin1String("disconnectline"))
        return;
    for (int server = 1; server <= MatchServers; ++server) {
        if (Spec.Link != MatchLink(server))
            continue;
        // The loop runs over a copy of the connections, so one that drops out of the table while
        // being sent to does not disturb it. An empty user in the setting means everybody on that
        // server.
        const QList<TMatchConnection*> online = FOnline[size_t(server - 1)].values();
        for (TMatchConnection* c : online) {
            if (Spec.User.isEmpty() || Spec.User == c->User())
                ActOnce(*c, Spec.Switch);
        }
    }
}

void TMatchHall::Left(TMatchConnection& C)
{
    // Leave takes the match out of C.Joined, so the loop needs a copy of its own.
    const QList<int32_t> joined = C.Joined;
    for (int32_t id : joined) {
        if (TMatch* m = Find(id))
            Leave(C, *m);
    }
    QHash<QString, TMatchConnection*>& online = FOnline[size_t(C.Server() - 1)];
    // After a second login the entry may belong to the newer connection, which must stay in the
    // table when the older one goes.
    if (online.value(C.User()) == &C)
        online.remove(C.User());
}

void TMatchHall::Leave(TMatchConnection& C, TMatch& M)
{
    const QString name = C.User();
    const int32_t id = M.Config.Id;
    // The connection leaves the lists before anything is sent, so the frames below go to the
    // others and not to the one leaving. ByName is touched just if it still names this connection.
    M.Present.removeAll(&C);
    if (M.ByName.value(name) == &C)
        M.ByName.remove(name);
    C.Joined.removeAll(id);
    C.Redirected.remove(id);
    const TAccount* a = Account(name);
    // A player's game is not ended by his leaving: his seat is marked as gone and the game waits
    // for Rejoin or Check. A seat already marked is left alone, so the moment he went away is not
    // moved.
    for (auto& [gid, room] : M.Games) {
        if (room->Watchers.removeAll(name) > 0 && a)
            ToRoom(M, *room, InMatch(M, game::GameUserFrame(game::KindRoomLeave, gid, a->Id)));
        if (const uint8_t seat = room->ColourOf(name); seat && !room->Gone(seat))
            PlayerGone(M, *room, seat);
    }
    if (a)
        ToMatch(M, InMatch(M, Frame16(game::KindUserLeaves, TWireWriter().I32(a->Id).Data())));
}

// --- requests -------------------------------------------------------------------------

void TMatchHall::Request(TMatchConnection& C, const TMatchRequest& R)
{
    // The first switch serves what needs no joined match. What falls through must carry a match id
    // and name a match this connection has joined.
    switch (R.Opcode) {
    case game::OpVersionId:
    case game::OpVersion:
    case OpProfile:
    case OpMatches:
        return;
    case OpMatchList:
        SendMatchList(C);
        return;
    case game::OpPopulation: {
        std::array<int, MatchServers> counts{};
        // The counts are connections per server, so an account logged in on two servers is counted
        // on both.
        for (int s = 0; s < MatchServers; ++s)
            counts[size_t(s)] = int(FOnline[size_t(s)].size());
        C.Peer().Send(ServerCountsFrame(counts));
        return;
    }
    case game::OpSnapshotUsers:
    case game::OpSnapshotGames:
        // The lists of the match joined last, when the list server could not give them.
        if (TMatch* m = Find(C.LastJoined); m && C.Joined.contains(C.LastJoined)) {
            // The true asks for frames even in bulk mode. Without it the client would be pointed
            // once more to the list server that has just failed it.
            if (R.Opcode == game::OpSnapshotUsers) {
                SendUsers(C, *m, true);
            } else {
                SendGames(C, *m, true);
                Rejoin(C, *m);
            }
        }
        return;
    case OpJoin:
        Join(C, R.Match);
        return;
    case game::OpNetCheck:
        // The link probe: answered with the match id it came with.
        if (C.Peer().On(QStringLiteral("noprobe")))
            C.Peer().Log(QStringLiteral("probe not answered (noprobe)"));
        else
            ToUser(C, WithMatch(R.Match, Frame16(game::KindNetCheck)));
        return;
    default:
        break;
    }
    if (!R.HasMatch) {
        C.Peer().Log(QStringLiteral("opcode %1 ignored").arg(R.Opcode));
        return;
    }
    // This gate keeps a client from acting in a match it has not joined; the second switch below
    // can rely on a match.
    TMatch* m = Joined(C, R);
    if (!m) {
        C.Peer().Log(QStringLiteral("opcode %1 for match %2, which it has not joined, ignored")
                         .arg(R.Opcode)
                         .arg(R.Match));
        return;
    }
    const int32_t id = m->Config.Id;
    switch (R.Opcode) {
    case game::OpUserList:
        SendUsers(C, *m, false);
        return;
    case game::OpGameList:
        // The list goes first, so a returning player knows the game before its position arrives.
        // In bulk mode SendGames sends nothing, but the way back into the game still has to be
        // taken.
        SendGames(C, *m, false);
        Rejoin(C, *m);
        return;
    case OpMaxBroken:
        ToUser(C, MatchLineFrame(id, latin(QStringLiteral("212008 %1").arg(m->Config.MaxBroken))));
        return;
    case OpRoundStart: {
        // Before the start the answer is the countdown, afterwards the tables. Seconds are rounded
        // up as in Countdown, so both name the same number at the same time.
        const int64_t left = m->Rounds->MsToStart();
        if (left > 0)
            ToUser(C,
                   MatchLineFrame(id, latin(QStringLiteral("520001 %1").arg((left + 999) / 1000))));
        else
            SendPairings(C, *m);
        return;
    }
    case OpPairings:
        SendPairings(C, *m);
        return;
    case OpReady:
        if (C.Peer().On(QStringLiteral("noready")))
            C.Peer().Log(QStringLiteral("ready request ignored (noready)"));
        else if (!m->Rounds->Ready(C.User()))
            C.Peer().Log(QStringLiteral("ready request of someone not waiting at a table, "
                                        "ignored"));
        return;
    case OpHistory:
    case OpListsAgain:
        SendHistory(C, *m);
        return;
    case OpLottery:
        SendLottery(*m, C.User());
        return;
    case OpLeave:
        C.Peer().Log(QStringLiteral("leaves match %1").arg(m->Config.Id));
        Leave(C, *m);
        return;
    case game::OpSchoolChat:
    case game::OpPrivateChat:
    case game::OpRoomChat:
    case game::OpAnnouncement:
        Chat(C, *m, R);
        return;
    case game::OpTextNote:
    case game::OpCaptures:
    case game::OpTeacherNote:
    case game::OpPosition:
        // The shout, the captures, notes and positions: taken.
        return;
    default:
        // Whatever has not been named so far is taken to be about a game, and GameRequest looks
        // for the game by its number.
        GameRequest(C, *m, R);
        return;
    }
}

void TMatchHall::SendMatchList(TMatchConnection& C)
{
    const int64_t now = FContext.Clock.Now();
    // The start and stop lines are sent even when the server holds no match, so the client can
    // tell an empty list from a missing answer.
    C.Peer().Send(LineFrame("220004 --start--"));
    for (const auto& m : FMatches) {
        const TMatchConfig& c = m->Config;
        if (c.Server != C.Server())
            continue;
        TMatchEntry e;
        e.Id = c.Id;
        e.Round = uint8_t(c.Round);
        e.Rounds = uint8_t(c.Rounds);
        e.StartDur = int16_t(c.StartDur);
        // Rounded up to seconds and never below 0. A start at 90000 ms seen at 30500 ms gives 60;
        // a match that began 5 seconds ago gives 0.
        e.TimeToStart = int32_t(std::max<int64_t>(0, (c.StartsAt - now + 999) / 1000));
        e.LowScore = int16_t(c.LowScore);
        e.HighScore = int16_t(c.HighScore);
        e.Fee = int16_t(c.Fee);
        e.Type = uint8_t(c.Type);
        e.Title = c.Title;
        e.GameTime = c.GameDays;
        C.Peer().Send(EntryFrame(e));
    }
    C.Peer().Send(LineFrame("220004 --stop--"));
}

void TMatchHall::Join(TMatchConnection& C, int32_t Id)
{
    TMatch* m = Find(Id);
    if (!m || m->Config.Server != C.Server()) {
        C.Peer().Log(QStringLiteral("join of match %1, which this server does not hold").arg(Id));
        return;
    }
    const QString name = C.User();
    const TAccount* self = Account(name);
    // A repeated join is answered in full, but it neither enters the connection twice nor
    // announces it again.
    const bool arrives = !C.Joined.contains(Id);
    if (arrives) {
        C.Joined.append(Id);
        m->Present.append(&C);
        m->ByName.insert(name, &C);
        C.Peer().Log(QStringLiteral("joins match %1%2")
                         .arg(Id)
                         .arg(IsEntrant(*m, name) ? QString() : QStringLiteral(" to watch")));
    }
    // The match joined last is the one the snapshot requests mean, as they carry no match id.
    // Forgetting the redirect lets this join be sent to the list server anew.
    C.LastJoined = Id;
    C.Redirected.remove(Id);
    // Every join is answered with the same lines: they are made once.
    const qsizetype accounts = FContext.State.Data().Accounts.size();
    // The lines hold ids and names from the accounts, so they are made again when the entrants or
    // the number of accounts differ from those they were made with.
    if (m->EntrantFrames.isEmpty() || m->EntrantFramesOf != m->Config.Entrants ||
        m->EntrantFramesAccounts != accounts) {
        m->EntrantFrames.clear();
        m->EntrantFrames << MatchLineFrame(Id, "510007 --start--");
        for (const QString& entrant : m->Config.Entrants) {
            if (const TAccount* a = Account(entrant))
                m->EntrantFrames << MatchLineFrame(
                    Id, latin(QStringLiteral("510007 %1 %2").arg(a->Id).arg(a->Name)));
        }
        m->EntrantFrames << MatchLineFrame(Id, "510007 --stop--");
        m->EntrantFramesOf = m->Config.Entrants;
        m->EntrantFramesAccounts = accounts;
    }
    for (const QByteArray& f : m->EntrantFrames)
        ToUser(C, f);
    // The others hear of the arrival after the joiner's own answer is queued, so that its
    // answer goes out first rather than behind a write to every one of them.
    if (arrives && self)
        ToMatch(*m, InMatch(*m, Frame16(game::KindUserEnters, UserRow(*m, *self))), &C);
}

void TMatchHall::SendUsers(TMatchConnection& C, TMatch& M, bool Fallback)
{
    const int32_t id = M.Config.Id;
    if (!Fallback && Bulk()) {
        // Once a join: the list server serves this match's lists to this account.
        if (C.Redirected.contains(id))
            return;
        // The account's note is what TakeRedirect later reads to learn which match to serve. There
        // is one note per account, so a redirect for another match replaces it.
        C.Redirected.insert(id);
        FRedirects.insert(C.User(), TRedirect{id, FContext.Clock.Now()});
        const bool dead = C.Peer().On(QStringLiteral("deadlist"));
        // With the "deadlist" switch the client is given a port from DeadPorts in place of the
        // list server's. The note above is made either way.
        const int port = dead ? FContext.DeadPorts.One(FContext.ServiceHost())
                              : FContext.Ports.value(QStringLiteral("matchlist"));
        C.Peer().Log(QStringLiteral("lists of match %1 by the list server on port %2%3")
                         .arg(id)
                         .arg(port)
                         .arg(dead ? QStringLiteral(" (deadlist)") : QString()));
        ToUser(C, AddressesFrame(FContext.ServiceHost(), port));
        return;
    }
    QByteArray rows;
    // The type of the record is ignored, since users alone are asked for. The rows are joined
    // without separators and cut into frames afterwards.
    ForEachRecord(M, UserRecords, [&](uint8_t, const QByteArray& Record) { rows += Record; });
    const bool compress = FContext.Settings.Number(QStringLiteral("match_compress")) != 0;
    for (const QByteArray& f : MatchListFrames(game::KindUserList, id, rows, compress))
        ToUser(C, f);
}

void TMatchHall::SendGames(TMatchConnection& C, TMatch& M, bool Fallback)
{
    // In bulk mode ListRecords gives users and games together, and SendUsers has already told the
    // client where, so there is nothing to add here.
    if (!Fallback && Bulk())
        return;
    QByteArray rows;
    ForEachRecord(M, GameRecords, [&](uint8_t, const QByteArray& Record) { rows += Record; });
    const bool compress = FContext.Settings.Number(QStringLiteral("match_compress")) != 0;
    for (const QByteArray& f : MatchListFrames(game::KindGameList, M.Config.Id, rows, compress))
        ToUser(C, f);
}

void TMatchHall::Rejoin(TMatchConnection& C, TMatch& M)
{
    const int64_t now = FContext.Clock.Now();
    for (auto& [gid, room] : M.Games) {
        const uint8_t seat = room->ColourOf(C.User());
        // Acts just on a seat marked as gone. A player who asks for the game list during his game
        // is not sent the position again.
        if (!seat || !room->Gone(seat))
            continue;
        // The clocks are brought up to now before they are read, so the returning player does not
        // start from old values.
        room->Sync(now);
        ToUser(C,
               InMatch(M, game::GameStateFrame(kindsOf(room->Terms().Kind).Rejoin, gid,
                                               room->Terms().Handicap, room->ClockValue(White),
                                               room->ClockValue(Black), room->Moves().toLatin1())));
        // The mark must be cleared before RobotTurn below, which does nothing while a player is
        // gone.
        room->SetGone(seat, false, now);
        const bool counting = room->Stage() == TGameRoom::TStage::Counting;
        // This value tells the whole match the state of the game: 3000 was sent when the player
        // left, 2000 means counting, and otherwise it is the number of moves. Sending it replaces
        // the 3000.
        ToMatch(M, InMatch(M, game::GameValueFrame(gid, counting ? 2000 : room->MoveCount())));
        // A game that is being counted is counted on in every room of it: the reopened one, and
        // the opponent's, which the stage line above takes back to play with its clock going.
        if (counting)
            ToRoom(M, *room, InMatch(M, game::GameByteFrame(game::KindCounting, gid, 3)));
        // The rounds were told of the absence by PlayerGone and have to hear of the return as
        // well.
        M.Rounds->Away(C.User(), false);
        RobotTurn(M, *room);
        C.Peer().Log(QStringLiteral("back in game %1 of match %2").arg(gid).arg(M.Config.Id));
        // A player has one live game in a match, so the search ends here. It also ends a walk over
        // the games that RobotTurn has just worked on.
        return;
    }
}

void TMatchHall::Chat(TMatchConnection& C, TMatch& M, const TMatchRequest& R)
{
    const TAccount* self = Account(C.User());
    if (!self)
        return;
    switch (R.Opcode) {
    case game::OpPrivateChat:
        // The message arrives if the addressee is present in this match. Otherwise it is dropped,
        // and the sender is not told.
        if (const TAccount* to = Account(R.User))
            ToUser(M, to->Name,
                   InMatch(M, game::UserTextFrame(game::KindPrivateChat, self->Id, R.Text)));
        return;
    case game::OpSchoolChat:
        if (self->Role < 1 || self->Role > 3) {
            C.Peer().Log(QStringLiteral("school notice of a student, not relayed"));
            return;
        }
        // The sender belongs to the school too, so he gets his own notice back.
        for (TMatchConnection* c : M.Present) {
            if (const TAccount* a = Account(c->User()); a && a->School == self->School)
                c->Peer().Send(
                    InMatch(M, game::UserTextFrame(game::KindSchoolChat, self->Id, R.Text)));
        }
        return;
    case game::OpAnnouncement:
        if (self->Role != 2 && self->Role != 3) {
            C.Peer().Log(QStringLiteral("platform notice without the right, not relayed"));
            return;
        }
        ToMatch(M, InMatch(M, game::Text16Frame(game::KindNotice, R.Text)));
        return;
    case game::OpRoomChat: {
        // Room chat is for the two players and the watchers. A message from somebody else, or for
        // a game that has ended, is dropped without a log line.
        const auto it = M.Games.find(R.Game);
        if (it == M.Games.end())
            return;
        const TGameRoom& room = *it->second;
        if (!room.ColourOf(self->Name) && !room.Watchers.contains(self->Name))
            return;
        ToRoom(M, room, InMatch(M, game::RoomChatFrame(R.Game, self->Id, R.Text)));
        return;
    }
    default:
        return;
    }
}

// --- games ----------------------------------------------------------------------------

int32_t TMatchHall::StartGame(int32_t Match, const QString& BlackName, const QString& WhiteName,
                              const game::TGameTerms& Terms, QString& Fault)
{
    // All tests come before the room is made, so a refused start changes nothing. The caller gets
    // 0 and the reason in Fault.
    TMatch* m = Find(Match);
    if (!m) {
        Fault = QStringLiteral("there is no match %1").arg(Match);
        return 0;
    }
    if (BlackName == WhiteName) {
        Fault = QStringLiteral("a game needs two players");
        return 0;
    }
    for (const QString& name : {BlackName, WhiteName}) {
        if (!IsEntrant(*m, name)) {
            Fault = QStringLiteral("%1 is no entrant of match %2").arg(name).arg(Match);
            return 0;
        }
        // Robots are the server's own: always there.
        if (!m->ByName.contains(name) && !IsRobot(name)) {
            Fault = QStringLiteral("%1 is not present in match %2").arg(name).arg(Match);
            return 0;
        }
        // This test keeps a player to one live game per match, which PlayingIn, Rejoin and the
        // rounds' lookup by player count on.
        if (PlayingIn(*m, name)) {
            Fault = QStringLiteral("%1 plays a game of match %2 already").arg(name).arg(Match);
            return 0;
        }
    }
    // Takes the lowest free number, so numbers of ended games are used again: with 1, 2 and 4 live
    // the next is 3. The limit is the largest value of the 16 bits in which a game number travels.
    int32_t id = 1;
    while (m->Games.count(id))
        ++id;
    if (id > 32767) {
        Fault = QStringLiteral("no game id is free");
        return 0;
    }
    // The account ids are read from these two below. ParseMatches admits nobody but accounts as
    // entrants, and the tests above admit nobody but entrants.
    const TAccount* black = Account(BlackName);
    const TAccount* white = Account(WhiteName);
    auto owned = std::make_unique<TGameRoom>(id, Terms, BlackName, WhiteName, FContext.Clock.Now());
    // The reference is taken before the room is moved into the map. Moving the unique_ptr does not
    // move the room, so the reference stays good.
    TGameRoom& room = *owned;
    m->Games[id] = std::move(owned);
    FContext.Log.Line(MatchLink(m->Config.Server),
                      QStringLiteral("match %1 game %2 starts: %3 black, %4 white, type %5, %6 s, "
                                     "handicap %7")
                          .arg(Match)
                          .arg(id)
                          .arg(BlackName, WhiteName)
                          .arg(GameRow(*m, room).Type)
                          .arg(Terms.FreeTime)
                          .arg(Terms.Handicap));
    const TKinds kinds = kindsOf(Terms.Kind);
    // A LowLevel game is announced with handicap 0 whatever its terms say. The room keeps the
    // terms as given.
    const int handicap = Terms.Kind == TGameKind::LowLevel ? 0 : Terms.Handicap;
    for (uint8_t seat : {Black, White}) {
        // Each player is told his own colour, so the two frames differ. A robot gets none, as it
        // has no connection.
        ToUser(*m, room.Player(seat),
               InMatch(*m, game::StartFrame(kinds.Start, id, seat, Terms.FreeTime,
                                            uint8_t(handicap), white->Id, black->Id)));
    }
    // The whole match gets the row of the new game. After that both players are told of both
    // entries into the room, their own included.
    ToMatch(*m, InMatch(*m, Frame16(kinds.NewGame, GameRecordOf(*m, room))));
    for (const TAccount* player : {black, white})
        ToPlayers(*m, room, InMatch(*m, game::GameUserFrame(game::KindRoomEnter, id, player->Id)));
    // If the side to move first is a robot, nobody else would set it going.
    RobotTurn(*m, room);
    return id;
}

void TMatchHall::End(TMatch& M, int32_t Game, const QString& Code)
{
    // Ending a game that is no longer there does nothing, so a late second reason to end it has no
    // effect.
    const auto it = M.Games.find(Game);
    if (it == M.Games.end())
        return;
    // The room is taken out of the map first, so the players are free when GameEnded below lets
    // the rounds go on; StartGame would refuse them otherwise. The local pointer keeps the room
    // for the storing and destroys it on return, so callers must not touch the room after End.
    const std::unique_ptr<TGameRoom> room = std::move(it->second);
    M.Games.erase(it);
    M.Robots.erase(Game);
    FContext.Log.Line(MatchLink(M.Config.Server),
                      QStringLiteral("match %1 game %2 ends: \"%3\" after %4 moves")
                          .arg(M.Config.Id)
                          .arg(Game)
                          .arg(Code)
                          .arg(room->MoveCount()));
    ToMatch(M, InMatch(M, game::GameTextFrame(game::KindGameEnded, Game, Code.toLatin1())));
    // The game is stored, then its table (if it is one) is scored.
    TStoredGame stored;
    stored.Match = M.Config.Id;
    // A game counts for the round when the black player's table names this very game. Other games
    // are stored with round 0.
    const TTable* table = M.Rounds->TableOf(room->Player(Black));
    stored.Round = table && table->Game == Game ? M.Rounds->Round() : 0;
    stored.Black = room->Player(Black);
    stored.White = room->Player(White);
    stored.BoardSize = game::BoardSize(room->Terms().Kind);
    // Handicaps of the capture and LowLevel kinds are not stored.
    stored.Handicap = room->Terms().Kind == TGameKind::Normal ? room->Terms().Handicap : 0;
    stored.Moves = room->Moves();
    stored.End = Code;
    // The date is the real time of the machine; the server's clock, used elsewhere here, counts
    // from its own start.
    stored.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Storing comes before the report, because the rounds need the record's number for the table.
    const int32_t record = FScores.Store(stored);
    M.Rounds->GameEnded(Game, Code, record);
}

void TMatchHall::GameRequest(TMatchConnection& C, TMatch& M, const TMatchRequest& R)
{
    const auto it = M.Games.find(R.Game);
    if (it == M.Games.end()) {
        C.Peer().Log(QStringLiteral("opcode %1 for game %2 of match %3, which is not live")
                         .arg(R.Opcode)
                         .arg(R.Game)
                         .arg(M.Config.Id));
        return;
    }
    TGameRoom& room = *it->second;
    const QString name = C.User();
    // The seat is 0 for somebody who is not playing, which is how the tests below tell a player
    // from a watcher.
    const uint8_t seat = room.ColourOf(name);
    const bool member = seat || room.Watchers.contains(name);
    const TAccount* self = Account(name);
    switch (R.Opcode) {
    case game::OpWatch:
        // Watching and verdicts come before the test for membership. Someone who wants to watch is
        // not in the room yet, and Verdict makes tests of its own.
        Watch(C, M, room);
        return;
    case game::OpLeaveWatch:
        if (room.Watchers.removeAll(name) > 0 && self)
            ToRoom(M, room, InMatch(M, game::GameUserFrame(game::KindRoomLeave, R.Game, self->Id)));
        return;
    case game::OpVerdict:
    case game::OpPositionVerdict:
        Verdict(C, M, room, R);
        return;
    case game::OpDrawAnswer:
        // The same opcode has two meanings: from a player it answers a draw offer, from anybody
        // else it is a judge's verdict.
        if (!seat) {
            Verdict(C, M, room, R);
            return;
        }
        break;
    default:
        break;
    }
    if (!member || !self) {
        C.Peer().Log(QStringLiteral("opcode %1 for game %2 of someone out of its room, refused")
                         .arg(R.Opcode)
                         .arg(R.Game));
        return;
    }
    switch (R.Opcode) {
    case game::OpPeople:
        // One frame for each person, black first, then white, then the watchers in the order they
        // came. Just the asker gets them.
        for (const QString& n :
             QStringList{room.Player(Black), room.Player(White)} + room.Watchers) {
            if (const TAccount* a = Account(n))
                ToUser(C, InMatch(M, game::GameUserFrame(game::KindMember, R.Game, a->Id)));
        }
        return;
    case game::OpAskTeacher:
        // The teachers of the caller's school and the administrators present hear it.
        for (TMatchConnection* c : M.Present) {
            const TAccount* a = Account(c->User());
            if (a && ((a->Role == 1 && a->School == self->School) || a->Role == 2 || a->Role == 3))
                c->Peer().Send(
                    InMatch(M, game::GameUserFrame(game::KindTeacherCall, R.Game, self->Id)));
        }
        return;
    case game::OpCallAdmin:
        // The call is kept as text, game, name and clock time, and is shown by StateJson. No frame
        // is sent for it.
        M.AdminCalls.append(
            QStringLiteral("%1 %2 %3").arg(R.Game).arg(name).arg(FContext.Clock.Now()));
        C.Peer().Log(QStringLiteral("calls the administrator to game %1").arg(R.Game));
        return;
    default:
        break;
    }
    if (!seat) {
        C.Peer().Log(QStringLiteral("opcode %1 for game %2 from a watcher, refused")
                         .arg(R.Opcode)
                         .arg(R.Game));
        return;
    }
    SeatRequest(C, M, room, seat, R);
}

void TMatchHall::SeatRequest(TMatchConnection& C, TMatch& M, TGameRoom& Room, uint8_t Seat,
                             const TMatchRequest& R)
{
    // From here on the sender is one of the two players. Playing and counting are read once,
    // before a request can change the stage, and most cases below use them to drop what does not
    // fit the stage.
    const int32_t gid = Room.Id();
    const int64_t now = FContext.Clock.Now();
    const uint8_t other = Opponent(Seat);
    const QString otherName = Room.Player(other);
    const bool playing = Room.Stage() == TGameRoom::TStage::Playing;
    const bool counting = Room.Stage() == TGameRoom::TStage::Counting;
    switch (R.Opcode) {
    case game::OpMove:
        Move(&C, M, Room, Seat, QString::fromLatin1(R.Text));
        return;
    case game::OpCheck:
        Check(M, Room, Seat);
        return;
    case game::OpResign:
        // A resignation is taken while playing and while counting, and the other side wins: if
        // black resigns, the code is "1".
        End(M, gid, winBy(other));
        return;
    case game::OpDrawOffer:
        if (!playing)
            return;
        // School and team matches play no draws.
        if (Room.Terms().Kind == TGameKind::Normal) {
            C.Peer().Log(QStringLiteral("draw offer in a school-match game, refused"));
            return;
        }
        // The mark is what allows the answer to end the game. It is kept for the side that
        // offered, so a player cannot accept his own offer.
        Room.DrawOffered(Seat) = true;
        ToUser(M, otherName, InMatch(M, game::GameFrame(game::KindDrawOffer, gid)));
        return;
    case game::OpDrawAnswer:
        // A yes needs an open offer from the other side, or a position where the capture draw rule
        // holds. A no clears the offer, so a later yes needs a new one.
        if (R.Status == 1 && (Room.DrawOffered(other) || Room.AtCaptureDrawRule())) {
            End(M, gid, QStringLiteral("5"));
        } else if (R.Status == 0 && Room.DrawOffered(other)) {
            Room.DrawOffered(other) = false;
            ToUser(M, otherName, InMatch(M, game::GameByteFrame(game::KindDrawAnswer, gid, 0)));
        }
        return;
    case game::OpCount:
        if (!playing)
            return;
        // Status 0 asks for counting and 1 agrees to it. In the frame, 0 passes the question on
        // and 3 says that counting has begun; the 2000 tells the rest of the match the same.
        if (R.Status == 0) {
            Room.AskCount(Seat);
            // A robot agrees at once.
            if (IsRobot(otherName) && Room.AgreeCount(other, now)) {
                ToRoom(M, Room, InMatch(M, game::GameByteFrame(game::KindCounting, gid, 3)));
                ToMatch(M, InMatch(M, game::GameValueFrame(gid, 2000)));
                return;
            }
            ToUser(M, otherName, InMatch(M, game::GameByteFrame(game::KindCounting, gid, 0)));
        } else if (R.Status == 1 && Room.AgreeCount(Seat, now)) {
            ToRoom(M, Room, InMatch(M, game::GameByteFrame(game::KindCounting, gid, 3)));
            ToMatch(M, InMatch(M, game::GameValueFrame(gid, 2000)));
        }
        return;
    case game::OpMark:
    case game::OpUnmark:
    case game::OpUnmarkAll:
        if (!counting)
            return;
        // Marks are passed on to the room and not kept, so somebody who starts watching later does
        // not get the earlier ones.
        if (R.Opcode == game::OpUnmarkAll)
            ToRoom(M, Room, InMatch(M, game::GameFrame(game::KindUnmarkAll, gid)));
        else
            ToRoom(M, Room,
                   InMatch(M, game::GameBytes8Frame(R.Opcode == game::OpMark ? game::KindMark
                                                                             : game::KindUnmark,
                                                    gid, R.Text.left(255))));
        return;
    case game::OpResult:
    case game::OpAgreeResult: {
        if (!counting)
            return;
        const QString result = QString::fromLatin1(R.Text.left(255));
        const QString margin = game::ResultMargin(result);
        // Agreeing names the result again, and it must equal what the other side proposed last. An
        // agreement to a result that has changed meanwhile therefore does not end the game.
        const bool agrees =
            R.Opcode == game::OpAgreeResult && R.Status == 1 && result == Room.Result(other);
        // A robot takes the result it is given.
        if ((agrees || IsRobot(otherName)) && !margin.isEmpty()) {
            End(M, gid, margin);
            return;
        }
        Room.Result(Seat) = result;
        ToUser(M, otherName,
               InMatch(M, game::GameBytes8Frame(game::KindResult, gid, R.Text.left(255))));
        return;
    }
    case OpContinue:
        if (!counting)
            return;
        // Works during counting alone and puts the game back to play from this moment. One
        // player's request is enough.
        Room.ResumePlay(now);
        ToPlayers(M, Room,
                  MatchLineFrame(M.Config.Id, latin(QStringLiteral("280002 %1").arg(gid))));
        return;
    case game::OpSubmit:
        // The game goes to the administrators' judgement.
        End(M, gid, QStringLiteral("8"));
        return;
    default:
        C.Peer().Log(QStringLiteral("opcode %1 for game %2 ignored").arg(R.Opcode).arg(gid));
        return;
    }
}

void TMatchHall::Move(TMatchConnection* C, TMatch& M, TGameRoom& Room, uint8_t Seat,
                      const QString& Point)
{
    const int32_t gid = Room.Id();
    QString text;
    // The room decides on the move and fills the text that goes out. C is null when a robot moves,
    // so a refused robot move is neither logged nor answered.
    switch (Room.Move(Seat, Point, FContext.Clock.Now(), text)) {
    case TGameRoom::TMove::Refused:
        if (!C)
            return;
        C->Peer().Log(QStringLiteral("move \"%1\" in game %2 refused").arg(Point.left(8)).arg(gid));
        ToUser(*C, MatchLineFrame(M.Config.Id, "ERRORSTEP"));
        return;
    case TGameRoom::TMove::TimeLoss:
        // The player who moved too late loses. End destroys the room, so nothing below may run
        // after it.
        End(M, gid, lostOnTime(Seat));
        return;
    case TGameRoom::TMove::Played:
        break;
    }
    ToRoom(M, Room,
           InMatch(M, game::MoveFrame(gid, Room.ClockValue(White), Room.ClockValue(Black),
                                      text.toLatin1())));
    // The stage of the game for the tables: at 50 and 150 moves, then every 100.
    const int n = Room.MoveCount();
    // Sent at 50, 150, 250, 350 moves and so on; 100 and 200 send nothing.
    if (n == 50 || n == 150 || (n > 150 && n % 100 == 50))
        ToMatch(M, InMatch(M, game::GameValueFrame(gid, n)));
    // A robot counts as soon as both have passed.
    if (Room.TwoPasses()) {
        // The first robot that can agree starts the counting, and the return keeps a robot from
        // planning another move. With no robot in the game the loop does nothing, and the players
        // ask for counting themselves.
        for (uint8_t s : {Black, White}) {
            if (IsRobot(Room.Player(s)) && Room.AgreeCount(s, FContext.Clock.Now())) {
                ToRoom(M, Room, InMatch(M, game::GameByteFrame(game::KindCounting, gid, 3)));
                ToMatch(M, InMatch(M, game::GameValueFrame(gid, 2000)));
                return;
            }
        }
    }
    RobotTurn(M, Room);
}

void TMatchHall::Check(TMatch& M, TGameRoom& Room, uint8_t Seat)
{
    const int32_t gid = Room.Id();
    const int64_t now = FContext.Clock.Now();
    // The clock has to be brought up to now first, or the test would judge by the time of the last
    // move.
    Room.Sync(now);
    const uint8_t toMove = Room.ToMove();
    // The side to move can lose on time whichever player asked.
    if (Room.Stage() == TGameRoom::TStage::Playing && Room.RunOut(toMove)) {
        End(M, gid, lostOnTime(toMove));
        return;
    }
    const uint8_t other = Opponent(Seat);
    // The one asking must be there and the other away for the full limit. With 300 seconds the
    // game is won from 300000 ms on; before that the request is answered with the clocks, as it is
    // when nobody is away.
    if (!Room.Gone(Seat) && Room.Gone(other) &&
        now - Room.GoneSince(other) >= int64_t(M.Config.MaxBroken) * 1000) {
        End(M, gid, winBy(Seat));
        return;
    }
    ToRoom(M, Room,
           InMatch(M, game::ClocksFrame(gid, Room.ClockValue(White), Room.ClockValue(Black))));
}

void TMatchHall::PlayerGone(TMatch& M, TGameRoom& Room, uint8_t Colour)
{
    // The game stays alive. The moment noted here is what Check measures the absence from, and the
    // 3000 marks the game as interrupted for the whole match until Rejoin sends another value.
    Room.SetGone(Colour, true, FContext.Clock.Now());
    M.Rounds->Away(Room.Player(Colour), true);
    if (const TAccount* a = Account(Room.Player(Colour)))
        ToRoom(M, Room, InMatch(M, game::GameUserFrame(game::KindPlayerGone, Room.Id(), a->Id)));
    ToMatch(M, InMatch(M, game::GameValueFrame(Room.Id(), 3000)));
}

void TMatchHall::Watch(TMatchConnection& C, TMatch& M, TGameRoom& Room)
{
    const TAccount* self = Account(C.User());
    // Players get their position by Rejoin and may not watch their own game, which keeps the two
    // lists of the room apart.
    if (!self || Room.ColourOf(self->Name))
        return;
    // Asking again does not enter the name twice but sends the position again, which helps a
    // client that has lost it. The name is added before the room is told, so the watcher hears of
    // his own entry.
    if (!Room.Watchers.contains(self->Name))
        Room.Watchers.append(self->Name);
    Room.Sync(FContext.Clock.Now());
    ToUser(C, InMatch(M, game::GameStateFrame(kindsOf(Room.Terms().Kind).Watch, Room.Id(),
                                              Room.Terms().Handicap, Room.ClockValue(White),
                                              Room.ClockValue(Black), Room.Moves().toLatin1())));
    ToRoom(M, Room, InMatch(M, game::GameUserFrame(game::KindRoomEnter, Room.Id(), self->Id)));
}

void TMatchHall::Verdict(TMatchConnection& C, TMatch& M, TGameRoom& Room, const TMatchRequest& R)
{
    const TAccount* judge = Account(C.User());
    // A judge has to be watching the game, whatever his role. This comes before the test of his
    // rights.
    if (!judge || !Room.Watchers.contains(judge->Name)) {
        C.Peer().Log(QStringLiteral("verdict on game %1 from someone not watching it, refused")
                         .arg(Room.Id()));
        return;
    }
    // Administrators judge any game, teachers the games of their school's players.
    bool may = judge->Role == 2 || judge->Role == 3;
    for (uint8_t seat : {Black, White}) {
        if (const TAccount* p = Account(Room.Player(seat));
            judge->Role == 1 && p && p->School == judge->School)
            may = true;
    }
    if (!may) {
        C.Peer().Log(
            QStringLiteral("verdict on game %1 without the right, refused").arg(Room.Id()));
        return;
    }
    // A draw answer of 1 gives "5". A verdict of 0 gives "0", black wins, and other values "1". A
    // position verdict gives the margin read from its text. If none fits, as with a draw answer of
    // 0, the code stays empty and the game goes on.
    QString code;
    if (R.Opcode == game::OpDrawAnswer && R.Status == 1)
        code = QStringLiteral("5");
    else if (R.Opcode == game::OpVerdict)
        code = R.Status == 0 ? QStringLiteral("0") : QStringLiteral("1");
    else if (R.Opcode == game::OpPositionVerdict)
        code = game::ResultMargin(QString::fromLatin1(R.Text.left(255)));
    if (!code.isEmpty())
        End(M, Room.Id(), code);
}

// --- control pages --------------------------------------------------------------------

int TMatchHall::SendRaw(const QString& User, int32_t Match, const QByteArray& Line)
{
    // With a match given, the line goes to the user's connection there and the result is 0 or 1.
    // With 0 it goes, without a match id, to each server where the user is logged in, so the
    // result can reach 3.
    if (Match != 0) {
        const TMatch* m = Find(Match);
        TMatchConnection* c = m ? m->ByName.value(User) : nullptr;
        if (!c)
            return 0;
        c->Peer().Send(MatchLineFrame(Match, Line));
        return 1;
    }
    int count = 0;
    for (const auto& online : FOnline) {
        if (TMatchConnection* c = online.value(User)) {
            c->Peer().Send(LineFrame(Line));
            ++count;
        }
    }
    return count;
}

QJsonObject TMatchHall::StateJson() const
{
    const int64_t now = FContext.Clock.Now();
    QJsonArray servers;
    for (int s = 1; s <= MatchServers; ++s) {
        QJsonArray connections;
        // The hash has no fixed order, so the names are sorted to keep the page the same from one
        // call to the next.
        QStringList names = FOnline[size_t(s - 1)].keys();
        names.sort();
        for (const QString& name : names) {
            const TMatchConnection* c = FOnline[size_t(s - 1)].value(name);
            QJsonArray joined;
            for (int32_t id : c->Joined)
                joined.append(id);
            connections.append(QJsonObject{{"user", name}, {"joined", joined}});
        }
        servers.append(QJsonObject{{"link", MatchLink(s)},
                                   {"port", FContext.Ports.value(MatchLink(s))},
                                   {"connections", connections}});
    }
    QJsonArray matches;
    for (const auto& m : FMatches) {
        const TMatchConfig& c = m->Config;
        QJsonArray present;
        for (const TMatchConnection* p : m->Present)
            present.append(p->User());
        QJsonArray games;
        for (const auto& [id, room] : m->Games) {
            QJsonArray away;
            for (uint8_t seat : {Black, White}) {
                if (room->Gone(seat))
                    away.append(room->Player(seat));
            }
            // Sync is not called here, unlike in Check and Watch: showing the page leaves the
            // rooms as they are.
            games.append(QJsonObject{{"id", id},
                                     {"black", room->Player(Black)},
                                     {"white", room->Player(White)},
                                     {"type", GameRow(*m, *room).Type},
                                     {"moves", room->MoveCount()},
                                     {"counting", room->Stage() == TGameRoom::TStage::Counting},
                                     {"blackClock", room->ClockValue(Black)},
                                     {"whiteClock", room->ClockValue(White)},
                                     {"away", away},
                                     {"watchers", QJsonArray::fromStringList(room->Watchers)}});
        }
        const TMatchRound& rounds = *m->Rounds;
        QJsonArray tables;
        for (const TTable& t : rounds.Tables())
            tables.append(QJsonObject{{"pair", t.PairId},
                                      {"black", t.Black},
                                      {"white", t.White},
                                      {"blackReady", t.BlackReady},
                                      {"whiteReady", t.WhiteReady},
                                      {"code", t.Code},
                                      {"result", t.Result},
                                      {"game", t.Game},
                                      {"record", t.RecordId}});
        QJsonObject points;
        for (const TRoundEntrant& e : rounds.Entrants())
            points.insert(e.Name, QJsonObject{{"points", rounds.Points(e.Name)},
                                              {"tieBreak", rounds.TieBreak(e.Name)},
                                              {"lottery", FScores.Lottery(c.Id, e.Name)}});
        QJsonArray results;
        for (const THistoryRow& h : rounds.History())
            results.append(QJsonObject{{"round", h.Round},
                                       {"black", h.Black},
                                       {"white", h.White},
                                       {"result", h.Result},
                                       {"blackPoints", h.BlackPoints},
                                       {"whitePoints", h.WhitePoints},
                                       {"record", h.RecordId}});
        // The stage's number picks the word, so the order here must follow that of TStage; a new
        // stage needs a word at its place.
        static const char* const stages[] = {"before", "round", "between", "over"};
        matches.append(QJsonObject{{"id", c.Id},
                                   {"round", rounds.Round()},
                                   {"rounds", rounds.Rounds()},
                                   {"stage", stages[int(rounds.Stage())]},
                                   {"cup", c.Cup},
                                   {"tables", tables},
                                   {"results", results},
                                   {"points", points},
                                   {"server", c.Server},
                                   {"title", c.Title},
                                   {"type", int(c.Type)},
                                   {"startsIn", double(std::max<int64_t>(0, c.StartsAt - now))},
                                   {"maxBroken", c.MaxBroken},
                                   {"entrants", QJsonArray::fromStringList(c.Entrants)},
                                   {"present", present},
                                   {"games", games},
                                   {"adminCalls", QJsonArray::fromStringList(m->AdminCalls)}});
    }
    QJsonArray redirects;
    // Shows the notes not yet taken. An old one is not cleared by time alone: it stays until
    // TakeRedirect takes it or a new one replaces it.
    for (auto it = FRedirects.cbegin(); it != FRedirects.cend(); ++it)
        redirects.append(QJsonObject{{"user", it.key()}, {"match", it->Match}});
    return QJsonObject{{"now", double(now)},
                       {"lists", FContext.Settings.Text(QStringLiteral("match_lists"))},
                       {"servers", servers},
                       {"matches", matches},
                       {"redirects", redirects}};
}

} // namespace devserver::match
