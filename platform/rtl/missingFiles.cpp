/*
 * Collects missed file names in one list for the whole process, with a mutex held around every
 * access.
 */
#include "platform/rtl/missingFiles.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
struct TMisses {
    QMutex Lock;
    QStringList Files;
};

TMisses& misses()
{
    static TMisses list;
    return list;
}
} // namespace

void ReportMissingFile(const QString& File)
{
    TMisses& m = misses();
    const QMutexLocker lock(&m.Lock);
    if (!m.Files.contains(File))
        m.Files.append(File);
}

bool AskedFileExists(const QString& File)
{
    if (QFileInfo(File).isFile())
        return true;
    ReportMissingFile(File);
    return false;
}

QStringList TakeMissingFiles()
{
    TMisses& m = misses();
    const QMutexLocker lock(&m.Lock);
    QStringList out;
    // Swapping under the lock means a miss reported meanwhile lands in this list or the next,
    // never in neither.
    out.swap(m.Files);
    return out;
}
