// radiz, the main client: the program block. Software drawing is chosen before the
// application exists when system/invalid.txt is there; then the single-instance lock, the
// main form and the launch word (client/shell/programBlock.h). The platform's critical-error
// dialogs that the block would switch off have no counterpart here. The page frames that live
// in folders above the shell, and the frames the user centre hosts, are bound as the user
// centre's folder binds them (client/user/programPages.h).
#include <QApplication>

#include "client/shell/programBlock.h"
#include "client/user/programPages.h"
#include "platform/os/graphicsSwitch.h"
#include "platform/os/process.h"

int main(int argc, char** argv)
{
    const QString folder = RunningExecutableFolder();
    ApplyGraphicsSwitch(folder);
    QApplication app(argc, argv);
    TProgramBlock block;
    block.ProgramFolder = folder;
    block.Arguments = QCoreApplication::arguments().mid(1);
    block.AdjustOptions = BindProgramPages;
    return RunProgramBlock(block);
}
