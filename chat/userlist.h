#pragma once
// The roster panel's data side: the readers of the relayed hall frames that concern people and
// chats, the queue of text lines they produce and CheckMsgFromSocket, which acts on them, and
// the start-up that fetches the school's class data and turns it into the member and group
// stores. Everything here runs on the UI thread; the class-data fetch thread reaches it only
// through its synchronised status call.
//
// The visible side is the roster view: the school's members as a tree of strength groups with
// the teachers in a group of their own, online members first, and a flat list of the members
// a search finds. The panel fills the hooks of the roster and of the arriving messages itself
// (RebuildRoster, MoveMember, MarkMemberRow, RepaintRoster and the message hooks, the last
// through Conversations); the main window fills the others.
//
// Units: userlist.cpp (the panel's life and the bounded reader), userlistFrames.cpp (the
// frame readers), userlistLines.cpp (CheckMsgFromSocket and its keyword table),
// userlistClassData.cpp (the class-data start-up), userlistView.cpp (the views, the tree, the
// search, clicks and menus), userlistPaint.cpp (the painters of the rows).

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "chat/chatState.h"
#include "chat/common.h"
#include "chat/conversations.h"
#include "chat/selfListView.h"
#include "platform/os/settings.h"

class QLabel;
class QMenu;
class QPainter;
class TScrollBar;

namespace chat {

class TChatStore;
class TDataObtain;

// The rank text of a member's rating; ratings from 8600 on are held at 8599, the top rank.
QString RankTextOfRating(int32_t Rating);

// Reads the fields of one relay frame's body, bounded by the frame's end: a number past the
// end reads as zero (the bytes that are there filled up with zeros), a text or a run of bytes
// takes only the bytes left, and nothing outside the frame is ever read.
class TRelayReader {
public:
    TRelayReader(const char* Data, int64_t Size) : FData(Data), FSize(Size < 0 ? 0 : Size) {}
    // The reader keeps no copy: Bytes must outlive it.
    explicit TRelayReader(const QByteArray& Bytes) : TRelayReader(Bytes.constData(), Bytes.size())
    {
    }
    TRelayReader(QByteArray&&) = delete;

    uint8_t U8() { return uint8_t(number(1)); }
    int16_t I16() { return int16_t(number(2)); }
    uint16_t U16() { return uint16_t(number(2)); }
    uint32_t U32() { return uint32_t(number(4)); }
    int32_t I32() { return int32_t(number(4)); }
    double F64();
    // A relay time: days since 30 December 1899 as a little-endian double. A value that is
    // not finite or lies outside the years 1 to 9999 is taken as now, and logged.
    QDateTime Time();
    // A relay text: a u16 count n and n bytes, each one Base64 character, decoded to the UTF-8
    // text they carry; a count of 0 is the empty text. A frame holds less than 32,768 bytes,
    // but a text of records put together from several frames (announcements, paged messages)
    // may be longer.
    QString Text();
    // A u16 count n and n bytes, each taken as the character of its code.
    QString Latin1Text();
    // The next Count bytes, or those left.
    QByteArray Raw(int64_t Count);
    QByteArray Rest() { return Raw(Remaining()); }
    void Skip(int64_t Count);

    int64_t Position() const { return FPos; }
    int64_t Remaining() const { return FSize - FPos; }
    bool AtEnd() const { return FPos >= FSize; }

private:
    uint64_t number(int Width);

    const char* FData; // not owned
    int64_t FSize;
    int64_t FPos = 0;
};

// Who a raise of OnSendOut concerns: a member whose details arrived ("userinfo`"), or an
// announcement whose publish was answered ("fabugonggao`" + its local id).
struct TSendOutSender {
    TSelfUserObj* Member = nullptr;
    TAnnouncement* Announcement = nullptr;
};
using TOnSendOut = std::function<void(const TSendOutSender& Sender, const QString& Msg)>;

// What the keywords and frames lead to in the parts that show them: the main window, the
// conversations, the chat list, the roster view and the announcements. Unassigned hooks do
// nothing.
struct TUserListHooks {
    std::function<void(const QString& Text)> SetStatusText;  // the main window's status text
    std::function<void(const QString& File)> LoadOwnPicture; // the own-picture image
    std::function<void(const QString& Text)> ShowMessage;    // the platform's message box
    std::function<void()> RestoreGroupChatList;              // the chat store's group entries
    std::function<void(int32_t Sender, int32_t Type, const QString& Text)> PrivateMessageArrived;
    std::function<void(int32_t Sender, int32_t Type, const QString& Text)> SchoolMessageArrived;
    std::function<void(int32_t Sender, int32_t Type, int32_t ClassId, const QString& Text)>
        ClassMessageArrived;
    std::function<void(const TOfflineMessage& Message)> OfflineMessageArrived;
    // After a paged frame's last message; the frame's sender (24) and class (27).
    std::function<void(uint8_t FrameType, int32_t SenderId, int32_t ClassId)> OfflineMessagesDone;
    std::function<void()> RebuildRoster; // the roster view from the store
    std::function<void(TSelfUserObj& Member, uint8_t State)> MoveMember; // an online notice
    std::function<void(TSelfUserObj& Member)> MarkMemberRow;             // its row to be repainted
    std::function<void()> RepaintRoster;
    std::function<void()> ShowAnnouncementList;
    // What a click on a member row asks of the main window: the member's detail pane, and the
    // history program with the login name, the own role and school as texts, the display
    // name, the rank text and the class id "-1".
    std::function<void(TSelfUserObj& Member)> ShowRightLayout;
    // What a double click on a member row asks: the private conversation with the member.
    std::function<void(TSelfUserObj& Member)> OpenChat;
    std::function<void(const QString& UserName, const QString& RoleId, const QString& SchoolId,
                       const QString& AliaName, const QString& Level, const QString& ClassId)>
        OpenHistoryGameExe;
};

// The class-data start-up's settings.
struct TClassDataConfig {
    TPlatformSettings Settings; // web_port, classlist_check and the class-data proof key
    QString WebHost;            // the web service host; the first mirror when empty
};

class TUserListPanel : public QWidget {
public:
    static constexpr int32_t Timer1Interval = 50; // ms
    // The page that names the class-data servers, and its connect time-out.
    static constexpr const char* ServerListPage = "/dudizuzaduz/getUserlistServerAddress.php";
    static constexpr int32_t ServerListTimeout = 5000;

    // Store may be null (no offline draining, no announcement rows). With StartTimer false,
    // timer1 is not started: the owner (a test) calls Timer1Timer itself.
    TUserListPanel(TChatState& State, TChatStore* Store, TClassDataConfig Config,
                   QWidget* AOwner = nullptr, bool StartTimer = true);
    ~TUserListPanel() override;

    // ----- the frame readers: Data is the frame's body just behind its type byte.
    void ReadSelfUserInfo(const QByteArray& Data);
    void ReadUnReadMessageCount(const QByteArray& Data);
    // Frames 24, 26, 27; the page header is read from Data.
    void ReadPageInfoStream(const QByteArray& Data, uint8_t Type);
    void ReadGroupChatMsgCount(const QByteArray& Data);
    void ReadOnLineUser(const QByteArray& Data);
    void ReadOnLineNotify(const QByteArray& Data);
    void ReadOnlineMsg(const QByteArray& Data);
    void ReadSchoolOnlineMsg(const QByteArray& Data);
    void ReadClassOnlineMsg(const QByteArray& Data);
    void ReadHead(const QByteArray& Data);
    void ReadStudentInfo(const QByteArray& Data);
    void ReadGongGaoIdStatus(const QByteArray& Data);
    void ReadWhoChessOnLine(const QByteArray& Data);
    // Gives back the member id, the state and the text (server id, blank, game id, blank and
    // the frame's characters; empty when the frame carries none).
    QString ReadWhoChessStatus(const QByteArray& Data, int32_t& inUID, uint8_t& inS);
    // Hands a frame of one of the types above to its reader; false for any other type.
    bool ReadFrame(uint8_t Type, const QByteArray& Data);

    // ----- the lines.
    void CheckMsgFromSocket(const QString& Msg);
    // Sorts SchoolUserList online first and repaints the roster view.
    void RepaintUserList();
    // Orders SchoolUserList by isOnLine, highest first (stable).
    void SortOnlineFirst();
    // The same order after Member's state changed: when only Member is out of it, Member
    // alone moves.
    void PlaceOnlineFirst(const TSelfUserObj& Member);

    // ----- the class-data start-up.
    // Asks the server-list page for the class-data servers and starts the fetch thread.
    void StartClassData();
    // The fetch thread's event: appended to cmdUserList.
    void ClassDataEvent(int32_t Head, const QString& Msg);
    // One tick of timer1: handles the first line of cmdUserList.
    void Timer1Timer();
    // The random line of a server-list reply, or empty when it has none.
    static QString PickServerLine(const QString& Reply);

    // ----- the roster view.
    // Group rows, member rows in the tree, and rows of the search list.
    static constexpr float GroupRowWidth = 280;
    static constexpr float GroupRowHeight = 30;
    static constexpr float MemberRowHeight = 60;
    static constexpr float SearchRowHeight = 70;
    static constexpr int32_t BarWidth = 7;
    static constexpr int32_t GroupCount = 7;
    static constexpr uint8_t TeacherGroup = 7;

    // The group (node type 1 to 7) of a member: teachers 7, the others by rating.
    static uint8_t GroupOfMember(const TSelfUserObj& Member);

    // (Re)creates the seven group rows at the top of the work list.
    void drawGroupLevelList();
    // Rebuilds the tree from SchoolUserList, in store order, without the own user and roles
    // other than 0 and 1.
    void BuildUserTree();
    // An online notice of a member with a row: its group's online count follows (never below
    // 0) and the row goes right behind the last other online member of the group.
    void MoveUserInGroup(TSelfUserObj& Member, uint8_t State);
    // Marks the member's row for repainting.
    void MarkUserRow(const TSelfUserObj& Member);
    // Shows the members whose name holds inStr (exact, case-sensitive), or the tree again for
    // an empty text.
    void SearchAUser(const QString& inStr);

    // The painters of the tree's rows and of the search rows.
    void DrawMethodOfItem(TListObject* Sender, QPainter& theCanvas, const QRectF& DST, float& nw);
    void DrawSearchItem(TListObject* Sender, QPainter& theCanvas, const QRectF& DST, float& nw);
    // Mouse-up on a member row of either list: the right button opens the member menu, any
    // other asks for the member's detail pane.
    void clickUserItem(TListObject* Sender, TMouseButton Button, TShiftState Shift, float X,
                       float Y);
    // Mouse-up on a group row: expands or collapses it.
    void ItemMouseUp(TListObject* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
    // A double click on a member row of either list: the private conversation with the
    // member (the own user has none).
    void DbCLickUserItem(TListObject* Sender);
    void MouseMoveUserItem(TListObject*, TShiftState, float, float) {}

    // The conversation operations of a private chat.
    void OpenPrivateChat(TSelfUserObj& Member);
    void LoadMoreChatData();

    tree::TSelfListView* WorkListView = nullptr;   // the tree; a child of the panel
    tree::TSelfListView* SearchListView = nullptr; // the search results; hidden
    TScrollBar* Scrollbar1 = nullptr;              // the tree's bar, at the right
    TScrollBar* ScrollBar2 = nullptr;              // the search list's bar; hidden
    QLabel* NoteText = nullptr;                    // "未找到任何记录" over the search list
    QMenu* UserMenu = nullptr;                     // the member menu of a right click
    TOwnedList<TSelfUserObj> levelList;            // the seven group records, "note1" …
    QHash<QString, tree::TSelfListItem*> LevelItemList; // "note1" … "note7" → group row
    QHash<QString, tree::TSelfListItem*> AllItemList;   // member id → member row
    TSelfUserObj* theSelectedUserItem = nullptr;        // member of the last right click
    QString topClickBtn = QStringLiteral("4");          // the tree grouped by strength
    // Where the member menu opens; at the cursor unless set.
    std::function<void(QMenu& Menu)> PopupMenu;
    // The conversation operations; the main window's, not owned. Null: messages are dropped.
    TConversations* Conversations = nullptr;

    QStringList localCmdList; // the line queue, consumed by the main window one a tick
    QStringList cmdUserList;  // events of the fetch thread, "number`text"
    int32_t TheClassIndex = 0;
    TOnSendOut OnSendOut;
    TUserListHooks Hooks;
    QPointer<TDataObtain> theUserListSocket; // the class-data fetch thread while it runs

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    enum class TRowKind { Group, Member, Search };
    // A row of the kind with its painter and handlers.
    std::unique_ptr<tree::TSelfListItem> newRow(TRowKind Kind, float Width, float Height,
                                                TSelfUserObj* Record);
    void buildViews();
    void fillHooks();
    void layoutViews();
    tree::TSelfListItem* groupRow(uint8_t Group) const;
    TSelfUserObj* groupRecord(uint8_t Group) const;
    // A picture file under the program folder, kept once read; null when missing.
    const QImage& picture(const QString& Relative);
    void drawBadge(QPainter& Canvas, const TSelfUserObj& Member, float ListWidth, float RowHeight,
                   bool InSearch);
    void menuHistory();
    void menuDetail();

    QHash<QString, QImage> FPictures;
    void status(const QString& Text);
    void sendRequest(uint8_t Command);
    void handleClassEvent(int32_t Head, const QString& Text);
    void askForClass();
    void buildMemberStore();
    void addSchoolGroup();
    void buildClassGroups();
    void assignClassMembers();
    void closeFetch();
    void readPagedMessages(uint8_t Type);

    TChatState& FState;
    TChatStore* FStore;
    TClassDataConfig FConfig;
    QTimer timer1;
};

} // namespace chat
