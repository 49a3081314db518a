/*
 * Exercises the record list as a tree of rows: its height and scroll bar, marked deletion,
 * stepping through variations, mouse selection, painting and errors in handlers. The fixture joins
 * a list 200 high to a bar, and AddRow fills it with rows that are 50 high unless told otherwise,
 * so four fit in view. Rows paint through a log that counts paints per row. Message boxes go to a
 * recorder that tests share, so it is cleared before and after each one.
 */
#include <gtest/gtest.h>
#include <stdexcept>

#include "common/selfListView1.h"
#include "common/tests/listTestUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

using namespace listtest;

namespace {
class RecordList : public ::testing::Test {
protected:
    RecordList()
    {
        list.resize(300, 200);
        list.SetFVScrollBar(&bar);
        list.OnChange = [this](TListObject*) { ++changes; };
        MessageRecorder()->Clear();
    }
    ~RecordList() override { MessageRecorder()->Clear(); }

    // The row belongs to the caller until Add or AddItem takes the pointer over. Index picks both
    // its record and its colour, so it must stay within records.
    std::unique_ptr<TSelfListItem_qipu> MakeRow(int Index, float Height = 50,
                                                const QString& Text = QString())
    {
        auto row = std::make_unique<TSelfListItem_qipu>();
        row->SetFWidth(300);
        row->SetFHeight(Height);
        row->SetFText(Text);
        row->SetData(&records[size_t(Index)]);
        row->OnDrawItem = log.Painter(Shade(Index));
        return row;
    }

    TSelfListItem_qipu* AddRow(int Index, float Height = 50, const QString& Text = QString())
    {
        return list.Add(MakeRow(Index, Height, Text));
    }

    TSelfListView_qipu list;
    TScrollBar bar;
    TRecords records{};
    TPainterLog log;
    int changes = 0;
};

// The bar's maximum is the content less the view: 10 * 50 - 200 = 300. Extra height of 40 raises
// both the maximum and the virtual height.
TEST_F(RecordList, TheBarScrollsExactlyToTheEndOfTheContent)
{
    for (int i = 0; i < 10; ++i)
        AddRow(i);
    EXPECT_FLOAT_EQ(bar.Max(), 300);
    list.IncreaseHeight(40);
    EXPECT_FLOAT_EQ(bar.Max(), 340);
    EXPECT_EQ(list.GetVirtualHeight(), 540);
}

TEST_F(RecordList, RemovingARowTakesItsHeightOffUnlessItIsMarked)
{
    TSelfListItem_qipu* a = AddRow(0, 30);
    TSelfListItem_qipu* b = AddRow(1, 30);
    AddRow(2, 30);
    // The mark tells Delete that this row's height is not to be taken off: the sum stays at 90,
    // and only the unmarked row brings it down to 60.
    b->JustDelete = true;
    list.Delete(b);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 90);
    list.Delete(a);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 60);
    EXPECT_EQ(list.Count(), 1);
}

// True means open here, whatever the name suggests: with row set to true and c to false, row and c
// are shown and the height is 2 * 50. The two rows below c no longer count.
TEST_F(RecordList, CheckForJustDeleteMarksExactlyTheRowsHiddenInCollapsedSubtrees)
{
    TSelfListItem_qipu* row = AddRow(0);
    row->SetFCollapse(true);
    TSelfListItem_qipu* c = row->AddItem(MakeRow(1));
    c->SetFCollapse(true);
    TSelfListItem_qipu* g1 = c->AddItem(MakeRow(2));
    TSelfListItem_qipu* g2 = c->AddItem(MakeRow(3));
    c->SetFCollapse(false);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 100);

    row->CheckForJustDelete();
    EXPECT_TRUE(g1->JustDelete);
    EXPECT_TRUE(g2->JustDelete);
    EXPECT_FALSE(c->JustDelete);
    EXPECT_FALSE(row->JustDelete);

    // Deleting the whole tree takes off 50 each for row and c. Without the marks the two hidden
    // rows would be subtracted as well and the height would fall to -100.
    list.Delete(row);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 0) << "each shown row once, the hidden ones not again";
    EXPECT_EQ(list.Count(), 0);
}

// The mark spreads downwards and never to the parent. GetPreItem gives the sibling before a row,
// even a marked one, and null for a first child or the first top row.
TEST_F(RecordList, SetJustDeleteMarksTheRowAndEverythingBelow)
{
    TSelfListItem_qipu* row = AddRow(0);
    TSelfListItem_qipu* c = row->AddItem(MakeRow(1));
    TSelfListItem_qipu* g = c->AddItem(MakeRow(2));
    c->SetJustDelete();
    EXPECT_TRUE(c->JustDelete);
    EXPECT_TRUE(g->JustDelete);
    EXPECT_FALSE(row->JustDelete);
    EXPECT_EQ(c->GetPreItem(), nullptr);
    TSelfListItem_qipu* d = row->AddItem(MakeRow(3));
    EXPECT_EQ(d->GetPreItem(), c);
    EXPECT_EQ(row->GetPreItem(), nullptr);
}

// A group is a top row with this text and at least one child. The step opens the next group and
// selects its first move, passing over row 4, which has none. A null start begins with the first
// group, and an empty list leaves the selection null.
TEST_F(RecordList, GetNextVaStepsThroughTheVariationGroupsAndWraps)
{
    const QString va = QStringLiteral("变化");
    AddRow(0);
    TSelfListItem_qipu* v1 = AddRow(1, 50, va);
    TSelfListItem_qipu* a1 = v1->AddItem(MakeRow(2));
    v1->AddItem(MakeRow(3));
    AddRow(4, 50, va); // a group without moves never qualifies
    TSelfListItem_qipu* v2 = AddRow(5, 50, va);
    TSelfListItem_qipu* b1 = v2->AddItem(MakeRow(6));

    list.GetNextVa(nullptr);
    EXPECT_EQ(list.Selected, a1);
    EXPECT_TRUE(v1->Collapse());
    list.GetNextVa(a1);
    EXPECT_EQ(list.Selected, b1);
    EXPECT_TRUE(v2->Collapse());
    list.GetNextVa(b1);
    EXPECT_EQ(list.Selected, a1) << "wraps past the given row's own group";

    TSelfListView_qipu empty;
    empty.GetNextVa(nullptr);
    EXPECT_EQ(empty.Selected, nullptr);
}

// scrollX is the negative bar value, although the list scrolls vertically. Row 2 begins at 100, so
// the bar goes back from 140 to 100. Row 8 ends at 450, and 450 - 200 gives 250, just enough to
// bring its lower edge into view.
TEST_F(RecordList, BringItemInViewMovesTheBarByWhatIsOutOfSight)
{
    for (int i = 0; i < 10; ++i)
        AddRow(i);
    bar.SetValue(140);
    list.BringItemInView(list.Items(2)); // its top stands 40 above the view
    EXPECT_FLOAT_EQ(bar.Value(), 100);
    EXPECT_FLOAT_EQ(list.scrollX, -100);
    list.BringItemInView(list.Items(3));
    EXPECT_FLOAT_EQ(bar.Value(), 100) << "already in view";
    list.BringItemInView(list.Items(8)); // top at 300: 100 below the view
    EXPECT_FLOAT_EQ(bar.Value(), 250);
}

// The press remembers the row under it and the release selects that one. Y 75 lies in row 1 and Y
// 20 in row 0, so letting go elsewhere does not change the choice.
TEST_F(RecordList, APressFindsTheRowAndTheReleaseSelectsIt)
{
    AddRow(0);
    AddRow(1);
    synthetic::MouseMove(&list, {5, 75});
    EXPECT_EQ(list.MouseInItem, nullptr) << "no tracking between presses";
    synthetic::MouseDown(&list, {5, 75});
    EXPECT_EQ(list.MouseInItem, list.Items(1));
    EXPECT_EQ(list.Selected, nullptr);
    synthetic::MouseMove(&list, {5, 20});
    synthetic::MouseUp(&list, {5, 20});
    EXPECT_EQ(list.Selected, list.Items(1)) << "the row of the press";
}

TEST_F(RecordList, EveryShownRowIsPaintedAtEveryPaint)
{
    for (int i = 0; i < 6; ++i)
        AddRow(i);
    (void)Snapshot(list);
    (void)Snapshot(list);
    EXPECT_EQ(log.Of(list.Items(0)), 2);
    EXPECT_EQ(log.Of(list.Items(3)), 2);
    EXPECT_EQ(log.Of(list.Items(4)), 0) << "its top is the bottom edge";
    // Y 120 falls into row 2, which covers 100 to 150, so its own colour must be there.
    EXPECT_EQ(Snapshot(list).pixelColor(5, 120), Shade(2));
}

// Three failures are handled in three places: a painter's is reported in a message, a click
// handler's is dropped silently, and one raised by the host during a deletion is reported while
// the row still goes.
TEST_F(RecordList, FailuresInsideAreShownAndAFailedClickIsSwallowed)
{
    TSelfListItem_qipu* row = AddRow(0);
    row->OnDrawItem = [](TListObject*, QPainter&, const QRectF&, float&) {
        throw std::runtime_error("painter fails");
    };
    (void)Snapshot(list);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList({"error in TSelfListItem_qipu.DrawOut"}));

    int calls = 0;
    row->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
        ++calls;
        throw std::runtime_error("handler fails");
    };
    synthetic::MouseDown(&list, {5, 20});
    synthetic::MouseUp(&list, {5, 20});
    EXPECT_EQ(calls, 1);
    // The count is still the one message from the painter, so the click added none.
    EXPECT_EQ(MessageRecorder()->Messages.size(), 1);

    for (int i = 1; i < 6; ++i)
        AddRow(i);
    bar.SetValue(100);
    // Set after the bar has been moved, so that SetValue does not already call the throwing
    // handler. Six rows allow a value of 100 and five only 50, so the deletion has to move the
    // bar.
    list.OnChange = [](TListObject*) { throw std::runtime_error("host fails"); };
    list.Delete(list.Items(5)); // the bar's new range moves the value, which calls the host
    EXPECT_EQ(MessageRecorder()->Texts().last(), "Error in TSelfListView_qipu.DeleteSub ");
    EXPECT_EQ(list.Count(), 5);
}

// The list is scrolled first, because a bar already at 0 would not show that the value and scrollX
// are reset.
TEST_F(RecordList, ClearAllResetsTheBarToTheTop)
{
    for (int i = 0; i < 10; ++i)
        AddRow(i);
    bar.SetValue(200);
    list.ClearAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FLOAT_EQ(bar.Max(), 0);
    EXPECT_FLOAT_EQ(bar.Value(), 0);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 0);
    EXPECT_FLOAT_EQ(list.scrollX, 0);
}
} // namespace
