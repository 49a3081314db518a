/*
 * Counts the game link's sessions on one mirror, leaving out those whose user is empty.
 */
#include "devserver/serverContext.h"

namespace devserver {

int TServerContext::LiveOnMirror(int Mirror) const
{
    int count = 0;
    for (const TSession* s : Sessions.OfLink(QStringLiteral("game"))) {
        if (s->Mirror() == Mirror && !s->User().isEmpty())
            ++count;
    }
    return count;
}

} // namespace devserver
