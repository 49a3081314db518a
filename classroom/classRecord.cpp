/*
 * Writes a class recording into memory, saves it as a file and reads such a file back record by
 * record. After the version come records, each a u32 length and a body that starts with its type
 * byte; data records of two subtypes are followed by a u32 stamp. The writer must call Start
 * first, then append in playing order, and it does not check that a stamp follows the frames that
 * need one. The reader depends on that pairing to find the next record.
 */
#include "classroom/classRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "classroom/classPayload.h"
#include "common/myUtils.h"
#include "platform/rtl/paths.h"

namespace classroom {

namespace {
void writeU32(TMemoryStream& Stream, uint32_t Value)
{
    WriteIntegerToStream(Stream, int32_t(Value));
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
           u == u'_' || u == u'-';
}
} // namespace

void TClassRecordWriter::Start()
{
    FStream.Clear();
    WriteIntegerToStream(FStream, ClassFileVersion);
}

void TClassRecordWriter::AppendFrame(const QByteArray& Body)
{
    // The length covers the body alone; a stamp appended afterwards is not counted in it.
    writeU32(FStream, uint32_t(Body.size()));
    FStream.WriteBuffer(Body);
}

void TClassRecordWriter::AppendStamp(uint32_t Stamp)
{
    writeU32(FStream, Stamp);
}

void TClassRecordWriter::AppendEvent(uint8_t Type, uint32_t T)
{
    // Five bytes: the type and the u32 time, which here lies inside the body, unlike a stamp.
    writeU32(FStream, 5);
    FStream.WriteBuffer(&Type, 1);
    writeU32(FStream, T);
}

void TClassRecordWriter::AppendPause(uint8_t v, uint32_t T)
{
    writeU32(FStream, 6);
    const uint8_t type = rtPause;
    FStream.WriteBuffer(&type, 1);
    FStream.WriteBuffer(&v, 1);
    writeU32(FStream, T);
}

bool IsClassFileName(const QString& Name)
{
    // Dots and slashes are refused along with the empty name, so a name cannot add path steps of
    // its own.
    return !Name.isEmpty() && std::all_of(Name.begin(), Name.end(), isNameChar);
}

QString ClassFilePath(const QString& Folder, const QString& Name)
{
    if (!IsClassFileName(Name))
        return {};
    return SafeJoin(Folder, QStringLiteral("vexa/Source_") + Name + QStringLiteral(".dat"));
}

bool WriteClassFile(const QString& Folder, const QString& Name, const TMemoryStream& Recording)
{
    const QString path = ClassFilePath(Folder, Name);
    if (path.isEmpty())
        return false;
    // A failure here is not tested, because opening the file below then fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray& bytes = Recording.Bytes();
    // An unfinished temporary file is removed with the object; the old file stays. The flush
    // is checked here: a short write found only by the commit's own flush is not reported.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFile::NoError)
        return false;
    return file.commit();
}

TClassRecordReader::TClassRecordReader(QByteArray File) : FFile(std::move(File))
{
    if (FFile.size() < 4)
        return;
    FVersion = int32_t(u32At(0));
    FAt = 4;
    if (FVersion == SpeexClassFileVersion) {
        // FHasVersion stays unset when the header is cut short, so Next yields no records.
        if (FFile.size() < 16)
            return;
        Bits = u32At(4);
        Rate = u32At(8);
        Channels = u32At(12);
        FAt = 16;
    }
    FHasVersion = true;
}

uint32_t TClassRecordReader::u32At(int64_t At) const
{
    const auto* p = reinterpret_cast<const uint8_t*>(FFile.constData() + At);
    // The bytes are read unsigned, lowest first: 2C 01 00 00 gives 300. Callers check that four
    // bytes remain.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool TClassRecordReader::Next(TClassRecord& Record)
{
    if (!FHasVersion || FTruncated)
        return false;
    const int64_t left = FFile.size() - FAt;
    // No bytes or a single one left counts as the ordinary end; two or three mark the file as
    // truncated.
    if (left < 2)
        return false;
    if (left < 4) {
        FTruncated = true;
        return false;
    }
    // Held in 64 bits so that a huge stored length stays positive and fails the comparison.
    const int64_t length = u32At(FAt);
    if (length == 0 || length > left - 4) {
        FTruncated = true;
        return false;
    }
    const int64_t body = FAt + 4;
    const uint8_t type = uint8_t(FFile.at(qsizetype(body)));
    const uint8_t subtype = type == rtData && length > 1 ? uint8_t(FFile.at(qsizetype(body + 1))) : 0;
    const bool stamped = type == rtData && (subtype == vsBoardFrame || subtype == vsHomework);
    int64_t end = body + length;
    if (stamped && FFile.size() - end < 4) {
        FTruncated = true;
        return false;
    }
    Record.Offset = FAt;
    Record.Type = type;
    Record.Subtype = subtype;
    Record.Body = FFile.mid(qsizetype(body), qsizetype(length));
    Record.HasStamp = stamped;
    Record.Stamp = stamped ? u32At(end) : 0;
    if (stamped)
        end += 4;
    // The position moves only once the whole record is present. A stamped record at 4 with a
    // 10-byte body has its stamp at 18, and the next starts at 22.
    FAt = end;
    return true;
}

} // namespace classroom
