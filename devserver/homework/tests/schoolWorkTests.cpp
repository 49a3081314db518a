// The school's own homework and exercise pages over loopback: the seeded issues and sets, a
// part and its wrong answers received and counted, the problems as the clients read them,
// and the faults of the seed.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "devserver/homework/schoolWork.h"
#include "go/record/aliasQipu_fordead.h"
#include "homeworkTestSupport.h"

using namespace devserver::homework;

namespace {

class SchoolWorkPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(S.Started()) << S.Fault().toStdString(); }
    QJsonObject State()
    {
        const QJsonObject all =
            QJsonDocument::fromJson(S.Get(QStringLiteral("/_dev/state")).Body).object();
        return all.value(QStringLiteral("homework")).toObject();
    }
    hwtest::THomeworkServer S;
};

const QString Lib = QStringLiteral("/qipuku/zuoye/");

TEST_F(SchoolWorkPages, AStudentsPartMovesHisCountAndKeepsHisWrongAnswers)
{
    EXPECT_EQ(
        S.Text(Lib + QStringLiteral("getzuoyelist.php?a=stu3300")),
        QStringLiteral("zuoyelist:1`学校作业第一期`2026-12-01`2026-12-31`未完成`--`201`0`10\r\n"
                       "zuoyelist:2`学校作业第二期`2026-12-01`2026-12-31`未完成`--`202`0`3\r\n"));
    EXPECT_EQ(S.Text(Lib + QStringLiteral("getzuoyelist.php?a=stu4400")),
              QStringLiteral("nozuoye"));
    EXPECT_EQ(S.Text(Lib + QStringLiteral("getzuoyetimu.php?a=202")),
              QStringLiteral("1`20201`c11.sgf`2`20202`c12.sgf`3`20203`c13.sgf`"));
    EXPECT_EQ(S.Text(Lib + QStringLiteral("getzuoyetimu.php?a=999")), QStringLiteral("kong"));

    // The record stream reads as the homework board's record.
    const THttpReply record = S.Get(Lib + QStringLiteral("getqipu.php?a=20101"));
    ASSERT_TRUE(record.Ok);
    go::fordead::TAliasQipu qipu;
    TMemoryStream in(record.Body);
    qipu.LoadFromStream(in);
    EXPECT_EQ(qipu.BoardSize, 19);
    EXPECT_EQ(S.Get(Lib + QStringLiteral("getqipu.php?a=20111")).Status, 404);

    EXPECT_EQ(S.Text(Lib + QStringLiteral("wanchengzuoye_new.php?a=201&b=20&c=stu3300&"
                                          "d=20101%601%6020102%600%6020103%601%6020104%600%60")),
              QStringLiteral("ok"));
    for (const char* d : {"2", "4"})
        EXPECT_EQ(S.Text(Lib + QStringLiteral("sccuoti.php?b=201&c=2010%1&a=stu3300&d=%1&"
                                              "e=B%5BQQ%5D")
                                   .arg(QLatin1String(d))),
                  QStringLiteral("ok"));
    // A line holding the book's separators is refused.
    EXPECT_EQ(S.Text(Lib + QStringLiteral("sccuoti.php?b=201&c=20101&a=stu3300&d=1&e=B%60x")),
              QStringLiteral("fail"));
    EXPECT_TRUE(S.Text(Lib + QStringLiteral("getzuoyelist.php?a=stu3300"))
                    .contains(QLatin1String("`201`4`10")));
    EXPECT_EQ(S.Text(Lib + QStringLiteral("chacuoti.php?b=201&a=stu3300")),
              QStringLiteral("x`20102`2`B[QQ]\r\nx`20104`4`B[QQ]\r\n"));
    EXPECT_EQ(S.Text(Lib + QStringLiteral("chacuoti.php?b=201&a=stu3350")), QStringLiteral("kong"));

    const QJsonObject state = State();
    ASSERT_EQ(state.value(QStringLiteral("schoolParts")).toArray().size(), 1);
    EXPECT_EQ(state.value(QStringLiteral("schoolParts"))
                  .toArray()[0]
                  .toObject()
                  .value(QStringLiteral("score")),
              20);
    EXPECT_EQ(state.value(QStringLiteral("wrongAnswers")).toArray().size(), 2);
}

TEST_F(SchoolWorkPages, TheSchoolsSetsAndTheirProblems)
{
    const QString mobile = QStringLiteral("/dudizuzaduz/mobile/");
    EXPECT_EQ(S.Text(mobile + QStringLiteral("xuexiaoxiti.htm?myschoolid=101&myscore=4100&"
                                             "myroleid=0&rr=5")),
              QStringLiteral("吃子练习`12`角上练习`13`"));
    EXPECT_EQ(S.Text(mobile + QStringLiteral("xuexiaoxiti.htm?myschoolid=102&rr=1")),
              QStringLiteral("入门练习`14`"));
    EXPECT_EQ(S.Text(mobile + QStringLiteral("getxiti.php?id=12&rr=1")).split(u'`').size(), 13);
    const QString big = S.Text(mobile + QStringLiteral("getxitiqipu.php?id=1201&rr=1"));
    const QString small = S.Text(mobile + QStringLiteral("getxitiqipu.php?id=1202&rr=1"));
    EXPECT_TRUE(big.startsWith(QLatin1String("<Qipu size=\"19\">")));
    EXPECT_TRUE(small.startsWith(QLatin1String("<Qipu size=\"13\">")));
    for (const QString& text : {big, small}) {
        const qsizetype steps = text.indexOf(QLatin1String("<Steps>"));
        const qsizetype cdata = text.indexOf(QLatin1String("CDATA["));
        EXPECT_GT(steps, 0);
        EXPECT_GT(cdata, steps);
        EXPECT_GT(text.indexOf(QLatin1String("]]>")), cdata);
        // The answer tree on the main line, not in a solution block.
        EXPECT_FALSE(text.contains(QLatin1String("<M ")));
    }
    EXPECT_FALSE(S.Text(mobile + QStringLiteral("getxitiqipu.php?id=1303&rr=1"))
                     .contains(QLatin1String("<Steps>")));
    EXPECT_EQ(S.Get(mobile + QStringLiteral("getxitiqipu.php?id=1299&rr=1")).Status, 404);
}

TEST(SchoolWorkSeed, FaultsNameTheirLine)
{
    TProblemRecords problems(devserver::test::SeedDir() + QStringLiteral("/homework/problems"),
                             QStringLiteral("homework/problems"));
    const QString file = QStringLiteral("homework/schoolwork.json");
    struct Case {
        const char* Name;
        QByteArray Json;
    };
    const Case cases[] = {
        {"unknown problem", R"({"homework": [{"id": 1, "school": "101", "name": "a",
            "problems": ["nosuch.sgf"]}]})"},
        {"no problems", R"({"exercises": [{"id": 1, "school": "101", "title": "a",
            "problems": []}]})"},
        {"broken beyond the set", R"({"exercises": [{"id": 1, "school": "101", "title": "a",
            "problems": ["c01.sgf"], "broken": [2]}]})"},
        {"a title with a backquote", R"({"exercises": [{"id": 1, "school": "101",
            "title": "a`b", "problems": ["c01.sgf"]}]})"},
        {"an id twice", R"({"homework": [{"id": 1, "school": "1", "name": "a",
            "problems": ["c01.sgf"]}, {"id": 1, "school": "1", "name": "b",
            "problems": ["c01.sgf"]}]})"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(ParseSchoolWork(c.Json, file, problems), devserver::EDataError) << c.Name;
}

} // namespace
