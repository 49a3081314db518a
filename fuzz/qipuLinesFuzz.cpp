// The record's line-text loader in every form: the first byte picks the form and the board
// size, the rest is the text in UTF-8. What was read is saved as a line text again and loaded
// back by the same form.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz/fuzzTarget.h"
#include "go/record/aliasQipu.h"
#include "go/record/aliasQipu_fordead.h"
#include "go/record/aliasQipu_fordead_forstudent.h"
#include "go/record/aliasQipu_fordead_work.h"
#include "go/record/aliasQipu_forkecheng.h"
#include "go/record/aliasQipu_forplay.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "platform/rtl/exceptions.h"

namespace qipuLinesFuzz {

namespace {

std::unique_ptr<go::TAliasQipu> MakeForm(uint8_t Which)
{
    switch (Which % 7) {
    case 0:
        return std::make_unique<go::TAliasQipu>();
    case 1:
        return std::make_unique<go::fordead::TAliasQipu>();
    case 2:
        return std::make_unique<go::work::TAliasQipu>();
    case 3:
        return std::make_unique<go::forstudent::TAliasQipu>();
    case 4:
        return std::make_unique<go::forplay::TAliasQipu>();
    case 5:
        return std::make_unique<go::forplay_work::TAliasQipu>();
    default:
        return std::make_unique<go::forkecheng::TAliasQipu>();
    }
}

} // namespace

RADIZ_FUZZ_TARGET(qipuLines)
{
    if (Size < 1)
        return 0;
    static const int32_t sizes[] = {19, 7, 9, 13, 21, 0, 25, -1};
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(Data + 1), qsizetype(Size - 1));
    try {
        std::unique_ptr<go::TAliasQipu> q = MakeForm(Data[0]);
        q->BoardSize = sizes[(Data[0] >> 3) & 7];
        q->LoadFromString(text);
        q->GotoStep(-5);
        q->GetToCurrent(true);
        const QString saved = q->SaveToString();
        std::unique_ptr<go::TAliasQipu> again = MakeForm(Data[0]);
        again->BoardSize = q->BoardSize;
        again->LoadFromString(saved);
        again->SaveToString();
    } catch (const Exception&) {
        // Number conversions of the header lines are the reader's failures, told to callers.
    }
    return 0;
}

} // namespace qipuLinesFuzz
