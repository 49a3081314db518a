// Sabrune, the student's voice classroom: the start block. One instance per program folder;
// the launch record is the first argument and the password arrives on standard input from
// the program that started it.
#include <QApplication>
#include <QFile>
#include <memory>

#include "classroom/MainUnit.h"
#include "classroom/XBoardFrame.h"
#include "classroom/tcpClassSocket.h"
#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

namespace {
const QString StartTitle = QStringLiteral("提示");

// When RADIZ_MESSAGE_LOG names a file, every message is appended to it as the title, a tab
// and the text on one line, and answered with the box's first button, so that a test can run
// the program without a screen and read what it said.
class TMessageLog : public TMessageService {
public:
    explicit TMessageLog(QString FileName) : FFileName(std::move(FileName)) {}

    TModalResult Show(const TMessageRecord& Message) override
    {
        QFile log(FFileName);
        if (log.open(QIODevice::Append))
            log.write((Message.Title + u'\t' + Message.Text + u'\n').toUtf8());
        return FAnswers.Show(Message);
    }

private:
    QString FFileName;
    TMessageRecorder FAnswers; // answers as the recorder does: the first button
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("语音教室学生端"));
    std::unique_ptr<TMessageLog> log;
    if (const QString file = qEnvironmentVariable("RADIZ_MESSAGE_LOG"); !file.isEmpty()) {
        log = std::make_unique<TMessageLog>(file);
        SetMessageService(log.get());
    }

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
