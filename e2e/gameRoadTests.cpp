// The road from a challenge to counting: two main forms logged in to the local platform server,
// one challenging the other from the lobby's panel, the answer accepted unchanged, both rooms
// opened by the server's start line, one move echoed into both rooms, then two passes that
// bring both rooms into counting. The road runs with the game link's frames split and
// coalesced, and with the lists by the snapshot server, whole or corrupt (the clients then
// fall back to the game server's lists). A second road drops white's link during the game:
// black's room waits, white's lobby reconnects and reopens the game, and play goes on. A third
// has a student watch the game from the lobby: every move reaches the watcher's board as it
// is played, with both clocks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <memory>
#include <tuple>

#include "client/net/LinkSocketUnit.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/twoStudentsFixture.h"
#include "go/board/forms/vg_boards_forplay.h"

namespace {

using namespace e2e;

// The server and two logged-in students, 3300 (A, id 1001) and 3350 (B, id 1002).
class GameRoadBase : public TTwoStudentsFixture {
protected:
    void StartServerAndLogIn(const QStringList& ServerOptions)
    {
        TTwoStudentsFixture::StartServerAndLogIn({QStringLiteral("stu3300"), 1001},
                                                 {QStringLiteral("stu3350"), 1002}, ServerOptions);
    }

    // A challenges B to a normal game, playing black; B accepts unchanged. Answers the rooms.
    std::pair<play::TMatchWindow*, play::TMatchWindow*> StartGame()
    {
        La->ChallengeUser(1002);
        EXPECT_FALSE(La->tzNormalLayout->isHidden());
        La->ComboBox14->setCurrentIndex(1);
        La->ComboBox15->setCurrentIndex(0);
        La->Image3Click();
        if (!Wait([&] { return !Lb->btzNormalLayout->isHidden(); })) {
            ADD_FAILURE() << "no answer panel\n" << Server.Log().constData();
            return {};
        }
        EXPECT_EQ(Lb->ComboBox3->currentText(), QStringLiteral("执白"));
        EXPECT_EQ(Lb->gamecondition, QStringLiteral("B 600 0 3 30"));

        Lb->Image13Click();
        if (!Wait([&] { return La->LocalRooms.size() == 1 && Lb->LocalRooms.size() == 1; })) {
            ADD_FAILURE() << "no rooms\n" << Server.Log().constData();
            return {};
        }
        TLocalRoom& ra = *La->LocalRooms[0];
        TLocalRoom& rb = *Lb->LocalRooms[0];
        EXPECT_EQ(ra.GameIndex(), rb.GameIndex());
        EXPECT_EQ(ra.gameType, 1);
        EXPECT_EQ(La->TabControl1->tabText(1),
                  QStringLiteral(" 对局室 ") + QString::number(ra.GameIndex()) + u' ');
        play::TMatchWindow* wa = ra.SelfMatchWindow();
        play::TMatchWindow* wb = rb.SelfMatchWindow();
        if (!wa || !wb) {
            ADD_FAILURE() << "a room without its window";
            return {};
        }
        EXPECT_EQ(wa->boardtype(), taBTSelfblack);
        EXPECT_EQ(wb->boardtype(), taBTSelfwhite);
        EXPECT_EQ(wa->basicInfo->text(), QStringLiteral("分先：黑贴7.5目"));
        EXPECT_TRUE(wa->isPlaying && wb->isPlaying);
        return {wa, wb};
    }

    // The seat's move goes out as the room's word; true once it is back in both rooms.
    bool Move(play::TMatchWindow* From, play::TMatchWindow* Other, const QString& Point)
    {
        QString step = QStringLiteral("STEP ") + Point;
        From->OnSendOut(step);
        return Wait([&] {
            return From->TheLastStep.contains(Point) && Other->TheLastStep.contains(Point);
        });
    }
};

struct TRoadMode {
    const char* Name;
    QStringList ServerOptions;
};

class GameRoad : public GameRoadBase, public testing::WithParamInterface<TRoadMode> {};

TEST_P(GameRoad, AnAcceptedChallengeOpensBothRoomsAMoveReachesBothAndTwoPassesCount)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndLogIn(GetParam().ServerOptions));
    // Plain names, not a structured binding: the lambdas below capture them.
    play::TMatchWindow *wa, *wb;
    std::tie(wa, wb) = StartGame();
    ASSERT_TRUE(wa && wb);
    ASSERT_TRUE(Move(wa, wb, QStringLiteral("QD"))) << Server.Log().constData();

    // White passes, then black: each room asks to count once, and the server's answer brings
    // both into counting.
    wb->Image10Click();
    ASSERT_TRUE(Wait([&] { return wa->HavePassed == 1; })) << Server.Log().constData();
    wa->Image10Click();
    ASSERT_TRUE(Wait([&] { return wa->boardtype() == taBTCalc && wb->boardtype() == taBTCalc; }))
        << Server.Log().constData();
}

using GameRoadCount = GameRoadBase;

TEST_F(GameRoadCount, TheCountedTerritoryIsMarkedOnTheBoardAndScored)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndLogIn({}));
    play::TMatchWindow *wa, *wb;
    std::tie(wa, wb) = StartGame();
    ASSERT_TRUE(wa && wb);
    // Black closes the corner A19 (points A18 and B19), white the corner T1 (T2 and S1).
    ASSERT_TRUE(Move(wa, wb, QStringLiteral("AB"))) << Server.Log().constData();
    ASSERT_TRUE(Move(wb, wa, QStringLiteral("TS"))) << Server.Log().constData();
    ASSERT_TRUE(Move(wa, wb, QStringLiteral("BA"))) << Server.Log().constData();
    ASSERT_TRUE(Move(wb, wa, QStringLiteral("ST"))) << Server.Log().constData();
    wa->Image10Click();
    ASSERT_TRUE(Wait([&] { return wb->HavePassed == 1; })) << Server.Log().constData();
    wb->Image10Click();
    ASSERT_TRUE(Wait([&] { return wa->boardtype() == taBTCalc && !wa->blackMu->text().isEmpty(); }))
        << Server.Log().constData();
    // One point each, white's komi on top.
    EXPECT_TRUE(wa->blackMu->text().startsWith(u'1')) << wa->blackMu->text().toStdString();
    EXPECT_TRUE(wa->whiteMu->text().startsWith(QStringLiteral("8.5")))
        << wa->whiteMu->text().toStdString();
    // Each counted point carries its owner's square.
    const go::TBoardGeometry g = wa->selfBoard->Geometry();
    const QImage& drawn = wa->selfBoard->BoardBackGround();
    EXPECT_EQ(drawn.pixel(g.Centre(1, 1).toPoint()) & 0xFFFFFF, 0x000000u);
    EXPECT_GT(qGray(drawn.pixel(g.Centre(19, 19).toPoint())), 190);
}

INSTANTIATE_TEST_SUITE_P(
    Links, GameRoad,
    testing::Values(TRoadMode{"plain", {}},
                    TRoadMode{"split", {QStringLiteral("--fault"), QStringLiteral("game:split=1")}},
                    TRoadMode{"coalesce",
                              {QStringLiteral("--fault"), QStringLiteral("game:coalesce")}},
                    TRoadMode{"snapshot", {QStringLiteral("--lists"), QStringLiteral("snapshot")}},
                    TRoadMode{"snapshotCorrupt",
                              {QStringLiteral("--lists"), QStringLiteral("snapshot"),
                               QStringLiteral("--fault"), QStringLiteral("snapshot:corrupt")}}),
    [](const testing::TestParamInfo<TRoadMode>& Info) { return std::string(Info.param.Name); });

using GameRoadDrop = GameRoadBase;

TEST_F(GameRoadDrop, ADroppedLinkIsWaitedForAndTheReopenedGameGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndLogIn({}));
    // Plain names, not a structured binding: the lambdas below capture them.
    play::TMatchWindow *wa, *wb;
    std::tie(wa, wb) = StartGame();
    ASSERT_TRUE(wa && wb);
    const int32_t game = La->LocalRooms[0]->GameIndex();
    ASSERT_TRUE(Move(wa, wb, QStringLiteral("QD"))) << Server.Log().constData();

    // White's link breaks: black's room shows the wait for the opponent.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/drop?user=stu3350&link=game")).first, 200);
    ASSERT_TRUE(Wait([&] { return wa->brokenType != 0; })) << Server.Log().constData();

    // White's lobby reconnects and reopens its game, captioned as a rejoined game.
    Lb->Timer13Timer();
    const QString caption = QStringLiteral(" 对局 ") + QString::number(game) + u' ';
    ASSERT_TRUE(Wait([&] {
        for (int k = 0; k < Lb->TabControl1->count(); ++k)
            if (Lb->TabControl1->tabText(k) == caption)
                return true;
        return false;
    })) << Server.Log().right(3000).constData();
    play::TMatchWindow* reopened = nullptr;
    for (const auto& r : Lb->LocalRooms)
        if (r->GameIndex() == game)
            reopened = r->SelfMatchWindow();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->boardtype(), taBTSelfwhite);

    // Black's wait ends, and white's next move reaches black: the reopened room knows the
    // moves so far, or the server would refuse a white move now.
    ASSERT_TRUE(Wait([&] { return wa->brokenType == 0; })) << Server.Log().constData();
    ASSERT_TRUE(Move(reopened, wa, QStringLiteral("DD"))) << Server.Log().constData();
}

using GameRoadWatch = GameRoadBase;

// The colour on Window's board at Point ("QD": column, then row, A to T without I): 0 none,
// 1 black, 2 white.
int StoneAt(play::TMatchWindow& Window, const QString& Point)
{
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRST");
    go::TSqureBoard points;
    Window.selfBoard->RulesBoard().CopyBoardOut(points);
    return int(points[letters.indexOf(Point[1])][letters.indexOf(Point[0])]);
}

TEST_F(GameRoadWatch, AWatcherSeesEveryMoveAsItIsPlayedWithTheClocks)
{
    ASSERT_NO_FATAL_FAILURE(StartServerAndLogIn({}));
    ASSERT_TRUE(Install.AddAccounts(devserver::test::SeedDir(), {QStringLiteral("stu2500")}));
    auto c = std::make_unique<TClient>(Install.Path(), Server.Settings());
    ASSERT_TRUE(c->Login(QStringLiteral("stu2500")));
    TmainhallFrame* lc = c->Lobby();
    ASSERT_TRUE(lc);
    const auto wait = [&](const std::function<bool()>& Condition) {
        return WaitPumping({A.get(), B.get(), c.get()}, Condition);
    };
    ASSERT_TRUE(wait([&] { return lc->selfUserId != 0 && lc->TcpConnector; }));
    play::TMatchWindow *wa, *wb;
    std::tie(wa, wb) = StartGame();
    ASSERT_TRUE(wa && wb);
    const int32_t game = La->LocalRooms[0]->GameIndex();
    ASSERT_TRUE(wait([&] { return lc->FindGameById(game) != nullptr; }))
        << Server.Log().constData();
    lc->TcpConnector->Send_350019(int16_t(game));
    ASSERT_TRUE(wait([&] { return lc->LocalRooms.size() == 1; })) << Server.Log().constData();
    play::TMatchWindow* wc = lc->LocalRooms[0]->SelfMatchWindow();
    ASSERT_TRUE(wc);
    EXPECT_EQ(wc->boardtype(), taBTObserve);

    // Black's move, then white's: each reaches the watcher's board, with the players' clocks.
    const std::pair<play::TMatchWindow*, const char*> moves[] = {{wa, "QD"}, {wb, "DD"}};
    int colour = 1;
    for (const auto& [seat, point] : moves) {
        QString step = QStringLiteral("STEP ") + QLatin1String(point);
        seat->OnSendOut(step);
        ASSERT_TRUE(wait([&] { return StoneAt(*wc, QLatin1String(point)) == colour; }))
            << point << "\n"
            << Server.Log().right(3000).constData();
        // Both set from the same move line; each room's own clock may have ticked once since.
        EXPECT_LE(std::abs(wc->whiteTime() - wa->whiteTime()), 1) << point;
        EXPECT_LE(std::abs(wc->blackTime() - wa->blackTime()), 1) << point;
        EXPECT_GT(wc->blackTime(), 0) << point;
        colour = 2;
    }
}

} // namespace
