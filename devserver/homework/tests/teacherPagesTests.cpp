// The teacher's pages of the web service host over loopback, asked as the teacher's frames ask
// them and cut back by the frames' rules.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "common/myUtils.h"
#include "homeworkTestSupport.h"
#include "platform/net/httpClient.h"

using namespace devserver::homework;

namespace {

using hwtest::THomeworkServer;

class HomeworkTeacherPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(S.Started()) << S.Fault().toStdString(); }
    THomeworkServer S;
};

QString teacherPage(const char* Page)
{
    return QStringLiteral("/dudizuzaduz/hezi/zuoye/") + QLatin1String(Page);
}

// The submitted issues as the list frame reads them: seven "~" fields an issue, the problems
// field cut at "|" into entries of three "`" fields.
struct TCutIssue {
    QStringList Fields;
    QList<QStringList> Entries;
};

QList<TCutIssue> cutTeacherIssues(QString Body)
{
    QList<TCutIssue> issues;
    while (!Body.trimmed().isEmpty()) {
        TCutIssue issue;
        for (int i = 0; i < 7; ++i) {
            QString f;
            GetHeadString(Body, u'~', f);
            issue.Fields << f;
        }
        QString problems = issue.Fields[3];
        while (!problems.trimmed().isEmpty()) {
            QString entry;
            GetHeadString(problems, u'|', entry);
            QStringList three;
            for (int k = 0; k < 3; ++k) {
                QString f;
                GetHeadString(entry, u'`', f);
                three << f;
            }
            issue.Entries << three;
        }
        issues << issue;
    }
    return issues;
}

// The student's list as the student's frame cuts it: nine "~" fields an issue.
QList<QStringList> cutStudentIssues(QString Body)
{
    QList<QStringList> issues;
    if (Body.trimmed() == u"0")
        return issues;
    while (!Body.trimmed().isEmpty()) {
        QStringList fields;
        for (int i = 0; i < 9; ++i) {
            QString f;
            GetHeadString(Body, u'~', f);
            fields << f;
        }
        issues << fields;
    }
    return issues;
}

// One student's row of the status page as the status manager reads it.
struct TStatusItem {
    QString Account, Alias, Rank;
    int Score = -1;
    QString Time;
    int Total = -1, Right = -1;
    QStringList Results, Moves;
};

// false where the manager stops with "数据错误" (a score or a count that is no number).
bool cutStatusRows(QString Body, QList<TStatusItem>& Items)
{
    Items.clear();
    const auto number = [](const QString& Text, int& Value) {
        bool ok = false;
        Value = Text.toInt(&ok);
        return ok;
    };
    while (!Body.trimmed().isEmpty()) {
        TStatusItem item;
        QString score, total, right, answers;
        GetHeadString(Body, u'`', item.Account);
        GetHeadString(Body, u'`', item.Alias);
        GetHeadString(Body, u'`', item.Rank);
        GetHeadString(Body, u'`', score);
        GetHeadString(Body, u'`', item.Time);
        GetHeadString(Body, u'|', total);
        GetHeadString(Body, u'|', right);
        GetHeadString(Body, u'`', answers);
        if (!number(score, item.Score) || !number(total, item.Total) || !number(right, item.Right))
            return false;
        if (item.Score == 1)
            item.Score = 0;
        while (!answers.trimmed().isEmpty()) {
            QString one, result;
            GetHeadString(answers, u'|', one);
            GetHeadString(one, u'~', result);
            item.Results << result;
            item.Moves << one.trimmed();
        }
        Items << item;
    }
    return true;
}

QString submitQuery(const QString& Title, const QString& Content, const QString& Date,
                    const QString& Class, const QString& Teacher = QStringLiteral("teacher1"))
{
    return teacherPage("sczuoye.php") + QStringLiteral("?a=") + EncodeQueryValue(Title) +
           QStringLiteral("&b=25k-1d&c=") + Date + QStringLiteral("&d=") +
           EncodeQueryValue(Content) + QStringLiteral("&f=") + Teacher + QStringLiteral("&h=") +
           Class;
}

} // namespace

// Every page of the teacher: the seed's answer, an unknown account, and the "empty" and
// "error" switches.
TEST_F(HomeworkTeacherPages, EveryPageAnswersTheSeedAnUnknownAccountAndTheSwitches)
{
    struct TCase {
        QString Seeded;  // a query the seed answers
        QString Holds;   // a text of that answer
        QString Unknown; // the same page for an unknown account
        QString UnknownBody;
    };
    const QList<TCase> cases = {
        {teacherPage("getzuoyelist.php?f=teacher1"), QStringLiteral("吃子练习（二）~25k-20k"),
         teacherPage("getzuoyelist.php?f=nobody"), QString()},
        {teacherPage("getxscj.php?a=teacher1&b=20240305100000&c=1&p=1"),
         QStringLiteral("stu3300`小明`3级`100`"),
         teacherPage("getxscj.php?a=nobody&b=20240305100000&c=1&p=1"), QString()},
        {QStringLiteral("/dudizuzaduz/homework_test.php?user_name=teacher1"),
         QStringLiteral("laoshizuoyelist:11`三年级一班第一期"),
         QStringLiteral("/dudizuzaduz/homework_test.php?user_name=nobody"),
         QStringLiteral("nozuoye")},
        {QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=teacher1&school_id=101&qishu=101&"
                        "curpage=1"),
         QStringLiteral("studentzuoyelist:1`小明"),
         QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=nobody&school_id=101&qishu=101&"
                        "curpage=1"),
         QString()},
        {QStringLiteral("/dudizuzaduz/student_zuoye_test.php?school_id=101"),
         QStringLiteral("paihang:1`小明`3级`4`3"),
         QStringLiteral("/dudizuzaduz/student_zuoye_test.php?school_id=999"), QString()},
        {QStringLiteral("/dudizuzaduz/hezi/teachclass/getclassname.php?f=teacher1"),
         QStringLiteral("三年级一班~301~围棋提高班~302"),
         QStringLiteral("/dudizuzaduz/hezi/teachclass/getclassname.php?f=nobody"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Seeded.toStdString());
        EXPECT_TRUE(S.Text(c.Seeded).contains(c.Holds)) << S.Text(c.Seeded).toStdString();
        EXPECT_EQ(S.Text(c.Unknown), c.UnknownBody);
        ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:empty")));
        EXPECT_EQ(S.Text(c.Seeded), QString());
        S.Server().ClearFaults();
        ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:error")));
        EXPECT_EQ(S.Get(c.Seeded).Status, 500);
        S.Server().ClearFaults();
    }
}

TEST_F(HomeworkTeacherPages, IssueListCutsBackIntoTheSeedsIssues)
{
    const QList<TCutIssue> issues =
        cutTeacherIssues(S.Text(teacherPage("getzuoyelist.php?f=teacher1")));
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].Fields, (QStringList{"吃子练习（二）", "25k-20k", "2024-03-05",
                                             "1`p1`life1|3`p3`c21|2`11`20240301093000123",
                                             "20240305100000", "301", "101"}));
    EXPECT_EQ(issues[0].Entries,
              (QList<QStringList>{
                  {"1", "p1", "life1"}, {"3", "p3", "c21"}, {"2", "11", "20240301093000123"}}));
    // All students, and a class the teacher does not have.
    EXPECT_EQ(issues[1].Fields[5], QStringLiteral("-1"));
    EXPECT_EQ(issues[2].Fields[5], QStringLiteral("399"));
    for (const TCutIssue& issue : issues)
        EXPECT_TRUE(QDate::fromString(issue.Fields[2], QStringLiteral("yyyy-MM-dd")).isValid());

    // Under "garbage" the date does not read, which stops the frame's parsing.
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:garbage@teacher1")));
    const QList<TCutIssue> garbage =
        cutTeacherIssues(S.Text(teacherPage("getzuoyelist.php?f=teacher1")));
    ASSERT_FALSE(garbage.isEmpty());
    EXPECT_FALSE(QDate::fromString(garbage[0].Fields[2], QStringLiteral("yyyy-MM-dd")).isValid());
}

// A submission as the arranging frame sends it, seen by the teacher's list and by the
// students of its class; a delete takes it from both.
TEST_F(HomeworkTeacherPages, SubmittedIssueReachesTheTeacherAndTheClassUntilDeleted)
{
    const QString title = QStringLiteral("吃子 & 提子 练习");
    const QString content = QStringLiteral("1`p1`life1|2`11`20240301093000123");
    const ::THttpReply sent = S.Get(submitQuery(title, content, "2024-04-01", "301"));
    EXPECT_EQ(sent.Status, 200);
    EXPECT_EQ(hwtest::FromGbk(sent.Body), QStringLiteral("ok"));

    const QList<TCutIssue> issues =
        cutTeacherIssues(S.Text(teacherPage("getzuoyelist.php?f=teacher1")));
    ASSERT_EQ(issues.size(), 4);
    const TCutIssue& mine = issues.last();
    EXPECT_EQ(mine.Fields[0], title);
    EXPECT_EQ(mine.Fields[2], QStringLiteral("2024-04-01"));
    EXPECT_EQ(mine.Fields[3], content);
    EXPECT_EQ(mine.Fields[5], QStringLiteral("301"));
    EXPECT_EQ(mine.Fields[6], QStringLiteral("101"));
    const QString serial = mine.Fields[4];
    EXPECT_EQ(serial.size(), 14);
    EXPECT_GT(serial.toLongLong(), 20240315090000LL);

    // stu3300 is in class 301, stu3350 is not.
    const auto studentList = [this](const char* Student) {
        return cutStudentIssues(
            S.Text(teacherPage("getzuoyelist_shb.php?f=") + QLatin1String(Student)));
    };
    const QList<QStringList> seen = studentList("stu3300");
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(),
              (QStringList{title, "25k-1d", "2024-04-01", "1`p1`life1|2`11`20240301093000123`0`0",
                           serial, "301", "101", "0", "王老师"}));
    EXPECT_EQ(studentList("stu3350"), QList<QStringList>());
    // Its library problem is served to the student by its file name.
    EXPECT_EQ(S.Get(QStringLiteral("/wxqipuku/student_getqipu.php?a=20240301093000123")).Body,
              S.RecordStream(QStringLiteral("c01.sgf")));

    // The student hands it in as the practice frame does; the teacher follows the result.
    const QString handIn = teacherPage("tijiaocj.php?a=stu3300&b=") + serial +
                           QStringLiteral("&c=x&d=50&e=2|1|1~B[de];B[ce];|0~W[aa];&f=1&g=1");
    EXPECT_EQ(S.Text(handIn), QStringLiteral("ok"));
    QList<TStatusItem> rows;
    ASSERT_TRUE(
        cutStatusRows(S.Text(teacherPage("getxscj.php?a=teacher1&c=1&p=1&b=") + serial), rows));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Account, QStringLiteral("stu3300"));
    EXPECT_EQ(rows[0].Score, 50);
    EXPECT_EQ(rows[0].Total, 2);
    EXPECT_EQ(rows[0].Right, 1);
    EXPECT_EQ(rows[0].Moves, (QStringList{"B[de];B[ce];", "W[aa];"}));
    EXPECT_EQ(studentList("stu3300").last().value(7), QStringLiteral("50"));
    // A detail that does not read leaves the row as it was.
    EXPECT_EQ(S.Text(teacherPage("tijiaocj.php?a=stu3300&b=") + serial +
                     QStringLiteral("&c=x&d=70&e=x|1|1~`&f=1&g=1")),
              QStringLiteral("ok"));
    ASSERT_TRUE(
        cutStatusRows(S.Text(teacherPage("getxscj.php?a=teacher1&c=1&p=1&b=") + serial), rows));
    EXPECT_EQ(rows.value(0).Score, 50);

    // Another teacher cannot delete it; its teacher can, once.
    const QString del = teacherPage("delzuoye.php?a=") + serial;
    EXPECT_EQ(S.Get(del + QStringLiteral("&f=admin1")).Status, 404);
    EXPECT_EQ(S.Text(del + QStringLiteral("&f=teacher1")), QStringLiteral("ok"));
    EXPECT_EQ(S.Get(del + QStringLiteral("&f=teacher1")).Status, 404);
    EXPECT_EQ(cutTeacherIssues(S.Text(teacherPage("getzuoyelist.php?f=teacher1"))).size(), 3);
    EXPECT_EQ(studentList("stu3300").size(), seen.size() - 1);

    const QJsonArray changes = S.State().value(QStringLiteral("changes")).toArray();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].toObject().value(QStringLiteral("kind")).toString(), "submit");
    EXPECT_EQ(changes[0].toObject().value(QStringLiteral("title")).toString(), title);
    EXPECT_EQ(changes[1].toObject().value(QStringLiteral("kind")).toString(), "deleteIssue");
    EXPECT_EQ(changes[1].toObject().value(QStringLiteral("serial")).toString(), serial);
}

TEST_F(HomeworkTeacherPages, AllStudentsIssueReachesEveryClassOfTheTeacher)
{
    EXPECT_EQ(S.Text(submitQuery("全体", "1`p1`life1", "2024-04-02", "-1", "admin1")), "ok");
    // admin1 teaches 303 and 304: stu3350 is in 303, stu3300 in neither.
    const auto count = [this](const char* Student) {
        return cutStudentIssues(
                   S.Text(teacherPage("getzuoyelist_shb.php?f=") + QLatin1String(Student)))
            .size();
    };
    EXPECT_EQ(count("stu3350"), 1);
    const qsizetype before = count("stu3300");
    EXPECT_EQ(S.Text(submitQuery("全体", "1`p1`life1", "2024-04-02", "-1")), "ok");
    EXPECT_EQ(count("stu3300"), before + 1);
}

TEST_F(HomeworkTeacherPages, SubmissionThatDoesNotReadStoresNothing)
{
    struct TCase {
        QString Query;
        int Status;
    };
    const QList<TCase> cases = {
        {submitQuery("t", "1`p1", "2024-04-01", "301"), 400},
        {submitQuery("t", "4`p1`life1", "2024-04-01", "301"), 400},
        {submitQuery("t", "1`p1`life1|", "2024-04-01", "301"), 400},
        {submitQuery("t", "", "2024-04-01", "301"), 400},
        {submitQuery("t", "1`../p1`life1", "2024-04-01", "301"), 400},
        {submitQuery("t", "1`p1`life1", "2024-4-1x", "301"), 400},
        {submitQuery("t", "1`p1`life1", "2024-02-30", "301"), 400},
        {submitQuery("a~b", "1`p1`life1", "2024-04-01", "301"), 400},
        {submitQuery("", "1`p1`life1", "2024-04-01", "301"), 400},
        {submitQuery("t", "1`p1`life1", "2024-04-01", "301", "nobody"), 403},
        {submitQuery("\"t", "1`p1`life1", "2024-04-01", "301"), 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Query.toStdString());
        const ::THttpReply r = S.Get(c.Query);
        EXPECT_EQ(r.Status, c.Status);
        EXPECT_EQ(hwtest::FromGbk(r.Body), QStringLiteral("fail"));
    }
    // A refusal inside a 200.
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:refusesubmit@teacher1")));
    const ::THttpReply refused = S.Get(submitQuery("t", "1`p1`life1", "2024-04-01", "301"));
    EXPECT_EQ(refused.Status, 200);
    EXPECT_EQ(hwtest::FromGbk(refused.Body), QStringLiteral("fail"));

    EXPECT_EQ(cutTeacherIssues(S.Text(teacherPage("getzuoyelist.php?f=teacher1"))).size(), 3);
    EXPECT_TRUE(S.State().value(QStringLiteral("changes")).toArray().isEmpty());
}

TEST_F(HomeworkTeacherPages, StatusRowsReadAsTheStatusFrameReadsThem)
{
    QList<TStatusItem> items;
    ASSERT_TRUE(cutStatusRows(
        S.Text(teacherPage("getxscj.php?a=teacher1&b=20240305100000&c=1&p=1")), items));
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].Account, QStringLiteral("stu3300"));
    EXPECT_EQ(items[0].Alias, QStringLiteral("小明"));
    EXPECT_EQ(items[0].Score, 100);
    EXPECT_EQ(items[0].Time, QStringLiteral("2024-03-06 10:12:30"));
    EXPECT_EQ(items[0].Total, 3);
    EXPECT_EQ(items[0].Right, 3);
    // Right with two moves, with one and with none.
    EXPECT_EQ(items[0].Results, (QStringList{"1", "1", "1"}));
    EXPECT_EQ(items[0].Moves, (QStringList{"B[de];B[ce];", "W[ee];", ""}));
    EXPECT_EQ(items[1].Score, 33);
    EXPECT_EQ(items[1].Results, (QStringList{"1", "0", "0"}));
    EXPECT_EQ(items[2].Score, 0);
    EXPECT_EQ(items[3].Score, 0); // received as 1
    EXPECT_EQ(items[4].Total, 0); // no rate
    EXPECT_TRUE(items[4].Results.isEmpty());

    // Nobody handed in, a page past the first, another teacher's issue.
    for (const char* query : {"getxscj.php?a=teacher1&b=20240310140500&c=1&p=1",
                              "getxscj.php?a=teacher1&b=20240305100000&c=1&p=2",
                              "getxscj.php?a=admin1&b=20240305100000&c=1&p=1"})
        EXPECT_EQ(S.Text(teacherPage(query)), QString()) << query;

    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:garbage")));
    EXPECT_FALSE(cutStatusRows(
        S.Text(teacherPage("getxscj.php?a=teacher1&b=20240305100000&c=1&p=1")), items));
}

TEST_F(HomeworkTeacherPages, PlatformCompletionPagesAndRanking)
{
    const auto lines = [this](const QString& Page) {
        QStringList out;
        for (const QString& l : S.Text(Page).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            out << l;
        return out;
    };
    const QStringList teacher =
        lines(QStringLiteral("/dudizuzaduz/homework_test.php?user_name=teacher1"));
    ASSERT_EQ(teacher.size(), 6);
    for (const QString& l : teacher)
        EXPECT_TRUE(l.startsWith(QLatin1String("laoshizuoyelist:"))) << l.toStdString();
    EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/homework_test.php?user_name=admin1")), "nozuoye");
    EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/homework_test.php?user_name=stu2500")),
              QString());

    const QString completion = QStringLiteral(
        "/dudizuzaduz/Myzuoye_test.php?hname=teacher1&school_id=101&qishu=101&curpage=");
    for (int page = 1; page <= 3; ++page) {
        const QStringList l = lines(completion + QString::number(page));
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l.last(), QStringLiteral("page:%1`3").arg(page));
        for (qsizetype i = 0; i + 1 < l.size(); ++i)
            EXPECT_TRUE(l[i].startsWith(QLatin1String("studentzuoyelist:")));
        EXPECT_EQ(l.first().section(u':', 1).split(u'`').size(), 9);
    }
    EXPECT_EQ(S.Text(completion + QStringLiteral("4")), QString());
    // A teacher of another school sees nothing.
    EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=teacher1&school_id=102&"
                                    "qishu=101&curpage=1")),
              QString());

    const QStringList ranking =
        lines(QStringLiteral("/dudizuzaduz/student_zuoye_test.php?school_id=101"));
    ASSERT_EQ(ranking.size(), 3);
    EXPECT_EQ(ranking[1], QStringLiteral("paihang:2`小红`5级`0`0``101`0`0"));

    // The platform issue of 21 question blocks (the frame keeps 20).
    const hwtest::TPlatformProblems p = hwtest::CutPlatformProblems(
        S.Text(QStringLiteral("/dudizuzaduz/getalltimu_test.php?user_name=teacher1&zuoyeid=104")));
    EXPECT_EQ(p.Questions.size(), 21);
    EXPECT_EQ(p.Answers.size(), 21);

    // A student's own rows; a score shows on the teacher's views, the issue counted done once.
    EXPECT_TRUE(S.Text(QStringLiteral("/dudizuzaduz/homework_test.php?user_name=stu3350"))
                    .startsWith(QStringLiteral("zuoyelist:1`第五期：六题练习`")));
    for (const char* score : {"50", "83"})
        EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/addscore_test.php?user_name=stu3300&"
                                        "zuoyeid=105&score=") +
                         QLatin1String(score)),
                  QStringLiteral("ok"));
    EXPECT_TRUE(S.Text(QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=teacher1&school_id=101&"
                                      "qishu=105&curpage=1"))
                    .startsWith(QStringLiteral("studentzuoyelist:1`小明`3级`3300`已完成`83`105")));
    EXPECT_TRUE(S.Text(QStringLiteral("/dudizuzaduz/homework_test.php?user_name=teacher1"))
                    .contains(QStringLiteral("laoshizuoyelist:14`第五期：六题练习`2026-12-01`"
                                             "2026-12-31`1`1`105`")));
    EXPECT_TRUE(S.Text(QStringLiteral("/dudizuzaduz/student_zuoye_test.php?school_id=101"))
                    .startsWith(QStringLiteral("paihang:1`小明`3级`4`4`")));
}

TEST_F(HomeworkTeacherPages, StallSendsTheStatusLineAndThenNothing)
{
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:stall@teacher1")));
    const ::THttpReply r = ::HttpGet(S.Url(teacherPage("getzuoyelist.php?f=teacher1")), 2000, 300);
    EXPECT_FALSE(r.Ok);
    // Others are answered.
    EXPECT_EQ(S.Text(teacherPage("getzuoyelist.php?f=admin1")).isEmpty(), false);
    // The web link's own switches name the teacher by the library host's keys too.
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("web:refuse@teacher1")));
    EXPECT_EQ(S.Get(QStringLiteral("/wxqipuku/getkulist.php?uid=teacher1")).Status, 503);
    EXPECT_EQ(S.Get(QStringLiteral("/wxqipuku/getkulist.php?uid=admin1")).Status, 200);
    // The issue pages name the teacher by "f" ("a" is the title or the serial number).
    EXPECT_EQ(S.Get(submitQuery("teacher1", "1`p1`life1", "2024-04-01", "301")).Status, 503);
    EXPECT_EQ(S.Get(submitQuery("admin1", "1`p1`life1", "2024-04-01", "303", "admin1")).Status,
              200);
}
