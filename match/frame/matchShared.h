#pragma once
// What every match frame of one match client shares: the probe flag of the link watch, the
// sound switch of the profile and the values of all game rooms. The hall owns one and lends it
// to each frame it creates, so two clients in one process keep theirs apart.

#include <memory>

#include "client/play/roomShared.h"

namespace match {

struct TMatchShared {
    // A room asked for a link check and the match server has not answered yet.
    bool ProbeFlag = false;
    // The stone sounds; on at start, set by the profile.
    bool SoundOn = true;
    // The values of every game room of the program.
    std::shared_ptr<play::TRoomShared> Rooms = std::make_shared<play::TRoomShared>();
};

} // namespace match
