// The exercise board, offscreen: a cached problem of 19 lines with its stones in a corner
// loaded again, cropped and painted in an area of 800 × 800; and the research board opened on
// a position of 200 moves.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include "bench/benchMain.h"
#include "client/learn/xitiBoardF.h"
#include "platform/ui/messageBox.h"

namespace {

QString xitiLetter(int K)
{
    return QString(QLatin1String("ABCDEFGHJKLMNOPQRST")[K - 1]);
}

QString xitiProblemText(const QString& Record)
{
    return QStringLiteral("<Qipu size=\"19\">\r\n<Steps>\r\n<![CDATA[ ") + Record +
           QStringLiteral("]]></Steps></Qipu>");
}

// 200 moves that take nothing: black fills the top rows, white the bottom ones.
QString xitiLongRecord()
{
    QString record = QStringLiteral("B[KK];");
    for (int k = 0; k < 100; ++k) {
        const int col = k % 19 + 1, row = k / 19 + 1;
        record += QStringLiteral("B[") + xitiLetter(col) + xitiLetter(row) + QStringLiteral("];");
        record +=
            QStringLiteral("W[") + xitiLetter(col) + xitiLetter(20 - row) + QStringLiteral("];");
    }
    return record;
}

// A board frame whose board area is 800 × 800, holding Record as its only, cached problem.
void xitiPrepare(learn::TxitiBoardFrame& Frame, const QString& Record)
{
    Frame.resize(1407, 930);
    Frame.show();
    Frame.Init();
    Frame.xitiList = QStringList{QStringLiteral("1")};
    Frame.qipuList = QStringList{xitiProblemText(Record)};
    Frame.NowQipuid = 1;
}

void BM_CachedProblemLoadCropPaint(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    learn::TxitiBoardFrame frame(nullptr, TPlatformSettings());
    xitiPrepare(frame, QStringLiteral("B[PQQPRQ]W[QQRR];B[SR]<E 1/E>;"));
    QImage canvas(800, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : State) {
        frame.LoadXitiQipu(1);
        frame.boardArea->render(&canvas);
        benchmark::DoNotOptimize(canvas.constBits());
    }
    if (frame.boardArea->size() != QSize(800, 800) || frame.xBoard->width() <= 800)
        State.SkipWithError("the problem is not cropped in an area of 800 x 800");
    SetMessageService(nullptr);
}

void BM_ResearchOn200Moves(benchmark::State& State)
{
    TMessageRecorder messages;
    SetMessageService(&messages);
    learn::TxitiBoardFrame frame(nullptr, TPlatformSettings());
    xitiPrepare(frame, xitiLongRecord());
    frame.LoadXitiQipu(1);
    frame.xBoard->GotoStep(-5);
    for (auto _ : State) {
        frame.ResearchClick();
        frame.ExitResearch();
    }
    if (!frame.rsPu || frame.rsPu->GetCurrentSteps() != frame.selfPu->GetCurrentSteps() ||
        frame.selfPu->GetCurrentSteps() < 200)
        State.SkipWithError("the research board does not hold the 200 moves");
    SetMessageService(nullptr);
}

} // namespace

BENCHMARK(BM_CachedProblemLoadCropPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResearchOn200Moves)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
