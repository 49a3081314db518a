#pragma once

// A scripted byte-level client of a match server: the challenge, the login, frames in and
// out, and the frames the server sends turned into the lines the match client makes of them,
// read with time-outs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "../../game/tests/gameClient.h"
#include "../../tests/scriptedPeer.h"
#include "devserver/wire.h"

namespace devserver::match::test {

using devserver::test::TServerFixture;

class TMatchClient {
public:
    explicit TMatchClient(TServerFixture& Server) : FServer(Server) {}

    // Connects to match server Server (1 to 3); the challenge line is read.
    bool Connect(int Server = 1);
    const QString& Challenge() const { return FChallenge; }
    // The link's answer (the right one unless given), kind 50 answered, the account, the
    // password; true once kind 54 has come. With List, the requests after the login follow
    // (1, 2, 74, 70) and the match list is read into ListLines.
    bool Login(const QString& Name, const QString& Password, bool List = true,
               const QString& LinkAnswer = QString());
    // The join sequence of a match (68, 8, 9, 66, 65, 64, 62, 10, 76), then a probe; the lines
    // of everything up to the probe's answer.
    QStringList Join(int32_t Match);

    void Send(uint8_t Opcode, const QByteArray& Fields = {});
    // A frame with the match id first.
    void SendIn(int32_t Match, uint8_t Opcode, const QByteArray& Fields = {});
    std::optional<TFrame> Next(int TimeoutMs = 2000);
    // The lines of the next frame (a list gives its lines once its last part is in; until
    // then, none).
    std::optional<QStringList> NextLines(int TimeoutMs = 2000);
    // Every line until one that begins with Code has come (that one included); empty when it
    // does not come in time.
    QStringList Until(const QString& Code, int TimeoutMs = 2000);
    // The lines that arrive until a probe of Match is answered (the probe's answer left out):
    // what the server sent before it.
    QStringList Drain(int32_t Match);
    bool Closed(int TimeoutMs = 2000) { return Peer.WaitClosed(TimeoutMs); }

    devserver::test::TScriptedPeer Peer;
    QStringList ListLines;

private:
    TServerFixture& FServer;
    QString FChallenge;
    QByteArray FParts; // the parts of a list so far
};

// The lines the match client makes of one frame (without the length), as the match packet
// decoder reads each kind; Parts gathers the parts of a list.
QStringList FrameLines(const TFrame& Frame, QByteArray& Parts);

// The lines of the list server's records (inflated): "210003 " and a user row, "210004 " and
// a game row, written as the match link's rows are.
QStringList RecordLines(const QByteArray& Records);
// zlib data inflated; empty when it does not inflate.
QByteArray Inflate(const QByteArray& Data);

// Text fields of the requests.
QByteArray Text8(const QByteArray& Text);
using game::test::Text16;
// The match id and a game id, as most requests begin.
QByteArray InGame(int32_t Game);

} // namespace devserver::match::test
