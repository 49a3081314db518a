// The school-match server under a full match: 64 tables (128 players) whose games all move
// once a second of the server clock, the processor time of one such second measured against
// the second itself; and the catch-up a late login gets with those 64 games under way.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>
#include <vector>

#include "devserver/schoolmatch/matchPlay.h"
#include "platform/rtl/encoding.h"

namespace {

using devserver::TAccount;
using devserver::TServerClock;
using devserver::schoolmatch::TMatchMember;
using devserver::schoolmatch::TMatchPlay;
using devserver::schoolmatch::TSchoolMatchConfig;

constexpr int Tables = 64;

// A member that encodes what it is sent, as the link would before writing it.
class TBenchMember : public TMatchMember {
public:
    explicit TBenchMember(TAccount A) : FAccount(std::move(A)) {}
    const TAccount& Account() const override { return FAccount; }
    void SendLine(const QString& Line) override { Bytes += StringToAnsi(Line).size() + 1; }
    void Log(const QString&) override {}
    int64_t Bytes = 0;

private:
    TAccount FAccount;
};

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The board's points in row order, as move texts ("AA", "BA", …; no I): filled in turn they
// never make a suicide, so every move is legal.
QString pointText(int N)
{
    static const char* letters = "ABCDEFGHJKLMNOPQRST";
    return QString(QChar(letters[N % 19])) + QChar(letters[N / 19]);
}

// A match of 64 tables, every player logged in and ready, its games started.
struct TBenchMatch {
    TServerClock Clock{TServerClock::TMode::Manual};
    std::vector<std::unique_ptr<TBenchMember>> Players;
    std::unique_ptr<TMatchPlay> Match;

    TBenchMatch()
    {
        TSchoolMatchConfig config;
        config.Id = 1;
        config.Name = QStringLiteral("m");
        config.School = 101;
        config.StartMs = 1000;
        config.FreeTime = 3600;
        for (int i = 0; i < 2 * Tables; ++i) {
            TAccount a;
            a.Name = QStringLiteral("p%1").arg(i);
            a.ShownName = QStringLiteral("棋手%1").arg(i);
            a.Id = 1000 + i;
            a.School = 101;
            a.Rating = 3000 + i;
            a.Place = QStringLiteral("北京");
            config.Entrants << a.Name;
            Players.push_back(std::make_unique<TBenchMember>(a));
        }
        for (int t = 0; t < Tables; ++t)
            config.Tables.append({config.Entrants[2 * t], config.Entrants[2 * t + 1]});
        Match = std::make_unique<TMatchPlay>(
            config,
            [this](const QString& Name) -> const TAccount* {
                const int i = Name.mid(1).toInt();
                return i >= 0 && i < int(Players.size()) ? &Players[size_t(i)]->Account() : nullptr;
            },
            Clock);
        for (auto& p : Players)
            Match->Join(*p);
        for (auto& p : Players)
            Match->Line(*p, QStringLiteral("310006"), QString());
        Clock.Advance(1000);
    }
};

QCoreApplication* application()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app;
}

void BM_SixtyFourTablesMovingEverySecond(benchmark::State& State)
{
    application();
    TBenchMatch m;
    int move = 0;
    double cpu = 0;
    for (auto _ : State) {
        const double from = threadSeconds();
        // Game g is table g's: black is player 2g, white 2g + 1.
        const bool black = move % 2 == 0;
        for (int g = 0; g < Tables; ++g) {
            TBenchMember& p = *m.Players[size_t(2 * g + (black ? 0 : 1))];
            m.Match->Line(p, QStringLiteral("350001"),
                          QStringLiteral("%1 %2").arg(g + 1).arg(pointText(move)));
        }
        m.Clock.Advance(1000);
        cpu += threadSeconds() - from;
        ++move;
    }
    const QJsonArray games = m.Match->StateJson().value(QStringLiteral("games")).toArray();
    if (games.size() != Tables ||
        games.last().toObject().value(QStringLiteral("moves")).toString().count(u';') != move)
        State.SkipWithError("a game did not take every move");
    // The share of one core one second of the match takes.
    State.counters["core_percent"] = 100.0 * cpu / double(State.iterations());
}
// 300 moves a game: every iteration is one second of the match.
BENCHMARK(BM_SixtyFourTablesMovingEverySecond)->Iterations(300)->Unit(benchmark::kMicrosecond);

void BM_LateLoginCatchUp(benchmark::State& State)
{
    application();
    TBenchMatch m;
    for (int move = 0; move < 40; ++move) {
        for (int g = 0; g < Tables; ++g)
            m.Match->Line(*m.Players[size_t(2 * g + move % 2)], QStringLiteral("350001"),
                          QStringLiteral("%1 %2").arg(g + 1).arg(pointText(move)));
    }
    TAccount late;
    late.Name = QStringLiteral("late");
    late.ShownName = QStringLiteral("迟到");
    late.School = 101;
    TBenchMember member(late);
    for (auto _ : State) {
        m.Match->Join(member);
        State.PauseTiming();
        m.Match->Leave(member);
        State.ResumeTiming();
    }
    State.counters["bytes"] = double(member.Bytes) / double(State.iterations());
}
BENCHMARK(BM_LateLoginCatchUp)->Unit(benchmark::kMicrosecond);

} // namespace
BENCHMARK_MAIN();
