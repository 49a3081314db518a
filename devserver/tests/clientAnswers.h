#pragma once

// The clients' answers to the links' challenges, as the programs compute them.
#include <QString>
#include <algorithm>
#include <cstdint>
#include <utility>

namespace devserver::test {

inline QString reversedText(QString s)
{
    std::reverse(s.begin(), s.end());
    return s;
}

inline QString UpdateAnswer(const QString& Challenge)
{
    return reversedText(Challenge);
}
inline QString DownloadAnswer(const QString& Challenge)
{
    return reversedText(Challenge);
}
inline QString HallAnswer(const QString& Challenge)
{
    return reversedText(Challenge);
}
inline std::pair<int32_t, int32_t> DispatchAnswer(int32_t A, int32_t B)
{
    return {B, A};
}

} // namespace devserver::test
