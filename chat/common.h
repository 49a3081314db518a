#pragma once
// The chat tool's records and small helpers: the record of a person, a class or the
// whole-school group, the record of one message, the lists that own them, the helpers on the
// school's members, and the builders of every request the tool sends over the relay link.
// The program folder is platform/rtl/paths.h's ProgramFolder; the Base64 helpers of the
// texts on the link are common/myUtils.h's Base64EncodeText and Base64DecodeText.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/persistent.h"
#include "platform/rtl/stringList.h"

namespace chat {

class TChatState;

// One node of the tool: a person (FType 1), a class (2) or the whole-school group (3); the
// roster's grouping nodes are records of kind 0 with a NodeType of 1 to 7.
class TSelfUserObj : public TPersistent {
public:
    // Texts empty, FHeadid "1", FSex 9, FBirthday now, every counter, id and flag 0 or false.
    TSelfUserObj();

    QString ClassName() const override { return QStringLiteral("TSelfUserObj"); }
    // Copies Fid, fUsername, FName, RoleId, fLevel and classidArray into Dest, which must be a
    // TSelfUserObj; any other class is refused with EConvertError.
    void AssignTo(TPersistent& Dest) const override;

    uint8_t NodeType() const { return fnodeType; }
    // A new value is stored, FHeadid becomes "1" and FName the grouping node's label ("25k-20k"
    // … "老师" for 1 … 7; FName is kept for any other value). The present value changes
    // nothing at all.
    void SetNodeType(uint8_t Value);

    bool CheckClassID(int16_t inID) const;
    // Appends, without looking for a duplicate.
    void AddAClassID(int16_t inCID);
    // Removes the first occurrence, the later ids keeping their order; an absent id changes
    // nothing.
    void DeleteAClassID(int16_t inID);

    // The fields in the record's order; the first, fnodeType, is private below.
    int32_t Fid = 0;    // user id; class id; school id for the whole-school group
    QString fUsername;  // login name; class id as text; "ss" + school id
    QString FName;      // display name; class name; "所有师生"
    QString Fpassword;  // only the own record holds one; never traced, logged or stored
    int16_t FScore = 0; // rating
    QString fLevel;     // rank text of the rating
    int32_t FSchoolId = 0;
    QString FSchoolName;
    QString FHeadid;  // head picture number; "shi", "banji", "shisheng" for the others
    uint8_t FSex = 9; // 0 male, 1 female
    QDateTime FBirthday;
    int32_t Fbrave = 0; // courage points
    int32_t Fwins = 0;
    int32_t Flose = 0;
    uint8_t isOnLine = 0;
    uint8_t RoleId = 0; // 0 student, 1 teacher, other values as the server sends them
    uint8_t device = 0; // device the person is online with
    int32_t ChildrenTotalCount = 0;
    int32_t ChildrenOnlieCount = 0;
    std::vector<int16_t> classidArray; // classes the person belongs to (or teaches)
    bool isadmin = false;
    bool isReadUserInfo = false; // the details have been fetched
    int32_t daguan = 0;          // level challenge: big level
    int32_t xiaoguan = 0;        // level challenge: small level
    QString lastLoginDate;
    QString FTeacherId;          // a class: login name of its first teacher
    QStringList FTeacherIdArray; // a class: login names of its teachers
    QString FTeacherName;
    uint8_t FType = 0;   // 1 person, 2 class, 3 whole-school group
    bool isRead = false; // the unread messages have been fetched
    uint8_t UnreadNumber = 0;
    uint8_t UnOnlineMsgNumber = 0;
    TStringList FPlsyRecordList; // seven-day record lines
    bool isRight = false;        // in the class being edited
    int16_t FNowServerID = 0;    // game server of the game played now; 0 none
    int16_t FNowGameID = 0;
    int32_t FCurrentClassid = 0; // a class shown in the class pane
    QString FCurrenClassName;

private:
    uint8_t fnodeType = 0; // grouping node kind of the roster; 0 for every other record
};

// One message held in memory.
struct TMessageObj {
    int32_t MsgID = 0; // id in the chat store; 0 for a message made live
    int32_t fid = 0;   // sender
    QString fuserid;
    int32_t FReceiveID = 0; // receiver of a private message
    uint8_t ftype = 0;      // 1 a text message
    QString FContent;
    int32_t FDllMsgid = 0;
    QDateTime FTime;
    int32_t FClassid = 0; // class of a group message; 0 the whole school
};

// One announcement as the tool keeps it in memory (AnnouncementList of TChatState).
struct TAnnouncement {
    int32_t fid = 0;        // running number given when the record is made locally
    int32_t ggid = 0;       // id of its row in the chat store's gonggao table
    int32_t serverDBid = 0; // the server's id; 0 until published
    QString ftitle;
    QString flink; // may be empty
    QString fcontent;
    int16_t fversion = 0;      // 1 when first published, raised by each edit
    int16_t fclassid = 0;      // -1 the whole school
    int32_t fPublisher = 0;    // user id of the publisher
    uint8_t fcixu = 0;         // order number given by the server
    uint8_t fStatus = 0;       // 0 sending failed, 1 published, 99 being sent
    QString fDate;             // date and time as text
    bool ShouldDelete = false; // loaded from the store and not yet confirmed by the server
};

// A list that owns its records, in insertion order, each under a key text, as the tool's
// string lists keep them. Lookups by key go through a hash beside the order, rebuilt after
// the order changes.
template <class T> class TOwnedList {
public:
    int Count() const { return int(FEntries.size()); }
    bool Empty() const { return FEntries.empty(); }
    T& operator[](int Index) const { return *FEntries[size_t(Index)].Record; }
    const QString& Key(int Index) const { return FEntries[size_t(Index)].Key; }

    T& Add(const QString& Key, std::unique_ptr<T> Record)
    {
        if (FIndexValid && !FFirst.contains(Key))
            FFirst.insert(Key, Count());
        FEntries.push_back({Key, std::move(Record)});
        return *FEntries.back().Record;
    }
    T& Insert(int Index, const QString& Key, std::unique_ptr<T> Record)
    {
        FIndexValid = false;
        auto at = FEntries.insert(FEntries.begin() + Index, TEntry{Key, std::move(Record)});
        return *at->Record;
    }
    // The first record under Key, or -1.
    int IndexOf(const QString& Key) const
    {
        if (!FIndexValid) {
            FFirst.clear();
            for (int i = Count() - 1; i >= 0; --i)
                FFirst.insert(FEntries[size_t(i)].Key, i);
            FIndexValid = true;
        }
        return FFirst.value(Key, -1);
    }
    T* Find(const QString& Key) const
    {
        const int i = IndexOf(Key);
        return i < 0 ? nullptr : FEntries[size_t(i)].Record.get();
    }
    // Frees the record.
    void Delete(int Index) { Take(Index); }
    // Removes the record from the list and hands it over.
    std::unique_ptr<T> Take(int Index)
    {
        std::unique_ptr<T> record = std::move(FEntries[size_t(Index)].Record);
        FEntries.erase(FEntries.begin() + Index);
        FIndexValid = false;
        return record;
    }
    // Orders the records by Less, keeping the order of equal ones.
    template <class TLess> void StableSort(TLess Less)
    {
        std::stable_sort(
            FEntries.begin(), FEntries.end(),
            [&Less](const TEntry& A, const TEntry& B) { return Less(*A.Record, *B.Record); });
        FIndexValid = false;
    }
    // Puts Record, one of the list's, where StableSort(Less) would put it. When every other
    // record is in that order already, one pass finds the place and the record alone moves;
    // otherwise the whole list is sorted. False when Record is not in the list.
    template <class TLess> bool PlaceSorted(const T& Record, TLess Less)
    {
        int index = -1;
        int before = 0; // the others that go before Record
        int equal = 0;  // the others neither before nor behind it
        const T* previous = nullptr;
        bool othersInOrder = true;
        for (int i = 0; i < Count(); ++i) {
            const T& other = *FEntries[size_t(i)].Record;
            if (&other == &Record) {
                index = i;
                continue;
            }
            if (previous && Less(other, *previous))
                othersInOrder = false;
            previous = &other;
            if (Less(other, Record))
                ++before;
            else if (!Less(Record, other))
                ++equal;
        }
        if (index < 0)
            return false;
        if (!othersInOrder) {
            StableSort(Less);
            return true;
        }
        // Among the equal ones Record keeps its place: behind those that stood before it.
        const int target = std::clamp(index, before, before + equal);
        const auto at = FEntries.begin();
        if (target < index)
            std::rotate(at + target, at + index, at + index + 1);
        else if (target > index)
            std::rotate(at + index, at + index + 1, at + target + 1);
        if (target != index)
            FIndexValid = false;
        return true;
    }
    void Clear()
    {
        FEntries.clear();
        FFirst.clear();
        FIndexValid = true;
    }

private:
    struct TEntry {
        QString Key;
        std::unique_ptr<T> Record;
    };
    std::vector<TEntry> FEntries;
    mutable QHash<QString, int> FFirst; // key → first index, while FIndexValid
    mutable bool FIndexValid = true;
};

// The chat tool's field cutter: Text loses its leading blanks; an empty Text gives an empty
// Field; otherwise Field becomes the trimmed part before the first Separator, which is removed
// with that part (the rest keeps its blanks), or, without a Separator, all of Text, trimmed,
// and Text becomes empty. (common/myUtils.h's restkept::CutFirstField.)
void CutField(QString& Text, QChar Separator, QString& Field);

// The last member of SchoolUserList whose Fid is Id, or nullptr.
TSelfUserObj* FindSchoolMember(const TChatState& State, int32_t Id);

// The middle score of a rank text's 200-point band: "25级" 100 … "1级" 4900, "1段" 5100 …
// "9段" 6700, "初段" 6900 … "九段" 8500; 0 for any other text.
uint16_t RankTextToScore(const QString& Rank);
// "25级".."1级" give "25k".."1k", "1段".."9段" "1d".."9d", "初段".."九段" "1p".."9p"; any other
// text "25k".
QString RankTextToShortRank(const QString& Rank);

// Every member of SchoolUserList that holds the class loses it.
void RemoveClassFromMembers(TChatState& State, int16_t ClassId);
// Names are login names joined by "`". Every member of the role (0 students, 1 teachers) that
// is listed and lacks the class gets it; every one that is not listed and holds it loses it.
void SetClassStudents(TChatState& State, int16_t ClassId, const QString& Names);
void SetClassTeachers(TChatState& State, int16_t ClassId, const QString& Names);

// The relay link's request frames: [u16 N][u8 kind][u8 command][fields], N counting the bytes
// after it, integers little-endian, a text field a u16 count c and c bytes, each byte one
// character of the text (the tool puts only Base64 texts there).
class TRelayFrameWriter {
public:
    // The most payload bytes a frame may carry: its length is a signed 16-bit number.
    static constexpr int32_t MaxPayload = 32767;

    TRelayFrameWriter(uint8_t Kind, uint8_t Command);

    TRelayFrameWriter& U8(uint8_t Value);
    TRelayFrameWriter& U16(uint16_t Value);
    TRelayFrameWriter& I32(int32_t Value);
    // A text field; a count past 65535 or a character that is not one byte spoils the frame.
    TRelayFrameWriter& Text(const QString& Value);

    // False when a field did not fit or the payload would pass MaxPayload.
    bool Valid() const;
    // The whole frame, length included; empty when not Valid.
    QByteArray Frame() const;

private:
    QByteArray FBytes;  // the frame, its length field still zero
    bool FValid = true; // no field overflowed its count
};

// Appends the frame to SendFrameList under FrameListLock. A frame that is not Valid is not
// queued, and the answer is false, so the caller can tell the user.
bool QueueRelayFrame(TChatState& State, const TRelayFrameWriter& Frame);

// The builders of the requests. Text arguments are already Base64 texts, but for the
// announcement builders, which encode their plain texts themselves. Every builder answers
// false, and queues nothing, when the frame would not fit.
// [u16 2][kind][command]
bool SendCmd(TChatState& State, uint8_t Command);
// [u16 6][kind][command][i32 value]
bool SendCmdInt(TChatState& State, uint8_t Command, int32_t Value);
// [u16 c+5][kind][command][u8 type][u16 c][text]
bool SendCmdText(TChatState& State, uint8_t Command, uint8_t Type, const QString& Text);
// [u16 c+7][kind][command][u16 id][u8 type][u16 c][text]
bool SendCmdWordText(TChatState& State, uint8_t Command, uint8_t Type, uint16_t Id,
                     const QString& Text);
// [u16 c+9][kind][command][i32 id][u8 type][u16 c][text]
bool SendCmdIntText(TChatState& State, uint8_t Command, uint8_t Type, int32_t Id,
                    const QString& Text);
// [u16 N][Kind][command][u16 class id][u8 type][title][content][link], each text Base64-encoded
// here (an empty one is [u16 0]).
bool SendGonggaoNew(TChatState& State, uint8_t Command, uint8_t Kind, uint8_t Type,
                    uint16_t ClassId, const QString& Title, const QString& Content,
                    const QString& Link);
// The same with [i32 announcement id] in place of the class id.
bool SendGonggaoEdit(TChatState& State, uint8_t Command, uint8_t Kind, uint8_t Type,
                     int32_t AnnouncementId, const QString& Title, const QString& Content,
                     const QString& Link);

// The frames the tool builds without a builder of its own, through the same writer:
// the answer to the main client's hello, [u16 2][kind][01];
bool SendRegistration(TChatState& State);
// request 36, the announcements wanted: [u16 4n+2][kind][36][n × u32 server id];
bool SendAnnouncementsWanted(TChatState& State, const QList<uint32_t>& ServerIds);
// requests 45 (start watching) and 46 (stop): [u16 6][kind][command][u16 server][u16 game].
bool SendWatchGame(TChatState& State, uint8_t Command, uint16_t ServerId, uint16_t GameId);

} // namespace chat
