// The virtual home as the main client reaches it: a student logged in to the local platform
// server, the user centre's word "room" makes the home host through the program's binding, in
// the home area, and the host shows the student's own home.
#include <gtest/gtest.h>

#include "client/shell/mainWindow.h"
#include "client/user/HomeMainFrame.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

TEST(HomeShellRoad, TheRoomWordOpensTheHomeHostWithTheOwnHome)
{
    TServedInstall site;
    ASSERT_TRUE(site.Start(devserver::test::SeedDir(), {QStringLiteral("stu3300")}))
        << site.Fault.toStdString();
    const QString folder = site.Install.Path();
    TClient client(folder, site.Server.Settings(), [&](TForm2::TOptions& Options) {
        Options.Pages.Home = [Settings = Options.Settings, folder](QWidget* Parent) {
            return MakeHomeHost(Parent, Settings, folder);
        };
    });
    TForm2& form = client.Form();
    ASSERT_TRUE(client.LoginToHall(QStringLiteral("stu3300"))) << site.Server.Log().constData();
    form.show();
    MessageRecorder()->Clear();

    QString room = QStringLiteral("room");
    form.TreatFrameCommand(room);
    pages::THomePage* page = form.HomePage();
    ASSERT_NE(page, nullptr);
    auto* host = dynamic_cast<TMainFrame*>(page->Widget());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->selfUserid, QStringLiteral("stu3300"));
    EXPECT_EQ(host->ShowFrameType, QStringLiteral("MyHome"));
    EXPECT_TRUE(host->Layout3->isVisible());
    ASSERT_TRUE(WaitPumping(
        {&client},
        [&] {
            return (host->MyHomeFrame && host->Layout1->isVisible()) ||
                   !MessageRecorder()->Texts().isEmpty();
        },
        15000));
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty())
        << MessageRecorder()->Texts().join(u'|').toStdString();
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->MyHomeFrame->viewUserName, QStringLiteral("stu3300"));
    MessageRecorder()->Clear();
}

} // namespace
