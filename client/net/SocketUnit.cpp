#include "client/net/SocketUnit.h"

#include <QStringList>

#include "common/handshake.h"
#include "platform/net/tcpClient.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"

namespace {

constexpr char CR = 13;
// The most bytes one pump call takes off the socket.
constexpr int64_t ReadLimit = 256 * 1024;

// The subscription lines written, as one write, once the password is accepted.
QString subscriptionLines()
{
    static const char* const Lines[] = {"900001 0", "900002 C_V1.0.36", "310003",
                                        "310004",   "310005",           "310007",
                                        "312008",   "410007",           "420001"};
    QStringList lines;
    for (const char* line : Lines)
        lines.append(QString::fromLatin1(line));
    return lines.join(QChar(CR));
}

class TTcpConnectorSocket : public TConnectorSocket {
public:
    bool Connect(const QString& Host, int32_t Port, int32_t TimeoutMs) override
    {
        FClient.Host = Host;
        FClient.Port = Port;
        FClient.ConnectTimeout = TimeoutMs;
        FClient.ReadTimeout = 1;
        return FClient.Connect();
    }
    void Disconnect() override { FClient.Disconnect(); }
    bool Connected() const override { return FClient.Connected(); }
    bool Write(const QByteArray& Bytes) override { return FClient.Write(Bytes); }
    int64_t Read(QByteArray& Into) override
    {
        // A readiness check first, so an idle call never waits for the read time-out; a
        // closed peer is readable too, and the read then marks the connection ended.
        if (!FClient.Readable())
            return 0;
        return FClient.ReadUntilSilent(Into, ReadLimit);
    }

private:
    TTcpClient FClient;
};

} // namespace

std::unique_ptr<TConnectorSocket> NewTcpConnectorSocket()
{
    return std::make_unique<TTcpConnectorSocket>();
}

TConnector::TConnector(const TPlatformSettings& Settings) : FSettings(Settings) {}

TConnector::~TConnector()
{
    // Nothing reaches the owner from a link being destroyed.
    OnSendOut = nullptr;
    if (FSocket)
        FSocket->Disconnect();
}

void TConnector::raise(const QString& Text)
{
    if (!OnSendOut)
        return;
    QString text = Text;
    try {
        OnSendOut(text);
    } catch (...) {
        // The owner's failure stays with the owner.
    }
}

void TConnector::ConnecteTo()
{
    if (Connected || ServerIP.isEmpty() || ServerPort == -1)
        return;
    ++FGeneration;
    try {
        if (FSocket)
            FSocket->Disconnect();
        FSocket.reset();
        FSocket = SocketFactory ? SocketFactory() : NewTcpConnectorSocket();
        FSocketOpen = false;
        // A new connection starts a new stream: nothing of the old one is glued to it.
        trail.clear();
        EmptyCount = 0;
        if (!FSocket || !FSocket->Connect(ServerIP, ServerPort, ConnectTimeout)) {
            raise(QStringLiteral("Faild"));
            return;
        }
        FSocketOpen = true;
        Connected = true;
        DisType = 1;
    } catch (...) {
        raise(QStringLiteral("Faild"));
    }
}

void TConnector::DisConnecte()
{
    ++FGeneration;
    try {
        DisType = 2;
        const bool wasOpen = FSocketOpen;
        if (FSocket)
            FSocket->Disconnect();
        FSocketOpen = false;
        Connected = false;
        ConnecteStatue = 0;
        // A keep-alive query of this connection no longer waits for its answer.
        EmptyCount = 0;
        WaitingSendBuffer.clear();
        commandBuffer.clear();
        trail.clear();
        // The socket's disconnected status; its disconnect event says nothing (DisType 2).
        if (wasOpen)
            raise(QStringLiteral("Error"));
    } catch (...) {
    }
}

void TConnector::socketClosed()
{
    const uint64_t generation = FGeneration;
    FSocketOpen = false;
    Connected = false;
    // The connection is gone: a keep-alive query of it waits for nothing any more.
    EmptyCount = 0;
    if (DisType != 2)
        raise(QStringLiteral("DisConnect"));
    if (generation == FGeneration)
        raise(QStringLiteral("Error"));
}

void TConnector::SendMsgToServer(const QString& Line, bool Send)
{
    if (!Connected || Line.isEmpty())
        return;
    try {
        if (!Send) {
            queue(Line);
            return;
        }
        QByteArray bytes = StringToAnsi(Line);
        if (!bytes.endsWith(CR))
            bytes.append(CR);
        if (FSocket)
            FSocket->Write(bytes);
    } catch (...) {
    }
}

void TConnector::CutLines(QByteArray& Trail, const QByteArray& Bytes, std::deque<QString>& Lines)
{
    Trail.append(Bytes);
    const qsizetype last = Trail.lastIndexOf(CR);
    if (last < 0)
        return;
    // A carriage return is never part of a character of the legacy code page (its second
    // bytes are 0x40 and above), so the complete lines decode as one text.
    const QString text = AnsiToString(Trail.left(last));
    Trail.remove(0, last + 1);
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(QChar(CR), from);
        if (cr < 0) {
            Lines.push_back(text.mid(from));
            break;
        }
        Lines.push_back(text.mid(from, cr - from));
        from = cr + 1;
    }
}

void TConnector::treat(const QString& Raw)
{
    const QString line = Raw.trimmed();
    const qsizetype blank = line.indexOf(u' ');
    const QString code = blank < 0 ? line : line.left(blank);
    const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
    if (ConnecteStatue == 1) {
        EmptyCount = 0;
        if (line == QLatin1String("910005"))
            return;
        raise(line);
        return;
    }
    if (code == QLatin1String("200001")) {
        queue(QStringLiteral("300001 ") + BuildMatchAnswer(rest, FSettings));
        raise(QStringLiteral("CON_OK"));
    } else if (code == QLatin1String("200002")) {
        queue(QStringLiteral("300002 ") + UserName);
    } else if (code == QLatin1String("200003")) {
        queue(QStringLiteral("300003 ") + PassWord);
    } else if (code == QLatin1String("200004")) {
        queue(subscriptionLines());
        ConnecteStatue = 1;
        LastSendCount = 0;
    } else {
        raise(rest);
    }
}

void TConnector::CallAction()
{
    if (!FSocket)
        return;
    const uint64_t generation = FGeneration;
    try {
        // 1. The counters; a query nobody answered ends the link.
        ++LastSendCount;
        if (EmptyCount > 0 && ++EmptyCount > SilenceCalls) {
            DisConnecte();
            EmptyCount = 0;
            // Unless the owner connected anew on the "Error" of that disconnection.
            if (FGeneration == generation + 1)
                raise(QStringLiteral("DisConnect"));
            return;
        }
        // 2.
        if (!Connected)
            return;
        // 3. One queued line.
        if (!WaitingSendBuffer.empty()) {
            const QString line = WaitingSendBuffer.front().trimmed();
            WaitingSendBuffer.pop_front();
            if (!FSocket->Write(StringToAnsi(line) + CR)) {
                // The connection failed under the write.
                FSocket->Disconnect();
                FSocketOpen = false;
                Connected = false;
                raise(QStringLiteral("Error"));
                return;
            }
        }
        // 4. One received line.
        if (!commandBuffer.empty()) {
            const QString line = commandBuffer.front();
            commandBuffer.pop_front();
            try {
                treat(line);
            } catch (...) {
                if (generation == FGeneration)
                    raise(QStringLiteral("Error"));
            }
            if (generation != FGeneration || commandBuffer.empty())
                return;
        }
        // 5. What has arrived.
        QByteArray bytes;
        FSocket->Read(bytes);
        if (!bytes.isEmpty()) {
            CutLines(trail, bytes, commandBuffer);
            if (trail.size() > TrailLimit) {
                // A peer that never ends its line is treated as a silent one.
                DisConnecte();
                if (FGeneration == generation + 1)
                    raise(QStringLiteral("DisConnect"));
                return;
            }
        }
        if (!FSocket->Connected()) {
            socketClosed();
            return;
        }
        // 6. The keep-alive query of an idle link.
        if (bytes.isEmpty() && ConnecteStatue == 1 && EmptyCount == 0 &&
            LastSendCount > KeepAliveCalls) {
            queue(QStringLiteral("360008"));
            EmptyCount = 1;
            LastSendCount = 0;
        }
    } catch (...) {
        if (generation == FGeneration) {
            Connected = false;
            raise(QStringLiteral("Error"));
        }
    }
}
