/*
 * Runs the panel's start against two local servers: a web page that names the address of the
 * class-data server, and that server itself with a small school in it. A start test builds the
 * school, gives its configuration to a roster fixture and starts the panel by "CON_Success" or
 * StartClassData(). Drive() then turns the timer until the expected requests or status lines are
 * there, after which the test compares the stores, the queued requests and the calls with what the
 * school holds.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

#include "chat/UserDataObtainUnit.h"
#include "chat/tests/classDataScript.h"
#include "chat/tests/rosterSupport.h"

using chat::test::ClassMemberRecord;
using chat::test::ClassRecord;
using chat::test::MemberRecord;
using chat::test::TClassDataServer;
using chat::test::TRosterFixture;

namespace {
// The server-list page on a free port: answers the lines of Reply to a form with the right
// check word, and refuses any other.
class TServerListPage {
public:
    explicit TServerListPage(const TPlatformSettings& Settings)
    {
        // The check word is copied once, here. A test that changes it later in its own
        // configuration therefore gets the refusal.
        const std::string check = Settings.ClassListCheck.toStdString();
        FServer.Post(chat::TUserListPanel::ServerListPage,
                     [this, check](const httplib::Request& req, httplib::Response& res) {
                         if (req.get_param_value("yz") != check) {
                             res.status = 403;
                             return;
                         }
                         // The handler runs on a thread of the web server while SetReply() is
                         // called from the test, so both take the lock for FReply.
                         std::lock_guard<std::mutex> lock(FLock);
                         res.set_content(FReply, "text/plain");
                     });
        // Binding comes before the thread starts, so that FPort is set by the time the constructor
        // returns.
        FPort = FServer.bind_to_any_port("127.0.0.1");
        FThread = std::thread([this] { FServer.listen_after_bind(); });
        // Waits until the server runs, so the first form finds it and the destructor does not call
        // stop() before the listening has begun.
        while (!FServer.is_running())
            std::this_thread::yield();
    }
    ~TServerListPage()
    {
        // stop() makes listen_after_bind() return; without it the join would not end.
        FServer.stop();
        FThread.join();
    }
    int Port() const { return FPort; }
    void SetReply(const std::string& Reply)
    {
        std::lock_guard<std::mutex> lock(FLock);
        FReply = Reply;
    }

private:
    httplib::Server FServer;
    std::mutex FLock;
    std::string FReply;
    int FPort = 0;
    std::thread FThread;
};

// A school of two teachers and three students (the own user among them) in two classes; class
// 11 has both teachers.
struct TSchool {
    TClassDataServer Server;
    // The client's settings. Server has its own, also left at their defaults, so a proof made with
    // these holds there.
    TPlatformSettings Settings;
    std::unique_ptr<TServerListPage> Page;

    TSchool()
    {
        Server.Members = MemberRecord(1, QStringLiteral("张老师"), 5000, 3, 1, "t1") +
                         MemberRecord(2, QStringLiteral("刘老师"), 9000, 0, 1, "t2") +
                         MemberRecord(7, QStringLiteral("我"), 1200, 0, 0, "me7") +
                         MemberRecord(8, QStringLiteral("李四"), 300, 5, 0, "s8") +
                         MemberRecord(9, QStringLiteral("王五"), 80, 7, 0, "s9");
        Server.MemberPages = 2;
        // A class with two teachers comes as two class records with the same id and name.
        Server.Classes[11] = ClassRecord(11, QStringLiteral("一班"), "t1") +
                             ClassRecord(11, QStringLiteral("一班"), "t2") +
                             ClassMemberRecord(11, "me7") + ClassMemberRecord(11, "s8");
        // "nobody" is the login of no member record. The class must load all the same, and the
        // member count must stay at 5.
        Server.Classes[12] = ClassRecord(12, QStringLiteral("二班"), "t1") +
                             ClassMemberRecord(12, "s9") + ClassMemberRecord(12, "nobody");
        Page = std::make_unique<TServerListPage>(Settings);
        Page->SetReply(Server.Address().toStdString() + "\r\n");
        // Known only now that the page is bound. The page was built from Settings before this, but
        // it takes just the check word from them.
        Settings.WebPort = Page->Port();
    }
    // Gives a copy of the settings, so a test can spoil one value without changing the school.
    chat::TClassDataConfig Config() const { return {Settings, QStringLiteral("127.0.0.1")}; }
};

// Runs the panel's timer and the event loop until Condition holds.
bool Drive(TRosterFixture& F, const std::function<bool()>& Condition)
{
    // The timer runs before each look at Condition. The callers assert the result, since the
    // checks after a wait that ran out would mean nothing.
    return loopback::WaitUntil(
        [&] {
            F.Panel->Timer1Timer();
            return Condition();
        },
        10000);
}

std::vector<int16_t> Classes(const chat::TSelfUserObj* Member)
{
    // A member who is not found gives {-1}, so it cannot pass for a member without classes.
    return Member ? Member->classidArray : std::vector<int16_t>{-1};
}
} // namespace

TEST(ClassDataStart, AWholeSchoolFillsBothStoresAndAsksForNineThenForty)
{
    TSchool school;
    TRosterFixture f(nullptr, school.Config());
    // The own user's classes decide which class requests are sent: these two give "class 900 11"
    // and "class 900 12" after the one for the school.
    f.State.SelfUser->classidArray = {11, 12};
    f.Panel->CheckMsgFromSocket("CON_Success");
    ASSERT_TRUE(Drive(f, [&] { return f.Requests().size() >= 2; }));
    // The requests are written in hexadecimal: 28 is 2 * 16 + 8 = 40.
    EXPECT_EQ(f.Requests(), (QStringList{"09", "28"}));
    EXPECT_EQ(school.Server.Requests(),
              (QStringList{"school 900", "class 900 11", "class 900 12"}));
    EXPECT_TRUE(f.Panel->theUserListSocket.isNull()); // closed at the end
    EXPECT_EQ(f.Calls, (QStringList{"status 正在获取服务器列表...", "status 正在获取数据中...",
                                    "status 非常努力加载数据中1/2", "status 非常努力加载数据中2/2",
                                    "status 正在获取学校、班级信息中...",
                                    "status 读取完成，生成列表中..."}));

    const chat::TOwnedList<chat::TSelfUserObj>& members = f.State.SchoolUserList;
    ASSERT_EQ(members.Count(), 5);
    const chat::TSelfUserObj& t1 = *members.Find("1");
    EXPECT_EQ(t1.FName, QStringLiteral("张老师"));
    EXPECT_EQ(t1.fUsername, "t1");
    // The record of this teacher carries head 3, yet the stored picture is "shi". The students
    // further down keep their numbers, except that 0 becomes "1".
    EXPECT_EQ(t1.FHeadid, "shi");
    EXPECT_EQ(t1.FSchoolId, 900);
    EXPECT_EQ(t1.FSchoolName, QStringLiteral("实验小学"));
    EXPECT_EQ(t1.fLevel, RatingToRankText(5000));
    // The record says 9000, which is above the highest band. That band runs from 8400 to 8599, so
    // the rank is the one of 8599.
    EXPECT_EQ(members.Find("2")->fLevel, RatingToRankText(8599));
    EXPECT_EQ(members.Find("7")->FHeadid, "1"); // head 0
    EXPECT_EQ(members.Find("8")->FHeadid, "5");
    EXPECT_EQ(Classes(&t1), (std::vector<int16_t>{11, 12}));
    EXPECT_EQ(Classes(members.Find("2")), (std::vector<int16_t>{11}));
    // The own user started with 11 and 12, but the stored member follows the server's records, and
    // these name me7 in class 11 only.
    EXPECT_EQ(Classes(members.Find("7")), (std::vector<int16_t>{11}));
    EXPECT_EQ(Classes(members.Find("9")), (std::vector<int16_t>{12}));

    const chat::TOwnedList<chat::TSelfUserObj>& groups = f.State.GroupObjList;
    // The whole school, under "ss" and the school number, comes first; the two classes follow.
    ASSERT_EQ(groups.Count(), 3);
    EXPECT_EQ(groups.Key(0), "ss900");
    EXPECT_EQ(groups[0].FType, 3);
    EXPECT_EQ(groups[0].FName, QStringLiteral("所有师生"));
    EXPECT_EQ(groups[0].FHeadid, "shisheng");
    const chat::TSelfUserObj& one = *groups.Find("11");
    EXPECT_EQ(one.FType, 2);
    EXPECT_EQ(one.FName, QStringLiteral("一班"));
    // FTeacherId keeps the first teacher, while the array has both in the order of their records.
    EXPECT_EQ(one.FTeacherId, "t1");
    EXPECT_EQ(one.FTeacherIdArray, (QStringList{"t1", "t2"}));
    EXPECT_EQ(one.FHeadid, "banji");
    EXPECT_EQ(groups.Find("12")->FTeacherIdArray, QStringList{"t1"});

    // A second start (the tool registered again) updates every record in place.
    f.Calls.clear();
    {
        // Without this the two requests of the first start would meet the condition below at once,
        // and the second start would go unchecked.
        std::lock_guard<std::recursive_mutex> lock(f.State.FrameListLock);
        f.State.SendFrameList.clear();
    }
    f.Panel->CheckMsgFromSocket("CON_Success");
    ASSERT_TRUE(Drive(f, [&] { return f.Requests().size() >= 2; }));
    EXPECT_EQ(members.Count(), 5);
    EXPECT_EQ(groups.Count(), 3);
    // t1 was taken before the second start. It can still be read because the record was updated in
    // place, and its class ids must not have doubled.
    EXPECT_EQ(Classes(&t1), (std::vector<int16_t>{11, 12}));
    EXPECT_EQ(groups.Find("11")->FTeacherIdArray, (QStringList{"t1", "t2"}));
}

TEST(ClassDataStart, AClassWithoutTeachersIsKnownByItsNameAlone)
{
    // A class just added: its name comes once with an empty teacher.
    TSchool school;
    school.Server.Classes[13] =
        ClassRecord(13, QStringLiteral("三班"), "") + ClassMemberRecord(13, "s8");
    TRosterFixture f(nullptr, school.Config());
    f.State.SelfUser->classidArray = {13};
    f.Panel->CheckMsgFromSocket("CON_Success");
    ASSERT_TRUE(Drive(f, [&] { return f.Requests().size() >= 2; }));
    const chat::TSelfUserObj* added = f.State.GroupObjList.Find("13");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->FName, QStringLiteral("三班"));
    EXPECT_TRUE(added->FTeacherIdArray.isEmpty());
    EXPECT_EQ(Classes(f.State.SchoolUserList.Find("8")), (std::vector<int16_t>{13}));
    // Only class 13 was asked for, so the records that put t1 in 11 and 12 did not come.
    EXPECT_TRUE(Classes(f.State.SchoolUserList.Find("1")).empty());
}

TEST(ClassDataStart, AUserWithoutClassesStillAsksForNineAndForty)
{
    TSchool school;
    TRosterFixture f(nullptr, school.Config());
    f.Panel->CheckMsgFromSocket("CON_Success");
    ASSERT_TRUE(Drive(f, [&] { return f.Requests().size() >= 2; }));
    EXPECT_EQ(f.Requests(), (QStringList{"09", "28"}));
    // Without class ids the request for the school is the only one, and the only group is the one
    // of the whole school.
    EXPECT_EQ(school.Server.Requests(), QStringList{"school 900"});
    EXPECT_EQ(f.State.SchoolUserList.Count(), 5);
    ASSERT_EQ(f.State.GroupObjList.Count(), 1);
    EXPECT_EQ(f.State.GroupObjList.Key(0), "ss900");
}

TEST(ClassDataStart, AnUnreachablePageOrServerIsShownAndNothingIsAsked)
{
    {
        TSchool school;
        chat::TClassDataConfig config = school.Config();
        // Nothing listens on this port, so the form cannot be posted. The message is there when
        // StartClassData() returns, and no Drive() is needed.
        config.Settings.WebPort = loopback::ClosedPort();
        TRosterFixture f(nullptr, config);
        f.Panel->StartClassData();
        EXPECT_EQ(f.Calls, QStringList{"message 提交服务器失败,请稍后再试"});
        EXPECT_TRUE(f.Panel->theUserListSocket.isNull());
    }
    {
        TSchool school;
        // Here the page answers, but with an address where nothing listens. This failure shows
        // only in later turns of the timer, hence the Drive() below.
        school.Page->SetReply(
            QStringLiteral("127.0.0.1 %1`\n").arg(loopback::ClosedPort()).toStdString());
        TRosterFixture f(nullptr, school.Config());
        f.Panel->StartClassData();
        ASSERT_TRUE(Drive(f, [&] { return !f.Calls.isEmpty(); }));
        EXPECT_EQ(f.Calls, QStringList{"status 连接服务器异常，请稍后重新尝试"});
        EXPECT_TRUE(f.Requests().isEmpty());
    }
    {
        TSchool school;
        chat::TClassDataConfig config = school.Config();
        config.Settings.ClassListCheck += "-wrong"; // the page refuses the form
        TRosterFixture f(nullptr, config);
        f.Panel->StartClassData();
        EXPECT_EQ(f.Calls, QStringList{"message 提交服务器失败,请稍后再试"});
    }
}

TEST(ClassDataStart, AServerListReplyGivesOneOfItsLines)
{
    // Blank lines do not count as servers, and a reply of nothing else gives an empty text.
    EXPECT_EQ(chat::TUserListPanel::PickServerLine(" \r\n\r\n"), "");
    EXPECT_EQ(chat::TUserListPanel::PickServerLine("\r\n a 1` \r\n"), "a 1`");
    QSet<QString> seen;
    // The choice varies between calls, so it is repeated until both lines have come up. If both
    // are equally likely, 200 calls miss one of them with a chance of 1 in 2^199.
    for (int i = 0; i < 200 && seen.size() < 2; ++i)
        seen << chat::TUserListPanel::PickServerLine("a 1`\nb 2`\n");
    EXPECT_EQ(seen, (QSet<QString>{"a 1`", "b 2`"}));
}
