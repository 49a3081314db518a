/*
 * Hands one secret line to a program of the install through a Unix socket in a folder private to
 * the user. Serve checks the secret, binds the socket and starts a thread in Run, which sends the
 * line to the first peer that has the same user and runs the expected file, then removes the
 * socket; a deadline or Stop ends it sooner. ReceiveSecretFromParent is the other side. Both build
 * the path with SecretPipePath, so they must be given the same folder and an equivalent program
 * name.
 */
#include "platform/os/secretPipe.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/os/singleInstance.h"

namespace {

QString programName(const QString& Program)
{
    QString name = Program;
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    QString out;
    // Keeps letters, digits, "-" and "_", so the name adds no "/" or "." to the path: "radiz.exe"
    // gives "radiz", "a b/c" gives "abc".
    for (QChar c : name) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'-' || c == u'_')
            out += c;
    }
    return out;
}

// Whether Path is a folder (not a link) of this user that nobody else may enter.
bool privateFolder(const QByteArray& Path)
{
    struct stat st;
    if (::lstat(Path.constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The socket address of Path; false when the path does not fit one.
bool socketAddress(const QString& Path, sockaddr_un& Address)
{
    const QByteArray path = QFile::encodeName(Path);
    std::memset(&Address, 0, sizeof Address);
    Address.sun_family = AF_UNIX;
    // The path needs a closing zero, which the memset has already put there: sun_path holds 108
    // bytes on Linux, so 107 fit.
    if (path.isEmpty() || size_t(path.size()) >= sizeof Address.sun_path)
        return false;
    std::memcpy(Address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

// Whether the process Pid runs the file Executable (the same file, however it was reached).
bool runsFile(pid_t Pid, const QByteArray& Executable)
{
    struct stat running, wanted;
    const QByteArray exe = "/proc/" + QByteArray::number(Pid) + "/exe";
    if (::stat(exe.constData(), &running) != 0 || ::stat(Executable.constData(), &wanted) != 0)
        return false;
    // A copy of the file does not match, nor does a file put in its place after the process
    // started.
    return running.st_dev == wanted.st_dev && running.st_ino == wanted.st_ino;
}

// Writes all of Bytes or fails.
bool writeAll(int Fd, const QByteArray& Bytes)
{
    qsizetype done = 0;
    while (done < Bytes.size()) {
        // With MSG_NOSIGNAL a peer that has gone makes send fail with EPIPE; otherwise SIGPIPE
        // could end the whole process.
        const ssize_t n =
            ::send(Fd, Bytes.constData() + done, size_t(Bytes.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

QString SecretPipeFolder()
{
    return InstanceLockFolder() + QStringLiteral("/radiz");
}

QString SecretPipePath(const QString& ProgramFolder, const QString& Program)
{
    return SecretPipeFolder() + u'/' + ProgramFolderDigest(ProgramFolder) + u'-' +
           programName(Program) + QStringLiteral(".sock");
}

TSecretPipeServer::~TSecretPipeServer()
{
    Stop();
}

bool TSecretPipeServer::Serve(const QString& ProgramFolder, const QString& Program,
                              const QString& Secret, int LimitMs)
{
    // Stop takes FLock itself, so it runs before the lock below. It also joins an earlier thread,
    // since assigning to a std::thread that is still joinable ends the process.
    Stop();
    std::lock_guard lock(FLock);
    FAnswered = false;
    FRefused = 0;
    const QByteArray line = Secret.toUtf8() + '\n';
    if (Secret.contains(u'\n') || Secret.contains(u'\r') || line.size() > SecretLineLimit)
        return false;
    const QString path = SecretPipePath(ProgramFolder, Program);
    const QByteArray folder = QFile::encodeName(SecretPipeFolder());
    // A folder that already exists also makes mkdir fail; that is fine, as privateFolder judges
    // the result below. Only a missing parent needs the second try.
    if (::mkdir(folder.constData(), 0700) != 0 && errno == ENOENT) {
        ::mkdir(QFile::encodeName(InstanceLockFolder()).constData(), 0700);
        ::mkdir(folder.constData(), 0700);
    }
    sockaddr_un address;
    if (!privateFolder(folder) || !socketAddress(path, address))
        return false;
    // A socket left by an earlier run of this install is replaced; nothing else is.
    struct stat old;
    if (::lstat(address.sun_path, &old) == 0) {
        if (!S_ISSOCK(old.st_mode) || ::unlink(address.sun_path) != 0)
            return false;
    }
    // Non-blocking, because a peer may leave between poll and accept4, and a blocking accept would
    // then ignore both the deadline and FWake.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    // Nobody can connect before listen, so with chmod ahead of it no connection is made under the
    // mode that bind gave the file.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(listener, 4) != 0) {
        ::close(listener);
        ::unlink(address.sun_path);
        return false;
    }
    FWake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (FWake < 0) {
        ::close(listener);
        ::unlink(address.sun_path);
        return false;
    }
    // Made absolute now, because Run looks at the file later, when the working folder may have
    // changed.
    const QString executable =
        QFileInfo(ProgramExecutable(ProgramFolder, Program)).absoluteFilePath();
    // Set before the thread exists; set afterwards, it could overwrite the false that a quick Run
    // ends with.
    FServing = true;
    FThread = std::thread(&TSecretPipeServer::Run, this, listener, FWake, line, executable, path,
                          LimitMs);
    return true;
}

void TSecretPipeServer::Stop()
{
    std::lock_guard lock(FLock);
    if (!FThread.joinable())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(FWake, &one, sizeof one);
    // Run does not take FLock, so joining while holding it cannot deadlock. FWake is closed only
    // after the join because Run polls it, and this also holds for a Run that ended by itself.
    FThread.join();
    ::close(FWake);
    FWake = -1;
}

void TSecretPipeServer::Run(int Listener, int Wake, QByteArray Line, QString Executable,
                            QString Path, int LimitMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(LimitMs);
    const QByteArray executable = QFile::encodeName(Executable);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p[2] = {{Listener, POLLIN, 0}, {Wake, POLLIN, 0}};
        const int ready = ::poll(p, 2, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // A wake from Stop wins over a connection that is waiting at the same moment.
        if (ready < 0 || (p[1].revents & POLLIN))
            break;
        if (!(p[0].revents & POLLIN))
            continue;
        const int peer = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer < 0)
            continue;
        // The kernel supplies these ids, so the check does not rest on anything the peer sends.
        ucred who{};
        socklen_t size = sizeof who;
        const bool right = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &who, &size) == 0 &&
                           who.uid == ::getuid() && who.pid > 0 && runsFile(who.pid, executable);
        if (!right) {
            ++FRefused;
            ::close(peer);
            continue;
        }
        // 2000 ms become 2 s and 0 microseconds. Without a limit, a peer that does not read could
        // hold the thread in send, and Stop with it.
        const timeval limit{SecretTimeoutMs / 1000, (SecretTimeoutMs % 1000) * 1000};
        ::setsockopt(peer, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        const bool sent = writeAll(peer, Line);
        ::close(peer);
        // One complete send ends the service; after a failed one the loop waits for another peer.
        if (sent) {
            FAnswered = true;
            break;
        }
        ++FRefused;
    }
    Line.fill('\0');
    ::close(Listener);
    ::unlink(QFile::encodeName(Path).constData());
    FServing = false;
}

QString ReceiveSecretFromParent(const QString& ProgramFolder, const QString& Program, int TimeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(SecretPipePath(ProgramFolder, Program), address))
        return {};
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    QString secret;
    // When nobody serves the path, connect fails and the answer is empty. A peer that Run refuses
    // finds its socket closed without a line, which ReceiveSecret also turns into the empty text.
    if (rc == 0)
        secret = ReceiveSecret(TimeoutMs, fd);
    ::close(fd);
    return secret;
}
