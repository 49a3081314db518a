#pragma once
// What a home scene holds besides its window: the sprite lists (the scene, the shop panel and
// the home menu), the goods kinds, and the four placement tables the home frame keeps for hit
// testing and for saving the layout, with their operations. The home frame derives from it, so
// the operations are the frame's own; the tests use it without a window.
//
// A placement table is a byte array of fixed records appended at its end: every value 4 bytes
// little-endian, singles as IEEE 754 32-bit floats, a rectangle as x1, y1 (top left) then
// x2, y2 (bottom right), all in scene units.

#include <QByteArray>
#include <QString>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "client/user/goods.h"
#include "client/user/imageLoader.h"

// Rounds half to even (0.5 to 0, 1.5 to 2): how the home rounds its page sizes and the
// halves of a dragged goods. A whole number, kept a double so that no size overflows.
inline double R(double Value)
{
    return std::nearbyint(Value);
}

// A point in scene units.
struct THomePoint {
    float X = 0;
    float Y = 0;
};

// Sprites under their key texts, in drawing order (the first drawn first); owns them.
class QPainter;

class TSpriteList {
public:
    TImgLoader* Add(const QString& Key, std::unique_ptr<TImgLoader> Sprite);
    // Puts the sprite in at Index (kept within the list), the later ones moving on.
    TImgLoader* Insert(int Index, const QString& Key, std::unique_ptr<TImgLoader> Sprite);
    int Count() const { return int(FItems.size()); }
    const QString& Key(int Index) const { return FItems[size_t(Index)].first; }
    TImgLoader* Sprite(int Index) const { return FItems[size_t(Index)].second.get(); }
    // Takes the sprite at Index out of the list and frees it.
    void Delete(int Index) { FItems.erase(FItems.begin() + Index); }
    // Moves the sprite at Index to the end, the later ones moving up.
    void MoveLast(int Index);
    // The position of the first sprite under Key, or -1.
    int IndexOf(const QString& Key) const;
    void Clear() { FItems.clear(); }

private:
    std::vector<std::pair<QString, std::unique_ptr<TImgLoader>>> FItems;
};

// Draws the visible sprites of List in order, each in its rectangle × Ratio: an animated one
// is started when paused and stepped first; UseOpacity applies each sprite's opacity (else 1).
void PaintSpriteList(QPainter& Canvas, const TSpriteList& List, double Ratio, bool UseOpacity);

// One record of a placement table: a rectangle and up to three whole numbers.
struct THomeRecord {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    int32_t Values[3] = {0, 0, 0};

    bool Contains(const THomePoint& P) const
    {
        return X1 <= P.X && P.X <= X2 && Y1 <= P.Y && P.Y <= Y2;
    }
};

// Record sizes of the tables.
constexpr int PlacedRecordSize = 28; // rectangle, object id, goods id, picture variant
constexpr int RightRecordSize = 24;  // rectangle, goods id, goods id again
constexpr int BottomRecordSize = 20; // rectangle, home number
constexpr int ToolsRecordSize = 20;  // rectangle, tool number 1 to 4

// The records of Table (of RecordSize bytes each) in order; a record cut short raises
// EReadError.
std::vector<THomeRecord> ReadHomeRecords(const QByteArray& Table, int RecordSize);

class THomeScene {
public:
    // Clock gives "now" to the scene's sprites (the wall clock when none is given).
    explicit THomeScene(THomeClock Clock = {});
    virtual ~THomeScene();
    THomeScene(const THomeScene&) = delete;
    THomeScene& operator=(const THomeScene&) = delete;

    // A sprite that animates on the scene's clock.
    std::unique_ptr<TImgLoader> NewSprite() const { return std::make_unique<TImgLoader>(FClock); }

    TSpriteList theImgStreamList;    // the scene: background, placed goods, tools, highlight
    TSpriteList theRightListStream;  // the shop panel, in panel coordinates
    TSpriteList theBottomListStream; // the home menu, in panel coordinates
    TGoodsAttrList GoodsAttrList;    // the goods kinds of the shown home

    QByteArray PlacedObjects;   // every goods placed in the shown home, in hit-test order
    QByteArray PlacedObjects2;  // scratch table of the same layout while a record is removed
    QByteArray RightPlaceObjs;  // the goods entries of the shop page on show
    QByteArray BottomPlaceObjs; // the home entries of the home-menu page on show
    QByteArray ToolsObjects;    // the four tool buttons

    bool isSetGoodsData = false;   // the layout changed since the scene was built
    int32_t CurrentBuyGoodsId = 0; // the goods of the shop entry last hit

    // Appends a placed goods.
    void addObjectIn(THomePoint LPoint, THomePoint RPoint, int32_t variant, int32_t goodsId,
                     int32_t objId);
    // The first record of objId takes the new rectangle, the layout is marked changed and the
    // record moves last; without such a record nothing happens.
    void setPlacedObjects(int32_t objId, int32_t goodsId, THomePoint LPoint, THomePoint RPoint);
    // The first record of objId takes the picture variant; the layout is marked changed.
    void setPlacedObjectsRevolve(int32_t objId, int32_t variant);
    // Moves the first record of objId to the end, the others keeping their order.
    void SortPlaceObject(int32_t objId);
    // Removes every record of objId; the layout is marked changed.
    void DeletePlaceObject(int32_t objId);
    // Copies the scratch table back into the placed goods.
    void insertPlaceObject();
    bool CheckPlacedObjects(int32_t objId);
    // The picture variant of the last record of objId, or -1.
    int32_t GetGoodsISRevolve(int32_t objId);
    // The object id of the last record containing Point (the one drawn on top), or -1.
    int32_t CheckIfObjectIn(THomePoint Point);

    void addRightObjIn(THomePoint LPoint, THomePoint RPoint, int32_t goodsId, int32_t goodsId2);
    // The first id of the first shop entry containing Point, which also sets
    // CurrentBuyGoodsId to its second id; -1 when none.
    int32_t CheckIfRightObjIn(THomePoint Point);
    void addBottomObjIn(THomePoint LPoint, THomePoint RPoint, int32_t homeNo);
    // The home number of the first home-menu entry containing Point, or -1.
    int32_t CheckIfBottomObjIn(THomePoint Point);
    void addToolsObject(THomePoint LPoint, THomePoint RPoint, int32_t toolNo);
    // The first button of toolNo takes the new rectangle.
    void setToolsObjects(int32_t toolNo, THomePoint LPoint, THomePoint RPoint);
    // The tool number of the first button containing Point, or -1.
    int32_t CheckToolsObjectsIn(THomePoint Point);

    // The first placed goods of the scene (a sprite with a goods id) whose ImgId is objId, or
    // none; the background, buttons and tools carry ids of their own that a layout may reuse.
    TImgLoader* GetImgObject(int32_t objId) const;
    // Its position in the scene list, or -1.
    int32_t GetStringListIndex(int32_t objId) const;
    // The goods kind of goodsId, or none.
    TSingleChange* GetGoodsAttr(int32_t goodsId) const;

protected:
    THomeClock FClock;
};
