#pragma once

#include <QString>

#include "devserver/game/linkLogin.h"

namespace devserver::game {

class TGameHall;

// One client of the game server: the shared opening (linkLogin.h) with the game link's
// challenge rule, then frames for the hall. Robot accounts are the server's own and do not
// log in. Closed after the set time without a byte.
class TGameConnection : public TLinkLogin {
public:
    TGameConnection(TGameHall& Hall, TGamePeer& Peer);
    ~TGameConnection() override;

    // The hall's part of the connection.
    bool InHall = false;   // entered the hall: it hears the hall's events
    bool Refusing = false; // takes no challenges
    bool Rejoined = false; // its running game (if any) was offered after the lists

protected:
    bool LinkAnswerRight(const QString& Challenge, const QString& Answer) const override;
    QString Refusal(const TAccount& Account) const override;
    int64_t SilenceLimit() const override;
    void OnLoggedIn() override;
    void OnFrame(const TFrame& Frame) override;
    void OnLeft() override;

private:
    TGameHall& FHall;
};

} // namespace devserver::game
