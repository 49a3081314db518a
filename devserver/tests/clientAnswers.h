#pragma once

// The clients' answers to the links' challenges, by the rules the programs share.
#include <QString>
#include <cstdint>
#include <utility>

#include "common/handshake.h"

namespace devserver::test {

inline QString UpdateAnswer(const QString& Challenge)
{
    return BuildUpdateAnswer(Challenge, TPlatformSettings());
}

inline QString DownloadAnswer(const QString& Challenge)
{
    return BuildDownloadAnswer(Challenge, TPlatformSettings());
}

inline QString HallAnswer(const QString& Challenge)
{
    return BuildHallAnswer(Challenge, TPlatformSettings());
}

inline std::pair<int32_t, int32_t> DispatchAnswer(int32_t A, int32_t B)
{
    const TDispatchAnswer a = BuildDispatchAnswer(A, B, TPlatformSettings());
    return {a.X, a.Y};
}

} // namespace devserver::test
