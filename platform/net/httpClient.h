#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The outcome of one HTTP request.
struct THttpReply {
    bool Ok = false;    // a reply with a status of 200 to 299 arrived whole
    int32_t Status = 0; // the HTTP status; 0 when no reply came
    QByteArray Body;    // the reply's bytes (the page's own encoding, usually GBK)
    QString Error;      // why the request failed; empty when Ok
};

// Fetches Url with a blocking GET on the calling thread. ConnectTimeout bounds the connection
// (ms); ReadTimeout bounds every silence after it, while waiting for the reply and between its
// bytes (ms). No proxy is used and redirects are not followed.
THttpReply HttpGet(const QString& Url, int32_t ConnectTimeout = 5000, int32_t ReadTimeout = 5000);

// Percent-encodes a query value from its UTF-8 bytes; only letters, digits and "-._~" stay as
// they are ("a b&c" gives "a%20b%26c", "中" gives "%E4%B8%AD").
QString EncodeQueryValue(const QString& Value);
