// The chat tool's tree list: the pointer's hit bounds on top-level and child rows, leaving
// the control, a second flick during the fling, a deletion that keeps the content height, the
// expand and collapse trace, and the neighbours of a row.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "chat/selfListView.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

// Names of their own: the message list tests of the same target name chat::TSelfListItem.
using RosterItem = chat::tree::TSelfListItem;
using RosterView = chat::tree::TSelfListView;

std::unique_ptr<RosterItem> RosterRow(float W, float H, void* Data)
{
    auto row = std::make_unique<RosterItem>();
    row->SetFWidth(W);
    row->SetFHeight(H);
    row->SetData(Data);
    return row;
}

// Group A (0..50) with members c1 (50..90) and c2 (90..130) shown, group B (130..180).
class RosterTree : public ::testing::Test {
protected:
    RosterTree()
    {
        list.resize(200, 300);
        list.CollapseTrace() = chat::TTraceFile(QString());
        list.SetFVScrollBar(&bar);
        list.OnSendOut = [this](QString& Msg) { words << Msg; };
        a = list.Add(RosterRow(200, 50, &records[0]));
        b = list.Add(RosterRow(200, 50, &records[1]));
        a->SetFCollapse(true);
        c1 = a->AddItem(RosterRow(190, 40, &records[2]));
        c2 = a->AddItem(RosterRow(190, 40, &records[3]));
    }

    TCustomSelfListItem* At(float X, float Y)
    {
        synthetic::MouseMove(&list, QPointF(X, Y));
        return list.MouseInItem;
    }

    TScrollBar bar;
    RosterView list;
    std::array<int, 8> records{};
    RosterItem* a;
    RosterItem* b;
    RosterItem* c1;
    RosterItem* c2;
    QStringList words;
};

TEST_F(RosterTree, HitBoundsOfTopLevelAndChildRows)
{
    ASSERT_FLOAT_EQ(list.VirtualHeight, 180);
    const struct {
        float X, Y;
        int Row; // 0 none, 1 a, 2 b, 3 c1, 4 c2
    } cases[] = {
        {0, 0, 1},    {0, 50, 1},   // a top-level row's bottom pixel row is Y = bottom
        {199, 10, 1}, {200, 10, 0}, // its last column is its width - 1
        {5, 51, 3},   {5, 89, 3},   // a child's last pixel row is top + height - 1
        {5, 90, 4},   {189, 100, 4}, {190, 100, 0}, {0, 60, 0}, // X = 0 misses a child row
        {5, 130, 2},  {5, 180, 2},   {5, 181, 0},
    };
    for (const auto& c : cases) {
        TCustomSelfListItem* expected[] = {nullptr, a, b, c1, c2};
        EXPECT_EQ(At(c.X, c.Y), expected[c.Row]) << c.X << "," << c.Y;
    }
}

TEST_F(RosterTree, HoverMarksRowsAndTellsMemberRows)
{
    int moves = 0;
    c1->OnMouseMove = [&moves](TListObject*, TShiftState, float, float) { ++moves; };
    At(5, 10);
    a->Changed = false;
    c1->Changed = false;
    c2->Changed = false;
    At(5, 60);
    EXPECT_TRUE(a->Changed);
    EXPECT_TRUE(c1->Changed);
    EXPECT_FALSE(c2->Changed);
    EXPECT_EQ(moves, 1);
    synthetic::MouseDown(&list, QPointF(5, 60));
    EXPECT_TRUE(list.IsMouseDown);
    EXPECT_FLOAT_EQ(list.MouseDownY, 60);
    synthetic::MouseUp(&list, QPointF(5, 60));
    EXPECT_FALSE(list.IsMouseDown);
    EXPECT_EQ(list.Selected, c1);
}

TEST_F(RosterTree, LeavingTheControl)
{
    At(5, 250);
    synthetic::Leave(&list);
    EXPECT_EQ(words, QStringList{"hide"});

    // Over a group without a handler of its own, its first member that has one is told.
    TListObject* told = nullptr;
    c2->DoMouseLeave = [&told](TListObject* Sender) { told = Sender; };
    At(5, 10);
    synthetic::Leave(&list);
    EXPECT_EQ(told, &list);
    EXPECT_EQ(list.MouseInItem, a);
    a->DoMouseLeave = [&told](TListObject*) { told = nullptr; };
    synthetic::Leave(&list);
    EXPECT_EQ(told, nullptr);
    EXPECT_EQ(words.size(), 1);
}

TEST_F(RosterTree, ASecondFlickRestartsAtTheFirstFactorWithoutASecondGesture)
{
    EXPECT_TRUE(bar.isHidden());
    for (int i = 0; i < 30; ++i)
        list.Add(RosterRow(200, 50, &records[4]));
    // The bar is shown over the whole content.
    EXPECT_FALSE(bar.isHidden());
    EXPECT_DOUBLE_EQ(bar.Max(), 1680);
    EXPECT_DOUBLE_EQ(bar.ViewportSize(), 300);
    auto pan = [this](uint8_t Flags, double Y, double T) {
        TGestureEventInfo info;
        info.Flags = Flags;
        info.Location = QPointF(50, Y);
        info.Time = T;
        list.SendGesture(info);
    };
    pan(gfBegin, 250, 1000);
    pan(gfEnd, 50, 1350); // 350 ms: starts at step 7
    EXPECT_EQ(words, QStringList{"gesture"});
    EXPECT_EQ(list.aniCount, 7);
    list.AutoScrollTimer();
    EXPECT_EQ(list.aniCount, 8);
    pan(gfBegin, 250, 2000);
    pan(gfEnd, 100, 2120);
    EXPECT_EQ(list.aniCount, 0);
    EXPECT_EQ(words, QStringList{"gesture"});
    EXPECT_TRUE(list.isGesture);
}

TEST_F(RosterTree, DeletingARowKeepsTheContentHeight)
{
    list.Delete(c1);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 180);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_FLOAT_EQ(list.scrollX, 0);
}

TEST_F(RosterTree, ExpandAndCollapseAreTraced)
{
    QTemporaryDir dir;
    list.CollapseTrace() = chat::TTraceFile(dir.filePath("Logggg.txt"));
    a->SetFCollapse(false);
    a->SetFCollapse(true);
    a->SetFCollapse(true); // no change, no lines
    QFile file(dir.filePath("Logggg.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "Now False, 180.00::80.00\n"
                                                 "@2::100.00::300.00\n"
                                                 "@3::100.00::300.00::300.00\n"
                                                 "Now true, 100.00::80.00\n"
                                                 "@5::180.00::300.00\n"
                                                 "@6::180.00::300.00::300.00\n");
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

TEST_F(RosterTree, NeighboursAndTheFirstRowInView)
{
    EXPECT_EQ(a->Next(a, false), c1);
    EXPECT_EQ(a->Next(c1, false), c2);
    EXPECT_EQ(a->Next(c2, false), b);
    EXPECT_EQ(a->Next(b, false), nullptr);
    EXPECT_EQ(a->Pre(b, false), c2);
    EXPECT_EQ(a->Pre(c1, false), a);
    EXPECT_EQ(a->Pre(a, false), nullptr);
    a->SetFCollapse(false);
    EXPECT_EQ(a->Next(a, false), b);
    EXPECT_EQ(a->Next(a, true), c1);
    EXPECT_EQ(a->Pre(b, false), a);
    EXPECT_EQ(a->Pre(b, true), c2);
    a->SetFCollapse(true);
    float start = 50;
    EXPECT_EQ(a->GetFirstItemInView(start, -95, 0), c2); // c1's bottom at 90 - 95 < 0
}

TEST_F(RosterTree, ADoubleClickSelectsTheRowUnderThePointer)
{
    int told = 0;
    int clicks = 0;
    c1->OnDblClick = [&told, this](TListObject* Sender) { told += Sender == c1; };
    c1->OnMouseUp = [&clicks](TListObject*, TMouseButton, TShiftState, float, float) { ++clicks; };
    At(5, 60);
    // As a double click arrives: a click, then the double-click event and its release, which
    // is no second click; the next press and release are one again.
    synthetic::MouseDown(&list, QPointF(5, 60));
    synthetic::MouseUp(&list, QPointF(5, 60));
    EXPECT_EQ(clicks, 1);
    synthetic::Mouse(&list, QEvent::MouseButtonDblClick, QPointF(5, 60), Qt::LeftButton,
                     Qt::LeftButton);
    EXPECT_EQ(list.Selected, c1);
    EXPECT_EQ(told, 1);
    synthetic::MouseUp(&list, QPointF(5, 60));
    EXPECT_EQ(clicks, 1);
    synthetic::Click(&list, QPointF(5, 60));
    EXPECT_EQ(clicks, 2);
}

} // namespace
