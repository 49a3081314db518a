#pragma once
// The level challenge's hand on the problem board, for the end-to-end roads and the screen
// tour: the six problems of a small level open on it solved with their first right lines
// through the board's input.

#include <QList>
#include <QString>

#include "challenge/cgBoardF.h"
#include "devserver/challenge/challengeProblems.h"

namespace e2e {

// The problems the server's levels draw from: its data folder's seeded problems in every way
// the board turns and mirrors (devserver::challenge::ChallengeLadder); empty when the seed
// cannot be read.
QList<devserver::challenge::TChallengeProblem> SeededChallengeProblems();

// Solves the six problems of small level Xiaoguan of big level Daguan, open on Board, with
// the timers by hand; the board then tells its host "ok". Answers what went wrong (a problem
// not the seeded one, an answer not taken), or nothing.
QString SolveChallengeProblems(challenge::TcgBoardFrame& Board,
                               const QList<devserver::challenge::TChallengeProblem>& Problems,
                               int Daguan, int Xiaoguan);

} // namespace e2e
