/*
 * Runs the process functions against real children: shell scripts, and this test binary started
 * again as a helper. Children report through files in a temporary folder, and the tests wait on
 * those files or on the child's end, with a time bound. The receiving end of the secret channel is
 * also fed directly, from pipes filled beforehand and from a pseudo terminal.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/os/tests/osTestSupport.h"

using namespace ostest;

namespace {
// When the test binary runs as a helper child (see StartHelperChild), it does its words' job
// here, before any test or the application exists, and ends.
//   secret <file>: writes the secret received on standard input to <file>;
//   lock <name> <folder> <ready> <release>: takes the lock, starts a sleeping program, writes
//   its pid to <ready> (or "taken"), and ends once <release> exists.
int runHelperChild()
{
    // An ordinary test run has no such variable and goes on to the tests.
    const QByteArray value = qgetenv(ChildVariable);
    if (value.isEmpty())
        return 0;
    const QStringList w = QString::fromUtf8(value).split(QChar(0x1f));
    if (w.value(0) == QLatin1String("secret") && w.size() == 2) {
        WriteAll(w[1], ReceiveSecret().toUtf8());
    } else if (w.value(0) == QLatin1String("lock") && w.size() == 5) {
        TSingleInstance lock(w[1], w[2]);
        if (lock.Acquire()) {
            // The sleeper starts while the lock is held and sleeps past the helper's longest wait
            // of 10 seconds, so it can outlive the holder. An inherited lock descriptor would then
            // still keep the lock.
            const int64_t sleeper =
                StartDetached({QStringLiteral("/bin/sleep"), {QStringLiteral("30")}, QString()});
            WriteAll(w[3], QByteArray::number(static_cast<qlonglong>(sleeper)) + '\n');
            WaitUntil([&] { return QFile::exists(w[4]); }, 10000);
        } else {
            WriteAll(w[3], "taken\n");
        }
    }
    // Ending here keeps the child from running the whole test suite itself. The lock is already
    // released, since its object went out of scope above.
    std::_Exit(0);
}
// The initialiser of this variable is what runs the helper's job before main; the value itself is
// not used.
[[maybe_unused]] const int helperChild = runHelperChild();

// A shell child that runs Script with the output file as $1.
TProgramStart shell(const QString& Script, const QString& Out, const QStringList& More = {})
{
    // The word after the script becomes $0, so Out is $1 and More starts at $2.
    return {QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), Script, QStringLiteral("sh"), Out} + More, QString()};
}

class Process : public ::testing::Test {
protected:
    QString Path(const char* Name) const { return dir.path() + u'/' + Name; }
    // Waits for a child's output file to be complete (the child writes it and then "done").
    QByteArray Output(const char* Name)
    {
        // The marker is made last, so once it exists the output is whole. After a timeout the test
        // is marked failed, but whatever has been written is still returned.
        const QString done = Path(Name) + QStringLiteral(".done");
        EXPECT_TRUE(WaitUntil([&] { return QFile::exists(done); })) << Name;
        return ReadAll(Path(Name));
    }
    QTemporaryDir dir;
};

// A pipe whose write end holds Bytes and is then closed (or kept open).
struct TPipe {
    int Read = -1;
    int Write = -1;
    // The bytes are written before anyone reads, so they must fit the pipe's buffer or the write
    // would block; the largest case here is 3000 bytes.
    explicit TPipe(const QByteArray& Bytes, bool Close = true)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        Read = fds[0];
        Write = fds[1];
        if (!Bytes.isEmpty() && ::write(Write, Bytes.constData(), Bytes.size()) != Bytes.size())
            ADD_FAILURE() << "short write";
        // Closing the write end is what lets the reader see the end of the data.
        if (Close)
            CloseWrite();
    }
    ~TPipe()
    {
        CloseWrite();
        if (Read >= 0)
            ::close(Read);
    }
    void CloseWrite()
    {
        if (Write >= 0)
            ::close(Write);
        // The destructor calls this again; without the reset it could close a descriptor that has
        // since been given the same number.
        Write = -1;
    }
};
} // namespace

TEST(ProcessNames, TheFileCarriesOneExeSuffixAndTheFolderIsJoined)
{
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/opt/q"), QStringLiteral("radiz.exe")),
              QStringLiteral("/opt/q/radiz.exe"));
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/opt/q/"), QStringLiteral("Tolquin")),
              QStringLiteral("/opt/q/Tolquin.exe"));
    // An existing suffix in any case is replaced, not doubled.
    EXPECT_EQ(ProgramExecutable(QStringLiteral("/opt/q/"), QStringLiteral("Velcaro.EXE")),
              QStringLiteral("/opt/q/Velcaro.exe"));
    EXPECT_TRUE(RunningExecutablePath().endsWith(QLatin1String("platform_os_tests")));
    EXPECT_TRUE(RunningExecutableFolder().endsWith(u'/'));
}

TEST_F(Process, ArgumentsReachTheProgramAsTheyAreInItsWorkingFolder)
{
    const QStringList args = {QStringLiteral("a b"), QStringLiteral("$(touch pwned)"),
                              QStringLiteral("'q' \"r\" ; `x`"), QStringLiteral("中文"), QString()};
    // The shift drops the output path, and printf repeats its format for each remaining argument.
    // The empty last argument therefore shows as a second bar at the end.
    const QString script =
        QStringLiteral("out=$1; shift; pwd > \"$out.pwd\"; printf '%s|' \"$@\" > \"$out\"; "
                       "touch \"$out.done\"");
    QDir().mkpath(Path("work"));
    TProgramStart start = shell(script, Path("args"), args);
    start.WorkingFolder = Path("work");
    QString error;
    const int64_t pid = StartDetached(start, &error);
    ASSERT_GT(pid, 0) << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(Output("args")),
              QStringLiteral("a b|$(touch pwned)|'q' \"r\" ; `x`|中文||"));
    EXPECT_EQ(ReadAll(Path("args") + QStringLiteral(".pwd")).trimmed(),
              QDir(Path("work")).canonicalPath().toUtf8());
    // Had a shell expanded the argument, its touch would have left this file in the working
    // folder.
    EXPECT_FALSE(QFile::exists(Path("work/pwned")));
    // Detached: the program is not a child this process must reap.
    EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
}

TEST_F(Process, OnlyTheStandardStreamsReachTheProgram)
{
    // A descriptor this process opened without close-on-exec must not leak.
    const int leaky = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 0);
    // $$ is the shell's own id, so the listing leaves out the descriptor that ls opens to read the
    // folder.
    const QString script = QStringLiteral("exec >\"$1\"; ls /proc/$$/fd; touch \"$1.done\"");
    QString error;
    ASSERT_GT(StartDetached(shell(script, Path("fds")), &error), 0) << error.toStdString();
    EXPECT_EQ(Output("fds"), QByteArray("0\n1\n2\n"));
    // With a secret the channel must appear as descriptor 0 and nothing more.
    ASSERT_GT(StartDetachedWithSecret(shell(script, Path("fds2")), QStringLiteral("pw"), &error), 0)
        << error.toStdString();
    EXPECT_EQ(Output("fds2"), QByteArray("0\n1\n2\n"));
    ::close(leaky);
}

TEST_F(Process, AProgramThatCannotStartIsReportedWithItsReason)
{
    QString error;
    EXPECT_EQ(StartProgram(dir.path(), QStringLiteral("missing.exe"), {}, &error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("missing"))) << error.toStdString();

    // The program exists, so only the folder can be the cause, and the message has to say so.
    TProgramStart start{QStringLiteral("/bin/true"), {}, Path("no-such-folder")};
    error.clear();
    EXPECT_EQ(StartDetached(start, &error), 0);
    EXPECT_TRUE(error.contains(QLatin1String("working folder"))) << error.toStdString();
}

TEST_F(Process, TheSecretArrivesOnStandardInputAndNowhereElse)
{
    // Blanks, a backquote, a dollar sign and a non-ASCII letter would show any splitting,
    // expansion or wrong encoding on the way.
    const QString secret = QStringLiteral("pä ss`word $x");
    // The shell child reads the line; its arguments hold no trace of the secret.
    const QString script = QStringLiteral(
        "IFS= read -r x; printf '%s' \"$x\" > \"$1\"; cat /proc/$$/cmdline > \"$1.cmd\"; "
        "touch \"$1.done\"");
    QString error;
    ASSERT_GT(StartDetachedWithSecret(shell(script, Path("sh")), secret, &error), 0)
        << error.toStdString();
    EXPECT_EQ(QString::fromUtf8(Output("sh")), secret);
    EXPECT_FALSE(ReadAll(Path("sh") + QStringLiteral(".cmd")).contains("ss`word"));

    // The receiving end in a program of ours.
    const int64_t child = StartHelperChild({QStringLiteral("secret"), Path("ours")}, &secret);
    ASSERT_GT(child, 0);
    // The helper writes the file before it ends, so its end means the file is complete.
    EXPECT_TRUE(WaitUntil([&] { return !IsProcessAlive(child); }));
    EXPECT_EQ(QString::fromUtf8(ReadAll(Path("ours"))), secret);
}

TEST_F(Process, ASecretThatIsNotOneLineOfTheChannelIsRefused)
{
    const QString script = QStringLiteral("touch \"$1\"");
    const struct {
        QString Secret;
        bool Started;
    } cases[] = {
        {QString(), true},
        {QString(1023, u'x'), true},
        {QString(1024, u'x'), false},
        {QString(400, QChar(0x4e2d)), false}, // 1200 bytes in UTF-8
        {QStringLiteral("a\nb"), false},
        {QStringLiteral("a\rb"), false},
    };
    int n = 0;
    for (const auto& c : cases) {
        QString error;
        // A file per case, so that one left by an earlier case cannot satisfy the wait.
        const QString out = Path("s") + QString::number(n++);
        const int64_t pid = StartDetachedWithSecret(shell(script, out), c.Secret, &error);
        EXPECT_EQ(pid > 0, c.Started) << c.Secret.size();
        if (c.Started)
            EXPECT_TRUE(WaitUntil([&] { return QFile::exists(out); }));
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ProcessSecret, TheReceivingEndReadsOneBoundedLine)
{
    const struct {
        QByteArray Bytes;
        QString Secret;
    } cases[] = {
        {"pw\n", QStringLiteral("pw")},
        {"pw\nmore\n", QStringLiteral("pw")},
        {"\xe5\xaf\x86\xe7\xa0\x81\n", QStringLiteral("密码")},
        {"\n", QString()},
        {"", QString()},                                // the end at once
        {"no line end", QStringLiteral("no line end")}, // the end closes the line
        {QByteArray(1023, 'a') + '\n', QString(1023, u'a')},
        {QByteArray(1024, 'a') + '\n', QString()}, // longer than the limit
        {QByteArray(3000, 'a'), QString()},
    };
    for (const auto& c : cases) {
        // A line over the limit gives an empty secret, not its first 1023 bytes, so a cut secret
        // is never taken for a whole one.
        TPipe pipe(c.Bytes);
        EXPECT_EQ(ReceiveSecret(1000, pipe.Read), c.Secret) << c.Bytes.left(20).toStdString();
    }
}

TEST(ProcessSecret, NothingInTimeOrATerminalGivesAnEmptySecret)
{
    TPipe open("half a line", false); // the writer never finishes
    const auto start = std::chrono::steady_clock::now();
    // The half line is dropped when the time runs out, unlike the case above where the end of the
    // data closes it.
    EXPECT_EQ(ReceiveSecret(50, open.Read), QString());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    EXPECT_EQ(ReceiveSecret(50, -1), QString());

    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo terminal";
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    // What is written to the master arrives at the terminal as typed input. A full line is thus
    // waiting, and the empty result comes from the terminal being refused, not from lack of data.
    ASSERT_EQ(::write(master, "typed\n", 6), 6);
    EXPECT_EQ(ReceiveSecret(1000, terminal), QString());
    ::close(terminal);
    ::close(master);
}

TEST_F(Process, LivenessAndRunningProgramsFollowTheProcesses)
{
    EXPECT_TRUE(IsProcessAlive(::getpid()));
    EXPECT_FALSE(IsProcessAlive(0));
    EXPECT_FALSE(IsProcessAlive(-3));
    // Cut to 32 bits this number would be 0, which kill takes as the caller's own process group,
    // so the range must be checked before any narrowing.
    EXPECT_FALSE(IsProcessAlive(int64_t(1) << 40));

    // An ended child that nobody reaped yet is no longer alive.
    const pid_t zombie = ::fork();
    // _exit leaves at once, without running the exit handlers or flushing the output buffers
    // copied from the test process.
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsProcessAlive(zombie); }));
    ::waitpid(zombie, nullptr, 0);

    EXPECT_TRUE(IsProgramRunning(QStringLiteral("platform_os_tests")));
    EXPECT_TRUE(IsProgramRunning(QStringLiteral("PLATFORM_OS_TESTS.exe")));
    EXPECT_TRUE(IsProgramRunning(RunningExecutablePath()));
    // One letter short: the whole name must match, not a part of it. A name given with a folder
    // must match in the folder too.
    EXPECT_FALSE(IsProgramRunning(QStringLiteral("platform_os_test")));
    EXPECT_FALSE(IsProgramRunning(QStringLiteral("/elsewhere/platform_os_tests")));
    EXPECT_FALSE(IsProgramRunning(QString()));
}
