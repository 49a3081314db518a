/*
 * Keeps libraries of chess problems in three places in step: the list in memory (Items), a SQLite
 * store and a web server. A request goes out through the one current client, and its reply passes
 * a parser, changes Items and the store, and ends as a word given to an event handler. The full
 * sync of a library borrows those same handlers: it fetches the version list, merges it with the
 * stored rows, then downloads the missing records through a pool and writes them in batches.
 * FDatabaseReady guards the store methods, so after a failed opening they give up early while the
 * lists in memory go on working.
 */
#include "homework/uChessLibaraySystemF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <exception>

#include "common/myUtils.h"
#include "homework/LogUtils.h"
#include "homework/UserPreferneceManager.h"
#include "homework/libraryTables.h"
#include "homework/uDHttpPool.h"
#include "homework/uDSqlite.h"
#include "platform/db/sqlDatabase.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

namespace homework {

namespace lt = librarytables;

namespace {

const QString LogTag = QStringLiteral("TLibrarySystem");
const QString VersionKey = QStringLiteral("CHESSLIBRARY_VERSION");
// Goes before the fault text of both list parsers, the library list and the version list of one
// library.
const QString ListParseLabel =
    QStringLiteral("Error @AfterGetChessManualDatabaseList in uChessManualSystem&");
const QString CreateParseLabel =
    QStringLiteral("Error @AfterGreatChessManualDatabase In uChessManualSystem&");

// The report words.
const QString WordOk = QStringLiteral("OK");
// An empty reply is passed to OnRequestComplete as this word, so a listener there must look at the
// word and not take the call itself for success.
const QString WordNull = QStringLiteral("NULL");
const QString WordError = QStringLiteral("ERROR");
const QString WordParseError = QStringLiteral("PARSE_ERROR");

// Decoding has to come before the text is split, because the second byte of a GBK character can
// have the value of a backtick or a vertical bar. Where Qt offers no GBK decoder, Latin-1 maps
// each byte to one character, so plain ASCII replies such as "success 57" still read the same.
QString decodeReply(const QByteArray& Body)
{
    QStringDecoder decoder("GBK");
    return decoder.isValid() ? decoder.decode(Body) : QString::fromLatin1(Body);
}

QString errorText(const std::exception& E)
{
    // The program's own exceptions carry their text as Message; for the others what() is read as
    // UTF-8.
    if (const auto* own = dynamic_cast<const Exception*>(&E))
        return own->Message;
    return QString::fromUtf8(E.what());
}

void logLine(const QString& Text)
{
    TLogger::GetInstance().d(LogTag, nullptr, Text);
}

// A question's ten column values, bound :A to :J.
QVariantList questionRow(const TCMSQuestion& Q)
{
    // The order is that of the column list in moveLegacyQuestionTables, with ID going to QID:
    // FILENAME, VERSION, DIFFICULTY, HASYINGSHOU, QID and so on. Moving a value here without
    // changing the statement would store it under another column.
    return {Q.FileName,   Q.Version, Q.Difficulty, Q.HasYingShou, Q.ID,
            Q.NeedUpLoad, Q.Xing,    Q.Jie,        Q.Changed,     Q.BlackFirst};
}

// The question table of a library, or raises ESqlError for one that may not name a table.
lt::TQuestionTable checkedTable(const QString& Name, const QString& Kid)
{
    lt::TQuestionTable t = lt::QuestionTable(Name, Kid);
    // The callers run this inside their try block and before they begin a transaction, so a name
    // that cannot be used ends in their false result with nothing written.
    if (!t.Valid)
        throw ESqlError(QStringLiteral("no question table for library \"%1\" (%2)").arg(Name, Kid));
    return t;
}

} // namespace

// --- TCMSLibrary ----------------------------------------------------------------------------

int32_t TCMSLibrary::GetNeedUpLoadQuestion()
{
    // Rebuilds the list from scratch on each call. The entries are plain pointers into PrjContent,
    // which keeps ownership, so the list must not be used after the questions have been cleared or
    // replaced.
    NeedUploadList.clear();
    for (const auto& q : PrjContent) {
        // "0" is the mark for a problem still to be uploaded and "1" means there is nothing to
        // send, the reverse of what the field name suggests. With marks "1", "0", "0" the result
        // is 2, the marked questions get Tag 1 and 2, and the first keeps the Tag it had.
        if (q->NeedUpLoad == u"0") {
            NeedUploadList.push_back(q.get());
            q->Tag = static_cast<int32_t>(NeedUploadList.size());
        }
    }
    return static_cast<int32_t>(NeedUploadList.size());
}

// --- TCMSHttpClient -------------------------------------------------------------------------

TCMSHttpClient::TCMSHttpClient() = default;

TCMSHttpClient::~TCMSHttpClient() = default;

// Sets up a new worker with the limits of this client and starts it. FRunning decides whether an
// event still counts: it is cleared by the first reply, error or refusal, so one request gives at
// most one call of OnReply or OnError.
void TCMSHttpClient::Get(const QString& Url)
{
    FWorker = std::make_unique<TDHttpWorker>();
    FWorker->ConnectionTimeout = ConnectTimeout;
    FWorker->ResponseTimeout = ReadTimeout;
    FWorker->OnRequestCompleted = [this](int32_t, const QByteArray& Body) {
        if (!FRunning)
            return;
        if (Body.size() > MaxBytes) {
            refuseOversize();
            return;
        }
        // The mark is cleared before the handler runs, because the handler may start the next
        // request at once. NewClient then sees a finished client and does not announce a cancelled
        // request.
        FRunning = false;
        if (OnReply)
            OnReply(Body);
    };
    FWorker->OnRequestError = [this](const QString& Error) {
        if (!FRunning)
            return;
        FRunning = false;
        if (OnError)
            OnError(Error);
    };
    // Checks both the announced length and the bytes read so far, so a large reply is stopped
    // while it is arriving, and one without a usable length is still caught by the count. A reply
    // of exactly MaxBytes passes.
    FWorker->OnReceiveData = [this](int64_t ContentLength, int64_t ReadCount) {
        if (FRunning && (ReadCount > MaxBytes || ContentLength > MaxBytes))
            refuseOversize();
    };
    // Must come before the worker starts, since the handlers above drop what arrives while the
    // mark is clear.
    FRunning = true;
    FWorker->Get(Url);
}

void TCMSHttpClient::refuseOversize()
{
    // The worker is inside its own event: it goes once the event has returned, and its
    // destructor ends the transfer.
    FRunning = false;
    // After the release this client holds no worker, so replacing or freeing the client from
    // within OnError does not delete the worker in the middle of its event.
    FWorker.release()->deleteLater();
    if (OnError)
        OnError(QStringLiteral("Error receiving data: reply larger than %1 bytes").arg(MaxBytes));
}

void TCMSHttpClient::Abandon()
{
    // The events check this mark: the handlers stay, since one of them may be running now.
    // The transfer ends when the client (and so its worker) is freed.
    FRunning = false;
}

// --- TLibrarySystem: set-up -----------------------------------------------------------------

TLibrarySystem::TLibrarySystem(const QString& ADatabasePath)
{
    InitSqlite(ADatabasePath);
}

TLibrarySystem::~TLibrarySystem()
{
    // The pool's tasks and the client report nothing once the store is going; what the sync
    // fetched is kept.
    FPool.reset();
    // With the pool gone no task can add another record, so this writes the last incomplete batch.
    // The engine is still there, as members are destroyed after this body has run.
    FlushRecords();
    if (FClient)
        FClient->Abandon();
    FClient.reset();
}

QString TLibrarySystem::DatabaseFile() const
{
    return FDatabasePath + QStringLiteral("CHESSLIBRARY.sdb");
}

// Answers whether InitSqlite may keep the file; on false the file is deleted. The connection and
// query are locals, so they are gone before the file is removed or opened again.
bool TLibrarySystem::keepOldDatabase(const QString& File) const
{
    // The database knows its own version: one made at version 3 keeps the teacher's problems
    // even when the preference is lost. A file from before user_version counts as version 3
    // when it holds the two fixed tables.
    try {
        TSqlOpenOptions o;
        o.Mode = TSqlOpenMode::ReadWrite;
        TSqlDatabase db(File, o);
        TSqlQuery q(db);
        q.Open(QStringLiteral("PRAGMA user_version;"));
        if (!q.Eof() && q.Fields(0).AsInteger() >= lt::SchemaVersion)
            return true;
        q.Open(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = :A AND name IN "
                              "(:B, :C);"),
               {QStringLiteral("table"), lt::LibraryTable, lt::RecordTable});
        // SQLite gives user_version 0 for a file where it was never set. Such a file is kept when
        // the count is 2, both fixed tables being there; a file with one of them counts 1 and is
        // given up.
        return !q.Eof() && q.Fields(0).AsInteger() == 2;
    } catch (const std::exception& e) {
        logLine(QStringLiteral("old library database unreadable: %1").arg(errorText(e)));
        return false;
    }
}

// Settles whether an old file is kept, opens the store and brings its tables up to date. The order
// matters: the check and the deletion have to be over before the engine opens the same file.
void TLibrarySystem::InitSqlite(const QString& ADatabasePath)
{
    FDatabasePath = ADatabasePath;
    // DatabaseFile and the preference path simply append a file name, so the folder has to end in
    // a slash: "data" becomes "data/" and gives "data/CHESSLIBRARY.sdb".
    if (!FDatabasePath.isEmpty() && !FDatabasePath.endsWith(u'/'))
        FDatabasePath += u'/';
    QDir().mkpath(FDatabasePath);
    TUserPreference& pref =
        TUserPreference::GetInstance(FDatabasePath + QStringLiteral("preference.pre"));
    bool ok = false;
    // A missing or unreadable preference counts as version 1, which is below the schema version.
    // It therefore leads to the check of the file itself and not straight to its deletion.
    int version = pref.GetString(VersionKey, QStringLiteral("1")).trimmed().toInt(&ok);
    if (!ok)
        version = 1;
    const QString file = DatabaseFile();
    if (version < lt::SchemaVersion && QFileInfo::exists(file)) {
        if (keepOldDatabase(file)) {
            logLine(QStringLiteral("preference says version %1, but %2 is at version 3: kept")
                        .arg(version)
                        .arg(file));
        } else if (!QFile::remove(file)) {
            logLine(QStringLiteral("old %1 could not be deleted").arg(file));
        }
    }
    FEngine = std::make_unique<TSqliteEngine>(file, QString());
    pref.putString(VersionKey, QString::number(lt::SchemaVersion));
    if (!FEngine->Connected()) {
        ShowMessage(QStringLiteral("%1 could not be opened").arg(file));
        return;
    }
    try {
        TSqlDatabase& db = FEngine->DBConnetion();
        // The tables, the move of old rows and the new user_version form one transaction, so a
        // file never carries the new version number with the move half done. FDatabaseReady is set
        // after the commit; until then the store methods do nothing.
        TSqlTransaction t(db);
        db.Exec(lt::CreateLibraryTableSql());
        db.Exec(lt::CreateRecordTableSql());
        moveLegacyQuestionTables(db);
        db.Exec(QStringLiteral("PRAGMA user_version = %1;").arg(lt::SchemaVersion));
        t.Commit();
        FDatabaseReady = true;
    } catch (const std::exception& e) {
        ShowMessage(errorText(e));
    }
}

void TLibrarySystem::moveLegacyQuestionTables(TSqlDatabase& Db)
{
    // Stores of before named a library's table by its name and kid run together, so two
    // libraries could meet in one table. Each listed library gets its own table once, with
    // every row of the table it was read from: a table two libraries shared goes whole to
    // both, since its rows no longer tell whose they were.
    QStringList moved;
    TSqlQuery libs(Db);
    libs.Open(lt::SelectLibrariesSql());
    for (; !libs.Eof(); libs.Next()) {
        const QString kid = libs.Fields(0).AsString();
        const QString name = libs.Fields(1).AsString();
        const lt::TQuestionTable table = lt::QuestionTable(name, kid);
        const QString legacy = lt::LegacyQuestionTableName(name, kid);
        QString legacyQuoted;
        // Passes over a library whose own table already exists, which makes the move a one-time
        // step: later starts find the new table and copy nothing, so newer rows are not mixed with
        // old ones.
        if (!table.Valid || FEngine->ExistTable(table.Plain) || !FEngine->ExistTable(legacy) ||
            !QuoteSqlIdentifier(legacy, legacyQuoted))
            continue;
        Db.Exec(lt::CreateQuestionTableSql(table.Quoted));
        Db.Exec(QStringLiteral("INSERT INTO ") + table.Quoted +
                QStringLiteral(" SELECT FILENAME, VERSION, DIFFICULTY, HASYINGSHOU, QID, "
                               "NEEDUPLOAD, XING, JIE, CHANGED, BLACKFIRST FROM ") +
                legacyQuoted + u';');
        logLine(QStringLiteral("library %1 (%2): its problems moved from table %3 to %4")
                    .arg(name, kid, legacy, table.Plain));
        // The drop waits until the loop is over, because a later library may need the same source.
        // Name "A1" with kid "2" and name "A" with kid "12" both run together to "A12"; dropping
        // it after the first copy would leave the second library without rows. The list holds each
        // table once, however many libraries shared it.
        if (!moved.contains(legacyQuoted))
            moved << legacyQuoted;
    }
    for (const QString& legacyQuoted : moved)
        Db.Exec(lt::DropQuestionTableSql(legacyQuoted));
}

// --- the database ---------------------------------------------------------------------------

void TLibrarySystem::ShowFault(const QString& Message, const QString& Label)
{
    ShowMessage(Message + QStringLiteral(", ") + Label);
}

bool TLibrarySystem::UpdateLibListToDatabase()
{
    // Compares the stored list with Items, which at this point holds what the server sent. A
    // library missing from Items loses its problem table unless rows in it still wait for upload;
    // then the stored list is rewritten from Items.
    if (!FDatabaseReady)
        return false;
    try {
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery q(db);
        q.Open(lt::SelectLibrariesSql());
        if (q.IsEmpty())
            return true;
        for (; !q.Eof(); q.Next()) {
            const QString kid = q.Fields(0).AsString();
            const QString name = q.Fields(1).AsString();
            if (Items.Has(kid))
                continue;
            const lt::TQuestionTable table = lt::QuestionTable(name, kid);
            if (table.Valid && FEngine->ExistTable(table.Plain)) {
                TSqlQuery marked(db);
                // Binds the mark "0", the value for a problem not yet uploaded, so the count tells
                // how much work would be lost with the table.
                marked.Open(lt::CountMarkedSql(table.Quoted), {QStringLiteral("0")});
                if (marked.Fields(0).AsInteger() > 0) {
                    // Problems not yet uploaded stay; the library is no longer listed.
                    logLine(QStringLiteral("library %1 (%2) is gone from the server; its table "
                                           "is kept for %3 problems not uploaded")
                                .arg(name, kid)
                                .arg(marked.Fields(0).AsInteger()));
                    continue;
                }
                db.Exec(lt::DropQuestionTableSql(table.Quoted));
            }
        }
        TSqlQuery w(db);
        // Deleting and writing again share the transaction, so an error between the two does not
        // leave the store with an empty library list.
        w.ExecSQL(lt::DeleteAllLibrariesSql());
        for (const auto& lib : Items)
            w.ExecSQL(lt::ReplaceLibrarySql(), {lib->ID, lib->Name, lib->UserName, lib->AliasName});
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @UpdateLibListToDatabase in uChessLibaraySystemF"));
        return false;
    }
}

bool TLibrarySystem::CreateALibIntoDatabase(const TCMSLibrary& ALib)
{
    // Writes the list row and makes the problem table together. AfterGetPrjContent calls this for
    // libraries that are stored already, so both statements must accept an existing row and an
    // existing table without losing its problems.
    if (!FDatabaseReady)
        return false;
    try {
        const lt::TQuestionTable table = checkedTable(ALib.Name, ALib.ID);
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery q(db);
        q.ExecSQL(lt::ReplaceLibrarySql(), {ALib.ID, ALib.Name, ALib.UserName, ALib.AliasName});
        db.Exec(lt::CreateQuestionTableSql(table.Quoted));
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @CreateALibIntoDatabase in uChessLibaraySystemF"));
        return false;
    }
}

bool TLibrarySystem::RenameALibInDatabase(TCMSLibrary& ALib, const QString& ANewName)
{
    if (!FDatabaseReady)
        return false;
    try {
        // The table name is derived from library name and kid, so ALib.Name must still be the old
        // name here. The caller changes it in memory after this method has returned.
        const lt::TQuestionTable from = checkedTable(ALib.Name, ALib.ID);
        const lt::TQuestionTable to = checkedTable(ANewName, ALib.ID);
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery q(db);
        q.ExecSQL(lt::ReplaceLibrarySql(), {ALib.ID, ANewName, ALib.UserName, ALib.AliasName});
        if (FEngine->ExistTable(from.Plain)) {
            // Two names can lead to the same table name, and SQLite refuses to rename a table to
            // the name it already has. In that case the new name in the list row is the whole
            // change.
            if (from.Plain != to.Plain)
                db.Exec(QStringLiteral("ALTER TABLE ") + from.Quoted +
                        QStringLiteral(" RENAME TO ") + to.Quoted + u';');
        } else {
            db.Exec(lt::CreateQuestionTableSql(to.Quoted));
        }
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowMessage(errorText(e));
        return false;
    }
}

bool TLibrarySystem::DeleteALibFromDatabase(const QString& AName, const QString& AKid)
{
    if (!FDatabaseReady)
        return false;
    try {
        // The name has to be the one the table was made under: the list row is found by the kid
        // alone, but the table by name and kid together.
        const lt::TQuestionTable table = checkedTable(AName, AKid);
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery q(db);
        q.ExecSQL(lt::DeleteLibrarySql(), {AKid});
        db.Exec(lt::DropQuestionTableSql(table.Quoted));
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowMessage(errorText(e));
        return false;
    }
}

// Expects PrjContent freshly filled from the server. What only the store knows, the upload and
// change marks and the version held here, is first copied into the questions in memory; then the
// whole list is written back.
bool TLibrarySystem::MergeLibWithDatabase(TCMSLibrary& ALib, bool AllowDrop)
{
    if (!FDatabaseReady)
        return false;
    try {
        const lt::TQuestionTable table = checkedTable(ALib.Name, ALib.ID);
        TSqlDatabase& db = FEngine->DBConnetion();
        bool merge = FEngine->ExistTable(table.Plain);
        TSqlQuery rows(db);
        if (merge) {
            rows.Open(lt::SelectQuestionsSql(table.Quoted));
            merge = !rows.Eof() && !rows.FieldByName(QStringLiteral("QID")).AsString().isEmpty();
        }
        if (merge) {
            // A school library follows the server; the teacher's own keeps what exists only
            // here.
            const bool own = ALib.UserName == CurrentUserName;
            TSqlTransaction t(db);
            TSqlQuery del(db);
            for (; !rows.Eof(); rows.Next()) {
                const QString file = rows.FieldByName(QStringLiteral("FILENAME")).AsString();
                TCMSQuestion* q = ALib.PrjContent.Has(file);
                // This row is unknown to the list just read. It is deleted only from a library of
                // another user and only when AllowDrop says the list was read to its end; after a
                // broken list a missing name proves nothing.
                if (!q) {
                    if (!own && AllowDrop)
                        del.ExecSQL(lt::DeleteQuestionSql(table.Quoted), {file});
                    continue;
                }
                q->NeedUpLoad = rows.FieldByName(QStringLiteral("NEEDUPLOAD")).AsString();
                q->Changed = rows.FieldByName(QStringLiteral("CHANGED")).AsString();
                const QString version = rows.FieldByName(QStringLiteral("VERSION")).AsString();
                // Stored "5" against server "5" clears NeedUpdate, so no download follows; stored
                // "4" against "5" leaves it as it was. The test for empty is needed because toInt
                // gives 0 for an empty text, which would match a server version of "0".
                if (!version.isEmpty() && version.toInt() >= q->Version.toInt())
                    q->NeedUpdate = false;
            }
            t.Commit();
        }
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @LoadALibFromDatabase in uChessLibaraySystemF"));
        return false;
    }
    // Has to follow the merge. The parser fills missing marks with defaults, and writing those
    // rows before the stored marks were copied over would wipe out the note that a problem waits
    // for upload.
    return UpdateALibToDatabase(ALib);
}

bool TLibrarySystem::UpdateALibToDatabase(TCMSLibrary& ALib)
{
    if (!FDatabaseReady)
        return false;
    // An empty list counts as done and does not even make the table. Stored rows are replaced one
    // by one and none is removed here, so rows without a question in memory stay.
    if (ALib.PrjContent.Count() == 0)
        return true;
    try {
        const lt::TQuestionTable table = checkedTable(ALib.Name, ALib.ID);
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        db.Exec(lt::CreateQuestionTableSql(table.Quoted));
        TSqlQuery q(db);
        const QString sql = lt::ReplaceQuestionSql(table.Quoted);
        for (const auto& question : ALib.PrjContent)
            q.ExecSQL(sql, questionRow(*question));
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @UpdateALibToDatabase in uChessLibaraySystemF"));
        return false;
    }
}

void TLibrarySystem::LoadLibListFromDatabase()
{
    if (!FDatabaseReady)
        return;
    try {
        TSqlQuery q(FEngine->DBConnetion());
        q.Open(lt::SelectLibrariesSql());
        for (; !q.Eof(); q.Next()) {
            const QString kid = q.Fields(0).AsString();
            // A row whose kid fails the check is left out of Items, as the server's list parser
            // does too. Items is added to and not cleared first.
            if (!lt::IsValidKid(kid))
                continue;
            TCMSLibrary* lib = Items.AddItem(kid);
            lib->Name = q.Fields(1).AsString();
            lib->UserName = q.Fields(2).AsString();
            lib->AliasName = q.Fields(3).AsString();
        }
    } catch (const std::exception& e) {
        ShowMessage(errorText(e));
    }
}

bool TLibrarySystem::LoadALibFromDatabase(const QString& LibId, const QString& LibName)
{
    // Adds the stored rows to a library that must already be in Items. False means an unknown
    // library, no store or an error; a missing table or one without problems returns true, since
    // there was simply nothing to load.
    TCMSLibrary* lib = Items.Has(LibId);
    if (!lib || !FDatabaseReady)
        return false;
    try {
        const lt::TQuestionTable table = checkedTable(LibName, LibId);
        if (!FEngine->ExistTable(table.Plain))
            return true;
        TSqlQuery q(FEngine->DBConnetion());
        q.Open(lt::SelectQuestionsSql(table.Quoted));
        if (q.Eof() || q.FieldByName(QStringLiteral("FILENAME")).AsString().isEmpty())
            return true;
        for (; !q.Eof(); q.Next()) {
            // In a sync the list already holds the server's questions at this point, so problems
            // that exist only in the store join them here. NeedUpdate is not touched, which keeps
            // the decision made by the merge.
            TCMSQuestion* question =
                lib->PrjContent.AddItem(q.FieldByName(QStringLiteral("FILENAME")).AsString());
            question->ID = q.FieldByName(QStringLiteral("QID")).AsString();
            question->Version = q.FieldByName(QStringLiteral("VERSION")).AsString();
            question->Difficulty = q.FieldByName(QStringLiteral("DIFFICULTY")).AsString();
            question->Xing = q.FieldByName(QStringLiteral("XING")).AsString();
            question->HasYingShou = q.FieldByName(QStringLiteral("HASYINGSHOU")).AsString();
            question->Jie = q.FieldByName(QStringLiteral("JIE")).AsString();
            question->Changed = q.FieldByName(QStringLiteral("CHANGED")).AsString();
            question->NeedUpLoad = q.FieldByName(QStringLiteral("NEEDUPLOAD")).AsString();
            question->BlackFirst = q.FieldByName(QStringLiteral("BLACKFIRST")).AsString();
        }
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @LoadALibFromDatabase in uChessLibaraySystemF"));
        return false;
    }
}

TCMSQuestion* TLibrarySystem::LoadChessDataFromDatabase(const QString& ALibId,
                                                        const QString& LQName)
{
    // Fills the question from the stored record and returns null when there is none.
    TCMSQuestion* q = FindAQuestion(ALibId, LQName);
    if (!q || !FDatabaseReady)
        return nullptr;
    // This has an effect even when the lookup fails: the question is then left with an empty
    // stream instead of none. SyncRecords relies on it, as it reads a stream of size 0 as "looked
    // for and not found". Data that was there before stays when no record is found.
    if (!q->ChessData)
        q->ChessData = std::make_unique<TMemoryStream>();
    std::unique_ptr<TMemoryStream> stored = LoadDeletedChessDataFromDatabase(LQName);
    if (!stored)
        return nullptr;
    q->ChessData = std::move(stored);
    return q;
}

std::unique_ptr<TMemoryStream>
TLibrarySystem::LoadDeletedChessDataFromDatabase(const QString& LQName)
{
    // Downloaded records may still be waiting in the batch; writing them first lets the query find
    // them. The lookup goes by file name alone, without a library, so it also works for a problem
    // that is no longer in a list.
    FlushRecords();
    if (!FDatabaseReady)
        return nullptr;
    try {
        TSqlQuery q(FEngine->DBConnetion());
        q.Open(lt::SelectRecordSql(), {LQName});
        if (q.Eof())
            return nullptr;
        auto stream = std::make_unique<TMemoryStream>(q.Fields(0).AsBytes());
        stream->SetPosition(0);
        return stream;
    } catch (const std::exception& e) {
        ShowMessage(errorText(e));
        return nullptr;
    }
}

bool TLibrarySystem::InsertOrUpdateAQuestionIntoDatabase(const QString& AOwnerDatabaseId,
                                                         const QString& AQuestionName)
{
    // An older download of the same problem may still be waiting. Written later it would replace
    // the newer data stored here, so the batch goes first.
    FlushRecords();
    TCMSQuestion* q = FindAQuestion(AOwnerDatabaseId, AQuestionName);
    if (!q || !q->ChessData || !FDatabaseReady)
        return false;
    try {
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery w(db);
        w.ExecSQL(lt::ReplaceRecordSql(), {AQuestionName, q->ChessData->Bytes()});
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(
            errorText(e),
            QStringLiteral("Error @InsertOrUpdateAQuestionIntoDatabase in uChessLibaraySystemF"));
        return false;
    }
}

bool TLibrarySystem::InsertOrUpdateAQuestionIntoDatabase(const QString& AQuestionName,
                                                         const TMemoryStream& APuStream)
{
    // Takes the record from the caller's stream, so the problem need not be in a list in memory.
    // The waiting batch goes first here too, so that it cannot overwrite this record afterwards.
    FlushRecords();
    if (!FDatabaseReady)
        return false;
    try {
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery w(db);
        w.ExecSQL(lt::ReplaceRecordSql(), {AQuestionName, APuStream.Bytes()});
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e), QStringLiteral("Error @InsertOrUpdateAQuestionIntoDatabase ByPu in "
                                               "uChessLibaraySystemF"));
        return false;
    }
}

bool TLibrarySystem::UpdateAPrjItemToDatabase(TCMSLibrary* ALib, TCMSQuestion* AQuestion)
{
    if (!ALib || !AQuestion || !FDatabaseReady)
        return false;
    try {
        const lt::TQuestionTable table = checkedTable(ALib->Name, ALib->ID);
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        // Makes the table if needed, since a single problem can be saved before the library's list
        // was ever stored: UpdateALibToDatabase makes no table for an empty list.
        db.Exec(lt::CreateQuestionTableSql(table.Quoted));
        TSqlQuery w(db);
        w.ExecSQL(lt::ReplaceQuestionSql(table.Quoted), questionRow(*AQuestion));
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        logLine(errorText(e));
        ShowMessage(QStringLiteral("Error @UpdateAPrjItemToDatabase in uChessLibaraySystemF"));
        return false;
    }
}

bool TLibrarySystem::RemoveAQuestionFromDatabase(const QString& ADatabaseName,
                                                 const QString& ADatabaseId,
                                                 const QString& AQuestionName)
{
    if (!FDatabaseReady)
        return false;
    try {
        const lt::TQuestionTable table = checkedTable(ADatabaseName, ADatabaseId);
        // Without a table there is no row to remove, so the wish counts as fulfilled. The
        // statement below works on the library's problem table; the record is stored elsewhere
        // under the file name.
        if (!FEngine->ExistTable(table.Plain))
            return true;
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery w(db);
        w.ExecSQL(lt::DeleteQuestionSql(table.Quoted), {AQuestionName});
        t.Commit();
        return true;
    } catch (const std::exception& e) {
        ShowFault(errorText(e),
                  QStringLiteral("Error @RemoveAQuestionFromDatabase in uChessLibaraySystemF"));
        return false;
    }
}

// --- lists in memory ------------------------------------------------------------------------

TCMSQuestion* TLibrarySystem::FindAQuestion(const QString& ALibId,
                                            const QString& AQuestionName) const
{
    TCMSLibrary* lib = Items.Has(ALibId);
    return lib ? lib->PrjContent.Has(AQuestionName) : nullptr;
}

void TLibrarySystem::DeleteAQuestion(const QString& ALibId, const QString& AQuestionName)
{
    // Changes the list in memory and leaves the store alone; RemoveAQuestionFromDatabase is its
    // counterpart there.
    if (TCMSLibrary* lib = Items.Has(ALibId))
        lib->PrjContent.RemoveAItem(AQuestionName);
}

// --- reply parsers --------------------------------------------------------------------------

bool TLibrarySystem::ParseLibraryList(const QString& Text, TCMSLibraryList& List, QString& Fault)
{
    // Reads one library per line as kid, name, owner and alias. On a fault List may already hold
    // the lines before it, so the caller passes a fresh list and takes it over after a true
    // result.
    const QStringList lines = Text.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString rest = lines[n].trimmed();
        if (rest.isEmpty())
            continue;
        // Four fields need three separators: "12`Basics`tom`B" passes, "12`Basics`tom" ends the
        // whole parse with the line named. The line number counts from 1 and includes blank lines.
        if (rest.count(u'`') < 3) {
            Fault = QStringLiteral("line %1 holds no four fields").arg(n + 1);
            return false;
        }
        QString kid;
        QString name;
        QString owner;
        QString alias;
        CutFirstField(rest, u'`', kid);
        CutFirstField(rest, u'`', name);
        CutFirstField(rest, u'`', owner);
        CutFirstField(rest, u'`', alias);
        // A kid that fails the check costs its own line and not the whole list. It is refused here
        // because the kid goes into the name of a table.
        if (!lt::IsValidKid(kid)) {
            logLine(QStringLiteral("library list line %1 dropped: kid \"%2\"").arg(n + 1).arg(kid));
            continue;
        }
        TCMSLibrary* lib = List.AddItem(kid);
        lib->Name = name;
        lib->UserName = owner;
        lib->AliasName = alias;
    }
    return true;
}

bool TLibrarySystem::ParseVersionList(const QString& Text, TCMSLibrary& Lib, QString& Fault)
{
    // The old questions go before a single new one is read, so pointers to them must not be kept
    // across this call. After a fault the library holds the questions read up to that point.
    Lib.PrjContent.ClearItems();
    QString rest = Text;
    int32_t read = 0;
    while (!rest.trimmed().isEmpty()) {
        QString f[8];
        for (int i = 0; i < 8; ++i) {
            // Fields follow each other without regard to lines, eight to a question, so running
            // out of text is the one sign of a cut reply. "7|a|1|3|2" gives five fields, and at i
            // = 5 nothing is left: question 1 holds 5 of its 8 fields. For i = 0 the loop
            // condition has already made sure of some text.
            if (i > 0 && rest.trimmed().isEmpty()) {
                Fault = QStringLiteral("question %1 holds %2 of its 8 fields").arg(read + 1).arg(i);
                return false;
            }
            CutFirstField(rest, u'|', f[i]);
        }
        ++read;
        // The file name is the key of the list, so a question without one cannot be kept. Its
        // eight fields are already consumed, and reading goes on with the next question.
        if (f[1].isEmpty()) {
            logLine(QStringLiteral("version list question %1 has no file name").arg(read));
            continue;
        }
        TCMSQuestion* q = Lib.PrjContent.AddItem(f[1]);
        q->ID = f[0];
        q->HasYingShou = f[2];
        q->Version = f[3];
        q->Difficulty = f[4];
        q->Xing = f[5];
        q->Jie = f[6];
        q->BlackFirst = f[7];
        // The server sends neither of these two marks. "1" stands for nothing to upload; a stored
        // mark replaces it later, in the merge.
        if (q->Changed.isEmpty())
            q->Changed = QStringLiteral("-1");
        if (q->NeedUpLoad.isEmpty())
            q->NeedUpLoad = QStringLiteral("1");
    }
    return true;
}

bool TLibrarySystem::ParseCreateReply(const QString& Text, QString& Kid)
{
    // "success 57" gives the kid "57", and words after it are ignored. Kid is left unchanged when
    // the result is false.
    const QStringList words = Text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.size() < 2 || words[0] != u"success" || !lt::IsValidKid(words[1]))
        return false;
    Kid = words[1];
    return true;
}

// --- requests -------------------------------------------------------------------------------

void TLibrarySystem::Report(const TTextEvent& Handler, const QString& Text)
{
    // The handler runs from a copy because it may assign or clear the very member it was called
    // through, and a function object must not be destroyed while it is running.
    const TTextEvent copy = Handler;
    if (copy)
        copy(Text);
}

QString TLibrarySystem::PageUrl(const QString& Page, const QString& Query) const
{
    // The query is appended as it stands, so values in it must already be encoded by the caller.
    return LibraryUrl + QStringLiteral("/wxqipuku/") + Page + u'?' + Query;
}

// Puts a new client in the place of the current one, so at most one request is alive. The callers'
// reply handlers use *FClient for this reason: an abandoned client stays silent, so a reply that
// comes through belongs to the current one.
TCMSHttpClient& TLibrarySystem::NewClient(int64_t MaxBytes,
                                          std::function<void(const QByteArray&)> OnReply)
{
    if (FClient) {
        // Has to be read before Abandon, which clears the mark.
        const bool running = FClient->Running();
        FClient->Abandon();
        // The old client may be the one whose event is running now: it goes later.
        FClient->setParent(&FEvents);
        FClient.release()->deleteLater();
        // The cancellation is reported from the event loop, after the new request has been set up.
        // It therefore reaches the handler installed by then, which may belong to the new request;
        // the sync's handler ignores this text for that reason. With FEvents as the context, Qt
        // drops the call if the store is destroyed first.
        if (running)
            QMetaObject::invokeMethod(
                &FEvents, [this] { Report(OnGetDataError, CancelledRequestText); },
                Qt::QueuedConnection);
    }
    FClient = std::make_unique<TCMSHttpClient>();
    FClient->MaxBytes = MaxBytes;
    FClient->OnReply = std::move(OnReply);
    FClient->OnError = [this](const QString& Error) { Report(OnGetDataError, Error); };
    return *FClient;
}

void TLibrarySystem::GetLibraryList(const QString& AUserName)
{
    // Remembered beyond the request: the merge compares it with a library's owner to tell the
    // teacher's own libraries from the others.
    CurrentUserName = AUserName;
    TCMSHttpClient& c = NewClient(
        MaxListBytes, [this](const QByteArray& Body) { AfterGetLibraryList(*FClient, Body); });
    c.Get(PageUrl(QStringLiteral("getkulist.php"),
                  QStringLiteral("uid=") + EncodeQueryValue(AUserName)));
}

void TLibrarySystem::AfterGetLibraryList(TCMSHttpClient&, const QByteArray& Body)
{
    const QString text = decodeReply(Body);
    if (text.trimmed().isEmpty()) {
        Report(OnRequestComplete, WordNull);
        return;
    }
    TCMSLibraryList list;
    QString fault;
    if (!ParseLibraryList(text, list, fault)) {
        ShowMessage(ListParseLabel + fault);
        Report(OnGetDataError, WordParseError);
        return;
    }
    // Replaces the list once the reply has been read as a whole; a faulty reply leaves the old one
    // standing. Pointers to the former libraries end here, which is why the other reply handlers
    // look theirs up again by kid.
    Items = std::move(list);
    UpdateLibListToDatabase();
    Report(OnRequestComplete, WordOk);
}

QString TLibrarySystem::CreateALibrary(const QString& AName, const QString& AUserName)
{
    // The backtick and the vertical bar separate fields in the server's lists, so a name holding
    // one of them would be cut apart when it is read back.
    static const QString badChars = QStringLiteral("~`| ;");
    bool bad = AName.isEmpty();
    for (const QChar c : badChars)
        bad = bad || AName.contains(c);
    if (bad) {
        const QString word = QStringLiteral("BADNAME");
        Report(OnGetDataError, word);
        return word;
    }
    TCMSHttpClient& c = NewClient(
        MaxListBytes, [this](const QByteArray& Body) { AfterCreateALibrary(*FClient, Body); });
    c.TagString = AName;
    c.Tag = AUserName;
    c.Get(PageUrl(QStringLiteral("chuti_kucreate.php"),
                  QStringLiteral("uid=%1&ku=%2&kid=0")
                      .arg(EncodeQueryValue(AUserName), EncodeQueryValue(AName))));
    // Means that the request is on its way; the outcome comes later through the handlers. The word
    // "BADNAME" above is both returned and reported, with no request sent.
    return QStringLiteral("UNKNOW");
}

void TLibrarySystem::AfterCreateALibrary(TCMSHttpClient& C, const QByteArray& Body)
{
    const QString text = decodeReply(Body).trimmed();
    const QString name = C.TagString;
    const QString owner = C.Tag;
    if (text.isEmpty()) {
        Report(OnRequestComplete, WordNull);
        return;
    }
    if (text == u"fail") {
        Report(OnRequestComplete, QStringLiteral("FAIL_CREATE"));
        return;
    }
    // Tells a foreign answer from a damaged one: another first word is reported as "UNKNOW", while
    // "success" without a usable kid goes on to the parser and ends as a parse error.
    if (text.section(u' ', 0, 0, QString::SectionSkipEmpty) != u"success") {
        Report(OnRequestComplete, QStringLiteral("UNKNOW"));
        return;
    }
    QString kid;
    if (!ParseCreateReply(text, kid)) {
        ShowMessage(CreateParseLabel + QStringLiteral("no library id in \"%1\"").arg(text));
        Report(OnGetDataError, WordParseError);
        return;
    }
    // The reply carries just the kid, so name and owner come from what the request left on the
    // client.
    TCMSLibrary* lib = Items.AddItem(kid);
    lib->Name = name;
    lib->UserName = owner;
    CreateALibIntoDatabase(*lib);
    Report(OnRequestComplete, WordOk);
}

QString TLibrarySystem::ModifyANameOfALibrary(const QString& AModifyName, const QString& AId,
                                              const QString& AUserName)
{
    TCMSLibrary* lib = Items.Has(AId);
    if (!lib) {
        const QString word = QStringLiteral("CAN NOT FIND");
        Report(OnGetDataError, word);
        return word;
    }
    TCMSHttpClient& c = NewClient(MaxListBytes, [this](const QByteArray& Body) {
        AfterModifyANameOfLibrary(*FClient, Body);
    });
    c.TagString = AModifyName;
    c.TagObject = lib;
    c.Tag = AId;
    // The same page creates and renames: CreateALibrary sends kid 0, while the library's real kid
    // here asks for a new name. Nothing is changed locally until the server has confirmed.
    c.Get(PageUrl(QStringLiteral("chuti_kucreate.php"),
                  QStringLiteral("uid=%1&ku=%2&kid=%3")
                      .arg(EncodeQueryValue(AUserName), EncodeQueryValue(AModifyName),
                           EncodeQueryValue(AId))));
    return QStringLiteral("UNKNOW");
}

void TLibrarySystem::AfterModifyANameOfLibrary(TCMSHttpClient& C, const QByteArray& Body)
{
    const QString text = decodeReply(Body).trimmed();
    const QString name = C.TagString;
    // The library is found again by its kid: the list may have been read anew meanwhile.
    TCMSLibrary* lib = Items.Has(C.Tag);
    QString word;
    if (text.isEmpty()) {
        word = WordNull;
    } else if (text != u"updatesuccess") {
        word = QStringLiteral("FAIL_RENAME");
    } else if (!lib) {
        ShowMessage(
            QStringLiteral("Logic Error @AfterModifyANameOfLibrary In uChessLibaraySystemF"));
        word = QStringLiteral("FAIL_RENAME");
    } else {
        // The store comes first because it finds the table through lib->Name, which must still be
        // the old name.
        RenameALibInDatabase(*lib, name);
        lib->Name = name;
        word = QStringLiteral("MODIFYNAME_SUCESS");
    }
    // The handler serves once. It is taken out before the call, so a new OnRequestComplete set
    // from inside it is not wiped afterwards.
    const TTextEvent handler = std::move(OnRequestComplete);
    OnRequestComplete = nullptr;
    Report(handler, word);
}

void TLibrarySystem::DeleteALibaray(const QString& AUserName, const QString& AId)
{
    TCMSLibrary* lib = Items.Has(AId);
    if (!lib) {
        Report(OnGetDataError, QStringLiteral("LIB_NOT_EXSIST"));
        return;
    }
    TCMSHttpClient& c = NewClient(
        MaxListBytes, [this](const QByteArray& Body) { AfterDeleteALibrary(*FClient, Body); });
    c.TagString = lib->Name;
    c.TagObject = lib;
    c.Tag = AId;
    c.Get(PageUrl(
        QStringLiteral("chuti_deleteku.php"),
        QStringLiteral("a=%1&b=%2").arg(EncodeQueryValue(AUserName), EncodeQueryValue(AId))));
}

void TLibrarySystem::AfterDeleteALibrary(TCMSHttpClient& C, const QByteArray& Body)
{
    const QString text = decodeReply(Body);
    const QString kid = C.Tag;
    if (text.trimmed().isEmpty()) {
        Report(OnRequestComplete, WordNull);
        return;
    }
    if (!text.contains(QStringLiteral("deleteok"))) {
        Report(OnRequestComplete, QStringLiteral("FAIL_DELETE"));
        return;
    }
    const TCMSLibrary* lib = Items.Has(kid);
    // The current name finds the table, with the name kept at request time as the fallback if the
    // list no longer has the library. The removal from Items must come second, since the name is
    // read from the library itself.
    DeleteALibFromDatabase(lib ? lib->Name : C.TagString, kid);
    Items.RemoveAItem(kid);
    Report(OnRequestComplete, QStringLiteral("DEL_SUCESS"));
}

void TLibrarySystem::GetPrjContent(const QString& AKid)
{
    TCMSLibrary* lib = Items.Has(AKid);
    if (!lib) {
        Report(OnGetDataError, QStringLiteral("LIB_FIND_FAILED"));
        return;
    }
    TCMSHttpClient& c = NewClient(
        MaxListBytes, [this](const QByteArray& Body) { AfterGetPrjContent(*FClient, Body); });
    c.TagObject = lib;
    c.Tag = AKid;
    c.Get(PageUrl(QStringLiteral("gettimuversion_hb.php"),
                  QStringLiteral("kid=") + EncodeQueryValue(AKid)));
}

void TLibrarySystem::AfterGetPrjContent(TCMSHttpClient& C, const QByteArray& Body)
{
    // Looks the library up again by kid, since the list may have been replaced while the request
    // was running.
    TCMSLibrary* lib = Items.Has(C.Tag);
    if (!lib) {
        Report(OnGetDataError, QStringLiteral("LIB_FIND_FAILED"));
        return;
    }
    CreateALibIntoDatabase(*lib);
    QString fault;
    const bool whole = ParseVersionList(decodeReply(Body), *lib, fault);
    // A list that broke off is still merged, so the questions that did arrive get their stored
    // marks back and are saved. Passing false then keeps the rows the list did not reach from
    // being deleted.
    MergeLibWithDatabase(*lib, whole);
    if (!whole) {
        ShowMessage(ListParseLabel + fault);
        Report(OnGetDataError, WordParseError);
        return;
    }
    Report(OnRequestComplete, WordOk);
}

void TLibrarySystem::GetChessManual(const QString& ALibId, const QString& ALibName,
                                    const QString& AChessManualName, const QString& AUserName)
{
    Q_UNUSED(ALibName);
    TCMSHttpClient& c = NewClient(
        MaxRecordBytes, [this](const QByteArray& Body) { AfterGetChessManual(*FClient, Body); });
    c.Tag = ALibId;
    c.TagString = AChessManualName;
    c.Get(PageUrl(QStringLiteral("chuti_getallqipu.php"),
                  QStringLiteral("a=%1&b=%2")
                      .arg(EncodeQueryValue(AUserName), EncodeQueryValue(AChessManualName))));
}

void TLibrarySystem::AfterGetChessManual(TCMSHttpClient& C, const QByteArray& Body)
{
    const QString kid = C.Tag;
    const QString name = C.TagString;
    C.Tag.clear();
    C.TagString.clear();
    QString word = WordOk;
    if (Body.isEmpty() || name.isEmpty()) {
        word = WordNull;
    } else if (TCMSQuestion* q = FindAQuestion(kid, name)) {
        // The stream has to be in place first, because the method below stores what the question
        // holds. The body is taken as raw bytes, without the text decoding used for the lists.
        q->ChessData = std::make_unique<TMemoryStream>(Body);
        InsertOrUpdateAQuestionIntoDatabase(kid, name);
        q->Download = true;
        q->NeedGetChessData = false;
    }
    const TTextEvent handler = std::move(OnRequestComplete);
    OnRequestComplete = nullptr;
    Report(handler, word);
}

// --- the sync -------------------------------------------------------------------------------

void TLibrarySystem::GetAllChessDataOfALibrary(const QString& ALibId, const QString& AUserName)
{
    // Starts the sync of one library; its end is told through OnTaskFinished. It takes over
    // OnGetDataError and OnRequestComplete and does not put back what was set before, so a caller
    // has to set its own handlers again for later requests.
    if (!AUserName.isEmpty())
        CurrentUserName = AUserName;
    if (!FPool)
        FPool = std::make_unique<TDHttpPool>();
    // A sync still running gives way: its tasks count for nothing any more.
    FPool->Stop(true);
    FSyncFailed = false;
    OnGetDataError = [this, ALibId](const QString& Error) {
        // Starting the version request may cut off an earlier one, whose queued cancellation then
        // arrives at this handler. Treating it as a failure would end the new sync before it
        // began.
        if (Error == CancelledRequestText)
            return;
        logLine(QStringLiteral("version list of library %1 failed: %2").arg(ALibId, Error));
        // Without the server's list the stored problems are loaded, so the library can still be
        // shown although the sync ends with an error.
        if (const TCMSLibrary* lib = Items.Has(ALibId))
            LoadALibFromDatabase(ALibId, lib->Name);
        EndSync(WordError);
    };
    OnRequestComplete = [this, ALibId](const QString&) { SyncRecords(ALibId); };
    GetPrjContent(ALibId);
}

// Second half of the sync: goes through the questions, takes from the store what is up to date,
// and queues a download for each one that is outdated or new and not marked for upload.
void TLibrarySystem::SyncRecords(const QString& AKid)
{
    TCMSLibrary* lib = Items.Has(AKid);
    if (!lib) {
        EndSync(WordError);
        return;
    }
    LoadALibFromDatabase(AKid, lib->Name);
    const auto removeRow = [&](const TCMSQuestion& Q) {
        if (Q.NeedUpLoad == u"0") {
            // The teacher's change is kept; the row is the only trace of it.
            logLine(QStringLiteral("problem %1 of library %2 is marked for upload but has no "
                                   "record; its row is kept")
                        .arg(Q.FileName, AKid));
            return;
        }
        RemoveAQuestionFromDatabase(lib->Name, AKid, Q.FileName);
    };
    const QString owner = lib->UserName;
    int32_t queued = 0;
    int32_t place = 0;
    for (const auto& item : lib->PrjContent) {
        TCMSQuestion& q = *item;
        ++place;
        // A question that is up to date needs just its stored record. If none is found, the lookup
        // leaves an empty stream behind, so the next test sees size 0 and removes the row; a later
        // sync then no longer finds a stored version and can fetch the problem again.
        if (!q.NeedUpdate) {
            LoadChessDataFromDatabase(AKid, q.FileName);
            if (q.ChessData && q.ChessData->Size() > 0)
                continue;
        }
        if (q.ChessData) {
            if (q.ChessData->Size() == 0)
                removeRow(q);
            continue;
        }
        // A problem marked for upload is never downloaded, even when the server has a higher
        // version, as that would overwrite the local change. Its stored record is loaded instead.
        if (!q.NeedUpdate || q.NeedUpLoad == u"0") {
            const TCMSQuestion* loaded = LoadChessDataFromDatabase(AKid, q.FileName);
            if (!loaded || loaded->ChessData->Size() == 0)
                removeRow(q);
            continue;
        }
        auto task = std::make_unique<TDHttpTask>();
        task->Id = place;
        task->Data = &q;
        task->Url = PageUrl(
            QStringLiteral("chuti_getallqipu.php"),
            QStringLiteral("a=%1&b=%2").arg(EncodeQueryValue(owner), EncodeQueryValue(q.FileName)));
        // The question is found again by kid and name: the list may change while the task runs.
        task->OnFinish = [this, AKid, file = q.FileName](TDHttpTask* Task, const QString&) {
            const QByteArray& bytes = Task->DataBytes();
            if (bytes.size() > MaxRecordBytes) {
                logLine(QStringLiteral("record %1 refused: %2 bytes").arg(file).arg(bytes.size()));
                FSyncFailed = true;
                return;
            }
            if (TCMSQuestion* found = FindAQuestion(AKid, file))
                found->ChessData = std::make_unique<TMemoryStream>(bytes);
            // The bytes are kept for the store even if the question has left the list meanwhile,
            // as records are stored by file name. Writing in batches spares a transaction for each
            // download.
            FPendingRecords.emplace_back(file, bytes);
            if (FPendingRecords.size() >= RecordBatch)
                FlushRecords();
        };
        task->OnOnError = [file = q.FileName](const QString& Message) {
            logLine(QStringLiteral("record %1 failed: %2").arg(file, Message));
        };
        FPool->PushTask(std::move(task));
        ++queued;
    }
    // With nothing queued there is no task whose end could finish the sync, so it is ended here.
    if (queued == 0) {
        EndSync(WordOk);
        return;
    }
    FPool->OnAllTaskFinish = [this](const QString& Result) {
        FPool->Stop(true);
        // EndSync flushes as well, but that would be too late for the word: a failed write sets
        // FSyncFailed, which is read in the next line to choose the result.
        FlushRecords();
        EndSync(FSyncFailed ? WordError : Result);
    };
    FPool->Start();
}

void TLibrarySystem::FlushRecords()
{
    if (FPendingRecords.empty())
        return;
    std::vector<std::pair<QString, QByteArray>> records;
    // The list is emptied before the writing starts, so a call that comes in while the fault is
    // being shown does not write the same batch again. Records of a failed batch are not put back;
    // FSyncFailed makes the running sync end with an error.
    records.swap(FPendingRecords);
    if (!FDatabaseReady)
        return;
    try {
        TSqlDatabase& db = FEngine->DBConnetion();
        TSqlTransaction t(db);
        TSqlQuery w(db);
        for (const auto& [file, bytes] : records)
            w.ExecSQL(lt::ReplaceRecordSql(), {file, bytes});
        t.Commit();
    } catch (const std::exception& e) {
        FSyncFailed = true;
        ShowFault(
            errorText(e),
            QStringLiteral("Error @InsertOrUpdateAQuestionIntoDatabase in uChessLibaraySystemF"));
    }
}

void TLibrarySystem::EndSync(const QString& Word)
{
    // What is still waiting is written before the listener hears of the end, so it can read the
    // finished records from the store at once.
    FlushRecords();
    Report(OnTaskFinished, Word);
}

} // namespace homework
