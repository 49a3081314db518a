/*
 * Runs two SQLite wrappers against real files in a temporary folder. In the first, TBasicDB and
 * TBaseDBHelper, the answer of a statement tells whether it changed or found rows; a broken
 * constraint gives false, while a bad statement in BaseExecSQL or Search throws ESqlError. The
 * second, TSqliteEngine, is checked for the settings of a new file, for table names that need
 * quoting, and for listings, selects and rollback. File settings are read back over a separate
 * connection after the engine has closed, so the checks see what the file holds.
 */
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "homework/BasicDB.h"
#include "homework/uDSqlite.h"
#include "platform/db/sqlDatabase.h"

using homework::TBaseDBHelper;
using homework::TBasicDB;
using homework::TErrorCode;
using homework::TSqliteEngine;

namespace {
// Sets no unique rule on workid. The first test adds an index for that, while the test with two
// threads stores each workid twice, once per thread.
const char ArrangeHomework[] =
    "create table arrange_homework(id integer PRIMARY KEY AUTOINCREMENT, workid text,title "
    "text,package_name text,file_name text,file_source text,belongto text,updatetime text)";

int64_t PragmaOf(const QString& Path, const QString& Pragma)
{
    TSqlDatabase db(Path, {TSqlOpenMode::ReadWrite});
    TSqlStatement s(db, "PRAGMA " + Pragma);
    return s.Step() ? s.Int64(0) : -1;
}

class DbTest : public ::testing::Test {
protected:
    QString PathOf(const QString& Name) const { return dir.filePath(Name); }
    // Removed with its files when the fixture is destroyed. The databases are locals of the test
    // bodies, so they are closed before that.
    QTemporaryDir dir;
};
} // namespace

TEST_F(DbTest, BasicDBStatementsAndTheirResults)
{
    TBasicDB db(PathOf("homework_manage.db"));
    // Spares the waits for the disk on every commit. A power loss could then damage the file,
    // which does not matter for a temporary one.
    db.Connection().Exec("PRAGMA synchronous = OFF");
    EXPECT_FALSE(db.IsTableExists("arrange_homework"));
    EXPECT_FALSE(db.CreateTable(ArrangeHomework)) << "a CREATE affects no row";
    EXPECT_TRUE(db.IsTableExists("arrange_homework"));
    // Creating an index changes no row either, hence false, but the unique rule holds from here on
    // and the second insert below runs into it.
    EXPECT_FALSE(db.BaseExecSQL("create unique index one_work on arrange_homework(workid)"));

    const QString insert = "insert into arrange_homework (workid,title,belongto) values(:a,:b,:c)";
    EXPECT_TRUE(db.Insert(insert, {"w`1", QStringLiteral("第一题"), "20240101120000"}));
    // A constraint violation answers false and raises nothing.
    EXPECT_FALSE(db.Insert(insert, {"w`1", "again", "20240101120000"}));
    // Insert answers false for a missing table too, whereas BaseExecSQL and Search throw.
    EXPECT_FALSE(db.Insert("insert into nowhere values (:a)", {1}));
    EXPECT_TRUE(
        db.Update("update arrange_homework set title = :a where workid = :b", {"renamed", "w`1"}));
    // The statement itself runs well; no row has the workid "none", so nothing changes and the
    // answer is false.
    EXPECT_FALSE(
        db.Update("update arrange_homework set title = :a where workid = :b", {"x", "none"}));
    EXPECT_THROW(db.BaseExecSQL("select from"), ESqlError);

    // Opened by path on the same file, the helper must see the title that was changed through db.
    TBaseDBHelper helper(PathOf("homework_manage.db"));
    EXPECT_TRUE(
        helper.Search("select * from arrange_homework where belongto = :b", {"20240101120000"}));
    EXPECT_EQ(helper.Query().FieldByName("title").AsString(), "renamed");
    EXPECT_FALSE(helper.Search("select * from arrange_homework where belongto = :b", {"none"}));
    EXPECT_THROW(helper.Search("select * from missing_table"), ESqlError);
    EXPECT_TRUE(db.Delete("delete from arrange_homework where belongto = :a", {"20240101120000"}));
    EXPECT_FALSE(db.Delete("delete from arrange_homework where belongto = :a", {"20240101120000"}));
}

TEST_F(DbTest, IsFieldExistsIsATextTestOnTheStoredStatement)
{
    TBasicDB db(PathOf("homework_manage.db"));
    db.CreateTable("create table homework_series(id integer PRIMARY KEY AUTOINCREMENT, "
                   "serial_number text,title text,has_submit integer)");
    EXPECT_FALSE(db.IsFieldExists("homework_series", "creator_id"));
    db.BaseExecSQL("ALTER TABLE homework_series ADD COLUMN creator_id text");
    // The check looks for the name inside the stored CREATE statement, so true does not prove a
    // column of exactly that name: "serial" is found within serial_number. Callers need names that
    // are not part of another word in the statement.
    struct Case {
        const char* table;
        const char* field;
        bool exists;
    } cases[] = {
        {"homework_series", "creator_id", true}, // added later: SQLite rewrites the statement
        {"homework_series", "serial", true},     // a part of another column's name
        {"homework_series", "grade", false},
        {"other_table", "title", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db.IsFieldExists(c.table, c.field), c.exists) << c.table << "." << c.field;
}

TEST_F(DbTest, TwoConnectionsToOneFileWaitForEachOther)
{
    const QString path = PathOf("homework_manage.db");
    {
        // This connection closes with the block, before the threads open theirs.
        TBasicDB db(path);
        db.CreateTable(ArrangeHomework);
    }
    // The threads only count their failures; the check itself is made on the main thread after
    // both have been joined.
    std::atomic<int> failures{0};
    auto helper = [&](const QString& Belongs) {
        // An exception that leaves a thread's function ends the whole process, so it is counted
        // here instead. It also ends this thread's loop, and the row total at the end then falls
        // short as well.
        try {
            TBasicDB db(path);
            db.Connection().Exec("PRAGMA synchronous = OFF");
            for (int i = 0; i < 100; ++i) {
                // Each round reads and then writes inside one transaction, so the two connections
                // compete for the file's lock 200 times. A connection that gave up instead of
                // waiting would throw or answer false, and either is counted.
                TSqlTransaction tr(db.Connection());
                db.Query().Open("select * from arrange_homework where workid = :a and "
                                "belongto = :c",
                                {QString::number(i), Belongs});
                if (!db.Insert("insert into arrange_homework (workid,belongto) values(:a,:b)",
                               {QString::number(i), Belongs}))
                    ++failures;
                tr.Commit();
            }
        } catch (const ESqlError&) {
            ++failures;
        }
    };
    std::thread a(helper, "a");
    std::thread b(helper, "b");
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    TBasicDB db(path);
    db.Query().Open("select count(*) as n from arrange_homework");
    // Two threads with 100 rows each.
    EXPECT_EQ(db.Query().FieldByName("n").AsInteger(), 200);
}

TEST_F(DbTest, EngineMakesANewFileWithFullAutoVacuumAndLargePages)
{
    const QString path = PathOf("CHESSLIBRARY.sdb");
    {
        TSqliteEngine engine(path, "");
        ASSERT_TRUE(engine.Connected());
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(engine.CreateTable(
            "CREATE TABLE CHESSMENUALDATA(QNAME STRING PRIMARY KEY NOT NULL, QIPU BLOB)"));
        EXPECT_TRUE(engine.ExistTable("CHESSMENUALDATA"));
        EXPECT_FALSE(engine.ExistTable("CHESSMENUALLIBRARY"));
        EXPECT_FALSE(engine.CreateTable(""));
        // The engine's CreateTable answers false for a statement that does not parse, whereas
        // ExeSql throws.
        EXPECT_FALSE(engine.CreateTable("CREATE TABLE broken("));
        EXPECT_NE(engine.GetSqliteDB(), nullptr);
        EXPECT_EQ(engine.DBPath(), path);
    }
    // The value 1 is SQLite's full auto-vacuum. SQLite takes this setting and the page size
    // without a VACUUM only while the database is still empty, so the engine has to set both
    // before the first table is made.
    EXPECT_EQ(PragmaOf(path, "auto_vacuum"), 1);
    EXPECT_EQ(PragmaOf(path, "page_size"), 4096);
    // An existing file keeps what it has.
    TSqliteEngine again(path, "");
    EXPECT_TRUE(again.ExistTable("CHESSMENUALDATA"));

    // Without encryption in the library a password leaves the engine unconnected.
    TSqliteEngine locked(PathOf("locked.sdb"), "secret");
    // An engine that failed to connect can still be called: the lookups and the password change
    // answer false.
    EXPECT_FALSE(locked.Connected());
    EXPECT_FALSE(locked.ExistTable("CHESSMENUALDATA"));
    EXPECT_FALSE(locked.ResetPassword("other"));
    EXPECT_EQ(TSqliteEngine::CreateDatabase(PathOf("new.sdb"), ""), TErrorCode::ecNone);
    EXPECT_TRUE(QFile::exists(PathOf("new.sdb")));
    // Despite its name, ecFileExist does not mean that the file was already there. It is also the
    // answer for a password without encryption support and for a folder that is missing.
    EXPECT_EQ(TSqliteEngine::CreateDatabase(PathOf("p.sdb"), "pw"), TErrorCode::ecFileExist);
    EXPECT_EQ(TSqliteEngine::CreateDatabase(PathOf("no/such/folder.sdb"), ""),
              TErrorCode::ecFileExist);
}

TEST_F(DbTest, EngineDropsAndRenamesExactlyTheNamedTable)
{
    TSqliteEngine engine(PathOf("lib.sdb"), "");
    // The name holds a double quote, a semicolon and a comment mark. Put between quotes unchanged,
    // it would end at the inner quote and the rest would run as SQL; it works as one name only
    // when the inner quote is doubled.
    const QString hostile = QStringLiteral("K定式\"; DROP TABLE keep; --12");
    QString quoted;
    ASSERT_TRUE(QuoteSqlIdentifier(hostile, quoted));
    ASSERT_TRUE(engine.CreateTable("CREATE TABLE keep(a)"));
    ASSERT_TRUE(engine.CreateTable("CREATE TABLE " + quoted + "(FILENAME TEXT PRIMARY KEY)"));
    // The engine's CreateTable also runs an INSERT with bound values. True means that the
    // statement ran, unlike in TBasicDB, where a CREATE answers false because no row is affected.
    ASSERT_TRUE(engine.CreateTable("INSERT INTO " + quoted + " VALUES (:A)", {"q1"}));

    const QString renamed = QStringLiteral("K新名;\"x\"7");
    EXPECT_TRUE(engine.RenameTable(hostile, renamed));
    EXPECT_FALSE(engine.ExistTable(hostile));
    EXPECT_TRUE(engine.ExistTable(renamed));
    EXPECT_TRUE(engine.ExistTable("keep"));
    QString renamedQuoted;
    QuoteSqlIdentifier(renamed, renamedQuoted);
    // The row stored under the old name must still be there, which tells a rename from a new empty
    // table.
    homework::TSqliteQueryAtom* rows = engine.DoSelect("SELECT * FROM " + renamedQuoted);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->FieldByName("FILENAME").AsString(), "q1");

    EXPECT_FALSE(engine.RenameTable("missing", "other"));
    // SQLite reads statement text only up to a null character, so a name with one inside must be
    // refused and not cut short.
    EXPECT_FALSE(engine.DropTable(QString("a") + QChar(0) + "keep"));
    EXPECT_TRUE(engine.DropTable(renamed));
    EXPECT_FALSE(engine.ExistTable(renamed));
    EXPECT_TRUE(engine.ExistTable("keep"));
    EXPECT_FALSE(engine.DropTable(renamed));
    EXPECT_TRUE(engine.AlterTable("anything"));
}

TEST_F(DbTest, EngineListsAndSelects)
{
    TSqliteEngine engine(PathOf("lib.sdb"), "");
    engine.CreateTable("CREATE TABLE CHESSMENUALLIBRARY(KID INTEGER PRIMARY KEY NOT NULL, "
                       "LIBNAME TEXT, OWNERUSERNAME TEXT, OWNERALIASNAME TEXT)");
    engine.CreateTable("CREATE TABLE \"K定式12\"(FILENAME TEXT, VERSION TEXT)");
    // The view is expected in the list of table names below, next to the two tables.
    engine.CreateTable("CREATE VIEW names AS SELECT LIBNAME FROM CHESSMENUALLIBRARY");
    for (int kid : {12, 13})
        EXPECT_TRUE(engine.CreateTable("REPLACE INTO CHESSMENUALLIBRARY(KID, LIBNAME, "
                                       "OWNERUSERNAME, OWNERALIASNAME) Values (:A, :B, :C, :D)",
                                       {kid, QStringLiteral("定式"), "t1", "Teacher"}));
    // The result is the number of rows changed, here the two with KID 12 and 13.
    EXPECT_EQ(engine.ExeSql("UPDATE CHESSMENUALLIBRARY SET OWNERALIASNAME = 'x'"), 2);
    EXPECT_THROW(engine.ExeSql("UPDATE nowhere SET a = 1"), ESqlError);

    QStringList names;
    ASSERT_TRUE(engine.GetAllTableName(&names));
    EXPECT_EQ(names, QStringList({"CHESSMENUALLIBRARY", QStringLiteral("K定式12"), "names"}));
    // The list still holds the table names from the call before. The function must replace them;
    // if it appended, the comparison would fail.
    ASSERT_TRUE(engine.GetFieldNames(&names, QStringLiteral("K定式12")));
    EXPECT_EQ(names, QStringList({"FILENAME", "VERSION"}));
    EXPECT_FALSE(engine.GetAllTableName(nullptr));
    QStringList info;
    ASSERT_TRUE(engine.GetConnetInfo(&info));
    EXPECT_TRUE(info.contains("page_size=4096"));
    ASSERT_NE(engine.GetMetaData(), nullptr);

    // An empty statement gives null, while one that names a missing table throws, so a caller has
    // to be ready for both.
    EXPECT_EQ(engine.DoSelect(""), nullptr);
    // The returned pointer is not deleted here, and its fields are read before DoSelect is called
    // again.
    homework::TSqliteQueryAtom* one =
        engine.DoSelect("SELECT * FROM CHESSMENUALLIBRARY WHERE KID = :A", {13});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->RecordCount(), 1);
    EXPECT_EQ(one->FieldByName("LIBNAME").AsString(), QStringLiteral("定式"));
    EXPECT_THROW(engine.DoSelect("SELECT * FROM nowhere"), ESqlError);
    auto worker = engine.MakeQueryWorker();
    worker->Open("SELECT count(*) AS n FROM CHESSMENUALLIBRARY");
    EXPECT_EQ(worker->FieldByName("n").AsInteger(), 2);

    // The engine's connection carries the callers' transactions.
    {
        // The block ends without a Commit, so the transaction must undo the delete, and the select
        // below finds both rows again. This works only because ExeSql uses the same connection.
        TSqlTransaction tr(engine.DBConnetion());
        engine.ExeSql("DELETE FROM CHESSMENUALLIBRARY");
    }
    EXPECT_EQ(engine.DoSelect("SELECT * FROM CHESSMENUALLIBRARY")->RecordCount(), 2);
}
