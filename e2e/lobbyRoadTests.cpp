// The lobby's panels over the main window against the local platform server: the seeded
// student's announcement fetched from the announcement file server and read from gonggao/ on
// the next login, a hot-match registration that takes the match's fee from the account's gold,
// the parent's view of where the child is as the child logs in and out, and a truncated
// announcement that is not kept.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "client/net/mainhall.h"
#include "client/shell/announcementView.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class LobbyRoad : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;

    void SetUp() override { MessageRecorder()->Clear(); }

    void Start(const QStringList& Accounts, const QStringList& Options = {})
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(Install.AddAccounts(data, Accounts));
        ASSERT_TRUE(Server.Start(data, Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log")), Options))
            << Server.StartFault().toStdString();
    }

    // A client of Account logged in, its lobby on the game server.
    std::unique_ptr<TClient> LogIn(const QString& Account)
    {
        auto client = std::make_unique<TClient>(Install.Path(), Server.Settings());
        EXPECT_TRUE(client->Login(Account)) << Account.toStdString();
        TClient* c = client.get();
        EXPECT_TRUE(WaitPumping({c}, [c] { return c->Lobby() && c->Lobby()->selfUserId != 0; }))
            << Server.Log().constData();
        return client;
    }

    // How many times the announcement file server was asked for Name.
    int Fetches(const QString& Name) const
    {
        return int(Server.Log().count(("GET /" + Name).toUtf8()));
    }

    QString Saved(const QString& Name) const
    {
        return Install.Path() + QStringLiteral("/gonggao/") + Name;
    }
};

// The announcement panel shows the "welcome" page with its picture.
bool ShowsWelcome(TForm2& Form)
{
    return Form.gonggaoLayout->isVisible() &&
           Form.HtPanel1->toPlainText().contains(QStringLiteral("欢迎来到本地平台")) &&
           !QImage::fromData(Form.HtPanel1GetImage(QStringLiteral("welcome.png"))).isNull();
}

TEST_F(LobbyRoad, TheAnnouncementIsFetchedOnceAndThenReadFromGonggao)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3400")}));
    {
        auto first = LogIn(QStringLiteral("stu3400"));
        first->Form().show();
        ASSERT_TRUE(WaitPumping({first.get()}, [&] { return ShowsWelcome(first->Form()); }))
            << Server.Log().constData();
        EXPECT_TRUE(QFile::exists(Saved(QStringLiteral("welcome.dat"))));
        EXPECT_EQ(Fetches(QStringLiteral("welcome.dat")), 1);
    }
    auto second = LogIn(QStringLiteral("stu3400"));
    second->Form().show();
    ASSERT_TRUE(WaitPumping({second.get()}, [&] { return ShowsWelcome(second->Form()); }))
        << Server.Log().constData();
    EXPECT_EQ(Fetches(QStringLiteral("welcome.dat")), 1);
}

TEST_F(LobbyRoad, AnAnnouncementNamedInChineseIsFetchedAndShown)
{
    // The seeded stu3350's notice names "本周六下午举行校内比赛": its package is asked for by that
    // name, percent-encoded as UTF-8, and kept under it.
    const QString name = QStringLiteral("本周六下午举行校内比赛.dat");
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3350")}));
    auto client = LogIn(QStringLiteral("stu3350"));
    TForm2& form = client->Form();
    form.show();
    ASSERT_TRUE(WaitPumping({client.get()}, [&] {
        return form.gonggaoLayout->isVisible() &&
               form.HtPanel1->toPlainText().contains(QStringLiteral("校内比赛"));
    })) << Server.Log().constData();
    EXPECT_TRUE(QFile::exists(Saved(name)));
    EXPECT_EQ(Fetches(name), 1) << Server.Log().constData();
}

TEST_F(LobbyRoad, ATruncatedAnnouncementIsNotKept)
{
    ASSERT_NO_FATAL_FAILURE(
        Start({QStringLiteral("stu3400")},
              {QStringLiteral("--fault"), QStringLiteral("announcement:truncate")}));
    auto client = LogIn(QStringLiteral("stu3400"));
    TForm2& form = client->Form();
    ASSERT_TRUE(WaitPumping({client.get()}, [&] {
        return Fetches(QStringLiteral("welcome.dat")) == 1 && form.myThread &&
               form.myThread->isFinished();
    })) << Server.Log().constData();
    EXPECT_FALSE(QFile::exists(Saved(QStringLiteral("welcome.dat"))));
    EXPECT_FALSE(form.HtPanel1->toPlainText().contains(QStringLiteral("欢迎来到本地平台")));
}

TEST_F(LobbyRoad, AHotMatchRegistrationTakesTheFeeFromTheGold)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("stu3410")}));
    auto client = LogIn(QStringLiteral("stu3410"));
    TForm2& form = client->Form();
    ASSERT_TRUE(WaitPumping({client.get()}, [&] {
        return form.hotmatchLayout->isVisibleTo(&form) &&
               form.Button11->text() == QStringLiteral("我要报名") &&
               form.Memo3->toPlainText().startsWith(QStringLiteral("周末快棋赛"));
    })) << Server.Log().constData();
    form.Button11Click();
    EXPECT_EQ(form.Button11->text(), QStringLiteral("取消报名"));
    const QJsonObject state = Server.State();
    EXPECT_EQ(state["users"]["stu3410"]["gold"].toInt(), 180);
    EXPECT_TRUE(state["lobby"]["hotMatches"][0]["registered"].toArray().contains("stu3410"));

    form.Button11Click();
    EXPECT_EQ(form.Button11->text(), QStringLiteral("我要报名"));
    const QJsonObject after = Server.State();
    EXPECT_EQ(after["users"]["stu3410"]["gold"].toInt(), 200);
}

TEST_F(LobbyRoad, TheParentSeesTheChildOnItsMirrorThenOffline)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("parent1"), QStringLiteral("stu3430")}));
    auto child = LogIn(QStringLiteral("stu3430"));
    auto parent = LogIn(QStringLiteral("parent1"));
    TForm2& form = parent->Form();
    ASSERT_TRUE(WaitPumping({parent.get(), child.get()}, [&] {
        return form.jiazhangLayout->isVisibleTo(&form) &&
               form.Text16->text() == QStringLiteral("您的孩子目前在:");
    })) << Server.Log().constData();
    EXPECT_EQ(form.Button8->text(), QStringLiteral("电信服务器一"));
    EXPECT_EQ(form.jiazhangLayout->height(), 105);

    child.reset();
    // The lobby asks every 15 s; the test runs its timer's tick.
    ASSERT_TRUE(WaitPumping({parent.get()}, [&] {
        parent->Lobby()->Timer12Timer();
        return form.Text16->text() == QStringLiteral("您的孩子目前不在线");
    })) << Server.Log().constData();
    EXPECT_EQ(form.jiazhangLayout->height(), 73);
}

} // namespace
