/*
 * Runs TSqlQuery against a real SQLite file that the fixture creates afresh for a test. The cases
 * follow a query through its states: a result walked row by row, null and empty results, the
 * closed state after an error, and a statement text run again with other values.
 */
#include "platform/db/sqlQuery.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
class SqlQueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(dir.filePath("q.db"));
        // Skips waiting for the disk; the file is thrown away with its folder.
        db.Exec("PRAGMA synchronous = OFF");
        // Column n has no declared type, so SQLite stores a bound value as it came: text "12"
        // stays text and 7 stays an integer.
        db.Exec("create table r(id integer primary key, name text, n, data blob, at text)");
    }

    // Declared before db so that it is destroyed after it: the folder is removed when the database
    // object is already gone.
    QTemporaryDir dir;
    TSqlDatabase db;
};
} // namespace

TEST_F(SqlQueryTest, RowsAreKeptAndWalkedInOrder)
{
    TSqlQuery q(db);
    const QString insert = "insert into r(name, n, data, at) values (:a, :b, :c, :d)";
    // The length 2 is needed because the blob starts with a zero byte, where a plain C string
    // would end.
    EXPECT_EQ(q.ExecSQL(insert, {"one", "12", QByteArray("\0x", 2), "2024-01-02 03:04:05"}), 1);
    EXPECT_EQ(q.ExecSQL(insert, {"two", 7, QVariant(), QVariant()}), 1);
    EXPECT_EQ(q.ExecSQL(insert, {"three", "abc", QByteArray(), "noon"}), 1);

    // Values bind in order of appearance, 1 to :low and "two" to :skip, which leaves the rows with
    // ids 1 and 3.
    q.Open("select * from r where id >= :low and name <> :skip order by id", {1, "two"});
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldNames(), QStringList({"id", "name", "n", "data", "at"}));
    // The rows stay readable while the table changes under them.
    db.Exec("drop table r");
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "one");
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 12);
    EXPECT_EQ(q.FieldByName("data").AsBytes(), QByteArray("\0x", 2));
    EXPECT_EQ(q.FieldByName("at").AsDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)));
    EXPECT_THROW(q.FieldByName("missing"), ESqlError);
    q.Next();
    // RecNo counts from 0, so the second row is 1.
    EXPECT_EQ(q.RecNo(), 1);
    EXPECT_EQ(q.Fields(1).AsString(), "three");
    EXPECT_THROW(q.FieldByName("n").AsInteger(), EConvertError);
    EXPECT_TRUE(q.FieldByName("data").AsBytes().isEmpty());
    // Text that is no date gives an invalid QDateTime, while a non-number read as an integer
    // throws.
    EXPECT_FALSE(q.FieldByName("at").AsDateTime().isValid());
    q.Next();
    EXPECT_TRUE(q.Eof());
    EXPECT_THROW(q.Fields(0), ESqlError);
    q.First();
    EXPECT_EQ(q.FieldByName("id").AsLargeInt(), 1);
}

TEST_F(SqlQueryTest, NullsAndEmptyResults)
{
    TSqlQuery q(db);
    q.ExecSQL("insert into r(name) values (null)");
    q.Open("select name, n from r");
    EXPECT_TRUE(q.FieldByName("name").IsNull());
    EXPECT_EQ(q.FieldByName("name").AsString(), "");
    EXPECT_EQ(q.FieldByName("n").AsInteger(), 0);
    q.Open("select * from r where id = ?", {99});
    EXPECT_TRUE(q.Active());
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_TRUE(q.Eof());
}

TEST_F(SqlQueryTest, FailureLeavesTheQueryClosed)
{
    TSqlQuery q(db);
    q.Open("select 1 as one");
    // The first Open succeeded, so this shows that a failed one does not leave the earlier result
    // readable.
    EXPECT_THROW(q.Open("select * from nothing"), ESqlError);
    EXPECT_FALSE(q.Active());
    EXPECT_TRUE(q.Eof());
    // Two values for one placeholder is an error, and the failed text is still what SQL() reports.
    EXPECT_THROW(q.ExecSQL("insert into r(id) values (?)", {1, 2}), ESqlError);
    EXPECT_EQ(q.SQL(), "insert into r(id) values (?)");
}

TEST_F(SqlQueryTest, RepeatedTextRebindsEveryParameter)
{
    TSqlQuery q(db);
    const QString insert = "insert into r(name, n) values (:a, :b)";
    q.ExecSQL(insert, {"first", 1});
    // The kept statement starts each run without the values of the last one.
    q.ExecSQL(insert, {"second"});
    q.Open("select name, n from r order by id");
    q.Next();
    EXPECT_EQ(q.FieldByName("name").AsString(), "second");
    EXPECT_TRUE(q.FieldByName("n").IsNull());
    // Another text in between, and the schema changing under the kept statement.
    db.Exec("alter table r add column extra");
    // The kept insert must still run after the table gained a column.
    q.ExecSQL(insert, {"third", 3});
    q.Open("select count(*) from r");
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
}
