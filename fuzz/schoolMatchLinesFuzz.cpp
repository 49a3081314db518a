// The school-match link's line handling: arbitrary bytes from the server through a scripted
// socket, pumped by hand. The first byte says where the reads are cut (its low bits are the
// length of each read, 1 to 64) and whether the login dialogue is already over (bit 6); the
// rest is what the server sends. The owner disconnects when a line asks it to ("DisConnecte"),
// as the school-match frame may inside an event.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "client/net/SocketUnit.h"
#include "client/net/tests/scriptedConnectorSocket.h"
#include "fuzz/fuzzTarget.h"
#include "platform/os/settings.h"

namespace schoolMatchLinesFuzz {

RADIZ_FUZZ_TARGET(schoolMatchLines)
{
    static const TPlatformSettings* settings = new TPlatformSettings;
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const qsizetype piece = (Data[0] & 0x3F) + 1;

    auto script = std::make_shared<connectortest::TScript>();
    for (qsizetype at = 0; at < in.size(); at += piece)
        script->Reads.push_back(in.mid(at, piece));
    script->PeerClosed = true;

    TConnector link(*settings);
    connectortest::UseScript(link, script);
    link.ServerIP = QStringLiteral("127.0.0.1");
    link.ServerPort = 8005;
    link.UserName = QStringLiteral("me");
    link.PassWord = QStringLiteral("pw");
    link.OnSendOut = [&link](QString& Text) {
        if (Text.contains(QLatin1String("DisConnecte")))
            link.DisConnecte();
    };
    link.ConnecteTo();
    if (Data[0] & 0x40)
        link.ConnecteStatue = 1;
    // Enough calls for every read and line, and for the keep-alive's first query.
    const size_t calls = script->Reads.size() * 2 + 64 + TConnector::KeepAliveCalls;
    for (size_t i = 0; i < calls && link.Connected; ++i) {
        link.CallAction();
        if (i % 97 == 0)
            link.SendMsgToServer(QStringLiteral("360001 1"), i % 2 == 0);
    }
    link.DisConnecte();
    return 0;
}

} // namespace schoolMatchLinesFuzz
