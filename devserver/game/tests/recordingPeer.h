#pragma once

// A connection of the game server without a socket: what the server sends is kept, and a
// login runs through the real handshake. The fuzz target and the benchmarks drive the hall
// through it.
#include <QByteArray>
#include <QList>
#include <QString>

#include "common/handshake.h"
#include "devserver/game/gameConnection.h"
#include "devserver/game/gamePeer.h"
#include "devserver/wire.h"

namespace devserver::game::test {

class TRecordingPeer : public TGamePeer {
public:
    void Send(const QByteArray& Unit) override
    {
        if (!FClosed)
            Sent << Unit;
    }
    void Close(const QString&) override { FClosed = true; }
    void Abort(const QString&) override { FClosed = true; }
    bool Closing() const override { return FClosed; }
    int Mirror() const override { return 1; }
    void SetUser(const QString&) override {}
    bool On(const QString&) const override { return false; }
    void Log(const QString&) const override {}

    QList<QByteArray> Sent;

private:
    bool FClosed = false;
};

// Logs the connection in with the right answers and enters the hall; false when the server
// closed it.
inline bool LogInDirectly(TGameConnection& C, TRecordingPeer& Peer, const QByteArray& Name,
                          const QByteArray& Password)
{
    const TPlatformSettings keys;
    C.Started();
    const QString challenge = QString::fromLatin1(Peer.Sent.value(0).mid(7).chopped(1));
    C.Received("300001 " + BuildLinkAnswer(challenge, keys).toLatin1() + " 1\r");
    const QByteArray kind50 = Peer.Sent.value(1);
    if (kind50.size() < 5)
        return false;
    const QString login = QString::fromLatin1(kind50.mid(5));
    C.Received(Frame16(3, TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data()));
    C.Received(Frame16(4, TWireWriter().Bytes8(Name).Data()));
    C.Received(Frame16(5, TWireWriter().Bytes8(Password).Data()));
    C.Received(Frame16(10));
    return C.LoggedIn() && !Peer.Closing();
}

} // namespace devserver::game::test
