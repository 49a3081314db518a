#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace devserver {

class TServerContext;

// One part of a multipart form.
struct TPagePart {
    QString FileName; // empty for a text field
    QString ContentType;
    QByteArray Data; // the part's bytes (a text field's UTF-8)
};

// One page request, as the server thread sees it.
struct TPageRequest {
    QString Method;
    QString Path;
    // Query values, percent-decoded from UTF-8 (the first of each key).
    QMap<QString, QString> Query;
    // The parts of a multipart form, by name (the first of each name).
    QMap<QString, TPagePart> Parts;
    QString LocalHost;
    // The mirror (1 to 5) whose address was asked, 0 for another.
    int Mirror = 0;
    bool OnMainHost = false;
    QString Peer;

    QString Value(const QString& Key) const { return Query.value(Key); }
    // The whole number of Key, from Low to High (Default when the key is missing); false
    // with a readable fault.
    bool Number(const QString& Key, int Default, int Low, int High, int& Value,
                QString& Fault) const;
    // A text part of a multipart form, read as UTF-8; empty when there is none.
    QString PartText(const QString& Name) const
    {
        return QString::fromUtf8(Parts.value(Name).Data);
    }
};

struct TPageReply {
    int Status = 200;
    QByteArray Body;
    QByteArray Type = "text/plain; charset=GBK";
    // A reply that goes wrong on the way (the length announced is always the whole body's):
    // -1 none; N closes the connection after the first N bytes of the body.
    int64_t CutAfter = -1;
    // -1 none; N sends the first N bytes of the body and then nothing, keeping the connection
    // until the client gives up, the server stops or StallLimitMs has passed.
    int64_t StallAfter = -1;
    // 0: the web link's "slow" switch pauses before the reply; N: it pauses after every N
    // bytes of the body instead.
    int64_t SlowChunk = 0;

    // A text reply in GBK.
    static TPageReply Text(const QString& Text);
    static TPageReply Json(const QJsonDocument& Document);
    static TPageReply Error(int Status, const QString& Text);
};

// The largest url-encoded form of the pages that read their forms themselves (bytes).
constexpr size_t LargeFormLimit = 2 * 1024 * 1024;
// The largest body of any other request (bytes). A larger one, or one for a page that does not
// exist, is answered from the request's headers and its connection closed unread.
constexpr size_t BodyLimit = 64 * 1024 * 1024;
// The connections served at once on one address; each waits at most KeepAliveSeconds for its
// next request line, so silent connections give their worker up soon.
constexpr size_t ConnectionWorkers = 256;
constexpr int KeepAliveSeconds = 1;

// How long a stalled reply keeps its connection at most.
constexpr int64_t StallLimitMs = 60000;

// Query keys whose values are never logged or shown (passwords and the like).
bool IsSecretQueryKey(const QString& Key);

using TPage = std::function<TPageReply(const TPageRequest&)>;

// How a reply is delivered under the web link's switches.
struct TPageDelivery {
    int64_t SlowMs = 0;
    int Split = 0;
    int DropAfterLines = -1; // -1 none, 0 close without the body
};

// The web pages on every mirror address and the main web host, all on one port. The
// server threads of the pages only carry bytes: every request is answered on the server
// thread, so the pages see the same state as the links.
class TWebPages : public QObject {
public:
    explicit TWebPages(TServerContext& Context);
    ~TWebPages() override;

    // Pages are added before Start. A control page answers only on the main web host and is
    // not touched by the web link's switches. A page with SecretQuery logs none of its
    // query's values. UserKey, when given, is the query key that names the page's account for
    // the per-user switches (a page whose "a" is no account).
    void Add(const QString& Path, TPage Page, bool MainHostOnly = false, bool Control = false,
             bool SecretQuery = false, const QString& UserKey = QString());

    // The page added for Path, or none; a page added again over it may hand on to it.
    TPage Page(const QString& Path) const
    {
        const auto it = FPages.constFind(Path);
        return it == FPages.constEnd() ? TPage() : it->Page;
    }

    // Listens on every host with one port (0: one that is free on all of them).
    bool Start(const QStringList& Hosts, int Port, QString& Fault);
    void Stop();
    int Port() const { return FPort; }

    // Makes the page Path answer Text until cleared (server thread); an empty Path clears
    // every canned reply, and ClearCanned one.
    void SetCanned(const QString& Path, const QString& Text) { FCanned.insert(Path, Text); }
    void ClearCanned(const QString& Path)
    {
        if (Path.isEmpty())
            FCanned.clear();
        else
            FCanned.remove(Path);
    }

    // Answers one request (on the server thread; tests call it directly).
    TPageReply Answer(const TPageRequest& Request, TPageDelivery* Delivery = nullptr);

private:
    struct TEntry {
        TPage Page;
        bool MainHostOnly = false;
        bool Control = false;
        bool SecretQuery = false;
        QString UserKey;
    };

    bool Bind(const QStringList& Hosts, int Port, QString& Fault);
    void waitRunning();

    TServerContext& FContext;
    QHash<QString, TEntry> FPages;
    QHash<QString, QString> FCanned; // page → the text it answers instead, until cleared
    std::vector<std::unique_ptr<httplib::Server>> FServers;
    std::vector<std::thread> FThreads;
    std::shared_ptr<std::atomic<bool>> FStopping;
    int FPort = 0;
};

} // namespace devserver
