// The package reader: the input is an archive, extracted into a fresh temporary folder; nothing
// may land outside it, whatever the member names say.
#include <QDirIterator>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "platform/os/zipArchive.h"

namespace zipExtractFuzz {

RADIZ_FUZZ_TARGET(zipExtract)
{
    QTemporaryDir root;
    const QString folder = root.filePath("program");
    try {
        ExtractZipBytes(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), folder);
    } catch (const EZipError&) {
        // A damaged archive is reported to callers.
    }
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != folder && !path.startsWith(folder + "/"))
            std::abort();
    }
    return 0;
}

} // namespace zipExtractFuzz
