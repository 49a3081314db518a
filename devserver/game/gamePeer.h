#pragma once

#include <QByteArray>
#include <QString>

#include "devserver/session.h"

namespace devserver::game {

// What the game server needs of one connection: a session of the server in the program, a
// recording stand-in in the fuzz target and the unit tests.
class TGamePeer {
public:
    virtual ~TGamePeer() = default;
    // Queues one line or frame; what one event queues goes out together.
    virtual void Send(const QByteArray& Unit) = 0;
    // Closes once the queue has gone out.
    virtual void Close(const QString& Why) = 0;
    // Closes now; the connection's Closed may run before this returns.
    virtual void Abort(const QString& Why) = 0;
    virtual bool Closing() const = 0;
    // The mirror (1 to 5) the peer connected to, 0 for another address.
    virtual int Mirror() const = 0;
    // Names the connection's account, so per-user switches apply; may close it ("drop").
    virtual void SetUser(const QString& User) = 0;
    // Whether a fault switch is on for this connection.
    virtual bool On(const QString& Switch) const = 0;
    virtual void Log(const QString& Text) const = 0;
};

// The peer of a session of the server in the program.
class TSessionPeer : public TGamePeer {
public:
    explicit TSessionPeer(TSession& Session) : FSession(Session) {}

    void Send(const QByteArray& Unit) override { FSession.Send(Unit); }
    void Close(const QString& Why) override { FSession.Close(Why); }
    void Abort(const QString& Why) override { FSession.Abort(Why); }
    bool Closing() const override { return FSession.Closing(); }
    int Mirror() const override { return FSession.Mirror(); }
    void SetUser(const QString& User) override { FSession.SetUser(User); }
    bool On(const QString& Switch) const override { return FSession.On(Switch); }
    void Log(const QString& Text) const override { FSession.Log(Text); }

    TSession& Session() { return FSession; }

private:
    TSession& FSession;
};

} // namespace devserver::game
