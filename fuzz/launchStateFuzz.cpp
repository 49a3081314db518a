// The run tool's readers of the server's state pages: the first byte picks the reader, the rest
// is the page. A bad page must give EDataError, never anything worse.
#include <QByteArray>
#include <QString>

#include "devserver/launch/launchData.h"
#include "fuzz/fuzzTarget.h"

namespace launchStateFuzz {

RADIZ_FUZZ_TARGET(launchState)
{
    if (Size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(Data) + 1, qsizetype(Size - 1));
    try {
        switch (Data[0] % 3) {
        case 0:
            devserver::launch::MatchJoined(devserver::launch::ParseMatchServers(bytes),
                                           QStringLiteral("stu3300"), 101);
            break;
        case 1:
            devserver::launch::ProgressAsked(bytes, QStringLiteral("stu3300"));
            break;
        default:
            devserver::launch::ParsePackageVersions(bytes);
            break;
        }
    } catch (const devserver::EDataError&) {
        // The run tool reports it and gives up the wait.
    }
    return 0;
}

} // namespace launchStateFuzz
