// The chat tool's foundations: the relay link cutting one pass of 5,000,000 buffered bytes
// (25,000 frames of 200 bytes) into its received-frame list (target under 20 ms); the newest
// page of one conversation among 100,000 stored messages of 200 conversations (under 2 ms);
// draining 5,000 unread rows (under 200 ms); and the shutdown save of 500 chat list entries
// in one transaction (under 100 ms).
#include <QByteArray>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchSizes.h"

#include "chat/chatState.h"
#include "chat/chatStore.h"
#include "chat/localClient.h"

namespace {
using namespace chat;

void BM_RelayCutPass(benchmark::State& State)
{
    QByteArray frame(200, 'm');
    frame[0] = char(198);
    frame[1] = 0;
    frame[2] = 32;
    QByteArray stream;
    stream.reserve(5'000'000);
    while (stream.size() < 5'000'000)
        stream += frame;
    TChatState chat;
    // Every pass takes whole frames only, so the buffer is empty again after it.
    TSingleLocalClient client;
    client.OnDataOut = [&](TMemoryStream& F) { StoreIncomingFrame(chat, F); };
    for (auto _ : State) {
        if (!client.ReceiveBytes(stream) || chat.ReceiveFrameList.size() != 25'000)
            State.SkipWithError("not every frame was handed out");
        State.PauseTiming();
        chat.ReceiveFrameList.clear();
        State.ResumeTiming();
    }
    State.SetBytesProcessed(int64_t(State.iterations()) * stream.size());
}
BENCHMARK(BM_RelayCutPass)->Unit(benchmark::kMillisecond);

// An empty store in a temporary folder, its query log beside it.
struct TBenchStore {
    QTemporaryDir Dir;
    std::unique_ptr<TChatStore> Store;
    TBenchStore()
    {
        WriteEmptyChatStore(Dir.filePath("chat.db"));
        Store = std::make_unique<TChatStore>(Dir.filePath("chat.db"), Dir.filePath("dbdb.txt"));
    }
};

const QDateTime Now = QDateTime(QDate(2024, 3, 15), QTime(9, 0));

// The newest page of one conversation in a store of State.range(0) messages.
void BM_NewestPrivatePage(benchmark::State& State)
{
    TBenchStore b;
    {
        TSqlTransaction transaction(b.Store->Database());
        // Own id 1; partners 2 to 201, each conversation's messages spread over the table.
        for (int i = 0; i < int(State.range(0)); ++i) {
            const int partner = 2 + i % 200;
            const bool mine = (i / 200) % 2;
            b.Store->InsertMessage(mine ? 1 : partner, mine ? partner : 1, Now.addSecs(i),
                                   QStringLiteral("a message of some thirty characters"), 1, 1,
                                   QStringLiteral("名字"), QStringLiteral("3"));
        }
        transaction.Commit();
    }
    for (auto _ : State) {
        const auto page = b.Store->NewestMessages(1, 77);
        if (page.size() != 20)
            State.SkipWithError("no page");
        benchmark::DoNotOptimize(page);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_NewestPrivatePage)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 12'500, 200'000); })
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

void BM_DrainUnread5000(benchmark::State& State)
{
    TBenchStore b;
    std::vector<TSelfUserObj> members(100);
    for (int i = 0; i < 100; ++i) {
        members[size_t(i)].Fid = 100 + i;
        members[size_t(i)].FName = QStringLiteral("成员%1").arg(i);
    }
    auto find = [&](int32_t Id) -> TSelfUserObj* {
        return Id >= 100 && Id < 200 ? &members[size_t(Id - 100)] : nullptr;
    };
    TSqlStatement privateRow(b.Store->Database(),
                             "insert into message_unread(fuserid1, fuserid2, fcontent, ftype, "
                             "ftime) values (?, 1, 'unread text', 1, '2024-03-15 08:00:00')");
    TSqlStatement groupRow(b.Store->Database(),
                           "insert into groupmessage_unread(fuserid, fcontent, ftype, ftime, "
                           "classid, schoolid) values (?, 'unread text', 1, "
                           "'2024-03-15 08:00:00', ?, 3)");
    for (auto _ : State) {
        State.PauseTiming();
        {
            // 2,500 private and 2,500 group rows; one sender in a hundred is unknown.
            TSqlTransaction transaction(b.Store->Database());
            for (int i = 0; i < 2'500; ++i) {
                privateRow.Bind(0, 100 + i % 101);
                privateRow.Exec();
                groupRow.Bind(0, 100 + i % 101);
                groupRow.Bind(1, i % 5);
                groupRow.Exec();
            }
            transaction.Commit();
        }
        State.ResumeTiming();
        if (!b.Store->DrainUnread(1, 3, find))
            State.SkipWithError("drain failed");
    }
}
BENCHMARK(BM_DrainUnread5000)->Unit(benchmark::kMillisecond);

void BM_SaveChatEntries500(benchmark::State& State)
{
    TBenchStore b;
    std::vector<TChatEntryCount> entries;
    for (int i = 0; i < 500; ++i)
        entries.push_back({int32_t(1000 + i / 2), uint8_t(i % 7), uint8_t(i % 2 ? 1 : 2)});
    for (auto _ : State) {
        State.PauseTiming();
        // Half the entries have their row from the last run, half are new.
        b.Store->Database().Exec("delete from ChatList where type=1");
        State.ResumeTiming();
        if (!b.Store->SaveChatEntries(5, entries))
            State.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveChatEntries500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
