#pragma once
// The class-data server's side for the chat tool's tests, fuzz seeds and benchmark: the
// frames it sends, the records of its answers, and a scripted server on a free loopback port
// that answers the challenge, the proof and both requests from tables the test fills.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/net/tests/loopback.h"
#include "platform/os/settings.h"

namespace chat::test {

// [u32 N][Type][Payload].
QByteArray ClassDataFrame(uint8_t Type, const QByteArray& Payload);
// The challenge frame of 16 bytes.
QByteArray ChallengeFrame(const QByteArray& Challenge);
QByteArray ResultFrame(uint8_t Result);
// The zlib stream of Plain.
QByteArray Deflate(const QByteArray& Plain);
// The frames of type 3 or 4 carrying Compressed in Pages pages numbered from 1.
QByteArray PageFrames(uint8_t Type, const QByteArray& Compressed, int Pages);

// The records of the answers.
QByteArray MemberRecord(int32_t Id, const QByteArray& WideName, int32_t Score, uint8_t Head,
                        uint8_t Role, const QByteArray& Login);
QByteArray MemberRecord(int32_t Id, const QString& Name, int32_t Score, uint8_t Head, uint8_t Role,
                        const QString& Login);
QByteArray ClassRecord(uint16_t ClassId, const QString& Name, const QString& Teacher);
QByteArray ClassMemberRecord(uint16_t ClassId, const QString& Login);
QByteArray Utf16BeBytes(const QString& Text);

// A class-data server on 127.0.0.1 and a free port, serving one connection at a time on its
// own thread: it sends a challenge, reads the proof and answers result 1 when it checks under
// Settings (0 otherwise), then answers request 2 with Members (in MemberPages pages) and
// request 3 with the class data of the class asked for (one page). It records every request.
class TClassDataServer {
public:
    TClassDataServer();
    ~TClassDataServer();
    TClassDataServer(const TClassDataServer&) = delete;
    TClassDataServer& operator=(const TClassDataServer&) = delete;

    int Port() const { return FListener.Port(); }
    QString Address() const { return QStringLiteral("127.0.0.1 %1`").arg(Port()); }

    TPlatformSettings Settings; // the proof key it checks
    QByteArray Members;         // the member records, plain
    int MemberPages = 1;
    QMap<int, QByteArray> Classes; // class id → class records, plain
    // The challenge and the result 1 in one write, the proof then checked without an answer.
    bool SendResultWithChallenge = false;

    // "school N" and "class N M" for every request, in order.
    QStringList Requests() const;
    int Connections() const { return FConnections; }

private:
    void serve();
    void session(loopback::TPeer& Peer);

    loopback::TListener FListener;
    mutable std::mutex FLock;
    QStringList FRequests;
    std::atomic<int> FConnections{0};
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

} // namespace chat::test
