/*
 * Plays the six problems of a small level on an open challenge board by mouse, advancing the
 * board's timers by hand. The problem list comes from the seed file, expanded by the server's own
 * ladder code, and the index found for each problem picks the line to play. Board size and
 * progress are checked on every problem, and the first mismatch ends the run with its reason; an
 * empty string means all six were taken.
 */
#include "e2e/support/challengeSolve.h"

#include <QFile>
#include <QStringList>

#include "devserver/tests/scriptedPeer.h"
#include "go/record/qipuText.h"

namespace e2e {

QList<devserver::challenge::TChallengeProblem> SeededChallengeProblems()
{
    QFile seed(devserver::test::SeedDir() + QStringLiteral("/challenge.json"));
    if (!seed.open(QIODevice::ReadOnly))
        return {};
    const QString name = QStringLiteral("challenge.json");
    return devserver::challenge::ChallengeLadder(
        devserver::challenge::ParseChallengeProblems(seed.readAll(), name), name);
}

QString SolveChallengeProblems(challenge::TcgBoardFrame& Board,
                               const QList<devserver::challenge::TChallengeProblem>& Problems,
                               int Daguan, int Xiaoguan)
{
    for (int tishu = 1; tishu <= 6; ++tishu) {
        Board.Timer1.Advance(1000);
        const int index =
            devserver::challenge::ChallengeProblemIndex(Problems, Daguan, Xiaoguan, tishu);
        if (index < 0)
            return QStringLiteral("problem %1: not a seeded problem").arg(tishu);
        const devserver::challenge::TChallengeProblem& p = Problems[index];
        if (Board.xBoard->BoardSize() != p.Size)
            return QStringLiteral("problem %1: a board of %2 lines, not %3")
                .arg(tishu)
                .arg(Board.xBoard->BoardSize())
                .arg(p.Size);
        const QStringList moves = p.Right[0].Moves;
        // Steps by two, so of four moves only 0 and 2 are clicked, and 1 and 3 are left to the
        // board.
        for (qsizetype k = 0; k < moves.size(); k += 2) {
            const QString point = moves[k].section(u' ', 0, 0);
            go::forzuoye::TvgWQBoard& b = *Board.xBoard;
            const QPointF c =
                b.Geometry().Centre(go::GetCorNumber(point[0]), go::GetCorNumber(point[1]));
            b.MouseMove(0, float(c.x()), float(c.y()));
            b.MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
        }
        // The count must move on as soon as the line is played, so after problem 6 it stands at 7.
        if (Board.curTimuid != tishu + 1)
            return QStringLiteral("problem %1: the answer was not taken").arg(tishu);
        Board.Timer5.Advance(3000);
    }
    Board.Timer3.Advance(2000);
    return {};
}

} // namespace e2e
