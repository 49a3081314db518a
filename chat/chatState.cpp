/*
 * Ends the relay link before the stores go and numbers announcements from 1.
 */
#include "chat/chatState.h"

#include "chat/localClient.h"

namespace chat {

TChatState::TChatState() = default;

TChatState::~TChatState()
{
    StopRelayLink(*this);
}

int32_t NextAnnouncementFid(TChatState& State)
{
    return ++State.LastAnnouncementFid;
}

} // namespace chat
