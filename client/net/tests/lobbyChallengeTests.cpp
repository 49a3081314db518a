// The lobby's challenges: the level rules, the sending and answering panels, the countdowns,
// the refusals, the automatic challenge and its settings file.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>

#include "client/net/tests/roomTestSupport.h"

using namespace lobbytest;

namespace {

// Sets up a lobby with the own account and one opponent, feeds it server lines as text and
// compares what it sends with frames built by the same Send_ methods. Sent() hands over what was
// sent since its last call, so each check covers only the step before it. Timer handlers are
// called directly, which lets countdowns run without real waiting.
class ChallengeTest : public RoomLobbyTest {
protected:
    // The own account at OwnScore (role OwnRole), the opponent 1234 at OppScore.
    void Pair(int32_t OwnScore, int32_t OwnRole, int32_t OppScore, int32_t OppRole = 0)
    {
        MakeRooms(OwnScore, OwnRole);
        TUserSpec opp(1234, QStringLiteral("opp"), OppScore, 7, OppRole);
        // The alias differs from the account name, so a test can tell which of the two is used:
        // panels and chat show the alias, while the black list and declineList hold "opp".
        opp.Alias = QStringLiteral("对手");
        List({opp});
    }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    QString Title() const
    {
        const auto& m = MessageRecorder()->Messages;
        // last() must not be called on an empty list, so no message gives an empty title.
        return m.isEmpty() ? QString() : m.last().Title;
    }
    void Receive(const QString& Line) { Feed(Line); }
    // Puts the own account into a listed game against user 99.
    QString OwnGame() const { return GameRow(77, 1, 99); }
};

// A case ends either in a refusal or in an open panel; Panel stays empty when Message is set.
struct TBandCase {
    int32_t OwnScore, OwnRole, OppScore;
    const char* Message; // empty: a panel opens
    const char* Panel;   // "capture", "low" or "normal"
};

TEST_F(ChallengeTest, ChallengeUserFollowsTheLevelBands)
{
    // The bands meet at 2200 and 3200: below is capture practice, between them the low kind, from
    // 3200 on the normal kind. Ordinary players must share a band, so 2199 against 2200 is refused
    // although they differ by one point. Role 1 has no band of its own and follows the opponent,
    // so a score of 1 still opens the normal panel against 5000. Roles 2 and 3 are refused
    // whatever the scores.
    const TBandCase cases[] = {
        {2199, 0, 2200, "你只能和15k及15k以下的小朋友进行吃子练习!", ""},
        {2200, 0, 3199, "", "low"},
        {3199, 0, 3200, "你只能和14k-10k的小朋友对局!", ""},
        {3200, 0, 3199, "你只能和9k及9k以上的小朋友对局!", ""},
        {3300, 0, 3300, "", "normal"},
        {1500, 0, 900, "", "capture"},
        {1, 1, 2500, "", "low"},
        {1, 1, 1999, "", "capture"},
        {1, 1, 5000, "", "normal"},
        {3300, 2, 3300, "好好完成管理工作,请不要下棋贪玩!", ""},
        {3300, 3, 3300, "好好完成管理工作,请不要下棋贪玩!", ""},
    };
    for (const TBandCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.OwnScore << "/" << c.OwnRole << " vs " << c.OppScore);
        Pair(c.OwnScore, c.OwnRole, c.OppScore);
        // The qualified name calls TmainhallFrame's own version, without virtual dispatch to an
        // override.
        Lobby->TmainhallFrame::ChallengeUser(1234);
        if (*c.Message) {
            EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.Message)});
            EXPECT_EQ(Title(), QStringLiteral("对局提示"));
            EXPECT_TRUE(Lobby->tzNormalLayout->isHidden());
            EXPECT_TRUE(Lobby->tzChiziLayout->isHidden());
            continue;
        }
        EXPECT_TRUE(Messages().isEmpty());
        EXPECT_EQ(Lobby->tzUsername, 1234);
        const QString panel = QString::fromUtf8(c.Panel);
        if (panel == QLatin1String("capture")) {
            EXPECT_FALSE(Lobby->tzChiziLayout->isHidden());
            EXPECT_EQ(Lobby->Text1->text(),
                      QStringLiteral("对手[") + RatingToRankText(c.OppScore) + u']');
            continue;
        }
        EXPECT_FALSE(Lobby->tzNormalLayout->isHidden());
        const bool low = panel == QLatin1String("low");
        EXPECT_EQ(Lobby->ComboBox15->isEnabled(), !low);
        // Low and normal challenges share one panel. TzCurrentState tells them apart, and the same
        // Image3Click sends 332002 for the low kind and 330002 for the normal one.
        EXPECT_EQ(Lobby->TzCurrentState, low ? 1 : 0);
        if (low) {
            EXPECT_EQ(Lobby->ComboBox14->currentText(), QStringLiteral("猜先"));
            EXPECT_EQ(Lobby->ComboBox15->currentText(), QStringLiteral("分先"));
        }
    }
}

TEST_F(ChallengeTest, ChallengeUserRefusesBlackListedWeakAndStaffOpponents)
{
    Pair(3300, 0, 3300);
    Lobby->CheckBox3->setChecked(true);
    // The list is matched by account name; the alias shown in the message would not be found in
    // it. CheckBox3 turns this rule on.
    Lobby->BlackList = {QStringLiteral("opp")};
    Lobby->TmainhallFrame::ChallengeUser(1234);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("对手被列入黑名单，不能挑战！")});
    EXPECT_EQ(Title(), QStringLiteral("提示"));

    MessageRecorder()->Clear();
    // The black list has to be emptied first, or its message would come up instead of the one
    // about courage.
    Lobby->BlackList.clear();
    // The limit itself is still acceptable: 100 is refused because it is below 101.
    Lobby->braveLimit = 101; // the opponent's courage is 100
    Lobby->TmainhallFrame::ChallengeUser(1234);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("对手勇气值低于您的设置值，请修改设置！")});

    Pair(3300, 0, 3300, 1); // a teacher cannot be challenged: nothing at all
    Lobby->TmainhallFrame::ChallengeUser(1234);
    Lobby->TmainhallFrame::ChallengeUser(555); // nor an unlisted user
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(Lobby->tzNormalLayout->isHidden());
}

// The sign chooses the colour and the size the handicap. Below 200 the game is even with the
// colour drawn, from 200 to 399 the stronger side takes white without handicap stones, and from
// 400 on the stones are the difference divided by 200: 1000 gives 5, 1799 gives 8. 5000 would give
// 25 and is held at 9. A negative difference gives black, as the own side is then the weaker one.
TEST_F(ChallengeTest, SuggestConditionsByLevelDifference)
{
    MakeRooms();
    const struct {
        int32_t Difference;
        const char* Colour;
        const char* Handicap;
    } cases[] = {{199, "猜先", "分先"}, {-199, "猜先", "分先"}, {200, "执白", "让先"},
                 {399, "执白", "让先"}, {400, "执白", "2"},     {-1000, "执黑", "5"},
                 {1799, "执白", "8"},   {1800, "执白", "9"},    {-5000, "执黑", "9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Difference);
        Lobby->SuggestConditions(c.Difference);
        EXPECT_EQ(Lobby->ComboBox14->currentText(), QString::fromUtf8(c.Colour));
        EXPECT_EQ(Lobby->ComboBox15->currentText(), QString::fromUtf8(c.Handicap));
    }
}

TEST_F(ChallengeTest, SendingPanelsSendTheirKindAndCloseTheGateForTwoSeconds)
{
    Pair(3300, 0, 3300);
    Lobby->TmainhallFrame::ChallengeUser(1234);
    Lobby->ComboBox13->setCurrentIndex(4); // 30 minutes
    Lobby->ComboBox14->setCurrentIndex(1);
    Lobby->ComboBox15->setCurrentIndex(3);
    Lobby->Image3Click();
    // The frame carries seconds, 30 * 60 = 1800, while colour and handicap go out as the box
    // indexes 1 and 3.
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_330002(1, 1800, 3, 3, 30, 1234); }));
    EXPECT_TRUE(Lobby->tzNormalLayout->isHidden());
    EXPECT_FALSE(Lobby->ChallengeSendAllowed);
    // Sending closes the gate and the second tick opens it again. That tick also stops the timer,
    // so it does not keep running between challenges.
    Lobby->Timer2Timer();
    EXPECT_FALSE(Lobby->ChallengeSendAllowed);
    Lobby->Timer2Timer();
    EXPECT_TRUE(Lobby->ChallengeSendAllowed);
    EXPECT_FALSE(Lobby->Timer2->isActive());

    // Both scores lie between 2200 and 3199, so the same button now sends the low kind with its
    // untouched defaults: colour 0, 600 seconds and no handicap.
    Pair(2500, 0, 2600);
    Lobby->TmainhallFrame::ChallengeUser(1234);
    Lobby->Image3Click();
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_332002(0, 600, 0, 3, 30, 1234); }));

    Pair(1500, 0, 1200);
    Lobby->TmainhallFrame::ChallengeUser(1234);
    EXPECT_EQ(Lobby->ComboBox12->currentText(), QStringLiteral("5"));
    Lobby->ComboBox10->setCurrentIndex(2);
    Lobby->ComboBox11->setCurrentIndex(2);
    Lobby->Image1Click();
    // Index 2 stands for 15 minutes, sent as 900 seconds, and for colour 2. The target goes out as
    // the number shown, 5, not as an index.
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_331002(1234, 2, 900, 5); }));
    EXPECT_TRUE(Lobby->tzChiziLayout->isHidden());
}

TEST_F(ChallengeTest, AReceivedChallengeFillsThePanelAndAnUnchangedAnswerAccepts)
{
    Pair(3300, 0, 3300);
    // The sound is picked from two files, so both must exist and the check further down accepts
    // either.
    CreateWav(QStringLiteral("wav/tarno_30.wav"));
    CreateWav(QStringLiteral("wav/tarno_31.wav"));
    // The line gives the challenger's id, colour, time in seconds, handicap and two more numbers.
    // B is the colour the challenger wants, so the panel shows white for the own side, and 600 /
    // 60 becomes 10 minutes.
    Receive(QStringLiteral("230002 1234 B 600 2 3 30"));
    ASSERT_FALSE(Lobby->btzNormalLayout->isHidden());
    EXPECT_EQ(Lobby->ComboBox3->currentText(), QStringLiteral("执白"));
    EXPECT_EQ(Lobby->ComboBox2->currentText(), QStringLiteral("10分钟"));
    EXPECT_EQ(Lobby->ComboBox4->currentText(), QStringLiteral("2"));
    EXPECT_EQ(Lobby->Text6->text(), QStringLiteral("对手"));
    EXPECT_EQ(Lobby->Text7->text(), QStringLiteral("3/4"));
    EXPECT_EQ(Lobby->Text9->text(), QStringLiteral("100"));
    // The conditions are kept as received, without the id.
    EXPECT_EQ(Lobby->gamecondition, QStringLiteral("B 600 2 3 30"));
    EXPECT_TRUE(Lobby->Timer10->isActive());
    EXPECT_TRUE(Words.contains(QStringLiteral("bringtofront")));
    ASSERT_EQ(Sounds.Files.size(), 1);
    EXPECT_TRUE(Sounds.Files[0] == QStringLiteral("wav/tarno_30.wav") ||
                Sounds.Files[0] == QStringLiteral("wav/tarno_31.wav"));

    Lobby->Image13Click();
    // 0B 00 is the length 11 and 0D the opcode of 330004, the accepting answer. Then come 02 for
    // white, 58 02 for 600, 02 for the handicap, 03, 1E for 30 and the challenger's id 1234.
    EXPECT_EQ(Hex(Sent()), "0B 00 0D 02 58 02 02 03 1E D2 04 00 00");
    EXPECT_TRUE(Lobby->btzNormalLayout->isHidden());
    EXPECT_FALSE(Lobby->Timer10->isActive());
    EXPECT_FALSE(Lobby->ChallengeSendAllowed);

    // Changing only the free time sends the conditions as a new challenge.
    Lobby->Timer2Timer();
    // The first answer closed the gate for two ticks; this second tick opens it again before the
    // next round.
    Lobby->Timer2Timer();
    Receive(QStringLiteral("230002 1234 B 600 2 3 30"));
    Lobby->ComboBox2->setCurrentIndex(2);
    Lobby->Image13Click();
    // Index 2 means 900 seconds. Since the offer no longer matches, 330002 goes out instead of
    // 330004 and the other side has to agree to the new time.
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_330002(2, 900, 2, 3, 30, 1234); }));

    // The low-level kind answers with its own codes and keeps the handicap box off.
    Receive(QStringLiteral("232002 1234 x 600 0 3 30"));
    EXPECT_FALSE(Lobby->ComboBox4->isEnabled());
    Lobby->Image13Click();
    // A small x is read like a capital one and leaves the colour to be drawn, sent as 0.
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_332004(0, 600, 0, 3, 30, 1234); }));
}

TEST_F(ChallengeTest, CaptureAnswerPanelMapsItsTimesWithThirtyAndSixtyMinutes)
{
    // The colour is turned round for the own side: B gives white, W gives black and X in either
    // case a draw. A number after the target, as in "W 900 3 7", is ignored. 2400 seconds is 40
    // minutes, which the box does not offer; it falls back to 20 minutes, so 1200 is sent.
    const struct {
        const char* Conditions;
        const char* Colour;
        const char* Time;
        const char* Target;
        int16_t Sent;
    } cases[] = {
        {"X 300 3", "猜先", "5分钟", "3", 300},    {"B 600 5", "执白", "10分钟", "5", 600},
        {"W 900 3 7", "执黑", "15分钟", "3", 900}, {"x 1200 4", "猜先", "20分钟", "3", 1200},
        {"X 1800 5", "猜先", "30分钟", "5", 1800}, {"X 3600 5", "猜先", "60分钟", "5", 3600},
        {"X 2400 5", "猜先", "20分钟", "5", 1200},
    };
    Pair(1500, 0, 1200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Conditions);
        Receive(QStringLiteral("231002 1234 ") + QString::fromUtf8(c.Conditions));
        ASSERT_FALSE(Lobby->btzChiziLayout->isHidden());
        EXPECT_EQ(Lobby->ComboBox8->currentText(), QString::fromUtf8(c.Colour));
        EXPECT_EQ(Lobby->ComboBox7->currentText(), QString::fromUtf8(c.Time));
        EXPECT_EQ(Lobby->ComboBox9->currentText(), QString::fromUtf8(c.Target));
        Lobby->Image15Click();
        const uint8_t colour = uint8_t(Lobby->ComboBox8->currentIndex());
        const uint8_t target = QString::fromUtf8(c.Target).toInt();
        // The answer stays a 331004 even where the time fell back to another value, as with 2400
        // and 1200.
        EXPECT_EQ(Sent(),
                  Frames([&](TServerData& l) { l.Send_331004(1234, colour, c.Sent, target); }));
        EXPECT_TRUE(Lobby->btzChiziLayout->isHidden());
    }
}

TEST_F(ChallengeTest, AnUnansweredChallengeIsDeclinedAfterFifteenTicks)
{
    Pair(3300, 0, 3300);
    Receive(QStringLiteral("230002 1234 B 600 2 3 30"));
    // 14 of 15 ticks leave the bar at 1 and must not send anything yet.
    for (int i = 0; i < 14; ++i)
        Lobby->Timer10Timer();
    EXPECT_TRUE(Sent().isEmpty());
    EXPECT_EQ(Lobby->ProgressBar3->value(), 1);
    Lobby->Timer10Timer();
    // 05 00 is the length, 2C the opcode of 330008 and the rest is the challenger's id, so the
    // challenger is told instead of being left waiting.
    EXPECT_EQ(Hex(Sent()), "05 00 2C D2 04 00 00");
    EXPECT_TRUE(Lobby->btzNormalLayout->isHidden());
    EXPECT_FALSE(Lobby->Timer10->isActive());
    // The countdown is set back to its full length, so the next challenge again gets 15 ticks.
    EXPECT_EQ(Lobby->NormalAnswerCountdown, 15);

    Pair(1500, 0, 1200);
    Receive(QStringLiteral("231002 1234 X 600 3"));
    // The capture panel has its own timer with the same 15 ticks and declines with the same frame.
    for (int i = 0; i < 15; ++i)
        Lobby->Timer11Timer();
    EXPECT_EQ(Hex(Sent()), "05 00 2C D2 04 00 00");
    EXPECT_TRUE(Lobby->btzChiziLayout->isHidden());
}

TEST_F(ChallengeTest, ReceivedChallengesAreRefusedByTheRules)
{
    const QByteArray declined = QByteArray::fromHex("05002CD2040000");
    // A row expects the panel, a decline or neither, but not both. Neither means the challenge is
    // dropped without a word, as for own role 6 and for a challenger who has left the user list.
    const struct {
        const char* Name;
        int32_t OwnRole;
        int32_t ChallengerRole;
        std::function<void()> Setup;
        bool Shown;   // the panel opens
        bool Decline; // 330008 is sent
    } cases[] = {
        {"parent ignores", 6, 0, [] {}, false, false},
        {"own game declines", 0, 0, [this] { Feed(QStringLiteral("240003 ") + OwnGame()); }, false,
         true},
        {"refusing declines", 0, 0, [this] { Lobby->CheckBox1->setChecked(true); }, false, true},
        {"refusing takes teachers", 0, 1,
         [this] {
             // CheckBox1 refuses challenges, but with CheckBox4 on a teacher still gets through.
             Lobby->CheckBox4->setChecked(true);
             Lobby->CheckBox1->setChecked(true);
         },
         true, false},
        {"teachers not taken", 0, 1, [this] { Lobby->CheckBox4->setChecked(false); }, false, true},
        {"courage declines", 0, 0, [this] { Lobby->braveLimit = 101; }, false, true},
        {"courage spares teachers", 0, 1,
         [this] {
             // The courage limit of 101 would turn down an ordinary challenger with 100, but does
             // not apply to a teacher when CheckBox4 is on.
             Lobby->CheckBox4->setChecked(true);
             Lobby->braveLimit = 101;
         },
         true, false},
        {"blacklist declines", 0, 0,
         [this] {
             Lobby->CheckBox3->setChecked(true);
             Lobby->BlackList = {QStringLiteral("opp")};
         },
         false, true},
        {"unlisted challenger", 0, 0, [this] { Feed(QStringLiteral("240002 1234")); }, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MakeRooms(3300, c.OwnRole);
        TUserSpec opp(1234, QStringLiteral("opp"), 3300, 7, c.ChallengerRole);
        List({opp, TUserSpec(99, QStringLiteral("other"), 3300)});
        // Teachers are accepted at the start of every case; a row that needs it otherwise changes
        // the box in Setup, which therefore has to run afterwards.
        Lobby->CheckBox4->setChecked(true);
        c.Setup();
        // Setup may make the lobby send something too. Dropping it here leaves only the reaction
        // to the challenge for the check.
        ForgetSent();
        Receive(QStringLiteral("230002 1234 X 600 0 3 30"));
        EXPECT_EQ(!Lobby->btzNormalLayout->isHidden(), c.Shown);
        EXPECT_EQ(Sent(), c.Decline ? declined : QByteArray());
    }
}

TEST_F(ChallengeTest, ASecondChallengeOfTheShownKindIsDeclined)
{
    MakeRooms(3300);
    List({TUserSpec(1234, QStringLiteral("opp"), 3300), TUserSpec(42, QStringLiteral("b"), 3300)});
    Receive(QStringLiteral("230002 1234 X 600 0 3 30"));
    // 232002 is the low kind, yet it needs the panel the normal challenge already occupies, so
    // user 42 is declined.
    Receive(QStringLiteral("232002 42 X 600 0 3 30"));
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_330008(42); }));
    // The second challenger must not replace the first, or the answer from the open panel would go
    // to the wrong user.
    EXPECT_EQ(Lobby->tzUsername, 1234);
    // The capture panel is another kind and still opens.
    Receive(QStringLiteral("231002 42 X 600 3"));
    EXPECT_FALSE(Lobby->btzChiziLayout->isHidden());
    // The earlier Sent() took the decline away, so empty here means the capture challenge was not
    // declined.
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(ChallengeTest, ADeclineIsListedAndShownInTheChat)
{
    Pair(3300, 0, 3300);
    Receive(QStringLiteral("230008 对手"));
    Receive(QStringLiteral("230008 对手"));
    // The line names the opponent by alias, but the list stores the account name. The repeated
    // refusal adds no second entry.
    EXPECT_EQ(Lobby->declineList, QStringList{QStringLiteral("opp")});
    ASSERT_FALSE(Lobby->ChatInfoList.empty());
    EXPECT_EQ(ChatTexts().last(), QStringLiteral("对手 拒绝了你的对局申请"));
    // rgba() is ordered alpha, red, green, blue, so this is an opaque red.
    EXPECT_EQ(Lobby->ChatInfoList.back()->color.rgba(), 0xFFDD6666u);
}

// Prepares the automatic challenge, which picks its opponents from the user list by level and
// sends to several at once.
class AutoChallengeTest : public ChallengeTest {
protected:
    void Start(int32_t OwnScore, const QList<TUserSpec>& Others, int32_t OwnBrave = 100)
    {
        MakeRooms(OwnScore);
        Own.Brave = OwnBrave;
        List(Others);
        // No connection is made in these tests, so the flag is set by hand.
        Lobby->TcpConnector->connected = true;
        MessageRecorder()->Clear();
    }
};

TEST_F(AutoChallengeTest, ChallengesOnlyPlayersOfTheOwnBand)
{
    // Two limits meet here. 3199 is within 150 points of 3300 but lies below the band's edge at
    // 3200; 3451 is in the band but 151 points above. 3200 and 3450 just pass. The last user has a
    // fitting score but role 1, and teachers are left out.
    Start(3300, {TUserSpec(10, QStringLiteral("a"), 3199), TUserSpec(11, QStringLiteral("b"), 3200),
                 TUserSpec(12, QStringLiteral("c"), 3450), TUserSpec(13, QStringLiteral("d"), 3451),
                 TUserSpec(14, QStringLiteral("t"), 3300, 7, 1)});
    Lobby->Image12Click();
    QByteArray expected;
    // Frames go out in the order of the lobby's user list, so the expected bytes are joined in
    // that order and not by id.
    for (int32_t id : UserOrder()) {
        if (id == 11 || id == 12)
            expected += Frames([id](TServerData& l) { l.Send_330002(0, 600, 0, 3, 30, id); });
    }
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(Lobby->Label3->text(), QStringLiteral("向2位级别相近的小朋友发出了挑战！"));
    EXPECT_FALSE(Lobby->canAutotiaozhan);
    EXPECT_TRUE(Lobby->Timer6->isActive());
    EXPECT_TRUE(Lobby->Timer14->isActive());

    // In the low band the whole range from 2200 to 3199 counts: 2200 is challenged although it is
    // 900 points below 3100.
    Start(3100,
          {TUserSpec(10, QStringLiteral("a"), 2199), TUserSpec(11, QStringLiteral("b"), 2200),
           TUserSpec(12, QStringLiteral("c"), 3199), TUserSpec(13, QStringLiteral("d"), 3200)});
    // Index 0 is 5 minutes, sent as 300 seconds, and index 2 is white.
    Lobby->ComboBox21->setCurrentIndex(0);
    Lobby->ComboBox22->setCurrentIndex(2);
    Lobby->Image12Click();
    expected.clear();
    for (int32_t id : UserOrder()) {
        if (id == 11 || id == 12)
            expected += Frames([id](TServerData& l) { l.Send_332002(2, 300, 0, 3, 30, id); });
    }
    EXPECT_EQ(Sent(), expected);

    // For 900, the user at 999 is challenged and the one at 1000 is not, although ChallengeUser
    // treats both scores as capture practice. The automatic capture challenge asks for a target of
    // 3.
    Start(900, {TUserSpec(10, QStringLiteral("a"), 999), TUserSpec(11, QStringLiteral("b"), 1000)});
    Lobby->Image12Click();
    EXPECT_EQ(Sent(), Frames([](TServerData& l) { l.Send_331002(10, 0, 600, 3); }));
}

TEST_F(AutoChallengeTest, KeepsToTheLimitAndSkipsDeclinersUntilTheyAge)
{
    Start(3300, {TUserSpec(10, QStringLiteral("a"), 3300), TUserSpec(11, QStringLiteral("b"), 3300),
                 TUserSpec(12, QStringLiteral("c"), 3300)});
    Lobby->tiaozhanLimit = 2;
    // User a refused earlier, so the limit of 2 is filled by b and c; a skipped user does not use
    // up a place.
    Lobby->declineList = {QStringLiteral("a")};
    Lobby->AutoChallenge();
    EXPECT_EQ(Lobby->autotiaozhanCount, 2);
    QByteArray sent = Sent();
    // A 330002 frame is 2 length bytes and 11 bytes of content.
    EXPECT_EQ(sent.size(), 2 * 13);
    EXPECT_FALSE(
        sent.contains(Frames([](TServerData& l) { l.Send_330002(0, 600, 0, 3, 30, 10); })));

    // Ends the first run before another one is started.
    Lobby->CloseAutoChallenge();
    Lobby->Timer14Timer(); // the oldest refusal ages out
    // With room for all three, a missing frame for user 10 could only mean that the refusal was
    // still remembered.
    Lobby->tiaozhanLimit = 5;
    Lobby->AutoChallenge();
    EXPECT_TRUE(
        Sent().contains(Frames([](TServerData& l) { l.Send_330002(0, 600, 0, 3, 30, 10); })));
}

TEST_F(AutoChallengeTest, ShowsItsMessagesAndEndsItsRun)
{
    // Role 5 gets the punishment warning, while roles 1, 4, 6 and 9 hear that the function is for
    // students. The own courage must be at least 50, so 49 is just too low. The last row passes
    // these checks and fails only because of the running game.
    const struct {
        int32_t Role;
        int32_t Brave;
        bool Playing;
        const char* Message;
        const char* Title;
    } cases[] = {
        {5, 100, false, "帐号正接受处罚，不能下棋！", "警告"},
        {1, 100, false, "自动挑战功能仅对学生开放！", "平台提示"},
        {4, 100, false, "自动挑战功能仅对学生开放！", "平台提示"},
        {6, 100, false, "自动挑战功能仅对学生开放！", "平台提示"},
        {9, 100, false, "自动挑战功能仅对学生开放！", "平台提示"},
        {0, 49, false, "勇气低于50，无法使用自动挑战功能！", "警告"},
        {0, 100, true, "你正在进行对局，无法自动挑战！", "平台提示"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        MakeRooms(3300, c.Role);
        Own.Brave = c.Brave;
        // The own game comes in with the listing, as it must be known before the click.
        List({TUserSpec(99, QStringLiteral("x"), 3300)},
             c.Playing ? QStringList{OwnGame()} : QStringList{});
        Lobby->TcpConnector->connected = true;
        Lobby->Image12Click();
        EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.Message)});
        EXPECT_EQ(Title(), QString::fromUtf8(c.Title));
        EXPECT_TRUE(Sent().isEmpty());
    }

    // A run: the cooldown message until Timer6 has counted 15 ticks, then a new run.
    Start(3300, {TUserSpec(10, QStringLiteral("a"), 3300)});
    Lobby->Image12Click();
    ForgetSent();
    MessageRecorder()->Clear();
    Lobby->Timer6Timer();
    Lobby->Image12Click();
    // One tick of the 15 has passed, which leaves 14 seconds.
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("距离下次使用自动挑战功能时间：14秒")});
    // The run's panel has a separate timer: ten ticks hide it and restore the starting text while
    // the cooldown goes on.
    for (int i = 0; i < 10; ++i)
        Lobby->autotiaozhanTimerTimer();
    EXPECT_TRUE(Lobby->autotiaozhanLayout->isHidden());
    EXPECT_EQ(Lobby->Label3->text(), QStringLiteral("开始自动挑战..."));
    // With the earlier tick this makes 15, the full cooldown.
    for (int i = 0; i < 14; ++i)
        Lobby->Timer6Timer();
    EXPECT_TRUE(Lobby->canAutotiaozhan);
}

TEST_F(ChallengeTest, SettingsFileSelectsTheBoxesAndIsWrittenBack)
{
    // The file holds minutes and a colour letter. The letter may be small, and a line ending is
    // ignored. 25 minutes is not offered and falls back to 10, and an unknown letter such as Q to
    // a drawn colour. B here is the own colour and shows as black, unlike in a received challenge,
    // where it belongs to the other side.
    const struct {
        const char* Text;
        const char* Time;
        const char* Colour;
    } cases[] = {
        {"30 w", "30分钟", "执白"}, {"25 Q", "10分钟", "猜先"}, {"5 B\r\n", "5分钟", "执黑"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The file has to be there before Make(), so that the new lobby finds it.
        WriteFile(QStringLiteral("system/tiaozhan.txt"), c.Text);
        Make();
        EXPECT_EQ(Lobby->ComboBox21->currentText(), QString::fromUtf8(c.Time));
        EXPECT_EQ(Lobby->ComboBox22->currentText(), QString::fromUtf8(c.Colour));
        // The remembered index has to match the loaded choice.
        EXPECT_EQ(Lobby->oldcombo21Index, Lobby->ComboBox21->currentIndex());
    }
    // Index 7 is the 60-minute entry, which is written back as minutes and not as an index.
    Lobby->ComboBox21->setCurrentIndex(7);
    Lobby->ComboBox22->setCurrentIndex(2);
    Lobby->Button1Click();
    QFile f(Dir.filePath(QStringLiteral("system/tiaozhan.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The colour is written as a capital letter; trimmed() keeps the check independent of a line
    // ending.
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("60 W"));
}

} // namespace
