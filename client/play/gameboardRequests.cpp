// Requests besides moves: resigning, draws, the count request, calls of a teacher or the
// administrator, the network check, the teacher's verdicts, friends and the black list,
// closing the board, and the capture game's rules. The room only asks and answers; the
// server decides.
#include <QLabel>

#include "client/play/gameboard.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace play {

namespace {

// School and team matches share two refusals: Image11Click turns down draw offers in them, and
// Image4Click turns down administrator calls where RefusesAdminCallInMatches is set. This test
// reads matchType; the teacher call goes by isBisai instead.
bool IsMatchGame(TMatchType Type)
{
    return Type == tmtSchoolMatch || Type == tmtTeamMatch;
}

} // namespace

// Resigns after a confirmation. It also works during counting, where SeatColour still tells a
// seated player from an onlooker.
void TMatchWindow::Image13Click()
{
    const int32_t seat = SeatColour();
    if (seat == 0)
        return;
    if (!Ask(QStringLiteral("你真的要认输吗？"), QStringLiteral("对局提示")))
        return;
    // CHIZI carries Black's captures first, then White's, and goes out before RESIGN. With a
    // target of 5, Black resigning after taking 2 stones sends "CHIZI 2 5". During counting the
    // labels go out as they stand, with no credit added.
    if (GameProperty == 3) {
        // The resigning side credits its opponent with the target.
        QString counts;
        if (FBoardType == taBTCalc)
            counts = bkill->text() + u' ' + wkill->text();
        else if (seat == 1)
            counts = bkill->text() + u' ' + QString::number(handi);
        else
            counts = QString::number(handi) + u' ' + wkill->text();
        SendOut(QStringLiteral("CHIZI ") + counts);
    }
    SendOut(QStringLiteral("RESIGN"));
}

// Resigns without a question. CaptureReport sets the label before it calls here, so the count that
// reached the target is already in the text sent.
void TMatchWindow::ResignAtTarget()
{
    SendOut(QStringLiteral("CHIZI ") + bkill->text() + u' ' + wkill->text());
    SendOut(QStringLiteral("RESIGN"));
}

// Answers the board's message "1" by declaring a capture game drawn at a fixed move. Both seats
// run the same test, each in its own room.
void TMatchWindow::CaptureGameDrawRule()
{
    const bool playing = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
    if (GameProperty != 3 || !playing || !selfPu || !selfPu->GetCurrentStep())
        return;
    // The move number must match exactly: move 80 with a target of 5, or move 50 with a target of
    // 3. Another target, or move 81, gives no draw here.
    const int32_t n = CurrentMoveNumber();
    if (!((n == 80 && handi == 5) || (n == 50 && handi == 3)))
        return;
    // These are the highest counts CaptureReport has seen. Once either has reached the target the
    // game has a loser, so no draw is declared.
    if (blackchi >= handi || whitechi >= handi)
        return;
    if (FPolicy.CaptureDrawNamesOperator)
        AddInformation(
            QStringLiteral("由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方都将获"
                           "得比赛赢棋奖励！！你的水平已经明显高于下吃子棋的初学者，建议联"
                           "系学校老师，或致电平台，适当调高级别！平台电话：") +
            FShared->OperatorPhone + QStringLiteral("。"));
    else
        AddInformation(
            QStringLiteral(
                "由于在规定着手内双方未吃到规定的棋子数，对局判为和棋，双方吃子数各增加") +
            QString::number(handi) + QStringLiteral(" 个！！"));
    Timer1->Stop();
    // Stopping the timer is not enough when this runs inside ReceiveStep, which restarts a stopped
    // clock after the board has taken the move. The flag prevents that restart; ReceiveStep clears
    // it at the next new move.
    FClockHeld = true;
    // Both sides are credited with the target, so a target of 5 sends "CHIZI 5 5", ahead of the
    // agreement.
    SendOut(QStringLiteral("CHIZI ") + QString::number(handi) + u' ' + QString::number(handi));
    SendOut(QStringLiteral("AGREEPEACE"));
}

// ----- draws

void TMatchWindow::Image11Click()
{
    if (IsMatchGame(matchType)) {
        Inform(QStringLiteral("比赛对局禁止申请和棋！"), QStringLiteral("比赛提示"));
        return;
    }
    if (peacecount <= 0) {
        Inform(QStringLiteral("每盘对局只有3次申请和棋的机会!"));
        return;
    }
    if (!Ask(QStringLiteral("向对手提出和棋申请，你还有") + QString::number(peacecount) +
                 QStringLiteral("次申请机会。"),
             QStringLiteral("申请和棋")))
        return;
    // The offer is used up on confirmation, so backing out of the question costs nothing.
    --peacecount;
    SendOut(QStringLiteral("PEACE"));
}

// Puts the opponent's draw offer to the player and sends the answer. The clock runs on while the
// question is open and stops on consent alone.
void TMatchWindow::OppWantPeace()
{
    if (!selfBoard)
        return;
    Guarded([&] {
        if (SeatColour() != 0)
            PlaySound(QStringLiteral("wav/tarno_10.wav"));
        AddInformation(QStringLiteral("对手申请和棋"));
        const TAnswer answer =
            Question(QStringLiteral("你的对手申请和棋，是否同意？"), QStringLiteral("对局提示"));
        // Void is neither consent nor refusal: nothing is sent and the clock is left as it is.
        if (answer == TAnswer::Void)
            return;
        if (answer == TAnswer::No) {
            SendOut(QStringLiteral("DECLINEPEACE"));
            return;
        }
        const bool playing = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
        Timer1->Stop();
        // In a capture game the present counts go ahead of the agreement, just as they precede a
        // resignation.
        if (playing && GameProperty == 3)
            SendOut(QStringLiteral("CHIZI ") + bkill->text() + u' ' + wkill->text());
        SendOut(QStringLiteral("AGREEPEACE"));
    });
}

void TMatchWindow::OppDeclinePeace()
{
    Inform(QStringLiteral("对手拒绝和棋！"), QStringLiteral("比赛提示"));
}

// ----- counting requests

void TMatchWindow::Image12Click()
{
    const bool playing = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
    if (!playing || !selfPu || !selfPu->GetCurrentStep())
        return;
    // Move 49 is refused and move 50 passes. The later tests for turn and waiting time are reached
    // from there on.
    if (CurrentMoveNumber() < 50) {
        Inform(QStringLiteral("手数不足，不可申请数棋！"));
        return;
    }
    if (CurrentColor != (FBoardType == taBTSelfblack ? 1 : 2)) {
        Inform(QStringLiteral("轮到本方下棋时才可以申请数棋！"));
        return;
    }
    if (!canShuqi) {
        AddInformation(QStringLiteral("请不要频繁申请数棋！"));
        return;
    }
    if (!Ask(QStringLiteral("向对手提出数棋申请，是否继续？"), QStringLiteral("申请数棋")))
        return;
    // The wait starts with a confirmed request; a cancelled one leaves canShuqi open. Timer7Timer
    // opens it again.
    canShuqi = false;
    FShared->AskCountDown = 10;
    Timer7->Start();
    SendOut(QStringLiteral("ASKCOUNT"));
}

// Ends the wait between count requests. The countdown is refilled to 10 as the lock opens, and the
// timer stops itself.
void TMatchWindow::Timer7Timer()
{
    --FShared->AskCountDown;
    if (FShared->AskCountDown <= 0) {
        FShared->AskCountDown = 10;
        canShuqi = true;
        Timer7->Stop();
    }
}

// Consent stops the clock and sends the same AGREECOUNT that ReceiveStep sends after two passes. A
// refusal leaves the clock running.
void TMatchWindow::OppWantCount()
{
    if (!selfBoard)
        return;
    Guarded([&] {
        if (FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite)
            PlaySound(QStringLiteral("wav/tarno_11.wav"));
        const TAnswer answer = Question(QStringLiteral("你的对手要求结束对局,开始数棋，是否同意？"),
                                        QStringLiteral("对局提示"));
        if (answer == TAnswer::Void)
            return;
        if (answer == TAnswer::No) {
            SendOut(QStringLiteral("DECLINECOUNT"));
            return;
        }
        Timer1->Stop();
        SendOut(QStringLiteral("AGREECOUNT"));
    });
}

// A refusal does not shorten the wait: canShuqi stays closed until Timer7 has run out.
void TMatchWindow::OppDeclineCount()
{
    AddInformation(QStringLiteral("对手拒绝了你的数棋申请！"));
    if (FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite)
        PlaySound(QStringLiteral("wav/tarno_25.wav"));
}

// ----- calls

void TMatchWindow::Image3Click()
{
    // Calls a teacher while the game goes on. The tests run from the state of the game to the
    // remaining calls and then the waiting time, and the first that fails names its reason.
    if (SeatColour() == 0 || !selfPu)
        return;
    const int32_t n = CurrentMoveNumber();
    if (!selfPu->GetCurrentStep()) {
        Inform(QStringLiteral("对局刚刚开始，请不要随意呼叫学校老师！!"));
        return;
    }
    if (GameProperty == 3 && n < 10) {
        Inform(QStringLiteral("吃子对局少于10手不能呼叫学校老师！!"));
        return;
    }
    if (GameProperty != 3 && n < 30) {
        Inform(QStringLiteral("对局少于30手，不能呼叫学校老师！"));
        return;
    }
    // Games with isBisai set have no limit on the number of calls; the others spend teacherCount.
    if (!isBisai && teacherCount <= 0) {
        Inform(QStringLiteral("每盘对局只有3次呼叫学校老师协助裁判的机会!"));
        return;
    }
    // adminCount is also the wait for administrator calls, so a call of either kind holds back the
    // other.
    if (adminCount > 0) {
        Inform(QString::number(adminCount) + QStringLiteral("秒后可以再次呼叫学校老师进行裁判！"));
        return;
    }
    if (isBisai) {
        const TAnswer answer = Question(
            QStringLiteral("呼叫本校在线老师进行裁判，等待老师过程中请继续对局！是否呼叫老师?"),
            QStringLiteral("呼叫老师"));
        if (answer == TAnswer::Void)
            return;
        // The spacing counts from a confirmed call only.
        if (answer == TAnswer::No) {
            adminCount = 0;
            Timer8->Stop();
            return;
        }
        // Match games wait a fixed 10 ticks, other games the spacing set by the policy.
        adminCount = 10;
    } else {
        if (!Ask(QStringLiteral("呼叫本校在线老师进行裁判，本对局你还有") +
                     QString::number(teacherCount) +
                     QStringLiteral("次呼叫机会。等待老师过程中请继续对局！"),
                 QStringLiteral("呼叫老师")))
            return;
        --teacherCount;
        adminCount = FPolicy.TeacherCallSpacing;
    }
    Timer8->Start();
    SendOut(QStringLiteral("ASKTEACHER"));
}

// Counts down the wait shared by teacher and administrator calls, and stops itself at zero.
void TMatchWindow::Timer8Timer()
{
    --adminCount;
    if (adminCount <= 0)
        Timer8->Stop();
}

// Tells the player about the remaining wait itself, so a caller that gets true has just to return.
bool TMatchWindow::AdminCallCoolingDown()
{
    if (adminCount <= 0)
        return false;
    Inform(QString::number(adminCount) + QStringLiteral("秒后可以再次呼叫网管！"),
           QStringLiteral("提示"));
    return true;
}

// Sets the wait without testing the old one; both paths in Image4Click ask AdminCallCoolingDown
// first.
void TMatchWindow::CallAdministrator()
{
    adminCount = FPolicy.AdminCallSpacing;
    Timer8->Start();
    SendOut(QStringLiteral("ADMINONLINE"));
}

// Chooses by the board's state: counting asks for confirmation, a finished game is refused, and a
// game in play must have enough moves. Onlookers fall through without a message.
void TMatchWindow::Image4Click()
{
    if (!selfBoard)
        return;
    if (FPolicy.RefusesAdminCallInMatches && IsMatchGame(matchType)) {
        Inform(QStringLiteral("比赛对局禁止提交网管！"), QStringLiteral("比赛提示"));
        return;
    }
    if (FBoardType == taBTCalc && SeatColour() != 0) {
        if (FPolicy.AdminCallInCountingOnline) {
            // The wait is tested before the question, so no confirmation is asked for a call that
            // cannot go out.
            if (!AdminCallCoolingDown() &&
                Ask(QStringLiteral("将对局提交网管处理，是否继续?"), QStringLiteral("警告")))
                CallAdministrator();
        } else if (Ask(QStringLiteral("对局进入数棋，如无在线网管，对局将直接结束。输棋提交将扣除"
                                      "勇气值，是否继续?"),
                       QStringLiteral("警告"))) {
            // This word neither tests nor starts the wait, unlike the online call.
            SendOut(QStringLiteral("ADMINOFFLINE"));
        }
        return;
    }
    if (FBoardType == taBTLocal) {
        Inform(QStringLiteral("对局已结束，无法再提交网管老师！"));
        return;
    }
    if (FBoardType != taBTSelfblack && FBoardType != taBTSelfwhite)
        return;
    const int32_t n = CurrentMoveNumber();
    QString refusal;
    if (AdminCallCoolingDown())
        return;
    // The least number of moves depends on the game: 20 for a capture game, 50 on a 13-line board,
    // 150 on a 19-line board. On other sizes one move is enough.
    if (!selfPu || !selfPu->GetCurrentStep())
        refusal = QStringLiteral("对局刚刚开始，请不要随意呼叫网管！!");
    else if (GameProperty == 3 && n < 20)
        refusal = QStringLiteral("吃子对局少于20手不能呼叫网管！!");
    else if (GameProperty != 3 && selfBoard->BoardSize() == 13 && n < 50)
        refusal = QStringLiteral("13路对局少于50手，不能呼叫网管！");
    else if (GameProperty != 3 && selfBoard->BoardSize() == 19 && n < 150)
        refusal = QStringLiteral("19路对局少于150手，不能呼叫网管！");
    if (!refusal.isEmpty()) {
        Inform(refusal);
        return;
    }
    CallAdministrator();
}

// ----- the network check

void TMatchWindow::Image16Click()
{
    // The match client's lock runs again from every press, from the room pressed.
    if (FPolicy.NetCheckLockRestarts) {
        // This runs before the lock is tested, so a refused press also puts off the release and
        // makes this room the one that must carry it out.
        FShared->NetCheckCountDown = FPolicy.NetCheckLock;
        FShared->NetCheckHolder = this;
        Timer4->Start();
    }
    // The lock lies in FShared, so a check from one room also holds back the others that share it.
    if (!FShared->CanNetCheck) {
        AddInformation(QStringLiteral("请不要频繁检查网络！"));
        return;
    }
    AddInformation(QStringLiteral("请求检查网络连接.....，如15秒内没有回应，请关闭平台重新连接！"));
    const bool opponentToMove = (FBoardType == taBTSelfblack && CurrentColor == 2) ||
                                (FBoardType == taBTSelfwhite && CurrentColor == 1);
    FShared->CanNetCheck = false;
    FShared->NetCheckCountDown = FPolicy.NetCheckLock;
    FShared->NetCheckHolder = this;
    Timer4->Start();
    // NETCHECKMORE needs both the policy and a seat waiting for its opponent, such as Black's seat
    // with CurrentColor at 2.
    SendOut(FPolicy.NetCheckMore && opponentToMove ? QStringLiteral("NETCHECKMORE")
                                                   : QStringLiteral("NETCHECK"));
}

// The countdown is shared but each room has its own timer. Letting the holder alone count keeps
// two running timers from shortening the lock.
void TMatchWindow::Timer4Timer()
{
    // Another room's press took the countdown over.
    if (FShared->NetCheckHolder != this) {
        Timer4->Stop();
        return;
    }
    --FShared->NetCheckCountDown;
    if (FShared->NetCheckCountDown <= 0)
        ReleaseNetCheck();
}

// Stops this room's timer in any case, but opens the shared lock only as its holder. A room that
// has lost the countdown therefore cannot end another's lock.
void TMatchWindow::ReleaseNetCheck()
{
    if (Timer4)
        Timer4->Stop();
    if (FShared->NetCheckHolder != this)
        return;
    FShared->NetCheckHolder = nullptr;
    FShared->CanNetCheck = true;
    FShared->NetCheckCountDown = FPolicy.NetCheckLock;
}

// The server's reply does not lift the lock; that still waits for Timer4.
void TMatchWindow::ShowNetOk()
{
    Inform(QStringLiteral("你和平台的连接正常！"));
}

// ----- the teacher's verdicts

void TMatchWindow::TeacherVerdict(const QString& Text, const QString& Title, const QString& Word)
{
    // Verdicts need a role from 1 to 3 and a game that is not over.
    if (selfRoleID < 1 || selfRoleID > 3 || FBoardType == taBTLocal)
        return;
    if (!Ask(Text, Title))
        return;
    // The line naming the two players goes out before the verdict word.
    SendOut(QStringLiteral("TEACHER ") + bpName->text() + QStringLiteral(" vs ") + wpName->text());
    SendOut(Word);
}

void TMatchWindow::Text11Click()
{
    TeacherVerdict(QStringLiteral("教师判棋请谨慎操作！裁判双方和棋，是否继续？"),
                   QStringLiteral("和棋"), QStringLiteral("MAKEPEACE"));
}

void TMatchWindow::Text12Click()
{
    TeacherVerdict(QStringLiteral("教师判棋请谨慎操作！裁判黑方立即获胜，是否继续？"),
                   QStringLiteral("黑胜"), QStringLiteral("BLACKWIN"));
}

void TMatchWindow::Text13Click()
{
    TeacherVerdict(QStringLiteral("教师判棋请谨慎操作！裁判白方立即获胜，是否继续？"),
                   QStringLiteral("白胜"), QStringLiteral("WHITEWIN"));
}

void TMatchWindow::Text2Click()
{
    // Judging by the board needs a game in counting and a room that was watching it, not playing.
    if (FBoardType != taBTCalc || PlayingMode() != taBTObserve)
        return;
    // selfResultInfo is what the teacher reads in the question; selfResultStr is what goes to the
    // server after PANMIAN.
    TeacherVerdict(QStringLiteral("教师判棋请谨慎操作！按盘面裁判本局结果 [") + selfResultInfo +
                       QStringLiteral("]，是否继续？"),
                   QString::fromUtf16(FPolicy.CountVerdictTitle),
                   QStringLiteral("PANMIAN ") + selfResultStr);
}

// ----- friends, black list, closing

void TMatchWindow::Text9Click()
{
    if (FBoardType == taBTLocal)
        Inform(QStringLiteral("请在对局进行时添加好友！"));
    else if (Ask(QStringLiteral("将对方设为好友，是否继续？"), PlatformTitle))
        SendOut(QStringLiteral("ADDFRIEND"));
}

void TMatchWindow::Text10Click()
{
    if (FBoardType == taBTLocal)
        Inform(QStringLiteral("请在对局进行时添加黑名单！"));
    else if (Ask(QStringLiteral("将对方加入黑名单，是否继续？"), PlatformTitle))
        SendOut(QStringLiteral("ADDBLACK"));
}

void TMatchWindow::Image17Click()
{
    // The animation stops even if Button40Click then refuses to close.
    StopResultAnimation();
    Button40Click();
}

void TMatchWindow::Button40Click()
{
    // A seated player cannot leave, in play or in counting.
    if (SeatColour() != 0) {
        Inform(QStringLiteral("对局正在进行中，不能关闭棋盘！"));
        return;
    }
    // The owner may release the room on either word: nothing follows it here.
    if (PlayingMode() == taBTObserve)
        SendOut(QStringLiteral("EXITOBS"));
    else
        SendOut(QStringLiteral("CLOSE"));
}

} // namespace play
