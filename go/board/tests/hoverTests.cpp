// The move indicator of every form a host lends one to: it shows only over the point under the
// pointer, centred on it, and never waits where the board parked it.
#include <QCursor>
#include <QPushButton>

#include "formsTestUtil.h"
#include "go/board/forms/vg_boards_forplay.h"

using namespace board_test;

namespace {

// Runs the pointer over a 400 x 400 board of the form TBoardType.
template <class TBoardType> void CheckHover(const char* Name)
{
    SCOPED_TRACE(Name);
    QWidget window;
    window.resize(420, 420);
    TBoardType board;
    board.setParent(&window);
    board.setGeometry(0, 0, 400, 400);
    go::TAliasQipu record;
    board.pu = &record;
    QPushButton indicator(&board);
    window.show();
    const auto centreOf = [&](int Column, int Row) { return board.Geometry().Centre(Column, Row); };
    const auto shownAt = [&](QPointF Point) {
        return !indicator.isHidden() &&
               (QPointF(indicator.geometry().center()) - Point).manhattanLength() <= 2;
    };

    // Lent while the pointer is elsewhere: it waits hidden, not at its parked place.
    QCursor::setPos(window.mapToGlobal(QPoint(410, 410)));
    board.setAttribute(Qt::WA_UnderMouse, false);
    board.SetIndicator(&indicator, 9, 9);
    EXPECT_TRUE(indicator.isHidden());
    board.SetBoardsize(13);
    EXPECT_TRUE(indicator.isHidden()) << "a new board size";

    const QPointF d4 = centreOf(4, 4);
    board.MouseMove(0, float(d4.x()), float(d4.y()));
    EXPECT_TRUE(shownAt(d4));
    // Over the margin beyond the last line no point is hovered.
    board.MouseMove(0, 399, 399);
    EXPECT_TRUE(indicator.isHidden()) << "the margin";
    board.MouseMove(0, float(d4.x()), float(d4.y()));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&board, &leave);
    EXPECT_TRUE(indicator.isHidden()) << "the pointer left the board";

    // A board rebuilt under the pointer puts the indicator on the point under it at once.
    const QPointF k10 = centreOf(10, 10);
    QCursor::setPos(board.mapToGlobal(k10.toPoint()));
    board.setAttribute(Qt::WA_UnderMouse, true);
    board.SetBoardsize(19);
    int32_t column = 0, row = 0;
    ASSERT_TRUE(board.Geometry().Locate(k10.x(), k10.y(), column, row));
    EXPECT_NE(column, 9) << "not where the board parks it";
    EXPECT_TRUE(shownAt(centreOf(column, row)));
    board.SetIndicator(&indicator, 9, 9);
    EXPECT_TRUE(shownAt(centreOf(column, row)));
}

} // namespace

TEST(MoveIndicator, ShowsOnlyOverThePointUnderThePointer)
{
    CheckHover<THomework>("homework board");
    CheckHover<THistory>("history board");
    CheckHover<go::forplay::TvgWQBoard>("play board");
    CheckHover<TCoreBoard>("work board");
}
