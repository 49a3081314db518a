// Pindrel, the level challenge: the start block. The main client starts it from its user
// centre with the launch record as the first argument and hands it later records through the
// marker file. A start the form cannot run ends at once with exit code 1, the reason on
// standard error.
#include <QApplication>
#include <cstdio>
#include <memory>

#include "challenge/chuangguan.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/messageLog.h"
#include "platform/ui/windowPlacement.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("闯关夺宝"));
    const std::unique_ptr<TMessageLog> log = InstallMessageLogFromEnvironment();

    challenge::TForm1::TOptions options;
    options.Settings = TPlatformSettings::Load(ProgramFolder());
    int rc = 1;
    {
        challenge::TForm1 form(std::move(options));
        if (!form.FormCreate(QCoreApplication::arguments())) {
            std::fprintf(stderr, "Pindrel: %s\n", form.StartFault.toUtf8().constData());
        } else {
            // The run script's smoke run and the tests wait for this line.
            std::fprintf(stderr, "Pindrel: started for %s\n", form.UserName.toUtf8().constData());
            std::fflush(stderr);
            ShowMaximisedWindow(
                form, QSize(challenge::TForm1::DesignWidth, challenge::TForm1::DesignHeight));
            rc = app.exec();
        }
    }
    SetMessageService(nullptr);
    return rc;
}
