#pragma once
// The match hall's tests: a hall with hand-driven timers in a temporary program folder, boxes
// to the message recorder, sounds to the sound recorder, the frames' web pages to a scripted
// page server, and scripted match servers on free loopback ports whose connections the tests
// drive frame by frame. Pump runs the event loop and the hall's 25 ms ticks until a condition
// holds, bounded by a few seconds.

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "client/play/tests/fakeOwner.h"
#include "common/handshake.h"
#include "match/frame/tests/webPeer.h"
#include "match/hall/newbisaiF.h"
#include "platform/media/sound.h"
#include "platform/ui/messageBox.h"

namespace hall_test {

// A frame of the match servers' form: an i16 length, the opcode, the fields.
inline QByteArray ServerFrame(uint8_t Opcode, const QByteArray& Fields = {})
{
    QByteArray frame;
    const int16_t length = int16_t(1 + Fields.size());
    frame.append(char(length & 0xFF)).append(char((length >> 8) & 0xFF));
    frame.append(char(Opcode)).append(Fields);
    return frame;
}
// A text16 field: an i16 count and one byte a character.
inline QByteArray Text16(const QByteArray& Text)
{
    QByteArray field;
    field.append(char(Text.size() & 0xFF)).append(char((Text.size() >> 8) & 0xFF));
    return field + Text;
}
// A raw text line of the server (kind 62): the decoder hands it on as it is.
inline QByteArray LineFrame(const QByteArray& Line)
{
    return ServerFrame(62, Text16(Line));
}

// One accepted connection of a scripted match server.
struct TPeer {
    QTcpSocket* Socket = nullptr;
    QByteArray Got;       // everything received so far
    qsizetype Answer = 0; // the length of the text answer at the start of Got

    void Send(const QByteArray& Bytes)
    {
        Socket->write(Bytes);
        Socket->flush();
    }
    void Line(const QByteArray& Text) { Send(LineFrame(Text)); }
    // The frames received after the text answer, each with its length field.
    QList<QByteArray> Frames() const
    {
        QList<QByteArray> frames;
        qsizetype at = Answer;
        while (Got.size() - at >= 2) {
            const int16_t length = int16_t(uint8_t(Got[at]) | (uint8_t(Got[at + 1]) << 8));
            if (length < 0 || Got.size() - at < 2 + length)
                break;
            frames.append(Got.mid(at, 2 + length));
            at += 2 + length;
        }
        return frames;
    }
    // The received frames joined, after the text answer.
    QByteArray FrameBytes() const { return Got.mid(Answer); }
    void Forget() { Got.truncate(Answer); }
};

// A scripted match server on a free loopback port (IPv4 and IPv6, so "localhost" reaches it).
class TScriptedServer {
public:
    TScriptedServer() { FServer.listen(QHostAddress::Any, 0); }
    int Port() const { return FServer.serverPort(); }
    // Takes the connections that came in.
    void Take()
    {
        while (FServer.hasPendingConnections()) {
            auto peer = std::make_shared<TPeer>();
            peer->Socket = FServer.nextPendingConnection();
            Peers.append(peer);
        }
        for (const auto& p : Peers) {
            if (p->Socket)
                p->Got += p->Socket->readAll();
        }
    }
    QList<std::shared_ptr<TPeer>> Peers;

private:
    QTcpServer FServer;
};

// A port where nothing listens: the connection is refused at once.
inline int DeadPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const int port = server.serverPort();
    server.close();
    return port;
}

// The nine requests of a join, as the link writes them.
inline QByteArray JoinBytes(int32_t Match)
{
    QByteArray m;
    for (int i = 0; i < 4; ++i)
        m.append(char((Match >> (8 * i)) & 0xFF));
    return ServerFrame(68, m) + ServerFrame(8, m + '\1') + ServerFrame(9, m + '\1') +
           ServerFrame(66, m + '\2') + ServerFrame(65, m) + ServerFrame(64, m + '\1') +
           ServerFrame(62, m) + ServerFrame(10, m) + ServerFrame(76, m);
}

// A match list row of the server: id, round, rounds, start, time to start, scores, fee, type,
// title, time.
inline QByteArray ListRow(int32_t Match, const QByteArray& Title, int Round = 1, int Rounds = 3)
{
    return "220004 " + QByteArray::number(Match) + '`' + QByteArray::number(Round) + '`' +
           QByteArray::number(Rounds) + "`120`0`0`9999`0`1`" + Title + "`2026-04-18 09:00:00`";
}

class HallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSoundRecorder(&Sounds);
        Settings.MainWebHost = Settings.RecordHost = Settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        Settings.WebPort = Web.Port();
        MakeHall();
    }
    void TearDown() override
    {
        Hall.reset();
        Settle();
        SetSoundRecorder(nullptr);
    }
    void MakeHall()
    {
        Hall = std::make_unique<match::newbisai::TnewbisaiFrame>(Settings, [this] { ++Ended; });
        Hall->SetManualTimers();
        Hall->Init();
        Hall->SetUserFile(QStringLiteral("1`1`1`0`"));
        Hall->SetUserInfo(QStringLiteral("me"), QStringLiteral("pw"), 1, 0, 23);
        Hall->show();
    }

    // Runs the queued calls and deferred deletions.
    static void Settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Runs the event loop and the hall's ticks until Condition holds (within BoundMs).
    bool Pump(const std::function<bool()>& Condition, int BoundMs = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            for (TScriptedServer* s : Servers)
                s->Take();
            if (Condition())
                return true;
            if (timer.elapsed() > BoundMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            Hall->AdvanceTimers(25);
        }
    }
    // Pumps for a little while, for checks that nothing happens.
    void PumpFor(int Ticks)
    {
        for (int i = 0; i < Ticks; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            Hall->AdvanceTimers(25);
            for (TScriptedServer* s : Servers)
                s->Take();
        }
    }

    // The next connection of Server after Count, its text challenge answered.
    std::shared_ptr<TPeer> Greet(TScriptedServer& Server, int Count = 0)
    {
        if (!Pump([&] { return Server.Peers.size() > Count; }))
            return nullptr;
        auto peer = Server.Peers[Count];
        peer->Send("200001 CHAL\r");
        const QByteArray answer =
            "300001 " + BuildMatchLinkAnswer(QStringLiteral("CHAL"), Settings).toLatin1() + " 1\r";
        if (!Pump([&] { return peer->Got.size() >= answer.size(); }))
            return nullptr;
        EXPECT_EQ(peer->Got.left(answer.size()), answer);
        peer->Answer = answer.size();
        return peer;
    }
    // Greets and logs in the connection; the requests after the login are forgotten.
    std::shared_ptr<TPeer> LogIn(TScriptedServer& Server, int Count = 0)
    {
        auto peer = Greet(Server, Count);
        if (!peer)
            return nullptr;
        peer->Send(ServerFrame(50, Text16("LOGIN")) + ServerFrame(51) + ServerFrame(52) +
                   ServerFrame(54));
        if (!Pump([&] { return peer->Frames().size() >= 7; }))
            return nullptr;
        peer->Forget();
        return peer;
    }
    // Sends a match list of the given rows and waits for Wanted bytes of requests.
    void SendList(TPeer& Peer, const QList<QByteArray>& Rows)
    {
        Peer.Line("220004 --start--");
        for (const QByteArray& row : Rows)
            Peer.Line(row);
        Peer.Line("220004 --stop--");
    }

    QString TabText(int32_t Match) const
    {
        match::newbisai::TLocalRoom* room = Hall->FindRoom(Match);
        return room ? Hall->TabControl1->tabText(Hall->TabControl1->indexOf(room->TabItem()))
                    : QString();
    }
    match::bisai::TbisaiFrame* FrameOf(int32_t Match) const
    {
        match::newbisai::TLocalRoom* room = Hall->FindRoom(Match);
        return room ? room->SelfMatchWindow() : nullptr;
    }

    room_test::TProgramFolder Folder;
    frame_test::TWebPeer Web;
    TMessageRecorder Messages;
    TMessageServiceScope MessagesInUse{&Messages};
    TSoundRecorder Sounds;
    TPlatformSettings Settings;
    std::unique_ptr<match::newbisai::TnewbisaiFrame> Hall;
    QList<TScriptedServer*> Servers;
    int Ended = 0;
};

} // namespace hall_test
