#include <gtest/gtest.h>

#include "platform/net/fetchThread.h"

TEST(U32FrameCutter, CutsWholeFramesKeepsAnIncompleteOneAndBreaksOnABadLength)
{
    TU32FrameCutter cutter(16);
    uint8_t type = 0;
    const char* data = nullptr;
    int64_t size = 0;
    // Two frames and the first bytes of a third, in one piece.
    cutter.Append(QByteArray("\x03\x00\x00\x00\x07"
                             "ab"
                             "\x01\x00\x00\x00\x09"
                             "\x02\x00",
                             14));
    ASSERT_EQ(cutter.Peek(type, data, size), TU32FrameCutter::TCut::Frame);
    EXPECT_EQ(type, 7);
    EXPECT_EQ(QByteArray(data, size), "ab");
    cutter.Drop();
    ASSERT_EQ(cutter.Peek(type, data, size), TU32FrameCutter::TCut::Frame);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(size, 0);
    cutter.Drop();
    EXPECT_EQ(cutter.Peek(type, data, size), TU32FrameCutter::TCut::Incomplete);
    EXPECT_EQ(cutter.Pending(), 2);
    cutter.Append(QByteArray("\x00\x00\x05"
                             "z",
                             4));
    ASSERT_EQ(cutter.Peek(type, data, size), TU32FrameCutter::TCut::Frame);
    EXPECT_EQ(QByteArray(data, size), "z");
    cutter.Drop();
    EXPECT_EQ(cutter.Pending(), 0);

    // A length of 0, and one whose frame would not fit the buffer, break the stream.
    for (const QByteArray& head : {QByteArray(4, '\0'), QByteArray("\x0d\x00\x00\x00", 4)}) {
        TU32FrameCutter other(16);
        other.Append(head);
        EXPECT_EQ(other.Peek(type, data, size), TU32FrameCutter::TCut::Broken);
    }
    TU32FrameCutter fits(16);
    fits.Append(QByteArray("\x0c\x00\x00\x00", 4)); // 16 bytes in all: kept while it comes
    EXPECT_EQ(fits.Peek(type, data, size), TU32FrameCutter::TCut::Incomplete);
}
