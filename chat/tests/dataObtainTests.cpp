/*
 * Checks the class data link at two levels. Some tests hand byte strings to TakeBytes on a thread
 * that never runs, then read its pending status lines and gathered lists to see how the frames
 * were cut. The fixture tests run the thread for real, against closed ports or a scripted loopback
 * server, and record what OnSendOut reports. A good exchange goes from challenge to result,
 * request and paged answer, and the status lines keep that order, so whole lists are compared.
 */
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

#include "chat/UserDataObtainUnit.h"
#include "chat/tests/classDataScript.h"
#include "common/handshake.h"

using chat::TDataObtain;
using chat::test::ChallengeFrame;
using chat::test::ClassDataFrame;
using chat::test::ClassMemberRecord;
using chat::test::ClassRecord;
using chat::test::Deflate;
using chat::test::MemberRecord;
using chat::test::PageFrames;
using chat::test::ResultFrame;
using chat::test::TClassDataServer;
using chat::test::Utf16BeBytes;

namespace {
const QByteArray SomeChallenge("0123456789abcdef");

// A thread that is never started: TakeBytes is driven by the test.
struct TIdleObtain {
    QPointer<TDataObtain> Thread = new TDataObtain(true);
    ~TIdleObtain() { delete Thread.data(); }
    TDataObtain* operator->() const { return Thread.data(); }
    // Reading does not empty the list: later checks step over the lines already seen with mid(6)
    // and mid(9).
    QStringList Status() const { return Thread->PendingStatus(); }
};

// Lines of three members, the second one's name ending early at a CR.
QByteArray ThreeMembers()
{
    return MemberRecord(1, QStringLiteral("张老师"), 5000, 3, 1, "t1") +
           MemberRecord(2, Utf16BeBytes(QStringLiteral("李四")) + QByteArray("\x00\x0d\x00y", 4),
                        1200, 0, 0, "s2") +
           MemberRecord(3, QStringLiteral("王五"), 80, 7, 0, "s3");
}
// The fields keep their record order, joined by backquotes. The second name stops before the CR,
// so neither it nor the "y" behind it shows up.
const QStringList ThreeMemberLines = {QStringLiteral("1`张老师`5000`3`1`t1"),
                                      QStringLiteral("2`李四`1200`0`0`s2"),
                                      QStringLiteral("3`王五`80`7`0`s3")};

// A started thread against a server, its events recorded.
class DataObtainLink : public ::testing::Test {
protected:
    // No event loop runs here, so the deferred delete has to be sent by hand; the QPointer turning
    // null is the sign that the thread object is gone. A test that closed its thread itself
    // arrives with a null pointer and passes straight through.
    void TearDown() override
    {
        if (thread)
            thread->CloseThread();
        EXPECT_TRUE(loopback::WaitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return thread.isNull();
        })) << "the thread frees itself";
    }
    void start(const QString& Addresses)
    {
        thread = new TDataObtain(true);
        thread->UserName = "me7";
        thread->OnSendOut = [this](int32_t Head, const QString& Msg) {
            events << QString::number(Head) + ' ' + Msg;
            // Only an accepted proof leads to a request, so a refused link leaves the server's
            // request list empty.
            if (Head == 2 && Msg == "1")
                thread->GetTeacherAndClassmatesInfo(900); // written inside the status call
        };
        thread->SetConnectionInfo(Addresses);
        // Started last, so that the handler and the addresses are in place before the thread runs.
        thread->start();
    }
    bool waitForEvents(qsizetype Count)
    {
        return loopback::WaitUntil([&] { return events.size() >= Count; });
    }

    QPointer<TDataObtain> thread;
    QStringList events;
};
} // namespace

TEST(DataObtain, AddressesEndWithABackquoteAndTheLastUnfinishedEntryIsDropped)
{
    TIdleObtain t;
    // The spaces around the first entry are trimmed. The third address has no closing backquote
    // and is dropped, although it is otherwise well formed.
    t->SetConnectionInfo(" 10.0.0.1 7000 `10.0.0.2 7001`10.0.0.3 7002");
    EXPECT_EQ(t->ConnectionAddress, (QStringList{"10.0.0.1 7000", "10.0.0.2 7001"}));
    // A new list replaces the old one, even when nothing in it is usable.
    t->SetConnectionInfo("no backquote");
    EXPECT_TRUE(t->ConnectionAddress.isEmpty());
}

TEST(DataObtain, TheRequestsAreTheirExactFrames)
{
    // The little-endian length counts the type byte and the payload but not itself: 1 + 4 gives 5.
    // Then come type 2 and 900 = 0x384 as 84 03 00 00.
    EXPECT_EQ(TDataObtain::TeachersAndClassmatesRequest(900).toHex(), "0500000002"
                                                                      "84030000");
    // Here the length is 1 + 4 + 2 = 7, and the class id is a signed 16-bit value, so -2 becomes
    // fe ff.
    EXPECT_EQ(TDataObtain::ClassRequest(900, -2).toHex(), "0700000003"
                                                          "84030000"
                                                          "feff");
    EXPECT_EQ(TDataObtain::ProofAnswer("12345678").toHex(), "0900000001"
                                                            "3132333435363738");
}

TEST(DataObtain, TheChallengeIsCutAsAFrameWhateverTheReadsLookLike)
{
    const QByteArray stream = ChallengeFrame(SomeChallenge) + ResultFrame(1);
    // Both ends are included, so an empty read before or after the whole stream must do no harm
    // either.
    for (qsizetype split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        TIdleObtain t;
        t->TakeBytes(stream.left(split));
        t->TakeBytes(stream.mid(split));
        EXPECT_EQ(t.Status(), (QStringList{"1 Ok", "2 1"}));
    }
    // Any other first frame, a challenge of another size, a length of 0 or one past the
    // buffer end the link.
    const QByteArray broken[] = {
        ResultFrame(1), ChallengeFrame(SomeChallenge.left(15)),
        QByteArray("\x00\x00\x00\x00\x01", 5),
        QByteArray("\x01\x58\x02\x00\x01", 5), // 153,601 bytes announced
    };
    for (const QByteArray& bytes : broken) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        TIdleObtain t;
        // The good result frame behind each broken one would add a "2 1" line if reading went on.
        // The oversized frame fails on its announced length alone, as far fewer bytes follow it.
        t->TakeBytes(bytes + ResultFrame(1));
        EXPECT_EQ(t.Status(), QStringList{"4 Faild"});
        EXPECT_EQ(t->Stage, 0);
        t->TakeBytes(ResultFrame(1));
        EXPECT_EQ(t.Status(), QStringList{"4 Faild"}); // nothing more is handled
    }
}

TEST(DataObtain, PagesGatherAnAnswerAndAFirstPageStartsANewOne)
{
    TIdleObtain t;
    t->TakeBytes(ChallengeFrame(SomeChallenge) + ResultFrame(0));
    EXPECT_EQ(t->Stage, 0); // refused: idle
    // A refused result does not close the reader: pages that come afterwards are still gathered,
    // each reported as "3 page count", with "5 Finish" after the last.
    t->TakeBytes(PageFrames(3, Deflate(ThreeMembers()), 3));
    EXPECT_EQ(t.Status(), (QStringList{"1 Ok", "2 0", "3 1 3", "3 2 3", "3 3 3", "5 Finish"}));
    EXPECT_EQ(t->allUserList, ThreeMemberLines);

    // A page 1 of a second answer, its first page before the damaged stream's end: the
    // stream begins again and its whole records are kept.
    const QByteArray second = Deflate(MemberRecord(4, QStringLiteral("赵六"), 10, 1, 0, "s4") +
                                      MemberRecord(5, QStringLiteral("钱七"), 20, 1, 0, "s5"));
    QByteArray damaged = second;
    // With the tail cut off, only the first record can be read whole, so member 4 is kept and
    // member 5 is not.
    damaged.chop(6); // the end of the stream and its check are gone
    // Page 1 of 2 of an answer that is never finished.
    t->TakeBytes(ClassDataFrame(3, QByteArray("\x01\x00\x02\x00", 4) + Deflate("lost").left(5)));
    // This page 1 must throw away the five bytes gathered just before; left in front, they would
    // spoil the new stream.
    t->TakeBytes(PageFrames(3, damaged, 1));
    // A new answer adds its lines behind the three of the first one instead of replacing them.
    EXPECT_EQ(t->allUserList.mid(3), (QStringList{QStringLiteral("4`赵六`10`1`0`s4")}));
    // Damage is not reported as a failure: the answer still ends with "5 Finish".
    EXPECT_EQ(t.Status().mid(6), (QStringList{"3 1 2", "3 1 1", "5 Finish"}));

    // Class data: classes and members accumulate; unknown kinds are skipped.
    const QByteArray classes = ClassRecord(11, QStringLiteral("一班"), "t1") +
                               QByteArray(1, '\x09') + ClassMemberRecord(11, "s2") +
                               ClassMemberRecord(11, "s3");
    // The stray kind byte 9 is passed over alone, and the member records right behind it are still
    // read.
    t->TakeBytes(PageFrames(4, Deflate(classes), 2));
    t->TakeBytes(PageFrames(4, Deflate(ClassRecord(12, QStringLiteral("二班"), "t9")), 1));
    EXPECT_EQ(t->groupChatList,
              (QStringList{QStringLiteral("11`一班`t1"), QStringLiteral("12`二班`t9")}));
    EXPECT_EQ(t->groupUserList, (QStringList{"11`s2", "11`s3"}));
    // Class data reports no single pages, just one "6 Finish" per answer, even for the one sent in
    // two pages.
    EXPECT_EQ(t.Status().mid(9), (QStringList{"6 Finish", "6 Finish"}));
}

TEST(DataObtain, TheEndOfTheExchangeStopsTheFramesBehindIt)
{
    struct Case {
        uint8_t type;
        const char* status;
    };
    for (const Case& c : {Case{5, "7 Finish"}, Case{7, "9 finish"}}) {
        TIdleObtain t;
        // Everything comes in one read, so the members behind the end frame are already buffered
        // when it is handled. A type 6 frame, in contrast, does not stop the reading.
        t->TakeBytes(ChallengeFrame(SomeChallenge) + ResultFrame(1) + ClassDataFrame(6, "raw") +
                     ClassDataFrame(c.type, "") + PageFrames(3, Deflate(ThreeMembers()), 1));
        EXPECT_EQ(t.Status(), (QStringList{"1 Ok", "2 1", "8 3", c.status}));
        EXPECT_TRUE(t->allUserList.isEmpty());
        t->TakeBytes(PageFrames(3, Deflate(ThreeMembers()), 1));
        EXPECT_TRUE(t->allUserList.isEmpty());
    }
}

TEST_F(DataObtainLink, DeadAddressesAreTriedOnceEachThenTheFetchFails)
{
    const int dead1 = loopback::ClosedPort(), dead2 = loopback::ClosedPort();
    // Two ports where nothing listens enclose three malformed entries: no port, port 0 and a port
    // that is not a number. The whole list yields a single failure line.
    start(QStringLiteral("127.0.0.1 %1`no-port`127.0.0.1 0`127.0.0.1 x`127.0.0.1 %2`")
              .arg(dead1)
              .arg(dead2));
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, QStringList{"4 Faild"});
    EXPECT_TRUE(thread->ConnectionAddress.isEmpty());
    EXPECT_EQ(thread->Stage, 0);
}

TEST_F(DataObtainLink, AWholeFetchAgainstTheScriptedServer)
{
    for (bool coalesced : {false, true}) {
        SCOPED_TRACE(coalesced);
        TClassDataServer server;
        // Run both ways, because a result sent along with the challenge can already be waiting
        // when the challenge is handled.
        server.SendResultWithChallenge = coalesced;
        server.Members = ThreeMembers();
        server.MemberPages = 3;
        events.clear();
        start(server.Address());
        ASSERT_TRUE(waitForEvents(6)) << events.join('|').toStdString();
        EXPECT_EQ(events, (QStringList{"1 Ok", "2 1", "3 1 3", "3 2 3", "3 3 3", "5 Finish"}));
        EXPECT_EQ(server.Requests(), QStringList{"school 900"});
        {
            // The thread is still running at this point, so its lists are read under their lock.
            const std::lock_guard<std::mutex> lock(thread->ListLock);
            EXPECT_EQ(thread->allUserList, ThreeMemberLines);
        }
        // Closed inside the loop, because the next start() overwrites the pointer and TearDown
        // would then wait for the last thread only.
        thread->CloseThread();
        ASSERT_TRUE(loopback::WaitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return thread.isNull();
        }));
    }
}

TEST_F(DataObtainLink, AWrongProofIsRefusedAndTheThreadStaysIdleUntilClosed)
{
    TClassDataServer server;
    // The server now checks the proof against a different key. The connection itself works, which
    // gives "1 Ok" before the refusal.
    server.Settings.ClassDataKey += "-other";
    start(server.Address());
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events, (QStringList{"1 Ok", "2 0"}));
    EXPECT_EQ(thread->Stage, 0);
    // A refusal is not a failed link: there is no "4 Faild", and the thread runs on until TearDown
    // closes it.
    EXPECT_TRUE(thread->isRunning());
    EXPECT_TRUE(server.Requests().isEmpty());
}
