/*
 * Reads and writes packages laid out as zlib-packed members, a reserved block, a packed index and
 * a trailer of index length and version. Loading works backwards from the trailer to the index,
 * then inflates the members one behind another into dataStream and adds a line "name|offset|size|"
 * for each. Lookups use only these lines and dataStream, so a package must be loaded, or its lines
 * and data supplied, before members can be fetched. fileList and FLines share their indexes, and
 * FLookupStale tells that the name tables no longer match them. BuildPackage produces the same
 * layout.
 */
#include "common/zipPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <zlib.h>

#include "common/myUtils.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace {
constexpr int64_t ReservedSize = 512;     // the reserved block before the index
constexpr int64_t CopyBlock = 20480;      // the block size of appending one stream to another
constexpr int64_t FirstChunk = 16384;     // the first output chunk of the inflater
constexpr int64_t LargestChunk = 1 << 20; // output chunks grow with the output up to this

// Reads little-endian on any host: the bytes 2C 01 00 00 give 300. The step through uint8_t keeps
// a byte above 127 from spreading its sign into the higher bits. The caller makes sure that four
// bytes are there.
int32_t int32At(const QByteArray& Bytes, int64_t Pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(Bytes.at(qsizetype(Pos + i)))) << (8 * i);
    return int32_t(v);
}

void appendInt32(QByteArray& Bytes, int32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes.append(char(uint32_t(Value) >> (8 * i)));
}

// Frees the inflater on every way out.
struct TInflater {
    z_stream zs{};
    bool open = false;
    ~TInflater()
    {
        if (open)
            inflateEnd(&zs);
    }
};

// Inflates the one zlib stream of Size bytes at Data and appends its bytes to Target, which
// may grow by at most Cap bytes. Bytes after the stream's end are ignored. Raises
// EPackageError, naming What, when the stream is damaged, ends early or grows beyond Cap.
void inflateInto(const char* Data, int64_t Size, QByteArray& Target, int64_t Cap,
                 const QString& What)
{
    TInflater inf;
    if (inflateInit(&inf.zs) != Z_OK)
        throw EPackageError(QStringLiteral("%1: the inflater could not start").arg(What));
    // Set only once inflateInit has succeeded, so the destructor does not end an inflater that was
    // not started.
    inf.open = true;
    inf.zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data));
    inf.zs.avail_in = uInt(Size);
    const int64_t start = Target.size();
    int64_t written = 0;
    for (;;) {
        // Chunks run 16384, 16384, 32768 and so on, as long as the output so far, up to the
        // largest. The one byte beyond Cap lets a stream that is too long show itself, while a
        // stream of exactly Cap bytes still has room to reach its end mark. It also keeps the
        // chunk from being zero.
        const int64_t chunk =
            std::min(std::clamp(written, FirstChunk, LargestChunk), Cap - written + 1);
        const int64_t need = start + written + chunk;
        // At least doubling the capacity keeps many small members appended to one Target from
        // copying it each time.
        if (need > Target.capacity())
            Target.reserve(std::max<int64_t>(need, Target.capacity() * 2));
        Target.resize(need);
        // Taken afresh in each round, because growing Target may have moved its bytes.
        inf.zs.next_out = reinterpret_cast<Bytef*>(Target.data() + start + written);
        inf.zs.avail_out = uInt(chunk);
        const int rc = inflate(&inf.zs, Z_NO_FLUSH);
        written += chunk - int64_t(inf.zs.avail_out);
        // Cuts off the unused part of the chunk before any way out, so Target ends with the last
        // inflated byte.
        Target.resize(start + written);
        if (written > Cap)
            throw EPackageError(QStringLiteral("%1 inflates beyond %2 bytes").arg(What).arg(Cap));
        if (rc == Z_STREAM_END)
            return;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            throw EPackageError(QStringLiteral("%1 does not inflate").arg(What));
        // With the input used up and room still left in the output, inflate can make no more
        // progress. Without this check a truncated stream would loop for ever on Z_BUF_ERROR.
        if (inf.zs.avail_in == 0 && inf.zs.avail_out != 0)
            throw EPackageError(QStringLiteral("%1 ends before its end mark").arg(What));
    }
}

QByteArray deflateBytes(const QByteArray& Data, int Level)
{
    // compressBound gives the worst case, so the output fits at any level; compress2 then sets len
    // to the length really used.
    uLongf len = compressBound(uLong(Data.size()));
    QByteArray out(qsizetype(len), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &len,
                  reinterpret_cast<const Bytef*>(Data.constData()), uLong(Data.size()),
                  Level) != Z_OK)
        throw EPackageError(QStringLiteral("zlib could not compress at level %1").arg(Level));
    out.resize(qsizetype(len));
    return out;
}

// Reads Buffer into Entry field by field, raising EReadError where it ends early.
void readEntry(TSingleFile& Entry)
{
    TMemoryStream buf(Entry.Buffer);
    Entry.FileSize = ReadIntegerFromStream(buf);
    const int32_t k = ReadIntegerFromStream(buf);
    // The name is taken straight from Buffer below, not through the stream, so its length has to
    // be checked here. The 8 there skips the two numbers in front of it.
    if (k < 0 || k > buf.Remaining())
        throw EReadError(QStringLiteral("The entry's name runs past its end"));
    Entry.FileName = Base64DecodeText(QString::fromLatin1(Entry.Buffer.constData() + 8, k));
}

// A name the readers find again by itself: the list line must cut back to exactly this name.
void checkMemberName(const QString& Name)
{
    const auto bad = [&](const char* why) {
        return EPackageError(QStringLiteral("Member name \"%1\" %2").arg(Name, QLatin1String(why)));
    };
    if (Name.isEmpty())
        throw bad("is empty");
    if (Name != Trim(Name))
        throw bad("has blanks at an end");
    if (Name.startsWith(u'"'))
        throw bad("begins with a double quote");
    for (const QChar c : Name) {
        // In the list line "|" ends the name: "a|b" would come back as "a", with "b" taken for the
        // offset.
        if (c == u'|' || c.unicode() < 32)
            throw bad("holds \"|\" or a control character");
    }
}
} // namespace

// Builds the index entry in Buffer: theSize, the length of the coded name, then the name in
// Base64. A coded name of 12 characters makes BufferLength 20. The size meant is the packed one,
// as the reader steps through the file by it.
void TSingleFile::SetInfo(const QString& theName, int32_t theSize)
{
    FileName = theName;
    FileSize = theSize;
    const QByteArray coded = Base64EncodeText(theName).toLatin1();
    Buffer.clear();
    appendInt32(Buffer, theSize);
    appendInt32(Buffer, int32_t(coded.size()));
    Buffer += coded;
    BufferLength = int32_t(coded.size()) + 8;
}

void TSingleFile::ReadInfo()
{
    try {
        readEntry(*this);
    } catch (...) {
        ShowMessage(QStringLiteral("TSingleFile.ReadInfo error"));
    }
}

void tZipRecord::Clear()
{
    fileList.Clear();
    dataStream.Clear();
    FLines.clear();
    // The name tables hold indexes into FLines, so they must not be used once the lines are gone.
    FLookupStale = true;
    name.clear();
    version = -1;
}

void tZipRecord::loadWith(const std::function<QByteArray()>& ReadBytes, const QString& Name)
{
    Clear();
    try {
        // Called inside the try, so a source that cannot be read ends in LoadFailed just like a
        // damaged package.
        const QByteArray bytes = ReadBytes();
        name = Name;
        readPackage(bytes, Name);
    } catch (...) {
        fileList.Clear();
        dataStream.Clear();
        FLines.clear();
        FLookupStale = true;
        // Has to be called while the exception is still being handled, since one override rethrows
        // it. The record is emptied first, so no half-loaded members are left whichever way
        // LoadFailed ends.
        LoadFailed();
    }
}

void tZipRecord::Load(const QString& FileName)
{
    AskedFileExists(FileName);
    loadWith(
        [&] {
            TMemoryStream file;
            file.LoadFromFile(FileName);
            return file.Bytes();
        },
        FileName);
}

void tZipRecord::LoadFromStream(TStream& Source)
{
    loadWith(
        [&] {
            TMemoryStream whole;
            whole.LoadFromStream(Source);
            return whole.Bytes();
        },
        QStringLiteral("11"));
}

void tZipRecord::readPackage(const QByteArray& f, const QString& FileName)
{
    const int64_t size = f.size();
    const auto damaged = [&](const QString& why) {
        return EPackageError(QStringLiteral("Damaged package \"%1\": %2").arg(FileName, why));
    };
    if (size < 4)
        throw damaged(QStringLiteral("the file is shorter than its trailer"));
    // Stored before the other checks, so the version stays set even if the load fails further on.
    version = int32At(f, size - 4);
    if (size < 8)
        throw damaged(QStringLiteral("the file is shorter than its trailer"));
    const int32_t indexLength = int32At(f, size - 8);
    if (indexLength <= 0 || indexLength > size - 8)
        throw damaged(QStringLiteral("the index length %1 does not fit the file").arg(indexLength));
    // Where the member data ends: a file of 10000 bytes with an index of 480 leaves 10000 - 8 -
    // 480 - 512 = 9000 bytes for members.
    const int64_t memberEnd = size - 8 - indexLength - ReservedSize;
    if (memberEnd < 0)
        throw damaged(QStringLiteral("the file has no room for its reserved block"));

    QByteArray index;
    inflateInto(f.constData() + size - 8 - indexLength, indexLength, index, Limits.MaxIndexSize,
                QStringLiteral("The index of \"%1\"").arg(FileName));
    TMemoryStream x(std::move(index));
    const int32_t count = x.Remaining() >= 4 ? ReadIntegerFromStream(x) : -1;
    if (count < 0)
        throw damaged(QStringLiteral("the index has no member count"));

    // Room for the members at four times their packed size is only address space until it
    // is written; it spares the copies of a growing buffer, and the slack is given back below.
    QByteArray data;
    data.reserve(std::min(Limits.MaxPackageData, memberEnd * 4 + FirstChunk));
    QStringList lines;
    int64_t fileOffset = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = x.Remaining() >= 4 ? ReadIntegerFromStream(x) : -1;
        // An entry has at least the 8 bytes of its two numbers.
        if (n < 8 || n > x.Remaining())
            throw damaged(QStringLiteral("index entry %1 does not fit the index").arg(i));
        TSingleFile entry;
        entry.Buffer = x.Bytes().mid(x.Position(), n);
        entry.BufferLength = n;
        // Steps by the stated length, so the next entry is found even if this one has bytes after
        // its name.
        x.Seek(n, TSeekOrigin::soCurrent);
        try {
            readEntry(entry);
        } catch (const EReadError&) {
            throw damaged(QStringLiteral("index entry %1 is damaged").arg(i));
        }
        // FileSize is the packed size. The check keeps fileOffset from passing memberEnd, so no
        // member reads into the reserved block or the index.
        if (entry.FileSize < 0 || entry.FileSize > memberEnd - fileOffset)
            throw damaged(QStringLiteral("member %1 runs outside the member data").arg(i));
        const int64_t offset = data.size();
        // The cap is the smaller of the limit for one member and what is left of the limit for
        // all. An entry of packed size 0 is not inflated and gets a line of size 0.
        if (entry.FileSize > 0)
            inflateInto(f.constData() + fileOffset, entry.FileSize, data,
                        std::min(Limits.MaxMemberSize, Limits.MaxPackageData - offset),
                        QStringLiteral("Member \"%1\" of \"%2\"").arg(entry.FileName, FileName));
        fileOffset += entry.FileSize;
        // Offset and size refer to the inflated data: members that inflate to 100 and 250 bytes
        // get "a|0|100|" and "b|100|250|".
        lines.append(entry.FileName + u'|' + QString::number(offset) + u'|' +
                     QString::number(data.size() - offset) + u'|');
    }
    // The members were inflated straight into their final place; this stands for Writedata.
    const int64_t end = data.size();
    data.squeeze();
    dataStream = TMemoryStream(std::move(data));
    // Leaves the position at the end, so that a later Writedata appends instead of writing over
    // the first member.
    dataStream.SetPosition(end);
    SetFileList(lines);
}

// Cuts the line once, ahead of the lookups. A line with unreadable numbers is kept with Valid
// false, so FLines stays in step with fileList and the error appears only when that member is
// fetched.
void tZipRecord::addLine(const QString& Line)
{
    fileList.Add(Line);
    TLine cut;
    QString text = Line;
    QString offset;
    QString size;
    GetHeadString(text, u'|', cut.Name);
    GetHeadString(text, u'|', offset);
    GetHeadString(text, u'|', size);
    int32_t o = 0;
    int32_t s = 0;
    cut.Valid = TryStrToInt(offset, o) && TryStrToInt(size, s);
    cut.Offset = o;
    cut.Size = s;
    FLines.push_back(std::move(cut));
}

// Returns the indexes of the matching lines, ascending and without repeats. A line matches if its
// name equals filename or contains a backslash followed by filename. The name "a\b\c.txt" has the
// tails "b\c.txt" and "c.txt", so "c.txt" and "b\c" both find it, but "a\b" does not.
tZipRecord::TMatches tZipRecord::matches(const QString& filename)
{
    // The tables are built at the first lookup after a change, so adding many lines costs one
    // sort.
    if (FLookupStale) {
        FByName.clear();
        FTails.clear();
        for (int i = 0; i < int(FLines.size()); ++i) {
            const QString& n = FLines[i].Name;
            FByName[n].append(i);
            for (qsizetype p = n.indexOf(u'\\'); p >= 0; p = n.indexOf(u'\\', p + 1))
                FTails.emplace_back(n.mid(p + 1), i);
        }
        std::sort(FTails.begin(), FTails.end());
        FLookupStale = false;
    }
    // A name contains "\" + filename exactly when one of its tails begins with filename, and
    // the tails that begin with filename stand together in sorted order.
    // Most names match once: the matches are kept without allocating, and sorted only when
    // there are several.
    TMatches found;
    if (const auto whole = FByName.constFind(filename); whole != FByName.cend())
        found.append(whole->constData(), whole->size());
    auto it = std::lower_bound(FTails.begin(), FTails.end(), filename,
                               [](const auto& tail, const QString& f) { return tail.first < f; });
    for (; it != FTails.end() && it->first.startsWith(filename); ++it)
        found.append(it->second);
    // One line can turn up through several tails: "x\x1\x2" is found twice for "x". Sorting also
    // restores package order, which decides the member that LoadFileFromPackage takes first.
    if (found.size() > 1) {
        std::sort(found.begin(), found.end());
        found.resize(std::unique(found.begin(), found.end()) - found.begin());
    }
    return found;
}

bool tZipRecord::LoadFileFromPackage(const QString& filename, TMemoryStream& theStream)
{
    // An empty package returns here, before theStream is cleared and without reporting a missing
    // file.
    if (fileList.Count() == 0)
        return false;
    bool result = false;
    try {
        theStream.Clear();
        for (const int i : matches(filename)) {
            const TLine& line = FLines[i];
            // Set before the line is checked, so true means that a name matched, even if
            // LoadFileFailed is called afterwards.
            result = true;
            if (!line.Valid)
                throw EConvertError(
                    QStringLiteral("Member line \"%1\" holds no offset and size").arg(fileList[i]));
            // With 100 bytes of data, offset 90 and size 10 pass, while offset 91 and size 10 are
            // refused.
            if (line.Offset < 0 || line.Size < 0 || line.Offset > dataStream.Size() - line.Size)
                throw EPackageError(
                    QStringLiteral("Member line \"%1\" lies outside the data").arg(fileList[i]));
            theStream.WriteBuffer(dataStream.Bytes().constData() + line.Offset, line.Size);
            // Otherwise the loop goes on and the matching members are joined in theStream in
            // package order.
            if (!TakesEveryMatch())
                break;
        }
        if (RewindsTarget())
            theStream.SetPosition(0);
    } catch (...) {
        LoadFileFailed();
    }
    if (!result)
        ReportMissingFile(name + QStringLiteral(": ") + filename);
    return result;
}

// Adds to the lines already there. An empty list changes nothing, so tables that are up to date
// stay in use.
void tZipRecord::SetFileList(const QStringList& inList)
{
    for (const QString& line : inList)
        addLine(line);
    FLookupStale = FLookupStale || !inList.isEmpty();
}

void tZipRecord::Writedata(TMemoryStream& inStream)
{
    writepureDataToStream(dataStream, inStream);
}

// The caller owns the copy and has to expect null for an empty package.
std::unique_ptr<TStringList> tZipRecord::getFileList() const
{
    if (fileList.Count() == 0)
        return nullptr;
    auto copy = std::make_unique<TStringList>();
    for (const QString& line : fileList.Lines())
        copy->Add(line);
    return copy;
}

void tZipRecord::LoadFailed()
{
    ShowMessage(QStringLiteral("TSingleFile.UpPackage error"));
}

void tZipRecord::LoadFileFailed()
{
    ShowMessage(QStringLiteral("TSingleFile.LoadFileFromPackage error"));
}

void UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec)
{
    // A record passed in is used again, and Load empties it first.
    if (!Rec)
        Rec = std::make_unique<tZipRecord>();
    Rec->Load(FileName);
}

void forzuoye::tZipRecord::LoadFailed()
{
    // Passes on the exception that loadWith is handling. A bare throw with no exception in hand
    // would end the program.
    throw;
}

void forzuoye::tZipRecord::LoadFileFailed()
{
    ShowMessage(QStringLiteral("Error in LoadFileFromPackage :: "));
}

void forzuoye::UpPackage(const QString& FileName, std::unique_ptr<tZipRecord>& Rec)
{
    // The record made here is forzuoye's own, so a failed load reaches the caller as an exception;
    // Rec then holds an emptied record.
    if (!Rec)
        Rec = std::make_unique<tZipRecord>();
    Rec->Load(FileName);
}

void forzuoye::UpPackageFromStream(TStream& Source, std::unique_ptr<tZipRecord>& Rec)
{
    if (!Rec)
        Rec = std::make_unique<tZipRecord>();
    Rec->LoadFromStream(Source);
}

// Copies the whole source, whatever its position, to the target's current position. 50000 bytes go
// over as 20480, 20480 and 9040.
void writepureDataToStream(TMemoryStream& target, TMemoryStream& source)
{
    try {
        const char* from = source.Bytes().constData();
        const int64_t size = source.Size();
        target.Reserve(target.Position() + size);
        for (int64_t done = 0; done < size; done += CopyBlock)
            target.WriteBuffer(from + done, std::min(CopyBlock, size - done));
    } catch (...) {
        ShowMessage(QStringLiteral("TSingleFile.writepureDataToStream error"));
    }
}

QByteArray BuildPackage(const QList<TPackageMember>& Members, int32_t Version, int Level)
{
    // Level -1 asks zlib for its default.
    if (Level < -1 || Level > 9)
        throw EPackageError(QStringLiteral("No zlib level %1").arg(Level));
    const TPackageLimits limits;
    QByteArray out;
    QByteArray index;
    appendInt32(index, int32_t(Members.size()));
    int64_t total = 0;
    for (const TPackageMember& m : Members) {
        checkMemberName(m.Name);
        // Counts unpacked bytes, because the reader's limits apply to the inflated data.
        total += m.Data.size();
        if (m.Data.size() > limits.MaxMemberSize || total > limits.MaxPackageData)
            throw EPackageError(
                QStringLiteral("Member \"%1\" makes the package too large to read").arg(m.Name));
        const QByteArray packed = deflateBytes(m.Data, Level);
        out += packed;
        TSingleFile entry;
        entry.SetInfo(m.Name, int32_t(packed.size()));
        appendInt32(index, entry.BufferLength);
        index += entry.Buffer;
    }
    if (index.size() > limits.MaxIndexSize)
        throw EPackageError(QStringLiteral("The index is too large to read"));
    // The order from here on is fixed by readPackage, which finds the version in the last four
    // bytes, the index length in the four before, and the index in front of them.
    out += QByteArray(ReservedSize, '\0');
    const QByteArray packedIndex = deflateBytes(index, Level);
    out += packedIndex;
    appendInt32(out, int32_t(packedIndex.size()));
    appendInt32(out, Version);
    return out;
}

void WritePackage(const QString& FileName, const QList<TPackageMember>& Members, int32_t Version,
                  int Level)
{
    // The package is complete in memory before the file is touched, so a refused member leaves an
    // existing file as it was.
    TMemoryStream(BuildPackage(Members, Version, Level)).SaveToFile(FileName);
}

QList<TPackageMember> PackageMembersFromPaths(const QStringList& Paths)
{
    const auto readFile = [](const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
        return file.readAll();
    };
    QList<TPackageMember> members;
    for (const QString& path : Paths) {
        const QFileInfo info(path);
        if (info.isFile()) {
            // A single file is stored under its bare name, without its folder.
            members.append({info.fileName(), readFile(path)});
        } else if (info.isDir()) {
            // From the absolute path: the iterator's names of a relative folder would otherwise
            // be taken as relative to the folder a second time.
            const QDir root(info.absoluteFilePath());
            QStringList relative;
            QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                relative.append(root.relativeFilePath(it.next()));
            // QDirIterator promises no order; sorting gives the same folder the same member order
            // each time.
            relative.sort();
            for (const QString& r : relative)
                members.append({QString(r).replace(u'/', u'\\'), readFile(root.filePath(r))});
        } else {
            throw EFOpenError(
                QStringLiteral("Cannot open \"%1\". No such file or folder").arg(path));
        }
    }
    return members;
}
