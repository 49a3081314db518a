#pragma once
// The free study board laid over the problem board frame's own board: the teacher places
// black or white stones, or both in turn, on the problem's first position.

#include <QString>
#include <memory>

#include "homework/problemBoardPane.h"

class TMemoryStream;

namespace go::study {
class TvgWQBoard;
}

namespace homework {

enum class TPlacingMode { ppmBlackAndWhite, ppmBlack, ppmWhite };

class TStudyChessBoard : public TProblemBoardPane {
public:
    explicit TStudyChessBoard(QWidget* Parent);
    ~TStudyChessBoard() override;

    go::study::TvgWQBoard* Board() const;
    TPlacingMode PlacingPiecesMode = TPlacingMode::ppmBlackAndWhite;

    // A record and the answer moves (kept, not replayed).
    void LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr);
    // A platform problem's question (a record text) and answer.
    void LoadDataToFrame(const QString& AQuestion, const QString& AAnswer);
    void ResetBoard() {}
    // The board's words: "STEP " and a point places a stone of the chosen colour.
    void OnStudyBoardMessage(QString& Msg);

private:
    void Finish();

    std::unique_ptr<TMemoryStream> FStream;
    QString FStepStr;
    QString FQuestion;
    QString FAnswer;
};

} // namespace homework
