// radiz_launch: what the run script computes, one command each. It speaks as the script does
// ("run: ..."), and exits 0 when done, 1 on a fault, 2 on a wrong call.
//
//   accounts DATA              prints the accounts to log in with and the robots
//   classes DATA               prints the day's voice classrooms and the past classes
//   seed DATA INSTALL [--preselect N]
//                              writes the active accounts into system/newaccount.txt (and
//                              the N-th, from 0, into system/lastuser.txt when that is absent)
//   local-port INSTALL         a free loopback port as local_port of configs/platform.ini
//   packages APPS INSTALL      records the programs of APPS the server serves as packages as
//                              installed in configs/update.lst, so the updater fetches none
//   start ROAD DATA INSTALL [ARG] [--entrant N] [--check]
//                              becomes the program of ROAD (class ROOM, homework ACCOUNT,
//                              challenge ACCOUNT, chat ACCOUNT, match MATCH) in INSTALL with its
//                              launch record, the password on its standard input only and its
//                              output appended to its log; --check only checks the data and
//                              prints the account (and the match)
//   updater INSTALL [--handover]
//                              starts Tolquin in INSTALL and waits until radiz runs (and, with
//                              --handover, until radiz has taken the update hand-over)
//   wait COND ... [--pid PID]  waits until COND holds: "server INSTALL" (the server wrote its
//                              settings), "held LOCK INSTALL", "free LOCK INSTALL" (no bound),
//                              "joined INSTALL ACCOUNT MATCH", "progress INSTALL ACCOUNT",
//                              "log FILE TEXT"; exits 3 when PID has ended first, 4 when the
//                              bound (--seconds N, or RUN_BOUND) has passed
//   clock INSTALL PID          moves the server's clock on a second every tenth of a second
//                              while PID runs; exits 4 when it still runs after the bound
//   packages-present INSTALL MODE
//                              checks that each package the server lists for MODE is in qmvr/
//                              at its listed size (a database only present); prints how many
// The bound of every wait is RUN_BOUND seconds (default 60).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTextStream>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/inotify.h>
#include <unistd.h>

#include "client/shell/accountFile.h"
#include "devserver/launch/launchData.h"
#include "platform/net/httpClient.h"
#include "platform/os/protectedData.h"
#include "platform/os/settings.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/exceptions.h"
#include "updater/updateBook.h"

using namespace devserver;
using namespace devserver::launch;

namespace {

// A fault the script reports as it stands.
struct EFault {
    QString Text;
    int Code = 1;
};

void say(const QString& Text)
{
    QTextStream(stdout) << "run: " << Text << '\n';
}

[[noreturn]] void fault(const QString& Text, int Code = 1)
{
    throw EFault{Text, Code};
}

// Path as the script shows it: under the current folder, relative to it.
QString shown(const QString& Path)
{
    const QString rel = QDir::current().relativeFilePath(Path);
    return rel.startsWith(QLatin1String("..")) ? Path : rel;
}

int bound()
{
    const int seconds = qEnvironmentVariableIntValue("RUN_BOUND");
    return seconds > 0 ? seconds : 60;
}

bool alive(qint64 Pid)
{
    return Pid > 0 && (::kill(pid_t(Pid), 0) == 0 || errno == EPERM);
}

// Waits until Met holds, looking every tenth of a second: 0 when it held, 3 when Pid (when
// given) ended first, 4 when Seconds (0: none) passed.
int waitFor(const std::function<bool()>& Met, qint64 Pid, int Seconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (Met())
            return 0;
        if (Pid > 0 && !alive(Pid))
            return Met() ? 0 : 3;
        if (Seconds > 0 && clock.elapsed() >= qint64(Seconds) * 1000)
            return 4;
        QThread::msleep(100);
    }
}

bool held(const QString& Lock, const QString& Install)
{
    const TInstanceHolder h = FindInstanceHolder(Lock, Install);
    return h.Held && h.Pid > 0;
}

QString webUrl(const QString& Install, const QString& Path)
{
    const TPlatformSettings s = TPlatformSettings::Load(Install);
    return s.WebUrl(s.MainWebHost, Path);
}

QByteArray page(const QString& Install, const QString& Path)
{
    const THttpReply reply = HttpGet(webUrl(Install, Path));
    if (!reply.Ok)
        fault(QStringLiteral("the server's page %1 did not answer: %2").arg(Path, reply.Error));
    return reply.Body;
}

// The page, or nothing while the server does not answer it.
std::optional<QByteArray> pageIfAnswered(const QString& Install, const QString& Path)
{
    const THttpReply reply = HttpGet(webUrl(Install, Path));
    if (!reply.Ok)
        return std::nullopt;
    return reply.Body;
}

void seed(const TLaunchData& Data, const QString& Install, int Preselect)
{
    const QString system = QDir(Install).filePath(QStringLiteral("system"));
    if (!QDir().mkpath(system))
        fault(QStringLiteral("cannot make %1").arg(system));
    TUserDataProtector protector;
    for (const TAccount& a : Data.Accounts) {
        if (a.Kind != TAccountKind::Active)
            continue;
        const QString error = TAccountFile::AddEntry(
            system + QStringLiteral("/newaccount.txt"),
            TAccountEntry{a.Name, a.ShownName, a.Password, QStringLiteral("1")}, protector);
        if (!error.isEmpty())
            fault(
                QStringLiteral("cannot add the account %1 to %2: %3").arg(a.Name, Install, error));
    }
    const QString last = system + QStringLiteral("/lastuser.txt");
    if (Preselect < 0 || QFileInfo::exists(last))
        return;
    QFile f(last);
    const TAccount* a = ActiveAccount(Data.Accounts, Preselect);
    if (!f.open(QIODevice::WriteOnly) || (a && f.write((a->Name + u'\n').toUtf8()) < 0))
        fault(QStringLiteral("cannot write %1").arg(last));
}

void localPort(const QString& Install)
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        fault(QStringLiteral("no free loopback port: %1").arg(server.errorString()));
    const QString port = QString::number(server.serverPort());
    server.close();
    if (!TPlatformSettings::SaveValue(TPlatformSettings::FilePath(Install),
                                      QStringLiteral("local_port"), port))
        fault(QStringLiteral("cannot write %1").arg(TPlatformSettings::FilePath(Install)));
}

void packages(const QString& Apps, const QString& Install)
{
    QDir().mkpath(QDir(Install).filePath(QStringLiteral("configs")));
    updater::TUpdateBook book(Install);
    book.LoadInstalledVersions();
    for (const QString& name : ProgramPackageNames) {
        if (QFileInfo(QStringLiteral("%1/%2/%2").arg(Apps, name)).isFile())
            book.RecordInstalledVersion(
                QStringLiteral("%1.zip %2 0 []").arg(name).arg(ProgramPackageVersion));
    }
}

// What a road starts: the program, its record, the password for its standard input (none:
// it reads nothing), its log.
struct TLaunch {
    QString Program;
    QString Record;
    std::optional<QString> Password;
    QString Log;
};

const TAccount& account(const TLaunchData& Data, const QString& Name, int DefaultRole)
{
    const TAccount* a = Name.isEmpty() ? ActiveAccount(Data.Accounts, 0, DefaultRole)
                                       : FindAccount(Data.Accounts, Name);
    if (!a)
        fault(QStringLiteral("the data folder has no account %1").arg(Name));
    return *a;
}

void notRunning(const QString& Lock, const QString& Install, const QString& What)
{
    const TInstanceHolder h = FindInstanceHolder(Lock, Install);
    if (h.Held)
        fault(QStringLiteral("%1 of %2 runs already (pid %3)%4")
                  .arg(Lock, shown(Install))
                  .arg(h.Pid)
                  .arg(What));
}

// Checks the road's data (Check) or prepares its launch; prints what --check prints.
TLaunch road(const QString& Road, const TLaunchData& Data, const QString& Install,
             const QString& Arg, int Entrant, bool Check)
{
    const TPlatformSettings settings = TPlatformSettings::Load(Install);
    QTextStream out(stdout);
    if (Road == QLatin1String("class")) {
        const uint32_t id = Arg.isEmpty() ? 1 : Arg.toUInt();
        const auto room = std::find_if(Data.Rooms.cbegin(), Data.Rooms.cend(),
                                       [&](const auto& r) { return r.Id == id; });
        if (room == Data.Rooms.cend())
            fault(QStringLiteral("the data folder has no classroom %1").arg(Arg));
        const TAccount& student = account(Data, QString(), 0);
        if (Check) {
            out << student.Name << '\n';
            return {};
        }
        say(QStringLiteral("Sabrune: %1 (%2) in room %3, %4")
                .arg(student.ShownName, student.Name)
                .arg(id)
                .arg(room->Name));
        return {QStringLiteral("Sabrune"), ClassRecord(student, *room, settings.ClassroomPort),
                student.Password, QStringLiteral("class.log")};
    }
    if (Road == QLatin1String("homework") || Road == QLatin1String("challenge")) {
        const bool homework = Road == QLatin1String("homework");
        const TAccount& a = account(Data, Arg, 0);
        if (homework)
            notRunning(QStringLiteral("Velcaro"), Install, QStringLiteral("; end it first"));
        if (Check) {
            out << a.Name << '\n';
            return {};
        }
        const QString program = homework ? QStringLiteral("Velcaro") : QStringLiteral("Pindrel");
        const QString log =
            homework ? QStringLiteral("homework.log") : QStringLiteral("challenge.log");
        const QString record =
            homework ? HomeworkRecord(a) : ChallengeRecord(a, settings.MainWebHost);
        say(QStringLiteral("%1 for %2 (record %3), log %4")
                .arg(program, a.Name, record, shown(QDir(Install).filePath(log))));
        return {program, record, std::nullopt, log};
    }
    if (Road == QLatin1String("chat")) {
        const TAccount& a = account(Data, Arg, -1);
        const auto school = std::find_if(Data.Schools.cbegin(), Data.Schools.cend(),
                                         [&](const TSchool& s) { return s.Id == a.School; });
        if (school == Data.Schools.cend())
            fault(QStringLiteral("the data folder has no school %1 for %2")
                      .arg(a.School)
                      .arg(a.Name));
        notRunning(QStringLiteral("Ostelin"), Install,
                   QStringLiteral("; one program folder holds one chat tool"));
        if (Check) {
            out << a.Name << '\n';
            return {};
        }
        say(QStringLiteral("Ostelin for %1 (%2) of %3, log %4")
                .arg(a.ShownName, a.Name, school->Name,
                     shown(QDir(Install).filePath(QStringLiteral("chat.log")))));
        return {QStringLiteral("Ostelin"), ChatRecord(a, school->Name), a.Password,
                QStringLiteral("chat.log")};
    }
    if (Road == QLatin1String("match")) {
        if (Data.Matches.isEmpty())
            fault(QStringLiteral("the data folder has no match"));
        const int32_t id = Arg.isEmpty() ? Data.Matches.first().Id : Arg.toInt();
        const match::TMatchConfig* m = FindMatch(Data.Matches, id);
        if (!m)
            fault(QStringLiteral("the data folder has no match %1").arg(Arg));
        const QString name = MatchEntrants(*m, Data.Accounts, TAccountKind::Active).value(Entrant);
        if (name.isEmpty())
            fault(QStringLiteral("match %1 has no entrant number %2").arg(id).arg(Entrant + 1));
        const TAccount& a = *FindAccount(Data.Accounts, name);
        if (Check) {
            out << a.Name << ' ' << id << '\n';
            return {};
        }
        const QList<TMatchServerState> servers =
            ParseMatchServers(page(Install, QStringLiteral("/_dev/match/state")));
        if (m->Server < 1 || m->Server > servers.size())
            fault(QStringLiteral("the server lists no match server %1").arg(m->Server));
        const int port = servers[m->Server - 1].Port;
        say(QStringLiteral("match %1, \"%2\", on match server %3 (port %4)")
                .arg(id)
                .arg(m->Title)
                .arg(m->Server)
                .arg(port));
        say(QStringLiteral("Marvesk for %1 (school %2), log %3")
                .arg(a.Name)
                .arg(a.School)
                .arg(shown(QDir(Install).filePath(QStringLiteral("match.log")))));
        const QStringList robots = MatchEntrants(*m, Data.Accounts, TAccountKind::Robot);
        if (!robots.isEmpty())
            say(QStringLiteral("the robot entrant: %1").arg(robots.join(QStringLiteral(", "))));
        return {QStringLiteral("Marvesk"), MatchRecord(a, port, id), a.Password,
                QStringLiteral("match.log")};
    }
    fault(QStringLiteral("unknown road %1").arg(Road), 2);
}

// Becomes the program in Install: its standard input the password (or nothing), its output
// appended to its log.
[[noreturn]] void become(const QString& Install, const TLaunch& Launch)
{
    int input = -1;
    if (Launch.Password) {
        int ends[2];
        const QByteArray line = (*Launch.Password + u'\n').toUtf8();
        // A pipe holds a line this short whole, so it is written before the program reads.
        if (::pipe(ends) != 0 ||
            ::write(ends[1], line.constData(), size_t(line.size())) != ssize_t(line.size()))
            fault(QStringLiteral("cannot hand the password over: %1").arg(strerror(errno)));
        ::close(ends[1]);
        input = ends[0];
    } else {
        input = ::open("/dev/null", O_RDONLY);
    }
    const QByteArray dir = QFile::encodeName(Install);
    const QByteArray log = QFile::encodeName(QDir(Install).filePath(Launch.Log));
    const int output = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (input < 0 || output < 0 || ::chdir(dir.constData()) != 0)
        fault(QStringLiteral("cannot start %1 in %2: %3")
                  .arg(Launch.Program, Install, strerror(errno)));
    std::fflush(stdout);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(output, 2);
    const QByteArray program = ("./" + Launch.Program + QStringLiteral(".exe")).toUtf8();
    const QByteArray record = Launch.Record.toUtf8();
    const char* argv[] = {program.constData(), record.constData(), nullptr};
    ::execv(program.constData(), const_cast<char* const*>(argv));
    std::fprintf(stderr, "run: cannot start %s: %s\n", program.constData(), strerror(errno));
    std::_Exit(1);
}

// Starts Tolquin in Install, detached from this tool, and waits until radiz runs; with
// Handover, until the ready mark the updater writes at its end has been taken by radiz.
int updater(const QString& Install, bool Handover)
{
    const QString configs = QDir(Install).filePath(QStringLiteral("configs"));
    QDir().mkpath(configs);
    // The mark may come and go between two looks, so its events are watched from before the
    // updater starts.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (Handover &&
        (watch < 0 || ::inotify_add_watch(watch, QFile::encodeName(configs),
                                          IN_CREATE | IN_MOVED_TO | IN_DELETE | IN_MOVED_FROM) < 0))
        fault(QStringLiteral("cannot watch %1: %2").arg(configs, strerror(errno)));
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child < 0)
        fault(QStringLiteral("cannot start Tolquin: %1").arg(strerror(errno)));
    if (child == 0)
        become(Install,
               {QStringLiteral("Tolquin"), QString(), std::nullopt, QStringLiteral("client.log")});
    if (waitFor([&] { return held(QStringLiteral("radiz"), Install); }, 0, bound()) != 0)
        fault(QStringLiteral("radiz did not start in %1; see %1/client.log and "
                             "%1/devserver.log")
                  .arg(shown(Install)));
    if (!Handover)
        return 0;
    bool made = false, taken = false;
    const int met = waitFor(
        [&] {
            alignas(inotify_event) char buffer[4096];
            ssize_t n;
            while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
                for (char* p = buffer; p < buffer + n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(p);
                    if (e->len > 0 && std::strcmp(e->name, "ready.ini") == 0) {
                        made = made || (e->mask & (IN_CREATE | IN_MOVED_TO));
                        taken = taken || (made && (e->mask & (IN_DELETE | IN_MOVED_FROM)));
                    }
                    p += sizeof(inotify_event) + e->len;
                }
            }
            return taken;
        },
        0, bound());
    if (met != 0)
        fault(QStringLiteral("radiz did not take the update hand-over within %1 s").arg(bound()),
              4);
    if (!held(QStringLiteral("radiz"), Install))
        fault(QStringLiteral("radiz ended after the hand-over"));
    return 0;
}

int waitCommand(const QStringList& Args, qint64 Pid, int Seconds)
{
    const QString cond = Args.value(0);
    const QString install = Args.value(1);
    std::function<bool()> met;
    int seconds = bound();
    if (cond == QLatin1String("server") && Args.size() == 2) {
        const QString file = TPlatformSettings::FilePath(install);
        met = [file] { return QFileInfo(file).size() > 0; };
    } else if ((cond == QLatin1String("held") || cond == QLatin1String("free")) &&
               Args.size() == 3) {
        if (cond == QLatin1String("free")) {
            met = [=] { return !FindInstanceHolder(Args[1], Args[2]).Held; };
            seconds = Seconds;
        } else {
            met = [=] { return held(Args[1], Args[2]); };
        }
    } else if (cond == QLatin1String("joined") && Args.size() == 4) {
        met = [=] {
            const auto state = pageIfAnswered(install, QStringLiteral("/_dev/match/state"));
            return state && MatchJoined(ParseMatchServers(*state), Args[2], Args[3].toInt());
        };
    } else if (cond == QLatin1String("progress") && Args.size() == 3) {
        met = [=] {
            const auto state = pageIfAnswered(install, QStringLiteral("/_dev/challenge/state"));
            return state && ProgressAsked(*state, Args[2]);
        };
    } else if (cond == QLatin1String("log") && Args.size() == 3) {
        met = [=] {
            QFile f(Args[1]);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(Args[2].toUtf8());
        };
    } else {
        fault(QStringLiteral("unknown condition %1").arg(Args.join(u' ')), 2);
    }
    return waitFor(met, Pid, Seconds > 0 ? Seconds : seconds);
}

// Moves the server's clock on while Pid runs; 4 when it still runs after the bound.
int clock(const QString& Install, qint64 Pid)
{
    const QString url = webUrl(Install, QStringLiteral("/_dev/clock?advance=1000"));
    return waitFor(
               [&] {
                   HttpGet(url);
                   return false;
               },
               Pid, bound()) == 3
               ? 0
               : 4;
}

int packagesPresent(const QString& Install, const QString& Mode)
{
    const QList<TListedPackage> listed = ParsePackageVersions(
        page(Install, QStringLiteral("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=") + Mode));
    if (listed.isEmpty())
        fault(QStringLiteral("the server lists no package of mode %1").arg(Mode));
    for (const TListedPackage& p : listed) {
        const QFileInfo file(QDir(Install).filePath(QStringLiteral("qmvr/") + p.Name));
        if (!file.isFile())
            fault(QStringLiteral("qmvr/%1 is missing").arg(p.Name));
        if (!p.Name.endsWith(QLatin1String(".db")) && file.size() != p.Size)
            fault(QStringLiteral("qmvr/%1 has %2 bytes, not the listed %3")
                      .arg(p.Name)
                      .arg(file.size())
                      .arg(p.Size));
    }
    QTextStream(stdout) << listed.size() << '\n';
    return 0;
}

// Takes "--NAME VALUE" out of Args; Default when absent.
QString option(QStringList& Args, const QString& Name, const QString& Default = QString())
{
    const qsizetype at = Args.indexOf(Name);
    if (at < 0 || at + 1 >= Args.size())
        return Default;
    const QString value = Args[at + 1];
    Args.remove(at, 2);
    return value;
}

bool flag(QStringList& Args, const QString& Name)
{
    return Args.removeAll(Name) > 0;
}

int run(QStringList Args)
{
    const QString command = Args.isEmpty() ? QString() : Args.takeFirst();
    const qint64 pid = option(Args, QStringLiteral("--pid"), QStringLiteral("0")).toLongLong();
    const int preselect = option(Args, QStringLiteral("--preselect"), QStringLiteral("-1")).toInt();
    const int entrant = option(Args, QStringLiteral("--entrant"), QStringLiteral("0")).toInt();
    const int seconds = option(Args, QStringLiteral("--seconds"), QStringLiteral("0")).toInt();
    const bool check = flag(Args, QStringLiteral("--check"));
    const bool handover = flag(Args, QStringLiteral("--handover"));
    QTextStream out(stdout);
    if (command == QLatin1String("accounts") && Args.size() == 1) {
        out << AccountsText(LoadLaunchData(Args[0]).Accounts);
    } else if (command == QLatin1String("classes") && Args.size() == 1) {
        const TLaunchData data = LoadLaunchData(Args[0]);
        out << ClassesText(data.Rooms, data.PastClasses);
    } else if (command == QLatin1String("seed") && Args.size() == 2) {
        seed(LoadLaunchData(Args[0]), Args[1], preselect);
    } else if (command == QLatin1String("local-port") && Args.size() == 1) {
        localPort(Args[0]);
    } else if (command == QLatin1String("packages") && Args.size() == 2) {
        packages(Args[0], Args[1]);
    } else if (command == QLatin1String("start") && (Args.size() == 3 || Args.size() == 4)) {
        const TLaunch launch =
            road(Args[0], LoadLaunchData(Args[1]), Args[2], Args.value(3), entrant, check);
        if (!check)
            become(Args[2], launch);
    } else if (command == QLatin1String("updater") && Args.size() == 1) {
        return updater(Args[0], handover);
    } else if (command == QLatin1String("wait") && Args.size() >= 2) {
        return waitCommand(Args, pid, seconds);
    } else if (command == QLatin1String("clock") && Args.size() == 2) {
        return clock(Args[0], Args[1].toLongLong());
    } else if (command == QLatin1String("packages-present") && Args.size() == 2) {
        return packagesPresent(Args[0], Args[1]);
    } else {
        QTextStream(stderr) << "usage: radiz_launch accounts|classes|seed|local-port|packages|"
                               "start|updater|wait|clock|packages-present ... (see its source)\n";
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    try {
        return run(args);
    } catch (const EFault& e) {
        QTextStream(stderr) << "run: " << e.Text << '\n';
        return e.Code;
    } catch (const EDataError& e) {
        QTextStream(stderr) << "run: " << e.Text() << '\n';
        return 1;
    } catch (const Exception& e) {
        QTextStream(stderr) << "run: " << e.Message << '\n';
        return 1;
    }
}
