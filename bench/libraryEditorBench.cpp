// The homework program's library board editor on a record of 300 moves: a main line of 240
// moves played by the rules with 20 variations of three moves. The record loaded into the
// board and the move tree (SetQipu: the tree built, the board at the last move), and one move
// entered at the end of the main line with its tree row (the board's word, the move placed,
// the row added and selected). The editor is 1000 x 700, offscreen.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "bench/benchGame.h"
#include "homework/FrameTip.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "platform/media/sound.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace {

const QString& Record()
{
    static const QString text = bench::GameWithVariations(240, 3, 12, 20, 3);
    return text;
}

struct TEditor {
    TSoundRecorder Sounds;
    TMessageRecorder Messages;
    homework::THomeworkContext Context;
    homework::TTipFrame Tip;
    std::unique_ptr<homework::ThistoryboardFrame> Frame;

    TEditor()
    {
        SetSoundRecorder(&Sounds);
        SetMessageService(&Messages);
        Context.ProgramFolder = ProgramFolder();
        Context.CurrentUserName = QStringLiteral("teacher1");
        Context.TipFrame = &Tip;
        Tip.Timer1.SetManual();
        Frame = std::make_unique<homework::ThistoryboardFrame>(Context);
        Frame->resize(1000, 700);
        Frame->Timer2.SetManual();
        Frame->InitBoard();
        Frame->SetBoardSize(19);
        Frame->SetQipu(Record());
    }
    ~TEditor()
    {
        Frame.reset();
        SetSoundRecorder(nullptr);
        SetMessageService(nullptr);
    }
    // An empty point of the position shown, as the board's two letters.
    QString EmptyPoint() const
    {
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 19; ++x)
                if (Frame->xBoard->RulesBoard().Board[y][x] == 0)
                    return go::GetCorLetter(uint8_t(x + 1)) + go::GetCorLetter(uint8_t(y + 1));
        return {};
    }
};

void BM_LoadRecord300In20Variations(benchmark::State& State)
{
    TEditor e;
    for (auto _ : State) {
        e.Frame->SetQipu(Record());
        benchmark::DoNotOptimize(e.Frame->t1->Count());
    }
    if (e.Frame->t1->Count() != 240 + 20 * 4 || e.Frame->selfPu->GetCurrentSteps() != 240)
        State.SkipWithError("the tree does not hold every move and heading");
}

void BM_AddMoveWithTreeRow(benchmark::State& State)
{
    TEditor e;
    const QString point = e.EmptyPoint();
    const int32_t rows = e.Frame->t1->Count();
    for (auto _ : State) {
        QString word = QStringLiteral("STEP ") + point;
        e.Frame->msgfromboard(word);
        State.PauseTiming();
        if (e.Frame->t1->Count() != rows + 1)
            State.SkipWithError("the move got no row");
        e.Frame->UndoMove();
        State.ResumeTiming();
    }
}

BENCHMARK(BM_LoadRecord300In20Variations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddMoveWithTreeRow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
