// The class screen's lesson board: its making and place, the lesson frames it shows, and the
// operations of interactive play and of the answer choice.
#include "classroom/XBoardFrame.h"
#include "classroom/vg_boards_lesson.h"

namespace classroom {

void TWQBoardFrame::makeBoard()
{
    xBoard = new go::lesson::TvgWQBoard(Rectangle1);
    xBoard->SetShowCor(true);
    xBoard->SetQiBuffer(PaintedStone(false), PaintedStone(true));
    xBoard->OnSendOut = [this](QString& Msg) { boardWord(Msg); };
    xBoard->SetBoardType(taBTLocal);
    xBoard->JustReadStream = true;
    xBoard->show();

    Indicator = new TIndicatorButton(xBoard, QStringLiteral("movecursor"));
    xBoard->NowShowMoveIndicator = true;
    xBoard->SetIndicator(Indicator, 9, 9);
    Indicator->resize(2, 2);

    xBoard->pu = &selfPu;
    xBoard->SetBoardsize(19);
    selfPu.BoardSize = xBoard->BoardSize();

    ActiveIndicator = new TIndicatorButton(xBoard, QStringLiteral("newIndicator"));
    xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
    xBoard->ShowIndicator(true);
    xBoard->refreshBoard();
}

void TWQBoardFrame::placeBoard(const QRectF& Area)
{
    if (!xBoard)
        return;
    Place(xBoard, Area);
    xBoard->refreshBoard();
}

void TWQBoardFrame::clearBoard()
{
    if (xBoard)
        xBoard->Clear();
}

void TWQBoardFrame::ReadFrameImageFromStream(TMemoryStream& theStream)
{
    // Lesson frames that come during interactive play are dropped.
    if (xBoard && xBoard->JustReadStream)
        xBoard->ReadFrameImageFromStream(theStream);
}

void TWQBoardFrame::SetWriteCount(uint8_t inByte)
{
    if (xBoard)
        xBoard->SetWriteCount(inByte == 1);
}

void TWQBoardFrame::boardWord(QString&)
{
    // The board's proposals and choices belong to interactive play and the answer choice.
}

void TWQBoardFrame::ReceivePlayInfo(TMemoryStream&) {}

void TWQBoardFrame::ReceivePuInfo(TMemoryStream&) {}

void TWQBoardFrame::ReceiveAstep(TMemoryStream&) {}

void TWQBoardFrame::ReceiveFinishSignal(TMemoryStream&) {}

void TWQBoardFrame::setcolor(uint8_t) {}

void TWQBoardFrame::SetSelectPoint(int32_t, const QString&) {}

} // namespace classroom
