/*
 * Holds the working state behind a board: positions passed through, indicator widgets, held words
 * and recently computed positions. TPositionHistory answers lookups from a hash that it extends
 * only when asked. TPositionCache owns TMemImageNode entries; Store fills a node before adding it,
 * and Find has each node of the right size compare its moves and copy its position out.
 */
#include "go/board/boardState.h"

#include <QWidget>
#include <algorithm>

#include "go/board/boardGeometry.h"
#include "go/record/stepNode.h"

namespace go {

namespace {

// Entries the position cache keeps; the oldest go first.
constexpr size_t CacheEntries = 64;

} // namespace

// ----- TPositionHistory

void TPositionHistory::removeLast()
{
    if (FList.isEmpty())
        return;
    // FFirst covers only the first FIndexed entries; a newer one has no place in it yet.
    if (FIndexed == FList.size()) {
        // The newest entry is covered: its place goes when it is the position's first.
        const auto at = FFirst.constFind(FList.last());
        // In A, B, A the last A is recorded at 0, not 2, so removing it must leave that place
        // alone.
        if (at != FFirst.constEnd() && *at == FList.size() - 1)
            FFirst.erase(at);
        --FIndexed;
    }
    FList.removeLast();
}

void TPositionHistory::clear()
{
    FList.clear();
    FFirst.clear();
    FIndexed = 0;
}

qsizetype TPositionHistory::FirstIndexOf(const QString& Shape) const
{
    // Indexing resumes where the previous lookup stopped, and a repeated position keeps its
    // earliest index.
    for (; FIndexed < FList.size(); ++FIndexed)
        if (!FFirst.contains(FList[FIndexed]))
            FFirst.insert(FList[FIndexed], FIndexed);
    const auto at = FFirst.constFind(Shape);
    return at == FFirst.constEnd() ? -1 : *at;
}

QPoint TBoardPlayback::LastMovePoint(const TStepNode& Node) const
{
    return isPlaying ? QPoint(LastStepX, LastStepY) : QPoint(Node.x, Node.y);
}

void TBoardIndicators::Place(QWidget* W, const QRectF& R)
{
    const QRect r = RoundedRect(R);
    if (W->geometry() != r)
        W->setGeometry(r);
}

void TBoardIndicators::ShowAt(QWidget* W, const QRectF& R, bool Shown)
{
    Place(W, R);
    W->raise();
    // isHidden tells the widget's own state even under a hidden parent, so setVisible runs only on
    // a real change.
    if (W->isHidden() == Shown)
        W->setVisible(Shown);
}

void TBoardIndicators::HideLastMove()
{
    for (QWidget* w : {selfActiveIndicator.data(), selfActiveIndicator1.data()})
        if (w && !w->isHidden())
            w->hide();
}

QStringList THeldWords::Release()
{
    --FDepth;
    // An inner release returns nothing and leaves the words for the outer one.
    if (Holding())
        return {};
    QStringList words;
    words.swap(FWords);
    return words;
}

void THeldWords::Drop()
{
    --FDepth;
    // Unlike Release, this discards the words even while an outer hold remains.
    FWords.clear();
}

bool TMemImageNode::makeNode(const QString& inStr, int32_t BZ, TSqureBoard& OutBoard)
{
    // Size 0 marks an unfilled node: the first call stores the board and returns false, and later
    // calls copy it out on a match.
    if (selfBZ == 0) {
        selfBZ = BZ;
        puStr = inStr;
        memImage.assign(BZ, TSingleLine(BZ, 0));
        for (int32_t r = 0; r < BZ && r < int32_t(OutBoard.size()); ++r)
            for (int32_t c = 0; c < BZ && c < int32_t(OutBoard[r].size()); ++c)
                memImage[r][c] = OutBoard[r][c];
        return false;
    }
    if (inStr != puStr)
        return false;
    if (int32_t(OutBoard.size()) < selfBZ)
        OutBoard.resize(selfBZ);
    for (int32_t r = 0; r < selfBZ; ++r) {
        if (int32_t(OutBoard[r].size()) < selfBZ)
            OutBoard[r].resize(selfBZ);
        std::copy(memImage[r].begin(), memImage[r].end(), OutBoard[r].begin());
    }
    return true;
}

const TMemImageNode* TPositionCache::Find(const QString& Moves, int32_t Size, TSqureBoard& Position)
{
    for (const auto& node : FEntries)
        if (node->BoardSize() == Size && node->makeNode(Moves, Size, Position))
            return node.get();
    return nullptr;
}

void TPositionCache::Store(const QString& Moves, int32_t Size, TSqureBoard Position,
                           uint8_t NextColor)
{
    auto node = std::make_unique<TMemImageNode>();
    node->makeNode(Moves, Size, Position);
    node->NextColor = NextColor;
    FEntries.push_back(std::move(node));
    // The 65th entry pushes out the oldest, which ends the life of any pointer Find returned for
    // it.
    if (FEntries.size() > CacheEntries)
        FEntries.pop_front();
}

} // namespace go
