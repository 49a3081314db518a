// The chat line, the incoming lines and the people list.
#include "fakeOwner.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include "common/myUtilsItems.h"

namespace room_test {
namespace {

// Drives a room through its fake owner and compares what comes out: the words sent, the log lines,
// the message boxes and the rows of the people list. The chat tests send through a helper that
// sets the target and the text, presses the button and takes the words produced. Taking words or
// boxes also empties their store, so a test drops what a join or a new game left there before it
// compares. Incoming traffic is fed as raw lines to the owner, and time passes just when a test
// advances the room's timers.
class ChatTest : public RoomTest {
protected:
    // Types Text and sends it with the target of Index.
    QStringList Say(const QString& Text, int Index = 0)
    {
        R().comboTextBox1->setCurrentIndex(Index);
        R().Edit1->setText(Text);
        R().Button1Click();
        return Owner->TakeWords();
    }
};

TEST_F(ChatTest, AStudentSeatTellsTheOpponent)
{
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    EXPECT_EQ(Say("你好"), QStringList{"TELLOPP 你好"});
    EXPECT_EQ(Owner->Log().last(), "你说：你好");
    EXPECT_TRUE(R().Edit1->text().isEmpty());
}

TEST_F(ChatTest, WordsByRoleModeAndTarget)
{
    struct Case {
        TAliasBoardType Mode;
        int Role;
        int Index;
        QStringList Words;
    };
    // The target index means something only together with role and mode: index 0 is KIBITZ for a
    // watcher and TELLOPP for a seat, while index 2 is ALLB for both. Role 0 may not comment while
    // watching, so its list is empty.
    const Case cases[] = {
        {taBTObserve, 0, 0, {}},
        {taBTObserve, 1, 0, {"KIBITZ 好棋"}},
        {taBTObserve, 1, 1, {"SCHOOLB 好棋"}},
        {taBTObserve, 2, 1, {"SCHOOLB 好棋"}},
        {taBTObserve, 2, 2, {"ALLB 好棋"}},
        {taBTSelfwhite, 1, 0, {"TELLOPP 好棋"}},
        {taBTSelfwhite, 3, 2, {"ALLB 好棋"}},
    };
    // A new owner for each case lets the role be set before the join and keeps the 3 s spacing of
    // one case from refusing the next.
    for (const Case& c : cases) {
        TFakeOwner owner;
        owner.Room->selfRoleID = c.Role;
        owner.Join(c.Mode, "B[QD];");
        owner.TakeWords();
        owner.Room->comboTextBox1->setCurrentIndex(c.Index);
        owner.Room->Edit1->setText("好棋");
        owner.Room->Button1Click();
        EXPECT_EQ(owner.TakeWords(), c.Words) << int(c.Mode) << " " << c.Role << " " << c.Index;
    }
    // A student watching is told so; a school teacher's third target does not exist.
    TFakeOwner student;
    student.Join(taBTObserve, "B[QD];");
    student.Room->Edit1->setText("好棋");
    student.Room->Button1Click();
    EXPECT_EQ(student.Log().last(), "学生不能评棋！");
    EXPECT_EQ(student.Room->comboTextBox1->count(), 1);
}

TEST_F(ChatTest, RefusalsKeepTheText)
{
    struct Case {
        QString Text;
        QString Box;
    };
    // 201 characters is one past the limit; the 200 sent after the loop shows that the limit
    // itself still passes.
    const Case cases[] = {
        {QString(201, u'好'), "聊天内容过长！"},
        {"你是sb", "请注意用词！"},
    };
    Owner->NewGame(taBTSelfblack);
    Owner->TakeWords();
    for (const Case& c : cases) {
        EXPECT_TRUE(Say(c.Text).isEmpty());
        EXPECT_EQ(TakeBoxes(), QStringList{c.Box});
        EXPECT_EQ(R().Edit1->text(), c.Text);
    }
    // No timer has advanced since the two refusals, so this also shows that a refused message does
    // not start the 3 s wait.
    EXPECT_EQ(Say(QString(200, u'好')).size(), 1);
    // Within 3 s the next message is refused and stays in the line.
    EXPECT_TRUE(Say("再来").isEmpty());
    EXPECT_EQ(TakeBoxes(), QStringList{"请不要频繁发送聊天信息！"});
    EXPECT_EQ(R().Edit1->text(), "再来");
    R().AdvanceTimers(3000);
    EXPECT_EQ(Say("再来"), QStringList{"TELLOPP 再来"});
    // Blank lines and the placeholder send nothing.
    R().AdvanceTimers(3000);
    // The wait has run out by now, so an empty result comes from the text itself; the missing box
    // confirms that no refusal was raised.
    EXPECT_TRUE(Say("   ").isEmpty());
    EXPECT_TRUE(Say("输入文字...").isEmpty());
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(ChatTest, TheIdleRoomDoesNotChat)
{
    EXPECT_TRUE(Say("你好").isEmpty());
    EXPECT_EQ(TakeBoxes(), QStringList{"只能在对局时发送聊天信息！"});
}

TEST_F(ChatTest, APhraseIsSentAsWrittenAndTheLineEmptied)
{
    Owner->NewGame(taBTSelfwhite);
    Owner->TakeWords();
    ASSERT_EQ(TMatchWindow::Phrases().size(), 12);
    // The phrase takes the same route to the opponent as typed text, without the test touching the
    // line or the target.
    R().SendPhrase(TMatchWindow::Phrases()[0]);
    EXPECT_EQ(Owner->TakeWords(), QStringList{"TELLOPP 见到你真高兴，请多指教"});
    EXPECT_TRUE(R().Edit1->text().isEmpty());
}

TEST_F(ChatTest, IncomingLines)
{
    Owner->Join(taBTObserve, "B[QD];");
    // The name must be known before the line arrives, because the log shows the name in place of
    // the id 7.
    Owner->People["7"].Name = "小明";
    Owner->Line("230007 7 12 " + Base64EncodeText("好棋"));
    EXPECT_EQ(Owner->Log().last(), "[小明的评论]:好棋");
    // Just the first space separates the name from the words: the later space stays, and so does
    // the markup, as plain text.
    R().AddKibitz("小明 好棋 <b>");
    EXPECT_EQ(Owner->Log().last(), "[小明的评论]:好棋 <b>");

    // Outside lines show only while the room is visible and in a game.
    R().hide();
    R().AddOutSpeaker("[学校公告]：放学");
    EXPECT_NE(Owner->Log().last(), "[学校公告]：放学");
    R().show();
    R().AddOutSpeaker("[学校公告]：放学");
    EXPECT_EQ(Owner->Log().last(), "[学校公告]：放学");
    // Ends the game while the room stays visible, so the next announcement is dropped for want of
    // a game alone.
    Owner->Line("240004 12 1");
    R().AddOutSpeaker("[系统公告]：维护");
    EXPECT_NE(Owner->Log().last(), "[系统公告]：维护");
}

using PeopleTest = RoomTest;

TEST_F(PeopleTest, ArrivalsAndDepartures)
{
    Owner->Join(taBTSelfblack, "B[QD];");
    Owner->People["me"] = {"me", "我", "2段", "1"};
    // Id 7 arrives twice but gets one row, so four lines give three rows.
    for (const char* id : {"7", "7", "8", "me"})
        Owner->Line(QStringLiteral("240006 12 ") + id);
    EXPECT_EQ(R().ObserverCount(), 3);
    // Only a teacher other than the user is announced.
    QStringList arrivals;
    for (const QString& line : Owner->Log())
        if (line.contains("进入对局室"))
            arrivals << line;
    EXPECT_EQ(arrivals, QStringList{"王老师 进入对局室"});
    EXPECT_EQ(R().ObserverRow("8")->UserName, "王老师");
    // Rows are 25 pixels high below a 1 pixel margin: index 1 lies at 1 + 25 = 26, and moves up to
    // 1 once row 0 has left.
    EXPECT_EQ(R().ObserverRow("8")->y(), 26);
    EXPECT_EQ(R().ObserverRow("8")->theIndex, 1);

    Owner->Line("240007 12 7");
    EXPECT_EQ(R().ObserverCount(), 2);
    EXPECT_EQ(R().ObserverRow("8")->y(), 1);
    EXPECT_EQ(R().ObserverRow("8")->theIndex, 0);
    Owner->Line("240007 12 8");
    EXPECT_EQ(Owner->Log().last(), "王老师离开对局室");
    // A departure that is not listed changes no row.
    Owner->Line("240007 12 9");
    EXPECT_EQ(R().ObserverCount(), 1);
    EXPECT_NE(R().ObserverRow("me"), nullptr);
}

TEST_F(PeopleTest, SelectionMarksOneRowAndScrollsItIntoView)
{
    // Shown, so that the list lays out its scroll range.
    Owner->Tab->resize(1012, 715);
    Owner->Tab->show();
    for (int k = 0; k < 12; ++k) {
        const QString id = QString::number(100 + k);
        Owner->People[id] = {id, "人" + id, "1级", "0"};
        Owner->Line("240006 12 " + id);
    }
    // A press at y = 60 falls in the row that spans 51 to 75, which is index 2, id 102.
    R().VertScrollBox1MouseDown(25 * 2 + 10);
    EXPECT_EQ(R().CurrentSelected, 2);
    EXPECT_TRUE(R().ObserverRow("102")->Selected());
    R().SelectObserverRow(11);
    EXPECT_FALSE(R().ObserverRow("102")->Selected());
    EXPECT_TRUE(R().ObserverRow("111")->Selected());
    QScrollBar* bar = R().VertScrollBox1->verticalScrollBar();
    const int view = R().VertScrollBox1->viewport()->height();
    const int top = R().ObserverRow("111")->y();
    // Row 11 starts at 1 + 11 * 25 = 276; both its top and its bottom edge must lie inside the
    // visible part, and the room's stored scroll position must agree with the bar.
    EXPECT_GE(top, bar->value());
    EXPECT_LE(top + 25, bar->value() + view);
    EXPECT_EQ(R().PositionYChanged, float(bar->value()));
    // Out of range or the selected row: nothing changes.
    R().VertScrollBox1MouseDown(25 * 40);
    R().SelectObserverRow(11);
    EXPECT_EQ(R().CurrentSelected, 11);
}

} // namespace
} // namespace room_test
