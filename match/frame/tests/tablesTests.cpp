// The match frame's tables grid, its tiles and clicks, the four lists and the web service pages
// against a scripted web service.

#include <QComboBox>
#include <QFileInfo>
#include <QPainter>
#include <QTabWidget>

#include "common/handshake.h"
#include "match/frame/tests/frameFixture.h"
#include "platform/net/httpClient.h"
#include "platform/os/browser.h"

namespace frame_test {
namespace {

const QString RecordPage = QStringLiteral("/dudizuzaduz/getbisaiqipu_id.php");

class TablesTest : public FrameTest {
protected:
    // Table Index of the grid painted alone on a tile of its own.
    QImage PaintTile(bisai::Ttable& Table, bool Hover = false)
    {
        QImage tile(bisai::TileWidth, bisai::TileHeight, QImage::Format_ARGB32);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        Frame->DrawTableItem(Table, painter, QRectF(0, 0, tile.width(), tile.height()), Hover);
        return tile;
    }
    // Row Index of List painted alone.
    static QImage PaintRow(TSelfListView& List, int32_t Index)
    {
        TCustomSelfListItem* row = List.Items(Index);
        QImage image(int(row->Width()), int(row->Height()), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        float needed = 0;
        row->OnDrawItem(row, painter, QRectF(0, 0, image.width(), image.height()), needed);
        return image;
    }
    void Click(TSelfListView& List, int32_t Index)
    {
        TCustomSelfListItem* row = List.Items(Index);
        row->OnMouseUp(row, Qt::LeftButton, {}, 0, 0);
    }
    void History(std::initializer_list<const char*> Rows)
    {
        Frame->TreatMatchCommand(QStringLiteral("220010 --start--"));
        for (const char* row : Rows)
            Frame->TreatMatchCommand(QStringLiteral("220010 ") + QString::fromUtf8(row));
        Frame->TreatMatchCommand(QStringLiteral("220010 --stop--"));
    }
    static bool Near(QColor A, QRgb B)
    {
        const QColor b = QColor::fromRgba(B);
        return std::abs(A.red() - b.red()) < 40 && std::abs(A.green() - b.green()) < 40 &&
               std::abs(A.blue() - b.blue()) < 40;
    }
};

// ----- the grid and its tiles

TEST_F(TablesTest, GridLaysTilesOutByThePanelsWidthAndKeepsItsScrollPosition)
{
    SeedModel();
    for (int i = 0; i < 30; ++i)
        AddTable(10 + i, 50 + i);
    Frame->resize(1400, 700);
    Frame->RefreshTables();
    const bisai::TTilesLayout layout = bisai::TilesLayoutOf(Frame->Panel1->width());
    EXPECT_EQ(Frame->WorkListView->NumPerLine(), layout.PerLine);
    EXPECT_EQ(Frame->WorkListView->Distance(), layout.Gap);
    ASSERT_EQ(Frame->WorkListView->Count(), 32);
    EXPECT_EQ(Frame->AllItemList.size(), 32u);
    EXPECT_EQ(Frame->Lists.AllTables[31]->table_id, 31);
    EXPECT_EQ(Frame->AllItemList[31]->Data(), Frame->Lists.AllTables[31].get());
    Frame->ScrollBar1->SetValue(200);
    Frame->RefreshTables();
    EXPECT_EQ(Frame->ScrollBar1->Value(), 200);
    Frame->Lists.AllTables.clear();
    Frame->RefreshTables();
    EXPECT_EQ(Frame->WorkListView->Count(), 0);
}

TEST_F(TablesTest, TilePaintsItsPicturesMarksAndCentredResult)
{
    Folder.Picture(QStringLiteral("radiz/room.bmp"), QColor(200, 200, 200));
    QImage board(70, 70, QImage::Format_ARGB32);
    board.fill(Qt::green);
    board.save(Folder.Dir.filePath(QStringLiteral("radiz/ban1.bmp")));
    QImage stage(19, 19, QImage::Format_ARGB32);
    stage.fill(Qt::blue);
    stage.save(Folder.Dir.filePath(QStringLiteral("radiz/gs4.bmp")));
    SeedModel();
    bisai::Ttable& table = *Frame->Lists.AllTables[0];
    table.gamestatus = tmMiddle;
    table.North_player->Broken = true;
    table.South_Player->aliasname = QStringLiteral("thirdA");
    table.SetgameResult(QStringLiteral("thirdA 中盘胜"));
    table.table_id = 0;
    const QImage tile = PaintTile(table);
    EXPECT_EQ(tile.pixelColor(3, 3), QColor(200, 200, 200));         // the room
    EXPECT_EQ(tile.pixelColor(57 + 35, 72 + 35), QColor(Qt::green)); // the board square
    EXPECT_EQ(tile.pixelColor(57 + 69, 72 + 69), QColor(Qt::green));
    EXPECT_NE(tile.pixelColor(57 + 71, 72 + 35), QColor(Qt::green));
    EXPECT_EQ(tile.pixelColor(145 + 9, 90 + 9), QColor(Qt::blue)); // the stage icon
    EXPECT_TRUE(Near(tile.pixelColor(24 + 12, 31), 0xffff0000));   // the North mark
    EXPECT_FALSE(Near(tile.pixelColor(24 + 12, 148), 0xffff0000)); // South is here
    // The result in blue, centred on the tile.
    int left = bisai::TileWidth, right = -1;
    for (int y = 185; y < 210; ++y) {
        for (int x = 0; x < bisai::TileWidth; ++x) {
            const QColor c = tile.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 100 && c.green() < 100) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, 0);
    EXPECT_NEAR((left + right) / 2.0, bisai::TileWidth / 2.0, 6);
    // Under the mouse without a room picture the tile is cleared first.
    Folder.Remove(QStringLiteral("radiz/room.bmp"));
    Frame->Init(); // the pictures are read again
    bisai::Ttable empty;
    EXPECT_EQ(PaintTile(empty, true).pixelColor(3, 3), QColor::fromRgba(0xfff0f8ff));
    EXPECT_EQ(PaintTile(empty, false).pixelColor(3, 3), QColor(Qt::transparent));
    // A table with only a South player shows his name at the bottom and none at the top.
    empty.South_Player = std::make_unique<TSingleUser>();
    empty.South_Player->aliasname = QStringLiteral("solo");
    const QImage single = PaintTile(empty);
    const auto inked = [&single](int Top) {
        for (int y = Top; y < Top + 25; ++y)
            for (int x = 60; x < 180; ++x)
                if (single.pixelColor(x, y).alpha() > 0)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(148));
    EXPECT_FALSE(inked(32));
}

TEST_F(TablesTest, ALongNameAndRankFitTheirBoxOnTheTile)
{
    bisai::Ttable table;
    for (auto* seat : {&table.North_player, &table.South_Player}) {
        *seat = std::make_unique<TSingleUser>();
        (*seat)->levelscore = 3300;
    }
    table.North_player->aliasname = QStringLiteral("机器人小智");
    table.South_Player->aliasname = QStringLiteral("欧阳小明同学");
    const QImage tile = PaintTile(table);
    for (const int top : {32, 148}) {
        int left = bisai::TileWidth, right = -1;
        for (int y = top; y < top + 25; ++y)
            for (int x = 0; x < bisai::TileWidth; ++x)
                if (tile.pixelColor(x, y).alpha() > 0 && qGray(tile.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // A text cut at the box's edge has ink in its last column.
        ASSERT_GE(right, 0) << top;
        EXPECT_GE(left, 60) << top;
        EXPECT_LT(right, 60 + 120 - 1) << top << ": the text is cut at the box's edge";
    }
}

TEST_F(TablesTest, TileClicksWatchALiveGameOrOpenAFinishedRecord)
{
    SeedModel();
    AddGame(13, Third, Fourth);
    bisai::Ttable& live = *Frame->Lists.AllTables[0];
    Frame->TableItemClick(live);
    EXPECT_EQ(Sent, (QStringList{QStringLiteral("350020 13"), QStringLiteral("350019 13")}));

    // A one-player table and a forfeit or a bye take no click.
    Sent.clear();
    bisai::Ttable* single = AddTable(5, -1);
    Frame->TableItemClick(*single);
    for (const char* result : {"thirdA弃权", "轮空"}) {
        live.SetgameResult(QString::fromUtf8(result));
        Frame->TableItemClick(live);
    }
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(Web.Targets().isEmpty());

    // A finished table fetches its record: by players, match and round, or by its id.
    const QString reply = QStringLiteral("77`19`0`x`黑中盘胜`1`opp`24`2`me`23`B[pd];W[dd];");
    Web.Reply(RecordPage, reply);
    live.SetgameResult(QStringLiteral("thirdA 中盘胜"));
    Frame->SetLunci(2);
    Frame->TableItemClick(live);
    EXPECT_EQ(Web.Targets(), QStringList{RecordPage + QStringLiteral("?a=4&b=3&c=7&d=2")});
    ASSERT_NE(WindowOf(77), nullptr);
    Web.Clear();
    live.qipuid = 77;
    Frame->TableItemClick(live);
    EXPECT_EQ(Web.Targets(), QStringList{RecordPage + QStringLiteral("?qipuid=77")});
    // An empty reply or a failed read opens nothing.
    Web.Reply(RecordPage, QStringLiteral(" \r\n"));
    live.qipuid = 78;
    Frame->TableItemClick(live);
    Web.Forget(RecordPage);
    Frame->TableItemClick(live);
    EXPECT_EQ(Frame->LocalRooms().size(), 1u);
}

TEST_F(TablesTest, ClickOnTheTableOfAWatchedGameBringsItsRoomToTheFront)
{
    SeedModel();
    AddGame(13, Third, Fourth);
    Frame->CreateObsWindow(QStringLiteral("13 600 600"));
    ASSERT_NE(Frame->RoomOfGame(13), nullptr);
    Sent.clear();
    Frame->TabControl1->setCurrentIndex(0);
    Frame->TableItemClick(*Frame->Lists.AllTables[0]);
    EXPECT_EQ(Frame->TabControl1->currentIndex(), Frame->RoomOfGame(13)->TabIndex());
    EXPECT_TRUE(Sent.filter(QStringLiteral("350020")).isEmpty());
}

// ----- results and rankings

TEST_F(TablesTest, RankingTakesEachPlayersBestScoreAndSharesRanksOfEqualScores)
{
    // Rows: round, black id, name, score, rating, white id, name, score, rating, result,
    // black and white tie-break points.
    History({"1`1`amy`2`5100`2`bob`0`5100`9`3`1", "2`1`amy`4`5100`3`cid`4`5100`10`7`8",
             "2`2`bob`2`5100`-1`-`0`0`-9`5`0", "1`3`cid`2`5100`4`dan`0`5100`9`2`0"});
    // The history is sorted by round, latest first, keeping the order within a round.
    ASSERT_EQ(Frame->historyList.Count(), 4);
    EXPECT_EQ(Frame->historyList.At(0)->blackname, QStringLiteral("amy"));
    EXPECT_EQ(Frame->historyList.At(1)->blackname, QStringLiteral("bob"));
    EXPECT_EQ(Frame->historyList.At(2)->lunci, 1);
    // amy 4, cid 4, bob 2, dan 0: ranks 1, 1, 3, 4; the tie-break of the latest round.
    ASSERT_EQ(Frame->paimingList.Count(), 4);
    const std::tuple<const char*, int, int, int> expected[] = {
        {"amy[1段]", 4, 1, 7}, {"cid[1段]", 4, 1, 8}, {"bob[1段]", 2, 3, 5}, {"dan[1段]", 0, 4, 0}};
    for (int i = 0; i < 4; ++i) {
        const tPlayer& p = *Frame->paimingList.At(i);
        const auto& [name, score, rank, xiaofen] = expected[i];
        EXPECT_EQ(p.playername, QString::fromUtf8(name)) << i;
        EXPECT_EQ(p.score, score) << i;
        EXPECT_EQ(p.paiming, rank) << i;
        EXPECT_EQ(p.xiaofen, xiaofen) << i;
    }
    // The white player -1 is not ranked; the lists are filled.
    EXPECT_EQ(Frame->paimingListView->Count(), 4);
    EXPECT_EQ(Frame->historyListView->Count(), 4);

    bisai::TKeyedList<tPlayer> players;
    for (int score : {10, 10, 8, 8, 5}) {
        auto p = std::make_unique<tPlayer>();
        p->score = score;
        players.Add(QString::number(score), std::move(p));
    }
    TTestFrame::AssignRankNumbers(players);
    std::vector<int> ranks;
    for (int i = 0; i < players.Count(); ++i)
        ranks.push_back(players.At(i)->paiming);
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 3, 3, 5}));
    History({"1`1`amy`2`5100`-1`-`0`0`-9`0`0"});
    ASSERT_EQ(Frame->paimingList.Count(), 1);
    EXPECT_EQ(Frame->paimingList.At(0)->paiming, 1);
}

TEST_F(TablesTest, ResultsListShowsTheChosenRoundWithTheWinnerInRed)
{
    Frame->resize(1200, 800);
    History({"1`1`amy`2`5100`2`bob`0`5100`9`3`1", "2`1`amy`4`5100`3`cid`4`5100`8`7`8",
             "2`2`bob`2`5100`-1`-`0`0`-9`5`0"});
    Frame->Button4Click();
    Frame->ComboBox2->setCurrentIndex(2);
    ASSERT_EQ(Frame->historyListView->Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<Thistory*>(Frame->historyListView->Items(i)->Data())->lunci, 2);
    Frame->ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(Frame->historyListView->Count(), 3);

    // Row 3 (round 1, black amy wins): the black column holds red text, the white none.
    const QImage row = PaintRow(*Frame->historyListView, 2);
    const auto hasColour = [&row](double From, double To, QRgb Colour) {
        for (int x = int(From * row.width()); x < int(To * row.width()); ++x)
            for (int y = 0; y < row.height(); ++y)
                if (Near(row.pixelColor(x, y), Colour) && row.pixelColor(x, y) != Qt::white)
                    return true;
        return false;
    };
    EXPECT_TRUE(hasColour(0.1, 0.35, 0xffff3333));
    EXPECT_FALSE(hasColour(0.45, 0.7, 0xffff3333));
    // The second row has the alternating background, the first plain white.
    EXPECT_EQ(PaintRow(*Frame->historyListView, 1).pixelColor(1, 1), QColor::fromRgba(0xffe6e6e6));
    EXPECT_EQ(PaintRow(*Frame->historyListView, 0).pixelColor(1, 1), QColor(Qt::white));
    // A draw colours both names dark green.
    const QImage draw = PaintRow(*Frame->historyListView, 0);
    bool green = false;
    for (int x = int(0.1 * draw.width()); x < int(0.35 * draw.width()) && !green; ++x)
        for (int y = 0; y < draw.height() && !green; ++y)
            green = Near(draw.pixelColor(x, y), 0xff006400) && draw.pixelColor(x, y).green() > 50;
    EXPECT_TRUE(green);
}

// At the window's smallest size every cell of the results shows its text whole, the points
// with their tie-break too: a text cut at a cell's edge leaves ink in the cell's outermost pixel
// columns.
TEST_F(TablesTest, EveryCellOfTheResultsShowsWholeAtTheSmallestSize)
{
    Frame->resize(1001, 666);
    History({"1`1`欧阳小明同学`12`3300`2`机器人小智`10`3300`9`34`56"});
    Frame->Button4Click();
    ASSERT_EQ(Frame->historyListView->Count(), 1);
    const QImage row = PaintRow(*Frame->historyListView, 0);
    const auto inked = [&row](int X) {
        for (int y = 0; y < row.height(); ++y) {
            const QColor c = row.pixelColor(X, y);
            if (c.alpha() > 0 && c != Qt::white)
                return true;
        }
        return false;
    };
    for (const double edge : {0.1, 0.35, 0.45, 0.7, 0.8}) {
        const int x = int(std::round(edge * row.width()));
        EXPECT_FALSE(inked(x - 1) || inked(x)) << "a text cut at " << edge;
    }
}

// ----- the web service pages

TEST_F(TablesTest, CupCheckReadsATrimmedOne)
{
    const QString page = QStringLiteral("/dudizuzaduz/match/qingdao.php");
    const std::pair<const char*, bool> cases[] = {
        {" 1\r\n", true}, {"0", false}, {"", false}, {"11", false}};
    for (const auto& [reply, cup] : cases) {
        Web.Reply(page, QString::fromUtf8(reply));
        Frame->SetGameid(7);
        EXPECT_EQ(Frame->IsSCCup, cup) << reply;
    }
    Web.Reply(page, QStringLiteral("1"));
    Frame->SetGameid(7);
    Web.Forget(page);
    Frame->SetGameid(7);
    EXPECT_FALSE(Frame->IsSCCup);
    EXPECT_TRUE(Web.Targets().last() == page + QStringLiteral("?a=7"));
}

TEST_F(TablesTest, LotteryRankingAsksForThePlayerOrTheMatchAndMarksTheOwnRow)
{
    const QString mine = QStringLiteral("/dudizuzaduz/newbisai/getpaihang.php");
    const QString match = QStringLiteral("/dudizuzaduz/newbisai/getpaihang_o.php");
    Web.Reply(mine, QStringLiteral("1`9`amy`23`90\r\n2`1`me`23`80\r\nbad`row\r\n3`4`cid`24`x\n"));
    Web.Reply(match, QString());
    Frame->resize(1200, 800);
    Frame->match::bisai::TbisaiFrame::Button7Click();
    EXPECT_EQ(Web.Targets().last(), mine + QStringLiteral("?a=1"));
    EXPECT_TRUE(Frame->choujiangLayout->isVisible());
    EXPECT_FALSE(Frame->Layout22->isVisible());
    ASSERT_EQ(Frame->cjpaimingList.Count(), 2);
    ASSERT_EQ(Frame->cjpaimingListview->Count(), 2);
    // The user's own row, the second, in its own colour; the first plain.
    EXPECT_EQ(PaintRow(*Frame->cjpaimingListview, 1).pixelColor(1, 1),
              QColor::fromRgba(0xffff6666));
    EXPECT_EQ(PaintRow(*Frame->cjpaimingListview, 0).pixelColor(1, 1), QColor(Qt::white));

    // A spectator of a cup match gets the match's ranking; an empty one shows the note.
    Frame->choujiangLayout->hide();
    Frame->IsSCCup = true;
    Frame->match::bisai::TbisaiFrame::Button7Click();
    EXPECT_EQ(Web.Targets().last(), match + QStringLiteral("?a=7"));
    EXPECT_TRUE(Frame->choujiangLayout->isVisible());
    EXPECT_TRUE(Frame->Layout22->isVisible());
    EXPECT_EQ(Frame->cjpaimingListview->Count(), 0);
    // A player of the cup match gets his own.
    Frame->IplayGame = true;
    Frame->match::bisai::TbisaiFrame::Button7Click();
    EXPECT_EQ(Web.Targets().last(), mine + QStringLiteral("?a=1"));
    // A failed read shows nothing.
    Frame->choujiangLayout->hide();
    Web.Forget(mine);
    Frame->match::bisai::TbisaiFrame::Button7Click();
    EXPECT_FALSE(Frame->choujiangLayout->isVisible());
}

TEST_F(TablesTest, OwnRecordListShowsOpponentsAndOpensARecord)
{
    const QString page = QStringLiteral("/dudizuzaduz/newbisai/getmatchrecord.php");
    // qipuid, size, black id, name, rank, school, white id, name, rank, school, result, date.
    Web.Reply(page, QStringLiteral("77`19`1`me`1段`23`2`bob`2段`24`0`2026-12-01\r\n"
                                   "78`19`3`cid`3段`25`1`me`1段`23`7`2026-12-02\r\n"
                                   "x`19\r\n\r\n"));
    Frame->resize(1200, 800);
    Frame->Button8Click();
    EXPECT_EQ(Web.Targets().last(), page + QStringLiteral("?a=1"));
    EXPECT_TRUE(Frame->bshistoryLayout->isVisible());
    ASSERT_EQ(Frame->bshistoryListView->Count(), 2);
    // A result "7" shows no text: its column keeps the row's background.
    const QImage row = PaintRow(*Frame->bshistoryListView, 1);
    const QColor background = row.pixelColor(1, 1);
    for (int x = int(0.8 * row.width()) + 1; x < row.width(); ++x)
        for (int y = 0; y < row.height(); ++y)
            ASSERT_EQ(row.pixelColor(x, y), background) << x << "," << y;
    // A row's click opens its record.
    Web.Reply(RecordPage, QStringLiteral("77`19`0`x`黑中盘胜`1`opp`24`2`me`23`B[pd];"));
    Click(*Frame->bshistoryListView, 0);
    EXPECT_EQ(Web.Targets().last(), RecordPage + QStringLiteral("?qipuid=77"));
    EXPECT_NE(WindowOf(77), nullptr);

    // An empty reply shows the note; a failed read opens nothing.
    Frame->bshistoryLayout->hide();
    Web.Reply(page, QStringLiteral("\r\n"));
    Frame->Button8Click();
    EXPECT_TRUE(Frame->bshistoryLayout->isVisible());
    EXPECT_TRUE(Frame->Layout27->isVisible());
    Frame->bshistoryLayout->hide();
    Web.Forget(page);
    Frame->Button8Click();
    EXPECT_FALSE(Frame->bshistoryLayout->isVisible());
}

TEST_F(TablesTest, LotterySiteOpensAOneUsePageThatHoldsNoPassword)
{
    TBrowserRecorder browser;
    TBrowserRecorderScope scope(browser);
    Frame->SetuserInfo(QStringLiteral("me"), 1, 0, School, QStringLiteral("s3cret-pw"));
    const QString path = Frame->Button9Click();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(browser.Urls.size(), 1);
    EXPECT_TRUE(browser.Urls[0].startsWith(QStringLiteral("file://")));
    EXPECT_FALSE(browser.Urls[0].contains(QStringLiteral("s3cret")));
    EXPECT_EQ(int(QFileInfo(path).permissions() & 0x77), 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    EXPECT_FALSE(page.contains(QStringLiteral("s3cret-pw")));
    const QString token = BuildCupLoginToken(QStringLiteral("me"), QStringLiteral("s3cret-pw"));
    EXPECT_TRUE(
        page.contains(QStringLiteral("http://127.0.0.1:%1/match/yhlogin.php?a=").arg(Web.Port()) +
                      EncodeQueryValue(token).toHtmlEscaped()));
    Frame.reset();
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
} // namespace frame_test
