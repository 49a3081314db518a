// The chat tool's road: its window in this process on the local link of a main client logged
// in to the local platform server as the seeded student 小明, with a chat store of its own;
// a second student, 小红, and a teacher are logged in the same way (their windows are not
// drawn). The tool loaded, each navigation tab, the roster with its groups open, a person's
// detail pane, a conversation with messages both ways, a class's group chat, the
// announcements with one opened, and a classmate's game watched from his detail pane; then the
// teacher's own tool: his class's announcements managed, and a new one composed.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include "chat/FrameChatShow.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/FrameLookOn.h"
#include "chat/FrameGroupList.h"
#include "chat/chatGroupItem.h"
#include "chat/chatMain.h"
#include "chat/chatPane.h"
#include "chat/gonggaoF.h"
#include "chat/conversations.h"
#include "chat/userlist.h"
#include "client/net/localRoom.h"
#include "client/net/mainhall.h"
#include "client/play/gameboard.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/chatWindows.h"
#include "e2e/support/e2eFixture.h"
#include "tools/screens/tour/roads.h"
#include "tools/screens/tour/tour.h"

namespace screens {

namespace {

const QString ChatIssue = QStringLiteral("U-04");

// The messages the tool's conversation view shows.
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

struct TChatRoad {
    TTour& Tour;
    e2e::TInstall& Install;
    e2e::TServerProcess& Server;
    e2e::TChatWindows& Windows;
    chat::TForm2* A = nullptr; // 小明's, drawn
    chat::TForm2* B = nullptr; // 小红's
    e2e::TClient* Teacher = nullptr; // 王老师's main client, once he has logged in

    bool Reach(const QString& Why, const std::function<bool()>& Condition)
    {
        return Tour.Reach(Why, [&] {
            for (e2e::TClient* c : Windows.Pumped())
                c->Pump();
            return Condition();
        });
    }
    void Step(const QString& Name) { Tour.Step(Name, ChatIssue, {A}); }
    // Writes Text into Tool's open conversation and sends it.
    static void Send(chat::TForm2& Tool, const QString& Text)
    {
        Tool.ChatPane->InputMemo->setPlainText(Text);
        Tool.ChatPane->Image5Click();
    }

    void Walk();
    void Watch();
    void Manage();
};

void TChatRoad::Walk()
{
    A = &Windows.Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    B = &Windows.Start(QStringLiteral("stu3350"), QStringLiteral("小红"));
    if (!Windows.Fault.isEmpty())
        return Tour.Fault(Windows.Fault);
    A->show();
    if (!Reach(QStringLiteral("both tools loaded"),
               [&] { return A->isLoadOverDate && B->isLoadOverDate; }))
        return;
    chat::TSelfUserObj* partner = A->State.SchoolUserList.Find(QStringLiteral("1002"));
    // The messages 小红 left are counted on her row.
    if (!Reach(QStringLiteral("the held messages' badge"),
               [&] { return partner && partner->UnreadNumber == 3; }))
        return;
    Step(QStringLiteral("loaded"));
    Tour.Sizes(*A, ChatIssue);

    A->SkinFMXRadioButton2Click();
    Step(QStringLiteral("roster"));
    // Each group opened as a click on its row opens it.
    for (chat::tree::TSelfListItem* group : A->theUserListView->LevelItemList)
        A->theUserListView->ItemMouseUp(group, Qt::LeftButton, {}, 0, 0);
    Step(QStringLiteral("roster-open"));
    Tour.MarkDocs();
    A->isLoadUserInfo = true;
    A->ShowRightLayout(*partner);
    if (!Reach(QStringLiteral("小红's details"),
               [&] { return partner->isReadUserInfo && A->isLoadUserInfo; }))
        return;
    Step(QStringLiteral("person-detail"));

    // A conversation from the roster: the held messages, an answer and her reply.
    chat::tree::TSelfListItem* row = A->theUserListView->AllItemList.value(QStringLiteral("1002"));
    if (!row || !row->OnDblClick)
        return Tour.Fault(QStringLiteral("no row of 小红 in the roster"));
    row->OnDblClick(row);
    if (!Reach(QStringLiteral("the held messages in the conversation"),
               [&] { return ShownMessages(*A).contains(QStringLiteral("记得带上棋谱。")); }))
        return;
    Send(*A, QStringLiteral("你好，小红"));
    chat::TSelfUserObj* sender = B->State.SchoolUserList.Find(QStringLiteral("1001"));
    if (!Reach(QStringLiteral("the message in 小红's tool"),
               [&] { return sender && sender->UnreadNumber == 1; }))
        return;
    B->theUserListView->OpenPrivateChat(*sender);
    Send(*B, QStringLiteral("你好，小明"));
    if (!Reach(QStringLiteral("小红's reply"),
               [&] { return ShownMessages(*A).contains(QStringLiteral("你好，小明")); }))
        return;
    Step(QStringLiteral("conversation"));

    // The class's group chat, a message each.
    A->Conversations->OpenGroupChat(1);
    Send(*A, QStringLiteral("一班的同学好"));
    B->Conversations->OpenGroupChat(1);
    if (!Reach(QStringLiteral("the class message in 小红's tool"),
               [&] { return ShownMessages(*B).contains(QStringLiteral("一班的同学好")); }))
        return;
    Send(*B, QStringLiteral("大家好"));
    if (!Reach(QStringLiteral("小红's class message"),
               [&] { return ShownMessages(*A).contains(QStringLiteral("大家好")); }))
        return;
    Step(QStringLiteral("group-chat"));

    A->SkinFMXRadioButton3Click();
    Step(QStringLiteral("classes"));
    A->SkinFMXRadioButton5Click();
    if (!Reach(QStringLiteral("the announcements"), [&] {
            return A->GongGaoShowF && A->GongGaoShowF->loadingLabel->isHidden() &&
                   A->GongGaoShowF->ListBox1->count() > 0;
        }))
        return;
    Step(QStringLiteral("announcements"));
    A->GongGaoShowF->SkinFMXLabel1Click(A->GongGaoShowF->ListBox1->item(0));
    Step(QStringLiteral("announcement"));
    Watch();
    if (Teacher)
        Manage();
}

// 小红 plays the teacher; 小明 watches from her detail pane as she moves.
void TChatRoad::Watch()
{
    if (!Install.AddAccounts(devserver::test::SeedDir(), {QStringLiteral("teacher1")}))
        return Tour.Fault(QStringLiteral("the teacher's account could not be installed"));
    Windows.Clients.push_back(std::make_unique<e2e::TClient>(Install.Path(), Server.Settings()));
    e2e::TClient& teacher = *Windows.Clients.back();
    if (!teacher.Login(QStringLiteral("teacher1")) ||
        !Reach(QStringLiteral("the teacher's login"),
               [&] { return teacher.Form().Hall.SelfInfo.UserId > 0; }))
        return;
    Teacher = &teacher;
    const auto [status, body] =
        Server.Control(QStringLiteral("/_dev/start?black=stu3350&white=teacher1"));
    if (status != 200)
        return Tour.Fault(QStringLiteral("the server starts no game: ") + QString::fromUtf8(body));
    chat::TSelfUserObj* player = A->State.SchoolUserList.Find(QStringLiteral("1002"));
    if (!Reach(QStringLiteral("小红's game in the roster"), [&] { return player->FNowGameID > 0; }))
        return;
    // From the announcements, as a user goes: the roster tab, then her details.
    A->SkinFMXRadioButton2Click();
    A->isLoadUserInfo = true;
    A->ShowRightLayout(*player);
    A->LookOnBtnClick();
    if (!A->WatchFrame)
        return Tour.Fault(QStringLiteral("watching opens nothing"));
    if (!Reach(QStringLiteral("the watched game"),
               [&] { return A->WatchFrame->FNowGameID == player->FNowGameID; }))
        return;
    // Black's move, from 小红's room in her lobby.
    TmainhallFrame* lobby = Windows.Clients[1]->Lobby();
    if (!lobby || !Reach(QStringLiteral("小红's room"), [&] { return !lobby->LocalRooms.empty(); }))
        return;
    play::TMatchWindow* black = lobby->LocalRooms[0]->SelfMatchWindow();
    if (!black)
        return Tour.Fault(QStringLiteral("小红's room has no window"));
    QString step = QStringLiteral("STEP QD");
    black->OnSendOut(step);
    if (!Reach(QStringLiteral("the move on the watched board"),
               [&] { return A->WatchFrame->Steps().contains(QStringLiteral("QD")); }))
        return;
    Step(QStringLiteral("watching"));
}

// The teacher's tool on his main client: "公告管理" of his class, and "发布公告".
void TChatRoad::Manage()
{
    chat::TForm2& tool = Windows.OpenTool(*Teacher, QStringLiteral("teacher1"),
                                          QStringLiteral("王老师"));
    tool.show();
    if (!Reach(QStringLiteral("the teacher's tool loaded"), [&] { return tool.isLoadOverDate; }))
        return;
    tool.SkinFMXRadioButton3Click();
    // A click on the class's row of the class list.
    QListWidgetItem* row = nullptr;
    for (int i = 0; tool.GroupListFrame && i < tool.GroupListFrame->ListBox1->count(); ++i) {
        QListWidgetItem* item = tool.GroupListFrame->ListBox1->item(i);
        const chat::TSelfUserObj* group = chat::TChatGroupListBox::RecordOf(item);
        if (group && group->FType != 3 && group->Fid == 1)
            row = item;
    }
    if (!row)
        return Tour.Fault(QStringLiteral("the teacher's class list has no row of class 1"));
    tool.GroupListFrame->ListBoxItemClick(row);
    tool.SkinFMXButton14Click();
    if (!tool.GongGaoF ||
        !Reach(QStringLiteral("the class's announcements in the editor"), [&] {
            return tool.GongGaoF->TableText().contains(QStringLiteral("一班作业"));
        }))
        return;
    Tour.Step(QStringLiteral("announcement-editor"), ChatIssue, {&tool});
    tool.GongGaoF->HtPanel1UrlClick(QUrl(QStringLiteral("fabu")));
    tool.GongGaoF->Timer1Timer();
    Tour.Step(QStringLiteral("announcement-compose"), ChatIssue, {&tool});
}

} // namespace

void OstelinRoad(TTour& Tour)
{
    e2e::TInstall install;
    e2e::TServerProcess server;
    e2e::TChatWindows windows(install, server);
    if (!install.AddAssets() || !windows.Serve()) {
        Tour.Fault(QStringLiteral("no install or server: ") + windows.Fault);
        return;
    }
    Tour.SetProgramFolder(install.Path());
    TChatRoad road{Tour, install, server, windows};
    road.Walk();
}

} // namespace screens
