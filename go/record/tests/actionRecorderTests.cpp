/*
 * Checks the timed action list of a lesson: reading it from a stream and writing it back, moving
 * the current point, scaling the times and following a clock. The tests drive TSelfActionRecorder
 * through its public calls and share the byte image ActionList, the walker Ids and the builder
 * Fill. Loading replaces the old points and leaves the current point at the last one, so a test
 * that needs the front calls First. Most damaged inputs are cut or spliced out of ActionList, so a
 * change to its layout also moves the offsets used there.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "go/record/aliasActionRecorder.h"

using namespace go;

namespace {

// An action list of two points, the later one first, as lesson files hold them: count 2,
// Presion 40; point ID 5 at 1000 ms with the record "B[DD];W[QQ]", the comment "黑先" in
// the legacy code page, the flag set and three data bytes; point ID 2 at 500 ms with every
// text and the data empty (29 bytes).
const QByteArray ActionList = QByteArray::fromHex("02000000 28000000"
                                                  "05000000 e8030000"
                                                  "00000000"
                                                  "0b000000 425b44445d3b575b51515d"
                                                  "00000000"
                                                  "04000000 badacfc8"
                                                  "01 03000000 010203"
                                                  "02000000 f4010000"
                                                  "00000000 00000000 00000000 00000000"
                                                  "00 00000000");

// The IDs from Head on.
std::vector<uint32_t> Ids(const TSelfActionRecorder& List)
{
    // The walk uses next() and not the list's cursor, so taking the IDs leaves the current point
    // where the test put it. An empty list has a null head and gives an empty vector.
    std::vector<uint32_t> Out;
    for (const TSingleActionPoint* p = List.Head(); p; p = p->next())
        Out.push_back(p->ID);
    return Out;
}

// A list of points with the given IDs at 1000 ms steps.
void Fill(TSelfActionRecorder& List, const std::vector<uint32_t>& IDs)
{
    // The time grows before it is stored, so the first point stands at 1000 ms, not at 0, and the
    // third at 3000.
    int32_t t = 0;
    for (uint32_t id : IDs) {
        auto p = std::make_unique<TSingleActionPoint>();
        p->ID = id;
        p->TimePoint = t += 1000;
        // The list takes the point over and p is empty afterwards, so the fields must be filled in
        // before this line.
        List.AddItem(std::move(p));
    }
}

// The point added before the load must be gone: Framecount is 2, not 3. The IDs come back as 5, 2
// although their times are 1000 and 500, so reading does not sort, and saving must give the same
// 84 bytes (8 + 47 + 29).
TEST(ActionRecorder, LoadKeepsStreamOrderAndSavesByteForByte)
{
    TSelfActionRecorder List;
    List.AddItem(1, 2);
    TMemoryStream In(ActionList);
    List.LoadFromStream(In);
    EXPECT_EQ(In.Position(), ActionList.size());
    EXPECT_EQ(List.Framecount(), 2);
    EXPECT_EQ(List.Presion, 40);
    EXPECT_EQ(Ids(List), (std::vector<uint32_t>{5, 2}));
    EXPECT_EQ(List.CurrentNode()->ID, 2u);

    List.First();
    const TSingleActionPoint* p = List.CurrentNode();
    EXPECT_EQ(p->TimePoint, 1000);
    // The stream point is not stored: ID, time, four text lengths, the flag and the data length
    // already make up the 29 bytes of an empty point. After a load it is 0.
    EXPECT_EQ(p->StreamPoint, 0);
    EXPECT_EQ(p->BoardStr, QString());
    EXPECT_EQ(p->PuStr, u"B[DD];W[QQ]");
    EXPECT_EQ(p->GraphStr, QString());
    EXPECT_EQ(p->CommentStr, u"黑先");
    EXPECT_TRUE(p->ClearpData);
    EXPECT_EQ(p->pData, QByteArray::fromHex("010203"));
    List.Next();
    p = List.CurrentNode();
    EXPECT_EQ(p->TimePoint, 500);
    EXPECT_FALSE(p->ClearpData);
    EXPECT_TRUE(p->pData.isEmpty());
    List.Next();
    EXPECT_EQ(List.CurrentNode(), p);

    TMemoryStream Out;
    List.SaveToStream(Out);
    EXPECT_EQ(Out.Bytes(), ActionList);

    // A point with every text and the data empty takes 29 bytes.
    TSelfActionRecorder Single;
    Single.AddItem(7, 0);
    Out.Clear();
    Single.SaveToStream(Out);
    EXPECT_EQ(Out.Size(), 8 + 29);
}

TEST(ActionRecorder, AddedPointsAreFollowedOnlyFromTheLastPoint)
{
    TSelfActionRecorder List;
    List.AddItem(100, 11);
    EXPECT_EQ(List.CurrentNode()->StreamPoint, 11);
    // This form of AddItem takes a time and a stream point but no ID, and the new point then shows
    // 255.
    EXPECT_EQ(List.CurrentNode()->ID, 255u);
    List.AddItem(50, 12);
    EXPECT_EQ(List.CurrentNode()->StreamPoint, 12); // the current point was the last
    List.First();
    List.AddItem(75, 13);
    EXPECT_EQ(List.CurrentNode()->StreamPoint, 11); // an earlier current point stays
    List.Last();
    EXPECT_EQ(List.CurrentNode()->StreamPoint, 13);
    // Two steps lead from the third point to the head; the third call has nowhere to go and must
    // leave the cursor there, not make it null.
    List.Previous();
    List.Previous();
    List.Previous();
    EXPECT_EQ(List.CurrentNode(), List.Head());
    // No sorting: the list keeps the order of adding.
    EXPECT_EQ(List.Head()->next()->TimePoint, 50);

    List.Clear();
    EXPECT_EQ(List.Head(), nullptr);
    List.Next();
    List.Last();
    EXPECT_EQ(List.CurrentNode(), nullptr);
    EXPECT_EQ(List.Presion, 50);
}

// The IDs stand at 1000 to 5000 ms, so the time tells the two points with ID 2 apart: 2000 and
// 4000. From 5000 nothing follows, and the search backwards meets 4000 first. A failed search
// leaves the current point alone.
TEST(ActionRecorder, MoveToSearchesAfterThenBeforeTheCurrentPoint)
{
    TSelfActionRecorder List;
    EXPECT_FALSE(List.MoveTo(1));
    Fill(List, {1, 2, 3, 2, 4});
    List.First();
    List.Next();                  // the first 2
    EXPECT_FALSE(List.MoveTo(2)); // already there
    EXPECT_TRUE(List.MoveTo(4));
    EXPECT_EQ(List.CurrentNode()->TimePoint, 5000);
    EXPECT_TRUE(List.MoveTo(2)); // the nearer one behind
    EXPECT_EQ(List.CurrentNode()->TimePoint, 4000);
    EXPECT_TRUE(List.MoveTo(1));
    EXPECT_EQ(List.CurrentNode(), List.Head());
    EXPECT_FALSE(List.MoveTo(9));
    EXPECT_EQ(List.CurrentNode(), List.Head());
}

// The halves are what matters: 1001 gives 500.5 and goes to 500, 1003 gives 501.5 and goes to 502,
// 7 gives 3.5 and goes to 4. Rounding halves up would turn the first into 501.
TEST(ActionRecorder, SetFactorRoundsHalvesToEven)
{
    TSelfActionRecorder List;
    for (int32_t t : {1001, 1003, -1001, 7})
        List.AddItem(t, 0);
    List.SetFactor(0.5f);
    std::vector<int32_t> Times;
    for (const TSingleActionPoint* p = List.Head(); p; p = p->next())
        Times.push_back(p->TimePoint);
    EXPECT_EQ(Times, (std::vector<int32_t>{500, 502, -500, 4}));
}

// The answer tells whether the current point changed: 2030 moves from 1000 to 2000 and 3500 on to
// 3000. Later times find the last point current already and answer false, while an earlier time
// moves back.
TEST(ActionRecorder, CheckPointReportsReachingTheLastPointOnce)
{
    TSelfActionRecorder List;
    EXPECT_FALSE(List.CheckPoint(0));
    Fill(List, {1, 2, 3}); // 1000, 2000, 3000 ms
    List.First();
    EXPECT_TRUE(List.CheckPoint(2030));
    EXPECT_EQ(List.CurrentNode()->TimePoint, 2000);
    EXPECT_TRUE(List.CheckPoint(3500));
    EXPECT_EQ(List.CurrentNode()->TimePoint, 3000);
    for (int32_t t : {3510, 3600, 10000})
        EXPECT_FALSE(List.CheckPoint(t)) << t;
    EXPECT_TRUE(List.CheckPoint(1010));
    EXPECT_EQ(List.CurrentNode(), List.Head());
}

TEST(ActionRecorder, BadCountsFailTheReadWithAClearError)
{
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        const char16_t* Message; // part of the error text
        int Kept;                // points left in the list
    };
    const QByteArray Point2 = ActionList.mid(8 + 47);
    // Point2.left(25) ends just before the four bytes of the data length, so the bytes appended
    // are read as that length; ffffffff is -1. In the last case 00000010 is little-endian for
    // 268435456, the length of the first text, with 30 bytes behind it.
    const TCase Cases[] = {
        {"count beyond the stream", QByteArray::fromHex("ffffff7f 28000000") + Point2,
         u"lesson action list: 2147483647 announced", 0},
        {"second point cut short", ActionList.left(8 + 47 + 20), u"point 2 of 2", 1},
        {"data length beyond the stream",
         QByteArray::fromHex("01000000 28000000") + Point2.left(25) +
             QByteArray::fromHex("ffffff7f"),
         u"data block: 2147483647 announced", 0},
        {"negative data length",
         QByteArray::fromHex("01000000 28000000") + Point2.left(25) +
             QByteArray::fromHex("ffffffff"),
         u"negative data length", 0},
        {"text length beyond the stream",
         QByteArray::fromHex("01000000 28000000 02000000 f4010000 00000010") + QByteArray(30, '\0'),
         u"point 1 of 1", 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TSelfActionRecorder List;
        // These two points show that the old list is dropped even when the read fails: Kept counts
        // just the points read whole before the error.
        Fill(List, {8, 9});
        TMemoryStream In(c.Bytes);
        try {
            List.LoadFromStream(In);
            ADD_FAILURE() << "the read did not fail";
        } catch (const EReadError& e) {
            EXPECT_TRUE(e.Message.contains(QStringView(c.Message))) << e.what();
        }
        EXPECT_EQ(int(Ids(List).size()), c.Kept);
    }
}

TEST(ActionRecorder, DamagedStreamsLoadOrFailButNeverOverrun)
{
    // The fixed seed makes the rounds repeat exactly, so a failing one can be run again.
    std::mt19937 Random(13);
    for (int Round = 0; Round < 3000; ++Round) {
        // The cut leaves 0 to 84 bytes and up to three of them are then overwritten. The isEmpty
        // test keeps the modulo below from dividing by zero.
        QByteArray Bytes = ActionList.left(Random() % (ActionList.size() + 1));
        for (int k = Random() % 4; k > 0 && !Bytes.isEmpty(); --k)
            Bytes[Random() % Bytes.size()] = char(Random());
        TSelfActionRecorder List;
        TMemoryStream In(Bytes);
        try {
            List.LoadFromStream(In);
        } catch (const EReadError&) {
        }
        ASSERT_LE(In.Position(), Bytes.size());
        int n = 0;
        for (const TSingleActionPoint* p = List.Head(); p; p = p->next(), ++n)
            ASSERT_EQ(p->next() ? p->next()->prev() : p, p);
        // A damaged count may announce more, but three points need 8 + 3 × 29 = 95 bytes and the
        // stream has at most 84.
        ASSERT_LE(n, 2);
    }
}

} // namespace
