#include "platform/net/httpClient.h"

#include <QUrl>
#include <chrono>
#include <curl/curl.h>

namespace {
using TClock = std::chrono::steady_clock;

// libcurl's process-wide set-up, done once before the first request.
bool CurlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// What the transfer has received, and when it last heard from the server.
struct TTransfer {
    QByteArray Body;
    TClock::time_point LastHeard;
};

size_t TakeBody(char* Data, size_t Size, size_t Count, void* Context)
{
    auto* t = static_cast<TTransfer*>(Context);
    t->Body.append(Data, static_cast<qsizetype>(Size * Count));
    t->LastHeard = TClock::now();
    return Size * Count;
}

size_t TakeHeader(char*, size_t Size, size_t Count, void* Context)
{
    static_cast<TTransfer*>(Context)->LastHeard = TClock::now();
    return Size * Count;
}

struct TEasy {
    CURL* Handle = curl_easy_init();
    ~TEasy()
    {
        if (Handle)
            curl_easy_cleanup(Handle);
    }
};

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
} // namespace

THttpReply HttpGet(const QString& Url, int32_t ConnectTimeout, int32_t ReadTimeout)
{
    THttpReply reply;
    if (!CurlReady()) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    TEasy easy;
    TMulti multi;
    if (!easy.Handle || !multi.Handle) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    TTransfer transfer;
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
    curl_multi_add_handle(multi.Handle, e);
    multi.Added = e;

    // The silence limit starts once the connection stands; before that the connect time-out
    // of the library applies.
    bool connected = false;
    bool silent = false;
    int running = 1;
    while (running > 0) {
        if (curl_multi_perform(multi.Handle, &running) != CURLM_OK)
            break;
        if (running == 0)
            break;
        if (!connected) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connectTime);
            if (connectTime > 0) {
                connected = true;
                transfer.LastHeard = TClock::now();
            }
        } else if (TClock::now() - transfer.LastHeard > std::chrono::milliseconds(ReadTimeout)) {
            silent = true;
            break;
        }
        curl_multi_poll(multi.Handle, nullptr, 0, 20, nullptr);
    }

    CURLcode result = CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.Handle, &left)) {
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = static_cast<int32_t>(status);
    if (silent) {
        reply.Error = QStringLiteral("%1: read timed out").arg(Url);
        return reply;
    }
    if (result != CURLE_OK) {
        reply.Error =
            QStringLiteral("%1: %2").arg(Url, QString::fromUtf8(curl_easy_strerror(result)));
        return reply;
    }
    reply.Body = std::move(transfer.Body);
    reply.Ok = status >= 200 && status < 300;
    if (!reply.Ok)
        reply.Error = QStringLiteral("%1: HTTP status %2").arg(Url, QString::number(status));
    return reply;
}

QString EncodeQueryValue(const QString& Value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(Value, QByteArray(), QByteArray()));
}

// ----- multipart POST

namespace {

// What a POST has received, and when it last heard from the server.
struct TPostTransfer {
    QByteArray Body;
    TClock::time_point LastHeard;
};

size_t TakePostBody(char* Data, size_t Size, size_t Count, void* Context)
{
    auto* t = static_cast<TPostTransfer*>(Context);
    t->Body.append(Data, static_cast<qsizetype>(Size * Count));
    t->LastHeard = TClock::now();
    return Size * Count;
}

size_t TakePostHeader(char*, size_t Size, size_t Count, void* Context)
{
    static_cast<TPostTransfer*>(Context)->LastHeard = TClock::now();
    return Size * Count;
}

// Frees a form and a header list with the request.
struct TPostParts {
    curl_mime* Form = nullptr;
    curl_slist* Headers = nullptr;
    ~TPostParts()
    {
        curl_mime_free(Form);
        curl_slist_free_all(Headers);
    }
};

} // namespace

THttpReply HttpPostMultipart(const QString& Url, const QList<THttpFormField>& Fields,
                             const QList<THttpFormFile>& Files, int32_t ConnectTimeout,
                             int32_t ReadTimeout)
{
    THttpReply reply;
    if (!CurlReady()) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    TEasy easy;
    TMulti multi;
    TPostParts parts;
    if (!easy.Handle || !multi.Handle || !(parts.Form = curl_mime_init(easy.Handle))) {
        reply.Error = QStringLiteral("the HTTP library could not start");
        return reply;
    }
    CURL* e = easy.Handle;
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
        curl_mime_data(part, file.Data.constData(), static_cast<size_t>(file.Data.size()));
        curl_mime_filename(part, file.FileName.toUtf8().constData());
        if (!file.ContentType.isEmpty())
            curl_mime_type(part, file.ContentType.toUtf8().constData());
    }
    parts.Headers = curl_slist_append(
        nullptr, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // No "Expect: 100-continue" round trip before the body.
    parts.Headers = curl_slist_append(parts.Headers, "Expect:");

    TPostTransfer transfer;
    const QByteArray url = Url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout));
    curl_easy_setopt(e, CURLOPT_MIMEPOST, parts.Form);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, parts.Headers);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, TakePostBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, TakePostHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
    curl_multi_add_handle(multi.Handle, e);
    multi.Added = e;

    // The silence limit runs from the moment the connection stands: the form going out, the
    // wait for the reply and the reply itself.
    bool connected = false;
    bool silent = false;
    int running = 1;
    curl_off_t sent = 0;
    while (running > 0) {
        if (curl_multi_perform(multi.Handle, &running) != CURLM_OK || running == 0)
            break;
        if (!connected) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(e, CURLINFO_CONNECT_TIME_T, &connectTime);
            if (connectTime > 0) {
                connected = true;
                transfer.LastHeard = TClock::now();
            }
        } else {
            curl_off_t nowSent = 0;
            curl_easy_getinfo(e, CURLINFO_SIZE_UPLOAD_T, &nowSent);
            if (nowSent != sent) {
                sent = nowSent;
                transfer.LastHeard = TClock::now();
            } else if (TClock::now() - transfer.LastHeard >
                       std::chrono::milliseconds(ReadTimeout)) {
                silent = true;
                break;
            }
        }
        curl_multi_poll(multi.Handle, nullptr, 0, 20, nullptr);
    }

    CURLcode result = CURLE_RECV_ERROR;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.Handle, &left)) {
        if (msg->msg == CURLMSG_DONE)
            result = msg->data.result;
    }
    long status = 0;
    curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
    reply.Status = static_cast<int32_t>(status);
    if (silent) {
        reply.Error = QStringLiteral("%1: read timed out").arg(Url);
        return reply;
    }
    if (result != CURLE_OK) {
        reply.Error =
            QStringLiteral("%1: %2").arg(Url, QString::fromUtf8(curl_easy_strerror(result)));
        return reply;
    }
    reply.Body = std::move(transfer.Body);
    reply.Ok = status >= 200 && status < 300;
    if (!reply.Ok)
        reply.Error = QStringLiteral("%1: HTTP status %2").arg(Url, QString::number(status));
    return reply;
}
