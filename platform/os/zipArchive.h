#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/rtl/exceptions.h"

// A ZIP archive that cannot be opened, fails its consistency check, has a member that cannot
// be read whole, or cannot be written out.
class EZipError : public Exception {
public:
    using Exception::Exception;
};

// What an extraction did.
struct TZipReport {
    QStringList Extracted; // member names written (files and folders), in archive order
    QStringList Skipped;   // "name: reason" of members left out (unsafe name, symbolic link)
};

// Extracts every member of the archive into Folder, replacing files of the same names.
//
// The whole archive is checked first (its central directory, and every member read through
// once so that its data and checksum are verified); a failure raises EZipError before anything
// is written. Each file is then written to a temporary file in its destination folder and
// renamed into place, so a running program's file can be replaced and a failure leaves no
// half-written file. Unix permission bits stored in the archive are kept, without the
// set-user-id, set-group-id and sticky bits; a member without them keeps the bits of the file
// it replaces (0644 for a new one). Members that are symbolic links are skipped, and so are
// members whose names would leave Folder ("\" counts as a separator; a ".." part, a leading
// "/" or a drive name). Missing folders are created.
TZipReport ExtractZipFile(const QString& ArchivePath, const QString& Folder);
// The same for an archive held in memory.
TZipReport ExtractZipBytes(const QByteArray& Archive, const QString& Folder);
