/*
 * Turns the fault text of the shared solver into a fatal test failure; an empty text passes.
 */
#include "e2e/challengeSolve.h"

#include <gtest/gtest.h>

namespace e2e {

void SolveChallengeBoard(challenge::TcgBoardFrame& Board,
                         const QList<devserver::challenge::TChallengeProblem>& Problems, int Daguan,
                         int Xiaoguan)
{
    // A failed assertion returns from this function only, so the calling test runs on.
    ASSERT_FALSE(Problems.isEmpty()) << "the seeded problems could not be read";
    const QString fault = SolveChallengeProblems(Board, Problems, Daguan, Xiaoguan);
    ASSERT_TRUE(fault.isEmpty()) << fault.toStdString();
}

} // namespace e2e
