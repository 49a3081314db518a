// The local server's level-challenge file: its problems, built and turned the eight ways of
// the board into the ladder the levels draw from, and its players' progress. A bad file must
// give EDataError, never anything worse; every problem of the ladder holds the moves of the
// one it was turned from.
#include <cstddef>
#include <cstdint>

#include "devserver/challenge/challengeProblems.h"
#include "devserver/dataFolder.h"
#include "fuzz/fuzzTarget.h"

namespace challengeProblemsFuzz {

RADIZ_FUZZ_TARGET(challengeProblems)
{
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString file = QStringLiteral("fuzz");
    try {
        const QList<devserver::challenge::TChallengeProblem> seeded =
            devserver::challenge::ParseChallengeProblems(bytes, file);
        const QList<devserver::challenge::TChallengeProblem> ladder =
            devserver::challenge::ChallengeLadder(seeded, file);
        if (ladder.size() != seeded.size() * devserver::challenge::ChallengeWays)
            __builtin_trap();
        for (qsizetype i = 0; i < ladder.size(); ++i) {
            if (ladder[i].Nodes != seeded[i % seeded.size()].Nodes)
                __builtin_trap();
        }
    } catch (const devserver::EDataError&) {
        // Reported to the person who starts the server.
    }
    try {
        devserver::challenge::ParseChallengeProgress(bytes, file);
    } catch (const devserver::EDataError&) {
    }
    return 0;
}

} // namespace challengeProblemsFuzz
