#pragma once
// The record stores' base: one connection to a database file with one query that every
// statement of the store runs in. Values are bound to the statements' parameters in order;
// nothing pastes a value into a statement.

#include <QChar>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "platform/db/sqlDatabase.h"
#include "platform/db/sqlQuery.h"

namespace homework {

// One connection and its query. Texts are stored as UTF-8; the file is made when missing;
// another connection's short transaction is waited for (2000 ms) instead of failing.
class TBasicDB {
public:
    // Opens (or creates) the database db; raises ESqlError when it cannot.
    explicit TBasicDB(const QString& db);
    virtual ~TBasicDB();
    TBasicDB(const TBasicDB&) = delete;
    TBasicDB& operator=(const TBasicDB&) = delete;

    // The query every statement of this object runs in; its rows are read after Search.
    TSqlQuery& Query() { return *FQuery; }
    // The connection, for the stores' transactions (TSqlTransaction).
    TSqlDatabase& Connection() { return FSqlCon; }

    // Runs sql in the query: true when it affected a row (so a CREATE gives false). Failures
    // raise ESqlError.
    bool BaseExecSQL(const QString& sql);
    bool CreateTable(const QString& sql) { return BaseExecSQL(sql); }
    bool DeleteTable(const QString& sql) { return BaseExecSQL(sql); }
    // Run sql with value bound to its parameters in order: true when a row was affected,
    // false when none was or on any failure (nothing raised).
    bool Insert(const QString& sql, const QVariantList& value);
    bool Update(const QString& sql, const QVariantList& value);
    bool Delete(const QString& sql, const QVariantList& value);
    // Whether the database has a table named tableName.
    bool IsTableExists(const QString& tableName);
    // Whether the stored CREATE statement of ATableName contains AFieldName (a text test: a
    // part of another column's name counts too).
    bool IsFieldExists(const QString& ATableName, const QString& AFieldName);

private:
    // Insert, Update and Delete.
    bool ExecWithParams(const QString& sql, const QVariantList& value);

    TSqlDatabase FSqlCon;              // the connection
    std::unique_ptr<TSqlQuery> FQuery; // the one query on it
};

// The date and time forms the stores write and read.
struct TDateTimeSetting {
    QString ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    QChar DateSeparator = u'-';
    QChar TimeSeparator = u':';
    QString LongTimeFormat = QStringLiteral("hh:mm:ss");
};

// The base of the table helpers: its own TBasicDB on the helper's database file.
class TBaseDBHelper {
public:
    // Opens the database at dbPath; raises ESqlError when it cannot.
    explicit TBaseDBHelper(const QString& dbPath);
    virtual ~TBaseDBHelper();
    TBaseDBHelper(const TBaseDBHelper&) = delete;
    TBaseDBHelper& operator=(const TBaseDBHelper&) = delete;

    // Opens the query on sql (with value bound in order): true when it gave a row. The rows
    // are read from Query() afterwards. Failures raise ESqlError.
    bool Search(const QString& sql, const QVariantList& value);
    bool Search(const QString& sql);

    TSqlQuery& Query() { return FBasicDB->Query(); }
    TBasicDB& BasicDB() { return *FBasicDB; }

protected:
    // The helper kept in Slot: Db becomes the store path StorePath, shared by the table
    // helpers, and the first call opens the helper on it.
    template <class THelper>
    static THelper& InstanceIn(std::unique_ptr<THelper>& Slot, QString& StorePath,
                               const QString& Db)
    {
        StorePath = Db;
        if (!Slot)
            Slot = std::make_unique<THelper>(StorePath);
        return *Slot;
    }
    // In one transaction: creates Table by CreateSql and its index by IndexSql when the
    // database has no such table, or runs Upgrade, when given, on a table already there.
    void CreateTableOnce(const QString& Table, const QString& CreateSql, const QString& IndexSql,
                         const std::function<void()>& Upgrade = {});

    TDateTimeSetting FDatetimeSetting;  // the forms of the stored dates and times
    std::unique_ptr<TBasicDB> FBasicDB; // the helper's own connection
};

} // namespace homework
