// Marvesk, the match client: the start block. Software drawing is chosen before the application
// exists when system/invalid.txt is there; the launch record is the first argument and its
// password arrives on standard input from the program that started it. There is no
// single-instance guard: the main client hands a running copy its records through the marker
// file. The platform's critical-error dialogs that the block would switch off have no
// counterpart here.
#include <QApplication>
#include <memory>

#include "match/hall/mainf.h"
#include "platform/os/graphicsSwitch.h"
#include "platform/os/process.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/messageLog.h"
#include "platform/ui/windowPlacement.h"

int main(int argc, char** argv)
{
    ApplyGraphicsSwitch(RunningExecutableFolder());
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(match::mainf::ApplicationTitle);
    const std::unique_ptr<TMessageLog> log = InstallMessageLogFromEnvironment();

    const QStringList args = QCoreApplication::arguments();
    match::mainf::TMainFormSetup setup;
    setup.LaunchRecord = args.size() > 1 ? args[1] : QString();
    if (setup.LaunchRecord.trimmed().isEmpty()) {
        MessageDlg(match::mainf::NoRecordText, TMsgButtons::OK);
        SetMessageService(nullptr);
        return 0;
    }
    setup.Password = ReceiveSecret();
    match::mainf::Tmainfrm form(std::move(setup));
    if (form.EndRequested()) {
        SetMessageService(nullptr);
        return 0;
    }
    ShowMaximisedWindow(form);
    const int rc = app.exec();
    SetMessageService(nullptr);
    return rc;
}
