// The history road: a teacher's replay board of a platform game uploads its commented record
// to the local platform server, which stores it for the game; the page refuses a student named
// as teacher, and a page that stays silent beyond the read time-out ends the upload within its
// bound. The board is the main client's frame in the test process; the server is the program.
// The browser's road: two students play a game to its resignation, the history page of one
// lists it first and opens it; the teacher finds it among the students' games, comments and
// uploads; the student opens the review and complains once (a second complaint is held back
// by the client); the teacher's student management saves, lists, removes and messages.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>

#include "client/history/historyF.h"
#include "client/history/historyboardF.h"
#include "client/history/studentF.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "go/record/aliasQipu.h"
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

    // Two logged-in students, stu3300 (A, id 1001) and stu3350 (B, id 1002), whose main
    // windows bind the history browser.
    void LogInStudents()
    {
        const QString data = devserver::test::SeedDir();
        ASSERT_TRUE(
            Install.AddAccounts(data, {QStringLiteral("stu3300"), QStringLiteral("stu3350")}));
        const auto bind = [](TForm2::TOptions& Options) {
            Options.Pages.History = [S = Options.Settings](QWidget* Parent) {
                return history::MakeHistoryFrame(Parent, S);
            };
        };
        A = std::make_unique<TClient>(Install.Path(), Server.Settings(), bind);
        B = std::make_unique<TClient>(Install.Path(), Server.Settings(), bind);
        ASSERT_TRUE(A->Login(QStringLiteral("stu3300")));
        ASSERT_TRUE(B->Login(QStringLiteral("stu3350")));
        ASSERT_TRUE(Wait([&] {
            return A->Lobby() && B->Lobby() && A->Lobby()->FindUserById(1002) &&
                   B->Lobby()->FindUserById(1001);
        })) << Server.Log().constData();
    }
    // A challenges B (A black), B accepts, black plays one move, white resigns. Answers the
    // game's number in the history.
    qint64 PlayAndResign()
    {
        TmainhallFrame* la = A->Lobby();
        TmainhallFrame* lb = B->Lobby();
        la->ChallengeUser(1002);
        la->ComboBox14->setCurrentIndex(1);
        la->ComboBox15->setCurrentIndex(0);
        la->Image3Click();
        if (!Wait([&] { return !lb->btzNormalLayout->isHidden(); }))
            return 0;
        lb->Image13Click();
        if (!Wait([&] { return la->LocalRooms.size() == 1 && lb->LocalRooms.size() == 1; }))
            return 0;
        play::TMatchWindow* wa = la->LocalRooms[0]->SelfMatchWindow();
        play::TMatchWindow* wb = lb->LocalRooms[0]->SelfMatchWindow();
        QString step = QStringLiteral("STEP QD");
        wa->OnSendOut(step);
        if (!Wait([&] { return wb->TheLastStep.contains(QStringLiteral("QD")); }))
            return 0;
        const qsizetype seeded = HistoryGames().size();
        wb->Image13Click(); // the question is answered yes
        if (!Wait([&] { return HistoryGames().size() == seeded + 1; }))
            return 0;
        return qint64(HistoryGames().last()[QStringLiteral("id")].toDouble());
    }
    QJsonArray HistoryGames() const
    {
        return Server.State()[QStringLiteral("history")][QStringLiteral("games")].toArray();
    }
    QJsonObject HistoryState() const
    {
        return Server.State()[QStringLiteral("history")].toObject();
    }
    bool Wait(const std::function<bool()>& Condition)
    {
        std::vector<TClient*> clients;
        for (TClient* c : {A.get(), B.get()})
            if (c)
                clients.push_back(c);
        return WaitPumping(clients, Condition);
    }
    static const THistoryGame* FindGame(const history::ThistoryFrame& Frame, qint64 Id,
                                        uint8_t Kind)
    {
        for (const auto& g : Frame.historyGameList)
            if (g->qiputype == Kind && g->id == QString::number(Id))
                return g.get();
        return nullptr;
    }

    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TClient> A, B;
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

TEST_F(HistoryRoad, ASeededGameOpensAtItsLastMoveAndItsMoveListFollowsTheReplay)
{
    history::ThistoryFrame browser(nullptr, Server.Settings());
    browser.Init();
    browser.SetServerName(Server.Settings().MirrorHost(1));
    browser.SetMyUserInfo(QStringLiteral("stu3300"), 0);
    browser.SetUserInfo(QStringLiteral("stu3300"));
    ASSERT_FALSE(browser.historyGameList.empty()) << Server.Log().constData();
    const THistoryGame& listed = *browser.historyGameList.front();
    browser.clickUserItem(listed, 7);
    ASSERT_EQ(browser.LocalRooms.size(), 1u) << Server.Log().constData();
    history::ThistoryboardFrame& board = *browser.LocalRooms[0]->SelfMatchWindow;
    const auto selectedMove = [&] {
        return board.t1->Selected ? board.t1->Selected->Data() : nullptr;
    };
    EXPECT_EQ(board.selfPu->GetCurrentSteps(), listed.totalhand);
    EXPECT_EQ(selectedMove(), board.selfPu->GetCurrentStep());
    for (int i = 0; i < 3; ++i)
        board.ReplayButton(go::rcBack);
    EXPECT_EQ(board.selfPu->GetCurrentSteps(), listed.totalhand - 3);
    EXPECT_EQ(selectedMove(), board.selfPu->GetCurrentStep());
    EXPECT_EQ(board.Edit1->text(), QString::number(listed.totalhand - 3));
}

TEST_F(HistoryRoad, APlayedGameIsListedOpenedReviewedAndComplainedAbout)
{
    ASSERT_NO_FATAL_FAILURE(LogInStudents());
    const qint64 game = PlayAndResign();
    ASSERT_GT(game, 0) << Server.Log().constData();
    EXPECT_EQ(HistoryGames().last()[QStringLiteral("winner")].toInt(), 0);

    // "历史对局" in the navigation bar: the lobby opens the page, which lists the game first.
    A->Form().Image8Click();
    history::ThistoryFrame* browser = nullptr;
    ASSERT_TRUE(Wait([&] {
        browser = dynamic_cast<history::ThistoryFrame*>(A->Form().HistoryPage());
        return browser && !browser->historyGameList.empty();
    })) << Server.Log().constData();
    const THistoryGame& first = *browser->historyGameList.front();
    EXPECT_EQ(first.id, QString::number(game));
    EXPECT_EQ(first.iamblack, 1);
    browser->clickUserItem(first, 7);
    ASSERT_EQ(browser->LocalRooms.size(), 1u);
    EXPECT_EQ(browser->LocalRooms[0]->SelfMatchWindow->selfPu->GetTotalSteps(), 1);

    // The teacher finds it among the students' games, comments its move and uploads.
    history::ThistoryFrame teacher(nullptr, Server.Settings());
    teacher.Init();
    teacher.SetServerName(Server.Settings().MirrorHost(1));
    teacher.SetMyUserInfo(QStringLiteral("teacher1"), 1);
    teacher.SetUserInfo_EX(QStringLiteral("teacher1"), QStringLiteral("101"));
    const THistoryGame* listed = FindGame(teacher, game, 0);
    ASSERT_TRUE(listed) << Server.Log().constData();
    teacher.clickUserItem(*listed, 7);
    ASSERT_EQ(teacher.LocalRooms.size(), 1u);
    history::ThistoryboardFrame* board = teacher.LocalRooms[0]->SelfMatchWindow;
    board->Timer1.SetManual();
    board->jieshuoMemo->setPlainText(QStringLiteral("第一手占角"));
    board->ConfirmComment();
    board->UploadComment();
    EXPECT_EQ(Texts().last(), QStringLiteral("对局评论上传成功！")) << Server.Log().constData();

    // The student's list shows the review; opening it shows the comment.
    browser->SetUserInfo(QStringLiteral("stu3300"));
    const THistoryGame* review = FindGame(*browser, game, 1);
    ASSERT_TRUE(review) << Server.Log().constData();
    browser->clickUserItem(*review, 0);
    ASSERT_EQ(browser->LocalRooms.size(), 2u);
    history::ThistoryboardFrame* reviewed = browser->LocalRooms[1]->SelfMatchWindow;
    EXPECT_EQ(browser->LocalRooms[1]->GameIndex, review->pingqiid.toInt());
    reviewed->selfPu->GotoStep(1);
    EXPECT_EQ(reviewed->selfPu->GetCurrentComment(), QStringLiteral("第一手占角"));

    // A complaint is kept; a second within the minute is held back by the client.
    const THistoryGame* own = FindGame(*browser, game, 0);
    ASSERT_TRUE(own);
    browser->clickUserItem(*own, 8);
    ASSERT_FALSE(browser->tousuPanel->isHidden());
    browser->SubmitTousu();
    EXPECT_EQ(browser->tipPanel->Text(), QStringLiteral("投诉提交成功!"));
    browser->clickUserItem(*own, 8);
    browser->SubmitTousu();
    EXPECT_TRUE(browser->tipPanel->Text().startsWith(QStringLiteral("请不要频繁发送投诉信息！")));
    const QJsonArray complaints = HistoryState()[QStringLiteral("complaints")].toArray();
    ASSERT_EQ(complaints.size(), 1);
    EXPECT_EQ(complaints[0][QStringLiteral("account")].toString(), QStringLiteral("stu3300"));
    EXPECT_EQ(qint64(complaints[0][QStringLiteral("game")].toDouble()), game);
}

TEST_F(HistoryRoad, TheTeachersStudentManagementSavesListsRemovesAndMessages)
{
    history::TstudentFrame frame(nullptr, Server.Settings());
    frame.Init();
    frame.SetServername(Server.Settings().MirrorHost(1));
    frame.SetUserInfo(QStringLiteral("teacher1"), 101);
    frame.GetData();
    ASSERT_EQ(frame.studentList.size(), 2u) << Server.Log().constData();

    // The chooser: everyone back to the left, then two pupils by name to the right, saved.
    frame.OpenChooser();
    frame.RemoveAll();
    for (const char* name : {"小华", "小明"}) {
        frame.AllSide.Name->setText(QString::fromUtf8(name));
        frame.RebuildSide(frame.AllSide);
        frame.AddAll();
    }
    frame.SaveChooser();
    ASSERT_EQ(frame.studentList.size(), 2u);
    QJsonArray saved =
        HistoryState()[QStringLiteral("students")][QStringLiteral("teacher1")].toArray();
    EXPECT_EQ(saved, QJsonArray({QStringLiteral("stu3300"), QStringLiteral("stu3400")}));

    MessageRecorder()->Answers = {mrYes};
    frame.RemoveStudent(*frame.studentList[0]);
    EXPECT_EQ(frame.studentList.size(), 1u);
    frame.ShowMessagePanel();
    frame.messageEdit->setText(QStringLiteral("周六上课"));
    frame.SendMessageToAll();
    EXPECT_EQ(Texts().last(), QStringLiteral("信息发送成功！！"));
    const QJsonArray messages = HistoryState()[QStringLiteral("messages")].toArray();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][QStringLiteral("content")].toString(), QStringLiteral("周六上课"));
}
