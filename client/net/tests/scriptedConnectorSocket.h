#pragma once
// A scripted socket for the school-match link: what the peer sends is a queue of reads, what
// the link writes is kept write by write, and the peer's close comes once the reads are taken.

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <memory>

#include "client/net/SocketUnit.h"

namespace connectortest {

// What the test scripts and reads back; shared by the sockets of one link.
struct TScript {
    std::deque<QByteArray> Reads; // one entry for each read that finds something
    QList<QByteArray> Writes;     // each write of the link, in order
    bool RefuseConnect = false;   // Connect fails
    bool PeerClosed = false;      // the peer closes once the reads are taken
    bool FailWrites = false;      // writes fail (the connection then counts as ended)
    bool Open = false;            // a connection stands
    int Connects = 0;
};

class TScriptedConnectorSocket : public TConnectorSocket {
public:
    explicit TScriptedConnectorSocket(std::shared_ptr<TScript> Script) : FScript(std::move(Script))
    {
    }
    bool Connect(const QString&, int32_t, int32_t) override
    {
        ++FScript->Connects;
        FScript->Open = !FScript->RefuseConnect;
        return FScript->Open;
    }
    void Disconnect() override { FScript->Open = false; }
    bool Connected() const override { return FScript->Open; }
    bool Write(const QByteArray& Bytes) override
    {
        if (!FScript->Open || FScript->FailWrites) {
            FScript->Open = false;
            return false;
        }
        FScript->Writes.append(Bytes);
        return true;
    }
    int64_t Read(QByteArray& Into) override
    {
        if (!FScript->Open)
            return 0;
        if (FScript->Reads.empty()) {
            if (FScript->PeerClosed)
                FScript->Open = false;
            return 0;
        }
        const QByteArray bytes = FScript->Reads.front();
        FScript->Reads.pop_front();
        Into += bytes;
        return bytes.size();
    }

private:
    std::shared_ptr<TScript> FScript;
};

// Makes Link speak through sockets of Script.
inline void UseScript(TConnector& Link, const std::shared_ptr<TScript>& Script)
{
    Link.SocketFactory = [Script] { return std::make_unique<TScriptedConnectorSocket>(Script); };
}

} // namespace connectortest
