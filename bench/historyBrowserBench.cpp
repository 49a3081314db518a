// The game-history browser and the student chooser, offscreen: a reply of 125 to 2,000 game
// rows read and listed (the page answered from memory, the order of growth fitted), the visible
// rows of the game list painted (every row anew, and after the pointer moved to another row), and
// the chooser with 2,000 pupils re-filtered by a level band and rebuilt.
#include <QApplication>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "bench/benchSizes.h"
#include "client/history/historyF.h"
#include "client/history/studentF.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

// Builds Count rows and a closing page line in the reply's text form. Row 5 has type 1, number
// 100005 and day 6; the day runs from 1 to 28, so it exists in any month.
QByteArray GameRows(int Count)
{
    QString text;
    for (int k = 0; k < Count; ++k)
        text += QStringLiteral("gamelist2:%1`%2`2026-12-%3`对手%4[3k]`-1`0`%5`黑中盘胜`19`%6`alice`"
                               "bob%4\r\n")
                    .arg(k % 2)
                    .arg(100000 + k)
                    .arg(k % 28 + 1)
                    .arg(k)
                    .arg(100 + k % 200)
                    .arg(k % 3);
    text += QStringLiteral("page:1`50`Alice`3k\r\n");
    // The frame is handed GBK bytes, as from a real reply, so decoding them is part of what the
    // reading benchmark times.
    QStringEncoder gbk("GBK");
    return gbk(text);
}

// Gives the same successful reply to any address. The body is captured by value, so the function
// stays valid after the caller's bytes are gone, and QByteArray shares its data, so a call does
// not copy the rows.
history::THistoryNet AnswerWith(const QByteArray& Body)
{
    history::THistoryNet net;
    net.Get = [Body](const QString&, int32_t, int32_t) { return THttpReply{true, 200, Body, {}}; };
    return net;
}

void BM_ReadRowsAndList(benchmark::State& State)
{
    const int rows = int(State.range(0));
    TMessageRecorder messages;
    SetMessageService(&messages);
    history::ThistoryFrame frame(nullptr, TPlatformSettings(), AnswerWith(GameRows(rows)));
    frame.resize(1200, 800);
    frame.Init();
    frame.SetMyUserInfo(QStringLiteral("alice"), 0);
    for (auto _ : State) {
        // Setting the user fetches the reply and fills the list again, so one call covers reading,
        // parsing and listing.
        frame.SetUserInfo(QStringLiteral("alice"));
        benchmark::DoNotOptimize(frame.workListView->Count());
    }
    // The count must equal one reply's rows even after many passes, which also shows that each
    // load replaces the rows and does not add to them.
    if (frame.workListView->Count() != rows)
        State.SkipWithError("the list does not hold the rows");
    // Gives the fit its N; without it Complexity() could not relate the times to the number of
    // rows.
    State.SetComplexityN(rows);
    SetMessageService(nullptr);
}

void BM_PaintVisibleGameRows(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    history::ThistoryFrame frame(nullptr, TPlatformSettings(), AnswerWith(GameRows(500)));
    frame.resize(1200, 800);
    frame.Init();
    frame.SetMyUserInfo(QStringLiteral("alice"), 0);
    frame.show();
    frame.SetUserInfo(QStringLiteral("alice"));
    // Made after the frame is shown and filled, so the canvas takes the size the list has in the
    // layout.
    QImage canvas(frame.workListView->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        // Every visible row painted anew, as after a change of the list.
        for (int32_t i = 0; i < frame.workListView->Count(); ++i)
            frame.workListView->Items(i)->Invalidate();
        frame.workListView->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    SetMessageService(nullptr);
}

void BM_Chooser2000Refilter(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    QString text;
    // Spreads the levels from 100 to 6399. As 37 shares no factor with 6300, all 2,000 differ:
    // pupil 1 has 137, and pupil 171 wraps round to 127.
    for (int k = 0; k < 2000; ++k)
        text += QStringLiteral("stall:p%1`%2`学生%1\n").arg(k).arg(100 + (k * 37) % 6300);
    QStringEncoder gbk("GBK");
    history::TstudentFrame frame(nullptr, TPlatformSettings(), AnswerWith(gbk(text)));
    frame.resize(1000, 700);
    frame.Init();
    frame.SetUserInfo(QStringLiteral("t1"), 23);
    frame.OpenChooser();
    // Set once before the loop, so that changing the mode is not timed with the filtering.
    frame.AllSide.Mode->setCurrentIndex(1);
    int k = 0;
    for (auto _ : State) {
        // A combo box signals only when its index really changes, so the index moves on in each
        // pass; setting the same one again would rebuild nothing.
        frame.AllSide.From->setCurrentIndex(k++ % 12); // rebuilds the side
        benchmark::DoNotOptimize(frame.AllSide.Panel->List->Count());
    }
    // Rows is checked and not the visible list, whose length depends on the level chosen last.
    if (frame.AllSide.Rows.size() != 2000)
        State.SkipWithError("the chooser does not hold the 2,000 pupils");
    SetMessageService(nullptr);
}

void BM_RepaintAfterHoverMove(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    history::ThistoryFrame frame(nullptr, TPlatformSettings(), AnswerWith(GameRows(500)));
    frame.resize(1200, 800);
    frame.Init();
    frame.SetMyUserInfo(QStringLiteral("alice"), 0);
    frame.show();
    frame.SetUserInfo(QStringLiteral("alice"));
    QImage canvas(frame.workListView->size(), QImage::Format_ARGB32_Premultiplied);
    // A first painting outside the loop, so that the passes measure a repaint and not the first
    // drawing of the rows.
    frame.workListView->render(&canvas);
    int k = 0;
    for (auto _ : State) {
        // The pointer moves to the next row: the list's change, then its repaint.
        frame.workListView->MouseInItem = frame.workListView->Items(1 + k++ % 2);
        // No real mouse event takes place, so the list's change handler is called by hand after
        // the field is set.
        frame.workListView->OnChange(frame.workListView);
        frame.workListView->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    SetMessageService(nullptr);
}

BENCHMARK(BM_RepaintAfterHoverMove)->Unit(benchmark::kMillisecond);
// Each size doubles the one before, from 125 to 2,000 rows, which gives the fit evenly spread
// points.
BENCHMARK(BM_ReadRowsAndList)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 125, 2'000); })
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintVisibleGameRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chooser2000Refilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.ProgramFolder = true});
}
