#pragma once
// A scripted web server for tests, on 127.0.0.1 and a free port: it answers each page from a
// table (path without the query → reply text, sent in GBK; a missing page answers 404) and
// records every request in order.

#include <QString>
#include <QStringList>
#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

#include "platform/rtl/encoding.h"

namespace loopback {

class TScriptedPages {
public:
    TScriptedPages()
    {
        FServer.Get(".*", [this](const httplib::Request& Req, httplib::Response& Res) {
            std::lock_guard<std::mutex> guard(FLock);
            QString query;
            for (const auto& [key, value] : Req.params)
                query += QString::fromStdString(key) + u'=' + QString::fromStdString(value) + u'&';
            const QString path = QString::fromStdString(Req.path);
            FPaths.append(path);
            FQueries.append(query);
            FTargets.append(QString::fromStdString(Req.target));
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
    ~TScriptedPages()
    {
        FServer.stop();
        FThread.join();
    }
    TScriptedPages(const TScriptedPages&) = delete;
    TScriptedPages& operator=(const TScriptedPages&) = delete;

    int Port() const { return FPort; }
    // Page Path (without the query) answers Text from now on.
    void Reply(const QString& Path, const QString& Text)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FReplies[Path] = Text;
    }
    // Page Path answers 404 from now on.
    void Forget(const QString& Path)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FReplies.erase(Path);
    }
    // Every request's path, in order.
    QStringList Paths()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FPaths;
    }
    // Every request's parameters as "key=value&" pairs, decoded, in order.
    QStringList Queries()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FQueries;
    }
    // Every request's path and query as sent, in order.
    QStringList Targets()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FTargets;
    }
    // The requested page names (the last path segment), in order.
    QStringList Pages()
    {
        std::lock_guard<std::mutex> guard(FLock);
        QStringList names;
        for (const QString& path : FPaths)
            names.append(path.section(u'/', -1));
        return names;
    }
    // Forgets the requests so far; the replies stay.
    void Clear()
    {
        std::lock_guard<std::mutex> guard(FLock);
        FPaths.clear();
        FQueries.clear();
        FTargets.clear();
    }

private:
    httplib::Server FServer;
    std::thread FThread;
    std::mutex FLock;
    std::map<QString, QString> FReplies;
    QStringList FPaths, FQueries, FTargets;
    int FPort = 0;
};

} // namespace loopback
