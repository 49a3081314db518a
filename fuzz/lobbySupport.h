#pragma once
// What the lobby's fuzz targets share: the place a lobby runs in, made once for the run, a
// lobby logged in without a peer, its lists filled by the game server's own lines, and the
// clearing up after every input.

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "client/net/mainhall.h"
#include "fuzz/fuzzSupport.h"
#include "platform/media/sound.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"

namespace fuzz::lobby {

// The program folder with its system folder, the sound recorder and the settings, under which
// every page fails at once.
struct TPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;
    TPlatformSettings Settings;

    TPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
        QDir(Folder.path()).mkpath(QStringLiteral("system"));
        Settings.WebPort = 9; // nothing listens
    }
};

// The place, made with the headless application on the first call.
inline TPlace& Place()
{
    StartHeadlessApplication();
    static TPlace* place = new TPlace;
    return *place;
}

// One line of the game server, read as the lobby reads it.
inline void Feed(TmainhallFrame& Lobby, const QString& Line)
{
    QString line = Line;
    Lobby.TreatHallLine(line);
}

// Lobby made ready and logged in as "me", with no peer.
inline void LogIn(TmainhallFrame& Lobby)
{
    Lobby.Init();
    Lobby.SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("me"), QStringLiteral("pw"));
}

// Lobby logged in, its user list holding the own account and the players a and b (b of a lower
// rating), its game list the rows Games (the fields after the code).
inline void LogInWithLists(TmainhallFrame& Lobby, const QStringList& Games)
{
    LogIn(Lobby);
    Feed(Lobby, QStringLiteral("210003 --start--"));
    for (const char* row :
         {"1 me me 3300 3 4 7 x 1_100 0_1 1 1 1", "2 a a 3300 3 4 7 x 1_100 0_1 1 1 1",
          "3 b b 1200 3 4 7 x 1_100 0_1 1 1 1"})
        Feed(Lobby, QStringLiteral("210003 ") + QLatin1String(row));
    Feed(Lobby, QStringLiteral("210003 --stop--"));
    Feed(Lobby, QStringLiteral("210004 --start--"));
    for (const QString& game : Games)
        Feed(Lobby, QStringLiteral("210004 ") + game);
    Feed(Lobby, QStringLiteral("210004 --stop--"));
}

// After an input's lobby is gone: what it left for deletion is freed, and the messages and
// sounds it raised are forgotten.
inline void Forget()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ForgetMessages();
    Place().Sounds.Files.clear();
}

} // namespace fuzz::lobby
