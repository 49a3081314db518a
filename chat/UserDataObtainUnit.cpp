/*
 * Fetches member and class lists over a framed socket link on a worker thread. CheckData sends the
 * waiting requests and reads; TakeBytes cuts the bytes into frames and hands them to frame(),
 * which answers the challenge, queues status lines and passes list pages to page(). Pages gather
 * in DataStream until the last one, when the whole is inflated and read into text lines. The
 * request queue and the finished lists are shared with other threads, each under its own lock.
 */
#include "chat/UserDataObtainUnit.h"

#include <QDebug>

#include "common/handshake.h"
#include "platform/net/tcpClient.h"

namespace chat {

namespace {
// Appends the low Width bytes, lowest first: 7 at width 4 gives 07 00 00 00. Width must not exceed
// 4, as a 32-bit value cannot be shifted further.
void putLe(QByteArray& Bytes, uint32_t Value, int Width)
{
    for (int i = 0; i < Width; ++i)
        Bytes.append(char((Value >> (8 * i)) & 0xFF));
}

// Reads the records of an inflated answer; a record cut short ends the reading, so what
// inflated before a damaged part gives its whole records only.
class TRecordCursor {
public:
    // Keeps a bare pointer into the stream's memory, so the stream must outlive the cursor and
    // stay unchanged meanwhile.
    explicit TRecordCursor(const TMemoryStream& Stream)
        : FData(Stream.Memory()), FSize(Stream.Size())
    {
    }
    bool Has(int64_t Count) const { return FSize - FPos >= Count; }
    bool AtEnd() const { return FPos >= FSize; }
    // Each answers false, and reads nothing, when the bytes are not there.
    bool U8(uint8_t& Value)
    {
        if (!Has(1))
            return false;
        Value = uint8_t(FData[FPos++]);
        return true;
    }
    bool U16(uint16_t& Value)
    {
        if (!Has(2))
            return false;
        // The casts to uint8_t stop a byte of 0x80 or more from being sign-extended over the other
        // half. Bytes 34 12 give 0x1234.
        Value = uint16_t(uint8_t(FData[FPos]) | uint8_t(FData[FPos + 1]) << 8);
        FPos += 2;
        return true;
    }
    bool I32(int32_t& Value)
    {
        if (!Has(4))
            return false;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | uint8_t(FData[FPos + i]);
        Value = int32_t(v);
        FPos += 4;
        return true;
    }
    // A u8 count and that many bytes, wide (UTF-16 big-endian up to a CR) or one a character.
    bool Text8(QString& Text, bool Wide)
    {
        // The count is in bytes, so a wide text holds at most 127 UTF-16 units. When the text is
        // cut short the count is already consumed, so the caller has to stop reading.
        uint8_t n = 0;
        if (!U8(n) || !Has(n))
            return false;
        Text = Wide ? DecodeUtf16BeText(FData + FPos, n) : QString::fromLatin1(FData + FPos, n);
        FPos += n;
        return true;
    }

private:
    const char* FData;
    int64_t FSize;
    int64_t FPos = 0;
};
} // namespace

TDataObtain::TDataObtain(bool CreateSuspended) : TFetchThread(0), FCutter(BufferSize)
{
    if (!CreateSuspended)
        start();
}

TDataObtain::~TDataObtain()
{
    // The worker uses this class's members and overrides, so it must have ended before they are
    // destroyed.
    StopAndWait();
}

QByteArray TDataObtain::TeachersAndClassmatesRequest(int32_t SID)
{
    QByteArray frame;
    // The length counts the type byte and the 4 bytes of SID, not itself.
    putLe(frame, 5, 4);
    frame.append(char(2));
    putLe(frame, uint32_t(SID), 4);
    return frame;
}

QByteArray TDataObtain::ClassRequest(int32_t SID, int16_t CID)
{
    QByteArray frame;
    // 1 type byte, 4 of SID and 2 of CID.
    putLe(frame, 7, 4);
    frame.append(char(3));
    putLe(frame, uint32_t(SID), 4);
    putLe(frame, uint16_t(CID), 2);
    return frame;
}

QByteArray TDataObtain::ProofAnswer(const QByteArray& Proof)
{
    QByteArray frame;
    putLe(frame, 9, 4);
    frame.append(char(1));
    frame += Proof;
    return frame;
}

void TDataObtain::GetTeacherAndClassmatesInfo(int32_t SID)
{
    send(TeachersAndClassmatesRequest(SID));
}

void TDataObtain::GetClassInfomation(int32_t SID, int16_t CID)
{
    send(ClassRequest(SID, CID));
}

void TDataObtain::send(const QByteArray& Frame)
{
    // Other threads merely queue the frame, which keeps socket writes on the worker, or in a
    // status call while the worker waits.
    if (InStatusCall() || QThread::currentThread() == this) {
        TheSocket->Write(Frame);
        return;
    }
    const std::lock_guard<std::mutex> lock(FRequestLock);
    FRequests += Frame;
}

void TDataObtain::flushRequests()
{
    QByteArray requests;
    {
        const std::lock_guard<std::mutex> lock(FRequestLock);
        // Taking the queue by swap keeps the lock short: a thread adding a request never waits for
        // the socket write.
        requests.swap(FRequests);
    }
    if (!requests.isEmpty())
        TheSocket->Write(requests);
}

void TDataObtain::SocketConnected()
{
    ConnectionOK = true;
    Stage = 2;
}

void TDataObtain::CheckData()
{
    if (!TheSocket->Connected())
        return; // a lost connection: later steps do nothing
    flushRequests();
    const QByteArray bytes = TheSocket->ReadUntilSilent();
    if (!bytes.isEmpty())
        TakeBytes(bytes);
}

// Ends the exchange for good: FStopped makes TakeBytes ignore whatever arrives later, and the
// cutter's remaining bytes are discarded.
void TDataObtain::fail()
{
    TheSocket->Disconnect();
    Queue(QStringLiteral("4 Faild"));
    Stage = 0;
    FStopped = true;
    FCutter.Clear();
}

void TDataObtain::TakeBytes(const QByteArray& Bytes)
{
    if (FStopped)
        return;
    FCutter.Append(Bytes);
    // One read may bring several frames or part of one. The loop handles the whole ones and leaves
    // a partial frame in the cutter for the next call.
    while (!FStopped) {
        uint8_t type = 0;
        const char* data = nullptr;
        int64_t size = 0;
        const TU32FrameCutter::TCut cut = FCutter.Peek(type, data, size);
        if (cut == TU32FrameCutter::TCut::Incomplete)
            return;
        if (cut == TU32FrameCutter::TCut::Broken) {
            qWarning("class data: a frame length the buffer cannot hold ends the link");
            fail();
            return;
        }
        if (FFirstFrame && type != 1) {
            qWarning("class data: the server did not open with its challenge");
            fail();
            return;
        }
        FFirstFrame = false;
        // Peek does not remove the frame, and data is still read in this call, so Drop has to wait
        // until afterwards.
        frame(type, data, size);
        if (type == 5 || type == 7)
            FStopped = true; // the exchange is over; the frame stays where it is
        else
            FCutter.Drop();
    }
}

void TDataObtain::frame(uint8_t Type, const char* Data, int64_t Size)
{
    switch (Type) {
    case 1: {
        const QByteArray proof = BuildClassDataProof(QByteArray(Data, qsizetype(Size)), Settings);
        if (proof.isEmpty()) {
            qWarning("class data: a challenge of %lld bytes", static_cast<long long>(Size));
            fail();
            return;
        }
        send(ProofAnswer(proof));
        Queue(QStringLiteral("1 Ok"));
        break;
    }
    case 2: {
        // An empty verdict counts as 0, a refusal. The link is not closed here, unlike in fail().
        const int result = Size > 0 ? uint8_t(Data[0]) : 0;
        Queue(QStringLiteral("2 ") + QString::number(result));
        if (result == 0)
            Stage = 0;
        break;
    }
    case 3:
    case 4:
        page(Type, Data, Size);
        break;
    case 5:
        Queue(QStringLiteral("7 Finish"));
        break;
    case 6:
        // A frame that would pass the cap is skipped whole, without a status line; what was
        // gathered before stays.
        if (DataStream.Size() + Size > InflateCap) {
            qWarning("class data: raw data past the cap is dropped");
            break;
        }
        // Writing happens at the stream's position, so it is moved to the end to append.
        DataStream.SetPosition(DataStream.Size());
        DataStream.WriteBuffer(Data, Size);
        Queue(QStringLiteral("8 ") + QString::number(DataStream.Size()));
        break;
    case 7:
        Queue(QStringLiteral("9 finish"));
        break;
    default:
        break;
    }
}

void TDataObtain::page(uint8_t Type, const char* Data, int64_t Size)
{
    if (Size < 4) {
        qWarning("class data: a page of type %d without its header is skipped", int(Type));
        return;
    }
    const auto pageNo = uint16_t(uint8_t(Data[0]) | uint8_t(Data[1]) << 8);
    const auto pages = uint16_t(uint8_t(Data[2]) | uint8_t(Data[3]) << 8);
    CurrentPage = int16_t(pageNo);
    TotalPage = int16_t(pages);
    // Page 1 starts a new answer. DataStream is shared by both page types and the raw data of type
    // 6, so leftovers must go first.
    if (pageNo == 1)
        DataStream.Clear();
    // The 4 header bytes are not stored and so do not count towards the cap.
    if (DataStream.Size() + Size - 4 > InflateCap) {
        qWarning("class data: pages past the cap are dropped");
        DataStream.Clear();
        return;
    }
    DataStream.SetPosition(DataStream.Size());
    DataStream.WriteBuffer(Data + 4, Size - 4);
    if (Type == 3)
        Queue(QStringLiteral("3 %1 %2").arg(pageNo).arg(pages));
    if (pageNo != pages)
        return;
    TMemoryStream inflated;
    // A failure here is logged and not fatal: the records that did inflate are still read, and the
    // finish line is still queued.
    if (!InflateListData(inflated, DataStream, InflateCap))
        qWarning("class data: the answer of type %d does not inflate whole", int(Type));
    if (Type == 3) {
        // The lines are stored before the status is queued, so an owner reacting to it finds them
        // in the list.
        readMembers(inflated);
        Queue(QStringLiteral("5 Finish"));
    } else {
        readClasses(inflated);
        Queue(QStringLiteral("6 Finish"));
    }
}

void TDataObtain::readMembers(const TMemoryStream& Inflated)
{
    TRecordCursor r(Inflated);
    QStringList lines;
    while (!r.AtEnd()) {
        int32_t id = 0, score = 0;
        uint8_t head = 0, role = 0;
        QString name, login;
        // The short-circuit keeps the reads in wire order and stops at the first missing field. Id
        // 12, name "Li", score 300, head 5, role 1 and login "li01" take 20 bytes and become
        // "12`Li`300`5`1`li01".
        if (!r.I32(id) || !r.Text8(name, true) || !r.I32(score) || !r.U8(head) || !r.U8(role) ||
            !r.Text8(login, false))
            break;
        lines << QString::number(id) + u'`' + name + u'`' + QString::number(score) + u'`' +
                     QString::number(head) + u'`' + QString::number(role) + u'`' + login;
    }
    // Parsing worked on local lines, so the lock covers just the append.
    const std::lock_guard<std::mutex> lock(ListLock);
    allUserList += lines;
}

void TDataObtain::readClasses(const TMemoryStream& Inflated)
{
    TRecordCursor r(Inflated);
    QStringList classes, members;
    uint8_t kind = 0;
    while (r.U8(kind)) {
        uint16_t classId = 0;
        QString name, login;
        if (kind == 1) {
            if (!r.U16(classId) || !r.Text8(name, true) || !r.Text8(login, false))
                break;
            classes << QString::number(classId) + u'`' + name + u'`' + login;
        } else if (kind == 2) {
            if (!r.U16(classId) || !r.Text8(login, false))
                break;
            members << QString::number(classId) + u'`' + login;
        }
    }
    // One lock for both appends, so a reader never sees an answer's classes without its members.
    const std::lock_guard<std::mutex> lock(ListLock);
    groupChatList += classes;
    groupUserList += members;
}

} // namespace chat
