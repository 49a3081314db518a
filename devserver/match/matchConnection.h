#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>

#include "devserver/game/linkLogin.h"

namespace devserver::match {

class TMatchHall;

// One client of a match server: the game servers' opening (linkLogin.h) with the match link's
// challenge rule, then the match requests for the hall.
class TMatchConnection : public game::TLinkLogin {
public:
    // Server: the match server (1 to 3) the client connected to.
    TMatchConnection(TMatchHall& Hall, game::TGamePeer& Peer, int Server);
    ~TMatchConnection() override;

    int Server() const { return FServer; }

    // The hall's part of the connection.
    QList<int32_t> Joined;    // the matches joined, in the order they were joined
    int32_t LastJoined = 0;   // the match joined last (the lists' fallback requests)
    QSet<int32_t> Redirected; // matches whose lists went to the list server since the join

protected:
    bool LinkAnswerRight(const QString& Challenge, const QString& Answer) const override;
    void OnLoggedIn() override;
    void OnFrame(const TFrame& Frame) override;
    void OnLeft() override;

private:
    TMatchHall& FHall;
    int FServer;
};

} // namespace devserver::match
