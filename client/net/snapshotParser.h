#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "client/net/linkFrames.h"
#include "platform/net/fetchThread.h"
#include "platform/rtl/streams.h"

// The wire side of the snapshot link, on bytes alone. Frames both ways are a 32-bit
// little-endian N (the bytes after it), a type byte and N - 1 bytes of data. From the server:
// 1 (u8 result: 1 accepts), 2 (i32 record count), 3 and 6 (a piece of the compressed
// snapshot), 4 (i32 total size), 5 and 7 (the snapshot is complete). After an accepting type 1
// the client sends its request: N = n + 6, the bytes 2 and 2, a 32-bit n and the n low bytes
// of the user name's code units. Progress goes out as messages "code text": "1 OK", "2 count",
// "3 total", "4 Faild", "5 bytes so far", "6 Finish" (type 5) or "6 finish" (type 7).
class TSnapshotParser {
public:
    // Where the inflated snapshot goes when it is complete: the lobby keeps it as a stream,
    // the match hall turns it into lines. False when it could not take it.
    using TSnapshotOutput = std::function<bool(TMemoryStream& Inflated)>;

    // The largest frame the link keeps while it is incomplete.
    static constexpr int64_t BufferSize = 153600;

    explicit TSnapshotParser(TSnapshotOutput Output);

    // Appends Bytes behind an incomplete frame kept from before and acts on every complete
    // frame: the messages go to Messages, a request for the server to Reply. A frame with
    // N = 0, one longer than the buffer, one shorter than its fields, a refusal and a
    // snapshot that does not inflate or is not taken end the fetch with "4 Faild". Once the
    // fetch has ended (Done), nothing more is read.
    void Feed(const QByteArray& Bytes, QStringList& Messages, QByteArray& Reply);

    // The fetch has ended: finished, failed or empty (a count of 0).
    bool Done() const { return FDone; }
    // The snapshot was complete and taken.
    bool Finished() const { return FFinished; }
    // The request for UserName.
    static QByteArray Request(const QString& UserName);

    QString UserName;         // the account name of the request
    TMemoryStream DataStream; // the compressed snapshot as it arrives
    int32_t TotalLength = 0;  // the size the server announced

private:
    void fail(QStringList& Messages);
    // Acts on one whole frame; Data is its N - 1 bytes after the type.
    void frame(uint8_t Type, TFrameReader& Data, QStringList& Messages, QByteArray& Reply);

    TSnapshotOutput FOutput;
    TU32FrameCutter FCutter; // the bytes of an incomplete frame
    bool FDone = false;
    bool FFinished = false;
};

// Reads the records of an inflated snapshot from its start while at least two bytes remain:
// each a u16 (skipped), a type byte, then a user record (type 4) or a game record (type 5);
// other types have no body. A record cut short ends the reading.
void ReadSnapshotRecords(const TMemoryStream& Snapshot,
                         const std::function<void(const THallUserRecord&)>& OnUser,
                         const std::function<void(const THallGameRecord&)>& OnGame);
