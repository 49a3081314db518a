// The class-data server, read back by the chat tool's own fetch: the proof, both answers in
// pages, and the switches.
#include <gtest/gtest.h>

#include <QtEndian>

#include "../../tests/scriptedPeer.h"
#include "chat/UserDataObtainUnit.h"
#include "common/handshake.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/devServer.h"
#include "devserver/serverContext.h"
#include "devserver/wire.h"

namespace devserver::chat::test {

namespace {

using devserver::test::TScriptedPeer;
using devserver::test::TServerFixture;

// A connection to the class-data server with the chat tool's fetch reading what comes.
class TClassDataClient {
public:
    explicit TClassDataClient(TServerFixture& Server) : Fetch(true)
    {
        Connected =
            Peer.Connect(devserver::test::LoopbackHost(), Server.Port(QStringLiteral("classdata")));
    }

    // Reads until the link is quiet and hands the bytes to the fetch; answers the bytes.
    QByteArray Take(int QuietMs = 200)
    {
        // An empty first read skips the loop, and the fetch is then handed an empty array.
        // Otherwise reading goes on until nothing has come for QuietMs, so an answer sent in many
        // frames arrives as one block.
        QByteArray bytes = Peer.ReadSome();
        while (!bytes.isEmpty() && !Peer.Quiet(QuietMs))
            bytes += Peer.ReadSome();
        Fetch.TakeBytes(bytes);
        return bytes;
    }

    // The challenge read, the right proof (or Proof) sent, the verdict read.
    QStringList Prove(const QByteArray& Proof = {})
    {
        // The challenge frame is 21 bytes long, and the 16 bytes from offset 5 on are what the
        // proof is built from.
        const QByteArray challenge = Take();
        if (challenge.size() < 21)
            return {"no challenge"};
        const QByteArray proof =
            Proof.isEmpty() ? BuildClassDataProof(challenge.mid(5, 16), TPlatformSettings())
                            : Proof;
        Peer.Send(::chat::TDataObtain::ProofAnswer(proof));
        // Exactly 21 bytes means the verdict is still to come, so a second read is needed. More
        // than 21 means it came along with the challenge and the fetch already has it.
        if (challenge.size() == 21)
            Take();
        return Fetch.PendingStatus();
    }

    TScriptedPeer Peer;
    ::chat::TDataObtain Fetch;
    bool Connected = false;
};

class ClassData : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running against a server that never came up.
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }
    // gtest builds a new fixture object for each test, so each one begins with its own server.
    TServerFixture Server;
};

} // namespace

TEST_F(ClassData, MembersAndClassesPagedAndReadBackByTheFetch)
{
    ASSERT_TRUE(Server.SetFault("classdata:pagesize=64"));
    TClassDataClient c(Server);
    ASSERT_TRUE(c.Connected);
    EXPECT_EQ(c.Prove(), (QStringList{"1 Ok", "2 1"}));
    c.Peer.Send(::chat::TDataObtain::TeachersAndClassmatesRequest(101));
    c.Take();
    // The status list grows over the whole connection: entries 0 and 1 are still those of the
    // proof, the pages start at entry 2 and the finish line comes last.
    const QStringList status = c.Fetch.PendingStatus();
    ASSERT_GE(status.size(), 5);
    EXPECT_EQ(status.last(), "5 Finish");
    // A page line reads "3 NUMBER COUNT", so its third word is the number of pages.
    const int pages = status[2].section(u' ', 2).toInt();
    EXPECT_GT(pages, 2); // 64 bytes a page: several
    EXPECT_EQ(status.size(), 2 + pages + 1);
    // The last page carries its own number as the count; arg fills both %1 marks with the same
    // value.
    EXPECT_EQ(status[2 + pages - 1], QStringLiteral("3 %1 %1").arg(pages));
    {
        // ListLock guards the lists of the fetch. The braces release it before the next Take hands
        // over more bytes.
        const std::lock_guard<std::mutex> lock(c.Fetch.ListLock);
        EXPECT_TRUE(c.Fetch.allUserList.contains(QStringLiteral("1001`小明`3300`3`0`stu3300")));
        EXPECT_TRUE(c.Fetch.allUserList.contains(QStringLiteral("1005`王老师`5200`8`1`teacher1")));
        // filter matches parts of a text, so an empty result shows that the login stands in no
        // field of any entry.
        EXPECT_TRUE(c.Fetch.allUserList.filter(QStringLiteral("parent1")).isEmpty());
        EXPECT_TRUE(c.Fetch.allUserList.filter(QStringLiteral("stu2500")).isEmpty());
    }
    c.Peer.Send(::chat::TDataObtain::ClassRequest(101, 2));
    c.Take();
    EXPECT_EQ(c.Fetch.PendingStatus().last(), "6 Finish");
    const std::lock_guard<std::mutex> lock(c.Fetch.ListLock);
    EXPECT_EQ(c.Fetch.groupChatList, (QStringList{"2`围棋二班`teacher1", "2`围棋二班`admin1"}));
    EXPECT_EQ(c.Fetch.groupUserList, (QStringList{"2`stu3300"}));
}

TEST_F(ClassData, PagesOf4KBByDefault)
{
    TClassDataClient c(Server);
    ASSERT_EQ(c.Prove(), (QStringList{"1 Ok", "2 1"}));
    c.Peer.Send(::chat::TDataObtain::TeachersAndClassmatesRequest(101));
    c.Take();
    // The same request that took more than two pages of 64 bytes fits in one page here; mid(2)
    // skips the two proof lines.
    EXPECT_EQ(c.Fetch.PendingStatus().mid(2), (QStringList{"3 1 1", "5 Finish"}));
}

TEST_F(ClassData, WrongProofAndBadProofGetResultZeroAndNoAnswer)
{
    for (const char* fault : {"", "classdata:badproof"}) {
        Server.ClearFaults();
        if (*fault) {
            ASSERT_TRUE(Server.SetFault(fault));
        }
        TClassDataClient c(Server);
        ASSERT_TRUE(c.Connected);
        // Without a fault the proof sent is a wrong one. With the fault the right proof goes out,
        // so the "2 0" can come only from the switch.
        const QStringList status = *fault ? c.Prove() : c.Prove("12345678");
        EXPECT_EQ(status, (QStringList{"1 Ok", "2 0"})) << fault;
        c.Peer.Send(::chat::TDataObtain::TeachersAndClassmatesRequest(101));
        // The refused link must stay silent: a request sent after "2 0" brings no bytes for 300
        // ms.
        EXPECT_TRUE(c.Peer.Quiet(300)) << fault;
    }
}

TEST_F(ClassData, CoalescedCorruptAndFinishSwitches)
{
    // coalesce: the challenge and the result in one read.
    ASSERT_TRUE(Server.SetFault("classdata:coalesce"));
    {
        TClassDataClient c(Server);
        ASSERT_TRUE(c.Connected);
        const QByteArray first = c.Take();
        // 21 bytes of challenge and 6 of result: a 4-byte length, a type byte and then 16 bytes or
        // 1.
        EXPECT_EQ(first.size(), 21 + 6);
        // The good verdict is there before any proof has been sent; the proof that follows is
        // still checked, as the next block shows.
        EXPECT_EQ(c.Fetch.PendingStatus(), (QStringList{"1 Ok", "2 1"}));
        c.Peer.Send(::chat::TDataObtain::ProofAnswer(
            BuildClassDataProof(first.mid(5, 16), TPlatformSettings())));
        c.Peer.Send(::chat::TDataObtain::ClassRequest(101, 1));
        c.Take();
        EXPECT_EQ(c.Fetch.PendingStatus().last(), "6 Finish");
    }
    // A wrong proof under coalesce closes the link once it comes.
    {
        // The coalesce switch is still set on the server, so this second connection gets its
        // verdict early as well.
        TClassDataClient c(Server);
        c.Take();
        c.Peer.Send(::chat::TDataObtain::ProofAnswer("xxxxxxxx"));
        EXPECT_TRUE(c.Peer.WaitClosed());
    }
    // Drops coalesce first, then sets two switches that must work together: one damages the list,
    // the other adds the type 5 frame.
    Server.ClearFaults();
    ASSERT_TRUE(Server.SetFault("classdata:corrupt"));
    ASSERT_TRUE(Server.SetFault("classdata:finish5"));
    TClassDataClient c(Server);
    ASSERT_EQ(c.Prove(), (QStringList{"1 Ok", "2 1"}));
    c.Peer.Send(::chat::TDataObtain::TeachersAndClassmatesRequest(101));
    c.Take();
    // The damaged stream still ends with "5 Finish"; the type 5 frame follows.
    const QStringList status = c.Fetch.PendingStatus();
    EXPECT_EQ(status.mid(status.size() - 2), (QStringList{"5 Finish", "7 Finish"}));
    const std::lock_guard<std::mutex> lock(c.Fetch.ListLock);
    // With an undamaged stream this login is in the list, as the paging test shows; here its entry
    // must be lost.
    EXPECT_TRUE(c.Fetch.allUserList.filter(QStringLiteral("stu3300")).isEmpty());
}

TEST_F(ClassData, BadLengthAndBrokenRequests)
{
    ASSERT_TRUE(Server.SetFault("classdata:badlength=200000"));
    {
        TClassDataClient c(Server);
        c.Prove();
        c.Peer.Send(::chat::TDataObtain::TeachersAndClassmatesRequest(101));
        // Only the length field is read, and straight from the peer, so the fetch never sees the
        // false length.
        EXPECT_EQ(c.Peer.ReadExactly(4), TWireWriter().U32(200000).Data());
    }
    Server.ClearFaults();
    // A request frame of length 0, and one too short for its school id, close the link.
    for (const QByteArray& bad : {QByteArray(4, '\0'), TWireWriter().U32(2).U8(2).U8(1).Data()}) {
        TClassDataClient c(Server);
        c.Prove();
        c.Peer.Send(bad);
        EXPECT_TRUE(c.Peer.WaitClosed()) << bad.toHex().constData();
    }
}

// Needs no server: the record and page builders are called directly on an empty state.
TEST(ClassDataRecords, PagesOfAnEmptyClassAndTheirNumbering)
{
    TServerState state;
    EXPECT_TRUE(ClassRecords(state, 101, 1).isEmpty());
    // An empty body still makes one frame, numbered 1 of 1. Its length field counts what follows
    // it, hence the size less 4.
    const QList<QByteArray> one = PageFrames(4, QByteArray(), 4096, false);
    ASSERT_EQ(one.size(), 1);
    TWireReader r(one[0]);
    EXPECT_EQ(r.U32(), uint32_t(one[0].size() - 4));
    EXPECT_EQ(r.U8(), 4);
    EXPECT_EQ(r.U16(), 1);
    EXPECT_EQ(r.U16(), 1);
    // A page size too small for 16-bit page numbers grows.
    QByteArray noise(300000, '\0');
    // At one byte a page, 300000 bytes would need 300000 page numbers, far above the 65535 that 16
    // bits hold. Uncompressed, a page has to take at least 5 bytes, which makes 60000 pages.
    for (qsizetype i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) >> 3);
    EXPECT_LE(PageFrames(3, noise, 1, false).size(), 65535);
}

} // namespace devserver::chat::test
