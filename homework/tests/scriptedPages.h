#pragma once
// A scripted web service for the homework frames' tests, on 127.0.0.1 and a free port: each
// path answers what the test's handler says (as GBK text), every request is listed, and a
// page may be held until the test releases it.

#include <QString>
#include <QStringList>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

#include "homework/tests/testHttp.h"
#include "platform/rtl/encoding.h"

namespace hwtest {

class TScriptedPages {
public:
    // The page's text for a request; the query values arrive decoded.
    using THandler = std::function<QString(const httplib::Request&)>;

    TScriptedPages()
    {
        FHttp.Server.Get(".*", [this](const httplib::Request& Req, httplib::Response& Res) {
            THandler handler;
            bool hold = false;
            {
                std::unique_lock<std::mutex> lock(FHttp.Lock);
                FRequests << QString::fromStdString(Req.path) + u'?' +
                                 QString::fromStdString(
                                     httplib::detail::params_to_query_str(Req.params));
                const auto it = FHandlers.find(Req.path);
                if (it != FHandlers.end())
                    handler = it->second;
                hold = FHeld.count(Req.path) > 0;
                if (hold) {
                    ++FWaiting;
                    FHttp.Wait(lock, [&] { return FHeld.count(Req.path) == 0; });
                    --FWaiting;
                }
            }
            if (!handler) {
                Res.status = 404;
                return;
            }
            Res.set_content(StringToAnsi(handler(Req)).toStdString(), "text/plain");
            std::lock_guard<std::mutex> lock(FHttp.Lock);
            ++FAnswered;
        });
        FHttp.Start();
    }
    TScriptedPages(const TScriptedPages&) = delete;
    TScriptedPages& operator=(const TScriptedPages&) = delete;

    QString Host() const { return FHttp.Url(); }
    void On(const std::string& Path, THandler Handler)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FHandlers[Path] = std::move(Handler);
    }
    // Holds the requests of Path until Release.
    void Hold(const std::string& Path)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FHeld.insert({Path, true});
    }
    void Release(const std::string& Path)
    {
        {
            std::lock_guard<std::mutex> lock(FHttp.Lock);
            FHeld.erase(Path);
        }
        FHttp.WakeAll();
    }
    // Requests waiting in a held page; requests answered; every request as path?query.
    int Waiting()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FWaiting;
    }
    int Answered()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FAnswered;
    }
    QStringList Requests()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FRequests;
    }

private:
    std::map<std::string, THandler> FHandlers;
    std::map<std::string, bool> FHeld;
    QStringList FRequests;
    int FWaiting = 0;
    int FAnswered = 0;
    TTestHttp FHttp{8}; // the last member: it goes first
};

} // namespace hwtest
