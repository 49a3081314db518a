// The lobby's social road against the local platform server: two main forms logged in, A
// choosing B from the user menu's "聊天" and sending a Chinese line that reaches B's chat
// area, A searching B's shown name and finding B's row on B's server, and A befriending B,
// whom the friend list holds at A's next login. Beside it the school-match road: the main
// client's school-match link logging in to the server's school-match module, getting a line
// sent through the control page, and giving up on a server that leaves its keep-alive
// unanswered.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <memory>

#include "client/net/SocketUnit.h"
#include "client/net/mainhall.h"
#include "common/myUtilsItems.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/twoStudentsFixture.h"

namespace {

using namespace e2e;

// The server and two logged-in students: 3300 (A, id 1001, "小明") and 2500 (B, id 1003,
// "小刚"), who are not friends in the seed data.
class ChatRoad : public TTwoStudentsFixture {
protected:
    void SetUp() override
    {
        StartServerAndLogIn({QStringLiteral("stu3300"), 1001}, {QStringLiteral("stu2500"), 1003});
    }

    // The user menu of A on B's row; false when it has no item Text.
    bool TriggerOnB(const QString& Text)
    {
        La->ShowUserMenu(TmainhallFrame::UserRowText(*La->FindUserById(1003)));
        if (!La->UserMenu)
            return false;
        for (QAction* a : La->UserMenu->actions()) {
            if (a->text() == Text) {
                a->trigger();
                La->UserMenu->close();
                return true;
            }
        }
        La->UserMenu->close();
        return false;
    }

    // The number of B's live game-server session, as the server's state shows it.
    int ServerOfB() const
    {
        for (const QJsonValue& s : Server.State()[QStringLiteral("sessions")].toArray()) {
            const QJsonObject o = s.toObject();
            if (o[QStringLiteral("user")] == QLatin1String("stu2500") &&
                o[QStringLiteral("link")] == QLatin1String("game"))
                return o[QStringLiteral("mirror")].toInt();
        }
        return 0;
    }

    static bool HasLine(const TmainhallFrame* Lobby, const QString& Text)
    {
        for (const TChatInfo* line : Lobby->ChatInfoList) {
            if (line->info == Text)
                return true;
        }
        return false;
    }
    static QString Lines(const TmainhallFrame* Lobby)
    {
        QStringList lines;
        for (const TChatInfo* line : Lobby->ChatInfoList)
            lines.append(line->info);
        return lines.join(u'\n');
    }
};

TEST_F(ChatRoad, APrivateLineReachesThePartnerAndTheSenderSeesWhatItSaid)
{
    ASSERT_TRUE(TriggerOnB(QStringLiteral("聊天")));
    const QString channel = La->ComboBox1->currentText();
    ASSERT_TRUE(channel.startsWith(QStringLiteral("小刚["))) << channel.toStdString();

    La->Edit1->setText(QStringLiteral("下一盘棋吗？"));
    La->Image11Click();
    EXPECT_TRUE(La->Edit1->text().isEmpty());
    EXPECT_TRUE(
        HasLine(La, QStringLiteral("你对[") + channel + QStringLiteral("]说：下一盘棋吗？")))
        << Lines(La).toStdString();
    ASSERT_TRUE(Wait([&] {
        for (const TChatInfo* line : Lb->ChatInfoList) {
            if (line->info.startsWith(QStringLiteral("[小明")) &&
                line->info.endsWith(QStringLiteral("]对你说：下一盘棋吗？")))
                return true;
        }
        return false;
    })) << Lines(Lb).toStdString()
        << Server.Log().constData();
}

TEST_F(ChatRoad, ASearchFindsThePartnerOnItsServerAndAFriendStaysForTheNextLogin)
{
    const int server = ServerOfB();
    ASSERT_GT(server, 0);
    La->ComboEdit1->setEditText(QStringLiteral("小刚"));
    La->Image6Click();
    ASSERT_EQ(La->AllSearch.size(), 1u) << Server.Log().constData();
    EXPECT_EQ(La->AllSearch[0]->userid, QStringLiteral("stu2500"));
    EXPECT_EQ(La->AllSearch[0]->status, server);
    EXPECT_EQ(La->AllSearch[0]->schoolid, 102);
    EXPECT_FALSE(La->searchLayout->isHidden());
    EXPECT_EQ(La->SearchFriendButton->text(), QStringLiteral("加为好友"));
    La->Image36Click();

    ASSERT_FALSE(La->FriendList.contains(QStringLiteral("stu2500")));
    ASSERT_TRUE(TriggerOnB(QStringLiteral("加为好友")));
    EXPECT_TRUE(La->FriendList.contains(QStringLiteral("stu2500")));
    EXPECT_TRUE(La->FriendRequestAllowed);

    // A's next login reads the lists from the server.
    A.reset();
    La = nullptr;
    A = std::make_unique<TClient>(Install.Path(), Server.Settings());
    ASSERT_TRUE(A->Login(QStringLiteral("stu3300")));
    La = A->Lobby();
    ASSERT_TRUE(La);
    ASSERT_TRUE(Wait([&] { return La->FriendList.contains(QStringLiteral("stu2500")); }))
        << La->FriendList.join(u' ').toStdString();
}

// The school-match link of the main client against the server's school-match module.
class SchoolMatchRoad : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;

    QJsonArray Connections() const
    {
        return QJsonDocument::fromJson(
                   Server.Control(QStringLiteral("/_dev/schoolmatch/state")).second)
            .object()[QStringLiteral("connections")]
            .toArray();
    }
};

TEST_F(SchoolMatchRoad, TheLinkLogsInGetsAControlLineAndGivesUpOnAnUnansweredKeepAlive)
{
    // The link alone: the seed without its school matches, whose lines would follow the login.
    devserver::test::TDataDir dataDir;
    dataDir.Remove(QStringLiteral("schoolmatches.json"));
    const QString data = dataDir.Path();
    ASSERT_TRUE(QDir().mkpath(Install.File(QStringLiteral("configs"))));
    ASSERT_TRUE(
        Server.Start(data, Install.SettingsFile(), Install.File(QStringLiteral("devserver.log"))))
        << Server.StartFault().toStdString();
    TConnector link(Server.Settings());
    QStringList heard;
    link.OnSendOut = [&heard](QString& Text) { heard.append(Text); };
    link.ServerIP = QStringLiteral("127.0.0.1");
    link.ServerPort = Server.Settings().SchoolMatchPort;
    link.UserName = QStringLiteral("stu3300");
    link.PassWord = QStringLiteral("pass3300");
    link.ConnecteTo();
    ASSERT_TRUE(link.Connected);

    // Pumped as the frame's timer does, until the server has all nine subscription lines.
    const QStringList subscriptions{
        QStringLiteral("900001 0"), QStringLiteral("900002 C_V1.0.36"), QStringLiteral("310003"),
        QStringLiteral("310004"),   QStringLiteral("310005"),           QStringLiteral("310007"),
        QStringLiteral("312008"),   QStringLiteral("410007"),           QStringLiteral("420001")};
    QStringList shown;
    ASSERT_TRUE(WaitUntil([&] {
        link.CallAction();
        const QJsonArray c = Connections();
        if (c.size() != 1)
            return false;
        shown.clear();
        for (const QJsonValue& v : c[0].toObject()[QStringLiteral("lines")].toArray())
            shown.append(v.toString());
        return shown.size() == 12;
    })) << shown.join(u'|').toStdString()
        << Server.Log().constData();
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("300001 ")));
    EXPECT_EQ(shown.mid(1, 2),
              (QStringList{QStringLiteral("300002 stu3300"), QStringLiteral("300003 ***")}));
    EXPECT_EQ(shown.mid(3), subscriptions);
    EXPECT_FALSE(Server.Log().contains("pass3300")) << "the password is never logged";
    EXPECT_EQ(heard, QStringList{QStringLiteral("CON_OK")});
    EXPECT_EQ(link.ConnecteStatue, 1);

    // A line of the control page reaches the owner as it was sent.
    ASSERT_EQ(Server
                  .Control(QStringLiteral("/_dev/schoolmatch?user=stu3300&line=200005%20"
                                          "%E6%AF%94%E8%B5%9B%E5%BC%80%E5%A7%8B"))
                  .first,
              200);
    ASSERT_TRUE(WaitUntil([&] {
        link.CallAction();
        return heard.size() == 2;
    }));
    EXPECT_EQ(heard[1], QStringLiteral("200005 比赛开始"));

    // The server leaves the keep-alive unanswered: the link gives up 1200 calls after it.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?set=schoolmatch:nokeepalive")).first, 200);
    int calls = 0;
    while (link.EmptyCount == 0 && calls < 2 * TConnector::KeepAliveCalls) {
        link.CallAction();
        ++calls;
    }
    ASSERT_EQ(link.EmptyCount, 1) << "no keep-alive query after " << calls << " calls";
    // The next call writes the query; the server keeps it and says nothing.
    link.CallAction();
    calls = 1;
    ASSERT_TRUE(WaitUntil([&] {
        const QJsonArray c = Connections();
        return !c.isEmpty() &&
               c[0].toObject()[QStringLiteral("lines")].toArray().last() == QLatin1String("360008");
    }));
    while (!heard.contains(QStringLiteral("DisConnect")) && calls < 2 * TConnector::SilenceCalls) {
        link.CallAction();
        ++calls;
    }
    EXPECT_EQ(calls, TConnector::SilenceCalls);
    EXPECT_EQ(heard.mid(2), (QStringList{QStringLiteral("Error"), QStringLiteral("DisConnect")}));
    EXPECT_FALSE(link.Connected);
}

} // namespace
