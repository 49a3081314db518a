#pragma once
// The list of open chats in the chat area of the main window: one entry per member or group
// with which messages were exchanged, its name, head picture and unread badge. A click opens
// the conversation (asking the server for the messages it holds first, when there are some);
// the context menu deletes an entry. Entries come from arriving messages (the conversations'
// AddChatList hook, which this frame fills while it lives), from the chat store's entries of
// the last run, and from the messages the user sends. TChatState's ChatEntryList holds the
// records shown, in entry order; the main window saves it at shutdown.
//
// Entries are told apart by kind and id, so a class and a member of the same number keep an
// entry each, as the chat store keeps a row each.

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>

class QListWidgetItem;
class QMenu;

namespace chat {

class TChatGroupListBox;
class TChatHost;
class TChatState;
class TChatStore;
class TConversations;
class TSelfUserObj;

class TchatListFrame : public QWidget {
public:
    static constexpr int FrameWidth = 275;
    static constexpr int FrameHeight = 541;
    static constexpr uint32_t Fill = 0xFFE2E4E6;
    // The requests asking for the messages the server holds: of a member, the school, a class.
    static constexpr uint8_t AskPrivateHeld = 19;
    static constexpr uint8_t AskSchoolHeld = 4;
    static constexpr uint8_t AskClassHeld = 5;

    // Store may be null: nothing is restored or deleted from it then.
    TchatListFrame(TChatState& State, TChatStore* Store, TConversations& Conversations,
                   TChatHost& Host, QWidget* AOwner = nullptr);
    // Empties ChatEntryList and the conversations' AddChatList hook.
    ~TchatListFrame() override;

    // The entry of the record's kind and id shows its count with the badge, and is selected;
    // without one, a new entry is appended.
    void AddChatList(TSelfUserObj& _User);
    // The entries of the last run: the group entries found in the group store, then the
    // private ones found in the member store.
    void GetLocalDBGroupChatList();
    // Opens the conversation of an entry.
    void ListBoxItemClick(QListWidgetItem* Item);
    // Opens Node's conversation through its entry, added (or updated) as for an arriving
    // message and then opened as a click on it opens it.
    void OpenChat(TSelfUserObj& Node);
    // The right button remembers the entry and opens the menu at Global.
    void ListBoxItemRightClick(QListWidgetItem* Item, QPoint Global);
    // The menu's "删除聊天": removes theSelectedItem's entry and its chat store row; the record,
    // its counts and its messages stay.
    void DeleteChat();
    // Removes the entry of that kind and id, when there is one, and its chat store row.
    void RemoveEntry(uint8_t Kind, int32_t Id);
    // The entry of a conversation the user just wrote to goes to the top; one is made when
    // there is none.
    void MoveToTop(TSelfUserObj& Node);

    // The row of the entry of that kind and id, or -1.
    int RowOf(uint8_t Kind, int32_t Id) const;

    TChatGroupListBox* ListBox1 = nullptr;
    QListWidgetItem* theSelectedItem = nullptr; // last added, updated or right-clicked
    QMenu* ChatMenu = nullptr;                  // "删除聊天"
    // Where the menu opens; at the point given unless set.
    std::function<void(QMenu& Menu, QPoint Global)> PopupMenu;

private:
    void removeRow(int Row);

    TChatState& FState;
    TChatStore* FStore;
    TConversations& FConversations;
    TChatHost& FHost;
};

} // namespace chat
