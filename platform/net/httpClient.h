#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

// The outcome of one HTTP request.
struct THttpReply {
    bool Ok = false;    // a reply with a status of 200 to 299 arrived whole
    int32_t Status = 0; // the HTTP status; 0 when no reply came
    QByteArray Body;    // the reply's bytes (the page's own encoding, usually GBK)
    QString Error;      // why the request failed; empty when Ok
};

// Fetches Url with a blocking GET on the calling thread. ConnectTimeout bounds the connection
// (ms); ReadTimeout bounds every silence after it, while waiting for the reply and between its
// bytes (ms). No proxy is used and redirects are not followed. MaxBody, when not negative,
// caps the reply's body: a longer one stops the transfer, which then fails.
THttpReply HttpGet(const QString& Url, int32_t ConnectTimeout = 5000, int32_t ReadTimeout = 5000,
                   int64_t MaxBody = -1);

// What a streaming GET does with the reply while it arrives.
struct THttpStreamHandlers {
    // Takes each piece of the body, in order, of a reply with a status of 200 to 299; answering
    // false stops the transfer, which then fails.
    std::function<bool(const QByteArray& Piece)> OnData;
    // After each piece: the body bytes so far and the length the reply announced, or -1.
    std::function<void(int64_t Received, int64_t Total)> OnProgress;
    // While a request body goes out (libcurl's transfer-info callback, on the calling thread):
    // the bytes sent so far and the body's whole length, each time the count moves.
    std::function<void(int64_t Sent, int64_t Total)> OnSent;
    // Set from any thread to end the transfer soon; it then fails as "cancelled".
    const std::atomic<bool>* Cancel = nullptr;
};

// Fetches Url like HttpGet (the same time-outs, no proxy, no redirects, http and https only),
// but hands the body to Handlers.OnData as it arrives; the reply's Body stays empty. A reply
// with a status outside 200 to 299 hands nothing over and fails with its status.
THttpReply HttpGetStream(const QString& Url, const THttpStreamHandlers& Handlers,
                         int32_t ConnectTimeout = 5000, int32_t ReadTimeout = 5000);

// Percent-encodes a query value from its UTF-8 bytes; only letters, digits and "-._~" stay as
// they are ("a b&c" gives "a%20b%26c", "中" gives "%E4%B8%AD").
QString EncodeQueryValue(const QString& Value);

// ----- multipart POST

// A text part of a multipart form; its value travels as UTF-8.
struct THttpFormField {
    QString Name;
    QString Value;
};

// A file part of a multipart form, made from bytes in memory.
struct THttpFormFile {
    QString Name;        // the part's name
    QString FileName;    // the file name the part announces
    QByteArray Data;     // the file's bytes
    QString ContentType; // the part's content type ("application/octet-stream")
};

// Posts a multipart form to Url with a blocking POST on the calling thread: the text fields in
// their order, then the files in theirs. The time-outs, the missing proxy, the redirects not
// followed and the reply are those of HttpGet; Ok needs a status of 200 to 299, and Body holds
// the reply's bytes whatever the status. The request asks for
// "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8".
THttpReply HttpPostMultipart(const QString& Url, const QList<THttpFormField>& Fields,
                             const QList<THttpFormFile>& Files, int32_t ConnectTimeout = 5000,
                             int32_t ReadTimeout = 5000);
// The same POST reporting the request body's progress to Sending.OnSent and ending soon once
// Sending.Cancel is set (it then fails as "cancelled"); the other handlers are not used.
THttpReply HttpPostMultipart(const QString& Url, const QList<THttpFormField>& Fields,
                             const QList<THttpFormFile>& Files, const THttpStreamHandlers& Sending,
                             int32_t ConnectTimeout = 5000, int32_t ReadTimeout = 5000);

// ----- form POST

// The body of an "application/x-www-form-urlencoded" form: name=value pairs joined by "&",
// each name and value percent-encoded from UTF-8 as EncodeQueryValue does.
QByteArray EncodeFormBody(const QList<THttpFormField>& Fields);

// Posts the fields as an "application/x-www-form-urlencoded" form to Url with a blocking POST
// on the calling thread. The time-outs, the missing proxy, the redirects not followed and the
// reply are those of HttpPostMultipart; the caller decodes the reply's bytes. MaxBody caps the
// body as for HttpGet.
THttpReply HttpPostForm(const QString& Url, const QList<THttpFormField>& Fields,
                        int32_t ConnectTimeout = 5000, int32_t ReadTimeout = 5000,
                        int64_t MaxBody = -1);
