#pragma once
// A small page server for the request tests, on 127.0.0.1 and a free port, on threads of its
// own: pages that answer, fail, stall, break off, and one that holds its requests until the
// test releases them while counting how many it holds at once.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <httplib.h>
#include <mutex>
#include <string>

#include "homework/tests/testHttp.h"
#include "platform/rtl/encoding.h"

namespace hwtest {

class TPageServer {
public:
    TPageServer()
    {
        FHttp.Server.Get("/abc", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("abc", "text/plain");
        });
        FHttp.Server.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(StringToAnsi(QStringLiteral("平台提示 ok")).toStdString(),
                            "text/plain");
        });
        FHttp.Server.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("v"), "text/plain");
        });
        FHttp.Server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server error page", "text/plain");
        });
        // Announces 1000 bytes and closes after 10.
        FHttp.Server.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](size_t Offset, size_t, httplib::DataSink& sink) {
                                         if (Offset > 0)
                                             return false;
                                         return sink.write("0123456789", 10);
                                     });
        });
        // Answers nothing until the server goes.
        FHttp.Server.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++FStalled;
            std::unique_lock<std::mutex> lock(FHttp.Lock);
            FHttp.Wait(lock, [] { return false; });
            res.set_content("late", "text/plain");
        });
        // Holds every request until Release, then answers "held".
        FHttp.Server.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::unique_lock<std::mutex> lock(FHttp.Lock);
                ++FHeld;
                FMostHeld = std::max(FMostHeld, FHeld);
                ++FArrived;
                FHttp.Wait(lock, [this] { return FReleased; });
                --FHeld;
            }
            res.set_content("held " + req.get_param_value("n"), "text/plain");
        });
        FHttp.Start();
    }
    TPageServer(const TPageServer&) = delete;
    TPageServer& operator=(const TPageServer&) = delete;

    QString Url(const QString& Path) const { return FHttp.Url(Path); }
    // Lets every held request of /hold answer, now and from now on.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(FHttp.Lock);
            FReleased = true;
        }
        FHttp.WakeAll();
    }
    // Requests of /hold held now, the most held at once, and all that arrived.
    int Held()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FHeld;
    }
    int MostHeld()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FMostHeld;
    }
    int Arrived()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FArrived;
    }
    // Requests of /stall that arrived.
    int Stalled() const { return FStalled; }

private:
    bool FReleased = false;
    int FHeld = 0;
    int FMostHeld = 0;
    int FArrived = 0;
    std::atomic<int> FStalled{0};
    // Enough threads for every request the pool may hold open at once; the last member: it
    // goes first.
    TTestHttp FHttp{40};
};

} // namespace hwtest
