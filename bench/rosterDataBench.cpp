// The chat tool's roster data: the class data of a school of 5,000 members in 10 pages and 50
// classes of 40 members, from the first received page to both stores built; frame 51 naming
// 2,000 playing members; and an online notice line in a school of 2,000 members (and from 2,000
// to 16,000), the member placed in the store's online-first order.
#include <QApplication>
#include <QPointer>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <set>

#include "bench/benchMain.h"
#include "bench/benchSizes.h"
#include "chat/UserDataObtainUnit.h"
#include "chat/chatState.h"
#include "chat/userlist.h"

namespace {

// Little-endian fields appended to a byte array.
struct TBenchBytes {
    QByteArray Bytes;
    TBenchBytes& Le(uint32_t Value, int Width)
    {
        for (int i = 0; i < Width; ++i)
            Bytes.append(char((Value >> (8 * i)) & 0xFF));
        return *this;
    }
    TBenchBytes& Short(const QByteArray& Text)
    {
        Bytes.append(char(Text.size()));
        Bytes += Text;
        return *this;
    }
};

QByteArray wide(const QString& Text)
{
    QByteArray bytes;
    for (QChar c : Text)
        bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

QByteArray login(int Id)
{
    return QByteArray("user") + QByteArray::number(Id);
}

// [u32 N][type][page][pages][piece] for each page of Compressed.
QByteArray pages(uint8_t Type, const QByteArray& Compressed, int Count)
{
    QByteArray frames;
    const qsizetype piece = (Compressed.size() + Count - 1) / Count;
    for (int page = 1; page <= Count; ++page) {
        const QByteArray part = Compressed.mid((page - 1) * piece, piece);
        frames += TBenchBytes()
                      .Le(uint32_t(part.size() + 5), 4)
                      .Le(Type, 1)
                      .Le(page, 2)
                      .Le(Count, 2)
                      .Bytes +
                  part;
    }
    return frames;
}

struct TClassData {
    QByteArray Stream; // everything the server sends, challenge to the last class
    std::vector<int16_t> Classes;
    TClassData()
    {
        TBenchBytes members;
        for (int id = 1; id <= 5000; ++id)
            members.Le(id, 4)
                .Short(wide(QStringLiteral("学生%1").arg(id)))
                .Le(uint32_t(id % 8000), 4)
                .Le(id % 8, 1)
                .Le(id <= 100 ? 1 : 0, 1)
                .Short(login(id));
        Stream = TBenchBytes().Le(17, 4).Le(1, 1).Bytes + QByteArray(16, 'c') +
                 TBenchBytes().Le(2, 4).Le(2, 1).Le(1, 1).Bytes;
        Stream += pages(3, qCompress(members.Bytes).mid(4), 10);
        for (int c = 1; c <= 50; ++c) {
            TBenchBytes cls;
            cls.Le(1, 1).Le(c, 2).Short(wide(QStringLiteral("%1班").arg(c))).Short(login(c));
            for (int m = 0; m < 40; ++m)
                cls.Le(2, 1).Le(c, 2).Short(login(100 + (c - 1) * 40 + m + 1));
            Stream += pages(4, qCompress(cls.Bytes).mid(4), 1);
            Classes.push_back(int16_t(c));
        }
    }
};

std::unique_ptr<chat::TSelfUserObj> ownUser()
{
    auto self = std::make_unique<chat::TSelfUserObj>();
    self->Fid = 1;
    self->FSchoolId = 900;
    return self;
}

void BM_ClassDataToStores(benchmark::State& state)
{
    const TClassData data;
    for (auto _ : state) {
        chat::TChatState chat;
        chat.SelfUser = ownUser();
        chat.SelfUser->classidArray = data.Classes;
        chat::TUserListPanel panel(chat, nullptr, {}, nullptr, false);
        QPointer<chat::TDataObtain> obtain = new chat::TDataObtain(true);
        panel.theUserListSocket = obtain;
        obtain->TakeBytes(data.Stream);
        panel.cmdUserList << QStringLiteral("5`Finish");
        for (size_t c = 0; c < data.Classes.size(); ++c)
            panel.cmdUserList << QStringLiteral("6`Finish");
        while (!panel.cmdUserList.isEmpty())
            panel.Timer1Timer();
        if (chat.SchoolUserList.Count() != 5000 || chat.GroupObjList.Count() != 51)
            state.SkipWithError("the stores are not complete");
        benchmark::DoNotOptimize(chat.SchoolUserList.Count());
        state.PauseTiming();
        delete obtain.data(); // never started, so it cannot free itself
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ClassDataToStores)->Unit(benchmark::kMillisecond);

// A school of Count members, ids 1 to Count, every second one online.
void fillSchool(chat::TChatState& Chat, int Count)
{
    for (int id = 1; id <= Count; ++id) {
        auto member = std::make_unique<chat::TSelfUserObj>();
        member->Fid = id;
        member->isOnLine = uint8_t(id % 2);
        Chat.SchoolUserList.Add(QString::number(id), std::move(member));
    }
}

void BM_PlayingFrame2000(benchmark::State& state)
{
    chat::TChatState chat;
    chat.SelfUser = ownUser();
    fillSchool(chat, 5000);
    chat::TUserListPanel panel(chat, nullptr, {}, nullptr, false);
    TBenchBytes frame;
    frame.Le(1, 2).Le(1, 2).Le(3, 2).Le(2000, 4);
    for (int i = 0; i < 2000; ++i)
        frame.Le(uint32_t(1 + i * 2), 4).Le(uint32_t(i), 2);
    for (auto _ : state)
        panel.ReadWhoChessOnLine(frame.Bytes);
    if (chat.SchoolUserList.Find("3999")->FNowGameID != 1999)
        state.SkipWithError("the playing marks are not set");
}
BENCHMARK(BM_PlayingFrame2000)->Unit(benchmark::kMicrosecond);

// One online notice line in a school of State.range(0) members, every second one online,
// the store in its online-first order: the member of the middle goes on or off line (the
// frame's reader has set the state, as it does before it queues the line) and is placed.
void BM_OnLineNotifyLine(benchmark::State& state)
{
    const int members = int(state.range(0));
    chat::TChatState chat;
    chat.SelfUser = ownUser();
    fillSchool(chat, members);
    chat::TUserListPanel panel(chat, nullptr, {}, nullptr, false);
    panel.SortOnlineFirst();
    int moves = 0;
    panel.Hooks.MoveMember = [&moves](chat::TSelfUserObj& Member, uint8_t State) {
        Member.isOnLine = State;
        ++moves;
    };
    const int32_t id = members / 2;
    chat::TSelfUserObj* member = chat.SchoolUserList.Find(QString::number(id));
    const QString lines[2] = {QStringLiteral("onLineNotify`%1`0").arg(id),
                              QStringLiteral("onLineNotify`%1`1").arg(id)};
    uint8_t online = member->isOnLine;
    for (auto _ : state) {
        online ^= 1;
        member->isOnLine = online;
        panel.CheckMsgFromSocket(lines[online]);
    }
    if (moves == 0)
        state.SkipWithError("no member was moved");
    state.SetComplexityN(members);
    // The line's cost per member, and the memory its two passes (the member found by id, then
    // its place) walk: the cache lines and 4 KiB pages of the members' records. Each record
    // lies on lines and a page of its own, so the walk outgrows the core's cache, and then the
    // pages its address translations reach, as the school grows.
    state.counters["perMember"] =
        benchmark::Counter(members, benchmark::Counter::kIsIterationInvariantRate |
                                        benchmark::Counter::kInvert);
    std::set<uintptr_t> walkedLines, walkedPages;
    for (int i = 0; i < chat.SchoolUserList.Count(); ++i) {
        const chat::TSelfUserObj& m = chat.SchoolUserList[i];
        for (const void* field :
             {static_cast<const void*>(&m.Fid), static_cast<const void*>(&m.isOnLine)}) {
            walkedLines.insert(reinterpret_cast<uintptr_t>(field) >> 6);
            walkedPages.insert(reinterpret_cast<uintptr_t>(field) >> 12);
        }
    }
    state.counters["linesKiB"] = double(walkedLines.size()) * 64 / 1024;
    state.counters["pages"] = double(walkedPages.size());
}
BENCHMARK(BM_OnLineNotifyLine)
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 2000, 16000); })
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);
// The same line from 500 to 128,000 members, for its cost per member against the memory walked.
BENCHMARK(BM_OnLineNotifyLine)
    ->Name("BM_OnLineNotifyLineByWalk")
    ->Apply([](benchmark::internal::Benchmark* B) { bench::Doubling(B, 500, 128000); })
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
