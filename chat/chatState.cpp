#include "chat/chatState.h"

#include "chat/localClient.h"

namespace chat {

TChatState::TChatState() = default;

TChatState::~TChatState()
{
    StopRelayLink(*this);
}

} // namespace chat
