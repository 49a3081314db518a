#pragma once

#include <QByteArray>
#include <QString>

#include "devserver/game/gamePeer.h"
#include "devserver/serverClock.h"
#include "devserver/wire.h"

namespace devserver::game {

class TGameHall;

// One client of the game server: the text challenge, the login steps, then frames for the
// hall. Closed after a wrong answer or login, and after the set time without a byte.
class TGameConnection {
public:
    TGameConnection(TGameHall& Hall, TGamePeer& Peer);
    ~TGameConnection();
    TGameConnection(const TGameConnection&) = delete;
    TGameConnection& operator=(const TGameConnection&) = delete;

    // Sends the challenge.
    void Started();
    // Bytes from the peer. A frame that does not hold its fields raises EWireError.
    void Received(const QByteArray& Bytes);
    // The link is gone: the hall lets the others know.
    void Closed();

    TGamePeer& Peer() { return FPeer; }
    // The account, once logged in.
    const QString& User() const { return FUser; }
    bool LoggedIn() const { return FStep == TStep::Done; }

    // The hall's part of the connection.
    bool InHall = false;   // entered the hall: it hears the hall's events
    bool Refusing = false; // takes no challenges
    bool Rejoined = false; // its running game (if any) was offered after the lists

private:
    enum class TStep { LinkAnswer, LoginAnswer, Account, Password, Done };

    void TextLine(const QByteArray& Line);
    void Frame(const TFrame& Frame);
    void Password(const QByteArray& Password);
    void SendLoginChallenge();
    void WatchSilence();

    TGameHall& FHall;
    TGamePeer& FPeer;
    TStep FStep = TStep::LinkAnswer;
    TLineReader FLines;
    TFrameReader FFrames;
    QString FLinkChallenge;
    QString FLoginChallenge;
    bool FLoginChallengeSent = false;
    QString FAccount;
    QString FUser;
    bool FClosed = false;
    int64_t FLastHeard = 0;
    TClockTimer FSilence;
};

} // namespace devserver::game
