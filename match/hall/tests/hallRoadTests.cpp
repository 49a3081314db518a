// The match hall against the local platform server in-process (its three match servers and
// their list server, manual clock): the road from a server address and an account to an open
// match tab, the bulk fetch of the lists with its faults, and the reconnection after a drop.
#include <QPointer>
#include <memory>

#include "devserver/devServer.h"
#include "devserver/faultSwitches.h"
#include "devserver/serverContext.h"
#include "devserver/serverThread.h"
#include "match/hall/tests/hallFixture.h"
#include "platform/net/httpClient.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace hall_test;

// The login name of an account in the server's data folder: SetUp looks the password up by it and
// the drop request names it. StudentId has to be the id of the same account, because StudentListed
// searches by id.
const QString Student = QStringLiteral("stu3300");
constexpr int32_t StudentId = 1001;

class MatchRoad : public HallTest {
protected:
    // Replaces HallTest::SetUp without calling it: the hall needs the server's web port and the
    // account's password, and both exist only once the server has started. Servers stays empty, so
    // Pump just runs events and ticks here.
    void SetUp() override
    {
        SetSoundRecorder(&Sounds);
        devserver::TServerOptions options;
        options.DataDir = testpaths::SourcePath(QStringLiteral("devserver/data"));
        options.AutoPorts = true;
        // Virtual call: SetUp runs after construction, so a derived fixture's override is reached.
        options.Settings = ServerSettings();
        Server = std::make_unique<devserver::TServerThread>(options);
        QString fault;
        ASSERT_TRUE(Server->Start(fault)) << fault.toStdString();
        Settings.MainWebHost = Settings.RecordHost = Settings.LotteryHost =
            QStringLiteral("127.0.0.1");
        Settings.WebPort = Server->Port(QStringLiteral("web"));
        QString pw;
        // pw is filled through a reference and read right after, which relies on Run returning
        // only when the call is done.
        Server->Run([&](devserver::TDevServer& S) {
            if (const devserver::TAccount* a = S.Context().State.FindAccount(Student))
                pw = a->Password;
        });
        Password = pw;
        Hall = std::make_unique<match::newbisai::TnewbisaiFrame>(Settings, [this] { ++Ended; });
        Hall->SetManualTimers();
        Hall->Init();
        Hall->SetUserFile(QStringLiteral("1`1`1`0`"));
        Hall->SetUserInfo(Student, Password, StudentId, 0, 101);
        Hall->show();
    }
    // The hall goes first, while its servers still run, so that their stop doesn't reach it as a
    // drop. Server, a member of the derived class, would otherwise be destroyed before Hall.
    void TearDown() override
    {
        Hall.reset();
        Settle();
        Server->Stop();
        SetSoundRecorder(nullptr);
    }
    virtual QStringList ServerSettings() const { return {}; }

    // Parses the rule and sets it only if it parsed; either step leaves its reason in why. A
    // failed ASSERT here leaves just this helper, and the calling test runs on.
    void Fault(const QString& Spec)
    {
        bool ok = false;
        QString why;
        Server->Run([&](devserver::TDevServer& S) {
            devserver::TFaultSpec rule;
            ok = devserver::ParseFaultSpec(Spec, rule, why) && S.Context().Switches.Set(rule, why);
        });
        ASSERT_TRUE(ok) << why.toStdString();
    }
    int MatchPort(int Server1To3)
    {
        return Server->Port(QStringLiteral("match%1").arg(Server1To3));
    }
    // ServerNumber only picks the port. The hall gives out slots itself, lowest free first, so
    // number and slot agree here because the tests enter servers in the order 1, 2, 3.
    void Enter(int ServerNumber, int32_t Match)
    {
        Hall->SetServerInfo(QStringLiteral("127.0.0.1"), MatchPort(ServerNumber), Match);
    }
    // The match's frame holds the student among its users.
    bool StudentListed(int32_t Match) const
    {
        // The frame is null until the match's tab is open; that counts as not listed, so Pump can
        // poll this from the start.
        match::bisai::TbisaiFrame* frame = FrameOf(Match);
        return frame && frame->Lists.AllUsers.ById(StudentId);
    }

    std::unique_ptr<devserver::TServerThread> Server;
    QString Password;
};

TEST_F(MatchRoad, FromTheAddressAndAccountToTheMatchTab)
{
    Enter(1, 101);
    ASSERT_TRUE(Pump([&] { return StudentListed(101); }, 5000));
    EXPECT_EQ(TabText(101), QStringLiteral(" 春季校际联赛(第1轮)"));
    ASSERT_EQ(Hall->Slot(1).gameList.size(), 2u) << "the two matches of server 1";
    EXPECT_TRUE(Hall->prepareLayout->isHidden());
    EXPECT_TRUE(FrameOf(101)->Lists.AllUsers.ById(2001)) << "an idle entrant";
    EXPECT_EQ(Hall->TabControl1->count(), 1);

    // The second match of the same server comes in over the same link.
    Enter(1, 102);
    ASSERT_TRUE(Pump([&] { return StudentListed(102); }, 5000));
    EXPECT_EQ(TabText(102), QStringLiteral(" 吃子练习赛(第1轮)"));
    // The same address and port share slot 1, so slot 2 never gets a link.
    EXPECT_EQ(Hall->Slot(2).TcpConnector, nullptr);
}

class MatchRoadBulk : public MatchRoad {
protected:
    QStringList ServerSettings() const override { return {QStringLiteral("match_lists=bulk")}; }
};

TEST_F(MatchRoadBulk, TheJoinedMatchGetsItsUsersFromTheListServer)
{
    Enter(1, 101);
    ASSERT_TRUE(Pump([&] { return StudentListed(101); }, 8000));
    // The fetched lines went to the match joined, with its id put before them.
    const QStringList& log = Hall->Slot(1).tttList;
    EXPECT_TRUE(log.contains(QStringLiteral("101 210003 --stop--")));
    // The 211103 line is what starts a fetch. Without this check, users sent over the match link
    // would pass the test as well.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const QString& l) { return l.startsWith(u"211103 "); }));
    EXPECT_FALSE(Hall->Slot(1).TestTCP) << "the finished fetch is stopped";
    EXPECT_TRUE(Pump([&] { return Hall->prepareLayout->isHidden(); }));
}

TEST_F(MatchRoadBulk, AnEmptyOrDeadListServerFallsBackToTheMatchLink)
{
    for (const char* fault : {"matchlist:emptylist", "match1:deadlist"}) {
        SCOPED_TRACE(fault);
        // The rule of the previous pass must go first, or the second pass would run with both
        // faults.
        Server->Run([](devserver::TDevServer& S) { S.Context().Switches.ClearAll(); });
        Fault(QString::fromLatin1(fault));
        // A fresh hall for each pass, with empty slots and logs. MakeHall logs in as "me", so the
        // student's account has to be set again before Enter.
        MakeHall();
        Hall->SetUserInfo(Student, Password, StudentId, 0, 101);
        Enter(1, 101);
        ASSERT_TRUE(Pump([&] { return StudentListed(101); }, 8000));
        EXPECT_TRUE(std::any_of(Hall->Slot(1).tttList.begin(), Hall->Slot(1).tttList.end(),
                                [](const QString& l) { return l.startsWith(u"211103 "); }));
    }
}

TEST_F(MatchRoad, EveryMatchComesBackAfterADropOfTheAccount)
{
    Enter(1, 101);
    ASSERT_TRUE(Pump([&] { return StudentListed(101); }, 5000));
    Enter(2, 201);
    ASSERT_TRUE(Pump([&] { return StudentListed(201); }, 5000));
    // A third server whose only match is closed: its slot is given up.
    Enter(3, 301);
    ASSERT_TRUE(Pump([&] { return StudentListed(301); }, 5000));
    QString close = QStringLiteral("CLOSE");
    // Slot 3 served 301 alone, so the close gives up its link. Two other tabs remain; closing the
    // last one would end the program.
    FrameOf(301)->onSendout(close);
    ASSERT_FALSE(Hall->Slot(3).TcpConnector);
    Settle();
    // Turns null once the frame is destroyed, which the check after the reconnection relies on.
    QPointer<match::bisai::TbisaiFrame> before101 = FrameOf(101);

    const THttpReply drop = HttpGet(
        QStringLiteral("http://127.0.0.1:%1/_dev/drop?user=%2").arg(Settings.WebPort).arg(Student));
    ASSERT_TRUE(drop.Ok) << drop.Error.toStdString();
    ASSERT_TRUE(Pump([&] { return Hall->Timer13->Enabled(); }));
    EXPECT_EQ(Hall->TabControl1->count(), 2) << "the tabs wait for the 10 s";
    // Manual timers: the 10 s wait passes in one call, and the old tabs are gone before any link
    // is back.
    Hall->AdvanceTimers(10000);
    EXPECT_EQ(Hall->ReconnectAttempt, 1);
    EXPECT_EQ(Hall->TabControl1->count(), 0);
    EXPECT_FALSE(Hall->prepareLayout->isHidden());

    ASSERT_TRUE(Pump([&] { return StudentListed(101) && StudentListed(201); }, 8000));
    // Runs the deferred deletions, without which the old frame could still exist at the next
    // check.
    Settle();
    EXPECT_FALSE(before101) << "the old frame is freed, a new one shows the match";
    EXPECT_EQ(TabText(201), QStringLiteral(" 十三路周末赛(第1轮)"));
    EXPECT_FALSE(Hall->FindRoom(301)) << "a match the student left stays closed";
    // Every known server is connected again, the released one too.
    ASSERT_TRUE(
        Pump([&] { return Hall->Slot(3).TcpConnector && Hall->Slot(3).TcpConnector->connected; }));
    ASSERT_TRUE(Pump(
        [&] {
            return !Hall->Slot(1).NowReconnecting && !Hall->Slot(2).NowReconnecting &&
                   !Hall->Slot(3).NowReconnecting;
        },
        5000));
    EXPECT_TRUE(Hall->prepareLayout->isHidden());
    // The tab count fell to 0 during the reconnection, yet that must not end the program as
    // closing the last tab does.
    EXPECT_EQ(Ended, 0);
}

} // namespace
