#pragma once
// The chat list's, the group list's and the chat pane's test support: a main window that
// records what they ask of it, and a tool of own user 7 (school 900) with members 5, 6 and
// 1002, the school group, class 12 and class 1002, on a temporary chat store.

#include <QDateTime>
#include <QListWidgetItem>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <mutex>

#include "chat/FrameChatShow.h"
#include "chat/chatGroupItem.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/conversations.h"
#include "chat/userListchatFra.h"
#include "platform/rtl/paths.h"

namespace chat::test {

class TRecordingHost : public TChatHost {
public:
    void SetChatTitle(const QString& Title) override { Calls << "title " + Title; }
    void ShowChatArea() override { Calls << "chat area"; }
    void ShowRightLayout(TSelfUserObj& Node) override
    {
        Calls << QStringLiteral("right %1:%2").arg(Node.FType).arg(Node.Fid);
    }
    void HideAnnouncementArea() override { Calls << "hide announcements"; }
    void HideLoadingLayout() override { Calls << "loaded"; }
    void ManageAnnouncements(TSelfUserObj& Group) override
    {
        Calls << QStringLiteral("announce %1:%2").arg(Group.FType).arg(Group.Fid);
    }
    void AddANewClass() override { Calls << "add class"; }
    void BringToFront() override { Calls << "front"; }
    void EndProgram() override { Calls << "end"; }
    void SetLookOnButtonVisible(bool Visible) override
    {
        Calls << QStringLiteral("lookon %1").arg(int(Visible));
    }
    void ShowUserInfo(TSelfUserObj& Member) override
    {
        Calls << QStringLiteral("userinfo %1").arg(Member.Fid);
    }

    QStringList Calls;
};

// Every character 10 wide, 17 high.
class TFlatMetrics : public TChatTextMetrics {
public:
    float TextWidth(const QString& Text) const override { return 10.0f * float(Text.size()); }
    float TextHeight(const QString&) const override { return 17; }
};

// An empty chat store in Dir, which becomes the program folder.
inline std::unique_ptr<TChatStore> OpenEmptyChatStore(const QTemporaryDir& Dir)
{
    SetProgramFolder(Dir.path());
    WriteEmptyChatStore(Dir.filePath("chat.db"));
    return std::make_unique<TChatStore>(Dir.filePath("chat.db"), QString());
}

// Own user 7 of school 900, "我" with head 3.
inline void SetOwnUser(TChatState& State)
{
    State.SelfUser = std::make_unique<TSelfUserObj>();
    State.SelfUser->Fid = 7;
    State.SelfUser->FSchoolId = 900;
    State.SelfUser->FName = QStringLiteral("我");
    State.SelfUser->FHeadid = "3";
}

// A chat view measuring with Metrics, tracing no wraps, its load timer run by the test.
inline std::unique_ptr<TChatFrame> MakeChatView(TChatTextMetrics& Metrics)
{
    auto view = std::make_unique<TChatFrame>();
    view->SetTextMetrics(&Metrics);
    view->WrapTrace() = TTraceFile(QString());
    view->LoadTimer().SetManual();
    return view;
}

struct TChatTool {
    QTemporaryDir Dir;
    TChatState State;
    std::unique_ptr<TChatStore> Store;
    TFlatMetrics Metrics;
    std::unique_ptr<TChatFrame> View;
    std::unique_ptr<TConversations> Conversations;
    TRecordingHost Host;
    std::unique_ptr<TchatListFrame> ChatList;
    int Ticks = 0;

    TChatTool()
    {
        Store = OpenEmptyChatStore(Dir);
        SetOwnUser(State);
        Member(5, QStringLiteral("小明"));
        Member(6, QStringLiteral("小红"));
        Member(1002, QStringLiteral("小刚"));
        Group(QStringLiteral("ss900"), 900, NodeSchool, QStringLiteral("所有师生"));
        Group(QStringLiteral("12"), 12, NodeClass, QStringLiteral("一班"));
        Group(QStringLiteral("1002"), 1002, NodeClass, QStringLiteral("二班"));
        View = MakeChatView(Metrics);
        // Some other conversation is shown at start.
        View->CurrentChatType = ChatTypePrivate;
        View->CurrentUserID = 99;
        Conversations = std::make_unique<TConversations>(State, Store.get());
        Conversations->ChatView = View.get();
        Conversations->Now = [this] {
            return QDateTime(QDate(2024, 3, 15), QTime(9, 0)).addSecs(60 * ++Ticks);
        };
        ChatList = std::make_unique<TchatListFrame>(State, Store.get(), *Conversations, Host);
    }
    ~TChatTool()
    {
        ChatList.reset();
        SetProgramFolder(QString());
    }

    TSelfUserObj& Member(int32_t Id, const QString& Name)
    {
        auto m = std::make_unique<TSelfUserObj>();
        m->Fid = Id;
        m->FName = Name;
        m->fLevel = QStringLiteral("5级");
        m->FHeadid = QString::number(Id);
        m->FType = NodePerson;
        return State.SchoolUserList.Add(QString::number(Id), std::move(m));
    }
    TSelfUserObj& Group(const QString& Key, int32_t Id, uint8_t Type, const QString& Name)
    {
        auto g = std::make_unique<TSelfUserObj>();
        g->Fid = Id;
        g->FType = Type;
        g->FName = Name;
        g->FHeadid = Type == NodeSchool ? QStringLiteral("shisheng") : QStringLiteral("banji");
        return State.GroupObjList.Add(Key, std::move(g));
    }
    TSelfUserObj& MemberOf(int32_t Id) { return *FindSchoolMember(State, Id); }
    TSelfUserObj& GroupOf(const QString& Key) { return *State.GroupObjList.Find(Key); }

    // The frames queued for the relay link, as hex, and the queue emptied.
    QStringList TakeFrames()
    {
        std::lock_guard lock(State.FrameListLock);
        QStringList out;
        for (const QByteArray& f : State.SendFrameList)
            out << QString::fromLatin1(f.toHex(' '));
        State.SendFrameList.clear();
        return out;
    }
    // The chat list's entries, top to bottom, as kind:id, with "+count" for a shown badge.
    QStringList Entries() const
    {
        QStringList out;
        const TChatGroupListBox& list = *ChatList->ListBox1;
        for (int i = 0; i < list.count(); ++i) {
            const QListWidgetItem* item = list.item(i);
            QString entry = QStringLiteral("%1:%2")
                                .arg(TChatGroupListBox::KindOf(item))
                                .arg(TChatGroupListBox::IdOf(item));
            if (TChatGroupListBox::BadgeVisible(item))
                entry += "+" + TChatGroupListBox::BadgeText(item);
            out << entry;
        }
        return out;
    }
    // ChatEntryList as kind:id.
    QStringList EntryRecords() const
    {
        QStringList out;
        for (const TSelfUserObj* r : State.ChatEntryList)
            out << QStringLiteral("%1:%2").arg(r->FType).arg(r->Fid);
        return out;
    }
    // The view's messages, top to bottom, as side + text.
    QStringList Shown() const
    {
        QStringList out;
        TSelfListView* list = View->ChatListView();
        for (int32_t i = 0; i < list->GetItemsCount(); ++i) {
            const TSelfListItem* row = list->Row(i);
            if (row && !row->isFree && !row->AlwaysOnTop)
                out << QString::number(row->SendUserType) + row->MsgStr;
        }
        return out;
    }
};

} // namespace chat::test
