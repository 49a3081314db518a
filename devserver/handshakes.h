#pragma once

#include <QString>
#include <cstdint>
#include <utility>

namespace devserver {

// The server's side of the links' challenges: fresh challenges, and the checks of the
// answers by the rules the programs share.
class THandshakes {
public:
    THandshakes();
    ~THandshakes();

    QString MakeChallenge() const;
    // Two challenge numbers for the dispatch service.
    std::pair<int32_t, int32_t> MakeDispatchChallenge() const;

    bool UpdateAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool DownloadAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool HallAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool DispatchAnswerRight(int32_t A, int32_t B, int32_t X, int32_t Y) const;
    bool LinkAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool LoginAnswerRight(const QString& Challenge, const QString& Answer) const;
};

} // namespace devserver
