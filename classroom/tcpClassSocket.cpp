/*
 * Carries the classroom link over a blocking TCP client, by passing each call of the transport
 * interface on to one client object that lives as long as the transport.
 */
#include "classroom/tcpClassSocket.h"

#include "platform/net/tcpClient.h"

namespace classroom {

namespace {
class TTcpClassSocket : public TClassSocket {
public:
    bool Connect(const QString& Host, uint16_t Port, int32_t TimeoutMs) override
    {
        // The address and timeout have to be in place before the client's Connect, which takes no
        // arguments.
        FClient.Host = Host;
        FClient.Port = Port;
        FClient.ConnectTimeout = TimeoutMs;
        return FClient.Connect();
    }
    bool Connected() override { return FClient.Connected(); }
    bool Write(const QByteArray& Bytes) override { return FClient.Write(Bytes); }
    QByteArray Read(int32_t SilenceMs) override
    {
        // The silence limit is set anew before each read, so callers may vary it from call to
        // call.
        FClient.ReadTimeout = SilenceMs;
        return FClient.ReadUntilSilent(TFrameAssembler::BufferSize);
    }
    bool PeerClosed() override { return FClient.CheckForDisconnect(); }
    void Close() override { FClient.Disconnect(); }

private:
    TTcpClient FClient;
};
} // namespace

std::unique_ptr<TClassSocket> MakeTcpClassSocket()
{
    return std::make_unique<TTcpClassSocket>();
}

} // namespace classroom
