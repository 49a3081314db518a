#pragma once

#include <QString>
#include <QStringList>

namespace devserver {

// The program's options.
struct TServerOptions {
    QString DataDir = QStringLiteral("devserver/data");
    QString LogFile;            // empty: standard error
    bool AutoPorts = false;     // "--ports auto": free ports instead of the defaults
    bool AutoWhenTaken = false; // "--ports prefer-default": free ones when a default is taken
    QString SettingsFile;       // "--write-settings": the programs' platform.ini
    QString Lists = QStringLiteral("frames"); // how the game server sends its lists
    QStringList Faults;                       // LINK:SWITCH[=VALUE][@USER]
    QStringList Settings;                     // KEY=VALUE
    QString ProgramPackages;  // "--program-packages": a folder of programs served as packages
    bool ManualClock = false; // "--clock manual": the clock moves only by /_dev/clock
};

// Reads the options (without the program's name); false with a readable fault.
bool ParseServerOptions(const QStringList& Args, TServerOptions& Options, QString& Fault);
QString ServerUsage();

} // namespace devserver
