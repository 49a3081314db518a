// The viewer board's counting words, its letter marks and filled shapes, the pause after a mark
// deletion (the initial position's marks included) and the snapshot of the stones' region.
#include "platform/rtl/streams.h"
#include "viewerTestUtil.h"

using namespace board_test;
using namespace board_test::pixels;

namespace {

// Black D4 to D8 (a group of five) and white Q16 to Q18 (a group of three).
const QStringList FiveAndThree = {"B[DD]", "B[DE]", "B[DF]", "B[DG]",
                                  "B[DH]", "W[QQ]", "W[QR]", "W[QS]"};

// The board's own wood: warm, red well above blue.
bool ToolsWood(QRgb p)
{
    return qRed(p) > qBlue(p) + 60 && qGreen(p) > 140;
}

} // namespace

TEST_F(ViewerTest, MarkingGroupsSendsTheCountsAndTheAreas)
{
    TViewer* b = Board.get();
    auto mark = [b](const char* Point) { return [b, Point] { b->DoRemove(1, Point); }; };
    auto both = [b] {
        b->DoRemove(1, "DF");
        b->DoRemove(1, "QS");
    };
    const TSequence table[] = {
        // The dead stones' points join the other side's area.
        {"a black group of five", FiveAndThree, {}, mark("DD"), {"BLACKD 5", "CALCCH 0 358"}},
        {"a white group of three", FiveAndThree, {}, mark(" QR "), {"WHITED 3", "CALCCH 356 0"}},
        {"both taken back at once",
         FiveAndThree,
         both,
         [b] { b->DoRemove(0, ""); },
         {"BLACKD 0", "WHITED 0", "CALCCH 0 0"}},
        {"one taken back",
         FiveAndThree,
         both,
         [b] { b->DoRemove(2, "DE"); },
         {"BLACKD 0", "CALCCH 356 0"}},
        {"nothing marked to take back", FiveAndThree, {}, [b] { b->DoRemove(0, ""); }, {}},
        {"an empty point", FiveAndThree, {}, mark("KK"), {"CALCCH 0 0"}},
        {"no marked group there", FiveAndThree, {}, [b] { b->DoRemove(2, "KK"); }, {"CALCCH 0 0"}},
    };
    Run(table);

    // Counting clicks on the board itself: a stone to mark, an empty point to take back.
    Board->Clear();
    Play(FiveAndThree);
    Board->NowShowMoveIndicator = false;
    Board->SetBoardType(taBTCalc);
    EXPECT_EQ(WordsOf([&] { Click(4, 6); }), QStringList({"STONE DF"}));
    Board->DoRemove(1, "DF");
    EXPECT_EQ(WordsOf([&] { Click(4, 6); }), QStringList({"UNDOR DF"}));
}

TEST_F(ViewerTest, MarksAreTakenBackFromTheirOwnGroup)
{
    // Black groups of two (A1, A2) and four (K10 to K13), a white group of three, and single
    // black stones at D12 and D1 of one column.
    Play({"B[AA]", "B[AB]", "B[KK]", "B[KL]", "B[KM]", "B[KN]", "W[QQ]", "W[QR]", "W[QS]", "B[DM]",
          "B[DA]"});
    EXPECT_FALSE(Board->CanUnRemove());
    EXPECT_EQ(Board->RemoveDead("D12"), 1001);
    EXPECT_TRUE(Board->CanUnRemove());
    EXPECT_EQ(Board->RemoveDead("D1"), 1001);
    EXPECT_EQ(Board->UndoRemove("D1"), 1001);
    EXPECT_EQ(At(4, 1), 1);
    EXPECT_EQ(At(4, 12), 0);
    EXPECT_EQ(Board->UndoRemove(), 1001);
    // Every mark at once: the black stones, "$" and the white ones; the counts stay.
    EXPECT_EQ(Board->RemoveDead("A1"), 1002);
    EXPECT_EQ(Board->RemoveDead("K12"), 1004);
    EXPECT_EQ(Board->RemoveDead(" Q17 "), 3);
    EXPECT_EQ(WordsOf([&] { EXPECT_EQ(Board->UndoRemoveAll(), "6$3"); }), QStringList());
    EXPECT_EQ(Board->UndoRemoveAll(), "");
    EXPECT_FALSE(Board->CanUnRemove());
}

TEST_F(ViewerTest, LetterMarksAreWashedAndCentredInTheirCell)
{
    // d = 20: the letter's cell of F6 runs from (110, 110) to (130, 130).
    Record.InitStep->SetGraph("cFF");
    Board->refreshBoard();
    const QImage& img = Board->BoardBackGround();
    // The corner of the cell is washed: lighter than the wood outside it.
    const QRgb washed = img.pixel(111, 111), wood = img.pixel(108, 111);
    EXPECT_TRUE(ToolsWood(wood));
    EXPECT_GT(qBlue(washed), qBlue(wood) + 20);
    // The blue letter sits across the middle of the cell, not at its foot.
    int top = 200, bottom = 0;
    for (int y = 110; y < 130; ++y)
        for (int x = 110; x < 130; ++x)
            if (Blue(img.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LE(top, bottom);
    EXPECT_LT((top + bottom) / 2.0, 122);
    EXPECT_GT((top + bottom) / 2.0, 118);
}

TEST_F(ViewerTest, EllipsesAndRectanglesAreFilledLightGrey)
{
    // A rectangle from (100, 100) to (300, 300) at width 400: its middle is grey over the wood.
    Record.InitStep->DrawingData = {{go::tdRectangle, {{0.25f, 0.25f}, {0.75f, 0.75f}}}};
    Board->refreshBoard();
    const QRgb inside = Board->BoardBackGround().pixel(230, 215);
    EXPECT_FALSE(ToolsWood(inside));
    EXPECT_GT(qBlue(inside), 150);
    // A frame's drawings are filled alike.
    TMemoryStream s;
    int64_t index = 0;
    Board->WriteFrameImageToStream(0, s, index);
    Record.InitStep->DrawingData.clear();
    Board->refreshBoard();
    EXPECT_TRUE(ToolsWood(Board->BoardBackGround().pixel(230, 215)));
    s.SetPosition(4);
    Board->ReadFrameImageFromStream(s);
    EXPECT_EQ(Board->BoardBackGround().pixel(230, 215), inside);
}

TEST_F(ViewerTest, DeletingMarksPausesClicksForHalfASecond)
{
    // The initial position's marks are the position's marks too.
    Record.InitStep->SetGraph("0DD1EE");
    Board->DeleteGraphOnCor("DD");
    EXPECT_EQ(Record.InitStep->GraphStr, "1EE");
    EXPECT_FALSE(Board->CanClick);
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList());
    Board->Guard()->SetManual();
    Board->Guard()->Advance(499);
    EXPECT_FALSE(Board->CanClick);
    Board->Guard()->Advance(1);
    EXPECT_EQ(WordsOf([&] { Click(3, 3); }), QStringList({"STEP CC"}));
    Board->DeleteGraphOnCor("allgraph");
    EXPECT_EQ(Record.InitStep->GraphStr, "");
    // A move's marks go from that move only.
    Record.InitStep->SetGraph("0DD");
    Play({"B[KK]"});
    Record.GetCurrentStep()->SetGraph("0DD4EE");
    Board->DeleteGraphOnCor("allgraph");
    EXPECT_EQ(Record.GetCurrentStep()->GraphStr, "");
    EXPECT_EQ(Record.InitStep->GraphStr, "0DD");
    // A blank point deletes nothing but pauses all the same.
    Board->Guard()->Advance(500);
    Board->DeleteGraphOnCor(" ");
    EXPECT_FALSE(Board->CanClick);
}

TEST_F(ViewerTest, ASnapshotCopiesTheRegionOfTheStones)
{
    EXPECT_EQ(Board->MakeASnapShot(), nullptr);
    QImage picture;
    Board->BufferRef = &picture;
    // An empty record: the corner of two points (t = 400 / 19) stretched over the picture, so
    // A1's black stone at (20, 20) of the board comes out near (190, 190).
    Board->Rules().SetPoint(0, 0, 1);
    ASSERT_EQ(Board->MakeASnapShot(), &picture);
    EXPECT_EQ(picture.size(), QSize(400, 400));
    EXPECT_LT(Gray(picture, 190, 190), 90);
    EXPECT_TRUE(ToolsWood(picture.pixel(395, 395)));
    // With stones from D4 to Q16 the region runs from one point to the far edge: D4 at
    // (80, 80) comes out at about (62, 62).
    Play({"B[DD]", "W[QQ]"});
    Board->MakeASnapShot();
    EXPECT_LT(Gray(picture, 62, 62), 90);
    EXPECT_TRUE(ToolsWood(picture.pixel(30, 30)));
    Board->BufferRef = nullptr;
}
