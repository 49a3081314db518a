#include "go/record/aliasQipu_fordead_work.h"

namespace go::work {

bool TStepNode::ReadsTag(QChar Letter) const
{
    return Letter == u'G' || Letter == u'P';
}

void TStepNode::SetTag(QChar Letter, const QString& Value)
{
    if (Letter == u'G')
        chosenPointStr = Value;
    else if (Letter == u'P')
        xuanzeStr = Value;
}

const char* TStepNode::TagOrder(TUnitForm Form) const
{
    // The answer follows the comment and the choices the end mark; by the unit forms' order,
    // null where the base order stands.
    static constexpr const char* order[] = {"CGTDEPV", "CGTDEP", nullptr, nullptr, "CGETP", "EP"};
    static_assert(int(TUnitForm::WithColorEx) == 5);
    const char* own = order[int(Form)];
    return own ? own : go::TStepNode::TagOrder(Form);
}

void TStepNode::WriteTag(QString& Out, char Letter, TUnitForm Form, bool AskDrawing) const
{
    const QString* value = Letter == 'G' ? &chosenPointStr : Letter == 'P' ? &xuanzeStr : nullptr;
    if (!value) {
        go::TStepNode::WriteTag(Out, Letter, Form, AskDrawing);
        return;
    }
    if (value->isEmpty())
        return;
    // The path unit puts a blank before the answer's closing mark; the reader trims it.
    if (Letter == 'G' && Form == TUnitForm::WithColor)
        AppendTag(Out, u'G', *value + u' ');
    else
        AppendTag(Out, QLatin1Char(Letter), *value);
}

int32_t GetFirstColor(TSubSteps& Lines)
{
    if (!Lines.CurrentSub)
        return -1;
    Lines.GotoTopest();
    const go::TStepNode* head = Lines.CurrentSub->HeadNode;
    return head && head->nextNode ? head->nextNode->sColor : -1;
}

QString TAliasQipu::getChosenPoint() const
{
    const go::TStepNode* node = isOnInit ? InitStep.get() : CurrentStep;
    return node ? static_cast<const TStepNode*>(node)->chosenPointStr : QString();
}

QString TAliasQipu::GetCurrentXuanze() const
{
    return CurrentStep ? static_cast<const TStepNode*>(CurrentStep)->xuanzeStr : QString();
}

int32_t TAliasQipu::GetFirstColor()
{
    return work::GetFirstColor(*Content);
}

} // namespace go::work
