// The lesson file reader over bytes: both layouts, lengths checked against the bytes left.
#include <gtest/gtest.h>

#include "common/lessonFile.h"

namespace lessonFileTests {

TLessonFile sample(bool NewLayout)
{
    TLessonFile l;
    l.NewLayout = NewLayout;
    l.Record = "record";
    l.TimePoints = "points";
    (NewLayout ? l.Frames : l.Actions) = QByteArray(5000, 'f');
    l.Audio = "OggS audio";
    return l;
}

void expectSame(const TLessonFile& A, const TLessonFile& B)
{
    EXPECT_EQ(A.NewLayout, B.NewLayout);
    EXPECT_EQ(A.Record, B.Record);
    EXPECT_EQ(A.TimePoints, B.TimePoints);
    EXPECT_EQ(A.Frames, B.Frames);
    EXPECT_EQ(A.Actions, B.Actions);
    EXPECT_EQ(A.Audio, B.Audio);
}

TEST(LessonFile, BothLayoutsReadBack)
{
    for (bool layout : {true, false}) {
        SCOPED_TRACE(layout);
        const TLessonFile written = sample(layout);
        const QByteArray bytes = WriteLessonFile(written);
        TLessonFile read;
        ASSERT_TRUE(ReadLessonFile(bytes, read));
        expectSame(read, written);
    }
}

TEST(LessonFile, NewLayoutSectionsStartAtByte1028WhateverTheHeaderHolds)
{
    QByteArray bytes = WriteLessonFile(sample(true));
    // The header is not read: fill it with what would look like lengths.
    for (int i = 4; i < 1028; ++i)
        bytes[i] = char(0x7f);
    TLessonFile read;
    ASSERT_TRUE(ReadLessonFile(bytes, read));
    EXPECT_EQ(read.Audio, "OggS audio");
    // Any other first word is the old layout read from byte 0.
    QByteArray old = WriteLessonFile(sample(false));
    TLessonFile oldRead;
    ASSERT_TRUE(ReadLessonFile(old, oldRead));
    EXPECT_FALSE(oldRead.NewLayout);
    EXPECT_EQ(oldRead.Record, "record");
}

TEST(LessonFile, BadLengthsEndTheReadingKeepingWhatCameBefore)
{
    const TLessonFile written = sample(false);
    const QByteArray bytes = WriteLessonFile(written);
    // Record 8+6, points 8+6, actions 8+5000, audio 8+10.
    const qsizetype audioAt = 14 + 14 + 5008;
    struct Case {
        const char* Name;
        QByteArray Bytes;
        bool KeepsActions;
    } cases[] = {
        {"audio cut short", bytes.left(bytes.size() - 1), true},
        {"audio length negative",
         bytes.left(audioAt) + QByteArray(8, char(0xff)) + bytes.mid(audioAt + 8), true},
        {"actions length past the end",
         bytes.left(28) + QByteArray::fromHex("ffffffffffffff7f") + bytes.mid(36), false},
        {"nothing", QByteArray(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLessonFile read;
        EXPECT_FALSE(ReadLessonFile(c.Bytes, read));
        EXPECT_TRUE(read.Audio.isEmpty());
        EXPECT_EQ(read.Actions.isEmpty(), !c.KeepsActions);
        if (c.Bytes.size() > 28) {
            EXPECT_EQ(read.TimePoints, "points");
        }
    }
    // A new-layout file that ends inside its header.
    TLessonFile read;
    EXPECT_FALSE(ReadLessonFile(WriteLessonFile(sample(true)).left(500), read));
    EXPECT_TRUE(read.NewLayout);
}

TEST(LessonFile, DamagedCompressedSectionIsEmpty)
{
    QByteArray bytes = WriteLessonFile(sample(true));
    // The first section's zlib stream starts after the 1028 header bytes and its length.
    bytes[1028 + 8 + 4] = char(bytes[1028 + 8 + 4] ^ 0xff);
    TLessonFile read;
    ASSERT_TRUE(ReadLessonFile(bytes, read));
    EXPECT_TRUE(read.Record.isEmpty());
    EXPECT_EQ(read.TimePoints, "points");
    EXPECT_EQ(read.Audio, "OggS audio");
}

} // namespace lessonFileTests
