#pragma once

#include <QString>
#include <cstdint>
#include <utility>

#include "platform/os/settings.h"

namespace devserver {

// The server's side of the links' challenges: fresh challenges, and the checks of the
// answers by the rules the programs share, under the keys of the programs' settings (their
// built-in defaults, which the settings file the server writes keeps).
class THandshakes {
public:
    QString MakeChallenge() const;
    // Two challenge numbers for the dispatch service.
    std::pair<int32_t, int32_t> MakeDispatchChallenge() const;

    bool UpdateAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool DownloadAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool HallAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool DispatchAnswerRight(int32_t A, int32_t B, int32_t X, int32_t Y) const;
    bool LinkAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool LoginAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool SchoolMatchAnswerRight(const QString& Challenge, const QString& Answer) const;
    bool MatchLinkAnswerRight(const QString& Challenge, const QString& Answer) const;

    const TPlatformSettings& Keys() const { return FKeys; }

private:
    TPlatformSettings FKeys;
};

// A line other than the challenge's answer before the answer ends the link: logged once, the
// connection closed, so that junk sent before the answer costs neither log nor time.
template <class TPeer> void CloseOnEarlyLine(TPeer& Peer, const QString& Line)
{
    Peer.Log(QStringLiteral("\"%1\" before the challenge's answer: closed").arg(Line.left(12)));
    Peer.Close(QStringLiteral("a line before the challenge's answer"));
}

} // namespace devserver
