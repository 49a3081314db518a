// The board's layout: locating the pointer, the bands of the hovered key, stone squares, star
// points, the size and label switches, the indicator's place, and the chosen-point lists.
#include "boardTestUtil.h"

using namespace board_test;
using go::TBoardGeometry;

TEST(BoardGeometry, LocatesThePointUnderThePointer)
{
    struct TCase {
        bool Margin;
        double X;
        int Column; // 0: off the board
    };
    const double cell = 400.0 / 19;
    const TCase table[] = {
        {true, 80, 4},   {true, 89.9, 4},      {true, 90, 0},
        {true, 70.1, 4}, {true, 10, 0},        {true, 380, 19},
        {true, 390, 0},  {false, 3 * cell, 4}, {false, 3 * cell - 0.01, 3},
        {false, 0, 1},   {false, -1, 0},       {false, 400, 0},
    };
    for (const TCase& t : table) {
        const TBoardGeometry g(19, 400, 400, t.Margin);
        int32_t c = 0, r = 0;
        const bool on = g.Locate(t.X, 80, c, r);
        EXPECT_EQ(on ? c : 0, t.Column) << t.Margin << " " << t.X;
    }
}

TEST(BoardGeometry, StoneSquaresCellsAndBands)
{
    const TBoardGeometry labelled(19, 400, 500, true);
    EXPECT_EQ(labelled.Step(), 20);
    EXPECT_EQ(labelled.StoneRect(1, 1), QRect(10, 10, 20, 20));
    EXPECT_EQ(labelled.BandKey(90, 80), "E4");
    EXPECT_EQ(labelled.BandKey(5, 80), "");
    const TBoardGeometry plain(19, 400, 400, false);
    EXPECT_EQ(plain.StoneRect(1, 1), QRect(0, 0, 21, 21));
    EXPECT_EQ(plain.Centre(4, 4), QPointF(3.5 * 400 / 19, 3.5 * 400 / 19));
    EXPECT_EQ(plain.BandKey(399, 0), "T1");
    // The shorter side counts; a wide control keeps its board square.
    EXPECT_EQ(TBoardGeometry(9, 800, 300, true).Step(), 30);
}

TEST(BoardGeometry, StarPointsBySize)
{
    const QMap<int, int> counts = {{7, 0},  {9, 5},  {11, 5}, {12, 0}, {13, 5},
                                   {15, 9}, {17, 9}, {19, 9}, {21, 0}};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        EXPECT_EQ(TBoardGeometry(it.key(), 400, 400, true).StarPoints().size(), it.value());
    EXPECT_TRUE(TBoardGeometry(17, 400, 400, true).StarPoints().contains(QPoint(9, 14)));
    EXPECT_TRUE(TBoardGeometry(11, 400, 400, true).StarPoints().contains(QPoint(9, 3)));
}

TEST_F(BoardTest, BoardSizeRebuildsOnlyForSizesTheBoardCanHold)
{
    Play({Move(1, 4, 4)});
    Board->SetBoardsize(0);
    Board->SetBoardsize(-3);
    EXPECT_EQ(At(4, 4), 1);
    Board->SetBoardsize(22);
    EXPECT_EQ(Board->BoardSize(), 19);
    EXPECT_EQ(At(4, 4), 1);
    Expected = {"Error in SetBoardsize ::: 111"};
    // The same size rebuilds: the position is empty until the next replay; the record stays.
    Board->SetBoardsize(19);
    EXPECT_EQ(At(4, 4), 0);
    Board->GotoStep(0);
    EXPECT_EQ(At(4, 4), 1);
    Board->SetBoardsize(13);
    EXPECT_EQ(Board->RulesBoard().GetBoardSize(), 13);
    EXPECT_EQ(Board->Geometry().Step(), 400.0 / 14);
    // Writing the label switch with its own value changes nothing.
    Board->GotoStep(0);
    Board->SetShowCor(true);
    EXPECT_EQ(At(4, 4), 1);
}

TEST_F(BoardTest, TheIndicatorFollowsThePointer)
{
    // Step 20: the indicator is two thirds of a step, centred on the hovered point.
    Board->MouseMove(0, 81, 119);
    EXPECT_EQ(Board->CurX, 4);
    EXPECT_EQ(Board->CurY, 6);
    EXPECT_EQ(Board->MousePos, "D6");
    EXPECT_EQ(Indicator->geometry(), QRect(73, 113, 13, 13));
    // Off the grid the hover keeps its point and key.
    Board->MouseMove(0, 395, 119);
    EXPECT_EQ(Board->CurX, 4);
    EXPECT_EQ(Board->MousePos, "D6");
    // A later SetIndicator keeps the hovered point.
    QPushButton other(Board.get());
    Board->SetIndicator(&other, 9, 9);
    EXPECT_EQ(other.geometry(), QRect(73, 113, 13, 13));
    Board->SetIndicator(Indicator.get(), 9, 9);
    // A gesture uses the labelled layout even without labels and only moves the indicator.
    Board->SetShowCor(false);
    bool handled = false;
    EXPECT_EQ(WordsOf([&] { Board->DoGesture(QPointF(200, 60), handled); }), QStringList());
    EXPECT_TRUE(handled);
    EXPECT_EQ(Board->CurX, 10);
    EXPECT_EQ(Board->CurY, 3);
    // Without an indicator the hover does nothing at all.
    Board->SetIndicator(nullptr, 1, 1);
    Board->MouseMove(0, 21, 21);
    EXPECT_EQ(Board->MousePos, "D6");
}

TEST_F(BoardTest, AReleaseBringsTheHoverToItsOwnPoint)
{
    Board->MouseMove(0, 80, 80);
    Board->MouseUp(go::mbLeft, 0, 160, 200);
    EXPECT_EQ(Board->CurX, 8);
    EXPECT_EQ(Board->CurY, 10);
    EXPECT_EQ(Board->MousePos, "H10");
    // Clicks switched off: the release is not taken.
    Board->CanClick = false;
    Board->MouseUp(go::mbLeft, 0, 40, 40);
    EXPECT_EQ(Board->CurX, 8);
}

TEST(ChosenPoints, ListsAreComparedByTheirTwoLetterCodes)
{
    struct TFind {
        const char* List;
        const char* Pair;
        int Result;
    };
    for (const TFind& t : {TFind{"aabb", "bb", 0}, TFind{"aab", "aa", -1}, TFind{"  ", "aa", -1},
                           TFind{"aabb", "ab", -1}})
        EXPECT_EQ(go::FindChosenPoint(t.List, t.Pair), t.Result) << t.List;
    struct TCompare {
        const char* First;
        const char* Second;
        int Result;
    };
    for (const TCompare& t :
         {TCompare{"aabb", "bbaa", 0}, TCompare{"aa", "aabb", 1}, TCompare{"aacc", "aabb", -1},
          TCompare{"aab", "aabb", -1}, TCompare{"aaaa", "aabb", -1}})
        EXPECT_EQ(go::CompareChosenPointSets(t.First, t.Second), t.Result) << t.First;
}

namespace {

// A form that is nothing but a policy: the margin always kept, no repetition refused.
class TFreeForm : public go::TBoardForm {
public:
    bool FindBoardShape(const QStringList&, const QString&, int32_t&) const override
    {
        return false;
    }
    bool UsesMargin(bool) const override { return true; }
};

} // namespace

TEST_F(BoardTest, AFormIsAPolicyOfTheCore)
{
    static const TFreeForm form;
    go::TvgWQBoard free(nullptr, form);
    free.resize(400, 400);
    go::TAliasQipu record;
    free.pu = &record;
    QPushButton indicator(&free);
    free.SetIndicator(&indicator, 9, 9);
    QStringList words;
    free.OnSendOut = [&words](QString& Msg) { words.append(Msg); };
    free.SetShowCor(false);
    EXPECT_EQ(free.Geometry().Step(), 20);
    // The ko of the work board's tables: this form lets white take back at once.
    for (const QString& m :
         {Move(1, 2, 1), Move(2, 3, 1), Move(1, 1, 2), Move(2, 2, 2), Move(1, 2, 3), Move(2, 3, 3),
          Move(1, 10, 10), Move(2, 4, 2), Move(1, 3, 2)})
        free.ReceiveStep(m);
    words.clear();
    free.MouseMove(0, 40, 40);
    free.MouseUp(go::mbLeft, 0, 40, 40);
    EXPECT_EQ(words, QStringList({"STEP BB"}));
}
