// The update road with the real programs offscreen in a temporary install: the updater
// applies what it downloaded last time, starts the main client, downloads what the local
// platform server lists, marks its end; the main client then applies the updater's package.
#include <gtest/gtest.h>

#include <QFile>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace {

using namespace e2e;

TEST(UpdateRoad, TheUpdaterFetchesAndTheClientAppliesTheUpdatersOwnPackage)
{
    TPrivateHome home;
    // The seed data, and an updater package of version 2 listed after the lesson package.
    devserver::test::TDataDir data;
    data.Write(QStringLiteral("updates/Tolquin/tolquin.txt"), "Tolquin 2\n");
    QFile manifest(data.Path() + QStringLiteral("/updates/manifest.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    data.Write(QStringLiteral("updates/manifest.txt"),
               manifest.readAll() + "Tolquin.zip 2 0 [] Tolquin\n");

    TInstall install;
    ASSERT_TRUE(install.AddPrograms({QStringLiteral("Tolquin"), QStringLiteral("radiz")}));
    // A lesson package downloaded by an earlier run, waiting to be applied.
    updatertest::WriteZip(install.File(QStringLiteral("temp/lesson_old.zip")),
                          {{"lesson_old.txt", "old lesson\n"}});
    install.WriteRecords(QStringLiteral("configs/downloaded.ini"),
                         {QStringLiteral("lesson_old.zip 1 0 [system]")});

    TServerProcess server;
    ASSERT_TRUE(server.Start(data.Path(), install.SettingsFile(),
                             install.File(QStringLiteral("devserver.log"))))
        << server.StartFault().toStdString();

    TProgramProcess updater;
    ASSERT_TRUE(updater.Start(install.Path(), QStringLiteral("Tolquin")));
    ASSERT_TRUE(updater.WaitEnded(20000)) << updater.Output().constData();
    EXPECT_FALSE(updater.Crashed());
    EXPECT_EQ(updater.ExitCode(), 0) << updater.Output().constData();

    // What it applied at its start, before anything else.
    EXPECT_EQ(install.Read(QStringLiteral("system/lesson_old.txt")), "old lesson\n");
    EXPECT_FALSE(install.Exists(QStringLiteral("temp/lesson_old.zip")));
    EXPECT_TRUE(install.Records(QStringLiteral("configs/update.lst"))
                    .contains(QStringLiteral("lesson_old.zip 1 0 [system]")));
    // It started the client, which holds its lock.
    ASSERT_TRUE(
        WaitUntil([&] { return LockHolder(QStringLiteral("radiz"), install.Path()) > 0; }, 10000));

    // The client's 5 s poll finds the ready mark: the updater's package is unpacked and
    // recorded, the mark deleted; the lesson package stays listed for the next start.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return install.Exists(QStringLiteral("tolquin.txt")) &&
                   !install.Exists(QStringLiteral("configs/ready.ini"));
        },
        15000))
        << install.Read(QStringLiteral("devserver.log")).constData();
    EXPECT_EQ(install.Read(QStringLiteral("tolquin.txt")), "Tolquin 2\n");
    EXPECT_FALSE(install.Exists(QStringLiteral("temp/Tolquin.zip")));
    EXPECT_EQ(install.Records(QStringLiteral("configs/update.lst")),
              QStringList({QStringLiteral("lesson_old.zip 1 0 [system]"),
                           QStringLiteral("Tolquin.zip 2 0 []")}));
    EXPECT_EQ(install.Records(QStringLiteral("configs/downloaded.ini")),
              QStringList({QStringLiteral("kecheng_demo.zip 1 0 [system]")}));
    EXPECT_TRUE(install.Exists(QStringLiteral("temp/kecheng_demo.zip")));
    EXPECT_FALSE(install.Exists(QStringLiteral("system/kecheng_demo.txt")));

    // Ended by the pid its lock records.
    EXPECT_TRUE(EndLockHolder(QStringLiteral("radiz"), install.Path()));
    EXPECT_EQ(LockHolder(QStringLiteral("radiz"), install.Path()), 0);
}

} // namespace
