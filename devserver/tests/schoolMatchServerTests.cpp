// The school-match server: the login dialogue, the keep-alive, the control pages and the
// masked password in the state.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "common/handshake.h"
#include "devserver/schoolMatchServer.h"
#include "platform/os/settings.h"
#include "scriptedPeer.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// The link alone: the seed without its school matches.
struct TNoMatchesDir : TDataDir {
    // The file goes in the constructor, before a server is built on this directory.
    TNoMatchesDir() { Remove(QStringLiteral("schoolmatches.json")); }
};

class SchoolMatchServer : public ::testing::Test {
protected:
    SchoolMatchServer() : FServer(FData.Path()) {}

    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }

    // Connects and reads the challenge; empty when none came.
    QString Open(TScriptedPeer& Peer)
    {
        if (!Peer.Connect(LoopbackHost(), FServer.Port("schoolmatch")))
            return QString();
        // The challenge is what follows the six-digit code and its blank: "200001 ABC" gives
        // "ABC".
        const auto line = Peer.ReadLine();
        if (!line || !line->startsWith("200001 "))
            return QString();
        return QString::fromLatin1(line->mid(7));
    }
    // The dialogue up to "200004" with the account's password (or Password).
    bool LogIn(TScriptedPeer& Peer, const QString& User, const QString& Password)
    {
        // The steps are joined by &&, so the dialogue stops at the first send that fails or line
        // that differs. A timeout yields no line, which equals none of the expected ones. With an
        // empty challenge nothing is sent.
        const QString challenge = Open(Peer);
        const QByteArray answer = BuildMatchAnswer(challenge, TPlatformSettings()).toLatin1();
        return !challenge.isEmpty() && Peer.Send("300001 " + answer + "\r") &&
               Peer.ReadLine() == QByteArray("200002") &&
               Peer.Send("300002 " + User.toLatin1() + "\r") &&
               Peer.ReadLine() == QByteArray("200003") &&
               Peer.Send("300003 " + Password.toLatin1() + "\r") &&
               Peer.ReadLine() == QByteArray("200004");
    }
    // Reads the state over HTTP as a user of the control page would, so the tests also cover the
    // page's JSON.
    QJsonObject State()
    {
        return QJsonDocument::fromJson(
                   HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch/state").Body)
            .object();
    }

    // Must stay before FServer: the constructor hands this directory's path to the server, so it
    // has to exist first, and it is removed after the server stops.
    TNoMatchesDir FData;
    TServerFixture FServer;
};

TEST_F(SchoolMatchServer, LogsInAnswersTheKeepAliveAndKeepsTheLinesWithThePasswordMasked)
{
    TScriptedPeer peer;
    ASSERT_TRUE(LogIn(peer, QStringLiteral("stu3300"), QStringLiteral("pass3300")));
    // Four lines in one write, one of them with a line feed after its carriage return. The server
    // has to split them itself and drop the stray line feed; 360008 is the one whose answer,
    // 910005, is expected first.
    ASSERT_TRUE(peer.Send("900001 0\r900002 C_V1.0.36\r310003\r\n360008\r"));
    EXPECT_EQ(peer.ReadLine(), QByteArray("910005"));

    const QJsonArray connections = State()[QStringLiteral("connections")].toArray();
    ASSERT_EQ(connections.size(), 1);
    const QJsonObject c = connections[0].toObject();
    EXPECT_EQ(c[QStringLiteral("user")].toString(), QStringLiteral("stu3300"));
    EXPECT_TRUE(c[QStringLiteral("loggedIn")].toBool());
    QStringList lines;
    for (const QJsonValue& v : c[QStringLiteral("lines")].toArray())
        lines.append(v.toString());
    // Three login lines and the four sent after them make seven. The first holds the answer to a
    // random-looking challenge, so the comparison starts at the second.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.mid(1), (QStringList{"300002 stu3300", "300003 ***", "900001 0",
                                         "900002 C_V1.0.36", "310003", "360008"}));
    // The password must stay out of the log as well as out of the state.
    EXPECT_TRUE(FServer.Log().filter(QStringLiteral("pass3300")).isEmpty());

    // A line of the control page reaches the session, in GBK.
    const TScriptedHttpReply sent =
        HttpGet(LoopbackHost(), FServer.Port("web"),
                "/_dev/schoolmatch?user=stu3300&line=200005%20%E6%AF%94%E8%B5%9B");
    EXPECT_EQ(sent.Status, 200);
    // The two characters are six UTF-8 bytes in the query and four GBK bytes on the link.
    EXPECT_EQ(peer.ReadLine(), QByteArray("200005 \xB1\xC8\xC8\xFC"));
    // A user without a session gives 404; a query without a line gives 400.
    EXPECT_EQ(
        HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch?user=nobody&line=x").Status,
        404);
    EXPECT_EQ(HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch?user=stu3300").Status,
              400);

    // Unanswered: once the server has the query, the next line it sends is the control page's.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:nokeepalive")));
    ASSERT_TRUE(peer.Send("360008\r"));
    ASSERT_TRUE(WaitFor([&] {
        const QJsonArray now = State()[QStringLiteral("connections")].toArray();
        // Seven lines before and this query make eight, so the server has read the query by then.
        return !now.isEmpty() && now[0].toObject()[QStringLiteral("lines")].toArray().size() == 8;
    }));
    ASSERT_EQ(HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch?user=stu3300&line=x")
                  .Status,
              200);
    // Had the query been answered, 910005 would stand before this line.
    EXPECT_EQ(peer.ReadLine(), QByteArray("x"));
}

TEST_F(SchoolMatchServer, AWrongAnswerPasswordOrRefusalCloses)
{
    {
        // Each block has its own peer, whose destructor closes the link before the next case
        // starts.
        TScriptedPeer peer;
        ASSERT_FALSE(Open(peer).isEmpty());
        ASSERT_TRUE(peer.Send("300001 WRONGANSWERWRONGANSW\r"));
        EXPECT_TRUE(peer.WaitClosed());
    }
    {
        TScriptedPeer peer;
        EXPECT_FALSE(LogIn(peer, QStringLiteral("stu3300"), QStringLiteral("nope")));
        EXPECT_TRUE(peer.WaitClosed());
    }
    {
        TScriptedPeer peer;
        EXPECT_FALSE(LogIn(peer, QStringLiteral("nobody"), QStringLiteral("x")));
        EXPECT_TRUE(peer.WaitClosed());
    }
    // The account and password are those that log in with success in the first test, so the
    // refusal comes from the switch.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:refuse@stu3300")));
    {
        TScriptedPeer peer;
        EXPECT_FALSE(LogIn(peer, QStringLiteral("stu3300"), QStringLiteral("pass3300")));
        EXPECT_TRUE(peer.WaitClosed());
    }
    {
        // Lines before the login close the link too.
        TScriptedPeer peer;
        ASSERT_FALSE(Open(peer).isEmpty());
        // The keep-alive query is answered after a login; sent in place of the challenge's answer,
        // it ends the link.
        ASSERT_TRUE(peer.Send("360008\r"));
        EXPECT_TRUE(peer.WaitClosed());
    }
    // A wrong password is kept out of the log just like a right one.
    EXPECT_TRUE(FServer.Log().filter(QStringLiteral("nope")).isEmpty());
}

TEST_F(SchoolMatchServer, CoalesceSendsTheAccountQuestionWithTheChallenge)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:coalesce")));
    TScriptedPeer peer;
    const QString challenge = Open(peer);
    ASSERT_FALSE(challenge.isEmpty());
    // The account question is read before the client has sent anything, though it normally follows
    // the answer to the challenge.
    EXPECT_EQ(peer.ReadLine(), QByteArray("200002"));
    const QByteArray answer = BuildMatchAnswer(challenge, TPlatformSettings()).toLatin1();
    // Answer and user name go out together. The next line must be the password question, so the
    // server may not ask for the account a second time.
    ASSERT_TRUE(peer.Send("300001 " + answer + "\r300002 stu3350\r"));
    EXPECT_EQ(peer.ReadLine(), QByteArray("200003"));
}

TEST(SchoolMatchLines, CodeRestAndTheMaskedForm)
{
    struct TCase {
        QByteArray Raw;
        const char* Code;
        const char* Rest;
        const char* Shown;
    };
    // The first case shows the trimming: the line feed in front and the blank at the end go, the
    // blank inside the password stays in Rest, and Shown hides the whole of it. An empty line
    // gives three empty texts.
    for (const TCase& c : {TCase{"\n300003 pass word ", "300003", "pass word", "300003 ***"},
                           TCase{"360008", "360008", "", "360008"},
                           TCase{"900002 C_V1.0.36\n", "900002", "C_V1.0.36", "900002 C_V1.0.36"},
                           TCase{"", "", "", ""}}) {
        const TSchoolMatchLine line = ReadSchoolMatchLine(c.Raw);
        EXPECT_EQ(line.Code, QString::fromLatin1(c.Code));
        EXPECT_EQ(line.Rest, QString::fromLatin1(c.Rest));
        EXPECT_EQ(line.Shown, QString::fromLatin1(c.Shown));
    }
}

} // namespace
