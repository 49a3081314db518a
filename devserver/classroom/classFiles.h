#pragma once

// Recorded class files as the voice classroom client saves them, made by the stand-in from a
// class rendered ahead of time (RenderClass): the classroom list serves them for download and
// the replay's tests and benchmarks read them.
//
// The file is a u32 version word (10004: then u32 bits, rate and channels) and the records the
// client keeps, each [u32 N][type][body] as it came: board frames (99/101) and homework boards
// (99/46) each followed by a u32 stamp on the voice clock, notes (15), a homework start (5) with
// each homework board, a homework end (6) at "300009 … 0", a pause record (12) at each
// "300013 v", and the voice. Version 10001 keeps the voice frames of the room's form (41 to 44,
// the WAV header pieces 50) and its format frame (17); 10002 holds one Ogg tone of the class's
// length (type 20) in place of them; 10004 keeps the Speex packets (99/44) only.
#include <QByteArray>
#include <QList>
#include <cstdint>

#include "devserver/classroom/classRoom.h"

namespace devserver::classroom {

inline constexpr int32_t WavClassFile = 10001;
inline constexpr int32_t OggClassFile = 10002;
inline constexpr int32_t SpeexClassFile = 10004;

// The class file of Version holding Frames (received from class time 0 on); LengthMs is the
// length of the Ogg tone of version 10002. Empty for another version.
QByteArray WriteClassFile(const QList<TTimedFrame>& Frames, int32_t Version, int64_t LengthMs);

// The first UntilMs of Script played in a room of Config, recorded by a student present from
// the start, as a class file of Version.
QByteArray RecordClass(const TRoomConfig& Config, const QList<TClassAction>& Script,
                       TClassRecords& Records, int32_t Version, int64_t UntilMs);

} // namespace devserver::classroom
