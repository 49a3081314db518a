#pragma once

// The level challenge's problems, challenge.json of the data folder: each problem built at
// start into the problem record the challenge's board loads (right and wrong ends marked) and
// written with the record's own line writer, so the client reads exactly what its loader reads.
//
//   {"problems": [{"name": "...", "size": 13, "first": "B", "black": ["CC", ...],
//                  "white": ["DC", ...], "comment": "...",
//                  "right": [["BB", "AB 评语", ...], ...], "wrong": [[...], ...]}]}
//
// Points are the record's two letters (column, row; A to V without I). The setup stones stand
// on the problem's first position; every line is played from there, colours alternating from
// "first" (black unless said), and a move may carry its comment after a blank. Lines that
// begin alike share their nodes. Every move must stand by the rules.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace devserver::challenge {

// One line of a problem: its moves ("BB" or "BB comment").
struct TChallengeLine {
    QStringList Moves;
    int Line = 0; // where it stands in the file
};

struct TChallengeProblem {
    QString Name;
    int32_t Size = 19;
    QStringList Black, White; // setup stones
    bool BlackFirst = true;
    QString Comment; // the first position's
    QList<TChallengeLine> Right, Wrong;
    int Line = 0;
    // Built at load: the record's move text, and the number of moves in the tree.
    QString Moves;
    int32_t Nodes = 0;
};

// A player's progress on the ladder (the "progress" list of challenge.json):
//   {"userid": "stu3300", "cur": 3, "curSmall": 8, "first": 1, "firstCount": 20, "last": 3,
//    "lastCount": 7}
// the current big and small level, the lowest big level open and its count, the highest big
// level open and the number of its small levels passed.
struct TChallengeProgress {
    QString Userid;
    int32_t Cur = 1, CurSmall = 1, First = 1, FirstCount = 0, Last = 1, LastCount = 0;
};

// The reward points of a first pass.
inline constexpr int32_t ChallengePassReward = 30;

// Reads the "progress" list of challenge.json (none: an empty list); raises EDataError with
// the file and the line of a bad entry.
QList<TChallengeProgress> ParseChallengeProgress(const QByteArray& Bytes, const QString& File);

// The progress page's reply: "cur`curSmall`first`firstCount`last`lastCount".
QString ChallengeProgressText(const TChallengeProgress& Progress);

// Records a pass of small level Xiaoguan of big level Daguan: "fail" for a level beyond the
// open ones, "ok 0" for one passed before, and for the next small level "ok" with the reward,
// the progress moved on (the twentieth opens the next big level).
QString RecordChallengePass(TChallengeProgress& Progress, int Daguan, int Xiaoguan);

// Reads challenge.json (File names it in faults) and builds every problem; a problem that does
// not build raises EDataError with the file and its line. Needs at least one problem of 13 lines
// and one of 19 lines.
QList<TChallengeProblem> ParseChallengeProblems(const QByteArray& Bytes, const QString& File);

// Builds Problem's record and fills its Moves and Nodes; raises EDataError naming File.
void BuildChallengeProblem(TChallengeProblem& Problem, const QString& File);

// The page's reply for a problem: its size and move text in the problem reply form.
QString ChallengeReplyText(const TChallengeProblem& Problem);

// The ways a square board maps onto itself, 0 (as it stands) to 7: the four turns, each also
// mirrored.
inline constexpr int ChallengeWays = 8;

// Problem turned or mirrored the way Way (0 to 7): every stone and move moved with the board,
// comments kept, the record built anew (File names it in faults); its name gains "/Way".
TChallengeProblem TurnChallengeProblem(const TChallengeProblem& Problem, int Way,
                                       const QString& File);

// The problems the levels draw from: every seeded problem in each of the ways, way after way
// (way 0 first, the seeded problems in file order within each way).
QList<TChallengeProblem> ChallengeLadder(const QList<TChallengeProblem>& Seeded,
                                         const QString& File);

// Which problem of the ladder serves problem Tishu (1 to 6) of small level Xiaoguan (1 to 20) of
// big level Daguan (1 to 25): big levels 1 to 12 take the 13-line problems, 13 to 25 the
// 19-line ones, and within them, in ladder order, the index
// ((Daguan - 1) * 20 + Xiaoguan - 1) * 6 + Tishu - 1 modulo their count. A small level thus
// takes six problems of its own, and the next one the six after them: with six seeded problems
// of a size, the small levels of eight in a row share none. -1 when the ladder holds none of
// that size.
int ChallengeProblemIndex(const QList<TChallengeProblem>& Problems, int Daguan, int Xiaoguan,
                          int Tishu);

} // namespace devserver::challenge
