/*
 * Wraps one SQLite connection for schema work and queries, with two ways of failing. The bool
 * methods and GetMetaData catch database errors and answer false or null, while DoSelect and
 * ExeSql let them through to the caller. The constructor swallows its errors too and leaves the
 * connection closed, so callers have to ask Connected. Queries from DoSelect belong to the engine,
 * those from MakeQueryWorker and GetMetaData to the caller, and all of them use the engine's
 * connection and must be gone before it closes.
 */
#include "homework/uDSqlite.h"

#include <sqlite3.h>

namespace homework {

TSqlOpenOptions TSqliteEngine::Options()
{
    return {TSqlOpenMode::Create, 2000, 4096};
}

TSqliteEngine::TSqliteEngine(const QString& ADatabasePath, const QString& APassword)
    : FDBPathFull(ADatabasePath)
{
    // The path is already stored at this point, so DBPath answers it even for an engine that never
    // connected.
    if (!APassword.isEmpty())
        return;
    try {
        FConnetion.Open(ADatabasePath, Options());
        // Auto-vacuum can only be chosen before the first table.
        if (FConnetion.IsNew())
            FConnetion.Exec(QStringLiteral("PRAGMA auto_vacuum=1;"));
    } catch (const ESqlError&) {
        FConnetion.Close();
    }
}

TSqliteEngine::~TSqliteEngine()
{
    // The kept queries hold statements on the connection, so they have to be released before
    // Close.
    FResults.clear();
    FConnetion.Close();
}

TErrorCode TSqliteEngine::CreateDatabase(const QString& AFilePath, const QString& APassWord)
{
    if (!APassWord.isEmpty())
        return TErrorCode::ecFileExist;
    try {
        TSqlDatabase db(AFilePath, Options());
        return TErrorCode::ecNone;
    } catch (const ESqlError&) {
        return TErrorCode::ecFileExist;
    }
}

bool TSqliteEngine::CreateTable(const QString& ASqlCommad)
{
    // Goes through the virtual overload with values, so a subclass overriding that one changes
    // both.
    return CreateTable(ASqlCommad, {});
}

bool TSqliteEngine::CreateTable(const QString& ASqlCommad, const QVariantList& Arr)
{
    if (!IsValidSql(ASqlCommad))
        return false;
    try {
        // The text is not checked for being a CREATE TABLE; any statement that prepares is run.
        TSqlStatement statement(FConnetion, ASqlCommad);
        statement.BindAll(Arr);
        statement.Exec();
        return true;
    } catch (const ESqlError&) {
        return false;
    }
}

bool TSqliteEngine::ExistTable(const QString& ATableName)
{
    try {
        TSqliteQueryAtom query(FConnetion);
        // The values bind in order, "table" to :A and the name to :B. A view of that name does not
        // count, and the comparison is case-sensitive.
        query.Open(QStringLiteral("select count(*) as cnt from sqlite_master where type = :A and "
                                  "name = :B"),
                   {QStringLiteral("table"), ATableName});
        return query.FieldByName(QStringLiteral("cnt")).AsInteger() > 0;
    } catch (const Exception&) {
        return false;
    }
}

bool TSqliteEngine::DropTable(const QString& ATableName)
{
    QString name;
    // SQL cannot bind an identifier as a parameter, so the name goes into the text and must be
    // quoted first.
    if (!QuoteSqlIdentifier(ATableName, name))
        return false;
    try {
        FConnetion.Exec(QStringLiteral("Drop Table ") + name + u';');
        return true;
    } catch (const ESqlError&) {
        return false;
    }
}

bool TSqliteEngine::RenameTable(const QString& OldName, const QString& NewName)
{
    QString oldName;
    QString newName;
    if (!QuoteSqlIdentifier(OldName, oldName) || !QuoteSqlIdentifier(NewName, newName))
        return false;
    try {
        FConnetion.Exec(QStringLiteral("ALTER TABLE ") + oldName + QStringLiteral(" RENAME TO ") +
                        newName + u';');
        return true;
    } catch (const ESqlError&) {
        return false;
    }
}

bool TSqliteEngine::AlterTable(const QString&)
{
    return true;
}

bool TSqliteEngine::IsValidSql(const QString& ASql)
{
    return !ASql.isEmpty();
}

std::unique_ptr<TSqliteQueryAtom> TSqliteEngine::MakeQueryWorker()
{
    return std::make_unique<TSqliteQueryAtom>(FConnetion);
}

TSqliteQueryAtom* TSqliteEngine::DoSelect(const QString& ASql)
{
    return DoSelect(ASql, {});
}

TSqliteQueryAtom* TSqliteEngine::DoSelect(const QString& ASql, const QVariantList& Arr)
{
    if (!IsValidSql(ASql))
        return nullptr;
    // Each call adds a query that stays until the engine is destroyed; for frequent queries
    // MakeQueryWorker lets the caller free them. The returned pointer survives growth of the
    // vector, which moves the owners and not the queries.
    FResults.push_back(std::make_unique<TSqliteQueryAtom>(FConnetion));
    TSqliteQueryAtom* query = FResults.back().get();
    query->Open(ASql, Arr);
    return query;
}

int64_t TSqliteEngine::ExeSql(const QString& ASql)
{
    TSqliteQueryAtom query(FConnetion);
    return query.ExecSQL(ASql);
}

bool TSqliteEngine::FirstColumn(const QString& Sql, const QVariantList& Params, QStringList& List)
{
    try {
        TSqliteQueryAtom query(FConnetion);
        query.Open(Sql, Params);
        // Emptied after Open succeeded, so a statement that fails to open leaves the caller's list
        // as it was. An error while stepping leaves the rows read so far.
        List.clear();
        for (; !query.Eof(); query.Next())
            List.append(query.Fields(0).AsString());
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TSqliteEngine::GetAllTableName(QStringList* AStrList)
{
    if (!AStrList)
        return false;
    // In LIKE a bare underscore matches any character; escaped, it hides sqlite_sequence but still
    // lists a table called sqliteData.
    return FirstColumn(QStringLiteral("select name from sqlite_master where type in ('table', "
                                      "'view') and name not like 'sqlite\\_%' escape '\\' order "
                                      "by name"),
                       {}, *AStrList);
}

bool TSqliteEngine::GetFieldNames(QStringList* AStrList, const QString& AFieldName)
{
    if (!AStrList)
        return false;
    return FirstColumn(QStringLiteral("select name from pragma_table_info(:a) order by cid"),
                       {AFieldName}, *AStrList);
}

bool TSqliteEngine::GetConnetInfo(QStringList* AStrList)
{
    if (!AStrList)
        return false;
    try {
        // Built aside and assigned at the end, so a failure halfway leaves the caller's list
        // untouched.
        QStringList report;
        report.append(QStringLiteral("Database=") + FDBPathFull);
        report.append(QStringLiteral("Library version=") + QString::fromUtf8(sqlite3_libversion()));
        for (const char* pragma : {"encoding", "page_size", "page_count", "auto_vacuum",
                                   "journal_mode", "user_version"}) {
            TSqlStatement statement(FConnetion, QStringLiteral("PRAGMA ") + QLatin1String(pragma));
            report.append(QLatin1String(pragma) + u'=' +
                          (statement.Step() ? statement.Text(0) : QString()));
        }
        *AStrList = report;
        return true;
    } catch (const Exception&) {
        return false;
    }
}

std::unique_ptr<TSqliteQueryAtom> TSqliteEngine::GetMetaData()
{
    try {
        // If Open fails, the unique_ptr frees the query before null is returned.
        auto query = std::make_unique<TSqliteQueryAtom>(FConnetion);
        query->Open(QStringLiteral("select type, name, tbl_name from sqlite_master order by "
                                   "type, name"));
        return query;
    } catch (const Exception&) {
        return nullptr;
    }
}

bool TSqliteEngine::ResetPassword(const QString&)
{
    return false;
}

} // namespace homework
