/*
 * Supplies random integers and pauses, each through a replaceable callback with a built-in
 * fallback when none is set.
 */
#include "homework/homeworkContext.h"

#include <QRandomGenerator>
#include <algorithm>

#include "homework/BitmapManager.h"
#include "homework/CommonUtils.h"
#include "homework/DBHelperForArrangeHomework.h"
#include "homework/DBHelperForChapter.h"
#include "homework/LocalExercise.h"
#include "homework/uChessLibaraySystemF.h"

namespace homework {

THomeworkContext::THomeworkContext() = default;
THomeworkContext::~THomeworkContext() = default;

int32_t THomeworkContext::RandomBetween(int32_t Low, int32_t High) const
{
    // An empty or reversed range yields Low; std::clamp below also needs Low <= High.
    if (High <= Low)
        return Low;
    // bounded() excludes its upper limit, so High + 1 lets 1..6 produce 6.
    const int32_t n =
        RandomSource ? RandomSource(Low, High) : QRandomGenerator::global()->bounded(Low, High + 1);
    // Only RandomSource can stray outside the range: 9 for 1..6 becomes 6.
    return std::clamp(n, Low, High);
}

void THomeworkContext::Delay(int32_t Milliseconds) const
{
    if (DelayFunction)
        DelayFunction(Milliseconds);
    else
        DelayWithMessages(Milliseconds);
}

} // namespace homework
