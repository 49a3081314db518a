/*
 * Checks the link's byte-level helpers in memory, without a socket: decoding big-endian UTF-16,
 * building length-prefixed frames, reading fields back and inflating packed streams. The cases sit
 * on the edges, where a text just fits, a count promises too much or a stream ends early.
 */
#include <gtest/gtest.h>

#include "client/net/linkFrames.h"
#include "netTestUtils.h"

namespace {

TEST(DecodeUtf16BeText, StopsAtCarriageReturnAndAtAnOddLastByte)
{
    // Two bytes make one unit, high byte first, so 00 41 is A. 00 0D ends the text and drops what
    // follows; a lone last byte forms no unit.
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {TBytes{0x00, 0x41, 0x00, 0x42, 0x00, 0x0D, 0x00, 0x43}, "AB"},
        {TBytes{0x41}, ""},
        {QByteArray(), ""},
        {TBytes{0x00, 0x41, 0x42}, "A"},
        {TBytes{0x4F, 0x60, 0x59, 0x7D}, QString::fromUtf16(u"你好")},
        {TBytes{0x00, 0x0D, 0x00, 0x41}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf16BeText(c.bytes, c.bytes.size()), c.text) << c.bytes.toHex().data();
    // The count limits the bytes read.
    EXPECT_EQ(DecodeUtf16BeText(TBytes{0x00, 0x41, 0x00, 0x42}, 2), "A");
}

TEST(FrameWriter, RefusesFramesBeyondTheSignedLengthAndLongLoginTexts)
{
    // The largest text16 that fits: L = 1 (opcode) + 2 (count) + n = 32767.
    const QString fits(32764, 'a');
    // The length field does not count its own two bytes, so the frame is 32767 + 2 bytes.
    EXPECT_EQ(TFrameWriter(14).Text16(fits).Frame().size(), 32769);
    EXPECT_TRUE(TFrameWriter(14).Text16(fits + "a").Frame().isEmpty());
    EXPECT_TRUE(TFrameWriter(14).Text16(QString(70000, 'a')).Frame().isEmpty());
    EXPECT_EQ(TFrameWriter(3).Text8(QString(255, 'a')).Frame().size(), 2 + 2 + 255);
    EXPECT_TRUE(TFrameWriter(3).Text8(QString(256, 'a')).Frame().isEmpty());
}

TEST(FrameReader, NoFieldReadsPastTheEnd)
{
    const QByteArray bytes = TBytes().i16(-2).u8(3).raw("ab");
    TFrameReader r(bytes);
    EXPECT_EQ(r.I16(), -2);
    int32_t n = 0;
    // The count 3 exceeds the two bytes left. The failed read must also give the count back, so U8
    // can read it again.
    EXPECT_THROW(r.Bytes8(&n), EReadError);
    EXPECT_EQ(r.Position(), 2); // back at the count
    EXPECT_EQ(r.U8(), 3);
    EXPECT_THROW(r.I32(), EReadError);
    EXPECT_EQ(r.Raw(2), "ab");
    EXPECT_THROW(r.U8(), EReadError);
}

TEST(InflateToStream, AppendsAndEmptiesTheTargetOnFailureOrBeyondTheCap)
{
    const QByteArray plain(100000, 'x');
    TMemoryStream packed(Deflated(plain));

    TMemoryStream target(QByteArray("head"));
    target.Seek(0, TSeekOrigin::soEnd);
    EXPECT_TRUE(InflateToStream(target, packed));
    EXPECT_EQ(target.Bytes(), "head" + plain);
    EXPECT_EQ(target.Position(), target.Size());

    TMemoryStream exact;
    // The same packed stream is inflated repeatedly with no rewind here, so the result must not
    // depend on where an earlier call left it.
    EXPECT_TRUE(InflateToStream(exact, packed, plain.size()));
    EXPECT_EQ(exact.Size(), plain.size());

    TMemoryStream over(QByteArray("keep?"));
    EXPECT_FALSE(InflateToStream(over, packed, plain.size() - 1));
    EXPECT_EQ(over.Size(), 0);

    TMemoryStream cut(Deflated(plain).chopped(4));
    TMemoryStream fromCut;
    EXPECT_FALSE(InflateToStream(fromCut, cut));
    EXPECT_EQ(fromCut.Size(), 0);

    TMemoryStream empty;
    TMemoryStream fromEmpty;
    EXPECT_FALSE(InflateToStream(fromEmpty, empty));
}

} // namespace
