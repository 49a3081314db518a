/*
 * Plays one round of a school match for the sessions connected to it, over a protocol of text
 * lines that open with a numeric code. Every pairing is an entry in FTables; once both its players
 * are ready and the start time has come, TryStart opens a room for it in FRooms, and EndGame
 * closes the game. Join must come before a session's commands reach Line, and Leave when the
 * session goes. Timers on the server clock drive the start, forfeits, lost connections and robot
 * moves. After set-up, table states change through SetState, which tells all sessions.
 */
#include "devserver/schoolmatch/matchPlay.h"

#include <QJsonArray>

#include "common/userlist.h"
#include "devserver/game/gameHall.h"

namespace devserver::schoolmatch {

using game::Black;
using game::TGameRoom;
using game::White;

namespace {
// Used twice: a robot reports ready this long after set-up, and waits as long before a move.
constexpr int64_t RobotDelayMs = 1000;
// Moves after which every member hears how far a game has come.
constexpr int PhaseMoves[] = {50, 150};
constexpr int PhaseCounting = 2000;
constexpr int PhaseBroken = 3000;

bool IsBye(const QString& Login)
{
    return Login == QLatin1String("-");
}

// Kind 4 has a digit of its own in KindDigit, yet is played as an ordinary game, like every value
// other than 2 and 3.
game::TGameKind KindOf(int Kind)
{
    return Kind == 2   ? game::TGameKind::LowLevel
           : Kind == 3 ? game::TGameKind::Capture
                       : game::TGameKind::Normal;
}

// The digit the kind puts into the codes of set-up, resume and game lines (x in 23x004,
// 21x005, 24x003): the ordinary game 0, capture 1, low level 2, the further kind 3.
int KindDigit(int Kind)
{
    // The digits do not follow the kind numbers: kind 2 gives 2, but kind 3 gives 1 and kind 4
    // gives 3.
    return Kind == 3 ? 1 : Kind == 2 ? 2 : Kind == 4 ? 3 : 0;
}

// The table's result code for a game's result code; FirstBlack: player 1 played black.
int TableResult(const QString& Result, bool FirstBlack)
{
    // Stays 11 for a result that fits none of the cases below.
    int first = 11;
    // Game results name colours while table results name seats, so the codes swap with FirstBlack:
    // "0" gives 3 when player 1 held black and won, and 4 when player 2 did.
    if (Result == QLatin1String("0"))
        return FirstBlack ? 3 : 4; // black wins
    if (Result == QLatin1String("1"))
        return FirstBlack ? 4 : 3;
    if (Result == QLatin1String("3"))
        return FirstBlack ? 6 : 7; // white lost on time
    if (Result == QLatin1String("4"))
        return FirstBlack ? 7 : 6;
    if (Result == QLatin1String("5"))
        return 8;
    // The sign alone decides and the margin is dropped: "+5" gives 10 when player 1 is black and 9
    // when he is white. So 9 is a win by count for player 1, and 10 one for player 2.
    if (Result.startsWith(u'+'))
        first = FirstBlack ? 10 : 9; // white wins by count
    else if (Result.startsWith(u'-'))
        first = FirstBlack ? 9 : 10;
    return first;
}

QString KindCode(int Base, int Digit)
{
    // The digit lands in the thousands place, so 230004 with digit 2 becomes 232004. This needs a
    // base with a zero in that place.
    return QString::number(Base + Digit * 1000);
}

// A whole number field; nothing for anything else.
std::optional<int32_t> Number(const QString& Field)
{
    bool ok = false;
    // On failure toInt returns 0, so without the check of ok a malformed field would pass as game
    // 0.
    const int32_t v = Field.toInt(&ok);
    return ok ? std::optional<int32_t>(v) : std::nullopt;
}
} // namespace

// Builds the tables in the order of the pairings, since a table is known by its index from here
// on. States are set directly instead of through SetState, as no session has joined yet that could
// be told.
TMatchPlay::TMatchPlay(const TSchoolMatchConfig& Config, TFindAccount FindAccount,
                       TServerClock& Clock)
    : FConfig(Config), FFindAccount(std::move(FindAccount)), FClock(Clock)
{
    for (const auto& [a, b] : FConfig.Tables) {
        TMatchTable t;
        t.First = a;
        t.Second = b;
        // A bye: the missing player's seat counts as given up.
        if (IsBye(a) || IsBye(b)) {
            // The same codes as in Forfeits: result 0 when the first seat is missing, 1 when the
            // second is. As the table is no longer Waiting, a robot in the other seat gets no
            // timer below.
            t.State = IsBye(a) ? tablestate::FirstForfeit : tablestate::SecondForfeit;
            t.Result = IsBye(a) ? 0 : 1;
        }
        // A pairing already played in this round starts as finished, whichever way the colours
        // were. With several matching records the last one decides.
        for (const TSchoolMatchRecord& r : FConfig.Records) {
            if (r.Round == FConfig.Round &&
                ((r.Black == a && r.White == b) || (r.Black == b && r.White == a))) {
                t.State = tablestate::Finished;
                t.Result = TableResult(r.Result, r.Black == a);
            }
        }
        FTables.append(t);
    }
    for (const TMatchTable& t : FTables) {
        for (const QString& login : {t.First, t.Second}) {
            const TAccount* a = FFindAccount(login);
            // Robots report through the same Ready as people do, but only for tables still
            // waiting, so a bye or a recorded game does not call them up.
            if (a && a->Kind == TAccountKind::Robot && t.State == tablestate::Waiting) {
                auto timer = std::make_unique<TClockTimer>(FClock);
                // The login is copied into the callback because the loop variable is gone when it
                // fires. The callback also holds this, so the object must stay at one address.
                timer->Start(RobotDelayMs, [this, login] { Ready(login); });
                FTimers.push_back(std::move(timer));
            }
        }
    }
    auto start = std::make_unique<TClockTimer>(FClock);
    // Players may report earlier, but TryStart opens no game until Started has run.
    start->StartAt(FConfig.StartMs, [this] { Started(); });
    FTimers.push_back(std::move(start));
}

TMatchPlay::~TMatchPlay() = default;

int64_t TMatchPlay::SecondsToStart() const
{
    // Rounds up to whole seconds: 1500 ms left gives 2 and 1 ms gives 1, so 0 appears only once
    // the start has come. Times past the start are cut to 0.
    return std::max<int64_t>(0, (FConfig.StartMs - FClock.Now() + 999) / 1000);
}

QString TMatchPlay::UserRow(const TAccount& A) const
{
    // The older row: name, shown name, rating, a skipped field, wins, losses, school, place,
    // status "_" courage, role "_" picture, may be challenged, a skipped field, may play.
    const bool online = Member(A.Name) != nullptr;
    // The connection gives the first value; a table where the account sits can then replace it
    // with agreed or playing. That works without a session too, as a robot needs.
    int status = online ? tsIdle : tsNotOn;
    for (const TMatchTable& t : FTables) {
        if (t.First == A.Name || t.Second == A.Name) {
            const bool ready = t.First == A.Name ? t.FirstReady : t.SecondReady;
            if (t.State == tablestate::Playing)
                status = tsPlaying;
            else if (ready && t.State <= tablestate::BothReady)
                status = tsAgree;
        }
    }
    // Spaces separate the fields, so a place loses its own and an empty one becomes "-". Otherwise
    // the fields after it would shift.
    const QString place = A.Place.isEmpty() ? QStringLiteral("-") : QString(A.Place).remove(u' ');
    return QStringLiteral("%1 %2 %3 0 %4 %5 %6 %7 %8_%9 %10_%11 %12 0 %13")
        .arg(A.Name, A.ShownName)
        .arg(A.Rating)
        .arg(A.Wins)
        .arg(A.Losses)
        .arg(A.School)
        .arg(place)
        .arg(status)
        .arg(A.Courage)
        .arg(A.Role)
        .arg(A.Picture)
        .arg(A.CanDare ? 1 : 0)
        .arg(A.CanPlay ? 1 : 0);
}

QString TMatchPlay::SeatName(const QString& Login) const
{
    // A bye or a login without an account shows as "-", which keeps the number of fields in the
    // row fixed.
    const TAccount* a = IsBye(Login) ? nullptr : FFindAccount(Login);
    return a ? a->ShownName : QStringLiteral("-");
}

QString TMatchPlay::PairRow(const TMatchTable& T) const
{
    const auto rating = [&](const QString& Login) {
        const TAccount* a = IsBye(Login) ? nullptr : FFindAccount(Login);
        return a ? a->Rating : 0;
    };
    // A table without a result holds a negative number, which goes out as 0.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(T.First, SeatName(T.First))
        .arg(rating(T.First))
        .arg(T.Second, SeatName(T.Second))
        .arg(rating(T.Second))
        .arg(T.State)
        .arg(T.Result < 0 ? 0 : T.Result);
}

QString TMatchPlay::GameRow(const TRoom& R) const
{
    // id, white, black, handicap, komi, status, main time, match type.
    const TGame g = R.Game->Record();
    // Kind 1 is tested here because KindOf makes both kind 1 and kind 4 normal games, so the
    // game's terms no longer tell them apart.
    const int type = FConfig.Kind == 1 ? 1 : game::MatchType(R.Game->Terms().Kind);
    // In a capture match the handicap field carries the number of stones to capture.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(g.Id)
        .arg(g.White, g.Black)
        .arg(FConfig.Kind == 3 ? FConfig.Target : g.Handicap)
        .arg(g.Komi)
        .arg(g.Status)
        .arg(g.FreeTime)
        .arg(type);
}

// Builds the whole state for a joining session as a list of lines, which Join sends. Blocks are
// framed by --start-- and --stop--, and finished games are left out of the game block, though
// their tables still appear among the pairings.
QStringList TMatchPlay::CatchUp(const QString& Login) const
{
    QStringList lines{QStringLiteral("210003 --start--")};
    // Entrants are listed whether connected or not, then the other members. The contains checks
    // keep an entrant who is online, or a person with two sessions, from appearing twice.
    QStringList users = FConfig.Entrants;
    for (const TMatchMember* m : FMembers) {
        if (!users.contains(m->Account().Name))
            users.append(m->Account().Name);
    }
    if (!users.contains(Login))
        users.append(Login);
    for (const QString& name : users) {
        // A login without an account gets no row here, though the entrant block below still names
        // it.
        if (const TAccount* a = FFindAccount(name))
            lines << QStringLiteral("210003 ") + UserRow(*a);
    }
    lines << QStringLiteral("210003 --stop--") << QStringLiteral("210004 --start--");
    for (const auto& [id, room] : FRooms) {
        if (!room.Over)
            lines << QStringLiteral("210004 ") + GameRow(room);
    }
    lines << QStringLiteral("210004 --stop--") << QStringLiteral("510007 --start--");
    for (const QString& name : FConfig.Entrants)
        lines << QStringLiteral("510007 ") + name;
    lines << QStringLiteral("510007 --stop--")
          << QStringLiteral("212008 %1").arg(FConfig.MaxBrokenTime);
    if (FClock.Now() < FConfig.StartMs)
        lines << QStringLiteral("520001 %1").arg(SecondsToStart());
    // PAIRNO announces how many pairing rows follow, one for each table, byes and finished ones
    // included.
    lines << QStringLiteral("210007 --start--")
          << QStringLiteral("210007 PAIRNO %1").arg(FTables.size());
    for (const TMatchTable& t : FTables)
        lines << QStringLiteral("210007 ") + PairRow(t);
    lines << QStringLiteral("210007 pairend") << QStringLiteral("210007 --stop--");
    return lines;
}

// Searches from the newest session back, so when an account is connected twice, lines meant for
// that person go to the latest session. Returns null for someone who is not connected, and callers
// must check for that.
TMatchMember* TMatchPlay::Member(const QString& Login) const
{
    for (auto it = FMembers.crbegin(); it != FMembers.crend(); ++it) {
        if ((*it)->Account().Name == Login)
            return *it;
    }
    return nullptr;
}

// Goes by session, not by login as ToPlayers and ToRoom do, so an account connected twice gets the
// line twice.
void TMatchPlay::ToAll(const QString& Line)
{
    for (TMatchMember* m : FMembers)
        m->SendLine(Line);
}

void TMatchPlay::ToPlayers(const TRoom& R, const QString& Line)
{
    for (const uint8_t c : {Black, White}) {
        if (TMatchMember* m = Member(R.Game->Player(c)))
            m->SendLine(Line);
    }
}

// Reaches players and watchers by login. A player is not entered in Watchers and a watcher is
// entered once, so nobody gets the same line twice. Except names one login to leave out.
void TMatchPlay::ToRoom(const TRoom& R, const QString& Line, const QString& Except)
{
    QStringList people{R.Game->Player(Black), R.Game->Player(White)};
    people << R.Game->Watchers;
    for (const QString& login : people) {
        if (login == Except)
            continue;
        if (TMatchMember* m = Member(login))
            m->SendLine(Line);
    }
}

// Keeps the address of M without owning it, so Leave has to run before M is destroyed.
void TMatchPlay::Join(TMatchMember& M)
{
    const QString login = M.Account().Name;
    // Must be looked up before the append; afterwards the new session would find itself, and the
    // others would not hear of the arrival.
    const bool again = Member(login) != nullptr;
    FMembers.append(&M);
    // M is already among the members here, so its own row shows it as online.
    for (const QString& line : CatchUp(login))
        M.SendLine(line);
    if (!again) {
        const QString row = QStringLiteral("240001 ") + UserRow(M.Account());
        for (TMatchMember* m : FMembers) {
            if (m != &M)
                m->SendLine(row);
        }
    }
    // A player coming back to his game in progress.
    for (auto& [id, room] : FRooms) {
        const uint8_t colour = room.Game->ColourOf(login);
        if (room.Over || colour == 0)
            continue;
        const bool wasGone = room.Game->Gone(colour);
        room.Game->SetGone(colour, false, FClock.Now());
        room.BrokenTimer.reset();
        // The resume line holds what a board needs to go on: both clocks and the moves so far. For
        // kind 3 it opens with 211005 and has the target after the game number.
        QString head = KindCode(210005, KindDigit(FConfig.Kind)) + QStringLiteral(" %1").arg(id);
        if (FConfig.Kind == 3)
            head += QStringLiteral(" %1").arg(FConfig.Target);
        // Sent even if the player was not away, so a second session of the same account also gets
        // the running game.
        M.SendLine(head + u' ' + Clocks(room) + u' ' + room.Game->Moves());
        if (wasGone) {
            // The real move count replaces the 3000 that MarkGone announced for this game.
            ToAll(QStringLiteral("240005 %1 %2").arg(id).arg(room.Game->MoveCount()));
            const int t = room.Table;
            SetState(t, tablestate::Playing);
            // A robot plans no move while its opponent is away, so its turn has to be set going
            // again here.
            RobotTurn(room);
        }
    }
}

void TMatchPlay::Leave(TMatchMember& M)
{
    // Removed first, so that the lookup below can find only another session of the account.
    FMembers.removeAll(&M);
    const QString login = M.Account().Name;
    if (Member(login))
        return; // another session of the account is still there
    ToAll(QStringLiteral("240002 ") + login);
    for (auto& [id, room] : FRooms) {
        // Done before the test for Over, so that finished games drop the watcher as well.
        room.Game->Watchers.removeAll(login);
        const uint8_t colour = room.Game->ColourOf(login);
        if (room.Over || colour == 0)
            continue;
        MarkGone(room, colour);
    }
}

// Starts the wait for a player who is missing from a running game. Leave calls it for a lost
// connection, TryStart for someone absent when the game begins.
void TMatchPlay::MarkGone(TRoom& Room, uint8_t Colour)
{
    const int32_t id = Room.Game->Id();
    Room.Game->SetGone(Colour, true, FClock.Now());
    if (TMatchMember* other = Member(Room.Game->Player(game::Opponent(Colour))))
        other->SendLine(QStringLiteral("250021 %1").arg(id));
    ToAll(QStringLiteral("240005 %1 %2").arg(id).arg(PhaseBroken));
    // Player 1 has black at every table, so the colour also gives the seat.
    SetState(Room.Table, Colour == Black ? tablestate::FirstBroken : tablestate::SecondBroken);
    Room.BrokenTimer = std::make_unique<TClockTimer>(FClock);
    // The cast makes the product 64 bits wide. The callback keeps the game's number and looks the
    // room up again, so a game that has ended in the meantime is left as it is.
    Room.BrokenTimer->Start(int64_t(FConfig.MaxBrokenTime) * 1000, [this, id, Colour] {
        auto it = FRooms.find(id);
        if (it == FRooms.end() || it->second.Over)
            return;
        // The wait ran out: the one who stayed wins.
        EndGame(it->second, Colour == Black ? QStringLiteral("1") : QStringLiteral("0"));
    });
}

// A negative Result keeps the stored one, so a change of state alone does not erase it. Both
// values must be in place before PairRow builds the row that everyone gets.
void TMatchPlay::SetState(int Table, int State, int Result)
{
    TMatchTable& t = FTables[Table];
    t.State = State;
    if (Result >= 0)
        t.Result = Result;
    ToAll(QStringLiteral("210107 ") + PairRow(t));
}

int TMatchPlay::TableOf(const QString& Login) const
{
    for (int i = 0; i < FTables.size(); ++i) {
        if (FTables[i].First == Login || FTables[i].Second == Login)
            return i;
    }
    return -1;
}

// Reached by command 310006 and by the robots' timers. A table past BothReady takes no more
// reports; before that, a repeated report changes nothing and is just announced again.
void TMatchPlay::Ready(const QString& Login)
{
    const int i = TableOf(Login);
    if (i < 0 || FTables[i].State > tablestate::BothReady)
        return;
    TMatchTable& t = FTables[i];
    (t.First == Login ? t.FirstReady : t.SecondReady) = true;
    ToAll(QStringLiteral("210006 ") + Login);
    SetState(i, t.FirstReady && t.SecondReady ? tablestate::BothReady
                : t.FirstReady                ? tablestate::FirstReady
                                              : tablestate::SecondReady);
    // Before the start time this opens nothing; after it, a latecomer's report starts the game at
    // once.
    TryStart(i);
}

void TMatchPlay::Started()
{
    // Must be set before the loop, since TryStart checks it.
    FStarted = true;
    for (int i = 0; i < FTables.size(); ++i)
        TryStart(i);
    auto forfeit = std::make_unique<TClockTimer>(FClock);
    // Latecomers have FConfig.Forfeit seconds, counted from the planned start and not from the
    // moment this runs.
    forfeit->StartAt(FConfig.StartMs + int64_t(FConfig.Forfeit) * 1000, [this] { Forfeits(); });
    FTimers.push_back(std::move(forfeit));
}

void TMatchPlay::Forfeits()
{
    for (int i = 0; i < FTables.size(); ++i) {
        const TMatchTable& t = FTables[i];
        if (t.State > tablestate::BothReady || t.GameId >= 0)
            continue;
        // The case of both missing has to be tested first, or it would be taken for the first
        // player's absence alone. Result 0 means player 1 failed to report, 1 player 2, and 2
        // both.
        if (!t.FirstReady && !t.SecondReady)
            SetState(i, tablestate::BothForfeit, 2);
        else if (!t.FirstReady)
            SetState(i, tablestate::FirstForfeit, 0);
        else if (!t.SecondReady)
            SetState(i, tablestate::SecondForfeit, 1);
    }
}

// More than a read: Sync brings the game up to the present time before the values are taken.
// White's clock comes first, as white's name does in GameRow.
QString TMatchPlay::Clocks(TRoom& R)
{
    R.Game->Sync(FClock.Now());
    return QStringLiteral("%1 %2").arg(R.Game->ClockValue(White)).arg(R.Game->ClockValue(Black));
}

// Both Ready and Started call this, as either may fulfil the last condition. The GameId keeps a
// table from getting a second game.
void TMatchPlay::TryStart(int Table)
{
    TMatchTable& t = FTables[Table];
    if (!FStarted || !t.FirstReady || !t.SecondReady || t.GameId >= 0)
        return;
    game::TGameTerms terms;
    terms.Kind = KindOf(FConfig.Kind);
    terms.FreeTime = FConfig.FreeTime;
    // The capture game takes its target through the handicap field, so a configured handicap has
    // no effect for kind 3.
    terms.Handicap = FConfig.Kind == 3 ? FConfig.Target : FConfig.Handicap;
    const int32_t id = FNextGame++;
    TRoom& room = FRooms[id];
    room.Game = std::make_unique<TGameRoom>(id, terms, t.First, t.Second, FClock.Now());
    room.Table = Table;
    t.GameId = id;
    const int digit = KindDigit(FConfig.Kind);
    for (const uint8_t c : {Black, White}) {
        TMatchMember* m = Member(room.Game->Player(c));
        if (!m)
            continue;
        const QString colour = c == Black ? QStringLiteral("B") : QStringLiteral("W");
        // Kind 3 sends one field here, the target; the other kinds send three, the handicap and
        // two zeros.
        const QString middle = FConfig.Kind == 3 ? QStringLiteral("%1").arg(FConfig.Target)
                                                 : QStringLiteral("%1 0 0").arg(FConfig.Handicap);
        m->SendLine(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                        .arg(KindCode(230004, digit))
                        .arg(id)
                        .arg(colour)
                        .arg(FConfig.FreeTime)
                        .arg(middle, t.Second, t.First));
    }
    SetState(Table, tablestate::Playing);
    // Kind 4 has no code of its own for this line, so digit 3 falls back to 240003. Capture gives
    // 241003 and low level 242003.
    ToAll(KindCode(240003, digit == 3 ? 0 : digit) + u' ' + GameRow(room));
    // A player who is not there when the game starts is away from it at once.
    for (const uint8_t c : {Black, White}) {
        const TAccount* a = FFindAccount(room.Game->Player(c));
        // Robots play without a session, so the account kind is checked; otherwise a robot would
        // count as gone and lose when the wait ran out.
        if (!Member(room.Game->Player(c)) && a && a->Kind != TAccountKind::Robot)
            MarkGone(room, c);
    }
    RobotTurn(room);
}

// Plans one move if a robot is to play, and plans again once it is made, so two robots keep a game
// going by themselves. Nothing is planned while the opponent is away; Join calls this again when
// he returns.
void TMatchPlay::RobotTurn(TRoom& R)
{
    if (R.Over || R.Game->Stage() != TGameRoom::TStage::Playing)
        return;
    const uint8_t colour = R.Game->ToMove();
    const TAccount* a = FFindAccount(R.Game->Player(colour));
    if (!a || a->Kind != TAccountKind::Robot || R.Game->Gone(game::Opponent(colour)))
        return;
    const int32_t id = R.Game->Id();
    R.RobotTimer = std::make_unique<TClockTimer>(FClock);
    R.RobotTimer->Start(RobotDelayMs, [this, id, colour] {
        auto it = FRooms.find(id);
        // A second has passed since the move was planned, so the game may be over or the turn may
        // have changed.
        if (it == FRooms.end() || it->second.Over || it->second.Game->ToMove() != colour)
            return;
        TRoom& room = it->second;
        QString text;
        const QString point = room.Game->RandomMove(colour, FRandom);
        if (room.Game->Move(colour, point, FClock.Now(), text) == TGameRoom::TMove::Played) {
            ToRoom(room, QStringLiteral("250001 %1 %2 %3").arg(id).arg(Clocks(room), text));
            RobotTurn(room);
        }
    });
}

// Callers make sure the game is still running, since a second call would announce another result.
// The room stays in FRooms, because RecordPage and StateJson read finished games from there.
void TMatchPlay::EndGame(TRoom& R, const QString& Result)
{
    R.Over = true;
    R.EndCode = Result;
    R.BrokenTimer.reset();
    R.RobotTimer.reset();
    ToAll(QStringLiteral("240004 %1 %2").arg(R.Game->Id()).arg(Result));
    // True because TryStart gives player 1 black.
    const int result = TableResult(Result, true);
    SetState(R.Table, tablestate::Finished, result);
}

// Turns a command's game number into its room, or logs the reason and returns null. MustPlay also
// demands a running game in which the sender plays. Without it finished games are found too, so a
// caller that may end the game has to check Over itself.
TMatchPlay::TRoom* TMatchPlay::RoomOf(TMatchMember& M, const QString& Field, bool MustPlay)
{
    const std::optional<int32_t> id = Number(Field);
    auto it = id ? FRooms.find(*id) : FRooms.end();
    if (it == FRooms.end()) {
        M.Log(QStringLiteral("no game \"%1\": ignored").arg(Field.left(12)));
        return nullptr;
    }
    if (MustPlay && (it->second.Over || it->second.Game->ColourOf(M.Account().Name) == 0)) {
        M.Log(QStringLiteral("not a player of game %1: ignored").arg(*id));
        return nullptr;
    }
    return &it->second;
}

void TMatchPlay::Move(TMatchMember& M, const QStringList& F)
{
    TRoom* r = F.size() >= 2 ? RoomOf(M, F[0], true) : nullptr;
    if (!r)
        return;
    const uint8_t colour = r->Game->ColourOf(M.Account().Name);
    QString text;
    switch (r->Game->Move(colour, F[1], FClock.Now(), text)) {
    case TGameRoom::TMove::Refused:
        M.Log(QStringLiteral("move \"%1\" in game %2 refused").arg(F[1].left(8)).arg(F[0]));
        return;
    case TGameRoom::TMove::TimeLoss:
        // The code names the colour that lost on time: "4" for black, "3" for white. The late move
        // is not sent on.
        EndGame(*r, colour == Black ? QStringLiteral("4") : QStringLiteral("3"));
        return;
    case TGameRoom::TMove::Played:
        break;
    }
    const int32_t id = r->Game->Id();
    // The mover gets this line as well, with both clocks as they stand after the move.
    ToRoom(*r, QStringLiteral("250001 %1 %2 %3").arg(id).arg(Clocks(*r), text));
    for (const int n : PhaseMoves) {
        // Tests for equality; with a lower bound the notice would be repeated on each later move.
        if (r->Game->MoveCount() == n)
            ToAll(QStringLiteral("240005 %1 %2").arg(id).arg(n));
    }
    RobotTurn(*r);
}

void TMatchPlay::Line(TMatchMember& M, const QString& Code, const QString& Rest)
{
    const QString login = M.Account().Name;
    const int role = M.Account().Role;
    // Splitting drops empty parts, so the chat commands below work on Rest, where runs of spaces
    // survive.
    const QStringList f = Rest.split(u' ', Qt::SkipEmptyParts);
    // Fits only a sender who plays in the room. The result is null when the opponent has no
    // session, as with a robot.
    const auto opponent = [&](TRoom& R) {
        return Member(R.Game->Player(game::Opponent(R.Game->ColourOf(login))));
    };
    // The running game Field names when the sender plays it, without a word in the log.
    const auto playerRoom = [&](const QString& Field) -> TRoom* {
        const std::optional<int32_t> id = Number(Field);
        const auto it = id ? FRooms.find(*id) : FRooms.end();
        const bool plays =
            it != FRooms.end() && !it->second.Over && it->second.Game->ColourOf(login) != 0;
        return plays ? &it->second : nullptr;
    };
    if (Code == QLatin1String("360008")) {
        M.SendLine(QStringLiteral("910005"));
        M.SendLine(QStringLiteral("260008"));
    } else if (Code == QLatin1String("420001")) {
        M.SendLine(QStringLiteral("520001 %1").arg(SecondsToStart()));
    } else if (Code == QLatin1String("310006")) {
        Ready(login);
    } else if (Code == QLatin1String("350001")) {
        Move(M, f);
    } else if (Code == QLatin1String("350007")) {
        // The sender gives the game up, so a command from black makes white the winner with "1".
        if (TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], true) : nullptr)
            EndGame(*r,
                    r->Game->ColourOf(login) == Black ? QStringLiteral("1") : QStringLiteral("0"));
    } else if (Code == QLatin1String("350012")) {
        TRoom* r = f.size() >= 2 ? RoomOf(M, f[0], true) : nullptr;
        if (!r || r->Game->Stage() != TGameRoom::TStage::Playing)
            return;
        const uint8_t colour = r->Game->ColourOf(login);
        TMatchMember* o = opponent(*r);
        // Counting needs a "1" from both sides. In game 7, black's request sends white "250012 7
        // 0"; white's own "1" then sends both "250012 7 3". A different answer clears both
        // requests, so asking starts afresh.
        if (f[1] != QLatin1String("1")) {
            r->AskedCount = {};
            if (o)
                o->SendLine(QStringLiteral("250012 %1 2").arg(f[0]));
            return;
        }
        r->AskedCount[colour == Black ? 0 : 1] = true;
        if (!r->AskedCount[0] || !r->AskedCount[1]) {
            if (o)
                o->SendLine(QStringLiteral("250012 %1 0").arg(f[0]));
            // A robot sends no answer, so its consent is filled in and counting starts on the
            // person's request alone.
            const TAccount* a = FFindAccount(r->Game->Player(game::Opponent(colour)));
            if (!a || a->Kind != TAccountKind::Robot)
                return;
            r->AskedCount = {true, true};
        }
        r->Game->StartCounting(FClock.Now());
        ToPlayers(*r, QStringLiteral("250012 %1 3").arg(r->Game->Id()));
        ToAll(QStringLiteral("240005 %1 %2").arg(r->Game->Id()).arg(PhaseCounting));
    } else if (Code == QLatin1String("350013") || Code == QLatin1String("350030") ||
               Code == QLatin1String("350031")) {
        // Dead marks reach the whole room, the marker's own board too: each board counts
        // from the marks the server confirms, so both players count the same position.
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], true) : nullptr;
        // The line goes back with just the first digit of its code changed, 350013 as 250013.
        // Outside counting the marks are dropped.
        if (r && r->Game->Stage() == TGameRoom::TStage::Counting)
            ToRoom(*r, QLatin1Char('2') + Code.mid(1) + u' ' + Rest);
    } else if (Code == QLatin1String("350014") || Code == QLatin1String("350015")) {
        // A counted result ("350014 <game> <result>"), or the opponent's equal result agreed
        // ("350015 <game> 1 <result>"): the game ends once both sides hold the same result.
        const bool agree = Code == QLatin1String("350015");
        TRoom* r = f.size() >= (agree ? 3 : 2) ? RoomOf(M, f[0], true) : nullptr;
        if (!r || r->Game->Stage() != TGameRoom::TStage::Counting)
            return;
        if (agree && f[1] != QLatin1String("1"))
            return;
        const QString result = agree ? f[2] : f[1];
        const uint8_t colour = r->Game->ColourOf(login);
        const uint8_t other = game::Opponent(colour);
        r->Game->Result(colour) = result;
        const TAccount* a = FFindAccount(r->Game->Player(other));
        // A robot takes over whatever result the person sends, so that game ends on the first
        // readable one.
        if (a && a->Kind == TAccountKind::Robot)
            r->Game->Result(other) = result;
        // Equal texts are not enough: when ResultMargin returns an empty string for them, the game
        // stays open.
        if (r->Game->Result(other) == result && !game::ResultMargin(result).isEmpty()) {
            EndGame(*r, game::ResultMargin(result));
            return;
        }
        // No agreement yet, so the opponent is shown the sender's result and can accept it with
        // 350015.
        if (TMatchMember* o = opponent(*r))
            o->SendLine(QStringLiteral("250014 %1 %2").arg(f[0], result));
    } else if (Code == QLatin1String("350005")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], true) : nullptr;
        if (!r)
            return;
        r->Game->Sync(FClock.Now());
        const uint8_t toMove = r->Game->ToMove();
        // The side to move is tested, not the sender, so either player's query can end the game on
        // time. During counting this test is left out and the clocks are just sent.
        if (r->Game->Stage() == TGameRoom::TStage::Playing && r->Game->RunOut(toMove)) {
            EndGame(*r, toMove == White ? QStringLiteral("3") : QStringLiteral("4"));
            return;
        }
        ToPlayers(*r, QStringLiteral("250005 %1 %2").arg(r->Game->Id()).arg(Clocks(*r)));
    } else if (Code == QLatin1String("350010")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], true) : nullptr;
        if (!r || r->Game->Stage() != TGameRoom::TStage::Playing)
            return;
        const uint8_t colour = r->Game->ColourOf(login);
        const TAccount* a = FFindAccount(r->Game->Player(game::Opponent(colour)));
        // A robot turns a draw down at once, with the line a refusing person would cause.
        if (a && a->Kind == TAccountKind::Robot) {
            M.SendLine(QStringLiteral("250011 %1 0").arg(f[0]));
            return;
        }
        r->Game->DrawOffered(colour) = true;
        if (TMatchMember* o = opponent(*r))
            o->SendLine(QStringLiteral("250010 %1").arg(f[0]));
    } else if (Code == QLatin1String("350011") && f.size() >= 2 && playerRoom(f[0])) {
        // A player's answer to a draw offer: yes ends the game drawn when the opponent offered
        // it, or at the capture game's draw rule; no tells the one who offered.
        TRoom* r = playerRoom(f[0]);
        if (r->Game->Stage() != TGameRoom::TStage::Playing)
            return;
        const uint8_t other = game::Opponent(r->Game->ColourOf(login));
        if (f[1] == QLatin1String("1") &&
            (r->Game->DrawOffered(other) || r->Game->AtCaptureDrawRule())) {
            EndGame(*r, QStringLiteral("5"));
        } else if (f[1] == QLatin1String("0") && r->Game->DrawOffered(other)) {
            // The offer is used up, so a later yes no longer counts as an answer to it.
            r->Game->DrawOffered(other) = false;
            if (TMatchMember* o = opponent(*r))
                o->SendLine(QStringLiteral("250011 %1 0").arg(f[0]));
        }
    } else if (Code == QLatin1String("360002") || Code == QLatin1String("360003") ||
               Code == QLatin1String("350011")) {
        // A 350011 arrives here when the sender is not playing in that running game. Players'
        // answers are taken by the branch above, which therefore has to stay first.
        TRoom* r = f.size() >= 2 ? RoomOf(M, f[0], false) : nullptr;
        // A player may not judge his own game, whatever his role.
        if (!r || r->Over || r->Game->ColourOf(login) != 0)
            return;
        // Only a teacher of either player's school, or the platform's staff, may judge.
        bool judge = role == 2 || role == 3;
        for (const uint8_t c : {Black, White}) {
            const TAccount* p = FFindAccount(r->Game->Player(c));
            // One player from the teacher's school is enough, even if the other belongs elsewhere.
            if (role == 1 && p && p->School == M.Account().School)
                judge = true;
        }
        if (!judge) {
            M.Log(QStringLiteral("%1 from one who may not judge: ignored").arg(Code));
            return;
        }
        // Stays empty for a 350011 without "1" and for a 360003 value without a margin; the game
        // then goes on.
        QString result;
        if (Code == QLatin1String("350011") && f[1] == QLatin1String("1"))
            result = QStringLiteral("5");
        else if (Code == QLatin1String("360002"))
            result = f[1] == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
        else if (Code == QLatin1String("360003"))
            result = game::ResultMargin(f[1]);
        if (!result.isEmpty())
            EndGame(*r, result);
    } else if (Code == QLatin1String("380002")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], true) : nullptr;
        if (!r)
            return;
        if (r->Game->Stage() == TGameRoom::TStage::Counting) {
            r->Game->ResumePlay(FClock.Now());
            // Without this both requests would still stand, and a single new one would bring
            // counting back at once.
            r->AskedCount = {};
        }
        ToRoom(*r, QStringLiteral("280002 %1").arg(r->Game->Id()));
    } else if (Code == QLatin1String("350019")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], false) : nullptr;
        if (!r)
            return;
        // Kind 4 keeps the plain 250019 here, unlike in KindDigit; kind 3 gives 251019 and kind 2
        // gives 252019.
        const int digit = FConfig.Kind == 3 ? 1 : FConfig.Kind == 2 ? 2 : 0;
        QString line =
            KindCode(250019, digit) + QStringLiteral(" %1 ").arg(r->Game->Id()) + Clocks(*r);
        if (FConfig.Kind == 3)
            line += QStringLiteral(" %1").arg(FConfig.Target);
        M.SendLine(line + u' ' + r->Game->Moves());
        // A player asking for his own game gets the position but is not entered as a watcher,
        // which would bring him the room's lines twice. A new watcher is passed as Except, so he
        // is spared the notice of his own arrival.
        if (r->Game->ColourOf(login) == 0 && !r->Game->Watchers.contains(login)) {
            r->Game->Watchers.append(login);
            ToRoom(*r, QStringLiteral("240006 %1 %2").arg(login).arg(r->Game->Id()), login);
        }
    } else if (Code == QLatin1String("350020")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], false) : nullptr;
        // Sent only if the sender was really watching. He is off the list by then, so the notice
        // goes to those who remain.
        if (r && r->Game->Watchers.removeAll(login) > 0)
            ToRoom(*r, QStringLiteral("240007 %1 %2").arg(login).arg(r->Game->Id()));
    } else if (Code == QLatin1String("350024")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], false) : nullptr;
        if (!r)
            return;
        M.SendLine(QStringLiteral("250024 --start--"));
        QStringList people{r->Game->Player(Black), r->Game->Player(White)};
        people << r->Game->Watchers;
        for (const QString& p : people) {
            // People without a session, robots among them, are left out of the list.
            if (Member(p))
                M.SendLine(QStringLiteral("250024 %1 %2").arg(r->Game->Id()).arg(p));
        }
        M.SendLine(QStringLiteral("250024 --stop--"));
    } else if (Code == QLatin1String("330006")) {
        // The sender is the session's own account, whatever the line names.
        const QString to = Rest.section(u' ', 0, 0);
        // Takes everything after the first space unchanged: "bob hi  there" goes to bob as "hi
        // there", with both spaces kept.
        const QString text = Rest.section(u' ', 1);
        if (TMatchMember* m = Member(to))
            m->SendLine(QStringLiteral("230006 %1 %2:%3").arg(login, M.Account().ShownName, text));
    } else if (Code == QLatin1String("330007")) {
        TRoom* r = f.size() >= 1 ? RoomOf(M, f[0], false) : nullptr;
        // Rest still opens with the game number, so the room gets the sender, the game and the
        // text in that order.
        if (r)
            ToRoom(*r, QStringLiteral("230007 %1 %2").arg(login, Rest));
    } else if (Code == QLatin1String("330005")) {
        if (role < 1 || role > 3) {
            M.Log(QStringLiteral("330005 from role %1: ignored").arg(role));
            return;
        }
        for (TMatchMember* m : FMembers) {
            if (m->Account().School == M.Account().School)
                m->SendLine(QStringLiteral("230005 x ") + Rest);
        }
    } else if (Code == QLatin1String("360001")) {
        if (role < 2 || role > 3) {
            M.Log(QStringLiteral("360001 from role %1: ignored").arg(role));
            return;
        }
        ToAll(QStringLiteral("260001 ") + Rest);
    } else if (Code == QLatin1String("380001")) {
        for (TMatchMember* m : FMembers) {
            // Reaches members of the sender's school whose role is not 0, including the sender if
            // that fits him.
            if (m->Account().School == M.Account().School && m->Account().Role != 0)
                m->SendLine(QStringLiteral("280001 ") + Rest);
        }
    } else {
        // Kept on the state page; no answer is defined.
    }
}

// Finds the pair's game whichever of the two had black, first among the finished games of this
// run, then among the configured records. An empty string means another round or no such game.
QString TMatchPlay::RecordPage(const QString& North, const QString& South, int Round) const
{
    if (Round != FConfig.Round)
        return {};
    for (const auto& [id, room] : FRooms) {
        const TGameRoom& g = *room.Game;
        const bool pair = (g.Player(Black) == North && g.Player(White) == South) ||
                          (g.Player(Black) == South && g.Player(White) == North);
        if (!room.Over || !pair)
            continue;
        const auto side = [&](uint8_t Colour) {
            const TAccount* a = FFindAccount(g.Player(Colour));
            return QStringList{g.Player(Colour), a ? a->ShownName : g.Player(Colour),
                               QString::number(a ? a->School : 0)};
        };
        const QString terms = FConfig.Kind == 3 ? QStringLiteral("吃%1子").arg(FConfig.Target)
                                                : QString::number(FConfig.Handicap);
        // The fields are read by position, so the empty fourth one has to stay. Each side adds
        // three, namely login, shown name and school, and the moves come last, which makes twelve.
        QStringList fields{QString::number(id), QString::number(game::BoardSize(g.Terms().Kind)),
                           terms, QString(), room.EndCode};
        fields << side(Black) << side(White) << g.Moves();
        return fields.join(u'`');
    }
    // The index runs over the records of all rounds, so a record keeps its number whichever round
    // is played: the third record of match 12 becomes 12003.
    for (int i = 0; i < FConfig.Records.size(); ++i) {
        const TSchoolMatchRecord& r = FConfig.Records[i];
        const bool pair =
            (r.Black == North && r.White == South) || (r.Black == South && r.White == North);
        if (r.Round != Round || !pair)
            continue;
        const auto side = [&](const QString& Login) {
            const TAccount* a = FFindAccount(Login);
            // Without an account the login stands in for the shown name and the school is 0, so
            // the field count holds.
            return QStringList{Login, a ? a->ShownName : Login, QString::number(a ? a->School : 0)};
        };
        const QString terms = FConfig.Kind == 3 ? QStringLiteral("吃%1子").arg(FConfig.Target)
                                                : QString::number(FConfig.Handicap);
        // Seeded records are numbered after the match, apart from the games of this run.
        QStringList fields{QString::number(FConfig.Id * 1000 + i + 1), QString::number(r.BoardSize),
                           terms, QString(), r.Result};
        fields << side(r.Black) << side(r.White) << r.Moves;
        return fields.join(u'`');
    }
    return {};
}

// Gives the values as they are stored: unlike in PairRow, a missing result stays negative. An
// account with two sessions appears twice among the members.
QJsonObject TMatchPlay::StateJson() const
{
    QJsonArray tables;
    for (const TMatchTable& t : FTables) {
        tables.append(QJsonObject{{"first", t.First},
                                  {"second", t.Second},
                                  {"firstReady", t.FirstReady},
                                  {"secondReady", t.SecondReady},
                                  {"state", t.State},
                                  {"result", t.Result},
                                  {"game", t.GameId}});
    }
    QJsonArray games;
    for (const auto& [id, room] : FRooms) {
        games.append(QJsonObject{{"id", id},
                                 {"black", room.Game->Player(Black)},
                                 {"white", room.Game->Player(White)},
                                 {"moves", room.Game->Moves()},
                                 {"over", room.Over},
                                 {"watchers", QJsonArray::fromStringList(room.Game->Watchers)}});
    }
    QJsonArray members;
    for (const TMatchMember* m : FMembers)
        members.append(m->Account().Name);
    return QJsonObject{{"id", FConfig.Id},    {"name", FConfig.Name}, {"school", FConfig.School},
                       {"started", FStarted}, {"tables", tables},     {"games", games},
                       {"members", members}};
}

} // namespace devserver::schoolmatch
