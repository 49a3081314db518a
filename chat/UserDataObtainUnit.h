#pragma once
// The class-data fetch: the worker thread that brings the school's teachers and classmates,
// its classes and their members from a class-data server, as lines of fields joined by "`".
//
// Frames both ways are a 32-bit little-endian length N, a type byte and N - 1 bytes. The
// server opens with its challenge (type 1, 16 bytes), which the thread answers with
// [u32 9][u8 1][8 proof bytes] (common/handshake.h's BuildClassDataProof); the server's
// verdict is type 2 (u8 result, 1 accepted). The answers to the two requests come as pages
// (types 3 and 4: u16 page, u16 pages, data) of one zlib stream. Status lines: "1 Ok",
// "2 result", "3 page pages", "4 Faild", "5 Finish" (members ready), "6 Finish" (a class
// ready), "7 Finish" (type 5), "8 bytes" (type 6), "9 finish" (type 7).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "common/myUtils.h"
#include "platform/net/fetchThread.h"
#include "platform/os/settings.h"
#include "platform/rtl/streams.h"

namespace chat {

class TDataObtain : public TFetchThread {
public:
    // The most bytes an incomplete frame may hold.
    static constexpr int64_t BufferSize = 153600;

    // Created on the UI thread, which gets the status events; starts at once unless
    // CreateSuspended.
    explicit TDataObtain(bool CreateSuspended);
    ~TDataObtain() override;

    // The requests; written on the socket at once when called from inside the status call
    // (the worker waits there), otherwise at the start of the worker's next pass.
    void GetTeacherAndClassmatesInfo(int32_t SID);
    void GetClassInfomation(int32_t SID, int16_t CID);
    // The request frames.
    static QByteArray TeachersAndClassmatesRequest(int32_t SID);
    static QByteArray ClassRequest(int32_t SID, int16_t CID);
    static QByteArray ProofAnswer(const QByteArray& Proof);

    // The cutting and handling of received bytes, as one receive step does it after its read.
    void TakeBytes(const QByteArray& Bytes);
    // The status lines not yet reported (worker side; for tests and the fuzz target).
    const QStringList& PendingStatus() const { return MsgStack; }

    TPlatformSettings Settings;       // the proof key
    int64_t InflateCap = ListDataCap; // the most one answer may inflate to
    TMemoryStream DataStream;         // the gathered compressed pages
    int16_t CurrentPage = 0;
    int16_t TotalPage = 0;
    bool ConnectionOK = false;

    // The lines, accumulated over every answer; the worker appends under ListLock, and the
    // owner reads them under it.
    mutable std::mutex ListLock;
    QStringList allUserList;   // id`name`score`head`role`login name
    QStringList groupChatList; // class id`class name`teacher login name
    QStringList groupUserList; // class id`login name

protected:
    void CheckData() override;
    void SocketConnected() override;

private:
    void frame(uint8_t Type, const char* Data, int64_t Size);
    void page(uint8_t Type, const char* Data, int64_t Size);
    void fail();
    void send(const QByteArray& Frame);
    void flushRequests();
    void readMembers(const TMemoryStream& Inflated);
    void readClasses(const TMemoryStream& Inflated);

    TU32FrameCutter FCutter;
    bool FFirstFrame = true; // the challenge is still awaited
    bool FStopped = false;   // the exchange has ended or failed: no later frame is handled
    std::mutex FRequestLock;
    QByteArray FRequests; // requests waiting for the worker's next pass
};

} // namespace chat
