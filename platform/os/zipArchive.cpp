/*
 * Unpacks a ZIP archive in two passes over one open libzip handle. Both entry points open the
 * archive read-only with the library's consistency check and hand it to Extract. There
 * PlanExtraction reads every member to its end and turns the acceptable ones into TMember entries;
 * only then are folders created and files replaced one at a time by WriteMember. Errors travel as
 * EZipError, and the two holder types release the library's handles on the way out. A failure in
 * the second pass leaves the members already written in place.
 */
#include "platform/os/zipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zip.h>

#include "platform/rtl/paths.h"

namespace {
// Unpacked data passes through a buffer of this size, so a large member is never held whole in
// memory.
constexpr zip_int64_t ChunkSize = 64 * 1024;

// Closes the archive (without writing anything) when the extraction ends.
struct TArchive {
    zip_t* Zip = nullptr;
    ~TArchive()
    {
        if (Zip)
            zip_discard(Zip);
    }
};

// Closes a member when reading it ends.
struct TMemberFile {
    // ReadMember sets this back to null once it has closed the member itself, so that the
    // destructor does not close it a second time.
    zip_file_t* File = nullptr;
    ~TMemberFile()
    {
        if (File)
            zip_fclose(File);
    }
};

// One member to be written.
struct TMember {
    zip_uint64_t Index = 0;
    QString Name;   // the member name, "\" turned into "/", without a trailing "/"
    QString Target; // where it goes
    bool Folder = false;
    bool HasMode = false; // the archive stores Unix permission bits for it
    // The full st_mode value, file type included; WriteMember keeps only the lower nine bits.
    mode_t Mode = 0;
};

QString ErrorText(int Code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, Code);
    // The string belongs to the error object, so it is copied before zip_error_fini.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Reads member Index through, handing each chunk to Sink; raises EZipError when the member
// cannot be read whole or its checksum is wrong.
template <typename TSink>
void ReadMember(zip_t* Zip, zip_uint64_t Index, const QString& Name, TSink&& Sink)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(Zip, Index, 0, &stat) != 0)
        throw EZipError(
            QStringLiteral("member \"%1\": %2").arg(Name, QString::fromUtf8(zip_strerror(Zip))));
    TMemberFile member;
    member.File = zip_fopen_index(Zip, Index, 0);
    if (!member.File)
        throw EZipError(
            QStringLiteral("member \"%1\": %2").arg(Name, QString::fromUtf8(zip_strerror(Zip))));
    std::vector<char> buffer(ChunkSize);
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(member.File, buffer.data(), ChunkSize);
        if (n < 0)
            throw EZipError(QStringLiteral("member \"%1\": %2")
                                .arg(Name, QString::fromUtf8(zip_file_strerror(member.File))));
        if (n == 0)
            break;
        total += static_cast<zip_uint64_t>(n);
        Sink(buffer.data(), n);
    }
    // Closed by hand rather than left to TMemberFile, because the destructor drops the result and
    // an error reported here must fail the member.
    const int closed = zip_fclose(member.File);
    member.File = nullptr;
    if (closed != 0)
        throw EZipError(QStringLiteral("member \"%1\": %2").arg(Name, ErrorText(closed)));
    // The sizes are compared only where the library marks the stored one as valid. A member listed
    // with 100 bytes that ends after 60 is refused here.
    if ((stat.valid & ZIP_STAT_SIZE) && total != stat.size)
        throw EZipError(QStringLiteral("member \"%1\" is shorter than its stored size").arg(Name));
}

// Lists the members to write and checks every member of the archive; nothing is written.
std::vector<TMember> PlanExtraction(zip_t* Zip, const QString& Folder, TZipReport& Report)
{
    std::vector<TMember> members;
    const zip_int64_t count = zip_get_num_entries(Zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        const char* rawName = zip_get_name(Zip, index, ZIP_FL_ENC_GUESS);
        if (!rawName)
            throw EZipError(
                QStringLiteral("member %1: %2").arg(i).arg(QString::fromUtf8(zip_strerror(Zip))));
        TMember m;
        m.Index = index;
        m.Name = NormalizeSlashes(QString::fromUtf8(rawName));
        // The data is thrown away: this pass only proves that the member can be read. It runs
        // before the skip tests below, so a damaged member fails the extraction even if it would
        // have been left out.
        ReadMember(Zip, index, m.Name, [](const char*, zip_int64_t) {});

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(Zip, index, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            // Archives made on Unix keep st_mode in the upper 16 bits: 0x81A40000 gives 0x81A4,
            // octal 0100644, a regular file with mode 0644. Zero counts as no mode stored.
            m.Mode = static_cast<mode_t>(attributes >> 16);
            m.HasMode = m.Mode != 0;
        }
        if (m.HasMode && S_ISLNK(m.Mode)) {
            Report.Skipped << m.Name + QStringLiteral(": symbolic link");
            continue;
        }
        // Must come before the slashes are cut: "lang/" is a folder by its name alone, even
        // without mode bits, and is "lang" afterwards.
        m.Folder = m.Name.endsWith(u'/') || (m.HasMode && S_ISDIR(m.Mode));
        while (m.Name.endsWith(u'/'))
            m.Name.chop(1);
        // A name made only of slashes is empty by now, and SafeJoin answers the empty text for a
        // name it refuses, so the one test below catches both.
        m.Target = m.Name.isEmpty() ? QString() : SafeJoin(Folder, m.Name);
        if (m.Target.isEmpty()) {
            Report.Skipped << QString::fromUtf8(rawName) + QStringLiteral(": unsafe name");
            continue;
        }
        members.push_back(std::move(m));
    }
    return members;
}

// write may take fewer bytes than offered, so the loop moves on by what was taken and repeats a
// call that a signal interrupted. A result of zero counts as failure, since otherwise the loop
// might never end.
void WriteAll(int Fd, const char* Data, zip_int64_t Count, const QString& Path)
{
    while (Count > 0) {
        const ssize_t n = ::write(Fd, Data, static_cast<size_t>(Count));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EZipError(QStringLiteral("cannot write %1: %2")
                                .arg(Path, QString::fromLocal8Bit(std::strerror(errno))));
        Data += n;
        Count -= n;
    }
}

// Writes one file member beside its target and renames it into place.
void WriteMember(zip_t* Zip, const TMember& M)
{
    const QFileInfo target(M.Target);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder))
        throw EZipError(QStringLiteral("cannot create the folder %1").arg(folder));
    // rename cannot put a file over a folder. A symbolic link to a folder may pass, because rename
    // replaces the link itself and leaves the folder behind it alone.
    if (target.isDir() && !target.isSymLink())
        throw EZipError(QStringLiteral("%1 is a folder").arg(M.Target));

    // The archive's bits come first, then those of the regular file being replaced, then 0644. A
    // stored 0104755 becomes 0755, without set-user-id. lstat does not follow links, so a link's
    // target never lends its bits.
    mode_t mode = 0644;
    struct stat existing;
    if (M.HasMode)
        mode = M.Mode & 0777;
    else if (::lstat(QFile::encodeName(M.Target).constData(), &existing) == 0 &&
             S_ISREG(existing.st_mode))
        mode = existing.st_mode & 0777;

    // The temporary file shares the target's folder because rename works only within one file
    // system. mkstemp writes the final name over the X's in this array, so tmpPath names the real
    // file afterwards.
    QByteArray tmpPath = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() +
                                           QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(tmpPath.data());
    if (fd < 0)
        throw EZipError(QStringLiteral("cannot create a file in %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    bool closed = false;
    try {
        ReadMember(Zip, M.Index, M.Name,
                   [&](const char* data, zip_int64_t n) { WriteAll(fd, data, n, M.Target); });
        // mkstemp creates the file with mode 0600; fchmod sets the wanted bits exactly, unaffected
        // by the umask.
        const bool written = ::fchmod(fd, mode) == 0;
        // Set before close runs: whatever close answers, the handler below must not close the
        // descriptor again, as its number may already belong to another file.
        closed = true;
        if (::close(fd) != 0 || !written)
            throw EZipError(QStringLiteral("cannot write %1: %2")
                                .arg(M.Target, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        if (!closed)
            ::close(fd);
        ::unlink(tmpPath.constData());
        throw;
    }
    if (::rename(tmpPath.constData(), QFile::encodeName(M.Target).constData()) != 0) {
        // Saved first, because unlink may change errno.
        const int error = errno;
        ::unlink(tmpPath.constData());
        throw EZipError(QStringLiteral("cannot replace %1: %2")
                            .arg(M.Target, QString::fromLocal8Bit(std::strerror(error))));
    }
}

TZipReport Extract(zip_t* Zip, const QString& Folder)
{
    TZipReport report;
    const std::vector<TMember> members = PlanExtraction(Zip, Folder, report);
    for (const TMember& m : members) {
        if (m.Folder) {
            if (!QDir().mkpath(m.Target))
                throw EZipError(QStringLiteral("cannot create the folder %1").arg(m.Target));
        } else {
            WriteMember(Zip, m);
        }
        report.Extracted << m.Name;
    }
    return report;
}
} // namespace

TZipReport ExtractZipFile(const QString& ArchivePath, const QString& Folder)
{
    int error = 0;
    TArchive archive;
    archive.Zip =
        zip_open(QFile::encodeName(ArchivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.Zip)
        throw EZipError(QStringLiteral("cannot open %1: %2").arg(ArchivePath, ErrorText(error)));
    return Extract(archive.Zip, Folder);
}

TZipReport ExtractZipBytes(const QByteArray& Archive, const QString& Folder)
{
    // The library would take no bytes at all for an empty archive; a file of none is no
    // archive.
    if (Archive.isEmpty())
        throw EZipError(QStringLiteral("cannot open the archive: it holds no bytes"));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: the library reads straight from Archive, which must
    // stay unchanged until the extraction ends.
    zip_source_t* source = zip_source_buffer_create(
        Archive.constData(), static_cast<zip_uint64_t>(Archive.size()), 0, &error);
    TArchive archive;
    if (source)
        archive.Zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.Zip) {
        // An opened archive owns its source and zip_discard releases both; after a failed open the
        // source still belongs to this function.
        if (source)
            zip_source_free(source);
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw EZipError(QStringLiteral("cannot open the archive: %1").arg(text));
    }
    zip_error_fini(&error);
    return Extract(archive.Zip, Folder);
}
