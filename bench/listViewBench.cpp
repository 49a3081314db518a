// Scrolling a tree list of 10,000 rows (100 expanded groups of 99 rows) in a view 400 pixels
// high, offscreen: each frame moves the vertical bar and the host repaints the list from its
// OnChange handler, as the lobby does.
#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

#include "common/selfListView.h"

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
        const TDrawItem painter = [this](TListObject* Sender, QPainter& Canvas,
                                         const QRectF& DST, float&) {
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
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
