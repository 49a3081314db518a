// The problem-library host over loopback: the library editor's road (create, rename, list,
// version list, record, delete a question, upload, delete the library) and its refusals.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "common/myUtils.h"
#include "homeworkTestSupport.h"
#include "platform/net/httpClient.h"

using namespace devserver::homework;

namespace {

using hwtest::THomeworkServer;

class HomeworkLibraryPages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(S.Started()) << S.Fault().toStdString(); }

    QString Page(const QString& PageAndQuery)
    {
        return S.Text(QStringLiteral("/wxqipuku/") + PageAndQuery);
    }

    // The question list as the library store reads it: eight "|"-ended fields a question.
    QList<QStringList> Versions(int Kid)
    {
        QString body = Page(QStringLiteral("gettimuversion_hb.php?kid=%1").arg(Kid));
        QList<QStringList> questions;
        while (!body.trimmed().isEmpty()) {
            QStringList eight;
            for (int i = 0; i < 8; ++i) {
                QString f;
                GetHeadString(body, u'|', f);
                eight << f;
            }
            questions << eight;
        }
        return questions;
    }

    // The editor's upload form: the text fields in the editor's order and the file part.
    ::THttpReply Upload(const QString& Kid, const QString& File, const QByteArray& Record,
                        const QString& Teacher = QStringLiteral("teacher1"),
                        const QString& Xing = QStringLiteral("AB[ed]AW[dd]"),
                        const QString& YingShou = QStringLiteral("0"))
    {
        const QList<THttpFormField> fields = {
            {"teacher", Teacher}, {"attr", File}, {"qipu_type", YingShou},
            {"difficult", "2"},   {"xing", Xing}, {"daan", "B[de];`"},
            {"hb", "0"},          {"kid", Kid}};
        return ::HttpPostMultipart(
            S.Url(QStringLiteral("/wxqipuku/chuti_kushangchuan.php")), fields,
            {{"content", "tmp.tmp", Record, "application/octet-stream"}}, 2000, 2000);
    }

    QJsonArray Changes() { return S.State().value(QStringLiteral("changes")).toArray(); }

    THomeworkServer S;
};

QStringList libraryLines(const QString& Body)
{
    return Body.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

// Every page of the library host: the seed's answer (the pages that only read), an unknown
// account or library, and the "empty" and "error" switches.
TEST_F(HomeworkLibraryPages, EveryPageAnswersTheSeedAnUnknownAccountAndTheSwitches)
{
    struct TCase {
        QString Seeded; // a query the seed answers without a change; empty for the changing pages
        QString Holds;
        QString Unknown;
        QString UnknownBody;
    };
    const QList<TCase> cases = {
        {"getkulist.php?uid=teacher1", "11`死活题库`teacher1`王老师", "getkulist.php?uid=nobody",
         ""},
        {"gettimuversion_hb.php?kid=12", "504|2024030411000001|0|1|3|||1|",
         "gettimuversion_hb.php?kid=99", ""},
        {"chuti_getallqipu.php?a=teacher1&b=2024030411000001", "",
         "chuti_getallqipu.php?a=nobody&b=2024030411000001", ""},
        {"", "", "chuti_kucreate.php?uid=nobody&ku=x&kid=0", "fail"},
        {"", "", "chuti_deleteku.php?a=nobody&b=11", "fail"},
        {"", "", "chuti_deleteqipu.php?a=nobody&b=2024030411000001", "fail"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE((c.Seeded + u' ' + c.Unknown).toStdString());
        const QString probe = c.Seeded.isEmpty() ? c.Unknown : c.Seeded;
        if (!c.Seeded.isEmpty()) {
            const ::THttpReply r = S.Get(QStringLiteral("/wxqipuku/") + c.Seeded);
            EXPECT_EQ(r.Status, 200);
            EXPECT_FALSE(r.Body.isEmpty());
            EXPECT_TRUE(hwtest::FromGbk(r.Body).contains(c.Holds));
        }
        EXPECT_EQ(Page(c.Unknown), c.UnknownBody);
        ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:empty")));
        EXPECT_EQ(Page(probe), QString());
        S.Server().ClearFaults();
        ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:error")));
        EXPECT_EQ(S.Get(QStringLiteral("/wxqipuku/") + probe).Status, 500);
        S.Server().ClearFaults();
    }
    // Nothing changed on the way.
    EXPECT_EQ(Changes().size(), 0);
    // The upload under "error" answers 500 and stores nothing.
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:error@teacher1")));
    EXPECT_EQ(Upload("11", "20240301093000123", S.RecordStream("c05.sgf")).Status, 500);
    EXPECT_EQ(Versions(11)[0][3], QStringLiteral("4"));
}

TEST_F(HomeworkLibraryPages, LibraryRoadOfTheEditor)
{
    // Every library of the school, the admin teacher's included.
    EXPECT_EQ(libraryLines(Page("getkulist.php?uid=teacher1")),
              (QStringList{"11`死活题库`teacher1`王老师", "12`手筋练习`teacher1`王老师",
                           "13`学校公共题库`admin1`李老师"}));
    EXPECT_EQ(Page("getkulist.php?uid=nobody"), QString());

    // Create (a name used in the school is refused), rename, and the list shows it.
    const QString created =
        Page("chuti_kucreate.php?uid=teacher1&ku=" + EncodeQueryValue(QStringLiteral("新题库")) +
             "&kid=0");
    ASSERT_TRUE(created.startsWith(QLatin1String("success "))) << created.toStdString();
    const QString kid = created.section(u' ', 1);
    EXPECT_EQ(kid, QStringLiteral("14"));
    EXPECT_EQ(
        Page("chuti_kucreate.php?uid=teacher1&ku=" + EncodeQueryValue("学校公共题库") + "&kid=0"),
        "fail");
    EXPECT_EQ(Page("chuti_kucreate.php?uid=teacher1&ku=" + EncodeQueryValue("定式 题") + "&kid=0"),
              "fail");
    EXPECT_EQ(Page("chuti_kucreate.php?uid=admin1&ku=x&kid=" + kid), "fail");
    EXPECT_EQ(
        Page("chuti_kucreate.php?uid=teacher1&ku=" + EncodeQueryValue("定式") + "&kid=" + kid),
        "updatesuccess");
    EXPECT_TRUE(libraryLines(Page("getkulist.php?uid=admin1")).contains("14`定式`teacher1`王老师"));

    // The version list: eight fields a question, the one the client holds at 5 listed at 4.
    const QList<QStringList> questions = Versions(11);
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[0], (QStringList{"501", "20240301093000123", "0", "4", "1",
                                         "AB[ed][cd][dc]AW[dd]", "B[de];`", "0"}));
    EXPECT_EQ(Versions(99), QList<QStringList>());

    // The record of a question of the owner's library, nothing for anyone else.
    const QString record = QStringLiteral("chuti_getallqipu.php?a=teacher1&b=20240301093000123");
    EXPECT_EQ(S.Get("/wxqipuku/" + record).Body, S.RecordStream("c01.sgf"));
    EXPECT_TRUE(
        S.Get("/wxqipuku/chuti_getallqipu.php?a=admin1&b=20240301093000123").Body.isEmpty());
    EXPECT_TRUE(S.Get("/wxqipuku/chuti_getallqipu.php?a=teacher1&b=nothing").Body.isEmpty());

    // A question set as homework stays; another goes; another owner's is refused.
    EXPECT_EQ(Page("chuti_deleteqipu.php?a=teacher1&b=2024030209150042"), "zuoye");
    EXPECT_EQ(Page("chuti_deleteqipu.php?a=admin1&b=2024030310150077777"), "fail");
    EXPECT_EQ(Page("chuti_deleteqipu.php?a=teacher1&b=2024030310150077777"), "ok");
    ASSERT_EQ(Versions(11).size(), 2);
    EXPECT_EQ(Versions(11)[1][1], QStringLiteral("2024030209150042"));

    // An upload of a known question raises its version; a new one starts at 1.
    const QByteArray stream = S.RecordStream("c05.sgf");
    EXPECT_EQ(hwtest::FromGbk(Upload("11", "20240301093000123", stream).Body), "ok");
    EXPECT_EQ(Versions(11)[0][3], QStringLiteral("5"));
    EXPECT_EQ(Versions(11)[0][5], QStringLiteral("AB[ed]AW[dd]"));
    EXPECT_EQ(S.Get("/wxqipuku/" + record).Body, stream);
    EXPECT_EQ(hwtest::FromGbk(Upload(kid, "2024040112000099", stream).Body), "ok");
    ASSERT_EQ(Versions(kid.toInt()).size(), 1);
    EXPECT_EQ(Versions(kid.toInt())[0][3], QStringLiteral("1"));

    // Delete the library: not by another teacher.
    EXPECT_EQ(Page("chuti_deleteku.php?a=admin1&b=" + kid), "fail");
    EXPECT_EQ(Page("chuti_deleteku.php?a=teacher1&b=" + kid), "deleteok");
    EXPECT_EQ(Page("chuti_deleteku.php?a=teacher1&b=" + kid), "fail");
    EXPECT_EQ(libraryLines(Page("getkulist.php?uid=teacher1")).size(), 3);

    // The state page lists every change in order, an upload with its fields and size.
    QStringList kinds;
    for (const QJsonValue& c : Changes())
        kinds << c.toObject().value(QStringLiteral("kind")).toString();
    EXPECT_EQ(kinds, (QStringList{"createLibrary", "renameLibrary", "deleteQuestion", "upload",
                                  "upload", "deleteLibrary"}));
    const QJsonObject upload = Changes()[3].toObject();
    EXPECT_EQ(upload.value(QStringLiteral("attr")).toString(), "20240301093000123");
    EXPECT_EQ(upload.value(QStringLiteral("xing")).toString(), "AB[ed]AW[dd]");
    EXPECT_EQ(upload.value(QStringLiteral("size")).toInt(), stream.size());
    EXPECT_EQ(upload.value(QStringLiteral("version")).toInt(), 5);
    EXPECT_FALSE(upload.contains(QStringLiteral("content")));
}

TEST_F(HomeworkLibraryPages, UploadThatFailsACheckStoresNothing)
{
    const QByteArray good = S.RecordStream("c05.sgf");
    QByteArray broken = good;
    broken.truncate(good.size() / 2);
    QByteArray wrongTag = good;
    wrongTag[0] = char(0x11);
    QByteArray huge = good;
    huge.append(QByteArray(1024 * 1024, 'x'));
    struct TCase {
        const char* What;
        QString Kid, File, Teacher, Xing, YingShou;
        QByteArray Record;
    };
    const QString file = QStringLiteral("20240301093000123");
    const QList<TCase> cases = {
        {"a cut record", "11", file, "teacher1", "x", "0", broken},
        {"a record of another tag", "11", file, "teacher1", "x", "0", wrongTag},
        {"more than 1 MB", "11", file, "teacher1", "x", "0", huge},
        {"no record", "11", file, "teacher1", "x", "0", QByteArray()},
        {"another owner's library", "13", file, "teacher1", "x", "0", good},
        {"an unknown library", "99", file, "teacher1", "x", "0", good},
        {"no kid", "", file, "teacher1", "x", "0", good},
        {"a question of another library", "12", file, "teacher1", "x", "0", good},
        {"a file name that is a path", "11", "../a", "teacher1", "x", "0", good},
        {"a shape holding \"|\"", "11", file, "teacher1", "a|b", "0", good},
        {"an auto-response mark of 2", "11", file, "teacher1", "x", "2", good},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const ::THttpReply r = Upload(c.Kid, c.File, c.Record, c.Teacher, c.Xing, c.YingShou);
        EXPECT_EQ(r.Status, 400);
        EXPECT_EQ(hwtest::FromGbk(r.Body), QStringLiteral("fail"));
    }
    // A form without one of its parts.
    const ::THttpReply partial =
        ::HttpPostMultipart(S.Url(QStringLiteral("/wxqipuku/chuti_kushangchuan.php")),
                            {{"teacher", "teacher1"}, {"attr", file}, {"kid", "11"}},
                            {{"content", "tmp.tmp", good, "application/octet-stream"}}, 2000, 2000);
    EXPECT_EQ(partial.Status, 400);

    EXPECT_EQ(Versions(11)[0][3], QStringLiteral("4"));
    EXPECT_EQ(S.Get("/wxqipuku/chuti_getallqipu.php?a=teacher1&b=" + file).Body,
              S.RecordStream("c01.sgf"));
    const QJsonArray changes = Changes();
    ASSERT_EQ(changes.size(), cases.size() + 1);
    for (const QJsonValue& c : changes) {
        EXPECT_FALSE(c.toObject().value(QStringLiteral("stored")).toBool());
        EXPECT_FALSE(c.toObject().value(QStringLiteral("fault")).toString().isEmpty());
    }
}

TEST_F(HomeworkLibraryPages, FailUploadAnswersTheNthUpload500)
{
    const QByteArray good = S.RecordStream("c05.sgf");
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:failupload=2@teacher1")));
    EXPECT_EQ(Upload("11", "20240301093000123", good).Status, 200);
    EXPECT_EQ(Upload("11", "20240301093000123", good).Status, 500);
    EXPECT_EQ(Upload("11", "20240301093000123", good).Status, 200);
    // Two stored: version 4 + 2.
    EXPECT_EQ(Versions(11)[0][3], QStringLiteral("6"));

    // The garbage version list has seven fields, one short of a question.
    S.Server().ClearFaults();
    ASSERT_TRUE(S.Server().SetFault(QStringLiteral("homework:garbage")));
    EXPECT_EQ(Page("gettimuversion_hb.php?kid=11").count(u'|'), 7);
}
