#pragma once
// The course lessons the stand-in serves: two lesson files made at start, one of the new
// layout and one of the old, both with boards at 0, 4 and 9 s over a ten-second Ogg tone,
// offered by the download server under the names below; and the lesson page that gives a
// lesson's file name for its id ("POST /newhistory/GetJiangjieFileName.php", form field
// "id"; "meiyou" for an id it does not know).

#include <QByteArray>
#include <QString>

namespace devserver {

struct TDataFolder;
class TWebPages;

// The lessons' ids (the teaching zone's seeded courses) and their names on the download
// service.
inline constexpr int NewLayoutLessonId = 601;
inline constexpr int OldLayoutLessonId = 602;
QString LessonFileName(int Id);

// A lesson file with three boards (one, two and three black stones) at 0, 4000 and 9000 ms.
QByteArray MakeStandInLesson(bool NewLayout);

// Adds both lesson files to the download server's files.
void AddLessonFiles(TDataFolder& Data);
// The lesson page, on every web host.
void AddLessonPages(TWebPages& Pages);

} // namespace devserver
