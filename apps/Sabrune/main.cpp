// Sabrune, the student's voice classroom: the start block. One instance per program folder;
// the launch record is the first argument and the password arrives on standard input from
// the program that started it.
#include <QApplication>
#include <memory>

#include "classroom/MainUnit.h"
#include "classroom/XBoardFrame.h"
#include "classroom/tcpClassSocket.h"
#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/messageLog.h"
#include "platform/ui/windowPlacement.h"

namespace {
const QString StartTitle = QStringLiteral("提示");
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("语音教室学生端"));
    const std::unique_ptr<TMessageLog> log = InstallMessageLogFromEnvironment();

    TSingleInstance instance(QStringLiteral("Sabrune"), ProgramFolder());
    if (!instance.Acquire() && instance.ErrorText().isEmpty()) {
        MessageDlg(QStringLiteral("语音教室学生端已经运行!"), TMsgButtons::OK, StartTitle);
        return 0;
    }
    const QStringList args = QCoreApplication::arguments();
    const QString record = args.size() > 1 ? args[1] : QString();
    if (record.isEmpty()) {
        MessageDlg(QStringLiteral("请先运行Qelvar"), TMsgButtons::OK, StartTitle);
        return 0;
    }

    classroom::TYYFormSetup setup;
    setup.LaunchRecord = record;
    setup.Password = ReceiveSecret();
    setup.SocketFactory = classroom::MakeTcpClassSocket;
    setup.BoardFrameFactory = classroom::MakeWQBoardFrame;
    classroom::TYYForm form(std::move(setup));
    if (!form.EndRequested())
        ShowMaximisedWindow(form);
    const int rc = app.exec();
    SetMessageService(nullptr);
    return rc;
}
