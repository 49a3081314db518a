/*
 * Shows the user's conversations as rows and opens the one that is clicked. Row n of ListBox1 and
 * entry n of FState.ChatEntryList stand for the same record, so adding, removing and moving have
 * to change both. The entries are plain pointers to records held elsewhere, which must outlive
 * them. A click either opens the conversation at once or first asks the server for held messages.
 * FConversations adds rows through a callback that lives as long as this frame.
 */
#include "chat/userListchatFra.h"

#include <QHash>
#include <QListWidgetItem>
#include <QMenu>
#include <QPair>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "chat/chatGroupItem.h"
#include "chat/chatHost.h"
#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/common.h"
#include "chat/conversations.h"

namespace chat {

TchatListFrame::TchatListFrame(TChatState& State, TChatStore* Store, TConversations& Conversations,
                               TChatHost& Host, QWidget* AOwner)
    : QWidget(AOwner), FState(State), FStore(Store), FConversations(Conversations), FHost(Host)
{
    resize(FrameWidth, FrameHeight);
    // Without this Qt does not paint the Window colour set below for a child widget.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(Fill));
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBox1 = new TChatGroupListBox(this);
    layout->addWidget(ListBox1);
    ListBox1->OnItemClick = [this](QListWidgetItem* Item) { ListBoxItemClick(Item); };
    ListBox1->OnItemRightClick = [this](QListWidgetItem* Item, QPoint Global) {
        ListBoxItemRightClick(Item, Global);
    };
    ChatMenu = new QMenu(this);
    connect(ChatMenu->addAction(QStringLiteral("删除聊天")), &QAction::triggered, this,
            [this] { DeleteChat(); });
    // The list box starts empty, so the entries must as well, or rows and entries would be out of
    // step from the first add.
    FState.ChatEntryList.clear();
    FConversations.AddChatList = [this](TSelfUserObj& Node) { AddChatList(Node); };
}

TchatListFrame::~TchatListFrame()
{
    // The callback captures this frame and would be left dangling if it stayed set.
    FConversations.AddChatList = nullptr;
    FState.ChatEntryList.clear();
}

int TchatListFrame::RowOf(uint8_t Kind, int32_t Id) const
{
    return ListBox1->RowOf(Kind, Id);
}

void TchatListFrame::AddChatList(TSelfUserObj& _User)
{
    const int row = RowOf(_User.FType, _User.Fid);
    if (row >= 0) {
        // The entry keeps its place; its badge shows the count even when it is 0.
        theSelectedItem = ListBox1->item(row);
        TChatGroupListBox::SetBadge(theSelectedItem, true, QString::number(_User.UnreadNumber));
        return;
    }
    theSelectedItem = ListBox1->AddEntry(_User);
    // Appended at the back to match the new row, which MoveToTop takes to be the last one.
    FState.ChatEntryList.push_back(&_User);
}

void TchatListFrame::GetLocalDBGroupChatList()
{
    if (!FStore || !FState.SelfUser)
        return;
    const int32_t own = FState.SelfUser->Fid;
    std::vector<TChatListRow> groups;
    std::vector<TChatListRow> people;
    try {
        // One transaction covers both reads, so groups and people come from the same state of the
        // store. No row is added until both have succeeded; an error leaves the list as it was.
        TSqlTransaction transaction(FStore->Database(), TSqlTransaction::TKind::Deferred);
        groups = FStore->GroupChatEntries(own);
        people = FStore->PrivateChatEntries(own);
        transaction.Commit();
    } catch (const ESqlError&) {
        qWarning("chat: the chat list of the last run could not be read");
        return;
    }
    // The stores by kind and id, the first record of each as the lookups elsewhere find it.
    QHash<QPair<int, int32_t>, TSelfUserObj*> records;
    // insert replaces an earlier value, so walking backwards leaves the record with the lowest
    // index for each key. The people below are walked forwards for the opposite result.
    for (int i = FState.GroupObjList.Count() - 1; i >= 0; --i) {
        TSelfUserObj& group = FState.GroupObjList[i];
        records.insert({group.FType, group.Fid}, &group);
    }
    for (const TChatListRow& row : groups) {
        // A stored chat whose record is not in memory is skipped, not shown without a name.
        if (TSelfUserObj* group = records.value({row.type, row.tofid}))
            AddChatList(*group);
    }
    records.clear();
    for (int i = 0; i < FState.SchoolUserList.Count(); ++i) {
        TSelfUserObj& member = FState.SchoolUserList[i];
        if (member.FType == NodePerson)
            records.insert({NodePerson, member.Fid}, &member); // the last of an id, as elsewhere
    }
    for (const TChatListRow& row : people) {
        if (TSelfUserObj* member = records.value({NodePerson, row.tofid}))
            AddChatList(*member);
    }
}

void TchatListFrame::ListBoxItemClick(QListWidgetItem* Item)
{
    TSelfUserObj* user = TChatGroupListBox::RecordOf(Item);
    if (!user)
        return;
    TChatGroupListBox::SetBadge(Item, false, TChatGroupListBox::BadgeText(Item));
    FHost.ShowChatArea();
    // The range test relies on the order of the node kinds; any other kind only brings up the chat
    // area and keeps its unread count.
    if (user->FType < NodePerson || user->FType > NodeSchool)
        return;
    if (user->UnOnlineMsgNumber == 0)
        user->isRead = true;
    if (user->FType == NodePerson) {
        FHost.SetChatTitle(user->FName + QStringLiteral("[") + user->fLevel + QStringLiteral("]"));
        if (user->isRead) {
            FConversations.OpenPrivateChat(user->Fid);
        } else {
            user->isRead = true;
            // The held messages open the conversation when they arrive.
            if (user->UnreadNumber != 0)
                SendCmdInt(FState, AskPrivateHeld, user->Fid);
            else
                FConversations.OpenPrivateChat(user->Fid);
        }
    } else {
        FHost.SetChatTitle(user->FName);
        // Only a class passes its own id; the other kind that gets here is opened as group 0.
        const int32_t groupId = user->FType == NodeClass ? user->Fid : 0;
        if (user->isRead) {
            FConversations.OpenGroupChat(groupId);
        } else {
            // Marked before the request is sent, so the next click opens the conversation directly
            // and does not ask again.
            user->isRead = true;
            if (user->UnreadNumber == 0)
                FConversations.OpenGroupChat(groupId);
            else if (user->FType == NodeClass)
                SendCmdInt(FState, AskClassHeld, user->Fid);
            else
                SendCmd(FState, AskSchoolHeld);
        }
    }
    // Cleared last, because the branches above read the count to choose between opening and
    // asking.
    user->UnreadNumber = 0;
}

void TchatListFrame::OpenChat(TSelfUserObj& Node)
{
    // AddChatList leaves theSelectedItem on the node's row, whether it was found or has just been
    // added.
    AddChatList(Node);
    if (theSelectedItem) {
        ListBox1->setCurrentItem(theSelectedItem);
        ListBoxItemClick(theSelectedItem);
    }
}

void TchatListFrame::ListBoxItemRightClick(QListWidgetItem* Item, QPoint Global)
{
    if (!Item)
        return;
    // Remembered for DeleteChat, which runs later from the menu and is not given an item.
    theSelectedItem = Item;
    if (PopupMenu)
        PopupMenu(*ChatMenu, Global);
    else
        ChatMenu->popup(Global);
}

void TchatListFrame::removeRow(int Row)
{
    // takeItem hands ownership to the caller, hence the delete at the end; theSelectedItem is
    // reset first so that it does not point to a deleted item.
    QListWidgetItem* item = ListBox1->takeItem(Row);
    if (item == theSelectedItem)
        theSelectedItem = nullptr;
    if (size_t(Row) < FState.ChatEntryList.size())
        FState.ChatEntryList.erase(FState.ChatEntryList.begin() + Row);
    delete item;
}

void TchatListFrame::DeleteChat()
{
    // Kind and id are passed by value, so they stay valid after removeRow has deleted the item
    // they were read from.
    if (theSelectedItem && ListBox1->row(theSelectedItem) >= 0)
        RemoveEntry(TChatGroupListBox::KindOf(theSelectedItem),
                    TChatGroupListBox::IdOf(theSelectedItem));
}

void TchatListFrame::RemoveEntry(uint8_t Kind, int32_t Id)
{
    const int row = RowOf(Kind, Id);
    if (row >= 0)
        removeRow(row);
    // The store is asked even when no row was found. If it fails, the row is already gone from the
    // screen, but the stored chat can come back at the next load.
    if (FStore && FState.SelfUser && !FStore->DeleteChatEntry(Id, FState.SelfUser->Fid, Kind))
        qWarning("chat: a deleted chat stays in the chat store: %s",
                 qUtf8Printable(FStore->LastError()));
}

void TchatListFrame::MoveToTop(TSelfUserObj& Node)
{
    int row = RowOf(Node.FType, Node.Fid);
    if (row < 0) {
        AddChatList(Node);
        row = ListBox1->count() - 1;
    }
    if (row == 0)
        return;
    // Read before takeItem, which moves the current row to another item.
    const bool selected = ListBox1->currentRow() == row;
    QListWidgetItem* item = ListBox1->takeItem(row);
    ListBox1->insertItem(0, item);
    if (selected)
        ListBox1->setCurrentRow(0);
    auto& entries = FState.ChatEntryList;
    // Moves one entry to the front and keeps the order of the rest: row 2 of A, B, C, D gives C,
    // A, B, D, just as the list box now shows it.
    if (size_t(row) < entries.size())
        std::rotate(entries.begin(), entries.begin() + row, entries.begin() + row + 1);
}

} // namespace chat
