/*
 * Keeps two doubly linked chains of timed points, one for audio events and one for recorded lesson
 * actions, and reads and writes both as little-endian binary blocks. The shared chain code links,
 * unlinks and frees points and moves a current point as playback time advances. That current point
 * is also where searches and insertions start, so the order of calls affects their result. The
 * audio list inserts by time and hands out identifiers, while the action list appends in the order
 * given. Loading checks announced counts against the bytes left, then adds points through the same
 * AddItem that callers use.
 */
#include "go/record/aliasActionRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/myUtils.h"
#include "platform/rtl/encoding.h"

namespace go {

namespace {

// Bytes of one point of the audio-point block: identifier, time, frame position.
constexpr int64_t AuPointSize = 16;
// Bytes of one point of the older block: identifier and time.
constexpr int64_t OldAuPointSize = 8;
// Bytes of the smallest action point: identifier, time, four empty texts, flag, data length.
constexpr int64_t MinActionPointSize = 4 + 4 + 4 * 4 + 1 + 4;
// How far from the asked time a playback search accepts a point, milliseconds.
constexpr int64_t MatchWindow = 10;

// Raises EReadError naming Block when n items of ItemSize bytes, behind Before bytes, do not
// fit in what remains of the stream, so that no count from a file makes the reader allocate
// or read beyond it. A count of 0 or less always fits.
void CheckCount(TStream& Stream, int64_t n, int64_t ItemSize, int64_t Before, const char* Block)
{
    // Negative counts pass too, so a caller for whom a negative value is an error must test for it
    // first.
    if (n <= 0)
        return;
    // Dividing the remaining bytes avoids a product that could overflow. With 100 bytes left, 4
    // before the items and 16 an item, 96 / 16 = 6, so a count of 6 passes and 7 raises.
    const int64_t left = Stream.Remaining();
    if (left >= Before && (left - Before) / ItemSize >= n)
        return;
    throw EReadError(QStringLiteral("%1: %2 announced, but only %3 bytes follow")
                         .arg(QLatin1String(Block))
                         .arg(n)
                         .arg(left));
}

// Appends Value as Size bytes, little-endian.
void Put(QByteArray& Bytes, uint64_t Value, int Size)
{
    for (int i = 0; i < Size; ++i)
        Bytes.append(char(uint8_t(Value >> (8 * i))));
}

// Appends a text as a signed 32-bit byte count and its bytes in the legacy code page.
void PutText(QByteArray& Bytes, const QString& Text)
{
    // The count written is that of the converted bytes, not of the characters, since the two can
    // differ in a multi-byte code page.
    const QByteArray ansi = StringToAnsi(Text);
    Put(Bytes, uint32_t(ansi.size()), 4);
    Bytes.append(ansi);
}

} // namespace

// Resets only the chain pointers. A list that also keeps a count or identifiers must reset those
// itself, as the audio list's Clear does.
template <typename TPoint> void TPointChain<TPoint>::FreePoints()
{
    for (TPoint* p = FHead; p;) {
        TPoint* next = p->next();
        delete p;
        p = next;
    }
    FHead = nullptr;
    FCurrent = nullptr;
}

// A null Anchor is meant for an empty chain only: p becomes the head and whatever FHead held
// before is dropped. The links of p must be null on entry, because that path leaves them
// untouched.
template <typename TPoint> void TPointChain<TPoint>::LinkAfter(TPoint* Anchor, TPoint* p)
{
    if (!Anchor) {
        FHead = p;
        return;
    }
    p->FPrev = Anchor;
    p->FNext = Anchor->FNext;
    if (Anchor->FNext)
        Anchor->FNext->FPrev = p;
    Anchor->FNext = p;
}

// Anchor must not be null. The links of p are set before its neighbours are redirected, while
// Anchor->FPrev still names the old neighbour.
template <typename TPoint> void TPointChain<TPoint>::LinkBefore(TPoint* Anchor, TPoint* p)
{
    p->FPrev = Anchor->FPrev;
    p->FNext = Anchor;
    if (Anchor->FPrev)
        Anchor->FPrev->FNext = p;
    else
        FHead = p;
    Anchor->FPrev = p;
}

// Neither frees p nor touches FCurrent, so the caller must first move FCurrent off p and
// afterwards delete it.
template <typename TPoint> void TPointChain<TPoint>::Unlink(TPoint* p)
{
    if (p->FPrev)
        p->FPrev->FNext = p->FNext;
    else
        FHead = p->FNext;
    if (p->FNext)
        p->FNext->FPrev = p->FPrev;
    p->FPrev = nullptr;
    p->FNext = nullptr;
}

template <typename TPoint> TPoint* TPointChain<TPoint>::LastPoint() const
{
    // Starting at the current point shortens the walk when it stands near the end, as it does
    // while recording. An empty chain gives null.
    TPoint* p = FCurrent ? FCurrent : FHead;
    while (p && p->next())
        p = p->next();
    return p;
}

// Moves the current point towards CheckValue and answers true when there is a new point to show.
// While the current point is within Tolerance the answer is false, so a point is not reported
// again on the next tick: with a tolerance of 50 and a current time of 1000, the values 950 to
// 1050 all give false.
template <typename TPoint>
bool TPointChain<TPoint>::CheckChain(int32_t CheckValue, int32_t Tolerance)
{
    if (!FHead || !FCurrent)
        return false;
    // Widened to 64 bits because audio times are unsigned and action times signed; differences of
    // either kind then neither wrap nor overflow.
    const int64_t value = CheckValue;
    const auto within = [&](const TPoint* p) {
        return std::llabs(value - int64_t(p->TimePoint)) <= Tolerance;
    };
    if (within(FCurrent))
        return false;
    if (value < int64_t(FCurrent->TimePoint)) {
        // Back towards the time. Standing on the first point already, there is nothing new
        // to show, so every later call before its time answers false.
        if (!FCurrent->prev())
            return false;
        for (TPoint* p = FCurrent->prev(); p; p = p->prev()) {
            FCurrent = p;
            if (within(p))
                return true;
        }
        return true;
    }
    // Forward; reaching the last point is reported once, not on every later tick.
    if (!FCurrent->next())
        return false;
    for (TPoint* p = FCurrent->next(); p; p = p->next()) {
        if (within(p)) {
            FCurrent = p;
            return true;
        }
        if (int64_t(p->TimePoint) > value)
            return false;
        FCurrent = p;
    }
    return true;
}

// The template's members are defined in this source file, so the point types used elsewhere must
// be instantiated here for the linker to find them.
template class TPointChain<TSingleAuEventPoint>;
template class TPointChain<TSingleActionPoint>;

// ---- The audio event list ----

TAuEventList::~TAuEventList() = default;

void TAuEventList::Clear()
{
    FreePoints();
    FCount = 0;
    ForgetIdentifiers();
}

// Takes ownership and inserts by time, walking from the current point, then makes the new point
// current. With times 10, 20, 30 and the current point at 30, a point of time 15 walks back to 20
// and is linked before it. In an empty list FCurrent is null and the point becomes the head.
// Returns the identifier given, or 0 for a null item.
uint32_t TAuEventList::AddItem(std::unique_ptr<TSingleAuEventPoint> InItem)
{
    if (!InItem)
        return 0;
    TSingleAuEventPoint* p = InItem.release();
    const uint32_t t = p->TimePoint;
    TSingleAuEventPoint* q = FCurrent;
    if (q && t < q->TimePoint) {
        // Before the first point back from the current one that is not later than t.
        while (q->prev() && t < q->prev()->TimePoint)
            q = q->prev();
        LinkBefore(q, p);
    } else {
        // After the last point of time t or earlier, so equal times keep their order.
        while (q && q->next() && t >= q->next()->TimePoint)
            q = q->next();
        LinkAfter(q, p);
    }
    FCurrent = p;
    ++FCount;
    return GiveIdentifier(*p);
}

uint32_t TAuEventList::AddItem(uint32_t InTime)
{
    return AddItem(InTime, 0);
}

uint32_t TAuEventList::AddItem(uint32_t InTime, int64_t inPos)
{
    auto p = std::make_unique<TSingleAuEventPoint>();
    p->TimePoint = InTime;
    p->StreamPos = inPos;
    return AddItem(std::move(p));
}

bool TAuEventList::CheckPoint(int32_t CheckValue)
{
    return CheckChain(CheckValue, presion);
}

// InItem must belong to this list and is destroyed here, so pointers to it become invalid.
void TAuEventList::DeleteItem(TSingleAuEventPoint* InItem)
{
    if (FCount == 0 || !FHead || !FCurrent || !InItem)
        return;
    // Read now because the point is gone by the time its identifier is released.
    const uint32_t id = InItem->NumericID;
    // The current point moves to the next one, or to the previous one at the end, so a list that
    // still has points keeps a current point for later searches and insertions.
    if (FCurrent == InItem)
        FCurrent = InItem->next() ? InItem->next() : InItem->prev();
    Unlink(InItem);
    --FCount;
    delete InItem;
    if (FCount > 0) {
        ReleaseIdentifier(id);
    } else {
        FHead = nullptr;
        FCurrent = nullptr;
        // An emptied list starts its numbering afresh instead of releasing a single identifier.
        ForgetIdentifiers();
    }
}

void TAuEventList::DeleteItem(uint32_t id, bool isTime)
{
    if (TSingleAuEventPoint* p = GetItem(id, isTime))
        DeleteItem(p);
}

// Searches outward from the current point, by identifier or by time. By time it advances at most
// one due point a call: with times 1000, 2000, 3000 and the current point at 1000, asking for 3500
// gives 2000, so playback does not skip points after a delay.
TSingleAuEventPoint* TAuEventList::GetItem(uint32_t id, bool isTime) const
{
    TSingleAuEventPoint* const cur = FCurrent;
    if (FCount == 0 || !cur)
        return nullptr;
    if (!isTime) {
        for (TSingleAuEventPoint* p = cur; p; p = p->next())
            if (p->NumericID == id)
                return p;
        for (TSingleAuEventPoint* p = cur->prev(); p; p = p->prev())
            if (p->NumericID == id)
                return p;
        return nullptr;
    }
    // Playback: once the next point is due, it is the answer.
    if (id > cur->TimePoint && cur->next() && id >= cur->next()->TimePoint)
        return cur->next();
    // A point within the window, forward then backward; the points are sorted, so each walk
    // ends where it leaves the window.
    const int64_t low = int64_t(id) - MatchWindow;
    // The bounds are signed 64-bit because a time below 10 gives a negative low bound: 5 gives -5
    // to 15, where unsigned arithmetic would wrap to a huge number and match nothing.
    const int64_t high = int64_t(id) + MatchWindow;
    for (TSingleAuEventPoint* p = cur; p && p->TimePoint <= high; p = p->next())
        if (p->TimePoint >= low)
            return p;
    for (TSingleAuEventPoint* p = cur->prev(); p && p->TimePoint >= low; p = p->prev())
        if (p->TimePoint <= high)
            return p;
    return nullptr;
}

TSingleAuEventPoint* TAuEventList::GetItem_Ex(uint32_t id, bool isTime) const
{
    TSingleAuEventPoint* const cur = FCurrent;
    if (FCount == 0 || !cur)
        return nullptr;
    const bool forward = id >= cur->TimePoint;
    if (!isTime) {
        for (TSingleAuEventPoint* p = cur; p; p = forward ? p->next() : p->prev())
            if (p->NumericID == id)
                return p;
        return nullptr;
    }
    const bool exact = ExactTimeEndsJump();
    // With times 10, 20, 30 and the current point at 10, a jump to 25 stops at 30 and returns 20.
    // A jump to 35 finds no point beyond it and returns null.
    if (forward) {
        // The point before the first one beyond the time (or at it, when that ends a jump).
        for (TSingleAuEventPoint* p = cur; p; p = p->next())
            if (p->TimePoint > id || (exact && p->TimePoint == id))
                return p->prev() ? p->prev() : cur;
        return nullptr;
    }
    for (TSingleAuEventPoint* p = cur; p; p = p->prev())
        if (p->TimePoint < id || (exact && p->TimePoint == id))
            return p;
    return nullptr;
}

TSingleAuEventPoint* TAuEventList::First()
{
    // Leaves the current point where it is, unlike the forkecheng list's First.
    return FHead;
}

// Status selects the jump search, otherwise the playback search is used. Null means that the
// current point did not change, either because nothing was found or because it was already there.
TSingleAuEventPoint* TAuEventList::MoveTo(uint32_t TimePoint, bool isTime, bool Status)
{
    TSingleAuEventPoint* p = Status ? GetItem_Ex(TimePoint, isTime) : GetItem(TimePoint, isTime);
    if (!p || p == FCurrent)
        return nullptr;
    FCurrent = p;
    return p;
}

// An empty list writes no bytes at all, not even a count of 0. Otherwise the block is the count,
// presion and 16 bytes a point, in the order LoadFromStream reads them.
void TAuEventList::SaveToStream(TStream& inStream) const
{
    if (FCount == 0)
        return;
    QByteArray bytes;
    bytes.reserve(8 + FCount * AuPointSize);
    Put(bytes, FCount, 4);
    Put(bytes, uint32_t(presion), 4);
    for (const TSingleAuEventPoint* p = FHead; p; p = p->next()) {
        Put(bytes, p->NumericID, 4);
        Put(bytes, p->TimePoint, 4);
        Put(bytes, uint64_t(p->StreamPos), 8);
    }
    inStream.WriteBuffer(bytes);
}

void TAuEventList::LoadFromStream(TStream& inStream)
{
    if (FCount > 0)
        Clear();
    const int32_t n = ReadIntegerFromStream(inStream);
    // The 4 bytes before the points are presion, which is still unread here.
    CheckCount(inStream, n, AuPointSize, 4, "audio point block");
    presion = ReadIntegerFromStream(inStream);
    ReadPoints(inStream, n, true);
}

// Points go through AddItem, so they end up sorted whatever their order in the stream, and the
// last one read becomes current.
void TAuEventList::ReadPoints(TStream& inStream, int32_t n, bool WithPositions)
{
    for (int32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<TSingleAuEventPoint>();
        // Not final: AddItem passes the point to GiveIdentifier, which in the forkecheng list
        // overwrites this number.
        p->NumericID = uint32_t(ReadIntegerFromStream(inStream));
        p->TimePoint = ReadCardinalFromStream(inStream);
        if (WithPositions)
            p->StreamPos = ReadInt64FromStream(inStream);
        AddItem(std::move(p));
    }
}

namespace forkecheng {

// Rewinds as well as answering: later searches and checks start from the head.
TSingleAuEventPoint* TAuEventList::First()
{
    FCurrent = FHead;
    return FHead;
}

void TAuEventList::LoadFromStream_old(TStream& inStream)
{
    if (Count() > 0)
        Clear();
    const int32_t n = ReadIntegerFromStream(inStream);
    // Nothing stands between the count and the points in this layout, hence 0 bytes before them.
    // It carries no presion, so the list keeps the value it had.
    CheckCount(inStream, n, OldAuPointSize, 0, "older audio point block");
    ReadPoints(inStream, n, false);
}

void TAuEventList::SaveToStream_old(TStream& inStream) const
{
    if (Count() == 0)
        return;
    QByteArray bytes;
    bytes.reserve(4 + Count() * OldAuPointSize);
    Put(bytes, Count(), 4);
    for (const TSingleAuEventPoint* p = Head(); p; p = p->next()) {
        Put(bytes, p->NumericID, 4);
        Put(bytes, p->TimePoint, 4);
    }
    inStream.WriteBuffer(bytes);
}

uint32_t TAuEventList::GiveIdentifier(TSingleAuEventPoint& Item)
{
    Item.NumericID = ItemIndex.Take();
    return Item.NumericID;
}

void TAuEventList::ReleaseIdentifier(uint32_t id)
{
    ItemIndex.Release(id);
}

void TAuEventList::ForgetIdentifiers()
{
    ItemIndex.Reset();
}

// Released identifiers are reused before a new one is made. After 1, 2 and 3 are given and 2 is
// released, the next two calls give 2 and then 4.
uint32_t TAuEventList::TIdentifierIndex::Take()
{
    if (Freed.empty())
        return NextFresh++;
    const uint32_t id = *Freed.begin();
    Freed.erase(Freed.begin());
    return id;
}

void TAuEventList::TIdentifierIndex::Release(uint32_t id)
{
    // Ignores numbers that were not handed out. If 7 were accepted while NextFresh is 4, it would
    // be given once from Freed and again when NextFresh reached 7.
    if (id != 0 && id < NextFresh)
        Freed.insert(id);
}

void TAuEventList::TIdentifierIndex::Reset()
{
    NextFresh = 1;
    Freed.clear();
}

} // namespace forkecheng

// ---- The action list ----

void TSelfActionRecorder::Clear()
{
    FreePoints();
}

// Takes ownership and appends without looking at the time, so the caller supplies points in time
// order.
void TSelfActionRecorder::AddItem(std::unique_ptr<TSingleActionPoint> Item)
{
    if (!Item)
        return;
    TSingleActionPoint* p = Item.release();
    TSingleActionPoint* last = LastPoint();
    LinkAfter(last, p);
    // The current point follows the end only if it already stood there. If the user has stepped
    // back, it stays put while points are added.
    if (!FCurrent || FCurrent == last)
        FCurrent = p;
}

void TSelfActionRecorder::AddItem(int32_t tp, int64_t sp)
{
    auto p = std::make_unique<TSingleActionPoint>();
    p->TimePoint = tp;
    p->StreamPoint = sp;
    AddItem(std::move(p));
}

void TSelfActionRecorder::First()
{
    FCurrent = FHead;
}

void TSelfActionRecorder::Last()
{
    if (FHead)
        FCurrent = LastPoint();
}

void TSelfActionRecorder::Previous()
{
    Step(false);
}

void TSelfActionRecorder::Next()
{
    Step(true);
}

// At either end the current point stays where it is. With no current point the step is counted
// from the head, so Next then lands on the second point if there is one.
void TSelfActionRecorder::Step(bool Forward)
{
    if (!FHead)
        return;
    if (!FCurrent)
        FCurrent = FHead;
    if (TSingleActionPoint* p = Forward ? FCurrent->next() : FCurrent->prev())
        FCurrent = p;
}

// Answers true only when the current point changes, so being on theID already gives false. Later
// points are searched first, so of duplicate identifiers the nearest one ahead wins.
bool TSelfActionRecorder::MoveTo(uint32_t theID)
{
    if (!FHead || !FCurrent || FCurrent->ID == theID)
        return false;
    for (TSingleActionPoint* p = FCurrent->next(); p; p = p->next())
        if (p->ID == theID) {
            FCurrent = p;
            return true;
        }
    for (TSingleActionPoint* p = FCurrent->prev(); p; p = p->prev())
        if (p->ID == theID) {
            FCurrent = p;
            return true;
        }
    return false;
}

bool TSelfActionRecorder::CheckPoint(int32_t CheckValue)
{
    return CheckChain(CheckValue, Presion);
}

// Rewrites the stored times, so repeated calls multiply and round again: a time of 5 with factor
// 0.5 becomes 2 (from 2.5), and a second call makes it 1.
void TSelfActionRecorder::SetFactor(float inF)
{
    constexpr double Lowest = std::numeric_limits<int32_t>::min();
    constexpr double Highest = std::numeric_limits<int32_t>::max();
    for (TSingleActionPoint* p = FHead; p; p = p->next()) {
        // The default rounding mode takes halves to even; a time the factor drives out of
        // range (or a factor that is no number) is held at the nearest value that fits.
        const double v = std::nearbyint(double(p->TimePoint) * double(inF));
        // The NaN test comes first because clamp would let NaN through, and converting NaN to an
        // integer is undefined.
        p->TimePoint = std::isnan(v) ? 0 : int32_t(std::clamp(v, Lowest, Highest));
    }
}

// The old points are dropped before reading. If a later point fails, those already read stay in
// the list; after a full load the last point is current.
void TSelfActionRecorder::LoadFromStream(TStream& inStream)
{
    Clear();
    const int32_t n = ReadIntegerFromStream(inStream);
    // A point takes at least 29 bytes, so 100 points need 2900 bytes plus 4 for Presion. This is
    // only a lower bound; the reads below still fail on longer texts that are cut short.
    CheckCount(inStream, n, MinActionPointSize, 4, "lesson action list");
    FFramecount = n;
    Presion = ReadIntegerFromStream(inStream);
    for (int32_t i = 0; i < n; ++i) {
        auto p = std::make_unique<TSingleActionPoint>();
        try {
            p->ID = ReadCardinalFromStream(inStream);
            p->TimePoint = ReadIntegerFromStream(inStream);
            p->BoardStr = ReadAnsiStringFromStream(inStream);
            p->PuStr = ReadAnsiStringFromStream(inStream);
            p->GraphStr = ReadAnsiStringFromStream(inStream);
            p->CommentStr = ReadAnsiStringFromStream(inStream);
            p->ClearpData = ReadByteFromStream(inStream) != 0;
            const int32_t m = ReadIntegerFromStream(inStream);
            // Tested separately because CheckCount accepts negative counts.
            if (m < 0)
                throw EReadError(QStringLiteral("negative data length %1").arg(m));
            // Must precede the resize, so that a damaged length raises an error instead of
            // allocating up to 2 GB.
            CheckCount(inStream, m, 1, 0, "data block");
            p->pData.resize(m);
            inStream.ReadBuffer(p->pData.data(), m);
        } catch (const EReadError& e) {
            // Rethrown with the point's position, counted from 1, so the message tells where in
            // the list reading stopped. The unfinished point is freed by its unique_ptr.
            throw EReadError(QStringLiteral("lesson action list, point %1 of %2: %3")
                                 .arg(i + 1)
                                 .arg(n)
                                 .arg(e.Message));
        }
        AddItem(std::move(p));
    }
}

// Writes the fields in the order LoadFromStream reads them; StreamPoint is not stored. Unlike the
// audio list, an empty list still writes 8 bytes, a count of 0 and Presion.
void TSelfActionRecorder::SaveToStream(TStream& inStream) const
{
    QByteArray bytes;
    int32_t n = 0;
    // Counted from the chain, since FFramecount holds the number announced by the last load and
    // AddItem does not update it.
    for (const TSingleActionPoint* p = FHead; p; p = p->next())
        ++n;
    Put(bytes, uint32_t(n), 4);
    Put(bytes, uint32_t(Presion), 4);
    for (const TSingleActionPoint* p = FHead; p; p = p->next()) {
        Put(bytes, p->ID, 4);
        Put(bytes, uint32_t(p->TimePoint), 4);
        PutText(bytes, p->BoardStr);
        PutText(bytes, p->PuStr);
        PutText(bytes, p->GraphStr);
        PutText(bytes, p->CommentStr);
        Put(bytes, p->ClearpData ? 1 : 0, 1);
        Put(bytes, uint32_t(p->pData.size()), 4);
        bytes.append(p->pData);
    }
    inStream.WriteBuffer(bytes);
}

} // namespace go
