#pragma once
// The answer board laid over the problem board frame's own board: it shows the problem with
// its correct answer (the solution line, or the points to choose).

#include <QString>
#include <memory>

#include "homework/problemBoardPane.h"

class TMemoryStream;

namespace go::answer {
class TvgWQBoard;
}
namespace go::work {
class TAliasQipu;
}

namespace homework {

class TRigthModeBoardFrame : public TProblemBoardPane {
public:
    explicit TRigthModeBoardFrame(QWidget* Parent);
    ~TRigthModeBoardFrame() override;

    go::answer::TvgWQBoard* Board() const;
    go::work::TAliasQipu* AnswerRecord() const;

    // A record (the answer moves are kept, not shown).
    void LoadDataToFrame(TMemoryStream& AStream, const QString& StepStr);
    // A platform problem's question (a record text) and answer.
    void LoadDataToFrame(const QString& AQuestion, const QString& AAnswer);
    // Reloads the record from the kept stream (AIsStream) or question text, at its first
    // position.
    void ResetBoard(bool AIsStream);

private:
    void LoadKept(bool AIsStream);

    std::unique_ptr<TMemoryStream> FStream;
    QString FStepStr;
    QString FQuestion;
    QString FAnswer;
};

} // namespace homework
