// The course seed (courses.json, the lesson records of courses/): what it reads to, and the
// faults of its entries and descriptions, each with its line.
#include <gtest/gtest.h>

#include <QFile>

#include "devserver/dataFolder.h"
#include "devserver/homework/courseData.h"
#include "devserver/homework/courseMedia.h"
#include "homeworkTestSupport.h"

using namespace devserver::homework;

namespace {

// A course seed of one folder and one course of two chapters; the cases below break it.
const char* const SmallSeed = R"({
  "catalogue": [
    {"classid": 5, "icon": "f5", "name": "folder", "parentid": 0, "has": 1,
     "seq": 1, "anicount": 2, "updatetime": 10},
    {"classid": 51, "icon": "c51", "name": "course", "parentid": 5, "has": 0,
     "seq": 1, "anicount": 1, "updatetime": 11}
  ],
  "chapters": {
    "51": [
      {"id": 1, "name": "one", "playtype": 1, "packages": [[
        {"name": "a", "make": "video 2 1"},
        {"name": "a", "make": "exercise 3"}]]},
      {"id": 2, "name": "two", "playtype": 3, "packages": [[
        {"name": "b", "make": "exercise 30"}]]}
    ]
  }
}
)";

// An empty string means the text was read without a fault. Other exceptions are not caught and
// fail the test that called.
QString parseFault(const QByteArray& Bytes)
{
    try {
        ParseCourses(Bytes, QStringLiteral("courses.json"));
    } catch (const devserver::EDataError& e) {
        return e.Text();
    }
    return {};
}

} // namespace

TEST(CourseSeed, TheSeedReadsWhole)
{
    const THomeworkData homework = hwtest::SeedHomework();
    const TCourseData d = LoadCourseData(homework);
    ASSERT_EQ(d.Catalogue.size(), 12);
    const QList<TChapterPlan> chapters = d.Chapters.value(111);
    // Stops the test before chapters[0] and chapters[3] are indexed in a shorter list.
    ASSERT_EQ(chapters.size(), 7);
    const TChapterPlan& first = chapters[0];
    ASSERT_EQ(first.Packages.size(), 1);
    QStringList names;
    // A plan can stand for more than one file, so the names are gathered first. As text "_1."
    // comes before "_10", since "." sorts before "0", and "_10" comes before "_2".
    for (const TSourcePlan& s : first.Packages[0])
        names << s.SourceNames();
    // The parts in text order, the last numbered 10.
    EXPECT_EQ(names, QStringList(
                         {"rm111-1_1.mov", "rm111-1_10.mov", "rm111-1_2.mov", "rm111-1.exercise"}));
    // The fourth chapter opens with a listen lesson, whose game record must already be loaded with
    // the seed, not on the first download.
    EXPECT_FALSE(chapters[3].Packages[0][0].SgfBytes.isEmpty());
    EXPECT_EQ(TextbookProblems(homework).size(), 34);
}

TEST(CourseSeed, EntriesAndDescriptionsAreCheckedWithTheirLines)
{
    // The unbroken seed has to read without a fault, or the cases below could report a fault they
    // did not cause.
    ASSERT_EQ(parseFault(SmallSeed), QString());
    // Lines count from the "{" that opens SmallSeed as 1: the folder entry is on 3 and 4, the
    // course on 5 and 6, the key "51" on 9, the chapters on 10 and 13, their sources on 11, 12 and
    // 14. A line added to the seed shifts the numbers below it.
    struct TCase {
        // Matched byte for byte, blanks and line breaks included; the last case spans two lines
        // and depends on the seed's indentation.
        const char* From;
        const char* To;
        const char* Fault; // "line: text" of the fault
    } cases[] = {
        {"\"has\": 1,", "\"has\": 2,", "3: classid 5 has 1 children, not 2"},
        {"\"parentid\": 5", "\"parentid\": 7", "5: parentid 7 is no entry"},
        {"\"parentid\": 0", "\"parentid\": 51", "3: classid 5 is not reached from the top"},
        {"\"classid\": 51", "\"classid\": 5", "5: classid 5 twice"},
        {"\"icon\": \"c51\"", "\"icon\": \"f5\"", "5: the icon \"f5\" twice"},
        {"\"icon\": \"c51\"", "\"icon\": \"../x\"", "5: \"icon\" is a file name"},
        {"\"name\": \"course\"", "\"name\": \" course\"", "5: \"name\" has blanks at an end"},
        {"\"seq\": 1, \"anicount\": 1", "\"seq\": 1, \"anicount\": 99",
         "6: the field \"anicount\" must lie between 0 and 16"},
        {"\"updatetime\": 11", "\"updatetime\": 11, \"extra\": 1", "6: unknown field \"extra\""},
        {"\"51\": [", "\"5\": [", "9: \"5\" is no course of the catalogue"},
        {"video 2 1", "video 0 1", "11: PARTS must be a whole number from 1 to 20"},
        {"video 2 1", "video 2 0", "11: SECONDS must be a number above 0"},
        {"video 2 1", "film 2 1", "11: a source is made by"},
        {"exercise 30", "exercise 3000", "14: N must be a whole number from 1 to 1000"},
        {"exercise 30", "videodat 2 packed", "14: videodat pieces are marked or plain"},
        {"exercise 30", "lesson ../x.sgf 3", "14: \"../x.sgf\" is no SGF file name"},
        {"{\"name\": \"b\", \"make\": \"exercise 30\"}",
         "{\"name\": \"b\", \"make\": \"video 1 1\"}",
         "13: a chapter of playtype 3 holds its exercise package only"},
        {"{\"name\": \"a\", \"make\": \"video 2 1\"}",
         "{\"name\": \"c\", \"make\": \"exercise 1\"}",
         "10: a chapter has one exercise package at most"},
        {"\"name\": \"b\"", "\"name\": \"a\"", "14: the source a.exercise twice"},
        {"\"name\": \"b\"", "\"name\": \"b#c\"", "14: a source's name is letters"},
        {"\"id\": 2,", "\"id\": 1,", "13: chapter 1 twice"},
        {"\"playtype\": 1", "\"playtype\": 2", "10: a chapter of playtype 2 holds a lesson"},
        {"[[\n        {\"name\": \"b\", \"make\": \"exercise 30\"}]]", "[]",
         "13: a chapter has a package at least"},
    };
    for (const TCase& c : cases) {
        QByteArray text(SmallSeed);
        // A From that no longer occurs would leave the seed whole and give an empty fault; this
        // names the stale case instead.
        ASSERT_TRUE(text.contains(c.From)) << c.From;
        // Each occurrence is replaced, so From must fit one place. The name "a" stands twice in
        // the seed, which is why the case that changes it takes the whole entry with its "make".
        text.replace(c.From, c.To);
        const QString fault = parseFault(text);
        const QString want = QStringLiteral("courses.json:") + QString::fromUtf8(c.Fault);
        // Only the start is compared, so a case can fix the line and the first words and leave the
        // rest of the message free.
        EXPECT_TRUE(fault.startsWith(want))
            << c.To << "\n  want " << want.toStdString() << "\n  got  " << fault.toStdString();
    }
}

TEST(CourseSeed, LessonRecordsAreReadInsideTheCourseFolder)
{
    // The cases change the same lesson entry to a file that does not exist, to a name that is no
    // SGF file, and to a record that exists but cannot be played.
    const struct {
        const char* From;
        const char* To;
        const char* Fault;
    } cases[] = {
        {"lesson lesson4.sgf 8", "lesson missing.sgf 8", "no file courses/missing.sgf"},
        {"lesson lesson4.sgf 8", "lesson courses.json 8", "is no SGF file name"},
        {"lesson lesson4.sgf 8", "lesson broken.sgf 8", "courses/broken.sgf: "},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so one case's edited seed does not reach the next.
        devserver::test::TDataDir data;
        // White plays on the point where Black has just played. The file is written in all three
        // cases, but only the last one names it.
        data.Write(QStringLiteral("homework/courses/broken.sgf"), "(;SZ[9];B[aa];W[aa])");
        QFile f(data.Path() + QStringLiteral("/homework/courses.json"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        // Closed before the same path is written again below.
        f.close();
        text.replace(c.From, c.To);
        data.Write(QStringLiteral("homework/courses.json"), text);
        QString fault;
        // Loading the homework, loading the courses and making the media share one try, so the
        // test does not depend on which of these steps finds the fault.
        try {
            const THomeworkData homework = LoadHomeworkData(data.Path());
            const TCourseData courses = LoadCourseData(homework);
            TCourseMedia media(courses, {TextbookProblems(homework), homework.Problems});
        } catch (const devserver::EDataError& e) {
            fault = e.Text();
        }
        // The fault must be placed in courses.json, where the lesson is named, even if the trouble
        // lies in the SGF file. The line number is left open, so the seed can grow.
        EXPECT_TRUE(fault.startsWith(QStringLiteral("homework/courses.json:")) &&
                    fault.contains(QString::fromUtf8(c.Fault)))
            << c.To << ": " << fault.toStdString();
    }
}
