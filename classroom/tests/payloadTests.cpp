// Frames whose payload cannot be made ready: each is dropped whole, before anything acts on it
// or records it, and the class goes on.
#include <gtest/gtest.h>

#include "classVoiceUtil.h"

using namespace class_test;

namespace {

// Small, so that a few kilobytes of test data can pass it. The limit itself is allowed: 4097 bytes
// are refused below and 4096 accepted.
constexpr int64_t Limit = 4096;

void limited(classroom::TYYFormSetup& Setup)
{
    Setup.MaxInflatedSize = Limit;
}

TEST(ClassPayload, FrameThatCannotBeMadeReadyIsDroppedUnrecorded)
{
    // A good plane and its packed length, so that a two-plane case goes wrong only at the spot it
    // names.
    const QByteArray plane = Zlib(Bytes(100));
    const QByteArray planeLength = U32(uint32_t(plane.size()));
    // One bad piece drops the whole packet: the second codec frame claims 50 bytes where 2 remain,
    // so the first, which fits, is not used either. Two planes of 3000 bytes each keep to the
    // limit alone but not as 6000 together.
    const struct {
        const char* Why;
        QByteArray Body;
    } cases[] = {
        {"no subtype", QByteArray(1, char(99))},
        {"voice without its unused word", QByteArray("\x63\x2b\x01\x02", 4)},
        {"damaged zlib", DataBody(43, "not zlib at all")},
        {"zlib cut short", DataBody(43, Zlib(Bytes(1000)).left(10))},
        {"zlib with nothing in it", DataBody(43, Zlib(""))},
        {"inflates past the limit", DataBody(43, Zlib(QByteArray(Limit + 1, 'a')))},
        {"first plane past the body", DataBody(41, U32(1000) + plane)},
        {"second plane past the body", DataBody(41, planeLength + plane + U32(1000) + plane)},
        {"no second plane", DataBody(41, planeLength + plane)},
        {"planes past the limit together",
         DataBody(41, PlanesPayload(QByteArray(3000, 'a'), QByteArray(3000, 'b')))},
        {"codec packet without k", DataBody(44, "ab")},
        {"codec frame past the body", DataBody(44, U32(2) + U32(2) + "ab" + U32(50) + "cd")},
        {"header piece damaged", DataBody(50, "xx")},
        {"board frame damaged", DataBody(101, "xx")},
        {"board frame without its time", DataBody(101, Zlib("abc"))},
        {"homework board damaged", DataBody(46, "xx")},
        {"note text past the frame", QByteArray(1, char(15)) + U32(0) + U32(100) + "abc"},
        {"note without its length", QByteArray(1, char(15)) + U32(0)},
        {"format frame cut short", QByteArray(1, char(17)) + U32(16) + U32(8000)},
        {"choice frame cut short", QByteArray(1, char(29)) + char(1) + "ab"},
        {"choice result without its letter", QByteArray(1, char(31)) + char(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        // A fresh room for each case, so nothing left by one frame can hide what another does.
        TRoom room(limited);
        room.Send(c.Body);
        // Just the version word: the dropped frame left no record.
        EXPECT_EQ(room.Form->theDataStream.Bytes(), U32(10001));
        EXPECT_EQ(room.Form->SoundCount, 1);
        EXPECT_FALSE(room.Form->AssignedSource());
        EXPECT_TRUE(room.Form->QipanDataList.empty());
        EXPECT_TRUE(room.Form->PuInfoList.empty());
        EXPECT_FALSE(room.Form->CurrentWorkData);
        EXPECT_TRUE(room.Calls->isEmpty());
        // The next frame is handled as usual.
        room.Send(DataBody(43, Zlib(QByteArray(Limit, 'a'))));
        // The total is exactly this frame's size, so no sound of the dropped one reached the
        // player before it.
        EXPECT_EQ(room.Player()->Appended, Limit);
    }
}

} // namespace
