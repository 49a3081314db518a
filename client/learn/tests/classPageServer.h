/*
 * Serves byte strings from memory over real HTTP, so that a test can take a downloader through
 * resumes, stalls and broken connections. The constructor binds the port and then listens on a
 * thread of its own. SetFile fills the map, the handler copies the wanted tail of a file out under
 * FLock, and the content provider sends that copy after the lock is released. The test thread and
 * the server threads share the map and the log through FLock, and the switches through atomics.
 */
#pragma once
// The download page of the tests on 127.0.0.1 and a free port: "/download?fname=F&fstart=N"
// answers the rest of file F from byte N. Held, it sends a first piece and waits until
// released; cut off, it sends half the rest and closes. Every request's target is logged.

#include <httplib.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace classlist_test {

class TClassPageServer {
public:
    TClassPageServer()
    {
        FServer.Get("/download", [this](const httplib::Request& Req, httplib::Response& Res) {
            QByteArray body;
            {
                std::lock_guard<std::mutex> lock(FLock);
                FLog << QString::fromStdString(Req.target);
                const auto file = FFiles.find(Req.get_param_value("fname"));
                if (file == FFiles.end()) {
                    Res.status = 404;
                    return;
                }
                // The leading zero lets a missing or empty fstart parse as 0, while 500 becomes
                // 0500, still 500 since stoll reads decimal. A start past the end is clamped below
                // to the size and gives an empty body.
                const qsizetype start = std::stoll("0" + Req.get_param_value("fstart"));
                body = file->second.mid(std::min(start, file->second.size()));
            }
            const bool cut = FCutoff.load();
            const size_t size = size_t(body.size());
            Res.set_content_provider(
                size, "application/octet-stream",
                [this, body, cut](size_t Offset, size_t, httplib::DataSink& Sink) {
                    const size_t total = size_t(body.size());
                    if (cut) {
                        Sink.write(body.constData(), total / 2);
                        return false;
                    }
                    // A body of 1000 bytes or less is never held. A longer one goes out in two
                    // calls: 1000 bytes here, then the rest from Offset 1000.
                    if (Offset == 0 && total > 1000) {
                        if (!Sink.write(body.constData(), 1000))
                            return false;
                        while (FHold.load() && !FStopping.load() && Sink.is_writable())
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        return !FStopping.load();
                    }
                    return Sink.write(body.constData() + Offset, total - Offset);
                });
        });
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
    }
    ~TClassPageServer()
    {
        FStopping = true;
        // stop() has no effect before the listener runs, so without this wait a server destroyed
        // at once could start listening afterwards and leave join() hanging.
        while (!FServer.is_running())
            std::this_thread::yield();
        FServer.stop();
        FThread.join();
    }
    int Port() const { return FPort; }
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1/download").arg(FPort); }
    void SetFile(const QString& Name, const QByteArray& Bytes)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFiles[Name.toStdString()] = Bytes;
    }
    QStringList Log()
    {
        std::lock_guard<std::mutex> lock(FLock);
        return FLog;
    }
    std::atomic<bool> FHold{false};
    std::atomic<bool> FCutoff{false};

private:
    httplib::Server FServer;
    std::thread FThread;
    int FPort = 0;
    std::mutex FLock;
    std::map<std::string, QByteArray> FFiles;
    QStringList FLog;
    std::atomic<bool> FStopping{false};
};

} // namespace classlist_test
