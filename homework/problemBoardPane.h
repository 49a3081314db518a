#pragma once
// What the teacher's three problem boards share: a board control with its record in a square
// area that clips it, loaded from a record stream or a record text, sized from the record,
// fitted to the record's stones, numbered from 1 and shown at the first position.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>

#include "homework/boardFit.h"

class QAbstractButton;
class TMemoryStream;

namespace go {
class TAliasQipu;
class TvgWQBoard;
} // namespace go

namespace homework {

class TProblemBoardPane : public QWidget {
public:
    ~TProblemBoardPane() override;

    go::TvgWQBoard* BoardControl() const { return FBoard; }
    go::TAliasQipu* Record() const { return FRecord.get(); }
    const boardFit::TBoardFit& LastFit() const { return FLastFit; }

    // Clears the record (of kind QipuType) and the board.
    void ClearRecord(int32_t QipuType);
    // Reads the record; false, with a log line, when it does not read.
    bool ReadRecord(TMemoryStream& Stream);
    bool ReadRecord(const QString& Text);
    // Gives the board the record's size: 19 when the record has none, and for a stored size
    // of 7 when SevenIs19.
    void SizeFromRecord(bool SevenIs19);
    // Move numbers on, continued, counted from 1.
    void StartNumbering();
    // The first position of the line.
    void FirstPosition();
    // Plays Moves ("B[pd];W[qc];") onto the board one move at a time.
    void ReplayMoves(const QString& Moves);
    // Sizes and places the board in the pane for the record's stones.
    void FitBoardToStones();
    // The square part of the pane the board is fitted in.
    double AreaSide() const;

protected:
    explicit TProblemBoardPane(QWidget* Parent);
    // Takes the board (a child of this pane) and the record it shows.
    void Install(go::TvgWQBoard* Board, std::unique_ptr<go::TAliasQipu> Record);
    void resizeEvent(QResizeEvent* Event) override;

    go::TvgWQBoard* FBoard = nullptr;
    std::unique_ptr<go::TAliasQipu> FRecord;
    QAbstractButton* FCursor = nullptr;    // "movecursor"
    QAbstractButton* FIndicator = nullptr; // "newIndicator"
    boardFit::TBoardFit FLastFit;
};

} // namespace homework
