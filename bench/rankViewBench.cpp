// The home's ranking view: laying out nine share homes and five ranking homes with their
// strips (setRatio), and the whole view built, staged loading included, with local packages
// and the rows and layouts from the local server's pages (the shipped seed, in process).
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "client/user/rank2.h"
#include "client/user/tests/homeTestKit.h"
#include "devserver/serverThread.h"
#include "platform/os/settings.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

// Set by the Prepare hook in main; rankBenchView passes it to each view as its ProgramFolder, so
// it has to be filled before a view is built.
QString RankBenchFolder;

// Packages of homes 1 to 3 and the shared one, newer than any the seed announces.
void writeRankBenchPackages(const QString& Folder)
{
    // QFile::open creates the file but not its directory, so myhome has to exist before the first
    // write.
    QDir(Folder).mkpath(QStringLiteral("myhome"));
    const auto write = [&](const QString& Name, const QByteArray& Bytes) {
        QFile file(Folder + QStringLiteral("/myhome/") + Name);
        file.open(QIODevice::WriteOnly);
        file.write(Bytes);
    };
    for (int h = 1; h <= 3; ++h)
        write(QStringLiteral("home%1.dat").arg(h), hometest::myHomePackage(12, -1, 99));
    write(QStringLiteral("public.dat"), hometest::myHomePublic(3, "", 99));
}

// Count rows joined by ~ with none at the end, fields split by ^. With Stem "r", row 0 is
// r0^名^学校^3级^20^08:00^1: the fifth field falls by one per row, and the last cycles through 1, 2,
// 3, the numbers that have a home package in the folder.
QString rankBenchRows(const QString& Stem, int Count)
{
    QStringList rows;
    for (int i = 0; i < Count; ++i)
        rows << QStringLiteral("%1%2^名^学校^3级^%3^08:00^%4")
                    .arg(Stem)
                    .arg(i)
                    .arg(20 - i)
                    .arg(i % 3 + 1);
    return rows.join(u'~');
}

// Builds a shown view and takes it through its loading in one call. Callers test the list sizes
// straight after it returns, with no event loop turn between. They declare Shared ahead of the
// view, so the view is destroyed first.
std::unique_ptr<TRankFrame> rankBenchView(THomeShared& Shared, THomeRequests Requests,
                                          const QString& Link)
{
    auto f = std::make_unique<TRankFrame>(Shared, nullptr, std::move(Requests));
    f->Timer1.SetManual();
    f->resize(1334, 888);
    f->ProgramFolder = RankBenchFolder;
    f->ServerLink = Link;
    f->selfUsername = QStringLiteral("stu3350");
    f->frameClientWidth = 1334;
    f->frameClientHeight = 888;
    f->show();
    f->CreateRankFrame();
    // The loading message is handed over directly, after CreateRankFrame.
    QString ready = QStringLiteral("loadingok#1");
    f->MsgCallBack(ready);
    return f;
}

void BM_RankViewLayout9Share5Rank(benchmark::State& state)
{
    hometest::TMyHomePages pages;
    pages.Replies[QStringLiteral("getTodayRank.php")] = rankBenchRows(QStringLiteral("r"), 5);
    pages.Replies[QStringLiteral("getTodayShare.php")] =
        QStringLiteral("9`1~") + rankBenchRows(QStringLiteral("s"), 9);
    pages.Replies[QStringLiteral("getbuyversion.php")] = QStringLiteral("null");
    THomeShared shared;
    auto f = rankBenchView(shared, pages.Requests(), QStringLiteral("http://a/Pellory/myhome/"));
    if (f->TheShareFrameList.size() != 9 || f->TheRankFrameList.size() != 5) {
        state.SkipWithError("the view was not built");
        return;
    }
    // The first round lays out at 1153 x 400, the second at twice that, and so on in turn.
    // setRatio gets the same arguments each time, so only the size of Layout2 differs between
    // rounds.
    bool wide = false;
    for (auto _ : state) {
        f->Layout2->resize(wide ? 2306 : 1153, wide ? 800 : 400);
        f->setRatio(1334, 888);
        wide = !wide;
    }
}
BENCHMARK(BM_RankViewLayout9Share5Rank)->Unit(benchmark::kMillisecond);

void BM_RankViewBuiltFromTheLocalServer(benchmark::State& state)
{
    devserver::TServerOptions options;
    options.DataDir = testpaths::SourcePath(QStringLiteral("devserver/data"));
    // The port is not fixed beforehand, so it is asked of the server once Start has succeeded and
    // then goes into the link.
    options.AutoPorts = true;
    devserver::TServerThread server(options);
    QString fault;
    if (!server.Start(fault)) {
        state.SkipWithError(fault.toStdString().c_str());
        return;
    }
    TPlatformSettings settings;
    settings.WebPort = server.Port(QStringLiteral("web"));
    const QString link =
        settings.WebUrl(QStringLiteral("127.0.0.1"), QStringLiteral("/Pellory/myhome/"));
    for (auto _ : state) {
        // A new shared state each round, so nothing held in it carries over from the round before.
        THomeShared shared;
        auto f = rankBenchView(shared, {}, link);
        if (f->TheShareFrameList.size() != 9 || f->TheRankFrameList.size() != 5) {
            state.SkipWithError("the view was not built from the seed");
            return;
        }
        // Only building is measured; the view is destroyed with the clock stopped.
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    server.Stop();
}
// Real time, because the server works on its own thread and the main thread's CPU time would leave
// out the waiting for its replies.
BENCHMARK(BM_RankViewBuiltFromTheLocalServer)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The packages are written in the hook, outside both timed loops.
    return bench::RunBenchmarks(
        argc, argv, {.Folder = true, .Messages = true, .Prepare = [](const QString& Folder) {
                         RankBenchFolder = Folder;
                         writeRankBenchPackages(RankBenchFolder);
                     }});
}
