// The home scene's hit test and its layout scramble: a click tested against 500 placed goods
// (the point misses them all, so every record is read from the last to the first), and a
// 300-line layout encoded and then decoded line by line, as a save and a load of the layout
// file do.
#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "client/user/homeScene.h"
#include "common/homeText.h"

namespace {

void BM_HomeCheckIfObjectIn(benchmark::State& state)
{
    THomeScene scene;
    for (int i = 0; i < 500; ++i) {
        const float x = float(i % 25) * 30;
        const float y = float(i / 25) * 25;
        scene.addObjectIn({x, y}, {x + 20, y + 20}, 1, i % 40 + 1, i + 1);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.CheckIfObjectIn({5000, 5000}));
}
BENCHMARK(BM_HomeCheckIfObjectIn)->Unit(benchmark::kMicrosecond);

QStringList homeLayout()
{
    QStringList lines{QStringLiteral("12~301~stu3300")};
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("%1~%2~%3~%4~%5~%6~%7~1")
                     .arg(i)
                     .arg(10.25 + i)
                     .arg(20.5 + i)
                     .arg(110.75 + i)
                     .arg(220.125 + i)
                     .arg(i)
                     .arg(i % 40 + 1);
    return lines;
}

void BM_HomeLayoutScramble(benchmark::State& state)
{
    const QStringList lines = homeLayout();
    for (auto _ : state) {
        QStringList coded;
        coded.reserve(lines.size());
        for (const QString& line : lines)
            coded << EncodeHomeText(line);
        qsizetype total = 0;
        for (const QString& line : coded)
            total += DecodeHomeText(line).size();
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_HomeLayoutScramble)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
