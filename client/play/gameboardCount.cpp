// Counting: the entry into the counting mode, the dead-stone marks, the score, submitting and
// agreeing on results, the server's dead-stone map and going on playing; then the game's end
// with its result line, sound, animation, pictures and earnings message.
#include <QLabel>
#include <QProgressBar>

#include "client/play/gameboard.h"
#include "client/play/roomCount.h"
#include "common/myUtils.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace play {

void TMatchWindow::EnterCounting()
{
    selfBoard->SetBoardType(taBTCalc);
    HavePassed = 0;
    Timer1->Stop();
    // The board remembers the mode counting came from; ResumeFromCounting returns the room to the
    // same value.
    const TAliasBoardType from = selfBoard->OriBoardType;
    if (from == taBTObserve) {
        selfBoard->GotoStep(-4);
        selfBoard->GotoStep(-5);
    }
    selfBoard->DoRemove(3, QString());
    const bool seat = from == taBTSelfblack || from == taBTSelfwhite;
    const bool nineteen = selfBoard->BoardSize() == 19;
    if (seat && nineteen) {
        // Board clicks stay blocked until Timer9 releases them, so no mark is set by hand just
        // after the position goes out.
        selfBoard->CanClick = false;
        Timer9->Start();
        const go::TaliasRealBoard& rules = selfBoard->RulesBoard();
        TPointTable points{};
        // The rules board is indexed row first, while OnBoard takes the column first. Points off
        // the board are sent as 0.
        for (int32_t r = 0; r < 19; ++r)
            for (int32_t c = 0; c < 19; ++c)
                points[size_t(r)][size_t(c)] = rules.OnBoard(c, r) ? rules.Board[r][c] : 0;
        SendOut(QStringLiteral("TIZI ") + PackedText(PackPosition(points)));
        // The owner may call FreeAll while it handles the word, which leaves selfBoard null; the
        // rest of the entry would then use a freed board.
        if (!selfBoard)
            return;
    }
    if (Indicator)
        Indicator->hide();
    selfBoard->NowShowMoveIndicator = false;
    selfBoard->ShowIndicator(false);
    // The sound, the counting buttons and the hints below are for a player's room; a watcher's
    // entry ends here.
    if (!seat)
        return;
    PlaySound(QStringLiteral("wav/tarno_26.wav"));
    SetButtonPanelMode(2);
    if (isBisai && nineteen)
        AddInformation(QStringLiteral(
            "现在开始数棋，请标记棋盘上本方所有死子。如发现标记错误，请按[重新数棋]按钮后重新标记。"
            "如发现官子未收完，请点击[继续对局]。如有争议，请呼叫老师。"));
    else if (isBisai)
        AddInformation(QStringLiteral(
            "现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,结果将不正确。"));
    else if (nineteen)
        AddInformation(QStringLiteral("系统已自动标记本方死子。如发现标记错误，请按[重新数棋]按钮后"
                                      "重新标记。如有争议，请将对局提交网管老师判决。"));
    else
        AddInformation(QStringLiteral("现在开始数棋，请标记棋盘上本方所有死子。如有死子未标记,"
                                      "结果将不正确。如有争议，请将对局提交网管老师判决。"));
}

// Areas holds two numbers parted by a blank; text that is no number counts as 0. The captures are
// read back from the two labels, so these must be right before the score is made. The result is
// kept in wire form for Image14Click and Image7Click and in readable form for the question.
void TMatchWindow::CountScore(const QString& Areas)
{
    const TAliasBoardType from = PlayingMode();
    if (FBoardType != taBTCalc ||
        (from != taBTObserve && from != taBTSelfblack && from != taBTSelfwhite))
        return;
    QString rest = Areas, a, b;
    CutFirstField(rest, u' ', a);
    CutFirstField(rest, u' ', b);
    const TCountedResult r =
        CountResult(a.toInt(), b.toInt(), bkill->text().toInt(), wkill->text().toInt(), komiStr);
    Layout7->show();
    whiteMu->setText(r.WhiteMu);
    blackMu->setText(r.BlackMu);
    selfResultStr = r.Wire;
    selfResultInfo = r.Info;
}

// A watcher's mark is set on the own board at once and also sent. A seat only sends its mark; the
// board changes when ReceiveMove brings it back. A seat cannot take back a single mark and is
// pointed to the recount button.
void TMatchWindow::CountingMark(const QString& Point, bool Undo)
{
    if (FBoardType != taBTCalc)
        return;
    const bool watching = PlayingMode() == taBTObserve;
    if (Undo && !watching) {
        AddInformation(QStringLiteral("取消标记死子，请点击“重新数棋”"));
        return;
    }
    if (watching)
        selfBoard->DoRemove(Undo ? 2 : 1, Point);
    SendOut((Undo ? QStringLiteral("UNDOR ") : QStringLiteral("STONE ")) + Point);
}

// Marks arriving outside counting are dropped, so a late one cannot touch a resumed game.
void TMatchWindow::ReceiveMove(const QString& inStr, int32_t theWay)
{
    if (!selfBoard || FBoardType != taBTCalc)
        return;
    Guarded([&] { selfBoard->DoRemove(uint8_t(theWay), inStr.trimmed()); });
}

// Only the request goes out; the marks on the board stay as they are here.
void TMatchWindow::Image15Click()
{
    if (FBoardType == taBTCalc)
        SendOut(QStringLiteral("UNDOA"));
}

void TMatchWindow::GameStartCount()
{
    AddInformation(QStringLiteral(
        "现在开始数棋。请标记棋盘上本方所有死子。如有争议，请将对局提交网管老师判决。"));
}

void TMatchWindow::Image14Click()
{
    // Without a counted score there is nothing to submit.
    if (selfResultStr.isEmpty())
        return;
    if (!canTijiao) {
        AddInformation(QStringLiteral("请不要频繁提交数棋结果！"));
        return;
    }
    // Ask is also false when the room was released during the question, so the return must come
    // before anything of the room is touched.
    if (!Ask(QStringLiteral("请确认棋盘上的死子都已正确标记，当前结果为 ") + selfResultInfo +
                 QStringLiteral("是否提交结果？"),
             QStringLiteral("提交数棋结果")))
        return;
    AddInformation(QStringLiteral("本方提交数棋结果"));
    // The spacing is set before the word goes out, which keeps SendOut the last step.
    canTijiao = false;
    Timer6->Start();
    SendOut(QStringLiteral("SENDR ") + selfResultStr);
}

// "68.5:65:+3.5" shows 68.5 for white, 65 for black and the margin made from "+3.5". The whole
// text is kept unchanged, because Image7Click compares it with the own result.
void TMatchWindow::ReceiveResult(const QString& inStr)
{
    if (!selfBoard || FBoardType != taBTCalc || SeatColour() == 0)
        return;
    Guarded([&] {
        oppSubmitString = inStr;
        QString rest = inStr, white, black;
        CutFirstField(rest, u':', white);
        CutFirstField(rest, u':', black);
        dstjw->setText(white + QStringLiteral("目"));
        dsjgb->setText(black + QStringLiteral("目"));
        dsjg->setText(MarginText(rest.trimmed()));
        Layout8->show();
        Layout8->raise();
    });
}

// Agreement needs both results to be the same text. If they differ in any character, the own
// result is submitted instead of an agreement.
void TMatchWindow::Image7Click()
{
    Layout8->hide();
    SendOut(
        (selfResultStr == oppSubmitString ? QStringLiteral("AGREE ") : QStringLiteral("SENDR ")) +
        selfResultStr);
}

void TMatchWindow::Image8Click()
{
    Layout8->hide();
    Image13Click();
}

void TMatchWindow::Image9Click()
{
    Layout8->hide();
}

// A yes sends the wish and leaves the room in counting; GameContinueFromCalc does the actual
// return to play.
void TMatchWindow::Image19Click()
{
    if (Ask(QStringLiteral("是否不同意数棋结果，继续对局？"), PlatformTitle))
        SendOut(QStringLiteral("CONTINUEDUIJU"));
}

void TMatchWindow::GameContinueFromCalc()
{
    if (!selfBoard)
        return;
    Guarded([&] {
        // This clears the marks, rebuilds the position and restores the mode. It does not start
        // Timer1, which counting had stopped, so the clock is started separately after it.
        ResumeFromCounting();
        Timer1->Start();
        selfBoard->refreshBoard();
        AddInformation(QStringLiteral("不同意数棋结果，对局继续进行！！"));
        Inform(QStringLiteral("不同意数棋结果，对局继续进行！"), QStringLiteral("比赛提示"));
    });
}

void TMatchWindow::ReceiveTizi(const QString& instr)
{
    if (!selfBoard || ReceivedTizi)
        return;
    Guarded([&] {
        QStringList points;
        // An unreadable map returns before the flag is set, so a later good one is still taken.
        // After a good one, further maps are ignored while the flag stands.
        if (!ReadDeadStoneMap(instr, points))
            return;
        ReceivedTizi = true;
        selfBoard->SetBoardType(taBTCalc);
        // For a seat the board turns the points into a list parted by ";", and one word goes out
        // for each entry. Without a seat each point of the map gets its own word.
        if (SeatColour() != 0) {
            const QString chains = selfBoard->setDeadString(points.join(QString()), 3);
            points = chains.split(u';', Qt::SkipEmptyParts);
        }
        // Each word may lead the owner to release the room. The pointer is tested first, since
        // FReleased may be read only while the room exists.
        const QPointer<TMatchWindow> self(this);
        for (const QString& point : points) {
            SendOut(QStringLiteral("STONE ") + point);
            if (!self || FReleased)
                return;
        }
    });
}

// ----- the game's end

void TMatchWindow::receiveInformation(const QString& inStr)
{
    if (!selfBoard)
        return;
    Guarded([&] {
        // The new serial makes a question still open from this game come back as Void, so its word
        // is not sent.
        ++FGameSerial;
        Timer1->Stop();
        Timer2->Stop();
        SetButtonPanelMode(0);
        const TResultCode code = LookUpResultCode(inStr);
        // Seat and playing are read here because the mode and isPlaying are reset further down,
        // and the sound, pictures and message depend on them.
        const int32_t seat = SeatColour();
        const bool playing = seat != 0 || isPlaying;
        const bool decided = code.Winner == TWinner::Black || code.Winner == TWinner::White;
        // Meaningful only together with decided: a draw or a pending result also gives 2 here.
        const int32_t winner = code.Winner == TWinner::Black ? 1 : 2;
        if (decided && playing) {
            PlaySound(code.Sound);
            StartResultAnimation(seat == winner ? 1 : 2);
        } else if (code.Winner == TWinner::Draw && seat != 0) {
            StartResultAnimation(0);
        } else if (code.Winner == TWinner::Pending && playing) {
            PlaySound(code.Sound);
        }
        if (code.ZeroesWait && !brokenLayout->isHidden())
            brokentimeText->setText(QStringLiteral("00:00"));
        // The winner tells whose time ran out: a win for black puts the loss text on white's
        // clock.
        if (code.LossOnTime) {
            const bool whiteLost = code.Winner == TWinner::Black;
            brokentimeText->setText(QStringLiteral("00:00"));
            (whiteLost ? wpTimeText : bpTimeText)->setText(QStringLiteral("超时负"));
            if (FPolicy.LossOnTimeFillsBar) {
                QProgressBar* bar = whiteLost ? wptime : bptime;
                bar->setValue(qBound(bar->minimum(), 30, bar->maximum()));
            }
        }
        // Held back so that it follows the result line in the log.
        QString earnings;
        if (decided) {
            // A player sees the outcome on the own picture, win or lost; a room without a seat
            // marks the winner's picture.
            if (seat != 0) {
                (seat == 1 ? bpImage : wpImage)
                    ->LoadPicture(filepath, seat == winner ? QStringLiteral("radiz/win.bmp")
                                                           : QStringLiteral("radiz/lost.bmp"));
                if (!isBisai) {
                    // An ordinary game counts from move 10 on: one ended at move 9 gets the "not
                    // recorded" message. A capture game (GameProperty 3) counts at any length,
                    // provided the record has a current step.
                    const bool counts = selfPu && selfPu->GetCurrentStep() &&
                                        (CurrentMoveNumber() >= 10 || GameProperty == 3);
                    if (!counts)
                        earnings =
                            QStringLiteral("本对局结束时少于10手，棋谱不作记录，积分及胜负情况"
                                           "不发生变动！");
                    else if (seat == winner)
                        earnings = QStringLiteral(
                            "你在对局中获胜，获得1点智慧值！每天最多可获得5点智慧值。");
                    else
                        earnings = QStringLiteral(
                            "你在对局中失利，获得1点勇气值！每天最多可获得5点勇气值。");
                }
            } else {
                (winner == 1 ? bpImage : wpImage)
                    ->LoadPicture(filepath, QStringLiteral("radiz/win.bmp"));
            }
        }
        // Idle: the final position and its marks stay shown.
        FBoardType = taBTLocal;
        selfBoard->SetBoardType(taBTLocal);
        isPlaying = isObserving = false;
        selfBoard->CanClick = false;
        selfBoard->NowShowMoveIndicator = false;
        if (Indicator)
            Indicator->hide();
        playLayout->hide();
        NormalLayout->show();
        AddInformation(code.Text);
        if (!earnings.isEmpty())
            AddInformation(earnings);
    });
}

// Kind picks the picture set in donghuaTimerTimer: 0 draw, 1 win, 2 loss. The counters are reset,
// so a running animation starts over.
void TMatchWindow::StartResultAnimation(int32_t Kind)
{
    NowdonghuaImgIndex = 1;
    NowDonghuaType = Kind;
    NowDonghuaCount = 0;
    donghuaLayout->show();
    donghuaLayout->raise();
    donghuaTimer->Start();
}

// Kind 1 at index 3 loads "shengfu/yin3.png". A frame that cannot be loaded ends the animation at
// once.
void TMatchWindow::donghuaTimerTimer()
{
    static const char* const sets[] = {"ping", "yin", "shu"};
    const QString set = QLatin1String(sets[qBound(0, NowDonghuaType, 2)]);
    const QString frame =
        QStringLiteral("shengfu/%1%2.png").arg(set, QString::number(NowdonghuaImgIndex));
    if (!dhImage->LoadPicture(filepath, frame)) {
        StopResultAnimation();
        return;
    }
    // The index runs 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 = 1.
    NowdonghuaImgIndex = NowdonghuaImgIndex % 4 + 1;
    ++NowDonghuaCount;
    // The count passes 20 on the 21st tick, about 4.2 seconds at 200 ms a tick.
    if (NowDonghuaCount > 20)
        StopResultAnimation();
}

void TMatchWindow::StopResultAnimation()
{
    donghuaTimer->Stop();
    donghuaLayout->hide();
}

} // namespace play
