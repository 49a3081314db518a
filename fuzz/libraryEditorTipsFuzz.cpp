// The library board editor's tips: the input's first byte chooses whether the rest is the
// whole tips package or the text of its member tip.txt; the editor kept for the run reads it
// as its first showing does. Nothing may crash; either the splash shows a tip, which "换 一 个"
// walks until it has shown every line, or the question comes at once; closing the splash asks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/zipPackage.h"
#include "fuzz/fuzzTarget.h"
#include "homework/FrameTip.h"
#include "homework/historyboardF.h"
#include "homework/homeworkContext.h"
#include "platform/rtl/streams.h"
#include "qtFuzzEnvironment.h"

namespace libraryEditorTipsFuzz {

namespace {

struct TEditor {
    homework::THomeworkContext Context;
    homework::TTipFrame Tip;
    homework::ThistoryboardFrame* Frame = nullptr;
    int32_t Draw = 0;

    explicit TEditor(const QString& Folder)
    {
        Context.ProgramFolder = Folder + u'/';
        Context.TipFrame = &Tip;
        Context.RandomSource = [this](int32_t Low, int32_t High) {
            return Low + (High > Low ? Draw % (High - Low + 1) : 0);
        };
        Tip.Timer1.SetManual();
        Frame = new homework::ThistoryboardFrame(Context);
        Frame->resize(1000, 700);
    }
    bool Asking() const
    {
        return !Tip.lyt_showMessage->isHidden() &&
               Tip.txt_msgContent->text() == homework::CreateOrOpenQuestion;
    }
};

} // namespace

RADIZ_FUZZ_TARGET(libraryEditorTips)
{
    static TQtFuzzEnvironment* env = new TQtFuzzEnvironment;
    static TEditor* editor = new TEditor(env->Folder.path());
    env->Recorder.Clear();
    if (Size == 0)
        return 0;
    homework::ThistoryboardFrame& f = *editor->Frame;
    const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    editor->Draw = Data[0] >> 1;
    QByteArray package = rest;
    if (Data[0] & 1) {
        try {
            package = BuildPackage({{QStringLiteral("tip.txt"), rest}}, 1);
        } catch (const Exception&) {
            return 0;
        }
    }
    TMemoryStream stream(package);
    try {
        forzuoye::UpPackageFromStream(stream, f.FTipManager);
    } catch (const Exception&) {
        f.FTipManager.reset();
    }
    editor->Tip.CloseDlg();
    f.FIsFirstOpenTip = true;
    f.InitBoard();
    if (f.lyt_splash->isHidden()) {
        if (!editor->Asking())
            std::abort();
        return 0;
    }
    if (f.txt_helpContainer->text().isEmpty() || editor->Asking())
        std::abort();
    for (qsizetype k = 0; k < f.FTipList.size() && f.ubtn_nextTip->isEnabled(); ++k)
        f.ubtn_nextTipClick();
    if (f.ubtn_nextTip->isEnabled())
        std::abort();
    f.ubtn_closeClick();
    if (!f.lyt_splash->isHidden() || !editor->Asking() || f.FTipManager)
        std::abort();
    return 0;
}

} // namespace libraryEditorTipsFuzz
