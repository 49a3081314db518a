/*
 * Follows a package update from the server's reply to the file on disk. The reply is parsed into
 * records, BuildDownloadList compares them with the packages in the folder and gives a work list
 * with the expected versions, and a thread fetches that list entry by entry, reporting its
 * progress in words. Data is gathered in a file with the prefix tmp_, and the old package must
 * survive any result whose length or version differs from the list. A local test server supplies
 * the packages and can be told to shorten, lengthen or stall its answers.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "common/zipPackage.h"
#include "homework/DownloadReSourceFile.h"
#include "homework/tests/packageServer.h"
#include "platform/net/tests/loopback.h"

namespace {

using hwtest::TPackageServer;

// A file that cannot be opened gives the same empty array as an empty one, so a missing package
// shows up as a mismatch in the comparison.
QByteArray fileBytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces whatever the file held. ASSERT_TRUE needs a function that returns void, and on failure
// it leaves only this helper: the calling test goes on.
void writeBytes(const QString& Path, const QByteArray& Bytes)
{
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

// A package of about Size bytes of version Version.
QByteArray packageOf(int32_t Version, int Size = 3000)
{
    QByteArray noise;
    // Seeded from the version, so a version gives the same bytes on every run and another version
    // gives different ones. The sum is unsigned and wraps by rule. Noise hardly compresses, which
    // keeps the package well above the 1000 bytes that the resume test cuts from it.
    uint32_t x = 12345u + uint32_t(Version);
    for (int i = 0; i < Size; ++i) {
        x = x * 1103515245u + 12345u;
        // The top byte is used because the low bits of such a generator repeat after a short
        // cycle.
        noise.append(char(x >> 24));
    }
    return BuildPackage({{QStringLiteral("config.txt"), noise}}, Version, 0);
}

TEST(VersionReply, CutsRecordsAndStopsAtANonNumber)
{
    // A record has five fields, and the fifth may be empty, which is why most end in "~~". The
    // third record has "x" as its version, so parsing stops there: two records, one problem, and
    // d.dat is lost although it is well formed.
    const homework::TVersionReply r =
        homework::ParseVersionReply(QStringLiteral("a.dat~3~100~http://h/pkg~x~"
                                                   "b.dat~0~5~http://h/pkg~~"
                                                   "c.dat~x~5~http://h/pkg~~d.dat~1~1~u~~"));
    ASSERT_EQ(r.Records.size(), 2u);
    EXPECT_EQ(r.Records[0].Name, QStringLiteral("a.dat"));
    EXPECT_EQ(r.Records[0].Version, 3);
    EXPECT_EQ(r.Records[0].Size, 100);
    EXPECT_EQ(r.Records[0].Url, QStringLiteral("http://h/pkg"));
    // Version 0 is accepted by the parser; it is BuildDownloadList that leaves such a record out.
    EXPECT_EQ(r.Records[1].Version, 0);
    EXPECT_EQ(r.Problems.size(), 1);
    EXPECT_TRUE(homework::ParseVersionReply(QStringLiteral("  ")).Records.empty());
}

TEST(VersionReply, PlainNamesOnly)
{
    // The name becomes part of a path and a field in a list split at blanks, so path separators,
    // colons, ".." and white space are all refused.
    for (const char* bad :
         {"", "../x.dat", "a/b.dat", "a\\b.dat", "..", "c:x.dat", "a b.dat", "a\tb.dat"})
        EXPECT_FALSE(homework::IsPlainPackageName(QString::fromUtf8(bad))) << bad;
    // Length counts too: many file systems allow at most 255 in a name, and this one has 256.
    EXPECT_FALSE(homework::IsPlainPackageName(QString(256, u'a')));
    for (const char* good : {"a.dat", "teachclass.db", "class_12.dat", "课程.dat"})
        EXPECT_TRUE(homework::IsPlainPackageName(QString::fromUtf8(good))) << good;
}

class DownloadListTest : public ::testing::Test {
protected:
    // Ends in a slash because file names are appended to it directly.
    QString folder() const { return FDir.path() + u'/'; }
    QTemporaryDir FDir;
};

TEST_F(DownloadListTest, QueuesMissingAndOlderPackagesInReverseOrder)
{
    // Already at the listed version 4, so it is not queued. The next one has 2 against a listed 3
    // and is, and so is broken.dat, whose content is no package at all.
    WritePackage(folder() + "same.dat", {{QStringLiteral("m"), "x"}}, 4);
    WritePackage(folder() + "old.dat", {{QStringLiteral("m"), "x"}}, 2);
    writeBytes(folder() + "broken.dat", "not a package");
    writeBytes(folder() + "teachclass.db", "sqlite");
    const homework::TDownloadList list = homework::BuildDownloadList(
        folder(), QStringLiteral("same.dat~4~10~http://h/p~~old.dat~3~11~http://h/p~~"
                                 "zero.dat~0~1~http://h/p~~teachclass.db~9~1~http://h/p~~"
                                 "broken.dat~1~12~http://h/p~~../up.dat~1~1~http://h/p~~"
                                 "new.dat~1~13~http://h/p~~"));
    // The work list runs in reverse order of the reply. Its entries are parted by a space and hold
    // name, size and address; the versions travel separately in Versions.
    EXPECT_EQ(list.List, QStringLiteral("new.dat~13~http://h/p broken.dat~12~http://h/p "
                                        "old.dat~11~http://h/p"));
    EXPECT_EQ(list.Versions.value(QStringLiteral("old.dat")), 3);
    // Four entries stay out of the list, same.dat, zero.dat, teachclass.db and ../up.dat, yet just
    // one is reported as skipped.
    EXPECT_EQ(list.Skipped.size(), 1);
    EXPECT_TRUE(homework::BuildDownloadList(folder(), QString()).List.isEmpty());
}

// Runs a thread over List into Folder and collects its words until it ends.
struct TRun {
    TRun(const QString& List, const QString& Folder, QHash<QString, int32_t> Versions = {})
        : Thread(std::make_unique<homework::TDownloadPackageThread>(List, QString(), Folder))
    {
        // The versions and the callback are set before Start, because the thread may need them at
        // once. The callback keeps this, so a TRun must not be moved while its thread lives.
        Thread->ExpectedVersions = std::move(Versions);
        Thread->OnSendOut = [this](QString& Word) { Words.append(Word); };
        Thread->Start();
    }
    bool Ended()
    {
        // Either word ends a run. False means that neither came within the time limit, so callers
        // assert on it before they look at Words.
        return loopback::WaitUntil(
            [this] {
                return Words.contains(QStringLiteral("workend")) ||
                       Words.contains(QStringLiteral("error"));
            },
            20000);
    }
    std::unique_ptr<homework::TDownloadPackageThread> Thread;
    QStringList Words;
};

TEST_F(DownloadListTest, FetchesEveryEntryAndResumesAPartial)
{
    TPackageServer server;
    const QByteArray a = packageOf(2);
    const QByteArray b = packageOf(5);
    server.SetPackage(QStringLiteral("a.dat"), a);
    server.SetPackage(QStringLiteral("b.dat"), b);
    // The first 1000 bytes of b.dat are already here, so its request must start at 1000, while
    // a.dat has no partial and starts at 0.
    writeBytes(folder() + "tmp_b.dat", b.left(1000));
    writeBytes(folder() + "a.dat", "old package");
    const QString url = server.Url(QStringLiteral("/pkg"));
    // Each arg call fills the lowest number still open: first the size of b, then the address in
    // both places, then the size of a.
    TRun run(QStringLiteral("b.dat~%1~%2 a.dat~%3~%2").arg(b.size()).arg(url).arg(a.size()),
             folder(), {{QStringLiteral("a.dat"), 2}, {QStringLiteral("b.dat"), 5}});
    ASSERT_TRUE(run.Ended());
    // One "end" comes for each file and a single "workend" closes the list.
    EXPECT_EQ(run.Words, QStringList({"begin", "end", "end", "workend"}));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], std::make_pair(QStringLiteral("b.dat"), int64_t(1000)));
    EXPECT_EQ(requests[1], std::make_pair(QStringLiteral("a.dat"), int64_t(0)));
    EXPECT_EQ(fileBytes(folder() + "b.dat"), b);
    EXPECT_EQ(fileBytes(folder() + "a.dat"), a);
    EXPECT_FALSE(QFile::exists(folder() + "tmp_a.dat"));
    // The value is a fraction, so 1.0 means that everything is loaded.
    EXPECT_FLOAT_EQ(run.Thread->LoadingPercent(), 1.0f);
}

TEST_F(DownloadListTest, ABadResultNeverReplacesThePackage)
{
    struct Case {
        const char* What;
        TPackageServer::TMode Mode;
        QByteArray Partial; // what tmp_ holds before
        int32_t Version;    // the listed version
        bool PartialStays;  // kept for a resume
    };
    const QByteArray good = packageOf(3);
    // A transfer cut short keeps its partial, since the bytes so far are right and can be resumed.
    // The others are dropped because a resume would build on wrong data. In the third case the
    // server sends from the beginning although 500 bytes are there, and in the last a package of
    // version 3 meets a listed 4.
    for (const Case& c :
         {Case{"shorter", TPackageServer::TMode::Truncate, {}, 3, true},
          Case{"longer", TPackageServer::TMode::Longer, {}, 3, false},
          Case{"fstart ignored", TPackageServer::TMode::NoStart, good.left(500), 3, false},
          Case{"other version", TPackageServer::TMode::Normal, {}, 4, false}}) {
        // Each case has its own folder, so a partial kept by one cannot turn the next into a
        // resume.
        QTemporaryDir dir;
        const QString f = dir.path() + u'/';
        writeBytes(f + "p.dat", "the old package");
        if (!c.Partial.isEmpty())
            writeBytes(f + "tmp_p.dat", c.Partial);
        TPackageServer server;
        server.SetPackage(QStringLiteral("p.dat"), good);
        server.SetMode(c.Mode);
        TRun run(QStringLiteral("p.dat~%1~%2").arg(good.size()).arg(server.Url("/pkg")), f,
                 {{QStringLiteral("p.dat"), c.Version}});
        ASSERT_TRUE(run.Ended()) << c.What;
        EXPECT_EQ(run.Words.last(), QStringLiteral("error")) << c.What;
        EXPECT_EQ(fileBytes(f + "p.dat"), QByteArray("the old package")) << c.What;
        EXPECT_EQ(QFile::exists(f + "tmp_p.dat"), c.PartialStays) << c.What;
    }
    // An unsafe name writes nothing anywhere, and a size that is not a number is an error.
    for (const char* list :
         {"../p.dat~5~http://127.0.0.1:1/pkg", "p.dat~x~http://127.0.0.1:1/pkg"}) {
        TRun run(QString::fromLatin1(list), folder());
        ASSERT_TRUE(run.Ended()) << list;
        // The word "error" must come alone, without the "begin" that opens the successful run
        // above.
        EXPECT_EQ(run.Words, QStringList({"error"})) << list;
    }
    // The cases above used folders of their own, so anything found here would come from the two
    // refused lists.
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(FDir.path() + "/../p.dat"));
}

TEST_F(DownloadListTest, SizeZeroKeepsTheFractionAtZeroAndAStallEndsOnDestruction)
{
    TPackageServer server;
    server.SetPackage(QStringLiteral("z.txt"), {});
    {
        // With a listed size of 0 there is nothing to divide by for a loaded fraction, and the run
        // must still finish normally.
        TRun run(QStringLiteral("z.txt~0~%1").arg(server.Url("/pkg")), folder());
        ASSERT_TRUE(run.Ended());
        EXPECT_EQ(run.Words.last(), QStringLiteral("workend"));
    }
    server.SetMode(TPackageServer::TMode::Stall);
    auto run =
        std::make_unique<TRun>(QStringLiteral("s.dat~10~%1").arg(server.Url("/pkg")), folder());
    // The server counts requests over its whole life: one from the z.txt run and one from this, so
    // 2 means that the stalled transfer has begun.
    ASSERT_TRUE(loopback::WaitUntil([&] { return server.Requests().size() == 2; }, 10000));
    EXPECT_FLOAT_EQ(run->Thread->LoadingPercent(), 0.0f);
    run.reset(); // cancels the transfer and joins, no hang
}

} // namespace
