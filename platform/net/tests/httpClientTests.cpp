#include <QElapsedTimer>
#include <condition_variable>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

#include "platform/net/httpClient.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"

namespace {
// A page server on 127.0.0.1 and a free port, run on its own thread.
class TPageServer {
public:
    TPageServer()
    {
        FServer.Get("/page", [](const httplib::Request&, httplib::Response& res) {
            const QByteArray gbk = StringToAnsi(QStringLiteral("平台提示 ok"));
            res.set_content(gbk.toStdString(), "text/plain");
        });
        FServer.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("v"), "text/plain");
        });
        FServer.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(FLock);
            FReleased.wait(lock, [this] { return FRelease; });
            res.set_content("late", "text/plain");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TPageServer()
    {
        {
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
        return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(FPort), Path);
    }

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
    EXPECT_EQ(refused.Status, 0);
    EXPECT_FALSE(refused.Error.isEmpty());

    EXPECT_FALSE(HttpGet(QStringLiteral("file:///etc/hostname")).Ok) << "only HTTP";
}

TEST(HttpGet, ASilentServerEndsTheRequestAfterTheReadTimeOut)
{
    TPageServer server;
    constexpr int ReadTimeoutMs = 300;
    QElapsedTimer timer;
    timer.start();
    const THttpReply reply = HttpGet(server.Url("/hang"), 1000, ReadTimeoutMs);
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Error.contains("timed out")) << reply.Error.toStdString();
    // Not before the time-out; and ended by it, not by the page (which never comes). The upper
    // bound is a multiple of the time-out, for a busy machine.
    EXPECT_GE(timer.elapsed(), ReadTimeoutMs - 50);
    EXPECT_LT(timer.elapsed(), 10 * ReadTimeoutMs);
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
