// The chat tool's window road against the local platform server: main clients logged in in
// this process, each with its local link on a free port, and one chat window on each link.
// The start-up (hello, registration, own information, class data, the roster of school 101,
// the announcements synchronised, the tabs unlocked, the held messages' badge), a private
// chat between two tools that both stores keep, and the main client's close, which ends the
// tool through frame 99 before the client itself ends.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <memory>

#include "chat/FrameChatShow.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/FrameLookOn.h"
#include "chat/chatGroupItem.h"
#include "chat/chatMain.h"
#include "chat/chatPane.h"
#include "chat/chatStore.h"
#include "chat/conversations.h"
#include "chat/gonggaoF.h"
#include "chat/userListchatFra.h"
#include "chat/userlist.h"
#include "client/net/localRoom.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/chatWindowFixture.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace e2e;

class ChatWindowRoad : public TChatWindowFixture {};

// The start-up road with a fault of the class-data server, of its page or of the hall.
class ChatWindowFaultRoad : public ChatWindowRoad {
protected:
    void SetUp() override {}
};

} // namespace

TEST_F(ChatWindowFaultRoad, ARefusedProofLeavesTheToolOnItsOverlay)
{
    // The class-data server refuses the proof with a result of 0: the roster waits, the
    // tabs stay locked and the overlay stays up (an event 2 other than "1" does nothing).
    Serve({QStringLiteral("classdata:badproof")});
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return Server.Log().contains("proof right"); }, 15000))
        << Server.Log().constData();
    WaitPumping(
        pumped(), [] { return false; }, 500);
    EXPECT_FALSE(tool.isLoadOverDate);
    EXPECT_FALSE(tool.loadingLayout->isHidden());
    EXPECT_EQ(tool.State.SchoolUserList.Count(), 0);
}

TEST_F(ChatWindowFaultRoad, ADeadAddressOfThePageIsPassedOver)
{
    Serve({QStringLiteral("classdata:deadaddress")});
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(Loaded(tool)) << tool.Text1->text().toStdString() << Server.Log().constData();
    EXPECT_TRUE(tool.State.SchoolUserList.Find(QStringLiteral("1002")));
}

TEST_F(ChatWindowFaultRoad, ALostChunkUnlocksTheTabsWhenTheListGivesUpWaiting)
{
    Serve({QStringLiteral("hall:chunkloss")});
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    // The list asked for the announcements and waits for a chunk that never comes.
    ASSERT_TRUE(WaitPumping(
        pumped(),
        [&] {
            return tool.GongGaoShowF && tool.GongGaoShowF->LoadTimer.isActive() &&
                   Server.Log().contains("the last one lost");
        },
        15000))
        << Server.Log().constData();
    EXPECT_FALSE(tool.isLoadOverDate);
    // Its 10 s on the test's clock.
    tool.GongGaoShowF->LoadTimerTimer();
    EXPECT_TRUE(tool.isLoadOverDate);
    EXPECT_TRUE(tool.loadingLayout->isHidden());
    tool.SkinFMXRadioButton2Click();
    EXPECT_TRUE(tool.SkinFMXRadioButton2->isChecked());
}

TEST_F(ChatWindowRoad, TheStartUpLoadsTheSchoolTheAnnouncementsAndTheHeldMessages)
{
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(Loaded(tool)) << tool.Text1->text().toStdString() << Server.Log().constData();
    EXPECT_TRUE(tool.loadingLayout->isHidden());
    const chat::TChatState& s = tool.State;
    EXPECT_EQ(s.SelfUser->Fid, 1001);
    EXPECT_EQ(s.SelfUser->FSchoolId, 101);
    ASSERT_TRUE(s.SchoolUserList.Find(QStringLiteral("1002")));
    EXPECT_TRUE(s.SchoolUserList.Find(QStringLiteral("1005")));
    EXPECT_EQ(s.SchoolUserList.Find(QStringLiteral("1003")), nullptr); // another school
    EXPECT_TRUE(s.GroupObjList.Find(QStringLiteral("ss101")));
    EXPECT_FALSE(s.AnnouncementList.Empty());
    // The roster shows the school in its groups: the member rows under the group rows.
    EXPECT_TRUE(tool.theUserListView->AllItemList.contains(QStringLiteral("1002")));
    EXPECT_EQ(tool.theUserListView->LevelItemList.size(), 7);
    // The three messages stu3350 left are held for the tool: its badge.
    EXPECT_TRUE(WaitPumping(pumped(), [&] {
        const chat::TSelfUserObj* m = s.SchoolUserList.Find(QStringLiteral("1002"));
        return m && m->UnreadNumber == 3;
    })) << int(s.SchoolUserList.Find(QStringLiteral("1002"))->UnreadNumber);
    // The tabs are unlocked.
    tool.SkinFMXRadioButton2Click();
    EXPECT_TRUE(tool.SkinFMXRadioButton2->isChecked());
    EXPECT_FALSE(tool.Layout1->isHidden());
}

TEST_F(ChatWindowRoad, APrivateChatReachesThePartnerAndBothStoresKeepIt)
{
    chat::TForm2& a = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    chat::TForm2& b = Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(a)) << Server.Log().constData();
    ASSERT_TRUE(Loaded(b)) << Server.Log().constData();
    chat::TSelfUserObj* partner = a.State.SchoolUserList.Find(QStringLiteral("1002"));
    ASSERT_TRUE(partner);
    a.theUserListView->OpenPrivateChat(*partner);
    a.ChatPane->InputMemo->setPlainText(QStringLiteral("你好"));
    a.ChatPane->Image5Click();
    const auto stored = [](chat::TForm2& Tool, int32_t Own, int32_t Partner) {
        QStringList out;
        for (const chat::TStoredMessage& m : Tool.Store->NewestMessages(Own, Partner))
            out.prepend(m.fcontent);
        return out;
    };
    EXPECT_TRUE(stored(a, 1001, 1002).contains(QStringLiteral("你好")));
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return stored(b, 1002, 1001).contains(QStringLiteral("你好")); }, 15000))
        << Server.Log().constData();
    // The answer comes back the same way.
    chat::TSelfUserObj* self = b.State.SchoolUserList.Find(QStringLiteral("1001"));
    ASSERT_TRUE(self);
    b.theUserListView->OpenPrivateChat(*self);
    b.ChatPane->InputMemo->setPlainText(QStringLiteral("你也好"));
    b.ChatPane->Image5Click();
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return stored(a, 1001, 1002).contains(QStringLiteral("你也好")); }, 15000));
    const QStringList inA = stored(a, 1001, 1002);
    EXPECT_LT(inA.indexOf(QStringLiteral("你好")), inA.indexOf(QStringLiteral("你也好")));
    const QStringList inB = stored(b, 1002, 1001);
    EXPECT_LT(inB.indexOf(QStringLiteral("你好")), inB.indexOf(QStringLiteral("你也好")));
}

namespace {
// The messages a tool's view shows, top to bottom.
QStringList ShownMessages(chat::TForm2& Tool)
{
    QStringList out;
    chat::TSelfListView* list = Tool.ChatView->ChatListView();
    for (int32_t i = 0; i < list->GetItemsCount(); ++i) {
        const chat::TSelfListItem* row = list->Row(i);
        if (row && !row->isFree && !row->AlwaysOnTop)
            out << row->MsgStr;
    }
    return out;
}
} // namespace

TEST_F(ChatWindowRoad, AChatBegunFromTheRosterIsAnsweredFromTheChatList)
{
    chat::TForm2& a = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    chat::TForm2& b = Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(a)) << Server.Log().constData();
    ASSERT_TRUE(Loaded(b)) << Server.Log().constData();
    a.SkinFMXRadioButton2Click();
    b.SkinFMXRadioButton2Click();

    // stu3300 double-clicks 小红 in the roster: the chat pane, with the chat list beside it.
    chat::tree::TSelfListItem* row = a.theUserListView->AllItemList.value(QStringLiteral("1002"));
    ASSERT_TRUE(row && row->OnDblClick);
    row->OnDblClick(row);
    EXPECT_EQ(a.RightPanes->Shown(), a.ChatLayout);
    EXPECT_EQ(a.MiddlePanes->Shown(), a.Layout10);
    EXPECT_FALSE(a.SkinFMXRadioButton2->isChecked());
    EXPECT_TRUE(a.Text2->text().startsWith(QStringLiteral("小红[")));
    EXPECT_GE(a.ChatListFrame->RowOf(1, 1002), 0);
    // The three messages the server held for stu3300 are asked for; they open the
    // conversation when they arrive.
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return ShownMessages(a).contains(QStringLiteral("记得带上棋谱。")); },
        15000))
        << Server.Log().constData();
    EXPECT_EQ(a.ChatView->CurrentChatType, 1);
    EXPECT_EQ(a.ChatView->CurrentUserID, 1002);
    a.ChatPane->InputMemo->setPlainText(QStringLiteral("你好，小红"));
    a.ChatPane->Image5Click();
    EXPECT_TRUE(ShownMessages(a).contains(QStringLiteral("你好，小红")));

    // stu3350's tool counts it: the member's badge in the roster and an entry in the chat list.
    chat::TSelfUserObj* sender = b.State.SchoolUserList.Find(QStringLiteral("1001"));
    ASSERT_TRUE(sender);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return sender->UnreadNumber == 1; }, 15000))
        << Server.Log().constData();
    const int entryRow = b.ChatListFrame->RowOf(1, 1001);
    ASSERT_GE(entryRow, 0);
    QListWidgetItem* entry = b.ChatListFrame->ListBox1->item(entryRow);
    EXPECT_TRUE(chat::TChatGroupListBox::BadgeVisible(entry));
    EXPECT_EQ(chat::TChatGroupListBox::BadgeText(entry), QStringLiteral("1"));
    // A click on the entry opens the conversation and clears the badge.
    b.ChatListFrame->ListBoxItemClick(entry);
    EXPECT_FALSE(chat::TChatGroupListBox::BadgeVisible(entry));
    EXPECT_EQ(sender->UnreadNumber, 0);
    EXPECT_EQ(b.RightPanes->Shown(), b.ChatLayout);
    EXPECT_TRUE(ShownMessages(b).contains(QStringLiteral("你好，小红")));
    b.ChatPane->InputMemo->setPlainText(QStringLiteral("你好，小明"));
    b.ChatPane->Image5Click();
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return ShownMessages(a).contains(QStringLiteral("你好，小明")); }, 15000))
        << Server.Log().constData();

    // Both stores hold both messages, in the order they were written.
    const auto stored = [](chat::TForm2& Tool, int32_t Own, int32_t Partner) {
        QStringList out;
        for (const chat::TStoredMessage& m : Tool.Store->NewestMessages(Own, Partner))
            out.prepend(m.fcontent);
        return out;
    };
    for (const QStringList& kept : {stored(a, 1001, 1002), stored(b, 1002, 1001)}) {
        const qsizetype first = kept.indexOf(QStringLiteral("你好，小红"));
        EXPECT_GE(first, 0) << kept.join(u'|').toStdString();
        EXPECT_GT(kept.indexOf(QStringLiteral("你好，小明")), first)
            << kept.join(u'|').toStdString();
    }
}

TEST_F(ChatWindowRoad, AMessageToAClosedToolWaitsForItsNextStart)
{
    chat::TForm2& a = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(a)) << Server.Log().constData();
    ASSERT_TRUE(Loaded(*Tools.back())) << Server.Log().constData();

    // stu3350 closes the chat tool; the main client stays logged in and tells the hall.
    TClient& clientB = *Clients.back();
    Tools.back().reset();
    ASSERT_TRUE(WaitPumping(pumped(), [&] {
        return Server.HallFrames(QStringLiteral("stu3350")).contains(QLatin1String("01002f"));
    }));
    chat::TSelfUserObj* partner = a.State.SchoolUserList.Find(QStringLiteral("1002"));
    ASSERT_TRUE(partner);
    a.theUserListView->OpenPrivateChat(*partner);
    a.ChatPane->InputMemo->setPlainText(QStringLiteral("明天见"));
    a.ChatPane->Image5Click();
    ASSERT_TRUE(WaitPumping(pumped(), [&] { return Server.Log().contains("kind 6 to stu3350"); }));

    // The tool opened again shows the message waiting and gets it when the chat is opened.
    chat::TForm2& b = Windows.OpenTool(clientB, QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(b)) << Server.Log().constData();
    chat::TSelfUserObj* sender = b.State.SchoolUserList.Find(QStringLiteral("1001"));
    ASSERT_TRUE(sender);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return sender->UnreadNumber >= 1; }, 15000))
        << Server.Log().constData();
    b.SkinFMXRadioButton2Click();
    chat::tree::TSelfListItem* row = b.theUserListView->AllItemList.value(QStringLiteral("1001"));
    ASSERT_TRUE(row && row->OnDblClick);
    row->OnDblClick(row);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return ShownMessages(b).contains(QStringLiteral("明天见")); }, 15000))
        << Server.Log().constData();
    bool stored = false;
    for (const chat::TStoredMessage& m : b.Store->NewestMessages(1002, 1001))
        stored = stored || m.fcontent == QStringLiteral("明天见");
    EXPECT_TRUE(stored);
}

TEST_F(ChatWindowRoad, TheMainClientsCloseEndsTheToolFirst)
{
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    TClient& client = *Clients.back();
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return client.Form().ChatToolOnline.load(); }, 15000));
    client.Form().FormCloseQuery();
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return tool.Destroyed(); }, 10000));
    EXPECT_TRUE(WaitPumping(
        pumped(), [&] { return client.Terminations() == 1; }, 10000));
    EXPECT_TRUE(WaitPumping(pumped(), [&] {
        return Server.HallFrames(QStringLiteral("stu3300")).contains(QLatin1String("01002f"));
    }));
}

TEST_F(ChatWindowRoad, AClassAndASchoolMessageReachTheOthersAndWaitForTheAbsent)
{
    chat::TForm2& a = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    chat::TForm2& b = Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(a)) << Server.Log().constData();
    ASSERT_TRUE(Loaded(b)) << Server.Log().constData();
    const auto stored = [](chat::TForm2& Tool, int32_t ClassId) {
        QStringList out;
        for (const chat::TStoredGroupMessage& m : Tool.Store->NewestGroupMessages(ClassId, 101))
            out << m.fcontent;
        return out;
    };
    const auto send = [](chat::TForm2& Tool, int32_t Group, const QString& Text) {
        Tool.Conversations->OpenGroupChat(Group);
        Tool.ChatPane->InputMemo->setPlainText(Text);
        Tool.ChatPane->Image5Click();
    };
    // Messages held by the server for a user who is not online.
    const auto heldFor = [&](const QString& User) {
        const auto [status, body] = Server.Control(QStringLiteral("/_dev/chat/state"));
        const QJsonObject state = QJsonDocument::fromJson(body).object();
        int n = 0;
        for (const QJsonValue& m : state[QStringLiteral("held")].toObject()[User].toArray())
            n += m[QStringLiteral("kind")].toString() == QLatin1String("class");
        return status == 200 ? n : -1;
    };
    const int idleBefore = heldFor(QStringLiteral("idle01"));
    const int presentBefore = heldFor(QStringLiteral("stu3350"));
    send(a, 1, QStringLiteral("一班的同学好"));
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return stored(b, 1).contains(QStringLiteral("一班的同学好")); }, 15000))
        << Server.Log().constData();
    // idle01 of class 1 is not online: the server holds it for him; stu3350 got it live.
    EXPECT_EQ(heldFor(QStringLiteral("idle01")), idleBefore + 1);
    EXPECT_EQ(heldFor(QStringLiteral("stu3350")), presentBefore);
    send(a, 0, QStringLiteral("全校好"));
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return stored(b, 0).contains(QStringLiteral("全校好")); }, 15000))
        << Server.Log().constData();
    EXPECT_TRUE(stored(a, 0).contains(QStringLiteral("全校好")));
    EXPECT_TRUE(stored(a, 1).contains(QStringLiteral("一班的同学好")));
}

TEST_F(ChatWindowRoad, APersonsDetailsAreWhatTheUserCentreAndTheLevelChallengeShow)
{
    // One truth of the seed: the sex and birthday the user centre serves and the level the
    // level challenge gives as the current one are what the chat tool shows of a person.
    chat::TForm2& tool = Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    ASSERT_TRUE(Loaded(tool)) << Server.Log().constData();
    struct TCase {
        const char* Account;
        const char* Password;
        const char* Id;
        const char* SexCode; // as the user centre serves it
        const char* Sex;     // as the chat tool shows it
    };
    for (const TCase& c : {TCase{"stu3300", "pass3300", "1001", "0", "男"},
                           TCase{"teacher1", "teach001", "1005", "1", "女"}}) {
        SCOPED_TRACE(c.Account);
        const QString account = QString::fromLatin1(c.Account);
        chat::TSelfUserObj* person = tool.State.SchoolUserList.Find(QString::fromLatin1(c.Id));
        ASSERT_TRUE(person);
        tool.isLoadUserInfo = true;
        tool.ShowRightLayout(*person);
        ASSERT_TRUE(WaitPumping(
            pumped(), [&] { return person->isReadUserInfo && tool.isLoadUserInfo; }, 10000))
            << Server.Log().constData();

        const auto [homeStatus, home] =
            Server.Control(QStringLiteral("/dudizuzaduz/yhzx/sy.htm?myid=%1&myps=%2")
                               .arg(account, QString::fromLatin1(c.Password)));
        ASSERT_EQ(homeStatus, 200);
        const QStringList profile =
            QString::fromLatin1(home).section(u'\r', 0, 0).mid(9).split(u'`');
        ASSERT_GE(profile.size(), 2) << home.constData();
        const auto [levelStatus, level] = Server.Control(
            QStringLiteral("/dudizuzaduz/mobile/chuangguan.php?userid=%1&rr=1").arg(account));
        ASSERT_EQ(levelStatus, 200);
        const QStringList progress = QString::fromLatin1(level).split(u'`');
        ASSERT_EQ(progress.size(), 6) << level.constData();

        EXPECT_EQ(profile[1], QString::fromLatin1(c.SexCode));
        EXPECT_EQ(tool.RSex->text(), QStringLiteral("性别：") + QString::fromUtf8(c.Sex));
        EXPECT_EQ(tool.shengriLabel->text(), QStringLiteral("生日：") + profile[0]);
        EXPECT_EQ(tool.chuangguanLabel->text(), QStringLiteral("闯 关 数：第") + progress[0] +
                                                    QStringLiteral("大关，") + progress[1] +
                                                    QStringLiteral("小关"));
    }
}

TEST_F(ChatWindowRoad, AGameOfAClassmateIsWatchedFromHisDetailPane)
{
    Install.AddAccounts(devserver::test::SeedDir(), {QStringLiteral("teacher1")});
    chat::TForm2& tool = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(Loaded(tool)) << Server.Log().constData();
    for (const char* account : {"stu3350", "teacher1"}) {
        Clients.push_back(std::make_unique<TClient>(Install.Path(), Server.Settings()));
        TClient& c = *Clients.back();
        ASSERT_TRUE(c.Login(QString::fromLatin1(account))) << account;
        ASSERT_TRUE(WaitPumping(pumped(), [&] { return c.Form().Hall.SelfInfo.UserId > 0; }))
            << account;
    }
    const auto [status, body] =
        Server.Control(QStringLiteral("/_dev/start?black=stu3350&white=teacher1"));
    ASSERT_EQ(status, 200) << body.constData();
    chat::TSelfUserObj* player = tool.State.SchoolUserList.Find(QStringLiteral("1002"));
    ASSERT_TRUE(player);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return player->FNowGameID > 0; }, 10000))
        << Server.Log().constData();
    tool.isLoadUserInfo = true;
    tool.ShowRightLayout(*player);
    EXPECT_FALSE(tool.LookOnBtn->isHidden());
    EXPECT_EQ(tool.LookOnBtn->text(), QStringLiteral("观看对局"));
    tool.LookOnBtnClick();
    ASSERT_TRUE(tool.WatchFrame);
    EXPECT_EQ(tool.Text2->text(), QStringLiteral("观战室"));
    // The game's information and its moves so far (frame 57).
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return tool.WatchFrame->FNowGameID == player->FNowGameID; }, 10000))
        << Server.Log().constData();
    EXPECT_FALSE(tool.WatchFrame->BlackNameLabel->text().isEmpty());

    // Black (stu3350) plays a move: the board follows it (frame 58).
    TmainhallFrame* lobby = Clients[1]->Lobby();
    ASSERT_TRUE(lobby);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return !lobby->LocalRooms.empty(); }, 10000));
    play::TMatchWindow* black = lobby->LocalRooms[0]->SelfMatchWindow();
    ASSERT_TRUE(black);
    QString step = QStringLiteral("STEP QD");
    black->OnSendOut(step);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return tool.WatchFrame->Steps().contains(QStringLiteral("QD")); }, 10000))
        << tool.WatchFrame->Steps().toStdString() << Server.Log().constData();

    // Black resigns: the end panel shows the result (frame 52).
    QString resign = QStringLiteral("RESIGN");
    black->OnSendOut(resign);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return !tool.WatchFrame->GameEndPanel->isHidden(); }, 10000))
        << Server.Log().constData();
    EXPECT_FALSE(tool.WatchFrame->GameResultLabel->text().isEmpty());
    tool.ReturnButtonClick();
    EXPECT_TRUE(tool.BoardLayout->isHidden());
}

TEST_F(ChatWindowRoad, ATeachersAnnouncementIsPublishedAndReachesTheClass)
{
    Install.AddAccounts(devserver::test::SeedDir(), {QStringLiteral("teacher1")});
    // The editor's page package, as the asset tool makes it.
    ASSERT_TRUE(QFile::copy(testpaths::BuildPath(QStringLiteral("assets/Ostelin/chat/chat.dat")),
                            Install.File(QStringLiteral("chat/chat.dat"))));
    chat::TForm2& student = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    chat::TForm2& teacher = Start(QStringLiteral("teacher1"), QStringLiteral("王老师"));
    ASSERT_TRUE(Loaded(student)) << Server.Log().constData();
    ASSERT_TRUE(Loaded(teacher)) << Server.Log().constData();
    chat::TSelfUserObj* group = teacher.State.GroupObjList.Find(QStringLiteral("1"));
    ASSERT_TRUE(group);
    teacher.ShowRightLayout(*group);
    teacher.ManageAnnouncements(*group);
    ASSERT_TRUE(teacher.GongGaoF);
    EXPECT_EQ(teacher.GongGaoF->theCurClassId, 1);
    teacher.GongGaoF->HtPanel1UrlClick(QUrl(QStringLiteral("fabu")));
    ASSERT_TRUE(WaitPumping(pumped(), [&] { return teacher.GongGaoF->CurGGStatus == 1; }));
    teacher.GongGaoF->Edit1->setText(QStringLiteral("周末练习"));
    teacher.GongGaoF->Memo1->setPlainText(QStringLiteral("周六上午九点到校。"));
    teacher.GongGaoF->Button1Click();
    EXPECT_TRUE(teacher.GongGaoF->TableText().contains(QStringLiteral("发送中")));
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return teacher.GongGaoF->TableText().contains(QStringLiteral("成功")); },
        15000))
        << Server.Log().constData();
    // The student's list holds it once it is in line with the server again.
    const auto holds = [&](chat::TForm2& Tool, const char16_t* Title) {
        for (int i = 0; i < Tool.State.AnnouncementList.Count(); ++i)
            if (Tool.State.AnnouncementList[i].ftitle == Title)
                return true;
        return false;
    };
    const auto resync = [&] {
        student.GongGaoShowF->isLoadGG = false;
        student.GongGaoShowF->AddGGList();
    };
    resync();
    EXPECT_TRUE(WaitPumping(
        pumped(), [&] { return holds(student, u"周末练习"); }, 15000))
        << Server.Log().constData();

    // The teacher edits it: the student's next synchronisation brings the new title.
    const auto fidOf = [](chat::TForm2& Tool, const char16_t* Title) {
        for (int i = 0; i < Tool.State.AnnouncementList.Count(); ++i)
            if (Tool.State.AnnouncementList[i].ftitle == Title)
                return Tool.State.AnnouncementList[i].fid;
        return 0;
    };
    const int32_t fid = fidOf(teacher, u"周末练习");
    ASSERT_GT(fid, 0);
    teacher.GongGaoF->HtPanel1UrlClick(QUrl(QStringLiteral("xiugai?tid=%1").arg(fid)));
    ASSERT_TRUE(WaitPumping(pumped(), [&] { return teacher.GongGaoF->CurGGStatus == 2; }));
    teacher.GongGaoF->Edit1->setText(QStringLiteral("周末练习改期"));
    teacher.GongGaoF->Button1Click();
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return Server.Log().contains("kind 34 for the announcement"); }, 15000))
        << Server.Log().constData();
    resync();
    EXPECT_TRUE(WaitPumping(
        pumped(), [&] { return holds(student, u"周末练习改期"); }, 15000))
        << Server.Log().constData();

    // And deletes it (the question answered OK): the next synchronisation drops it.
    teacher.GongGaoF->HtPanel1UrlClick(QUrl(QStringLiteral("shanchu?tid=%1").arg(fid)));
    ASSERT_TRUE(WaitPumping(pumped(), [&] { return fidOf(teacher, u"周末练习改期") == 0; }));
    WaitPumping(
        pumped(), [] { return false; }, 1000);
    resync();
    EXPECT_TRUE(WaitPumping(
        pumped(),
        [&] { return student.GongGaoShowF->isLoadGG && !holds(student, u"周末练习改期"); }, 15000))
        << Server.Log().constData();
}
