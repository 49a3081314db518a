/*
 * Lets a test write a frame body as a chain of calls and read back what the panel did as plain
 * strings. TBody appends each value to one byte array and converts to QByteArray by itself, so a
 * chain can be passed straight to ReadFrame. TRosterFixture fills in State first, builds the panel
 * on it and turns hook calls into lines in Calls, in the order made; TakeCalls empties the list so
 * that each step is compared alone. The hooks capture the fixture's address, so it has to stay
 * where it was built.
 */
#pragma once
// The roster panel's test support: a little-endian body builder for the relay frames, and a
// panel on its own state whose hooks record what they are called with.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "chat/chatState.h"
#include "chat/userlist.h"
#include "common/dayTime.h"
#include "common/myUtils.h"

namespace chat::test {

class TBody {
public:
    TBody& U8(uint32_t Value) { return put(Value, 1); }
    TBody& U16(uint32_t Value) { return put(Value, 2); }
    TBody& U32(uint32_t Value) { return put(Value, 4); }
    TBody& F64(double Value)
    {
        // Shifting the copied bit pattern writes the low byte first on any host: 1.0 gives six
        // zero bytes, then F0 3F.
        uint64_t bits = 0;
        static_assert(sizeof bits == sizeof Value);
        std::memcpy(&bits, &Value, sizeof bits);
        for (int i = 0; i < 8; ++i)
            FBytes.append(char((bits >> (8 * i)) & 0xFF));
        return *this;
    }
    TBody& Time(const QDateTime& Moment) { return F64(DateTimeToDays(Moment)); }
    // A relay text: i16 count and the Base64 characters of the UTF-8 text.
    TBody& Text(const QString& Value)
    {
        const QByteArray base64 = Base64EncodeText(Value).toLatin1();
        // The count is of encoded characters, not of the text's own: abc becomes YWJj, written as
        // 04 00 and those four.
        U16(uint32_t(base64.size()));
        FBytes += base64;
        return *this;
    }
    TBody& Raw(const QByteArray& Bytes)
    {
        FBytes += Bytes;
        return *this;
    }
    // UTF-16 big-endian code units of Value.
    static QByteArray Utf16Be(const QString& Value)
    {
        QByteArray bytes;
        // Goes by UTF-16 units, so 王 (U+738B) gives 73 8B, and a character outside the basic plane
        // gives two units, four bytes.
        for (QChar c : Value) {
            bytes.append(char(c.unicode() >> 8));
            bytes.append(char(c.unicode() & 0xFF));
        }
        return bytes;
    }
    const QByteArray& Bytes() const { return FBytes; }
    operator QByteArray() const { return FBytes; }

private:
    // Writes the low Width bytes, lowest first, and drops the rest: 0x12345 gives 45 23 01 00 with
    // width 4 and 45 23 with width 2.
    TBody& put(uint32_t Value, int Width)
    {
        for (int i = 0; i < Width; ++i)
            FBytes.append(char((Value >> (8 * i)) & 0xFF));
        return *this;
    }
    QByteArray FBytes;
};

// A panel with recording hooks; the own user has id 7 in school 900.
struct TRosterFixture {
    // Declared before Panel, so it is destroyed after the panel that works on it.
    TChatState State;
    std::unique_ptr<TUserListPanel> Panel;
    QStringList Calls; // one line per hook call

    explicit TRosterFixture(TChatStore* Store = nullptr, TClassDataConfig Config = {})
    {
        State.SelfUser = std::make_unique<TSelfUserObj>();
        State.SelfUser->Fid = 7;
        State.SelfUser->FSchoolId = 900;
        State.SelfUser->FSchoolName = QStringLiteral("实验小学");
        State.SelfUser->fUsername = QStringLiteral("me7");
        Panel = std::make_unique<TUserListPanel>(State, Store, std::move(Config), nullptr, false);
        TUserListHooks& h = Panel->Hooks;
        h.SetStatusText = [this](const QString& Text) { Calls << "status " + Text; };
        h.LoadOwnPicture = [this](const QString& File) { Calls << "picture " + File; };
        h.ShowMessage = [this](const QString& Text) { Calls << "message " + Text; };
        h.RestoreGroupChatList = [this] { Calls << "restore"; };
        h.PrivateMessageArrived = [this](int32_t S, int32_t T, const QString& Text) {
            Calls << QStringLiteral("private %1 %2 [%3]").arg(S).arg(T).arg(Text);
        };
        h.SchoolMessageArrived = [this](int32_t S, int32_t T, const QString& Text) {
            Calls << QStringLiteral("school %1 %2 [%3]").arg(S).arg(T).arg(Text);
        };
        h.ClassMessageArrived = [this](int32_t S, int32_t T, int32_t C, const QString& Text) {
            Calls << QStringLiteral("class %1 %2 %3 [%4]").arg(S).arg(T).arg(C).arg(Text);
        };
        h.OfflineMessageArrived = [this](const TOfflineMessage& M) {
            Calls << QStringLiteral("offline %1 %2 %3 %4 [%5]")
                         .arg(M.FrameType)
                         .arg(M.SenderId)
                         .arg(M.ClassId)
                         .arg(M.MsgType)
                         .arg(M.Text);
        };
        h.OfflineMessagesDone = [this](uint8_t Type, int32_t, int32_t) {
            Calls << QStringLiteral("done %1").arg(Type);
        };
        h.RebuildRoster = [this] { Calls << "rebuild"; };
        h.MoveMember = [this](TSelfUserObj& M, uint8_t S) {
            Calls << QStringLiteral("move %1 %2").arg(M.Fid).arg(S);
        };
        h.MarkMemberRow = [this](TSelfUserObj& M) {
            Calls << QStringLiteral("mark %1").arg(M.Fid);
        };
        h.RepaintRoster = [this] { Calls << "repaint"; };
        h.ShowAnnouncementList = [this] { Calls << "announcements"; };
        Panel->OnSendOut = [this](const TSendOutSender& Sender, const QString& Msg) {
            // The number names the sender: the member's id, else the announcement's ggid, else -1.
            // A member comes first if both are set.
            const int32_t id = Sender.Member         ? Sender.Member->Fid
                               : Sender.Announcement ? Sender.Announcement->ggid
                                                     : -1;
            Calls << QStringLiteral("sendout %1 %2").arg(id).arg(Msg);
        };
    }

    TSelfUserObj& AddMember(int32_t Id, const QString& Login, uint8_t Role = 0)
    {
        auto member = std::make_unique<TSelfUserObj>();
        member->Fid = Id;
        member->fUsername = Login;
        member->RoleId = Role;
        member->FType = 1;
        // The list takes ownership, and tests watch later changes through the returned reference.
        // The key is the id in decimal, so member 20 is found under "20".
        return State.SchoolUserList.Add(QString::number(Id), std::move(member));
    }
    TSelfUserObj& AddGroup(const QString& Key, int32_t Id, uint8_t Type)
    {
        auto group = std::make_unique<TSelfUserObj>();
        group->Fid = Id;
        group->FType = Type;
        group->fUsername = Key;
        return State.GroupObjList.Add(Key, std::move(group));
    }
    // The payloads of the queued relay requests, after the length and the kind.
    QStringList Requests()
    {
        std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
        QStringList out;
        // Two length bytes and one kind byte are cut off, so a frame 02 00 04 09 reads as 09.
        for (const QByteArray& frame : State.SendFrameList)
            out << QString::fromLatin1(frame.mid(3).toHex());
        return out;
    }
    QStringList TakeCalls()
    {
        QStringList calls = Calls;
        Calls.clear();
        return calls;
    }
};

} // namespace chat::test
