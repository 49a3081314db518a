// The classroom's package reader, the big-endian text decoder and the resources opened at
// start-up.
#include "platform/ui/testmain/testPaths.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "classroom/CommonUse.h"
#include "classroom/zipPackage.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// A record read from a package of Members written into Folder.
std::unique_ptr<classroom::tZipRecord> packageOf(const QTemporaryDir& Folder,
                                                 const QList<TPackageMember>& Members)
{
    // UpPackage fills the caller's pointer, which starts out empty here. Folder is owned by the
    // test and removes the file when it goes out of scope.
    const QString file = Folder.filePath("p.dat");
    WritePackage(file, Members, 3);
    std::unique_ptr<classroom::tZipRecord> record;
    classroom::UpPackage(file, record);
    return record;
}

TEST(ClassPackage, ReadByNameCopiesTheFirstMatchRewound)
{
    // A member matches when the name stands at the start of its line or right after a backslash,
    // and more text may follow it. So "pic\score1.png.bak" matches while "myscore1.png" does not.
    // Among several matches the order in the package decides, not how exact they are.
    const struct {
        const char* Why;
        QList<TPackageMember> Members;
        QByteArray Expected; // empty: no member matches
    } cases[] = {
        {"first matching line wins",
         {{"pic\\score1.png", "tail"}, {"score1.png", "exact"}},
         "tail"},
        {"exact name", {{"score1.png", "exact"}, {"pic\\score1.png", "tail"}}, "exact"},
        {"only a tail after a backslash", {{"pic\\score1.png", "tail"}}, "tail"},
        {"the name followed by more after a backslash", {{"pic\\score1.png.bak", "bak"}}, "bak"},
        {"the name as the tail of a longer name", {{"myscore1.png", "other"}}, ""},
        {"another member only", {{"score2.png", "two"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        QTemporaryDir folder;
        const auto record = packageOf(folder, c.Members);
        // The target starts with old bytes and a position of 4, so bytes left over or a missing
        // rewind would show. When no member matches, the target is emptied and rewound all the
        // same.
        TMemoryStream target(QByteArray("held before"));
        target.SetPosition(4);
        record->LoadFileFromPackage("score1.png", target);
        EXPECT_EQ(target.Bytes(), c.Expected);
        EXPECT_EQ(target.Position(), 0);
    }
}

TEST(ClassPackage, EmptyRecordLeavesTheCallersStreamAndHasNoList)
{
    // A record that never read a package returns without touching the target. This differs from a
    // loaded record that lacks the name, which empties it.
    classroom::tZipRecord record;
    TMemoryStream target(QByteArray("kept"));
    target.SetPosition(2);
    record.LoadFileFromPackage("score1.png", target);
    EXPECT_EQ(target.Bytes(), "kept");
    EXPECT_EQ(target.Position(), 2);
    EXPECT_EQ(record.getFileList(), nullptr);
}

TEST(ClassPackage, DamagedPackageRaisesToTheCallerAndLeavesNoMembers)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("p.dat");
    QByteArray bytes = BuildPackage({{"score1.png", QByteArray(500, 's')}}, 3);
    std::unique_ptr<classroom::tZipRecord> record;
    // Each case breaks the file differently: the first loses its last three bytes, the second
    // keeps its length but has its first four bytes overwritten, the third has no bytes at all.
    const struct {
        const char* Why;
        QByteArray Bytes;
    } cases[] = {
        {"cut short", bytes.left(bytes.size() - 3)},
        {"member damaged", QByteArray(4, 'x') + bytes.mid(4)},
        {"empty file", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TMemoryStream(c.Bytes).SaveToFile(file);
        // The same record pointer goes through all rounds. After a failure it must hold a record,
        // but one without a member list, so callers have to check the list and not just the
        // pointer.
        EXPECT_THROW(classroom::UpPackage(file, record), Exception);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->getFileList(), nullptr);
    }
    EXPECT_THROW(classroom::UpPackage(folder.filePath("none.dat"), record), Exception);
    // The recorder is shared by the tests of the program, so anything the failed reads reported
    // must not be left for the next one.
    MessageRecorder()->Clear();
}

TEST(ClassPackage, GetHeadStringKeepsTheQuotesOfAQuotedName)
{
    // The bar inside the quotes does not end the field, and the quotes stay part of it. Each call
    // also takes its field and the separator off the front of text, which is why the second call
    // finds "0".
    QString text = "\"pic|a b\"|0|5|";
    QString field;
    GetHeadString(text, u'|', field);
    EXPECT_EQ(field, "\"pic|a b\"");
    GetHeadString(text, u'|', field);
    EXPECT_EQ(field, "0");
}

TEST(ClassText, DecodesBigEndianUnitsUpToTheCarriageReturn)
{
    // Count is in bytes, not characters. Five bytes 0041 0042 00 give "AB" because the odd last
    // byte makes no unit; 000d ends the text wherever it stands, so at the front it gives an empty
    // string. A count of zero or less gives an empty string too.
    const struct {
        QByteArray Bytes;
        int64_t Count;
        QString Expected;
    } cases[] = {
        {QByteArray::fromHex("00410042000d0043"), 8, "AB"},
        {QByteArray::fromHex("0041004200"), 5, "AB"},
        {QByteArray::fromHex("00410042"), 4, "AB"},
        {QByteArray::fromHex("5b66751f"), 4, QString::fromUtf8("学生")},
        {QByteArray::fromHex("0041"), 0, ""},
        {QByteArray::fromHex("0041"), -3, ""},
        {QByteArray::fromHex("000d0041"), 4, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes.toHex().constData());
        // The old value shows that the result replaces the text instead of being added to it, also
        // when nothing is decoded.
        QString text = "old";
        classroom::DecodeUtf16BeText(c.Bytes.constData(), c.Count, text);
        EXPECT_EQ(text, c.Expected);
    }
}

class ClassResources : public ::testing::Test {
protected:
    void SetUp() override
    {
        // InitCommonResources looks for its files under this folder, so it has to be set before
        // any test calls it.
        SetProgramFolder(Folder.path());
        MessageRecorder()->Clear();
    }
    // The program folder outlives the fixture; without the reset later tests would look in a
    // temporary folder that has been deleted.
    void TearDown() override { SetProgramFolder({}); }
    // Bytes are written as they are, so the same helper serves for a good package and for a
    // damaged one. Without a call to it the package is missing.
    void writePackage(const QByteArray& Bytes)
    {
        QDir(Folder.path()).mkpath("vexa");
        TMemoryStream(Bytes).SaveToFile(Folder.filePath("vexa/imagesource_student.dat"));
    }

    QTemporaryDir Folder;
    classroom::TCommonResources Resources;
};

TEST_F(ClassResources, OpenAndFreeThePackageAndTheSchoolList)
{
    writePackage(BuildPackage({{"stu_aa.png", "aa"}, {"score3.png", "three"}}, 1));
    QDir(Folder.path()).mkpath("system");
    QFile schools(Folder.filePath("system/newschool.txt"));
    ASSERT_TRUE(schools.open(QIODevice::WriteOnly));
    // The carriage returns must not end up in the lines, and the last line end must not add an
    // empty third one.
    schools.write("1 one\r\n2 two\r\n");
    // Closing flushes the lines to disk before InitCommonResources reads the file.
    schools.close();

    classroom::InitCommonResources(Resources);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(Resources.ProgramFolder, QDir(Folder.path()).absolutePath() + "/");
    ASSERT_TRUE(Resources.ResourcePackage);
    TMemoryStream member;
    Resources.ResourcePackage->LoadFileFromPackage("score3.png", member);
    EXPECT_EQ(member.Bytes(), "three");
    ASSERT_TRUE(Resources.SchoolList);
    EXPECT_EQ(Resources.SchoolList->Lines(), (QStringList{"1 one", "2 two"}));
    for (const auto& s : Resources.ScratchStreams)
        EXPECT_TRUE(s);
    for (const auto& b : Resources.ScratchBitmaps)
        EXPECT_TRUE(b);

    // Freeing resets the pointers themselves, which is what lets a second call find nothing to do.
    classroom::FreeCommonResources(Resources);
    EXPECT_FALSE(Resources.ResourcePackage);
    EXPECT_FALSE(Resources.SchoolList);
    EXPECT_FALSE(Resources.ScratchStreams[0]);
    EXPECT_FALSE(Resources.ScratchBitmaps[1]);
    // Freeing twice finds nothing to free.
    classroom::FreeCommonResources(Resources);
}

TEST_F(ClassResources, MissingOrDamagedPackageIsToldAndNothingIsOpened)
{
    // The missing case has to run first: the damaged package stays in the folder once it is
    // written.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "missing");
        MessageRecorder()->Clear();
        if (damaged)
            writePackage(QByteArray(600, 'x'));
        classroom::TCommonResources r;
        classroom::InitCommonResources(r);
        // Exactly one message is expected in both cases, so a failure must not be reported twice.
        EXPECT_EQ(MessageRecorder()->Texts(),
                  QStringList{QString::fromUtf8("资源文件损坏,请重新下载..")});
        EXPECT_FALSE(r.ResourcePackage);
        EXPECT_FALSE(r.SchoolList);
        EXPECT_FALSE(r.ScratchStreams[0]);
        EXPECT_FALSE(r.ScratchBitmaps[0]);
        // The program folder is filled in even when the package fails; only what would be opened
        // after it stays empty.
        EXPECT_FALSE(r.ProgramFolder.isEmpty());
        // Freeing must also accept resources of which nothing was opened.
        classroom::FreeCommonResources(r);
    }
}

} // namespace

namespace {

TEST(ClassAssets, ThePaintedPackageHoldsEveryPictureTheClassroomReads)
{
    // This reads the package from the project's assets folder instead of one written by the test,
    // so it fails when a picture is missing there or was painted differently.
    SetProgramFolder(testpaths::BuildPath(CLASS_ASSETS_DIR));
    MessageRecorder()->Clear();
    classroom::TCommonResources r;
    classroom::InitCommonResources(r);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    ASSERT_TRUE(r.ResourcePackage);
    // A name the package lacks leaves the stream empty, and fromData then gives a null image.
    const auto picture = [&](const QString& name) {
        TMemoryStream s;
        r.ResourcePackage->LoadFileFromPackage(name, s);
        return QImage::fromData(s.Bytes());
    };
    // The name column's blue and the level column's orange; gold stars for the score, grey
    // ones for the rest.
    EXPECT_EQ(picture("stu_aa.png").pixel(10, 24) & 0xFFFFFF, 0x2F7FD8u);
    // pixel() carries the alpha in its top byte; the mask leaves only red, green and blue to
    // compare.
    EXPECT_EQ(picture("stu_bb.png").pixel(10, 24) & 0xFFFFFF, 0xF08A24u);
    for (int score = 1; score <= 5; ++score) {
        SCOPED_TRACE(score);
        const QImage image = picture(QString("score%1.png").arg(score));
        ASSERT_FALSE(image.isNull());
        // The stars are sampled 54 pixels apart from x = 42, so at 42, 96, 150, 204 and 258. For a
        // score of 3 the first three must be gold and the last two grey.
        for (int star = 0; star < 5; ++star)
            EXPECT_EQ(image.pixel(42 + star * 54, 60) & 0xFFFFFF,
                      star < score ? 0xF2B01Eu : 0xDDE2E8u);
    }
    classroom::FreeCommonResources(r);
    // There is no fixture here to reset the folder, so the test does it itself.
    SetProgramFolder({});
}

} // namespace
