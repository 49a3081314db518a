#pragma once
// The classroom's main form: reads the launch record, keeps the link, pumps one received frame
// per 25 ms tick into the dispatcher and hosts the board frame once the room is entered.

#include <QDateTime>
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
#include "classroom/classParts.h"
#include "classroom/classPayload.h"
#include "classroom/classRecord.h"
#include "classroom/classRelease.h"
#include "classroom/classVoice.h"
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
    // Makes the voice output; by default the audio device.
    TVoicePlayerFactory VoicePlayerFactory;
    // A monotonic clock in ms, for the wait for the first voice; by default the system's.
    std::function<int64_t()> ClockMs;
    // Payloads that inflate to more bytes than this are dropped.
    int64_t MaxInflatedSize = DefaultMaxInflatedSize;
};

class TYYForm : public QWidget {
public:
    // The smallest size of the window.
    static constexpr int MinimumWidth = 800;
    static constexpr int MinimumHeight = 600;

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
    // The board frame's command words: a request for the server, the end of the class, the
    // saving of the recording.
    void OnClassBoardCommand(QString Msg);
    // A status line of the server: a six-digit code, then its fields separated by blanks.
    void TreatClassStatus(const QString& Line);
    // Gives the frames of Type to Handler; types the form handles itself are not handed on.
    void SetFrameHandler(uint8_t Type, TFrameHandler Handler);

    // Asks for the end of the program.
    void RequestEnd();
    bool EndRequested() const { return FEndRequested; }
    TClassroomState& State() { return FState; }
    // The link thread, or none once dropped.
    TThreadForTCP_New* LinkThread() { return theTCPThreadForBoard.get(); }
    TClassBoardFrame* Frame() { return BoardFrame.get(); }

    // The class clock in ms: the voice position + TimeDely + LocalDropDur. Board frames and
    // choice mode follow it.
    int64_t VoiceClock() const;
    // The recording's clock: the voice position + LocalDropDur; every stamp of the class file.
    int64_t RecordClock() const;
    // The voice player's position in ms; 0 without a player.
    int64_t VoicePosition() const;
    // A voice player exists.
    bool AssignedSource() const { return bool(thePlayerThread); }
    // Closes the voice player and forgets it (leaving, the end).
    void CloseVoicePlayer();
    // 0 silences the voice, 1 restores it; nothing without a player.
    void SetVoiceVolume(int32_t Value);
    // Milliseconds since the room was entered last; -1 before the first entry.
    int64_t SinceRoomEntryMs() const;

    // The recording: record 6 (homework closed) and record 12 (pause v) at the recording's
    // clock.
    void WriteHomeworkClosedRecord();
    void WritePauseRecord(uint8_t v);
    // Saves the recording as "vexa/Source_" + Name + ".dat" under the program folder, Name
    // being a room id or letters, digits, "_" and "-". The old file of that name stays until
    // the new one is whole; false (the old file untouched) when the name is refused or the
    // write fails.
    bool SaveClassFile(const QString& Name);
    TClassRecordWriter& Recorder() { return FRecorder; }

    // Runs after the release step of each tick.
    std::function<void()> OnReleaseStep;
    // Runs when the voice player is closed at leaving and at the end.
    std::function<void()> OnCloseVoicePlayer;

    QWidget* Layout1 = nullptr;        // holds the start picture
    TImagePart* Image1 = nullptr;      // the start picture, over the whole window
    TTextPart* StartCaption = nullptr; // the form's caption on the start picture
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
    std::deque<TQueuedBoardFrame> QipanDataList;              // board frames waiting for the voice
    TPuInfoList PuInfoList;                                   // record notes
    std::unique_ptr<TAVPlayerSimulateThread> thePlayerThread; // the voice player, or none
    std::unique_ptr<TMemoryStream> HeadStream;                // the WAV header pieces
    int32_t theStartCount = 1;                                // 1 + WAV header pieces received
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
    // Type 99: the payload made ready, recorded, then handed to the voice or the board.
    void onDataFrame(TMemoryStream& Frame);
    // The frames of the class in the room: join time, status lines, chat, homework actions
    // and interactive play.
    void registerClassFrames();
    void onJoinTime(TMemoryStream& Frame);
    void onJoinedLate();
    void onWorkActions(TMemoryStream& Frame);
    // Leaves at once, then saves the recording when Flag is "1".
    void leaveClass(const QString& Flag);
    int64_t nowMs() const;

    TYYFormSetup FSetup;
    TClassroomState FState;
    std::unique_ptr<TThreadForTCP_New> theTCPThreadForBoard;
    std::unique_ptr<TClassBoardFrame> BoardFrame;
    // Dropped link threads, stopped and finishing their last cycle.
    std::vector<std::unique_ptr<TThreadForTCP_New>> FDroppedThreads;
    std::array<TFrameHandler, 256> FHandlers;
    bool FEndRequested = false;
    TClassRecordWriter FRecorder{theDataStream};
    TClassVoice FVoice;
    TClassRelease FRelease{*this};
    int64_t FEnteredAtMs = -1; // when the room was entered last
    QDateTime FEnteredAt;      // the same on the wall clock, the saved class's start
};

} // namespace classroom
