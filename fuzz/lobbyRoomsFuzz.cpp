// The lobby's room and challenge readers: the game server's room lines, challenge lines and
// game starts, and the room windows' words, on a lobby logged in without a peer whose lists
// hold the own account, two players and their games, with one played and one watched room
// open. The first byte picks the reader: 0 the server's lines, 1 the rooms' words (lines
// alternate between the two rooms). Each line of the rest is one input.
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/lobbySupport.h"

namespace lobbyRoomsFuzz {

using namespace fuzz::lobby;

RADIZ_FUZZ_TARGET(lobbyRooms)
{
    TPlace& place = Place();
    if (Size == 0)
        return 0;
    const QByteArray in(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    {
        TmainhallFrame lobby(place.Settings);
        // Rooms at a small size: the rules are the same, and the boards are cheap to draw.
        lobby.RoomWindowFactory = [&lobby](QWidget* Tab) {
            auto* window =
                new play::TMatchWindow(Tab, lobby.RoomShared, play::TRoomPolicy::Lobby());
            fuzz::LayOutHidden(*window, fuzz::SmallRoomSize);
            return window;
        };
        LogInWithLists(lobby, {QStringLiteral("12 2 1 0 6.5 1 600 0 1"),
                               QStringLiteral("13 3 2 0 6.5 1 600 4 1")});
        Feed(lobby, QStringLiteral("230004 12 B 600 0 3 30 2 1"));
        Feed(lobby, QStringLiteral("251019 13 600 600 3 B[GG];"));
        int i = 0;
        for (const QByteArray& bytes : in.split('\n')) {
            const QString line = QString::fromUtf8(bytes);
            if (line.trimmed().startsWith(QLatin1String("211103")))
                continue; // a snapshot address would connect
            if (Data[0] == 0) {
                Feed(lobby, line);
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
    Forget();
    return 0;
}

} // namespace lobbyRoomsFuzz
