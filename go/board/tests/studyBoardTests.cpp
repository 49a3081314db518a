// The study board: the labelled layout always, the kept back buffer, branch letters, the area
// count while counting, clicks that follow or propose, the click guard after a mark deletion,
// and recorded frames that bring their own board size.
#include <QDir>

#include "boardTestUtil.h"
#include "go/board/vg_boards_forplay_work.h"
#include "platform/rtl/streams.h"

using namespace board_test;
using namespace board_test::pixels;

namespace {

using TStudyBoard = TOpenBoard<go::study::TvgWQBoard>;

class StudyTest : public TBoardFixture<TStudyBoard> {
protected:
    // A frame of a position with one black stone at the top left, its last byte Last.
    static TMemoryStream Frame(uint8_t Last)
    {
        go::TBoardFrame f;
        f.Position[0] = 0x01;
        f.Position[94] = Last;
        TMemoryStream s;
        go::WriteBoardFrame(s, f);
        s.SetPosition(4);
        return s;
    }
    // A square of Side pixels centred on a point.
    QRect Around(int Column, int Row, int Side) const
    {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        return QRect(int(c.x()) - Side / 2, int(c.y()) - Side / 2, Side, Side);
    }
    const QImage& Image() const { return Board->BoardBackGround(); }
};

bool White(QRgb p)
{
    return qGray(p) > 200;
}

bool StudyBright(QRgb p)
{
    return qGray(p) > 170;
}

} // namespace

TEST_F(StudyTest, TheLabelledLayoutHoldsWhateverTheLabelSwitchSays)
{
    const QImage labelled = Image();
    EXPECT_EQ(Board->Geometry().Step(), 20);
    Board->SetShowCor(false);
    EXPECT_EQ(Board->Geometry().Step(), 20);
    EXPECT_TRUE(Image() == labelled);
    // The indicator and the last-move mark sit on the point's own cell.
    Board->MouseMove(0, 80, 80);
    Board->SetIndicator(Indicator.get(), 4, 4);
    EXPECT_EQ(Indicator->geometry(), QRect(70, 70, 13, 13));
}

TEST_F(StudyTest, TheBoardPictureIsKeptUntilTheWidthChanges)
{
    // A board picture that appears after the first redraw shows only once the picture is
    // rebuilt.
    QDir(Folder.path()).mkpath("radiz");
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(Folder.filePath("radiz/board2.png")));
    Play({Move(1, 4, 4)});
    EXPECT_NE(Rgb(Image(), 5, 5), 0x0000FFu);
    Board->resize(420, 420);
    Board->SelfDraw();
    EXPECT_EQ(Rgb(Image(), 5, 5), 0x0000FFu);
}

TEST_F(StudyTest, BranchesAreLetteredOncePerPoint)
{
    PlayBranches();
    Board->refreshBoard();
    EXPECT_EQ(Board->CurrentWritedStr, "DQQDQQ");
    for (const QPoint& p : {QPoint(4, 16), QPoint(16, 4), QPoint(16, 16)})
        EXPECT_GT(Count(Image(), Around(p.x(), p.y(), 16), Blue), 10) << p.x() << "," << p.y();
    EXPECT_EQ(Count(Image(), Around(10, 10, 16), Blue), 0);
    // A variation at the point of the next move adds no second letter.
    Board->Clear();
    Play({Move(1, 4, 4), Move(2, 4, 16)});
    Board->GotoStep(-2);
    Play({Move(2, 4, 16)});
    Board->GotoStep(-2);
    Board->refreshBoard();
    EXPECT_EQ(Board->CurrentWritedStr, "DQ");
}

TEST_F(StudyTest, CountingShowsTheAreaAndTheDeadStones)
{
    // A black corner A1 to B2 with a white stone inside, white Q16 outside and black K10.
    Play({Move(1, 1, 3), Move(2, 1, 1), Move(1, 2, 3), Move(2, 16, 16), Move(1, 3, 3),
          Move(2, 15, 15), Move(1, 3, 2), Move(2, 14, 14), Move(1, 3, 1), Move(2, 13, 13),
          Move(1, 10, 10)});
    Board->SetBoardType(taBTCalc);
    Board->DoRemove(1, "AA");
    Board->DoRemove(1, "KK");
    const QPointF b2 = Board->Geometry().Centre(2, 2);
    EXPECT_LT(Gray(Image(), int(b2.x()), int(b2.y())), 70);
    // The dead white stone is drawn again, with the black square of the area it lies in.
    EXPECT_LT(Gray(Image(), 20, 20), 70);
    EXPECT_TRUE(White(Image().pixel(20 + 7, 20)));
    EXPECT_GT(Count(Image(), Around(10, 10, 8), Red), 40);
    // Out of counting the dead stones' points are empty.
    Board->SetBoardType(taBTNULL);
    Board->SelfDraw();
    EXPECT_EQ(Count(Image(), Around(10, 10, 8), Red), 0);
    EXPECT_FALSE(White(Image().pixel(20 + 7, 20)));
}

TEST_F(StudyTest, ClicksFollowTheRecordOrProposeTheNextColour)
{
    Play({Move(1, 4, 4), Move(2, 5, 5)});
    Board->GotoStep(-2);
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"1", "1"}));
    Board->GotoStep(-2);
    // A forced colour proposes a stone even where the record has a move.
    Board->addStonetype = 2;
    EXPECT_EQ(WordsOf([&] { Click(5, 5); }), QStringList({"STEP EE"}));
    EXPECT_EQ(Board->mColor, 2);
    Board->addStonetype = 0;
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList({"STEP FF"}));
    EXPECT_EQ(Board->mColor, 2);
    Board->NowShiftClicked = true;
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList());
    Board->NowShiftClicked = false;
    Board->SetBoardType(taBTCalc);
    Board->NowShowMoveIndicator = true;
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList({"UNDOR FF"}));
    // An empty record tests black.
    Board->SetBoardType(taBTNULL);
    Board->Clear();
    Click(6, 6);
    EXPECT_EQ(Board->mColor, 1);
}

TEST_F(StudyTest, AMarkDeletionSwitchesClicksOffForHalfASecond)
{
    Board->DeleteGraphOnCor("allgraph");
    EXPECT_FALSE(Board->CanClick);
    ASSERT_TRUE(Board->selfTimer);
    Board->selfTimer->SetManual();
    Board->selfTimer->Advance(499);
    EXPECT_FALSE(Board->CanClick);
    Board->selfTimer->Advance(1);
    EXPECT_TRUE(Board->CanClick);
    // The guard keeps ticking, over a host's switch too.
    Board->CanClick = false;
    Board->selfTimer->Advance(500);
    EXPECT_TRUE(Board->CanClick);
}

TEST_F(StudyTest, AFrameBringsItsBoardSize)
{
    Record.InitStep->SetGraph("0EE");
    TMemoryStream marked = Frame(108);
    Board->ReadFrameImageFromStream(marked);
    EXPECT_EQ(Board->BoardSize(), 9);
    EXPECT_EQ(Record.BoardSize, 9);
    EXPECT_EQ(At(1, 1), 1);
    EXPECT_EQ(Board->Geometry().Step(), 40);
    // The record's own marks are not drawn over a frame.
    EXPECT_EQ(Count(Image(), Around(5, 5, 10), Blue), 0);
    // Without a marker a frame is of 19 lines.
    TMemoryStream plain = Frame(0);
    Board->ReadFrameImageFromStream(plain);
    EXPECT_EQ(Board->BoardSize(), 19);
    EXPECT_EQ(At(1, 1), 1);
    // A marker of no board is refused, the board left as it was.
    TMemoryStream bad = Frame(120);
    EXPECT_THROW(Board->ReadFrameImageFromStream(bad), EReadError);
    EXPECT_EQ(Board->BoardSize(), 19);
}

TEST_F(StudyTest, NumbersAndLettersHaveTheLessonLook)
{
    Board->resize(800, 800);
    const go::TBoardGeometry g = Board->Geometry();
    EXPECT_EQ(Board->NumberLook(9, g).Font.pixelSize(), 22);
    EXPECT_EQ(Board->NumberLook(10, g).Font.pixelSize(), 20);
    EXPECT_EQ(Board->NumberLook(100, g).Font.pixelSize(), 18);
    EXPECT_DOUBLE_EQ(Board->NumberLook(1, g).BoxSide, 0.7 * 40);
    EXPECT_EQ(Board->NumberLook(1, g).OnBlack, QColor(Qt::white));
    Board->resize(400, 400);
    // A letter mark washes its cell.
    const QRgb before = Image().pixel(52, 52);
    Record.InitStep->SetGraph("cCC");
    Board->SelfDraw();
    EXPECT_GT(qGray(Image().pixel(52, 52)), qGray(before));
    EXPECT_TRUE(StudyBright(Image().pixel(52, 52)));
}

TEST_F(StudyTest, ANewBoardSizeLetsItsFailureReachTheCaller)
{
    EXPECT_THROW(Board->SetBoardsize(22), std::out_of_range);
    Board->SetBoardsize(0);
    EXPECT_EQ(Board->BoardSize(), 19);
    Board->SetBoardsize(13);
    EXPECT_EQ(Board->BoardSize(), 13);
    EXPECT_EQ(Indicator->geometry(), QRect(243, 243, 19, 19));
}
