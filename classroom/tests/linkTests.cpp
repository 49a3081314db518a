// The classroom link: reassembly of received frames, the log-in, the hello, the command lines
// and their request frames, and what a failed write does.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <gtest/gtest.h>
#include <thread>

#include "classTestUtil.h"
#include "classroom/TCPCon_Thread.h"

using namespace class_test;
using classroom::TFrameAssembler;
using classroom::TThreadForTCP_New;

namespace {

// A link thread on a scripted transport, connected and logged in, cycles run by hand.
struct TLinkRig {
    // The script is shared with the socket that the link owns, so a test can feed reads, make
    // writes fail and inspect what was written while the link holds its end.
    std::shared_ptr<TScript> Script = std::make_shared<TScript>();
    std::unique_ptr<TThreadForTCP_New> Link;
    QStringList Errors;

    // With StartsOnConnect off, ConnecteTo connects and logs in without starting the thread, so
    // each RunCycle call is one exact step. The error callback keeps a pointer to this rig, so a
    // rig must stay where it was built.
    explicit TLinkRig(const QString& Name = "abc", const QString& Password = "12345")
    {
        Link = std::make_unique<TThreadForTCP_New>(std::make_unique<TScriptedSocket>(Script));
        Link->StartsOnConnect = false;
        Link->theRID = 77;
        Link->OnSendError = [this](const QString& m) { Errors.append(m); };
        Link->SetUserInfo(Name, Password);
        Link->SetIPAndPort("127.0.0.1", "8004");
    }
    // The bodies taken from the link after one cycle, as text of their bytes.
    QList<QByteArray> Poll()
    {
        // One cycle runs first, then the queue is drained until CheckForData gives nothing. A body
        // is the frame without its four-byte length, so it begins with the code byte.
        Link->RunCycle();
        QList<QByteArray> bodies;
        while (auto f = Link->CheckForData())
            bodies.append(f->Bytes());
        return bodies;
    }
    // What the client wrote after the log-in.
    QList<QByteArray> Requests()
    {
        // The lock is the script's own, since a link thread may be writing at the same time. The
        // first write is the log-in, which ConnecteTo sends, so it is skipped; with no writes at
        // all the result is empty.
        std::lock_guard l(Script->Lock);
        return Script->Writes.mid(1);
    }
};

// Spells expected bytes as they travel. Lengths and numbers are little-endian, so 0b000000 is 11.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Reads and Polls run side by side: the n-th poll lists what is complete after the n-th read, and
// an empty list means the frame is still partial.
struct TReassemblyCase {
    const char* Name;
    QList<QByteArray> Reads;        // one element a read
    QList<QList<QByteArray>> Polls; // the bodies each poll delivers
    bool Closes;                    // the link is closed and declared lost
};

TEST(ClassLink, ReassemblesFramesHoweverTheReadsCutThem)
{
    // Frame a is ten bytes: a length of 6, the code 7 and five letters. Cuts at 5 and 7 therefore
    // fall after the code and inside the text. Frame b is the shortest that carries anything, a
    // length of 1 and its code.
    const QByteArray a = Frame(7, "hello");
    const QByteArray b = Frame(10);
    const QByteArray bodyA = QByteArray(1, 7) + "hello";
    const QByteArray bodyB(1, 10);
    // The last two cases break the stream. A zero length still lets the frame before it through
    // but not the one after it. A length of BufferSize - 3 plus its four-byte prefix is one byte
    // more than the buffer holds, so it is refused from the prefix alone.
    const QList<TReassemblyCase> cases = {
        {"two frames in one read", {a + b}, {{bodyA, bodyB}}, false},
        {"one frame over three reads",
         {a.left(5), a.mid(5, 2), a.mid(7)},
         {{}, {}, {bodyA}},
         false},
        {"prefix split after 1 byte", {a.left(1), a.mid(1)}, {{}, {bodyA}}, false},
        {"prefix split after 2 bytes", {a.left(2), a.mid(2) + b}, {{}, {bodyA, bodyB}}, false},
        {"prefix split after 3 bytes", {a.left(3), a.mid(3)}, {{}, {bodyA}}, false},
        {"a frame and the start of the next", {a + b.left(2), b.mid(2)}, {{bodyA}, {bodyB}}, false},
        {"length 0", {a + U32(0) + b}, {{bodyA}}, true},
        {"length beyond the buffer",
         {U32(uint32_t(TFrameAssembler::BufferSize - 3)) + "x"},
         {{}},
         true},
    };
    for (const TReassemblyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TLinkRig rig;
        ASSERT_TRUE(rig.Link->ConnecteTo());
        for (const QByteArray& r : c.Reads)
            rig.Script->Say(r);
        // All reads are scripted beforehand and each poll runs a single cycle, so the expected
        // lists also pin down that a cycle takes one read.
        for (const QList<QByteArray>& expected : c.Polls)
            EXPECT_EQ(rig.Poll(), expected);
        // A broken stream counts as lost at the first cycle after its frames were taken.
        rig.Link->RunCycle();
        EXPECT_EQ(bool(rig.Link->CurrentDisConnected), c.Closes);
        EXPECT_EQ(rig.Script->Closes > 0, c.Closes);
    }
}

TEST(ClassLink, LargestFrameTheBufferHoldsIsDelivered)
{
    TLinkRig rig;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    // Prefix and body together fill the buffer exactly, the upper edge of what is accepted.
    const QByteArray body(qsizetype(TFrameAssembler::BufferSize - 4), 'v');
    const QByteArray frame = U32(uint32_t(body.size())) + body;
    // Reads of any size, including one larger than the buffer's free room.
    rig.Script->Say(frame.left(1000));
    // After the first 1000 bytes the free room is BufferSize - 1000, and this read is five bytes
    // longer because of the small frame behind it. The assembler has to empty the buffer midway
    // and carry on with the rest.
    rig.Script->Say(frame.mid(1000) + Frame(10));
    EXPECT_TRUE(rig.Poll().isEmpty());
    const QList<QByteArray> got = rig.Poll();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0], body);
    EXPECT_EQ(got[1], QByteArray(1, 10));
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
}

TEST(ClassLink, AssemblerTakesReadsLargerThanItsBuffer)
{
    // A small buffer makes a read of many frames larger than the buffer itself.
    TFrameAssembler assembler(16);
    // The twenty frames carry 0 to 6 letters after the code, which makes 157 bytes in one read
    // against a buffer of 16. The changing lengths let frames straddle the buffer's end at
    // different places.
    QByteArray stream;
    for (int i = 0; i < 20; ++i)
        stream += Frame(uint8_t(i), QByteArray(i % 7, char('a' + i)));
    QList<QByteArray> bodies;
    // The bytes are copied at once, because the pointer is only handed over for the call and the
    // assembler reuses its buffer for later frames.
    const auto sink = [&](const uint8_t* p, int64_t n) {
        bodies.append(QByteArray(reinterpret_cast<const char*>(p), qsizetype(n)));
    };
    EXPECT_TRUE(
        assembler.Feed(reinterpret_cast<const uint8_t*>(stream.constData()), stream.size(), sink));
    ASSERT_EQ(bodies.size(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(bodies[i], QByteArray(1, char(i)) + QByteArray(i % 7, char('a' + i)));
    // Nothing read and a need of -1 is the state between frames, when no prefix is known yet.
    EXPECT_EQ(assembler.BytesRead(), 0);
    EXPECT_EQ(assembler.BytesNeed(), -1);
    // A frame of 13 bytes does not fit 16 with its prefix and closes the stream for good.
    const QByteArray big = Frame(1, QByteArray(12, 'x'));
    EXPECT_FALSE(
        assembler.Feed(reinterpret_cast<const uint8_t*>(big.constData()), big.size(), sink));
    // These four bytes are a valid prefix, so the refusal can only come from the oversized frame
    // before them.
    EXPECT_FALSE(assembler.Feed(reinterpret_cast<const uint8_t*>(stream.constData()), 4, sink));
    EXPECT_EQ(bodies.size(), 20);
}

TEST(ClassLink, LoginCarriesNameAndPasswordByteForByte)
{
    TLinkRig rig("abc", "12345");
    // No cycle has run yet, so the write checked below comes from ConnecteTo itself.
    ASSERT_TRUE(rig.Link->ConnecteTo());
    EXPECT_EQ(rig.Script->Host, "127.0.0.1");
    EXPECT_EQ(rig.Script->Port, 8004);
    EXPECT_EQ(rig.Script->TimeoutMs, 5000);
    ASSERT_EQ(rig.Script->Writes.size(), 1);
    // The length 11 counts the code 01, then the name and the password, each behind a one-byte
    // length: 1 + (1 + 3) + (1 + 5).
    EXPECT_EQ(rig.Script->Writes[0], hex("0b000000"
                                         "01"
                                         "03616263"
                                         "053132333435"));
}

TEST(ClassLink, LoginThatTheFormatCannotCarryIsNeverSent)
{
    // Each row has one bad value and is otherwise usable, so the refusal has a single cause.
    const struct {
        const char* Why;
        QString Name, Password, Port;
    } cases[] = {
        {"empty password", "abc", "", "8004"},
        {"empty name", "", "12345", "8004"},
        {"name not ASCII", QString::fromUtf8("学生"), "12345", "8004"},
        {"password not ASCII", "abc", QString::fromUtf8("密码"), "8004"},
        {"name of 256 characters", QString(256, 'n'), "12345", "8004"},
        {"password of 256 characters", "abc", QString(256, 'p'), "8004"},
        {"port not a number", "abc", "12345", "80a4"},
        {"port out of range", "abc", "12345", "65536"},
        {"port 0", "abc", "12345", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TLinkRig rig(c.Name, c.Password);
        rig.Link->SetIPAndPort("127.0.0.1", c.Port);
        EXPECT_FALSE(rig.Link->ConnecteTo());
        // No connection attempt is counted either: name, password and port are checked before the
        // socket is touched.
        EXPECT_EQ(rig.Script->Connects, 0);
        EXPECT_TRUE(rig.Script->Writes.isEmpty());
    }
    // 255 characters is the most the one-byte lengths carry.
    TLinkRig longest(QString(255, 'n'), QString(255, 'p'));
    ASSERT_TRUE(longest.Link->ConnecteTo());
    const QByteArray login = longest.Script->Writes.value(0);
    // The body is the code, two length bytes and 510 characters, 513 in all. Byte 5 follows the
    // prefix and the code and is the name's length.
    EXPECT_EQ(login.left(4), U32(255 + 255 + 3));
    EXPECT_EQ(uint8_t(login[5]), 255);
}

TEST(ClassLink, RefusedConnectionFailsTheStart)
{
    TLinkRig rig;
    rig.Script->ConnectSucceeds = false;
    EXPECT_FALSE(rig.Link->ConnecteTo());
    EXPECT_TRUE(rig.Script->Writes.isEmpty());
}

TEST(ClassLink, HelloEveryEightiethCycleAndTheSixthUnansweredDeclaresTheLinkLost)
{
    TLinkRig rig;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    const QByteArray hello = hex("010000000b");
    int cycles = 0;
    // The target is a total since the start, not a number of further cycles, so the calls below
    // read as points on one time line.
    const auto runTo = [&](int n) {
        for (; cycles < n; ++cycles)
            rig.Link->RunCycle();
    };
    runTo(79);
    EXPECT_TRUE(rig.Requests().isEmpty());
    runTo(80);
    EXPECT_EQ(rig.Requests(), QList<QByteArray>{hello});
    // Hellos go out at cycles 80, 160, 240, 320 and 400. Five without a reply are still tolerated.
    runTo(400);
    EXPECT_EQ(rig.Requests().size(), 5);
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
    // A reply between hellos starts the count again.
    rig.Link->ReceiveHelloMsg();
    runTo(400 + 5 * 80);
    EXPECT_EQ(rig.Requests().size(), 10);
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
    // The reply at 400 cleared the count, so the hello at 880 is the sixth unanswered one. It is
    // still written, as the eleventh in all, and the link is lost in the same cycle.
    runTo(400 + 6 * 80);
    EXPECT_EQ(rig.Requests().size(), 11);
    EXPECT_TRUE(rig.Link->CurrentDisConnected);
    // A lost link does nothing more.
    runTo(400 + 8 * 80);
    EXPECT_EQ(rig.Requests().size(), 11);
}

TEST(ClassLink, CommandLinesSendTheirRequestsByteForByte)
{
    // Each row queues its command on a fresh, logged-in link. Where a request carries the user's
    // name it is the rig's abc, 616263. Rows with no bytes are commands that are dropped without
    // harm to the link.
    const struct {
        const char* Why;
        std::function<void(TThreadForTCP_New&)> Queue;
        QByteArray Sent; // empty: nothing is sent
    } cases[] = {
        {"line 1 enters the thread's room, not the line's",
         [](TThreadForTCP_New& t) {
             // The room is changed after queueing, and the 9 in the frame shows that it is read
             // when the line is sent. The rig's own 77 would show up if it were taken earlier.
             t.EnterARoom();
             t.theRID = 9;
         },
         hex("05000000"
             "02"
             "09000000")},
        {"line 2 leaves", [](TThreadForTCP_New& t) { t.LevelARoom(5); },
         hex("05000000"
             "03"
             "05000000")},
        {"line 3 homework received", [](TThreadForTCP_New& t) { t.NoticeReceivedWork(5); },
         hex("0c000000"
             "07"
             "05000000"
             "03000000"
             "616263")},
        {"line 4 chat", [](TThreadForTCP_New& t) { t.SendSpeakMsg(5, "aGk= x"); },
         hex("0f000000"
             "04"
             "05000000"
             "06000000"
             "61476b3d2078")},
        {"line 4 empty chat", [](TThreadForTCP_New& t) { t.SendSpeakMsg(5, ""); },
         hex("09000000"
             "04"
             "05000000"
             "00000000")},
        {"line 5 homework action",
         [](TThreadForTCP_New& t) { t.SendBoardActionToTeacher(5, "STEP B[pd]"); },
         hex("1a000000"
             "08"
             "05000000"
             "03000000"
             "616263"
             "0a000000"
             "5354455020425b70645d")},
        {"line 6 homework finished", [](TThreadForTCP_New& t) { t.FinishClassWork(5); },
         hex("05000000"
             "09"
             "05000000")},
        {"line 7 mute", [](TThreadForTCP_New& t) { t.DisableAUserSendMsg("zed", 10, 5); },
         hex("10000000"
             "0d"
             "05000000"
             "0a000000"
             "03000000"
             "7a6564")},
        {"line 8 black move", [](TThreadForTCP_New& t) { t.SendWeGoMsg(5, "B[pd]"); },
         hex("08000000"
             "17"
             "05000000"
             "01"
             "7064")},
        {"line 8 white move", [](TThreadForTCP_New& t) { t.SendWeGoMsg(5, "W[pd]"); },
         hex("08000000"
             "17"
             "05000000"
             "02"
             "7064")},
        {"line 8 move of one letter", [](TThreadForTCP_New& t) { t.SendWeGoMsg(5, "B[p]"); }, {}},
        {"line 8 move of three letters",
         [](TThreadForTCP_New& t) { t.SendWeGoMsg(5, "B[pdq]"); },
         {}},
        {"line 9 answer sends its first letter",
         [](TThreadForTCP_New& t) { t.SendAnswerToTeacher(5, "CD"); },
         hex("06000000"
             "1b"
             "05000000"
             "43")},
        {"line 9 without an answer",
         [](TThreadForTCP_New& t) { t.SendAnswerToTeacher(5, ""); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        TLinkRig rig;
        ASSERT_TRUE(rig.Link->ConnecteTo());
        c.Queue(*rig.Link);
        // A dropped command must leave the queue too, or this loop would not end. The few cycles
        // it takes stay far below 80, so no hello mixes with the expected bytes.
        while (rig.Link->QueuedCommands() > 0)
            rig.Link->RunCycle();
        QByteArray sent;
        // The writes are joined, so the check is on the bytes and not on how many writes carried
        // them.
        for (const QByteArray& w : rig.Requests())
            sent += w;
        EXPECT_EQ(sent.toHex(), c.Sent.toHex());
        EXPECT_FALSE(rig.Link->CurrentDisConnected);
    }
}

TEST(ClassLink, OneCommandLinePerCycleInQueueOrder)
{
    TLinkRig rig;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    rig.Link->LevelARoom(1);
    rig.Link->FinishClassWork(2);
    // Both lines are waiting, yet this cycle sends only the first.
    rig.Link->RunCycle();
    EXPECT_EQ(rig.Requests(), QList<QByteArray>{hex("050000000301000000")});
    rig.Link->RunCycle();
    EXPECT_EQ(rig.Requests(),
              (QList<QByteArray>{hex("050000000301000000"), hex("050000000902000000")}));
}

TEST(ClassLink, FailedWriteMarksTheLinkLostAndAFailedHomeworkActionIsTold)
{
    TLinkRig rig;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    // Set after connecting, as the log-in is a write as well and would fail first.
    rig.Script->WritesFail = true;
    rig.Link->SendBoardActionToTeacher(5, "Undo");
    rig.Link->RunCycle();
    EXPECT_EQ(rig.Errors, QStringList{"Error when send Stream..."});
    // A failed homework action is reported through OnSendError and leaves the link up. The leave
    // request below fails the same way but marks the link lost.
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
    rig.Link->LevelARoom(5);
    rig.Link->RunCycle();
    EXPECT_TRUE(rig.Link->CurrentDisConnected);

    // The hello is a write like any other.
    TLinkRig hello;
    ASSERT_TRUE(hello.Link->ConnecteTo());
    hello.Script->WritesFail = true;
    // The first hello is due at cycle 80, so this is the shortest run that reaches a failing write
    // without any command queued.
    for (int i = 0; i < 80; ++i)
        hello.Link->RunCycle();
    EXPECT_TRUE(hello.Link->CurrentDisConnected);
}

TEST(ClassLink, PeerThatClosesDeclaresTheLinkLostOnceItsFramesAreTaken)
{
    TLinkRig rig;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    rig.Script->Say(Frame(5));
    {
        std::lock_guard l(rig.Script->Lock);
        rig.Script->PeerClosed = true;
    }
    // The form may take the last frame only some ticks after the close was seen: until it
    // has, the link does not count as lost, so the frame is still dispatched.
    for (int i = 0; i < 3; ++i)
        rig.Link->RunCycle();
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
    // The cycle inside Poll runs before the frame is taken, so the link still counts as connected
    // just after it. The next cycle finds the queue empty and declares the loss.
    EXPECT_EQ(rig.Poll(), QList<QByteArray>({QByteArray(1, 5)}));
    EXPECT_FALSE(rig.Link->CurrentDisConnected);
    rig.Link->RunCycle();
    EXPECT_TRUE(rig.Link->CurrentDisConnected);
}

TEST(ClassLink, ThreadRunsItsCyclesAndEndsWhenDisconnected)
{
    TLinkRig rig;
    rig.Link->StartsOnConnect = true;
    ASSERT_TRUE(rig.Link->ConnecteTo());
    rig.Script->Say(Frame(10));
    // Wait, bounded, for the thread's own cycle to take the frame in.
    QDeadlineTimer deadline(5000);
    // Only the count is watched and the frame is left in the queue, because the end of the test
    // checks that closing discards it. The same five-second deadline covers both waits.
    while (rig.Link->QueuedFrames() == 0 && !deadline.hasExpired())
        std::this_thread::yield();
    EXPECT_EQ(rig.Link->QueuedFrames(), 1);
    EXPECT_TRUE(rig.Link->Running());
    rig.Link->DisConnecte();
    while (!rig.Link->Finished() && !deadline.hasExpired())
        std::this_thread::yield();
    // The thread ends by itself after DisConnecte, so the queue and the socket are checked only
    // once it reports that it has finished.
    EXPECT_TRUE(rig.Link->Finished());
    EXPECT_EQ(rig.Link->QueuedFrames(), 0);
    EXPECT_FALSE(rig.Script->Connected);
}

} // namespace
