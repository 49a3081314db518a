/*
 * Holds a home's scene in flat byte tables, one each for placed objects, right-hand entries,
 * bottom entries and tools, beside an ordered list of sprites. A record is two corner points
 * followed by whole numbers, and both adding and changing go through writeHomeRecord. In the
 * placed table the order carries meaning: the last record lies on top, so moving an object also
 * sends its record to the end, and its hit test runs backwards. Lookups by id and hit tests are
 * plain scans, and a table that cannot be read ends in a message and a fallback answer.
 */
#include "client/user/homeScene.h"

#include <QPainter>

#include <QtEndian>
#include <algorithm>
#include <bit>

#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

// The list takes ownership and the returned pointer is only borrowed. Keys are not checked for
// duplicates.
TImgLoader* TSpriteList::Add(const QString& Key, std::unique_ptr<TImgLoader> Sprite)
{
    FItems.emplace_back(Key, std::move(Sprite));
    return FItems.back().second.get();
}

TImgLoader* TSpriteList::Insert(int Index, const QString& Key, std::unique_ptr<TImgLoader> Sprite)
{
    // An index out of range is pulled to the nearer end: in a list of three, -1 inserts first and
    // 10 appends.
    Index = std::clamp(Index, 0, Count());
    return FItems.emplace(FItems.begin() + Index, Key, std::move(Sprite))->second.get();
}

// Rotates the tail by one, so the others keep their order: a, b, c, d with Index 1 becomes a, c,
// d, b. Index must name an existing item, as nothing clamps it here.
void TSpriteList::MoveLast(int Index)
{
    std::rotate(FItems.begin() + Index, FItems.begin() + Index + 1, FItems.end());
}

// Where several items share Key, the one nearest the front answers; -1 when none has it.
int TSpriteList::IndexOf(const QString& Key) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[size_t(i)].first == Key)
            return i;
    }
    return -1;
}

namespace {

// How many whole numbers follow the rectangle in a record of Size bytes.
int recordValues(int Size)
{
    // The corners take four floats of 4 bytes, 16 in all; a record of 28 bytes thus has (28 - 16)
    // / 4 = 3 values.
    return (Size - 16) / 4;
}

// The record at Index of Table; one cut short raises EReadError. The stream's bytes are read
// in place: a hit test reads every record.
THomeRecord readHomeRecord(const TMemoryStream& Table, int Index, int Size)
{
    const int64_t at = int64_t(Index) * Size;
    // A negative Index needs its own test, because its offset would pass the comparison with the
    // table's size.
    if (Index < 0 || at + Size > Table.Size())
        throw EReadError(QStringLiteral("Stream read error"));
    const char* bytes = Table.Memory() + at;
    // At counts 4-byte words, not bytes: words 0 to 3 are the corners, and word 4, at byte 16, is
    // the first value.
    const auto word = [bytes](int At) { return qFromLittleEndian<uint32_t>(bytes + 4 * At); };
    THomeRecord r;
    r.X1 = std::bit_cast<float>(word(0));
    r.Y1 = std::bit_cast<float>(word(1));
    r.X2 = std::bit_cast<float>(word(2));
    r.Y2 = std::bit_cast<float>(word(3));
    for (int i = 0; i < recordValues(Size); ++i)
        r.Values[i] = int32_t(word(4 + i));
    return r;
}

// Writes R over the record at Index of Table (at its end to append).
void writeHomeRecord(QByteArray& Table, int Index, int Size, const THomeRecord& R)
{
    // The buffer is as large as a placed record, so Size must not exceed PlacedRecordSize.
    uint8_t bytes[PlacedRecordSize];
    const auto put = [&bytes](int At, uint32_t Value) {
        qToLittleEndian<uint32_t>(Value, bytes + 4 * At);
    };
    put(0, std::bit_cast<uint32_t>(R.X1));
    put(1, std::bit_cast<uint32_t>(R.Y1));
    put(2, std::bit_cast<uint32_t>(R.X2));
    put(3, std::bit_cast<uint32_t>(R.Y2));
    for (int i = 0; i < recordValues(Size); ++i)
        put(4 + i, uint32_t(R.Values[i]));
    // Table gives its bytes to the stream and gets them back after the write, so nothing may read
    // it in between.
    TMemoryStream stream(std::move(Table));
    stream.SetPosition(int64_t(Index) * Size);
    stream.WriteBuffer(bytes, Size);
    Table = stream.Bytes();
}

// Records in a table, a last one cut short counted.
int homeRecordCount(const QByteArray& Table, int Size)
{
    // Rounding up makes a damaged tail noticeable: 30 bytes in records of 28 give (30 + 27) / 28 =
    // 2, and reading the second record then raises EReadError instead of the tail being passed
    // over.
    return int((Table.size() + Size - 1) / Size);
}

// B and C may be left out for tables with fewer values, since writeHomeRecord stores only as many
// as the record size has room for.
THomeRecord homeRecordOf(THomePoint L, THomePoint R, int32_t A, int32_t B = 0, int32_t C = 0)
{
    THomeRecord r;
    r.X1 = L.X;
    r.Y1 = L.Y;
    r.X2 = R.X;
    r.Y2 = R.Y;
    r.Values[0] = A;
    r.Values[1] = B;
    r.Values[2] = C;
    return r;
}

// Runs Body; a table that cannot be read shows Message and answers Fallback.
template <typename T, typename F> T guardedTableCall(const char* Message, T Fallback, F Body)
{
    // T comes from Fallback alone, which is why callers pass int32_t(-1) rather than a bare -1.
    // Changes Body made before the exception are not undone.
    try {
        return Body();
    } catch (const Exception&) {
        ShowMessage(QString::fromLatin1(Message));
        return Fallback;
    }
}

// The index of the first record whose value Field is Id, or -1.
int firstRecordOf(const QByteArray& Table, int Size, int Field, int32_t Id)
{
    TMemoryStream stream(Table);
    const int n = homeRecordCount(Table, Size);
    // The scan stops at the match, so a cut-short tail raises only when Id does not occur before
    // it.
    for (int i = 0; i < n; ++i) {
        if (readHomeRecord(stream, i, Size).Values[Field] == Id)
            return i;
    }
    return -1;
}

// Value Answer of the first record containing P, from the first record on; -1 when none.
int32_t firstRecordHit(const QByteArray& Table, int Size, THomePoint P, int Answer,
                       int32_t* Second = nullptr)
{
    TMemoryStream stream(Table);
    const int n = homeRecordCount(Table, Size);
    for (int i = 0; i < n; ++i) {
        const THomeRecord r = readHomeRecord(stream, i, Size);
        if (r.Contains(P)) {
            // Second is written only on a hit and takes the value after Answer, so the record must
            // have one more value there.
            if (Second)
                *Second = r.Values[Answer + 1];
            return r.Values[Answer];
        }
    }
    return -1;
}

} // namespace

// All or nothing: a cut-short last record raises EReadError and no partial list comes back. There
// is no guard here, so the caller has to catch it.
std::vector<THomeRecord> ReadHomeRecords(const QByteArray& Table, int RecordSize)
{
    TMemoryStream stream(Table);
    std::vector<THomeRecord> out;
    const int n = homeRecordCount(Table, RecordSize);
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        out.push_back(readHomeRecord(stream, i, RecordSize));
    return out;
}

// An empty Clock falls back to HomeWallClock, so FClock can be called either way.
THomeScene::THomeScene(THomeClock Clock)
    : FClock(Clock ? std::move(Clock) : THomeClock(HomeWallClock))
{
}

THomeScene::~THomeScene() = default;

void THomeScene::addObjectIn(THomePoint LPoint, THomePoint RPoint, int32_t variant, int32_t goodsId,
                             int32_t objId)
{
    // Appending puts the new object on top. The values are stored as objId, goodsId, variant,
    // unlike the parameter order, and the lookups rely on those positions 0, 1 and 2. The id is
    // not checked for being taken already.
    writeHomeRecord(PlacedObjects, homeRecordCount(PlacedObjects, PlacedRecordSize),
                    PlacedRecordSize, homeRecordOf(LPoint, RPoint, objId, goodsId, variant));
}

void THomeScene::setPlacedObjects(int32_t objId, int32_t goodsId, THomePoint LPoint,
                                  THomePoint RPoint)
{
    (void)goodsId; // the record keeps its goods
    const bool found = guardedTableCall("setPlacedObjects error", false, [&] {
        TMemoryStream stream(PlacedObjects);
        const int at = firstRecordOf(PlacedObjects, PlacedRecordSize, 0, objId);
        if (at < 0)
            return false;
        THomeRecord r = readHomeRecord(stream, at, PlacedRecordSize);
        // Only the corners are new; id, goods and variant are carried over from the old record.
        const THomeRecord moved =
            homeRecordOf(LPoint, RPoint, r.Values[0], r.Values[1], r.Values[2]);
        writeHomeRecord(PlacedObjects, at, PlacedRecordSize, moved);
        return true;
    });
    // An unknown id or an unreadable table ends here, with isSetGoodsData and the order untouched.
    if (!found)
        return;
    isSetGoodsData = true;
    // Brings the moved object to the top. This step has its own guard and reads the whole table,
    // so with a cut-short tail the new position can already be stored while the order stays as it
    // was.
    SortPlaceObject(objId);
}

// Changes the variant in place without SortPlaceObject, so a turned object keeps its level in the
// stack. isSetGoodsData is set even when no record has objId.
void THomeScene::setPlacedObjectsRevolve(int32_t objId, int32_t variant)
{
    guardedTableCall("setPlacedObjectsRevolve error", false, [&] {
        TMemoryStream stream(PlacedObjects);
        const int at = firstRecordOf(PlacedObjects, PlacedRecordSize, 0, objId);
        if (at >= 0) {
            THomeRecord r = readHomeRecord(stream, at, PlacedRecordSize);
            r.Values[2] = variant;
            writeHomeRecord(PlacedObjects, at, PlacedRecordSize, r);
        }
        return true;
    });
    isSetGoodsData = true;
}

// Moves the record of objId to the end, the top of the stack: ids 5, 7, 9 with objId 7 become 5,
// 9, 7.
void THomeScene::SortPlaceObject(int32_t objId)
{
    guardedTableCall("SortPlaceObject error", false, [&] {
        std::vector<THomeRecord> records = ReadHomeRecords(PlacedObjects, PlacedRecordSize);
        const int at = firstRecordOf(PlacedObjects, PlacedRecordSize, 0, objId);
        if (at < 0)
            return false;
        isSetGoodsData = true;
        // Already on top, so the table needs no rewriting; isSetGoodsData has been set by then all
        // the same.
        if (at == int(records.size()) - 1)
            return true;
        const THomeRecord moved = records[size_t(at)];
        records.erase(records.begin() + at);
        records.push_back(moved);
        // The new order is built in a separate table and assigned when complete, so PlacedObjects
        // is never half written.
        QByteArray table;
        for (int i = 0; i < int(records.size()); ++i)
            writeHomeRecord(table, i, PlacedRecordSize, records[size_t(i)]);
        PlacedObjects = table;
        return true;
    });
}

// Removes every record with objId, not just the first, by filtering into PlacedObjects2 and
// letting insertPlaceObject copy the result back.
void THomeScene::DeletePlaceObject(int32_t objId)
{
    guardedTableCall("DeletePlaceObject error", false, [&] {
        const std::vector<THomeRecord> records = ReadHomeRecords(PlacedObjects, PlacedRecordSize);
        // Emptied first because writeHomeRecord overwrites by position and would leave older
        // records behind the new ones. The read comes before it, so an unreadable table changes
        // neither.
        PlacedObjects2.clear();
        int kept = 0;
        for (const THomeRecord& r : records) {
            // kept advances only for records that stay, which closes the gap: deleting 7 from 5,
            // 7, 9 writes 9 at index 1.
            if (r.Values[0] != objId)
                writeHomeRecord(PlacedObjects2, kept++, PlacedRecordSize, r);
        }
        insertPlaceObject();
        return true;
    });
    isSetGoodsData = true;
}

// Replaces PlacedObjects with the contents of PlacedObjects2 and empties the latter.
// PlacedObjects2 must be filled beforehand: when it is empty, PlacedObjects ends up empty too,
// which is right after deleting the last object.
void THomeScene::insertPlaceObject()
{
    guardedTableCall("insertPlaceObject error", false, [&] {
        const std::vector<THomeRecord> records = ReadHomeRecords(PlacedObjects2, PlacedRecordSize);
        QByteArray table;
        for (int i = 0; i < int(records.size()); ++i)
            writeHomeRecord(table, i, PlacedRecordSize, records[size_t(i)]);
        PlacedObjects = table;
        PlacedObjects2.clear();
        return true;
    });
}

bool THomeScene::CheckPlacedObjects(int32_t objId)
{
    return guardedTableCall("CheckPlacedObjects error", false, [&] {
        return firstRecordOf(PlacedObjects, PlacedRecordSize, 0, objId) >= 0;
    });
}

int32_t THomeScene::GetGoodsISRevolve(int32_t objId)
{
    return guardedTableCall("GetGoodsISRevolve error", int32_t(-1), [&] {
        int32_t variant = -1;
        // The loop runs on past a match, so among records sharing objId the last one decides; -1
        // means none was found or the table could not be read.
        for (const THomeRecord& r : ReadHomeRecords(PlacedObjects, PlacedRecordSize)) {
            if (r.Values[0] == objId)
                variant = r.Values[2];
        }
        return variant;
    });
}

int32_t THomeScene::CheckIfObjectIn(THomePoint Point)
{
    return guardedTableCall("CheckIfObjectIn error", int32_t(-1), [&] {
        TMemoryStream stream(PlacedObjects);
        // Backwards, so that where objects overlap the topmost one answers. A cut-short tail is
        // read first and therefore gives -1 for any point.
        for (int i = homeRecordCount(PlacedObjects, PlacedRecordSize) - 1; i >= 0; --i) {
            const THomeRecord r = readHomeRecord(stream, i, PlacedRecordSize);
            if (r.Contains(Point))
                return r.Values[0];
        }
        return int32_t(-1);
    });
}

void THomeScene::addRightObjIn(THomePoint LPoint, THomePoint RPoint, int32_t goodsId,
                               int32_t goodsId2)
{
    writeHomeRecord(RightPlaceObjs, homeRecordCount(RightPlaceObjs, RightRecordSize),
                    RightRecordSize, homeRecordOf(LPoint, RPoint, goodsId, goodsId2));
}

int32_t THomeScene::CheckIfRightObjIn(THomePoint Point)
{
    return guardedTableCall("CheckIfRightObjIn error", int32_t(-1), [&] {
        int32_t second = 0;
        const int32_t id = firstRecordHit(RightPlaceObjs, RightRecordSize, Point, 0, &second);
        // On a miss CurrentBuyGoodsId keeps the value of the last hit, so it belongs to this call
        // only when the answer is not -1.
        if (id != -1)
            CurrentBuyGoodsId = second;
        return id;
    });
}

void THomeScene::addBottomObjIn(THomePoint LPoint, THomePoint RPoint, int32_t homeNo)
{
    writeHomeRecord(BottomPlaceObjs, homeRecordCount(BottomPlaceObjs, BottomRecordSize),
                    BottomRecordSize, homeRecordOf(LPoint, RPoint, homeNo));
}

int32_t THomeScene::CheckIfBottomObjIn(THomePoint Point)
{
    return guardedTableCall("CheckIfBottomObjIn error", int32_t(-1), [&] {
        // Scans from the front, so of overlapping entries the one added first wins, the reverse of
        // CheckIfObjectIn.
        return firstRecordHit(BottomPlaceObjs, BottomRecordSize, Point, 0);
    });
}

void THomeScene::addToolsObject(THomePoint LPoint, THomePoint RPoint, int32_t toolNo)
{
    writeHomeRecord(ToolsObjects, homeRecordCount(ToolsObjects, ToolsRecordSize), ToolsRecordSize,
                    homeRecordOf(LPoint, RPoint, toolNo));
}

// Gives an existing tool a new rectangle. A toolNo that addToolsObject has not entered is ignored,
// not added.
void THomeScene::setToolsObjects(int32_t toolNo, THomePoint LPoint, THomePoint RPoint)
{
    guardedTableCall("setToolsObjects error", false, [&] {
        const int at = firstRecordOf(ToolsObjects, ToolsRecordSize, 0, toolNo);
        if (at >= 0)
            writeHomeRecord(ToolsObjects, at, ToolsRecordSize,
                            homeRecordOf(LPoint, RPoint, toolNo));
        return true;
    });
}

int32_t THomeScene::CheckToolsObjectsIn(THomePoint Point)
{
    return guardedTableCall("CheckToolsObjectsIn error", int32_t(-1), [&] {
        return firstRecordHit(ToolsObjects, ToolsRecordSize, Point, 0);
    });
}

// The sprite stays owned by theImgStreamList; null when no named sprite has objId.
TImgLoader* THomeScene::GetImgObject(int32_t objId) const
{
    const int32_t at = GetStringListIndex(objId);
    return at < 0 ? nullptr : theImgStreamList.Sprite(at);
}

int32_t THomeScene::GetStringListIndex(int32_t objId) const
{
    for (int i = 0; i < theImgStreamList.Count(); ++i) {
        const TImgLoader* s = theImgStreamList.Sprite(i);
        // A sprite with an empty ImgName is passed over even if its ImgId matches.
        if (s->ImgId == objId && !s->ImgName.isEmpty())
            return i;
    }
    return -1;
}

// Null for goods not in the list, so callers must test the result.
TSingleChange* THomeScene::GetGoodsAttr(int32_t goodsId) const
{
    for (int i = 0; i < GoodsAttrList.Count(); ++i) {
        if (GoodsAttrList.Kind(i)->goodsID == goodsId)
            return GoodsAttrList.Kind(i);
    }
    return nullptr;
}

// Paints in list order, later sprites over earlier ones, so TSpriteList::MoveLast brings a sprite
// to the front.
void PaintSpriteList(QPainter& Canvas, const TSpriteList& List, double Ratio, bool UseOpacity)
{
    for (int i = 0; i < List.Count(); ++i) {
        TImgLoader* s = List.Sprite(i);
        if (!s || !s->ImgVisible)
            continue;
        if (s->ImgIsAnimation) {
            // Painting itself starts a paused animation, and the frame is checked before
            // CurrentDrawImage is used below.
            if (s->ImgIsPaused)
                s->Start();
            s->CheckFrame();
        }
        // Visibility is tested again because the animation step comes in between; a sprite without
        // an image is skipped.
        if (!s->CurrentDrawImage || !s->ImgVisible)
            continue;
        Canvas.setOpacity(UseOpacity ? s->ImgOpacity : 1.0);
        // Ratio scales place and size alike: at 1.5, X 100 and width 40 become 150 and 60, and the
        // image is stretched to fit.
        const QRectF r(s->ImgPositionX * Ratio, s->ImgPositionY * Ratio, s->ImgWidth * Ratio,
                       s->ImgHeight * Ratio);
        Canvas.drawImage(r, *s->CurrentDrawImage);
    }
    // Leaves the painter fully opaque for the caller, whatever opacity it had before.
    Canvas.setOpacity(1);
}
