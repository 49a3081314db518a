/*
 * Exercises the homework program's HTTP task pool against a local page server, with both pool
 * timers stepped by hand so that scheduling does not depend on the clock. Pushed tasks stay queued
 * until Start; steps of the schedule timer then hand them to workers, and steps of the completion
 * timer report the end of the batch as "OK" or "ERROR". Handlers set on the tasks and the pool
 * write into the fixture's three lists, which the tests compare. A test that needs requests in
 * flight lets the server hold them until Release.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

#include "homework/tests/pageServer.h"
#include "homework/uDHttpPool.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/exceptions.h"

using homework::TDHttpPool;
using homework::TDHttpTask;
using loopback::WaitUntil;

namespace {
// A pool whose two timers are driven by hand, and what its tasks reported.
class HttpPoolTest : public ::testing::Test {
protected:
    HttpPoolTest()
    {
        // Manual timers move only through Advance, so a test can stop between two steps and count
        // workers, running tasks and queued tasks exactly.
        pool.ScheduleTimer().SetManual();
        pool.CheckCompleteTimer().SetManual();
        pool.OnAllTaskFinish = [this](const QString& Result) { batches.append(Result); };
    }

    std::unique_ptr<TDHttpTask> Task(const QString& Path, int32_t Id)
    {
        auto task = std::make_unique<TDHttpTask>();
        task->Url = server.Url(Path);
        task->Id = Id;
        // The handlers write into the fixture's lists, so a task must not report after the fixture
        // is gone. A success is recorded as id and page text, such as "29:held 29".
        task->OnFinish = [this](TDHttpTask* Done, const QString&) {
            finished.append(QStringLiteral("%1:%2").arg(Done->Id).arg(Done->DataString()));
        };
        // This handler is given only the message, so the id is captured here to tell the failures
        // apart.
        task->OnOnError = [this, Id](const QString& Message) {
            errors.append(QStringLiteral("%1:%2").arg(Id).arg(Message));
        };
        return task;
    }
    // Ticks both timers and lets the workers' events in until Condition holds.
    bool DriveUntil(const std::function<bool()>& Condition, int BoundMs = 20000)
    {
        // The timers are stepped before Condition is checked on each poll, so a batch whose last
        // task has just ended can be reported in that same poll.
        return WaitUntil(
            [&] {
                pool.ScheduleTimer().Advance(1);
                pool.CheckCompleteTimer().Advance(1);
                return Condition();
            },
            BoundMs);
    }

    // Declared before the pool and so destroyed after it: the server is still there while the pool
    // is torn down.
    hwtest::TPageServer server;
    TDHttpPool pool;
    QStringList batches;
    QStringList finished;
    QStringList errors;
};
} // namespace

TEST_F(HttpPoolTest, ThirtyTasksRunAtMostTwentyOneAtOnce)
{
    for (int i = 0; i < 30; ++i)
        pool.PushTask(Task(QStringLiteral("/hold?n=%1").arg(i), i));
    // The pool already has a worker before Start. Its id is the base for checking that later
    // workers get consecutive ids.
    const int32_t firstId = pool.Worker(0)->Id();
    pool.Start();
    pool.ScheduleTimer().Advance(10);
    EXPECT_EQ(pool.WorkerCount(), 10);
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(pool.Worker(i)->TagObject->Id, i) << "task " << i << " on an existing worker";
    // One step starts at most one task: 10 steps gave 10 workers, and 11 more make 21. The next 50
    // steps add none, because 21 is the ceiling, which leaves 30 - 21 = 9 tasks queued.
    pool.ScheduleTimer().Advance(11);
    EXPECT_EQ(pool.WorkerCount(), 21);
    EXPECT_EQ(pool.Worker(20)->Id(), firstId + 20);
    EXPECT_EQ(pool.Worker(20)->TagObject->Id, 20);
    pool.ScheduleTimer().Advance(50);
    EXPECT_EQ(pool.RunningCount(), 21);
    EXPECT_EQ(pool.QueueCount(), 9);
    EXPECT_EQ(pool.WorkerCount(), 21);

    // Plain WaitUntil leaves the timers alone; only the workers' requests need time to reach the
    // server.
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 21; }, 20000));
    server.Release();
    // The steps taken here also start the nine queued tasks as workers come free, reusing the 21
    // workers instead of adding more.
    ASSERT_TRUE(DriveUntil([&] { return !batches.isEmpty(); }));
    EXPECT_EQ(batches, QStringList{"OK"});
    EXPECT_EQ(finished.size(), 30);
    EXPECT_TRUE(finished.contains("29:held 29"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(server.Arrived(), 30);
    EXPECT_EQ(server.MostHeld(), 21);
    EXPECT_EQ(pool.WorkerCount(), 21);
    // The batch has ended; nothing further is reported.
    pool.CheckCompleteTimer().Advance(100);
    EXPECT_EQ(batches.size(), 1);
}

TEST_F(HttpPoolTest, FailedTasksMakeTheBatchAnError)
{
    struct Case {
        const char* path;
        // A null error means that only the number of failures is checked for that path, not the
        // wording.
        const char* error;
    } cases[] = {{"/error", "2:HTTP 500"}, {"/missing", "2:HTTP 404"}, {"/cut", nullptr}};
    for (const Case& c : cases) {
        batches.clear();
        finished.clear();
        errors.clear();
        pool.PushTask(Task("/abc", 1));
        pool.PushTask(Task(c.path, 2));
        pool.PushTask(Task("/gbk", 3));
        // A null task must not count: the batch still ends, with two successes and one failure.
        pool.PushTask(nullptr);
        pool.Start();
        ASSERT_TRUE(DriveUntil([&] { return !batches.isEmpty(); })) << c.path;
        EXPECT_EQ(batches, QStringList{"ERROR"}) << c.path;
        // Tasks run side by side and may finish in either order, so the list is sorted before it
        // is compared.
        finished.sort();
        EXPECT_EQ(finished, QStringList({"1:abc", QStringLiteral("3:平台提示 ok")})) << c.path;
        ASSERT_EQ(errors.size(), 1) << c.path;
        if (c.error) {
            EXPECT_EQ(errors[0], c.error);
        }
        pool.Stop(true);
    }
}

TEST_F(HttpPoolTest, PushWithoutStartRequestsNothing)
{
    pool.PushTask(Task("/abc", 1));
    pool.ScheduleTimer().Advance(50);
    pool.CheckCompleteTimer().Advance(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(pool.QueueCount(), 1);
    EXPECT_EQ(pool.RunningCount(), 0);
    EXPECT_TRUE(batches.isEmpty());
    // A task that is pushed but not started already counts as pending.
    EXPECT_EQ(pool.PendingCount(), 1);
}

TEST_F(HttpPoolTest, StoppedBatchLeavesTheNextOneWhole)
{
    for (int i = 0; i < 3; ++i)
        pool.PushTask(Task(QStringLiteral("/hold?n=%1").arg(i), i));
    pool.Start();
    // Two steps start two of the three tasks, so the stop meets both running tasks and a queued
    // one.
    pool.ScheduleTimer().Advance(2);
    ASSERT_EQ(pool.RunningCount(), 2);
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 2; }, 20000));
    // The third task is still queued: Stop(true) frees it without a word.
    pool.Stop(true);
    EXPECT_EQ(pool.QueueCount(), 0);
    // Pending drops to zero although two requests are still held by the server; from here on they
    // belong to no batch.
    EXPECT_EQ(pool.PendingCount(), 0);

    pool.PushTask(Task("/abc", 10));
    pool.PushTask(Task("/abc", 11));
    pool.Start();
    ASSERT_TRUE(DriveUntil([&] { return !batches.isEmpty(); }));
    EXPECT_EQ(batches, QStringList{"OK"});
    finished.sort();
    EXPECT_EQ(finished, QStringList({"10:abc", "11:abc"}));

    // The stopped batch's running tasks end normally, counting against nothing.
    server.Release();
    ASSERT_TRUE(DriveUntil([&] { return pool.RunningCount() == 0; }));
    // Two from the new batch and two late ones from the stopped batch make four. Task 2 was freed
    // while queued, so it never appears.
    EXPECT_EQ(finished.size(), 4);
    EXPECT_FALSE(finished.contains("2:held 2"));
    EXPECT_EQ(pool.PendingCount(), 0);
    pool.CheckCompleteTimer().Advance(100);
    EXPECT_EQ(batches, QStringList{"OK"}) << "the next batch ended once";

    pool.Stop(true);
    pool.PushTask(Task("/abc", 20));
    pool.Start();
    // The list was not cleared, so the second entry is this batch's own report.
    ASSERT_TRUE(DriveUntil([&] { return batches.size() == 2; }));
    EXPECT_EQ(batches.last(), "OK");
}

TEST_F(HttpPoolTest, FailingHandlerStillEndsItsTask)
{
    auto task = Task("/abc", 1);
    task->OnFinish = [](TDHttpTask*, const QString&) { throw Exception("handler broke"); };
    pool.PushTask(std::move(task));
    pool.Start();
    ASSERT_TRUE(DriveUntil([&] { return !batches.isEmpty(); }));
    // The request itself succeeded, so an exception in its handler does not turn the batch into an
    // error, and the worker is free again afterwards.
    EXPECT_EQ(batches, QStringList{"OK"});
    EXPECT_FALSE(pool.Worker(0)->Busy);
}
