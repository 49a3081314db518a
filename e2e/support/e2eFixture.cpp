/*
 * Runs built programs and in-process client forms for the end-to-end tests inside a temporary
 * home. The home must exist first, because each child process started here copies this process's
 * environment at its start. The server then writes its settings file into an install folder, and
 * the ports and hosts read back from it serve both the control requests and the clients. Child
 * processes are ended with SIGTERM first; programs started detached are found through their
 * instance lock or through /proc. Client forms are advanced by hand, one Pump per poll of a
 * waiting loop.
 */
#include "e2e/support/e2eFixture.h"
#include "platform/ui/testmain/testPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <csignal>
#include <filesystem>

#include "client/net/mainhall.h"
#include "client/shell/accountFile.h"
#include "client/shell/mainhallLobby.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/os/process.h"
#include "platform/os/protectedData.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/exceptions.h"

namespace e2e {

namespace {
// The folders of the private home, relative to it.
const char* const HomeFolders[][2] = {
    {"HOME", "home"},
    {"XDG_CONFIG_HOME", "home/.config"},
    {"XDG_DATA_HOME", "home/.local/share"},
    {"XDG_CACHE_HOME", "home/.cache"},
    {"XDG_RUNTIME_DIR", "runtime"},
};

// Blocks for at most about four seconds: three for the process to obey SIGTERM, one more after
// SIGKILL. Shared by the server and the install's programs, so a hung child cannot hold up the end
// of a test.
void endProcess(QProcess& Process)
{
    if (Process.state() == QProcess::NotRunning)
        return;
    Process.terminate();
    if (!Process.waitForFinished(3000)) {
        Process.kill();
        Process.waitForFinished(1000);
    }
}
} // namespace

TPrivateHome::TPrivateHome()
{
    for (const auto& [name, relative] : HomeFolders) {
        const QString path = FDir.filePath(QString::fromLatin1(relative));
        QDir().mkpath(path);
        // The runtime folder must be the user's alone.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray key(name);
        // An unset variable is kept apart from an empty one, since qgetenv returns an empty array
        // for both. The destructor can then unset what was unset instead of leaving it defined as
        // empty.
        FSaved.emplace_back(key, qEnvironmentVariableIsSet(name)
                                     ? std::optional<QByteArray>(qgetenv(name))
                                     : std::nullopt);
        qputenv(name, QFile::encodeName(path));
    }
}

TPrivateHome::~TPrivateHome()
{
    for (const auto& [name, value] : FSaved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

// Built anew on each call, so it carries the folders of whichever home is alive at that moment.
// Removing the two display variables keeps a child from reaching the desktop the tests run on.
QProcessEnvironment TPrivateHome::ProgramEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

TServerProcess::~TServerProcess()
{
    End();
}

bool TServerProcess::Start(const QString& Data, const QString& SettingsFile, const QString& LogFile,
                           const QStringList& Extra)
{
    FLogFile = LogFile;
    // The wait below takes the file's existence as the sign that the server is up. A file left
    // from an earlier start would end that wait at once and give the old ports.
    QFile::remove(SettingsFile);
    FProcess.setProcessEnvironment(TPrivateHome::ProgramEnvironment());
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(BuiltProgram(QStringLiteral("devserver")),
                   QStringList{QStringLiteral("--data"), Data, QStringLiteral("--ports"),
                               QStringLiteral("auto"), QStringLiteral("--write-settings"),
                               SettingsFile, QStringLiteral("--log"), LogFile} +
                       Extra);
    if (!FProcess.waitForStarted(3000)) {
        FFault = QStringLiteral("devserver did not start: ") + FProcess.errorString();
        return false;
    }
    // The file is written in one step once every port listens.
    const auto ended = [&] { return FProcess.state() == QProcess::NotRunning; };
    // The wait also ends when the process dies, so a server that exits after 200 ms fails the
    // start then and not after the full 10 seconds. The second test of the file tells the two
    // endings apart.
    if (!WaitUntil([&] { return QFile::exists(SettingsFile) || ended(); }, 10000) ||
        !QFile::exists(SettingsFile)) {
        FFault = QStringLiteral("devserver wrote no settings: ") + QString::fromUtf8(Log());
        End();
        return false;
    }
    QFile settings(SettingsFile);
    if (!settings.open(QIODevice::ReadOnly)) {
        FFault = QStringLiteral("cannot read ") + SettingsFile;
        return false;
    }
    FSettings = TPlatformSettings::FromText(QString::fromUtf8(settings.readAll()));
    return true;
}

// Host and port come from the settings read by Start, so this is of use only after Start has
// returned true.
std::pair<int, QByteArray> TServerProcess::Control(const QString& PathAndQuery) const
{
    const devserver::test::TScriptedHttpReply reply =
        devserver::test::HttpGet(FSettings.MainWebHost, FSettings.WebPort, PathAndQuery);
    return {reply.Status, reply.Body};
}

bool TServerProcess::AdvanceClock(int64_t Ms) const
{
    return Control(QStringLiteral("/_dev/clock?advance=%1").arg(Ms)).first == 200;
}

QJsonObject TServerProcess::State() const
{
    // A failed request gives no valid JSON, which Qt parses to a null document and so to an empty
    // object; HallFrames then finds no sessions and returns an empty list.
    return QJsonDocument::fromJson(Control(QStringLiteral("/_dev/state")).second).object();
}

QStringList TServerProcess::HallFrames(const QString& User) const
{
    // Frames of several hall sessions of the same user are joined into one list, in the order the
    // state page gives the sessions.
    QStringList out;
    for (const QJsonValue& s : State().value(QStringLiteral("sessions")).toArray()) {
        if (s[QStringLiteral("link")].toString() != QLatin1String("hall") ||
            s[QStringLiteral("user")].toString() != User)
            continue;
        for (const QJsonValue& f : s[QStringLiteral("frames")].toArray())
            out << f[QStringLiteral("hex")].toString();
    }
    return out;
}

QByteArray TServerProcess::Log() const
{
    QFile f(FLogFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int TServerProcess::End()
{
    if (FProcess.state() == QProcess::NotRunning)
        return FProcess.exitCode();
    endProcess(FProcess);
    // Qt reports death by a signal as a crash exit, so -1 also stands for a process that SIGTERM
    // itself killed because it did not handle the signal.
    return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
}

bool CopyTree(const QString& From, const QString& To)
{
    // With an error code passed in, a failed copy is reported here instead of thrown. Files copied
    // before the failure stay in To.
    std::error_code failed;
    std::filesystem::copy(From.toStdString(), To.toStdString(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          failed);
    return !failed;
}

QString BuiltProgram(const QString& Name)
{
    if (Name == QLatin1String("Tolquin"))
        return testpaths::BuildPath(TOLQUIN_PROGRAM);
    if (Name == QLatin1String("radiz"))
        return testpaths::BuildPath(RADIZ_PROGRAM);
    if (Name == QLatin1String("devserver"))
        return testpaths::BuildPath(DEVSERVER_PROGRAM);
    if (Name == QLatin1String("addaccount"))
        return testpaths::BuildPath(ADDACCOUNT_PROGRAM);
    if (Name == QLatin1String("Pindrel"))
        return testpaths::BuildPath(PINDREL_PROGRAM);
    if (Name == QLatin1String("Sabrune"))
        return testpaths::BuildPath(SABRUNE_PROGRAM);
    if (Name == QLatin1String("Marvesk"))
        return testpaths::BuildPath(MARVESK_PROGRAM);
    if (Name == QLatin1String("uninstall"))
        return testpaths::BuildPath(UNINSTALL_PROGRAM);
    // An unknown name gives an empty path, so copying or starting it fails at the caller.
    return QString();
}

int64_t LockHolder(const QString& Name, const QString& Folder)
{
    const TInstanceHolder holder = FindInstanceHolder(Name, Folder);
    return holder.Held ? holder.Pid : 0;
}

bool EndLockHolder(const QString& Name, const QString& Folder, int BoundMs)
{
    const TInstanceHolder holder = FindInstanceHolder(Name, Folder);
    if (!holder.Held)
        return true;
    // The pid is 0 while the holder has not yet recorded it, and kill with pid 0 would signal the
    // test's own process group. In that case the code only waits for the lock to come free.
    if (holder.Pid > 0)
        ::kill(pid_t(holder.Pid), SIGTERM);
    const auto released = [&] { return !FindInstanceHolder(Name, Folder).Held; };
    if (WaitUntil(released, BoundMs))
        return true;
    if (holder.Pid > 0)
        ::kill(pid_t(holder.Pid), SIGKILL);
    // The result stays false even if SIGKILL frees the lock: true means that the holder let go
    // within BoundMs.
    WaitUntil(released, 2000);
    return false;
}

bool EndProgramsOf(const QString& Folder, const QString& Name, int BoundMs)
{
    // Both sides are compared as canonical paths, because /proc names the real file even when
    // Folder is reached through a symbolic link. The empty case must return early: the link of a
    // process that cannot be read also resolves to an empty path, and would match.
    const QString program = QFileInfo(ProgramExecutable(Folder, Name)).canonicalFilePath();
    if (program.isEmpty())
        return true;
    bool ended = true;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int64_t pid = entry.toLongLong(&ok);
        // Entries of /proc that are not numbers, such as "sys", are no processes and fail the
        // conversion.
        if (!ok ||
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() != program)
            continue;
        ::kill(pid_t(pid), SIGTERM);
        // The wait stands before the && so that it still runs for later processes after one has
        // failed. BoundMs counts for each process: three stubborn ones at 5000 take 15 seconds.
        ended = WaitUntil([pid] { return !IsProcessAlive(pid); }, BoundMs) && ended;
    }
    return ended;
}

// Runs before the base class is destroyed, so the folder's path is still there for finding the
// locks.
TInstall::~TInstall()
{
    for (const QString& name : {QStringLiteral("Tolquin"), QStringLiteral("radiz")})
        EndLockHolder(name, Path());
}

bool TInstall::AddPrograms(const QStringList& Names)
{
    for (const QString& name : Names) {
        const QString target = ProgramExecutable(Path(), name);
        // QFile::copy refuses to replace an existing file, so an earlier copy has to go first.
        QFile::remove(target);
        if (!QFile::copy(BuiltProgram(name), target))
            return false;
    }
    return true;
}

bool LayAssets(const QString& Folder)
{
    const QDir made(testpaths::BuildPath(QStringLiteral("assets")));
    const QStringList programs = made.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (programs.isEmpty())
        return false;
    // Each program's tree lands in the same folder, so where two hold the same relative path, the
    // later one replaces the earlier.
    for (const QString& program : programs) {
        if (!CopyTree(made.filePath(program), Folder))
            return false;
    }
    return true;
}

bool TInstall::AddAssets()
{
    return LayAssets(Path());
}

bool TInstall::AddAccounts(const QString& Data, const QStringList& Names)
{
    QFile f(Data + QStringLiteral("/accounts.json"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonArray accounts =
        QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("accounts")).toArray();
    for (const QString& name : Names) {
        QJsonObject account;
        // With two records of the same name the last one counts. A name without a record ends the
        // call with false, while accounts added before it stay written.
        for (const QJsonValue& a : accounts) {
            if (a.toObject().value(QStringLiteral("name")).toString() == name)
                account = a.toObject();
        }
        if (account.isEmpty())
            return false;
        QProcess add;
        add.setProcessEnvironment(TPrivateHome::ProgramEnvironment());
        add.start(BuiltProgram(QStringLiteral("addaccount")),
                  {Path(), name, account.value(QStringLiteral("shownName")).toString(),
                   QStringLiteral("1")});
        if (!add.waitForStarted(3000))
            return false;
        add.write(account.value(QStringLiteral("password")).toString().toUtf8() + '\n');
        // Ends the program's standard input once the password line is written, so that a read to
        // the end of input can finish.
        add.closeWriteChannel();
        if (!add.waitForFinished(5000) || add.exitStatus() != QProcess::NormalExit ||
            add.exitCode() != 0)
            return false;
    }
    return true;
}

bool TServedInstall::Start(const QString& Data, const QStringList& Accounts,
                           const QStringList& Extra)
{
    // The accounts go in before the server starts, so a failure here leaves no server running.
    if (!Install.AddAccounts(Data, Accounts)) {
        Fault = QStringLiteral("the accounts of ") + Data + QStringLiteral(" were not written");
        return false;
    }
    if (Server.Start(Data, Install.SettingsFile(), Install.File(QStringLiteral("devserver.log")),
                     Extra))
        return true;
    Fault = Server.StartFault();
    return false;
}

TProgramProcess::~TProgramProcess()
{
    endProcess(FProcess);
}

bool TProgramProcess::Start(const QString& Folder, const QString& Name,
                            const QStringList& Arguments)
{
    FProcess.setProcessEnvironment(TPrivateHome::ProgramEnvironment());
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
    FProcess.setWorkingDirectory(Folder);
    FProcess.start(ProgramExecutable(Folder, Name), Arguments);
    return FProcess.waitForStarted(3000);
}

bool TProgramProcess::WaitEnded(int BoundMs)
{
    // Ended only reads the state QProcess holds; the event loop run by WaitUntil is what lets that
    // state change.
    return WaitUntil([&] { return Ended(); }, BoundMs);
}

QByteArray TProgramProcess::Output()
{
    // readAll empties the process's buffer, so the pieces are gathered in FOutput and each call
    // returns the whole output so far.
    FOutput += FProcess.readAll();
    return FOutput;
}

TClient::TClient(const QString& Folder, const TPlatformSettings& Settings,
                 const std::function<void(TForm2::TOptions&)>& Adjust)
{
    TForm2::TOptions options;
    options.ProgramFolder = Folder.endsWith(u'/') ? Folder : Folder + u'/';
    options.Settings = Settings;
    // Each client's local link on a free port, so that clients of one test never meet.
    options.Settings.LocalPort = 0;
    options.LobbyFactory = MakeMainhallLobby;
    // These callbacks hold this, so the client must stay at its address, which the deleted copy
    // operations ensure. The clock and the counter are declared before FForm, so they are set
    // before the form is made and outlive it.
    options.HallClock = [this] { return FHallNow; };
    options.Terminate = [this] { ++FTerminations; };
    options.StartUpdater = [] { return false; };
    // Called after the defaults are set, so a test can replace any of them, the callbacks
    // included.
    if (Adjust)
        Adjust(options);
    FForm = std::make_unique<TForm2>(options);
    // The hand-over is the updater's road, not the clients'.
    FForm->Timer2.stop();
}

TClient::~TClient() = default;

TmainhallFrame* TClient::Lobby() const
{
    const auto* lobby = dynamic_cast<TMainhallLobby*>(FForm->Lobby());
    return lobby ? lobby->Frame() : nullptr;
}

// The row in the login box is taken from the entry's position in the account file, so both must
// list the accounts in the same order. An account file that cannot be loaded counts as a failed
// login.
bool TClient::Login(const QString& Account)
{
    TAccountFile accounts;
    try {
        TUserDataProtector protector;
        accounts.Load(FForm->AccountFile, protector);
    } catch (const Exception&) {
        return false;
    }
    int index = -1;
    for (size_t i = 0; i < accounts.Entries.size(); ++i) {
        if (accounts.Entries[i].Account == Account)
            index = int(i);
    }
    if (index < 0 || index >= FForm->ComboBox1->count())
        return false;
    FForm->ComboBox1->setCurrentIndex(index);
    FForm->Image2Click();
    return FForm->myUserName == Account;
}

bool TClient::LoginToHall(const QString& Account)
{
    return Login(Account) && WaitPumping({this}, [this] {
               return FForm->LoggedIn() && FForm->Hall.FMainHallSocket &&
                      FForm->Hall.SelfInfo.UserId != 0;
           });
}

void TClient::Pump()
{
    FForm->Timer6.stop();
    FForm->Timer6Timer();
    // The lobby is looked up after the form's tick, so one made during that tick has its timer
    // stopped and gets its first tick by hand in the same call.
    if (TmainhallFrame* lobby = Lobby()) {
        lobby->Timer1->stop();
        lobby->Timer1Timer();
    }
}

bool WaitPumping(const std::vector<TClient*>& Clients, const std::function<bool()>& Condition,
                 int BoundMs)
{
    return WaitUntil(
        [&] {
            // Every client is ticked before Condition is asked, so it sees the state after a full
            // round. With no clients this is a plain wait on the event loop.
            for (TClient* c : Clients)
                c->Pump();
            return Condition();
        },
        BoundMs);
}

} // namespace e2e
