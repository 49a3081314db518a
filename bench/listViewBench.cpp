// Scrolling a tree list of 10,000 rows (100 expanded groups of 99 rows) in a view 400 pixels
// high, offscreen: each frame moves the vertical bar and the host repaints the list from its
// OnChange handler, as the lobby does. Then the homework program's record list: a tree of
// 2,000 rows in 100 groups, built, painted in a view 600 pixels high, and flicked.
#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "bench/benchMain.h"
#include "common/selfListView.h"
#include "homework/LogUtils.h"
#include "homework/selfListView1.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {
constexpr int groups = 100;
constexpr int perGroup = 99;
constexpr float rowHeight = 30;

// A list filled with the benchmark's rows, shown, its bar attached, repainted on OnChange.
struct TTreeFixture {
    TSelfListView List;
    TScrollBar Bar;
    std::vector<int> Records = std::vector<int>(groups * (perGroup + 1));
    int64_t Painted = 0; // the host painter's calls

    TTreeFixture()
    {
        List.resize(400, 400);
        List.SetFVScrollBar(&Bar);
        List.OnChange = [this](TListObject*) { List.repaint(); };
        Build();
        List.show();
        QCoreApplication::processEvents();
    }

    void Build()
    {
        const TDrawItem painter = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                         float&) {
            ++Painted;
            auto* row = static_cast<TSelfListItem*>(Sender);
            Canvas.fillRect(DST, row->Viewer->Selected == row ? QColor(0xA6, 0xA4, 0xFF)
                                                              : QColor(0xF5, 0xF5, 0xF5));
            Canvas.setPen(Qt::black);
            Canvas.drawText(DST.adjusted(8, 0, 0, 0), Qt::AlignVCenter, row->Text);
        };
        size_t record = 0;
        for (int g = 0; g < groups; ++g) {
            auto group = std::make_unique<TSelfListItem>();
            group->SetFWidth(400);
            group->SetFHeight(rowHeight);
            group->SetData(&Records[record++]);
            group->Text = QStringLiteral("分组 %1").arg(g);
            group->OnDrawItem = painter;
            TSelfListItem* added = List.Add(std::move(group));
            for (int i = 0; i < perGroup; ++i) {
                auto row = std::make_unique<TSelfListItem>();
                row->SetFWidth(390);
                row->SetFHeight(rowHeight);
                row->SetData(&Records[record++]);
                row->Text = QStringLiteral("用户%1 3段").arg(g * perGroup + i);
                row->OnDrawItem = painter;
                added->AddItem(std::move(row));
            }
            added->SetFCollapse(true);
        }
    }
};

// Rows already painted once: a frame only composes the cached pictures. The band of 3000
// pixels is swept back and forth at the start, the middle or the end of the list (the end is
// the longest walk past the rows above the view).
void BM_TreeListScrollCached(benchmark::State& state)
{
    TTreeFixture f;
    const double top = f.Bar.HighValue() * double(state.range(0)) / 100.0;
    const double from = std::max(0.0, std::min(top, f.Bar.HighValue() - 3000));
    for (double v = from; v <= from + 3000; v += 30)
        f.Bar.SetValue(v); // paint every row of the band once
    double v = from;
    double step = 7;
    for (auto _ : state) {
        v += step;
        if (v > from + 3000 || v < from)
            step = -step;
        f.Bar.SetValue(v);
    }
    state.counters["rows"] = double(f.List.Count());
}
BENCHMARK(BM_TreeListScrollCached)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// Every frame scrolls one row further, so one new row's picture is painted by the host.
void BM_TreeListScrollNewRows(benchmark::State& state)
{
    TTreeFixture f;
    double v = 0;
    for (auto _ : state) {
        v += rowHeight;
        if (v > f.Bar.HighValue())
            v = 0; // a second sweep finds every picture cached
        f.Bar.SetValue(v);
    }
    state.counters["painted"] =
        benchmark::Counter(double(f.Painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TreeListScrollNewRows)->Iterations(3000)->Unit(benchmark::kMicrosecond);
// ---- the homework program's record list ----

constexpr int recordGroups = 100;
constexpr int recordsPerGroup = 19; // with its group row, 20 rows a group

// The arranging frame's rows: 30 high, as wide as the list, a record each, the host's painter
// filling the row and writing its caption; every group expanded.
struct TRecordTreeFixture {
    homework::TSelfListView_qipu List;
    QString Log;
    TScrollBar VBar{Qt::Vertical};
    TScrollBar HBar{Qt::Horizontal};

    TRecordTreeFixture()
    {
        List.resize(300, 600);
        List.FlickTimer().SetManual();
        List.SetFVScrollBar(&VBar);
        List.SetFHScrollBar(&HBar);
        List.OnChange = [this](TListObject*) { List.repaint(); };
        List.show();
        QCoreApplication::processEvents();
        // The debug lines of presses and releases are kept out of the figures.
        homework::TLogger::GetInstance().SetSink(&Log);
    }
    ~TRecordTreeFixture() { homework::TLogger::GetInstance().SetSink(nullptr); }

    void Build()
    {
        const TDrawItem painter = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                         float& WidthNeeded) {
            auto* row = static_cast<homework::TSelfListItem_qipu*>(Sender);
            Canvas.fillRect(DST, List.Selected == row ? QColor(0x2B, 0x6C, 0xA8)
                                                      : QColor(0x14, 0x45, 0x6C));
            Canvas.setPen(Qt::white);
            Canvas.drawText(DST.adjusted(20, 0, 0, 0), Qt::AlignVCenter, row->text());
            WidthNeeded = float(DST.width());
        };
        const auto make = [&](const QString& Text, const QString& FileName) {
            auto row = std::make_unique<homework::TSelfListItem_qipu>();
            row->SetFWidth(300);
            row->SetFHeight(rowHeight);
            row->SetFText(Text);
            auto* content = new homework::TMenuContent;
            content->ShowText = Text;
            content->FileName = FileName;
            content->Source = QStringLiteral("1");
            row->SetData(content);
            row->OnDrawItem = painter;
            return row;
        };
        for (int g = 0; g < recordGroups; ++g) {
            homework::TSelfListItem_qipu* group =
                List.Add(make(QStringLiteral("第%1单元").arg(g), QStringLiteral("unit%1").arg(g)));
            // Expanded before its rows arrive, so each counts once in the content height.
            group->SetFCollapse(true);
            for (int i = 0; i < recordsPerGroup; ++i)
                group->AddItem(make(QStringLiteral("第%1课").arg(i), QStringLiteral("p%1").arg(i)));
        }
    }
};

// Building the tree: 100 group rows, 1,900 rows below them, each with its record.
void BM_RecordListBuild(benchmark::State& state)
{
    TRecordTreeFixture f;
    for (auto _ : state) {
        f.Build();
        state.PauseTiming();
        f.List.ClearAll();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(recordGroups * (recordsPerGroup + 1));
}
BENCHMARK(BM_RecordListBuild)->Unit(benchmark::kMillisecond);

// One paint of the 600-pixel view at the start, the middle or the end of the tree (the end
// walks past every row above the view).
void BM_RecordListPaint(benchmark::State& state)
{
    TRecordTreeFixture f;
    f.Build();
    f.VBar.SetValue(f.VBar.HighValue() * double(state.range(0)) / 100.0);
    for (auto _ : state)
        f.List.repaint();
}
BENCHMARK(BM_RecordListPaint)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// One step of a flick: the timer moves the bar and the host repaints the list. A flick of
// 100 pixels in 300 ms, alternately up and down, so the bar stays in the middle of the tree.
void BM_RecordListFlickStep(benchmark::State& state)
{
    TRecordTreeFixture f;
    f.Build();
    double now = 0;
    f.List.Clock = [&now] { return now; };
    f.VBar.SetValue(f.VBar.HighValue() / 2);
    bool up = false;
    for (auto _ : state) {
        if (!f.List.FlickTimer().Enabled()) {
            state.PauseTiming();
            up = !up;
            synthetic::MouseDown(&f.List, QPointF(50, 300));
            now += 300;
            synthetic::MouseUp(&f.List, QPointF(50, up ? 200 : 400));
            f.Log.clear();
            state.ResumeTiming();
        }
        f.List.FlickTimer().Advance(80);
    }
}
BENCHMARK(BM_RecordListFlickStep)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
