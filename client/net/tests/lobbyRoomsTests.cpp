// The lobby's game rooms: the room words that become frames or local actions, the openers for
// started, rejoined and watched games, the room lines of the server, ending and closing rooms.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "client/net/tests/roomTestSupport.h"
#include "common/myUtils.h"

using namespace lobbytest;

namespace {

// Drives the lobby's game rooms from both ends: Feed hands the lobby a server line, Say on a
// room's window hands it a room word, and the tests read back the queued frames, the window's
// recorded calls and the tabs. Played and Watched open a room the way the server would, so each
// test starts from a real start or watch line. Every test shares the games that SetUp lists; lines
// that name other users or games are used to show that nothing opens. Sent also moves its mark
// forward, so each check sees just the frames queued since the last one.
class RoomsTest : public RoomLobbyTest {
protected:
    void SetUp() override
    {
        RoomLobbyTest::SetUp();
        MakeRoomsWithTwoGames();
    }
    // Opens a game the user plays himself: user 1234 is White, user 1 is the user and Black. The
    // frames the opening queued are dropped, so a test's first Sent holds only what its own words
    // caused.
    TRecordingWindow& Played(int32_t Id = 12)
    {
        Feed(QStringLiteral("230004 %1 B 600 0 3 30 1234 1").arg(Id));
        ForgetSent();
        return Window();
    }
    // Opens a watched game. The game must already be in the lobby's list, because a watch line for
    // an unlisted one opens no room. Opening queues frame 350024, which ForgetSent drops here.
    TRecordingWindow& Watched(int32_t Id = 13)
    {
        Feed(QStringLiteral("250019 %1 600 600").arg(Id));
        ForgetSent();
        return Window();
    }
    // The lobby's own page counts as a tab, so 1 means that no room is open.
    int32_t Tabs() const { return Lobby->TabControl1->count(); }
};

// The expected bytes come from the same frame builders the lobby uses, so the table checks which
// frame a word picks and with which arguments. The two hex checks at the end pin the bytes
// themselves.
TEST_F(RoomsTest, RoomWordsBecomeTheirFrames)
{
    TRecordingWindow& w = Played();
    // Declared before the table because the chat rows capture it by reference. Chat text crosses
    // the wire as Base64, and each chat word must encode it the same way.
    const QString b64 = Base64EncodeText(QStringLiteral("你好，老师"));
    // Pairs of a word and the frames it must queue. AGREEPEACE and MAKEPEACE both answer with 1,
    // DECLINEPEACE with 0. The last four rows expect nothing: two words without a frame, a
    // lower-case "step", which shows that case matters here, and an unknown word.
    const struct {
        const char* Word;
        std::function<void(TServerData&)> Frames;
    } cases[] = {
        {"STEP QD", [](TServerData& l) { l.Send_350001(12, QStringLiteral("QD")); }},
        {"STEP WW", [](TServerData& l) { l.Send_350001(12, QStringLiteral("WW")); }},
        {"DECLINEPEACE", [](TServerData& l) { l.Send_350011(12, 0); }},
        {"AGREEPEACE", [](TServerData& l) { l.Send_350011(12, 1); }},
        {"MAKEPEACE", [](TServerData& l) { l.Send_350011(12, 1); }},
        {"NETCHECK", [](TServerData& l) { l.Send_360008(); }},
        {"NETCHECKMORE", [](TServerData& l) { l.Send_360008(); }},
        {"ALLB 你好，老师", [&](TServerData& l) { l.Send_360001(b64); }},
        {"SCHOOLB 你好，老师", [&](TServerData& l) { l.Send_330005(b64); }},
        {"KIBITZ 你好，老师", [&](TServerData& l) { l.Send_330007(12, b64); }},
        {"TEACHER 你好，老师", [&](TServerData& l) { l.Send_390001(b64); }},
        {"TELLOPP 你好，老师", [&](TServerData& l) { l.Send_330006(1234, b64); }},
        {"CHECK", [](TServerData& l) { l.Send_350005(12); }},
        {"RESIGN", [](TServerData& l) { l.Send_350007(12); }},
        {"CHIZI 3 5", [](TServerData& l) { l.Send_350025(12, 3, 5); }},
        {"TIZI 1`0`", [](TServerData& l) { l.Send_800001(12, QStringLiteral("1`0`")); }},
        {"STONE QD", [](TServerData& l) { l.Send_350013(12, QStringLiteral("QD")); }},
        {"UNDOR QD", [](TServerData& l) { l.Send_350030(12, QStringLiteral("QD")); }},
        {"UNDOA", [](TServerData& l) { l.Send_350031(12); }},
        {"AGREE 68:65:+3",
         [](TServerData& l) { l.Send_350015(12, 1, QStringLiteral("68:65:+3")); }},
        {"SENDR 68:65:+3", [](TServerData& l) { l.Send_350014(12, QStringLiteral("68:65:+3")); }},
        {"SUBMIT", [](TServerData& l) { l.Send_350022(12); }},
        {"PEACE", [](TServerData& l) { l.Send_350010(12); }},
        {"ASKCOUNT", [](TServerData& l) { l.Send_350012(12, 0); }},
        {"AGREECOUNT", [](TServerData& l) { l.Send_350012(12, 1); }},
        {"PANMIAN B+3", [](TServerData& l) { l.Send_360003(12, QStringLiteral("B+3")); }},
        {"BLACKWIN", [](TServerData& l) { l.Send_360002(12, 0); }},
        {"WHITEWIN", [](TServerData& l) { l.Send_360002(12, 1); }},
        {"DECLINECOUNT", [](TServerData&) {}},
        {"BUG", [](TServerData&) {}},
        {"step QD", [](TServerData&) {}},
        {"WHATEVER", [](TServerData&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Word);
        // The words are UTF-8 literals, so fromUtf8 is needed for the Chinese rows. All rows go
        // through the same room, so a word that left a frame behind would show up in the next row.
        w.Say(QString::fromUtf8(c.Word));
        EXPECT_EQ(Sent(), Frames(c.Frames));
    }
    w.Say(QStringLiteral("STEP QD"));
    // 07 00 is the length of what follows, low byte first: one code byte 11, then 0C 00 for game
    // 12, 02 00 for the text length, and 51 44 for "QD", which makes 1 + 2 + 2 + 2 = 7.
    EXPECT_EQ(Hex(Sent()), "07 00 11 0C 00 02 00 51 44");
    w.Say(QStringLiteral("NETCHECK"));
    EXPECT_EQ(Hex(Sent()), "01 00 2B");
    // This flag is what lets the server's 260008 echo through to a room later; without it the echo
    // is dropped.
    EXPECT_TRUE(Lobby->RoomNetCheckPending);
}

// The word is the same in both rooms, so the room it comes from has to decide. Window() is the
// newest room, game 13, and Window(0) the first one, game 12, whose opponent is 1234.
TEST_F(RoomsTest, TellOppReachesOnlyTheOtherPlayer)
{
    Played();
    Watched(); // game 13, which the user does not play
    Window().Say(QStringLiteral("TELLOPP hi"));
    EXPECT_TRUE(Sent().isEmpty());
    Window(0).Say(QStringLiteral("TELLOPP hi"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) {
                  l.Send_330006(1234, Base64EncodeText(QStringLiteral("hi")));
              }));
}

// The lobby must really be shown and its events processed, since heights mean nothing before the
// layout has run. The same word hides the headers and brings them back, so the state lives in the
// lobby and not in the word.
TEST_F(RoomsTest, ZoomTwiceBringsTheTabHeadersBack)
{
    TRecordingWindow& w = Played();
    Lobby->resize(1200, 800);
    Lobby->show();
    QCoreApplication::processEvents();
    QWidget* page = Lobby->TabControl1->currentWidget();
    const int before = page->height();
    w.Say(QStringLiteral("zoom"));
    // isHidden is set at once by hiding the tab bar, so this needs no event round; the page's new
    // height does.
    EXPECT_TRUE(Lobby->TabControl1->tabBar()->isHidden());
    // The room takes the room the headers left.
    QCoreApplication::processEvents();
    EXPECT_GT(page->height(), before);
    w.Say(QStringLiteral("zoom"));
    EXPECT_FALSE(Lobby->TabControl1->tabBar()->isHidden());
}

// Runs the three calls for help twice, first with neither an administrator nor a teacher listed
// and then with both. With nobody there the online calls only show a text, and ADMINOFFLINE
// submits the game with the same frame as SUBMIT.
TEST_F(RoomsTest, AdministratorAndTeacherCallsShowTheirTexts)
{
    TRecordingWindow& w = Played();
    w.Calls.clear();
    w.Say(QStringLiteral("ADMINONLINE"));
    w.Say(QStringLiteral("ASKTEACHER"));
    EXPECT_EQ(
        w.Args(u"AddInformation"),
        (QStringList{QStringLiteral("当前无网管在线，请继续对局 #FF3355DD"),
                     QStringLiteral("无本校老师在线，请继续对局，或将对局提交网管！ #FFEE3366")}));
    EXPECT_TRUE(Sent().isEmpty());
    w.Say(QStringLiteral("ADMINOFFLINE"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350022(12); }));

    // The arguments are id, name, score, school and role: the administrator has role 2, the
    // teacher role 1 at school 7. Both enter through 240001 lines, so the lobby finds them in its
    // user list as it would in use.
    TUserSpec admin(50, QStringLiteral("admin"), 3300, 1, 2);
    TUserSpec teacher(51, QStringLiteral("teacher"), 3300, 7, 1);
    Feed(QStringLiteral("240001 ") + UserRow(admin));
    Feed(QStringLiteral("240001 ") + UserRow(teacher));
    // Drops the texts of the first round, so that the list checked below holds the second round
    // alone.
    w.Calls.clear();
    w.Say(QStringLiteral("ADMINONLINE"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350023(12); }));
    w.Say(QStringLiteral("ASKTEACHER"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_380001(1, 12); }));
    w.Say(QStringLiteral("ADMINOFFLINE"));
    // With an administrator listed, ADMINOFFLINE sends the same frame as ADMINONLINE instead of
    // submitting the game. The earlier ADMINONLINE does not stop it; only the repeat further down
    // is held back.
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350023(12); }));
    EXPECT_TRUE(Lobby->ifHaveCallAdmin);
    // The first and the last text differ only in their colour, EE6633 for ADMINONLINE and EE3366
    // for ADMINOFFLINE, so the check also shows which word wrote which line.
    EXPECT_EQ(
        w.Args(u"AddInformation"),
        (QStringList{QStringLiteral("已通知在线网管，请安心等待... #FFEE6633"),
                     QStringLiteral("已呼叫本校在线老师，请安心等待...在此过程中，请继续对局。"
                                    "如30秒内没有老师进入房间，请再次呼叫老师或将对局提交网管！ "
                                    "#FFEE3366"),
                     QStringLiteral("已通知在线网管，请安心等待... #FFEE3366")}));
    // Asked again, the referee panel offers the choices.
    w.Say(QStringLiteral("ADMINOFFLINE"));
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_FALSE(Lobby->adminLayout->isHidden());
    // The panel is shared by all rooms, so the lobby has to remember which game its choices are
    // for.
    EXPECT_EQ(Lobby->NowCallAdminGameId, 12);
}

// Each entry is the account name, the action and the list: 1 1 asks to add a friend, 1 2 to block.
// The account name "opp" is used, not the displayed name 白方, because the request is made by
// account.
TEST_F(RoomsTest, FriendAndBlockRequestsNameTheOpponent)
{
    TRecordingWindow& w = Played();
    w.Say(QStringLiteral("ADDFRIEND"));
    w.Say(QStringLiteral("ADDBLACK"));
    EXPECT_EQ(Lobby->FriendRequests,
              (QStringList{QStringLiteral("opp 1 1"), QStringLiteral("opp 1 2")}));
}

// Leaving with EXITOBS_EX frees the room for another game without closing its tab. The next watch
// line must take over that room instead of opening a second window.
TEST_F(RoomsTest, ExitObsExKeepsTheTabAndTheRoomIsReused)
{
    TRecordingWindow& w = Watched(13);
    const int tabs = Tabs();
    w.Say(QStringLiteral("EXITOBS_EX"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350020(13); }));
    EXPECT_EQ(Tabs(), tabs);
    // An ASSERT, because the lines below index the vector and must not run on an empty one.
    ASSERT_EQ(Lobby->LocalRooms.size(), 1u);
    // -1 in both fields marks the room as without a game, so that server lines find no room by the
    // old number and the room can be taken again.
    EXPECT_EQ(Lobby->LocalRooms[0]->GameIndex(), -1);
    EXPECT_EQ(Lobby->LocalRooms[0]->gameType, -1);

    Feed(QStringLiteral("250019 12 500 400 B[QD];W[DD];"));
    EXPECT_EQ(Windows.size(), 1);
    EXPECT_EQ(Tabs(), tabs);
    // A reused watched room ends its caption with a space; one that is opened fresh, as in the
    // other tests, has none.
    EXPECT_EQ(Captions(), QStringList{QStringLiteral(" 观战室 12 ")});
    // The old game's stones and moves must go before the new ones are loaded into the same window.
    EXPECT_TRUE(w.Calls.contains(QStringLiteral("ClearAll")));
    // The call is recorded each time the room is taken, so only the last entry belongs to the
    // reuse.
    EXPECT_EQ(w.Args(u"changeCanPlayWav").last(), QStringLiteral("1"));
    EXPECT_EQ(Lobby->LocalRooms[0]->GameIndex(), 12);
    EXPECT_EQ(Lobby->LocalRooms[0]->gameType, 2);
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350024(12); }));
}

// CLOSE comes from the window that is being closed. Deleting it at once would destroy the object
// whose call is still running, so the lobby drops the room and its tab right away and leaves the
// window to the event queue.
TEST_F(RoomsTest, ClosingFreesTheRoomWithItsTabAfterTheWord)
{
    // A watched room's "CLOSE" leaves the game.
    TRecordingWindow& watched = Watched(13);
    // A QPointer becomes null when its object is destroyed, which makes the deletion visible. The
    // plain reference must not be used after RunQueued.
    QPointer<QWidget> watchedWindow = &watched;
    watched.Say(QStringLiteral("CLOSE"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350020(13); }));
    EXPECT_TRUE(Lobby->LocalRooms.empty());
    EXPECT_EQ(Tabs(), 1);
    EXPECT_FALSE(Lobby->TabControl1->tabBar()->isHidden());
    ASSERT_TRUE(watchedWindow); // still alive while its word returns
    RunQueued();
    EXPECT_FALSE(watchedWindow);

    // A played room that ended is closed with its tab and freed as well.
    TRecordingWindow& played = Played(12);
    Watched(13);
    QPointer<QWidget> playedWindow = &played;
    Feed(QStringLiteral("240004 12 W+R"));
    EXPECT_EQ(Captions().first(), QStringLiteral(" 对局已结束 "));
    played.Say(QStringLiteral("CLOSE"));
    // The game is already over, so closing the room has nothing to tell the server, unlike the
    // watched room above, which sends 350020.
    EXPECT_TRUE(Sent().isEmpty());
    ASSERT_EQ(Lobby->LocalRooms.size(), 1u);
    EXPECT_EQ(Lobby->LocalRooms[0]->GameIndex(), 13);
    EXPECT_EQ(Captions(), QStringList{QStringLiteral(" 观战室 13")});
    // Room 12 had tab 1 and room 13 tab 2. Taking out tab 1 moves room 13 down to index 1, and it
    // has to stay the current one.
    EXPECT_EQ(Lobby->TabControl1->currentIndex(), 1);
    EXPECT_TRUE(played.Calls.contains(QStringLiteral("Setboardtype 1")));
    RunQueued();
    EXPECT_FALSE(playedWindow);
}

// The line code and the handicap field together decide board size, komi and text. The five rooms
// stay open side by side, so Window(0) to Window(4) follow the order of the table.
TEST_F(RoomsTest, ChallengeStartOpensTheRoomByKindAndHandicap)
{
    // With code 230004 the fifth word is the handicap: 0 gives komi 7.5, while 1 and 4 give 0.5.
    // Code 232004 opens a 13 board with 6.5. Code 231004 is capture practice, where that word is
    // the number of stones to take. Type 3 means the user is Black, 4 White.
    const struct {
        const char* Line;
        const char* Size;
        const char* Info;
        const char* Komi;
        int32_t Handi;
        const char* Type;
    } cases[] = {
        {"230004 20 B 600 0 3 30 1234 1", "19", "分先：黑贴7.5目", "7.5", 0, "3"},
        {"230004 21 B 600 1 3 30 1234 1", "19", "让先：黑贴0.5目", "0.5", 1, "3"},
        {"230004 22 B 600 4 3 30 1234 1", "19", "让4子：黑贴0.5目", "0.5", 4, "3"},
        {"232004 23 W 600 0 3 30 1 1234", "13", "低级别对局：黑贴6.5目", "6.5", 0, "4"},
        {"231004 24 B 900 5 1234 1", "13", "吃子练习，胜利条件：吃5子", "0.0", 5, "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        Feed(QString::fromUtf8(c.Line));
        TRecordingWindow& w = Window();
        // The second word of the line, for example "20" from "230004 20 B ...".
        const QString id = QString::fromUtf8(c.Line).section(u' ', 1, 1);
        EXPECT_EQ(Captions().last(), QStringLiteral(" 对局室 ") + id + u' ');
        // Comparing the whole list also proves that the size was set exactly once.
        EXPECT_EQ(w.Args(u"ResetSize"), QStringList{QString::fromUtf8(c.Size)});
        EXPECT_EQ(w.basicInfo->text(), QString::fromUtf8(c.Info));
        EXPECT_EQ(w.komiStr, QString::fromUtf8(c.Komi));
        EXPECT_EQ(w.handi, c.Handi);
        EXPECT_EQ(w.Args(u"Setboardtype"), QStringList{QString::fromUtf8(c.Type)});
        EXPECT_TRUE(w.Calls.contains(QStringLiteral("StartSelfGame")));
        EXPECT_TRUE(w.isPlaying);
        EXPECT_FALSE(w.isObserving);
        EXPECT_FALSE(w.playLayout->isHidden());
        EXPECT_TRUE(w.NormalLayout->isHidden());
        EXPECT_EQ(Lobby->LocalRooms.back()->gameType, 1);
        EXPECT_EQ(Lobby->TabControl1->currentWidget(), Lobby->LocalRooms.back()->TabItem());
    }
    // The table's last row, capture practice. Its four crossed stones are not in the server line;
    // the lobby loads them itself.
    TRecordingWindow& capture = Window();
    EXPECT_TRUE(
        capture.Calls.contains(QStringLiteral("LoadStepsBuffer B[GG];W[GH];B[HH];W[HG]; 0")));
    EXPECT_EQ(capture.wpName->text(), QStringLiteral("白方[") + RatingToRankText(3300) + u']');
    EXPECT_TRUE(capture.Image10->isHidden()); // no pass in capture practice
    EXPECT_TRUE(capture.Image3->isHidden());
    EXPECT_EQ(capture.Image13->x(), 160);
    // 256, kept inside the row of the room: it ends 2 before the row's right edge.
    EXPECT_EQ(Window(0).Image13->geometry().right() + 1, Window(0).playLayout->width() - 2);
    // GameProperty keeps the kind of game: 1 for 230004 and 2 for 232004 here, 3 for the capture
    // line in the rejoin test.
    EXPECT_EQ(Window(0).GameProperty, 1);
    EXPECT_EQ(Window(3).GameProperty, 2);
    // The start of a game with unlisted players opens nothing.
    const int tabs = Tabs();
    // User 555 is in no list, so the lobby has no opponent to show and must leave the tabs alone.
    Feed(QStringLiteral("230004 30 B 600 0 3 30 555 1"));
    EXPECT_EQ(Tabs(), tabs);
}

// The settings have to be in place before the room opens, since the room takes them over when it
// is created or reused. The first two fields, 2 and 1, arrive as "21", and sound is off.
TEST_F(RoomsTest, NewAndReusedRoomsTakeTheSoundSwitchAndStyle)
{
    Lobby->SetUserFile(QStringLiteral("2`1`0`0"));
    TRecordingWindow& w = Played();
    EXPECT_EQ(w.Args(u"SetQiziandBoard"), QStringList{QStringLiteral("21")});
    EXPECT_EQ(w.Args(u"changeCanPlayWav"), QStringList{QStringLiteral("0")});
    EXPECT_FALSE(w.canPlayWav);
    // A start of the own game with sound off plays no start sound.
    CreateWav(QStringLiteral("wav/tarno_2.wav"));
    Feed(QStringLiteral("240004 12 W+R"));
    Lobby->LocalRooms[0]->SetVisible(false); // the user closed the ended room's window
    Feed(QStringLiteral("230004 14 B 600 0 3 30 1234 1"));
    // Ended and hidden together make the room free, so game 14 gets the old window and no second
    // one is made.
    EXPECT_EQ(Windows.size(), 1);
    EXPECT_FALSE(w.canPlayWav);
    // The sound file does exist, so an empty list is due to the switch and not to a missing file.
    EXPECT_TRUE(Sounds.Files.isEmpty());
    EXPECT_EQ(Captions(), QStringList{QStringLiteral(" 对局室 14 ")});
}

// The user may still be looking at the final position, so an ended room in an open tab must not be
// taken for a new game. Games 14 and 15 each get their own window, which makes three.
TEST_F(RoomsTest, AnEndedRoomThatIsStillOpenIsNotReused)
{
    Played(12);
    Feed(QStringLiteral("240004 12 B+R"));
    TRecordingWindow& ended = Window();
    EXPECT_TRUE(ended.Calls.contains(QStringLiteral("receiveInformation B+R")));
    EXPECT_TRUE(ended.Calls.contains(QStringLiteral("Setboardtype 1")));
    EXPECT_EQ(Lobby->LocalRooms[0]->GameIndex(), -1);
    EXPECT_EQ(Lobby->LocalRooms[0]->gameType, -1);
    Feed(QStringLiteral("230004 14 B 600 0 3 30 1234 1"));
    Feed(QStringLiteral("230004 15 B 600 0 3 30 1234 1"));
    EXPECT_EQ(Windows.size(), 3);
    EXPECT_EQ(Captions(),
              (QStringList{QStringLiteral(" 对局已结束 "), QStringLiteral(" 对局室 14 "),
                           QStringLiteral(" 对局室 15 ")}));
}

// The same facts sit in different places by code: 211005 puts the target before the two times,
// 251019 after them, and 210005 has none. White's time comes before Black's in all three. Reading
// by the listed kind of game instead of the code would shift the fields.
TEST_F(RoomsTest, RejoinAndWatchReadTheTargetByTheLineCode)
{
    // Game 40 is listed as capture practice with target 3, game 41 as an ordinary game; the
    // capture line carries the target field in both cases and the normal line in neither.
    Feed(QStringLiteral("240003 ") + GameRow(40, 1234, 1, 3, 4));
    // The two ids after the game number are White and Black, so the user, id 1, is White in game
    // 41 and Black in game 40.
    Feed(QStringLiteral("240003 ") + GameRow(41, 1, 1234, 0, 0));
    ForgetSent();

    Feed(QStringLiteral("211005 41 5 300 -20 B[GG];"));
    TRecordingWindow& a = Window();
    EXPECT_EQ(Captions().last(), QStringLiteral(" 对局 41 "));
    EXPECT_EQ(a.Args(u"SetwhiteTime"), QStringList{QStringLiteral("300")});
    EXPECT_EQ(a.Args(u"SetblackTime"), QStringList{QStringLiteral("-20")});
    // Black's time is negative, -20, and the bar then runs to 30; White's 300 is positive and
    // keeps the range of 600.
    EXPECT_EQ(a.bptime->maximum(), 30);
    EXPECT_EQ(a.wptime->maximum(), 600);
    // The target 5 comes from the line, although the list has 0 for game 41. Game 40 below takes
    // its 3 from the list, and its text is punctuated differently, so the two sources can be told
    // apart.
    EXPECT_EQ(a.basicInfo->text(), QStringLiteral("吃子练习：胜利条件，吃5子"));
    EXPECT_EQ(a.handi, 5);
    EXPECT_EQ(a.GameProperty, 3);
    EXPECT_EQ(a.Args(u"Setboardtype"), QStringList{QStringLiteral("4")}); // own side white
    // The second argument is 0 for a game the user plays and 1 for one he watches.
    EXPECT_TRUE(a.Calls.contains(QStringLiteral("LoadStepsBuffer B[GG]; 0")));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_350024(41); }));

    Feed(QStringLiteral("210005 40 590 580 B[QD];W[DD];"));
    TRecordingWindow& b = Window();
    EXPECT_EQ(b.Args(u"SetwhiteTime"), QStringList{QStringLiteral("590")});
    EXPECT_EQ(b.Args(u"SetblackTime"), QStringList{QStringLiteral("580")});
    EXPECT_EQ(b.Args(u"ResetSize"), QStringList{QStringLiteral("13")});
    EXPECT_EQ(b.basicInfo->text(), QStringLiteral("吃子练习,胜利条件：吃3子"));
    EXPECT_EQ(b.Args(u"Setboardtype"), QStringList{QStringLiteral("3")}); // own side black
    EXPECT_TRUE(b.Calls.contains(QStringLiteral("LoadStepsBuffer B[QD];W[DD]; 0")));
    EXPECT_TRUE(b.isPlaying);

    Feed(QStringLiteral("251019 13 300 290 5 B[GG];"));
    TRecordingWindow& c = Window();
    EXPECT_EQ(Captions().last(), QStringLiteral(" 观战室 13"));
    EXPECT_EQ(c.basicInfo->text(), QStringLiteral("吃子练习：胜利条件，吃5子"));
    EXPECT_EQ(c.Args(u"SetblackTime"), QStringList{QStringLiteral("290")});
    EXPECT_TRUE(c.Calls.contains(QStringLiteral("LoadStepsBuffer B[GG]; 1")));
    EXPECT_TRUE(c.isObserving);
    EXPECT_FALSE(c.isPlaying);
    EXPECT_TRUE(c.playLayout->isHidden());
    EXPECT_TRUE(c.Image4->isHidden());
    EXPECT_EQ(c.Args(u"Setboardtype").first(), QStringLiteral("2"));
    EXPECT_EQ(Lobby->LocalRooms.back()->gameType, 2);

    // Lines of unlisted games open nothing.
    const int tabs = Tabs();
    Feed(QStringLiteral("210005 77 1 1"));
    Feed(QStringLiteral("250019 77 1 1"));
    EXPECT_EQ(Tabs(), tabs);
}

// Room 12 is opened first and room 13 second, which leaves 13 as the active tab. Lines for a game
// must reach its room by number, while sounds and the connection echo depend on the active tab.
TEST_F(RoomsTest, RoomLinesReachTheRoomOfTheirGame)
{
    CreateWav(QStringLiteral("wav/dang.wav"));
    TRecordingWindow& back = Played(12);
    TRecordingWindow& w = Watched(13); // the active tab
    // Rows with an empty call must leave the window untouched: answers that need no reaction, an
    // unlisted user or game, a "--start--" that is no user id, and an echo nobody asked for. The
    // last argument of ReceiveMove comes from the code: 1 for 250013, 2 for 250030, 0 for 250031.
    const struct {
        const char* Line;
        const char* Call; // the window's last call, empty for none
    } cases[] = {
        {"250005 13 500 400", "SetblackTime 400"},
        {"250010 13", "OppWantPeace"},
        {"250011 13 0", "OppDeclinePeace"},
        {"250011 13 1", ""},
        {"250012 13 0", "OppWantCount"},
        {"250012 13 1", ""},
        {"250012 13 2", "OppDeclineCount"},
        {"250012 13 3", "Setboardtype 5"},
        {"250013 13 QD", "ReceiveMove QD 1"},
        {"250030 13 QD", "ReceiveMove QD 2"},
        {"250031 13 QD", "ReceiveMove QD 0"},
        {"250014 13 68:65:+3", "ReceiveResult 68:65:+3"},
        {"250021 13 98", "SelfGameStartBroken"},
        {"240006 13 1234", "AddUserIn 1234`白方`"},
        {"240007 13 1234", "AddUserOut 1234`白方`"},
        {"250024 13 1234", "AddUserIn 1234`白方`"},
        {"250024 13 --start--", ""},
        {"240006 13 555", ""},
        {"250010 77", ""},
        {"260008 1", ""},
    };
    const QString rank = RatingToRankText(3300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Line);
        w.Calls.clear();
        Feed(QString::fromUtf8(c.Line));
        QString call = QString::fromUtf8(c.Call);
        // The user rows end in the rank text, which is worked out from the score 3300 and so
        // cannot be written into the table.
        if (call.startsWith(QLatin1String("AddUser")))
            call += rank + QStringLiteral("`0");
        EXPECT_EQ(w.Calls.isEmpty() ? QString() : w.Calls.last(), call);
    }

    // Moves: the stone sound only in the active tab, never for a pass or a handicap.
    const struct {
        const char* Line;
        bool Sound;
        bool EatSound;
        TRecordingWindow* Window;
    } moves[] = {
        {"250001 13 500 400 B[QD]", true, true, &w},
        {"250001 13 500 400 W[WW]", false, true, &w},
        {"250001 13 500 400 B[Z3]", false, true, &w},
        {"250001 12 500 400 B[QD]", false, false, &back},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Line);
        Sounds.Files.clear();
        Feed(QString::fromUtf8(m.Line));
        EXPECT_EQ(Sounds.Files,
                  m.Sound ? QStringList{QStringLiteral("wav/dang.wav")} : QStringList{});
        EXPECT_EQ(m.Window->playeatsound, m.EatSound);
        // Everything from the fifth word on is the move, so "250001 13 500 400 B[QD]" gives
        // "B[QD]".
        EXPECT_EQ(m.Window->Args(u"ReceiveStep").last(),
                  QString::fromUtf8(m.Line).section(u' ', 4));
        EXPECT_EQ(m.Window->Args(u"SetwhiteTime").last(), QStringLiteral("500"));
    }
    // With sound switched off, even an ordinary move in the active tab stays silent.
    Lobby->SetUserFile(QStringLiteral("1`1`0`0"));
    Sounds.Files.clear();
    Feed(QStringLiteral("250001 13 500 400 B[PD]"));
    EXPECT_TRUE(Sounds.Files.isEmpty());

    // Room chat, Base64 on the wire, shown as the speaker's name and the text.
    Feed(QStringLiteral("230007 1234 13 ") + Base64EncodeText(QStringLiteral("<b>好棋</b>")));
    // Markup in the text arrives at the window unchanged; the lobby passes on the decoded chat as
    // it was written.
    EXPECT_EQ(w.Calls.last(), QStringLiteral("AddKibitz 白方 <b>好棋</b>"));

    // The connection check's echo goes to the active room only while a room asked for it.
    w.Calls.clear();
    w.Say(QStringLiteral("NETCHECK"));
    Feed(QStringLiteral("260008 1"));
    EXPECT_EQ(w.Args(u"ShowNetOk").size(), 1);
    Feed(QStringLiteral("260008 1"));
    // The first echo used up the request, so the second one changes nothing and the count stays at
    // 1.
    EXPECT_EQ(w.Args(u"ShowNetOk").size(), 1);
    EXPECT_TRUE(back.Args(u"ShowNetOk").isEmpty());
}

// 240005 resumes the room with 100 in its last field and is ignored with 3000. SetRoomMatchType
// finds the room by its game number.
TEST_F(RoomsTest, ResumeAndMatchTypeReachTheOwnRoom)
{
    TRecordingWindow& w = Played(12);
    Feed(QStringLiteral("240005 12 100"));
    EXPECT_TRUE(w.Calls.contains(QStringLiteral("SelfGameBrokenBack")));
    w.Calls.clear();
    Feed(QStringLiteral("240005 12 3000")); // broken: nothing
    EXPECT_TRUE(w.Calls.isEmpty());
    Lobby->SetRoomMatchType(12, 4);
    EXPECT_EQ(w.Args(u"SetMatchType"), QStringList{QStringLiteral("4")});
}

// Closing the program gives up watched games without asking, each with its own 350020 in the order
// the rooms were opened, but a running game of one's own stops it.
TEST_F(RoomsTest, CheckIfCanCloseLeavesWatchedRoomsAndRefusesWhilePlaying)
{
    Watched(13);
    Feed(QStringLiteral("250019 12 600 600"));
    ForgetSent();
    EXPECT_TRUE(Lobby->checkIfCanClose());
    EXPECT_EQ(Sent(), Frames([](TServerData& l) {
                  l.Send_350020(13);
                  l.Send_350020(12);
              }));
    EXPECT_EQ(Tabs(), 1);
    // The windows still exist here because their deletion waits in the event queue; the loop has
    // to come before that queue runs.
    for (TRecordingWindow* w : Windows)
        EXPECT_TRUE(w->Calls.contains(QStringLiteral("FreeAll")));

    Played(14);
    MessageRecorder()->Clear();
    EXPECT_FALSE(Lobby->checkIfCanClose());
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("你有对局还在进行中，请先结束对局！")});
    // The refusal leaves the room alone: the lobby's page and game 14.
    EXPECT_EQ(Tabs(), 2);
    // Lets the deletions left over from the watched rooms happen before the test ends.
    RunQueued();
}

} // namespace
