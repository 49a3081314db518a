// The uninstaller's start block: the application with its title, the window (which checks at
// once that it runs from the recorded install folder and otherwise ends without a word), and
// the message loop. The removal's closing step runs as the window closes.
#include <QApplication>

#include "platform/ui/windowPlacement.h"
#include "uninstall/Unit1.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Qelvar卸载"));
    TForm1 form(QCoreApplication::applicationFilePath());
    if (form.Terminated())
        return 0;
    ShowNormalWindow(form);
    return app.exec();
}
