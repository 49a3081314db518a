// The chat tool's message list: the pool with its always-on-top row, the two ways content
// grows, the header band, the press-point selection, the fling and the hot areas.
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "chat/selfListView_Chat.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

using chat::TSelfListItem;
using chat::TSelfListView;

QImage ChatListSnapshot(QWidget& Control)
{
    return Control.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The colour row number n paints itself in.
QColor RowShade(int n)
{
    return QColor::fromHsv((n * 47) % 360, 220, 100 + (n * 29) % 150);
}

// A 300-high list with its bar attached while empty and a top row of 40, as the message view
// builds it; rows paint their own colour, red while selected.
class ChatList : public ::testing::Test {
protected:
    ChatList()
    {
        list.resize(200, 300);
        list.OnChange = [this](TListObject*) { ++changes; };
        list.SetFVScrollBar(&bar);
        list.InertiaTimerControl().SetManual();
        list.Now = [this] { return clock / 86400.0; };
        TSelfListItem* top = list.FindAFreeItem(true);
        top->SetFHeight(40);
        top->isFree = false;
        top->AlwaysOnTop = true;
        top->OnDrawItem = [this](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
            ++topPaints;
            Canvas.fillRect(DST, Qt::black);
        };
        list.AddAnewHeight(40);
    }

    // A row of height h taken from the pool; number n gives its colour.
    TSelfListItem* Take(int n, float h, bool FromBegin = true)
    {
        TSelfListItem* row = list.FindAFreeItem(FromBegin);
        row->SetFHeight(h);
        row->isFree = false;
        row->Color = uint8_t(n);
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
            auto* r = static_cast<TSelfListItem*>(Sender);
            ++paints[r->Color];
            Canvas.fillRect(DST, r->DrawSelected ? QColor(Qt::red) : RowShade(r->Color));
        };
        if (FromBegin)
            list.AddAnewHeight(h);
        else
            list.InsertANewHeight(h);
        return row;
    }

    TScrollBar bar;
    TSelfListView list;
    int changes = 0;
    int topPaints = 0;
    std::map<int, int> paints;
    double clock = 100; // seconds
};

TEST_F(ChatList, ClearKeepsTheTopRowAndHandsRowsOutInTheirOldOrder)
{
    TSelfListItem* a = Take(1, 50);
    TSelfListItem* b = Take(2, 60);
    TSelfListItem* c = Take(3, 70);
    a->SetData(&bar);
    a->theTextList << "x";
    a->AddAHotArea(1, 0, 0, 5, 5);
    list.Clear();

    EXPECT_FLOAT_EQ(list.VirtualHeight, 40);
    EXPECT_EQ(list.ValidNum, 0);
    EXPECT_EQ(bar.Value(), 0);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_FALSE(list.Row(0)->isFree);
    EXPECT_TRUE(list.Row(0)->AlwaysOnTop);
    EXPECT_TRUE(a->isFree && b->isFree && c->isFree);
    EXPECT_EQ(a->Data(), nullptr);
    EXPECT_TRUE(a->theTextList.isEmpty());
    EXPECT_EQ(a->CheckForHotIndex(1, 1), -1);
    EXPECT_FALSE(a->DrawFinish);

    for (TSelfListItem* expected : {a, b, c}) {
        TSelfListItem* got = list.FindAFreeItem(true);
        EXPECT_EQ(got, expected);
        got->isFree = false;
    }
    EXPECT_EQ(a->theIndex, 0);
    EXPECT_EQ(c->theIndex, 2);
    EXPECT_EQ(list.GetItemsCount(), 4);
}

TEST_F(ChatList, RowsTakenForTheTopLandRightAfterTheTopRow)
{
    TSelfListItem* a = Take(1, 50);
    TSelfListItem* fresh = Take(2, 50, false);
    EXPECT_EQ(list.Row(1), fresh);
    EXPECT_EQ(list.Row(2), a);
    list.Clear();
    Take(3, 50);
    // The free row that is handed out for the top moves to position 1 as well.
    TSelfListItem* reused = Take(4, 50, false);
    EXPECT_EQ(reused, a);
    EXPECT_EQ(list.Row(1), a);
    EXPECT_EQ(list.GetItemsCount(), 3);
}

TEST_F(ChatList, AppendingJumpsToTheEndAndInsertingKeepsTheView)
{
    for (int n = 1; n <= 10; ++n)
        Take(n, 50);
    // 40 + 500 over a 300-high control: the view stands at the end.
    EXPECT_FALSE(bar.isHidden());
    EXPECT_DOUBLE_EQ(bar.Max(), 540);
    EXPECT_DOUBLE_EQ(bar.Value(), 240);
    EXPECT_FLOAT_EQ(list.scrollX, -240);
    const QImage before = ChatListSnapshot(list);

    for (int n = 11; n <= 13; ++n)
        Take(n, 30, false);
    EXPECT_DOUBLE_EQ(bar.Value(), 330);
    const QImage after = ChatListSnapshot(list);
    for (int y = 0; y < 300; y += 7)
        EXPECT_EQ(before.pixel(100, y), after.pixel(100, y)) << "y " << y;
}

TEST_F(ChatList, ARowHalfUnderTheHeaderIsDrawnAndOneWhollyUnderItIsNot)
{
    auto header = std::make_unique<TSelfListItem>();
    header->SetFHeight(30);
    list.SetFHeader(std::move(header));
    TSelfListItem* a = Take(1, 50);
    TSelfListItem* b = Take(2, 50);
    for (int n = 3; n <= 8; ++n)
        Take(n, 50);
    // Content: the top row 30..70, a 70..120, b 120..170, under a header of 30.
    bar.SetValue(90);
    ChatListSnapshot(list);
    EXPECT_FLOAT_EQ(a->PX, -1); // its bottom on the header's edge
    EXPECT_FLOAT_EQ(b->PY, 30);
    bar.SetValue(70);
    ChatListSnapshot(list);
    EXPECT_FLOAT_EQ(a->PY, 0); // 30 of its 50 pixels under the header
    EXPECT_FLOAT_EQ(a->PX, 1);
}

TEST_F(ChatList, TheSelectionFollowsThePressOnlyWhenTheRowIsRepainted)
{
    TSelfListItem* a = Take(1, 50);
    Take(2, 50);
    QImage shot = ChatListSnapshot(list);
    EXPECT_EQ(shot.pixel(100, 60), RowShade(1).rgb());
    synthetic::MouseDown(&list, QPointF(100, 60));
    shot = ChatListSnapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, 1);
    // The picture of the pressed row was up to date: it keeps its look.
    EXPECT_EQ(shot.pixel(100, 60), RowShade(1).rgb());
    a->Invalidate();
    shot = ChatListSnapshot(list);
    EXPECT_EQ(shot.pixel(100, 60), QColor(Qt::red).rgb());
    EXPECT_EQ(topPaints, 3); // the top row is painted at every paint
}

TEST_F(ChatList, APressOutOfViewSelectsNothing)
{
    for (int n = 1; n <= 10; ++n)
        Take(n, 50);
    bar.SetValue(0);
    synthetic::MouseDown(&list, QPointF(100, 10)); // content y 10: the top row
    bar.SetValue(200);
    ChatListSnapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, -1);
}

TEST_F(ChatList, FlingCases)
{
    for (int n = 1; n <= 20; ++n)
        Take(n, 50);
    // 1040 high; the view can stand from 0 to 740.
    go::TBoardTimer& timer = list.InertiaTimerControl();

    // Press and release at one clock reading: no fling.
    synthetic::MouseDown(&list, QPointF(100, 100));
    synthetic::MouseUp(&list, QPointF(100, 50));
    EXPECT_FALSE(timer.Enabled());

    // A release at the press point: a fling of no speed that ends after one second.
    bar.SetValue(300);
    synthetic::MouseDown(&list, QPointF(100, 100));
    clock += 0.2;
    synthetic::MouseUp(&list, QPointF(100, 100));
    EXPECT_TRUE(timer.Enabled());
    timer.Advance(980);
    EXPECT_TRUE(timer.Enabled());
    timer.Advance(20);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(list.inertiaCounter, 50);
    EXPECT_DOUBLE_EQ(bar.Value(), 300);

    // Dragged down fast: the view runs back to the top and stops at 0.
    synthetic::MouseDown(&list, QPointF(100, 50));
    clock += 0.1;
    synthetic::MouseUp(&list, QPointF(100, 250));
    timer.Advance(1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_DOUBLE_EQ(bar.Value(), 0);
    EXPECT_LT(list.inertiaCounter, 50);

    // Dragged up fast: it runs to the end.
    synthetic::MouseDown(&list, QPointF(100, 250));
    clock += 0.1;
    synthetic::MouseUp(&list, QPointF(100, 50));
    timer.Advance(1000);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_DOUBLE_EQ(bar.Value(), bar.HighValue());

    // A press stops a running fling; the list never follows the pressed pointer.
    synthetic::MouseDown(&list, QPointF(100, 250));
    clock += 0.5;
    synthetic::MouseUp(&list, QPointF(100, 240));
    EXPECT_TRUE(timer.Enabled());
    const double value = bar.Value();
    synthetic::MouseDown(&list, QPointF(100, 100));
    EXPECT_FALSE(timer.Enabled());
    synthetic::MouseMove(&list, QPointF(100, 10), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(bar.Value(), value);
}

TEST(ChatListRow, HotAreas)
{
    TSelfListItem row;
    row.AddAHotArea(5, 0, 0, 10, 10);
    row.AddAHotArea(6, 10, 0, 10, 10);
    EXPECT_EQ(row.CheckForHotIndex(10, 5), 5); // the shared edge gives the first area
    EXPECT_EQ(row.CheckForHotIndex(15, 5), 6);
    row.AddAHotArea(5, 50, 50, 5, 5); // an existing ID is replaced
    EXPECT_EQ(row.HotArray.size(), 40);
    EXPECT_EQ(row.CheckForHotIndex(10, 5), 6);
    EXPECT_EQ(row.CheckForHotIndex(52, 52), 5);
    EXPECT_EQ(row.CheckForHotIndex(100, 100), -1);
}

} // namespace
