// The room's share of one move's road: the board proposes, the room passes the proposal on
// only on the seat's turn, and the stone appears when the server's echo comes back. Passes
// and the request to count after two of them, the handicap at the start, loading a game under
// way, the move counter, the capture counts and the replay buttons.
#include <QLabel>

#include "client/play/gameboard.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace play {

void TMatchWindow::BoardMessageHandler(QString& Msg)
{
    if (!selfBoard)
        return;
    Guarded([&] {
        if (Msg.startsWith(u"STEP "))
            ProposeMove(Msg);
        else if (Msg == u"1")
            CaptureGameDrawRule();
        else if (Msg.startsWith(u"BLACKD "))
            CaptureReport(true, Msg.mid(7).trimmed().toInt());
        else if (Msg.startsWith(u"WHITED "))
            CaptureReport(false, Msg.mid(7).trimmed().toInt());
        else if (Msg.startsWith(u"STONE "))
            CountingMark(Msg.mid(6).trimmed(), false);
        else if (Msg.startsWith(u"UNDOR "))
            CountingMark(Msg.mid(6).trimmed(), true);
        else if (Msg.startsWith(u"CALCCH "))
            CountScore(Msg.mid(7));
    });
}

void TMatchWindow::ProposeMove(const QString& Msg)
{
    if (FBoardType == taBTLocal) {
        // The idle room of the match client plays the click as a move of its own game.
        if (FPolicy.PlaysInIdleMode)
            ReceiveStep(QString(CurrentColor == 2 ? u'W' : u'B') + u'[' + Msg.mid(5).trimmed() +
                        u']');
        return;
    }
    const bool seat = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
    if (!OnSendOut || selfBroken || !seat || !canStep)
        return;
    canStep = false;
    SendOut(Msg);
}

void TMatchWindow::Image10Click()
{
    if ((FBoardType == taBTSelfblack && CurrentColor == 1) ||
        (FBoardType == taBTSelfwhite && CurrentColor == 2))
        SendOut(QStringLiteral("STEP WW"));
}

void TMatchWindow::ReceiveStep(const QString& inStr)
{
    if (!selfBoard)
        return;
    Guarded([&] {
        canStep = true;
        if (inStr == TheLastStep)
            return;
        TheLastStep = inStr;
        if (FBoardType == taBTLocal && !FPolicy.PlaysInIdleMode) {
            Timer1->Stop();
            return;
        }
        const bool seat = FBoardType == taBTSelfblack || FBoardType == taBTSelfwhite;
        bool countAsked = false;
        FClockHeld = false;
        if (inStr.contains(u"[WW]")) {
            ++HavePassed;
            const bool black = inStr.startsWith(u'B');
            if (seat)
                AddInformation(
                    black ? QStringLiteral("黑方放弃一手。双方均放弃一手时，将自动进入数棋。")
                          : QStringLiteral("白方放弃一手。双方均放弃一手时，将自动进入数棋。"));
            else
                AddInformation(black ? QStringLiteral("黑方放弃一手")
                                     : QStringLiteral("白方放弃一手"));
            if ((black && FBoardType == taBTSelfwhite) || (!black && FBoardType == taBTSelfblack))
                PlaySound(QStringLiteral("wav/tarno_8.wav"));
            selfBoard->ReceiveStep(inStr);
            if (seat && HavePassed >= 2) {
                HavePassed = 0;
                Timer1->Stop();
                countAsked = true;
                SendOut(QStringLiteral("AGREECOUNT"));
                if (!selfBoard)
                    return;
            }
        } else {
            HavePassed = 0;
            selfBoard->ReceiveStep(inStr);
        }
        ShowMoveCounter();
        CurrentColor =
            FBoardType == taBTObserve ? selfPu->GetLastColor() : selfBoard->GetCurrentColor();
        ShowTurnMarker();
        // After two passes, or a capture game drawn by its rule, the clock stays stopped
        // until the server's answer.
        if (!countAsked && !FClockHeld && !Timer1->Enabled())
            Timer1->Start();
        if (FBoardType == taBTCalc)
            Timer1->Stop();
    });
}

void TMatchWindow::ShowMoveCounter()
{
    const int32_t n = CurrentMoveNumber();
    stepcount->setText(selfPu && selfPu->GetCurrentStep()
                           ? QStringLiteral("第") + QString::number(n) + QStringLiteral("手")
                           : QStringLiteral("对局开始"));
}

void TMatchWindow::ShowTurnMarker()
{
    if (!selfBoard || (FBoardType != taBTSelfblack && FBoardType != taBTSelfwhite))
        return;
    const bool onTurn = CurrentColor == (FBoardType == taBTSelfblack ? 1 : 2);
    selfBoard->NowShowMoveIndicator = onTurn;
    if (!onTurn && Indicator)
        Indicator->hide();
}

void TMatchWindow::StartSelfGame()
{
    if (!selfBoard)
        return;
    Guarded([&] {
        stepcount->setText(QStringLiteral("第1手"));
        CurrentColor = 1;
        ShowTurnMarker();
        if (FBoardType == taBTSelfblack && handi > 1 && GameProperty != 3)
            SendOut(QStringLiteral("STEP Z") + QString::number(handi));
        if (!selfBoard)
            return;
        oppSubmitString.clear();
        Timer1->Start();
        PlaySound(QStringLiteral("wav/tarno_2.wav"));
        AddInformation(QStringLiteral("对局开始"));
    });
}

void TMatchWindow::LoadStepsBuffer(const QString& inStr, uint8_t inType)
{
    (void)inType;
    if (!selfBoard)
        return;
    Guarded([&] {
        playeatsound = false;
        selfPu->LoadFromString(inStr);
        selfBoard->GotoStep(-5);
        // The two newest positions go into the board's history, so that ko holds from the
        // first new move of a game joined under way.
        if (FPolicy.SeedsKoOnLoad && CurrentMoveNumber() > 8) {
            if (!tmpBoardForNow) {
                tmpQipuforNow = std::make_unique<go::forplay::TAliasQipu>();
                tmpBoardForNow = std::make_unique<go::forplay::TvgWQBoard>(Rectangle1);
                tmpBoardForNow->hide();
                tmpBoardForNow->setAttribute(Qt::WA_TranslucentBackground);
                tmpBoardForNow->resize(60, 60);
                tmpBoardForNow->SetBoardType(taBTLocal);
                tmpBoardForNow->pu = tmpQipuforNow.get();
            } else {
                tmpBoardForNow->Clear();
                tmpQipuforNow->ClearAll();
            }
            tmpBoardForNow->SetQiBuffer(whiteimg, blackimg);
            tmpBoardForNow->SetBoardSize(selfBoard->BoardSize());
            tmpQipuforNow->BoardSize = selfBoard->BoardSize();
            tmpQipuforNow->LoadFromString(inStr);
            tmpBoardForNow->GotoStep(-5);
            tmpBoardForNow->GotoStep(-2);
            selfBoard->AddBoardShapeString(tmpBoardForNow->getCurrentBoardShape());
            tmpBoardForNow->GotoStep(-3);
            selfBoard->AddBoardShapeString(tmpBoardForNow->getCurrentBoardShape());
        }
        ShowMoveCounter();
        CurrentColor = selfBoard->GetCurrentColor();
        ShowTurnMarker();
        if (FBoardType != taBTCalc && FBoardType != taBTLocal)
            Timer1->Start();
    });
}

void TMatchWindow::CaptureReport(bool BlackStones, int32_t n)
{
    // BLACKD counts the black stones white took, WHITED the white stones black took.
    int32_t& highest = BlackStones ? whitechi : blackchi;
    bool grew = false;
    if (FBoardType != taBTCalc && n > highest) {
        highest = n;
        grew = true;
    }
    (BlackStones ? wkill : bkill)->setText(QString::number(n));
    if (grew && playeatsound)
        PlaySound(QStringLiteral("wav/eat.wav"));
    // A capture game is lost once the opponent has taken the target.
    const TAliasBoardType losingSeat = BlackStones ? taBTSelfblack : taBTSelfwhite;
    if (GameProperty == 3 && FBoardType == losingSeat && n >= handi)
        ResignAtTarget();
}

void TMatchWindow::ReplayButtonUp(int32_t Code)
{
    if (!selfBoard || FBoardType == taBTCalc)
        return;
    playeatsound = false;
    selfBoard->GotoStep(Code);
    // The counter names the move the board now shows, not the last one played.
    if (selfBoard)
        ShowMoveCounter();
}

} // namespace play
