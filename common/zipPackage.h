#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/stringList.h"

// Package files (".dat"): every member a zlib stream of its own, back to back from offset 0,
// then a 512-byte reserved block, the zlib-compressed index, its length L and the version, all
// integers 32-bit little-endian. The inflated index is a member count, then per member N (the
// entry length), S (compressed size), K and the K bytes of the Base64 member name.

// A package that does not hold together: its trailer, index or a member does not fit the file,
// or a member does not inflate.
class EPackageError : public Exception {
public:
    using Exception::Exception;
};

// Bounds that keep a damaged package from taking the memory. All members together stay under
// MaxPackageData so that every offset of the member list fits 32 bits.
struct TPackageLimits {
    int64_t MaxMemberSize = int64_t(256) << 20; // the most one member may inflate to
    int64_t MaxIndexSize = int64_t(64) << 20;   // the most the index may inflate to
    int64_t MaxPackageData = int64_t(1) << 30;  // the most all members may inflate to
};

// One index entry of a package.
class TSingleFile {
public:
    virtual ~TSingleFile() = default;

    // Sets FileName and FileSize and builds Buffer as S, K and the coded name (the writer's side).
    void SetInfo(const QString& theName, int32_t theSize);
    // Reads FileSize and FileName back from Buffer; a short Buffer shows a message and leaves
    // the entry as far as it was read.
    void ReadInfo();

    QString FileName;         // the member name, decoded
    int32_t FileSize = 0;     // S: the member's compressed size in the file
    QByteArray Buffer;        // S, K, then the K characters of the Base64 name, one byte each
    int32_t BufferLength = 0; // N: K + 8
};

// A package held in memory: every member inflated back to back in one data stream, and one list
// line name + "|" + offset + "|" + size + "|" per member saying where it lies there.
//
// This class is the main client's form: a read by name appends every matching member, and each
// operation catches its own failures and shows its message. The other forms override only the
// protected hooks that say how they differ.
class tZipRecord {
public:
    tZipRecord() = default;
    virtual ~tZipRecord() = default;

    // Back to the empty state: no lines, no data, name empty, version -1.
    void Clear();
    // UpPackage's work once the record exists: clears it and reads the package FileName. After a
    // failure the list and the data are empty and name and version hold what was read.
    void Load(const QString& FileName);
    // The same for a package held in Source, read whole from its start; name becomes "11".
    void LoadFromStream(TStream& Source);
    // Copies the member(s) named filename into theStream, emptied first, and leaves its
    // position at its end (or start, see RewindsTarget); true when a member matched. A record
    // without lines answers false and leaves theStream untouched. A member matches when its name
    // equals filename or contains "\" + filename, exactly and case-sensitively.
    bool LoadFileFromPackage(const QString& filename, TMemoryStream& theStream);
    // Appends the lines of inList to the member list.
    void SetFileList(const QStringList& inList);
    // Appends the whole of inStream (from its start) to the data at the data's position.
    void Writedata(TMemoryStream& inStream);
    // A copy of the member list, or none when it is empty.
    std::unique_ptr<TStringList> getFileList() const;

    QString name;          // the path the package was read from; empty when nothing was read
    int32_t version = -1;  // the version from the file's end; -1 when nothing was read
    TPackageLimits Limits; // the bounds Load applies; kept by Clear

protected:
    // Whether a read by name goes on after the first match and appends every match.
    virtual bool TakesEveryMatch() const { return true; }
    // Runs inside the handler of a failed Load: shows the message, or rethrows.
    virtual void LoadFailed();
    // Runs inside the handler of a failed read by name: shows the message, or rethrows.
    virtual void LoadFileFailed();
    // Whether a read by name leaves the target at its start rather than at its end.
    virtual bool RewindsTarget() const { return false; }

private:
    // One line of the member list as a read by name sees it.
    struct TLine {
        QString Name;       // the first field, cut with GetHeadString
        int64_t Offset = 0; // where the member starts in dataStream
        int64_t Size = 0;   // its inflated length
        bool Valid = false; // offset and size are decimal numbers
    };

    // Clears the record, reads the package bytes ReadBytes answers and names the record Name;
    // a failure empties list and data and goes to LoadFailed.
    void loadWith(const std::function<QByteArray()>& ReadBytes, const QString& Name);
    // Reads the package bytes f; FileName only names it in messages.
    void readPackage(const QByteArray& f, const QString& FileName);
    void addLine(const QString& Line);
    // The lines that match filename, in list order.
    using TMatches = QVarLengthArray<int, 4>;
    TMatches matches(const QString& filename);

    TStringList fileList;      // one line per member, in index order
    TMemoryStream dataStream;  // every member inflated, back to back in index order
    std::vector<TLine> FLines; // fileList's lines as cut, same order
    // Lookup of a read by name, rebuilt after the list changes: the lines by exact name, and
    // every text that follows a "\" in a name, sorted, with its line.
    QHash<QString, QList<int>> FByName;
    std::vector<std::pair<QString, int>> FTails;
    bool FLookupStale = true;
};

// Reads the package FileName into Rec, creating a record when Rec is none and clearing it
// otherwise; Rec holds a record after every call. A failure shows "TSingleFile.UpPackage error".
void UpPackage(const QString& FileName, std::unique_ptr<::tZipRecord>& Rec);

// Appends the whole of source (from its start) to target at its position in 20480-byte blocks.
void writepureDataToStream(TMemoryStream& target, TMemoryStream& source);

namespace forzuoye {
// The homework program's form: a read by name copies only the first match, a failed package
// read raises to the caller, and a failed read by name shows "Error in LoadFileFromPackage :: ".
class tZipRecord : public ::tZipRecord {
protected:
    bool TakesEveryMatch() const override { return false; }
    void LoadFailed() override;
    void LoadFileFailed() override;
};

// Reads the package FileName into Rec like ::UpPackage, but every failure reaches the caller.
void UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec);
// The same for a package held in Source (read whole from its start); the record's name is "11".
void UpPackageFromStream(TStream& Source, std::unique_ptr<tZipRecord>& Rec);
} // namespace forzuoye

// One member to write: its name in the package ("\" between folder parts) and its bytes.
struct TPackageMember {
    QString Name;    // the member name
    QByteArray Data; // the member's bytes
};

// The bytes of a package file holding Members in order, each deflated at Level (zlib's levels),
// with Version in its trailer. Raises EPackageError for a name a reader could not find again
// (empty, holding "|" or a control character, blanks at an end, a leading double quote) and for
// members the readers' default limits refuse.
QByteArray BuildPackage(const QList<TPackageMember>& Members, int32_t Version, int Level = -1);
// Writes BuildPackage's bytes to FileName.
void WritePackage(const QString& FileName, const QList<TPackageMember>& Members, int32_t Version,
                  int Level = -1);
// The members for files and folders: a file is named by its file name, every file below a
// folder by its path relative to that folder with "\" between the parts, in sorted order.
// Raises EFOpenError for a path that does not exist or a file that cannot be read.
QList<TPackageMember> PackageMembersFromPaths(const QStringList& Paths);
