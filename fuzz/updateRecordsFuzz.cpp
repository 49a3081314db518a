// The update bookkeeping files: the input is the text of configs/downloaded.ini; every line is
// decoded and cut as the apply step cuts it, its paths are confined, and it is recorded into a
// second list by the replace-or-append rule. Then the input is the installed list itself, and
// a record written into it keeps every other line byte for byte.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "common/localLine.h"
#include "fuzz/fuzzTarget.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/stringList.h"
#include "updater/updateBook.h"

namespace updateRecordsFuzz {

RADIZ_FUZZ_TARGET(updateRecords)
{
    TStringList lines;
    lines.SetText(DecodeFileText(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size))));
    updater::TUpdateBook book(QStringLiteral("/nonexistent/program"));
    TStringList recorded;
    for (const QString& line : lines.Lines()) {
        const updater::TVersionRecord record = updater::TVersionRecord::Cut(DecodeLocalLine(line));
        const QString package = book.PackagePath(record.Name);
        const QString folder = book.DestinationFolder(record.Destination);
        if (!package.isEmpty() && !package.startsWith(book.TempFolder()))
            __builtin_trap();
        if (!folder.isEmpty() && !folder.startsWith(book.ProgramFolder()))
            __builtin_trap();
        if (!record.Name.isEmpty())
            updater::ReplaceOrAppend(recorded, record);
    }

    // The input as configs/update.lst: a record written into it leaves every other line as
    // it was read.
    static QTemporaryDir* program = [] {
        auto* dir = new QTemporaryDir;
        QDir(dir->path()).mkpath(QStringLiteral("configs"));
        return dir;
    }();
    updater::TUpdateBook installed(program->path());
    {
        QFile f(installed.UpdateListPath());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(reinterpret_cast<const char*>(Data), qint64(Size)) != qint64(Size))
            return 0;
    }
    installed.LoadInstalledVersions();
    TStringList expected = installed.CurrentVersionList;
    const QString line = QStringLiteral("fuzz.zip 1 x []");
    updater::ReplaceOrAppend(expected, updater::TVersionRecord::Cut(line));
    installed.RecordInstalledVersion(line);
    installed.LoadInstalledVersions();
    if (installed.CurrentVersionList.Lines() != expected.Lines())
        __builtin_trap();
    return 0;
}

} // namespace updateRecordsFuzz
