/*
 * Speaks the client side of the game protocol so that tests can drive a server step by step.
 * Connect stores the text challenge, Login answers it and walks through the numbered replies, and
 * frames then arrive through Next, on which Expect and Until are built. Expect puts the frames it
 * passes over into Taken, while Until hands them back. The free functions turn bodies and list
 * parts into text or bytes that a test can compare.
 */
#include "gameClient.h"

#include <zlib.h>

#include "common/handshake.h"

namespace devserver::game::test {

bool TGameClient::Connect(const QString& Host)
{
    if (!Peer.Connect(Host, FServer.Port(QStringLiteral("game"))))
        return false;
    const std::optional<QByteArray> line = Peer.ReadLine();
    if (!line || !line->startsWith("200001 "))
        return false;
    FChallenge = QString::fromLatin1(line->mid(7));
    return true;
}

bool TGameClient::Login(const QString& Name, const QString& Password, bool Lists)
{
    // A connection opened earlier, perhaps on a mirror address, is kept; without a challenge the
    // default host is used.
    if (FChallenge.isEmpty() && !Connect())
        return false;
    const TPlatformSettings keys;
    Peer.Send("300001 " + BuildLinkAnswer(FChallenge, keys).toLatin1() + " 1\r");
    const std::optional<TFrame> challenge = Expect(50);
    if (!challenge)
        return false;
    TWireReader r(challenge->Body);
    const QString login = QString::fromLatin1(r.Bytes(r.I16()));
    Send(3, TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data());
    if (!Expect(51))
        return false;
    Send(4, TWireWriter().Bytes8(Name.toLatin1()).Data());
    if (!Expect(52))
        return false;
    Send(5, TWireWriter().Bytes8(Password.toLatin1()).Data());
    if (!Expect(54))
        return false;
    if (!Lists)
        return true;
    Send(1, TWireWriter().U8(0).Data());
    Send(2, TWireWriter().U8(2).U8(40).Data());
    Send(8, TWireWriter().U8(1).Data());
    Send(9, TWireWriter().U8(1).Data());
    Send(10);
    const std::optional<TFrame> population = Expect(3);
    // Expect has put the list frames into Taken but returns its match instead of storing it, so
    // the population is appended here.
    if (population)
        Taken << *population;
    return population.has_value();
}

void TGameClient::Send(uint8_t Opcode, const QByteArray& Fields)
{
    Peer.Send(Frame16(Opcode, Fields));
}

std::optional<TFrame> TGameClient::Next(int TimeoutMs)
{
    const auto f = Peer.ReadFrame16(TimeoutMs);
    if (!f)
        return std::nullopt;
    return TFrame{f->first, f->second};
}

std::optional<TFrame> TGameClient::Expect(uint8_t Kind, int TimeoutMs)
{
    // The time-out starts anew for each frame, so frames of other kinds lengthen the whole wait.
    while (const std::optional<TFrame> f = Next(TimeoutMs)) {
        if (f->Type == Kind)
            return f;
        Taken << *f;
    }
    return std::nullopt;
}

QList<TFrame> TGameClient::Until(uint8_t Kind, int TimeoutMs)
{
    QList<TFrame> frames;
    while (const std::optional<TFrame> f = Next(TimeoutMs)) {
        frames << *f;
        if (f->Type == Kind)
            break;
    }
    return frames;
}

QByteArray Text16(const QByteArray& Text)
{
    return TWireWriter().Bytes16(Text).Data();
}

QString Fields(const QByteArray& Body, const char* Layout)
{
    TWireReader r(Body);
    QStringList out;
    for (const char* f = Layout; *f; ++f) {
        switch (*f) {
        case 'g':
            out << QString::number(r.I16());
            break;
        case 'u':
            out << QString::number(r.I32());
            break;
        case 'b':
            out << QString::number(r.U8());
            break;
        case '8':
            out << QString::fromLatin1(r.Bytes(r.U8()));
            break;
        case '6':
            out << QString::fromLatin1(r.Bytes(r.I16()));
            break;
        }
    }
    if (!r.AtEnd())
        out << QStringLiteral("(+%1 bytes)").arg(r.Remaining());
    return out.join(u' ');
}

QByteArray ListRecords(const QList<TFrame>& Parts)
{
    QByteArray whole;
    for (const TFrame& p : Parts)
        whole += p.Body.mid(4);
    // The first byte after the part headers are cut is a flag: 0 marks plain records, anything
    // else is taken as zlib data.
    if (whole.isEmpty() || whole[0] == 0)
        return whole.mid(1);
    // uncompress needs its room in advance: 100 joined bytes get 100 * 20 + 1024 = 3024. Data that
    // needs more fails and yields the marker text.
    QByteArray out(int(whole.size()) * 20 + 1024, '\0');
    uLongf size = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(whole.constData() + 1),
                   uLong(whole.size() - 1)) != Z_OK)
        return "(does not inflate)";
    out.resize(qsizetype(size));
    return out;
}

} // namespace devserver::game::test
