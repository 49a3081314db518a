#include "client/net/UserListObtain_New.h"

#include "platform/net/tcpClient.h"
#include "platform/rtl/exceptions.h"

TObtainSocket_New::TObtainSocket_New(bool CreateSuspend) : TObtainSocket_New(CreateSuspend, nullptr)
{
}

TObtainSocket_New::TObtainSocket_New(bool CreateSuspend, TSnapshotParser::TSnapshotOutput Output)
    : TFetchThread(3), FParser(Output ? std::move(Output) : [this](TMemoryStream& Inflated) {
          // The lobby's form keeps the snapshot as a stream for its loader.
          UserAndMatchStream.Clear();
          UserAndMatchStream.WriteBuffer(Inflated.Bytes());
          UserAndMatchStream.SetPosition(0);
          return true;
      })
{
    if (!CreateSuspend)
        start();
}

TObtainSocket_New::~TObtainSocket_New()
{
    StopAndWait();
}

void TObtainSocket_New::run()
{
    FParser.UserName = UserName;
    TFetchThread::run();
}

void TObtainSocket_New::SocketConnected()
{
    ConnectTimePoint = Clock();
}

void TObtainSocket_New::OtherStage(int32_t Value)
{
    if (Value != 3)
        return;
    // The connection counts as made once the server speaks (its first frame answers the
    // client at once); a server that accepts and stays silent is given up after the limit.
    const QByteArray bytes = TheSocket->ReadUntilSilent(FParser.BufferSize);
    if (!bytes.isEmpty()) {
        ConnectionOK = true;
        Stage = 2;
        take(bytes);
        return;
    }
    if (Clock() - ConnectTimePoint >= ConnectLimit) {
        Queue(QStringLiteral("4 Faild"));
        Stage = 0;
        TheSocket->Disconnect();
    }
}

void TObtainSocket_New::CheckData()
{
    if (!TheSocket->Connected()) {
        // The server closed the link before the snapshot was complete.
        Queue(QStringLiteral("4 Faild"));
        Stage = 0;
        return;
    }
    const QByteArray bytes = TheSocket->ReadUntilSilent();
    if (!bytes.isEmpty())
        take(bytes);
}

void TObtainSocket_New::take(const QByteArray& Bytes)
{
    QByteArray reply;
    FParser.Feed(Bytes, MsgStack, reply);
    if (!reply.isEmpty())
        TheSocket->Write(reply);
    if (FParser.Done()) {
        Stage = 0;
        TheSocket->Disconnect();
    }
}
