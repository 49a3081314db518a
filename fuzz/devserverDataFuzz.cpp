// The local platform server's data files: the first byte picks the reader (of eleven), the rest
// is the file. A bad file must give EDataError, never anything worse.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/zipPackage.h"
#include "devserver/dataFolder.h"
#include "devserver/history/historyData.h"
#include "devserver/home/homeData.h"
#include "devserver/lobby/lobbyData.h"
#include "devserver/match/matchData.h"
#include "fuzz/fuzzTarget.h"

namespace devserverDataFuzz {

RADIZ_FUZZ_TARGET(devserverData)
{
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    const QString file = QStringLiteral("fuzz");
    try {
        switch (Data[0] % 11) {
        case 0:
            devserver::ParseAccounts(bytes, file);
            break;
        case 1: {
            devserver::TAccount a, b;
            a.Name = QStringLiteral("a");
            b.Name = QStringLiteral("b");
            a.Kind = b.Kind = devserver::TAccountKind::Idle;
            devserver::ParseGames(bytes, file, {a, b});
            break;
        }
        case 2: {
            int version = 0;
            QList<devserver::TSchool> schools;
            devserver::ParseSchools(bytes, file, version, schools);
            break;
        }
        case 3:
            devserver::ParsePlayerCounts(bytes, file);
            break;
        case 4:
            devserver::ParseManifest(bytes, file);
            break;
        case 5:
            devserver::ParseNotice(bytes, file);
            break;
        case 6:
            devserver::home::ParseHomeData(bytes, file);
            break;
        case 7: {
            devserver::TAccount a, b;
            a.Name = QStringLiteral("a");
            b.Name = QStringLiteral("b");
            devserver::match::ParseMatches(bytes, file, {a, b});
            break;
        }
        case 8: {
            devserver::TAccount a;
            a.Name = QStringLiteral("a");
            devserver::lobby::ParseLobbyData(bytes, file, {a});
            break;
        }
        case 9: {
            // An announcement folder's file: its name on the first line, then its bytes.
            const qsizetype end = bytes.indexOf('\n');
            try {
                BuildPackage({{QString::fromUtf8(bytes.left(std::max<qsizetype>(end, 0))),
                               end < 0 ? QByteArray() : bytes.mid(end + 1)}},
                             1);
            } catch (const EPackageError&) {
                // The server refuses the folder at start.
            }
            break;
        }
        case 10: {
            // The game history: every record file it names is one small game.
            devserver::TAccount a, b;
            a.Name = QStringLiteral("a");
            b.Name = QStringLiteral("b");
            devserver::history::ParseHistoryData(bytes, file, {a, b}, [](const QString&) {
                return QByteArray("(;GM[1]SZ[19];B[pd];W[dp];B[pp])");
            });
            break;
        }
        default:
            devserver::JsonValueLines(bytes);
            break;
        }
    } catch (const devserver::EDataError&) {
        // Reported to the person who starts the server.
    }
    return 0;
}

} // namespace devserverDataFuzz
