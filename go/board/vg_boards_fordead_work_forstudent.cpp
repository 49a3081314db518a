#include "go/board/vg_boards_fordead_work_forstudent.h"

#include <QFileInfo>

#include "go/record/qipuText.h"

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

TvgWQBoard::TvgWQBoard(QWidget* Owner) : go::TvgWQBoard(Owner, TBoardForm::Work())
{
    FNextStepTimer.OnTimer = [this] {
        FNextStepTimer.Stop();
        if (OnNextStepProc)
            OnNextStepProc();
    };
    Guarded(TBoardOp::Create, "Error in Tvgwqboard.create", [this] {
        // Both pictures are optional: a missing file leaves the board without it, silently.
        LoadStonePackage();
        const QString bitmap = FPrjPath + QStringLiteral("radiz/board1.png");
        if (QFileInfo::exists(bitmap))
            chessBoardBMP.load(bitmap);
    });
}

TvgWQBoard::~TvgWQBoard() = default;

void TvgWQBoard::ClearChosenPointMarkers()
{
    for (const QPointer<QLabel>& marker : AllChosenPoint)
        delete marker.data();
    AllChosenPoint.clear();
}

bool TvgWQBoard::DrawChosenPoints(const TBoardGeometry& G)
{
    ClearChosenPointMarkers();
    for (qsizetype k = 0; k < CurrentChosePoint.size(); k += 2) {
        // A dangling character ends the marks pass too.
        if (k + 1 >= CurrentChosePoint.size())
            return false;
        const int32_t x = GetCorNumber(CurrentChosePoint[k]);
        const int32_t y = GetCorNumber(CurrentChosePoint[k + 1]);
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

QString TvgWQBoard::ChosenPointAnswer(const TStepNode* Node) const
{
    (void)Node;
    return {};
}

void TvgWQBoard::UpdateIndicatorAt(int32_t i, int32_t j)
{
    // Without a current move the indicator stays over setup stones; a move that asks for
    // chosen points lets any point be chosen, stones included.
    const TStepNode* node = pu ? pu->GetCurrentStep() : nullptr;
    if (!node)
        return;
    if (!ChosenPointAnswer(node).isEmpty())
        selfIndicator->show();
    else
        go::TvgWQBoard::UpdateIndicatorAt(i, j);
}

void TvgWQBoard::ResetFormState()
{
    LastClickCor.clear();
    CurrentChosePoint.clear();
    NeedResponse = true;
    IsCustomedExercise = false;
    CurrentChessColorForCustom = 0;
    ClearChosenPointMarkers();
}

} // namespace go::work
