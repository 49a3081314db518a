// Ostelin, the chat and announcement tool: the start block. Software drawing is chosen before
// the application exists when system/invalid.txt is there; one instance per program folder;
// the launch record is the first argument and is checked before the window is made, so a
// start without one connects nowhere; the password arrives on standard input from the
// program that started it, never in the record. The platform's critical-error dialogs that the
// block would switch off have no counterpart here.
#include <QApplication>
#include <memory>

#include "chat/chatMain.h"
#include "platform/os/graphicsSwitch.h"
#include "platform/os/process.h"
#include "platform/os/settings.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/messageLog.h"
#include "platform/ui/windowPlacement.h"

int main(int argc, char** argv)
{
    ApplyGraphicsSwitch(RunningExecutableFolder());
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QString::fromUtf16(chat::ApplicationTitle));
    const std::unique_ptr<TMessageLog> log = InstallMessageLogFromEnvironment();
    const QString title = QString::fromUtf16(chat::StartTitle);

    TSingleInstance instance(QStringLiteral("Ostelin"), ProgramFolder());
    if (!instance.Acquire() && instance.ErrorText().isEmpty()) {
        MessageDlg(QString::fromUtf16(chat::AlreadyRunningText), TMsgButtons::OK, title);
        SetMessageService(nullptr);
        return 0;
    }
    const QStringList args = QCoreApplication::arguments();
    chat::TChatMainSetup setup;
    setup.Record = chat::TLaunchRecord::Parse(args.size() > 1 ? args[1] : QString());
    if (!setup.Record.Usable()) {
        MessageDlg(QString::fromUtf16(chat::NoRecordText), TMsgButtons::OK, title);
        SetMessageService(nullptr);
        return 0;
    }
    setup.Record.Password = ReceiveSecret();
    setup.Settings = TPlatformSettings::Load(ProgramFolder());
    int rc = 0;
    {
        chat::TForm2 form(std::move(setup));
        ShowNormalWindow(form, QSize(chat::TForm2::ClientWidth, chat::TForm2::ClientHeight));
        rc = app.exec();
    }
    SetMessageService(nullptr);
    return rc;
}
