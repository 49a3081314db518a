#include "client/shell/programBlock.h"

#include <QApplication>

#include "platform/os/singleInstance.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"
#include "updater/launchWord.h"

int RunProgramBlock(const TProgramBlock& Block)
{
    const QString startTitle = QStringLiteral("提示");
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qelvar"));
    TSingleInstance instance(QStringLiteral("radiz"), Block.ProgramFolder);
    // A lock file that cannot be made stops no start; only a running holder does.
    if (!instance.Acquire() && instance.ErrorText().isEmpty()) {
        MessageDlg(QStringLiteral("Qelvar已经运行!"), TMsgButtons::OK, startTitle);
        return 0;
    }
    TForm2::TOptions options;
    options.ProgramFolder = Block.ProgramFolder;
    options.Settings = TPlatformSettings::Load(Block.ProgramFolder);
    options.LobbyFactory = Block.LobbyFactory;
    if (Block.AdjustOptions)
        Block.AdjustOptions(options);
    TForm2 form(options);
    if (Block.Arguments.value(0) != QString::fromUtf16(updater::LaunchWord)) {
        MessageDlg(QStringLiteral("请运行同目录下的Tolquin.exe文件"), TMsgButtons::OK, startTitle);
        return 0;
    }
    if (Block.Run)
        return Block.Run(form);
    // The window snaps back below 1000 x 720: that is its normal size too.
    ShowMaximisedWindow(form, QSize(1000, 720));
    return QApplication::exec();
}
