/*
 * Reads and writes small text files through TStringList: a failed read becomes an empty string,
 * which callers cannot tell from an empty file, while a failed write reaches the caller as an
 * exception.
 */
#include "client/shell/shellFiles.h"

#include <QFile>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"

QString TrimmedFileText(const QString& FileName)
{
    if (!QFile::exists(FileName))
        return QString();
    TStringList lines;
    try {
        lines.LoadFromFile(FileName);
    } catch (const Exception&) {
        return QString();
    }
    return Trim(lines.Text());
}

void WriteTextLines(const QString& FileName, const QStringList& Lines)
{
    TStringList list;
    for (const QString& line : Lines)
        list.Add(line);
    list.SaveToFile(FileName);
}
