// The login road of an install seeded as the run script seeds it: accounts written by the
// addaccount program under the user's key, offered by the login page of two main forms over
// one program folder, each logged in to the local platform server up to its hall data.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonArray>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace {

using namespace e2e;

TEST(LoginRoad, AccountsSeededByAddaccountLogTwoFormsInToTheirOwnHallData)
{
    TServedInstall site;
    ASSERT_TRUE(site.Start(devserver::test::SeedDir(),
                           {QStringLiteral("stu3300"), QStringLiteral("stu3350")}))
        << site.Fault.toStdString();
    // The passwords are stored sealed, never in the clear.
    const QByteArray stored = site.Install.Read(QStringLiteral("system/newaccount.txt"));
    EXPECT_FALSE(stored.contains("pass3300")) << stored.constData();

    TClient a(site.Install.Path(), site.Server.Settings());
    TClient b(site.Install.Path(), site.Server.Settings());
    ASSERT_EQ(a.Form().ComboBox1->count(), 2);
    EXPECT_EQ(a.Form().ComboBox1->itemText(0), QStringLiteral("[围棋] 小明"));
    EXPECT_EQ(a.Form().ComboBox1->itemText(1), QStringLiteral("[围棋] 小红"));
    EXPECT_FALSE(a.Login(QStringLiteral("stu2500"))); // not in the account file

    ASSERT_TRUE(a.Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(b.Login(QStringLiteral("stu3350")));
    EXPECT_EQ(a.Form().Mypassword, QStringLiteral("pass3300"));
    ASSERT_NE(a.Lobby(), nullptr);
    ASSERT_NE(b.Lobby(), nullptr);
    ASSERT_TRUE(WaitPumping({&a, &b}, [&] {
        return a.Form().Hall.SelfInfo.UserId == 1001 && b.Form().Hall.SelfInfo.UserId == 1002;
    })) << site.Server.Log().constData();
    EXPECT_EQ(a.Form().Hall.SelfInfo.ShownName, QStringLiteral("小明"));
    EXPECT_EQ(b.Form().Hall.SelfInfo.ShownName, QStringLiteral("小红"));

    // The server sees both on its hall link.
    QStringList hallUsers;
    for (const QJsonValue& s : site.Server.State().value(QStringLiteral("sessions")).toArray()) {
        if (s[QStringLiteral("link")].toString() == QLatin1String("hall"))
            hallUsers << s[QStringLiteral("user")].toString();
    }
    hallUsers.sort();
    EXPECT_EQ(hallUsers, QStringList({QStringLiteral("stu3300"), QStringLiteral("stu3350")}));
}

} // namespace
