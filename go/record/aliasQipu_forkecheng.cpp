/*
 * Loads strings with both load flags off and has tag 4000 read as legacy lines.
 */
#include "go/record/aliasQipu_forkecheng.h"

namespace go::forkecheng {

void TAliasQipu::LoadFromString(const QString& inStr)
{
    LoadStringText(inStr, false, false);
}

TAliasQipu::TStreamRead TAliasQipu::StreamTagRead(int32_t Tag) const
{
    return Tag == 4000 ? TStreamRead::LegacyLines : go::TAliasQipu::StreamTagRead(Tag);
}

} // namespace go::forkecheng
