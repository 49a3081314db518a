// The rounds of the seeded match 101 over the match link, on the manual clock: what each joined
// client receives from the countdown to the next round and the end of the match.
#include <QJsonArray>
#include <QUrl>

#include "matchFixture.h"

namespace devserver::match::test {
namespace {

// Match 101 starting 30 s after the server (two rounds, the robot, an odd field).
class MatchRounds : public TMatchServerTest {
protected:
    MatchRounds() : TMatchServerTest({}, true) {}

    // The lines of C that begin with one of Codes (after the match id), in order.
    static QStringList Only(const QStringList& Lines, const QStringList& Codes)
    {
        QStringList out;
        for (const QString& l : Lines) {
            const QString code = l.section(u' ', 1, 1);
            if (Codes.contains(code))
                out << l;
        }
        return out;
    }
};

TEST_F(MatchRounds, ASeededRoundFromTheCountdownToTheNextAndTheEnd)
{
    auto player = Joined("stu3300", 101); // seated against the robot
    auto watcher = Joined("stu900", 101); // the bye
    EXPECT_TRUE(player->Join(101).contains("101 520001 30"));
    watcher->Drain(101);

    Server.Advance(30000);
    EXPECT_EQ(watcher->Drain(101),
              QStringList({"101 210007 NextRound", "101 210006 3001",
                           "101 210107 1001 小明 3300 3001 机器人小智 3300 2 -1 1 -1"}));
    player->Drain(101);
    player->SendIn(101, 62);
    const QStringList pairings = player->Drain(101);
    ASSERT_EQ(pairings.size(), 8);
    EXPECT_EQ(pairings[6], "101 210007 1004 小丽 900 -1 - 0 9 1 6 -1"); // the bye

    // Ready: both are, the table's game starts (black stu3300, the robot white).
    player->SendIn(101, 63);
    const QStringList start = player->Drain(101);
    EXPECT_EQ(
        Only(start, {"210006", "210107", "230004"}),
        QStringList({"101 210006 1001", "101 210107 1001 小明 3300 3001 机器人小智 3300 3 -1 1 -1",
                     "101 230004 1 B 600 0 3 30 3001 1001",
                     "101 210107 1001 小明 3300 3001 机器人小智 3300 4 -1 1 -1"}));
    player->SendIn(101, 17, InGame(1) + Text16("QD"));
    player->Drain(101);
    // The robot answers a second later with a legal move of its own.
    Server.Advance(1000);
    const QStringList robot = Only(player->Drain(101), {"250001"});
    ASSERT_EQ(robot.size(), 1);
    EXPECT_TRUE(robot[0].startsWith("101 250001 1 ")) << robot[0].toStdString();

    // Black resigns: the result, the record, the lottery points and the daily games.
    player->SendIn(101, 19, InGame(1));
    EXPECT_EQ(
        Only(player->Drain(101), {"240004", "210107", "220017", "220018", "220014"}),
        QStringList({"101 240004 1 1", "101 210107 1001 小明 3300 3001 机器人小智 3300 5 4 1 1",
                     "101 220017 1 1", "101 220018 1 1", "101 220014 1 2"}));
    // The time to get ready runs out for the idle tables; the round ends.
    Server.Advance(119000);
    const QStringList decided = Only(watcher->Drain(101), {"210107", "210009"});
    EXPECT_EQ(decided.value(decided.size() - 1), "101 210009 2");
    EXPECT_TRUE(decided.contains("101 210107 1006 李老师 5600 1005 王老师 5200 10 2 2 -1"));
    EXPECT_TRUE(decided.contains("101 210107 1002 小红 3350 2007 赵磊 2800 10 2 4 -1"));
    // The results history: the bye and the robot's win at 2 points.
    watcher->SendIn(101, 64, QByteArray(1, '\0'));
    const QStringList history = watcher->Drain(101);
    EXPECT_TRUE(history.contains("101 220010 1`1001`小明`0`3300`3001`机器人小智`2`3300`4`2`0`1`1`"))
        << history.join(u'\n').toStdString();
    EXPECT_TRUE(history.contains("101 220010 1`1004`小丽`2`900`-1`-`0`0`1`0`0`6`-1`"));

    // The next round after the gap; the control page ends it, the last one.
    Server.Advance(29999);
    EXPECT_TRUE(Only(watcher->Drain(101), {"210007"}).isEmpty());
    Server.Advance(1);
    EXPECT_EQ(watcher->Drain(101).value(0), "101 210007 NextRound");
    EXPECT_EQ(Page("/_dev/match?match=101&do=end").Status, 200);
    EXPECT_EQ(Only(watcher->Drain(101), {"210009", "220012"}), QStringList({"101 220012"}));
    EXPECT_EQ(State().value("matches").toArray()[0].toObject().value("stage").toString(), "over");
}

TEST_F(MatchRounds, TheRobotPlaysItsTableToTheEnd)
{
    auto player = Joined("stu3300", 101);
    Server.Advance(30000);
    player->SendIn(101, 63);
    player->Drain(101);
    // Ten moves each: the robot answers every move a second later with a legal one (a point
    // it has taken is refused to the person, who tries the next).
    const QList<QByteArray> points = {"QD", "DD", "PQ", "DP", "CC", "QQ", "RR", "SS",
                                      "AA", "BS", "CS", "DS", "ES", "FS", "GS", "HS"};
    qsizetype next = 0;
    for (int turn = 0; turn < 10; ++turn) {
        bool played = false;
        while (!played && next < points.size()) {
            player->SendIn(101, 17, InGame(1) + Text16(points[next++]));
            played = !Only(player->Drain(101), {"250001"}).isEmpty();
        }
        ASSERT_TRUE(played);
        Server.Advance(1000);
        const QStringList answer = Only(player->Drain(101), {"250001"});
        ASSERT_EQ(answer.size(), 1) << turn;
        EXPECT_TRUE(answer[0].contains(" W[")) << answer[0].toStdString();
    }
    // Asked to count, it agrees at once; the result the person gives ends the game.
    player->SendIn(101, 22, InGame(1) + QByteArray(1, '\0'));
    EXPECT_TRUE(player->Drain(101).contains("101 250012 1 3"));
    player->SendIn(101, 26, InGame(1) + Text16("0:0:-4.5"));
    EXPECT_EQ(Only(player->Drain(101), {"240004", "210107"}),
              QStringList(
                  {"101 240004 1 -4.5", "101 210107 1001 小明 3300 3001 机器人小智 3300 5 9 1 1"}));
    const QJsonObject state = State().value("matches").toArray()[0].toObject();
    EXPECT_EQ(state.value("points").toObject().value("stu3300").toObject().value("points").toInt(),
              2);
}

TEST_F(MatchRounds, SwitchesAndControlSteps)
{
    auto player = Joined("stu3300", 101);
    // noready: the request is not taken, the entrant forfeits (code 8: black).
    ASSERT_EQ(Page("/_dev/fault?set=match1:noready@stu3300").Status, 200);
    ASSERT_EQ(Page("/_dev/fault?set=match1:nonextround").Status, 200);
    ASSERT_EQ(Page("/_dev/fault?set=match1:nohistory@stu3300").Status, 200);
    EXPECT_EQ(Page("/_dev/match?match=101&do=pair").Status, 409); // no round yet
    EXPECT_EQ(Page("/_dev/match?match=101&do=start").Status, 200);
    EXPECT_EQ(Page("/_dev/match?match=101&do=fly").Status, 409);
    EXPECT_EQ(Page("/_dev/match?match=999&do=start").Status, 404);
    player->Drain(101);
    player->SendIn(101, 63);
    EXPECT_EQ(Page("/_dev/match?match=101&do=pair").Status, 200);
    const QStringList decided = Only(player->Drain(101), {"210107", "210009"});
    EXPECT_TRUE(decided.contains("101 210107 1001 小明 3300 3001 机器人小智 3300 8 0 1 -1"));
    EXPECT_EQ(decided.value(decided.size() - 1), "101 210009 2");
    // nonextround: the gap passes and no round starts; nohistory: no list.
    Server.Advance(60000);
    player->SendIn(101, 64, QByteArray(1, '\0'));
    EXPECT_TRUE(Only(player->Drain(101), {"210007", "220010"}).isEmpty());
    // splitlist: the pairing list in parts of 20 bytes, gathered by the client.
    const auto split = Page("/_dev/fault?set=match1:splitlist%3D20");
    ASSERT_EQ(split.Status, 200) << split.Body.toStdString();
    EXPECT_EQ(Page("/_dev/match?match=101&do=start").Status, 200);
    player->Drain(101);
    player->SendIn(101, 66, QByteArray(1, '\0'));
    int parts = 0;
    QByteArray gathered;
    QStringList lines;
    while (lines.isEmpty()) {
        const std::optional<TFrame> f = player->Next();
        ASSERT_TRUE(f.has_value());
        if (f->Type != KindPairings)
            continue;
        ++parts;
        lines = FrameLines(*f, gathered);
    }
    EXPECT_GT(parts, 3);
    EXPECT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.value(0), "101 210007 --start--");
    // Notices: Base64 of UTF-8, to all or to a school.
    EXPECT_EQ(Page("/_dev/match?match=101&do=notice%20" +
                   QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("开赛"))))
                  .Body,
              "1");
    EXPECT_EQ(player->Drain(101).value(0),
              "101 260001 " + QString::fromLatin1(QByteArray("开赛").toBase64()));
    EXPECT_EQ(Page("/_dev/match?match=101&do=schoolnotice%20102%20x").Body, "0");
}

} // namespace
} // namespace devserver::match::test
