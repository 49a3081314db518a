/*
 * Maps a source name to its file path: the name is encoded first, and SafeJoin then receives only
 * the encoded form.
 */
#include "homework/chapterSource.h"

#include <QByteArray>

#include "platform/rtl/paths.h"

namespace homework::chapterSource {

QString StoredFileName(const QString& SourceName)
{
    const QByteArray encoded = SourceName.toUtf8().toBase64(QByteArray::Base64UrlEncoding);
    return SafeJoin(QStringLiteral("qmvr"), QString::fromLatin1(encoded));
}

} // namespace homework::chapterSource
