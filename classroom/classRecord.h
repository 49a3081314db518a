#pragma once
// The recorded class file: a u32 version word, then records of a u32 length L and L bytes
// whose first byte is the record type, exactly as classroom frames are. A board frame (99/101)
// and a homework board (99/46) are each followed by one u32 stamp outside their length.
// Version 10004 has three u32 (bits, rate, channels) after the version word.
//
// Every stamp this client writes is on the recording's own voice clock: the voice position
// plus the play time of the voice dropped for latency. That is the position of the recorded
// voice when it is replayed from the start, since dropped packets are recorded too.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/rtl/streams.h"

namespace classroom {

inline constexpr int32_t ClassFileVersion = 10001;
inline constexpr int32_t OggClassFileVersion = 10002;
inline constexpr int32_t SpeexClassFileVersion = 10004;

// Record types of the file besides the classroom frames 15 and 99.
enum : uint8_t {
    rtHomeworkShown = 5,
    rtHomeworkClosed = 6,
    rtPause = 12,
    rtRecordNote = 15,
    rtOggVoice = 20,
    rtData = 99,
};

// Appends records to the recording in memory.
class TClassRecordWriter {
public:
    explicit TClassRecordWriter(TMemoryStream& Stream) : FStream(Stream) {}

    // Empties the recording and writes the version word.
    void Start();
    // A received frame body, unchanged, after its length.
    void AppendFrame(const QByteArray& Body);
    // The stamp after a board frame or a homework board.
    void AppendStamp(uint32_t Stamp);
    // Record 5 or 6 with its time.
    void AppendEvent(uint8_t Type, uint32_t T);
    // Record 12: v (1 pause, other values resume) and the time.
    void AppendPause(uint8_t v, uint32_t T);

private:
    TMemoryStream& FStream;
};

// Whether Name may be a saved class's name: letters, digits, "_" and "-" only, not empty.
bool IsClassFileName(const QString& Name);
// "vexa/Source_" + Name + ".dat" under Folder, or empty when Name is not a class file name.
QString ClassFilePath(const QString& Folder, const QString& Name);
// Writes the whole of Recording to the class file of Name under Folder: into a temporary file
// beside it, then renamed over the old one, so a failed write leaves the old file as it was.
// False when the name is refused or the write fails.
bool WriteClassFile(const QString& Folder, const QString& Name, const TMemoryStream& Recording);

// One record of the file.
struct TClassRecord {
    int64_t Offset = 0;    // where its length word stands in the file
    uint8_t Type = 0;      // the first byte
    uint8_t Subtype = 0;   // for type 99, the second byte when there is one; else 0
    QByteArray Body;       // the L bytes, from the type byte on
    bool HasStamp = false; // 99/101 and 99/46 carry a stamp
    uint32_t Stamp = 0;
};

// Reads a class file's records one by one. Reading stops at the end, when fewer than two
// bytes are left, or at a record (with its stamp) that runs past the end or is empty; the
// records before it stand.
class TClassRecordReader {
public:
    explicit TClassRecordReader(QByteArray File);

    // False when the file is too short for its version word (or for the audio header of
    // version 10004).
    bool HasVersion() const { return FHasVersion; }
    int32_t Version() const { return FVersion; }
    // The audio header of version 10004.
    uint32_t Bits = 0;
    uint32_t Rate = 0;
    uint32_t Channels = 0;

    // The next record; false at the end.
    bool Next(TClassRecord& Record);
    // Reading stopped at a record that runs past the end of the file (or is empty).
    bool Truncated() const { return FTruncated; }

private:
    uint32_t u32At(int64_t At) const;

    QByteArray FFile;
    int64_t FAt = 0;
    bool FHasVersion = false;
    bool FTruncated = false;
    int32_t FVersion = 0;
};

} // namespace classroom
