/*
 * Plays a scripted class to the students of a room on a class clock. Begin fixes class time 0; Run
 * then takes whatever falls due earliest, a script action, the end of a mute or a voice packet,
 * sets FAt to its due time and sends it. Do turns an action into frames and keeps the state that
 * Enter and LateEntry give to newcomers. Requests from students update FUsers, the account records
 * that outlast a connection, or go out as frames. FAt must be current before StartMute or Do runs,
 * since both count from it.
 */
#include "devserver/classroom/classRoom.h"

#include <QJsonArray>
#include <QSet>
#include <algorithm>

#include "common/myUtils.h"
#include "devserver/classroom/classFrames.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/classroom/teacherVoice.h"
#include "devserver/dataFolder.h"

namespace devserver::classroom {

namespace {

const QString& actionName(TActionKind Kind)
{
    // Indexed by the enum's value, so the names must stand in the order of TActionKind; a kind
    // added there needs its name at the same place here.
    static const QStringList names{
        "teacher",    "voice",  "board",  "note", "homework", "actions", "score",   "workstatus",
        "pause",      "choice", "result", "play", "colour",   "move",    "endplay", "praise",
        "writecount", "chat",   "rights", "mute", "chatoff",  "end",     "status"};
    return names[int(Kind)];
}

// Whether a mode of interactive play lets the student play Colour (1 black, 2 white).
bool modeAllows(int64_t Mode, uint8_t Colour)
{
    switch (Mode) {
    case 1:
    case 4:
        return Colour == 1;
    case 2:
    case 5:
        return Colour == 2;
    case 3:
        return Colour == 1 || Colour == 2;
    // Mode 0, which EndPlay and Reset set, ends up here, so no colour can be played while no
    // interactive play runs.
    default:
        return false;
    }
}

bool isLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// Characters outside Latin-1 do not survive this, which is why notes and the chat lines composed
// here are Base64 encoded first.
QByteArray latin(const QString& Text)
{
    return Text.toLatin1();
}

} // namespace

// Records is held by reference and must outlive the room. The encoder is built from FConfig and
// not from Config, which has been moved from by then; this relies on FConfig being declared before
// FEncoder.
TClassRoom::TClassRoom(TRoomConfig Config, QList<TClassAction> Script, TClassRecords& Records,
                       std::function<int64_t()> Now)
    : FConfig(std::move(Config)), FScript(std::move(Script)), FRecords(Records),
      FNow(std::move(Now)), FEncoder(std::make_unique<TVoiceEncoder>(FConfig.Form))
{
}

// Defined here because the header only forward-declares TVoiceEncoder, and the unique_ptr needs
// the complete type to delete it.
TClassRoom::~TClassRoom() = default;

int64_t TClassRoom::ClassNow() const
{
    // Clamped so that a class given a start in the future stays at 0 instead of running through
    // negative times, which elsewhere mean "none".
    return FBegun ? std::max<int64_t>(0, FNow() - FStart) : 0;
}

void TClassRoom::Log(const QString& Text) const
{
    if (OnLog)
        OnLog(QStringLiteral("room %1: %2").arg(FConfig.Id).arg(Text));
}

// Matches the connection, not the account: one account may be in the room through several
// listeners, each with its own entry. The pointer leads into FStudents and holds only until that
// list changes.
TClassRoom::TStudent* TClassRoom::Find(TClassListener& Link)
{
    for (TStudent& s : FStudents) {
        if (s.Link == &Link)
            return &s;
    }
    return nullptr;
}

void TClassRoom::StatusChanged() const
{
    if (OnStatus)
        OnStatus();
}

// Clears all that the last class left behind but keeps the configuration, the script and
// FStudents. Enter calls it only when the room is empty, so no student holds voice sent ahead from
// the old class. Begin must follow to start the clock again.
void TClassRoom::Reset()
{
    FBegun = FEnded = false;
    FEndValue = FStart = FAt = 0;
    FNext = 0;
    FUnmutes.clear();
    FUsers.clear();
    FTeacher = FPaused = FChatOff = FHomeworkOpen = FChoiceOpen = false;
    FPausedAt = FWorkStatus = FPlayMode = 0;
    FBoard.clear();
    FNote.clear();
    FHomework.clear();
    FResult.clear();
    FPlayUser.clear();
    FVoice = {};
    FAhead.clear();
    FEncoder = std::make_unique<TVoiceEncoder>(FConfig.Form);
    Log(QStringLiteral("the class starts again"));
    StatusChanged();
}

// Gives the earliest class time among the next script action, the first unmute and the next voice
// packet, or -1 when none waits. Only the action at FNext is looked at, so the script must be in
// time order.
int64_t TClassRoom::NextDue() const
{
    int64_t due = -1;
    // Negative times mean "nothing" and are passed over; otherwise an idle voice with Next at -1
    // would always win as the smallest.
    const auto take = [&due](int64_t T) {
        if (T >= 0 && (due < 0 || T < due))
            due = T;
    };
    if (FNext < FScript.size())
        take(FScript[FNext].Ms);
    if (!FUnmutes.empty())
        take(FUnmutes.begin()->first);
    take(FVoice.Next);
    return due;
}

void TClassRoom::Wake()
{
    if (!OnWake)
        return;
    const int64_t due = FBegun ? NextDue() : -1;
    // Due times are class times, while OnWake expects server time: with FStart 5000 and an action
    // due at 1200 the room asks for 6200.
    OnWake(due < 0 ? -1 : FStart + due);
}

void TClassRoom::Begin(int64_t StartAt)
{
    if (FBegun)
        return;
    FBegun = true;
    // A start in the past is allowed: the Run below then catches up, sending each overdue item
    // under its own class time.
    FStart = StartAt >= 0 ? StartAt : FNow();
    FAt = 0;
    Log(QStringLiteral("the class begins"));
    // Sent before Run, so that students hear of the start before the first frames of the class.
    Status(StateLine());
    StatusChanged();
    Run();
}

// Each pass handles one item and asks NextDue again, because an action can itself create something
// due, such as a voice stretch or an unmute. At equal times script actions go first, then unmutes,
// then voice. Every pass uses up its item, so the loop ends once nothing is due up to now.
void TClassRoom::Run()
{
    if (!FBegun) {
        Wake();
        return;
    }
    // Taken once, so that time passing during the loop cannot prolong it; what falls due meanwhile
    // is left to the next wake.
    const int64_t now = ClassNow();
    for (;;) {
        const int64_t t = NextDue();
        if (t < 0 || t > now)
            break;
        FAt = t;
        if (FNext < FScript.size() && FScript[FNext].Ms <= t) {
            // Copied, and FNext moved on, before Do runs, so the action is not taken a second
            // time.
            const TClassAction action = FScript[FNext++];
            Do(action);
            continue;
        }
        if (!FUnmutes.empty() && FUnmutes.begin()->first <= t) {
            const QString user = FUnmutes.begin()->second;
            FUnmutes.erase(FUnmutes.begin());
            FUsers[user].MutedUntil = -1;
            Status(QStringLiteral("300014 %1 0 0").arg(user));
            continue;
        }
        SendVoice(t);
        // Counted from the due time and not from now, so a late wake does not shift the packet
        // grid. The stretch is over when the next packet would start at or after End.
        FVoice.Next = t + PacketMs < FVoice.End ? t + PacketMs : -1;
    }
    FAt = now;
    Wake();
}

void TClassRoom::ToAll(const QByteArray& Frame)
{
    for (const TStudent& s : FStudents)
        s.Link->Deliver(Frame);
}

// Reaches every connection of the account, and sends nothing when it is not in the room.
void TClassRoom::ToUser(const QString& User, const QByteArray& Frame)
{
    for (const TStudent& s : FStudents) {
        if (s.User == User)
            s.Link->Deliver(Frame);
    }
}

void TClassRoom::Status(const QString& Line)
{
    ToAll(StatusLineFrame(Line));
}

QStringList TClassRoom::Targets(const QString& User) const
{
    if (User != QLatin1String(EveryStudent))
        return {User};
    // Accounts that have left still have a record and are included, so homework actions and scores
    // for everyone also reach them there; ToUser simply finds no connection for them.
    QStringList users = FUsers.keys();
    for (const TStudent& s : FStudents) {
        if (!users.contains(s.User))
            users << s.User;
    }
    return users;
}

QString TClassRoom::StateLine() const
{
    int64_t toStart = 0;
    // Rounded up to whole seconds: 1500 ms to go gives 2, and 1 ms still gives 1, so 0 is told
    // only when the start time is reached.
    if (!FBegun && FConfig.StartAt >= 0)
        toStart = std::max<int64_t>(0, (FConfig.StartAt - FNow() + 999) / 1000);
    QString line = QStringLiteral("300005 %1 %2 %3 %4")
                       .arg(int(FBegun))
                       .arg(int(FTeacher))
                       .arg(toStart)
                       .arg(FStudents.size());
    if (FBegun && FPaused)
        line += QStringLiteral(" 1 %1").arg((ClassNow() - FPausedAt) / 1000);
    return line;
}

// The order matters: the student is added first, so that the list of rows and the count include
// it, then gets the entry result, the rows and the state, and last the class so far. Its account
// record may already exist from an earlier entry, and its rights and mute are told again from
// there.
void TClassRoom::Enter(TClassListener& Link, const TAccount& Account)
{
    // Only a room without a fixed start repeats its class, and only when the last one has ended
    // and everybody has left. This must come before the student is added and its record is made,
    // since Reset clears FUsers.
    if (FConfig.StartAt < 0 && FEnded && FStudents.isEmpty())
        Reset();
    FAt = ClassNow();
    TStudent student;
    student.Link = &Link;
    student.User = Account.Name;
    student.Shown = Account.ShownName;
    student.Row = QStringLiteral("%1`%2`%3")
                      .arg(Account.Name, Account.ShownName, RatingToRankText(Account.Rating));
    student.Entered = FAt;
    FStudents.append(student);
    TUserRecord& record = FUsers[student.User];

    Link.Deliver(RoomResultFrame(EnterResultFrame, FConfig.Id, 1));
    Link.Deliver(StatusLineFrame(QStringLiteral("300003 --start--")));
    for (const TStudent& s : FStudents)
        Link.Deliver(StatusLineFrame(QStringLiteral("300003 ") + s.Row));
    Link.Deliver(StatusLineFrame(QStringLiteral("300003 --stop--")));
    for (const TStudent& s : FStudents) {
        if (s.Link == &Link)
            continue;
        s.Link->Deliver(StatusLineFrame(QStringLiteral("300004 ") + student.Row));
        s.Link->Deliver(StatusLineFrame(QStringLiteral("300008 %1").arg(FStudents.size())));
    }
    Link.Deliver(StatusLineFrame(StateLine()));
    if (FBegun)
        LateEntry(Link, student.User);
    if (FChatOff)
        Link.Deliver(StatusLineFrame(QStringLiteral("300016 1")));
    if (record.Rights)
        Link.Deliver(StatusLineFrame(QStringLiteral("300015 1")));
    if (record.MutedUntil >= 0) {
        // Rounded up to whole minutes: 61000 ms left gives 2. At least 1 is told, as the mute may
        // have just run out with its unmute not yet handled by Run.
        const int64_t minutes = std::max<int64_t>(1, (record.MutedUntil - FAt + 59999) / 60000);
        Link.Deliver(
            StatusLineFrame(QStringLiteral("300014 %1 1 %2").arg(student.User).arg(minutes)));
    }
    if (FEnded)
        Link.Deliver(StatusLineFrame(QStringLiteral("300012 %1").arg(FEndValue)));
    if (!Link.WithoutVoice()) {
        // The headers come from the room's one encoder, whose packets this student will share with
        // the others from here on.
        for (const QByteArray& header : FEncoder->HeaderFrames())
            Link.Deliver(header);
    }
    Log(QStringLiteral("%1 entered at class time %2 (%3 in the room)")
            .arg(student.User)
            .arg(FAt)
            .arg(FStudents.size()));
    // Last, so that the student has its whole entry answer before the class starts and the first
    // actions are sent.
    if (!FBegun && FConfig.StartAt < 0)
        Begin();
}

// Brings a newcomer up to date from the frames Do has kept. The board and note go out as first
// sent, still bearing the time stamp of their own action.
void TClassRoom::LateEntry(TClassListener& Link, const QString& User)
{
    Link.Deliver(Frame32(JoinedLateFrame));
    Link.Deliver(TimeFrame(uint32_t(FAt)));
    if (!FBoard.isEmpty())
        Link.Deliver(FBoard);
    if (!FNote.isEmpty())
        Link.Deliver(FNote);
    if (FWorkStatus == 1)
        Link.Deliver(StatusLineFrame(QStringLiteral("300009 0 1")));
    if (FHomeworkOpen && !FHomework.isEmpty()) {
        Link.Deliver(FHomework);
        // Actions gathered before, for instance by the same account on an earlier connection, are
        // sent again as one list, so the work goes on where it stood.
        const QStringList& actions = FUsers[User].Actions;
        if (!actions.isEmpty())
            Link.Deliver(TextFrame(WorkActionsFrame, latin(actions.join(u'`'))));
    }
}

bool TClassRoom::Leave(TClassListener& Link)
{
    for (qsizetype i = 0; i < FStudents.size(); ++i) {
        if (FStudents[i].Link != &Link)
            continue;
        // Copied before the removal, which destroys the entry it comes from.
        const QString user = FStudents[i].User;
        // Only the connection goes; the account's record in FUsers stays for its return.
        FStudents.removeAt(i);
        for (const TStudent& s : FStudents) {
            s.Link->Deliver(StatusLineFrame(QStringLiteral("300007 ") + user));
            s.Link->Deliver(StatusLineFrame(QStringLiteral("300008 %1").arg(FStudents.size())));
        }
        Log(QStringLiteral("%1 left (%2 in the room)").arg(user).arg(FStudents.size()));
        return true;
    }
    return false;
}

// Carries out one action at class time FAt, which the caller must have set. State is kept besides
// being sent wherever a later entry or request depends on it. An action that names a record raises
// EDataError when the record does not read.
void TClassRoom::Do(const TClassAction& A)
{
    const uint32_t t = uint32_t(FAt);
    Log(QStringLiteral("class time %1: %2").arg(FAt).arg(actionName(A.Kind)));
    switch (A.Kind) {
    case TActionKind::Teacher:
        FTeacher = A.Value == 1;
        Status(QStringLiteral("300006 %1").arg(A.Value));
        break;
    case TActionKind::Voice:
        // Value is in seconds: 10 at class time 2000 gives a stretch from 2000 to 12000. Next is
        // the start itself, so Run sends the first packet in one of its next passes.
        FVoice = {FAt, FAt + A.Value * 1000, int(A.Value2), FAt};
        // Packets made ahead belong to the stretch being replaced. VoiceAhead must be reset along
        // with them, or students who had a burst would miss the start of the new one.
        FAhead.clear();
        for (TStudent& s : FStudents)
            s.VoiceAhead = -1;
        break;
    case TActionKind::Board:
        FBoard = DeflatedData(BoardFrame,
                              BoardFrameBytes(FRecords.Get(A.File).FrameAfter(int(A.Value), t)));
        ToAll(FBoard);
        break;
    case TActionKind::Note:
        FNote = NoteLine(t, latin(Base64EncodeText(A.Text)));
        ToAll(FNote);
        break;
    case TActionKind::Homework:
        FHomework = DeflatedData(WorkBoard, FRecords.Get(A.File).Stream());
        FHomeworkOpen = true;
        // New homework starts every account afresh, including those that have left; a score still
        // waiting for the old homework is dropped.
        for (TUserRecord& r : FUsers) {
            r.Actions.clear();
            r.Received = r.Finished = false;
            r.PendingScore = -1;
        }
        ToAll(FHomework);
        break;
    case TActionKind::Actions:
        for (const QString& user : Targets(A.User)) {
            // The record takes the single actions, split at the backtick, while the student gets
            // the text as it stands. An account that has never entered gets a record here, and
            // finds the actions when it comes.
            FUsers[user].Actions += A.Text.split(u'`', Qt::SkipEmptyParts);
            ToUser(user, TextFrame(WorkActionsFrame, latin(A.Text)));
        }
        break;
    case TActionKind::Score:
        for (const QString& user : Targets(A.User))
            GiveScore(user, int(A.Value));
        break;
    case TActionKind::WorkStatus:
        FWorkStatus = A.Value;
        // The board stays in FHomework, but LateEntry no longer hands it out once this is false.
        if (A.Value == 0)
            FHomeworkOpen = false;
        Status(QStringLiteral("300009 0 %1").arg(A.Value));
        break;
    case TActionKind::Pause:
        // The pause is only told, not enforced: the class clock runs on, and script actions and
        // voice stay due at their times. StateLine uses FPausedAt to tell newcomers how long it
        // has lasted.
        FPaused = A.Value == 1;
        FPausedAt = FAt;
        Status(QStringLiteral("300013 %1").arg(A.Value));
        StatusChanged();
        break;
    case TActionKind::Choice:
        FChoiceOpen = A.Value == 1;
        if (FChoiceOpen) {
            // Opening a choice forgets the previous result; otherwise Answer would reply to the
            // new question with the old letter. Closing one keeps result and answers.
            FResult.clear();
            for (TUserRecord& r : FUsers)
                r.Answer.clear();
        }
        ToAll(ChoiceLine(uint8_t(A.Value), t));
        break;
    case TActionKind::Result:
        FResult = A.Text;
        FChoiceOpen = false;
        ToAll(ChoiceResult(A.Text[0].toLatin1()));
        break;
    case TActionKind::Play: {
        // Fetched before any state changes, so a record that does not read leaves the running play
        // as it was.
        const QByteArray record = FRecords.Get(A.File).Stream();
        FPlayUser = A.User;
        FPlayMode = A.Value;
        ToAll(PlayBegins(latin(A.User)));
        ToUser(A.User, PlayRecord(uint8_t(A.Value), record));
        break;
    }
    case TActionKind::Colour:
        // The mode belongs to the current player; for anyone else the frame is sent but the mode
        // stays.
        if (A.User == FPlayUser)
            FPlayMode = A.Value;
        ToUser(A.User, ByteFrame(PlayColourFrame, uint8_t(A.Value)));
        break;
    case TActionKind::Move: {
        const QByteArray xy = latin(A.Text);
        ToAll(PlayMove(uint8_t(A.Value), xy.isEmpty() ? '\0' : xy[0], xy.isEmpty() ? '\0' : xy[1]));
        break;
    }
    case TActionKind::EndPlay:
        FPlayUser.clear();
        FPlayMode = 0;
        ToAll(Frame32(PlayEndsFrame));
        break;
    case TActionKind::Praise:
        ToAll(ByteFrame(PraiseFrame, uint8_t(A.Value)));
        break;
    case TActionKind::WriteCount:
        ToAll(ByteFrame(WriteCountFrame, uint8_t(A.Value)));
        break;
    case TActionKind::Chat: {
        const QString line =
            QStringLiteral("%1(%2) %3").arg(FConfig.TeacherName, FConfig.Teacher, A.Text);
        ToAll(ChatLine(latin(Base64EncodeText(line)), A.Admin ? 1 : 0));
        break;
    }
    case TActionKind::Rights:
        FUsers[A.User].Rights = A.Value == 1;
        ToUser(A.User, StatusLineFrame(QStringLiteral("300015 %1").arg(A.Value)));
        break;
    case TActionKind::Mute:
        StartMute(A.User, A.Value);
        break;
    case TActionKind::ChatOff:
        FChatOff = A.Value == 1;
        Status(QStringLiteral("300016 %1").arg(A.Value));
        break;
    case TActionKind::End:
        // Neither the clock nor the remaining script stops here. The flag is told to later
        // entrants and lets Enter reset a room without a fixed start.
        FEnded = true;
        FEndValue = A.Value;
        Status(QStringLiteral("300012 %1").arg(A.Value));
        StatusChanged();
        break;
    case TActionKind::Status:
        Status(A.Text);
        break;
    }
}

void TClassRoom::StartMute(const QString& User, int64_t Minutes)
{
    // An earlier unmute of the same user must go, or it would cut the new mute short: muted for 5
    // minutes at 0 and for 10 at 60000, the user would be freed at 300000 instead of 660000.
    for (auto it = FUnmutes.begin(); it != FUnmutes.end();) {
        if (it->second == User)
            it = FUnmutes.erase(it);
        else
            ++it;
    }
    const int64_t until = FAt + Minutes * 60000;
    FUsers[User].MutedUntil = until;
    FUnmutes.emplace(until, User);
    Status(QStringLiteral("300014 %1 1 %2").arg(User).arg(Minutes));
}

// A score counts only for finished homework. Until then it waits in PendingScore, where a later
// one replaces it, and WorkFinished calls this again to deliver it.
void TClassRoom::GiveScore(const QString& User, int Score)
{
    TUserRecord& r = FUsers[User];
    if (!r.Finished) {
        r.PendingScore = Score;
        return;
    }
    r.PendingScore = -1;
    r.Actions << QStringLiteral("Score %1").arg(Score);
    ToUser(User, StatusLineFrame(QStringLiteral("300017 %1").arg(Score)));
}

QByteArray TClassRoom::Packet(int64_t Ms)
{
    // Packets older than Ms can no longer be asked for, as Run moves forward in time.
    while (!FAhead.empty() && FAhead.front().first < Ms)
        FAhead.pop_front();
    if (!FAhead.empty() && FAhead.front().first == Ms) {
        QByteArray p = std::move(FAhead.front().second);
        FAhead.pop_front();
        return p;
    }
    // The sample position is counted from the start of the stretch, so the tone runs on evenly
    // from packet to packet. The last packet is cut to the samples left before End.
    const int64_t first = (Ms - FVoice.Start) * VoiceRate / 1000;
    const int count = int(std::min<int64_t>(PacketSamples, (FVoice.End - Ms) * VoiceRate / 1000));
    return FEncoder->PacketFrame(TonePcm(first, count, FVoice.Hz));
}

void TClassRoom::SendVoice(int64_t Ms)
{
    // Made even if no student takes it, so that the encoder sees each packet once and in order. It
    // also clears FAhead up to Ms, on which the index below relies.
    const QByteArray frame = Packet(Ms);
    for (TStudent& s : FStudents) {
        // A student served by a burst is passed over until the class clock has caught up with what
        // it already holds.
        if (s.Link->WithoutVoice() || s.VoiceAhead >= Ms)
            continue;
        s.Link->Deliver(frame);
        const int64_t burst = s.Link->TakeBurst();
        // The burst includes the packet just sent: one of three packet lengths adds two more, and
        // the student is then skipped for the next two.
        if (burst <= 0)
            continue;
        // Later packets are made now, in order, and kept for the others.
        for (int64_t u = Ms + PacketMs; u < Ms + burst && u < FVoice.End; u += PacketMs) {
            // Only packets beyond the last one kept are encoded; a second student with a burst
            // gets the same bytes again.
            if (FAhead.empty() || u > FAhead.back().first) {
                const int64_t first = (u - FVoice.Start) * VoiceRate / 1000;
                const int count =
                    int(std::min<int64_t>(PacketSamples, (FVoice.End - u) * VoiceRate / 1000));
                FAhead.emplace_back(u, FEncoder->PacketFrame(TonePcm(first, count, FVoice.Hz)));
            }
            // FAhead holds one packet for each PacketMs without gaps, starting with the one after
            // Ms, so the distance from the front gives the place: the third packet after Ms is at
            // index 2.
            s.Link->Deliver(FAhead[size_t((u - FAhead.front().first) / PacketMs)].second);
            s.VoiceAhead = u;
        }
        Log(QStringLiteral("%1 ms of voice sent at once to %2").arg(burst).arg(s.User));
    }
}

void TClassRoom::Chat(TClassListener& Link, const QByteArray& Text)
{
    const TStudent* s = Find(Link);
    if (!s)
        return;
    // MutedUntil is not compared with the clock; a mute ends when Run handles its unmute and sets
    // this back to -1.
    if (FChatOff || FUsers[s->User].MutedUntil >= 0) {
        Log(QStringLiteral("chat of %1 not relayed: %2")
                .arg(s->User, FChatOff ? QStringLiteral("chat is off") : QStringLiteral("muted")));
        return;
    }
    // The decoded line is "shown name(login) text".
    const QString line = Base64DecodeText(QString::fromLatin1(Text)).trimmed();
    // For "Ann(ann1) hello" the sender is "Ann(ann1)", the message "hello" and the claimed login
    // "ann1". Without a blank the whole line is the sender; without a pair of brackets the claimed
    // login is empty.
    const qsizetype blank = line.indexOf(u' ');
    const QString sender = blank < 0 ? line : line.left(blank);
    const QString message = blank < 0 ? QString() : line.mid(blank + 1);
    const qsizetype open = sender.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : sender.indexOf(u')', open + 1);
    const QString claimed = close < 0 ? QString() : sender.mid(open + 1, close - open - 1);
    if (claimed == s->User) {
        // The login matches, so the student's own bytes are relayed without being encoded again;
        // the sender gets them back too.
        ToAll(ChatLine(Text, 0));
        return;
    }
    Log(QStringLiteral("chat of %1 names \"%2\": the sender is rewritten").arg(s->User, claimed));
    const QString own = QStringLiteral("%1(%2) %3").arg(s->Shown, s->User, message);
    ToAll(ChatLine(latin(Base64EncodeText(own)), 0));
}

void TClassRoom::Mute(TClassListener& Link, const QString& User, uint32_t Minutes)
{
    const TStudent* s = Find(Link);
    if (!s)
        return;
    if (!FUsers[s->User].Rights) {
        Log(QStringLiteral("mute of %1 by %2 ignored: no right to mute").arg(User, s->User));
        return;
    }
    // From one minute to a day.
    if (Minutes < 1 || Minutes > 1440 || User.isEmpty()) {
        Log(QStringLiteral("mute of \"%1\" for %2 minutes by %3 ignored")
                .arg(User)
                .arg(Minutes)
                .arg(s->User));
        return;
    }
    // StartMute counts from FAt, which otherwise still holds the time of the last item sent.
    FAt = ClassNow();
    StartMute(User, Minutes);
    // The new unmute may be due before anything the room is waiting for.
    Wake();
}

void TClassRoom::Move(TClassListener& Link, uint8_t Colour, char Column, char Row)
{
    const TStudent* s = Find(Link);
    if (!s)
        return;
    if (s->User != FPlayUser || !modeAllows(FPlayMode, Colour) || !isLetter(Column) ||
        !isLetter(Row)) {
        Log(QStringLiteral("move of %1 (colour %2) not played: mode %3 with %4")
                .arg(s->User)
                .arg(Colour)
                .arg(FPlayMode)
                .arg(FPlayUser.isEmpty() ? QStringLiteral("nobody") : FPlayUser));
        return;
    }
    // Goes to everyone, the player included.
    ToAll(PlayMove(Colour, Column, Row));
}

void TClassRoom::Answer(TClassListener& Link, char Letter)
{
    const TStudent* s = Find(Link);
    if (!s)
        return;
    FUsers[s->User].Answer = QString(QChar::fromLatin1(Letter));
    // The result is already out, so a late answer gets it at once; earlier answers wait for the
    // Result action, which tells the whole room.
    if (!FResult.isEmpty())
        Link.Deliver(ChoiceResult(FResult[0].toLatin1()));
}

void TClassRoom::WorkReceived(TClassListener& Link)
{
    if (const TStudent* s = Find(Link))
        FUsers[s->User].Received = true;
}

void TClassRoom::WorkAction(TClassListener& Link, const QString& Action)
{
    if (const TStudent* s = Find(Link))
        FUsers[s->User].Actions << Action;
}

void TClassRoom::WorkFinished(TClassListener& Link)
{
    const TStudent* s = Find(Link);
    if (!s)
        return;
    TUserRecord& r = FUsers[s->User];
    // Set before GiveScore, which would otherwise put the waiting score back instead of sending
    // it. The list then reads "Finish" followed by the score.
    r.Finished = true;
    r.Actions << QStringLiteral("Finish");
    if (r.PendingScore >= 0)
        GiveScore(s->User, r.PendingScore);
}

bool TClassRoom::RunNow(TClassAction Action, QString& Fault)
{
    try {
        // The record is read before Do, so an unreadable file or a move number beyond its end
        // becomes a fault before anything is changed or sent.
        if (!Action.File.isEmpty()) {
            const TClassRecord& record = FRecords.Get(Action.File);
            if (Action.Kind == TActionKind::Board && Action.Value > record.Moves()) {
                Fault = QStringLiteral("%1 has %2 moves").arg(Action.File).arg(record.Moves());
                return false;
            }
        }
        FAt = ClassNow();
        Action.Ms = FAt;
        Do(Action);
    } catch (const EDataError& e) {
        Fault = e.Text();
        return false;
    }
    // Sends what the action made due, such as the first voice packet, and renews the wake time.
    Run();
    return true;
}

// "students" lists connections, "users" every account with a record, including those that have
// left. A nextAction of -1 means that the script is used up.
QJsonObject TClassRoom::StateJson() const
{
    QJsonArray students;
    for (const TStudent& s : FStudents)
        students.append(
            QJsonObject{{"user", s.User}, {"row", s.Row}, {"entered", double(s.Entered)}});
    QJsonObject users;
    for (auto it = FUsers.cbegin(); it != FUsers.cend(); ++it) {
        const TUserRecord& r = it.value();
        users[it.key()] = QJsonObject{{"actions", QJsonArray::fromStringList(r.Actions)},
                                      {"received", r.Received},
                                      {"finished", r.Finished},
                                      {"rights", r.Rights},
                                      {"muted", r.MutedUntil >= 0},
                                      {"answer", r.Answer}};
    }
    return QJsonObject{{"id", double(FConfig.Id)},
                       {"name", FConfig.Name},
                       {"voice", FConfig.Form},
                       {"begun", FBegun},
                       {"ended", FEnded},
                       {"classTime", double(ClassNow())},
                       {"nextAction", FNext < FScript.size() ? double(FScript[FNext].Ms) : -1.0},
                       {"teacher", FTeacher},
                       {"paused", FPaused},
                       {"chatOff", FChatOff},
                       {"workStatus", double(FWorkStatus)},
                       {"homework", FHomeworkOpen},
                       {"choice", FChoiceOpen},
                       {"result", FResult},
                       {"play", FPlayUser},
                       {"playMode", double(FPlayMode)},
                       {"students", students},
                       {"users", users}};
}

namespace {

// A student who keeps everything it is sent, with its class time.
class TRecorder : public TClassListener {
public:
    explicit TRecorder(QList<TTimedFrame>& Out) : FOut(Out) {}
    // At() gives the due time of the item being sent, so frames keep their own class times even
    // when Run sends them all in one go. Without a Room the time is 0.
    void Deliver(const QByteArray& Frame) override { FOut.append({Room ? Room->At() : 0, Frame}); }
    const TClassRoom* Room = nullptr;

private:
    QList<TTimedFrame>& FOut;
};

} // namespace

QList<TTimedFrame> RenderClass(const TRoomConfig& Config, const QList<TClassAction>& Script,
                               TClassRecords& Records, const TAccount& Student, int64_t UntilMs)
{
    TRoomConfig config = Config;
    // With no fixed start, Enter begins the class itself at clock 0, so class time and clock are
    // the same.
    config.StartAt = -1; // begins with the student
    int64_t clock = 0;
    TClassRoom room(config, Script, Records, [&clock] { return clock; });
    QList<TTimedFrame> frames;
    TRecorder recorder(frames);
    recorder.Room = &room;
    room.Enter(recorder, Student);
    // The clock jumps to the end, and one Run sends everything due up to and including UntilMs in
    // order, without waiting.
    clock = UntilMs;
    room.Run();
    // The recorder is taken out before the others are told, so the recording holds no leaving
    // lines.
    room.Leave(recorder);
    return frames;
}

} // namespace devserver::classroom
