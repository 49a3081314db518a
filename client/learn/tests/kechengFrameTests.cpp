// The course lesson player over generated lesson files and a test media player whose clock
// the test moves: the boards at their times in both layouts, the first board, seeking, the
// end, the lesson page's answers, the download events and the host's status calls.
#include <gtest/gtest.h>

#include "client/learn/playkecheng.h"
#include "common/lessonFile.h"
#include "updater/tests/updaterTestSupport.h"

namespace kechengFrameTests {

using learn::TkechengFrame;

// The record texts of the boards the lessons show: one, two and three stones.
const QString Boards[] = {QStringLiteral("B[PP];"), QStringLiteral("B[PP];W[DD];"),
                          QStringLiteral("B[PP];W[DD];B[QD];")};

// The frame (after its time stamp) a board writes of its position.
QByteArray frameOf(go::kecheng::TvgWQBoard& Board)
{
    // The frame is written with time 0, and its first four bytes, the time stamp, are cut off.
    // Frames of the same position therefore compare equal whatever their time in the lesson. The
    // place handed back in at is not needed here.
    TMemoryStream s;
    int64_t at = 0;
    Board.WriteFrameImageToStream(0, s, at, 19);
    return s.Bytes().mid(4);
}

// The frame a board shows after reading the frame of Record (an empty text: the empty
// board).
QByteArray frameOfRecord(const QString& Record)
{
    // The record is written by one board, read by a second and written again. The player's board
    // has also got its position by reading, so both sides of a comparison have gone through the
    // same steps, and anything a frame does not carry is missing from both.
    go::forkecheng::TAliasQipu qipu;
    go::kecheng::TvgWQBoard board;
    board.pu = &qipu;
    board.Clear();
    if (!Record.isEmpty()) {
        board.LoadFromString(Record);
        board.GotoStep(-5);
    }
    TMemoryStream s;
    int64_t at = 0;
    board.WriteFrameImageToStream(0, s, at, 19);
    // The board holds a plain pointer to the local record, which is taken away before the two go
    // out of scope. The same is done for the second board and in newLesson.
    board.pu = nullptr;
    // As a board shows it after reading it.
    go::forkecheng::TAliasQipu shownQipu;
    go::kecheng::TvgWQBoard shown;
    shown.pu = &shownQipu;
    shown.Clear();
    // The reader expects the stream behind the time stamp, so its four bytes are skipped.
    s.SetPosition(4);
    shown.ReadFrameImageFromStream(s);
    QByteArray frame = frameOf(shown);
    shown.pu = nullptr;
    return frame;
}

// A new-layout lesson with the boards at Times (ms).
QByteArray newLesson(const std::vector<uint32_t>& Times)
{
    TLessonFile lesson;
    lesson.NewLayout = true;
    TMemoryStream frames;
    go::forkecheng::TAuEventList points;
    // The frames go one after another into a single stream, and the point list keeps for each time
    // the place at which its frame lies. The boards repeat after three: a fourth time shows one
    // stone again.
    for (size_t i = 0; i < Times.size(); ++i) {
        go::forkecheng::TAliasQipu qipu;
        go::kecheng::TvgWQBoard board;
        board.pu = &qipu;
        board.Clear();
        board.LoadFromString(Boards[i % 3]);
        board.GotoStep(-5);
        int64_t at = 0;
        board.WriteFrameImageToStream(Times[i], frames, at, 19);
        board.pu = nullptr;
        points.AddItem(Times[i], at);
    }
    TMemoryStream pointBytes;
    points.SaveToStream(pointBytes);
    lesson.TimePoints = pointBytes.Bytes();
    lesson.Frames = frames.Bytes();
    // These four bytes take the place of real audio. The test player gets its length from
    // DurationSeconds, and a test compares the bytes to see that they reach the player unchanged.
    lesson.Audio = "OggS";
    return WriteLessonFile(lesson);
}

// An old-layout lesson whose action points hold the boards at Times (ms).
QByteArray oldLesson(const std::vector<int32_t>& Times)
{
    // NewLayout keeps its default here. The boards are stored as record texts in braces inside the
    // action points, not as frames, so the player has to build each position itself.
    TLessonFile lesson;
    go::TSelfActionRecorder actions;
    for (size_t i = 0; i < Times.size(); ++i) {
        auto p = std::make_unique<go::TSingleActionPoint>();
        p->TimePoint = Times[i];
        p->PuStr = QStringLiteral("{") + Boards[i % 3] + QStringLiteral("}");
        actions.AddItem(std::move(p));
    }
    TMemoryStream bytes;
    actions.SaveToStream(bytes);
    lesson.Actions = bytes.Bytes();
    lesson.Audio = "OggS";
    return WriteLessonFile(lesson);
}

// One request as the frame made it. The two numbers passed along with it are not kept.
struct TPostCall {
    QString Url;
    QList<THttpFormField> Fields;
};

// The frame gets its outside world through callbacks: one makes the media player, one answers web
// requests with Reply, and OnSendOut collects the words for the host. The timers are manual, so
// nothing moves until a test moves it.
class KechengFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lesson pages have a host of their own, apart from the main web host.
        Settings.MainWebHost = QStringLiteral("127.0.0.8");
        Settings.LessonHost = QStringLiteral("127.0.0.9");
        Settings.WebPort = 8080;
        Frame = std::make_unique<TkechengFrame>(
            nullptr, Settings,
            [this] {
                auto p = std::make_unique<media::TTestMediaPlayer>();
                p->DurationSeconds = 12;
                // The frame owns the player, and the test keeps a plain pointer to the one made
                // last. When the frame asks for another, Player moves on to it and Made counts it.
                Player = p.get();
                ++Made;
                return p;
            },
            [this](const QString& Url, const QList<THttpFormField>& Fields, int32_t, int32_t) {
                Posts.push_back({Url, Fields});
                // Reply is read at the moment of the request, so a test sets it before the call
                // that sends one.
                return Reply;
            });
        // With manual timers a tick comes only from Advance, which keeps the tests independent of
        // real time.
        Frame->Timer1.SetManual();
        Frame->Timer2.SetManual();
        Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
        Frame->resize(800, 600);
        Frame->Init();
    }

    QByteArray shown() const { return frameOf(*Frame->xBoard); }
    // Moves the clock to Seconds and lets one tick run.
    void at(double Seconds)
    {
        Player->MoveTo(Seconds);
        Frame->Timer1.Advance(10);
    }

    TPlatformSettings Settings;
    std::unique_ptr<TkechengFrame> Frame;
    media::TTestMediaPlayer* Player = nullptr;
    int Made = 0;
    THttpReply Reply;
    std::vector<TPostCall> Posts;
    QStringList Words;
};

TEST_F(KechengFrame, NewLayoutShowsItsFirstBoardThenEachAtItsTime)
{
    // Loading already shows the first board, although the clock stands at 0 and the first point is
    // at 1000 ms. It leaves the player open but not playing, and the bar takes its maximum from
    // the player's 12 seconds.
    ASSERT_TRUE(Frame->LoadLessonFile(newLesson({1000, 4000, 9000})));
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspPause);
    EXPECT_EQ(Frame->Controlbar->max(), 12);
    EXPECT_EQ(shown(), frameOfRecord(Boards[0]));
    EXPECT_EQ(Player->Bytes, "OggS");
    EXPECT_FALSE(Player->IsPlaying());
    Frame->PlayClick();
    EXPECT_TRUE(Frame->PlayingLook());
    EXPECT_TRUE(Player->IsPlaying());
    // 3.9 seconds are 3900 ms, just short of the point at 4000, so the first board stays. At
    // exactly 4.0 the point counts as reached.
    at(3.9);
    EXPECT_EQ(shown(), frameOfRecord(Boards[0]));
    at(4.0);
    EXPECT_EQ(shown(), frameOfRecord(Boards[1]));
    at(9.0);
    EXPECT_EQ(shown(), frameOfRecord(Boards[2]));
    EXPECT_EQ(Frame->Controlbar->value(), 9);
    // Back while playing: the board of the last point before the new place.
    Frame->BarMessage(QStringLiteral("pos 2"));
    EXPECT_EQ(Player->Position(), 2);
    at(2.01);
    EXPECT_EQ(shown(), frameOfRecord(Boards[0]));
    // Pause and play again.
    Frame->PlayClick();
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspPause);
    EXPECT_FALSE(Frame->PlayingLook());
    Frame->PlayClick();
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspPlaying);
}

// The board of a loaded lesson shows its coordinates.
TEST_F(KechengFrame, TheBoardShowsItsCoordinates)
{
    // isVisible is true only if the parents are shown too, so the frame has to be shown before the
    // labels are checked.
    Frame->show();
    ASSERT_TRUE(Frame->LoadLessonFile(newLesson({1000, 4000})));
    const QList<QAbstractButton*> labels = Frame->xBoard->Labels();
    // A board of 19 lines has 19 labels for its columns and 19 for its rows, 38 together.
    EXPECT_EQ(labels.size(), 38);
    for (QAbstractButton* label : labels)
        EXPECT_TRUE(label->isVisible());
}

TEST_F(KechengFrame, OldLayoutBoardsAreDrawnFromTheActionPoints)
{
    // The expected boards are the same as for the new layout, so both ways of storing a lesson
    // have to end in the same positions.
    ASSERT_TRUE(Frame->LoadLessonFile(oldLesson({0, 4000, 9000})));
    Frame->PlayClick();
    at(1);
    at(4.0);
    EXPECT_EQ(shown(), frameOfRecord(Boards[1]));
    at(9.0);
    EXPECT_EQ(shown(), frameOfRecord(Boards[2]));
}

TEST_F(KechengFrame, AFirstPointAfterAMinuteLeavesTheBoardEmpty)
{
    // The first point lies at 61 seconds. A board that comes so late is not shown in advance, so
    // after loading the board equals that of an empty record.
    ASSERT_TRUE(Frame->LoadLessonFile(newLesson({61000})));
    EXPECT_EQ(shown(), frameOfRecord(QString()));
}

TEST_F(KechengFrame, TheEndStopsAndASeekThenStartsFromTheBeginning)
{
    ASSERT_TRUE(Frame->LoadLessonFile(newLesson({1000, 4000})));
    Frame->PlayClick();
    // 12 seconds is the whole length of the test player, so this tick finds the end: the status
    // goes to tspNone, the bar returns to 0 and the player is closed.
    at(12);
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspNone);
    EXPECT_FALSE(Frame->PlayingLook());
    EXPECT_EQ(Frame->Controlbar->value(), 0);
    EXPECT_FALSE(Player->IsOpen());
    const int made = Made;
    // After the end a seek makes a new player and starts it from the beginning; the 7 is not used.
    // That Seeks is empty proves the position 0 was not reached by a jump.
    Frame->BarMessage(QStringLiteral("pos 7"));
    EXPECT_EQ(Made, made + 1);
    EXPECT_EQ(Player->Position(), 0);
    EXPECT_TRUE(Player->Seeks.empty());
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspPlaying);
    EXPECT_TRUE(Frame->PlayingLook());
    // Paused, a seek plays on from there.
    Frame->PlayClick();
    // While paused the player is still open, so here the place in the message counts, and playing
    // resumes without another click.
    Frame->BarMessage(QStringLiteral("pos 5"));
    EXPECT_EQ(Player->Position(), 5);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_EQ(Frame->CurrentStatus, TkechengFrame::tspPlaying);
}

TEST_F(KechengFrame, LessonPageAnswers)
{
    // A failed request has been sent, which Posts shows, but it brings no tip and starts no
    // download thread.
    Reply.Ok = false;
    Frame->DownloadKecheng(QStringLiteral("12"));
    ASSERT_EQ(Posts.size(), 1u);
    EXPECT_EQ(Posts[0].Url,
              QStringLiteral("http://127.0.0.9:8080/newhistory/GetJiangjieFileName.php"));
    ASSERT_EQ(Posts[0].Fields.size(), 1);
    EXPECT_EQ(Posts[0].Fields[0].Name, QStringLiteral("id"));
    EXPECT_EQ(Posts[0].Fields[0].Value, QStringLiteral("12"));
    EXPECT_TRUE(Frame->tipLayer->isHidden());
    EXPECT_FALSE(Frame->theDownloadThread);

    Reply.Ok = true;
    // The page answers with this word where it has no file for the id. It must not be taken for a
    // file name: a tip appears and no download thread is made. The tip goes away after the 2000 ms
    // the second timer is moved on.
    Reply.Body = "meiyou";
    Frame->DownloadKecheng(QStringLiteral("13"));
    EXPECT_FALSE(Frame->tipLayer->isHidden());
    EXPECT_EQ(Frame->tipText->text(), QStringLiteral("您选的文件不存在"));
    EXPECT_FALSE(Frame->theDownloadThread);
    Frame->Timer2.Advance(2000);
    EXPECT_TRUE(Frame->tipLayer->isHidden());
}

TEST_F(KechengFrame, DownloadEventsAndTheHostsStatusCalls)
{
    // The answers to these calls are compared together further down: status 0 before a download, 1
    // during it and 0 again after the host has stopped it.
    Frame->CheckStatus();
    Frame->DownloadEvent(1, QStringLiteral("1"));
    EXPECT_FALSE(Frame->downloadPanel->isHidden());
    EXPECT_FALSE(Frame->playPicture->isEnabled());
    EXPECT_EQ(Frame->percentText->text(), QStringLiteral("0%"));
    // Event 4 brings the full size and event 5 the bytes received so far, so 500 of 2000 give 25%.
    Frame->DownloadEvent(4, QStringLiteral("2000"));
    Frame->DownloadEvent(5, QStringLiteral("500"));
    EXPECT_EQ(Frame->percentText->text(), QStringLiteral("25%"));
    // The text holds the speed in bytes per second and the seconds left: 20480 / 1024 = 20 k.
    Frame->DownloadEvent(7, QStringLiteral("20480 3"));
    EXPECT_EQ(Frame->speedText->text(), QStringLiteral("下载速度: 20 k/秒，预计完成时间： 3 秒"));
    Frame->CheckStatus();
    Frame->OperateStatus(1);
    EXPECT_FALSE(Frame->NowDownload);
    EXPECT_TRUE(Frame->percentText->text().isEmpty());
    Frame->CheckStatus();
    EXPECT_EQ(Words, QStringList({"status 0", "status 1", "status 0"}));

    // A missing file and an error end the download: the panel goes, a tip says why.
    for (int head : {2, 3}) {
        // Each round first opens the download again. Otherwise the panel would already be hidden,
        // and the checks after the failure would prove nothing.
        Frame->DownloadEvent(1, QStringLiteral("1"));
        Frame->DownloadEvent(head, QStringLiteral("x"));
        EXPECT_TRUE(Frame->downloadPanel->isHidden());
        EXPECT_FALSE(Frame->NowDownload);
        EXPECT_FALSE(Frame->playPicture->isEnabled());
        EXPECT_EQ(Frame->tipText->text(),
                  head == 2 ? QStringLiteral("您选的文件不存在")
                            : QStringLiteral("平台服务器未开启,语音课程下载失败!"));
    }
    // A service that does not accept.
    Frame->DownloadEvent(1, QStringLiteral("0"));
    EXPECT_EQ(Frame->tipText->text(), QStringLiteral("平台服务器未开启,语音课程下载失败!"));

    // Playing, then stopped by the host.
    Words.clear();
    ASSERT_TRUE(Frame->LoadLessonFile(newLesson({1000})));
    Frame->PlayClick();
    Frame->CheckStatus();
    // The host's stop during playing also drops the loaded lesson and closes the player, so the
    // next status is 0 and not that of a paused lesson.
    Frame->OperateStatus(2);
    EXPECT_FALSE(Frame->DataPrepared);
    EXPECT_FALSE(Player->IsOpen());
    Frame->CheckStatus();
    EXPECT_EQ(Words, QStringList({"status 2", "status 0"}));
}

TEST_F(KechengFrame, ABrokenLessonLoadsNothingPlayable)
{
    const QByteArray lesson = newLesson({1000});
    // The second text is a good lesson without its last two bytes. It has to be refused as a whole
    // like the empty one, and a click on play afterwards must not start anything.
    for (const QByteArray& bytes : {QByteArray(), lesson.left(lesson.size() - 2)}) {
        EXPECT_FALSE(Frame->LoadLessonFile(bytes));
        EXPECT_FALSE(Frame->DataPrepared);
        Frame->PlayClick();
        EXPECT_NE(Frame->CurrentStatus, TkechengFrame::tspPlaying);
    }
}

TEST_F(KechengFrame, DownloadsTheLessonThenPlaysIt)
{
    updatertest::TDownloadPeer peer;
    peer.Files["lesson7.kc"] = newLesson({1000, 4000});
    // The lesson is handed out in small pieces, so the download has to put it together from
    // several of them.
    peer.ChunkSize = 300;
    Settings.LessonHost = QStringLiteral("127.0.0.1");
    Settings.DownloadPort = peer.Port();
    Reply.Ok = true;
    // The page's answer ends with a line break. The peer must be asked for the bare name, which
    // the check of its requests shows.
    Reply.Body = "lesson7.kc\r\n";
    // The peer's port is known only now, so the frame is made again after the settings have
    // changed. The new frame needs its callbacks, manual timers and Init once more, as SetUp
    // prepared the one it replaces.
    Frame = std::make_unique<TkechengFrame>(
        nullptr, Settings,
        [this] {
            auto p = std::make_unique<media::TTestMediaPlayer>();
            p->DurationSeconds = 12;
            Player = p.get();
            return p;
        },
        [this](const QString& Url, const QList<THttpFormField>& Fields, int32_t, int32_t) {
            Posts.push_back({Url, Fields});
            return Reply;
        });
    Frame->Timer1.SetManual();
    Frame->Timer2.SetManual();
    Frame->OnSendOut = [this](QString& Msg) { Words << Msg; };
    Frame->Init();
    Frame->DownloadKecheng(QStringLiteral("7"));
    // The lesson arrives through the download thread, so the test waits for DataPrepared, which is
    // set once the lesson is loaded, before it looks at the frame.
    ASSERT_TRUE(updatertest::WaitUntil([&] { return Frame->DataPrepared; }, 5000));
    EXPECT_EQ(peer.Requests, QStringList({"lesson7.kc"}));
    EXPECT_TRUE(Frame->downloadPanel->isHidden());
    EXPECT_TRUE(Frame->playPicture->isEnabled());
    EXPECT_EQ(shown(), frameOfRecord(Boards[0]));
    Frame->PlayClick();
    at(4);
    EXPECT_EQ(shown(), frameOfRecord(Boards[1]));
    Frame->CheckStatus();
    EXPECT_EQ(Words, QStringList({"status 2"}));

    // The next lesson goes through the same thread.
    peer.Files["lesson8.kc"] = newLesson({2000});
    Reply.Body = "lesson8.kc";
    // The thread's address is kept to compare it after the second download, which has to use the
    // same object and not make a new one.
    updater::TDownloadThread* thread = Frame->theDownloadThread.get();
    // The stop sets DataPrepared back to false. Left true from the first lesson, it could end the
    // wait below before the second lesson has arrived.
    Frame->OperateStatus(2);
    Frame->DownloadKecheng(QStringLiteral("8"));
    ASSERT_TRUE(updatertest::WaitUntil([&] { return Frame->DataPrepared; }, 5000));
    EXPECT_EQ(Frame->theDownloadThread.get(), thread);
    EXPECT_EQ(peer.Requests, QStringList({"lesson7.kc", "lesson8.kc"}));
}

} // namespace kechengFrameTests
