#pragma once
// The work board: the form of the board control on the homework program's student work
// screens. Beside the core it holds the exercise state of a problem (answer expected, custom
// exercise, chosen points with their markers on the marks layer), the stone package and the
// board bitmap loaded at creation, and the timer of the automatic reply; it stays on the
// hovered point's indicator while the current move asks for chosen points. Its rules board and
// move-number board are the work forms (no "23 " report; Reset reports its own failure).

#include <QLabel>
#include <functional>

#include "go/board/vg_boards.h"

namespace go::work {

// What the work board makes: the work forms of the rules board and the move-number board.
class TBoardForm : public go::TBoardForm {
public:
    std::unique_ptr<go::TaliasRealBoard> NewRulesBoard(uint8_t Size) const override;
    std::unique_ptr<go::TNewNumericBoard> NewNumericBoard(uint8_t Size) const override;

    // The work board's form.
    static const TBoardForm& Work();
};

// The student work board.
class TvgWQBoard : public go::TvgWQBoard {
public:
    explicit TvgWQBoard(QWidget* Owner = nullptr);
    ~TvgWQBoard() override;

    bool NeedResponse = false;              // a problem that expects an answer; on after Clear
    bool IsCustomedExercise = false;        // a custom exercise
    uint8_t CurrentChessColorForCustom = 0; // colour of an answer in a custom exercise
    QString CurrentChosePoint;              // points chosen so far, two letters each
    QString LastClickCor;                   // the indicator click's point; nothing reads it
    TBoardTimer FNextStepTimer{500};        // the automatic reply, 500 ms, off until a reply
    std::function<void()> OnNextStepProc;   // the pending reply, run by the timer

    // The board bitmap read at creation ("radiz/board1.png"); null when missing.
    const QImage& ChessBoardPicture() const { return chessBoardBMP; }
    // The chosen-point markers on the marks layer.
    const QList<QPointer<QLabel>>& ChosenPointMarkers() const { return AllChosenPoint; }

protected:
    bool DrawChosenPoints(const TBoardGeometry& G) override;
    void UpdateIndicatorAt(int32_t i, int32_t j) override;
    void ResetFormState() override;
    // The chosen-point answer of a node; the base record carries none.
    virtual QString ChosenPointAnswer(const TStepNode* Node) const;
    // Frees the chosen-point markers.
    void ClearChosenPointMarkers();

    QImage chessBoardBMP;                                  // loaded at creation; not drawn
    QList<QPointer<QLabel>> AllChosenPoint;                // the chosen-point markers
};

} // namespace go::work
