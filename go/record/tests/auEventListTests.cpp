#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <vector>

#include "go/record/aliasActionRecorder.h"

using namespace go;

namespace {

// The times from Head on, with each point's stream position (which tells equal times apart).
std::vector<std::pair<uint32_t, int64_t>> Points(const go::TAuEventList& List)
{
    std::vector<std::pair<uint32_t, int64_t>> Out;
    for (const TSingleAuEventPoint* p = List.Head(); p; p = p->next())
        Out.emplace_back(p->TimePoint, p->StreamPos);
    return Out;
}

// The identifiers from Head on.
std::vector<uint32_t> Ids(const go::TAuEventList& List)
{
    std::vector<uint32_t> Out;
    for (const TSingleAuEventPoint* p = List.Head(); p; p = p->next())
        Out.push_back(p->NumericID);
    return Out;
}

// Fills List with points at Times (position = time) and leaves the point at CurrentTime
// current: it is added last.
void Fill(go::TAuEventList& List, std::initializer_list<uint32_t> Times, uint32_t CurrentTime)
{
    for (uint32_t t : Times)
        if (t != CurrentTime)
            List.AddItem(t, t);
    List.AddItem(CurrentTime, CurrentTime);
}

// The bytes a list writes.
QByteArray Saved(const go::TAuEventList& List)
{
    TMemoryStream Stream;
    List.SaveToStream(Stream);
    return Stream.Bytes();
}

// Loads Bytes into List from their start.
void Load(go::TAuEventList& List, const QByteArray& Bytes)
{
    TMemoryStream Stream(Bytes);
    List.LoadFromStream(Stream);
}

// An audio-point block with its points out of time order: count 3, presion 50, then
// (identifier, time, position) = (7, 300, 3000), (-1, 100, 1000), (4, 200, 2000).
const QByteArray UnsortedBlock = QByteArray::fromHex("03000000 32000000"
                                                     "07000000 2c010000 b80b000000000000"
                                                     "ffffffff 64000000 e803000000000000"
                                                     "04000000 c8000000 d007000000000000");

template <typename TList> class AuEventListForms : public ::testing::Test {
protected:
    TList Subject;
};

using TAuEventForms = ::testing::Types<forzuoye::TAuEventList, forkecheng::TAuEventList>;
TYPED_TEST_SUITE(AuEventListForms, TAuEventForms);

TYPED_TEST(AuEventListForms, InsertionKeepsTimeOrderAndEqualTimesInArrivalOrder)
{
    auto& List = this->Subject;
    List.AddItem(100, 1);
    List.AddItem(50, 2);
    List.AddItem(100, 3);
    EXPECT_EQ(Points(List),
              (std::vector<std::pair<uint32_t, int64_t>>{{50, 2}, {100, 1}, {100, 3}}));
    EXPECT_EQ(List.CurrentNode()->StreamPos, 3);

    // Random times with many repeats, inserted from wherever the cursor stands: the chain
    // stays sorted, stable and mirrored.
    List.Clear();
    std::mt19937 Random(5);
    std::vector<std::pair<uint32_t, int64_t>> Expected;
    for (int64_t i = 0; i < 400; ++i) {
        const uint32_t t = Random() % 60;
        List.AddItem(t, i);
        Expected.emplace_back(t, i);
        ASSERT_EQ(List.CurrentNode()->StreamPos, i);
    }
    std::stable_sort(Expected.begin(), Expected.end(),
                     [](auto a, auto b) { return a.first < b.first; });
    EXPECT_EQ(Points(List), Expected);
    EXPECT_EQ(List.Count(), 400u);
    const TSingleAuEventPoint* Back = List.Last();
    for (auto it = Expected.rbegin(); it != Expected.rend(); ++it, Back = Back->prev())
        ASSERT_EQ(Back->StreamPos, it->second);
    EXPECT_EQ(Back, nullptr);
}

TYPED_TEST(AuEventListForms, PlaybackSearchStepsToTheDueNextPointOrTakesOneWithinTenMs)
{
    auto& List = this->Subject;
    List.AddItem(1000);
    EXPECT_EQ(List.GetItem(1010, true), List.Head());
    EXPECT_EQ(List.GetItem(990, true), List.Head());
    EXPECT_EQ(List.GetItem(1011, true), nullptr);
    EXPECT_EQ(List.GetItem(989, true), nullptr);

    List.Clear();
    Fill(List, {1000, 2000}, 1000);
    EXPECT_EQ(List.GetItem(2500, true)->TimePoint, 2000u); // the next point is due
    EXPECT_EQ(List.GetItem(1500, true), nullptr);
    List.AddItem(1505, 1505);
    List.MoveTo(1000, true, false);
    ASSERT_EQ(List.CurrentNode()->TimePoint, 1000u);
    EXPECT_EQ(List.GetItem(1500, true)->TimePoint, 1505u); // within 10 ms, ahead
    EXPECT_EQ(List.GetItem(1490, true), nullptr);
    List.AddItem(2000, 2000);
    EXPECT_EQ(List.GetItem(1498, true)->TimePoint, 1505u); // within 10 ms, behind
    EXPECT_EQ(List.GetItem(1006, true)->TimePoint, 1000u);
}

TYPED_TEST(AuEventListForms, MoveToWithoutJumpAdvancesOncePerPoint)
{
    auto& List = this->Subject;
    Fill(List, {0, 1000, 2000}, 0);
    TSingleAuEventPoint* p = List.MoveTo(1005, true, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->TimePoint, 1000u);
    EXPECT_EQ(List.CurrentNode(), p);
    EXPECT_EQ(List.MoveTo(1005, true, false), nullptr);
    EXPECT_EQ(List.CurrentNode(), p);

    // The listening screen's search for the opening point: 5, 10, 15 ... ms.
    List.Clear();
    Fill(List, {40, 900}, 900);
    uint32_t Found = 0;
    for (uint32_t t = 5; t <= 60000 && !Found; t += 5)
        if (TSingleAuEventPoint* q = List.MoveTo(t, true, false))
            Found = q->TimePoint;
    EXPECT_EQ(Found, 40u);
}

TYPED_TEST(AuEventListForms, MoveToWithJumpAfterTheLastPointFindsNothing)
{
    auto& List = this->Subject;
    Fill(List, {0, 1000, 2000}, 0);
    EXPECT_EQ(List.MoveTo(2500, true, true), nullptr);
    EXPECT_EQ(List.CurrentNode()->TimePoint, 0u);
    EXPECT_EQ(List.MoveTo(1500, true, true)->TimePoint, 1000u);
    List.AddItem(2000, 2000);
    EXPECT_EQ(List.MoveTo(1500, true, true)->TimePoint, 1000u);
}

TYPED_TEST(AuEventListForms, SearchByIdentifierWalksBothWays)
{
    auto& List = this->Subject;
    for (uint32_t t : {100u, 200u, 300u}) {
        auto p = std::make_unique<TSingleAuEventPoint>();
        p->TimePoint = t;
        p->NumericID = 10 + t / 100;
        List.AddItem(std::move(p));
    }
    const uint32_t First = List.Head()->NumericID;
    const uint32_t Last = List.Last()->NumericID;
    EXPECT_EQ(List.GetItem(First, false), List.Head()); // backward from the cursor at 300
    EXPECT_EQ(List.MoveTo(First, false, false), List.Head());
    EXPECT_EQ(List.GetItem(Last, false), List.Last()); // forward from the cursor at 100
    // After a jump the identifier is weighed against the cursor's time: below it, the
    // search goes backward only.
    EXPECT_EQ(List.GetItem_Ex(First, false), List.Head());
    EXPECT_EQ(List.GetItem_Ex(Last, false), nullptr);
}

// A playback walk over points at 1000, 2000 and 3000 ms with a 50 ms tolerance, the cursor
// starting at 1000: each row is the playing time, the answer and where the cursor stands.
struct TCheckStep {
    int32_t Time;
    bool Answer;
    uint32_t Cursor;
};
const TCheckStep CheckWalk[] = {
    {1020, false, 1000}, // within the cursor's tolerance
    {1500, false, 1000}, // the next point is still ahead
    {1960, true, 2000},  // the next point is within the tolerance
    {1990, false, 2000}, {2600, false, 2000}, {3100, true, 3000}, // walked onto the last point
    {3200, false, 3000},                     // and that is not reported again on later ticks
    {9000, false, 3000}, {1500, true, 1000}, // backward without a match ends on the first point
    {500, false, 1000},                      // which, once reached, is not reported again either
    {400, false, 1000},  {2990, true, 3000}, // forward over 2000 to the point within the tolerance
};

TYPED_TEST(AuEventListForms, CheckPointFollowsPlaybackAndReportsEachEndOnce)
{
    auto& List = this->Subject;
    EXPECT_FALSE(List.CheckPoint(0));
    Fill(List, {1000, 2000, 3000}, 1000);
    List.presion = 50;
    for (const TCheckStep& Step : CheckWalk) {
        SCOPED_TRACE(Step.Time);
        EXPECT_EQ(List.CheckPoint(Step.Time), Step.Answer);
        EXPECT_EQ(List.CurrentNode()->TimePoint, Step.Cursor);
    }
}

TYPED_TEST(AuEventListForms, DeleteMovesHeadAndCursorToNeighbours)
{
    auto& List = this->Subject;
    Fill(List, {100, 200, 300, 400}, 200);
    List.DeleteItem(List.CurrentNode());
    EXPECT_EQ(List.CurrentNode()->TimePoint, 300u);
    List.DeleteItem(List.Head());
    EXPECT_EQ(List.Head()->TimePoint, 300u);
    EXPECT_EQ(List.Head()->prev(), nullptr);
    List.DeleteItem(List.Last());
    EXPECT_EQ(List.CurrentNode()->TimePoint, 300u);
    List.AddItem(400, 400);
    List.DeleteItem(List.CurrentNode());
    EXPECT_EQ(List.CurrentNode()->TimePoint, 300u); // the last point: its predecessor
    List.DeleteItem(305, true);                     // found within 10 ms
    EXPECT_EQ(List.Count(), 0u);
    EXPECT_EQ(List.Head(), nullptr);
    EXPECT_EQ(List.CurrentNode(), nullptr);
    List.DeleteItem(305, true);
    EXPECT_EQ(List.MoveTo(0, true, true), nullptr);
    EXPECT_EQ(List.Last(), nullptr);
}

TYPED_TEST(AuEventListForms, EmptyListWritesNothingAndACountOfZeroStillSetsTheTolerance)
{
    auto& List = this->Subject;
    EXPECT_TRUE(Saved(List).isEmpty());
    Fill(List, {5, 6}, 5);
    Load(List, QByteArray::fromHex("00000000 32000000"));
    EXPECT_EQ(List.Count(), 0u);
    EXPECT_EQ(List.presion, 50);
    EXPECT_EQ(List.MoveTo(10, true, false), nullptr);
    Load(List, QByteArray::fromHex("feffffff 07000000"));
    EXPECT_EQ(List.presion, 7);
    EXPECT_EQ(List.Head(), nullptr);
}

TYPED_TEST(AuEventListForms, LoadSortsThePointsAndLeavesTheCursorOnTheOneReadLast)
{
    auto& List = this->Subject;
    List.AddItem(9999);
    Load(List, UnsortedBlock);
    EXPECT_EQ(Points(List),
              (std::vector<std::pair<uint32_t, int64_t>>{{100, 1000}, {200, 2000}, {300, 3000}}));
    EXPECT_EQ(List.presion, 50);
    EXPECT_EQ(List.CurrentNode()->TimePoint, 200u);
}

// Counts no stream of this size can hold: each read fails before a point is read or the
// tolerance is touched, and the list is left empty.
TYPED_TEST(AuEventListForms, ACountBeyondTheStreamFailsTheReadAtOnce)
{
    const QByteArray Bad[] = {
        QByteArray::fromHex("ffffff7f 32000000"),                   // 2^31 - 1 points
        QByteArray::fromHex("01000000 32000000 01000000 02000000"), // one point cut short
        UnsortedBlock.left(UnsortedBlock.size() - 1),
        QByteArray::fromHex("00000040") + QByteArray(64, '\0'),
    };
    for (const QByteArray& Bytes : Bad) {
        SCOPED_TRACE(Bytes.toHex().toStdString());
        auto& List = this->Subject;
        Fill(List, {1, 2}, 1);
        List.presion = 3;
        TMemoryStream Stream(Bytes);
        try {
            List.LoadFromStream(Stream);
            ADD_FAILURE() << "the read did not fail";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message.contains(u"audio point block")) << e.what();
        }
        EXPECT_EQ(List.Count(), 0u);
        EXPECT_EQ(List.Head(), nullptr);
        EXPECT_EQ(List.presion, 3);
        EXPECT_EQ(Stream.Position(), 4);
    }
    // Every shorter prefix of a good block fails with the stream's read error, never more.
    for (qsizetype n = 0; n < UnsortedBlock.size(); ++n) {
        TMemoryStream Stream(UnsortedBlock.left(n));
        EXPECT_THROW(this->Subject.LoadFromStream(Stream), EReadError) << n;
        EXPECT_EQ(this->Subject.Count(), 0u);
    }
}

// ---- The homework program's form ----

TEST(AuEventListForZuoye, JumpStopsAtAPointExactlyAtTheTime)
{
    struct TCase {
        uint32_t Cursor, Time;
        int64_t Result; // time of the point moved to, -1 for none
    };
    const TCase Cases[] = {
        {0, 1500, 1000},                // the point before the first at or after 1500
        {2000, 1500, 1000},             // the first at or before 1500 going back
        {1000, 1000, 0},                // the cursor itself is at the time: its predecessor
        {1000, 2000, -1},               // the point before 2000 is the cursor: no move
        {2000, 1000, 1000}, {0, 0, -1}, // the first point at the time: the cursor, no move
        {0, 2001, -1},                  // after every point
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Cursor << " -> " << c.Time);
        forzuoye::TAuEventList List;
        Fill(List, {0, 1000, 2000}, c.Cursor);
        const TSingleAuEventPoint* p = List.MoveTo(c.Time, true, true);
        EXPECT_EQ(p ? int64_t(p->TimePoint) : -1, c.Result);
    }
}

TEST(AuEventListForZuoye, StoredIdentifiersAreKeptAndWrittenBack)
{
    forzuoye::TAuEventList List;
    Load(List, UnsortedBlock);
    EXPECT_EQ(Ids(List), (std::vector<uint32_t>{0xFFFFFFFFu, 4, 7}));
    EXPECT_EQ(Saved(List), QByteArray::fromHex("03000000 32000000"
                                               "ffffffff 64000000 e803000000000000"
                                               "04000000 c8000000 d007000000000000"
                                               "07000000 2c010000 b80b000000000000"));
    EXPECT_EQ(List.AddItem(50), 0u);
    EXPECT_EQ(List.Head()->NumericID, 0u);
    // First does not move the cursor in this form.
    EXPECT_EQ(List.First(), List.Head());
    EXPECT_EQ(List.CurrentNode()->TimePoint, 50u);
    List.MoveTo(7, false, false);
    EXPECT_EQ(List.CurrentNode()->TimePoint, 300u);
    EXPECT_EQ(List.First()->TimePoint, 50u);
    EXPECT_EQ(List.CurrentNode()->TimePoint, 300u);
}

// ---- The main client's form ----

TEST(AuEventListForKecheng, JumpPassesOverAPointExactlyAtTheTime)
{
    struct TCase {
        uint32_t Cursor, Time;
        int64_t Result; // time of the point moved to, -1 for none
    };
    const TCase Cases[] = {
        {100, 250, 200}, {100, 300, -1},  {100, 350, -1}, {300, 50, -1},
        {300, 150, 100}, {300, 200, 100}, {200, 100, -1}, {100, 200, 200},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Cursor << " -> " << c.Time);
        forkecheng::TAuEventList List;
        Fill(List, {100, 200, 300}, c.Cursor);
        const TSingleAuEventPoint* p = List.GetItem_Ex(c.Time, true);
        EXPECT_EQ(p ? int64_t(p->TimePoint) : -1, c.Result);
    }
}

TEST(AuEventListForKecheng, PointsAreNumberedWithTheSmallestFreeIdentifier)
{
    forkecheng::TAuEventList List;
    EXPECT_EQ(List.AddItem(300), 1u);
    EXPECT_EQ(List.AddItem(100), 2u);
    EXPECT_EQ(List.AddItem(200), 3u);
    EXPECT_EQ(Ids(List), (std::vector<uint32_t>{2, 3, 1}));

    List.DeleteItem(2, false);
    List.DeleteItem(1, false);
    EXPECT_EQ(Ids(List), (std::vector<uint32_t>{3}));
    EXPECT_EQ(List.AddItem(400), 1u);
    EXPECT_EQ(List.AddItem(500), 2u);
    EXPECT_EQ(List.AddItem(600), 4u);

    // A point brought in keeps none of its own identifier.
    auto p = std::make_unique<TSingleAuEventPoint>();
    p->NumericID = 1;
    EXPECT_EQ(List.AddItem(std::move(p)), 5u);

    List.Clear();
    EXPECT_EQ(List.AddItem(10), 1u);
    EXPECT_EQ(List.AddItem(20), 2u);
    List.DeleteItem(List.Head());
    List.DeleteItem(List.Head());
    EXPECT_EQ(List.AddItem(30), 1u);
}

TEST(AuEventListForKecheng, FirstMovesTheCursor)
{
    forkecheng::TAuEventList List;
    EXPECT_EQ(List.First(), nullptr);
    Fill(List, {100, 200}, 200);
    EXPECT_EQ(List.First()->TimePoint, 100u);
    EXPECT_EQ(List.CurrentNode(), List.Head());
    EXPECT_EQ(List.Last()->TimePoint, 200u);
    EXPECT_EQ(List.CurrentNode(), List.Head());
}

TEST(AuEventListForKecheng, BothLayoutsLoadRenumberedInTimeOrderAndSaveByteForByte)
{
    forkecheng::TAuEventList List;
    Load(List, UnsortedBlock);
    EXPECT_EQ(Saved(List), QByteArray::fromHex("03000000 32000000"
                                               "02000000 64000000 e803000000000000"
                                               "03000000 c8000000 d007000000000000"
                                               "01000000 2c010000 b80b000000000000"));
    // A block as this form writes it after numbering in time order comes back unchanged.
    const QByteArray Current = QByteArray::fromHex("03000000 32000000"
                                                   "01000000 64000000 e803000000000000"
                                                   "02000000 c8000000 d007000000000000"
                                                   "03000000 2c010000 b80b000000000000");
    Load(List, Current);
    EXPECT_EQ(Saved(List), Current);

    // The older layout: identifiers and times only; the tolerance stays as it was.
    const QByteArray Old = QByteArray::fromHex("03000000"
                                               "07000000 2c010000"
                                               "ffffffff 64000000"
                                               "04000000 c8000000");
    List.presion = 77;
    TMemoryStream In(Old);
    List.LoadFromStream_old(In);
    EXPECT_EQ(In.Position(), Old.size());
    EXPECT_EQ(List.presion, 77);
    EXPECT_EQ(Points(List),
              (std::vector<std::pair<uint32_t, int64_t>>{{100, 0}, {200, 0}, {300, 0}}));
    EXPECT_EQ(Ids(List), (std::vector<uint32_t>{2, 3, 1}));
    const QByteArray Numbered = QByteArray::fromHex("03000000"
                                                    "01000000 64000000"
                                                    "02000000 c8000000"
                                                    "03000000 2c010000");
    TMemoryStream Again(Numbered);
    List.LoadFromStream_old(Again);
    TMemoryStream Out;
    List.SaveToStream_old(Out);
    EXPECT_EQ(Out.Bytes(), Numbered);

    // A count the older block cannot hold fails before anything is read.
    TMemoryStream Short(QByteArray::fromHex("04000000") + Old.mid(4));
    EXPECT_THROW(List.LoadFromStream_old(Short), EReadError);
    EXPECT_EQ(List.Count(), 0u);
    EXPECT_EQ(Short.Position(), 4);
    Out.Clear();
    List.SaveToStream_old(Out);
    EXPECT_TRUE(Out.Bytes().isEmpty());
}

} // namespace
