// School matches on the school-match link: the catch-up after the login, readiness and
// forfeits, a game through the line table, watching, calls and chat, a lost link.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "common/handshake.h"
#include "common/matchlist.h"
#include "common/userlist.h"
#include "devserver/schoolmatch/matchData.h"
#include "devserver/tests/scriptedPeer.h"
#include "go/record/qipuText.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"

using namespace devserver;
using namespace devserver::test;

namespace {

// A scripted client of the school-match link.
class TSchoolMatchPeer {
public:
    // The && chain sends each login line only after the reply to the one before it has matched, so
    // a refusal at any step returns false and the rest is not sent. On success nothing after
    // 200004 has been read, so the catch-up still waits for Until or Next.
    bool LogIn(int Port, const QString& User, const QString& Password)
    {
        if (!FPeer.Connect(LoopbackHost(), Port))
            return false;
        const auto hello = FPeer.ReadLine();
        if (!hello || !hello->startsWith("200001 "))
            return false;
        // "200001 " is seven characters long, so mid(7) leaves the bare challenge from which the
        // answer is built.
        const QString challenge = QString::fromLatin1(hello->mid(7));
        const QByteArray answer = BuildMatchAnswer(challenge, TPlatformSettings()).toLatin1();
        return FPeer.Send("300001 " + answer + "\r") && FPeer.ReadLine() == QByteArray("200002") &&
               FPeer.Send("300002 " + User.toLatin1() + "\r") &&
               FPeer.ReadLine() == QByteArray("200003") &&
               FPeer.Send("300003 " + Password.toLatin1() + "\r") &&
               FPeer.ReadLine() == QByteArray("200004");
    }
    // Logs in and reads the catch-up up to the end of the pairing block.
    QStringList Enter(int Port, const QString& User, const QString& Password)
    {
        // An empty list stands for a failed login as well as for a catch-up that did not finish;
        // callers that need the session check isEmpty() before they go on.
        if (!LogIn(Port, User, Password))
            return {};
        return Until(QStringLiteral("210007 --stop--"));
    }
    // Callers give the line without its ending. The conversion matters for the Chinese text in
    // chat and notices, which toLatin1, enough for the login, would lose.
    bool Send(const QString& Line) { return FPeer.Send(StringToAnsi(Line) + '\r'); }
    // The lines up to and including the first that starts with Prefix (empty when none
    // came in time).
    QStringList Until(const QString& Prefix)
    {
        // Lines read on the way are taken off the link for good. When the wait fails they are lost
        // too, since the result is then empty and not a partial list.
        QStringList lines;
        for (;;) {
            const auto line = FPeer.ReadLine();
            if (!line)
                return {};
            lines << AnsiToString(*line);
            if (lines.last().startsWith(Prefix))
                return lines;
        }
    }
    // The first line that starts with Prefix, empty when none came.
    QString Next(const QString& Prefix)
    {
        // The lines before the match are dropped, so calls in a row also check the order:
        // Next("240002") followed by Next("250021") fails if the two came the other way round. It
        // also means that a test must ask for lines in the order they arrive.
        const QStringList lines = Until(Prefix);
        return lines.isEmpty() ? QString() : lines.last();
    }
    bool Quiet(int Ms = 300) { return FPeer.Quiet(Ms); }
    bool WaitClosed() { return FPeer.WaitClosed(); }
    void Close() { FPeer.Close(); }

private:
    TScriptedPeer FPeer;
};

// Each test gets its own fixture object and with it a fresh server, so readiness, games and the
// server's clock do not carry over from one test to the next.
class SchoolMatchPlay : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }
    int Port() { return FServer.Port("schoolmatch"); }
    // The two players of table 1 ready and the start come: game 1 under way.
    void StartGame(TSchoolMatchPeer& Black, TSchoolMatchPeer& White)
    {
        // The order is needed: both must be logged in before either gets ready, or the notice to
        // the other side would have no session to reach.
        ASSERT_FALSE(Black.Enter(Port(), "stu3300", "pass3300").isEmpty());
        ASSERT_FALSE(White.Enter(Port(), "stu3350", "pass3350").isEmpty());
        ASSERT_TRUE(Black.Send("310006"));
        // Each side waits for the other's 210006 before the test goes on. That proves the server
        // has handled both 310006 lines before the clock is moved; without it the start could come
        // with a player still unready.
        ASSERT_FALSE(White.Next("210006 stu3300").isEmpty());
        ASSERT_TRUE(White.Send("310006"));
        ASSERT_FALSE(Black.Next("210006 stu3350").isEmpty());
        // The match starts 60 seconds in, as the countdown "520001 60" of a fresh login shows, and
        // Advance takes milliseconds.
        FServer.Advance(60000);
        // Each player is told its own colour, B or W, while the two names stay in the same order
        // for both: white's first, then black's. The 1200 is the free time that the 210004 row
        // also gives.
        EXPECT_EQ(Black.Next("230004"), "230004 1 B 1200 0 0 0 stu3350 stu3300");
        EXPECT_EQ(White.Next("230004"), "230004 1 W 1200 0 0 0 stu3350 stu3300");
        EXPECT_TRUE(Black.Next("240003").startsWith("240003 1 stu3350 stu3300 0 7.5 "));
        EXPECT_TRUE(White.Next("240003").startsWith("240003 1 stu3350 stu3300 0 7.5 "));
    }

    TServerFixture FServer;
};

// Rows with data are parsed or set aside in the loop, and what is left must be exactly the block
// markers and single lines in their order. A new kind of line in the catch-up therefore fails this
// test until it is added to the list.
TEST_F(SchoolMatchPlay, TheCatchUpComesInOrderAndItsRowsReadBack)
{
    TSchoolMatchPeer peer;
    const QStringList lines = peer.Enter(Port(), "stu3300", "pass3300");
    ASSERT_FALSE(lines.isEmpty());
    QStringList codes;
    QList<TSingleUser*> users;
    for (const QString& l : lines) {
        // The markers "210003 --start--" and "210003 --stop--" share the code of the user rows, so
        // "--" tells them apart.
        if (l.startsWith("210003 ") && !l.contains("--")) {
            auto* u = new TSingleUser;
            EXPECT_TRUE(u->ReadFromString_old(l.mid(7))) << l.toStdString();
            users.append(u);
            continue;
        }
        if (l.startsWith("510007 ") && !l.contains("--"))
            continue;
        // A table row has nine fields and so eight spaces, as in "210007 stu2500 小刚 2500 - - 0 9
        // 1". "210007 PAIRNO 4" has two, and stays in the list of codes.
        if (l.startsWith("210007 ") && l.count(u' ') == 8)
            continue;
        codes << l;
    }
    EXPECT_EQ(codes, (QStringList{"210003 --start--", "210003 --stop--", "210004 --start--",
                                  "210004 --stop--", "510007 --start--", "510007 --stop--",
                                  "212008 120", "520001 60", "210007 --start--", "210007 PAIRNO 4",
                                  "210007 pairend", "210007 --stop--"}));
    // Every entrant, field by field.
    ASSERT_EQ(users.size(), 7);
    EXPECT_EQ(users[0]->username, "stu3300");
    EXPECT_EQ(users[0]->aliasname, QStringLiteral("小明"));
    EXPECT_EQ(users[0]->levelscore, 3300);
    EXPECT_EQ(users[0]->wins, 42);
    EXPECT_EQ(users[0]->lost, 30);
    EXPECT_EQ(users[0]->groupid, 101);
    EXPECT_EQ(users[0]->where, QStringLiteral("北京"));
    EXPECT_EQ(users[0]->OnlineStatus, tsIdle);
    EXPECT_EQ(users[0]->brave, 120);
    EXPECT_EQ(users[0]->roleid, 0);
    EXPECT_EQ(users[0]->picID, 3);
    // The second entrant has not logged in yet, while the first is this session itself and so
    // already counts as idle.
    EXPECT_EQ(users[1]->OnlineStatus, tsNotOn);
    EXPECT_TRUE(lines.contains("210007 stu3300 小明 3300 stu3350 小红 3350 0 0"));
    // A player without an opponent has dashes and a 0 in the opponent's place, and a result from
    // the outset. The paired tables around it still end in "0 0".
    EXPECT_TRUE(lines.contains("210007 stu2500 小刚 2500 - - 0 9 1"));
    EXPECT_TRUE(lines.contains("210007 idle02 王芳 3300 idle03 李娜 3250 0 0"));
    qDeleteAll(users);

    // The probe is answered both ways; the countdown on request.
    ASSERT_TRUE(peer.Send("360008"));
    // Comparing the whole list also shows that nothing was left unread after the pairing block,
    // because Until would have returned it in front of 910005.
    EXPECT_EQ(peer.Until("260008"), (QStringList{"910005", "260008"}));
    // Ten seconds off the 60 leave the 50 expected below: the clock is moved in milliseconds, the
    // countdown is told in seconds.
    FServer.Advance(10000);
    ASSERT_TRUE(peer.Send("420001"));
    EXPECT_EQ(peer.Next("520001"), "520001 50");
}

TEST_F(SchoolMatchPlay, AGameMovesCountsAndEndsByTheAgreedResult)
{
    TSchoolMatchPeer black, white, watcher;
    StartGame(black, white);
    // The watcher logs in after the start so that its catch-up holds a 210004 row for the running
    // game.
    const QStringList catchUp = watcher.Enter(Port(), "teacher1", "teach001");
    // A late login lists the game, read back by the older row's reader.
    QList<TSingleUser*> users;
    // The pattern wants a further field after the name, which the start and stop markers do not
    // have.
    const QStringList rows = catchUp.filter(QRegularExpression("^210003 \\S+ "));
    for (const QString& row : rows) {
        if (row.contains("--"))
            continue;
        users.append(new TSingleUser);
        ASSERT_TRUE(users.last()->ReadFromString_old(row.mid(7)));
    }
    const QStringList games = catchUp.filter("210004 1 ");
    ASSERT_EQ(games.size(), 1);
    TSingleMatch game;
    // The game row is read together with the user list, so the user rows have to be parsed first,
    // and they are deleted only after the last look at the game's players.
    EXPECT_TRUE(game.ReadFromString_old(games[0].mid(7), users));
    EXPECT_EQ(game.id, 1);
    ASSERT_TRUE(game.blackPlayer && game.whitePlayer);
    EXPECT_EQ(game.blackPlayer->username, "stu3300");
    EXPECT_EQ(game.whitePlayer->username, "stu3350");
    EXPECT_EQ(game.komi, "7.5");
    EXPECT_EQ(game.freeTime, 1200);
    qDeleteAll(users);
    ASSERT_TRUE(watcher.Send("350019 1"));
    // The trailing space belongs to the line: the move list comes after it and is still empty.
    EXPECT_EQ(watcher.Next("250019"), "250019 1 1200 1200 ");
    EXPECT_EQ(black.Next("240006"), "240006 teacher1 1");

    ASSERT_TRUE(black.Send("350001 1 QD"));
    // A move goes back to its sender as well as to the opponent and the watcher. All three read it
    // here, so that their later Next("250001") calls find the passes and not this move.
    for (TSchoolMatchPeer* p : {&black, &white, &watcher})
        EXPECT_EQ(p->Next("250001"), "250001 1 1200 1200 B[QD]");
    // Out of turn, on a stone, or in no game: logged, not relayed.
    ASSERT_TRUE(black.Send("350001 1 DD"));
    // QD already holds black's stone. The line before it fails on the turn, since black has just
    // moved; the two after it fail on a game number that is no number and on one that names no
    // game.
    ASSERT_TRUE(white.Send("350001 1 QD"));
    ASSERT_TRUE(white.Send("350001 x DD"));
    ASSERT_TRUE(white.Send("350001 99 DD"));
    // The wait also gives the server time to read the four lines before its log is searched.
    EXPECT_TRUE(watcher.Quiet());
    EXPECT_FALSE(FServer.Log().filter("refused").isEmpty());
    ASSERT_TRUE(watcher.Send("350024 1"));
    EXPECT_EQ(watcher.Until("250024 --stop--"),
              (QStringList{"250024 --start--", "250024 1 stu3300", "250024 1 stu3350",
                           "250024 1 teacher1", "250024 --stop--"}));

    ASSERT_TRUE(white.Send("350001 1 WW"));
    EXPECT_EQ(black.Next("250001"), "250001 1 1200 1200 W[WW]");
    ASSERT_TRUE(black.Send("350001 1 WW"));
    // The watcher has read no move since QD, so these two calls must find the passes in the order
    // they were made.
    EXPECT_EQ(watcher.Next("250001"), "250001 1 1200 1200 W[WW]");
    EXPECT_EQ(watcher.Next("250001"), "250001 1 1200 1200 B[WW]");
    // The first agreement reaches the other side as 0; once the second side has agreed too, the
    // first is told 3 and the watcher sees the game change to state 2000.
    ASSERT_TRUE(black.Send("350012 1 1"));
    EXPECT_EQ(white.Next("250012"), "250012 1 0");
    ASSERT_TRUE(white.Send("350012 1 1"));
    EXPECT_EQ(black.Next("250012"), "250012 1 3");
    EXPECT_EQ(watcher.Next("240005"), "240005 1 2000");
    ASSERT_TRUE(black.Send("350013 1 DD"));
    // The mark reaches the marker's own board too, so both count the same position.
    EXPECT_EQ(white.Next("250013"), "250013 1 DD");
    EXPECT_EQ(black.Next("250013"), "250013 1 DD");
    ASSERT_TRUE(black.Send("350014 1 180.5:180:+3.5"));
    EXPECT_EQ(white.Next("250014"), "250014 1 180.5:180:+3.5");
    // The same count from both sides closes the game, and the part after the last colon, +3.5,
    // becomes the result in 240004. The table's row then goes from "0 0" to "5 10".
    ASSERT_TRUE(white.Send("350014 1 180.5:180:+3.5"));
    EXPECT_EQ(watcher.Next("240004"), "240004 1 +3.5");
    EXPECT_EQ(watcher.Next("210107"), "210107 stu3300 小明 3300 stu3350 小红 3350 5 10");
}

// Both pass and agree to count: game 1 is counting.
void CountGame(TSchoolMatchPeer& Black, TSchoolMatchPeer& White)
{
    // Black has to pass first because it is to move, and each side waits to see the other's pass,
    // since a pass out of turn would be refused like any other move.
    ASSERT_TRUE(Black.Send("350001 1 WW"));
    ASSERT_FALSE(White.Next("250001").isEmpty());
    ASSERT_TRUE(White.Send("350001 1 WW"));
    ASSERT_FALSE(Black.Next("250001").isEmpty());
    ASSERT_TRUE(Black.Send("350012 1 1"));
    ASSERT_TRUE(White.Send("350012 1 1"));
    // The two agreements travel on separate links and may arrive in either order, so the longer
    // prefix skips a "250012 1 0" that might come first.
    ASSERT_EQ(Black.Next("250012 1 3"), "250012 1 3");
}

// The second side's closing line after the first side's count: its own equal count, or the
// opponent's count agreed (the room's word AGREE).
class SchoolMatchClosing : public SchoolMatchPlay,
                           public testing::WithParamInterface<const char*> {};

TEST_P(SchoolMatchClosing, EndsTheGameForThePlayersAndTheWatcher)
{
    TSchoolMatchPeer black, white, watcher;
    StartGame(black, white);
    ASSERT_FALSE(watcher.Enter(Port(), "teacher1", "teach001").isEmpty());
    ASSERT_TRUE(watcher.Send("350019 1"));
    ASSERT_FALSE(watcher.Next("250019").isEmpty());
    // An ASSERT inside a helper leaves only the helper. The macro carries the failure over, so the
    // test stops here and does not go on with a game that is not counting.
    ASSERT_NO_FATAL_FAILURE(CountGame(black, white));
    ASSERT_TRUE(black.Send("350014 1 180.5:180:+3.5"));
    EXPECT_EQ(white.Next("250014"), "250014 1 180.5:180:+3.5");
    ASSERT_TRUE(white.Send(GetParam()));
    for (TSchoolMatchPeer* p : {&black, &white, &watcher})
        EXPECT_EQ(p->Next("240004"), "240004 1 +3.5");
}

// The first line repeats black's count as white's own, the second agrees to it. Both must give the
// same 240004 to all three sessions.
INSTANTIATE_TEST_SUITE_P(Lines, SchoolMatchClosing,
                         testing::Values("350014 1 180.5:180:+3.5", "350015 1 1 180.5:180:+3.5"));

TEST_F(SchoolMatchPlay, AnAgreementToAnotherResultIsACountOfItsOwn)
{
    TSchoolMatchPeer black, white;
    StartGame(black, white);
    ASSERT_NO_FATAL_FAILURE(CountGame(black, white));
    ASSERT_TRUE(black.Send("350014 1 180.5:180:+3.5"));
    ASSERT_FALSE(white.Next("250014").isEmpty());
    // White agrees to a result black never sent: black is shown it, nothing ends.
    ASSERT_TRUE(white.Send("350015 1 1 178.5:182:-1.5"));
    EXPECT_EQ(black.Next("250014"), "250014 1 178.5:182:-1.5");
    // Black agrees to it: the game ends with it.
    ASSERT_TRUE(black.Send("350015 1 1 178.5:182:-1.5"));
    // Next returns the first 240004 on the link, so -1.5 here also shows that neither black's +3.5
    // nor white's unmatched agreement had ended the game before.
    EXPECT_EQ(white.Next("240004"), "240004 1 -1.5");
}

TEST_F(SchoolMatchPlay, ADrawOfferedIsRefusedOrAgreed)
{
    TSchoolMatchPeer black, white;
    StartGame(black, white);
    // Agreeing to a draw nobody offered does nothing (the probe's answer tells that the
    // server has read the line).
    ASSERT_TRUE(white.Send("350011 1 1"));
    ASSERT_TRUE(white.Send("360008"));
    ASSERT_FALSE(white.Next("260008").isEmpty());
    ASSERT_TRUE(black.Send("350010 1"));
    EXPECT_EQ(white.Next("250010"), "250010 1");
    // A refusal is passed on and play continues, so black has to offer again before white's
    // agreement can end the game with 5.
    ASSERT_TRUE(white.Send("350011 1 0"));
    EXPECT_EQ(black.Next("250011"), "250011 1 0");
    ASSERT_TRUE(black.Send("350010 1"));
    EXPECT_EQ(white.Next("250010"), "250010 1");
    ASSERT_TRUE(white.Send("350011 1 1"));
    EXPECT_EQ(black.Next("240004"), "240004 1 5");
}

TEST(SchoolMatchCapture, AgreeingAtTheDrawRuleDrawsTheGame)
{
    // A capture match to three of two people: at move 50 with no side at three captures, a
    // player's agreement draws it without an offer.
    TDataDir data;
    data.Write(QStringLiteral("schoolmatches.json"), R"({"matches": [
        {"id": 1, "name": "吃子比赛", "school": 101, "port": 8005, "round": 1, "start": "at=30",
         "kind": 3, "target": 3, "freeTime": 600, "forfeit": 300, "maxBrokenTime": 120,
         "entrants": ["stu3300", "stu3350"], "tables": [["stu3300", "stu3350"]],
         "rules": "先吃3子者胜。"}]})");
    // The server reads the folder written above, so the data must be in place before it is built.
    // Declared later, the server is also destroyed before the folder object.
    TServerFixture server(data.Path());
    ASSERT_TRUE(server.Started()) << server.StartFault().toStdString();
    const int port = server.Port("schoolmatch");
    TSchoolMatchPeer black, white;
    ASSERT_FALSE(black.Enter(port, "stu3300", "pass3300").isEmpty());
    ASSERT_FALSE(white.Enter(port, "stu3350", "pass3350").isEmpty());
    ASSERT_TRUE(black.Send("310006"));
    ASSERT_TRUE(white.Send("310006"));
    server.Advance(30000);
    ASSERT_EQ(black.Next("231004"), "231004 1 B 600 3 stu3350 stu3300");
    // Black on the points of even file and row, white on odd ones: no stone ever touches one
    // of the other colour, so nothing is captured. The start position holds four moves.
    QStringList blackPoints, whitePoints;
    for (int x = 0; x < 13; ++x) {
        for (int y = 0; y < 13; ++y) {
            // The loops count from 0 and the letters from 1, so x = 6 gives G. GG and HH are left
            // out because the start position already has stones there. That leaves 48 points for
            // black and 35 for white.
            const QString point =
                go::GetCorLetter(uint8_t(x + 1)) + go::GetCorLetter(uint8_t(y + 1));
            if (x % 2 == 0 && y % 2 == 0 && point != QLatin1String("GG"))
                blackPoints << point;
            else if (x % 2 == 1 && y % 2 == 1 && point != QLatin1String("HH"))
                whitePoints << point;
        }
    }
    // The count begins at 4 for the stones of the start position, so even numbers are black's
    // turns. Moves 4 to 49 are 46 in all and use the indexes 2 to 24 of both lists, well inside
    // them, and bring the game to move 50.
    for (int move = 4; move < 50; ++move) {
        const bool blacksTurn = move % 2 == 0;
        const QString point = (blacksTurn ? blackPoints : whitePoints)[move / 2];
        ASSERT_TRUE((blacksTurn ? black : white).Send(QStringLiteral("350001 1 ") + point));
        // Both players read each move before the next one is sent, which keeps the moves in turn
        // although they come over two links.
        ASSERT_TRUE(black.Next("250001").endsWith(point + u']')) << move;
        ASSERT_FALSE(white.Next("250001").isEmpty());
    }
    ASSERT_TRUE(black.Send("350025 1 3 3"));
    // The same line does nothing in an ordinary game when no draw was offered; here the move count
    // is what makes it valid.
    ASSERT_TRUE(black.Send("350011 1 1"));
    EXPECT_EQ(white.Next("240004"), "240004 1 5");
}

TEST_F(SchoolMatchPlay, ResignationAndAbandonedCounting)
{
    TSchoolMatchPeer black, white;
    StartGame(black, white);
    ASSERT_TRUE(black.Send("380002 1"));
    EXPECT_EQ(white.Next("280002"), "280002 1");
    // White gives up, so black is told result 0 and the table's row ends in "5 3".
    ASSERT_TRUE(white.Send("350007 1"));
    EXPECT_EQ(black.Next("240004"), "240004 1 0");
    EXPECT_EQ(white.Next("210107"), "210107 stu3300 小明 3300 stu3350 小红 3350 5 3");
    // The finished table's record, either seat first; nothing for another round or pair.
    const auto record = [&](const char* Query) {
        return AnsiToString(
            HttpGet(LoopbackHost(), FServer.Port("web"),
                    QStringLiteral("/dudizuzaduz/getbisaiqipu.php?") + QLatin1String(Query))
                .Body);
    };
    // The query names white first, yet the answer still puts black's fields first. The last field,
    // the moves, is empty because none was played.
    EXPECT_EQ(record("a=stu3350&b=stu3300&c=1&d=1"),
              QStringLiteral("1`19`0``0`stu3300`小明`101`stu3350`小红`101`"));
    EXPECT_EQ(record("a=stu3300&b=stu3350&c=1&d=2"), QString());
    EXPECT_EQ(record("a=stu3300&b=idle01&c=1&d=1"), QString());
    EXPECT_EQ(record("a=stu3300&b=stu3350&c=x&d=1"), QString());
    // A finished game takes no more moves.
    ASSERT_TRUE(black.Send("350001 1 QD"));
    EXPECT_TRUE(white.Quiet());
}

TEST_F(SchoolMatchPlay, VerdictsComeOnlyFromTheSchoolsTeachersAndStaff)
{
    TSchoolMatchPeer black, white, outsider, teacher;
    StartGame(black, white);
    ASSERT_FALSE(outsider.Enter(Port(), "stu2500", "pass2500").isEmpty());
    ASSERT_FALSE(teacher.Enter(Port(), "teacher1", "teach001").isEmpty());
    ASSERT_TRUE(outsider.Send("360002 1 0"));
    ASSERT_TRUE(black.Send("360002 1 0"));
    // The server answers a link's lines in order, so the reply to 350005 shows that black's 360002
    // has been dealt with before the log is searched.
    ASSERT_TRUE(black.Send("350005 1"));
    EXPECT_EQ(black.Next("250005"), "250005 1 1200 1200");
    EXPECT_FALSE(FServer.Log().filter("360002 from one who may not judge").isEmpty());
    ASSERT_TRUE(teacher.Send("350011 1 1"));
    // The outsider sits at another table and still hears the result. As this is its first 240004,
    // the two earlier verdicts ended nothing; the teacher's agreement needed no offer.
    EXPECT_EQ(outsider.Next("240004"), "240004 1 5");
}

TEST_F(SchoolMatchPlay, UnreadyPlayersForfeitAndTheRobotGetsReady)
{
    TSchoolMatchPeer peer;
    ASSERT_FALSE(peer.Enter(Port(), "stu2500", "pass2500").isEmpty());
    FServer.Advance(1000);
    EXPECT_EQ(peer.Next("210006"), "210006 robot1");
    // With the second already passed this makes 60 seconds to the start and 300 more for the
    // players who are late.
    FServer.Advance(59000 + 300000);
    const QStringList lines = peer.Until("210107 idle02");
    ASSERT_FALSE(lines.isEmpty());
    // One side ready gives it the table, "8 0" for the robot against the absent idle01. With
    // neither side ready, as at the table below, the row ends in "10 2".
    EXPECT_TRUE(lines.contains("210107 idle01 张伟 3450 robot1 机器人小智 3300 8 0"));
    EXPECT_EQ(lines.last(), "210107 idle02 王芳 3300 idle03 李娜 3250 10 2");
}

TEST_F(SchoolMatchPlay, CallsReachTheSchoolsTeachersAndSendersAreTheSessions)
{
    TSchoolMatchPeer student, other, teacher, admin, outsider;
    ASSERT_FALSE(student.Enter(Port(), "stu3300", "pass3300").isEmpty());
    ASSERT_FALSE(other.Enter(Port(), "stu3350", "pass3350").isEmpty());
    ASSERT_FALSE(teacher.Enter(Port(), "teacher1", "teach001").isEmpty());
    ASSERT_FALSE(admin.Enter(Port(), "admin1", "admin001").isEmpty());
    ASSERT_FALSE(outsider.Enter(Port(), "stu2500", "pass2500").isEmpty());
    ASSERT_TRUE(student.Send("380001 stu3300 1"));
    EXPECT_EQ(teacher.Next("280001"), "280001 stu3300 1");
    EXPECT_EQ(admin.Next("280001"), "280001 stu3300 1");
    // The sender names only the receiver. The name and alias in front of the text are added by the
    // server from the session, so a client cannot choose them.
    ASSERT_TRUE(student.Send("330006 stu3350 你好"));
    EXPECT_EQ(other.Next("230006"), QStringLiteral("230006 stu3300 小明:你好"));
    ASSERT_TRUE(student.Send("360001 all"));
    ASSERT_TRUE(student.Send("330005 school"));
    ASSERT_TRUE(admin.Send("360001 通知"));
    // Had the student's "360001 all" been passed on, it would show up here in place of the admin's
    // text or break the silence checked next.
    EXPECT_EQ(outsider.Next("260001"), QStringLiteral("260001 通知"));
    // Neither the student's call, notice nor announcement reached the others.
    EXPECT_TRUE(outsider.Quiet());
    EXPECT_FALSE(FServer.Log().filter("360001 from role 0").isEmpty());
    // Everything the other student received up to the admin's notice is kept, so the two filters
    // can look for the call and the school notice among lines that Next would have dropped.
    const QStringList seen = other.Until("260001");
    EXPECT_TRUE(seen.filter("280001").isEmpty());
    EXPECT_TRUE(seen.filter("230005").isEmpty());

    // The control page's notice to every session of the match.
    const TScriptedHttpReply sent =
        HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch?match=1&line=260001%20hi");
    EXPECT_EQ(sent.Status, 200);
    EXPECT_EQ(outsider.Next("260001"), "260001 hi");
    EXPECT_EQ(
        HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/schoolmatch?match=9&line=x").Status,
        404);
}

TEST_F(SchoolMatchPlay, ALostLinkStopsTheGameUntilTheReturnOrTheAllowance)
{
    TSchoolMatchPeer black, white;
    StartGame(black, white);
    ASSERT_TRUE(black.Send("350001 1 QD"));
    ASSERT_FALSE(white.Next("250001").isEmpty());
    white.Close();
    EXPECT_EQ(black.Next("240002"), "240002 stu3350");
    EXPECT_EQ(black.Next("250021"), "250021 1");
    EXPECT_EQ(black.Next("240005"), "240005 1 3000");
    // Half of the 120 seconds of allowance, so the game can still be taken up again.
    FServer.Advance(60000);

    TSchoolMatchPeer back;
    ASSERT_FALSE(back.Enter(Port(), "stu3350", "pass3350").isEmpty());
    // The returning player gets the moves so far and both clocks still at 1200: the minute away
    // cost no playing time.
    EXPECT_EQ(back.Next("210005"), "210005 1 1200 1200 B[QD];");
    EXPECT_EQ(black.Next("240005"), "240005 1 1");

    back.Close();
    EXPECT_EQ(black.Next("240005"), "240005 1 3000");
    // A whole allowance passes in this second absence, so the game ends for black with the same 0
    // as when white resigns.
    FServer.Advance(120000);
    EXPECT_EQ(black.Next("240004"), "240004 1 0");
}

TEST_F(SchoolMatchPlay, TheCaptureMatchOnItsOwnPortPlaysTheRobot)
{
    const int port = FServer.Port("schoolmatch-2");
    ASSERT_GT(port, 0);
    TSchoolMatchPeer peer;
    const QStringList lines = peer.Enter(port, "stu3300", "pass3300");
    EXPECT_TRUE(lines.contains("210007 PAIRNO 1"));
    EXPECT_TRUE(lines.contains("520001 30"));
    ASSERT_TRUE(peer.Send("310006"));
    FServer.Advance(1000);
    EXPECT_EQ(peer.Next("210006 robot1"), "210006 robot1");
    // With the second before it this reaches the start 30 seconds in. The robot had got ready in
    // that first second.
    FServer.Advance(29000);
    EXPECT_EQ(peer.Next("231004"), "231004 1 B 600 5 robot1 stu3300");
    EXPECT_TRUE(peer.Next("241003").startsWith("241003 1 robot1 stu3300 5 0.0 "));
    ASSERT_TRUE(peer.Send("350001 1 AA"));
    EXPECT_TRUE(peer.Next("250001").endsWith(" B[AA]"));
    FServer.Advance(1000);
    EXPECT_TRUE(peer.Next("250001").contains(" W["));
    ASSERT_TRUE(peer.Send("350019 1"));
    // The four moves before AA are the start position, which counts as part of the game. The
    // second spent waiting for the robot shows as 599 on one of the clocks.
    EXPECT_TRUE(
        peer.Next("251019").startsWith("251019 1 599 600 5 B[GG];W[GH];B[HH];W[HG];B[AA];W["));
}

TEST_F(SchoolMatchPlay, TheGeneralSwitchesHoldForTheMatchLines)
{
    // Byte by byte, and slowed: the catch-up still arrives whole and in order.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:split=1@stu2500")));
    TSchoolMatchPeer split;
    const QStringList lines = split.Enter(Port(), "stu2500", "pass2500");
    EXPECT_TRUE(lines.contains("210007 PAIRNO 4"));
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:slow=50@teacher1")));
    TSchoolMatchPeer slow;
    EXPECT_TRUE(slow.Enter(Port(), "teacher1", "teach001").contains("212008 120"));

    // A player dropped by the switch in a game: the others are told as for a lost link.
    TSchoolMatchPeer black, white;
    StartGame(black, white);
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:drop@stu3350")));
    EXPECT_EQ(black.Next("250021"), "250021 1");
    // The user of the split link is no part of the game, yet is told that it stopped, like the
    // rest of the match.
    EXPECT_EQ(split.Next("240005"), "240005 1 3000");
}

TEST_F(SchoolMatchPlay, AFinishedMatchShowsItsTableAndServesItsRecord)
{
    TSchoolMatchPeer peer;
    const QStringList lines = peer.Enter(FServer.Port("schoolmatch-3"), "stu3350", "pass3350");
    EXPECT_TRUE(lines.contains("210007 stu3300 小明 3300 stu3350 小红 3350 5 3"));
    // A match that is over has no start to count down to, so the catch-up leaves 520001 out.
    EXPECT_TRUE(lines.filter("520001").isEmpty());
    const QString record =
        AnsiToString(HttpGet(LoopbackHost(), FServer.Port("web"),
                             "/dudizuzaduz/getbisaiqipu.php?a=stu3350&b=stu3300&c=3&d=1")
                         .Body);
    const QStringList fields = record.split(u'`');
    // The size is checked first because the comparisons below index up to field 11, which holds
    // the moves.
    ASSERT_EQ(fields.size(), 12) << record.toStdString();
    EXPECT_EQ(fields.mid(0, 11), (QStringList{"3001", "19", "0", "", "0", "stu3300", "小明", "101",
                                              "stu3350", "小红", "101"}));
    // The record's first moves, "B[ba];W[da]" in the file, as the rooms write them.
    EXPECT_TRUE(fields[11].startsWith("B[BA];W[DA];B[BB];")) << fields[11].toStdString();
    EXPECT_EQ(fields[11].count(u';'), 20);
}

TEST_F(SchoolMatchPlay, ALineBeyondFourKilobytesCloses)
{
    TSchoolMatchPeer peer;
    ASSERT_FALSE(peer.Enter(Port(), "stu3300", "pass3300").isEmpty());
    // With the 15 characters before the text the line comes to 4115, just over 4096.
    ASSERT_TRUE(peer.Send("330006 stu3350 " + QString(4100, u'x')));
    EXPECT_TRUE(peer.WaitClosed());
}

TEST_F(SchoolMatchPlay, AReadyPlayerAwayAtTheStartLosesAfterTheAllowance)
{
    TSchoolMatchPeer black, white;
    ASSERT_FALSE(black.Enter(Port(), "stu3300", "pass3300").isEmpty());
    ASSERT_FALSE(white.Enter(Port(), "stu3350", "pass3350").isEmpty());
    ASSERT_TRUE(white.Send("310006"));
    ASSERT_FALSE(black.Next("210006 stu3350").isEmpty());
    // White leaves only after black has seen it ready. Readiness outlasts the link, so the game
    // starts on time and is stopped at once, and white gets the 120 seconds of a lost link and not
    // the forfeit of an unready player.
    white.Close();
    ASSERT_FALSE(black.Next("240002 stu3350").isEmpty());
    ASSERT_TRUE(black.Send("310006"));
    ASSERT_FALSE(black.Next("210006 stu3300").isEmpty());
    FServer.Advance(60000);
    EXPECT_EQ(black.Next("230004"), "230004 1 B 1200 0 0 0 stu3350 stu3300");
    EXPECT_EQ(black.Next("250021"), "250021 1");
    EXPECT_EQ(black.Next("240005"), "240005 1 3000");
    FServer.Advance(120000);
    EXPECT_EQ(black.Next("240004"), "240004 1 0");
}

TEST_F(SchoolMatchPlay, SilentSendsNothingAfterTheLogin)
{
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("schoolmatch:silent")));
    TSchoolMatchPeer peer;
    // LogIn is used and not Enter, because the login is still answered but the catch-up that Enter
    // waits for never comes.
    ASSERT_TRUE(peer.LogIn(Port(), "stu3300", "pass3300"));
    ASSERT_TRUE(peer.Send("360008"));
    EXPECT_TRUE(peer.Quiet());
}

TEST(SchoolMatchData, FaultsNameTheFileAndLine)
{
    // Only a and b exist as accounts, which is what makes the entrant "zz" below a fault.
    const QList<TAccount> accounts = [] {
        TAccount a;
        a.Name = QStringLiteral("a");
        TAccount b;
        b.Name = QStringLiteral("b");
        return QList<TAccount>{a, b};
    }();
    // Fault is a piece of the message that must appear in the error, not the whole text.
    struct TCase {
        const char* Json;
        const char* Fault;
    };
    for (const TCase& c : {
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 5}]})", "kind"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 3}]})", "target"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "start": "soon"}]})",
                   "at=S"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "entrants": ["a", "zz"]}]})",
                   "zz"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "entrants": ["a", "b"], "tables": [["a", "b"], ["b", "-"]]}]})",
                   "two tables"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "entrants": ["a"], "tables": [["a"]]}]})",
                   "pair"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "entrants": ["a", "b"], "records": [{"black": "a", "white": "b",
                       "result": "0", "sgf": "../a.sgf"}]}]})",
                   "inside the data folder"},
             TCase{R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1,
                       "entrants": ["a", "b"], "records": [{"black": "a", "white": "b",
                       "result": "0", "sgf": "none.sgf"}]}]})",
                   "cannot be read"},
         }) {
        // Data that parses without an error reaches ADD_FAILURE, which records the case and lets
        // the loop go on to the next one.
        try {
            schoolmatch::ParseSchoolMatches(c.Json, "schoolmatches.json", accounts);
            ADD_FAILURE() << c.Json;
        } catch (const EDataError& e) {
            EXPECT_TRUE(e.Text().contains(QString::fromUtf8(c.Fault))) << e.Text().toStdString();
        }
    }
    // The well-formed counterpart shows that the parser does not simply refuse everything; "at=5"
    // is in seconds and is kept as 5000 milliseconds.
    const auto ok = schoolmatch::ParseSchoolMatches(
        R"({"matches": [{"id": 1, "name": "m", "school": 1, "kind": 1, "start": "at=5",
            "entrants": ["a", "b"], "tables": [["a", "b"]]}]})",
        "schoolmatches.json", accounts);
    ASSERT_EQ(ok.size(), 1);
    EXPECT_EQ(ok[0].StartMs, 5000);
    EXPECT_EQ(ok[0].Tables[0].second, "b");
}

} // namespace
