#pragma once

// Scripted byte-level clients of the server's links, over blocking loopback sockets with
// time-outs, and a fixture that runs the server in-process on free ports with a manual
// clock.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "devserver/serverThread.h"

namespace devserver::test {

// The loopback address the tests reach the server on.
inline QString LoopbackHost()
{
    return QStringLiteral("127.0.0.1");
}

// One TCP connection driven byte by byte.
class TScriptedPeer {
public:
    TScriptedPeer() = default;
    ~TScriptedPeer();
    TScriptedPeer(const TScriptedPeer&) = delete;
    TScriptedPeer& operator=(const TScriptedPeer&) = delete;

    bool Connect(const QString& Host, int Port, int TimeoutMs = 2000);
    bool Send(const QByteArray& Bytes);
    // One read as it comes (empty on a time-out or a close).
    QByteArray ReadSome(int TimeoutMs = 2000);
    // Exactly Count bytes, or what came before the time-out or the close.
    QByteArray ReadExactly(int64_t Count, int TimeoutMs = 2000);
    // Up to and without the next CR.
    std::optional<QByteArray> ReadLine(int TimeoutMs = 2000);
    // A whole [u32 N][type][body] frame, as type and body.
    std::optional<std::pair<uint8_t, QByteArray>> ReadFrame32(int TimeoutMs = 2000);
    // A whole [i16 N][kind][body] frame, as kind and body.
    std::optional<std::pair<uint8_t, QByteArray>> ReadFrame16(int TimeoutMs = 2000);
    // True when the server closes the connection within the time.
    bool WaitClosed(int TimeoutMs = 2000);
    // True when nothing arrives within the time (and the link stays open).
    bool Quiet(int TimeoutMs);
    void Close();

private:
    // Fills the buffer with one read; false on a time-out or a close.
    bool Fill(int TimeoutMs);

    int FSocket = -1;
    QByteArray FBuffer;
    bool FClosed = false;
};

// Reads the download server's challenge and sends the right answer (or Answer when given);
// answers the verdict frame's value, or -1 when none came.
int64_t PassDownloadChallenge(TScriptedPeer& Peer, const QString& Answer = QString());

struct TScriptedHttpReply {
    int Status = 0; // 0: no answer within the time
    QByteArray Body;
};

// Connects to the hall at Port, answers its challenge and logs in as Name; true once the self
// information has come.
bool HallLogIn(TScriptedPeer& Peer, int Port, const QByteArray& Name, const QByteArray& Password);
// The body of the next hall frame of Kind, skipping up to Skip others.
std::optional<QByteArray> NextHallFrame(TScriptedPeer& Peer, int Kind, int Skip = 20,
                                        int TimeoutMs = 2000);

// A GET over a fresh connection, with one time-out for the whole exchange.
TScriptedHttpReply HttpGet(const QString& Host, int Port, const QString& PathAndQuery,
                           int TimeoutMs = 2000);

// A data folder in a temporary directory: the seed's copy, changed file by file.
class TDataDir {
public:
    // A copy of the repository's seed folder, or an empty folder.
    explicit TDataDir(bool CopySeed = true);
    QString Path() const { return FDir.path(); }
    void Write(const QString& Name, const QByteArray& Bytes);
    void Remove(const QString& Name);

private:
    QTemporaryDir FDir;
};

// The server in-process on free ports with a manual clock.
class TServerFixture {
public:
    // ProgramPackages, when given, is the folder of "--program-packages".
    explicit TServerFixture(const QString& DataDir = QString(), const QStringList& Settings = {},
                            const QString& ProgramPackages = QString());
    ~TServerFixture();

    bool Started() const { return FStarted; }
    const QString& StartFault() const { return FFault; }
    int Port(const QString& Link) { return FThread->Port(Link); }
    void Advance(int64_t Ms) { FThread->Advance(Ms); }
    // Sets a switch ("LINK:SWITCH[=VALUE][@USER]"); false with the fault.
    bool SetFault(const QString& Spec);
    void ClearFaults();
    void Run(const std::function<void(TDevServer&)>& Call) { FThread->Run(Call); }
    // The server's log lines so far.
    QStringList Log();

private:
    std::unique_ptr<TDataDir> FData;
    std::unique_ptr<TServerThread> FThread;
    bool FStarted = false;
    QString FFault;
};

// Waits up to TimeoutMs for Condition, polling it.
bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs = 2000);

// The seed folder of the repository.
QString SeedDir();

} // namespace devserver::test
