// The chat tool's web pages: requests, replies and the changes they make, the rights refusals
// among them; and the checks of the chat tool's data files.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QStringDecoder>
#include <QUrl>
#include <QUrlQuery>

#include "../../tests/scriptedPeer.h"
#include "devserver/chat/chatData.h"
#include "devserver/chat/chatRelay.h"
#include "devserver/chat/classDataServer.h"
#include "devserver/devServer.h"
#include "devserver/hallServer.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "platform/os/settings.h"

namespace devserver::chat::test {

namespace {

using devserver::test::TServerFixture;

// Tests of the web pages call the server's web module directly and compare the decoded reply, then
// look into the server's state to see what a page changed. The pages of one test share one server,
// so the effects of an earlier request are still there for the next.
class ChatPages : public ::testing::Test {
protected:
    // A fatal failure here keeps gtest from running the test body, so no test goes on with a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    // One page answered on the server thread, as a client reads it (GBK).
    QString Get(const QString& PathAndQuery, const QString& Method = QStringLiteral("GET"))
    {
        // The host is there so that QUrl can split the path from the query; nothing is sent to it.
        const QUrl url(QStringLiteral("http://127.0.0.1") + PathAndQuery);
        TPageRequest r;
        r.Method = Method;
        r.Path = url.path();
        // FullyDecoded turns escapes such as %E5%B0%8F into characters. The parameters go into
        // Query for POST too, so tests through Get do not exercise the reading of a form body.
        for (const auto& [k, v] : QUrlQuery(url).queryItems(QUrl::FullyDecoded))
            r.Query.insert(k, v);
        r.LocalHost = QStringLiteral("127.0.0.1");
        r.OnMainHost = true;
        r.Mirror = 1;
        // The lambda fills body by reference on the server thread, so this relies on Run returning
        // after the lambda has finished.
        QByteArray body;
        Server.Run([&](TDevServer& S) { body = S.Web().Answer(r).Body; });
        // The reply is decoded from GBK here, which lets the tests write Chinese replies as
        // ordinary Unicode text.
        return QStringDecoder("GBK").decode(body);
    }

    // Takes a snapshot of the relay's state on the server thread. Later changes do not show in it,
    // so a test calls this again after it has changed something.
    QJsonObject ChatState()
    {
        QJsonObject state;
        Server.Run([&](TDevServer& S) {
            // The cast is unchecked: the module registered as "hall" has to be a THallServer.
            state =
                static_cast<THallServer*>(S.Module(QStringLiteral("hall")))->Relay().StateJson();
        });
        return state;
    }

    // Searches a fresh snapshot for the class id. A class that is not found gives an empty object,
    // which is how a test recognises a deleted class.
    QJsonObject ClassJson(int Id)
    {
        // toArray returns an array by value and the loop keeps that array alive, so the temporary
        // state object may go away before the first pass.
        for (const QJsonValue& c : ChatState()["classes"].toArray()) {
            if (c["id"].toInt() == Id)
                return c.toObject();
        }
        return {};
    }

    // gtest builds a new fixture object for every test, so accounts and classes changed by one
    // test are not seen by another.
    TServerFixture Server;
};

} // namespace

TEST_F(ChatPages, ServerListWithTheCheckWordAndADeadAddress)
{
    // The word comes from the settings, so the test follows them if the word is changed.
    const QString word = TPlatformSettings().ClassListCheck;
    // The port is asked of the running server instead of assuming the default 8006.
    const QString port = QString::number(Server.Port(QStringLiteral("classdata")));
    const QString page = QStringLiteral("/dudizuzaduz/getUserlistServerAddress.php?yz=");
    // An entry is address, space, port and a closing backtick. The backtick ends the entry, so it
    // is there even when the list has one.
    EXPECT_EQ(Get(page + word, QStringLiteral("POST")), "127.0.0.1 " + port + "`");
    EXPECT_EQ(Get(page + QStringLiteral("wrong"), QStringLiteral("POST")), "error");
    ASSERT_TRUE(Server.SetFault("classdata:deadaddress"));
    // "dead`live`" splits into three parts: the dead entry, the live one and the empty text after
    // the last backtick.
    const QStringList entries = Get(page + word, QStringLiteral("POST")).split(u'`');
    ASSERT_EQ(entries.size(), 3);
    // The first entry must have the same host but another text than the live one, so it differs in
    // the port. The order counts: a client has to fail on the first entry before it reaches the
    // second.
    EXPECT_NE(entries[0], "127.0.0.1 " + port);
    EXPECT_TRUE(entries[0].startsWith("127.0.0.1 "));
    EXPECT_EQ(entries[1], "127.0.0.1 " + port);
    // Over HTTP as the chat tool posts it: a form field.
    Server.ClearFaults();
    // This part uses a real socket because Get hands over parameters already parsed; here the
    // server itself must find yz in the form body.
    devserver::test::TScriptedPeer peer;
    ASSERT_TRUE(peer.Connect(devserver::test::LoopbackHost(), Server.Port(QStringLiteral("web"))));
    // The word is put in without percent-encoding, so it must consist of characters that a form
    // may carry as they are.
    const QByteArray form = "yz=" + word.toLatin1();
    // Content-Length is taken from the form itself. "Connection: close" makes the server end the
    // connection, which ends the read loop below.
    peer.Send("POST /dudizuzaduz/getUserlistServerAddress.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
              QByteArray::number(form.size()) + "\r\nConnection: close\r\n\r\n" + form);
    QByteArray reply;
    // The reply may come in several pieces; an empty piece means that there is no more to read.
    for (QByteArray piece = peer.ReadSome(); !piece.isEmpty(); piece = peer.ReadSome())
        reply += piece;
    // Including the blank line after the headers pins the whole body: text before the address
    // would fail the comparison.
    EXPECT_TRUE(reply.endsWith("\r\n\r\n127.0.0.1 " + port.toLatin1() + "`")) << reply.constData();
}

TEST_F(ChatPages, MemberDetailPages)
{
    struct Case {
        const char* Query;
        const char* Reply;
    };
    // The rows pair accounts that have data with ones that do not. GetChuangguan answers "0 0" for
    // admin1 and for the unknown nobody alike, and getLastLogin gives "wu" in place of a time.
    // Play records are joined by CR LF with none after the last, and no records give an empty
    // body.
    const Case cases[] = {
        // The level the level challenge itself gives as the current one.
        {"/teacherAdmin/GetChuangguan.php?username=stu3300", "3 8"},
        {"/teacherAdmin/GetChuangguan.php?username=admin1", "0 0"},
        {"/teacherAdmin/GetChuangguan.php?username=nobody", "0 0"},
        {"/tarno/getLastLogin.php?f_userid=stu3350", "2026-12-16 08:05:00"},
        {"/tarno/getLastLogin.php?f_userid=stu2500", "wu"},
        {"/teacherAdmin/GetPlayRecordPc.php?username=stu3350",
         "12-14 1 0\r\n12-15 2 2\r\n12-16 0 1"},
        {"/teacherAdmin/GetPlayRecordPc.php?username=stu2500", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Get(QString::fromLatin1(c.Query)), QString::fromLatin1(c.Reply)) << c.Query;
}

// Refusals are tried before the accepted change, and the account is read afterwards on the server
// thread to see that the fields arrived.
TEST_F(ChatPages, StudentEditorNeedsATeacherOfTheSchoolAndAStudentOfIt)
{
    // The encoded name contains %8F, in which %8 also reads as a place marker. Passing the three
    // values in one arg call fills the lowest markers, %1 to %3, and leaves that one as it stands.
    const QString base = QStringLiteral("/modinfo_phone.php?fusername=%E5%B0%8F%E7%BA%A2%E7%BA%A2"
                                        "&fsex=1&flevel=5k&fscore=3500&fbir=2014-12-01"
                                        "&fuserid=%1&schid=%2&teachername=%3&delit=0");
    struct Case {
        const char *Student, *School, *Teacher, *Reply;
    };
    // Each refused row breaks one condition on the teacher, the school or the student; the last
    // row meets them together and is the one that changes stu3350.
    const Case cases[] = {
        {"stu3350", "101", "stu3300", "没有权限"},  // a student is no teacher
        {"stu3350", "102", "teacher1", "没有权限"}, // another school
        {"stu2500", "101", "teacher1", "没有权限"}, // a student of another school
        {"teacher1", "101", "admin1", "没有权限"},  // not a student
        {"stu3350", "101", "teacher1", "修改完成"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Get(base.arg(c.Student, c.School, c.Teacher)), QString::fromUtf8(c.Reply))
            << c.Student << " " << c.Teacher;
    }
    // The account pointer leads into the server's own state, so it is used inside the lambda and
    // not kept.
    Server.Run([&](TDevServer& S) {
        const TAccount* a = S.Context().State.FindAccount(QStringLiteral("stu3350"));
        EXPECT_EQ(a->ShownName, QStringLiteral("小红红"));
        EXPECT_EQ(a->Sex, 1);
        EXPECT_EQ(a->Rating, 3500);
        EXPECT_EQ(a->Birthday, QStringLiteral("2014-12-01"));
    });
    // The teacher, school and student are those of the accepted row, so this different reply is
    // about the data and not the rights: fbir is no date, and flevel and delit are left out.
    EXPECT_EQ(Get(QStringLiteral("/modinfo_phone.php?fusername=x&fsex=1&fscore=3500&fbir=bad"
                                 "&fuserid=stu3350&schid=101&teachername=teacher1")),
              QStringLiteral("资料有误"));
}

// The steps form one sequence on one server: class 3 must be added before it can be renamed, and
// class 1 is deleted twice to show that the second attempt is refused.
TEST_F(ChatPages, ClassAdministrationChangesWhatTheHallAndClassDataSee)
{
    struct Step {
        const char* Query;
        const char* Method;
        const char* Reply;
    };
    // Lists of ids end each id with a backtick, also the last. A save replaces the list of a
    // class. A successful addClass returns the new id after a backtick, here 3, which the rename
    // step then uses.
    const Step steps[] = {
        {"/banji/massAddTeacherNew.php?schid=101&teacherid=admin1`&classid=1&classname=x", "GET",
         "ok"},
        {"/banji/massAddTeacherNew.php?schid=101&teacherid=stu3300`&classid=1", "GET", "error"},
        {"/banji/massAddTeacherNew.php?schid=102&teacherid=admin1`&classid=1", "GET", "error"},
        {"/banji/saveStudent.php?schid=101&userid=stu3350`stu3400`&classid=2&laiyuan=1"
         "&selfid=1005",
         "POST", "ok"},
        {"/banji/saveStudent.php?schid=101&userid=stu3350`&classid=2&laiyuan=1&selfid=1001", "POST",
         "error"},
        {"/banji/saveStudent.php?schid=101&userid=nobody`&classid=2&laiyuan=1&selfid=1005", "POST",
         "error"},
        {"/banji/addClass.php?schid=101&classname=", "GET", "error"},
        {"/banji/addClass.php?schid=101&classname=%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B%E4%BA%94"
         "%E5%85%AD%E4%B8%83%E5%85%AB%E4%B9%9D%E5%8D%81%E4%B8%80%E4%BA%8C%E4%B8%89%E5%9B%9B"
         "%E4%BA%94%E5%85%AD",
         "GET", "error"}, // 16 characters
        {"/banji/addClass.php?schid=101&classname=%E5%9B%B4%E6%A3%8B%E4%B8%80%E7%8F%AD", "GET",
         "yiyou"},
        {"/banji/addClass.php?schid=101&classname=%E4%B8%89%E7%8F%AD", "GET", "ok`3"},
        {"/banji/updClassName.php?schid=101&classid=3&classname=%E6%96%B0%E7%8F%AD", "GET", "ok"},
        {"/banji/updClassName.php?schid=102&classid=3&classname=x", "GET", "error"},
        {"/banji/delClass.php?schid=101&classid=1", "GET", "ok"},
        {"/banji/delClass.php?schid=101&classid=1", "GET", "error"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Get(QString::fromUtf8(s.Query), QString::fromLatin1(s.Method)),
                  QString::fromLatin1(s.Reply))
            << s.Query;
    }
    // The comparison is with the complete list: the accepted save put these two in place of the
    // former members, and the two refused saves after it changed nothing.
    EXPECT_EQ(ClassJson(2)["members"].toArray(), (QJsonArray{"stu3350", "stu3400"}));
    EXPECT_EQ(ClassJson(3)["name"].toString(), QStringLiteral("新班"));
    // An empty object means that class 1 is no longer in the relay's state.
    EXPECT_TRUE(ClassJson(1).isEmpty());
    // Membership is also kept in the accounts, so both sides are checked. The save took stu3300
    // out of class 2 and the deletion took it out of class 1, which leaves its list empty.
    Server.Run([&](TDevServer& S) {
        const TServerState& st = S.Context().State;
        EXPECT_TRUE(st.FindAccount(QStringLiteral("stu3300"))->Classes.isEmpty());
        EXPECT_TRUE(st.FindAccount(QStringLiteral("idle01"))->Classes.isEmpty());
        // The class-data answer of the changed class.
        const QByteArray records = ClassRecords(st, 101, 2);
        // Login names stand in the uncompressed records as plain bytes, so a search for the text
        // is enough.
        EXPECT_TRUE(records.contains("stu3400"));
        EXPECT_FALSE(records.contains("stu3300"));
        // A class without teachers or members still names itself, with an empty teacher.
        const QByteArray added = ClassRecords(st, 101, 3);
        // Kind 1, then class id 3 as the bytes 03 00. The length is given because a C string would
        // end at the zero.
        EXPECT_TRUE(added.startsWith(QByteArray("\x01\x03\x00", 3)));
        // The CR closes the class name and the zero is the length of an empty login name. As they
        // are the last bytes, no member record follows.
        EXPECT_TRUE(added.endsWith(QByteArray("\r\x00", 2))) << added.toHex().constData();
    });
}

// The parsers are called directly, without a server. Bad input must throw EDataError with a text
// that tells where or what the fault is.
TEST(ChatData, FaultsNameTheFileAndTheLine)
{
    // A teacher and a student of school 5 are the accounts that the data below may refer to; the
    // student is a copy of the teacher with another name, id and role.
    TAccount t;
    t.Name = QStringLiteral("t");
    t.Id = 7;
    t.Role = 1;
    t.School = 5;
    TAccount s = t;
    s.Name = QStringLiteral("s");
    s.Id = 8;
    s.Role = 0;
    const QList<TAccount> accounts{t, s};
    struct Case {
        const char* Json;
        const char* Fault;
    };
    // Every row breaks one rule. In the first, the newline after the bracket puts the object on
    // the second line, hence "classes.json:2:". The last row needs two classes to repeat an id.
    const Case classes[] = {
        {"{\"classes\": [\n{\"id\": 0, \"school\": 5, \"name\": \"a\"}]}", "classes.json:2:"},
        {"{\"classes\": [\n{\"id\": 1, \"school\": 6, \"name\": \"a\"}]}", "no account"},
        {"{\"classes\": [\n{\"id\": 1, \"school\": 5, \"name\": \"a\", \"teachers\": [\"s\"]}]}",
         "no teacher"},
        {"{\"classes\": [\n{\"id\": 1, \"school\": 5, \"name\": \"0123456789abcdef\"}]}",
         "1 to 15"},
        {"{\"classes\": [{\"id\": 1, \"school\": 5, \"name\": \"a\"},\n"
         "{\"id\": 1, \"school\": 5, \"name\": \"b\"}]}",
         "taken twice"},
    };
    for (const Case& c : classes) {
        try {
            ParseSchoolClasses(c.Json, QStringLiteral("classes.json"), accounts);
            // Reached when nothing was thrown. It does not stop the test, so the remaining rows
            // are still tried.
            ADD_FAILURE() << c.Json;
        } catch (const EDataError& e) {
            EXPECT_TRUE(e.Text().contains(QLatin1String(c.Fault))) << e.Text().toStdString();
        }
    }
    // Class 1 of school 5, taught by t, is the one class that messages may name; a message to
    // class 2 is therefore refused.
    const QList<TChatClass> known{{1, 5, QStringLiteral("a"), {QStringLiteral("t")}}};
    const Case messages[] = {
        {"{\"private\": [{\"from\": \"x\", \"to\": \"s\", \"time\": \"2026-01-01 00:00:00\", "
         "\"text\": \"a\"}]}",
         "not an account"},
        {"{\"private\": [{\"from\": \"t\", \"to\": \"t\", \"time\": \"2026-01-01 00:00:00\", "
         "\"text\": \"a\"}]}",
         "not another account"},
        {"{\"class\": [{\"from\": \"t\", \"class\": 2, \"time\": \"2026-01-01 00:00:00\", "
         "\"text\": \"a\"}]}",
         "no class"},
        {"{\"school\": [{\"from\": \"t\", \"school\": 5, \"time\": \"yesterday\", "
         "\"text\": \"a\"}]}",
         "not yyyy-mm-dd"},
        {"{\"others\": []}", "unknown list"},
    };
    for (const Case& c : messages) {
        try {
            ParseChatMessages(c.Json, QStringLiteral("chat.json"), accounts, known);
            ADD_FAILURE() << c.Json;
        } catch (const EDataError& e) {
            EXPECT_TRUE(e.Text().contains(QLatin1String(c.Fault))) << e.Text().toStdString();
        }
    }
    // A class message is held for the members and teachers but its sender.
    TAccount member = s;
    // The student belongs to class 1 through the account's own list, while the teacher belongs
    // through the class's teacher list. Both ways have to count.
    member.Classes = {1};
    const auto held = ParseChatMessages(
        "{\"class\": [{\"from\": \"s\", \"class\": 1, \"time\": \"2026-01-01 00:00:00\", "
        "\"text\": \"hi\"}]}",
        QStringLiteral("chat.json"), {t, member}, known);
    // The map is keyed by the receiver's id. The sender is 8, so the one key is the teacher's 7.
    EXPECT_EQ(held.keys(), QList<int32_t>{7});
    // The file has plain text, but it is held in base64, the form the relay's frames carry: "hi"
    // becomes "aGk=".
    EXPECT_EQ(held.value(7).value(0).Text, QByteArray("aGk="));
}

} // namespace devserver::chat::test
