/*
 * Tests the stores of chapters, problems and issues against real database files in a temporary
 * directory. Records go in through a helper and come back through its searches; where the stored
 * form matters, a second connection reads or prepares the tables with plain SQL. The fixture gives
 * each test its own directory, so no test meets the rows of another. The later tests cover texts
 * that look like SQL, a table from before the creator column, and the helpers shared through a
 * THomeworkContext.
 */
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

#include "homework/DBHelperForArrangeHomework.h"
#include "homework/DBHelperForChapter.h"
#include "homework/homeworkContext.h"
#include "platform/db/sqlDatabase.h"
#include "platform/rtl/exceptions.h"

namespace homework {
namespace {

// A chapter of the sources given as name, size and version.
std::unique_ptr<TSingleChapterItem>
storeChapter(const QString& ClassId, const QString& ChapterId, const QString& Name,
             const std::vector<std::tuple<QString, int32_t, QString>>& Sources)
{
    // The number of slots is fixed here, before the loop fills them; an empty list gives a chapter
    // without sources.
    auto item = std::make_unique<TSingleChapterItem>(int32_t(Sources.size()));
    for (size_t i = 0; i < Sources.size(); ++i) {
        auto s = std::make_unique<TChapterSourceItem>();
        s->SourceName = std::get<0>(Sources[i]);
        s->Size = std::get<1>(Sources[i]);
        s->Version = std::get<2>(Sources[i]);
        item->SetChapterSource(int32_t(i), std::move(s));
    }
    item->ClassId = ClassId;
    item->ChapterId = ChapterId;
    item->ChapterName = Name;
    item->PlayType = TPlayTypeEnum::tpSound;
    return item;
}

// Counts over a connection of its own, so it sees what has reached the file. The table name is
// joined into the text because SQL cannot bind a name as a parameter. -1 means that no row came
// back, which no test expects.
int64_t storeRowCount(const QString& Path, const QString& Table)
{
    TSqlDatabase db(Path, {TSqlOpenMode::ReadWrite});
    TSqlStatement s(db, "select count(*) from " + Table);
    return s.Step() ? s.Int64(0) : -1;
}

// Grade and class are the same for each issue, so tests tell them apart by number, title, date and
// creator. HasSubmit is not set here; a test that needs it sets it on the result.
std::unique_ptr<TWorkSeries> storeSeries(const QString& Number, const QString& Title,
                                         const QDate& Date, const QString& Creator)
{
    auto w = std::make_unique<TWorkSeries>();
    w->SeriesNumber = Number;
    w->Title = Title;
    w->Grade = "3";
    w->ClassRoomName = "一班";
    w->ClassRoomID = "11";
    w->ArrangeDate = Date;
    w->CreatorID = Creator;
    return w;
}

// Keeps the order of the list, so one comparison checks both which issues came and in what order.
QStringList seriesNumbers(const TObjectStringList<TWorkSeries>& List)
{
    QStringList numbers;
    for (int i = 0; i < List.Count(); ++i)
        numbers << List.Objects(i)->SeriesNumber;
    return numbers;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory, which
// QTemporaryDir removes at the end.
class StoreTest : public ::testing::Test {
protected:
    // Builds the path only; the file appears when a helper or a connection opens it.
    QString PathOf(const QString& Name) const { return FDir.filePath(Name); }
    QTemporaryDir FDir;
};

} // namespace

// Class id and chapter id together identify a chapter. The second insert with "7" and "3"
// therefore rewrites the row's name and lists, and the third source comes in with it.
TEST_F(StoreTest, ChapterStoredTwiceIsOneUpdatedRow)
{
    const QString db = PathOf("teachclass.db");
    TChapterDBHelper store(db);
    ASSERT_TRUE(store.InsertANewChapter(
        *storeChapter("7", "3", "第一课", {{"a.dat", 100, "1"}, {"b.mp4", 2000, "2"}})));
    ASSERT_TRUE(store.InsertANewChapter(
        *storeChapter("7", "3", "第一课（新）",
                      {{"a.dat", 120, "3"}, {"b.mp4", 2000, "2"}, {"c.exercise", 5, "1"}})));
    EXPECT_EQ(storeRowCount(db, "teachclass_chapter"), 1);

    const auto back = store.SearchChapterByClassIDAndChapterID("7", "3");
    // ASSERT, because the lines below dereference the result; an unknown chapter answers null, as
    // the search for "7" and "4" shows.
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ChapterName, "第一课（新）");
    EXPECT_EQ(back->ClassId, "7");
    EXPECT_EQ(back->ChapterId, "3");
    EXPECT_EQ(back->PlayType, TPlayTypeEnum::tpSound);
    ASSERT_EQ(back->FSrcCount, 3);
    EXPECT_EQ(back->GetChapterSource(0)->SourceName, "a.dat");
    EXPECT_EQ(back->GetChapterSource(0)->Size, 120);
    EXPECT_EQ(back->GetChapterSource(0)->Version, "3");
    EXPECT_EQ(back->GetChapterSource(2)->SourceName, "c.exercise");
    // storeChapter leaves this name unset; it is found again from the source names when the row is
    // read.
    EXPECT_EQ(back->ExerciseSrcName, "c.exercise");
    EXPECT_EQ(store.SearchChapterByClassIDAndChapterID("7", "4"), nullptr);

    // The stored form of the lists.
    TSqlDatabase raw(db, {TSqlOpenMode::ReadWrite});
    TSqlStatement s(raw, "select package, package_size, version from teachclass_chapter");
    ASSERT_TRUE(s.Step());
    // The three columns are parallel lists joined with # inside brackets: the first entries,
    // a.dat, 120 and 3, belong to one source.
    EXPECT_EQ(s.Text(0), "[a.dat#b.mp4#c.exercise]");
    EXPECT_EQ(s.Text(1), "[120#2000#5]");
    EXPECT_EQ(s.Text(2), "[3#2#1]");
}

// Chapters are ordered by id as a number; as text, "12" would come before "3". A bad id makes an
// insert answer false, while a damaged row makes a search raise.
TEST_F(StoreTest, ChaptersOfACourseComeByChapterIdAndBadRowsRaise)
{
    const QString db = PathOf("teachclass.db");
    TChapterDBHelper store(db);
    // Stored out of order, so the order of the rows cannot pass for sorting.
    for (const char* id : {"12", "3", "7"})
        ASSERT_TRUE(store.InsertANewChapter(*storeChapter("5", id, id, {{"x.dat", 1, "1"}})));
    ASSERT_TRUE(store.InsertANewChapter(*storeChapter("6", "1", "other", {})));
    auto list = store.SearchChapterByClassID(5);
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ(list->Objects(0)->ChapterId, "3");
    EXPECT_EQ(list->Objects(1)->ChapterId, "7");
    EXPECT_EQ(list->Objects(2)->ChapterId, "12");
    EXPECT_EQ(list->Objects(0)->ExerciseSrcName, "") << "x.dat holds no exercises";
    auto none = store.SearchChapterByClassID(6);
    // One chapter came back, and its empty lists read as no sources.
    ASSERT_EQ(none->Count(), 1);
    EXPECT_EQ(none->Objects(0)->FSrcCount, 0);

    // A failing insert stores nothing: an id that is not a number, on either side.
    EXPECT_FALSE(store.InsertANewChapter(*storeChapter("5", "x", "bad", {{"y.dat", 1, "1"}})));
    EXPECT_FALSE(store.InsertANewChapter(*storeChapter("x", "9", "bad", {{"y.dat", 1, "1"}})));
    // Three chapters of course 5 and one of course 6; the two refused inserts added nothing.
    EXPECT_EQ(storeRowCount(db, "teachclass_chapter"), 4);

    // A row whose lists differ in length reaches the caller as an error.
    {
        TSqlDatabase raw(db, {TSqlOpenMode::ReadWrite});
        // Two names and two versions but one size. It takes plain SQL to write such a row, since
        // storeChapter takes the three values of a source together.
        raw.Exec("insert into teachclass_chapter (chapter_id,name,package,package_size,version,"
                 "parent_id,play_type) values (1,'n','[a#b]','[1]','[1#1]',8,1)");
    }
    // Both searches must raise, so a caller cannot take a damaged row for a missing chapter.
    EXPECT_THROW(store.SearchChapterByClassID(8), Exception);
    EXPECT_THROW(store.SearchChapterByClassIDAndChapterID("8", "1"), Exception);
}

// Calls FillSources directly, without a database. The last part of a name decides whether it is
// the exercise source: "b.x.exercise1" is, although more text follows the word, while
// "b.exercise.dat" is not.
TEST_F(StoreTest, ChapterListsReadBackFromAnyText)
{
    // Empty text and empty brackets both mean no sources. In the last case "[#]" is two empty
    // versions, which matches its two packages.
    const struct {
        const char* Package;
        const char* Sizes;
        const char* Versions;
        int Count;
        const char* Exercise;
    } cases[] = {
        {"[]", "[]", "[]", 0, ""},
        {"", "", "", 0, ""},
        {"[a.exercise]", "[3]", "[1]", 1, "a.exercise"},
        {"[a.dat#b.exercise.dat]", "[1#2]", "[1#1]", 2, ""},
        {"[a.dat#b.x.exercise1]", "[1#2]", "[#]", 2, "b.x.exercise1"},
    };
    for (const auto& c : cases) {
        TSingleChapterItem item;
        TChapterDBHelper::FillSources(item, c.Package, c.Sizes, c.Versions);
        EXPECT_EQ(item.FSrcCount, c.Count) << c.Package;
        EXPECT_EQ(item.ExerciseSrcName, c.Exercise) << c.Package;
    }
    TSingleChapterItem item;
    // A size that is not a number fails in conversion. The next line has two packages but one
    // version, so it fails on the length instead.
    EXPECT_THROW(TChapterDBHelper::FillSources(item, "[a]", "[x]", "[1]"), EConvertError);
    EXPECT_THROW(TChapterDBHelper::FillSources(item, "[a#b]", "[1#2]", "[1]"), ERangeError);
}

// Storing the same problem in the same issue again refreshes its time and leaves the rest as first
// stored, so the title "ignored" must not come back.
TEST_F(StoreTest, ProblemAddedTwiceIsOneRowWithAFreshTime)
{
    const QString db = PathOf("homework_manage.db");
    THomeworkDBHelper store(db);
    TSingleHomeWork work;
    work.WorkID = "p1`q1";
    work.Title = "吃子 1";
    work.PackageName = "p1.dat";
    work.FileName = "q1.sgf";
    work.FileSource = "1";
    work.BelongTo = "20240102030405";
    work.UpdateTime = QDateTime(QDate(2024, 1, 2), QTime(0, 0));
    ASSERT_TRUE(store.InsertANewHomework(work));
    work.Title = "ignored";
    // Differs from the first time in both date and time of day, so a kept old value or a lost
    // clock time would show.
    work.UpdateTime = QDateTime(QDate(2024, 1, 3), QTime(9, 8, 7));
    ASSERT_TRUE(store.InsertANewHomework(work));
    EXPECT_EQ(storeRowCount(db, "arrange_homework"), 1);

    auto list = store.SearchHomework("20240102030405");
    ASSERT_EQ(list->Count(), 1);
    // Refers to an object that list owns, so it must not be used once list is assigned again
    // below.
    const TSingleHomeWork& back = *list->Objects(0);
    EXPECT_EQ(back.WorkID, "p1`q1");
    EXPECT_EQ(back.Title, "吃子 1");
    EXPECT_EQ(back.PackageName, "p1.dat");
    EXPECT_EQ(back.FileName, "q1.sgf");
    EXPECT_EQ(back.FileSource, "1");
    EXPECT_EQ(back.BelongTo, "20240102030405");
    EXPECT_EQ(back.UpdateTime, QDateTime(QDate(2024, 1, 3), QTime(9, 8, 7)));

    // Rows come in stored order; deletes answer whether a row went.
    TSingleHomeWork second = work;
    // This id sorts before "p1`q1" but is stored after it, so the check below tells stored order
    // from key order.
    second.WorkID = "p0`q0";
    second.UpdateTime = QDateTime(QDate(2024, 1, 4), QTime(0, 0));
    ASSERT_TRUE(store.InsertANewHomework(second));
    list = store.SearchHomework("20240102030405");
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Objects(0)->WorkID, "p1`q1");
    EXPECT_EQ(list->Objects(1)->UpdateTime, QDateTime(QDate(2024, 1, 4), QTime(0, 0)));
    // Work id and issue must both match; a known problem under another issue is left alone.
    EXPECT_FALSE(store.DeleteHomeworkByWorkIdAndBelongTo("p1`q1", "other"));
    EXPECT_TRUE(store.DeleteHomeworkByWorkIdAndBelongTo("p1`q1", "20240102030405"));
    EXPECT_FALSE(store.DeleteHomeworkByWorkIdAndBelongTo("p1`q1", "20240102030405"));
    EXPECT_TRUE(store.DeleteHomeworkByBelongTo("20240102030405"));
    EXPECT_FALSE(store.DeleteHomeworkByBelongTo("20240102030405"));
}

// Midnight is written as a bare date and other times with the clock added. Reading takes both
// forms, and a bare date comes back as 00:00, so the short form loses nothing.
TEST_F(StoreTest, StoredTimesKeepTheirTwoForms)
{
    EXPECT_EQ(FormatStoreTime(QDateTime(QDate(2024, 5, 6), QTime(0, 0))), "2024-05-06");
    EXPECT_EQ(FormatStoreTime(QDateTime(QDate(2024, 5, 6), QTime(23, 0, 1))),
              "2024-05-06 23:00:01");
    EXPECT_EQ(ParseStoreTime("2024-05-06"), QDateTime(QDate(2024, 5, 6), QTime(0, 0)));
    EXPECT_EQ(ParseStoreTime("2024-05-06 23:00:01"), QDateTime(QDate(2024, 5, 6), QTime(23, 0, 1)));
    // Text in neither form, or none at all, gives an invalid QDateTime instead of an exception.
    EXPECT_FALSE(ParseStoreTime("yesterday").isValid());
    EXPECT_FALSE(ParseStoreTime("").isValid());
}

// Newest means stored last, not dated last: s4 of 1 March comes before s2 of 2 March.
TEST_F(StoreTest, IssuesOfAnAccountNewestFirstAndByDate)
{
    const QString db = PathOf("homework_manage.db");
    TWorkSeriesDBHelper store(db);
    const QDate day(2024, 3, 1), next(2024, 3, 2);
    ASSERT_TRUE(store.InsertANewWorkSeries(*storeSeries("s1", "a", day, "t1")));
    ASSERT_TRUE(store.InsertANewWorkSeries(*storeSeries("s2", "b", next, "t1")));
    ASSERT_TRUE(store.InsertANewWorkSeries(*storeSeries("s3", "c", day, "t2")));
    ASSERT_TRUE(store.InsertANewWorkSeries(*storeSeries("s4", "d", day, "t1")));

    // An empty date turns the date filter off, while the account still counts: s3 belongs to t2
    // and is left out.
    EXPECT_EQ(seriesNumbers(*store.SearchWorkSeriesByDate("", "t1")),
              QStringList({"s4", "s2", "s1"}));
    EXPECT_EQ(seriesNumbers(*store.SearchWorkSeriesByDate("2024-03-01", "t1")),
              QStringList({"s4", "s1"}));
    // The one issue of t2 is dated 1 March, so nothing fits; the answer is an empty list, not
    // null.
    EXPECT_EQ(seriesNumbers(*store.SearchWorkSeriesByDate("2024-03-02", "t2")), QStringList());
    EXPECT_EQ(seriesNumbers(*store.SearchWorkSeriesByDate("", "nobody")), QStringList());

    // An update changes title, grade, date and class, never the submission or the creator.
    auto changed = storeSeries("s1", "a2", next, "t9");
    // Set only to show that the update does not take it over; the row must still read false.
    changed->HasSubmit = true;
    changed->Grade = "5";
    ASSERT_TRUE(store.InsertANewWorkSeries(*changed));
    auto list = store.SearchWorkSeriesByDate("2024-03-02", "t1");
    // s1 has moved to 2 March and is still found under t1, though the record named t9. It comes
    // after s2, so the update kept its old place and made no new row.
    ASSERT_EQ(seriesNumbers(*list), QStringList({"s2", "s1"}));
    const TWorkSeries& s1 = *list->Objects(1);
    EXPECT_EQ(s1.Title, "a2");
    EXPECT_EQ(s1.Grade, "5");
    EXPECT_EQ(s1.ArrangeDate, next);
    EXPECT_EQ(s1.ClassRoomName, "一班");
    EXPECT_EQ(s1.ClassRoomID, "11");
    EXPECT_FALSE(s1.HasSubmit);
    EXPECT_EQ(s1.CreatorID, "t1");

    EXPECT_TRUE(store.DeleteWorkSeriesBySerialNumber("s2"));
    EXPECT_FALSE(store.DeleteWorkSeriesBySerialNumber("s2"));
    // Four were stored, the update added none and one was deleted.
    EXPECT_EQ(storeRowCount(db, "homework_series"), 3);
}

// Stores a text that would end a quoted literal and drop table x if it were joined into a
// statement. It must come back unchanged from the searches, and x must still exist.
TEST_F(StoreTest, RecordTextsNeverReachTheStatements)
{
    const QString db = PathOf("homework_manage.db");
    const QString hostile = QStringLiteral("'; drop table x; --");
    {
        // Create, because the file does not exist yet. The block closes this connection before the
        // helpers open the same file.
        TSqlDatabase raw(db, {TSqlOpenMode::Create});
        raw.Exec("create table x(a)");
    }
    TWorkSeriesDBHelper series(db);
    THomeworkDBHelper works(db);
    auto issue = storeSeries(hostile, hostile, QDate(2024, 1, 1), hostile);
    ASSERT_TRUE(series.InsertANewWorkSeries(*issue));
    auto list = series.SearchWorkSeriesByDate("", hostile);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Objects(0)->Title, hostile);
    EXPECT_EQ(list->Objects(0)->SeriesNumber, hostile);

    TSingleHomeWork work;
    work.WorkID = hostile;
    work.Title = hostile;
    work.BelongTo = hostile;
    ASSERT_TRUE(works.InsertANewHomework(work));
    // The list is a temporary that lasts until the end of this statement, long enough for the
    // comparison.
    EXPECT_EQ(works.SearchHomework(hostile)->Objects(0)->Title, hostile);

    // The text contains no #, so it stays a single entry in the stored name and version lists.
    TChapterDBHelper chapters(PathOf("teachclass.db"));
    ASSERT_TRUE(
        chapters.InsertANewChapter(*storeChapter("1", "2", hostile, {{hostile, 1, hostile}})));
    EXPECT_EQ(chapters.SearchChapterByClassIDAndChapterID("1", "2")->ChapterName, hostile);
    // x was made without rows, so a count of 0 is the expected answer from a table that still
    // exists.
    EXPECT_EQ(storeRowCount(db, "x"), 0) << "the table is still there";
}

// Opening a table that lacks creator_id adds the column. Its old rows name no creator and are
// listed for any account, so t1 sees its own issue and both old ones, and t2 sees just the old
// ones.
TEST_F(StoreTest, OldIssueStoreGainsTheCreatorColumn)
{
    const QString db = PathOf("homework_manage.db");
    {
        TSqlDatabase raw(db, {TSqlOpenMode::Create});
        raw.Exec("create table homework_series(id integer PRIMARY KEY AUTOINCREMENT, "
                 "serial_number text,title text,grade text,classroom_name text,classroom_id "
                 "text,arrange_date text,has_submit integer)");
        // One row submitted and one not; the submitted one is read back below to show that the
        // flag survives the change of the table.
        raw.Exec("insert into homework_series (serial_number,title,arrange_date,has_submit) "
                 "values ('old1','旧作业','2023-09-01',0), ('old2','交了','2023-09-02',1)");
    }
    {
        // Lives in its own block, so the file is closed before it is opened again further down.
        TWorkSeriesDBHelper store(db);
        EXPECT_TRUE(store.BasicDB().IsFieldExists("homework_series", "creator_id"));
        ASSERT_TRUE(store.InsertANewWorkSeries(*storeSeries("new", "新", QDate(2024, 1, 1), "t1")));
        for (const char* account : {"t1", "t2"}) {
            auto list = store.SearchWorkSeriesByDate("", account);
            const QStringList expected = QString(account) == "t1"
                                             ? QStringList({"new", "old2", "old1"})
                                             : QStringList({"old2", "old1"});
            EXPECT_EQ(seriesNumbers(*list), expected) << account;
        }
        auto old = store.SearchWorkSeriesByDate("2023-09-02", "anyone");
        ASSERT_EQ(old->Count(), 1);
        EXPECT_TRUE(old->Objects(0)->HasSubmit);
        EXPECT_EQ(old->Objects(0)->ArrangeDate, QDate(2023, 9, 2));
    }
    // Opening again changes nothing more.
    TWorkSeriesDBHelper again(db);
    // Two old rows and one new: the second opening neither repeats nor loses a row.
    EXPECT_EQ(storeRowCount(db, "homework_series"), 3);
}

// The context keeps one helper of each kind. Asking again with the same path answers the same
// object; ReleaseInstance empties the slot, so the next request builds a helper on the path it is
// given.
TEST_F(StoreTest, SharedInstancesTakeTheLatestPath)
{
    THomeworkContext context;
    const QString chapters = PathOf("teachclass.db");
    const QString issues = PathOf("homework_manage.db");
    TChapterDBHelper& c = TChapterDBHelper::GetInstance(context, chapters);
    // Compares addresses, as two separate helpers on one file would otherwise look alike.
    EXPECT_EQ(&TChapterDBHelper::GetInstance(context, chapters), &c);
    TWorkSeriesDBHelper& w = TWorkSeriesDBHelper::GetInstance(context, issues);
    THomeworkDBHelper& h = THomeworkDBHelper::GetInstance(context, issues);
    // DBPath is shared by the helpers and holds the path given last, not the one for chapters.
    EXPECT_EQ(context.DBPath, issues);
    ASSERT_TRUE(w.InsertANewWorkSeries(*storeSeries("s", "t", QDate(2024, 1, 1), "u")));
    TSingleHomeWork work;
    work.WorkID = "w";
    work.BelongTo = "s";
    ASSERT_TRUE(h.InsertANewHomework(work));
    // Both helpers work on one file, each with its own table.
    EXPECT_EQ(storeRowCount(issues, "homework_series"), 1);
    EXPECT_EQ(storeRowCount(issues, "arrange_homework"), 1);
    // Checked before the release, so that the same check at the end proves the new helper created
    // the file.
    EXPECT_FALSE(QFileInfo::exists(PathOf("other.db")));
    // From here on c refers to a released helper and must not be used.
    TChapterDBHelper::ReleaseInstance(context);
    EXPECT_EQ(context.ChapterDBSlot, nullptr);
    TChapterDBHelper::GetInstance(context, PathOf("other.db"));
    EXPECT_TRUE(QFileInfo::exists(PathOf("other.db")));
    TWorkSeriesDBHelper::ReleaseInstance(context);
    THomeworkDBHelper::ReleaseInstance(context);
}

} // namespace homework
