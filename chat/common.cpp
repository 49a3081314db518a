/*
 * Keeps the class lists and node labels of school members, converts rank texts to scores, and
 * builds the command frames queued for the relay. A frame starts in TRelayFrameWriter with its
 * header, grows field by field in call order, and gets its length only when Frame() copies it out.
 * Every Send function ends in QueueRelayFrame, which drops an invalid frame and otherwise appends
 * the bytes to State.SendFrameList under FrameListLock. True therefore means queued, not
 * delivered. The member functions work directly on State.SchoolUserList and take no lock here.
 */
#include "chat/common.h"

#include <QSet>
#include <algorithm>

#include "chat/chatState.h"
#include "common/myUtils.h"

namespace chat {

namespace {
// The labels of the roster's grouping nodes 1 to 7.
const char16_t* const NodeLabels[] = {u"25k-20k", u"19k-15k", u"14k-10k", u"9k-5k",
                                      u"4k-1k",   u"1d以上",  u"老师"};

// The 43 rank texts in rating order: k gives the band 200·k to 200·k + 199.
constexpr int RankBands = 43;

// Lowest byte first: 300 with Width 2 is 0x012C and is appended as 2C 01. Bytes of Value above
// Width are dropped silently.
void appendLe(QByteArray& Bytes, uint32_t Value, int Width)
{
    for (int i = 0; i < Width; ++i)
        Bytes.append(char((Value >> (8 * i)) & 0xFF));
}

// Gives or takes the class for every member of the role by whether its login name is listed.
void setClassMembers(TChatState& State, int16_t ClassId, const QString& Names, uint8_t Role)
{
    // Names is the complete list for this role, so a member missing from it loses the class, and
    // an empty text takes the class from everyone of the role. Listed names without a matching
    // member have no effect.
    QSet<QString> listed;
    QString rest = Names;
    // The loop ends only because CutField shortens rest on each pass; it works on a copy since
    // Names is const.
    while (!rest.isEmpty()) {
        QString name;
        CutField(rest, u'`', name);
        listed.insert(name);
    }
    for (int i = 0; i < State.SchoolUserList.Count(); ++i) {
        TSelfUserObj& member = State.SchoolUserList[i];
        if (member.RoleId != Role)
            continue;
        // Testing first keeps a class from being entered twice, as AddAClassID does not check for
        // duplicates itself.
        const bool holds = member.CheckClassID(ClassId);
        const bool isListed = listed.contains(member.fUsername);
        if (isListed && !holds)
            member.AddAClassID(ClassId);
        else if (!isListed && holds)
            member.DeleteAClassID(ClassId);
    }
}

// Completes an announcement frame whose id field is written: the type, then the three texts
// as Base64 text fields.
bool queueAnnouncement(TChatState& State, TRelayFrameWriter& Frame, uint8_t Type,
                       const QString& Title, const QString& Content, const QString& Link)
{
    // The type goes between the id and the texts, so the id must already be in Frame. Base64
    // leaves only ASCII characters, so titles and contents in any script pass the one-byte limit
    // of Text().
    Frame.U8(Type);
    for (const QString* text : {&Title, &Content, &Link})
        Frame.Text(Base64EncodeText(*text));
    return QueueRelayFrame(State, Frame);
}
} // namespace

TSelfUserObj::TSelfUserObj() : FHeadid(QStringLiteral("1")), FBirthday(QDateTime::currentDateTime())
{
}

// Copies identity, role, level and classes only; the target keeps its own head picture, birthday
// and node type. A target of another class is left to the base implementation.
void TSelfUserObj::AssignTo(TPersistent& Dest) const
{
    auto* target = dynamic_cast<TSelfUserObj*>(&Dest);
    if (!target) {
        TPersistent::AssignTo(Dest);
        return;
    }
    target->Fid = Fid;
    target->fUsername = fUsername;
    target->FName = FName;
    target->RoleId = RoleId;
    target->fLevel = fLevel;
    target->classidArray = classidArray;
}

void TSelfUserObj::SetNodeType(uint8_t Value)
{
    // Setting the same type again must leave the name and head picture alone, since a real change
    // resets the picture to "1" and, for types 1 to 7, overwrites the name with the label.
    if (Value == fnodeType)
        return;
    fnodeType = Value;
    FHeadid = QStringLiteral("1");
    if (Value >= 1 && Value <= 7)
        FName = QString::fromUtf16(NodeLabels[Value - 1]);
}

bool TSelfUserObj::CheckClassID(int16_t inID) const
{
    return std::find(classidArray.begin(), classidArray.end(), inID) != classidArray.end();
}

void TSelfUserObj::AddAClassID(int16_t inCID)
{
    classidArray.push_back(inCID);
}

// Removes the first occurrence only; an id that isn't held is ignored.
void TSelfUserObj::DeleteAClassID(int16_t inID)
{
    const auto at = std::find(classidArray.begin(), classidArray.end(), inID);
    if (at != classidArray.end())
        classidArray.erase(at);
}

void CutField(QString& Text, QChar Separator, QString& Field)
{
    restkept::CutFirstField(Text, Separator, Field);
}

// Searches from the end, so among entries with the same id the one added last wins. The list keeps
// ownership of the result, and nullptr means no match.
TSelfUserObj* FindSchoolMember(const TChatState& State, int32_t Id)
{
    const TOwnedList<TSelfUserObj>& list = State.SchoolUserList;
    for (int i = list.Count() - 1; i >= 0; --i) {
        if (list[i].Fid == Id)
            return &list[i];
    }
    return nullptr;
}

uint16_t RankTextToScore(const QString& Rank)
{
    // The rank texts are those of the rating bands; each band's middle stands for it.
    for (int k = 0; k < RankBands; ++k) {
        // Band 0 gives 100, band 1 gives 300 and the last, band 42, gives 8500, which fits the
        // 16-bit result. A returned 0 can't be confused with a band, as the lowest middle is 100.
        const int32_t middle = 100 + 200 * k;
        if (RatingToRankText(middle) == Rank)
            return uint16_t(middle);
    }
    return 0;
}

QString RankTextToShortRank(const QString& Rank)
{
    // An unknown text scores 0, whose code is the lowest band's "25k".
    return RatingToRankCode(RankTextToScore(Rank));
}

void RemoveClassFromMembers(TChatState& State, int16_t ClassId)
{
    for (int i = 0; i < State.SchoolUserList.Count(); ++i) {
        TSelfUserObj& member = State.SchoolUserList[i];
        if (member.CheckClassID(ClassId))
            member.DeleteAClassID(ClassId);
    }
}

void SetClassStudents(TChatState& State, int16_t ClassId, const QString& Names)
{
    setClassMembers(State, ClassId, Names, 0);
}

void SetClassTeachers(TChatState& State, int16_t ClassId, const QString& Names)
{
    setClassMembers(State, ClassId, Names, 1);
}

TRelayFrameWriter::TRelayFrameWriter(uint8_t Kind, uint8_t Command)
{
    FBytes.reserve(64);
    // Two placeholder bytes for the length, filled in by Frame(). They are not part of the
    // payload, while kind and command are.
    appendLe(FBytes, 0, 2);
    FBytes.append(char(Kind));
    FBytes.append(char(Command));
}

TRelayFrameWriter& TRelayFrameWriter::U8(uint8_t Value)
{
    FBytes.append(char(Value));
    return *this;
}

TRelayFrameWriter& TRelayFrameWriter::U16(uint16_t Value)
{
    appendLe(FBytes, Value, 2);
    return *this;
}

TRelayFrameWriter& TRelayFrameWriter::I32(int32_t Value)
{
    appendLe(FBytes, uint32_t(Value), 4);
    return *this;
}

// Writes a 16-bit character count, then one byte per character, so only code points up to 0xFF can
// be carried. A failure may leave a partial field behind, which does no harm because FValid stays
// false and Frame() then yields nothing.
TRelayFrameWriter& TRelayFrameWriter::Text(const QString& Value)
{
    // A count past the payload's limit could never be sent; stop before copying it.
    if (Value.size() > 65535 || Value.size() > MaxPayload) {
        FValid = false;
        return *this;
    }
    appendLe(FBytes, uint32_t(Value.size()), 2);
    for (const QChar c : Value) {
        if (c.unicode() > 0xFF) {
            FValid = false;
            return *this;
        }
        FBytes.append(char(c.unicode()));
    }
    return *this;
}

bool TRelayFrameWriter::Valid() const
{
    // The payload is everything after the two length bytes; a bare command has 4 bytes and a
    // payload of 2.
    return FValid && FBytes.size() - 2 <= MaxPayload;
}

QByteArray TRelayFrameWriter::Frame() const
{
    if (!Valid())
        return {};
    // The length is patched into a copy, so the writer stays unchanged and could take further
    // fields. A bare command starts with 02 00.
    QByteArray frame = FBytes;
    const auto n = uint32_t(frame.size() - 2);
    frame[0] = char(n & 0xFF);
    frame[1] = char(n >> 8);
    return frame;
}

bool QueueRelayFrame(TChatState& State, const TRelayFrameWriter& Frame)
{
    QByteArray bytes = Frame.Frame();
    // Empty can only mean invalid, because a valid frame has at least its four header bytes.
    if (bytes.isEmpty())
        return false;
    // Taken only once the bytes are complete, so the lock covers just the append.
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    State.SendFrameList.push_back(std::move(bytes));
    return true;
}

bool SendCmd(TChatState& State, uint8_t Command)
{
    return QueueRelayFrame(State, TRelayFrameWriter(State.ClientKind, Command));
}

bool SendCmdInt(TChatState& State, uint8_t Command, int32_t Value)
{
    return QueueRelayFrame(State, TRelayFrameWriter(State.ClientKind, Command).I32(Value));
}

bool SendCmdText(TChatState& State, uint8_t Command, uint8_t Type, const QString& Text)
{
    return QueueRelayFrame(State, TRelayFrameWriter(State.ClientKind, Command).U8(Type).Text(Text));
}

bool SendCmdWordText(TChatState& State, uint8_t Command, uint8_t Type, uint16_t Id,
                     const QString& Text)
{
    // The id precedes the type on the wire, although the parameters name the type first.
    return QueueRelayFrame(
        State, TRelayFrameWriter(State.ClientKind, Command).U16(Id).U8(Type).Text(Text));
}

bool SendCmdIntText(TChatState& State, uint8_t Command, uint8_t Type, int32_t Id,
                    const QString& Text)
{
    return QueueRelayFrame(
        State, TRelayFrameWriter(State.ClientKind, Command).I32(Id).U8(Type).Text(Text));
}

// Kind comes from the caller here and in SendGonggaoEdit, not from State.ClientKind as in the
// other commands. A new announcement carries a 16-bit class id, an edit the 32-bit announcement
// id.
bool SendGonggaoNew(TChatState& State, uint8_t Command, uint8_t Kind, uint8_t Type,
                    uint16_t ClassId, const QString& Title, const QString& Content,
                    const QString& Link)
{
    TRelayFrameWriter frame(Kind, Command);
    frame.U16(ClassId);
    return queueAnnouncement(State, frame, Type, Title, Content, Link);
}

bool SendGonggaoEdit(TChatState& State, uint8_t Command, uint8_t Kind, uint8_t Type,
                     int32_t AnnouncementId, const QString& Title, const QString& Content,
                     const QString& Link)
{
    TRelayFrameWriter frame(Kind, Command);
    frame.I32(AnnouncementId);
    return queueAnnouncement(State, frame, Type, Title, Content, Link);
}

bool SendRegistration(TChatState& State)
{
    return SendCmd(State, 1);
}

// The ids follow the header without a count, so three ids make a payload of 2 + 3 * 4 = 14 bytes.
// An empty list still queues the bare command.
bool SendAnnouncementsWanted(TChatState& State, const QList<uint32_t>& ServerIds)
{
    TRelayFrameWriter frame(State.ClientKind, 36);
    for (const uint32_t id : ServerIds) {
        frame.I32(int32_t(id));
        // Checked after each id so an oversized list stops growing early; nothing has been queued
        // by then, so the request goes out whole or not at all.
        if (!frame.Valid())
            return false;
    }
    return QueueRelayFrame(State, frame);
}

bool SendWatchGame(TChatState& State, uint8_t Command, uint16_t ServerId, uint16_t GameId)
{
    return QueueRelayFrame(State,
                           TRelayFrameWriter(State.ClientKind, Command).U16(ServerId).U16(GameId));
}

} // namespace chat
