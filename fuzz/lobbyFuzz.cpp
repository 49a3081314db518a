// The lobby's readers of outside input, on a fresh lobby logged in without a peer. The first
// byte picks the reader: 0 the game server's lines (the rest is text, one line each; lines
// naming snapshot servers are left out, so no input makes the fuzzer connect anywhere), 1 an
// inflated snapshot, 2 the challenge-settings file (then the profile text after a NUL byte).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace lobbyFuzz {

namespace {
// What every input shares, made once and kept for the run.
struct TEnvironment {
    int Argc = 1;
    char Name[8] = "fuzz";
    char* Argv[2] = {Name, nullptr};
    QApplication* App = nullptr;
    TMessageRecorder Messages;
    TSoundRecorder Sounds;
    QTemporaryDir Folder;
    TPlatformSettings Settings;

    TEnvironment()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        App = new QApplication(Argc, Argv);
        SetMessageService(&Messages);
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
        QDir(Folder.path()).mkpath(QStringLiteral("system"));
        Settings.WebPort = 9; // nothing listens: every page fails at once
    }
};
} // namespace

RADIZ_FUZZ_TARGET(lobby)
{
    static TEnvironment* env = new TEnvironment;
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    if (Data[0] == 2) {
        const qsizetype nul = in.indexOf('\0');
        QFile file(ProgramPath(QStringLiteral("system/tiaozhan.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write(in.left(nul < 0 ? in.size() : nul));
        file.close();
    }
    {
        TmainhallFrame lobby(env->Settings);
        lobby.Init();
        lobby.SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("me"),
                            QStringLiteral("pw"));
        switch (Data[0]) {
        case 0:
            for (const QByteArray& bytes : in.split('\n')) {
                QString line = QString::fromUtf8(bytes);
                if (line.trimmed().startsWith(QLatin1String("211103")))
                    continue;
                lobby.TreatHallLine(line);
            }
            lobby.Timer4Timer();
            lobby.Timer3Timer();
            break;
        case 1: {
            TMemoryStream stream(in);
            lobby.LoadHallSnapshot(stream);
            break;
        }
        case 2: {
            const qsizetype nul = in.indexOf('\0');
            if (nul >= 0)
                lobby.SetUserFile(QString::fromUtf8(in.mid(nul + 1)));
            break;
        }
        default:
            break;
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    env->Messages.Clear();
    env->Sounds.Files.clear();
    return 0;
}

} // namespace lobbyFuzz
