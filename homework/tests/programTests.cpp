/*
 * Starts the built program as a real process and judges it from outside, by its exit code, message
 * log, marker file and instance holder. TVelcaroInstall gives a test its own temporary folder with
 * a copy of the executable, and Start runs that copy with the log's path and an offscreen display
 * in its environment. Successive runs share one log, which Said reads back whole. The code is
 * compiled where VELCARO_EXE is defined.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "homework/launchRecord.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/singleInstance.h"
#include "platform/ui/testmain/testPaths.h"

#ifdef VELCARO_EXE
namespace {

// A program folder holding a copy of the program; its messages go to a log beside it.
struct TVelcaroInstall {
    QTemporaryDir Dir;
    QString Exe;
    QString Log;

    TVelcaroInstall()
    {
        Exe = Dir.filePath(QStringLiteral("Velcaro"));
        Log = Dir.filePath(QStringLiteral("messages.log"));
        QFile::copy(testpaths::BuildPath(VELCARO_EXE), Exe);
        QFile::setPermissions(Exe, QFile::permissions(Exe) | QFileDevice::ExeOwner);
    }
    std::unique_ptr<QProcess> Start(const QStringList& Arguments)
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("RADIZ_MESSAGE_LOG"), Log);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(Dir.path());
        p->start(Exe, Arguments);
        return p;
    }
    QString Said()
    {
        QFile f(Log);
        // A log that cannot be opened reads as an empty string, just like a run that said nothing.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST(VelcaroProgram, WithoutARecordItOnlySaysWhereToStart)
{
    TVelcaroInstall install;
    for (const QStringList& args : {QStringList(), QStringList({QStringLiteral("  ")})}) {
        auto p = install.Start(args);
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    // One line from the run without arguments and one from the run with a blank argument, both in
    // the same log.
    EXPECT_EQ(install.Said(), QStringLiteral("提示\t请运行同目录下的Tolquin.exe文件\n"
                                             "提示\t请运行同目录下的Tolquin.exe文件\n"));
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("Velcaro"), install.Dir.path() + u'/').Held);
}

TEST(VelcaroProgram, ASecondStartHandsItsRecordToTheFirst)
{
    TVelcaroInstall install;
    const QString folder = install.Dir.path() + u'/';
    auto first = install.Start({QStringLiteral("teacher`s`2")});
    // The second process starts once the first holds the instance for this folder; started
    // together, either could come first.
    ASSERT_TRUE(loopback::WaitUntil(
        [&] { return FindInstanceHolder(QStringLiteral("Velcaro"), folder).Held; }, 30000));
    auto second = install.Start({QStringLiteral("other`s`3")});
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 0);
    // The first takes the marker file over at its next poll and deletes it.
    const QString marker = homework::MarkerFilePath(folder);
    EXPECT_TRUE(loopback::WaitUntil([&] { return QDir(folder + "system").exists(); }, 10000));
    EXPECT_TRUE(loopback::WaitUntil([&] { return !QFile::exists(marker); }, 30000));
    EXPECT_EQ(first->state(), QProcess::Running);
    // The first process does not end by itself here, so it is killed and waited for before the
    // temporary folder goes.
    first->kill();
    first->waitForFinished(30000);
}

} // namespace
#endif
