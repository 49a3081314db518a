/*
 * Checks the updater's end of its dialogue with the service: how received bytes become numbered
 * lines, how a target is picked from a host name or an address, and how socket events are
 * reported. Several tests drive a TServerMessage by hand through SocketConnect, SocketRead and
 * SocketDisconnect; the others connect over loopback and wait with WaitUntil. Lines and socket
 * events arrive through the same OnLineOut handler and differ by number, so a test either clears
 * the recorded calls after connecting or expects the connection's own entry first. Complete lines
 * wait in a queue that selfTimerTimer empties one per call.
 */
#include <QHostAddress>
#include <gtest/gtest.h>

#include "common/handshake.h"
#include "platform/net/clientSocket.h"
#include "updater/ScktUnit.h"
#include "updaterTestSupport.h"

using namespace updater;
using updatertest::WaitUntil;

namespace {
struct TNumbered {
    int32_t Leading;
    QString Line;
    bool operator==(const TNumbered&) const = default;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// TNumbered; a failed comparison then prints 253 "ABCD" instead of raw bytes.
void PrintTo(const TNumbered& n, std::ostream* os)
{
    *os << n.Leading << " \"" << n.Line.toStdString() << '"';
}

// A client whose handler records what it gets, connected by hand (no socket behind it).
struct TRecordingClient {
    TServerMessage Client;
    std::vector<TNumbered> Got;
    TRecordingClient()
    {
        // The handler captures this, so a recorder must stay where it was built: a copied handler
        // would still write into the first object's Got.
        Client.OnLineOut = [this](int32_t Leading, const QString& Line) {
            Got.push_back({Leading, Line});
        };
    }
};
} // namespace

TEST(LineCodeTable, EveryCodeGivesItsNumberAndOnlyTheChallengeLosesItsCode)
{
    // Each row pairs the number handed to the owner with the codes that lead to it; several codes
    // may share one number, as 240004 and 240008 share 10.
    const std::vector<std::pair<int, std::vector<int>>> table = {
        {253, {200001}},
        {0, {200002}},
        {1, {200003}},
        {39, {200004}},
        {40, {200005}},
        {2, {210001}},
        {3, {210002}},
        {27,
         {210003, 240001, 240101, 240102, 240103, 240104, 240105, 240106, 240107, 230104, 230105,
          230106}},
        {7, {210004, 240003, 241003}},
        {4, {210005, 230004}},
        {122, {210012}},
        {22, {210013}},
        {23, {210014}},
        {21, {240002}},
        {10, {240004, 240008}},
        {12, {240005}},
        {25, {240006, 240016}},
        {26, {240007}},
        {15, {240010, 240011, 290010, 290011, 290012, 250009, 290001, 230001, 250008, 250007,
              251007, 252007, 250006, 250001, 250002, 251002, 410001, 410002, 250021, 250010,
              250011, 250012, 250013, 250003, 250004, 250005, 250014, 250017, 250016}},
        {64, {240012}},
        {6, {230002}},
        {9, {250030, 250031}},
        {11, {250019}},
        {121, {250024}},
        {61, {250023}},
        {106, {260001}},
        {66, {260005}},
        {19, {230005}},
        {24, {230006}},
        {13, {230007}},
    };
    size_t codes = 0;
    for (const auto& [number, list] : table) {
        for (const int code : list) {
            ++codes;
            const QString line = QString::number(code) + QStringLiteral(" a b");
            QString text = line;
            EXPECT_EQ(LineCodeTable(text), number) << code;
            // For 253 the code and its blank are cut off, so "200001 a b" leaves "a b". With the
            // other numbers the text keeps its code, which handlers further on can still read.
            EXPECT_EQ(text, number == 253 ? QStringLiteral("a b") : line) << code;
        }
    }
    // Guards the table itself: a code dropped from a row would otherwise just go unchecked.
    EXPECT_EQ(codes, 75u);

    // A code counts when it stands at the very start with all its digits. A leading blank, five
    // digits, an unlisted code and empty text all give 255 and leave the text alone.
    for (const QString& other :
         {QString(), QStringLiteral("333333 radiz.exe 12"), QStringLiteral(" 200001 x"),
          QStringLiteral("20000"), QStringLiteral("210006 x"), QStringLiteral("abcdef")}) {
        QString text = other;
        EXPECT_EQ(LineCodeTable(text), 255) << other.toStdString();
        EXPECT_EQ(text, other);
    }
}

TEST(ServerMessage, ReceivedTextBecomesNumberedLinesInOrder)
{
    struct Case {
        const char* what;
        std::vector<QByteArray> reads;
        // A challenge or greeting that arrives without a line break is raised inside SocketRead.
        // The same challenge ending in a carriage return is queued, and a partial "333333 radiz"
        // stays back until the rest of its line comes.
        std::vector<TNumbered> atOnce;   // raised by the reads themselves
        std::vector<TNumbered> released; // then one per tick
    } cases[] = {
        {"challenge with its carriage return", {"200001 ABCD\r"}, {}, {{253, "ABCD"}}},
        {"challenge without it", {"200001 ABCD"}, {{253, "ABCD"}}, {}},
        {"greeting without a carriage return", {"200002"}, {{0, "200002"}}, {}},
        {"a service line keeps its code",
         {"333333 radiz.exe 12\r"},
         {},
         {{255, "333333 radiz.exe 12"}}},
        {"two lines in one read",
         {"333333 a 1\r\n333337 2\r\n"},
         {},
         {{255, "333333 a 1"}, {255, "333337 2"}}},
        {"a line split over two reads",
         {"333333 radiz", ".exe 12\r\n"},
         {},
         {{255, "333333 radiz.exe 12"}}},
        {"a legacy code page line", {"333333 \xd6\xd0.zip\r"}, {}, {{255, "333333 中.zip"}}},
        {"the greeting goes ahead of the queue",
         {"333334\r200002"},
         {{0, "200002"}},
         {{255, "333334"}}},
    };
    for (const Case& c : cases) {
        TRecordingClient r;
        r.Client.SocketConnect();
        // SocketConnect itself raises a "Connected" entry, which must not count as a result of the
        // reads.
        r.Got.clear();
        for (const QByteArray& bytes : c.reads)
            r.Client.SocketRead(bytes);
        EXPECT_EQ(r.Got, c.atOnce) << c.what;
        for (size_t i = 0; i < c.released.size(); ++i) {
            r.Got.clear();
            r.Client.selfTimerTimer();
            ASSERT_EQ(r.Got.size(), 1u) << c.what << " tick " << i;
            EXPECT_EQ(r.Got[0], c.released[i]) << c.what;
        }
        // One tick more than there are lines has to raise nothing, which shows that no line was
        // queued twice or left over.
        r.Got.clear();
        r.Client.selfTimerTimer();
        EXPECT_TRUE(r.Got.empty()) << c.what;
    }
}

TEST(ServerMessage, TextAfterADisconnectionIsIgnoredWhileQueuedLinesStillGoOut)
{
    TRecordingClient r;
    r.Client.SocketConnect();
    r.Client.SocketRead("333333 a 1\r\n");
    r.Client.SocketDisconnect();
    // This read holds both a line that would be queued and a greeting that would be raised at
    // once; neither may appear after the disconnection.
    r.Client.SocketRead("333333 b 1\r\n200002");
    EXPECT_EQ(r.Got, (std::vector<TNumbered>{{998, "Connected"}, {999, "Disconnect"}}));
    r.Got.clear();
    r.Client.selfTimerTimer();
    // The second tick would bring out "333333 b 1" had it entered the queue.
    r.Client.selfTimerTimer();
    EXPECT_EQ(r.Got, (std::vector<TNumbered>{{255, "333333 a 1"}}));
}

TEST(ServerMessage, ConnectToTellsAddressesFromHostNames)
{
    // The first text is taken as an address when it has nothing but digits and dots, so "12345" is
    // one, while a letter or a blank makes it a host name. The second text is used when the first
    // is empty.
    struct Case {
        QString sn, sip;
        QString ip, name; // what the link keeps
    } cases[] = {
        {"", "127.0.0.1", "127.0.0.1", ""}, {"update.local", "127.0.0.1", "", "update.local"},
        {"10.0.0.a", "", "", "10.0.0.a"},   {"12345", "", "12345", ""},
        {"1.2.3. ", "", "", "1.2.3. "},
    };
    for (const Case& c : cases) {
        TServerMessage link;
        // Old values in both fields show that ConnectTo also empties the one it doesn't use.
        link.ServerIP = "stale";
        link.ServerName = "stale";
        link.ConnectTo(c.sn, c.sip, updatertest::ClosedPort());
        EXPECT_EQ(link.ServerIP, c.ip) << c.sn.toStdString();
        EXPECT_EQ(link.ServerName, c.name) << c.sn.toStdString();
        EXPECT_TRUE(link.Active());
    }
    // With neither name nor address no connection is begun, and the port stays 0 instead of taking
    // 8888.
    TServerMessage idle;
    idle.ConnectTo("", "", 8888);
    EXPECT_FALSE(idle.Active());
    EXPECT_EQ(idle.ServerPort, 0);
}

TEST(ServerMessage, TheHostNameWinsOverTheAddress)
{
    updatertest::TUpdatePeer peer;
    TRecordingClient r;
    r.Client.ConnectTo("localhost", "10.255.255.1", peer.Port());
    ASSERT_TRUE(WaitUntil([&] { return !r.Got.empty(); }));
    EXPECT_EQ(r.Got[0], (TNumbered{998, "Connected"}));
    EXPECT_EQ(peer.Connections.size(), 1u);
}

TEST(ServerMessage, AnswersTheChallengeOverLoopbackWhateverTheSocketTakesPerCall)
{
    updatertest::TUpdatePeer peer;
    peer.Script = {"200001 K7Q2ZX"};
    TRecordingClient r;
    // Three bytes per call split the answer into many pieces, so a whole line at the peer shows
    // that the unsent rest is kept and sent on.
    r.Client.Socket().SendCap = 3;
    // Replaces the recorder's own handler, so it has to record as well as answer; Treate_IDN gets
    // the bare challenge, its code already removed.
    r.Client.OnLineOut = [&](int32_t Leading, const QString& Line) {
        r.Got.push_back({Leading, Line});
        if (Leading == 253)
            r.Client.Treate_IDN(Line);
    };
    r.Client.ServerIP = "127.0.0.1";
    r.Client.ServerPort = peer.Port();
    r.Client.ConnectTo();
    ASSERT_TRUE(WaitUntil([&] { return !peer.Lines.isEmpty(); }));
    const QString answer = peer.Lines[0];
    ASSERT_TRUE(answer.startsWith("300001 ")) << answer.toStdString();
    // "300001 " is seven characters long, so the answer proper starts at index 7.
    EXPECT_TRUE(CheckUpdateAnswer("K7Q2ZX", answer.mid(7), TPlatformSettings()));
    EXPECT_EQ(r.Got[0], (TNumbered{998, "Connected"}));
    EXPECT_EQ(r.Got[1], (TNumbered{253, "K7Q2ZX"}));
}

TEST(ServerMessage, SocketEventsReachTheOwnerAsEventNumbers)
{
    TRecordingClient r;
    r.Client.ConnectTo("", "127.0.0.1", updatertest::ClosedPort());
    // A refused connection gives 997 with a non-zero error number as its text, and 999 comes last.
    ASSERT_TRUE(WaitUntil([&] { return !r.Got.empty() && r.Got.back().Leading == 999; }));
    ASSERT_GE(r.Got.size(), 2u);
    EXPECT_EQ(r.Got[0].Leading, 997);
    EXPECT_NE(r.Got[0].Line.toInt(), 0);

    updatertest::TUpdatePeer peer;
    TRecordingClient c;
    c.Client.ConnectTo("", "127.0.0.1", peer.Port());
    ASSERT_TRUE(WaitUntil([&] { return c.Client.DisConnected == false; }));
    c.Client.WriteTo("333332 张三");
    ASSERT_TRUE(WaitUntil([&] { return !peer.Lines.isEmpty(); }));
    EXPECT_EQ(peer.Lines[0], "333332 张三");
    c.Client.Disconnect();
    // Read without waiting: Disconnect raises its 999 before it returns.
    EXPECT_EQ(c.Got.back(), (TNumbered{999, "Disconnect"}));
    // Writing on a closed link must neither fail nor open it again.
    c.Client.WriteTo("dropped");
    EXPECT_FALSE(c.Client.Active());
}
