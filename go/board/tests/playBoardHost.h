#pragma once
// A stand-in for the host of the play boards (the play board and the match board), on the
// board fixture: a play record, the move indicator, the two last-move markers and two small
// one-coloured stone pictures lent as the game room lends them, every word recorded and, while
// Serving, the server's part: a proposal comes back as the move of the colour to play ("STEP
// QD" as "B[QD]").

#include "boardTestUtil.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "go/record/aliasQipu_forplay.h"

namespace play_test {

using board_test::Capture;
using board_test::KoTaken;
using board_test::Move;

// A play board form with the operations the tests call directly.
template <class TForm> struct TOpenPlayBoard : TForm {
    using go::TvgWQBoard::HandleRulesMessage;
    using go::TvgWQBoard::SelfDraw;
};
// The play board.
using TPlayBoard = TOpenPlayBoard<go::forplay::TvgWQBoard>;
// The match board.
using TMatchBoard = TOpenPlayBoard<go::formatch::TvgWQBoard>;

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

// A board of a play form (TBoardType) on the board fixture with the host's stand-in.
template <class TBoardType>
class TPlayBoardFixture : public board_test::TBoardFixture<TBoardType, go::forplay::TAliasQipu> {
protected:
    using Base = board_test::TBoardFixture<TBoardType, go::forplay::TAliasQipu>;

    void SetUp() override
    {
        Base::SetUp();
        Lend();
        this->Reply = [this](const QString& Msg) {
            if (Serving && Msg.startsWith(u"STEP "))
                this->Board->ReceiveStep(
                    QString(this->Board->GetCurrentColor() == 1 ? "B[" : "W[") + Msg.mid(5) + "]");
        };
    }

    // A new board of Side x Side pixels, set up as the game room sets it up.
    void MakePlay(int Side)
    {
        this->Make(Side);
        Lend();
    }
    // What the room lends and sets after creating the board.
    void Lend()
    {
        auto& board = *this->Board;
        board.SetShowCor(true);
        board.SetQiBuffer(StonePicture(WhitePicture), StonePicture(BlackPicture));
        board.SetBoardType(taBTLocal);
        Small = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, &board);
        Large = new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, &board);
        board.SetActiveIndicator(Small, 9, 9);
        board.SetActiveIndicator1(Large, 9, 9);
        board.ShowIndicator(true);
    }
    // The words of a release over the 1-based point.
    QStringList Release(int Column, int Row)
    {
        return this->WordsOf([&] { this->Click(Column, Row); });
    }
    // The last-move markers lent to the board (its children, freed with it).
    go::forplay::TBoardMarker* Small = nullptr;
    go::forplay::TBoardMarker* Large = nullptr;
    // The host answers proposals as the server does.
    bool Serving = false;
};

// The play board with its host.
class PlayBoardTest : public TPlayBoardFixture<TPlayBoard> {};

} // namespace play_test
