// The chat tool's stand-ins, the server's own time: a private message relayed between two hall
// sessions; a school message to 500 hall sessions of one school; the class-data answer (records
// and zlib pages) of a school of 5,000 members; the frame-47 answer for 1,000 announcements.
// The hall sessions are real sessions over loopback; the time is that of the relay's call,
// which queues every frame; the writing follows between the iterations.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

#include "devserver/chat/chatRelay.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/serverContext.h"
#include "devserver/session.h"
#include "devserver/wire.h"

using namespace devserver;

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A school of Members accounts (ids 1 to Members), the first Sessions of them in the hall.
class TChatBenchWorld {
public:
    TChatBenchWorld(int Members, int Sessions)
        : Context(TServerClock::TMode::Manual), Relay(Context)
    {
        App();
        Context.Log.SetEcho(false);
        TDataFolder data;
        for (int i = 1; i <= Members; ++i) {
            TAccount a;
            a.Name = QStringLiteral("user%1").arg(i);
            a.Id = i;
            a.ShownName = QStringLiteral("棋手%1").arg(i);
            a.Role = i % 50 == 0 ? 1 : 0;
            a.School = 1;
            a.Rating = 1000 + i % 4000;
            a.Picture = i % 20;
            data.Accounts << a;
        }
        Context.State = TServerState(data);
        Listener.listen(QHostAddress::LocalHost, 0);
        for (int i = 1; i <= Sessions; ++i) {
            auto* socket = new QTcpSocket;
            socket->connectToHost(QHostAddress::LocalHost, Listener.serverPort());
            if (!socket->waitForConnected(2000) || !Listener.waitForNewConnection(2000)) {
                delete socket;
                break;
            }
            Sinks.emplace_back(Listener.nextPendingConnection());
            auto* s = new TSession(Context, socket, QStringLiteral("hall"), 1, &Parent);
            s->SetUser(QStringLiteral("user%1").arg(i));
            s->Start();
            Hall.push_back(s);
        }
        // Every session's chat tool is linked (its first chat command), so messages go live.
        for (TSession* s : Hall)
            Relay.Frame(*s, chat::KindGroupCounts, {});
        Settle();
    }

    // Lets the sessions write and the peers drop what came.
    void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            for (auto& s : Sinks)
                s->readAll();
        }
    }

    TServerContext Context;
    chat::TChatRelay Relay;
    QTcpServer Listener;
    QObject Parent;
    std::vector<std::unique_ptr<QTcpSocket>> Sinks;
    std::vector<TSession*> Hall;
};

QByteArray text16(const QByteArray& Text)
{
    return TWireWriter().U16(uint32_t(Text.size())).Bytes(Text).Data();
}

void BM_ChatPrivateMessage(benchmark::State& State)
{
    TChatBenchWorld w(2, 2);
    const QByteArray body = TWireWriter().I32(2).U8(1).Data() +
                            text16(QStringLiteral("明天一起下棋吗？").toUtf8().toBase64());
    for (auto _ : State) {
        w.Relay.Frame(*w.Hall[0], chat::KindPrivate, body);
        State.PauseTiming();
        w.Settle();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_ChatPrivateMessage)->Unit(benchmark::kMicrosecond);

void BM_ChatSchoolMessageTo500(benchmark::State& State)
{
    TChatBenchWorld w(500, 500);
    const QByteArray body =
        TWireWriter().U8(1).Data() + text16(QStringLiteral("全校同学注意").toUtf8().toBase64());
    for (auto _ : State) {
        w.Relay.Frame(*w.Hall[0], chat::KindSchool, body);
        State.PauseTiming();
        w.Settle();
        State.ResumeTiming();
    }
    State.counters["sessions"] = double(w.Hall.size());
}
BENCHMARK(BM_ChatSchoolMessageTo500)->Unit(benchmark::kMillisecond);

void BM_ClassDataOf5000Members(benchmark::State& State)
{
    TChatBenchWorld w(5000, 0);
    int64_t pages = 0;
    for (auto _ : State) {
        const QList<QByteArray> frames = chat::PageFrames(
            3, chat::MemberRecords(w.Context.State, 1), chat::DefaultPageSize, false);
        pages = frames.size();
        benchmark::DoNotOptimize(frames);
    }
    State.counters["pages"] = double(pages);
}
BENCHMARK(BM_ClassDataOf5000Members)->Unit(benchmark::kMillisecond);

void BM_AnnouncementChunksOf1000(benchmark::State& State)
{
    TChatBenchWorld w(2, 1);
    TWireWriter ids;
    for (int i = 1; i <= 1000; ++i) {
        chat::TChatAnnouncement a;
        a.Id = i;
        a.School = 1;
        a.Publisher = 1;
        a.Title = QStringLiteral("公告%1").arg(i).toUtf8().toBase64();
        a.Content = QStringLiteral("本周六下午两点举行全校围棋比赛，请同学们准时参加。")
                        .repeated(4)
                        .toUtf8()
                        .toBase64();
        w.Context.State.Chat.Announcements << a;
        ids.U32(uint32_t(i));
    }
    for (auto _ : State) {
        w.Relay.Frame(*w.Hall[0], chat::KindAnnouncements, ids.Data());
        State.PauseTiming();
        w.Settle();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_AnnouncementChunksOf1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
