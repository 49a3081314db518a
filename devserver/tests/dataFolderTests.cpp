// The data folder: the seed as the issue lists it, and every bad file named with its line.
#include <gtest/gtest.h>

#include <QSet>
#include <zip.h>

#include "devserver/dataFolder.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

// Loads data folders and checks both outcomes: the seed must yield a known set of accounts, games,
// schools and one package, and a damaged folder must raise EDataError with the file, the line and
// the fault. The damaged folders start from one good accounts text; a case either alters that text
// in one spot or writes another file beside it. JsonValueLines is tested on its own at the end: it
// maps the path of a JSON value to the line where the value starts.
TEST(DataFolder, SeedHoldsTheListedAccountsGamesAndPackage)
{
    const TDataFolder data = LoadDataFolder(SeedDir());
    int near3300 = 0, at2500 = 0, at900 = 0, idle = 0, robots = 0;
    QSet<int> roles, idleSchools;
    for (const TAccount& a : data.Accounts) {
        roles.insert(a.Role);
        if (a.Kind == TAccountKind::Active && a.Role == 0) {
            // Each comparison adds 0 or 1. The range takes in 3200 and leaves out 3400, and only
            // active accounts of role 0 get this far.
            near3300 += a.Rating >= 3200 && a.Rating < 3400;
            at2500 += a.Rating == 2500;
            at900 += a.Rating == 900;
        }
        if (a.Kind == TAccountKind::Idle) {
            ++idle;
            idleSchools.insert(a.School);
        }
        robots += a.Kind == TAccountKind::Robot;
    }
    EXPECT_EQ(near3300, 2);
    EXPECT_EQ(at2500, 1);
    EXPECT_EQ(at900, 1);
    EXPECT_TRUE(roles.contains(1) && roles.contains(2) && roles.contains(6));
    EXPECT_EQ(idle, 20);
    EXPECT_EQ(idleSchools.size(), 3);
    EXPECT_EQ(robots, 1);
    EXPECT_FALSE(data.Games.isEmpty());
    EXPECT_EQ(data.Schools.size(), 3);

    // One lesson package for "system", zipped in memory, the same bytes on every start.
    ASSERT_EQ(data.Manifest.size(), 1);
    EXPECT_EQ(data.Manifest[0].Destination, QStringLiteral("[system]"));
    const QByteArray zipped = data.Packages.value(data.Manifest[0].Remote).Bytes;
    // A second, separate load has to give the same bytes, so nothing that changes from one start
    // to the next, such as the current time, may enter the archive.
    EXPECT_EQ(LoadDataFolder(SeedDir()).Packages.value(data.Manifest[0].Remote).Bytes, zipped);
    zip_error_t error;
    // The 0 leaves the buffer with the caller: libzip reads straight from zipped, which therefore
    // has to outlive the archive.
    zip_source_t* source =
        zip_source_buffer_create(zipped.constData(), zip_uint64_t(zipped.size()), 0, &error);
    // ZIP_CHECKCONS makes the open fail on an inconsistent archive. Once it succeeds the archive
    // owns the source, and zip_close releases both.
    zip_t* archive = zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    EXPECT_EQ(zip_get_num_entries(archive, 0), 1);
    EXPECT_STREQ(zip_get_name(archive, 0, 0), "kecheng_demo.txt");
    zip_close(archive);
}

TEST(DataFolder, BadFilesNameTheFileTheLineAndTheFault)
{
    const QByteArray accounts =
        "{\n"
        "  \"accounts\": [\n"
        "    {\"name\": \"a1\", \"password\": \"p1\", \"id\": 1, \"shownName\": \"甲\",\n"
        "     \"place\": \"北京\", \"role\": 0, \"school\": 1, \"rating\": 3000, \"kind\": "
        "\"active\"},\n"
        "    {\"name\": \"a2\", \"password\": \"p2\", \"id\": 2, \"shownName\": \"乙\",\n"
        "     \"place\": \"上海\", \"role\": 0, \"school\": 1, \"rating\": 3000, \"kind\": "
        "\"idle\"},\n"
        "    {\"name\": \"a3\", \"password\": \"p3\", \"id\": 3, \"shownName\": \"丙\",\n"
        "     \"place\": \"上海\", \"role\": 0, \"school\": 1, \"rating\": 3000, \"kind\": "
        "\"idle\"}\n"
        "  ]\n"
        "}\n";
    struct TCase {
        const char* File;
        QByteArray From; // replaced in the good file (or the whole file when empty)
        QByteArray To;
        int Line;
        const char* Fault;
    };
    const TCase cases[] = {
        {"accounts.json", "\"乙\"", "\"小 乙\"", 5, "holds a blank"},
        {"accounts.json", "\"kind\": \"idle\"},", "\"kind\": \"ghost\"},", 6, "not active, idle"},
        {"accounts.json", "\"a3\"", "\"A2\"", 7, "taken twice"},
        {"accounts.json", "\"id\": 3", "\"id\": 2", 7, "taken twice"},
        {"accounts.json", "\"rating\": 3000, \"kind\": \"active\"}",
         "\"rating\": 3000, \"kind\": \"active\", \"friends\": [\"zz\"]}", 4,
         "not another account"},
        {"accounts.json", "\"role\": 0, \"school\": 1, \"rating\": 3000, \"kind\": \"active\"",
         "\"role\": 4, \"school\": 1, \"rating\": 3000, \"kind\": \"active\"", 4, "role 4"},
        {"accounts.json", "\"p2\",", "\"p2\", \"colour\": 1,", 5, "unknown field"},
        {"accounts.json", "\"p2\",", "\"p2\", \"child\": \"a1\",", 5, "only a parent"},
        {"accounts.json", "\"role\": 0, \"school\": 1, \"rating\": 3000, \"kind\": \"active\"",
         "\"role\": 6, \"school\": 1, \"rating\": 3000, \"child\": \"zz\", \"kind\": \"active\"", 4,
         "not another account"},
        {"accounts.json", "\"a1\",", "\"a1\"", 3, ""},
        {"games.json", "",
         "{\"games\": [\n {\"id\": 1, \"white\": \"a2\", \"black\": \"a1\", "
         "\"komi\": \"7.5\", \"freeTime\": 600}]}",
         2, "not an idle user"},
        {"games.json", "",
         "{\"games\": [\n {\"id\": 1, \"white\": \"a2\", \"black\": \"a3\", "
         "\"komi\": \"7.50\", \"freeTime\": 600}]}",
         2, "komi"},
        {"schools.txt", "", "2\n1|甲校|1\n2|乙校\n", 3, "id|name|third"},
        {"schools.txt", "", "two\n", 1, "version"},
        {"pages/players.txt", "", "1 10\n6 20\n", 2, "server number"},
        {"updates/manifest.txt", "", "a.zip 1 0 [system] pkg\nb.zip 1 0 system pkg\n", 2,
         "destination"},
        {"updates/manifest.txt", "", "a.zip 1 0 [] ../pkg\n", 1, "leaves updates/"},
        {"updates/manifest.txt", "", "a.zip 1 0 [] nothere\n", 1, "does not exist"},
        {"updates/manifest.txt", "", "a.zip x 0 [] pkg\n", 1, "version"},
    };
    for (const TCase& c : cases) {
        TDataDir dir(false);
        dir.Write("accounts.json", accounts);
        // Gives the manifest cases a package folder that exists, so that their good rows pass and
        // the fault found is the intended one.
        dir.Write("updates/pkg/a.txt", "a");
        // replace edits in place, so it works on a copy and the good text stays whole for the next
        // case.
        QByteArray file = c.From.isEmpty() ? c.To : QByteArray(accounts).replace(c.From, c.To);
        dir.Write(QString::fromLatin1(c.File), file);
        try {
            LoadDataFolder(dir.Path());
            // Reached only when the load raised nothing.
            ADD_FAILURE() << c.File << ": " << c.To.data() << " was taken";
        } catch (const EDataError& e) {
            // Only the end is compared, because the reported name may carry the folder in front.
            EXPECT_TRUE(e.File.endsWith(QString::fromLatin1(c.File))) << e.what();
            EXPECT_EQ(e.Line, c.Line) << e.what();
            EXPECT_TRUE(e.Fault.contains(QString::fromUtf8(c.Fault))) << e.what();
            EXPECT_TRUE(e.Text().startsWith(e.File + u':' + QString::number(e.Line) + u':'));
        }
    }
}

TEST(DataFolder, JsonValueLinesFindEveryValue)
{
    const QByteArray text = "{\n \"a\": [\n  {\"b\": \"x\\\"y\",\n   \"c\": [1,\n 2]},\n"
                            "  {}\n ],\n \"d\": {\"e\": null}\n}";
    const QHash<QString, int> lines = JsonValueLines(text);
    EXPECT_EQ(lines.value("/a"), 2);
    EXPECT_EQ(lines.value("/a/0"), 3);
    EXPECT_EQ(lines.value("/a/0/b"), 3);
    EXPECT_EQ(lines.value("/a/0/c"), 4);
    EXPECT_EQ(lines.value("/a/0/c/1"), 5);
    EXPECT_EQ(lines.value("/a/1"), 6);
    EXPECT_EQ(lines.value("/d/e"), 8);
}
