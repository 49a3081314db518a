#pragma once

// The textbook road's pages of the homework program on the web service host: the course
// catalogue one level at a time (for students and for teachers), the entries' icons, a
// course's chapters with their packages of sources, the sources' downloads, the download
// record, and the control page that publishes a new edition of a source. The switches are
// the homework module's, which serves these pages.
#include <QString>
#include <cstdint>

#include "devserver/homework/courseMedia.h"
#include "devserver/homework/homeworkState.h"
#include "devserver/webPages.h"

namespace devserver::homework {

// The pages' paths.
inline constexpr const char* CourseListPage = "/dudizuzaduz/hezi/teachclass/getkechengt.php";
inline constexpr const char* TeacherCourseListPage =
    "/dudizuzaduz/hezi/teachclass/getkechengt_teacher.php";
inline constexpr const char* ChapterListPage = "/dudizuzaduz/hezi/teachclass/getzhangjiet_pc.php";
inline constexpr const char* SourceDownloadPage = "/dudizuzaduz/hezi/teachclass/kcdownload.php";
inline constexpr const char* CourseIconFolder = "/dudizuzaduz/hezi/teachclass/kcicon/";
inline constexpr const char* DownloadRecordPage =
    "/dudizuzaduz/hezi/teachclass/addDownloadRecord.php";
inline constexpr const char* PublishPage = "/_dev/homework/publish";

class TCoursePages {
public:
    TCoursePages(TCourseMedia& Media, THomeworkState& State) : FMedia(Media), FState(State) {}

    // {"items": [...]}: the entries under "pid", the last on the shelf first (the program
    // sorts them by "seq"); icons at IconUri (an address ending in "/").
    TPageReply Catalogue(const TPageRequest& R, const QString& IconUri) const;
    // {"classid": N, "items": [...]}: the chapters of course "classid", each package's names,
    // sizes and versions as "[a#b#...]" texts, the sources at SourceUri.
    TPageReply Chapters(const TPageRequest& R, const QString& SourceUri) const;
    // The bytes of the listed source "fname", or null.
    const QByteArray* SourceBytes(const TPageRequest& R) const;
    // An icon's bytes by its file name, or null.
    const QByteArray* IconBytes(const QString& FileName) const { return FMedia.Icon(FileName); }
    // Records the chapter download; "ok".
    TPageReply DownloadRecord(const TPageRequest& R, int64_t Now);
    // ?course=&chapter=&source=[&add=1]: the changed or added sources and their versions as
    // JSON, or 400 / 404 with the fault.
    TPageReply Publish(const TPageRequest& R, int64_t Now);

private:
    TCourseMedia& FMedia;
    THomeworkState& FState;
};

} // namespace devserver::homework
