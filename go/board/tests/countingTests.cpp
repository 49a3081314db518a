// Counting on the board: the proposals of a counting click, the dead marks the host confirms
// with the words they send, the exact group a mark is taken back from, and the marks of a
// position that navigation replaced.
#include "boardTestUtil.h"

using namespace board_test;

namespace {

// Black D4, D5, D6 (a group of three) and white Q16, Q17 (a group of two).
const QStringList TwoGroups = {Move(1, 4, 4), Move(2, 16, 16), Move(1, 4, 5), Move(2, 16, 17),
                               Move(1, 4, 6)};

class CountingTest : public BoardTest {
protected:
    void SetUp() override
    {
        BoardTest::SetUp();
        // Hosts hide the move indicator while counting, so a release only counts.
        Board->NowShowMoveIndicator = false;
        Board->SetBoardType(taBTCalc);
    }
};

} // namespace

TEST_F(CountingTest, AReleaseProposesToMarkAStoneOrToTakeAMarkBack)
{
    Play({Move(1, 4, 4)});
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"STONE DD"}));
    EXPECT_EQ(WordsOf([&] { Click(5, 4); }), QStringList({"UNDOR ED"}));
    // Nothing is changed by the board itself, and a tap only locates the point.
    EXPECT_EQ(At(4, 4), 1);
    bool handled = false;
    EXPECT_EQ(WordsOf([&] { Board->DoGesture(Board->Geometry().Centre(4, 4), handled); }),
              QStringList());
    EXPECT_TRUE(handled);
}

TEST_F(CountingTest, MarksSendTheCountsAndTheAreas)
{
    TBoard* b = Board.get();
    auto markBoth = [b] {
        b->DoRemove(1, "DD");
        b->DoRemove(1, "QQ");
    };
    const TSequence table[] = {
        {"a black group of three",
         TwoGroups,
         {},
         [&] { b->DoRemove(1, "DD"); },
         {"BLACKD 3", "CALCCH 0 359"}},
        {"its mark taken back",
         TwoGroups,
         [&] { b->DoRemove(1, "DE"); },
         [&] { b->DoRemove(2, "DD"); },
         {"BLACKD 0", "CALCCH 0 0"}},
        {"a white group of two",
         TwoGroups,
         {},
         [&] { b->DoRemove(1, " QR "); },
         {"WHITED 2", "CALCCH 358 0"}},
        {"every mark taken back",
         TwoGroups,
         markBoth,
         [&] { b->DoRemove(0, ""); },
         {"BLACKD 0", "WHITED 0", "CALCCH 0 0"}},
        {"nothing to take back", TwoGroups, {}, [&] { b->DoRemove(0, ""); }, {}},
        {"an empty point", TwoGroups, {}, [&] { b->DoRemove(1, "KK"); }, {"CALCCH 0 0"}},
        {"a point of no marked group",
         TwoGroups,
         {},
         [&] { b->DoRemove(2, "KK"); },
         {"CALCCH 0 0"}},
        {"letters of no point", TwoGroups, {}, [&] { b->DoRemove(1, "D"); }, {"CALCCH 0 0"}},
    };
    for (const TSequence& row : table) {
        SCOPED_TRACE(row.Name);
        Board->Clear();
        Play(row.Moves);
        if (row.Before)
            row.Before();
        EXPECT_EQ(WordsOf(row.Action), row.Words);
    }
}

TEST_F(CountingTest, TheMarkOfExactlyTheNamedPointIsTakenBack)
{
    // D10 is marked before D1: the key of D1 must not find the group of D10.
    Play({Move(1, 4, 10), Move(2, 16, 16), Move(1, 4, 1)});
    EXPECT_FALSE(Board->CanUnRemove());
    Board->DoRemove(1, "DK");
    Board->DoRemove(1, "DA");
    EXPECT_TRUE(Board->CanUnRemove());
    EXPECT_EQ(Board->BlackDead(), 2);
    EXPECT_EQ(Board->UndoRemove("D1"), 1001);
    EXPECT_EQ(At(4, 1), 1);
    EXPECT_EQ(At(4, 10), 0);
    EXPECT_EQ(Board->UndoRemove("D1;"), 0);
    EXPECT_EQ(Board->UndoRemove(), 1001);
    EXPECT_EQ(At(4, 10), 1);
    EXPECT_FALSE(Board->CanUnRemove());
    EXPECT_EQ(Board->RemoveDead(""), 0);
    EXPECT_EQ(Board->RemoveDead("D"), 0);
}

TEST_F(CountingTest, MarksOfAPositionReplacedByNavigationAreDropped)
{
    Play(TwoGroups);
    Board->DoRemove(1, "DD");
    ASSERT_TRUE(Board->CanUnRemove());
    // Back and forth: the stones stand again, and so they are live.
    Board->GotoStep(-2);
    Board->GotoStep(-3);
    EXPECT_EQ(At(4, 4), 1);
    EXPECT_FALSE(Board->CanUnRemove());
    EXPECT_EQ(WordsOf([&] { Board->DoRemove(2, "DD"); }), QStringList({"CALCCH 0 0"}));
    EXPECT_EQ(Board->BlackDead(), 0);
    // Taking a move back and clearing rebuild the position too.
    Board->DoRemove(1, "QQ");
    Board->Undo();
    EXPECT_FALSE(Board->CanUnRemove());
    Board->DoRemove(1, "DD");
    Board->Clear();
    EXPECT_FALSE(Board->CanUnRemove());
}

TEST_F(CountingTest, TheAreaIsCountedAndRedrawn)
{
    Play({Move(1, 1, 2), Move(2, 19, 18), Move(1, 2, 1), Move(2, 18, 19)});
    int32_t black = -1, white = -1;
    Board->DrawOutArea(black, white);
    // Each corner point is its own area.
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 1);
}

TEST(DeadStrings, OnePointPerGroupOfNeighbouringListedPoints)
{
    const struct {
        const char* List;
        const char* Heads;
    } cases[] = {
        {"", ""},
        {"d", ""},
        {"dddecc", "DD;CC;"},
        // A group that branches still has one head.
        {"ddedfdeeecdc", "DD;"},
        {"ddddff", "DD;DD;FF;"},
        {"TTTS", "TT;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(go::PickGroupPoints(c.List), QString(c.Heads)) << c.List;
}

TEST_F(BoardTest, DeadStringsKeepTheStonesOfOneColour)
{
    Play({Move(1, 4, 4), Move(2, 10, 10), Move(1, 4, 5), Move(2, 11, 10), Move(1, 8, 8)});
    const QString points = "DDDEHHKKLKAA";
    EXPECT_EQ(Board->setDeadString(points, 1), "DD;HH;");
    EXPECT_EQ(Board->setDeadString(points, 2), "KK;");
    EXPECT_EQ(Board->setDeadString(points, 3), "");
    EXPECT_EQ(Board->setDeadString("D", 1), "");
}
