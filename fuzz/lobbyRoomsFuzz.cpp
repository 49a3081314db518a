// The lobby's room and challenge readers: the game server's room lines, challenge lines and
// game starts, and the room windows' words, on a lobby logged in without a peer whose lists
// hold the own account, two players and their games, with one played and one watched room
// open. The first byte picks the reader: 0 the server's lines, 1 the rooms' words (lines
// alternate between the two rooms). Each line of the rest is one input.
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "platform/media/sound.h"
#include "platform/os/settings.h"
#include "platform/rtl/paths.h"

namespace lobbyRoomsFuzz {

namespace {
// The program folder, the sound recorder and the settings, made once for the run.
struct TLobbyPlace {
    TSoundRecorder Sounds;
    QTemporaryDir Folder;
    TPlatformSettings Settings;

    TLobbyPlace()
    {
        SetSoundRecorder(&Sounds);
        SetProgramFolder(Folder.path());
        QDir(Folder.path()).mkpath(QStringLiteral("system"));
        Settings.WebPort = 9; // nothing listens: every page fails at once
    }
};

void feed(TmainhallFrame& Lobby, const QString& Line)
{
    QString line = Line;
    Lobby.TreatHallLine(line);
}
} // namespace

RADIZ_FUZZ_TARGET(lobbyRooms)
{
    fuzz::StartHeadlessApplication();
    static TLobbyPlace* env = new TLobbyPlace;
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    {
        TmainhallFrame lobby(env->Settings);
        // Rooms at a small size: the rules are the same, and the boards are cheap to draw.
        lobby.RoomWindowFactory = [&lobby](QWidget* Tab) {
            auto* window =
                new play::TMatchWindow(Tab, lobby.RoomShared, play::TRoomPolicy::Lobby());
            fuzz::LayOutHidden(*window, fuzz::SmallRoomSize);
            return window;
        };
        lobby.Init();
        lobby.SetServerInfo(QStringLiteral("127.0.0.1"), 0, QStringLiteral("me"),
                            QStringLiteral("pw"));
        feed(lobby, QStringLiteral("210003 --start--"));
        for (const char* row :
             {"1 me me 3300 3 4 7 x 1_100 0_1 1 1 1", "2 a a 3300 3 4 7 x 1_100 0_1 1 1 1",
              "3 b b 1200 3 4 7 x 1_100 0_1 1 1 1"})
            feed(lobby, QStringLiteral("210003 ") + QLatin1String(row));
        feed(lobby, QStringLiteral("210003 --stop--"));
        feed(lobby, QStringLiteral("210004 --start--"));
        feed(lobby, QStringLiteral("210004 12 2 1 0 6.5 1 600 0 1"));
        feed(lobby, QStringLiteral("210004 13 3 2 0 6.5 1 600 4 1"));
        feed(lobby, QStringLiteral("210004 --stop--"));
        feed(lobby, QStringLiteral("230004 12 B 600 0 3 30 2 1"));
        feed(lobby, QStringLiteral("251019 13 600 600 3 B[GG];"));
        int i = 0;
        for (const QByteArray& bytes : in.split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            if (line.trimmed().startsWith(QLatin1String("211103")))
                continue; // a snapshot address would connect
            if (Data[0] == 0) {
                feed(lobby, line);
                continue;
            }
            if (lobby.LocalRooms.empty())
                break;
            TLocalRoom& room = *lobby.LocalRooms[size_t(i++) % lobby.LocalRooms.size()];
            if (play::TMatchWindow* window = room.SelfMatchWindow()) {
                QString word = line;
                if (window->OnSendOut)
                    window->OnSendOut(word);
            }
            // What a closing word queued is freed before the next word.
            QCoreApplication::sendPostedEvents();
        }
        lobby.Timer10Timer();
        lobby.Timer11Timer();
        lobby.checkIfCanClose();
        QCoreApplication::sendPostedEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    fuzz::ForgetMessages();
    env->Sounds.Files.clear();
    return 0;
}

} // namespace lobbyRoomsFuzz
