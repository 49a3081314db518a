/*
 * Keeps registry-like keys and values in one UTF-8 text file in the user's configuration folder.
 * Nothing is cached: a read loads and parses the whole file, and a change goes through
 * changeStore, which locks, loads, edits, serializes and replaces it. Parser and serializer belong
 * together, since the characters the format needs are either escaped in values or refused in keys
 * and names before writing. A file that does not parse stops a change before the write, so its
 * content survives.
 */
#include "platform/os/userSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

#include <functional>

namespace {
// A key path without empty parts: "\SOFTWARE\\tarno\" is "SOFTWARE\tarno".
QString normalKey(const QString& Key)
{
    return Key.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool sameKey(const QString& A, const QString& B)
{
    return normalKey(A).compare(normalKey(B), Qt::CaseInsensitive) == 0;
}

// Whether Key is Parent or lies below it.
bool keyWithin(const QString& Key, const QString& Parent)
{
    const QString key = normalKey(Key);
    const QString parent = normalKey(Parent);
    // The added backslash makes the prefix end at a part boundary: SOFTWARE\tarno\sub lies within
    // SOFTWARE\tarno, SOFTWARE\tarnox does not.
    return key.compare(parent, Qt::CaseInsensitive) == 0 ||
           key.startsWith(parent + u'\\', Qt::CaseInsensitive);
}

bool hasLineBreak(const QString& Text)
{
    return Text.contains(u'\n') || Text.contains(u'\r');
}

QString keyProblem(const QString& Key)
{
    if (normalKey(Key).isEmpty())
        return QStringLiteral("empty key");
    // A line break would tear the header line apart, and the parser turns down a "]" inside a key
    // by this same check.
    if (hasLineBreak(Key) || Key.contains(u']'))
        return QStringLiteral("the key holds a line break or \"]\"");
    return {};
}

QString nameProblem(const QString& Name)
{
    if (Name.isEmpty())
        return QStringLiteral("empty value name");
    // A name ends at the first "=", and a line that starts with one of the other three signs would
    // be read as a header or a comment. Later in the name those three do no harm.
    if (hasLineBreak(Name) || Name.contains(u'=') || Name.startsWith(u'[') ||
        Name.startsWith(u';') || Name.startsWith(u'#'))
        return QStringLiteral("the value name cannot be stored");
    return {};
}

QString escapeValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size());
    for (QChar c : Value) {
        // The backslash itself must be doubled, or a value holding the two characters \n would
        // come back as a line break.
        if (c == u'\\')
            out += QLatin1String("\\\\");
        else if (c == u'\n')
            out += QLatin1String("\\n");
        else if (c == u'\r')
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

bool unescapeValue(const QString& Text, QString& Value)
{
    // On failure Value may hold the part decoded so far, so callers must look at the result before
    // using it.
    Value.clear();
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c != u'\\') {
            Value += c;
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none and is
        // an error.
        if (++i >= Text.size())
            return false;
        const QChar e = Text[i];
        if (e == u'\\')
            Value += u'\\';
        else if (e == u'n')
            Value += u'\n';
        else if (e == u'r')
            Value += u'\r';
        else
            return false;
    }
    return true;
}

TUserKey* findKey(TUserSettingsData& Data, const QString& Key)
{
    // The pointer leads into the list and holds until a key is added or removed.
    for (TUserKey& k : Data) {
        if (sameKey(k.Key, Key))
            return &k;
    }
    return nullptr;
}

void setValue(TUserKey& Key, const QString& Name, const QString& Value)
{
    for (TUserValue& v : Key.Values) {
        if (v.Name.compare(Name, Qt::CaseInsensitive) == 0) {
            // The value changes but the name keeps the spelling it was first stored with, and the
            // order of the names stays.
            v.Value = Value;
            return;
        }
    }
    Key.Values.append({Name, Value});
}

void setSettingsError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}

// Reads the store. A missing file is an empty store; an unreadable one is an error.
bool loadStore(TUserSettingsData& Data, QString& Error)
{
    // A missing file then leaves an empty store and counts as success, so the first write on a new
    // account works.
    Data.clear();
    QFile file(UserSettingsPath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    if (!ParseUserSettings(file.readAll(), Data, Error)) {
        Error = file.fileName() + QStringLiteral(": ") + Error;
        return false;
    }
    return true;
}

// Reads the store under its lock, lets Change edit it, and writes it back whole when Change
// answers true. The file is replaced atomically, so a reader never sees half of it.
bool changeStore(const std::function<bool(TUserSettingsData&)>& Change, QString* Error)
{
    const QString path = UserSettingsPath();
    // The folder must exist before the lock is tried, because the lock file lies beside the store.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        setSettingsError(Error, QStringLiteral("cannot create the folder of ") + path);
        return false;
    }
    // The lock is held until the function returns and so covers both reading and writing. Without
    // that, two programs could load the same state and the later write would drop the other's
    // change.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Waits at most five seconds (5000 ms) for another program to finish.
    if (!lock.tryLock(5000)) {
        setSettingsError(Error, QStringLiteral("%1 is locked by another program").arg(path));
        return false;
    }
    TUserSettingsData data;
    QString error;
    if (!loadStore(data, error)) {
        setSettingsError(Error, error);
        return false;
    }
    // False from Change means nothing was altered: the file is left alone and the call still
    // succeeds, which is why deleting a missing key returns true.
    if (!Change(data))
        return true;
    // QSaveFile writes to a temporary file that takes the store's place on commit; if a step fails
    // before that, the old content remains.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(SerializeUserSettings(data)) < 0 ||
        !out.commit()) {
        setSettingsError(Error, QStringLiteral("cannot write %1: %2").arg(path, out.errorString()));
        return false;
    }
    return true;
}
} // namespace

bool ParseUserSettings(const QByteArray& Bytes, TUserSettingsData& Data, QString& Error)
{
    Data.clear();
    // Stateless makes a character cut off at the end of the bytes an error instead of something to
    // be continued in a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString carries out the decoding, so hasError() has to be asked after this
    // line. A byte order mark at the start is dropped here.
    const QString text = decoder.decode(Bytes);
    if (decoder.hasError() || text.contains(QChar(0))) {
        Error = QStringLiteral("not UTF-8 text");
        return false;
    }
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    // Points at the key that receives the values. It stays valid between headers because value
    // lines do not add to Data itself.
    TUserKey* current = nullptr;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QStringView line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // Counts lines from 1 for the message and empties Data, so a caller does not get half a
        // store. That also invalidates current, so the parse must end with the returned false.
        const auto fail = [&](const QString& Why) {
            Error = QStringLiteral("line %1: %2").arg(n + 1).arg(Why);
            Data.clear();
            return false;
        };
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            if (!trimmed.endsWith(u']'))
                return fail(QStringLiteral("a key without \"]\""));
            const QString key = trimmed.mid(1, trimmed.size() - 2).toString();
            if (!keyProblem(key).isEmpty())
                return fail(keyProblem(key));
            // A key that appears again continues the earlier one; its values are merged and later
            // ones win.
            current = findKey(Data, key);
            if (!current) {
                Data.append({normalKey(key), {}});
                // Taken anew after the append, which may have moved the list in memory.
                current = &Data.last();
            }
            continue;
        }
        // Searches the untrimmed line, so spaces count: "x = 1" gives the name "x " and the value
        // " 1".
        const qsizetype eq = line.indexOf(u'=');
        if (!current)
            return fail(QStringLiteral("a value outside any key"));
        // Covers a line without "=" (-1) as well as one with an empty name (0).
        if (eq <= 0)
            return fail(QStringLiteral("not a name=value line"));
        QString value;
        if (!unescapeValue(line.mid(eq + 1).toString(), value))
            return fail(QStringLiteral("a bad escape in the value"));
        setValue(*current, line.left(eq).toString(), value);
    }
    return true;
}

QByteArray SerializeUserSettings(const TUserSettingsData& Data)
{
    QString out;
    for (const TUserKey& k : Data) {
        // Puts a blank line between keys, which the parser skips.
        if (!out.isEmpty())
            out += u'\n';
        // Keys and names go out unescaped, so they must have passed keyProblem and nameProblem;
        // the parser and WriteUserValue see to the key, WriteUserValue to new names.
        out += u'[' + k.Key + QStringLiteral("]\n");
        for (const TUserValue& v : k.Values)
            out += v.Name + u'=' + escapeValue(v.Value) + u'\n';
    }
    return out.toUtf8();
}

QString UserSettingsPath()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/radiz/usersettings.ini");
}

QString ReadUserValue(const QString& Key, const QString& Name)
{
    TUserSettingsData data;
    QString error;
    // An unreadable or damaged store looks like a missing value to the caller, and a stored empty
    // value also reads as empty.
    if (!loadStore(data, error))
        return {};
    const TUserKey* key = findKey(data, Key);
    if (!key)
        return {};
    for (const TUserValue& v : key->Values) {
        if (v.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return v.Value;
    }
    return {};
}

bool UserKeyExists(const QString& Key)
{
    TUserSettingsData data;
    QString error;
    // A key without values counts as existing; a store that cannot be read answers false.
    return loadStore(data, error) && findKey(data, Key) != nullptr;
}

bool WriteUserValue(const QString& Key, const QString& Name, const QString& Value, QString* Error)
{
    // Both names are checked before changeStore runs, so a refused write creates neither folder
    // nor lock file. The key's problem is reported first.
    QString problem = keyProblem(Key);
    if (problem.isEmpty())
        problem = nameProblem(Name);
    if (!problem.isEmpty()) {
        setSettingsError(Error, problem);
        return false;
    }
    return changeStore(
        [&](TUserSettingsData& Data) {
            TUserKey* key = findKey(Data, Key);
            if (!key) {
                Data.append({normalKey(Key), {}});
                key = &Data.last();
            }
            setValue(*key, Name, Value);
            // The file is rewritten even when the new value equals the old one.
            return true;
        },
        Error);
}

bool DeleteUserKey(const QString& Key, QString* Error)
{
    // Emptiness is the one check needed here: a key with forbidden characters matches nothing that
    // is stored and ends as a successful deletion of nothing.
    if (normalKey(Key).isEmpty()) {
        setSettingsError(Error, QStringLiteral("empty key"));
        return false;
    }
    return changeStore(
        [&](TUserSettingsData& Data) {
            // Removes the key together with its subkeys; a count of zero skips the write.
            return Data.removeIf([&](const TUserKey& k) { return keyWithin(k.Key, Key); }) > 0;
        },
        Error);
}

bool DeleteUserValue(const QString& Key, const QString& Name, QString* Error)
{
    return changeStore(
        [&](TUserSettingsData& Data) {
            TUserKey* key = findKey(Data, Key);
            if (!key)
                return false;
            // The key stays in the store even when its last value goes, and is then written as a
            // bare header.
            return key->Values.removeIf([&](const TUserValue& v) {
                return v.Name.compare(Name, Qt::CaseInsensitive) == 0;
            }) > 0;
        },
        Error);
}
