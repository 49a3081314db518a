// The student information editor of the chat tool's main window: the search by name, the
// loading note while a chosen student's details come, the member editor's checks, the page of
// the administration web host and the record that follows only its confirmation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "chat/chatMain.h"
#include "chat/tests/chatMainSupport.h"
#include "platform/rtl/encoding.h"

namespace {

using namespace chat;
using namespace chat::test;

// Serves both as the key of the prepared reply in t.Replies and as the path that ModifyRequests
// counts.
const QString ModifyPage = QStringLiteral("/modinfo_phone.php");

// A page's reply as the page writes it, in code page 936.
QByteArray Gbk(const char16_t* Text)
{
    return StringToAnsi(QString::fromUtf16(Text));
}

class StudentEditor : public testing::Test {
protected:
    TWindowFixture t;
    TForm2* f = nullptr;

    void SetUp() override
    {
        f = &t.Open();
        // If the message does not come, SetUp ends here and the test body is not run, so no test
        // works with a half prepared window.
        ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
        t.SelfAs(1006, 101, 1, true);
        f->HideLoadingLayout();
    }
    // A student of the school whose details have been read.
    TSelfUserObj& Student(int32_t Id, const QString& Login, const QString& Name,
                          const QString& Rank = QStringLiteral("5级"))
    {
        TSelfUserObj& m = t.Member(Id, Login, Name);
        m.FSchoolId = 101;
        m.fLevel = Rank;
        m.FSex = 0;
        m.FBirthday = QDateTime(QDate(2015, 3, 8), QTime(0, 0));
        // With this flag set, choosing the student opens the editor at once. The tests of the
        // fetch set it back to false.
        m.isReadUserInfo = true;
        return m;
    }
    QStringList Results() const
    {
        QStringList names;
        for (int i = 0; i < f->ListBoxName->count(); ++i)
            names << itemName(f->ListBoxName->item(i));
        return names;
    }
    static QString itemName(const QListWidgetItem* Item)
    {
        // The list item carries the member's address as a void pointer, and it must be read back
        // as that same type. An item without a member gives an empty name.
        const auto* m = static_cast<TSelfUserObj*>(Item->data(Qt::UserRole).value<void*>());
        return m ? m->FName : QString();
    }
    int ModifyRequests() const
    {
        int n = 0;
        // Only the path is compared, so host and query do not matter. The comparison adds 1 for a
        // match and 0 otherwise; the count runs from the last time t.Pages was cleared.
        for (const QString& p : t.Pages)
            n += QUrl(p).path() == ModifyPage;
        return n;
    }
    // Goes the way of a user, through the edit field and the search button, so the length check
    // takes part.
    void Search(const QString& Text)
    {
        f->PNameEdit->setText(Text);
        f->SkinFMXButton28Click();
    }
};

TEST_F(StudentEditor, TheSearchTakesOneToFiveCharactersAndFindsStudentsOnly)
{
    Student(1, QStringLiteral("s1"), QStringLiteral("张三李四王五"));
    Student(2, QStringLiteral("s2"), QStringLiteral("小明"));
    Student(3, QStringLiteral("s3"), QStringLiteral("王小明"));
    // The teacher's name contains "小明" as well, so the first case also shows that teachers are
    // left out.
    t.Member(4, QStringLiteral("t4"), QStringLiteral("小明老师")).RoleId = 1;
    f->SkinFMXButton27Click();
    EXPECT_FALSE(f->CoverLayout->isHidden());
    EXPECT_FALSE(f->SearchByNamePanel->isHidden());
    EXPECT_EQ(f->PNameEdit->placeholderText(), QStringLiteral("请输入学生姓名"));

    // The order of the cases matters: the six characters and the empty text are expected to leave
    // the results of the second case standing. NoneMessage is set only where a search really ran
    // and found nobody; a refused length gives no message.
    struct TCase {
        const char16_t* Text;
        QStringList Found;
        bool NoneMessage;
    } cases[] = {
        {u"小明", {QStringLiteral("小明"), QStringLiteral("王小明")}, false},
        {u"张三李四王", {QStringLiteral("张三李四王五")}, false},
        // Six characters, or none: nothing happens, the results stay.
        {u"张三李四王五", {QStringLiteral("张三李四王五")}, false},
        {u"", {QStringLiteral("张三李四王五")}, false},
        {u"老师", {}, true},  // teachers are not searched
        {u"小 明", {}, true}, // as typed, blank and all
    };
    for (const TCase& c : cases) {
        // Messages pile up in the recorder, so a "not found" from one case would otherwise count
        // for the next.
        MessageRecorder()->Clear();
        Search(QString::fromUtf16(c.Text));
        EXPECT_EQ(Results(), c.Found) << QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(MessageTexts().contains(QStringLiteral("没有找到该学生！")), c.NoneMessage)
            << QString::fromUtf16(c.Text).toStdString();
    }
    f->SkinFMXButton32Click(); // "X"
    EXPECT_TRUE(f->SearchByNamePanel->isHidden());
    EXPECT_TRUE(f->CoverLayout->isHidden());
}

TEST_F(StudentEditor, AChosenStudentsDetailsAreFetchedOnceBeforeTheEditorOpens)
{
    TSelfUserObj& s = Student(1002, QStringLiteral("s2"), QStringLiteral("小明"));
    s.isReadUserInfo = false;
    f->SkinFMXButton27Click();
    Search(QStringLiteral("小明"));
    f->SkinFMXLabel22Click(&s);
    // 2 stands for an editor reached from the search and 3 for one reached from the detail pane.
    // It decides where cancelling and a confirmed change lead back to.
    EXPECT_EQ(f->getUserInfoType, 2);
    EXPECT_EQ(f->CurentUser, &s);
    EXPECT_TRUE(f->SearchByNamePanel->isHidden());
    EXPECT_FALSE(f->CoverLayout->isHidden());
    EXPECT_FALSE(f->tishiPanel->isHidden());
    EXPECT_TRUE(f->userInfoPanel->isHidden());
    // The request ends in the student's id as four bytes, lowest first: 1002 is 0x03EA and becomes
    // ea030000.
    ASSERT_TRUE(t.WaitSent(QStringLiteral("041fea030000")));
    // The "userinfo" answer opens the editor with what came.
    s.FSex = 1;
    // The editor fills its fields from the record, so the new values must be in the record before
    // this call. It also sets isReadUserInfo, which spares the second choice below a fetch.
    f->ShowUserInfo(s);
    EXPECT_TRUE(f->tishiPanel->isHidden());
    EXPECT_FALSE(f->userInfoPanel->isHidden());
    EXPECT_EQ(f->Sex_ComboBox->currentIndex(), 1);
    EXPECT_TRUE(s.isReadUserInfo);
    // "取消" goes back to the search; a second choice needs no fetch.
    f->SkinFMXButton30Click();
    EXPECT_FALSE(f->SearchByNamePanel->isHidden());
    f->SkinFMXLabel22Click(&s);
    EXPECT_FALSE(f->userInfoPanel->isHidden());
    // Still one request after two choices: the second one used the details already read.
    EXPECT_EQ(t.Sent().count(QStringLiteral("041fea030000")), 1);
}

TEST_F(StudentEditor, AFetchWithoutAnAnswerEndsWithAMessageAfterItsTimeOut)
{
    TSelfUserObj& s = Student(1002, QStringLiteral("s2"), QStringLiteral("小明"));
    s.isReadUserInfo = false;
    f->SkinFMXButton27Click();
    Search(QStringLiteral("小明"));
    f->SkinFMXLabel22Click(&s);
    ASSERT_TRUE(t.WaitSent(QStringLiteral("041fea030000")));
    EXPECT_TRUE(f->UserInfoTimer.isActive());
    MessageRecorder()->Clear();
    // The timer's handler is called directly, so the test does not have to wait for the time-out.
    f->UserInfoTimerTimer();
    EXPECT_TRUE(f->tishiPanel->isHidden());
    EXPECT_TRUE(f->userInfoPanel->isHidden());
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("获取资料失败，请稍后再试")});
    // An answer after that is kept, but opens nothing.
    f->ShowUserInfo(s);
    EXPECT_TRUE(f->userInfoPanel->isHidden());
    // The late answer has set the flag, and with it the next choice would open the editor without
    // asking. Clearing it forces a second fetch.
    s.isReadUserInfo = false;
    // The next choice asks again.
    f->SkinFMXLabel22Click(&s);
    // Waits for the second request for up to 5000 ms, because it may not have arrived when the
    // click returns.
    EXPECT_TRUE(loopback::WaitUntil(
        [&] { return t.Sent().count(QStringLiteral("041fea030000")) == 2; }, 5000));
}

TEST_F(StudentEditor, TheEditorShowsTheRecordAndARankOutsideItsItemsSelectsNone)
{
    // Indexes 0 to 24 hold 25级 down to 1级, so index n is the rank 25 - n; the six dan ranks follow
    // at 25 to 30.
    EXPECT_EQ(EditorRanks().size(), 31);
    EXPECT_EQ(EditorRanks().first(), QStringLiteral("25级"));
    EXPECT_EQ(EditorRanks()[24], QStringLiteral("1级"));
    EXPECT_EQ(EditorRanks().last(), QStringLiteral("6段"));
    TSelfUserObj& a =
        Student(1, QStringLiteral("s1"), QStringLiteral("小明"), QStringLiteral("1段"));
    a.FSex = 1;
    f->OpenMemberEditor(a);
    EXPECT_EQ(f->UNameEdit->text(), QStringLiteral("小明"));
    EXPECT_EQ(f->Sex_ComboBox->currentText(), QStringLiteral("女"));
    EXPECT_EQ(f->Birthday_Edit->text(), QStringLiteral("2015-03-08"));
    EXPECT_EQ(f->Level_ComboBox->currentText(), QStringLiteral("1段"));

    // "初段" is none of the items: nothing selected, and "提交修改" sends and changes nothing.
    TSelfUserObj& b =
        Student(2, QStringLiteral("s2"), QStringLiteral("小红"), QStringLiteral("初段"));
    // Opening the editor directly skips the choice in the search, so the member that the submit
    // button works on is set by hand.
    f->CurentUser = &b;
    f->OpenMemberEditor(b);
    EXPECT_EQ(f->Level_ComboBox->currentIndex(), -1);
    // The page would confirm any request, and the name below is a real change. So if nothing is
    // sent and the record stays, the missing rank is what stopped it.
    t.Replies.insert(ModifyPage, Gbk(u"修改完成"));
    f->UNameEdit->setText(QStringLiteral("小红红"));
    f->SkinFMXButton29Click();
    EXPECT_EQ(ModifyRequests(), 0);
    EXPECT_EQ(b.FName, QStringLiteral("小红"));
    EXPECT_FALSE(f->userInfoPanel->isHidden());
}

TEST_F(StudentEditor, TheNameIsCheckedTrimmedAndSentAndKeptTrimmed)
{
    TSelfUserObj& s = Student(1, QStringLiteral("s1"), QStringLiteral("小明"));
    t.Replies.insert(ModifyPage, Gbk(u"修改完成"));
    // The length is counted after trimming, and 2 to 7 characters pass. " 小 " has three characters
    // as typed but counts as one.
    struct TCase {
        const char16_t* Typed;
        const char16_t* Message; // null: the page is asked
    } cases[] = {
        {u" 小 ", u"您输入的名字不合法"}, // one character
        {u"", u"您输入的名字不合法"},
        {u"  王二  ", nullptr},       // two
        {u"一二三四五六七", nullptr}, // seven
        {u"一二三四五六七八", u"您输入的名字过长"},
    };
    for (const TCase& c : cases) {
        const std::string at = QString::fromUtf16(c.Typed).toStdString();
        MessageRecorder()->Clear();
        // Without clearing, requests of earlier cases would be counted for this one.
        t.Pages.clear();
        // These are set again for each case because an accepted name closes the editor and its
        // panels.
        f->CurentUser = &s;
        f->getUserInfoType = 2;
        f->OpenMemberEditor(s);
        f->UNameEdit->setText(QString::fromUtf16(c.Typed));
        f->SkinFMXButton29Click();
        if (c.Message) {
            EXPECT_EQ(MessageTexts(), QStringList{QString::fromUtf16(c.Message)}) << at;
            EXPECT_EQ(ModifyRequests(), 0) << at;
            EXPECT_FALSE(f->userInfoPanel->isHidden()) << at;
            continue;
        }
        const QString name = QString::fromUtf16(c.Typed).trimmed();
        ASSERT_EQ(ModifyRequests(), 1) << at;
        EXPECT_TRUE(t.Pages[0].contains(QStringLiteral("fusername=") + EncodeQueryValue(name)))
            << t.Pages[0].toStdString();
        // The record keeps the accepted name for the cases that follow, so each valid name differs
        // from the one stored before it and counts as a change.
        EXPECT_EQ(s.FName, name) << at;
    }
    // The same name again, nothing else changed.
    MessageRecorder()->Clear();
    // The editor now starts with the seven-character name stored above, and submitting it
    // untouched is no change.
    f->OpenMemberEditor(s);
    f->SkinFMXButton29Click();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("您还没有修改任何信息")});
}

TEST_F(StudentEditor, OnlyTheBirthdayChangedMakesTheExactEncodedQuery)
{
    // Both login names hold characters that mean something in a query: "+" must arrive as %2B, "&"
    // as %26 and the blank in the teacher's name as %20. Left as they are, they would split or
    // alter the values.
    TSelfUserObj& s = Student(1002, QStringLiteral("stu+1&x"), QStringLiteral("小明"));
    s.FSex = 1;
    f->State.SelfUser->fUsername = QStringLiteral("me 7");
    t.Replies.insert(ModifyPage, Gbk(u" 修改完成\r\n"));
    f->CurentUser = &s;
    f->getUserInfoType = 2;
    f->OpenMemberEditor(s);
    f->Birthday_Edit->setDate(QDate(2015, 4, 1));
    f->SkinFMXButton29Click();
    ASSERT_EQ(t.Pages.size(), 1);
    EXPECT_TRUE(t.Pages[0].startsWith(QStringLiteral("http://127.0.0.7:")));
    // The query carries the unchanged fields too. The rank 5级 is sent as 5k together with the
    // rating 4100, which the record takes over once the page confirms. The port is left out of the
    // checks.
    EXPECT_TRUE(t.Pages[0].endsWith(
        QStringLiteral("/modinfo_phone.php?fusername=%E5%B0%8F%E6%98%8E&fsex=1&flevel=5k"
                       "&fscore=4100&fbir=2015-04-01&fuserid=stu%2B1%26x&schid=101"
                       "&teachername=me%207&delit=0")))
        << t.Pages[0].toStdString();
    // The confirmation with blanks around it: the record takes the change.
    EXPECT_EQ(s.FBirthday.date(), QDate(2015, 4, 1));
    EXPECT_EQ(s.FScore, 4100);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("修改完成")});
    // From the search: the editor, the search and the cover close.
    EXPECT_TRUE(f->userInfoPanel->isHidden());
    EXPECT_TRUE(f->SearchByNamePanel->isHidden());
    EXPECT_TRUE(f->CoverLayout->isHidden());
}

TEST_F(StudentEditor, ARefusalIsShownAndTheRecordStays)
{
    TSelfUserObj& s = Student(1, QStringLiteral("s1"), QStringLiteral("小明"));
    // The reply counts as a confirmation only when the whole text matches: "修改完成了" has one
    // character more and is shown as a refusal. An unreadable page gives no message from the
    // editor.
    struct TCase {
        const char16_t* Reply; // null: the page cannot be read
        QStringList Messages;
    } cases[] = {
        {u"没有权限", {QStringLiteral("没有权限")}},
        {u"修改完成了", {QStringLiteral("修改完成了")}},
        {nullptr, {}},
    };
    for (const TCase& c : cases) {
        MessageRecorder()->Clear();
        // Takes away the reply of the case before, so that the last case really has no page to
        // read.
        t.Replies.remove(ModifyPage);
        if (c.Reply)
            t.Replies.insert(ModifyPage, Gbk(c.Reply));
        f->CurentUser = &s;
        f->getUserInfoType = 2;
        f->OpenMemberEditor(s);
        // Two fields are changed, so the checks below would also notice a record that was updated
        // in part.
        f->UNameEdit->setText(QStringLiteral("小明明"));
        f->Level_ComboBox->setCurrentText(QStringLiteral("3段"));
        f->SkinFMXButton29Click();
        EXPECT_EQ(MessageTexts(), c.Messages) << c.Messages.join(u',').toStdString();
        EXPECT_EQ(s.FName, QStringLiteral("小明"));
        EXPECT_EQ(s.fLevel, QStringLiteral("5级"));
        // The editor stays open with what was typed, so the user can try again.
        EXPECT_FALSE(f->userInfoPanel->isHidden());
    }
}

TEST_F(StudentEditor, TheDetailPaneEditsThePersonShownNotTheOneChosenBefore)
{
    TSelfUserObj& chosen = Student(1, QStringLiteral("s1"), QStringLiteral("小明"));
    TSelfUserObj& shown = Student(2, QStringLiteral("s2"), QStringLiteral("小红"));
    f->SkinFMXButton27Click();
    // Makes the first student the current one. Closing the editor and the search afterwards must
    // not let that choice reach the detail pane's editor.
    f->SkinFMXLabel22Click(&chosen);
    f->SkinFMXButton30Click(); // back to the search
    f->SkinFMXButton32Click(); // and closed
    f->ShowRightLayout(shown);
    EXPECT_FALSE(f->SkinFMXButton33->isHidden()); // "修改资料" for a teacher
    f->SkinFMXButton33Click();
    EXPECT_EQ(f->getUserInfoType, 3);
    EXPECT_EQ(f->CurentUser, &shown);
    EXPECT_EQ(f->UNameEdit->text(), QStringLiteral("小红"));
    t.Replies.insert(ModifyPage, Gbk(u"修改完成"));
    f->Level_ComboBox->setCurrentText(QStringLiteral("2级"));
    f->SkinFMXButton29Click();
    ASSERT_EQ(ModifyRequests(), 1);
    // t.Pages may hold other pages as well, so the list is narrowed to the modify page before the
    // login name is checked.
    const QStringList asked = t.Pages.filter(ModifyPage);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("&fuserid=s2&"))) << asked[0].toStdString();
    EXPECT_EQ(shown.fLevel, QStringLiteral("2级"));
    EXPECT_EQ(chosen.fLevel, QStringLiteral("5级"));
    // The editor and the cover close, and the pane shows the person again.
    EXPECT_TRUE(f->CoverLayout->isHidden());
    EXPECT_FALSE(f->RLayout2->isHidden());
    // The pane was filled before the change, so the new rank shows that it was filled again after
    // the confirmation.
    EXPECT_EQ(f->RName->text(), QStringLiteral("姓名：小红[2级]"));
    // "取消" from the detail pane closes the cover too.
    f->SkinFMXButton33Click();
    f->SkinFMXButton30Click();
    EXPECT_TRUE(f->CoverLayout->isHidden());
    EXPECT_TRUE(f->SearchByNamePanel->isHidden());
}

} // namespace
