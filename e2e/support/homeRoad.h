#pragma once
// The beginning of the home's roads: the local server on the seed data, and the home services
// of the seeded student stu3300 at home 1, on the server's mirror of the home pages; every
// message box recorded.

#include <QStringList>
#include <gtest/gtest.h>

#include "client/user/homeServices.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace e2e {

class THomeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        const TPlatformSettings& s = Server.Settings();
        Services.ServerLink = s.WebUrl(s.MirrorHost(1), QStringLiteral("/Pellory/myhome/"));
        Services.selfUserName = QStringLiteral("stu3300");
        Services.viewUserName = QStringLiteral("stu3300");
        Services.currentHomeId = 1;
        MessageRecorder()->Clear();
    }
    void TearDown() override { MessageRecorder()->Clear(); }
    QStringList Messages() const { return MessageRecorder()->Texts(); }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    THomeShared Shared;
    THomeServices Services{Shared};
};

} // namespace e2e
