// The history road: a teacher's replay board of a platform game uploads its commented record
// to the local platform server, which stores it for the game; the page refuses a student named
// as teacher, and a page that stays silent beyond the read time-out ends the upload within its
// bound. The board is the main client's frame in the test process; the server is the program.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>

#include "client/history/historyboardF.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

const QString Failure = QStringLiteral("你的网络连接中断，上传失败！请连通网络后再次上传！");

// A replay board of game 1001 for Account, as the history browser opens it.
std::unique_ptr<history::ThistoryboardFrame> Board(const TPlatformSettings& Settings,
                                                   const QString& Account)
{
    auto frame = std::make_unique<history::ThistoryboardFrame>();
    frame->InitBoard();
    frame->Timer1.SetManual();
    frame->Timer2.SetManual();
    frame->SetPlatformSettings(Settings);
    frame->SetUserInfo(1, Account);
    frame->ChangeQipan(QStringLiteral("11"));
    frame->SetQipuInfo(QStringLiteral("1001`小明`小红`分先:黑贴7目半`黑胜`2015-01-01`"));
    frame->SetBoardSize(19);
    frame->SetQipu(QStringLiteral("B[DD];W[PP];B[DP];W[PD];"));
    return frame;
}

QJsonArray Reviews(const TServerProcess& Server)
{
    return Server.State().value(QStringLiteral("reviews")).toArray();
}

class HistoryRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        MessageRecorder()->Clear();
    }
    QStringList Texts() const { return MessageRecorder()->Texts(); }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
};

} // namespace

TEST_F(HistoryRoad, ATeachersCommentedRecordIsStoredAndAStudentNamedAsTeacherIsRefused)
{
    auto teacher = Board(Server.Settings(), QStringLiteral("teacher1"));
    teacher->jieshuoMemo->setPlainText(QStringLiteral("这里应该拆二"));
    teacher->ConfirmComment();
    teacher->UploadComment();
    EXPECT_EQ(Texts().last(), QStringLiteral("对局评论上传成功！")) << Server.Log().constData();
    QJsonArray reviews = Reviews(Server);
    ASSERT_EQ(reviews.size(), 1) << Server.Log().constData();
    EXPECT_EQ(reviews[0][QStringLiteral("game")].toInt(), 1001);
    EXPECT_EQ(reviews[0][QStringLiteral("teacher")].toString(), QStringLiteral("teacher1"));
    EXPECT_GT(reviews[0][QStringLiteral("bytes")].toInt(), 20);

    // The page checks the named account again: a student's is refused, and the board says the
    // upload failed instead of claiming success.
    auto student = Board(Server.Settings(), QStringLiteral("stu3300"));
    student->UploadComment();
    EXPECT_EQ(Texts().last(), Failure);
    EXPECT_TRUE(student->canShangchuan);
    EXPECT_EQ(Reviews(Server).size(), 1);
    EXPECT_TRUE(Server.Log().contains("shangchuan.php: fail")) << Server.Log().constData();
}

TEST_F(HistoryRoad, APageSilentBeyondTheReadTimeOutEndsTheUploadWithinItsBound)
{
    const auto set = Server.Control(QStringLiteral("/_dev/fault?set=web:slow%3D40000"));
    ASSERT_EQ(set.first, 200) << set.second.constData();
    auto teacher = Board(Server.Settings(), QStringLiteral("teacher1"));
    QElapsedTimer timer;
    timer.start();
    teacher->UploadComment();
    // The read time-out is 15 s; twice that is the bound.
    EXPECT_LT(timer.elapsed(), 2 * history::UploadReadTimeout);
    EXPECT_EQ(Texts().last(), Failure);
    EXPECT_TRUE(teacher->canShangchuan);
    EXPECT_FALSE(teacher->Timer1.Enabled());
}
