/*
 * Runs one httplib server per host address, while the pages themselves are answered on the thread
 * of the TWebPages object. A worker thread turns the library's request into a TPageRequest, queues
 * Answer on that thread, waits, and sends the reply with the delays, splits or cuts asked for by
 * the reply and the fault switches. That thread must therefore run its event loop while pages are
 * served. Add the pages before Start, because the workers look into FPages without a lock.
 * FStopping is shared with the workers and ends their waits, so that Stop can join them.
 */
#include "devserver/webPages.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "devserver/serverContext.h"
#include "platform/rtl/encoding.h"

namespace devserver {

// Reads an optional number. A missing key gives Default without a range check; a key that is
// present but empty, not a number or out of range gives false and a Fault text. With Low 1 and
// High 5, "7" fails, and Value then holds 7, so callers must not use it after false.
bool TPageRequest::Number(const QString& Key, int Default, int Low, int High, int& Value,
                          QString& Fault) const
{
    if (!Query.contains(Key)) {
        Value = Default;
        return true;
    }
    bool ok = false;
    Value = Query.value(Key).toInt(&ok);
    if (!ok || Value < Low || Value > High) {
        Fault = QStringLiteral("%1 takes a number from %2 to %3").arg(Key).arg(Low).arg(High);
        return false;
    }
    return true;
}

namespace {

using namespace std::chrono_literals;

// Bodies up to this size are copied into the reply; larger ones are sent from their own bytes.
constexpr qsizetype CopiedBodyLimit = 1 << 20;

// Builds the query for the log with secret values masked, for example "?myid=ann&myps=***". The
// parts come in the order of the map's keys, not in the order they were sent.
QString shownQuery(const QMap<QString, QString>& Query)
{
    QStringList parts;
    for (auto it = Query.cbegin(); it != Query.cend(); ++it)
        parts << it.key() + u'=' +
                     (IsSecretQueryKey(it.key()) ? QStringLiteral("***") : it.value());
    return parts.isEmpty() ? QString() : u'?' + parts.join(u'&');
}

// Runs each connection on an idle worker, and starts another worker when none is idle, up to
// Max: a few silent connections never keep the pages from the others.
class TGrowingPool : public httplib::TaskQueue {
public:
    explicit TGrowingPool(size_t Max) : FMax(Max) {}
    ~TGrowingPool() override { shutdown(); }

    // Queues the job and starts a worker when the waiting jobs outnumber the idle workers.
    void enqueue(std::function<void()> Job) override
    {
        {
            std::lock_guard lock(FLock);
            FJobs.push_back(std::move(Job));
            // Compares with the queue's length, not with zero, because a woken worker counts as
            // idle until it holds the lock again. With one idle worker, a first job gives 1 < 1
            // and starts nothing; a second job queued before that worker wakes gives 1 < 2 and
            // gets a thread of its own.
            if (FIdle < FJobs.size() && FThreads.size() < FMax)
                FThreads.emplace_back([this] { work(); });
        }
        FWake.notify_one();
    }
    // Lets the workers finish the queued jobs and joins them. The lock is released before the
    // joins, since a worker needs it to leave its loop; so no job may be queued at the same time,
    // as that could change FThreads. A second call, as from the destructor, finds nothing left to
    // join.
    void shutdown() override
    {
        {
            std::lock_guard lock(FLock);
            FStopping = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads)
            if (t.joinable())
                t.join();
    }

private:
    // A worker's loop: it holds FLock except while a job runs, so a long connection does not block
    // the queue.
    void work()
    {
        std::unique_lock lock(FLock);
        for (;;) {
            ++FIdle;
            FWake.wait(lock, [this] { return FStopping || !FJobs.empty(); });
            --FIdle;
            // An empty queue after the wait means the pool is stopping; jobs still queued at that
            // time are run first.
            if (FJobs.empty())
                return;
            std::function<void()> job = std::move(FJobs.front());
            FJobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t FMax;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FJobs;
    std::vector<std::thread> FThreads;
    // The workers inside the wait, changed under FLock alone.
    size_t FIdle = 0;
    bool FStopping = false;
};

// The length a request announces for its body; 0 without one.
size_t announcedLength(const httplib::Request& Req)
{
    const std::string text = Req.get_header_value("Content-Length");
    if (text.empty())
        return 0;
    const QByteArray digits = QByteArray::fromStdString(text).trimmed();
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    return ok ? size_t(n) : std::numeric_limits<size_t>::max();
}

// Sleeps up to Ms in short steps, ending early when the pages stop.
void pause(int64_t Ms, const std::atomic<bool>& Stopping)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (!Stopping && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            10ms, until - std::chrono::steady_clock::now()));
}

} // namespace

// Decides which values the log masks. "pass" and "pwd" count anywhere in the key, in upper or
// lower case, so "newPassword" is masked; "mm" must be the whole key, or a harmless "comment"
// would be masked too.
bool IsSecretQueryKey(const QString& Key)
{
    const QString k = Key.toLower();
    return k.contains(QLatin1String("pass")) || k.contains(QLatin1String("pwd")) ||
           k == QLatin1String("mm") || k == QLatin1String("myps");
}

// Encodes the text with StringToAnsi, unlike Json, whose body and type are UTF-8.
TPageReply TPageReply::Text(const QString& Text)
{
    TPageReply r;
    r.Body = StringToAnsi(Text);
    return r;
}

TPageReply TPageReply::Json(const QJsonDocument& Document)
{
    TPageReply r;
    r.Body = Document.toJson(QJsonDocument::Indented);
    r.Type = "application/json; charset=utf-8";
    return r;
}

TPageReply TPageReply::Error(int Status, const QString& Text)
{
    TPageReply r = TPageReply::Text(Text);
    r.Status = Status;
    return r;
}

TWebPages::TWebPages(TServerContext& Context)
    : FContext(Context), FStopping(std::make_shared<std::atomic<bool>>(false))
{
}

TWebPages::~TWebPages()
{
    Stop();
}

// Adding a path again replaces its entry. A caller that wants to pass requests on to the earlier
// page must fetch that page first.
void TWebPages::Add(const QString& Path, TPage Page, bool MainHostOnly, bool Control,
                    bool SecretQuery, const QString& UserKey)
{
    FPages.insert(Path, TEntry{std::move(Page), MainHostOnly, Control, SecretQuery, UserKey});
}

// Creates and binds a server for each host without running it. On failure the servers bound so far
// stay in FServers for Stop to close.
bool TWebPages::Bind(const QStringList& Hosts, int Port, QString& Fault)
{
    // With Port 0 the first host gets a free port from the system, and the later hosts must then
    // bind that same number, so that one port serves all addresses.
    int port = Port;
    for (const QString& host : Hosts) {
        auto server = std::make_unique<httplib::Server>();
        // The library takes ownership of the pool and deletes it when the server ends.
        server->new_task_queue = [] { return new TGrowingPool(ConnectionWorkers); };
        server->set_keep_alive_timeout(KeepAliveSeconds);
        server->set_read_timeout(5, 0);
        server->set_write_timeout(5, 0);
        server->set_payload_max_length(BodyLimit);
        // A body over its page's limit, or for no page at all, is not read: the answer comes
        // from the headers and the connection closes with the body unread.
        server->set_pre_routing_handler([this](const httplib::Request& Req,
                                               httplib::Response& Res) {
            // Without an announced body the request goes straight to routing, where an unknown
            // path gets its 404 from Answer.
            const size_t length = announcedLength(Req);
            if (length == 0)
                return httplib::Server::HandlerResponse::Unhandled;
            const QString path = QString::fromStdString(Req.path);
            const bool known = FPages.contains(path);
            const size_t limit =
                path.startsWith(QLatin1String("/Pellory/myhome/")) && !Req.is_multipart_form_data()
                    ? LargeFormLimit
                    : BodyLimit;
            if (known && length <= limit)
                return httplib::Server::HandlerResponse::Unhandled;
            // 413 tells that the page exists but the body is too large; 404 that no page has this
            // path.
            Res.status = known ? 413 : 404;
            Res.set_header("Connection", "close");
            // The provider ends the exchange once the answer is written, which closes the
            // connection rather than read the body as the next request.
            const std::string answer = known ? "body too large" : "unknown page";
            Res.set_content_provider(answer.size(), "text/plain",
                                     [answer](size_t Offset, size_t, httplib::DataSink& Sink) {
                                         Sink.write(answer.data() + Offset, answer.size() - Offset);
                                         return false;
                                     });
            const QString line = QStringLiteral("%1 %2: a body of %3 bytes %4, %5 unread")
                                     .arg(QString::fromStdString(Req.method), path)
                                     .arg(qulonglong(length))
                                     .arg(known ? QStringLiteral("over the page's limit")
                                                : QStringLiteral("for an unknown page"))
                                     .arg(Res.status);
            FContext.Log.Line(QStringLiteral("web"), line);
            return httplib::Server::HandlerResponse::Handled;
        });
        const auto stopping = FStopping;
        // Serves one request on a worker thread. It is copied into the routes below and holds its
        // own share of the stop flag.
        const auto handle = [this, stopping](const httplib::Request& Req, httplib::Response& Res) {
            TPageRequest page;
            page.Method = QString::fromStdString(Req.method);
            page.Path = QString::fromStdString(Req.path);
            // A key that is sent twice keeps its first value; the file parts below follow the same
            // rule.
            for (const auto& [key, value] : Req.params) {
                const QString k = QString::fromUtf8(key.data(), qsizetype(key.size()));
                if (!page.Query.contains(k))
                    page.Query.insert(k, QString::fromUtf8(value.data(), qsizetype(value.size())));
            }
            for (const auto& [name, part] : Req.files) {
                const QString k = QString::fromUtf8(name.data(), qsizetype(name.size()));
                if (!page.Parts.contains(k))
                    page.Parts.insert(
                        k,
                        TPagePart{QString::fromUtf8(part.filename.data(),
                                                    qsizetype(part.filename.size())),
                                  QString::fromStdString(part.content_type),
                                  QByteArray(part.content.data(), qsizetype(part.content.size()))});
            }
            // The address the client connected to, from which Answer works out the mirror and the
            // main host.
            page.LocalHost = QString::fromStdString(Req.local_addr);
            page.Peer = QStringLiteral("%1:%2")
                            .arg(QString::fromStdString(Req.remote_addr))
                            .arg(Req.remote_port);
            using TAnswer = std::pair<TPageReply, TPageDelivery>;
            // The promise is shared and the page copied because the worker may give up during a
            // stop, while the queued call can still run later and must find both alive.
            const auto done = std::make_shared<std::promise<TAnswer>>();
            std::future<TAnswer> answer = done->get_future();
            QMetaObject::invokeMethod(
                this,
                [this, page, done] {
                    TPageDelivery delivery;
                    TPageReply reply = Answer(page, &delivery);
                    done->set_value({reply, delivery});
                },
                Qt::QueuedConnection);
            // Waits in steps of 20 ms to notice a stop. If Stop runs on the thread that should
            // answer, the queued call cannot run until Stop returns, and a plain wait would block
            // both for good.
            while (answer.wait_for(20ms) != std::future_status::ready) {
                if (*stopping) {
                    Res.status = 503;
                    return;
                }
            }
            const auto [reply, delivery] = answer.get();
            // A reply with a chunk size spreads the slowness over its chunks; other replies wait
            // once, before they are sent.
            const int64_t chunkPause = reply.SlowChunk > 0 ? delivery.SlowMs : 0;
            if (delivery.SlowMs > 0 && chunkPause == 0)
                pause(delivery.SlowMs, *stopping);
            Res.status = reply.Status;
            const std::string type = reply.Type.toStdString();
            // A large body is sent from the reply's own bytes rather than copied first.
            if (delivery.Split <= 0 && delivery.DropAfterLines < 0 && reply.CutAfter < 0 &&
                reply.StallAfter < 0 && chunkPause == 0 && reply.Body.size() <= CopiedBodyLimit) {
                Res.set_content(reply.Body.constData(), size_t(reply.Body.size()), type.c_str());
                return;
            }
            // The library calls the provider after this handler has returned, so the bytes need an
            // owner that lives as long as the provider. The QByteArray shares its data, so this
            // does not copy the body.
            const auto data = std::make_shared<const QByteArray>(reply.Body);
            const size_t size = size_t(data->size());
            // The reply announces the full size but sends at most this many bytes, so a cut reply
            // reaches the client as a broken transfer and not as a short but complete one.
            size_t allowed = size;
            if (reply.CutAfter >= 0) {
                allowed = std::min(allowed, size_t(reply.CutAfter));
                Res.set_header("Connection", "close");
            }
            const size_t stallAt = reply.StallAfter < 0 ? size : size_t(reply.StallAfter);
            // Keeps the first DropAfterLines lines with their line ends. For "a", "b" and "c"
            // joined by CR LF, 7 bytes, a value of 1 finds the line feed at 2 and allows 3 bytes.
            // 0 sends no body at all, and a negative value turns the cut off.
            if (delivery.DropAfterLines >= 0) {
                size_t at = 0;
                for (int i = 0; i < delivery.DropAfterLines && at < size; ++i) {
                    const qsizetype nl = data->indexOf('\n', qsizetype(at));
                    at = nl < 0 ? size : size_t(nl) + 1;
                }
                allowed = std::min(at, allowed);
                Res.set_header("Connection", "close");
            }
            const int split = delivery.Split;
            const size_t chunk = chunkPause > 0 ? size_t(reply.SlowChunk) : 0;
            Res.set_content_provider(
                size, type,
                [data, allowed, split, stallAt, stopping, chunk,
                 chunkPause](size_t Offset, size_t Length, httplib::DataSink& Sink) {
                    // Returning false ends the exchange. This test comes before the stall, so a
                    // cut at or before the stall point wins.
                    if (Offset >= allowed || *stopping)
                        return false;
                    if (Offset >= stallAt) {
                        // Nothing more: the connection stays until the client gives up.
                        pause(StallLimitMs, *stopping);
                        return false;
                    }
                    size_t n = std::min({Length, allowed - Offset, stallAt - Offset});
                    if (split > 0)
                        n = std::min(n, size_t(split));
                    // Ends a piece at the chunk's border even when it is also split, so that the
                    // test for the pause below can hit the border exactly. With a chunk of 100 and
                    // a split of 30 the pieces are 30, 30, 30 and 10, and then comes the pause.
                    if (chunk > 0)
                        n = std::min(n, chunk - Offset % chunk);
                    Sink.write(data->constData() + Offset, n);
                    if (split > 0)
                        std::this_thread::sleep_for(2ms);
                    if (chunk > 0 && (Offset + n) % chunk == 0 && Offset + n < allowed)
                        pause(chunkPause, *stopping);
                    return true;
                });
        };
        // The library parses a url-encoded form of at most 8 KB itself and refuses a larger
        // one; the home's layout uploads are larger, so their forms are read here.
        server->Post("/Pellory/myhome/.*", [handle](const httplib::Request& Req,
                                                    httplib::Response& Res,
                                                    const httplib::ContentReader& Reader) {
            httplib::Request form = Req;
            if (!Req.is_multipart_form_data()) {
                std::string body;
                // Returning false stops the reading as soon as the body passes the limit, which
                // also covers a body whose length was not announced.
                const bool whole = Reader([&body](const char* Data, size_t Length) {
                    body.append(Data, Length);
                    return body.size() <= LargeFormLimit;
                });
                if (!whole) {
                    Res.status = 413;
                    return;
                }
                for (const QByteArray& pair : QByteArray::fromStdString(body).split('&')) {
                    // Splits at the first "=", so "a=b=c" gives the value "b=c"; a pair without
                    // "=" gets an empty value.
                    const qsizetype eq = pair.indexOf('=');
                    const auto decoded = [](QByteArray Part) {
                        // The plus signs become spaces before the percent codes are decoded; the
                        // other way round, an encoded plus would turn into a space too. "a+b%2Bc"
                        // gives "a b+c".
                        return QByteArray::fromPercentEncoding(Part.replace('+', ' '))
                            .toStdString();
                    };
                    if (!pair.isEmpty())
                        form.params.emplace(decoded(eq < 0 ? pair : pair.left(eq)),
                                            decoded(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
                }
            }
            handle(form, Res);
        });
        server->Get(".*", handle);
        server->Post(".*", handle);
        bool ok;
        if (port == 0) {
            port = server->bind_to_any_port(host.toStdString());
            ok = port > 0;
        } else {
            ok = server->bind_to_port(host.toStdString(), port);
        }
        if (!ok) {
            Fault = QStringLiteral("the web pages cannot listen on %1:%2").arg(host).arg(port);
            return false;
        }
        FServers.push_back(std::move(server));
    }
    FPort = port;
    return true;
}

// Waits until the servers accept connections, because stopping a server that does not run yet has
// no effect and would leave its thread running. The one second is shared by the servers together.
void TWebPages::waitRunning()
{
    const auto until = std::chrono::steady_clock::now() + 1s;
    for (auto& server : FServers) {
        while (!server->is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(1ms);
    }
}

// Binds the hosts and starts a thread per server. Call Stop before starting again, since the
// thread loop goes over the whole of FServers.
bool TWebPages::Start(const QStringList& Hosts, int Port, QString& Fault)
{
    *FStopping = false;
    bool bound = false;
    // The attempts are for Port 0: a port that is free on the first host can be taken on the next,
    // and a new attempt draws another one. A fixed port would fail the same way again, so it is
    // tried once.
    for (int attempt = 0; attempt < 20 && !bound; ++attempt) {
        bound = Bind(Hosts, Port, Fault);
        if (!bound) {
            // The servers bound so far listen already: start and stop them to free their
            // ports before the next attempt.
            Stop();
            *FStopping = false;
            if (Port != 0)
                return false;
        }
    }
    if (!bound)
        return false;
    for (auto& server : FServers) {
        httplib::Server* s = server.get();
        // listen_after_bind blocks until the server stops, hence a thread for each. The plain
        // pointer stays valid because Stop joins the threads before it clears FServers.
        FThreads.emplace_back([s] { s->listen_after_bind(); });
    }
    waitRunning();
    return true;
}

// Sets the flag first, so that workers in a wait or a pause let go, then stops the servers and
// joins their threads. It can be called again, and the destructor relies on that: with no servers
// left there is nothing to do.
void TWebPages::Stop()
{
    *FStopping = true;
    if (FThreads.size() < FServers.size()) {
        // Bound but never started: run them so that stop can close their sockets.
        for (size_t i = FThreads.size(); i < FServers.size(); ++i) {
            httplib::Server* s = FServers[i].get();
            FThreads.emplace_back([s] { s->listen_after_bind(); });
        }
        waitRunning();
    }
    for (auto& server : FServers)
        server->stop();
    for (std::thread& t : FThreads)
        t.join();
    FThreads.clear();
    FServers.clear();
}

// Finds the page, applies the fault switches and runs the page, logging the outcome. Delivery may
// be null; then the slow, split and drop switches have no effect. A refused, empty or canned reply
// returns before Delivery is filled and so goes out undisturbed.
TPageReply TWebPages::Answer(const TPageRequest& Request, TPageDelivery* Delivery)
{
    // A copy, because the mirror and the main host are filled in here for the page to see.
    TPageRequest req = Request;
    req.Mirror = FContext.Settings.MirrorOf(req.LocalHost);
    req.OnMainHost = req.LocalHost == FContext.Settings.MainHost();
    const auto entry = FPages.constFind(req.Path);
    // For an entry with a secret query the log shows "?***" in place of the keys as well as the
    // values.
    const bool secret = entry != FPages.constEnd() && entry->SecretQuery;
    const QString shown =
        req.Method + u' ' + req.Path + (secret ? QStringLiteral("?***") : shownQuery(req.Query));
    // A page for the main host answers on other addresses exactly like an unknown path.
    if (entry == FPages.constEnd() || (entry->MainHostOnly && !req.OnMainHost)) {
        FContext.Log.Line(QStringLiteral("web"),
                          QStringLiteral("%1 on %2: unknown page, 404").arg(shown, req.LocalHost));
        return TPageReply::Error(404, QStringLiteral("unknown page"));
    }
    // Control pages skip the switches and the canned replies, so a "refuse" switch cannot shut
    // them off.
    if (!entry->Control) {
        QString user =
            entry->UserKey.isEmpty() ? req.Value(QStringLiteral("a")) : req.Value(entry->UserKey);
        // The first key with a value names the user whose switches apply, so the order matters: a
        // request with "fu=ann" and "myid=bob" counts as ann's.
        for (const QString key :
             {"username", "fu", "user_name", "f", "uid", "hname", "myid", "uid1", "userid"}) {
            if (user.isEmpty())
                user = req.Value(key);
        }
        if (user.isEmpty())
            user = req.PartText(QStringLiteral("teacher")); // the teachers' upload forms
        const TFaultSwitches& sw = FContext.Switches;
        const QString web = QStringLiteral("web");
        if (sw.On(web, user, QStringLiteral("refuse"))) {
            FContext.Log.Line(web, QStringLiteral("%1: refused, 503").arg(shown));
            return TPageReply::Error(503, QStringLiteral("refused"));
        }
        if (sw.On(web, user, QStringLiteral("empty"))) {
            FContext.Log.Line(web, QStringLiteral("%1: empty reply").arg(shown));
            return TPageReply::Text(QString());
        }
        const auto canned = FCanned.constFind(req.Path);
        if (canned != FCanned.constEnd()) {
            FContext.Log.Line(web, QStringLiteral("%1: canned reply").arg(shown));
            return TPageReply::Text(*canned);
        }
        if (Delivery) {
            Delivery->SlowMs = sw.Number(web, user, QStringLiteral("slow"));
            Delivery->Split = int(sw.Number(web, user, QStringLiteral("split")));
            // Asks whether the switch is on before reading its number, because 0 is a real setting
            // that drops the whole body, and a negative value must remain for "off".
            if (sw.On(web, user, QStringLiteral("drop")))
                Delivery->DropAfterLines = int(sw.Number(web, user, QStringLiteral("drop")));
        }
    }
    TPageReply reply;
    // An exception from the page becomes a 500 reply. If it left this method, the worker's promise
    // would stay unset and the worker would wait until the pages stop.
    try {
        reply = entry->Page(req);
    } catch (const std::exception& e) {
        reply = TPageReply::Error(500, QString::fromStdString(e.what()));
    }
    FContext.Log.Line(QStringLiteral("web"), QStringLiteral("%1 on %2: %3, %4 bytes")
                                                 .arg(shown, req.LocalHost)
                                                 .arg(reply.Status)
                                                 .arg(reply.Body.size()));
    return reply;
}

} // namespace devserver
