// The virtual home's road through its host against the server program, from a fresh program
// folder: a seeded student's home in a 1280 × 800 area behind the loading screen, the gold
// from the ledger, the ranking view with its staged homes, a flower given, the way back to
// the home, and a share through the dialog that the reloaded share page lists.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

#include "client/user/HomeMainFrame.h"
#include "client/user/loadingF.h"
#include "client/user/rank2.h"
#include "client/user/share.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/homeHostKit.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class HomeHostRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        MessageRecorder()->Clear();
    }
    void TearDown() override { MessageRecorder()->Clear(); }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    QJsonObject HomeState() const
    {
        return QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/home/state")).second)
            .object();
    }
    double Ledger(const QString& Account) const
    {
        return HomeState().value(QStringLiteral("ledger")).toObject().value(Account).toDouble(-1);
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    QTemporaryDir Program;
};

TEST_F(HomeHostRoad, HomeRankingPraiseAndShareThroughTheHost)
{
    TMainFrame host(Server.Settings());
    QStringList words;
    // A seeded student with gold for a share.
    OpenHomeHost(host, Program.path(), words);
    ASSERT_NE(host.loadingFrame, nullptr);
    EXPECT_TRUE(host.Layout3->isVisible());
    EXPECT_EQ(host.MyHomeFrame, nullptr);

    // The loading package arrives, the scene is built on the tick and reports ready.
    ASSERT_TRUE(
        WaitUntil([&] { return host.loadingFrame->Drawn() || !Messages().isEmpty(); }, 10000));
    ASSERT_TRUE(WaitUntil(
        [&] { return (host.MyHomeFrame && host.Layout1->isVisible()) || !Messages().isEmpty(); },
        15000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_FALSE(host.Layout3->isVisible());
    const double gold = Ledger(QStringLiteral("stu3300"));
    ASSERT_GE(gold, 0);
    EXPECT_EQ(host.MyHomeFrame->GoldText->text(), WriteHomeNumber(gold));

    // The ranking button's word: the loading screen again, then the view's first home alone.
    QString rank = QStringLiteral("showRank#1");
    host.ChildMessage(rank);
    EXPECT_TRUE(host.Layout3->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return host.rankFrame != nullptr; }, 3000));
    TRankFrame& view = *host.rankFrame;
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.TheShareList.size(), 9);
    ASSERT_TRUE(WaitUntil(
        [&] { return view.TheRankFrameList.size() == 5 || !Messages().isEmpty(); }, 15000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(view.TheShareFrameList.size(), 9);
    EXPECT_EQ(view.ComboBox1->count(), 2);

    // A flower for the ranking's first home: the count rises; a second one is refused.
    TpraiseToolsFrame* strip = view.TheRankFrameToolsList.value(0);
    ASSERT_NE(strip, nullptr);
    const int before = strip->Label1->text().toInt();
    strip->praiseRecord();
    EXPECT_EQ(strip->Label1->text().toInt(), before + 1);
    strip->praiseRecord();
    EXPECT_EQ(Messages(),
              (QStringList{QStringLiteral("献花成功"), QStringLiteral("你已经献过花")}));
    MessageRecorder()->Clear();
    EXPECT_EQ(HomeState().value(QStringLiteral("praises")).toArray().size(), 1);

    // The back button: the home's drawing thread again.
    view.BackClick();
    EXPECT_NE(host.MyHomeFrame->theThread, nullptr);

    // A share of the second home through the dialog, paid from the ledger.
    TShareFrame share;
    share.ServerLink = host.ServerLink;
    share.Userid = QStringLiteral("stu3300");
    share.userName = QStringLiteral("a&g=0");
    share.SelfLevel = host.SelfLevel;
    share.SelfSchoolId = host.SelfSchoolId;
    share.SelfSchoolName = host.SelfSchoolName;
    share.homeId = 2;
    QStringList shareWords;
    share.OnSendBack = [&shareWords](QString& Word) { shareWords << Word; };
    share.ShareClick();
    EXPECT_EQ(shareWords, QStringList{QStringLiteral("shareok#")});
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Ledger(QStringLiteral("stu3300")), gold - 10);
    const QJsonArray shares = HomeState().value(QStringLiteral("shares")).toArray();
    EXPECT_EQ(shares.last().toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("a&g=0"));
    EXPECT_EQ(shares.last().toObject().value(QStringLiteral("scope")).toInt(), 0);

    QString again = QStringLiteral("showRank#0");
    host.ChildMessage(again);
    ASSERT_TRUE(WaitUntil([&] { return view.isVisible() && !host.Layout3->isVisible(); }, 3000));
    ASSERT_FALSE(view.TheShareList.isEmpty());
    EXPECT_EQ(ReadRankRow(view.TheShareList.first(), 3).Account(), QStringLiteral("stu3300"));
    EXPECT_EQ(ReadRankRow(view.TheShareList.first(), 3).HomeNo, 2);
    EXPECT_EQ(view.TheSharerameToolsList.value(0)->nickNameLabel->text(),
              QStringLiteral("实验小学 a&g=0[5级]"));
    host.cleanall();
}

} // namespace
