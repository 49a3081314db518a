#pragma once
// The lobby's keyed lists of users and games. A list transfer appends its rows behind every
// entry, in arrival order, and sorts the list once it has ended (equal keys keep their order);
// an event places one record before the first entry whose key is not smaller. Every record is
// found by its id. Placing, finding and taking out one record costs O(log N), so a hall of
// many users takes an event as quickly as a small one.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// TEntry holds Key, Band, Tie and the owning pointer that record() reads; TRecord is the
// record it owns.
template <class TEntry, class TRecord> class THallList {
    // The order of the entries: the sorted ones (Band 0) by key, then by Tie; behind them the
    // rows of an unfinished transfer (Band 1) by arrival.
    struct TOrder {
        bool operator()(const TEntry& A, const TEntry& B) const
        {
            if (A.Band != B.Band)
                return A.Band < B.Band;
            if (A.Band == 0 && A.Key != B.Key)
                return A.Key < B.Key;
            return A.Tie < B.Tie;
        }
    };
    using TSet = std::set<TEntry, TOrder>;

public:
    using const_iterator = typename TSet::const_iterator;

    const_iterator begin() const { return FEntries.begin(); }
    const_iterator end() const { return FEntries.end(); }
    size_t size() const { return FEntries.size(); }
    bool empty() const { return FEntries.empty(); }
    void clear()
    {
        FById.clear();
        FEntries.clear();
    }

    // The record listed under Id (the first one placed, should an id come twice), or null.
    TRecord* Find(int32_t Id) const
    {
        const auto it = FById.find(Id);
        return it == FById.end() ? nullptr : it->second->record();
    }

    // Appends Record behind every entry, unless its id is listed: false then.
    bool Append(int32_t Id, int64_t Key, std::unique_ptr<TRecord> Record)
    {
        if (FById.count(Id))
            return false;
        place(Id, TEntry{Key, std::move(Record), 1, ++FLastArrival});
        return true;
    }

    // Places Record before the first sorted entry whose key is not smaller.
    void Insert(int32_t Id, int64_t Key, std::unique_ptr<TRecord> Record)
    {
        place(Id, TEntry{Key, std::move(Record), 0, --FFirstTie});
    }

    // Takes Record, listed under Id, out of the list and frees it; Id is no longer listed.
    void Remove(int32_t Id, const TRecord* Record)
    {
        const auto it = FById.find(Id);
        if (it == FById.end()) {
            eraseRecord(Record);
            return;
        }
        const const_iterator at = it->second;
        FById.erase(it);
        if (at->record() == Record)
            FEntries.erase(at);
        else
            eraseRecord(Record);
    }

    // Orders the list by the keys KeyOf gives the entries (their own Key or one taken again),
    // entries of equal keys in the order they stand in now.
    template <class TKeyOf> void Sort(TKeyOf KeyOf)
    {
        std::unordered_map<const TRecord*, int32_t> ids;
        ids.reserve(FById.size());
        for (const auto& [id, at] : FById)
            ids.emplace(at->record(), id);
        FById.clear();
        std::vector<typename TSet::node_type> nodes;
        nodes.reserve(FEntries.size());
        while (!FEntries.empty())
            nodes.push_back(FEntries.extract(FEntries.begin()));
        std::vector<int64_t> keys;
        keys.reserve(nodes.size());
        for (auto& node : nodes)
            keys.push_back(KeyOf(std::as_const(node.value())));
        std::vector<size_t> order(nodes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&keys](size_t A, size_t B) { return keys[A] < keys[B]; });
        FFirstTie = 0;
        FLastArrival = 0;
        int64_t tie = 0;
        for (const size_t i : order) {
            TEntry& e = nodes[i].value();
            e.Key = keys[i];
            e.Band = 0;
            e.Tie = tie++;
            const TRecord* record = e.record();
            const const_iterator at = FEntries.insert(FEntries.end(), std::move(nodes[i]));
            if (const auto id = ids.find(record); id != ids.end())
                FById.emplace(id->second, at);
        }
    }

    // Whether the record under IdA stands before the one under IdB; both are listed.
    bool StandsBefore(int32_t IdA, int32_t IdB) const
    {
        return TOrder()(*FById.at(IdA), *FById.at(IdB));
    }

private:
    void place(int32_t Id, TEntry&& Entry)
    {
        const const_iterator at = FEntries.insert(std::move(Entry)).first;
        FById.emplace(Id, at);
    }
    // An entry no id leads to: found by a pass over the list.
    void eraseRecord(const TRecord* Record)
    {
        for (auto at = FEntries.begin(); at != FEntries.end(); ++at) {
            if (at->record() == Record) {
                FEntries.erase(at);
                return;
            }
        }
    }

    TSet FEntries;
    std::unordered_map<int32_t, const_iterator> FById;
    int64_t FFirstTie = 0;    // the Tie of the entry placed last by Insert (they go down)
    int64_t FLastArrival = 0; // the Tie of the row appended last
};
