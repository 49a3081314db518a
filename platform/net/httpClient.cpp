/*
 * Makes blocking HTTP requests on the calling thread, driving one libcurl easy handle through a
 * multi handle so that a loop can look for a cancel or a silence between steps. The request
 * functions all end in RunTransfer, which sets the shared options, lets a prepare function turn
 * the GET into a POST, and turns the outcome into a THttpReply. HttpGet and the POSTs get there
 * through RunKeepingBody, which gathers the body in memory; HttpGetStream passes its caller's
 * handlers straight on. Both handles are new for each request, so no connection or cookie carries
 * over to the next.
 */
#include "platform/net/httpClient.h"

#include <QUrl>
#include <chrono>
#include <curl/curl.h>

namespace {
using TClock = std::chrono::steady_clock;

// libcurl's process-wide set-up, done once before the first request.
bool CurlReady()
{
    // The initializer of a function's static runs once even when several threads arrive together.
    // Its result is kept, so after a failed set-up later requests fail too.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// One transfer: where its body goes, and when it last heard from the server.
struct TTransfer {
    CURL* Handle = nullptr;
    const THttpStreamHandlers* Handlers = nullptr;
    // Bodies of error statuses reach OnData too (HttpGet keeps them).
    bool TakesErrorBodies = false;
    int64_t Received = 0;
    int64_t Sent = -1;            // the request body's bytes last reported to OnSent
    bool StatusRefused = false;   // the reply's status is outside 200 to 299
    bool ReceiverStopped = false; // OnData answered false
    // Compared with ReadTimeout in RunTransfer's loop. The callbacks run inside curl_multi_perform
    // on that same thread, so the fields here need no lock.
    TClock::time_point LastHeard;

    // Relaxed order is enough: the flag carries no other data, and it is looked at again on the
    // next pass.
    bool Cancelled() const
    {
        return Handlers->Cancel && Handlers->Cancel->load(std::memory_order_relaxed);
    }
};

bool IsSuccess(long Status)
{
    return Status >= 200 && Status < 300;
}

// Answering fewer bytes than were offered makes libcurl end the transfer with a write error. The
// flag set before each return of 0 lets RunTransfer report the real cause instead of that general
// error.
size_t TakeBody(char* Data, size_t Size, size_t Count, void* Context)
{
    auto* t = static_cast<TTransfer*>(Context);
    const size_t bytes = Size * Count;
    t->LastHeard = TClock::now();
    if (!t->TakesErrorBodies) {
        long status = 0;
        // The status line comes before the body, so the status is already known at the first
        // piece.
        curl_easy_getinfo(t->Handle, CURLINFO_RESPONSE_CODE, &status);
        if (!IsSuccess(status)) {
            t->StatusRefused = true;
            return 0;
        }
    }
    if (t->Handlers->OnData &&
        !t->Handlers->OnData(QByteArray(Data, static_cast<qsizetype>(bytes)))) {
        t->ReceiverStopped = true;
        return 0;
    }
    // Counts a piece only after the receiver has taken it, so OnProgress never reports bytes that
    // were refused.
    t->Received += static_cast<int64_t>(bytes);
    if (t->Handlers->OnProgress) {
        curl_off_t total = -1;
        curl_easy_getinfo(t->Handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        t->Handlers->OnProgress(t->Received, total < 0 ? -1 : static_cast<int64_t>(total));
    }
    return bytes;
}

// Header lines restart the silence limit as body bytes do; the lines themselves are not kept.
size_t TakeHeader(char*, size_t Size, size_t Count, void* Context)
{
    static_cast<TTransfer*>(Context)->LastHeard = TClock::now();
    return Size * Count;
}

// libcurl's transfer-info callback: reports the request body's progress; a non-zero answer
// aborts the transfer.
int CheckCancel(void* Context, curl_off_t, curl_off_t, curl_off_t UpTotal, curl_off_t UpNow)
{
    auto* t = static_cast<TTransfer*>(Context);
    // UpTotal stays 0 for a request without a body, which then reports nothing. Sent starts at -1,
    // so the first count goes out even when it is 0: counts of 0, 0, 500, 500 call OnSent twice,
    // with 0 and with 500.
    if (t->Handlers->OnSent && UpTotal > 0 && UpNow != t->Sent) {
        t->Sent = static_cast<int64_t>(UpNow);
        t->Handlers->OnSent(t->Sent, static_cast<int64_t>(UpTotal));
    }
    return t->Cancelled() ? 1 : 0;
}

// Owns the easy handle. Handle is null when libcurl could not make one, which RunTransfer checks
// before using it.
struct TEasy {
    CURL* Handle = curl_easy_init();
    ~TEasy()
    {
        if (Handle)
            curl_easy_cleanup(Handle);
    }
};

// Owns the multi handle and detaches the easy handle from it first. It must be declared after the
// TEasy it serves: locals are destroyed in reverse order, so the easy handle still exists when it
// is removed here.
struct TMulti {
    CURLM* Handle = curl_multi_init();
    CURL* Added = nullptr;
    ~TMulti()
    {
        if (Added)
            curl_multi_remove_handle(Handle, Added);
        if (Handle)
            curl_multi_cleanup(Handle);
    }
};

// Sets a request's own options on its handle (a POST's form); false when it cannot.
using TPrepare = std::function<bool(CURL* Handle)>;

// The transfer every call shares, a GET unless Prepare makes it another request: the body
// goes to Handlers.OnData. Whole tells whether the reply arrived complete, whatever its status.
THttpReply RunTransfer(const QString& Url, const THttpStreamHandlers& Handlers,
                       bool TakesErrorBodies, int32_t ConnectTimeout, int32_t ReadTimeout,
                       bool& Whole, const TPrepare& Prepare = {})
{
    // Set first so that each early return leaves it false and no partial body is taken for a
    // complete one.
    Whole = false;
    THttpReply reply;
    if (!CurlReady()) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    // The transfer outlives the handles: removing the handle still calls its callbacks.
    TTransfer transfer;
    TEasy easy;
    TMulti multi;
    if (!easy.Handle || !multi.Handle) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    transfer.Handle = easy.Handle;
    transfer.Handlers = &Handlers;
    transfer.TakesErrorBodies = TakesErrorBodies;
    const QByteArray url = Url.toUtf8();
    CURL* e = easy.Handle;
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, TakeBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, TakeHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, CheckCancel);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer);
    // libcurl leaves the transfer-info callback uncalled unless this is 0; without it OnSent would
    // stay silent.
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    // Runs after the shared options, so a request can add to them or replace them, and before the
    // handle joins the multi handle and the transfer starts.
    if (Prepare && !Prepare(e)) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    curl_multi_add_handle(multi.Handle, e);
    multi.Added = e;

    // The silence limit starts once the connection stands; before that the connect time-out
    // of the library applies. A request body going out counts as hearing from the server.
    bool connected = false;
    bool silent = false;
    bool cancelled = false;
    curl_off_t sent = 0;
    int running = 1;
    while (running > 0) {
        // An error of the multi handle leaves the loop without a finished message, so the result
        // below keeps its starting value and the request fails.
        if (curl_multi_perform(multi.Handle, &running) != CURLM_OK)
            break;
        // Tested before the cancel flag and the silence limit, so a transfer that has just
        // finished keeps its own result even if the flag was set meanwhile.
        if (running == 0)
            break;
        if (transfer.Cancelled()) {
            cancelled = true;
            break;
        }
        if (!connected) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connectTime);
            // The connect time stays 0 until the connection is made. LastHeard is set at that
            // moment, so the time spent connecting does not count as silence.
            if (connectTime > 0) {
                connected = true;
                transfer.LastHeard = TClock::now();
            }
        } else {
            curl_off_t nowSent = 0;
            curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &nowSent);
            // Only a change in the bytes sent restarts the limit. With a ReadTimeout of 5000, an
            // upload that takes 30 seconds goes through as long as it never stalls for more than
            // 5; after its last byte the server has 5 seconds to begin its reply.
            if (nowSent != sent) {
                sent = nowSent;
                transfer.LastHeard = TClock::now();
            } else if (TClock::now() - transfer.LastHeard >
                       std::chrono::milliseconds(ReadTimeout)) {
                silent = true;
                break;
            }
        }
        // Returns early when the socket has something to do. The cap of 20 ms bounds how long a
        // cancel or an expired silence limit can go unnoticed on a quiet connection.
        curl_multi_poll(multi.Handle, nullptr, 0, 20, nullptr);
    }

    // Stands when no finished message is found, so an unfinished transfer can't pass for a
    // success.
    CURLcode result = CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.Handle, &left)) {
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = static_cast<int32_t>(status);
    // The causes are tested from the most specific to the most general. A cancel can be seen by
    // the loop or by CheckCancel inside libcurl, and both give the same error text.
    if (cancelled || result == CURLE_ABORTED_BY_CALLBACK) {
        reply.Error = QStringLiteral("%1: cancelled").arg(Url);
        return reply;
    }
    if (silent) {
        reply.Error = QStringLiteral("%1: read timed out").arg(Url);
        return reply;
    }
    // Independent of the status: a 404 whose page arrived to its end gives Whole true and Ok
    // false, which is how RunKeepingBody can return the page beside the error.
    Whole = result == CURLE_OK;
    // StatusRefused covers an error body that TakeBody turned away, where result is a write error.
    // The second half covers an error reply that finished normally, because it had no body or its
    // body was being kept.
    if (transfer.StatusRefused || (result == CURLE_OK && !IsSuccess(status))) {
        reply.Error = QStringLiteral("%1: HTTP status %2").arg(Url, QString::number(status));
        return reply;
    }
    // Must come before the general test, which would describe the receiver's refusal as libcurl's
    // write error.
    if (transfer.ReceiverStopped) {
        reply.Error = QStringLiteral("%1: the receiver stopped the transfer").arg(Url);
        return reply;
    }
    if (result != CURLE_OK) {
        reply.Error =
            QStringLiteral("%1: %2").arg(Url, QString::fromUtf8(curl_easy_strerror(result)));
        return reply;
    }
    reply.Ok = true;
    return reply;
}

// A transfer that keeps the reply's body; the body of an error status stays readable beside
// the error.
THttpReply RunKeepingBody(const QString& Url, int32_t ConnectTimeout, int32_t ReadTimeout,
                          const TPrepare& Prepare = {}, int64_t MaxBody = -1,
                          const THttpStreamHandlers* Sending = nullptr)
{
    QByteArray body;
    THttpStreamHandlers keep;
    // Only the sending side is taken over; the caller's OnData and OnProgress are left out because
    // the body is gathered here.
    if (Sending) {
        keep.OnSent = Sending->OnSent;
        keep.Cancel = Sending->Cancel;
    }
    // The cap is tested before the piece is added, so body never grows past it. With MaxBody 100
    // and 80 bytes held, a piece of 20 is taken and one of 21 stops the transfer.
    keep.OnData = [&body, MaxBody](const QByteArray& Piece) {
        // A body over the cap stops the transfer, which then fails.
        if (MaxBody >= 0 && body.size() + Piece.size() > MaxBody)
            return false;
        body.append(Piece);
        return true;
    };
    bool whole = false;
    THttpReply reply = RunTransfer(Url, keep, true, ConnectTimeout, ReadTimeout, whole, Prepare);
    // A body cut short by an error, a time-out or the cap is dropped, so a caller never sees part
    // of a page.
    if (whole)
        reply.Body = std::move(body);
    return reply;
}
} // namespace

THttpReply HttpGet(const QString& Url, int32_t ConnectTimeout, int32_t ReadTimeout, int64_t MaxBody)
{
    return RunKeepingBody(Url, ConnectTimeout, ReadTimeout, {}, MaxBody);
}

// Pieces handed to OnData before a later failure are not taken back, so the receiver should treat
// them as complete only when the reply is Ok.
THttpReply HttpGetStream(const QString& Url, const THttpStreamHandlers& Handlers,
                         int32_t ConnectTimeout, int32_t ReadTimeout)
{
    bool whole = false;
    return RunTransfer(Url, Handlers, false, ConnectTimeout, ReadTimeout, whole);
}

QString EncodeQueryValue(const QString& Value)
{
    // The encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(Value, QByteArray(), QByteArray()));
}

// ----- multipart POST

namespace {

// A POST's form and headers, freed after the transfer's handles.
struct TPostParts {
    curl_mime* Form = nullptr;
    curl_slist* Headers = nullptr;
    ~TPostParts()
    {
        // Both calls accept null, so a form or list that was never made needs no test.
        curl_mime_free(Form);
        curl_slist_free_all(Headers);
    }
};

} // namespace

THttpReply HttpPostMultipart(const QString& Url, const QList<THttpFormField>& Fields,
                             const QList<THttpFormFile>& Files, int32_t ConnectTimeout,
                             int32_t ReadTimeout)
{
    return HttpPostMultipart(Url, Fields, Files, THttpStreamHandlers{}, ConnectTimeout,
                             ReadTimeout);
}

THttpReply HttpPostMultipart(const QString& Url, const QList<THttpFormField>& Fields,
                             const QList<THttpFormFile>& Files, const THttpStreamHandlers& Sending,
                             int32_t ConnectTimeout, int32_t ReadTimeout)
{
    // libcurl keeps pointers to the form and the header list instead of copying them. They are
    // held here, outside RunKeepingBody, so they outlive the handles that it creates and destroys.
    TPostParts parts;
    const auto prepare = [&](CURL* e) {
        if (!(parts.Form = curl_mime_init(e)))
            return false;
        // libcurl copies names and data into the form.
        for (const THttpFormField& field : Fields) {
            curl_mimepart* part = curl_mime_addpart(parts.Form);
            const QByteArray value = field.Value.toUtf8();
            curl_mime_name(part, field.Name.toUtf8().constData());
            curl_mime_data(part, value.constData(), static_cast<size_t>(value.size()));
        }
        for (const THttpFormFile& file : Files) {
            curl_mimepart* part = curl_mime_addpart(parts.Form);
            curl_mime_name(part, file.Name.toUtf8().constData());
            // The size is passed along, so bytes of 0 inside the file do not end it early.
            curl_mime_data(part, file.Data.constData(), static_cast<size_t>(file.Data.size()));
            // Data given from memory has no file name of its own; this makes the part a file
            // upload rather than a text field.
            curl_mime_filename(part, file.FileName.toUtf8().constData());
            if (!file.ContentType.isEmpty())
                curl_mime_type(part, file.ContentType.toUtf8().constData());
        }
        parts.Headers = curl_slist_append(
            nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
        // No "Expect: 100-continue" round trip before the body.
        parts.Headers = curl_slist_append(parts.Headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_MIMEPOST, parts.Form);
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, parts.Headers);
        curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
        return true;
    };
    return RunKeepingBody(Url, ConnectTimeout, ReadTimeout, prepare, -1, &Sending);
}

// ----- form POST

QByteArray EncodeFormBody(const QList<THttpFormField>& Fields)
{
    QByteArray body;
    for (const THttpFormField& field : Fields) {
        // A pair adds at least its "=", so the body is empty only before the first one. Fields a =
        // "1" and b = "x y" give "a=1&b=x%20y".
        if (!body.isEmpty())
            body += '&';
        body += EncodeQueryValue(field.Name).toLatin1();
        body += '=';
        body += EncodeQueryValue(field.Value).toLatin1();
    }
    return body;
}

THttpReply HttpPostForm(const QString& Url, const QList<THttpFormField>& Fields,
                        int32_t ConnectTimeout, int32_t ReadTimeout, int64_t MaxBody)
{
    // CURLOPT_POSTFIELDS stores only the pointer, so these bytes must stay unchanged until the
    // transfer has ended.
    const QByteArray body = EncodeFormBody(Fields);
    TPostParts parts;
    return RunKeepingBody(
        Url, ConnectTimeout, ReadTimeout,
        [&](CURL* e) {
            parts.Headers =
                curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
            parts.Headers = curl_slist_append(parts.Headers, "Expect:");
            curl_easy_setopt(e, CURLOPT_POST, 1L);
            curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.constData());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            curl_easy_setopt(e, CURLOPT_HTTPHEADER, parts.Headers);
            return true;
        },
        MaxBody);
}
