#pragma once
// Helpers of the classroom tests: a scripted transport, a board frame that records what the
// main form asks of it, frame builders and a main form driven by hand.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

#include "classroom/MainUnit.h"
#include "platform/media/voicePlayer.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "recordingFrame.h"

namespace class_test {

// The two ends of a scripted transport: the test queues what the server says, one element a
// read, and reads back what the client wrote.
struct TScript {
    std::mutex Lock;
    std::deque<QByteArray> Reads; // what the next reads return, in order
    QList<QByteArray> Writes;     // every write, whole
    bool ConnectSucceeds = true;
    bool WritesFail = false;
    bool PeerClosed = false;
    bool Connected = false;
    int Connects = 0;
    int Closes = 0;
    QString Host;
    uint16_t Port = 0;
    int32_t TimeoutMs = 0;

    QByteArray Written()
    {
        std::lock_guard l(Lock);
        QByteArray all;
        for (const QByteArray& w : Writes)
            all += w;
        return all;
    }
    // How many writes were made.
    qsizetype WriteCount()
    {
        std::lock_guard l(Lock);
        return Writes.size();
    }
    void Say(const QByteArray& Read)
    {
        std::lock_guard l(Lock);
        Reads.push_back(Read);
    }
};

class TScriptedSocket : public classroom::TClassSocket {
public:
    explicit TScriptedSocket(std::shared_ptr<TScript> Script) : FScript(std::move(Script)) {}

    bool Connect(const QString& Host, uint16_t Port, int32_t TimeoutMs) override
    {
        std::lock_guard l(FScript->Lock);
        ++FScript->Connects;
        FScript->Host = Host;
        FScript->Port = Port;
        FScript->TimeoutMs = TimeoutMs;
        FScript->Connected = FScript->ConnectSucceeds;
        return FScript->Connected;
    }
    bool Connected() override
    {
        std::lock_guard l(FScript->Lock);
        return FScript->Connected;
    }
    bool Write(const QByteArray& Bytes) override
    {
        std::lock_guard l(FScript->Lock);
        if (FScript->WritesFail || !FScript->Connected)
            return false;
        FScript->Writes.append(Bytes);
        return true;
    }
    QByteArray Read(int32_t) override
    {
        std::lock_guard l(FScript->Lock);
        if (FScript->Reads.empty())
            return {};
        QByteArray r = FScript->Reads.front();
        FScript->Reads.pop_front();
        return r;
    }
    bool PeerClosed() override
    {
        std::lock_guard l(FScript->Lock);
        return FScript->PeerClosed;
    }
    void Close() override
    {
        std::lock_guard l(FScript->Lock);
        ++FScript->Closes;
        FScript->Connected = false;
    }

private:
    std::shared_ptr<TScript> FScript;
};

inline classroom::TClassSocketFactory ScriptedFactory(std::shared_ptr<TScript> Script)
{
    return [Script] { return std::make_unique<TScriptedSocket>(Script); };
}

// Little-endian 32-bit value.
inline QByteArray U32(uint32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char(v >> (8 * i));
    return b;
}

// A whole frame: the length, the type byte, the rest of the body.
inline QByteArray Frame(uint8_t Type, const QByteArray& Rest = {})
{
    return U32(uint32_t(Rest.size() + 1)) + char(Type) + Rest;
}

// A body as the main form receives it from the link.
inline std::unique_ptr<TMemoryStream> Body(uint8_t Type, const QByteArray& Rest = {})
{
    return std::make_unique<TMemoryStream>(QByteArray(1, char(Type)) + Rest);
}

// A voice player the form owns that plays through a test player the test keeps.
using TSharedTestPlayer = media::TSharedTestVoicePlayer;

// The record of the tests' student for room 5 of a server at 127.0.0.1:8004.
inline const char* const TestRecord = "stu`学生甲``127.0.0.1`8004`5`围棋一班`tea`老师乙";
inline const char* const TestPassword = "pass5";

// A main form on a scripted link whose cycles and ticks the test runs by hand, in an empty
// temporary program folder, with a recording board frame, a test voice player and a clock
// the test moves.
struct TFormRig {
    QTemporaryDir Folder;
    std::shared_ptr<TScript> Script = std::make_shared<TScript>();
    std::shared_ptr<QStringList> Calls = std::make_shared<QStringList>();
    int FramesMade = 0;
    int EndRequests = 0;
    // The voice players the form made, the latest last.
    std::vector<std::shared_ptr<media::TTestVoicePlayer>> Players;
    int64_t NowMs = 0;
    std::unique_ptr<classroom::TYYForm> Form;

    // The latest voice player, or none.
    media::TTestVoicePlayer* Player() { return Players.empty() ? nullptr : Players.back().get(); }

    explicit TFormRig(const QString& Record = QString::fromUtf8(TestRecord),
                      const QString& Password = QString::fromLatin1(TestPassword),
                      bool RunsLinkThread = false,
                      const std::function<void(classroom::TYYFormSetup&)>& Adjust = {})
    {
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
        classroom::TYYFormSetup setup;
        setup.LaunchRecord = Record;
        setup.Password = Password;
        setup.SocketFactory = ScriptedFactory(Script);
        setup.BoardFrameFactory = [this](QWidget* Host, classroom::TClassroomState&) {
            ++FramesMade;
            return std::make_unique<TRecordingFrame>(Host, Calls);
        };
        setup.RunsLinkThread = RunsLinkThread;
        setup.OnEndProgram = [this] { ++EndRequests; };
        setup.VoicePlayerFactory = [this]() -> std::unique_ptr<media::TVoicePlayer> {
            Players.push_back(std::make_shared<media::TTestVoicePlayer>());
            return std::make_unique<TSharedTestPlayer>(Players.back());
        };
        setup.ClockMs = [this] { return NowMs; };
        if (Adjust)
            Adjust(setup);
        Form = std::make_unique<classroom::TYYForm>(std::move(setup));
    }
    ~TFormRig()
    {
        Form.reset();
        SetProgramFolder({});
    }

    // One link cycle, then one tick of the form.
    void Cycle()
    {
        if (classroom::TThreadForTCP_New* link = Form->LinkThread())
            link->RunCycle();
        Form->Timer1Timer();
    }
    // The server says Bytes in one read, and the form takes it in.
    void Hear(const QByteArray& Bytes)
    {
        Script->Say(Bytes);
        Cycle();
    }
    // Logs in and enters the room.
    void EnterRoom()
    {
        Hear(Frame(1, U32(1)));
        Hear(Frame(2, U32(0) + U32(1)));
    }
};

} // namespace class_test
