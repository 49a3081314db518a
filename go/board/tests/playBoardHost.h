#pragma once
// A stand-in for the play board's host, on the board fixture: a play record, the move
// indicator, the two last-move markers and two small one-coloured stone pictures lent as the
// game room lends them, every word recorded and, while Serving, the server's part: a proposal
// comes back as the move of the colour to play ("STEP QD" as "B[QD]").

#include "boardTestUtil.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace play_test {

using board_test::Capture;
using board_test::KoTaken;
using board_test::Move;

// The play board with the operations the tests call directly.
struct TPlayBoard : go::forplay::TvgWQBoard {
    using go::TvgWQBoard::HandleRulesMessage;
    using go::TvgWQBoard::SelfDraw;
};

// The colours of the lent stone pictures.
inline const QColor BlackPicture(20, 20, 70);
inline const QColor WhitePicture(235, 235, 190);

// A one-coloured stone picture.
inline QImage StonePicture(const QColor& Colour)
{
    QImage i(6, 6, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

class PlayBoardTest : public board_test::TBoardFixture<TPlayBoard, go::forplay::TAliasQipu> {
protected:
    void SetUp() override
    {
        TBoardFixture::SetUp();
        Lend();
        Reply = [this](const QString& Msg) {
            if (Serving && Msg.startsWith(u"STEP "))
                Board->ReceiveStep(QString(Board->GetCurrentColor() == 1 ? "B[" : "W[") +
                                   Msg.mid(5) + "]");
        };
    }

    // A new board of Side x Side pixels, set up as the game room sets it up.
    void MakePlay(int Side)
    {
        Make(Side);
        Lend();
    }
    // What the room lends and sets after creating the board.
    void Lend()
    {
        Board->SetShowCor(true);
        Board->SetQiBuffer(StonePicture(WhitePicture), StonePicture(BlackPicture));
        Board->SetBoardType(taBTLocal);
        Small = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, Board.get());
        Large = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, Board.get());
        Board->SetActiveIndicator(Small, 9, 9);
        Board->SetActiveIndicator1(Large, 9, 9);
        Board->ShowIndicator(true);
    }
    // The words of a release over the 1-based point.
    QStringList Release(int Column, int Row)
    {
        return WordsOf([&] { Click(Column, Row); });
    }
    // The last-move markers lent to the board (its children, freed with it).
    go::forplay::TBoardMarker* Small = nullptr;
    go::forplay::TBoardMarker* Large = nullptr;
    // The host answers proposals as the server does.
    bool Serving = false;
};

} // namespace play_test
