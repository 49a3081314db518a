// The teacher side's seed: teachers.json and libraries.json, each fault named with its line.
#include <gtest/gtest.h>

#include <functional>

#include "devserver/dataFolder.h"
#include "devserver/homework/libraryState.h"
#include "devserver/homework/teacherData.h"
#include "devserver/homework/teacherPages.h"
#include "homeworkTestSupport.h"

using namespace devserver::homework;

namespace {

// Each text read by Read: "" where it must read, else a text of its fault ("LINE: ...").
void expectTeacherSeedFaults(const QList<std::pair<QByteArray, QString>>& Cases,
                             const std::function<void(const QByteArray&)>& Read)
{
    for (const auto& [text, fault] : Cases) {
        SCOPED_TRACE(text.toStdString());
        try {
            Read(text);
            EXPECT_TRUE(fault.isEmpty()) << "read, but should fail with " << fault.toStdString();
        } catch (const devserver::EDataError& e) {
            EXPECT_FALSE(fault.isEmpty()) << e.what();
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(fault)) << e.what();
        }
    }
}

} // namespace

TEST(HomeworkTeacherSeed, TeachersNameTheLineOfEveryFault)
{
    const QByteArray issue = R"({"title": "t", "grade": "g", "date": "2024-03-05",
"items": [{"source": "1", "package": "p1", "file": "life1"}],
"serial": "20240305100000", "class": "301", "school": "101",
"results": [{"account": "s", "name": "n", "rank": "r", "score": 50, "time": "t", "count": 2,
"answers": [{"result": "1", "moves": "B[de];B[ce];"}, {"result": "0", "moves": ""}]}]})";
    const auto teachers = [&issue](const char* From, const char* To) {
        QByteArray text = "{\"teachers\": {\"t1\": {\"name\": \"王\", \"school\": \"101\", "
                          "\"classes\": [{\"name\": \"c\", \"id\": \"301\"}], \"issues\": [" +
                          issue + "]}}}";
        text.replace(From, To);
        return text;
    };
    expectTeacherSeedFaults(
        {{teachers("", ""), ""},
         {teachers("2024-03-05", "2024-02-30"), "1: \"date\" is yyyy-MM-dd"},
         {teachers("20240305100000", "2024030510000"), "3: \"serial\" is 14 digits"},
         {teachers("\"source\": \"1\"", "\"source\": \"5\""), "2: \"source\" is 1, 2 or 3"},
         {teachers("\"p1\"", "\"../p1\""), "2: \"package\" and \"file\" are plain names"},
         {teachers("\"count\": 2", "\"count\": 3"), "5: 2 answers for a count of 3"},
         {teachers("B[de];B[ce];", "B[de]"), "5: \"moves\" are moves"},
         {teachers("\"result\": \"1\"", "\"result\": \"2\""), "5: \"result\" is"},
         {teachers("\"score\": 50", "\"score\": 101"), "4: the field \"score\" must lie"},
         // The score agrees with the answers: 1 right of 2 is 50; 0 travels as 1.
         {teachers("\"score\": 50", "\"score\": 100"), "4: score 100 for 1 right of 2"},
         {teachers("\"result\": \"1\"", "\"result\": \"0\""), "4: score 50 for 0 right"},
         {teachers("\"result\": \"1\"", "\"result\": \"0\"")
              .replace("\"score\": 50", "\"score\": 1"),
          ""},
         {teachers("\"title\": \"t\"", "\"title\": \"t~u\""), "1: \"title\" holds \"~\""},
         {teachers("\"id\": \"301\"", "\"id\": \"-1\""), "1: class id \"-1\""},
         {teachers("\"grade\"", "\"grades\""), "1: unknown field \"grades\""}},
        [](const QByteArray& B) { ParseTeachers(B, QStringLiteral("teachers.json")); });

    // Two issues of one serial, across teachers.
    const QByteArray twice = "{\"teachers\": {\"a\": {\"name\": \"a\", \"school\": \"1\", "
                             "\"issues\": [" +
                             issue +
                             "]},\n\"b\": {\"name\": \"b\", "
                             "\"school\": \"1\", \"issues\": [" +
                             issue + "]}}}";
    expectTeacherSeedFaults({{twice, "serial 20240305100000 twice"}}, [](const QByteArray& B) {
        ParseTeachers(B, QStringLiteral("teachers.json"));
    });
}

TEST(HomeworkTeacherSeed, LibrariesNameTheLineOfEveryFault)
{
    const QByteArray library = R"({"libraries": [
{"kid": 11, "name": "死活", "owner": "t1", "alias": "王", "questions": [
{"qid": "1", "file": "20240301093000123", "yingshou": "0", "version": 4, "difficulty": 1,
"xing": "AB[aa]", "jie": "B[bb];`", "black": "0", "record": "c01.sgf"}]}]})";
    const auto libraries = [&library](const char* From, const char* To) {
        QByteArray text = library;
        text.replace(From, To);
        return text;
    };
    expectTeacherSeedFaults(
        {{libraries("", ""), ""},
         {libraries("\"死活\"", "\"死 活\""), "2: \"name\" holds \" \""},
         {libraries("\"死活\"", "\"\""), "2: \"name\" is empty"},
         {libraries("\"version\": 4", "\"version\": 0"), "3: the field \"version\" must lie"},
         {libraries("\"AB[aa]\"", "\"AB|aa\""), "4: \"xing\" holds \"|\""},
         {libraries("\"yingshou\": \"0\"", "\"yingshou\": \"2\""), "\"yingshou\" and \"black\""},
         {libraries("\"difficulty\": 1", "\"difficulty\": 6"), "the field \"difficulty\" must"},
         {libraries("\"owner\": \"t1\"", "\"owner\": \"a/b\""), "2: \"owner\" is an account"},
         {libraries("\"file\": \"20240301093000123\"", "\"file\": \"../x\""),
          "\"qid\" and \"file\" are plain names"}},
        [](const QByteArray& B) { ParseLibraries(B, QStringLiteral("libraries.json")); });

    // Checked against the teachers: an owner who is no teacher, a name twice in a school.
    TTeacherData teachers;
    teachers.Teachers.insert(QStringLiteral("t1"),
                             TTeacher{QStringLiteral("王"), QStringLiteral("101"), {}, {}, 1});
    const auto load = [&teachers](const QByteArray& B) {
        TProblemRecords problems(devserver::test::SeedDir() + QStringLiteral("/homework/problems"),
                                 QStringLiteral("homework/problems"));
        TLibraryState state;
        state.Load(ParseLibraries(B, QStringLiteral("libraries.json")), teachers, problems,
                   QStringLiteral("libraries.json"));
    };
    const QByteArray second = R"({"libraries": [
{"kid": 1, "name": "a", "owner": "t1", "alias": "x"},
{"kid": 2, "name": "a", "owner": "t1", "alias": "x"}]})";
    expectTeacherSeedFaults({{library, ""},
                             {libraries("\"owner\": \"t1\"", "\"owner\": \"t2\""),
                              "libraries.json:2: \"t2\" is no teacher"},
                             {libraries("c01.sgf", "none.sgf"), "none.sgf"},
                             {second, "3: a second library \"a\" in school 101"}},
                            load);
}

TEST(HomeworkTeacherSeed, ShippedSeedReadsAndChecksIssueProblems)
{
    const THomeworkData data = hwtest::SeedHomework();
    const TTeacherSide side = LoadTeacherSide(data);
    ASSERT_EQ(side.Teachers.Teachers.size(), 2);
    const TTeacher& t = side.Teachers.Teachers.value(QStringLiteral("teacher1"));
    EXPECT_EQ(t.Classes.size(), 2);
    EXPECT_EQ(t.Issues.size(), 3);
    EXPECT_EQ(
        t.Issues[0].Results[0].Row(),
        QStringLiteral("stu3300`小明`3级`100`2024-03-06 10:12:30`3|3|1~B[de];B[ce];|1~W[ee];|1~`"));
    EXPECT_EQ(side.Libraries.size(), 3);

    // A problem of an issue that no library or package holds stops the start.
    THomeworkData copy = data;
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("homework"))));
    QFile f(dir.filePath(QStringLiteral("homework/teachers.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"teachers": {"t": {"name": "n", "school": "1", "issues": [
{"title": "t", "grade": "g", "date": "2024-03-05",
"items": [{"source": "2", "package": "77", "file": "nothing"}],
"serial": "20240305100000", "class": "1", "school": "1"}]}}})");
    f.close();
    copy.Dir = dir.filePath(QStringLiteral("homework"));
    try {
        LoadTeacherSide(copy);
        ADD_FAILURE() << "read";
    } catch (const devserver::EDataError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            QStringLiteral("teachers.json:3: library 77 of libraries.json has no question")))
            << e.what();
    }
}

TEST(HomeworkTeacherSeed, SubmittedContentCutsIntoEntriesOfThree)
{
    QList<TIssueItem> items;
    EXPECT_TRUE(
        ReadIssueContent(QStringLiteral("1`p1`life1|2`11`2024030109300012|3`p3`c21"), items));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1].Package, QStringLiteral("11"));
    for (const char* bad : {"", "1`p1", "1`p1`a`b", "0`p1`a", "1``a", "1`p1`a|", "1`p/1`a"})
        EXPECT_FALSE(ReadIssueContent(QString::fromUtf8(bad), items)) << bad;
}
