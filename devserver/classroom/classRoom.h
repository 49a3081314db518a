#pragma once

// One room of the classroom server: the students in it, the class that its script plays on
// the class clock (status lines, board frames, notes, homework, choices, interactive play and
// the teacher's voice), and what a student who comes late must be told. It knows no socket:
// a student is a TClassListener, so the same room serves connections and, ahead of time, a
// recording of a whole class.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "devserver/classroom/classData.h"

namespace devserver {
struct TAccount;
}

namespace devserver::classroom {

class TClassRecords;
class TVoiceEncoder;

// A student's end of a room.
class TClassListener {
public:
    virtual ~TClassListener() = default;
    // One whole frame for this student.
    virtual void Deliver(const QByteArray& Frame) = 0;
    // Neither voice packets nor voice headers go to this student.
    virtual bool WithoutVoice() const { return false; }
    // Milliseconds of voice to send at once from the packet just sent; asked after each
    // packet, and spent by answering.
    virtual int64_t TakeBurst() { return 0; }
};

class TClassRoom {
public:
    // Now gives the server's clock (ms since its start).
    TClassRoom(TRoomConfig Config, QList<TClassAction> Script, TClassRecords& Records,
               std::function<int64_t()> Now);
    ~TClassRoom();
    TClassRoom(const TClassRoom&) = delete;
    TClassRoom& operator=(const TClassRoom&) = delete;

    const TRoomConfig& Config() const { return FConfig; }
    const QList<TClassAction>& Script() const { return FScript; }
    // Told the server time at which the room must run next (-1: nothing waits).
    std::function<void(int64_t)> OnWake;
    // One line for the server's log.
    std::function<void(const QString&)> OnLog;
    // Raised when the class begins, pauses, resumes or ends, and when it starts again.
    std::function<void()> OnStatus;

    // The class clock: class time 0 is when the class begins.
    bool Begun() const { return FBegun; }
    bool Ended() const { return FEnded; }
    bool Paused() const { return FPaused; }
    // Class time now (0 before the class begins).
    int64_t ClassNow() const;
    // The class time of what is being sent (the due time of the action or packet).
    int64_t At() const { return FAt; }
    // Starts the class with class time 0 at server time StartAt (-1: now), tells the students
    // and sends what has fallen due since.
    void Begin(int64_t StartAt = -1);
    // Sends, in time order and each at its own class time, what has fallen due.
    void Run();

    // Students. Enter answers the room entry and tells the others; a room that starts with
    // its first student begins then.
    int Count() const { return int(FStudents.size()); }
    bool Full() const { return Count() >= FConfig.Capacity; }
    void Enter(TClassListener& Link, const TAccount& Account);
    // Takes the student out and tells the others; false when it was not in the room.
    bool Leave(TClassListener& Link);

    // What a student asks. Each answers nothing for a listener not in the room.
    // Relays a chat line, rewriting a sender that is not the student's own login.
    void Chat(TClassListener& Link, const QByteArray& Text);
    // Mutes User for Minutes, when the student was given the right.
    void Mute(TClassListener& Link, const QString& User, uint32_t Minutes);
    // A move of interactive play, sent back to the room when the mode lets the student
    // play that colour.
    void Move(TClassListener& Link, uint8_t Colour, char Column, char Row);
    void Answer(TClassListener& Link, char Letter);
    void WorkReceived(TClassListener& Link);
    void WorkAction(TClassListener& Link, const QString& Action);
    void WorkFinished(TClassListener& Link);

    // Runs one action now (the control page); false with a fault when a record does not read.
    bool RunNow(TClassAction Action, QString& Fault);

    QJsonObject StateJson() const;

private:
    struct TStudent {
        TClassListener* Link = nullptr;
        QString User;
        QString Row; // user`shown name`level
        QString Shown;
        int64_t Entered = 0;     // class time of the entry
        int64_t VoiceAhead = -1; // voice sent ahead up to this class time
    };
    // What the room keeps of an account across entries.
    struct TUserRecord {
        QStringList Actions;     // the homework actions, as type 16 lists them
        bool Received = false;   // homework received
        bool Finished = false;   // homework finished
        int PendingScore = -1;   // a score that waits for the homework to be finished
        bool Rights = false;     // may mute others
        int64_t MutedUntil = -1; // class time
        QString Answer;          // the answer of the open choice
    };

    TStudent* Find(TClassListener& Link);
    void Log(const QString& Text) const;
    void StatusChanged() const;
    void Wake();
    int64_t NextDue() const;
    void Reset();
    void Do(const TClassAction& Action);
    void ToAll(const QByteArray& Frame);
    void ToUser(const QString& User, const QByteArray& Frame);
    void Status(const QString& Line);
    QStringList Targets(const QString& User) const;
    QString StateLine() const;
    void LateEntry(TClassListener& Link, const QString& User);
    void StartMute(const QString& User, int64_t Minutes);
    void GiveScore(const QString& User, int Score);
    // The voice packet of class time Ms, made now or taken from those made ahead.
    QByteArray Packet(int64_t Ms);
    void SendVoice(int64_t Ms);

    TRoomConfig FConfig;
    QList<TClassAction> FScript;
    TClassRecords& FRecords;
    std::function<int64_t()> FNow;
    std::unique_ptr<TVoiceEncoder> FEncoder;

    QList<TStudent> FStudents;
    QMap<QString, TUserRecord> FUsers;

    bool FBegun = false;
    bool FEnded = false;
    int64_t FEndValue = 0;
    int64_t FStart = 0; // server time of class time 0
    int64_t FAt = 0;
    int FNext = 0; // the next script action
    std::multimap<int64_t, QString> FUnmutes;

    // What a late student is told.
    bool FTeacher = false;
    bool FPaused = false;
    int64_t FPausedAt = 0;
    bool FChatOff = false;
    int64_t FWorkStatus = 0;
    QByteArray FBoard;    // the latest board frame
    QByteArray FNote;     // the latest record note
    QByteArray FHomework; // the homework board handed out
    bool FHomeworkOpen = false;
    bool FChoiceOpen = false;
    QString FResult;
    QString FPlayUser;
    int64_t FPlayMode = 0;

    // The voice: a stretch from Start to End at Hz, the next packet due at Next (-1: none).
    struct TVoice {
        int64_t Start = 0;
        int64_t End = 0;
        int Hz = 0;
        int64_t Next = -1;
    } FVoice;
    std::deque<std::pair<int64_t, QByteArray>> FAhead; // packets made before their time
};

// A frame and the class time it was sent at.
struct TTimedFrame {
    int64_t Ms = 0;
    QByteArray Frame;
};

// The frames that Student, in the room from the start, receives during the first UntilMs of
// the class, in order: the class made ahead of time, as a recording of it would hold it.
QList<TTimedFrame> RenderClass(const TRoomConfig& Config, const QList<TClassAction>& Script,
                               TClassRecords& Records, const TAccount& Student, int64_t UntilMs);

} // namespace devserver::classroom
