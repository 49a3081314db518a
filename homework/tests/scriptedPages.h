#pragma once
// A scripted web service for the homework frames' tests, on 127.0.0.1 and a free port: each
// path answers what the test's handler says (as GBK text), every request is listed, and a
// page may be held until the test releases it.

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rtl/encoding.h"

namespace hwtest {

class TScriptedPages {
public:
    // The page's text for a request; the query values arrive decoded.
    using THandler = std::function<QString(const httplib::Request&)>;

    TScriptedPages()
    {
        FServer.new_task_queue = [] { return new httplib::ThreadPool(8); };
        FServer.Get(".*", [this](const httplib::Request& Req, httplib::Response& Res) {
            THandler handler;
            bool hold = false;
            {
                std::unique_lock<std::mutex> lock(FLock);
                FRequests << QString::fromStdString(Req.path) + u'?' +
                                 QString::fromStdString(
                                     httplib::detail::params_to_query_str(Req.params));
                const auto it = FHandlers.find(Req.path);
                if (it != FHandlers.end())
                    handler = it->second;
                hold = FHeld.count(Req.path) > 0;
                if (hold) {
                    ++FWaiting;
                    FWake.wait(lock, [&] { return FClosing || FHeld.count(Req.path) == 0; });
                    --FWaiting;
                }
            }
            if (!handler) {
                Res.status = 404;
                return;
            }
            Res.set_content(StringToAnsi(handler(Req)).toStdString(), "text/plain");
            std::lock_guard<std::mutex> lock(FLock);
            ++FAnswered;
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running())
            std::this_thread::yield();
    }
    ~TScriptedPages()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FClosing = true;
        }
        FWake.notify_all();
        FServer.stop();
        FThread.join();
    }
    TScriptedPages(const TScriptedPages&) = delete;
    TScriptedPages& operator=(const TScriptedPages&) = delete;

    QString Host() const { return QStringLiteral("http://127.0.0.1:%1").arg(FPort); }
    void On(const std::string& Path, THandler Handler)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FHandlers[Path] = std::move(Handler);
    }
    // Holds the requests of Path until Release.
    void Hold(const std::string& Path)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FHeld.insert({Path, true});
    }
    void Release(const std::string& Path)
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FHeld.erase(Path);
        }
        FWake.notify_all();
    }
    // Requests waiting in a held page; requests answered; every request as path?query.
    int Waiting()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FWaiting;
    }
    int Answered()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FAnswered;
    }
    QStringList Requests()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FRequests;
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FWake;
    std::map<std::string, THandler> FHandlers;
    std::map<std::string, bool> FHeld;
    QStringList FRequests;
    bool FClosing = false;
    int FWaiting = 0;
    int FAnswered = 0;
};

} // namespace hwtest
