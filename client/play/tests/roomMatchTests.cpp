// The match client's room on its own: the clock table with its sounds for both colours, the
// counted sums, the request locks, the wait display at the end, and the sequences of the match
// form (the capture game's two endings, the network check of two rooms, the chat limit, the
// one sound switch, the shared reconnection allowance, the idle mode and the calls).
#include "fakeOwner.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

namespace room_test {
namespace {

// Runs rooms under the match policy on hand-driven time and checks clock values, sent words,
// sounds and message boxes. NewGame or Join opens a game, PlayMoves brings it to a move, the
// recorders are emptied, and then AdvanceTimers or a handler triggers the step under test. Answers
// to questions are queued with Answer() before the press that asks. Rooms built on Owner->Shared
// use the same shared values, which is how a lock or the sound switch reaches from one room to
// another, while each room's timers advance separately.
class MatchRoomTest : public RoomTest {
protected:
    const play::TRoomPolicy& RoomPolicy() const override { return play::TRoomPolicy::Match(); }
    std::shared_ptr<play::TRoomShared> SharedValues() const override
    {
        auto shared = std::make_shared<play::TRoomShared>();
        // The notice of a drawn capture game quotes this number, and its test compares the whole
        // text.
        shared->OperatorPhone = QStringLiteral("010-12345678");
        return shared;
    }
    // Another room of the same owner.
    std::unique_ptr<TFakeOwner> Another(int32_t Allowance = 0) const
    {
        // Handing over Owner->Shared is what makes it a room of the same owner. Allowance is the
        // reconnection time in seconds, so 300 stands for five minutes.
        return std::make_unique<TFakeOwner>(Owner->Shared, Owner->Policy, Allowance);
    }
    // A black seat of an ordinary 19 x 19 game at move n, everything before forgotten.
    void MatchSeatAt(int n, TAliasBoardType Seat = taBTSelfblack)
    {
        Owner->NewGame(Seat);
        Owner->PlayMoves(n);
        Owner->TakeWords();
        TakeBoxes();
        TakeSounds();
    }
};

TEST_F(MatchRoomTest, ClockTransitionsAndTheirSoundsForBothColours)
{
    const struct {
        TAliasBoardType Mode;
        bool WhiteClock; // the clock that runs
        // Below zero a clock value packs periods and seconds as -(periods * 1000 + seconds): -3030
        // is three periods with 30 seconds left. One second takes 1 to -3030, as main time runs
        // out, -3000 to -2030, as a period is used up, and -1002 to -1001. At -1000 nothing is
        // left and the value stays.
        int Start, After;
        // CHECK goes out for the opponent's clock too, but the sounds belong to the player's own
        // clock, and a watcher gets neither. The colours have separate countdown sounds: reaching
        // -1001 plays dumiao/0.wav for white and dumiao/1.wav for black, and at -1006 white hears
        // dumiao/5.wav where black hears wav/dang1.wav.
        QStringList Words, Sounds;
    } cases[] = {
        {taBTSelfblack, false, 1, -3030, {"CHECK"}, {"wav/tarno_3.wav"}},
        {taBTSelfblack, false, 0, -3030, {"CHECK"}, {"wav/tarno_3.wav"}},
        {taBTSelfwhite, true, 1, -3030, {"CHECK"}, {"wav/tarno_3.wav"}},
        {taBTSelfblack, true, 1, -3030, {"CHECK"}, {}},
        {taBTSelfblack, false, -3000, -2030, {"CHECK"}, {"wav/tarno_4.wav"}},
        {taBTSelfwhite, true, -2000, -1030, {"CHECK"}, {"wav/tarno_5.wav"}},
        {taBTSelfblack, false, -1000, -1000, {"CHECK"}, {}},
        {taBTSelfwhite, true, -1001, -1000, {"CHECK"}, {}},
        {taBTSelfwhite, true, -1002, -1001, {}, {"dumiao/0.wav"}},
        {taBTSelfblack, false, -1002, -1001, {}, {"dumiao/1.wav"}},
        {taBTSelfwhite, true, -1007, -1006, {}, {"dumiao/5.wav"}},
        {taBTSelfblack, false, -1007, -1006, {}, {"wav/dang1.wav"}},
        {taBTSelfwhite, true, -1009, -1008, {}, {"wav/dang1.wav"}},
        {taBTSelfblack, false, -2021, -2020, {}, {"wav/tarno_6.wav"}},
        {taBTSelfwhite, true, -1011, -1010, {}, {"wav/tarno_7.wav"}},
        {taBTSelfblack, false, 61, 60, {}, {}},
        {taBTObserve, false, 1, -3030, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.Mode) << (c.WhiteClock ? " white " : " black ") << c.Start);
        TFakeOwner owner(Owner->Shared, Owner->Policy);
        if (c.Mode == taBTObserve)
            owner.Join(taBTObserve, "");
        else
            owner.NewGame(c.Mode);
        // Black moves first, so one move hands the turn to white and sets white's clock running.
        if (c.WhiteClock)
            owner.PlayMoves(1);
        // The start value goes in after the opening and the move, so that nothing in the setup
        // replaces it before the single second is run.
        const auto set = c.WhiteClock ? &TMatchWindow::SetwhiteTime : &TMatchWindow::SetblackTime;
        (owner.Room.data()->*set)(c.Start);
        owner.TakeWords();
        TakeSounds();
        owner.Room->AdvanceTimers(1000);
        EXPECT_EQ(c.WhiteClock ? owner.Room->whiteTime() : owner.Room->blackTime(), c.After);
        EXPECT_EQ(owner.TakeWords(), c.Words);
        EXPECT_EQ(TakeSounds(), c.Sounds);
    }
}

TEST_F(MatchRoomTest, CountedSumsWithTheKomi)
{
    const struct {
        const char* Komi;
        // Each side's sum is its area plus the number on its own capture label, and white adds the
        // komi. In the first row white has 70 + 5 + 7.5 = 82.5 and black 60 + 3 = 63.
        int BlackArea, WhiteArea;
        const char *BlackCaptures, *WhiteCaptures;
        // The wire text is white's sum, black's sum and white minus black with its sign: 82.5 - 63
        // gives +19.5, a win for white, and 184.5 - 190 gives -5.5, a win for black.
        const char *WhiteMu, *BlackMu, *Wire, *Info;
    } cases[] = {
        {"7.5", 60, 70, "3", "5", "82.5", "63", "82.5:63:+19.5", "白胜19.5目"},
        {"7.5", 177, 177, "0", "0", "184.5", "177", "184.5:177:+7.5", "白胜7.5目"},
        {"7.5", 190, 170, "0", "7", "184.5", "190", "184.5:190:-5.5", "黑胜5.5目"},
        {"0.5", 60, 60, "2", "2", "62.5", "62", "62.5:62:+0.5", "白胜0.5目"},
        {"0.5", 61, 60, "0", "", "60.5", "61", "60.5:61:-0.5", "黑胜0.5目"},
        {"6.5", 60, 54, "0", "0", "60.5", "60", "60.5:60:+0.5", "白胜0.5目"},
    };
    Owner->Join(taBTSelfblack, "B[QD];W[DD];");
    Owner->Line("250012 12 3");
    // The sums are taken in the counting mode. One room can serve all the rows because the komi,
    // both capture labels and both areas are set anew for each.
    ASSERT_EQ(R().boardtype(), taBTCalc);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Komi << " " << c.BlackArea << " " << c.WhiteArea);
        R().komiStr = c.Komi;
        R().bkill->setText(c.BlackCaptures);
        R().wkill->setText(c.WhiteCaptures);
        QString areas = QStringLiteral("CALCCH %1 %2").arg(c.BlackArea).arg(c.WhiteArea);
        R().BoardMessageHandler(areas);
        EXPECT_EQ(R().whiteMu->text(), c.WhiteMu);
        EXPECT_EQ(R().blackMu->text(), c.BlackMu);
        EXPECT_EQ(R().selfResultStr, c.Wire);
        EXPECT_EQ(R().selfResultInfo, c.Info);
    }
}

TEST_F(MatchRoomTest, CountRequestsFromMove50AndTheTenSecondLocks)
{
    // The two sides of the limit. After 50 moves it is also black's turn again, so the seat may
    // ask.
    for (int moves : {49, 50}) {
        TFakeOwner owner(Owner->Shared, Owner->Policy);
        owner.NewGame(taBTSelfblack);
        owner.PlayMoves(moves);
        owner.TakeWords();
        TakeBoxes();
        owner.Room->Image12Click();
        // At 49 the count is refused; at 50 (black's turn) the question is asked.
        EXPECT_EQ(TakeBoxes(), QStringList{moves == 49 ? "手数不足，不可申请数棋！"
                                                       : "向对手提出数棋申请，是否继续？"})
            << moves;
    }
    MatchSeatAt(50);
    Answer({mrYes});
    R().Image12Click();
    // The lock runs from the request that was sent. The press at 9 seconds is refused and does not
    // extend it, so the one at 10 seconds goes through.
    R().AdvanceTimers(9000);
    R().Image12Click();
    EXPECT_EQ(Owner->Log().last(), "请不要频繁申请数棋！");
    R().AdvanceTimers(1000);
    // An answer is queued only for a press that asks. The refused press opened no question and
    // needed none.
    Answer({mrYes});
    R().Image12Click();
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"ASKCOUNT", "ASKCOUNT"}));

    // Submitting the count: once in ten seconds.
    Owner->Line("250012 12 3");
    Owner->TakeWords();
    TakeBoxes();
    Answer({mrYes});
    R().Image14Click();
    R().AdvanceTimers(9000);
    R().Image14Click();
    EXPECT_EQ(Owner->Log().last(), "请不要频繁提交数棋结果！");
    R().AdvanceTimers(1000);
    Answer({mrYes});
    R().Image14Click();
    const QStringList words = Owner->TakeWords();
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], "SENDR " + R().selfResultStr);
    EXPECT_EQ(words[1], words[0]);
    // Three presses but two questions: the refused one wrote to the log and opened no box.
    EXPECT_EQ(TakeBoxes().size(), 2);
}

TEST_F(MatchRoomTest, TheWaitDisplayReadsZeroAtTheEndOfWinsAndLossesOnTime)
{
    // Codes 3 and 4 set the display to zero whether or not the room was waiting, 0 and 1 only
    // while it waits. The others leave what was there: 04:50 is five minutes less the ten seconds
    // waited.
    const struct {
        const char* Code;
        bool Waiting;
        const char* Shown;
    } cases[] = {
        {"0", true, "00:00"},    {"1", true, "00:00"},  {"3", true, "00:00"},
        {"4", true, "00:00"},    {"5", true, "04:50"},  {"8", true, "04:50"},
        {"+1.5", true, "04:50"}, {"0", false, "05:00"}, {"1", false, "05:00"},
        {"3", false, "00:00"},   {"4", false, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Code << (c.Waiting ? " waiting" : ""));
        TFakeOwner owner(Owner->Shared, Owner->Policy);
        owner.NewGame(taBTSelfblack);
        owner.PlayMoves(20);
        if (c.Waiting) {
            owner.Line("250021 12");
            owner.Room->AdvanceTimers(10000);
        }
        owner.Line(QStringLiteral("240004 12 ") + c.Code);
        EXPECT_EQ(owner.Room->brokentimeText->text(), c.Shown);
        // The end of the game does not hide the wait display; it stays if the wait had begun.
        EXPECT_EQ(owner.Room->brokenLayout->isHidden(), !c.Waiting);
    }
}

TEST_F(MatchRoomTest, ACaptureGameAtMove50WithoutTheTargetIsDrawnAndNamesTheOperator)
{
    Owner->NewGame(taBTSelfblack, 3, 3);
    // A capture game's step count runs four ahead of the moves played here: 45 moves and one more
    // bring it to 50.
    Owner->PlayMoves(45);
    // Black has taken two stones, white one.
    for (QString word : {QStringLiteral("WHITED 2"), QStringLiteral("BLACKD 1")})
        R().BoardMessageHandler(word);
    Owner->TakeWords();
    Owner->PlayMoves(1);
    EXPECT_EQ(R().stepcount->text(), "第50手");
    // CHIZI reports the target of three for both sides, not the two and one really taken, which
    // fits the notice that both are rewarded as winners.
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHIZI 3 3", "AGREEPEACE"}));
    EXPECT_EQ(Owner->Log().last(),
              "由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方都将获得比赛赢棋奖励！！"
              "你的水平已经明显高于下吃子棋的初学者，建议联系学校老师，或致电平台，适当调高级别！"
              "平台电话：010-12345678。");
    // The room stops its clock by itself at the draw; no 240004 line has come in.
    EXPECT_FALSE(R().Timer1->Enabled());
}

TEST_F(MatchRoomTest, ACaptureTargetReachedEarlierResignsTheLosersRoomAndNoDrawFollows)
{
    const struct {
        TAliasBoardType Seat;
        const char* Word;
        QStringList Words;
    } cases[] = {
        {taBTSelfblack, "BLACKD 3", {"CHIZI 1 3", "RESIGN"}},
        {taBTSelfwhite, "BLACKD 3", {}},
        {taBTSelfwhite, "WHITED 3", {"CHIZI 3 1", "RESIGN"}},
        {taBTSelfblack, "WHITED 3", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Seat) << " " << c.Word);
        TFakeOwner owner(Owner->Shared, Owner->Policy);
        owner.NewGame(c.Seat, 3, 3);
        owner.PlayMoves(16);
        // Both labels start at 1, so the side that did not reach the target is reported with 1.
        owner.Room->bkill->setText("1");
        owner.Room->wkill->setText("1");
        owner.TakeWords();
        QString word = c.Word;
        owner.Room->BoardMessageHandler(word);
        EXPECT_EQ(owner.TakeWords(), c.Words);
        // Move 50 of a game with the target reached: no draw by rule.
        owner.PlayMoves(30);
        // Confirms that the count really got to 50, else the missing draw would show nothing.
        ASSERT_EQ(owner.Room->stepcount->text(), "第50手");
        EXPECT_TRUE(owner.TakeWords().isEmpty());
    }
}

TEST_F(MatchRoomTest, TheNetworkCheckPressedAgainRestartsItsLockForEveryRoom)
{
    MatchSeatAt(0);
    const std::unique_ptr<TFakeOwner> second = Another();
    second->NewGame(taBTSelfwhite);
    second->TakeWords();
    // The two rooms' hand-driven clocks run together.
    auto both = [&](int Milliseconds) {
        R().AdvanceTimers(Milliseconds);
        second->Room->AdvanceTimers(Milliseconds);
    };
    // The lock lasts five seconds and each press starts it anew, even a refused one. Presses at 0,
    // 3, 7 and 11 seconds therefore hold it until 16, when the next check is sent.
    R().Image16Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"NETCHECK"});
    both(3000);
    R().Image16Click();
    EXPECT_EQ(Owner->Log().last(), "请不要频繁检查网络！");
    // Seven seconds after the check the lock still holds, in the other room too, and the
    // other room's press restarts it once more; its countdown runs the lock from then on.
    both(4000);
    second->Room->Image16Click();
    EXPECT_EQ(second->Log().last(), "请不要频繁检查网络！");
    EXPECT_TRUE(second->TakeWords().isEmpty());
    both(1000);
    // Eight seconds in, the first room's own countdown is over, yet the lock must not open with
    // it: the press at 11 seconds is still refused.
    EXPECT_FALSE(R().Timer4->Enabled());
    both(3000);
    R().Image16Click();
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    both(5000);
    R().Image16Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"NETCHECK"});
    // A room released while its countdown runs gives the lock back.
    both(1000);
    // This press comes one second after a check and is refused, but it moves the countdown to the
    // second room. That room's release then has to free the lock, or the third room's press would
    // be refused as well.
    second->Room->Image16Click();
    second->Release();
    TFakeOwner::Flush();
    const std::unique_ptr<TFakeOwner> third = Another();
    third->Room->Image16Click();
    EXPECT_EQ(third->TakeWords(), QStringList{"NETCHECK"});
}

TEST_F(MatchRoomTest, AChatLineOf200CharactersIsSentAnd201Refused)
{
    MatchSeatAt(1);
    // The limit counts characters, not bytes: 好 is one QChar but three bytes in UTF-8, so this
    // line would be 600 bytes long.
    R().Edit1->setText(QString(200, u'好'));
    R().Button1Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"TELLOPP " + QString(200, u'好')});
    R().AdvanceTimers(3000);
    R().Edit1->setText(QString(201, u'好'));
    R().Button1Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"聊天内容过长！"});
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // The refused text stays in the input line in full.
    EXPECT_EQ(R().Edit1->text().size(), 201);
}

TEST_F(MatchRoomTest, SoundsOffInOneRoomSilenceAllUntilARoomIsStartedOrCleared)
{
    MatchSeatAt(1);
    const std::unique_ptr<TFakeOwner> second = Another();
    second->NewGame(taBTSelfblack);
    TakeSounds();
    second->Room->changeCanPlayWav(false);
    // OppDeclineCount serves as the probe: with sounds on it plays wav/tarno_25.wav. The switch
    // was thrown in the second room, and the first falls silent too.
    R().OppDeclineCount();
    second->Room->OppDeclineCount();
    EXPECT_TRUE(TakeSounds().isEmpty());
    // Clearing the second room turns the sounds on again for the first, which was not touched
    // itself.
    second->Room->ClearAll();
    R().OppDeclineCount();
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_25.wav"});
    R().changeCanPlayWav(false);
    const std::unique_ptr<TFakeOwner> third = Another();
    third->NewGame(taBTSelfblack);
    // The switch is back on before the opening sound is due, so the game that turns it on is heard
    // from its start.
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_2.wav"});
}

TEST_F(MatchRoomTest, TwoDisconnectionsShareOneAllowanceAndAReusedRoomKeepsTheRest)
{
    const std::unique_ptr<TFakeOwner> room = Another(300);
    room->Join(taBTSelfblack, "B[QD];W[DD];");
    room->Line("250021 12");
    room->Room->AdvanceTimers(200000);
    // 300 - 200 leaves 100 seconds, shown as 01:40.
    EXPECT_EQ(room->Room->brokentimeText->text(), "01:40");
    room->Line("240005 12 1");
    room->Line("250021 12");
    // The second disconnection goes on from the rest, not from five minutes. The log line names
    // five minutes all the same, so it does not tell the time left.
    EXPECT_EQ(room->Room->brokentimeText->text(), "01:40");
    EXPECT_EQ(room->Log().last(), "对手断线，请等待5分钟！");
    room->Room->AdvanceTimers(40000);
    // The room reused for the next game keeps the minute left.
    room->Room->ClearAll();
    room->Join(taBTSelfblack, "B[QD];W[DD];");
    room->Line("250021 12");
    EXPECT_EQ(room->Room->brokentimeText->text(), "01:00");
    EXPECT_EQ(room->Log().last(), "对手断线，请等待5分钟！");
}

TEST_F(MatchRoomTest, TheIdleModePlaysClicksUntilAGameEnds)
{
    Owner->Clocks(600);
    Owner->Click(4, 4);
    EXPECT_EQ(Owner->At(4, 4), 1);
    EXPECT_EQ(R().stepcount->text(), "第1手");
    // Colour 1 is black and 2 is white, so after black's stone white is to move and white's clock
    // runs: 600 - 3 seconds reads 0:09:57.
    EXPECT_EQ(R().CurrentColor, 2);
    R().AdvanceTimers(3000);
    EXPECT_EQ(R().wpTimeText->text(), "0:09:57");
    Owner->Click(16, 16);
    EXPECT_EQ(Owner->At(16, 16), 2);
    EXPECT_EQ(R().selfPu->GetCurrentStep()->StepCount, 2);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());

    // A room switched into the idle mode takes clicks; one whose game ended does not.
    R().Setboardtype(taBTObserve);
    R().Setboardtype(taBTLocal);
    Owner->Click(10, 10);
    EXPECT_EQ(Owner->At(10, 10), 1);
    R().receiveInformation("0");
    Owner->Click(11, 11);
    EXPECT_EQ(Owner->At(11, 11), 0);
    // Three stones were placed; the click after the end adds neither a stone nor a step.
    EXPECT_EQ(R().selfPu->GetCurrentStep()->StepCount, 3);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

TEST_F(MatchRoomTest, CallsOfTheMatchForm)
{
    // Administrator calls by board size and move.
    const struct {
        int Size, Moves;
        QStringList Boxes, Words;
    } admin[] = {
        {19, 149, {"19路对局少于150手，不能呼叫网管！"}, {}}, {19, 150, {}, {"ADMINONLINE"}},
        {13, 49, {"13路对局少于50手，不能呼叫网管！"}, {}},   {9, 1, {}, {"ADMINONLINE"}},
        {9, 0, {"对局刚刚开始，请不要随意呼叫网管！!"}, {}},
    };
    for (const auto& c : admin) {
        SCOPED_TRACE(testing::Message() << c.Size << " lines, move " << c.Moves);
        TFakeOwner owner(Owner->Shared, Owner->Policy);
        owner.Join(taBTSelfblack, "", c.Size);
        owner.PlayMoves(c.Moves);
        owner.TakeWords();
        TakeBoxes();
        owner.Room->Image4Click();
        EXPECT_EQ(TakeBoxes(), c.Boxes);
        EXPECT_EQ(owner.TakeWords(), c.Words);
    }
    // Teacher calls: three a game outside school matches, 20 s apart.
    MatchSeatAt(30);
    // Each round opens two boxes, the question and, 19 seconds later, the notice that one second
    // is left. The last second then passes, so the next press meets no wait.
    for (int k = 0; k < 3; ++k) {
        Answer({mrYes});
        R().Image3Click();
        R().AdvanceTimers(19000);
        R().Image3Click();
        R().AdvanceTimers(1000);
    }
    R().Image3Click();
    const QStringList boxes = TakeBoxes();
    // Three rounds of two boxes and the final refusal make seven. The presses during the wait do
    // not use up a call, as the three words sent show.
    ASSERT_EQ(boxes.size(), 7);
    EXPECT_EQ(boxes[1], "1秒后可以再次呼叫学校老师进行裁判！");
    EXPECT_EQ(boxes[6], "每盘对局只有3次呼叫学校老师协助裁判的机会!");
    EXPECT_EQ(Owner->TakeWords().count("ASKTEACHER"), 3);
}

} // namespace
} // namespace room_test
