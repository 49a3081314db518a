// The main of every test executable: a headless application, no sound device, and a message
// recorder in place of the dialogs so no test can block, and a browser recorder so no test
// opens a page.
#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/os/browser.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    // The stand-in tones the tests and the programs they start encode are kept in the build
    // folder, made once for the whole suite.
    if (!qEnvironmentVariableIsSet("RADIZ_TONE_CACHE") && !testpaths::BuildDir().isEmpty())
        qputenv("RADIZ_TONE_CACHE", QFile::encodeName(testpaths::BuildPath("test-cache/tones")));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    TMessageRecorder recorder;
    SetMessageService(&recorder);
    TBrowserRecorder browser;
    SetBrowserRecorder(&browser);
    const int rc = RUN_ALL_TESTS();
    // What the last test handed to deleteLater goes now: the application drops its pending
    // events when it ends, and the leak check would count those objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetBrowserRecorder(nullptr);
    SetMessageService(nullptr);
    return rc;
}
