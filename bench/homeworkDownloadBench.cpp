// The textbook road of the homework program, offscreen: a chapter of 100 MB in 5 sources
// fetched by the chapter download from a loopback page (the bytes go to the files, so the
// process's peak memory stays flat); a shelf of 60 catalogue entries with current icons read,
// laid out and painted; and a chapter reply of 50 chapters read and its page shown and
// painted.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>

#include "bench/benchMain.h"
#include "homework/ChapterListUnit.h"
#include "homework/ClassDownloadUnit.h"
#include "homework/ClassListUnit.h"
#include "homework/homeworkContext.h"
#include "homework/imageData.h"
#include "platform/ui/messageBox.h"

namespace {

// Pages and local files are made up in advance, so the program's own work can be timed without an
// outside server. The download benchmark serves its sources from a loopback server thread and
// pumps the event loop until the download reports its end. The shelf and chapter benchmarks pass a
// ready reply text straight to the frame's handler, then grab the widget to force layout and
// painting. Class ids, icon names and update numbers are repeated between replies, index file and
// frames, and have to stay in step.
long maxRssKb()
{
    // On Linux ru_maxrss is in kilobytes and is a high-water mark: it never falls, so a difference
    // between two readings shows only growth beyond the earlier peak.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_Download100MBChapter(benchmark::State& State)
{
    constexpr int Sources = 5;
    constexpr size_t SourceSize = 20u * 1024u * 1024u;
    // One buffer serves all five sources. It is filled before the first memory reading, so its 20
    // MB don't count as growth.
    const std::string bytes(SourceSize, 'v');
    httplib::Server pages;
    pages.Get("/kc", [&bytes](const httplib::Request& Req, httplib::Response& Res) {
        // The leading "0" lets a missing fstart parse as 0, where an empty text would make stoull
        // throw; "1048576" becomes "01048576", still 1048576 in decimal. A start past the end is
        // cut to the length, which leaves nothing to send.
        const size_t start =
            std::min(bytes.size(), size_t(std::stoull("0" + Req.get_param_value("fstart"))));
        Res.set_content_provider(
            bytes.size() - start, "application/octet-stream",
            [&bytes, start](size_t Offset, size_t Length, httplib::DataSink& Sink) {
                // At most 256 KiB goes out per call, and the server calls again with a larger
                // Offset until the length is reached. Offset counts from the requested start, so
                // start is added to find the bytes.
                const size_t n = std::min<size_t>(Length, 256 * 1024);
                return Sink.write(bytes.data() + start + Offset, n);
            });
    });
    const int port = pages.bind_to_any_port("127.0.0.1");
    std::thread server([&] { pages.listen_after_bind(); });
    while (!pages.is_running())
        std::this_thread::yield();

    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("qmvr"));
    homework::TSingleChapterItem chapter(Sources);
    chapter.ClassId = QStringLiteral("111");
    chapter.ChapterId = QStringLiteral("1");
    // The sources share one link but have their own file names, s0.dat to s4.dat. The chapter
    // takes ownership of each through the move.
    for (int i = 0; i < Sources; ++i) {
        auto s = std::make_unique<homework::TChapterSourceItem>();
        s->SourceName = QStringLiteral("s%1.dat").arg(i);
        s->Size = int32_t(SourceSize);
        s->Uri = QStringLiteral("http://127.0.0.1:%1/kc").arg(port);
        chapter.SetChapterSource(i, std::move(s));
    }
    const long rssBefore = maxRssKb();
    for (auto _ : State) {
        // The folder is emptied with the clock stopped, so files left by the last pass neither
        // shorten this download nor add their removal to its time.
        State.PauseTiming();
        QDir(folder.path() + QStringLiteral("/qmvr")).removeRecursively();
        QDir(folder.path()).mkpath(QStringLiteral("qmvr"));
        State.ResumeTiming();
        bool finished = false;
        homework::TSingleDownload download(folder.path() + u'/');
        // The callback is set before Start so that no message is missed. It writes to finished,
        // which is declared before the download and so outlives it.
        download.OnSendOut = [&](homework::TDataObject*, QString& Msg) {
            if (Msg == QLatin1String("Finish") || Msg == QLatin1String("error"))
                finished = true;
        };
        download.SetDownloadInfo(chapter);
        download.Start();
        // The wait keeps handling events on this thread, since work delivered through the event
        // loop would stand still in a plain blocking wait.
        while (!finished)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    // One pass counts for 5 * 20 MiB = 104,857,600 bytes.
    State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Sources * SourceSize));
    State.counters["peak_rss_growth_MB"] = double(maxRssKb() - rssBefore) / 1024.0;
    pages.stop();
    server.join();
}

QString shelfReply(int Count)
{
    QJsonArray items;
    for (int i = 0; i < Count; ++i)
        items.append(QJsonObject{{"classid", 1000 + i},
                                 {"icon", QStringLiteral("icon%1").arg(i)},
                                 {"uri", "http://127.0.0.1:1/"},
                                 {"updatetime", 7},
                                 {"name", QStringLiteral("课程%1").arg(i)},
                                 {"parentid", 0},
                                 {"has", 0},
                                 {"seq", i},
                                 {"anicount", 1}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{"items", items}}).toJson());
}

void BM_Shelf60EntriesIconsCurrent(benchmark::State& State)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("qmvr"));
    QStringList lines;
    QImage icon(160, 160, QImage::Format_ARGB32);
    icon.fill(QColor(0x40, 0x90, 0xD0));
    for (int i = 0; i < 60; ++i) {
        icon.save(folder.filePath(QStringLiteral("qmvr/icon%1.png").arg(i)));
        // Entry 3 gives "1003 icon3 7 0 0 3 1 课程3": one arg call fills every %2. The id, the icon
        // name and the 7 repeat classid, icon and updatetime of shelfReply; a different number
        // would leave the icon no longer current.
        lines << QStringLiteral("%1 icon%2 7 0 0 %2 1 课程%2").arg(1000 + i).arg(i);
    }
    QFile index(folder.filePath(QStringLiteral("qmvr/localIcon.txt")));
    index.open(QIODevice::WriteOnly);
    index.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    index.close();
    homework::THomeworkContext context;
    context.ProgramFolder = folder.path() + u'/';
    homework::TImageDataModule images;
    context.ImageData = &images;
    homework::TClassListFrame frame(context, nullptr);
    frame.resize(1280, 800);
    frame.FIsInitialized = true;
    const QString reply = QStringLiteral("1 ") + shelfReply(60);
    for (auto _ : State) {
        // A fresh copy in each pass keeps reply as it was, whatever the handler does with its
        // text. The copy shares the characters until one side is changed, so it costs almost
        // nothing.
        QString msg = reply;
        frame.HandleLessonListReply(msg);
        // grab paints the widget into a picture without a window on screen, and brings a pending
        // layout up to date first.
        const QImage painted = frame.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
    }
}

QString chapterReply(int Count)
{
    QJsonArray items;
    // The bracketed lists run in parallel, with # between the entries: v.dat goes with size 123456
    // and version 1, e.exercise with 789 and 2. Adding a name means adding to all three.
    for (int i = 1; i <= Count; ++i)
        items.append(
            QJsonObject{{"name", QStringLiteral("第%1章 吃子").arg(i)},
                        {"id", i},
                        {"playtype", 1},
                        {"package", QJsonArray{QJsonObject{{"name", "[v.dat#a.dat#e.exercise]"},
                                                           {"size", "[123456#2345#789]"},
                                                           {"version", "[1#1#2]"},
                                                           {"uri", "http://127.0.0.1:1/kc"}}}}});
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"classid", 111}, {"items", items}}).toJson());
}

void BM_ChapterPage50Chapters(benchmark::State& State)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("qmvr"));
    homework::THomeworkContext context;
    context.ProgramFolder = folder.path() + u'/';
    homework::TImageDataModule images;
    context.ImageData = &images;
    homework::TChapterFrame frame(context, nullptr, {});
    frame.resize(1280, 800);
    // This is the classid that chapterReply writes, so the reply belongs to the class the frame
    // has open.
    frame.FCurrentClassID = QStringLiteral("111");
    const QString reply = QStringLiteral("2 ") + chapterReply(50);
    for (auto _ : State) {
        QString msg = reply;
        frame.HandleChapterListReply(msg);
        const QImage painted = frame.grab().toImage();
        benchmark::DoNotOptimize(painted.constBits());
    }
}

} // namespace

// Three fixed passes bound the traffic to about 300 MB. Real time is used because much of the work
// is waiting and other threads' work, which this thread's processor time would leave out.
BENCHMARK(BM_Download100MBChapter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Shelf60EntriesIconsCurrent)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChapterPage50Chapters)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The frames are widgets and need an application object first, which the plain BENCHMARK_MAIN
    // doesn't make.
    return bench::RunBenchmarks(argc, argv, {.Messages = true});
}
