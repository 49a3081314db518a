// The match client's road to a match server: its link (match::TServerData) connects to the
// local platform server's first match server, answers the text challenge, logs in, reads the
// match list and sends the join sequence of a match, the server's frames read into the
// client's lines by the match packet decoder. A second client's join reaches the first. With
// the lists by the list server, the join names its address and the client's bulk fetch
// (match::TObtainSocket_New) takes the match's users from it.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <memory>

#include "common/handshake.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"
#include "match/net/matchEntry.h"
#include "match/net/matchLink.h"
#include "match/net/matchListObtain.h"
#include "match/net/matchPacketDecoder.h"

namespace {

using namespace e2e;

constexpr int32_t RoadMatch = 101;

// The users present in the seeded match once stu3300 has joined: the joiner and the idle
// users, as the match link's rows.
const char* const RoadUsers[] = {"1001 stu3300 小明 3300 42 30 101 北京 1_120 0_3 1 1 1",
                                 "2001 idle01 张伟 3450 10 8 101 北京 1_50 0_0 1 1 1",
                                 "2004 idle04 刘洋 3600 19 14 101 重庆 1_65 0_3 1 1 1",
                                 "2007 idle07 赵磊 2800 28 20 101 成都 1_80 0_6 1 1 1",
                                 "2010 idle10 吴敏 2600 37 26 101 上海 1_95 0_9 1 1 1"};

std::string shown(const QStringList& Lines)
{
    return Lines.join(u'\n').toStdString();
}

// The password of a seeded account.
QString seededPassword(const QString& Name)
{
    QFile f(devserver::test::SeedDir() + QStringLiteral("/accounts.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& a : QJsonDocument::fromJson(f.readAll())["accounts"].toArray()) {
        if (a["name"].toString() == Name)
            return a["password"].toString();
    }
    return {};
}

// One slot of the match client: its link to a match server and the slot's decoder, every
// line kept in order; the queued requests are sent while the test waits.
class TMatchSlot {
public:
    explicit TMatchSlot(const TPlatformSettings& Settings) : FSettings(Settings), Link(Settings)
    {
        Decoder.OnLine = [this](QString& Line) { Lines << Line; };
        Link.OnLineOut = [this](int32_t Leading, TMemoryStream& Data) {
            if (Leading == 3)
                Decoder.DecodeMatchPacket(Data);
            else if (Leading == 2)
                Closed = true;
        };
    }

    // Runs the event loop and sends until a line that begins with Code (after the match id
    // of a match's line) has come; answers the lines up to it, taken off Lines, or an empty
    // list when it does not come.
    QStringList Until(const QString& Code, int BoundMs = 5000)
    {
        qsizetype at = -1;
        const bool came = WaitUntil(
            [&] {
                Link.DoSend();
                for (qsizetype i = 0; i < Lines.size(); ++i) {
                    const QString& l = Lines[i];
                    if (l.startsWith(Code) || l.section(u' ', 1).startsWith(Code)) {
                        at = i;
                        return true;
                    }
                }
                return false;
            },
            BoundMs);
        if (!came)
            return {};
        const QStringList taken = Lines.mid(0, at + 1);
        Lines.remove(0, at + 1);
        return taken;
    }

    // Connects to Port and logs in as Name with the login steps and the requests that follow
    // them; answers the match list's lines.
    QStringList LogIn(int Port, const QString& Name)
    {
        Link.ServerIP = QStringLiteral("127.0.0.1");
        Link.ServerPort = Port;
        Link.ConnectTo();
        const QStringList challenge = Until(QStringLiteral("200001 "));
        if (challenge.isEmpty())
            return {};
        Link.Send_300001(BuildLoginAnswer(challenge.last().mid(7), FSettings));
        if (Until(QStringLiteral("200002")).isEmpty())
            return {};
        Link.Send_300002(Name);
        if (Until(QStringLiteral("200003")).isEmpty())
            return {};
        Link.Send_300003(seededPassword(Name));
        if (Until(QStringLiteral("200004")).isEmpty())
            return {};
        Link.Send_900001(0);
        Link.Send_900002(2, 7);
        Link.Send_320008();
        Link.Send_320004();
        return Until(QStringLiteral("220004 --stop--"));
    }

    // The join sequence of Match, then the probe; the lines before the probe's answer.
    QStringList Join(int32_t Match)
    {
        Link.Send_320002(Match);
        Link.Send_310003(Match, 1);
        Link.Send_310004(Match, 1);
        Link.Send_310007(Match, 2);
        Link.Send_312008(Match);
        Link.Send_410007(Match, 1);
        Link.Send_420001(Match);
        Link.Send_310005(Match);
        Link.Send_320011(Match);
        return Probed(Match);
    }

    // A probe of Match; the lines before its answer.
    QStringList Probed(int32_t Match)
    {
        Link.Send_360008(Match);
        QStringList lines = Until(QStringLiteral("260008 IMH"));
        if (!lines.isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    const TPlatformSettings& FSettings;

public:
    match::TServerData Link;
    match::TMatchPacketDecoder Decoder;
    QStringList Lines;
    bool Closed = false;
};

class MatchRoad : public testing::Test {
protected:
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;

    void StartServer(const QStringList& Options = {})
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log")), Options))
            << Server.StartFault().toStdString();
    }
    int Port(const QString& Link) const { return Server.State()["ports"][Link].toInt(); }
};

TEST_F(MatchRoad, TheClientLogsInReadsTheMatchListAndJoins)
{
    StartServer();
    TMatchSlot a(Server.Settings());
    const QStringList list = a.LogIn(Port("match1"), QStringLiteral("stu3300"));
    ASSERT_FALSE(list.isEmpty()) << Server.Log().constData();
    EXPECT_EQ(list.first(), "220004 --start--");
    ASSERT_EQ(list.size(), 4);
    match::Tgame entry;
    ASSERT_TRUE(entry.SetValue_Ex(list[1].mid(7)));
    EXPECT_EQ(entry.gameId, RoadMatch);
    EXPECT_EQ(entry.rounds, 2);
    EXPECT_EQ(entry.gametype, 1);
    EXPECT_GT(entry.timeTostart, 0);

    const QStringList joined = a.Join(RoadMatch);
    ASSERT_FALSE(joined.isEmpty()) << Server.Log().constData();
    // The entrants, the users present (the joiner and the idle users), no games, the time a
    // player may be away, the seconds until the round begins and the population.
    const qsizetype users = joined.indexOf("101 210003 --start--");
    ASSERT_GT(users, 2);
    EXPECT_EQ(joined.first(), "101 510007 --start--");
    EXPECT_TRUE(joined.contains("101 510007 1002 stu3350"));
    EXPECT_EQ(joined[users - 1], "101 510007 --stop--");
    QStringList expected{"101 210003 --start--"};
    for (const char* u : RoadUsers)
        expected << QStringLiteral("101 210003 ") + QString::fromUtf8(u);
    expected << "101 210003 --stop--"
             << "101 210004 --start--"
             << "101 210004 --stop--";
    const qsizetype n = expected.size();
    EXPECT_EQ(shown(joined.mid(users, n)), shown(expected));
    ASSERT_EQ(joined.size(), users + n + 3) << shown(joined);
    EXPECT_EQ(joined[users + n], "101 212008 300");
    const int wait = joined[users + n + 1].section(u' ', 2).toInt();
    EXPECT_TRUE(joined[users + n + 1].startsWith(u"101 520001 ") && wait > 0 && wait <= 30)
        << joined[users + n + 1].toStdString();
    EXPECT_TRUE(joined[users + n + 2].startsWith(u"251111 "));

    // A second client's join reaches the first with its row.
    TMatchSlot b(Server.Settings());
    ASSERT_FALSE(b.LogIn(Port("match1"), QStringLiteral("stu3350")).isEmpty());
    EXPECT_TRUE(b.Join(RoadMatch).contains(
        "101 210003 1002 stu3350 小红 3350 51 28 101 上海 1_110 0_5 1 1 1"));
    const QStringList told = a.Probed(RoadMatch);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(u"101 240001 1002 stu3350 ")) << told[0].toStdString();
    EXPECT_FALSE(a.Closed || b.Closed);
}

TEST_F(MatchRoad, InBulkModeTheClientFetchesTheUsersFromTheListServer)
{
    StartServer({QStringLiteral("--set"), QStringLiteral("match_lists=bulk")});
    TMatchSlot a(Server.Settings());
    ASSERT_FALSE(a.LogIn(Port("match1"), QStringLiteral("stu3300")).isEmpty())
        << Server.Log().constData();
    const QStringList joined = a.Join(RoadMatch);
    const QString address = QStringLiteral("211103 127.0.0.1 %1`").arg(Port("matchlist"));
    ASSERT_EQ(joined.count(address), 1) << joined.join(u'\n').toStdString();
    EXPECT_FALSE(joined.contains("101 210003 --start--"));

    QPointer<match::TObtainSocket_New> fetch = new match::TObtainSocket_New(true);
    QStringList messages;
    QString lines;
    fetch->UserName = QStringLiteral("stu3300");
    fetch->OnSendOut = [&](int32_t Head, const QString& Msg) {
        messages << QString::number(Head) + u' ' + Msg;
        if (Head == 6)
            lines = fetch->TCPRealdata;
    };
    fetch->SetConnectionInfo(address.mid(7));
    fetch->start();
    // "4 Faild" or "6 Finish" ends the fetch.
    const auto ended = [&] {
        return !messages.isEmpty() &&
               (messages.last().startsWith(u"4 ") || messages.last().startsWith(u"6 "));
    };
    EXPECT_TRUE(WaitUntil(ended, 10000));
    fetch->CloseThread();
    EXPECT_TRUE(WaitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return fetch.isNull();
    })) << "the fetch frees itself";
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), "1 OK");
    EXPECT_TRUE(messages.last().startsWith(u"6 ")) << messages.join(u'|').toStdString();
    // The same users as the frames give, but for the field before canPlay, and no games.
    QStringList fetched{"210003 --start--"};
    for (const char* u : RoadUsers) {
        QString row = QStringLiteral("210003 ") + QString::fromUtf8(u);
        fetched << row.replace(row.size() - 3, 1, u'0');
    }
    fetched << "210003 --stop--"
            << "210004 --start--"
            << "210004 --stop--"
            << "";
    EXPECT_EQ(lines.toStdString(), fetched.join(QStringLiteral("\r\n")).toStdString());
}

} // namespace
