// The lobby's readers of outside input, on a fresh lobby logged in without a peer. The first
// byte picks the reader: 0 the game server's lines (the rest is text, one line each; lines
// naming snapshot servers are left out, so no input makes the fuzzer connect anywhere), 1 an
// inflated snapshot, 2 the challenge-settings file (then the profile text after a NUL byte).
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "client/net/mainhall.h"
#include "fuzz/fuzzTarget.h"
#include "fuzz/lobbySupport.h"
#include "platform/rtl/streams.h"

namespace lobbyFuzz {

using namespace fuzz::lobby;

RADIZ_FUZZ_TARGET(lobby)
{
    TPlace& place = Place();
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
        TmainhallFrame lobby(place.Settings);
        LogIn(lobby);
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
    Forget();
    return 0;
}

} // namespace lobbyFuzz
