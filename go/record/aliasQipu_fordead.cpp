/*
 * Finds the first answer's colour by walking line pointers, leaving the current line selected.
 */
#include "go/record/aliasQipu_fordead.h"

namespace go::fordead {

int32_t GetFirstAnswerColor(const TSubSteps& Lines)
{
    const TSteps* line = Lines.CurrentSub;
    while (line && line->parent && line->parent->parent)
        line = line->parent->parent;
    // The scan below only moves right, so it must start leftmost.
    while (line && line->Left)
        line = line->Left;
    while (line && line->selfType != tlMain)
        line = line->Right;
    const TStepNode* head = line ? line->HeadNode : nullptr;
    // No tlMain line, or a head without moves, gives 1.
    return head && head->nextNode ? head->nextNode->sColor : 1;
}

int32_t TAliasQipu::GetFirstAnswerColor() const
{
    return fordead::GetFirstAnswerColor(*Content);
}

} // namespace go::fordead
