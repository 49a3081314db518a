/*
 * Encodes log lines and puts them on disk, either replacing the whole file or adding to its end;
 * both ways share one encoder, so their lines look alike.
 */
#include "common/debugLines.h"

#include <QFile>
#include <QSaveFile>

#include "platform/rtl/encoding.h"

namespace {

QByteArray debugBytes(const QString& Line)
{
    return EncodeText(Line, TEncoding::Ansi) + QByteArrayLiteral("\r\n");
}

} // namespace

bool SaveDebugLines(const QStringList& Lines, const QString& FileName)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString& line : Lines)
        bytes += debugBytes(line);
    // After a short write the temporary file is dropped and FileName keeps its earlier content.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool AppendDebugLine(const QString& FileName, const QString& Line)
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray bytes = debugBytes(Line);
    return file.write(bytes) == bytes.size() && file.flush();
}
