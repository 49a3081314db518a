/*
 * Exercises the SQLite layer against real files: opening, binding and reading values, change
 * counts, errors, transactions, locking between connections, identifier quoting and the text form
 * of times. The database tests share a fixture that supplies a temporary directory and a small
 * table t, and they judge results by reading them back through the same layer. Expected failures
 * are checked either by exception type alone or, where the wording matters, by catching ESqlError
 * and comparing its message.
 */
#include "platform/db/sqlDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// directory and file names such as "t.db" can be reused; QTemporaryDir removes the directory when
// the fixture goes.
class SqlTest : public ::testing::Test {
protected:
    QString PathOf(const QString& Name) const { return dir.filePath(Name); }
    // A database with one table t(k integer primary key, v).
    void OpenWithTable(TSqlDatabase& Db, const QString& Name = "t.db")
    {
        Db.Open(PathOf(Name));
        // The tests' files need no protection against a power cut.
        Db.Exec("PRAGMA synchronous = OFF");
        Db.Exec("create table if not exists t(k integer primary key, v)");
    }
    int64_t Count(TSqlDatabase& Db, const QString& Table = "t")
    {
        // A table name cannot be a bound parameter, so it has to be quoted into the text.
        QString quoted;
        EXPECT_TRUE(QuoteSqlIdentifier(Table, quoted));
        TSqlStatement count(Db, "select count(*) from " + quoted);
        EXPECT_TRUE(count.Step());
        return count.Int64(0);
    }

    QTemporaryDir dir;
};

int64_t PragmaValue(TSqlDatabase& Db, const QString& Pragma)
{
    TSqlStatement s(Db, "PRAGMA " + Pragma);
    return s.Step() ? s.Int64(0) : -1;
}

} // namespace

// The block closes the first connection before the file is reopened. The second open asks for
// 1024, yet 4096 must remain, because the requested size applies only to a database without
// content.
TEST_F(SqlTest, NewFileGetsUtf8AndThePageSizeAnExistingOneKeepsItsOwn)
{
    {
        TSqlDatabase db;
        db.Open(PathOf("a.db"), {TSqlOpenMode::Create, 2000, 4096});
        EXPECT_TRUE(db.IsNew());
        db.Exec("create table x(a)");
        EXPECT_EQ(PragmaValue(db, "page_size"), 4096);
        TSqlStatement enc(db, "PRAGMA encoding");
        ASSERT_TRUE(enc.Step());
        EXPECT_EQ(enc.Text(0), "UTF-8");
    }
    TSqlDatabase again(PathOf("a.db"), {TSqlOpenMode::ReadWrite, 2000, 1024});
    EXPECT_FALSE(again.IsNew());
    EXPECT_EQ(PragmaValue(again, "page_size"), 4096);
}

TEST_F(SqlTest, OpeningFailuresRaiseTheLibrarysMessage)
{
    TSqlDatabase db;
    try {
        db.Open(PathOf("missing.db"), {TSqlOpenMode::ReadWrite});
        FAIL() << "a missing file opened read-write";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Message, "unable to open database file");
    }
    // Failing is not enough: ReadWrite must not leave an empty file behind either.
    EXPECT_FALSE(QFile::exists(PathOf("missing.db")));
    EXPECT_FALSE(db.IsOpen());

    QFile junk(PathOf("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // These bytes fill a plausible page but lack the SQLite header, so the file exists and can be
    // read but is refused as a database.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    try {
        db.Open(PathOf("junk.db"));
        FAIL() << "a text file opened as a database";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Message, "file is not a database");
    }
    // A failed Open must leave the object closed, so that later calls raise instead of using a
    // half-opened connection.
    EXPECT_FALSE(db.IsOpen());
    EXPECT_THROW(db.Exec("select 1"), ESqlError);
}

// Each case is stored under the next key, starting at 1, then checked for its SQL type and its
// value on reading. The empty text and the empty blob must keep their types and not turn into
// NULL. Booleans and ints come back as qlonglong, since the column stores them all as integers.
TEST_F(SqlTest, ValuesBoundByPositionReadBackByType)
{
    TSqlDatabase db;
    OpenWithTable(db);
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 3));
    struct Case {
        QVariant bound;
        const char* type; // typeof() of the stored value
        QVariant read;    // Value() of the stored value
    } cases[] = {
        {QVariant(QStringLiteral("围棋 \"x\"; drop")), "text", QStringLiteral("围棋 \"x\"; drop")},
        {QVariant(QString()), "text", QString()},
        {QVariant(-7), "integer", qlonglong(-7)},
        {QVariant(qlonglong(1) << 40), "integer", qlonglong(1) << 40},
        {QVariant(true), "integer", qlonglong(1)},
        {QVariant(2.5), "real", 2.5},
        {QVariant(QByteArray("a\0b", 3)), "blob", QByteArray("a\0b", 3)},
        {QVariant(QByteArray()), "blob", QByteArray()},
        {QVariant(), "null", QVariant()},
        {QVariant(when), "text", QStringLiteral("2024-03-09 07:05:03")},
    };
    TSqlStatement insert(db, "insert into t(k, v) values (?, ?)");
    TSqlStatement read(db, "select v, typeof(v) as kind from t where k = :k");
    int key = 0;
    for (const Case& c : cases) {
        insert.Bind(0, ++key);
        insert.Bind(1, c.bound);
        EXPECT_EQ(insert.Exec(), 1);
        // Rebinding also rewinds the statement, which has run to its end in the previous round.
        read.Bind(":k", key);
        ASSERT_TRUE(read.Step());
        EXPECT_EQ(read.Text("kind"), c.type) << key;
        EXPECT_EQ(read.Value(0), c.read) << key;
        // The column is selected as v; asking for "V" also checks that names match without regard
        // to case.
        EXPECT_EQ(read.IsNull("V"), !c.read.isValid()) << key;
        EXPECT_FALSE(read.Step());
    }
    // Key 10 is the last case, the QDateTime, now read back as a time instead of text. It compares
    // equal because its value has no milliseconds to lose.
    read.Bind(":k", 10);
    ASSERT_TRUE(read.Step());
    EXPECT_EQ(read.DateTime(0), when);
}

// Covers the typed Bind overloads and the lookups by name, then the out-of-range cases on either
// side of the valid positions.
TEST_F(SqlTest, TypedBindingsByNameAndPosition)
{
    TSqlDatabase db;
    db.Open(PathOf("m.db"));
    db.Exec("create table message(id integer primary key, fuserid1 integer, ftime text,"
            " fcontent text, status, headid blob)");
    TSqlStatement m1(db, "insert into message(fuserid1, ftime, fcontent, status, headid) "
                         "values (:userid1, :ftime, :fcontent, :status, :headid)");
    const QDateTime now = QDateTime::currentDateTime();
    m1.Bind(":userid1", int64_t(42));
    m1.Bind(":ftime", now);
    m1.Bind(":fcontent", QStringLiteral("你好"));
    m1.Bind(":status", "1");
    m1.Bind(":headid", QByteArray("\x01\x02", 2));
    EXPECT_EQ(m1.Exec(), 1);
    EXPECT_EQ(db.LastInsertRowId(), 1);
    // Only the user id changes; the other four parameters keep their values from the first run, so
    // the second insert needs no further binding.
    m1.Bind(m1.ParameterPosition(":userid1"), 43u);
    EXPECT_EQ(m1.Exec(), 1);
    EXPECT_EQ(db.LastInsertRowId(), 2);

    TSqlStatement m2(db, "select * from message where fuserid1 = ? order by id desc");
    m2.Bind(0, 42);
    ASSERT_TRUE(m2.Step());
    EXPECT_EQ(m2.Int("FUSERID1"), 42);
    EXPECT_EQ(m2.Int64("id"), 1);
    // Compared in whole seconds, because the stored text drops the milliseconds of the current
    // time.
    EXPECT_EQ(m2.DateTime("ftime").toSecsSinceEpoch(), now.toSecsSinceEpoch());
    EXPECT_EQ(m2.Text("fcontent"), QStringLiteral("你好"));
    EXPECT_EQ(m2.Text("status"), "1");
    EXPECT_EQ(m2.Blob("headid"), QByteArray("\x01\x02", 2));
    EXPECT_EQ(m2.ColumnName(3), "fcontent");
    // An unknown name is an ordinary answer for ColumnIndex, but an error for the reading methods
    // below.
    EXPECT_EQ(m2.ColumnIndex("nothing"), -1);
    EXPECT_THROW(m2.Text("nothing"), ESqlError);
    // Columns count from 0, so the column count is the first position past the end.
    EXPECT_THROW(m2.Text(m2.ColumnCount()), ESqlError);
    // Binding a statement halfway through its rows rewinds it.
    m2.Bind(0, 43);
    // Without the rewind this step would continue the run for 42, which has no second row.
    ASSERT_TRUE(m2.Step());
    EXPECT_EQ(m2.Int64("id"), 2);
    EXPECT_TRUE(m2.ExpandedSql().contains("fuserid1 = 43"));

    EXPECT_THROW(m1.Bind(":nobody", 1), ESqlError);
    // The insert has five parameters at positions 0 to 4, so 5 is the first one out of range.
    EXPECT_THROW(m1.Bind(5, 1), ESqlError);
    EXPECT_THROW(m1.Bind(-1, 1), ESqlError);
    EXPECT_THROW(m2.BindAll({1, 2}), ESqlError);
}

TEST_F(SqlTest, ChangedRowsCountOnlyTheStatementsOwnChanges)
{
    TSqlDatabase db;
    OpenWithTable(db);
    TSqlStatement insert(db, "insert into t(v) values (?)");
    for (int i = 0; i < 3; ++i) {
        insert.Bind(0, i);
        EXPECT_EQ(insert.Exec(), 1);
    }
    // The values 0, 1 and 2 become 1, 2 and 3, so all three rows count as changed.
    EXPECT_EQ(TSqlStatement(db, "update t set v = v + 1").Exec(), 3);
    // A statement that changes no row answers 0, not the count of the statement before it.
    EXPECT_EQ(TSqlStatement(db, "create table u(a)").Exec(), 0);
    // No value exceeds 100, so the delete succeeds without touching a row.
    EXPECT_EQ(TSqlStatement(db, "delete from t where v > 100").Exec(), 0);
}

TEST_F(SqlTest, FailedStatementRaisesTheMessageAndCanRunAgain)
{
    TSqlDatabase db;
    OpenWithTable(db);
    TSqlStatement insert(db, "insert into t(k, v) values (:k, :v)");
    insert.Bind(":k", 1);
    insert.Bind(":v", "a");
    insert.Exec();
    try {
        // The bindings are still k = 1 and v = "a", so running again collides with the row just
        // stored.
        insert.Exec();
        FAIL() << "a duplicate key was stored";
    } catch (const ESqlError& e) {
        EXPECT_EQ(e.Message, "UNIQUE constraint failed: t.k");
        EXPECT_NE(e.Code, 0);
    }
    // Binding after the failure makes the statement usable again; v still holds "a", and only the
    // key needs a new value.
    insert.Bind(":k", 2);
    EXPECT_EQ(insert.Exec(), 1);
    EXPECT_EQ(Count(db), 2);

    try {
        TSqlStatement bad(db, "selec k from t");
        FAIL() << "a broken statement compiled";
    } catch (const ESqlError& e) {
        EXPECT_TRUE(e.Message.contains("syntax error")) << e.Message.toStdString();
    }
}

TEST_F(SqlTest, OnlyOneStatementIsPreparedAndExecTakesNoValues)
{
    TSqlDatabase db;
    OpenWithTable(db);
    // The second statement must be refused, not silently ignored or run.
    EXPECT_THROW(TSqlStatement(db, "select 1; drop table t"), ESqlError);
    EXPECT_THROW(TSqlStatement(db, "   ;  "), ESqlError);
    // A comment and a stray semicolon after the statement do not count as a second one.
    EXPECT_NO_THROW(TSqlStatement(db, "select 1; -- done\n ;"));
    EXPECT_THROW(db.Exec("insert into t(v) values (:v)"), ESqlError);
    db.Exec("insert into t(v) values (1); insert into t(v) values (2);");
    // Exactly two rows also proves that t was not dropped and that the refused insert stored
    // nothing.
    EXPECT_EQ(Count(db), 2);
}

TEST_F(SqlTest, TransactionRollsBackUnlessCommitted)
{
    TSqlDatabase db;
    OpenWithTable(db);
    // The statement is local to the lambda, so it is finalized before the surrounding transaction
    // ends.
    auto insert = [&db](int v) {
        TSqlStatement s(db, "insert into t(v) values (?)");
        s.Bind(0, v);
        s.Exec();
    };
    {
        TSqlTransaction tr(db);
        EXPECT_TRUE(db.InTransaction());
        insert(1);
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(Count(db), 0);
    try {
        TSqlTransaction tr(db, TSqlTransaction::TKind::Deferred);
        insert(2);
        // Unwinding destroys tr before the handler runs, so the rollback has already happened when
        // the rows are counted.
        throw ESqlError("interrupted");
    } catch (const ESqlError&) {
    }
    EXPECT_EQ(Count(db), 0);
    {
        TSqlTransaction tr(db);
        insert(3);
        tr.Commit();
        EXPECT_FALSE(tr.Active());
        EXPECT_THROW(tr.Commit(), ESqlError);
        // Rolling back after the commit must do nothing: the count below still finds the row with
        // value 3.
        tr.Rollback();
    }
    EXPECT_EQ(Count(db), 1);
}

TEST_F(SqlTest, LockedDatabaseFailsOnlyWithoutABusyTimeout)
{
    TSqlDatabase first;
    OpenWithTable(first);
    // Opened before the lock is taken, with a timeout of 0 so that a conflict fails at once.
    TSqlDatabase impatient(PathOf("t.db"), {TSqlOpenMode::ReadWrite, 0});
    {
        TSqlTransaction tr(first);
        try {
            // The default kind is Immediate, so the constructor itself asks for the write lock
            // that tr holds.
            TSqlTransaction other(impatient);
            FAIL() << "a locked database gave a second write lock";
        } catch (const ESqlError& e) {
            EXPECT_EQ(e.Message, "database is locked");
        }
    }
    // Two connections with the default time-out, each running short transactions that read
    // before they write, on two threads at once: none of them fails.
    std::atomic<int> failures{0};
    // Each thread opens its own connection, as one connection may not be shared between threads.
    // The bases 1000 and 2000 give the key ranges 1000 to 1099 and 2000 to 2099, so the inserts
    // never collide and a failure can only come from the database layer, such as a lock.
    auto writer = [&](int Base) {
        try {
            TSqlDatabase db(PathOf("t.db"));
            db.Exec("PRAGMA synchronous = OFF");
            TSqlStatement last(db, "select max(k) from t");
            TSqlStatement insert(db, "insert into t(k, v) values (?, ?)");
            for (int i = 0; i < 100; ++i) {
                TSqlTransaction tr(db);
                last.Step();
                // The read value is not used; the step only makes the transaction read first.
                // Rewinding ends that read before the commit and readies the statement for the
                // next round.
                last.Reset();
                insert.Bind(0, Base + i);
                insert.Bind(1, i);
                insert.Exec();
                tr.Commit();
            }
        } catch (const ESqlError&) {
            // An exception leaving a thread's function would end the whole program, so it is
            // counted and checked after the joins.
            ++failures;
        }
    };
    std::thread a(writer, 1000);
    std::thread b(writer, 2000);
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Count(first), 200);
}

// Creates a table under each quoted name and looks it up by the raw name, bound as a value. A name
// holding a quote and a drop command must stay one identifier: its inner quote is doubled and so
// does not end the name.
TEST_F(SqlTest, QuotedIdentifiersNameExactlyOneTable)
{
    struct Case {
        QString name;
        QString quoted;
    } cases[] = {
        {"plain", "\"plain\""}, {"K定式12", "\"K定式12\""},
        {"a\"b", "\"a\"\"b\""}, {"x\"; drop table t; --", "\"x\"\"; drop table t; --\""},
        {"", "\"\""},
    };
    TSqlDatabase db;
    OpenWithTable(db);
    TSqlStatement find(db, "select count(*) from sqlite_master where type = 'table' and name = ?");
    for (const Case& c : cases) {
        QString quoted;
        ASSERT_TRUE(QuoteSqlIdentifier(c.name, quoted));
        EXPECT_EQ(quoted, c.quoted);
        db.Exec("create table " + quoted + "(a)");
        find.Bind(0, c.name);
        ASSERT_TRUE(find.Step());
        EXPECT_EQ(find.Int(0), 1) << c.name.toStdString();
        // SQLite refuses to drop a table while a select is still running on the same connection.
        find.Reset();
        db.Exec("drop table " + quoted);
    }
    // Counting raises if t is gone, so this also shows that no name was run as a command.
    EXPECT_EQ(Count(db, "t"), 0);
    QString untouched = "kept";
    EXPECT_FALSE(QuoteSqlIdentifier(QString("a") + QChar(0) + "b", untouched));
    // On failure the output argument keeps its former content.
    EXPECT_EQ(untouched, "kept");
}

TEST_F(SqlTest, StatementMayOutliveItsConnection)
{
    // Declared outside the block so that it outlives the connection, and stepped there so that it
    // is still on a row when the connection closes.
    TSqlStatement kept;
    {
        TSqlDatabase db;
        OpenWithTable(db);
        kept.Prepare(db, "select count(*) from t");
        ASSERT_TRUE(kept.Step());
    }
    // The library holds the closed connection until the statement goes; nothing leaks.
    kept.Finalize();
    EXPECT_FALSE(kept.IsPrepared());
    EXPECT_THROW(kept.Step(), ESqlError);
    TSqlDatabase closed;
    EXPECT_THROW(TSqlStatement(closed, "select 1"), ESqlError);
}

TEST(SqlTime, TextFormsReadBack)
{
    const QDateTime noon(QDate(2023, 12, 31), QTime(12, 0, 5));
    EXPECT_EQ(SqlTimeText(noon), "2023-12-31 12:00:05");
    EXPECT_EQ(SqlTimeFromText("2023-12-31 12:00:05"), noon);
    // A leading space is accepted, and the fraction is read as 250 milliseconds.
    EXPECT_EQ(SqlTimeFromText(" 2023-12-31 12:00:05.250"), noon.addMSecs(250));
    EXPECT_EQ(SqlTimeFromText("2023-12-31"), QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    EXPECT_EQ(SqlTimeFromText("2023-12-31 12:00:05").timeSpec(), Qt::LocalTime);
    // Rejected are an empty text, a word, a month 13 and a bare number.
    for (const char* bad : {"", "yesterday", "2023-13-01 00:00:00", "45000.5"})
        EXPECT_FALSE(SqlTimeFromText(bad).isValid()) << bad;
}
