// The history board's opener of record files: the input is written as a ".CTN" file and
// opened into one frame kept for the run, which shows a small game with a variation before
// each input. Nothing may crash, and afterwards the frame must still work: its record and its
// move list agree on the move shown, and a replay and a move still go through.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "client/history/historyboardF.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "qtFuzzEnvironment.h"

namespace historyFileOpenFuzz {

namespace {

struct TBoard {
    TSoundRecorder Sounds;
    history::ThistoryboardFrame Frame;
    QString File;

    explicit TBoard(const QString& Folder) : File(Folder + QStringLiteral("/input.CTN"))
    {
        SetSoundRecorder(&Sounds);
        Frame.resize(1000, 700);
        Frame.Timer1.SetManual();
        Frame.Timer2.SetManual();
        Frame.InitBoard();
        Frame.SetUserInfo(1, QStringLiteral("teacher1"));
    }
};

// The move the frame shows on its main line has its row selected in the move list.
bool Agrees(history::ThistoryboardFrame& F)
{
    const go::TStepNode* shown = F.selfPu->GetCurrentStep();
    if (!shown || F.t1->Count() == 0 || F.selfPu->checkIfInBranch())
        return true;
    return F.t1->Selected && F.t1->Selected->Data() == shown;
}

} // namespace

RADIZ_FUZZ_TARGET(historyFileOpen)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static TBoard* board = new TBoard(env->Folder.path());
    env->Recorder.Clear();
    history::ThistoryboardFrame& f = board->Frame;
    // The last input's new board left 19 lines; the labels are made again only for a change.
    if (f.xBoard->BoardSize() != 19)
        f.SetBoardSize(19);
    f.SetQipu(QStringLiteral("B[DD];W[PP]<V B[QQ];W[QR];/V>;B[DP];"));
    {
        QFile file(board->File);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(reinterpret_cast<const char*>(Data), qint64(Size));
    }
    f.OpenRecordFileNamed(board->File);
    if (!Agrees(f))
        std::abort();
    // Still usable: replay both ways, a move at an empty point, the study, a new board.
    f.ReplayButton(go::rcFirst);
    f.ReplayButton(go::rcLast);
    f.ReplayButton(go::rcBackTen);
    QString step = QStringLiteral("STEP SS");
    f.msgfromboard(step);
    f.NextVariation();
    f.OpenStudy();
    f.CloseStudy();
    f.NewBoard(6);
    if (f.selfPu->GetCurrentStep() != nullptr || f.t1->Count() != 0)
        std::abort();
    return 0;
}

} // namespace historyFileOpenFuzz
