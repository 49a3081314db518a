#pragma once
// The end-to-end tests' fixture: a private home for the test and the programs it starts, the
// local platform server as a child process on free ports, temporary install folders with the
// built programs and seeded accounts, programs ended by the pid of their single-instance
// lock, and main forms of the client in this process with their timers driven by the test.

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "client/shell/main.h"
#include "platform/os/settings.h"
#include "updater/tests/updaterTestSupport.h"

class TmainhallFrame;

namespace e2e {

// Runs the event loop until Condition holds or BoundMs have passed; answers Condition.
using loopback::WaitUntil;

// HOME and the XDG folders (configuration, data, cache, runtime) in a temporary folder, for
// this process while the object lives and for every program the test starts: the password
// key, the install record, the shortcuts and the single-instance locks stay in it. Made
// before, and so ended after, whatever uses it.
class TPrivateHome {
public:
    TPrivateHome();
    ~TPrivateHome();
    TPrivateHome(const TPrivateHome&) = delete;
    TPrivateHome& operator=(const TPrivateHome&) = delete;

    QString Path() const { return FDir.path(); }
    // This process's environment as it is now (the home's folders set), with offscreen
    // drawing and no audio device.
    static QProcessEnvironment ProgramEnvironment();

private:
    QTemporaryDir FDir;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> FSaved; // name, old value
};

// The devserver program as a child process on free ports; ended with the object.
class TServerProcess {
public:
    TServerProcess() = default;
    ~TServerProcess();
    TServerProcess(const TServerProcess&) = delete;
    TServerProcess& operator=(const TServerProcess&) = delete;

    // Starts it on data folder Data, writing the programs' settings to SettingsFile and its
    // log to LogFile, with further options Extra ("--lists", "--fault", "--set"); waits until
    // the settings are written. False with StartFault when it did not come up.
    bool Start(const QString& Data, const QString& SettingsFile, const QString& LogFile,
               const QStringList& Extra = {});
    QString StartFault() const { return FFault; }
    // The settings it wrote (hosts, ports and keys in use).
    const TPlatformSettings& Settings() const { return FSettings; }

    // A control page of the main web host ("/_dev/state"): the status (0 without an answer)
    // and the body.
    std::pair<int, QByteArray> Control(const QString& PathAndQuery) const;
    // Moves the server's clock on.
    bool AdvanceClock(int64_t Ms) const;
    // "/_dev/state" as JSON (empty when it cannot be read).
    QJsonObject State() const;
    // The frames the hall has received from User's connections, each in hex, in order.
    QStringList HallFrames(const QString& User) const;
    QByteArray Log() const;

    // Ends it (SIGTERM, then SIGKILL after 3 s); answers its exit code, -1 after a kill.
    int End();

private:
    QProcess FProcess;
    QString FLogFile;
    QString FFault;
    TPlatformSettings FSettings;
};

// Copies every file under the folder From to the same place under To, replacing what is there.
bool CopyTree(const QString& From, const QString& To);
// Lays the files the build made for every program (build/assets/<program>/) into Folder, as an
// install holds them; false when there are none or one could not be copied.
bool LayAssets(const QString& Folder);

// The built program Name ("Tolquin", "radiz", "devserver", "addaccount", "Pindrel",
// "Sabrune", "Marvesk", "uninstall").
QString BuiltProgram(const QString& Name);

// The pid of the live process holding lock Name of program folder Folder; 0 when none holds
// it or the holder has not yet written its id.
int64_t LockHolder(const QString& Name, const QString& Folder);
// Ends the process holding lock Name of Folder by the pid the lock records, and waits until
// the lock is free; false when it is still held after BoundMs.
bool EndLockHolder(const QString& Name, const QString& Folder, int BoundMs = 5000);

// Ends (SIGTERM) every process whose executable is Folder's program Name, as a child the
// client started detached and without a lock is found, and waits until each has gone; false
// when one is still alive after BoundMs.
bool EndProgramsOf(const QString& Folder, const QString& Name, int BoundMs = 5000);

// A temporary install folder (the updater's program-folder helpers: files, bookkeeping
// records, packages). Ended with the object: every program holding its "Tolquin" or "radiz"
// lock is ended first.
class TInstall : public updatertest::TProgramFolder {
public:
    TInstall() = default;
    ~TInstall();

    // Copies the built programs into the folder.
    bool AddPrograms(const QStringList& Names);
    // Writes the accounts Names of data folder Data (its accounts.json) into
    // system/newaccount.txt through the addaccount program, the password on its standard
    // input, as the run script seeds an install.
    bool AddAccounts(const QString& Data, const QStringList& Names);
    // Lays the pictures, sounds and files the asset tool made for every program
    // (build/assets/<program>/) over the folder, as the run script lays them over an install.
    bool AddAssets();
    QString SettingsFile() const { return File(QStringLiteral("configs/platform.ini")); }
};

// What most roads begin with: a private home, an install, and the local server on a data
// folder, writing its settings into the install and its log to the install's devserver.log;
// ended in the reverse order.
struct TServedInstall {
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;

    // Writes the accounts Accounts of data folder Data into the install and starts the server
    // on Data with the further options Extra; false, with the reason in Fault, when either
    // fails.
    bool Start(const QString& Data, const QStringList& Accounts, const QStringList& Extra = {});
    QString Fault;
};

// A program of an install as a child process, its output kept; ended with the object.
class TProgramProcess {
public:
    TProgramProcess() = default;
    ~TProgramProcess();
    TProgramProcess(const TProgramProcess&) = delete;
    TProgramProcess& operator=(const TProgramProcess&) = delete;

    // Starts Folder's program Name (its file, ProgramExecutable) with Arguments, Folder as its
    // working folder.
    bool Start(const QString& Folder, const QString& Name, const QStringList& Arguments = {});
    // Waits until it has ended on its own.
    bool WaitEnded(int BoundMs);
    bool Ended() const { return FProcess.state() == QProcess::NotRunning; }
    int ExitCode() const { return FProcess.exitCode(); }
    bool Crashed() const { return FProcess.exitStatus() == QProcess::CrashExit; }
    // Standard output and error so far.
    QByteArray Output();

private:
    QProcess FProcess;
    QByteArray FOutput;
};

// One main form of the client in this process over a program folder, as the program makes
// it but with the lobby of the game server's hall, a hall clock moved by the test, a local
// link on a free port of its own, and the 25 ms pumps (the form's and the lobby's) run by
// Pump instead of their timers. Its end is counted, not carried out.
class TClient {
public:
    // Adjust, when given, changes the options before the form is made (the page factories).
    TClient(const QString& Folder, const TPlatformSettings& Settings,
            const std::function<void(TForm2::TOptions&)>& Adjust = {});
    ~TClient();
    TClient(const TClient&) = delete;
    TClient& operator=(const TClient&) = delete;

    TForm2& Form() { return *FForm; }
    // The lobby frame, once a login has made it.
    TmainhallFrame* Lobby() const;

    // Selects the entry of Account in the login box and presses the login button; false
    // when the box offers no such account.
    bool Login(const QString& Account);
    // Logs in as Account and waits, pumping, until the form is logged in and the hall has sent
    // the account's own record; false when the login or the hall does not come.
    bool LoginToHall(const QString& Account);
    // One tick of the form's pump and of the lobby's, their timers stopped.
    void Pump();
    // Moves the hall's clock on.
    void AdvanceHallClock(int64_t Ms) { FHallNow += Ms; }
    // How often the form has asked to end the application.
    int Terminations() const { return FTerminations; }

private:
    int64_t FHallNow = 1000000;
    int FTerminations = 0;
    std::unique_ptr<TForm2> FForm;
};

// Runs the event loop and every client's Pump until Condition holds or BoundMs have passed.
bool WaitPumping(const std::vector<TClient*>& Clients, const std::function<bool()>& Condition,
                 int BoundMs = 5000);

} // namespace e2e
