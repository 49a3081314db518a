// The match centre's list control: what it does differently from the tree list it is a form
// of, and the rules its hosts rely on, over events fed by hand.

#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

#include "client/match/selfListView_match.h"
#include "common/tests/listTestUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace listtest;

namespace {

// Holds a 300 by 200 list wired to a scroll bar. Rows, clicks and gestures go straight into it,
// and the results are read back from the list, the bar, the painter log, the recorded messages and
// the words it sends out.
class MatchListView : public ::testing::Test {
protected:
    MatchListView()
    {
        // The recorder replaces the shared service, so an error the list reports becomes text to
        // compare. previousService got its value before this body ran, which lets the destructor
        // put the old service back.
        SetMessageService(&messages);
        list.resize(300, 200);
        list.SetFVScrollBar(&bar);
        list.OnChange = [this](TListObject*) { ++changes; };
        list.OnSendOut = [this](QString& Msg) { words << Msg; };
    }

    matchcentre::TSelfListItem* AddRow(int Index, float Height = 50)
    {
        return list.Add(MakeRow(Index, Height));
    }

    std::unique_ptr<matchcentre::TSelfListItem> MakeRow(int Index, float Height = 50)
    {
        auto row = std::make_unique<matchcentre::TSelfListItem>();
        row->SetFWidth(300);
        row->SetFHeight(Height);
        // The record's address is the row's identity for IndexOfByData and EmptyData. The index
        // wraps at the end of records, so a long list such as AddRows(200) stays inside the array,
        // at the price of rows that share a record.
        row->SetData(&records[size_t(Index) % records.size()]);
        row->OnDrawItem = log.Painter(Shade(Index));
        return row;
    }

    void AddRows(int Count, float Height = 50)
    {
        for (int i = 0; i < Count; ++i)
            AddRow(i, Height);
    }

    matchcentre::TSelfListItem* Row(int Index) const
    {
        return static_cast<matchcentre::TSelfListItem*>(list.Items(Index));
    }

    // Lets the fling run out one timer step at a time; answers the steps taken.
    int RunFling()
    {
        int steps = 0;
        // The longest glide tested takes 13 steps, so the bound of 20 turns a timer that does not
        // stop into a wrong count instead of a hang.
        for (; steps < 20 && list.VScrollTimer()->isActive(); ++steps)
            list.AutoScrollTimer();
        return steps;
    }

    ~MatchListView() override { SetMessageService(previousService); }

    TMessageService* previousService = MessageService();
    TMessageRecorder messages;
    matchcentre::TSelfListView list;
    TScrollBar bar;
    TRecords records{};
    TPainterLog log;
    int changes = 0;
    QStringList words;
};

// Whether the picture holds a clearly red pixel (SelfDraw's text, antialiased).
bool HasRed(const QImage& Image)
{
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x) {
            const QRgb p = Image.pixel(x, y);
            // Antialiasing blends the text's edges with the white ground, so the test is a range
            // for each channel and not pure red.
            if (qRed(p) > 200 && qGreen(p) < 90 && qBlue(p) < 90)
                return true;
        }
    return false;
}

// No painter and no record are set here, which leaves the drawing to SelfDraw. A new row starts as
// Changed, and the first painting makes its picture and clears the flag.
TEST_F(MatchListView, ADefaultRowIs100By50AndDrawnBySelfDrawEvenWithoutData)
{
    auto row = std::make_unique<matchcentre::TSelfListItem>();
    EXPECT_EQ(row->Width(), 100);
    EXPECT_EQ(row->Height(), 50);
    EXPECT_TRUE(row->Changed);
    matchcentre::TSelfListItem* r = list.Add(std::move(row));
    const QImage shot = Snapshot(list);
    EXPECT_EQ(r->Picture().size(), QSize(100, 50));
    EXPECT_TRUE(HasRed(r->Picture())) << "the date-time in red";
    EXPECT_EQ(r->Picture().pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_TRUE(HasRed(shot.copy(0, 0, 100, 50)));
    EXPECT_FALSE(r->Changed);
}

TEST_F(MatchListView, AnEmptyControlPaintsWhiteAndStillRunsTheHeaderPainter)
{
    QImage shot = Snapshot(list);
    EXPECT_EQ(shot.pixel(150, 100), qRgb(255, 255, 255));
    int headerCalls = 0;
    // With a header of 26, the sample at y 10 lies inside it and the one at y 100 below it, where
    // the ground must stay white.
    list.SetFHeaderHeight(26);
    list.OnHeaderPaint = [&](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
        ++headerCalls;
        Canvas.fillRect(DST, Qt::blue);
    };
    shot = Snapshot(list);
    EXPECT_GE(headerCalls, 1);
    EXPECT_EQ(shot.pixel(150, 10), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(150, 100), qRgb(255, 255, 255));
}

TEST_F(MatchListView, ClicksKeepOrMoveTheSelectionAndRepaintBothPictures)
{
    AddRows(3);
    // Painting once before the first click gives each of the three rows one logged drawing, which
    // is the 1 that row 2 must still have at the end.
    Snapshot(list);
    int ups = 0;
    for (int i = 0; i < 3; ++i)
        list.Items(i)->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
            ++ups;
        };
    synthetic::Click(&list, {5, 20});
    ASSERT_EQ(list.Selected, list.Items(0));
    Snapshot(list);
    // Both counts are taken after the selection of row 0 has been painted, so later differences
    // come from the next clicks alone.
    const int first = log.Of(list.Items(0)), second = log.Of(list.Items(1));

    synthetic::Click(&list, {5, 20});
    EXPECT_EQ(ups, 2) << "the selected row hears the click again";
    EXPECT_EQ(list.Selected, list.Items(0));
    Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(0)), first) << "nothing to repaint";

    // Rows are 50 high, so y 70 falls in row 1. The row that loses the selection and the one that
    // gains it are each drawn once more.
    synthetic::Click(&list, {5, 70});
    EXPECT_EQ(list.Selected, list.Items(1));
    Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(0)), first + 1);
    EXPECT_EQ(log.Of(list.Items(1)), second + 1);
    EXPECT_EQ(log.Of(list.Items(2)), 1) << "a row the click did not touch keeps its picture";
}

TEST_F(MatchListView, AFailingHandlerOfANewlySelectedRowIsCalledOnceMore)
{
    AddRows(2);
    const struct {
        int Failures; // how many calls fail
        int Calls;
        QStringList Messages;
    } cases[] = {{1, 2, {}}, {2, 2, {"Error in TSelfListView.MouseUp 777"}}};
    // One failure is made good by the second call and stays silent. With two failures the second
    // call throws as well, and then the error is reported; there is no third call.
    for (const auto& c : cases) {
        // Row 0 stays selected after a case, and the repeated call belongs to a newly selected
        // row, so the selection is dropped first.
        list.Selected = nullptr;
        int calls = 0;
        list.Items(0)->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
            if (++calls <= c.Failures)
                throw std::runtime_error("host failure");
        };
        messages.Clear();
        synthetic::Click(&list, {5, 20});
        EXPECT_EQ(calls, c.Calls) << c.Failures;
        EXPECT_EQ(messages.Texts(), c.Messages) << c.Failures;
    }
    messages.Clear();
}

TEST_F(MatchListView, RowEventsCarryTheControlsCoordinates)
{
    AddRows(3);
    QPointF moved, clicked;
    list.Items(2)->OnMouseMove = [&](TListObject*, TShiftState, float X, float Y) {
        moved = {X, Y};
    };
    list.Items(2)->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float X, float Y) {
        clicked = {X, Y};
    };
    // Row 2 begins at y 100. A position relative to the row would be y 30, but both handlers must
    // get 130. The click also delivers the move that sets moved.
    synthetic::Click(&list, {40, 130});
    EXPECT_EQ(moved, QPointF(40, 130));
    EXPECT_EQ(clicked, QPointF(40, 130));
}

TEST_F(MatchListView, TheWheelScrollsOnlyAnEnabledBarOverContentThatDoesNotFit)
{
    AddRows(3); // 150 in 200: fits
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_EQ(bar.Value(), 0);
    // Eight rows make 400 in a view of 200, so now the bar's enabled state alone decides whether
    // the wheel scrolls.
    AddRows(5);
    bar.setEnabled(false);
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_EQ(bar.Value(), 0);
    bar.setEnabled(true);
    // A wheel turn of -120 moves the bar by 120, and scrollX holds the same offset with the
    // opposite sign.
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_EQ(bar.Value(), 120);
    EXPECT_EQ(list.scrollX, -120);
}

TEST_F(MatchListView, APanFlingsByItsDistanceAndDurationThroughTheFactorTable)
{
    AddRows(200); // room enough for every glide
    const struct {
        double Dy;
        double Ms;
        bool Flings;
        int FirstStep;
        int Steps;
    } cases[] = {{3, 50, false, 0, 0},
                 {-3, 50, false, 0, 0},
                 {-60, 100, true, 0, 13},
                 {-60, 120, true, 3, 10},
                 {-60, 450, true, 8, 5}};
    // The duration sets both the unit and the place where the glide enters the factor table. 100
    // ms gives unit 180 from entry 0, 120 ms gives 150 from entry 3, and 450 ms gives 40 from
    // entry 8. A pan of 3 pixels either way starts no glide.
    for (const auto& c : cases) {
        bar.SetValue(3000);
        words.clear();
        list.SendGesture(Pan(gfBegin, 300, 1000));
        list.SendGesture(Pan(gfEnd, 300 + c.Dy, 1000 + c.Ms));
        EXPECT_EQ(list.isGesture, c.Flings) << c.Dy << " in " << c.Ms;
        if (!c.Flings) {
            EXPECT_FALSE(list.VScrollTimer()->isActive());
            EXPECT_TRUE(words.isEmpty());
            continue;
        }
        EXPECT_EQ(list.aniCount, c.FirstStep) << c.Ms;
        const double unit = -list.AutoScrollDis;
        EXPECT_FLOAT_EQ(unit, float(200 * 0.3 * 300 / c.Ms));
        // Read after the gesture has ended, so that the difference below is one timer step: 180 *
        // 0.4 = 72 for the 100 ms pan.
        const double from = bar.Value();
        list.AutoScrollTimer();
        const float factors[] = {0.4f, 0.5f,  0.45f, 0.4f, 0.35f, 0.3f, 0.25f,
                                 0.2f, 0.15f, 0.1f,  0.1f, 0.05f, 0.01f};
        EXPECT_NEAR(bar.Value() - from, unit * factors[c.FirstStep], 1e-3) << c.Ms;
        // The step made by hand above counts too. A glide runs from its entry to the end of the 13
        // factors, so entry 3 leaves 10 steps.
        EXPECT_EQ(1 + RunFling(), c.Steps) << c.Ms;
        EXPECT_EQ(words, QStringList({"gesture", "stopgesture"}));
        EXPECT_FALSE(list.isGesture);
    }
}

TEST_F(MatchListView, DuringAFlingClicksAndMovesAreIgnoredUntilItStops)
{
    AddRows(20);
    bar.SetValue(300);
    list.SendGesture(Pan(gfBegin, 300, 0));
    list.SendGesture(Pan(gfEnd, 200, 90));
    ASSERT_TRUE(list.isGesture);
    synthetic::MouseMove(&list, {5, 20});
    synthetic::Click(&list, {5, 20});
    EXPECT_EQ(list.MouseInItem, nullptr);
    EXPECT_EQ(list.Selected, nullptr);
    RunFling();
    ASSERT_EQ(words.last(), "stopgesture");
    // The glide has moved the rows, so the test asks for some selected row and not for a certain
    // one.
    synthetic::Click(&list, {5, 20});
    EXPECT_NE(list.Selected, nullptr);
}

TEST_F(MatchListView, PositionsAreDepthThenLittleEndianIndexes)
{
    AddRows(7);
    matchcentre::TSelfListItem* child = Row(2)->AddItem(MakeRow(8));
    matchcentre::TSelfListItem* grandchild = child->AddItem(MakeRow(9));
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(list.IndexOf(list.Items(5)), QByteArray("\x01\x05\x00\x00\x00", 5));
    EXPECT_EQ(list.IndexOf(child), QByteArray("\x01\x07\x00\x00\x00", 5)) << "held flat too";
    matchcentre::TSelfListItem stranger;
    EXPECT_TRUE(list.IndexOf(&stranger).isEmpty());
    // IndexOf answers a place in the flat list at depth 1, while the search by data answers the
    // path through the tree: row 2, its child 0, that one's child 0. That makes 1 + 3 * 4 = 13
    // bytes.
    EXPECT_EQ(list.IndexOfByData(&records[9]),
              QByteArray("\x03\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13));
    EXPECT_TRUE(list.IndexOfByData(&records[40]).isEmpty());
    (void)grandchild;
}

TEST_F(MatchListView, AChildOfAChildIsIndented20Pixels)
{
    matchcentre::TSelfListItem* top = AddRow(0, 40);
    matchcentre::TSelfListItem* child = top->AddItem(MakeRow(1, 40));
    matchcentre::TSelfListItem* grandchild = child->AddItem(MakeRow(2, 40));
    grandchild->SetFWidth(100);
    // True expands the row here, despite the method's name; without it the children would not be
    // shown.
    top->SetFCollapse(true);
    child->SetFCollapse(true);
    const QImage shot = Snapshot(list);
    // The rows are 40 high, so y 100 lies in the grandchild and y 60 in the child. The grandchild
    // is 100 wide and covers x 20 to 119, while the child is already painted at x 10.
    EXPECT_EQ(shot.pixel(19, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(20, 100), Shade(2).rgb());
    EXPECT_EQ(shot.pixel(119, 100), Shade(2).rgb());
    EXPECT_EQ(shot.pixel(10, 60), Shade(1).rgb());
}

TEST_F(MatchListView, ClearAllEmptiesTheListTheBarAndThePointer)
{
    AddRows(8);
    synthetic::Click(&list, {5, 20});
    ASSERT_GT(bar.Max(), 0);
    list.ClearAll();
    // The rows are gone, so a pointer left in Selected or MouseInItem would lead the next mouse
    // event to a deleted row.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(bar.Max(), 0);
    EXPECT_EQ(list.Selected, nullptr);
    EXPECT_EQ(list.MouseInItem, nullptr);
}

TEST_F(MatchListView, DeletingTheLastChildOfAnExpandedRowCollapsesIt)
{
    matchcentre::TSelfListItem* top = AddRow(0);
    matchcentre::TSelfListItem* child = top->AddItem(MakeRow(1));
    top->SetFCollapse(true);
    // Both rows of 50 count towards the height once the parent is expanded.
    ASSERT_EQ(list.VirtualHeight, 100);
    list.Delete(child);
    EXPECT_FALSE(top->Collapse());
    EXPECT_EQ(top->ChildrenCount(), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(MatchListView, EmptyDataTakesThePainterAndKeepsTheRow)
{
    AddRows(2);
    Snapshot(list);
    list.EmptyData(&records[1]);
    EXPECT_EQ(list.Items(1)->Data(), &records[1]);
    EXPECT_FALSE(list.Items(1)->OnDrawItem);
    // A row that is not Changed would show its stored picture again. Marking it forces a drawing,
    // which now falls to SelfDraw, so the painter's count stays at 1.
    Row(1)->Changed = true;
    const QImage shot = Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(1)), 1);
    EXPECT_TRUE(HasRed(shot.copy(0, 50, 300, 50))) << "SelfDraw's number";
}

TEST_F(MatchListView, BringItemInViewScrollsPastEitherEdgeByTheRowsDistance)
{
    AddRows(10);                         // 500 in 200
    list.BringItemInView(list.Items(6)); // top 300: 100 below the edge, and its height
    // Row 6 ends at 350, so 350 - 200 = 150 sets it flush with the lower edge. Row 1 then needs
    // the bar at its own top, 50.
    EXPECT_EQ(bar.Value(), 150);
    list.BringItemInView(list.Items(1)); // top 50 - 150 = -100
    EXPECT_EQ(bar.Value(), 50);
    list.BringItemInView(list.Items(2)); // in view
    EXPECT_EQ(bar.Value(), 50);
}

} // namespace
