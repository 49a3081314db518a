// The tables: pairing rows, status rows, readiness, phases, results, the grid and the cards.

#include <QImage>
#include <QPainter>
#include <tuple>
#include <utility>

#include "client/match/tests/schoolFixture.h"
#include "match/frame/tests/webPeer.h"

namespace school_test {
namespace {

// Digit stands in for the frame's random draw of seats: 7 puts a row's first player South, 2 puts
// him North. The test changes it halfway, so the first table is checked with one seating and the
// second with the other.
TEST_F(SchoolFrameTest, PairingRowsMakeAndUpdateTables)
{
    Begin();
    Line("210007 --start--");
    // The dash in place of the second player means an empty seat, which must stay a null pointer
    // and not become a player named "-".
    Line("210007 a 甲 5200 - - 0 0 0");
    ASSERT_EQ(Frame->Lists.AllTables.size(), 1u);
    EXPECT_EQ(Table(0)->South_Player->username, "a"); // digit 7: player 1 sits South
    EXPECT_EQ(Table(0)->North_player, nullptr);

    Digit = 2; // player 1 sits North
    Line("210007 b 乙 5200 opp 对手 5200 0 0");
    // The same pair comes again with state 1. The count of 2 below proves that the row updated the
    // table already there, and b, the row's first player, is now ready while opp is not.
    Line("210007 b 乙 5200 opp 对手 5200 1 0");
    ASSERT_EQ(Frame->Lists.AllTables.size(), 2u);
    EXPECT_EQ(Table(1)->North_player->username, "b");
    EXPECT_EQ(Table(1)->North_player->aliasname, QStringLiteral("乙"));
    EXPECT_EQ(Table(1)->North_player->OnlineStatus, tsAgree);
    EXPECT_EQ(Table(1)->South_Player->username, "opp");
    EXPECT_NE(Table(1)->South_Player->OnlineStatus, tsAgree);
    EXPECT_FALSE(Frame->Panel8->isVisible());

    Line("210007 --stop--");
    EXPECT_TRUE(Frame->Timer5->Enabled());
    EXPECT_EQ(Frame->TableIndexOf("opp"), 1);
    // A dash is no login, so looking it up finds nothing although table 0 has an empty seat. As
    // part of a pair it does count: "a" with "-" finds table 0, while two dashes find no table.
    // The order of the two names does not matter, as "opp", "b" finds the table of the row "b ...
    // opp".
    EXPECT_EQ(Frame->TableIndexOf("-"), -1);
    EXPECT_FALSE(Frame->IsSeated("-"));
    EXPECT_TRUE(Frame->IsReadyAt("b", 1));
    EXPECT_FALSE(Frame->IsReadyAt("opp", 1));
    EXPECT_EQ(Frame->FindTableOfPair("opp", "b"), 1);
    EXPECT_EQ(Frame->FindTableOfPair("a", "-"), 0);
    EXPECT_EQ(Frame->FindTableOfPair("-", "-"), -1);
}

// The panel is hidden by hand between the rows, so each check tells whether the latest row showed
// it again. A repeated state 3 must not bring back a panel the user has put away, a change to 11
// does, and state 4 does not.
TEST_F(SchoolFrameTest, TheReadyPanelShowsForTheUsersTableUntilHeIsReady)
{
    Begin();
    Line("210007 me 我 5200 opp 对手 5200 3 0");
    EXPECT_TRUE(Frame->Panel8->isVisible());
    Frame->Panel8->hide();
    Line("210007 me 我 5200 opp 对手 5200 3 0");
    EXPECT_FALSE(Frame->Panel8->isVisible());
    Line("210007 me 我 5200 opp 对手 5200 11 0");
    EXPECT_TRUE(Frame->Panel8->isVisible());
    Frame->Panel8->hide();
    Line("210007 me 我 5200 opp 对手 5200 4 0");
    EXPECT_FALSE(Frame->Panel8->isVisible());
}

// The cases run in order on one table, so each row must also clear what the one before it left:
// state 4 or 6 after a result has to empty the result text. Code 77 gives the same outcome as code
// 10, and 13 frees the table.
TEST_F(SchoolFrameTest, StateCodesAndStatusRowsSetTheTable)
{
    Begin();
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    const struct {
        const char* Row;
        bisai::TTable_Status Status;
        const char* Result;
    } cases[] = {
        {"a 甲 5200 b 乙 5200 4 0", bisai::ttsPlaying, ""},
        {"a 甲 5200 b 乙 5200 5 3", bisai::ttsWaiting, "甲 中盘胜"},
        {"a 甲 5200 b 乙 5200 5 -9", bisai::ttsWaiting, "轮空"},
        {"a 甲 5200 b 乙 5200 6 0", bisai::ttsPlaying, ""},
        {"a 甲 5200 b 乙 5200 8 0", bisai::ttsWaiting, "甲弃权"},
        {"a 甲 5200 b 乙 5200 10 0", bisai::ttsWaiting, "双方弃权"},
        {"a 甲 5200 b 乙 5200 77 0", bisai::ttsWaiting, "双方弃权"},
        {"a 甲 5200 b 乙 5200 13 0", bisai::ttsEmpty, ""},
    };
    for (const auto& c : cases) {
        Line(QStringLiteral("210107 ") + QString::fromUtf8(c.Row));
        EXPECT_EQ(Table(0)->status, c.Status) << c.Row;
        EXPECT_EQ(Table(0)->gameresult, QString::fromUtf8(c.Result)) << c.Row;
    }
    EXPECT_TRUE(Table(0)->South_Player->Broken); // state 6: player 1 disconnected
    // The user is neither a nor b, so even the forfeits among the rows above open no message box.
    EXPECT_TRUE(Messages.Messages.isEmpty());
    // A status row for players without a table does nothing.
    Line("210107 x 甲 5200 y 乙 5200 4 0");
    EXPECT_EQ(Table(0)->status, bisai::ttsEmpty);
}

// State 8 means that the first player named in the row gave up, 9 that the second did. With state
// 5 the last number names the winner, 0 for the second player and 1 for the first. The rows name
// the pair in both orders although one table was made, so the codes must be read by the row's
// order and not by the seats.
TEST_F(SchoolFrameTest, AForfeitIsToldToTheWinner)
{
    Begin();
    Line("210007 opp 对手 5200 me 我 5200 0 0");
    const struct {
        const char* Row;
        bool Told;
    } cases[] = {
        {"opp 对手 5200 me 我 5200 8 0", true},  {"opp 对手 5200 me 我 5200 5 0", true},
        {"opp 对手 5200 me 我 5200 9 0", false}, {"me 我 5200 opp 对手 5200 9 0", true},
        {"me 我 5200 opp 对手 5200 5 1", true},  {"me 我 5200 opp 对手 5200 8 0", false},
    };
    for (const auto& c : cases) {
        // Without this a message of the previous case would make a row look as if it had told the
        // user something.
        Messages.Clear();
        Line(QStringLiteral("210107 ") + QString::fromUtf8(c.Row));
        EXPECT_EQ(Messages.Texts(),
                  c.Told ? QStringList{QStringLiteral("对方放弃比赛，本方获得胜利！")}
                         : QStringList{})
            << c.Row;
        if (c.Told) {
            EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("提示"));
        }
    }
}

TEST_F(SchoolFrameTest, ReadinessPhasesAndResultsReachTheTables)
{
    Begin();
    Lines({"210007 a 甲 5200 b 乙 5200 0 0", "210007 me 我 5200 - - 0 0"});
    // This row carries a login alone, so the player has to be found in the tables. Just b turns
    // ready, and his opponent's status stays as it was.
    Line("210006 b ");
    EXPECT_EQ(Table(0)->North_player->OnlineStatus, tsAgree);
    EXPECT_NE(Table(0)->South_Player->OnlineStatus, tsAgree);
    EXPECT_EQ(Frame->WorkListView->Count(), 2);

    Line(QStringLiteral("240003 ") + GameRow(9, "a", "b"));
    EXPECT_EQ(Table(0)->status, bisai::ttsPlaying);
    const struct {
        int Moves;
        // The move counts fall from case to case, so a phase must follow the latest count even
        // when that means going back. 50 and 49 pin the border between middle and start.
        TMatchStatus Phase;
    } phases[] = {{3000, tmBroken}, {2000, tmCalc}, {150, tmEnd}, {50, tmMiddle}, {49, tmStart}};
    for (const auto& p : phases) {
        Line(QStringLiteral("240005 9 ") + QString::number(p.Moves));
        EXPECT_EQ(Table(0)->gamestatus, p.Phase) << p.Moves;
    }

    // Result texts: white is "a" (甲), black "b" (乙). A bye table of "b" before the full
    // table is found on the way; the one after it is not reached.
    Frame->Lists.AllTables.clear();
    const auto seat = [](const char* Login) {
        auto user = std::make_unique<TSingleUser>();
        user->username = QString::fromLatin1(Login);
        return user;
    };
    for (const auto& [south, north] :
         {std::pair{"b", ""}, std::pair{"a", "b"}, std::pair{"a", ""}}) {
        auto table = std::make_unique<bisai::Ttable>();
        table->South_Player = seat(south);
        // An empty login leaves the North pointer null, which is how a bye table looks after a row
        // with a dash.
        if (*north)
            table->North_player = seat(north);
        Frame->Lists.AllTables.push_back(std::move(table));
    }
    const struct {
        const char* Code;
        const char* Text;
    } results[] = {{"0", "乙 中盘胜"},     {"1", "甲 中盘胜"},    {"5", "和棋"},
                   {"8", "对局提交网管"},  {"3", "甲 超时负"},    {"4", "乙 超时负"},
                   {"+3.5", "甲 3目半胜"}, {"+0.5", "甲 半目胜"}, {"+12", "甲 12目胜"},
                   {"-2.5", "乙 2目半胜"}, {"x", "比赛结果无效"}};
    int32_t id = 20;
    for (const auto& r : results) {
        // A result takes its game off the list, as the null GameById below shows, so each code
        // needs a new game with its own number: 21 for the first, 22 for the next.
        Line(QStringLiteral("240003 ") + GameRow(++id, "a", "b"));
        Line(QStringLiteral("240004 ") + QString::number(id) + u' ' + r.Code);
        // For "+3.5" both the bye table of b and the full table must read "甲 3目半胜", the plus sign
        // standing for white and the minus sign for black. The listing before it had set a game
        // going, so the status and the phase have to be reset as well.
        for (int32_t t : {0, 1}) {
            EXPECT_EQ(Table(t)->gameresult, QString::fromUtf8(r.Text)) << r.Code;
            EXPECT_EQ(Table(t)->status, bisai::ttsWaiting);
            EXPECT_EQ(Table(t)->gamestatus, tmUnknow);
        }
        EXPECT_TRUE(Table(2)->gameresult.isEmpty());
        EXPECT_EQ(Frame->Lists.GameById(id), nullptr);
    }
    // A result of a game not listed changes nothing.
    Table(1)->SetgameResult(QString());
    Line("240004 77 0");
    EXPECT_TRUE(Table(1)->gameresult.isEmpty());
}

// Width 100 is less than the 184 pixels of the card painted in the next test. One card per line
// remains the least, and the gap turns negative instead of the count falling to zero.
TEST_F(SchoolFrameTest, TheGridFollowsThePanelWidth)
{
    Begin();
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    for (const auto& [width, perLine, gap] : {std::tuple{400, 2, 7}, std::tuple{100, 1, -47}}) {
        Frame->Panel1->setFixedWidth(width);
        Frame->RefreshTables();
        EXPECT_EQ(Frame->WorkListView->NumPerLine(), perLine) << width;
        EXPECT_EQ(Frame->WorkListView->Distance(), gap) << width;
    }
}

TEST_F(SchoolFrameTest, TheCardShowsSeatsOverlaysAndResult)
{
    // The three pictures are plain areas of different colours, so one pixel tells which of them
    // was drawn. They are written before Init, so that they are in the folder when the frame is
    // set up.
    Folder.Picture(QStringLiteral("radiz/ban1.bmp"), Qt::green);
    Folder.Picture(QStringLiteral("radiz/ban6.bmp"), Qt::blue);
    Folder.Picture(QStringLiteral("radiz/gs3.bmp"), Qt::yellow);
    Frame->Init();
    Begin();
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    QImage card(184, 214, QImage::Format_ARGB32);
    const auto paint = [&] {
        // Starts from white each time, so nothing of the first painting can satisfy the checks of
        // the second. The painter ends with the lambda, before the pixels are read.
        card.fill(Qt::white);
        QPainter painter(&card);
        Frame->DrawTableCard(*Table(0), painter, QRectF(0, 0, 184, 214), false);
    };
    paint();
    EXPECT_EQ(card.pixelColor(90, 100), QColor(Qt::green)); // the board, no ready overlay
    EXPECT_EQ(card.pixelColor(150, 95), QColor(Qt::white)); // no phase picture: gs5 missing
    Table(0)->gamestatus = tmStart;
    Table(0)->North_player->Broken = true;
    Table(0)->SetgameResult(QStringLiteral("甲 中盘胜"));
    paint();
    EXPECT_EQ(card.pixelColor(90, 100), QColor(Qt::blue));
    EXPECT_EQ(card.pixelColor(150, 95), QColor(Qt::yellow));
    EXPECT_EQ(card.pixelColor(36, 31), QColor(Qt::red)); // the circle's top
    // The glyphs depend on the font of the machine, so the strip is searched for one pure blue
    // pixel instead of testing a fixed place.
    bool blue = false;
    for (int x = 0; x < 184 && !blue; ++x)
        for (int y = 186; y < 209 && !blue; ++y)
            blue = card.pixelColor(x, y) == QColor(Qt::blue);
    EXPECT_TRUE(blue); // the result text
}

TEST_F(SchoolFrameTest, ACardOfALiveGameAsksToWatchIt)
{
    Begin();
    Line("210007 a 甲 5200 b 乙 5200 0 0");
    Line("210007 me 我 5200 - - 0 0");
    Frame->TableCardClick(*Table(1)); // one seat: nothing
    Line(QStringLiteral("240003 ") + GameRow(9, "a", "b"));
    Frame->TableCardClick(*Table(0));
    // The last two lines sent must name game 9, the number from the game row and not the index of
    // the table.
    EXPECT_EQ(Sent().mid(Sent().size() - 2), (QStringList{"350020 9", "350019 9"}));
    // A result card asks the record page; an unreachable server changes nothing.
    Frame->FSettings.WebServiceHost = QStringLiteral("127.0.0.1");
    Frame->FSettings.WebPort = 1;
    Table(0)->SetgameResult(QStringLiteral("甲 中盘胜"));
    const qsizetype before = Sent().size();
    Frame->TableCardClick(*Table(0));
    EXPECT_EQ(Sent().size(), before);
}

} // namespace
} // namespace school_test

namespace school_test {
namespace {

// The frame with the record it was given to show.
class TRecordFrame : public TTestFrame {
public:
    using TTestFrame::TTestFrame;
    // Keeps the text instead of showing it, so the test can compare what the page's answer turned
    // into.
    void ShowTableRecord(const QString& Record) override { Shown << Record; }
    QStringList Shown;
};

// State 5 makes the table a finished one, so the click asks for the record. In the address a is
// the second player, b the first, c the game id 12 and d the round 3. The login "a&b" has to go
// out as "a%26b", or its ampersand would end the value early.
TEST(SchoolRecordPage, AResultCardAsksTheRecordPageWithEncodedValues)
{
    TMessageRecorder messages;
    TMessageServiceScope inUse(&messages);
    frame_test::TWebPeer web;
    web.Reply(QStringLiteral("/dudizuzaduz/getbisaiqipu.php"), QStringLiteral("(;GM[1]黑)"));
    TPlatformSettings settings;
    settings.WebServiceHost = QStringLiteral("127.0.0.1");
    settings.WebPort = web.Port();
    auto script = std::make_shared<connectortest::TScript>();
    {
        TRecordFrame frame(settings);
        frame.SetManualTimers();
        frame.SocketFactory = [script] {
            return std::make_unique<connectortest::TScriptedConnectorSocket>(script);
        };
        frame.RandomDigit = [] { return 7; };
        frame.Init();
        frame.SetGameid(12);
        frame.SetLunci(3);
        frame.SetServerInfo(QStringLiteral("127.0.0.1"), 8005, QStringLiteral("me"), QString());
        for (const char* line :
             {"210003 --start--", "210003 --stop--", "210007 a&b 甲 5200 小 乙 5200 5 3"}) {
            QString text = QString::fromUtf8(line);
            frame.TreatMatchCommand(text);
        }
        frame.TableCardClick(*frame.Lists.AllTables[0]);
        EXPECT_EQ(frame.Shown, QStringList{QStringLiteral("(;GM[1]黑)")});
    }
    EXPECT_EQ(web.Targets(), QStringList{QStringLiteral(
                                 "/dudizuzaduz/getbisaiqipu.php?a=%E5%B0%8F&b=a%26b&c=12&d=3")});
}

// A message box's own event loop must not let the pump treat further lines.
class TPumpingRecorder : public TMessageRecorder {
public:
    // Runs the frame's timers for 250 ms before the answer is given, as a real box would while it
    // waits for the user.
    TModalResult Show(const TMessageRecord& Message) override
    {
        if (Frame)
            Frame->AdvanceTimers(250);
        return TMessageRecorder::Show(Message);
    }
    school::TbisaiFrame* Frame = nullptr;
};

TEST_F(SchoolFrameTest, NoLineIsTreatedWhileAMessageBoxIsOpen)
{
    Script->Reads.push_back("200004\r");
    Frame->AdvanceTimers(50); // logged in: lines reach the frame whole
    TPumpingRecorder pumping;
    TMessageServiceScope inUse(&pumping);
    pumping.Frame = Frame.get();
    Begin();
    Line("210007 opp 对手 5200 me 我 5200 0 0");
    // This line waits in the socket while the forfeit row opens the box. The timers run inside
    // Show must leave it untreated, and the steps after the box has closed must still deliver it,
    // so it is delayed and not lost.
    Script->Reads.push_back("260001 later\r");
    Line("210107 opp 对手 5200 me 我 5200 8 0"); // the forfeit message
    EXPECT_EQ(pumping.Messages.size(), 1);
    EXPECT_TRUE(Chat().isEmpty());
    for (int i = 0; i < 4; ++i)
        Frame->AdvanceTimers(25);
    EXPECT_EQ(Chat(), QStringList{QStringLiteral("[系统公告]：later")});
}

} // namespace
} // namespace school_test
