// The main form: start-up, the log-in and room entry, the frames that end the stay, the lost
// link, and the dispatch of the other frames to their handlers.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <thread>

#include "classTestUtil.h"
#include "classroom/MainUnit.h"
#include "common/myUtils.h"

using namespace class_test;

namespace {

const QString ConnectFailed = QString::fromUtf8("连接服务器失败,请稍候再试...");
const QString PackageMissing = QString::fromUtf8("资源文件损坏,请重新下载..");

// The recorder outlives a single rig, so a test that compares the whole list clears it after
// start-up, whose package message would otherwise come first.
QStringList messages()
{
    return MessageRecorder()->Texts();
}

TEST(ClassMainForm, StartConnectsLogsInAndStartsThePump)
{
    TFormRig rig;
    EXPECT_EQ(rig.Script->Host, "127.0.0.1");
    EXPECT_EQ(rig.Script->Port, 8004);
    // The first number, 0b, is 11 and counts what follows the four length bytes: type 1, then the
    // name and the password, each led by its own byte count, 3 and 5. 1 + 4 + 6 makes 11.
    EXPECT_EQ(rig.Script->Written(), QByteArray::fromHex("0b0000000103737475057061737335"));
    EXPECT_TRUE(rig.Form->Timer1.Enabled());
    EXPECT_EQ(rig.EndRequests, 0);
    EXPECT_EQ(rig.Form->State().ClassUserName, "stu");
    EXPECT_EQ(rig.Form->State().ClassAliasName, QString::fromUtf8("学生甲"));
    EXPECT_EQ(rig.Form->theRID, 5);
    EXPECT_EQ(rig.Form->windowTitle(), QString::fromUtf8("Dravik围棋语音平台 V 1.3.0.3"));
    // The empty program folder has no package: the message, and start-up went on.
    EXPECT_EQ(messages(), QStringList{PackageMissing});
    EXPECT_FALSE(rig.Form->State().Resources.ResourcePackage);
}

// Each case spoils one thing the start-up needs: the password or, in the launch record divided by
// backticks, the name, the port or the address. All four fail before the transport is asked to
// connect, yet the user sees the same message as for a refused connection.
TEST(ClassMainForm, StartThatCannotReachTheServerShowsTheFailureAndEnds)
{
    const struct {
        const char* Why;
        QString Record, Password;
        bool Connects; // the transport was asked to connect
    } cases[] = {
        {"no password", TestRecord, "", false},
        {"name the log-in cannot carry", "学生`a``127.0.0.1`8004`5`r`t`T", "pw", false},
        {"port out of range", "stu`a``127.0.0.1`70000`5`r`t`T", "pw", false},
        {"no server address", "stu`a```8004`5`r`t`T", "pw", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TFormRig rig(c.Record, c.Password);
        EXPECT_EQ(rig.Script->Connects > 0, c.Connects);
        EXPECT_TRUE(rig.Script->Written().isEmpty());
        EXPECT_EQ(messages(), (QStringList{PackageMissing, ConnectFailed}));
        EXPECT_EQ(rig.EndRequests, 1);
        // A failed start leaves neither a link nor a running timer behind.
        EXPECT_FALSE(rig.Form->LinkThread());
        EXPECT_FALSE(rig.Form->Timer1.Enabled());
    }
}

TEST(ClassMainForm, RefusedConnectionShowsTheFailureAndEnds)
{
    // The rig's transport refuses from the first connect on when told before the form exists;
    // a factory that makes such a transport stands for a server that is not there.
    QTemporaryDir folder;
    // The program folder is set for the whole process. An empty temporary folder gives the package
    // message, and the last line of the test resets the setting before the folder is deleted.
    SetProgramFolder(folder.path());
    MessageRecorder()->Clear();
    auto script = std::make_shared<TScript>();
    script->ConnectSucceeds = false;
    int ends = 0;
    classroom::TYYFormSetup setup;
    setup.LaunchRecord = TestRecord;
    setup.Password = TestPassword;
    setup.SocketFactory = ScriptedFactory(script);
    // Without a link thread of its own the start is finished when the constructor returns, so the
    // results can be checked right after it.
    setup.RunsLinkThread = false;
    // The callback holds a reference to the counter, which is declared before the form and so
    // outlives it.
    setup.OnEndProgram = [&] { ++ends; };
    classroom::TYYForm form(std::move(setup));
    EXPECT_EQ(script->Connects, 1);
    EXPECT_EQ(messages(), (QStringList{PackageMissing, ConnectFailed}));
    EXPECT_EQ(ends, 1);
    SetProgramFolder({});
}

// The id is the sixth field of the launch record and must be a whole number no greater than
// 2147483647. One more is refused, and so are a minus sign, a fraction, a trailing space and an
// empty field. The form then asks to end once, with theRID at 0 and without the connection
// message.
TEST(ClassMainForm, RoomIdThatIsNotAWholeNumberEndsWithoutConnecting)
{
    for (const char* id : {"x5", "-1", "5.0", "", "2147483648", "5 "}) {
        SCOPED_TRACE(id);
        TFormRig rig(QString("stu`a``127.0.0.1`8004`%1`r`t`T").arg(id), "pw");
        EXPECT_EQ(rig.EndRequests, 1);
        EXPECT_EQ(rig.Script->Connects, 0);
        EXPECT_EQ(rig.Form->theRID, 0);
        EXPECT_FALSE(messages().contains(ConnectFailed));
    }
    TFormRig largest("stu`a``127.0.0.1`8004`2147483647`r`t`T", "pw");
    EXPECT_EQ(largest.Form->theRID, 2147483647);
    EXPECT_EQ(largest.EndRequests, 0);
}

// Acceptance does not write to the transport by itself: it queues one command, and the following
// cycle sends it.
TEST(ClassMainForm, LoginAcceptedQueuesTheRoomEntryForTheNextCycle)
{
    TFormRig rig;
    rig.Hear(Frame(1, U32(1)));
    EXPECT_TRUE(rig.Form->State().CanSendChat);
    EXPECT_EQ(rig.Form->State().CanMuteOthers, 0);
    EXPECT_EQ(rig.Form->LinkThread()->QueuedCommands(), 1);
    // What was written so far is cut off below, which leaves only the entry frame: length 5, type
    // 2 and room 5 as a four-byte number, low byte first.
    const qsizetype before = rig.Script->Written().size();
    rig.Cycle();
    EXPECT_EQ(rig.Script->Written().mid(before), QByteArray::fromHex("050000000205000000"));
}

// Results 2 and 3 close the transport, drop the link thread and ask to end. Result 0 does none of
// this, but unlike 1 it queues no room entry either.
TEST(ClassMainForm, RefusedLoginShowsTheFailureAndEnds)
{
    for (uint32_t result : {2u, 3u}) {
        SCOPED_TRACE(result);
        TFormRig rig;
        MessageRecorder()->Clear();
        rig.Hear(Frame(1, U32(result)));
        EXPECT_EQ(messages(), QStringList{ConnectFailed});
        EXPECT_EQ(rig.EndRequests, 1);
        EXPECT_FALSE(rig.Form->LinkThread());
        EXPECT_GT(rig.Script->Closes, 0);
    }
    // Other results are not refusals.
    TFormRig rig;
    MessageRecorder()->Clear();
    rig.Hear(Frame(1, U32(0)));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rig.EndRequests, 0);
    EXPECT_EQ(rig.Form->LinkThread()->QueuedCommands(), 0);
}

// The second number of frame 2 decides the entry: 0 leaves layouts, frame and recording as they
// were, 1 switches from Layout1 to Layout2 and starts the recording with the word 10001.
TEST(ClassMainForm, RoomEntryShowsTheFrameOnceAndRestartsTheClassFile)
{
    TFormRig rig;
    rig.Hear(Frame(1, U32(1)));
    // Refused entry changes nothing.
    rig.Hear(Frame(2, U32(0) + U32(0)));
    EXPECT_EQ(rig.FramesMade, 0);
    // isVisibleTo tells whether the layout would show if the form were shown, so the check needs
    // no window on the screen.
    EXPECT_FALSE(rig.Form->Layout2->isVisibleTo(rig.Form.get()));
    EXPECT_TRUE(rig.Form->Layout1->isVisibleTo(rig.Form.get()));
    EXPECT_EQ(rig.Form->theDataStream.Size(), 0);

    // Values as from an earlier stay, set so that the reset to 0 and 1 at entry can be seen.
    rig.Form->LocalDropDur = 40;
    rig.Form->SoundCount = 9;
    rig.Hear(Frame(2, U32(0) + U32(1)));
    EXPECT_EQ(rig.FramesMade, 1);
    EXPECT_EQ(*rig.Calls, QStringList{QString::fromUtf8("SetRoomInfo 5`围棋一班`老师乙`tea")});
    EXPECT_TRUE(rig.Form->Layout2->isVisibleTo(rig.Form.get()));
    EXPECT_FALSE(rig.Form->Layout1->isVisibleTo(rig.Form.get()));
    EXPECT_EQ(rig.Form->theDataStream.Bytes(), U32(10001));
    EXPECT_EQ(rig.Form->SoundCount, 1);
    EXPECT_EQ(rig.Form->LocalDropDur, 0);

    // A second entry clears the frame and the recording instead of making another frame.
    rig.Form->theDataStream.WriteBuffer(QByteArray("recorded"));
    rig.Calls->clear();
    rig.Hear(Frame(2, U32(0) + U32(1)));
    EXPECT_EQ(rig.FramesMade, 1);
    // value(0) gives an empty text when nothing was logged, so a frame left uncleared fails the
    // check instead of reading past the list.
    EXPECT_EQ(rig.Calls->value(0), "ClearTheFrame");
    EXPECT_EQ(rig.Form->theDataStream.Bytes(), U32(10001));
    // The frame's words reach the form's handler.
    ASSERT_TRUE(rig.Form->Frame()->OnSendOut);
}

TEST(ClassMainForm, JoinedLateNoticeAskedBeforeTheFrameIsShownAtEntry)
{
    TFormRig rig;
    // NeedWait can be set while no board frame exists yet. The form keeps it and passes it on as
    // the first call the new frame gets.
    rig.Form->NeedWait = true;
    rig.EnterRoom();
    EXPECT_EQ(rig.Calls->value(0), "SetWaitNotice 1");
}

TEST(ClassMainForm, LeaveResultEndsTheProgramOrIsRefused)
{
    int voiceClosed = 0;
    TFormRig rig;
    rig.EnterRoom();
    // Fill what a stay leaves behind, so that the granted leave has something to clear in each
    // place.
    rig.Form->Frame()->ClassPause = true;
    rig.Form->QipanDataList.push_back({1000, std::make_unique<TMemoryStream>()});
    rig.Form->PuInfoList.push_back(std::make_unique<classroom::TSinglePuInfo>());
    rig.Form->CurrentTimeS = 1000;
    rig.Form->SoundCount = 4;
    rig.Form->OnCloseVoicePlayer = [&] { ++voiceClosed; };
    MessageRecorder()->Clear();

    // The second number is the result here too. On 0 the user is told and the link stays, so the
    // class can go on.
    rig.Hear(Frame(6, U32(0) + U32(0)));
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("退出房间失败....")});
    EXPECT_EQ(rig.EndRequests, 0);
    EXPECT_TRUE(rig.Form->LinkThread());

    rig.Hear(Frame(6, U32(0) + U32(1)));
    EXPECT_EQ(rig.EndRequests, 1);
    EXPECT_FALSE(rig.Form->Layout2->isVisibleTo(rig.Form.get()));
    EXPECT_FALSE(rig.Form->Frame()->ClassPause);
    EXPECT_TRUE(rig.Form->QipanDataList.empty());
    EXPECT_TRUE(rig.Form->PuInfoList.empty());
    EXPECT_EQ(rig.Form->CurrentTimeS, 0);
    EXPECT_EQ(rig.Form->SoundCount, 1);
    EXPECT_FALSE(rig.Form->LinkThread());
    EXPECT_EQ(voiceClosed, 1);
    // Only the refusal was announced; a granted leave adds no message.
    EXPECT_EQ(messages().size(), 1);
}

TEST(ClassMainForm, DisplacedAccountStopsTheLinkAndTheTimerReadsNoMore)
{
    TFormRig rig;
    rig.EnterRoom();
    MessageRecorder()->Clear();
    // Both frames arrive in one piece, so the link is stopped while a further frame is already
    // behind the first.
    rig.Script->Say(Frame(5) + Frame(10));
    rig.Cycle();
    EXPECT_EQ(messages(), QStringList{QString::fromUtf8("您的账号在别处登陆")});
    EXPECT_FALSE(rig.Form->LinkThread());
    // Nothing more is read, and silence never becomes a lost link.
    rig.Calls->clear();
    // A granted leave would ask the program to end, so the end count of 0 below shows that this
    // frame was not acted on.
    rig.Script->Say(Frame(6, U32(0) + U32(1)));
    // A thousand ticks is well over the 480 silent cycles that lose the link in the next test.
    for (int i = 0; i < 1000; ++i)
        rig.Form->Timer1Timer();
    EXPECT_TRUE(rig.Calls->isEmpty());
    EXPECT_EQ(rig.EndRequests, 0);
    EXPECT_EQ(messages().size(), 1);
    // The frame said after the stop is still waiting in the script.
    EXPECT_EQ(rig.Script->Reads.size(), 1u);
}

TEST(ClassMainForm, LostLinkBeforeTheRoomEndsTheStartAndInTheRoomTellsTheFrame)
{
    TFormRig before;
    MessageRecorder()->Clear();
    // Silence for 480 cycles counts as a lost link. Before the room is entered it ends the program
    // as a failed start does; inside the room only the board frame is told, and the program does
    // not end.
    for (int i = 0; i < 6 * 80; ++i)
        before.Cycle();
    EXPECT_EQ(messages(), QStringList{ConnectFailed});
    EXPECT_EQ(before.EndRequests, 1);
    EXPECT_FALSE(before.Form->LinkThread());

    TFormRig inRoom;
    inRoom.EnterRoom();
    MessageRecorder()->Clear();
    inRoom.Calls->clear();
    // A frame whose length the buffer cannot hold closes the link at once.
    inRoom.Hear(U32(6'000'000) + "v");
    EXPECT_EQ(*inRoom.Calls, QStringList{"SetSocketError"});
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(inRoom.EndRequests, 0);
    EXPECT_FALSE(inRoom.Form->LinkThread());
}

TEST(ClassMainForm, HelloReplyFromTheServerKeepsTheLinkAlive)
{
    TFormRig rig;
    rig.EnterRoom();
    // 400 silent cycles stay below the limit. The reply starts the count again, so the 400 after
    // it pass too, although 800 without a reply would have lost the link.
    for (int i = 0; i < 5 * 80; ++i)
        rig.Cycle();
    rig.Hear(Frame(10));
    for (int i = 0; i < 5 * 80; ++i)
        rig.Cycle();
    EXPECT_TRUE(rig.Form->LinkThread());
    EXPECT_FALSE(rig.Form->LinkThread()->CurrentDisConnected);
}

TEST(ClassMainForm, OtherFramesGoToTheirHandlersOrAreFreedWithoutEffect)
{
    QList<QByteArray> seen;
    TFormRig rig;
    rig.EnterRoom();
    // A handler gets the stream standing just past the type byte, so what is left of frame 7 is
    // its body, abc.
    rig.Form->SetFrameHandler(7,
                              [&](TMemoryStream& f) { seen.append(f.Bytes().mid(f.Position())); });
    // The one-byte body of frame 8 is too short for an integer; a read that fails inside a handler
    // must not end the link or the program.
    rig.Form->SetFrameHandler(8, [](TMemoryStream& f) { ReadIntegerFromStream(f); });
    MessageRecorder()->Clear();
    rig.Calls->clear();
    const QByteArray before = rig.Form->theDataStream.Bytes();
    // The last three are known types cut short. Frame 6 holds a single 1 in first place, which
    // must not be taken for the result that belongs in second place.
    for (const QByteArray& f : {Frame(7, "abc"), Frame(8, "x"), Frame(200, "zz"), Frame(99),
                                Frame(1), Frame(2, U32(0)), Frame(6, U32(1))})
        rig.Hear(f);
    EXPECT_EQ(seen, QList<QByteArray>{"abc"});
    EXPECT_TRUE(rig.Calls->isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rig.EndRequests, 0);
    EXPECT_EQ(rig.Form->theDataStream.Bytes(), before);
    EXPECT_TRUE(rig.Form->LinkThread());
}

TEST(ClassMainForm, FailedHomeworkActionIsToldOnTheUiThread)
{
    TFormRig rig;
    MessageRecorder()->Clear();
    rig.Script->WritesFail = true;
    rig.Form->LinkThread()->SendBoardActionToTeacher(5, "Undo");
    // The rig has no running link thread, so this call does the thread's work here: it takes the
    // queued action, and the write fails.
    rig.Form->LinkThread()->RunCycle();
    // The link thread only posts the message; the UI thread shows it.
    EXPECT_TRUE(messages().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Error when send Stream..."});
}

TEST(ClassMainForm, ClosingTheWindowWhileTheLinkThreadRunsEndsItAtOnce)
{
    // The third argument starts the real link thread, so from here on two threads use the script.
    TFormRig rig(TestRecord, TestPassword, true);
    ASSERT_TRUE(rig.Form->LinkThread()->Running());
    // The thread's own cycles send one line each, a cycle pause apart: sending all that is
    // queued would take the thread far longer than the bound below.
    constexpr int Lines = 2000;
    for (int i = 0; i < Lines; ++i)
        rig.Form->LinkThread()->SendSpeakMsg(5, "aGk=");
    rig.Script->Say(Frame(1, U32(1)) + Frame(10));
    // Wait, bounded, until some have gone.
    QDeadlineTimer deadline(30000);
    while (rig.Script->WriteCount() < 10 && !deadline.hasExpired())
        std::this_thread::yield();
    ASSERT_GE(rig.Script->WriteCount(), 10);
    QElapsedTimer closing;
    closing.start();
    // Destroying the form has to stop the thread before it returns; the checks below count on no
    // further writes.
    rig.Form.reset();
    // Half the queue, 1000 lines at one cycle pause each, is less than a full drain would need,
    // and closing must stay under half of even that.
    const int64_t drainMs = int64_t(Lines / 2) * classroom::TThreadForTCP_New::CycleMs;
    EXPECT_LT(closing.elapsed(), drainMs / 2) << "the queued lines were not all sent first";
    EXPECT_LT(rig.Script->WriteCount(), Lines / 2);
    EXPECT_FALSE(rig.Script->Connected);
}

TEST(ClassMainForm, ReleaseStepRunsEveryTickAfterTheDispatch)
{
    QStringList order;
    TFormRig rig;
    rig.Form->SetFrameHandler(3, [&](TMemoryStream&) { order.append("frame"); });
    rig.Form->OnReleaseStep = [&] { order.append("release"); };
    rig.Hear(Frame(3, U32(0)));
    // No frame arrives in this second tick, yet the release step runs again, which gives the
    // second release in the list.
    rig.Cycle();
    EXPECT_EQ(order, (QStringList{"frame", "release", "release"}));
}

} // namespace
