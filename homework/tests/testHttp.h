#pragma once
// The loopback web server the homework tests' scripted hosts are built on: an httplib server on
// 127.0.0.1 and a free port, on a thread of its own, with the lock, the wake-up and the closing
// flag its pages wait on. A host declares it as its last member (so that it goes first),
// registers its pages on Server and calls Start; going, it wakes every waiting page, stops the
// server and joins its thread.

#include <QString>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace hwtest {

class TTestHttp {
public:
    // Threads: the requests that may be open at once (0: the library's default).
    explicit TTestHttp(int Threads = 0)
    {
        if (Threads > 0)
            Server.new_task_queue = [Threads] { return new httplib::ThreadPool(Threads); };
    }
    ~TTestHttp()
    {
        {
            std::lock_guard<std::mutex> lock(Lock);
            Closing = true;
        }
        FWake.notify_all();
        if (FThread.joinable()) {
            Server.stop();
            FThread.join();
        }
    }
    TTestHttp(const TTestHttp&) = delete;
    TTestHttp& operator=(const TTestHttp&) = delete;

    // Listens, once the pages are registered; returns when the server runs.
    void Start()
    {
        FPort = Server.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { Server.listen_after_bind(); });
        while (!Server.is_running())
            std::this_thread::yield();
    }
    // "http://127.0.0.1:PORT" and Path.
    QString Url(const QString& Path = {}) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(QString::number(FPort), Path);
    }
    // Waits, with Held locking Lock, until Ready or the server goes.
    template <class TReady> void Wait(std::unique_lock<std::mutex>& Held, TReady Ready)
    {
        FWake.wait(Held, [&] { return Closing || Ready(); });
    }
    // Wakes the waiting pages after a change their Ready looks at.
    void WakeAll() { FWake.notify_all(); }

    httplib::Server Server;
    std::mutex Lock;      // guards the host's state and Closing
    bool Closing = false; // the server goes

private:
    std::condition_variable FWake;
    int FPort = 0;
    std::thread FThread;
};

} // namespace hwtest
