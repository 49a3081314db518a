// The teacher's student management against a scripted page helper: the page of students, the
// chooser with its filters, saving, removing and the message to all.

#include <QCoreApplication>

#include "client/history/studentF.h"
#include "client/history/tests/browserTestUtil.h"

using namespace history_test;

namespace {

// These paths must match character for character what the frame asks for user t1, because a
// scripted reply is tied to its full path.
const QString PageOne = QStringLiteral("/dudizuzaduz/yhzx/myxuesheng.php?myid=t1&page=1");
const QString Chooser = QStringLiteral("/dudizuzaduz/yhzx/xuesheng.php?myid=t1");

class StudentFrame : public BrowserFixture {
protected:
    // Frame is built on Settings and the page helper of the fixture, so the base set-up runs
    // first. TearDown goes the other way round: the frame goes while the helper it uses still
    // stands.
    void SetUp() override
    {
        BrowserFixture::SetUp();
        Frame = std::make_unique<history::TstudentFrame>(nullptr, Settings, Pages.Net());
        Frame->resize(1000, 700);
        Frame->Init();
        Frame->SetServername(QStringLiteral("web.test"));
        Frame->SetUserInfo(QStringLiteral("t1"), 23);
    }
    void TearDown() override
    {
        Frame.reset();
        BrowserFixture::TearDown();
    }
    // The reply is scripted before the call because opening the chooser sends its request at once.
    void OpenChooser(const QString& Reply)
    {
        Pages.Answer(Chooser, Reply);
        Frame->OpenChooser();
    }
    static QStringList Logins(const history::TStudentRows& Rows)
    {
        QStringList out;
        for (const auto& r : Rows)
            out << r->username;
        return out;
    }
    // Reads the rows the list displays, after the filters, while Logins reads everything a side
    // holds. Comparing the two shows that a filter hides rows without dropping them. Each list
    // item's Data points at its Tstudent.
    static QStringList Shown(const history::TChooserSide& Side)
    {
        QStringList out;
        for (int32_t i = 0; i < Side.Panel->List->Count(); ++i)
            out << static_cast<const Tstudent*>(Side.Panel->List->Items(i)->Data())->username;
        return out;
    }

    std::unique_ptr<history::TstudentFrame> Frame;
};

} // namespace

TEST(StudentLevels, ScoresAndBands)
{
    // The first steps are 1000 apart, and from index 2 on each step adds 200: index 14 gives 2100
    // + 12 * 200 = 4500.
    const std::pair<int, int> scores[] = {{0, 100},   {1, 1100},  {2, 2100},
                                          {3, 2300},  {14, 4500}, {17, 5100}, {23, 6300}};
    for (const auto& [index, score] : scores)
        EXPECT_EQ(history::LevelIndexToScore(index), score) << index;
    struct TBand {
        int A, B, Low, High;
    };
    // A band runs from 100 below the lower score to 99 above the higher one, in whichever order
    // the two levels come: 4500 and 5100 give 4400 to 5199. With index 23 at the top the upper end
    // is 10000 instead of 6399.
    const TBand bands[] = {
        {14, 17, 4400, 5199}, {17, 14, 4400, 5199}, {22, 23, 6000, 10000},
        {23, 22, 6000, 10000}, {0, 0, 0, 199},
    };
    for (const TBand& b : bands) {
        const auto [low, high] = history::LevelBand(b.A, b.B);
        EXPECT_EQ(low, b.Low) << b.A << "-" << b.B;
        EXPECT_EQ(high, b.High) << b.A << "-" << b.B;
    }
    Tstudent odd;
    odd.score = "abc";
    EXPECT_EQ(history::StudentScore(odd), 0);
}

TEST_F(StudentFrame, PageLoadsPromptAndChooser)
{
    // The reply "meiyou" stands for an empty list: the prompt takes the place of the student
    // panel.
    Pages.Answer(PageOne, "meiyou");
    Frame->GetData();
    EXPECT_FALSE(Frame->promptButton->isHidden());
    EXPECT_TRUE(Frame->studentPanel->isHidden());

    // One record a line, its fields parted by "`" with the name last. The line "stpage:1`3" means
    // page 1 of 3.
    Pages.Answer(PageOne, "st:s1`3k`4500`10`5`0`小一\r\nst:s2`1d`5100`3`3`0`小二\r\n"
                          "stpage:1`3\r\n");
    Frame->GetData();
    EXPECT_TRUE(Frame->promptButton->isHidden());
    EXPECT_FALSE(Frame->studentPanel->isHidden());
    ASSERT_EQ(Frame->studentList.size(), 2u);
    EXPECT_EQ(Frame->studentList[1]->aliasname, "小二");
    EXPECT_EQ(Frame->pageText->text(), "当前第1页/共3页");
    ASSERT_EQ(Frame->pageChooser->count(), 3);
    EXPECT_EQ(Frame->pageChooser->itemText(2), "第3页");
    // The chooser's index counts from 0. Index 0 is the page already shown and sends nothing,
    // while index 1 asks for page=2.
    const qsizetype before = Pages.Requests.size();
    Frame->PageChosen(0);
    EXPECT_EQ(Pages.Requests.size(), before);
    Frame->PageChosen(1);
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/yhzx/myxuesheng.php?myid=t1&page=2");

    // A failed load keeps the list and shows the tip.
    Frame->GetData();
    // No reply is scripted for page 2, so this load fails while the two rows of page 1 are still
    // held.
    EXPECT_EQ(Frame->tipPanel->Text(), "数据获取失败!请检查网络连接!!");
    EXPECT_EQ(Frame->studentList.size(), 2u);
}

TEST_F(StudentFrame, ChooserFiltersMovesAndSaves)
{
    // "stall" lines fill the left side and "st" lines the right. p1 comes in both, and the rating
    // "abc" of p4 sorts before 4400.
    OpenChooser("stall:p1`5000`甲\nstall:p2`4400`乙\nstall:p3`6100`丙丁\nstall:p4`abc`戊\n"
                "st:p1`5000`甲\nst:p9`3000`己\n");
    // p1 shows only on the right; both sides sorted by rating (a text counts as 0).
    EXPECT_EQ(Logins(Frame->AllSide.Rows), (QStringList{"p4", "p2", "p3"}));
    EXPECT_EQ(Logins(Frame->MySide.Rows), (QStringList{"p9", "p1"}));
    EXPECT_EQ(Shown(Frame->AllSide), (QStringList{"p4", "p2", "p3"}));

    // The band 3k to 1d, then the name filter; blanks and the hint filter nothing.
    Frame->AllSide.Mode->setCurrentIndex(1);
    // Indexes 17 and 14, higher level first, give the band 4400 to 5199. p2 with 4400 is just
    // inside, p4 with 0 and p3 with 6100 are outside.
    Frame->AllSide.From->setCurrentIndex(17);
    Frame->AllSide.To->setCurrentIndex(14);
    EXPECT_EQ(Shown(Frame->AllSide), QStringList{"p2"});
    Frame->AllSide.Mode->setCurrentIndex(0);
    Frame->AllSide.Name->setText("  ");
    Frame->RebuildSide(Frame->AllSide);
    EXPECT_EQ(Shown(Frame->AllSide).size(), 3);
    Frame->NameBoxLeft(Frame->AllSide.Name);
    Frame->NameBoxLeft(Frame->AllSide.Name); // blanks are not empty: the text stays
    Frame->AllSide.Name->setText("输入学生姓名查询");
    Frame->RebuildSide(Frame->AllSide);
    EXPECT_EQ(Shown(Frame->AllSide).size(), 3);
    // The blanks around the filter are cut off, and the rest may stand anywhere in a name: it
    // finds the second character of p3's.
    Frame->AllSide.Name->setText(" 丁 ");
    Frame->RebuildSide(Frame->AllSide);
    EXPECT_EQ(Shown(Frame->AllSide), QStringList{"p3"});

    // "全部添加>>" moves what the view shows.
    Frame->AddAll();
    // The name filter is still on, so only p3 moves. It lands by rating: 3000, 5000, 6100.
    EXPECT_EQ(Logins(Frame->MySide.Rows), (QStringList{"p9", "p1", "p3"}));
    EXPECT_EQ(Logins(Frame->AllSide.Rows), (QStringList{"p4", "p2"}));
    Frame->AllSide.Name->setText("输入学生姓名查询");
    Frame->RebuildSide(Frame->AllSide);

    // "添加>>" needs a selection.
    Frame->AddOne();
    EXPECT_EQ(Texts(), QStringList{"请先选中一个学生"});
    // The left side now holds p4 and p2, so item 1 is p2. Its 4400 puts it between p9 and p1 on
    // the right.
    Frame->AllSide.Panel->List->Selected = Frame->AllSide.Panel->List->Items(1);
    Frame->AddOne();
    EXPECT_EQ(Logins(Frame->AllSide.Rows), QStringList{"p4"});
    EXPECT_EQ(Logins(Frame->MySide.Rows), (QStringList{"p9", "p2", "p1", "p3"}));

    // Saving sends the names each followed by "`", then reloads the page.
    const QString save = "/dudizuzaduz/yhzx/glxuesheng.php?myid=t1&ft=1&stid=p9%60p2%60p1%60p3%60";
    // In the address each "`" is written as %60, also after the last name.
    Pages.Answer(save, "success");
    Frame->SaveChooser();
    EXPECT_TRUE(Frame->chooserPanel->isHidden());
    EXPECT_EQ(Pages.Requests.mid(Pages.Requests.size() - 2), (QStringList{save, PageOne}));

    // Emptied and saved: "no".
    Frame->OpenChooser(); // the lists keep their edits: no new request
    // The last request is still the reload of page one that followed the save.
    EXPECT_NE(Pages.Last(), Chooser);
    Frame->RemoveAll();
    EXPECT_TRUE(Frame->MySide.Rows.empty());
    Frame->SaveChooser();
    // An empty list is sent as the word "no". This path has no scripted reply, so the save also
    // ends in the failure tip.
    EXPECT_EQ(Pages.Last(), "/dudizuzaduz/yhzx/glxuesheng.php?myid=t1&ft=1&stid=no");
    EXPECT_EQ(Frame->tipPanel->Text(), "操作失败!请检查网络连接!!");
}

TEST_F(StudentFrame, RemovingAndMessaging)
{
    // The message on an empty page stops at once.
    Frame->ShowMessagePanel();
    EXPECT_EQ(Texts(), QStringList{"请先添加学生!!"});
    EXPECT_TRUE(Frame->messagePanel->isHidden());
    MessageRecorder()->Clear();

    // Opening and cancelling the chooser leaves p1 in MySide, which the check after the removal
    // needs.
    OpenChooser("stall:p2`4400`乙\nst:p1`5000`甲\n");
    Frame->CancelChooser();
    Pages.Answer(PageOne, "st:p1`1d`5000`1`1`0`甲\nstpage:1`1");
    Frame->GetData();

    // Removing asks first; "no" sends nothing, "yes" removes and reloads.
    MessageRecorder()->Answers = {mrNo, mrYes};
    // The first answer is no, so the count of requests must not change.
    const qsizetype before = Pages.Requests.size();
    Frame->RemoveStudent(*Frame->studentList[0]);
    EXPECT_EQ(Pages.Requests.size(), before);
    EXPECT_EQ(Texts().last(), "将 [甲] 从学生名单中删除,是否继续?");
    const QString remove = "/dudizuzaduz/yhzx/glxuesheng.php?myid=t1&ft=2&stid=p1";
    Pages.Answer(remove, "success");
    Frame->RemoveStudent(*Frame->studentList[0]);
    EXPECT_EQ(Pages.Requests.mid(Pages.Requests.size() - 2), (QStringList{remove, PageOne}));
    EXPECT_EQ(Logins(Frame->MySide.Rows), QStringList{"p1"}); // the chooser is untouched

    // The message: encoded, the text kept.
    Frame->ShowMessagePanel();
    EXPECT_FALSE(Frame->messagePanel->isHidden());
    Frame->messageEdit->setText(" 明天 上课&带棋 ");
    // The blanks at both ends are cut before sending, the inner one becomes %20, and "&" becomes
    // %26 so that it does not end the content parameter.
    const QString send = "/dudizuzaduz/yhzx/rijiliuyan.php?uid1=t1&uid2=all&content="
                         "%E6%98%8E%E5%A4%A9%20%E4%B8%8A%E8%AF%BE%26%E5%B8%A6%E6%A3%8B";
    Pages.Answer(send, "success");
    Frame->SendMessageToAll();
    EXPECT_EQ(Pages.Last(), send);
    EXPECT_EQ(Texts().last(), "信息发送成功！！");
    EXPECT_TRUE(Frame->messagePanel->isHidden());
    EXPECT_EQ(Frame->messageEdit->text(), " 明天 上课&带棋 ");
    // With its reply gone the same request fails. It can be sent again unchanged because the edit
    // kept its text.
    Pages.Replies.remove(send);
    Frame->SendMessageToAll();
    EXPECT_EQ(Frame->tipPanel->Text(), "留言发送失败!请检查网络连接!!");
}

TEST_F(StudentFrame, SchoolWithoutPupils)
{
    // For the chooser the same "meiyou" brings a message box and leaves the left side empty.
    OpenChooser("meiyou");
    EXPECT_EQ(Texts(), QStringList{"学校暂无学生!"});
    EXPECT_TRUE(Frame->AllSide.Rows.empty());
}
