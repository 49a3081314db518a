// The pairing editor's pages over the server's web port: the school's students for a teacher
// of the school, the strict reading of dz.txt, the pairing stored only for a teacher of the
// school and of the match with students of that school, and the stored round served by the
// results page and shown in the state.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/schoolmatch/pairings.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

using namespace devserver;
using namespace devserver::test;
using devserver::schoolmatch::TPairingTable;

namespace {

TEST(PairingFile, OnlyWholeTablesOfIdsOrDashesOnOneLineRead)
{
    const struct {
        const char* Bytes;
        QList<TPairingTable> Tables; // empty: refused
    } cases[] = {
        {"1001`1002`2001`-`\r\n", {{1001, 1002}, {2001, 0}}},
        {"-`7`\r\n", {{0, 7}}},
        {"1001`1002`", {}},         // no CR LF
        {"1001`1002`\n", {}},       //
        {"1001`1002`\r\n\r\n", {}}, // two lines
        {"1001`1002\r\n", {}},      // the last seat without "`"
        {"1001`\r\n", {}},          // half a table
        {"-`-`\r\n", {}},           // both seats empty
        {"\r\n", {}},               // no table
        {"0`1`\r\n", {}},           // 0 is no id
        {"01`1`\r\n", {}},          //
        {"+1`2`\r\n", {}},          //
        {"1 `2`\r\n", {}},          //
        {"1234567890`2`\r\n", {}},  // too long
        {"1``2`\r\n", {}},          //
        {"\xd6\xd0`2`\r\n", {}},    // not a number in the code page
    };
    for (const auto& c : cases) {
        QList<TPairingTable> tables{{9, 9}};
        QString fault;
        const bool ok = schoolmatch::ReadPairingFile(QByteArray(c.Bytes), tables, fault);
        EXPECT_EQ(ok, !c.Tables.isEmpty()) << c.Bytes << fault.toStdString();
        EXPECT_EQ(tables, c.Tables) << c.Bytes;
        EXPECT_EQ(fault.isEmpty(), ok) << c.Bytes;
    }
    QList<TPairingTable> tables;
    QString fault;
    EXPECT_FALSE(schoolmatch::ReadPairingFile(QByteArray(70000, '1'), tables, fault));
}

class Pairings : public ::testing::Test {
protected:
    QString Page(const QString& PageAndQuery)
    {
        const TScriptedHttpReply r =
            HttpGet(LoopbackHost(), FServer.Port("web"),
                    QStringLiteral("/dudizuzaduz/newbisai/") + PageAndQuery);
        EXPECT_EQ(r.Status, 200) << PageAndQuery.toStdString();
        return AnsiToString(r.Body);
    }
    // Posts dz.txt as the editor does.
    QString Post(const QString& Uid, const QString& Mid, const QString& Sid, const QString& Mlc,
                 const QByteArray& Content)
    {
        const THttpReply r =
            HttpPostMultipart(QStringLiteral("http://%1:%2/dudizuzaduz/newbisai/setbsdz.php")
                                  .arg(LoopbackHost())
                                  .arg(FServer.Port("web")),
                              {{"uid", Uid}, {"mid", Mid}, {"sid", Sid}, {"mlc", Mlc}},
                              {{"content", "dz.txt", Content, "text/plain"}}, 2000, 5000);
        EXPECT_TRUE(r.Ok) << r.Error.toStdString();
        return AnsiToString(r.Body);
    }
    QJsonArray Stored(int32_t Mid)
    {
        const TScriptedHttpReply state =
            HttpGet(LoopbackHost(), FServer.Port("web"), "/_dev/state");
        for (const QJsonValue& g :
             QJsonDocument::fromJson(state.Body)["schoolmatch"]["schoolGames"].toArray())
            if (g["id"].toInt() == Mid)
                return g["pairings"].toArray();
        return {};
    }

    TServerFixture FServer{SeedDir()};
};

TEST_F(Pairings, TheStudentsOfTheSchoolGoOnlyToItsTeachers)
{
    ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString();
    const QString students = Page(QStringLiteral("getyh.php?uid=teacher1&sid=101"));
    ASSERT_TRUE(students.startsWith(QStringLiteral("ok 1001`小明`3300`1002`小红`3350`")))
        << students.toStdString();
    EXPECT_TRUE(students.endsWith(QStringLiteral("`3001`机器人小智`3300`")));
    EXPECT_EQ(students.count(u'`'), 3 * 11) << "the eleven students of school 101";
    EXPECT_FALSE(students.contains(QStringLiteral("王老师"))) << "no teacher";
    for (const char* q : {"getyh.php?uid=teacher1&sid=102", "getyh.php?uid=stu3300&sid=101",
                          "getyh.php?uid=admin1&sid=101", "getyh.php?uid=nobody&sid=101",
                          "getyh.php?uid=teacher1&sid=x"})
        EXPECT_EQ(Page(QString::fromUtf8(q)), QStringLiteral("fail")) << q;
}

TEST_F(Pairings, APairingIsStoredOnlyForTheMatchsTeacherAndItsStudents)
{
    ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString();
    const QByteArray good = "1001`1002`2001`-`\r\n";
    const struct {
        const char* Uid;
        const char* Mid;
        const char* Sid;
        const char* Mlc;
        QByteArray Content;
    } refused[] = {
        {"stu3300", "18", "101", "1", good},               // a student's forged post
        {"teacher1", "18", "102", "1", good},              // another school named
        {"teacher1", "16", "101", "1", good},              // another school's match
        {"teacher1", "16", "644", "1", good},              //
        {"teacher1", "99", "101", "1", good},              // no such match
        {"teacher1", "18", "101", "2", good},              // a round the match has not
        {"teacher1", "18", "101", "0", good},              //
        {"teacher1", "18", "101", "1", "1001`1003`\r\n"},  // a student of school 102
        {"teacher1", "18", "101", "1", "1001`1005`\r\n"},  // the teacher himself
        {"teacher1", "18", "101", "1", "1001`1001`\r\n"},  // seated twice
        {"teacher1", "18", "101", "1", "1001`99999`\r\n"}, // no account
        {"teacher1", "18", "101", "1", "1001`-`-`-`\r\n"}, // a blank table
    };
    for (const auto& r : refused)
        EXPECT_EQ(Post(r.Uid, r.Mid, r.Sid, r.Mlc, r.Content), QStringLiteral("fail"))
            << r.Uid << " " << r.Mid << " " << r.Content.constData();
    EXPECT_TRUE(Stored(18).isEmpty());
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=18&mlc=1")), QString());

    EXPECT_EQ(Post("teacher1", "18", "101", "1", good), QStringLiteral("ok"));
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=18&mlc=1")),
              QStringLiteral("18`1`1001`小明`0`3300`1002`小红`0`3350`-9\r\n"
                             "18`1`2001`张伟`0`3450`0`-`0`0`-9"));
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=18&mlc=0")), QString())
        << "all rounds are the results";
    const QJsonArray stored = Stored(18);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0]["round"].toInt(), 1);
    EXPECT_EQ(stored[0]["teacher"].toString(), QStringLiteral("teacher1"));
    EXPECT_EQ(stored[0]["tables"].toArray(),
              QJsonArray({QJsonArray{1001, 1002}, QJsonArray{2001, 0}}));

    // A later pairing replaces it; a refused one leaves it.
    EXPECT_EQ(Post("teacher1", "18", "101", "1", "-`2004`\r\n"), QStringLiteral("ok"));
    EXPECT_EQ(Post("teacher1", "18", "101", "1", "2004`x`\r\n"), QStringLiteral("fail"));
    QJsonArray replaced;
    replaced.append(QJsonArray{0, 2004});
    EXPECT_EQ(Stored(18)[0].toObject()["tables"].toArray(), replaced);
    // The results of a round without a pairing stay as they were.
    EXPECT_EQ(Page(QStringLiteral("getbsjg.php?uid=teacher1&mid=14&mlc=2")).count(u'\n'), 2);
}

} // namespace
