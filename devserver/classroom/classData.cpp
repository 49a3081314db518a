#include "devserver/classroom/classData.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "devserver/classroom/teacherVoice.h"
#include "devserver/dataFolder.h"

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
    [[noreturn]] void Fail(const QString& Key, const QString& Fault) const
    {
        throw EDataError(FFile, Line(Key), Fault);
    }
    QString Text(const QString& Key) const
    {
        const QJsonValue v = FObject.value(Key);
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
        const double d = v.toDouble(-1e300);
        if (!v.isDouble() || d != std::floor(d) || d < double(Min) || d > double(Max))
            Fail(Key, QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                          .arg(Key)
                          .arg(Min)
                          .arg(Max));
        return int64_t(d);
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
    Rest = Rest.trimmed();
    const qsizetype blank = Rest.indexOf(u' ');
    QString word = blank < 0 ? Rest : Rest.left(blank);
    Rest = blank < 0 ? QString() : Rest.mid(blank + 1).trimmed();
    return word;
}

bool number(const QString& Text, int64_t Min, int64_t Max, int64_t& Value)
{
    bool ok = false;
    const qlonglong v = Text.toLongLong(&ok);
    if (!ok || v < Min || v > Max)
        return false;
    Value = v;
    return true;
}

} // namespace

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
    static const QSet<QString> known{"id",       "name",  "teacher", "teacherName", "minRating",
                                     "capacity", "voice", "script",  "start"};
    QList<TRoomConfig> list;
    QSet<uint32_t> ids;
    for (int i = 0; i < rooms.size(); ++i) {
        if (!rooms[i].isObject())
            throw EDataError(File, lines.value(QStringLiteral("/rooms/%1").arg(i), 1),
                             QStringLiteral("a room must be an object"));
        const QJsonObject o = rooms[i].toObject();
        const TRoomFields f(o, i, lines, File);
        for (const QString& key : o.keys()) {
            if (!known.contains(key))
                f.Fail(key, QStringLiteral("unknown field \"%1\"").arg(key));
        }
        TRoomConfig room;
        room.Line = f.Line();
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
        if (start == QLatin1String("first"))
            room.StartAt = -1;
        else if (start.startsWith(QLatin1String("at=")) &&
                 number(start.mid(3), 0, 7 * 24 * 3600, seconds))
            room.StartAt = seconds * 1000;
        else
            f.Fail(QStringLiteral("start"),
                   QStringLiteral("\"start\" must be \"first\" or \"at=SECONDS\""));
        list.append(room);
    }
    return list;
}

bool ParseAction(const QString& Text, TClassAction& Action, QString& Fault)
{
    QString rest = Text.trimmed();
    const QString word = cutWord(rest);
    const auto fail = [&](const QString& Why) {
        Fault = QStringLiteral("%1: %2").arg(word, Why);
        return false;
    };
    const auto flag = [&](int64_t& Value) {
        const QString f = cutWord(rest);
        return (f == QLatin1String("0") || f == QLatin1String("1")) && rest.isEmpty() &&
               number(f, 0, 1, Value);
    };
    const auto user = [&](bool AnyStudent) {
        Action.User = cutWord(rest);
        return isLogin(Action.User) && (AnyStudent || Action.User != QLatin1String(EveryStudent));
    };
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
        for (QChar c : code)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits || (rest.size() > 6 && rest[6] != u' '))
            return fail(QStringLiteral("needs a line that starts with a six-digit code"));
        Action.Text = rest;
        return true;
    }
    }
    return fail(QStringLiteral("unknown"));
}

QList<TClassAction> ParseScript(const QByteArray& Bytes, const QString& File)
{
    const QString text = Utf8FileText(Bytes, File);
    const QStringList lines = text.split(u'\n');
    QList<TClassAction> actions;
    for (int i = 0; i < lines.size(); ++i) {
        QString rest = lines[i].trimmed();
        if (rest.isEmpty() || rest.startsWith(u'#'))
            continue;
        TClassAction action;
        action.Line = i + 1;
        if (!number(cutWord(rest), 0, int64_t(1) << 40, action.Ms))
            throw EDataError(File, i + 1, QStringLiteral("a line must start with its time in ms"));
        QString fault;
        if (!ParseAction(rest, action, fault))
            throw EDataError(File, i + 1, fault);
        actions.append(action);
    }
    std::stable_sort(actions.begin(), actions.end(),
                     [](const TClassAction& A, const TClassAction& B) { return A.Ms < B.Ms; });
    return actions;
}

} // namespace devserver::classroom
