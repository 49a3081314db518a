#pragma once
// The general SQLite engine of the problem library: a connection that creates tables, checks,
// drops and renames them, and hands out queries. Table names are always quoted identifiers and
// values always bound parameters.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

#include "platform/db/sqlDatabase.h"
#include "platform/db/sqlQuery.h"

struct sqlite3;

namespace homework {

// A query on the engine's connection, with a pointer free for the caller.
class TSqliteQueryAtom : public TSqlQuery {
public:
    using TSqlQuery::TSqlQuery;

    void* Data = nullptr; // the caller's; never freed by the query
};

enum class TErrorCode { ecNone, ecFileExist };

class TSqliteEngine {
public:
    // Opens (or creates) ADatabasePath with 4096-byte pages; a file that did not exist gets
    // full auto-vacuum before anything else. Failures leave the engine unconnected. The
    // library has no encryption: a non-empty password leaves it unconnected too.
    TSqliteEngine(const QString& ADatabasePath, const QString& APassword);
    virtual ~TSqliteEngine();
    TSqliteEngine(const TSqliteEngine&) = delete;
    TSqliteEngine& operator=(const TSqliteEngine&) = delete;

    // Opens (and so creates) AFilePath with the engine's settings on a connection of its own
    // and closes it: ecNone when that worked, ecFileExist otherwise (a password included).
    static TErrorCode CreateDatabase(const QString& AFilePath, const QString& APassWord);

    // Runs the statement (with Arr bound in order): false for an empty one or on failure.
    virtual bool CreateTable(const QString& ASqlCommad);
    virtual bool CreateTable(const QString& ASqlCommad, const QVariantList& Arr);
    // Whether a table named ATableName exists; false on failure.
    bool ExistTable(const QString& ATableName);
    // Drop and rename the named tables (quoted); false for a name holding NUL or on failure.
    bool DropTable(const QString& ATableName);
    bool RenameTable(const QString& OldName, const QString& NewName);
    // Does nothing and answers true.
    bool AlterTable(const QString& SQLCommand);
    // Whether ASql is not empty.
    static bool IsValidSql(const QString& ASql);

    // A new query on the connection; the caller owns it, and it must not outlive the engine.
    std::unique_ptr<TSqliteQueryAtom> MakeQueryWorker();
    // A query opened on ASql (with Arr bound in order), kept by the engine until it is
    // destroyed; null for an empty text. A failure to open raises ESqlError after the query
    // was kept.
    TSqliteQueryAtom* DoSelect(const QString& ASql);
    TSqliteQueryAtom* DoSelect(const QString& ASql, const QVariantList& Arr);
    // Runs ASql without values and answers the rows it affected; failures raise ESqlError.
    int64_t ExeSql(const QString& ASql);

    // Fill AStrList (emptied first) and answer true; false when there is no list or on
    // failure. The tables and views of the database, by name; the columns of the table
    // AFieldName in their order; a report of the connection, one "name=value" line each.
    bool GetAllTableName(QStringList* AStrList);
    bool GetFieldNames(QStringList* AStrList, const QString& AFieldName);
    bool GetConnetInfo(QStringList* AStrList);
    // The schema's objects (columns type, name, tbl_name), owned by the caller; null when
    // unconnected or on failure.
    std::unique_ptr<TSqliteQueryAtom> GetMetaData();
    // The library's connection object; null when unconnected.
    sqlite3* GetSqliteDB() const { return FConnetion.Handle(); }
    // The library has no encryption: false in every case.
    bool ResetPassword(const QString& APassWord);

    bool Connected() const { return FConnetion.IsOpen(); }
    // The connection, for the callers' transactions (TSqlTransaction).
    TSqlDatabase& DBConnetion() { return FConnetion; }
    QString DBPath() const { return FDBPathFull; }

private:
    // The connection settings of the engine.
    static TSqlOpenOptions Options();
    // Fills List with the first column of Sql's rows; false on failure.
    bool FirstColumn(const QString& Sql, const QVariantList& Params, QStringList& List);

    TSqlDatabase FConnetion; // the connection; closed when opening failed
    QString FDBPathFull;     // the database file
    // The results of DoSelect; they go with the engine, before its connection closes.
    std::vector<std::unique_ptr<TSqliteQueryAtom>> FResults;
};

} // namespace homework
