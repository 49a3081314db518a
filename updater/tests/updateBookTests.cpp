/*
 * Checks the records of installed and downloaded packages and the two places where packages are
 * applied. TUpdateBook writes both lists, and its ApplyDownloadedPackages unpacks archives from
 * temp/ and moves their records from the downloaded list to the installed one, leaving the
 * updater's own package where it is. TUpdateHandOver does the opposite half for the main client:
 * after Start it polls for the ready mark and then applies just that package. The tests prepare a
 * folder, run one of the two, and compare the files and both lists afterwards.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "common/localLine.h"
#include "updater/updateBook.h"
#include "updater/updateHandOver.h"
#include "updaterTestSupport.h"

using namespace updater;
using updatertest::TProgramFolder;

namespace {
const QString InstalledList = QStringLiteral("configs/update.lst");
const QString DownloadedList = QStringLiteral("configs/downloaded.ini");
const QString ReadyMark = QStringLiteral("configs/ready.ini");
} // namespace

TEST(UpdateBook, ARecordReplacesItsNameInPlaceOrIsAppended)
{
    TProgramFolder folder;
    // The empty record in the middle has to survive the rewriting, at its own position.
    folder.WriteRecords(InstalledList, {"a.zip 1 x [system]", "", "b.zip 1 x []"});
    TUpdateBook book(folder.Path());
    book.LoadInstalledVersions();
    // Replaces version 1 where it stands and drops the remote name after the bracketed folder.
    book.RecordInstalledVersion("b.zip 2 y [] remote/b.zip");
    // Names are matched by exact letters here, so "B.zip" is a new record and goes to the end.
    book.RecordInstalledVersion("B.zip 3 y []");
    // Runs of blanks shrink to one: the stored record is "c.zip 4 z [lesson]".
    book.RecordInstalledVersion("  c.zip   4  z  [lesson]  ");
    EXPECT_EQ(folder.Records(InstalledList), QStringList({"a.zip 1 x [system]", "", "b.zip 2 y []",
                                                          "B.zip 3 y []", "c.zip 4 z [lesson]"}));

    book.RecordDownloadedPackage("d.zip 1 x [] d");
    book.RecordDownloadedPackage("d.zip 2 x [] d");
    EXPECT_EQ(folder.Records(DownloadedList), QStringList({"d.zip 2 x []"}));
}

TEST(UpdateBook, LinesThatAreNoRecordStayAsTheyStood)
{
    // Records are stored in encoded form, so the expected bytes are built with the same encoder.
    const QByteArray a = EncodeLocalLine(QStringLiteral("a.zip 1 x [system]")).toLatin1();
    const QByteArray b = EncodeLocalLine(QStringLiteral("b.zip 1 x []")).toLatin1();
    QByteArray garbage;
    // Gives 64 different bytes from 0x80 up, starting 0x80, 0xA5, 0xCA. None of them is a carriage
    // return or line feed, so the garbage stays one line.
    for (int i = 0; i < 64; ++i)
        garbage += char(0x80 + (i * 37) % 128);
    const struct {
        const char* What;
        QByteArray File;
        QByteArray Kept; // what stays of the damaged part, with its line break
    } cases[] = {
        {"cut inside the last record", a + "\r\n" + b.left(b.size() / 2), b.left(b.size() / 2)},
        {"a garbage line between records", a + "\r\n" + garbage + "\r\n" + b + "\r\n", garbage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TProgramFolder folder;
        folder.Write(InstalledList, c.File);
        TUpdateBook book(folder.Path());
        book.LoadInstalledVersions();
        // The new list replaces the old file whole: one opened before still reads the old.
        QFile before(folder.File(InstalledList));
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        book.RecordInstalledVersion("c.zip 2 y []");
        // The handle opened earlier still gives the full old content. Writing into the existing
        // file would show here, and an interrupted write could then leave half a list.
        EXPECT_EQ(before.readAll(), c.File);
        const QByteArray written = folder.Read(InstalledList);
        EXPECT_TRUE(written.startsWith(a + "\r\n")) << written.toStdString();
        // The damaged part is kept byte for byte and has a line break after it, even where the
        // file had ended without one.
        EXPECT_TRUE(written.contains("\r\n" + c.Kept + "\r\n")) << written.toStdString();
        EXPECT_TRUE(
            written.endsWith(EncodeLocalLine(QStringLiteral("c.zip 2 y []")).toLatin1() + "\r\n"));
        // Nothing but the finished file is left in the folder.
        EXPECT_EQ(QDir(folder.File("configs")).entryList(QDir::Files), QStringList({"update.lst"}));
    }
}

TEST(UpdateBook, TheUpdaterAppliesEveryPackageButItsOwn)
{
    TProgramFolder folder;
    updatertest::WriteZip(folder.File("temp/lesson.zip"), {{"kecheng/one.txt", "one"}});
    updatertest::WriteZip(folder.File("temp/Tolquin.zip"), {{"Tolquin", "new updater"}});
    folder.Write("temp/notes.txt", "plain");
    // Four kinds of record: an archive to unpack, the updater's own package, a file that is no
    // zip, and a record whose file is not in temp/.
    folder.WriteRecords(DownloadedList, {"lesson.zip 3 x [system]", "Tolquin.zip 7 x []",
                                         "notes.txt 2 x []", "missing.zip 4 x [system]"});
    TUpdateBook book(folder.Path());
    book.LoadInstalledVersions();
    book.ApplyDownloadedPackages();

    // The bracketed folder is the target, and paths inside the archive are kept below it: [system]
    // and kecheng/one.txt give system/kecheng/one.txt.
    EXPECT_EQ(folder.Read("system/kecheng/one.txt"), "one");
    EXPECT_FALSE(folder.Exists("temp/lesson.zip"));
    EXPECT_FALSE(folder.Exists("Tolquin"));
    EXPECT_TRUE(folder.Exists("temp/Tolquin.zip"));
    EXPECT_TRUE(folder.Exists("temp/notes.txt"));
    // missing.zip counts as installed although there was nothing to unpack, so its record does not
    // come back at each start.
    EXPECT_EQ(folder.Records(InstalledList),
              QStringList({"lesson.zip 3 x [system]", "missing.zip 4 x [system]"}));
    // What is not applied keeps both its file and its record, in the old order.
    EXPECT_EQ(folder.Records(DownloadedList),
              QStringList({"Tolquin.zip 7 x []", "notes.txt 2 x []"}));
}

TEST(UpdateBook, NamesThatLeaveTheProgramFolderAreNotApplied)
{
    TProgramFolder folder;
    updatertest::WriteZip(folder.File("temp/up.zip"), {{"x.txt", "x"}});
    // An archive with one escaping entry and one good one: the first is skipped and the second is
    // still unpacked.
    updatertest::WriteZip(folder.File("temp/mixed.zip"),
                          {{"../escaped.txt", "bad"}, {"good.txt", "good"}});
    folder.WriteRecords(DownloadedList, {"up.zip 1 x [..]", "up.zip 1 x [/etc]",
                                         "../outside.zip 1 x []", "mixed.zip 1 x [system]"});
    TUpdateBook book(folder.Path());
    book.ApplyDownloadedPackages();

    EXPECT_FALSE(folder.Exists("x.txt"));
    // A record with a target outside the folder is dropped, but its archive stays in temp/
    // untouched.
    EXPECT_TRUE(folder.Exists("temp/up.zip"));
    EXPECT_EQ(folder.Read("system/good.txt"), "good");
    EXPECT_FALSE(folder.Exists("system/../escaped.txt"));
    EXPECT_FALSE(QFile::exists(folder.Path() + "../escaped.txt"));
    // The skipped entry does not make mixed.zip a failure, so it is recorded.
    EXPECT_EQ(folder.Records(InstalledList), QStringList({"mixed.zip 1 x [system]"}));
    EXPECT_TRUE(folder.Records(DownloadedList).isEmpty());
}

TEST(UpdateBook, ADamagedArchiveIsDroppedUnrecordedAndTheOthersAreApplied)
{
    TProgramFolder folder;
    folder.Write("system/keep.txt", "installed");
    // Starts with the signature of a zip entry, so looking at the first bytes would not be enough
    // to find the damage.
    folder.Write("temp/broken.zip", "PK\x03\x04 not an archive");
    updatertest::WriteZip(folder.File("temp/good.zip"), {{"good.txt", "good"}});
    folder.WriteRecords(InstalledList, {"broken.zip 1 x [system]"});
    folder.WriteRecords(DownloadedList, {"broken.zip 2 x [system]", "good.zip 1 x [system]"});
    TUpdateBook book(folder.Path());
    book.LoadInstalledVersions();
    book.ApplyDownloadedPackages();

    EXPECT_EQ(folder.Read("system/keep.txt"), "installed");
    EXPECT_EQ(folder.Read("system/good.txt"), "good");
    EXPECT_FALSE(folder.Exists("temp/broken.zip"));
    // broken.zip keeps its old version 1, so a later comparison with version 2 still finds it out
    // of date.
    EXPECT_EQ(folder.Records(InstalledList),
              QStringList({"broken.zip 1 x [system]", "good.zip 1 x [system]"}));
    // The failed package leaves the downloaded list too; otherwise each start would try it again.
    EXPECT_TRUE(folder.Records(DownloadedList).isEmpty());
    EXPECT_TRUE(folder.Read("configs/update.log").contains("broken.zip"));
}

TEST(UpdateHandOver, NothingChangesWithoutTheReadyMark)
{
    TProgramFolder folder;
    updatertest::WriteZip(folder.File("temp/Tolquin.zip"), {{"Tolquin", "new"}});
    folder.WriteRecords(DownloadedList, {"Tolquin.zip 2 x []"});
    TUpdateHandOver handOver(folder.Path());
    handOver.Start();
    // Several polls without the mark must change nothing and must keep the polling alive, as the
    // updater may still be downloading.
    for (int i = 0; i < 3; ++i)
        handOver.PollUpdateReady();
    EXPECT_TRUE(handOver.Polling());
    EXPECT_FALSE(folder.Exists("Tolquin"));
    EXPECT_TRUE(folder.Exists("temp/Tolquin.zip"));
    EXPECT_EQ(folder.Records(DownloadedList), QStringList({"Tolquin.zip 2 x []"}));
}

TEST(UpdateHandOver, TheMainClientAppliesOnlyTheUpdatersOwnPackage)
{
    TProgramFolder folder;
    updatertest::WriteZip(folder.File("temp/Tolquin.zip"), {{"Tolquin", "new updater"}});
    updatertest::WriteZip(folder.File("temp/lesson.zip"), {{"one.txt", "one"}});
    // Surrounds the right record with near misses: another package, the same name in other
    // letters, and another extension. All three must stay.
    folder.WriteRecords(DownloadedList, {"Tolquin.zip 8 x []", "lesson.zip 3 x [system]",
                                         "tolquin.zip 9 x []", "Tolquin.txt 1 x []"});
    folder.WriteRecords(InstalledList, {"lesson.zip 2 x [system]", "Tolquin.zip 7 x []"});
    folder.Write(ReadyMark, "1\r\n");
    TUpdateHandOver handOver(folder.Path());
    handOver.Start();
    // Nothing was loaded beforehand: every record reads configs/update.lst afresh.
    handOver.PollUpdateReady();

    EXPECT_EQ(folder.Read("Tolquin"), "new updater");
    EXPECT_FALSE(folder.Exists("temp/Tolquin.zip"));
    EXPECT_TRUE(folder.Exists("temp/lesson.zip"));
    // Version 8 takes the place of version 7, and lesson.zip keeps version 2 because its package
    // waits for the updater.
    EXPECT_EQ(folder.Records(InstalledList),
              QStringList({"lesson.zip 2 x [system]", "Tolquin.zip 8 x []"}));
    EXPECT_EQ(folder.Records(DownloadedList),
              QStringList({"lesson.zip 3 x [system]", "tolquin.zip 9 x []", "Tolquin.txt 1 x []"}));
    // Removing the mark and ending the polling go together: the hand-over is done once per mark.
    EXPECT_FALSE(folder.Exists(ReadyMark));
    EXPECT_FALSE(handOver.Polling());
}

TEST(UpdateHandOver, ADamagedUpdaterPackageIsDroppedAndPollingStops)
{
    TProgramFolder folder;
    folder.Write("Tolquin", "old updater");
    folder.Write("temp/Tolquin.zip", "garbage");
    folder.WriteRecords(DownloadedList, {"Tolquin.zip 8 x []"});
    folder.Write(ReadyMark, "1\r\n");
    TUpdateHandOver handOver(folder.Path());
    handOver.Start();
    handOver.PollUpdateReady();

    // A package that cannot be read must leave the working updater in place.
    EXPECT_EQ(folder.Read("Tolquin"), "old updater");
    EXPECT_FALSE(folder.Exists("temp/Tolquin.zip"));
    EXPECT_TRUE(folder.Records(DownloadedList).isEmpty());
    // No version was installed, so the list is not even created.
    EXPECT_FALSE(folder.Exists(InstalledList));
    EXPECT_FALSE(folder.Exists(ReadyMark));
    // The failure uses up the mark, the package and its record, so nothing is left to poll for and
    // the attempt is not repeated.
    EXPECT_FALSE(handOver.Polling());
}
