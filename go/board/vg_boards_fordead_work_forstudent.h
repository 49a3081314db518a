#pragma once
// The work board: the form of the board control on the homework program's student work
// screens. Beside the core it holds the exercise state of a problem (answer expected, custom
// exercise, chosen points with their markers on the marks layer), the board bitmap loaded at
// creation, and the automatic reply: a click that follows a move of the record is answered
// with the record's next move half a second later. It stays on the hovered point's indicator
// while the current move asks for chosen points. Its rules board and move-number board are
// the work forms (no "23 " report; Reset reports its own failure).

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

    // Installs the move indicator at a point of the labelled layout whatever ShowCor holds
    // (negative values put it off the board); only its click is wired.
    void SetIndicator_EX(QAbstractButton* theIndi, int32_t i, int32_t j);
    // The points chosen so far.
    QString GetCurrentChosenPoint() const { return CurrentChosePoint; }
    // Takes the whole chosen-point answer of the current move as chosen, and redraws.
    virtual void SetCurrentChosenPoint();

    // The click on the move indicator: a chosen point judged ("CHOSENWRONG", "CHOSENVALID",
    // "CHOSENOK"); a move of the record followed ("FSTEP ") and answered 500 ms later; an
    // answer outside the record ("FSTEP ", "NULL "); or a proposal ("STEP "). Ignored while
    // a reply is pending.
    void IndicatorClick() override;
    // A load cancels a pending reply.
    void LoadFromString(const QString& inStr) override;

protected:
    // A form derived from this one, with its own policy.
    TvgWQBoard(QWidget* Owner, const TBoardForm& Form);

    bool DrawChosenPoints(const TBoardGeometry& G) override;
    void UpdateIndicatorAt(int32_t i, int32_t j) override;
    // The exercise state and a pending reply.
    void ResetFormState() override;
    // The chosen-point answer of a node: that of the work form's nodes, none for others.
    virtual QString ChosenPointAnswer(const go::TStepNode* Node) const;
    // A click at Point on a move that asks for chosen points: a new point joins the chosen
    // ones and the verdict on them is sent ("CHOSENWRONG", "CHOSENVALID", "CHOSENOK"), the
    // move indicator hides and the board redraws; a point chosen already does nothing. False,
    // with nothing done, when Node asks for none.
    bool ChoosePoint(const go::TStepNode* Node, const QString& Point);
    // Frees the chosen-point markers.
    void ClearChosenPointMarkers();
    // Cancels a pending reply.
    void CancelReply();
    // The record's reply to Followed, run by the timer: shows the next move and reports it.
    void PlayReply();
    // "B[" or "W[" of Colour, the point's two letters and "];"; empty for no colour.
    static QString AnswerText(int32_t Colour, int32_t Column, int32_t Row);

    QImage chessBoardBMP;                   // loaded at creation; not drawn
    QList<QPointer<QLabel>> AllChosenPoint; // the chosen-point markers
    // The record and the move a pending reply answers; the reply runs only while the board
    // still shows that record at that move.
    go::TAliasQipu* FReplyRecord = nullptr;
    const go::TStepNode* FReplyNode = nullptr;
};

} // namespace go::work
