#pragma once
// A small page server for the request tests, on 127.0.0.1 and a free port, on threads of its
// own: pages that answer, fail, stall, break off, and one that holds its requests until the
// test releases them while counting how many it holds at once.

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <string>
#include <thread>

#include "platform/rtl/encoding.h"

namespace hwtest {

class TPageServer {
public:
    TPageServer()
    {
        // Enough threads for every request the pool may hold open at once.
        FServer.new_task_queue = [] { return new httplib::ThreadPool(40); };
        FServer.Get("/abc", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("abc", "text/plain");
        });
        FServer.Get("/gbk", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(StringToAnsi(QStringLiteral("平台提示 ok")).toStdString(),
                            "text/plain");
        });
        FServer.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("v"), "text/plain");
        });
        FServer.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server error page", "text/plain");
        });
        // Announces 1000 bytes and closes after 10.
        FServer.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "text/plain",
                                     [](size_t Offset, size_t, httplib::DataSink& sink) {
                                         if (Offset > 0)
                                             return false;
                                         return sink.write("0123456789", 10);
                                     });
        });
        // Answers nothing until the server goes.
        FServer.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++FStalled;
            std::unique_lock<std::mutex> lock(FLock);
            FWake.wait(lock, [this] { return FClosing; });
            res.set_content("late", "text/plain");
        });
        // Holds every request until Release, then answers "held".
        FServer.Get("/hold", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::unique_lock<std::mutex> lock(FLock);
                ++FHeld;
                FMostHeld = std::max(FMostHeld, FHeld);
                ++FArrived;
                FWake.wait(lock, [this] { return FReleased || FClosing; });
                --FHeld;
            }
            res.set_content("held " + req.get_param_value("n"), "text/plain");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TPageServer()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FClosing = true;
        }
        FWake.notify_all();
        while (!FServer.is_running())
            std::this_thread::yield();
        FServer.stop();
        FThread.join();
    }
    TPageServer(const TPageServer&) = delete;
    TPageServer& operator=(const TPageServer&) = delete;

    QString Url(const QString& Path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(FPort), Path);
    }
    // Lets every held request of /hold answer, now and from now on.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(FLock);
            FReleased = true;
        }
        FWake.notify_all();
    }
    // Requests of /hold held now, the most held at once, and all that arrived.
    int Held()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FHeld;
    }
    int MostHeld()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FMostHeld;
    }
    int Arrived()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FArrived;
    }
    // Requests of /stall that arrived.
    int Stalled() const { return FStalled; }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FClosing = false;
    bool FReleased = false;
    int FHeld = 0;
    int FMostHeld = 0;
    int FArrived = 0;
    std::atomic<int> FStalled{0};
};

} // namespace hwtest
