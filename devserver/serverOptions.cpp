/*
 * Turns the command line into a TServerOptions, one option per turn of the loop, and holds the
 * usage text. Every option takes a value, and parsing stops at the first fault with a message in
 * Fault. Options read before the fault have already been stored, so after false the struct may be
 * partly changed.
 */
#include "devserver/serverOptions.h"

namespace devserver {

QString ServerUsage()
{
    return QStringLiteral(
        "usage: devserver [options]\n"
        "  --data DIR              the data folder (default devserver/data)\n"
        "  --log FILE              append the log to FILE (default: standard error)\n"
        "  --ports default|auto|prefer-default\n"
        "                          the default ports, free ones, or the default ones unless one\n"
        "                          of them is taken\n"
        "  --write-settings FILE   write the programs' platform.ini with the ports in use\n"
        "  --lists frames|snapshot how the game server sends its lists\n"
        "  --fault LINK:SWITCH[=VALUE][@USER]   set a fault switch (repeatable)\n"
        "  --set KEY=VALUE         change a server setting (repeatable)\n"
        "  --program-packages DIR  serve the programs found in DIR as their packages\n"
        "  --clock real|manual     a clock that runs, or one that moves only by /_dev/clock\n");
}

bool ParseServerOptions(const QStringList& Args, TServerOptions& Options, QString& Fault)
{
    for (int i = 0; i < Args.size(); ++i) {
        QString name = Args[i];
        QString value;
        bool inline_ = false;
        // Only the first equals sign splits the argument: "--set=a=b" gives the name --set and the
        // value a=b.
        const int eq = name.indexOf(u'=');
        if (name.startsWith(QLatin1String("--")) && eq > 0) {
            value = name.mid(eq + 1);
            name = name.left(eq);
            inline_ = true;
        }
        // An option needs both an entry here and a branch below: without the entry it is refused
        // as unknown, and without the branch its value would be dropped silently.
        static const QStringList withValue{"--data",  "--log",   "--ports", "--write-settings",
                                           "--lists", "--fault", "--set",   "--program-packages",
                                           "--clock"};
        if (!withValue.contains(name)) {
            Fault = QStringLiteral("unknown option \"%1\"").arg(Args[i]);
            return false;
        }
        // "--log=" counts as having a value, an empty one, so it does not take the next argument.
        if (!inline_) {
            if (i + 1 >= Args.size()) {
                Fault = QStringLiteral("the option %1 needs a value").arg(name);
                return false;
            }
            // Stepping i keeps the value from being read as an option on the next turn. The value
            // is taken as it stands, even when it begins with dashes.
            value = Args[++i];
        }
        if (name == QLatin1String("--data")) {
            Options.DataDir = value;
        } else if (name == QLatin1String("--log")) {
            Options.LogFile = value;
        } else if (name == QLatin1String("--ports")) {
            if (value != QLatin1String("default") && value != QLatin1String("auto") &&
                value != QLatin1String("prefer-default")) {
                Fault = QStringLiteral("--ports takes default, auto or prefer-default, not \"%1\"")
                            .arg(value);
                return false;
            }
            // Both flags are assigned each time, so the last --ports wins: auto followed by
            // default leaves both false.
            Options.AutoPorts = value == QLatin1String("auto");
            Options.AutoWhenTaken = value == QLatin1String("prefer-default");
        } else if (name == QLatin1String("--write-settings")) {
            Options.SettingsFile = value;
        } else if (name == QLatin1String("--lists")) {
            if (value != QLatin1String("frames") && value != QLatin1String("snapshot")) {
                Fault = QStringLiteral("--lists takes frames or snapshot, not \"%1\"").arg(value);
                return false;
            }
            Options.Lists = value;
        } else if (name == QLatin1String("--fault")) {
            // Kept as raw text in the order given; the form of a fault is not checked here.
            Options.Faults << value;
        } else if (name == QLatin1String("--program-packages")) {
            Options.ProgramPackages = value;
        } else if (name == QLatin1String("--clock")) {
            if (value != QLatin1String("real") && value != QLatin1String("manual")) {
                Fault = QStringLiteral("--clock takes real or manual, not \"%1\"").arg(value);
                return false;
            }
            Options.ManualClock = value == QLatin1String("manual");
        } else if (name == QLatin1String("--set")) {
            // This refuses a missing equals sign (-1) and an empty key (0). "KEY=" passes, with an
            // empty value.
            if (value.indexOf(u'=') <= 0) {
                Fault = QStringLiteral("--set takes KEY=VALUE, not \"%1\"").arg(value);
                return false;
            }
            Options.Settings << value;
        }
    }
    return true;
}

} // namespace devserver
