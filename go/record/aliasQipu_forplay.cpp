/*
 * Tracks the side to move at the end of each line: appending or dropping a move updates it, and
 * the record reads it from its current line.
 */
#include "go/record/aliasQipu_forplay.h"

namespace go::forplay {

namespace {

// The colour to move after Node.
int32_t colourAfter(const go::TStepNode* Node)
{
    return Node->sColor == 1 ? 2 : 1;
}

} // namespace

go::TStepNode* TSteps::AddToLast(const QString& inStr)
{
    go::TStepNode* node = go::TSteps::AddToLast(inStr);
    if (node)
        LastColor = colourAfter(node);
    return node;
}

void TSteps::DropLast()
{
    const int32_t count = Count;
    go::TSteps::DropLast();
    // A line of one node is left alone by the base, so a lower count proves that CurrentNode is
    // the new last node.
    if (Count < count && CurrentNode)
        LastColor = colourAfter(CurrentNode);
}

int32_t TAliasQipu::GetLastColor() const
{
    const auto* line = static_cast<const TSteps*>(Content->CurrentSub);
    return line ? line->LastColor : 1;
}

go::TStepNode* TAliasQipu::AddToLast(const QString& inStr)
{
    go::TStepNode* node = Content->AddToLast(inStr);
    if (!node)
        return nullptr;
    BindNode(node);
    if (!CurrentStep)
        CurrentStep = node;
    SendOut("1");
    return node;
}

} // namespace go::forplay
