#include "devserver/homework/seedFields.h"

#include <QDate>

#include "devserver/dataFolder.h"

namespace devserver::homework {

// What a field served to the programs must not be: cut by the programs at Separators, and
// trimmed (a quote at its start would make the field cutter keep a quoted phrase).
QString FieldFault(const QString& Value, const QString& Separators, bool Empty)
{
    if (Value.isEmpty())
        return Empty ? QString() : QStringLiteral("is empty");
    if (Value != Value.trimmed())
        return QStringLiteral("has blanks at an end");
    if (Value.startsWith(u'"'))
        return QStringLiteral("starts with a double quote");
    for (QChar c : Value) {
        if (c.unicode() < 32)
            return QStringLiteral("holds a control character");
        if (Separators.contains(c))
            return QStringLiteral("holds \"%1\"").arg(c);
    }
    if (!HasGbkForm(Value))
        return QStringLiteral("has no GBK form");
    return {};
}

// A name the server hands out or takes back: printable ASCII, no blank, no path.
bool IsPlainName(const QString& Name)
{
    if (Name.isEmpty() || Name.size() > 64 || Name.contains(QLatin1String("..")))
        return false;
    for (QChar c : Name) {
        if (c.unicode() <= 32 || c.unicode() >= 127 ||
            QStringLiteral("/\\~`|:*?\"<>%&").contains(c))
            return false;
    }
    return true;
}

QString MainName(const QString& FileName)
{
    const qsizetype dot = FileName.indexOf(u'.');
    return dot < 0 ? FileName : FileName.left(dot);
}

// A text field of a JSON object that the programs cut at Separators.
QString ServedText(const TJsonFields& F, const QString& Key, const QString& Separators,
                   bool Required, bool Empty)
{
    const QString v = F.Text(Key, Required);
    const QString fault = FieldFault(v, Separators, Empty);
    if (!fault.isEmpty())
        F.Fail(Key, QStringLiteral("\"%1\" %2").arg(Key, fault));
    return v;
}

// The object under Key of a JSON object whose members are keyed by name.
QJsonObject NamedObject(const TJsonFields& F, const QJsonObject& O, const QString& Key)
{
    if (!O.contains(Key))
        return {};
    if (!O.value(Key).isObject())
        F.Fail(Key, QStringLiteral("\"%1\" must be an object keyed by name").arg(Key));
    return O.value(Key).toObject();
}

QJsonArray ListOf(const TJsonFields& F, const QJsonObject& O, const QString& Key)
{
    if (!O.contains(Key))
        return {};
    if (!O.value(Key).isArray())
        F.Fail(Key, QStringLiteral("\"%1\" must be a list").arg(Key));
    return O.value(Key).toArray();
}

TJsonFields ObjectAt(const QJsonValue& V, const QString& Path, const QHash<QString, int>& Lines,
                     const QString& File)
{
    if (!V.isObject())
        throw EDataError(File, Lines.value(Path, 1), QStringLiteral("an entry must be an object"));
    return TJsonFields(V.toObject(), Path, Lines, File);
}

bool IsDate(const QString& Text)
{
    return QDate::fromString(Text, QStringLiteral("yyyy-MM-dd")).isValid();
}

} // namespace devserver::homework
