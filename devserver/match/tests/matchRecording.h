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

// Logs a match connection in with the right answers; false when the server closed it.
inline bool LogInToMatch(TMatchConnection& C, TRecordingPeer& Peer, const QByteArray& Name,
                         const QByteArray& Password)
{
    return game::test::LogInThrough(C, Peer, Name, Password, BuildMatchLinkAnswer);
}

} // namespace devserver::match::test
