#pragma once
// The private channel to a child program that is already running: the child's launch record
// reaches it through a marker file with its password field left empty, and the child then
// asks the program that wrote the record for the password over a Unix-domain socket of the
// user's runtime folder. The socket lives in a folder only the user may enter, accepts a peer
// only when the system says it is a process of this user whose executable is the child's file
// of this program folder, answers once, and serves only for a short while.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/os/process.h"

// How long a served secret waits for its child, in milliseconds.
inline constexpr int SecretServeLimitMs = 10000;

// The folder of the private sockets: "radiz" in the user's runtime folder (the folder of the
// single-instance locks).
QString SecretPipeFolder();
// The socket of child Program ("Marvesk", a trailing ".exe" ignored) of program folder
// ProgramFolder: SecretPipeFolder() + "/<digest of the canonical folder>-<Program>.sock".
QString SecretPipePath(const QString& ProgramFolder, const QString& Program);

// Serves one secret to one child. The serving runs on a thread of its own; the object ends it.
class TSecretPipeServer {
public:
    TSecretPipeServer() = default;
    ~TSecretPipeServer();
    TSecretPipeServer(const TSecretPipeServer&) = delete;
    TSecretPipeServer& operator=(const TSecretPipeServer&) = delete;

    // Ends any earlier serving, then serves Secret as one UTF-8 line to the first peer that is
    // this user's process of ProgramExecutable(ProgramFolder, Program), for at most LimitMs.
    // Other peers are closed unanswered and the serving goes on. False (nothing served) when
    // the secret does not fit one line of the channel or the socket cannot be made in a folder
    // of this user's alone.
    bool Serve(const QString& ProgramFolder, const QString& Program, const QString& Secret,
               int LimitMs = SecretServeLimitMs);
    // Ends the serving at once and removes the socket.
    void Stop();

    // Whether the secret still waits for its child.
    bool Serving() const { return FServing; }
    // Whether the child has taken it.
    bool Answered() const { return FAnswered; }
    // Peers closed unanswered during the last serving.
    int Refused() const { return FRefused; }

private:
    void Run(int Listener, int Wake, QByteArray Line, QString Executable, QString Path,
             int LimitMs);

    std::mutex FLock; // Serve and Stop
    std::thread FThread;
    int FWake = -1; // an event descriptor that ends the thread's wait
    std::atomic<bool> FServing{false};
    std::atomic<bool> FAnswered{false};
    std::atomic<int> FRefused{0};
};

// The child's end: connects to the socket of Program of ProgramFolder and reads the line the
// parent serves, within TimeoutMs and SecretLineLimit bytes (as ReceiveSecret). The empty text
// when nothing serves it, the parent refuses this process, or nothing comes in time.
QString ReceiveSecretFromParent(const QString& ProgramFolder, const QString& Program,
                                int TimeoutMs = SecretTimeoutMs);
