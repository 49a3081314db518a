// The recorded lessons road: the course lesson player, made in the test process with the
// settings the local platform server wrote, asks the server program's lesson page for the
// seeded new-layout lesson, downloads it from its download service with the progress events
// and plays it on a test player moved by hand; and a class recorded by the stand-in's writer,
// saved as a local class file, opens in the class replay whose boards, captions and homework
// layer follow the test player's clock.
#include <gtest/gtest.h>

#include <QFile>

#include "classroom/classRecord.h"
#include "classroom/vg_boards_yy.h"
#include "client/learn/ClassDataReplay.h"
#include "client/learn/playkecheng.h"
#include "devserver/classroom/classData.h"
#include "devserver/classroom/classFiles.h"
#include "devserver/classroom/classRecords.h"
#include "devserver/lessonFiles.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace {

using namespace e2e;

// The position a board shows, packed.
QByteArray shown(go::TvgWQBoard& Board)
{
    TMemoryStream s;
    int64_t at = 0;
    Board.WriteFrameImageToStream(0, s, at);
    return s.Bytes().mid(4, 95);
}

class LessonReplayRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
};

TEST_F(LessonReplayRoad, TheSeededLessonDownloadsAndPlays)
{
    media::TTestMediaPlayer* player = nullptr;
    learn::TkechengFrame frame(nullptr, Server.Settings(), [&player] {
        auto p = std::make_unique<media::TTestMediaPlayer>();
        p->DurationSeconds = 10;
        player = p.get();
        return p;
    });
    frame.Timer1.SetManual();
    frame.Timer2.SetManual();
    frame.resize(800, 600);
    frame.Init();
    frame.DownloadKecheng(QString::number(devserver::NewLayoutLessonId));
    ASSERT_TRUE(WaitUntil([&] { return frame.DataPrepared; }, 15000));
    // The progress came to the whole file before the panel went.
    EXPECT_EQ(frame.percentText->text(), QStringLiteral("100%"));
    EXPECT_TRUE(frame.downloadPanel->isHidden());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Bytes.left(4), "OggS");
    frame.PlayClick();
    QList<QByteArray> seen;
    for (double t : {1.0, 4.2, 9.2}) {
        player->MoveTo(t);
        frame.Timer1.Advance(10);
        seen << shown(*frame.xBoard);
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    player->MoveTo(10);
    frame.Timer1.Advance(10);
    EXPECT_EQ(frame.CurrentStatus, learn::TkechengFrame::tspNone);
}

TEST_F(LessonReplayRoad, ARecordedClassOpensInTheReplay)
{
    using namespace devserver::classroom;
    QFile script(devserver::test::SeedDir() + QStringLiteral("/classes/seed.txt"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    TRoomConfig config;
    config.Id = 1;
    config.Teacher = QStringLiteral("teacher1");
    config.Capacity = 30;
    config.Form = 42;
    TClassRecords records(devserver::test::SeedDir() + QStringLiteral("/classes"));
    const QByteArray file =
        RecordClass(config, ParseScript(script.readAll(), "seed.txt"), records, WavClassFile, 120000);
    TMemoryStream recording(file);
    ASSERT_TRUE(classroom::WriteClassFile(Install.Path(), QStringLiteral("1"), recording));

    media::TTestMediaPlayer* player = nullptr;
    learn::TReplayFrame frame(nullptr, [&player] {
        auto p = std::make_unique<media::TTestMediaPlayer>();
        p->DurationSeconds = 120;
        player = p.get();
        return p;
    });
    frame.UseManualTimers();
    frame.resize(1000, 700);
    frame.InitBoard();
    // As the class list opens it.
    learn::ReplayFilePath = classroom::ClassFilePath(Install.Path(), QStringLiteral("1"));
    frame.ClearAll();
    frame.SetClassTitle(QStringLiteral("围棋入门示范课"));
    frame.SetTeacherTitle(QStringLiteral("王老师"));
    frame.setclasslist({}, 1);
    frame.StartToPlay();
    frame.Timer2.Advance(500);
    learn::ReplayFilePath.clear();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Format, media::TMediaFormat::Wav);
    EXPECT_EQ(frame.Controlbar->max(), 120);

    const QByteArray empty = shown(*frame.xBoard);
    const auto at = [&](double Seconds) {
        player->MoveTo(Seconds);
        frame.Timer1.Advance(10);
    };
    at(1.5);
    EXPECT_EQ(shown(*frame.xBoard), empty);
    at(2.5);
    const QByteArray tenMoves = shown(*frame.xBoard);
    EXPECT_NE(tenMoves, empty);
    EXPECT_EQ(frame.InformationText(), QStringLiteral("李明(白) vs 张华(黑)"));
    at(10.5);
    EXPECT_NE(shown(*frame.xBoard), tenMoves);
    // The homework from 68 s to 84 s.
    at(68.5);
    EXPECT_TRUE(frame.WorkLayerShown());
    at(84.5);
    EXPECT_FALSE(frame.WorkLayerShown());
    // Back to 5 s: the first board again.
    frame.OnSeekBarMessage(QStringLiteral("pos 5"));
    EXPECT_EQ(shown(*frame.xBoard), tenMoves);
    at(120);
    EXPECT_EQ(frame.CurrentStatus, learn::TReplayFrame::tspNone);
}

} // namespace
