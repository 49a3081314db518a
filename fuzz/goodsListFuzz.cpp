// A home package's goods list ("new1.txt") as the home reads it: nothing may crash, and every
// kind read is filed under its own id and marked read.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "client/user/homeFiles.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace goodsListFuzz {

RADIZ_FUZZ_TARGET(goodsList)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TGoodsAttrList list;
    ReadGoodsList(bytes, list);
    for (int i = 0; i < list.Count(); ++i) {
        const TSingleChange* kind = list.Kind(i);
        if (list.Key(i) != QString::number(kind->goodsID) || !kind->goodsIsBuy)
            __builtin_trap();
    }
    fuzz::ForgetMessages();
    return 0;
}

} // namespace goodsListFuzz
