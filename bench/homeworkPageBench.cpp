// The main client's homework page, offscreen: a student's list reply of 2,000 issue rows read
// (the page answered from memory), the list rebuilt and its visible rows painted; and an issue
// of 20 problems read with its first problem put on the board and painted.
#include <QApplication>
#include <QImage>
#include <QStringEncoder>
#include <QStringList>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "client/learn/zuoyeF.h"
#include "platform/ui/messageBox.h"

namespace {

// Each benchmark gives the homework frame a getter that returns a body built beforehand, so the
// timed loop covers parsing, filling and painting but no network or text building. The bodies are
// GBK bytes with CRLF line ends. Setup runs in a fixed order: message recorder, frame, Init, show,
// user info, then the two timers stopped. Each pass repeats one fetch call and one render into a
// reused image, and a count taken after the loop marks the run as failed if the data did not
// arrive whole.
QByteArray HomeworkRows(int Count)
{
    QString text;
    // Both %1 marks take k + 1. Row k = 0 is issue 1, unfinished, with score "--" and id 1000; k =
    // 1 is issue 2, finished, with score 1 and id 1001.
    for (int k = 0; k < Count; ++k)
        text +=
            QStringLiteral("zuoyelist:%1`第%1期：吃子练习`2026-12-01`2026-12-31`%2`%3`%4`3`6\r\n")
                .arg(k + 1)
                .arg(k % 2 ? QStringLiteral("已完成") : QStringLiteral("未完成"))
                .arg(k % 2 ? QString::number(k % 101) : QStringLiteral("--"))
                .arg(1000 + k);
    QStringEncoder gbk("GBK");
    return gbk(text);
}

// An issue of Count capture problems in the page's block form.
QByteArray HomeworkIssue(int Count)
{
    const QString head = QStringLiteral("B[EDBDEBDCWDD]<C 黑先，吃掉白子/C>");
    // The question repeats the starting position inside the <M block, followed by the correct move
    // B[CD] and its success text.
    const QString question = head + QStringLiteral(";<M ") + head +
                             QStringLiteral(";B[CD]<E 1/E><C 恭喜你，答对了！/C>;/M>");
    const QString answer = QStringLiteral("B[EDBDEBDCWDD];B[CD]<E 1/E>;");
    QStringList lines{QStringLiteral("第九期：二十题"), QStringLiteral("109")};
    for (int i = 0; i < Count; ++i) {
        for (const QString& record : {question, answer}) {
            // Two lines precede the first record, so 10 fillers put it at index 12; 11 fillers
            // before each later one keep records at 24, 36 and so on, up to 480 for 20 problems.
            const int skip = lines.size() == 2 ? 10 : 11;
            for (int k = 0; k < skip; ++k)
                lines << QStringLiteral("header %1").arg(k);
            lines << record + QStringLiteral("|end");
        }
    }
    QStringEncoder gbk("GBK");
    return gbk(lines.join(QStringLiteral("\r\n")));
}

history::THistoryNet AnswerHomeworkWith(const QByteArray& Body)
{
    history::THistoryNet net;
    // Body is captured by value, so the getter can still answer after the caller's temporary is
    // gone.
    net.Get = [Body](const QString&, int32_t, int32_t) { return THttpReply{true, 200, Body, {}}; };
    return net;
}

void BM_Read2000RowsListAndPaint(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    learn::TzuoyeFrame frame(nullptr, TPlatformSettings(), AnswerHomeworkWith(HomeworkRows(2000)));
    frame.resize(1200, 800);
    frame.Init();
    frame.show();
    frame.SetMyUserInfo(QStringLiteral("alice"), QStringLiteral("101"), 0);
    // Stopped after Init, show and SetMyUserInfo, so a start made by one of those is undone too.
    frame.Timer2.Stop();
    frame.Timer4.Stop();
    QImage canvas(frame.ListView_zuoye->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame.GetHomeworkList(QStringLiteral("alice"), 1);
        frame.ListView_zuoye->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    // Checked after many passes, this also shows that each fetch replaces the rows instead of
    // appending to them.
    if (frame.ListView_zuoye->Count() != 2000)
        State.SkipWithError("the list does not hold the 2,000 rows");
    SetMessageService(nullptr);
}

void BM_Issue20FirstProblemOnBoard(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    const QByteArray body = HomeworkIssue(20);
    learn::TzuoyeFrame frame(nullptr, TPlatformSettings(), AnswerHomeworkWith(body));
    frame.resize(1200, 800);
    frame.Init();
    frame.show();
    frame.SetMyUserInfo(QStringLiteral("alice"), QStringLiteral("101"), 0);
    frame.Timer2.Stop();
    frame.Timer4.Stop();
    // This untimed read keeps first-use cost out of the loop.
    frame.GetAllTimu(QStringLiteral("alice"), QStringLiteral("109"));
    QImage canvas(frame.xBoard->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame.GetAllTimu(QStringLiteral("alice"), QStringLiteral("109"));
        frame.xBoard->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    // The 40 records must pair up as question and answer to give 20.
    if (frame.question_num != 20)
        State.SkipWithError("the issue does not hold its 20 problems");
    SetMessageService(nullptr);
}

} // namespace

BENCHMARK(BM_Read2000RowsListAndPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Issue20FirstProblemOnBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
