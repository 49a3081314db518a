// The user centre road: the main client's user centre, made in the test process with the
// settings the local platform server wrote, loads a seeded student's start-up page from the
// server program; a malformed reply stops where its guard says and a refused page changes
// nothing. Through the main window: a logged-in student opens the user centre from the
// navigation bar and sees the seeded data. Messages go from one student to another, a diary
// entry is written, edited, paged and deleted, the rankings, recent games and notices of a
// seeded student open, the teaching zone lists the seeded courses, and bad page lines stay in
// bounds.
#include <gtest/gtest.h>

#include "client/shell/mainWindow.h"
#include "client/user/tests/usercenterHeadless.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QTableWidget>

namespace {

using namespace e2e;

// Runs a user centre frame without the main window against a real server process. SetUp leaves the
// frame logged in but not loaded: a test calls Timer1Timer itself when it wants the start-up page,
// so it can first set a faulty reply or move the server's clock.
class UserCentreRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        const TPlatformSettings& s = Server.Settings();
        Frame = usercenter_headless::MakeFrame(s, Install.Path(), {});
        // Collects the words the frame sends to its owner, such as "gold 120", so that tests can
        // check both their text and their number.
        Frame->SetOnSendOut([this](QString& Word) { Words << Word; });
        // As the shell calls it at the first opening.
        Frame->init(Install.Path());
        Frame->SetServerName(s.MirrorHost(1));
        Frame->SetUserInfo(QStringLiteral("stu3300"), QStringLiteral("小明"), 0, 101,
                           QStringLiteral("pass3300"));
        Frame->SetRankInfo(QStringLiteral("3段`3300"));
        Frame->StartGetData();
        ASSERT_TRUE(Frame->Timer1.Enabled());
        // The recorder is not a member of this fixture, so it is emptied here; tests compare its
        // whole list of texts.
        MessageRecorder()->Clear();
        MessageRecorder()->DefaultAnswer = mrNone; // the first button: Yes, OK
    }

    bool Control(const QString& PathAndQuery) { return Server.Control(PathAndQuery).first == 200; }
    // The start-up page as the server answers it now.
    QString HomePage(const QString& Account = QStringLiteral("stu3300"),
                     const QString& Password = QStringLiteral("pass3300")) const
    {
        // Asks the server directly instead of reading the frame, so a test can tell a change
        // stored by the server from one merely shown. The body arrives as GBK bytes and is decoded
        // before any comparison.
        const TPlatformSettings& s = Server.Settings();
        const THttpReply r = HttpGet(
            s.WebUrl(
                s.MirrorHost(1),
                QStringLiteral("/dudizuzaduz/yhzx/sy.htm?myid=%1&myps=%2").arg(Account, Password)),
            3000, 3000);
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    // A click on row Row of a paged list in the band, at the Share of its width.
    void ClickPaged(TPagedKind Kind, int Row, float Share)
    {
        // The click itself carries no position, so the mouse move before it has to supply one. The
        // tests use a Share of 0.775 to answer a message or edit a diary entry and 0.925 to
        // delete.
        const std::vector<TSelfListItem*>& rows =
            Kind == TPagedKind::Messages ? Frame->MessageItemList : Frame->rijiItemList;
        TSelfListView* view =
            Kind == TPagedKind::Messages ? Frame->MessageListView : Frame->rijiListView;
        // A fatal assertion leaves this helper but not the test that called it.
        ASSERT_LT(size_t(Row), rows.size());
        // Rows can differ in height, so the top of the wanted row is the sum of the heights above
        // it.
        float top = 0;
        for (int i = 0; i < Row; ++i)
            top += rows[size_t(i)]->Height();
        // A view 408 wide and a Share of 0.775 give x = 4 + 0.775 * 400 = 314; y lies 10 below the
        // row's top.
        Frame->PagedItemMouseMove(Kind, rows[size_t(Row)], 4 + Share * float(view->width() - 8),
                                  top + 10);
        Frame->clickPagedItem(Kind, rows[size_t(Row)]);
    }
    // The row of match Id, or -1.
    int Row(int32_t Id) const
    {
        // Tests name matches by id, because the position in the list is the server's choice. The
        // row found here also indexes gameItemList in Click.
        for (size_t i = 0; i < Frame->gameList.size(); ++i) {
            if (Frame->gameList[i]->gameId == Id)
                return int(i);
        }
        return -1;
    }
    // A click on match Id's name (Column 1) or status (Column 3).
    void Click(int32_t Id, int Column)
    {
        const int row = Row(Id);
        ASSERT_GE(row, 0) << Id;
        const float w = float(Frame->gameListView->width());
        // The move picks the column for the click that follows. In a view 1000 wide column 1 is
        // hit at 270 and any other Column value at 910.
        Frame->GameItemMouseMove((Column == 1 ? 0.27f : 0.91f) * w);
        Frame->clickUserItem(Frame->gameItemList[size_t(row)]);
    }

    // Members are destroyed in reverse order, so the frame goes before the server and the install
    // folder it was made with.
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
    std::unique_ptr<TusercenterFrame> Frame;
    QStringList Words;
};

} // namespace

// Loads the untouched seed data and checks that one reply fills the profile, the notices and the
// matches, and starts the two later timers.
TEST_F(UserCentreRoad, AStudentSeesTheSeededProfileAndNotices)
{
    // Calling the handler directly completes the load before it returns, so the checks need no
    // event loop.
    Frame->Timer1Timer();
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2015-03-08"));
    EXPECT_EQ(Frame->selfBrave, 120); // the account's, as the lobby shows it
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("120"));
    EXPECT_EQ(Frame->Text59->text(), QStringLiteral("120"));
    EXPECT_EQ(Frame->hxdouText->text(), QStringLiteral("60"));
    EXPECT_EQ(Frame->schoolName->text(), QStringLiteral("北京市第一实验小学"));
    EXPECT_EQ(Frame->nameText->text(), QStringLiteral("小明"));
    // The whole list is compared, so a second gold word from the same load would fail here.
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 120")});
    ASSERT_EQ(Frame->xxGGListView->Count(), 2);
    ASSERT_EQ(Frame->ptGGListView->Count(), 7);
    EXPECT_EQ(Frame->xxGGList[0]->title, QStringLiteral("寒假安排通知"));
    EXPECT_EQ(Frame->ptGGList[1]->title, QStringLiteral("周日凌晨系统维护"));
    ASSERT_EQ(Frame->gameList.size(), 8u);
    EXPECT_NE(Frame->gameList[0]->port.toInt(), 0);
    EXPECT_GT(Frame->gameList[0]->timeTostart, 0);
    EXPECT_TRUE(Frame->Timer3.Enabled());
    EXPECT_TRUE(Frame->Timer4.Enabled());
}

// The third profile field is text where a number belongs. The notice line after it is there to
// show that the rest of the reply is dropped too, not just the profile line.
TEST_F(UserCentreRoad, ABadProfileLineStopsTheReplyAtItsGuard)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/sy.htm&text=") +
                        EncodeQueryValue(QStringLiteral("userinfo:2010-02-03`1`很多`5`6`7\r\n"
                                                        "ptgglist:9`标题```0`0"))));
    Frame->Timer1Timer();
    // The birthday stands before the bad field and has already been taken over when the guard
    // stops the reading.
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2010-02-03"));
    EXPECT_EQ(Frame->selfBrave, 0);
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("0"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_EQ(Frame->ptGGListView->Count(), 0);
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

// With the page refused, the hint appears and the birthday and gold keep the values the frame had
// before any load.
TEST_F(UserCentreRoad, ARefusedPageShowsTheHintAndChangesNothing)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=web:refuse@stu3300")));
    Frame->Timer1Timer();
    EXPECT_FALSE(Frame->ssLayout->isHidden());
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("数据获取失败!请检查网络连接!!"));
    EXPECT_EQ(Frame->Edit1->text(), QStringLiteral("生日:2011-01-01"));
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("0"));
    EXPECT_TRUE(Words.isEmpty());
    EXPECT_FALSE(Frame->Timer4.Enabled());
}

// Follows one account through exchanges, registration and cancelling, comparing the frame with the
// server's own page after the steps that change the balance. The steps depend on each other: the
// gold runs 120, 121, 116 and stays at 116.
TEST_F(UserCentreRoad, AStudentExchangesRegistersCancelsAndReadsTheMatches)
{
    Frame->Timer1Timer();
    ASSERT_EQ(Frame->gold, 120);
    // 30 wisdom for wisdom beans, 50 lucky beans for a gold coin.
    Frame->Edit5->setText(QStringLiteral("30"));
    // Spending 30 leaves 120 wisdom, so the seeded account starts from 150.
    Frame->Button9Click();
    EXPECT_EQ(Frame->selfZhihui, 120);
    EXPECT_EQ(Frame->zhdouText->text(), QStringLiteral("58"));
    // The row is chosen first, since the amount and the button after it belong to that exchange.
    Frame->DuihuanRowClick(4);
    Frame->Edit9->setText(QStringLiteral("50"));
    Frame->Image88Click();
    // 90 lucky beans less 50 leave 40, and the one coin bought raises the gold from 120 to 121.
    EXPECT_EQ(Frame->xydouText->text(), QStringLiteral("40"));
    EXPECT_EQ(Frame->gold, 121);
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{QStringLiteral("兑换成功！！"), QStringLiteral("兑换成功！！")}));
    // Counting fields from 0, gold 121 is field 5, the wisdom beans' 58 field 7 and the lucky
    // beans' 40 field 10, matching what the frame shows.
    EXPECT_TRUE(HomePage().startsWith(
        QStringLiteral("userinfo:2015-03-08`0`120`120`21`121`35`58`60`12`40`")));

    // The fee match: registering takes 5 gold, cancelling gives none back.
    Words.clear();
    // The first click on the status registers and the same click later cancels, so the order of
    // the two matters.
    Click(502, 3);
    EXPECT_EQ(Frame->gold, 116);
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("116"));
    EXPECT_EQ(Frame->gameList[size_t(Row(502))]->status, 1);
    EXPECT_TRUE(HomePage().contains(QStringLiteral("gamelist:502`")));
    // The first section call keeps what follows the match id; field 7 of that, counted from 0, is
    // the registration status.
    EXPECT_TRUE(HomePage().section(QStringLiteral("gamelist:502`"), 1).section(u'`', 7, 7) ==
                QLatin1String("1"));
    Click(502, 3);
    EXPECT_EQ(Frame->gameList[size_t(Row(502))]->status, 0);
    EXPECT_EQ(Frame->gold, 116);
    // Registering sends the new balance once. Cancelling changes no gold and adds no second word.
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 116")});
    EXPECT_TRUE(HomePage().startsWith(QStringLiteral("userinfo:2015-03-08`0`120`120`21`116`")));

    // The rules, and the results of the seeded matches.
    Click(502, 1);
    EXPECT_EQ(Frame->bisaiMemo->toPlainText(),
              QStringLiteral("十三路快棋赛：报名费5金币，限1000至4000分。"));
    // Match 506 has neither a description nor results, so it covers the fallback text of both
    // columns.
    Click(506, 1);
    EXPECT_EQ(Frame->bisaiMemo->toPlainText(), QStringLiteral("本场比赛暂无详细介绍!"));
    // On this match a status click opens the results instead of registering.
    Click(507, 3);
    EXPECT_FALSE(Frame->bisaijieguoLayout->isHidden());
    ASSERT_EQ(Frame->StringGrid1->rowCount(), 2);
    EXPECT_EQ(Frame->StringGrid1->item(1, 3)->text(), QStringLiteral("白胜3目半"));
    Click(506, 3);
    EXPECT_EQ(Frame->ssText->text(), QStringLiteral("本场比赛无对局结果!"));
}

// Moves the server's clock close to the threshold, registers, then ticks the countdown by hand
// across it. The start word must be sent once, not again on the ticks that follow.
TEST_F(UserCentreRoad, TheCountdownEntersTheRegisteredMatchOnceAt900)
{
    // Match 504 starts 1000 s after the server: 95 s later it is a few seconds over 900.
    ASSERT_TRUE(Server.AdvanceClock(95000));
    Frame->Timer1Timer();
    const int row = Row(504);
    ASSERT_GE(row, 0);
    // The reference is used after the click below, so registering has to update this entry in
    // place and not rebuild gameList.
    Tgame& match = *Frame->gameList[size_t(row)];
    // Strictly above 900, so that the crossing happens in the loop below; the upper bound of 905
    // keeps it within the first few ticks.
    ASSERT_GT(match.timeTostart, 900);
    ASSERT_LE(match.timeTostart, 905);
    Click(504, 3);
    ASSERT_EQ(match.status, 1) << MessageRecorder()->Texts().join(u'|').toStdString();
    // The match is played on the school-match link.
    EXPECT_EQ(match.port, QString::number(Server.Settings().SchoolMatchPort));
    EXPECT_FALSE(match.IP.isEmpty());
    // Built after the load because the address and port come from the match entry the server sent.
    const QString word =
        QStringLiteral("startgame %1`%2`504`周日晚间赛`1`").arg(match.IP, match.port);
    // At one second a tick, a start of 905 reaches 900 after 5 ticks, and the other 15 would show
    // a repeated word.
    for (int i = 0; i < 20; ++i)
        Frame->Timer3Timer();
    // Filtered because the load has put a gold word into the same list.
    EXPECT_EQ(Words.filter(QStringLiteral("startgame")), QStringList{word});
    EXPECT_EQ(MatchStatusText(match, 0, Frame->myScore).Text, QStringLiteral("进入比赛"));
}

// The reply claims success but has no number where the new balance belongs. The faulty text is
// tied to the registration page, so the start-up page still loads normally.
TEST_F(UserCentreRoad, ARegistrationReplyWithoutANumberChangesNothing)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/baoming.php&text=") +
                        EncodeQueryValue(QStringLiteral("success abc"))));
    Frame->Timer1Timer();
    // The load has sent its own gold word; clearing it lets the last check prove that the failed
    // registration sent none.
    Words.clear();
    Click(501, 3);
    // The failure is reported through the message box, while gold and status keep their loaded
    // values.
    EXPECT_TRUE(MessageRecorder()->Texts().contains(QStringLiteral("Error in clickUserItem")));
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("120"));
    EXPECT_EQ(Frame->gold, 120);
    EXPECT_EQ(Frame->gameList[size_t(Row(501))]->status, 0);
    EXPECT_TRUE(Words.isEmpty());
}

// The log belongs to another process and can lag behind the request. Waiting for the masked
// parameter first shows that the request has been logged, without which the absence of the
// password would prove nothing.
TEST_F(UserCentreRoad, TheServerNeverLogsThePassword)
{
    Frame->Timer1Timer();
    EXPECT_TRUE(WaitUntil([this] { return Server.Log().contains("myps=***"); }, 3000));
    EXPECT_FALSE(Server.Log().contains("pass3300"));
}

// Plays both students in turn on one server: stu3300 sends, then a second frame as stu3350 reads,
// answers and deletes. The last check takes field 13, counted from 0, of the page's first line,
// which holds the number of new messages.
TEST_F(UserCentreRoad, AMessageReachesAnotherStudentWhoAnswersAndDeletesIt)
{
    Frame->Timer1Timer();
    EXPECT_TRUE(Frame->tixingLayout->isHidden());
    // stu3300 answers the seeded message of stu3350 on its first page.
    Frame->Image42Click();
    ASSERT_EQ(Frame->MessageList.size(), 5u);
    EXPECT_EQ(Frame->Text20->text(), QStringLiteral("当前第1页/共3页"));
    // Looks the sender up by account instead of relying on a fixed row; the loop stops at the
    // first match.
    int row = -1;
    for (size_t i = 0; i < Frame->MessageList.size() && row < 0; ++i) {
        if (Frame->MessageList[i]->username == QLatin1String("stu3350"))
            row = int(i);
    }
    ASSERT_GE(row, 0);
    // Choosing to answer sets the recipient, which the send button below relies on.
    ClickPaged(TPagedKind::Messages, row, 0.775f);
    EXPECT_EQ(Frame->CurSendMessageUser, QStringLiteral("stu3350"));
    EXPECT_EQ(Frame->Text23->text(), QStringLiteral("小红"));
    Frame->Memo3->setPlainText(QStringLiteral("周六一起下棋"));
    Frame->Button6Click();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("信息发送成功！！")});

    // stu3350's next start-up shows the reminder with one new message.
    MessageRecorder()->Clear();
    // Replaces the first student's frame. The new one gets no send-out callback, so Words stays as
    // it was, and its load is run by hand without StartGetData.
    Frame = usercenter_headless::MakeFrame(Server.Settings(), Install.Path(), {});
    Frame->SetServerName(Server.Settings().MirrorHost(1));
    Frame->SetUserInfo(QStringLiteral("stu3350"), QStringLiteral("小红"), 0, 101,
                       QStringLiteral("pass3350"));
    Frame->Timer1Timer();
    ASSERT_FALSE(Frame->tixingLayout->isHidden());
    EXPECT_EQ(Frame->Text75->text(), QStringLiteral("你有1条新的留言"));
    EXPECT_TRUE(Frame->Text76->isHidden());
    // With the second reminder line hidden, the remaining one is placed at y 48.
    EXPECT_EQ(Frame->Text75->y(), 48);
    // The label is clicked through a mouse release sent straight to it, which is handled before
    // sendEvent returns.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Frame->Text75, &release);
    EXPECT_FALSE(Frame->MessageLayout->isHidden());
    ASSERT_EQ(Frame->MessageList.size(), 1u);
    EXPECT_EQ(Frame->MessageList[0]->content, QStringLiteral("周六一起下棋"));
    EXPECT_EQ(Frame->MessageList[0]->aliasname, QStringLiteral("小明"));
    ClickPaged(TPagedKind::Messages, 0, 0.775f);
    EXPECT_EQ(Frame->CurSendMessageUser, QStringLiteral("stu3300"));
    ClickPaged(TPagedKind::Messages, 0, 0.925f);
    // Deleting asks first and the recorder's default answer agrees, so the question and the
    // success text are recorded in that order.
    EXPECT_EQ(MessageRecorder()->Texts(), (QStringList{QStringLiteral("删除当前信息,是否继续?"),
                                                       QStringLiteral("消息删除成功！！")}));
    EXPECT_TRUE(Frame->MessageList.empty());
    EXPECT_FALSE(Frame->Layout66->isHidden());
    // Listed once, the message is no longer new.
    EXPECT_EQ(HomePage(QStringLiteral("stu3350"), QStringLiteral("pass3350"))
                  .section(QStringLiteral("\r\n"), 0, 0)
                  .section(u'`', 13, 13),
              QStringLiteral("0"));
}

// The diary opens without the start-up load. Pages hold five entries: 13 seeded ones make three
// pages, and the 14th still fits on the third.
TEST_F(UserCentreRoad, ADiaryEntryIsWrittenEditedPagedAndDeleted)
{
    Frame->Image41Click();
    ASSERT_EQ(Frame->rijiList.size(), 5u);
    EXPECT_EQ(Frame->ComboBox6->count(), 3);
    Frame->Button10Click();
    Frame->Memo5->setPlainText(QStringLiteral("今天学会了打劫。\n明天继续。"));
    Frame->Button11Click();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("日记发送成功！！")});
    ASSERT_FALSE(Frame->rijiList.empty());
    // The newest entry comes first, and its line break has survived the way to the server and
    // back.
    EXPECT_EQ(Frame->rijiList[0]->content, QStringLiteral("今天学会了打劫。\n明天继续。"));
    EXPECT_EQ(Frame->rijiItemList[0]->Height(), 80);
    EXPECT_EQ(Frame->ComboBox6->count(), 3);

    ClickPaged(TPagedKind::Diary, 0, 0.775f);
    // One button saves both new and edited entries; its changed text shows that the next click
    // will overwrite the chosen entry.
    EXPECT_EQ(Frame->Button11->text(), QStringLiteral("修改日记"));
    Frame->Memo5->setPlainText(QStringLiteral("改过的日记"));
    Frame->Button11Click();
    EXPECT_EQ(Frame->rijiList[0]->content, QStringLiteral("改过的日记"));

    // Fourteen entries now: the third page holds the four oldest.
    Frame->PageChosen(TPagedKind::Diary, 2);
    // PageChosen counts from 0, so 2 is shown as page 3. Of 14 entries the first two pages take 10
    // and leave 4.
    EXPECT_EQ(Frame->Text25->text(), QStringLiteral("当前第3页/共3页"));
    EXPECT_EQ(Frame->rijiList.size(), 4u);
    // Back to the first page, so that row 0 is the edited entry again before it is deleted.
    Frame->PageChosen(TPagedKind::Diary, 0);
    MessageRecorder()->Clear();
    ClickPaged(TPagedKind::Diary, 0, 0.925f);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("删除当前日记,是否继续?")});
    ASSERT_FALSE(Frame->rijiList.empty());
    EXPECT_NE(Frame->rijiList[0]->content, QStringLiteral("改过的日记"));
    // Deleting leaves 13 entries, so the next older one moves up and the first page is full again.
    EXPECT_EQ(Frame->rijiList.size(), 5u);
}

// Opens three read-only areas after one load: rankings, recent games and notices, the last with a
// different outcome for each kind of notice.
TEST_F(UserCentreRoad, RankingsRecentGamesAndNoticesOfASeededStudent)
{
    Frame->Timer1Timer();
    Frame->Image5Click();
    ASSERT_EQ(Frame->djpaihangList.size(), 11u);
    EXPECT_EQ(Frame->djpaihangList[0]->studentname, QStringLiteral("小明"));
    EXPECT_TRUE(Frame->djpaihangList[0]->isMyself);
    // The student's own row appears twice, in first place and again at index 10, so isMyself does
    // not mark a unique row.
    EXPECT_TRUE(Frame->djpaihangList[10]->isMyself);
    EXPECT_FALSE(Frame->djpaihangList[1]->isMyself);
    EXPECT_FALSE(Frame->zypaihangList.empty());
    EXPECT_EQ(Frame->djphListView->Count(), 11);

    Frame->Image40Click();
    EXPECT_FALSE(Frame->last20Layout->isHidden());
    EXPECT_TRUE(Frame->last20Text->toPlainText().contains(QStringLiteral("对手: 小红")));

    // A type-1 notice opens its text; the other scheme of a type-2 notice opens nothing.
    const auto title = [this](int32_t Id) {
        // Finds a notice by id and sets the mouse position before the click, which takes no
        // position itself. An id that is not listed is recorded as a failure and the test goes on.
        for (size_t i = 0; i < Frame->ptGGList.size(); ++i) {
            if (Frame->ptGGList[i]->gonggaoid == Id) {
                Frame->NoticeItemMouseMove(0.4f * float(Frame->Panel3->width()));
                Frame->clickNoticeItem(Frame->ptGGItemList[i]);
                return;
            }
        }
        ADD_FAILURE() << Id;
    };
    QStringList opened;
    // Stands in for the system's browser and reports success. It refers to a local list, so the
    // frame must not open an address once the test body has ended.
    Frame->OpenUrl = [&opened](const QString& Url) {
        opened << Url;
        return true;
    };
    title(43);
    EXPECT_TRUE(Frame->ggMemo->toPlainText().startsWith(QStringLiteral("寒假围棋冬令营")));
    title(45);
    title(44);
    // Checked after both clicks, so the single entry also shows that notice 45 added nothing.
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://127.0.0.1:8080/gonggao/44.htm")});
    // This notice leads to a course: it sets the course id and shows the course box instead of
    // opening an address.
    title(46);
    EXPECT_EQ(Frame->CurJxId, QStringLiteral("601"));
    EXPECT_FALSE(Frame->openjxLayout->isHidden());
}

TEST_F(UserCentreRoad, TheTeachingZoneListsTheSeededCoursesAndOpensOneWithAnId)
{
    Frame->Timer1Timer();
    Frame->Image8Click();
    ASSERT_EQ(Frame->jiaoxueList.size(), 3u);
    EXPECT_FALSE(Frame->jiaoxueLayout->isHidden());
    // As with the other lists, the mouse move has to come before the click to give it a position.
    const auto choose = [this](size_t Row) {
        Frame->JiaoxueItemMouseMove(0.3f * float(Frame->jiaoxueListView->width()));
        Frame->clickJiaoxueItem(Frame->jiaoxueItemList[Row]);
    };
    // The third course must leave the box closed. It is tried before the first one, because once
    // the box is open its hidden state could no longer be checked.
    choose(2);
    EXPECT_TRUE(Frame->openjxLayout->isHidden());
    choose(0);
    // The course the platform notice announces is the first seeded one.
    EXPECT_EQ(Frame->CurJxId, QStringLiteral("601"));
    EXPECT_EQ(Frame->Text65->text(), QStringLiteral("文件大小:  35 M"));
    EXPECT_FALSE(Frame->openjxLayout->isHidden());
    // Without a bound player the box says so and nothing fails.
    Frame->Image97Click();
    EXPECT_FALSE(Frame->kechengLayout->isHidden());
    // The missing player is reported inside the course box, so no message box may have been
    // recorded.
    EXPECT_TRUE(MessageRecorder()->Messages.isEmpty());
}

// Two replies replace the message page in turn: one whose page total is not a number, and one
// whose total is valid but far too large for a drop-down list.
TEST_F(UserCentreRoad, AMalformedPageLineAndAHugePageTotalAreHeldInBounds)
{
    ASSERT_TRUE(
        Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/mymessage.php&text=") +
                EncodeQueryValue(QStringLiteral("lylist:1`甲`a`12-01`一\r\nlypage:2`很多\r\n"
                                                "lylist:2`乙`b`12-02`二"))));
    Frame->Image42Click();
    // The message before the bad page line has been read and the one after it has not. The view
    // stays empty because reading stopped before it was filled.
    EXPECT_EQ(Frame->MessageList.size(), 1u);
    EXPECT_EQ(Frame->MessageListView->Count(), 0);
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/yhzx/mymessage.php&text=") +
                        EncodeQueryValue(QStringLiteral("lylist:1`甲`a`12-01`一\r\n"
                                                        "lypage:1`2000000000"))));
    Frame->GetMessageList();
    // The box is capped at 1000 entries while the label below still shows the full total. The
    // 2000000000 fits a signed 32-bit number, so it passes as a valid total and reaches the cap.
    EXPECT_EQ(Frame->ComboBox5->count(), 1000);
    EXPECT_EQ(Frame->Text20->text(), QStringLiteral("当前第1页/共2000000000页"));
    EXPECT_EQ(Frame->MessageListView->Count(), 1);
}

// Covers what the fixture leaves out: the page is made by the main window, gets its student from
// the login and loads on its own timer.
TEST(UserCentreShellRoad, TheNavigationBarOpensTheUserCentreWithTheSeededData)
{
    const QString data = devserver::test::SeedDir();
    TServedInstall site;
    ASSERT_TRUE(site.Start(data, {QStringLiteral("stu3300")})) << site.Fault.toStdString();
    // The binding of the program (apps/radiz/main.cpp).
    TClient client(site.Install.Path(), site.Server.Settings(), [](TForm2::TOptions& Options) {
        // Settings and folder are copied into the factory, since it is called later, when the page
        // is first opened, and must not depend on the options object still being there.
        Options.Pages.UserCentre = [Settings = Options.Settings,
                                    Folder = Options.ProgramFolder](QWidget* Parent) {
            return MakeUsercenterFrame(Parent, Settings, Folder);
        };
    });
    TForm2& form = client.Form();
    ASSERT_TRUE(client.LoginToHall(QStringLiteral("stu3300"))) << site.Server.Log().constData();
    form.resize(1600, 1000);
    // A child widget counts as visible only while its window is shown, so the visibility checks
    // below need this.
    form.show();
    form.Image12->OnClick();
    // The cast gives null when the page is missing or of another type, which the next assertion
    // catches before any use.
    auto* centre = dynamic_cast<TusercenterFrame*>(form.UserCentrePage());
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->username, QStringLiteral("stu3300"));
    // The start-up load runs on its own timer, 300 ms after the opening.
    EXPECT_TRUE(WaitPumping({&client}, [&] { return centre->goldText->text() == "120"; }));
    EXPECT_EQ(centre->schoolName->text(), QStringLiteral("北京市第一实验小学"));
    EXPECT_EQ(centre->ptGGListView->Count(), 7);
    EXPECT_TRUE(centre->ptGGListView->isVisible());
    // A second opening keeps the frame and its data.
    form.Image22->OnClick();
    form.Image12->OnClick();
    // Comparing addresses shows that the same frame came back; a rebuilt one could show the same
    // gold after loading again.
    EXPECT_EQ(form.UserCentrePage(), centre);
    EXPECT_EQ(centre->goldText->text(), QStringLiteral("120"));
}
