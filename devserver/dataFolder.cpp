/*
 * Reads a folder of server data into one TDataFolder and throws EDataError, with file and line, at
 * input it rejects. LoadDataFolder reads each file and hands the bytes to a Parse function; those
 * take bytes plus a name for messages, and accounts come first because games are checked against
 * them. Manifest entries then become packages, keyed by remote name: folders are zipped in memory,
 * plain files kept as paths. AddProgramPackages may extend that result afterwards. JsonValueLines
 * maps the path of each JSON value to its line, in the path form the JSON parsers use.
 */
#include "devserver/dataFolder.h"

#include <algorithm>

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <sys/stat.h>
#include <zip.h>

#include <functional>
#include <memory>

#include "devserver/jsonFields.h"
#include "platform/rtl/paths.h"

namespace devserver {

// A Line_ of 0 or less means that the fault concerns the whole file, and the number is then left
// out of the message: "games.json: fault" instead of "games.json:12: fault". File, Line and Fault
// are also kept apart for callers that want the pieces.
EDataError::EDataError(const QString& File_, int Line_, const QString& Fault_)
    : std::runtime_error((Line_ > 0 ? QStringLiteral("%1:%2: %3").arg(File_).arg(Line_).arg(Fault_)
                                    : QStringLiteral("%1: %2").arg(File_, Fault_))
                             .toStdString()),
      File(File_), Line(Line_), Fault(Fault_)
{
}

QString EDataError::Text() const
{
    // The message was stored through toStdString, which writes UTF-8, and fromStdString reads
    // UTF-8, so file names and quoted values outside ASCII come back unchanged.
    return QString::fromStdString(what());
}

QString Utf8FileText(const QByteArray& Bytes, const QString& File)
{
    // Stateless, because the file is complete: a character cut off at the end counts as an error
    // and is not held back for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(Bytes);
    if (decoder.hasError())
        throw EDataError(File, 0, QStringLiteral("is not UTF-8 text"));
    // A byte order mark still in front would become part of the first line, and a number there,
    // such as the version in schools.txt, would no longer convert.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Writes the entry in the five-field order that ParseManifest reads. Destination already carries
// its square brackets, so none are added here.
QString TManifestEntry::Line() const
{
    return QStringLiteral("%1 %2 %3 %4 %5").arg(Name).arg(Version).arg(Third, Destination, Remote);
}

namespace {

// Calls Line with each non-blank trimmed line of a text file and its number.
void forEachLine(const QByteArray& Bytes, const QString& File,
                 const std::function<void(const QString&, int)>& Line, int From = 0)
{
    // Splitting at the line feed alone is enough for files with CR LF too, since the trimming
    // below takes the carriage return away.
    const QStringList lines = Utf8FileText(Bytes, File).split(u'\n');
    for (int i = From; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (!line.isEmpty())
            Line(line, i + 1);
    }
}

// Tells whether Text survives a trip to GBK and back. Empty text passes, so callers that need a
// value must test for emptiness themselves.
bool hasGbkForm(const QString& Text)
{
    QStringEncoder encoder("GBK", QStringEncoder::Flag::Stateless);
    const QByteArray bytes = encoder.encode(Text);
    if (encoder.hasError())
        return false;
    // Decoding the bytes again and comparing also catches a character that was swapped for a
    // similar one or a substitute without an error being reported.
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    return QString(decoder.decode(bytes)) == Text;
}

bool hasBlank(const QString& Text)
{
    for (QChar c : Text) {
        // The first test takes in the control characters as well as the plain space; isSpace adds
        // the wide ones, such as the ideographic space U+3000, which is easily typed in Chinese
        // text.
        if (c.unicode() <= 32 || c.isSpace())
            return true;
    }
    return false;
}

// Accepts codes 33 to 126, so the space is refused too. Empty text gives true: callers either test
// for it separately, as checkName does, or allow it, as ParseGames does for the moves.
bool isPrintableAscii(const QString& Text)
{
    for (QChar c : Text) {
        if (c.unicode() <= 32 || c.unicode() >= 127)
            return false;
    }
    return true;
}

void checkName(const TJsonFields& F, const QString& Key, const QString& Value)
{
    if (Value.isEmpty() || !isPrintableAscii(Value))
        F.Fail(Key, QStringLiteral("%1 \"%2\" must be ASCII letters, digits or signs, without "
                                   "blanks")
                        .arg(Key, Value));
    if (Value.size() > 26)
        F.Fail(Key, QStringLiteral("%1 \"%2\" is longer than 26 characters").arg(Key, Value));
}

// Checks a text shown to users. The order matters for the message only: an empty value would pass
// the blank and GBK tests, so it is caught first. Max is compared with QString's size, which
// counts UTF-16 units and not GBK bytes.
void checkShownText(const TJsonFields& F, const QString& Key, const QString& Value, int Max)
{
    if (Value.isEmpty())
        F.Fail(Key, QStringLiteral("%1 is empty").arg(Key));
    if (hasBlank(Value))
        F.Fail(Key, QStringLiteral("%1 \"%2\" holds a blank (user rows are cut at blanks)")
                        .arg(Key, Value));
    if (Value.size() > Max)
        F.Fail(Key,
               QStringLiteral("%1 \"%2\" is longer than %3 characters").arg(Key, Value).arg(Max));
    if (!hasGbkForm(Value))
        F.Fail(Key, QStringLiteral("%1 \"%2\" has a character without a GBK form").arg(Key, Value));
}

// The chat tool's details of a member: birthday, last login, the last seven days' record and
// the administrator flag. (The level challenge's progress is challenge.json's.)
void readChatDetails(const TJsonFields& F, TAccount& A)
{
    A.Birthday = F.Text("birthday", false);
    // The birthday may be left out, but one that is given must exist in the calendar: 2011-02-29
    // has the right shape and is still refused.
    if (!A.Birthday.isEmpty() &&
        !QDate::fromString(A.Birthday, QStringLiteral("yyyy-MM-dd")).isValid())
        F.Fail("birthday",
               QStringLiteral("the birthday \"%1\" is not a yyyy-mm-dd date").arg(A.Birthday));
    A.LastLogin = F.Text("lastLogin", false);
    A.SevenDays = F.TextList("sevenDays");
    if (A.SevenDays.size() > 7)
        F.Fail("sevenDays", QStringLiteral("more than seven days"));
    // These texts are single lines, so both kinds of line break are refused along with characters
    // that GBK lacks. Each of the seven days is checked on its own.
    const auto checkLine = [&](const char* Key, const QString& Text) {
        if (Text.contains(u'\r') || Text.contains(u'\n') || !hasGbkForm(Text))
            F.Fail(Key, QStringLiteral("\"%1\" holds a line break or a character without a GBK "
                                       "form")
                            .arg(Text));
    };
    checkLine("lastLogin", A.LastLogin);
    for (const QString& line : std::as_const(A.SevenDays))
        checkLine("sevenDays", line);
    // A.Role must be filled in before this function is called, because the roles 2 and 3 decide
    // the value passed along here.
    A.Admin = F.Bool("admin", A.Role == 2 || A.Role == 3);
}

} // namespace

bool HasGbkForm(const QString& Text)
{
    return hasGbkForm(Text);
}

// Works in two passes. The first reads and checks each account by itself; the second checks the
// names by which accounts refer to each other, which can only be done once all are known, as an
// account may name one that stands further down.
QList<TAccount> ParseAccounts(const QByteArray& Bytes, const QString& File)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("accounts"), lines, File);
    QList<TAccount> accounts;
    QSet<QString> names;
    QSet<int32_t> ids;
    // Runs parallel to accounts: fields[i] belongs to accounts[i]. It is kept so that the second
    // pass can still report a fault against the right entry and key.
    std::vector<TJsonFields> fields;
    for (int i = 0; i < list.size(); ++i) {
        // The prefix follows the paths of JsonValueLines: the name of the third account has the
        // path /accounts/2/name. An entry that is not an object turns into an empty one here, so
        // it has none of the required fields.
        const TJsonFields f(list[i].toObject(), QStringLiteral("/accounts/%1").arg(i), lines, File);
        // A new field has to be added to this list as well as read below.
        f.OnlyKeys({"name",         "password",    "id",           "shownName", "place",
                    "role",         "school",      "rating",       "wins",      "losses",
                    "courage",      "picture",     "canDare",      "canPlay",   "lastServer",
                    "friends",      "blocked",     "gold",         "sex",       "classes",
                    "announcement", "matchNotice", "signInNotice", "kind",      "child",
                    "birthday",     "lastLogin",   "sevenDays",    "admin",     "students"});
        TAccount a;
        a.Name = f.Text("name", true);
        checkName(f, "name", a.Name);
        // Names are compared and stored in lower case, so "Anna" and "anna" count as the same
        // account. Lookups in this set must lower the name first.
        if (names.contains(a.Name.toLower()))
            f.Fail("name", QStringLiteral("the account name \"%1\" is taken twice").arg(a.Name));
        names.insert(a.Name.toLower());
        a.Password = f.Text("password", true);
        if (a.Password.isEmpty() || !isPrintableAscii(a.Password) || a.Password.size() > 255)
            f.Fail("password", QStringLiteral("the password must be ASCII letters, digits or "
                                              "signs, without blanks"));
        a.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        if (ids.contains(a.Id))
            f.Fail("id", QStringLiteral("the id %1 is taken twice").arg(a.Id));
        ids.insert(a.Id);
        a.ShownName = f.Text("shownName", true);
        checkShownText(f, "shownName", a.ShownName, 26);
        a.Place = f.Text("place", true);
        checkShownText(f, "place", a.Place, 60);
        a.Role = int(f.Int("role", 0, 9, true));
        // The range above still lets 4, 7 and 8 through; this list takes them out.
        if (!QList<int>{0, 1, 2, 3, 5, 6, 9}.contains(a.Role))
            f.Fail("role",
                   QStringLiteral("the role %1 is not one of 0, 1, 2, 3, 5, 6, 9").arg(a.Role));
        a.School = int(f.Int("school", 0, 32767, true));
        a.Rating = int(f.Int("rating", 0, 8599, true));
        a.Wins = int(f.Int("wins", 0, 32767, false));
        a.Losses = int(f.Int("losses", 0, 32767, false));
        a.Courage = int(f.Int("courage", 0, 32767, false));
        a.Picture = int(f.Int("picture", 0, 32767, false));
        a.CanDare = f.Bool("canDare", true);
        a.CanPlay = f.Bool("canPlay", true);
        a.ServerNumber = int(f.Int("lastServer", 0, 5, false));
        a.Friends = f.TextList("friends");
        a.Blocked = f.TextList("blocked");
        a.Gold = uint32_t(f.Int("gold", 0, UINT32_MAX, false));
        a.Sex = int(f.Int("sex", 0, 255, false));
        a.Classes = f.IntList("classes", 0, 65535);
        if (a.Classes.size() > 1000)
            f.Fail("classes", QStringLiteral("more than 1000 class ids"));
        a.Announcement = f.Text("announcement", false);
        if (a.Announcement.size() > 4000)
            f.Fail("announcement", QStringLiteral("the announcement is longer than 4000 "
                                                  "characters"));
        a.MatchNotice = f.Text("matchNotice", false);
        a.SignInNotice = f.Text("signInNotice", false);
        // The three longer texts share one check. They may be empty and may hold blanks and line
        // breaks, unlike the shown name and the place, so only the GBK form is tested.
        for (const QString key : {"announcement", "matchNotice", "signInNotice"}) {
            if (!hasGbkForm(f.Text(key, false)))
                f.Fail(key, QStringLiteral("%1 has a character without a GBK form").arg(key));
        }
        a.Students = f.TextList("students");
        // The role has been read by now; this check and the one for the child depend on it.
        if (!a.Students.isEmpty() && (a.Role < 1 || a.Role > 3))
            f.Fail("students", QStringLiteral("only a teacher's account (roles 1 to 3) lists "
                                              "students"));
        a.Child = f.Text("child", false);
        if (!a.Child.isEmpty() && a.Role != 6)
            f.Fail("child", QStringLiteral("only a parent's account (role 6) names a child"));
        readChatDetails(f, a);
        const QString kind = f.Text("kind", true);
        if (kind == QLatin1String("active"))
            a.Kind = TAccountKind::Active;
        else if (kind == QLatin1String("idle"))
            a.Kind = TAccountKind::Idle;
        else if (kind == QLatin1String("robot"))
            a.Kind = TAccountKind::Robot;
        else
            f.Fail("kind",
                   QStringLiteral("the kind \"%1\" is not active, idle or robot").arg(kind));
        accounts << a;
        fields.push_back(f);
    }
    // Friends, blocked names and a parent's child must be accounts of the file; a teacher's
    // students pupils of the teacher's school.
    for (int i = 0; i < accounts.size(); ++i) {
        for (const QString& st : accounts[i].Students) {
            // A student must be written exactly as the account's name, upper and lower case
            // included, must have role 0 and must share the teacher's school. The search runs over
            // the finished list, so the order of teacher and pupil in the file is free.
            const auto pupil = std::find_if(accounts.cbegin(), accounts.cend(),
                                            [&](const TAccount& A) { return A.Name == st; });
            if (pupil == accounts.cend() || pupil->Role != 0 || pupil->School != accounts[i].School)
                fields[size_t(i)].Fail("students",
                                       QStringLiteral("\"%1\" in students is not a pupil of "
                                                      "the school %2")
                                           .arg(st)
                                           .arg(accounts[i].School));
        }
        const QString& child = accounts[i].Child;
        // The child is looked up without regard to case, and the second half keeps a parent from
        // naming their own account.
        if (!child.isEmpty() && (!names.contains(child.toLower()) ||
                                 child.compare(accounts[i].Name, Qt::CaseInsensitive) == 0))
            fields[size_t(i)].Fail(
                "child", QStringLiteral("the child \"%1\" is not another account").arg(child));
        for (const QString key : {"friends", "blocked"}) {
            const QStringList& names2 =
                key == QLatin1String("friends") ? accounts[i].Friends : accounts[i].Blocked;
            for (const QString& n : names2) {
                if (!names.contains(n.toLower()) || n.compare(accounts[i].Name) == 0)
                    fields[size_t(i)].Fail(
                        key, QStringLiteral("\"%1\" in %2 is not another account").arg(n, key));
            }
        }
    }
    return accounts;
}

// Needs the accounts already parsed, since both players of a game must be idle accounts among
// them. Names are matched with their exact spelling.
QList<TGame> ParseGames(const QByteArray& Bytes, const QString& File,
                        const QList<TAccount>& Accounts)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("games"), lines, File);
    QHash<QString, TAccountKind> kinds;
    for (const TAccount& a : Accounts)
        kinds.insert(a.Name, a.Kind);
    QList<TGame> games;
    QSet<int> ids;
    // Spans all games of the file, so that a player sits in one game at most; the stored id lets
    // the message say which game holds the player already.
    QHash<QString, int> playing; // player -> game id
    for (int i = 0; i < list.size(); ++i) {
        const TJsonFields f(list[i].toObject(), QStringLiteral("/games/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "white", "black", "type", "handicap", "komi", "status", "freeTime",
                    "whiteClock", "blackClock", "moves"});
        TGame g;
        g.Id = int(f.Int("id", 1, 32767, true));
        if (ids.contains(g.Id))
            f.Fail("id", QStringLiteral("the game id %1 is taken twice").arg(g.Id));
        ids.insert(g.Id);
        for (const QString key : {"white", "black"}) {
            const QString name = f.Text(key, true);
            if (!kinds.contains(name))
                f.Fail(key, QStringLiteral("the player \"%1\" is not an account").arg(name));
            if (kinds.value(name) != TAccountKind::Idle)
                f.Fail(key, QStringLiteral("the player \"%1\" is not an idle user").arg(name));
            (key == QLatin1String("white") ? g.White : g.Black) = name;
        }
        // Has to come before the loop below: with the same name twice, the second turn would find
        // the player just entered and report them as busy in this very game.
        if (g.White == g.Black)
            f.Fail("black", QStringLiteral("a game needs two players"));
        for (const QString& player : {g.White, g.Black}) {
            if (playing.contains(player))
                f.Fail(player == g.White ? "white" : "black",
                       QStringLiteral("\"%1\" plays game %2 already")
                           .arg(player)
                           .arg(playing.value(player)));
            playing.insert(player, g.Id);
        }
        g.Type = int(f.Int("type", 0, 255, false));
        g.Handicap = int(f.Int("handicap", 0, 255, false));
        g.Komi = f.Text("komi", true);
        if (g.Komi.isEmpty() || g.Komi.size() > 3 || !isPrintableAscii(g.Komi))
            f.Fail("komi", QStringLiteral("the komi \"%1\" must be one to three characters, "
                                          "such as 7.5")
                               .arg(g.Komi));
        g.Status = int(f.Int("status", 0, 255, false));
        g.FreeTime = int(f.Int("freeTime", 0, 32767, true));
        // Both clocks are given the free time as their fallback, so FreeTime must be read first.
        // The range reaches below zero, so a clock may be negative.
        g.WhiteClock = int(f.Int("whiteClock", -32768, 32767, false, g.FreeTime));
        g.BlackClock = int(f.Int("blackClock", -32768, 32767, false, g.FreeTime));
        g.Moves = f.Text("moves", false);
        if (!g.Moves.isEmpty() && !isPrintableAscii(g.Moves))
            f.Fail("moves", QStringLiteral("the moves must be move texts such as B[QD];"));
        games << g;
    }
    return games;
}

void ParseSchools(const QByteArray& Bytes, const QString& File, int& Version,
                  QList<TSchool>& Schools)
{
    const QStringList lines = Utf8FileText(Bytes, File).split(u'\n');
    Schools.clear();
    bool ok = false;
    Version = lines.isEmpty() ? 0 : lines[0].trimmed().toInt(&ok);
    if (!ok || Version < 0)
        throw EDataError(File, 1,
                         QStringLiteral("the first line must be the list's version, a "
                                        "whole number"));
    QSet<int> ids;
    forEachLine(
        Bytes, File,
        [&](const QString& line, int number) {
            // Empty parts are kept: "12|Name|" has three fields and a valid, empty third one. A
            // further "|" inside a name makes four fields and is refused.
            const QStringList fields = line.split(u'|');
            if (fields.size() != 3)
                throw EDataError(File, number,
                                 QStringLiteral("a school line is \"id|name|third\""));
            TSchool s;
            s.Id = fields[0].trimmed().toInt(&ok);
            if (!ok || s.Id < 0 || s.Id > 32767)
                throw EDataError(File, number,
                                 QStringLiteral("the school id \"%1\" is not a number "
                                                "from 0 to 32767")
                                     .arg(fields[0]));
            if (ids.contains(s.Id))
                throw EDataError(File, number,
                                 QStringLiteral("the school id %1 is taken twice").arg(s.Id));
            ids.insert(s.Id);
            s.Name = fields[1].trimmed();
            s.Third = fields[2].trimmed();
            if (s.Name.isEmpty())
                throw EDataError(File, number, QStringLiteral("the school's name is empty"));
            if (!hasGbkForm(s.Name) || !hasGbkForm(s.Third))
                throw EDataError(File, number, QStringLiteral("a character has no GBK form"));
            Schools << s;
        },
        1);
}

// The result is indexed by the server number itself, so "3 120" sets counts[3] to 120 and element
// 0 stays unused. Servers that are not listed keep a count of 0.
std::array<int, 6> ParsePlayerCounts(const QByteArray& Bytes, const QString& File)
{
    std::array<int, 6> counts{};
    // A count of 0 is valid, so the counts alone could not show whether a server was listed
    // before.
    std::array<bool, 6> seen{};
    forEachLine(Bytes, File, [&](const QString& line, int number) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        bool ok1 = false, ok2 = false;
        // With any number of fields other than two, ok1 and ok2 stay false, so the one condition
        // below covers wrong shape, wrong number and wrong range alike.
        const int server = f.size() == 2 ? f[0].toInt(&ok1) : 0;
        const int count = f.size() == 2 ? f[1].toInt(&ok2) : 0;
        if (!ok1 || !ok2 || server < 1 || server > 5 || count < 0 || count > 32767)
            throw EDataError(File, number,
                             QStringLiteral("a line is \"server-number count\", the "
                                            "server number 1 to 5"));
        if (seen[size_t(server)])
            throw EDataError(File, number,
                             QStringLiteral("server number %1 is listed twice").arg(server));
        seen[size_t(server)] = true;
        counts[size_t(server)] = count;
    });
    return counts;
}

// Each line has five fields cut at blanks, so no field can contain one, not even the destination
// between its brackets. Nothing is looked up on disk here; LoadDataFolder does that for the remote
// names.
QList<TManifestEntry> ParseManifest(const QByteArray& Bytes, const QString& File)
{
    QList<TManifestEntry> entries;
    forEachLine(Bytes, File, [&](const QString& line, int number) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        if (f.size() != 5)
            throw EDataError(File, number,
                             QStringLiteral("a line is \"name version third "
                                            "[destination] remote\""));
        TManifestEntry e;
        e.Name = f[0];
        bool ok = false;
        e.Version = f[1].toInt(&ok);
        if (!ok || e.Version < 0)
            throw EDataError(File, number,
                             QStringLiteral("the version \"%1\" is not a whole "
                                            "number")
                                 .arg(f[1]));
        e.Third = f[2];
        e.Destination = f[3];
        if (!e.Destination.startsWith(u'[') || !e.Destination.endsWith(u']'))
            throw EDataError(File, number,
                             QStringLiteral("the destination \"%1\" must stand "
                                            "between \"[\" and \"]\"")
                                 .arg(e.Destination));
        e.Remote = f[4];
        // Kept so that LoadDataFolder can point at this line when the file or folder behind the
        // entry turns out to be missing or empty.
        e.SourceLine = number;
        // The folder given here serves only to test the name: an empty result from SafeJoin means
        // that the name would lead out of it. Backslashes are refused separately.
        if (SafeJoin(QStringLiteral("/updates"), e.Remote).isEmpty() || e.Remote.contains(u'\\'))
            throw EDataError(
                File, number,
                QStringLiteral("the remote name \"%1\" leaves updates/").arg(e.Remote));
        // Tests the whole line at once, which covers all five fields.
        if (!hasGbkForm(line))
            throw EDataError(File, number, QStringLiteral("a character has no GBK form"));
        entries << e;
    });
    return entries;
}

QString ParseNotice(const QByteArray& Bytes, const QString& File)
{
    const QString text = Utf8FileText(Bytes, File);
    // The whole text is tested first; only when that fails are the lines tried one by one to find
    // the number for the message.
    if (!hasGbkForm(text)) {
        const QStringList lines = text.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (!hasGbkForm(lines[i]))
                throw EDataError(File, i + 1, QStringLiteral("a character has no GBK form"));
        }
    }
    return text;
}

namespace {

// Path is what gets opened and Shown is what the error names. An empty file is no error here; the
// parsers decide about that.
QByteArray readFile(const QString& Path, const QString& Shown)
{
    QFile f(Path);
    if (!f.open(QIODevice::ReadOnly))
        throw EDataError(Shown, 0, QStringLiteral("cannot be read: %1").arg(f.errorString()));
    return f.readAll();
}

} // namespace

// Only accounts.json is required. Each other file may be absent, and its part of the result then
// keeps its initial value. A file that is present but faulty stops the whole load with an
// exception.
TDataFolder LoadDataFolder(const QString& Dir)
{
    TDataFolder data;
    data.Dir = QDir(Dir).absolutePath();
    if (!QFileInfo(Dir).isDir())
        throw EDataError(Dir, 0, QStringLiteral("is not a data folder"));
    const QDir dir(Dir);
    const auto path = [&](const QString& Name) { return dir.filePath(Name); };
    const auto exists = [&](const QString& Name) { return QFileInfo(path(Name)).isFile(); };

    data.Accounts = ParseAccounts(readFile(path("accounts.json"), path("accounts.json")),
                                  path("accounts.json"));
    if (exists("games.json"))
        data.Games = ParseGames(readFile(path("games.json"), path("games.json")),
                                path("games.json"), data.Accounts);
    if (exists("schools.txt"))
        ParseSchools(readFile(path("schools.txt"), path("schools.txt")), path("schools.txt"),
                     data.SchoolVersion, data.Schools);
    if (exists("pages/notice.txt"))
        data.Notice = ParseNotice(readFile(path("pages/notice.txt"), path("pages/notice.txt")),
                                  path("pages/notice.txt"));
    if (exists("pages/players.txt"))
        data.PlayerCounts =
            ParsePlayerCounts(readFile(path("pages/players.txt"), path("pages/players.txt")),
                              path("pages/players.txt"));
    const QString manifest = path("updates/manifest.txt");
    if (exists("updates/manifest.txt")) {
        data.Manifest = ParseManifest(readFile(manifest, manifest), manifest);
        const QString updates = path("updates");
        for (const TManifestEntry& e : data.Manifest) {
            // Several manifest lines may name the same remote; it is looked up, and if need be
            // zipped, only once.
            if (data.Packages.contains(e.Remote))
                continue;
            const int line = e.SourceLine;
            const QString where = SafeJoin(updates, e.Remote);
            const QFileInfo info(where);
            TPackage p;
            p.Remote = e.Remote;
            // A symbolic link is reported as missing, even if its target exists.
            if (info.isSymLink() || !info.exists())
                throw EDataError(manifest, line,
                                 QStringLiteral("updates/%1 does not exist").arg(e.Remote));
            if (info.isDir()) {
                // A folder is zipped now, so later changes in it do not show in the package. A
                // plain file is only recorded by its absolute path.
                p.Bytes = ZipFolder(where);
                if (p.Bytes.isEmpty())
                    throw EDataError(manifest, line,
                                     QStringLiteral("updates/%1 holds no file").arg(e.Remote));
            } else {
                p.File = info.absoluteFilePath();
            }
            data.Packages.insert(e.Remote, p);
        }
    }
    return data;
}

namespace {

// The members (a name and the file it is read from), zipped in memory in the order given.
QByteArray zipMembers(const QList<std::pair<QString, QString>>& Members, const QString& Shown)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw EDataError(Shown, 0, QStringLiteral("cannot be zipped"));
    // On success the archive takes over the buffer; on failure it does not, so the buffer must be
    // freed here.
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw EDataError(Shown, 0, QStringLiteral("cannot be zipped"));
    }
    // Takes a second reference. Closing or discarding the archive drops the archive's own, and the
    // finished bytes are read from the buffer after that.
    zip_source_keep(buffer);
    // The zip sources below point into these arrays without copying them, and libzip reads them
    // only in zip_close. They must therefore live until then.
    std::vector<QByteArray> contents;
    contents.reserve(size_t(Members.size()));
    // Undoes both holds on the buffer, the archive's and the extra one, and then throws, so
    // nothing after a call to it runs.
    const auto fail = [&](const QString& Fault) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw EDataError(Shown, 0, Fault);
    };
    for (const auto& [name, path] : Members) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            fail(QStringLiteral("%1 cannot be read").arg(name));
        contents.push_back(f.readAll());
        const QByteArray& data = contents.back();
        zip_source_t* member =
            zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!member)
            fail(QStringLiteral("%1 cannot be zipped").arg(name));
        const zip_int64_t index =
            zip_file_add(archive, name.toUtf8().constData(), member, ZIP_FL_ENC_UTF_8);
        // The archive owns the member only once it has been added, so after a failure it must be
        // freed here, before fail throws.
        if (index < 0) {
            zip_source_free(member);
            fail(QStringLiteral("%1 cannot be zipped").arg(name));
        }
        // A fixed time, so that one folder always gives the same bytes.
        zip_file_set_mtime(archive, zip_uint64_t(index), time_t(1577836800), 0);
        // The file's permission bits, as an unpacker of this system reads them.
        struct stat st;
        // In Unix entries the file mode sits in the upper 16 bits of the attributes, hence the
        // shift: a program with permissions 0755 is stored as 0100755 << 16. If stat fails, the
        // entry simply keeps the library's default.
        if (::stat(QFile::encodeName(path).constData(), &st) == 0)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFREG | (st.st_mode & 0777)) << 16);
    }
    // A failed zip_close leaves the archive open, so it still has to be discarded.
    if (zip_close(archive) < 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw EDataError(Shown, 0, QStringLiteral("cannot be zipped"));
    }
    QByteArray zipped;
    // Measures the buffer by seeking to its end, then reads it in one go. A failed open or a short
    // read leaves zipped empty, and the test after the cleanup turns that into an error.
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            zipped.resize(size);
            if (zip_source_read(buffer, zipped.data(), zip_uint64_t(size)) != size)
                zipped.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (zipped.isEmpty())
        throw EDataError(Shown, 0, QStringLiteral("cannot be zipped"));
    return zipped;
}

} // namespace

// Zips all files below Folder, hidden ones included, under their paths relative to it. Symbolic
// links are left out, and empty subfolders leave no trace. A folder without files gives empty
// bytes and no exception, so the caller can report it in its own words.
QByteArray ZipFolder(const QString& Folder)
{
    const QDir root(QFileInfo(Folder).absoluteFilePath());
    QStringList names;
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (!it.fileInfo().isSymLink())
            names << root.relativeFilePath(it.filePath());
    }
    // The order in which a directory is listed is not fixed; sorting makes the archive's order,
    // and with it the bytes, repeatable.
    names.sort();
    if (names.isEmpty())
        return {};
    QList<std::pair<QString, QString>> members;
    for (const QString& name : names)
        members.append({name, root.filePath(name)});
    return zipMembers(members, Folder);
}

// The archive holds the one file under Name, whatever the file is called on disk.
QByteArray ZipFile(const QString& File, const QString& Name)
{
    return zipMembers({{Name, File}}, File);
}

// Adds a manifest entry and a package for each known program found in Dir. It should run after
// LoadDataFolder, because entries already in Data take precedence over the ones made here. A
// program that is not found is skipped without an error.
void AddProgramPackages(TDataFolder& Data, const QString& Dir)
{
    if (!QFileInfo(Dir).isDir())
        throw EDataError(Dir, 0, QStringLiteral("is not a folder of programs"));
    const QDir dir(Dir);
    for (const QString& name : ProgramPackageNames) {
        QString file;
        // The first match wins: for a program p these are p.exe, p and p/p. If p is a folder, it
        // fails the isFile test and the file inside it is tried next.
        for (const QString& candidate : {name + QStringLiteral(".exe"), name, name + u'/' + name}) {
            if (file.isEmpty() && QFileInfo(dir.filePath(candidate)).isFile())
                file = dir.filePath(candidate);
        }
        if (file.isEmpty())
            continue;
        TManifestEntry e;
        e.Name = name + QStringLiteral(".zip");
        bool listed = false;
        // An entry counts as listed if it has the same zip name, in any case, or the same remote
        // name.
        for (const TManifestEntry& m : Data.Manifest)
            listed = listed || m.Name.compare(e.Name, Qt::CaseInsensitive) == 0 || m.Remote == name;
        if (listed || Data.Packages.contains(name))
            continue;
        e.Version = ProgramPackageVersion;
        e.Third = QStringLiteral("0");
        e.Destination = QStringLiteral("[]");
        e.Remote = name;
        Data.Manifest << e;
        TPackage p;
        p.Remote = name;
        // Only the program's path is recorded; the zip is not built here.
        p.Program = QFileInfo(file).absoluteFilePath();
        Data.Packages.insert(name, p);
    }
}

QHash<QString, int> JsonValueLines(const QByteArray& Bytes)
{
    // A light walk over the text: containers on a stack, the path of each value recorded
    // with the line it starts on. Strings are skipped with their escapes.
    struct TLevel {
        bool Array = false;
        int Index = 0;
        QString Key;
    };
    QHash<QString, int> lines;
    QList<TLevel> stack;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = Bytes.size();
    // Joins the current key or index of each open container. With nothing open the path is empty,
    // which is the entry of the top value.
    const auto pathOf = [&] {
        QString p;
        for (const TLevel& l : stack)
            p += u'/' + (l.Array ? QString::number(l.Index) : l.Key);
        return p;
    };
    const auto skipBlank = [&] {
        while (i < n &&
               (Bytes[i] == ' ' || Bytes[i] == '\t' || Bytes[i] == '\r' || Bytes[i] == '\n')) {
            if (Bytes[i] == '\n')
                ++line;
            ++i;
        }
    };
    const auto readString = [&] {
        QByteArray s;
        ++i; // the opening quote
        while (i < n && Bytes[i] != '"') {
            // The character after a backslash is taken along with it, so an escaped quote does not
            // end the string and an escaped backslash does not hide the quote that follows.
            if (Bytes[i] == '\\' && i + 1 < n) {
                s += Bytes[i + 1];
                i += 2;
                continue;
            }
            if (Bytes[i] == '\n')
                ++line;
            s += Bytes[i++];
        }
        // In a string that is never closed this moves i one past n, so the tests on i use < and
        // >=, not equality.
        ++i; // the closing quote
        return QString::fromUtf8(s);
    };
    // True where an object's next key is due, which tells a key from a string value. It is set
    // only while an object is on the stack, so stack.last() is valid in that state.
    bool expectKey = false;
    while (i < n) {
        skipBlank();
        if (i >= n)
            break;
        const char c = Bytes[i];
        if (expectKey) {
            if (c == '"') {
                stack.last().Key = readString();
                skipBlank();
                if (i < n && Bytes[i] == ':')
                    ++i;
                expectKey = false;
                continue;
            }
            // Reached for an empty object, or after a trailing comma.
            if (c == '}') {
                ++i;
                expectKey = false;
                if (!stack.isEmpty())
                    stack.removeLast();
                continue;
            }
            // Anything else in place of a key is stepped over one byte at a time, so the walk
            // keeps moving on broken text.
            ++i;
            continue;
        }
        if (c == ',') {
            ++i;
            if (!stack.isEmpty()) {
                // In an array a comma moves on to the next index; in an object the next thing due
                // is a key.
                if (stack.last().Array)
                    ++stack.last().Index;
                else
                    expectKey = true;
            }
            continue;
        }
        if (c == '}' || c == ']') {
            ++i;
            if (!stack.isEmpty())
                stack.removeLast();
            continue;
        }
        // Recorded before the value is read: a container must get its own path before its level is
        // pushed, and a string could move the line count on.
        lines.insert(pathOf(), line);
        if (c == '{') {
            ++i;
            stack.append({false, 0, QString()});
            expectKey = true;
        } else if (c == '[') {
            ++i;
            stack.append({true, 0, QString()});
        } else if (c == '"') {
            readString();
        } else {
            // Stops in front of the delimiter, since the main loop needs to see the comma or the
            // closing bracket itself.
            while (i < n && Bytes[i] != ',' && Bytes[i] != '}' && Bytes[i] != ']' &&
                   Bytes[i] != ' ' && Bytes[i] != '\n' && Bytes[i] != '\r' && Bytes[i] != '\t')
                ++i;
        }
        // Limits the depth, as each path is built from the whole stack. The lines found so far are
        // still returned.
        if (stack.size() > 256)
            break;
    }
    return lines;
}

} // namespace devserver
