/*
 * Checks the download thread in two ways. The parsing tests hand bytes to ParseBytes on a thread
 * that is never started and read the result from PendingMessages, while the socket tests run the
 * thread against a peer on loopback and wait for what OnSendOut delivers. Both see a message as
 * its head number, a space and its text, so "4 10" announces a file of 10 bytes. A test that owns
 * its thread turns FreeOnTerminate off first, and one that downloads from the peer waits for the
 * verdict "1 1" before it asks for a file.
 */
#include <QDir>
#include <QFile>
#include <QPointer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/handshake.h"
#include "updater/DownloadUnit.h"
#include "updaterTestSupport.h"

using namespace updater;
using updatertest::Frame;
using updatertest::U32;
using updatertest::WaitUntil;

namespace {
// A download thread with a recording owner; deleted by the test, not by itself.
struct TRecordingThread {
    std::unique_ptr<TDownloadThread> Thread = std::make_unique<TDownloadThread>();
    QStringList Got;
    TRecordingThread()
    {
        // The unique_ptr deletes the thread, so a thread that also freed itself would be deleted
        // twice.
        Thread->FreeOnTerminate = false;
        // The handler captures this, so the object has to stay where it was made while the thread
        // can still report.
        Thread->OnSendOut = [this](int32_t Head, const QString& Msg) {
            Got.append(QString::number(Head) + u' ' + Msg);
        };
    }
    // Connects to Port on loopback and runs.
    void Run(int32_t Port)
    {
        // The address is set before ConnecteTo, and the thread starts last.
        Thread->SetIPAndPort("127.0.0.1", Port);
        Thread->ConnecteTo();
        Thread->start();
    }
    // Looks for the whole message among all recorded so far, so one that arrived before the call
    // counts too.
    bool WaitFor(const QString& Message)
    {
        return WaitUntil([&] { return Got.contains(Message); });
    }
};

// The i / 251 term shifts the sequence, which would otherwise repeat every 256 bytes: byte 0 is 0
// but byte 256 is 1. Chunks of 8192 bytes therefore start differently (0, then 32), and a swapped
// or repeated chunk shows up in the comparison.
QByteArray Pattern(qsizetype Size)
{
    QByteArray out(Size, Qt::Uninitialized);
    for (qsizetype i = 0; i < Size; ++i)
        out[i] = char((i * 7 + i / 251) & 0xFF);
    return out;
}
} // namespace

TEST(DownloadThread, TheRequestFrameCarriesTheNameTheSpeedWishAndTheLocalSize)
{
    updatertest::TScriptedPeer peer;
    TRecordingThread r;
    r.Run(peer.Port());
    // peer.Last() needs a connection to refer to, so the request waits for one.
    ASSERT_TRUE(WaitUntil([&] { return !peer.Connections.empty(); }));
    r.Thread->StartToDownloadFile("a.zip", "", "", 0, false);
    // Numbers are little-endian. The length 16 counts all that follows it: the type byte 1, the
    // text length 7, the text "a.zip 0" and the local size 0. The "0" after the name is the speed
    // wish, passed as false. With the length field itself the frame takes 20 bytes.
    const QByteArray expected = QByteArray::fromHex("100000000107000000612E7A6970203000000000");
    ASSERT_TRUE(WaitUntil([&] { return peer.Last().Received.size() >= expected.size(); }));
    EXPECT_EQ(peer.Last().Received.toHex(), expected.toHex());
}

TEST(DownloadThread, AnswersTheChallengeAtOnceAndReportsTheVerdict)
{
    for (const uint32_t verdict : {1u, 0u}) {
        updatertest::TDownloadPeer peer;
        peer.Verdict = verdict;
        TRecordingThread r;
        r.Run(peer.Port());
        ASSERT_TRUE(r.WaitFor(QStringLiteral("1 ") + QString::number(verdict)));
        ASSERT_EQ(peer.Answers.size(), 1);
        EXPECT_TRUE(CheckDownloadAnswer("ABCD", peer.Answers[0], TPlatformSettings()));
        // The thread requests nothing by itself after the verdict; its owner has to call
        // StartToDownloadFile.
        EXPECT_TRUE(peer.Requests.isEmpty());
    }
    // A connection that cannot be made gives the same "1 0" as a refusal, so the owner handles
    // both in one place.
    TRecordingThread failed;
    failed.Run(updatertest::ClosedPort());
    EXPECT_TRUE(failed.WaitFor("1 0"));
}

TEST(DownloadThread, FramesAreCutWhereverTheReadsEnd)
{
    // These frames take 9, 13 and 5 bytes, each being 4 bytes of length, 1 of type and the
    // payload. Cutting after 13 bytes thus completes the first and keeps 4 bytes, exactly the
    // length field of the second.
    const QByteArray three = Frame(4, U32(10)) + Frame(7, U32(2048) + U32(3)) + Frame(3);
    struct Case {
        const char* what;
        std::vector<QByteArray> reads;
        QStringList messages;
        int32_t kept;
    } cases[] = {
        {"three frames in one read", {three}, {"4 10", "7 2048 3", "3 Error"}, 0},
        {"a frame split over two reads", {three.left(7), three.mid(7, 6)}, {"4 10"}, 4},
        {"a kept frame completed, then the frames after it",
         {three.left(2), three.mid(2, 9), three.mid(11)},
         {"4 10", "7 2048 3", "3 Error"},
         0},
        {"one to three bytes are kept", {Frame(3).left(1)}, {}, 1},
        {"kept bytes are completed", {Frame(3).left(3), Frame(3).mid(3)}, {"3 Error"}, 0},
        {"an unknown type is skipped", {Frame(9, "xyz") + Frame(6)}, {"6 Finish"}, 0},
        {"a challenge of another kind is ignored",
         {Frame(1, U32(2)) + Frame(8, U32(1))},
         {"1 1"},
         0},
        {"an empty chunk reports the unchanged size",
         {Frame(5, "abc") + Frame(5) + Frame(5, "d")},
         {"5 3", "5 3", "5 4"},
         0},
    };
    for (const Case& c : cases) {
        TDownloadThread t;
        t.FreeOnTerminate = false;
        for (const QByteArray& bytes : c.reads)
            t.ParseBytes(bytes);
        EXPECT_EQ(t.PendingMessages(), c.messages) << c.what;
        EXPECT_EQ(t.KeptBytes(), c.kept) << c.what;
    }
}

// Each case begins with a good chunk, so "5 2" shows that frames ahead of the damage still count.
// The damage then gives a single "3 Error", and the rest of the bytes is dropped, not kept for the
// next read.
TEST(DownloadThread, ABrokenStreamIsRefusedWithoutReadingPastTheBuffer)
{
    // The buffer holds 153600 bytes and the length field takes 4 of them, so 153596 is the largest
    // length accepted; 153597 is one too many. The later cases have a fitting length but a payload
    // too short for the numbers or text their type calls for.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a length of zero", Frame(5, "ok") + U32(0) + "rest"},
        {"a length past the buffer", Frame(5, "ok") + U32(153597) + "x"},
        {"the largest length", Frame(5, "ok") + U32(0xFFFFFFFF)},
        {"a size frame without its size", Frame(5, "ok") + Frame(4, "ab")},
        {"a challenge longer than its frame", Frame(5, "ok") + Frame(1, U32(1) + U32(50) + "ab")},
        {"a speed frame cut short", Frame(5, "ok") + Frame(7, U32(1))},
        {"a verdict without its number", Frame(5, "ok") + Frame(8)},
    };
    for (const Case& c : cases) {
        TDownloadThread t;
        t.FreeOnTerminate = false;
        t.ParseBytes(c.bytes);
        EXPECT_EQ(t.PendingMessages(), QStringList({"5 2", "3 Error"})) << c.what;
        EXPECT_EQ(t.KeptBytes(), 0) << c.what;
        t.ParseBytes(Frame(3));
        EXPECT_EQ(t.PendingMessages().last(), "3 Error") << c.what;
    }
    // The largest frame that fits is still taken.
    TDownloadThread t;
    t.FreeOnTerminate = false;
    // 4 bytes of length, 1 of type and 153595 of data fill the buffer exactly.
    const QByteArray big(153600 - 5, 'z');
    t.ParseBytes(Frame(5, big));
    EXPECT_EQ(t.PendingMessages(), QStringList({"5 153595"}));
}

TEST(DownloadThread, AFileShorterThanAnnouncedIsNeitherSavedNorReported)
{
    updatertest::TProgramFolder folder;
    TDownloadThread t;
    t.FreeOnTerminate = false;
    const QString local = folder.File("a.zip");
    const QString partial = folder.File("a.part");
    folder.Write("a.part", "old");
    t.StartToDownloadFile("a.zip", local, partial, 0, true);
    // 10 bytes are announced and 5 arrive before the finish frame, so "3 Error" takes the place of
    // "6 Finish". The partial file goes as well, and FSize returns to 0.
    t.ParseBytes(Frame(4, U32(10)) + Frame(5, "12345") + Frame(6));
    EXPECT_EQ(t.PendingMessages(), QStringList({"4 10", "5 5", "3 Error"}));
    EXPECT_FALSE(QFile::exists(local));
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_EQ(t.FSize(), 0);
}

TEST(DownloadThread, ThePartialFileGrowsWithEachChunkAndIsNeverWrittenAgain)
{
    const QByteArray data = Pattern(40000);
    for (const int32_t resumedAt : {0, 10000}) {
        updatertest::TProgramFolder folder;
        const QString partial = folder.File("a.part");
        TDownloadThread t;
        t.FreeOnTerminate = false;
        if (resumedAt > 0) {
            folder.Write("a.part", data.left(resumedAt));
            // The bytes already held are loaded before the download starts; the new chunks are
            // appended after them.
            t.LoadtmpStream(partial);
        }
        // An older file of the saved name is replaced whole at the end.
        folder.Write("a.zip", "older");
        t.StartToDownloadFile("a.zip", folder.File("a.zip"), partial, resumedAt, true);
        // The announced size is that of the whole file, also when resuming: 40000, not the 30000
        // still to come.
        t.ParseBytes(Frame(4, U32(uint32_t(data.size()))));
        ino_t first = 0;
        for (qsizetype held = resumedAt; held < data.size(); held += 5000) {
            t.ParseBytes(Frame(5, data.mid(held, 5000)));
            ASSERT_EQ(folder.Read("a.part"), data.left(held + 5000)) << resumedAt;
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(partial).constData(), &st), 0);
            // The inode is noted after the first chunk. A file deleted and made again, or replaced
            // by a rename, would normally get another one, so an equal inode shows that the later
            // chunks were added to the same file.
            if (first == 0)
                first = st.st_ino;
            EXPECT_EQ(st.st_ino, first) << "written anew after " << held << " bytes";
        }
        t.ParseBytes(Frame(6));
        EXPECT_EQ(t.PendingMessages().last(), "6 Finish");
        EXPECT_EQ(folder.Read("a.zip"), data);
        EXPECT_FALSE(folder.Exists("a.part"));
        // The finished download leaves only the saved file, with no partial or temporary one
        // beside it.
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files), QStringList({"a.zip"}));
    }
    // A file that cannot be saved is an error, and leaves nothing behind.
    updatertest::TProgramFolder folder;
    TDownloadThread t;
    t.FreeOnTerminate = false;
    // The folder "missing" does not exist and the thread does not make it, so saving fails when
    // the finish frame comes.
    t.StartToDownloadFile("a.zip", folder.File("missing/a.zip"), "", 0, true);
    t.ParseBytes(Frame(5, "data") + Frame(6));
    EXPECT_EQ(t.PendingMessages(), QStringList({"5 4", "3 Error"}));
    EXPECT_TRUE(QDir(folder.Path()).isEmpty());
}

TEST(DownloadThread, SavesAFileByteForByteOrKeepsItInMemory)
{
    // 307200 bytes in chunks of 8192 make 37 full chunks and a last one of 4096. The "5" messages
    // carry the running total, hence "5 8192" first and "5 307200" at the end.
    const QByteArray data = Pattern(300 * 1024);
    for (const bool toDisk : {true, false}) {
        updatertest::TProgramFolder folder;
        updatertest::TDownloadPeer peer;
        peer.Files["pack.zip"] = data;
        peer.ChunkSize = 8192;
        TRecordingThread r;
        r.Run(peer.Port());
        ASSERT_TRUE(r.WaitFor("1 1"));
        // An empty local path means the file stays in the download stream only. The stream holds
        // the whole file in both cases.
        const QString local = toDisk ? folder.File("temp/pack.zip") : QString();
        QDir().mkpath(folder.File("temp"));
        r.Thread->StartToDownloadFile("pack.zip", local, "", 0, true);
        ASSERT_TRUE(r.WaitFor("6 Finish"));
        EXPECT_TRUE(r.Got.contains("4 307200"));
        EXPECT_TRUE(r.Got.contains("5 8192"));
        EXPECT_TRUE(r.Got.contains("5 307200"));
        EXPECT_TRUE(r.Got.contains("7 52310 7"));
        EXPECT_TRUE(r.Got.indexOf("5 307200") < r.Got.indexOf("6 Finish"));
        EXPECT_EQ(r.Thread->GetDownloadStream().Bytes(), data);
        if (toDisk)
            EXPECT_EQ(folder.Read("temp/pack.zip"), data);
        else
            EXPECT_TRUE(QDir(folder.File("temp")).isEmpty());
    }
}

TEST(DownloadThread, CleanClosesTheConnectionOnlyInTheMainClientsForm)
{
    for (const bool disconnects : {true, false}) {
        updatertest::TDownloadPeer peer;
        peer.Files["a"] = "first";
        peer.Files["b"] = "second";
        TRecordingThread r;
        r.Thread->DisconnectOnClean = disconnects;
        r.Thread->OnSendOut = [&](int32_t Head, const QString& Msg) {
            r.Got.append(QString::number(Head) + u' ' + Msg);
            // Only the first finish starts the second file; without the count, the finish of "b"
            // would request "b" again. Clean runs inside the handler, before the next request.
            if (Head == 6 && r.Got.count("6 Finish") == 1) {
                r.Thread->Clean();
                r.Thread->StartToDownloadFile("b", "", "", 0, true);
            }
        };
        r.Run(peer.Port());
        ASSERT_TRUE(r.WaitFor("1 1"));
        r.Thread->StartToDownloadFile("a", "", "", 0, true);
        if (disconnects) {
            // Clean has closed the connection, so the request for "b" never reaches the peer. In
            // the other form both files travel over one connection, and the stream then holds
            // "second" alone, without the bytes of "a".
            ASSERT_TRUE(WaitUntil([&] { return peer.Last().Closed; }));
            EXPECT_EQ(peer.Requests, QStringList({"a"}));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return r.Got.count("6 Finish") == 2; }));
            EXPECT_EQ(peer.Requests, QStringList({"a", "b"}));
            EXPECT_EQ(peer.Connections.size(), 1u);
            EXPECT_EQ(r.Thread->GetDownloadStream().Bytes(), "second");
        }
    }
}

TEST(DownloadThread, AResumedDownloadAppendsToThePartialFile)
{
    updatertest::TProgramFolder folder;
    const QByteArray data = Pattern(50000);
    folder.Write("lesson.part", data.left(20000));
    updatertest::TDownloadPeer peer;
    peer.Files["lesson.dat"] = data;
    peer.ChunkSize = 4096;
    TRecordingThread r;
    r.Run(peer.Port());
    ASSERT_TRUE(r.WaitFor("1 1"));
    r.Thread->LoadtmpStream(folder.File("lesson.part"));
    r.Thread->StartToDownloadFile("lesson.dat", folder.File("lesson.dat"),
                                  folder.File("lesson.part"), 20000, true);
    ASSERT_TRUE(r.WaitFor("6 Finish"));
    // The request tells the peer how much is already held, and progress counts on from there:
    // 20000 + 4096 gives "5 24096" after the first chunk.
    EXPECT_EQ(peer.RequestSizes, QList<uint32_t>({20000}));
    EXPECT_TRUE(r.Got.contains("5 24096"));
    EXPECT_EQ(folder.Read("lesson.dat"), data);
    EXPECT_FALSE(folder.Exists("lesson.part"));
}

TEST(DownloadThread, ClosingTheSocketEndsAThreadThatFreesItself)
{
    updatertest::TDownloadPeer peer;
    // FreeOnTerminate keeps its default here, so nothing in the test deletes the thread. The
    // QPointer turns null when the object is destroyed, which makes the deletion visible without
    // touching freed memory.
    QPointer<TDownloadThread> thread = new TDownloadThread();
    thread->SetIPAndPort("127.0.0.1", peer.Port());
    thread->ConnecteTo();
    thread->start();
    // An answered challenge proves the connection is up, so the close acts on a live socket.
    ASSERT_TRUE(WaitUntil([&] { return !peer.Answers.isEmpty(); }));
    thread->CloseTheSocket();
    EXPECT_TRUE(WaitUntil([&] { return thread.isNull(); }));
}

// Percentages keep up to two decimals and drop trailing zeros, and a total of zero gives an empty
// text. The speed text takes the body of a "7" message, bytes per second and seconds left; a k is
// 1024 bytes, so 52310 becomes 51.
TEST(DownloadProgress, PercentAndSpeedTexts)
{
    EXPECT_EQ(DownloadPercentText(52310, 100000), "52.31%");
    EXPECT_EQ(DownloadPercentText(50000, 100000), "50%");
    EXPECT_EQ(DownloadPercentText(52300, 100000), "52.3%");
    EXPECT_EQ(DownloadPercentText(5, 10000), "0.05%");
    EXPECT_EQ(DownloadPercentText(7, 0), "");
    EXPECT_EQ(DownloadSpeedText("52310 7"), "下载速度: 51 k/秒，预计完成时间： 7 秒");
}
