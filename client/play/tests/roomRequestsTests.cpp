// Requests besides moves: resigning, draws, the count request, the calls, the network check,
// verdicts, friends, closing and the capture game.
#include "fakeOwner.h"

#include <QLabel>

namespace room_test {
namespace {

class RequestsTest : public RoomTest {
protected:
    // A black seat at move n (ordinary 19 x 19 game unless said otherwise).
    void SeatAt(int n, TAliasBoardType Seat = taBTSelfblack)
    {
        // Ends with words and boxes dropped but sounds kept; a test that checks sounds calls
        // TakeSounds itself first.
        Owner->NewGame(Seat);
        Owner->PlayMoves(n);
        Owner->TakeWords();
        TakeBoxes();
    }
    // The titles of the boxes since the last TakeBoxes.
    QStringList Titles() const
    {
        // Reads the boxes without removing them, so it has to come before TakeBoxes, which empties
        // the list.
        QStringList t;
        for (const TMessageRecord& m : Messages->Messages)
            t << m.Title;
        return t;
    }
};

TEST_F(RequestsTest, ResignAsksAndSendsOnlyOnYes)
{
    SeatAt(20);
    // No answer is queued, so the question is shown and nothing is sent.
    R().Image13Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"你真的要认输吗？"});
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    Answer({mrYes});
    R().Image13Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"RESIGN"});
    // A watcher cannot resign.
    TFakeOwner watcher;
    watcher.Join(taBTObserve, "B[QD];");
    watcher.Room->Image13Click();
    EXPECT_TRUE(watcher.TakeWords().isEmpty());
}

TEST_F(RequestsTest, DrawOffersAreCountedAndForbiddenInMatches)
{
    SeatAt(20);
    // The text counts the offer being made, so it runs 3, 2, 1, and the fourth press gets the
    // limit instead of a question.
    for (int left : {3, 2, 1}) {
        Answer({mrYes});
        R().Image11Click();
        ASSERT_EQ(Messages->Messages.size(), 1);
        EXPECT_EQ(Messages->Messages[0].Text,
                  QStringLiteral("向对手提出和棋申请，你还有%1次申请机会。").arg(left));
        EXPECT_EQ(Messages->Messages[0].Title, "申请和棋");
        TakeBoxes();
    }
    R().Image11Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"每盘对局只有3次申请和棋的机会!"});
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"PEACE", "PEACE", "PEACE"}));

    // Either match type forbids the offer from the first press: the notice takes the place of the
    // question and no word goes out.
    for (TMatchType type : {tmtSchoolMatch, tmtTeamMatch}) {
        TFakeOwner owner;
        owner.NewGame(taBTSelfblack);
        owner.Room->SetMatchType(type);
        owner.TakeWords();
        owner.Room->Image11Click();
        EXPECT_EQ(Messages->Messages.last().Text, "比赛对局禁止申请和棋！");
        EXPECT_EQ(Messages->Messages.last().Title, "比赛提示");
        EXPECT_TRUE(owner.TakeWords().isEmpty());
    }
}

TEST_F(RequestsTest, TheOpponentsDrawOffer)
{
    SeatAt(20);
    TakeSounds();
    // Queued before the line comes in, because the question is asked while the line is being
    // handled.
    Answer({mrYes});
    Owner->Line("250010 12");
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_10.wav"});
    EXPECT_EQ(Owner->Log().last(), "对手申请和棋");
    EXPECT_EQ(Titles(), QStringList{"对局提示"});
    EXPECT_EQ(Owner->TakeWords(), QStringList{"AGREEPEACE"});
    // Agreeing stops the clock on this side at once, without waiting for a result line.
    EXPECT_FALSE(R().Timer1->Enabled());
    Answer({mrNo});
    Owner->Line("250010 12");
    EXPECT_EQ(Owner->TakeWords(), QStringList{"DECLINEPEACE"});
    TakeBoxes();
    // The other direction: this line brings the opponent's refusal of our own offer.
    Owner->Line("250011 12 0");
    EXPECT_EQ(TakeBoxes(), QStringList{"对手拒绝和棋！"});
}

// The move limit comes before the turn: 49 is refused for too few moves although white is on move,
// and 51 for the turn. At move 0 the button does nothing, not even a notice. At 50 black is on
// move and may ask.
TEST_F(RequestsTest, CountRequestLimits)
{
    struct Case {
        int Moves;
        QStringList Boxes;
        QStringList Words;
    };
    const Case cases[] = {
        {0, {}, {}},
        {49, {"手数不足，不可申请数棋！"}, {}},
        {50, {"向对手提出数棋申请，是否继续？"}, {"ASKCOUNT"}},
        {51, {"轮到本方下棋时才可以申请数棋！"}, {}},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        owner.NewGame(taBTSelfblack);
        owner.PlayMoves(c.Moves);
        owner.TakeWords();
        TakeBoxes();
        Answer({mrYes});
        owner.Room->Image12Click();
        EXPECT_EQ(TakeBoxes(), c.Boxes) << c.Moves;
        EXPECT_EQ(owner.TakeWords(), c.Words) << c.Moves;
        // Only the case of 50 moves uses its yes; in the others it would stay queued and answer a
        // later box.
        Messages->Answers.clear();
    }
}

TEST_F(RequestsTest, ACountRequestWaitsTenSeconds)
{
    SeatAt(50);
    // Two answers for three presses: the second press falls within the wait and only logs a line,
    // so the second yes is left for the press after 10 s.
    Answer({mrYes, mrYes});
    R().Image12Click();
    R().Image12Click();
    EXPECT_EQ(Owner->Log().last(), "请不要频繁申请数棋！");
    R().AdvanceTimers(10000);
    R().Image12Click();
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"ASKCOUNT", "ASKCOUNT"}));
    // The third press has started the countdown again. It is kept in the shared state and not in
    // the room.
    EXPECT_EQ(Owner->Shared->AskCountDown, 10);
}

TEST_F(RequestsTest, TheOpponentsCountRequest)
{
    SeatAt(60);
    TakeSounds();
    Answer({mrYes});
    // The last number tells the lines apart: 0 is the opponent asking to count, 2 the opponent's
    // refusal.
    Owner->Line("250012 12 0");
    EXPECT_EQ(TakeBoxes(), QStringList{"你的对手要求结束对局,开始数棋，是否同意？"});
    EXPECT_EQ(TakeSounds(), QStringList{"wav/tarno_11.wav"});
    EXPECT_EQ(Owner->TakeWords(), QStringList{"AGREECOUNT"});
    EXPECT_FALSE(R().Timer1->Enabled());
    Answer({mrNo});
    Owner->Line("250012 12 0");
    EXPECT_EQ(Owner->TakeWords(), QStringList{"DECLINECOUNT"});
    Owner->Line("250012 12 2");
    EXPECT_EQ(Owner->Log().last(), "对手拒绝了你的数棋申请！");
    EXPECT_TRUE(TakeSounds().contains("wav/tarno_25.wav"));
}

// An ordinary game allows three calls from move 30 on, 60 s apart, and unlike a count request they
// do not depend on whose turn it is.
TEST_F(RequestsTest, TeacherCallsInAnOrdinaryGame)
{
    SeatAt(29);
    R().Image3Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"对局少于30手，不能呼叫学校老师！"});
    Owner->PlayMoves(1); // move 30 is white's; black calls at 30 all the same
    for (int left : {3, 2, 1}) {
        Answer({mrYes});
        R().Image3Click();
        EXPECT_EQ(TakeBoxes(),
                  QStringList{QStringLiteral("呼叫本校在线老师进行裁判，本对局你还有%1次呼叫机会。"
                                             "等待老师过程中请继续对局！")
                                  .arg(left)});
        // 59 of the 60 s have passed, so one is left. After the third call the used-up limit is
        // checked before the wait and gives the other text.
        R().AdvanceTimers(59000);
        R().Image3Click();
        // With no call left the limit is told first.
        EXPECT_EQ(TakeBoxes(),
                  QStringList{left > 1 ? "1秒后可以再次呼叫学校老师进行裁判！"
                                       : "每盘对局只有3次呼叫学校老师协助裁判的机会!"});
        // Completes the 60 s so that the next round's question is not blocked.
        R().AdvanceTimers(1000);
    }
    R().Image3Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"每盘对局只有3次呼叫学校老师协助裁判的机会!"});
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"ASKTEACHER", "ASKTEACHER", "ASKTEACHER"}));
}

TEST_F(RequestsTest, TeacherCallsByGameKind)
{
    {
        TFakeOwner capture;
        capture.NewGame(taBTSelfblack, 5, 3);
        // Five moves on top of the four of the set-up give 9, one below the 10 that a capture game
        // needs. An ordinary game would need 30.
        capture.PlayMoves(5); // move 9
        capture.Room->Image3Click();
        EXPECT_EQ(TakeBoxes(), QStringList{"吃子对局少于10手不能呼叫学校老师！!"});
    }
    {
        TFakeOwner fresh;
        fresh.NewGame(taBTSelfblack);
        // Move 0 has a text of its own, ahead of the one about fewer than 30 moves.
        fresh.Room->Image3Click();
        EXPECT_EQ(TakeBoxes(), QStringList{"对局刚刚开始，请不要随意呼叫学校老师！!"});
    }
    // School matches: unlimited calls 10 s apart; a declined question starts no wait.
    SeatAt(30);
    R().isBisai = true;
    Answer({mrNo});
    R().Image3Click();
    // adminCount still at 0 shows that the no started no countdown; the first call of the loop
    // needs no pause before it.
    EXPECT_EQ(R().adminCount, 0);
    // Four rounds, one more than the three calls an ordinary game allows.
    for (int k = 0; k < 4; ++k) {
        Answer({mrYes});
        R().Image3Click();
        R().AdvanceTimers(10000);
    }
    EXPECT_EQ(Owner->TakeWords().count("ASKTEACHER"), 4);
}

// The limit depends on the board size: 150 moves on 19 lines and 50 on 13, with a separate text at
// move 0. During play the call goes out without a question, so no answers are queued.
TEST_F(RequestsTest, AdministratorCalls)
{
    struct Case {
        int Moves;
        int Size;
        QString Box;
        QStringList Words;
    };
    const Case cases[] = {
        {0, 19, "对局刚刚开始，请不要随意呼叫网管！!", {}},
        {149, 19, "19路对局少于150手，不能呼叫网管！", {}},
        {150, 19, "", {"ADMINONLINE"}},
        {49, 13, "13路对局少于50手，不能呼叫网管！", {}},
        {50, 13, "", {"ADMINONLINE"}},
    };
    for (const Case& c : cases) {
        TFakeOwner owner;
        // Property 1 is the 19-line game and 2 the 13-line one.
        owner.NewGame(taBTSelfblack, 0, c.Size == 19 ? 1 : 2);
        owner.PlayMoves(c.Moves);
        owner.TakeWords();
        TakeBoxes();
        owner.Room->Image4Click();
        EXPECT_EQ(TakeBoxes(), c.Box.isEmpty() ? QStringList() : QStringList{c.Box}) << c.Moves;
        EXPECT_EQ(owner.TakeWords(), c.Words) << c.Moves;
    }
}

TEST_F(RequestsTest, AdministratorCallsByModeAndAfterATeacherCall)
{
    SeatAt(150);
    Answer({mrYes});
    R().Image3Click();
    TakeBoxes();
    // The teacher's call started a 60 s wait that also holds back the administrator's: 60 - 5 =
    // 55.
    R().AdvanceTimers(5000);
    R().Image4Click();
    EXPECT_EQ(Titles(), QStringList{"提示"});
    EXPECT_EQ(TakeBoxes(), QStringList{"55秒后可以再次呼叫网管！"});

    // In counting the lobby does not look at that wait: with 55 s still to go the question comes
    // and the yes sends ADMINOFFLINE.
    R().Setboardtype(taBTCalc);
    Owner->TakeWords();
    Answer({mrYes});
    R().Image4Click();
    EXPECT_EQ(Titles(), QStringList{"警告"});
    EXPECT_EQ(Owner->TakeWords(), QStringList{"ADMINOFFLINE"});

    // Once a result has come in, the button tells that the game is over.
    Owner->Line("240004 12 1");
    TakeBoxes();
    R().Image4Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"对局已结束，无法再提交网管老师！"});

    TFakeOwner watcher;
    watcher.Join(taBTObserve, "B[QD];");
    // A watcher's press is ignored, but in a team match it gets the notice, so the match type is
    // checked before the seat.
    watcher.Room->Image4Click();
    EXPECT_TRUE(TakeBoxes().isEmpty());
    watcher.Room->SetMatchType(tmtTeamMatch);
    watcher.Room->Image4Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"比赛对局禁止提交网管！"});
}

TEST_F(RequestsTest, TheNetworkCheckIsSharedAndGivenBack)
{
    SeatAt(1); // white to move: the opponent of the black seat
    // Shares the first room's state, so a check made in one room locks the button of the other. In
    // this new game black is on move, which makes it the white seat's opponent and gives
    // NETCHECKMORE again.
    TFakeOwner second(Owner->Shared);
    second.NewGame(taBTSelfwhite);
    R().Image16Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"NETCHECKMORE"});
    EXPECT_EQ(Owner->Log().last(), "请求检查网络连接.....，如15秒内没有回应，请关闭平台重新连接！");
    second.Room->Image16Click();
    EXPECT_EQ(second.Log().last(), "请不要频繁检查网络！");
    EXPECT_TRUE(second.TakeWords().isEmpty());
    // Only the first room's timers run on: the room that took the lock counts it down and frees it
    // for both.
    R().AdvanceTimers(10000);
    second.Room->Image16Click();
    EXPECT_EQ(second.TakeWords(), QStringList{"NETCHECKMORE"});

    // A room released within its countdown leaves no lock behind.
    second.Release();
    TFakeOwner::Flush();
    // Puts black on move, so the first room now sends plain NETCHECK.
    Owner->Line("250001 12 600 600 W[DD]");
    R().Image16Click();
    EXPECT_EQ(Owner->TakeWords(), QStringList{"NETCHECK"});
    // Nor does a room reset within it.
    R().ClearAll();
    TFakeOwner third(Owner->Shared);
    // Without any game the check is still sent, as NETCHECK.
    third.Room->Image16Click();
    EXPECT_EQ(third.TakeWords(), QStringList{"NETCHECK"});

    TakeBoxes();
    Owner->Line("260008 12 IMH");
    EXPECT_EQ(TakeBoxes(), QStringList{"你和平台的连接正常！"});
}

// A verdict goes out as two words, first TEACHER with both names as the labels show them, then the
// result. It needs selfRoleID 1 and a watched game.
TEST_F(RequestsTest, TeacherVerdicts)
{
    Owner->Join(taBTObserve, "B[QD];");
    R().bpName->setText("黑[1段]");
    R().wpName->setText("白[2段]");
    // A student's click sends nothing.
    Answer({mrYes});
    R().Text13Click();
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    // The unused yes is taken away, so that the cases below start with only their own answer.
    Messages->Answers.clear();
    R().selfRoleID = 1;
    struct Case {
        void (TMatchWindow::*Click)();
        const char* Title;
        const char* Word;
    };
    const Case cases[] = {{&TMatchWindow::Text11Click, "和棋", "MAKEPEACE"},
                          {&TMatchWindow::Text12Click, "黑胜", "BLACKWIN"},
                          {&TMatchWindow::Text13Click, "白胜", "WHITEWIN"}};
    for (const Case& c : cases) {
        TakeBoxes();
        Answer({mrYes});
        (R().*c.Click)();
        EXPECT_EQ(Titles(), QStringList{c.Title});
        EXPECT_EQ(Owner->TakeWords(), (QStringList{"TEACHER 黑[1段] vs 白[2段]", c.Word}));
    }
    // By the counted board only in counting that came from watching.
    Answer({mrYes});
    // While still watching, the verdict by the counted board sends nothing even with a yes at
    // hand.
    R().Text2Click();
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    R().Setboardtype(taBTCalc);
    Answer({mrYes});
    R().Text2Click();
    // The result is read from the room instead of written out, so the check does not depend on how
    // the board counts one stone.
    EXPECT_EQ(Owner->TakeWords(),
              (QStringList{"TEACHER 黑[1段] vs 白[2段]", "PANMIAN " + R().selfResultStr}));
    // No verdict in the idle mode.
    Owner->Line("240004 12 5");
    Answer({mrYes});
    R().Text12Click();
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

// Both buttons need a game under way; without one they show a notice each. In a game they ask
// first and send their word on a yes.
TEST_F(RequestsTest, FriendsAndTheBlackList)
{
    R().Text9Click();
    R().Text10Click();
    EXPECT_EQ(TakeBoxes(), (QStringList{"请在对局进行时添加好友！", "请在对局进行时添加黑名单！"}));
    SeatAt(3);
    Answer({mrYes, mrYes});
    R().Text9Click();
    R().Text10Click();
    EXPECT_EQ(TakeBoxes(),
              (QStringList{"将对方设为好友，是否继续？", "将对方加入黑名单，是否继续？"}));
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"ADDFRIEND", "ADDBLACK"}));
}

TEST_F(RequestsTest, ClosingTheBoardByMode)
{
    SeatAt(3);
    R().Image17Click();
    EXPECT_EQ(TakeBoxes(), QStringList{"对局正在进行中，不能关闭棋盘！"});
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    Owner->Line("240004 12 1");
    // Asserted because the later check that the animation is hidden means nothing unless it was
    // showing.
    ASSERT_FALSE(R().donghuaLayout->isHidden());
    R().Image17Click();
    // The animation is hidden first; the owner releases the idle room on its word.
    EXPECT_EQ(Owner->Words.last(), "CLOSE");
    ASSERT_TRUE(Owner->Room);
    EXPECT_TRUE(R().donghuaLayout->isHidden());
    EXPECT_FALSE(R().donghuaTimer->Enabled());
    // The room survives its own click handler and is deleted only here, when deferred deletions
    // run. Deleting it during Image17Click would destroy the object whose method is still running.
    TFakeOwner::Flush();
    EXPECT_FALSE(Owner->Room);
}

// ----- the capture game

class CaptureTest : public RequestsTest {
protected:
    // A capture game with Target stones to take, at move n (the four set-up moves included).
    void CaptureAt(int Target, int n, TAliasBoardType Seat = taBTSelfblack)
    {
        // Target goes in the place of the handicap, which a capture game reads as the stones to
        // take. n has to be at least 4.
        Owner->NewGame(Seat, Target, 3);
        Owner->PlayMoves(n - 4);
        Owner->TakeWords();
    }
};

TEST_F(CaptureTest, TheDrawRuleAtMove50WithTarget3)
{
    CaptureAt(3, 49);
    // The move from 49 to 50 sets off the rule. Neither side has captured, so CHIZI carries 0 + 3
    // for each, followed by the agreement to a draw.
    Owner->PlayMoves(1);
    EXPECT_EQ(R().stepcount->text(), "第50手");
    EXPECT_EQ(Owner->Log().last(),
              "由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方吃子数"
              "各增加3 个！！");
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHIZI 3 3", "AGREEPEACE"}));
    EXPECT_FALSE(R().Timer1->Enabled());
}

// The same road to move 50 with target 4 sends nothing, so the rule belongs to target 3 and not to
// capture games in general.
TEST_F(CaptureTest, NoDrawRuleForOtherTargets)
{
    CaptureAt(4, 49);
    Owner->PlayMoves(1);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
}

TEST_F(CaptureTest, ReachingTheTargetResignsTheLosingSeat)
{
    CaptureAt(3, 10);
    // Black's own captures, which come first in CHIZI. BLACKD 2 is still below the target of 3;
    // BLACKD 3 reaches it, so the black seat sends 1 and 3 and then resigns.
    R().bkill->setText("1");
    QString w = "BLACKD 2";
    R().BoardMessageHandler(w);
    EXPECT_TRUE(Owner->TakeWords().isEmpty());
    w = "BLACKD 3";
    R().BoardMessageHandler(w);
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHIZI 1 3", "RESIGN"}));
    // The white seat does not resign for black's losses.
    TFakeOwner white;
    white.NewGame(taBTSelfwhite, 3, 3);
    white.TakeWords();
    // Still BLACKD 3, now in a white seat. White has won here, and the resignation is left to
    // black's client.
    white.Room->BoardMessageHandler(w);
    EXPECT_TRUE(white.TakeWords().isEmpty());
}

TEST_F(CaptureTest, ResigningAndAcceptingADrawSendTheCountsFirst)
{
    CaptureAt(5, 12);
    R().bkill->setText("2");
    R().wkill->setText("1");
    Answer({mrYes});
    R().Image13Click();
    // Resigning gives the opponent the full target, 5 instead of the 1 shown, and keeps one's own
    // count. The draw below sends the counts as they stand, so the 5 went only into the word and
    // not into the label.
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHIZI 2 5", "RESIGN"}));
    Answer({mrYes});
    Owner->Line("250010 12");
    EXPECT_EQ(Owner->TakeWords(), (QStringList{"CHIZI 2 1", "AGREEPEACE"}));

    TFakeOwner white;
    white.NewGame(taBTSelfwhite, 5, 3);
    white.Room->wkill->setText("4");
    white.TakeWords();
    Answer({mrYes});
    white.Room->Image13Click();
    // The same rule from the white seat: black gets the target of 5 and white keeps its 4. Black's
    // count still comes first.
    EXPECT_EQ(white.TakeWords(), (QStringList{"CHIZI 5 4", "RESIGN"}));
}

} // namespace
} // namespace room_test
