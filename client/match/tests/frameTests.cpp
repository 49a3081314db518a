// The frame: clock text, set-up, the pump on a scripted link, the link supervision, the
// countdown, readiness and the side list.

#include <QLabel>
#include <QPushButton>

#include "client/match/tests/schoolFixture.h"

namespace school_test {
namespace {

TEST(SchoolClock, SecondsToClockTextDropsTheSignAndKeepsLongHours)
{
    const struct {
        int32_t Seconds;
        const char* Text;
    } cases[] = {{3725, "01:02:05"}, {-65, "00:01:05"}, {0, "00:00:00"}, {360000, "100:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(school::SecondsToClockText(c.Seconds), QString::fromUtf8(c.Text)) << c.Seconds;
}

// Fixtures later in the program still find the recorder the program started with.
TEST(SchoolFixture, GivesBackTheMessageServiceItReplaced)
{
    TMessageService* const before = MessageService();
    ASSERT_NE(before, nullptr);
    {
        struct TRun : SchoolFrameTest {
            void TestBody() override {}
            void Run()
            {
                SetUp();
                EXPECT_EQ(MessageService(), &Messages);
                TearDown();
            }
        } run;
        run.Run();
    }
    EXPECT_EQ(MessageService(), before);
}

TEST_F(SchoolFrameTest, ThePumpTreatsOneLineATickAndHoldsLinesUntilTheUserList)
{
    Script->Reads.push_back("200002\r200003\r200004\r");
    for (int i = 0; i < 4; ++i)
        Frame->AdvanceTimers(25); // the login
    Script->Reads.push_back("260001 hello\r210003 --start--\r210003 " +
                            UserRow("me", "me").toLatin1() + "\r210003 --stop--\r");
    Frame->AdvanceTimers(50); // reads, hands the first line on: held
    EXPECT_TRUE(Chat().isEmpty());
    EXPECT_EQ(Frame->NotTreated.size(), 1u);
    for (int i = 0; i < 20; ++i)
        Frame->AdvanceTimers(25);
    ASSERT_EQ(Chat().size(), 1);
    EXPECT_EQ(Chat()[0], QStringLiteral("[系统公告]：hello"));
    EXPECT_TRUE(Frame->NotTreated.empty());

    Frame->Button2Click();
    Frame->AdvanceTimers(25);
    EXPECT_EQ(Script->Writes.last(), QByteArray("310006\r"));
    // The password goes to the login answer only.
    EXPECT_EQ(Sent().filter(QStringLiteral("pw")), QStringList{"300003 pw"});
}

TEST_F(SchoolFrameTest, SupervisionProbesAfterTwentySilentTicksAndClosesAfterTwentyMore)
{
    Line("210003 --start--");
    Tick3(19);
    EXPECT_FALSE(Sent().contains("360008"));
    Tick3(1);
    EXPECT_EQ(Sent().count("360008"), 1);
    EXPECT_TRUE(Frame->NowCheckNet);

    // A line in the next twenty ticks keeps the message away.
    Tick3(15);
    Line("220001 x");
    Tick3(19);
    EXPECT_TRUE(Messages.Messages.isEmpty());

    // The answer clears the probe; twenty silent ticks probe again, twenty more close.
    Line("260008");
    EXPECT_FALSE(Frame->NowCheckNet);
    EXPECT_EQ(Frame->checkCount, 0);
    Tick3(20);
    EXPECT_EQ(Sent().count("360008"), 2);
    Tick3(20);
    ASSERT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Messages.Messages[0].Text, QStringLiteral("和比赛大厅的连接已中断，请重新连接！"));
    EXPECT_EQ(Messages.Messages[0].Title, QStringLiteral("确认"));
    EXPECT_EQ(Words, QStringList{"CLOSE"});
    EXPECT_FALSE(Frame->Timer3->Enabled());

    // The link's own words show nothing once a lost-link message was shown.
    Line("DisConnect");
    EXPECT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Words.size(), 1);
}

TEST_F(SchoolFrameTest, ALostLinkIsToldOnceAndEndsInClose)
{
    Line("DisConnect");
    ASSERT_EQ(Messages.Texts(), QStringList{QStringLiteral("和比赛平台的连接已中断，请重新连接")});
    EXPECT_EQ(Words, QStringList{"CLOSE"});
    Line("Error");
    Line("DISCONNECT");
    EXPECT_EQ(Messages.Messages.size(), 1);
    EXPECT_EQ(Words.size(), 1);
}

TEST_F(SchoolFrameTest, TheCountdownShowsAndAsksForTheTimeEveryTenSeconds)
{
    Begin();
    Line("520001 0");
    EXPECT_FALSE(Frame->Panel9->isVisible());
    Frame->Timer6->Advance(12000);
    EXPECT_FALSE(Frame->Timer6->Enabled());

    Line("520001 65");
    EXPECT_TRUE(Frame->Panel9->isVisible());
    EXPECT_EQ(Frame->Label5->text(), "00:01:05");
    Frame->Timer4->Advance(1000);
    EXPECT_EQ(Frame->Label5->text(), "00:01:04");
    Frame->Timer6->Advance(9000);
    EXPECT_FALSE(Sent().contains("420001"));
    Frame->Timer6->Advance(1000);
    EXPECT_EQ(Sent().count("420001"), 1);

    // A pairing row seating the user hides it.
    Line("210007 me 我 5200 opp 对手 5200 0 0");
    EXPECT_FALSE(Frame->Panel9->isVisible());
    EXPECT_FALSE(Frame->Timer6->Enabled());
    EXPECT_TRUE(Frame->Panel8->isVisible());
}

TEST_F(SchoolFrameTest, TheReadyButtonHidesThePanelAndSendsReadiness)
{
    Begin();
    Line("210007 opp 对手 5200 me 我 5200 0 0");
    ASSERT_TRUE(Frame->Panel8->isVisible());
    Frame->Button2->click();
    EXPECT_FALSE(Frame->Panel8->isVisible());
    EXPECT_EQ(Sent().last(), "310006");
    Frame->Button1->click();
    EXPECT_EQ(Words, QStringList{"CLOSE"});
}

TEST_F(SchoolFrameTest, SetUserFileAndInitResetTheFrame)
{
    Frame->SetUserFile(QStringLiteral("2`3`0`"));
    EXPECT_EQ(Frame->qiziType, "23");
    EXPECT_FALSE(Frame->canPlayWav);
    Frame->SetUserFile(QStringLiteral("1`1`1`"));
    EXPECT_TRUE(Frame->canPlayWav);

    Begin();
    Line("260001 a");
    Line("260001 b");
    ASSERT_EQ(Frame->ChatInfoList.size(), 2u);
    // Items follow each other with a gap of 2; a re-layout closes the gaps.
    EXPECT_EQ(Frame->ChatInfoList[1]->y(), Frame->ChatInfoList[0]->height() + 2);
    Frame->LayoutChatLines();
    EXPECT_EQ(Frame->ChatInfoList[1]->y(), Frame->ChatInfoList[0]->height());
    Frame->Init();
    EXPECT_TRUE(Frame->ChatInfoList.empty());
}

TEST_F(SchoolFrameTest, HeldLinesAreCappedOldestFirst)
{
    for (int i = 0; i < school::TbisaiFrame::HeldLinesLimit + 5; ++i)
        Line(QStringLiteral("260001 n") + QString::number(i));
    EXPECT_EQ(int(Frame->NotTreated.size()), school::TbisaiFrame::HeldLinesLimit);
    EXPECT_EQ(Frame->NotTreated.front(), "260001 n5");
}

} // namespace
} // namespace school_test
