#pragma once
// The level challenge roads' hand on the problem board (e2e/support/challengeSolve.h), failing
// the test where the board does not take the seeded answers.

#include <QList>

#include "challenge/cgBoardF.h"
#include "devserver/challenge/challengeProblems.h"
#include "e2e/support/challengeSolve.h"

namespace e2e {

// Solves the six problems of small level Xiaoguan of big level Daguan, open on Board, with
// the timers by hand; the board then tells its host "ok". Fails the test when a problem is not
// the seeded one or an answer is not taken.
void SolveChallengeBoard(challenge::TcgBoardFrame& Board,
                         const QList<devserver::challenge::TChallengeProblem>& Problems, int Daguan,
                         int Xiaoguan);

} // namespace e2e
