#include "go/board/vg_boards_fordead_work.h"

namespace go::answer {

const TBoardForm& TBoardForm::Answer()
{
    static const TBoardForm form;
    return form;
}

TvgWQBoard::TvgWQBoard(QWidget* Owner) : go::work::TvgWQBoard(Owner, TBoardForm::Answer()) {}

void TvgWQBoard::SetCurrentChosenPoint()
{
    const go::TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    CurrentChosePoint = pu ? ChosenPointAnswer(node ? node : pu->InitStep.get()) : QString();
    SelfDraw();
}

void TvgWQBoard::PlayFollowed(go::TStepNode* Followed)
{
    // The host's handlers may change the record: the moves are read before they run.
    const uint8_t colour = Followed->sColor, x = Followed->x, y = Followed->y;
    const go::TStepNode* reply = Followed->nextNode;
    const uint8_t replyColour = reply ? reply->sColor : 0;
    const uint8_t replyX = reply ? reply->x : 0, replyY = reply ? reply->y : 0;
    pu->SetCurrentStep(Followed);
    SendOut(QStringLiteral("FSTEP ") + AnswerText(colour, x, y));
    if (reply && pu && pu->GetCurrentStep() == Followed) {
        GotoStep(-3);
        // A pass is reported as the record writes it.
        const bool pass = replyY == 250 || replyY == 254;
        const QString text = !pass              ? AnswerText(replyColour, replyX, replyY)
                             : replyColour == 1 ? QStringLiteral("B[WW];")
                                                : QStringLiteral("W[WW];");
        SendOut(QStringLiteral("FSTEP ") + text);
    } else {
        GotoStep(0);
    }
    if (Indicators.selfIndicator)
        Indicators.selfIndicator->hide();
}

void TvgWQBoard::IndicatorClick()
{
    // Before any hover the indicator names no point.
    if (!CanClick || !Geometry().OnBoard(CurX, CurY))
        return;
    if (go::TStepNode* node = pu ? pu->GetCurrentStep() : nullptr) {
        if (ChoosePoint(node, PointLetters(CurX, CurY)))
            return;
        if (go::TStepNode* followed = node->CheckNode(PointKey(CurX, CurY))) {
            PlayFollowed(followed);
            return;
        }
        if (OnSendOut) {
            SendOut(QStringLiteral("NULL"));
            SendOut(QStringLiteral("FSTEP ") + AnswerText(GetCurrentColor(), CurX, CurY));
        }
    }
    // The host has handled the words above: a move it played makes the point taken, and a
    // move that goes on is not proposed on.
    const go::TStepNode* now = pu ? pu->GetCurrentStep() : nullptr;
    if (now && now->nextNode)
        return;
    ProposeMove(uint8_t(GetCurrentColor()));
}

} // namespace go::answer
