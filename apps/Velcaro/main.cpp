// Velcaro, the homework program: the start block. The main client starts it with the launch
// record as the first argument; a second start while one runs hands its record over through
// the marker file and ends.
#include <QApplication>
#include <QTextStream>
#include <cstdio>
#include <memory>

#include "homework/ChooseHomeWork.h"
#include "homework/CustomedHttpThread.h"
#include "homework/FrameTip.h"
#include "homework/launchRecord.h"
#include "homework/mainfrm.h"
#include "homework/programFrames.h"
#include "platform/os/graphicsSwitch.h"
#include "platform/os/settings.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/messageLog.h"
#include "platform/ui/windowPlacement.h"

int main(int argc, char** argv)
{
    ApplyGraphicsSwitch();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qelvar作业系统"));
    const std::unique_ptr<TMessageLog> log = InstallMessageLogFromEnvironment();

    const QStringList args = QCoreApplication::arguments();
    const QString record = args.size() > 1 ? args[1].trimmed() : QString();
    if (record.isEmpty()) {
        MessageDlg(QStringLiteral("请运行同目录下的Tolquin.exe文件"), TMsgButtons::OK,
                   QStringLiteral("提示"));
        SetMessageService(nullptr);
        return 0;
    }

    const QString folder = ProgramFolder();
    TSingleInstance instance(QStringLiteral("Velcaro"), folder);
    if (!instance.Acquire() && instance.ErrorText().isEmpty()) {
        // The running program takes the record over at its next poll.
        const bool written = homework::WriteMarkerFile(folder, args[1]);
        SetMessageService(nullptr);
        return written ? 0 : 1;
    }

    auto tip = std::make_unique<homework::TTipFrame>();
    const TPlatformSettings settings = TPlatformSettings::Load(folder);
    homework::TForm1::TOptions options;
    options.ProgramFolder = folder;
    options.LaunchRecord = args[1];
    options.WebServiceUrl = settings.WebUrl(settings.MainWebHost, QString());
    options.LibraryUrl = options.WebServiceUrl;
    options.TipFrame = tip.get();
    homework::BindProgramFrames(options);
    options.StartPageFactory =
        [made = options.StartPageFactory](homework::THomeworkContext& Context, QWidget* Parent) {
            homework::TStartPageBase* page = made(Context, Parent);
            // The run script's smoke run checks that the covers came from the package.
            if (const auto* start = dynamic_cast<homework::TChooseWorkFrame*>(page)) {
                std::fprintf(stderr, "Velcaro: start page: %d covers\n",
                             int(start->FBookWorkIconList.size()));
                std::fflush(stderr);
            }
            return page;
        };
    // The run script's smoke run waits for these lines.
    options.OnPageDue = [](const QString& Page) {
        std::fprintf(stderr, "Velcaro: page due: %s\n", Page.toUtf8().constData());
        std::fflush(stderr);
    };
    options.OnPageOpened = [](const QString& Page) {
        std::fprintf(stderr, "Velcaro: page open: %s\n", Page.toUtf8().constData());
        std::fflush(stderr);
    };
    int rc = 0;
    {
        homework::TForm1 form(std::move(options));
        ShowMaximisedWindow(form,
                            QSize(homework::TForm1::DesignWidth, homework::TForm1::DesignHeight));
        rc = app.exec();
    }
    tip.reset();
    homework::THttpThreadRunner::ReleaseInstance();
    SetMessageService(nullptr);
    return rc;
}
