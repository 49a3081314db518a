/*
 * Checks how single HTTP requests, each on a thread of its own, deliver their results and how they
 * end. A request calls OnSendOut on the main thread with its number, a space, and either the page
 * text or "error". Requests passed to StartFreeing are owned by the running machinery, while those
 * begun with Start stay with the test. The shared runner counts the live threads, and the tests
 * wait for that count to reach zero before they compare results or release the runner. Held and
 * stalled pages keep requests in flight while receivers, owners or the runner go away.
 */
#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

#include "homework/CustomedHttpThread.h"
#include "homework/LogUtils.h"
#include "homework/tests/pageServer.h"
#include "platform/net/tests/loopback.h"
#include "platform/rtl/exceptions.h"

using homework::THttpThread;
using homework::THttpThreadRunner;
using loopback::WaitUntil;

namespace {
// Every request of a test has ended and its result was handled.
bool AllEnded()
{
    // Exists is asked first, so GetInstance is not called when there is no runner; no runner means
    // nothing is running.
    return !THttpThreadRunner::Exists() || THttpThreadRunner::GetInstance().ThreadCount() == 0;
}

class HttpThreadTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Waiting comes first so that the runner is released with no request of this test left.
        // The logger is shared by the tests and may still point at a string local to a test body,
        // so its sink is cleared too.
        EXPECT_TRUE(WaitUntil(AllEnded, 20000));
        THttpThreadRunner::ReleaseInstance();
        homework::TLogger::GetInstance().SetSink(nullptr);
    }
    // Starts a freeing request for Url whose results are appended to Results.
    THttpThread* Request(const QString& Url, QStringList& Results, int32_t InfType = 7)
    {
        // Results is captured by reference and must outlive the request. The returned pointer does
        // not own the thread.
        auto thread = std::make_unique<THttpThread>(InfType, Url);
        thread->OnSendOut = [&Results](QString& Msg) {
            EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
            Results.append(Msg);
        };
        return THttpThread::StartFreeing(std::move(thread));
    }

    hwtest::TPageServer server;
};
} // namespace

TEST_F(HttpThreadTest, ResultIsTheNumberAndThePageOrErrorOnce)
{
    struct Case {
        QString url;
        QString result;
    } cases[] = {
        {server.Url("/abc"), "7 abc"},
        {server.Url("/gbk"), QStringLiteral("7 平台提示 ok")},
        {server.Url("/missing"), "7 error"},
        {server.Url("/error"), "7 error"},
        {server.Url("/cut"), "7 error"},
        {QStringLiteral("http://127.0.0.1:%1/abc").arg(loopback::ClosedPort()), "7 error"},
    };
    // Sized once before any request starts, because the handlers keep references to the elements
    // and growing the vector could move them.
    std::vector<QStringList> results(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        Request(cases[i].url, results[i]);
    ASSERT_TRUE(WaitUntil(AllEnded, 20000));
    // Comparing with a one-element list also fails when a result is delivered twice or not at all.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(results[i], QStringList{cases[i].result}) << cases[i].url.toStdString();
}

TEST_F(HttpThreadTest, HandlerThatRaisesIsLoggedAndNotCalledAgain)
{
    QString log;
    // The string is declared before the request starts, so it is there for whatever the request
    // logs.
    homework::TLogger::GetInstance().SetSink(&log);
    int calls = 0;
    auto thread = std::make_unique<THttpThread>(3, server.Url("/abc"));
    thread->OnSendOut = [&calls](QString&) {
        ++calls;
        throw Exception("handler broke");
    };
    THttpThread::StartFreeing(std::move(thread));
    ASSERT_TRUE(WaitUntil(AllEnded, 20000));
    // The exception must not lead to a second call that delivers an error result in place of the
    // page.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(log.startsWith("THttpThread (homework::THttpThread@")) << log.toStdString();
    EXPECT_TRUE(log.contains("handler broke")) << log.toStdString();
}

TEST_F(HttpThreadTest, DestroyedReceiverOrForgottenRequestHearsNothing)
{
    QStringList heard;
    auto receiver = std::make_unique<QObject>();
    auto held = std::make_unique<THttpThread>(1, server.Url("/hold"));
    held->SetReceiver(receiver.get());
    held->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
    THttpThread::StartFreeing(std::move(held));

    // A forgotten request ends long before its silence time-out of a minute.
    auto stalled = std::make_unique<THttpThread>(2, server.Url("/stall"));
    stalled->ReadTimeout = 60000;
    stalled->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
    THttpThread* forgotten = THttpThread::StartFreeing(std::move(stalled));

    // Both requests must have reached the server first; otherwise the receiver could go, or Forget
    // be called, before there was anything in flight.
    ASSERT_TRUE(WaitUntil([&] { return server.Held() == 1 && server.Stalled() == 1; }, 10000));
    // The receiver is destroyed before Release, so the held page is answered only when nobody is
    // left to hear it.
    receiver.reset();
    server.Release();
    forgotten->Forget();
    // The bound of 30 seconds is below the 60-second ReadTimeout, so passing shows that Forget
    // ended the stalled request and the time-out did not.
    EXPECT_TRUE(WaitUntil(AllEnded, 30000));
    EXPECT_TRUE(heard.isEmpty()) << heard.join('|').toStdString();

    // A receiver that lives hears its result.
    QObject alive;
    auto answered = std::make_unique<THttpThread>(4, server.Url("/hold?n=x"));
    answered->SetReceiver(&alive);
    answered->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
    THttpThread::StartFreeing(std::move(answered));
    // Release is not called again: after the first call the server answers later hold pages too.
    ASSERT_TRUE(WaitUntil([&] { return !heard.isEmpty(); }, 20000));
    EXPECT_EQ(heard, QStringList{"4 held x"});
}

TEST_F(HttpThreadTest, RunnerJoinsEveryThreadAndKeptRequestsWaitForTheirs)
{
    QStringList heard;
    for (int i = 0; i < 3; ++i) {
        auto thread = std::make_unique<THttpThread>(i, server.Url("/stall"));
        thread->ReadTimeout = 60000;
        thread->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
        THttpThread::StartFreeing(std::move(thread));
    }
    auto kept = std::make_unique<THttpThread>(9, server.Url("/stall"));
    kept->ReadTimeout = 60000;
    kept->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
    kept->Start();
    // Three freeing requests and one kept request make four stalled pages, and the runner counts
    // both kinds.
    ASSERT_TRUE(WaitUntil([&] { return server.Stalled() == 4; }, 10000));
    EXPECT_EQ(THttpThreadRunner::GetInstance().ThreadCount(), 4);

    // A kept request destroyed while it runs cancels and waits for its thread.
    kept.reset();
    // The count is read straight after the reset, with no wait, so the destructor must have
    // finished with the thread: 4 - 1 = 3.
    EXPECT_EQ(THttpThreadRunner::GetInstance().ThreadCount(), 3);
    // The program's end: every thread is cancelled and joined, nothing is delivered.
    THttpThreadRunner::ReleaseInstance();
    EXPECT_FALSE(THttpThreadRunner::Exists());
    // Runs events still queued for the main thread, so a result posted before the release would
    // show up in heard.
    QCoreApplication::processEvents();
    EXPECT_TRUE(heard.isEmpty());

    // A kept request that ended is simply destroyed by its owner.
    auto done = std::make_unique<THttpThread>(5, server.Url("/abc"));
    done->OnSendOut = [&heard](QString& Msg) { heard.append(Msg); };
    // Start works again after the runner was released.
    done->Start();
    ASSERT_TRUE(WaitUntil([&] { return done->Finished(); }, 20000));
    // Nothing waits between Finished and this check, so the result must already have been
    // delivered when Finished turns true.
    EXPECT_EQ(heard, QStringList{"5 abc"});
}
