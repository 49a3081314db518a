// The updater's start block. Software drawing is chosen before the application exists when
// system/invalid.txt is there; the rest (the single-instance check, the window, the start
// sequence and the message loop) is the updater library's.
#include <QApplication>

#include "platform/os/graphicsSwitch.h"
#include "platform/os/process.h"
#include "updater/Unit2.h"

int main(int argc, char** argv)
{
    const QString folder = RunningExecutableFolder();
    ApplyGraphicsSwitch(folder);
    QApplication app(argc, argv);
    return updater::RunUpdater(folder);
}
