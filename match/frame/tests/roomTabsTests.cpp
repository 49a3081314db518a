// The match frame's room tabs: the room's words as lines, the frame's handling of its rooms'
// lines, the four openers, the lines for one room and the closing of rooms.

#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

#include "client/play/roomControls.h"
#include "common/myUtils.h"
#include "match/frame/tests/frameFixture.h"

namespace frame_test {
namespace {

using bisai::TLocalRoom;

// Adds the seeded users and tables to the frame and opens the two rooms most tests work with. The
// base SetUp has to run first because SeedModel writes into the lists of the frame it makes.
class RoomTabsTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        SeedModel();
    }
    // Opens the user's own game 12 (white against opp) and returns its room.
    TLocalRoom* OpenOwnGame()
    {
        // Opening needs just the users, but the lines handled later, such as "TELLOPP 12", look
        // the game up in the list, so it is added as well.
        Own = AddGame(12, Me, Opp, tmtSchoolMatch);
        Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        return Frame->RoomOfGame(12);
    }
    // Opens the watched game 13 (third black, fourth white) and returns its room.
    TLocalRoom* OpenWatchedGame(TMatchStatus Status = tmMiddle)
    {
        Watched = AddGame(13, Fourth, Third, tmtNormal, 0, Status);
        // Game id, white's clock, black's clock, then the moves. A clock such as -2030 puts that
        // side's time bar on a maximum of 30 instead of the full 600.
        Frame->CreateObsWindow(QStringLiteral("13 600 -2030 B[DD];W[GG];"));
        return Frame->RoomOfGame(13);
    }

    TSingleMatch* Own = nullptr;
    TSingleMatch* Watched = nullptr;
};

TEST_F(RoomTabsTest, RoomWordsBecomeMatchLines)
{
    TLocalRoom* room = OpenWatchedGame();
    ASSERT_NE(room, nullptr);
    QStringList lines;
    // Replaces the frame as receiver. The room's lines are recorded but not acted on, so no line
    // here can make the frame release the room under test.
    room->OnSendOut = [&lines](QString& Line) { lines << Line; };
    const std::pair<const char*, const char*> words[] = {
        {"zoom", "zoom"},
        {"ADMINONLINE", "ADMINONLINE 13"},
        {"KIBITZ hello there", "330007 13 hello there"},
        {"SHOUT hi ", "320001 hi"},
        {"SCHOOLB x", "330005 x"},
        {"ALLB x", "360001 x"},
        {"TELLOPP hi", "TELLOPP 13 hi"},
        {"CHECK", "350005 13"},
        {"ADMIN", "350022 13"},
        {"CANCELCAL", "400008 13"},
        {"EXITOBS", "EXITOBS 13"},
        {"UNDO", "350002 13"},
        {"RESIGN", "350007 13"},
        {"STEP QD", "350001 13 QD"},
        {"TIZI abc", "800001 13 abc"},
        {"STONE QD", "350013 13 QD"},
        {"UNDOR QD", "350030 13 QD"},
        {"UNDOA", "350031 13"},
        {"AGREE r", "350015 13 1 r"},
        {"SENDR r", "350014 13 r"},
        {"SUBMIT", "350022 13"},
        {"PEACE", "350010 13"},
        {"AGREEPEACE", "350011 13 1"},
        {"AGREEUNDO", "350102 13 1"},
        {"DECLINEPEACE", "350011 13 0"},
        {"ASKCOUNT", "350012 13 0"},
        {"CONTINUEDUIJU", "380002 13"},
        {"AGREECOUNT", "350012 13 1"},
        {"DECLINECOUNT", nullptr},
        {"PANMIAN 3", "360003 13 3"},
        {"BLACKWIN", "360002 13 0"},
        {"WHITEWIN", "360002 13 1"},
        {"MAKEPEACE", "350011 13 1"},
        {"ADDFRIEND", "ADDFRIEND 13"},
        {"ADDBLACK", "ADDBLACK 13"},
        {"ASKTEACHER", "ASKTEACHER 13"},
        {"CHIZI", nullptr},
        {"ADMINOFFLINE", nullptr},
        {"NETCHECKMORE", nullptr},
        {"", nullptr},
    };
    // A null line in the table means the word sends nothing. Words about the game get its id 13
    // inserted, while the shout, school and general lines go without it; "SHOUT hi " also loses
    // its trailing blank.
    for (const auto& [word, line] : words) {
        lines.clear();
        QString text = QString::fromUtf8(word);
        room->TranslateMatchRoomCommand(text);
        EXPECT_EQ(lines, line ? QStringList{QString::fromUtf8(line)} : QStringList()) << word;
    }
    // The table held "NETCHECKMORE", which must not pass for "NETCHECK": the word has to match as
    // a whole before the flag is set.
    EXPECT_FALSE(Shared->ProbeFlag);
    lines.clear();
    QString check = QStringLiteral("NETCHECK");
    room->TranslateMatchRoomCommand(check);
    EXPECT_TRUE(Shared->ProbeFlag);
    EXPECT_EQ(lines, QStringList({"360008"}));

    // Closing a watched room says "EXITOBS" first; the room then shows no game.
    lines.clear();
    // Read before the close, since the room's state changes during it. The room can still be used
    // afterwards because the frame, which would release it, does not receive the "CLOSE" line
    // here.
    const int tab = room->TabIndex();
    QString close = QStringLiteral("CLOSE");
    room->TranslateMatchRoomCommand(close);
    EXPECT_EQ(lines, QStringList({"EXITOBS 13", QStringLiteral("CLOSE %1").arg(tab)}));
    EXPECT_EQ(room->GameIndex(), -1);
    EXPECT_EQ(room->gameType, -1);
    EXPECT_EQ(room->SelfMatchWindow()->boardtype(), taBTLocal);
}

// There is no "EXITOBS" for a game the user plays. The room sits at tab 1 because the hall page
// holds tab 0.
TEST_F(RoomTabsTest, ClosingAnOwnRoomSendsOnlyItsCloseLine)
{
    TLocalRoom* room = OpenOwnGame();
    QStringList lines;
    room->OnSendOut = [&lines](QString& Line) { lines << Line; };
    QString close = QStringLiteral("CLOSE");
    room->TranslateMatchRoomCommand(close);
    EXPECT_EQ(lines, QStringList({"CLOSE 1"}));
}

TEST_F(RoomTabsTest, CloseAndExitLinesReleaseTheirTabsOnce)
{
    TLocalRoom* own = OpenOwnGame();
    // QPointer turns null when the widget is destroyed, which lets the test tell a tab taken off
    // the control from one that has been freed.
    QPointer<QWidget> ownTab = own->TabItem();
    OpenWatchedGame();
    ASSERT_EQ(Frame->TabControl1->count(), 3);
    Sent.clear();

    // The watched room's close button: "EXITOBS" releases it, its close line does no more.
    QPointer<play::TMatchWindow> watched = WindowOf(13);
    // The click sends two lines through the frame, "EXITOBS 13" and then a close line with a tab
    // index. The first already removes the room, so the second must find nothing to close, or it
    // would take the own room's tab.
    watched->Image17Click();
    EXPECT_EQ(Sent, QStringList({"350020 13"}));
    EXPECT_EQ(Frame->TabControl1->count(), 2);
    EXPECT_EQ(Frame->RoomOfGame(13), nullptr);
    EXPECT_TRUE(ownTab); // the own room's tab, now at the closed one's index, stays
    EXPECT_EQ(Frame->TabControl1->currentIndex(), 1);
    // The window is freed from the event queue, not during the click, because the click handler
    // that led to its release is still running inside it.
    Settle();
    EXPECT_FALSE(watched);

    QString close = QStringLiteral("CLOSE 1");
    Frame->MsgFromLocalRoom(close);
    EXPECT_TRUE(Frame->LocalRooms().empty());
    EXPECT_EQ(Frame->TabControl1->count(), 1);
    EXPECT_FALSE(Frame->TabControl1->tabBar()->isHidden());
    Settle();
    EXPECT_FALSE(ownTab);
}

// The frame acts on "zoom" and also passes it on, so the hall hears of both switches.
TEST_F(RoomTabsTest, ZoomSwitchesTheTabStripAndGoesOn)
{
    OpenOwnGame();
    Sent.clear();
    QString zoom = QStringLiteral("zoom");
    Frame->MsgFromLocalRoom(zoom);
    EXPECT_TRUE(Frame->TabControl1->tabBar()->isHidden());
    Frame->MsgFromLocalRoom(zoom);
    EXPECT_FALSE(Frame->TabControl1->tabBar()->isHidden());
    EXPECT_EQ(Sent, QStringList({"zoom", "zoom"}));
}

// The line names a game, and the frame turns that into the id of the other player: whichever
// colour the user has, "TELLOPP 12 hi there" becomes "330006 2 hi there". Without the user in the
// game, or with a seat empty, nothing is sent.
TEST_F(RoomTabsTest, TellOpponentNamesTheOtherSeat)
{
    const std::tuple<TSingleUser*, TSingleUser*, const char*> cases[] = {
        {Opp, Me, "330006 2 hi there"}, // the user is black
        {Me, Opp, "330006 2 hi there"}, // the user is white
        {Third, Fourth, nullptr},       // not the user's game
        {nullptr, Opp, nullptr},        // half filled
    };
    for (const auto& [black, white, line] : cases) {
        Frame->Lists.AllMatches.Clear();
        // AddGame takes white first, whereas the cases list black first.
        AddGame(12, white, black);
        Sent.clear();
        QString text = QStringLiteral("TELLOPP 12 hi there");
        Frame->MsgFromLocalRoom(text);
        EXPECT_EQ(Sent, line ? QStringList{QString::fromUtf8(line)} : QStringList()) << line;
    }
}

// The search wants a present user with role 1 and the user's own school, 23. User 9 has the role
// but school 24; user 10 has both, and then "380001 12" is sent. Either outcome is told to the
// player in the room's memo.
TEST_F(RoomTabsTest, AskTeacherCallsOnlyATeacherOfTheUsersSchool)
{
    OpenOwnGame();
    play::TMatchWindow* w = WindowOf(12);
    Sent.clear();
    QString ask = QStringLiteral("ASKTEACHER 12");
    Frame->MsgFromLocalRoom(ask);
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("无本校老师在线，请继续对局！")));

    AddUser(9, QStringLiteral("teacher"), 24, 1); // another school's teacher
    ask = QStringLiteral("ASKTEACHER 12");
    Frame->MsgFromLocalRoom(ask);
    EXPECT_TRUE(Sent.isEmpty());
    AddUser(10, QStringLiteral("ours"), School, 1);
    Frame->MsgFromLocalRoom(ask);
    EXPECT_EQ(Sent, QStringList({"380001 12"}));
    EXPECT_TRUE(w->Memo1->toPlainText().contains(
        QStringLiteral("已呼叫本校在线老师，请安心等待...在此过程中，请继续对局。")));

    Sent.clear();
    QString admin = QStringLiteral("ADMINONLINE 12");
    Frame->MsgFromLocalRoom(admin);
    EXPECT_EQ(Sent, QStringList({"350023 12"}));
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("已通知在线网管，请安心等待...")));

    Sent.clear();
    // Lines the frame has no handling of its own for are passed to the hall unchanged.
    for (const char* line : {"ADDFRIEND 12", "ADDBLACK 12", "350005 12"}) {
        QString text = QString::fromUtf8(line);
        Frame->MsgFromLocalRoom(text);
    }
    EXPECT_EQ(Sent, QStringList({"ADDFRIEND 12", "ADDBLACK 12", "350005 12"}));
}

struct TOwnCase {
    int32_t Kind;
    const char* Fields;
    int32_t Size;
    const char* Info;
    const char* Komi;
    // For kind 3 this is the number of stones to capture; for the other kinds it is the handicap.
    int32_t Handi;
};

// Kind and handicap together settle the text and the komi. For kind 1, handicap 0 gives 7.5 and
// handicaps 1 and 3 give 0.5; kind 2 gives 6.5. Kind 3 has a shorter line, where the 5 in "12 W
// 600 5 1 2" is the capture goal and the last two numbers are the players.
TEST_F(RoomTabsTest, OwnGameOpensByItsKind)
{
    const TOwnCase cases[] = {
        {1, "12 W 600 0 0 0 1 2", 19, "分先：黑贴7.5目", "7.5", 0},
        {1, "12 B 600 1 0 0 2 1", 19, "让先：黑贴0.5目", "0.5", 1},
        {1, "12 W 600 3 0 0 1 2", 19, "让3子：黑贴0.5目", "0.5", 3},
        {2, "12 W 600 0 0 0 1 2", 13, "低级别对局：黑贴6.5目", "6.5", 0},
        {3, "12 W 600 5 1 2", 13, "吃子练习，胜利条件：吃5子", "0.0", 5},
    };
    for (const TOwnCase& c : cases) {
        SCOPED_TRACE(c.Fields);
        Frame->OpenSelfGameNew(QString::fromUtf8(c.Fields), c.Kind);
        play::TMatchWindow* w = WindowOf(12);
        ASSERT_NE(w, nullptr);
        const bool white = QString::fromUtf8(c.Fields).contains(u'W');
        // The table number is the same for both colours: users 1 and 2 sit at the second table of
        // the seeded model, whichever of them is white.
        EXPECT_EQ(TabText(12), white ? QStringLiteral(" 对局室( 第 2 台)")
                                     : QStringLiteral(" 对局室( 第 2 台)"));
        EXPECT_EQ(Frame->RoomOfGame(12)->gameType, 1);
        EXPECT_EQ(w->basicInfo->text(), QString::fromUtf8(c.Info));
        EXPECT_EQ(w->komiStr, QLatin1String(c.Komi));
        EXPECT_EQ(w->handi, c.Handi);
        EXPECT_EQ(w->GameProperty, c.Kind);
        EXPECT_TRUE(w->isBisai);
        EXPECT_TRUE(w->isPlaying);
        EXPECT_EQ(w->boardtype(), white ? taBTSelfwhite : taBTSelfblack);
        EXPECT_EQ(w->wptime->maximum(), 600);
        EXPECT_EQ(w->whiteTime(), 600);
        EXPECT_FALSE(w->playLayout->isHidden());
        EXPECT_TRUE(w->NormalLayout->isHidden());
        EXPECT_TRUE(w->teacherLayout->isHidden());
        const bool capture = c.Kind == 3;
        EXPECT_EQ(w->Image10->isHidden(), capture);
        EXPECT_TRUE(w->Image11->isHidden());
        EXPECT_EQ(w->Image3->isHidden(), capture);
        EXPECT_FALSE(w->Image13->isHidden());
        // A capture game hides Image10 and Image3, and Image13 moves left from 226 to 151.
        EXPECT_EQ(w->Image13->x(), capture ? 151 : 226);
        if (capture) {
            // A new capture game does not start empty: four moves are already in its record before
            // anyone plays.
            EXPECT_EQ(w->selfPu->Count(), 4);
            EXPECT_TRUE(w->Image4->isHidden());
        }
        // The game ends; its room is free again for the next case.
        Frame->PutEndInformationToWin(QStringLiteral("12 1"));
        // The end line takes the game id off the room, so it is now found under -1. Hiding it is
        // what lets the next opening reuse it instead of making a second room.
        Frame->RoomOfGame(-1)->SetVisible(false);
    }
    EXPECT_EQ(Frame->LocalRooms().size(), 1u); // one room, reused every time
    EXPECT_EQ(WindowOf(12), nullptr);
}

TEST_F(RoomTabsTest, OwnGameLabelsNameAliasRankAndSchool)
{
    Folder.Touch(QStringLiteral("system/newschool.txt"));
    {
        QFile f(Folder.Dir.filePath(QStringLiteral("system/newschool.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("23 First\n24 Second\n");
    }
    // Makes the school names come from the file just written rather than from a list loaded
    // earlier. The reset at the end keeps these two names from reaching other tests.
    ResetSchoolList();
    OpenOwnGame();
    play::TMatchWindow* w = WindowOf(12);
    EXPECT_EQ(w->wpName->text(), QStringLiteral("meA[1段]"));
    EXPECT_EQ(w->bpName->text(), QStringLiteral("oppA[1段]"));
    EXPECT_EQ(w->whiteschool->text(), GetSchoolName(QStringLiteral("23")));
    // The check above compares two results of the same lookup and would also pass if both were
    // empty.
    EXPECT_FALSE(w->whiteschool->text().isEmpty());
    EXPECT_EQ(w->blackschool->text(), GetSchoolName(QStringLiteral("24")));
    ResetSchoolList();
}

// A new game needs both users present and readable fields; a resumed or watched one needs its game
// in the list. When any of this is lacking, no room or tab may be left behind.
TEST_F(RoomTabsTest, StartLinesThatCannotOpenOpenNothing)
{
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 77"), 1); // an absent black
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 x 0 0 1 2"), 1);  // a bad field
    Frame->Panel8->show();
    // The waiting panel goes away even though this kind opens no room, so the user is not left
    // with it on screen.
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 5 1 2"), 4); // no room for this kind
    EXPECT_FALSE(Frame->Panel8->isVisible());
    Frame->OpenSelfBrokennew(QStringLiteral("99 600 600"), 1); // no live game
    Frame->CreateObsWindow(QStringLiteral("99 600 600"));
    EXPECT_TRUE(Frame->LocalRooms().empty());
    EXPECT_EQ(Frame->TabControl1->count(), 1);
}

// The line gives white's clock, black's clock and the moves; kind 3 has the capture goal in front
// of the clocks, so "12 4 300 290" means capture 4 with 300 and 290 seconds. The komi shown
// follows the kind, although the model's game holds "0".
TEST_F(RoomTabsTest, ResumedGameLoadsItsMovesWithTheClocks)
{
    const std::tuple<int32_t, TMatchType, const char*, int32_t, const char*> cases[] = {
        {1, tmtSchoolMatch, "12 -2020 590 B[DD];W[GG];", 19, "比赛对局：黑贴7.5目"},
        {2, tmtSBMatch, "12 300 -1030 B[DD];W[GG];", 13, "13路棋盘对局：黑贴6.5目"},
        {3, tmtLowerClass, "12 4 300 290 B[DD];W[GG];", 13, "吃子练习：胜利条件，吃4子"},
        {4, tmtNormal, "12 300 290 B[DD];W[GG];", 19, "普通对局：黑贴7.5目"},
    };
    for (const auto& [kind, type, fields, size, info] : cases) {
        SCOPED_TRACE(fields);
        // Drops the game of the previous case, which has the same id but another type.
        Frame->Lists.AllMatches.Clear();
        AddGame(12, Me, Opp, type);
        Frame->OpenSelfBrokennew(QString::fromUtf8(fields), kind);
        play::TMatchWindow* w = WindowOf(12);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(TabText(12), QStringLiteral(" 对局室( 第 2 台)"));
        EXPECT_EQ(w->basicInfo->text(), QString::fromUtf8(info));
        EXPECT_EQ(w->GameProperty, kind);
        EXPECT_EQ(w->boardtype(), taBTSelfwhite);
        // Just the two moves of the line, also for kind 3, where a new game would begin with four.
        EXPECT_EQ(w->selfPu->Count(), 2);
        // The blank before the minus sign ties the match to the start of a field. The first case
        // alone has white on such a clock; in the second it is black's clock that is negative, so
        // white's bar keeps 600.
        const bool whiteByo = QString::fromUtf8(fields).contains(QLatin1String(" -20"));
        EXPECT_EQ(w->wptime->maximum(), whiteByo ? 30 : 600);
        if (kind == 3) {
            EXPECT_EQ(w->handi, 4);
            EXPECT_TRUE(w->Image10->isHidden());
            EXPECT_TRUE(w->Image12->isHidden());
        }
        EXPECT_EQ(w->komiStr, kind == 3   ? QStringLiteral("0")
                              : kind == 2 ? QStringLiteral("6.5")
                                          : QStringLiteral("7.5"));
        Frame->PutEndInformationToWin(QStringLiteral("12 1"));
        Frame->RoomOfGame(-1)->SetVisible(false);
    }
}

// The stage of the game picks the state of the window: a running game is observed, a counting one
// opens in counting, a broken one has its clock stopped. The table number in the tab comes from
// where the players sit, here users 3 and 4 at table 1.
TEST_F(RoomTabsTest, WatchedGameOpensByStageAndRole)
{
    TLocalRoom* room = OpenWatchedGame();
    play::TMatchWindow* w = room->SelfMatchWindow();
    EXPECT_EQ(Sent.last(), QStringLiteral("350024 13"));
    EXPECT_EQ(TabText(13), QStringLiteral(" 观战室( 第 1 台)"));
    EXPECT_EQ(room->gameType, 2);
    EXPECT_EQ(w->boardtype(), taBTObserve);
    EXPECT_TRUE(w->isObserving);
    EXPECT_EQ(w->bptime->maximum(), 30);
    EXPECT_EQ(w->wptime->maximum(), 600);
    EXPECT_TRUE(w->Image3->isHidden());
    EXPECT_TRUE(w->teacherLayout->isHidden()); // a student

    // A counting game enters counting; a broken game stops its clock.
    Frame->Lists.AllMatches.Clear();
    AddGame(14, Fourth, Third, tmtNormal, 0, tmCalc);
    Frame->CreateObsWindow(QStringLiteral("14 600 600"));
    EXPECT_EQ(WindowOf(14)->boardtype(), taBTCalc);
    AddGame(15, Fourth, Third, tmtNormal, 0, tmBroken);
    Frame->CreateObsWindow(QStringLiteral("15 600 600"));
    EXPECT_FALSE(WindowOf(15)->Timer1->Enabled());

    // A game whose players sit at no table shows its id.
    TSingleUser* five = AddUser(5, QStringLiteral("five"));
    TSingleUser* six = AddUser(6, QStringLiteral("six"));
    AddGame(16, five, six);
    Frame->CreateObsWindow(QStringLiteral("16 600 600"));
    EXPECT_EQ(TabText(16), QStringLiteral(" 观战室( 第 16 台)"));
}

// Roles 2 and 3 get the layout whatever their school, hence the 99. Role 1 gets it when one of the
// two players is of the same school, so 24 fits game 14 (24 against 23) but not game 13. Role 0
// does not get it.
TEST_F(RoomTabsTest, TeacherLayoutFollowsRoleAndSchool)
{
    AddGame(13, Fourth, Third); // both of school 23
    AddGame(14, Opp, Fourth);   // school 24 against 23
    TSingleMatch* away = AddGame(15, nullptr, Opp);
    // White is absent from game 15, so there is no user to read a school from; the game's own
    // field supplies it.
    away->wsbroken_schoolid = 24;
    const std::tuple<int32_t, int32_t, int32_t, bool> cases[] = {
        {2, 99, 13, true}, {3, 99, 13, true}, {1, 23, 13, true},  {1, 24, 13, false},
        {1, 24, 14, true}, {1, 24, 15, true}, {1, 23, 15, false}, {0, 23, 13, false},
    };
    for (const auto& [role, school, game, shown] : cases) {
        // The role has to be set before the room opens, because the layout is chosen during
        // opening.
        Frame->SetuserInfo(QStringLiteral("me"), 1, role, school, QString());
        Frame->CreateObsWindow(QString::number(game) + QStringLiteral(" 600 600"));
        ASSERT_NE(WindowOf(game), nullptr);
        EXPECT_EQ(!WindowOf(game)->teacherLayout->isHidden(), shown)
            << role << ' ' << school << ' ' << game;
        // Releases the room so that the next case opens a new one, not a window already laid out
        // for another role.
        QString exit = QStringLiteral("EXITOBS ") + QString::number(game);
        Frame->MsgFromLocalRoom(exit);
        Settle();
    }
}

TEST_F(RoomTabsTest, GameRecordOpensOnceAndIsShownAgainInItsRoom)
{
    // Ties record 77 to the second table, which is why its tab names table 2. The records further
    // down belong to no table and show their own number.
    Frame->Lists.AllTables[1]->qipuid = 77;
    const QString reply = QStringLiteral("77`19`0`x`黑中盘胜`1`opp`24`2`me`23`B[pd];W[dd];");
    Frame->ShowGameRecordWindow(reply);
    play::TMatchWindow* w = WindowOf(77);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(TabText(77), QStringLiteral(" 比赛结束 ( 第 2 台)"));
    EXPECT_EQ(Frame->RoomOfGame(77)->gameType, -1);
    EXPECT_FALSE(w->isBisai);
    EXPECT_EQ(w->basicInfo->text(), QStringLiteral("分先:黑贴7目半"));
    EXPECT_EQ(w->bpName->text(), QStringLiteral("opp"));
    EXPECT_EQ(w->selfPu->Count(), 2);
    EXPECT_FALSE(w->Timer1->Enabled());
    const QString log = w->Memo1->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("对局编号：77")), 1);

    Frame->ShowGameRecordWindow(reply);
    EXPECT_EQ(Frame->LocalRooms().size(), 1u);
    EXPECT_EQ(WindowOf(77), w);
    EXPECT_EQ(w->boardtype(), taBTObserve);
    // Showing the record again must not write its heading into the memo a second time.
    EXPECT_EQ(w->Memo1->toPlainText().count(QStringLiteral("对局编号：77")), 1);

    // Records of no table, and the information text by handicap and size.
    const std::tuple<const char*, const char*, const char*> infos[] = {
        {"13", "4", "先吃4子获胜"},
        {"13", "0", "分先:黑贴6目半"},
        {"19", "1", "让先:黑贴半目"},
        {"19", "3", "让3子 黑贴半目"},
    };
    int32_t id = 80;
    for (const auto& [size, handicap, info] : infos) {
        // The first arg fills %1 and the two-string arg then fills %2 and %3 together. With 13
        // lines a handicap above 0 is read as a capture goal, so "13" with "4" gives the text for
        // capturing 4 stones.
        Frame->ShowGameRecordWindow(QStringLiteral("%1`%2`%3`x`i`1`b`23`2`w`23`")
                                        .arg(id)
                                        .arg(QLatin1String(size), QLatin1String(handicap)));
        ASSERT_NE(WindowOf(id), nullptr) << id;
        EXPECT_EQ(WindowOf(id)->basicInfo->text(), QString::fromUtf8(info));
        EXPECT_EQ(TabText(id), QStringLiteral(" 对局编号:%1").arg(id));
        ++id;
    }
    Frame->ShowGameRecordWindow(QStringLiteral("`19`0"));
    // Enough fields, but black's id is "n". The "x" in the fourth field is not the cause, since
    // the accepted records above have it too.
    Frame->ShowGameRecordWindow(QStringLiteral("90`19`0`x`i`n`b`23`2`w`23`"));
    EXPECT_EQ(WindowOf(90), nullptr);
}

// A stone is heard when sound is on, its room's tab is in front and the move is not a pass. W[WW]
// is a pass: it leaves the count at 1.
TEST_F(RoomTabsTest, StonesSoundOnlyOnTheActiveTabAndNotForPasses)
{
    Shared->SoundOn = true;
    OpenOwnGame();
    play::TMatchWindow* own = WindowOf(12);
    Frame->PutStepToWin(QStringLiteral("12 590 600 B[pd]"));
    EXPECT_EQ(Sounds.Files.count(QStringLiteral("wav/dang.wav")), 1);
    EXPECT_TRUE(own->playeatsound);
    EXPECT_EQ(own->whiteTime(), 590);
    Frame->PutStepToWin(QStringLiteral("12 580 600 W[WW]"));
    EXPECT_EQ(Sounds.Files.count(QStringLiteral("wav/dang.wav")), 1);

    OpenWatchedGame(); // now the active tab
    // The move still goes to the own room, but the watched game is now in front, so the count
    // stays at 1 and playeatsound is switched off for the room behind.
    Frame->PutStepToWin(QStringLiteral("12 570 590 B[dd]"));
    EXPECT_EQ(Sounds.Files.count(QStringLiteral("wav/dang.wav")), 1);
    EXPECT_FALSE(own->playeatsound);

    // A clock that is no number is reported in a message box.
    Frame->PutStepToWin(QStringLiteral("12 x 590 B[dd]"));
    ASSERT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Messages.Messages[0].Text, QStringLiteral("Error in PutStepToWin"));
}

// The lines begin with a game id, except the comment line, where the speaker's id comes first: "3
// 12 text" is user 3 in game 12. A line for game 55, which has no room, passes without effect.
TEST_F(RoomTabsTest, RoomLinesReachOnlyTheRoomOfTheirGame)
{
    OpenOwnGame();
    play::TMatchWindow* w = WindowOf(12);
    Frame->RefreshTime(QStringLiteral("12 500 400"));
    EXPECT_EQ(w->whiteTime(), 500);
    EXPECT_EQ(w->blackTime(), 400);
    Frame->RefreshTime(QStringLiteral("12 x 300"));
    EXPECT_EQ(w->whiteTime(), 500);
    Frame->RefreshTime(QStringLiteral("55 1 1"));
    Frame->CountAnswer(QStringLiteral("12 3"));
    EXPECT_EQ(w->boardtype(), taBTCalc);
    Frame->ContinueFromCalc(QStringLiteral("12"));

    Frame->RoomUserIn(QStringLiteral("12 3"));
    EXPECT_NE(w->ObserverRow(QStringLiteral("3")), nullptr);
    Frame->RoomUserIn(QStringLiteral("12 88")); // not present
    // The marker "--start--" is no user id, and user 88 is not present, so the observer count
    // stays at 1.
    Frame->RoomUserIn(QStringLiteral("12 --start--"));
    EXPECT_EQ(w->ObserverCount(), 1);
    Frame->RoomUserOut(QStringLiteral("12 3"));
    EXPECT_EQ(w->ObserverCount(), 0);

    Frame->RoomKibitz(QStringLiteral("3 12 ") + Base64EncodeText(QStringLiteral("你好")).trimmed());
    // The "*" cannot occur in Base64, so the text is shown as it came instead of being lost.
    Frame->RoomKibitz(QStringLiteral("3 12 not*base64"));
    const QString log = w->Memo1->toPlainText();
    EXPECT_TRUE(log.contains(QStringLiteral("[thirdA的评论]:你好"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[thirdA的评论]:not*base64"))) << log.toStdString();

    Frame->AddOutSpeaker(QStringLiteral("a chat line"));
    EXPECT_TRUE(w->Memo1->toPlainText().contains(QStringLiteral("a chat line")));

    Frame->PutEndInformationToWin(QStringLiteral("12 1"));
    // The finished game keeps its window and tab open for the user; the room has merely lost its
    // game id.
    EXPECT_EQ(Frame->RoomOfGame(-1)->SelfMatchWindow(), w);
    EXPECT_EQ(Frame->TabControl1->tabText(1), QStringLiteral(" 对局已结束 "));
    EXPECT_EQ(w->boardtype(), taBTLocal);
    EXPECT_EQ(Frame->LocalRooms().size(), 1u);
}

// "350020" goes out in the middle of the watched room's close, so the reset removes every room
// while that room's click handler is still running. The rest of the handler must cope with this,
// and the window may be freed no earlier than Settle.
TEST_F(RoomTabsTest, ResetClosesAWatchedRoomWhoseCloseButtonRuns)
{
    OpenOwnGame();
    OpenWatchedGame();
    QPointer<play::TMatchWindow> watched = WindowOf(13);
    // The fake hall resets the frame while the watched room's close is under way.
    Frame->onSendout = [this](QString& Line) {
        Sent << Line;
        if (Line.startsWith(QLatin1String("350020")))
            Frame->ResetAfterLinkLoss();
    };
    watched->Image17Click();
    EXPECT_TRUE(Frame->LocalRooms().empty());
    EXPECT_EQ(Frame->TabControl1->count(), 1);
    Settle();
    EXPECT_FALSE(watched);
}

// A message service that runs what the hall does while the box is open, then answers yes.
struct THallDuringQuestion : TMessageService {
    // Runs Action and carries out the deletions it queued before answering, so the caller gets its
    // yes at a point where its own window may be gone.
    TModalResult Show(const TMessageRecord&) override
    {
        Action();
        QCoreApplication::processEvents();
        // processEvents may leave a deferred deletion waiting until control returns to the outer
        // loop. Sending these events directly makes sure the objects are gone before the answer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mrYes;
    }
    // Must be set before a box is shown, since calling an empty std::function throws.
    std::function<void()> Action;
};

TEST_F(RoomTabsTest, RoomReleasedWhileItsQuestionIsOpenIsNotTouched)
{
    // The hall resets the frame (a link loss), or closes the match's tab, while the room asks
    // whether to resign; the answer comes after.
    for (const bool closeFrame : {false, true}) {
        SCOPED_TRACE(closeFrame ? "frame closed" : "frame reset");
        if (closeFrame)
            SeedModel(); // the reset before emptied the lists
        OpenOwnGame();
        QPointer<play::TMatchWindow> w = WindowOf(12);
        THallDuringQuestion hall;
        TTestFrame* frame = Frame.get();
        if (closeFrame) {
            // Hands the frame over to deleteLater; keeping it in the unique_ptr would delete it
            // twice. Frame is null from here on, so this case has to be the last of the loop.
            Frame.release();
            hall.Action = [frame] { frame->deleteLater(); };
        } else {
            hall.Action = [frame] { frame->ResetAfterLinkLoss(); };
        }
        SetMessageService(&hall);
        w->Image13Click(); // resign: asks first
        // Puts the recorder back before hall goes out of scope at the end of the pass.
        SetMessageService(&Messages);
        EXPECT_FALSE(w);
        // The answer was yes, so a resign line would go out if the room went on after the question
        // without noticing that it had been released.
        EXPECT_FALSE(Sent.contains(QStringLiteral("350007 12")));
        if (Frame) {
            EXPECT_TRUE(Frame->LocalRooms().empty());
        }
    }
}

TEST_F(RoomTabsTest, FrameClosedWithOpenRoomsFreesThem)
{
    OpenOwnGame();
    OpenWatchedGame();
    QPointer<play::TMatchWindow> w = WindowOf(12);
    QString exit = QStringLiteral("EXITOBS 13"); // one room waits for its queued freeing
    Frame->MsgFromLocalRoom(exit);
    // The frame goes away with one room open and another queued for freeing. The events run by
    // Settle must then find nothing that still refers to the frame.
    Frame.reset();
    Settle();
    EXPECT_FALSE(w);
}

} // namespace
} // namespace frame_test
