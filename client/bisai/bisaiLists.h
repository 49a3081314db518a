#pragma once
// The match's owning lists: users present, users gone during a game, live games and the
// tables of the round, each in arrival order with a hash index beside the order, and the
// lookups both match frames make over them.

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/bisai/bisaiTable.h"
#include "common/matchlist.h"
#include "common/userlist.h"

namespace bisai {

// An ordered list that owns its records, keyed by text; Find gives the first record of a key.
template <class T> class TKeyedList {
public:
    // Appends Item under Key; the list owns it from now on.
    T* Add(const QString& Key, std::unique_ptr<T> Item)
    {
        T* item = Item.get();
        FItems.emplace_back(Key, std::move(Item));
        if (!FIndex.contains(Key))
            FIndex.insert(Key, item);
        return item;
    }
    T* Find(const QString& Key) const { return FIndex.value(Key, nullptr); }
    bool Contains(const QString& Key) const { return FIndex.contains(Key); }
    // Takes the first record of Key out of the list and hands it over; null when none.
    std::unique_ptr<T> Take(const QString& Key)
    {
        for (auto it = FItems.begin(); it != FItems.end(); ++it) {
            if (it->first != Key)
                continue;
            std::unique_ptr<T> item = std::move(it->second);
            FItems.erase(it);
            FIndex.remove(Key);
            for (const auto& [key, rest] : FItems) {
                if (key == Key) {
                    FIndex.insert(Key, rest.get());
                    break;
                }
            }
            return item;
        }
        return nullptr;
    }
    // Frees every record.
    void Clear()
    {
        FIndex.clear();
        FItems.clear();
    }
    // Sorts the records by Less over two records, keeping the order of equal ones.
    template <class TLess> void StableSort(TLess Less)
    {
        std::stable_sort(FItems.begin(), FItems.end(), [&Less](const auto& A, const auto& B) {
            return Less(*A.second, *B.second);
        });
        FIndex.clear();
        for (const auto& [key, item] : FItems) {
            if (!FIndex.contains(key))
                FIndex.insert(key, item.get());
        }
    }
    int32_t Count() const { return int32_t(FItems.size()); }
    T* At(int32_t Index) const { return FItems[size_t(Index)].second.get(); }
    const QString& KeyAt(int32_t Index) const { return FItems[size_t(Index)].first; }

private:
    std::vector<std::pair<QString, std::unique_ptr<T>>> FItems; // in arrival order
    QHash<QString, T*> FIndex;                                  // the first record of each key
};

// Users keyed by user name, with a second index by user id.
class TUserList : public TKeyedList<TSingleUser> {
public:
    TSingleUser* Add(std::unique_ptr<TSingleUser> User);
    std::unique_ptr<TSingleUser> Take(const QString& UserName);
    void Clear();
    TSingleUser* ById(int32_t Id) const { return FById.value(Id, nullptr); }
    // The records in order, as the game reader takes them.
    QList<TSingleUser*> Records() const;

private:
    QHash<int32_t, TSingleUser*> FById;
};

// What a match frame knows of its match.
class TMatchLists {
public:
    // Frees every record of every list.
    void Clear();

    // The live game Id, or null.
    TSingleMatch* GameById(int32_t Id) const;
    // Adds a live game under its id (a game of the same id already listed stays first).
    TSingleMatch* AddGame(std::unique_ptr<TSingleMatch> Game);

    // The index of the first table without a stored record that seats UserId; -1 for none
    // and for the id -1.
    int32_t TableOfPlayer(int32_t UserId) const;
    // The index of the first table with PairId; -1 for none.
    int32_t TableOfPairId(int32_t PairId) const;
    // The id of the first live game whose two players (from the seats, or for an empty seat
    // from the absent player's fields) are Id1 and Id2 in either order; -1 when none.
    int32_t FindGameOfPlayers(int32_t Id1, int32_t Id2) const;
    // A teacher (role 1) of SchoolId is among the users present.
    bool IsSchoolTeacherOnline(int32_t SchoolId) const;

    TUserList AllUsers;                             // present, keyed by user name
    TUserList BrokenUsers;                          // gone while a game of theirs was on
    TKeyedList<TSingleMatch> AllMatches;            // live games, keyed by game id
    std::vector<std::unique_ptr<Ttable>> AllTables; // the round's tables, as paired
};

// The black and white player ids of a live game, from its seats or its absent-player fields.
int32_t BlackIdOf(const TSingleMatch& Game);
int32_t WhiteIdOf(const TSingleMatch& Game);

} // namespace bisai
