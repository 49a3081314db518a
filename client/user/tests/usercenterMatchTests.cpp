/*
 * Tests the match list of the user page: the text of its status column, the countdown, and what a
 * click on a row does. Become sets who the user is and Read feeds lines through ParseHomeReply.
 * Click moves the pointer first, because the frame takes the column from the last move and only
 * the row from the click. Page requests, message boxes and words to the shell are recorded, so a
 * test sets the reply before the click and reads the records after it.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableWidget>

#include "client/user/tests/usercenterTestUtil.h"
#include "platform/ui/messageBox.h"

using namespace usercenter_test;

namespace {

// One "gamelist" line: id, time to start, game type, fee, status, bounds, round, results.
QString MatchLine(int Id, int TimeToStart, int Type = 1, int Fee = 0, int Status = 0, int Low = 0,
                  int High = 9999, int Round = 1, int Results = 0)
{
    // An arg call fills the lowest placeholder number left, so the calls must stay in field order.
    // The id is used four times: id 5 also gives the name 赛5 and the field 805, which the
    // startgame word repeats.
    return QStringLiteral(
               "gamelist:%1`赛%1`10.0.0.%1`80%1`2026-12-19 14:00`%2`%3`%4`%5`%6`%7`%8`%9")
        .arg(Id)
        .arg(TimeToStart)
        .arg(Type)
        .arg(Fee)
        .arg(Status)
        .arg(Low)
        .arg(High)
        .arg(Round)
        .arg(Results);
}

class UsercenterMatch : public TFrameFixture {
protected:
    void SetUp() override
    {
        TFrameFixture::SetUp();
        MessageRecorder()->Clear();
        // With this default a registration goes on past its question; a No has to be queued
        // through Answers.
        MessageRecorder()->DefaultAnswer = mrNone;
        Become(0, 1500);
    }

    // A user of Role with Score, and the match lines read.
    void Become(int32_t Role, int32_t Score)
    {
        // May be called again within a test: the matches already read stay, and their statuses
        // follow the new role and score.
        Frame->SetServerName(QStringLiteral("web.host"));
        Frame->SetUserInfo(QStringLiteral("amy"), QString(), Role, 23, QStringLiteral("pw"));
        Frame->SetRankInfo(QStringLiteral("级`") + QString::number(Score));
    }
    void Read(const QStringList& Lines)
    {
        Frame->ParseHomeReply(Lines.join(QStringLiteral("\r\n")));
    }
    // A click on row Row in column Column (its x in the middle of the column).
    void Click(int Row, int Column)
    {
        const float w = float(Frame->gameListView->width());
        // The columns end at 0.07, 0.47, 0.82 and 1 of the width, so the first middle is 0.07 / 2
        // = 0.035 and the second (0.07 + 0.47) / 2 = 0.27.
        const float middles[4] = {0.035f, 0.27f, 0.645f, 0.91f};
        Frame->GameItemMouseMove(middles[Column] * w);
        Frame->clickUserItem(Frame->gameItemList[size_t(Row)]);
    }
    QString Status(int Row) const
    {
        return MatchStatusText(*Frame->gameList[size_t(Row)], Frame->myRoleid, Frame->myScore).Text;
    }
    QStringList Messages() const { return MessageRecorder()->Texts(); }
    QString Hint() const { return Frame->ssLayout->isHidden() ? QString() : Frame->ssText->text(); }
    QStringList StartWords() const { return Words.filter(QStringLiteral("startgame")); }
};

} // namespace

TEST(UsercenterMatchStatus, TheRulesInTheirOrder)
{
    struct TCase {
        int32_t TimeToStart, Results, Role, Score, Type, Status;
        const char* Text;
        bool Underlined;
    };
    // Results come first: published ones (2) even 5000 seconds before the start, otherwise once
    // more than 14400 have passed since it, unless Results is 1. From 900 on the match can be
    // entered, by a teacher and with type 0 too. Before that a teacher takes no part, and scores
    // outside 1000 to 4000 do not fit, while 1000 and 4000 themselves do. Among the rest, type 0
    // gives 准备中, and type 1 offers to cancel or to register, depending on Status.
    const TCase cases[] = {
        {-14401, 0, 0, 1500, 1, 0, "查看结果", true}, {-14400, 0, 0, 1500, 1, 0, "进入比赛", true},
        {5000, 2, 1, 1500, 0, 1, "查看结果", true},   {-20000, 1, 0, 1500, 1, 0, "进入比赛", true},
        {900, 0, 1, 1500, 0, 0, "进入比赛", true},    {901, 0, 1, 1500, 1, 0, "老师不参加", false},
        {901, 0, 0, 4001, 1, 0, "级别不符", false},   {901, 0, 0, 999, 1, 0, "级别不符", false},
        {901, 0, 0, 4000, 0, 0, "准备中", false},     {901, 0, 0, 1000, 1, 1, "取消报名", true},
        {901, 0, 0, 4000, 1, 0, "我要报名", true},    {901, 0, 6, 1500, 1, 0, "我要报名", true},
    };
    for (const TCase& c : cases) {
        Tgame game;
        game.timeTostart = c.TimeToStart;
        game.jieguoStatus = c.Results;
        game.gametype = c.Type;
        game.status = c.Status;
        game.lowScore = 1000;
        game.highScore = 4000;
        const TMatchStatusText s = MatchStatusText(game, c.Role, c.Score);
        EXPECT_EQ(s.Text, QString::fromUtf8(c.Text)) << c.TimeToStart << " " << c.Role;
        EXPECT_EQ(s.Underlined, c.Underlined) << c.Text;
    }
}

TEST(UsercenterMatchStatus, ColumnsIncludeBothEdgesAndNothingLiesPastTheLast)
{
    // With a width of 100 the edges lie at 7, 47 and 82 and belong to the column on their left, so
    // 7 is column 0 and 7.5 column 1. Outside 0 to 100 the answer is -1.
    const std::pair<float, int32_t> cases[] = {{0, 0},       {7, 0},  {7.5f, 1},  {47, 1},
                                               {47.5f, 2},   {82, 2}, {82.5f, 3}, {100, 3},
                                               {100.5f, -1}, {-1, -1}};
    for (const auto& [x, column] : cases)
        EXPECT_EQ(MatchColumnAt(x, 100), column) << x;
}

TEST_F(UsercenterMatch, AnEmptyListShowsTheNoMatchesLayer)
{
    Read({UserInfo()});
    EXPECT_FALSE(Frame->Layout149->isHidden());
    EXPECT_EQ(Frame->gameListView->Count(), 0);
    Read({MatchLine(1, 5000)});
    EXPECT_TRUE(Frame->Layout149->isHidden());
    ASSERT_EQ(Frame->gameListView->Count(), 1);
    EXPECT_EQ(Frame->gameItemList[0]->Height(), 30);
    EXPECT_EQ(Frame->gameItemList[0]->Width(), Frame->Panel1->width());
}

TEST_F(UsercenterMatch, TheCountdownEntersARegisteredUserOnceAt900)
{
    Read({MatchLine(1, 901, 1, 0, 1), MatchLine(2, 901), MatchLine(3, 5000)});
    EXPECT_EQ(Status(0), QStringLiteral("取消报名"));
    EXPECT_EQ(Status(1), QStringLiteral("我要报名"));
    // The text serves as a mark: a rebuilt list has items with an empty Text, so a mark that
    // survives means that nothing was rebuilt.
    Frame->gameItemList[0]->Text = QStringLiteral("old row");
    // 901 - 1 = 900 opens the match for rows 0 and 1, but only row 0 is registered (status 1), so
    // it alone sends startgame.
    Frame->Timer3Timer();
    EXPECT_EQ(Status(0), QStringLiteral("进入比赛"));
    EXPECT_EQ(Status(1), QStringLiteral("进入比赛"));
    EXPECT_EQ(Frame->gameList[2]->timeTostart, 4999);
    // The list was rebuilt.
    ASSERT_EQ(Frame->gameItemList.size(), 3u);
    EXPECT_TRUE(Frame->gameItemList[0]->Text.isEmpty());
    EXPECT_EQ(StartWords(), QStringList{QStringLiteral("startgame 10.0.0.1`801`1`赛1`1`")});
    Frame->gameItemList[0]->Text = QStringLiteral("old row");
    // The times go on to 899, 898 and 897. The word belongs to the crossing of 900, so it must not
    // be sent again.
    for (int i = 0; i < 3; ++i)
        Frame->Timer3Timer();
    EXPECT_EQ(StartWords().size(), 1);
    EXPECT_EQ(Frame->gameItemList[0]->Text, QStringLiteral("old row")); // nothing crossed
}

TEST_F(UsercenterMatch, ResultsShowFourHoursAfterTheStartOrOncePublished)
{
    // Row 0 is one second short of four hours (14400) after its start. Row 1 has yet to start, but
    // its results are published (2), so it shows them at once.
    Read({MatchLine(1, -14399), MatchLine(2, 3000, 1, 0, 0, 0, 9999, 1, 2)});
    EXPECT_EQ(Status(1), QStringLiteral("查看结果"));
    Frame->gameItemList[0]->Text = QStringLiteral("old row");
    Frame->Timer3Timer(); // -14400, and the published results' first tick
    EXPECT_EQ(Status(0), QStringLiteral("进入比赛"));
    EXPECT_TRUE(Frame->gameList[0]->hasChanged);
    EXPECT_TRUE(Frame->gameList[1]->hasChanged);
    EXPECT_TRUE(Frame->gameItemList[0]->Text.isEmpty());
    // At -14401 the limit is passed and the text turns. Neither match was registered for, so no
    // startgame is sent although row 0 could be entered.
    Frame->Timer3Timer();
    EXPECT_EQ(Status(0), QStringLiteral("查看结果"));
    EXPECT_TRUE(StartWords().isEmpty());
}

TEST_F(UsercenterMatch, RulesAreFetchedAndAnEmptyTextHasItsOwn)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php");
    Read({MatchLine(7, 5000)});
    // The tags must reach the memo as plain characters and not be read as markup; the line end
    // comes back from toPlainText as a single newline.
    Pages.Replies[page] = QStringLiteral("第一条\r\n<b>第二条</b>");
    Click(0, 1);
    EXPECT_EQ(Pages.Asked.last(),
              QStringLiteral("http://web.host:8080") + page + QStringLiteral("?id=7&t_id=1"));
    EXPECT_FALSE(Frame->guichengLayout->isHidden());
    EXPECT_EQ(Frame->Text6->text(), QStringLiteral("赛7"));
    EXPECT_EQ(Frame->bisaiMemo->toPlainText(), QStringLiteral("第一条\n<b>第二条</b>"));
    EXPECT_TRUE(Frame->bisaiMemo->isReadOnly());
    // The same row now gets another reply and shows it, so the rules are fetched anew at a click,
    // unlike the results, which are kept.
    Pages.Replies[page] = QString();
    Click(0, 1);
    EXPECT_EQ(Frame->bisaiMemo->toPlainText(), QStringLiteral("本场比赛暂无详细介绍!"));
    Pages.Fail = true;
    Click(0, 1);
    EXPECT_EQ(Hint(), QStringLiteral("数据获取失败!请检查网络连接!!"));
}

TEST_F(UsercenterMatch, ResultsAreFetchedOnceAndShownInTheGrid)
{
    const QString page = QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php");
    Read({MatchLine(17, 100, 1, 0, 0, 0, 9999, 3, 2), MatchLine(1, 100, 1, 0, 0, 0, 9999, 1, 2)});
    Pages.Replies[page] = QStringLiteral("小明`小红`黑胜\r\n小刚`小丽`白中盘胜");
    Click(0, 3);
    // This click finds the results kept from the first one and asks for no page. The lc of the
    // request is the round, 3.
    Click(0, 3);
    EXPECT_EQ(Pages.Asked, QStringList{QStringLiteral("http://web.host:8080") + page +
                                       QStringLiteral("?id=17&lc=3&t_id=3")});
    EXPECT_FALSE(Frame->bisaijieguoLayout->isHidden());
    EXPECT_EQ(Frame->Text8->text(), QStringLiteral("赛17"));
    QTableWidget* grid = Frame->StringGrid1;
    ASSERT_EQ(grid->rowCount(), 2);
    // Column 0 stays empty; the cells of a line, split at the backquote, start at column 1.
    EXPECT_EQ(grid->item(0, 0)->text(), QString());
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("小明"));
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("白中盘胜"));
    EXPECT_EQ(grid->item(1, 2)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("对局结果"));
    // Match 1 is not match 17's cache entry ("17`…"): it is fetched, and an empty reply says so.
    Pages.Replies[page] = QString();
    Click(1, 3);
    EXPECT_EQ(Pages.Asked.size(), 2);
    EXPECT_EQ(Hint(), QStringLiteral("本场比赛无对局结果!"));
    EXPECT_EQ(Frame->gameJieguoList->size(), 1);
    // An empty reply is not kept, so the page is asked again and results published later can still
    // appear.
    Click(1, 3);
    EXPECT_EQ(Pages.Asked.size(), 3);
}

TEST_F(UsercenterMatch, RegisteringPaysTheFeeAndCancellingKeepsTheGold)
{
    const QString join = QStringLiteral("/dudizuzaduz/yhzx/baoming.php");
    const QString leave = QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php");
    Read({UserInfo(), MatchLine(5, 5000, 1, 20)});
    // Drops what reading the lines may have sent, so that the list compared below holds the
    // registration's word alone.
    Words.clear();
    Pages.Replies[join] = QStringLiteral("success 150");
    Click(0, 3);
    EXPECT_EQ(Messages(),
              (QStringList{QStringLiteral("报名参加 [赛5] ,该比赛报名费为 20金币 ，是否继续？"),
                           QStringLiteral("报名成功！请准时参加比赛！")}));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_EQ(MessageRecorder()->Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(Pages.Asked.last(),
              QStringLiteral("http://web.host:8080") + join + QStringLiteral("?mid=5&myid=amy"));
    // The gold is the 150 of the reply and is not worked out here: 120 less the fee of 20 would
    // give 100.
    EXPECT_EQ(Frame->goldText->text(), QStringLiteral("150"));
    EXPECT_EQ(Frame->gold, 150);
    EXPECT_EQ(Words, QStringList{QStringLiteral("gold 150")});
    EXPECT_EQ(Frame->gameList[0]->status, 1);
    EXPECT_EQ(Status(0), QStringLiteral("取消报名"));

    MessageRecorder()->Clear();
    Pages.Replies[leave] = QStringLiteral("qxsuccess");
    Click(0, 3);
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("取消报名不返还报名金币,是否继续?"),
                                       QStringLiteral("取消报名成功！")}));
    EXPECT_EQ(Pages.Asked.last(),
              QStringLiteral("http://web.host:8080") + leave + QStringLiteral("?mid=5&myid=amy"));
    EXPECT_EQ(Frame->gameList[0]->status, 0);
    // The fee is not paid back, so the gold stays at 150 and no second gold word is sent.
    EXPECT_EQ(Frame->gold, 150);
    EXPECT_EQ(Words.size(), 1);

    // No ends the action; a free match asks its own question.
    MessageRecorder()->Clear();
    MessageRecorder()->Answers << mrNo;
    const qsizetype asked = Pages.Asked.size();
    Frame->gameList[0]->fee = 0;
    Click(0, 3);
    EXPECT_EQ(Messages(),
              QStringList{QStringLiteral("报名参加 [赛5] ,该比赛报名免费，是否继续？")});
    EXPECT_EQ(Pages.Asked.size(), asked);
}

TEST_F(UsercenterMatch, RegistrationRepliesAndRefusals)
{
    const QString join = QStringLiteral("/dudizuzaduz/yhzx/baoming.php");
    Read({UserInfo(), MatchLine(5, 5000, 1, 20)});
    Words.clear();
    // A number must follow the word: fail 0 to fail 6 have their own texts, fail 7 gets the
    // general one, and x, abc or no number at all ends in the error box. Another first word, as in
    // maybe 1, shows nothing after the question, which nullptr stands for.
    const std::pair<const char*, const char*> replies[] = {
        {"fail 0", "报名已截止，报名失败！"},         {"fail 1", "你的勇气值低于100，报名失败！"},
        {"fail 2", "金币不足，报名失败！"},           {"fail 3", "报名人数已满，报名失败！"},
        {"fail 4", "级别与比赛限制不符，报名失败！"}, {"fail 5", "你已报名，无需重复报名！"},
        {"fail 6", "你不能参加本次比赛，报名失败！"}, {"fail 7", "报名失败！"},
        {"fail x", "Error in clickUserItem"},         {"success abc", "Error in clickUserItem"},
        {"success", "Error in clickUserItem"},        {"maybe 1", nullptr},
    };
    for (const auto& [reply, box] : replies) {
        MessageRecorder()->Clear();
        Pages.Replies[join] = QString::fromUtf8(reply);
        Click(0, 3);
        QStringList expected{QStringLiteral("报名参加 [赛5] ,该比赛报名费为 20金币 ，是否继续？")};
        if (box)
            expected << QString::fromUtf8(box);
        EXPECT_EQ(Messages(), expected) << reply;
        // Gold and status may change only once the number has been read, so success abc leaves
        // both alone. A status of 1 would also make the next round ask about cancelling.
        EXPECT_EQ(Frame->goldText->text(), QStringLiteral("120")) << reply;
        EXPECT_EQ(Frame->gold, 120);
        EXPECT_EQ(Frame->gameList[0]->status, 0) << reply;
    }
    EXPECT_TRUE(Words.isEmpty());
    MessageRecorder()->Clear();
    Pages.Replies[join] = QString();
    Click(0, 3);
    EXPECT_EQ(Hint(), QStringLiteral("服务器故障，请稍后再试！"));
}

TEST_F(UsercenterMatch, WhoMayRegisterAndWhatOtherColumnsDo)
{
    const QString join = QStringLiteral("/dudizuzaduz/yhzx/baoming.php");
    Pages.Replies[join] = QStringLiteral("success 1");
    // Bounds 1000 to 1500: the user's 1500 may register, 1501 may not.
    Read({MatchLine(5, 5000, 1, 0, 0, 1000, 1500)});
    Click(0, 3);
    EXPECT_EQ(Pages.Asked.size(), 1);
    // The success above has set the status to 1. It is put back because the later checks need an
    // unregistered match; a registered one would offer 取消报名.
    Frame->gameList[0]->status = 0;
    Become(0, 1501);
    EXPECT_EQ(Status(0), QStringLiteral("级别不符"));
    Click(0, 3);
    EXPECT_EQ(Pages.Asked.size(), 1);
    // The picture and the time columns, and the space past the last column, do nothing.
    Become(0, 1500);
    MessageRecorder()->Clear();
    Click(0, 0);
    Click(0, 2);
    Frame->GameItemMouseMove(float(Frame->gameListView->width()) + 1);
    EXPECT_EQ(Frame->CurGameColumnSelect, -1);
    Frame->clickUserItem(Frame->gameItemList[0]);
    EXPECT_EQ(Pages.Asked.size(), 1);
    EXPECT_TRUE(Messages().isEmpty());
    // A teacher's "老师不参加" does nothing; a parent sees the statuses and cannot register;
    // an account under a penalty cannot even read the rules.
    for (int32_t role : {1, 6, 5}) {
        Become(role, 1500);
        EXPECT_EQ(Status(0), role == 1 ? QStringLiteral("老师不参加") : QStringLiteral("我要报名"));
        Click(0, 3);
        EXPECT_EQ(Pages.Asked.size(), 1) << role;
        EXPECT_TRUE(Messages().isEmpty()) << role;
    }
    // Role 5 is still in force from the end of the loop, so here the rules column is refused.
    Click(0, 1);
    EXPECT_EQ(Pages.Asked.size(), 1);
    // "进入比赛" sends the shell into the match, for a teacher too.
    Become(1, 1500);
    // The time is set directly and no tick crosses 900, so the start word can come from the click
    // alone.
    Frame->gameList[0]->timeTostart = 900;
    Click(0, 3);
    EXPECT_EQ(StartWords(), QStringList{QStringLiteral("startgame 10.0.0.5`805`5`赛5`1`")});
}

TEST_F(UsercenterMatch, ThePainterColoursRowsAndTheHeader)
{
    Picture(QStringLiteral("b2"), 0xFF00FF00);
    Frame->show();
    Read({MatchLine(1, 5000), MatchLine(2, 5000), MatchLine(3, 5000)});
    TSelfListView* list = Frame->gameListView;
    const auto pixel = [list](float Fraction, int Y) {
        return list->grab().toImage().pixel(int(Fraction * float(list->width())), Y);
    };
    EXPECT_EQ(pixel(0.5f, 3), 0xFFDADBDDu);      // the header
    // The header is 26 high and a row 30, so the rows start at 26, 56 and 86.
    EXPECT_EQ(pixel(0.5f, 26 + 2), 0xFFFFFFFFu); // row 0, white
    EXPECT_EQ(pixel(0.5f, 56 + 2), 0xFFE6E6E6u); // row 1
    // The flag is 20 wide and centred in the first column: on a list 400 wide that is (28 - 20) /
    // 2 = 4. In a row of 30 it starts (30 - 20) / 2 = 5 below the top.
    const int flagX = int(std::lround((0.07 * list->width() - 20) / 2));
    EXPECT_EQ(list->grab().toImage().pixel(flagX + 2, 26 + 5 + 2), 0xFF00FF00u);
    // The pointer over row 1, then a click selecting row 2.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 56 + 10), QPointF(10, 56 + 10), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    EXPECT_EQ(list->MouseInItem, Frame->gameItemList[1]);
    EXPECT_EQ(Frame->CurGameColumnSelect, 0);
    EXPECT_EQ(pixel(0.5f, 56 + 2), 0xFFDD8866u);
    const QPointF at(0.6 * list->width(), 86 + 10);
    // The move has to come before the release: it sets column 2 for the click and takes the hover
    // colour off row 1.
    QMouseEvent over(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &over);
    EXPECT_EQ(Frame->CurGameColumnSelect, 2);
    QMouseEvent up(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(list->Selected, Frame->gameItemList[2]);
    // The pointer is over row 2 as well, so this colour shows that selection wins over hover.
    EXPECT_EQ(pixel(0.5f, 86 + 2), 0xFFEFAB28u);
    EXPECT_EQ(pixel(0.5f, 56 + 2), 0xFFE6E6E6u); // the pointer left row 1
    EXPECT_TRUE(Pages.Asked.isEmpty());          // the time column does nothing
}
