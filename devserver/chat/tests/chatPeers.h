#pragma once

// Scripted hall clients for the chat relay's tests: the hall's challenge and login, then the
// frames the chat tool's requests become, read with time-outs.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "../../tests/clientAnswers.h"
#include "../../tests/scriptedPeer.h"
#include "devserver/wire.h"

namespace devserver::chat::test {

using devserver::test::TScriptedPeer;

class THallClient {
public:
    // Logs in to the hall as Name and reads what the login sends (frame 3 and the frames the
    // account's seed adds) until the link is quiet.
    bool Login(int HallPort, const QByteArray& Name, const QByteArray& Password)
    {
        if (!Peer.Connect(devserver::test::LoopbackHost(), HallPort))
            return false;
        const QByteArray line = Peer.ReadLine().value_or("");
        if (!line.startsWith("200001 "))
            return false;
        Peer.Send(
            ("300001 " + devserver::test::HallAnswer(QString::fromLatin1(line.mid(7))) + " 1\r")
                .toLatin1());
        if (Peer.ReadExactly(3) != QByteArray("\x01\x00\x01", 3))
            return false;
        Peer.Send(Frame16(1, TWireWriter().Bytes8(Name).Bytes8(Password).Data()));
        const auto self = Peer.ReadFrame16();
        if (!self || self->first != 3)
            return false;
        Self = self->second;
        while (!Peer.Quiet(150))
            Peer.ReadFrame16();
        return true;
    }

    void Send(uint8_t Kind, const QByteArray& Body = {}) { Peer.Send(Frame16(Kind, Body)); }

    // The next frame of Kind, the oldest one kept in Taken first; frames of other kinds that
    // come before it are kept in Taken.
    std::optional<TFrame> Expect(uint8_t Kind, int TimeoutMs = 2000)
    {
        for (qsizetype i = 0; i < Taken.size(); ++i) {
            if (Taken[i].Type == Kind)
                return Taken.takeAt(i);
        }
        for (;;) {
            const auto f = Peer.ReadFrame16(TimeoutMs);
            if (!f)
                return std::nullopt;
            if (f->first == Kind)
                return TFrame{f->first, f->second};
            Taken << TFrame{f->first, f->second};
        }
    }
    // Every frame kept or arriving until the link is quiet for QuietMs.
    QList<TFrame> Drain(int QuietMs = 200)
    {
        QList<TFrame> frames;
        frames.swap(Taken);
        while (!Peer.Quiet(QuietMs)) {
            const auto f = Peer.ReadFrame16();
            if (!f)
                break;
            frames << TFrame{f->first, f->second};
        }
        return frames;
    }

    TScriptedPeer Peer;
    QByteArray Self; // the body of frame 3
    QList<TFrame> Taken;
};

// A relay text field of a request: [u16 count][bytes].
inline QByteArray RequestText(const QByteArray& Text)
{
    return TWireWriter().U16(uint32_t(Text.size())).Bytes(Text).Data();
}

// A text field out of the hall: [i16 count][bytes].
inline QByteArray HallText(const QByteArray& Text)
{
    return TWireWriter().Bytes16(Text).Data();
}

} // namespace devserver::chat::test
