// The lobby with 5,000 users and 1,000 games, offscreen: loading both lists from the game
// server's lines (rows in, sorting, rebuilding both views, the close steps with web pages that
// fail at once), the 6-second rebuild of both lists, a user entering and leaving, and painting
// the visible rows of the user list.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "client/net/mainhall.h"
#include "common/selfListView.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {
constexpr int UserCount = 5000;
constexpr int GameCount = 1000;

QString userRow(int Id)
{
    return QStringLiteral("%1 user%1 名字%1 %2 3 4 %3 北京 1_100 0_1 1 1 1")
        .arg(Id)
        .arg((Id * 37) % 7000)
        .arg(Id % 50);
}

QString gameRow(int Id)
{
    // Users 2 .. 2001 play, two to a game.
    return QStringLiteral("%1 %2 %3 0 6.5 1 600 0 1").arg(Id).arg(2 + 2 * Id).arg(3 + 2 * Id);
}

// A lobby logged in without a peer; the web pages are asked of a port where nothing listens.
struct TLobbyFixture {
    TPlatformSettings Settings;
    std::unique_ptr<TmainhallFrame> Lobby;

    TLobbyFixture()
    {
        Settings.WebPort = 9; // discard: refused at once on loopback
        Lobby = std::make_unique<TmainhallFrame>(Settings);
        Lobby->resize(1200, 800);
        Lobby->show();
        QCoreApplication::processEvents();
        Lobby->Init();
        Lobby->SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("user1"),
                             QStringLiteral("pw"));
    }
    void Feed(const QString& Line)
    {
        QString line = Line;
        Lobby->TreatHallLine(line);
    }
    // The lines of both lists as the decoder hands them over, made once.
    static const QStringList& Lines()
    {
        static const QStringList lines = [] {
            QStringList l{QStringLiteral("210003 --start--")};
            for (int i = 1; i <= UserCount; ++i)
                l.append(QStringLiteral("210003 ") + userRow(i));
            l.append(QStringLiteral("210003 --stop--"));
            l.append(QStringLiteral("210004 --start--"));
            for (int i = 0; i < GameCount; ++i)
                l.append(QStringLiteral("210004 ") + gameRow(i));
            l.append(QStringLiteral("210004 --stop--"));
            return l;
        }();
        return lines;
    }
    void Load()
    {
        for (const QString& line : Lines())
            Feed(line);
    }
};

void BM_LobbyLoadBothLists(benchmark::State& State)
{
    TLobbyFixture::Lines();
    for (auto _ : State) {
        State.PauseTiming();
        auto fixture = std::make_unique<TLobbyFixture>();
        State.ResumeTiming();
        fixture->Load();
        State.PauseTiming();
        if (fixture->Lobby->AllUsers.size() != UserCount ||
            fixture->Lobby->AllMatches.size() != GameCount)
            State.SkipWithError("the lists did not load");
        fixture.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(BM_LobbyLoadBothLists)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_LobbySixSecondRebuild(benchmark::State& State)
{
    TLobbyFixture fixture;
    fixture.Load();
    for (auto _ : State)
        fixture.Lobby->Timer4Timer();
}
BENCHMARK(BM_LobbySixSecondRebuild)->Unit(benchmark::kMillisecond);

void BM_LobbyUserEntersAndLeaves(benchmark::State& State)
{
    TLobbyFixture fixture;
    fixture.Load();
    const QString enters = QStringLiteral("240001 ") + userRow(UserCount + 1);
    const QString leaves = QStringLiteral("240002 ") + QString::number(UserCount + 1);
    for (auto _ : State) {
        fixture.Feed(enters);
        fixture.Feed(leaves);
    }
    State.counters["per event"] = benchmark::Counter(
        double(State.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LobbyUserEntersAndLeaves)->Unit(benchmark::kMicrosecond);

void BM_LobbyPaintVisibleUserRows(benchmark::State& State)
{
    TLobbyFixture fixture;
    fixture.Load();
    TSelfListView& list = *fixture.Lobby->WorkListView;
    QImage image(list.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        State.PauseTiming();
        for (TSelfListItem* row : fixture.Lobby->AllItemList)
            row->Invalidate();
        State.ResumeTiming();
        list.render(&image);
    }
    State.counters["rows"] = double(std::min<int64_t>(int64_t(fixture.Lobby->AllItemList.size()),
                                                      int64_t((list.height() - 30) / 25 + 1)));
}
BENCHMARK(BM_LobbyPaintVisibleUserRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder; // the lobby's settings file goes here
    SetProgramFolder(folder.path());
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetMessageService(nullptr);
    return 0;
}
