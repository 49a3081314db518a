// The classroom's student list control: slot reuse, the scroll bar's thresholds, the paint
// with its stripes and the press-position selection, hot areas and the arrow keys.
#include <QImage>
#include <QPainter>
#include <array>
#include <gtest/gtest.h>

#include "classroom/selfListView_student.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

using classroom::TSelfListItem;
using classroom::TSelfListView;
using classroom::TSingleStudent;

QImage Snapshot(QWidget& Control)
{
    return Control.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

const QColor SelectedColour(Qt::red);
const QColor EvenColour(Qt::green);
const QColor OddColour(Qt::blue);
const QColor HeaderColour(Qt::black);

// A 300-high list with a 30-high header and rows, its bar attached while empty, and students
// whose rows paint the selection and their index's parity.
class StudentList : public ::testing::Test {
protected:
    StudentList()
    {
        list.resize(200, 300);
        list.OnChange = [this](TListObject*) { ++changes; };
        list.SetFVScrollBar(&bar);
        list.SetItemWAndH(200, 30);
        auto header = std::make_unique<TSelfListItem>();
        header->SetFHeight(30);
        header->OnDrawItem = [](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
            Canvas.fillRect(DST, HeaderColour);
        };
        list.SetFHeader(std::move(header));
    }

    // Student n takes a slot as the class screen fills one.
    TSelfListItem* Arrive(int n)
    {
        TSelfListItem* slot = list.FindAFreeItem();
        slot->SetData(&students[size_t(n)]);
        slot->isFree = false;
        slot->OnDrawItem = [](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
            const auto* row = static_cast<TSelfListItem*>(Sender);
            Canvas.fillRect(DST, row->DrawSelected        ? SelectedColour
                                 : row->theIndex % 2 == 0 ? EvenColour
                                                          : OddColour);
        };
        list.ResetIndex();
        return slot;
    }
    void Leave(int n) { list.Delete(static_cast<const void*>(&students[size_t(n)])); }
    // The student a slot shows, or -1.
    int Shows(int Slot) const
    {
        const void* data = list.Slot(Slot)->Data();
        for (size_t i = 0; i < students.size(); ++i) {
            if (data == &students[i])
                return int(i);
        }
        return -1;
    }

    TSelfListView list;
    TScrollBar bar;
    std::array<TSingleStudent, 16> students{};
    int changes = 0;
};

TEST(SingleStudent, ReadsUserNameDisplayNameAndLevel)
{
    TSingleStudent s;
    s.ReadFromString(QStringLiteral("stu1`张三`5级"));
    EXPECT_EQ(s.UserName, "stu1");
    EXPECT_EQ(s.AliasName, QStringLiteral("张三"));
    EXPECT_EQ(s.theLevel, QStringLiteral("5级"));
    TSingleStudent two;
    two.ReadFromString(QStringLiteral("stu2`李四"));
    EXPECT_EQ(two.AliasName, QStringLiteral("李四"));
    EXPECT_TRUE(two.theLevel.isEmpty());
}

TEST_F(StudentList, BarThresholdsFollowTheVirtualHeight)
{
    EXPECT_TRUE(bar.isHidden());
    // Nine students make 300, the control's height: shown, as the control is not higher.
    for (int n = 0; n < 9; ++n)
        Arrive(n);
    EXPECT_EQ(list.VirtualHeight, 300);
    EXPECT_FALSE(bar.isHidden());
    // A departure hides it as soon as the rows fit.
    Leave(4);
    EXPECT_EQ(list.VirtualHeight, 270);
    EXPECT_TRUE(bar.isHidden());

    for (int n = 9; n < 13; ++n)
        Arrive(n);
    EXPECT_EQ(list.ValidNum, 12);
    EXPECT_EQ(list.VirtualHeight, 390);
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.Max(), 390);
    EXPECT_EQ(bar.ViewportSize(), 300);
    bar.SetValue(90);
    EXPECT_EQ(list.scrollX, -90);

    // Scrolled to the end, a departure pulls the view back to the new end.
    Leave(0);
    EXPECT_EQ(list.VirtualHeight, 360);
    EXPECT_EQ(list.scrollX, -60);
    Leave(1);
    Leave(2);
    EXPECT_EQ(list.VirtualHeight, 300);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(list.scrollX, 0);
}

TEST_F(StudentList, NewcomerTakesTheSlotADepartedStudentLeft)
{
    Arrive(1);
    Arrive(2);
    Arrive(3);
    Leave(2);
    EXPECT_EQ(list.ValidNum, 2);
    EXPECT_EQ(list.Slot(2)->theIndex, 1) << "the rows in use are numbered again";
    TSelfListItem* slot = Arrive(4);
    EXPECT_EQ(slot, list.Slot(1));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ((std::array{Shows(0), Shows(1), Shows(2)}), (std::array{1, 4, 3}));
    EXPECT_EQ((std::array{list.Slot(0)->theIndex, list.Slot(1)->theIndex, list.Slot(2)->theIndex}),
              (std::array{0, 1, 2}));
}

TEST_F(StudentList, DeletingDataNoRowShowsChangesNothing)
{
    Arrive(0);
    Arrive(1);
    const float height = list.VirtualHeight;
    const int before = changes;
    Leave(7);
    list.Delete(static_cast<const void*>(nullptr));
    list.Delete(5);
    list.Delete(-1);
    EXPECT_EQ(list.VirtualHeight, height);
    EXPECT_EQ(list.ValidNum, 2);
    EXPECT_EQ(changes, before);
}

TEST_F(StudentList, EmptyListShowsTheHeaderAndStripesToTheBottom)
{
    const QImage shot = Snapshot(list);
    EXPECT_EQ(shot.pixelColor(100, 15), HeaderColour);
    EXPECT_EQ(shot.pixelColor(100, 45), QColor::fromRgba(0xFFF5F5F5));
    EXPECT_EQ(shot.pixelColor(100, 75), QColor(Qt::white));
    // The ninth stripe, from 270 to the bottom, is light grey again.
    EXPECT_EQ(shot.pixelColor(100, 285), QColor::fromRgba(0xFFF5F5F5));
}

TEST_F(StudentList, RowsAreStripedOnAndTheStripesGoOnBelowThem)
{
    Arrive(0);
    Arrive(1);
    Arrive(2);
    const QImage shot = Snapshot(list);
    EXPECT_EQ(shot.pixelColor(100, 45), EvenColour);
    EXPECT_EQ(shot.pixelColor(100, 75), OddColour);
    EXPECT_EQ(shot.pixelColor(100, 105), EvenColour);
    // Three rows drawn: the first stripe is the fourth, white; then light grey.
    EXPECT_EQ(shot.pixelColor(100, 135), QColor(Qt::white));
    EXPECT_EQ(shot.pixelColor(100, 165), QColor::fromRgba(0xFFF5F5F5));
}

TEST_F(StudentList, PressSelectsTheRowUnderItAndScrollingKeepsThatRow)
{
    for (int n = 0; n < 12; ++n)
        Arrive(n);
    synthetic::MouseDown(&list, {50, 75}); // the second row
    EXPECT_EQ(list.MouseDownY, 75);
    Snapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, 1);
    synthetic::MouseUp(&list, {50, 75});

    bar.SetValue(20);
    const QImage shot = Snapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, 1);
    EXPECT_EQ(shot.pixelColor(100, 55), SelectedColour);
    EXPECT_EQ(shot.pixelColor(100, 85), EvenColour);
    EXPECT_EQ(shot.pixelColor(100, 15), HeaderColour) << "rows pass under the header";

    synthetic::Wheel(&list, {50, 50}, 120);
    EXPECT_EQ(bar.Value(), 0) << "the wheel moves the bar by its delta";
}

TEST_F(StudentList, ArrowKeysMoveTheSelectionAndScrollIt)
{
    for (int n = 0; n < 12; ++n)
        Arrive(n);
    synthetic::MouseDown(&list, {50, 275}); // the ninth row, the last one in view
    Snapshot(list);
    ASSERT_EQ(list.CurrentSelectedIndex, 8);
    list.OnKeyDown(40);
    EXPECT_EQ(list.CurrentSelectedIndex, 9);
    EXPECT_EQ(bar.Value(), 30) << "the tenth row is brought into view";
    Snapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, 9);
    list.OnKeyDown(38);
    list.OnKeyDown(38);
    Snapshot(list);
    EXPECT_EQ(list.CurrentSelectedIndex, 7);
}

TEST_F(StudentList, PressAndReleaseInOneHotAreaSendUp)
{
    TSelfListItem* row = Arrive(0);
    row->AddAHotArea(3, 10, 5, 40, 20);
    row->AddAHotArea(3, 100, 5, 40, 20); // the same ID moves the area
    EXPECT_EQ(row->HotArray.size(), 20);
    EXPECT_EQ(row->CheckForHotIndex(120, 10), 3);
    EXPECT_EQ(row->CheckForHotIndex(20, 10), -1);
    QStringList words;
    list.OnSendOut = [&words](QString& Msg) { words.append(Msg); };
    Snapshot(list);
    synthetic::MouseDown(&list, {110, 40});
    synthetic::MouseUp(&list, {130, 45});
    synthetic::MouseDown(&list, {110, 40});
    synthetic::MouseUp(&list, {20, 45});
    EXPECT_EQ(words, QStringList{"Up 0 3"});
}

TEST_F(StudentList, ClearFreesEverySlotButKeepsThem)
{
    Arrive(0);
    Arrive(1);
    list.Clear();
    EXPECT_EQ(list.ValidNum, 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Slot(0)->isFree);
    EXPECT_EQ(list.Slot(1)->Data(), nullptr);
    EXPECT_EQ(Arrive(5), list.Slot(0));
}

} // namespace
