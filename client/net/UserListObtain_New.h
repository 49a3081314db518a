#pragma once

#include <cstdint>

#include "client/net/snapshotParser.h"
#include "platform/net/fetchThread.h"
#include "platform/rtl/streams.h"

// The worker thread that fetches the user and game snapshot from one of the snapshot servers
// named in the line "211103 " ("host port`host port`"). Its stage machine (platform/net's
// TFetchThread) adds stage 3, waiting for the connected server to speak; each 20 ms cycle
// hands at most one progress message to the UI thread through a blocking queued call to
// OnSendOut. It runs until CloseThread and then frees itself.
class TObtainSocket_New : public TFetchThread {
public:
    // The most a connected server may stay silent before the fetch fails.
    static constexpr int64_t ConnectLimit = 3000;

    // Created on the UI thread, which gets the messages; starts at once unless CreateSuspend.
    explicit TObtainSocket_New(bool CreateSuspend);
    ~TObtainSocket_New() override;

    // The inflated snapshot; complete when "6 Finish" or "6 finish" arrives.
    TMemoryStream UserAndMatchStream;

protected:
    // Another form's thread, with its own output of the finished snapshot.
    TObtainSocket_New(bool CreateSuspend, TSnapshotParser::TSnapshotOutput Output);

    void run() override;
    // Stage 3: waits for the connected server's first bytes, up to the connection limit.
    void OtherStage(int32_t Value) override;
    void CheckData() override;
    void SocketConnected() override;

private:
    // Acts on received bytes and sends the reply they ask for.
    void take(const QByteArray& Bytes);

    TSnapshotParser FParser;
    int64_t ConnectTimePoint = 0;
    bool ConnectionOK = false;
};
