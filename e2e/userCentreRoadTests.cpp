// The user centre road: the main client's user centre, made in the test process with the
// settings the local platform server wrote, loads a seeded student's start-up page from the
// server program; a malformed reply stops where its guard says and a refused page changes
// nothing. Through the main window: a logged-in student opens the user centre from the
// navigation bar and sees the seeded data.
#include <gtest/gtest.h>

#include "client/shell/mainWindow.h"
#include "client/user/tests/usercenterHeadless.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"
#include "platform/net/httpClient.h"

namespace {

using namespace e2e;

class UserCentreRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        const TPlatformSettings& s = Server.Settings();
        Frame = usercenter_headless::MakeFrame(s, Install.Path(), {});
        Frame->SetOnSendOut([this](QString& Word) { Words << Word; });
        // As the shell calls it at the first opening.
        Frame->init(Install.Path());
        Frame->SetServerName(s.MirrorHost(1));
        Frame->SetUserInfo(QStringLiteral("stu3300"), QStringLiteral("小明"), 0, 101,
                           QStringLiteral("pass3300"));
        Frame->SetRankInfo(QStringLiteral("3段`3300"));
        Frame->StartGetData();
        ASSERT_TRUE(Frame->Timer1.Enabled());
    }

    bool Control(const QString& PathAndQuery) { return Server.Control(PathAndQuery).first == 200; }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TusercenterFrame> Frame;
    QStringList Words;
};

} // namespace

TEST_F(UserCentreRoad, AStudentSeesTheSeededProfileAndNotices)
{
    Frame->Timer1Timer();
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2012-03-15"));
    EXPECT_EQ(Frame->selfBrave, 130);
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("120"));
    EXPECT_EQ(Frame->Text59->text(), QStringLiteral("120"));
    EXPECT_EQ(Frame->hxdouText->text(), QStringLiteral("60"));
    EXPECT_EQ(Frame->schoolName->text(), QStringLiteral("北京市第一实验小学"));
    EXPECT_EQ(Frame->nameText->text(), QStringLiteral("小明"));
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 120")});
    ASSERT_EQ(Frame->xxGGListView->Count(), 2);
    ASSERT_EQ(Frame->ptGGListView->Count(), 2);
    EXPECT_EQ(Frame->xxGGList[0]->title, QStringLiteral("寒假安排通知"));
    EXPECT_EQ(Frame->ptGGList[1]->title, QStringLiteral("周日凌晨系统维护"));
    ASSERT_EQ(Frame->gameList.size(), 2u);
    EXPECT_NE(Frame->gameList[0]->port.toInt(), 0);
    EXPECT_GT(Frame->gameList[0]->timeTostart, 0);
    EXPECT_TRUE(Frame->Timer3.Enabled());
    EXPECT_TRUE(Frame->Timer4.Enabled());
}

TEST_F(UserCentreRoad, ABadProfileLineStopsTheReplyAtItsGuard)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/sy.htm&text=") +
                        EncodeQueryValue(QStringLiteral("userinfo:2010-02-03`1`很多`5`6`7\r\n"
                                                        "ptgglist:9`标题```0`0"))));
    Frame->Timer1Timer();
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2010-02-03"));
    EXPECT_EQ(Frame->selfBrave, 0);
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("0"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_EQ(Frame->ptGGListView->Count(), 0);
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

TEST_F(UserCentreRoad, ARefusedPageShowsTheHintAndChangesNothing)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=web:refuse@stu3300")));
    Frame->Timer1Timer();
    EXPECT_FALSE(Frame->ssLayout->isHidden());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2011-01-01"));
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("0"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

TEST_F(UserCentreRoad, TheServerNeverLogsThePassword)
{
    Frame->Timer1Timer();
    EXPECT_TRUE(WaitUntil([this] { return Server.Log().contains("myps=***"); }, 3000));
    EXPECT_FALSE(Server.Log().contains("pass3300"));
}

TEST(UserCentreShellRoad, TheNavigationBarOpensTheUserCentreWithTheSeededData)
{
    TPrivateHome home;
    TInstall install;
    const QString data = devserver::test::SeedDir();
    ASSERT_TRUE(install.AddAccounts(data, {QStringLiteral("stu3300")}));
    TServerProcess server;
    ASSERT_TRUE(
        server.Start(data, install.SettingsFile(), install.File(QStringLiteral("devserver.log"))))
        << server.StartFault().toStdString();
    // The binding of the program (apps/radiz/main.cpp).
    TClient client(install.Path(), server.Settings(), [](TForm2::TOptions& Options) {
        Options.Pages.UserCentre = [Settings = Options.Settings,
                                    Folder = Options.ProgramFolder](QWidget* Parent) {
            return MakeUsercenterFrame(Parent, Settings, Folder);
        };
    });
    TForm2& form = client.Form();
    ASSERT_TRUE(client.Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(WaitPumping({&client}, [&] {
        return form.LoggedIn() && form.Hall.FMainHallSocket && form.Hall.SelfInfo.UserId != 0;
    })) << server.Log().constData();
    form.resize(1600, 1000);
    form.show();
    form.Image12->OnClick();
    auto* centre = dynamic_cast<TusercenterFrame*>(form.UserCentrePage());
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->username, QStringLiteral("stu3300"));
    // The start-up load runs on its own timer, 300 ms after the opening.
    EXPECT_TRUE(WaitPumping({&client}, [&] { return centre->goldText->text() == "120"; }));
    EXPECT_EQ(centre->schoolName->text(), QStringLiteral("北京市第一实验小学"));
    EXPECT_EQ(centre->ptGGListView->Count(), 2);
    EXPECT_TRUE(centre->ptGGListView->isVisible());
    // A second opening keeps the frame and its data.
    form.Image22->OnClick();
    form.Image12->OnClick();
    EXPECT_EQ(form.UserCentrePage(), centre);
    EXPECT_EQ(centre->goldText->text(), QStringLiteral("120"));
}
