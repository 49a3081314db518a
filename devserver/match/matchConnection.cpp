/*
 * Joins the login steps of TLinkLogin to the match hall: the hall hears of a connection once it
 * has logged in, then gets each frame as a parsed request, and is told when it leaves.
 */
#include "devserver/match/matchConnection.h"

#include "devserver/match/matchFrames.h"
#include "devserver/match/matchHall.h"
#include "devserver/serverContext.h"

namespace devserver::match {

TMatchConnection::TMatchConnection(TMatchHall& Hall, game::TGamePeer& Peer, int Server)
    : TLinkLogin(Hall.Context(), Peer), FHall(Hall), FServer(Server)
{
}

TMatchConnection::~TMatchConnection()
{
    // Called here because virtual calls no longer reach this class's OnLeft once its destructor
    // has finished, and the hall is given a reference to this object.
    Closed();
}

bool TMatchConnection::LinkAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return FHall.Context().Handshakes.MatchLinkAnswerRight(Challenge, Answer);
}

void TMatchConnection::OnLoggedIn()
{
    FHall.LoggedIn(*this);
}

void TMatchConnection::OnFrame(const TFrame& Frame)
{
    FHall.Request(*this, ReadMatchRequest(Frame));
}

void TMatchConnection::OnLeft()
{
    FHall.Left(*this);
}

} // namespace devserver::match
