/*
 * Two GET routes run on the HTTP server's threads while the test thread changes the script and
 * reads the logs. Both sides take FHttp.Lock, which guards the mode, the reply, the package table
 * and the two logs. A test stores its packages and reply, picks a mode, points the client at Url
 * and afterwards compares Requests and Modes with what it expected.
 */
#pragma once
// A scripted server of the resource update on 127.0.0.1 and a free port: the version page
// answers a set text, and "/pkg" answers a package's bytes from fstart, or breaks them off,
// ignores fstart, adds bytes, or stalls, as the test switches it.

#include <QByteArray>
#include <QString>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "homework/tests/testHttp.h"

namespace hwtest {

class TPackageServer {
public:
    enum class TMode { Normal, Truncate, NoStart, Longer, Stall };

    TPackageServer()
    {
        FHttp.Server.Get("/dudizuzaduz/hezi/teachclass/gethmver.php",
                         [this](const httplib::Request& req, httplib::Response& res) {
                             std::lock_guard<std::mutex> lock(FHttp.Lock);
                             // Logged before the error check, so a version request answered with
                             // 500 is counted as well.
                             FModes.push_back(req.get_param_value("lb"));
                             if (FVersionError) {
                                 res.status = 500;
                                 return;
                             }
                             res.set_content(FReply, "text/plain");
                         });
        FHttp.Server.Get("/pkg", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(FHttp.Lock);
            const std::string name = req.get_param_value("fname");
            // The leading "0" makes a missing or empty fstart parse as 0, where std::stoul would
            // throw; "120" becomes "0120", which is still 120 in base ten.
            const size_t start = std::stoul("0" + req.get_param_value("fstart"));
            FRequests.emplace_back(QString::fromStdString(name), int64_t(start));
            if (FMode == TMode::Stall) {
                FHttp.Wait(lock, [] { return false; });
                return;
            }
            // An unknown name gets an empty entry here and so an empty body, not an error status.
            const std::string& all = FPackages[name];
            // The clamp matters because substr throws for a start past the end: with 10 bytes and
            // a start of 12 it takes substr(10), an empty body.
            std::string body =
                FMode == TMode::NoStart ? all : all.substr(std::min(start, all.size()));
            if (FMode == TMode::Longer)
                body += "extra";
            if (FMode == TMode::Truncate) {
                const size_t half = body.size() / 2;
                // The whole length is announced but the first call writes half, say 5 of 10 bytes;
                // a later call has a nonzero Offset and returns false, which breaks the answer
                // off. The body is captured by value because the provider runs after this handler
                // has returned.
                res.set_content_provider(
                    body.size(), "application/octet-stream",
                    [body, half](size_t Offset, size_t, httplib::DataSink& sink) {
                        if (Offset > 0)
                            return false;
                        return sink.write(body.data(), half);
                    });
                return;
            }
            res.set_content(body, "application/octet-stream");
        });
        // Started once both routes are registered, so no request can come in ahead of its handler.
        FHttp.Start();
    }
    TPackageServer(const TPackageServer&) = delete;
    TPackageServer& operator=(const TPackageServer&) = delete;

    QString Url(const QString& Path = {}) const { return FHttp.Url(Path); }
    void SetPackage(const QString& Name, const QByteArray& Bytes)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FPackages[Name.toStdString()] = Bytes.toStdString();
    }
    void SetReply(const QString& Reply)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FReply = Reply.toStdString();
    }
    void SetMode(TMode Mode)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FMode = Mode;
    }
    void SetVersionError(bool Value)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FVersionError = Value;
    }
    // The (fname, fstart) of every package request, in arrival order.
    std::vector<std::pair<QString, int64_t>> Requests()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FRequests;
    }
    // The lb of every version request.
    std::vector<std::string> Modes()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FModes;
    }

private:
    bool FVersionError = false;
    TMode FMode = TMode::Normal;
    std::string FReply;
    std::map<std::string, std::string> FPackages;
    std::vector<std::pair<QString, int64_t>> FRequests;
    std::vector<std::string> FModes;
    TTestHttp FHttp; // the last member: it goes first
};

} // namespace hwtest
