#pragma once

#include <QString>
#include <QStringList>

#include "platform/rtl/stringList.h"

namespace updater {

// The update bookkeeping under the program folder: configs/update.lst (one version record per
// installed file), configs/downloaded.ini (one per package waiting in temp/), configs/ready.ini
// (the updater has finished its run) and the packages in temp/. Records are "name version
// third [destination]", stored in the digit encoding of EncodeLocalLine. Both record files
// are read and written byte for byte, so a line that is no record stays as it stood, and are
// written through a temporary file renamed over them.
//
// The updater's form applies every waiting package but its own and keeps the installed list
// it loaded at start; the main client's form (forradiz) applies the updater's own package
// alone and reads the installed list afresh at every record.
class TUpdateBook {
public:
    // Program is the program folder.
    explicit TUpdateBook(const QString& Program);
    virtual ~TUpdateBook() = default;

    QString ProgramFolder() const { return FProgram; }
    QString UpdateListPath() const;
    QString DownloadedPath() const;
    QString ReadyPath() const;
    QString TempFolder() const;
    QString LogPath() const;
    // temp/ and Name, or the empty text when Name would leave temp/.
    QString PackagePath(const QString& Name) const;
    // The folder a destination field ("[system]", "[]", or none) names under the program
    // folder, or the empty text when it would leave it.
    QString DestinationFolder(const QString& Destination) const;
    // The subfolder between "[" and "]" of a destination field; empty without brackets.
    static QString DestinationName(const QString& Destination);

    // Loads configs/update.lst into CurrentVersionList (empty when the file is missing).
    void LoadInstalledVersions();
    // Records the first four fields of Line (name, version, third, destination; a fifth is
    // dropped) in configs/update.lst: replaces the first line of the same name, letter case
    // counting, or appends.
    void RecordInstalledVersion(const QString& Line);
    // The same on configs/downloaded.ini.
    void RecordDownloadedPackage(const QString& Line);
    // Writes configs/ready.ini holding "1".
    void WriteReadyMark();

    // Applies the waiting packages of this form: each is unpacked into its destination,
    // recorded as installed and deleted; the other lines stay in configs/downloaded.ini. A
    // package that cannot be read is written to the log, deleted and dropped without being
    // recorded, so it is downloaded again; the others are applied as usual. Raises
    // EFOpenError when a bookkeeping file cannot be written.
    void ApplyDownloadedPackages();

    // Appends a dated line to the log.
    void WriteLog(const QString& Text) const;

    // The encoded lines of configs/update.lst.
    TStringList CurrentVersionList;

protected:
    // Whether the package at PackagePath (temp/ and its name) is one this form applies.
    virtual bool AppliesPackage(const QString& PackagePath) const;
    // Whether the installed list is read from its file before every record.
    virtual bool ReadsInstalledListAfresh() const { return false; }

private:
    QString FProgram; // the program folder, ending in "/"
};

// The fields of a version record line, each cut at a blank and trimmed.
struct TVersionRecord {
    QString Name;
    QString Version;
    QString Third;
    QString Destination;
    QString RemoteName;

    static TVersionRecord Cut(const QString& Line);
    // The first four fields joined by single blanks.
    QString Stored() const;
};

// Replaces the first line of List whose decoded name is Name (letter case counting) with the
// encoding of Record, or appends it; blank and undecodable lines never match.
void ReplaceOrAppend(TStringList& List, const TVersionRecord& Record);

// The updater's own package, which only the main client applies.
inline constexpr char16_t UpdaterPackage[] = u"Tolquin.zip";

namespace forradiz {
// The main client's form: the updater's own package alone; the installed list afresh.
class TUpdateBook : public updater::TUpdateBook {
public:
    using updater::TUpdateBook::TUpdateBook;

protected:
    bool AppliesPackage(const QString& PackagePath) const override;
    bool ReadsInstalledListAfresh() const override { return true; }
};
} // namespace forradiz

} // namespace updater
