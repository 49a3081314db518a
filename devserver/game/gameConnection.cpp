/*
 * Ties one client's link to the hall: the login rules are answered from the hall's context, and
 * the login, the parsed frames and the departure are handed to the hall.
 */
#include "devserver/game/gameConnection.h"

#include "devserver/game/gameFrames.h"
#include "devserver/game/gameHall.h"
#include "devserver/serverContext.h"

namespace devserver::game {

TGameConnection::TGameConnection(TGameHall& Hall, TGamePeer& Peer)
    : TLinkLogin(Hall.Context(), Peer), FHall(Hall)
{
}

TGameConnection::~TGameConnection()
{
    // Done here because this class's OnLeft can't be reached once the base destructor runs.
    Closed();
}

bool TGameConnection::LinkAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return FHall.Context().Handshakes.LinkAnswerRight(Challenge, Answer);
}

QString TGameConnection::Refusal(const TAccount& Account) const
{
    return Account.Kind == TAccountKind::Robot
               ? QStringLiteral("a robot account is played by the server")
               : QString();
}

int64_t TGameConnection::SilenceLimit() const
{
    return FHall.Context().Settings.Number(QStringLiteral("game_silence_ms"));
}

void TGameConnection::OnLoggedIn()
{
    FHall.LoggedIn(*this);
}

void TGameConnection::OnFrame(const TFrame& Frame)
{
    // ReadRequest raises EWireError on a short frame before the hall is called.
    FHall.Request(*this, ReadRequest(Frame));
}

void TGameConnection::OnLeft()
{
    FHall.Left(*this);
}

} // namespace devserver::game
