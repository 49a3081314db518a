/*
 * Runs a problem on the board: it judges picked points, follows clicks that match the record and
 * answers them with the record's next move after a delay. A click tries these cases in that order,
 * and one that matches none is reported or proposed to the host. Following a move stores the
 * record and the node, then starts the timer, whose callback plays the reply only if both are
 * still current. Host handlers run inside SendOut and may change the record, so the current step
 * is fetched again before the code relies on it. Clearing the board or loading a record cancels
 * the wait.
 */
#include "go/board/vg_boards_fordead_work_forstudent.h"

#include <QFileInfo>

#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/qipuText.h"
#include "platform/rtl/missingFiles.h"
#include "platform/rtl/sysUtils.h"

namespace go::work {

std::unique_ptr<go::TaliasRealBoard> TBoardForm::NewRulesBoard(uint8_t Size) const
{
    return std::make_unique<work::TaliasRealBoard>(Size);
}

std::unique_ptr<go::TNewNumericBoard> TBoardForm::NewNumericBoard(uint8_t Size) const
{
    return std::make_unique<work::TNewNumericBoard>(Size);
}

const TBoardForm& TBoardForm::Work()
{
    static const TBoardForm form;
    return form;
}

TvgWQBoard::TvgWQBoard(QWidget* Owner) : TvgWQBoard(Owner, TBoardForm::Work()) {}

TvgWQBoard::TvgWQBoard(QWidget* Owner, const TBoardForm& Form) : go::TvgWQBoard(Owner, Form)
{
    FNextStepTimer.OnTimer = [this] {
        // Stopped first, so each start gives one run, and a callback that starts the timer again
        // is not undone.
        FNextStepTimer.Stop();
        if (OnNextStepProc)
            OnNextStepProc();
    };
    Guarded(TBoardOp::Create, "Error in Tvgwqboard.create", [this] {
        // Both pictures are optional: a missing file leaves the board without it, silently.
        LoadStonePackage();
        const QString bitmap = FPrjPath + QStringLiteral("radiz/board1.png");
        if (AskedFileExists(bitmap))
            chessBoardBMP.load(bitmap);
    });
}

TvgWQBoard::~TvgWQBoard() = default;

void TvgWQBoard::ClearChosenPointMarkers()
{
    // A marker already destroyed along with its parent reads as null here, and deleting null does
    // nothing.
    for (const QPointer<QLabel>& marker : AllChosenPoint)
        delete marker.data();
    AllChosenPoint.clear();
}

bool TvgWQBoard::DrawChosenPoints(const TBoardGeometry& G)
{
    // The markers are rebuilt from the string on each pass, so old ones must go first or they
    // would pile up. With "DDQ" the first pair gets its marker, then the lone Q at index 2 ends
    // the pass with false.
    ClearChosenPointMarkers();
    for (qsizetype k = 0; k < CurrentChosePoint.size(); k += 2) {
        // A dangling character ends the marks pass too.
        if (k + 1 >= CurrentChosePoint.size())
            return false;
        const int32_t x = GetCorNumber(CurrentChosePoint[k]);
        const int32_t y = GetCorNumber(CurrentChosePoint[k + 1]);
        // A pair that names no point of this board is skipped, and the pairs after it are still
        // drawn.
        if (!G.OnBoard(x, y))
            continue;
        auto* marker = new QLabel(graphLayer());
        marker->setObjectName(QStringLiteral("chosenLayout"));
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        marker->setStyleSheet(QStringLiteral("QLabel#chosenLayout { background: rgba(0,160,0,80);"
                                             " border: 2px solid rgba(0,120,0,220); }"));
        marker->setGeometry(RoundedRect(G.Cell(x, y)));
        marker->show();
        AllChosenPoint.append(marker);
    }
    return true;
}

QString TvgWQBoard::ChosenPointAnswer(const go::TStepNode* Node) const
{
    // The cast gives null both for a null node and for a node of another form, so either one
    // yields an empty answer, which callers read as "no points asked for".
    const auto* node = dynamic_cast<const work::TStepNode*>(Node);
    return node ? node->getchosenPoint() : QString();
}

void TvgWQBoard::UpdateIndicatorAt(int32_t i, int32_t j)
{
    // Without a current move the indicator stays over setup stones; a move that asks for
    // chosen points lets any point be chosen, stones included.
    const go::TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (!node)
        return;
    if (!ChosenPointAnswer(node).isEmpty())
        Indicators.selfIndicator->show();
    else
        go::TvgWQBoard::UpdateIndicatorAt(i, j);
}

void TvgWQBoard::CancelReply()
{
    // OnNextStepProc keeps its old callback, which is harmless while the timer is off: the next
    // followed move replaces it before starting the timer.
    FNextStepTimer.Stop();
    FReplyRecord = nullptr;
    FReplyNode = nullptr;
}

void TvgWQBoard::ResetFormState()
{
    CancelReply();
    LastClickCor.clear();
    CurrentChosePoint.clear();
    // Differs from the member's initial value of false: after a reset the board expects an answer.
    NeedResponse = true;
    IsCustomedExercise = false;
    CurrentChessColorForCustom = 0;
    ClearChosenPointMarkers();
}

void TvgWQBoard::LoadFromString(const QString& inStr)
{
    // Blank text leaves a waiting reply alone. For other text the cancel comes before the load, so
    // the timer cannot answer into the new record.
    if (!Trim(inStr).isEmpty())
        CancelReply();
    go::TvgWQBoard::LoadFromString(inStr);
}

void TvgWQBoard::SetIndicator_EX(QAbstractButton* theIndi, int32_t i, int32_t j)
{
    Indicators.selfIndicator = theIndi;
    if (!theIndi)
        return;
    WireIndicator(theIndi, false, false);
    const double s = TBoardGeometry(FBoardSize, width(), height(), true).Step();
    // The square is centred on the point: with a step of 30 and i = 4 it starts at 110 and is 20
    // wide, so its middle is 120.
    TBoardIndicators::Place(theIndi, QRectF(s * i - s / 3, s * j - s / 3, s / 1.5, s / 1.5));
}

void TvgWQBoard::SetCurrentChosenPoint()
{
    const go::TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    CurrentChosePoint = node ? ChosenPointAnswer(node) : QString();
    SelfDraw();
}

bool TvgWQBoard::ChoosePoint(const go::TStepNode* Node, const QString& Point)
{
    const QString answer = ChosenPointAnswer(Node);
    if (Trim(answer).isEmpty())
        return false;
    // A repeated pick still returns true, which tells the caller the click is used up, so it is
    // neither followed nor proposed as a move.
    if (FindChosenPoint(CurrentChosePoint, Point) == 0)
        return true;
    CurrentChosePoint += Point;
    // With the answer "DDQQ", picking DD leaves QQ open and gives 1, and picking QQ next gives 0.
    // A wrong pick stays in the string, so later verdicts remain negative until the picks are
    // reset or replaced.
    const int32_t verdict = CompareChosenPointSets(CurrentChosePoint, answer);
    SendOut(verdict < 0    ? QStringLiteral("CHOSENWRONG")
            : verdict == 1 ? QStringLiteral("CHOSENVALID")
                           : QStringLiteral("CHOSENOK"));
    if (Indicators.selfIndicator)
        Indicators.selfIndicator->hide();
    SelfDraw();
    return true;
}

QString TvgWQBoard::AnswerText(int32_t Colour, int32_t Column, int32_t Row)
{
    // With no valid colour the text is empty, so a report built from it carries its keyword alone.
    if (Colour != 1 && Colour != 2)
        return {};
    return QString(Colour == 1 ? QStringLiteral("B[") : QStringLiteral("W[")) +
           PointLetters(Column, Row) + QStringLiteral("];");
}

void TvgWQBoard::IndicatorClick()
{
    // A click during the wait would move the record away from the node the reply belongs to, so it
    // is dropped.
    if (FNextStepTimer.Enabled() || !CanClick)
        return;
    // Before any hover the indicator names no point.
    if (!Geometry().OnBoard(CurX, CurY))
        return;
    const QString xy = PointLetters(CurX, CurY);
    LastClickCor = xy;
    // The colour the free move is checked for at the end; 0: the colour to play.
    int32_t check = 0;
    if (go::TStepNode* node = pu ? pu->GetCurrentStep() : nullptr) {
        if (ChoosePoint(node, xy))
            return;
        if (go::TStepNode* followed = node->CheckNode(PointKey(CurX, CurY))) {
            // The host's handlers may change the record: the move is read before they run.
            const uint8_t colour = followed->sColor, x = followed->x, y = followed->y;
            // The record moves on before the report goes out, so the host's handler already finds
            // the followed move as the current one.
            pu->SetCurrentStep(followed);
            GotoStep(0);
            SendOut(QStringLiteral("FSTEP ") + AnswerText(colour, x, y));
            // Swaps the two colours, 1 to 2 and 2 to 1, so the next answer is expected from the
            // other side.
            if (IsCustomedExercise)
                CurrentChessColorForCustom = uint8_t(3 - colour);
            // The old pointer is only compared, not read, because the handler may have freed its
            // node; the fields are used through the freshly fetched step.
            if (go::TStepNode* now = pu ? pu->GetCurrentStep() : nullptr; now == followed) {
                if (now->nextNode) {
                    // Both are set before the timer starts, since PlayReply refuses to run unless
                    // they match the board.
                    FReplyRecord = pu;
                    FReplyNode = now;
                    OnNextStepProc = [this] { PlayReply(); };
                    FNextStepTimer.Start();
                } else if (now->NodeEnd == tneNone) {
                    // A line that ends here without a verdict of its own counts as a failed
                    // attempt; an end already marked is left as it is.
                    now->NodeEnd = tneError;
                }
            }
            if (Indicators.selfIndicator)
                Indicators.selfIndicator->hide();
            return;
        }
        if (NeedResponse) {
            if (OnSendOut) {
                // At the first node of the main line the colour comes from the record's content
                // instead of from the move before it.
                const bool firstOfTopLine = !node->preNode && !pu->checkIfInBranch();
                const int32_t colour = IsCustomedExercise ? CurrentChessColorForCustom
                                       : firstOfTopLine   ? GetFirstColor(*pu->GetContent())
                                                          : GetCurrentColor();
                const QString text = AnswerText(colour, CurX, CurY);
                SendOut(QStringLiteral("FSTEP ") + text);
                SendOut(QStringLiteral("NULL ") + text);
                // Keeps the proposal below in the colour just reported. A custom exercise leaves
                // 0, so ProposalColour decides there.
                check = IsCustomedExercise ? 0 : colour;
            }
        } else if (!ProposeMove(ProposalColour())) {
            return;
        }
    }
    // The host has handled the words above: a move it played makes the point taken.
    const go::TStepNode* now = pu ? pu->GetCurrentStep() : nullptr;
    // A current move that already has a successor is not proposed on, whether or not a handler
    // moved the record.
    if (now && now->nextNode)
        return;
    const int32_t colour = check == 0 ? ProposalColour() : check;
    if (colour == 1 || colour == 2)
        ProposeMove(uint8_t(colour));
}

void TvgWQBoard::PlayReply()
{
    // A record cleared, loaded or replaced in the meantime has no reply to play.
    if (!pu || pu != FReplyRecord || pu->GetCurrentStep() != FReplyNode)
        return;
    // Cleared before anything else runs, so a second call finds no stored record and returns at
    // the check above.
    FReplyRecord = nullptr;
    FReplyNode = nullptr;
    GotoStep(-3);
    const go::TStepNode* reply = pu ? pu->GetCurrentStep() : nullptr;
    if (!reply)
        return;
    // Copied before the report, because a handler may free the node and the colour is needed
    // afterwards.
    const uint8_t colour = reply->sColor, x = reply->x, y = reply->y;
    SendOut(QStringLiteral("FSTEP ") + AnswerText(colour, x, y));
    if (IsCustomedExercise)
        CurrentChessColorForCustom = uint8_t(3 - colour);
    // An unsolved end of the line, unless the host has moved on meanwhile.
    go::TStepNode* now = pu ? pu->GetCurrentStep() : nullptr;
    // The comparison with reply comes before the node's fields are read, so the end is marked only
    // on the move just played and not on one the host has since gone to.
    if (now && now == reply && !now->nextNode && now->NodeEnd == tneNone) {
        now->NodeEnd = tneError;
        SendOut(QStringLiteral("1"));
    }
}

} // namespace go::work
