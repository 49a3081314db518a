// The home's picture packages on the local server: read from their folder at start, served by
// the download server under the names the client asks for, their versions reported by the
// version page and raised by the control page; a damaged package stops the start.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/homeText.h"
#include "common/zipPackage.h"
#include "devserver/tests/scriptedPeer.h"
#include "devserver/wire.h"
#include "platform/net/httpClient.h"

using namespace devserver::test;

namespace {

const QString HomeAssetsDir = QStringLiteral("/var/www/html/qelvar/Pellory/myhome/dat/");

// Each test gets its own temporary folder with three files in it. The test starts the server
// itself, after the files are written, because the packages are read at start.
class HomeAssets : public ::testing::Test {
protected:
    HomeAssets()
    {
        Package = BuildPackage(
            {{QStringLiteral("new1.txt"), "1 80 60 10 Moving 1 NoAnimation Loop 100 1"}}, 7);
        WriteFile(QStringLiteral("home1.dat"), Package);
        WriteFile(QStringLiteral("public.dat"),
                  BuildPackage({{QStringLiteral("homelist.txt"), "1\r\n2\r\n3\r\n"}}, 4));
        WriteFile(QStringLiteral("other.dat"), "not served");
    }
    // Opening for write only empties an existing file, so the same name can be written twice. The
    // bytes are flushed when f goes out of scope. ASSERT_TRUE needs a void method and leaves this
    // helper only, not the test that called it.
    void WriteFile(const QString& Name, const QByteArray& Bytes)
    {
        QFile f(Assets.filePath(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    // FWebPort must be set from the started server first. Home 1 asks for home1.dat and -1 for
    // public.dat. The reply is "less" when Held is below the server's version and "ok" when it
    // equals it: with home1.dat at 7, Held 6 gives "less" and 7 gives "ok".
    QString Version(int Home, int Held) const
    {
        const THttpReply r =
            HttpPostForm(QStringLiteral("http://127.0.0.1:%1/Pellory/myhome/getHomeFileVersion.php")
                             .arg(FWebPort),
                         {{QStringLiteral("a"), QString::number(Home)},
                          {QStringLiteral("b"), QString::number(Held)}},
                         2000, 2000);
        return QString::fromLatin1(r.Body);
    }

    QTemporaryDir Assets;
    QByteArray Package;
    int FWebPort = 0;
};

TEST_F(HomeAssets, AreServedUnderTheClientsNamesWithTheirVersions)
{
    TServerFixture server(QString(), {QStringLiteral("home_assets=") + Assets.path()});
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    FWebPort = server.Port(QStringLiteral("web"));
    EXPECT_EQ(Version(1, 6), QStringLiteral("less"));
    EXPECT_EQ(Version(1, 7), QStringLiteral("ok"));
    EXPECT_EQ(Version(-1, 3), QStringLiteral("less"));
    EXPECT_EQ(Version(-1, 4), QStringLiteral("ok"));

    // The control page makes a current package outdated.
    const TScriptedHttpReply bumped =
        HttpGet(LoopbackHost(), FWebPort, QStringLiteral("/_dev/home?bump=home1"));
    // The version goes from 7 to 8, so a client that holds 7, current a moment ago, is now told
    // "less".
    EXPECT_EQ(bumped.Body, "8");
    EXPECT_EQ(Version(1, 7), QStringLiteral("less"));
    EXPECT_EQ(HttpGet(LoopbackHost(), FWebPort, QStringLiteral("/_dev/home?bump=../x")).Body,
              "unknown package");

    // Each call opens a new connection and must pass the download challenge before it asks for a
    // name. Frames of type 5 carry pieces that are joined in order until type 6 ends the file.
    // Type 2 is the answer for a file that is not served, and a missing frame ends the loop with
    // "no answer"; other types are passed over.
    const auto fetch = [&](const QString& Name) {
        TScriptedPeer peer;
        EXPECT_TRUE(peer.Connect(LoopbackHost(), server.Port(QStringLiteral("download"))));
        EXPECT_EQ(PassDownloadChallenge(peer), 1);
        peer.Send(devserver::Frame32(
            1, devserver::TWireWriter().Latin32(Name + QStringLiteral(" 0")).U32(0).Data()));
        QByteArray data;
        for (;;) {
            const auto frame = peer.ReadFrame32();
            if (!frame)
                return QByteArray("no answer");
            if (frame->first == 5)
                data += frame->second;
            else if (frame->first == 6)
                return data;
            else if (frame->first == 2)
                return QByteArray("missing");
        }
    };
    EXPECT_EQ(fetch(HomeAssetsDir + QStringLiteral("home1.dat")), Package);
    EXPECT_EQ(fetch(HomeAssetsDir + QStringLiteral("other.dat")), "missing");
    // The name starts with the right folder and ends in the name of a served package, but the step
    // up in between makes it a different name.
    EXPECT_EQ(fetch(HomeAssetsDir + QStringLiteral("../home1.dat")), "missing");
}

TEST_F(HomeAssets, ADamagedPackageStopsTheStart)
{
    // Only a copy is cut, so home1.dat and public.dat stay whole: one bad package among good ones
    // is enough to stop the start.
    QByteArray damaged = Package;
    damaged.chop(3);
    WriteFile(QStringLiteral("home2.dat"), damaged);
    TServerFixture server(QString(), {QStringLiteral("home_assets=") + Assets.path()});
    EXPECT_FALSE(server.Started());
    EXPECT_TRUE(server.StartFault().contains(u"home2.dat")) << server.StartFault().toStdString();
}

TEST(HomeSeedLayouts, AreStoredScrambledFromTheStart)
{
    TServerFixture server;
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    const auto post = [&](const char* Page, const QString& Account, int Version) {
        const THttpReply r = HttpPostForm(QStringLiteral("http://127.0.0.1:%1/Pellory/myhome/%2")
                                              .arg(server.Port(QStringLiteral("web")))
                                              .arg(QLatin1String(Page)),
                                          {{QStringLiteral("a"), Account},
                                           {QStringLiteral("b"), QStringLiteral("1")},
                                           {QStringLiteral("c"), QString::number(Version)}},
                                          2000, 2000);
        return QString::fromLatin1(r.Body);
    };
    QStringList lines;
    for (const QString& line : post("downbuy.php", QStringLiteral("stu3350"), 0).split(u'\n')) {
        if (!line.trimmed().isEmpty())
            lines << DecodeHomeText(line);
    }
    // A fatal check, since lines[0] is read next. The 13 lines agree with the header's second
    // field, which counts the header line too.
    ASSERT_EQ(lines.size(), 13);
    EXPECT_EQ(lines[0], QStringLiteral("3~13~stu3350"));
    EXPECT_EQ(post("getbuyversion.php", QStringLiteral("stu3350"), 0), QStringLiteral("less"));
    EXPECT_EQ(post("getbuyversion.php", QStringLiteral("stu3350"), 3), QStringLiteral("ok"));
    // A layout with nothing placed is its header alone, hence the line count of 1.
    EXPECT_EQ(DecodeHomeText(post("downbuy.php", QStringLiteral("stu2500"), 0).trimmed()),
              QStringLiteral("1~1~stu2500"));
}

} // namespace
