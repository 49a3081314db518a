#include "go/record/aliasQipu_forplay_work.h"

namespace go::forplay_work {

const char* TStepNode::TagOrder(TUnitForm Form) const
{
    return Form == TUnitForm::WithColorEx ? "E" : go::TStepNode::TagOrder(Form);
}

void TAliasQipu::LoadFromString(const QString& inStr)
{
    LoadStringText(inStr, false, false);
}

TAliasQipu::TStreamRead TAliasQipu::StreamTagRead(int32_t Tag) const
{
    return Tag == 4000 ? TStreamRead::LegacyLines : go::TAliasQipu::StreamTagRead(Tag);
}

} // namespace go::forplay_work
