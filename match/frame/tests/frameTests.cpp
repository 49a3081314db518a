// The match frame's state, screen, buttons, timers, notice strip, info list, link watch and
// countdown.

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>

#include "match/frame/tests/frameFixture.h"
#include "platform/ui/testmain/windowFit.h"

namespace frame_test {
namespace {

// Nothing is called on the frame before the first checks, so they read what FrameTest::SetUp left
// after Init, the setters and show(). A call added or reordered there changes what is checked
// here.
TEST_F(FrameTest, HallCallingOrderLeavesTheStartState)
{
    // The first two fields of the profile joined: "1`1`1`0`" gives "11", and "1`2`0`0`" in the
    // next test gives "12".
    EXPECT_EQ(Frame->qiziType, QStringLiteral("11"));
    EXPECT_EQ(Frame->Rounds, 3);
    EXPECT_EQ(Frame->CurgameId, 7);
    EXPECT_EQ(Frame->gameLunci, 1);
    EXPECT_TRUE(Frame->NowNeedGetNewHistory);
    EXPECT_FALSE(Frame->IsSCCup);
    EXPECT_EQ(Frame->checkCount, 0);
    EXPECT_TRUE(Frame->filepath.endsWith(u'/'));
    EXPECT_TRUE(Shared->SoundOn); // the profile's third value is 1
    EXPECT_TRUE(Frame->Timer3->Enabled());
    EXPECT_TRUE(Frame->ssLayout->isVisible());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("正在获取比赛信息,请稍候....."));
    EXPECT_FALSE(Frame->Timer2->Enabled()); // the waiting notice does not hide by itself
    EXPECT_EQ(Frame->TabControl1->count(), 1);
    EXPECT_EQ(Frame->TabControl1->tabText(0), QStringLiteral("比赛大厅"));
    for (QWidget* hidden :
         {Frame->Panel8, Frame->preparePanel, Frame->Panel9, Frame->jieguoLayout,
          Frame->choujiangLayout, Frame->bshistoryLayout, Frame->Layout10, Frame->Panel5})
        EXPECT_FALSE(hidden->isVisible()) << hidden->metaObject()->className();
    EXPECT_EQ(Frame->Memo3->toPlainText().split(u'\n').size(), 7);
    EXPECT_TRUE(Frame->Memo3->toPlainText().split(u'\n').at(1).isEmpty());
    // SetUp connects onSendout after the setters have run, so this covers the lines sent from
    // show() on, not those of the setters themselves.
    EXPECT_TRUE(Sent.isEmpty());

    // The list controls are made once and fill their panels; the lists get their header.
    ASSERT_NE(Frame->WorkListView, nullptr);
    EXPECT_EQ(Frame->WorkListView->parentWidget(), Frame->Panel1);
    EXPECT_EQ(Frame->historyListView->HeaderHeight(), 26);
    auto* grid = Frame->WorkListView;
    // A second Init on the same frame must keep the controls it already has. A new grid would
    // leave the pointer taken above stale and a second control in Panel1.
    Frame->Init();
    EXPECT_EQ(Frame->WorkListView, grid);
}

TEST_F(FrameTest, ProfileGivesTheLookAndTheSoundToVisibleRooms)
{
    SeedModel();
    // The start line holds the game id, the user's colour, the time, the handicap, two more
    // numbers, then white's and black's user ids. The two users must be in the list; the game
    // itself need not be, and here it is not.
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    ASSERT_NE(WindowOf(12), nullptr);
    Frame->SetUserFile(QStringLiteral("1`2`0`0`"));
    EXPECT_EQ(Frame->qiziType, QStringLiteral("12"));
    EXPECT_FALSE(Shared->SoundOn);
    EXPECT_FALSE(Shared->Rooms->SoundOn);
    Frame->SetUserFile(QStringLiteral("1`2`1`0`"));
    EXPECT_TRUE(Shared->SoundOn);
}

// The text is added as plain text, so the tags stay readable in the memo, and the second call
// starts a new line instead of replacing the first.
TEST_F(FrameTest, SetTestAppendsAnnouncementLines)
{
    Frame->SetTest(QStringLiteral("<b>one</b>"));
    Frame->SetTest(QStringLiteral("two"));
    EXPECT_EQ(Frame->Memo1->toPlainText(), QStringLiteral("<b>one</b>\ntwo"));
}

// With ProbeFlag unset an unanswered probe has no consequence: 60000 ms at one probe per 15000 ms
// gives the four "360008" lines, no "disconnect", and a timer that still runs.
TEST_F(FrameTest, LinkWatchWithoutCheckProbesEvery15SecondsAndNeverFires)
{
    Frame->AdvanceTimers(60000);
    EXPECT_EQ(Sent, QStringList(4, QStringLiteral("360008")));
    EXPECT_TRUE(Frame->Timer3->Enabled());
}

// NETCHECK sets the shared flag, and from then on silence counts as a lost link. The clock is
// moved 11 s and then 9 s; within those 20 s the frame drops its rooms, users and games, stops
// Timer3 and sends one "disconnect".
TEST_F(FrameTest, UnansweredRoomCheckResetsTheFrameAndSendsDisconnectOnce)
{
    SeedModel();
    AddGame(12, Me, Opp);
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    Frame->CreateObsWindow(QStringLiteral("12 600 600"));
    QString word = QStringLiteral("NETCHECK");
    Frame->RoomOfGame(12)->TranslateMatchRoomCommand(word);
    EXPECT_TRUE(Shared->ProbeFlag);
    // "350024 12" comes from opening the watched window, "360008" from NETCHECK. Opening the own
    // game sends nothing.
    EXPECT_EQ(Sent, QStringList({"350024 12", "360008"}));
    Sent.clear();

    Frame->AdvanceTimers(11000);
    EXPECT_FALSE(Frame->CheckIfPlayingGame()); // a check pending over 10 s: the link is gone
    Frame->AdvanceTimers(9000);
    // The comparison is with the whole list, so it also shows that the usual 15 second probe is
    // not sent while a check is pending. The lists are emptied here too, so Me and Opp must not be
    // used after this point.
    EXPECT_EQ(Sent, QStringList({"disconnect"}));
    EXPECT_TRUE(Frame->LocalRooms().empty());
    EXPECT_EQ(Frame->TabControl1->count(), 1);
    EXPECT_EQ(Frame->Lists.AllUsers.Count(), 0);
    EXPECT_EQ(Frame->Lists.AllMatches.Count(), 0);
    EXPECT_FALSE(Shared->ProbeFlag);
    EXPECT_FALSE(Frame->Timer3->Enabled());
    Frame->AdvanceTimers(60000);
    Settle();
    EXPECT_EQ(Sent, QStringList({"disconnect"}));
}

// NetCheckAnswered sets checkCount back to 0 in both halves. The notice depends on ProbeFlag:
// without it the answer belongs to a routine probe and stays silent; with it the user asked, so
// the notice appears for a second and the flag is cleared.
TEST_F(FrameTest, AnswerClearsTheCheckAndSaysSoOnlyWhenOneWasAsked)
{
    Frame->Timer2Timer(); // the waiting notice goes
    Frame->AdvanceTimers(5000);
    Frame->NetCheckAnswered();
    EXPECT_EQ(Frame->checkCount, 0);
    EXPECT_FALSE(Frame->ssLayout->isVisible());

    Shared->ProbeFlag = true;
    Frame->AdvanceTimers(5000);
    Frame->NetCheckAnswered();
    EXPECT_FALSE(Shared->ProbeFlag);
    EXPECT_EQ(Frame->checkCount, 0);
    EXPECT_TRUE(Frame->ssLayout->isVisible());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("你和大厅的网络连接正常!!"));
    Frame->AdvanceTimers(1000);
    EXPECT_FALSE(Frame->ssLayout->isVisible());
}

// Goes through the cases in turn: no room, a room that watches other players, a room of the own
// game, and that same room after its end line. The third alone counts as playing.
TEST_F(FrameTest, CheckIfPlayingGameNeedsARoomOfALiveOwnGame)
{
    EXPECT_FALSE(Frame->CheckIfPlayingGame());
    SeedModel();
    AddGame(12, Me, Opp);
    AddGame(13, Third, Fourth);
    Frame->CreateObsWindow(QStringLiteral("13 600 600"));
    EXPECT_FALSE(Frame->CheckIfPlayingGame());
    Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
    EXPECT_TRUE(Frame->CheckIfPlayingGame());
    Frame->PutEndInformationToWin(QStringLiteral("12 1"));
    EXPECT_FALSE(Frame->CheckIfPlayingGame());
}

// A count of zero or less shows no panel and starts no timer. 3725 is 1 * 3600 + 2 * 60 + 5, hence
// "01:02:05", and one tick later "01:02:04".
TEST_F(FrameTest, CountdownShowsHoursMinutesSecondsAndHidesAtItsEnd)
{
    Frame->SetCountDown(0);
    EXPECT_FALSE(Frame->Panel9->isVisible());
    Frame->SetCountDown(-5);
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_FALSE(Frame->Timer4->Enabled());

    Frame->SetCountDown(3725);
    EXPECT_TRUE(Frame->Panel9->isVisible());
    EXPECT_EQ(Frame->Label5->text(), QStringLiteral("01:02:05"));
    Frame->AdvanceTimers(1000);
    EXPECT_EQ(Frame->Label5->text(), QStringLiteral("01:02:04"));

    // Replaces the count still running from above. The first tick brings it to 00:00:00 with the
    // panel still up, and the next tick hides the panel and stops Timer4, so zero stays readable
    // for a second.
    Frame->SetCountDown(1);
    Frame->AdvanceTimers(1000);
    EXPECT_EQ(Frame->Label5->text(), QStringLiteral("00:00:00"));
    EXPECT_TRUE(Frame->Panel9->isVisible());
    Frame->AdvanceTimers(1000);
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_FALSE(Frame->Timer4->Enabled());
}

// Hours are padded to two digits but not cut to two: 360000 / 3600 is 100, shown as "100:00:00". A
// negative count reads like its positive value.
TEST(FrameClockText, KeepsEveryHourDigitAndDropsTheSign)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "00:00:00"},       {59, "00:00:59"},
                                                     {3725, "01:02:05"},    {-3725, "01:02:05"},
                                                     {360000, "100:00:00"}, {36000, "10:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(match::bisai::TbisaiFrame::SecondsToClockText(seconds), QLatin1String(text))
            << seconds;
}

// The results page and the ranking page share one request. Button5 follows Button4 with no time
// passed, so a single "320010" is sent for both; after the clock moves on 60 s, Button4 asks
// again.
TEST_F(FrameTest, ResultsAreFetchedOnceAMinute)
{
    Frame->Button4Click();
    EXPECT_TRUE(Frame->jieguoLayout->isVisible());
    EXPECT_TRUE(Frame->bisaijieguoLayout->isVisible());
    EXPECT_FALSE(Frame->paimingLayout->isVisible());
    // One close button shows at a time, the one of the page shown.
    EXPECT_TRUE(Frame->Image36->isVisible());
    EXPECT_FALSE(Frame->Image1->isVisible());
    // One entry for the results of every round plus one for each of the three rounds given by
    // SetRounds(3) in SetUp.
    ASSERT_EQ(Frame->ComboBox2->count(), 4);
    EXPECT_EQ(Frame->ComboBox2->itemText(0), QStringLiteral("全部结果"));
    EXPECT_EQ(Frame->ComboBox2->itemText(3), QStringLiteral("第3轮"));
    EXPECT_EQ(Frame->ComboBox2->currentIndex(), 0);
    Frame->Image36Click();
    Frame->Button5Click();
    EXPECT_FALSE(Frame->bisaijieguoLayout->isVisible());
    EXPECT_TRUE(Frame->paimingLayout->isVisible());
    EXPECT_TRUE(Frame->Image1->isVisible());
    EXPECT_FALSE(Frame->Image36->isVisible());
    Frame->Image1Click();
    EXPECT_FALSE(Frame->jieguoLayout->isVisible());
    Sent.removeAll(QStringLiteral("360008"));
    EXPECT_EQ(Sent, QStringList({"320010"}));

    Frame->AdvanceTimers(60000);
    Sent.clear();
    Frame->Button4Click();
    EXPECT_EQ(Sent, QStringList({"320010"}));
    Frame->Button1Click();
    EXPECT_FALSE(Frame->Timer1->Enabled());
    EXPECT_EQ(Sent.last(), QStringLiteral("CLOSE"));
}

// In a cup match both buttons lead to Button7Click, which TTestFrame overrides with a counter. Two
// clicks therefore count 2, while the ordinary results page stays hidden and nothing is requested.
TEST_F(FrameTest, CupMatchResultsShowTheLotteryRanking)
{
    Frame->IsSCCup = true;
    Frame->Button4Click();
    Frame->Button5Click();
    EXPECT_EQ(Frame->LotteryShown, 2);
    EXPECT_FALSE(Frame->jieguoLayout->isVisible());
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(FrameTest, StartButtonRefusesWhileTheUserPlays)
{
    Frame->Button6Click();
    EXPECT_TRUE(Frame->Panel8->isVisible());
    Frame->Button2Click();
    EXPECT_FALSE(Frame->Panel8->isVisible());
    EXPECT_EQ(Sent, QStringList({"310006"}));
    Frame->Button3Click();
    EXPECT_EQ(Sent.last(), QStringLiteral("320011"));

    SeedModel();
    // The user is black here and no room is open: a live game in the list is enough for the
    // refusal, whereas CheckIfPlayingGame also wants a room.
    AddGame(12, Opp, Me);
    Frame->Button6Click();
    EXPECT_FALSE(Frame->Panel8->isVisible());
    ASSERT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Messages.Messages[0].Text, QStringLiteral("你有比赛正在进行中..."));
    EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("提示"));
}

// Heights follow from the measured text, so the expected row count is worked out with the item's
// own font and holds for whatever font the machine has. A text 2.3 times the usable width takes 1
// + 2 = 3 rows, or 72 pixels.
TEST_F(FrameTest, InfoItemsWrapByTheirTextWidth)
{
    const int usable = Frame->VertScrollBox1->width() - 22;
    Frame->AddInfoItem(QStringLiteral("  short  "), Qt::red, QString(), 0);
    const QString long_ = QString(40, QChar(0x56F4)); // 40 wide characters
    Frame->AddInfoItem(long_, Qt::blue, QString(), 0);
    ASSERT_EQ(Frame->ChatInfoList.size(), 2u);
    const TChatInfo& first = *Frame->ChatInfoList[0];
    const TChatInfo& second = *Frame->ChatInfoList[1];
    EXPECT_EQ(first.info, QStringLiteral("short"));
    EXPECT_EQ(first.height(), 24);
    EXPECT_EQ(first.geometry().topLeft(), QPoint(2, 0));
    EXPECT_EQ(first.width(), usable);
    const int rows =
        1 + int(QFontMetricsF(TChatInfo::LineFont()).horizontalAdvance(long_) / usable);
    // Guards the test itself: if 40 wide characters fitted on one row, the height check below
    // would say nothing about wrapping.
    EXPECT_GT(rows, 1);
    EXPECT_EQ(second.height(), 24 * rows);
    // A newly added item is placed 2 pixels below the one before it: 24 + 2 = 26. LayoutInfoItems
    // then stacks the items without that gap, at 24.
    EXPECT_EQ(second.y(), 24 + 2);

    Frame->LayoutInfoItems(); // no gap once laid out again
    EXPECT_EQ(second.y(), 24);
}

TEST_F(FrameTest, InfoItemClickWatchesOnlyTheSameLiveGame)
{
    SeedModel();
    AddGame(13, Fourth, Third);
    // After the command come black's name, white's name and the game id. The names are compared
    // with the game in the list because an id can be taken by a later game.
    QString word = QStringLiteral("highgame third`fourth`13`");
    Frame->InfoItemClick(word);
    EXPECT_EQ(Sent.filter(QStringLiteral("3500")), QStringList({"350019 13"}));

    // The game id now belongs to other players.
    Sent.clear();
    Frame->Lists.AllMatches.Clear();
    AddGame(13, Me, Opp);
    word = QStringLiteral("askteacher third`fourth`13`");
    Frame->InfoItemClick(word);
    EXPECT_TRUE(Sent.isEmpty());
    ASSERT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Messages.Messages[0].Text, QStringLiteral("您要观看的对局已结束！"));
    EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("平台提示"));

    // A game already watched: its tab comes to the front.
    Frame->CreateObsWindow(QStringLiteral("13 600 600"));
    // Goes back to the hall page first; CreateObsWindow may already have brought the room forward,
    // and the click would then prove nothing.
    Frame->TabControl1->setCurrentIndex(0);
    Sent.clear();
    word = QStringLiteral("highgame me`opp`13`");
    Frame->InfoItemClick(word);
    EXPECT_TRUE(Sent.isEmpty());
    EXPECT_EQ(Frame->TabControl1->currentIndex(), Frame->RoomOfGame(13)->TabIndex());

    word = QStringLiteral("chat 5");
    Frame->InfoItemClick(word);
    EXPECT_TRUE(Sent.isEmpty());
}

TEST_F(FrameTest, InfoItemOfAGameReportsItsClickToTheFrame)
{
    SeedModel();
    AddGame(13, Fourth, Third);
    Frame->AddInfoItem(QStringLiteral("<i>third</i> vs fourth"), Qt::black,
                       QStringLiteral("third`fourth`13`"), 2);
    TChatInfo& item = *Frame->ChatInfoList[0];
    EXPECT_EQ(item.info, QStringLiteral("<i>third</i> vs fourth"));
    // Builds the word from the fields that AddInfoItem cut out of "third`fourth`13`", in the order
    // InfoItemClick reads them. A slip in either place would make the names differ from game 13
    // and send no line.
    QString word = QStringLiteral("highgame ") + item.blackplayer + u'`' + item.whiteplayer + u'`' +
                   QString::number(item.gameid) + u'`';
    item.onSendOut(word);
    EXPECT_EQ(Sent.filter(QStringLiteral("3500")), QStringList({"350019 13"}));
}

TEST_F(FrameTest, TheHallPageFitsAtItsSizes)
{
    for (const QSize size : {QSize(1001, 666), QSize(1600, 1000)}) {
        windowfit::Resize(*Frame, size);
        EXPECT_TRUE(windowfit::Fits(*Frame)) << size.width();
    }
}

// The own game's room at the smallest size, in each of its button sets: the play bar of a game
// of 19 lines and of a capture game, and the counting set of a school match.
TEST_F(FrameTest, TheOwnGamesRoomFitsWithEachOfItsButtonSets)
{
    SeedModel();
    for (const int32_t kind : {1, 3}) {
        SCOPED_TRACE(kind);
        Frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), kind);
        play::TMatchWindow* room = WindowOf(12);
        ASSERT_NE(room, nullptr);
        windowfit::Resize(*Frame, QSize(1001, 666));
        EXPECT_TRUE(windowfit::Fits(*Frame));
        if (kind == 1) {
            ASSERT_TRUE(room->isBisai);
            // Switching to counting swaps the buttons inside a window that is already sized, so
            // the fit is measured again without another resize.
            room->Setboardtype(taBTCalc);
            EXPECT_TRUE(windowfit::Fits(*Frame));
        }
    }
}

} // namespace
} // namespace frame_test
