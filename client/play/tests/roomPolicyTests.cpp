// Where the match client's room differs from the lobby's, and where it does not: one table of
// scenarios, each run once under TRoomPolicy::Lobby() and once under TRoomPolicy::Match(), with
// the words, boxes (title and text), new log lines, sounds and a few facts each gives.
#include "fakeOwner.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "go/board/forms/vg_boards_forplay.h"

namespace room_test {
namespace {

// What a scenario gave after its set-up; the rows of the table say it with the builders.
struct TPolicySeen {
    // A list that a row does not set stays empty and is still compared, so leaving it out means
    // that nothing of that kind may appear.
    QStringList Words, Boxes, Log, Sounds, Facts;

    TPolicySeen Said(const QStringList& List) const { return With(&TPolicySeen::Words, List); }
    TPolicySeen Boxed(const QStringList& List) const { return With(&TPolicySeen::Boxes, List); }
    TPolicySeen Logged(const QStringList& List) const { return With(&TPolicySeen::Log, List); }
    TPolicySeen Heard(const QStringList& List) const { return With(&TPolicySeen::Sounds, List); }
    TPolicySeen Noted(const QStringList& List) const { return With(&TPolicySeen::Facts, List); }

private:
    // The builders work on a copy and return it, so they chain on a temporary, and a second call
    // of the same builder replaces the list instead of adding to it.
    TPolicySeen With(QStringList TPolicySeen::*Field, const QStringList& List) const
    {
        TPolicySeen s = *this;
        s.*Field = List;
        return s;
    }
};

// What a scenario works with: its owner and room, the recorders, and what it notes.
struct TPolicyScene {
    // The recorders belong to the fixture and not to the owner, so boxes and sounds of a second
    // room opened inside a scenario are counted too. Words and log lines are taken from this owner
    // alone.
    TFakeOwner& Owner;
    TMessageRecorder& Messages;
    TSoundRecorder& Sounds;
    QStringList Facts;
    // Index of the first log line that counts; 0 takes in the whole log when a scenario does not
    // call Mark.
    qsizetype LogFrom = 0;

    TMatchWindow& R() { return *Owner.Room; }
    // Answers are used up in order, one for each question. A question that finds none left is not
    // taken as a yes, which some rows use to show a box that sends nothing.
    void Answer(std::initializer_list<TModalResult> Answers)
    {
        for (TModalResult a : Answers)
            Messages.Answers << a;
    }
    // The set-up is over: only what follows counts.
    void Mark()
    {
        // Facts are left as they are, so a scenario may note something before Mark, as the school
        // match row does with its button positions.
        Owner.TakeWords();
        Messages.Messages.clear();
        Sounds.Files.clear();
        LogFrom = Owner.Log().size();
    }
    void Fact(const QString& Text) { Facts << Text; }
    // A black seat of an ordinary 19 x 19 game at move n.
    void SeatAt(int n)
    {
        // Black moves first, so an even n leaves the seat on move and an odd n leaves white on
        // move.
        Owner.NewGame(taBTSelfblack);
        Owner.PlayMoves(n);
    }
    TPolicySeen Seen()
    {
        TPolicySeen s;
        s.Words = Owner.TakeWords();
        for (const TMessageRecord& m : Messages.Messages)
            s.Boxes << u'[' + m.Title + QStringLiteral("] ") + m.Text;
        // This relies on the log not getting shorter after Mark. The row that resets the room in
        // the middle still expects its earlier line.
        s.Log = Owner.Log().mid(LogFrom);
        s.Sounds = Sounds.Files;
        s.Facts = Facts;
        return s;
    }
};

// One point of the two policies: the scenario and what each room gives.
struct TPolicyPoint {
    // The allowance comes last with a default, so only the rows about disconnection need to give
    // it. It goes to both rooms, including the lobby's, whose expected results show that it is not
    // used there.
    TPolicyPoint(const char* Name, std::function<void(TPolicyScene&)> Run, TPolicySeen InLobby,
                 TPolicySeen InMatch, int32_t GivenAllowance = 0)
        : Point(Name), Scenario(std::move(Run)), Lobby(std::move(InLobby)),
          Match(std::move(InMatch)), Allowance(GivenAllowance)
    {
    }
    const char* Point;
    std::function<void(TPolicyScene&)> Scenario;
    TPolicySeen Lobby, Match;
    int32_t Allowance; // given by the owner before StartShowBoard
};

// The last move is a ko capture at D4, which black would retake at E4.
const QString PolicyKoGame = "B[CD];W[EC];B[DC];W[EE];B[DE];W[FD];B[ED];W[QP];B[QD];W[DD];";
const QString PolicyNetCheck = "请求检查网络连接.....，如15秒内没有回应，请关闭平台重新连接！";
const QString PolicyNetRefused = "请不要频繁检查网络！";
const QString PolicyWon = "你在对局中获胜，获得1点智慧值！每天最多可获得5点智慧值。";
const QString PolicyShortGame = "本对局结束时少于10手，棋谱不作记录，积分及胜负情况不发生变动！";

class PolicyTest : public RoomTest {
protected:
    // Both runs of a row start from a new owner and new shared state, so a countdown or sound
    // switch left by one cannot change the other. The trace names the row and the room, and the
    // five lists are compared separately so that one failure shows all that differ.
    void Run(const TPolicyPoint& Row)
    {
        for (const play::TRoomPolicy* policy :
             {&play::TRoomPolicy::Lobby(), &play::TRoomPolicy::Match()}) {
            // Policies are told apart by address, which holds as long as Match() returns the same
            // object at each call.
            const bool match = policy == &play::TRoomPolicy::Match();
            SCOPED_TRACE(testing::Message() << Row.Point << (match ? " (match)" : " (lobby)"));
            // A row may leave an answer over in one of the rooms, for example when a countdown
            // notice replaces the question. It must not answer the next run's first box.
            Messages->Answers.clear();
            TakeBoxes();
            TakeSounds();
            TFakeOwner owner(std::make_shared<play::TRoomShared>(), *policy, Row.Allowance);
            // Only the match room's text for the capture game's draw shows this number in the
            // table.
            owner.Shared->OperatorPhone = QStringLiteral("010-12345678");
            TPolicyScene scene{owner, *Messages, Sounds, {}, 0};
            Row.Scenario(scene);
            const TPolicySeen seen = scene.Seen();
            const TPolicySeen& expected = match ? Row.Match : Row.Lobby;
            EXPECT_EQ(seen.Words, expected.Words);
            EXPECT_EQ(seen.Boxes, expected.Boxes);
            EXPECT_EQ(seen.Log, expected.Log);
            EXPECT_EQ(seen.Sounds, expected.Sounds);
            EXPECT_EQ(seen.Facts, expected.Facts);
            // Lets deferred deletions of this run finish before the next room is built.
            TFakeOwner::Flush();
        }
    }
};

TEST_F(PolicyTest, TheTwoRoomsPointByPoint)
{
    // The number in the text counts the call being asked about: 3 on the first, 2 on the second.
    // School matches have no limit, so their text names none.
    const QString question3 = QStringLiteral(
        "[呼叫老师] 呼叫本校在线老师进行裁判，本对局你还有3次呼叫机会。等待老师过程中请继续对局！");
    const QString question2 = QStringLiteral(
        "[呼叫老师] 呼叫本校在线老师进行裁判，本对局你还有2次呼叫机会。等待老师过程中请继续对局！");
    const QString schoolCall = QStringLiteral(
        "[呼叫老师] 呼叫本校在线老师进行裁判，等待老师过程中请继续对局！是否呼叫老师?");
    const QString continueText = QStringLiteral("是否不同意数棋结果，继续对局？");
    const TPolicyPoint points[] = {
        {"the board of the room",
         [](TPolicyScene& S) {
             // Both rooms hold their board through the same member, so the cast is what tells the
             // two classes apart.
             S.Fact(dynamic_cast<go::formatch::TvgWQBoard*>(S.R().selfBoard.get()) ? "match board"
                                                                                   : "play board");
         },
         TPolicySeen{}.Noted({"play board"}), TPolicySeen{}.Noted({"match board"})},
        {"one sound switch for all rooms, on again at a reset",
         [](TPolicyScene& S) {
             S.SeatAt(1);
             // The second room shares the first one's TRoomShared, which is where a common switch
             // can show.
             TFakeOwner other(S.Owner.Shared, S.Owner.Policy);
             other.NewGame(taBTSelfblack);
             S.Mark();
             // Switched off in the other room. The lobby's room still sounds, since its switch is
             // its own; the match's room logs the line silently.
             other.Room->changeCanPlayWav(false);
             S.R().OppDeclineCount();
             // The reset of the other room turns the common switch on again, so the match's second
             // refusal is heard: one sound there against two in the lobby.
             other.Room->ClearAll();
             S.R().OppDeclineCount();
         },
         TPolicySeen{}
             .Logged({"对手拒绝了你的数棋申请！", "对手拒绝了你的数棋申请！"})
             .Heard({"wav/tarno_25.wav", "wav/tarno_25.wav"}),
         TPolicySeen{}
             .Logged({"对手拒绝了你的数棋申请！", "对手拒绝了你的数棋申请！"})
             .Heard({"wav/tarno_25.wav"})},
        {"a game loaded under way seeds no history",
         [](TPolicyScene& S) {
             S.Owner.Join(taBTSelfblack, PolicyKoGame);
             S.Mark();
             // The retake at E4. The lobby's board has the loaded positions and refuses it; the
             // match's has none, so the proposal goes out.
             S.Owner.Click(5, 4);
             S.Fact(S.R().tmpBoardForNow ? "scratch board" : "no scratch board");
         },
         TPolicySeen{}.Noted({"scratch board"}),
         TPolicySeen{}.Said({"STEP ED"}).Noted({"no scratch board"})},
        {"a click in the idle mode",
         [](TPolicyScene& S) {
             S.Owner.Clocks(600);
             S.Mark();
             S.Owner.Click(4, 4);
             // Two seconds after the click. In the match room black's stone also started white's
             // clock, 600 - 2 = 598; in the lobby nothing was played and nothing runs.
             S.R().AdvanceTimers(2000);
             S.Fact(QStringLiteral("D4 %1").arg(S.Owner.At(4, 4)));
             S.Fact(S.R().stepcount->text());
             S.Fact(QStringLiteral("white %1").arg(S.R().whiteTime()));
         },
         TPolicySeen{}.Noted({"D4 0", "", "white 600"}),
         TPolicySeen{}.Noted({"D4 1", "第1手", "white 598"})},
        {"the reconnection allowance is the owner's and is not renewed",
         [](TPolicyScene& S) {
             S.Owner.Join(taBTSelfblack, "B[QD];W[DD];");
             S.Mark();
             S.Owner.Line("250021 12");
             // The wait is cut short after 30 s. The match room goes on with what is left of the
             // 120 s, so the second wait starts at 01:30, though its log line names the full 2
             // minutes again. The lobby starts from 05:00 both times.
             S.R().AdvanceTimers(30000);
             S.Owner.Line("240005 12 1");
             S.Owner.Line("250021 12");
             S.Fact(S.R().brokentimeText->text());
         },
         TPolicySeen{}
             .Logged({"对手断线，请等待5分钟！", "对手断线回来了，对局继续！",
                      "对手断线，请等待5分钟！"})
             .Heard({"wav/tarno_27.wav", "wav/tarno_28.wav", "wav/tarno_27.wav"})
             .Noted({"05:00"}),
         TPolicySeen{}
             .Logged({"对手断线，请等待2分钟！", "对手断线回来了，对局继续！",
                      "对手断线，请等待2分钟！"})
             .Heard({"wav/tarno_27.wav", "wav/tarno_28.wav", "wav/tarno_27.wav"})
             .Noted({"01:30"}),
         120},
        {"an allowance used up falls back to 300 s for the next game",
         [](TPolicyScene& S) {
             S.Owner.Join(taBTSelfblack, "B[QD];W[DD];");
             S.Mark();
             S.Owner.Line("250021 12");
             // 70 s is past the match's 60 s but within the lobby's 300 s, so brokenType reaches 3
             // in one room and stays 1 in the other.
             S.R().AdvanceTimers(70000);
             S.Fact(QStringLiteral("wait %1").arg(S.R().brokenType));
             // The reset drops the used-up allowance; the next game in the match room waits the
             // full 5 minutes.
             S.R().ClearAll();
             S.Owner.Join(taBTSelfblack, "B[QD];W[DD];");
             S.Owner.Line("250021 12");
             S.Fact(S.R().brokentimeText->text());
         },
         TPolicySeen{}
             .Logged({"对手断线，请等待5分钟！", "对手断线，请等待5分钟！"})
             .Heard({"wav/tarno_27.wav", "wav/tarno_27.wav"})
             .Noted({"wait 1", "05:00"}),
         TPolicySeen{}
             .Said(QStringList(16, "CHECK"))
             .Logged({"对手断线，请等待1分钟！", "对手断线，请等待5分钟！"})
             .Heard({"wav/tarno_27.wav", "wav/tarno_27.wav"})
             .Noted({"wait 3", "05:00"}),
         60},
        {"teacher calls outside school matches: the spacing",
         [](TPolicyScene& S) {
             S.SeatAt(30);
             S.Mark();
             S.Answer({mrYes});
             S.R().Image3Click();
             // The lobby spaces the calls by 60 s, so 40 are left and a notice comes instead of
             // the question. In the match room 20 s are enough, and the second question offers 2
             // calls.
             S.R().AdvanceTimers(20000);
             S.Answer({mrYes});
             S.R().Image3Click();
         },
         TPolicySeen{}
             .Said({"ASKTEACHER"})
             .Boxed({question3, "[平台提示] 40秒后可以再次呼叫学校老师进行裁判！"}),
         TPolicySeen{}.Said({"ASKTEACHER", "ASKTEACHER"}).Boxed({question3, question2})},
        {"teacher calls in school matches: 10 s from a confirmed call, none after a no",
         [](TPolicyScene& S) {
             S.SeatAt(30);
             S.R().isBisai = true;
             S.Mark();
             S.Answer({mrYes});
             S.R().Image3Click();
             S.R().AdvanceTimers(9000);
             S.R().Image3Click();
             S.R().AdvanceTimers(1000);
             // At 10 s the question returns. The no sends nothing and starts no wait, so the next
             // press asks again at once and the yes sends the second call: four boxes, two words.
             S.Answer({mrNo, mrYes});
             S.R().Image3Click();
             S.R().Image3Click();
         },
         TPolicySeen{}
             .Said({"ASKTEACHER", "ASKTEACHER"})
             .Boxed({schoolCall, "[平台提示] 1秒后可以再次呼叫学校老师进行裁判！", schoolCall,
                     schoolCall}),
         TPolicySeen{}
             .Said({"ASKTEACHER", "ASKTEACHER"})
             .Boxed({schoolCall, "[平台提示] 1秒后可以再次呼叫学校老师进行裁判！", schoolCall,
                     schoolCall})},
        {"administrator calls in school and team matches",
         [](TPolicyScene& S) {
             S.SeatAt(150);
             // Move 150 is enough for a call on 19 lines, so the match type alone decides here.
             // The lobby refuses with a box; the match room sends the word without asking.
             S.R().SetMatchType(tmtSchoolMatch);
             S.Mark();
             S.R().Image4Click();
         },
         TPolicySeen{}.Boxed({"[比赛提示] 比赛对局禁止提交网管！"}),
         TPolicySeen{}.Said({"ADMINONLINE"})},
        {"administrator calls in counting",
         [](TPolicyScene& S) {
             // Move 60 is below the 150 needed during play, but counting does not ask for it.
             S.SeatAt(60);
             S.R().Setboardtype(taBTCalc);
             S.Mark();
             // One answer for two presses. The lobby has no spacing here and asks twice, the
             // second time unanswered; the match room meets the second press with its 20 s wait.
             S.Answer({mrYes});
             S.R().Image4Click();
             S.R().Image4Click();
         },
         TPolicySeen{}
             .Said({"ADMINOFFLINE"})
             .Boxed(
                 {"[警告] "
                  "对局进入数棋，如无在线网管，对局将直接结束。输棋提交将扣除勇气值，是否继续?",
                  "[警告] "
                  "对局进入数棋，如无在线网管，对局将直接结束。输棋提交将扣除勇气值，是否继续?"}),
         TPolicySeen{}
             .Said({"ADMINONLINE"})
             .Boxed({"[警告] 将对局提交网管处理，是否继续?", "[提示] 20秒后可以再次呼叫网管！"})},
        {"administrator calls: the spacing",
         [](TPolicyScene& S) {
             S.SeatAt(150);
             S.Mark();
             S.R().Image4Click();
             // 20 s after the first call the lobby still has 40 of its 60 s to go, while the match
             // room's wait is just over.
             S.R().AdvanceTimers(20000);
             S.R().Image4Click();
         },
         TPolicySeen{}.Said({"ADMINONLINE"}).Boxed({"[提示] 40秒后可以再次呼叫网管！"}),
         TPolicySeen{}.Said({"ADMINONLINE", "ADMINONLINE"})},
        {"the network check while the opponent is to move",
         [](TPolicyScene& S) {
             // After one move white is on move. The lobby then sends NETCHECKMORE; the match room
             // sends the same NETCHECK as on the seat's own turn.
             S.SeatAt(1);
             S.Mark();
             S.R().Image16Click();
         },
         TPolicySeen{}.Said({"NETCHECKMORE"}).Logged({PolicyNetCheck}),
         TPolicySeen{}.Said({"NETCHECK"}).Logged({PolicyNetCheck})},
        {"the network check's lock: 10 s, or 5 s from every press",
         [](TPolicyScene& S) {
             S.SeatAt(0);
             S.Mark();
             // Presses fall at 0, 4, 8, 11, 13 and 18 s. The lobby locks 10 s from an accepted
             // press, so 0 and 11 pass and 18 is still locked until 21. The match room restarts
             // its 5 s at each press, refused ones too, so after 0 the first to pass is 18, five
             // seconds after the one at 13.
             for (int wait : {0, 4000, 4000, 3000, 2000, 5000}) {
                 S.R().AdvanceTimers(wait);
                 S.R().Image16Click();
             }
         },
         TPolicySeen{}
             .Said({"NETCHECK", "NETCHECK"})
             .Logged({PolicyNetCheck, PolicyNetRefused, PolicyNetRefused, PolicyNetCheck,
                      PolicyNetRefused, PolicyNetRefused}),
         TPolicySeen{}
             .Said({"NETCHECK", "NETCHECK"})
             .Logged({PolicyNetCheck, PolicyNetRefused, PolicyNetRefused, PolicyNetRefused,
                      PolicyNetRefused, PolicyNetCheck})},
        {"the capture game's draw by rule",
         [](TPolicyScene& S) {
             S.Owner.NewGame(taBTSelfblack, 3, 3);
             // The capture game's set-up counts as four moves, so this reaches 49 and the move
             // after Mark is the 50th, where the rule applies. The words agree in both rooms; only
             // the text differs.
             S.Owner.PlayMoves(45);
             S.Mark();
             S.Owner.PlayMoves(1);
         },
         TPolicySeen{}
             .Said({"CHIZI 3 3", "AGREEPEACE"})
             .Logged({"由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方吃子数各增加3 "
                      "个！！"}),
         TPolicySeen{}
             .Said({"CHIZI 3 3", "AGREEPEACE"})
             .Logged(
                 {"由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方都将获得比赛赢棋奖励！"
                  "！"
                  "你的水平已经明显高于下吃子棋的初学者，建议联系学校老师，或致电平台，适当调高级别"
                  "！平台电话：010-12345678。"})},
        {"a loss on time and the loser's bar",
         [](TPolicyScene& S) {
             S.SeatAt(0);
             S.Mark();
             // Result 3 is white's loss on time. With no moves played the short game line follows
             // in both rooms; the difference is white's bar, which only the match room empties.
             S.Owner.Line("240004 12 3");
             S.Fact(S.R().wpTimeText->text());
             S.Fact(QStringLiteral("white bar %1").arg(S.R().wptime->value()));
         },
         TPolicySeen{}
             .Logged({"白超时负", PolicyShortGame})
             .Heard({"wav/tarno_18.wav"})
             .Noted({"超时负", "white bar 30"}),
         TPolicySeen{}
             .Logged({"白超时负", PolicyShortGame})
             .Heard({"wav/tarno_18.wav"})
             .Noted({"超时负", "white bar 0"})},
        {"a capture game without a move earns",
         [](TPolicyScene& S) {
             // The kind of game and the target are set by hand before joining. With no move made,
             // the lobby treats black's win as a game under 10 moves, while the match room
             // announces the point earned.
             S.R().GameProperty = 3;
             S.R().handi = 3;
             S.Owner.Join(taBTSelfblack, "", 13);
             S.Mark();
             S.Owner.Line("240004 12 0");
         },
         TPolicySeen{}.Logged({"黑中盘胜", PolicyShortGame}).Heard({"wav/tarno_15.wav"}),
         TPolicySeen{}.Logged({"黑中盘胜", PolicyWon}).Heard({"wav/tarno_15.wav"})},
        {"the coordinates button",
         [](TPolicyScene& S) {
             // A single press on a new room: the labels end up off in the lobby and on in the
             // match room.
             S.R().Image20Click();
             S.Fact(S.Owner.Board().ShowCor() ? "labels" : "no labels");
         },
         TPolicySeen{}.Noted({"no labels"}), TPolicySeen{}.Noted({"labels"})},
        {"the move-number button and the capture sound",
         [](TPolicyScene& S) {
             S.Owner.Join(taBTLocal, "B[QD];W[DD];");
             // Turned on by hand, since loading leaves it off and the match room's switching it
             // off could not be seen.
             S.R().playeatsound = true;
             S.R().Image35Click();
             S.Fact(S.Owner.Board().WriteCount() ? "numbers" : "no numbers");
             S.Fact(S.R().playeatsound ? "capture sound" : "no capture sound");
         },
         TPolicySeen{}.Noted({"numbers", "capture sound"}),
         TPolicySeen{}.Noted({"numbers", "no capture sound"})},
        {"going on playing from counting in a school match",
         [](TPolicyScene& S) {
             S.SeatAt(60);
             S.R().isBisai = true;
             S.R().Setboardtype(taBTCalc);
             // Noted on entering counting and before Mark. The positions agree in both rooms; the
             // title of the question below is what differs.
             S.Fact(QStringLiteral("submit at %1, recount at %2")
                        .arg(S.R().Image14->x())
                        .arg(S.R().Image15->x()));
             S.Mark();
             S.Answer({mrYes});
             S.R().Image19Click();
         },
         TPolicySeen{}
             .Said({"CONTINUEDUIJU"})
             .Boxed({"[平台提示] " + continueText})
             .Noted({"submit at 2, recount at 151"}),
         TPolicySeen{}
             .Said({"CONTINUEDUIJU"})
             .Boxed({"[申请和棋] " + continueText})
             .Noted({"submit at 2, recount at 151"})},
        {"a teacher's verdict by the counted board",
         [](TPolicyScene& S) {
             // A verdict needs the teacher's role, and one by the counted board needs counting
             // entered from watching, hence the join before Setboardtype. The two names go into
             // the TEACHER word that precedes the result.
             S.R().selfRoleID = 1;
             S.R().bpName->setText("黑");
             S.R().wpName->setText("白");
             S.Owner.Join(taBTObserve, "B[QD];W[DD];");
             S.R().Setboardtype(taBTCalc);
             S.Mark();
             S.Answer({mrYes});
             S.R().Text2Click();
         },
         TPolicySeen{}
             .Said({"TEACHER 黑 vs 白", "PANMIAN 7.5:0:+7.5"})
             .Boxed({"[平台提示] 教师判棋请谨慎操作！按盘面裁判本局结果 [白胜7.5目]，是否继续？"}),
         TPolicySeen{}
             .Said({"TEACHER 黑 vs 白", "PANMIAN 7.5:0:+7.5"})
             .Boxed({"[和棋] 教师判棋请谨慎操作！按盘面裁判本局结果 [白胜7.5目]，是否继续？"})},
        // ----- alike in both
        {"draw offers in a team match",
         [](TPolicyScene& S) {
             S.SeatAt(20);
             S.R().SetMatchType(tmtTeamMatch);
             S.Mark();
             S.R().Image11Click();
         },
         TPolicySeen{}.Boxed({"[比赛提示] 比赛对局禁止申请和棋！"}),
         TPolicySeen{}.Boxed({"[比赛提示] 比赛对局禁止申请和棋！"})},
        {"entering counting in a school match on 13 lines",
         [](TPolicyScene& S) {
             // Property 2 gives the 13-line board. Neither it nor the school match flag changes
             // how counting opens in either room.
             S.Owner.NewGame(taBTSelfblack, 0, 2);
             S.Owner.PlayMoves(50);
             S.R().isBisai = true;
             S.Mark();
             S.Owner.Line("250012 12 3");
         },
         TPolicySeen{}
             .Logged({"现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,结果将不正确。"})
             .Heard({"wav/tarno_26.wav"}),
         TPolicySeen{}
             .Logged({"现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,结果将不正确。"})
             .Heard({"wav/tarno_26.wav"})},
        {"a count request at move 49",
         [](TPolicyScene& S) {
             // White is on move after 49 moves, yet the box speaks of too few moves: the move
             // limit is checked before the turn.
             S.SeatAt(49);
             S.Mark();
             S.R().Image12Click();
         },
         TPolicySeen{}.Boxed({"[平台提示] 手数不足，不可申请数棋！"}),
         TPolicySeen{}.Boxed({"[平台提示] 手数不足，不可申请数棋！"})},
        {"a chat line of 201 characters",
         [](TPolicyScene& S) {
             S.SeatAt(1);
             S.Mark();
             // The refused text is not sent either, as no words are expected.
             S.R().Edit1->setText(QString(201, u'好'));
             S.R().Button1Click();
         },
         TPolicySeen{}.Boxed({"[平台提示] 聊天内容过长！"}),
         TPolicySeen{}.Boxed({"[平台提示] 聊天内容过长！"})},
        {"friends in the idle mode", [](TPolicyScene& S) { S.R().Text9Click(); },
         TPolicySeen{}.Boxed({"[平台提示] 请在对局进行时添加好友！"}),
         TPolicySeen{}.Boxed({"[平台提示] 请在对局进行时添加好友！"})},
        {"the result submitted to the administrator",
         [](TPolicyScene& S) {
             S.SeatAt(60);
             S.Mark();
             // Result 8 hands the game to the administrator. At move 60 the short game line does
             // not follow.
             S.Owner.Line("240004 12 8");
         },
         TPolicySeen{}
             .Logged({"对局已提交网管老师判决，对局裁判结果将在次日公布！"})
             .Heard({"wav/tarno_29.wav"}),
         TPolicySeen{}
             .Logged({"对局已提交网管老师判决，对局裁判结果将在次日公布！"})
             .Heard({"wav/tarno_29.wav"})},
    };
    for (const TPolicyPoint& point : points)
        Run(point);
}

} // namespace
} // namespace room_test
