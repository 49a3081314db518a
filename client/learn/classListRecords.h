#pragma once
// The hall's messages of the voice-classroom list read from their streams, the local list's
// lines and load rules, and the order and filter of the three pages: functions apart from the
// frame, so that they are tested and fuzzed alone.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/common.h"

class TMemoryStream;

namespace learn {

// One live class record (kinds 4 and 18) from the stream's position. A record cut short raises
// EReadError and leaves Room as it was.
void ReadLiveClass(TMemoryStream& In, TSingleRoom& Room);
// Today's classes of a joined kind-4 list, read from the start until the position reaches
// the size minus 1; each gets ShowType 1. A record cut short raises EReadError.
std::vector<TSingleRoom> ReadLiveClassList(TMemoryStream& In);
// One downloadable class record (kind 15) from the stream's position; raises like
// ReadLiveClass.
void ReadDownloadableClass(TMemoryStream& In, TSingleRoom& Room);

// The hall's answer to a download request (kind 16).
struct TDownloadAnswer {
    int32_t RID = 0;
    uint8_t Answer = 0;
    QString ServerPath;  // the file's name on the download server
    QString HttpAddress; // the download page
};
// Reads the answer from the start of the stream; raises EReadError when it is cut short.
TDownloadAnswer ReadDownloadAnswer(TMemoryStream& In);

// Pairs u32 RID, u32 seconds (kind 13) from the start until the stream ends; a pair cut short
// raises EReadError.
QList<QPair<int32_t, int32_t>> ReadStartTimes(TMemoryStream& In);
// Pairs u32 RID, u8 download type (kind 14) from the start; raises like ReadStartTimes.
QList<QPair<int32_t, int32_t>> ReadDownloadIds(TMemoryStream& In);

// ----- the local list

// The classes of the local list's lines (classroom::LocalClassLine) as they come back at start: a
// line that does not read is dropped, a downloaded class (2) whose class file FileExists denies
// (asked by the RID, the file's name coming from nothing else) is dropped, a waiting one (3)
// becomes paused (4), a failed one (5) paused with nothing downloaded, and only the first line of a
// RID is kept. Each gets ShowType 3 and its count of StudyLines ("RID n").
std::vector<TSingleRoom> LoadLocalClasses(const QStringList& Lines,
                                          const std::function<bool(int32_t RID)>& FileExists,
                                          const QStringList& StudyLines);
// The count of RID in the study lines ("RID n" a line), 0 when it has none.
int32_t StudyCount(const QStringList& StudyLines, int32_t RID);

// ----- order and filter

// The order value of a class of today's list from its status and Enterable.
int32_t TodaySortValue(const TSingleRoom& Room);
// Today's list: SortValue set, then higher value first, earlier start first.
void SortToday(std::vector<TSingleRoom>& Rooms);
// The class review list: download type, then download state ascending, latest start first.
void SortHistory(std::vector<TSingleRoom>& Rooms);

// What a page keeps of its classes.
struct TPageFilter {
    QString Search;        // contained in the name or the teacher's shown name; empty: all
    int32_t SchoolID = 0;  // 0: all
    QString TeacherName;   // the teacher's user name; empty: all
    bool UseDates = false; // the date range applies (a confirmed filter of pages 2 and 3)
    QDate StartDate;       // from 00:00 of this day
    QDate StopDate;        // to the end of this day
};
bool ClassListed(const TSingleRoom& Room, const TPageFilter& Filter);

} // namespace learn
