#pragma once
// The relay dispatcher: every frame that arrives on the relay link reaches the part of the
// tool that handles it, one frame a tick, in arrival order. It answers the main client's hello
// itself, hands the roster's frames to the roster panel, the announcements' to the
// announcement list, the watching frame's to the watching frame, shows the results of
// announcement changes, and brings the window to the front or ends the program when the main
// client asks. The same tick also feeds one queued text line of the roster back into it.
//
// The main window owns the dispatcher, sets the components as it makes them (a component not
// made yet, or gone, has its frames dropped) and starts Timer1 when the relay link is up.
//
// The lock. A tick holds FrameListLock only while it takes the first frame out of
// ReceiveFrameList; the frame is handled outside it, so a message box a handler opens never
// stops the link thread from reading and sending. Timer1 stays disabled while a frame is
// handled, so the nested event loop of a box starts no second tick.

#include <QPointer>
#include <QString>
#include <cstdint>

#include "go/board/boardTimer.h"

class TMemoryStream;

namespace chat {

class TChatFrame;
class TChatHost;
class TChatState;
class TGameLookOnFrame;
class TGonggaoShowF;
class TGroupChatFrame;
class TUserListPanel;
class TgonggaoFrame;
struct TSendOutSender;

class TRelayDispatcher {
public:
    // The tick: short enough that the start-up's frames and a busy class chat do not queue up.
    static constexpr int32_t Timer1Interval = 50; // ms
    // Until the own information (frame 3) has arrived, the registration is sent again this often:
    // a main client whose hall link was not up at the hello answers only a second registration.
    static constexpr int32_t RegisterInterval = 5000; // ms

    // Host is the main window: the detail pane, bringing it to the front, ending the program.
    // Its EndProgram must close the window through the event loop, never destroy the
    // dispatcher while a tick runs.
    TRelayDispatcher(TChatState& State, TChatHost& Host);
    ~TRelayDispatcher();
    TRelayDispatcher(const TRelayDispatcher&) = delete;
    TRelayDispatcher& operator=(const TRelayDispatcher&) = delete;

    // One tick: at most one frame from ReceiveFrameList, then at most one line of the roster's
    // localCmdList.
    void Timer1Timer();
    // Acts on one whole frame ([u16 length][u8 type][fields]); the stream is rewound first. Types
    // it does not know, and frames for a component that does not exist, are dropped.
    void DispatchRelayFrame(TMemoryStream& inData);
    // The roster's OnSendOut: "fabugonggao`…" redraws the announcement editor's list,
    // "userinfo`" shows the member's details in the detail pane.
    void TreatRosterWord(const TSendOutSender& Sender, const QString& Msg);
    // The OnSendOut of the chat view and the group list: Head 1 asks for older messages of the
    // chat the view shows.
    void TreatChatViewWord(int32_t Head, const QString& Msg);

    // The components the frames go to; null while not made. Not owned.
    QPointer<TUserListPanel> Roster;
    QPointer<TGonggaoShowF> AnnouncementList;
    QPointer<TgonggaoFrame> AnnouncementEditor;
    QPointer<TGameLookOnFrame> WatchFrame;
    QPointer<TChatFrame> ChatView;
    QPointer<TGroupChatFrame> GroupList;

    // Started by the main window once the relay link is up; stopped for good when it closes.
    go::TBoardTimer Timer1{Timer1Interval};
    // Runs while a registration waits for the own information.
    go::TBoardTimer RegisterTimer{RegisterInterval};
    // The own information has arrived.
    bool SelfInfoArrived() const { return FSelfInfoArrived; }

private:
    void handleFrame(uint8_t Type, const QByteArray& Body);
    void announcementResult(uint8_t Type, int32_t Result);

    TChatState& FState;
    TChatHost& FHost;
    bool FSelfInfoArrived = false;
    bool FEnded = false; // frame 99 was handled: no further tick
};

} // namespace chat
