#pragma once
// A goods kind of the home (one line of a home package's goods list) and the list that owns
// the kinds, keyed by their id text.

#include <QString>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class TSingleChange {
public:
    TSingleChange() = default;
    virtual ~TSingleChange() = default;

    int32_t goodsID = 0;      // goods id
    QString goodsName;        // the goods id as text; prefix of its picture names
    int32_t goodsNameSub = 0; // not used
    double goodsPrice = 0;    // list price; the price charged is asked of the server
    float goodsWidth = 0;     // natural size in scene units
    float goodsHeight = 0;
    float goodsPosX = 0;           // not used
    float goodsPosY = 0;           // not used
    bool goodsIsBuy = false;       // set when read
    bool goodsIsMoving = false;    // the goods may be moved
    float goodsOpacity = 0;        // opacity given to its sprites
    bool goodsIsAnimation = false; // animated
    bool goodsIsLoop = false;      // the animation loops
    int32_t goodsAniInterval = 0;  // milliseconds a frame
    int32_t goodsImgNum = 0;       // number of animation frames (pictures)
    uint8_t goodsIsRevolve = 1;    // not used
};

// The goods kinds of the shown home in the order read, each under its id text; owns them.
class TGoodsAttrList {
public:
    // Adds Kind under Key (a later kind of the same key is kept after the first).
    TSingleChange* Add(const QString& Key, std::unique_ptr<TSingleChange> Kind);
    // The first kind under Key, or none.
    TSingleChange* Find(const QString& Key) const;
    int Count() const { return int(FItems.size()); }
    const QString& Key(int Index) const { return FItems[size_t(Index)].first; }
    TSingleChange* Kind(int Index) const { return FItems[size_t(Index)].second.get(); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<TSingleChange>>> FItems;
};
