#pragma once
// The classroom's main form: reads the launch record, keeps the link, pumps one received frame
// per 25 ms tick into the dispatcher and hosts the board frame once the room is entered.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "classroom/CommonUse.h"
#include "classroom/TCPCon_Thread.h"
#include "classroom/classBoardFrame.h"
#include "go/board/boardTimer.h"
#include "platform/rtl/streams.h"

namespace classroom {

// The nine fields of the record the main client starts the classroom with, joined by "`".
struct TLaunchRecord {
    QString UserName;         // the login name
    QString AliasName;        // the display name
    QString Password;         // left empty on the command line; the private channel brings it
    QString ServerIP;         // the classroom server's address
    QString ServerPort;       // its port, decimal
    QString RoomIdText;       // the room id as written
    QString RoomName;         // the room's name
    QString TeacherName;      // the teacher's login name
    QString TeacherAliasName; // the teacher's display name

    // The room id; false when the field is not a whole number from 0 to 2^31 - 1.
    bool RoomId(int32_t& Id) const;
};

// Cuts the fields one after the other; missing fields stay empty.
TLaunchRecord ReadLaunchRecord(const QString& Text);

// A board frame waiting for the voice: its class time and the inflated frame after it.
struct TQueuedBoardFrame {
    uint32_t TimeS = 0;
    std::unique_ptr<TMemoryStream> Data;
};

// A record note with its time.
struct TSinglePuInfo {
    uint32_t theTimeS = 0;
    QString theMsg;
};

// What the form is started with.
struct TYYFormSetup {
    QString LaunchRecord; // the first command-line argument
    QString Password;     // from the private channel
    // Makes the link's transport.
    TClassSocketFactory SocketFactory;
    // Makes the class screen at the first room entry; none leaves the room without one.
    TBoardFrameFactory BoardFrameFactory;
    int32_t ConnectTimeoutMs = 5000;
    // Whether the link thread runs its own cycles; tests run them by hand.
    bool RunsLinkThread = true;
    // Ends the program; by default the application's event loop ends as soon as it runs.
    std::function<void()> OnEndProgram;
};

class TYYForm : public QWidget {
public:
    // Receives a frame positioned just after its type byte.
    using TFrameHandler = std::function<void(TMemoryStream& Frame)>;

    // Reads the record, opens the resources and connects (FormCreate).
    explicit TYYForm(TYYFormSetup Setup, QWidget* Parent = nullptr);
    // Stops the timer, drops the link and frees the class (FormDestroy); sends nothing.
    ~TYYForm() override;

    // One 25 ms tick: the lost-link check, one received frame, the release step.
    void Timer1Timer();
    // Acts on one received frame body and frees it.
    void DispatchClassroomFrame(std::unique_ptr<TMemoryStream> Frame);
    // The board frame's command words.
    void OnClassBoardCommand(QString Msg);
    // Gives the frames of Type to Handler; types the form handles itself are not handed on.
    void SetFrameHandler(uint8_t Type, TFrameHandler Handler);

    // Asks for the end of the program.
    void RequestEnd();
    bool EndRequested() const { return FEndRequested; }
    TClassroomState& State() { return FState; }
    // The link thread, or none once dropped.
    TThreadForTCP_New* LinkThread() { return theTCPThreadForBoard.get(); }
    TClassBoardFrame* Frame() { return BoardFrame.get(); }

    // The release step of the tick, after the frame dispatch.
    std::function<void()> OnReleaseStep;
    // Closes the voice player at leaving and at the end.
    std::function<void()> OnCloseVoicePlayer;

    QWidget* Layout1 = nullptr; // holds the start picture
    QLabel* Image1 = nullptr;   // the start picture
    QWidget* Layout2 = nullptr; // the host of the board frame, hidden until the room is entered
    go::TBoardTimer Timer1{25}; // the pump, enabled once the link is up

    int32_t CurrentTimeS = 0; // time of the board frame shown last, 0 = none yet
    int32_t BitsInFrame = 0;  // voice format
    int32_t SampleRate = 0;
    int32_t ChannelNum = 0;
    int64_t LocalDropDur = 0;    // play time of the voice dropped for latency, ms
    int64_t LocalDropLength = 0; // bytes of that voice
    bool NeedWait = false;       // the joined-late notice came before the board frame
    TMemoryStream theDataStream; // the class file being recorded
    int32_t SoundCount = 1;      // 1 + voice packets since the room was entered
    int32_t TimeDely = 0;        // class time in ms at which this student joined
    std::unique_ptr<TMemoryStream> CurrentWorkData; // homework kept until the frame exists
    QString CurrentWorkAction;
    std::deque<TQueuedBoardFrame> QipanDataList;            // board frames waiting for the voice
    std::vector<std::unique_ptr<TSinglePuInfo>> PuInfoList; // record notes
    bool AssignedSource = false;                            // a voice player exists
    std::unique_ptr<TMemoryStream> HeadStream;              // the WAV header pieces
    int32_t theStartCount = 1;                              // 1 + WAV header pieces received
    int32_t theRID = 0;
    QString theRName;
    QString theTeacherName;
    QString theTeacherAName;
    int32_t SelectPointTime = 0; // last choice-mode frame
    uint8_t SelectPointValue = 0;

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    void onLoginResult(TMemoryStream& Frame);
    void onEnterRoomResult(TMemoryStream& Frame);
    void onDisplaced();
    void onLeaveResult(TMemoryStream& Frame);
    void enterRoom();
    // The start could not reach the room: the message, then the end.
    void failStart();
    void dropLinkThread();
    void freeQueuedClass();

    TYYFormSetup FSetup;
    TClassroomState FState;
    std::unique_ptr<TThreadForTCP_New> theTCPThreadForBoard;
    std::unique_ptr<TClassBoardFrame> BoardFrame;
    // Dropped link threads, stopped and finishing their last cycle.
    std::vector<std::unique_ptr<TThreadForTCP_New>> FDroppedThreads;
    std::array<TFrameHandler, 256> FHandlers;
    bool FEndRequested = false;
};

} // namespace classroom
