// The homework program's foundations: a batch of 200 pool tasks against a loopback page that
// answers at once, from Start to the batch's end, with the pool's own 1 ms and 10 ms timers
// (target under 300 ms: one start a millisecond is the bound, not the network); and 5,000
// inserts with bound values into arrange_homework in one transaction (target under 100 ms).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <memory>
#include <thread>

#include "bench/benchMain.h"
#include "homework/BasicDB.h"
#include "homework/uDHttpPool.h"
#include "platform/db/sqlDatabase.h"

namespace {
// A page server on 127.0.0.1 that answers every request at once.
class TQuickPages {
public:
    TQuickPages()
    {
        // The server takes ownership of the pool this returns and asks for it when it starts
        // listening, so the setting has to come before the thread below. With 32 workers, many
        // requests can be answered side by side.
        FServer.new_task_queue = [] { return new httplib::ThreadPool(32); };
        FServer.Get("/chuti_getallqipu.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2000, 'q'), "application/octet-stream");
        });
        // Binding happens on the constructing thread, so FPort is known before the server thread
        // starts and Url can read it without a lock.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        while (!FServer.is_running())
            std::this_thread::yield();
    }
    // The server is stopped first, because the thread ends only when listen_after_bind returns;
    // destroying a thread not yet joined would end the program.
    ~TQuickPages()
    {
        FServer.stop();
        FThread.join();
    }
    QString Url(int Index) const
    {
        // The index makes the links differ, as in "b=q7.ctn" for 7. The route matches the path
        // alone, so all of them get the same 2,000 bytes.
        return QStringLiteral("http://127.0.0.1:%1/chuti_getallqipu.php?a=t1&b=q%2.ctn")
            .arg(FPort)
            .arg(Index);
    }

private:
    httplib::Server FServer;
    int FPort = 0;
    std::thread FThread;
};
} // namespace

static void BM_PoolBatchOf200(benchmark::State& state)
{
    TQuickPages pages;
    homework::TDHttpPool pool;
    QEventLoop loop;
    QString result;
    int finished = 0;
    // Set once for all passes, this keeps the result, stops the pool so the next pass can start it
    // again, and ends the wait in loop.exec below.
    pool.OnAllTaskFinish = [&](const QString& Result) {
        result = Result;
        pool.Stop(true);
        loop.quit();
    };
    for (auto _ : state) {
        finished = 0;
        for (int i = 0; i < 200; ++i) {
            auto task = std::make_unique<homework::TDHttpTask>();
            task->Url = pages.Url(i);
            task->Id = i;
            task->OnFinish = [&finished](homework::TDHttpTask*, const QString&) { ++finished; };
            // The pool takes over the task, so everything is set on it before the move.
            pool.PushTask(std::move(task));
        }
        // If the batch never ends, the loop is left after 10 seconds. The timer lives for one
        // pass, so it can't cut short a later one.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(10000);
        pool.Start();
        loop.exec();
        // The result text is not cleared between passes and may still hold an earlier "OK"; the
        // counter, reset in each pass, is what shows a batch cut off by the guard.
        if (result != QStringLiteral("OK") || finished != 200) {
            state.SkipWithError("the batch did not end with every task done");
            break;
        }
    }
}
BENCHMARK(BM_PoolBatchOf200)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

static void BM_Insert5000InOneTransaction(benchmark::State& state)
{
    QTemporaryDir dir;
    // The database is declared after its folder, so it is destroyed first and the folder is
    // removed afterwards.
    homework::TBasicDB db(dir.filePath("homework_manage.db"));
    db.CreateTable("create table arrange_homework(id integer PRIMARY KEY AUTOINCREMENT, workid "
                   "text,title text,package_name text,file_name text,file_source text,belongto "
                   "text,updatetime text)");
    // The index exists before the first insert, so the time includes keeping it up to date.
    db.BaseExecSQL("create index arrange_homework_index on arrange_homework(workid,belongto)");
    const QString insert = "insert into arrange_homework (workid,title,package_name,file_name,"
                           "file_source,belongto,updatetime) values(:a,:b,:c,:d,:e,:f,:g)";
    int64_t serial = 0;
    for (auto _ : state) {
        // All 5,000 inserts share this transaction, so the cost of a commit is paid once a pass
        // and not once a row.
        TSqlTransaction transaction(db.Connection());
        for (int i = 0; i < 5000; ++i) {
            // The serial keeps work ids apart between passes: "pkg0`problem0" in the first,
            // "pkg1`problem0" in the second. Rows are not removed, so later passes insert into a
            // larger table.
            const QString work = QStringLiteral("pkg%1`problem%2").arg(serial).arg(i);
            if (!db.Insert(insert,
                           {work, QStringLiteral("第%1题").arg(i), "pkg.dat", "problem.sgf", "1",
                            QString::number(20240101120000 + serial), "2024-01-01 12:00:00"})) {
                state.SkipWithError("an insert failed");
                break;
            }
        }
        transaction.Commit();
        ++serial;
    }
}
BENCHMARK(BM_Insert5000InOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // The pool needs an event loop but nothing here draws, so the core application is enough.
    return bench::RunBenchmarks(argc, argv, {.App = bench::TBenchApp::Core});
}
