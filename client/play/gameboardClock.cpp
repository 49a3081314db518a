// The two clocks, counted down between the server's values, byo-yomi with its spoken
// countdown, the time checks at every period boundary, and the wait for a disconnected
// opponent. A tick changes only the clock texts and bars, never the board.
#include <QLabel>
#include <QProgressBar>

#include "client/play/gameboard.h"
#include "client/play/roomClock.h"
#include "go/board/forms/vg_boards_forplay.h"

namespace play {

void TMatchWindow::Timer1Timer()
{
    if (!selfBoard)
        return;
    const bool white = CurrentColor == 2;
    const TClockTick tick = NextClockValue(white ? FWhiteTime : FBlackTime);
    if (tick.Check && (FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite))
        SendOut(QStringLiteral("CHECK"));
    if (white)
        SetwhiteTime(tick.Value);
    else
        SetblackTime(tick.Value);
}

void TMatchWindow::SetwhiteTime(int32_t Value)
{
    if (Value == FWhiteTime)
        return;
    FWhiteTime = Value;
    Guarded([&] { ShowClock(true, Value); });
}

void TMatchWindow::SetblackTime(int32_t Value)
{
    if (Value == FBlackTime)
        return;
    FBlackTime = Value;
    Guarded([&] { ShowClock(false, Value); });
}

void TMatchWindow::ShowClock(bool White, int32_t Value)
{
    QProgressBar* bar = White ? wptime : bptime;
    if (Value < 0) {
        bar->setMaximum(30);
        bar->setValue(qBound(bar->minimum(), 30 - ClockSeconds(Value), 30));
    } else {
        bar->setValue(qBound(bar->minimum(), bar->maximum() - Value, bar->maximum()));
    }
    (White ? wpTimeText : bpTimeText)->setText(ClockText(Value));
    const bool seat = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
    if (Value == ByoyomiOver && seat)
        SendOut(QStringLiteral("CHECK"));
    const bool ownClock = FBoardType == (White ? taBTSelfwhite : taBTSelfblack);
    if (ownClock) {
        const QString sound = CountdownSound(Value, White);
        if (!sound.isEmpty())
            PlaySound(sound);
    }
}

void TMatchWindow::SetMaxBrokenTime(int32_t inTime)
{
    MaxBrokenTime = inTime;
    brokenTimeTotal = inTime;
    NowBrokenTotalTime = inTime / 60;
}

void TMatchWindow::SelfGameStartBroken()
{
    if (!selfBoard)
        return;
    Guarded([&] {
        // The match client waits for what is left of the allowance and still names the
        // minutes it was given.
        if (!FPolicy.KeepsReconnectionAllowance) {
            brokenTimeTotal = MaxBrokenTime;
            NowBrokenTotalTime = MaxBrokenTime / 60;
        }
        Timer1->Stop();
        brokenType = uint8_t(SeatColour());
        if (brokenType == 0)
            return;
        brokenLayout->move(brokenType == 1 ? 170 : 18, brokenLayout->y());
        ShowWait();
        brokenLayout->show();
        brokenLayout->raise();
        if (FBoardType != taBTCalc)
            PlaySound(QStringLiteral("wav/tarno_27.wav"));
        AddInformation(QStringLiteral("对手断线，请等待") + QString::number(NowBrokenTotalTime) +
                       QStringLiteral("分钟！"));
        Timer2->Start();
        selfBroken = true;
    });
}

void TMatchWindow::ShowWait()
{
    brokentimeText->setText(WaitText(brokenTimeTotal));
}

void TMatchWindow::Timer2Timer()
{
    --brokenTimeTotal;
    if (brokenTimeTotal < 0)
        brokenType = 3;
    if (brokenType == 1 || brokenType == 2)
        ShowWait();
    if (brokenTimeTotal <= 5)
        SendOut(QStringLiteral("CHECK"));
}

void TMatchWindow::SelfGameBrokenBack()
{
    if (!selfBoard || !selfBroken)
        return;
    Guarded([&] {
        ResumeFromCounting();
        if (SeatColour() != 0)
            PlaySound(QStringLiteral("wav/tarno_28.wav"));
        AddInformation(QStringLiteral("对手断线回来了，对局继续！"));
        Timer1->Start();
    });
}

void TMatchWindow::ResumeFromCounting()
{
    Timer9->Stop();
    selfBoard->CanClick = true;
    selfBoard->UndoRemoveAll();
    wkill->setText(QStringLiteral("0"));
    bkill->setText(QStringLiteral("0"));
    // Rebuilding the position re-reports the capture counts.
    selfBoard->GotoStep(-4);
    selfBoard->GotoStep(-5);
    Layout7->hide();
    Layout8->hide();
    selfBroken = false;
    // The wait is over: the idle room shows no stale wait after the game's end.
    brokenType = 0;
    Timer2->Stop();
    brokenLayout->hide();
    if (FBoardType == taBTCalc)
        Setboardtype(selfBoard->OriBoardType);
}

} // namespace play
