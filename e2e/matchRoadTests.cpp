// The match client's road to a match server: its link (match::TServerData) connects to the
// local platform server's first match server, answers the text challenge, logs in, reads the
// match list and sends the join sequence of a match, the server's frames read into the
// client's lines by the match packet decoder. A second client's join reaches the first. With
// the lists by the list server, the join names its address and the client's bulk fetch
// (match::TObtainSocket_New) takes the match's users from it.
//
// Then the match client's window itself (match::mainf::Tmainfrm with its hall) in this
// process, one program folder a student, its timers driven by the test, the server's clock
// moved through its control page: from the launch record to the match tab and through a round
// against the robot entrant to round 2; two students' game through a dropped link to the
// agreed count; the school's teacher answering a call; the tab over every form of the link;
// further records through the marker file; and the diagnostic log of the school the server
// names with its upload at the next start.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

#include "common/handshake.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/support/matchClient.h"
#include "go/record/aliasQipu_forplay.h"
#include "match/hall/mainf.h"
#include "match/net/matchEntry.h"
#include "match/net/matchLink.h"
#include "match/net/matchListObtain.h"
#include "match/net/matchPacketDecoder.h"

namespace {

using namespace e2e;

constexpr int32_t RoadMatch = 101;

// The users present in the seeded match once stu3300 has joined: the joiner, the idle users
// and the robot, as the match link's rows.
const char* const RoadUsers[] = {"1001 stu3300 小明 3300 42 30 101 北京 1_120 0_3 1 1 1",
                                 "2001 idle01 张伟 3450 10 8 101 北京 1_50 0_0 1 1 1",
                                 "2004 idle04 刘洋 3600 19 14 101 重庆 1_65 0_3 1 1 1",
                                 "2007 idle07 赵磊 2800 28 20 101 成都 1_80 0_6 1 1 1",
                                 "2010 idle10 吴敏 2600 37 26 101 上海 1_95 0_9 1 1 1",
                                 "3001 robot1 机器人小智 3300 0 0 101 本地 1_100 0_7 1 1 1"};

std::string shown(const QStringList& Lines)
{
    return Lines.join(u'\n').toStdString();
}

// Whether the server shows User on match server Server joined to Match, over one link.
bool joinedOnce(const QJsonObject& State, int Server, const QString& User, int32_t Match)
{
    int links = 0;
    bool joined = false;
    for (const QJsonValue& c :
         State["servers"].toArray()[Server - 1].toObject()["connections"].toArray()) {
        if (c["user"].toString() != User)
            continue;
        ++links;
        joined = joined || c["joined"].toArray().contains(Match);
    }
    return links == 1 && joined;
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
        Link.Send_300003(SeededPassword(Name));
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
    // player may be away, the results history so far, the seconds until the round begins, the
    // population and the lottery points.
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
    // Before the start: no pairings yet, an empty results history, no lottery points.
    ASSERT_EQ(joined.size(), users + n + 6) << shown(joined);
    EXPECT_EQ(joined[users + n], "101 212008 300");
    EXPECT_EQ(joined[users + n + 1], "101 220010 --start--");
    EXPECT_EQ(joined[users + n + 2], "101 220010 --stop--");
    const int wait = joined[users + n + 3].section(u' ', 2).toInt();
    EXPECT_TRUE(joined[users + n + 3].startsWith(u"101 520001 ") && wait > 0 && wait <= 30)
        << joined[users + n + 3].toStdString();
    EXPECT_TRUE(joined[users + n + 4].startsWith(u"251111 "));
    EXPECT_EQ(joined[users + n + 5], "101 220018 0 0");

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

// ----- the match client's window

// The boxes of the road, recorded. A box that waits for its answer (as the real one does, in
// its own event loop) is first handed to WhileOpen, which runs what happens while the user
// leaves the box open and answers true when it was the box it waits for; it is then dropped.
class TBoxesLeftOpen : public TMessageRecorder {
public:
    TModalResult Show(const TMessageRecord& Message) override
    {
        // Off while it runs: a box opened meanwhile waits as a plain one.
        if (auto whileOpen = std::exchange(WhileOpen, nullptr); whileOpen && !whileOpen(Message))
            WhileOpen = std::move(whileOpen);
        return TMessageRecorder::Show(Message);
    }
    std::function<bool(const TMessageRecord&)> WhileOpen;
};

class MarveskRoad : public MatchRoad {
protected:
    void SetUp() override
    {
        FPreviousMessages = MessageService();
        SetMessageService(&Messages);
    }
    void TearDown() override
    {
        for (TMatchClient* s : {&A, &B, &C})
            s->Form.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProgramFolder({});
        SetMessageService(FPreviousMessages);
    }
    QJsonObject MatchState() const
    {
        return QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/match/state")).second)
            .object();
    }
    int MatchPort(int Number) const
    {
        return MatchState()["servers"].toArray()[Number - 1].toObject()["port"].toInt();
    }
    void Launch(TMatchClient& S, const QString& Name, int32_t Match, int ServerNumber = 1,
                bool OwnEnd = false)
    {
        S.Start(Server.Settings(), MatchLaunchRecord(Name, MatchPort(ServerNumber), Match),
                SeededPassword(Name), OwnEnd);
    }

    // S, seated at table 1 against the robot after the round has begun, shows the ready
    // panel and gets ready; answers the game the server starts once S's room tab is open,
    // or 0.
    int32_t PlayAgainstRobot(TMatchClient& S, const QList<TMatchClient*>& All)
    {
        match::bisai::TbisaiFrame* frame = S.Frame(RoadMatch);
        if (!frame)
            return 0;
        frame->Button6Click();
        EXPECT_TRUE(frame->Panel8->isVisibleTo(frame));
        frame->Button2->click();
        EXPECT_FALSE(frame->Panel8->isVisibleTo(frame));
        const bool open = PumpMatchClients(
            All, [&] { return S.RoomTabs(RoadMatch).contains(QStringLiteral("对局室( 第 1 台)")); },
            10000);
        EXPECT_TRUE(open) << S.RoomTabs(RoadMatch).toStdString();
        if (!open || !PumpMatchClients(All, [&] { return S.Hall().CheckIfPlayingGame(); }))
            return 0;
        for (const QJsonValue& t :
             MatchState()["matches"].toArray()[0].toObject()["tables"].toArray()) {
            if (t["pair"].toInt() == 1)
                return t["game"].toInt();
        }
        return 0;
    }

    TBoxesLeftOpen Messages;
    TMatchClient A, B, C;

private:
    TMessageService* FPreviousMessages = nullptr;
};

TEST_F(MarveskRoad, TwoStudentsGoFromTheLaunchRecordToTheMatchTabAndItsRound)
{
    StartServer();
    QElapsedTimer started;
    started.start();
    Launch(A, QStringLiteral("stu3300"), RoadMatch);
    ASSERT_FALSE(A.Form->EndRequested());
    const QString tab = QStringLiteral(" 春季校际联赛(第1轮)");
    ASSERT_TRUE(PumpMatchClients({&A}, [&] { return A.TabText(RoadMatch) == tab; }))
        << Server.Log().constData();
    const qint64 toTab = started.elapsed();
    std::printf("program start to the match tab: %lld ms\n", static_cast<long long>(toTab));
    EXPECT_LT(toTab, 1500);

    Launch(B, QStringLiteral("stu3350"), RoadMatch);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return B.TabText(RoadMatch) == tab; }));
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] {
        const QJsonObject state = MatchState();
        return joinedOnce(state, 1, QStringLiteral("stu3300"), RoadMatch) &&
               joinedOnce(state, 1, QStringLiteral("stu3350"), RoadMatch);
    }));
    EXPECT_TRUE(Messages.Messages.isEmpty()) << Messages.Texts().join(u'|').toStdString();

    // The server's clock reaches the round: both halls hand the match's pairing list to
    // their tabs.
    ASSERT_TRUE(Server.AdvanceClock(60000));
    const auto paired = [](const TMatchClient& S) {
        for (const QString& line : S.Hall().Slot(1).tttList) {
            if (line.startsWith(u"101 210007 ") && !line.contains(u"--"))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(PumpMatchClients(
        {&A, &B}, [&] { return paired(A) && paired(B); }, 10000))
        << A.Hall()
               .Slot(1)
               .tttList.mid(A.Hall().Slot(1).tttList.size() - 10)
               .join(u'\n')
               .toStdString();
    // stu3300, the first entrant, sits at table 1 against the robot entrant, which is ready:
    // the ready panel, the readiness, the own game's room tab in the match tab, and black's
    // move answered by the robot's in the room.
    const int32_t game = PlayAgainstRobot(A, {&A, &B});
    ASSERT_GT(game, 0);
    EXPECT_FALSE(B.Hall().CheckIfPlayingGame());
    play::TMatchWindow* room = A.Frame(RoadMatch)->RoomOfGame(game)->SelfMatchWindow();
    ASSERT_TRUE(room);
    QString step = QStringLiteral("STEP QD");
    room->BoardMessageHandler(step);
    const auto moves = [&] {
        for (const QJsonValue& g :
             MatchState()["matches"].toArray()[0].toObject()["games"].toArray())
            if (g["id"].toInt() == game)
                return g["moves"].toInt();
        return -1;
    };
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return moves() == 1; }));
    ASSERT_TRUE(Server.AdvanceClock(1500));
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return moves() == 2; }));
    // The robot's move reaches the room.
    const auto moveLines = [&] {
        return A.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 "));
    };
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return moveLines().size() == 2; }))
        << moveLines().join(u'|').toStdString();
    EXPECT_TRUE(moveLines()[0].endsWith(u" B[QD]"));
    EXPECT_TRUE(moveLines()[1].contains(u" W[")) << moveLines()[1].toStdString();

    // Black resigns (the question answered Yes): the result reaches the room; the tables the
    // idle entrants never sat at are lost by forfeit once the wait for readiness has passed,
    // the round ends with its results and rankings, and both tabs move on to round 2.
    Messages.Clear();
    room->Image13Click();
    const QString result = QStringLiteral("101 240004 %1 ").arg(game);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return !A.Hall().Slot(1).tttList.filter(result).isEmpty();
    })) << Messages.Texts().join(u'|').toStdString();
    // The result shows on the table's tile in the other student's tab too.
    const auto tileResult = [&] {
        for (const auto& t : B.Frame(RoadMatch)->Lists.AllTables)
            if (t->pairid == 1)
                return t->gameresult;
        return QString();
    };
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] { return !tileResult().isEmpty(); }));
    const QString round2 = QStringLiteral(" 春季校际联赛(第2轮)");
    const auto stage = [&] {
        return MatchState()["matches"].toArray()[0].toObject()["stage"].toString();
    };
    // Each tab tells the round's end in a box that is left open: the next round comes behind
    // it. A box that waits for its answer runs what follows in its own event loop, as the real
    // one does; after a box not waited for it runs here.
    const QString roundOver = QStringLiteral("本轮比赛结束,正在准备进入下一轮,请稍等...");
    const auto behindTheBox = [&] {
        EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] {
            return A.TabText(RoadMatch) == round2 && B.TabText(RoadMatch) == round2;
        })) << A.TabText(RoadMatch).toStdString();
        for (const TMatchClient* s : {&A, &B}) {
            const QStringList& log = s->Hall().Slot(1).tttList;
            for (const char* code : {"101 220017 ", "101 220018 "})
                EXPECT_FALSE(log.filter(QLatin1String(code)).isEmpty()) << code;
        }

        // A third entrant who starts between the rounds is told the round the others see, and
        // the next round's pairing reaches the three alike.
        Launch(C, QStringLiteral("stu2500"), RoadMatch);
        EXPECT_TRUE(PumpMatchClients({&A, &B, &C}, [&] { return C.TabText(RoadMatch) == round2; }))
            << C.TabText(RoadMatch).toStdString();
        ASSERT_TRUE(Server.AdvanceClock(30000));
        ASSERT_EQ(stage(), QStringLiteral("round"));
        // Each table's pair and its two players (which of them is drawn at the bottom is drawn
        // by lot on each client).
        const auto tables = [](const TMatchClient& S) {
            QStringList rows;
            if (const match::bisai::TbisaiFrame* frame = S.Frame(RoadMatch)) {
                for (const auto& t : frame->Lists.AllTables) {
                    const int32_t south = t->South_Player ? t->South_Player->ID : 0;
                    const int32_t north = t->North_player ? t->North_player->ID : 0;
                    rows << QStringLiteral("%1:%2-%3")
                                .arg(t->pairid)
                                .arg(std::min(south, north))
                                .arg(std::max(south, north));
                }
            }
            return rows.join(u' ');
        };
        EXPECT_TRUE(PumpMatchClients({&A, &B, &C},
                                     [&] {
                                         return tables(A).contains(u"7:") &&
                                                tables(B) == tables(A) && tables(C) == tables(A);
                                     }))
            << tables(A).toStdString() << " / " << tables(B).toStdString() << " / "
            << tables(C).toStdString();
        for (const TMatchClient* s : {&A, &B, &C})
            EXPECT_EQ(s->TabText(RoadMatch), round2);
    };
    Messages.WhileOpen = [&](const TMessageRecord& Box) {
        if (Box.Text != roundOver)
            return false;
        behindTheBox();
        return true;
    };
    for (int i = 0; i < 20 && stage() == u"round"; ++i)
        ASSERT_TRUE(Server.AdvanceClock(15000));
    ASSERT_EQ(stage(), QStringLiteral("between"));
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return A.Hall().Slot(1).tttList.contains(QStringLiteral("101 210009 2")) &&
               B.Hall().Slot(1).tttList.contains(QStringLiteral("101 210009 2"));
    }));
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return Messages.Texts().count(roundOver) == 2; }));
    if (Messages.WhileOpen) {
        Messages.WhileOpen = nullptr;
        behindTheBox();
    }
}

// Quitting ends the program within a second, by either way the window offers: closing the
// window answered Yes (its one question, no game being under way), or "退出比赛", which leaves
// the match on the link first. The window ends as the program does, its event loop running.
TEST_F(MarveskRoad, QuittingEndsTheProgramAndClosesItsLink)
{
    StartServer();
    struct TWay {
        const char* Name;
        bool CloseWindow;
        QStringList Questions;
    };
    const TWay ways[] = {{"the window closed", true, {QStringLiteral("是否退出比赛?")}},
                         {"退出比赛", false, {}}};
    for (const TWay& way : ways) {
        SCOPED_TRACE(way.Name);
        const auto online = [&] {
            for (const QJsonValue& c :
                 MatchState()["servers"].toArray()[0].toObject()["connections"].toArray())
                if (c["user"].toString() == u"stu3300")
                    return true;
            return false;
        };
        ASSERT_TRUE(WaitUntil([&] { return !online(); }));
        const qsizetype logged = Server.Log().size();
        Launch(A, QStringLiteral("stu3300"), RoadMatch, 1, true);
        A.Form->show();
        ASSERT_TRUE(PumpMatchClients({&A}, [&] {
            return A.Frame(RoadMatch) &&
                   joinedOnce(MatchState(), 1, QStringLiteral("stu3300"), RoadMatch);
        }));
        Messages.Clear();
        Messages.DefaultAnswer = mrYes;
        QTimer::singleShot(0, A.Form.get(), [&] {
            if (way.CloseWindow)
                A.Form->close();
            else
                A.Frame(RoadMatch)->Button1->click();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(3000);
        QElapsedTimer clock;
        clock.start();
        const int rc = QCoreApplication::exec();
        const qint64 took = clock.elapsed();
        watchdog.stop();
        Messages.DefaultAnswer = mrNone;
        EXPECT_EQ(rc, 0) << "the event loop was left by the watchdog";
        EXPECT_LT(took, 1000);
        EXPECT_EQ(Messages.Texts().join(u'|').toStdString(),
                  way.Questions.join(u'|').toStdString());
        EXPECT_FALSE(A.Form->isVisible());
        // The link is closed as the program ends, the match left first on "退出比赛".
        EXPECT_TRUE(WaitUntil([&] { return !online(); }, 3000));
        A.Form.reset();
        const QByteArray log = Server.Log().mid(logged);
        EXPECT_EQ(log.contains("stu3300 leaves match 101"), !way.CloseWindow) << log.constData();
    }
}

// An entry the server does not answer with the match never leaves the hall blank: the waiting
// panel says what is going on, a match the server does not hold is told once in a plain
// message, and silence or a refused login go the way of a lost link, without a message, until
// the server answers. The window stays open throughout.
TEST_F(MarveskRoad, AnEntryTheServerDoesNotAnswerIsShownAndTheWindowStaysUsable)
{
    StartServer();
    const QString entering = QStringLiteral("正在进入比赛，请稍候...");
    const QString reconnecting = QStringLiteral("正在尝试重新连接对局大厅，请稍候...");
    const QString unknown = QStringLiteral("比赛服务器上没有这场比赛，无法进入！");
    const struct {
        const char* Case;
        const char* Name;
        int32_t Match; // match 201 is held by match server 2; every entry goes to server 1
        const char* Fault;
        bool WrongPassword;
        QString Panel;   // the panel's last text
        QString Message; // the one message, or none
    } cases[] = {
        {"a match the server does not hold", "stu2500", 201, nullptr, false, unknown, unknown},
        {"a server that never answers", "stu900", RoadMatch, "match1:silent@stu900", false,
         reconnecting, QString()},
        {"a refused login", "stu3350", RoadMatch, nullptr, true, reconnecting, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        const QString name = QString::fromLatin1(c.Name);
        if (c.Fault) {
            ASSERT_EQ(
                Server.Control(QStringLiteral("/_dev/fault?set=") + QLatin1String(c.Fault)).first,
                200);
        }
        Messages.Clear();
        TMatchClient s;
        s.Start(Server.Settings(), MatchLaunchRecord(name, MatchPort(1), c.Match),
                c.WrongPassword ? QStringLiteral("wrong") : SeededPassword(name));
        s.Hall().EntryWatch->SetInterval(300);
        const auto panel = [&] {
            return s.Hall().prepareLayout->isVisibleTo(&s.Hall()) ? s.Hall().label2->text()
                                                                  : QString();
        };
        EXPECT_EQ(panel(), entering);
        EXPECT_TRUE(PumpMatchClients(
            {&s}, [&] { return panel() == c.Panel && s.Hall().ReconnectAttempt <= 1; }, 20000))
            << panel().toStdString();
        EXPECT_EQ(Messages.Texts(), c.Message.isEmpty() ? QStringList() : QStringList{c.Message})
            << Messages.Texts().join(u'|').toStdString();
        EXPECT_EQ(s.Hall().TabControl1->count(), 0);
        EXPECT_FALSE(s.Form->EndRequested());
        EXPECT_EQ(s.Ended, 0);
        if (c.Fault) {
            // Once the server answers, the next attempt enters the match.
            ASSERT_EQ(Server.Control(QStringLiteral("/_dev/fault?clear=all")).first, 200);
            EXPECT_TRUE(PumpMatchClients(
                {&s}, [&] { return s.Frame(c.Match) != nullptr; }, 20000))
                << panel().toStdString();
            EXPECT_EQ(panel(), QString());
        }
        s.Form.reset();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MarveskRoad, ADroppedLinkReconnectsReopensTheTabAndResumesTheGame)
{
    StartServer();
    Launch(B, QStringLiteral("stu3300"), RoadMatch);
    ASSERT_TRUE(PumpMatchClients({&B}, [&] { return B.Frame(RoadMatch) != nullptr; }));
    ASSERT_TRUE(Server.AdvanceClock(60000));
    ASSERT_TRUE(PumpMatchClients({&B}, [&] {
        return !B.Hall().Slot(1).tttList.filter(QStringLiteral("101 210007 --stop--")).isEmpty();
    }));
    const int32_t game = PlayAgainstRobot(B, {&B});
    ASSERT_GT(game, 0);
    const auto moves = [&] {
        for (const QJsonValue& g :
             MatchState()["matches"].toArray()[0].toObject()["games"].toArray())
            if (g["id"].toInt() == game)
                return g["moves"].toInt();
        return -1;
    };
    const auto play = [&](const char* Word) {
        QString step = QString::fromLatin1(Word);
        B.Frame(RoadMatch)->RoomOfGame(game)->SelfMatchWindow()->BoardMessageHandler(step);
    };
    play("STEP QD");
    ASSERT_TRUE(PumpMatchClients({&B}, [&] { return moves() == 1; }));

    // The link drops: after the 10 s wait the hall reconnects, joins again, and the match tab
    // and the own game's room come back with the game going on.
    const QPointer<match::bisai::TbisaiFrame> before = B.Frame(RoadMatch);
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/drop?user=stu3300&link=match1")).first, 200);
    ASSERT_TRUE(PumpMatchClients({&B}, [&] { return B.Hall().Timer13->Enabled(); }));
    ASSERT_TRUE(PumpMatchClients(
        {&B},
        [&] {
            return B.Frame(RoadMatch) && B.Frame(RoadMatch) != before.data() &&
                   B.RoomTabs(RoadMatch).contains(QStringLiteral("对局室( 第 1 台)")) &&
                   B.Hall().CheckIfPlayingGame();
        },
        20000))
        << B.RoomTabs(RoadMatch).toStdString();
    EXPECT_EQ(B.Hall().ReconnectAttempt, 1);
    EXPECT_TRUE(joinedOnce(MatchState(), 1, QStringLiteral("stu3300"), RoadMatch));
    ASSERT_TRUE(Server.AdvanceClock(1500));
    ASSERT_TRUE(PumpMatchClients({&B}, [&] { return moves() == 2; })) << "the robot's answer";
    // B plays once the answer is on B's board too.
    ASSERT_TRUE(PumpMatchClients({&B}, [&] {
        const play::TMatchWindow* room = B.Frame(RoadMatch)->RoomOfGame(game)->SelfMatchWindow();
        return room && room->selfPu && room->selfPu->Count() == 2;
    })) << "the robot's answer in the room";
    play("STEP DD");
    EXPECT_TRUE(PumpMatchClients({&B}, [&] { return moves() == 3; })) << "the game resumed";
}

TEST_F(MarveskRoad, TwoStudentsPlayWaitOutDropsInPlayAndInCountingAndAgreeTheCount)
{
    StartServer();
    Launch(A, QStringLiteral("stu3300"), RoadMatch);
    Launch(B, QStringLiteral("stu3350"), RoadMatch);
    const auto joined = [](const TMatchClient& S) {
        return !S.Hall().Slot(1).tttList.filter(QStringLiteral("101 220018 ")).isEmpty();
    };
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return joined(A) && joined(B); }));
    // The server's control page starts a game between the two.
    const auto started =
        Server.Control(QStringLiteral("/_dev/match/start?match=101&black=stu3300&white=stu3350"));
    ASSERT_EQ(started.first, 200) << started.second.constData();
    const int32_t game = QJsonDocument::fromJson(started.second)["game"].toInt();
    const auto roomOf = [&](const TMatchClient& S) -> play::TMatchWindow* {
        const match::bisai::TbisaiFrame* frame = S.Frame(RoadMatch);
        ::bisai::TLocalRoom* room = frame ? frame->RoomOfGame(game) : nullptr;
        return room ? room->SelfMatchWindow() : nullptr;
    };
    ASSERT_TRUE(PumpMatchClients({&A, &B},
                                 [&] {
                                     return roomOf(A) && roomOf(B) &&
                                            A.Hall().CheckIfPlayingGame() &&
                                            B.Hall().CheckIfPlayingGame();
                                 }))
        << A.RoomTabs(RoadMatch).toStdString() << " / " << B.RoomTabs(RoadMatch).toStdString();
    // Black's move reaches both rooms.
    QString step = QStringLiteral("STEP QD");
    roomOf(A)->BoardMessageHandler(step);
    const QString move = QStringLiteral("101 250001 %1 ").arg(game);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return !A.Hall().Slot(1).tttList.filter(move).isEmpty() &&
               !B.Hall().Slot(1).tttList.filter(move).isEmpty();
    }));

    // White's link drops: black's room waits with the match's allowance of five minutes.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/drop?user=stu3350&link=match1")).first, 200);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return roomOf(A)->brokenType == 1; }));
    EXPECT_FALSE(roomOf(A)->brokenLayout->isHidden());
    EXPECT_EQ(roomOf(A)->brokentimeText->text(), QStringLiteral("05:00"));

    // White's hall reconnects after its 10 s wait and its room reopens; black's wait ends.
    ASSERT_TRUE(PumpMatchClients(
        {&A, &B},
        [&] {
            return roomOf(B) && B.Hall().ReconnectAttempt == 1 && B.Hall().CheckIfPlayingGame();
        },
        20000));
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] { return roomOf(A)->brokenLayout->isHidden(); }))
        << roomOf(A)->brokentimeText->text().toStdString();
    QString answer = QStringLiteral("STEP DD");
    roomOf(B)->BoardMessageHandler(answer);
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return A.Hall().Slot(1).tttList.filter(move).size() >= 2;
    })) << "white's move after the return reaches black";

    // Two passes take both rooms to counting; white marks its stone dead, black submits the
    // count and white agrees: the result reaches both rooms.
    roomOf(A)->Image10Click();
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return roomOf(B)->HavePassed == 1; }));
    roomOf(B)->Image10Click();
    const QString counting = QStringLiteral("101 250012 %1 3").arg(game);
    ASSERT_TRUE(PumpMatchClients({&A, &B},
                                 [&] {
                                     return A.Hall().Slot(1).tttList.contains(counting) &&
                                            B.Hall().Slot(1).tttList.contains(counting);
                                 }))
        << A.Hall()
               .Slot(1)
               .tttList.mid(A.Hall().Slot(1).tttList.size() - 5)
               .join(u'|')
               .toStdString();
    // Counting holds both clocks, also across a drop: black's link drops and comes back, and
    // both rooms count on with their clocks stopped.
    const auto counts = [&](const TMatchClient& S) {
        return roomOf(S) && roomOf(S)->boardtype() == taBTCalc && !roomOf(S)->Timer1->Enabled();
    };
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return counts(A) && counts(B); }));
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/drop?user=stu3300&link=match1")).first, 200);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return roomOf(B)->brokenType == 2; }));
    ASSERT_TRUE(PumpMatchClients(
        {&A, &B}, [&] { return A.Hall().ReconnectAttempt == 1 && counts(A); }, 20000));
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] { return roomOf(B)->brokenLayout->isHidden(); }));
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] { return counts(B); }))
        << "white's room left counting at black's return, its clock going";
    QString mark = QStringLiteral("STONE DD");
    roomOf(B)->BoardMessageHandler(mark);
    // White's stone marked dead leaves black the whole board, in both rooms.
    const QString count = QStringLiteral("7.5:361:-353.5");
    ASSERT_TRUE(PumpMatchClients(
        {&A, &B},
        [&] { return roomOf(A)->selfResultStr == count && roomOf(B)->selfResultStr == count; }))
        << roomOf(A)->selfResultStr.toStdString() << " / "
        << roomOf(B)->selfResultStr.toStdString();
    Messages.Clear();
    roomOf(A)->Image14Click();
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return !roomOf(B)->oppSubmitString.isEmpty(); }))
        << Messages.Texts().join(u'|').toStdString();
    roomOf(B)->Image7Click();
    const QString result = QStringLiteral("101 240004 %1 ").arg(game);
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return !A.Hall().Slot(1).tttList.filter(result).isEmpty() &&
               !B.Hall().Slot(1).tttList.filter(result).isEmpty();
    }));
}

TEST_F(MarveskRoad, TheSchoolsTeacherAnswersACallAndWatchesTheTable)
{
    StartServer();
    Launch(A, QStringLiteral("teacher1"), RoadMatch);
    Launch(B, QStringLiteral("stu3300"), RoadMatch);
    const auto pairedList = [](const TMatchClient& S) {
        return !S.Hall().Slot(1).tttList.filter(QStringLiteral("101 210007 --stop--")).isEmpty();
    };
    ASSERT_TRUE(
        PumpMatchClients({&A, &B}, [&] { return A.Frame(RoadMatch) && B.Frame(RoadMatch); }));
    ASSERT_TRUE(Server.AdvanceClock(60000));
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return pairedList(A) && pairedList(B); }));
    const int32_t game = PlayAgainstRobot(B, {&A, &B});
    ASSERT_GT(game, 0);

    // 30 moves, the fewest after which a student may call a teacher: each of the student's
    // answered by the robot a second of the server's clock later.
    const auto moves = [&] {
        for (const QJsonValue& g :
             MatchState()["matches"].toArray()[0].toObject()["games"].toArray())
            if (g["id"].toInt() == game)
                return g["moves"].toInt();
        return -1;
    };
    play::TMatchWindow* room = B.Frame(RoadMatch)->RoomOfGame(game)->SelfMatchWindow();
    const char* const points[] = {"QD", "DD", "DP", "QP", "CC", "RR", "CQ", "QC", "JJ", "KK",
                                  "LL", "MM", "NN", "OO", "HH", "GG", "FF", "EE", "JD", "JP",
                                  "DJ", "PJ", "CD", "RC", "SS", "AS", "SA", "BB", "RB", "BR",
                                  "EJ", "OJ", "JE", "JO", "GC", "MC", "GQ", "MQ", "CG", "QG"};
    // The points the student's room has seen played ("B[QD]" in a move line).
    const auto moveLines = [&] {
        return B.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 "));
    };
    const auto held = [&] {
        static const QRegularExpression stone(QStringLiteral("[BW]\\[([A-S]{2})\\]"));
        QSet<QString> out;
        for (const QString& line : moveLines())
            for (auto m = stone.globalMatch(line); m.hasNext();)
                out.insert(m.next().captured(1));
        return out;
    };
    // The student plays the next point nobody holds, and the server counts it.
    size_t next = 0;
    const auto studentMoves = [&] {
        const int before = moves();
        const QSet<QString> taken = held();
        while (next < std::size(points) && taken.contains(QLatin1String(points[next])))
            ++next;
        if (next == std::size(points))
            return false;
        QString step = QStringLiteral("STEP ") + QLatin1String(points[next++]);
        room->BoardMessageHandler(step);
        return PumpMatchClients(
            {&A, &B}, [&] { return moves() == before + 1; }, 15000);
    };
    while (moves() < 30) {
        const int before = moves();
        ASSERT_TRUE(studentMoves()) << moves();
        // The robot answers a second of the server's clock later, and the student's room
        // shows the answer before the next point is chosen.
        ASSERT_TRUE(Server.AdvanceClock(1500));
        ASSERT_TRUE(PumpMatchClients(
            {&A, &B}, [&] { return moves() == before + 2 && moveLines().size() >= before + 2; },
            15000))
            << moves();
    }
    ASSERT_EQ(moves(), 30);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return B.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 ")).size() >= 30;
    }));

    // The student's call reaches the teacher as an info item, which opens the room.
    Messages.Clear();
    room->Image3Click();
    const QString call = QStringLiteral("101 280001 1001 %1").arg(game);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return A.Hall().Slot(1).tttList.contains(call); }))
        << Messages.Texts().join(u'|').toStdString();
    ASSERT_FALSE(A.Frame(RoadMatch)->RoomOfGame(game));
    QString item = QStringLiteral("askteacher stu3300`robot1`%1`").arg(game);
    A.Frame(RoadMatch)->InfoItemClick(item);
    ASSERT_TRUE(PumpMatchClients({&A, &B}, [&] { return A.Frame(RoadMatch)->RoomOfGame(game); }));

    // The teacher's room takes the moves that follow.
    const qsizetype seen = A.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 ")).size();
    ASSERT_TRUE(studentMoves());
    EXPECT_TRUE(PumpMatchClients({&A, &B}, [&] {
        return A.Hall().Slot(1).tttList.filter(QStringLiteral("101 250001 ")).size() > seen;
    }));

    // Its tile only brings the open room forward.
    ::bisai::Ttable* table = nullptr;
    for (const auto& t : A.Frame(RoadMatch)->Lists.AllTables)
        if (t->pairid == 1)
            table = t.get();
    ASSERT_TRUE(table);
    const int tabs = A.Frame(RoadMatch)->TabControl1->count();
    A.Frame(RoadMatch)->TableItemClick(*table);
    EXPECT_EQ(A.Frame(RoadMatch)->TabControl1->count(), tabs);
    EXPECT_EQ(A.Frame(RoadMatch)->TabControl1->currentIndex(),
              A.Frame(RoadMatch)->RoomOfGame(game)->TabIndex());
}

TEST_F(MarveskRoad, TheTabAndItsUsersComeOverEveryFormOfTheLink)
{
    // Frames split in pieces, frames run together, the lists by the list server, and a list
    // server that does not answer (the lists then come over the link).
    const QStringList variants[] = {
        {QStringLiteral("--fault"), QStringLiteral("match1:split=1")},
        {QStringLiteral("--fault"), QStringLiteral("match1:coalesce")},
        {QStringLiteral("--set"), QStringLiteral("match_lists=bulk")},
        {QStringLiteral("--set"), QStringLiteral("match_lists=bulk"), QStringLiteral("--fault"),
         QStringLiteral("match1:deadlist")},
    };
    for (const QStringList& options : variants) {
        SCOPED_TRACE(options.join(u' ').toStdString());
        TInstall install;
        TServerProcess server;
        ASSERT_TRUE(server.Start(devserver::test::SeedDir(), install.SettingsFile(),
                                 install.File(QStringLiteral("devserver.log")), options))
            << server.StartFault().toStdString();
        const int port = QJsonDocument::fromJson(
                             server.Control(QStringLiteral("/_dev/match/state")).second)["servers"]
                             .toArray()[0]
                             .toObject()["port"]
                             .toInt();
        A.Start(server.Settings(), MatchLaunchRecord(QStringLiteral("stu3300"), port, RoadMatch),
                SeededPassword(QStringLiteral("stu3300")));
        const auto listed = [&] {
            match::newbisai::TLocalRoom* room = A.Hall().FindRoom(RoadMatch);
            const match::bisai::TbisaiFrame* frame = room ? room->SelfMatchWindow() : nullptr;
            return frame && frame->Lists.AllUsers.ById(1001) && frame->Lists.AllUsers.ById(3001);
        };
        EXPECT_TRUE(PumpMatchClients({&A}, listed, 10000)) << server.Log().right(2000).constData();
        EXPECT_EQ(A.TabText(RoadMatch), QStringLiteral(" 春季校际联赛(第1轮)"));
        A.Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MarveskRoad, MarkerRecordsJoinOverTheLinkOrFillTheNextSlot)
{
    StartServer();
    Launch(A, QStringLiteral("stu3300"), RoadMatch);
    ASSERT_TRUE(PumpMatchClients({&A}, [&] { return A.Hall().FindRoom(RoadMatch) != nullptr; }));
    // The main client's marker record for a second match of the same server; nobody serves
    // its password, so the start's serves the start's user.
    const auto leave = [&](const QString& Record) {
        QFile f(A.Folder() + QStringLiteral("system/opengame.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        f.write(Record.toUtf8() + "\r\n");
    };
    leave(MatchLaunchRecord(QStringLiteral("stu3300"), MatchPort(1), 102));
    ASSERT_TRUE(PumpMatchClients(
        {&A}, [&] { return joinedOnce(MatchState(), 1, QStringLiteral("stu3300"), 102); }, 8000))
        << QJsonDocument(MatchState()["servers"].toArray()).toJson().constData();
    EXPECT_FALSE(QFile::exists(A.Folder() + QStringLiteral("system/opengame.txt")));
    EXPECT_TRUE(joinedOnce(MatchState(), 1, QStringLiteral("stu3300"), RoadMatch))
        << "still the one link";
    EXPECT_FALSE(A.Hall().Slot(2).TcpConnector);

    // A match of the second server fills slot 2.
    leave(MatchLaunchRecord(QStringLiteral("stu3300"), MatchPort(2), 201));
    ASSERT_TRUE(PumpMatchClients(
        {&A}, [&] { return joinedOnce(MatchState(), 2, QStringLiteral("stu3300"), 201); }, 8000));
    EXPECT_TRUE(A.Hall().Slot(2).TcpConnector);
    ASSERT_EQ(A.Hall().TcpList.size(), 3u);
    EXPECT_EQ(A.Hall().TcpList[2].ServerIndex, 2);
    EXPECT_TRUE(Messages.Messages.isEmpty()) << Messages.Texts().join(u'|').toStdString();
}

TEST_F(MarveskRoad, TheDiagnosedSchoolsLogGrowsAndIsUploadedAtTheNextStart)
{
    StartServer({QStringLiteral("--set"), QStringLiteral("debug_school=101")});
    Launch(A, QStringLiteral("stu3300"), RoadMatch);
    EXPECT_EQ(A.Form->debugSchoolId, 101);
    const QString log = A.Folder() + QStringLiteral("gamedebug.txt");
    ASSERT_TRUE(PumpMatchClients({&A}, [&] { return A.Hall().FindRoom(RoadMatch) != nullptr; }));
    const qint64 before = QFileInfo(log).size();
    EXPECT_GT(before, 0);
    ASSERT_TRUE(Server.AdvanceClock(60000));
    ASSERT_TRUE(PumpMatchClients({&A}, [&] { return QFileInfo(log).size() > before; }));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    for (const QByteArray& line : lines.mid(0, lines.size() - 1))
        EXPECT_TRUE(line.startsWith("SERVER1 ")) << line.constData();
    EXPECT_EQ(lines.size() - 1, A.Hall().tttList.size());

    A.Form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString folder = A.Folder();
    A.Start(Server.Settings(),
            MatchLaunchRecord(QStringLiteral("stu3300"), MatchPort(1), RoadMatch),
            SeededPassword(QStringLiteral("stu3300")));
    EXPECT_FALSE(QFile::exists(log)) << "uploaded and deleted";
    const QJsonArray uploads =
        QJsonDocument::fromJson(
            Server.Control(QStringLiteral("/_dev/match/uploads")).second)["uploads"]
            .toArray();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0]["user"].toString(), QStringLiteral("stu3300"));
    EXPECT_TRUE(uploads[0]["firstLine"].toString().startsWith(u"SERVER1 "));
}

} // namespace
