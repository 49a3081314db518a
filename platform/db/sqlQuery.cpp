/*
 * Runs an SQL text with bound values, copies the whole result into memory and hands out its cells
 * as convertible values. Open and ExecSQL both go through Prepared, which drops the kept rows,
 * reuses or recompiles the statement and binds the values. FieldByName only finds a column's
 * position and leaves the range and current-row checks to Fields.
 */
#include "platform/db/sqlQuery.h"

#include "platform/rtl/exceptions.h"

QString TSqlField::AsString() const
{
    if (IsNull())
        return {};
    if (FValue.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(FValue.toByteArray());
    return FValue.toString();
}

int32_t TSqlField::AsInteger() const
{
    return static_cast<int32_t>(AsLargeInt());
}

int64_t TSqlField::AsLargeInt() const
{
    if (IsNull())
        return 0;
    bool ok = false;
    const qlonglong value = FValue.toLongLong(&ok);
    if (ok)
        return value;
    // A real or a text holding one.
    const double real = FValue.toDouble(&ok);
    // The text "2.7" fails as a whole number, parses as 2.7 here and is cut to 2.
    if (ok)
        return static_cast<int64_t>(real);
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AsString()));
}

double TSqlField::AsFloat() const
{
    if (IsNull())
        return 0;
    bool ok = false;
    const double value = FValue.toDouble(&ok);
    if (!ok)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid floating point value").arg(AsString()));
    return value;
}

QByteArray TSqlField::AsBytes() const
{
    if (IsNull())
        return {};
    if (FValue.typeId() == QMetaType::QByteArray)
        return FValue.toByteArray();
    return AsString().toUtf8();
}

QDateTime TSqlField::AsDateTime() const
{
    return SqlTimeFromText(AsString());
}

TSqlStatement& TSqlQuery::Prepared(const QString& Sql, const QVariantList& Params)
{
    Close();
    // FSql is set before compiling, so after a failed Prepare it already equals Sql; the
    // IsPrepared test makes the same text compile again.
    if (!FStatement.IsPrepared() || Sql != FSql) {
        FStatement.Finalize();
        FSql = Sql;
        FStatement.Prepare(FDb, Sql);
    } else {
        // Bindings survive a run: after {1, 2}, a run with only {3} would otherwise keep 2 in the
        // second parameter.
        FStatement.ClearBindings();
    }
    FStatement.BindAll(Params);
    return FStatement;
}

void TSqlQuery::Open(const QString& Sql, const QVariantList& Params)
{
    TSqlStatement& statement = Prepared(Sql, Params);
    QStringList names;
    for (int32_t i = 0; i < statement.ColumnCount(); ++i)
        names.append(statement.ColumnName(i));
    // Rows gather in locals, so a step that raises halfway leaves the query closed, with no
    // partial result.
    std::vector<QVariantList> rows;
    while (statement.Step()) {
        QVariantList row;
        row.reserve(names.size());
        for (int32_t i = 0; i < names.size(); ++i)
            row.append(statement.Value(i));
        rows.push_back(std::move(row));
    }
    // Rewound, the statement holds nothing of the file while the rows are used.
    statement.Reset();
    FNames = std::move(names);
    FRows = std::move(rows);
    FRow = 0;
    FActive = true;
}

int64_t TSqlQuery::ExecSQL(const QString& Sql, const QVariantList& Params)
{
    return Prepared(Sql, Params).Exec();
}

void TSqlQuery::Close()
{
    FActive = false;
    FNames.clear();
    FRows.clear();
    FRow = 0;
}

TSqlField TSqlQuery::FieldByName(const QString& Name) const
{
    for (qsizetype i = 0; i < FNames.size(); ++i) {
        // When two columns share a name, the first one wins.
        if (FNames[i].compare(Name, Qt::CaseInsensitive) == 0)
            return Fields(static_cast<int32_t>(i));
    }
    throw ESqlError(QStringLiteral("Field '%1' not found").arg(Name));
}

TSqlField TSqlQuery::Fields(int32_t Index) const
{
    if (Index < 0 || Index >= FNames.size())
        throw ESqlError(QStringLiteral("the result has no field %1").arg(Index));
    // FRow equals the row count for an empty result or after the last row, so this must precede
    // the indexing.
    if (Eof())
        throw ESqlError(QStringLiteral("the query has no current row"));
    return TSqlField(FRows[FRow][Index]);
}
