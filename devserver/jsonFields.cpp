/*
 * Turns the bytes of a data file into a JSON object and a checked list of entries, raising
 * EDataError at the first fault. ReadJsonObject has to run first, since the table of lines it
 * fills is what the two list functions use to place their errors. JsonTopList is the stricter of
 * those two: it refuses any other member, then hands over to JsonObjectList.
 */
#include "devserver/jsonFields.h"

#include <QJsonDocument>

namespace devserver {

namespace {

int lineAt(const QByteArray& Bytes, qsizetype Offset)
{
    int line = 1;
    for (qsizetype i = 0; i < Offset && i < Bytes.size(); ++i) {
        if (Bytes[i] == '\n')
            ++line;
    }
    return line;
}

} // namespace

QJsonObject ReadJsonObject(const QByteArray& Bytes, const QString& File, QHash<QString, int>& Lines)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw EDataError(File, lineAt(Bytes, error.offset), error.errorString());
    if (!doc.isObject())
        throw EDataError(File, 1, QStringLiteral("the file must hold one JSON object"));
    Lines = JsonValueLines(Bytes);
    return doc.object();
}

QJsonArray JsonTopList(const QJsonObject& Top, const QString& Key, const QHash<QString, int>& Lines,
                       const QString& File)
{
    TJsonFields(Top, QString(), Lines, File).OnlyKeys({Key});
    return JsonObjectList(Top, Key, Lines, File);
}

QJsonArray JsonObjectList(const QJsonObject& Top, const QString& Key,
                          const QHash<QString, int>& Lines, const QString& File)
{
    TJsonFields top(Top, QString(), Lines, File);
    const QJsonValue list = Top.value(Key);
    // A missing key gives an undefined value, which is no array either, so it fails here as well.
    if (!list.isArray())
        top.Fail(Key, QStringLiteral("the field \"%1\" must be a list").arg(Key));
    const QJsonArray a = list.toArray();
    for (int i = 0; i < a.size(); ++i) {
        if (!a[i].isObject())
            throw EDataError(File, Lines.value(QStringLiteral("/%1/%2").arg(Key).arg(i)),
                             QStringLiteral("each entry of \"%1\" must be an object").arg(Key));
    }
    return a;
}

} // namespace devserver
