#pragma once

// A scripted byte-level client of the game server: the handshake, the login, frames in and
// out, read with time-outs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "../../tests/scriptedPeer.h"
#include "devserver/game/gameFrames.h"
#include "devserver/wire.h"

namespace devserver::game::test {

using devserver::test::TServerFixture;

class TGameClient {
public:
    explicit TGameClient(TServerFixture& Server) : FServer(Server) {}

    // Connects to the game port on Host (a mirror address); the challenge line is read.
    bool Connect(const QString& Host = QStringLiteral("127.0.0.1"));
    // The link's challenge, once connected.
    const QString& Challenge() const { return FChallenge; }
    // The whole login: the link's answer, kind 50 answered, the account, the password
    // (kinds 51, 52, 54). With Lists, the lobby's requests after the login follow (1, 2, 8,
    // 9, 10) and everything up to the population is read into Taken.
    bool Login(const QString& Name, const QString& Password, bool Lists = true);

    void Send(uint8_t Opcode, const QByteArray& Fields = {});
    void SendRaw(const QByteArray& Bytes) { Peer.Send(Bytes); }
    // The next frame, as it comes.
    std::optional<TFrame> Next(int TimeoutMs = 2000);
    // The next frame of Kind; frames of other kinds before it are kept in Taken.
    std::optional<TFrame> Expect(uint8_t Kind, int TimeoutMs = 2000);
    // Every frame that arrives until Kind has come (Kind's included).
    QList<TFrame> Until(uint8_t Kind, int TimeoutMs = 2000);
    bool Closed(int TimeoutMs = 2000) { return Peer.WaitClosed(TimeoutMs); }

    devserver::test::TScriptedPeer Peer;
    // Frames skipped by Expect and Login, oldest first.
    QList<TFrame> Taken;

private:
    TServerFixture& FServer;
    QString FChallenge;
};

// A text16 field ([i16 n][n bytes]).
QByteArray Text16(const QByteArray& Text);
// A frame's body read as the fields of a layout: "g" i16, "u" i32, "b" u8, "8" bytes8,
// "6" bytes16, joined by blanks ("12 600 590 B[QD]").
QString Fields(const QByteArray& Body, const char* Layout);
// The inflated (or plain) records of a complete list sent in parts of kind 4 or 5.
QByteArray ListRecords(const QList<TFrame>& Parts);

} // namespace devserver::game::test
