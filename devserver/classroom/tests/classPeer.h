#pragma once

// A scripted student of the classroom link: the requests as byte frames, the server's frames
// read back whole, and the readers the tests need of their contents (status lines, inflated
// payloads), written here apart from the client's and the server's own.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <zlib.h>

#include "devserver/tests/scriptedPeer.h"
#include "devserver/wire.h"

namespace devserver::classroom::test {

using devserver::test::TScriptedPeer;
using devserver::test::TServerFixture;

// A server frame: its type and the bytes after it.
struct TGot {
    uint8_t Type = 0;
    QByteArray Body;
    // The subtype of a 99 frame, 0 otherwise.
    uint8_t Subtype() const { return Type == 99 && !Body.isEmpty() ? uint8_t(Body[0]) : 0; }
    // The text of a status line (type 4) without its CR; empty for other frames.
    QString Status() const
    {
        if (Type != 4 || Body.size() < 4)
            return {};
        TWireReader r(Body);
        QString text = FromUtf16Be(r.Bytes(r.U32()));
        if (text.endsWith(u'\r'))
            text.chop(1);
        return text;
    }
    uint32_t U32At(int Offset) const
    {
        TWireReader r(Body.mid(Offset));
        return r.U32();
    }
};

inline QByteArray Inflate(const QByteArray& Data)
{
    QByteArray out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.constData()));
    z.avail_in = uInt(Data.size());
    char buffer[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof(buffer);
        rc = ::inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof(buffer) - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray();
}

// Requests, framed.
inline QByteArray LoginFrame(const QByteArray& Name, const QByteArray& Password)
{
    return Frame32(1, TWireWriter().Bytes8(Name).Bytes8(Password).Data());
}
inline QByteArray RoomFrame(uint8_t Type, uint32_t Room)
{
    return Frame32(Type, TWireWriter().U32(Room).Data());
}
inline QByteArray HelloFrame()
{
    return Frame32(11);
}
inline QByteArray ChatFrame(uint32_t Room, const QByteArray& Base64)
{
    return Frame32(4, TWireWriter().U32(Room).U32(uint32_t(Base64.size())).Bytes(Base64).Data());
}

class TClassPeer {
public:
    bool Connect(int Port) { return FPeer.Connect(QStringLiteral("127.0.0.1"), Port); }
    TScriptedPeer& Raw() { return FPeer; }
    void Send(const QByteArray& Bytes) { FPeer.Send(Bytes); }

    std::optional<TGot> Next(int TimeoutMs = 2000)
    {
        const auto f = FPeer.ReadFrame32(TimeoutMs);
        if (!f)
            return std::nullopt;
        return TGot{f->first, f->second};
    }
    // Reads until a frame satisfies Wanted; the frames before it are kept in Skipped.
    std::optional<TGot> Until(const std::function<bool(const TGot&)>& Wanted, int TimeoutMs = 2000)
    {
        Skipped.clear();
        while (auto f = Next(TimeoutMs)) {
            if (Wanted(*f))
                return f;
            Skipped.append(*f);
        }
        return std::nullopt;
    }
    std::optional<TGot> UntilStatus(const QString& Prefix, int TimeoutMs = 2000)
    {
        return Until([&](const TGot& G) { return G.Status().startsWith(Prefix); }, TimeoutMs);
    }
    // Logs in and answers the result.
    int Login(const QByteArray& Name, const QByteArray& Password)
    {
        Send(LoginFrame(Name, Password));
        const auto f = Next();
        return f && f->Type == 1 ? int(f->U32At(0)) : -1;
    }
    // Logs in, enters Room and reads up to the class state line; answers the entry result.
    int Enter(const QByteArray& Name, const QByteArray& Password, uint32_t Room)
    {
        if (Login(Name, Password) != 1)
            return -1;
        Send(RoomFrame(2, Room));
        const auto f = Next();
        if (!f || f->Type != 2)
            return -1;
        const int result = int(f->U32At(4));
        if (result == 1)
            UntilStatus(QStringLiteral("300005 "));
        return result;
    }

    QList<TGot> Skipped;

private:
    TScriptedPeer FPeer;
};

} // namespace devserver::classroom::test
