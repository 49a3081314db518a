// The stand-in's course lessons: the lesson page's answers, the files it makes, and the main
// client's lesson player fetching both through the page and the download server.
#include <gtest/gtest.h>
#include <httplib.h>

#include "client/learn/playkecheng.h"
#include "common/lessonFile.h"
#include "devserver/devServer.h"
#include "devserver/lessonFiles.h"
#include "go/board/boardFrame.h"
#include "platform/media/mediaDecoder.h"
#include "platform/net/tests/loopback.h"
#include "scriptedPeer.h"

namespace lessonFilesTests {

TEST(StandInLessons, BothLayoutsReadWithTheirBoardsAndAudio)
{
    // The layout flag goes into the maker and must come back out of the reader, so a lesson read
    // as the other layout fails here.
    for (bool layout : {true, false}) {
        SCOPED_TRACE(layout);
        TLessonFile lesson;
        ASSERT_TRUE(ReadLessonFile(devserver::MakeStandInLesson(layout), lesson));
        EXPECT_EQ(lesson.NewLayout, layout);
        // The new layout carries its boards as frames, the old one as actions; the list that
        // belongs to the layout must not be empty.
        EXPECT_FALSE((layout ? lesson.Frames : lesson.Actions).isEmpty());
        media::TMediaDecoder audio;
        ASSERT_TRUE(audio.Open(lesson.Audio, media::TMediaFormat::Ogg));
        // The audio is 10 seconds long within 0.05, and the player fixture below sets its test
        // player to the same length.
        EXPECT_NEAR(audio.Duration(), 10.0, 0.05);
    }
}

// The board frames of a player's frame stream, in order.
QList<go::TBoardFrame> framesOf(const TMemoryStream& Frames)
{
    // A stream of its own over the same bytes, so reading here does not move the position of the
    // player's stream.
    TMemoryStream in(Frames.Bytes());
    QList<go::TBoardFrame> boards;
    // An entry is a 4-byte time followed by a board that takes as many bytes as ReadBoardFrame
    // reads. The loop ends when fewer than 4 bytes are left, so an empty stream gives an empty
    // list.
    while (in.Position() + 4 <= in.Size()) {
        uint32_t time = 0;
        in.ReadBuffer(&time, 4);
        go::TBoardFrame board;
        go::ReadBoardFrame(in, board);
        boards.append(board);
    }
    return boards;
}

// Runs the real lesson player against a started server, with a test media player and hand-driven
// timers, so playback time moves when a test says so.
class StandInLessonPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString();
        // The server picks its own ports, so the settings are filled from it before the frame that
        // uses them is built.
        Settings.MainWebHost = QStringLiteral("127.0.0.1");
        Settings.WebPort = FServer.Port(QStringLiteral("web"));
        Settings.DownloadPort = FServer.Port(QStringLiteral("download"));
        // The frame takes ownership of the media player; the test keeps a plain pointer to move
        // its position. The pointer is null until the frame calls this factory, and valid only as
        // long as the frame keeps that player.
        Frame = std::make_unique<learn::TkechengFrame>(nullptr, Settings, [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            p->DurationSeconds = 10;
            Player = p.get();
            return p;
        });
        // Both timers turn manual before Init, so no tick can come from the real clock in the
        // middle of a check.
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        Frame->resize(800, 600);
        Frame->Init();
    }

    // The packed position the board shows.
    QByteArray shownPosition() const
    {
        // Writes the board as a frame image, skips the first 4 bytes and keeps the 95 after them.
        // The tests take 95 zero bytes as a board with nothing shown.
        TMemoryStream s;
        int64_t at = 0;
        Frame->xBoard->WriteFrameImageToStream(0, s, at, 19);
        return s.Bytes().mid(4, 95);
    }

    // Members go in reverse order: the frame is destroyed first, while its settings and the server
    // it talks to still exist.
    devserver::test::TServerFixture FServer;
    TPlatformSettings Settings;
    std::unique_ptr<learn::TkechengFrame> Frame;
    media::TTestMediaPlayer* Player = nullptr;
};

TEST_F(StandInLessonPlayer, ThePageNamesTheFiles)
{
    httplib::Client client("127.0.0.1", FServer.Port(QStringLiteral("web")));
    client.set_connection_timeout(5);
    const auto ask = [&](const char* Id) {
        const httplib::Result r =
            client.Post("/newhistory/GetJiangjieFileName.php", httplib::Params{{"id", Id}});
        // A lost reply gets a text of its own, so it cannot pass for the page's "meiyou".
        return r ? QString::fromStdString(r->body) : QStringLiteral("(no reply)");
    };
    EXPECT_EQ(ask("601"), devserver::LessonFileName(devserver::NewLayoutLessonId));
    EXPECT_EQ(ask("602"), devserver::LessonFileName(devserver::OldLayoutLessonId));
    // A number without a lesson and a text that is no number get the same answer.
    EXPECT_EQ(ask("9"), QStringLiteral("meiyou"));
    EXPECT_EQ(ask("x"), QStringLiteral("meiyou"));
}

TEST_F(StandInLessonPlayer, EachLessonDownloadsAndShowsItsBoardsAtTheirTimes)
{
    for (int id : {devserver::NewLayoutLessonId, devserver::OldLayoutLessonId}) {
        SCOPED_TRACE(id);
        Frame->OperateStatus(2);
        Frame->DownloadKecheng(QString::number(id));
        // The download runs on after the call returns, so the test waits for the prepared data
        // before it looks at the frame stream.
        ASSERT_TRUE(loopback::WaitUntil([&] { return Frame->DataPrepared; }, 10000));
        EXPECT_TRUE(Frame->downloadPanel->isHidden());
        // Every board marks its last stone; the new layout's also bring letters, move numbers
        // and a drawing, the old layout's a letter from its record.
        const QList<go::TBoardFrame> boards = framesOf(Frame->NewImageStream);
        ASSERT_EQ(boards.size(), 3);
        for (const go::TBoardFrame& board : boards)
            EXPECT_FALSE(board.Marks.isEmpty());
        EXPECT_GE(boards[2].Marks.size(), 2);
        const bool newLayout = id == devserver::NewLayoutLessonId;
        EXPECT_EQ(boards[2].Numbers.Present, newLayout);
        EXPECT_EQ(!boards[2].Drawings.isEmpty(), newLayout);
        Frame->PlayClick();
        QList<QByteArray> seen;
        for (double t : {0.5, 4.0, 9.0}) {
            // The position is set first and the timer ticked after it, since the tick is what
            // brings the board up to the player's time.
            Player->MoveTo(t);
            Frame->Timer1.Advance(10);
            seen << shownPosition();
        }
        // A new-layout lesson shows its first board at the load; an old one only the boards
        // its action points reach after the start.
        EXPECT_EQ(seen[0] == QByteArray(95, '\0'), id == devserver::OldLayoutLessonId);
        // The three times fall into different boards' spans, so the shown position has to change
        // between them.
        EXPECT_NE(seen[0], seen[1]);
        EXPECT_NE(seen[1], seen[2]);
        EXPECT_NE(seen[1], QByteArray(95, '\0'));
    }
}

TEST_F(StandInLessonPlayer, AMissingFileHidesThePanelWithItsTip)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("download:missing")));
    Frame->DownloadKecheng(QString::number(devserver::NewLayoutLessonId));
    // The visible tip marks the end of the failed download; checking the panel or DataPrepared
    // earlier could look at a download still under way.
    ASSERT_TRUE(loopback::WaitUntil([&] { return !Frame->tipLayer->isHidden(); }, 10000));
    EXPECT_EQ(Frame->tipText->text(), QStringLiteral("您选的文件不存在"));
    EXPECT_TRUE(Frame->downloadPanel->isHidden());
    EXPECT_FALSE(Frame->DataPrepared);
}

} // namespace lessonFilesTests
