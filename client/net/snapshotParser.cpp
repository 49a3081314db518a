/*
 * Turns the snapshot link's byte stream into progress messages, reply bytes and one inflated
 * snapshot. Feed collects bytes in FCutter and hands each complete frame to frame(), which gathers
 * the compressed parts in DataStream until a finish frame inflates them for FOutput. FDone ends
 * the parsing for good, while FFinished is set only on success. ReadSnapshotRecords works
 * separately, on the inflated bytes.
 */
#include "client/net/snapshotParser.h"

#include "platform/rtl/exceptions.h"

TSnapshotParser::TSnapshotParser(TSnapshotOutput Output)
    : FOutput(std::move(Output)), FCutter(BufferSize)
{
}

QByteArray TSnapshotParser::Request(const QString& UserName)
{
    QByteArray r;
    const auto n = uint32_t(UserName.size());
    const auto u32 = [&r](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            r.append(char((v >> (8 * i)) & 0xFF));
    };
    // The length counts what follows it: two single bytes, the four-byte name length and n name
    // bytes. For "abc" it is 9, and the whole request is 13 bytes, numbers low byte first.
    u32(n + 6);
    r.append(char(2));
    r.append(char(2));
    u32(n);
    for (const QChar c : UserName)
        r.append(char(c.unicode() & 0xFF));
    return r;
}

void TSnapshotParser::fail(QStringList& Messages)
{
    Messages.append(QStringLiteral("4 Faild"));
    FDone = true;
    FCutter.Clear();
}

// Bytes may be split anywhere: an incomplete frame stays in FCutter for the next call, and one
// call may handle several frames. Messages and Reply are appended to, not replaced.
void TSnapshotParser::Feed(const QByteArray& Bytes, QStringList& Messages, QByteArray& Reply)
{
    if (FDone)
        return;
    FCutter.Append(Bytes);
    while (!FDone) {
        uint8_t type = 0;
        const char* bytes = nullptr;
        int64_t size = 0;
        const TU32FrameCutter::TCut cut = FCutter.Peek(type, bytes, size);
        if (cut == TU32FrameCutter::TCut::Broken) {
            fail(Messages);
            return;
        }
        if (cut == TU32FrameCutter::TCut::Incomplete)
            break; // kept for the next pass
        TFrameReader data(bytes, size);
        try {
            frame(type, data, Messages, Reply);
        } catch (const EReadError&) {
            fail(Messages); // a frame shorter than its fields
            return;
        }
        FCutter.Drop();
    }
    if (FDone)
        FCutter.Clear(); // frames after the finish are ignored
}

void TSnapshotParser::frame(uint8_t Type, TFrameReader& Data, QStringList& Messages,
                            QByteArray& Reply)
{
    switch (Type) {
    case 1:
        if (Data.U8() != 1) {
            fail(Messages);
            return;
        }
        Messages.append(QStringLiteral("1 OK"));
        Reply += Request(UserName);
        break;
    case 2: {
        const int32_t count = Data.I32();
        Messages.append(QStringLiteral("2 ") + QString::number(count));
        // Zero ends the parsing without FFinished; on this message the lobby drops the thread and
        // asks the game server for the lists.
        if (count == 0)
            FDone = true;
        break;
    }
    case 3:
    case 6:
        // Parts are joined in order of arrival. The message carries the total so far, not the
        // part's size, which the lobby compares with the length announced by frame type 4.
        DataStream.Seek(0, TSeekOrigin::soEnd);
        DataStream.WriteBuffer(Data.Rest());
        Messages.append(QStringLiteral("5 ") + QString::number(DataStream.Size()));
        break;
    case 4:
        TotalLength = Data.I32();
        Messages.append(QStringLiteral("3 ") + QString::number(TotalLength));
        break;
    case 5:
    case 7: {
        TMemoryStream inflated;
        // A failed inflation, a missing FOutput or a false result from it all count as failure.
        // inflated is local, so FOutput must take what it needs during the call.
        if (!InflateToStream(inflated, DataStream) || !FOutput || !FOutput(inflated)) {
            fail(Messages);
            return;
        }
        Messages.append(Type == 5 ? QStringLiteral("6 Finish") : QStringLiteral("6 finish"));
        FDone = true;
        FFinished = true;
        break;
    }
    default:
        break; // consumed without effect
    }
}

void ReadSnapshotRecords(const TMemoryStream& Snapshot,
                         const std::function<void(const THallUserRecord&)>& OnUser,
                         const std::function<void(const THallGameRecord&)>& OnGame)
{
    TFrameReader r(Snapshot.Memory(), Snapshot.Size());
    try {
        // Fewer than two bytes cannot hold the leading word, so a single leftover byte ends the
        // loop quietly.
        while (r.Remaining() >= 2) {
            // The word is read only to get past it; where a user or game record ends is decided by
            // its reader.
            r.U16();
            switch (r.U8()) {
            case 4: {
                // Read even without a callback, since reading moves r on to the next record.
                // Records delivered before a cut one stay delivered.
                const THallUserRecord u = ReadUserRecord(r);
                if (OnUser)
                    OnUser(u);
                break;
            }
            case 5: {
                const THallGameRecord g = ReadGameRecord(r);
                if (OnGame)
                    OnGame(g);
                break;
            }
            default:
                break;
            }
        }
    } catch (const EReadError&) {
        // The last record is cut short.
    }
}
