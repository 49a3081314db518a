/*
 * Plays the client's side of the server's links for the tests, over plain sockets with time
 * limits. Received bytes pass through Fill into one buffer, and the readers take lines, frames or
 * raw bytes from its front, so what one read leaves over serves the next. The login helpers and
 * the HTTP request are built on those readers. The rest gives a test a scratch data directory and
 * a server on its own thread, whose state is reached through Run. A peer has to be connected
 * before it can send or receive.
 */
#include "scriptedPeer.h"
#include "platform/ui/testmain/testPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QtEndian>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "clientAnswers.h"
#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver::test {

TScriptedPeer::~TScriptedPeer()
{
    Close();
}

// Can be called again on a used peer: the old link is closed first. False leaves the peer without
// a socket.
bool TScriptedPeer::Connect(const QString& Host, int Port, int TimeoutMs)
{
    Close();
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (FSocket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(Port));
    ::inet_pton(AF_INET, Host.toLatin1().constData(), &address.sin_addr);
    // Non-blocking, so that connect returns at once and the wait can be bounded by TimeoutMs. The
    // socket stays so afterwards, which is why Send and Fill wait with poll.
    const int flags = ::fcntl(FSocket, F_GETFL, 0);
    ::fcntl(FSocket, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{FSocket, POLLOUT, 0};
        // The socket also turns writable when the attempt fails, so SO_ERROR decides. If the time
        // runs out, rc keeps its failure value.
        if (::poll(&p, 1, TimeoutMs) == 1) {
            int error = 0;
            socklen_t length = sizeof(error);
            ::getsockopt(FSocket, SOL_SOCKET, SO_ERROR, &error, &length);
            rc = error == 0 ? 0 : -1;
        }
    }
    if (rc != 0) {
        Close();
        return false;
    }
    // Small writes leave at once instead of waiting to be joined with later ones.
    const int one = 1;
    ::setsockopt(FSocket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Nothing read from an earlier link, nor its end, may show up on the new one.
    FClosed = false;
    FBuffer.clear();
    return true;
}

// Writes until all bytes are with the system, carrying on after a partial write. Empty input
// counts as sent.
bool TScriptedPeer::Send(const QByteArray& Bytes)
{
    qsizetype sent = 0;
    while (FSocket >= 0 && sent < Bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed link into an error result; otherwise SIGPIPE
        // could end the whole test process.
        const ssize_t n =
            ::send(FSocket, Bytes.constData() + sent, size_t(Bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        // The send buffer is full: wait up to 2 seconds for room, then try the same rest again.
        if (n < 0 && errno == EAGAIN) {
            pollfd p{FSocket, POLLOUT, 0};
            if (::poll(&p, 1, 2000) != 1)
                return false;
            continue;
        }
        return false;
    }
    return sent == Bytes.size();
}

// Makes one receive and appends it to the buffer. False means that nothing came in time or that
// the link ended; FClosed tells the two apart.
bool TScriptedPeer::Fill(int TimeoutMs)
{
    if (FSocket < 0 || FClosed)
        return false;
    pollfd p{FSocket, POLLIN, 0};
    if (::poll(&p, 1, TimeoutMs) != 1)
        return false;
    char buffer[65536];
    const ssize_t n = ::recv(FSocket, buffer, sizeof(buffer), 0);
    // 0 is the other side's orderly end, a negative result an error such as a reset. Both count as
    // closed.
    if (n <= 0) {
        FClosed = true;
        return false;
    }
    FBuffer.append(buffer, n);
    return true;
}

// Hands out what is buffered without waiting, and waits for one receive if there is nothing. An
// empty result means a timeout or a closed link.
QByteArray TScriptedPeer::ReadSome(int TimeoutMs)
{
    if (FBuffer.isEmpty())
        Fill(TimeoutMs);
    QByteArray b;
    b.swap(FBuffer);
    return b;
}

// Returns fewer bytes than asked when the time or the link ends first, and those are gone from the
// buffer; callers check the size.
QByteArray TScriptedPeer::ReadExactly(int64_t Count, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (FBuffer.size() < Count) {
        // The limit covers the whole read: after 300 ms of 1000, the next wait gets 700.
        const int left = TimeoutMs - int(t.elapsed());
        if (left <= 0 || !Fill(left))
            break;
    }
    const QByteArray b = FBuffer.left(Count);
    FBuffer.remove(0, b.size());
    return b;
}

// A line ends at the carriage return, which is dropped. Without one in time the partial line stays
// buffered for a later read.
std::optional<QByteArray> TScriptedPeer::ReadLine(int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (FBuffer.indexOf('\r') < 0) {
        const int left = TimeoutMs - int(t.elapsed());
        if (left <= 0 || !Fill(left))
            return std::nullopt;
    }
    const qsizetype cr = FBuffer.indexOf('\r');
    const QByteArray line = FBuffer.left(cr);
    FBuffer.remove(0, cr + 1);
    return line;
}

// A frame is a 4-byte little-endian length, then a kind byte and the payload, both counted: length
// 5 is the kind and 4 bytes. Head and rest have a time limit each, so the call can take twice
// TimeoutMs.
std::optional<std::pair<uint8_t, QByteArray>> TScriptedPeer::ReadFrame32(int TimeoutMs)
{
    const QByteArray head = ReadExactly(4, TimeoutMs);
    if (head.size() < 4)
        return std::nullopt;
    const uint32_t n = qFromLittleEndian<uint32_t>(head.constData());
    const QByteArray rest = ReadExactly(n, TimeoutMs);
    // A length of 0 leaves no kind byte, so rest[0] must not be read.
    if (n == 0 || rest.size() < int64_t(n))
        return std::nullopt;
    return std::make_pair(uint8_t(rest[0]), rest.mid(1));
}

std::optional<std::pair<uint8_t, QByteArray>> TScriptedPeer::ReadFrame16(int TimeoutMs)
{
    const QByteArray head = ReadExactly(2, TimeoutMs);
    if (head.size() < 2)
        return std::nullopt;
    // The short frame's length is signed: 0x8000 and above read as negative and are refused
    // together with 0.
    const int16_t n = qFromLittleEndian<int16_t>(head.constData());
    if (n <= 0)
        return std::nullopt;
    const QByteArray rest = ReadExactly(n, TimeoutMs);
    if (rest.size() < n)
        return std::nullopt;
    return std::make_pair(uint8_t(rest[0]), rest.mid(1));
}

bool TScriptedPeer::WaitClosed(int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!FClosed) {
        const int left = TimeoutMs - int(t.elapsed());
        if (left <= 0)
            return false;
        // What still arrives before the end is thrown away, so a last message does not matter, but
        // it cannot be read afterwards either.
        FBuffer.clear();
        Fill(left);
    }
    return true;
}

// True if nothing is buffered, nothing comes for the whole time and the link is still open. Bytes
// that do come stay in the buffer for the next read.
bool TScriptedPeer::Quiet(int TimeoutMs)
{
    if (!FBuffer.isEmpty())
        return false;
    return !Fill(TimeoutMs) && !FClosed;
}

void TScriptedPeer::Close()
{
    if (FSocket >= 0)
        ::close(FSocket);
    // Marks the socket as gone, so a second Close does nothing. Received bytes stay in the buffer.
    FSocket = -1;
}

// Returns the server's verdict, or -1 when the dialogue went otherwise; the 64-bit result keeps
// every 32-bit verdict apart from -1. An empty Answer sends the right one worked out from the
// challenge, any other text is sent as it is.
int64_t PassDownloadChallenge(TScriptedPeer& Peer, const QString& Answer)
{
    const auto challenge = Peer.ReadFrame32();
    if (!challenge || challenge->first != 1)
        return -1;
    TWireReader r(challenge->second);
    if (r.U32() != 1)
        return -1;
    const QString text = QString::fromLatin1(r.Bytes(r.U32()));
    Peer.Send(
        Frame32(2, TWireWriter().Latin32(Answer.isEmpty() ? DownloadAnswer(text) : Answer).Data()));
    const auto verdict = Peer.ReadFrame32();
    if (!verdict || verdict->first != 8 || verdict->second.size() != 4)
        return -1;
    return TWireReader(verdict->second).U32();
}

bool HallLogIn(TScriptedPeer& Peer, int Port, const QByteArray& Name, const QByteArray& Password)
{
    if (!Peer.Connect(LoopbackHost(), Port))
        return false;
    const QByteArray line = Peer.ReadLine().value_or("");
    if (!line.startsWith("200001 "))
        return false;
    Peer.Send(("300001 " + HallAnswer(QString::fromLatin1(line.mid(7))) + " 1\r").toLatin1());
    // These bytes are a whole short frame: length 1, then kind 1 with no payload. From here on the
    // hall speaks in frames instead of lines.
    if (Peer.ReadExactly(3) != QByteArray("\x01\x00\x01", 3))
        return false;
    Peer.Send(Frame16(1, TWireWriter().Bytes8(Name).Bytes8(Password).Data()));
    return NextHallFrame(Peer, 3).has_value();
}

// Looks at no more than Skip + 1 frames and drops those of other kinds: with Skip 2, the wanted
// one may be the third. TimeoutMs applies to each frame anew.
std::optional<QByteArray> NextHallFrame(TScriptedPeer& Peer, int Kind, int Skip, int TimeoutMs)
{
    for (int i = 0; i <= Skip; ++i) {
        const auto f = Peer.ReadFrame16(TimeoutMs);
        if (!f)
            return std::nullopt;
        if (f->first == Kind)
            return f->second;
    }
    return std::nullopt;
}

TScriptedHttpReply HttpGet(const QString& Host, int Port, const QString& PathAndQuery,
                           int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    TScriptedHttpReply reply;
    TScriptedPeer peer;
    if (!peer.Connect(Host, Port, TimeoutMs))
        return reply;
    // Asking the server to close the link lets the end of the stream mark the end of the reply.
    peer.Send(QStringLiteral("GET %1 HTTP/1.1\r\nHost: %2\r\nConnection: close\r\n\r\n")
                  .arg(PathAndQuery, Host)
                  .toUtf8());
    QByteArray all;
    while (true) {
        const int left = TimeoutMs - int(t.elapsed());
        if (left <= 0)
            return reply; // the caller gives up
        const QByteArray part = peer.ReadSome(left);
        // The link ended or the time ran out; the length check below catches a body cut short, if
        // the reply names its length.
        if (part.isEmpty())
            break;
        all += part;
    }
    const qsizetype end = all.indexOf("\r\n\r\n");
    if (end < 0 || !all.startsWith("HTTP/1."))
        return reply;
    // In "HTTP/1.1 200 OK" the status is the three characters from position 9.
    reply.Status = all.mid(9, 3).toInt();
    reply.Body = all.mid(end + 4);
    // Only a whole body counts: a dropped reply leaves the status 0.
    const QByteArray head = all.left(end).toLower();
    const qsizetype at = head.indexOf("content-length:");
    if (at >= 0) {
        const int length = head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        if (reply.Body.size() != length)
            reply.Status = 0;
    }
    return reply;
}

QString SeedDir()
{
    return testpaths::SourcePath(DEVSERVER_SEED_DIR);
}

// Without CopySeed the directory starts empty. Otherwise each seed file is copied to the same
// relative path, with its folders made first.
TDataDir::TDataDir(bool CopySeed)
{
    if (!CopySeed)
        return;
    const QDir seed(SeedDir());
    QDirIterator it(SeedDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = FDir.filePath(seed.relativeFilePath(from));
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A plain copy: QFile::copy syncs every file to the disk, which a scratch copy of
        // the seed does not need.
        QFile in(from), out(to);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
            out.write(in.readAll());
    }
}

// Replaces the whole file, so a test can put its own version over a seed file; missing folders in
// Name are made.
void TDataDir::Write(const QString& Name, const QByteArray& Bytes)
{
    const QString to = FDir.filePath(Name);
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile f(to);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Bytes);
}

void TDataDir::Remove(const QString& Name)
{
    QFile::remove(FDir.filePath(Name));
}

TServerFixture::TServerFixture(const QString& DataDir, const QStringList& Settings,
                               const QString& ProgramPackages)
{
    TServerOptions options;
    // Without a directory of its own the server works on the seed itself, not on a copy.
    options.DataDir = DataDir.isEmpty() ? SeedDir() : DataDir;
    // Free ports let several servers run side by side, so tests ask for the port by its link's
    // name.
    options.AutoPorts = true;
    options.Settings = Settings;
    options.ProgramPackages = ProgramPackages;
    FThread = std::make_unique<TServerThread>(options);
    FStarted = FThread->Start(FFault);
    // Keeps up to 5000 log lines for Log; there is no running server to ask when the start failed.
    if (FStarted)
        FThread->Run([](TDevServer& S) { S.Context().Log.SetKeep(5000); });
}

TServerFixture::~TServerFixture()
{
    FThread->Stop();
}

// The switch is set on the server's thread. A spec that does not parse is not applied, and parsing
// and setting both get FFault for their reason.
bool TServerFixture::SetFault(const QString& Spec)
{
    bool ok = false;
    FThread->Run([&](TDevServer& S) {
        TFaultSpec spec;
        ok = ParseFaultSpec(Spec, spec, FFault) && S.Context().Switches.Set(spec, FFault);
    });
    return ok;
}

void TServerFixture::ClearFaults()
{
    FThread->Run([](TDevServer& S) { S.Context().Switches.ClearAll(); });
}

QStringList TServerFixture::Log()
{
    QStringList lines;
    // The lines are copied on the server's thread, so the caller's list is its own.
    FThread->Run([&](TDevServer& S) { lines = S.Context().Log.Kept(); });
    return lines;
}

// Checks the condition before the clock, so it is tried at least once even with a limit of 0.
// Between tries it sleeps 5 ms without running this thread's Qt events.
bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Condition()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace devserver::test
