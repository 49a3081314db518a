#pragma once
// Starting the other programs of the install and the private channel that hands a started
// program a secret (the account password of its launch record) without a command line, a
// file or an environment variable: the secret travels once through a pipe that becomes the
// child's standard input.

#include <QString>
#include <QStringList>
#include <cstdint>

// The executable Name in Folder. The files carry ".exe" as the stored names do, so that a
// program and the resource folder of its name lie side by side ("radiz.exe" beside "radiz/"):
// "radiz" and "radiz.exe" both give Folder + "radiz.exe".
QString ProgramExecutable(const QString& Folder, const QString& Name);

// The full path of the running program's file, read from the system (also before the
// application object exists), and its folder with a trailing "/".
QString RunningExecutablePath();
QString RunningExecutableFolder();

// How to start one program.
struct TProgramStart {
    QString Executable;    // the program file
    QStringList Arguments; // each passed as one argument; no shell sees them
    QString WorkingFolder; // empty: the folder of the executable
};

// The longest secret the channel carries, in UTF-8 bytes with its line end.
inline constexpr int SecretLineLimit = 1024;
// How long a started program waits for its secret, in milliseconds.
inline constexpr int SecretTimeoutMs = 2000;

// Starts the program detached (it outlives this process and is never left a zombie of it).
// Its standard input is the null device; standard output and error are this process's. No
// descriptor of this process but those three reaches it. Answers the program's process id,
// or 0 when it could not be started, with the reason in Error.
int64_t StartDetached(const TProgramStart& Start, QString* Error = nullptr);

// As StartDetached, and the program's standard input is a pipe that holds Secret as one UTF-8
// line ended by LF and then its end. A secret holding a line break, or longer than the line
// limit, is refused (answer 0) rather than cut.
int64_t StartDetachedWithSecret(const TProgramStart& Start, const QString& Secret,
                                QString* Error = nullptr);

// Starts Name from Folder (see ProgramExecutable) with Folder as working folder.
int64_t StartProgram(const QString& Folder, const QString& Name, const QStringList& Arguments,
                     QString* Error = nullptr);
int64_t StartProgramWithSecret(const QString& Folder, const QString& Name,
                               const QStringList& Arguments, const QString& Secret,
                               QString* Error = nullptr);

// The started program's end of the channel: reads descriptor Fd (standard input) up to the
// first LF, at most SecretLineLimit bytes, waiting at most TimeoutMs in all, and answers the
// line without its LF. A terminal, nothing in time, or a line longer than the limit gives the
// empty text; an end of input closes the line. Call it once, before the launch record is used.
QString ReceiveSecret(int TimeoutMs = SecretTimeoutMs, int Fd = 0);

// Whether process Pid exists and has not ended (an ended child not yet reaped counts as ended).
bool IsProcessAlive(int64_t Pid);

// Whether a process of this user runs the executable Name: its file name, or its full path
// when Name holds a "/", compared without regard to letter case; a trailing ".exe" of Name is
// ignored.
bool IsProgramRunning(const QString& Name);
