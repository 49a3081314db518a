#include "updater/DownloadUnit.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "common/handshake.h"

namespace updater {

namespace {
constexpr int32_t ConnectTimeoutMs = 1000;
constexpr int32_t ReadTimeoutMs = 10;
constexpr auto IdlePause = std::chrono::milliseconds(25);
// Room made at once for an announced file, so that chunks are appended without moving what
// is held; an announcement cannot make the thread take more than this ahead of the bytes.
constexpr int64_t ReserveLimit = 64 * 1024 * 1024;

// Frame types the server sends.
enum : uint8_t {
    ftChallenge = 1,
    ftMissing = 2,
    ftError = 3,
    ftSize = 4,
    ftChunk = 5,
    ftFinish = 6,
    ftSpeed = 7,
    ftVerdict = 8,
};
// Frame types the client sends.
constexpr uint8_t ftRequest = 1;
constexpr uint8_t ftAnswer = 2;

uint32_t readU32(const char* P)
{
    return qFromLittleEndian<uint32_t>(P);
}

void appendU32(QByteArray& Frame, uint32_t Value)
{
    char bytes[4];
    qToLittleEndian(Value, bytes);
    Frame.append(bytes, 4);
}

// One byte per character: the low byte of each UTF-16 unit.
QByteArray lowBytes(const QString& Text)
{
    QByteArray out(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i)
        out[i] = char(Text[i].unicode() & 0xFF);
    return out;
}

// Each byte becomes the character of that code.
QString byteChars(const char* P, int32_t Count)
{
    return QString::fromLatin1(P, Count);
}

QByteArray frame(uint8_t Type, const QByteArray& Fields)
{
    QByteArray out;
    out.reserve(Fields.size() + 5);
    appendU32(out, uint32_t(Fields.size() + 1));
    out.append(char(Type));
    out.append(Fields);
    return out;
}

// Writes Bytes into a new file beside FileName and renames it over FileName, so a failed
// write leaves an earlier file of that name as it was and a reader never sees half a file.
// It does not wait for the disk: a package is checked whole before it is used, and one that
// a crash left torn is fetched again.
bool saveWhole(const QString& FileName, const QByteArray& Bytes)
{
    const QString beside = FileName + QStringLiteral(".saving");
    QFile::remove(beside);
    QFile file(beside);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(Bytes) == Bytes.size();
    file.close();
    if (!written || ::rename(QFile::encodeName(beside).constData(),
                             QFile::encodeName(FileName).constData()) != 0) {
        QFile::remove(beside);
        return false;
    }
    return true;
}
} // namespace

TDownloadThread::TDownloadThread(const TPlatformSettings& Settings) : FSettings(Settings)
{
    TheSocket.ConnectTimeout = ConnectTimeoutMs;
    TheSocket.ReadTimeout = ReadTimeoutMs;
    LocalBuffer.reserve(LocalBufferSize);
    connect(this, &QThread::finished, this, [this] {
        if (FreeOnTerminate)
            deleteLater();
    });
}

TDownloadThread::~TDownloadThread()
{
    StopRunning();
    TheSocket.Disconnect();
    wait();
}

void TDownloadThread::StopRunning()
{
    {
        // Under the lock, so that a worker about to wait cannot miss the change.
        std::lock_guard lock(FWakeLock);
        OnRun = false;
    }
    FWake.notify_all();
}

QByteArray TDownloadThread::RequestFrame(const QString& RequestText, int32_t LocalSize)
{
    const QByteArray text = lowBytes(RequestText);
    QByteArray fields;
    appendU32(fields, uint32_t(text.size()));
    fields.append(text);
    appendU32(fields, uint32_t(LocalSize));
    return frame(ftRequest, fields);
}

QByteArray TDownloadThread::AnswerFrame(const QString& Answer)
{
    const QByteArray text = lowBytes(Answer);
    QByteArray fields;
    appendU32(fields, uint32_t(text.size()));
    fields.append(text);
    return frame(ftAnswer, fields);
}

void TDownloadThread::SetIPAndPort(const QString& inIP, int32_t inPort)
{
    std::lock_guard lock(FDataLock);
    theIP = inIP;
    thePort = inPort;
}

void TDownloadThread::ConnecteTo()
{
    {
        std::lock_guard lock(FDataLock);
        TheSocket.Host = theIP;
        TheSocket.Port = thePort;
        // Bytes kept from an earlier connection belong to no frame of the new one.
        ResetFrames();
    }
    if (!TheSocket.Connect())
        Queue(1, QStringLiteral("0"));
}

void TDownloadThread::StartToDownloadFile(const QString& romoteName, const QString& localName,
                                          const QString& tmpName, int32_t thelocalSize,
                                          bool NeedSpeed)
{
    {
        std::lock_guard lock(FDataLock);
        CurrentDownloadingFile = romoteName;
        CurrentFileSaveName = localName;
        CurrentFileTmpPath = tmpName;
        ClosePartialFile();
        FSizeAnnounced = false;
        if (thelocalSize == 0)
            CurrentFileStream.Clear();
    }
    SendFrame(
        RequestFrame(NeedSpeed ? romoteName : romoteName + QStringLiteral(" 0"), thelocalSize));
    // The worker reads the answer at once rather than after its idle pause.
    {
        std::lock_guard lock(FWakeLock);
        FRequested = true;
    }
    FWake.notify_all();
}

void TDownloadThread::LoadtmpStream(const QString& thePath)
{
    std::lock_guard lock(FDataLock);
    try {
        CurrentFileStream.LoadFromFile(thePath);
    } catch (const Exception&) {
        CurrentFileStream.Clear();
    }
    CurrentFileStream.Seek(0, TSeekOrigin::soEnd);
}

void TDownloadThread::Clean()
{
    if (DisconnectOnClean)
        Disconnect();
    {
        std::lock_guard lock(FDataLock);
        DownloadFileList.clear();
        CurrentFileStream.Clear();
        ClosePartialFile();
    }
    std::lock_guard lock(FMsgLock);
    MsgStack.clear();
}

void TDownloadThread::Disconnect()
{
    TheSocket.Disconnect();
}

void TDownloadThread::CloseTheSocket()
{
    TheSocket.Disconnect();
    StopRunning();
}

QString TDownloadThread::ServerHost() const
{
    std::lock_guard lock(FDataLock);
    return theIP;
}

int32_t TDownloadThread::ServerPort() const
{
    std::lock_guard lock(FDataLock);
    return thePort;
}

int64_t TDownloadThread::FSize() const
{
    std::lock_guard lock(FDataLock);
    return CurrentFileStream.Size();
}

QStringList TDownloadThread::PendingMessages() const
{
    std::lock_guard lock(FMsgLock);
    QStringList out;
    for (const auto& [head, msg] : MsgStack)
        out.append(QString::number(head) + u' ' + msg);
    return out;
}

int32_t TDownloadThread::KeptBytes() const
{
    std::lock_guard lock(FDataLock);
    return curPos;
}

void TDownloadThread::run()
{
    while (OnRun) {
        const bool arrived = ReadAndParse();
        HandToOwner();
        // A pass that brought bytes is followed at once by the next read, so a transfer is
        // not slowed by the pause of an idle line; a request ends the pause too.
        if (!arrived) {
            std::unique_lock lock(FWakeLock);
            FWake.wait_for(lock, IdlePause, [this] { return !OnRun || FRequested; });
            FRequested = false;
        }
    }
}

bool TDownloadThread::ReadAndParse()
{
    if (!TheSocket.Connected())
        return false;
    // The bytes are parsed as they come, until the line has been silent for the read time-out
    // or the read limit is reached; a message the owner acts on (the verdict, the end mark, an
    // error) ends the pass at once, so it is delivered without waiting for the silence.
    bool arrived = false;
    FStepQueued = false;
    for (int64_t taken = 0; taken < ReadLimit && !FStepQueued;) {
        myLocalStream.resize(0);
        const int64_t n = TheSocket.ReadArrived(myLocalStream, ReadLimit - taken);
        if (n <= 0)
            break;
        arrived = true;
        taken += n;
        ParseBytes(myLocalStream);
    }
    return arrived;
}

void TDownloadThread::ParseBytes(const QByteArray& Incoming)
{
    if (Incoming.isEmpty())
        return;
    bool broken = false;
    {
        std::lock_guard lock(FDataLock);
        const char* work = Incoming.constData();
        int64_t held = Incoming.size();
        // A frame begun in an earlier read is completed from the bytes it still needs; the
        // frames after it are acted on where they lie, and only an incomplete last one is kept.
        if (curPos > 0)
            broken = !CompleteKeptFrame(work, held);
        int64_t at = 0;
        while (!broken && curPos == 0) {
            const int64_t left = held - at;
            if (left < 4) {
                Keep(work + at, left);
                break;
            }
            const uint32_t n = readU32(work + at);
            if (n == 0 || int64_t(n) + 4 > LocalBufferSize) {
                broken = true;
                break;
            }
            if (left < int64_t(n) + 4) {
                Keep(work + at, left);
                break;
            }
            const uint8_t type = uint8_t(work[at + 4]);
            if (!ActOnFrame(type, work + at + 5, int32_t(n) - 1)) {
                broken = true;
                break;
            }
            at += int64_t(n) + 4;
        }
        if (broken)
            ResetFrames();
        else
            BytesRead = curPos;
    }
    if (broken)
        BrokenStream();
}

void TDownloadThread::Keep(const char* Bytes, int64_t Count)
{
    LocalBuffer.resize(0);
    LocalBuffer.append(Bytes, qsizetype(Count));
    curPos = int32_t(Count);
    BytesNeed = Count >= 4 ? int32_t(readU32(Bytes)) : -1;
}

bool TDownloadThread::CompleteKeptFrame(const char*& Work, int64_t& Held)
{
    const auto take = [&](int64_t Count) {
        Count = std::min(Count, Held);
        LocalBuffer.append(Work, qsizetype(Count));
        curPos += int32_t(Count);
        Work += Count;
        Held -= Count;
    };
    if (curPos < 4) {
        take(4 - curPos);
        if (curPos < 4)
            return true;
    }
    const uint32_t n = readU32(LocalBuffer.constData());
    if (n == 0 || int64_t(n) + 4 > LocalBufferSize)
        return false;
    BytesNeed = int32_t(n);
    take(int64_t(n) + 4 - curPos);
    if (curPos < int64_t(n) + 4)
        return true;
    const bool acted =
        ActOnFrame(uint8_t(LocalBuffer[4]), LocalBuffer.constData() + 5, int32_t(n) - 1);
    LocalBuffer.resize(0);
    curPos = 0;
    BytesNeed = -1;
    return acted;
}

bool TDownloadThread::ActOnFrame(uint8_t Type, const char* Payload, int32_t Length)
{
    switch (Type) {
    case ftChallenge: {
        if (Length < 4)
            return false;
        if (readU32(Payload) != 1)
            return true;
        if (Length < 8)
            return false;
        const uint32_t size = readU32(Payload + 4);
        if (size > uint32_t(Length - 8))
            return false;
        const QString challenge = byteChars(Payload + 8, int32_t(size));
        SendFrame(AnswerFrame(BuildDownloadAnswer(challenge, FSettings)));
        return true;
    }
    case ftMissing:
        Queue(2, CurrentDownloadingFile);
        return true;
    case ftError:
        Queue(3, QStringLiteral("Error"));
        return true;
    case ftSize:
        if (Length < 4)
            return false;
        CurrentFileTotalSize = readU32(Payload);
        FSizeAnnounced = true;
        CurrentFileStream.Reserve(std::min(CurrentFileTotalSize, ReserveLimit));
        Queue(4, QString::number(CurrentFileTotalSize));
        return true;
    case ftChunk:
        CurrentFileStream.WriteBuffer(Payload, Length);
        if (!CurrentFileTmpPath.isEmpty())
            KeepPartialFile(Payload, Length);
        Queue(5, QString::number(CurrentFileStream.Size()));
        return true;
    case ftFinish:
        FinishFile();
        return true;
    case ftSpeed:
        if (Length < 8)
            return false;
        Queue(7, QString::number(readU32(Payload)) + u' ' + QString::number(readU32(Payload + 4)));
        return true;
    case ftVerdict:
        if (Length < 4)
            return false;
        Queue(1, QString::number(readU32(Payload)));
        return true;
    default:
        return true;
    }
}

void TDownloadThread::KeepPartialFile(const char* Chunk, int32_t Length)
{
    if (FTmpFailed)
        return;
    // The partial file holds what is held after every chunk: written whole once, when the
    // first chunk of this request comes, then grown by each chunk. It has no buffer of its
    // own, so what it holds is on the file at once.
    bool written = false;
    if (!FTmpFile) {
        FTmpFile = std::make_unique<QFile>(CurrentFileTmpPath);
        written =
            FTmpFile->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
            FTmpFile->write(CurrentFileStream.Bytes()) == CurrentFileStream.Size();
    } else {
        written = FTmpFile->write(Chunk, Length) == Length;
    }
    // A write that failed leaves the file a part of what is held, still good for a resume;
    // nothing more is added to it.
    if (!written) {
        ClosePartialFile();
        FTmpFailed = true;
    }
}

void TDownloadThread::ClosePartialFile()
{
    FTmpFile.reset();
    FTmpFailed = false;
}

void TDownloadThread::FinishFile()
{
    ClosePartialFile();
    // A file shorter or longer than announced is a broken transfer: nothing of it is kept.
    if (FSizeAnnounced && CurrentFileStream.Size() != CurrentFileTotalSize) {
        CurrentFileStream.Clear();
        if (!CurrentFileTmpPath.isEmpty())
            QFile::remove(CurrentFileTmpPath);
        Queue(3, QStringLiteral("Error"));
        return;
    }
    CurrentFileStream.SetPosition(0);
    if (!CurrentFileSaveName.isEmpty() &&
        !saveWhole(CurrentFileSaveName, CurrentFileStream.Bytes())) {
        Queue(3, QStringLiteral("Error"));
        return;
    }
    if (!CurrentFileTmpPath.isEmpty())
        QFile::remove(CurrentFileTmpPath);
    Queue(6, QStringLiteral("Finish"));
}

void TDownloadThread::BrokenStream()
{
    TheSocket.Disconnect();
    Queue(3, QStringLiteral("Error"));
}

void TDownloadThread::ResetFrames()
{
    LocalBuffer.resize(0);
    curPos = 0;
    BytesRead = -1;
    BytesNeed = -1;
}

void TDownloadThread::Queue(int32_t Head, const QString& Msg)
{
    {
        std::lock_guard lock(FMsgLock);
        MsgStack.emplace_back(Head, Msg);
    }
    // Progress (size, bytes held, speed) goes with the next delivery; anything else is a step
    // the owner waits for.
    if (Head != 4 && Head != 5 && Head != 7)
        FStepQueued = true;
}

void TDownloadThread::SendFrame(const QByteArray& Frame)
{
    TheSocket.Write(Frame);
}

void TDownloadThread::DeliverMessages()
{
    while (true) {
        std::pair<int32_t, QString> message;
        {
            std::lock_guard lock(FMsgLock);
            if (MsgStack.empty())
                return;
            message = std::move(MsgStack.front());
            MsgStack.pop_front();
        }
        if (OnSendOut)
            OnSendOut(message.first, message.second);
    }
}

void TDownloadThread::HandToOwner()
{
    {
        std::lock_guard lock(FMsgLock);
        if (MsgStack.empty())
            return;
    }
    uint64_t ticket;
    {
        std::lock_guard lock(FWakeLock);
        ticket = ++FDeliveriesAsked;
    }
    QMetaObject::invokeMethod(
        this,
        [this, ticket] {
            DeliverMessages();
            {
                std::lock_guard lock(FWakeLock);
                FDeliveriesDone = std::max(FDeliveriesDone, ticket);
            }
            FWake.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(FWakeLock);
    FWake.wait(lock, [this, ticket] { return FDeliveriesDone >= ticket || !OnRun; });
}

QString DownloadPercentText(int64_t Held, int64_t Total)
{
    if (Total <= 0)
        return {};
    const int64_t hundredths = Held * 10000 / Total;
    QString text = QString::number(hundredths / 100);
    const int64_t cents = std::abs(hundredths % 100);
    if (cents != 0) {
        text += u'.' + QString::number(cents / 10);
        if (cents % 10 != 0)
            text += QString::number(cents % 10);
    }
    return text + u'%';
}

QString DownloadSpeedText(const QString& Msg)
{
    const QStringList parts = Msg.split(u' ', Qt::SkipEmptyParts);
    const int64_t perSecond = parts.value(0).toLongLong();
    const QString left = parts.value(1, QStringLiteral("0"));
    return QStringLiteral("下载速度: ") + QString::number(perSecond / 1024) +
           QStringLiteral(" k/秒，预计完成时间： ") + left + QStringLiteral(" 秒");
}

} // namespace updater
