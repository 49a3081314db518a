/*
 * Drives a lobby frame through the life of its connection: silence checks, reconnects, mirror
 * switches and closing, with the settings, profile and challenge panels around them. Timer
 * handlers and click slots are called by hand, so the long timer intervals need not run out. An
 * offline lobby is fed server lines directly, while tests with real connections use loopback
 * listeners and wait for each event. Sent() hands out only what was sent since the previous call,
 * so the order of actions and checks within a test matters. The last two tests cover the mirror
 * table without building a lobby.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

#include "client/net/mirrors.h"
#include "client/net/tests/lobbyTestSupport.h"
#include "platform/rtl/stringList.h"

using namespace lobbytest;

namespace {

// Id, name, score and school. The score of 1500 and school 7 play no part in this file's checks;
// the user only has to be in the list.
const TUserSpec OwnUser{100, QStringLiteral("me"), 1500, 7};

} // namespace

class LobbyLife : public LobbyTest {};

TEST_F(LobbyLife, FifteenSilentSecondsSendOneConnectionCheckAndALineRestartsTheCount)
{
    // Each Timer3Timer call stands for one second. The fed line splits 28 calls into 14 and 14, so
    // an empty result proves that the line set the count back; otherwise the check would have gone
    // out on the fifteenth call.
    MakeOffline();
    LoadLists({OwnUser});
    ForgetSent();
    for (int i = 0; i < 14; ++i)
        Lobby->Timer3Timer();
    Feed(QStringLiteral("251111 1|"));
    for (int i = 0; i < 14; ++i)
        Lobby->Timer3Timer();
    EXPECT_TRUE(Sent().isEmpty());
    Lobby->Timer3Timer();
    // A frame starts with its length in two bytes, low byte first, not counting those two: 01 00
    // announces the single byte 2B.
    EXPECT_EQ(Hex(Sent()), "01 00 2B");
    // Fourteen more silent seconds stay quiet, so passing the limit does not make every later tick
    // send a check.
    for (int i = 0; i < 14; ++i)
        Lobby->Timer3Timer();
    EXPECT_TRUE(Sent().isEmpty());

    // The 15-second keep-alive runs once the lists are in.
    EXPECT_TRUE(Lobby->Timer8->isActive());
    EXPECT_EQ(Lobby->Timer8->interval(), 15000);
    Lobby->Timer8Timer();
    EXPECT_EQ(Hex(Sent()), "01 00 3D");
}

TEST_F(LobbyLife, FailedReconnectsAreCountedUntilTheUserListStarts)
{
    Make();
    // Nobody listens on this port, so the first connect fails, and that failure is what starts
    // Timer13.
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), loopback::ClosedPort(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Lobby->Timer13->isActive(); }));
    EXPECT_EQ(Lobby->Timer13->interval(), 10000);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Lobby->Timer13Timer();
        const QString shown = QStringLiteral("连接大厅失败，第") + QString::number(attempt) +
                              QStringLiteral("次重新连接，请稍候...");
        // The failed connect is reported through the event loop, so the text has to be awaited and
        // cannot be compared right after the timer call.
        EXPECT_TRUE(loopback::WaitUntil([&] { return Lobby->label2->text() == shown; }))
            << Lobby->label2->text().toStdString();
        EXPECT_FALSE(Lobby->prepareLayout->isHidden());
    }
    // Only the three timer attempts count; the failed first connect is not included.
    EXPECT_EQ(Lobby->ReconnectCount, 3);
    // No connection has succeeded here, so the line that opens the user list is by itself enough
    // to clear the count and stop the timer.
    Feed(QStringLiteral("210003 --start--"));
    EXPECT_EQ(Lobby->ReconnectCount, 0);
    EXPECT_FALSE(Lobby->Timer13->isActive());
}

TEST_F(LobbyLife, ErrorStepReconnectsAtOnceAndOldFramesAreNeverDecodedAfterwards)
{
    TAddressListener server("127.0.0.1", 0);
    Make();
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    const loopback::TPeer first = server.Accept();
    ASSERT_TRUE(AnswerChallenge(first));

    // The first part of a list is gathered; the word and a line of the old connection wait,
    // undecoded, behind it.
    Lobby->Timer1->stop();
    ASSERT_TRUE(
        first.Send(Frame(4, TBytes().i16(1).i16(2).u8(0).bytes()) + LineFrame("ERRORSTEP") +
                   LineFrame(("240001 " + UserRow({9, QStringLiteral("old")})).toLatin1())));
    ASSERT_TRUE(loopback::WaitUntil([&] { return Lobby->Decoder.SocketDataList.size() == 3; }));
    // One call takes one frame. Had ERRORSTEP been handled in the same call, streamBuffer_1 would
    // be empty again at the next check.
    Lobby->Timer1Timer();
    ASSERT_EQ(Lobby->Decoder.streamBuffer_1.Size(), 1);
    Lobby->Timer1Timer();

    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("和大厅的连接已中断,正在尝试重连..."));
    EXPECT_FALSE(Lobby->prepareLayout->isHidden());
    EXPECT_TRUE(Lobby->Timer13->isActive());
    EXPECT_TRUE(Lobby->Decoder.SocketDataList.empty());
    EXPECT_EQ(Lobby->Decoder.streamBuffer_1.Size(), 0);
    // Timer13 runs, but its handler is not called here: the second connection comes from handling
    // ERRORSTEP itself.
    const loopback::TPeer second = server.Accept();
    EXPECT_TRUE(second.Valid());
    EXPECT_TRUE(first.SeesClose());
    // These ticks would add user 9 to AllUsers if his line had outlived the old connection.
    for (int i = 0; i < 3; ++i)
        Lobby->Timer1Timer();
    EXPECT_TRUE(Lobby->AllUsers.empty());
    EXPECT_TRUE(Lobby->NotTreated.isEmpty());
}

TEST_F(LobbyLife, MirrorClicksOnTheCurrentMirrorOrWhileListsFirstLoadDoNothing)
{
    MakeOffline(MirrorHost(*MirrorByIndex(1), Settings));
    // With yes as the default answer, a question asked against the rule would be recorded and also
    // accepted, so it could not go unnoticed.
    MessageRecorder()->DefaultAnswer = mrYes;
    // Kept for comparison only: the same pointer later means that the lobby still holds the same
    // connector.
    TServerData* link = Lobby->TcpConnector.get();
    Lobby->Label11Click();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());

    Feed(QStringLiteral("210003 --start--"));
    Lobby->Label13Click();
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_EQ(Lobby->TcpConnector.get(), link);

    // A refused confirmation keeps everything too.
    Lobby->prepareLayout->hide();
    MessageRecorder()->DefaultAnswer = mrNo;
    Lobby->Label13Click();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("往 [全网服务器] 转移吗？")});
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(Lobby->TcpConnector.get(), link);

    // While the user plays, the switch is refused.
    MessageRecorder()->Clear();
    MessageRecorder()->Answers = {mrYes};
    // The second argument 1 makes this a game the user plays; 2 is a watched one. The game is
    // checked after the question has been answered, which is why both texts are expected, in this
    // order.
    AddRoom(12, 1);
    Lobby->Label13Click();
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{QStringLiteral("往 [全网服务器] 转移吗？"),
                           QStringLiteral("你有对局还在进行中，请先结束对局！")}));
    EXPECT_EQ(Lobby->TcpConnector.get(), link);
}

TEST_F(LobbyLife, ConfirmedClickDuringReconnectStopsTheTimerAndConnectsToTheNewMirror)
{
    MakeOffline(MirrorHost(*MirrorByIndex(1), Settings));
    Feed(QStringLiteral("DISCONNECT"));
    ASSERT_TRUE(Lobby->Timer13->isActive());
    // The visible panel alone would block the click, as it does during the first load. The running
    // Timer13 is what lets the click through here.
    Lobby->prepareLayout->show();
    MessageRecorder()->Answers = {mrYes};
    Lobby->Label14Click();
    const QString host = MirrorHost(*MirrorByIndex(4), Settings);
    // A timer left running would start another connect while the new mirror's connection is being
    // set up.
    EXPECT_FALSE(Lobby->Timer13->isActive());
    EXPECT_EQ(Lobby->Servername, host);
    EXPECT_EQ(Lobby->TcpConnector->ServerName, host);
    EXPECT_EQ(Lobby->label2->text(), QStringLiteral("正在获取用户数据，请等待..."));
    EXPECT_FALSE(Lobby->nowChangeToOtherServer);
}

TEST_F(LobbyLife, ASwitchsOwnDisconnectStartsNoReconnect)
{
    TAddressListener one("127.0.0.1", 0);
    TAddressListener two("127.0.0.2", one.Port());
    if (!two.Bound())
        GTEST_SKIP() << "127.0.0.2 is not a loopback address here";
    // MirrorHosts is indexed by server number less one, not by mirror index. Mirror 1 has server
    // number 2 and so uses entry 1.
    Settings.MirrorHosts[MirrorByIndex(1)->ServerNumber - 1] = QStringLiteral("127.0.0.1");
    Settings.MirrorHosts[MirrorByIndex(2)->ServerNumber - 1] = QStringLiteral("127.0.0.2");
    Make();
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), one.Port(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    const loopback::TPeer first = one.Accept();
    ASSERT_TRUE(AnswerChallenge(first));
    // The click must find an established link, or there would be no disconnect of its own to
    // ignore.
    ASSERT_TRUE(loopback::WaitUntil([&] { return Lobby->TcpConnector->connected; }));

    MessageRecorder()->Answers = {mrYes};
    Lobby->Label12Click();
    const loopback::TPeer second = two.Accept();
    ASSERT_TRUE(second.Valid());
    // The old link has to be closed before Timer13 is checked; any earlier, an unwanted reconnect
    // could not have shown itself yet.
    ASSERT_TRUE(loopback::WaitUntil([&] { return first.SeesClose(1); }));
    ASSERT_TRUE(AnswerChallenge(second));
    EXPECT_FALSE(Lobby->Timer13->isActive());
    EXPECT_TRUE(Lobby->label2->text() == QStringLiteral("正在获取用户数据，请等待..."));
}

TEST_F(LobbyLife, RefusingChallengesTellsTheServerOnlyWhileConnected)
{
    MakeOffline();
    ForgetSent();
    Lobby->CheckBox1->setChecked(true);
    EXPECT_TRUE(Sent().isEmpty());

    TAddressListener server("127.0.0.1", 0);
    Make();
    Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("me"),
                         QStringLiteral("secret"));
    const loopback::TPeer peer = server.Accept();
    ASSERT_TRUE(loopback::WaitUntil([&] { return Lobby->TcpConnector->connected; }));
    Lobby->Timer1->stop(); // the frames stay queued to be read here
    // Make() has built a second lobby, so reading starts again from the beginning and not from the
    // mark left by the offline one.
    FSentMark = 0;
    Lobby->CheckBox4->setChecked(true);
    Lobby->SetChallengeOff();
    EXPECT_TRUE(Sent().isEmpty()); // teachers' challenges are still taken
    Lobby->CheckBox4->setChecked(false);
    // SetChallengeOn sends the flag 0 and also ticks CheckBox4. It has to be unticked again below,
    // because a ticked CheckBox4 keeps the refusal from being sent.
    Lobby->SetChallengeOn();
    EXPECT_EQ(Hex(Sent()), "02 00 28 00");
    EXPECT_TRUE(Lobby->CheckBox4->isChecked());
    Lobby->CheckBox4->setChecked(false);
    Lobby->CheckBox1->setChecked(true);
    // Length 2, code 28, then the flag: 1 refuses challenges, 0 takes them. Unticking CheckBox4
    // sends nothing of its own, or more bytes would stand before this frame.
    EXPECT_EQ(Hex(Sent()), "02 00 28 01");
}

TEST_F(LobbyLife, ClosingLeavesWatchedGamesAndIsRefusedWhilePlaying)
{
    MakeOffline();
    EXPECT_TRUE(Lobby->checkIfCanClose());
    AddRoom(12, 2);
    AddRoom(13, 2);
    // A room with -1 holds no game, so closing sends no leave message for it.
    AddRoom(14, -1);
    ForgetSent();
    EXPECT_TRUE(Lobby->checkIfCanClose());
    // Each frame has length 3, the code 1D and the game number in two bytes, low byte first: 0C 00
    // is 12 and 0D 00 is 13.
    EXPECT_EQ(Hex(Sent()), "03 00 1D 0C 00 03 00 1D 0D 00");
    EXPECT_EQ(Lobby->TabControl1->count(), 1);
    // The room objects stay in LocalRooms after closing. What goes is the tab and the game index,
    // which falls back to -1.
    for (const auto& room : Lobby->LocalRooms)
        EXPECT_EQ(room->GameIndex(), -1);

    AddRoom(15, 1);
    // A refusal leaves things as they are: the played room keeps its tab beside the one that
    // remained.
    EXPECT_FALSE(Lobby->checkIfCanClose());
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("你有对局还在进行中，请先结束对局！")});
    EXPECT_EQ(Lobby->TabControl1->count(), 2);
}

TEST_F(LobbyLife, ChallengeSettingsFileIsCreatedWhenMissingAndReadWhenPresent)
{
    Make();
    // Building the lobby in a directory without the file writes the default of 10 minutes and X,
    // where X stands for drawing for colour.
    TStringList created;
    created.LoadFromFile(Dir.filePath(QStringLiteral("system/tiaozhan.txt")));
    EXPECT_EQ(created.Lines(), QStringList{QStringLiteral("10 X")});
    EXPECT_EQ(Lobby->ComboBox21->currentText(), QStringLiteral("10分钟"));
    EXPECT_EQ(Lobby->ComboBox22->currentText(), QStringLiteral("猜先"));

    struct TCase {
        const char* File;
        const char16_t* Time;
        const char16_t* Colour;
    };
    // The cases share one lobby and must keep their order, because the last two rely on the
    // choices left by "60 X". A time of 25 is not taken over and becomes 10, and the letter Q
    // becomes drawing for colour. A line break separates like a blank, so "5\r\n B" yields both
    // values. In "abc W" the unreadable number makes the valid W count for nothing too.
    const TCase cases[] = {{"30 w", u"30分钟", u"执白"},
                           {"25 Q", u"10分钟", u"猜先"},
                           {"5\r\n B", u"5分钟", u"执黑"},
                           {"60 X", u"60分钟", u"猜先"},
                           // Unreadable or empty: the boxes keep their choices.
                           {"abc W", u"60分钟", u"猜先"},
                           {"", u"60分钟", u"猜先"}};
    for (const TCase& c : cases) {
        WriteFile(QStringLiteral("system/tiaozhan.txt"), c.File);
        Lobby->Init();
        EXPECT_EQ(Lobby->ComboBox21->currentText(), QString::fromUtf16(c.Time)) << c.File;
        EXPECT_EQ(Lobby->ComboBox22->currentText(), QString::fromUtf16(c.Colour)) << c.File;
    }
}

TEST_F(LobbyLife, ProfileSetsStylesSoundAndCourageLimitOfVisibleRooms)
{
    MakeOffline();
    TRecordingRoom& shown = AddRoom(12, 1);
    TRecordingRoom& hidden = AddRoom(13, 2);
    hidden.SetVisible(false);
    // Each field ends with a backtick. The first two join to the board style 21, the third
    // switches the sound, with 0 for off, and the fourth is the courage limit, here 5.
    Lobby->SetUserFile(QStringLiteral("2`1`0`5`"));
    EXPECT_EQ(Lobby->BoardStyle, QStringLiteral("21"));
    EXPECT_FALSE(Lobby->SoundOn);
    EXPECT_EQ(Lobby->braveLimit, 5);
    EXPECT_EQ(shown.Styles, QStringList{QStringLiteral("21")});
    EXPECT_EQ(shown.Sounds, QList<bool>{false});
    EXPECT_TRUE(hidden.Styles.isEmpty() && hidden.Sounds.isEmpty());
    Lobby->SetUserFile(QStringLiteral("1`1`1`0`"));
    EXPECT_TRUE(Lobby->SoundOn);
    EXPECT_EQ(Lobby->braveLimit, 0);
}

TEST_F(LobbyLife, ReceivedChallengePanelsAreFilledFromTheConditions)
{
    MakeOffline();
    struct TCase {
        const char* Conditions;
        const char* Kept;
        const char16_t* Colour;
        const char16_t* Time;
        const char16_t* Handicap;
    };
    // The panel shows the receiver's side: a challenger with B leaves him white. The time is in
    // seconds, so 1800 gives 30 minutes, while 1500, or 25 minutes, shows as 20. The third field
    // is the handicap: 0 is an even game, 1 has its own entry, and 12 falls back to even. The kept
    // text has its colour letter in upper case.
    const TCase normal[] = {{"b 1800 3 3 30", "B 1800 3 3 30", u"执白", u"30分钟", u"3"},
                            {"X 1500 0 3 30", "X 1500 0 3 30", u"猜先", u"20分钟", u"分先"},
                            {"W 300 1 3 60", "W 300 1 3 60", u"执黑", u"5分钟", u"让先"},
                            {"W 3600 12 3 30", "W 3600 12 3 30", u"执黑", u"60分钟", u"分先"}};
    for (const TCase& c : normal) {
        Lobby->FillNormalAnswerPanel(QString::fromLatin1(c.Conditions));
        EXPECT_EQ(Lobby->gamecondition, QString::fromLatin1(c.Kept));
        EXPECT_EQ(Lobby->ComboBox3->currentText(), QString::fromUtf16(c.Colour)) << c.Conditions;
        EXPECT_EQ(Lobby->ComboBox2->currentText(), QString::fromUtf16(c.Time)) << c.Conditions;
        EXPECT_EQ(Lobby->ComboBox4->currentText(), QString::fromUtf16(c.Handicap)) << c.Conditions;
    }
    // The capture form has three fields and keeps the letter as received: x stays lower case in
    // gamecondition but still selects drawing for colour.
    Lobby->FillCaptureAnswerPanel(QStringLiteral("x 900 5"));
    EXPECT_EQ(Lobby->gamecondition, QStringLiteral("x 900 5"));
    EXPECT_EQ(Lobby->ComboBox8->currentText(), QStringLiteral("猜先"));
    EXPECT_EQ(Lobby->ComboBox7->currentText(), QStringLiteral("15分钟"));
    EXPECT_EQ(Lobby->ComboBox9->currentText(), QStringLiteral("5"));
    Lobby->FillCaptureAnswerPanel(QStringLiteral("B 1800 4"));
    EXPECT_EQ(Lobby->ComboBox8->currentText(), QStringLiteral("执白"));
    EXPECT_EQ(Lobby->ComboBox7->currentText(), QStringLiteral("30分钟")); // the box offers it
    // The last field need not match the box: 5 above is shown as it is, 4 shows as 3.
    EXPECT_EQ(Lobby->ComboBox9->currentText(), QStringLiteral("3"));

    // Refusing the ordinary challenge declines it; closing the capture one sends nothing.
    Lobby->tzUsername = 77;
    Lobby->btzNormalLayout->show();
    Lobby->btzChiziLayout->show();
    ForgetSent();
    Lobby->NormalAnswerRefuse();
    Lobby->CaptureAnswerClose();
    // User 77 is 4D in hex and goes out in four bytes, low byte first; with the code 2C that makes
    // the length 5.
    EXPECT_EQ(Hex(Sent()), "05 00 2C 4D 00 00 00");
    EXPECT_TRUE(Lobby->btzNormalLayout->isHidden() && Lobby->btzChiziLayout->isHidden());
}

TEST_F(LobbyLife, RefereePanelCallsAnOnlineAdministratorOrSubmitsTheGame)
{
    MakeOffline();
    // Role 2 makes user 5 the administrator that RefereeWaitOnline looks for among the loaded
    // users.
    LoadLists({OwnUser, {5, QStringLiteral("admin"), 1200, 1, 2}});
    TRecordingRoom& room = AddRoom(12, 1);
    Lobby->NowCallAdminGameId = 12;
    ForgetSent();
    Lobby->RefereeWaitOnline();
    EXPECT_TRUE(Lobby->ifHaveCallAdmin);
    EXPECT_EQ(room.Information, QStringList{QStringLiteral("已通知在线网管，请安心等待...")});
    EXPECT_EQ(Hex(Sent()), "03 00 1F 0C 00");

    // Takes user 5 off the list. The same call then finds no administrator and submits game 12
    // with code 1E, where it had sent the call 1F before.
    Feed(QStringLiteral("240002 5"));
    Lobby->RefereeWaitOnline();
    EXPECT_FALSE(Lobby->ifHaveCallAdmin);
    EXPECT_EQ(Hex(Sent()), "03 00 1E 0C 00");
    Lobby->RefereeSubmitOffline();
    EXPECT_EQ(Hex(Sent()), "03 00 1E 0C 00");
    // With -1 no game is waiting for a referee, so there is nothing to submit.
    Lobby->NowCallAdminGameId = -1;
    Lobby->RefereeSubmitOffline();
    EXPECT_TRUE(Sent().isEmpty());
}

TEST(LobbyMirrors, HostsComeFromTheSettingsByServerNumber)
{
    TPlatformSettings settings;
    settings.MirrorHosts = {QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
                            QStringLiteral("h4"), QStringLiteral("h5")};
    // Mirror index and server number are different numberings: mirror 1 has server number 2 and
    // gets h2, mirror 2 has number 1 and gets h1.
    EXPECT_EQ(MirrorHost(*MirrorByIndex(1), settings), QStringLiteral("h2"));
    EXPECT_EQ(MirrorHost(*MirrorByIndex(2), settings), QStringLiteral("h1"));
    // The lookup ignores case and surrounding blanks. An unlisted host gives null, so a caller has
    // to test the result before reading its label.
    EXPECT_EQ(MirrorOfHost(QStringLiteral(" H3 "), settings), MirrorByIndex(3));
    EXPECT_EQ(MirrorOfHost(QStringLiteral("h5"), settings)->Label, u"电信服务器二");
    EXPECT_EQ(MirrorOfHost(QStringLiteral("other"), settings), nullptr);
    // The login buttons follow yet another order: button 2 belongs to mirror 5.
    EXPECT_EQ(MirrorByLoginButton(2), MirrorByIndex(5));
    EXPECT_EQ(MirrorByServerNumber(4), MirrorByIndex(4));
    EXPECT_EQ(MirrorByIndex(0), nullptr);
}

TEST(LobbyMirrors, AUsersStatusNamesTheMirrorOfItsServerNumber)
{
    // The user search's place and the parent view's button read one table; no page reports the
    // fourth mirror.
    const struct {
        int32_t Status;
        const char16_t* Place;
    } cases[] = {{1, u"联通服务器"}, {2, u"电信服务器一"}, {3, u"全网服务器"}, {5, u"电信服务器二"},
                 {4, u"未知"},       {0, u"未知"},         {-2, u"不在线"}};
    for (const auto& c : cases)
        EXPECT_EQ(TmainhallFrame::SearchPlaceText(c.Status), QString::fromUtf16(c.Place))
            << c.Status;
    // A status is read as a server number, so 2 leads to mirror index 1. Status 4 gives null
    // although MirrorByServerNumber(4) finds a mirror.
    EXPECT_EQ(MirrorOfUserStatus(2), MirrorByIndex(1));
    EXPECT_EQ(MirrorOfUserStatus(4), nullptr);
}
