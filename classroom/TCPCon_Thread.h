#pragma once
// The classroom link: the byte transport, the connection that frames requests and reassembles
// received frames, and the link thread that polls it, says hello and runs the queued command
// lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "classroom/frameAssembler.h"
#include "platform/rtl/streams.h"

namespace classroom {

// The blocking byte transport under a connection. Connect and the reads and writes run on one
// thread at a time; Close may come from another thread and makes a read or write in progress
// end with failure.
class TClassSocket {
public:
    virtual ~TClassSocket() = default;

    // Connects within TimeoutMs; false when it cannot.
    virtual bool Connect(const QString& Host, uint16_t Port, int32_t TimeoutMs) = 0;
    virtual bool Connected() = 0;
    // Writes the whole of Bytes; false when the link refused any of it.
    virtual bool Write(const QByteArray& Bytes) = 0;
    // Everything that arrives until the line has been silent for SilenceMs (empty when nothing
    // came, on a time-out or an error).
    virtual QByteArray Read(int32_t SilenceMs) = 0;
    // The peer closed the link or the link failed.
    virtual bool PeerClosed() = 0;
    virtual void Close() = 0;
};

using TClassSocketFactory = std::function<std::unique_ptr<TClassSocket>()>;

// A line's text as the classroom server's byte texts carry it: the low byte of each UTF-16
// code unit.
QByteArray LowBytes(const QString& Text);
// Reads Text as a whole decimal number from Min to Max (digits only, no sign or blanks).
bool DecimalInRange(const QString& Text, int64_t Min, int64_t Max, int64_t& Value);
// True when Text is plain ASCII of at most 255 characters, the most the log-in frame's
// one-byte lengths can carry.
bool FitsLoginField(const QString& Text);

// One classroom connection: frames every request in one block written whole, and turns the
// received bytes into frame bodies.
class TPortableTCP_Connection {
public:
    explicit TPortableTCP_Connection(std::unique_ptr<TClassSocket> Socket);
    ~TPortableTCP_Connection();

    void SetUserInfo(const QString& uName, const QString& pWord);
    void SetDest(const QString& IP, const QString& Port);
    // Connects (when not connected and address and user name are set) and sends the log-in
    // at once; false when either fails.
    bool Connect();
    // Closes the socket; safe from another thread, errors ignored.
    void Disconnect();
    // Reads what has arrived and raises OnDataTruck with every whole frame body. A length the
    // buffer cannot hold, or N = 0, closes the link and sets ErrorStatue.
    void CheckData();

    // The requests; each answers false when its write failed.
    bool SendLogin();
    bool EnterARoom(int32_t theID);
    bool SayHelloToServer();
    bool LeaveARoom(int32_t theID);
    bool SendSpeakMsg(int32_t RID, const QString& inStr);
    bool NoticeReceivedWork(int32_t theID);
    bool SendWorkActionToTeacher(int32_t theID, const QString& inStr);
    bool FinishClassWork(int32_t theID);
    bool DisableAUserSendMsg(const QString& theName, int32_t theDur, int32_t RID);
    // inColor 1 black, 2 white; StepStr the move's two letters.
    bool SendStepInfo(int32_t RID, uint8_t inColor, const QString& StepStr);
    // Sends the first character of inStr.
    bool SendAnswer(int32_t RID, const QString& inStr);

    // Unconsumed received bytes (-1 before the first read) and the body length of the frame
    // being assembled (-1 while unread).
    int64_t BytesRead() const { return FAssembler.BytesRead(); }
    int64_t BytesNeed() const { return FAssembler.BytesNeed(); }

    QString DestIP;   // the classroom server's address
    QString DestPort; // its port, decimal
    QString username; // the login name
    // The socket reported that it is disconnected, or the stream broke.
    std::atomic<bool> ErrorStatue{false};
    // Receives each whole frame body, positioned at 0; raised on the reading thread.
    std::function<void(std::unique_ptr<TMemoryStream> Body)> OnDataTruck;
    int32_t theRID = 0;
    int32_t ConnectTimeoutMs = 5000; // the connect's own time-out
    int32_t ReadTimeoutMs = 10;      // silence that ends a read

private:
    // Copies Block into SendScratch and writes it whole.
    bool writeBlock(QByteArray Block);

    std::unique_ptr<TClassSocket> TheSocket1;
    // The password until the log-in has gone out; wiped then.
    QString password;
    TFrameAssembler FAssembler;
    TMemoryStream SendScratch; // each outgoing frame is built here before it is written
    std::mutex FSendLock;      // one writer of SendScratch and the socket at a time
};

// The link thread: every 25 ms cycle reads the link, runs one queued command line, counts
// towards the next hello and checks whether the link is lost. The queues are the only state
// shared with the UI thread, each behind its own lock.
class TThreadForTCP_New {
public:
    // The thread is made suspended: it runs from ConnecteTo (or cycles are run by hand).
    explicit TThreadForTCP_New(std::unique_ptr<TClassSocket> Socket);
    // Stops the cycle, closes the link and waits for the thread.
    ~TThreadForTCP_New();
    TThreadForTCP_New(const TThreadForTCP_New&) = delete;
    TThreadForTCP_New& operator=(const TThreadForTCP_New&) = delete;

    void SetUserInfo(const QString& UName, const QString& UPassWD);
    void SetIPAndPort(const QString& IP, const QString& Port);
    // UI thread: connects, sends the log-in and starts the cycle; false when a field is empty,
    // a name or password the log-in cannot carry, a bad port, or no connection.
    bool ConnecteTo();
    // The oldest received frame body, or none.
    std::unique_ptr<TMemoryStream> CheckForData();
    // A hello reply came: the count of unanswered hellos starts again.
    void ReceiveHelloMsg() { SayHelloCount = 0; }
    // Closes the socket and ends the cycle.
    void DisConnecte();

    // Queueing of command lines (UI thread); each appends one line.
    void EnterARoom();
    void LevelARoom(int32_t theID);
    void NoticeReceivedWork(int32_t theID);
    void SendSpeakMsg(int32_t RID, const QString& inStr);
    void SendBoardActionToTeacher(int32_t theID, const QString& inStr);
    void FinishClassWork(int32_t theID);
    void DisableAUserSendMsg(const QString& UserName, int32_t theDur, int32_t RID);
    void SendWeGoMsg(int32_t RID, const QString& instr);
    void SendAnswerToTeacher(int32_t theID, const QString& inStr);

    // One cycle without its pause: read, one command line, the hello count, the lost check.
    void RunCycle();
    // Takes the oldest command line and sends its request.
    void RunClassCommand();

    // The thread is running its cycles.
    bool Running() const { return FThread.joinable() && !FFinished; }
    // The cycle has ended (or never started and was stopped).
    bool Finished() const { return FFinished; }
    int32_t QueuedCommands();
    int32_t QueuedFrames();
    TPortableTCP_Connection& Connector() { return *selfConnector; }

    QString theName;
    QString theIP;
    QString thePort;
    std::atomic<bool> OnRun{true};                // false once stopped
    std::atomic<int32_t> SayHelloCount{0};        // hellos sent without a reply
    int32_t RunCount = 0;                         // cycles since the last hello
    int32_t theRID = 0;                           // the room of this link
    std::atomic<bool> CurrentDisConnected{false}; // the link is declared lost
    // Whether ConnecteTo starts the thread; tests run the cycles by hand instead.
    bool StartsOnConnect = true;
    // Raised on the link thread with a message for the user; the owner passes it on to the
    // UI thread.
    std::function<void(const QString& Message)> OnSendError;

    static constexpr int32_t CycleMs = 25;     // pause between cycles
    static constexpr int32_t HelloCycles = 80; // cycles between hellos
    static constexpr int32_t LostHellos = 6;   // unanswered hellos that declare the link lost

private:
    void run();
    void queue(const QString& Line);

    std::unique_ptr<TPortableTCP_Connection> selfConnector;
    QString thePassword; // handed to the connection by ConnecteTo, then wiped
    std::mutex FFrameLock;
    std::deque<std::unique_ptr<TMemoryStream>> MsgStreamList; // received bodies, oldest first
    std::mutex FCommandLock;
    QStringList CommandList; // queued command lines, oldest first
    std::mutex FWakeLock;
    std::condition_variable FWake; // ends the pause between cycles early when stopped
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};

} // namespace classroom
