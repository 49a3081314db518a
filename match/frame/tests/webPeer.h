#pragma once
// The web service of the match frame's tests: a scripted page server on 127.0.0.1 and a free
// port, answering each page from a table (path → reply text, sent in GBK; a missing page
// answers 404) and recording every request's path and query.

#include <QString>
#include <QStringList>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

#include "platform/rtl/encoding.h"

namespace frame_test {

class TWebPeer {
public:
    TWebPeer()
    {
        FServer.Get(".*", [this](const httplib::Request& Req, httplib::Response& Res) {
            std::lock_guard<std::mutex> guard(FLock);
            const QString path = QString::fromStdString(Req.path);
            FAsked.append(QString::fromStdString(Req.target));
            const auto it = FReplies.find(path);
            if (it == FReplies.end()) {
                Res.status = 404;
                return;
            }
            Res.set_content(StringToAnsi(it->second).toStdString(), "text/plain");
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running())
            std::this_thread::yield();
    }
    ~TWebPeer()
    {
        FServer.stop();
        FThread.join();
    }
    TWebPeer(const TWebPeer&) = delete;
    TWebPeer& operator=(const TWebPeer&) = delete;

    int Port() const { return FPort; }
    // Page Path (without the query) answers Text from now on.
    void Reply(const QString& Path, const QString& Text)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FReplies[Path] = Text;
    }
    void Forget(const QString& Path)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FReplies.erase(Path);
    }
    // Every request's path and query, in order.
    QStringList Asked()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FAsked;
    }
    void ClearAsked()
    {
        std::lock_guard<std::mutex> guard(FLock);
        FAsked.clear();
    }

private:
    httplib::Server FServer;
    std::thread FThread;
    std::mutex FLock;
    std::map<QString, QString> FReplies;
    QStringList FAsked;
    int FPort = 0;
};

} // namespace frame_test
