#pragma once
// A scripted problem-library host for the store's tests, on 127.0.0.1 and a free port: each
// page under /wxqipuku/ answers what the test set for it (a status and a body, or a function
// of the request), may hold its requests until released, and every request is kept in order.
// A POST is kept as "page?" with its multipart parts beside it (Posts).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <httplib.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "homework/tests/testHttp.h"

namespace hwtest {

struct TLibraryAnswer {
    int Status = 200;
    QByteArray Body;
    bool Hold = false; // answer only once released (or when the server goes)
};

class TLibraryServer {
public:
    using TPage = std::function<TLibraryAnswer(const httplib::Request&)>;

    TLibraryServer()
    {
        FHttp.Server.Get(
            R"(/wxqipuku/([A-Za-z_]+\.php))",
            [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        FHttp.Server.Post(
            R"(/wxqipuku/([A-Za-z_]+\.php))",
            [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
        FHttp.Start();
    }
    TLibraryServer(const TLibraryServer&) = delete;
    TLibraryServer& operator=(const TLibraryServer&) = delete;

    // "http://127.0.0.1:PORT", the store's LibraryUrl.
    QString Url() const { return FHttp.Url(); }

    // What Page ("getkulist.php") answers from now on.
    void Set(const std::string& Page, TPage Answer)
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        FPages[Page] = std::move(Answer);
    }
    void Set(const std::string& Page, const QByteArray& Body, int Status = 200)
    {
        Set(Page, [Body, Status](const httplib::Request&) {
            return TLibraryAnswer{Status, Body, false};
        });
    }
    // Lets held requests answer, now and from now on.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(FHttp.Lock);
            FReleased = true;
        }
        FHttp.WakeAll();
    }

    // Every request so far, as "page?query" with the query as sent.
    QStringList Requests()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FRequests;
    }
    // The requests of Page so far.
    int Count(const QString& Page)
    {
        int n = 0;
        for (const QString& r : Requests())
            n += r.startsWith(Page + u'?') ? 1 : 0;
        return n;
    }
    // The parts of every POST so far, by name: a text part's value, or for a file part its
    // file name, content type and bytes joined by "|".
    std::vector<std::map<std::string, std::string>> Posts()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FPosts;
    }
    // Requests held now.
    int Held()
    {
        std::lock_guard<std::mutex> lock(FHttp.Lock);
        return FHeld;
    }

private:
    void serve(const httplib::Request& req, httplib::Response& res)
    {
        const std::string page = req.matches[1];
        const std::string target = req.target;
        const auto q = target.find('?');
        TPage answer;
        {
            std::lock_guard<std::mutex> lock(FHttp.Lock);
            FRequests << QString::fromStdString(
                page + (q == std::string::npos ? std::string("?") : target.substr(q)));
            if (req.method == "POST") {
                std::map<std::string, std::string> parts;
                for (const auto& [name, part] : req.files)
                    parts[name] = part.filename.empty() ? part.content
                                                        : part.filename + "|" + part.content_type +
                                                              "|" + part.content;
                FPosts.push_back(std::move(parts));
            }
            const auto it = FPages.find(page);
            if (it != FPages.end())
                answer = it->second;
        }
        const TLibraryAnswer a = answer ? answer(req) : TLibraryAnswer{404, "no page", false};
        if (a.Hold) {
            std::unique_lock<std::mutex> lock(FHttp.Lock);
            ++FHeld;
            FHttp.Wait(lock, [this] { return FReleased; });
            --FHeld;
        }
        res.status = a.Status;
        res.set_content(a.Body.toStdString(), "text/plain");
    }

    std::map<std::string, TPage> FPages;
    QStringList FRequests;
    std::vector<std::map<std::string, std::string>> FPosts;
    bool FReleased = false;
    int FHeld = 0;
    TTestHttp FHttp{40}; // the last member: it goes first
};

} // namespace hwtest
