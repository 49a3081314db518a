/*
 * Runs the dispatch link as a loop on its own thread. ConnectTo starts the thread, then Execute
 * alternates ReadPass and DispatchPass; the two queues between them are touched by that thread
 * alone and need no lock. A line the owner returns is written by a later ReadPass, not at once.
 */
#include "client/net/uDispatchServerConnection.h"

#include "platform/rtl/encoding.h"

void TCrLineReader::Append(const QByteArray& Bytes, QStringList& Lines)
{
    FTrail.append(Bytes);
    qsizetype start = 0;
    // With "ab" kept from before and "c\rde\rf" arriving, Lines gains "abc" and "de", and "f"
    // stays in FTrail.
    for (qsizetype cr = FTrail.indexOf('\r'); cr >= 0; cr = FTrail.indexOf('\r', start)) {
        Lines.append(AnsiToString(FTrail.mid(start, cr - start)));
        start = cr + 1;
    }
    FTrail.remove(0, start);
}

TDispatchConnection::TDispatchConnection() = default;

TDispatchConnection::~TDispatchConnection()
{
    Terminate();
    theSocket.Disconnect();
    if (FThread.joinable())
        FThread.join();
}

void TDispatchConnection::ConnectTo()
{
    // A thread stays joinable after its loop ends, so once it has started, further calls do
    // nothing.
    if (ServerIP.isEmpty() || ServerPort == -1 || FThread.joinable())
        return;
    theSocket.Host = ServerIP;
    theSocket.Port = ServerPort;
    theSocket.ConnectTimeout = ConnectTimeout;
    theSocket.ReadTimeout = ReadTimeout;
    theSocket.Connect();
    FirstConnectTime = QDateTime::currentDateTime();
    FThread = std::thread([this] { Execute(); });
}

void TDispatchConnection::Terminate()
{
    {
        // Setting the flag under the wait's lock keeps the wake-up from falling between Execute's
        // check and its sleep.
        std::lock_guard<std::mutex> lock(FWaitLock);
        FTerminated = true;
    }
    FWake.notify_all();
}

void TDispatchConnection::Execute()
{
    while (!Ending()) {
        if (theSocket.Connected())
            ReadPass();
        DispatchPass();
        std::unique_lock<std::mutex> lock(FWaitLock);
        // Terminate cuts this pause short; WaitingForTerminate comes without a notify and is seen
        // at the latest when the interval runs out.
        FWake.wait_for(lock, std::chrono::milliseconds(PassInterval), [this] { return Ending(); });
    }
    FFinished = true;
}

void TDispatchConnection::ReadPass()
{
    if (!WaitingForSendList.empty()) {
        // The owner's lines carry their own carriage return.
        theSocket.Write(StringToAnsi(WaitingForSendList.front()));
        WaitingForSendList.pop_front();
    }
    const QByteArray bytes = theSocket.ReadUntilSilent();
    QStringList lines;
    trail.Append(bytes, lines);
    for (const QString& line : lines)
        WaitingForTreateList.push_back(line);
    // A connection that ended during the read is the one failure a read reports; what came
    // before the end is delivered first.
    if (!theSocket.Connected())
        WaitingForTreateList.push_back(QStringLiteral("Error"));
}

void TDispatchConnection::DispatchPass()
{
    if (!OnSendOut)
        return;
    QString line;
    // One line a pass: three lines read together reach the owner over three passes, in order.
    if (!WaitingForTreateList.empty()) {
        line = WaitingForTreateList.front();
        WaitingForTreateList.pop_front();
    }
    QString send;
    OnSendOut(line, send);
    if (!send.isEmpty())
        WaitingForSendList.push_back(send);
}
