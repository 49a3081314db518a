// The lobby with 5,000 users and 1,000 games, offscreen: loading both lists from the game
// server's lines (rows in, sorting, rebuilding both views, the close steps with web pages that
// fail at once), the 6-second rebuild of both lists, a user entering and leaving, and painting
// the visible rows of the user list. The loading and the user events also run from 1,250 to
// 20,000 users (a game for every five), with the order of growth fitted.
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

#include "bench/benchMain.h"
#include "bench/benchSizes.h"
#include "client/net/mainhall.h"
#include "common/selfListView.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {
constexpr int UserCount = 5000; // and 1,000 games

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

// 1,250 to 20,000 users in the hall.
void HallSizes(benchmark::internal::Benchmark* B)
{
    bench::Doubling(B, 1250, 20000);
}

// A lobby logged in without a peer; the web pages are asked of a port where nothing listens.
struct TLobbyFixture {
    TPlatformSettings Settings;
    std::unique_ptr<TmainhallFrame> Lobby;
    int Users, Games;

    explicit TLobbyFixture(int UserCount_ = UserCount) : Users(UserCount_), Games(UserCount_ / 5)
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
    // The lines of both lists of Users users and Games games as the decoder hands them over.
    static QStringList Lines(int Users, int Games)
    {
        QStringList l{QStringLiteral("210003 --start--")};
        for (int i = 1; i <= Users; ++i)
            l.append(QStringLiteral("210003 ") + userRow(i));
        l.append(QStringLiteral("210003 --stop--"));
        l.append(QStringLiteral("210004 --start--"));
        for (int i = 0; i < Games; ++i)
            l.append(QStringLiteral("210004 ") + gameRow(i));
        l.append(QStringLiteral("210004 --stop--"));
        return l;
    }
    void Load(const QStringList& Lines)
    {
        for (const QString& line : Lines)
            Feed(line);
    }
    void Load() { Load(Lines(Users, Games)); }
    bool Loaded() const
    {
        return Lobby->AllUsers.size() == size_t(Users) && Lobby->AllMatches.size() == size_t(Games);
    }
};

// Both lists loaded with State.range(0) users in the hall, a game for every five.
void BM_LobbyLoadBothLists(benchmark::State& State)
{
    const int users = int(State.range(0));
    const QStringList lines = TLobbyFixture::Lines(users, users / 5);
    for (auto _ : State) {
        State.PauseTiming();
        auto fixture = std::make_unique<TLobbyFixture>(users);
        State.ResumeTiming();
        fixture->Load(lines);
        State.PauseTiming();
        if (!fixture->Loaded())
            State.SkipWithError("the lists did not load");
        fixture.reset();
        State.ResumeTiming();
    }
    State.SetComplexityN(users);
}
BENCHMARK(BM_LobbyLoadBothLists)
    ->Apply(HallSizes)
    ->Iterations(10)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_LobbySixSecondRebuild(benchmark::State& State)
{
    const int users = int(State.range(0));
    TLobbyFixture fixture(users);
    fixture.Load();
    for (auto _ : State)
        fixture.Lobby->Timer4Timer();
    State.SetComplexityN(users);
}
BENCHMARK(BM_LobbySixSecondRebuild)->Apply(HallSizes)->Complexity()->Unit(benchmark::kMillisecond);

// A user of the middle of the list enters the hall and leaves it while State.range(0) users
// are in.
void BM_LobbyUserEntersAndLeaves(benchmark::State& State)
{
    const int users = int(State.range(0));
    TLobbyFixture fixture(users);
    fixture.Load();
    const QString enters = QStringLiteral("240001 ") + userRow(users + 1);
    const QString leaves = QStringLiteral("240002 ") + QString::number(users + 1);
    for (auto _ : State) {
        fixture.Feed(enters);
        fixture.Feed(leaves);
    }
    if (!fixture.Loaded())
        State.SkipWithError("the lists changed");
    State.counters["per event"] = benchmark::Counter(
        double(State.iterations()) * 2, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    State.SetComplexityN(users);
}
BENCHMARK(BM_LobbyUserEntersAndLeaves)
    ->Apply(HallSizes)
    ->Complexity()
    ->Unit(benchmark::kMicrosecond);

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
    return bench::RunWindowBenchmarks(argc, argv);
}
