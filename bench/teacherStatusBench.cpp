// The students' status of a submitted issue: a reply of 500 students, each with ten answers,
// parsed and shown in the status list (target under 50 ms).
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "homework/FrameHomeworkStatus.h"
#include "homework/homeworkContext.h"
#include "platform/ui/messageBox.h"

namespace {

// Each student is one record of backtick-ended fields, the last a bar-separated list of two
// numbers and then the ten answers.
QString fiveHundredStudents()
{
    QString text;
    for (int i = 0; i < 500; ++i) {
        // For i = 26 this gives stu26, 2k, 26, minute 26 and 10|4|, so the values vary between
        // rows but not between runs.
        text += QStringLiteral("stu%1`学生%1`%2k`%3`2026-12-16 10:%4`10|%5|")
                    .arg(i)
                    .arg(1 + i % 25)
                    .arg(i % 101)
                    .arg(i % 60, 2, 10, QChar(u'0'))
                    .arg(i % 11);
        QStringList answers;
        for (int p = 0; p < 10; ++p)
            answers << QStringLiteral("%1~B[CC];W[DD];B[EE];").arg((i + p) % 2);
        text += answers.join(u'|') + u'`';
    }
    return text;
}

void BM_HomeworkStatus500(benchmark::State& state)
{
    const QString reply = QStringLiteral("1 ") + fiveHundredStudents();
    homework::THomeworkContext context;
    homework::THomeworkStatusFrame frame(context, nullptr);
    frame.resize(800, 500);
    for (auto _ : state)
        frame.Manager().HandleReply(reply);
    // Reported with the timing, so that a run whose list lost rows or piled them up over the
    // repeated replies can be told apart.
    state.counters["rows"] = frame.StatusList()->Count();
}
BENCHMARK(BM_HomeworkStatus500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.Messages = true});
}
