/*
 * Tests the tree list: row geometry, scroll ranges, painting, pointer hits, clicks, pan and fling
 * gestures, paths, selection and the freeing of rows. Most tests share a fixture with a 300 by 200
 * list tied to one bar, a counter for change reports and a log of painter calls. Rows are handed
 * over as unique pointers; the plain pointers a test keeps are good only until the row is deleted
 * or the list cleared. The bar's value reaches scrollX with its sign turned. Fling steps are
 * called by hand, so no test waits for the timer.
 */
#include <QCoreApplication>
#include <QTimer>
#include <QtWidgets/qtestsupport_widgets.h>
#include <gtest/gtest.h>
#include <stdexcept>

#include "common/selfListView.h"
#include "common/tests/listTestUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace listtest;

namespace {
class TreeList : public ::testing::Test {
protected:
    TreeList()
    {
        list.resize(300, 200);
        list.SetFVScrollBar(&bar);
        // Hovering, clicking and scrolling all raise this. Tests that check the number set it to
        // zero first, to leave out reports from their own setup.
        list.OnChange = [this](TListObject*) { ++changes; };
        list.OnSendOut = [this](QString& Msg) { words << Msg; };
    }

    // A top-level row of the given height showing record Index in its own colour.
    TSelfListItem* AddRow(int Index, float Height = 50) { return list.Add(MakeRow(Index, Height)); }

    std::unique_ptr<TSelfListItem> MakeRow(int Index, float Height = 50)
    {
        auto row = std::make_unique<TSelfListItem>();
        row->SetFWidth(300);
        row->SetFHeight(Height);
        // The row keeps the address of the record, by which tests can look it up later; the same
        // index picks the colour expected in a snapshot.
        row->SetData(&records[size_t(Index)]);
        row->OnDrawItem = log.Painter(Shade(Index));
        return row;
    }

    void AddRows(int Count, float Height = 50)
    {
        for (int i = 0; i < Count; ++i)
            AddRow(i, Height);
    }

    // Lets the fling run out, one timer step at a time.
    void RunFling()
    {
        // The bound of 20 steps ends the loop even if the timer never stops, so a broken fling
        // fails a test instead of hanging it.
        for (int i = 0; i < 20 && list.VScrollTimer()->isActive(); ++i)
            list.AutoScrollTimer();
    }

    TSelfListView list;
    TScrollBar bar;
    TRecords records{};
    TPainterLog log;
    int changes = 0;
    QStringList words;
};

TEST_F(TreeList, AddingRowsRangesTheBarWithItsMarginOf30)
{
    struct Case {
        int Rows;
        float RowHeight;
        float Header;
        float ContentHeight;
        bool Scrolls;
        float Maximum; // when it scrolls
    };
    // The maximum is content height - 200 + 30. The header counts only for whether the bar is
    // needed: 4 rows of 50 under a header of 30 overflow, yet the maximum is 200 - 200 + 30 = 30.
    const Case cases[] = {
        {10, 50, 0, 500, true, 330},                             // 500 - 200 + 30
        {4, 50, 0, 200, false, 0},                               // fits exactly
        {5, 50, 0, 250, true, 80},   {4, 50, 30, 200, true, 30}, // the header makes it overflow
        {7, 30, 0, 210, true, 40},   {1, 50, 0, 50, false, 0},
    };
    for (const Case& c : cases) {
        TSelfListView view;
        view.resize(300, 200);
        TScrollBar vbar;
        view.SetFHeaderHeight(c.Header);
        view.SetFVScrollBar(&vbar);
        for (int i = 0; i < c.Rows; ++i) {
            auto row = std::make_unique<TSelfListItem>();
            row->SetFHeight(c.RowHeight);
            view.Add(std::move(row));
        }
        SCOPED_TRACE(testing::Message() << c.Rows << " rows of " << c.RowHeight);
        EXPECT_FLOAT_EQ(view.VirtualHeight, c.ContentHeight);
        EXPECT_EQ(vbar.isEnabled(), c.Scrolls);
        if (c.Scrolls) {
            EXPECT_FLOAT_EQ(vbar.Max(), c.Maximum);
        }
    }
}

TEST_F(TreeList, IncreaseHeightRangesWithoutMarginAndAdjustWidthWidensTheContent)
{
    AddRows(10);
    // Unlike adding a row, this makes the new content height itself the maximum: 500 + 100 = 600,
    // where the rule for added rows would give 430.
    list.IncreaseHeight(100);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 600);
    EXPECT_FLOAT_EQ(bar.Max(), 600);

    TScrollBar hbar(Qt::Horizontal);
    list.SetFHScrollBar(&hbar);
    EXPECT_FALSE(hbar.isEnabled());
    // 250 lies within the 300 wide view, so the bar stays off; 420 goes past it and becomes the
    // maximum as it is.
    list.AdjustWidth(250);
    EXPECT_FALSE(hbar.isEnabled());
    list.AdjustWidth(420);
    EXPECT_TRUE(hbar.isEnabled());
    EXPECT_FLOAT_EQ(hbar.Max(), 420);
    list.AdjustWidth(400); // narrower than before: nothing
    EXPECT_FLOAT_EQ(list.VirtualWidth, 420);
    // The offsets are named crosswise: the horizontal bar drives scrollY, the vertical one
    // scrollX.
    hbar.SetValue(35);
    EXPECT_FLOAT_EQ(list.scrollY, -35);
}

TEST_F(TreeList, ABarAttachedToAFullListStillDrivesIt)
{
    TSelfListView view;
    view.resize(300, 200);
    // These rows keep their default height of 50, so the content is 500 before a bar exists.
    // Attaching the bar takes that height as the maximum, without the margin.
    for (int i = 0; i < 10; ++i)
        view.Add(std::make_unique<TSelfListItem>());
    TScrollBar late;
    view.SetFVScrollBar(&late);
    EXPECT_FLOAT_EQ(late.Max(), 500);
    // The offset comes out as a whole number, so 120.4 gives -120.
    late.SetValue(120.4f);
    EXPECT_FLOAT_EQ(view.scrollX, -120);
}

TEST_F(TreeList, CollapseAndExpandChangeTheContentHeightAndTheBar)
{
    TSelfListItem* p = AddRow(0);
    // Children added to a closed row of the list are registered at once, so Count is 4, but they
    // add no height until the row is opened.
    for (int i = 1; i <= 3; ++i)
        p->AddItem(MakeRow(i));
    EXPECT_EQ(list.Count(), 4);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 50) << "hidden children take no room";

    // Here true means expanded: the row and its three children make 4 * 50 = 200, which just fills
    // the view.
    p->SetFCollapse(true);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 200);
    EXPECT_FALSE(bar.isEnabled()) << "the children still fit";

    AddRow(4);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 250);
    EXPECT_TRUE(bar.isEnabled());
    EXPECT_FLOAT_EQ(bar.Max(), 80);

    TSelfListItem* c1 = p->GetFirstChild();
    c1->AddItem(MakeRow(5));
    EXPECT_FLOAT_EQ(list.VirtualHeight, 250);
    // Six rows are open now: p, its three children, the grandchild and row 4, so 6 * 50 = 300.
    c1->SetFCollapse(true);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 300);
    EXPECT_FLOAT_EQ(bar.Max(), 300) << "expanding raises the maximum to the content height";

    bar.SetValue(60);
    EXPECT_FLOAT_EQ(list.scrollX, -60);
    changes = 0;
    // Closing p hides four rows at once, the open grandchild included, and leaves 300 - 200 = 100.
    // That fits, so the bar is switched off and returns to 0, taking scrollX with it.
    p->SetFCollapse(false);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 100);
    EXPECT_FLOAT_EQ(list.scrollX, 0);
    EXPECT_FLOAT_EQ(bar.Max(), 200);
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_EQ(changes, 1) << "the bar's return to the top";

    p->SetFCollapse(true); // c1 is still expanded inside
    EXPECT_FLOAT_EQ(list.VirtualHeight, 300);
    c1->SetFCollapse(false);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 250);
    EXPECT_FLOAT_EQ(bar.Max(), 250) << "collapsing lowers the maximum to the content height";
}

TEST_F(TreeList, RowsArePaintedInOrderIndentedAndUnderTheHeader)
{
    TSelfListItem* p = AddRow(0);
    TSelfListItem* child = p->AddItem(MakeRow(1));
    child->AddItem(MakeRow(2));
    AddRow(3);
    p->SetFCollapse(true);
    child->SetFCollapse(true);
    list.OnHeaderPaint = [](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
        Canvas.fillRect(DST, Qt::black);
    };
    list.SetFHeaderHeight(20);

    // Below the header of 20 the rows start at 20, 70, 120 and 170, and each level stands 10
    // further right. The points are picked on both sides of these indentations.
    const QImage shot = Snapshot(list);
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(5, 40), Shade(0));
    EXPECT_EQ(shot.pixelColor(5, 90), QColor(Qt::white)) << "a child stands 10 in";
    EXPECT_EQ(shot.pixelColor(12, 90), Shade(1));
    EXPECT_EQ(shot.pixelColor(15, 140), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(22, 140), Shade(2));
    EXPECT_EQ(shot.pixelColor(5, 190), Shade(3));

    // Moves the rows up by 30: row 0 now covers -10 to 40, partly behind the header, and its child
    // 40 to 90.
    bar.SetValue(30);
    const QImage scrolled = Snapshot(list);
    EXPECT_EQ(scrolled.pixelColor(5, 10), QColor(Qt::black)) << "rows scroll under the header";
    EXPECT_EQ(scrolled.pixelColor(5, 25), Shade(0));
    EXPECT_EQ(scrolled.pixelColor(12, 45), Shade(1));
}

TEST_F(TreeList, ARowWithoutDataTakesNoRoomInThePictureButCountsForThePointer)
{
    AddRow(0);
    TSelfListItem* hidden = AddRow(1);
    TSelfListItem* third = AddRow(2);
    // Clears the row's data pointer but leaves the row in the list. Painting closes the gap while
    // the hit test still reserves its 50, so y = 75 shows the third row but finds the hidden one.
    list.EmptyData(&records[1]);
    EXPECT_EQ(hidden->Data(), nullptr);

    const QImage shot = Snapshot(list);
    EXPECT_EQ(shot.pixelColor(5, 75), Shade(2)) << "the third row moves up";
    EXPECT_EQ(log.Of(hidden), 0);

    synthetic::MouseMove(&list, {5, 75});
    EXPECT_EQ(list.MouseInItem, hidden);
    synthetic::MouseMove(&list, {5, 125});
    EXPECT_EQ(list.MouseInItem, third);
}

TEST_F(TreeList, OnlyVisibleRowsArePaintedAndEachOnlyWhenChanged)
{
    AddRows(10);
    // Row i now starts at 50 * i - 120. Rows 2 to 6 touch the view, from row 2 at -20 to row 6 at
    // 180; row 7 would start at 230.
    bar.SetValue(120);
    (void)Snapshot(list);
    std::vector<int> calls;
    for (int i = 0; i < 10; ++i)
        calls.push_back(log.Of(list.Items(i)));
    EXPECT_EQ(calls, std::vector<int>({0, 0, 1, 1, 1, 1, 1, 0, 0, 0}))
        << "rows above are skipped, drawing stops at the first row below the bottom edge";

    synthetic::MouseMove(&list, {5, 60}); // over row 3
    (void)Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(3)), 1) << "hovering repaints nothing";

    // A painted row is kept as a picture, so its painter runs again only when that picture is out
    // of date, here because the row gains or loses the selection.
    synthetic::Click(&list, {5, 60});
    (void)Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(3)), 2);
    synthetic::Click(&list, {5, 110}); // row 4
    (void)Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(3)), 3) << "the old selection is repainted";
    EXPECT_EQ(log.Of(list.Items(4)), 2);
    EXPECT_EQ(log.Of(list.Items(5)), 1);
}

TEST_F(TreeList, APainterThatNeedsMoreRoomWidensTheContent)
{
    TSelfListItem* p = AddRow(0);
    TSelfListItem* child = p->AddItem(MakeRow(1));
    // The painter asks for 450, and the child's indentation of 10 is added to it, which gives 460.
    child->OnDrawItem = log.Painter(Shade(1), 450);
    p->SetFCollapse(true);
    (void)Snapshot(list);
    EXPECT_FLOAT_EQ(list.VirtualWidth, 460) << "the child's need and its indentation";
}

TEST_F(TreeList, ThePointerFindsRowsByTheirEdges)
{
    TSelfListItem* p = AddRow(0);
    TSelfListItem* child = p->AddItem(MakeRow(1));
    p->SetFCollapse(true);
    AddRow(2);
    changes = 0;
    struct Case {
        QPointF At;
        TCustomSelfListItem* Expected;
    };
    // The rows span 0 to 50, 50 to 100 and 100 to 150. At y = 50 the top-level row keeps its
    // bottom line, while at y = 100 the child gives way to the row below.
    const Case cases[] = {
        {{0, 0}, p},        {{299, 50}, p},     // a top-level row includes its bottom line
        {{1, 50.5}, child}, {{0, 60}, nullptr}, // X = 0 misses a child row
        {{299, 99}, child}, {{300, 25}, nullptr}, {{5, 100}, list.Items(2)},
    };
    for (const Case& c : cases) {
        synthetic::MouseMove(&list, c.At);
        EXPECT_EQ(list.MouseInItem, c.Expected) << c.At.x() << ", " << c.At.y();
    }
    // Two of the seven points miss, and the second point on p adds nothing because p is already
    // hovered.
    EXPECT_EQ(changes, 4) << "p, child (always), child again, row 2; a miss raises nothing";

    list.SetFHeaderHeight(20);
    synthetic::MouseMove(&list, {10, 10});
    EXPECT_TRUE(list.MouseIsOnHeader);
    EXPECT_EQ(list.MouseInItem, list.Items(2)) << "the header keeps the hovered row";
}

TEST_F(TreeList, AClickOnANewRowReportsTheChangeBeforeItsHandler)
{
    AddRows(3);
    QStringList seen;
    list.OnChange = [&](TListObject*) { seen << "change"; };
    list.Items(1)->OnMouseUp = [&](TListObject* Sender, TMouseButton, TShiftState, float, float) {
        seen << (Sender == list.Items(1) ? "row" : "other");
    };
    synthetic::MouseDown(&list, {5, 75});
    EXPECT_EQ(list.Selected, nullptr) << "a press alone selects nothing";
    synthetic::Click(&list, {5, 75});
    EXPECT_EQ(list.Selected, list.Items(1));
    // On a row that is already selected the order turns round: its handler runs first and the
    // change is reported afterwards.
    synthetic::Click(&list, {5, 75});
    EXPECT_EQ(seen, QStringList({"change", "change", "row", "row", "change"}))
        << "hover, then the new row, then the selected row again";
}

TEST_F(TreeList, ARowHandlerThatRaisesIsCalledOnceAndReported)
{
    AddRows(2);
    int calls = 0;
    list.Items(0)->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
        ++calls;
        // The list has to catch what a row handler throws and report it as a message; otherwise
        // the exception would come out of the click itself.
        throw std::runtime_error("host failure");
    };
    MessageRecorder()->Clear();
    synthetic::Click(&list, {5, 20});
    EXPECT_EQ(calls, 1);
    // Exactly one message shows that the failed handler is not tried again. This click selects the
    // row and the next one finds it selected; the two cases report different numbers.
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"Error in TSelfListView.MouseUp 777"}));
    EXPECT_EQ(list.Selected, list.Items(0));

    synthetic::Click(&list, {5, 20});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(MessageRecorder()->Texts().last(), "Error in TSelfListView.MouseUp 444");
    synthetic::Click(&list, {5, 70});
    EXPECT_EQ(list.Selected, list.Items(1)) << "the list stays usable";
    MessageRecorder()->Clear();
}

TEST_F(TreeList, AHostThatRebuildsTheListOnChangeIsSafeFromTheOldRows)
{
    AddRows(3);
    int calls = 0;
    list.Items(1)->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
        ++calls;
    };
    // Hovers the row while the plain counter is still installed, so the rebuild is first set off
    // by the press or release below.
    synthetic::MouseMove(&list, {5, 75});
    list.OnChange = [this](TListObject*) {
        // Frees the row under the pointer in the middle of the list's own mouse handling. After
        // the report the list must not use that row or its handler, nor leave the selection
        // pointing at it.
        list.ClearAll();
        AddRows(3);
    };
    synthetic::MouseDown(&list, {5, 75});
    synthetic::MouseUp(&list, {5, 75});
    EXPECT_EQ(calls, 0) << "the clicked row is gone";
    EXPECT_EQ(list.Selected, nullptr);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(TreeList, ARowAddedBeforeItsParentJoinedTheListStillTakesClicks)
{
    auto p = MakeRow(0);
    // The parent is in no list yet, so the child has nowhere to register. Count then covers the
    // parent alone, yet the click below still finds the child under it.
    TSelfListItem* early = p->AddItem(MakeRow(1));
    TSelfListItem* added = list.Add(std::move(p));
    EXPECT_EQ(list.Count(), 1) << "not registered";
    added->SetFCollapse(true);
    int calls = 0;
    early->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) { ++calls; };
    synthetic::Click(&list, {5, 75});
    EXPECT_EQ(list.Selected, early);
    EXPECT_EQ(calls, 1);
    // Frees the child together with its parent, so neither pointer may be followed after this.
    list.Delete(added);
    EXPECT_EQ(list.Selected, nullptr) << "gone with its parent";
}

TEST_F(TreeList, AHeaderClickGoesToTheHeaderHandler)
{
    list.SetFHeaderHeight(30);
    AddRows(2);
    QPointF at;
    list.OnHeaderMouseUp = [&](TListObject* Sender, TMouseButton, TShiftState, float X, float Y) {
        EXPECT_EQ(Sender, &list);
        at = QPointF(X, Y);
    };
    // The point lies inside the header's 30. The handler gets the list itself as sender and the
    // position in list coordinates.
    synthetic::Click(&list, {40, 12});
    EXPECT_EQ(at, QPointF(40, 12));
    EXPECT_EQ(list.Selected, nullptr);
}

TEST_F(TreeList, TheWheelScrollsOnlyAnEnabledBarOverContentThatDoesNotFit)
{
    AddRows(3);
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_FLOAT_EQ(bar.Value(), 0) << "the content fits";

    AddRows(10);
    // Thirteen rows make 650, which no longer fits. A wheel step of -120 moves the bar down by the
    // same 120, and 60 takes it back up by 60.
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_FLOAT_EQ(bar.Value(), 120);
    EXPECT_FLOAT_EQ(list.scrollX, -120);
    synthetic::Wheel(&list, {5, 5}, 60);
    EXPECT_FLOAT_EQ(bar.Value(), 60);

    bar.setEnabled(false);
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_FLOAT_EQ(bar.Value(), 60);
}

TEST_F(TreeList, APanFollowsTheFingerAfterItsFirst80Ms)
{
    AddRows(20);
    bar.SetValue(400);
    list.SendGesture(Pan(gfBegin, 300, 1000));
    // This move comes after 50 ms and leaves the bar alone, but its position is remembered: at 100
    // ms the bar moves by 280 - 250 = 30, not by the 50 since the start.
    list.SendGesture(Pan(0, 280, 1050));
    EXPECT_FLOAT_EQ(bar.Value(), 400);
    EXPECT_FALSE(list.isPanning);
    list.SendGesture(Pan(0, 250, 1100));
    EXPECT_FLOAT_EQ(bar.Value(), 430);
    EXPECT_TRUE(list.isPanning);

    synthetic::MouseMove(&list, {5, 20});
    EXPECT_EQ(list.MouseInItem, nullptr) << "the pointer is not tracked while panning";
}

TEST_F(TreeList, AFlingSendsTheGestureWordsAndBlocksClicksUntilItStops)
{
    AddRows(20);
    bar.SetValue(400);
    list.SendGesture(Pan(gfBegin, 300, 1000));
    list.SendGesture(Pan(0, 250, 1100));
    // The bar stands at 450 by now. The last 10 of this event are not added to it, since the first
    // fling step below starts from 450.
    list.SendGesture(Pan(gfEnd, 240, 1150)); // 60 up in 150 ms
    EXPECT_EQ(words, QStringList({"gesture"}));
    EXPECT_TRUE(list.isGesture);
    EXPECT_FALSE(list.isPanning);
    EXPECT_TRUE(list.VScrollTimer()->isActive());
    EXPECT_EQ(list.VScrollTimer()->interval(), 80);
    EXPECT_EQ(list.aniCount, 3) << "over 100 ms starts at the fourth factor";
    EXPECT_FLOAT_EQ(list.AutoScrollDis, -120); // 200 * (300 / 150) * 0.3, upwards

    // While the fling runs a click selects nothing; the same click works again once the fling has
    // stopped.
    synthetic::Click(&list, {5, 20});
    EXPECT_EQ(list.Selected, nullptr);
    list.AutoScrollTimer();
    // The first step uses the factor 0.4, and 120 * 0.4 = 48.
    EXPECT_NEAR(bar.Value(), 450 + 48, 1e-3);

    RunFling();
    // The remaining run ends at 450 + 229.2 = 679.2, short of the maximum of 830, so the end of
    // the bar does not cut it off.
    EXPECT_NEAR(bar.Value(), 450 + 120 * 1.91, 1e-3); // the factors from the fourth on
    EXPECT_EQ(words, QStringList({"gesture", "stopgesture"}));
    EXPECT_FALSE(list.isGesture);
    EXPECT_FALSE(list.VScrollTimer()->isActive());

    synthetic::Click(&list, {5, 20});
    EXPECT_NE(list.Selected, nullptr);
}

TEST_F(TreeList, ASecondFlingRestartsTheRunningOneWithoutASecondWord)
{
    AddRows(40);
    bar.SetValue(1000);
    list.SendGesture(Pan(gfBegin, 300, 0));
    list.SendGesture(Pan(gfEnd, 200, 90)); // fast: from the first factor
    EXPECT_EQ(list.aniCount, 0);
    list.AutoScrollTimer();
    list.AutoScrollTimer();
    EXPECT_EQ(list.aniCount, 2);
    // A new pan starts while the timer is still running. Its release sets step count and distance
    // afresh, with the sign turned for the other direction, and the host gets one start word and
    // one stop word for both flings.
    list.SendGesture(Pan(gfBegin, 300, 500));
    list.SendGesture(Pan(gfEnd, 350, 900)); // slow, downwards
    EXPECT_EQ(list.aniCount, 0);
    EXPECT_FLOAT_EQ(list.AutoScrollDis, 45); // 200 * (300 / 400) * 0.3
    EXPECT_EQ(words, QStringList({"gesture"}));
    RunFling();
    EXPECT_EQ(words, QStringList({"gesture", "stopgesture"}));
}

TEST_F(TreeList, APanThatBarelyMovesOrTakesNoTimeDoesNotFling)
{
    AddRows(20);
    synthetic::MouseMove(&list, {5, 20});
    list.SendGesture(Pan(gfBegin, 100, 0));
    // A move of 3 is too short to count as a fling.
    list.SendGesture(Pan(gfEnd, 103, 300));
    list.SendGesture(Pan(gfBegin, 100, 400));
    // Both times are 400. The distance formula divides by the duration, so a release without any
    // has to be turned away first.
    list.SendGesture(Pan(gfEnd, 160, 400)); // no measurable duration
    EXPECT_FALSE(list.isGesture);
    EXPECT_TRUE(words.isEmpty());
    synthetic::MouseUp(&list, {5, 20});
    EXPECT_EQ(list.Selected, list.Items(0)) << "the release is a click";
}

TEST_F(TreeList, AFlingStopsAtTheEndOfTheBar)
{
    AddRows(20); // maximum 830
    bar.SetValue(800);
    list.SendGesture(Pan(gfBegin, 300, 0));
    // 200 in 50 ms gives 200 * (300 / 50) * 0.3 = 360. Only 30 are left to the end of the bar, so
    // the first step is held at 830 and ends the fling at once.
    list.SendGesture(Pan(gfEnd, 100, 50)); // up, fast: 360 a unit
    list.AutoScrollTimer();
    EXPECT_FLOAT_EQ(bar.Value(), 830);
    EXPECT_FALSE(list.VScrollTimer()->isActive());
    EXPECT_EQ(words, QStringList({"gesture", "stopgesture"}));
}

TEST_F(TreeList, TheListNeverRepaintsItselfOnSelectionHoverOrScroll)
{
    AddRows(20);
    list.show();
    // The list has to be on screen, or a count of 0 paints would prove nothing. The paints of
    // showing it are worked off before the counter is zeroed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    int paints = 0;
    struct TPaintCounter : QObject {
        int* Count;
        explicit TPaintCounter(int* C) : Count(C) {}
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::Paint)
                ++*Count;
            // Returning false passes the event on, so the list still draws itself.
            return false;
        }
    } counter(&paints);
    list.installEventFilter(&counter);
    QCoreApplication::processEvents();
    paints = 0;
    changes = 0;

    synthetic::MouseMove(&list, {5, 20});
    synthetic::Click(&list, {5, 70});
    synthetic::Wheel(&list, {5, 5}, -120);
    bar.SetValue(300);
    list.SendGesture(Pan(gfBegin, 300, 0));
    list.SendGesture(Pan(0, 250, 100));
    list.SendGesture(Pan(gfEnd, 200, 150));
    RunFling();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 0);
    EXPECT_GE(changes, 5) << "the host heard of every change";

    list.Repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints, 1) << "the host repaints";
    // The counter is a local while the list belongs to the fixture, so the filter is taken off
    // before the counter goes.
    list.removeEventFilter(&counter);
}

TEST_F(TreeList, BringItemInViewExpandsTheAncestorsScrollsAndRepaints)
{
    AddRows(10);
    TSelfListItem* p = AddRow(10);
    TSelfListItem* child = p->AddItem(MakeRow(11));
    TSelfListItem* grandchild = child->AddItem(MakeRow(12));
    // Opens both ancestors, which makes 13 rows of 50 = 650. The wanted row ends at 650, so the
    // bar goes to 650 - 200 = 450.
    list.BringItemInView(grandchild);
    EXPECT_TRUE(p->Collapse());
    EXPECT_TRUE(child->Collapse());
    EXPECT_FLOAT_EQ(list.VirtualHeight, 650);
    EXPECT_FLOAT_EQ(bar.Value(), 450) << "its bottom at the bottom edge";
    EXPECT_FLOAT_EQ(list.scrollX, -450);

    list.BringItemInView(list.Items(1));
    EXPECT_FLOAT_EQ(bar.Value(), 50) << "its top at the top edge";
    // Row 2 covers 100 to 150, inside the visible 50 to 250, so nothing moves.
    list.BringItemInView(list.Items(2));
    EXPECT_FLOAT_EQ(bar.Value(), 50) << "already in view";
}

TEST_F(TreeList, PathsNameRowsByTheirPlaceInTheFlatListAndBelowIt)
{
    AddRows(8);
    // A path is one byte with the number of levels, then a four-byte index for each level, low
    // byte first. The length is given because the zero bytes would otherwise end the literal
    // early.
    EXPECT_EQ(list.IndexOf(list.Items(7)), QByteArray("\x01\x07\x00\x00\x00", 5));
    auto* first = static_cast<TSelfListItem*>(list.Items(0));
    TSelfListItem* registered = first->AddItem(MakeRow(20));
    // The child registered after rows 0 to 7, so it stands in the flat list as item 8. The search
    // by data reaches it through its parent instead, as item 0 below item 0.
    EXPECT_EQ(list.IndexOf(registered), QByteArray("\x01\x08\x00\x00\x00", 5));
    EXPECT_EQ(list.IndexOfByData(&records[20]),
              QByteArray("\x02\x00\x00\x00\x00\x00\x00\x00\x00", 9))
        << "found through its parent";

    auto loose = MakeRow(30);
    TSelfListItem* unregistered = loose->AddItem(MakeRow(31));
    list.Add(std::move(loose));
    // The loose row is item 9. Its child took no place in the flat list and can only be named
    // through the parent, as item 0 below item 9.
    EXPECT_EQ(list.IndexOf(unregistered), QByteArray("\x02\x09\x00\x00\x00\x00\x00\x00\x00", 9));
    EXPECT_TRUE(list.IndexOf(nullptr).isEmpty());
    EXPECT_TRUE(list.IndexOfByData(&records[63]).isEmpty());
}

TEST_F(TreeList, SelectingByDataRaisesNothingAndRepaintsNothing)
{
    AddRows(3);
    (void)Snapshot(list);
    changes = 0;
    // Selecting from code moves the selection without a change report or a new picture, unlike a
    // click, which brings both. That is why the painter counts below stay at 1.
    EXPECT_EQ(list.SelectItem(&records[2]), list.Items(2));
    EXPECT_EQ(list.Selected, list.Items(2));
    EXPECT_EQ(list.SelectItem(&records[40]), nullptr);
    EXPECT_EQ(list.Selected, list.Items(2)) << "no match keeps the selection";
    list.SelectFirstItem();
    EXPECT_EQ(list.Selected, list.Items(0));
    EXPECT_EQ(changes, 0);
    (void)Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(0)), 1);
    EXPECT_EQ(log.Of(list.Items(2)), 1);
}

TEST_F(TreeList, DeletingRowsForgetsThemAndCollapsesAParentLeftEmpty)
{
    TSelfListItem* p = AddRow(0);
    TSelfListItem* child = p->AddItem(MakeRow(1));
    p->SetFCollapse(true);
    AddRow(2);
    // The point is inside the open child, 50 to 100, so selection and hover both point at the row
    // that is deleted next and must be cleared with it.
    synthetic::Click(&list, {5, 75});
    ASSERT_EQ(list.Selected, child);
    list.Delete(child);
    EXPECT_EQ(list.Selected, nullptr);
    EXPECT_EQ(list.MouseInItem, nullptr);
    EXPECT_FALSE(p->Collapse());
    EXPECT_EQ(list.Count(), 2);

    list.Delete(p);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Data(), &records[2]);
}

TEST(TreeListRow, ARowEndsWhenItsDeletionHandlerFails)
{
    // The runtime's failures of a handler stay inside the row's end; the row and its child
    // are freed all the same.
    int ended = 0;
    {
        auto row = std::make_unique<TSelfListItem>();
        TSelfListItem* child = row->AddItem(std::make_unique<TSelfListItem>());
        child->OnSubDeleted = [&ended](TListObject*) {
            ++ended;
            // A destructor is noexcept by default, so an exception that escaped from it would end
            // the whole program, not just this test.
            throw EConvertError(QStringLiteral("'x' is not a valid integer value"));
        };
        // The row gets a copy of the handler, so the end of the row and the end of its child are
        // counted in the same variable.
        row->OnSubDeleted = child->OnSubDeleted;
    }
    EXPECT_EQ(ended, 2);
}

TEST_F(TreeList, ClearAllEmptiesTheListAndStopsAFling)
{
    AddRows(20);
    static_cast<TSelfListItem*>(list.Items(0))->AddItem(MakeRow(30));
    bar.SetValue(200);
    list.SendGesture(Pan(gfBegin, 300, 0));
    // 100 in 90 ms leaves a fling running. Clearing has to stop its timer too, or the steps would
    // go on over an empty list.
    list.SendGesture(Pan(gfEnd, 200, 90));
    ASSERT_TRUE(list.isGesture);
    list.ClearAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FLOAT_EQ(bar.Max(), 0);
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    EXPECT_FALSE(bar.isEnabled());
    EXPECT_FLOAT_EQ(list.VirtualHeight, 0);
    EXPECT_FLOAT_EQ(list.scrollX, 0);
    EXPECT_EQ(list.Selected, nullptr);
    EXPECT_FALSE(list.isGesture);
    EXPECT_FALSE(list.VScrollTimer()->isActive());

    AddRows(5);
    // 250 - 200 + 30 = 80, the same as for a new list, so nothing of the old height is left over.
    EXPECT_FLOAT_EQ(bar.Max(), 80) << "the list is built again";
}

// A row that counts its own destruction.
class TCountedRow : public TSelfListItem {
public:
    // The row keeps a reference, so the counter must outlive it; the test declares the counter
    // before the list.
    explicit TCountedRow(int& Freed) : FFreed(Freed) {}
    ~TCountedRow() override { ++FFreed; }

private:
    int& FFreed;
};

TEST(TreeListRows, ClearingOrDestroyingAListFreesEveryNestedRowOnce)
{
    // Two top-level rows, each with two children that have a child of their own: the rows
    // freed with a top-level row stand after it in the list.
    for (const bool destroy : {false, true}) {
        int freed = 0;
        auto list = std::make_unique<TSelfListView>();
        for (int top = 0; top < 2; ++top) {
            // Each parent is in the list before its children are added, so all 2 * (1 + 2 + 2) =
            // 10 rows are registered. A top-level row takes its descendants with it, and the list
            // must not free their entries a second time.
            TSelfListItem* row = list->Add(std::make_unique<TCountedRow>(freed));
            for (int k = 0; k < 2; ++k)
                row->AddItem(std::make_unique<TCountedRow>(freed))
                    ->AddItem(std::make_unique<TCountedRow>(freed));
        }
        ASSERT_EQ(list->Count(), 10);
        if (destroy) {
            list.reset();
        } else {
            list->ClearAll();
            EXPECT_EQ(list->Count(), 0);
            list->Add(std::make_unique<TCountedRow>(freed))
                ->AddItem(std::make_unique<TCountedRow>(freed));
            EXPECT_EQ(list->Count(), 2) << "the list is built again";
            list->ClearAll();
            // Takes off the two rows of the rebuilt list, so that both runs of the loop compare
            // with 10.
            freed -= 2;
        }
        EXPECT_EQ(freed, 10) << (destroy ? "destroyed" : "cleared");
    }
}

TEST_F(TreeList, ARowWithoutPainterDrawsTheTimeInRedOnWhite)
{
    auto row = std::make_unique<TSelfListItem>();
    // Data is needed here, because a row without it is not painted at all.
    row->SetData(&records[0]);
    TSelfListItem* added = list.Add(std::move(row));
    (void)Snapshot(list);
    const QImage& picture = added->Picture();
    ASSERT_EQ(picture.size(), QSize(100, 50));
    EXPECT_EQ(picture.pixelColor(1, 1), QColor(Qt::white));
    // Where the digits fall depends on the font, so the test looks for one clearly red pixel
    // anywhere instead of checking a fixed point.
    bool red = false;
    for (int x = 0; x < 100 && !red; ++x)
        for (int y = 0; y < 50 && !red; ++y)
            red = picture.pixelColor(x, y).red() > 200 && picture.pixelColor(x, y).green() < 80;
    EXPECT_TRUE(red);
}
} // namespace
