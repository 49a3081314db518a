/*
 * Finds the build and source folders at run time and joins relative paths to them. SourceDir falls
 * back on the CMake cache in BuildDir, so it depends on that folder being found first. Both
 * results are kept in function statics: a change of the environment after the first call has no
 * effect.
 */
#include "platform/ui/testmain/testPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace testpaths {
namespace {

QString folderAboveHolding(QString Folder, const QString& Name)
{
    for (;;) {
        if (QFile::exists(Folder + u'/' + Name))
            return Folder;
        // path() drops the last part, /a/b to /a, and gives / for / itself, which ends the climb.
        const QString up = QFileInfo(Folder).path();
        if (up == Folder)
            return QString();
        Folder = up;
    }
}

QString cacheEntry(const QString& Build, const QByteArray& Key)
{
    QFile f(Build + QStringLiteral("/CMakeCache.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        // The colon closes the key, so a longer key with the same beginning does not match.
        // KEY:INTERNAL=/src gives /src.
        if (line.startsWith(Key + ':')) {
            const int at = line.indexOf('=');
            if (at > 0)
                return QString::fromUtf8(line.mid(at + 1));
        }
    }
    return QString();
}

} // namespace

QString BuildDir()
{
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("RADIZ_BUILD_DIR");
        if (!env.isEmpty())
            return env;
        // The link names the running executable whatever the working folder, and needs no
        // QApplication, which main creates only after its first call here.
        const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return folderAboveHolding(QFileInfo(exe).path(), QStringLiteral("CMakeCache.txt"));
    }();
    return dir;
}

QString SourceDir()
{
    static const QString dir = [] {
        const QString env = qEnvironmentVariable("RADIZ_SOURCE_DIR");
        if (!env.isEmpty())
            return env;
        return cacheEntry(BuildDir(), "CMAKE_HOME_DIRECTORY");
    }();
    return dir;
}

QString SourcePath(const QString& Relative)
{
    return SourceDir() + u'/' + Relative;
}

QString BuildPath(const QString& Relative)
{
    return BuildDir() + u'/' + Relative;
}

} // namespace testpaths
