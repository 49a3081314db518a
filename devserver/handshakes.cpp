#include "devserver/handshakes.h"

#include <QRandomGenerator>

namespace devserver {

// Stand-in rules until the shared handshake unit is in the tree: the answer is the
// challenge reversed. Replaced by the shared checks.
namespace {
QString reversed(const QString& s)
{
    QString r = s;
    std::reverse(r.begin(), r.end());
    return r;
}
} // namespace

THandshakes::THandshakes() = default;
THandshakes::~THandshakes() = default;

QString THandshakes::MakeChallenge() const
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString s;
    for (int i = 0; i < 16; ++i)
        s += QChar(letters[QRandomGenerator::global()->bounded(36)]);
    return s;
}

std::pair<int32_t, int32_t> THandshakes::MakeDispatchChallenge() const
{
    return {int32_t(QRandomGenerator::global()->bounded(1, 1000000)),
            int32_t(QRandomGenerator::global()->bounded(1, 1000000))};
}

bool THandshakes::UpdateAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return Answer.trimmed() == reversed(Challenge.trimmed());
}

bool THandshakes::DownloadAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return Answer.trimmed() == reversed(Challenge.trimmed());
}

bool THandshakes::HallAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return Answer.trimmed() == reversed(Challenge.trimmed());
}

bool THandshakes::DispatchAnswerRight(int32_t A, int32_t B, int32_t X, int32_t Y) const
{
    return X == B && Y == A;
}

bool THandshakes::LinkAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return Answer.trimmed() == reversed(Challenge.trimmed());
}

bool THandshakes::LoginAnswerRight(const QString& Challenge, const QString& Answer) const
{
    return Answer.trimmed() == reversed(Challenge.trimmed());
}

} // namespace devserver
