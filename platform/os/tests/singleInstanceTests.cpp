/*
 * Exercises the lock that lets one program instance run per name and folder, and the query that
 * tells who holds it. Most tests take the lock with TSingleInstance and look at it from a second
 * object or through FindInstanceHolder; one starts a helper process, because a lock must also hold
 * between processes and go away with its owner. The runtime folder that holds the lock files is
 * redirected for the tests. The last two tests cover the parsing of a stored process id and the
 * choice of the lock folder.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/os/tests/osTestSupport.h"

using namespace ostest;

namespace {
// Each test gets its own fixture, with a redirected runtime folder and two real install folders, a
// and b. They must exist because locks are told apart by canonical path.
class SingleInstance : public ::testing::Test {
protected:
    SingleInstance()
    {
        QDir(install.path()).mkpath(QStringLiteral("a"));
        QDir(install.path()).mkpath(QStringLiteral("b"));
    }
    QString Folder(const char* Name) const { return install.path() + u'/' + Name; }

    TRuntimeFolder runtime;
    QTemporaryDir install;
};
} // namespace

TEST_F(SingleInstance, OneHolderPerNameAndFolder)
{
    TSingleInstance first(QStringLiteral("radiz"), Folder("a"));
    TSingleInstance again(QStringLiteral("radiz"), Folder("a"));
    TSingleInstance otherFolder(QStringLiteral("radiz"), Folder("b"));
    TSingleInstance otherName(QStringLiteral("Tolquin"), Folder("a"));

    ASSERT_TRUE(first.Acquire()) << first.ErrorText().toStdString();
    EXPECT_TRUE(first.LockPath().startsWith(runtime.Path()));
    EXPECT_FALSE(again.Acquire());
    // Being refused because another holds the lock is not an error: Acquire answers false and
    // ErrorText stays empty.
    EXPECT_TRUE(again.ErrorText().isEmpty());
    EXPECT_TRUE(otherFolder.Acquire());
    EXPECT_TRUE(otherName.Acquire());

    // After the release the object that was refused can try again; it does not have to be rebuilt.
    first.Release();
    EXPECT_TRUE(again.Acquire());
}

TEST_F(SingleInstance, AFolderCountsByItsCanonicalPath)
{
    // The link gives folder a a second name, so the paths below spell the same folder in three
    // more ways: trailing slash, link and "b/../a".
    ASSERT_TRUE(QFile::link(Folder("a"), Folder("link")));
    const QString lock = InstanceLockPath(QStringLiteral("radiz"), Folder("a"));
    EXPECT_EQ(InstanceLockPath(QStringLiteral("radiz"), Folder("a") + u'/'), lock);
    EXPECT_EQ(InstanceLockPath(QStringLiteral("radiz"), Folder("link")), lock);
    EXPECT_EQ(InstanceLockPath(QStringLiteral("radiz"), Folder("b/../a")), lock);
    EXPECT_NE(InstanceLockPath(QStringLiteral("radiz"), Folder("b")), lock);
    // A name cannot reach outside the lock folder.
    EXPECT_EQ(QFileInfo(InstanceLockPath(QStringLiteral("../x"), Folder("a"))).path(),
              runtime.Path());
}

TEST_F(SingleInstance, TheQueryNamesTheHolderWhileItHoldsTheLock)
{
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder("a")).Held); // no file

    // Held through a pointer so that reset() below destroys the object, which shows that the
    // destructor gives up the lock without a call to Release.
    auto lock = std::make_unique<TSingleInstance>(QStringLiteral("radiz"), Folder("a"));
    ASSERT_TRUE(lock->Acquire());
    TInstanceHolder holder = FindInstanceHolder(QStringLiteral("radiz"), Folder("a"));
    EXPECT_TRUE(holder.Held);
    EXPECT_EQ(holder.Pid, ::getpid());
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder("b")).Held);

    // Asking takes nothing: a holder can still start while the question is asked.
    lock.reset();
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder("a")).Held);
    TSingleInstance next(QStringLiteral("radiz"), Folder("a"));
    EXPECT_TRUE(next.Acquire());
}

TEST_F(SingleInstance, AnotherProcessHoldsItUntilItEndsAndItsChildrenDoNotKeepIt)
{
    // The two files are the handshake with the child: ready tells the test that the lock is taken,
    // release tells the child to end.
    const QString ready = install.path() + QStringLiteral("/ready");
    const QString release = install.path() + QStringLiteral("/release");
    const int64_t child = StartHelperChild(
        {QStringLiteral("lock"), QStringLiteral("radiz"), Folder("a"), ready, release});
    ASSERT_GT(child, 0);
    // Waiting for the line break avoids reading a half-written number, such as 12 out of 1234.
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(ready).endsWith('\n'); }));
    // The ready file holds the id of a process the child started, not of the child itself; the
    // checks below need both.
    const int64_t sleeper = ParseLockHolderPid(ReadAll(ready));
    ASSERT_GT(sleeper, 0) << ReadAll(ready).toStdString();

    TInstanceHolder holder = FindInstanceHolder(QStringLiteral("radiz"), Folder("a"));
    EXPECT_TRUE(holder.Held);
    EXPECT_EQ(holder.Pid, child);
    TSingleInstance mine(QStringLiteral("radiz"), Folder("a"));
    EXPECT_FALSE(mine.Acquire());

    // The holder ends; the program it started runs on and holds nothing.
    WriteAll(release, "1");
    EXPECT_TRUE(WaitUntil([&] { return !IsProcessAlive(child); }));
    // The started process must still be alive here, or the next two checks would not show that it
    // did not inherit the lock.
    EXPECT_TRUE(IsProcessAlive(sleeper));
    EXPECT_FALSE(FindInstanceHolder(QStringLiteral("radiz"), Folder("a")).Held);
    EXPECT_TRUE(mine.Acquire());
    ::kill(static_cast<pid_t>(sleeper), SIGKILL);
}

TEST(SingleInstanceFile, OnlyAPlainPositiveNumberIsAPid)
{
    // Spaces and a line break around the digits are accepted, but signs, inner spaces and trailing
    // letters are not. The twenty nines do not fit in 64 bits and give 0, the same answer as for
    // no number.
    const struct {
        const char* Text;
        int64_t Pid;
    } cases[] = {
        {"1234\n", 1234}, {" 42 ", 42}, {"", 0},   {"0", 0},
        {"-5", 0},        {"12ab", 0},  {"+7", 0}, {"99999999999999999999", 0},
        {"1 2", 0},       {"\n", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseLockHolderPid(QByteArray(c.Text)), c.Pid) << c.Text;
}

TEST(SingleInstanceFolder, RuntimeFolderFollowsTheEnvironment)
{
    TRuntimeFolder runtime;
    EXPECT_EQ(InstanceLockFolder(), runtime.Path());
    // Without a usable runtime folder, a private one in the temp folder (or /run/user).
    QTemporaryDir temp;
    runtime.Env().Set("TMPDIR", temp.path());
    // A relative path does not count as a runtime folder, so this forces the fallback.
    runtime.Env().Set("XDG_RUNTIME_DIR", QStringLiteral("relative/dir"));
    const QString fallback = InstanceLockFolder();
    EXPECT_TRUE(fallback.startsWith(temp.path() + QStringLiteral("/radiz-runtime-")) ||
                fallback.startsWith(QLatin1String("/run/user/")))
        << fallback.toStdString();
    // Where /run/user is used the rest does not apply, since it checks and changes a folder inside
    // this test's own temp folder.
    if (!fallback.startsWith(temp.path()))
        return;
    EXPECT_FALSE(QFileInfo::exists(fallback)); // asking makes nothing
    TSingleInstance lock(QStringLiteral("radiz"), temp.path());
    ASSERT_TRUE(lock.Acquire());
    // Mode 0700: Qt reports the owner's rights twice, as Owner and as User, because the owner is
    // also the current user.
    EXPECT_EQ(QFileInfo(fallback).permissions(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ReadUser |
                                                     QFile::WriteUser | QFile::ExeUser);
    // A folder of that name that others may write is not used.
    lock.Release();
    // With write permission for others the folder no longer qualifies, and the lock folder must be
    // looked for elsewhere.
    QFile::setPermissions(fallback, QFile::permissions(fallback) | QFile::WriteOther);
    EXPECT_FALSE(InstanceLockFolder().startsWith(temp.path()));
}
