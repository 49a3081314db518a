#pragma once
// The statements of the problem library database: the library list, the records keyed by
// their file name, and one question table per library. Values are always bound (":A" on);
// the only name built from outside text is a question table's, and QuestionTable is the one
// place that builds it.

#include <QString>

namespace homework::librarytables {

// The schema version the database is made at (the preference and the file's user_version).
constexpr int SchemaVersion = 3;

// The two fixed tables.
inline const QString LibraryTable = QStringLiteral("CHESSMENUALLIBRARY");
inline const QString RecordTable = QStringLiteral("CHESSMENUALDATA");
QString CreateLibraryTableSql();
QString CreateRecordTableSql();

// The library rows: all of them (KID, LIBNAME, OWNERUSERNAME, OWNERALIASNAME), empty the
// table, replace one (:A kid, :B name, :C owner, :D alias), delete one (:A kid).
QString SelectLibrariesSql();
QString DeleteAllLibrariesSql();
QString ReplaceLibrarySql();
QString DeleteLibrarySql();

// A record by file name (:A) and its store (:A file name, :B bytes).
QString SelectRecordSql();
QString ReplaceRecordSql();

// Whether Kid is a library id that may name a table: one or more decimal digits.
bool IsValidKid(const QString& Kid);

// A library's question table: "K", the name, "`" and the kid, and its quoted form for
// statements. No library name holds "`" (it parts the fields of the server's list, and a new
// name with it is refused), so no two libraries share a table ("a" with kid 12 and "a1" with
// kid 2 did, before the "`"), and no such name is the name of a table of before. Valid is false
// (and both are empty) for a kid that is not decimal digits or a name that no identifier may
// hold.
struct TQuestionTable {
    bool Valid = false;
    QString Plain;  // for the engine's table checks, which quote it themselves
    QString Quoted; // for statement texts
};
TQuestionTable QuestionTable(const QString& LibName, const QString& Kid);
// The table's name in stores of before: "K", the name and the kid run together. Read only to
// move those tables to their own names once.
QString LegacyQuestionTableName(const QString& LibName, const QString& Kid);

// The statements of one question table, given its quoted name. The row's ten values are bound
// :A to :J in the order FILENAME, VERSION, DIFFICULTY, HASYINGSHOU, QID, NEEDUPLOAD, XING,
// JIE, CHANGED, BLACKFIRST.
QString CreateQuestionTableSql(const QString& Quoted);
QString SelectQuestionsSql(const QString& Quoted);
QString ReplaceQuestionSql(const QString& Quoted);
// Deletes the row of file name :A.
QString DeleteQuestionSql(const QString& Quoted);
// Counts the rows marked for upload (NEEDUPLOAD "0").
QString CountMarkedSql(const QString& Quoted);
QString DropQuestionTableSql(const QString& Quoted);

} // namespace homework::librarytables
