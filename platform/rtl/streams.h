#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

#include "platform/rtl/exceptions.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

// A byte stream with a position; all multi-byte values are the caller's concern.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to Count bytes at Position; answers how many were read.
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    // Writes up to Count bytes at Position; answers how many were written.
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    // Moves the position; answers the new position.
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
    virtual int64_t Size() const = 0;
    virtual void SetSize(int64_t NewSize) = 0;

    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
    // Bytes between the position and the end.
    int64_t Remaining() { return Size() - Position(); }

    // Reads exactly Count bytes or raises EReadError.
    void ReadBuffer(void* Buffer, int64_t Count);
    // Writes exactly Count bytes or raises EWriteError.
    void WriteBuffer(const void* Buffer, int64_t Count);
    void WriteBuffer(const QByteArray& Bytes) { WriteBuffer(Bytes.constData(), Bytes.size()); }
    // Copies Count bytes from Source (0: all of Source from its start); answers the count.
    int64_t CopyFrom(TStream& Source, int64_t Count);
};

// A stream held in memory; its bytes are reachable as one block.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(QByteArray Bytes) : FData(std::move(Bytes)) {}

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() const override { return FData.size(); }
    void SetSize(int64_t NewSize) override;

    // Empties the stream.
    void Clear();
    // Makes room for Capacity bytes without changing the size.
    void Reserve(int64_t Capacity) { FData.reserve(Capacity); }
    // Makes the stream at least NewSize bytes long, the new bytes zero, for a writer that fills
    // them through Memory() (a gap it leaves stays zero, as with Write past the end).
    void Extend(int64_t NewSize);
    const char* Memory() const { return FData.constData(); }
    char* Memory() { return FData.data(); }
    const QByteArray& Bytes() const { return FData; }
    void LoadFromFile(const QString& FileName);
    void SaveToFile(const QString& FileName) const;
    void LoadFromStream(TStream& Source);
    void SaveToStream(TStream& Target) const;

private:
    QByteArray FData;      // the bytes
    int64_t FPosition = 0; // may stand past the end; a write there fills the gap with zeros
};

enum class TFileMode { fmOpenRead, fmOpenReadWrite, fmCreate };

// A stream over a file; opening failures raise EFOpenError.
class TFileStream : public TStream {
public:
    TFileStream(const QString& FileName, TFileMode Mode);

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() const override { return FFile.size(); }
    void SetSize(int64_t NewSize) override;

private:
    QFile FFile;
};
