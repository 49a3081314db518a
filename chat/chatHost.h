#pragma once
// What the chat list, the group list and the chat pane ask of the tool's main window. The main
// window implements it; the tests record the calls.

#include <QString>

namespace chat {

class TSelfUserObj;

class TChatHost {
public:
    virtual ~TChatHost() = default;
    // The title over the right area.
    virtual void SetChatTitle(const QString& Title) = 0;
    // The chat pane in front; the detail pane hidden.
    virtual void ShowChatArea() = 0;
    // The node in the detail pane (a person, a class or the whole-school group).
    virtual void ShowRightLayout(TSelfUserObj& Node) = 0;
    virtual void HideAnnouncementArea() = 0;
    // The announcements are in line with the server (or gave up waiting): the loading layout
    // hidden and isLoadOverDate set, which unlocks the window's tabs.
    virtual void HideLoadingLayout() = 0;
    // The announcement editor on the class or the whole school of Group, already shown.
    virtual void ManageAnnouncements(TSelfUserObj& Group) = 0;
    // The dialog that adds a class.
    virtual void AddANewClass() = 0;
    // The conversation of a member or a group opened from a list other than the chat list:
    // its chat list entry made or found, then opened as a click on it opens it.
    virtual void OpenChat(TSelfUserObj& Node) { (void)Node; }

    // What the relay dispatcher asks. A host without a detail pane or a window of its own
    // (a test, a benchmark) may leave them as they are.
    // The window in front: raised, activated, and shown normal when it was minimised.
    virtual void BringToFront() {}
    // The program ends through the window's normal close (the store saved, the link stopped).
    virtual void EndProgram() {}
    // The detail pane's "观看对局" button shown or hidden.
    virtual void SetLookOnButtonVisible(bool Visible) { (void)Visible; }
    // A member's details have arrived: the detail pane shows them.
    virtual void ShowUserInfo(TSelfUserObj& Member) { (void)Member; }
};

} // namespace chat
