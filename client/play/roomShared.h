#pragma once
// What the game rooms of one program share, and the policy that tells the rooms of the two
// clients apart. The owner of the rooms (the lobby, the match client's hall) holds one
// TRoomShared and hands it to every room it creates; a program has one owner, so the values
// behave program-wide, while two clients in one test process keep theirs apart.

#include <QString>
#include <cstdint>

namespace play {

class TMatchWindow;

// The values every room of a program shares.
struct TRoomShared {
    int32_t AskCountDown = 10;                // seconds until the next count request, while locked
    bool CanNetCheck = true;                  // the network check is allowed
    int32_t NetCheckCountDown = 10;           // seconds until it is allowed again
    QString StoneType = QStringLiteral("11"); // the stone-and-board type (Setqizitype)
    bool SoundOn = true;                      // the one sound switch, where the policy shares it
    const TMatchWindow* NetCheckHolder = nullptr; // the room whose countdown runs the lock
};

// The points in which the match client's room differs from the lobby's. One room class serves
// both; each owner passes its policy when it creates a room.
struct TRoomPolicy {
    // Loading a game in progress seeds the board's position history with its two newest
    // positions, so that ko holds from the first new move.
    bool SeedsKoOnLoad = true;
    // A move clicked in the idle mode is played on the room's own board.
    bool PlaysInIdleMode = false;
    // One sound switch for all rooms (TRoomShared::SoundOn) instead of one per room.
    bool SharedSoundSwitch = false;
    // A loss on time sets the loser's clock bar to its end.
    bool LossOnTimeFillsBar = true;
    // The network check says "NETCHECKMORE" while the opponent is to move.
    bool NetCheckMore = true;
    // Seconds the network check stays locked after a check.
    int32_t NetCheckLock = 10;

    // The lobby's rooms.
    static const TRoomPolicy& Lobby();
    // The match client's rooms.
    static const TRoomPolicy& Match();
};

} // namespace play
