/*
 * Builds the frames and records that a class-data server sends, and plays such a server on a
 * thread of its own. A test joins records into the plain bytes of Members and Classes; when a
 * request comes, session() deflates them, cuts them into pages and frames each page. serve() stays
 * with one peer until it closes the link or the server stops. The lock covers the list of requests
 * alone, so the tables and flags have to be set before a client connects.
 */
#include "chat/tests/classDataScript.h"

#include <QRandomGenerator>
#include <poll.h>

#include "common/handshake.h"

namespace chat::test {

namespace {
// Appends the low Width bytes of Value, lowest first: 900 = 0x384 in two bytes gives 84 03. Higher
// bytes are dropped.
void putLittle(QByteArray& Bytes, uint32_t Value, int Width)
{
    for (int i = 0; i < Width; ++i)
        Bytes.append(char((Value >> (8 * i)) & 0xFF));
}

// Starts at the highest byte, so each shift makes room for the next lower one: 84 03 gives 0x03,
// then 0x0384 = 900. The caller must know that At + Width bytes are there.
uint32_t readLittle(const QByteArray& Bytes, int At, int Width)
{
    uint32_t v = 0;
    for (int i = Width - 1; i >= 0; --i)
        v = v << 8 | uint8_t(Bytes[At + i]);
    return v;
}
} // namespace

QByteArray ClassDataFrame(uint8_t Type, const QByteArray& Payload)
{
    QByteArray frame;
    // The length counts the type byte but not its own four: a challenge of 16 bytes has length 17
    // and takes 21 bytes in all.
    putLittle(frame, uint32_t(Payload.size() + 1), 4);
    frame.append(char(Type));
    return frame + Payload;
}

QByteArray ChallengeFrame(const QByteArray& Challenge)
{
    return ClassDataFrame(1, Challenge);
}

QByteArray ResultFrame(uint8_t Result)
{
    return ClassDataFrame(2, QByteArray(1, char(Result)));
}

QByteArray Deflate(const QByteArray& Plain)
{
    return qCompress(Plain).mid(4); // qCompress puts the plain size before the zlib stream
}

QByteArray PageFrames(uint8_t Type, const QByteArray& Compressed, int Pages)
{
    QByteArray frames;
    // Rounded up so that the pages cover the whole stream: 10 bytes in 3 pages give 4, 4 and 2.
    // Pages must be at least 1.
    const qsizetype piece = (Compressed.size() + Pages - 1) / Pages;
    for (int page = 1; page <= Pages; ++page) {
        QByteArray payload;
        putLittle(payload, uint32_t(page), 2);
        putLittle(payload, uint32_t(Pages), 2);
        payload += Compressed.mid((page - 1) * piece, piece);
        frames += ClassDataFrame(Type, payload);
    }
    return frames;
}

QByteArray Utf16BeBytes(const QString& Text)
{
    QByteArray bytes;
    for (QChar c : Text) {
        // High byte first, unlike the integers in the same records.
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}

QByteArray MemberRecord(int32_t Id, const QByteArray& WideName, int32_t Score, uint8_t Head,
                        uint8_t Role, const QByteArray& Login)
{
    QByteArray r;
    putLittle(r, uint32_t(Id), 4);
    // The length is in bytes and has one byte to itself, so a name can have 127 UTF-16 units at
    // most.
    r.append(char(WideName.size()));
    r += WideName;
    putLittle(r, uint32_t(Score), 4);
    r.append(char(Head));
    r.append(char(Role));
    r.append(char(Login.size()));
    return r + Login;
}

QByteArray MemberRecord(int32_t Id, const QString& Name, int32_t Score, uint8_t Head, uint8_t Role,
                        const QString& Login)
{
    return MemberRecord(Id, Utf16BeBytes(Name), Score, Head, Role, Login.toLatin1());
}

QByteArray ClassRecord(uint16_t ClassId, const QString& Name, const QString& Teacher)
{
    QByteArray r(1, char(1));
    putLittle(r, ClassId, 2);
    const QByteArray name = Utf16BeBytes(Name);
    r.append(char(name.size()));
    r += name;
    // The character count can stand for the byte count because toLatin1() gives one byte for each
    // QChar.
    r.append(char(Teacher.size()));
    return r + Teacher.toLatin1();
}

QByteArray ClassMemberRecord(uint16_t ClassId, const QString& Login)
{
    QByteArray r(1, char(2));
    putLittle(r, ClassId, 2);
    r.append(char(Login.size()));
    return r + Login.toLatin1();
}

// The thread uses the other members at once, so FThread must stay the last one declared.
TClassDataServer::TClassDataServer() : FThread([this] { serve(); }) {}

TClassDataServer::~TClassDataServer()
{
    FStop = true;
    FThread.join();
}

QStringList TClassDataServer::Requests() const
{
    const std::lock_guard<std::mutex> lock(FLock);
    return FRequests;
}

void TClassDataServer::serve()
{
    while (!FStop) {
        loopback::TPeer peer = FListener.Accept(50);
        if (!peer.Valid())
            continue;
        ++FConnections;
        session(peer);
    }
}

void TClassDataServer::session(loopback::TPeer& Peer)
{
    QByteArray challenge;
    for (int i = 0; i < 16; ++i)
        challenge.append(char(QRandomGenerator::global()->bounded(256)));
    Peer.Send(SendResultWithChallenge ? ChallengeFrame(challenge) + ResultFrame(1)
                                      : ChallengeFrame(challenge));
    QByteArray pending;
    bool proved = false;
    while (!FStop) {
        pollfd p{Peer.Fd(), POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::recv(Peer.Fd(), buffer, sizeof buffer, 0);
        if (n <= 0)
            return; // the client closed the link
        pending.append(buffer, n);
        // One recv can bring part of a frame or several frames. Whole ones are cut off the front,
        // and the rest waits for more bytes.
        while (pending.size() >= 5) {
            const auto length = int(readLittle(pending, 0, 4));
            if (pending.size() < length + 4)
                break;
            const QByteArray frame = pending.mid(4, length);
            pending.remove(0, length + 4);
            const auto type = uint8_t(frame[0]);
            if (type == 1 && !proved) {
                proved = CheckClassDataProof(challenge, frame.mid(1), Settings);
                if (!SendResultWithChallenge)
                    Peer.Send(ResultFrame(proved ? 1 : 0));
            } else if (type == 2 && proved && frame.size() >= 5) {
                {
                    // Recorded before the answer is sent, so a test that has seen the answer also
                    // finds the request.
                    const std::lock_guard<std::mutex> lock(FLock);
                    FRequests << QStringLiteral("school %1").arg(int32_t(readLittle(frame, 1, 4)));
                }
                Peer.Send(PageFrames(3, Deflate(Members), MemberPages));
            } else if (type == 3 && proved && frame.size() >= 7) {
                // The class id follows the type byte and a four-byte number, hence offset 5. An id
                // that is not in Classes still gets a page frame.
                const auto classId = int(int16_t(readLittle(frame, 5, 2)));
                {
                    const std::lock_guard<std::mutex> lock(FLock);
                    FRequests << QStringLiteral("class %1 %2")
                                     .arg(int32_t(readLittle(frame, 1, 4)))
                                     .arg(classId);
                }
                Peer.Send(PageFrames(4, Deflate(Classes.value(classId)), 1));
            }
        }
    }
}

} // namespace chat::test
