#pragma once
// The list of chat groups on the class tab: one entry for every class of the school and one
// for the whole school, in the order of the group store. A click shows the group in the detail
// pane; a right click offers to write an announcement to the group when the own user may; an
// administrator gets a button that adds a class. The frame also opens a group conversation
// and loads its older messages, through the conversations.
//
// The records belong to TChatState, which frees them with the main window.

#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "chat/FrameChatShow.h"

class QLabel;
class QListWidgetItem;
class QMenu;

namespace chat {

class TChatGroupListBox;
class TChatHost;
class TChatState;
class TConversations;
class TSelfUserObj;

class TGroupChatFrame : public QWidget {
public:
    static constexpr int FrameWidth = 270;
    static constexpr int FrameHeight = 515;
    static constexpr int PanelHeight = 40;
    static constexpr uint32_t PanelFill = 0xE1008080;

    // Fills the list from GroupObjList; the add-class button only for an administrator.
    TGroupChatFrame(TChatState& State, TConversations& Conversations, TChatHost& Host,
                    QWidget* AOwner = nullptr);
    ~TGroupChatFrame() override;

    // An entry for a class made after the list was filled.
    void AddAClass(TSelfUserObj& inData);
    // The class's entry (never the school's) shows its record's name again.
    void ModifyClassName(int32_t _ClassID);
    // The selection is cleared and the class's entry (never the school's) removed.
    void DeleteAClass(int32_t _ClassID);
    // The conversation of a class, or of the school for 0; the next older page of the group
    // conversation shown.
    void ShowChatInfo(int32_t _ClassId);
    void LoadMoreChatData();

    // A left click on an entry: the group in the detail pane.
    void ListBoxItemClick(QListWidgetItem* Item);
    // A double click: the group's conversation, through its chat list entry.
    void ListBoxItemDoubleClick(QListWidgetItem* Item);
    // A right click: the announcement menu, when the own user may write to the group.
    void ListBoxItemRightClick(QListWidgetItem* Item, QPoint Global);
    // The menu's item: the remembered group shown and its announcement editor opened.
    void SendAnnouncement();
    // The menu's text for the group, or empty when the own user may not write to it.
    QString AnnouncementItem(const TSelfUserObj& Group) const;

    TChatGroupListBox* ListBox1 = nullptr;
    QLabel* SkinFMXPanel1 = nullptr;            // "添加新班级"; shown to administrators
    QMenu* GroupMenu = nullptr;                 // rebuilt for each right click
    TSelfUserObj* theSelectedUser = nullptr;    // the group of the last right click
    QListWidgetItem* theSelectedItem = nullptr; // its entry
    // Where the menu opens; at the point given unless set. Not called for an empty menu.
    std::function<void(QMenu& Menu, QPoint Global)> PopupMenu;
    // Set by the main window with the message view's; this frame raises nothing through it.
    TSendOut_Chat OnSendOut;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The row of the class's entry, or -1.
    int classRow(int32_t ClassId) const;
    void layoutParts();

    TChatState& FState;
    TConversations& FConversations;
    TChatHost& FHost;
};

} // namespace chat
