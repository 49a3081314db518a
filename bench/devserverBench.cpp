// The local platform server: how fast it starts listening on every port, how long a page
// takes over a fresh connection, and what the download server sends per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/handshake.h"
#include "devserver/serverThread.h"
#include "devserver/wire.h"

using namespace devserver;

namespace {

// A data folder with two accounts and a plain file of Size bytes to download.
class TBenchData {
public:
    explicit TBenchData(int64_t Size)
    {
        write("accounts.json",
              "{\"accounts\": [\n"
              "{\"name\": \"a\", \"password\": \"p\", \"id\": 1, \"shownName\": \"A\", "
              "\"place\": \"B\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": "
              "\"active\"},\n"
              "{\"name\": \"b\", \"password\": \"p\", \"id\": 2, \"shownName\": \"B\", "
              "\"place\": \"B\", \"role\": 0, \"school\": 1, \"rating\": 3300, \"kind\": "
              "\"idle\"}]}\n");
        write("pages/players.txt", "1 10\n2 20\n3 30\n4 40\n5 50\n");
        write("updates/manifest.txt", "big.zip 1 0 [] big.bin\n");
        write("updates/big.bin", QByteArray(Size, 'x'));
    }
    QString Path() const { return FDir.path(); }

private:
    void write(const QString& Name, const QByteArray& Bytes)
    {
        QDir().mkpath(QFileInfo(FDir.filePath(Name)).absolutePath());
        QFile f(FDir.filePath(Name));
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }
    QTemporaryDir FDir;
};

TServerOptions options(const QString& Data)
{
    TServerOptions o;
    o.DataDir = Data;
    o.AutoPorts = true;
    return o;
}

int connectTo(int Port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(Port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

bool readExactly(int Fd, char* Buffer, int64_t Count)
{
    int64_t got = 0;
    while (got < Count) {
        const ssize_t n = ::recv(Fd, Buffer + got, size_t(Count - got), 0);
        if (n <= 0)
            return false;
        got += n;
    }
    return true;
}

// One frame [u32 N][type][body] into Body; answers the type, or -1.
int readFrame(int Fd, QByteArray& Body)
{
    char head[5];
    if (!readExactly(Fd, head, 5))
        return -1;
    const uint32_t n = qFromLittleEndian<uint32_t>(head);
    Body.resize(qsizetype(n) - 1);
    if (n > 1 && !readExactly(Fd, Body.data(), n - 1))
        return -1;
    return uint8_t(head[4]);
}

void BM_DevServerStartAndListen(benchmark::State& State)
{
    TBenchData data(1024);
    for (auto _ : State) {
        TServerThread server(options(data.Path()));
        QString fault;
        if (!server.Start(fault)) {
            State.SkipWithError(fault.toStdString().c_str());
            return;
        }
        State.PauseTiming();
        server.Stop();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_DevServerStartAndListen)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DevServerPageOverAFreshConnection(benchmark::State& State)
{
    TBenchData data(1024);
    TServerThread server(options(data.Path()));
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    const int port = server.Port("web");
    const QByteArray request =
        "GET /tarnorz/players.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    char buffer[4096];
    for (auto _ : State) {
        const int fd = connectTo(port);
        ::send(fd, request.constData(), size_t(request.size()), 0);
        QByteArray reply;
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0)
            reply.append(buffer, n);
        ::close(fd);
        if (!reply.endsWith("30|20|10|40|50")) {
            State.SkipWithError("wrong reply");
            return;
        }
    }
}
BENCHMARK(BM_DevServerPageOverAFreshConnection)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DevServerDownload20MB(benchmark::State& State)
{
    const int64_t size = 20 * 1024 * 1024;
    TBenchData data(size);
    TServerThread server(options(data.Path()), TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    const int fd = connectTo(server.Port("download"));
    QByteArray body;
    readFrame(fd, body);
    TWireReader r(body);
    r.U32();
    const QString answer =
        BuildDownloadAnswer(QString::fromLatin1(r.Bytes(r.U32())), TPlatformSettings());
    const QByteArray reply = Frame32(2, TWireWriter().Latin32(answer).Data());
    ::send(fd, reply.constData(), size_t(reply.size()), 0);
    readFrame(fd, body);
    const QByteArray request = Frame32(1, TWireWriter().Latin32("big.bin").U32(0).Data());
    for (auto _ : State) {
        ::send(fd, request.constData(), size_t(request.size()), 0);
        int64_t got = 0;
        int type;
        while ((type = readFrame(fd, body)) > 0 && type != 6)
            got += type == 5 ? body.size() : 0;
        if (got != size) {
            State.SkipWithError("short download");
            break;
        }
    }
    ::close(fd);
    State.SetBytesProcessed(State.iterations() * size);
}
BENCHMARK(BM_DevServerDownload20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
