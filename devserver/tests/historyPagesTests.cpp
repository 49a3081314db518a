// The game history's upload page: what it stores and what it refuses.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QJsonArray>
#include <QJsonObject>

#include "devserver/devServer.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/streams.h"
#include "scriptedPeer.h"

namespace {

// The record stream of a short commented game.
QByteArray RecordBytes()
{
    // The text is three moves with a comment on the first. It goes through the record class and
    // out again as its stream, so the tests send the same kind of bytes the class itself writes,
    // not hand-made ones.
    go::fordead::TAliasQipu record;
    record.LoadFromString(QStringLiteral("B[DD]<C 好棋/C>;W[PP];B[DP];"));
    TMemoryStream stream;
    record.SaveToStream(stream);
    return stream.Bytes();
}

class HistoryPages : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test uploads to a server that
    // did not start.
    void SetUp() override { ASSERT_TRUE(FServer.Started()) << FServer.StartFault().toStdString(); }

    // The form the teacher's board sends: two text parts and the record as the file "tmp.tmp".
    devserver::test::TScriptedHttpReply Upload(const QString& Teacher, const QString& Game,
                                               const QByteArray& Record,
                                               const QString& Host = QStringLiteral("127.0.0.1"))
    {
        // The port is picked at start, so it is asked from the fixture. Host may be another
        // loopback address that reaches the same server.
        httplib::Client client(Host.toStdString(), FServer.Port(QStringLiteral("web")));
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        const httplib::MultipartFormDataItems form = {
            {"teacher", Teacher.toStdString(), "", ""},
            {"gameno", Game.toStdString(), "", ""},
            {"content", Record.toStdString(), "tmp.tmp", "application/octet-stream"}};
        devserver::test::TScriptedHttpReply reply;
        // A post without any reply leaves the reply as constructed, so the caller's check for 200
        // or 503 fails instead of reading a missing result.
        if (const httplib::Result result = client.Post("/dudizuzaduz/shangchuan.php", form)) {
            reply.Status = result->status;
            reply.Body = QByteArray::fromStdString(result->body);
        }
        return reply;
    }
    QJsonArray Reviews()
    {
        QJsonArray reviews;
        // The lambda fills a local by reference, so this relies on Run having finished it before
        // it returns.
        FServer.Run([&](devserver::TDevServer& S) {
            reviews = S.StateJson().value(QStringLiteral("reviews")).toArray();
        });
        return reviews;
    }

    devserver::test::TServerFixture FServer;
};

} // namespace

TEST_F(HistoryPages, ATeachersRecordIsStoredOncePerTeacherAndGame)
{
    const QByteArray record = RecordBytes();
    // The same teacher and game go up twice, through two loopback addresses. The second upload
    // must succeed too, yet add no entry of its own.
    for (const char* host : {"127.0.0.1", "127.0.0.3"}) {
        const devserver::test::TScriptedHttpReply reply = Upload(
            QStringLiteral("teacher1"), QStringLiteral("1001"), record, QString::fromLatin1(host));
        ASSERT_EQ(reply.Status, 200) << host;
        EXPECT_EQ(reply.Body, "success");
    }
    // Another teacher's record of the same game gets its own entry: three uploads so far, two
    // reviews expected, because teacher and game together make the key.
    ASSERT_EQ(Upload(QStringLiteral("admin1"), QStringLiteral("1001"), record).Status, 200);
    const QJsonArray reviews = Reviews();
    ASSERT_EQ(reviews.size(), 2);
    EXPECT_EQ(reviews[0][QStringLiteral("teacher")].toString(), QStringLiteral("teacher1"));
    EXPECT_EQ(reviews[0][QStringLiteral("game")].toInt(), 1001);
    // The stored size equals what was sent, so the record arrived whole through the multipart
    // form.
    EXPECT_EQ(reviews[0][QStringLiteral("bytes")].toInt(), record.size());
    EXPECT_FALSE(reviews[0][QStringLiteral("date")].toString().isEmpty());
    EXPECT_EQ(reviews[1][QStringLiteral("teacher")].toString(), QStringLiteral("admin1"));
}

TEST_F(HistoryPages, AnUploadThatIsNoTeachersRecordOfAGameFails)
{
    const QByteArray record = RecordBytes();
    struct TCase {
        const char* Teacher;
        const char* Game;
        QByteArray Record;
    };
    // Each case departs from the accepted upload of teacher1, game 1001 and a whole record in one
    // thing, so a "fail" points at that one check.
    const QList<TCase> cases = {
        {"stu3300", "1001", record},                          // a student
        {"nobody", "1001", record},                           // no account
        {"teacher1", "10a1", record},                         // not a number
        {"teacher1", "", record},                             // no number
        {"teacher1", "1001", QByteArray("hello")},            // no record stream
        {"teacher1", "1001", record.left(record.size() / 2)}, // a cut one
    };
    for (const TCase& c : cases) {
        const devserver::test::TScriptedHttpReply reply =
            Upload(QString::fromLatin1(c.Teacher), QString::fromLatin1(c.Game), c.Record);
        // A refusal is still an HTTP 200; the body alone tells "fail" from "success".
        EXPECT_EQ(reply.Status, 200) << c.Teacher << " " << c.Game;
        EXPECT_EQ(reply.Body, "fail") << c.Teacher << " " << c.Game;
    }
    // None of the six refused uploads may have left an entry behind.
    EXPECT_TRUE(Reviews().isEmpty());
    bool logged = false;
    for (const QString& line : FServer.Log())
        logged = logged || line.contains(QStringLiteral("shangchuan.php: fail"));
    EXPECT_TRUE(logged);
    // The web link's switches act on the page.
    ASSERT_TRUE(FServer.SetFault(QStringLiteral("web:refuse")));
    // This upload would be stored without the switch, so the 503 can come from the switch alone.
    EXPECT_EQ(Upload(QStringLiteral("teacher1"), QStringLiteral("1001"), record).Status, 503);
    EXPECT_TRUE(Reviews().isEmpty());
}
