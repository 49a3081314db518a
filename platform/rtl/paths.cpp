/*
 * Builds paths with "/" separators under a base folder. An override set by SetProgramFolder wins
 * over the application's folder, and the current folder serves while no QCoreApplication exists.
 */
#include "platform/rtl/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString withSlash(QString s)
{
    if (!s.endsWith(u'/'))
        s += u'/';
    return s;
}
} // namespace

QString ProgramFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QDir::currentPath());
}

void SetProgramFolder(const QString& Folder)
{
    // An empty Folder removes the override.
    folderOverride() = Folder.isEmpty() ? QString() : withSlash(NormalizeSlashes(Folder));
}

QString NormalizeSlashes(const QString& Path)
{
    QString p = Path;
    p.replace(u'\\', u'/');
    return p;
}

QString ProgramPath(const QString& Relative)
{
    QString rel = NormalizeSlashes(Relative);
    // Leading slashes are dropped, so "\system\a.txt" also lands under the program folder.
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return ProgramFolder() + rel;
}

QString SafeJoin(const QString& Folder, const QString& Relative)
{
    const QString rel = NormalizeSlashes(Relative);
    if (rel.isEmpty() || rel.startsWith(u'/') || (rel.size() > 1 && rel[1] == u':'))
        return {};
    for (const QString& part : rel.split(u'/')) {
        // Only a whole part counts: "a..b" passes, while "a/../b" is refused although it would
        // stay inside.
        if (part == QLatin1String(".."))
            return {};
    }
    return withSlash(NormalizeSlashes(Folder)) + rel;
}
