/*
 * Answers the homework web pages from the seed data and from what clients send while the server
 * runs. LoadData fills the stores, AddPages ties each path to an answer, and the pages added
 * through its helper pass through Serve, which records the request, applies the fault switches and
 * calls the answer. Platform and school scores are written back into FData, where later list
 * requests read them. Teacher, library, school work and course pages live in objects of their own,
 * and AddPages makes empty ones where LoadData has left none.
 */
#include "devserver/homework/homeworkPages.h"

#include <QDateTime>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

#include "common/myUtils.h"
#include "devserver/dataFolder.h"
#include "devserver/homework/teacherData.h"
#include "devserver/serverContext.h"
#include "devserver/serverState.h"
#include "platform/os/settings.h"

namespace devserver::homework {

namespace {

// The folders of the pages.
constexpr const char* TeachClass = "/dudizuzaduz/hezi/teachclass/";
constexpr const char* SchoolWork = "/dudizuzaduz/hezi/zuoye/";
constexpr const char* DownloadPage = "/dudizuzaduz/hezi/teachclass/hmdownload.php";

// The finish text of an issue row once its score is in.
QString platformFinishedText()
{
    // This text is compared as well as written: PlatformScore takes a row whose Finish differs
    // from it as not yet done. A seed row that is meant to be finished must carry exactly this
    // text.
    return QStringLiteral("已完成");
}

// What the list pages answer under "garbage": no field, no line of any kind.
constexpr const char* GarbageText = "garbage";

// Downloads under "stall" send this much at the most.
constexpr int64_t StallBytes = 64 * 1024;

// A record text cut into lines of at most MaxRecordLine characters, never next to a blank
// (the program may trim what it cuts).
constexpr qsizetype MaxRecordLine = 64;

// Joining the lines again gives Text back unchanged, as blanks are moved inside a line and not
// dropped. With a blank at index 63 of 100 characters the cut goes from 64 back to 62: the first
// line holds 62 characters, and the blank becomes the second character of the next line.
QStringList recordLines(const QString& Text)
{
    QStringList lines;
    qsizetype at = 0;
    // Strictly more than the limit, so a text of exactly 64 characters stays one line.
    while (Text.size() - at > MaxRecordLine) {
        qsizetype cut = at + MaxRecordLine;
        while (cut > at + 1 && (Text[cut - 1].isSpace() || Text[cut].isSpace()))
            --cut;
        // The search has run back to a single character, as in a long run of blanks. The cut then
        // returns to the full width, so such a text does not fall apart into lines of one
        // character.
        if (cut == at + 1)
            cut = at + MaxRecordLine;
        lines << Text.mid(at, cut - at);
        at = cut;
    }
    // This line is added even for an empty text, so the result has at least one line;
    // PlatformProblemsText relies on that when it calls last().
    lines << Text.mid(at);
    return lines;
}

// A decimal number of a query, or -1.
int64_t queryNumber(const TPageRequest& R, const QString& Key, int64_t Max)
{
    bool ok = false;
    const qlonglong v = R.Value(Key).toLongLong(&ok);
    // Max itself is allowed: with Max 100, "100" gives 100, while "101", "-5", "abc" and an empty
    // text give -1. Callers can therefore test for a negative number alone.
    return ok && v >= 0 && v <= Max ? v : -1;
}

// The account a request names, for the per-user switches.
QString homeworkPageUser(const TPageRequest& R)
{
    // The issue pages name the title or the serial number "a" and the teacher "f".
    if (R.Path.endsWith(QLatin1String("/sczuoye.php")) ||
        R.Path.endsWith(QLatin1String("/delzuoye.php")))
        return R.Value(QStringLiteral("f"));
    // The course pages name the account "d" ("a" of the download record is the series).
    if (R.Path == QLatin1String(CourseListPage) || R.Path == QLatin1String(TeacherCourseListPage) ||
        R.Path == QLatin1String(DownloadRecordPage))
        return R.Value(QStringLiteral("d"));
    // The first key with a value wins, so a request with both "a" and "f" counts as the account in
    // "a". The pages whose "a" is something else must return before this loop.
    for (const char* key : {"user_name", "a", "f", "uid", "hname"}) {
        const QString v = R.Value(QString::fromLatin1(key));
        if (!v.isEmpty())
            return v;
    }
    // Requests that name no account in the query, such as an upload, may name the teacher in a
    // part of the body.
    return R.PartText(QStringLiteral("teacher"));
}

TPageReply bytesReply(const QByteArray& Bytes)
{
    TPageReply r;
    r.Body = Bytes;
    r.Type = "application/octet-stream";
    return r;
}

} // namespace

// Carries a student's platform score into the views of other people; the caller has already set
// the student's own rows. The score is replaced each time, but the counts move only when NewlyDone
// is set, so sending a score again does not count the student twice.
void ShowPlatformScore(TPlatformData& Platform, const QString& Student, int ZuoyeId,
                       const QString& Score, bool NewlyDone)
{
    // Adds By to a number kept as text and stops at zero: "3" with 1 becomes "4", "0" with -1
    // stays "0". A text that is no number is left as it is.
    const auto count = [](QString& Text, int By) {
        bool ok = false;
        const int n = Text.toInt(&ok);
        if (ok)
            Text = QString::number(std::max(0, n + By));
    };
    // operator[] makes an empty entry for an unknown issue, which is taken out again after the
    // loop.
    for (QList<TPlatformRow>& page : Platform.StudentPages[ZuoyeId]) {
        for (TPlatformRow& row : page) {
            if (row.Account == Student) {
                row.Score = Score;
                row.Finish = platformFinishedText();
            }
        }
    }
    if (Platform.StudentPages.value(ZuoyeId).isEmpty())
        Platform.StudentPages.remove(ZuoyeId);
    if (!NewlyDone)
        return;
    // The issue counts once as done: on the school's overview and on the teacher's issue
    // rows (students done, students not done).
    for (QList<TPlatformRow>& rows : Platform.Ranking) {
        for (TPlatformRow& row : rows)
            if (row.Account == Student)
                count(row.Finish, 1);
    }
    // The teachers' counts change only if the student stands on one of the issue's student pages;
    // otherwise the issue's totals do not cover this student.
    bool listed = false;
    for (const QList<TPlatformRow>& page : Platform.StudentPages.value(ZuoyeId))
        for (const TPlatformRow& row : page)
            listed = listed || row.Account == Student;
    if (!listed)
        return;
    for (TPlatformAccount& account : Platform.Accounts) {
        for (TPlatformRow& row : account.Rows) {
            if (row.Kind == u"laoshizuoyelist" && row.ZuoyeId == ZuoyeId) {
                // In a teacher's row Finish holds the students done and Score those still to do: 5
                // and 3 become 6 and 2.
                count(row.Finish, 1);
                count(row.Score, -1);
            }
        }
    }
}

// The text is the title, the id, and then for each problem a question block and an answer block. A
// block is made of filler lines, the record cut by recordLines, and "|end" on its last line.
QString PlatformProblemsText(const TPlatformHomework& Homework, TProblemRecords& Problems)
{
    QStringList lines{Homework.Title, QString::number(Homework.Id)};
    for (int i = 0; i < Homework.Problems.size(); ++i) {
        const TPlatformProblem& p = Homework.Problems[i];
        for (const auto& [kind, sgf] :
             {std::pair{QChar(u'Q'), p.Question}, std::pair{QChar(u'A'), p.Answer}}) {
            // The program drops a block's first 11 lines; the id line is the first block's
            // first.
            const int filler = lines.size() == 2 ? 10 : 11;
            // For the first problem the question gets Q1-01 to Q1-10 and the answer A1-01 to
            // A1-11. Only the first block finds exactly two lines before it, so a line added to
            // the head would upset this test.
            for (int k = 1; k <= filler; ++k)
                lines << QStringLiteral("%1%2-%3").arg(kind).arg(i + 1).arg(k, 2, 10, QChar(u'0'));
            QStringList text = recordLines(Problems.Get(sgf, QString(), 0).Text);
            // The mark is glued to the last record line, which can so reach 68 characters.
            text.last() += QStringLiteral("|end");
            lines << text;
        }
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

THomeworkModule::THomeworkModule(TServerContext& Context) : TLinkModule(Context) {}

THomeworkModule::~THomeworkModule() = default;

QList<TSwitchDecl> THomeworkModule::OwnSwitches() const
{
    QList<TSwitchDecl> list;
    // These names are the ones SwitchOn is asked for in this module; a new switch needs its name
    // here as well as at its use.
    for (const char* name : {"error", "empty", "garbage", "nostart", "truncate", "stall",
                             "refusesubmit", "zerosource", "noicon"})
        list.append({QString::fromLatin1(name), TSwitchValue::None});
    // The number says which upload fails; see Upload.
    list.append({QStringLiteral("failupload"), TSwitchValue::Count});
    return list;
}

// Has to run before AddPages, which adds one page for each course icon it finds in FCourseMedia;
// icons loaded later would have no page.
void THomeworkModule::LoadData(const TDataFolder& Data)
{
    // FData comes first, because each of the stores below is built from it or from its problem
    // records.
    FData = LoadHomeworkData(Data.Dir);
    FPackages = std::make_unique<THomeworkPackages>(FData);
    makeTeacherSide(LoadTeacherSide(FData));
    bool present = false;
    const QByteArray school =
        ReadHomeworkSeed(FData.Dir, QStringLiteral("schoolwork.json"), present);
    TSchoolWorkSeed seed;
    // Without schoolwork.json the seed stays empty, and the school work pages are still made.
    if (present)
        seed = ParseSchoolWork(school, QStringLiteral("homework/schoolwork.json"), *FData.Problems);
    FSchoolWork = std::make_unique<TSchoolWorkPages>(std::move(seed), FData.Problems);
    // Every chapter's media made now, so that a request finds them ready.
    FCourseMedia = std::make_unique<TCourseMedia>(
        LoadCourseData(FData), TCourseProblems{TextbookProblems(FData), FData.Problems});
}

QJsonObject THomeworkModule::StateJson() const
{
    QJsonObject o = FState.ToJson();
    if (FSchoolWork) {
        const QJsonObject school = FSchoolWork->StateJson();
        // The school work's keys are laid beside those of FState in one flat object, so a key used
        // by both would show the school work's value.
        for (auto it = school.begin(); it != school.end(); ++it)
            o.insert(it.key(), it.value());
    }
    return o;
}

void THomeworkModule::makeTeacherSide(TTeacherSide Side)
{
    // The libraries are loaded while Side.Teachers is still whole, since the next statement moves
    // it away. FLibrary comes last because it takes *FTeacher.
    FLibraries.Load(Side.Libraries, Side.Teachers, *FData.Problems,
                    QStringLiteral("homework/libraries.json"));
    FTeacher = std::make_unique<TTeacherPages>(std::move(Side.Teachers), FData, FLibraries, FState);
    FLibrary = std::make_unique<TLibraryPages>(FLibraries, *FTeacher, FState);
}

void THomeworkModule::WriteSettings(TPlatformSettings& Settings) const
{
    // Both hosts are the main web host, which serves every page on the web port.
    Settings.HomeworkHost = FContext.Settings.MainHost();
    Settings.LibraryHost = FContext.Settings.MainHost();
}

std::unique_ptr<TLinkHandler> THomeworkModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

void THomeworkModule::AddPages(TWebPages& Pages)
{
    // The answers below use these objects without testing for null, so they must exist even if no
    // data was loaded.
    if (!FPackages)
        FPackages = std::make_unique<THomeworkPackages>(FData);
    if (!FTeacher)
        makeTeacherSide(TTeacherSide());
    // The handler keeps Kind, Answer and Garbage by value, but Garbage is a bare pointer, so it
    // must be a constant text. UserKey is given for the pages where homeworkPageUser has a fixed
    // key of its own, "d" or "f", and the two must agree.
    const auto add = [this, &Pages](const QString& Path, TPageKind Kind, TAnswer Answer,
                                    const char* Garbage = GarbageText, const char* UserKey = "") {
        Pages.Add(
            Path,
            [this, Kind, Answer, Garbage](const TPageRequest& R) {
                return Serve(R, Kind, Answer, Garbage);
            },
            false, false, false, QString::fromLatin1(UserKey));
    };
    using K = TPageKind;
    // The kind decides what Serve may do to a reply: List and TeacherList can be replaced by the
    // garbage text, JsonList is cut in half instead, and the two teacher kinds can stall. Download
    // pages get their faults in Deliver.
    add(QLatin1String(TeachClass) + QStringLiteral("gethmver.php"), K::List,
        [this](const TPageRequest& R) { return VersionList(R); });
    add(QString::fromLatin1(DownloadPage), K::Download,
        [this](const TPageRequest& R) { return Download(R); });
    add(QStringLiteral("/dudizuzaduz/homework_all.php"), K::List,
        [this](const TPageRequest& R) { return PlatformList(R); });
    add(QStringLiteral("/dudizuzaduz/getalltimu_test.php"), K::List,
        [this](const TPageRequest& R) { return PlatformProblems(R); });
    add(QStringLiteral("/dudizuzaduz/addscore_test.php"), K::Other,
        [this](const TPageRequest& R) { return PlatformScore(R); });
    add(QLatin1String(TeachClass) + QStringLiteral("getclassname.php"), K::List,
        [this](const TPageRequest& R) { return ClassNames(R); });
    add(QLatin1String(SchoolWork) + QStringLiteral("getzuoyelist_shb.php"), K::List,
        [this](const TPageRequest& R) { return IssueList(R); });
    add(QLatin1String(SchoolWork) + QStringLiteral("tijiaocj.php"), K::Other,
        [this](const TPageRequest& R) { return SchoolResult(R); });
    add(QLatin1String(SchoolWork) + QStringLiteral("getzuoyeqipudaan.php"), K::Other,
        [this](const TPageRequest& R) { return AnswerCheck(R); });
    add(QStringLiteral("/wxqipuku/student_getqipu.php"), K::Other,
        [this](const TPageRequest& R) { return LibraryRecord(R); });

    // The textbook courses.
    if (!FCourseMedia)
        FCourseMedia = std::make_unique<TCourseMedia>();
    // Made after the media, which it takes by dereferencing the pointer.
    FCourses = std::make_unique<TCoursePages>(*FCourseMedia, FState);
    // Students and teachers get the same catalogue. The icon address is worked out for each
    // request, since it depends on the host the request came in on.
    for (const char* page : {CourseListPage, TeacherCourseListPage})
        add(
            QString::fromLatin1(page), K::JsonList,
            [this](const TPageRequest& R) {
                return FCourses->Catalogue(R, PageUrl(R, CourseIconFolder));
            },
            GarbageText, "d");
    add(QString::fromLatin1(ChapterListPage), K::JsonList, [this](const TPageRequest& R) {
        return FCourses->Chapters(R, PageUrl(R, SourceDownloadPage));
    });
    add(QString::fromLatin1(SourceDownloadPage), K::Download,
        [this](const TPageRequest& R) { return SourceDownload(R); });
    // An icon is a page of its own: only a listed icon has one.
    for (const TCatalogueEntry& e : FCourseMedia->Catalogue())
        add(QLatin1String(CourseIconFolder) + e.IconFile(), K::Download,
            [this, file = e.IconFile()](const TPageRequest& R) { return CourseIcon(R, file); });
    add(
        QString::fromLatin1(DownloadRecordPage), K::Other,
        [this](const TPageRequest& R) { return FCourses->DownloadRecord(R, FContext.Clock.Now()); },
        GarbageText, "d");

    // The teacher's pages of the web service host.
    add(
        QLatin1String(SchoolWork) + QStringLiteral("getzuoyelist.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FTeacher->IssueList(R); }, IssueListGarbage);
    add(
        QLatin1String(SchoolWork) + QStringLiteral("sczuoye.php"), K::TeacherOther,
        [this](const TPageRequest& R) {
            // The refusal comes before Submit, so a refused issue is not stored.
            if (SwitchOn(R, "refusesubmit"))
                return TPageReply::Text(QStringLiteral("fail"));
            return FTeacher->Submit(R, FContext.Clock.Now());
        },
        GarbageText, "f");
    add(
        QLatin1String(SchoolWork) + QStringLiteral("delzuoye.php"), K::TeacherOther,
        [this](const TPageRequest& R) { return FTeacher->Delete(R, FContext.Clock.Now()); },
        GarbageText, "f");
    add(
        QLatin1String(SchoolWork) + QStringLiteral("getxscj.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FTeacher->StatusRows(R); }, StatusGarbage);
    add(QStringLiteral("/dudizuzaduz/homework_test.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FTeacher->PlatformList(R); });
    add(QStringLiteral("/dudizuzaduz/Myzuoye_test.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FTeacher->StudentCompletion(R); });
    add(QStringLiteral("/dudizuzaduz/student_zuoye_test.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FTeacher->Ranking(R); });

    // The problem-library host.
    const QString library = QStringLiteral("/wxqipuku/");
    add(library + QStringLiteral("getkulist.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FLibrary->LibraryList(R); });
    add(library + QStringLiteral("chuti_kucreate.php"), K::TeacherOther,
        [this](const TPageRequest& R) {
            return FLibrary->CreateOrRename(R, FContext.Clock.Now());
        });
    add(library + QStringLiteral("chuti_deleteku.php"), K::TeacherOther,
        [this](const TPageRequest& R) { return FLibrary->DeleteLibrary(R, FContext.Clock.Now()); });
    add(
        library + QStringLiteral("gettimuversion_hb.php"), K::TeacherList,
        [this](const TPageRequest& R) { return FLibrary->VersionList(R); }, VersionListGarbage);
    add(library + QStringLiteral("chuti_getallqipu.php"), K::TeacherOther,
        [this](const TPageRequest& R) { return FLibrary->Record(R); });
    add(library + QStringLiteral("chuti_deleteqipu.php"), K::TeacherOther,
        [this](const TPageRequest& R) {
            return FLibrary->DeleteQuestion(R, FContext.Clock.Now());
        });
    // Uploads go through this module's own Upload, which counts them for "failupload", before they
    // reach FLibrary.
    add(library + QStringLiteral("chuti_kushangchuan.php"), K::TeacherOther,
        [this](const TPageRequest& R) { return Upload(R); });

    // The school's own homework on the problem-library host and its exercise sets.
    if (!FSchoolWork)
        FSchoolWork = std::make_unique<TSchoolWorkPages>(TSchoolWorkSeed(), FData.Problems);
    const QString schoolWork = QStringLiteral("/qipuku/zuoye/");
    // These four pages are answered by const methods of one signature, so a table of method
    // pointers can add them in one loop.
    const struct {
        const char* Page;
        TPageKind Kind;
        TPageReply (TSchoolWorkPages::*Answer)(const TPageRequest&) const;
    } readPages[] = {{"getzuoyelist.php", K::List, &TSchoolWorkPages::IssueList},
                     {"getzuoyetimu.php", K::List, &TSchoolWorkPages::IssueProblems},
                     {"getqipu.php", K::Other, &TSchoolWorkPages::Record},
                     {"chacuoti.php", K::List, &TSchoolWorkPages::WrongBook}};
    // The handler copies the method pointer, not p, and reads FSchoolWork when the request comes.
    for (const auto& p : readPages)
        add(schoolWork + QLatin1String(p.Page), p.Kind,
            [this, answer = p.Answer](const TPageRequest& R) { return (*FSchoolWork.*answer)(R); });
    add(schoolWork + QStringLiteral("wanchengzuoye_new.php"), K::Other,
        [this](const TPageRequest& R) { return FSchoolWork->PartDone(R); });
    add(schoolWork + QStringLiteral("sccuoti.php"), K::Other,
        [this](const TPageRequest& R) { return FSchoolWork->StoreWrong(R); });
    const QString mobile = QStringLiteral("/dudizuzaduz/mobile/");
    add(mobile + QStringLiteral("xuexiaoxiti.htm"), K::List,
        [this](const TPageRequest& R) { return FSchoolWork->SetList(R); });
    add(mobile + QStringLiteral("getxiti.php"), K::List,
        [this](const TPageRequest& R) { return FSchoolWork->SetProblems(R); });
    add(mobile + QStringLiteral("getxitiqipu.php"), K::Other,
        [this](const TPageRequest& R) { return FSchoolWork->SetProblem(R); });

    // The two pages from here on are added directly and not through the helper, so Serve does not
    // see them: they are not recorded in FState and no switch changes their replies.
    Pages.Add(
        QStringLiteral("/_dev/homework/state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(StateJson())); }, true,
        true);
    Pages.Add(
        QString::fromLatin1(PublishPage),
        [this](const TPageRequest& R) { return FCourses->Publish(R, FContext.Clock.Now()); }, true,
        true);
}

// The switch is looked up for the account that homeworkPageUser finds, so one user's pages can
// fail while another's work.
bool THomeworkModule::SwitchOn(const TPageRequest& R, const char* Switch) const
{
    return FContext.Switches.On(Link(), homeworkPageUser(R), QString::fromLatin1(Switch));
}

TPageReply THomeworkModule::Serve(const TPageRequest& R, TPageKind Kind, const TAnswer& Answer,
                                  const char* Garbage)
{
    // Recorded before any switch is looked at, so a request answered with an error shows in the
    // state too.
    FState.Request(R.Path, R.Query, FContext.Clock.Now());
    const bool teacher = Kind == TPageKind::TeacherList || Kind == TPageKind::TeacherOther;
    // Returns before Answer is called, so a failed request changes no data.
    if (SwitchOn(R, "error"))
        return TPageReply::Error(500, QStringLiteral("error"));
    TPageReply reply;
    // Under "empty", and under "garbage" for the two list kinds, Answer is not called either: a
    // score sent while "empty" is on is not stored. A JsonList page does run its answer, and a
    // body of 101 bytes is then cut to 50.
    if (SwitchOn(R, "empty"))
        reply = TPageReply::Text(QString());
    else if ((Kind == TPageKind::List || Kind == TPageKind::TeacherList) && SwitchOn(R, "garbage"))
        reply = TPageReply::Text(QString::fromLatin1(Garbage));
    else
        reply = Answer(R);
    // Broken JSON: the reply cut in the middle, so a reader finds no whole document.
    if (Kind == TPageKind::JsonList && reply.Status == 200 && SwitchOn(R, "garbage"))
        reply.Body.truncate(reply.Body.size() / 2);
    // This comes after the reply is made, so a submission that stalls has already been stored by
    // its answer, unless "empty" took its place. Downloads stall in Deliver, after their first
    // bytes.
    if (teacher && SwitchOn(R, "stall")) {
        // The status line goes out, then nothing: the body must hold a byte to hold back.
        if (reply.Body.isEmpty())
            reply.Body = " ";
        reply.StallAfter = 0;
    }
    return reply;
}

TPageReply THomeworkModule::Upload(const TPageRequest& R)
{
    const QString user = homeworkPageUser(R);
    if (FContext.Switches.On(Link(), user, QStringLiteral("failupload"))) {
        const int64_t n = FContext.Switches.Number(Link(), user, QStringLiteral("failupload"), 1);
        // With the number 3, the first two uploads go through, the third gets the error and is not
        // stored, and the fourth goes through again. The counter is one for the whole module, not
        // one for each user.
        if (++FUploadsWhileFailing == n)
            return TPageReply::Error(500, QStringLiteral("error"));
    } else {
        // An upload from a user without the switch starts the count afresh, so turning the switch
        // on later counts from one again.
        FUploadsWhileFailing = 0;
    }
    return FLibrary->Upload(R, FContext.Clock.Now());
}

// Each package gives five fields: name, version, size in bytes, download address and "x". All
// fields are joined by "~" in one run, so the reader has to count in fives, and a mode with no
// packages gives an empty text.
TPageReply THomeworkModule::VersionList(const TPageRequest& R) const
{
    const QString url = PageUrl(R, DownloadPage);
    QStringList fields;
    for (const TPackageEntry& e : FData.Packages) {
        // Compared as text, so "1" matches mode 1 and "01" does not.
        if (QString::number(e.Mode) != R.Value(QStringLiteral("lb")))
            continue;
        const QByteArray* bytes = FPackages->Find(e.Name);
        // The size is that of the bytes Download sends. It is 0 for an empty database and also for
        // a package that was not built.
        fields << e.Name << QString::number(e.Version) << QString::number(bytes ? bytes->size() : 0)
               << url << QStringLiteral("x");
    }
    return TPageReply::Text(fields.join(u'~'));
}

TPageReply THomeworkModule::Download(const TPageRequest& R) const
{
    // Only the listed packages, by name: the request never names a path.
    const QByteArray* bytes = FPackages->Find(R.Value(QStringLiteral("fname")));
    if (!bytes)
        return TPageReply::Error(404, QStringLiteral("unknown package"));
    // An empty database is found and goes out as an empty body; the 404 above is for names without
    // an entry.
    return Deliver(R, *bytes);
}

TPageReply THomeworkModule::SourceDownload(const TPageRequest& R) const
{
    const QByteArray* bytes = FCourses->SourceBytes(R);
    // An unknown source is refused before "zerosource" is looked at, so that switch empties only
    // sources that exist.
    if (!bytes)
        return TPageReply::Error(404, QStringLiteral("unknown source"));
    if (SwitchOn(R, "zerosource"))
        return bytesReply(QByteArray());
    return Deliver(R, *bytes);
}

TPageReply THomeworkModule::CourseIcon(const TPageRequest& R, const QString& FileName) const
{
    // FileName was fixed when the page was added and is not taken from the request.
    const QByteArray* bytes = FCourses->IconBytes(FileName);
    if (!bytes || SwitchOn(R, "noicon"))
        return TPageReply::Error(404, QStringLiteral("no icon"));
    TPageReply reply = Deliver(R, *bytes);
    // Deliver marks its bytes as a plain octet stream; a PNG icon gets its picture type here.
    if (FileName.endsWith(QLatin1String(".png")))
        reply.Type = "image/png";
    return reply;
}

// Uses the host the request reached and the port of the "web" entry, so the addresses in a reply
// lead back to this server.
QString THomeworkModule::PageUrl(const TPageRequest& R, const char* Path) const
{
    return QStringLiteral("http://%1:%2%3")
        .arg(R.LocalHost)
        .arg(FContext.Ports.value(QStringLiteral("web")))
        .arg(QLatin1String(Path));
}

// Sends Bytes from the position in "fstart", which lets a client go on with a broken download. For
// 1000 bytes and fstart 400 the body is the last 600.
TPageReply THomeworkModule::Deliver(const TPageRequest& R, const QByteArray& Bytes) const
{
    int64_t start = 0;
    if (!R.Value(QStringLiteral("fstart")).isEmpty()) {
        // A missing fstart means the beginning, but one that is no number or is negative is an
        // error and is not read as 0.
        start = queryNumber(R, QStringLiteral("fstart"), std::numeric_limits<int64_t>::max());
        if (start < 0)
            return TPageReply::Error(400, QStringLiteral("fstart is a byte position"));
    }
    // Stands after the check, so a bad fstart is refused under this switch too; a good one is
    // ignored and the whole content goes out.
    if (SwitchOn(R, "nostart"))
        start = 0;
    // A position past the end is pulled back to the size and gives an empty body. The smaller
    // value also fits qsizetype, whatever number was sent.
    TPageReply reply = bytesReply(Bytes.mid(qsizetype(std::min<int64_t>(start, Bytes.size()))));
    const int64_t owed = reply.Body.size();
    // Half of what is owed from the start position, not of the whole: 600 bytes owed are cut after
    // 300.
    if (SwitchOn(R, "truncate"))
        reply.CutAfter = owed / 2;
    // At least one byte is held back: 100000 bytes stall after 65536, but 600 stall after 599. An
    // empty body has nothing to hold back and is sent as it is.
    if (SwitchOn(R, "stall") && owed > 0)
        reply.StallAfter = std::min(StallBytes, owed - 1);
    return reply;
}

TPageReply THomeworkModule::PlatformList(const TPageRequest& R) const
{
    // An account that is not in the seed gets the same "nozuoye" as one marked as having no
    // homework, while an account marked Empty gets an empty body.
    const auto it = FData.Platform.Accounts.constFind(R.Value(QStringLiteral("user_name")));
    if (it == FData.Platform.Accounts.constEnd() ||
        it->Reply == TPlatformAccount::TReply::NoHomework)
        return TPageReply::Text(QStringLiteral("nozuoye"));
    if (it->Reply == TPlatformAccount::TReply::Empty)
        return TPageReply::Text(QString());
    QStringList lines;
    for (const TPlatformRow& row : it->Rows)
        lines << row.Line();
    return TPageReply::Text(lines.join(QStringLiteral("\r\n")));
}

TPageReply THomeworkModule::PlatformProblems(const TPageRequest& R) const
{
    // The limit is the largest int, so the conversion below loses nothing. A bad number arrives as
    // -1, and the test for id < 0 refuses it whatever the lookup finds.
    const int64_t id = queryNumber(R, QStringLiteral("zuoyeid"), 2147483647);
    const auto it = FData.Platform.Homework.constFind(int(id));
    // An issue that is not there is "empty", which the main client reads as unavailable.
    if (id < 0 || it == FData.Platform.Homework.constEnd())
        return TPageReply::Text(QStringLiteral("empty"));
    return TPageReply::Text(PlatformProblemsText(*it, *FData.Problems));
}

TPageReply THomeworkModule::PlatformScore(const TPageRequest& R)
{
    const QString user = R.Value(QStringLiteral("user_name"));
    const int64_t id = queryNumber(R, QStringLiteral("zuoyeid"), 2147483647);
    const int64_t score = queryNumber(R, QStringLiteral("score"), 100);
    // Both numbers are checked before anything is changed, so a refused request leaves the rows as
    // they were.
    if (id < 0 || score < 0)
        return TPageReply::Error(400, QStringLiteral("zuoyeid and score (0 to 100) are numbers"));
    const QString scoreText = QString::number(score);
    bool applied = false;
    bool newlyDone = false;
    auto it = FData.Platform.Accounts.find(user);
    if (it != FData.Platform.Accounts.end()) {
        for (TPlatformRow& row : it->Rows) {
            if (row.Kind == u"zuoyelist" && row.ZuoyeId == id) {
                // Must be read before Finish is overwritten two lines below; afterwards the row
                // would look done already, and the counts in ShowPlatformScore would not move.
                newlyDone = newlyDone || row.Finish != platformFinishedText();
                row.Score = scoreText;
                row.Finish = platformFinishedText();
                row.Finished = row.Total;
                applied = true;
            }
        }
    }
    // A score for an issue that is not on the student's own list does not reach the other views.
    if (applied)
        ShowPlatformScore(FData.Platform, user, int(id), scoreText, newlyDone);
    // Recorded whether or not a row took the score; applied keeps the difference, as the client
    // gets "ok" in both cases.
    FState.Score(user, QString::number(id), scoreText, applied, FContext.Clock.Now());
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply THomeworkModule::ClassNames(const TPageRequest& R) const
{
    const QString account = R.Value(QStringLiteral("f"));
    // A teacher known to FTeacher gets the classes held there, and the classes of school.json are
    // used for other accounts. An account in neither gives an empty text.
    const TTeacher* teacher = FTeacher->Teacher(account);
    QStringList fields;
    for (const TSchoolClass& c : teacher ? teacher->Classes : FData.School.Classes.value(account))
        fields << c.Name << c.Id;
    return TPageReply::Text(fields.join(u'~'));
}

TPageReply THomeworkModule::IssueList(const TPageRequest& R) const
{
    const QString student = R.Value(QStringLiteral("f"));
    const QList<TIssue> issues = FData.School.Issues.value(student);
    const QList<QStringList> submitted = FTeacher->StudentIssues(student);
    // "0" stands for no issues at all, so it is sent only when the seed and the teachers'
    // submissions are both empty.
    if (issues.isEmpty() && submitted.isEmpty())
        return TPageReply::Text(QStringLiteral("0"));
    QStringList fields;
    for (const TIssue& issue : issues)
        fields << issue.Fields();
    // Then the issues the teachers submitted here, in their order.
    for (const QStringList& issue : submitted)
        fields << issue;
    return TPageReply::Text(fields.join(u'~'));
}

// Here "f" is the kind of message and the account is in "a". Kind 1 is a result with its serial
// number in "b" and its score in "d"; kinds 2 and 3 are reports, which are only recorded.
TPageReply THomeworkModule::SchoolResult(const TPageRequest& R)
{
    const QString user = R.Value(QStringLiteral("a"));
    const QString kind = R.Value(QStringLiteral("f"));
    const int64_t now = FContext.Clock.Now();
    if (kind == u"1") {
        const QString serial = R.Value(QStringLiteral("b"));
        const int64_t score = queryNumber(R, QStringLiteral("d"), 100);
        // Stands before the first change, so a bad score touches neither the issue nor the
        // recorded state.
        if (score < 0)
            return TPageReply::Error(400, QStringLiteral("d is a score from 0 to 100"));
        bool applied = false;
        auto it = FData.School.Issues.find(user);
        if (it != FData.School.Issues.end()) {
            for (TIssue& issue : *it) {
                if (issue.Serial == serial) {
                    issue.Score = QString::number(score);
                    applied = true;
                }
            }
        }
        // A teacher's issue keeps the result as a row of its status page.
        const TAccount* account = FContext.State.FindAccount(user);
        // Called even if a seed issue has already taken the score; either of the two sets applied.
        // For a user without an account record the name falls back to the user text and the rank
        // stays empty.
        if (FTeacher->AddResult(
                user, serial, int(score), R.Value(QStringLiteral("e")),
                account ? account->ShownName : user,
                account ? RatingToRankText(account->Rating) : QString(),
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))))
            applied = true;
        // A result that matched no issue is recorded too, with applied false, and the client still
        // gets "ok".
        FState.Result(user, serial, R.Value(QStringLiteral("c")), QString::number(score),
                      R.Value(QStringLiteral("e")), applied, now);
    } else if (kind == u"2" || kind == u"3") {
        FState.Report(user, kind, R.Value(QStringLiteral("e")), R.Value(QStringLiteral("g")), now);
    } else {
        return TPageReply::Error(400, QStringLiteral("f is 1 (a result), 2 or 3 (a report)"));
    }
    return TPageReply::Text(QStringLiteral("ok"));
}

TPageReply THomeworkModule::AnswerCheck(const TPageRequest& R) const
{
    const QStringList right = FData.Answers.Answers.value(R.Value(QStringLiteral("g")));
    // The whole text must equal one of the listed answers, apart from blanks at its ends. If
    // "B[AB];W[CD];" is listed, the same moves in the other order give "0", and so does a problem
    // without listed answers.
    const bool ok = right.contains(R.Value(QStringLiteral("b")).trimmed());
    return TPageReply::Text(ok ? QStringLiteral("1") : QStringLiteral("0"));
}

TPageReply THomeworkModule::LibraryRecord(const TPageRequest& R) const
{
    const QString name = R.Value(QStringLiteral("a"));
    const auto it = FData.School.Records.constFind(name);
    // The seed's records come first, so a name that is also in a problem library gives the seed's
    // record.
    if (it != FData.School.Records.constEnd())
        return bytesReply(FData.Problems->Get(*it, QString(), 0).Stream);
    // A question of the problem libraries, by its file name.
    const TLibraryQuestion* q = FLibraries.FindQuestion(QString(), name);
    // A name found in neither place gets an empty body and not an error reply.
    return bytesReply(q ? q->Stream : QByteArray());
}

} // namespace devserver::homework
