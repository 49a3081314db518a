// The looks of the main client's history, homework and course boards side by side: the letter
// marks of each, unwashed and centred, and the last-move indicator in the cell's corner.
#include "formsTestUtil.h"

using namespace board_test;

namespace {

struct TLook {
    int LetterHeight = 0; // rows of the letter's blue pixels
    int Washed = 0;       // pixels of the cell's rim changed from the board picture
    QRect LastMove;       // the last-move indicator's place
};

template <class TForm> TLook LookOf()
{
    go::TAliasQipu record;
    TForm board;
    board.resize(400, 400);
    board.pu = &record;
    board.Clear();
    QWidget marker(&board);
    board.SetActiveIndicator(&marker, 9, 9);
    board.ReceiveStep(Move(1, 4, 4));
    record.AddCurrentGraph("aKK");
    board.SelfDraw();
    board.SetCurrentActive();
    const QImage& shown = board.BoardBackGround();
    const QRect cell = go::RoundedRect(board.Geometry().Cell(10, 10));
    TLook look;
    int top = cell.bottom(), bottom = cell.top();
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (pixels::Blue(shown.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    look.LetterHeight = bottom - top + 1;
    for (int x = cell.left() + 1; x < cell.left() + 5; ++x)
        look.Washed +=
            shown.pixel(x, cell.top() + 2) != board.BoardPicture().pixel(x, cell.top() + 2);
    look.LastMove = marker.geometry();
    return look;
}

} // namespace

TEST(BoardFormLooks, LettersAndTheLastMoveMarkerInEachForm)
{
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    const TLook history = LookOf<THistory>();
    const TLook homework = LookOf<THomework>();
    const TLook course = LookOf<TCourse>();
    for (const TLook* look : {&history, &homework, &course}) {
        EXPECT_GT(look->LetterHeight, 4);
        EXPECT_EQ(look->Washed, 0) << "no backing square";
    }
    // The history board's letter is of 0.8 step, the others' of one step.
    EXPECT_LT(history.LetterHeight, homework.LetterHeight);
    EXPECT_EQ(homework.LetterHeight, course.LetterHeight);
    // The last-move indicator: a third of a step in the corner of the move's cell.
    EXPECT_EQ(history.LastMove, QRect(70, 70, 7, 7));
    EXPECT_EQ(homework.LastMove, QRect(70, 70, 7, 7));
    SetProgramFolder(QString());
}
