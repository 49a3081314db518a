/*
 * Runs chapter downloads against a local package server and compares the words they send, the
 * requests they make and the files they leave. Each test builds a chapter with chapterOf, which
 * sets the server's bytes and writes what is already on disk, then hands it to downloadOf and
 * starts it. The words arrive through the event loop, so the tests wait with loopback::WaitUntil
 * until a closing word is heard. The server, the folder and the word list belong to the fixture;
 * tests with several rows therefore clear the words and the data folder before each row.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "homework/ClassDownloadUnit.h"
#include "homework/chapterSource.h"
#include "homework/tests/packageServer.h"
#include "platform/net/tests/loopback.h"

namespace chapterdownloadtests {

using homework::TChapterSourceItem;
using homework::TDataObject;
using homework::TSingleChapterItem;
using homework::TSingleDownload;
using hwtest::TPackageServer;

// The bytes go round in steps of 23, so a resume at the wrong place is noticed: with seed 'a',
// byte 0 is 'a' but byte 1000 is 'l', as 1000 % 23 = 11.
QByteArray bytesOf(int Size, char Seed)
{
    QByteArray b;
    for (int i = 0; i < Size; ++i)
        b.append(char(Seed + i % 23));
    return b;
}

// One source of a test chapter: its bytes on the page, the bytes already on disk (none when
// Present is negative) and whether it is marked for update.
struct TSource {
    QString Name;
    QByteArray Bytes;
    // Zero is not the same as negative: it writes an empty file, while a negative value leaves no
    // file at all.
    int Present = -1;
    bool NeedUpdate = false;
};

class ChapterDownload : public ::testing::Test {
protected:
    QString fileOf(const QString& Name) const
    {
        return FFolder.path() + u'/' + homework::chapterSource::StoredFileName(Name);
    }
    QByteArray fileBytes(const QString& Name) const
    {
        QFile f(fileOf(Name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool fileExists(const QString& Name) const { return QFile::exists(fileOf(Name)); }

    // A chapter of Sources, their pages set and their present bytes written.
    std::unique_ptr<TSingleChapterItem> chapterOf(const QString& Id,
                                                  const std::vector<TSource>& Sources)
    {
        // Made on each call, because the tests with rows remove the whole folder between them.
        QDir().mkpath(FFolder.path() + QStringLiteral("/qmvr"));
        auto c = std::make_unique<TSingleChapterItem>(int32_t(Sources.size()));
        c->ClassId = QStringLiteral("111");
        c->ChapterId = Id;
        c->ChapterName = QStringLiteral("开局");
        for (size_t i = 0; i < Sources.size(); ++i) {
            const TSource& s = Sources[i];
            FServer.SetPackage(s.Name, s.Bytes);
            if (s.Present >= 0) {
                QFile f(fileOf(s.Name));
                // EXPECT and not ASSERT, since gtest's ASSERT can be used only in functions that
                // return void.
                EXPECT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(s.Bytes.left(s.Present));
            }
            auto src = std::make_unique<TChapterSourceItem>();
            src->SourceName = s.Name;
            // The listed size is that of the full bytes even if fewer are on disk; the difference
            // is what leaves the download something to fetch.
            src->Size = int32_t(s.Bytes.size());
            src->Uri = FServer.Url(QStringLiteral("/pkg"));
            src->NeedUpdate = s.NeedUpdate;
            c->SetChapterSource(int32_t(i), std::move(src));
        }
        return c;
    }
    // A download of the chapters that records its words ("word" or "word@chapterId").
    std::unique_ptr<TSingleDownload> downloadOf(std::vector<const TSingleChapterItem*> Chapters)
    {
        auto d = std::make_unique<TSingleDownload>(FFolder.path() + u'/');
        d->ConnectTimeout = 2000;
        d->ReadTimeout = 2000;
        // Has to be set before SetDownloadInfo, which can already send words: a chapter that is
        // complete on disk is reported there.
        d->OnSendOut = [this](TDataObject* Sender, QString& Msg) {
            // A sender that is no chapter, or none at all, gives a null pointer here, and the word
            // is then recorded without an id.
            const auto* chapter = dynamic_cast<TSingleChapterItem*>(Sender);
            FWords << (chapter ? Msg + u'@' + chapter->ChapterId : Msg);
        };
        if (Chapters.size() == 1)
            d->SetDownloadInfo(*Chapters[0]);
        else
            d->SetDownloadInfo(Chapters);
        return d;
    }
    bool ended() const
    {
        // One of these three words closes a download; the others may still be followed by more.
        return !FWords.isEmpty() &&
               (FWords.last() == "Finish" || FWords.last() == "error" ||
                FWords.last() == "zeroResource");
    }
    // The words without the "Begin" ones.
    QStringList wordsButBegin() const
    {
        QStringList out;
        for (const QString& w : FWords)
            if (!w.startsWith(QStringLiteral("Begin|")))
                out << w;
        return out;
    }

    QTemporaryDir FFolder;
    TPackageServer FServer;
    QStringList FWords;
};

TEST_F(ChapterDownload, JobSetsGiveTheirWordsAndFiles)
{
    const QByteArray a = bytesOf(3000, 'a'), b = bytesOf(1200, 'b'), c = bytesOf(700, 'c');
    struct TCase {
        const char* What;
        std::vector<TSource> Sources;
        QStringList WordsAtSet; // heard during SetDownloadInfo
        QStringList Words;      // every word but "Begin", at the end
        std::vector<std::pair<QString, int64_t>> Requests;
    };
    const std::vector<TCase> cases = {
        {"all complete, none for update",
         {{"v.dat", a, 3000}, {"e.exercise", c, 700}},
         {"showChapter@5"},
         {"showChapter@5", "Finish"},
         {}},
        {"1000 of 3000 bytes present: resumed from 1000",
         {{"v.dat", a, 1000}},
         {},
         {"showChapter@5", "Finish"},
         {{"v.dat", 1000}}},
        {"marked for update: deleted and fetched from 0 though its size matches",
         {{"v.dat", a, 3000, true}},
         {},
         {"updateChapter@5", "Finish"},
         {{"v.dat", 0}}},
        {"three files of one chapter",
         {{"v.dat", a}, {"w.dat", b}, {"e.exercise", c}},
         {},
         {"downloadIndex|2", "downloadIndex|3", "showChapter@5", "Finish"},
         {{"v.dat", 0}, {"w.dat", 0}, {"e.exercise", 0}}},
        {"last source complete, an earlier one missing: reported after it arrives",
         {{"v.dat", a}, {"e.exercise", c, 700}},
         {},
         {"showChapter@5", "Finish"},
         {{"v.dat", 0}}},
        {"a name that needs encoding in the query",
         {{"第1课 a&b=c.dat", b}},
         {},
         {"showChapter@5", "Finish"},
         {{"第1课 a&b=c.dat", 0}}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.What);
        FWords.clear();
        QDir(FFolder.path() + QStringLiteral("/qmvr")).removeRecursively();
        // The server keeps the requests of all rows, so only those added after this count belong
        // to the current one.
        const size_t before = FServer.Requests().size();
        auto chapter = chapterOf(QStringLiteral("5"), t.Sources);
        auto d = downloadOf({chapter.get()});
        // Checked before Start: only words sent during SetDownloadInfo can be here by now.
        EXPECT_EQ(FWords, t.WordsAtSet);
        d->Start();
        ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
        EXPECT_EQ(wordsButBegin(), t.Words);
        const auto all = FServer.Requests();
        const std::vector<std::pair<QString, int64_t>> made(all.begin() + long(before), all.end());
        EXPECT_EQ(made, t.Requests);
        // One "Begin" for each request made; files that are already complete cause neither.
        EXPECT_EQ(FWords.size() - wordsButBegin().size(), qsizetype(t.Requests.size()));
        for (const TSource& s : t.Sources)
            EXPECT_EQ(fileBytes(s.Name), s.Bytes) << s.Name.toStdString();
    }
}

TEST_F(ChapterDownload, BeginNamesTheChapterAndTheListCountsFromZero)
{
    auto one = chapterOf(QStringLiteral("3"), {{"x.dat", bytesOf(500, 'x')}});
    auto two = chapterOf(QStringLiteral("4"), {{"y.dat", bytesOf(400, 'y')},
                                               {"z.dat", bytesOf(300, 'z')}});
    auto d = downloadOf({one.get(), two.get()});
    d->Start();
    ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
    // In a list, the word after the first of chapter 4's two files is "downloadIndex|1", whereas a
    // chapter downloaded alone says "downloadIndex|2" at that point. The last file of a chapter
    // gives "showChapter" instead.
    EXPECT_EQ(FWords, QStringList({QStringLiteral("Begin|第 3 节 开局"), "showChapter@3",
                                   QStringLiteral("Begin|第 4 节 开局"), "downloadIndex|1",
                                   QStringLiteral("Begin|第 4 节 开局"), "showChapter@4",
                                   "Finish"}));
    EXPECT_EQ(d->CurrentWorkCount.load(), 0.0f);
}

TEST_F(ChapterDownload, AFileOfTheWrongSizeIsAnError)
{
    const QByteArray a = bytesOf(3000, 'a');
    struct TCase {
        const char* What;
        TPackageServer::TMode Mode;
        int Present;
        bool Kept;      // the file stays for the next resume
        QByteArray File; // what it then holds
    };
    // All rows start with 1000 of 3000 bytes. The short transfer adds 1000 more and leaves a
    // correct beginning of 2000 to resume from. A file that has grown too long, for example a full
    // body behind the 1000 bytes, cannot be continued and is removed.
    const std::vector<TCase> cases = {
        {"short transfer: the bytes kept", TPackageServer::TMode::Truncate, 1000, true,
         a.left(1000 + 1000)},
        {"longer than listed: deleted", TPackageServer::TMode::Longer, 1000, false, {}},
        {"the page ignored fstart: deleted", TPackageServer::TMode::NoStart, 1000, false, {}},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.What);
        FWords.clear();
        QDir(FFolder.path() + QStringLiteral("/qmvr")).removeRecursively();
        FServer.SetMode(t.Mode);
        // The second source is there to show that a failed job ends the download: its file must
        // not appear.
        auto chapter = chapterOf(QStringLiteral("5"), {{"v.dat", a, t.Present},
                                                       {"w.dat", bytesOf(10, 'w')}});
        auto d = downloadOf({chapter.get()});
        d->Start();
        ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
        // Nothing is recorded and the jobs after the failed one are not tried.
        EXPECT_EQ(wordsButBegin(), QStringList({"error"}));
        EXPECT_EQ(fileExists("v.dat"), t.Kept);
        EXPECT_EQ(fileBytes("v.dat"), t.File);
        EXPECT_FALSE(fileExists("w.dat"));
    }
}

TEST_F(ChapterDownload, AnEmptyBodyForANewFileIsAZeroResource)
{
    auto chapter = chapterOf(QStringLiteral("5"), {{"v.dat", bytesOf(100, 'v')}});
    // Has to come after chapterOf, which gives the server the full bytes. The chapter goes on
    // listing 100 bytes while the page now sends none.
    FServer.SetPackage("v.dat", QByteArray());
    auto d = downloadOf({chapter.get()});
    d->Start();
    ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
    // Compared with all words, so not even a "Begin" may come before it.
    EXPECT_EQ(FWords, QStringList({"zeroResource"}));
    EXPECT_FALSE(fileExists("v.dat"));
}

TEST_F(ChapterDownload, PauseEndsAsAnErrorAndKeepsTheBytes)
{
    const QByteArray a = bytesOf(3000, 'a');
    auto chapter = chapterOf(QStringLiteral("5"), {{"v.dat", a, 1200}});
    FServer.SetMode(TPackageServer::TMode::Stall);
    auto d = downloadOf({chapter.get()});
    d->Start();
    // Waits for the request to reach the server, so that the pause meets a transfer under way and
    // not one that has yet to start.
    ASSERT_TRUE(loopback::WaitUntil([&] { return FServer.Requests().size() == 1; }));
    d->PauseTheDownload();
    ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
    EXPECT_EQ(FWords, QStringList({"error"}));
    EXPECT_EQ(fileBytes("v.dat"), a.left(1200));
}

TEST_F(ChapterDownload, WordsOfAGoneDownloadAreDropped)
{
    auto chapter = chapterOf(QStringLiteral("5"), {{"v.dat", bytesOf(300, 'v')}});
    auto d = downloadOf({chapter.get()});
    d->Start();
    // Waits without running the event loop, so every word is still queued.
    while (!d->Finished())
        std::this_thread::yield();
    d.reset();
    // The condition is never true: the call only runs the event loop for 50 ms, giving queued
    // words their chance to arrive.
    loopback::WaitUntil([] { return false; }, 50);
    EXPECT_TRUE(FWords.isEmpty());
}

TEST_F(ChapterDownload, OnlyStoredNamesUnderTheDataFolderAreWritten)
{
    auto chapter = chapterOf(QStringLiteral("5"), {{"../../escape.dat", bytesOf(300, 'v')}});
    auto d = downloadOf({chapter.get()});
    d->Start();
    ASSERT_TRUE(loopback::WaitUntil([&] { return ended(); }));
    EXPECT_EQ(wordsButBegin(), QStringList({"showChapter@5", "Finish"}));
    EXPECT_TRUE(fileOf("../../escape.dat").startsWith(FFolder.path() + QStringLiteral("/qmvr/")));
    // The place the name would lead to if it were appended to the data folder unchanged: two steps
    // up from "qmvr" is beside the temporary folder.
    EXPECT_FALSE(QFile::exists(FFolder.path() + QStringLiteral("/../escape.dat")));
}

} // namespace chapterdownloadtests
