// The servers' checks of a client's challenge answer: the input is a challenge and an answer
// separated by the first newline, as a peer may send them.
#include <cstddef>
#include <cstdint>

#include "common/handshake.h"
#include "fuzz/fuzzTarget.h"

namespace handshakeCheckFuzz {

RADIZ_FUZZ_TARGET(handshakeCheck)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const qsizetype cut = text.indexOf(u'\n');
    const QString challenge = cut < 0 ? text : text.left(cut);
    const QString answer = cut < 0 ? QString() : text.mid(cut + 1);
    const TPlatformSettings settings;
    CheckUpdateAnswer(challenge, answer, settings);
    CheckDownloadAnswer(challenge, answer, settings);
    CheckLinkAnswer(challenge, answer, settings);
    CheckLoginAnswer(challenge, answer, settings);
    CheckHallAnswer(challenge, answer, settings);
    CheckMatchAnswer(challenge, answer, settings);
    CheckDispatchAnswer(int32_t(challenge.size()), int32_t(answer.size()), {}, settings);
    return 0;
}

} // namespace handshakeCheckFuzz
