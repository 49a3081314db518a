#pragma once

// A connection of the game servers without a socket: what the server sends is kept, and a
// login runs through the real handshake. The fuzz targets and the benchmarks drive the halls
// through it.
#include <QByteArray>
#include <QList>
#include <QString>

#include "common/handshake.h"
#include "devserver/dataFolder.h"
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

// A client's answer to a link's text challenge (BuildLinkAnswer, BuildMatchLinkAnswer).
using TLinkAnswerRule = QString (*)(const QString& Challenge, const TPlatformSettings& Settings);

// Logs a connection of the game servers in with the right answers (the link's by Rule);
// false when the server closed it.
inline bool LogInThrough(TLinkLogin& C, TRecordingPeer& Peer, const QByteArray& Name,
                         const QByteArray& Password, TLinkAnswerRule Rule)
{
    const TPlatformSettings keys;
    C.Started();
    const QString challenge = QString::fromLatin1(Peer.Sent.value(0).mid(7).chopped(1));
    C.Received("300001 " + Rule(challenge, keys).toLatin1() + " 1\r");
    const QByteArray kind50 = Peer.Sent.value(1);
    if (kind50.size() < 5)
        return false;
    const QString login = QString::fromLatin1(kind50.mid(5));
    C.Received(Frame16(3, TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data()));
    C.Received(Frame16(4, TWireWriter().Bytes8(Name).Data()));
    C.Received(Frame16(5, TWireWriter().Bytes8(Password).Data()));
    return C.LoggedIn() && !Peer.Closing();
}

// Logs a game-server connection in and enters the hall; false when the server closed it.
inline bool LogInDirectly(TGameConnection& C, TRecordingPeer& Peer, const QByteArray& Name,
                          const QByteArray& Password)
{
    if (!LogInThrough(C, Peer, Name, Password, BuildLinkAnswer))
        return false;
    C.Received(Frame16(10));
    return C.LoggedIn() && !Peer.Closing();
}

// An account of the stand-ins' own tests: password "pw", school 1, rating 3300.
inline TAccount TestAccount(const char* Name, int32_t Id, int Role, TAccountKind Kind)
{
    TAccount a;
    a.Name = QString::fromLatin1(Name);
    a.Password = QStringLiteral("pw");
    a.Id = Id;
    a.ShownName = a.Name;
    a.Place = QStringLiteral("P");
    a.Role = Role;
    a.School = 1;
    a.Rating = 3300;
    a.Kind = Kind;
    return a;
}

} // namespace devserver::game::test
