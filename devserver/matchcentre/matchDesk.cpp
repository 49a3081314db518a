/*
 * Keeps the announced matches of the hall: it reads them from matches.json, sends them to clients
 * as binary records, takes registrations and marks a match as started when its time comes. Load
 * parses the file, turns start offsets into clock times and then arms one timer for each match
 * still in state 0. Afterwards Frame answers the requests of a session, while the timers and the
 * control page push changes to the logged-in hall sessions. All of them work on the lists in
 * TLive, where a withdrawn match is set aside so that it can be announced again.
 */
#include "devserver/matchcentre/matchDesk.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>

#include "devserver/jsonFields.h"
#include "devserver/match/matchData.h"
#include "devserver/match/matchHall.h"
#include "devserver/serverContext.h"
#include "devserver/session.h"
#include "devserver/webPages.h"
#include "devserver/wire.h"

namespace devserver::matchcentre {

namespace {

// Frame reads kinds 29 and 37 from clients; the others named here are only sent. Kind 37 goes both
// ways, with an empty body from the client and a match record from the server.
constexpr int ListKind = 9;
constexpr int RegisterKind = 29;
constexpr int ResultKind = 35;
constexpr int RefreshKind = 37; // the client's refresh; the server's new match
constexpr int WithdrawKind = 38;
constexpr int SecondsKind = 48;
constexpr int StatusKind = 60;
constexpr int CountKind = 62;
constexpr int GameEntryKind = 64;

// Whether the games of a match in that state are under way.
bool underWay(uint8_t Status)
{
    // The start timer sets 35. The desk sets neither 40 nor 50, so a match has those states only
    // when the data file gives them.
    return Status == 35 || Status == 40 || Status == 50;
}

// A date-time as the runtime's day count since 30 December 1899, local time.
double asDays(const QDateTime& When)
{
    // The offset from UTC is in seconds, hence the factor 1000; adding it makes the count follow
    // local time.
    const double ms = double(When.toMSecsSinceEpoch()) + When.offsetFromUtc() * 1000.0;
    // 25569 is the day count of 1 January 1970, so noon on that day, local time, gives 0.5 + 25569
    // = 25569.5.
    return ms / 86400000.0 + 25569.0;
}

} // namespace

// Leaves StartsAt as an offset in milliseconds from the moment of loading; Load adds the clock's
// time. A file without an "announced" list gives no matches.
QList<TAnnouncedMatch> ParseAnnouncedMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    if (!top.contains(QStringLiteral("announced")))
        return {};
    const QJsonArray list = JsonObjectList(top, QStringLiteral("announced"), lines, File);
    // The players' names the results show, by account.
    QHash<QString, QString> accounts;
    // An account without a shown name appears under its account name. Every account is entered, so
    // the map also serves below to check that a name is an account.
    for (const TAccount& a : Accounts)
        accounts.insert(a.Name, a.ShownName.isEmpty() ? a.Name : a.ShownName);
    // One list says which server holds a match: the match servers' own.
    QHash<int32_t, int> held;
    // The match servers' own parser reads the same bytes, so the port announced for a match agrees
    // with the server that holds it.
    if (top.contains(QStringLiteral("matches")))
        for (const match::TMatchConfig& c : match::ParseMatches(Bytes, File, Accounts))
            held.insert(c.Id, c.Server);
    QList<TAnnouncedMatch> matches;
    QSet<int32_t> ids;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject o = list[i].toObject();
        const TJsonFields f(o, QStringLiteral("/announced/%1").arg(i), lines, File);
        // There is no key for the server: it comes from the "matches" list by id.
        f.OnlyKeys({"id", "name", "startsIn", "status", "round", "rounds", "fee", "lowScore",
                    "highScore", "gameType", "matchType", "winReward", "loseReward", "school",
                    "recommended", "capacity", "rules", "results", "registered"});
        TAnnouncedMatch m;
        m.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        if (ids.contains(m.Id))
            f.Fail("id", QStringLiteral("the match id %1 is taken twice").arg(m.Id));
        ids.insert(m.Id);
        m.Name = f.Text("name", true).trimmed();
        // Checked after trimming, so a name of blanks counts as empty. 127 UTF-16 units are 254
        // bytes, the most whole units a one-byte length can count.
        if (m.Name.isEmpty() || m.Name.size() > 127)
            f.Fail("name", QStringLiteral("the name must be 1 to 127 characters"));
        // Seconds become milliseconds: 60 gives 60000, and a negative value is a match that began
        // before loading. Thirty days are 2,592,000,000 ms, more than a signed 32-bit number
        // holds.
        m.StartsAt = f.Int("startsIn", -30 * 24 * 3600, 30 * 24 * 3600, true) * 1000;
        m.Status = uint8_t(f.Int("status", 0, 255, false, 0));
        // Read before the round, whose upper limit it is.
        m.Rounds = int(f.Int("rounds", 1, 255, false, 1));
        m.Round = int(f.Int("round", 1, m.Rounds, false, 1));
        m.Fee = int(f.Int("fee", 0, 100000, false, 0));
        m.LowScore = int(f.Int("lowScore", 0, 100000, false, 0));
        m.HighScore = int(f.Int("highScore", 0, 100000, false, 9999));
        // This also catches a lowest score above the default highest: lowScore 10000 without
        // highScore fails, as 9999 < 10000.
        if (m.HighScore < m.LowScore)
            f.Fail("highScore", QStringLiteral("the highest score is below the lowest"));
        m.GameType = uint8_t(f.Int("gameType", 0, 255, false, 1));
        m.MatchType = uint8_t(f.Int("matchType", 0, 255, false, 1));
        m.WinReward = int(f.Int("winReward", 0, 100000, false, 0));
        m.LoseReward = int(f.Int("loseReward", 0, 100000, false, 0));
        m.School = int(f.Int("school", 0, INT32_MAX, false, 0));
        // 0 stands for a match that no server holds; Record depends on this value.
        m.Server = held.value(m.Id, 0);
        m.Recommended = f.Bool("recommended", false);
        m.Capacity = int(f.Int("capacity", 0, 100000, false, 0));
        m.Rules = f.Text("rules", false);
        if (o.contains(QStringLiteral("results"))) {
            const QJsonObject results = o.value(QStringLiteral("results")).toObject();
            for (auto it = results.begin(); it != results.end(); ++it) {
                bool ok = false;
                // JSON keys are text, so the round has to be converted; a key such as "first"
                // fails here.
                const int round = it.key().toInt(&ok);
                if (!ok || !it.value().isArray())
                    f.Fail("results", QStringLiteral("\"results\" maps rounds to lists of "
                                                     "\"black`white`result\" lines"));
                // The lines name the players by account; the page shows their names.
                for (const QJsonValue& line : it.value().toArray()) {
                    QStringList fields = line.toString().split(u'`');
                    // Only the first two fields are accounts. In "x`y`z" x and y are replaced by
                    // shown names and z stays as written; a shorter line is not read past its end.
                    for (int p = 0; p < std::min<qsizetype>(2, fields.size()); ++p) {
                        if (!accounts.contains(fields[p]))
                            f.Fail("results",
                                   QStringLiteral("\"%1\" is no account").arg(fields[p]));
                        fields[p] = accounts.value(fields[p]);
                    }
                    m.Results[round] << fields.join(u'`');
                }
            }
        }
        // Names from the file are checked for being accounts, but not against the fee, the score
        // range or the capacity that Register applies.
        m.Registered = f.TextList("registered");
        for (const QString& name : m.Registered)
            if (!accounts.contains(name))
                f.Fail("registered", QStringLiteral("\"%1\" is no account").arg(name));
        matches << m;
    }
    return matches;
}

// The fields carry no names, so a reader finds them by position: their order and widths must stay
// as they are.
QByteArray MatchClassRecord(const TAnnouncedMatch& Match, bool Registered, int64_t Now,
                            const QString& ServerIp, int ServerPort)
{
    // The desk's clock may be a manual one, so the time left is added to the real time of day.
    // With StartsAt 90000 and Now 30000 the date shown is 60 s from the present.
    const QDateTime start = QDateTime::currentDateTime().addMSecs(Match.StartsAt - Now);
    // Whole seconds, cut towards zero: 59999 ms gives 59, and the value turns negative once the
    // start is more than a second past.
    const int64_t toStart = (Match.StartsAt - Now) / 1000;
    TWireWriter w;
    // The time is rebuilt from hours, minutes and seconds to drop the milliseconds.
    w.U32(uint32_t(Match.Id))
        .F64(asDays(QDateTime(start.date(), QTime(start.time().hour(), start.time().minute(),
                                                  start.time().second()))))
        .I32(120) // the start duration
        .I32(0)   // handicap
        .I16(Match.Round)
        .U8(Match.Status)
        .Utf16Be8(Match.Name)
        .I32(600) // free time
        .I32(30)  // byo-yomi time
        .I32(3)   // byo-yomi count
        .I32(300) // the longest disconnection
        .I32(Match.Fee)
        .I32(Match.HighScore)
        .I32(Match.LowScore)
        .U8(Match.MatchType)
        .U8(Match.GameType)
        .I32(Match.Rounds)
        .I32(Match.WinReward)
        .I32(Match.LoseReward)
        .I32(Match.School)
        .I32(int32_t(std::clamp<int64_t>(toStart, INT32_MIN, INT32_MAX)))
        .U8(Registered ? 1 : 0)
        .I32(Match.Capacity)
        .U8(Match.Recommended ? 1 : 0)
        .I32(int32_t(Match.Registered.size()))
        .Bytes8(ServerIp.toLatin1())
        .I32(ServerPort);
    return w.Data();
}

QList<QByteArray> ListFrames(const QByteArray& Data, int PartSize)
{
    return PartFrames(ListKind, Data, PartSize);
}

struct TMatchDesk::TLive {
    QList<TAnnouncedMatch> Matches;
    // Matches taken off the list by the control page, kept whole with their registrations.
    QList<TAnnouncedMatch> Withdrawn;
    // The callbacks hold a pointer to the desk, so the timers must not outlive it; as part of
    // TLive they go with it.
    std::vector<std::unique_ptr<TClockTimer>> Starts;
};

TMatchDesk::TMatchDesk(TServerContext& Context)
    : FContext(Context), FLive(std::make_unique<TLive>())
{
}

// Defined here, where TLive is complete, because the unique_ptr needs the full type to delete it.
TMatchDesk::~TMatchDesk() = default;

void TMatchDesk::Load(const TDataFolder& Data)
{
    const QString file = Data.Dir + QStringLiteral("/matches.json");
    QFile f(file);
    // Cleared before reading: without a file the desk is empty, and a file that cannot be read
    // leaves no matches of an earlier load.
    FLive->Matches.clear();
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly))
            throw EDataError(file, 0, QStringLiteral("cannot be read"));
        FLive->Matches = ParseAnnouncedMatches(f.readAll(), file, Data.Accounts);
    }
    const int64_t now = FContext.Clock.Now();
    // Must run once for each load and before the timers are armed. At clock time 5000 a match with
    // startsIn 30 gets 5000 + 30000 = 35000.
    for (TAnnouncedMatch& m : FLive->Matches)
        m.StartsAt += now;
    ArmStarts();
}

void TMatchDesk::ArmStarts()
{
    FLive->Starts.clear();
    for (const TAnnouncedMatch& m : FLive->Matches) {
        // A match with another state in the file has been given its stage there and gets no timer.
        if (m.Status != 0)
            continue;
        auto timer = std::make_unique<TClockTimer>(FContext.Clock);
        // The id is captured and not a reference, because the control page moves entries between
        // lists. If the match is withdrawn when the timer fires, Find gives null and nothing is
        // sent.
        const int32_t id = m.Id;
        timer->StartAt(m.StartsAt, [this, id] {
            if (TAnnouncedMatch* started = Find(id)) {
                // Set before anything is sent, so that RunningMatchOf already finds the match when
                // clients react. The hall hears of the new state first, then the registered
                // players get their entry frame.
                started->Status = 35;
                PushToHall(Frame16(StatusKind, TWireWriter().U32(uint32_t(id)).U8(35).Data()));
                for (const QString& name : started->Registered)
                    for (TSession* s : FContext.Sessions.OfUser(name))
                        if (s->Link() == QLatin1String("hall") && !s->Closing())
                            s->Send(GameEntryFrame(id));
            }
        });
        FLive->Starts.push_back(std::move(timer));
    }
}

int32_t TMatchDesk::RunningMatchOf(const QString& User) const
{
    // With several matches under way the first in list order wins. 0 means none and cannot be
    // mistaken for a match, since ids start at 1.
    for (const TAnnouncedMatch& m : FLive->Matches)
        if (underWay(m.Status) && m.Registered.contains(User))
            return m.Id;
    return 0;
}

QByteArray TMatchDesk::GameEntryFrame(int32_t Id)
{
    return Frame16(GameEntryKind, TWireWriter().U8(1).U32(uint32_t(Id)).U8(0).Data());
}

TAnnouncedMatch* TMatchDesk::Find(int32_t Id)
{
    // Withdrawn matches are not searched. The pointer leads into the list and holds only until the
    // list changes.
    for (TAnnouncedMatch& m : FLive->Matches)
        if (m.Id == Id)
            return &m;
    return nullptr;
}

QByteArray TMatchDesk::Record(const TAnnouncedMatch& Match, const QString& User) const
{
    // A match no server holds is announced on the first match server, which refuses to
    // join it as a server does with a match it does not hold.
    const int port = FContext.Ports.value(match::MatchLink(Match.Server == 0 ? 1 : Match.Server));
    // With an empty user the registered flag is 0; the control page needs that, as it sends one
    // record to many users.
    return MatchClassRecord(Match, !User.isEmpty() && Match.Registered.contains(User),
                            FContext.Clock.Now(), FContext.ServiceHost(), port);
}

void TMatchDesk::PushToHall(const QByteArray& Frame)
{
    // Sessions that are closing or have not logged in yet are passed over.
    for (TSession* s : FContext.Sessions.OfLink(QStringLiteral("hall")))
        if (!s->Closing() && !s->User().isEmpty())
            s->Send(Frame);
}

// Returns true when the frame was taken, with the answer already sent. A kind or body size not
// known here returns false and sends nothing.
bool TMatchDesk::Frame(TSession& Session, int Kind, const QByteArray& Body)
{
    TWireReader r(Body);
    const int64_t now = FContext.Clock.Now();
    if (Kind == 5 && Body.size() == 1 && uint8_t(Body[0]) == 2) {
        // The records are joined without a count in front and then cut into frames by size.
        QByteArray records;
        for (const TAnnouncedMatch& m : FLive->Matches)
            records += Record(m, Session.User());
        for (const QByteArray& frame : ListFrames(records))
            Session.Send(frame);
        Session.Log(
            QStringLiteral("kind 5 [02]: the match list, %1 matches").arg(FLive->Matches.size()));
        return true;
    }
    if (Kind == RegisterKind && Body.size() == 5) {
        // The body is a 4-byte id and a 1-byte flag. They are read in separate statements because
        // the order of reading matters and C++ does not fix the order of call arguments. A flag
        // other than 1 means cancellation.
        const int32_t id = int32_t(r.U32());
        const bool join = r.U8() == 1;
        Register(Session, id, join);
        return true;
    }
    if (Kind == RefreshKind && Body.isEmpty()) {
        // One frame holds the seconds of all matches, 8 bytes for each; the counts follow in a
        // frame per match. Three matches thus give 24 bytes and then three frames.
        TWireWriter seconds;
        for (const TAnnouncedMatch& m : FLive->Matches)
            seconds.U32(uint32_t(m.Id)).I32(int32_t((m.StartsAt - now) / 1000));
        Session.Send(Frame16(SecondsKind, seconds.Data()));
        for (const TAnnouncedMatch& m : FLive->Matches)
            Session.Send(Frame16(
                CountKind,
                TWireWriter().U32(uint32_t(m.Id)).I32(int32_t(m.Registered.size())).Data()));
        return true;
    }
    return false;
}

// The first test that applies decides the code: 0 refused, 1 done, 2 nothing to change, 3 too
// little gold, 4 full, 5 no such match. So a full match answers 4 even to a player who could not
// pay.
void TMatchDesk::Register(TSession& Session, int32_t Id, bool Join)
{
    TAccount* account = FContext.State.FindAccount(Session.User());
    TAnnouncedMatch* m = Find(Id);
    uint8_t code = 0;
    if (Session.On(QStringLiteral("refuse")) || !account) {
        // The account is tested first because the branches below use it without asking again.
        code = 0;
    } else if (!m) {
        code = Join ? 5 : 2;
    } else if (!Join) {
        // removeAll gives the number of entries removed, so 0 means the player was not registered.
        code = m->Registered.removeAll(account->Name) > 0 ? 1 : 2;
    } else if (m->Registered.contains(account->Name)) {
        code = 2;
    } else if (m->GameType == 0 || account->Rating < m->LowScore ||
               account->Rating > m->HighScore) {
        code = 0; // registration not open to this account
    } else if (m->Capacity > 0 && m->Registered.size() >= m->Capacity) {
        // A capacity of 0 sets no limit; with 2 the third player is turned away here.
        code = 4;
    } else if (int64_t(account->Gold) < m->Fee) {
        code = 3;
    } else {
        // The gold is unsigned, but the test above leaves at least the fee, so this cannot wrap:
        // 100 gold and a fee of 100 leave 0.
        account->Gold -= uint32_t(m->Fee);
        m->Registered << account->Name;
        code = 1;
    }
    // Read after the fee is taken, so the client gets the new balance; a refusal reports the
    // unchanged one.
    const uint32_t gold = account ? account->Gold : 0;
    Session.Log(QStringLiteral("kind 29 %1 of match %2: code %3")
                    .arg(Join ? "registration" : "cancellation")
                    .arg(Id)
                    .arg(code));
    Session.Send(Frame16(
        ResultKind, TWireWriter().U32(uint32_t(Id)).U8(Join ? 1 : 0).U8(code).U32(gold).Data()));
}

void TMatchDesk::AddPages(TWebPages& Pages)
{
    // Load refills the lists inside TLive but never replaces the object, so the handlers can keep
    // this pointer as long as the desk lives.
    TLive* live = FLive.get();
    const auto findIn = [live](const TPageRequest& R) -> const TAnnouncedMatch* {
        bool ok = false;
        const int32_t id = R.Value(QStringLiteral("id")).toInt(&ok);
        // A missing or non-numeric id counts as no match, which hands the request to the earlier
        // page.
        if (!ok)
            return nullptr;
        for (const TAnnouncedMatch& m : live->Matches)
            if (m.Id == id)
                return &m;
        return nullptr;
    };
    // The rules; "" for a match without them or one the desk does not hold.
    const TPage rulesBefore = Pages.Page(QStringLiteral("/dudizuzaduz/newbisai/bisaixinxi.php"));
    Pages.Add(QStringLiteral("/dudizuzaduz/newbisai/bisaixinxi.php"),
              [findIn, rulesBefore](const TPageRequest& R) {
                  if (const TAnnouncedMatch* m = findIn(R))
                      return TPageReply::Text(m->Rules);
                  return rulesBefore ? rulesBefore(R) : TPageReply::Text(QString());
              });
    // The same page of the user centre answers for the matches the desk does not hold.
    const TPage before = Pages.Page(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"));
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"), [findIn,
                                                                   before](const TPageRequest& R) {
        const TAnnouncedMatch* m = findIn(R);
        if (!m)
            return before ? before(R) : TPageReply::Text(QString());
        // t_id 3 asks for the results of round lc, one per line. A round without results gives an
        // empty text, and so does an lc that is no number, which reads as 0 unless the file has a
        // round 0.
        if (R.Value(QStringLiteral("t_id")) == QLatin1String("3"))
            return TPageReply::Text(m->Results.value(R.Value(QStringLiteral("lc")).toInt())
                                        .join(QStringLiteral("\r\n")));
        return TPageReply::Text(m->Rules);
    });
    Pages.Add(
        QStringLiteral("/_dev/matches"),
        [this, live](const TPageRequest& R) {
            bool ok = false;
            const int32_t id = R.Value(QStringLiteral("id")).toInt(&ok);
            const QString what = R.Value(QStringLiteral("do"));
            if (!ok || (what != QLatin1String("new") && what != QLatin1String("delete")))
                return TPageReply::Error(400, QStringLiteral("matches?do=new|delete&id=N"));
            if (what == QLatin1String("delete")) {
                for (int i = 0; i < live->Matches.size(); ++i) {
                    if (live->Matches[i].Id != id)
                        continue;
                    // takeAt shifts the entries behind it, which does no harm because the function
                    // returns before the loop goes on.
                    live->Withdrawn << live->Matches.takeAt(i);
                    PushToHall(Frame16(WithdrawKind, TWireWriter().U32(uint32_t(id)).Data()));
                    return TPageReply::Text(QStringLiteral("withdrawn"));
                }
                return TPageReply::Error(400, QStringLiteral("no match %1").arg(id));
            }
            for (int i = 0; i < live->Withdrawn.size(); ++i) {
                if (live->Withdrawn[i].Id != id)
                    continue;
                // The match comes back at the end of the list and not at its old place, with its
                // registrations and state as they were.
                live->Matches << live->Withdrawn.takeAt(i);
                const TAnnouncedMatch& m = live->Matches.last();
                PushToHall(Frame16(RefreshKind, Record(m, QString())));
                return TPageReply::Text(QStringLiteral("announced"));
            }
            // Also the answer for a match that is still announced, as only the withdrawn ones are
            // searched.
            return TPageReply::Error(400, QStringLiteral("no withdrawn match %1").arg(id));
        },
        true, true);
}

QJsonArray TMatchDesk::StateJson() const
{
    // Withdrawn matches are left out, and the seconds are negative for a match past its start.
    QJsonArray matches;
    const int64_t now = FContext.Clock.Now();
    for (const TAnnouncedMatch& m : FLive->Matches)
        matches.append(QJsonObject{{"id", m.Id},
                                   {"name", m.Name},
                                   {"status", m.Status},
                                   {"secondsToStart", double((m.StartsAt - now) / 1000)},
                                   {"registered", QJsonArray::fromStringList(m.Registered)}});
    return matches;
}

} // namespace devserver::matchcentre
