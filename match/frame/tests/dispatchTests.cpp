// The match frame's line dispatcher: lines in, their effects on the frame's model and screen.

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "match/frame/tests/frameFixture.h"

namespace frame_test {
namespace {

class DispatchTest : public FrameTest {
protected:
    void Line(const QString& Text) { Frame->TreatMatchCommand(Text); }
    void Lines(std::initializer_list<const char*> Texts)
    {
        for (const char* text : Texts)
            Line(QString::fromUtf8(text));
    }
    bisai::Ttable& Table(size_t Index) { return *Frame->Lists.AllTables.at(Index); }
    size_t Tables() const { return Frame->Lists.AllTables.size(); }
    static int32_t IdOf(const std::unique_ptr<TSingleUser>& Seat) { return Seat ? Seat->ID : -1; }
    int32_t Tiles() const { return Frame->WorkListView->Count(); }
    // A user row of the match server: id, user name, alias, rating, record, school, presence,
    // role.
    static QString UserRow(int32_t Id, const QString& Name, int32_t School = 23, int32_t Role = 0)
    {
        return QStringLiteral("%1 %2 %2A 5100 0 0 %3 bj 1_0 %4")
            .arg(Id)
            .arg(Name)
            .arg(School)
            .arg(Role);
    }
};

// ----- pairings

TEST_F(DispatchTest, PairingRowsSeatPlayersAndUpdateTheirTable)
{
    // Player 1 "-": player 2 sits South, North stays empty.
    Line(QStringLiteral("210007 - - 0 5 eve 5100 0 -9 11 -1"));
    ASSERT_EQ(Tables(), 1u);
    EXPECT_EQ(IdOf(Table(0).South_Player), 5);
    EXPECT_EQ(Table(0).North_player, nullptr);
    EXPECT_EQ(Table(0).pairid, 11);

    // The random digit seats player 1: 5 or more South, less North.
    Digit = 5;
    Line(QStringLiteral("210007 3 third 5100 4 fourth 5300 0 -9 12 -1"));
    EXPECT_EQ(IdOf(Table(1).South_Player), 3);
    EXPECT_EQ(IdOf(Table(1).North_player), 4);
    EXPECT_EQ(Table(1).North_player->aliasname, QStringLiteral("fourth"));
    EXPECT_EQ(Table(1).North_player->levelscore, 5300);
    Digit = 4;
    Line(QStringLiteral("210007 6 six 5100 - - 0 0 -9 13 -1"));
    EXPECT_EQ(IdOf(Table(2).North_player), 6);
    EXPECT_EQ(Table(2).South_Player, nullptr);

    // A second row of pair 12 updates that table: player 1 ready, names kept.
    Line(QStringLiteral("210007 3 other 5100 4 names 5300 1 -9 12 -1"));
    ASSERT_EQ(Tables(), 3u);
    EXPECT_EQ(Table(1).South_Player->OnlineStatus, tsAgree);
    EXPECT_EQ(Table(1).North_player->OnlineStatus, tsNotOn);
    EXPECT_EQ(Table(1).North_player->aliasname, QStringLiteral("names"));

    // One player of a one-seat table and -1 finds it; the missing player takes no seat.
    Line(QStringLiteral("210007 6 six 5100 -1 - 0 1 -9 13 77"));
    ASSERT_EQ(Tables(), 3u);
    EXPECT_EQ(Table(2).North_player->OnlineStatus, tsAgree);
    EXPECT_EQ(Table(2).South_Player, nullptr);
    EXPECT_EQ(Table(2).qipuid, 77);

    // The one-seat table is filled when its second player comes.
    Line(QStringLiteral("210007 - - 0 5 eve 5100 0 -9 11 -1"));
    Line(QStringLiteral("210007 5 eve 5100 8 gus 5100 0 -9 14 -1"));
    EXPECT_EQ(Tables(), 4u); // another pair id: a table of its own

    // A row whose numbers do not read makes nothing; the next line is handled.
    Line(QStringLiteral("210007 9 nine x 10 ten 5100 0 -9 15 -1"));
    EXPECT_EQ(Tables(), 4u);
    EXPECT_EQ(Frame->FindTableOfPairing(-1, -1, 11), -1);
    EXPECT_EQ(Frame->FindTableOfPairing(5, -1, 11), 0);
    EXPECT_EQ(Frame->FindTableOfPairing(4, 3, 12), 1);
    EXPECT_EQ(Frame->FindTableOfPairing(4, 3, 99), -1);
}

TEST_F(DispatchTest, PairingListControlLinesAndTheReadyPanel)
{
    SeedModel();
    Frame->Lists.AllTables.clear();
    Frame->Panel9->show();
    Line(QStringLiteral("210007 --start--"));
    // A row seating the user asks him to get ready; the grid waits for "--stop--".
    Line(QStringLiteral("210007 1 me 5100 2 opp 5100 0 -9 21 -1"));
    EXPECT_TRUE(Frame->Panel8->isVisible());
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_EQ(Tiles(), 0);
    // A later row for his table, his seat already ready: no panel.
    Frame->Panel8->hide();
    Line(QStringLiteral("210007 1 me 5100 2 opp 5100 1 -9 21 -1"));
    Line(QStringLiteral("210007 1 me 5100 2 opp 5100 2 -9 21 -1"));
    EXPECT_FALSE(Frame->Panel8->isVisible());
    // Others' rows and codes that ask no readiness leave it.
    Line(QStringLiteral("210007 3 third 5100 4 fourth 5100 4 -9 22 -1"));
    EXPECT_FALSE(Frame->Panel8->isVisible());

    Line(QStringLiteral("210007 NextRound"));
    EXPECT_EQ(Sent, QStringList{QStringLiteral("420001")});
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    AddGame(12, Me, Opp);
    Line(QStringLiteral("210007 --stop--"));
    EXPECT_EQ(Tiles(), 2);
    EXPECT_TRUE(Frame->Timer5->Enabled());
    EXPECT_EQ(TabText(12), QStringLiteral(" 对局室( 第 1 台)"));
    Frame->preparePanel->show();
    Line(QStringLiteral("210007 pairend"));
    EXPECT_FALSE(Frame->preparePanel->isVisible());
}

TEST_F(DispatchTest, NoticeStripKeepsShowingWhileListsArrive)
{
    Frame->ShowNotice(QStringLiteral("x"), true);
    Frame->AdvanceTimers(900);
    for (const char* line : {"210003 --start--", "210007 --start--"}) {
        Line(QString::fromUtf8(line));
        Frame->AdvanceTimers(900);
        EXPECT_TRUE(Frame->ssLayout->isVisible()) << line;
    }
    Frame->AdvanceTimers(200);
    EXPECT_FALSE(Frame->ssLayout->isVisible());
}

TEST_F(DispatchTest, TableStatusRowsApplyTheirCodeToTheTableOfTheirPair)
{
    Lines({"210007 1 me 5100 2 opp 5100 0 -9 31 -1", "210007 --stop--"});
    bisai::Ttable* table = &Table(0);
    // A pair id no table has: nothing changes, the grid is not rebuilt.
    Frame->WorkListView->ClearAll();
    Line(QStringLiteral("210107 1 me 5100 2 opp 5100 4 -9 99 -1"));
    EXPECT_EQ(Tiles(), 0);
    EXPECT_EQ(table->status, bisai::ttsEmpty);

    Line(QStringLiteral("210107 1 me 5100 2 opp 5100 7 -9 31 -1"));
    EXPECT_EQ(Tiles(), 1);
    EXPECT_EQ(table->status, bisai::ttsPlaying);
    EXPECT_TRUE(table->SeatOf(2)->Broken);
    EXPECT_FALSE(table->SeatOf(1)->Broken);
    // Status rows give " 弃权" for result 0 and 1 even for a missing name.
    Line(QStringLiteral("210107 - - 0 2 opp 5100 5 0 31 -1"));
    EXPECT_EQ(table->gameresult, QStringLiteral("- 弃权"));

    // The forfeit message goes to the player whose opponent forfeits.
    struct TCase {
        const char* Row;
        bool Message;
    };
    const TCase cases[] = {
        {"210107 2 opp 5100 1 me 5100 5 0 31 -1", true},   // user is player 2, code 5 result 0
        {"210107 2 opp 5100 1 me 5100 8 -9 31 -1", true},  // user is player 2, code 8
        {"210107 1 me 5100 2 opp 5100 5 1 31 -1", true},   // user is player 1, code 5 result 1
        {"210107 1 me 5100 2 opp 5100 9 -9 31 -1", true},  // user is player 1, code 9
        {"210107 1 me 5100 2 opp 5100 8 -9 31 -1", false}, // the user himself forfeits
        {"210107 1 me 5100 2 opp 5100 5 3 31 -1", false},
    };
    for (const TCase& c : cases) {
        Messages.Clear();
        Line(QString::fromUtf8(c.Row));
        EXPECT_EQ(Messages.Texts(),
                  c.Message ? QStringList{QStringLiteral("对方放弃比赛，本方获得胜利！")}
                            : QStringList())
            << c.Row;
        if (c.Message) {
            EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("提示"));
        }
    }
}

// ----- users

TEST_F(DispatchTest, UserListKeepsTheFirstRecordOfANameAndSetsTheKindChooser)
{
    Lines({"210003 --start--"});
    Line(QStringLiteral("210003 ") + UserRow(5, QStringLiteral("eve")));
    Line(QStringLiteral("210003 ") + UserRow(6, QStringLiteral("eve"), 99));
    Line(QStringLiteral("210003 x broken row"));
    ASSERT_EQ(Frame->Lists.AllUsers.Count(), 1);
    EXPECT_EQ(Frame->Lists.AllUsers.At(0)->ID, 5);
    EXPECT_EQ(Frame->Lists.AllUsers.At(0)->groupid, 23);

    Line(QStringLiteral("210003 --stop--"));
    EXPECT_FALSE(Frame->Panel5->isVisible());
    EXPECT_EQ(Frame->ComboBox1->count(), 0);
    for (int32_t role : {2, 3}) {
        Frame->SetuserInfo(QStringLiteral("me"), 1, role, School, QStringLiteral("pw"));
        Line(QStringLiteral("210003 --stop--"));
        EXPECT_TRUE(Frame->Panel5->isVisible());
        ASSERT_EQ(Frame->ComboBox1->count(), 1);
        EXPECT_EQ(Frame->ComboBox1->currentText(), QStringLiteral("公告"));
    }
}

TEST_F(DispatchTest, PlayerLeavingDuringHisGameIsKeptAndFoundAgainWhenHeReturns)
{
    SeedModel();
    // A user name of 26 characters is kept whole in the game's absent-player fields.
    const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    Frame->Lists.AllUsers.Take(QStringLiteral("opp"));
    Opp = AddUser(2, longName, 24, 0);
    AddGame(12, Me, Opp);
    Line(QStringLiteral("240002 2"));
    TSingleMatch* game = Frame->Lists.GameById(12);
    EXPECT_EQ(game->blackPlayer, nullptr);
    EXPECT_EQ(game->bsbroken_id, 2);
    EXPECT_EQ(game->bsbrokenUserName, longName);
    EXPECT_EQ(game->bsbroken_schoolid, 24);
    EXPECT_EQ(Frame->Lists.AllUsers.ById(2), nullptr);
    ASSERT_NE(Frame->Lists.BrokenUsers.ById(2), nullptr);
    EXPECT_TRUE(Frame->Lists.BrokenUsers.ById(2)->Broken);
    EXPECT_TRUE(Table(1).SeatOf(2)->Broken);
    EXPECT_EQ(Frame->Lists.FindGameOfPlayers(1, 2), 12);

    // He comes back: his record returns to the users present and takes his seat again.
    Line(QStringLiteral("240001 ") + UserRow(2, longName, 24));
    ASSERT_NE(Frame->Lists.AllUsers.ById(2), nullptr);
    EXPECT_EQ(Frame->Lists.BrokenUsers.Count(), 0);
    EXPECT_EQ(game->blackPlayer, Frame->Lists.AllUsers.ById(2));
    EXPECT_FALSE(Table(1).SeatOf(2)->Broken);
    EXPECT_EQ(Table(1).SeatOf(2)->OnlineStatus, tsIdle);
    // His next lines find him: the game's end names him.
    Line(QStringLiteral("240004 12 0"));
    EXPECT_EQ(Table(1).gameresult, longName + QStringLiteral("A 中盘胜"));

    // A user without a live game leaves: his seats are marked gone, his record freed.
    Line(QStringLiteral("240002 3"));
    EXPECT_EQ(Frame->Lists.AllUsers.ById(3), nullptr);
    EXPECT_EQ(Frame->Lists.BrokenUsers.Count(), 0);
    EXPECT_EQ(Table(0).SeatOf(3)->OnlineStatus, tsNotOn);
    // A new user enters; an unknown one leaving changes nothing.
    Line(QStringLiteral("240001 ") + UserRow(9, QStringLiteral("nine")));
    EXPECT_NE(Frame->Lists.AllUsers.ById(9), nullptr);
    Line(QStringLiteral("240002 77"));
    EXPECT_EQ(Frame->Lists.AllUsers.Count(), 4);
}

TEST_F(DispatchTest, UserRemovedWhilePlayingLeavesNoGamePointingAtHim)
{
    SeedModel();
    AddGame(12, Me, Opp);
    Line(QStringLiteral("240012 x 2"));
    EXPECT_EQ(Frame->Lists.AllUsers.ById(2), nullptr);
    EXPECT_EQ(Frame->Lists.GameById(12)->blackPlayer, nullptr);
    EXPECT_EQ(Frame->Lists.GameById(12)->bsbroken_id, 2);
}

// ----- games

TEST_F(DispatchTest, GamesStartingMarkTheirTableAndGameListRowsAreKeptOnce)
{
    SeedModel();
    Line(QStringLiteral("240003 12 1 2 0 7.5 0 600 0"));
    ASSERT_NE(Frame->Lists.GameById(12), nullptr);
    EXPECT_EQ(Table(1).status, bisai::ttsPlaying);
    EXPECT_EQ(Table(1).SeatOf(1)->OnlineStatus, tsIdle);
    // "243003" lists the game without touching its table; unknown players drop the row.
    Line(QStringLiteral("243003 13 3 4 0 7.5 0 600 0"));
    EXPECT_NE(Frame->Lists.GameById(13), nullptr);
    EXPECT_EQ(Table(0).status, bisai::ttsEmpty);
    Line(QStringLiteral("240003 14 3 88 0 7.5 0 600 0"));
    EXPECT_EQ(Frame->Lists.GameById(14), nullptr);

    // The game list: a repeated id is dropped; "--stop--" shows the hall tab and starts the
    // link watch.
    Frame->Timer3->Stop();
    Line(QStringLiteral("210004 12 3 4 0 7.5 0 600 0"));
    EXPECT_EQ(Frame->Lists.GameById(12)->whitePlayer->ID, 1);
    Line(QStringLiteral("210004 15 88 3 0 7.5 0 600 0")); // its white player is not present
    ASSERT_NE(Frame->Lists.GameById(15), nullptr);
    EXPECT_EQ(Frame->Lists.GameById(15)->whitePlayer, nullptr);
    Line(QStringLiteral("210004 x 3 4 0 7.5 0 600 0"));
    EXPECT_EQ(Frame->Lists.AllMatches.Count(), 3);
    Line(QStringLiteral("210004 --stop--"));
    EXPECT_TRUE(Frame->Timer3->Enabled());
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 0);
}

TEST_F(DispatchTest, GameEndGivesItsResultTextToTheTable)
{
    struct TCase {
        const char* Result;
        const char* Text;
    };
    const TCase cases[] = {
        {"+6.5", "Li 6目半胜"}, {"+0.5", "Li 半目胜"}, {"+12", "Li 12目胜"},  {"-3", "oppA 3目胜"},
        {"0", "oppA 中盘胜"},   {"1", "Li 中盘胜"},    {"3", "Li 超时负"},    {"4", "oppA 超时负"},
        {"5", "和棋"},          {"8", "对局提交网管"}, {"Q", "比赛结果无效"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Result);
        Frame->Lists.Clear();
        Sent.clear();
        SeedModel();
        Me->aliasname = QStringLiteral("Li");
        AddGame(12, Me, Opp);
        // A one-seat table of a player of the game, before his full table, takes the result
        // as well; the search ends at the full table.
        AddTable(2, -1);
        std::rotate(Frame->Lists.AllTables.begin(), Frame->Lists.AllTables.end() - 1,
                    Frame->Lists.AllTables.end());
        AddTable(1, -1);
        Line(QStringLiteral("240004 12 ") + QLatin1String(c.Result));
        EXPECT_EQ(Table(2).gameresult, QString::fromUtf8(c.Text));
        EXPECT_EQ(Table(2).status, bisai::ttsWaiting);
        EXPECT_EQ(Table(2).gamestatus, tmFinished);
        EXPECT_EQ(Table(0).gameresult, QString::fromUtf8(c.Text));
        EXPECT_TRUE(Table(3).gameresult.isEmpty());
        EXPECT_EQ(Frame->Lists.GameById(12), nullptr);
        // The user played (white): his lottery points are asked for again.
        EXPECT_EQ(Sent, QStringList{QStringLiteral("320011")});
    }
    // Others' games ask nothing; an unknown game changes nothing.
    AddGame(13, Third, Fourth);
    Sent.clear();
    Line(QStringLiteral("240004 13 0"));
    Line(QStringLiteral("240004 99 0"));
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(DispatchTest, GameStageSetsTheTableIconAndOnlyABrokenGameIsNotResumed)
{
    SeedModel();
    AddGame(12, Me, Opp);
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    play::TMatchWindow* w = WindowOf(12);
    ASSERT_NE(w, nullptr);
    const struct {
        int Moves;
        TMatchStatus Stage;
    } cases[] = {{3000, tmBroken}, {2000, tmCalc}, {150, tmEnd},
                 {149, tmMiddle},  {50, tmMiddle}, {49, tmStart}};
    for (const auto& c : cases) {
        w->selfBroken = true;
        w->Memo1->clear();
        Line(QStringLiteral("240005 12 %1").arg(c.Moves));
        EXPECT_EQ(Frame->Lists.GameById(12)->MatchStatus, c.Stage) << c.Moves;
        EXPECT_EQ(Table(1).gamestatus, c.Stage) << c.Moves;
        EXPECT_EQ(w->Memo1->toPlainText().contains(QStringLiteral("对局继续")), c.Stage != tmBroken)
            << c.Moves;
    }
}

// ----- rounds

TEST_F(DispatchTest, RoundLinesSetTheCountdownTheRoundAndTheDailyGames)
{
    SeedModel();
    Line(QStringLiteral("520001 65"));
    EXPECT_EQ(Frame->TimeCountDown, 65);
    EXPECT_TRUE(Frame->Panel9->isVisible());
    Line(QStringLiteral("212008 120"));
    EXPECT_EQ(Frame->MaxBrokenTime, 120);

    // "210009" without a number keeps the round; with one it takes it; tables go.
    Line(QStringLiteral("210009"));
    EXPECT_EQ(Frame->gameLunci, 1);
    EXPECT_EQ(Tables(), 0u);
    EXPECT_EQ(Messages.Texts(),
              QStringList{QStringLiteral("本轮比赛结束,正在准备进入下一轮,请稍等...")});
    EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("提示"));
    Line(QStringLiteral("210009 3"));
    EXPECT_EQ(Frame->gameLunci, 3);

    Line(QStringLiteral("220014 3 3"));
    EXPECT_TRUE(Frame->Layout10->isVisible());
    EXPECT_FALSE(Frame->Button6->isEnabled());
    EXPECT_EQ(Frame->Label2->text(), QStringLiteral("今天已完成3局(总共可以下3局)"));
    Line(QStringLiteral("220014 2 3"));
    EXPECT_TRUE(Frame->Button6->isEnabled());

    Messages.Clear();
    Lines({"220012", "220016"});
    EXPECT_EQ(Messages.Texts(), (QStringList{QStringLiteral("比赛已经全部结束!!"),
                                             QStringLiteral("你已完成今天的所有对局数!!")}));
    Line(QStringLiteral("220011"));
    EXPECT_TRUE(Frame->preparePanel->isVisible());
    EXPECT_EQ(Frame->Text2->text(), QStringLiteral("正在等待对手,请稍侯..."));
    Lines({"510007 --start--", "510007 a`b", "510007 a`b", "510007 c`d", "510007 --stop--"});
    EXPECT_FALSE(Frame->preparePanel->isVisible());

    Line(QStringLiteral("220018 12 40"));
    EXPECT_EQ(Frame->Label3->text(), QStringLiteral("当前抽奖积分: 12分(累计获得: 40分)"));
    EXPECT_EQ(Frame->ssText->text(), Frame->Label3->text());
    EXPECT_TRUE(Frame->Timer2->Enabled());
}

TEST_F(DispatchTest, ReadinessAndOwnSeatLinesChangeOnlyTablesWithoutARecord)
{
    SeedModel();
    AddTable(1, 5)->qipuid = 40; // an earlier table with its record
    Line(QStringLiteral("210006 1"));
    EXPECT_EQ(Table(1).SeatOf(1)->OnlineStatus, tsAgree);
    EXPECT_EQ(Table(2).SeatOf(1)->OnlineStatus, tsNotOn);
    EXPECT_EQ(Tiles(), 3);
    Table(1).SeatOf(1)->Broken = true;
    Frame->Panel8->show();
    Line(QStringLiteral("210005 12 W 600 0 0 0 1 2"));
    EXPECT_FALSE(Frame->Panel8->isVisible());
    EXPECT_FALSE(Table(1).SeatOf(1)->Broken);
    EXPECT_EQ(Table(1).SeatOf(1)->OnlineStatus, tsIdle);
    Line(QStringLiteral("220017 0 55"));
    EXPECT_EQ(Table(0).qipuid, -1);
    Table(0).pairid = 9;
    Line(QStringLiteral("220017 9 55"));
    EXPECT_EQ(Table(0).qipuid, 55);
}

// ----- teacher calls, chat lines and notices

TEST_F(DispatchTest, TeacherCallReachesTeachersOfTheCallersSchool)
{
    SeedModel();
    AddGame(12, Me, Opp);
    Third->rank = QStringLiteral("2段");
    Frame->CurrentTime = [] { return QTime(15, 5); };
    Folder.Touch(QStringLiteral("wav/1012.wav"));
    Line(QStringLiteral("280001 3 12")); // the user is a student
    EXPECT_TRUE(Frame->ChatInfoList.empty());

    Frame->SetuserInfo(QStringLiteral("me"), 1, 1, School, QStringLiteral("pw"));
    Line(QStringLiteral("280001 2 12")); // a caller of another school
    Line(QStringLiteral("280001 3 99")); // a game that is not live
    EXPECT_TRUE(Frame->ChatInfoList.empty());
    Line(QStringLiteral("280001 3 12"));
    ASSERT_EQ(Frame->ChatInfoList.size(), 1u);
    const TChatInfo& item = *Frame->ChatInfoList[0];
    EXPECT_EQ(item.InfoType, 3);
    EXPECT_EQ(item.color, QColor::fromRgba(0xff3333ee));
    EXPECT_EQ(item.info, QStringLiteral("thirdA[2段] 在对局室12碰到麻烦，请求老师协助！(3:05下午 "
                                        "点击进入对局室)"));
    EXPECT_EQ(item.blackplayer, QStringLiteral("opp"));
    EXPECT_EQ(item.whiteplayer, QStringLiteral("me"));
    EXPECT_TRUE(Sounds.Files.contains(QStringLiteral("wav/1012.wav")));
    Frame->CurrentTime = [] { return QTime(0, 30); };
    Line(QStringLiteral("280001 3 12"));
    EXPECT_TRUE(Frame->ChatInfoList[1]->info.contains(QStringLiteral("(12:30上午 ")));
}

TEST_F(DispatchTest, ChatLinesAndNoticesAreDecodedAndShown)
{
    SeedModel();
    AddGame(12, Me, Opp);
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    play::TMatchWindow* w = WindowOf(12);
    ASSERT_NE(w, nullptr);
    Line(QStringLiteral("230006 2 ") + Base64EncodeText(QStringLiteral("你好")).trimmed());
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("[oppA]对你说：你好")));
    EXPECT_TRUE(Frame->ChatInfoList.empty());
    Line(QStringLiteral("230006 77 aGk=")); // not a user present
    Line(QStringLiteral("230005 0 ") + Base64EncodeText(QStringLiteral("明天比赛")).trimmed());
    Line(QStringLiteral("260001 not*base64 中文"));
    ASSERT_EQ(Frame->ChatInfoList.size(), 2u);
    EXPECT_EQ(Frame->ChatInfoList[0]->info, QStringLiteral("[学校公告]：明天比赛"));
    EXPECT_EQ(Frame->ChatInfoList[0]->color, QColor::fromRgba(0xff0000ff));
    EXPECT_EQ(Frame->ChatInfoList[0]->InfoType, 0);
    EXPECT_EQ(Frame->ChatInfoList[1]->info, QStringLiteral("[系统公告]：not*base64 中文"));
    EXPECT_EQ(Frame->ChatInfoList[1]->color, QColor::fromRgba(0xffff6666));
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("[系统公告]：not*base64 中文")));
    Line(QStringLiteral("260001 "));
    EXPECT_EQ(Frame->ChatInfoList.size(), 2u);
}

TEST_F(DispatchTest, DroppedIgnoredAndBrokenLinesChangeNothing)
{
    SeedModel();
    for (const char* line :
         {"220001 1", "260012 x", "230008 1 2", "250002 1", "210012 a", "231002 b", "232002 c",
          "230002 x", "240008 1", "410008 1", "999999 1", "2100031 row", "", "   ", "240002",
          "240005 x 1", "210006 me", "520001 soon", "220014 x 3"}) {
        Line(QString::fromUtf8(line));
    }
    EXPECT_EQ(Frame->Lists.AllUsers.Count(), 4);
    EXPECT_EQ(Tables(), 2u);
    EXPECT_EQ(Frame->TimeCountDown, 0);
    EXPECT_FALSE(Frame->Layout10->isVisible());
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(Messages.Messages.isEmpty());
    // The probe answer clears the link watch.
    Frame->checkCount = 5;
    Line(QStringLiteral("260008"));
    EXPECT_EQ(Frame->checkCount, 0);
}

// ----- a whole round

TEST_F(DispatchTest, ScriptedRoundFromCountdownToItsEnd)
{
    Frame->SetuserInfo(QStringLiteral("me"), 1, 0, School, QStringLiteral("pw"));
    Lines({"210003 --start--"});
    for (const auto& [id, name] : {std::pair{1, "me"}, std::pair{2, "opp"}})
        Line(QStringLiteral("210003 ") + UserRow(id, QString::fromUtf8(name)));
    Lines({"210003 --stop--", "210004 --start--", "210004 --stop--", "520001 30"});
    EXPECT_TRUE(Frame->Panel9->isVisible());
    Lines({"510007 --start--", "510007 1`me", "510007 2`opp", "510007 --stop--"});

    Digit = 8; // the user sits South
    Lines({"210007 --start--", "210007 1 me 5100 2 opp 5300 0 -9 70 -1", "210007 --stop--"});
    EXPECT_TRUE(Frame->Panel8->isVisible());
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_EQ(Tiles(), 1);
    Frame->Button2Click();
    EXPECT_EQ(Sent.last(), QStringLiteral("310006"));
    Lines({"210006 1", "210006 2"});
    EXPECT_EQ(Table(0).South_Player->OnlineStatus, tsAgree);
    EXPECT_EQ(Table(0).North_player->OnlineStatus, tsAgree);

    // The game starts: its table plays, the user's room opens.
    Lines({"240003 30 1 2 0 7.5 0 600 0", "230004 30 W 600 0 0 0 1 2"});
    EXPECT_EQ(Table(0).status, bisai::ttsPlaying);
    bisai::TLocalRoom* room = Frame->RoomOfGame(30);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(TabText(30), QStringLiteral(" 对局室( 第 1 台)"));
    Lines({"250001 30 600 590 pd", "250001 30 595 590 dp", "240005 30 60"});
    EXPECT_EQ(room->SelfMatchWindow()->whiteTime(), 595);
    EXPECT_EQ(Table(0).gamestatus, tmMiddle);

    Sent.clear();
    Line(QStringLiteral("240004 30 +3.5"));
    EXPECT_EQ(Table(0).gameresult, QStringLiteral("meA 3目半胜"));
    EXPECT_EQ(Frame->TabControl1->tabText(room->TabIndex()), QStringLiteral(" 对局已结束 "));
    EXPECT_EQ(Sent, QStringList{QStringLiteral("320011")});
    Lines({"220017 70 901", "220018 5 25"});
    EXPECT_EQ(Table(0).qipuid, 901);
    EXPECT_EQ(Frame->Label3->text(), QStringLiteral("当前抽奖积分: 5分(累计获得: 25分)"));

    Line(QStringLiteral("210009 2"));
    EXPECT_EQ(Frame->gameLunci, 2);
    EXPECT_EQ(Tables(), 0u);
    EXPECT_EQ(Tiles(), 0);
}

} // namespace
} // namespace frame_test
