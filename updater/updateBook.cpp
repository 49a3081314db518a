/*
 * Keeps two lists of version records, installed packages and packages waiting in temp/, and moves
 * records from the second to the first. A downloaded package is noted in configs/downloaded.ini;
 * ApplyDownloadedPackages later unpacks it, records it in configs/update.lst, deletes the archive
 * and writes back the lines it did not handle. Both lists are updated through ReplaceOrAppend and
 * saved whole. The two TUpdateBook classes share this path and differ in which packages they
 * accept and in when the installed list is reread.
 */
#include "updater/updateBook.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "common/localLine.h"
#include "common/zipPackage.h"
#include "platform/os/zipArchive.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"

namespace updater {

namespace {
constexpr char16_t ZipMark[] = u".zip";

// Shortens Text as it reads, so successive calls return successive fields.
QString cutField(QString& Text)
{
    QString field;
    GetHeadString(Text, u' ', field);
    return Trim(field);
}

QString withSlash(const QString& Folder)
{
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// The record files hold digit-encoded lines. They are read and written byte for byte
// (Latin-1), so a line that is no record is written back exactly as it stood.

// Loads FileName into List when it exists; List is empty otherwise. Raises EFOpenError when
// the file is there but cannot be read.
void loadIfThere(TStringList& List, const QString& FileName)
{
    // Cleared before the existence check, so a missing file cannot leave earlier lines in List.
    List.Clear();
    if (!QFile::exists(FileName))
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    List.SetText(QString::fromLatin1(file.readAll()));
}

// Writes List to FileName through a temporary file renamed over it, so that the file is
// either the old one or the new one whole. Raises EFOpenError when it cannot be written.
void save(const TStringList& List, const QString& FileName)
{
    const QByteArray bytes = List.Text().toLatin1();
    QSaveFile file(FileName);
    // A short write counts as a failure too; without a successful commit, QSaveFile leaves the old
    // file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EFOpenError(QStringLiteral("Cannot write file \"%1\"").arg(FileName));
}
} // namespace

// The order of the cuts is the record format: "a.zip 2 0 [system] b" gives Name "a.zip", Version
// "2", Third "0", Destination "[system]" and RemoteName "b", and Stored then yields "a.zip 2 0
// [system]".
TVersionRecord TVersionRecord::Cut(const QString& Line)
{
    QString rest = Line;
    TVersionRecord r;
    r.Name = cutField(rest);
    r.Version = cutField(rest);
    r.Third = cutField(rest);
    r.Destination = cutField(rest);
    r.RemoteName = cutField(rest);
    return r;
}

QString TVersionRecord::Stored() const
{
    return Name + u' ' + Version + u' ' + Third + u' ' + Destination;
}

void ReplaceOrAppend(TStringList& List, const TVersionRecord& Record)
{
    const QString encoded = EncodeLocalLine(Record.Stored());
    for (int i = 0; i < List.Count(); ++i) {
        QString decoded = DecodeLocalLine(List[i]);
        if (Trim(decoded).isEmpty())
            continue;
        if (cutField(decoded) == Record.Name) {
            // Replacing in place keeps the line order; a later line of the same name stays as it
            // is.
            List[i] = encoded;
            return;
        }
    }
    List.Add(encoded);
}

TUpdateBook::TUpdateBook(const QString& Program) : FProgram(withSlash(NormalizeSlashes(Program))) {}

QString TUpdateBook::UpdateListPath() const
{
    return FProgram + QStringLiteral("configs/update.lst");
}

QString TUpdateBook::DownloadedPath() const
{
    return FProgram + QStringLiteral("configs/downloaded.ini");
}

QString TUpdateBook::ReadyPath() const
{
    return FProgram + QStringLiteral("configs/ready.ini");
}

QString TUpdateBook::TempFolder() const
{
    return FProgram + QStringLiteral("temp/");
}

QString TUpdateBook::LogPath() const
{
    return FProgram + QStringLiteral("configs/update.log");
}

QString TUpdateBook::PackagePath(const QString& Name) const
{
    return SafeJoin(TempFolder(), Name);
}

// The first cut drops everything up to "[", the second takes what stands before "]": "[system]"
// gives "system", "[]" gives the empty text.
QString TUpdateBook::DestinationName(const QString& Destination)
{
    QString text = Destination;
    QString before;
    QString inside;
    GetHeadString(text, u'[', before);
    GetHeadString(text, u']', inside);
    return inside;
}

QString TUpdateBook::DestinationFolder(const QString& Destination) const
{
    const QString sub = DestinationName(Destination);
    if (sub.isEmpty())
        return FProgram;
    const QString folder = SafeJoin(FProgram, sub);
    // The empty result must bypass withSlash, which would turn it into "/" and so hide the refusal
    // from the caller's isEmpty test.
    return folder.isEmpty() ? QString() : withSlash(folder);
}

void TUpdateBook::LoadInstalledVersions()
{
    loadIfThere(CurrentVersionList, UpdateListPath());
}

void TUpdateBook::RecordInstalledVersion(const QString& Line)
{
    const TVersionRecord record = TVersionRecord::Cut(Line);
    if (record.Name.isEmpty())
        return;
    // Without the fresh read, CurrentVersionList must already be loaded, because the save below
    // replaces the whole file with it.
    if (ReadsInstalledListAfresh())
        LoadInstalledVersions();
    ReplaceOrAppend(CurrentVersionList, record);
    save(CurrentVersionList, UpdateListPath());
}

void TUpdateBook::RecordDownloadedPackage(const QString& Line)
{
    const TVersionRecord record = TVersionRecord::Cut(Line);
    if (record.Name.isEmpty())
        return;
    TStringList list;
    loadIfThere(list, DownloadedPath());
    ReplaceOrAppend(list, record);
    save(list, DownloadedPath());
}

void TUpdateBook::WriteReadyMark()
{
    TStringList mark;
    mark.Add(QStringLiteral("1"));
    mark.SaveToFile(ReadyPath());
}

bool TUpdateBook::AppliesPackage(const QString& PackagePath) const
{
    return PackagePath.contains(ZipMark) && !PackagePath.contains(UpdaterPackage);
}

void TUpdateBook::ApplyDownloadedPackages()
{
    TStringList lines;
    loadIfThere(lines, DownloadedPath());
    if (lines.Count() == 0)
        return;
    TStringList kept;
    for (int i = 0; i < lines.Count(); ++i) {
        const QString decoded = DecodeLocalLine(lines[i]);
        const TVersionRecord record = TVersionRecord::Cut(decoded);
        // The filters look at the package's own path under temp/, so that the name of the
        // program folder cannot decide which packages apply.
        if (!AppliesPackage(QStringLiteral("temp/") + record.Name)) {
            // The encoded line is kept untouched. A line with no readable name also ends up here,
            // since "temp/" alone passes neither class's filter.
            kept.Add(lines[i]);
            continue;
        }
        const QString package = PackagePath(record.Name);
        const QString folder = DestinationFolder(record.Destination);
        if (package.isEmpty() || folder.isEmpty()) {
            WriteLog(QStringLiteral("refused package %1 for %2: the name leaves the program "
                                    "folder")
                         .arg(record.Name, record.Destination));
            // The line is dropped: neither kept nor recorded as installed.
            continue;
        }
        // An archive already gone from temp/ skips extraction but is still recorded. A run that
        // stopped before the final save can therefore be repeated over the same lines.
        if (QFile::exists(package)) {
            try {
                const TZipReport report = ExtractZipFile(package, folder);
                // Skipped members are only logged; the package still counts as applied.
                for (const QString& skipped : report.Skipped)
                    WriteLog(QStringLiteral("package %1: skipped %2").arg(record.Name, skipped));
            } catch (const EZipError& e) {
                // Dropped unrecorded, so the next check downloads it again.
                WriteLog(QStringLiteral("package %1 not applied: %2").arg(record.Name, e.Message));
                QFile::remove(package);
                continue;
            }
        }
        RecordInstalledVersion(decoded);
        // Deleted only after recording: if the record cannot be written, the exception leaves both
        // the archive and its line for another run.
        QFile::remove(package);
    }
    // Written once, after the loop, so an exception on the way leaves configs/downloaded.ini as it
    // was.
    save(kept, DownloadedPath());
}

void TUpdateBook::WriteLog(const QString& Text) const
{
    QDir().mkpath(FProgram + QStringLiteral("configs"));
    QFile log(LogPath());
    // A log that cannot be opened is ignored, so logging does not stop an update.
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + Text +
        u'\n';
    log.write(line.toUtf8());
}

namespace forradiz {
bool TUpdateBook::AppliesPackage(const QString& PackagePath) const
{
    // The opposite test on the updater's name, so no package is applied by both classes. A name
    // without ".zip", letter case counting, is applied by neither and its line stays in the list.
    return PackagePath.contains(ZipMark) && PackagePath.contains(UpdaterPackage);
}
} // namespace forradiz

} // namespace updater
