// The private channel to a running child: one answer, to this user's process of the child's
// file of this program folder only, for a bounded time, from a folder of the user's alone.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/os/process.h"
#include "platform/os/secretPipe.h"
#include "platform/os/tests/osTestSupport.h"

using namespace ostest;

namespace {

class SecretPipe : public ::testing::Test {
protected:
    // The running test program stands in for the child: the child's file of the folder is a
    // link to it.
    SecretPipe() { QFile::link(RunningExecutablePath(), ProgramExecutable(Folder(), Name())); }
    QString Folder() const { return install.path(); }
    QString Name() const { return QStringLiteral("Child"); }

    TRuntimeFolder runtime;
    QTemporaryDir install;
    TSecretPipeServer server;
};

mode_t ModeOf(const QString& Path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(Path).constData(), &st) == 0 ? st.st_mode : 0;
}

TEST_F(SecretPipe, TheChildsOwnFileGetsTheSecretOnceFromAPrivateFolder)
{
    ASSERT_TRUE(server.Serve(Folder(), Name(), QStringLiteral("密码 pw")));
    const QString socket = SecretPipePath(Folder(), Name());
    EXPECT_TRUE(socket.startsWith(runtime.Path() + QStringLiteral("/radiz/")));
    EXPECT_TRUE(socket.endsWith(u'-' + Name() + QStringLiteral(".sock"))) << socket.toStdString();
    EXPECT_EQ(ModeOf(SecretPipeFolder()) & 0777, 0700u);
    EXPECT_EQ(ModeOf(socket) & 0777, 0600u);
    EXPECT_TRUE(server.Serving());

    EXPECT_EQ(ReceiveSecretFromParent(Folder(), Name()), QStringLiteral("密码 pw"));
    ASSERT_TRUE(WaitUntil([&] { return !server.Serving(); }));
    EXPECT_TRUE(server.Answered());
    EXPECT_FALSE(QFile::exists(socket));
    // Once only.
    EXPECT_EQ(ReceiveSecretFromParent(Folder(), Name(), 200), QString());
}

TEST_F(SecretPipe, AProcessThatIsNotTheChildOfThisFolderGetsNothing)
{
    QTemporaryDir other;
    // The same name in another folder (a copy, another file), and another name in this one.
    QFile::copy(RunningExecutablePath(), ProgramExecutable(other.path(), Name()));
    ASSERT_TRUE(server.Serve(other.path(), Name(), QStringLiteral("pw")));
    EXPECT_EQ(ReceiveSecretFromParent(other.path(), Name()), QString());
    EXPECT_TRUE(WaitUntil([&] { return server.Refused() == 1; }));
    EXPECT_TRUE(server.Serving());

    ASSERT_TRUE(server.Serve(Folder(), QStringLiteral("Marvesk"), QStringLiteral("pw")));
    EXPECT_EQ(ReceiveSecretFromParent(Folder(), QStringLiteral("Marvesk.exe")), QString());
    EXPECT_TRUE(WaitUntil([&] { return server.Refused() == 1; }));
    server.Stop();
    EXPECT_FALSE(server.Serving());
    EXPECT_FALSE(server.Answered());
    EXPECT_FALSE(QFile::exists(SecretPipePath(Folder(), QStringLiteral("Marvesk"))));
}

TEST_F(SecretPipe, TheServingEndsAfterItsTimeAndNothingIsServedUnasked)
{
    EXPECT_EQ(ReceiveSecretFromParent(Folder(), Name(), 200), QString());
    ASSERT_TRUE(server.Serve(Folder(), Name(), QStringLiteral("pw"), 50));
    ASSERT_TRUE(WaitUntil([&] { return !server.Serving(); }));
    EXPECT_EQ(ReceiveSecretFromParent(Folder(), Name(), 200), QString());
    EXPECT_FALSE(server.Answered());
    // A secret that does not fit one line is refused rather than cut.
    EXPECT_FALSE(server.Serve(Folder(), Name(), QStringLiteral("a\nb")));
    EXPECT_FALSE(server.Serve(Folder(), Name(), QString(SecretLineLimit, u'x')));
}

TEST_F(SecretPipe, AFolderOthersMayEnterIsNotUsed)
{
    QDir().mkpath(SecretPipeFolder());
    QFile::setPermissions(SecretPipeFolder(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther);
    EXPECT_FALSE(server.Serve(Folder(), Name(), QStringLiteral("pw")));
    EXPECT_FALSE(server.Serving());
}

} // namespace
