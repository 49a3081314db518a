/*
 * Shows one go problem on a board enlarged to the area its stones occupy. Install comes first,
 * because apart from the destructor and FitBoardToStones the methods that use the board or record
 * do not check for them. The record is then filled by ClearRecord or ReadRecord, and sizing,
 * numbering and replay act on the board. The pane owns both objects, and the board reads the
 * record through the plain pointer pu, so the record has to outlive the board.
 */
#include "homework/problemBoardPane.h"

#include <QResizeEvent>

#include "common/myUtils.h"
#include "go/board/boardPaint.h"
#include "go/board/vg_boards.h"
#include "go/record/aliasQipu.h"
#include "homework/LogUtils.h"
#include "homework/yanjiuF.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

TProblemBoardPane::TProblemBoardPane(QWidget* Parent) : QWidget(Parent)
{
    setAttribute(Qt::WA_StyledBackground, true);
    // A large board is enlarged to the problem's stones; the pane shows that part of it.
    MarkCropping(this);
}

TProblemBoardPane::~TProblemBoardPane()
{
    // The board reads the record until it goes.
    if (FBoard)
        FBoard->pu = nullptr;
    // FRecord is a member and is freed only after this body, so deleting the board here keeps the
    // order right.
    delete FBoard;
    FBoard = nullptr;
}

// Takes over both objects; the destructor deletes the board. Call it once per pane, as a board
// installed earlier is not deleted.
void TProblemBoardPane::Install(go::TvgWQBoard* Board, std::unique_ptr<go::TAliasQipu> Record)
{
    FBoard = Board;
    FRecord = std::move(Record);
    FBoard->setObjectName(QStringLiteral("board"));
    FBoard->SetQiBuffer(go::ShadedStone(64, 64, 2), go::ShadedStone(64, 64, 1));
    FBoard->SetBoardsize(19);
    FBoard->SetQiziAndBoardtype(QStringLiteral("12"));
    FBoard->SetBoardType(taBTLocal);
    FBoard->SetWriteCount(false);
    FBoard->SetShowCor(true);
    FCursor = NewBoardMarker(FBoard, true, QStringLiteral("movecursor"));
    FBoard->SetIndicator(FCursor, 9, 9);
    FCursor->resize(2, 2);
    FCursor->hide();
    FIndicator = NewBoardMarker(FBoard, false, QStringLiteral("newIndicator"));
    FBoard->SetActiveIndicator(FIndicator, 9, 9);
    FBoard->ShowIndicator(true);
    FBoard->pu = FRecord.get();
}

void TProblemBoardPane::ClearRecord(int32_t QipuType)
{
    FRecord->ClearAll();
    FRecord->QipuType = go::TEditType(QipuType);
    FBoard->Clear();
    // Set again after Clear, so the board is tied to the record whatever Clear did with the
    // pointer.
    FBoard->pu = FRecord.get();
}

bool TProblemBoardPane::ReadRecord(TMemoryStream& Stream)
{
    try {
        // A stream that has just been written stands at its end, so it is rewound before loading.
        Stream.SetPosition(0);
        FRecord->LoadFromStream(Stream);
        return true;
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("TProblemBoardPane"), this,
                                 QStringLiteral("a record that does not read: ") +
                                     QString::fromUtf8(e.what()));
        // The exception ends here and the caller sees only false. The record is not restored, so
        // its content should not be relied on after a failure.
        return false;
    }
}

bool TProblemBoardPane::ReadRecord(const QString& Text)
{
    try {
        FRecord->LoadFromString(Text);
        return true;
    } catch (const std::exception& e) {
        TLogger::GetInstance().d(QStringLiteral("TProblemBoardPane"), this,
                                 QStringLiteral("a record text that does not read: ") +
                                     QString::fromUtf8(e.what()));
        return false;
    }
}

void TProblemBoardPane::SizeFromRecord(bool SevenIs19)
{
    int32_t size = FRecord->BoardSize;
    // Sizes outside 1 to 19 become 19, so 0 and 21 both give 19 while 9 and 13 stay. A 7 becomes
    // 19 only when the caller asks for it.
    if (size <= 0 || size > 19 || (SevenIs19 && size == 7))
        size = 19;
    FBoard->SetBoardsize(size);
}

void TProblemBoardPane::StartNumbering()
{
    FBoard->SetWriteCount(true);
    FBoard->SetContinueCount(true);
    FBoard->CountStart = 1;
}

void TProblemBoardPane::FirstPosition()
{
    FBoard->GotoStep(-4);
}

void TProblemBoardPane::ReplayMoves(const QString& Moves)
{
    QString rest = Moves, move;
    while (!rest.trimmed().isEmpty()) {
        // Each pass takes one field off the front, and ReceiveStep gets it with its ";" put back.
        // "a; ;b" therefore plays "a;" and "b;", the blank field being skipped.
        CutFirstField(rest, u';', move);
        if (!move.trimmed().isEmpty())
            FBoard->ReceiveStep(move.trimmed() + u';');
    }
}

double TProblemBoardPane::AreaSide() const
{
    // Never below 1, so a pane without any area still gives the fit a usable side.
    return std::max(1, std::min(width(), height()));
}

void TProblemBoardPane::FitBoardToStones()
{
    // A resize can arrive before Install has supplied the board.
    if (!FBoard)
        return;
    const boardFit::TStoneExtents stones{FRecord->mostLeft(), FRecord->mostTop(),
                                         FRecord->mostRight(), FRecord->mostBottom()};
    const double side = AreaSide();
    FLastFit = boardFit::ProblemBoardFit(FBoard->BoardSize(), stones, side);
    double x = FLastFit.X, y = FLastFit.Y;
    // For a cropped board the fit's own offsets stand. A whole one in a 400 by 300 pane has side
    // 300 and lands at x 50, y 0.
    if (!FLastFit.Cropped) {
        // A whole board is centred in the pane.
        x = (width() - side) / 2;
        y = (height() - side) / 2;
    }
    const int s = std::max(1, int(std::lround(FLastFit.Side)));
    FBoard->setGeometry(int(std::lround(x)), int(std::lround(y)), s, s);
    FBoard->refreshBoard();
}

void TProblemBoardPane::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FitBoardToStones();
}

} // namespace homework
