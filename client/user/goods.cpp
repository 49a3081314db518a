/*
 * Searches the kinds from the front; each lives on the heap, so returned pointers survive growth
 * of the list.
 */
#include "client/user/goods.h"

TSingleChange* TGoodsAttrList::Add(const QString& Key, std::unique_ptr<TSingleChange> Kind)
{
    FItems.emplace_back(Key, std::move(Kind));
    return FItems.back().second.get();
}

TSingleChange* TGoodsAttrList::Find(const QString& Key) const
{
    for (const auto& [key, kind] : FItems) {
        if (key == Key)
            return kind.get();
    }
    return nullptr;
}
