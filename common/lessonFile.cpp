/*
 * Reads and writes a lesson as four length-prefixed sections, the first word deciding the layout.
 * ReadLessonFile moves one TLessonCursor through the bytes, so the sections have to be taken in
 * file order, and inflates the first three in the new layout; WriteLessonFile puts them down in
 * the same order. Section lengths are 64-bit, low byte first.
 */
#include "common/lessonFile.h"

#include "common/myUtils.h"
#include "platform/rtl/streams.h"

#include <cstring>
#include <zlib.h>

namespace {

// The lesson's sections as read: the reading position, the bytes.
struct TLessonCursor {
    // A reference, so the bytes must outlive the cursor.
    const QByteArray& Bytes;
    int64_t At = 0;
    bool NonPositiveIsEmpty = false;

    // The next section, or false when its length is negative (unless such a length is an
    // empty section) or runs past the end.
    bool Next(QByteArray& Out)
    {
        if (Bytes.size() - At < 8)
            return false;
        int64_t length = 0;
        // Goes from the highest byte down and shifts as unsigned, so a negative length forms
        // without signed overflow. The byte 05 followed by seven zero bytes gives 5.
        for (int i = 7; i >= 0; --i)
            length = int64_t(uint64_t(length) << 8 | uint8_t(Bytes[qsizetype(At + i)]));
        if (length <= 0 && NonPositiveIsEmpty) {
            Out.clear();
            At += 8;
            return true;
        }
        // The length is compared with the bytes left instead of being added to At, so a huge one
        // cannot overflow. At stays where it was on failure.
        if (length < 0 || length > Bytes.size() - At - 8)
            return false;
        Out = Bytes.mid(qsizetype(At + 8), qsizetype(length));
        At += 8 + length;
        return true;
    }
};

// A failure comes back as an empty array, so the caller cannot tell it from a section that
// inflates to nothing.
QByteArray inflateLessonSection(const QByteArray& Packed)
{
    TMemoryStream source(Packed);
    TMemoryStream target;
    TInflateOptions options;
    options.Cap = LessonSectionCap;
    if (!InflateZlib(target, source, options))
        return {};
    return target.Bytes();
}

QByteArray deflateLessonSection(const QByteArray& Plain)
{
    // size goes in as the room of the buffer and comes back as the bytes used, which is why out is
    // cut to it afterwards.
    uLongf size = compressBound(uLong(Plain.size()));
    QByteArray out(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(Plain.constData()), uLong(Plain.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

void putLessonSection(QByteArray& Out, const QByteArray& Section)
{
    const auto length = uint64_t(Section.size());
    for (int i = 0; i < 8; ++i)
        Out.append(char((length >> (8 * i)) & 0xff));
    Out.append(Section);
}

} // namespace

bool ReadLessonFile(const QByteArray& Bytes, TLessonFile& Lesson, const TLessonReadRules& Rules)
{
    // Starting from an empty lesson keeps nothing of an earlier read when this one stops early.
    Lesson = TLessonFile();
    // A file of under four bytes keeps 0 here and so counts as the old layout.
    uint32_t first = 0;
    if (Bytes.size() >= 4)
        for (int i = 3; i >= 0; --i)
            first = first << 8 | uint8_t(Bytes[i]);
    Lesson.NewLayout = first == NewLessonLayout;
    // The new layout's sections start at byte 4 + 1024 = 1028.
    TLessonCursor cursor{Bytes, Lesson.NewLayout ? 4 + LessonHeaderBytes : 0,
                         Rules.NonPositiveIsEmpty};
    if (cursor.At > Bytes.size())
        return false;
    // The third section fills Frames or Actions, whichever belongs to the layout; the other stays
    // empty.
    QByteArray* sections[4] = {&Lesson.Record, &Lesson.TimePoints,
                               Lesson.NewLayout ? &Lesson.Frames : &Lesson.Actions, &Lesson.Audio};
    for (int i = 0; i < 4; ++i) {
        QByteArray section;
        if (!cursor.Next(section))
            return false;
        // The cursor has already passed the section, so audio over the cap is dropped and the read
        // still succeeds.
        if (i == 3 && section.size() > Rules.AudioCap)
            section.clear();
        *sections[i] = Lesson.NewLayout && i < 3 ? inflateLessonSection(section) : section;
    }
    return true;
}

QByteArray WriteLessonFile(const TLessonFile& Lesson)
{
    QByteArray out;
    if (Lesson.NewLayout) {
        // Low byte first, as ReadLessonFile puts it together: 201408 is 0x312C0 and is stored as
        // C0 12 03 00.
        for (int i = 0; i < 4; ++i)
            out.append(char((NewLessonLayout >> (8 * i)) & 0xff));
        out.append(QByteArray(qsizetype(LessonHeaderBytes), '\0'));
        putLessonSection(out, deflateLessonSection(Lesson.Record));
        putLessonSection(out, deflateLessonSection(Lesson.TimePoints));
        putLessonSection(out, deflateLessonSection(Lesson.Frames));
    } else {
        putLessonSection(out, Lesson.Record);
        putLessonSection(out, Lesson.TimePoints);
        putLessonSection(out, Lesson.Actions);
    }
    putLessonSection(out, Lesson.Audio);
    return out;
}
