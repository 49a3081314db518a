// The frame's rooms: opening own, resumed, watched and record rooms, the rooms' words and lines,
// the game lines into rooms, closing, and the teachers' calls.

#include <QLabel>
#include <QProgressBar>
#include <QTabBar>
#include <QTabWidget>

#include "client/match/tests/schoolFixture.h"
#include "platform/media/sound.h"

namespace school_test {
namespace {

using bisai::TLocalRoom;

// Tests begin with Seat and then feed server lines through Line or room words through Word. Rooms
// are looked up by game id again after each step, because a room changes its id to -1 when its
// game ends and disappears when it is closed.
class SchoolRoomsTest : public SchoolFrameTest {
protected:
    void SetUp() override
    {
        // The recorder is set before the frame is built, so sounds made during the frame's setup
        // reach it too.
        SetSoundRecorder(&Sounds);
        SchoolFrameTest::SetUp();
    }
    void TearDown() override
    {
        // The frame goes first and the recorder is unset afterwards. The recorder is a member
        // handed out by address, so leaving it set would keep a dangling pointer after the fixture
        // dies.
        SchoolFrameTest::TearDown();
        SetSoundRecorder(nullptr);
    }
    // The users (the user of Role and School 23), a table me/opp and one a/b, and the games
    // 17 (me black, opp white) and 18 (a black, b white, of Kind).
    void Seat(int32_t Role = 0, int32_t Kind = 1)
    {
        // The order matters: users first, then the tables that seat them, then the games that name
        // them. A game row gives White before Black, so "17 opp me" makes the user Black. Kind
        // changes game 18 only.
        Begin(Role);
        Lines({"210007 --start--", "210007 me 我 5200 opp 对手 5200 4 0",
               "210007 a 甲 5200 b 乙 5200 4 0", "210007 --stop--",
               "240003 17 opp me 0 6.5 1 600 1",
               QStringLiteral("240003 18 b a 0 6.5 1 600 %1").arg(Kind)});
        // Setting up the lists may already have sent lines. Remembering their number lets NewLines
        // return just what the test itself caused.
        Sent0 = int(Sent().size());
    }
    // What the frame gave the link since Seat.
    QStringList NewLines() const { return Sent().mid(Sent0); }
    TLocalRoom* Room(int32_t Id) const { return Frame->RoomOfGame(Id); }
    // Gives null when no room has the game, so a test can assert on the result before reading the
    // window.
    play::TMatchWindow* Window(int32_t Id) const
    {
        TLocalRoom* room = Room(Id);
        return room ? room->SelfMatchWindow() : nullptr;
    }
    QString Caption(int32_t Id) const
    {
        TLocalRoom* room = Room(Id);
        return room ? Frame->TabControl1->tabText(room->TabIndex()) : QString();
    }
    void Word(int32_t Id, const QString& Text)
    {
        // The command works on a local copy, so the caller's text stays as it was. The room must
        // be open, since the pointer is used unchecked.
        QString word = Text;
        Room(Id)->TranslateMatchRoomCommand(word);
    }
    void OpenOwn() { Line("230004 17 B 600 0 0 0 opp me"); }
    // The first clock is White's and the second Black's, here 600 and 590 seconds. The moves
    // played so far follow them.
    void Watch() { Line("250019 18 600 590 B[DD];W[PP];"); }

    TSoundRecorder Sounds;
    int Sent0 = 0;
};

TEST_F(SchoolRoomsTest, OwnGamesOpenByTheirProperty)
{
    Seat();
    Line("230004 17 B 600 0 0 0 nobody me");
    EXPECT_EQ(Room(17), nullptr) << "a player missing from the user list opens nothing";

    OpenOwn();
    play::TMatchWindow* w = Window(17);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Caption(17), QStringLiteral(" 对局室( 第 1 台)"));
    EXPECT_EQ(Frame->TabControl1->currentIndex(), Room(17)->TabIndex());
    // The row of game 17 says 6.5, yet the room shows 7.5 in both the text and komiStr: the row's
    // komi is not what an own game of this kind displays.
    EXPECT_EQ(w->basicInfo->text(), QStringLiteral("分先：黑贴7.5目"));
    EXPECT_EQ(w->komiStr, QStringLiteral("7.5"));
    EXPECT_EQ(w->boardtype(), taBTSelfblack);
    EXPECT_TRUE(w->isBisai);
    EXPECT_EQ(w->GameProperty, 1);
    EXPECT_EQ(w->Image13->x(), 226);
    // Read together with the next line: Image11 is hidden and the two are not both hidden, so
    // Image10 must be the one left visible.
    EXPECT_FALSE(w->Image11->isHidden() && w->Image10->isHidden());
    EXPECT_TRUE(w->Image11->isHidden());
    EXPECT_EQ(w->bptime->maximum(), 600);
    // The rank is taken from the user list instead of being written out, so the test does not
    // depend on how a rating of 5200 turns into a rank.
    EXPECT_EQ(w->bpName->text(),
              QStringLiteral("我[") + Frame->Lists.AllUsers.Find("me")->rank + u']');

    // A capture game: 13 lines, the four-stone start, no komi, only the resign button.
    Line("231004 19 W 300 5 opp me");
    // No game row announced 19, so the opening line alone is enough to make the room. Its 5 turns
    // up twice below, as handi and as the number of stones to capture.
    play::TMatchWindow* c = Window(19);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GameProperty, 3);
    EXPECT_EQ(c->komiStr, QStringLiteral("0.0"));
    EXPECT_EQ(c->handi, 5);
    EXPECT_EQ(c->boardtype(), taBTSelfwhite);
    EXPECT_EQ(c->basicInfo->text(), QStringLiteral("吃子练习，胜利条件：吃5子"));
    EXPECT_EQ(c->Image13->x(), 151);
    EXPECT_FALSE(c->Image13->isHidden());
    for (QWidget* b : {c->Image10, c->Image11, c->Image12, c->Image3, c->Image4})
        EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(c->selfBoard->BoardSize(), 13);
    // The four starting stones count as entries of the game record, so it holds 4 before anyone
    // has moved.
    EXPECT_EQ(c->selfPu->Count(), 4);

    // Property 4 opens nothing.
    Line("233004 20 B 600 0 0 0 opp me");
    EXPECT_EQ(Room(20), nullptr);
}

TEST_F(SchoolRoomsTest, WatchedAndResumedGamesTakeTheirKindAndClocks)
{
    Seat(0, int32_t(tmtSBMatch));
    // White's clock is negative and Black's is 590. The bars below show the effect: White's spans
    // 30, while Black's spans the 600 of main time in the game row and not the 590 that is left.
    Line("250019 18 -25 590 B[DD];W[PP];");
    play::TMatchWindow* w = Window(18);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Caption(18), QStringLiteral(" 观战室( 第 2 台)"));
    // Here the 6.5 of the game row is kept, unlike the 7.5 that game 17 shows.
    EXPECT_EQ(w->basicInfo->text(), QStringLiteral("13路棋盘对局：黑贴6.5目"));
    EXPECT_EQ(Frame->Lists.GameById(18)->komi, QStringLiteral("6.5"));
    EXPECT_EQ(w->komiStr, QStringLiteral("6.5"));
    EXPECT_EQ(w->selfBoard->BoardSize(), 13);
    EXPECT_EQ(w->wptime->maximum(), 30);
    EXPECT_EQ(w->bptime->maximum(), 600);
    EXPECT_EQ(w->boardtype(), taBTObserve);
    EXPECT_TRUE(w->isObserving);
    EXPECT_TRUE(w->teacherLayout->isHidden());
    // Opening a watching room sends this line without any action by the user. Opening an own room
    // sends nothing, so tests that do both still find just this one.
    EXPECT_EQ(NewLines(), QStringList{"350024 18"});

    // A game of players at no table shows table 0; one without player records its id.
    Lines({"240001 " + UserRow("x", "丙"), "240001 " + UserRow("y", "丁"),
           "240003 30 x y 0 6.5 1 600 0"});
    // The line stops after the clocks: a game without moves opens a room as well.
    Line("250019 30 600 600");
    EXPECT_EQ(Caption(30), QStringLiteral(" 观战室( 第 0 台)"));
    Line("243003 31 ghost1 ghost2 0 6.5 1 600 0");
    Line("250019 31 600 600");
    EXPECT_EQ(Caption(31), QStringLiteral(" 观战室( 第 31 台)"));

    // The user's game after a reconnection: his colour, the clocks and the moves.
    Line("210005 17 -20 400 B[DD];W[PP];B[QQ];");
    play::TMatchWindow* r = Window(17);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Caption(17), QStringLiteral(" 对局室( 第 1 台)"));
    // The line for a resumed game carries no colour. Black comes from the game row, which names
    // the user second.
    EXPECT_EQ(r->boardtype(), taBTSelfblack);
    EXPECT_EQ(r->wptime->maximum(), 30);
    EXPECT_EQ(r->basicInfo->text(), QStringLiteral("比赛对局：黑贴7.5目"));
    EXPECT_EQ(r->komiStr, QStringLiteral("7.5"));
    EXPECT_EQ(r->selfPu->Count(), 3);
    EXPECT_TRUE(r->isBisai);
}

TEST_F(SchoolRoomsTest, TheMatchAllowanceHoldsInNewAndReusedRooms)
{
    Seat();
    // The allowance arrives before a room exists, so the frame has to keep it and hand it over
    // when the room opens.
    Line("212008 120");
    OpenOwn();
    play::TMatchWindow* w = Window(17);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->MaxBrokenTime, 120);
    EXPECT_TRUE(w->isBisai);

    // The game ends; the room is hidden and then reused for a watched game.
    Line("240004 17 0");
    // After the end the room answers to -1 instead of 17, and its tab is found through its widget.
    EXPECT_EQ(Frame->TabControl1->tabText(Frame->TabControl1->indexOf(Room(-1)->TabItem())),
              QStringLiteral(" 对局已结束 "));
    // Hiding the ended room is what makes it available for the next game.
    Room(-1)->SetVisible(false);
    Watch();
    ASSERT_EQ(Window(18), w) << "the hidden room is reused";
    // The reused window must still hold the allowance although it now shows a watched game and no
    // second 212008 line came.
    EXPECT_EQ(w->MaxBrokenTime, 120);
    EXPECT_TRUE(w->isBisai);
    EXPECT_EQ(Frame->LocalRooms().size(), 1u);
}

TEST_F(SchoolRoomsTest, RecordRepliesOpenOneRoomPerRecord)
{
    Seat();
    const QString reply = QStringLiteral("901`19`0``0`a`甲`23`b`乙`23`B[DD];W[PP];");
    Frame->ShowTableRecord(reply);
    play::TMatchWindow* w = Window(901);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Caption(901), QStringLiteral(" 比赛结束 ( 第 2 台)"));
    EXPECT_EQ(w->basicInfo->text(), QStringLiteral("分先:黑贴7目半"));
    EXPECT_EQ(w->bpName->text(), QStringLiteral("甲"));
    EXPECT_FALSE(w->isBisai);
    EXPECT_EQ(w->boardtype(), taBTLocal);
    const auto numbered = [&] {
        return w->findChildren<QWidget*>().isEmpty() ? 0 : 1; // the window is alive
    };
    EXPECT_EQ(numbered(), 1);
    // Counting before the second reply keeps the check independent of how many rooms the first one
    // left.
    const size_t rooms = Frame->LocalRooms().size();
    Frame->ShowTableRecord(reply);
    EXPECT_EQ(Frame->LocalRooms().size(), rooms) << "the same record reuses its room";
    EXPECT_EQ(Window(901), w);
    EXPECT_EQ(w->boardtype(), taBTLocal) << "a reused record room is not a watching room";

    // Closing it tells the server nothing but the bare tab index.
    const int tab = Room(901)->TabIndex();
    Word(901, "CLOSE");
    EXPECT_EQ(NewLines(), QStringList{QString::number(tab)});
}

TEST_F(SchoolRoomsTest, RoomWordsBecomeLinesOrActHere)
{
    Seat();
    OpenOwn();
    // Each case pairs a room word with the lines it must send; an empty list means that nothing
    // leaves the client. The room supplies what the word lacks: "STEP QD" gains the game id 17,
    // and TELLOPP gains the login of the other player.
    const struct {
        const char* Word;
        QStringList Lines;
    } cases[] = {
        {"STEP QD", {"350001 17 QD"}},
        {"AGREE r", {"350015 17 1 r"}},
        {"DECLINECOUNT", {}},
        {"zoom", {}},
        {"TELLOPP 你好", {QStringLiteral("330006 opp 你好")}},
        {"ADDFRIEND", {"ADDFRIEND 17"}},
        {"NETCHECK", {"360008"}},
    };
    for (const auto& c : cases) {
        const int before = int(Sent().size());
        Word(17, QString::fromUtf8(c.Word));
        // Sent reads written bytes back as Latin-1, so the Chinese text can match only while its
        // line is still waiting in the queue.
        EXPECT_EQ(Sent().mid(before), c.Lines) << c.Word;
    }

    // A watcher's TELLOPP says nothing: he plays neither colour.
    Watch();
    int before = int(Sent().size());
    Word(18, "TELLOPP hi");
    EXPECT_TRUE(Sent().mid(before).isEmpty());

    // A room whose game ended speaks for game -1: nothing reaches the server.
    Line("240004 17 0");
    // The mark is taken again after the end line, so anything sent because of the end does not
    // count against the word.
    before = int(Sent().size());
    Word(-1, "STEP QD");
    EXPECT_TRUE(Sent().mid(before).isEmpty());
}

TEST_F(SchoolRoomsTest, ClosingAWatchingRoomReleasesItOnce)
{
    Seat();
    OpenOwn();
    Watch();
    TLocalRoom* room = Room(18);
    ASSERT_NE(room, nullptr);
    // The widget, index and tab count are fetched while the room lives. Afterwards the widget
    // pointer serves only as a value to search for and is not dereferenced.
    QWidget* tab = room->TabItem();
    const int index = room->TabIndex();
    const int tabs = Frame->TabControl1->count();
    Word(18, "CLOSE");
    // The first line dates from opening the room; closing adds the release of game 18, once, and
    // then the tab index.
    EXPECT_EQ(NewLines(), QStringList({"350024 18", "350020 18", QString::number(index)}));
    EXPECT_EQ(Frame->TabControl1->count(), tabs - 1);
    EXPECT_EQ(Frame->TabControl1->indexOf(tab), -1);
    EXPECT_EQ(Room(18), nullptr);
    EXPECT_NE(Room(17), nullptr) << "the other room stays";
    EXPECT_EQ(Frame->LocalRooms().size(), 1u);
    QCoreApplication::sendPostedEvents();
    // Deferred deletions are not delivered by the plain call outside an event loop, so they are
    // requested by type. The own window must survive them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(Window(17), nullptr);
}

TEST_F(SchoolRoomsTest, GameLinesReachTheirRoom)
{
    Seat();
    OpenOwn();
    Watch();
    play::TMatchWindow* own = Window(17);
    play::TMatchWindow* watched = Window(18);
    // The watching room is the active tab.
    ASSERT_EQ(Frame->TabControl1->currentIndex(), Room(18)->TabIndex());
    // Set to true beforehand, so that the false below can only come from the move.
    own->playeatsound = true;
    Line("250001 17 590 600 B[QD]");
    EXPECT_FALSE(own->playeatsound) << "a move in an inactive room plays no sound";
    EXPECT_EQ(own->blackTime(), 600);
    Line("250001 18 590 580 B[QQ]");
    EXPECT_TRUE(watched->playeatsound);
    Line("250001 18 590 580 W[WW]");
    EXPECT_TRUE(Sounds.Files.filter(QStringLiteral("dang")).size() <= 1);
    EXPECT_EQ(Sounds.Files.filter(QStringLiteral("dang")).size(), 0) << "no dang.wav here";

    // People and comments by login.
    Line("240006 a 18");
    Line("230007 b 18 好棋");
    Line("230007 nobody 18 hi");
    Line("250012 18 3");
    EXPECT_EQ(watched->boardtype(), taBTCalc);
    // Lines for games without a room change nothing.
    Lines({"250001 99 1 1 B[QQ]", "250012 99 3", "240004 99 0", "250102 99"});
    // This covers the comment by an unknown login above as well: it too must raise no message box.
    EXPECT_TRUE(Messages.Texts().isEmpty()) << Messages.Texts().join(u'|').toStdString();
    // A field that is not a number: a named handler says so, the others end silently.
    Lines({"250005 18 x 1", "250001 x 1 1 B[QQ]", "250012 18 x", "250013 x QD"});
    // Four bad lines give three messages, so one of them is dropped without a word.
    EXPECT_EQ(Messages.Texts(), QStringList({"Error in RefreshTime", "Error in PutStepToWin",
                                             "Error in MoveDeadRelative"}));

    // The end of the game.
    Line("240004 17 1");
    EXPECT_EQ(Room(17), nullptr);
    // The game id no longer leads to the room, so the tab is reached from the window kept earlier.
    // The window itself lives on as a local board.
    EXPECT_EQ(Frame->TabControl1->tabText(Frame->TabControl1->indexOf(own->parentWidget())),
              QStringLiteral(" 对局已结束 "));
    EXPECT_EQ(own->boardtype(), taBTLocal);
}

TEST_F(SchoolRoomsTest, AskingForATeacherDependsOnOneOfTheSchoolOnline)
{
    Seat();
    OpenOwn();
    Word(17, "ASKTEACHER");
    // With no teacher online the word still sends a line, the bare game id, but no call. The list
    // is cumulative, so this "17" appears again in the second check.
    EXPECT_EQ(NewLines(), QStringList{"17"});
    // Role 1 makes t1 a teacher, and the default school 23 is the user's own.
    Line("240001 " + UserRow("t1", "老师", 1));
    Word(17, "ASKTEACHER");
    EXPECT_EQ(NewLines(), QStringList({"17", "380001 me 17"}));
}

TEST_F(SchoolRoomsTest, TeacherCallsReachTeachersOfTheCallersSchool)
{
    // The user is a teacher here, which is needed for the calls to show in his chat.
    Seat(1);
    Line("240001 " + UserRow("far", "外校", 0, 99));
    Line("280001 far 18");
    EXPECT_TRUE(Chat().isEmpty()) << "a student of another school";
    Line("280001 nobody 18");
    Line("280001 a 77");
    // Neither an unknown caller nor an unknown game leaves a chat line, so the one counted below
    // comes from the valid call alone.
    EXPECT_TRUE(Chat().isEmpty());
    Line("280001 a 18");
    ASSERT_EQ(Chat().size(), 1);
    EXPECT_TRUE(Chat()[0].startsWith(QStringLiteral("甲[")));
    EXPECT_TRUE(Chat()[0].contains(QStringLiteral("] 在对局室18碰到麻烦，请求老师协助！(")));
    EXPECT_TRUE(Chat()[0].endsWith(QStringLiteral(" 点击进入对局室)")));
    EXPECT_EQ(Frame->ChatInfoList[0]->InfoType, 3);

    // The click asks to watch the game, then activates its room.
    QString click = QStringLiteral("askteacher a`b`18`");
    Frame->OnChatLineClick(click);
    // No room is open yet, so the click sends only the request; Watch then plays the server's
    // answer.
    EXPECT_EQ(NewLines(), QStringList{"350019 18"});
    Watch();
    // Leaving the room's tab first makes the activation by the second click visible.
    Frame->TabControl1->setCurrentIndex(0);
    Frame->OnChatLineClick(click);
    EXPECT_EQ(Frame->TabControl1->currentIndex(), Room(18)->TabIndex());
    // A forged call names other players; a game that left shows the message.
    QString forged = QStringLiteral("askteacher a`b`17`");
    Frame->OnChatLineClick(forged);
    Line("240004 18 0");
    QString gone = QStringLiteral("askteacher a`b`18`");
    Frame->OnChatLineClick(gone);
    // One message for the names that do not fit game 17, whose players are me and opp, and one for
    // game 18, which has ended.
    EXPECT_EQ(Messages.Texts(), QStringList({QStringLiteral("您要观看的对局已结束！"),
                                             QStringLiteral("您要观看的对局已结束！")}));
    EXPECT_FALSE(NewLines().contains("350019 17"));
}

TEST_F(SchoolRoomsTest, AWatchingTeacherJudgesOnlyGamesOfHisSchool)
{
    Seat(1);
    Watch();
    EXPECT_FALSE(Window(18)->teacherLayout->isHidden());
    Lines({"240001 " + UserRow("far", "外校", 0, 99), "240003 40 far a 0 6.5 1 600 0"});
    Line("250019 40 600 600");
    // Player a is of the teacher's school and far is not: one outside player is enough to hide the
    // judging controls.
    EXPECT_TRUE(Window(40)->teacherLayout->isHidden());
}

TEST_F(SchoolRoomsTest, TheLookGoesToVisibleRoomsOnly)
{
    Seat();
    OpenOwn();
    Watch();
    // The hidden room 17 must keep the sound setting given in SetUp.
    Room(17)->SetVisible(false);
    // The first two fields join to the stone type "23", and the 0 in third place turns the sound
    // off.
    Frame->SetUserFile(QStringLiteral("2`3`0`"));
    EXPECT_EQ(Frame->qiziType, QStringLiteral("23"));
    EXPECT_FALSE(Window(18)->canPlayWav);
    EXPECT_TRUE(Window(17)->canPlayWav);
}

} // namespace
} // namespace school_test
