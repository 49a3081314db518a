// The course board: frames written with the caller's size and read back, the stage tags of a
// failed size change, the right click on a drawing and its popup, and the drawing tools that
// store a drawing only when dragged.
#include "formsTestUtil.h"

using namespace board_test;

namespace {

// The frame the board writes at its position now, for a board of Size lines.
QByteArray FrameOf(go::kecheng::TvgWQBoard& Board, int32_t Size)
{
    TMemoryStream s;
    int64_t index = -1;
    Board.WriteFrameImageToStream(7, s, index, Size);
    EXPECT_EQ(index, 0);
    return QByteArray(static_cast<const char*>(s.Memory()), int(s.Size()));
}

// Shows a frame on Board (its bytes as written, time stamp first).
void Show(go::kecheng::TvgWQBoard& Board, const QByteArray& Frame)
{
    TMemoryStream s;
    s.WriteBuffer(Frame.constData(), Frame.size());
    s.SetPosition(4);
    Board.ReadFrameImageFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
}

// The 32-bit length at byte At of a frame.
int32_t LengthAt(const QByteArray& Frame, int At)
{
    int32_t n = 0;
    std::memcpy(&n, Frame.constData() + At, 4);
    return n;
}

// A course form whose rules board cannot be made for 13 lines.
class TFailingForm : public go::kecheng::TBoardForm {
public:
    std::unique_ptr<go::TaliasRealBoard> NewRulesBoard(uint8_t Size) const override
    {
        if (Size == 13)
            throw std::runtime_error("no rules board");
        return go::kecheng::TBoardForm::NewRulesBoard(Size);
    }
};

struct TFailingCourse : go::kecheng::TvgWQBoard {
    TFailingCourse() : go::kecheng::TvgWQBoard(nullptr, Form) {}
    static inline const TFailingForm Form;
};

} // namespace

TEST_F(CourseTest, FramesCarryTheCallersSizeAndReadBackWithIt)
{
    Play({Move(1, 4, 4), Move(2, 16, 16)});
    const QByteArray nine = FrameOf(*Board, 9);
    EXPECT_EQ(uint8_t(nine[4 + 94]), 108);
    const QByteArray full = FrameOf(*Board, 19);
    EXPECT_LE(uint8_t(full[4 + 94]), 42);
    EXPECT_EQ(uint8_t(full[4 + 95]), 16);
    EXPECT_EQ(uint8_t(full[4 + 96]), 16);

    TCourse reader;
    reader.resize(400, 400);
    Show(reader, nine);
    EXPECT_EQ(reader.BoardSize(), 9);
    EXPECT_EQ(reader.RulesBoard().Board[3][3], 1);
    EXPECT_EQ(reader.Labels().size(), 18);
    Show(reader, full);
    EXPECT_EQ(reader.BoardSize(), 19);
    EXPECT_EQ(reader.RulesBoard().Board[15][15], 2);
}

TEST_F(CourseTest, AFrameAtTheStartHoldsItsMarksAloneAndNumbersStayUntilAFrameBringsThem)
{
    Record.AddCurrentGraph("0DD");
    Record.AddCurrentGraph("1EE");
    const QByteArray start = FrameOf(*Board, 19);
    // Time, position, last move, then the empty drawing blocks and the marks.
    EXPECT_EQ(uint8_t(start[4 + 95]), 255);
    const int marks = 4 + 95 + 2 + 4 + 4;
    EXPECT_EQ(LengthAt(start, 4 + 95 + 2), 0);
    EXPECT_EQ(LengthAt(start, marks), 6);

    Play({Move(1, 4, 4), Move(2, 16, 16)});
    Board->SetWriteCount(true);
    const QByteArray numbered = FrameOf(*Board, 19);
    TCourse reader;
    reader.resize(400, 400);
    Show(reader, numbered);
    EXPECT_TRUE(reader.WriteCount());
    EXPECT_EQ(reader.NumericBoard().Board[15][15], 2);
    // A frame without numbers leaves those of the frame before.
    Show(reader, start);
    EXPECT_EQ(reader.NumericBoard().Board[15][15], 2);
}

TEST_F(CourseTest, AFailedSizeChangeNamesItsStage)
{
    TFailingCourse board;
    board.resize(400, 400);
    board.SetBoardsize(13);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"error in SetFboardsize 444"}));
    MessageRecorder()->Clear();
    board.SetBoardsize(22);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"error in SetFboardsize 111"}));
    MessageRecorder()->Clear();
}

TEST_F(CourseTest, ARightClickOffersToDeleteTheDrawingUnderThePointer)
{
    const auto draw = [&](go::TDrawingType Kind, QPointF A, QPointF B) {
        Record.SetCurrentStepDrawMethod(Kind);
        Record.SetCurrentStepDrawPoint(Kind,
                                       go::TRealPoint{float(A.x() / 400), float(A.y() / 400)});
        Record.SetCurrentStepDrawPoint(Kind,
                                       go::TRealPoint{float(B.x() / 400), float(B.y() / 400)});
    };
    draw(go::tdLine, {0, 0}, {100, 0});
    draw(go::tdCircle, {100, 100}, {200, 160});
    draw(go::tdRectangle, {300, 300}, {380, 380});
    Record.SetCurrentStepDrawMethod(go::tdFree);
    Record.SetCurrentStepDrawPoint(
        go::tdFree, QList<go::TRealPoint>{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.3f, 0.8f}, {0.4f, 0.8f}});
    Record.AddCurrentGraph("0CQ");
    const struct {
        float X, Y;
        const char* Offer; // the item's text, or empty for no popup
    } rows[] = {
        {50, 7, "删除线"},    {50, 8, ""},    {101, 0, ""},         {102, 102, ""},
        {150, 130, "删除圆"}, {300, 340, ""}, {340, 340, "删除框"}, {120, 320, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString("%1, %2").arg(row.X).arg(row.Y).toStdString());
        Board->PopupMenu()->hide();
        Board->PopupItem()->setText(QString());
        Board->MouseUp(go::mbRight, 0, row.X, row.Y);
        EXPECT_EQ(Board->PopupMenu()->isVisible(), *row.Offer != 0);
        EXPECT_EQ(Board->PopupItem()->text(), QString::fromUtf8(row.Offer));
    }
    Board->PopupMenu()->hide();
    // Over the free curve, which is never offered, the mark under the pointer is asked for.
    const QPointF mark = Board->Geometry().Centre(3, 16);
    Board->MouseMove(0, float(mark.x()), float(mark.y()));
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbRight, 0, float(mark.x()), float(mark.y())); }),
              QStringList({"deletegraph CQ"}));
    EXPECT_FALSE(Board->PopupMenu()->isVisible());
    Board->OnSendOut = nullptr;
    Board->MouseUp(go::mbRight, 0, float(mark.x()), float(mark.y()));
}

TEST_F(CourseTest, TheMenuDeletesOnlyThePairClicked)
{
    Play({Move(1, 4, 4)});
    Record.SetCurrentStepDrawMethod(go::tdLine);
    for (float y : {0.5f, 0.75f}) {
        Record.SetCurrentStepDrawPoint(go::tdLine, go::TRealPoint{0.1f, y});
        Record.SetCurrentStepDrawPoint(go::tdLine, go::TRealPoint{0.6f, y});
    }
    const go::TDrawingList& drawings = Record.GetCurrentStep()->DrawingData;
    ASSERT_EQ(drawings.size(), 1);
    Board->MouseUp(go::mbRight, 0, 100, 300);
    Board->PopupItem()->trigger();
    ASSERT_EQ(drawings.size(), 1);
    ASSERT_EQ(drawings[0].Data.size(), 2);
    EXPECT_EQ(drawings[0].Data[0].y, 0.5f);
    // The kind's last pair takes the drawing with it.
    Board->MouseUp(go::mbRight, 0, 100, 200);
    Board->PopupItem()->trigger();
    EXPECT_TRUE(drawings.isEmpty());
    Board->PopupMenu()->hide();
}

TEST_F(CourseTest, ADrawingIsStoredOnlyWhenThePointerWasDragged)
{
    Board->NowIsDrawing = true;
    Board->DrawingType = go::tdLine;
    Board->MouseMove(0, 100, 100);
    // Right and middle presses start nothing.
    Board->MouseDown(go::mbRight, 0, 100, 100);
    EXPECT_FALSE(Board->MouseIsDown);
    Board->MouseDown(go::mbLeft, 0, 100, 100);
    EXPECT_TRUE(Board->MouseIsDown);
    EXPECT_EQ(Board->MouseRealPos, Board->MouseDownPos);
    EXPECT_EQ(WordsOf([&] { Board->MouseUp(go::mbLeft, 0, 100, 100); }), QStringList({"changed"}));
    EXPECT_TRUE(Record.InitDrawing().isEmpty());
    Board->MouseDown(go::mbLeft, 0, 100, 100);
    Board->MouseMove(0, 200, 100);
    Board->MouseUp(go::mbLeft, 0, 200, 100);
    ASSERT_EQ(Record.InitDrawing().size(), 1);
    EXPECT_EQ(Record.InitDrawing()[0].Data.size(), 2);
    // Clearing resets the pointer positions and the drawings go with the record.
    Board->Clear();
    EXPECT_EQ(Board->MouseDownPos, go::TRealPoint{});
    EXPECT_TRUE(Record.InitDrawing().isEmpty());
}

TEST_F(CourseTest, TheLastMoveIndicatorsFollowTheNumbersSwitch)
{
    Board->hideIndicator();
    QPushButton small(Board.get()), large(Board.get());
    Board->SetActiveIndicator(&small, 9, 9);
    Board->SetActiveIndicator1(&large, 9, 9);
    Play({Move(1, 4, 4)});
    Board->SetCurrentActive();
    EXPECT_FALSE(large.isHidden());
    EXPECT_TRUE(small.isHidden());
    Board->SetWriteCount(true);
    Board->SetCurrentActive();
    EXPECT_FALSE(small.isHidden());
    EXPECT_TRUE(large.isHidden());
    EXPECT_EQ(small.geometry(), QRect(70, 70, 7, 7));
    Board->hideIndicator();
    EXPECT_TRUE(small.isHidden());
}

TEST_F(CourseTest, PrintingTakesTheLessonBoardsPrintText)
{
    TPdfPrintSetup setup;
    Record.BoardSize = 19;
    Play(DistinctMoves(60));
    Board->printout(QStringLiteral("0`-1`张三`李四`60`赛`日`果"));
    EXPECT_EQ(setup.Pdf.DocumentCount(), 2);
    EXPECT_EQ(Record.BPlayer, QString());
}
