// The library board editor's readers of records: the input is shown as a record stream (the
// host's SetQipu), opened as a ".CTN" file and loaded as a library problem's record (as the
// problem-library host sends it), in one editor kept for the run, which holds a
// small problem with a variation before each input. Nothing may crash, and the editor must
// still work afterwards: its record and its move tree agree on the move shown, a move is
// entered, a line's last move is marked and a variation deleted.
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzzTarget.h"
#include "homework/FrameTip.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "homework/uChessLibaraySystemF.h"
#include "platform/media/sound.h"
#include "platform/rtl/streams.h"
#include "qtFuzzEnvironment.h"

namespace libraryEditorRecordFuzz {

namespace {

struct TEditor {
    TSoundRecorder Sounds;
    homework::THomeworkContext Context;
    homework::TTipFrame Tip;
    homework::ThistoryboardFrame* Frame = nullptr;
    QString File;

    explicit TEditor(const QString& Folder) : File(Folder + QStringLiteral("/input.CTN"))
    {
        SetSoundRecorder(&Sounds);
        Context.ProgramFolder = Folder + u'/';
        Context.CurrentUserName = QStringLiteral("teacher1");
        Context.TipFrame = &Tip;
        Tip.Timer1.SetManual();
        Frame = new homework::ThistoryboardFrame(Context);
        Frame->resize(1000, 700);
        Frame->InitBoard();
        // An open library of the teacher's, its one problem's record set by each input.
        homework::TCMSLibrary* lib = Frame->Library().Items.AddItem(QStringLiteral("11"));
        lib->Name = QStringLiteral("fuzz");
        lib->UserName = Context.CurrentUserName;
        Problem = lib->PrjContent.AddItem(QStringLiteral("p1"));
        Problem->NeedUpdate = false;
        Frame->FCurrentLibID = lib->ID;
        Frame->CurrentLibName = lib->Name;
    }
    homework::TCMSQuestion* Problem = nullptr;
};

// The move the editor shows on its main line has its row selected in the move tree (a
// problem's solution and reference lines, where a load leaves the record, have no rows).
bool Agrees(homework::ThistoryboardFrame& F)
{
    const go::TStepNode* shown = F.selfPu->GetCurrentStep();
    if (!shown || F.selfPu->checkIfInBranch())
        return true;
    for (int32_t i = 0; i < F.t1->Count(); ++i) {
        if (F.t1->Items(i)->Data() == shown)
            return F.t1->Selected == F.t1->Items(i);
    }
    return true;
}

// The editor is still usable: a move, a line's end marked, a variation walked and deleted.
void StillWorks(homework::ThistoryboardFrame& F)
{
    F.ReplayButton(go::rcFirst);
    F.ReplayButton(go::rcLast);
    QString step = QStringLiteral("STEP SS");
    F.msgfromboard(step);
    if (F.t1->Count() > 0) {
        auto* last = static_cast<TSelfListItem_qipu*>(F.t1->Items(F.t1->Count() - 1));
        F.SetLineEnd(go::tneSolve);
        F.t1->Selected = last;
        F.RowMouseUp(last, Qt::LeftButton);
    }
    F.NextVariation();
    if (F.t1->Selected && F.t1->Selected->parent && !F.t1->Selected->parent->Data()) {
        F.t1->Selected = F.t1->Selected->parent;
        F.DeleteVariation();
    }
    if (!Agrees(F))
        std::abort();
}

} // namespace

RADIZ_FUZZ_TARGET(libraryEditorRecord)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static TEditor* editor = new TEditor(env->Folder.path());
    env->Recorder.Clear();
    homework::ThistoryboardFrame& f = *editor->Frame;
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));

    // The last input's new board left 19 lines; the labels are made again only for a change.
    if (f.xBoard->BoardSize() != 19)
        f.SetBoardSize(19);
    f.SetQipu(QStringLiteral("B[DD];W[PP]<V B[QQ];W[QR];/V>;B[DP];"));
    TMemoryStream stream(bytes);
    f.SetQipu(stream);
    if (!Agrees(f))
        std::abort();
    StillWorks(f);

    {
        QFile file(editor->File);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(bytes);
    }
    f.OpenRecordFileNamed(editor->File);
    if (!Agrees(f))
        std::abort();
    StillWorks(f);

    f.SetQipu(QStringLiteral("B[DD];W[PP];"));
    editor->Problem->ChessData = std::make_unique<TMemoryStream>(bytes);
    f.DoLoadChessDataLogic(editor->Problem);
    if (!Agrees(f))
        std::abort();
    StillWorks(f);
    f.NewBoard(6);
    if (f.selfPu->GetCurrentStep() != nullptr || f.t1->Count() != 0)
        std::abort();
    return 0;
}

} // namespace libraryEditorRecordFuzz
