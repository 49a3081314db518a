#include "e2e/challengeSolve.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include "devserver/tests/scriptedPeer.h"
#include "go/record/qipuText.h"

namespace e2e {

QList<devserver::challenge::TChallengeProblem> SeededChallengeProblems()
{
    QFile seed(devserver::test::SeedDir() + QStringLiteral("/challenge.json"));
    EXPECT_TRUE(seed.open(QIODevice::ReadOnly)) << seed.fileName().toStdString();
    const QString name = QStringLiteral("challenge.json");
    return devserver::challenge::ChallengeLadder(
        devserver::challenge::ParseChallengeProblems(seed.readAll(), name), name);
}

void SolveChallengeBoard(challenge::TcgBoardFrame& Board,
                         const QList<devserver::challenge::TChallengeProblem>& Problems, int Daguan,
                         int Xiaoguan)
{
    for (int tishu = 1; tishu <= 6; ++tishu) {
        SCOPED_TRACE(tishu);
        Board.Timer1.Advance(1000);
        const int index =
            devserver::challenge::ChallengeProblemIndex(Problems, Daguan, Xiaoguan, tishu);
        ASSERT_GE(index, 0);
        const devserver::challenge::TChallengeProblem& p = Problems[index];
        ASSERT_EQ(Board.xBoard->BoardSize(), p.Size);
        const QStringList moves = p.Right[0].Moves;
        for (qsizetype k = 0; k < moves.size(); k += 2) {
            const QString point = moves[k].section(u' ', 0, 0);
            go::forzuoye::TvgWQBoard& b = *Board.xBoard;
            const QPointF c =
                b.Geometry().Centre(go::GetCorNumber(point[0]), go::GetCorNumber(point[1]));
            b.MouseMove(0, float(c.x()), float(c.y()));
            b.MouseUp(go::mbLeft, 0, float(c.x()), float(c.y()));
        }
        ASSERT_EQ(Board.curTimuid, tishu + 1);
        Board.Timer5.Advance(3000);
    }
    Board.Timer3.Advance(2000);
}

} // namespace e2e
