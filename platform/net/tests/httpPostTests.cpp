/*
 * Checks HttpPostMultipart and HttpPostForm against an httplib server running on its own thread in
 * this process. The two form paths write back what the server parsed, one item to a line, so the
 * tests judge the request as an independent implementation read it. The remaining paths give an
 * error status or hold the reply back until the server is destroyed, which leaves the time-out or
 * the cancel flag as the only way for such a request to end.
 */
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <thread>

#include "platform/net/httpClient.h"
#include "platform/net/tests/loopback.h"

namespace {

// A form server on 127.0.0.1 and a free port: "/form" answers with what it received,
// "/status" with 503, "/slow" only after the test lets it go.
class TFormServer {
public:
    TFormServer()
    {
        FServer.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
            // The reply starts with the Accept header, followed by one line for each part: name,
            // file name, type and content. A plain text field has neither file name nor type, so
            // it reads like "gameno|||1001".
            std::string out = req.get_header_value("Accept") + "\n";
            for (const auto& [name, part] : req.files)
                out += name + "|" + part.filename + "|" + part.content_type + "|" + part.content +
                       "\n";
            res.set_content(out, "text/plain");
        });
        FServer.Post("/urlform", [](const httplib::Request& req, httplib::Response& res) {
            // The raw body comes first and the decoded values after it, so one reply shows both
            // the encoding on the wire and its meaning to the server.
            std::string out = req.get_header_value("Content-Type") + "\n" + req.body + "\n";
            out += req.get_param_value("yz") + "\n" + req.get_param_value("name");
            res.set_content(out, "text/plain");
        });
        FServer.Post("/status", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("busy", "text/plain");
        });
        FServer.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // This loop outlasts a client that has given up: only the destructor ends it.
            while (!FRelease)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("late", "text/plain");
        });
        // Binding before the thread starts makes the port known by the time the constructor
        // returns.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TFormServer()
    {
        // Has to come before the join, which would otherwise wait forever for a handler still
        // looping in /slow.
        FRelease = true;
        // A stop before the server loop runs would have no effect, and the join would then never
        // return.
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
    std::atomic<bool> FRelease{false};
};

// The fields are deliberately not in alphabetical order here, while the echo is: gameno comes back
// before teacher.
const QList<THttpFormField> Fields = {{QStringLiteral("teacher"), QStringLiteral("老师甲")},
                                      {QStringLiteral("gameno"), QStringLiteral("1001")}};

} // namespace

TEST(HttpPostMultipart, SendsTextPartsInUtf8AndFilePartsWithTheirNameAndType)
{
    TFormServer server;
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes and the 7 of " record" make 10.
    QByteArray bytes("\x00\x01\xff record", 10);
    const THttpReply reply =
        HttpPostMultipart(server.Url(QStringLiteral("/form")), Fields,
                          {{QStringLiteral("content"), QStringLiteral("tmp.tmp"), bytes,
                            QStringLiteral("application/octet-stream")}});
    ASSERT_TRUE(reply.Ok) << reply.Error.toStdString();
    EXPECT_EQ(reply.Status, 200);
    // Splitting at line breaks works only as long as no field or file content holds one.
    const QList<QByteArray> lines = reply.Body.split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines[0], "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // The server lists the parts by name.
    EXPECT_EQ(lines[1], QByteArray("content|tmp.tmp|application/octet-stream|") + bytes);
    EXPECT_EQ(lines[2], "gameno|||1001");
    EXPECT_EQ(lines[3], QStringLiteral("teacher|||老师甲").toUtf8());
}

TEST(HttpPostMultipart, AnErrorStatusFailsWithItsBodyAndARefusedConnectionFailsAtOnce)
{
    TFormServer server;
    const THttpReply busy = HttpPostMultipart(server.Url(QStringLiteral("/status")), Fields, {});
    EXPECT_FALSE(busy.Ok);
    EXPECT_EQ(busy.Status, 503);
    // The body of an error reply is kept, so a caller can show what the server said.
    EXPECT_EQ(busy.Body, "busy");
    EXPECT_TRUE(busy.Error.contains(QStringLiteral("503")));

    const int port = loopback::ClosedPort();
    const THttpReply refused = HttpPostMultipart(
        QStringLiteral("http://127.0.0.1:%1/form").arg(port), Fields, {}, 2000, 2000);
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Status, 0);
    EXPECT_FALSE(refused.Error.isEmpty());
}

TEST(HttpPostMultipart, ASilentServerEndsTheRequestAfterTheReadTimeOut)
{
    TFormServer server;
    QElapsedTimer timer;
    timer.start();
    // The last argument is the 300 ms read time-out; the one before it, for connecting, plays no
    // part because the server accepts at once.
    const THttpReply reply =
        HttpPostMultipart(server.Url(QStringLiteral("/slow")), Fields, {}, 2000, 300);
    EXPECT_FALSE(reply.Ok);
    EXPECT_TRUE(reply.Error.contains(QStringLiteral("timed out"))) << reply.Error.toStdString();
    // A generous multiple of the read time-out.
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(HttpPostMultipart, ReportsTheBodySentUpToItsWholeLengthAndEndsSoonOnceCancelled)
{
    TFormServer server;
    const QByteArray bytes(200 * 1024, 'x');
    const QList<THttpFormFile> files = {{QStringLiteral("content"), QStringLiteral("tmp.tmp"),
                                         bytes, QStringLiteral("application/octet-stream")}};
    QList<std::pair<int64_t, int64_t>> seen;
    THttpStreamHandlers sending;
    // The handler refers to the local list, which must therefore outlive the request.
    sending.OnSent = [&seen](int64_t Sent, int64_t Total) { seen.append({Sent, Total}); };
    const THttpReply reply =
        HttpPostMultipart(server.Url(QStringLiteral("/form")), Fields, files, sending);
    ASSERT_TRUE(reply.Ok) << reply.Error.toStdString();
    ASSERT_FALSE(seen.isEmpty());
    // The counts only grow, and the last one is the whole body, more than the file alone.
    for (qsizetype k = 1; k < seen.size(); ++k)
        EXPECT_GE(seen[k].first, seen[k - 1].first);
    // Sent and total must meet at the end. The total also covers the text fields and the part
    // headers, so it exceeds the 204800 bytes of the file.
    EXPECT_EQ(seen.last().first, seen.last().second);
    EXPECT_GT(seen.last().second, bytes.size());

    std::atomic<bool> cancel{false};
    // A fresh set of handlers with nothing but the flag: the callbacks may be left empty.
    THttpStreamHandlers stop;
    stop.Cancel = &cancel;
    // The flag is set from another thread because the post blocks this one. The 100 ms give the
    // request time to reach the server and be held there.
    std::thread later([&cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    QElapsedTimer timer;
    timer.start();
    // The read time-out of 10 seconds is twice the limit checked below, so only the flag can end
    // the request in time.
    const THttpReply cancelled =
        HttpPostMultipart(server.Url(QStringLiteral("/slow")), Fields, {}, stop, 2000, 10000);
    // Joined ahead of the checks, since the thread refers to the local flag and a std::thread
    // destroyed unjoined ends the program.
    later.join();
    EXPECT_FALSE(cancelled.Ok);
    EXPECT_TRUE(cancelled.Error.contains(QStringLiteral("cancelled")))
        << cancelled.Error.toStdString();
    EXPECT_LT(timer.elapsed(), 5000);
}

TEST(HttpPostForm, SendsAnUrlEncodedFormWithEveryValuePercentEncodedFromUtf8)
{
    TFormServer server;
    const THttpReply reply = HttpPostForm(server.Url(QStringLiteral("/urlform")),
                                          {{QStringLiteral("yz"), QStringLiteral("a b&c=d")},
                                           {QStringLiteral("name"), QStringLiteral("中")}});
    ASSERT_TRUE(reply.Ok) << reply.Error.toStdString();
    const QList<QByteArray> lines = reply.Body.split('\n');
    // Type, raw body and two decoded values make exactly four lines, as the reply has no line
    // break at its end.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "application/x-www-form-urlencoded");
    // The & and = inside the value are sent as %26 and %3D; left bare, they would split it into a
    // second field. The & that stays separates the two fields.
    EXPECT_EQ(lines[1], "yz=a%20b%26c%3Dd&name=%E4%B8%AD");
    EXPECT_EQ(lines[2], "a b&c=d");
    EXPECT_EQ(lines[3], QStringLiteral("中").toUtf8());

    // An empty field list is still posted: the 503 shows that the request reached the server.
    const THttpReply refused = HttpPostForm(server.Url(QStringLiteral("/status")), {});
    EXPECT_FALSE(refused.Ok);
    EXPECT_EQ(refused.Status, 503);
}

TEST(HttpPostForm, AReplyOverTheBodyCapFailsAndOneWithinItArrivesWhole)
{
    TFormServer server;
    // Digits are not percent-encoded, so the size can be reckoned: 33 for the type, 3003 for the
    // body, 3000 for the decoded value and 3 line breaks make 6039 bytes.
    const QList<THttpFormField> fields{{QStringLiteral("yz"), QString(3000, u'7')}};
    // The echo holds the form twice and a little more: over 6,000 bytes.
    const THttpReply whole =
        HttpPostForm(server.Url(QStringLiteral("/urlform")), fields, 2000, 2000, 1 << 20);
    ASSERT_TRUE(whole.Ok) << whole.Error.toStdString();
    EXPECT_GT(whole.Body.size(), 6000);
    const THttpReply capped =
        HttpPostForm(server.Url(QStringLiteral("/urlform")), fields, 2000, 2000, 4096);
    EXPECT_FALSE(capped.Ok);
    // A reply over the cap of 4096 is given up whole; the caller gets no truncated body that could
    // pass for a complete one.
    EXPECT_TRUE(capped.Body.isEmpty());
}
