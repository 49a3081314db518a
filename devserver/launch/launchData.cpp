/*
 * Reads the data folder into one TLaunchData and works on its lists, keeping no state between
 * calls. Some functions render accounts and classes as text to read, others join the fields of an
 * account into a record split by back quotes, and the finders return the account or match such a
 * record can be built from. The rest parse what a server answers: JSON state pages and a listing
 * split by tildes. Unusable input raises EDataError, while a search without a hit gives null or
 * false.
 */
#include "devserver/launch/launchData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace devserver::launch {

namespace {

QByteArray readFile(const QString& Path)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        throw EDataError(Path, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    return f.readAll();
}

// Columns taken by Text: a character from U+1100 on takes two.
int columns(const QString& Text)
{
    // Counting goes by code point, so a character stored as a surrogate pair is not counted twice.
    // The four characters of "语音教室" make 8 columns.
    int n = 0;
    for (const char32_t c : Text.toUcs4())
        n += c >= 0x1100 ? 2 : 1;
    return n;
}

// Text padded to Width columns, followed by at least one blank.
QString pad(const QString& Text, int Width)
{
    // With Width 12, a text of 5 columns gets 7 blanks; one of 12 or more still gets one, which
    // moves the rest of its row right but keeps the fields apart.
    return Text + QString(std::max(Width - columns(Text), 1), u' ');
}

QJsonObject stateObject(const QByteArray& Bytes, const QString& Page)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EDataError(Page, 0, QStringLiteral("the state page is not a JSON object"));
    return doc.object();
}

} // namespace

TLaunchData LoadLaunchData(const QString& Dir)
{
    const QDir dir(Dir);
    // Only accounts.json is required: it goes to readFile even when absent, which then throws. Any
    // other file that is absent is skipped and leaves its part of the data as it was constructed.
    const auto load = [&](const QString& Name, auto&& Parse) {
        const QString path = dir.filePath(Name);
        if (QFileInfo(path).isFile() || Name == QLatin1String("accounts.json"))
            Parse(readFile(path), path);
    };
    TLaunchData data;
    // The order of the loads matters: the matches are parsed against the accounts, and the past
    // classes against the rooms, so those two lists must be filled before them.
    load(QStringLiteral("accounts.json"), [&](const QByteArray& Bytes, const QString& File) {
        data.Accounts = ParseAccounts(Bytes, File);
    });
    load(QStringLiteral("schools.txt"), [&](const QByteArray& Bytes, const QString& File) {
        // ParseSchools hands back a version too, which is dropped here.
        int version = 0;
        ParseSchools(Bytes, File, version, data.Schools);
    });
    load(QStringLiteral("classrooms.json"), [&](const QByteArray& Bytes, const QString& File) {
        data.Rooms = classroom::ParseClassrooms(Bytes, File);
    });
    load(QStringLiteral("pastclasses.json"), [&](const QByteArray& Bytes, const QString& File) {
        data.PastClasses = classroom::ParsePastClasses(Bytes, File, data.Rooms);
    });
    load(QStringLiteral("matches.json"), [&](const QByteArray& Bytes, const QString& File) {
        data.Matches = match::ParseMatches(Bytes, File, data.Accounts);
    });
    return data;
}

QString RankText(int Rating)
{
    // Each band is 200 points wide, and a rating below 0 or from 8600 on falls into band 0. So 0
    // to 199 is 25k, 4999 (band 24) is 1k, 5000 (band 25) is 1d, 6799 is 9d, 6800 (band 34) is 1p
    // and 8599 is 9p.
    const int band = Rating < 0 || Rating >= 8600 ? 0 : Rating / 200;
    if (band <= 24)
        return QStringLiteral("%1k").arg(25 - band);
    if (band <= 33)
        return QStringLiteral("%1d").arg(band - 24);
    return QStringLiteral("%1p").arg(band - 33);
}

QString RoleText(int Role)
{
    switch (Role) {
    case 0:
        return QStringLiteral("student");
    case 1:
        return QStringLiteral("teacher");
    case 2:
    case 3:
        return QStringLiteral("school staff");
    case 5:
        return QStringLiteral("barred from play");
    case 6:
        return QStringLiteral("parent");
    case 9:
        return QStringLiteral("non-playing");
    default:
        return QStringLiteral("role %1").arg(Role);
    }
}

// Goes through the list twice so that the robots come under their own heading. Accounts of any
// kind other than Active or Robot are left out, and robots are shown without a role.
QString AccountsText(const QList<TAccount>& Accounts)
{
    QString text = QStringLiteral(
        "Accounts to log in with (the login page offers them; their passwords are in the\n"
        "install's system/newaccount.txt):\n");
    for (const TAccount& a : Accounts) {
        if (a.Kind == TAccountKind::Active)
            text += QStringLiteral("  ") + pad(a.Name, 12) + pad(a.ShownName, 12) +
                    pad(RoleText(a.Role), 14) + RankText(a.Rating) + u'\n';
    }
    text += QStringLiteral("Robot to challenge in the lobby:\n");
    for (const TAccount& a : Accounts) {
        if (a.Kind == TAccountKind::Robot)
            text += QStringLiteral("  ") + pad(a.Name, 12) + pad(a.ShownName, 12) +
                    RankText(a.Rating) + u'\n';
    }
    return text;
}

QString ClassesText(const QList<classroom::TRoomConfig>& Rooms,
                    const QList<classroom::TPastClass>& PastClasses)
{
    QString text = QStringLiteral(
        "Voice classrooms of today (the \"语音教室\" button; entering one starts Sabrune):\n");
    for (const classroom::TRoomConfig& r : Rooms) {
        // The name is filled in last, so a percent sign in it can't be taken for a placeholder.
        text += QStringLiteral("  room %1  %2  ").arg(r.Id).arg(r.Name);
        // StartAt counts milliseconds and is cut to whole seconds: 90500 shows as 90 s. A negative
        // value means the room has no set time.
        text += r.StartAt >= 0
                    ? QStringLiteral("begins %1 s after the server started").arg(r.StartAt / 1000)
                    : QStringLiteral("begins when its first student enters");
        if (!r.Password.isEmpty())
            text += QStringLiteral("; asks for a password");
        text += u'\n';
    }
    // Without past classes their heading is left out as well, whereas the heading of the rooms is
    // always written.
    if (PastClasses.isEmpty())
        return text;
    text += QStringLiteral(
        "Past classes on its class review page (downloaded, they play in the replay):\n");
    for (const classroom::TPastClass& c : PastClasses) {
        text += QStringLiteral("  class %1  %2").arg(c.Id).arg(c.Name);
        if (c.School != 0)
            text += QStringLiteral("  (school %1)").arg(c.School);
        if (c.DownloadType != 1)
            text += QStringLiteral("  (not downloadable)");
        text += u'\n';
    }
    return text;
}

// The result points into Accounts, so it holds only while that list lives and is not changed.
// Names are compared exactly, case included, and the first of two equal names wins.
const TAccount* FindAccount(const QList<TAccount>& Accounts, const QString& Name)
{
    for (const TAccount& a : Accounts) {
        if (a.Name == Name)
            return &a;
    }
    return nullptr;
}

const TAccount* ActiveAccount(const QList<TAccount>& Accounts, int Index, int Role)
{
    for (const TAccount& a : Accounts) {
        // Index is counted down only when the tests before it have passed, so it numbers the
        // matching accounts from 0: Index 1 with Role 1 gives the second active teacher. A
        // negative Role accepts every role. Moving the decrement to the front would count the
        // skipped accounts too.
        if (a.Kind == TAccountKind::Active && (Role < 0 || a.Role == Role) && Index-- == 0)
            return &a;
    }
    return nullptr;
}

QString ClassRecord(const TAccount& Student, const classroom::TRoomConfig& Room, int Port)
{
    // The fields are told apart by position alone, so the empty third one must stay to keep the
    // address fourth.
    return QStringList{
        Student.Name,          Student.ShownName,        QString(), QStringLiteral("127.0.0.1"),
        QString::number(Port), QString::number(Room.Id), Room.Name, Room.Teacher,
        Room.TeacherName}
        .join(u'`');
}

QString HomeworkRecord(const TAccount& Account)
{
    return QStringList{Account.Name, QString::number(Account.School), QString::number(Account.Role)}
        .join(u'`');
}

QString ChallengeRecord(const TAccount& Account, const QString& WebHost)
{
    // The empty last field makes the record end in a back quote.
    return QStringList{Account.Name, QString::number(Account.Role), QString::number(Account.Rating),
                       WebHost, QString()}
        .join(u'`');
}

QString ChatRecord(const TAccount& Account, const QString& SchoolName)
{
    return QStringList{Account.Name, SchoolName, Account.ShownName, QString()}.join(u'`');
}

QString MatchRecord(const TAccount& Account, int Port, int32_t Match)
{
    // Ten fields, of which the fifth and the last are empty but still take their place between the
    // separators.
    return QStringList{QStringLiteral("127.0.0.1"),
                       QString::number(Port),
                       QString::number(Match),
                       Account.Name,
                       QString(),
                       QString::number(Account.Rating),
                       QString::number(Account.Id),
                       QString::number(Account.Role),
                       QString::number(Account.School),
                       QString()}
        .join(u'`');
}

const match::TMatchConfig* FindMatch(const QList<match::TMatchConfig>& Matches, int32_t Id)
{
    for (const match::TMatchConfig& m : Matches) {
        if (m.Id == Id)
            return &m;
    }
    return nullptr;
}

// Keeps the order of the match's own entrant list. A name without an account is dropped silently,
// just like one of another kind.
QStringList MatchEntrants(const match::TMatchConfig& Match, const QList<TAccount>& Accounts,
                          TAccountKind Kind)
{
    QStringList names;
    for (const QString& name : Match.Entrants) {
        const TAccount* a = FindAccount(Accounts, name);
        if (a && a->Kind == Kind)
            names << name;
    }
    return names;
}

QList<TMatchServerState> ParseMatchServers(const QByteArray& Bytes)
{
    const QString page = QStringLiteral("/_dev/match/state");
    const QJsonValue servers = stateObject(Bytes, page).value(QLatin1String("servers"));
    // Only a missing or wrong "servers" list is an error. Further down, absent values fall back to
    // port 0, an empty user or an empty list.
    if (!servers.isArray())
        throw EDataError(page, 0, QStringLiteral("the state page lists no match servers"));
    QList<TMatchServerState> list;
    for (const QJsonValue& s : servers.toArray()) {
        TMatchServerState state;
        state.Port = s[QLatin1String("port")].toInt();
        for (const QJsonValue& c : s[QLatin1String("connections")].toArray()) {
            QList<int32_t> joined;
            for (const QJsonValue& id : c[QLatin1String("joined")].toArray())
                joined << int32_t(id.toInt());
            state.Connections.append({c[QLatin1String("user")].toString(), joined});
        }
        list << state;
    }
    return list;
}

bool MatchJoined(const QList<TMatchServerState>& Servers, const QString& User, int32_t Match)
{
    for (const TMatchServerState& s : Servers) {
        for (const auto& [user, joined] : s.Connections) {
            // Both tests must hold for the same connection; which server it belongs to doesn't
            // matter.
            if (user == User && joined.contains(Match))
                return true;
        }
    }
    return false;
}

bool ProgressAsked(const QByteArray& Bytes, const QString& Account)
{
    const QJsonObject state = stateObject(Bytes, QStringLiteral("/_dev/challenge/state"));
    // Compares whole entries, so a page asked for "ab1" doesn't count for "ab". Without a "pages"
    // list the answer is false.
    return state.value(QLatin1String("pages"))
        .toArray()
        .contains(QJsonValue(QStringLiteral("chuangguan.php?userid=") + Account));
}

QList<TListedPackage> ParsePackageVersions(const QByteArray& Bytes)
{
    const QStringList fields = QString::fromLatin1(Bytes).split(u'~');
    QList<TListedPackage> list;
    // Entries are five fields long, with the name first and the size third. In "a~1~20~x~y~" the
    // split gives six fields: the first round takes "a" with size 20, and the next, at 5, ends the
    // loop because field 7 doesn't exist.
    for (qsizetype i = 0; i + 2 < fields.size(); i += 5) {
        if (fields[i].isEmpty())
            continue;
        bool ok = false;
        const int64_t size = fields[i + 2].toLongLong(&ok);
        // Size 0 is accepted; a negative, empty or non-numeric one rejects the whole listing.
        if (!ok || size < 0)
            throw EDataError(QStringLiteral("gethmver.php"), 0,
                             QStringLiteral("the size of %1 is not a number").arg(fields[i]));
        list << TListedPackage{fields[i], size};
    }
    return list;
}

} // namespace devserver::launch
