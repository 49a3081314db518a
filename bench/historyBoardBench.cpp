// The history board frame (the main client's replay board) on a 300-move game played by the
// rules with 50 variations of three moves: the move list built from the whole record, a click
// on a row (the record moved, the board redrawn, the move list and the node tree brought in
// step), and the node tree of a move with 40 drawings rebuilt. The frame is 1000 x 700,
// offscreen.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "bench/benchMain.h"
#include "client/history/historyboardF.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

struct TFrame {
    TSoundRecorder Sounds;
    TMessageRecorder Messages;
    history::ThistoryboardFrame Frame;

    TFrame()
    {
        SetSoundRecorder(&Sounds);
        SetMessageService(&Messages);
        Frame.resize(1000, 700);
        Frame.Timer1.SetManual();
        Frame.Timer2.SetManual();
        Frame.InitBoard();
        Frame.SetUserInfo(1, QStringLiteral("teacher1"));
        Frame.SetQipuInfo(QStringLiteral("1001`黑方`白方`对局`黑胜`2015-01-01`"));
        Frame.SetBoardSize(19);
        Frame.SetQipu(bench::GameWithVariations(300, 3, 6, 50, 3));
    }
    ~TFrame()
    {
        SetSoundRecorder(nullptr);
        SetMessageService(nullptr);
    }
    // The top-level row of move n.
    TSelfListItem_qipu* Row(int n)
    {
        int seen = 0;
        for (int32_t i = 0; i < Frame.t1->Count(); ++i) {
            auto* r = static_cast<TSelfListItem_qipu*>(Frame.t1->Items(i));
            if (!r->parent && ++seen == n)
                return r;
        }
        return nullptr;
    }
};

void BM_BuildMoveList300With50Variations(benchmark::State& State)
{
    TFrame f;
    for (auto _ : State) {
        f.Frame.BuildMoveList();
        benchmark::DoNotOptimize(f.Frame.t1->Count());
    }
    if (f.Frame.t1->Count() != 300 + 50 * 4)
        State.SkipWithError("the move list does not hold every move and group");
}

void BM_RowClick(benchmark::State& State)
{
    TFrame f;
    TSelfListItem_qipu* rows[2] = {f.Row(150), f.Row(290)};
    int k = 0;
    for (auto _ : State) {
        TSelfListItem_qipu* row = rows[k++ % 2];
        f.Frame.t1->Selected = row;
        f.Frame.RowMouseUp(row, Qt::LeftButton);
        benchmark::DoNotOptimize(f.Frame.xBoard->BoardBackGround().constBits());
    }
    if (f.Frame.selfPu->GetCurrentStep() != rows[(k - 1) % 2]->Data())
        State.SkipWithError("the click did not move the record");
}

void BM_NodeTree40Drawings(benchmark::State& State)
{
    TFrame f;
    go::TStepNode* m = f.Frame.selfPu->GetCurrentStep();
    constexpr std::array<go::TDrawingType, 4> kinds = {go::tdLine, go::tdCircle, go::tdRectangle,
                                                       go::tdFree};
    for (int d = 0; d < 40; ++d) {
        go::TDrawPoint drawing{kinds[size_t(d % 4)], {}};
        for (int p = 0; p < 6; ++p)
            drawing.Data.append({0.1f + 0.02f * float(p), 0.1f + 0.02f * float(d)});
        m->DrawingData.append(drawing);
    }
    for (auto _ : State) {
        f.Frame.RebuildNodeTree();
        benchmark::DoNotOptimize(f.Frame.drawList.size());
    }
    if (f.Frame.drawList.size() != 30 * 3 + 10)
        State.SkipWithError("the node tree does not hold every shape");
}

BENCHMARK(BM_BuildMoveList300With50Variations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeTree40Drawings)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv, {.ProgramFolder = true});
}
