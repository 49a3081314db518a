// Class downloads and the local list over a scripted download page: the one-at-a-time queue,
// pause and resume from the bytes on disk, a transfer that ends short, the frame going during
// a download, deleting, and opening a class in the replay with its study count.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>

#include "classroom/classRecord.h"
#include "classroom/localClasses.h"
#include "client/learn/ClassDataReplay.h"
#include "client/learn/ClassDownloadUnit.h"
#include "client/learn/tests/classPageServer.h"
#include "client/learn/tests/classroomListFixture.h"
#include "platform/net/tests/loopback.h"
#include "platform/ui/testmain/windowFit.h"

namespace classDownloadTests {

using namespace classlist_test;

// Puts three classes' files on a scripted page and drives the frame with the hall's messages. A
// test lists a class with Past, delivers the hall's answer with Answer, then polls with WaitState
// or Received, since the transfer runs on its own thread. Results are read from the frame's two
// lists, the page's request log and the file on disk.
class ClassDownload : public ClassroomList {
protected:
    void SetUp() override
    {
        ClassroomList::SetUp();
        for (int32_t rid : {20, 21, 30}) {
            QByteArray bytes(Size, Qt::Uninitialized);
            // Seeding with the RID gives the same bytes on every run and different bytes per
            // class, so data written to the wrong file or at the wrong offset fails the comparison
            // with Content.
            QRandomGenerator gen{uint32_t(rid)};
            for (char& c : bytes)
                c = char(gen.bounded(256));
            Content[rid] = bytes;
            Server.SetFile(QStringLiteral("Source%1.dat").arg(rid), bytes);
        }
    }
    // A downloadable class of type 1 on the review page.
    void Past(int32_t RID)
    {
        // The download type 1 travels in this id pair. The record sent next carries its own Type,
        // which stays 0 here.
        TMemoryStream ids(u32(uint32_t(RID)) + u8(1));
        Frame->ReceiveCanDownloadIDs(ids);
        TPastClass c;
        c.RID = RID;
        c.Name = QStringLiteral("回顾%1").arg(RID);
        // The listed size equals the served length, so a percentage is a share of the real file:
        // 200000 bytes on disk read as 0.5.
        c.Size = Size;
        TMemoryStream record(c.Bytes());
        Frame->ReceiveACanDownloadRoom(record);
    }
    // Delivers answer 1 with the text "Source20.dat`address" for RID 20; the backquote parts the
    // file name from the address. An empty Address stands for the scripted page.
    void Answer(int32_t RID, const QString& Address = QString())
    {
        TMemoryStream in(DownloadAnswer(RID, 1,
                                        QStringLiteral("Source%1.dat`").arg(RID) +
                                            (Address.isEmpty() ? Server.Address() : Address)));
        Frame->UserDownloadAClass(in);
    }
    // The states as these tests see them: 1 running, 2 complete, 3 waiting its turn, 4 paused, 5
    // failed. A class missing from the list gives -1, which matches none of them.
    int32_t LocalState(int32_t RID) const
    {
        for (const TSingleRoom& r : Frame->Local())
            if (r.RID == RID)
                return r.DownloadStatus;
        return -1;
    }
    // The same state as the review page holds it, where 0 is a class with no download started.
    int32_t ReviewState(int32_t RID) const
    {
        for (const TSingleRoom& r : Frame->History())
            if (r.RID == RID)
                return r.DownloadStatus;
        return -1;
    }
    // Gives false when the state is not reached within Bound, so callers wrap it in ASSERT_TRUE to
    // stop before checking files that are not finished.
    bool WaitState(int32_t RID, int32_t State, int Bound = 5000)
    {
        return loopback::WaitUntil([&] { return LocalState(RID) == State; }, Bound);
    }
    // A file that cannot be opened gives an empty array, so a comparison with Content fails
    // instead of the test crashing.
    QByteArray OnDisk(int32_t RID) const
    {
        QFile f(classroom::ClassFilePath(ProgramFolder(), QString::number(RID)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QFileInfo gives size 0 for a file that does not exist, which the deletion test relies on.
    int64_t BytesOnDisk(int32_t RID) const
    {
        return QFileInfo(classroom::ClassFilePath(ProgramFolder(), QString::number(RID))).size();
    }
    // The running transfer has taken at least Bytes.
    bool Received(int64_t Bytes)
    {
        return loopback::WaitUntil([&] {
            // DownloadThread() is null while nothing runs, so it is tested before the count is
            // read.
            return Frame->DownloadThread() && Frame->DownloadThread()->CurrentWorkCount() >= Bytes;
        });
    }
    bool SentKind(uint8_t Kind, int32_t RID) const
    {
        // The leading 5 counts the kind byte and the four id bytes. Kind 17 for RID 20 is looked
        // for as 05 00 11 14 00 00 00.
        return Sent.contains(u16(5) + u8(Kind) + u32(uint32_t(RID)));
    }

    static constexpr int32_t Size = 400000;
    TClassPageServer Server;
    std::map<int32_t, QByteArray> Content;
};

TEST_F(ClassDownload, TwoAnswersInARowRunOneAfterTheOther)
{
    Past(20);
    Past(21);
    // Holding the page keeps class 20 unfinished while the second answer arrives; otherwise it
    // could complete before the waiting state of 21 is checked.
    Server.FHold = true;
    Answer(20);
    Answer(21);
    EXPECT_EQ(LocalState(20), 1);
    EXPECT_EQ(LocalState(21), 3);
    EXPECT_EQ(ReviewState(20), 1);
    EXPECT_EQ(ReviewState(21), 3);
    EXPECT_EQ(Frame->Downloading(), 20);
    Server.FHold = false;
    ASSERT_TRUE(WaitState(20, 2));
    EXPECT_EQ(ReviewState(20), 2);
    // Kind 17 goes to the hall once a class is complete; the short transfer further down must not
    // send it.
    EXPECT_TRUE(SentKind(17, 20));
    ASSERT_TRUE(WaitState(21, 2));
    EXPECT_TRUE(SentKind(17, 21));
    EXPECT_EQ(OnDisk(20), Content[20]);
    EXPECT_EQ(OnDisk(21), Content[21]);
    // Comparing the whole log also proves that neither class was requested twice and that both
    // began at byte 0.
    EXPECT_EQ(Server.Log(), (QStringList{QStringLiteral("/download?fname=Source20.dat&fstart=0"),
                                         QStringLiteral("/download?fname=Source21.dat&fstart=0")}));
    EXPECT_FALSE(Frame->Downloading());
}

TEST_F(ClassDownload, PausingWhileAnotherWaitsStartsNothingAndResumingRunsThePausedOne)
{
    Past(20);
    Past(21);
    Server.FHold = true;
    Answer(20);
    Answer(21);
    // Some bytes must have arrived before the pause, or the resume offset checked at the end would
    // prove nothing.
    ASSERT_TRUE(Received(1000));
    Frame->ShowPage(3);
    Frame->OperationClick(20);
    EXPECT_EQ(LocalState(20), 4);
    EXPECT_EQ(ReviewState(20), 4);
    EXPECT_EQ(LocalState(21), 3);
    // The pause leaves the slot empty: class 21 stays at 3 and no second request reaches the page.
    EXPECT_FALSE(Frame->Downloading());
    EXPECT_EQ(Frame->DownloadThread(), nullptr);
    EXPECT_EQ(Server.Log().size(), 1);

    Server.FHold = false;
    Frame->OperationClick(20);
    EXPECT_EQ(LocalState(20), 1);
    EXPECT_EQ(LocalState(21), 3);
    // Waiting for 21 is enough for both, because the resumed class 20 runs first and 21 starts
    // after it ends.
    ASSERT_TRUE(WaitState(21, 2));
    EXPECT_EQ(LocalState(20), 2);
    EXPECT_EQ(OnDisk(20), Content[20]);
    // The offset depends on how much arrived before the pause, so the expected text takes it from
    // the log itself. The part after the second '=' is the number:
    // "/download?fname=Source20.dat&fstart=4096" gives 4096.
    EXPECT_EQ(Server.Log()[1], QStringLiteral("/download?fname=Source20.dat&fstart=%1")
                                   .arg(Server.Log()[1].section(u'=', 2).toInt()));
    EXPECT_GE(Server.Log()[1].section(u'=', 2).toInt(), 1000);
}

TEST_F(ClassDownload, AResumeAsksFromTheBytesOnDiskAndAppends)
{
    TSingleRoom paused;
    paused.RID = 30;
    paused.RName = QStringLiteral("续传");
    paused.DownloadStatus = 4;
    paused.FileSize = Size;
    // No new answer arrives before this resume, so the request has to be built from the address
    // and path saved in the list line.
    paused.HttpAddress = Server.Address();
    paused.ServerPath = QStringLiteral("Source30.dat");
    TStringList lines;
    lines.Add(classroom::LocalClassLine(paused));
    SaveEncodedList(lines, ProgramPath(QStringLiteral("vexa/localData.dat")));
    QFile part(classroom::ClassFilePath(ProgramFolder(), QStringLiteral("30")));
    ASSERT_TRUE(part.open(QIODevice::WriteOnly));
    // With 300000 of 400000 bytes present the page has 100000 left to send. Overwriting instead of
    // appending would leave a file that differs from Content.
    part.write(Content[30].left(300000));
    part.close();
    // The list and the partial file must both be on disk before the new frame is made, because it
    // takes its local list from there.
    Make();
    Frame->ShowPage(3);
    ASSERT_EQ(Frame->Items(3).size(), 1u);
    // The button's picture follows the state: 22 for a paused class, 13 for a complete one, 25
    // while it downloads.
    EXPECT_EQ(Frame->Items(3)[0]->OperationPicture, 22);
    Frame->OperationClick(30);
    ASSERT_TRUE(WaitState(30, 2));
    EXPECT_EQ(Server.Log(),
              QStringList{QStringLiteral("/download?fname=Source30.dat&fstart=300000")});
    EXPECT_EQ(OnDisk(30), Content[30]);
    EXPECT_EQ(Frame->Items(3)[0]->OperationPicture, 13);
    EXPECT_TRUE(Frame->Items(3)[0]->Delete->isVisibleTo(Frame->Items(3)[0]));
}

TEST_F(ClassDownload, AShortTransferFailsWithWhatIsOnDiskAndResumesAfterAStart)
{
    Past(20);
    Server.FCutoff = true;
    Answer(20);
    ASSERT_TRUE(WaitState(20, 5));
    const int64_t got = BytesOnDisk(20);
    // The cut-off page sends half the file, 200000 of 400000 bytes, and those bytes stay on disk
    // for the later resume.
    EXPECT_EQ(got, Size / 2);
    EXPECT_FALSE(SentKind(17, 20));
    for (const TSingleRoom& r : Frame->Local())
        EXPECT_FLOAT_EQ(r.CurrentPercentage, 0.5f);
    // A failed class waits for the next start.
    Frame->ShowPage(3);
    Frame->OperationClick(20);
    EXPECT_EQ(LocalState(20), 5);

    Server.FCutoff = false;
    Make();
    // Loading turns the failed state 5 into the paused state 4, which is what lets the next click
    // start a transfer.
    EXPECT_EQ(LocalState(20), 4);
    Frame->ShowPage(3);
    Frame->OperationClick(20);
    ASSERT_TRUE(WaitState(20, 2));
    EXPECT_EQ(OnDisk(20), Content[20]);
    EXPECT_EQ(Server.Log().last(),
              QStringLiteral("/download?fname=Source20.dat&fstart=%1").arg(got));
}

TEST_F(ClassDownload, TheFrameGoingDuringADownloadSavesItPausedAndANewFrameResumesIt)
{
    Past(20);
    Server.FHold = true;
    Answer(20);
    ASSERT_TRUE(Received(1000));
    Frame->FreeTheFrame();
    EXPECT_EQ(LocalState(20), 4);
    // The page is released after the old frame has gone, so the first transfer cannot complete and
    // hide the saved pause.
    Server.FHold = false;
    Make();
    EXPECT_EQ(LocalState(20), 4);
    Frame->ShowPage(3);
    Frame->OperationClick(20);
    ASSERT_TRUE(WaitState(20, 2));
    EXPECT_EQ(OnDisk(20), Content[20]);
}

TEST_F(ClassDownload, OnlyAPlainHttpAddressIsUsed)
{
    Past(20);
    Answer(20, QStringLiteral("file:///etc/passwd"));
    // The class still enters the local list, as failed, though no request is made.
    EXPECT_EQ(LocalState(20), 5);
    EXPECT_FALSE(Frame->Downloading());
    EXPECT_TRUE(Server.Log().isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/etc/passwd.dat")));
}

TEST_F(ClassDownload, AnswersThatStartNothing)
{
    Past(20);
    struct TCase {
        uint8_t Answer;
        QStringList Messages;
    };
    // Answers 0 and 2 show a message and 3 is silent; in all three cases the local list stays
    // empty and the review state stays 0.
    const TCase cases[] = {{0, {QStringLiteral("请求服务器出错,请稍后再试")}},
                           {2, {QStringLiteral("获取服务器数据失败,请稍后再试")}},
                           {3, {}}};
    for (const TCase& c : cases) {
        Recorder.Clear();
        // The text splits properly into path and address, so the answer byte alone decides the
        // outcome.
        TMemoryStream in(DownloadAnswer(20, c.Answer, QStringLiteral("a`b")));
        Frame->UserDownloadAClass(in);
        EXPECT_EQ(Recorder.Texts(), c.Messages) << int(c.Answer);
        EXPECT_TRUE(Frame->Local().empty());
        EXPECT_EQ(ReviewState(20), 0);
    }
    // A class the hall does not list, then one already held locally: neither changes.
    Answer(99);
    EXPECT_TRUE(Frame->Local().empty());
    Answer(20);
    ASSERT_TRUE(WaitState(20, 2));
    // Deleting answered no keeps the class.
    Recorder.DefaultAnswer = mrNo;
    Frame->DeleteClick(20);
    Recorder.DefaultAnswer = mrNone;
    EXPECT_EQ(LocalState(20), 2);
    // The count is taken after the completed download, so a repeated answer that started a
    // transfer would raise it.
    const int requests = int(Server.Log().size());
    Answer(20);
    EXPECT_EQ(ReviewState(20), 2);
    EXPECT_EQ(LocalState(20), 2);
    EXPECT_EQ(Server.Log().size(), requests);
}

TEST_F(ClassDownload, OpeningFromTheReviewListCountsTheStudyAndDeletingTheLastClassDropsTheList)
{
    Past(20);
    Answer(20);
    ASSERT_TRUE(WaitState(20, 2));
    Frame->ShowPage(3);
    EXPECT_EQ(Frame->Items(3)[0]->Study->text(), QString());
    Frame->ShowPage(2);
    // isVisible() needs the whole chain of parents shown, unlike the isVisibleTo() used in the
    // other tests.
    Frame->show();
    Frame->OperationClick(20);
    EXPECT_TRUE(Frame->ReplayShown());
    EXPECT_EQ(learn::ReplayFilePath,
              classroom::ClassFilePath(ProgramFolder(), QStringLiteral("20")));
    // The replay takes the whole page in place of the lists, nothing of them showing through,
    // and gives the page back.
    EXPECT_EQ(Frame->ReplayFrame()->mapTo(Frame.get(), QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(Frame->ReplayFrame()->size(), Frame->size());
    EXPECT_FALSE(Frame->Items(2)[0]->isVisible());
    EXPECT_FALSE(Frame->PageButtons[0]->isVisible());
    Frame->OnReplayMessage(QStringLiteral("Back"));
    EXPECT_FALSE(Frame->ReplayShown());
    EXPECT_TRUE(Frame->Items(2)[0]->isVisible());
    Frame->ShowPage(3);
    EXPECT_EQ(Frame->Items(3)[0]->Study->text(), QStringLiteral("已听课1次"));
    // The texts keep clear of the downloaded class's two buttons.
    EXPECT_TRUE(windowfit::Fits(*Frame->Items(3)[0]));
    TStringList study;
    study.LoadFromFile(ProgramPath(QStringLiteral("vexa/LocalStudy.txt")));
    // A line holds the RID and the count, so one opening of class 20 reads "20 1".
    EXPECT_EQ(study.Lines(), QStringList{QStringLiteral("20 1")});
    // The count survives a start.
    Make();
    Frame->ShowPage(3);
    EXPECT_EQ(Frame->Items(3)[0]->Study->text(), QStringLiteral("已听课1次"));

    Recorder.DefaultAnswer = mrYes;
    Frame->DeleteClick(20);
    EXPECT_EQ(Recorder.Texts(), QStringList{QStringLiteral("确定要删除该课程")});
    EXPECT_TRUE(Frame->Local().empty());
    // Removing the last class removes the list file itself rather than leaving an empty one.
    EXPECT_FALSE(QFile::exists(ProgramPath(QStringLiteral("vexa/localData.dat"))));
    EXPECT_EQ(BytesOnDisk(20), 0);
    EXPECT_EQ(Frame->Hint(3), QStringLiteral("暂无本地数据"));
    study.LoadFromFile(ProgramPath(QStringLiteral("vexa/LocalStudy.txt")));
    EXPECT_TRUE(study.Lines().isEmpty());
}

// The voice classroom lists the class it saved while this list is held: a download saving
// the list afterwards keeps that class, in the list and on disk.
TEST_F(ClassDownload, AClassTheClassroomListedMeanwhileIsKeptWhenTheListIsSaved)
{
    // The file has to exist, since a complete class without its file is dropped when the next
    // frame loads the list.
    QFile saved(classroom::ClassFilePath(ProgramFolder(), QStringLiteral("5")));
    ASSERT_TRUE(saved.open(QIODevice::WriteOnly));
    saved.write(Content[30].left(1000));
    saved.close();
    TSingleRoom room;
    room.RID = 5;
    room.RName = QStringLiteral("课堂录音");
    // This writes to the list on disk while the frame still holds its older copy in memory. Saving
    // that copy as it stands would lose class 5.
    ASSERT_TRUE(classroom::ListSavedClass(ProgramFolder(), room));
    Past(20);
    Answer(20);
    ASSERT_TRUE(WaitState(20, 2));
    EXPECT_EQ(LocalState(5), 2);
    Make();
    EXPECT_EQ(LocalState(5), 2);
    EXPECT_EQ(LocalState(20), 2);
}

TEST_F(ClassDownload, ADownloadedClassWhoseFileWentIsDroppedAtTheNextStart)
{
    Past(20);
    Answer(20);
    ASSERT_TRUE(WaitState(20, 2));
    // The list line still says complete, so the missing file alone makes the new frame drop the
    // class.
    QFile::remove(classroom::ClassFilePath(ProgramFolder(), QStringLiteral("20")));
    Make();
    EXPECT_TRUE(Frame->Local().empty());
}

TEST_F(ClassDownload, ProgressFollowsTheBytesOnTheTimer)
{
    Past(20);
    // A held transfer keeps the share strictly between 0 and 1 for the checks below.
    Server.FHold = true;
    Answer(20);
    ASSERT_TRUE(Received(1000));
    Frame->ShowPage(3);
    // Calling the tick directly refreshes the share at once, without waiting for the timer.
    Frame->Timer1Tick();
    const float got = Frame->Local()[0].CurrentPercentage;
    EXPECT_GT(got, 0.f);
    EXPECT_LT(got, 1.f);
    const learn::TClassItem* item = Frame->Items(3)[0];
    EXPECT_TRUE(item->Progress->isVisibleTo(item));
    // The percentage is cut, not rounded: a share of 0.168 reads "16%".
    EXPECT_EQ(item->OperationPicture, 25);
    // The share reads as a text of the bar, which keeps clear of the item's buttons and texts.
    EXPECT_EQ(item->Progress->text(), QStringLiteral("%1%").arg(int(got * 100)));
    for (const QWidget* other :
         {static_cast<const QWidget*>(item->Details), static_cast<const QWidget*>(item->Operation),
          static_cast<const QWidget*>(item->Study)})
        EXPECT_FALSE(item->Progress->geometry().intersects(other->geometry()))
            << other->metaObject()->className();
    Server.FHold = false;
    ASSERT_TRUE(WaitState(20, 2));
}

} // namespace classDownloadTests
