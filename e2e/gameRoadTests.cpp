// The road from a challenge to a move: two main forms logged in to the local platform server,
// one challenging the other from the lobby's panel, the answer accepted unchanged, both rooms
// opened by the server's start line, and one move echoed into both rooms.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>

#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"

namespace {

using namespace e2e;

TEST(GameRoad, AnAcceptedChallengeOpensBothRoomsAndAMoveReachesBoth)
{
    TPrivateHome home;
    TInstall install;
    const QString data = devserver::test::SeedDir();
    ASSERT_TRUE(install.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350")}));
    TServerProcess server;
    ASSERT_TRUE(
        server.Start(data, install.SettingsFile(), install.File(QStringLiteral("devserver.log"))))
        << server.StartFault().toStdString();

    TClient a(install.Path(), server.Settings());
    TClient b(install.Path(), server.Settings());
    ASSERT_TRUE(a.Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(b.Login(QStringLiteral("stu3350")));
    TmainhallFrame* la = a.Lobby();
    TmainhallFrame* lb = b.Lobby();
    ASSERT_TRUE(la && lb);
    ASSERT_TRUE(WaitPumping({&a, &b}, [&] {
        return la->selfUserId == 1001 && lb->selfUserId == 1002 && la->FindUserById(1002) &&
               lb->FindUserById(1001);
    })) << server.Log().constData();

    // stu3300 challenges stu3350 to a normal game, playing black.
    la->ChallengeUser(1002);
    ASSERT_FALSE(la->tzNormalLayout->isHidden());
    la->ComboBox14->setCurrentIndex(1);
    la->ComboBox15->setCurrentIndex(0);
    la->Image3Click();
    ASSERT_TRUE(WaitPumping({&a, &b}, [&] { return !lb->btzNormalLayout->isHidden(); }))
        << server.Log().constData();
    EXPECT_EQ(lb->ComboBox3->currentText(), QStringLiteral("执白"));
    EXPECT_EQ(lb->gamecondition, QStringLiteral("B 600 0 3 30"));

    lb->Image13Click();
    ASSERT_TRUE(WaitPumping({&a, &b}, [&] {
        return la->LocalRooms.size() == 1 && lb->LocalRooms.size() == 1;
    })) << server.Log().constData();
    TLocalRoom& ra = *la->LocalRooms[0];
    TLocalRoom& rb = *lb->LocalRooms[0];
    EXPECT_EQ(ra.GameIndex(), rb.GameIndex());
    EXPECT_EQ(ra.gameType, 1);
    EXPECT_EQ(la->TabControl1->tabText(1),
              QStringLiteral(" 对局室 ") + QString::number(ra.GameIndex()) + u' ');
    play::TMatchWindow* wa = ra.SelfMatchWindow();
    play::TMatchWindow* wb = rb.SelfMatchWindow();
    ASSERT_TRUE(wa && wb);
    EXPECT_EQ(wa->boardtype(), taBTSelfblack);
    EXPECT_EQ(wb->boardtype(), taBTSelfwhite);
    EXPECT_EQ(wa->basicInfo->text(), QStringLiteral("分先：黑贴7.5目"));

    // Black's move goes out as the room's word and comes back into both rooms.
    QString step = QStringLiteral("STEP QD");
    wa->OnSendOut(step);
    ASSERT_TRUE(WaitPumping({&a, &b}, [&] {
        return wa->TheLastStep.contains(QLatin1String("QD")) &&
               wb->TheLastStep.contains(QLatin1String("QD"));
    })) << server.Log().constData();
}

} // namespace
