// The home frame's road: a seeded student's own home in a 1280 × 800 area against the server
// program, from a fresh program folder: the packages fetched, the scene built with the stored
// goods, the host told the home is ready, the gold shown from the ledger, and a switch to the
// second home.
#include <gtest/gtest.h>

#include <QLabel>
#include <cstdlib>

#include "client/user/MyHome.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class HomeFrameRoad : public ::testing::Test {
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

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    QTemporaryDir Program;
    THomeShared Shared;
};

TEST_F(HomeFrameRoad, AStudentsOwnHomeIsBuiltShownAndSwitched)
{
    const TPlatformSettings& s = Server.Settings();
    TMyHomeFrame1 frame(Shared);
    QStringList words;
    frame.OnSendBack = [&words](QString& Word) { words << Word; };
    frame.resize(1280, 800);
    frame.HomeFrameClientWidth = 1280;
    frame.HomeFrameClientHeight = 800;
    frame.ProgramFolder = Program.path();
    frame.ServerLink = s.WebUrl(s.MirrorHost(1), QStringLiteral("/Pellory/myhome/"));
    // The seeded student whose first home holds twelve goods.
    frame.selfUserName = frame.viewUserName = QStringLiteral("stu3350");
    frame.ViewNickName = QStringLiteral("stu3350");
    frame.show();
    frame.MyHomeFrameCreate(1, 1);
    ASSERT_TRUE(WaitUntil([&] { return frame.isLoading || !Messages().isEmpty(); }, 10000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(frame.theImgStreamList.Count(), 8 + 12);
    EXPECT_NE(frame.theThread, nullptr);
    // The scene fills the area's one side and lies in its middle.
    const QRect scene = frame.Layout1->geometry();
    EXPECT_TRUE(scene.width() == 1280 || scene.height() == 800);
    EXPECT_LE(std::abs(scene.center().x() - 640), 1);
    EXPECT_LE(std::abs(scene.center().y() - 400), 1);
    ASSERT_TRUE(WaitUntil([&] { return !words.isEmpty(); }, 5000));
    EXPECT_EQ(words, QStringList{QStringLiteral("loadingok#1")});

    double ledger = -1;
    ASSERT_TRUE(ReadHomeNumber(frame.Services.getUserGold(), ledger));
    EXPECT_DOUBLE_EQ(frame.SelfGold, ledger);
    EXPECT_EQ(frame.GoldText->text(), WriteHomeNumber(ledger));

    frame.ReloadHome(2);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return (frame.StartSwitch && frame.Files.loadFileState == 1) || !Messages().isEmpty();
        },
        10000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(frame.currentHomeId, 2);
    EXPECT_EQ(frame.theImgStreamList.Key(0), QStringLiteral("0"));
    EXPECT_FALSE(frame.ssLayout->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return frame.ssLayout->isHidden(); }, 5000));
    frame.MyHomeFrameDestroy();
    frame.cleanall();
}

} // namespace
