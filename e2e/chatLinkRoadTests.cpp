// The chat tool's road through the main client: a scripted chat tool on the local link of a
// client logged in to the local platform server registers, gets the hall's self information,
// reaches the hall with its commands and relayed requests, hears what the hall sends for it,
// and its end is told to the hall.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace {

using namespace e2e;

TEST(ChatLinkRoad, ARegisteredChatToolTalksToTheHallThroughTheClient)
{
    TServedInstall site;
    ASSERT_TRUE(site.Start(devserver::test::SeedDir(), {QStringLiteral("stu3300")}))
        << site.Fault.toStdString();
    TClient client(site.Install.Path(), site.Server.Settings());
    ASSERT_TRUE(client.LoginToHall(QStringLiteral("stu3300"))) << site.Server.Log().constData();
    ASSERT_EQ(client.Form().Hall.SelfInfo.UserId, 1001);
    ASSERT_GT(client.Form().LocalServer.Port(), 0);

    loopback::TPeer tool = loopback::ConnectTo(client.Form().LocalServer.Port());
    QByteArray got;
    const auto receive = [&](qsizetype Count) {
        got.clear();
        WaitPumping({&client}, [&] {
            got += tool.Receive(Count - got.size(), 5);
            return got.size() >= Count;
        });
        return got;
    };
    EXPECT_EQ(receive(3).toHex(), QByteArray("010001"));

    // Registration: the self-information frame the hall sent for the account.
    ASSERT_TRUE(tool.Send(QByteArray::fromHex("02000401")));
    const QByteArray self = client.Form().Hall.SelfInfoData;
    ASSERT_GT(self.size(), 3);
    EXPECT_EQ(self[2], char(3));
    EXPECT_EQ(receive(self.size()), self);
    EXPECT_TRUE(client.Form().ChatToolOnline);

    // A hall command, and a relayed request as the hall's own frame.
    ASSERT_TRUE(tool.Send(QByteArray::fromHex("02000402")));
    ASSERT_TRUE(tool.Send(QByteArray::fromHex("0600041fe9030000")));
    const auto hallHas = [&](const char* Hex) {
        return WaitPumping({&client}, [&] {
            return site.Server.HallFrames(QStringLiteral("stu3300")).contains(QLatin1String(Hex));
        });
    };
    EXPECT_TRUE(hallHas("010012")) << site.Server.HallFrames("stu3300").join(' ').toStdString();
    EXPECT_TRUE(hallHas("05001fe9030000"));
    // The hall answers the details request (kind 31) with frame 39, which comes back.
    const QByteArray details = receive(36);
    EXPECT_EQ(details.left(8).toHex(), QByteArray("220027e903000000")); // male
    EXPECT_EQ(details.mid(16).toHex(),
              QByteArray("780000002a0000001e000000") + QByteArray(16, '0'));

    // What the hall sends for the chat tool reaches it: kind 25 always, kind 23 while it is
    // registered.
    for (const char* frame : {"03001901aa", "04001702bbcc"})
        EXPECT_EQ(
            site.Server.Control(QStringLiteral("/_dev/hall?user=stu3300&frame=") + frame).first,
            200);
    EXPECT_EQ(receive(11).toHex(), QByteArray("03001901aa04001702bbcc"));

    // Its end is told to the hall.
    tool.Close();
    EXPECT_TRUE(hallHas("01002f"));
    EXPECT_FALSE(client.Form().ChatToolOnline);
    EXPECT_EQ(client.Terminations(), 0);
}

} // namespace
