/*
 * Loads a problem from a stream or from record text, shows its first position and lets stones be
 * placed on it freely. Both loaders run the same sequence: keep the input, show, clear, read, then
 * Finish. Afterwards the board reports points through OnSendOut, and OnStudyBoardMessage turns
 * each into a coloured step that goes back to the board.
 */
#include "homework/FrameChessBoardForStudy.h"

#include "common/BasicClass.h"
#include "go/board/vg_boards_forplay_work.h"
#include "go/record/aliasQipu_forplay_work.h"

namespace homework {

TStudyChessBoard::TStudyChessBoard(QWidget* Parent)
    : TProblemBoardPane(Parent), FStream(std::make_unique<TMemoryStream>())
{
    setObjectName(QStringLiteral("StudyChessBoard"));
    auto* board = new go::study::TvgWQBoard(this);
    Install(board, std::make_unique<go::forplay_work::TAliasQipu>());
    board->OnSendOut = [this](QString& Msg) { OnStudyBoardMessage(Msg); };
}

TStudyChessBoard::~TStudyChessBoard() = default;

go::study::TvgWQBoard* TStudyChessBoard::Board() const
{
    // The cast holds because the constructor installs a go::study board and nothing in this class
    // replaces it.
    return static_cast<go::study::TvgWQBoard*>(FBoard);
}

void TStudyChessBoard::LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr)
{
    FStream = std::make_unique<TMemoryStream>(AStream.Bytes());
    FStepStr = StepStr;
    show();
    raise();
    ClearRecord(0);
    ReadRecord(*FStream);
    Finish();
}

void TStudyChessBoard::LoadDataToFrame(const QString& AQuestion, const QString& AAnswer)
{
    FQuestion = AQuestion;
    FAnswer = AAnswer;
    show();
    raise();
    ClearRecord(0);
    ReadRecord(AQuestion);
    Finish();
}

void TStudyChessBoard::Finish()
{
    SizeFromRecord(false);
    FitBoardToStones();
    StartNumbering();
    FirstPosition();
}

void TStudyChessBoard::OnStudyBoardMessage(QString& Msg)
{
    if (!Msg.startsWith(QLatin1String("STEP ")))
        return;
    // The text after the first space is the point: "STEP dd" gives "dd". A message with nothing
    // but spaces there is dropped.
    const QString point = Msg.mid(Msg.indexOf(u' ') + 1).trimmed();
    if (point.isEmpty())
        return;
    bool black = false;
    switch (PlacingPiecesMode) {
    case TPlacingMode::ppmBlack:
        black = true;
        break;
    case TPlacingMode::ppmWhite:
        black = false;
        break;
    case TPlacingMode::ppmBlackAndWhite:
        // When both colours are placed in turn, the board says whose turn it is: 1 is black,
        // anything else white.
        black = FBoard->GetCurrentColor() == 1;
        break;
    }
    // With black chosen, "STEP dd" reaches the board as "B[dd]".
    FBoard->ReceiveStep((black ? QStringLiteral("B[") : QStringLiteral("W[")) + point + u']');
    FBoard->update();
}

} // namespace homework
