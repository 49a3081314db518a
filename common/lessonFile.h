#pragma once
// A course lesson file read from its bytes: the record, the audio time points, the board
// frames (or, in the old layout, the action list they are drawn from) and the Ogg audio.
// The main client's lesson player and the homework program's listen frame read it alike.
//
// New layout: u32 201408, 1024 header bytes, then four sections, each an i64 length and its
// bytes; the first three are zlib streams, the audio is stored as it is. Old layout (any
// other first word): four sections from byte 0, nothing compressed.

#include <QByteArray>
#include <cstdint>

// The first word of a lesson of the new layout.
constexpr uint32_t NewLessonLayout = 201408;
// Bytes of the new layout's header after its first word.
constexpr int64_t LessonHeaderBytes = 1024;
// The most a compressed section may inflate to.
constexpr int64_t LessonSectionCap = int64_t(64) << 20;

struct TLessonFile {
    bool NewLayout = false;
    QByteArray Record;     // the record stream
    QByteArray TimePoints; // the audio time points (the older form in the old layout)
    QByteArray Frames;     // new layout: the board frames, each a u32 time then the frame
    QByteArray Actions;    // old layout: the action list the frames are drawn from
    QByteArray Audio;      // the Ogg audio
};

// How a reader treats the sections' lengths.
struct TLessonReadRules {
    // A length of 0 or less is an empty section and the reading goes on (otherwise a
    // negative length ends it).
    bool NonPositiveIsEmpty = false;
    // The most bytes the stored audio may have; a longer audio section is read as empty.
    int64_t AudioCap = INT64_MAX;
};

// Reads Bytes into Lesson. Each section's length is checked against the bytes left: a
// section that runs past the end, or a negative length, ends the reading with the sections
// before it kept. A compressed section that is damaged or inflates past the cap is empty.
// False when the file ended before its four sections.
bool ReadLessonFile(const QByteArray& Bytes, TLessonFile& Lesson,
                    const TLessonReadRules& Rules = {});

// The bytes of a lesson file with these sections (the writer of test and stand-in lessons):
// new layout with a zeroed header and the first three sections deflated, or the old layout.
QByteArray WriteLessonFile(const TLessonFile& Lesson);
