/*
 * Carries the chat tool's traffic over the hall connections: messages, announcements, presence and
 * the watching of games. Requests enter through Frame, which notes that the session runs the tool,
 * finds its account and passes the body to one handler; logins, logouts and game events enter
 * through their own methods. Messages go at once to receivers whose tool is running and are held
 * for the others until asked for. Messages held, announcements, watches and game servers live in
 * the server's shared chat state, while the set of tool sessions belongs to the relay. GameStarted
 * has to come before the other events of a game, since it records the server they are reported
 * under.
 */
#include "devserver/chat/chatRelay.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QSet>
#include <map>

#include "common/dayTime.h"
#include "devserver/chat/chatData.h"
#include "devserver/serverContext.h"
#include "devserver/session.h"
#include "devserver/wire.h"

namespace devserver::chat {

namespace {

constexpr uint8_t Device = 1;  // every hall session is a computer
constexpr int MaxBody = 32766; // what an [i16 N][kind] frame's body may hold

// A text field of a request: [u16 count][count bytes].
QByteArray relayText(TWireReader& R)
{
    return R.Bytes(R.U16());
}

// A text field out: [i16 count][bytes].
TWireWriter& textOut(TWireWriter& W, const QByteArray& Text)
{
    return W.Bytes16(Text);
}

// The local clock as a number of days, the form in which message and announcement times are stored
// and sent.
double relayNow()
{
    return DateTimeToDays(QDateTime::currentDateTime());
}

// Serves the JSON dump only; texts are relayed and held in their Base64 form, without being
// decoded on the way.
QString decoded(const QByteArray& Base64)
{
    return QString::fromUtf8(QByteArray::fromBase64(Base64));
}

const char* heldKindName(THeldKind Kind)
{
    switch (Kind) {
    case THeldKind::Private:
        return "private";
    case THeldKind::School:
        return "school";
    case THeldKind::Class:
        return "class";
    }
    return "";
}

} // namespace

// Cuts Data into pages numbered from 1, rounding the count up: 2 * PageData + 1 bytes make three
// pages, the last with one byte. Empty data still makes page 1 of 1, so the asker gets an answer.
// The cut ignores record borders, so a reader must join the pages before parsing them.
QList<QByteArray> PagedFrames(uint8_t Kind, const QByteArray& Data)
{
    const int pages = std::max<int>(1, int((Data.size() + PageData - 1) / PageData));
    QList<QByteArray> frames;
    for (int p = 0; p < pages; ++p) {
        frames << Frame16(Kind, TWireWriter()
                                    .I16(p + 1)
                                    .I16(pages)
                                    .Bytes(Data.mid(qsizetype(p) * PageData, PageData))
                                    .Data());
    }
    return frames;
}

// Works like PagedFrames with its own size and unsigned counters: ChunkData + 1 bytes give chunks
// 1 of 2 and 2 of 2. A record may begin in one chunk and end in the next.
QList<QByteArray> ChunkFrames(const QByteArray& Records)
{
    const int count = std::max<int>(1, int((Records.size() + ChunkData - 1) / ChunkData));
    QList<QByteArray> frames;
    for (int c = 0; c < count; ++c) {
        frames << Frame16(FrameAnnouncementChunk,
                          TWireWriter()
                              .U16(uint32_t(c + 1))
                              .U16(uint32_t(count))
                              .Bytes(Records.mid(qsizetype(c) * ChunkData, ChunkData))
                              .Data());
    }
    return frames;
}

// Writes the records back to back with no count in front, so a reader goes on until the data ends.
// A record has 21 bytes of fixed fields and three texts with a 2-byte count each: texts of 4, 8
// and 0 bytes make 21 + 6 + 12 = 39.
QByteArray AnnouncementRecords(const QList<const TChatAnnouncement*>& Announcements)
{
    TWireWriter w;
    for (const TChatAnnouncement* a : Announcements) {
        w.U32(uint32_t(a->Id))
            .U32(uint32_t(a->Publisher))
            .I16(a->Class)
            .I16(a->Version)
            .U8(uint32_t(a->Order));
        w.F64(a->Time);
        w.Bytes16(a->Title).Bytes16(a->Content).Bytes16(a->Link);
    }
    return w.Data();
}

// A code with a sign becomes 7 for "+" or 6 for "-", followed by the first two of the three fields
// of Counted: "+3" with "180:177:0" gives "7 180:177". If Counted has not exactly three fields,
// the points read "0:0". A code without a sign passes through unchanged.
QByteArray GameResultText(const QString& Code, const QString& Counted)
{
    if (Code.startsWith(u'+') || Code.startsWith(u'-')) {
        const QStringList f = Counted.split(u':');
        const QString points = f.size() == 3 ? f[0] + u':' + f[1] : QStringLiteral("0:0");
        return ((Code.startsWith(u'+') ? QStringLiteral("7 ") : QStringLiteral("6 ")) + points)
            .toLatin1();
    }
    return Code.toLatin1();
}

// Gives local midnight of the birthday as days; an empty or impossible date gives 0.
double BirthdayDays(const QString& Birthday)
{
    const QDate d = QDate::fromString(Birthday, QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? DateTimeToDays(QDateTime(d, QTime(0, 0))) : 0;
}

TChatRelay::TChatRelay(TServerContext& Context) : FContext(Context) {}

// The state's listener list holds plain pointers, so a relay that listens must leave it before it
// is gone, or the next game event would call a dead object.
TChatRelay::~TChatRelay()
{
    if (FListening)
        FContext.State.GameListeners.removeAll(this);
}

// The flag keeps a second call from entering the relay twice, which would deliver each game event
// twice.
void TChatRelay::Listen()
{
    if (!FListening)
        FContext.State.GameListeners << this;
    FListening = true;
}

TChatState& TChatRelay::state()
{
    return FContext.State.Chat;
}

// Leaves out connections without a login and those being closed, so the senders built on it need
// no such checks. Sorting by id gives a steady order of sending, whatever order the session list
// has.
QList<TSession*> TChatRelay::hallSessions() const
{
    QList<TSession*> out;
    for (TSession* s : FContext.Sessions.OfLink(QStringLiteral("hall"))) {
        if (!s->User().isEmpty() && !s->Closing())
            out << s;
    }
    std::sort(out.begin(), out.end(),
              [](const TSession* A, const TSession* B) { return A->Id() < B->Id(); });
    return out;
}

// One user may be in the hall on several connections, so this can give more than one session, or
// none.
QList<TSession*> TChatRelay::sessionsOf(const QString& User) const
{
    QList<TSession*> out;
    for (TSession* s : hallSessions()) {
        if (s->User() == User)
            out << s;
    }
    return out;
}

// The school is looked up from the account at each call, so no membership list has to be kept up
// to date.
QList<TSession*> TChatRelay::sessionsOfSchool(int School) const
{
    QList<TSession*> out;
    for (TSession* s : hallSessions()) {
        const TAccount* a = FContext.State.FindAccount(s->User());
        if (a && a->School == School && IsSchoolMember(*a))
            out << s;
    }
    return out;
}

// A session has the tool from its first chat request until the tool says it has gone or the user
// logs out; Frame and LoggedOut keep the set.
bool TChatRelay::hasTool(const TSession* Session) const
{
    return FToolSessions.contains(Session->Id());
}

// Reaches the school's hall sessions with or without the tool, unlike the messages, which need it.
void TChatRelay::toSchool(int School, const QByteArray& Frame)
{
    for (TSession* s : sessionsOfSchool(School))
        s->Send(Frame);
}

void TChatRelay::hold(const TAccount& Receiver, const THeldMessage& Message)
{
    state().Held[Receiver.Id] << Message;
}

// The account's own classes come first, then those ClassesOf adds; an id found in both is given
// once.
QList<int> TChatRelay::SelfClasses(const TAccount& Account) const
{
    QList<int> ids = Account.Classes;
    for (int id : FContext.State.Chat.ClassesOf(Account)) {
        if (!ids.contains(id))
            ids << id;
    }
    return ids;
}

// Tells the other sessions of the school that the account is online, marked by the leading 1.
// Accounts outside roles 0 to 3 are not announced.
void TChatRelay::LoggedIn(TSession& Session, const TAccount& Account)
{
    if (!IsSchoolMember(Account))
        return;
    const QByteArray notice =
        Frame16(FrameOnlineNotice, TWireWriter().U8(1).U32(uint32_t(Account.Id)).U8(Device).Data());
    for (TSession* s : sessionsOfSchool(Account.School)) {
        if (s != &Session)
            s->Send(notice);
    }
}

void TChatRelay::LoggedOut(TSession& Session, const QString& User)
{
    // The watches and the tool mark go before the early returns below, so nothing of the session
    // stays behind even when its account is unknown or is no school member.
    state().Watches.removeIf([&](const TWatch& W) { return W.Session == Session.Id(); });
    FToolSessions.remove(Session.Id());
    const TAccount* account = FContext.State.FindAccount(User);
    if (!account || !IsSchoolMember(*account))
        return;
    // The user counts as offline only when the last connection ends: with two open, closing one
    // sends no notice.
    for (TSession* s : sessionsOf(User)) {
        if (s != &Session)
            return; // still in the hall on another connection
    }
    const QByteArray notice = Frame16(
        FrameOnlineNotice, TWireWriter().U8(0).U32(uint32_t(account->Id)).U8(Device).Data());
    for (TSession* s : sessionsOfSchool(account->School)) {
        if (s != &Session)
            s->Send(notice);
    }
}

// Returns false only for a kind that is not the chat's, leaving it to the caller. A request that
// is ignored, silenced or comes without an account still returns true, as it has been dealt with
// by being dropped.
bool TChatRelay::Frame(TSession& Session, uint8_t Kind, const QByteArray& Body)
{
    static const QSet<uint8_t> answered = {
        KindPrivate,   KindSchool,          KindClass,         KindPrivateHeld, KindSchoolHeld,
        KindClassHeld, KindGroupCounts,     KindDetails,       KindPublish,     KindDelete,
        KindEdit,      KindAnnouncementIds, KindAnnouncements, KindRoster,      KindWatch,
        KindUnwatch,   KindChatGone};
    static const QSet<uint8_t> ignored = {18, 20, 23, 30};
    // The farewell kind is also in the answered set, so it has to be tested first; otherwise the
    // tool's leaving would mark the session as having it. The ignored kinds do set the mark, since
    // only a running tool sends them.
    if (Kind == KindChatGone)
        FToolSessions.remove(Session.Id());
    else if (ignored.contains(Kind) || answered.contains(Kind))
        FToolSessions.insert(Session.Id());
    if (ignored.contains(Kind)) {
        Session.Log(QStringLiteral("chat kind %1 (%2 bytes) is not the hall's to answer, ignored")
                        .arg(Kind)
                        .arg(Body.size()));
        return true;
    }
    if (!answered.contains(Kind))
        return false;
    const TAccount* me = FContext.State.FindAccount(Session.User());
    if (!me)
        return true;
    // The switch is tested after the tool mark is set, so a silenced session still counts as
    // having the tool and goes on receiving what others send.
    if (Session.On(QStringLiteral("chatsilent"))) {
        Session.Log(QStringLiteral("chat kind %1 (%2 bytes) not answered (chatsilent)")
                        .arg(Kind)
                        .arg(Body.size()));
        return true;
    }
    switch (Kind) {
    case KindPrivate:
        privateMessage(Session, *me, Body);
        break;
    case KindSchool:
        schoolMessage(Session, *me, Body);
        break;
    case KindClass:
        classMessage(Session, *me, Body);
        break;
    // The three requests share one handler, which tells them apart by Kind.
    case KindPrivateHeld:
    case KindSchoolHeld:
    case KindClassHeld:
        heldPages(Session, *me, Kind, Body);
        break;
    case KindGroupCounts:
        groupCounts(Session, *me);
        break;
    case KindDetails:
        details(Session, Body);
        break;
    case KindPublish:
        publish(Session, *me, Body);
        break;
    case KindEdit:
        edit(Session, *me, Body);
        break;
    case KindDelete:
        remove(Session, *me, Body);
        break;
    case KindAnnouncementIds:
        announcementIds(Session, *me);
        break;
    case KindAnnouncements:
        announcements(Session, *me, Body);
        break;
    case KindRoster:
        roster(Session, *me);
        break;
    case KindWatch:
        watch(Session, Body);
        break;
    case KindUnwatch:
        unwatch(Session, Body);
        break;
    case KindChatGone:
        // The tool mark was already taken away at the top; here the session's watches follow, as
        // nobody is left to show the moves to.
        state().Watches.removeIf([&](const TWatch& W) { return W.Session == Session.Id(); });
        Session.Log(QStringLiteral("kind 47: the chat tool has gone, its watches end"));
        break;
    default:
        break;
    }
    return true;
}

// ----- messages

void TChatRelay::privateMessage(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const int32_t to = r.I32();
    const uint8_t type = r.U8();
    const QByteArray text = relayText(r);
    const TAccount* receiver = FContext.State.FindAccount(to);
    if (!receiver) {
        S.Log(QStringLiteral("kind 6 to the unknown id %1 (%2 bytes of text) dropped")
                  .arg(to)
                  .arg(text.size()));
        return;
    }
    // The sender's id comes from the account of the session, not from the body. The type byte and
    // the text pass through unread.
    const QByteArray frame =
        Frame16(FramePrivate, textOut(TWireWriter().U32(uint32_t(From.Id)).U8(type), text).Data());
    QList<TSession*> live = sessionsOf(receiver->Name);
    // A connection without the tool could not show the message, so it does not count as reached.
    // With two connections, one of them running the tool, the message goes to that one and is not
    // held; with none, it is held once.
    live.removeIf([&](const TSession* T) { return !hasTool(T); });
    for (TSession* s : live)
        s->Send(frame);
    if (live.isEmpty())
        hold(*receiver, {THeldKind::Private, From.Id, 0, relayNow(), type, text});
    S.Log(QStringLiteral("kind 6 to %1: %2 bytes of text, %3")
              .arg(receiver->Name)
              .arg(text.size())
              .arg(live.isEmpty() ? QStringLiteral("held") : QStringLiteral("relayed")));
}

// Sends to the school's running tools, the sender's own included, and holds a copy for each other
// member who was not reached.
void TChatRelay::schoolMessage(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const uint8_t type = r.U8();
    const QByteArray text = relayText(r);
    const QByteArray frame =
        Frame16(FrameSchool, textOut(TWireWriter().U32(uint32_t(From.Id)).U8(type), text).Data());
    // Presence is kept by user name, not by session: someone with a second connection that lacks
    // the tool was still reached and must not find the message held as well.
    QSet<QString> present;
    for (TSession* s : sessionsOfSchool(From.School)) {
        if (!hasTool(s))
            continue;
        s->Send(frame);
        present.insert(s->User());
    }
    // One record is made for all absent members, so they see the same time.
    const THeldMessage m{THeldKind::School, From.Id, 0, relayNow(), type, text};
    for (const TAccount& a : FContext.State.Accounts()) {
        if (a.School == From.School && IsSchoolMember(a) && a.Id != From.Id &&
            !present.contains(a.Name))
            hold(a, m);
    }
    S.Log(QStringLiteral("kind 7 to the school %1: %2 bytes of text")
              .arg(From.School)
              .arg(text.size()));
}

void TChatRelay::classMessage(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const uint16_t classId = r.U16();
    const uint8_t type = r.U8();
    const QByteArray text = relayText(r);
    const TChatClass* c = state().FindClass(classId);
    // The sender has to belong to the class by InClass, the test that also picks the receivers. A
    // refusal is only logged; the sender gets no frame about it.
    if (!c || !state().InClass(From, *c)) {
        S.Log(QStringLiteral("kind 8 to the class %1 refused: %2 is not of the class")
                  .arg(classId)
                  .arg(From.Name));
        return;
    }
    const QByteArray frame =
        Frame16(FrameClass,
                textOut(TWireWriter().U32(uint32_t(From.Id)).U16(classId).U8(type), text).Data());
    QSet<QString> present;
    for (TSession* s : hallSessions()) {
        const TAccount* a = FContext.State.FindAccount(s->User());
        if (a && hasTool(s) && state().InClass(*a, *c)) {
            s->Send(frame);
            present.insert(a->Name);
        }
    }
    // Same rule as for a school message: those reached are skipped by name, and the sender is
    // never given a held copy.
    THeldMessage m{THeldKind::Class, From.Id, c->Id, relayNow(), type, text};
    for (const TAccount& a : FContext.State.Accounts()) {
        if (a.Id != From.Id && state().InClass(a, *c) && !present.contains(a.Name))
            hold(a, m);
    }
    S.Log(QStringLiteral("kind 8 to the class %1: %2 bytes of text").arg(c->Id).arg(text.size()));
}

// Hands over the held messages of one kind and removes them from the store, so a second request
// finds none of them. Private and class requests name a sender or a class in the body, and the
// answer opens with that key; a school request has no key and its body is not read.
void TChatRelay::heldPages(TSession& S, const TAccount& Asker, uint8_t Kind, const QByteArray& Body)
{
    TWireReader r(Body);
    THeldKind wanted = THeldKind::School;
    uint8_t frameKind = FrameSchoolPages;
    int32_t key = 0;
    TWireWriter data;
    if (Kind == KindPrivateHeld) {
        wanted = THeldKind::Private;
        frameKind = FramePrivatePages;
        key = int32_t(r.U32());
        data.U32(uint32_t(key));
    } else if (Kind == KindClassHeld) {
        wanted = THeldKind::Class;
        frameKind = FrameClassPages;
        key = int32_t(r.U32());
        data.U16(uint32_t(key));
    }
    QList<THeldMessage>& held = state().Held[Asker.Id];
    int count = 0;
    // The index moves on only past a message that stays, because a removal shifts the next one
    // into the same place. A message is written out before it is removed, since m refers into the
    // list.
    for (qsizetype i = 0; i < held.size();) {
        const THeldMessage& m = held[i];
        const bool take =
            m.Kind == wanted && (wanted == THeldKind::School ||
                                 (wanted == THeldKind::Private ? m.From == key : m.Class == key));
        if (!take) {
            ++i;
            continue;
        }
        // In a private answer the sender already stands at the head, so only school and class
        // records carry it.
        if (wanted != THeldKind::Private)
            data.U32(uint32_t(m.From));
        data.F64(m.Time);
        data.U8(m.Type).Bytes16(m.Text);
        held.removeAt(i);
        ++count;
    }
    // Asking through operator[] makes an entry even for someone with nothing held, so an empty one
    // is taken out again. The reference held is no longer valid after that.
    if (held.isEmpty())
        state().Held.remove(Asker.Id);
    for (const QByteArray& f : PagedFrames(frameKind, data.Data()))
        S.Send(f);
    S.Log(QStringLiteral("kind %1: %2 held messages sent").arg(Kind).arg(count));
}

void TChatRelay::groupCounts(TSession& S, const TAccount& Asker)
{
    // value() gives a copy and makes no entry for an account without held messages.
    const QList<THeldMessage> held = state().Held.value(Asker.Id);
    // The Class argument matters for class messages only. The count travels in one byte and is
    // capped: 300 held messages are reported as 255.
    const auto count = [&](THeldKind Kind, int Class) {
        int n = 0;
        for (const THeldMessage& m : held)
            n += m.Kind == Kind && (Kind != THeldKind::Class || m.Class == Class);
        return uint32_t(std::min(n, 255));
    };
    TWireWriter w;
    w.U8(count(THeldKind::School, 0));
    for (int id : SelfClasses(Asker)) {
        // An account may still carry the id of a class that does not exist; such an id is skipped
        // rather than reported with a count of 0.
        if (state().FindClass(id))
            w.U16(uint32_t(id)).U8(count(THeldKind::Class, id));
    }
    S.Send(Frame16(FrameGroupCounts, w.Data()));
}

void TChatRelay::roster(TSession& S, const TAccount& Asker)
{
    // Frame 30: the members of the school in the hall.
    TWireWriter online;
    // A member with two connections is listed once.
    QSet<QString> seen;
    for (TSession* s : sessionsOfSchool(Asker.School)) {
        if (seen.contains(s->User()))
            continue;
        seen.insert(s->User());
        if (const TAccount* a = FContext.State.FindAccount(s->User()))
            online.U32(uint32_t(a->Id)).U8(Device);
    }
    S.Send(Frame16(FrameOnline, online.Data().left(MaxBody)));

    // Frame 23: the asker's held private messages by sender, in the order they came.
    QList<int32_t> senders;
    QHash<int32_t, int> counts;
    for (const THeldMessage& m : state().Held.value(Asker.Id)) {
        if (m.Kind != THeldKind::Private)
            continue;
        if (!counts.contains(m.From))
            senders << m.From;
        ++counts[m.From];
    }
    TWireWriter unread;
    // The senders list keeps the order of first messages, which the hash would lose: messages from
    // 7, 3 and 7 are sent as 7 with 2, then 3 with 1. Counts above 255 are capped to fit the byte.
    for (int32_t from : senders)
        unread.U32(uint32_t(from)).U8(uint32_t(std::min(counts.value(from), 255)));
    S.Send(Frame16(FrameUnreadCounts, unread.Data().left(MaxBody)));

    // Frames 51: the members of the school playing, by game server.
    std::map<int, QList<std::pair<int32_t, int32_t>>> byServer;
    for (const TGame& g : FContext.State.ListedGames()) {
        // Both players are looked at separately, so a game between two members of the school gives
        // two entries, and a game against an outsider gives one.
        for (const QString& name : {g.Black, g.White}) {
            const TAccount* a = FContext.State.FindAccount(name);
            if (a && a->School == Asker.School && IsSchoolMember(*a))
                byServer[serverOf(g.Id)] << std::pair{a->Id, g.Id};
        }
    }
    TWireWriter playing;
    // The member count has to stand ahead of the members, which is why the games were first
    // gathered by server. A block has 6 bytes of head and 6 for each player: two players on one
    // server take 18 bytes.
    for (const auto& [server, members] : byServer) {
        playing.U16(uint32_t(server)).I32(int32_t(members.size()));
        for (const auto& [member, game] : members)
            playing.U32(uint32_t(member)).U16(uint32_t(game));
    }
    for (const QByteArray& f : PagedFrames(FramePlaying, playing.Data()))
        S.Send(f);
}

void TChatRelay::details(TSession& S, const QByteArray& Body)
{
    TWireReader r(Body);
    const int32_t id = int32_t(r.U32());
    TWireWriter w;
    w.U32(uint32_t(id));
    // An unknown id is answered with the id alone, so the shorter frame is what tells the asker
    // that there are no details.
    if (const TAccount* a = FContext.State.FindAccount(id)) {
        w.U8(uint32_t(a->Sex));
        w.F64(BirthdayDays(a->Birthday));
        w.U32(uint32_t(a->Courage)).U32(uint32_t(a->Wins)).U32(uint32_t(a->Losses)).Zeros(8);
    }
    S.Send(Frame16(FrameDetails, w.Data()));
}

// ----- announcements

bool TChatRelay::mayManage(const TAccount& Who, int School, int Class) const
{
    // Belonging to the school is needed for both kinds of announcement; an administrator of
    // another school gets no further.
    if (Who.School != School || !IsSchoolMember(Who))
        return false;
    if (Class == SchoolWide)
        return Who.Admin;
    // For a class, the id must exist and belong to the same school; then an administrator or a
    // teacher of that class may act.
    const TChatClass* c = FContext.State.Chat.FindClass(Class);
    return c && c->School == School && (Who.Admin || FContext.State.Chat.Teaches(Who, *c));
}

// School and publisher are taken from the sender's account; the request chooses the class and the
// texts. The order of the reads below is the layout of the body.
void TChatRelay::publish(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const uint16_t wire = r.U16();
    (void)r.U8(); // the type byte
    TChatAnnouncement a;
    a.Title = relayText(r);
    a.Content = relayText(r);
    a.Link = relayText(r);
    // The wire value 0xFFFF stands for the whole school, any other value is a class id.
    a.Class = wire == 0xFFFF ? SchoolWide : int(wire);
    a.School = From.School;
    a.Publisher = From.Id;
    a.Time = relayNow();
    // 1 is success, 2 a sender without the right, and 0 a failure: the annfail switch, texts too
    // long for one notice, or no id to give. The length sum is that of the notice sent below: 13
    // bytes of fixed fields, three 2-byte counts and the texts.
    uint8_t result = 1;
    if (!mayManage(From, a.School, a.Class))
        result = 2;
    else if (S.On(QStringLiteral("annfail")) ||
             13 + 3 * 2 + a.Title.size() + a.Content.size() + a.Link.size() > MaxBody)
        result = 0;
    if (result == 1) {
        a.Id = state().TakeAnnouncementId();
        result = a.Id > 0 ? 1 : 0;
    }
    if (result == 1) {
        // The order is the number of the school's present announcements plus one: with four in
        // place the new one gets 5. It is capped at 255 because it is sent as one byte.
        int order = 0;
        for (const TChatAnnouncement& other : state().Announcements)
            order += other.School == a.School;
        a.Order = std::min(order + 1, 255);
        state().Announcements << a;
    }
    // The sender learns the result first; on success the notice then goes to the whole school, the
    // sender's sessions included.
    S.Send(Frame16(FramePublished, TWireWriter().U8(result).U32(uint32_t(a.Id)).Data()));
    S.Log(QStringLiteral("kind 32 for the class %1: result %2").arg(a.Class).arg(result));
    if (result != 1)
        return;
    TWireWriter w;
    w.U32(uint32_t(a.Publisher))
        .U32(uint32_t(a.Id))
        .I16(a.Version)
        .I16(a.Class)
        .U8(uint32_t(a.Order));
    w.Bytes16(a.Title).Bytes16(a.Content).Bytes16(a.Link);
    toSchool(a.School, Frame16(FrameNewAnnouncement, w.Data()));
}

void TChatRelay::edit(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const int32_t id = r.I32();
    (void)r.U8();
    const QByteArray title = relayText(r);
    const QByteArray content = relayText(r);
    const QByteArray link = relayText(r);
    TChatAnnouncement* a = state().FindAnnouncement(id);
    // 0 stands for an unknown id, an oversized text or the annfail switch, 3 for a missing right,
    // 4 for no more edits. The unknown id has to be ruled out first, as the later tests read the
    // announcement. With a limit of 2, edits are accepted at counts 0 and 1 and refused from 2 on;
    // the version stops at 32767 because it is sent as an i16.
    int32_t result = 1;
    if (S.On(QStringLiteral("annfail")) || !a ||
        11 + title.size() + content.size() + link.size() > MaxBody)
        result = 0;
    else if (!mayManage(From, a->School, a->Class))
        result = 3;
    else if (a->Edits >= (S.On(QStringLiteral("edits")) ? S.Number(QStringLiteral("edits"))
                                                        : DefaultEdits) ||
             a->Version >= 32767)
        result = 4;
    S.Send(Frame16(FrameEdited, TWireWriter().I32(id).I32(result).Data()));
    S.Log(QStringLiteral("kind 34 for the announcement %1: result %2").arg(id).arg(result));
    if (result != 1)
        return;
    // The three texts are replaced together, even by empty ones; order and publishing time stay.
    // The raised version is what lets a tool see from the id list that its copy is out of date.
    a->Title = title;
    a->Content = content;
    a->Link = link;
    ++a->Version;
    ++a->Edits;
    TWireWriter w;
    w.U32(uint32_t(a->Id)).I16(a->Version).U8(uint32_t(a->Order));
    w.Bytes16(a->Title).Bytes16(a->Content).Bytes16(a->Link);
    toSchool(a->School, Frame16(FrameEditNotice, w.Data()));
}

void TChatRelay::remove(TSession& S, const TAccount& From, const QByteArray& Body)
{
    TWireReader r(Body);
    const int32_t id = int32_t(r.U32());
    const TChatAnnouncement* a = state().FindAnnouncement(id);
    // As for an edit, 0 is an unknown id or the annfail switch and 3 a missing right.
    int32_t result = 1;
    if (S.On(QStringLiteral("annfail")) || !a)
        result = 0;
    else if (!mayManage(From, a->School, a->Class))
        result = 3;
    S.Send(Frame16(FrameDeleted, TWireWriter().I32(id).I32(result).Data()));
    S.Log(QStringLiteral("kind 33 for the announcement %1: result %2").arg(id).arg(result));
    if (result != 1)
        return;
    // The school is copied while the record still exists; the removal below leaves the pointer a
    // unusable, and the notice needs the school.
    const int school = a->School;
    state().Announcements.removeIf([&](const TChatAnnouncement& A) { return A.Id == id; });
    toSchool(school, Frame16(FrameDeleteNotice, TWireWriter().U32(uint32_t(id)).Data()));
}

void TChatRelay::announcementIds(TSession& S, const TAccount& Asker)
{
    TWireWriter w;
    // Lists the school's announcements whatever their class. An entry takes 6 bytes, so one frame
    // holds 5461 of them; the test before each write keeps the list to whole entries.
    for (const TChatAnnouncement& a : state().Announcements) {
        if (a.School == Asker.School && w.Data().size() + 6 <= MaxBody)
            w.U32(uint32_t(a.Id)).I16(a.Version);
    }
    S.Send(Frame16(FrameAnnouncementIds, w.Data()));
}

void TChatRelay::announcements(TSession& S, const TAccount& Asker, const QByteArray& Body)
{
    // Ids are 4 bytes each. A body with a remainder is refused before anything is read, by an
    // exception and not by an answer.
    if (Body.size() % 4 != 0)
        throw EWireError("kind 36 holds no whole list of ids");
    TWireReader r(Body);
    QList<const TChatAnnouncement*> wanted;
    while (!r.AtEnd()) {
        const TChatAnnouncement* a = state().FindAnnouncement(int32_t(r.U32()));
        // Unknown ids, ids of other schools and repeated ids are passed over without an error. The
        // others come out in the order asked for.
        if (a && a->School == Asker.School && !wanted.contains(a))
            wanted << a;
    }
    QList<QByteArray> chunks = ChunkFrames(AnnouncementRecords(wanted));
    const bool loss = S.On(QStringLiteral("chunkloss"));
    // The chunk is dropped after the numbering, so the frames sent still state the full count and
    // a tool can notice the gap. There is at least one chunk to drop, even for an empty list.
    if (loss)
        chunks.removeLast();
    for (const QByteArray& f : chunks)
        S.Send(f);
    S.Log(QStringLiteral("kind 36: %1 announcements in %2 chunks%3")
              .arg(wanted.size())
              .arg(chunks.size() + (loss ? 1 : 0))
              .arg(loss ? QStringLiteral(", the last one lost (chunkloss)") : QString()));
}

// ----- games

int TChatRelay::serverOf(int32_t Game) const
{
    // A game with no recorded server counts as being on server 1.
    return FContext.State.Chat.GameServers.value(Game, 1);
}

// Fills the caller's list and returns a pointer into it, so Games must stay alive and unchanged
// for as long as the result is used.
const TGame* TChatRelay::findGame(int Server, int32_t Game, QList<TGame>& Games) const
{
    Games = FContext.State.ListedGames();
    for (const TGame& g : Games) {
        if (g.Id == Game && serverOf(g.Id) == Server)
            return &g;
    }
    return nullptr;
}

void TChatRelay::watch(TSession& S, const QByteArray& Body)
{
    TWireReader r(Body);
    const int16_t server = r.I16();
    const int16_t game = r.I16();
    QList<TGame> games;
    const TGame* g = findGame(server, game, games);
    const TAccount* black = g ? FContext.State.FindAccount(g->Black) : nullptr;
    const TAccount* white = g ? FContext.State.FindAccount(g->White) : nullptr;
    TWireWriter w;
    w.I16(server);
    // A game that is not listed on that server, or has a player without an account, is answered
    // with -1 in place of the game number, and no watch is made.
    if (!g || !black || !white) {
        w.I16(-1);
        S.Send(Frame16(FrameGameInfo, w.Data()));
        S.Log(QStringLiteral("kind 45: no game %1 on the server %2").arg(game).arg(server));
        return;
    }
    w.I16(game);
    for (const TAccount* p : {black, white}) {
        // The names go out as UTF-16 with the high byte first, and the count in front is in bytes,
        // not characters.
        const QByteArray name = ToUtf16Be(p->ShownName);
        w.U32(uint32_t(p->Id)).U16(uint32_t(p->School)).I16(int32_t(name.size())).Bytes(name);
    }
    w.U8(uint32_t(g->Type))
        .U8(uint32_t(g->Status))
        .U16(uint32_t(g->FreeTime))
        .U8(uint32_t(g->Handicap));
    const QByteArray komi = g->Komi.toLatin1();
    w.I16(int32_t(komi.size())).Bytes(komi);
    // The moves get what room is left after the fields so far and their own 2-byte count: with 100
    // bytes written, 32766 - 100 - 2 = 32664 bytes. Moves past that are cut off the end.
    const QByteArray moves = g->Moves.toLatin1().left(MaxBody - int(w.Data().size()) - 2);
    w.I16(int32_t(moves.size())).Bytes(moves);
    S.Send(Frame16(FrameGameInfo, w.Data()));
    TChatState& c = state();
    // An equal watch is removed before the new one is added, so asking twice leaves one watch; two
    // would send each move twice.
    c.Watches.removeIf([&](const TWatch& W) {
        return W.Session == S.Id() && W.Server == server && W.Game == game;
    });
    c.Watches << TWatch{S.Id(), server, game};
    S.Log(QStringLiteral("kind 45: watching the game %1 on the server %2").arg(game).arg(server));
}

void TChatRelay::unwatch(TSession& S, const QByteArray& Body)
{
    TWireReader r(Body);
    const int16_t server = r.I16();
    const int16_t game = r.I16();
    // The watch is found by session, server and game together, so other viewers and this session's
    // other watches go on. The tool gets no answer; the log tells whether there was a watch to
    // end.
    const qsizetype n = state().Watches.removeIf([&](const TWatch& W) {
        return W.Session == S.Id() && W.Server == server && W.Game == game;
    });
    S.Log(QStringLiteral("kind 46: the watch of the game %1 on the server %2 %3")
              .arg(game)
              .arg(server)
              .arg(n ? QStringLiteral("ends") : QStringLiteral("was not under way")));
}

// Reports the start (1) or the end (0) of a game once for each player with an account. A frame
// goes to the hall sessions of that player's school and to the game's watchers; when both players
// are of one school, its sessions receive two frames, one about each.
void TChatRelay::gameState(const TGame& Game, uint8_t State, const QByteArray& Result)
{
    const int server = serverOf(Game.Id);
    QSet<TSession*> told;
    for (const QString& name : {Game.Black, Game.White}) {
        const TAccount* a = FContext.State.FindAccount(name);
        if (!a)
            continue;
        TWireWriter w;
        w.U32(uint32_t(a->Id)).U16(uint32_t(server)).U16(uint32_t(Game.Id)).U8(State);
        // Only the end of a game carries a result, so the frame for a start is shorter.
        if (State == 0)
            w.Bytes16(Result);
        const QByteArray frame = Frame16(FrameGameState, w.Data());
        QList<TSession*> to = IsSchoolMember(*a) ? sessionsOfSchool(a->School) : QList<TSession*>();
        for (const TWatch& watch : state().Watches) {
            if (watch.Game != Game.Id || watch.Server != server)
                continue;
            for (TSession* s : hallSessions()) {
                // A watcher from the player's own school is already in the list and must not get
                // the same frame twice.
                if (s->Id() == watch.Session && !to.contains(s))
                    to << s;
            }
        }
        for (TSession* s : to) {
            s->Send(frame);
            told.insert(s);
        }
    }
}

void TChatRelay::GameStarted(const TGame& Game, int Server)
{
    // The server is stored before the notice is built, because gameState looks it up. A server of
    // 0 or below is taken as 1, the same default serverOf uses.
    state().GameServers.insert(Game.Id, Server > 0 ? Server : 1);
    gameState(Game, 1, {});
}

void TChatRelay::GameMoved(const TGame& Game, const QString& Move)
{
    const int server = serverOf(Game.Id);
    // The length goes out as one byte, so the move text is cut to 255 bytes.
    const QByteArray move = Move.toLatin1().left(255);
    const QByteArray frame = Frame16(
        FrameGameMove,
        TWireWriter().I16(server).I16(Game.Id).U8(uint32_t(move.size())).Bytes(move).Data());
    // Moves go to watchers alone; the school hears only of the start and the end.
    for (const TWatch& w : state().Watches) {
        if (w.Game != Game.Id || w.Server != server)
            continue;
        for (TSession* s : hallSessions()) {
            if (s->Id() == w.Session)
                s->Send(frame);
        }
    }
}

void TChatRelay::GameEnded(const TGame& Game, const QString& Code, const QString& Counted)
{
    // The order matters: the result has to go out while the watches and the server entry still
    // exist, since both decide who is told and under which server. The server is read again for
    // clearing the watches, and its entry is removed last.
    gameState(Game, 0, GameResultText(Code, Counted));
    const int server = serverOf(Game.Id);
    state().Watches.removeIf(
        [&](const TWatch& W) { return W.Game == Game.Id && W.Server == server; });
    state().GameServers.remove(Game.Id);
}

// Builds a readable picture of the chat state without changing it: ids become login names where
// the account exists, and Base64 texts are decoded.
QJsonObject TChatRelay::StateJson() const
{
    const TServerState& st = FContext.State;
    const TChatState& c = st.Chat;
    // An id without an account is shown as its number, so the entry is not lost from the dump.
    const auto nameOf = [&](int32_t Id) {
        const TAccount* a = st.FindAccount(Id);
        return a ? a->Name : QString::number(Id);
    };
    QJsonObject held;
    for (auto it = c.Held.cbegin(); it != c.Held.cend(); ++it) {
        QJsonArray list;
        for (const THeldMessage& m : it.value()) {
            QString time;
            DaysToText(m.Time, time);
            list.append(QJsonObject{{"kind", heldKindName(m.Kind)},
                                    {"from", nameOf(m.From)},
                                    {"class", m.Class},
                                    {"time", time},
                                    {"type", m.Type},
                                    {"text", decoded(m.Text)}});
        }
        held.insert(nameOf(it.key()), list);
    }
    QJsonArray announcements;
    for (const TChatAnnouncement& a : c.Announcements) {
        announcements.append(QJsonObject{{"id", a.Id},
                                         {"school", a.School},
                                         {"class", a.Class},
                                         {"publisher", nameOf(a.Publisher)},
                                         {"version", a.Version},
                                         {"order", a.Order},
                                         {"edits", a.Edits},
                                         {"title", decoded(a.Title)},
                                         {"content", decoded(a.Content)},
                                         {"link", decoded(a.Link)}});
    }
    QJsonArray watches;
    for (const TWatch& w : c.Watches) {
        // The user stays empty when no session has the watch's id.
        QString user;
        for (const TSession* s : FContext.Sessions.All()) {
            if (s->Id() == w.Session)
                user = s->User();
        }
        watches.append(QJsonObject{{"session", double(w.Session)},
                                   {"user", user},
                                   {"server", w.Server},
                                   {"game", w.Game}});
    }
    QJsonArray classes;
    for (const TChatClass& k : c.Classes) {
        QStringList members;
        // Members are found through the accounts' own class lists, the place where membership is
        // stored; the teachers are stored with the class.
        for (const TAccount& a : st.Accounts()) {
            if (a.School == k.School && a.Classes.contains(k.Id))
                members << a.Name;
        }
        classes.append(QJsonObject{{"id", k.Id},
                                   {"school", k.School},
                                   {"name", k.Name},
                                   {"teachers", QJsonArray::fromStringList(k.Teachers)},
                                   {"members", QJsonArray::fromStringList(members)}});
    }
    return QJsonObject{{"held", held},
                       {"announcements", announcements},
                       {"watches", watches},
                       {"classes", classes}};
}

} // namespace devserver::chat
