#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>

#include "platform/rtl/streams.h"

namespace go {

template <typename TPoint> class TPointChain;

// The neighbours of a point in the list that owns it; only the list links points.
template <typename TPoint> class TChainLink {
public:
    // The neighbour before; null on the first point.
    TPoint* prev() const { return FPrev; }
    // The neighbour after; null on the last point.
    TPoint* next() const { return FNext; }

private:
    friend class TPointChain<TPoint>;
    // The neighbours.
    TPoint* FPrev = nullptr;
    TPoint* FNext = nullptr;
};

// One audio event of a recorded lesson: a moment of the audio and where the board frame
// for that moment begins in the lesson's frame stream. Linked in time order.
class TSingleAuEventPoint : public TChainLink<TSingleAuEventPoint> {
public:
    // Identifier of the point (as stored, or as the list gave it).
    uint32_t NumericID = 0;
    // Time in the audio, milliseconds.
    uint32_t TimePoint = 0;
    // Byte position of the point's board frame in the lesson's frame stream.
    int64_t StreamPos = 0;
};

// One timed snapshot of a lesson: the record text, board, marks and comment at that moment.
// Linked in the order of adding.
class TSingleActionPoint : public TChainLink<TSingleActionPoint> {
public:
    // Identifier as stored.
    uint32_t ID = 255;
    // Time in the lesson audio, milliseconds.
    int32_t TimePoint = 0;
    // Stream position given by AddItem(tp, sp); 0 for points read from a stream.
    int64_t StreamPoint = 0;
    // The board at that moment, as stored.
    QString BoardStr;
    // Marks, as stored.
    QString GraphStr;
    // Comment.
    QString CommentStr;
    // The lesson record's text at that moment.
    QString PuStr;
    // Data block, as stored.
    QByteArray pData;
    // Flag stored with the data block.
    bool ClearpData = false;
};

// A doubly linked chain of owned timed points with a current point; what the audio event
// list and the action list share. The links are plain pointers: the chain owns every point
// from Head on and frees them on clear, so no point is freed twice or left behind.
template <typename TPoint> class TPointChain {
public:
    TPointChain(const TPointChain&) = delete;
    TPointChain& operator=(const TPointChain&) = delete;

    // The first point; null when empty.
    TPoint* Head() const { return FHead; }
    // The current point; null exactly when empty.
    TPoint* CurrentNode() const { return FCurrent; }

protected:
    TPointChain() = default;
    ~TPointChain() { FreePoints(); }

    // Frees every point; Head and CurrentNode become null.
    void FreePoints();
    // Links p (which the chain now owns) as the only point, or after Anchor.
    void LinkAfter(TPoint* Anchor, TPoint* p);
    // Links p (which the chain now owns) before Anchor; it may become Head.
    void LinkBefore(TPoint* Anchor, TPoint* p);
    // Takes p out of the chain, mending Head; CurrentNode is the caller's.
    void Unlink(TPoint* p);
    // The last point, null when empty; the current point stays.
    TPoint* LastPoint() const;
    // Moves the current point towards CheckValue (ms) and answers whether it now stands on
    // the point to show; Tolerance is how far a point may lie from CheckValue.
    bool CheckChain(int32_t CheckValue, int32_t Tolerance);

    // The first point.
    TPoint* FHead = nullptr;
    // The current point.
    TPoint* FCurrent = nullptr;
};

extern template class TPointChain<TSingleAuEventPoint>;
extern template class TPointChain<TSingleActionPoint>;

// The time-sorted list of a lesson's audio events, with a current point that follows the
// playing audio. Both forms share this class; each says how identifiers are given, how a jump
// treats a point exactly at the time jumped to, and what First does with the current point.
class TAuEventList : public TPointChain<TSingleAuEventPoint> {
public:
    virtual ~TAuEventList();

    // Frees every point; presion stays.
    void Clear();
    // Inserts InItem by its time, after the points of equal time, and makes it current;
    // answers the point's identifier. A null item is ignored (result 0).
    uint32_t AddItem(std::unique_ptr<TSingleAuEventPoint> InItem);
    // Inserts a new point at InTime ms.
    uint32_t AddItem(uint32_t InTime);
    // Inserts a new point at InTime ms whose frame begins at inPos.
    uint32_t AddItem(uint32_t InTime, int64_t inPos);
    // Steps the current point towards CheckValue ms (tolerance presion); true when it has
    // just reached a point within the tolerance, or has just been moved onto the first or
    // the last point; false on every later call that finds it already there.
    bool CheckPoint(int32_t CheckValue);
    // Unlinks and frees InItem, which must be a point of this list.
    void DeleteItem(TSingleAuEventPoint* InItem);
    // Deletes the point GetItem(id, isTime) finds, when it finds one.
    void DeleteItem(uint32_t id, bool isTime);
    // Playback search from the current point: by time (isTime), the next point once its time
    // is reached, else a point within 10 ms of id; by identifier, the point with NumericID
    // id. Null when none.
    TSingleAuEventPoint* GetItem(uint32_t id, bool isTime) const;
    // Search after a jump: by time, the last point before id going forward from the current
    // point, or the first point before id going back; by identifier, forward when id is not
    // below the current point's time, else backward. Null when none.
    TSingleAuEventPoint* GetItem_Ex(uint32_t id, bool isTime) const;
    // The first point.
    virtual TSingleAuEventPoint* First();
    // The last point, null when empty; the current point stays.
    TSingleAuEventPoint* Last() const { return LastPoint(); }
    // Makes the point found for TimePoint current (GetItem_Ex when Status, the player having
    // just jumped, else GetItem) and answers it; null when none is found or it is current.
    TSingleAuEventPoint* MoveTo(uint32_t TimePoint, bool isTime, bool Status);
    // Writes the audio-point block: count, presion, every point from Head on. An empty list
    // writes nothing.
    void SaveToStream(TStream& inStream) const;
    // Replaces the points with the block read at the stream's position; the current point
    // ends on the point read last. A count the remaining bytes cannot hold raises EReadError
    // before anything else is read, leaving the list empty.
    void LoadFromStream(TStream& inStream);

    // Number of points.
    uint32_t Count() const { return FCount; }

    // Tolerance of CheckPoint, milliseconds.
    int32_t presion = 0;

protected:
    TAuEventList() = default;

    // The identifier the point keeps on being added; may set its NumericID.
    virtual uint32_t GiveIdentifier(TSingleAuEventPoint& Item) = 0;
    // Told that the point with identifier id has been deleted and points remain.
    virtual void ReleaseIdentifier(uint32_t id) = 0;
    // Told that the list has become empty.
    virtual void ForgetIdentifiers() = 0;
    // Whether a point exactly at the time jumped to ends a jump's search (GetItem_Ex).
    virtual bool ExactTimeEndsJump() const = 0;

    // Reads n stored points (identifier, time and, WithPositions, the frame position) and
    // adds each; the caller has checked the count.
    void ReadPoints(TStream& inStream, int32_t n, bool WithPositions);

private:
    // Number of points.
    uint32_t FCount = 0;
};

// The homework program's listening screen's form: stored identifiers are kept, and a point
// exactly at the time jumped to ends a jump's search.
namespace forzuoye {

class TAuEventList : public go::TAuEventList {
public:
    TAuEventList() = default;

protected:
    uint32_t GiveIdentifier(TSingleAuEventPoint& Item) override { return Item.NumericID; }
    void ReleaseIdentifier(uint32_t) override {}
    void ForgetIdentifiers() override {}
    bool ExactTimeEndsJump() const override { return true; }
};

} // namespace forzuoye

// The main client's course lesson player's form: the list numbers its points, First moves
// the current point, a jump passes over a point exactly at its time, and the older layout of
// lesson files (identifiers and times only) is read and written as well.
namespace forkecheng {

class TAuEventList : public go::TAuEventList {
public:
    TAuEventList() = default;

    // Makes Head current and answers it.
    TSingleAuEventPoint* First() override;
    // Replaces the points with the older block at the stream's position: count, then per
    // point identifier and time; presion stays. Fails like LoadFromStream.
    void LoadFromStream_old(TStream& inStream);
    // Writes the older block; an empty list writes nothing, as SaveToStream.
    void SaveToStream_old(TStream& inStream) const;

protected:
    uint32_t GiveIdentifier(TSingleAuEventPoint& Item) override;
    void ReleaseIdentifier(uint32_t id) override;
    void ForgetIdentifiers() override;
    bool ExactTimeEndsJump() const override { return false; }

private:
    // The identifiers in use. A new point takes the smallest free one, which is never above
    // the point count, since every point holds a different one.
    class TIdentifierIndex {
    public:
        // Takes the smallest free identifier.
        uint32_t Take();
        // Frees id; 0 and identifiers never taken are ignored.
        void Release(uint32_t id);
        // Frees every identifier.
        void Reset();

    private:
        // Every identifier from 1 below this is in use unless it is in Freed.
        uint32_t NextFresh = 1;
        // Freed identifiers below NextFresh.
        std::set<uint32_t> Freed;
    };

    // The identifiers in use.
    TIdentifierIndex ItemIndex;
};

} // namespace forkecheng

// A lesson's list of timed actions, in the order they were added, with a current point.
class TSelfActionRecorder : public TPointChain<TSingleActionPoint> {
public:
    TSelfActionRecorder() = default;

    // Frees every point; Presion and Framecount stay.
    void Clear();
    // Appends Item; it becomes current when the list was empty or the current point was the
    // last. A null item is ignored.
    void AddItem(std::unique_ptr<TSingleActionPoint> Item);
    // Appends a new point with TimePoint tp and StreamPoint sp.
    void AddItem(int32_t tp, int64_t sp);
    // Head becomes current.
    void First();
    // The last point becomes current (nothing when empty).
    void Last();
    // The current point moves to its predecessor when it has one.
    void Previous();
    // The current point moves to its successor when it has one.
    void Next();
    // Makes the point with ID theID current, searching forward from the current point's
    // successor, then backward from its predecessor; false when none, or the current point
    // has it already.
    bool MoveTo(uint32_t theID);
    // The same rule as the audio event list's CheckPoint, tolerance Presion.
    bool CheckPoint(int32_t CheckValue);
    // Scales every TimePoint by inF, rounded to the nearest integer (halves to even).
    void SetFactor(float inF);
    // Replaces the points with the list read at the stream's position; the last point ends
    // current. A count or data length the remaining bytes cannot hold raises EReadError; the
    // points read before it stay.
    void LoadFromStream(TStream& inStream);
    // Writes the list in the layout LoadFromStream reads.
    void SaveToStream(TStream& inStream) const;

    // Points announced by the last stream read.
    int32_t Framecount() const { return FFramecount; }

    // Tolerance of CheckPoint, milliseconds.
    int32_t Presion = 50;

private:
    // Moves the current point one step, Head first when there is none.
    void Step(bool Forward);

    // Points announced by the last stream read.
    int32_t FFramecount = 0;
};

} // namespace go
