/*
 * Runs the live side of the game server: who is logged in, which challenges are open and which
 * games are being played. A client's request enters through Request, which answers it or hands it
 * to a helper; a game begins in Start, goes on through Move and finishes in End. The room holds
 * the state of a game, and SyncRecord copies it into the running list of the shared state, so it
 * has to follow a change. Timers come back into the same methods with names and ids and look up
 * rooms and accounts afresh, since these may have changed meanwhile.
 */
#include "devserver/game/gameHall.h"

#include <QDateTime>

#include <QRegularExpression>

#include "devserver/game/gameConnection.h"
#include "devserver/listRecords.h"
#include "devserver/serverContext.h"

namespace devserver::game {

namespace {

// Tag under which the game server's lines go into the shared log.
const QString Link = QStringLiteral("game");
// A robot answers and moves after this long; an idle seeded user declines after 15 s, as a
// client's countdown would.
constexpr int64_t RobotDelayMs = 1000;
constexpr int64_t IdleDeclineMs = 15000;

// The same terms go out under a different frame kind per game type. Normal is the fall-through of
// this mapping and of the two below it.
uint8_t startKind(TGameKind Kind)
{
    return Kind == TGameKind::Capture    ? KindStartCapture
           : Kind == TGameKind::LowLevel ? KindStartLow
                                         : KindStart;
}

uint8_t newGameKind(TGameKind Kind)
{
    return Kind == TGameKind::Capture    ? KindNewGameCapture
           : Kind == TGameKind::LowLevel ? KindNewGameLow
                                         : KindNewGame;
}

uint8_t challengeKind(TGameKind Kind)
{
    return Kind == TGameKind::Capture    ? KindCaptureChallenge
           : Kind == TGameKind::LowLevel ? KindLowChallenge
                                         : KindChallenge;
}

// The winner of an end text: Black, White, or 0 for a draw or an open verdict.
uint8_t winner(const QString& Code)
{
    // "0" and "1" come from resignations, verdicts and lapsed waits, "3" and "4" from lost time. A
    // counted result keeps its sign: "-3.5" is a win for Black by 3.5, "+3.5" one for White.
    if (Code == u"0" || Code == u"3" || Code.startsWith(u'-'))
        return Black;
    if (Code == u"1" || Code == u"4" || Code.startsWith(u'+'))
        return White;
    // "5", an agreed draw, and "8", a submitted game, end up here, so End leaves the win and loss
    // counts alone for them.
    return 0;
}

} // namespace

// Takes the signed margin from the third of exactly three fields parted by colons: "x:y:-3.5"
// gives "-3.5". "x:y:3.5" has no sign and gives an empty string, which callers treat as no usable
// result.
QString ResultMargin(const QString& Result)
{
    // Static, so the pattern is built once. It allows one to four digits and at most one decimal,
    // and the sign is required because winner reads the victor from it.
    static const QRegularExpression margin(QStringLiteral("^[+-][0-9]{1,4}(\\.[0-9])?$"));
    const QStringList f = Result.split(u':');
    if (f.size() != 3)
        return {};
    const QString m = f[2].trimmed();
    return margin.match(m).hasMatch() ? m : QString();
}

// The one generator draws lots for colours in Accept and picks the robots' moves in RobotTurn.
TGameHall::TGameHall(TServerContext& Context)
    : FContext(Context), FRandom(QRandomGenerator::securelySeeded())
{
}

TGameHall::~TGameHall() = default;

void TGameHall::Load()
{
    // Rooms made here get no entry in FTimers, unlike those from Start, so WatchWaits and
    // RobotTurn return at once for them. Their ids count as taken in FreeGameId.
    for (const TGame& g : FContext.State.Data().Games)
        FRooms[g.Id] = std::make_unique<TGameRoom>(g);
}

// --- senders --------------------------------------------------------------------------

void TGameHall::ToUser(const QString& User, const QByteArray& Frame)
{
    // A name that is not online yields null and the frame is dropped, so callers may address
    // robots and absent players without a check.
    if (TGameConnection* c = FOnline.value(User))
        c->Peer().Send(Frame);
}

void TGameHall::ToHall(const QByteArray& Frame, const TGameConnection* Except)
{
    // A connection counts as in the hall once EnterHall has set InHall; being logged in is not
    // enough. Except leaves out the user whom the news is about.
    for (TGameConnection* c : std::as_const(FOnline)) {
        if (c->InHall && c != Except)
            c->Peer().Send(Frame);
    }
}

void TGameHall::ToRoom(const TGameRoom& Room, const QByteArray& Frame)
{
    // Members builds a fresh list, so the loop does not depend on Watchers staying unchanged while
    // frames go out.
    for (const QString& name : Members(Room))
        ToUser(name, Frame);
}

void TGameHall::ToPlayers(const TGameRoom& Room, const QByteArray& Frame)
{
    ToUser(Room.Player(Black), Frame);
    ToUser(Room.Player(White), Frame);
}

QByteArray TGameHall::Population() const
{
    // Adds the live connections of a server to its configured count. PlayerCounts is indexed by
    // the server's own number and counts from zero: server 5 fills counts[4] from PlayerCounts[5].
    std::array<int, 5> counts{};
    for (int server = 1; server <= 5; ++server) {
        counts[size_t(server - 1)] =
            FContext.LiveOnMirror(server) + FContext.State.Data().PlayerCounts[size_t(server)];
    }
    return PopulationFrame(counts);
}

void TGameHall::SendList(TGameConnection& C, uint8_t Kind)
{
    // The walk yields user and game records together, so the type picked here filters out the
    // other sort. A Kind other than KindUserList gets the games.
    QByteArray records;
    const uint8_t type = Kind == KindUserList ? SnapshotUserType : SnapshotGameType;
    ForEachListedRecord(FContext.State, [&](uint8_t Type, const QByteArray& Record) {
        if (Type == type)
            records += Record;
    });
    const bool compress = FContext.Settings.Number(QStringLiteral("game_compress")) != 0;
    // The records may be split over several frames, which must be sent in the order given.
    const QList<QByteArray> frames = ListFrames(Kind, records, compress);
    for (const QByteArray& f : frames)
        C.Peer().Send(f);
    C.Peer().Log(QStringLiteral("kind %1: %2 bytes of records in %3 parts")
                     .arg(Kind)
                     .arg(records.size())
                     .arg(frames.size()));
}

// --- accounts -------------------------------------------------------------------------

TAccount* TGameHall::Account(const QString& Name) const
{
    return FContext.State.FindAccount(Name);
}

TAccount* TGameHall::Account(int32_t Id) const
{
    // The lookup by id gives a pointer to const; the cast lets both overloads return the same
    // type.
    return const_cast<TAccount*>(FContext.State.FindAccount(Id));
}

bool TGameHall::Playing(const QString& Name) const
{
    // Seeded rooms do not count, so a user named in one can still start a game. Watching is no
    // obstacle either, since ColourOf looks at the seats.
    for (const auto& [id, room] : FRooms) {
        if (!room->Seeded() && room->ColourOf(Name))
            return true;
    }
    return false;
}

bool TGameHall::IsRobot(const QString& Name) const
{
    const TAccount* a = Account(Name);
    return a && a->Kind == TAccountKind::Robot;
}

QStringList TGameHall::Members(const TGameRoom& Room) const
{
    // Black comes first, then White, then the watchers. Watch keeps seated players and repeats out
    // of the list, so that nobody gets a room frame twice.
    QStringList names{Room.Player(Black), Room.Player(White)};
    names += Room.Watchers;
    return names;
}

// --- logging in and out ---------------------------------------------------------------

void TGameHall::LoggedIn(TGameConnection& C)
{
    const QString name = C.User();
    // An account has one live connection. The older one must go before the insert below: Left acts
    // just for the connection FOnline holds, so a departure reported after the insert would be
    // ignored.
    if (TGameConnection* older = FOnline.value(name); older && older != &C) {
        older->Peer().Abort(QStringLiteral("a new login of the account"));
        older->Closed();
    }
    FOnline.insert(name, &C);
    // Keeps the shared list free of repeats.
    if (!FContext.State.Online().contains(name))
        FContext.State.Online().append(name);
    C.Peer().Send(Frame16(KindLoggedIn));
    ToHall(Population());
}

void TGameHall::EnterHall(TGameConnection& C)
{
    // Set before the broadcasts, so the newcomer receives the population too. Its own user record
    // is held back through Except.
    C.InHall = true;
    if (const TAccount* a = Account(C.User()))
        ToHall(Frame16(KindUserEnters, UserRecord(*a, FContext.State.OnlineStatus(*a))), &C);
    ToHall(Population());
}

void TGameHall::Left(TGameConnection& C)
{
    const QString name = C.User();
    // A connection that a newer login has replaced may still report its end. Without this test it
    // would take the new connection offline and mark the player as gone.
    if (FOnline.value(name) != &C)
        return;
    // Out of FOnline first, so that none of the frames below is sent to the connection that is
    // closing.
    FOnline.remove(name);
    FContext.State.Online().removeAll(name);
    // Challenges in both directions go, together with their answer timers, so no robot accepts for
    // someone who has left.
    std::erase_if(FChallenges, [&](const auto& ch) { return ch->From == name || ch->To == name; });
    // PlayerGone marks the seat and sets a wait but leaves the room in FRooms. Ending a game
    // within this loop would erase the element the iterator stands on.
    for (auto& [id, room] : FRooms) {
        if (room->Watchers.removeAll(name) > 0) {
            if (const TAccount* a = Account(name))
                ToRoom(*room, GameUserFrame(KindRoomLeave, id, a->Id));
        }
        if (const uint8_t seat = room->ColourOf(name); seat && !room->Seeded())
            PlayerGone(*room, seat);
    }
    if (const TAccount* a = Account(name))
        ToHall(Frame16(KindUserLeaves, TWireWriter().I32(a->Id).Data()));
    ToHall(Population());
}

void TGameHall::OfferRejoin(TGameConnection& C)
{
    // Several list requests lead here, so the flag limits the offer to one per connection. It is
    // set before the search, and a user without a game is not searched for again.
    if (C.Rejoined)
        return;
    C.Rejoined = true;
    for (auto& [id, room] : FRooms) {
        const uint8_t seat = room->ColourOf(C.User());
        if (!seat || room->Seeded())
            continue;
        // Brings the clocks up to the present, since the frame below carries their values.
        room->Sync(FContext.Clock.Now());
        const TGameKind kind = room->Terms().Kind;
        const uint8_t frameKind = kind == TGameKind::Capture    ? KindRejoinCapture
                                  : kind == TGameKind::LowLevel ? KindRejoinLow
                                                                : KindRejoin;
        // White's clock goes before Black's. This frame must precede PlayerBack, which may set a
        // robot moving in a game the client has not yet reopened.
        C.Peer().Send(GameStateFrame(frameKind, id, room->Terms().Handicap, room->ClockValue(White),
                                     room->ClockValue(Black), room->Moves().toLatin1()));
        // A game that is being counted is counted in the reopened room too.
        if (room->Stage() == TGameRoom::TStage::Counting)
            C.Peer().Send(GameByteFrame(KindCounting, id, 3));
        PlayerBack(*room, seat);
        // One match is enough, as Playing keeps a person from sitting in two running games.
        return;
    }
}

// --- requests -------------------------------------------------------------------------

void TGameHall::Request(TGameConnection& C, const TRequest& R)
{
    const QString& me = C.User();
    // Lists travel in one of two ways. With "snapshot" the user list request is answered with an
    // address, and the client asks for the records by the snapshot opcodes; otherwise they are
    // sent right here.
    const bool snapshot =
        FContext.Settings.Text(QStringLiteral("game_lists")) == QLatin1String("snapshot");
    switch (R.Opcode) {
    case OpUserList:
        if (snapshot) {
            // Host and port are parted by a space and closed with a backtick.
            const QString address = FContext.ServiceHost() + u' ' +
                                    QString::number(FContext.Ports.value("snapshot")) + u'`';
            C.Peer().Send(Text16Frame(KindAddresses, address.toLatin1()));
        } else {
            SendList(C, KindUserList);
        }
        return;
    case OpGameList:
        // In snapshot mode this request gets no answer, and the offer to rejoin waits for
        // OpSnapshotGames or OpSnapshotDone. In both modes the offer follows the game list.
        if (!snapshot) {
            SendList(C, KindGameList);
            OfferRejoin(C);
        }
        return;
    case OpSnapshotUsers:
        SendList(C, KindUserList);
        return;
    case OpSnapshotGames:
        SendList(C, KindGameList);
        OfferRejoin(C);
        return;
    case OpSnapshotDone:
        OfferRejoin(C);
        return;
    case OpPopulation:
        // The first population request is what brings a user into the hall; later ones are
        // answered to the asker alone.
        if (!C.InHall)
            EnterHall(C);
        else
            C.Peer().Send(Population());
        return;
    case OpNetCheck:
        C.Peer().Send(Frame16(KindNetCheck));
        return;
    case OpVersionId:
    case OpVersion:
    case OpAlive:
        return;
    case OpRefusal:
        // Status 1 turns refusal on and another value turns it off. Challenge reads the flag and
        // declines at once on the user's behalf.
        C.Refusing = R.Status == 1;
        return;
    case OpSchoolChat:
    case OpPrivateChat:
    case OpRoomChat:
    case OpAnnouncement:
        Chat(C, R);
        return;
    case OpChallenge:
        Challenge(C, R, TGameKind::Normal);
        return;
    case OpLowChallenge:
        Challenge(C, R, TGameKind::LowLevel);
        return;
    case OpCaptureChallenge:
        Challenge(C, R, TGameKind::Capture);
        return;
    case OpAccept:
        Accept(me, R, TGameKind::Normal);
        return;
    case OpLowAccept:
        Accept(me, R, TGameKind::LowLevel);
        return;
    case OpCaptureAccept:
        Accept(me, R, TGameKind::Capture);
        return;
    case OpDecline:
        // Decline takes the challenger first, here the user named in the request, and the one who
        // declines second.
        if (const TAccount* a = Account(R.User))
            Decline(a->Name, me);
        return;
    case OpWatch:
        Watch(C, R.Game);
        return;
    case OpLeaveWatch:
        LeaveWatch(me, R.Game);
        return;
    case OpPeople:
        // Goes to FRooms directly, so seeded games can be asked about as well. Names without an
        // account are skipped.
        if (auto it = FRooms.find(R.Game); it != FRooms.end()) {
            for (const QString& name : Members(*it->second)) {
                if (const TAccount* a = Account(name))
                    C.Peer().Send(GameUserFrame(KindMember, R.Game, a->Id));
            }
        }
        return;
    case OpMove:
        Move(me, R.Game, QString::fromLatin1(R.Text));
        return;
    case OpCheck:
        Check(me, R.Game);
        return;
    case OpRemoveUser: {
        const TAccount* self = Account(me);
        const TAccount* target = Account(R.User);
        // Roles 2 and 3 may remove a user. The test against C below keeps them from cutting their
        // own connection.
        if (!self || (self->Role != 2 && self->Role != 3) || !target) {
            C.Peer().Log(QStringLiteral("opcode 35 refused"));
            return;
        }
        if (TGameConnection* t = FOnline.value(target->Name); t && t != &C) {
            t->Peer().Abort(QStringLiteral("removed by %1").arg(me));
            t->Closed();
        }
        return;
    }
    // These requests need a running game, so RoomRequest does the shared checks on room, seat and
    // stage once for them.
    case OpResign:
    case OpDrawOffer:
    case OpDrawAnswer:
    case OpCount:
    case OpMark:
    case OpUnmark:
    case OpUnmarkAll:
    case OpResult:
    case OpAgreeResult:
    case OpSubmit:
    case OpCallAdmin:
    case OpVerdict:
    case OpCaptures:
    case OpAskTeacher:
    case OpTeacherNote:
    case OpPosition:
    case OpPositionVerdict:
        RoomRequest(C, R);
        return;
    default:
        C.Peer().Log(QStringLiteral("opcode %1 (%2 bytes of text) ignored")
                         .arg(R.Opcode)
                         .arg(R.Text.size()));
        return;
    }
}

void TGameHall::Chat(TGameConnection& C, const TRequest& R)
{
    const TAccount* self = Account(C.User());
    if (!self)
        return;
    switch (R.Opcode) {
    case OpPrivateChat:
        // A message to someone who is offline is dropped without word to the sender.
        if (const TAccount* to = Account(R.User))
            ToUser(to->Name, UserTextFrame(KindPrivateChat, self->Id, R.Text));
        return;
    case OpSchoolChat:
        // Roles 1 to 3 may write to their school; the text goes to whoever is online from it, the
        // sender included.
        if (self->Role < 1 || self->Role > 3)
            return;
        for (const QString& name : FOnline.keys()) {
            if (const TAccount* a = Account(name); a && a->School == self->School)
                ToUser(name, UserTextFrame(KindSchoolChat, self->Id, R.Text));
        }
        return;
    case OpAnnouncement:
        if (self->Role == 2 || self->Role == 3)
            ToHall(Text16Frame(KindNotice, R.Text));
        return;
    case OpRoomChat:
        // Just players and watchers may speak in a room. The sender gets the line back through
        // ToRoom along with the others.
        if (auto it = FRooms.find(R.Game);
            it != FRooms.end() && Members(*it->second).contains(self->Name))
            ToRoom(*it->second, RoomChatFrame(R.Game, self->Id, R.Text));
        return;
    default:
        return;
    }
}

// --- challenges -----------------------------------------------------------------------

void TGameHall::Challenge(TGameConnection& C, const TRequest& R, TGameKind Kind)
{
    const TAccount* from = Account(C.User());
    const TAccount* to = Account(R.User);
    // Accounts are compared by pointer, which catches a user who challenges himself.
    if (!from || !to || to == from)
        return;
    TChallengeTerms terms = R.Terms;
    // Capture games are offered without these two, whatever the client sent. The change is made
    // before the terms reach a person or a robot.
    if (Kind == TGameKind::Capture)
        terms.ByoCount = terms.ByoTime = 0;
    const QByteArray declined = DeclinedFrame(to->ShownName);
    TGameConnection* target = FOnline.value(to->Name);
    // An Active user has to be in the hall to see a challenge; otherwise it is dropped without an
    // answer. Robots and idle users need no connection, as timers answer for them.
    if (to->Kind == TAccountKind::Active && (!target || !target->InHall))
        return;
    if (target && target->Refusing) {
        C.Peer().Send(declined);
        return;
    }
    // A new challenge to the same user replaces the old one. The old answer timer goes with it, so
    // a robot does not answer with outdated terms.
    std::erase_if(FChallenges,
                  [&](const auto& ch) { return ch->From == from->Name && ch->To == to->Name; });
    auto ch = std::make_unique<TChallenge>();
    ch->From = from->Name;
    ch->To = to->Name;
    ch->Kind = Kind;
    ch->Terms = terms;
    if (to->Kind == TAccountKind::Robot) {
        // The robot takes the challenger's terms, with the other colour.
        TRequest accept;
        accept.Terms = terms;
        // Turns 1 into 2 and 2 into 1; 0 stays 0 and leaves the colour to the lot in Accept.
        accept.Terms.Colour = terms.Colour == 0 ? 0 : uint8_t(3 - terms.Colour);
        accept.Terms.User = from->Id;
        accept.User = from->Id;
        // The names are copied for the callback, which runs after this call has returned.
        const QString robot = to->Name;
        const QString challenger = from->Name;
        ch->Answer = std::make_unique<TClockTimer>(FContext.Clock);
        ch->Answer->Start(RobotDelayMs, [this, robot, challenger, accept, Kind] {
            // The robot may have begun another game during the delay, in which case it declines.
            if (Playing(robot))
                Decline(challenger, robot);
            else
                Accept(robot, accept, Kind);
        });
    } else if (to->Kind == TAccountKind::Idle) {
        const QString idle = to->Name;
        const QString challenger = from->Name;
        ch->Answer = std::make_unique<TClockTimer>(FContext.Clock);
        ch->Answer->Start(IdleDeclineMs, [this, challenger, idle] { Decline(challenger, idle); });
    } else {
        // For an Active account the test further up has made sure that target is set.
        target->Peer().Send(ChallengeFrame(challengeKind(Kind), terms, from->Id));
    }
    FChallenges.push_back(std::move(ch));
}

void TGameHall::Decline(const QString& From, const QString& To)
{
    // From is the challenger and To the one who declines. If there is no match, because the
    // challenge was answered, replaced or dropped before, nothing is sent.
    const auto it = std::find_if(FChallenges.begin(), FChallenges.end(),
                                 [&](const auto& ch) { return ch->From == From && ch->To == To; });
    if (it == FChallenges.end())
        return;
    // Erased before the frame goes, since the call may come from the challenge's own timer.
    std::unique_ptr<TChallenge> ch = std::move(*it);
    FChallenges.erase(it);
    if (const TAccount* to = Account(To))
        ToUser(From, DeclinedFrame(to->ShownName));
    // The challenge may go while its own answer runs: a clock call outlives its timer.
}

void TGameHall::Accept(const QString& Name, const TRequest& R, TGameKind Kind)
{
    const TAccount* challenger = Account(R.User);
    if (!challenger)
        return;
    // The kind must match too, so an accept for a low-level game cannot take up a normal
    // challenge. Name is the accepting side and R.User the challenger.
    const auto it = std::find_if(FChallenges.begin(), FChallenges.end(), [&](const auto& ch) {
        return ch->From == challenger->Name && ch->To == Name && ch->Kind == Kind;
    });
    if (it == FChallenges.end()) {
        FContext.Log.Line(
            Link, QStringLiteral("%1 accepts no open challenge of %2").arg(Name, challenger->Name));
        return;
    }
    // Taken out of the list; it may be the one whose answer runs now.
    std::unique_ptr<TChallenge> ch = std::move(*it);
    FChallenges.erase(it);
    const QString a = challenger->Name;
    // Other challenges of both players lapse without a notice, even if the game then fails to
    // start at the next test. Their timers go as well.
    std::erase_if(FChallenges, [&](const auto& c) {
        return c->From == a || c->To == a || c->From == Name || c->To == Name;
    });
    // Either side may have started a game since the challenge was made. The challenger must still
    // be online; the accepting side is not checked, as it may be a robot.
    if (Playing(a) || Playing(Name) || !FOnline.contains(a))
        return;
    TGameTerms terms;
    terms.Kind = Kind;
    terms.FreeTime = std::max<int32_t>(0, R.Terms.FreeTime);
    // The terms are taken from the accepting side's request, not from the stored challenge. A
    // normal game has its handicap cut at 9, so 12 becomes 9.
    terms.Handicap = Kind == TGameKind::LowLevel ? 0 : std::min<int>(R.Terms.Handicap, 9);
    // In a capture game this field is the number of stones to take, so the limit of 9 does not
    // hold: 12 stays 12, while 0 becomes 1.
    if (Kind == TGameKind::Capture)
        terms.Handicap = std::max<int>(1, R.Terms.Handicap);
    // The accepting side's colour code decides: 1 black, 2 white, 0 by lot.
    const uint8_t colour = R.Terms.Colour == 1   ? Black
                           : R.Terms.Colour == 2 ? White
                                                 : uint8_t(FRandom.bounded(1, 3));
    if (colour == Black)
        Start(Name, a, terms);
    else
        Start(a, Name, terms);
}

// --- games ----------------------------------------------------------------------------

int32_t TGameHall::FreeGameId() const
{
    // Gives the lowest id not in use, so the id of an ended game comes back soon. Ids stop at
    // 32767, the top of a signed 16-bit number; 0 means that none is free.
    int32_t id = 1;
    while (FRooms.count(id))
        ++id;
    return id <= 32767 ? id : 0;
}

const TGameRoom* TGameHall::Room(int32_t Id) const
{
    const auto it = FRooms.find(Id);
    return it == FRooms.end() ? nullptr : it->second.get();
}

TGameRoom* TGameHall::RunningRoom(int32_t Game)
{
    const auto it = FRooms.find(Game);
    // Seeded rooms are treated as absent, which keeps moves, results and other changes away from
    // them. Watching goes to FRooms instead and works for both.
    return it == FRooms.end() || it->second->Seeded() ? nullptr : it->second.get();
}

int32_t TGameHall::StartGame(const QString& BlackName, const QString& WhiteName,
                             const TGameTerms& Terms, QString& Fault)
{
    // Fault is written when a test fails, and 0 is returned with it. A robot may play without
    // being online.
    for (const QString& name : {BlackName, WhiteName}) {
        if (!FOnline.contains(name) && !IsRobot(name)) {
            Fault = QStringLiteral("%1 is not logged in to the game server").arg(name);
            return 0;
        }
        if (Playing(name)) {
            Fault = QStringLiteral("%1 plays a game already").arg(name);
            return 0;
        }
    }
    if (BlackName == WhiteName) {
        Fault = QStringLiteral("a game needs two players");
        return 0;
    }
    // Done after the tests above, so a refused start leaves the open challenges as they were.
    std::erase_if(FChallenges, [&](const auto& c) {
        return c->From == BlackName || c->To == BlackName || c->From == WhiteName ||
               c->To == WhiteName;
    });
    const int32_t id = Start(BlackName, WhiteName, Terms);
    if (id == 0)
        Fault = QStringLiteral("no game id is free");
    return id;
}

int32_t TGameHall::Start(const QString& BlackName, const QString& WhiteName,
                         const TGameTerms& Terms)
{
    const int32_t id = FreeGameId();
    const TAccount* black = Account(BlackName);
    const TAccount* white = Account(WhiteName);
    if (id == 0 || !black || !white)
        return 0;
    auto owned = std::make_unique<TGameRoom>(id, Terms, BlackName, WhiteName, FContext.Clock.Now());
    // The reference stays good after the move, because the room itself stays where it was
    // allocated. It ends with the room in End.
    TGameRoom& room = *owned;
    FRooms[id] = std::move(owned);
    // RobotTurn and WatchWaits do nothing for a room without this entry, so it must exist before
    // RobotTurn is called below.
    FTimers[id] = std::make_unique<TRoomTimers>(FContext.Clock);
    SyncRecord(room);
    FContext.Log.Line(Link, QStringLiteral("game %1 starts: %2 black, %3 white, type %4, %5 s, "
                                           "handicap %6")
                                .arg(id)
                                .arg(BlackName, WhiteName)
                                .arg(MatchType(Terms.Kind))
                                .arg(Terms.FreeTime)
                                .arg(Terms.Handicap));
    // The start kinds come first, so a lobby has the room when the new game is listed.
    const int handicap = Terms.Kind == TGameKind::LowLevel ? 0 : Terms.Handicap;
    for (uint8_t seat : {Black, White}) {
        ToUser(room.Player(seat), StartFrame(startKind(Terms.Kind), id, seat, Terms.FreeTime,
                                             uint8_t(handicap), white->Id, black->Id));
    }
    ToHall(Frame16(newGameKind(Terms.Kind), GameRecord(room.Record(), white->Id, black->Id)));
    // Both players are told of both arrivals, so each gets two of these frames.
    for (const TAccount* player : {black, white})
        ToPlayers(room, GameUserFrame(KindRoomEnter, id, player->Id));
    // The game is reported under the mirror of Black if he is connected through one, else under
    // White's. With a robot as Black, White's number is used; server 1 stands in when neither has
    // one.
    int server = 1;
    for (const QString& name : {BlackName, WhiteName}) {
        if (TGameConnection* c = FOnline.value(name); c && c->Peer().Mirror() > 0) {
            server = c->Peer().Mirror();
            break;
        }
    }
    for (TGameListener* l : FContext.State.GameListeners)
        l->GameStarted(room.Record(), server);
    // Comes last, so that the game is announced before a robot that has the first move is set
    // going.
    RobotTurn(room);
    return id;
}

void TGameHall::SyncRecord(const TGameRoom& Room)
{
    // The list holds copies of the rooms' records. An entry with the same id is overwritten in
    // place and a new game is appended.
    QList<TGame>& running = FContext.State.Running();
    for (TGame& g : running) {
        if (g.Id == Room.Id()) {
            g = Room.Record();
            return;
        }
    }
    running.append(Room.Record());
}

void TGameHall::End(int32_t Game, const QString& Code, const QString& Counted)
{
    // A second call for the same game finds no room and returns, so a result is counted and stored
    // once.
    const auto it = FRooms.find(Game);
    if (it == FRooms.end() || it->second->Seeded())
        return;
    // The room leaves the map first, so the players already count as free when listeners hear of
    // the end. It is destroyed when this method returns, so a caller must not touch its room
    // reference afterwards.
    std::unique_ptr<TGameRoom> room = std::move(it->second);
    FRooms.erase(it);
    FContext.State.Running().removeIf([&](const TGame& g) { return g.Id == Game; });
    for (TGameListener* l : FContext.State.GameListeners)
        l->GameEnded(room->Record(), Code, Counted);
    FContext.Log.Line(Link, QStringLiteral("game %1 ends: \"%2\" after %3 moves")
                                .arg(Game)
                                .arg(Code)
                                .arg(room->MoveCount()));
    ToHall(GameTextFrame(KindGameEnded, Game, Code.toLatin1()));
    KeepInHistory(*room, Code);
    if (const uint8_t won = winner(Code)) {
        // Games of fewer than 10 moves are not counted, except capture games.
        const bool counts = room->MoveCount() >= 10 || room->Terms().Kind == TGameKind::Capture;
        // The data frame goes out for both players even when the game is too short to count. A
        // resignation after 9 moves in a normal game leaves wins and losses as they were but is
        // still in the history.
        for (uint8_t seat : {Black, White}) {
            TAccount* a = Account(room->Player(seat));
            if (!a)
                continue;
            if (counts)
                ++(seat == won ? a->Wins : a->Losses);
            ToHall(UserDataFrame(a->Rating, a->Wins, a->Losses, a->Courage, a->CanDare, a->Id));
        }
    }
    // One of the timers may be running this very call; a clock call outlives its timer.
    FTimers.erase(Game);
}

void TGameHall::KeepInHistory(const TGameRoom& Room, const QString& Code)
{
    const TGame record = Room.Record();
    THistoryEntry entry;
    // The date is the system's local date, not taken from the server's own clock.
    entry.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd"));
    entry.Black = record.Black;
    entry.White = record.White;
    entry.Size = BoardSize(Room.Terms().Kind);
    // A capture game shows its target with a mark in front: a target of 5 is stored as "吃5", a
    // normal handicap of 5 as "5".
    entry.Handicap = Room.Terms().Kind == TGameKind::Capture
                         ? QStringLiteral("吃") + QString::number(Room.Terms().Handicap)
                         : QString::number(Room.Terms().Handicap);
    entry.Type = record.Type == 0 ? -1 : record.Type;
    const uint8_t won = winner(Code);
    // Stored as 0 for Black, 1 for White and 2 for no winner, which differs from the values winner
    // returns.
    entry.Winner = won == Black ? 0 : won == White ? 1 : 2;
    entry.Result = won == Black   ? QStringLiteral("黑胜")
                   : won == White ? QStringLiteral("白胜")
                                  : QStringLiteral("和棋");
    // Drops the sign and adds the margin to the text, so "-3.5" becomes "黑胜3.5目". Wins by
    // resignation or time have no margin and stay bare.
    if (won && (Code.startsWith(u'+') || Code.startsWith(u'-')))
        entry.Result += Code.mid(1) + QStringLiteral("目");
    entry.Moves = record.Moves;
    entry.MoveCount = Room.MoveCount();
    // The entry is moved away here and must not be read afterwards.
    const qint64 number = FContext.State.AddFinishedGame(std::move(entry));
    FContext.Log.Line(
        Link, QStringLiteral("game %1 kept in the history as %2").arg(Room.Id()).arg(number));
}

void TGameHall::Move(const QString& Name, int32_t Game, const QString& Point)
{
    TGameRoom* room = RunningRoom(Game);
    // Seat 0 covers a missing or seeded room as well as a user who does not play in it. These
    // cases are refused in the same way as an illegal move.
    const uint8_t seat = room ? room->ColourOf(Name) : 0;
    QString text;
    const TGameRoom::TMove outcome =
        seat ? room->Move(seat, Point, FContext.Clock.Now(), text) : TGameRoom::TMove::Refused;
    if (outcome == TGameRoom::TMove::Refused) {
        // The point comes from the client, so no more than 8 characters of it go into the log.
        FContext.Log.Line(Link, QStringLiteral("%1: move \"%2\" in game %3 refused")
                                    .arg(Name, Point.left(8))
                                    .arg(Game));
        ToUser(Name, Text16Frame(KindRawLine, "ERRORSTEP"));
        return;
    }
    if (outcome == TGameRoom::TMove::TimeLoss) {
        // The mover has lost on time: "3" gives the game to Black when White overstepped, "4" the
        // reverse. End destroys the room, hence the return.
        End(Game, seat == White ? QStringLiteral("3") : QStringLiteral("4"));
        return;
    }
    SyncRecord(*room);
    ToRoom(*room,
           MoveFrame(Game, room->ClockValue(White), room->ClockValue(Black), text.toLatin1()));
    for (TGameListener* l : FContext.State.GameListeners)
        l->GameMoved(room->Record(), text);
    // The hall is told the length of a game at these two moves rather than after each one.
    if (room->MoveCount() == 50 || room->MoveCount() == 150)
        ToHall(GameValueFrame(Game, room->MoveCount()));
    // A robot counts as soon as both have passed; the person's agreement starts counting.
    if (room->TwoPasses()) {
        for (uint8_t s : {Black, White}) {
            // A true result means counting can begin now. The return keeps RobotTurn from asking
            // the robot for another move.
            if (IsRobot(room->Player(s)) && room->AgreeCount(s, FContext.Clock.Now())) {
                StartCounting(*room);
                return;
            }
        }
    }
    RobotTurn(*room);
}

void TGameHall::Check(const QString& Name, int32_t Game)
{
    TGameRoom* room = RunningRoom(Game);
    const uint8_t seat = room ? room->ColourOf(Name) : 0;
    if (!seat)
        return;
    const int64_t now = FContext.Clock.Now();
    // Must come before RunOut, which would otherwise judge by old clock values.
    room->Sync(now);
    const uint8_t toMove = room->ToMove();
    // Time is judged for the side to move, whichever player asks, so a player may also bring about
    // his own loss.
    if (room->Stage() == TGameRoom::TStage::Playing && room->RunOut(toMove)) {
        End(Game, toMove == White ? QStringLiteral("3") : QStringLiteral("4"));
        return;
    }
    const uint8_t other = Opponent(seat);
    const int64_t wait = FContext.Settings.Number(QStringLiteral("game_broken_wait_ms"));
    // The player who stayed claims the game with this request. With a wait of 60000, an opponent
    // gone since 100000 loses to a check at 160000 or later.
    if (!room->Gone(seat) && room->Gone(other) && now - room->GoneSince(other) >= wait) {
        End(Game, other == White ? QStringLiteral("0") : QStringLiteral("1"));
        return;
    }
    SyncRecord(*room);
    ToRoom(*room, ClocksFrame(Game, room->ClockValue(White), room->ClockValue(Black)));
}

void TGameHall::StartCounting(TGameRoom& Room)
{
    // A robot's move may still be pending and has no place in a game that is being counted.
    if (auto t = FTimers.find(Room.Id()); t != FTimers.end())
        t->second->Robot.Stop();
    SyncRecord(Room);
    ToRoom(Room, GameByteFrame(KindCounting, Room.Id(), 3));
    // The frame that carries the move count in Move carries a fixed 2000 here, and 3000 when a
    // player drops out.
    ToHall(GameValueFrame(Room.Id(), 2000));
}

void TGameHall::Counting(TGameRoom& Room, uint8_t Seat, const TRequest& R)
{
    if (!Seat || Room.Stage() != TGameRoom::TStage::Playing)
        return;
    const int64_t now = FContext.Clock.Now();
    const QString other = Room.Player(Opponent(Seat));
    // Status 0 asks for the count and other values agree to it. A robot opponent agrees at once,
    // so the person does not wait for an answer.
    if (R.Status == 0) {
        Room.AskCount(Seat);
        if (IsRobot(other)) {
            if (Room.AgreeCount(Opponent(Seat), now))
                StartCounting(Room);
            return;
        }
        ToUser(other, GameByteFrame(KindCounting, Room.Id(), 0));
        return;
    }
    if (Room.AgreeCount(Seat, now))
        StartCounting(Room);
}

void TGameHall::Verdict(TGameConnection& C, TGameRoom& Room, const TRequest& R)
{
    const TAccount* judge = Account(C.User());
    // A judge has to be watching the game; rank alone is not enough.
    if (!judge || !Room.Watchers.contains(judge->Name))
        return;
    bool teacher = judge->Role == 2 || judge->Role == 3;
    // Role 1 may judge when at least one of the players is from the same school, while roles 2 and
    // 3 may judge in general.
    if (judge->Role == 1) {
        for (uint8_t seat : {Black, White}) {
            if (const TAccount* p = Account(Room.Player(seat)); p && p->School == judge->School)
                teacher = true;
        }
    }
    if (!teacher) {
        C.Peer().Log(QStringLiteral("opcode %1 from a watcher who may not judge").arg(R.Opcode));
        return;
    }
    QString code;
    // A draw answer other than 1 leaves the code empty, as does a position verdict without a
    // readable margin, and the game then goes on.
    if (R.Opcode == OpDrawAnswer && R.Status == 1)
        code = QStringLiteral("5");
    else if (R.Opcode == OpVerdict)
        code = R.Status == 0 ? QStringLiteral("0") : QStringLiteral("1");
    else if (R.Opcode == OpPositionVerdict)
        code = ResultMargin(QString::fromLatin1(R.Text));
    if (!code.isEmpty())
        End(Room.Id(), code,
            R.Opcode == OpPositionVerdict ? QString::fromLatin1(R.Text) : QString());
}

void TGameHall::RoomRequest(TGameConnection& C, const TRequest& R)
{
    TGameRoom* room = RunningRoom(R.Game);
    if (!room)
        return;
    const QString& me = C.User();
    const uint8_t seat = room->ColourOf(me);
    // Copied, since the room is gone once End has run.
    const int32_t game = room->Id();
    const QString other = seat ? room->Player(Opponent(seat)) : QString();
    const bool counting = room->Stage() == TGameRoom::TStage::Counting;
    const bool playing = room->Stage() == TGameRoom::TStage::Playing;
    // Someone without a seat can do no more than judge, and Verdict checks the right to do so.
    if (!seat) {
        if (R.Opcode == OpDrawAnswer || R.Opcode == OpVerdict || R.Opcode == OpPositionVerdict)
            Verdict(C, *room, R);
        return;
    }
    switch (R.Opcode) {
    case OpResign:
        // Allowed at either stage, also while counting. Black's resignation gives "1", a win for
        // White.
        End(game, seat == Black ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    case OpDrawOffer:
        if (!playing)
            return;
        // A robot turns down a draw at once, and the offer is not recorded.
        if (IsRobot(other)) {
            C.Peer().Send(GameByteFrame(KindDrawAnswer, game, 0));
            return;
        }
        room->DrawOffered(seat) = true;
        ToUser(other, GameFrame(KindDrawOffer, game));
        return;
    case OpDrawAnswer:
        // Agreement needs an open offer from the opponent, so a player cannot declare a draw
        // alone. The exception is a capture game that has reached its draw rule.
        if (R.Status == 1 && (room->DrawOffered(Opponent(seat)) || room->AtCaptureDrawRule())) {
            End(game, QStringLiteral("5"));
        } else if (R.Status == 0 && room->DrawOffered(Opponent(seat))) {
            room->DrawOffered(Opponent(seat)) = false;
            ToUser(other, GameByteFrame(KindDrawAnswer, game, 0));
        }
        return;
    case OpCount:
        Counting(*room, seat, R);
        return;
    case OpMark:
    case OpUnmark:
    case OpUnmarkAll:
        if (!counting)
            return;
        if (R.Opcode == OpUnmarkAll)
            ToRoom(*room, GameFrame(KindUnmarkAll, game));
        else
            ToRoom(*room, GameBytes8Frame(R.Opcode == OpMark ? KindMark : KindUnmark, game,
                                          R.Text.left(255)));
        return;
    case OpResult:
    case OpAgreeResult: {
        if (!counting)
            return;
        // Cut to 255 bytes like the copy sent to the opponent, so that both sides compare the same
        // text.
        const QString result = QString::fromLatin1(R.Text.left(255));
        const QString margin = ResultMargin(result);
        // Agreement counts if the text equals what the opponent proposed last. Nobody can agree to
        // a figure the other side has not sent.
        const bool agrees =
            R.Opcode == OpAgreeResult && R.Status == 1 && result == room->Result(Opponent(seat));
        // A robot takes the person's result as it stands, provided the margin can be read.
        if ((agrees || IsRobot(other)) && !margin.isEmpty()) {
            End(game, margin, result);
            return;
        }
        // Without agreement the text becomes this player's own proposal, which the opponent may
        // then confirm. An agreement that does not match is handled in the same way.
        room->Result(seat) = result;
        ToUser(other, GameBytes8Frame(KindResult, game, R.Text.left(255)));
        return;
    }
    case OpSubmit:
        End(game, QStringLiteral("8"));
        return;
    case OpAskTeacher: {
        const TAccount* self = Account(me);
        // Calls the users online from the player's school who have a role other than 0.
        for (const QString& name : FOnline.keys()) {
            const TAccount* a = Account(name);
            if (self && a && a->School == self->School && a->Role != 0)
                ToUser(name, GameUserFrame(KindTeacherCall, game, self->Id));
        }
        return;
    }
    default:
        // Captures, notes and positions are taken without an answer.
        return;
    }
}

void TGameHall::Watch(TGameConnection& C, int32_t Game)
{
    const auto it = FRooms.find(Game);
    const TAccount* self = Account(C.User());
    if (it == FRooms.end() || !self)
        return;
    TGameRoom& room = *it->second;
    if (room.ColourOf(self->Name))
        return;
    // Someone who asks again gets the state once more but stays listed once.
    if (!room.Watchers.contains(self->Name))
        room.Watchers.append(self->Name);
    room.Sync(FContext.Clock.Now());
    const TGameKind kind = room.Terms().Kind;
    const uint8_t frameKind = kind == TGameKind::Capture    ? KindWatchCapture
                              : kind == TGameKind::LowLevel ? KindWatchLow
                                                            : KindWatch;
    C.Peer().Send(GameStateFrame(frameKind, Game, room.Terms().Handicap, room.ClockValue(White),
                                 room.ClockValue(Black), room.Moves().toLatin1()));
    // The new watcher is already on the list and so hears of his own arrival, after the state
    // frame that opens the room.
    ToRoom(room, GameUserFrame(KindRoomEnter, Game, self->Id));
}

void TGameHall::LeaveWatch(const QString& Name, int32_t Game)
{
    const auto it = FRooms.find(Game);
    const TAccount* self = Account(Name);
    // The removal is the last test, so it takes place just when the room and the account exist. A
    // user who was not watching causes no notice.
    if (it == FRooms.end() || !self || it->second->Watchers.removeAll(Name) == 0)
        return;
    ToRoom(*it->second, GameUserFrame(KindRoomLeave, Game, self->Id));
}

void TGameHall::PlayerGone(TGameRoom& Room, uint8_t Colour)
{
    Room.SetGone(Colour, true, FContext.Clock.Now());
    SyncRecord(Room);
    // The robot's pending move is dropped while a seat is empty; PlayerBack sets it going again.
    if (auto t = FTimers.find(Room.Id()); t != FTimers.end())
        t->second->Robot.Stop();
    if (const TAccount* a = Account(Room.Player(Colour)))
        ToRoom(Room, GameUserFrame(KindPlayerGone, Room.Id(), a->Id));
    ToHall(GameValueFrame(Room.Id(), 3000));
    WatchWaits(Room);
}

void TGameHall::PlayerBack(TGameRoom& Room, uint8_t Colour)
{
    Room.SetGone(Colour, false, FContext.Clock.Now());
    SyncRecord(Room);
    // Puts the real move count back in place of the 3000 sent by PlayerGone.
    ToHall(GameValueFrame(Room.Id(), Room.MoveCount()));
    // The wait is worked out anew, because the other player may still be away.
    WatchWaits(Room);
    RobotTurn(Room);
}

// Nobody claims a game whose only present side is a robot, or whose players are both away:
// when the wait runs out the robot wins, and a game left by both is drawn.
void TGameHall::WatchWaits(TGameRoom& Room)
{
    const auto t = FTimers.find(Room.Id());
    if (t == FTimers.end())
        return;
    // The old wait no longer fits once a seat has changed, and it must also stop when both players
    // are back.
    t->second->Wait.Stop();
    const int64_t wait = FContext.Settings.Number(QStringLiteral("game_broken_wait_ms"));
    int64_t due = -1;
    for (uint8_t seat : {Black, White}) {
        if (Room.Gone(seat))
            due = std::max(due, Room.GoneSince(seat) + wait);
    }
    if (due < 0)
        return;
    const int32_t id = Room.Id();
    // The id is captured instead of the room, which may have ended before the timer runs.
    t->second->Wait.StartAt(due, [this, id] {
        TGameRoom* room = RunningRoom(id);
        if (!room)
            return;
        for (uint8_t seat : {Black, White}) {
            // If a person is still present, nothing happens here; that player claims the win
            // through Check.
            if (room->Gone(seat) && !room->Gone(Opponent(seat)) &&
                IsRobot(room->Player(Opponent(seat)))) {
                End(id, seat == White ? QStringLiteral("0") : QStringLiteral("1"));
                return;
            }
        }
        if (room->Gone(Black) && room->Gone(White))
            End(id, QStringLiteral("5"));
    });
}

// --- robots ---------------------------------------------------------------------------

void TGameHall::RobotTurn(TGameRoom& Room)
{
    const uint8_t seat = Room.ToMove();
    const auto t = FTimers.find(Room.Id());
    // Besides a robot to move, this needs both seats present, so a robot makes no move while its
    // opponent is away.
    if (t == FTimers.end() || !IsRobot(Room.Player(seat)) ||
        Room.Stage() != TGameRoom::TStage::Playing || Room.Gone(Black) || Room.Gone(White))
        return;
    const int32_t id = Room.Id();
    t->second->Robot.Start(RobotDelayMs, [this, id, seat] {
        TGameRoom* room = RunningRoom(id);
        // Checked again, since the game may have ended, moved on or gone into counting during the
        // delay. Absence needs no test here because PlayerGone stops the timer.
        if (!room || room->ToMove() != seat || room->Stage() != TGameRoom::TStage::Playing)
            return;
        // In a capture game the robot gives up once the target of its stones is taken.
        if (room->Terms().Kind == TGameKind::Capture &&
            room->Lost(seat) >= room->Terms().Handicap) {
            End(id, seat == Black ? QStringLiteral("1") : QStringLiteral("0"));
            return;
        }
        // The robot takes the same path as a person, with the same checks and broadcasts. Move
        // then calls RobotTurn again, so two robots play on by themselves with a delay before each
        // move.
        Move(room->Player(seat), id, room->RandomMove(seat, FRandom));
    });
}

bool TGameHall::SendRaw(const QString& User, const QByteArray& Line)
{
    // False means that the user is not online. True says that the line was handed to the
    // connection, not that it arrived.
    TGameConnection* c = FOnline.value(User);
    if (!c)
        return false;
    c->Peer().Send(Text16Frame(KindRawLine, Line));
    return true;
}

} // namespace devserver::game
