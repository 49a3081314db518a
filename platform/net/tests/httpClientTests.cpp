/*
 * Checks HttpGet, HttpGetStream and EncodeQueryValue over real HTTP against a server in the same
 * process. TPageServer runs an httplib server on its own thread, and each of its paths produces
 * one kind of reply: plain, large, chunked, cut short or withheld. TStreamed collects what the
 * streaming handlers are given so that it can be compared with what the server sent. The requests
 * block their caller, which is why the cancellation test runs its request on a second thread and
 * sets the flag from the first.
 */
#include <QElapsedTimer>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

#include "platform/net/httpClient.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"

namespace {
// 200 kB that differ from piece to piece.
QByteArray BigBody()
{
    QByteArray body;
    // The pattern repeats only every 251 bytes (i = 35 gives 245, i = 36 gives 252 % 251 = 1), so
    // a block of a round size that is lost, doubled or misplaced shifts it and shows in a
    // comparison.
    for (int i = 0; i < 200000; ++i)
        body.append(char(i * 7 % 251));
    return body;
}

// A page server on 127.0.0.1 and a free port, run on its own thread.
class TPageServer {
public:
    TPageServer()
    {
        FServer.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            // The body is in the ANSI encoding and the content type names no charset, so the
            // client has to pass the bytes on without converting them.
            const QByteArray gbk = StringToAnsi(QStringLiteral("平台提示 ok"));
            res.set_content(gbk.toStdString(), "text/plain");
        });
        FServer.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            // httplib has already decoded the parameter, so the reply shows how a server
            // understands the encoded value.
            res.set_content(req.get_param_value("v"), "text/plain");
        });
        FServer.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(BigBody().toStdString(), "application/octet-stream");
        });
        FServer.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "text/plain", [](size_t Offset, httplib::DataSink& sink) {
                    // Offset counts the bytes written so far: 0, 1000 and 2000 give pieces of 'a',
                    // 'b' and 'c', and 3000 ends the reply. No length is announced for a chunked
                    // reply.
                    if (Offset >= 3000) {
                        sink.done();
                        return true;
                    }
                    const std::string piece(1000, char('a' + Offset / 1000));
                    return sink.write(piece.data(), piece.size());
                });
        });
        // Announces 1000 bytes and closes after 100.
        FServer.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](size_t Offset, size_t, httplib::DataSink& sink) {
                                         // The first call writes 100 bytes; the second one comes
                                         // with Offset 100 and fails, which makes httplib drop the
                                         // connection.
                                         if (Offset > 0)
                                             return false;
                                         return sink.write(std::string(100, 'x').data(), 100);
                                     });
        });
        FServer.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so a test can tell that its request has reached the server
            // and is being held there.
            ++FHanging;
            std::unique_lock<std::mutex> lock(FLock);
            FReleased.wait(lock, [this] { return FRelease; });
            res.set_content("late", "text/plain");
        });
        // The port is bound before the thread starts, so it is known and Url can be used as soon
        // as the constructor returns.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TPageServer()
    {
        {
            // Requests held in /hang must be let go first, or joining the server thread would wait
            // for them forever. Setting the flag under the lock keeps a handler that has just
            // tested it from missing the notification.
            std::lock_guard<std::mutex> lock(FLock);
            FRelease = true;
        }
        FReleased.notify_all();
        // The listener is bound already; stop only works once its loop runs.
        while (!FServer.is_running())
            std::this_thread::yield();
        FServer.stop();
        FThread.join();
    }
    QString Url(const QString& Path) const
    {
        // Both values are filled in by one call, so a percent sequence in Path, such as %20, is
        // not taken for a place marker.
        return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(FPort), Path);
    }

    std::atomic<int> FHanging{0}; // requests of /hang that have arrived

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FReleased;
    bool FRelease = false;
};
} // namespace

TEST(HttpGet, AnswersTheReplyBytesAsSent)
{
    TPageServer server;
    const THttpReply reply = HttpGet(server.Url("/page"));
    EXPECT_TRUE(reply.Ok) << reply.Error.toStdString();
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(AnsiToString(reply.Body), QStringLiteral("平台提示 ok"));
    EXPECT_TRUE(reply.Error.isEmpty());
}

TEST(HttpGet, FailuresAreReportedNotRaised)
{
    TPageServer server;
    const THttpReply missing = HttpGet(server.Url("/nothing"));
    EXPECT_FALSE(missing.Ok);
    EXPECT_EQ(missing.Status, 404);
    EXPECT_FALSE(missing.Error.isEmpty());

    const THttpReply refused =
        HttpGet(QStringLiteral("http://127.0.0.1:%1/page").arg(loopback::ClosedPort()), 500, 500);
    EXPECT_FALSE(refused.Ok);
    // No reply arrived, so the status stays 0; the 404 above is a failure too but keeps its
    // status.
    EXPECT_EQ(refused.Status, 0);
    EXPECT_FALSE(refused.Error.isEmpty());

    EXPECT_FALSE(HttpGet(QStringLiteral("file:///etc/hostname")).Ok) << "only HTTP";
}

TEST(HttpGet, ASilentServerEndsTheRequestAfterTheReadTimeOut)
{
    TPageServer server;
    constexpr int ReadTimeoutMs = 300;
    QElapsedTimer timer;
    // Started before the request, so connecting counts as well; the accepted range is 250 to 3000
    // ms.
    timer.start();
    const THttpReply reply = HttpGet(server.Url("/hang"), 1000, ReadTimeoutMs);
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Error.contains("timed out")) << reply.Error.toStdString();
    // Not before the time-out; and ended by it, not by the page (which never comes). The upper
    // bound is a multiple of the time-out, for a busy machine.
    EXPECT_GE(timer.elapsed(), ReadTimeoutMs - 50);
    EXPECT_LT(timer.elapsed(), 10 * ReadTimeoutMs);
}

namespace {
// What a streaming GET handed over.
struct TStreamed {
    QByteArray Body;
    int Pieces = 0;
    QList<std::pair<int64_t, int64_t>> Progress;
    // The handlers write through this, so the TStreamed must outlive the request they are passed
    // to.
    THttpStreamHandlers Handlers()
    {
        THttpStreamHandlers h;
        h.OnData = [this](const QByteArray& Piece) {
            Body.append(Piece);
            ++Pieces;
            // True asks for the next piece; false would stop the transfer.
            return true;
        };
        h.OnProgress = [this](int64_t Received, int64_t Total) {
            Progress.append({Received, Total});
        };
        return h;
    }
};
} // namespace

TEST(HttpGetStream, HandsTheBodyOverInPiecesWithProgress)
{
    TPageServer server;
    TStreamed big;
    const THttpReply reply = HttpGetStream(server.Url("/big"), big.Handlers());
    ASSERT_TRUE(reply.Ok) << reply.Error.toStdString();
    EXPECT_EQ(reply.Status, 200);
    // The body goes to OnData only and is not kept in the reply as well.
    EXPECT_TRUE(reply.Body.isEmpty());
    EXPECT_EQ(big.Body, BigBody());
    // Progress is reported once for each piece. The number of pieces depends on the network, so
    // only the two counts are compared.
    ASSERT_EQ(big.Progress.size(), big.Pieces);
    EXPECT_EQ(big.Progress.last(), std::make_pair(int64_t(200000), int64_t(200000)));

    TStreamed chunked;
    ASSERT_TRUE(HttpGetStream(server.Url("/chunked"), chunked.Handlers()).Ok);
    EXPECT_EQ(chunked.Body, QByteArray(1000, 'a') + QByteArray(1000, 'b') + QByteArray(1000, 'c'));
    // A total of -1 stands for a length the server did not announce.
    EXPECT_EQ(chunked.Progress.last(), std::make_pair(int64_t(3000), int64_t(-1)));
}

TEST(HttpGetStream, FailuresHandNothingOrStopTheTransfer)
{
    TPageServer server;
    TStreamed missing;
    const THttpReply notFound = HttpGetStream(server.Url("/nothing"), missing.Handlers());
    EXPECT_FALSE(notFound.Ok);
    EXPECT_EQ(notFound.Status, 404);
    EXPECT_TRUE(notFound.Error.contains("HTTP status 404")) << notFound.Error.toStdString();
    // The body of an error page must not reach OnData, where a caller would take it for the
    // content asked for.
    EXPECT_EQ(missing.Pieces, 0);

    TStreamed cut;
    const THttpReply shortBody = HttpGetStream(server.Url("/cut"), cut.Handlers());
    EXPECT_FALSE(shortBody.Ok);
    // An upper bound only, as the failure may come before the bytes already received are handed
    // over.
    EXPECT_LE(cut.Body.size(), 100);

    THttpStreamHandlers refusing;
    int pieces = 0;
    // The first piece gives 1 < 2 and goes on, the second gives 2 < 2 and refuses. A count of
    // exactly 2 afterwards shows that nothing is handed over after a refusal.
    refusing.OnData = [&pieces](const QByteArray&) { return ++pieces < 2; };
    const THttpReply stopped = HttpGetStream(server.Url("/big"), refusing);
    EXPECT_FALSE(stopped.Ok);
    EXPECT_EQ(pieces, 2);

    EXPECT_FALSE(HttpGetStream(QStringLiteral("file:///etc/hostname"), {}).Ok) << "only HTTP";
}

TEST(HttpGetStream, CancelFlagEndsAStalledTransferSoon)
{
    TPageServer server;
    std::atomic<bool> cancel{false};
    THttpStreamHandlers handlers;
    // Only a pointer is stored, so the flag has to live until the request has returned.
    handlers.Cancel = &cancel;
    THttpReply reply;
    QElapsedTimer timer;
    std::thread request([&] { reply = HttpGetStream(server.Url("/hang"), handlers, 1000, 60000); });
    ASSERT_TRUE(loopback::WaitUntil([&] { return server.FHanging > 0; }, 10000));
    // Started once the request is known to be held, so it measures only the time from cancelling
    // to the end.
    timer.start();
    cancel = true;
    // The join also makes reply readable here, since the other thread writes it.
    request.join();
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Error.endsWith("cancelled")) << reply.Error.toStdString();
    // Far below the silence time-out of a minute.
    EXPECT_LT(timer.elapsed(), 20000);
}

TEST(EncodeQueryValue, EncodesEverythingButUnreservedCharactersFromUtf8)
{
    struct Case {
        QString value;
        QString encoded;
    };
    const Case cases[] = {
        {"abcXYZ019-._~", "abcXYZ019-._~"},
        {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
        {QStringLiteral("中"), "%E4%B8%AD"},
        {"/?#%", "%2F%3F%23%25"},
        {"", ""},
    };
    TPageServer server;
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeQueryValue(c.value), c.encoded) << c.value.toStdString();
        const THttpReply echo = HttpGet(server.Url("/echo?v=" + EncodeQueryValue(c.value)));
        EXPECT_EQ(QString::fromUtf8(echo.Body), c.value) << "the server reads the value back";
    }
}
