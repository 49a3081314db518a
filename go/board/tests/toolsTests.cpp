// The mark and drawing tools: the letters and shapes a release puts, setup stones, drawings
// stored from the pointer's path, the removal of marks, and the drawings of the initial
// position, which are shown, saved and loaded from one place.
#include "boardTestUtil.h"
#include "go/record/qipuTypes.h"
#include "platform/rtl/streams.h"

using namespace board_test;
using namespace board_test::pixels;

namespace {

class ToolsTest : public BoardTest {
protected:
    // Presses at the position last hovered, drags through Path (pixels) and releases at its
    // last point.
    void Drag(QPointF From, const QList<QPointF>& Path)
    {
        Board->MouseMove(0, float(From.x()), float(From.y()));
        Board->MouseDown(go::mbLeft, go::ssLeft, float(From.x()), float(From.y()));
        for (const QPointF& p : Path)
            Board->MouseMove(go::ssLeft, float(p.x()), float(p.y()));
        Words.clear();
        Board->MouseUp(go::mbLeft, 0, float(Path.last().x()), float(Path.last().y()));
    }
    // A drawing list of one element.
    static go::TDrawingList One(go::TDrawingType Tool, QList<go::TRealPoint> Points)
    {
        return {go::TDrawPoint{Tool, Points}};
    }
    QString Graph() const { return Record.GetCurrentGraph(); }
};

} // namespace

TEST_F(ToolsTest, TheLetterToolAddsTheLetterAfterTheLastOne)
{
    Play({Move(1, 4, 4)});
    Board->addGraphAlpha = true;
    const struct {
        const char* Marks;
        const char* Added;
    } cases[] = {
        {"", "aFF"}, {"aDDcEE", "dFF"}, {"cDDaEE", "bFF"}, {"zDD", "aFF"}, {"0DDbEE4GG", "cFF"},
    };
    for (const auto& c : cases) {
        Record.GetCurrentStep()->SetGraph_EX(c.Marks);
        EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList({"changed"}));
        EXPECT_EQ(Graph(), QString(c.Marks) + c.Added) << c.Marks;
    }
    // Deleting a letter leaves the next one after the last letter of the marks.
    Record.GetCurrentStep()->SetGraph_EX("aDDbEEcGG");
    Board->DeleteGraphOnCor("EE");
    EXPECT_EQ(Graph(), "aDDcGG");
    Board->CanClick = true;
    Click(6, 6);
    EXPECT_EQ(Graph(), "aDDcGGdFF");
    // A point that has a mark keeps it.
    Click(6, 6);
    EXPECT_EQ(Graph(), "aDDcGGdFF");
}

TEST_F(ToolsTest, TheShapeToolPutsTheCodeOfItsShape)
{
    Board->addgraphShape = true;
    Board->CurrentShape = go::tSRectangle;
    EXPECT_EQ(WordsOf([&] { Click(4, 4); }), QStringList({"changed"}));
    Board->CurrentShape = go::tSStar;
    Click(5, 5);
    EXPECT_EQ(Record.InitStep->GraphStr, "4DD5EE");
    // No shape chosen: only the word.
    Board->CurrentShape = go::tSNothing;
    EXPECT_EQ(WordsOf([&] { Click(6, 6); }), QStringList({"changed"}));
    EXPECT_EQ(Record.InitStep->GraphStr, "4DD5EE");
}

TEST_F(ToolsTest, MarksAreFoundAndDeletedAtTheirPoint)
{
    Play({Move(1, 4, 4)});
    Record.GetCurrentStep()->SetGraph_EX("0DDaEE1DD");
    auto release = [this](int Column, int Row) {
        const QPointF c = Board->Geometry().Centre(Column, Row);
        Board->MouseMove(0, float(c.x()), float(c.y()));
        return WordsOf([&] { Board->MouseUp(go::mbRight, 0, float(c.x()), float(c.y())); });
    };
    EXPECT_EQ(release(6, 6), QStringList());
    EXPECT_EQ(release(4, 4), QStringList({"deletegraph DD"}));
    EXPECT_EQ(Board->CheckIfHasGraph(), "DD");
    // The first mark of the point goes; the board redraws nothing and takes no clicks.
    Board->DeleteGraphOnCor("DD");
    EXPECT_EQ(Graph(), "aEE1DD");
    EXPECT_FALSE(Board->CanClick);
    Board->DeleteGraphOnCor("QQ");
    EXPECT_EQ(Graph(), "aEE1DD");
    Board->DeleteGraphOnCor("allgraph");
    EXPECT_EQ(Graph(), "");
    EXPECT_EQ(release(4, 4), QStringList());
}

TEST_F(ToolsTest, SetupStonesGoOnTheFirstMoveOfALine)
{
    Play({Move(1, 4, 4)});
    Board->MouseMove(0, 120, 120);
    Board->MouseClick(1);
    EXPECT_EQ(At(6, 6), 1);
    EXPECT_EQ(Record.GetCurrentStep()->ShapeStr, "BFF");
    // An occupied point and a later move take none.
    Board->MouseClick(2);
    EXPECT_EQ(Record.GetCurrentStep()->ShapeStr, "BFF");
    Play({Move(2, 5, 5)});
    Board->MouseMove(0, 140, 140);
    Board->MouseClick(2);
    EXPECT_EQ(At(7, 7), 0);
    // A move of the record at the point is followed instead.
    Board->GotoStep(-2);
    Board->MouseMove(0, 100, 100);
    EXPECT_EQ(WordsOf([&] { Board->MouseClick(3); }), QStringList({"1", "1"}));
    EXPECT_EQ(Record.GetCurrentStep()->x, 5);
}

TEST_F(ToolsTest, ALineIsStoredFromThePressToTheLastPositionWhileDown)
{
    Play({Move(1, 4, 4)});
    Board->NowIsDrawing = true;
    Board->DrawingType = go::tdLine;
    Drag({100, 100}, {{150, 120}, {200, 140}});
    EXPECT_EQ(Words, QStringList({"changed"}));
    const go::TDrawingList expected = One(go::tdLine, {{0.25f, 0.25f}, {0.5f, 0.35f}});
    EXPECT_EQ(Record.GetCurrentStep()->DrawingData, expected);
    // A second line joins the element of lines.
    Drag({20, 20}, {{40, 40}});
    ASSERT_EQ(Record.GetCurrentStep()->DrawingData.size(), 1);
    EXPECT_EQ(Record.GetCurrentStep()->DrawingData[0].Data.size(), 4);
}

TEST_F(ToolsTest, AFreeStrokeOfFewerThanFourPointsIsDiscarded)
{
    Play({Move(1, 4, 4)});
    Board->NowIsDrawing = true;
    Board->DrawingType = go::tdFree;
    Drag({100, 100}, {{120, 100}, {140, 100}, {160, 100}});
    EXPECT_EQ(Words, QStringList({"changed"}));
    EXPECT_TRUE(Record.GetCurrentStep()->DrawingData.isEmpty());
    EXPECT_TRUE(Board->FSegment.isEmpty());
    // The next stroke holds its own points only, and the release position.
    Drag({100, 200}, {{120, 200}, {140, 200}, {160, 200}, {180, 200}});
    ASSERT_EQ(Record.GetCurrentStep()->DrawingData.size(), 1);
    const QList<go::TRealPoint>& points = Record.GetCurrentStep()->DrawingData[0].Data;
    ASSERT_EQ(points.size(), 5);
    EXPECT_EQ(points[0], (go::TRealPoint{0.3f, 0.5f}));
    EXPECT_EQ(points[4], (go::TRealPoint{0.45f, 0.5f}));
    // Points gathered with another button down are gone at the next press.
    Board->MouseDown(go::mbRight, go::ssRight, 100, 300);
    Board->MouseMove(go::ssRight, 120, 300);
    Board->MouseMove(go::ssRight, 140, 300);
    Board->MouseUp(go::mbRight, 0, 140, 300);
    Drag({100, 360}, {{120, 360}, {140, 360}, {160, 360}, {180, 360}});
    ASSERT_EQ(Record.GetCurrentStep()->DrawingData.size(), 2);
    EXPECT_EQ(Record.GetCurrentStep()->DrawingData[1].Data.size(), 5);
}

TEST_F(ToolsTest, InitialDrawingsAreShownSavedAndLoadedFromOnePlace)
{
    Board->NowIsDrawing = true;
    Board->DrawingType = go::tdRectangle;
    Drag({100.5, 100.5}, {{300.5, 300.5}});
    ASSERT_EQ(Record.InitStep->DrawingData.size(), 1);
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(150, 100, 100, 1), Blue), 80);

    // Saved with the record and loaded back, the drawing shows again.
    TMemoryStream stream;
    Record.SaveToStream(stream);
    go::TAliasQipu loaded;
    stream.SetPosition(0);
    loaded.LoadFromStream(stream);
    EXPECT_EQ(loaded.InitStep->DrawingData, Record.InitStep->DrawingData);
    Board->NowIsDrawing = false;
    Board->pu = &loaded;
    Board->refreshBoard();
    EXPECT_GT(Count(Board->BoardBackGround(), QRect(150, 100, 100, 1), Blue), 80);

    // A further drawing joins them, and taking back at the initial position clears them all.
    Board->NowIsDrawing = true;
    Board->DrawingType = go::tdCircle;
    Drag({20, 300}, {{60, 340}});
    EXPECT_EQ(loaded.InitStep->DrawingData.size(), 2);
    Board->Undo();
    EXPECT_TRUE(loaded.InitStep->DrawingData.isEmpty());
    Board->pu = &Record;
}
