#pragma once

// Match connections without a socket (game::test::TRecordingPeer keeps what the server
// sends): a login through the real handshake and the frames of the match link. The fuzz
// target and the benchmarks drive the match hall through them.
#include <QByteArray>
#include <QString>

#include "common/handshake.h"
#include "devserver/game/tests/recordingPeer.h"
#include "devserver/match/matchConnection.h"
#include "devserver/wire.h"

namespace devserver::match::test {

using game::test::TRecordingPeer;

// A frame of the match link with the match id first.
inline QByteArray MatchRequest(uint8_t Opcode, int32_t Match, const QByteArray& Fields = {})
{
    return Frame16(Opcode, TWireWriter().I32(Match).Bytes(Fields).Data());
}

// Logs the connection in with the right answers; false when the server closed it.
inline bool LogInToMatch(TMatchConnection& C, TRecordingPeer& Peer, const QByteArray& Name,
                         const QByteArray& Password)
{
    const TPlatformSettings keys;
    C.Started();
    const QString challenge = QString::fromLatin1(Peer.Sent.value(0).mid(7).chopped(1));
    C.Received("300001 " + BuildMatchLinkAnswer(challenge, keys).toLatin1() + " 1\r");
    const QByteArray kind50 = Peer.Sent.value(1);
    if (kind50.size() < 5)
        return false;
    const QString login = QString::fromLatin1(kind50.mid(5));
    C.Received(Frame16(3, TWireWriter().Bytes8(BuildLoginAnswer(login, keys).toLatin1()).Data()));
    C.Received(Frame16(4, TWireWriter().Bytes8(Name).Data()));
    C.Received(Frame16(5, TWireWriter().Bytes8(Password).Data()));
    return C.LoggedIn() && !Peer.Closing();
}

} // namespace devserver::match::test
