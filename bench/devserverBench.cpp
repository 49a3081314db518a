// The local platform server: how fast it starts listening on every port, how long a page
// takes over a fresh connection, and what the download server sends per second; and of the
// homework pages: a 20 MB package from an offset, the list pages with 500 seeded rows, and
// what building the seed's packages adds to the start.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtEndian>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "bench/benchMain.h"
#include "common/handshake.h"
#include "devserver/homework/courseData.h"
#include "devserver/homework/courseMedia.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkPackages.h"
#include "devserver/serverThread.h"
#include "devserver/wire.h"
#include "platform/net/httpClient.h"
#include "platform/ui/testmain/testPaths.h"

using namespace devserver;

namespace {

// A data folder with two accounts and a plain file of Size bytes to download.
class TBenchData {
public:
    // The folder is filled here in full, so a server must be made after this object. Seed writers
    // add further files through write before the server starts.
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
        // BM_DevServerPageOverAFreshConnection looks for these second numbers at the end of its
        // page, in the order 30, 20, 10, 40, 50. A change to a row here needs the same change
        // there.
        write("pages/players.txt", "1 10\n2 20\n3 30\n4 40\n5 50\n");
        // The download benchmark asks for the last name on this line, big.bin, and not for
        // big.zip.
        write("updates/manifest.txt", "big.zip 1 0 [] big.bin\n");
        write("updates/big.bin", QByteArray(Size, 'x'));
    }
    QString Path() const { return FDir.path(); }

    // Writes one file below the folder, with Name as a relative path. An existing file of that
    // name is replaced, because WriteOnly truncates.
    void write(const QString& Name, const QByteArray& Bytes)
    {
        // QFile does not create missing folders, so a name such as homework/packages/big/blob.bin
        // needs its parents made first.
        QDir().mkpath(QFileInfo(FDir.filePath(Name)).absolutePath());
        QFile f(FDir.filePath(Name));
        f.open(QIODevice::WriteOnly);
        f.write(Bytes);
    }

private:
    // Removes the folder and its contents when it is destroyed. In each benchmark the data is
    // declared before the server, so the server is destroyed first and its files exist for as long
    // as it runs.
    QTemporaryDir FDir;
};

// The ports are picked at the start, so callers read them back with Port after Start has succeeded
// and never assume a number.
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
    // Turns off the delay that gathers small writes, so a short request leaves at once and the
    // time measured is not that of the socket's own waiting.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    return fd;
}

// Fills Buffer with exactly Count bytes. False means that the peer closed or an error came first;
// Buffer may then hold a part of the data.
bool readExactly(int Fd, char* Buffer, int64_t Count)
{
    int64_t got = 0;
    while (got < Count) {
        // One recv may give fewer bytes than asked for. With Count 5 and a first read of 2, the
        // next read asks for 3 bytes at Buffer + 2.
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
    // Four bytes of length and one of type are read together, so the body is all that is left of
    // the frame.
    char head[5];
    if (!readExactly(Fd, head, 5))
        return -1;
    // N counts the type byte but not its own four bytes: a frame with a body of 10 bytes has N =
    // 11, and 10 bytes are still to be read.
    const uint32_t n = qFromLittleEndian<uint32_t>(head);
    Body.resize(qsizetype(n) - 1);
    // With N = 1 the frame is only its type; the body stays empty and nothing more is read.
    if (n > 1 && !readExactly(Fd, Body.data(), n - 1))
        return -1;
    // The cast keeps types from 128 up positive where char is signed, so a negative answer can
    // only mean a failed read.
    return uint8_t(head[4]);
}

void BM_DevServerStartAndListen(benchmark::State& State)
{
    TBenchData data(1024);
    for (auto _ : State) {
        // Each round makes a new server on the same folder, so the time covers its construction as
        // well as Start.
        TServerThread server(options(data.Path()));
        QString fault;
        if (!server.Start(fault)) {
            State.SkipWithError(fault.toStdString().c_str());
            // SkipWithError only marks the run as failed; the function has to leave the loop by
            // itself.
            return;
        }
        // Stopping is not part of the figure. The destructor runs after the timing has resumed, so
        // stopping explicitly here keeps that work out of it.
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
    // Because of Connection: close the end of the stream marks the end of the reply, and the read
    // loop below needs no length from the headers.
    const QByteArray request =
        "GET /tarnorz/players.htm HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    char buffer[4096];
    for (auto _ : State) {
        // Connecting and closing are inside the timed loop on purpose, as the figure is for a
        // whole visit and not for a request on an open connection.
        const int fd = connectTo(port);
        ::send(fd, request.constData(), size_t(request.size()), 0);
        QByteArray reply;
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof(buffer), 0)) > 0)
            reply.append(buffer, n);
        ::close(fd);
        // Only the end is compared, since the status line and headers stand before the body in the
        // same buffer.
        if (!reply.endsWith("30|20|10|40|50")) {
            State.SkipWithError("wrong reply");
            return;
        }
    }
}
// Wall time is used because this thread mostly waits in recv while the server works; its own CPU
// time would leave that wait out.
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
    // One connection serves all rounds. The handshake is done once before the loop, so only
    // requests and file frames are timed.
    const int fd = connectTo(server.Port("download"));
    QByteArray body;
    readFrame(fd, body);
    // The greeting's body is a number that is not needed here, then a length and that many bytes
    // of text. The number must still be read to bring the reader to the length.
    TWireReader r(body);
    r.U32();
    // The inner U32 takes the length and Bytes then takes that many bytes. The answer is computed
    // from this text, so it cannot be prepared before the greeting has arrived.
    const QString answer =
        BuildDownloadAnswer(QString::fromLatin1(r.Bytes(r.U32())), TPlatformSettings());
    const QByteArray reply = Frame32(2, TWireWriter().Latin32(answer).Data());
    ::send(fd, reply.constData(), size_t(reply.size()), 0);
    // Takes the server's response to the answer off the stream; otherwise it would be the first
    // frame read in the timed loop.
    readFrame(fd, body);
    const QByteArray request = Frame32(1, TWireWriter().Latin32("big.bin").U32(0).Data());
    for (auto _ : State) {
        ::send(fd, request.constData(), size_t(request.size()), 0);
        // Counts only the bodies of type 5 frames, which carry the file's bytes. Other frames add
        // 0, type 6 ends the file, and a failed read gives -1 and ends the loop too.
        int64_t got = 0;
        int type;
        while ((type = readFrame(fd, body)) > 0 && type != 6)
            got += type == 5 ? body.size() : 0;
        if (got != size) {
            // Leaves by break rather than return, so the socket is still closed below.
            State.SkipWithError("short download");
            break;
        }
    }
    ::close(fd);
    State.SetBytesProcessed(State.iterations() * size);
}
BENCHMARK(BM_DevServerDownload20MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The homework seed of the benchmarks: the package big.dat of about PackageMb MB of bytes that
// do not compress, and for the account "u" Rows rows of every list (platform homework, classes,
// school issues, packages of the version list) and a problem page of 20 problems (the most).
void writeHomeworkSeed(TBenchData& Data, int64_t PackageMb, int Rows)
{
    // Left uninitialized because the loop below sets every byte.
    QByteArray blob(qsizetype(PackageMb * 1024 * 1024), Qt::Uninitialized);
    // A fixed start value gives the same bytes, and so the same package, on every run.
    uint32_t x = 12345;
    for (char& c : blob) {
        // The unsigned product wraps at 2^32, which is defined and serves as the modulus of this
        // generator.
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat quickly: the
        // lowest eight come round again after at most 256 steps.
        c = char(x >> 24);
    }
    Data.write("homework/packages/big/blob.bin", blob);
    Data.write("homework/packages/small/a.txt", "a");
    Data.write("homework/problems/q.sgf", "(;GM[1]FF[4]SZ[19]AB[dd]AW[pp]C[q];B[dp]C[a])");
    // big.dat must stay the first line: BM_HomeworkDownload20MBFromOffset takes its size from the
    // first record of the version list. The Rows small packages follow and share one source
    // folder, so more rows need no more files.
    QByteArray list = "1 big.dat 1 big\n";
    QByteArray rows, classes, issues, problems;
    for (int i = 0; i < Rows; ++i) {
        // Numbers start at 1, so the first row's zuoyeid is that of the homework with problems
        // written below, which the list benchmark asks for by zuoyeid=1.
        const QByteArray n = QByteArray::number(i + 1);
        list += "1 s" + n + ".dat 1 small\n";
        // The comma goes before every element but the first, which keeps the JSON array valid for
        // any number of rows, none included.
        rows += QByteArray(i ? "," : "") + "{\"kind\": \"zuoyelist\", \"id\": \"" + n +
                "\", \"name\": \"homework " + n +
                "\", \"start\": \"2024-03-01\", \"end\": \"2024-03-07\", \"finish\": \"done\", "
                "\"score\": \"100\", \"zuoyeid\": " +
                n + ", \"finished\": 3, \"total\": 3}\n";
        classes +=
            QByteArray(i ? "," : "") + "{\"name\": \"class " + n + "\", \"id\": \"" + n + "\"}\n";
        // Adding i to 100000 keeps the serial at a fixed width and unique: row 0 gives
        // 20240305100000 and row 499 gives 20240305100499. The item's file "r" is the key in the
        // records written below.
        issues += QByteArray(i ? "," : "") + "{\"title\": \"issue " + n +
                  "\", \"grade\": \"g\", \"date\": \"2024-03-05\", \"items\": [{\"source\": "
                  "\"2\", \"package\": \"lib\", \"file\": \"r\", \"response\": \"0\", "
                  "\"black\": \"0\"}], \"serial\": \"20240305" +
                  QByteArray::number(100000 + i) + "\", \"class\": \"" + n +
                  "\", \"school\": \"1\", \"score\": 0, \"creator\": \"t\"}\n";
        if (i < 20) // the most a homework holds
            problems +=
                QByteArray(i ? "," : "") + "{\"question\": \"q.sgf\", \"answer\": \"q.sgf\"}";
    }
    Data.write("homework/packages.txt", list);
    Data.write("homework/platform.json", "{\"accounts\": {\"u\": {\"rows\": [" + rows +
                                             "]}}, \"homework\": [{\"zuoyeid\": 1, \"title\": "
                                             "\"t\", \"problems\": [" +
                                             problems + "]}]}\n");
    Data.write("homework/school.json", "{\"classes\": {\"u\": [" + classes +
                                           "]}, \"issues\": {\"u\": [" + issues +
                                           "]}, \"records\": {\"r\": \"q.sgf\"}}\n");
}

// One GET over a fresh connection; the body, empty when the reply is not 200.
QByteArray httpGet(int Port, const QByteArray& PathAndQuery)
{
    const int fd = connectTo(Port);
    if (fd < 0)
        return {};
    const QByteArray request =
        "GET " + PathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.constData(), size_t(request.size()), 0);
    QByteArray reply;
    reply.reserve(1 << 16);
    // A buffer of 1 MB keeps the number of reads low for the 20 MB replies; it is on the heap
    // because it is large for a stack.
    std::vector<char> buffer(1 << 20);
    ssize_t n;
    while ((n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0)
        reply.append(buffer.data(), n);
    ::close(fd);
    // The first empty line ends the headers. A later one inside a binary body does no harm, as
    // indexOf finds the first.
    const qsizetype head = reply.indexOf("\r\n\r\n");
    // Callers check the size or content of the body, so a refused connection and an error status
    // both show up there as a reply that is too short.
    if (!reply.startsWith("HTTP/1.1 200") || head < 0)
        return {};
    return reply.mid(head + 4);
}

void BM_HomeworkDownload20MBFromOffset(benchmark::State& State)
{
    const int64_t size = 20 * 1024 * 1024;
    TBenchData data(1024);
    // The package has to be larger than the 20 MB read from it: with 21 MB the offset is about 1
    // MB and not zero.
    writeHomeworkSeed(data, 21, 1);
    TServerThread server(options(data.Path()), TServerClock::TMode::Real);
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    const int port = server.Port("web");
    // The package's size is the third field of its version record.
    const QList<QByteArray> fields =
        httpGet(port, "/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1").split('~');
    // A missing field gives an empty array and so 0, without a fault at this point; the size check
    // in the loop has to catch it.
    const int64_t total = fields.value(2).toLongLong();
    // Starting size bytes before the end makes the rest of the package exactly 20 MB, whatever
    // packing adds to the blob.
    const QByteArray page = "/dudizuzaduz/hezi/teachclass/hmdownload.php?fname=big.dat&fstart=" +
                            QByteArray::number(total - size);
    for (auto _ : State) {
        if (httpGet(port, page).size() != size) {
            State.SkipWithError("short download");
            return;
        }
    }
    State.SetBytesProcessed(State.iterations() * size);
}
BENCHMARK(BM_HomeworkDownload20MBFromOffset)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each list page with 500 seeded rows over a fresh connection; the argument picks the page.
void BM_HomeworkListPage500Rows(benchmark::State& State)
{
    // The order is that of the benchmark's argument, and DenseRange(0, 4) below must cover exactly
    // these indexes when a page is added or removed.
    static const char* const pages[] = {
        "/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1",
        "/dudizuzaduz/homework_all.php?user_name=u",
        "/dudizuzaduz/getalltimu_test.php?user_name=u&zuoyeid=1",
        "/dudizuzaduz/hezi/teachclass/getclassname.php?f=u",
        "/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php?f=u",
    };
    const char* page = pages[State.range(0)];
    TBenchData data(1024);
    // The homework page behind zuoyeid=1 does not grow to 500: its problems stop at 20, while the
    // other lists get a row for each.
    writeHomeworkSeed(data, 1, 500);
    TServerThread server(options(data.Path()));
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    const int port = server.Port("web");
    for (auto _ : State) {
        // The 500 here is bytes, not rows. It is a coarse check that tells an error or an empty
        // body from a list.
        if (httpGet(port, page).size() < 500) {
            State.SkipWithError("short reply");
            return;
        }
    }
    // Puts the address beside the result, which would otherwise show only the index.
    State.SetLabel(page);
}
BENCHMARK(BM_HomeworkListPage500Rows)
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// What the homework pages add to the start: the shipped seed read and checked, and every
// package built from it.
void BM_HomeworkSeedPackagesAtStart(benchmark::State& State)
{
    const QString seed = testpaths::SourcePath(QStringLiteral("devserver/data"));
    for (auto _ : State) {
        // Loading is inside the loop, so reading the files again is part of every round.
        const homework::THomeworkData data = homework::LoadHomeworkData(seed);
        if (data.Packages.isEmpty()) {
            State.SkipWithError("no homework seed");
            return;
        }
        const homework::THomeworkPackages packages(data);
        // Using a looked-up result keeps the compiler from dropping work whose outcome nobody
        // reads.
        benchmark::DoNotOptimize(packages.Find(QStringLiteral("homework.dat")));
    }
}
BENCHMARK(BM_HomeworkSeedPackagesAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the textbook courses add to the start: the shipped course seed read and checked (the
// homework seed it draws problems from read beforehand), then every chapter's media and every
// icon made in memory.
void BM_CourseMediaAtStart(benchmark::State& State)
{
    const QString seed = testpaths::SourcePath(QStringLiteral("devserver/data"));
    // Read once outside the loop, since BM_HomeworkSeedPackagesAtStart already measures this cost.
    const homework::THomeworkData data = homework::LoadHomeworkData(seed);
    const homework::TCourseProblems problems{homework::TextbookProblems(data), data.Problems};
    for (auto _ : State) {
        const homework::TCourseData courses = homework::LoadCourseData(data);
        if (courses.Chapters.isEmpty()) {
            State.SkipWithError("no course seed");
            return;
        }
        // The constructor does the making, so the loop times it together with LoadCourseData
        // above.
        const homework::TCourseMedia media(courses, problems);
        benchmark::DoNotOptimize(media.Source(QStringLiteral("rm111-1_1.mov")));
    }
}
BENCHMARK(BM_CourseMediaAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chapter page of the seed's course of seven chapters (17 sources) over a fresh
// connection.
void BM_ChapterPageOfSevenChapters(benchmark::State& State)
{
    // Runs on the shipped data folder itself rather than a temporary one, so a change to that seed
    // can make the check below fail.
    TServerThread server(options(testpaths::SourcePath(QStringLiteral("devserver/data"))));
    QString fault;
    if (!server.Start(fault)) {
        State.SkipWithError(fault.toStdString().c_str());
        return;
    }
    const int port = server.Port("web");
    for (auto _ : State) {
        // Each chapter is expected to hold the key "package" once. A failed request gives an empty
        // body, which counts 0 and is caught by the same test.
        if (httpGet(port, "/dudizuzaduz/hezi/teachclass/getzhangjiet_pc.php?classid=111")
                .count("\"package\"") != 7) {
            State.SkipWithError("not the seven chapters");
            return;
        }
    }
}
BENCHMARK(BM_ChapterPageOfSevenChapters)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The library seed of the benchmarks: the teacher "t" with the library 1 of Questions
// questions, and the problem big.sgf whose comment of CommentChars characters makes its record
// stream (which stores the text in a wider form) about three times as large.
void writeLibrarySeed(TBenchData& Data, int Questions, int CommentChars)
{
    Data.write("homework/problems/q.sgf", "(;GM[1]FF[4]SZ[19]AB[dd]AW[pp]C[q];B[dp]C[a])");
    Data.write("homework/problems/big.sgf",
               "(;GM[1]FF[4]SZ[19]AB[dd]AW[pp]C[" + QByteArray(CommentChars, 'c') + "];B[dp]C[a])");
    Data.write("homework/teachers.json",
               "{\"teachers\": {\"t\": {\"name\": \"T\", \"school\": \"1\"}}}\n");
    QByteArray questions;
    for (int i = 0; i < Questions; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The file name is a fixed prefix and the number, so question 1 is 202403010930001, the
        // name BM_LibraryUpload50KBRecord fetches and uploads. Only that question uses big.sgf;
        // the others share the small problem.
        questions += QByteArray(i ? "," : "") + "{\"qid\": \"" + n +
                     "\", \"file\": \"20240301093000" + n +
                     "\", \"yingshou\": \"0\", \"version\": 1, \"difficulty\": 1, "
                     "\"xing\": \"AB[dd]AW[pp]\", \"jie\": \"B[dp];`\", \"black\": \"0\", "
                     "\"record\": \"" +
                     (i == 0 ? "big.sgf" : "q.sgf") + "\"}\n";
    }
    // The owner "t" must be a key of teachers.json above, and kid 1 is the library both library
    // benchmarks name in their requests.
    Data.write("homework/libraries.json", "{\"libraries\": [{\"kid\": 1, \"name\": \"k\", "
                                          "\"owner\": \"t\", \"alias\": \"T\", "
                                          "\"questions\": [" +
                                              questions + "]}]}\n");
}

// The server on the library seed; Port 0 when it did not start (the benchmark is skipped).
struct TLibraryBenchServer {
    // Must stay declared before Server: members are destroyed in reverse order, so the server ends
    // before its folder is removed.
    TBenchData Data{1024};
    // Held by pointer because the server may be made only after the constructor's body has written
    // the seed.
    std::unique_ptr<TServerThread> Server;
    int Port = 0;

    TLibraryBenchServer(benchmark::State& State, int Questions, int CommentChars)
    {
        writeLibrarySeed(Data, Questions, CommentChars);
        Server = std::make_unique<TServerThread>(options(Data.Path()));
        QString fault;
        if (!Server->Start(fault)) {
            State.SkipWithError(fault.toStdString().c_str());
            return;
        }
        Port = Server->Port("web");
    }
};

// The version list of a library of 2,000 questions over a fresh connection.
void BM_LibraryVersionList2000Questions(benchmark::State& State)
{
    TLibraryBenchServer server(State, 2000, 10);
    const int port = server.Port;
    // The constructor has already marked the run as skipped, so leaving without a message is
    // enough.
    if (port == 0)
        return;
    for (auto _ : State) {
        // Every question's record has eight separators, so 2,000 questions give 16,000; one
        // question lost already changes the count.
        if (httpGet(port, "/wxqipuku/gettimuversion_hb.php?kid=1").count('|') != 2000 * 8) {
            State.SkipWithError("short version list");
            return;
        }
    }
}
BENCHMARK(BM_LibraryVersionList2000Questions)->Unit(benchmark::kMillisecond)->UseRealTime();

// The editor's upload of a 50 KB record (a multipart POST over a fresh connection), checked
// and stored as the next version of its question.
void BM_LibraryUpload50KBRecord(benchmark::State& State)
{
    TLibraryBenchServer server(State, 1, 18500);
    const int port = server.Port;
    if (port == 0)
        return;
    // The record comes from the server itself, so the upload has the form that the server
    // produces. It is fetched once and not timed.
    const QByteArray record = httpGet(port, "/wxqipuku/chuti_getallqipu.php?a=t&b=202403010930001");
    // The bounds are 49,152 and 53,248 bytes. They guard the choice of 18,500 comment characters:
    // if the record format changes its size, the run is skipped instead of measuring another load.
    // A failed fetch has size 0 and is skipped too.
    if (record.size() < 48 * 1024 || record.size() > 52 * 1024) {
        State.SkipWithError(
            ("the record is not about 50 KB: " + QByteArray::number(record.size())).constData());
        return;
    }
    const QString url =
        QStringLiteral("http://127.0.0.1:%1/wxqipuku/chuti_kushangchuan.php").arg(port);
    // The values repeat the seed: the teacher "t", the library 1, the file name of question 1 and
    // its "xing" and "jie" texts. They have to change together with writeLibrarySeed.
    const QList<THttpFormField> fields = {{"teacher", "t"},
                                          {"attr", "202403010930001"},
                                          {"qipu_type", "0"},
                                          {"difficult", "1"},
                                          {"xing", "AB[dd]AW[pp]"},
                                          {"daan", "B[dp];`"},
                                          {"hb", "0"},
                                          {"kid", "1"}};
    const QList<THttpFormFile> files = {{"content", "tmp.tmp", record, "application/octet-stream"}};
    for (auto _ : State) {
        // The same bytes are sent every round, but the server's state moves on, as each accepted
        // upload adds a version to the one question.
        if (!HttpPostMultipart(url, fields, files, 2000, 2000).Ok) {
            State.SkipWithError("upload refused");
            return;
        }
    }
    // Shows the exact size, since the check above allows a range.
    State.SetLabel(QStringLiteral("%1 bytes").arg(record.size()).toStdString());
}
BENCHMARK(BM_LibraryUpload50KBRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Gui, .Offscreen = false});
}
