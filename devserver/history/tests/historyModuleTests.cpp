// The game history's and the student lists' pages over loopback, against the seed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include "devserver/devServer.h"
#include "devserver/tests/scriptedPeer.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/streams.h"

namespace {

// gtest builds a new fixture object, and with it a new Server, for each TEST_F. The calls within
// one test share that server and build on each other, so their order matters.
class HistoryModulePages : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a server that did not start
    // gives one clear message instead of many failed requests.
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    QString Url(const QString& PathAndQuery)
    {
        // The path goes in last on purpose: its percent escapes, such as "%60", would otherwise be
        // taken for place markers by the .arg call that follows.
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(Server.Port(QStringLiteral("web")))
            .arg(PathAndQuery);
    }
    QString Text(const QString& PathAndQuery)
    {
        const ::THttpReply r = ::HttpGet(Url(PathAndQuery), 2000, 2000);
        EXPECT_EQ(r.Status, 200) << PathAndQuery.toStdString();
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    // The split keeps empty parts, so a CR LF after the last line would show up as one more, empty
    // entry. The exact sizes and last() checks below therefore also prove that a reply has no
    // closing line break.
    QStringList Lines(const QString& PathAndQuery)
    {
        return Text(PathAndQuery).split(QStringLiteral("\r\n"));
    }
    // Unlike Text, this checks no status and decodes as UTF-8, which is enough because the replies
    // expected here are plain ASCII words.
    QString Post(const QString& Path, const QList<THttpFormField>& Fields,
                 const QList<THttpFormFile>& Files = {})
    {
        const ::THttpReply r = ::HttpPostMultipart(Url(Path), Fields, Files, 2000, 2000);
        return QString::fromUtf8(r.Body);
    }
    // The state is read inside Server.Run and copied out through a reference to the local part, so
    // this counts on Run returning only after the lambda has run.
    QJsonObject History()
    {
        QJsonObject part;
        Server.Run([&](devserver::TDevServer& S) {
            part = S.StateJson().value(QStringLiteral("history")).toObject();
        });
        return part;
    }

    devserver::test::TServerFixture Server;
};

// Written by the same class that RecordStreamFault reads with, so the upload page accepts these
// bytes.
QByteArray reviewRecord()
{
    go::fordead::TAliasQipu record;
    record.LoadFromString(QStringLiteral("B[DD];W[PP];"));
    record.AddCurrentComment(QStringLiteral("这里应该拆"));
    TMemoryStream stream;
    record.SaveToStream(stream);
    return stream.Bytes();
}

} // namespace

TEST_F(HistoryModulePages, AUsersGamesPageByPageWithTheirReviews)
{
    const QStringList first =
        Lines("/dudizuzaduz/searchbyname.php?user_name=stu3300&type=0&curpage=0");
    // Ten rows, one full HistoryPageSize, and the closing "page:" line. No review is stored yet;
    // each would add a line of its own.
    ASSERT_EQ(first.size(), 11);
    // Newest number first, seen from the user: black in 1019 against stu3420.
    EXPECT_EQ(first[0],
              "gamelist2:1`1019`2026-11-19`小强[8k]`3`0`46`黑中盘胜`19`1`stu3300`stu3420");
    EXPECT_TRUE(first[1].startsWith("gamelist2:1`1015`"));
    EXPECT_EQ(first.last(), "page:1`1`小明`9k");

    // A review of 1001 joins its game's row, and its record comes back as uploaded.
    const QByteArray record = reviewRecord();
    // Fatal, since everything down to the comparison of the stored bytes needs this review to
    // exist.
    ASSERT_EQ(Post("/dudizuzaduz/shangchuan.php", {{"teacher", "teacher1"}, {"gameno", "1001"}},
                   {{"content", "tmp.tmp", record, "application/octet-stream"}}),
              "success");
    EXPECT_EQ(Post("/dudizuzaduz/shangchuan.php", {{"teacher", "teacher1"}, {"gameno", "99999"}},
                   {{"content", "tmp.tmp", record, "application/octet-stream"}}),
              "fail"); // no such game
    const QStringList last =
        Lines("/dudizuzaduz/searchbyname.php?user_name=stu3300&type=0&curpage=1");
    const qsizetype review = last.indexOf(QRegularExpression("^pingluninfo:.*"));
    // The row above the review is read next, so index 0 will not do either; -1, for no review
    // found, fails here too.
    ASSERT_GE(review, 1);
    EXPECT_TRUE(last[review - 1].startsWith("gamelist2:1`1001`"));
    EXPECT_TRUE(last[review].startsWith("pingluninfo:王老师`")) << last[review].toStdString();
    // Sections count from 0, so this is the fourth field: the review's own id, which the record
    // page takes as qipuid.
    const QString commentId = last[review].section(u'`', 3, 3);
    const ::THttpReply stream =
        ::HttpGet(Url("/dudizuzaduz/getpingqipu19.php?qipuid=" + commentId), 2000, 2000);
    // Compared as raw bytes, not through Text, because decoding a binary stream as GBK would
    // change it.
    EXPECT_EQ(stream.Body, record);
    EXPECT_EQ(::HttpGet(Url("/dudizuzaduz/getpingqipu19.php?qipuid=5"), 2000, 2000).Status, 404);

    // Sorted by moves: most first.
    const QStringList byMoves =
        Lines("/dudizuzaduz/searchbyname.php?user_name=stu3300&type=3&curpage=1");
    // Field 6 holds the number of moves, 46 in the row of game 1019 above. Equal counts may stand
    // next to each other, hence GE.
    EXPECT_GE(byMoves[0].section(u'`', 6, 6).toInt(), byMoves[1].section(u'`', 6, 6).toInt());
}

TEST_F(HistoryModulePages, SearchesAndRecords)
{
    EXPECT_TRUE(Text("/dudizuzaduz/searchbyname.php?bianhao=1007")
                    .startsWith("gamelist1:1007`2026-11-07`小刚["));
    // The escapes keep "&" and "=" inside the value, so the page gets the single number text
    // "12&x=1" and must answer that no game is found, not look up 12.
    EXPECT_EQ(Text("/dudizuzaduz/searchbyname.php?bianhao=12%26x%3D1"), "gameinfo:没有找到该对局");
    // The name is sent as UTF-8 escapes (小明), while the reply comes back in GBK.
    EXPECT_TRUE(Text("/dudizuzaduz/searchbyname.php?chinesename=%E5%B0%8F%E6%98%8E")
                    .startsWith("namelist:1`小明`"));
    EXPECT_EQ(Text("/dudizuzaduz/searchbyname.php?chinesename=zzz"), "nameinfo:没有找到该用户");
    const QStringList record = Lines("/dudizuzaduz/getqipu19.php?qipuid=1001");
    ASSERT_EQ(record.size(), 2);
    EXPECT_EQ(record[0], "qipu:1001`19");
    go::fordead::TAliasQipu loaded;
    loaded.BoardSize = 19;
    loaded.LoadFromString(record[1]);
    EXPECT_TRUE(record[1].contains("B[BA]") || record[1].contains("B[ba]"))
        << record[1].left(40).toStdString();
    // A game's record is its moves alone: no solution part for a replay board to wander into.
    EXPECT_FALSE(record[1].contains("<M")) << record[1].toStdString();
    // The capture game carries its goal.
    EXPECT_EQ(Text("/dudizuzaduz/searchbyname.php?bianhao=1007").section(u'`', 4, 4), "吃5");
    EXPECT_EQ(History().value("games").toArray().size(), 20);
}

TEST_F(HistoryModulePages, ComplaintsAreCheckedAndKept)
{
    struct TCase {
        const char *Account, *Game, *Reason, *Reply;
    };
    // The rows run in order against one server. The last one differs from the accepted second row
    // only in its reason, so it is the 7 that gets it refused.
    const TCase cases[] = {
        {"stu2500", "1001", "1", "fail"},    // a pupil, not his game
        {"stu3300", "1001", "2", "success"}, // his own game
        {"teacher1", "1007", "1", "success"}, {"parent1", "1001", "1", "fail"},
        {"stu3300", "99999", "1", "fail"},    {"stu3300", "1001", "7", "fail"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Post("/dudizuzaduz/tousu.php",
                       {{"myname", c.Account}, {"qipuid", c.Game}, {"tousu_comm", c.Reason}}),
                  c.Reply)
            << c.Account << " " << c.Game;
    const QJsonArray complaints = History().value("complaints").toArray();
    // One entry for each of the two rows that answer "success"; refused complaints leave nothing
    // behind.
    ASSERT_EQ(complaints.size(), 2);
    EXPECT_EQ(complaints[0].toObject().value("account").toString(), "stu3300");
    // toInt gives 0 for a JSON string, so this also proves that the posted text "2" is kept as a
    // number.
    EXPECT_EQ(complaints[0].toObject().value("reason").toInt(), 2);
}

TEST_F(HistoryModulePages, TheTeachersStudentLists)
{
    const QString root = "/dudizuzaduz/yhzx/";
    EXPECT_EQ(Lines(root + "myxuesheng.php?myid=teacher1&page=1"),
              (QStringList{"st:stu3300`9k`3300`42`30`0`小明", "st:stu3350`9k`3350`51`28`0`小红",
                           "stpage:1`1"}));
    EXPECT_EQ(Text(root + "myxuesheng.php?myid=stu3300&page=1"), "meiyou");
    const QStringList chooser = Lines(root + "xuesheng.php?myid=teacher1");
    // The name is taken from the reply itself, so only the account and the number are fixed here.
    // If no line matches, value(0) is empty and the check fails without an index out of range.
    EXPECT_TRUE(chooser.contains("stall:stu3400`3400`" +
                                 chooser.filter("stall:stu3400").value(0).section(u'`', 2)));
    EXPECT_TRUE(chooser.contains("st:stu3300`3300`小明"));
    EXPECT_TRUE(chooser.filter("stu2500").isEmpty()); // another school

    // ft 1 replaces the list, only with pupils of the school; ft 2 removes one.
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=teacher1&ft=1&stid=stu2500%60"), "fail");
    // The same pupil is accepted from teacher1 in the next call, so what fails here is a pupil's
    // account asking for the change.
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=stu3300&ft=1&stid=stu3400%60"), "fail");
    // "%60" is the backtick that ends each id. The new list is stu3400 and stu3300, which drops
    // the seeded stu3350; removing stu3400 next leaves the single stu3300 checked below.
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=teacher1&ft=1&stid=stu3400%60stu3300%60"),
              "success");
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=teacher1&ft=2&stid=stu3400"), "success");
    // Removing a pupil who is no longer on the list is a failure, not a silent success.
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=teacher1&ft=2&stid=stu3400"), "fail");
    EXPECT_EQ(Text(root + "rijiliuyan.php?uid1=teacher1&uid2=all&content=%E4%B8%8A%E8%AF%BE"),
              "success");
    EXPECT_EQ(Text(root + "rijiliuyan.php?uid1=stu3300&uid2=all&content=x"), "fail");
    const QJsonObject state = History();
    EXPECT_EQ(state.value("students").toObject().value("teacher1").toArray(),
              QJsonArray({"stu3300"}));
    const QJsonArray messages = state.value("messages").toArray();
    // The pupil's refused message was not stored; only the teacher's is there.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].toObject().value("content").toString(), "上课");
    // The word "no" in place of ids empties the list, after which the teacher gets the same
    // "meiyou" as an account without students. It comes after the state checks because it wipes
    // what they look at.
    EXPECT_EQ(Text(root + "glxuesheng.php?myid=teacher1&ft=1&stid=no"), "success");
    EXPECT_EQ(Text(root + "myxuesheng.php?myid=teacher1&page=1"), "meiyou");
}
