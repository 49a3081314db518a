/*
 * Wraps an SQLite connection, its prepared statements and its transactions in classes that own the
 * handles and turn library errors into ESqlError. TSqlDatabase opens and configures the
 * connection; a TSqlStatement is prepared on it, takes values, is stepped row by row while its
 * columns are read, and can be rewound and run again. Callers count parameters from 0 and SQLite
 * from 1, so positions and names pass through IndexOf or ColumnOf, which also check them.
 * TSqlTransaction runs BEGIN through the database and rolls back on destruction unless it was
 * committed.
 */
#include "platform/db/sqlDatabase.h"

#include <QFile>
#include <QStringList>
#include <sqlite3.h>
#include <utility>

namespace {

// With a connection the text is that of its latest failed call, so it must be read before another
// library call replaces it.
QString LibraryMessage(sqlite3* Db, int Result)
{
    if (Db)
        return QString::fromUtf8(sqlite3_errmsg(Db));
    return QString::fromUtf8(sqlite3_errstr(Result));
}

[[noreturn]] void Raise(sqlite3* Db, int Result)
{
    throw ESqlError(LibraryMessage(Db, Result),
                    Db ? sqlite3_extended_errcode(Db) : static_cast<int32_t>(Result));
}

// Prepares the first statement of Text (UTF-8) from Offset; Stmt is null for a text that holds
// only blanks and comments. Tail gives where the next statement starts.
int PrepareOne(sqlite3* Db, const QByteArray& Text, qsizetype Offset, sqlite3_stmt** Stmt,
               qsizetype& Tail)
{
    const char* start = Text.constData() + Offset;
    const char* tail = nullptr;
    const int result =
        sqlite3_prepare_v2(Db, start, static_cast<int>(Text.size() - Offset), Stmt, &tail);
    // Tail counts from the start of Text, so it can serve as the next Offset. Without a tail
    // pointer the text counts as used up, which ends the callers' loops.
    Tail = tail ? Offset + (tail - start) : Text.size();
    return result;
}

// Runs a statement that takes no values to its end and finalizes it.
void RunToEnd(sqlite3* Db, sqlite3_stmt* Stmt)
{
    int result = SQLITE_ROW;
    while (result == SQLITE_ROW)
        result = sqlite3_step(Stmt);
    sqlite3_finalize(Stmt);
    if (result != SQLITE_DONE)
        Raise(Db, result);
}

} // namespace

// Gives local time to the second, without a zone: milliseconds are lost, and an invalid time gives
// an empty text.
QString SqlTimeText(const QDateTime& Time)
{
    return Time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Reads local time. A form must fit the whole text, so "2024-05-01 10:20" fails the first two and
// passes the third with zero seconds. Text that fits none gives an invalid time.
QDateTime SqlTimeFromText(const QString& Text)
{
    const QString text = Text.trimmed();
    for (const QString& form :
         {QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"),
          QStringLiteral("yyyy-MM-dd hh:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime time = QDateTime::fromString(text, form);
        if (time.isValid())
            return time;
    }
    return {};
}

// Doubles the inner quotes and adds outer ones, so a"b becomes "a""b". A name with a zero
// character is refused, as SQLite would end the text there, and Quoted is then left as it was.
bool QuoteSqlIdentifier(const QString& Name, QString& Quoted)
{
    if (Name.contains(QChar(0)))
        return false;
    QString inner = Name;
    inner.replace(u'"', QStringLiteral("\"\""));
    Quoted = u'"' + inner + u'"';
    return true;
}

// --- TSqlDatabase ---------------------------------------------------------------------------

TSqlDatabase::TSqlDatabase(const QString& Path, const TSqlOpenOptions& Options)
{
    Open(Path, Options);
}

TSqlDatabase::~TSqlDatabase()
{
    Close();
}

void TSqlDatabase::Open(const QString& Path, const TSqlOpenOptions& Options)
{
    Close();
    // Without SQLITE_OPEN_CREATE a missing file is an error. NOMUTEX turns off the library's
    // locking of the connection, so two threads must not use it at once.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (Options.Mode == TSqlOpenMode::Create)
        flags |= SQLITE_OPEN_CREATE;
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(Path);
    const int result = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // A failed open can still give a handle. The message is read from it before it is closed, and
    // closing a null handle does nothing.
    if (result != SQLITE_OK) {
        const ESqlError error(LibraryMessage(db, result),
                              db ? sqlite3_extended_errcode(db) : result);
        sqlite3_close_v2(db);
        throw error;
    }
    // Set before the checks, because the statement and Exec below reach the connection through
    // this object.
    FDb = db;
    FPath = Path;
    try {
        sqlite3_extended_result_codes(FDb, 1);
        sqlite3_busy_timeout(FDb, Options.BusyTimeout);
        // Reading the page count checks that the file is a database at all.
        TSqlStatement pages(*this, QStringLiteral("PRAGMA page_count"));
        FIsNew = pages.Step() && pages.Int64(0) == 0;
        pages.Finalize();
        if (FIsNew) {
            Exec(QStringLiteral("PRAGMA encoding = 'UTF-8'"));
            if (Options.PageSize > 0)
                Exec(QStringLiteral("PRAGMA page_size = %1").arg(Options.PageSize));
        }
    } catch (...) {
        Close();
        throw;
    }
}

bool ESqlError::IsDamage() const
{
    // The low byte of an extended code is the basic code, so finer codes count as well: 779, a
    // damaged index, is 11 + 3 * 256, and 11 is SQLITE_CORRUPT.
    return (Code & 0xff) == SQLITE_CORRUPT || (Code & 0xff) == SQLITE_NOTADB;
}

void TSqlDatabase::CheckIntact()
{
    // At most a few problems: the first ones say enough, and the check stops early.
    TSqlStatement check(*this, QStringLiteral("PRAGMA quick_check(3)"));
    QStringList problems;
    while (check.Step()) {
        const QString line = check.Text(0);
        // An intact file gives the single row "ok". Other rows are problems, thrown together below
        // with a code for which IsDamage() is true.
        if (line != QLatin1String("ok"))
            problems << line;
    }
    if (!problems.isEmpty())
        throw ESqlError(problems.join(QStringLiteral("; ")), SQLITE_CORRUPT);
}

// May be called again or without a connection. sqlite3_close_v2 lets statements that still exist
// live on and frees the connection when the last one is finalized. FPath stays.
void TSqlDatabase::Close()
{
    if (FDb)
        sqlite3_close_v2(FDb);
    FDb = nullptr;
    FIsNew = false;
}

sqlite3* TSqlDatabase::Connection() const
{
    if (!FDb)
        throw ESqlError(QStringLiteral("the database is not open"));
    return FDb;
}

// Prepares a statement after the one before it has run, so that it can use a table made there. On
// a failure the earlier ones stay done unless a transaction is open around them.
void TSqlDatabase::Exec(const QString& Sql)
{
    sqlite3* db = Connection();
    const QByteArray text = Sql.toUtf8();
    qsizetype offset = 0;
    while (offset < text.size()) {
        sqlite3_stmt* stmt = nullptr;
        qsizetype tail = 0;
        const int result = PrepareOne(db, text, offset, &stmt, tail);
        if (result != SQLITE_OK)
            Raise(db, result);
        // Moved on before the null check, or a stretch of blanks would be prepared again without
        // end.
        offset = tail;
        if (!stmt)
            continue;
        // Unbound parameters would silently run as NULL.
        if (sqlite3_bind_parameter_count(stmt) > 0) {
            sqlite3_finalize(stmt);
            throw ESqlError(QStringLiteral("a statement with parameters needs bound values"));
        }
        RunToEnd(db, stmt);
    }
}

int64_t TSqlDatabase::LastInsertRowId() const
{
    return sqlite3_last_insert_rowid(Connection());
}

bool TSqlDatabase::InTransaction() const
{
    return FDb && sqlite3_get_autocommit(FDb) == 0;
}

QString TSqlDatabase::ErrorMessage() const
{
    return FDb ? QString::fromUtf8(sqlite3_errmsg(FDb)) : QString();
}

// --- TSqlStatement --------------------------------------------------------------------------

TSqlStatement::TSqlStatement(TSqlDatabase& Db, const QString& Sql)
{
    Prepare(Db, Sql);
}

TSqlStatement::~TSqlStatement()
{
    Finalize();
}

TSqlStatement::TSqlStatement(TSqlStatement&& Other) noexcept
    : FStmt(std::exchange(Other.FStmt, nullptr))
{
}

TSqlStatement& TSqlStatement::operator=(TSqlStatement&& Other) noexcept
{
    // Moving an object onto itself would finalize the statement that it is meant to keep.
    if (this != &Other) {
        Finalize();
        FStmt = std::exchange(Other.FStmt, nullptr);
    }
    return *this;
}

// The old statement goes first and the new one is stored last, so a throw leaves the object
// without a statement. "SELECT 1; -- x" passes, "SELECT 1; SELECT 2" does not.
void TSqlStatement::Prepare(TSqlDatabase& Db, const QString& Sql)
{
    Finalize();
    sqlite3* db = Db.Handle();
    if (!db)
        throw ESqlError(QStringLiteral("the database is not open"));
    const QByteArray text = Sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    qsizetype tail = 0;
    int result = PrepareOne(db, text, 0, &stmt, tail);
    if (result != SQLITE_OK)
        Raise(db, result);
    if (!stmt)
        throw ESqlError(QStringLiteral("the statement is empty"));
    // Whatever follows the statement may hold only blanks, comments and semicolons.
    while (tail < text.size()) {
        sqlite3_stmt* next = nullptr;
        // tail can be argument and result at once because the offset is passed by value.
        result = PrepareOne(db, text, tail, &next, tail);
        if (next || result != SQLITE_OK) {
            sqlite3_finalize(next);
            sqlite3_finalize(stmt);
            throw ESqlError(QStringLiteral("one statement was expected: %1").arg(Sql));
        }
    }
    FStmt = stmt;
}

void TSqlStatement::Finalize()
{
    if (FStmt)
        sqlite3_finalize(FStmt);
    FStmt = nullptr;
}

// The bind and column methods reach this check through ReadyToBind, ParameterCount or ColumnOf
// before they pass FStmt on.
sqlite3_stmt* TSqlStatement::Statement() const
{
    if (!FStmt)
        throw ESqlError(QStringLiteral("no statement is prepared"));
    return FStmt;
}

QString TSqlStatement::Sql() const
{
    return FStmt ? QString::fromUtf8(sqlite3_sql(FStmt)) : QString();
}

QString TSqlStatement::ExpandedSql() const
{
    if (!FStmt)
        return {};
    // The library allocates this text, so it goes back through sqlite3_free. Null means that it
    // could not be built, and the unexpanded text serves instead.
    char* expanded = sqlite3_expanded_sql(FStmt);
    const QString text = expanded ? QString::fromUtf8(expanded) : Sql();
    sqlite3_free(expanded);
    return text;
}

void TSqlStatement::Check(int Result) const
{
    if (Result != SQLITE_OK)
        Raise(sqlite3_db_handle(FStmt), Result);
}

int32_t TSqlStatement::ParameterCount() const
{
    return sqlite3_bind_parameter_count(Statement());
}

int32_t TSqlStatement::ParameterPosition(const QString& Name) const
{
    return IndexOf(Name) - 1;
}

// With two parameters, positions 0 and 1 give the indexes 1 and 2, while -1 and 2 throw.
int TSqlStatement::IndexOf(int32_t Position) const
{
    if (Position < 0 || Position >= ParameterCount())
        throw ESqlError(QStringLiteral("the statement has no parameter at position %1: %2")
                            .arg(Position)
                            .arg(Sql()));
    return Position + 1;
}

// Name is passed as it is, so it must include its prefix, as in ":id". A name used at several
// places in the statement has one index.
int TSqlStatement::IndexOf(const QString& Name) const
{
    const int index = sqlite3_bind_parameter_index(Statement(), Name.toUtf8().constData());
    if (index <= 0)
        throw ESqlError(
            QStringLiteral("the statement has no parameter named %1: %2").arg(Name, Sql()));
    return index;
}

// Rewinding drops the rows not yet read but keeps the other bindings, so values can be bound one
// call at a time.
void TSqlStatement::ReadyToBind()
{
    // A statement that has run, to its end or not, takes bindings only once rewound.
    sqlite3_reset(Statement());
}

void TSqlStatement::BindInteger(int Index, int64_t Value)
{
    ReadyToBind();
    Check(sqlite3_bind_int64(FStmt, Index, Value));
}

// The size is passed, so zero characters inside are kept. SQLITE_TRANSIENT makes the library copy
// the bytes, which lets callers pass temporaries.
void TSqlStatement::BindText(int Index, const QByteArray& Utf8)
{
    ReadyToBind();
    // A pointer that is never null, so that an empty text binds as text and not as NULL.
    Check(sqlite3_bind_text64(FStmt, Index, Utf8.isNull() ? "" : Utf8.constData(),
                              static_cast<sqlite3_uint64>(Utf8.size()), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void TSqlStatement::BindBlob(int Index, const QByteArray& Value)
{
    ReadyToBind();
    // A null pointer would bind NULL, so null and empty arrays alike become a blob of zero length.
    if (Value.isEmpty())
        Check(sqlite3_bind_zeroblob(FStmt, Index, 0));
    else
        Check(sqlite3_bind_blob64(FStmt, Index, Value.constData(),
                                  static_cast<sqlite3_uint64>(Value.size()), SQLITE_TRANSIENT));
}

void TSqlStatement::BindReal(int Index, double Value)
{
    ReadyToBind();
    Check(sqlite3_bind_double(FStmt, Index, Value));
}

void TSqlStatement::BindNullAt(int Index)
{
    ReadyToBind();
    Check(sqlite3_bind_null(FStmt, Index));
}

void TSqlStatement::BindAt(int Index, const QVariant& Value)
{
    if (Value.isNull()) {
        BindNullAt(Index);
        return;
    }
    // Strings take the default branch, as do the types not listed, through their text form.
    switch (Value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        BindInteger(Index, Value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        BindReal(Index, Value.toDouble());
        return;
    case QMetaType::QByteArray:
        BindBlob(Index, Value.toByteArray());
        return;
    case QMetaType::QDateTime:
        BindText(Index, SqlTimeText(Value.toDateTime()).toUtf8());
        return;
    default:
        BindText(Index, Value.toString().toUtf8());
    }
}

void TSqlStatement::Bind(int32_t Position, const QVariant& Value)
{
    BindAt(IndexOf(Position), Value);
}

// A null string binds as empty text. The forms for a pointer and for a time do bind NULL, for a
// null pointer or an invalid time.
void TSqlStatement::Bind(int32_t Position, const QString& Value)
{
    BindText(IndexOf(Position), Value.toUtf8());
}

void TSqlStatement::Bind(int32_t Position, const char* Utf8Text)
{
    if (Utf8Text)
        BindText(IndexOf(Position), QByteArray(Utf8Text));
    else
        BindNullAt(IndexOf(Position));
}

void TSqlStatement::Bind(int32_t Position, const QByteArray& Value)
{
    BindBlob(IndexOf(Position), Value);
}

void TSqlStatement::Bind(int32_t Position, const QDateTime& Value)
{
    if (Value.isValid())
        BindText(IndexOf(Position), SqlTimeText(Value).toUtf8());
    else
        BindNullAt(IndexOf(Position));
}

void TSqlStatement::Bind(int32_t Position, double Value)
{
    BindReal(IndexOf(Position), Value);
}

void TSqlStatement::BindNull(int32_t Position)
{
    BindNullAt(IndexOf(Position));
}

void TSqlStatement::Bind(const QString& Name, const QVariant& Value)
{
    BindAt(IndexOf(Name), Value);
}

void TSqlStatement::Bind(const QString& Name, const QString& Value)
{
    BindText(IndexOf(Name), Value.toUtf8());
}

void TSqlStatement::Bind(const QString& Name, const char* Utf8Text)
{
    if (Utf8Text)
        BindText(IndexOf(Name), QByteArray(Utf8Text));
    else
        BindNullAt(IndexOf(Name));
}

void TSqlStatement::Bind(const QString& Name, const QByteArray& Value)
{
    BindBlob(IndexOf(Name), Value);
}

void TSqlStatement::Bind(const QString& Name, const QDateTime& Value)
{
    if (Value.isValid())
        BindText(IndexOf(Name), SqlTimeText(Value).toUtf8());
    else
        BindNullAt(IndexOf(Name));
}

void TSqlStatement::Bind(const QString& Name, double Value)
{
    BindReal(IndexOf(Name), Value);
}

void TSqlStatement::BindNull(const QString& Name)
{
    BindNullAt(IndexOf(Name));
}

// Too many values are refused before anything is bound. With too few, the remaining parameters
// keep what they had, which is NULL if nothing was ever bound.
void TSqlStatement::BindAll(const QVariantList& Values)
{
    if (Values.size() > ParameterCount())
        throw ESqlError(QStringLiteral("%1 values for %2 parameters: %3")
                            .arg(Values.size())
                            .arg(ParameterCount())
                            .arg(Sql()));
    for (qsizetype i = 0; i < Values.size(); ++i)
        BindAt(static_cast<int>(i) + 1, Values[i]);
}

void TSqlStatement::ClearBindings()
{
    ReadyToBind();
    sqlite3_clear_bindings(FStmt);
}

// True means that a row is ready to read, false that the statement has ended; a further call would
// then run it from the start.
bool TSqlStatement::Step()
{
    const int result = sqlite3_step(Statement());
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(FStmt);
    const ESqlError error(LibraryMessage(db, result), sqlite3_extended_errcode(db));
    // A failed statement is rewound so that it can run again after the cause is gone.
    sqlite3_reset(FStmt);
    throw error;
}

void TSqlStatement::Reset()
{
    sqlite3_reset(Statement());
}

// Runs from the start and drops any rows. If an UPDATE changes 3 rows, the total goes from 10 to
// 13 and the result is 3. A CREATE TABLE after it leaves the total at 13, so the result is 0
// although sqlite3_changes64 still says 3.
int64_t TSqlStatement::Exec()
{
    sqlite3* db = sqlite3_db_handle(Statement());
    sqlite3_reset(FStmt);
    const int64_t before = sqlite3_total_changes64(db);
    while (Step()) {
    }
    sqlite3_reset(FStmt);
    // The connection's count of changes belongs to the last statement that changed rows,
    // which is this one only when the total moved.
    return sqlite3_total_changes64(db) == before ? 0 : sqlite3_changes64(db);
}

int32_t TSqlStatement::ColumnCount() const
{
    return sqlite3_column_count(Statement());
}

QString TSqlStatement::ColumnName(int32_t Column) const
{
    return QString::fromUtf8(sqlite3_column_name(FStmt, ColumnOf(Column)));
}

// Ignores case and gives the first match, so of two joined columns named id the left one is found.
int32_t TSqlStatement::ColumnIndex(const QString& Name) const
{
    const int count = ColumnCount();
    for (int i = 0; i < count; ++i) {
        if (QString::fromUtf8(sqlite3_column_name(FStmt, i)).compare(Name, Qt::CaseInsensitive) ==
            0)
            return i;
    }
    return -1;
}

int TSqlStatement::ColumnOf(int32_t Position) const
{
    if (Position < 0 || Position >= ColumnCount())
        throw ESqlError(QStringLiteral("the result has no column %1: %2").arg(Position).arg(Sql()));
    return Position;
}

int TSqlStatement::ColumnOf(const QString& Name) const
{
    const int index = ColumnIndex(Name);
    if (index < 0)
        throw ESqlError(QStringLiteral("the result has no column named %1: %2").arg(Name, Sql()));
    return index;
}

// Ask before reading the value: SQLite leaves the type undefined once a read has converted it.
bool TSqlStatement::IsNull(int32_t Column) const
{
    return sqlite3_column_type(FStmt, ColumnOf(Column)) == SQLITE_NULL;
}

int32_t TSqlStatement::Int(int32_t Column) const
{
    return static_cast<int32_t>(Int64(Column));
}

// Needs a current row, that is, a Step() that returned true. NULL reads as 0, and IsNull tells the
// two apart.
int64_t TSqlStatement::Int64(int32_t Column) const
{
    return sqlite3_column_int64(FStmt, ColumnOf(Column));
}

double TSqlStatement::Double(int32_t Column) const
{
    return sqlite3_column_double(FStmt, ColumnOf(Column));
}

QString TSqlStatement::Text(int32_t Column) const
{
    const int column = ColumnOf(Column);
    // Fetched before the byte count, since this may convert the column. The pointer does not
    // outlast the next step or rewind, hence the copy.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(FStmt, column)) : QString();
}

QByteArray TSqlStatement::Blob(int32_t Column) const
{
    const int column = ColumnOf(Column);
    const auto* data = static_cast<const char*>(sqlite3_column_blob(FStmt, column));
    // SQLite gives null for an empty blob too, so both it and NULL come back as a null array.
    return data ? QByteArray(data, sqlite3_column_bytes(FStmt, column)) : QByteArray();
}

QDateTime TSqlStatement::DateTime(int32_t Column) const
{
    return SqlTimeFromText(Text(Column));
}

QVariant TSqlStatement::Value(int32_t Column) const
{
    const int column = ColumnOf(Column);
    // The branches read in the stored type, so nothing is converted. Times come back as text.
    switch (sqlite3_column_type(FStmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(FStmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(FStmt, column));
    case SQLITE_TEXT:
        return QVariant(Text(column));
    case SQLITE_BLOB:
        return QVariant(Blob(column));
    default:
        return {};
    }
}

// The forms by name search the columns at each call; in a long loop, ColumnIndex once and
// positions after that save the search.
bool TSqlStatement::IsNull(const QString& Column) const
{
    return IsNull(ColumnOf(Column));
}

int32_t TSqlStatement::Int(const QString& Column) const
{
    return Int(ColumnOf(Column));
}

int64_t TSqlStatement::Int64(const QString& Column) const
{
    return Int64(ColumnOf(Column));
}

double TSqlStatement::Double(const QString& Column) const
{
    return Double(ColumnOf(Column));
}

QString TSqlStatement::Text(const QString& Column) const
{
    return Text(ColumnOf(Column));
}

QByteArray TSqlStatement::Blob(const QString& Column) const
{
    return Blob(ColumnOf(Column));
}

QDateTime TSqlStatement::DateTime(const QString& Column) const
{
    return DateTime(ColumnOf(Column));
}

QVariant TSqlStatement::Value(const QString& Column) const
{
    return Value(ColumnOf(Column));
}

// --- TSqlTransaction ------------------------------------------------------------------------

TSqlTransaction::TSqlTransaction(TSqlDatabase& Db, TKind Kind) : FDb(Db), FActive(false)
{
    // BEGIN IMMEDIATE takes the write lock now; plain BEGIN waits until the first access. Either
    // fails inside a transaction that is already open.
    FDb.Exec(Kind == TKind::Immediate ? QStringLiteral("BEGIN IMMEDIATE")
                                      : QStringLiteral("BEGIN"));
    FActive = true;
}

TSqlTransaction::~TSqlTransaction()
{
    Rollback();
}

void TSqlTransaction::Commit()
{
    if (!FActive)
        throw ESqlError(QStringLiteral("the transaction has already ended"));
    // If COMMIT throws, FActive is still true, so the caller can try again or the destructor rolls
    // back.
    FDb.Exec(QStringLiteral("COMMIT"));
    FActive = false;
}

void TSqlTransaction::Rollback()
{
    if (!FActive)
        return;
    FActive = false;
    // The library may have rolled back already after a failed statement.
    if (FDb.InTransaction()) {
        // Swallowed because the destructor comes this way, and a throw from there would end the
        // program.
        try {
            FDb.Exec(QStringLiteral("ROLLBACK"));
        } catch (const ESqlError&) {
        }
    }
}
