// The relay dispatcher: one frame a tick in arrival order, the hello and its repeated
// registration, the announcement results, frame 52 and the watch button, frames of components
// that do not exist, the end of the program, the roster line, and a message box that leaves
// the link free.
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "chat/FrameGonggaoShow.h"
#include "chat/FrameGroupList.h"
#include "chat/FrameLookOn.h"
#include "chat/chatStore.h"
#include "chat/localClient.h"
#include "chat/relayDispatch.h"
#include "chat/tests/chatEntriesSupport.h"
#include "chat/tests/relayPeer.h"
#include "chat/tests/rosterSupport.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

using chat::TRelayDispatcher;
using chat::test::Hex;
using chat::test::RelayFrame;
using chat::test::TBody;

namespace relaydispatch_test {

// Sets a dispatcher on the roster fixture's State and on a host that records its calls as strings.
// Tests put frames straight into ReceiveFrameList, so most need no link. Host is declared before
// Dispatcher because the dispatcher's initializer uses it.
struct TDispatch : chat::test::TRosterFixture {
    chat::test::TRecordingHost Host;
    TRelayDispatcher Dispatcher{State, Host};

    TDispatch()
    {
        // In manual mode time moves only through Advance, so ticks happen exactly where a test
        // asks for them, or where it calls Timer1Timer directly.
        Dispatcher.Timer1.SetManual();
        Dispatcher.RegisterTimer.SetManual();
        Dispatcher.Roster = Panel.get();
        // The recorder is shared by the whole process; without this, messages of an earlier test
        // would count in the next one.
        MessageRecorder()->Clear();
    }
    // The destructor body runs before the members and the base are destroyed, so a link started by
    // a test is stopped while State, which its thread uses, still exists.
    ~TDispatch() { chat::StopRelayLink(State); }

    // A frame of Type with Body, as the link stores it.
    void Arrive(uint8_t Type, const QByteArray& Body = {})
    {
        std::lock_guard lock(State.FrameListLock);
        // The type is the first payload byte. Arrive(42, Result(5, 0)) stores a length of 9: the
        // type and two four-byte numbers.
        State.ReceiveFrameList.push_back(RelayFrame(QByteArray(1, char(Type)) + Body));
    }
    QList<QByteArray> Queued()
    {
        std::lock_guard lock(State.FrameListLock);
        return QList<QByteArray>(State.SendFrameList.begin(), State.SendFrameList.end());
    }
    // Counts received frames the dispatcher has not taken yet, not the ones queued for sending.
    size_t Waiting()
    {
        std::lock_guard lock(State.FrameListLock);
        return State.ReceiveFrameList.size();
    }
};

QByteArray Result(int32_t Id, int32_t Code)
{
    return TBody().U32(uint32_t(Id)).U32(uint32_t(Code));
}

// Frame 52's body: a member, its game, the state and the result characters (none when empty).
QByteArray ChessStatus(int32_t Member, uint16_t Server, uint16_t Game, uint8_t State,
                       const QByteArray& Text = {})
{
    TBody b;
    // The fixed part is 9 bytes. A text adds its own two-byte length and its characters, so "6
    // 3.5:184" makes 9 + 2 + 9 = 20. Without text even that length is left out.
    b.U32(uint32_t(Member)).U16(Server).U16(Game).U8(State);
    if (!Text.isEmpty())
        b.U16(uint32_t(Text.size())).Raw(Text);
    return b;
}

// A message service that runs Action while its box is "open".
class TOpenBox : public TMessageService {
public:
    std::function<void()> Action;
    // Runs Action on the caller's stack, so whatever it does happens while the dispatcher is still
    // handling the frame. An exception from Action leaves through Show in the same way.
    TModalResult Show(const TMessageRecord&) override
    {
        if (Action)
            Action();
        return mrOk;
    }
};

// Puts back the recorder the test main installed.
struct TServiceSwap {
    // Initialized before the constructor body installs New, so it holds the former service. New
    // must outlive the swap: declare the box first, and reverse destruction restores the old
    // service before the box goes.
    TMessageService* Old = MessageService();
    explicit TServiceSwap(TMessageService& New) { SetMessageService(&New); }
    ~TServiceSwap() { SetMessageService(Old); }
};

} // namespace relaydispatch_test

using namespace relaydispatch_test;

TEST(RelayDispatch, FramesArrivingTogetherAreHandledOneATickInOrder)
{
    TDispatch t;
    t.Arrive(98);
    t.Arrive(42, Result(5, 0));
    t.Arrive(42, Result(5, 3));
    t.Dispatcher.Timer1.Start();
    t.Dispatcher.Timer1.Advance(TRelayDispatcher::Timer1Interval);
    // Only the first of three waiting frames has been handled, so the two results have shown
    // nothing yet.
    EXPECT_EQ(t.Host.Calls, QStringList{"front"});
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    t.Dispatcher.Timer1.Advance(TRelayDispatcher::Timer1Interval);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("服务器繁忙，请稍后修改")});
    t.Dispatcher.Timer1.Advance(TRelayDispatcher::Timer1Interval);
    EXPECT_EQ(MessageRecorder()->Texts(), (QStringList{QStringLiteral("服务器繁忙，请稍后修改"),
                                                       QStringLiteral("您没有权限修改")}));
    EXPECT_EQ(t.Waiting(), 0u);
    EXPECT_TRUE(t.Dispatcher.Timer1.Enabled());
    // The timer is switched off and on around each frame; its interval must come through that
    // unchanged.
    EXPECT_EQ(TRelayDispatcher::Timer1Interval, t.Dispatcher.Timer1.Interval());
}

TEST(RelayDispatch, HelloRegistersAgainEveryFiveSecondsUntilTheOwnInformation)
{
    TDispatch t;
    t.Arrive(1);
    t.Dispatcher.Timer1Timer();
    // No link runs here, so nothing drains the send list and it holds all the registrations made
    // so far.
    EXPECT_EQ(t.Queued(), QList<QByteArray>{Hex("0200 0401")});
    // One millisecond short of the interval nothing may be added; the next one brings the second
    // registration.
    t.Dispatcher.RegisterTimer.Advance(TRelayDispatcher::RegisterInterval - 1);
    EXPECT_EQ(t.Queued().size(), 1);
    t.Dispatcher.RegisterTimer.Advance(1);
    EXPECT_EQ(t.Queued(), (QList<QByteArray>{Hex("0200 0401"), Hex("0200 0401")}));

    t.Arrive(3, TBody().U32(7));
    t.Dispatcher.Timer1Timer();
    EXPECT_TRUE(t.Dispatcher.SelfInfoArrived());
    // Three more intervals would add three registrations if the own information had not ended the
    // repetition.
    t.Dispatcher.RegisterTimer.Advance(3 * TRelayDispatcher::RegisterInterval);
    EXPECT_EQ(t.Queued().size(), 2);
}

TEST(RelayDispatch, AnnouncementResultsShowTheirMessages)
{
    struct TCase {
        uint8_t Type;
        int32_t Code;
        // Type 44 reports only while the announcement list exists: code 1 gives a message with the
        // list and none without it. Type 42 reports without a list.
        bool ListMade;
        const char* Message; // empty: none
    };
    const TCase cases[] = {
        {42, 0, false, "服务器繁忙，请稍后修改"},
        {42, 1, false, ""},
        {42, 3, false, "您没有权限修改"},
        {42, 4, false, ""},
        {44, 0, true, "服务器繁忙，请稍后修改"},
        {44, 1, true, "修改成功"},
        {44, 2, true, ""},
        {44, 3, true, "您没有权限修改"},
        {44, 4, true, "修改次数过多，请不要频繁修改"},
        {44, 1, false, ""},
    };
    for (const TCase& c : cases) {
        // The type is converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << int(c.Type) << " " << c.Code << " " << c.ListMade);
        TDispatch t;
        std::unique_ptr<chat::TGonggaoShowF> list;
        // Declared after the fixture, so the list is destroyed before the State and Host it was
        // built on.
        if (c.ListMade) {
            list = std::make_unique<chat::TGonggaoShowF>(t.State, nullptr, t.Host);
            t.Dispatcher.AnnouncementList = list.get();
        }
        t.Arrive(c.Type, Result(9, c.Code));
        t.Dispatcher.Timer1Timer();
        const QString message = QString::fromUtf8(c.Message);
        EXPECT_EQ(MessageRecorder()->Texts(),
                  message.isEmpty() ? QStringList() : QStringList{message});
    }
}

TEST(RelayDispatch, GameStatusSetsTheWatchButtonOfTheShownMemberAndEndsTheWatch)
{
    TDispatch t;
    chat::TSelfUserObj& shown = t.AddMember(5, QStringLiteral("s5"));
    t.AddMember(6, QStringLiteral("s6"));
    // The watch button follows the shown member alone: the frame for member 6 causes no call,
    // those for member 5 cause one each.
    t.State.ShownNode = &shown;

    t.Arrive(52, ChessStatus(6, 3, 8, 1));
    t.Dispatcher.Timer1Timer();
    EXPECT_TRUE(t.Host.Calls.isEmpty());

    t.Arrive(52, ChessStatus(5, 3, 8, 1));
    t.Arrive(52, ChessStatus(5, 3, 8, 0));
    t.Dispatcher.Timer1Timer();
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(t.Host.Calls, (QStringList{"lookon 1", "lookon 0"}));

    // The result text reaches the watching frame once it exists.
    chat::TGameLookOnFrame watch;
    // Server 3 and game 8 are the ones the next frame carries. That frame is about member 6, who
    // is not shown, so the result reaches the watch by its game and not by the member.
    watch.FNowServerID = 3;
    watch.FNowGameID = 8;
    t.Dispatcher.WatchFrame = &watch;
    t.Arrive(52, ChessStatus(6, 3, 8, 2, "6 3.5:184"));
    t.Dispatcher.Timer1Timer();
    // The watch window itself is never shown, so isVisible would be false; isVisibleTo asks
    // whether the panel would appear along with it.
    EXPECT_TRUE(watch.GameEndPanel->isVisibleTo(&watch));
    EXPECT_EQ(watch.GameResultLabel->text(), QStringLiteral("黑胜"));
    // The text gives white's number first and black's after the colon, so 3.5:184 reads as black
    // 184 and white 3.5.
    EXPECT_EQ(watch.gameDetailLabel->text(), QStringLiteral("黑:184目,白:3.5目"));
}

TEST(RelayDispatch, FramesOfComponentsNotMadeAreDropped)
{
    TDispatch t;
    t.Dispatcher.Roster = nullptr;
    const QByteArray body = TBody().U32(1).U32(2).U16(3).U16(4).U8(5).U16(6);
    // The same 15-byte body serves known and unknown types alike; what matters is that a missing
    // target causes no call, no message and no answer.
    for (uint8_t type : {3, 23, 30, 40, 41, 43, 44, 45, 46, 47, 51, 52, 57, 58, 14, 0, 2, 200})
        t.Arrive(type, body);
    t.Arrive(7); // a frame that is its type alone
    {
        std::lock_guard lock(t.State.FrameListLock);
        t.State.ReceiveFrameList.push_back(QByteArray("\x01", 1)); // shorter than a header
    }
    // Ends only because a tick removes its frame even when there is nobody to handle it. A
    // malformed frame left at the front would keep this loop running.
    while (t.Waiting() > 0)
        t.Dispatcher.Timer1Timer();
    EXPECT_TRUE(t.Host.Calls.isEmpty());
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
    EXPECT_TRUE(t.Queued().isEmpty());

    // A watching frame made later, and gone again, takes frame 57 only while it exists.
    auto watch = std::make_unique<chat::TGameLookOnFrame>();
    t.Dispatcher.WatchFrame = watch.get();
    t.Arrive(57, TBody().U16(3).U16(uint16_t(-1)));
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("获取数据失败")});
    // WatchFrame is not reset by the test: the dispatcher has to notice by itself that the frame
    // is gone, and the second failure then adds no message.
    watch.reset();
    t.Arrive(57, TBody().U16(3).U16(uint16_t(-1)));
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(MessageRecorder()->Messages.size(), 1);
}

TEST(RelayDispatch, EndOfProgramStopsTheTicks)
{
    TDispatch t;
    t.Arrive(99);
    t.Arrive(98);
    t.Dispatcher.Timer1.Start();
    t.Dispatcher.Timer1.Advance(TRelayDispatcher::Timer1Interval * 5);
    EXPECT_EQ(t.Host.Calls, QStringList{"end"});
    EXPECT_FALSE(t.Dispatcher.Timer1.Enabled());
    // Even a direct call does nothing after the end, so the frame 98 behind it is never handled
    // and "front" does not appear.
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(t.Host.Calls, QStringList{"end"});
}

TEST(RelayDispatch, OneRosterLineATickAlsoWithoutFrames)
{
    TDispatch t;
    // A tick takes one line from the roster's list whether or not a frame is waiting: the first
    // tick below has no frame, the second handles a frame and a line together.
    t.Panel->localCmdList << QStringLiteral("nothing`1") << QStringLiteral("nothing`2");
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(t.Panel->localCmdList, QStringList{QStringLiteral("nothing`2")});
    t.Arrive(98);
    t.Dispatcher.Timer1Timer();
    EXPECT_TRUE(t.Panel->localCmdList.isEmpty());
    EXPECT_EQ(t.Host.Calls, QStringList{"front"});
}

TEST(RelayDispatch, TheTimerRestsWhileAFrameIsHandledAndComesBackAfterAFailure)
{
    TDispatch t;
    TOpenBox box;
    TServiceSwap swap(box);
    // Starts as true so that the check below fails if the box is never opened.
    bool enabledInside = true;
    box.Action = [&] {
        enabledInside = t.Dispatcher.Timer1.Enabled();
        // The exception must not escape the tick. The timer has to be on again afterwards, or no
        // later frame would be handled, and the failed frame is not kept for another try.
        throw std::runtime_error("the box failed");
    };
    t.Arrive(42, Result(1, 0));
    t.Dispatcher.Timer1.Start();
    t.Dispatcher.Timer1.Advance(TRelayDispatcher::Timer1Interval);
    EXPECT_FALSE(enabledInside);
    EXPECT_TRUE(t.Dispatcher.Timer1.Enabled());
    EXPECT_EQ(t.Waiting(), 0u);
}

TEST(RelayDispatch, AnOpenBoxLeavesTheLinkReadingAndSending)
{
    TDispatch t;
    chat::test::TRelayPeer peer;
    ASSERT_TRUE(chat::StartRelayLink(t.State, peer.Port(), {}));
    // The hello.
    QElapsedTimer clock;
    clock.start();
    while (t.Waiting() == 0 && clock.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(t.Waiting(), 1u);
    // Answers the hello with the registration, the first frame the peer receives. The register
    // timer is manual, so no repeat can disturb the count of two below.
    t.Dispatcher.Timer1Timer();
    ASSERT_TRUE(peer.WaitReceived(1));

    peer.Push(RelayFrame(TBody().U8(42).U32(1).U32(0)));
    clock.restart();
    while (t.Waiting() == 0 && clock.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(t.Waiting(), 1u);

    TOpenBox box;
    TServiceSwap swap(box);
    bool received = false;
    bool sent = false;
    // Runs inside the tick that handles frame 42. Frame 98 (hex 62) can only arrive if the
    // dispatcher does not hold FrameListLock here: the lock is recursive, so this thread would
    // pass, but the link's thread would be blocked.
    box.Action = [&] {
        peer.Push(RelayFrame(Hex("62")));
        chat::SendCmd(t.State, 50);
        QElapsedTimer open;
        open.start();
        while (t.Waiting() == 0 && open.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        received = t.Waiting() == 1;
        // Two in all: the registration and command 50, which the link's thread writes while the
        // box is still open.
        sent = peer.WaitReceived(2);
    };
    t.Dispatcher.Timer1Timer();
    EXPECT_TRUE(received);
    EXPECT_TRUE(sent);
    // The frame that came in meanwhile is the next tick's.
    t.Dispatcher.Timer1Timer();
    EXPECT_EQ(t.Host.Calls, QStringList{"front"});
}

TEST(RelayDispatch, RosterWordsReachTheDetailPane)
{
    TDispatch t;
    chat::TSelfUserObj& member = t.AddMember(5, QStringLiteral("s5"));
    // Of these words only userinfo with a member reaches the host. The same word without a member,
    // and the other two words, leave no call.
    t.Dispatcher.TreatRosterWord({&member, nullptr}, QStringLiteral("userinfo`"));
    t.Dispatcher.TreatRosterWord({nullptr, nullptr}, QStringLiteral("userinfo`"));
    t.Dispatcher.TreatRosterWord({&member, nullptr}, QStringLiteral("fabugonggao`3"));
    t.Dispatcher.TreatRosterWord({&member, nullptr}, QStringLiteral("other`3"));
    t.Dispatcher.TreatChatViewWord(1, QString()); // no chat view: nothing
    t.Dispatcher.TreatChatViewWord(2, QString());
    EXPECT_EQ(t.Host.Calls, QStringList{"userinfo 5"});
}

TEST(RelayDispatch, TheChatViewAtItsTopAsksForOlderMessagesOfItsChat)
{
    chat::test::TChatTool tool;
    // The 25 messages are a minute apart, from 8:01 to 8:25, and carry the chat number 12 that is
    // passed to ShowChatInfo.
    for (int i = 1; i <= 25; ++i)
        ASSERT_GT(tool.Store->InsertGroupMessage(5, 7, QDateTime(QDate(2024, 3, 1), QTime(8, i)),
                                                 "g" + QString::number(i), 1, 1, 12, 900, "x", "1"),
                  0);
    chat::TGroupChatFrame groups(tool.State, *tool.Conversations, tool.Host);
    chat::TUserListPanel roster(tool.State, tool.Store.get(), chat::TClassDataConfig{}, nullptr,
                                false);
    roster.Conversations = tool.Conversations.get();
    TRelayDispatcher dispatcher(tool.State, tool.Host);
    // The dispatcher gets its panes as pointers. A word from the chat view passes through it to
    // the chat whose older messages are wanted, so the panes must be set before the word comes.
    dispatcher.Roster = &roster;
    dispatcher.ChatView = tool.View.get();
    dispatcher.GroupList = &groups;
    groups.ShowChatInfo(12);
    ASSERT_EQ(tool.Shown().size(), 20);
    // Word 2 loads nothing. Word 1 adds the five older messages to the 20 shown at first, and the
    // oldest, g1, becomes the first line.
    dispatcher.TreatChatViewWord(2, QString());
    EXPECT_EQ(tool.Shown().size(), 20);
    dispatcher.TreatChatViewWord(1, QString());
    EXPECT_EQ(tool.Shown().size(), 25);
    EXPECT_EQ(tool.Shown().first(), "2g1");
}
