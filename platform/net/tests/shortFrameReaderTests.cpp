/*
 * Checks how TShortFrameReader handles frames that put a two-byte length, low byte first, ahead of
 * their data, when a length is negative or arrives in pieces.
 */
#include <QList>
#include <gtest/gtest.h>

#include "platform/net/shortFrameReader.h"

namespace {
QByteArray Hex(const char* Text)
{
    return QByteArray::fromHex(Text);
}
} // namespace

TEST(ShortFrameReader, NegativeLengthBreaksAfterTheFramesBeforeIt)
{
    TShortFrameReader reader;
    QList<QByteArray> got;
    // The lengths are 1, -1 and 1: AA is delivered, FFFF breaks the reader, and BB is never handed
    // over.
    EXPECT_FALSE(reader.Append(Hex("0100AA") + Hex("FFFF01") + Hex("0100BB"),
                               [&](TMemoryStream& F) { got << F.Bytes(); }));
    EXPECT_EQ(got, QList<QByteArray>{Hex("0100AA")});
    EXPECT_TRUE(reader.Broken());
    reader.Clear();
    EXPECT_TRUE(reader.Append(Hex("0000"), {}));
}

TEST(ShortFrameReader, BytesNeedIsTheLengthAtTheFrontOnceBothBytesAreHeld)
{
    TShortFrameReader reader;
    EXPECT_EQ(reader.BytesNeed(), -1);
    ASSERT_TRUE(reader.Append(Hex("05"), {}));
    EXPECT_EQ(reader.BytesNeed(), -1);
    ASSERT_TRUE(reader.Append(Hex("0001"), {}));
    // 05 and 00 give length 5; the 3 bytes held include that prefix.
    EXPECT_EQ(reader.BytesNeed(), 5);
    EXPECT_EQ(reader.BytesRead(), 3);
}
