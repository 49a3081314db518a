#pragma once

// The media files of the textbook chapters: listen lessons (".mCTN") made from an SGF record
// and a plan of when the board shows which position, and lesson videos as ".mov" parts or as
// ".dat" pieces of one movie. Everything is made in memory, the same bytes for the same plan,
// so the chapter seed and the tests that use these as fixtures get stable files.
#include <QByteArray>
#include <QList>
#include <cstdint>

#include "platform/media/mediaEncoder.h"

namespace devserver::homework {

// One moment of a listen lesson: from TimeMs on, the board shows the position after the first
// Moves moves of the record's main line (its setup stones always stand).
struct TLessonScene {
    uint32_t TimeMs = 0;
    int32_t Moves = 0;
};

struct TLessonPlan {
    QByteArray Sgf;             // the record, one game tree
    QList<TLessonScene> Scenes; // in time order
    double AudioSeconds = 10;   // the narration: a tone of this length, FLAC in Ogg
    int32_t AudioRate = 8000;
};

// The bytes of a listen lesson: the first word 201408, a header of 1024 zero bytes, then the
// record stream, the event list (one event per scene, at the scene's frame), the board frames
// (each behind its 4-byte time stamp) and the Ogg audio, the first three deflated. An SGF
// that does not read, a move off its board or a scene beyond its moves raises EDataError.
QByteArray WriteLessonMedia(const TLessonPlan& Plan);

// The number of moves of the record's main line (what a scene may ask for at most); an SGF
// that does not read or a move off its board raises EDataError.
int32_t LessonMoves(const QByteArray& Sgf);

// One ".mov" part: the clip of Form (MJPEG pictures, PCM sound); EDataError when it cannot be
// made.
QByteArray WriteMovPart(const media::TMovClipForm& Form);

// The word of the first two bytes of a packed ".dat" piece (E0 07 on disk).
inline constexpr uint16_t PackedVideoMarker = 2016;

// Movie cut into Count ".dat" pieces of nearly equal size. Plain pieces put together give
// Movie; Packed pieces each start with the marker, and what follows the markers, put together
// and inflated as one zlib stream, gives Movie.
QList<QByteArray> WriteDatParts(const QByteArray& Movie, int Count, bool Packed);

} // namespace devserver::homework
