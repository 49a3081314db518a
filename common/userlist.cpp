/*
 * Fills a TSingleUser from blank-separated rows and renders it as key-value text, an HTML row or a
 * plain row. The row readers pass one TRowFields cursor through small helpers, each of which takes
 * the next fields off it, so the order of the calls is the order of the columns. Reading stops at
 * the first bad field and what was read before it stays stored, so after a false result the user
 * is partly filled.
 */
#include "common/userlist.h"

#include "common/common.h"
#include "common/rowFields.h"
#include "platform/rtl/encoding.h"

namespace {
constexpr int NameBytes = 26; // the most bytes of username and aliasname

// The rating as the rows store it: from 8600 on it is held at 8599, the top rank.
void setRating(TSingleUser& User, int32_t Points)
{
    // A rating of 9000 is stored as 8599; there is no lower bound. The rank comes second because
    // it is worked out from the capped value.
    User.levelscore = Points >= 8600 ? 8599 : Points;
    User.rank = RatingToRankText(User.levelscore);
}

bool readName(TRowFields& Row, QString& Name)
{
    const QString field = Row.Next();
    // An empty name fails the whole row and leaves Name as it was.
    if (field.isEmpty())
        return false;
    Name = ToShortString(field, NameBytes);
    return true;
}

bool readRating(TRowFields& Row, TSingleUser& User)
{
    int32_t v;
    if (!Row.NextInt(v))
        return false;
    setRating(User, v);
    return true;
}

bool readFlag(TRowFields& Row, bool& Flag)
{
    int32_t v;
    if (!Row.NextInt(v))
        return false;
    // Only the low byte counts: 2 gives true, 256 gives false.
    Flag = uint8_t(v) != 0;
    return true;
}

// wins, lost and groupid, in that order.
bool readRecord(TRowFields& Row, TSingleUser& User)
{
    return Row.NextInt(User.wins) && Row.NextInt(User.lost) && Row.NextInt(User.groupid);
}

// The tail of every user row: roleid (with picID when the tail holds "_"), then canDare, one
// ignored field and canPlay, each only when the row goes on. With CodedName the rest of a tail
// that held "_" is the shown name as big-endian byte pairs in the legacy code page.
bool readTail(TRowFields& Row, TSingleUser& User, bool CodedName)
{
    // Tested on the whole rest of the row before any field is taken. A tail "3_12 1 x 1" gives
    // roleid 3, picID 12, canDare true, skips "x" and sets canPlay. Without "_", picID keeps its
    // earlier value.
    const bool withPicture = Row.Rest.contains(u'_');
    if (withPicture) {
        if (!Row.NextInt(User.roleid, u'_') || !Row.NextInt(User.picID))
            return false;
    } else if (!Row.NextInt(User.roleid)) {
        return false;
    }
    // A row may end here, and then both flags keep the values they had.
    if (Row.AtEnd())
        return true;
    if (!readFlag(Row, User.canDare))
        return false;
    Row.Next();
    if (Row.AtEnd())
        return true;
    if (!readFlag(Row, User.canPlay))
        return false;
    if (CodedName && withPicture) {
        // What is left after canPlay is the coded name, which replaces aliasname.
        const QByteArray bytes = StringToAnsi(Row.Rest);
        User.aliasname = ToShortString(UnicodeBytesToStr(bytes, int32_t(bytes.size())), NameBytes);
    }
    return true;
}

// where, OnlineStatus (ended by "_") and brave.
bool readPresence(TRowFields& Row, TSingleUser& User)
{
    // Unlike the two names, the region may be empty without failing the row.
    User.where = Row.Next();
    int32_t status;
    if (!Row.NextInt(status, u'_'))
        return false;
    User.OnlineStatus = TOnlineStatus(uint8_t(status));
    return Row.NextInt(User.brave);
}

QString cell(const QString& Value)
{
    return QStringLiteral("<td>") + Value + QStringLiteral("</td>\r");
}
} // namespace

QString ToShortString(const QString& Text, int MaxBytes)
{
    return AnsiToString(StringToAnsi(TruncateAnsi(Text, MaxBytes)));
}

// Works in one pass, so the "%" of an inserted code is not coded again: "a=50%" becomes
// "a%3D50%25".
QString EscapeFormatValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size());
    for (const QChar c : Value) {
        if (c == u'%')
            out += QLatin1String("%25");
        else if (c == u';')
            out += QLatin1String("%3B");
        else if (c == u'=')
            out += QLatin1String("%3D");
        else
            out += c;
    }
    return out;
}

QString UnescapeFormatValue(const QString& Value)
{
    QString out = Value;
    out.replace(QLatin1String("%3B"), QLatin1String(";"));
    out.replace(QLatin1String("%3D"), QLatin1String("="));
    // Has to come last. The text "%3B" is stored as "%253B"; undoing "%25" first would turn that
    // into "%3B" and then into ";".
    out.replace(QLatin1String("%25"), QLatin1String("%"));
    return out;
}

bool TSingleUser::ReadFromString(const QString& inStr)
{
    TRowFields row(inStr, u' ', false);
    ID = row.NextIntOrRaise();
    return readName(row, username) && readName(row, aliasname) && readRating(row, *this) &&
           readRecord(row, *this) && readPresence(row, *this) && readTail(row, *this, false);
}

bool TSingleUser::ReadFromString_old(const QString& inStr)
{
    TRowFields row(inStr, u' ', false);
    if (!readName(row, username) || !readName(row, aliasname) || !readRating(row, *this))
        return false;
    row.Next();
    return readRecord(row, *this) && readPresence(row, *this) && readTail(row, *this, false);
}

bool TSingleUser::ReadFromString_IOS(const QString& inStr)
{
    TRowFields row(inStr, u' ', false);
    // This layout has no aliasname column, so aliasname changes only when the tail brings one.
    if (!readName(row, username) || !readRating(row, *this))
        return false;
    row.Next();
    if (!readRecord(row, *this))
        return false;
    // Stands where the other layouts call readPresence: the text up to "_" is passed over, so
    // where and OnlineStatus keep their values and brave is read next.
    row.Next(u'_');
    return row.NextInt(brave) && readTail(row, *this, true);
}

bool TSingleUser::ChangeData(const QString& inStr)
{
    TRowFields row(inStr, u' ', false);
    // When a number is missing the update ends early, and the fields after it keep their old
    // values.
    if (!row.NextInt(levelscore))
        return true;
    // The rating itself is kept as sent; the rank stops at the top band like the rows' cap.
    rank = RatingToRankText(levelscore >= 8600 ? 8599 : levelscore);
    if (!row.NextInt(wins) || !row.NextInt(lost))
        return true;
    // Only the exact text "1" switches challenges on, whereas readFlag accepts other non-zero
    // numbers too.
    canDare = row.Next() == QLatin1String("1");
    TryStrToInt(row.Rest, brave);
    return true;
}

QString TSingleUser::ReadAsFormatString2(const QString& isSelf) const
{
    // The names are compared without regard to case, so users get no challenge link to themselves.
    const bool link = canDare && isSelf.toUpper() != username.toUpper();
    return QStringLiteral("name=") + EscapeFormatValue(username) + QStringLiteral(";fullname=") +
           EscapeFormatValue(aliasname) + QStringLiteral(";rank=") + EscapeFormatValue(rank) +
           QStringLiteral(";score=") + QString::number(levelscore) + QStringLiteral(";wins=") +
           QString::number(wins) + QStringLiteral(";losts=") + QString::number(lost) +
           QStringLiteral(";stats=") + (canDare ? u'1' : u'0') + QStringLiteral(";member=") +
           QString::number(groupid) + QStringLiteral(";nation=") + EscapeFormatValue(where) +
           QStringLiteral(";online=") + QString::number(OnlineStatus) +
           QStringLiteral(";identity=") + QString::number(roleid) +
           QStringLiteral(";status=1;brave=") + QString::number(brave) +
           (link ? QStringLiteral(";link=1;") : QStringLiteral(";link=0;"));
}

QString TSingleUser::ReadAsFormatString() const
{
    // The text cells are escaped so that a "<" or "&" in a name shows as a character and cannot
    // break the table.
    return QStringLiteral("<tr>\r") + cell(QString::number(roleid)) +
           cell(aliasname.toHtmlEscaped()) + cell(rank.toHtmlEscaped()) +
           cell(QString::number(levelscore)) +
           cell(QString::number(wins) + u'/' + QString::number(lost)) +
           cell(QString::number(brave)) + cell(where.toHtmlEscaped()) +
           cell(QString::number(groupid)) +
           (canDare ? QStringLiteral("<td><a href=#>挑战</a></td>\r")
                    : QStringLiteral("<td>不能挑战</td>\r")) +
           QStringLiteral("</tr>\r");
}

QString TSingleUser::ReadAsString() const
{
    QStringList fields = {username, aliasname};
    // The values are widened to one type because the list needs it and money already has 64 bits.
    for (const int64_t v : {int64_t(ID), int64_t(tableid), int64_t(sitNo), int64_t(OnlineStatus),
                            money, int64_t(picID), int64_t(levelscore), int64_t(wins),
                            int64_t(lost), int64_t(draws), int64_t(brokentimes), int64_t(speed)})
        fields.append(QString::number(v));
    return fields.join(u' ');
}

QString TSingleUser::ReadAsString(int32_t) const
{
    return {};
}
