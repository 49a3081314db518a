// The detail pane of the chat tool's main window: a person's details (request 31 and the
// three pages), the fetch that gets no answer, the seven-day record, the school and class
// nodes, and watching the person's game.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "chat/FrameGroupList.h"
#include "chat/FrameLookOn.h"
#include "chat/FrameMemberShow.h"
#include "chat/chatMain.h"
#include "chat/tests/chatMainSupport.h"
#include "platform/os/process.h"

namespace {

using namespace chat;
using namespace chat::test;

// Requests are compared as hex text: 04, then the request number, then little-endian operands.
// 041fea030000 is request 31 (0x1f) for person 1002 (0x03ea).
class ChatDetail : public testing::Test {
protected:
    TWindowFixture t;
    // Not owned here: it points to the window opened by t and is set before each test body runs.
    TForm2* f = nullptr;
    QStringList Logged;

    void SetUp() override
    {
        f = &t.Open();
        f->Log = [this](const QString& Line) { Logged << Line; };
        // Waiting for this frame ensures the start-up traffic has begun. A fatal failure in SetUp
        // makes GoogleTest skip the test body.
        ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    }
    // Counts whole frames equal to Hex among those sent so far in the test, so a repeated request
    // shows up as 2.
    int requests(const QString& Hex) const { return int(t.Sent().count(Hex)); }
};

TEST_F(ChatDetail, ASecondPersonWaitsForTheFirstFetchAndTheFetchTimesOut)
{
    TSelfUserObj& a = t.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
    TSelfUserObj& b = t.Member(1003, QStringLiteral("stu1003"), QStringLiteral("小红"));
    f->ShowRightLayout(a);
    // False means that a fetch is under way. Until ShowUserInfo or the timer sets it again, the
    // pane accepts no other person who needs the same display.
    EXPECT_FALSE(f->isLoadUserInfo);
    EXPECT_FALSE(f->userinfoloadingLabel->isHidden());
    EXPECT_EQ(f->Text2->text(), QStringLiteral("小刚"));
    EXPECT_EQ(f->RName->text(), QStringLiteral("姓名：小刚[5级]"));
    ASSERT_TRUE(t.WaitSent(QStringLiteral("041fea030000")));
    f->ShowRightLayout(b);
    // The call for b was ignored, not queued: a stays shown, and b has to be shown again later.
    EXPECT_EQ(f->State.ShownNode, &a);
    EXPECT_TRUE(f->UserInfoTimer.isActive());
    EXPECT_EQ(f->UserInfoTimer.interval(), 5000);

    // No answer in time: the labels keep what they had, the pane takes the next person.
    f->RSex->setText(QStringLiteral("before"));
    // Calls the timer's handler directly, so the test does not have to sit through the 5000
    // milliseconds.
    f->UserInfoTimerTimer();
    EXPECT_TRUE(f->isLoadUserInfo);
    EXPECT_TRUE(f->userinfoloadingLabel->isHidden());
    EXPECT_EQ(f->RSex->text(), QStringLiteral("before"));
    f->ShowRightLayout(b);
    EXPECT_EQ(f->State.ShownNode, &b);
    ASSERT_TRUE(t.WaitSent(QStringLiteral("041feb030000")));

    // The first answer, late: kept with its person, not shown over the second one.
    t.Replies.insert(QStringLiteral("/teacherAdmin/GetChuangguan.php"), "3 4");
    f->ShowUserInfo(a);
    EXPECT_TRUE(a.isReadUserInfo);
    // The page text "3 4" was read into a, although b is the person on display.
    EXPECT_EQ(a.daguan, 3);
    EXPECT_NE(f->chuangguanLabel->text(), QStringLiteral("闯 关 数：第3大关，4小关"));
    // Handling the late answer must not send a second request for a.
    EXPECT_EQ(requests(QStringLiteral("041fea030000")), 1);
}

TEST_F(ChatDetail, TheAnswerReadsThePagesAndFillsTheLabels)
{
    // The level page gives two numbers separated by a space, and a part that is no number counts
    // as 0: "12 abc" becomes 12 and 0. A login page that says "wu" turns into a fixed sentence,
    // while other text is shown as received.
    struct TCase {
        QByteArray Level;
        QByteArray Login;
        int Big, Small;
        const char16_t* LastLogin;
    } cases[] = {
        {"12 abc", "wu", 12, 0, u"三天内未登录"},
        {"7 3", "2024-03-15 09:00", 7, 3, u"2024-03-15 09:00"},
        {"x", "\xd7\xf2\xcc\xec", 0, 0, u"昨天"}, // the reply in code page 936
    };
    int id = 2000;
    for (const TCase& c : cases) {
        // A new id per case gives a person who has not been fetched, so nothing read in the case
        // before can leak in.
        ++id;
        TSelfUserObj& m = t.Member(id, QStringLiteral("s%1").arg(id), QStringLiteral("某"));
        m.FSex = 1;
        m.Fbrave = 42;
        m.FBirthday = QDateTime(QDate(2015, 6, 1), QTime(0, 0));
        t.Replies.insert(QStringLiteral("/teacherAdmin/GetChuangguan.php"), c.Level);
        t.Replies.insert(QStringLiteral("/tarno/getLastLogin.php"), c.Login);
        f->ShowRightLayout(m);
        // Plays the arrival of the answer to request 31. It also sets isLoadUserInfo again,
        // without which the next case would be ignored.
        f->ShowUserInfo(m);
        EXPECT_TRUE(f->isLoadUserInfo);
        EXPECT_TRUE(f->userinfoloadingLabel->isHidden());
        EXPECT_EQ(m.daguan, c.Big) << c.Level.constData();
        EXPECT_EQ(m.xiaoguan, c.Small) << c.Level.constData();
        EXPECT_EQ(m.lastLoginDate, QString::fromUtf16(c.LastLogin));
        EXPECT_EQ(f->RSex->text(), QStringLiteral("性别：女"));
        EXPECT_EQ(f->shengriLabel->text(), QStringLiteral("生日：2015-06-01"));
        EXPECT_EQ(f->chuangguanLabel->text(),
                  QStringLiteral("闯 关 数：第%1大关，%2小关").arg(c.Big).arg(c.Small));
        EXPECT_EQ(f->yongqiLabel->text(), QStringLiteral("勇 气 值：42"));
        EXPECT_EQ(f->lastLoginLabel->text(),
                  QStringLiteral("最后一次登录时间：") + QString::fromUtf16(c.LastLogin));
        EXPECT_TRUE(f->SkinFMXButton33->isHidden()); // a student looks
    }
    // Pages that cannot be read leave the fields as they were.
    t.Replies.clear();
    TSelfUserObj& m = *f->State.SchoolUserList.Find(QString::number(id));
    // Puts the last person back to the unfetched state, so the call below handles it like a first
    // answer, now with no pages to read.
    m.isReadUserInfo = false;
    f->ShowUserInfo(m);
    EXPECT_EQ(m.daguan, 0);
    // Still the text from the last case, since the failed page must not clear it.
    EXPECT_EQ(m.lastLoginDate, QStringLiteral("昨天"));
    // A teacher may edit; a person fetched before is shown without a request.
    f->State.SelfUser->RoleId = 1;
    // The last id is 2003, or 0x07d3, so the expected frame is 041fd3070000.
    const QString asked =
        QStringLiteral("041f") + QString::fromLatin1(TBody().U32(uint32_t(id)).Bytes().toHex());
    ASSERT_TRUE(t.WaitSent(asked));
    f->ShowRightLayout(m);
    EXPECT_FALSE(f->SkinFMXButton33->isHidden());
    EXPECT_TRUE(f->isLoadUserInfo);
    // The condition is never true, so this spends the full 150 milliseconds, time in which an
    // unwanted second request would turn up.
    loopback::WaitUntil([] { return false; }, 150);
    EXPECT_EQ(requests(asked), 1);
}

TEST_F(ChatDetail, PageValuesArePercentEncodedOnTheirHosts)
{
    // An ampersand left as it is would end the value and start another parameter, and a space does
    // not belong in an address.
    TSelfUserObj& m = t.Member(1002, QStringLiteral("a&b c"), QStringLiteral("小刚"));
    f->ShowRightLayout(m);
    f->ShowUserInfo(m);
    // The order is fixed: ShowRightLayout reads the play record, then ShowUserInfo reads the level
    // and the last login, the latter from a different host.
    ASSERT_EQ(t.Pages.size(), 3) << t.Pages.join(u'\n').toStdString();
    EXPECT_TRUE(t.Pages[0].startsWith(u"http://127.0.0.8:"));
    EXPECT_TRUE(t.Pages[0].endsWith(u"/teacherAdmin/GetPlayRecordPc.php?username=a%26b%20c"));
    EXPECT_TRUE(t.Pages[1].endsWith(u"/teacherAdmin/GetChuangguan.php?username=a%26b%20c"));
    EXPECT_TRUE(t.Pages[2].startsWith(u"http://127.0.0.9:"));
    EXPECT_TRUE(t.Pages[2].endsWith(u"/tarno/getLastLogin.php?f_userid=a%26b%20c"));
}

TEST_F(ChatDetail, TheSevenDayRecordDrawsOneColumnADay)
{
    TSelfUserObj& a = t.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
    TSelfUserObj& b = t.Member(1003, QStringLiteral("stu1003"), QStringLiteral("小红"));
    t.Replies.insert(QStringLiteral("/teacherAdmin/GetPlayRecordPc.php"),
                     "1\xd4\xc2 3 1\n2 0 0\n3 1 2\n4 5 5\n5 2 0\n6 0 1\n7 9 9");
    // Each line of the page is one day: its label, the games won and the games lost.
    f->ShowRightLayout(a);
    ASSERT_EQ(f->PlayRecordColumns.size(), 7u);
    // Columns are 70 wide with a gap of 10, so the seventh starts at 480 and covers pixels up to
    // 549.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f->PlayRecordColumns[size_t(i)]->geometry(), QRect(80 * i, 0, 70, 90)) << i;
    // The seventh day stands inside the pane, as far from its right edge as the first from
    // its left.
    const QRect last = f->PlayRecordColumns[6]->geometry().translated(f->PlayRecordLayout->pos());
    // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
    // the extra 1.
    EXPECT_EQ(f->RLayout2->width() - 1 - last.right(), f->PlayRecordLayout->x());
    const auto texts = [](QWidget* Column) {
        QStringList out;
        for (QLabel* l : Column->findChildren<QLabel*>())
            out << l->text();
        return out;
    };
    EXPECT_EQ(
        texts(f->PlayRecordColumns[0]),
        (QStringList{QStringLiteral("胜：3"), QStringLiteral("负：1"), QStringLiteral("1月")}));
    const QString style = f->PlayRecordColumns[0]->findChildren<QLabel*>()[0]->styleSheet();
    EXPECT_TRUE(style.contains(u"#0773cc")) << style.toStdString();
    EXPECT_EQ(a.FPlsyRecordList.Count(), 7);

    // No answer came for a, so the lock is released by hand; otherwise the pane would ignore b.
    f->isLoadUserInfo = true;
    // A record already held by the person replaces the page. Five lines give five columns, where a
    // had seven.
    b.FPlsyRecordList.SetText(QStringLiteral("a 1 1\nb 1 1\nc 1 1\nd 1 1\ne 1 1"));
    const int asked = int(t.Pages.size());
    f->ShowRightLayout(b);
    EXPECT_EQ(f->PlayRecordColumns.size(), 5u);
    // Counting the direct children shows that the seven old columns were removed, not merely
    // dropped from the vector.
    EXPECT_EQ(f->PlayRecordLayout->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), 5);
    EXPECT_EQ(int(t.Pages.size()), asked); // read once a run

    // A page that cannot be read draws nothing, not the record shown before.
    f->isLoadUserInfo = true;
    t.Replies.clear();
    f->ShowRightLayout(t.Member(1004, QStringLiteral("stu1004"), QStringLiteral("小华")));
    EXPECT_TRUE(f->PlayRecordColumns.empty());
}

TEST_F(ChatDetail, TheWatchButtonNeedsBothGameIds)
{
    struct TCase {
        // Both ids must be above zero: 3 and 9 show the button, while 0 on either side or a server
        // of -1 hides it.
        int16_t Server, Game;
        bool Shown;
    } cases[] = {{3, 9, true}, {3, 0, false}, {0, 9, false}, {-1, 9, false}};
    int id = 3000;
    for (const TCase& c : cases) {
        ++id;
        TSelfUserObj& m = t.Member(id, QStringLiteral("w%1").arg(id), QStringLiteral("某"));
        // Marked as fetched, so no request goes out and the pane is free for the next case.
        m.isReadUserInfo = true;
        m.FNowServerID = c.Server;
        m.FNowGameID = c.Game;
        f->ShowRightLayout(m);
        EXPECT_EQ(!f->LookOnBtn->isHidden(), c.Shown) << c.Server << " " << c.Game;
    }
}

TEST_F(ChatDetail, WatchingStartsInTheBoardAndStopsWithRequest46)
{
    TSelfUserObj& m = t.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
    m.isReadUserInfo = true;
    // Stopping sends request 46 even when the watch had not started.
    m.FNowServerID = 3;
    m.FNowGameID = 9;
    f->ShowRightLayout(m);
    // 042e03000900 is request 46 with server 3 and game 9, both as 16-bit numbers.
    f->ReturnButtonClick();
    ASSERT_TRUE(t.WaitSent(QStringLiteral("042e03000900")));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("小刚"));

    f->LookOnBtnClick();
    ASSERT_TRUE(f->WatchFrame);
    EXPECT_EQ(f->WatchFrame->parentWidget(), f->BoardLayout);
    EXPECT_FALSE(f->BoardLayout->isHidden());
    EXPECT_FALSE(f->ReturnButton->isHidden());
    EXPECT_EQ(f->Text2->text(), QStringLiteral("观战室"));
    // Request 45 (0x2d) starts the watch with the same two ids that request 46 uses to stop it.
    ASSERT_TRUE(t.WaitSent(QStringLiteral("042d03000900")));
    EXPECT_EQ(Logged, QStringList{QStringLiteral("LookOn::3,9")});
    TGameLookOnFrame* frame = f->WatchFrame;
    f->LookOnBtnClick();
    EXPECT_EQ(f->WatchFrame, frame); // made once

    // Showing the person again stops the watch first.
    f->WatchFrame->FNowServerID = 3;
    f->ShowRightLayout(m);
    EXPECT_TRUE(f->BoardLayout->isHidden());
    EXPECT_EQ(f->WatchFrame->FNowServerID, 0);
    // The expected count is 2 because the early ReturnButtonClick already sent the same frame.
    ASSERT_TRUE(loopback::WaitUntil([&] { return requests(QStringLiteral("042e03000900")) == 2; }));

    // Without a game nothing starts.
    m.FNowGameID = 0;
    f->LookOnBtnClick();
    EXPECT_TRUE(f->BoardLayout->isHidden());
}

TEST_F(ChatDetail, TheSchoolGroupAndAClassGoToTheirPanes)
{
    auto school = std::make_unique<TSelfUserObj>();
    school->Fid = 900;
    // FType decides which pane opens: 3 for the school node, 2 for a class.
    school->FType = 3;
    // The list takes over the object and returns a reference, so s and c remain usable after the
    // move.
    TSelfUserObj& s = f->State.GroupObjList.Add(QStringLiteral("ss900"), std::move(school));
    auto cls = std::make_unique<TSelfUserObj>();
    cls->Fid = 12;
    cls->FType = 2;
    TSelfUserObj& c = f->State.GroupObjList.Add(QStringLiteral("12"), std::move(cls));
    f->HideLoadingLayout();

    // Not an administrator: the roster tab.
    f->ShowRightLayout(s);
    EXPECT_TRUE(f->SkinFMXRadioButton2->isChecked());
    EXPECT_TRUE(f->SchoolShowLayout->isHidden());

    f->State.SelfUser->isadmin = true;
    f->ShowRightLayout(s);
    EXPECT_FALSE(f->SchoolShowLayout->isHidden());
    EXPECT_FALSE(f->SkinFMXPanel5->isHidden());
    // The panes exclude one another: opening the school hides the person's pane, and opening the
    // class below hides the school.
    EXPECT_TRUE(f->RLayout2->isHidden());

    f->ShowRightLayout(c);
    EXPECT_EQ(f->CurrentShowClassID, 12);
    EXPECT_EQ(f->CurrentShowClass, &c);
    EXPECT_FALSE(f->ClassShowLayout->isHidden());
    EXPECT_TRUE(f->SchoolShowLayout->isHidden());
}

TEST_F(ChatDetail, TheHistoryOfTheShownPersonAndAStudentTile)
{
    TSelfUserObj& m = t.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
    m.isReadUserInfo = true;
    f->State.SelfUser->RoleId = 1;
    f->State.SelfUser->FSchoolId = 900;
    // An empty file stands where the history program is looked for; the start is recorded in
    // t.Starts and not carried out.
    QFile exe(ProgramExecutable(t.Folder(), QStringLiteral("history")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    f->SkinFMXButton22Click(); // nothing shown yet
    EXPECT_TRUE(t.Starts.isEmpty());
    // A click without a person must be ignored; the next one sets both CurentUser and the shown
    // node.
    f->ListView_StudentClickItem(nullptr);
    f->ListView_StudentClickItem(&m);
    EXPECT_EQ(f->CurentUser, &m);
    EXPECT_EQ(f->State.ShownNode, &m);
    f->SkinFMXButton22Click();
    ASSERT_EQ(t.Starts.size(), 1);
    // Role 1 and school 900 set above reappear in the arguments, followed by the shown person's
    // account, name and level. Just the beginning is compared, as more text may follow.
    EXPECT_TRUE(
        t.Starts[0].startsWith(QStringLiteral("history|me7`1`900``stu1002`小刚`5级`-1|pw7|")));
}

} // namespace
