// The main form over a real TCP connection to a scripted classroom server on loopback, and the
// program itself started as the main client starts it.
#include "platform/ui/testmain/testPaths.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

#include "classTestUtil.h"
#include "classroom/tcpClassSocket.h"
#include "platform/os/process.h"
#include "scriptedPeer.h"

using namespace class_test;

namespace {

const QByteArray Login = QByteArray::fromHex("0b000000"
                                             "01"
                                             "03737475"
                                             "057061737335");
const QByteArray EnterRoom5 = QByteArray::fromHex("05000000"
                                                  "02"
                                                  "05000000");

QString recordFor(uint16_t Port)
{
    return QString::fromUtf8("stu`学生甲``127.0.0.1`%1`5`围棋一班`tea`老师乙").arg(Port);
}

TEST(ClassLoopback, FormLogsInEntersTheRoomAndNoticesTheServerGoing)
{
    TScriptedPeer peer;
    QTemporaryDir folder;
    SetProgramFolder(folder.path());
    MessageRecorder()->Clear();
    auto calls = std::make_shared<QStringList>();
    int ends = 0;
    classroom::TYYFormSetup setup;
    setup.LaunchRecord = recordFor(peer.Port());
    setup.Password = TestPassword;
    setup.SocketFactory = classroom::MakeTcpClassSocket;
    setup.BoardFrameFactory = [&](QWidget* Host, classroom::TClassroomState&) {
        return std::make_unique<TRecordingFrame>(Host, calls);
    };
    setup.RunsLinkThread = false;
    setup.OnEndProgram = [&] { ++ends; };
    classroom::TYYForm form(std::move(setup));
    ASSERT_TRUE(form.LinkThread());
    const auto cycle = [&] {
        if (form.LinkThread())
            form.LinkThread()->RunCycle();
        form.Timer1Timer();
    };

    // The log-in left before the form was made.
    ASSERT_TRUE(peer.WaitForBytes(Login.size()));
    EXPECT_EQ(peer.Received, Login);
    // Accepted log-in, split over two writes; the next cycle sends the room entry.
    const QByteArray accepted = Frame(1, U32(1));
    ASSERT_TRUE(peer.Send(accepted.left(3)));
    cycle();
    ASSERT_TRUE(peer.Send(accepted.mid(3) + Frame(10)));
    ASSERT_TRUE(TScriptedPeer::Wait([&] {
        cycle();
        return peer.Received.size() >= Login.size() + EnterRoom5.size();
    }));
    EXPECT_EQ(peer.Received.mid(Login.size()), EnterRoom5);
    ASSERT_TRUE(peer.Send(Frame(2, U32(0) + U32(1))));
    ASSERT_TRUE(TScriptedPeer::Wait([&] {
        cycle();
        return !calls->isEmpty();
    }));
    EXPECT_EQ(calls->value(0), QString::fromUtf8("SetRoomInfo 5`围棋一班`老师乙`tea"));

    // The server goes away: the link is lost and the frame is told.
    peer.Drop();
    ASSERT_TRUE(TScriptedPeer::Wait([&] {
        cycle();
        return calls->contains("SetSocketError");
    }));
    EXPECT_FALSE(form.LinkThread());
    EXPECT_EQ(ends, 0);
    SetProgramFolder({});
}

#ifdef SABRUNE_EXE
// A program folder holding a copy of the program and its picture package.
struct TInstall {
    QTemporaryDir Dir;
    QTemporaryDir LogDir;
    QString Exe;

    TInstall()
    {
        Exe = Dir.filePath("Sabrune");
        QFile::copy(testpaths::BuildPath(SABRUNE_EXE), Exe);
        QFile::setPermissions(Exe, QFile::permissions(Exe) | QFileDevice::ExeOwner);
        QDir(Dir.path()).mkpath("vexa");
        QFile::copy(testpaths::BuildPath(CLASS_ASSETS_DIR "/vexa/imagesource_student.dat"),
                    Dir.filePath("vexa/imagesource_student.dat"));
    }
    // Starts the program with the arguments and the secret through the private channel;
    // its messages go to Log.
    int64_t Start(const QStringList& Arguments, const QString& Log, const QString& Secret)
    {
        qputenv("RADIZ_MESSAGE_LOG", LogDir.filePath(Log).toUtf8());
        const int64_t pid = StartDetachedWithSecret({Exe, Arguments, Dir.path()}, Secret);
        qunsetenv("RADIZ_MESSAGE_LOG");
        return pid;
    }
    QString Said(const QString& Log)
    {
        QFile f(LogDir.filePath(Log));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Whether any file under the program folder holds Bytes.
    bool FolderHolds(const QByteArray& Bytes)
    {
        QDirIterator it(Dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(Bytes))
                return true;
        }
        return false;
    }
};

bool ended(int64_t Pid)
{
    return TScriptedPeer::Wait([&] { return !IsProcessAlive(Pid); }, 20000);
}

TEST(SabruneProgram, LogsInEntersTheRoomAndRunsOncePerFolder)
{
    TScriptedPeer peer;
    TInstall install;
    const QString password = TestPassword;
    const int64_t first = install.Start({recordFor(peer.Port())}, "first", password);
    ASSERT_GT(first, 0);
    ASSERT_TRUE(peer.WaitForBytes(Login.size()));
    EXPECT_EQ(peer.Received, Login);
    ASSERT_TRUE(peer.Send(Frame(1, U32(1))));
    ASSERT_TRUE(peer.WaitForBytes(Login.size() + EnterRoom5.size()));
    EXPECT_EQ(peer.Received.mid(Login.size(), EnterRoom5.size()), EnterRoom5);

    // A second start from the same folder says so and leaves the first alone.
    const int64_t second = install.Start({recordFor(peer.Port())}, "second", password);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(install.Said("second"), QString::fromUtf8("提示\t语音教室学生端已经运行!\n"));
    EXPECT_EQ(peer.Connections, 1);
    EXPECT_TRUE(IsProcessAlive(first));

    // The password is in no argument list, no message and no file of the program folder.
    QFile cmdline(QString("/proc/%1/cmdline").arg(first));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cmdline.readAll().contains(password.toUtf8()));
    EXPECT_FALSE(install.FolderHolds(password.toUtf8()));
    EXPECT_FALSE(install.Said("first").contains(password));
    EXPECT_EQ(install.Said("first"), "");

    ::kill(pid_t(first), SIGTERM);
    EXPECT_TRUE(ended(first));
}

TEST(SabruneProgram, StartWithoutARecordSaysOnlyThatAndEnds)
{
    TScriptedPeer peer;
    TInstall install;
    const int64_t pid = install.Start({}, "bare", TestPassword);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(ended(pid));
    EXPECT_EQ(install.Said("bare"), QString::fromUtf8("提示\t请先运行Qelvar\n"));
    EXPECT_EQ(peer.Connections, 0);
}

TEST(SabruneProgram, RefusedLoginSaysTheConnectionFailedAndEnds)
{
    TScriptedPeer peer;
    TInstall install;
    const int64_t pid = install.Start({recordFor(peer.Port())}, "refused", TestPassword);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(peer.WaitForBytes(Login.size()));
    ASSERT_TRUE(peer.Send(Frame(1, U32(2))));
    ASSERT_TRUE(ended(pid));
    EXPECT_EQ(install.Said("refused"), QString::fromUtf8("提示\t连接服务器失败,请稍候再试...\n"));
}
#endif

} // namespace
