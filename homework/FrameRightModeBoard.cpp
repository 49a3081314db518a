/*
 * Shows a problem on the answer board at its first position. Both loaders keep their input and
 * then call LoadKept, which reads the record afresh; ResetBoard calls it again on the kept input,
 * so a problem can be restarted without its source.
 */
#include "homework/FrameRightModeBoard.h"

#include "common/BasicClass.h"
#include "go/board/vg_boards_fordead_work.h"
#include "go/record/aliasQipu_fordead_work.h"

namespace homework {

TRigthModeBoardFrame::TRigthModeBoardFrame(QWidget* Parent)
    : TProblemBoardPane(Parent), FStream(std::make_unique<TMemoryStream>())
{
    setObjectName(QStringLiteral("RigthModeBoardFrame"));
    auto* board = new go::answer::TvgWQBoard(this);
    Install(board, std::make_unique<go::work::TAliasQipu>());
    // What the board says is not heard here.
    board->OnSendOut = nullptr;
}

TRigthModeBoardFrame::~TRigthModeBoardFrame() = default;

go::answer::TvgWQBoard* TRigthModeBoardFrame::Board() const
{
    return static_cast<go::answer::TvgWQBoard*>(FBoard);
}

go::work::TAliasQipu* TRigthModeBoardFrame::AnswerRecord() const
{
    // The constructor installs a go::work record, which is what makes this cast valid.
    return static_cast<go::work::TAliasQipu*>(FRecord.get());
}

void TRigthModeBoardFrame::LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr)
{
    FStream = std::make_unique<TMemoryStream>(AStream.Bytes());
    FStepStr = StepStr;
    LoadKept(true);
}

void TRigthModeBoardFrame::LoadDataToFrame(const QString& AQuestion, const QString& AAnswer)
{
    FQuestion = AQuestion;
    FAnswer = AAnswer;
    LoadKept(false);
}

void TRigthModeBoardFrame::ResetBoard(bool AIsStream)
{
    // The flag must match the loader used last, since the stream and the question text are kept
    // separately and loading one leaves the other as it was.
    LoadKept(AIsStream);
}

void TRigthModeBoardFrame::LoadKept(bool AIsStream)
{
    show();
    raise();
    ClearRecord(0);
    if (AIsStream)
        ReadRecord(*FStream);
    else
        ReadRecord(FQuestion);
    SizeFromRecord(false);
    FitBoardToStones();
    StartNumbering();
    FirstPosition();
}

} // namespace homework
