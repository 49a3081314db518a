/*
 * Builds small zip archives with libzip and checks what the extractor writes, skips and refuses.
 * MakeArchive turns a list of members into archive bytes, Extract passes them on as a file or from
 * memory, and the returned report is compared with the tree actually found on disk. The
 * parameterized tests run once for each of the two input forms, which must behave alike. Together
 * they fix the rules: nothing lands outside the target folder, links and set-id bits are not taken
 * over, and a damaged archive changes nothing.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

#include "platform/os/zipArchive.h"

namespace {
// One member of an archive made by a test.
struct TEntry {
    QString Name;
    QByteArray Data;
    uint32_t Mode = 0; // Unix mode stored with it; 0 = none (an archive made elsewhere)
    bool Folder = false;
};

// Writes an archive with the given members (stored uncompressed unless Compress).
QByteArray MakeArchive(const std::vector<TEntry>& Entries, bool Compress = false)
{
    // libzip writes to a path, so the archive is made in a temporary folder that disappears once
    // its bytes have been read back.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("made.zip"));
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    for (const TEntry& e : Entries) {
        const QByteArray name = e.Name.toUtf8();
        zip_int64_t index;
        if (e.Folder) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The buffer must come from malloc, because the last argument of zip_source_buffer
            // hands it to libzip, which frees it. At least one byte is requested so that an empty
            // member still has a valid pointer.
            void* copy = std::malloc(static_cast<size_t>(std::max<qsizetype>(e.Data.size(), 1)));
            std::memcpy(copy, e.Data.constData(), static_cast<size_t>(e.Data.size()));
            zip_source_t* source =
                zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(e.Data.size()), 1);
            index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
            zip_set_file_compression(zip, static_cast<zip_uint64_t>(index),
                                     Compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        }
        EXPECT_GE(index, 0) << e.Name.toStdString();
        // The Unix mode sits in the upper 16 bits of the attributes: a regular file with 0755 is
        // 0x81ED and is stored as 0x81ED0000. Without a mode the member is marked as made on DOS,
        // so no permissions can be read from it.
        zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0,
                                         e.Mode ? ZIP_OPSYS_UNIX : ZIP_OPSYS_DOS,
                                         e.Mode ? e.Mode << 16 : 0);
    }
    // libzip writes the archive on closing, so the file cannot be read before this.
    EXPECT_EQ(zip_close(zip), 0);
    QFile file(QFile::decodeName(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    // The marker text keeps a missing file apart from an empty one in a failed comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
}

uint32_t ModeOf(const QString& Path)
{
    // lstat looks at a link itself instead of its target. The mask keeps the set-id and sticky
    // bits, so a test can notice them; 0 means that the path could not be examined.
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Every path under Folder, relative to it, sorted.
QStringList Tree(const QString& Folder)
{
    QStringList paths;
    // Hidden and system entries are included, so a forgotten temporary file or a dangling link
    // would show up in the result.
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(Folder).relativeFilePath(it.next());
    // The iterator promises no order, and the tests compare whole lists.
    paths.sort();
    return paths;
}

// Extracts Archive into Folder through the file form or the memory form.
TZipReport Extract(bool FromFile, const QByteArray& Archive, const QString& Folder)
{
    if (!FromFile)
        return ExtractZipBytes(Archive, Folder);
    // The archive goes into a folder of its own, so it does not appear in the tree under the
    // target.
    QTemporaryDir dir;
    const QString path = dir.filePath("package.zip");
    WriteFile(path, Archive);
    return ExtractZipFile(path, Folder);
}

// The parameter chooses the input form: true reads the archive from a file, false from memory.
class ZipArchive : public ::testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(FileAndMemory, ZipArchive, ::testing::Values(true, false));
} // namespace

TEST_P(ZipArchive, ExtractsEveryMemberReplacingFilesInPlace)
{
    QTemporaryDir root;
    const QString dest = root.filePath("program");
    WriteFile(dest + "/top.txt", "old content");
    // Mixing in i >> 7 keeps the bytes from simply repeating every 256, which makes lost or
    // doubled data easier to notice.
    QByteArray big(200 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 31) ^ (i >> 7));
    const QByteArray archive = MakeArchive({{"top.txt", "new"},
                                            {"sub/deep/file.bin", big},
                                            {"empty/", {}, 0, true},
                                            {"win\\style.txt", "backslashes"}},
                                           true);

    const TZipReport report = Extract(GetParam(), archive, dest);
    // The report follows the archive's order and uses cleaned names: the folder loses its slash
    // and the backslash becomes one. Parent folders made on the way, such as "sub", appear in the
    // tree below but not here.
    EXPECT_EQ(report.Extracted,
              (QStringList{"top.txt", "sub/deep/file.bin", "empty", "win/style.txt"}));
    EXPECT_TRUE(report.Skipped.isEmpty());
    EXPECT_EQ(ReadFile(dest + "/top.txt"), "new");
    EXPECT_EQ(ReadFile(dest + "/sub/deep/file.bin"), big);
    EXPECT_EQ(ReadFile(dest + "/win/style.txt"), "backslashes");
    EXPECT_EQ(Tree(dest), (QStringList{"empty", "sub", "sub/deep", "sub/deep/file.bin", "top.txt",
                                       "win", "win/style.txt"}))
        << "no temporary file is left behind";
}

TEST_P(ZipArchive, MembersThatWouldLeaveTheFolderAreSkipped)
{
    QTemporaryDir root;
    const QString dest = root.filePath("program");
    // The names climb with "..", start at the root or name a drive, with either kind of slash. For
    // example, "a/../../evil2.txt" enters a, returns to the target and then goes one level above
    // it.
    const QStringList unsafe = {"../evil1.txt",  "a/../../evil2.txt",    "/evil3.txt",
                                "..\\evil4.txt", "a\\..\\..\\evil5.txt", "C:/evil6.txt",
                                "C:evil7.txt",   "sub/../../evil8.txt"};
    // Ordinary members stand before and after the bad ones, to show that a skipped member does not
    // end the extraction.
    std::vector<TEntry> entries = {{"good.txt", "kept"}};
    for (const QString& name : unsafe)
        entries.push_back({name, "escaped"});
    entries.push_back({"after.txt", "also kept"});

    const TZipReport report = Extract(GetParam(), MakeArchive(entries), dest);
    EXPECT_EQ(report.Extracted, (QStringList{"good.txt", "after.txt"}));
    QStringList skipped;
    // The report quotes the name as the archive stores it, backslashes included, unlike the names
    // of extracted members.
    for (const QString& name : unsafe)
        skipped << name + ": unsafe name";
    EXPECT_EQ(report.Skipped, skipped);
    // The tree is taken one level above the target, where a member that climbed out by one step
    // would land.
    EXPECT_EQ(Tree(root.path()), (QStringList{"program", "program/after.txt", "program/good.txt"}));
}

TEST_P(ZipArchive, SymbolicLinksAreSkipped)
{
    QTemporaryDir root;
    const QString dest = root.filePath("program");
    // In a zip a link is a member whose mode says S_IFLNK and whose data is the target path. It
    // must not come out as a link, nor as a text file holding that path.
    const TZipReport report = Extract(
        GetParam(),
        MakeArchive({{"link", "/etc/passwd", S_IFLNK | 0777}, {"plain.txt", "x", S_IFREG | 0644}}),
        dest);
    EXPECT_EQ(report.Extracted, QStringList{"plain.txt"});
    EXPECT_EQ(report.Skipped, QStringList{"link: symbolic link"});
    EXPECT_EQ(Tree(dest), QStringList{"plain.txt"});
}

TEST_P(ZipArchive, PermissionBitsAreKeptWithoutSetIdBits)
{
    QTemporaryDir root;
    const QString dest = root.filePath("program");
    WriteFile(dest + "/was700", "old");
    // Gives the existing file a mode unlike the default for new files, so the test can tell
    // whether it was kept.
    ASSERT_EQ(::chmod(QFile::encodeName(dest + "/was700").constData(), 0700), 0);
    struct Case {
        const char* name;
        uint32_t stored;
        uint32_t expected;
    };
    // The stored mode is cut down to its permission bits, so 04755 becomes 0755 and 01777 becomes
    // 0777. Without a stored mode, a replaced file keeps its own (was700) and a new one gets 0644
    // (fresh).
    const Case cases[] = {
        {"radiz", S_IFREG | 0755, 0755},
        {"data.txt", S_IFREG | 0644, 0644},
        {"setuid", S_IFREG | 04755, 0755},
        {"setgid", S_IFREG | 02750, 0750},
        {"sticky", S_IFREG | 01777, 0777},
        {"private", S_IFREG | 0600, 0600},
        {"was700", 0, 0700},
        {"fresh", 0, 0644},
    };
    std::vector<TEntry> entries;
    for (const Case& c : cases)
        entries.push_back({c.name, "body", c.stored});
    Extract(GetParam(), MakeArchive(entries), dest);
    for (const Case& c : cases)
        EXPECT_EQ(ModeOf(dest + "/" + c.name), c.expected) << c.name;
}

TEST_P(ZipArchive, ADamagedArchiveWritesNothing)
{
    QTemporaryDir root;
    const QString dest = root.filePath("program");
    WriteFile(dest + "/first.txt", "installed");
    const QByteArray good =
        MakeArchive({{"first.txt", "replacement"}, {"second.txt", "SECOND-MEMBER-DATA"}});
    QByteArray badChecksum = good;
    // The member is stored uncompressed, so its text can be found in the archive. Changing one
    // letter of it leaves the structure valid and makes only the checksum wrong.
    const qsizetype at = badChecksum.indexOf("SECOND-MEMBER-DATA");
    ASSERT_GT(at, 0);
    badChecksum[at + 3] = 'x';

    // Besides the bad checksum: half an archive, which has lost the directory at its end, a
    // signature with nothing useful behind it, and no bytes at all.
    const QByteArray damaged[] = {badChecksum, good.left(good.size() / 2),
                                  QByteArray("PK\x03\x04 not really an archive"), QByteArray()};
    for (const QByteArray& archive : damaged) {
        EXPECT_THROW(Extract(GetParam(), archive, dest), EZipError) << archive.size();
        EXPECT_EQ(Tree(dest), QStringList{"first.txt"});
        // The first member is intact in the checksum case, yet its file must stay as it was, so
        // replacing files one by one while still reading would fail here.
        EXPECT_EQ(ReadFile(dest + "/first.txt"), "installed");
    }
    EXPECT_THROW(ExtractZipFile(root.filePath("absent.zip"), dest), EZipError);
}
