#pragma once
// SQLite files through the library's C interface: a connection, prepared statements whose
// values are always bound parameters, a transaction guard and identifier quoting. Nothing here
// pastes a value into a statement's text.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <concepts>
#include <cstdint>

#include "platform/rtl/exceptions.h"

struct sqlite3;
struct sqlite3_stmt;

// A failure reported by the database library; Message is the library's own text.
class ESqlError : public Exception {
public:
    explicit ESqlError(const QString& Text, int32_t ResultCode = 0)
        : Exception(Text), Code(ResultCode)
    {
    }

    // Whether the file itself is damaged (corrupt, or no database at all), rather than out of
    // reach, busy or misused.
    bool IsDamage() const;

    int32_t Code; // the library's extended result code; 0 for a misuse of this layer
};

// How a connection meets its file.
enum class TSqlOpenMode {
    Create,   // read-write, the file made when it is missing
    ReadWrite // read-write, an existing file only
};

struct TSqlOpenOptions {
    TSqlOpenMode Mode = TSqlOpenMode::Create;
    // How long a statement waits for another connection's lock before it fails (ms).
    int32_t BusyTimeout = 2000;
    // The page size given to a new database before its first table; 0 keeps the default.
    int32_t PageSize = 0;
};

// The text form of times in the tables: "yyyy-MM-dd hh:mm:ss" in local time.
QString SqlTimeText(const QDateTime& Time);
// Reads that form back (also without the time, or with milliseconds); invalid otherwise.
QDateTime SqlTimeFromText(const QString& Text);

// Quotes Name as an identifier (double quotes, inner double quotes doubled) into Quoted; false
// for a name holding a NUL character, which no identifier may contain.
bool QuoteSqlIdentifier(const QString& Name, QString& Quoted);

// One connection to a database file. Texts are stored and read as UTF-8. Closing is safe while
// statements of the connection still exist: the library keeps the connection until the last of
// them is finalized. A connection and its statements are used by one thread at a time (the
// library does not lock them); other threads open connections of their own.
class TSqlDatabase {
public:
    TSqlDatabase() = default;
    // Opens Path at once (see Open).
    explicit TSqlDatabase(const QString& Path, const TSqlOpenOptions& Options = {});
    ~TSqlDatabase();
    TSqlDatabase(const TSqlDatabase&) = delete;
    TSqlDatabase& operator=(const TSqlDatabase&) = delete;

    // Closes any open connection, then opens Path. A database without content (a new file)
    // gets UTF-8 as its encoding and the page size of Options. Raises ESqlError when the file
    // cannot be opened (or is missing in TSqlOpenMode::ReadWrite) or is no database.
    void Open(const QString& Path, const TSqlOpenOptions& Options = {});
    void Close();
    // Runs the library's quick check over the open file; raises ESqlError (a damage) naming
    // the first problems when the file is not intact.
    void CheckIntact();
    bool IsOpen() const { return FDb != nullptr; }
    // Whether the database had no content when it was opened.
    bool IsNew() const { return FIsNew; }
    QString Path() const { return FPath; }

    // Runs statements that take no values (schema, pragmas), one after another; raises
    // ESqlError on the first failure and for a statement that has parameters.
    void Exec(const QString& Sql);
    // The id of the row the last successful insert of this connection made.
    int64_t LastInsertRowId() const;
    // Whether a transaction is open on the connection.
    bool InTransaction() const;
    // The library's latest error text of the connection.
    QString ErrorMessage() const;
    // The library's connection object (null when closed).
    sqlite3* Handle() const { return FDb; }

private:
    // The open connection, or raises ESqlError.
    sqlite3* Connection() const;

    sqlite3* FDb = nullptr; // the library's connection, null when closed
    QString FPath;          // the file it was opened on
    bool FIsNew = false;    // the database had no pages when opened
};

// One prepared statement. Parameters are written ":name" or "?" in the text and bound either by
// position (counted from 0, in the order they stand in the text) or by name (":a" as written);
// binding a statement that has run resets it first, and bindings stay until rebound or
// ClearBindings. Column values are read by position (from 0) or by name (as the result names
// it, without regard to case).
class TSqlStatement {
public:
    TSqlStatement() = default;
    // Prepares Sql on Db at once (see Prepare).
    TSqlStatement(TSqlDatabase& Db, const QString& Sql);
    ~TSqlStatement();
    TSqlStatement(TSqlStatement&& Other) noexcept;
    TSqlStatement& operator=(TSqlStatement&& Other) noexcept;
    TSqlStatement(const TSqlStatement&) = delete;
    TSqlStatement& operator=(const TSqlStatement&) = delete;

    // Finalizes any statement held, then prepares Sql, which must be exactly one statement;
    // raises ESqlError when it does not compile or holds more than one.
    void Prepare(TSqlDatabase& Db, const QString& Sql);
    void Finalize();
    bool IsPrepared() const { return FStmt != nullptr; }
    // The statement's text as given.
    QString Sql() const;
    // The text with the bound values filled in, for reading in logs only.
    QString ExpandedSql() const;

    int32_t ParameterCount() const;
    // The position (from 0) of the parameter written Name (":a"); raises ESqlError when the
    // statement has none of that name.
    int32_t ParameterPosition(const QString& Name) const;

    // Values bound by position. A QVariant binds by its type: null or invalid as NULL, numbers
    // and booleans as integers or reals, QByteArray as a blob, QDateTime as the time text,
    // anything else as its text. A QByteArray binds as a blob (empty, not NULL, when empty);
    // texts bind as UTF-8 (a null QString as the empty text).
    void Bind(int32_t Position, const QVariant& Value);
    void Bind(int32_t Position, const QString& Value);
    void Bind(int32_t Position, const char* Utf8Text);
    void Bind(int32_t Position, const QByteArray& Value);
    void Bind(int32_t Position, const QDateTime& Value);
    void Bind(int32_t Position, double Value);
    template <std::integral T> void Bind(int32_t Position, T Value)
    {
        BindInteger(IndexOf(Position), static_cast<int64_t>(Value));
    }
    void BindNull(int32_t Position);
    // The same by name.
    void Bind(const QString& Name, const QVariant& Value);
    void Bind(const QString& Name, const QString& Value);
    void Bind(const QString& Name, const char* Utf8Text);
    void Bind(const QString& Name, const QByteArray& Value);
    void Bind(const QString& Name, const QDateTime& Value);
    void Bind(const QString& Name, double Value);
    template <std::integral T> void Bind(const QString& Name, T Value)
    {
        BindInteger(IndexOf(Name), static_cast<int64_t>(Value));
    }
    void BindNull(const QString& Name);
    // Binds Values to the parameters in order from position 0; raises ESqlError when there are
    // more values than parameters.
    void BindAll(const QVariantList& Values);
    // Unbinds every parameter (all become NULL).
    void ClearBindings();

    // Runs the statement to its next row: true with a row to read, false when it is done.
    // Raises ESqlError when the statement fails.
    bool Step();
    // Rewinds the statement so that it runs again from the start (bindings stay).
    void Reset();
    // Rewinds, runs the statement to its end and rewinds it again; answers the rows it
    // inserted, changed or deleted (0 for a statement that changes no row, such as CREATE).
    int64_t Exec();

    int32_t ColumnCount() const;
    QString ColumnName(int32_t Column) const;
    // The position of the result column Name, or -1.
    int32_t ColumnIndex(const QString& Name) const;

    // The current row's values; NULL reads as 0, the empty text, an empty array, an invalid
    // time or a null QVariant. Raises ESqlError for a column that is not in the result.
    bool IsNull(int32_t Column) const;
    int32_t Int(int32_t Column) const;
    int64_t Int64(int32_t Column) const;
    double Double(int32_t Column) const;
    QString Text(int32_t Column) const;
    QByteArray Blob(int32_t Column) const;
    QDateTime DateTime(int32_t Column) const; // the time text (SqlTimeFromText)
    QVariant Value(int32_t Column) const;     // by the stored type
    bool IsNull(const QString& Column) const;
    int32_t Int(const QString& Column) const;
    int64_t Int64(const QString& Column) const;
    double Double(const QString& Column) const;
    QString Text(const QString& Column) const;
    QByteArray Blob(const QString& Column) const;
    QDateTime DateTime(const QString& Column) const;
    QVariant Value(const QString& Column) const;

    // The library's statement object (null when none is prepared).
    sqlite3_stmt* Handle() const { return FStmt; }

private:
    // The prepared statement, or raises ESqlError.
    sqlite3_stmt* Statement() const;
    // The library's 1-based parameter index of a position or a name; raises when out of range.
    int IndexOf(int32_t Position) const;
    int IndexOf(const QString& Name) const;
    // A result column of a position or a name; raises when the result has none.
    int ColumnOf(int32_t Position) const;
    int ColumnOf(const QString& Name) const;
    // Resets a statement that has run, so that it can be bound again.
    void ReadyToBind();
    void BindInteger(int Index, int64_t Value);
    void BindAt(int Index, const QVariant& Value);
    void BindText(int Index, const QByteArray& Utf8);
    void BindBlob(int Index, const QByteArray& Value);
    void BindReal(int Index, double Value);
    void BindNullAt(int Index);
    // Raises ESqlError with the connection's message when Result is not SQLITE_OK.
    void Check(int Result) const;

    sqlite3_stmt* FStmt = nullptr; // the library's statement, null when none is prepared
};

// A transaction on a connection for the guard's lifetime: begun by the constructor, ended by
// Commit, rolled back by the destructor (or Rollback) unless committed.
class TSqlTransaction {
public:
    // Deferred takes the write lock at the first write; Immediate takes it at once, so that a
    // transaction that reads before it writes waits for other connections instead of failing.
    enum class TKind { Deferred, Immediate };

    // Begins the transaction; raises ESqlError when it cannot.
    explicit TSqlTransaction(TSqlDatabase& Db, TKind Kind = TKind::Immediate);
    // Rolls back unless committed; never raises.
    ~TSqlTransaction();
    TSqlTransaction(const TSqlTransaction&) = delete;
    TSqlTransaction& operator=(const TSqlTransaction&) = delete;

    // Commits; raises ESqlError when the commit fails, and the destructor then rolls back.
    void Commit();
    // Rolls back now; nothing happens when the transaction has already ended.
    void Rollback();
    // Whether the transaction is still open.
    bool Active() const { return FActive; }

private:
    TSqlDatabase& FDb; // the connection the transaction runs on
    bool FActive;      // begun and not yet ended
};
