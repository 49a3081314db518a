// A seeded random walk over a record with variations: moves, passes, navigation, clicks that
// follow or propose, and moves taken back. After every step the position history must be the
// positions along the path to the current move and the board must show that path's position.
#include <random>
#include <vector>

#include "boardTestUtil.h"

using namespace board_test;

namespace {

// The nodes from the first move of the record to Node, oldest first.
void PathTo(const go::TStepNode* Node, std::vector<const go::TStepNode*>& Path)
{
    if (!Node)
        return;
    if (Node->preNode)
        PathTo(Node->preNode, Path);
    else if (Node->parent && Node->parent->parent)
        PathTo(Node->parent->parent, Path);
    Path.push_back(Node);
}

// The positions after each stone move of the path to the record's current move, played on a
// rules board of the test's own; Final receives the last position.
QStringList ExpectedHistory(const go::TAliasQipu& Record, int Size, QString& Final)
{
    std::vector<const go::TStepNode*> path;
    PathTo(Record.GetCurrentStep(), path);
    go::work::TaliasRealBoard rules{uint8_t(Size)};
    auto text = [&rules, Size] {
        QString s;
        for (int r = 0; r < Size; ++r)
            for (int c = 0; c < Size; ++c)
                s += QChar(u'0' + rules.Board[r][c]);
        return s;
    };
    QStringList history;
    for (const go::TStepNode* n : path) {
        if (n->y >= 250 || n->x < 1 || n->x > Size || n->y > Size)
            continue;
        rules.inStep(uint8_t(n->x - 1), uint8_t(n->y - 1), n->sColor, 1);
        history.append(text());
    }
    Final = text();
    return history;
}

} // namespace

TEST_F(BoardTest, RandomWalkKeepsTheHistoryOnThePath)
{
    constexpr int Size = 9;
    Board->SetBoardsize(Size);
    std::mt19937 random(20240917);
    auto pick = [&random](int n) { return int(random() % uint32_t(n)); };
    // The host plays every proposal at once, as the practice screens do.
    Reply = [this](const QString& Word) {
        if (Word.startsWith("STEP "))
            Board->ReceiveStep((Board->GetCurrentColor() == 1 ? "B[" : "W[") + Word.mid(5) + "]");
    };
    int variations = 0, captures = 0;
    for (int step = 0; step < 1500; ++step) {
        const int colour = Board->GetCurrentColor();
        const int action = pick(100);
        if (action < 50) {
            // A move on an empty point, received from the host.
            const int c = 1 + pick(Size), r = 1 + pick(Size);
            if (At(c, r) == 0)
                Board->ReceiveStep(Move(colour, c, r));
        } else if (action < 54) {
            Board->ReceiveStep(QString(colour == 1 ? "B" : "W") + "[WW]");
        } else if (action < 70) {
            const int codes[] = {0, -1, -2, -2, -2, -3, -3, -4, -5, -6, -7};
            Board->GotoStep(codes[pick(11)]);
        } else if (action < 76) {
            Board->Undo();
        } else {
            // A click on a random point: a continuation is followed, a legal point proposed.
            const int c = 1 + pick(Size), r = 1 + pick(Size);
            Click(c, r);
        }
        const go::TStepNode* node = Record.GetCurrentStep();
        if (node && node->parent && node->parent->parent)
            ++variations;
        QString final;
        const QStringList expected = ExpectedHistory(Record, Size, final);
        ASSERT_EQ(Board->PositionHistory(), expected) << "step " << step;
        ASSERT_EQ(Board->getCurrentBoardShape(), final) << "step " << step;
        if (Board->WhiteDead() + Board->BlackDead() > 0)
            ++captures;
    }
    // The walk went through variations and positions with captures.
    EXPECT_GT(variations, 100);
    EXPECT_GT(captures, 100);
}
