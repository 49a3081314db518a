/*
 * Implements the stream operations on top of Read, Write and Seek, once for memory and once for a
 * file. Read and Write answer how many bytes they moved and may fall short; ReadBuffer and
 * WriteBuffer turn a short count into an exception. CopyFrom and the stream load and save go
 * through those two, so an incomplete transfer cannot pass unnoticed there.
 */
#include "platform/rtl/streams.h"

#include <algorithm>
#include <cstring>

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
    if (Count > 0 && Read(Buffer, Count) != Count)
        throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError(QStringLiteral("Stream write error"));
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
    // Zero means the whole source from its start; any other count is copied from the source's
    // current position.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    constexpr int64_t BufSize = 65536;
    char buf[BufSize];
    int64_t left = Count;
    while (left > 0) {
        // A count of 100000 goes as 65536 and then 34464 bytes. If the source runs out, ReadBuffer
        // raises, and the chunks before it stay written.
        const int64_t n = std::min(left, BufSize);
        Source.ReadBuffer(buf, n);
        WriteBuffer(buf, n);
        left -= n;
    }
    return Count;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count)
{
    // The position may lie beyond the end after a Seek; reading there gives nothing.
    if (Count <= 0 || FPosition >= FData.size())
        return 0;
    const int64_t n = std::min<int64_t>(Count, FData.size() - FPosition);
    std::memcpy(Buffer, FData.constData() + FPosition, n);
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    const int64_t end = FPosition + Count;
    if (end > FData.size()) {
        // Only a gap before the position is cleared; the written bytes are copied once.
        const int64_t old = FData.size();
        FData.resize(end);
        // resize leaves new bytes undefined. With 4 bytes held and the position at 10, writing 3
        // grows the data to 13, clears bytes 4 to 9 and fills 10 to 12.
        if (FPosition > old)
            std::memset(FData.data() + old, 0, size_t(FPosition - old));
    }
    std::memcpy(FData.data() + FPosition, Buffer, Count);
    FPosition = end;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (Origin == TSeekOrigin::soEnd)
        base = FData.size();
    // Only the lower bound is enforced. A position past the end is allowed, and the data grows at
    // the next Write, not here.
    FPosition = std::max<int64_t>(0, base + Offset);
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    FData.resize(std::max<int64_t>(0, NewSize), '\0');
    // Shrinking pulls the position back: cut from 10 bytes to 4 with the position at 7, the stream
    // stands at 4.
    FPosition = std::min<int64_t>(FPosition, FData.size());
}

void TMemoryStream::Extend(int64_t NewSize)
{
    // Unlike SetSize this never shrinks the data and leaves the position alone.
    if (NewSize > FData.size())
        FData.resize(NewSize, '\0');
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::LoadFromFile(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    FData = f.readAll();
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const QString& FileName) const
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, f.errorString()));
    if (f.write(FData) != FData.size())
        throw EWriteError(QStringLiteral("Stream write error"));
}

void TMemoryStream::LoadFromStream(TStream& Source)
{
    // The source is read from its start wherever it stood, and its position is not restored.
    Source.SetPosition(0);
    const int64_t n = Source.Size();
    FData.resize(n);
    Source.ReadBuffer(FData.data(), n);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Target) const
{
    Target.WriteBuffer(FData.constData(), FData.size());
}

TFileStream::TFileStream(const QString& FileName, TFileMode Mode) : FFile(FileName)
{
    QIODevice::OpenMode m = QIODevice::ReadOnly;
    if (Mode == TFileMode::fmOpenReadWrite)
        m = QIODevice::ReadWrite;
    else if (Mode == TFileMode::fmCreate)
        m = QIODevice::ReadWrite | QIODevice::Truncate;
    // Qt's ReadWrite mode would create a missing file, so this test is what makes fmOpenReadWrite
    // refuse one.
    if (Mode != TFileMode::fmCreate && !FFile.exists())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". No such file").arg(FileName));
    if (!FFile.open(m))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, FFile.errorString()));
}

int64_t TFileStream::Read(void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    const int64_t n = FFile.read(static_cast<char*>(Buffer), Count);
    // Qt's -1 for an error becomes 0 bytes, which ReadBuffer then reports as EReadError.
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0)
        return 0;
    const int64_t n = FFile.write(static_cast<const char*>(Buffer), Count);
    return n < 0 ? 0 : n;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        base = FFile.pos();
    else if (Origin == TSeekOrigin::soEnd)
        base = FFile.size();
    FFile.seek(std::max<int64_t>(0, base + Offset));
    // Asked from the file rather than computed, so that a failed seek shows the position really in
    // force.
    return FFile.pos();
}

void TFileStream::SetSize(int64_t NewSize)
{
    FFile.resize(std::max<int64_t>(0, NewSize));
}
