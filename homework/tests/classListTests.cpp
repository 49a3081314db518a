/*
 * Checks the course list against a scripted local web server. The parsers of the reply, the index
 * lines and the history line are tested as plain functions, and the frame is driven through its
 * clicks. A frame test stores a level with setLevel, calls load to request it and wait until it
 * shows, then compares the visible tiles, the icon requests and the index file on disk. The
 * server's handlers read FLevels and append to FReports while the test runs, so both are reached
 * under FLock.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

#include "homework/ClassListUnit.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tests/scriptedPages.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace classlisttests {

using homework::ParseLessonList;
using homework::ReadBookWorkHistoryLine;
using homework::ReadLocalIconLine;
using homework::TClassIconItem;
using homework::TClassListFrame;
using homework::THomeworkContext;
using homework::THttpThreadRunner;
using homework::TIconList;
using homework::TImageDataModule;
using homework::TSingleClassLesson;

// An entry of a catalogue reply.
struct TEntry {
    // Doubles as the parent id of the entry's own level: entry 10 of level 0 opens what setLevel
    // stored under 10.
    int ClassId;
    QString Icon;
    int UpdateTime;
    QString Name;
    int Parent = 0;
    // Tells a folder from a course on a click: the folder test gives 3 to the entry that leads to
    // a level and 0 to the one that opens chapters.
    int Has = 0;
    // Place on the shelf once the level is sorted; a test that gives it against the reply's order
    // can tell the two orders apart.
    int Seq = 0;
};

// Six courses at the top level, i1 to i6, named n1 to n6 in that order.
std::vector<TEntry> sixEntries()
{
    std::vector<TEntry> six;
    // Seq follows i, so reply order and shelf order agree. Six is what one page holds; a seventh
    // entry starts a second page.
    for (int i = 1; i <= 6; ++i)
        six.push_back({i, QString("i%1").arg(i), 1, QString("n%1").arg(i), 0, 0, i});
    return six;
}

TEST(LessonReply, EntriesIndexLinesAndTheHistoryLine)
{
    TIconList list;
    QStringList listed;
    // Of the four items, one is complete, one is empty, one repeats icon a and one has a number
    // for its icon. Two are expected in list but a single name in listed, so the two sizes can
    // differ.
    ParseLessonList("{\"items\":[{\"classid\":7,\"icon\":\"a\",\"uri\":\"http://h/\","
                    "\"updatetime\":5,\"name\":\"围棋 入门\",\"parentid\":0,\"has\":2,\"seq\":3,"
                    "\"anicount\":1},{},{\"classid\":8,\"icon\":\"a\",\"has\":0,\"seq\":1},"
                    "{\"classid\":9,\"icon\":3}]}",
                    list, listed);
    ASSERT_EQ(list.size(), 2u);
    // The reply carries classid and updatetime as numbers, while the item holds them as text.
    EXPECT_EQ(list[0]->ClassId, "7");
    EXPECT_EQ(list[0]->ClassNameText, QStringLiteral("围棋 入门"));
    EXPECT_EQ(list[0]->UpdateTime, "5");
    EXPECT_EQ(list[0]->ChildrenCount, 2);
    EXPECT_EQ(listed, QStringList({"a"}));

    // The index line round trip; the name takes the rest of the line.
    TClassIconItem back;
    // The name contains a space, so it comes back whole only if the reader stops splitting after
    // the seventh field.
    ASSERT_TRUE(ReadLocalIconLine(homework::LocalIconLine(*list[0]), back));
    EXPECT_EQ(back.ClassNameText, QStringLiteral("围棋 入门"));
    EXPECT_EQ(back.ShowPosition, 3);
    TClassIconItem defaults;
    // The six fields are id 1, icon b, stamp 2, parent 7, child count 0 and position 4. The two
    // left out are AniCount, which falls back to 1, and the name.
    ASSERT_TRUE(ReadLocalIconLine("1 b 2 7 0 4", defaults));
    EXPECT_EQ(defaults.ParentId, "7");
    EXPECT_EQ(defaults.AniCount, 1);
    // The x stands where the child count belongs, and the whole line is refused instead of reading
    // it as 0.
    EXPECT_FALSE(ReadLocalIconLine("1 b 2 0 x 4 1 n", defaults));

    QString s, b, c;
    ReadBookWorkHistoryLine("10-111-3", s, b, c);
    EXPECT_EQ(QStringList({s, b, c}), QStringList({"10", "111", "3"}));
    // Missing parts become "0", not empty text, so a short line still yields three values.
    ReadBookWorkHistoryLine("10", s, b, c);
    EXPECT_EQ(QStringList({s, b, c}), QStringList({"10", "0", "0"}));
    // An icon's name becomes part of a file path under qmvr, so a name that climbs out of the
    // folder is rejected.
    EXPECT_FALSE(homework::IsPlainIconName("../x"));
    EXPECT_TRUE(homework::IsPlainIconName("icon_1"));
}

// Gives each test its own folder, context, server and visible frame. Everything the frame needs is
// set in the context before the frame is built.
class ClassListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // QFile creates no folders, so qmvr has to exist before writeIndex can open the index in
        // it.
        QDir(FDir.path()).mkpath("qmvr");
        FContext.ProgramFolder = FDir.path() + u'/';
        FContext.CurrentUserName = "kid";
        FContext.ImageData = &FImages;
        FContext.WebServiceUrl = FPages.Host();
        // Delays asked for through the context return at once, so tests don't sit them out.
        FContext.DelayFunction = [](int32_t) {};
        // The pid parameter picks the level. A parent that no setLevel call stored yields an empty
        // body from QHash::value.
        FPages.On("/dudizuzaduz/hezi/teachclass/getkechengt.php",
                  [this](const httplib::Request& R) {
                      std::lock_guard<std::mutex> lock(FLock);
                      return FLevels.value(QString::fromStdString(R.get_param_value("pid")));
                  });
        FPages.On("/dudizuzaduz/hezi/zuoye/tijiaocj.php", [this](const httplib::Request& R) {
            std::lock_guard<std::mutex> lock(FLock);
            // Joins the two parameters into one string, so a test compares a whole report at once,
            // as in 10-111-0|2.
            FReports << QString::fromStdString(R.get_param_value("e") + "|" +
                                               R.get_param_value("f"));
            return QStringLiteral("ok");
        });
        // Only these icon names get an answer; a name such as gone has no page, which is how a
        // test makes a fetch fail. The body is no real picture, so tests check that the file
        // exists, not what it shows.
        for (const char* icon : {"i1", "i2", "i3", "i4", "i5", "i6", "i7", "f1", "c1"})
            FPages.On(std::string("/icons/") + icon + ".png",
                      [](const httplib::Request&) { return QStringLiteral("png bytes"); });
        Frame = std::make_unique<TClassListFrame>(FContext, nullptr);
        Frame->OnSendOut = [this](QString& Msg) { FWords << Msg; };
        // isVisible is false for children of a window that isn't shown, and both load and shown
        // depend on it.
        Frame->show();
    }
    void TearDown() override
    {
        // The frame goes first so that it starts no more requests; then its threads are given up
        // to 20 seconds to end before the runner is released. The server and folder they use go
        // away with the fixture after that.
        Frame.reset();
        EXPECT_TRUE(loopback::WaitUntil(
            [] {
                return !THttpThreadRunner::Exists() ||
                       THttpThreadRunner::GetInstance().ThreadCount() == 0;
            },
            20000));
        THttpThreadRunner::ReleaseInstance();
    }
    void setLevel(int Parent, const std::vector<TEntry>& Entries)
    {
        // The uri stops at the icons folder. The requests the tests expect, such as /icons/i1.png,
        // show that the frame appends the name and .png itself.
        QJsonArray items;
        for (const TEntry& e : Entries)
            items.append(QJsonObject{{"classid", e.ClassId},
                                     {"icon", e.Icon},
                                     {"uri", FPages.Host() + "/icons/"},
                                     {"updatetime", e.UpdateTime},
                                     {"name", e.Name},
                                     {"parentid", e.Parent},
                                     {"has", e.Has},
                                     {"seq", e.Seq},
                                     {"anicount", 1}});
        std::lock_guard<std::mutex> lock(FLock);
        // Storing a parent again replaces its level, so the next load sees the new entries, as in
        // the change from six to seven.
        FLevels[QString::number(Parent)] =
            QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson());
    }
    void writeIndex(const QStringList& Lines)
    {
        QFile f(FDir.filePath("qmvr/localIcon.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Names may be Chinese, so the lines are written in the ANSI encoding rather than as
        // UTF-8.
        f.write(StringToAnsi(Lines.join("\r\n")));
    }
    QStringList index() const
    {
        QFile f(FDir.filePath("qmvr/localIcon.txt"));
        // An index that can't be opened reads as no lines, the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? homework::ReadLocalIconFile(f.readAll())
                                           : QStringList();
    }
    // Asks the current level and waits for it to show.
    void load()
    {
        // Layout5 covers the list while a level is on its way. It has to be up when this call
        // returns, or the wait below would end before the reply came.
        Frame->AddLessonToFrame("1");
        ASSERT_TRUE(loopback::WaitUntil([&] { return !Frame->Layout5->isVisible(); }, 10000));
    }
    // The chapter list leaves, as its back button makes it.
    void closeChapters()
    {
        // The callback takes its text by non-const reference, so the word needs a variable; a
        // literal would not bind.
        QString word = QStringLiteral("close");
        Frame->FChapterListF->OnSendOut(word);
    }
    QStringList shown() const
    {
        // Goes through the tiles in manager order, 0 to 2 on the upper row and 3 to 5 on the
        // lower. Tiles outlive a page change, so hidden ones are skipped.
        QStringList names;
        for (TSingleClassLesson* t : Frame->FClassLessonManager)
            if (t->isVisible() && t->ClassData())
                names << t->ClassData()->ClassNameText;
        return names;
    }
    QStringList iconRequests()
    {
        QStringList out;
        // Cutting at the question mark drops any query, so the comparison rests on the path alone.
        for (const QString& r : FPages.Requests())
            if (r.startsWith("/icons/"))
                out << r.section(u'?', 0, 0);
        return out;
    }
    QStringList reports()
    {
        // The list is copied under the lock, since a handler may be appending to it at the same
        // moment.
        std::lock_guard<std::mutex> lock(FLock);
        return FReports;
    }

    QTemporaryDir FDir;
    THomeworkContext FContext;
    TImageDataModule FImages;
    hwtest::TScriptedPages FPages;
    std::mutex FLock;
    QHash<QString, QString> FLevels;
    QStringList FReports;
    QStringList FWords;
    // Declared last, so it is destroyed before the context, images and server it works with, even
    // without the reset in TearDown.
    std::unique_ptr<TClassListFrame> Frame;
};

TEST_F(ClassListTest, IconsAreFetchedOnceAndTheShelfSortsBySeq)
{
    // Reply order is b, a while Seq orders them a, b, so each expected list points to one
    // ordering.
    setLevel(0, {{1, "i1", 5, "b", 0, 0, 2}, {2, "i2", 5, "a", 0, 0, 1}});
    load();
    // Icons are fetched in reply order: i1 comes first although i2 has the lower Seq.
    EXPECT_EQ(iconRequests(), QStringList({"/icons/i1.png", "/icons/i2.png"}));
    EXPECT_EQ(shown(), QStringList({"a", "b"}));
    EXPECT_EQ(index().size(), 2);
    EXPECT_TRUE(QFile::exists(FDir.filePath("qmvr/i1.png")));
    // Current icons: no fetch, reply order.
    load();
    EXPECT_EQ(iconRequests().size(), 2);
    EXPECT_EQ(shown(), QStringList({"b", "a"}));
}

TEST_F(ClassListTest, AHoveredTileGivesItsPictureBackWhole)
{
    setLevel(0, {{1, "i1", 5, "b", 0, 0, 1}});
    load();
    TSingleClassLesson& tile = *Frame->FClassLessonManager[0];
    ASSERT_TRUE(tile.isVisible());
    const QRect whole = tile.rect();
    // Guards against a tile that has not been laid out yet, for which the geometry checks below
    // would mean little.
    ASSERT_GT(whole.width(), 100);
    const QWidget& picture = *tile.FBackGroundImage;
    EXPECT_EQ(picture.geometry(), whole);
    const QRect home = tile.geometry();
    // Under the pointer the picture grows by 20 on every side, all of it shown: nothing of it
    // lies outside the tile that holds it.
    auto shown = [&] {
        // Measured in the coordinates of the tile's parent, because the tile itself may move and
        // grow under the pointer.
        return QRect(picture.mapTo(tile.parentWidget(), QPoint()), picture.size());
    };
    tile.Enter();
    ASSERT_TRUE(loopback::WaitUntil([&] { return shown() == home.adjusted(-20, -20, 20, 20); }));
    // Qt clips a child to its parent, so the grown picture is seen whole only if the tile has
    // grown with it.
    EXPECT_TRUE(tile.rect().contains(picture.geometry()));
    tile.DisSelected();
    ASSERT_TRUE(loopback::WaitUntil([&] { return shown() == home; }))
        << picture.width() << "x" << picture.height();
    EXPECT_EQ(tile.geometry(), home);
}

TEST_F(ClassListTest, SixEntriesShowNoArrowsSevenShowBoth)
{
    const std::vector<TEntry> six = sixEntries();
    setLevel(0, six);
    load();
    EXPECT_EQ(shown().size(), 6);
    EXPECT_FALSE(Frame->img_next->isVisible());
    EXPECT_FALSE(Frame->img_previous->isVisible());
    auto seven = six;
    // Seven entries make two pages, six and one, so the step forward below leaves n7 alone on the
    // shelf.
    seven.push_back({7, "i7", 1, "n7", 0, 0, 7});
    setLevel(0, seven);
    load();
    EXPECT_TRUE(Frame->img_next->isVisible());
    EXPECT_TRUE(Frame->img_previous->isVisible());
    Frame->img_nextClick();
    EXPECT_EQ(shown(), QStringList({"n7"}));
    // Both arrows stay on the last page too; they depend on there being more than one page, not on
    // the position.
    EXPECT_TRUE(Frame->img_next->isVisible());
    EXPECT_TRUE(Frame->img_previous->isVisible());
}

TEST_F(ClassListTest, BothRowsStandOnTheirShelvesInsideTheList)
{
    const std::vector<TEntry> six = sixEntries();
    setLevel(0, six);
    load();
    // The sizes are applied to one frame in turn, so each must be laid out afresh from the one
    // before, including a wide but low window.
    for (const QSize size : {QSize(1600, 1000), QSize(960, 680), QSize(1600, 700)}) {
        Frame->resize(size);
        ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->size() == size; }, 5000));
        const QRect list = Frame->lyt_classList->rect();
        for (int r = 0; r < 2; ++r) {
            const QRect shelf = Frame->FBoardManager[size_t(r)]->geometry();
            // Three tiles make a row, so row r starts at tile 3r: 0 for the upper and 3 for the
            // lower.
            const QRect tile = Frame->FClassLessonManager[size_t(3 * r)]->geometry();
            EXPECT_TRUE(list.contains(shelf)) << size.width() << " row " << r;
            // The row stands on its shelf: the tiles' feet on the shelf's upper part.
            EXPECT_GT(tile.bottom(), shelf.top()) << size.width() << " row " << r;
            EXPECT_LT(tile.bottom(), shelf.bottom()) << size.width() << " row " << r;
        }
        const QRect upper = Frame->FBoardManager[0]->geometry();
        EXPECT_LE(upper.bottom(), Frame->FClassLessonManager[3]->geometry().top()) << size.width();
    }
}

TEST_F(ClassListTest, SameStampNewTitleRewritesTheLineWithoutAFetch)
{
    // Stamp 5 equals the reply's, while the position (1 against 4) and the title differ. The line
    // must change although the icon is current.
    writeIndex({"1 i1 5 0 0 1 1 old"});
    QFile icon(FDir.filePath("qmvr/i1.png"));
    ASSERT_TRUE(icon.open(QIODevice::WriteOnly));
    // The file stays empty: its presence together with an equal stamp is enough for the fetch to
    // be left out.
    icon.close();
    setLevel(0, {{1, "i1", 5, QStringLiteral("新名"), 0, 0, 4}});
    load();
    EXPECT_TRUE(iconRequests().isEmpty());
    EXPECT_EQ(index(), QStringList({QStringLiteral("1 i1 5 0 0 4 1 新名")}));
}

TEST_F(ClassListTest, AFailedIconLeavesTheOthersFetched)
{
    // The first icon has no page on the server and the third is not a plain name, so i2 alone can
    // reach the index and the shelf.
    setLevel(
        0,
        {{1, "gone", 5, "x", 0, 0, 1}, {2, "i2", 5, "y", 0, 0, 2}, {3, "../up", 5, "z", 0, 0, 3}});
    load();
    EXPECT_EQ(index(), QStringList({"2 i2 5 0 0 2 1 y"}));
    EXPECT_EQ(shown(), QStringList({"y"}));
    EXPECT_FALSE(QFile::exists(FDir.filePath("qmvr/gone.png")));
}

TEST_F(ClassListTest, WithoutTheNetworkTheLevelComesFromTheIndex)
{
    // Positions 2 and 1 put a before b. The third line has parent 9 and so stays out of level 0.
    writeIndex({"1 i1 5 0 0 2 1 b", "2 i2 5 0 0 1 1 a", "3 i3 5 9 0 1 1 elsewhere"});
    // Nothing is expected to listen on this port, so the request fails. Setting it after the frame
    // was built works because the frame takes the address from the context when it asks.
    FContext.WebServiceUrl = "http://127.0.0.1:1";
    load();
    EXPECT_EQ(Frame->tishiText->text(), QStringLiteral("数据获取失败!请检查网络连接!"));
    EXPECT_EQ(shown(), QStringList({"a", "b"}));
}

TEST_F(ClassListTest, FoldersCoursesBackAndThePositionReport)
{
    Frame->ReadLocalBookWorkHistory();
    EXPECT_EQ(FContext.CurrentSeriesID, "");
    setLevel(0,
             {{10, "f1", 1, "folder", 0, 3, 1}, {20, "c1", 1, QStringLiteral("课程 一"), 0, 0, 2}});
    setLevel(10, {{111, "i1", 1, "course", 10, 0, 1}});
    load();
    // Leaving without opening anything writes and sends nothing.
    Frame->Image2Click();
    EXPECT_EQ(FWords, QStringList({"close"}));
    EXPECT_FALSE(QFile::exists(Frame->HistoryPath()));
    // The word close is merely recorded by the fixture, so the same frame lives on and can load
    // again.
    load();
    // A course at the top level.
    Frame->FClassLessonManager[1]->Click();
    // At the top level the series is 0 and the number is the course's own id, 20. Inside folder
    // 10, further down, both are 10.
    EXPECT_EQ(FContext.CurrentSeriesID, "0");
    EXPECT_EQ(FContext.CurrentSeriesNumber, "20");
    EXPECT_EQ(FContext.CurrentBookID, "20");
    ASSERT_TRUE(Frame->FChapterListF);
    EXPECT_TRUE(Frame->lyt_chapter->isVisible());
    // The tile's name is cut at its space: the chapter list gets the part before it.
    EXPECT_EQ(Frame->FChapterListF->FCurrentClassName, QStringLiteral("课程"));
    closeChapters();
    // Into the folder, a course there, back through the index, out at the top.
    Frame->FClassLessonManager[0]->Click();
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Frame->Layout5->isVisible(); }, 10000));
    // The path from the top to the current level, with the current one last.
    EXPECT_EQ(Frame->FBookLevelManager, QStringList({"0", "10"}));
    EXPECT_EQ(shown(), QStringList({"course"}));
    Frame->FClassLessonManager[0]->Click();
    EXPECT_EQ(FContext.CurrentSeriesID, "10");
    EXPECT_EQ(FContext.CurrentSeriesNumber, "10");
    closeChapters();
    auto levelRequests = [this] {
        // Counts requests for the level page alone, so icon fetches don't disturb the comparison.
        return FPages.Requests().filter("/dudizuzaduz/hezi/teachclass/getkechengt.php").size();
    };
    const auto requests = levelRequests();
    Frame->Image2Click();
    EXPECT_EQ(shown(), QStringList({"folder", QStringLiteral("课程 一")}));
    Frame->Image2Click();
    EXPECT_EQ(levelRequests(), requests); // rebuilt from the index
    ASSERT_TRUE(loopback::WaitUntil([&] { return !reports().isEmpty(); }));
    // Series 10, course 111 and a last part of 0 make the history line; the same text goes to the
    // server and into the file.
    EXPECT_EQ(reports(), QStringList({"10-111-0|2"}));
    QFile history(Frame->HistoryPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll(), "10-111-0");
    Frame->ReadLocalBookWorkHistory();
    EXPECT_EQ(FContext.CurrentBookID, "111");
}

} // namespace classlisttests
