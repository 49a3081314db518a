#pragma once
// The level challenge roads' hand on the problem board: the six problems of the small level
// open on it solved with their first right lines through the board's input.

#include <QList>
#include <QString>

#include "challenge/cgBoardF.h"
#include "devserver/challenge/challengeProblems.h"

namespace e2e {

// The problems the server's levels draw from: its data folder's seeded problems in every way
// the board turns and mirrors (devserver::challenge::ChallengeLadder).
QList<devserver::challenge::TChallengeProblem> SeededChallengeProblems();

// Solves the six problems of small level Xiaoguan of big level Daguan, open on Board, with
// the timers by hand; the board then tells its host "ok". Fails the test when a problem is not
// the seeded one or an answer is not taken.
void SolveChallengeBoard(challenge::TcgBoardFrame& Board,
                         const QList<devserver::challenge::TChallengeProblem>& Problems, int Daguan,
                         int Xiaoguan);

} // namespace e2e
