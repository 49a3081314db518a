#pragma once
// The main client's history, homework and course boards of the tests, with their rules board
// and position history in reach, their fixtures, and a printer that writes PDF files.

#include <QTemporaryDir>

#include "boardTestUtil.h"
#include "go/board/forms/vg_boards.h"
#include "go/board/forms/vg_boards_fordead.h"
#include "go/board/forms/vg_boards_forzuoye.h"
#include "platform/ui/printer.h"

namespace board_test {

// A form with its rules board and history in reach.
template <class TForm> struct TFormOf : TForm {
    using go::TvgWQBoard::AddBoardShapeString;
    using go::TvgWQBoard::getCurrentBoardShape;
    using go::TvgWQBoard::SelfDraw;
    using TForm::TForm;

    go::TaliasRealBoard& Rules() { return *this->selfBoard; }
    // Whether the rules board takes a Colour stone at the 1-based point.
    bool Legal(int Column, int Row, uint8_t Colour)
    {
        return this->selfBoard->inStepCheck(uint8_t(Column - 1), uint8_t(Row - 1), Colour, 0);
    }
};

using THistory = TFormOf<go::history::TvgWQBoard>;
using THomework = TFormOf<go::forzuoye::TvgWQBoard>;

// The course board with its hit test and frame parts in reach.
struct TCourse : TFormOf<go::kecheng::TvgWQBoard> {
    using go::kecheng::TvgWQBoard::SelectDrawingAt;
    using TFormOf::TFormOf;
};

using HistoryTest = TBoardFixture<THistory>;
using HomeworkTest = TBoardFixture<THomework>;
using CourseTest = TBoardFixture<TCourse>;

// A printer writing PDF files into a fresh folder and a print dialog answered by the test.
struct TPdfPrintSetup {
    TPdfPrintSetup() : Pdf(Dir.filePath(QStringLiteral("record.pdf")))
    {
        SetPrinter(&Pdf);
        SetPrintDialogService(&Dialog);
    }
    ~TPdfPrintSetup()
    {
        SetPrinter(nullptr);
        SetPrintDialogService(nullptr);
    }
    TPdfPrintSetup(const TPdfPrintSetup&) = delete;
    TPdfPrintSetup& operator=(const TPdfPrintSetup&) = delete;
    QTemporaryDir Dir;
    TPrinter Pdf;
    TPrintDialogRecorder Dialog;
};

// Count moves that take nothing: alternate colours along every other row from the top.
inline QStringList DistinctMoves(int Count)
{
    QStringList moves;
    for (int k = 0; k < Count; ++k)
        moves.append(Move(k % 2 == 0 ? 1 : 2, k % 19 + 1, 2 * (k / 19) + 1));
    return moves;
}

} // namespace board_test
