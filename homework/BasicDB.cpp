/*
 * Runs a store's SQL through one connection and the single query on it, and sets up tables on
 * first use. All statements of a helper share that query, so the rows of a search are to be read
 * before the next statement goes out. Inserts, updates and deletes turn a failure into false,
 * while plain statements, searches and table creation let it rise to the caller.
 */
#include "homework/BasicDB.h"

namespace homework {

TBasicDB::TBasicDB(const QString& db)
{
    FSqlCon.Open(db, {TSqlOpenMode::Create, 2000, 0});
    FQuery = std::make_unique<TSqlQuery>(FSqlCon);
}

TBasicDB::~TBasicDB()
{
    // The query works on the connection, so it goes before the connection is closed.
    FQuery.reset();
    FSqlCon.Close();
}

bool TBasicDB::BaseExecSQL(const QString& sql)
{
    return FQuery->ExecSQL(sql) > 0;
}

bool TBasicDB::ExecWithParams(const QString& sql, const QVariantList& value)
{
    try {
        return FQuery->ExecSQL(sql, value) > 0;
    } catch (const Exception&) {
        // The caller gets the same false for a failure as for a statement that matched no row.
        return false;
    }
}

bool TBasicDB::Insert(const QString& sql, const QVariantList& value)
{
    return ExecWithParams(sql, value);
}

bool TBasicDB::Update(const QString& sql, const QVariantList& value)
{
    return ExecWithParams(sql, value);
}

bool TBasicDB::Delete(const QString& sql, const QVariantList& value)
{
    return ExecWithParams(sql, value);
}

bool TBasicDB::IsTableExists(const QString& tableName)
{
    FQuery->Open(QStringLiteral("select count(*) as cnt from sqlite_master where type = :a and "
                                "name = :b"),
                 {QStringLiteral("table"), tableName});
    return FQuery->FieldByName(QStringLiteral("cnt")).AsInteger() > 0;
}

bool TBasicDB::IsFieldExists(const QString& ATableName, const QString& AFieldName)
{
    // In LIKE an underscore in AFieldName stands for any one character and the case of ASCII
    // letters is ignored, so the match is looser than a plain search for the name.
    FQuery->Open(
        QStringLiteral("select count(*) as cnt from sqlite_master where name = :a and sql like :b"),
        {ATableName, u'%' + AFieldName + u'%'});
    return FQuery->FieldByName(QStringLiteral("cnt")).AsInteger() > 0;
}

TBaseDBHelper::TBaseDBHelper(const QString& dbPath) : FBasicDB(std::make_unique<TBasicDB>(dbPath))
{
}

TBaseDBHelper::~TBaseDBHelper() = default;

void TBaseDBHelper::CreateTableOnce(const QString& Table, const QString& CreateSql,
                                    const QString& IndexSql, const std::function<void()>& Upgrade)
{
    // Commit is reached only when the table and its index, or the upgrade, went through; an
    // exception leaves before it.
    TSqlTransaction transaction(FBasicDB->Connection());
    if (!FBasicDB->IsTableExists(Table)) {
        FBasicDB->CreateTable(CreateSql);
        FBasicDB->CreateTable(IndexSql);
    } else if (Upgrade) {
        Upgrade();
    }
    transaction.Commit();
}

bool TBaseDBHelper::Search(const QString& sql, const QVariantList& value)
{
    TSqlQuery& query = FBasicDB->Query();
    query.Close();
    query.Open(sql, value);
    return !query.IsEmpty();
}

bool TBaseDBHelper::Search(const QString& sql)
{
    return Search(sql, {});
}

} // namespace homework
