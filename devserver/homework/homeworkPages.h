#pragma once

// The homework program's pages on the web service host ("/dudizuzaduz/...") and the
// problem-library host ("/wxqipuku/..."), both served with the other web pages: the resource
// packages and their downloads, platform homework, school homework, the category report, the
// answer check, the library's problem records, and the textbook courses (catalogue, icons,
// chapters, chapter sources, download record). Replies are GBK text unless said.
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>

#include "devserver/homework/courseData.h"
#include "devserver/homework/courseMedia.h"
#include "devserver/homework/coursePages.h"
#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkPackages.h"
#include "devserver/homework/homeworkState.h"
#include "devserver/homework/libraryPages.h"
#include "devserver/homework/libraryState.h"
#include "devserver/homework/schoolWork.h"
#include "devserver/homework/teacherPages.h"
#include "devserver/linkModule.h"
#include "devserver/webPages.h"

namespace devserver::homework {

// The module: pages only, no port of its own. Own switches (homework:SWITCH[@USER], the user
// named by the query's user_name, a, f, uid or hname, or the form's teacher; d on the course
// list and the download record): "error" (every page answers 500), "empty" (empty bodies),
// "garbage" (the list pages answer a text that parses as nothing, the course and chapter
// lists broken JSON), "nostart" (downloads send the whole file whatever fstart says),
// "truncate" (a download closes after half of what it owes), "stall" (a download sends its
// first 64 KB, never the whole, then nothing; a teacher's or library page its status line and
// then nothing), "refusesubmit" (sczuoye.php answers "fail" with status 200), "failupload=N"
// (the N-th upload since the switch was set answers 500), "zerosource" (a chapter source
// answers an empty body), "noicon" (course icons answer 404). Control pages:
// /_dev/homework/state, /_dev/homework/publish.
class THomeworkModule : public TLinkModule {
public:
    explicit THomeworkModule(TServerContext& Context);
    ~THomeworkModule() override;

    QString Link() const override { return QStringLiteral("homework"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    QList<TSwitchDecl> OwnSwitches() const override;
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    void WriteSettings(TPlatformSettings& Settings) const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    const THomeworkData& Data() const { return FData; }
    const THomeworkPackages& Packages() const { return *FPackages; }
    const THomeworkState& State() const { return FState; }
    const TLibraryState& Libraries() const { return FLibraries; }
    const TTeacherPages& TeacherPages() const { return *FTeacher; }
    const TCourseMedia& CourseMedia() const { return *FCourseMedia; }
    // The requests and scores, with the school homework's parts and wrong answers.
    QJsonObject StateJson() const;
    const TSchoolWorkPages* SchoolWorkPages() const { return FSchoolWork.get(); }
    // The same under "homework" of the server's state page: the requests and the scores.
    QJsonObject StatePart() const override { return StateJson(); }

private:
    // How the switches treat a page: a list page answers its garbage text under "garbage",
    // a JSON list the first half of its reply; a teacher's page (a list or not) stalls after
    // its status line under "stall".
    enum class TPageKind { List, JsonList, Other, Download, TeacherList, TeacherOther };
    using TAnswer = std::function<TPageReply(const TPageRequest&)>;

    // Records the request, applies the switches, then answers.
    TPageReply Serve(const TPageRequest& Request, TPageKind Kind, const TAnswer& Answer,
                     const char* Garbage);
    void makeTeacherSide(TTeacherSide Side);
    TPageReply Upload(const TPageRequest& R);
    bool SwitchOn(const TPageRequest& Request, const char* Switch) const;

    TPageReply VersionList(const TPageRequest& R) const;
    TPageReply Download(const TPageRequest& R) const;
    // Bytes from the request's fstart under the download switches.
    TPageReply Deliver(const TPageRequest& R, const QByteArray& Bytes) const;
    TPageReply SourceDownload(const TPageRequest& R) const;
    TPageReply CourseIcon(const TPageRequest& R, const QString& FileName) const;
    // The address of a page on the host the request asked.
    QString PageUrl(const TPageRequest& R, const char* Path) const;
    TPageReply PlatformList(const TPageRequest& R) const;
    TPageReply PlatformProblems(const TPageRequest& R) const;
    TPageReply PlatformScore(const TPageRequest& R);
    TPageReply ClassNames(const TPageRequest& R) const;
    TPageReply IssueList(const TPageRequest& R) const;
    TPageReply SchoolResult(const TPageRequest& R);
    TPageReply AnswerCheck(const TPageRequest& R) const;
    TPageReply LibraryRecord(const TPageRequest& R) const;

    THomeworkData FData;
    std::unique_ptr<THomeworkPackages> FPackages;
    THomeworkState FState;
    TLibraryState FLibraries;
    std::unique_ptr<TTeacherPages> FTeacher;
    std::unique_ptr<TLibraryPages> FLibrary;
    std::unique_ptr<TSchoolWorkPages> FSchoolWork;
    std::unique_ptr<TCourseMedia> FCourseMedia;
    std::unique_ptr<TCoursePages> FCourses;
    // The uploads seen while "failupload" is set.
    int64_t FUploadsWhileFailing = 0;
};

// Shows the score Student sent for issue ZuoyeId on the teacher's views: the student's rows
// of the issue's student list; when the issue is NewlyDone, one more done on the student's
// overview rows and, for a student the issue lists, on the teacher's issue rows.
void ShowPlatformScore(TPlatformData& Platform, const QString& Student, int ZuoyeId,
                       const QString& Score, bool NewlyDone);

// The text of the platform homework page of one homework: the title, the id, then for each
// problem a question and an answer block (11 lines the program passes over, the id line
// counting as the first block's first, then the record text over lines of at most 64
// characters, the last ending in "|" and a word).
QString PlatformProblemsText(const TPlatformHomework& Homework, TProblemRecords& Problems);

} // namespace devserver::homework
