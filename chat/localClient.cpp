/*
 * Moves frames between the lists of TChatState and a TCP socket on a thread of its own.
 * StartRelayLink builds a client, ties its callbacks to the two list functions and starts the
 * thread. Each round of Execute calls ExchangeData, which sends, reads and passes what came to
 * ReceiveBytes for cutting into frames. A stream that cannot be cut is told through OnLinkLost, a
 * connection that closed or failed on a write through OnLinkDropped.
 */
#include "chat/localClient.h"

#include <chrono>

namespace chat {

TSingleLocalClient::TSingleLocalClient()
{
    theSocket.ConnectTimeout = ConnectTimeout;
    theSocket.ReadTimeout = ReadTimeout;
}

TSingleLocalClient::~TSingleLocalClient()
{
    Terminate();
    WaitFor();
}

bool TSingleLocalClient::Connect()
{
    if (ServerIP.isEmpty() || ServerPort == -1)
        return false;
    theSocket.Host = ServerIP;
    theSocket.Port = uint16_t(ServerPort);
    if (!theSocket.Connect())
        throw ERelayLinkError(theSocket.LastError());
    return true;
}

void TSingleLocalClient::ConnectTo()
{
    // Started is tested first, so a second call neither connects again nor assigns over a joinable
    // std::thread, which would end the program.
    if (Started() || !Connect())
        return;
    FThread = std::thread([this] { Execute(); });
}

void TSingleLocalClient::Terminate()
{
    {
        // Set under the lock Execute waits with; otherwise the notification could fall between its
        // test and its sleep and be missed.
        std::lock_guard<std::mutex> lock(FWaitLock);
        FTerminated = true;
    }
    FWake.notify_all();
    // Disconnected after the flag is set, so the link thread, finding the socket closed, sees
    // FTerminated in reportDropped and raises nothing.
    theSocket.Disconnect();
}

void TSingleLocalClient::WaitFor()
{
    // A thread cannot join itself, so a call from a callback on the link thread returns without
    // waiting.
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TSingleLocalClient::Execute()
{
    while (!FTerminated) {
        if (!ExchangeData())
            break;
        std::unique_lock<std::mutex> lock(FWaitLock);
        FWake.wait_for(lock, std::chrono::milliseconds(PassInterval),
                       [this] { return bool(FTerminated); });
    }
    FFinished = true;
}

bool TSingleLocalClient::ExchangeData()
{
    if (FReader.Broken())
        return false;
    if (!theSocket.Connected()) {
        // A closed connection does not end the loop: the passes go on idle until Terminate, and
        // only the first report is raised.
        reportDropped();
        return true;
    }
    if (OnGetSendData) {
        AStream.Clear();
        OnGetSendData(AStream);
        if (AStream.Size() > 0 && !theSocket.Write(AStream.Bytes())) {
            reportDropped();
            return false;
        }
    }
    theData.clear();
    // One byte more than the buffer can take shows bytes that would not fit.
    theSocket.ReadUntilSilent(theData, FReader.ReadLimit());
    // Bytes that arrived before the other side closed are still cut and handed out; the closed
    // socket is reported after them.
    const bool ok = theData.isEmpty() || ReceiveBytes(theData);
    if (ok && !theSocket.Connected())
        reportDropped();
    return ok;
}

void TSingleLocalClient::reportDropped()
{
    // Not when the owner is ending the link, and once only.
    if (FTerminated || FDropReported.exchange(true))
        return;
    if (OnLinkDropped)
        OnLinkDropped();
}

bool TSingleLocalClient::ReceiveBytes(const QByteArray& Bytes)
{
    if (Bytes.isEmpty())
        return !FReader.Broken();
    FAnyRead = true;
    if (FReader.Append(Bytes, OnDataOut))
        return true;
    endBroken();
    return false;
}

void TSingleLocalClient::endBroken()
{
    // A stream that can no longer be cut into frames counts as a lost connection.
    theSocket.Disconnect();
    if (OnLinkLost)
        OnLinkLost();
}

bool StartRelayLink(TChatState& State, int32_t Port, const TRelayLinkFailed& OnFailed,
                    const TRelayLinkFailed& OnDropped)
{
    StopRelayLink(State);
    auto client = std::make_unique<TSingleLocalClient>();
    client->ServerIP = QStringLiteral("127.0.0.1");
    client->ServerPort = Port;
    // Both lambdas hold State by reference and run on the link thread, so State must live until
    // that thread is joined.
    client->OnDataOut = [&State](TMemoryStream& Frame) { StoreIncomingFrame(State, Frame); };
    client->OnGetSendData = [&State](TMemoryStream& Frame) { TakeOutgoingFrame(State, Frame); };
    client->OnLinkLost = OnFailed;
    client->OnLinkDropped = OnDropped;
    try {
        client->ConnectTo();
    } catch (const ERelayLinkError&) {
    }
    // One test covers both failures: the exception swallowed above, and a Port of -1, for which
    // Connect answers false without raising.
    if (!client->Started()) {
        if (OnFailed)
            OnFailed();
        return false;
    }
    State.theLocalClient = std::move(client);
    return true;
}

void TakeOutgoingFrame(TChatState& State, TMemoryStream& inData)
{
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    inData.Clear();
    if (State.SendFrameList.empty())
        return;
    inData.WriteBuffer(State.SendFrameList.front());
    State.SendFrameList.pop_front();
}

void StoreIncomingFrame(TChatState& State, TMemoryStream& OutStream)
{
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    State.ReceiveFrameList.push_back(OutStream.Bytes());
}

void StopRelayLink(TChatState& State)
{
    if (State.theLocalClient) {
        State.theLocalClient->Terminate();
        State.theLocalClient->WaitFor();
        State.theLocalClient.reset();
    }
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    State.SendFrameList.clear();
    State.ReceiveFrameList.clear();
}

} // namespace chat
