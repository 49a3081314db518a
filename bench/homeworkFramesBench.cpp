// The student's school homework and category practice: a preview page of 8 cards of 60-move
// problems laid out and drawn off screen at 1280 x 720; a sub-category filtered out of 5,000
// problems with its related categories, for a level root and for a technique root; an issue of
// 20 library problems gathered through the request pool from a loopback page (wall time, the
// pool's own 1 ms scheduler and 10 ms completion check, the practice frame's opening included).
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <random>
#include <thread>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "homework/ClassifyF.h"
#include "homework/StudentPreviewF.h"
#include "homework/TeacherArrangedWorkF.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "homework/tests/testHttp.h"
#include "platform/media/sound.h"
#include "platform/ui/messageBox.h"

namespace {

// Problem records, category texts and work lists are generated from fixed seeds or counters, so
// runs see the same data. SixtyMoves turns a generated game into the bytes of a saved record, used
// both for the preview cards and as the library server's reply. The preview and gathering
// benchmarks drive real frames without showing them, while the filter benchmark works on parsed
// lists alone. Results are checked, so a blank page, an empty filter or an unfinished gathering is
// reported as an error.
QByteArray SixtyMoves(int Seed)
{
    go::work::TAliasQipu record;
    record.BoardSize = 19;
    for (const QString& m : bench::MoveTexts(bench::RulesGame(60, Seed)))
        record.AddToLast(m);
    TMemoryStream out;
    record.SaveToStream(out);
    return out.Bytes();
}

void BM_PreviewPageOf8(benchmark::State& State)
{
    homework::TPuStreamList list;
    for (int i = 0; i < 8; ++i) {
        auto stream = std::make_unique<TMemoryStream>();
        // Seeds 3 to 10 ask for a separate game for each card, so the page is not one record drawn
        // eight times.
        stream->WriteBuffer(SixtyMoves(i + 3));
        list.AddObject(QString::number(i), std::move(stream));
    }
    homework::studentpreview::TClassifyPreviewFrame frame(nullptr);
    frame.resize(1280, 720);
    QImage screen(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame.AddPreviewToFrame(&list);
        // render draws the frame straight into the picture, so no window is needed; the same
        // picture is drawn over in each pass.
        frame.render(&screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    // Cards count from 0, so 7 is the eighth. The check follows the loop and stays out of the
    // time.
    if (frame.Card(7)->isHidden() || frame.Card(7)->FBoardImg->Picture().isNull())
        State.SkipWithError("the page did not show 8 cards");
}

void BM_FilterSubCategoryOf5000(benchmark::State& State)
{
    homework::TRootList roots;
    QStringList types;
    int serial = 0;
    for (int root = 1; root <= 8; ++root) {
        // Root 2 with child 3 gives "23`3`2`c2_3`r2": the serial runs on through all 160 lines,
        // while the child number starts again at 1 under each root.
        for (int child = 1; child <= 20; ++child)
            types << QStringLiteral("%1`%2`%3`c%3_%2`r%3").arg(++serial).arg(child).arg(root);
    }
    homework::ReadClassifyTypes(types.join(u'\n'), roots);
    // The fixed seed gives the same problems on each run, so figures can be compared.
    std::mt19937 random(7);
    QStringList lines;
    for (int i = 0; i < 5000; ++i) {
        QStringList f{QString::number(i), "1", QStringLiteral("f%1.sgf").arg(i), "p1.dat"};
        f << QString::number(random() % 21) << "x";
        // Seven more fields follow the first six. About two thirds are set to 0 outright and the
        // rest take a value from 0 to 20, so most problems carry few non-zero entries here.
        for (int t = 0; t < 7; ++t)
            f << QString::number(random() % 3 == 0 ? random() % 21 : 0);
        lines << f.join(u'`');
    }
    homework::TClassifyItems items;
    homework::ReadClassifyProblems(lines.join(u'\n'), items);
    // Arg(0) measures the level root and Arg(1) the technique root, over the same problems.
    const auto type = State.range(0) == 0 ? homework::TRootCatagoryEnum::rcGrade
                                          : homework::TRootCatagoryEnum::rcEatMethod;
    size_t related = 0;
    for (auto _ : State) {
        // The related categories are worked out from the problems just filtered, so both steps
        // belong to one pass. An empty filter would leave the second step with nothing to do,
        // which the check after the loop reports.
        const auto problems = homework::FilterClassify(items, type, QStringLiteral("5"));
        related = homework::RelatedCategories(roots, type, problems).size();
        benchmark::DoNotOptimize(related);
    }
    if (related == 0)
        State.SkipWithError("no related category was met");
}

// The problem-library host: every record at once.
class TLibraryPages {
public:
    TLibraryPages()
    {
        const std::string record = SixtyMoves(5).toStdString();
        // The handler keeps its own copy of the record, since the constructor's local is gone by
        // the time requests arrive. The route is added before the server starts.
        FHttp.Server.Get("/wxqipuku/student_getqipu.php",
                         [record](const httplib::Request&, httplib::Response& Res) {
                             Res.set_content(record, "application/octet-stream");
                         });
        FHttp.Start();
    }
    QString Host() const { return FHttp.Url(); }

private:
    hwtest::TTestHttp FHttp{32};
};

void BM_GatherIssueOf20(benchmark::State& State)
{
    TLibraryPages pages;
    QTemporaryDir dir;
    homework::THomeworkContext context;
    homework::TImageDataModule images;
    context.ProgramFolder = dir.path() + u'/';
    // The context keeps a plain pointer to the images, so they are declared before the frame that
    // uses the context and outlive it.
    context.ImageData = &images;
    context.LibraryUrl = pages.Host();
    homework::THistoryWorkSeries series;
    series.Title = QStringLiteral("bench");
    // Work 3 has the file name "f3" and the id "p`f3`0`0"; the number in both keeps the 20 works
    // distinct, though the page returns one record for all.
    for (int i = 0; i < 20; ++i) {
        auto work = std::make_unique<homework::TSingleHomeWork>();
        work->FileSource = QStringLiteral("2");
        work->FileName = QStringLiteral("f%1").arg(i);
        work->WorkID = QStringLiteral("p`f%1`0`0").arg(i);
        work->PackageName = QStringLiteral("p.dat");
        series.AddHomework(std::move(work));
    }
    homework::TTEArrangedWorkFrame frame(context, nullptr);
    frame.resize(1100, 817);
    for (auto _ : State) {
        // The last result is dropped first; otherwise the wait below could end on the previous
        // pass's problems.
        frame.FGathered.reset();
        frame.OpenIssue(series);
        QElapsedTimer guard;
        guard.start();
        // The wait ends when gathering is over and a result exists, so a moment with neither
        // doesn't count as done. Events are handled meanwhile because the pool's timers need them,
        // and 10 seconds is the limit.
        while ((frame.FGathering || !frame.FGathered) && guard.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        // After a timeout there may be no result at all, so its presence is tested before its
        // streams are counted.
        if (!frame.FGathered || frame.FGathered->Streams.Count() != 20) {
            State.SkipWithError("the issue did not gather its 20 problems");
            break;
        }
    }
}

BENCHMARK(BM_PreviewPageOf8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterSubCategoryOf5000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// Real time is measured because the gathering is largely timers and waiting for replies, which
// processor time would miss.
BENCHMARK(BM_GatherIssueOf20)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Messages = true, .Sounds = true});
}
