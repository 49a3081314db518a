/*
 * Fetches pages with one blocking HttpGet behind both forms of Get, decodes the body from the
 * legacy code page, and picks mirrors through a random source that the owner can replace.
 */
#include "client/shell/shellPages.h"

#include <QRandomGenerator>
#include <algorithm>

#include "client/shell/mirrorChoice.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

TShellPages::TShellPages(const TPlatformSettings& Settings, TRandom Random)
    : FSettings(Settings), FRandom(std::move(Random))
{
    if (!FRandom)
        FRandom = [](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); };
}

std::optional<QString> TShellPages::Get(const QString& Host, const QString& Path) const
{
    return Get(Host, Path, ConnectTimeout, ReadTimeout);
}

std::optional<QString> TShellPages::Get(const QString& Host, const QString& Path, int32_t Connect,
                                        int32_t Read) const
{
    const THttpReply reply = HttpGet(FSettings.WebUrl(Host, Path), Connect, Read);
    if (!reply.Ok)
        return std::nullopt;
    return AnsiToString(reply.Body);
}

QString TShellPages::RandomMirrorHost() const
{
    // Random(5) gives 0 to 4, and the mirrors' buttons count from 1 to 5.
    return MirrorButtonHost(FSettings, Random(5) + 1);
}

int TShellPages::Random(int Bound) const
{
    if (Bound <= 1)
        return 0;
    // A replaced source may leave the range: with Bound 5, 9 becomes 4 and -1 becomes 0.
    return std::clamp(FRandom(Bound), 0, Bound - 1);
}
