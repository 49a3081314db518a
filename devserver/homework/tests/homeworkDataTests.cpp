// The homework seed's readers: every bad line stops the server with its file and line.
#include <gtest/gtest.h>

#include "devserver/homework/homeworkData.h"
#include "devserver/homework/homeworkRecords.h"
#include "homeworkTestSupport.h"

using namespace devserver::homework;
using devserver::EDataError;

namespace {

// The fault a reader raises on Text, as "line: fault" (empty when it reads).
template <typename TRead> QString readFault(TRead&& Read)
{
    // Only EDataError is turned into text; any other exception leaves the helper and fails the
    // test that called it. The result carries the line and the fault but not the file, so the
    // tables below never compare file names.
    try {
        Read();
    } catch (const EDataError& e) {
        return QStringLiteral("%1: %2").arg(e.Line).arg(e.Fault);
    }
    return {};
}

// Both members are bare pointers that own nothing. String literals live long enough, but text
// built at run time must stay in a named QByteArray until expectFaults returns. Text ends at its
// first zero byte, so a case cannot hold one.
struct TFaultCase {
    const char* Text;
    const char* Fault; // "line: part of the fault"; empty: reads
};

// Runs one reader over a table of texts. The checks are EXPECT rather than ASSERT, so a failing
// case is reported and the cases after it still run.
void expectFaults(const QList<TFaultCase>& Cases,
                  const std::function<void(const QByteArray&)>& Read)
{
    for (const TFaultCase& c : Cases) {
        const QString fault = readFault([&] { Read(QByteArray(c.Text)); });
        const QString want = QString::fromUtf8(c.Fault);
        // An empty Fault has no line number to cut out, and the prefix test below would look for a
        // bare ":". Such a case is settled here: any fault at all is a failure.
        if (want.isEmpty()) {
            EXPECT_TRUE(fault.isEmpty()) << c.Text << " -> " << fault.toStdString();
            continue;
        }
        const QString line = want.section(u':', 0, 0);
        EXPECT_TRUE(fault.startsWith(line + u':') &&
                    fault.contains(want.section(u':', 1).trimmed()))
            << c.Text << "\n  want " << c.Fault << "\n  got  " << fault.toStdString();
    }
}

} // namespace

// The counts and names here are those of the seed files, so a change to the seed has to be
// followed here.
TEST(HomeworkSeed, TheSeedReadsWhole)
{
    const THomeworkData d = hwtest::SeedHomework();
    // ASSERT, because the lines below index the list up to 4 and must not run on a shorter one.
    ASSERT_EQ(d.Packages.size(), 10);
    EXPECT_EQ(d.Packages[0].Name, QStringLiteral("homework.dat"));
    EXPECT_EQ(d.Packages[4].Name, QStringLiteral("teachclass.db"));
    EXPECT_EQ(d.Packages[4].Folder, QStringLiteral("-"));
    const auto outer = d.Plans.value(QStringLiteral("homework.outer"));
    // value() gives a null plan for a missing name, and the next checks dereference it.
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->InnerMembers.keys().size(), 3);
    EXPECT_TRUE(outer->InnerMembers.value(QStringLiteral("p1.dat")).contains("life1"));
    EXPECT_EQ(d.Plans.value(QStringLiteral("classify"))->ClassifyProblems.size(), 40);
    EXPECT_EQ(d.Platform.Accounts.value(QStringLiteral("stu3300")).Rows.size(), 6);
    EXPECT_EQ(d.Platform.Accounts.value(QStringLiteral("stu3350")).Rows.size(), 2);
    EXPECT_EQ(d.Platform.Accounts.value(QStringLiteral("stu3400")).Reply,
              TPlatformAccount::TReply::NoHomework);
    // Each value() gives a default for a missing key or index, so a missing page or row ends in an
    // empty account name and a failed comparison, not in a crash.
    EXPECT_EQ(d.Platform.StudentPages.value(105).value(0).value(0).Account,
              QStringLiteral("stu3300"));
    EXPECT_EQ(d.School.Issues.value(QStringLiteral("stu3300")).size(), 3);
    // An account without an entry and one with an empty list look the same here.
    EXPECT_TRUE(d.School.Issues.value(QStringLiteral("stu3350")).isEmpty());
    EXPECT_EQ(d.Answers.Answers.value(QStringLiteral("free1")).size(), 2);
}

TEST(HomeworkSeed, PackageListLinesAreCheckedOneByOne)
{
    expectFaults(
        {
            {"# comment\n1 homework.dat 3 homework.outer\n2 teachclass.db 0 -\n", ""},
            {"1 ../x.dat 1 f", "1: is no package name"},
            {"1 a/b.dat 1 f", "1: is no package name"},
            {"1 a\\b.dat 1 f", "1: is no package name"},
            {"1 x~y.dat 1 f", "1: is no package name"},
            {"1 x.zip 1 f", "1: is no package name"},
            {"1 .dat 1 f", "1: is no package name"},
            {"3 x.dat 1 f", "1: lb must be a whole number from 1 to 2"},
            {"1 x.dat v1 f", "1: the version must be a whole number"},
            {"1 x.dat 1", "1: a line is \"lb name version folder\""},
            {"1 x.db 1 f", "1: a database is served empty"},
            {"1 x.dat 1 -", "1: a package names its folder"},
            {"1 x.dat 1 ../f", "1: is no folder name"},
            {"\n1 x.dat 1 f\n1 x.dat 2 f", "3: x.dat is listed twice for lb 1"},
            {"1 x.dat 1 f\n2 x.dat 2 f", "2: x.dat stands on line 1 with another version"},
        },
        [](const QByteArray& B) { ParsePackageList(B, QStringLiteral("packages.txt")); });
}

TEST(HomeworkSeed, FolderTextsAreChecked)
{
    // The reader wants a file name for its faults; "c" is enough because readFault leaves the file
    // out. The other wrappers in this test do the same.
    const auto config = [](const QByteArray& B) { ParseSkinConfig(B, QStringLiteral("c")); };
    // An animation line gives a count and then that many pairs of member and frames, so
    // "animation`1`a.png`3" reads while a count of 2 with the same single pair is refused. Fields
    // are not trimmed for the seed's writer: a blank at the end of one is a fault that names the
    // field.
    expectFaults({{"titleangle`-8\ntitlecolor`1\nneedsubmit`0\nanimation`1`a.png`3\n"
                   "playboard`b.png\n",
                   ""},
                  {"titleangle`left", "1: titleangle must be a whole number"},
                  {"\ntitlecolor`2", "2: titlecolor must be a whole number from 0 to 1"},
                  {"animation`2`a.png`3", "1: animation: the count, then a member"},
                  {"animation`1`a.png`0", "1: the frames must be a whole number from 1"},
                  {"playboard`../b.png", "1: is no member name"},
                  {"playboard`b.png`c", "1: a picture line is name`member"},
                  {"playboard` b.png", "1: field 2 has blanks at an end"}},
                 config);

    const auto types = [](const QByteArray& B) { ParseClassifyTypes(B, QStringLiteral("t")); };
    // Child ids start again at 1 under each root and rise without gaps, so child 3 straight after
    // child 1 of root 1 is refused. The root's name is repeated on each of its lines and must stay
    // the same.
    expectFaults({{"1`1`1`25级`级别\n2`2`1`20级`级别\n3`1`2`吃子`题型\n", ""},
                  {"1`1`2`吃子`题型", "1: roots come in order: 1 before 2"},
                  {"1`1`1`a`级别\n2`3`1`b`级别", "2: the children of root 1 are numbered"},
                  {"1`1`1`a`级别\n2`2`1`b`别的", "2: root 1 is named \"级别\" already"},
                  {"1`1`9`a`x", "1: the root id must be a whole number from 1 to 8"},
                  {"1`1`1`a", "1: a line is serial`child id`root id"}},
                 types);

    // The list {2, 1} gives the number of children of each root: root 1 has two, root 2 has one,
    // and the roots after them have none.
    const auto problems = [](const QByteArray& B) {
        ParseClassifyProblems(B, QStringLiteral("p"), {2, 1});
    };
    // Field 5 is the category under root 1, so 2 reads and 3 is past its two children. In the
    // third case the 1 stands in field 8, which belongs to root 3; that root has no children here,
    // so 0 is the one value it could take.
    expectFaults({{"1`9`a.sgf`p1.dat`2`x`1`0`0`0`0`0`0\n", ""},
                  {"1`9`a.sgf`p1.dat`3`x`1`0`0`0`0`0`0", "1: the category of root 1"},
                  {"1`9`a.sgf`p1.dat`0`x`0`1`0`0`0`0`0", "1: the category of root 3"},
                  {"1`9`a.sgf`p1`1`x`1`0`0`0`0`0`0", "1: the package (NAME.dat)"},
                  {"1`9`a.sgf`p1.dat`1`x`1`0`0`0`0`0", "1: a problem has thirteen fields, not 12"},
                  {"1`9`a.sgf`p1.dat`1`x`1`0`0`0`0`0`0\n1`9`b.sgf`p1.dat`1`x`1`0`0`0`0`0`0",
                   "2: the exercise id must be new"}},
                 problems);

    const auto list = [](const QByteArray& B) { ParseProblemList(B, QStringLiteral("l")); };
    // The ending is matched without regard to case. A problem's name runs to the first dot, so
    // "a.sgf" and "a.b.sgf" are both named a; package members carry that short name, and two of
    // them would collide.
    expectFaults({{"a.sgf\nb.SGF\n", ""},
                  {"../a.sgf", "1: is no SGF file name"},
                  {"a.txt", "1: is no SGF file name"},
                  {"a.sgf\na.b.sgf", "2: a second problem named a"}},
                 list);
}

TEST(HomeworkSeed, JsonSeedsNameTheLineOfEveryFault)
{
    const auto platform = [](const QByteArray& B) {
        ParsePlatformHomework(B, QStringLiteral("platform.json"));
    };
    expectFaults({{R"({"accounts": {"a": {"reply": "nozuoye"}}, "homework": []})", ""},
                  {"{\"accounts\": {\n\"a\": {\"reply\": \"maybe\"}}}", "2: \"reply\" is \"rows\""},
                  {"{\"accounts\": {\"a\": {\"rows\": [\n{\"kind\": \"x\"}]}}}", "2: \"kind\" is"},
                  {"{\"accounts\": {\"a\": {\"rows\": [{\"kind\": \"zuoyelist\", \"id\": \"1\",\n"
                   "\"name\": \"a`b\", \"start\": \"\", \"end\": \"\", \"zuoyeid\": 1}]}}}",
                   "2: \"name\" holds \"`\""},
                  {"{\"accounts\": {\"a\": {\"rows\": [{\"kind\": \"zuoyelist\", \"id\": \"1\", "
                   "\"name\": \"n\", \"start\": \"\", \"end\": \"\",\n\"zuoyeid\": 0}]}}}",
                   "2: the field \"zuoyeid\" must lie between 1"},
                  {"{\"homework\": [{\"zuoyeid\": 1, \"title\": \"t\",\n\"problems\": []}]}",
                   "2: a homework has 1 to 40 problems"},
                  {"{\"homework\": [\n{\"zuoyeid\": 1, \"title\": \"t\", \"problems\": "
                   "[{\"question\": \"q\", \"answer\": \"a\"}], \"extra\": 1}]}",
                   "2: unknown field \"extra\""},
                  {"{\"accounts\": [}", "1: "}},
                 platform);

    const auto school = [](const QByteArray& B) {
        ParseSchoolHomework(B, QStringLiteral("school.json"));
    };
    const QByteArray issue = R"({"title": "t", "grade": "g", "date": "2024-03-05",
  "items": [{"source": "1", "package": "p1", "file": "a.sgf"}],
  "serial": "20240305093000", "class": "1", "school": "2", "score": 0, "creator": "c"})";
    // Wraps the issue without adding a line break, which keeps its line numbers, and then swaps
    // one piece of text. If From is not found the text stays good, so the case fails for want of
    // its fault and does not pass unnoticed.
    const auto issues = [&issue](const char* From, const char* To) {
        QByteArray text = "{\"issues\": {\"a\": [" + issue + "]}}";
        text.replace(From, To);
        return text;
    };
    // Replacing an empty text by an empty text changes nothing, so this is the issue as written.
    // The results are kept in named variables because the table stores constData() pointers, which
    // would dangle if they came from temporaries.
    const QByteArray good = issues("", "");
    // The text still has the shape yyyy-MM-dd, but there is no month 13: the date must exist in
    // the calendar, not just look like one.
    const QByteArray badDate = issues("2024-03-05", "2024-13-05");
    const QByteArray badSerial = issues("20240305093000", "2024");
    const QByteArray badSource = issues("\"source\": \"1\"", "\"source\": \"4\"");
    const QByteArray answered =
        issues("\"file\": \"a.sgf\"", "\"file\": \"a.sgf\", \"black\": \"0\"");
    const QByteArray tilde = issues("\"title\": \"t\"", "\"title\": \"t~u\"");
    expectFaults({{good.constData(), ""},
                  {badDate.constData(), "1: \"date\" is yyyy-MM-dd"},
                  {badSerial.constData(), "3: \"serial\" is 14 digits"},
                  {badSource.constData(), "2: \"source\" is 1, 2 or 3"},
                  {answered.constData(), "2: only a library problem"},
                  {tilde.constData(), "1: \"title\" holds \"~\""},
                  {"{\"records\": {\"../x\": \"a.sgf\"}}", "1: a record is"}},
                 school);

    const auto answers = [](const QByteArray& B) {
        ParseAnswers(B, QStringLiteral("answers.json"));
    };
    // The answers of a problem are a list with at least one entry. A bare string is refused even
    // when its moves would read, and so is an empty list.
    expectFaults({{R"({"answers": {"f": ["B[QD];W[DQ];"]}})", ""},
                  {"{\"answers\": {\n\"f\": [\"B[JI];\"]}}", "2: an answer is moves"},
                  {"{\"answers\": {\n\"f\": \"B[QD];\"}}", "2: the answers of a problem"},
                  {"{\"answers\": {\"f\": []}}", "1: the answers of a problem"}},
                 answers);
}

TEST(HomeworkSeed, SgfProblemsKeepEveryLineAndTheirMarks)
{
    const QString file = QStringLiteral("homework/problems/x.sgf");
    expectFaults(
        {
            {"(;SZ[19]AB[dd];B[ee])", ""},
            {"", "1: the file holds no game tree"},
            {"(;SZ[19];B[dd])", "1: the first node needs stones"},
            {"(;AB[dd]B[ee])", "1: the first node holds the position"},
            {"(;AB[dd]\n;B[dd])", "2: the move DD does not stand"},
            {"(;AB[dd]\n(;B[ee])\n(;B[ff];W[ee];B[ee]))", "3: the move EE does not stand"},
            {"(;SZ[9]AB[kk])", "1: the point \"kk\" lies off the board"},
            {"(;SZ[25]AB[aa])", "1: SZ must be a board of 2 to 19 lines"},
            {"(;AB[dd][dd])", "1: the point \"dd\" holds two stones"},
            {"(;AB[dd];B[])", "1: a pass is no move"},
            {"(;AB[dd];C[x])", "1: a node after the first holds one move"},
            {"(;AB[dd];B[ee]AW[ff])", "1: stones are set up in the first node only"},
            {"(;AB[dd];B[ee]TE[1]BM[1])", "1: a move is either right (TE) or wrong (BM)"},
            {"(;AB[dd]XZ[5`a`b`1])", "1: XZ is a count of 1 to 4"},
            {"(;AB[dd]XZ[2`a`<b>`1])", "1: choice 2 must be a text without"},
            {"(;AB[dd]XZ[2`a`b`3])", "1: XZ is a count of 1 to 4"},
            {"(;AB[dd]C[a]C[b])", "1: the property C stands twice"},
            {"(;AB[dd]\n", "2: the game tree is not closed"},
            {"(;AB[dd] C[open)", "1: a value of C has no \"]\""},
            {"(;AB[dd]);x", "" /* what follows the first tree is passed over */},
            {"x(;AB[dd])", "1: the file holds no game tree"},
            {"(;AB[dd]!)", "1: unexpected \"!\""},
        },
        [&file](const QByteArray& B) { ReadProblemSgf(B, file); });

    // Sixty-five nested variations, and more nodes than a problem has.
    QByteArray deep = "(;AB[aa]";
    // The text is never closed, and from the second variation on B[bb] falls on a taken point. The
    // limit on nesting must still be the fault reported, so it has to be checked before the moves
    // are played and before the missing brackets are noticed.
    for (int i = 0; i < 65; ++i)
        deep += "(;B[bb]";
    EXPECT_TRUE(readFault([&] { ReadProblemSgf(deep, file); }).contains("nest more than 64"));
    QByteArray long_ = "(;AB[aa]";
    // Both points are taken after two moves, so again the limit must be met before the moves are
    // tried: 601 nodes with the first one, against 500 allowed.
    for (int i = 0; i < 600; ++i)
        long_ += i % 2 ? ";W[bb]" : ";B[cc]";
    EXPECT_TRUE(readFault([&] { ReadProblemSgf(long_ + ")", file); }).contains("at most 500"));
}

TEST(HomeworkSeed, ProblemRecordsReadAsThePracticeFrameReadsThem)
{
    THomeworkData d = hwtest::SeedHomework();
    TProblemRecords& problems = *d.Problems;

    // The right line continues the position, the wrong one is its variation; each ends in its
    // mark, and every comment is kept.
    const TProblemRecord& life = problems.Get(QStringLiteral("life1.sgf"), {}, 0);
    // This flag tells records with branches from plain ones; pq1.sgf below has none, which is what
    // lets it go out as text as well.
    EXPECT_TRUE(life.Variations);
    const auto q = hwtest::WorkRecordFromStream(life.Stream);
    EXPECT_EQ(q->BoardSize, 19);
    EXPECT_EQ(q->GetCurrentComment(), QStringLiteral("黑先杀白"));
    // The tree is compared as text. The wrong try B[QA] with its answer W[RA] sits inside <V ...
    // /V>, ahead of the right move B[RA] that it is an alternative to. The right line ends in mark
    // 1 and the wrong one in mark 3.
    const QString tree = hwtest::TreeText(*q);
    EXPECT_TRUE(tree.contains(QStringLiteral("B[SA]<C 恭喜你，答对了！白棋被全部提掉。/C><E 1/E>")))
        << tree.toStdString();
    EXPECT_TRUE(tree.contains(QStringLiteral(
        "<V B[QA]<C 这样不行。/C>;W[RA]<C 很遗憾，白棋做活了。/C><E 3/E>;/V>;B[RA]<C 好手！")))
        << tree.toStdString();

    // Choices and chosen points stand on the position, where a problem just loaded opens.
    const auto choice = hwtest::WorkRecordFromStream(problems.Get("choice1.sgf", {}, 0).Stream);
    // The same form as the XZ property: three choices, with the first one right.
    EXPECT_EQ(choice->GetCurrentXuanze(), QStringLiteral("3`活棋`死棋`劫活`1"));
    const auto point = hwtest::WorkRecordFromStream(problems.Get("point1.sgf", {}, 0).Stream);
    EXPECT_EQ(point->getChosenPoint(), QStringLiteral("FCCF"));
    EXPECT_EQ(hwtest::WorkRecordFromStream(problems.Get("small9.sgf", {}, 0).Stream)->BoardSize, 9);

    // The text form (platform homework) loads into the same tree as the stream.
    const TProblemRecord& plain = problems.Get(QStringLiteral("pq1.sgf"), {}, 0);
    EXPECT_FALSE(plain.Variations);
    go::work::TAliasQipu fromText;
    fromText.LoadFromString(plain.Text);
    EXPECT_EQ(hwtest::TreeText(fromText),
              hwtest::TreeText(*hwtest::WorkRecordFromStream(plain.Stream)));
    // Two empty trees would also be equal, so the comparison above proves something only together
    // with this check.
    EXPECT_FALSE(hwtest::TreeText(fromText).isEmpty());

    // A name that leaves the folder is refused where it is named.
    const QString fault = readFault([&] { problems.Get("../accounts.json", "school.json", 7); });
    EXPECT_EQ(fault, QStringLiteral("7: the problem \"../accounts.json\" must lie inside "
                                    "homework/problems"));
}

TEST(HomeworkSeed, CrossChecksNameTheFileAndLineAndStopTheServer)
{
    // One edit to one seed file: From is replaced by To, and the load must then stop with a text
    // that contains Fault.
    struct TCase {
        const char* File;
        const char* From;
        const char* To;
        const char* Fault;
    };
    // Each edit leaves a file that may well read on its own but no longer fits the others, such as
    // a school item naming c99 when p2.dat has no such problem. Faults inside total.txt are placed
    // by book and lesson, not by line. Changing AW to AB in c05.sgf gives its first node two AB
    // properties.
    const TCase cases[] = {
        {"homework/school.json", "\"file\": \"c11.sgf\"", "\"file\": \"c99.sgf\"",
         "has no problem c99 in p2.dat"},
        {"homework/school.json", "\"free1\": \"free1.sgf\"", "\"free1\": \"none.sgf\"",
         "no problem file homework/problems/none.sgf"},
        {"homework/answers.json", "\"free1\"", "\"free2\"", "\"free2\" is no record"},
        {"homework/platform.json", "\"question\": \"pq4.sgf\"", "\"question\": \"life1.sgf\"",
         "life1.sgf goes out as text"},
        {"homework/packages/classify/AllTimu.txt", "c30.sgf", "c31.sgf",
         "homework.dat of lb 1 has no problem c31 in p3.dat"},
        {"homework/packages/homework.outer/p2/problems.txt", "c11.sgf", "../c11.sgf",
         "is no SGF file name"},
        {"homework/packages/homework.outer/total.txt", "{\"children\"", "[\"children\"",
         "total.txt: is a JSON object with \"children\""},
        {"homework/packages/homework.outer/total.txt", "\"p2.dat\"", "\"p9.dat\"",
         "total.txt: book 2: no inner package p9.dat"},
        {"homework/packages/homework.outer/total.txt", "lesson2.txt", "lesson9.txt",
         "book 1, lesson 2: no list lesson9.txt in p1.dat"},
        {"homework/packages/homework.outer/p2/lesson1.txt", "c12.CTN", "c99.CTN",
         "p2/lesson1.txt:2: p2.dat has no problem c99"},
        {"homework/packages.txt", "1 bookIcon.dat 2 bookIcon", "1 bookIcon.dat 2 nofolder",
         "homework/packages.txt:6: no folder packages/nofolder"},
        {"homework/problems/c05.sgf", "AW[", "AB[",
         "homework/problems/c05.sgf:1: the property AB stands twice"},
    };
    for (const TCase& c : cases) {
        // A new directory for each case, so that one edit cannot cause or hide the fault of the
        // next.
        devserver::test::TDataDir data;
        QFile f(data.Path() + u'/' + QString::fromLatin1(c.File));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.File;
        QByteArray text = f.readAll();
        f.close();
        // Without this a changed seed would make the replacement do nothing, and the case would
        // fail below with an empty fault that hides the reason.
        ASSERT_TRUE(text.contains(c.From)) << c.File << " " << c.From;
        text.replace(c.From, c.To);
        data.Write(QString::fromLatin1(c.File), text);
        // The lambda is called at once, so that the try block can give a constant its value. It
        // returns an empty text when the load goes through, which fails the check below. Text() is
        // used because these cases also look at the file, which Line and Fault alone do not give.
        const QString fault = [&] {
            try {
                LoadHomeworkData(data.Path());
            } catch (const EDataError& e) {
                return e.Text();
            }
            return QString();
        }();
        EXPECT_TRUE(fault.contains(QString::fromUtf8(c.Fault)))
            << c.File << " " << c.To << "\n  got " << fault.toStdString();
    }

    // The server does not start on such a seed, and says where.
    devserver::test::TDataDir data;
    data.Write("homework/answers.json", "{\"answers\": {\n\"free1\": [\"B[II];\"]}}");
    // Declared after the directory, so the server is destroyed before the data it was given. A bad
    // seed does not throw out of the constructor; the fixture keeps the fault for StartFault().
    devserver::test::TServerFixture server(data.Path());
    EXPECT_FALSE(server.Started());
    // Compared whole: the path is given relative to the data directory, so the text does not
    // depend on where that directory lies.
    EXPECT_EQ(server.StartFault(),
              QStringLiteral("homework/answers.json:2: an answer is moves such as "
                             "\"B[QD];W[DQ];\""));
}
