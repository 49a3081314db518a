/*
 * Finds mirrors by number or by host. The lookups end in findMirror, which returns the first match
 * as a pointer into the constant MirrorTable, so callers own nothing and the pointer stays valid.
 * Hosts are read from the settings on each call.
 */
#include "client/net/mirrors.h"

#include "platform/os/settings.h"

namespace {
template <class Pred> const TMirror* findMirror(Pred Is)
{
    for (const TMirror& m : MirrorTable) {
        if (Is(m))
            return &m;
    }
    return nullptr;
}
} // namespace

const TMirror* MirrorByIndex(int32_t Index)
{
    return findMirror([Index](const TMirror& m) { return m.Index == Index; });
}

const TMirror* MirrorByServerNumber(int32_t Number)
{
    return findMirror([Number](const TMirror& m) { return m.ServerNumber == Number; });
}

const TMirror* MirrorByLoginButton(int32_t Button)
{
    return findMirror([Button](const TMirror& m) { return m.LoginButton == Button; });
}

const TMirror* MirrorOfUserStatus(int32_t Status)
{
    // Without this test status 4 would find the mirror with ServerNumber 4. Status 1 gives lobby
    // index 2.
    return Status == 4 ? nullptr : MirrorByServerNumber(Status);
}

QString MirrorHost(const TMirror& Mirror, const TPlatformSettings& Settings)
{
    return Settings.MirrorHost(Mirror.ServerNumber);
}

const TMirror* MirrorOfHost(const QString& Host, const TPlatformSettings& Settings)
{
    const QString host = Host.trimmed();
    // An empty host would otherwise match a mirror whose host setting is empty.
    if (host.isEmpty())
        return nullptr;
    return findMirror([&](const TMirror& m) {
        return MirrorHost(m, Settings).compare(host, Qt::CaseInsensitive) == 0;
    });
}
