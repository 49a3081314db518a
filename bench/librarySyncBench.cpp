// The problem library store: a version list of 2,000 questions merged with a table of 2,000
// rows and written back (target under 100 ms); and the sync of a library of 200 questions
// whose records are all missing, from a loopback library host that answers at once, from the
// call to OnTaskFinished (target under 2 s).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>

#include "bench/benchMain.h"
#include "homework/UserPreferneceManager.h"
#include "homework/libraryTables.h"
#include "homework/tests/testHttp.h"
#include "homework/uChessLibaraySystemF.h"
#include "homework/uDSqlite.h"
#include "platform/ui/messageBox.h"

namespace {

// A version list of Count questions "q0000" … at Version.
std::string versionList(int Count, int Version)
{
    std::string text;
    for (int i = 0; i < Count; ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "q%04d", i);
        text += std::to_string(1000 + i) + '|' + file + "|0|" + std::to_string(Version) +
                "|1|AB[dd][de]AW[ed]|B[cd];W[dc];`|0|";
    }
    return text;
}

// A library host on 127.0.0.1 whose version list holds 200 questions and whose record page
// answers 2 kB at once.
class TLibraryHost {
public:
    TLibraryHost()
    {
        const std::string versions = versionList(200, 1);
        FHttp.Server.Get("/wxqipuku/gettimuversion_hb.php",
                         [versions](const httplib::Request&, httplib::Response& res) {
                             res.set_content(versions, "text/plain");
                         });
        FHttp.Server.Get("/wxqipuku/chuti_getallqipu.php",
                         [](const httplib::Request& req, httplib::Response& res) {
                             res.set_content(req.get_param_value("b") + std::string(2000, 'r'),
                                             "application/octet-stream");
                         });
        FHttp.Start();
    }
    QString Url() const { return FHttp.Url(); }

private:
    hwtest::TTestHttp FHttp{32};
};

// A store over a temporary folder with one library (kid 1) of the signed-in teacher.
struct TBenchStore {
    TBenchStore()
    {
        homework::TUserPreference::ReleaseInstance();
        Store = std::make_unique<homework::TLibrarySystem>(Dir.path());
        Store->CurrentUserName = QStringLiteral("t1");
        homework::TCMSLibrary* lib = Store->Items.AddItem(QStringLiteral("1"));
        lib->Name = QStringLiteral("定式");
        lib->UserName = QStringLiteral("t1");
    }
    ~TBenchStore()
    {
        Store.reset();
        homework::TUserPreference::ReleaseInstance();
    }
    QTemporaryDir Dir;
    std::unique_ptr<homework::TLibrarySystem> Store;
};

} // namespace

static void BM_MergeVersionList2000(benchmark::State& state)
{
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    TBenchStore b;
    homework::TCMSHttpClient tags;
    tags.Tag = QStringLiteral("1");
    // The table first holds the 2,000 rows at version 1; every pass merges version 2 into it.
    b.Store->AfterGetPrjContent(tags, QByteArray::fromStdString(versionList(2000, 1)));
    const QByteArray reply = QByteArray::fromStdString(versionList(2000, 2));
    for (auto _ : state) {
        b.Store->AfterGetPrjContent(tags, reply);
        if (b.Store->Items.Has(QStringLiteral("1"))->PrjContent.Count() != 2000 ||
            !recorder.Messages.isEmpty()) {
            state.SkipWithError("the merge did not keep 2,000 questions");
            break;
        }
    }
    SetMessageService(nullptr);
}
BENCHMARK(BM_MergeVersionList2000)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_Sync200Records(benchmark::State& state)
{
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    TLibraryHost host;
    TBenchStore b;
    b.Store->LibraryUrl = host.Url();
    QEventLoop loop;
    QString word;
    for (auto _ : state) {
        state.PauseTiming();
        // Nothing stored: every record is fetched again.
        const auto table =
            homework::librarytables::QuestionTable(QStringLiteral("定式"), QStringLiteral("1"));
        b.Store->Engine()->ExeSql(QStringLiteral("DELETE FROM CHESSMENUALDATA;"));
        if (b.Store->Engine()->ExistTable(table.Plain))
            b.Store->Engine()->ExeSql(QStringLiteral("DELETE FROM ") + table.Quoted + u';');
        word.clear();
        b.Store->OnTaskFinished = [&](const QString& Word) {
            word = Word;
            loop.quit();
        };
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(20000);
        state.ResumeTiming();
        b.Store->GetAllChessDataOfALibrary(QStringLiteral("1"), QStringLiteral("t1"));
        if (word.isEmpty())
            loop.exec();
        state.PauseTiming();
        const bool whole =
            word == u"OK" && b.Store->LoadDeletedChessDataFromDatabase(QStringLiteral("q0199"));
        state.ResumeTiming();
        if (!whole) {
            state.SkipWithError("the sync did not store every record");
            break;
        }
    }
    SetMessageService(nullptr);
}
BENCHMARK(BM_Sync200Records)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
