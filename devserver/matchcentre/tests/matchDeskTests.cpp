// The hall's match desk over a real hall link: the list in parts as the client's record reads
// it, registration and cancellation with their codes and the gold, the refresh, the start
// pushed on the server clock, withdrawing, and the rules and results pages.
#include <gtest/gtest.h>

#include "common/common.h"
#include "devserver/matchcentre/matchDesk.h"
#include "devserver/tests/clientAnswers.h"
#include "devserver/tests/scriptedPeer.h"
#include "devserver/wire.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

using namespace devserver;
using namespace devserver::test;

namespace {

class MatchDesk : public ::testing::Test {
protected:
    MatchDesk() : FServer(QString(), {QStringLiteral("hall_hello_ms=100000000")}) {}

    // A hall link logged in as Name, past its first frames.
    bool LoggedIn(TScriptedPeer& Peer, const QByteArray& Name, const QByteArray& Password)
    {
        return HallLogIn(Peer, FServer.Port("hall"), Name, Password);
    }

    static std::optional<QByteArray> NextOfKind(TScriptedPeer& Peer, int Kind)
    {
        return NextHallFrame(Peer, Kind);
    }

    // The announced matches as the client assembles and reads them.
    static std::vector<TMatchClass> List(TScriptedPeer& Peer)
    {
        Peer.Send(Frame16(5, QByteArray(1, '\x02')));
        QByteArray data;
        for (;;) {
            const auto part = NextOfKind(Peer, 9);
            if (!part)
                return {};
            TWireReader r(*part);
            const int p = r.I16(), n = r.I16();
            data += r.Rest();
            if (p == n)
                break;
        }
        std::vector<TMatchClass> out;
        TMemoryStream s(data);
        TMatchClass m;
        while (m.ReadFromStream(s))
            out.push_back(m);
        return out;
    }

    static QByteArray RegisterFrame(uint32_t Id, bool Join)
    {
        return Frame16(29, TWireWriter().U32(Id).U8(Join ? 1 : 0).Data());
    }

    // The kind 35 answer as "id kind code gold".
    static QString Answer(TScriptedPeer& Peer)
    {
        const auto f = NextOfKind(Peer, 35);
        if (!f)
            return QStringLiteral("(none)");
        TWireReader r(*f);
        const uint32_t id = r.U32();
        const int kind = r.U8(), code = r.U8();
        return QStringLiteral("%1 %2 %3 %4").arg(id).arg(kind).arg(code).arg(r.U32());
    }

    TServerFixture FServer;
};

TEST_F(MatchDesk, TheListCarriesEveryAnnouncedMatchWithTheAccountsRegistrations)
{
    ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString();
    TScriptedPeer peer;
    ASSERT_TRUE(LoggedIn(peer, "stu3300", "pass3300"));
    const std::vector<TMatchClass> list = List(peer);
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(list[1].MatchIndexNumber, 802);
    EXPECT_EQ(list[1].MatchName, QStringLiteral("本校周末赛"));
    EXPECT_EQ(list[1].Status, 1) << "stu3300 is registered";
    EXPECT_NEAR(list[1].TimeToStart, 905, 2);
    EXPECT_EQ(list[1].SchoolID, 101);
    EXPECT_EQ(list[2].Status, 0);
    EXPECT_EQ(list[3].Gold, 5);
    EXPECT_EQ(list[5].GameType, 0);
    EXPECT_EQ(list[6].MatchTotalStatus, 55);
    EXPECT_EQ(list[6].MatchLunci, 2);
    // The match is entered on the match server that holds it.
    EXPECT_EQ(list[1].ServerPort, FServer.Port(QStringLiteral("match3")));
    EXPECT_EQ(list[1].ServerIP, QStringLiteral("127.0.0.1"));
}

// Which server holds a match is said once, by the match servers' list; an announced match
// takes it from there, and a port of its own is refused.
TEST(MatchDeskData, AnAnnouncedMatchIsHeldByTheServerThatListsIt)
{
    const QList<TAccount> accounts;
    const QByteArray file = R"({"matches": [
        {"id": 7, "server": 2, "title": "甲", "type": 1, "startsAt": 0,
         "gametime": "2026-01-02 03:04:05"}],
      "announced": [{"id": 7, "name": "甲", "startsIn": 60},
                    {"id": 8, "name": "乙", "startsIn": 60}]})";
    const QList<matchcentre::TAnnouncedMatch> list =
        matchcentre::ParseAnnouncedMatches(file, QStringLiteral("m.json"), accounts);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Server, 2);
    EXPECT_EQ(list[1].Server, 0) << "no server holds it";
    QByteArray withPort = file;
    withPort.replace(R"("startsIn": 60})", R"("startsIn": 60, "port": 8011})");
    EXPECT_THROW(matchcentre::ParseAnnouncedMatches(withPort, QStringLiteral("m.json"), accounts),
                 EDataError);
}

TEST_F(MatchDesk, RegistrationAndCancellationAnswerTheirCodesAndKeepTheGold)
{
    ASSERT_TRUE(FServer.Started());
    TScriptedPeer peer;
    ASSERT_TRUE(LoggedIn(peer, "stu3300", "pass3300"));
    const struct {
        uint32_t Id;
        bool Join;
        const char* Answer;
    } steps[] = {
        {804, true, "804 1 1 115"},  // the fee of 5 taken from 120
        {804, true, "804 1 2 115"},  // already registered
        {804, false, "804 0 1 115"}, // cancelled, no refund
        {804, false, "804 0 2 115"}, // no longer registered
        {999, true, "999 1 5 115"},  // no such match
        {806, true, "806 1 0 115"},  // registration not open
    };
    for (const auto& s : steps) {
        peer.Send(RegisterFrame(s.Id, s.Join));
        EXPECT_EQ(Answer(peer), QString::fromLatin1(s.Answer)) << s.Id << " " << s.Join;
    }
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("hall:refuse")));
    peer.Send(RegisterFrame(803, true));
    EXPECT_EQ(Answer(peer), QStringLiteral("803 1 0 115"));
}

TEST_F(MatchDesk, TooLittleGoldAndLevelBoundsAreCheckedByTheServer)
{
    ASSERT_TRUE(FServer.Started());
    TScriptedPeer peer;
    ASSERT_TRUE(LoggedIn(peer, "stu900", "pass900"));
    peer.Send(RegisterFrame(805, true)); // 3000 and above
    EXPECT_EQ(Answer(peer).section(u' ', 2, 2), QStringLiteral("0"));
    peer.Send(RegisterFrame(804, true)); // a fee of 5 without gold
    EXPECT_EQ(Answer(peer).section(u' ', 2, 2), QStringLiteral("3"));
}

TEST_F(MatchDesk, TheRefreshTheStartPushAndTheWithdrawal)
{
    ASSERT_TRUE(FServer.Started());
    TScriptedPeer peer;
    ASSERT_TRUE(LoggedIn(peer, "stu3300", "pass3300"));
    peer.Send(Frame16(37));
    const auto seconds = NextOfKind(peer, 48);
    ASSERT_TRUE(seconds);
    EXPECT_EQ(seconds->size(), 7 * 8);
    TWireReader r(*seconds);
    EXPECT_EQ(r.U32(), 801u);
    const auto count = NextOfKind(peer, 62);
    ASSERT_TRUE(count);

    FServer.Advance(906 * 1000);
    const auto started = NextOfKind(peer, 60);
    ASSERT_TRUE(started);
    EXPECT_EQ(*started, QByteArray("\x22\x03\x00\x00\x23", 5)) << "802 began: 35";

    const auto page =
        HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/matches?do=delete&id=803");
    EXPECT_EQ(page.Status, 200);
    const auto gone = NextOfKind(peer, 38);
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, QByteArray("\x23\x03\x00\x00", 4));
    HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/matches?do=new&id=803");
    const auto back = NextOfKind(peer, 37);
    ASSERT_TRUE(back);
    TMemoryStream s(*back);
    TMatchClass m;
    ASSERT_TRUE(m.ReadFromStream(s));
    EXPECT_EQ(m.MatchIndexNumber, 803);
}

TEST_F(MatchDesk, OnlyEntrantsOfAMatchUnderWayMayEnterItsGames)
{
    ASSERT_TRUE(FServer.Started());
    // The kinds that come before the answer to a refresh, and the body of a kind 64 among them.
    const auto beforeRefresh = [](TScriptedPeer& Peer, QByteArray& Entry) {
        Peer.Send(Frame16(37));
        QList<int> kinds;
        for (int i = 0; i < 20; ++i) {
            const auto f = Peer.ReadFrame16(2000);
            if (!f || f->first == 48)
                break;
            kinds << f->first;
            if (f->first == 64)
                Entry = f->second;
        }
        return kinds;
    };
    const QByteArray enter802("\x01\x22\x03\x00\x00\x00", 6);
    TScriptedPeer early, other;
    ASSERT_TRUE(LoggedIn(early, "stu3300", "pass3300"));
    ASSERT_TRUE(LoggedIn(other, "stu3350", "pass3350"));
    QByteArray entry;
    // 802 begins in a quarter of an hour: registered, but nothing to enter yet.
    EXPECT_FALSE(beforeRefresh(early, entry).contains(64));

    FServer.Advance(906 * 1000);
    EXPECT_EQ(NextOfKind(early, 64), enter802) << "the entrant is told when 802 begins";
    entry.clear();
    EXPECT_FALSE(beforeRefresh(other, entry).contains(64)) << "stu3350 is not registered";

    TScriptedPeer later;
    ASSERT_TRUE(LoggedIn(later, "stu3300", "pass3300"));
    entry.clear();
    EXPECT_TRUE(beforeRefresh(later, entry).contains(64));
    EXPECT_EQ(entry, enter802) << "a login while 802 is under way";
}

TEST_F(MatchDesk, RulesAndResultsPages)
{
    ASSERT_TRUE(FServer.Started());
    const int web = FServer.Port("web");
    const auto text = [&](const char* Path) {
        return AnsiToString(HttpGet(LoopbackHost(), web, Path).Body);
    };
    EXPECT_EQ(text("/dudizuzaduz/newbisai/bisaixinxi.php?id=807&t_id=1"),
              QStringLiteral("秋季联赛共两轮。"));
    EXPECT_EQ(text("/dudizuzaduz/newbisai/bisaixinxi.php?id=803&t_id=1"), QString());
    EXPECT_EQ(text("/dudizuzaduz/yhzx/bisaixinxi.php?id=807&lc=2&t_id=3"),
              QStringLiteral("小明`小丽`黑中盘胜\r\n小刚`小红`白胜3目半"));
    EXPECT_EQ(text("/dudizuzaduz/yhzx/bisaixinxi.php?id=807&lc=1&t_id=3"), QString());
    EXPECT_FALSE(text("/dudizuzaduz/yhzx/bisaixinxi.php?id=12&t_id=1").isEmpty())
        << "the lobby's matches still answer";
}

} // namespace
