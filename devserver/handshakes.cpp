/*
 * Makes the challenges the server sends and checks the answers that come back, passing each check
 * to the shared handshake rules with the one set of keys held in FKeys. No challenge is stored
 * here: the caller keeps the one it sent and hands it in again with the answer.
 */
#include "devserver/handshakes.h"

#include <QRandomGenerator>

#include "common/handshake.h"

namespace devserver {

QString THandshakes::MakeChallenge() const
{
    // The leading "::" picks the shared function; without it the method would call itself.
    return ::MakeChallenge();
}

std::pair<int32_t, int32_t> THandshakes::MakeDispatchChallenge() const
{
    // The upper bound is excluded, so each number lies between 1 and 999999 and is never 0.
    return {int32_t(QRandomGenerator::global()->bounded(1, 1000000)),
            int32_t(QRandomGenerator::global()->bounded(1, 1000000))};
}

bool THandshakes::UpdateAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckUpdateAnswer(Challenge, Answer, FKeys);
}

bool THandshakes::DownloadAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckDownloadAnswer(Challenge, Answer, FKeys);
}

bool THandshakes::HallAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckHallAnswer(Challenge, Answer, FKeys);
}

bool THandshakes::DispatchAnswerRight(int32_t A, int32_t B, int32_t X, int32_t Y) const
{
    return CheckDispatchAnswer(A, B, TDispatchAnswer{X, Y}, FKeys);
}

bool THandshakes::LinkAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckLinkAnswer(Challenge, Answer, FKeys);
}

bool THandshakes::LoginAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckLoginAnswer(Challenge, Answer, FKeys);
}

bool THandshakes::MatchLinkAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return CheckMatchLinkAnswer(Challenge, Answer, FKeys);
}

} // namespace devserver
