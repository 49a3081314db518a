/*
 * Drives the homework record list as a user would, with synthetic presses, pans and wheel turns,
 * and checks selection, scrolling, content height, painting and the ownership of the rows'
 * records. The fixture connects one list to two scroll bars and collects its change events,
 * outgoing words, log lines and shown messages. Time has two sources: Press, Release and Gesture
 * set the clock that the list reads, while the flick's timer moves when a test advances it. A
 * typical test fills the list, makes a gesture, lets RunFlick play it out and then compares the
 * bar with the words sent.
 */
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/tests/listTestUtils.h"
#include "homework/LogUtils.h"
#include "homework/selfListView1.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/syntheticInput.h"

// Inside the namespace, so the names need no qualification and no using-directive reaches
// other files of the unity build.
namespace homework {

namespace {

// Counts the destructions of the rows' records.
int MenuContentFreed = 0;

// Adds one to the shared counter when it is destroyed, through the virtual destructor, so a test
// can tell a record that was freed from one that was leaked or merely let go.
class TCountedMenuContent : public TMenuContent {
public:
    ~TCountedMenuContent() override { ++MenuContentFreed; }
};

// Another assignable class, for AssignTo.
class TOtherPersistent : public TPersistent {
public:
    // Apart from its name this class adds nothing, so an assignment that involves it falls back on
    // what TPersistent does by default.
    QString ClassName() const override { return QStringLiteral("TOtherPersistent"); }
};

// Returns an owning raw pointer. The tests hand it to a row's SetData, and from then on the row
// frees it.
TMenuContent* NewContent(const QString& FileName, const QString& Source = QString())
{
    auto* content = new TCountedMenuContent;
    content->FileName = FileName;
    content->Source = Source;
    return content;
}

// A list 300 x 300 with both bars, a clock the test sets, its events counted, and the
// flick's timer driven by hand.
class RecordListControl : public ::testing::Test {
protected:
    RecordListControl()
    {
        list.resize(300, 300);
        list.Clock = [this] { return now; };
        // In manual mode the timer ticks on Advance alone, so the number of flick steps does not
        // depend on how fast the machine runs.
        list.FlickTimer().SetManual();
        list.SetFVScrollBar(&vbar);
        list.SetFHScrollBar(&hbar);
        list.OnChange = [this](TListObject*) {
            ++changes;
            events.push_back(QStringLiteral("change"));
        };
        list.OnSendOut = [this](QString& Word) { words << Word; };
        MessageRecorder()->Clear();
        // The counter is global and outlives a fixture, so it starts again from zero for each
        // test.
        MenuContentFreed = 0;
        // The logger is a singleton and keeps a pointer to this fixture's string, which is why the
        // destructor takes the sink away again.
        TLogger::GetInstance().SetSink(&logLines);
    }
    ~RecordListControl() override
    {
        // This runs before the members are destroyed, so whatever the list logs while it goes down
        // no longer reaches logLines.
        TLogger::GetInstance().SetSink(nullptr);
        MessageRecorder()->Clear();
    }

    // Builds a row that is not yet in a list. Size, text, record and painter are set first,
    // because the list takes the row's height into its total when the row is added.
    std::unique_ptr<TSelfListItem_qipu> MakeRow(const QString& Text, float Height = 30,
                                                const QString& FileName = QString())
    {
        auto row = std::make_unique<TSelfListItem_qipu>();
        row->SetFWidth(300);
        row->SetFHeight(Height);
        row->SetFText(Text);
        row->SetData(NewContent(FileName));
        // The shade comes from the number of rows already listed: after Fill on an empty list, row
        // 0 paints Shade(0) and row 2 paints Shade(2), which the painting tests look for.
        row->OnDrawItem = painters.Painter(listtest::Shade(int(list.Count())));
        return row;
    }

    TSelfListItem_qipu* AddRow(const QString& Text, float Height = 30,
                               const QString& FileName = QString())
    {
        return list.Add(MakeRow(Text, Height, FileName));
    }

    // Count top-level rows of 30 pixels.
    void Fill(int Count)
    {
        for (int i = 0; i < Count; ++i)
            AddRow(QString::number(i));
    }

    // Y comes first and X last, with a default inside the rows, since most gestures here are
    // vertical. At becomes the list's clock before the event is sent, so the press is stamped with
    // it.
    void Press(float Y, double At, float X = 50)
    {
        now = At;
        synthetic::MouseDown(&list, QPointF(X, Y));
    }
    void Release(float Y, double At, float X = 50)
    {
        now = At;
        synthetic::MouseUp(&list, QPointF(X, Y));
    }
    void Gesture(uint8_t Flags, double Y, double At)
    {
        // The same time goes into the clock and into the event, so the list sees one consistent
        // moment whichever it reads.
        now = At;
        list.SendGesture(listtest::Pan(Flags, Y, At));
    }
    // Ticks of the flick until it stops; at most Limit.
    int RunFlick(int Limit = 40)
    {
        int ticks = 0;
        // The timer's interval is 80 ms, so one pass is one tick. The limit keeps a flick that
        // fails to stop from hanging the test; a full flick takes 13 ticks, far below 40.
        while (list.FlickTimer().Enabled() && ticks < Limit) {
            list.FlickTimer().Advance(80);
            ++ticks;
        }
        return ticks;
    }

    TSelfListView_qipu list;
    TScrollBar vbar{Qt::Vertical};
    TScrollBar hbar{Qt::Horizontal};
    listtest::TPainterLog painters;
    // Milliseconds. Advancing the flick's timer does not change it.
    double now = 1000;
    int changes = 0;
    // Holds changes and, in some tests, row handler calls in one sequence, so their order can be
    // compared.
    QStringList events;
    QStringList words;
    QString logLines;
};

TEST_F(RecordListControl, RowPicturesAreSizedWithHalvesToTheEvenNeighbour)
{
    TSelfListItem_qipu row;
    EXPECT_EQ(row.Width(), 100);
    EXPECT_EQ(row.Height(), 50);
    EXPECT_EQ(row.Picture().size(), QSize(100, 50));
    EXPECT_FALSE(row.Collapse());
    EXPECT_EQ(row.Color, 0);
    EXPECT_FALSE(row.JustDelete);
    const struct {
        float Width, Height;
        QSize Picture;
    } cases[] = {{30.5f, 50, {30, 50}},
                 {31.5f, 50, {32, 50}},
                 {31.5f, 30.5f, {32, 30}},
                 {200.4f, 29.6f, {200, 30}}};
    for (const auto& c : cases) {
        row.SetFWidth(c.Width);
        row.SetFHeight(c.Height);
        EXPECT_EQ(row.Picture().size(), c.Picture) << c.Width << " x " << c.Height;
    }
    // Sizes set on a row do not touch the list's content height.
    TSelfListItem_qipu* added = AddRow(QStringLiteral("a"));
    // The list counted 30 when the row was added. A later height change must be reported to it
    // separately, as with IncreaseHeight.
    added->SetFHeight(80);
    EXPECT_EQ(list.VirtualHeight, 30);
}

TEST_F(RecordListControl, EveryRecordOfAThreeLevelTreeIsFreedOnce)
{
    {
        TSelfListView_qipu own;
        TSelfListItem_qipu* top = own.Add(MakeRow(QStringLiteral("top")));
        TSelfListItem_qipu* mid = top->AddItem(MakeRow(QStringLiteral("mid")));
        mid->AddItem(MakeRow(QStringLiteral("leaf 1")));
        mid->AddItem(MakeRow(QStringLiteral("leaf 2")));
        own.Add(MakeRow(QStringLiteral("second")));
        EXPECT_EQ(own.Count(), 5);
        own.Delete(mid); // a subtree from the middle: three records
        EXPECT_EQ(MenuContentFreed, 3);
        EXPECT_EQ(own.Count(), 2);
    }
    // The three records of the deleted subtree plus those of "top" and "second", which the list
    // frees when it leaves the block.
    EXPECT_EQ(MenuContentFreed, 5);

    MenuContentFreed = 0;
    TSelfListItem_qipu* top = AddRow(QStringLiteral("top"));
    top->AddItem(MakeRow(QStringLiteral("mid")))->AddItem(MakeRow(QStringLiteral("leaf")));
    top->SetData(NewContent(QStringLiteral("new"))); // the one replaced is freed
    EXPECT_EQ(MenuContentFreed, 1);
    list.ClearAll();
    // One from the replacement above, then three from ClearAll: the new record of "top" and those
    // of "mid" and "leaf".
    EXPECT_EQ(MenuContentFreed, 4);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(RecordListControl, AFailedDestructionStepIsShownAndTheRowStillEnds)
{
    auto row = std::make_unique<TSelfListItem_qipu>();
    row->SetData(NewContent(QStringLiteral("x")));
    row->AddItem(std::make_unique<TSelfListItem_qipu>())->SetData(NewContent(QStringLiteral("y")));
    // The handler throws while the row is being destroyed. The exception must be caught inside the
    // destructor, since one that leaves a destructor ends the program.
    row->OnSubDeleted = [](TListObject*) { throw std::runtime_error("host"); };
    row.reset();
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("error in TSelfListItem_qipu.Destroy 111")});
    // Both the row's own record and its child's are freed although the handler failed.
    EXPECT_EQ(MenuContentFreed, 2); // nothing leaks, under the address sanitizer too
}

TEST_F(RecordListControl, TheBoardRecordListIsSilentInThisProgramAndSpeaksInTheClient)
{
    const auto failing = [](TListObject*) { throw std::runtime_error("host"); };
    {
        // The leading :: picks the row class of the global namespace, not the homework class of
        // the same name. Rows from NewMoveTreeRow swallow the failure, while one constructed
        // directly, as below, shows the message.
        std::unique_ptr<::TSelfListItem_qipu> row = NewMoveTreeRow();
        row->OnSubDeleted = failing;
    }
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    {
        auto row = std::make_unique<::TSelfListItem_qipu>();
        row->OnSubDeleted = failing;
    }
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("error in TSelfListItem_qipu.Destroy 111")});
}

TEST_F(RecordListControl, PressesHitTopRowsToTheirBottomLineAndChildrenFromX1)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    // Despite its name, a true collapse flag means that the children are shown. Without it the
    // child would take no room and b would start at 30.
    a->SetFCollapse(true);
    TSelfListItem_qipu* child = a->AddItem(MakeRow(QStringLiteral("child")));
    TSelfListItem_qipu* b = AddRow(QStringLiteral("b"));
    int moves = 0;
    a->OnMouseMove = [&](TListObject*, TShiftState, float, float) { ++moves; };
    // a: 0..30 (bottom line included), child: 30..59 from X 1 to 299, b: 60..90.
    const struct {
        float X, Y;
        // The shared edges decide most cases: Y 30 still belongs to a and 31 to the child, while Y
        // 60 is already b. A null entry means that the press hits no row.
        TCustomSelfListItem* Hit;
    } cases[] = {{0, 0, a},      {299, 30, a},     {300, 10, nullptr}, {0, 40, nullptr},
                 {1, 31, child}, {298, 59, child}, {299, 45, child},   {300, 45, nullptr},
                 {50, 60, b},    {50, 90, b},      {50, 91, nullptr}};
    for (const auto& c : cases) {
        Press(c.Y, now, c.X);
        EXPECT_EQ(list.MouseInItem, c.Hit) << c.X << ", " << c.Y;
        Release(c.Y, now, c.X);
    }
    // Two of the presses land on a, at (0, 0) and (299, 30). Those on its child are not passed up
    // to it.
    EXPECT_EQ(moves, 2); // only top-level rows hear of the press
}

TEST_F(RecordListControl, AnEmptyListIgnoresPressesAndPaintsItsBackground)
{
    Press(10, now);
    Release(10, now);
    EXPECT_EQ(changes, 0);
    const QImage shown = listtest::Snapshot(list);
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(20, 69, 108));
    EXPECT_EQ(shown.pixelColor(295, 295), QColor(20, 69, 108));
}

TEST_F(RecordListControl, ClickingTheSelectedRowRunsItsHandlerBeforeTheChange)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    AddRow(QStringLiteral("b"));
    a->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
        events.push_back(QStringLiteral("row"));
    };
    Press(10, now);
    // Cleared after the press, so the comparison sees just what the release triggers.
    events.clear();
    Release(10, now);
    EXPECT_EQ(list.Selected, a);
    // On a row not yet selected the change comes first and the row's handler second; on the
    // selected row, below, the order is reversed. Hosts can depend on either order.
    EXPECT_EQ(events, (QStringList{QStringLiteral("change"), QStringLiteral("row")}));
    Press(10, now);
    events.clear();
    Release(10, now);
    EXPECT_EQ(events, (QStringList{QStringLiteral("row"), QStringLiteral("change")}));
    EXPECT_TRUE(logLines.contains(QStringLiteral("MouseDown")));
    EXPECT_TRUE(logLines.contains(QStringLiteral("MouseUp")));
}

TEST_F(RecordListControl, AFailingRowHandlerRunsOnceAndTheReleaseReportsNothing)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    int calls = 0;
    a->OnMouseUp = [&](TListObject*, TMouseButton, TShiftState, float, float) {
        ++calls;
        throw std::runtime_error("host");
    };
    Press(10, now);
    Release(10, now);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list.Selected, a);
    // The exception is swallowed without a message, and the selection made before the handler ran
    // stays.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

TEST_F(RecordListControl, AReleaseWithinFivePixelsIsAClickAndEveryReleaseIsOneWhenItFits)
{
    const struct {
        float Dy;
        bool Click;
    } cases[] = {{5, true}, {-5, true}, {6, false}, {-6, false}};
    for (const auto& c : cases) {
        list.ClearAll();
        Fill(40);
        // 40 rows make 1200 pixels in a view of 300, so the bar runs to 900. Starting at 300
        // leaves room to flick both ways.
        vbar.SetValue(300);
        words.clear();
        Press(100, 1000);
        Release(100 + c.Dy, 1200);
        EXPECT_EQ(list.Selected != nullptr, c.Click) << c.Dy;
        EXPECT_EQ(list.isGesture, !c.Click) << c.Dy;
        // At the release a flick has sent "gesture" alone; "stopgesture" follows when the flick
        // ends.
        EXPECT_EQ(words.size(), c.Click ? 0 : 1) << c.Dy;
        // Plays the flick out, so it cannot run on into the next case.
        RunFlick();
    }
    list.ClearAll();
    words.clear();
    Fill(5); // 150 in 300: fits
    Press(10, 1000);
    // 190 pixels from the press, far beyond the five allowed, yet still a click because there is
    // nothing to scroll. Y 200 lies below the last row, which ends at 150.
    Release(200, 1100);
    EXPECT_FALSE(list.isGesture);
    EXPECT_EQ(list.Selected, list.Items(0)); // the row of the press
    EXPECT_TRUE(words.isEmpty());
}

TEST_F(RecordListControl, TheFlickStartsWhereItsDurationSaysAndRunsToStepThirteen)
{
    const struct {
        // The duration alone picks the first step, with limits that are inclusive: 100 ms gives 0
        // and 101 gives 3, 150 gives 3 and 151 gives 4. The ticks are what is left up to step 13,
        // so starting at 4 leaves 9.
        double Ms;
        int FirstStep;
        int Ticks;
    } cases[] = {{100, 0, 13}, {101, 3, 10}, {150, 3, 10}, {151, 4, 9},
                 {400, 7, 6},  {401, 8, 5},  {2000, 8, 5}};
    for (const auto& c : cases) {
        list.ClearAll();
        Fill(400); // 12,000: no flick reaches the end
        words.clear();
        Press(200, 1000);
        Release(100, 1000 + c.Ms); // upwards: the bar's value rises
        EXPECT_EQ(list.aniCount, c.FirstStep) << c.Ms;
        // The throw depends on the duration and the direction, not on how far the finger moved:
        // 300 * 90 / 100 is 270 for 100 ms. Upward movement makes it negative.
        EXPECT_FLOAT_EQ(list.AutoScrollDis, float(-300 * 90 / c.Ms)) << c.Ms;
        EXPECT_EQ(RunFlick(), c.Ticks) << c.Ms;
        EXPECT_EQ(list.aniCount, 13);
        EXPECT_FALSE(list.isGesture);
        EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));
    }
}

TEST_F(RecordListControl, ADownwardFlickOf200MsOn300PixelsFirstLowersTheBarBy74_25)
{
    Fill(400);
    vbar.SetValue(5000);
    Press(100, 1000);
    Release(200, 1200);
    // 300 * 90 / 200 = 135, positive because the finger moves down. The first tick, from step 4,
    // moves the bar by 74.25 of it.
    EXPECT_FLOAT_EQ(list.AutoScrollDis, 135);
    EXPECT_EQ(list.aniCount, 4);
    // One millisecond short of the interval nothing moves; the next millisecond brings the tick.
    list.FlickTimer().Advance(79);
    EXPECT_DOUBLE_EQ(vbar.Value(), 5000);
    list.FlickTimer().Advance(1);
    EXPECT_DOUBLE_EQ(vbar.Value(), 5000 - 74.25);
    EXPECT_FLOAT_EQ(list.scrollX, -4926); // 4925.75, rounded
}

TEST_F(RecordListControl, AFlickOfNoMeasurableDurationCountsAsOneMillisecond)
{
    Fill(400);
    vbar.SetValue(5000);
    Press(100, 1000);
    Release(110, 1000.4);
    EXPECT_TRUE(list.isGesture);
    // 0.4 ms would give no usable divisor, so the duration counts as 1 and the throw is 27000, far
    // more than the 5000 above the view.
    EXPECT_FLOAT_EQ(list.AutoScrollDis, 300 * 90);
    EXPECT_EQ(list.aniCount, 0);
    RunFlick();
    EXPECT_DOUBLE_EQ(vbar.Value(), 0); // thrown to the top
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));
}

TEST_F(RecordListControl, ASecondFlickRestartsAtStepZeroAndTheEndOfTheBarStopsIt)
{
    Fill(400);
    vbar.SetValue(6000);
    Press(100, 1000);
    // 300 ms starts at step 6, and the two ticks that follow bring it to 8.
    Release(50, 1300); // step 6
    list.FlickTimer().Advance(160);
    EXPECT_EQ(list.aniCount, 8);
    // A press during the flick is ignored: the release measures from the first press.
    Press(300, 1400);
    Release(20, 1500);
    // Measured from the first press this took 500 ms, which would start a fresh flick at step 8.
    // Because one is already running, the count goes back to 0 and all 13 ticks follow.
    EXPECT_EQ(list.aniCount, 0);
    EXPECT_EQ(RunFlick(), 13);
    // Two releases but one pair of words: the restart does not announce a second gesture.
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));

    // Thrown downwards near the top: it stops early at the bar's minimum.
    words.clear();
    vbar.SetValue(100);
    Press(100, 2000);
    Release(150, 2100);
    // 100 ms gives a throw of 270 from step 0, and the first tick already covers the 100 pixels
    // left. Reaching the end of the bar stops the flick at once.
    EXPECT_EQ(RunFlick(), 1);
    EXPECT_DOUBLE_EQ(vbar.Value(), 0);
    EXPECT_FALSE(list.isGesture);
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));

    // And upwards at the bar's maximum.
    words.clear();
    vbar.SetValue(vbar.Max() - 10);
    Press(150, 3000);
    Release(100, 3100);
    EXPECT_EQ(RunFlick(), 1);
    EXPECT_DOUBLE_EQ(vbar.Value(), vbar.Max());
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));
}

TEST_F(RecordListControl, APanMovesTheListOnlyAfterItsFirst80Milliseconds)
{
    Fill(100);
    vbar.SetValue(1000);
    Gesture(gfBegin, 200, 1000);
    Gesture(0, 180, 1040);
    Gesture(0, 160, 1079);
    EXPECT_DOUBLE_EQ(vbar.Value(), 1000);
    EXPECT_FALSE(list.isPanning);
    // Positions are followed during the first 80 ms even though the list stays still. The move is
    // therefore 160 to 150, and the bar gains 10 rather than the 50 since the start.
    Gesture(0, 150, 1080); // 10 up from the last position
    EXPECT_DOUBLE_EQ(vbar.Value(), 1010);
    EXPECT_TRUE(list.isPanning);
    Gesture(0, 100, 1120);
    EXPECT_DOUBLE_EQ(vbar.Value(), 1060);
    EXPECT_TRUE(words.isEmpty());
    Gesture(gfEnd, 100, 1200); // 100 up in 200 ms: a flick
    EXPECT_FALSE(list.isPanning);
    EXPECT_TRUE(list.isGesture);
    EXPECT_EQ(list.aniCount, 4);
    // The flick is measured from the start of the pan, 200 to 100 in 200 ms, and not from the last
    // move.
    EXPECT_FLOAT_EQ(list.AutoScrollDis, -135);
    RunFlick();
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));
    EXPECT_TRUE(logLines.contains(QStringLiteral("CMGesture")));

    // A pan that ends where it began only ends the gesture.
    words.clear();
    // Set by hand to stand for a gesture in progress. The pan ends 4 pixels from its start, within
    // the click distance, so the flag is cleared without a flick or a word.
    list.isGesture = true;
    Gesture(gfBegin, 200, 5000);
    Gesture(gfEnd, 204, 5300);
    EXPECT_FALSE(list.isGesture);
    EXPECT_FALSE(list.FlickTimer().Enabled());
    EXPECT_TRUE(words.isEmpty());
}

TEST_F(RecordListControl, OneWheelNotchScrolls120AndNothingWhenTheContentFits)
{
    Fill(5);
    synthetic::Wheel(&list, {5, 5}, -120);
    EXPECT_DOUBLE_EQ(vbar.Value(), 0);
    // These come on top of the first five: 25 rows, 750 pixels, a bar up to 450. The final 420 is
    // thus still within range.
    Fill(20);
    vbar.SetValue(300);
    synthetic::Wheel(&list, {5, 5}, 120);
    EXPECT_DOUBLE_EQ(vbar.Value(), 180);
    // Holds the bar's value with the sign turned, as the offset at which the content is drawn.
    EXPECT_FLOAT_EQ(list.scrollX, -180);
    synthetic::Wheel(&list, {5, 5}, -240);
    EXPECT_DOUBLE_EQ(vbar.Value(), 420);
}

TEST_F(RecordListControl, BarsFollowTheContentAndCollapsingToFitResetsTheView)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    for (int i = 0; i < 12; ++i)
        a->AddItem(MakeRow(QString::number(i)));
    // Attached under a collapsed row, each child counts at once.
    EXPECT_FLOAT_EQ(list.VirtualHeight, 390);
    EXPECT_TRUE(vbar.isEnabled());
    EXPECT_DOUBLE_EQ(vbar.Max(), 90);
    a->SetFCollapse(true); // and again when its parent is expanded
    // Setting the flag adds the children's 360 again, 390 + 360 = 750, and clearing it takes the
    // same 360 away.
    EXPECT_FLOAT_EQ(list.VirtualHeight, 750);
    EXPECT_DOUBLE_EQ(vbar.Max(), 450);
    vbar.SetValue(200);
    a->SetFCollapse(false);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 390);
    EXPECT_DOUBLE_EQ(vbar.Max(), 90);
    list.IncreaseHeight(-100);
    EXPECT_FALSE(vbar.isEnabled());
    list.IncreaseHeight(100);
    a->SetFCollapse(true);
    // 750 - 450 leaves exactly the view's 300, and content as tall as the view still counts as
    // fitting.
    list.IncreaseHeight(-450); // 300: fits
    EXPECT_FALSE(vbar.isEnabled());
    list.IncreaseHeight(60);
    vbar.SetValue(50);
    // The total was 300 + 60 = 360, and closing the row takes 360 off. The view returns to the top
    // and the bar's maximum becomes 300, not the 0 that ClearAll leaves.
    a->SetFCollapse(false); // 0: fits
    EXPECT_FLOAT_EQ(list.scrollX, 0);
    EXPECT_DOUBLE_EQ(vbar.Max(), 300);
    EXPECT_DOUBLE_EQ(vbar.Value(), 0);
    EXPECT_FALSE(vbar.isEnabled());

    // The horizontal bar's maximum is the content width itself.
    list.AdjustWidth(250);
    EXPECT_FALSE(hbar.isEnabled());
    list.AdjustWidth(450);
    EXPECT_TRUE(hbar.isEnabled());
    EXPECT_DOUBLE_EQ(hbar.Max(), 450);
    list.AdjustWidth(400); // never narrower
    EXPECT_FLOAT_EQ(list.VirtualWidth, 450);
}

TEST_F(RecordListControl, RemovedRowsTakeTheirHeightUnlessMarked)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    TSelfListItem_qipu* b = a->AddItem(MakeRow(QStringLiteral("b")));
    a->AddItem(MakeRow(QStringLiteral("c")));
    AddRow(QStringLiteral("d"));
    EXPECT_FLOAT_EQ(list.VirtualHeight, 120);
    // The mark must be set before Delete; it makes the list keep its height, so 120 stays although
    // the row goes.
    b->SetJustDelete();
    list.Delete(b);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 120);
    a->SetFCollapse(true);
    // One child is left under a, so showing it adds 30.
    EXPECT_FLOAT_EQ(list.VirtualHeight, 150);
    list.Delete(a->GetFirstChild()); // the last child: the parent collapses
    EXPECT_FALSE(a->Collapse());
    // Deleting the last child takes its 30 off once; the parent's closing does not subtract it
    // again.
    EXPECT_FLOAT_EQ(list.VirtualHeight, 120);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(RecordListControl, TitleAndPathOfARow)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("A"));
    TSelfListItem_qipu* b = a->AddItem(MakeRow(QStringLiteral("B"), 30, QStringLiteral("p1")));
    TSelfListItem_qipu* c = b->AddItem(MakeRow(QStringLiteral("C"), 30, QStringLiteral("unit3")));
    TSelfListItem_qipu* d = c->AddItem(std::make_unique<TSelfListItem_qipu>());
    d->SetFText(QStringLiteral("D"));
    const struct {
        const TSelfListItem_qipu* Row;
        // Titles are joined by "->" from the top row down. In a path each file name is followed by
        // a backquote, and a row with an empty name or without a record, like a and d, adds
        // nothing.
        QString Title, Path;
    } cases[] = {{nullptr, {}, {}},
                 {a, QStringLiteral("A"), {}},
                 {b, QStringLiteral("A->B"), QStringLiteral("p1`")},
                 {c, QStringLiteral("A->B->C"), QStringLiteral("p1`unit3`")},
                 {d, QStringLiteral("A->B->C->D"), QStringLiteral("p1`unit3`")}};
    for (const auto& k : cases) {
        EXPECT_EQ(list.getWorkTitleInf(k.Row), k.Title);
        EXPECT_EQ(list.getWorkPathInf(k.Row), k.Path);
    }
}

TEST_F(RecordListControl, PathsRecordsAndSelection)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    TSelfListItem_qipu* b = AddRow(QStringLiteral("b"));
    TSelfListItem_qipu* c = a->AddItem(MakeRow(QStringLiteral("c")));
    TSelfListItem_qipu* d = b->AddItem(MakeRow(QStringLiteral("d")));
    // The length is given because the bytes contain zeros, at which a plain string constructor
    // would stop.
    EXPECT_EQ(list.IndexOf(d), QByteArray("\x01\x03\x00\x00\x00", 5));
    // By data, each entry's subtree is searched before the next entry: c is found below a.
    EXPECT_EQ(list.IndexOfByData(c->Data()), QByteArray("\x02\0\0\0\0\0\0\0\0", 9));
    EXPECT_TRUE(list.IndexOf(nullptr).isEmpty());

    // Offering a listed row again adds nothing.
    a->OnSubAdded(a);
    EXPECT_EQ(list.Count(), 4);
    EXPECT_FLOAT_EQ(list.VirtualHeight, 120);

    TPersistent* record = d->Data();
    EXPECT_EQ(list.SelectItem(record), d);
    EXPECT_EQ(list.Selected, d);
    // Asking for null finds nothing and leaves the current selection as it was.
    EXPECT_EQ(list.SelectItem(nullptr), nullptr);
    EXPECT_EQ(list.Selected, d);
    list.EmptyData(record); // let go of, not freed
    EXPECT_EQ(d->Data(), nullptr);
    EXPECT_EQ(list.SelectItem(record), nullptr);
    // After EmptyData no row owns the record any more, so the test has to free it. The lookup
    // above compares the pointer while it is still valid.
    delete record;
}

TEST_F(RecordListControl, GetNextVaWrapsAndDoesNothingWithoutAVariation)
{
    // Puts a heading row with the text 变化 under the given row and a move below it, and returns the
    // move. GetNextVa is called with such a move and selects one.
    const auto variation = [&](TSelfListItem_qipu* Under) {
        TSelfListItem_qipu* v = Under->AddItem(MakeRow(QStringLiteral("变化")));
        return v->AddItem(MakeRow(QStringLiteral("move")));
    };
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    TSelfListItem_qipu* b = AddRow(QStringLiteral("b"));
    list.GetNextVa(a);
    EXPECT_EQ(list.Selected, nullptr);
    TSelfListItem_qipu* first = variation(a);
    TSelfListItem_qipu* second = variation(b);
    list.GetNextVa(first);
    EXPECT_EQ(list.Selected, second);
    EXPECT_TRUE(b->Collapse());
    // Both rows above the chosen move are opened, b and the heading, since otherwise the selection
    // would stay out of sight.
    EXPECT_TRUE(second->parent->Collapse());
    list.GetNextVa(second); // wraps to the start
    EXPECT_EQ(list.Selected, first);
    EXPECT_TRUE(a->Collapse());
}

TEST_F(RecordListControl, PaintingSkipsRowsWithoutDataAndEndsAtTheBottomEdge)
{
    Fill(20);
    list.Items(1)->SetData(nullptr); // keeps its room
    list.show();
    const QImage shown = listtest::Snapshot(list);
    EXPECT_EQ(shown.pixelColor(150, 15), listtest::Shade(0));
    EXPECT_EQ(shown.pixelColor(150, 45), QColor(20, 69, 108));
    EXPECT_EQ(shown.pixelColor(150, 75), listtest::Shade(2));
    const auto painted = [&] {
        std::vector<int> calls;
        for (int i = 0; i < 14; ++i)
            calls.push_back(painters.Of(list.Items(i)));
        return calls;
    };
    // Ten rows of 30 fill the 300 pixels. Row 1 has no record and is not painted, and row 10 would
    // begin at the bottom edge itself.
    EXPECT_EQ(painted(), (std::vector<int>{1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    vbar.SetValue(45); // row 0 wholly above the top; the walk ends before row 12
    const QImage scrolled = listtest::Snapshot(list);
    // Counts add up over both snapshots. At 45, row 2 begins at Y 15 and row 11 at 285, so rows 2
    // to 9 are painted a second time, rows 10 and 11 a first, and row 12 would begin at 315.
    EXPECT_EQ(painted(), (std::vector<int>{1, 0, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 0, 0}));
    // Y 5 lies in the room of row 1, which now spans -15 to 15 and shows the background.
    EXPECT_EQ(scrolled.pixelColor(150, 5), QColor(20, 69, 108));
    EXPECT_EQ(scrolled.pixelColor(150, 20), listtest::Shade(2));
}

TEST_F(RecordListControl, AFailingPainterIsShownAndTheOtherRowsAreDrawn)
{
    Fill(3);
    list.Items(0)->OnDrawItem = [](TListObject*, QPainter&, const QRectF&, float&) {
        throw std::runtime_error("host");
    };
    list.show();
    const QImage shown = listtest::Snapshot(list);
    EXPECT_TRUE(
        MessageRecorder()->Texts().contains(QStringLiteral("error in TSelfListItem_qipu.DrawOut")));
    // Row 0 fails first, yet the painting goes on to the last row.
    EXPECT_EQ(painters.Of(list.Items(2)), 1);
    EXPECT_FALSE(shown.isNull());
}

TEST_F(RecordListControl, ClearAllKeepsTheHorizontalBarAndARunningFlick)
{
    Fill(40);
    list.AdjustWidth(500);
    hbar.SetValue(120);
    vbar.SetValue(600);
    Press(100, 1000);
    Release(50, 1100);
    ASSERT_TRUE(list.FlickTimer().Enabled());
    list.isAnimating = true;
    list.ClearAll();
    EXPECT_DOUBLE_EQ(hbar.Value(), 120);
    EXPECT_DOUBLE_EQ(vbar.Max(), 0);
    EXPECT_DOUBLE_EQ(vbar.Value(), 0);
    EXPECT_EQ(list.VirtualHeight, 0);
    EXPECT_EQ(list.VirtualWidth, 0);
    EXPECT_FALSE(list.isGesture);
    EXPECT_FALSE(list.isAnimating);
    EXPECT_EQ(list.Selected, nullptr);
    // ClearAll resets the gesture flag but not the timer, so the flick ends on a later tick and
    // still sends its "stopgesture". A host that waits for that word gets it after the clearing.
    EXPECT_TRUE(list.FlickTimer().Enabled());
    RunFlick();
    EXPECT_EQ(words, (QStringList{QStringLiteral("gesture"), QStringLiteral("stopgesture")}));
}

TEST_F(RecordListControl, SizesAreAdjustedThroughTheWholeTree)
{
    TSelfListItem_qipu* a = AddRow(QStringLiteral("a"));
    TSelfListItem_qipu* b = a->AddItem(MakeRow(QStringLiteral("b")));
    TSelfListItem_qipu* c = b->AddItem(MakeRow(QStringLiteral("c")));
    list.adjustItemSize(250.5f, 20);
    for (const TSelfListItem_qipu* row : {a, b, c}) {
        EXPECT_EQ(row->Width(), 250.5f);
        EXPECT_EQ(row->Height(), 20);
        EXPECT_EQ(row->Picture().size(), QSize(250, 20));
    }
    EXPECT_FLOAT_EQ(list.VirtualHeight, 90); // not recomputed
    // Changes the rows below a, down to c, and leaves a itself at 250.5 wide.
    a->AdjustChildSize(40, 10);
    EXPECT_EQ(a->Width(), 250.5f);
    EXPECT_EQ(c->Height(), 10);
}

TEST(RecordListContent, AssignsOnlyToItsOwnClass)
{
    TMenuContent from;
    from.ShowText = QStringLiteral("第一课");
    from.FileName = QStringLiteral("p1");
    from.Source = QStringLiteral("1");
    TMenuContent to;
    from.AssignTo(&to);
    EXPECT_EQ(to.ShowText, from.ShowText);
    EXPECT_EQ(to.FileName, from.FileName);
    EXPECT_EQ(to.Source, from.Source);
    // A null target is accepted and nothing happens.
    from.AssignTo(nullptr);
    TOtherPersistent other;
    EXPECT_NO_THROW(from.AssignTo(other));
    EXPECT_THROW(to.Assign(other), EConvertError); // the other class refuses
    // The refused assignment leaves the target's fields as they were.
    EXPECT_EQ(to.FileName, QStringLiteral("p1"));
}

} // namespace

} // namespace homework
