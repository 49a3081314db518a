// The match frame: opening the user's own game in a room tab of a frame at 1001 x 666
// (offscreen), laying out an info list of 1,000 items, and CheckIfPlayingGame over 20 open
// rooms and 500 live games, none of them the user's (every room is looked at).
#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "match/frame/bisaiF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

using match::bisai::TbisaiFrame;

TSingleUser* addBenchUser(TbisaiFrame& Frame, int32_t Id)
{
    auto user = std::make_unique<TSingleUser>();
    user->ID = Id;
    user->username = QStringLiteral("u%1").arg(Id);
    user->aliasname = user->username;
    user->rank = QStringLiteral("1段");
    return Frame.Lists.AllUsers.Add(std::move(user));
}

void addBenchGame(TbisaiFrame& Frame, int32_t Id, TSingleUser* White, TSingleUser* Black)
{
    auto game = std::make_unique<TSingleMatch>();
    game->id = Id;
    game->whitePlayer = White;
    game->blackPlayer = Black;
    game->freeTime = 600;
    Frame.Lists.AddGame(std::move(game));
}

// A frame set up in the hall's order for the user u1.
std::unique_ptr<TbisaiFrame> benchFrame()
{
    auto frame = std::make_unique<TbisaiFrame>();
    frame->SetManualTimers();
    frame->Init();
    frame->SetuserInfo(QStringLiteral("u1"), 1, 0, 23, QString());
    frame->resize(1001, 666);
    frame->show();
    return frame;
}

void BM_OpenOwnGameRoom(benchmark::State& State)
{
    auto frame = benchFrame();
    addBenchGame(*frame, 12, addBenchUser(*frame, 1), addBenchUser(*frame, 2));
    for (auto _ : State) {
        frame->OpenSelfGameNew(QStringLiteral("12 W 600 0 0 0 1 2"), 1);
        QCoreApplication::processEvents();
        State.PauseTiming();
        frame->CloseAllRooms();
        frame->DisposeClosedRooms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        State.ResumeTiming();
    }
}
BENCHMARK(BM_OpenOwnGameRoom)->Unit(benchmark::kMillisecond);

void BM_LayoutInfoList(benchmark::State& State)
{
    auto frame = benchFrame();
    for (int i = 0; i < 1000; ++i)
        frame->AddInfoItem(
            QStringLiteral("第%1条: 一条比赛大厅的通知信息,有时长到要换行显示的长度").arg(i),
            Qt::black, QString(), 0);
    for (auto _ : State)
        frame->LayoutInfoItems();
}
BENCHMARK(BM_LayoutInfoList)->Unit(benchmark::kMillisecond);

void BM_CheckIfPlayingGame(benchmark::State& State)
{
    auto frame = benchFrame();
    addBenchUser(*frame, 1);
    for (int32_t id = 0; id < 500; ++id)
        addBenchGame(*frame, 100 + id, addBenchUser(*frame, 10 + 2 * id),
                     addBenchUser(*frame, 11 + 2 * id));
    for (int32_t id = 0; id < 20; ++id)
        frame->CreateObsWindow(QString::number(100 + id) + QStringLiteral(" 600 600"));
    for (auto _ : State)
        benchmark::DoNotOptimize(frame->CheckIfPlayingGame());
}
BENCHMARK(BM_CheckIfPlayingGame)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    TMessageRecorder messages;
    SetMessageService(&messages);
    TSoundRecorder sounds;
    SetSoundRecorder(&sounds);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSoundRecorder(nullptr);
    SetMessageService(nullptr);
    return 0;
}
