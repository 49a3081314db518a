/*
 * Tests the chapter list from the server's JSON reply to the finished download. The ChapterReply
 * tests work on the parser and the comparison alone; the others drive a real TChapterFrame. Their
 * fixture gives the frame a server of scripted pages, a server of source files and a temporary
 * folder for files and the chapter store, and a recording dashboard notes in FCalls what the frame
 * asks of it. A test first prepares the reply, the store and the files, then calls show() and
 * open(), and clicks last. FReply and FRecords are shared with the page handlers under FLock.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

#include "homework/ChapterListUnit.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DBHelperForChapter.h"
#include "homework/FrameTip.h"
#include "homework/chapterSource.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tests/packageServer.h"
#include "homework/tests/scriptedPages.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/windowFit.h"

namespace chapterlisttests {

using homework::ChapterNeedsUpdate;
using homework::ParseChapterList;
using homework::TChapterDashboardBase;
using homework::TChapterDBHelper;
using homework::TChapterFrame;
using homework::TChapterList;
using homework::TChapterSourceItem;
using homework::THomeworkContext;
using homework::THttpThreadRunner;
using homework::TImageDataModule;
using homework::TPlayTypeEnum;
using homework::TSingleChapter;
using homework::TSingleChapterItem;
namespace chapterSource = homework::chapterSource;

// A source of a test chapter: name, its bytes, its version.
struct TSrc {
    QString Name;
    // The reply gives the length of these bytes as the source's size and setChapters hands the
    // same bytes to the package server, so the two agree unless a test sets another server mode.
    QByteArray Bytes;
    QString Version = QStringLiteral("1");
};
struct TChap {
    int Id;
    QString Name;
    // The server's number, not the enum's: 1 is read as tpVideo, which the dashboard records as 0,
    // and 3 as tpNone, recorded as 2.
    int PlayType;
    std::vector<TSrc> Sources;
};

// Builds the list form the reply uses inside a JSON string: 10 and 4 become "[10#4]", and no
// values give "[]". A value must not hold a # itself, since that is the separator.
QString listText(const QStringList& Values)
{
    return u'[' + Values.join(u'#') + u']';
}

// Builds the server's reply for one course. Every chapter gets a single package object whose name,
// size and version lists run in step, so position i in each belongs to source i; the one Uri goes
// to all chapters.
QString replyOf(int ClassId, const std::vector<TChap>& Chapters, const QString& Uri)
{
    QJsonArray items;
    for (const TChap& c : Chapters) {
        QStringList names, sizes, versions;
        for (const TSrc& s : c.Sources) {
            names << s.Name;
            sizes << QString::number(s.Bytes.size());
            versions << s.Version;
        }
        // For a.dat with 10 bytes in version 2 and b.Exercise with 4 bytes in version 1 the
        // package holds "[a.dat#b.Exercise]", "[10#4]" and "[2#1]".
        items.append(QJsonObject{{"name", c.Name},
                                 {"id", c.Id},
                                 {"playtype", c.PlayType},
                                 {"package", QJsonArray{QJsonObject{{"name", listText(names)},
                                                                    {"size", listText(sizes)},
                                                                    {"version", listText(versions)},
                                                                    {"uri", Uri}}}}});
    }
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"classid", ClassId}, {"items", items}}).toJson());
}

// The ids go out as JSON numbers and have to arrive as text, because the context and the store
// compare them as strings such as "111" and "3".
TEST(ChapterReply, ReadsChaptersSourcesAndTheExercisePackage)
{
    TChapterList list;
    ParseChapterList(
        replyOf(111,
                {{3,
                  QStringLiteral("开局"),
                  1,
                  {{"a.dat", QByteArray(10, 'a'), "2"}, {"b.Exercise", QByteArray(4, 'b')}}},
                 {4, QStringLiteral("练习"), 3, {{"c.exercise", QByteArray(7, 'c')}}}},
                "http://h/kc"),
        list);
    // An ASSERT, because the lines below index both chapters and must not run on a shorter list.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->ClassId, "111");
    EXPECT_EQ(list[0]->ChapterId, "3");
    EXPECT_EQ(list[0]->ChapterName, QStringLiteral("开局"));
    EXPECT_EQ(list[0]->PlayType, TPlayTypeEnum::tpVideo);
    ASSERT_EQ(list[0]->FSrcCount, 2);
    EXPECT_EQ(list[0]->GetChapterSource(0)->Size, 10);
    EXPECT_EQ(list[0]->GetChapterSource(0)->Version, "2");
    EXPECT_EQ(list[0]->GetChapterSource(1)->Uri, "http://h/kc");
    // The exercise source is recognised with a capital E as well, and its name is kept as sent.
    EXPECT_EQ(list[0]->ExerciseSrcName, "b.Exercise");
    EXPECT_EQ(list[1]->PlayType, TPlayTypeEnum::tpNone);
}

// The parser returns no error, so the number of chapters left in the list is the only sign. Each
// broken chapter follows a good one: a count of 1 means that the good one stayed and the broken
// one was not added in part.
TEST(ChapterReply, AFaultEndsTheReadingAndKeepsWhatCameBefore)
{
    // A chapter that reads without fault. The case without a course id uses it too, so the 0 there
    // comes from the missing id and not from the chapter.
    const QString good = "{\"name\":\"a\",\"id\":1,\"playtype\":1,\"package\":[{\"name\":\"[x]\","
                         "\"size\":\"[5]\",\"version\":\"[1]\",\"uri\":\"u\"}]}";
    struct TCase {
        const char* What;
        QString Text;
        size_t Chapters;
    };
    const std::vector<TCase> cases = {
        {"not JSON", "{items", 0},
        {"no course id", "{\"items\":[" + good + "]}", 0},
        {"a size that is no number",
         "{\"classid\":1,\"items\":[" + good +
             ",{\"name\":\"b\",\"id\":2,\"playtype\":1,\"package\":[{\"name\":\"[y]\","
             "\"size\":\"[q]\",\"version\":\"[1]\"}]}]}",
         1},
        {"fewer sizes than names",
         "{\"classid\":1,\"items\":[" + good +
             ",{\"name\":\"b\",\"id\":2,\"playtype\":2,\"package\":[{\"name\":\"[y#z]\","
             "\"size\":\"[1]\",\"version\":\"[1#1]\"}]}]}",
         1},
        {"a play type out of range",
         "{\"classid\":1,\"items\":[" + good + ",{\"name\":\"b\",\"id\":2,\"playtype\":9}]}", 1},
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.What);
        TChapterList list;
        ParseChapterList(t.Text, list);
        EXPECT_EQ(list.size(), t.Chapters);
    }
}

// ChapterNeedsUpdate answers in two ways: by its result, and by setting NeedUpdate on the sources
// of its first argument. The second argument is the stored chapter and stays as it is.
TEST(ChapterReply, AnUpdateMarksOnlyTheChangedSources)
{
    // Makes a chapter from pairs of size and version. The sources are named by their position, so
    // source 1 of one chapter has the same name as source 1 of another and the two can be
    // compared.
    auto chapterOf = [](const QString& Id, std::vector<std::pair<int, QString>> Sources) {
        auto c = std::make_unique<TSingleChapterItem>(int32_t(Sources.size()));
        c->ClassId = "1";
        c->ChapterId = Id;
        for (size_t i = 0; i < Sources.size(); ++i) {
            auto s = std::make_unique<TChapterSourceItem>();
            s->SourceName = QString::number(i);
            s->Size = Sources[i].first;
            s->Version = Sources[i].second;
            // The item was constructed with the number of sources, so i stays within its slots;
            // the chapter takes over the source.
            c->SetChapterSource(int32_t(i), std::move(s));
        }
        return c;
    };
    const auto stored = chapterOf("5", {{10, "1"}, {20, "1"}, {30, "1"}});
    auto same = chapterOf("5", {{10, "1"}, {20, "1"}, {30, "1"}});
    EXPECT_FALSE(ChapterNeedsUpdate(*same, *stored));
    // Source 1 differs in size alone (21 against 20) and source 2 in version alone (2 against 1),
    // so either difference is enough. Source 0 equals the stored one and must stay unmarked.
    auto changed = chapterOf("5", {{10, "1"}, {21, "1"}, {30, "2"}});
    EXPECT_TRUE(ChapterNeedsUpdate(*changed, *stored));
    EXPECT_FALSE(changed->GetChapterSource(0)->NeedUpdate);
    EXPECT_TRUE(changed->GetChapterSource(1)->NeedUpdate);
    EXPECT_TRUE(changed->GetChapterSource(2)->NeedUpdate);
    // The first three sources equal the stored ones; the fourth, which the store lacks, is enough
    // to ask for an update.
    auto more = chapterOf("5", {{10, "1"}, {20, "1"}, {30, "1"}, {5, "1"}});
    EXPECT_TRUE(ChapterNeedsUpdate(*more, *stored));
    // A chapter with another id is no newer form of the stored one, so the answer is false
    // although its size and version differ.
    auto other = chapterOf("6", {{99, "9"}});
    EXPECT_FALSE(ChapterNeedsUpdate(*other, *stored));
}

// The chapter page as a recording stand-in.
class TRecordingDashboard : public TChapterDashboardBase {
public:
    // Calls is the fixture's FCalls, held by reference: the list has to outlive the dashboard, and
    // TearDown sees to that by dropping the frame first.
    TRecordingDashboard(QStringList& Calls, QWidget* Parent) : FCalls(Calls), FFrame(Parent) {}
    QWidget* Frame() override { return &FFrame; }
    void SetOnSendOut(TSendOut Handler) override { OnSendOut = std::move(Handler); }
    void SetChapterContent(TPlayTypeEnum playType, const TSingleChapterItem& tmpItem) override
    {
        // Written as play type, then chapter id: a video chapter with id 3 gives
        // "SetChapterContent 0 3".
        FCalls
            << QStringLiteral("SetChapterContent %1 %2").arg(int(playType)).arg(tmpItem.ChapterId);
    }
    void Button1Click() override { FCalls << "Button1Click"; }
    void Button2Click() override { FCalls << "Button2Click"; }
    void ShowExerciseBranch(const QString& AClassName) override
    {
        FCalls << "ShowExerciseBranch " + AClassName;
    }
    TSendOut OnSendOut;

private:
    QStringList& FCalls;
    // A member that has a Qt parent. A parent deletes the children it still has, and this one was
    // not made with new, so the dashboard must go before that parent does.
    QWidget FFrame;
};

// Runs a TChapterFrame against servers under the test's control. SetUp fills the context before it
// builds the frame; a test may still change the context afterwards, as the frame works on the same
// object. Waiting goes through loopback::WaitUntil, since replies and downloads arrive while the
// events run.
class ChapterListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // The chapter store lies in this folder, which has to exist before store() names a
        // database in it.
        QDir(FDir.path()).mkpath("qmvr");
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentUserName = "kid";
        FContext.CurrentSchoolId = "9";
        FContext.CurrentSeriesID = "10";
        FContext.CurrentBookID = "111";
        FContext.ImageData = &FImages;
        FContext.WebServiceUrl = FPages.Host();
        // Returns at once, so the frame's pauses cost no time. The test of a download that ends
        // during the pause puts a real wait here.
        FContext.DelayFunction = [](int32_t) {};
        FPages.On("/dudizuzaduz/hezi/teachclass/getzhangjiet_pc.php",
                  [this](const httplib::Request&) {
                      // The server answers on its own threads while the test may be changing
                      // FReply. The text is read at each request, so setChapters can come after
                      // SetUp.
                      std::lock_guard<std::mutex> lock(FLock);
                      return FReply;
                  });
        FPages.On("/dudizuzaduz/hezi/teachclass/addDownloadRecord.php",
                  [this](const httplib::Request& R) {
                      std::lock_guard<std::mutex> lock(FLock);
                      // Keeps the parameters as one line. With the context set above, a download
                      // of chapter 3 gives "10|111|3|kid|9": series, book, chapter, user and
                      // school.
                      FRecords << QString::fromStdString(
                          R.get_param_value("a") + "|" + R.get_param_value("b") + "|" +
                          R.get_param_value("c") + "|" + R.get_param_value("d") + "|" +
                          R.get_param_value("f"));
                      return QStringLiteral("ok");
                  });
        // The frame gets its dashboard from this factory, which is how the recording one takes the
        // real one's place.
        Frame = std::make_unique<TChapterFrame>(
            FContext, nullptr, [this](THomeworkContext&, QWidget* Parent) {
                return std::make_unique<TRecordingDashboard>(FCalls, Parent);
            });
        Frame->OnSendOut = [this](QString& Msg) { FWords << Msg; };
    }
    void TearDown() override
    {
        // The order matters: the frame goes first, then the wait lets the remaining threads run
        // out, and only then is the runner released, so no thread is left running on it and the
        // next test starts without it. Exists is asked first, so GetInstance is reached only when
        // there is a runner to count.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
    }
    // Sets what the page server lists and what the package server hands out in one step. It takes
    // effect for requests made after it, so it comes before open().
    void setChapters(const std::vector<TChap>& Chapters)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FReply = replyOf(111, Chapters, FSources.Url("/pkg"));
        for (const TChap& c : Chapters)
            for (const TSrc& s : c.Sources)
                FSources.SetPackage(s.Name, s.Bytes);
    }
    // Opens course 111 and waits for its chapters.
    void open()
    {
        // Image5 is the sign of loading. A widget counts as visible only while its window is
        // shown, so show() has to come first; otherwise this wait would end before the reply is
        // in.
        Frame->RunGetChapterThread("111", QStringLiteral("入门"));
        ASSERT_TRUE(loopback::WaitUntil([&] { return !Frame->Image5->isVisible(); }));
    }
    QString fileOf(const QString& Name) const
    {
        // The name on disk comes from StoredFileName, the rule for stored sources, and need not
        // equal the name in the reply.
        return FDir.path() + u'/' + chapterSource::StoredFileName(Name);
    }
    void writeFile(const QString& Name, const QByteArray& Bytes)
    {
        QFile f(fileOf(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    TChapterDBHelper& store()
    {
        return TChapterDBHelper::GetInstance(FContext, FDir.filePath("qmvr/teachclass.db"));
    }
    // Stores the chapter as the server lists it.
    void storeChapter(const TChap& C)
    {
        // Goes through the parser, so the stored sizes and versions are those the server lists. A
        // chapter stored this way and then listed unchanged needs no update.
        TChapterList list;
        ParseChapterList(replyOf(111, {C}, FSources.Url("/pkg")), list);
        ASSERT_EQ(list.size(), 1u);
        ASSERT_TRUE(store().InsertANewChapter(*list[0]));
    }
    QStringList records()
    {
        // Returns a copy taken under the lock, because tests poll this while the page handler may
        // be adding a line.
        std::lock_guard<std::mutex> lock(FLock);
        return FRecords;
    }
    // Counts tiles that are really on screen, so it gives 0 while the frame itself is not shown.
    int visibleTiles() const
    {
        int n = 0;
        for (TSingleChapter* t : Frame->FChapterManager)
            n += t->isVisible() ? 1 : 0;
        return n;
    }
    void show() { Frame->show(); }

    // Members are destroyed in reverse order, so the folder outlives all that is declared after
    // it.
    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    hwtest::TScriptedPages FPages;
    hwtest::TPackageServer FSources;
    // Guards FReply and FRecords, which the page handlers touch. FCalls and FWords are filled by
    // the frame and the dashboard without it.
    std::mutex FLock;
    QString FReply;
    QStringList FRecords;
    QStringList FCalls;
    QStringList FWords;
    std::unique_ptr<TChapterFrame> Frame;
};

// A page holds six tiles, so seven chapters make two pages of six and one. The tiles are used
// again on the next page: tile 0 shows chapter 7 there.
TEST_F(ChapterListTest, SevenChaptersGiveTwoPages)
{
    std::vector<TChap> chapters;
    for (int i = 1; i <= 7; ++i)
        chapters.push_back(
            {i, QStringLiteral("第%1章").arg(i), 1, {{QString("s%1.dat").arg(i), "x"}}});
    setChapters(chapters);
    show();
    open();
    EXPECT_EQ(Frame->FTotalPage, 2);
    EXPECT_EQ(visibleTiles(), 6);
    EXPECT_EQ(Frame->FChapterManager[0]->FTitle, QStringLiteral("第 1 课"));
    EXPECT_TRUE(Frame->img_next->isVisible());
    EXPECT_FALSE(Frame->img_previous->isVisible());
    Frame->img_nextClick();
    EXPECT_EQ(visibleTiles(), 1);
    EXPECT_EQ(Frame->FChapterManager[0]->FContent, QStringLiteral("第7章"));
    EXPECT_FALSE(Frame->img_next->isVisible());
    EXPECT_TRUE(Frame->img_nextDisable->isVisible());
    EXPECT_TRUE(Frame->img_previous->isVisible());
    // Already on the last page: the page number counts from 0 and has to stay at 1.
    Frame->img_nextClick();
    EXPECT_EQ(Frame->FCurrentPage, 1);
}

// The chapter opens on its stored record alone: no source file is written to the folder, and still
// there is no question and no request to the package server.
TEST_F(ChapterListTest, AStoredCurrentChapterOpensItsPage)
{
    const TChap c{3, QStringLiteral("开局"), 1, {{"a.dat", "aaaa"}, {"b.exercise", "bb"}}};
    setChapters({c});
    storeChapter(c);
    show();
    open();
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(FCalls, QStringList({"SetChapterContent 0 3"}));
    EXPECT_TRUE(Frame->lyt_chapterDetail->isVisible());
    EXPECT_EQ(Frame->txt_title->text(), QStringLiteral("第 3 课 开局"));
    EXPECT_EQ(FContext.CurrentChapterID, "3");
    Frame->img_playVideoClick();
    EXPECT_TRUE(Frame->lyt_historyBoard->isVisible());
    Frame->img_doExerciseClick();
    EXPECT_EQ(FCalls, QStringList({"SetChapterContent 0 3", "Button1Click", "Button2Click"}));
    EXPECT_TRUE(FSources.Requests().empty());
}

// The two chapters share one play button, so its picture has to change with each opened chapter,
// in both directions.
TEST_F(ChapterListTest, AListenLessonsPlayButtonSaysItListens)
{
    const TChap video{3, QStringLiteral("开局"), 1, {{"a.dat", "aaaa"}, {"b.exercise", "bb"}}};
    const TChap listen{4, QStringLiteral("叫吃"), 2, {{"c.mCTN", "cccc"}, {"d.exercise", "dd"}}};
    setChapters({video, listen});
    storeChapter(video);
    storeChapter(listen);
    show();
    open();
    Frame->FChapterManager[0]->Click();
    // A copy of the picture as the video chapter has it, to compare with after other chapters have
    // been opened.
    const QImage videoPicture = Frame->img_playVideo->NormalPicture();
    Frame->img_closeDetailClick();
    Frame->FChapterManager[1]->Click();
    ASSERT_TRUE(Frame->lyt_chapterDetail->isVisible());
    EXPECT_NE(Frame->img_playVideo->NormalPicture(), videoPicture);
    Frame->img_playVideoClick();
    EXPECT_EQ(FCalls.last(), "Button1Click");
    Frame->img_closeDetailClick();
    // Back to the video chapter: the listening picture must not stay on the button.
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(Frame->img_playVideo->NormalPicture(), videoPicture);
}

// Play type 3 skips the details panel and goes straight to the exercise branches, which receive
// the course name that open() passed in. The tile carries a fixed title instead of a lesson
// number.
TEST_F(ChapterListTest, AnExercisesOnlyChapterOpensItsBranches)
{
    const TChap c{8, QStringLiteral("练习"), 3, {{"e.exercise", "eee"}}};
    setChapters({c});
    storeChapter(c);
    show();
    open();
    EXPECT_EQ(Frame->FChapterManager[0]->FTitle, QStringLiteral("练习题"));
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(FCalls,
              QStringList({"SetChapterContent 2 8", QStringLiteral("ShowExerciseBranch 入门")}));
    EXPECT_FALSE(Frame->lyt_chapterDetail->isVisible());
    EXPECT_TRUE(Frame->lyt_historyBoard->isVisible());
}

TEST_F(ChapterListTest, TheChapterPageCoversTheTilesBeneathIt)
{
    const TChap c{8, QStringLiteral("练习"), 3, {{"e.exercise", "eee"}}};
    setChapters({c});
    storeChapter(c);
    show();
    open();
    const QPoint tile = Frame->FChapterManager[0]->geometry().center();
    // The colour at the tile's centre while the list is open. From here on the name hides the
    // fixture's open(), which has already been called.
    const QColor open = Frame->grab().toImage().pixelColor(tile);
    Frame->FChapterManager[0]->Click();
    ASSERT_TRUE(Frame->lyt_historyBoard->isVisible());
    const QImage shot = Frame->grab().toImage();
    EXPECT_NE(shot.pixelColor(tile), open);
    // The tile's centre has to match a point near the lower left corner, so the page's own
    // background is seen there and not a mixture with the tile.
    EXPECT_EQ(shot.pixelColor(tile), shot.pixelColor(QPoint(4, Frame->height() - 4)));
}

// The stored chapter has one source, the server lists two. a.dat is stored and on disk with the
// listed size, so n.dat alone may be requested.
TEST_F(ChapterListTest, OneMoreSourceAsksForTheUpdateAndFetchesOnlyIt)
{
    const TChap old{3, QStringLiteral("开局"), 1, {{"a.dat", "aaaa"}}};
    storeChapter(old);
    writeFile("a.dat", "aaaa");
    setChapters({{3, QStringLiteral("开局"), 1, {{"a.dat", "aaaa"}, {"n.dat", "nnnnnn"}}}});
    show();
    open();
    Frame->FChapterManager[0]->Click();
    EXPECT_TRUE(Frame->lyt_showMessage->isVisible());
    EXPECT_EQ(Frame->txt_msgContent->text(), QStringLiteral("该课程需要更新，是否现在更新？"));
    // The question, the notice and the details lie over the list.
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    Frame->img_sureBtnClick();
    // The record reaches the server at the end of a download, so it serves as the signal. The
    // notice, the store and the panel are checked right after it and must be settled by then.
    ASSERT_TRUE(loopback::WaitUntil([&] { return !records().isEmpty(); }));
    EXPECT_EQ(FSources.Requests(), (std::vector<std::pair<QString, int64_t>>{{"n.dat", 0}}));
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("下载完成！"));
    EXPECT_EQ(records(), QStringList({"10|111|3|kid|9"}));
    EXPECT_TRUE(Frame->Layout1->isEnabled());
    EXPECT_FALSE(Frame->downloadLayout->isVisible());
    auto stored = store().SearchChapterByClassIDAndChapterID("111", "3");
    ASSERT_TRUE(stored);
    // The stored chapter was replaced by the listed one: two sources instead of one.
    EXPECT_EQ(stored->FSrcCount, 2);
    // Now current: it opens directly.
    FCalls.clear();
    Frame->ssLayout->show(); // the notice of the download, still up
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(FCalls, QStringList({"SetChapterContent 0 3"}));
    ASSERT_TRUE(Frame->lyt_chapterDetail->isVisible());
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
    Frame->img_playVideoClick();
    EXPECT_TRUE(windowfit::Fits(*Frame, {.Pages = true}));
}

// Both files lie on disk with the listed sizes, but the store does not know the chapter. The click
// still asks; after the answer the chapter is stored without a single request for a package.
TEST_F(ChapterListTest, FilesPresentButNotStoredAreStoredAtOnce)
{
    const TChap c{4, QStringLiteral("中盘"), 2, {{"a.dat", "aaaa"}, {"b.dat", "bbb"}}};
    setChapters({c});
    writeFile("a.dat", "aaaa");
    writeFile("b.dat", "bbb");
    show();
    open();
    // A corner of the list, away from the tiles and from the question's box.
    const QPoint corner(4, Frame->height() - 5);
    const QColor bare = Frame->grab().toImage().pixelColor(corner);
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(Frame->txt_msgContent->text(), QStringLiteral("该课程尚未下载，是否现在下载?"));
    // The question is a box over the list, which shows under a white veil at half opacity.
    EXPECT_LT(Frame->FQuestion.Box->width(), Frame->width() / 2);
    const QColor veiled = Frame->grab().toImage().pixelColor(corner);
    // White at half opacity over a value u gives (u + 255) / 2, so 100 becomes 177. The margin of
    // 4 takes up rounding in the drawing.
    for (auto [got, under] :
         {std::pair{veiled.red(), bare.red()}, std::pair{veiled.green(), bare.green()},
          std::pair{veiled.blue(), bare.blue()}})
        EXPECT_NEAR(got, (under + 255) / 2, 4);
    Frame->img_sureBtnClick();
    // Checked without a wait: the chapter has to be stored before the click returns. The record
    // below goes over the network and does need one.
    EXPECT_TRUE(store().SearchChapterByClassIDAndChapterID("111", "4"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return !records().isEmpty(); }));
    EXPECT_FALSE(Frame->downloadLayout->isVisible());
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("下载完成！"));
    EXPECT_TRUE(FSources.Requests().empty());
}

// The frame pauses after starting a download. If the download ends within that pause, the code
// that runs after it must not bring the panel back or leave the list disabled.
TEST_F(ChapterListTest, ADownloadThatEndsDuringTheBeginWaitLeavesNoPanel)
{
    const TChap c{4, QStringLiteral("中盘"), 1, {{"a.dat", "aaaa"}, {"b.dat", "bbb"}}};
    setChapters({c});
    // The wait keeps the events flowing, as the program's does, and lasts until the short
    // download has ended.
    FContext.DelayFunction = [this](int32_t) {
        loopback::WaitUntil([&] { return !Frame->FDownloadChapterThread; }, 10000);
    };
    show();
    open();
    Frame->FChapterManager[0]->Click();
    // Returns only after the pause, and with it the download, is over.
    Frame->img_sureBtnClick();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !records().isEmpty(); }));
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("下载完成！"));
    EXPECT_FALSE(Frame->downloadLayout->isVisible());
    EXPECT_TRUE(Frame->Layout1->isEnabled());
    EXPECT_TRUE(store().SearchChapterByClassIDAndChapterID("111", "4"));
    // The ended thread goes once the waits have returned.
    EXPECT_TRUE(loopback::WaitUntil([&] { return !Frame->FEndedDownload; }));
}

// The server breaks off the transfer, which must end in one message, an enabled list, no stored
// chapter and no download record.
TEST_F(ChapterListTest, AFailedDownloadStoresNothingAndSaysWhy)
{
    setChapters({{4, QStringLiteral("中盘"), 1, {{"a.dat", QByteArray(3000, 'a')}}}});
    FSources.SetMode(hwtest::TPackageServer::TMode::Truncate);
    show();
    open();
    Frame->FChapterManager[0]->Click();
    Frame->img_sureBtnClick();
    EXPECT_TRUE(Frame->Image5->isVisible());
    ASSERT_TRUE(loopback::WaitUntil([&] { return !MessageRecorder()->Messages.isEmpty(); }));
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList({QStringLiteral("网络连接异常，请检查网络状态")}));
    EXPECT_FALSE(store().SearchChapterByClassIDAndChapterID("111", "4"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(Frame->Layout1->isEnabled());
    // Of the 3000 bytes the first half arrived and stays on disk, although the chapter is not
    // stored.
    EXPECT_EQ(QFile(fileOf("a.dat")).size(), 1500);
}

TEST_F(ChapterListTest, AClickWhileLoadingDoesNothing)
{
    setChapters({{4, QStringLiteral("中盘"), 1, {{"a.dat", "a"}}}});
    show();
    open();
    // Shown by hand to put the frame back into its loading state; the click goes by this picture.
    Frame->Image5->show();
    Frame->FChapterManager[0]->Click();
    EXPECT_FALSE(Frame->lyt_showMessage->isVisible());
    // The click is dropped before it chooses a chapter, so the id is still "0" and not "4".
    EXPECT_EQ(FContext.CurrentChapterID, "0");
}

TEST_F(ChapterListTest, WithoutTheNetworkTheStoredChaptersShow)
{
    const TChap c{3, QStringLiteral("开局"), 1, {{"a.dat", "aaaa"}}};
    storeChapter(c);
    // Nothing answers at this address. The frame was built with the working one, so it has to take
    // the address from the context when it asks.
    FContext.WebServiceUrl = "http://127.0.0.1:1";
    show();
    open();
    EXPECT_EQ(visibleTiles(), 1);
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("数据获取失败!请检查网络连接!"));
    Frame->FChapterManager[0]->Click();
    EXPECT_EQ(FCalls, QStringList({"SetChapterContent 0 3"}));
}

// Back is ignored while a download runs and sends "close" once it has ended. The stalled server
// keeps the download running for as long as the test needs.
TEST_F(ChapterListTest, BackLeavesUnlessADownloadRuns)
{
    setChapters({{4, QStringLiteral("中盘"), 1, {{"a.dat", QByteArray(3000, 'a')}}}});
    FSources.SetMode(hwtest::TPackageServer::TMode::Stall);
    show();
    open();
    Frame->FChapterManager[0]->Click();
    Frame->img_sureBtnClick();
    Frame->BackPress();
    EXPECT_TRUE(FWords.isEmpty());
    // The stalled download is still there, so the pointer is set. Pausing ends it with a message,
    // which the next line waits for.
    Frame->FDownloadChapterThread->PauseTheDownload();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !MessageRecorder()->Messages.isEmpty(); }));
    Frame->BackPress();
    EXPECT_EQ(FWords, QStringList({"close"}));
    EXPECT_EQ(visibleTiles(), 0);
}

// Keeps a widget's geometry as it was when it showed.
class TShowWatch : public QObject {
public:
    // Qt removes the filter when the watch is destroyed, so the watched widget may live longer.
    // Geometry must outlive the watch, as it does when it is declared before it.
    TShowWatch(QWidget& Watched, QRect& Geometry) : FGeometry(Geometry)
    {
        Watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        // Only showing is noted, so later moves do not change the result, while showing again
        // overwrites it. Returning false passes every event on to the widget.
        if (Event->type() == QEvent::Show)
            FGeometry = static_cast<QWidget*>(Watched)->geometry();
        return false;
    }

private:
    QRect& FGeometry;
};

// The download's bar lies centred across the list, its top at a quarter of the list's height,
// where it opens and after every resize.
TEST_F(ChapterListTest, TheDownloadBarLiesCentredAtAQuarterOfTheHeight)
{
    setChapters({{4, QStringLiteral("中盘"), 1, {{"a.dat", "aaaa"}}}});
    // Where the bar stands the moment it shows.
    QRect shownAt;
    // Installed before the click, because the bar is shown during it and may be gone again by the
    // time the test looks.
    TShowWatch watch(*Frame->downloadLayout, shownAt);
    Frame->resize(1600, 1000);
    show();
    open();
    Frame->FChapterManager[0]->Click();
    Frame->img_sureBtnClick();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !records().isEmpty(); }));
    const auto expected = [](QSize Size) {
        // At 1600 by 1000 the left edge is (1600 - 431) / 2 = 584, rounded down, and the top is
        // 250; at 788 by 565 they are 178 and 141.
        return QRect((Size.width() - 431) / 2, Size.height() / 4, 431, 58);
    };
    EXPECT_EQ(shownAt, expected({1600, 1000}));
    // The download is over by now; the bar has to follow the list's size all the same.
    for (const QSize size : {QSize(788, 565), QSize(1200, 900)}) {
        Frame->resize(size);
        EXPECT_EQ(Frame->downloadLayout->geometry(), expected(size));
    }
}

} // namespace chapterlisttests
