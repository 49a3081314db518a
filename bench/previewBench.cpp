// The teacher's preview and sources: a page of 8 cells drawn from their records (target under
// 30 ms), and the textbook tree of 2,000 nodes read from total.txt and filled into the source
// view (target under 50 ms), and the list of 500 submitted issues read from the service's reply
// and shown in its rows (target under 50 ms).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "common/zipPackage.h"
#include "go/record/aliasQipu_fordead.h"
#include "homework/ArrangeF.h"
#include "homework/HistoryWorkSeriesF.h"
#include "homework/PreviewF.h"
#include "homework/homeworkContext.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/messageBox.h"

namespace {

// A 19-line problem of 12 moves around the upper left corner.
QByteArray cornerProblem(int Seed)
{
    go::fordead::TAliasQipu record;
    record.BoardSize = 19;
    for (int i = 0; i < 12; ++i)
        record.AddStep(uint8_t(2 + (i + Seed) % 6), uint8_t(2 + (i * 3 + Seed) % 6),
                       uint8_t(1 + i % 2));
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

void BM_PreviewPageOf8(benchmark::State& state)
{
    homework::TObjectStringList<TMemoryStream> list;
    for (int i = 0; i < 8; ++i)
        list.AddObject(QStringLiteral("p`n%1").arg(i),
                       std::make_unique<TMemoryStream>(cornerProblem(i)));
    homework::TPreviewFrame frame(nullptr);
    frame.resize(960, 560);
    for (auto _ : state) {
        frame.AddPreviewToFrame(&list, false);
        benchmark::DoNotOptimize(frame.UsedCells().size());
    }
}
BENCHMARK(BM_PreviewPageOf8)->Unit(benchmark::kMillisecond);

// total.txt with 20 books of 10 units of 9 lessons: 2,000 nodes.
QByteArray bigTree()
{
    QString text = QStringLiteral("{\"children\":[");
    for (int b = 0; b < 20; ++b) {
        text += QStringLiteral("%1{\"name\":\"第%2册\",\"value\":\"p%2.dat\",\"children\":[")
                    .arg(b ? "," : "")
                    .arg(b);
        for (int u = 0; u < 10; ++u) {
            text += QStringLiteral("%1{\"name\":\"第%2单元\",\"value\":\"list.txt\",\"children\":[")
                        .arg(u ? "," : "")
                        .arg(u);
            for (int l = 0; l < 9; ++l)
                text += QStringLiteral("%1{\"name\":\"第%2课\",\"value\":\"%3-%2\"}")
                            .arg(l ? "," : "")
                            .arg(l)
                            .arg(u);
            text += QStringLiteral("]}");
        }
        text += QStringLiteral("]}");
    }
    text += QStringLiteral("]}");
    return StringToAnsi(text);
}

void BM_FillTextbookTree2000(benchmark::State& state)
{
    QTemporaryDir dir;
    homework::THomeworkContext context;
    context.ProgramFolder = dir.path() + u'/';
    QDir(dir.path()).mkpath("qmvr");
    WritePackage(context.DataFolder() + "homework.dat", {{"total.txt", bigTree()}}, 1);
    homework::TArrangeFrame frame(context, nullptr);
    frame.resize(960, 680);
    frame.Timer1.SetManual();
    frame.StartArranging();
    for (auto _ : state) {
        frame.FillTextbookView();
        benchmark::DoNotOptimize(frame.PuView()->Count());
    }
    state.counters["rows"] = frame.PuView()->Count();
}
BENCHMARK(BM_FillTextbookTree2000)->Unit(benchmark::kMillisecond);

// 500 issues of three problems each, as the submitted-issue page answers them.
QString fiveHundredIssues()
{
    QString text;
    for (int i = 0; i < 500; ++i)
        text +=
            QStringLiteral("第%1期~25k-1d~2026-12-16~1`p1`1-2-a|1`p1`1-2-d|2`6`q%1.CTN~S%1~%2~9~")
                .arg(i)
                .arg(i % 7);
    return text;
}

void BM_HistoryWorkSeries500(benchmark::State& state)
{
    const QString body = fiveHundredIssues();
    homework::THistoryWorkSeriesFrame frame(nullptr, nullptr);
    frame.resize(800, 500);
    for (auto _ : state) {
        const bool read = frame.LoadHistoryWorkSeries(body);
        benchmark::DoNotOptimize(read);
    }
    state.counters["rows"] = frame.ulbox_historyArranged->Count();
}
BENCHMARK(BM_HistoryWorkSeries500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Messages = true});
}
