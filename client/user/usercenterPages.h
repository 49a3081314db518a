#pragma once
// The page requests of the user centre: every page is a GET of "http://" + host + ":" + web
// port + path + query on the UI thread, with its values percent-encoded, its reply read in the
// legacy code page and trimmed. Replies of several lines are read with TReplyLine.

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

#include "common/rowFields.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

// One query key and its value, as written (encoded by the request).
using TQueryPair = std::pair<QString, QString>;

class TUsercenterPages {
public:
    // The HTTP call: a GET of Url with its connect and read (silence) time-outs in ms.
    using THttpGet = std::function<THttpReply(const QString& Url, int32_t Connect, int32_t Read)>;

    // Get defaults to HttpGet.
    explicit TUsercenterPages(const TPlatformSettings& Settings, THttpGet Get = {});

    int32_t ConnectTimeout = 5000; // ms
    int32_t ReadTimeout = 5000;    // ms, every silence once connected

    // The address of Path on Host with the query's values percent-encoded.
    QString Url(const QString& Host, const QString& Path, const QList<TQueryPair>& Query) const;
    // Requests Path on ServerName; an empty ServerName first takes the default host (and
    // keeps it) unless FallBack is false, when nothing is requested. The trimmed reply, or
    // nothing when the request failed or was not made.
    std::optional<QString> Get(QString& ServerName, const QString& Path,
                               const QList<TQueryPair>& Query, bool FallBack = true) const;
    // The web service host used while the shell has given none.
    QString DefaultHost() const { return FSettings.WebServiceHost; }
    const TPlatformSettings& Settings() const { return FSettings; }

private:
    TPlatformSettings FSettings;
    THttpGet FGet;
};

// The lines of a reply, split at CR, LF or CR LF; empty lines are dropped.
QStringList ReplyLines(const QString& Reply);

// One line of a reply: its key cut at the first ":", then fields cut at "`", each trimmed;
// the last field is the rest of the line.
class TReplyLine {
public:
    explicit TReplyLine(const QString& Line);

    QString Key;
    // The next field.
    QString Next() { return FFields.Next(); }
    // The next field as an integer; raises EConvertError when it is not one.
    int32_t NextInt() { return FFields.NextIntOrRaise(); }
    // What has not been cut yet (the fields of a record the line carries).
    const QString& Rest() const { return FFields.Rest; }

private:
    TRowFields FFields;
};
