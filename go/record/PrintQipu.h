#pragma once
// TPrintQipu: prints the main line of a game record as landscape pages, one print document a
// page: a header, a numbered diagram of the page's moves with the notes of moves played on
// taken points below it, and on the right the match name, result, players and a boxed caption
// with the page's move range. The record comes as its legacy line text.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "go/record/PrintBoard.h"

class TStream;

namespace go {

// One printed page: where it stands in the print and the moves it shows.
struct TQipuPage {
    // The page's number, from 1.
    int32_t Number = 1;
    // How many pages the print has.
    int32_t Count = 1;
    // First move numbered on the page.
    int32_t StartHand = 1;
    // Last move drawn; -1 draws all.
    int32_t ShowToHand = -1;
    bool operator==(const TQipuPage&) const = default;
};

// A row letter of a record on a board of Size lines (9 to 19, odd) turned upside down: the
// board letters "A" to "T" without "I" in either case, upper case out. Other characters, and
// every letter for other sizes, come back unchanged.
QChar MirrorRowLetter(QChar Letter, int32_t Size);
// The move tokens of Text (colour, "[", column, row, "]", ";") with their rows mirrored; a
// token "B[0];" is read as "B[00];". A text that is not a run of such tokens gives the empty
// text.
QString reverseQipu(const QString& Text, int32_t BoardSize);
// The move string a diagram is built from: the main line of a record's move text with the
// variations, comments and marks cut out, the rows mirrored so the diagram shows each move on
// the row the record gives it, and a leading handicap placement replaced by its stone list.
// Empty when the moves cannot be read.
QString PrintMoveText(const QString& Moves, int32_t BoardSize);

// A print job of one game record: configured, loaded once, printed once.
class TPrintQipu {
public:
    // The number of moves of the record.
    void SetTotalStep(int32_t ins) { totalSteps = ins; }
    // The page scheme: "-1" one page, "0" 50 moves a page, "1" 100 moves a page.
    void SetPrintTotal(const QString& inS) { puStatus = inS; }
    // The number of moves to print; -1 prints them all.
    void SetPrintStep(int32_t inS) { puStep = inS; }
    // Whether coordinates are printed.
    void SetPrintCord(bool ins) { puCord = ins; }

    // Reads the record from its text: lines end at every carriage return and are trimmed.
    void LoadQipu(const QString& PuStr);
    // Reads the record from a text stream, from its position to its end (a byte-order mark
    // decides the encoding, else the legacy code page).
    void LoadQipu(TStream& AStream);
    // Reads the header and the main line and builds the diagram; a text too short or
    // unreadable leaves no diagram.
    void LoadQipu(const QStringList& AStrList);

    // Asks for a printer and prints every page, once for each copy chosen. A record that
    // cannot be printed shows a message saying why and asks for no printer. Printer
    // failures raise EPrinterError to the caller.
    void PrintOut();

    // The pages the current settings print, in order; empty when nothing can be printed.
    std::vector<TQipuPage> PagePlan() const;
    // Draws one page on a canvas W wide and H high; needs a loaded diagram.
    void DrawPage(TPrintCanvas& Canvas, int32_t W, int32_t H, const TQipuPage& Page);

    // The diagram built by the last successful load; null before it.
    std::unique_ptr<TPrintBoard> PrintBoard;
    // The drawing style of the page being printed.
    TPrintStyle PStyle;
    // Board size from the record's first line; 19 when it is not a number.
    int32_t BoardSize = 19;
    // White player; "不详" when the record leaves it empty.
    QString EditWhite;
    // Black player; "不详" when empty.
    QString EditBlack;
    // Result; "不详" when empty.
    QString EditMatchResult;
    // Match name.
    QString EditMatchName;
    // Date; "不详" when empty.
    QString EditMatchTime;
    // The record's place line, printed as the page title.
    QString EditMatchAddr;
    // Number of moves of the record.
    int32_t totalSteps = 0;
    // Page scheme: "-1" one page, "0" 50 moves a page, "1" 100 moves a page.
    QString puStatus = QStringLiteral("-1");
    // Number of moves to print; -1 all, that is totalSteps.
    int32_t puStep = -1;
    // Print coordinates.
    bool puCord = false;

private:
    // Why the record cannot be printed with the current settings; empty when it can.
    QString PrintProblem() const;
};

} // namespace go
