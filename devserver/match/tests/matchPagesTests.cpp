// The match client's web pages: their keys, their replies in GBK, an empty reply, an unknown
// record, the cup flag, the log upload and the web link's refusal.
#include <httplib.h>

#include <QJsonArray>
#include <QStringEncoder>

#include "matchFixture.h"

namespace devserver::match::test {
namespace {

// Page bodies are compared byte for byte, so expected Chinese text has to be encoded too. GBK has
// no value in QStringConverter::Encoding, hence the encoder made by name.
QByteArray matchGbk(const QString& Text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(Text);
}

class MatchPages : public TMatchServerTest {
protected:
    // The school given here is the body that getschoolid.php is expected to return. The second
    // argument leaves 30 seconds before the round, which PlayOneGame lets pass.
    MatchPages() : TMatchServerTest({QStringLiteral("debug_school=102")}, true) {}

    // stu3300 plays the robot at table 1 of round 1 and resigns: record 1.
    void PlayOneGame()
    {
        auto player = Joined("stu3300", 101);
        Server.Advance(30000);
        player->SendIn(101, 63);
        player->SendIn(101, 17, InGame(1) + Text16("QD"));
        player->Drain(101);
        player->SendIn(101, 19, InGame(1));
        // Waiting for 220017 keeps the pages from being asked before the server has dealt with the
        // end of the game. A failed ASSERT leaves this helper alone, not the test that called it.
        ASSERT_FALSE(player->Until("220017").isEmpty());
    }
    devserver::test::TScriptedHttpReply Upload(const QString& User, const QByteArray& Content)
    {
        httplib::Client client("127.0.0.1", Server.Port(QStringLiteral("web")));
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const httplib::MultipartFormDataItems form = {
            {"a", User.toStdString(), "", ""},
            {"content", Content.toStdString(), "gamedebug.txt", "text/plain"}};
        devserver::test::TScriptedHttpReply reply;
        // The result is false when no HTTP reply came, for instance after a timeout; reply then
        // keeps its initial values and the caller's comparison fails.
        if (const httplib::Result result = client.Post("/dudizuzaduz/savefile.php", form)) {
            reply.Status = result->status;
            reply.Body = QByteArray::fromStdString(result->body);
        }
        return reply;
    }
};

TEST_F(MatchPages, EachPageWithItsKeys)
{
    // These run before a game exists, so the ranking and record queries are well formed and get
    // 200 with an empty body. The same addresses are asked again after PlayOneGame. A malformed,
    // negative or missing key gives 400.
    const struct {
        const char* Query;
        int Status;
        // Null checks the status alone; "" demands an empty body.
        const char* Body;
    } before[] = {
        {"/dudizuzaduz/match/qingdao.php?a=102", 200, "1"},
        {"/dudizuzaduz/match/qingdao.php?a=101", 200, "0"},
        {"/dudizuzaduz/match/qingdao.php?a=999", 200, "0"},
        {"/dudizuzaduz/match/qingdao.php?a=1x", 400, nullptr},
        {"/dudizuzaduz/newbisai/getpaihang.php?a=1001", 200, ""},
        {"/dudizuzaduz/newbisai/getmatchrecord.php?a=1001", 200, ""},
        {"/dudizuzaduz/getbisaiqipu_id.php?qipuid=1", 200, ""},
        {"/dudizuzaduz/getbisaiqipu_id.php?qipuid=-1", 400, nullptr},
        {"/dudizuzaduz/getbisaiqipu_id.php?a=1&b=2", 400, nullptr},
        {"/dudizuzaduz/getschoolid.php", 200, "102"},
        {"/dudizuzaduz/nosuchpage.php", 404, nullptr},
    };
    for (const auto& c : before) {
        const auto reply = Page(QString::fromLatin1(c.Query));
        EXPECT_EQ(reply.Status, c.Status) << c.Query;
        if (c.Body) {
            EXPECT_EQ(reply.Body, QByteArray(c.Body)) << c.Query;
        }
    }

    PlayOneGame();
    // The robot won by the resignation, so it ranks first with 2 in the last field and the player
    // second with 1.
    const QString robotRow = QStringLiteral("1`3001`机器人小智`101`2`\n");
    const QString ownRow = QStringLiteral("2`1001`小明`101`1`\n");
    // The key a differs between the two ranking pages: getpaihang_o.php takes the match (101),
    // getpaihang.php a player (1001). Both lead to the same table here, and match 102 has no games
    // to rank.
    EXPECT_EQ(Page("/dudizuzaduz/newbisai/getpaihang_o.php?a=101").Body,
              matchGbk(robotRow + ownRow));
    EXPECT_EQ(Page("/dudizuzaduz/newbisai/getpaihang_o.php?a=102").Body, "");
    EXPECT_EQ(Page("/dudizuzaduz/newbisai/getpaihang.php?a=1001").Body,
              matchGbk(robotRow + ownRow));
    // The own record: the twelve fields, the end text of the game (white won by resignation).
    const QByteArray record = Page("/dudizuzaduz/newbisai/getmatchrecord.php?a=1001").Body;
    EXPECT_TRUE(record.startsWith(matchGbk(QStringLiteral("1`19`1001`小明`"))))
        << record.toStdString();
    EXPECT_TRUE(record.contains(matchGbk(QStringLiteral("`3001`机器人小智`"))))
        << record.toStdString();
    // fromLatin1 makes one character of each byte, so the GBK body can be counted without
    // decoding. Names used here must not contain a character whose second byte is 0x60, as that
    // would count as a backtick.
    EXPECT_EQ(QString::fromLatin1(record).count(u'`'), 12);
    // The stored game by its id and by its players, match and round.
    const QByteArray game = Page("/dudizuzaduz/getbisaiqipu_id.php?qipuid=1").Body;
    EXPECT_EQ(game,
              matchGbk(QStringLiteral("1`19`0`0`春季校际联赛 第1轮`0`小明`101`0`机器人小智`101`"
                                      "b[qd];")));
    // Here a is White's id, b Black's, c the match and d the round. Round 2 was not played, so the
    // next query finds nothing.
    EXPECT_EQ(Page("/dudizuzaduz/getbisaiqipu_id.php?a=3001&b=1001&c=101&d=1").Body, game);
    EXPECT_EQ(Page("/dudizuzaduz/getbisaiqipu_id.php?a=3001&b=1001&c=101&d=2").Body, "");
    EXPECT_EQ(Page("/dudizuzaduz/getbisaiqipu_id.php?qipuid=7").Body, "");
}

TEST_F(MatchPages, UploadsAreKeptInMemoryAndTheWebLinkRefuses)
{
    EXPECT_EQ(Upload("stu3300", "first line\nsecond").Body, "ok");
    // One byte over 1 MiB is refused with 413, and the single entry expected below shows that it
    // was not kept.
    EXPECT_EQ(Upload("stu3300", QByteArray(1024 * 1024 + 1, 'x')).Status, 413);
    const QJsonArray uploads = QJsonDocument::fromJson(Page("/_dev/match/uploads").Body)
                                   .object()
                                   .value("uploads")
                                   .toArray();
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_EQ(uploads[0].toObject().value("user").toString(), "stu3300");
    // "first line" is 10 bytes, the line break 1 and "second" 6, which makes 17.
    EXPECT_EQ(uploads[0].toObject().value("size").toInt(), 17);
    EXPECT_EQ(uploads[0].toObject().value("firstLine").toString(), "first line");
    // refuse of the web link, for one user by the key a.
    ASSERT_EQ(Page("/_dev/fault?set=web:refuse@101").Status, 200);
    EXPECT_EQ(Page("/dudizuzaduz/match/qingdao.php?a=101").Status, 503);
    EXPECT_EQ(Page("/dudizuzaduz/match/qingdao.php?a=102").Status, 200);
}

} // namespace
} // namespace devserver::match::test
