#pragma once
// The main form's web page requests: synchronous GETs on the UI thread with a fresh client,
// the replies read in the legacy code page. Requests that may go to any mirror pick one of
// the five at random.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/os/settings.h"

class TShellPages {
public:
    // A whole number from 0 to Bound - 1.
    using TRandom = std::function<int(int Bound)>;

    // Random defaults to the system's generator.
    TShellPages(const TPlatformSettings& Settings, TRandom Random = {});

    // The time-outs of the pages (ms); tests shorten them.
    int32_t ConnectTimeout = 5000;
    int32_t ReadTimeout = 5000;

    // The page Path (with its query) of Host, untrimmed; nothing when the request failed.
    std::optional<QString> Get(const QString& Host, const QString& Path) const;
    std::optional<QString> Get(const QString& Host, const QString& Path, int32_t Connect,
                               int32_t Read) const;
    // The host of one of the five mirrors, chosen at random.
    QString RandomMirrorHost() const;
    int Random(int Bound) const;
    const TPlatformSettings& Settings() const { return FSettings; }

private:
    TPlatformSettings FSettings;
    TRandom FRandom;
};
