#pragma once

// The problem-library host's pages ("/wxqipuku/..."): the libraries of a teacher's school,
// creating, renaming and deleting a library, its question list with versions, a question's
// record, deleting a question and the multipart upload of a problem. Every page that changes
// a library checks that the named teacher owns it.
#include <QString>
#include <cstdint>

#include "devserver/homework/homeworkState.h"
#include "devserver/homework/libraryState.h"
#include "devserver/homework/teacherPages.h"
#include "devserver/webPages.h"

namespace devserver::homework {

// What the version list answers under "garbage": seven fields, one short of a question.
constexpr const char* VersionListGarbage = "1|f|0|1|0|x|j|";

class TLibraryPages {
public:
    TLibraryPages(TLibraryState& Libraries, const TTeacherPages& Teachers, THomeworkState& State);

    // getkulist.php?uid=: every library of the teacher's school, kid`name`owner`alias a line.
    TPageReply LibraryList(const TPageRequest& R) const;
    // chuti_kucreate.php?uid=&ku=&kid=: kid 0 creates ("success KID" or "fail"), a kid of
    // uid renames ("updatesuccess"), anything else "fail".
    TPageReply CreateOrRename(const TPageRequest& R, int64_t Now);
    // chuti_deleteku.php?a=&b=: "deleteok" for a library b of a, else "fail".
    TPageReply DeleteLibrary(const TPageRequest& R, int64_t Now);
    // gettimuversion_hb.php?kid=: eight fields a question, each ended by "|".
    TPageReply VersionList(const TPageRequest& R) const;
    // chuti_getallqipu.php?a=&b=: the record stream of question b of a library of a.
    TPageReply Record(const TPageRequest& R) const;
    // chuti_deleteqipu.php?a=&b=: "zuoye" for a question set as homework, else "ok" once
    // removed; "fail" for a question of no library of a.
    TPageReply DeleteQuestion(const TPageRequest& R, int64_t Now);
    // chuti_kushangchuan.php (POST multipart): "ok" once stored, "fail" with status 400 when
    // a check fails (nothing stored). Every upload goes to the state page with its fields.
    TPageReply Upload(const TPageRequest& R, int64_t Now);

private:
    TLibraryState& FLibraries;
    const TTeacherPages& FTeachers;
    THomeworkState& FState;
};

// The text fields of an upload form (empty for a missing part).
TUploadFields UploadFieldsOf(const TPageRequest& R);

} // namespace devserver::homework
