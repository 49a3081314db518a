// The updater's main path against the local platform server's update service and download
// server, started as a program on free ports.
#ifdef DEVSERVER_PROGRAM
#include "platform/ui/testmain/testPaths.h"
#include <QProcess>
#include <gtest/gtest.h>

#include "platform/os/settings.h"
#include "updater/Unit2.h"
#include "updaterTestSupport.h"

using namespace updater;
using updatertest::TProgramFolder;
using updatertest::WaitUntil;

namespace {
// The server, ended with the test.
struct TDevServerProcess {
    QProcess Process;
    ~TDevServerProcess()
    {
        Process.terminate();
        if (!Process.waitForFinished(3000))
            Process.kill();
    }
};

// Runs one updater start in Folder to its end, standing in for Timer1's pauses.
bool runUpdater(const TProgramFolder& Folder)
{
    TForm2 form(Folder.Path(), TPlatformSettings::Load(Folder.Path()));
    form.FormCreate();
    return WaitUntil(
        [&] {
            if (form.Timer1.isActive())
                form.Timer1Timer();
            return form.Ended();
        },
        10000);
}
} // namespace

TEST(UpdaterOnDevServer, FetchesTheListedPackageAndAppliesItAtTheNextStart)
{
    TProgramFolder folder;
    TDevServerProcess server;
    server.Process.start(testpaths::BuildPath(DEVSERVER_PROGRAM),
                         {"--ports", "auto", "--data", testpaths::SourcePath(DEVSERVER_DATA),
                          "--log", folder.File("devserver.log"), "--write-settings",
                          folder.File("configs/platform.ini")});
    ASSERT_TRUE(server.Process.waitForStarted(3000));
    // The server makes its seeded media before it writes the settings: seconds under the
    // sanitizers on a busy machine.
    ASSERT_TRUE(WaitUntil([&] { return folder.Exists("configs/platform.ini"); }, 30000));

    ASSERT_TRUE(runUpdater(folder));
    EXPECT_EQ(folder.Records("configs/downloaded.ini"),
              QStringList({"kecheng_demo.zip 1 0 [system]"}));
    EXPECT_TRUE(folder.Exists("temp/kecheng_demo.zip"));
    EXPECT_TRUE(folder.Exists("configs/ready.ini"));
    // Both challenges were answered by the shared rules.
    const QByteArray log = folder.Read("devserver.log");
    EXPECT_TRUE(log.contains("300001 answer right")) << log.constData();
    EXPECT_FALSE(log.contains("wrong")) << log.constData();

    // The next start applies it and, the version now installed, fetches nothing.
    ASSERT_TRUE(runUpdater(folder));
    EXPECT_TRUE(folder.Exists("system/kecheng_demo.txt"));
    EXPECT_FALSE(folder.Exists("temp/kecheng_demo.zip"));
    EXPECT_EQ(folder.Records("configs/update.lst"), QStringList({"kecheng_demo.zip 1 0 [system]"}));
    EXPECT_TRUE(folder.Records("configs/downloaded.ini").isEmpty());
    EXPECT_TRUE(folder.Exists("configs/ready.ini"));
}
#endif
