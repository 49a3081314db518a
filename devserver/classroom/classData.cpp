/*
 * Turns three kinds of text into checked classroom settings: the list of rooms, the timed script
 * of a lesson and the list of past classes. The first fault ends the parse with an EDataError that
 * names the file and the line, so a caller gets a whole list or nothing. ParseScript cuts the time
 * off each line and leaves the rest to ParseAction, which reports a fault as text and knows no
 * line. Rooms have to be parsed before past classes, since each past class must name a known room.
 * Both lists share the same text checks, and these order levels by the single scale of LevelBand.
 */
#include "devserver/classroom/classData.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "common/myUtils.h"
#include "devserver/classroom/teacherVoice.h"
#include "devserver/dataFolder.h"
#include "devserver/jsonFields.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"

namespace devserver::classroom {

namespace {

int lineAt(const QByteArray& Bytes, qsizetype Offset)
{
    return int(Bytes.left(Offset).count('\n')) + 1;
}

// A login as the scripts name it: printable ASCII without blanks.
bool isLogin(const QString& Text)
{
    if (Text.isEmpty() || Text.size() > 255)
        return false;
    for (QChar c : Text) {
        // Shuts out the blank (32) and DEL (127) along with the control characters, so a login is
        // always one word for cutWord. The "*" of the scripts passes, and callers that want a
        // single user must refuse it themselves.
        if (c.unicode() <= 32 || c.unicode() >= 127)
            return false;
    }
    return true;
}

bool isLetter(QChar C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z');
}

// The fields of one room, each checked with its line.
class TRoomFields {
public:
    // Object and Lines are kept by reference and must outlive this object; the file name is
    // copied.
    TRoomFields(const QJsonObject& Object, int Index, const QHash<QString, int>& Lines,
                const QString& File)
        : FObject(Object), FPath(QStringLiteral("/rooms/%1").arg(Index)), FLines(Lines), FFile(File)
    {
    }

    int Line(const QString& Key = QString()) const
    {
        const QString path = Key.isEmpty() ? FPath : FPath + u'/' + Key;
        return FLines.value(path, FLines.value(FPath, 1));
    }
    // Never returns, and the checks below count on that: they go on to use the value without a
    // return after Fail.
    [[noreturn]] void Fail(const QString& Key, const QString& Fault) const
    {
        throw EDataError(FFile, Line(Key), Fault);
    }
    QString Text(const QString& Key) const
    {
        const QJsonValue v = FObject.value(Key);
        // A missing field has no line, so the fault points at the room. A field of the wrong kind
        // is reported at its own line.
        if (v.isUndefined())
            Fail(QString(), QStringLiteral("the room has no \"%1\"").arg(Key));
        if (!v.isString() || v.toString().trimmed().isEmpty())
            Fail(Key, QStringLiteral("\"%1\" must be a text that is not empty").arg(Key));
        return v.toString().trimmed();
    }
    int64_t Number(const QString& Key, int64_t Min, int64_t Max) const
    {
        const QJsonValue v = FObject.value(Key);
        if (v.isUndefined())
            Fail(QString(), QStringLiteral("the room has no \"%1\"").arg(Key));
        // JSON numbers arrive as doubles. The floor test refuses 1.5, and the range is checked
        // before the cast, which is undefined for a double that int64_t cannot hold.
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != std::floor(d) || d < double(Min) || d > double(Max))
            Fail(Key, QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                          .arg(Key)
                          .arg(Min)
                          .arg(Max));
        return int64_t(d);
    }
    bool Has(const QString& Key) const { return FObject.contains(Key); }
    // A text that may be missing or empty.
    QString OptionalText(const QString& Key, const QString& Default = QString()) const
    {
        // The default stands in only for a missing field. An empty text comes back empty, so
        // "levelLow": "" does not get the default and later fails as an unknown level.
        const QJsonValue v = FObject.value(Key);
        if (v.isUndefined())
            return Default;
        if (!v.isString())
            Fail(Key, QStringLiteral("\"%1\" must be a text").arg(Key));
        return v.toString().trimmed();
    }

private:
    const QJsonObject& FObject;
    QString FPath;
    const QHash<QString, int>& FLines;
    QString FFile;
};

// Cuts the first blank-separated word off Rest.
QString cutWord(QString& Rest)
{
    // Only the blank parts words; a tab between two words leaves them joined. "voice 60 440" gives
    // "voice" and leaves "60 440", and an empty Rest gives an empty word.
    Rest = Rest.trimmed();
    const qsizetype blank = Rest.indexOf(u' ');
    QString word = blank < 0 ? Rest : Rest.left(blank);
    Rest = blank < 0 ? QString() : Rest.mid(blank + 1).trimmed();
    return word;
}

// Leaves Value untouched on failure. Empty text is a failure too, so a missing word needs no check
// of its own.
bool number(const QString& Text, int64_t Min, int64_t Max, int64_t& Value)
{
    bool ok = false;
    const qlonglong v = Text.toLongLong(&ok);
    if (!ok || v < Min || v > Max)
        return false;
    Value = v;
    return true;
}

// The position in this table sets the rank: LevelBand adds the index to 34, so the order must stay
// from lowest to highest.
const char16_t* const ProLevels[] = {u"初段", u"二段", u"三段", u"四段", u"五段",
                                     u"六段", u"七段", u"八段", u"九段"};

// The texts the hall's records carry in counted fields: wide texts of at most 254 bytes
// (the note: 32766), level texts that name levels, the lower first.
void checkListTexts(const QString& Name, const QString& TeacherName, const QString& Low,
                    const QString& High, const QString& Note,
                    const std::function<void(const QString&, const QString&)>& Fail)
{
    // UTF-16 takes two bytes for each unit, so 254 bytes are 127 characters. A character outside
    // the basic plane takes four bytes and counts as two.
    if (ToUtf16Be(Name).size() > 254)
        Fail(QStringLiteral("name"), QStringLiteral("\"name\" is longer than 127 characters"));
    if (ToUtf16Be(TeacherName).size() > 254)
        Fail(QStringLiteral("teacherName"),
             QStringLiteral("\"teacherName\" is longer than 127 characters"));
    if (ToUtf16Be(Note).size() > 32766)
        Fail(QStringLiteral("note"), QStringLiteral("\"note\" is too long"));
    // Both levels must be known before they are compared below, as an unknown one would enter the
    // comparison as -1. This relies on Fail throwing, which both callers see to.
    for (const auto& [key, level] : {std::pair{QStringLiteral("levelLow"), Low},
                                     std::pair{QStringLiteral("levelHigh"), High}}) {
        if (LevelBand(level) < 0)
            Fail(key, QStringLiteral("\"%1\" must be a level such as \"25级\", \"1段\" or "
                                     "\"初段\", not \"%2\"")
                          .arg(key, level));
    }
    // Equal levels pass, so a class may be meant for a single level.
    if (LevelBand(Low) > LevelBand(High))
        Fail(QStringLiteral("levelHigh"), QStringLiteral("\"levelHigh\" lies below \"levelLow\""));
}

} // namespace

// Puts all levels on one scale without gaps, the weakest first: 25级 is 0, 1级 is 24, 1段 is 25, 9段
// is 33, 初段 is 34 and 九段 is 42. Any other text gives -1. Only the order of the numbers matters to
// the callers here.
int LevelBand(const QString& Level)
{
    for (int i = 0; i < 9; ++i) {
        if (Level == QStringView(ProLevels[i]))
            return 34 + i;
    }
    if (Level.size() < 2)
        return -1;
    bool ok = false;
    const int n = Level.left(Level.size() - 1).toInt(&ok);
    // toInt accepts a sign, so without this test "+3段" would pass as a second spelling of "3段".
    if (!ok || Level.at(0) == u'+' || Level.at(0) == u'-')
        return -1;
    if (Level.endsWith(u'级') && n >= 1 && n <= 25)
        return 25 - n;
    if (Level.endsWith(u'段') && n >= 1 && n <= 9)
        return 24 + n;
    return -1;
}

// Both ends count as inside. Low and High should have passed the parser's checks: an unknown Low
// becomes -1 and would bar nobody.
bool RatingInLevels(int Rating, const QString& Low, const QString& High)
{
    const int band = LevelBand(RatingToRankText(Rating));
    return band >= LevelBand(Low) && band <= LevelBand(High);
}

QList<TRoomConfig> ParseClassrooms(const QByteArray& Bytes, const QString& File)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw EDataError(File, lineAt(Bytes, error.offset), error.errorString());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("rooms")).isArray())
        throw EDataError(File, 1, QStringLiteral("the file must hold {\"rooms\": [...]}"));
    const QHash<QString, int> lines = JsonValueLines(Bytes);
    const QJsonArray rooms = doc.object().value(QStringLiteral("rooms")).toArray();
    static const QSet<QString> known{"id",       "name",      "teacher", "teacherName", "minRating",
                                     "capacity", "voice",     "script",  "start",       "classType",
                                     "levelLow", "levelHigh", "school",  "note",        "password"};
    QList<TRoomConfig> list;
    QSet<uint32_t> ids;
    for (int i = 0; i < rooms.size(); ++i) {
        if (!rooms[i].isObject())
            throw EDataError(File, lines.value(QStringLiteral("/rooms/%1").arg(i), 1),
                             QStringLiteral("a room must be an object"));
        const QJsonObject o = rooms[i].toObject();
        const TRoomFields f(o, i, lines, File);
        // Refuses fields it does not know, so a misspelt optional field is reported instead of
        // quietly leaving its default in place.
        for (const QString& key : o.keys()) {
            if (!known.contains(key))
                f.Fail(key, QStringLiteral("unknown field \"%1\"").arg(key));
        }
        TRoomConfig room;
        room.Line = f.Line();
        // The upper bound keeps the id positive in a signed 32-bit number too.
        room.Id = uint32_t(f.Number(QStringLiteral("id"), 1, 0x7FFFFFFF));
        if (ids.contains(room.Id))
            f.Fail(QStringLiteral("id"), QStringLiteral("room %1 is listed twice").arg(room.Id));
        ids.insert(room.Id);
        room.Name = f.Text(QStringLiteral("name"));
        room.Teacher = f.Text(QStringLiteral("teacher"));
        if (!isLogin(room.Teacher))
            f.Fail(QStringLiteral("teacher"), QStringLiteral("the teacher must be a login"));
        room.TeacherName = f.Text(QStringLiteral("teacherName"));
        room.MinRating = int(f.Number(QStringLiteral("minRating"), 0, 100000));
        room.Capacity = int(f.Number(QStringLiteral("capacity"), 1, 1000));
        room.Form = int(f.Number(QStringLiteral("voice"), 41, 44));
        room.Script = f.Text(QStringLiteral("script"));
        const QString start = f.Text(QStringLiteral("start"));
        int64_t seconds = 0;
        // StartAt is in milliseconds: "at=90" gives 90000, and the limit is seven days. "first" is
        // stored as -1, which no "at=" value can produce because these start at 0.
        if (start == QLatin1String("first"))
            room.StartAt = -1;
        else if (start.startsWith(QLatin1String("at=")) &&
                 number(start.mid(3), 0, 7 * 24 * 3600, seconds))
            room.StartAt = seconds * 1000;
        else
            f.Fail(QStringLiteral("start"),
                   QStringLiteral("\"start\" must be \"first\" or \"at=SECONDS\""));
        // Class type and school keep the defaults of TRoomConfig when the room leaves them out.
        if (f.Has(QStringLiteral("classType")))
            room.ClassType = int(f.Number(QStringLiteral("classType"), 0, 2));
        if (f.Has(QStringLiteral("school")))
            room.School = uint32_t(f.Number(QStringLiteral("school"), 0, 0x7FFFFFFF));
        // The lowest level defaults to the one that matches minRating, so MinRating has to be read
        // before this. The highest defaults to the top of the scale.
        room.LevelLow =
            f.OptionalText(QStringLiteral("levelLow"), RatingToRankText(room.MinRating));
        room.LevelHigh = f.OptionalText(QStringLiteral("levelHigh"), QStringLiteral("九段"));
        room.Note = f.OptionalText(QStringLiteral("note"));
        room.Password = f.OptionalText(QStringLiteral("password"));
        // The texts are checked together once all are filled in. The lambda turns a key and a
        // fault into an exception with the room's file and line.
        checkListTexts(room.Name, room.TeacherName, room.LevelLow, room.LevelHigh, room.Note,
                       [&f](const QString& Key, const QString& Fault) { f.Fail(Key, Fault); });
        // Measured in the ANSI form, where one character may take more than one byte, so the limit
        // is on bytes and not on characters.
        if (StringToAnsi(room.Password).size() > 255)
            f.Fail(QStringLiteral("password"), QStringLiteral("\"password\" is too long"));
        list.append(room);
    }
    return list;
}

// Reads one action without its time: the first word picks the kind, and the rest must fit that
// kind exactly. On failure Fault holds the reason and Action may be partly filled, so it must not
// be used. Ms and Line are left to the caller.
bool ParseAction(const QString& Text, TClassAction& Action, QString& Fault)
{
    QString rest = Text.trimmed();
    const QString word = cutWord(rest);
    const auto fail = [&](const QString& Why) {
        Fault = QStringLiteral("%1: %2").arg(word, Why);
        return false;
    };
    // Compares the word itself, as number alone would also let "01" or "+1" through. The flag must
    // be the last word.
    const auto flag = [&](int64_t& Value) {
        const QString f = cutWord(rest);
        return (f == QLatin1String("0") || f == QLatin1String("1")) && rest.isEmpty() &&
               number(f, 0, 1, Value);
    };
    // With AnyStudent false the mark for all students is refused. isLogin lets that mark pass, so
    // it takes a test of its own.
    const auto user = [&](bool AnyStudent) {
        Action.User = cutWord(rest);
        return isLogin(Action.User) && (AnyStudent || Action.User != QLatin1String(EveryStudent));
    };
    // The order of the two tests matters: cutWord shortens rest first, and only then does an empty
    // rest prove that nothing follows the number.
    const auto lastNumber = [&](int64_t Min, int64_t Max) {
        return number(cutWord(rest), Min, Max, Action.Value) && rest.isEmpty();
    };
    static const QHash<QString, TActionKind> kinds{
        {"teacher", TActionKind::Teacher},       {"voice", TActionKind::Voice},
        {"board", TActionKind::Board},           {"note", TActionKind::Note},
        {"homework", TActionKind::Homework},     {"actions", TActionKind::Actions},
        {"score", TActionKind::Score},           {"workstatus", TActionKind::WorkStatus},
        {"pause", TActionKind::Pause},           {"choice", TActionKind::Choice},
        {"result", TActionKind::Result},         {"play", TActionKind::Play},
        {"colour", TActionKind::Colour},         {"move", TActionKind::Move},
        {"endplay", TActionKind::EndPlay},       {"praise", TActionKind::Praise},
        {"writecount", TActionKind::WriteCount}, {"chat", TActionKind::Chat},
        {"rights", TActionKind::Rights},         {"mute", TActionKind::Mute},
        {"chatoff", TActionKind::ChatOff},       {"end", TActionKind::End},
        {"status", TActionKind::Status}};
    // The lookup is case-sensitive: "voice" is found, "Voice" is an unknown action.
    const auto kind = kinds.constFind(word);
    if (kind == kinds.constEnd()) {
        Fault = word.isEmpty() ? QStringLiteral("no action")
                               : QStringLiteral("unknown action \"%1\"").arg(word);
        return false;
    }
    Action.Kind = *kind;
    switch (Action.Kind) {
    case TActionKind::Teacher:
    case TActionKind::WorkStatus:
    case TActionKind::Pause:
    case TActionKind::Choice:
    case TActionKind::WriteCount:
    case TActionKind::ChatOff:
    case TActionKind::End:
        if (!flag(Action.Value))
            return fail(QStringLiteral("needs 0 or 1"));
        return true;
    case TActionKind::Voice:
        if (!number(cutWord(rest), 1, 24 * 3600, Action.Value))
            return fail(QStringLiteral("needs the seconds of voice (1 to 86400)"));
        // The tone is optional, so the default goes in first and a second number replaces it:
        // "voice 60 440" is a minute at 440 Hz. The upper bound stays below half the sample rate,
        // the highest tone such a rate can carry.
        Action.Value2 = DefaultToneHz;
        if (!rest.isEmpty() &&
            !(number(cutWord(rest), 20, VoiceRate / 2 - 1, Action.Value2) && rest.isEmpty()))
            return fail(QStringLiteral("the tone must be 20 to 3999 Hz"));
        return true;
    case TActionKind::Board:
        Action.File = cutWord(rest);
        if (Action.File.isEmpty() || !lastNumber(0, 10000))
            return fail(QStringLiteral("needs a record file and a move count"));
        return true;
    case TActionKind::Note: {
        const QString a = cutWord(rest), b = cutWord(rest);
        // The two fields are joined with "`" below, so one that held this mark itself would read
        // as more than two.
        if (a.isEmpty() || b.isEmpty() || !rest.isEmpty() || a.contains(u'`') || b.contains(u'`'))
            return fail(QStringLiteral("needs two fields without blanks or \"`\""));
        Action.Text = a + u'`' + b;
        return true;
    }
    case TActionKind::Homework:
        Action.File = cutWord(rest);
        if (Action.File.isEmpty() || !rest.isEmpty())
            return fail(QStringLiteral("needs one record file"));
        return true;
    case TActionKind::Actions:
        if (!user(true) || rest.isEmpty())
            return fail(QStringLiteral("needs a user (or \"*\") and an action list"));
        // Unlike a login, the list may hold blanks: 32 is allowed here, and rest is kept whole
        // instead of being cut into words.
        for (QChar c : rest) {
            if (c.unicode() < 32 || c.unicode() >= 127)
                return fail(QStringLiteral("the action list must be ASCII"));
        }
        Action.Text = rest;
        return true;
    case TActionKind::Score:
        if (!user(true) || !lastNumber(0, 100))
            return fail(QStringLiteral("needs a user (or \"*\") and a score of 0 to 100"));
        return true;
    case TActionKind::Result:
        Action.Text = cutWord(rest);
        if (Action.Text.size() != 1 || !isLetter(Action.Text[0]) || !rest.isEmpty())
            return fail(QStringLiteral("needs one letter"));
        return true;
    case TActionKind::Play:
        if (!user(false))
            return fail(QStringLiteral("needs a user, a record file and a mode"));
        Action.File = cutWord(rest);
        if (Action.File.isEmpty() || !lastNumber(0, 5))
            return fail(QStringLiteral("needs a user, a record file and a mode of 0 to 5"));
        return true;
    case TActionKind::Colour:
        if (!user(false) || !lastNumber(0, 5))
            return fail(QStringLiteral("needs a user and a mode of 0 to 5"));
        return true;
    case TActionKind::Move: {
        if (!number(cutWord(rest), 1, 3, Action.Value))
            return fail(QStringLiteral("needs a kind of 1, 2 or 3"));
        Action.Text = cutWord(rest);
        const bool letters =
            Action.Text.size() == 2 && isLetter(Action.Text[0]) && isLetter(Action.Text[1]);
        // Kinds 1 and 2 need a point of two letters, while kind 3 may go without: "move 1 dd" and
        // "move 3" pass, "move 1" and "move 3 d" fail.
        if (!rest.isEmpty() || (Action.Value < 3 && !letters) ||
            (Action.Value == 3 && !Action.Text.isEmpty() && !letters))
            return fail(QStringLiteral("needs two point letters"));
        return true;
    }
    case TActionKind::EndPlay:
        if (!rest.isEmpty())
            return fail(QStringLiteral("takes nothing"));
        return true;
    case TActionKind::Praise:
        if (!lastNumber(0, 255))
            return fail(QStringLiteral("needs a kind of 0 to 255"));
        return true;
    case TActionKind::Chat:
        // A last word "admin" is a switch and not part of the text: "hello admin" sends "hello"
        // with Admin set. It has to stand alone, so "sysadmin" stays text, and "admin" by itself
        // leaves nothing and fails below.
        if (rest.endsWith(QLatin1String(" admin")) || rest == QLatin1String("admin")) {
            Action.Admin = true;
            rest.chop(5);
            rest = rest.trimmed();
        }
        if (rest.isEmpty())
            return fail(QStringLiteral("needs a text"));
        Action.Text = rest;
        return true;
    case TActionKind::Rights:
        if (!user(false) || !flag(Action.Value))
            return fail(QStringLiteral("needs a user and 0 or 1"));
        return true;
    case TActionKind::Mute:
        if (!user(false) || !lastNumber(1, 1440))
            return fail(QStringLiteral("needs a user and minutes (1 to 1440)"));
        return true;
    case TActionKind::Status: {
        const QString code = rest.left(6);
        bool digits = code.size() == 6;
        // isDigit is also true for digits of other scripts, hence the second test for ASCII. A
        // shorter line has already failed on the size of code.
        for (QChar c : code)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits || (rest.size() > 6 && rest[6] != u' '))
            return fail(QStringLiteral("needs a line that starts with a six-digit code"));
        Action.Text = rest;
        return true;
    }
    }
    // Each kind in the table has a case that returns, so this is reached only if a kind is added
    // there without one.
    return fail(QStringLiteral("unknown"));
}

QList<TClassAction> ParseScript(const QByteArray& Bytes, const QString& File)
{
    const QString text = Utf8FileText(Bytes, File);
    const QStringList lines = text.split(u'\n');
    QList<TClassAction> actions;
    // Blank lines and comments are skipped but still counted, so i + 1 is the line an editor
    // shows.
    for (int i = 0; i < lines.size(); ++i) {
        QString rest = lines[i].trimmed();
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        TClassAction action;
        action.Line = i + 1;
        // The upper bound of 2^40 ms is about 34 years, far beyond any lesson and well within 64
        // bits.
        if (!number(cutWord(rest), 0, int64_t(1) << 40, action.Ms))
            throw EDataError(File, i + 1, QStringLiteral("a line must start with its time in ms"));
        QString fault;
        if (!ParseAction(rest, action, fault))
            throw EDataError(File, i + 1, fault);
        actions.append(action);
    }
    // Lines may stand in any order in the file. The stable sort keeps actions of the same time in
    // file order, so times 500, 0, 500 run as the second line, the first, then the third.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TClassAction& A, const TClassAction& B) { return A.Ms < B.Ms; });
    return actions;
}

QList<TPastClass> ParsePastClasses(const QByteArray& Bytes, const QString& File,
                                   const QList<TRoomConfig>& Rooms)
{
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("classes"), lines, File);
    QList<TPastClass> classes;
    QSet<uint32_t> ids;
    for (int i = 0; i < list.size(); ++i) {
        // toObject makes an empty object of an entry that is none, so such an entry is left to the
        // field checks that follow.
        const TJsonFields f(list[i].toObject(), QStringLiteral("/classes/%1").arg(i), lines, File);
        f.OnlyKeys({"id", "name", "teacher", "teacherName", "school", "classType", "levelLow",
                    "levelHigh", "start", "note", "room", "version", "voice", "downloadType"});
        TPastClass c;
        c.Line = f.LineOf(QStringLiteral("id"));
        c.Id = uint32_t(f.Int(QStringLiteral("id"), 1, 0x7FFFFFFF, true));
        if (ids.contains(c.Id))
            f.Fail(QStringLiteral("id"), QStringLiteral("the class %1 is listed twice").arg(c.Id));
        ids.insert(c.Id);
        // Trims before the test for emptiness, so a text made only of blanks is refused as well.
        const auto text = [&f](const char* Key) {
            const QString t = f.Text(QString::fromLatin1(Key), true).trimmed();
            if (t.isEmpty())
                f.Fail(QString::fromLatin1(Key),
                       QStringLiteral("\"%1\" must not be empty").arg(QLatin1String(Key)));
            return t;
        };
        c.Name = text("name");
        c.Teacher = text("teacher");
        if (!isLogin(c.Teacher))
            f.Fail(QStringLiteral("teacher"), QStringLiteral("the teacher must be a login"));
        c.TeacherName = text("teacherName");
        c.School = uint32_t(f.Int(QStringLiteral("school"), 0, 0x7FFFFFFF, false));
        c.ClassType = int(f.Int(QStringLiteral("classType"), 0, 2, false));
        // The defaults span the whole scale, bands 0 to 42. A past class has no minRating from
        // which a lowest level could be drawn, as a room does.
        c.LevelLow = f.Text(QStringLiteral("levelLow"), false, QStringLiteral("25级")).trimmed();
        c.LevelHigh = f.Text(QStringLiteral("levelHigh"), false, QStringLiteral("九段")).trimmed();
        c.Note = f.Text(QStringLiteral("note"), false).trimmed();
        checkListTexts(c.Name, c.TeacherName, c.LevelLow, c.LevelHigh, c.Note,
                       [&f](const QString& Key, const QString& Fault) { f.Fail(Key, Fault); });
        // The text names no time zone, so Qt reads it as local time. An impossible date, such as
        // one in month 13, gives an invalid value and is caught below.
        c.Start = QDateTime::fromString(text("start"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!c.Start.isValid())
            f.Fail(QStringLiteral("start"),
                   QStringLiteral("\"start\" must be a date-time \"yyyy-MM-dd HH:mm:ss\""));
        c.Room = uint32_t(f.Int(QStringLiteral("room"), 1, 0x7FFFFFFF, true));
        // With an empty Rooms none_of is true, so every past class would be refused.
        if (std::none_of(Rooms.cbegin(), Rooms.cend(),
                         [&c](const TRoomConfig& R) { return R.Id == c.Room; }))
            f.Fail(QStringLiteral("room"),
                   QStringLiteral("%1 is not a room of classrooms.json").arg(c.Room));
        c.Version = int32_t(f.Int(QStringLiteral("version"), 10001, 10004, true));
        // The range above still lets 10003 through; this test takes it out.
        if (c.Version != 10001 && c.Version != 10002 && c.Version != 10004)
            f.Fail(QStringLiteral("version"),
                   QStringLiteral("\"version\" must be 10001, 10002 or 10004"));
        // Voice goes with version 10001 alone: it is read there and refused elsewhere, so for the
        // other versions the field keeps its default.
        if (c.Version == 10001)
            c.Voice = int(f.Int(QStringLiteral("voice"), 41, 44, true));
        else if (f.Has(QStringLiteral("voice")))
            f.Fail(QStringLiteral("voice"),
                   QStringLiteral("\"voice\" belongs to classes of version 10001"));
        c.DownloadType = int(f.Int(QStringLiteral("downloadType"), 0, 2, true));
        classes.append(c);
    }
    return classes;
}

} // namespace devserver::classroom
