/*
 * Starts programs through a double fork and answers questions about running ones. StartDetached
 * and StartDetachedWithSecret differ in the descriptor they give spawnDetached as standard input:
 * the null device, or a pipe already filled with the secret line. spawnDetached learns the outcome
 * through a second pipe, whose last write end closes by itself when exec succeeds. ReceiveSecret
 * is the reading side in the started program. IsProcessAlive and IsProgramRunning look into /proc
 * and share no state with the starts.
 */
#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {
QString withSlash(QString Folder)
{
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}

QString stripExe(const QString& Name)
{
    if (Name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        return Name.left(Name.size() - 4);
    return Name;
}

void setError(QString* Error, const QString& Text)
{
    if (Error)
        *Error = Text;
}

QString errnoText(int Code)
{
    return QString::fromLocal8Bit(std::strerror(Code));
}

// What the two forked processes tell the starter through the report pipe.
struct TReport {
    int32_t Kind;  // ReportPid or ReportErrno
    int32_t Step;  // the step that failed, for ReportErrno
    int64_t Value; // the program's process id, or errno
};
constexpr int32_t ReportPid = 1;
constexpr int32_t ReportErrno = 2;
enum : int32_t { StepFork = 1, StepFolder = 2, StepExec = 3 };

// Runs between fork and exec: only async-signal-safe calls from here on.
void report(int Fd, int32_t Kind, int32_t Step, int64_t Value)
{
    // A TReport is 16 bytes, well below PIPE_BUF, so the pipe takes it whole and the records of
    // the two processes do not mix.
    const TReport r{Kind, Step, Value};
    ssize_t n;
    do {
        n = ::write(Fd, &r, sizeof r);
    } while (n < 0 && errno == EINTR);
}

// Marks every descriptor from 3 up close-on-exec, so that exec leaves the child only its
// standard streams.
void closeOthersOnExec(int FdLimit)
{
    // Marking instead of closing keeps ReportFd usable until exec, so a failed exec can still be
    // reported. The loop below serves kernels where this call fails.
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = 3; fd < FdLimit; ++fd)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void runChild(int StdinFd, int ReportFd, const char* Path, char* const* Argv,
                           const char* Folder, int FdLimit)
{
    // The signal mask and ignored signals survive exec, so both are reset: the program starts with
    // nothing blocked and SIGPIPE at its default.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    ::sigaction(SIGPIPE, &dfl, nullptr);
    // If this process ran with descriptor 0 closed, StdinFd can itself be 0. dup2(0, 0) would
    // change nothing and leave close-on-exec set, so the flag is cleared by hand; otherwise dup2
    // makes a copy without the flag.
    if (StdinFd == 0)
        ::fcntl(0, F_SETFD, 0);
    else
        ::dup2(StdinFd, 0);
    if (::chdir(Folder) != 0) {
        report(ReportFd, ReportErrno, StepFolder, errno);
        ::_exit(127);
    }
    closeOthersOnExec(FdLimit);
    ::execve(Path, Argv, environ);
    report(ReportFd, ReportErrno, StepExec, errno);
    ::_exit(127);
}

// Starts the program with StdinFd as its standard input, through an intermediate process
// that ends at once, so that the program is adopted by the system and never a zombie here.
int64_t spawnDetached(const TProgramStart& Start, int StdinFd, QString* Error)
{
    // Absolute, because the child enters its working folder before exec, and a relative path would
    // then point elsewhere.
    const QString program = QFileInfo(Start.Executable).absoluteFilePath();
    const QString folder =
        Start.WorkingFolder.isEmpty() ? QFileInfo(program).absolutePath() : Start.WorkingFolder;
    const QByteArray path = QFile::encodeName(program);
    const QByteArray folderBytes = QFile::encodeName(folder);
    std::vector<QByteArray> args;
    args.push_back(path);
    for (const QString& a : Start.Arguments)
        args.push_back(a.toUtf8());
    // argv points into the arrays of args, so it is filled only once args has its final size. All
    // of this is built before fork, since the child may not allocate.
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    // The bound of the fallback loop, asked for before fork: 1024 stays 1024, while 1048576 or an
    // unknown limit (-1) becomes 65536.
    const int fdLimit = openMax > 0 && openMax < 65536 ? static_cast<int>(openMax) : 65536;

    int reportPipe[2];
    if (::pipe2(reportPipe, O_CLOEXEC) != 0) {
        setError(Error, QStringLiteral("cannot make a pipe: ") + errnoText(errno));
        return 0;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        const int code = errno;
        ::close(reportPipe[0]);
        ::close(reportPipe[1]);
        setError(Error, QStringLiteral("cannot start %1: %2").arg(program, errnoText(code)));
        return 0;
    }
    // The middle process enters a new session, so the program has no controlling terminal, and
    // reports the process id its own fork gave.
    if (middle == 0) {
        ::close(reportPipe[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child < 0) {
            report(reportPipe[1], ReportErrno, StepFork, errno);
            ::_exit(1);
        }
        if (child == 0)
            runChild(StdinFd, reportPipe[1], path.constData(), argv.data(), folderBytes.constData(),
                     fdLimit);
        report(reportPipe[1], ReportPid, 0, child);
        ::_exit(0);
    }
    ::close(reportPipe[1]);
    int64_t pid = 0;
    int32_t failedStep = 0;
    int failure = 0;
    TReport r;
    // Reads until the pipe ends, which is when the middle process has exited and the program has
    // either passed exec or exited. The two reports may come in either order, so each has its own
    // variables.
    for (;;) {
        const ssize_t n = ::read(reportPipe[0], &r, sizeof r);
        if (n < 0 && errno == EINTR)
            continue;
        if (n != static_cast<ssize_t>(sizeof r))
            break;
        if (r.Kind == ReportPid) {
            pid = r.Value;
        } else {
            failedStep = r.Step;
            failure = static_cast<int>(r.Value);
        }
    }
    ::close(reportPipe[0]);
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    // A failure outweighs a process id. For a missing program file both arrive, the id from the
    // middle process and ENOENT from the child, and the answer is 0.
    if (failedStep != 0 || pid <= 0) {
        QString text;
        if (failedStep == StepFolder)
            text = QStringLiteral("cannot enter the working folder %1: %2")
                       .arg(folder, errnoText(failure));
        else
            text = QStringLiteral("cannot start %1: %2")
                       .arg(program, failure ? errnoText(failure) : QStringLiteral("failed"));
        setError(Error, text);
        return 0;
    }
    return pid;
}
} // namespace

QString ProgramExecutable(const QString& Folder, const QString& Name)
{
    return withSlash(Folder) + stripExe(Name) + QStringLiteral(".exe");
}

QString RunningExecutablePath()
{
    return QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
}

QString RunningExecutableFolder()
{
    const QString path = RunningExecutablePath();
    // When the link cannot be read, the current folder stands in.
    return path.isEmpty() ? withSlash(QDir::currentPath()) : withSlash(QFileInfo(path).path());
}

int64_t StartDetached(const TProgramStart& Start, QString* Error)
{
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (null < 0) {
        setError(Error, QStringLiteral("cannot open /dev/null: ") + errnoText(errno));
        return 0;
    }
    const int64_t pid = spawnDetached(Start, null, Error);
    ::close(null);
    return pid;
}

int64_t StartDetachedWithSecret(const TProgramStart& Start, const QString& Secret, QString* Error)
{
    const QByteArray line = Secret.toUtf8() + '\n';
    // The limit counts the LF: a secret of 1023 bytes passes, one of 1024 does not. An LF inside
    // the secret would make ReceiveSecret stop early.
    if (Secret.contains(u'\n') || Secret.contains(u'\r') || line.size() > SecretLineLimit) {
        setError(Error, QStringLiteral("the secret does not fit one line of the channel"));
        return 0;
    }
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        setError(Error, QStringLiteral("cannot make a pipe: ") + errnoText(errno));
        return 0;
    }
    // The line is far below the pipe's capacity, so it is written whole before the start and
    // the write end is closed: the child reads the line and then the end of input.
    const ssize_t written = ::write(channel[1], line.constData(), line.size());
    ::close(channel[1]);
    if (written != line.size()) {
        ::close(channel[0]);
        setError(Error, QStringLiteral("cannot write the secret to its pipe"));
        return 0;
    }
    const int64_t pid = spawnDetached(Start, channel[0], Error);
    ::close(channel[0]);
    return pid;
}

int64_t StartProgram(const QString& Folder, const QString& Name, const QStringList& Arguments,
                     QString* Error)
{
    return StartDetached({ProgramExecutable(Folder, Name), Arguments, Folder}, Error);
}

int64_t StartProgramWithSecret(const QString& Folder, const QString& Name,
                               const QStringList& Arguments, const QString& Secret, QString* Error)
{
    return StartDetachedWithSecret({ProgramExecutable(Folder, Name), Arguments, Folder}, Secret,
                                   Error);
}

QString ReceiveSecret(int TimeoutMs, int Fd)
{
    // A terminal is turned away at once, so a program started by hand does not wait for typing.
    if (Fd < 0 || ::isatty(Fd))
        return {};
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(TimeoutMs);
    QByteArray line;
    char buffer[SecretLineLimit];
    for (;;) {
        // One deadline covers all pieces: of 2000 ms, a first piece after 500 ms leaves 1500 for
        // the rest. Past the deadline poll gets 0, which still finds input already waiting.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        struct pollfd p {
            Fd, POLLIN, 0
        };
        const int ready = ::poll(&p, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {}; // nothing more in time, or the descriptor cannot be waited on
        // Asks for no more than the room left, so line cannot outgrow the limit; the check at the
        // end of the loop keeps that room above zero.
        const ssize_t n = ::read(Fd, buffer, static_cast<size_t>(SecretLineLimit - line.size()));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return QString::fromUtf8(line); // the end of input closes the line
        line.append(buffer, static_cast<int>(n));
        const int end = line.indexOf('\n');
        if (end >= 0)
            return QString::fromUtf8(line.left(end));
        if (line.size() >= SecretLineLimit)
            return {};
    }
}

bool IsProcessAlive(int64_t Pid)
{
    // kill takes 0 and negative ids as process groups, and a larger value would be cut by the cast
    // to pid_t.
    if (Pid <= 0 || Pid > INT32_MAX)
        return false;
    // EPERM means that the process exists but belongs to another user.
    if (::kill(static_cast<pid_t>(Pid), 0) != 0 && errno != EPERM)
        return false;
    // The state follows the command name, which is in parentheses and may hold blanks.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.read(4096);
    // The last ")" counts, since the name may hold one itself: in "7 (a) b) S 1" the state is the
    // S two characters after it.
    const int close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return true;
    const char state = text.at(close + 2);
    return state != 'Z' && state != 'X';
}

bool IsProgramRunning(const QString& Name)
{
    const QString wanted = stripExe(Name);
    if (wanted.isEmpty())
        return false;
    const bool byPath = wanted.contains(u'/');
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toLongLong(&number);
        if (!number)
            continue;
        QString exe =
            QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
        // The link is unreadable for kernel threads and for processes this user may not inspect;
        // they are passed over.
        if (exe.isEmpty())
            continue;
        // Linux adds these 10 characters when the running file has been removed or replaced.
        // Without the cut, a "radiz.exe" still running after that would not match "radiz".
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        const QString candidate = byPath ? exe : QFileInfo(exe).fileName();
        if (stripExe(candidate).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
