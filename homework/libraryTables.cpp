/*
 * Builds the SQL texts for the library database and decides how a library's question table is
 * named; it runs no statement itself. For the per-library statements a caller first gets a name
 * from QuestionTable, checks Valid, and passes Quoted on. That text is spliced in as it is,
 * because SQL cannot bind a table name, while row values go through the parameters.
 */
#include "homework/libraryTables.h"

#include "platform/db/sqlDatabase.h"

namespace homework::librarytables {

QString CreateLibraryTableSql()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS CHESSMENUALLIBRARY (KID INTEGER PRIMARY "
                          "KEY NOT NULL, LIBNAME TEXT, OWNERUSERNAME TEXT, OWNERALIASNAME TEXT);");
}

QString CreateRecordTableSql()
{
    return QStringLiteral(
        "CREATE TABLE IF NOT EXISTS CHESSMENUALDATA (QNAME STRING PRIMARY KEY NOT NULL, QIPU "
        "BLOB);");
}

QString SelectLibrariesSql()
{
    return QStringLiteral(
        "SELECT KID, LIBNAME, OWNERUSERNAME, OWNERALIASNAME FROM CHESSMENUALLIBRARY;");
}

QString DeleteAllLibrariesSql()
{
    return QStringLiteral("DELETE FROM CHESSMENUALLIBRARY;");
}

QString ReplaceLibrarySql()
{
    // REPLACE removes the row with the same KID before inserting, so all four values must be bound
    // again.
    return QStringLiteral("REPLACE INTO CHESSMENUALLIBRARY(KID, LIBNAME, OWNERUSERNAME, "
                          "OWNERALIASNAME) Values (:A, :B, :C, :D)");
}

QString DeleteLibrarySql()
{
    return QStringLiteral("DELETE FROM CHESSMENUALLIBRARY WHERE KID = :A;");
}

QString SelectRecordSql()
{
    return QStringLiteral("SELECT QIPU FROM CHESSMENUALDATA WHERE QNAME = :A LIMIT 1;");
}

QString ReplaceRecordSql()
{
    return QStringLiteral("REPLACE INTO CHESSMENUALDATA (QNAME, QIPU) Values (:A, :B);");
}

bool IsValidKid(const QString& Kid)
{
    if (Kid.isEmpty())
        return false;
    for (const QChar c : Kid) {
        // Compares with the ASCII digits, so digits of other scripts are refused too.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

TQuestionTable QuestionTable(const QString& LibName, const QString& Kid)
{
    // Starts out invalid with empty names, which is what both early returns hand back.
    TQuestionTable t;
    if (!IsValidKid(Kid))
        return t;
    // The name "a" with the kid "12" gives "Ka`12".
    const QString plain = u'K' + LibName + u'`' + Kid;
    QString quoted;
    if (!QuoteSqlIdentifier(plain, quoted))
        return t;
    t.Valid = true;
    t.Plain = plain;
    t.Quoted = quoted;
    return t;
}

// Neither checks nor quotes, so the result is not fit for splicing into a statement.
QString LegacyQuestionTableName(const QString& LibName, const QString& Kid)
{
    return u'K' + LibName + Kid;
}

QString CreateQuestionTableSql(const QString& Quoted)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + Quoted +
           QStringLiteral(" (FILENAME TEXT PRIMARY KEY NOT NULL, VERSION TEXT, DIFFICULTY TEXT, "
                          "HASYINGSHOU TEXT, QID TEXT, NEEDUPLOAD TEXT, XING TEXT, JIE TEXT, "
                          "CHANGED TEXT, BLACKFIRST TEXT);");
}

QString SelectQuestionsSql(const QString& Quoted)
{
    // Names the columns in the order in which ReplaceQuestionSql binds them.
    return QStringLiteral("SELECT FILENAME, VERSION, DIFFICULTY, HASYINGSHOU, QID, NEEDUPLOAD, "
                          "XING, JIE, CHANGED, BLACKFIRST FROM ") +
           Quoted + u';';
}

QString ReplaceQuestionSql(const QString& Quoted)
{
    // FILENAME is the key: storing a known file name again replaces its whole row.
    return QStringLiteral("REPLACE INTO ") + Quoted +
           QStringLiteral(" (FILENAME, VERSION, DIFFICULTY, HASYINGSHOU, QID, NEEDUPLOAD, XING, "
                          "JIE, CHANGED, BLACKFIRST) Values (:A, :B, :C, :D, :E, :F, :G, :H, :I, "
                          ":J);");
}

QString DeleteQuestionSql(const QString& Quoted)
{
    return QStringLiteral("DELETE FROM ") + Quoted + QStringLiteral(" WHERE FILENAME = :A;");
}

QString CountMarkedSql(const QString& Quoted)
{
    return QStringLiteral("SELECT count(*) AS CNT FROM ") + Quoted +
           QStringLiteral(" WHERE NEEDUPLOAD = :A;");
}

QString DropQuestionTableSql(const QString& Quoted)
{
    // IF EXISTS makes dropping an absent table no error.
    return QStringLiteral("DROP TABLE IF EXISTS ") + Quoted + u';';
}

} // namespace homework::librarytables
