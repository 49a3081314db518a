// The writers of the chapters' media files: listen lessons from an SGF record, ".mov" parts
// and the ".dat" pieces of one movie.
#include <gtest/gtest.h>

#include <zlib.h>

#include "common/lessonFile.h"
#include "devserver/dataFolder.h"
#include "devserver/homework/mediaFiles.h"
#include "go/board/boardFrame.h"
#include "go/record/aliasActionRecorder.h"
#include "go/record/aliasQipu_forplay_work.h"
#include "platform/media/mediaDecoder.h"
#include "platform/rtl/streams.h"

namespace mediaFilesTests {

using devserver::homework::TLessonPlan;

// A 9-line game whose third move takes the white stone in the corner.
const QByteArray CaptureGame = "(;GM[1]SZ[9]AB[ee];B[ba];W[aa];B[ab];W[ii])";

// The point (x, y) of a frame's packed position.
uint8_t pointOf(const go::TBoardFrame& Frame, int X, int Y)
{
    go::TSqureBoard board(9, go::TSingleLine(9, 0));
    go::UnpackBoard(Frame.Position, board);
    return board[size_t(Y)][size_t(X)];
}

TEST(LessonMedia, WritesTheRecordEventsFramesAndNarration)
{
    TLessonPlan plan;
    plan.Sgf = CaptureGame;
    plan.Scenes = {{0, 0}, {1500, 2}, {4000, 3}};
    plan.AudioSeconds = 6;
    const QByteArray bytes = devserver::homework::WriteLessonMedia(plan);
    // The same plan gives the same bytes.
    EXPECT_EQ(bytes, devserver::homework::WriteLessonMedia(plan));

    TLessonFile lesson;
    ASSERT_TRUE(ReadLessonFile(bytes, lesson));
    ASSERT_TRUE(lesson.NewLayout);

    go::forplay_work::TAliasQipu record;
    TMemoryStream recordStream(lesson.Record);
    record.LoadFromStream(recordStream);
    EXPECT_EQ(record.BoardSize, 9);

    go::forzuoye::TAuEventList events;
    TMemoryStream eventStream(lesson.TimePoints);
    events.LoadFromStream(eventStream);
    ASSERT_EQ(events.Count(), 3u);

    // What each scene shows: {time, setup stone, B at ba, W at aa, B at ab}.
    const int expected[3][5] = {{0, 1, 0, 0, 0}, {1500, 1, 1, 2, 0}, {4000, 1, 1, 0, 1}};
    TMemoryStream frames(lesson.Frames);
    int i = 0;
    for (go::TSingleAuEventPoint* p = events.Head(); p; p = p->next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->TimePoint, uint32_t(expected[i][0]));
        frames.SetPosition(p->StreamPos);
        uint32_t stamp = 0;
        frames.ReadBuffer(&stamp, 4);
        EXPECT_EQ(stamp, uint32_t(expected[i][0]));
        go::TBoardFrame frame;
        go::ReadBoardFrame(frames, frame);
        EXPECT_EQ(go::MarkedBoardSize(frame.Position), 9);
        EXPECT_EQ(pointOf(frame, 4, 4), expected[i][1]);
        EXPECT_EQ(pointOf(frame, 1, 0), expected[i][2]);
        EXPECT_EQ(pointOf(frame, 0, 0), expected[i][3]);
        EXPECT_EQ(pointOf(frame, 0, 1), expected[i][4]);
    }

    media::TMediaDecoder audio;
    ASSERT_TRUE(audio.Open(lesson.Audio, media::TMediaFormat::Ogg));
    EXPECT_NEAR(audio.Duration(), 6.0, 0.05);
}

TEST(LessonMedia, RefusesPlansItCannotWrite)
{
    struct Case {
        const char* Name;
        QByteArray Sgf;
        QList<devserver::homework::TLessonScene> Scenes;
    } cases[] = {
        {"a board of 25 lines", "(;SZ[25];B[aa])", {{0, 1}}},
        {"a move off the board", "(;SZ[9];B[sa])", {{0, 1}}},
        {"a scene beyond the moves", CaptureGame, {{0, 5}}},
        {"a move on a stone", "(;SZ[9];B[aa];W[aa])", {{0, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TLessonPlan plan;
        plan.Sgf = c.Sgf;
        plan.Scenes = c.Scenes;
        plan.AudioSeconds = 1;
        EXPECT_THROW(devserver::homework::WriteLessonMedia(plan), devserver::EDataError);
    }
}

TEST(VideoParts, AMovPartOpensWithItsLengthAndPictures)
{
    media::TMovClipForm form;
    form.Seconds = 2.5;
    form.Width = 64;
    form.Height = 48;
    const QByteArray movie = devserver::homework::WriteMovPart(form);
    EXPECT_EQ(movie, devserver::homework::WriteMovPart(form));
    media::TMediaDecoder decoder;
    ASSERT_TRUE(decoder.Open(movie, media::TMediaFormat::Mov));
    EXPECT_NEAR(decoder.Duration(), 2.5, 0.06);
    EXPECT_TRUE(decoder.HasVideo());
    EXPECT_TRUE(decoder.HasAudio());
    EXPECT_EQ(decoder.Width(), 64);
    form.Seconds = 0;
    EXPECT_THROW(devserver::homework::WriteMovPart(form), devserver::EDataError);
}

TEST(VideoParts, DatPiecesGiveTheMovieBack)
{
    media::TMovClipForm form;
    form.Width = 32;
    form.Height = 32;
    const QByteArray movie = devserver::homework::WriteMovPart(form);
    for (bool packed : {false, true}) {
        SCOPED_TRACE(packed);
        const QList<QByteArray> parts = devserver::homework::WriteDatParts(movie, 3, packed);
        ASSERT_EQ(parts.size(), 3);
        QByteArray joined;
        for (const QByteArray& part : parts) {
            EXPECT_EQ(part.startsWith("\xE0\x07"), packed);
            joined += packed ? part.mid(2) : part;
        }
        if (packed) {
            QByteArray plain(movie.size(), '\0');
            uLongf size = uLongf(plain.size());
            ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(plain.data()), &size,
                                 reinterpret_cast<const Bytef*>(joined.constData()),
                                 uLong(joined.size())),
                      Z_OK);
            joined = plain.left(qsizetype(size));
        }
        EXPECT_EQ(joined, movie);
    }
}

} // namespace mediaFilesTests
