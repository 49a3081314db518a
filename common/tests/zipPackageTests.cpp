/*
 * Builds package files in a temporary folder, reads them back through two readers, tZipRecord and
 * forzuoye::tZipRecord, and compares bytes, list lines, versions and reported messages. The
 * readers share one file format but differ in policy: the first joins every matching member and
 * reports a damaged package as a message, the second takes the first match and raises. Damage is
 * made by taking a good package apart, changing one number and putting it together again. Reported
 * messages collect in one shared recorder, so a test must clear it before it checks them.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "common/myUtils.h"
#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"

namespace {
// Reads four bytes, lowest first. The step through uint8_t matters: a plain char may be signed,
// and a byte such as 0xFD would otherwise spread ones over the higher bits. The caller must make
// sure that four bytes exist at pos.
int32_t int32At(const QByteArray& b, qsizetype pos)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[pos + i])) << (8 * i);
    return int32_t(v);
}

// Overwrites in place and does not grow the array. Shifting the unsigned value keeps negative
// numbers well defined: -3 is stored as FD FF FF FF.
void setInt32(QByteArray& b, qsizetype pos, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char(uint32_t(v) >> (8 * i));
}

QByteArray int32Bytes(int32_t v)
{
    QByteArray b(4, '\0');
    setInt32(b, 0, v);
    return b;
}

// A zlib stream of data (qCompress puts its length in front of one).
QByteArray deflated(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

// The parts of a package file, to be damaged one at a time.
struct Parts {
    QByteArray members; // the member data
    QByteArray index;   // the inflated index
    int32_t version = 0;

    // Works backwards from the end: the version is the last four bytes, the index length l the
    // four before it, then come the packed index and a reserved block of 512 bytes. For a file of
    // 600 bytes with l = 40, the index starts at 552 and the members fill the first 40 bytes.
    // Nothing is checked, so only a well-formed package may be passed.
    explicit Parts(const QByteArray& file)
    {
        const int32_t l = int32At(file, file.size() - 8);
        version = int32At(file, file.size() - 4);
        members = file.left(file.size() - 8 - l - 512);
        TMemoryStream packed(file.mid(file.size() - 8 - l, l));
        TMemoryStream out;
        DecompressStream(out, packed);
        index = out.Bytes();
    }

    // Packs the index again and writes its new length, so after a change to the index the outer
    // layout still holds and a reader fails on the changed number alone.
    QByteArray file() const
    {
        const QByteArray packed = deflated(index);
        return members + QByteArray(512, '\0') + packed + int32Bytes(int32_t(packed.size())) +
               int32Bytes(version);
    }
};

// Each test gets its own folder, which is deleted together with the fixture.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The recorder outlives a single test, so messages left by an earlier one would spoil the
        // comparisons.
        MessageRecorder()->Clear();
    }

    // The file is flushed and closed when f goes out of scope, before the caller opens the path.
    // With the default name each call replaces the previous package, so a record must be loaded
    // before the next one is written.
    QString write(const QByteArray& bytes, const QString& name = "p.dat")
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QString package(const QList<TPackageMember>& members, int32_t version = 7)
    {
        return write(BuildPackage(members, version));
    }

    static QStringList lines(const tZipRecord& rec)
    {
        // The list is null when nothing was loaded or the load failed; both show up as no lines.
        const auto list = rec.getFileList();
        return list ? list->Lines() : QStringList();
    }

    // What a read by name gives: the bytes, or nothing when no member matched.
    template <class Record> static std::optional<QByteArray> read(Record& rec, const QString& name)
    {
        TMemoryStream s;
        // A missing member and an empty one must stay distinct: the first gives nullopt, the
        // second an empty array.
        if (!rec.LoadFileFromPackage(name, s))
            return std::nullopt;
        // Both readers leave the target at its end. This would not hold for a form that rewinds.
        EXPECT_EQ(s.Position(), s.Size());
        return s.Bytes();
    }

    QTemporaryDir dir;
};
} // namespace

TEST_F(PackageTest, ReadsMembersIntoOneStreamWithRunningOffsets)
{
    const QString path =
        package({{"a\\ten.txt", QByteArray(10, 'a')}, {"twenty.bin", QByteArray(20, 'b')}});
    std::unique_ptr<tZipRecord> rec;
    // UpPackage creates the record when the pointer is null.
    UpPackage(path, rec);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, path);
    EXPECT_EQ(rec->version, 7);
    // A list line is name|offset|size|, counted in the inflated data: ten.txt fills bytes 0 to 9,
    // so twenty.bin starts at 10.
    EXPECT_EQ(lines(*rec), QStringList({"a\\ten.txt|0|10|", "twenty.bin|10|20|"}));
    EXPECT_EQ(read(*rec, "ten.txt"), QByteArray(10, 'a'));
    EXPECT_EQ(read(*rec, "twenty.bin"), QByteArray(20, 'b'));
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());

    // A second read into the same record replaces what it held.
    UpPackage(package({{"one", "1"}}, 3), rec);
    EXPECT_EQ(rec->version, 3);
    EXPECT_EQ(lines(*rec), QStringList({"one|0|1|"}));
}

TEST_F(PackageTest, NamesMatchWholeOrAfterABackslashExactly)
{
    // A request matches the full name or the part that starts right after a backslash, with letter
    // case respected. That part may run on beyond the request, so "b.png" finds "x\b.png.bak",
    // while "score1.png" does not find "myscore1.png".
    struct Case {
        const char* what;
        QList<TPackageMember> members;
        QString request;
        std::optional<QByteArray> everyMatch; // the main client's reader
        std::optional<QByteArray> firstMatch; // the homework program's reader
    } cases[] = {
        {"bare name finds the foldered member", {{"a\\b.png", "AB"}}, "b.png", "AB", "AB"},
        {"full name", {{"a\\b.png", "AB"}}, "a\\b.png", "AB", "AB"},
        {"letter case counts", {{"a\\b.png", "AB"}}, "B.png", {}, {}},
        {"slash is not a folder mark", {{"a\\b.png", "AB"}}, "a/b.png", {}, {}},
        {"a longer name after the backslash", {{"x\\b.png.bak", "BAK"}}, "b.png", "BAK", "BAK"},
        {"tail without a backslash", {{"myscore1.png", "M"}}, "score1.png", {}, {}},
        {"two folders, same file name", {{"x\\b.png", "X"}, {"y\\b.png", "Y"}}, "b.png", "XY", "X"},
        {"folder first, then bare",
         {{"pic\\score1.png", "P"}, {"score1.png", "S"}},
         "score1.png",
         "PS",
         "P"},
        {"two folders of one name",
         {{"img\\a.png", "1"}, {"b.png", "-"}, {"img\\a.png", "2"}},
         "img\\a.png",
         "12",
         "1"},
        {"deep folder part", {{"k\\img\\a.png", "D"}}, "img\\a.png", "D", "D"},
        {"Chinese name", {{"棋盘\\黑子.png", "Z"}}, "黑子.png", "Z", "Z"},
        {"no such member", {{"a.png", "A"}}, "c.png", {}, {}},
    };
    for (const Case& c : cases) {
        const QString path = package(c.members);
        std::unique_ptr<tZipRecord> main;
        UpPackage(path, main);
        // Matches are joined in package order: "b.png" with members X and Y reads as "XY".
        EXPECT_EQ(read(*main, c.request), c.everyMatch) << c.what;
        std::unique_ptr<forzuoye::tZipRecord> homework;
        forzuoye::UpPackage(path, homework);
        // The same file read by the other reader stops at the first match, "X" in that example.
        EXPECT_EQ(read(*homework, c.request), c.firstMatch) << c.what;
    }
}

TEST_F(PackageTest, EmptyMembersAndEmptyRecords)
{
    std::unique_ptr<tZipRecord> rec;
    UpPackage(package({{"empty.txt", {}}, {"full.txt", "x"}}), rec);
    EXPECT_EQ(read(*rec, "empty.txt"), QByteArray());
    // An empty member takes no room, so the next one has the same offset, 0.
    EXPECT_EQ(lines(*rec), QStringList({"empty.txt|0|0|", "full.txt|0|1|"}));

    // A record that holds nothing leaves the target as it was, content and position.
    for (tZipRecord* empty : {static_cast<tZipRecord*>(new tZipRecord),
                              static_cast<tZipRecord*>(new forzuoye::tZipRecord)}) {
        std::unique_ptr<tZipRecord> owner(empty);
        TMemoryStream target(QByteArray("kept"));
        // A position in the middle reveals a rewind as well as a move to the end.
        target.SetPosition(2);
        EXPECT_FALSE(owner->LoadFileFromPackage("full.txt", target));
        EXPECT_EQ(target.Bytes(), QByteArray("kept"));
        EXPECT_EQ(target.Position(), 2);
        EXPECT_EQ(owner->getFileList(), nullptr);
        EXPECT_EQ(owner->version, -1);
    }

    // A package of no members answers false for every name.
    UpPackage(package({}), rec);
    // The record held full.txt a moment ago, so this also shows that a reload drops the old
    // members.
    EXPECT_EQ(read(*rec, "full.txt"), std::nullopt);
    // The version tells an empty package from a record that was never loaded, which has -1.
    EXPECT_EQ(rec->version, 7);
}

TEST_F(PackageTest, LongAndWideNamesReadBackUnchanged)
{
    // In UTF-8 this name takes 7 + 60 + 1 + 6 + 4 = 78 bytes, enough to make the encoded name wrap
    // onto a second line.
    const QString longName = QString("folder\\") + QString(60, u'n') + "\\围棋.png";
    TSingleFile entry;
    entry.SetInfo(longName, 1234);
    EXPECT_EQ(entry.BufferLength, entry.Buffer.size());
    EXPECT_TRUE(entry.Buffer.contains("\r\n")); // more than 57 UTF-8 bytes
    TSingleFile back;
    // Only the raw buffer is handed over, so name and size have to be rebuilt from it.
    back.Buffer = entry.Buffer;
    back.ReadInfo();
    EXPECT_EQ(back.FileName, longName);
    EXPECT_EQ(back.FileSize, 1234);

    std::unique_ptr<tZipRecord> rec;
    UpPackage(package({{longName, "L"}}), rec);
    EXPECT_EQ(read(*rec, "围棋.png"), QByteArray("L"));
    EXPECT_EQ(read(*rec, longName), QByteArray("L"));

    // An entry shorter than its own lengths is reported and keeps what was read.
    TSingleFile cut;
    // Ten bytes hold the member size but not the whole name, so FileSize is set and FileName stays
    // empty.
    cut.Buffer = entry.Buffer.left(10);
    cut.ReadInfo();
    EXPECT_EQ(cut.FileSize, 1234);
    EXPECT_TRUE(cut.FileName.isEmpty());
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"TSingleFile.ReadInfo error"}));
}

TEST_F(PackageTest, DamagedPackagesGiveAClearErrorAndNoMembers)
{
    const QByteArray good = BuildPackage({{"pic\\a.png", QByteArray(1000, 'a')}}, 7);
    // Offsets in the inflated index of one member: count, N, S, K.
    const auto patchIndex = [&](qsizetype at, int32_t value) {
        // A fresh copy for each call keeps the damages from adding up. Position 0 is the member
        // count, 4 the entry length, 8 the packed member size and 12 the name length.
        Parts p(good);
        setInt32(p.index, at, value);
        return p.file();
    };
    // Each row breaks one rule of the format. "member cut short" takes 4 off the packed size,
    // which cuts away the checksum that ends a zlib stream.
    struct Case {
        const char* what;
        QByteArray file;
        // The version is taken before the index length: six bytes are enough to know it, three are
        // not and leave -1.
        int32_t version; // as far as it was read
        // The bounds stand in the order member, index, whole package. The member inflates to 1000
        // bytes, so 100 and 999 are both exceeded, each by a different check.
        TPackageLimits limits = {};
    } cases[] = {
        {"three bytes", good.right(3), -1},
        {"six bytes", good.right(6), int32At(good, good.size() - 4)},
        {"index length negative", good.left(good.size() - 8) + int32Bytes(-5) + int32Bytes(7), 7},
        {"index length past the start",
         good.left(good.size() - 8) + int32Bytes(good.size()) + int32Bytes(7), 7},
        {"no reserved block", good.right(int32At(good, good.size() - 8) + 8), 7},
        {"index not zlib",
         [&] {
             QByteArray b = good;
             // This is the first byte of the packed index. The low four bits of a zlib header must
             // be 8, and those of 'Z' are 10.
             b[b.size() - 8 - int32At(good, good.size() - 8)] = 'Z';
             return b;
         }(),
         7},
        {"member count negative", patchIndex(0, -1), 7},
        {"more members than entries", patchIndex(0, 2), 7},
        {"entry length below 8", patchIndex(4, 4), 7},
        {"entry length past the index", patchIndex(4, 100000), 7},
        {"name length past the entry", patchIndex(12, 1000), 7},
        {"name length negative", patchIndex(12, -3), 7},
        {"member size negative", patchIndex(8, -1), 7},
        {"member size past the member data", patchIndex(8, good.size()), 7},
        {"member cut short", patchIndex(8, int32At(Parts(good).index, 8) - 4), 7},
        {"member not zlib",
         [&] {
             QByteArray b = good;
             // Member data starts at the beginning of the file, so this spoils the header of the
             // first member in the same way.
             b[0] = 0;
             return b;
         }(),
         7},
        {"member inflates past its bound", good, 7, {100, 1 << 20, 1 << 20}},
        {"members inflate past the package bound", good, 7, {1 << 20, 1 << 20, 999}},
        {"index inflates past its bound", good, 7, {1 << 20, 10, 1 << 20}},
    };
    for (const Case& c : cases) {
        const QString path = write(c.file);
        MessageRecorder()->Clear();
        // The record is made beforehand because its limits must be in place before the package is
        // read.
        std::unique_ptr<tZipRecord> main = std::make_unique<tZipRecord>();
        main->Limits = c.limits;
        UpPackage(path, main);
        ASSERT_TRUE(main) << c.what;
        EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"TSingleFile.UpPackage error"}))
            << c.what;
        // The name is set although the load failed, since the file itself could be opened.
        EXPECT_EQ(main->name, path) << c.what;
        EXPECT_EQ(main->version, c.version) << c.what;
        EXPECT_EQ(main->getFileList(), nullptr) << c.what;
        EXPECT_EQ(read(*main, "a.png"), std::nullopt) << c.what;

        auto homework = std::make_unique<forzuoye::tZipRecord>();
        homework->Limits = c.limits;
        // Same damage, other policy: the error reaches the caller, yet the version read so far
        // remains and no member list is left behind.
        EXPECT_THROW(forzuoye::UpPackage(path, homework), EPackageError) << c.what;
        EXPECT_EQ(homework->version, c.version) << c.what;
        EXPECT_EQ(homework->getFileList(), nullptr) << c.what;
    }

    // The good package passes both, and a missing file fails before anything is set.
    std::unique_ptr<forzuoye::tZipRecord> homework;
    forzuoye::UpPackage(write(good), homework);
    EXPECT_EQ(read(*homework, "a.png"), QByteArray(1000, 'a'));
    EXPECT_THROW(forzuoye::UpPackage(dir.filePath("none.dat"), homework), EFOpenError);
    // The earlier good load had set name and version 7; after the failed open neither remains.
    EXPECT_TRUE(homework->name.isEmpty());
    EXPECT_EQ(homework->version, -1);
}

TEST_F(PackageTest, ListLinesThatPointOutsideTheDataAreReported)
{
    struct Case {
        const char* what;
        QString request;
        QStringList messagesMain;
    } cases[] = {
        {"inside", "a.png", {}},
        {"past the end", "b.png", {"TSingleFile.LoadFileFromPackage error"}},
        {"negative offset", "c.png", {"TSingleFile.LoadFileFromPackage error"}},
        {"no numbers", "d.png", {"TSingleFile.LoadFileFromPackage error"}},
    };
    // The data is three bytes long. b.png would need bytes 2 to 11, c.png starts before the data,
    // and d.png has no readable offset.
    const QStringList list = {"a.png|0|3|", "b.png|2|10|", "c.png|-1|2|", "d.png|x|1|"};
    TMemoryStream data(QByteArray("xyz"));
    tZipRecord main;
    // List and data are set by hand, because a package that loads cannot be used to produce such
    // lines.
    main.SetFileList(list);
    main.Writedata(data);
    forzuoye::tZipRecord homework;
    homework.SetFileList(list);
    homework.Writedata(data);
    EXPECT_EQ(lines(main), list);
    for (const Case& c : cases) {
        MessageRecorder()->Clear();
        TMemoryStream target;
        // The answer is true even for a bad line: it says that a name matched, not that the bytes
        // could be read. The failure shows only in the messages.
        EXPECT_TRUE(main.LoadFileFromPackage(c.request, target)) << c.what;
        EXPECT_EQ(MessageRecorder()->Texts(), c.messagesMain) << c.what;
        MessageRecorder()->Clear();
        EXPECT_TRUE(homework.LoadFileFromPackage(c.request, target)) << c.what;
        EXPECT_EQ(MessageRecorder()->Texts().size(), c.messagesMain.size()) << c.what;
        if (!c.messagesMain.isEmpty()) {
            EXPECT_EQ(MessageRecorder()->Texts()[0], "Error in LoadFileFromPackage :: ");
        }
    }
    TMemoryStream target;
    // The failed reads have not harmed the record; the good line still works.
    main.LoadFileFromPackage("a.png", target);
    EXPECT_EQ(target.Bytes(), QByteArray("xyz"));
}

TEST_F(PackageTest, WriterRefusesNamesTheReadersCouldNotFindAgain)
{
    // Names are kept in lines split at '|', so a bar or a line break inside a name would tear its
    // line apart.
    for (const QString& bad : {QString(), QString("a|b"), QString(" lead"), QString("trail "),
                               QString("\"q\""), QString("line\nbreak")})
        EXPECT_THROW(BuildPackage({{bad, "x"}}, 1), EPackageError) << bad.toStdString();
    // Name and data are fine here, so the refusal concerns the third argument; zlib's compression
    // levels end at 9.
    EXPECT_THROW(BuildPackage({{"a", "x"}}, 1, 11), EPackageError);
}

TEST_F(PackageTest, MembersFromFoldersAreNamedByTheirRelativePath)
{
    QDir root(dir.filePath("src"));
    ASSERT_TRUE(root.mkpath("pic/deep"));
    // ASSERT_TRUE needs a function returning void and leaves only this lambda, so the test goes on
    // after a failed open.
    const auto put = [&](const QString& rel, const QByteArray& data) {
        QFile f(root.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    put("b.txt", "B");
    put("pic/score1.png", "S");
    put("pic/deep/x.png", "X");
    put("loose.txt", "L");

    // A folder yields names relative to itself, with backslashes; a file given directly yields its
    // bare name. score1.png therefore enters twice, once as pic\score1.png.
    const QList<TPackageMember> members =
        PackageMembersFromPaths({root.path(), root.filePath("pic/score1.png")});
    QStringList names;
    for (const TPackageMember& m : members)
        names.append(m.Name);
    EXPECT_EQ(names, QStringList({"b.txt", "loose.txt", "pic\\deep\\x.png", "pic\\score1.png",
                                  "score1.png"}));
    EXPECT_THROW(PackageMembersFromPaths({dir.filePath("missing")}), EFOpenError);
    // A folder named relative to the working folder gives the same members.
    {
        // The working folder belongs to the whole process, so it is put back before the
        // comparison.
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QStringList relativeNames;
        for (const TPackageMember& m : PackageMembersFromPaths({QStringLiteral("src")}))
            relativeNames.append(m.Name);
        QDir::setCurrent(before);
        EXPECT_EQ(relativeNames,
                  QStringList({"b.txt", "loose.txt", "pic\\deep\\x.png", "pic\\score1.png"}));
    }

    const QString path = dir.filePath("out.dat");
    WritePackage(path, members, 12, 9);
    std::unique_ptr<tZipRecord> rec;
    UpPackage(path, rec);
    EXPECT_EQ(rec->version, 12);
    // Both copies of score1.png match, and this reader joins them.
    EXPECT_EQ(read(*rec, "score1.png"), QByteArray("SS"));
    EXPECT_EQ(read(*rec, "deep\\x.png"), QByteArray("X"));
}

namespace {
// A form that takes the first match, raises every failure and rewinds the target: the three
// choices a reader can make besides the two built here.
class RaisingForm : public tZipRecord {
protected:
    bool TakesEveryMatch() const override { return false; }
    // A bare throw passes on the exception being handled, so these two overrides work only when
    // called from inside a catch block; elsewhere the program would terminate.
    void LoadFailed() override { throw; }
    void LoadFileFailed() override { throw; }
    bool RewindsTarget() const override { return true; }
};
} // namespace

TEST_F(PackageTest, AFormChoosesOnlyItsPolicies)
{
    RaisingForm rec;
    rec.Load(package({{"pic\\score1.png", "P"}, {"score1.png", "S"}}));
    TMemoryStream target;
    EXPECT_TRUE(rec.LoadFileFromPackage("score1.png", target));
    EXPECT_EQ(target.Bytes(), QByteArray("P"));
    EXPECT_EQ(target.Position(), 0);
    EXPECT_FALSE(rec.LoadFileFromPackage("none.png", target));
    // A miss in a loaded record empties the target, which still held "P". A record without data
    // leaves it untouched.
    EXPECT_EQ(target.Size(), 0);

    rec.SetFileList({"bad.png|9|9|"});
    EXPECT_THROW(rec.LoadFileFromPackage("bad.png", target), EPackageError);
    EXPECT_THROW(rec.Load(dir.filePath("none.dat")), EFOpenError);
    // The overrides take the place of the reporting, so nothing may reach the recorder.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

// The stream loader reads the same package as the file loader, names it "11", leaves the
// source where the reader can read it again, and raises for a damaged one.
TEST(PackageFromStream, ReadsWholeStreamAndRaisesOnDamage)
{
    const QByteArray bytes = BuildPackage(
        {{QStringLiteral("a\\config.txt"), "cfg"}, {QStringLiteral("b.png"), "png"}}, 7);
    TMemoryStream source(bytes);
    source.SetPosition(5); // read from its start whatever its position
    std::unique_ptr<forzuoye::tZipRecord> rec;
    forzuoye::UpPackageFromStream(source, rec);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->name, QStringLiteral("11"));
    EXPECT_EQ(rec->version, 7);
    TMemoryStream out;
    ASSERT_TRUE(rec->LoadFileFromPackage(QStringLiteral("config.txt"), out));
    EXPECT_EQ(out.Bytes(), QByteArray("cfg"));

    // With three bytes gone the tail is read out of step: index length and version are both taken
    // from the wrong places.
    TMemoryStream broken(bytes.left(bytes.size() - 3));
    EXPECT_THROW(forzuoye::UpPackageFromStream(broken, rec), EPackageError);
    // The members of the good load before it must not survive the failure.
    EXPECT_EQ(rec->getFileList(), nullptr);
    TMemoryStream empty;
    EXPECT_THROW(forzuoye::UpPackageFromStream(empty, rec), EPackageError);
}
