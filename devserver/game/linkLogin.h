#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "devserver/game/gamePeer.h"
#include "devserver/serverClock.h"
#include "devserver/wire.h"

namespace devserver {
class TServerContext;
struct TAccount;
} // namespace devserver

namespace devserver::game {

// The opening the game server and the match servers share: the text challenge ("200001 " and
// the challenge, answered "300001 " + answer + " 1" by the link's rule), then the login frames
// [i16 L][opcode][fields]: kind 50 with the login challenge (b16), opcode 3 with its answer
// (text8) and kind 51, opcode 4 with the account and kind 52, opcode 5 with the password. A
// wrong answer, an unknown account, a wrong password or "refuse" closes the link. With
// "coalesce" the login challenge goes out with the link's, before the answer is in. Frames
// after the login are the link's own; a frame that does not hold its fields raises
// EWireError.
class TLinkLogin {
public:
    TLinkLogin(TServerContext& Context, TGamePeer& Peer);
    virtual ~TLinkLogin() = default;
    TLinkLogin(const TLinkLogin&) = delete;
    TLinkLogin& operator=(const TLinkLogin&) = delete;

    // Sends the challenge.
    void Started();
    // Bytes from the peer.
    void Received(const QByteArray& Bytes);
    // The link is gone; the link's OnLeft runs once for a logged-in link. A form calls it
    // from its own destructor too.
    void Closed();

    TGamePeer& Peer() { return FPeer; }
    TServerContext& Context() { return FContext; }
    // The account, once logged in.
    const QString& User() const { return FUser; }
    bool LoggedIn() const { return FStep == TStep::Done; }

protected:
    // Whether Answer is the right answer to the link's text challenge.
    virtual bool LinkAnswerRight(const QString& Challenge, const QString& Answer) const = 0;
    // Why an account with the right password may not log in on this link; empty when it may.
    virtual QString Refusal(const TAccount& Account) const;
    // A link that sends nothing this long is closed; 0 never.
    virtual int64_t SilenceLimit() const { return 0; }
    // The login is through (the link sends kind 54 itself).
    virtual void OnLoggedIn() = 0;
    // A frame after the login.
    virtual void OnFrame(const TFrame& Frame) = 0;
    // A logged-in link is gone.
    virtual void OnLeft() = 0;

private:
    enum class TStep { LinkAnswer, LoginAnswer, Account, Password, Done };

    void TextLine(const QByteArray& Line);
    void LoginFrame(const TFrame& Frame);
    void Password(const QByteArray& Password);
    void SendLoginChallenge();
    void WatchSilence();

    TServerContext& FContext;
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
