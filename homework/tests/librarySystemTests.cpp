/*
 * Runs a TLibrarySystem against a scripted HTTP host and an SQLite file in a temporary folder,
 * then checks what it reports, what it requests and which rows it leaves. A test scripts a reply
 * by page name, starts an operation and waits, because results come back through callbacks that
 * append to string lists. Single requests end in completes or errors, a full sync ends in
 * finished. The usual order is open(), list(), then fetch() or sync(); putRow(), a rename and a
 * delete need the kid in the list already read. Expected rows are read back by SQL over the
 * store's own connection.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "homework/LogUtils.h"
#include "homework/UserPreferneceManager.h"
#include "homework/libraryTables.h"
#include "homework/tests/libraryServer.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDHttpPool.h"
#include "homework/uDSqlite.h"
#include "platform/db/sqlQuery.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

using homework::CancelledRequestText;
using homework::TCMSLibrary;
using homework::TCMSQuestion;
using homework::TLibrarySystem;
using hwtest::TLibraryAnswer;
using loopback::WaitUntil;

namespace {

// One question of a version list: its eight fields, each ended by "|".
QByteArray versionRun(const QString& File, int Version, const QString& Qid = QStringLiteral("7"))
{
    // join puts bars between the eight fields and the last bar is appended, so versionRun("q1", 4)
    // gives 7|q1|0|4|1|AB[dd]|B[de];`|0| and runs can be concatenated into one reply. The
    // semicolon and back quote in the seventh field are data: the bar alone ends a field here.
    return StringToAnsi(QStringList{Qid, File, QStringLiteral("0"), QString::number(Version),
                                    QStringLiteral("1"), QStringLiteral("AB[dd]"),
                                    QStringLiteral("B[de];`"), QStringLiteral("0")}
                            .join(u'|') +
                        u'|');
}

// A store over a temporary data folder and a scripted library host, and what it reported.
class LibrarySystemTest : public ::testing::Test {
protected:
    // The preference object, the message recorder and the logger are shared by the whole process,
    // so what an earlier test left in them is dropped first. Setting the sink to log is valid here
    // because the members are constructed before the body runs.
    LibrarySystemTest()
    {
        homework::TUserPreference::ReleaseInstance();
        MessageRecorder()->Clear();
        homework::TLogger::GetInstance().SetSink(&log);
    }
    ~LibrarySystemTest() override
    {
        // The store has to go before the members do. Its callbacks capture this and append to
        // errors, completes and finished, which are declared after store and would therefore be
        // destroyed before it.
        store.reset();
        homework::TUserPreference::ReleaseInstance();
        // The logger outlives the fixture, so it must let go of log before that string is
        // destroyed.
        homework::TLogger::GetInstance().SetSink(nullptr);
        MessageRecorder()->Clear();
    }

    // Ends in a slash because the tests append file names such as CHESSLIBRARY.sdb directly.
    QString folder() const { return dir.path() + QStringLiteral("/qmvr/"); }

    // Can be called again within a test to act as a program restart: the same folder is opened by
    // a new store. The report lists are not cleared, so counts go on across the restart.
    TLibrarySystem& open()
    {
        // The old store is closed before the new one is made, since both would otherwise have the
        // same database file open.
        store.reset();
        // Releasing the preference object makes the next store start from preference.pre on disk
        // and not from values held in memory.
        homework::TUserPreference::ReleaseInstance();
        store = std::make_unique<TLibrarySystem>(folder());
        store->LibraryUrl = server.Url();
        store->OnTaskFinished = [this](const QString& T) { finished << T; };
        handlers();
        return *store;
    }
    // The test's handlers again (a sync and a rename replace or release them).
    void handlers()
    {
        store->OnGetDataError = [this](const QString& T) { errors << T; };
        store->OnRequestComplete = [this](const QString& T) { completes << T; };
    }
    // Count is the total of errors and completes since they were last cleared, not the number of
    // new reports. After one list() and one fetch(), waiting for the next report therefore takes
    // reported(3). Gives up after ten seconds and returns false.
    bool reported(int Count = 1)
    {
        return WaitUntil([&] { return errors.size() + completes.size() >= Count; }, 10000);
    }
    // Relies on sync() having emptied finished; an old entry would end the wait at once.
    bool synced()
    {
        return WaitUntil([&] { return !finished.isEmpty(); }, 20000);
    }

    // A library list of the host, read into the store.
    void list(const QByteArray& Body)
    {
        server.Set("getkulist.php", Body);
        handlers();
        // The total is taken before the request starts, because a report made during the call
        // itself would otherwise be counted as old and the wait would run out.
        const qsizetype before = errors.size() + completes.size();
        store->GetLibraryList(QStringLiteral("t1"));
        // A fatal assertion in a helper leaves the helper, not the test that called it, so the
        // test goes on after a timeout here.
        ASSERT_TRUE(reported(static_cast<int>(before) + 1));
    }
    // Reads the version list of one library. The reply must have been scripted under
    // gettimuversion_hb.php before the call.
    void fetch(const QString& Kid)
    {
        handlers();
        const qsizetype before = errors.size() + completes.size();
        store->GetPrjContent(Kid);
        ASSERT_TRUE(reported(static_cast<int>(before) + 1));
    }
    // Runs a whole sync: the version list first, then the records that are missing. Unlike list()
    // and fetch() it does not put the test's handlers back, so a test that makes single requests
    // afterwards calls handlers() first.
    void sync(const QString& Kid)
    {
        // Cleared so that a test can compare finished with a one-element list and see this sync's
        // result alone.
        finished.clear();
        store->OnTaskFinished = [this](const QString& T) { finished << T; };
        store->GetAllChessDataOfALibrary(Kid, QStringLiteral("t1"));
        ASSERT_TRUE(synced());
    }

    // Rows of a statement on the store's database, first column as text.
    QStringList column(const QString& Sql, const QVariantList& Params = {})
    {
        // Uses the store's own connection, so temporary state and triggers of the test are seen
        // just as the store sees them.
        TSqlQuery q(store->Engine()->DBConnetion());
        q.Open(Sql, Params);
        QStringList out;
        for (; !q.Eof(); q.Next())
            out << q.Fields(0).AsString();
        return out;
    }
    // Gives the quoted form, which can be put straight into a statement with arg() whatever
    // characters the library name holds. ExistTable takes the Plain form instead.
    QString table(const QString& Name, const QString& Kid)
    {
        return homework::librarytables::QuestionTable(Name, Kid).Quoted;
    }
    // A row of a library's table, written as the editor writes it.
    void putRow(const QString& Kid, const QString& File, const QString& Version,
                const QString& NeedUpLoad = QStringLiteral("1"))
    {
        // The library must be in the list already read. Its version list need not have been
        // fetched: rows can be put into a library straight after list().
        TCMSLibrary* lib = store->Items.Has(Kid);
        ASSERT_NE(lib, nullptr);
        TCMSQuestion q;
        q.FileName = File;
        q.ID = QStringLiteral("7");
        q.Version = Version;
        // "0" marks a problem as waiting for upload and "1" does not, so the default writes an
        // unmarked row.
        q.NeedUpLoad = NeedUpLoad;
        ASSERT_TRUE(store->UpdateAPrjItemToDatabase(lib, &q));
    }
    // Stores a record by file name alone. No library is named because libraries share one record
    // table.
    void putRecord(const QString& File, const QByteArray& Bytes)
    {
        ASSERT_TRUE(store->InsertOrUpdateAQuestionIntoDatabase(File, TMemoryStream(Bytes)));
    }
    QByteArray record(const QString& File)
    {
        auto s = store->LoadDeletedChessDataFromDatabase(File);
        return s ? s->Bytes() : QByteArray("<none>");
    }

    // Declared before the store and so destroyed after it: the folder is removed once the database
    // is closed, and the server outlives the requests' owner.
    QTemporaryDir dir;
    hwtest::TLibraryServer server;
    std::unique_ptr<TLibrarySystem> store;
    QStringList errors;
    QStringList completes;
    QStringList finished;
    QString log;
};

// A line is kid, name, owner and alias, split by back quotes and ended by CR LF. The tests sign in
// as t1, so library 1 is the user's own and library 2, owned by admin, is a school library.
const QByteArray TwoLibraries =
    StringToAnsi(QStringLiteral("1`定式`t1`王老师\r\n2`公共`admin`校长\r\n"));

} // namespace

// A refusal is given twice, as the return value and through OnGetDataError. The back quote and the
// bar are also the separators of the host's replies, so a name holding one could not be read back.
// The null name counts as bad too.
TEST_F(LibrarySystemTest, ABadLibraryNameIsRefusedWithoutARequest)
{
    open();
    for (const QString& name : {QStringLiteral("a~b"), QStringLiteral("a`b"), QStringLiteral("a|b"),
                                QStringLiteral("a b"), QStringLiteral("a;b"), QString()}) {
        errors.clear();
        EXPECT_EQ(store->CreateALibrary(name, QStringLiteral("t1")), u"BADNAME")
            << name.toStdString();
        EXPECT_EQ(errors, QStringList{QStringLiteral("BADNAME")});
    }
    // Checked after the loop, so one request for whichever of the six names would fail the test.
    EXPECT_TRUE(server.Requests().isEmpty());
}

// Crosses the kind of database file with what the preference file says. The expected result
// follows the file alone: a database made by the store survives even when the preference file is
// absent or says 2, and an older layout is replaced in the three cases that have one.
TEST_F(LibrarySystemTest, AnOldDatabaseGoesOnlyWhenItIsOlderItself)
{
    const QString file = folder() + QStringLiteral("CHESSLIBRARY.sdb");
    const QString prefFile = folder() + QStringLiteral("preference.pre");
    struct Case {
        const char* Preference; // null: no preference file
        bool Version3File;      // the file was made by the store, else an older layout
        bool Kept;
    };
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    for (const Case c : {Case{nullptr, false, false}, Case{"CHESSLIBRARY_VERSION:2", false, false},
                         Case{"CHESSLIBRARY_VERSION:x", false, false}, Case{nullptr, true, true},
                         Case{"CHESSLIBRARY_VERSION:2", true, true}}) {
        // The database must be closed before its folder is removed and built anew for the next
        // case.
        store.reset();
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        if (c.Version3File) {
            open();
            list(TwoLibraries);
            // The fetch is needed because a list alone writes no library row. It stores the row of
            // library 1, which is the single row expected later when the database is kept.
            fetch(QStringLiteral("1"));
            store.reset();
        } else {
            // The block ends the connection before open() below takes the same file.
            TSqlDatabase old(file);
            old.Exec(
                QStringLiteral("CREATE TABLE OLDLIST (A TEXT); INSERT INTO OLDLIST VALUES ('x');"));
        }
        // A store that ran above may have written its own preference file, which would hide the
        // case being set up.
        QFile::remove(prefFile);
        if (c.Preference) {
            QFile f(prefFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(c.Preference) + "\r\n");
        }
        open();
        EXPECT_TRUE(store->DatabaseReady());
        const QStringList tables =
            column(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        EXPECT_EQ(tables.contains(QStringLiteral("OLDLIST")), false) << c.Preference;
        EXPECT_EQ(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY")).size(),
                  c.Kept ? 1 : 0)
            << (c.Preference ? c.Preference : "none") << " " << c.Version3File;
        QFile f(prefFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Whatever the file said before, opening the store leaves it at version 3.
        EXPECT_TRUE(f.readAll().contains("CHESSLIBRARY_VERSION:3"));
    }
}

// Three kinds of reply are told apart: no bytes completes with "NULL", text that cannot be read is
// an error with a message box, and a readable list replaces the old one. The first two leave both
// libraries in place.
TEST_F(LibrarySystemTest, ListRepliesThatAreEmptyOrBrokenKeepTheLibraries)
{
    open();
    list(TwoLibraries);
    ASSERT_EQ(completes, QStringList{QStringLiteral("OK")});
    ASSERT_EQ(store->Items.Count(), 2);
    EXPECT_EQ(store->Items.Has(QStringLiteral("1"))->Name, u"定式");
    EXPECT_EQ(store->Items.Has(QStringLiteral("2"))->AliasName, u"校长");

    list(QByteArray());
    EXPECT_EQ(completes.last(), u"NULL");
    list("garbage");
    // Comparing the whole list also shows that the empty reply before it was not counted as an
    // error.
    EXPECT_EQ(errors, QStringList{QStringLiteral("PARSE_ERROR")});
    EXPECT_TRUE(MessageRecorder()->Texts().last().startsWith(
        QStringLiteral("Error @AfterGetChessManualDatabaseList in uChessManualSystem&")));
    EXPECT_EQ(store->Items.Count(), 2);

    // A line whose kid is not a number is dropped, the others read.
    list("5`a`t1`A\r\n1;DROP`b`t1`B\r\n");
    EXPECT_EQ(completes.last(), u"OK");
    // Libraries 1 and 2 are not in this reply and go, the line with kid "1;DROP" is dropped and
    // written to the log, so kid 5 is left alone.
    ASSERT_EQ(store->Items.Count(), 1);
    EXPECT_NE(store->Items.Has(QStringLiteral("5")), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("1;DROP")));
}

// Follows the library table from empty to written: a list fills just the memory, the first fetch
// stores the row of its own library, and from then on a list is written in full.
TEST_F(LibrarySystemTest, AListIsStoredOnlyOnceALibraryRowExists)
{
    open();
    list(TwoLibraries);
    EXPECT_TRUE(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY")).isEmpty());
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("f1"), 1));
    fetch(QStringLiteral("2"));
    EXPECT_EQ(completes.last(), u"OK");
    EXPECT_EQ(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY")), QStringList{"2"});
    // The next list writes every library and drops the rows of those gone.
    list("2`公共`admin`校长\r\n3`new`t1`王老师\r\n");
    EXPECT_EQ(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY ORDER BY KID")),
              (QStringList{"2", "3"}));
    // Offline, the list comes back from the database.
    store->Items.ClearItems();
    store->LoadLibListFromDatabase();
    EXPECT_EQ(store->Items.Count(), 2);
    EXPECT_EQ(store->Items.Has(QStringLiteral("3"))->Name, u"new");
}

// Puts both libraries through the same steps: two problems at version 1, one local row, then a
// list with the first problem at version 2 and nothing else. The difference in the result comes
// from the owner.
TEST_F(LibrarySystemTest, ASchoolLibraryFollowsTheServerAndAnOwnOneKeepsLocalProblems)
{
    open();
    list(TwoLibraries);
    for (const QString& kid : {QStringLiteral("1"), QStringLiteral("2")}) {
        // The kid is part of the file name, so "a2" below is problem a of library 2. That its
        // version is also 2 is checked separately.
        server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("a") + kid, 1) +
                                                versionRun(QStringLiteral("b") + kid, 1));
        fetch(kid);
        putRow(kid, QStringLiteral("local") + kid, QStringLiteral("1"));
        server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("a") + kid, 2));
        fetch(kid);
    }
    EXPECT_EQ(completes.last(), u"OK");
    // Own library 1 (t1 is signed in) keeps what the server no longer lists.
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1 ORDER BY FILENAME")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              (QStringList{"a1", "b1", "local1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1 ORDER BY FILENAME")
                         .arg(table(QStringLiteral("公共"), QStringLiteral("2")))),
              (QStringList{"a2"}));
    EXPECT_EQ(column(QStringLiteral("SELECT VERSION FROM %1")
                         .arg(table(QStringLiteral("公共"), QStringLiteral("2")))),
              (QStringList{"2"}));
}

// The server has q1 at version 4 and the local row says 5. The sync requests no record, lowers the
// row to 4 and leaves the local bytes alone, both in the database and in the question in memory.
TEST_F(LibrarySystemTest, ANewerLocalProblemIsNotFetchedAndTakesTheServersVersion)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 4));
    fetch(QStringLiteral("1"));
    putRow(QStringLiteral("1"), QStringLiteral("q1"), QStringLiteral("5"));
    putRecord(QStringLiteral("q1"), "local record");
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(server.Count(QStringLiteral("chuti_getallqipu.php")), 0);
    // Once the sync has reported its end, the pool must hold neither waiting nor running requests.
    EXPECT_EQ(store->Pool()->QueueCount() + store->Pool()->RunningCount(), 0);
    EXPECT_EQ(column(QStringLiteral("SELECT VERSION FROM %1")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              QStringList{"4"});
    EXPECT_EQ(record(QStringLiteral("q1")), "local record");
    EXPECT_EQ(store->FindAQuestion(QStringLiteral("1"), QStringLiteral("q1"))->ChessData->Bytes(),
              "local record");
}

// Of 30 problems at version 2, ten are stored with their records, so 20 are requested. One of
// these fails, which leaves 10 + 19 = 29 records and ends the sync with ERROR, though the other
// records are kept.
TEST_F(LibrarySystemTest, ASyncFetchesWhatIsMissingAndReportsAFailedRecord)
{
    open();
    list(TwoLibraries);
    QByteArray versions;
    for (int i = 0; i < 30; ++i)
        versions += versionRun(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), 2);
    server.Set("gettimuversion_hb.php", versions);
    // The first ten are stored at the server's version.
    for (int i = 0; i < 10; ++i) {
        // Pads the number to two digits, giving p00 to p29, so that p03, p12 and p17 can be named
        // below.
        const QString file = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        putRow(QStringLiteral("1"), file, QStringLiteral("2"));
        putRecord(file, "kept " + file.toLatin1());
    }
    server.Set("chuti_getallqipu.php", [](const httplib::Request& R) {
        // Parameter b carries the file name and a the user. The answer repeats the name, which
        // lets the test see that a record was stored under its own problem.
        const std::string file = R.get_param_value("b");
        if (file == "p17")
            return TLibraryAnswer{500, "server error page", false};
        return TLibraryAnswer{200, QByteArray("record ") + file.c_str(), false};
    });
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("ERROR")});
    EXPECT_EQ(server.Count(QStringLiteral("chuti_getallqipu.php")), 20);
    EXPECT_TRUE(server.Requests().contains(QStringLiteral("chuti_getallqipu.php?a=t1&b=p12")));
    EXPECT_EQ(record(QStringLiteral("p03")), "kept p03");
    EXPECT_EQ(record(QStringLiteral("p12")), "record p12");
    EXPECT_EQ(record(QStringLiteral("p17")), "<none>");
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM CHESSMENUALDATA")), QStringList{"29"});

    // The next sync finds p17 current but without a record and drops its row; the one after
    // fetches it.
    server.Set("chuti_getallqipu.php", "late record");
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("OK")});
    // Still 20: this sync repairs the table but requests nothing, and so ends in OK although p17
    // has no record yet.
    EXPECT_EQ(server.Count(QStringLiteral("chuti_getallqipu.php")), 20);
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM %1")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              QStringList{"29"});
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(server.Count(QStringLiteral("chuti_getallqipu.php")), 21);
    EXPECT_EQ(record(QStringLiteral("p17")), "late record");
}

// When the version list cannot be had, the sync ends in ERROR but the problems known locally are
// loaded, so the library can still be used.
TEST_F(LibrarySystemTest, AFailedVersionListEndsTheSyncFromTheLocalTable)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("1"));
    // With the questions removed from memory, finding q1 after the sync proves that it was read
    // from the table.
    store->Items.Has(QStringLiteral("1"))->PrjContent.ClearItems();
    server.Set("gettimuversion_hb.php", "error", 500);
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("ERROR")});
    EXPECT_NE(store->FindAQuestion(QStringLiteral("1"), QStringLiteral("q1")), nullptr);

    // A version list that breaks off keeps the whole questions before it and stores nothing
    // the server did not list whole.
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q2"), 1) + "8|q3|0|1|");
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("ERROR")});
    EXPECT_NE(store->FindAQuestion(QStringLiteral("1"), QStringLiteral("q2")), nullptr);
    EXPECT_EQ(store->FindAQuestion(QStringLiteral("1"), QStringLiteral("q3")), nullptr);
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1 ORDER BY FILENAME")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              (QStringList{"q1", "q2"}));
}

// A row without a record is normally dropped so that it gets fetched again. A row marked for
// upload is the sole sign of unsent work, so it stays, whether the server lists the problem (q1)
// or not (mine).
TEST_F(LibrarySystemTest, AProblemMarkedForUploadKeepsItsRowWithoutARecord)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("1"));
    putRow(QStringLiteral("1"), QStringLiteral("q1"), QStringLiteral("1"), QStringLiteral("0"));
    putRow(QStringLiteral("1"), QStringLiteral("mine"), QStringLiteral("1"), QStringLiteral("0"));
    putRow(QStringLiteral("1"), QStringLiteral("empty"), QStringLiteral("1"));
    // An empty record counts as no record: the row of "empty" goes although its record row exists.
    putRecord(QStringLiteral("empty"), QByteArray());
    server.Set("gettimuversion_hb.php",
               versionRun(QStringLiteral("q1"), 1) + versionRun(QStringLiteral("empty"), 1));
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("OK")});
    // "empty" (not marked) loses its row so that the next sync fetches it again.
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1 ORDER BY FILENAME")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              (QStringList{"mine", "q1"}));
    EXPECT_TRUE(log.contains(QStringLiteral("mine")));

    // A library the server no longer lists keeps its table while problems wait for upload.
    list("2`公共`admin`校长\r\n");
    // The library's own row is deleted while its table, with the two marked problems in it, is
    // left in the database.
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM %1")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              QStringList{"2"});
    EXPECT_EQ(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY")), QStringList{"2"});
}

// A rename is sent to the server first; the table and the name in memory change after the reply
// says it succeeded. The call itself returns "UNKNOW" because the outcome is not known yet and
// comes through OnRequestComplete.
TEST_F(LibrarySystemTest, RenameMovesTheTableWithItsRows)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("1"));
    server.Set("chuti_kucreate.php", "updatesuccess");
    EXPECT_EQ(store->ModifyANameOfALibrary(QStringLiteral("手筋"), QStringLiteral("1"),
                                           QStringLiteral("t1")),
              u"UNKNOW");
    // The third report, after those of list() and fetch().
    ASSERT_TRUE(reported(3));
    EXPECT_EQ(completes.last(), u"MODIFYNAME_SUCESS");
    // The store lets go of the handler after a rename has reported, so handlers() must be called
    // before the next request or its result goes unseen.
    EXPECT_FALSE(store->OnRequestComplete);
    EXPECT_EQ(store->Items.Has(QStringLiteral("1"))->Name, u"手筋");
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1")
                         .arg(table(QStringLiteral("手筋"), QStringLiteral("1")))),
              QStringList{"q1"});
    // The old table must be gone, which shows that it was moved and not copied.
    EXPECT_FALSE(store->Engine()->ExistTable(
        homework::librarytables::QuestionTable(QStringLiteral("定式"), QStringLiteral("1")).Plain));
    // The name is sent as percent-encoded UTF-8, three bytes for a character. A rename sends the
    // library's kid, where creating a library sends kid=0.
    EXPECT_TRUE(server.Requests().last().startsWith(
        QStringLiteral("chuti_kucreate.php?uid=t1&ku=%E6%89%8B%E7%AD%8B&kid=1")));

    // Replies without their success word are failures, reported.
    handlers();
    server.Set("chuti_kucreate.php", "fail");
    store->ModifyANameOfALibrary(QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("t1"));
    ASSERT_TRUE(reported(4));
    EXPECT_EQ(completes.last(), u"FAIL_RENAME");
    handlers();
    server.Set("chuti_deleteku.php", "no");
    store->DeleteALibaray(QStringLiteral("t1"), QStringLiteral("1"));
    ASSERT_TRUE(reported(5));
    EXPECT_EQ(completes.last(), u"FAIL_DELETE");
    // An unknown kid is refused before a request is made. The error arrives during the call, which
    // is why there is no wait before errors is compared.
    EXPECT_EQ(store->ModifyANameOfALibrary(QStringLiteral("x"), QStringLiteral("9"),
                                           QStringLiteral("t1")),
              u"CAN NOT FIND");
    store->DeleteALibaray(QStringLiteral("t1"), QStringLiteral("9"));
    EXPECT_EQ(errors, (QStringList{"CAN NOT FIND", "LIB_NOT_EXSIST"}));
}

// Name and kid written one after the other give "a12" for both libraries: "a" with 12 and "a1"
// with 2. Their tables must differ all the same, or the rows of one would show up in the other.
TEST_F(LibrarySystemTest, LibrariesWhoseNameAndKidRunTogetherKeepTheirOwnProblems)
{
    open();
    list(StringToAnsi(QStringLiteral("12`a`t1`T\r\n2`a1`t1`T\r\n")));
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("12"));
    // putRow() asserts inside a helper; this wrapper also stops the test when the helper fails, so
    // the comparisons below do not run on missing rows.
    ASSERT_NO_FATAL_FAILURE(putRow(QStringLiteral("12"), QStringLiteral("p12"), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(putRow(QStringLiteral("2"), QStringLiteral("p2"), QStringLiteral("1")));
    const auto files = [&](const char* Name, const char* Kid) {
        return column(QStringLiteral("SELECT FILENAME FROM %1 ORDER BY FILENAME")
                          .arg(table(QLatin1String(Name), QLatin1String(Kid))));
    };
    EXPECT_EQ(files("a", "12"), (QStringList{"p12", "q1"}));
    // Library 2 was not fetched, so q1 would be here only if the two shared a table.
    EXPECT_EQ(files("a1", "2"), QStringList{"p2"});
}

// Builds a database with the former table names, then opens the store twice. The first opening
// moves the rows, the second must find the work done and neither repeat nor undo it.
TEST_F(LibrarySystemTest, AStoreOfBeforeMovesEachLibrarysProblemsToItsOwnTableOnce)
{
    // Opened and closed once so that the store itself creates the file and its fixed tables; the
    // older tables are then added by hand.
    open();
    store.reset();
    {
        // Tables named by name and kid run together; "a" 12 and "a1" 2 share one.
        TSqlDatabase old(folder() + QStringLiteral("CHESSLIBRARY.sdb"));
        old.Exec(QStringLiteral(
            "INSERT INTO CHESSMENUALLIBRARY VALUES (1, '定式', 't1', 'T'), (12, 'a', 't1', 'T'), "
            "(2, 'a1', 't1', 'T');"));
        for (const char* legacy : {"K定式1", "Ka12"}) {
            QString quoted;
            ASSERT_TRUE(QuoteSqlIdentifier(QString::fromUtf8(legacy), quoted));
            old.Exec(homework::librarytables::CreateQuestionTableSql(quoted));
        }
        old.Exec(QStringLiteral(
            "INSERT INTO \"K定式1\" (FILENAME, VERSION, NEEDUPLOAD) VALUES ('q1', '3', '0');"
            "INSERT INTO \"Ka12\" (FILENAME, VERSION, NEEDUPLOAD) VALUES ('x', '1', '1'), "
            "('y', '2', '0');"));
    }
    // Joins file name, version and upload mark into one text such as "q1:3:0", so a mark or
    // version lost in the move fails the comparison too.
    const auto rows = [&](const char* Name, const char* Kid) {
        return column(QStringLiteral("SELECT FILENAME || ':' || VERSION || ':' || NEEDUPLOAD FROM "
                                     "%1 ORDER BY FILENAME")
                          .arg(table(QString::fromUtf8(Name), QLatin1String(Kid))));
    };
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        open();
        ASSERT_TRUE(store->DatabaseReady());
        EXPECT_EQ(rows("定式", "1"), QStringList{"q1:3:0"});
        EXPECT_EQ(rows("a", "12"), (QStringList{"x:1:1", "y:2:0"}));
        // The shared table does not tell whose row is whose, so both libraries receive both rows,
        // and the old table is dropped after that.
        EXPECT_EQ(rows("a1", "2"), (QStringList{"x:1:1", "y:2:0"}));
        EXPECT_FALSE(store->Engine()->ExistTable(QStringLiteral("Ka12")));
        EXPECT_FALSE(store->Engine()->ExistTable(QStringLiteral("K定式1")));
    }
}

// Takes names holding quotes and SQL text through create, list, sync, rename and delete. Table
// names are built from library names, so a name that is not quoted properly would break a
// statement or reach another table.
TEST_F(LibrarySystemTest, HostileLibraryNamesRoundTripWithTheDatabaseIntact)
{
    open();
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    server.Set("chuti_getallqipu.php", "the record");
    server.Set("chuti_kucreate.php", "success 41");
    // The double quote is not among the refused characters, so the request goes out, with the
    // quote sent as %22.
    ASSERT_EQ(store->CreateALibrary(QStringLiteral("a\"b"), QStringLiteral("t1")), u"UNKNOW");
    ASSERT_TRUE(reported());
    ASSERT_EQ(completes.last(), u"OK");
    EXPECT_TRUE(
        server.Requests().contains(QStringLiteral("chuti_kucreate.php?uid=t1&ku=a%22b&kid=0")));
    // A name the create check refuses can still come from the server's list.
    const QString drop = QStringLiteral("x]; DROP TABLE CHESSMENUALDATA;--");
    // Library 1 is left untouched by the loop. Its row is what must remain at the end.
    list(StringToAnsi(QStringLiteral("41`a\"b`t1`T\r\n42`%1`t1`T\r\n1`seed`t1`T\r\n").arg(drop)));
    ASSERT_NE(store->Items.Has(QStringLiteral("42")), nullptr);
    EXPECT_EQ(store->Items.Has(QStringLiteral("42"))->Name, drop);
    for (const QString& k : {QStringLiteral("41"), QStringLiteral("42")}) {
        const QString name = store->Items.Has(k)->Name;
        sync(k);
        EXPECT_EQ(finished, QStringList{QStringLiteral("OK")});
        EXPECT_EQ(record(QStringLiteral("q1")), "the record");
        // Adds a single and a double quote, the two characters that end a string and a quoted
        // identifier in SQL.
        const QString renamed = name + QStringLiteral("'2\"");
        server.Set("chuti_kucreate.php", "updatesuccess");
        // The sync above replaced the handlers, so they are set again before the rename is
        // counted.
        handlers();
        const qsizetype before = completes.size() + errors.size();
        store->ModifyANameOfALibrary(renamed, k, QStringLiteral("t1"));
        ASSERT_TRUE(reported(static_cast<int>(before) + 1));
        EXPECT_EQ(completes.last(), u"MODIFYNAME_SUCESS");
        EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1").arg(table(renamed, k))),
                  QStringList{"q1"});
        server.Set("chuti_deleteku.php", "deleteok");
        handlers();
        store->DeleteALibaray(QStringLiteral("t1"), k);
        // Counts from the same starting total as the rename: that was report one, the delete is
        // report two.
        ASSERT_TRUE(reported(static_cast<int>(before) + 2));
        EXPECT_EQ(completes.last(), u"DEL_SUCESS");
        EXPECT_EQ(store->Items.Has(k), nullptr);
        EXPECT_FALSE(store->Engine()->ExistTable(
            homework::librarytables::QuestionTable(renamed, k).Plain));
    }
    // The record table survives, and the library rows are what the server said.
    EXPECT_TRUE(store->Engine()->ExistTable(QStringLiteral("CHESSMENUALDATA")));
    EXPECT_EQ(record(QStringLiteral("q1")), "the record");
    EXPECT_EQ(column(QStringLiteral("SELECT KID FROM CHESSMENUALLIBRARY")), QStringList{"1"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
    // A failed statement would show a message box, so an empty recorder means that no step failed
    // quietly behind a good reply.
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join(u',').toStdString();
}

// Records are keyed by file name and not by library. What library 1 writes for "same" is what
// library 2 reads, and the table holds one row for the two.
TEST_F(LibrarySystemTest, TwoLibrariesShareTheRecordRowOfAFileName)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("same"), 1));
    fetch(QStringLiteral("1"));
    fetch(QStringLiteral("2"));
    TCMSQuestion* mine = store->FindAQuestion(QStringLiteral("1"), QStringLiteral("same"));
    // The bytes are placed in the question in memory first, since the overload taking a kid and a
    // file name has no stream argument and writes what the question holds.
    mine->ChessData = std::make_unique<TMemoryStream>(QByteArray("written by 1"));
    ASSERT_TRUE(
        store->InsertOrUpdateAQuestionIntoDatabase(QStringLiteral("1"), QStringLiteral("same")));
    const TCMSQuestion* theirs =
        store->LoadChessDataFromDatabase(QStringLiteral("2"), QStringLiteral("same"));
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(theirs->ChessData->Bytes(), "written by 1");
    EXPECT_EQ(column(QStringLiteral("SELECT count(*) FROM CHESSMENUALDATA")), QStringList{"1"});
    // Gone from the library, the record is still there by its name.
    store->DeleteAQuestion(QStringLiteral("2"), QStringLiteral("same"));
    EXPECT_EQ(store->LoadChessDataFromDatabase(QStringLiteral("2"), QStringLiteral("same")),
              nullptr);
    EXPECT_EQ(record(QStringLiteral("same")), "written by 1");
}

TEST_F(LibrarySystemTest, ARecordIsFetchedOnceAndFailuresStoreNothing)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("1"));
    struct Case {
        int Status;
        QByteArray Body;
        const char* Report; // through OnRequestComplete, or null for an error
    };
    // One byte over the limit, so the reply fails on its size although the status is 200.
    const QByteArray big(TLibrarySystem::MaxRecordBytes + 1, 'x');
    for (const Case& c : {Case{500, "error page", nullptr}, Case{200, big, nullptr},
                          Case{200, QByteArray(), "NULL"}, Case{200, "the record", "OK"}}) {
        errors.clear();
        completes.clear();
        handlers();
        server.Set("chuti_getallqipu.php", c.Body, c.Status);
        store->GetChessManual(QStringLiteral("1"), QStringLiteral("定式"), QStringLiteral("q1"),
                              QStringLiteral("t1"));
        ASSERT_TRUE(reported());
        if (c.Report) {
            // A result given through OnRequestComplete releases that handler, which is why each
            // case starts with handlers().
            EXPECT_FALSE(store->OnRequestComplete);
            EXPECT_EQ(completes, QStringList{QString::fromLatin1(c.Report)});
        } else {
            EXPECT_EQ(errors.size(), 1);
            EXPECT_EQ(record(QStringLiteral("q1")), "<none>");
        }
    }
    EXPECT_EQ(errors, QStringList{});
    EXPECT_EQ(record(QStringLiteral("q1")), "the record");
    const TCMSQuestion* q = store->FindAQuestion(QStringLiteral("1"), QStringLiteral("q1"));
    EXPECT_TRUE(q->Download);
    EXPECT_FALSE(q->NeedGetChessData);
}

// The first list is held at the server while a second request starts. The first must end as a
// cancelled error, and its late answer must not reach the library list.
TEST_F(LibrarySystemTest, ANewRequestCancelsTheOneUnderWay)
{
    open();
    list(TwoLibraries);
    server.Set("getkulist.php", [](const httplib::Request&) {
        // The last field tells the server to hold the answer until Release().
        return TLibraryAnswer{200, "9`late`t1`T", true};
    });
    store->GetLibraryList(QStringLiteral("t1"));
    // Waits until the request has reached the server; otherwise the second call might cancel one
    // that was not yet sent.
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1; }, 5000));
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    store->GetPrjContent(QStringLiteral("2"));
    // Three reports: the OK of the first list, the cancellation, and the OK of the version list.
    ASSERT_TRUE(reported(3));
    server.Release();
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 0; }, 5000));
    // The condition is never true, so this waits the full 200 ms and gives the released answer
    // time to do harm if it were still listened to.
    WaitUntil([] { return false; }, 200);
    EXPECT_EQ(errors, QStringList{CancelledRequestText});
    EXPECT_EQ(completes, (QStringList{"OK", "OK"}));
    EXPECT_EQ(store->Items.Count(), 2);
    EXPECT_EQ(store->Items.Has(QStringLiteral("9")), nullptr);
}

// Works on a library in memory without opening a store. Of a, b, c and d the second and fourth are
// marked with "0", so the list holds b and d, and d carries Tag 2.
TEST_F(LibrarySystemTest, TheUploadListNumbersMarkedProblemsFromOne)
{
    TCMSLibrary lib;
    for (const char* file : {"a", "b", "c", "d"})
        lib.PrjContent.AddItem(QString::fromLatin1(file))->NeedUpLoad =
            QString::fromLatin1(file[0] == 'b' || file[0] == 'd' ? "0" : "1");
    // Adding a name that is already there gives back the existing item and makes no second one.
    EXPECT_EQ(lib.PrjContent.AddItem(QStringLiteral("b")), lib.PrjContent.Has(QStringLiteral("b")));
    EXPECT_EQ(lib.GetNeedUpLoadQuestion(), 2);
    ASSERT_EQ(lib.NeedUploadList.size(), 2u);
    EXPECT_EQ(lib.NeedUploadList[0]->FileName, u"b");
    EXPECT_EQ(lib.NeedUploadList[1]->Tag, 2);
    EXPECT_TRUE(lib.PrjContent.RemoveAItem(QStringLiteral("b")));
    EXPECT_EQ(lib.PrjContent.Has(QStringLiteral("b")), nullptr);
    EXPECT_EQ(lib.PrjContent.Count(), 3);
}

// Triggers make SQLite refuse chosen inserts, which brings about write failures that are the same
// on each run.
TEST_F(LibrarySystemTest, ADatabaseFailureIsShownAndLeavesNothingHalfWritten)
{
    open();
    list(TwoLibraries);
    server.Set("gettimuversion_hb.php", versionRun(QStringLiteral("q1"), 1));
    fetch(QStringLiteral("1"));
    // The database refuses one problem's row and every record.
    store->Engine()->ExeSql(
        QStringLiteral(
            "CREATE TRIGGER refuseq3 BEFORE INSERT ON %1 WHEN NEW.FILENAME = 'q3' BEGIN SELECT "
            "RAISE(ABORT, 'refused'); END; ")
            .arg(table(QStringLiteral("定式"), QStringLiteral("1"))));
    store->Engine()->ExeSql(QStringLiteral("CREATE TRIGGER refuserecords BEFORE INSERT ON "
                                           "CHESSMENUALDATA BEGIN SELECT RAISE(ABORT, 'full'); "
                                           "END;"));
    server.Set("gettimuversion_hb.php",
               versionRun(QStringLiteral("q2"), 1) + versionRun(QStringLiteral("q3"), 1));
    fetch(QStringLiteral("1"));
    ASSERT_FALSE(MessageRecorder()->Texts().isEmpty());
    EXPECT_TRUE(MessageRecorder()->Texts().last().endsWith(
        QStringLiteral(", Error @UpdateALibToDatabase in uChessLibaraySystemF")))
        << MessageRecorder()->Texts().last().toStdString();
    // q1 from the earlier fetch is untouched, and neither q2 nor q3 is there.
    EXPECT_EQ(column(QStringLiteral("SELECT FILENAME FROM %1")
                         .arg(table(QStringLiteral("定式"), QStringLiteral("1")))),
              QStringList{"q1"});

    // This overload writes a record straight to the table, so the trigger's refusal comes back as
    // false along with the message.
    EXPECT_FALSE(store->InsertOrUpdateAQuestionIntoDatabase(QStringLiteral("q2"),
                                                            TMemoryStream(QByteArray("r"))));
    EXPECT_TRUE(MessageRecorder()->Texts().last().endsWith(QStringLiteral(
        ", Error @InsertOrUpdateAQuestionIntoDatabase ByPu in uChessLibaraySystemF")));
    // A sync whose records cannot be stored ends in an error.
    server.Set("chuti_getallqipu.php", "record");
    sync(QStringLiteral("1"));
    EXPECT_EQ(finished, QStringList{QStringLiteral("ERROR")});
    EXPECT_EQ(record(QStringLiteral("q2")), "<none>");
}
