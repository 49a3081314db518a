#include "devserver/jsonFields.h"

#include <QJsonDocument>

#include "devserver/dataFolder.h"

namespace devserver {

QJsonObject ReadJsonObject(const QByteArray& Bytes, const QString& File, QHash<QString, int>& Lines)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw EDataError(File, int(Bytes.left(error.offset).count('\n')) + 1, error.errorString());
    if (!doc.isObject())
        throw EDataError(File, 1, QStringLiteral("the file must hold one JSON object"));
    Lines = JsonValueLines(Bytes);
    return doc.object();
}

} // namespace devserver
