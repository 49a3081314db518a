// The chat tool's class-data road against the local platform server as a child process: the
// roster panel given the own frame 3 from the hall asks the server-list page by POST, runs the
// class-data fetch against the class-data server and ends with the school's members and
// classes and the relay requests 9 and 40 queued; with small pages, a coalesced greeting and a
// dead address first; and for a student without classes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>

#include "chat/chatState.h"
#include "chat/userlist.h"
#include "devserver/chat/tests/chatPeers.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"

namespace {

using namespace e2e;

// The payloads of the queued relay requests, after the length and the kind.
QStringList QueuedRequests(chat::TChatState& State)
{
    std::lock_guard<std::recursive_mutex> lock(State.FrameListLock);
    QStringList out;
    for (const QByteArray& frame : State.SendFrameList)
        out << QString::fromLatin1(frame.mid(3).toHex());
    return out;
}

class ChatToolRoad : public testing::TestWithParam<QStringList> {
protected:
    QTemporaryDir Dir;
    TServerProcess Server;

    void SetUp() override
    {
        QStringList extra;
        for (const QString& fault : GetParam())
            extra << QStringLiteral("--fault") << fault;
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Dir.filePath("platform.ini"),
                                 Dir.filePath("devserver.log"), extra))
            << Server.StartFault().toStdString();
    }

    // The roster panel of Name after its frame 3 from the hall, run until Requests relay
    // requests are queued or the time is up.
    struct TRoster {
        chat::TChatState State;
        std::unique_ptr<chat::TUserListPanel> Panel;
        QStringList Status;
    };
    std::unique_ptr<TRoster> Run(const QByteArray& Name, const QByteArray& Password, int Requests)
    {
        devserver::chat::test::THallClient hall;
        EXPECT_TRUE(hall.Login(Server.Settings().HallPort, Name, Password));
        auto r = std::make_unique<TRoster>();
        r->State.SelfUser = std::make_unique<chat::TSelfUserObj>();
        r->State.SelfUser->fUsername = QString::fromLatin1(Name);
        r->Panel = std::make_unique<chat::TUserListPanel>(
            r->State, nullptr,
            chat::TClassDataConfig{Server.Settings(), QStringLiteral("127.0.0.1")}, nullptr, false);
        TRoster* raw = r.get();
        r->Panel->Hooks.SetStatusText = [raw](const QString& Text) { raw->Status << Text; };
        r->Panel->ReadSelfUserInfo(hall.Self);
        WaitPumping(
            {},
            [&] {
                if (!raw->Panel->localCmdList.isEmpty())
                    raw->Panel->CheckMsgFromSocket(raw->Panel->localCmdList.takeFirst());
                raw->Panel->Timer1Timer();
                return QueuedRequests(raw->State).size() >= Requests;
            },
            15000);
        return r;
    }
};

} // namespace

TEST_P(ChatToolRoad, TheSchoolsMembersAndClassesFromTheClassDataServer)
{
    const auto r = Run("stu3300", "pass3300", 2);
    ASSERT_EQ(QueuedRequests(r->State), (QStringList{"09", "28"}))
        << r->Status.join(u'\n').toStdString() << Server.Log().constData();
    EXPECT_EQ(r->State.SelfUser->classidArray, (std::vector<int16_t>{1, 2}));
    const auto& members = r->State.SchoolUserList;
    ASSERT_TRUE(members.Find("1001") && members.Find("1005") && members.Find("1006"));
    EXPECT_EQ(members.Find("1001")->FName, QStringLiteral("小明"));
    EXPECT_EQ(members.Find("1005")->FHeadid, "shi");
    EXPECT_EQ(members.Find("1005")->classidArray, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(members.Find("1006")->classidArray, (std::vector<int16_t>{2}));
    EXPECT_EQ(members.Find("1002")->classidArray, (std::vector<int16_t>{1}));
    EXPECT_EQ(members.Find("1003"), nullptr); // another school
    const auto& groups = r->State.GroupObjList;
    ASSERT_TRUE(groups.Find("ss101") && groups.Find("1") && groups.Find("2"));
    EXPECT_EQ(groups.Find("1")->FName, QStringLiteral("围棋一班"));
    EXPECT_EQ(groups.Find("2")->FName, QStringLiteral("围棋二班"));
    EXPECT_EQ(groups.Find("2")->FTeacherIdArray,
              (QStringList{QStringLiteral("teacher1"), QStringLiteral("admin1")}));
    EXPECT_TRUE(r->Status.contains(QStringLiteral("读取完成，生成列表中...")));
}

TEST_P(ChatToolRoad, AStudentWithoutClassesGetsTheSchoolGroupAndTheRequests)
{
    // The roster sends request 40 without classes too, so that its online list still comes.
    const auto r = Run("stu2500", "pass2500", 2);
    ASSERT_EQ(QueuedRequests(r->State), (QStringList{"09", "28"}))
        << r->Status.join(u'\n').toStdString();
    EXPECT_TRUE(r->State.GroupObjList.Find("ss102"));
    EXPECT_EQ(r->State.GroupObjList.Count(), 1);
    EXPECT_TRUE(r->State.SchoolUserList.Find("1003"));
}

INSTANTIATE_TEST_SUITE_P(Faults, ChatToolRoad,
                         testing::Values(QStringList{},
                                         QStringList{QStringLiteral("classdata:pagesize=64"),
                                                     QStringLiteral("classdata:coalesce"),
                                                     QStringLiteral("classdata:deadaddress")}),
                         [](const testing::TestParamInfo<QStringList>& Info) {
                             return Info.param.isEmpty() ? std::string("plain")
                                                         : std::string("faults");
                         });
