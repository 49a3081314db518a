#pragma once
// Helpers of the lesson board tests: the lesson and voice-lesson boards in the board family's
// fixture, with a last-move indicator, frames made with the board frame codec, and the pixel
// tests of the marks.

#include <QPointer>
#include <QWidget>

#include "classroom/vg_boards_yy.h"
#include "go/board/tests/boardTestUtil.h"

namespace lesson_test {

using board_test::Move;
namespace pixels = board_test::pixels;

// A form of the lesson family with its inner parts open to the tests.
template <class TForm> struct TOpenLesson : TForm {
    using go::TvgWQBoard::getCurrentBoardShape;
    using TForm::TForm;
};
using TLesson = TOpenLesson<go::lesson::TvgWQBoard>;
using TVoiceLesson = TOpenLesson<go::yy::TvgWQBoard>;

// A lesson-family board of 400 x 400 (a step of 20) with a record, a word recorder, a move
// indicator and a last-move indicator.
template <class TBoardType> class TLessonFixture : public board_test::TBoardFixture<TBoardType> {
protected:
    using Base = board_test::TBoardFixture<TBoardType>;
    void SetUp() override
    {
        Base::SetUp();
        Active = new QWidget(this->Board.get());
        this->Board->SetActiveIndicator(Active, 9, 9);
    }
    // Replay mode, the move indicator given again as a host gives it.
    void Replay()
    {
        this->Board->JustReadStream = true;
        this->Board->SetIndicator(this->Indicator.get(), 9, 9);
    }
    // Shows a frame the codec writes, read from just after its time stamp; the stream is read
    // to its end.
    void Show(const go::TBoardFrame& Frame)
    {
        TMemoryStream s;
        go::WriteBoardFrame(s, Frame);
        s.SetPosition(4);
        this->Board->ReadFrameImageFromStream(s);
        EXPECT_EQ(s.Position(), s.Size());
    }
    // The cell of a 1-based point, a pixel inside its edges.
    QRect CellOf(int Column, int Row) const
    {
        return this->Board->Geometry().Cell(Column, Row).toRect().adjusted(1, 1, -1, -1);
    }
    // Pixels of the point's cell on the back buffer for which Passes holds.
    template <class F> int InCell(int Column, int Row, F&& Passes) const
    {
        return pixels::Count(this->Board->BoardBackGround(), CellOf(Column, Row), Passes);
    }

    // The last-move indicator, owned by the board.
    QPointer<QWidget> Active;
};

// A position of a frame: a black and a white stone at the 1-based points of a 19-line board.
inline go::TSelfDefinedData Stones(std::initializer_list<QPoint> Black,
                                   std::initializer_list<QPoint> White = {})
{
    go::TSqureBoard points(19, go::TSingleLine(19, 0));
    for (const QPoint& p : Black)
        points[p.y() - 1][p.x() - 1] = 1;
    for (const QPoint& p : White)
        points[p.y() - 1][p.x() - 1] = 2;
    go::TSelfDefinedData packed;
    go::PackBoard(points, packed);
    return packed;
}

// A frame of the marks alone on an empty board.
inline go::TBoardFrame MarksFrame(const QList<go::TFrameMark>& Marks)
{
    go::TBoardFrame f;
    f.Marks = Marks;
    return f;
}

// Whether a pixel is light (a white stone, a white number).
inline bool Light(QRgb p)
{
    return qGray(p) > 200;
}

// Whether a pixel of the board's wood has been washed white (the cell of a letter mark).
inline bool Washed(QRgb p)
{
    return qGray(p) > 195;
}

} // namespace lesson_test
