#pragma once
// A query that keeps its rows: a statement run with bound values whose whole result is read at
// once and then walked row by row, the way the record stores read their tables. Reading every
// row first leaves no statement running, so nothing holds a lock on the file while the rows
// are used.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <vector>

#include "platform/db/sqlDatabase.h"

// One value of a result row, read in the form the caller needs.
class TSqlField {
public:
    TSqlField() = default;
    explicit TSqlField(QVariant Value) : FValue(std::move(Value)) {}

    bool IsNull() const { return !FValue.isValid() || FValue.isNull(); }
    // NULL reads as the empty text; a blob as its bytes read as UTF-8.
    QString AsString() const;
    // NULL reads as 0; a text that is no number raises EConvertError.
    int32_t AsInteger() const;
    int64_t AsLargeInt() const;
    double AsFloat() const;
    // A blob as it is; a text as its UTF-8 bytes.
    QByteArray AsBytes() const;
    // The time text "yyyy-MM-dd hh:mm:ss" (local time); invalid for anything else.
    QDateTime AsDateTime() const;
    const QVariant& Value() const { return FValue; }

private:
    QVariant FValue; // by the stored type; invalid for NULL
};

// A query on one connection, which must outlive it. Values are bound to the statement's
// parameters in the order they stand in its text (a name used twice is one parameter). The
// statement stays prepared while the same text runs again, so a store that repeats one insert
// compiles it once.
class TSqlQuery {
public:
    explicit TSqlQuery(TSqlDatabase& Db) : FDb(Db) {}
    virtual ~TSqlQuery() = default;
    TSqlQuery(const TSqlQuery&) = delete;
    TSqlQuery& operator=(const TSqlQuery&) = delete;

    // Runs Sql with Params and keeps every row it gives; the first row becomes current. Raises
    // ESqlError (the query is then closed).
    void Open(const QString& Sql, const QVariantList& Params = {});
    // Runs Sql with Params and answers the rows it inserted, changed or deleted; the rows of a
    // query kept before are dropped. Raises ESqlError.
    int64_t ExecSQL(const QString& Sql, const QVariantList& Params = {});
    // Drops the rows kept.
    void Close();
    // Whether Open has rows (or an empty result) kept.
    bool Active() const { return FActive; }
    // The text of the last statement run.
    QString SQL() const { return FSql; }
    TSqlDatabase& Connection() const { return FDb; }

    int32_t RecordCount() const { return static_cast<int32_t>(FRows.size()); }
    bool IsEmpty() const { return FRows.empty(); }
    // Whether the current row has moved past the last one (true for an empty result).
    bool Eof() const { return FRow >= FRows.size(); }
    void First() { FRow = 0; }
    void Next()
    {
        if (FRow < FRows.size())
            ++FRow;
    }
    // The current row's place, from 0.
    int32_t RecNo() const { return static_cast<int32_t>(FRow); }

    QStringList FieldNames() const { return FNames; }
    // The current row's value of the column Name (without regard to case). Raises ESqlError for
    // a column the result does not have, or when there is no current row.
    TSqlField FieldByName(const QString& Name) const;
    TSqlField Fields(int32_t Index) const;

private:
    // The statement of Sql, prepared (or kept from the last run of the same text), with
    // Params bound to it and every other parameter NULL.
    TSqlStatement& Prepared(const QString& Sql, const QVariantList& Params);

    TSqlDatabase& FDb;                             // the connection the statements run on
    QString FSql;                                  // the last statement's text
    TSqlStatement FStatement;                      // that statement, when it compiled
    bool FActive = false;                          // rows of an Open are kept
    QStringList FNames;                            // the result's column names
    std::vector<QVariantList> FRows;               // the rows, in the order the statement gave them
    std::vector<QVariantList>::size_type FRow = 0; // the current row
};
