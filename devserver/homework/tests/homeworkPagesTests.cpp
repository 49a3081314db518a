// The homework pages over loopback, asked with the platform's HTTP client, byte for byte.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include "common/myUtils.h"
#include "devserver/devServer.h"
#include "devserver/homework/homeworkPages.h"
#include "devserver/serverThread.h"
#include "homeworkTestSupport.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"

using namespace devserver::homework;

namespace {

using hwtest::THomeworkServer;

// Asks a running homework server for its pages over loopback and compares status, body and
// recorded state with expected text, or with bytes taken from the module itself. A test sends
// requests through THomeworkServer, where Get leaves the status to the test, Text insists on 200
// and decodes GBK, and Stream collects pieces as they arrive. Effects such as scores, results and
// the request log are then read back from the state page. The fixture is built anew for each
// TEST_F, so scores, faults and log entries never carry over. The two plain tests at the end set
// up their own server.
class HomeworkPages : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so a server that did not start
    // gives one clear fault and not a row of failed requests.
    void SetUp() override { ASSERT_TRUE(S.Started()) << S.Fault().toStdString(); }
    THomeworkServer S;
};

// The download page.
QString downloadPage()
{
    return QStringLiteral("/dudizuzaduz/hezi/teachclass/hmdownload.php");
}

// The issues of the school homework list as the program cuts them: nine "~" fields each.
QList<QStringList> cutIssues(QString Body)
{
    QList<QStringList> issues;
    // The loop ends because GetHeadString takes the field it returns off the front of Body. Body
    // is a copy, so the caller's text stays whole. The trim keeps a trailing line break from
    // counting as one more issue.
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

} // namespace

TEST_F(HomeworkPages, VersionListsOfBothModes)
{
    // Builds the expected list with five fields a package: name, version, size, download address
    // and "x". The fields are joined by "~" with none at the end, so two packages give ten fields
    // and nine separators. The size comes from the module's own bytes, so a changed package needs
    // no new number here.
    const auto list = [this](const QStringList& Names, const QStringList& Versions,
                             const QString& Host) {
        QStringList fields;
        for (int i = 0; i < Names.size(); ++i)
            fields << Names[i] << Versions[i] << QString::number(S.Package(Names[i]).size())
                   << S.Url(downloadPage(), Host) << QStringLiteral("x");
        return fields.join(u'~');
    };
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1"),
              list({"homework.dat", "classify.dat", "bookIcon.dat", "class_1.dat", "teachclass.db",
                    "class_11.dat", "class_20.dat", "class_30.dat"},
                   {"4", "2", "2", "2", "1", "2", "2", "2"}, "127.0.0.1"));
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=2"),
              list({"homework.dat", "classify.dat"}, {"4", "2"}, "127.0.0.1"));
    // An unknown mode is not an error: Text still demands status 200, and the body is empty.
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=3"), QString());
    // The download address is the one the list was asked on.
    const ::THttpReply mirror =
        S.Get("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=2", "127.0.0.4");
    EXPECT_EQ(hwtest::FromGbk(mirror.Body),
              list({"homework.dat", "classify.dat"}, {"4", "2"}, "127.0.0.4"));
}

TEST_F(HomeworkPages, DownloadsSendThePackageFromTheAskedPosition)
{
    const QByteArray full = S.Package("homework.dat");
    // The positions 1000 and 3000 used below must lie well inside the package, or the cases would
    // compare empty bodies and prove nothing.
    ASSERT_GT(full.size(), 4000);
    const QString n = QString::number(full.size());
    struct TCase {
        QString Query;
        QByteArray Body;
    };
    // A start at the end or 7 bytes past it answers 200 with no bytes, and a missing fstart counts
    // as 0. teachclass.db is a listed name, so its empty download is still a 200, unlike the 404
    // of an unlisted name.
    const TCase cases[] = {
        {"fname=homework.dat&fstart=0", full},
        {"fname=homework.dat&fstart=1000", full.mid(1000)},
        {"fname=homework.dat&fstart=" + n, QByteArray()},
        {"fname=homework.dat&fstart=" + QString::number(full.size() + 7), QByteArray()},
        {"fname=homework.dat", full},
        {"fname=teachclass.db&fstart=0", QByteArray()},
    };
    for (const TCase& c : cases) {
        const ::THttpReply r = S.Get(downloadPage() + u'?' + c.Query);
        EXPECT_EQ(r.Status, 200) << c.Query.toStdString();
        EXPECT_EQ(r.Body, c.Body) << c.Query.toStdString();
    }
    // Streamed as the program's download thread takes it.
    bool ok = false;
    EXPECT_EQ(S.Stream(downloadPage() + "?fname=homework.dat&fstart=3000", ok), full.mid(3000));
    EXPECT_TRUE(ok);

    // Only listed names: nothing of the data folder is ever read for a request.
    for (const char* name : {"nothing.dat", "../packages.txt", "packages.txt",
                             "homework.dat/../../accounts.json", "%2E%2E%2Faccounts.json", ""}) {
        // The name goes into the address as written. The percent form turns into
        // "../accounts.json" once decoded, which covers a name that shows itself as a path only
        // after decoding.
        const ::THttpReply r =
            S.Get(downloadPage() + "?fstart=0&fname=" + QString::fromLatin1(name));
        EXPECT_EQ(r.Status, 404) << name;
        EXPECT_EQ(r.Body, QByteArray("unknown package")) << name;
    }
    // A negative or non-numeric position is refused with 400, while one beyond the end is a normal
    // empty reply.
    EXPECT_EQ(S.Get(downloadPage() + "?fname=homework.dat&fstart=-1").Status, 400);
    EXPECT_EQ(S.Get(downloadPage() + "?fname=homework.dat&fstart=ten").Status, 400);
}

TEST_F(HomeworkPages, PlatformHomeworkListsProblemsAndTakesScores)
{
    // After the colon a row holds nine fields split by backticks. The seventh is the id that the
    // problem and score pages take as zuoyeid, the sixth the score or "--", and the last two the
    // problems done and the problems in all. The last row has no line break after it.
    const QString rows =
        QStringLiteral("zuoyelist:1`第一期：吃子练习`2024-03-01`2024-03-07`已完成`100`101`3`3\r\n"
                       "zuoyelist:2`第二期：吃子提高`2024-03-08`2024-03-14`未完成`--`102`0`2\r\n"
                       "zuoyelist:3`第三期：综合练习`2024-03-15`2024-03-21`已完成`85`103`3`3\r\n"
                       "zuoyelist:4`第五期：六题练习`2026-12-01`2026-12-31`未完成`--`105`0`6\r\n"
                       "zuoyelist:5`第六期：三题练习`2026-12-01`2026-12-31`未完成`--`106`0`3\r\n"
                       "zuoyelist:6`第七期：八题练习`2026-12-01`2026-12-31`未完成`--`107`0`8");
    // Compared as raw bytes, so the GBK encoding of the reply is checked along with its text.
    EXPECT_EQ(S.Get("/dudizuzaduz/homework_all.php?user_name=stu3300").Body, StringToAnsi(rows));
    EXPECT_TRUE(S.Text("/dudizuzaduz/homework_all.php?user_name=teacher1")
                    .startsWith("laoshizuoyelist:11`三年级一班第一期`"));
    // "nozuoye" and an empty body are different answers, both with status 200. An unknown account
    // gets the same "nozuoye" as stu3400.
    EXPECT_EQ(S.Text("/dudizuzaduz/homework_all.php?user_name=stu3400"), QStringLiteral("nozuoye"));
    EXPECT_EQ(S.Text("/dudizuzaduz/homework_all.php?user_name=stu2500"), QString());
    EXPECT_EQ(S.Text("/dudizuzaduz/homework_all.php?user_name=nobody"), QStringLiteral("nozuoye"));

    // The problem page, cut as the program cuts it, gives the seeded records.
    const hwtest::TPlatformProblems page = hwtest::CutPlatformProblems(
        S.Text("/dudizuzaduz/getalltimu_test.php?user_name=stu3300&zuoyeid=101"));
    EXPECT_EQ(page.Title, QStringLiteral("第一期：吃子练习"));
    EXPECT_EQ(page.Id, QStringLiteral("101"));
    // The counts are asserted before the loop indexes both lists; a short list would otherwise be
    // read past its end.
    ASSERT_EQ(page.Questions.size(), 3);
    ASSERT_EQ(page.Answers.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page.Questions[i], S.RecordText(QStringLiteral("pq%1.sgf").arg(i + 1)));
        EXPECT_EQ(page.Answers[i], S.RecordText(QStringLiteral("pa%1.sgf").arg(i + 1)));
        go::work::TAliasQipu q;
        q.LoadFromString(page.Questions[i]);
        // The text cut from the page and the stream of the same record are loaded by separate
        // routes, and their trees must give the same markup.
        EXPECT_EQ(hwtest::TreeText(q), hwtest::TreeText(*hwtest::WorkRecordFromStream(
                                           S.RecordStream(QStringLiteral("pq%1.sgf").arg(i + 1)))));
    }
    for (const char* id : {"999", "abc", ""})
        EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/getalltimu_test.php?user_name=stu3300&"
                                        "zuoyeid=") +
                         id),
                  QStringLiteral("empty"))
            << id;

    // A score shows in the next list, finished, and on the state page.
    EXPECT_EQ(S.Text("/dudizuzaduz/addscore_test.php?user_name=stu3300&zuoyeid=102&score=50"),
              QStringLiteral("ok"));
    // The line breaks at both ends pin the whole row. Before the score it read "--" with 0 of 2
    // problems done; now it reads 50 with 2 of 2.
    EXPECT_TRUE(S.Text("/dudizuzaduz/homework_all.php?user_name=stu3300")
                    .contains(QStringLiteral("\r\nzuoyelist:2`第二期：吃子提高`2024-03-08`"
                                             "2024-03-14`已完成`50`102`2`2\r\n")));
    // A score for an unknown account is answered "ok" too; the difference shows in its "applied"
    // mark on the state page.
    EXPECT_EQ(S.Text("/dudizuzaduz/addscore_test.php?user_name=nobody&zuoyeid=102&score=50"),
              QStringLiteral("ok"));
    EXPECT_EQ(S.Get("/dudizuzaduz/addscore_test.php?user_name=stu3300&zuoyeid=102&score=x").Status,
              400);
    const QJsonArray scores = S.State().value("scores").toArray();
    // Three scores were sent but two are held: the one refused with 400 leaves no entry.
    ASSERT_EQ(scores.size(), 2);
    EXPECT_EQ(scores[0].toObject().value("user").toString(), QStringLiteral("stu3300"));
    EXPECT_EQ(scores[0].toObject().value("zuoyeid").toString(), QStringLiteral("102"));
    EXPECT_EQ(scores[0].toObject().value("score").toString(), QStringLiteral("50"));
    EXPECT_TRUE(scores[0].toObject().value("applied").toBool());
    EXPECT_FALSE(scores[1].toObject().value("applied").toBool());
}

TEST_F(HomeworkPages, SchoolHomeworkClassesIssuesAndResults)
{
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/getclassname.php?f=stu3300"),
              QStringLiteral("三年级一班~301~围棋提高班~302"));
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/getclassname.php?f=nobody"), QString());

    const QString list = QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php?f=");
    const QList<QStringList> issues = cutIssues(S.Text(list + "stu3300"));
    ASSERT_EQ(issues.size(), 3);
    // The fourth field lists the questions split by "|", with backticks inside each. An entry
    // starting with 2 names a library record, such as free1, which is fetched from the library
    // host at the end of this test. The fifth field is the serial that a result sends back as b,
    // the sixth the class, the eighth the score.
    EXPECT_EQ(issues[0], QStringList({"吃子练习（一）", "入门", "2024-03-05",
                                      "1`p1`life1.sgf|1`p2`c11.sgf|3`p3`c21.sgf|2`lib1`free1`1`0|"
                                      "2`lib1`lifelib`0`0",
                                      "20240305093000", "301", "101", "0", "王老师"}));
    EXPECT_EQ(issues[2][5], QStringLiteral("399")); // a class the account is not in
    EXPECT_EQ(issues[1][7], QStringLiteral("80"));
    // "0" stands for no issues, and an unknown account gets the same reply.
    EXPECT_EQ(S.Text(list + "stu3350"), QStringLiteral("0"));
    EXPECT_EQ(S.Text(list + "nobody"), QStringLiteral("0"));

    // A result with its detail (sent as it stands) shows in the next list.
    const QString title = EncodeQueryValue(QStringLiteral("吃子练习（一）"));
    // After "5|3|" come five entries, three of them starting with 1, which fits the 60 sent as d:
    // 3 of 5. The brackets, bars and semicolons are sent unencoded and must come back unchanged in
    // the state.
    const QString detail = QStringLiteral("5|3|1~B[CD];|0~|1~B[QA];W[PA];B[RA];|0~|1~");
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=stu3300&b=20240305093000&c=" + title +
                     "&d=60&e=" + detail + "&f=1&g=1"),
              QStringLiteral("ok"));
    EXPECT_EQ(cutIssues(S.Text(list + "stu3300"))[0][7], QStringLiteral("60"));
    // The category choice is a report.
    const QString choice = QStringLiteral("3`吃子方法`12`大头鬼`");
    // With f=3 the serial, title and score stay empty and the choice travels in e. It lands under
    // "reports", not "results".
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=stu3300&b=&c=&d=&e=" +
                     EncodeQueryValue(choice) + "&f=3&g=1"),
              QStringLiteral("ok"));
    EXPECT_EQ(S.Get("/dudizuzaduz/hezi/zuoye/tijiaocj.php?a=stu3300&f=7").Status, 400);
    const QJsonObject state = S.State();
    // Taking element 0 of an empty array gives an undefined value and then an empty object, so a
    // missing result fails the comparisons below without a crash.
    const QJsonObject result = state.value("results").toArray().at(0).toObject();
    EXPECT_EQ(result.value("user").toString(), QStringLiteral("stu3300"));
    EXPECT_EQ(result.value("serial").toString(), QStringLiteral("20240305093000"));
    EXPECT_EQ(result.value("title").toString(), QStringLiteral("吃子练习（一）"));
    EXPECT_EQ(result.value("score").toString(), QStringLiteral("60"));
    EXPECT_EQ(result.value("detail").toString(), detail);
    EXPECT_TRUE(result.value("applied").toBool());
    const QJsonObject report = state.value("reports").toArray().at(0).toObject();
    EXPECT_EQ(report.value("kind").toString(), QStringLiteral("3"));
    EXPECT_EQ(report.value("line").toString(), choice);

    // The library host's record of a source-2 problem, in its stream form.
    const ::THttpReply record = S.Get("/wxqipuku/student_getqipu.php?a=free1");
    EXPECT_EQ(record.Status, 200);
    EXPECT_EQ(record.Body, S.RecordStream(QStringLiteral("free1.sgf")));
    EXPECT_TRUE(hwtest::TreeText(*hwtest::WorkRecordFromStream(record.Body)).startsWith(u'B'));
    // The size is just a sign that a real record came back; its bytes are not compared.
    EXPECT_TRUE(S.Get("/wxqipuku/student_getqipu.php?a=lifelib").Body.size() > 100);
    EXPECT_TRUE(S.Get("/wxqipuku/student_getqipu.php?a=nothing").Body.isEmpty());
}

TEST_F(HomeworkPages, AnswerCheckComparesTheMovesPlayed)
{
    // G names the record and B holds the moves played. For free1 the single move B[RB] is right,
    // yet the same move followed by W[SB] is wrong, so a correct beginning is not enough. No moves
    // and an unknown record both give "0", not an error.
    const struct {
        const char* G;
        const char* B;
        const char* Reply;
    } cases[] = {
        {"free1", "B[RB];", "1"},   {"free1", "B[SB];W[RB];B[RA];", "1"},
        {"free1", "B[QB];", "0"},   {"free1", "B[RB];W[SB];", "0"},
        {"free1", "", "0"},         {"lifelib", "B[RB];", "0"},
        {"nothing", "B[RB];", "0"},
    };
    // Both values go in through one arg call, which fills the markers in a single pass, so percent
    // signs in the encoded moves cannot be taken for markers.
    for (const auto& c : cases)
        EXPECT_EQ(S.Text(QStringLiteral("/dudizuzaduz/hezi/zuoye/getzuoyeqipudaan.php?g=%1&b=%2&"
                                        "f=2")
                             .arg(QString::fromLatin1(c.G), EncodeQueryValue(c.B))),
                  QString::fromLatin1(c.Reply))
            << c.G << " " << c.B;
}

TEST_F(HomeworkPages, EachSwitchActsOnItsPages)
{
    // A switch stays on until ClearFaults, so each block clears its own before the next one is
    // set; otherwise two switches would act on the same request.
    auto& server = S.Server();
    const QByteArray full = S.Package("homework.dat");
    const QString list = QStringLiteral("/dudizuzaduz/homework_all.php?user_name=");

    ASSERT_TRUE(server.SetFault("homework:error"));
    EXPECT_EQ(S.Get(list + "stu3300").Status, 500);
    EXPECT_EQ(S.Get(downloadPage() + "?fname=homework.dat&fstart=0").Status, 500);
    server.ClearFaults();

    ASSERT_TRUE(server.SetFault("homework:empty"));
    EXPECT_EQ(S.Text(list + "stu3300"), QString());
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1"), QString());
    server.ClearFaults();

    ASSERT_TRUE(server.SetFault("homework:garbage"));
    EXPECT_EQ(S.Text(list + "stu3300"), QStringLiteral("garbage"));
    EXPECT_EQ(S.Text("/dudizuzaduz/hezi/zuoye/getzuoyelist_shb.php?f=stu3300"),
              QStringLiteral("garbage"));
    EXPECT_EQ(S.Text("/dudizuzaduz/addscore_test.php?user_name=stu3300&zuoyeid=101&score=1"),
              QStringLiteral("ok")); // not a list page
    server.ClearFaults();

    ASSERT_TRUE(server.SetFault("homework:nostart"));
    // The switch makes the server ignore fstart, so the whole package arrives although position
    // 1000 was asked.
    EXPECT_EQ(S.Get(downloadPage() + "?fname=homework.dat&fstart=1000").Body, full);
    server.ClearFaults();

    // Set to true beforehand, so the false expected below has to come from the stream itself.
    bool ok = true;
    ASSERT_TRUE(server.SetFault("homework:truncate"));
    // Half of what remains after the start is sent, rounded down: a package of 5001 bytes would
    // give 4001 / 2 = 2000.
    EXPECT_EQ(S.Stream(downloadPage() + "?fname=homework.dat&fstart=1000", ok).size(),
              (full.size() - 1000) / 2);
    EXPECT_FALSE(ok);
    server.ClearFaults();

    ASSERT_TRUE(server.SetFault("homework:stall"));
    QElapsedTimer clock;
    clock.start();
    ok = true;
    // A package under 64 KB stalls before its last byte.
    EXPECT_EQ(S.Stream(downloadPage() + "?fname=homework.dat&fstart=0", ok, 500).size(),
              full.size() - 1);
    EXPECT_FALSE(ok);
    // The read timeout is 500 ms. Ten times that leaves room for a slow machine and still shows
    // that the client gave up and did not hang.
    EXPECT_LT(clock.elapsed(), 10 * 500);
    server.ClearFaults();

    // The web link's refusal for one account only, named by user_name or f.
    ASSERT_TRUE(server.SetFault("web:refuse@stu3300"));
    EXPECT_EQ(S.Get(list + "stu3300").Status, 503);
    EXPECT_EQ(S.Get("/dudizuzaduz/hezi/teachclass/getclassname.php?f=stu3300").Status, 503);
    EXPECT_EQ(S.Text(list + "stu3400"), QStringLiteral("nozuoye"));
    server.ClearFaults();

    // The "@" suffix narrows a homework switch in the same way: the named account gets 500 while
    // another is served as usual.
    ASSERT_TRUE(server.SetFault("homework:error@stu3350"));
    EXPECT_EQ(S.Get(list + "stu3350").Status, 500);
    EXPECT_EQ(S.Get(list + "stu3300").Status, 200);
    server.ClearFaults();
    // An unknown switch is refused by the return value, which is why the calls above are asserted.
    EXPECT_FALSE(server.SetFault("homework:sideways"));
}

TEST_F(HomeworkPages, StatePageListsEveryRequestInOrder)
{
    S.Text("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=1");
    // Moves the server's clock without waiting. The exact difference of 250 checked below also
    // needs that clock to stand still between requests.
    S.Server().Advance(250);
    S.Get("/dudizuzaduz/homework_all.php?user_name=stu3300&password=secret");
    S.Get("/dudizuzaduz/nothing.php?user_name=stu3300"); // no homework page
    const QJsonArray requests = S.State().value("requests").toArray();
    // Two entries: neither the unknown page nor the state request itself is logged.
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject first = requests[0].toObject(), second = requests[1].toObject();
    EXPECT_EQ(first.value("page").toString(),
              QStringLiteral("/dudizuzaduz/hezi/teachclass/gethmver.php"));
    EXPECT_EQ(first.value("query").toObject(), QJsonObject({{"lb", "1"}}));
    EXPECT_EQ(second.value("page").toString(), QStringLiteral("/dudizuzaduz/homework_all.php"));
    EXPECT_EQ(second.value("query").toObject(),
              QJsonObject({{"user_name", "stu3300"}, {"password", "***"}}));
    EXPECT_EQ(second.value("time").toDouble() - first.value("time").toDouble(), 250.0);
    // Searches the raw page, so the password may not turn up in some other field either.
    EXPECT_FALSE(S.Get("/_dev/homework/state").Body.contains("secret"));
    // Control pages answer on the main web host only.
    EXPECT_EQ(S.Get("/_dev/homework/state", "127.0.0.4").Status, 404);
}

TEST(HomeworkPagesStall, ALargeDownloadStallsAfter64KB)
{
    // Declared before the server, so the folder outlives it when the test ends.
    devserver::test::TDataDir data(false);
    // The bytes are undefined until the loop fills them all. Random bytes hardly compress, so the
    // package stays far above 64 KB, and the fixed seed gives the same bytes on every run.
    QByteArray noise(300000, Qt::Uninitialized);
    QRandomGenerator random(49);
    for (char& c : noise)
        c = char(random.bounded(256));
    data.Write("accounts.json", "{\"accounts\": []}");
    data.Write("pages/players.txt", "1 0\n2 0\n3 0\n4 0\n5 0\n");
    data.Write("homework/packages.txt", "1 big.dat 1 big\n");
    data.Write("homework/packages/big/noise.bin", noise);
    THomeworkServer s(data.Path());
    ASSERT_TRUE(s.Started()) << s.Fault().toStdString();
    ASSERT_TRUE(s.Server().SetFault("homework:stall"));
    bool ok = true;
    // The start at 10 does not shorten the count: the limit of 65536 is on bytes sent, not on the
    // position in the package.
    EXPECT_EQ(s.Stream(downloadPage() + "?fname=big.dat&fstart=10", ok, 500).size(), 64 * 1024);
    EXPECT_FALSE(ok);
}

TEST(HomeworkSettings, TheSettingsFileNamesBothHomeworkHosts)
{
    // One main_host setting must reach both the homework and the library host. The second address
    // shows that the value is carried through and is not just a default.
    for (const QString host : {"127.0.0.1", "127.0.0.3"}) {
        QTemporaryDir folder;
        devserver::TServerOptions options;
        options.DataDir = devserver::test::SeedDir();
        options.AutoPorts = true;
        options.Settings = {QStringLiteral("main_host=") + host};
        // The path lies in a "configs" folder that the fresh temporary folder does not have yet.
        // Load is given the parent folder and has to find the file there.
        options.SettingsFile = folder.filePath(QStringLiteral("configs/platform.ini"));
        devserver::TServerThread server(options);
        QString fault;
        ASSERT_TRUE(server.Start(fault)) << fault.toStdString();
        const TPlatformSettings s = TPlatformSettings::Load(folder.path() + u'/');
        EXPECT_EQ(s.HomeworkHost, host);
        EXPECT_EQ(s.LibraryHost, host);
        // The port is picked at start, so the expected value has to be asked from the running
        // server.
        EXPECT_EQ(s.WebPort, server.Port(QStringLiteral("web")));
    }
}
