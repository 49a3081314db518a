// The class pane and class administration of the chat tool's main window: the buttons by the
// own rights, the tiles, the member editor and its "提交", adding, renaming and deleting a
// class on the pages of the administration web host, the stores and the class list following
// only what a page confirmed.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "chat/FrameChatShow.h"
#include "chat/FrameGroupList.h"
#include "chat/chatGroupItem.h"
#include "chat/chatMain.h"
#include "chat/conversations.h"
#include "chat/gonggaoF.h"
#include "chat/tests/chatMainSupport.h"
#include "chat/userListchatFra.h"
#include "platform/os/process.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace {

using namespace chat;
using namespace chat::test;

// googletest builds a new fixture object per test, so the stores filled in SetUp start fresh and a
// test may rename or delete classes without touching the next one.
class ClassAdmin : public testing::Test {
protected:
    TWindowFixture t;
    // These are plain pointers into objects held elsewhere: f into the window that t opened, Class
    // and School into records owned by GroupObjList. A record pointer must not be used once its
    // class has been deleted.
    TForm2* f = nullptr;
    TSelfUserObj* Class = nullptr;
    TSelfUserObj* School = nullptr;

    void SetUp() override
    {
        f = &t.Open();
        ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
        // The own id 1006 and the school 101 come back later in the requests as selfid=1006 and
        // schid=101. Role 2 with the admin flag is the administrator of the rights table, who may
        // edit, rename and delete.
        t.SelfAs(1006, 101, 2, true);
        // Teachers t1 and t2 teach class 12, t3 does not; students s1 and s2 are in it, s3 not.
        Person(1, "t1", u"王老师", 1, {12});
        Person(2, "t2", u"李老师", 1, {12, 7});
        Person(3, "t3", u"赵老师", 1, {7});
        // Head "3" leads to picture index 2, one below the number, while "x" is no number, so that
        // tile must stay without a picture.
        Person(4, "s1", u"小明", 0, {12}).FHeadid = QStringLiteral("3");
        Person(5, "s2", u"小红", 0, {12}).FHeadid = QStringLiteral("x");
        Person(6, "s3", u"小刚", 0, {7});
        // The school group shares its id with class 101 below: only the class's entry moves.
        School = &Group(QStringLiteral("ss101"), 101, u"所有师生", 3);
        Class = &Group(QStringLiteral("12"), 12, u"围棋一班", 2);
        Group(QStringLiteral("101"), 101, u"一〇一班", 2);
        f->HideLoadingLayout();
        // The click follows the Group calls, so the list has its three entries to show. If the
        // assert after it fails, googletest skips the test body, which would otherwise follow a
        // null GroupListFrame.
        f->SkinFMXRadioButton3Click(); // the class list
        ASSERT_TRUE(f->GroupListFrame);
    }
    // Role is 1 for a teacher and 0 for a student. Classes replaces the whole classidArray, whose
    // elements are int16_t; that is why a class id above 32767 can't be accepted later on. The
    // reference lets the caller set further fields, such as the head.
    TSelfUserObj& Person(int32_t Id, const char* Login, const char16_t* Name, uint8_t Role,
                         std::initializer_list<int16_t> Classes)
    {
        TSelfUserObj& m = t.Member(Id, QString::fromLatin1(Login), QString::fromUtf16(Name));
        m.RoleId = Role;
        m.classidArray = Classes;
        return m;
    }
    // Key and Id are separate on purpose: the school has key "ss101" and id 101, the class key
    // "101" and the same id. Type is 2 for a class and 3 for the school. The store takes the
    // record over by the move, so g is empty afterwards and the returned reference is the way to
    // reach it.
    TSelfUserObj& Group(const QString& Key, int32_t Id, const char16_t* Name, uint8_t Type)
    {
        auto g = std::make_unique<TSelfUserObj>();
        g->Fid = Id;
        g->FName = QString::fromUtf16(Name);
        g->FType = Type;
        g->fUsername = Key;
        return f->State.GroupObjList.Add(Key, std::move(g));
    }
    // The texts come in row order, so comparing the result with a list also checks the order of
    // the rows.
    static QStringList Texts(const QListWidget* List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
    // The entries of the class list by their names.
    QStringList ClassList() const
    {
        // Class list entries are read through NameText, unlike the tiles and editor rows, whose
        // item text is compared directly.
        QStringList out;
        const QListWidget* list = f->GroupListFrame->ListBox1;
        for (int i = 0; i < list->count(); ++i)
            out << TChatGroupListBox::NameText(list->item(i));
        return out;
    }
    // The text must match in full, with the rank: "王老师[5级]", not "王老师". Without a match nothing is
    // marked and nothing is reported; the mistake then shows in the expectations after the move.
    static void Check(QListWidget* List, const QString& Text)
    {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->text() == Text)
                List->item(i)->setCheckState(Qt::Checked);
    }
    // The recorder is cleared after the pane is shown, so that a test comparing MessageTexts()
    // with a single message sees what its own clicks brought up.
    void ShowClass()
    {
        f->ShowRightLayout(*Class);
        MessageRecorder()->Clear();
    }
};

TEST_F(ClassAdmin, TheButtonsFollowTheOwnRights)
{
    struct TCase {
        const char* Who;
        uint8_t Role;
        bool Admin;
        // Edit stands for the two member editor buttons, Bar for the panel, Rename for the rename
        // and delete buttons, History for the announcement and history buttons. The teacher's row
        // shows why they are apart: he gets the bar and the history but neither editing nor
        // renaming.
        bool Edit, Bar, Rename, History;
    } cases[] = {
        {"administrator", 2, true, true, true, true, true},
        {"teacher", 1, false, false, true, false, true},
        {"student", 0, false, false, false, false, false},
    };
    for (const TCase& c : cases) {
        f->State.SelfUser->RoleId = c.Role;
        f->State.SelfUser->isadmin = c.Admin;
        // The class is shown again after the rights were changed, since the expectations below are
        // about the buttons as this call leaves them.
        f->ShowRightLayout(*Class);
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // whenever a parent is not shown, and so could not tell the two cases apart.
        EXPECT_EQ(!f->SkinFMXButton1->isHidden(), c.Edit) << c.Who;
        EXPECT_EQ(!f->SkinFMXButton2->isHidden(), c.Edit) << c.Who;
        EXPECT_EQ(!f->SkinFMXPanel3->isHidden(), c.Bar) << c.Who;
        EXPECT_EQ(!f->SkinFMXButton4->isHidden(), c.Rename) << c.Who;
        EXPECT_EQ(!f->SkinFMXButton5->isHidden(), c.Rename) << c.Who;
        EXPECT_EQ(!f->SkinFMXButton14->isHidden(), c.History) << c.Who;
        EXPECT_EQ(!f->SkinFMXButton34->isHidden(), c.History) << c.Who;
        EXPECT_FALSE(f->ClassShowLayout->isHidden()) << c.Who;
    }
}

TEST_F(ClassAdmin, TheTilesCarryTheClassMembersAndAnEmptyListItsPicture)
{
    // Two pictures of the image list: a student's head 3 (index 2) and the teachers'.
    QDir(t.Folder()).mkpath(QStringLiteral("chat/tiles"));
    // The pictures are plain opaque green for the student and red for the teachers, so one pixel
    // from the middle of an icon tells which file it came from, whatever scaling took place.
    for (const auto& [index, colour] : {std::pair{2, 0xFF00FF00u}, std::pair{21, 0xFFFF0000u}}) {
        QImage picture(80, 80, QImage::Format_ARGB32);
        picture.fill(colour);
        // The name is joined to t.Folder() without a separator, so the folder must end with one
        // for this to be the directory made by mkpath. The files have to exist before ShowClass()
        // fills the tiles.
        ASSERT_TRUE(picture.save(t.Folder() + QStringLiteral("chat/tiles/%1.png").arg(index)));
    }
    ShowClass();
    EXPECT_EQ(f->CurrentShowClass, Class);
    EXPECT_EQ(Class->FCurrentClassid, 12);
    EXPECT_EQ(Class->FCurrenClassName, QStringLiteral("围棋一班"));
    EXPECT_EQ(Texts(f->ListView_Teacher), (QStringList{"王老师", "李老师"}));
    EXPECT_EQ(Texts(f->ListView_Student), (QStringList{"小明", "小红"}));
    // The login names stand in the same order as the tiles. The member editor's requests name
    // people by these logins, not by their display names.
    EXPECT_EQ(f->CurrentTeacherList, (QStringList{"t1", "t2"}));
    EXPECT_EQ(f->CurrentStudentList, (QStringList{"s1", "s2"}));
    EXPECT_EQ(f->ListView_Teacher->item(0)->sizeHint(), QSize(97, 120));
    const auto colourOf = [](const QListWidgetItem* Item) {
        return Item->icon().pixmap(80, 80).toImage().pixel(40, 40);
    };
    EXPECT_EQ(colourOf(f->ListView_Teacher->item(0)), 0xFFFF0000u);
    EXPECT_EQ(colourOf(f->ListView_Student->item(0)), 0xFF00FF00u);
    EXPECT_TRUE(f->ListView_Student->item(1)->icon().isNull()); // head "x": no picture
    // isRight marks who is in the class, per role.
    for (int32_t id : {1, 2, 4, 5})
        EXPECT_TRUE(FindSchoolMember(f->State, id)->isRight) << id;
    for (int32_t id : {3, 6})
        EXPECT_FALSE(FindSchoolMember(f->State, id)->isRight) << id;

    // A student tile shows the student in the detail pane.
    FindSchoolMember(f->State, 4)->isReadUserInfo = true;
    f->ListView_StudentClickItem(FindSchoolMember(f->State, 4));
    EXPECT_EQ(f->State.ShownNode, FindSchoolMember(f->State, 4));

    // A class without members: one placeholder over each list, carrying nobody.
    TSelfUserObj& empty = Group(QStringLiteral("30"), 30, u"空班", 2);
    f->ShowRightLayout(empty);
    // An empty class still has one row in each list, so count() doesn't tell the number of
    // members; CurrentStudentList does. The null data keeps the placeholder from being taken for a
    // person.
    ASSERT_EQ(f->ListView_Teacher->count(), 1);
    ASSERT_EQ(f->ListView_Student->count(), 1);
    EXPECT_TRUE(f->ListView_Student->item(0)->text().isEmpty());
    EXPECT_TRUE(f->ListView_Student->item(0)->data(Qt::UserRole).value<void*>() == nullptr);
    EXPECT_TRUE(f->CurrentStudentList.isEmpty());
}

TEST_F(ClassAdmin, NamesAreShownAsPlainText)
{
    // A QLabel's default text format guesses, and would draw this name as a bold 粗 without its
    // tags. Hence the labels that show a class name must be set to PlainText, which the test
    // checks after opening the rename panel.
    Person(7, "s7", u"<b>粗</b>", 0, {12});
    ShowClass();
    EXPECT_TRUE(Texts(f->ListView_Student).contains(QStringLiteral("<b>粗</b>")));
    Class->FName = QStringLiteral("<i>班</i>");
    f->SkinFMXButton4Click();
    EXPECT_EQ(f->oldNameLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(f->Text2->textFormat(), Qt::PlainText);
}

TEST_F(ClassAdmin, TheTeacherEditorListsCountsAndSearches)
{
    ShowClass();
    f->SkinFMXButton1Click();
    EXPECT_FALSE(f->ClassMemberEditPanel->isHidden());
    EXPECT_EQ(f->ClassMemberEditTitle->text(), QStringLiteral("编辑老师"));
    // Despite its title the left list holds just the teachers outside the class: 赵老师 of class 7 is
    // there, and the count in its label is 1, not 3.
    EXPECT_EQ(Texts(f->AllUserListBox), QStringList{"赵老师[5级]"});
    EXPECT_EQ(Texts(f->CurrentUserListBox), (QStringList{"王老师[5级]", "李老师[5级]"}));
    EXPECT_EQ(f->SkinFMXLabel5->text(), QStringLiteral("所有老师(1)"));
    EXPECT_EQ(f->SkinFMXLabel6->text(), QStringLiteral("现有老师(2)"));
    // A click toggles an item's mark.
    f->AllUserListBoxClickItem(f->AllUserListBox->item(0));
    EXPECT_EQ(f->AllUserListBox->item(0)->checkState(), Qt::Checked);
    f->AllUserListBoxClickItem(f->AllUserListBox->item(0));
    EXPECT_EQ(f->AllUserListBox->item(0)->checkState(), Qt::Unchecked);

    // Searches over the display name or the rank text, each list over its own side.
    FindSchoolMember(f->State, 2)->fLevel = QStringLiteral("3段");
    // Traced: " 3段 " finds 李老师, so the text is trimmed and matched against the rank; "王" finds
    // nothing on the left, as 王老师 is on the right; an empty text brings the whole side back. The
    // rank was changed after the editor opened and still appears, so a search builds its rows from
    // the store.
    struct TCase {
        const char16_t* Text;
        // True searches the members of the class through the second edit and button 24, false the
        // people outside it through the first edit and button 23.
        bool Right;
        QStringList Found;
    } cases[] = {
        {u"老师", true, {"王老师[5级]", "李老师[3段]"}},
        {u" 3段 ", true, {"李老师[3段]"}},
        {u"王", false, {}},
        {u"赵", false, {"赵老师[5级]"}},
        {u"", false, {"赵老师[5级]"}},
    };
    for (const TCase& c : cases) {
        const std::string at = QString::fromUtf16(c.Text).toStdString();
        if (c.Right) {
            f->searchByNameEdit2->setText(QString::fromUtf16(c.Text));
            f->SkinFMXButton24Click();
            EXPECT_EQ(Texts(f->CurrentUserListBox), c.Found) << at;
        } else {
            f->SearchByNameEdit->setText(QString::fromUtf16(c.Text));
            f->SkinFMXButton23Click();
            EXPECT_EQ(Texts(f->AllUserListBox), c.Found) << at;
        }
    }
    // The student editor over the students.
    f->SkinFMXButton11Click();
    EXPECT_TRUE(f->CoverLayout->isHidden());
    f->SkinFMXButton2Click();
    EXPECT_EQ(f->ClassMemberEditTitle->text(), QStringLiteral("编辑学生"));
    EXPECT_EQ(f->SkinFMXLabel5->text(), QStringLiteral("所有学生(1)"));
    EXPECT_EQ(f->SkinFMXLabel6->text(), QStringLiteral("现有学生(2)"));
}

TEST_F(ClassAdmin, NoChangeOfTheSetOfNamesSendsNothing)
{
    ShowClass();
    // Moved out and in again: the same teachers in another order.
    f->SkinFMXButton1Click();
    Check(f->CurrentUserListBox, QStringLiteral("王老师[5级]"));
    // Button 9 moves the marked rows out of the class and button 8 moves them in. A moved row goes
    // to the end of the other list, so 王老师 returns behind 李老师.
    f->SkinFMXButton9Click();
    EXPECT_EQ(Texts(f->AllUserListBox), (QStringList{"赵老师[5级]", "王老师[5级]"}));
    EXPECT_EQ(f->SkinFMXLabel6->text(), QStringLiteral("现有老师(1)"));
    Check(f->AllUserListBox, QStringLiteral("王老师[5级]"));
    f->SkinFMXButton8Click();
    EXPECT_EQ(Texts(f->CurrentUserListBox), (QStringList{"李老师[5级]", "王老师[5级]"}));
    // The submit compares the logins as a set: t2, t1 against t1, t2 is no change, so the user
    // gets a message and no page is asked.
    f->SkinFMXButton10Click();
    EXPECT_EQ(MessageTexts(), QStringList{"您没有修改任何班级老师信息"});
    EXPECT_TRUE(t.Pages.isEmpty());

    // Moved in, cancelled, opened again: the class's real teachers, and nothing to send.
    Check(f->AllUserListBox, QStringLiteral("赵老师[5级]"));
    f->SkinFMXButton8Click();
    // Cancelling drops the moves. The next opening fills both lists from the stored class ids
    // again, so 赵老师 is back on the left.
    f->SkinFMXButton11Click();
    f->SkinFMXButton1Click();
    EXPECT_EQ(Texts(f->CurrentUserListBox), (QStringList{"王老师[5级]", "李老师[5级]"}));
    EXPECT_EQ(Texts(f->AllUserListBox), QStringList{"赵老师[5级]"});
    // The message of the first submit is still recorded, and the comparison below expects exactly
    // one.
    MessageRecorder()->Clear();
    f->SkinFMXButton10Click();
    EXPECT_EQ(MessageTexts(), QStringList{"您没有修改任何班级老师信息"});
    EXPECT_TRUE(t.Pages.isEmpty());
    EXPECT_TRUE(t.Posts.isEmpty());

    f->SkinFMXButton11Click();
    f->SkinFMXButton2Click();
    f->SkinFMXButton10Click();
    // The recorder was not cleared here, so the last message is the one of this submit. Student
    // changes travel by post, which is why Posts is the list to look at.
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("您没有修改任何学生信息"));
    EXPECT_TRUE(t.Posts.isEmpty());
}

TEST_F(ClassAdmin, NewTeachersReachThePageAndTheStoresOnlyWhenItConfirms)
{
    const QString page = QStringLiteral("/banji/massAddTeacherNew.php");
    struct TCase {
        const char* Reply; // null: not reached
        const char16_t* Message;
        bool Changed;
    } cases[] = {
        {nullptr, u"提交服务器失败,请稍后再试", false},
        {"error", u"提交服务器失败", false},
        {" ok\r\n", u"修改老师信息成功", true},
    };
    // The confirmed case has to come last. The two failures leave the class as it was, so 赵老师 is
    // still on the left for the next round; after the success he has moved to the right for good.
    for (const TCase& c : cases) {
        ShowClass();
        t.Pages.clear();
        // The reply of the round before is taken out first, otherwise a case without a reply would
        // get that one.
        t.Replies.remove(page);
        if (c.Reply)
            t.Replies.insert(page, c.Reply);
        f->SkinFMXButton1Click();
        Check(f->AllUserListBox, QStringLiteral("赵老师[5级]"));
        f->SkinFMXButton8Click();
        f->SkinFMXButton10Click();
        // A std::string must not be built from a null pointer, so the unreached case gets a word
        // of its own.
        const std::string at = c.Reply ? c.Reply : "unreached";
        ASSERT_EQ(t.Pages.size(), 1) << at;
        // The request carries the full new set of teachers, not the difference. %60 is the
        // backtick, which follows every login, the last one too: t1`t2`t3`. The class name is
        // percent-encoded UTF-8.
        EXPECT_TRUE(t.Pages[0].endsWith(QStringLiteral(
            "/banji/massAddTeacherNew.php?schid=101&teacherid=t1%60t2%60t3%60&classid=12"
            "&classname=%E5%9B%B4%E6%A3%8B%E4%B8%80%E7%8F%AD")))
            << t.Pages[0].toStdString();
        EXPECT_EQ(MessageTexts(), QStringList{QString::fromUtf16(c.Message)}) << at;
        EXPECT_EQ(FindSchoolMember(f->State, 3)->CheckClassID(12), c.Changed) << at;
        // On a failure the editor stays open with the user's choice, so that he can submit again.
        // The click on button 11 below closes it before the next round.
        EXPECT_EQ(f->ClassMemberEditPanel->isHidden(), c.Changed) << at;
        f->SkinFMXButton11Click();
    }
    // The tiles follow the store.
    EXPECT_EQ(Texts(f->ListView_Teacher), (QStringList{"王老师", "李老师", "赵老师"}));
    EXPECT_EQ(f->CurrentTeacherList, (QStringList{"t1", "t2", "t3"}));
    // The new class id is appended, and the teacher's other class 7 stays.
    EXPECT_EQ(FindSchoolMember(f->State, 3)->classidArray, (std::vector<int16_t>{7, 12}));
}

TEST_F(ClassAdmin, NewStudentsArePostedWithTheOwnId)
{
    ShowClass();
    t.Replies.insert(QStringLiteral("/banji/saveStudent.php"), "ok");
    f->SkinFMXButton2Click();
    // One student leaves and one joins in a single submit: from s1, s2 the set becomes s2, s3.
    Check(f->CurrentUserListBox, QStringLiteral("小明[5级]"));
    f->SkinFMXButton9Click();
    Check(f->AllUserListBox, QStringLiteral("小刚[5级]"));
    f->SkinFMXButton8Click();
    f->SkinFMXButton10Click();
    ASSERT_EQ(t.Posts.size(), 1);
    // A recorded post is the address, a bar and the body. s1 is removed simply by being absent
    // from userid, as the list is the whole new membership.
    EXPECT_TRUE(t.Posts[0].endsWith(QStringLiteral(
        "/banji/saveStudent.php|schid=101&userid=s2%60s3%60&classid=12&laiyuan=1&selfid=1006")))
        << t.Posts[0].toStdString();
    EXPECT_EQ(MessageTexts(), QStringList{"修改学生信息成功"});
    EXPECT_FALSE(FindSchoolMember(f->State, 4)->CheckClassID(12));
    EXPECT_TRUE(FindSchoolMember(f->State, 6)->CheckClassID(12));
    EXPECT_EQ(Texts(f->ListView_Student), (QStringList{"小红", "小刚"}));
    EXPECT_TRUE(f->CoverLayout->isHidden());
}

TEST_F(ClassAdmin, AddingAClassTakesOnlyAClassIdOfTheReply)
{
    const QString page = QStringLiteral("/banji/addClass.php");
    // Fifteen characters is the longest name allowed, so these rows get as far as the page and
    // test its reply, while one character more is refused before anything is sent.
    const QString fifteen = QStringLiteral("一二三四五六七八九十一二三四五");
    struct TCase {
        QString Name;
        const char* Reply; // null: not reached
        const char16_t* Message;
        // The id must be a number from 1 to 32767, as class ids are stored in an int16_t: "ok`0",
        // "ok`abc" and "ok`32768" are all refused, though they begin with ok.
        int Added; // the class id made, 0 none
    } cases[] = {
        {QStringLiteral("   "), "ok`40", u"班级名称不能为空", 0},
        {fifteen + u'六', "ok`40", u"班级名称过长", 0},
        {fifteen, nullptr, u"提交服务器失败", 0},
        {fifteen, "error", u"错误，请重试", 0},
        {fifteen, "", u"错误，请重试", 0},
        {fifteen, "yiyou", u"该名称已经存在", 0},
        {fifteen, "ok", u"错误，请重试", 0},
        {fifteen, "ok`abc", u"错误，请重试", 0},
        {fifteen, "ok`0", u"错误，请重试", 0},
        {fifteen, "ok`32768", u"错误，请重试", 0},
        {QStringLiteral(" 围棋三班 "), "ok`57", u"添加成功", 57},
    };
    // Counted once before the loop. This holds because the last row alone adds a class.
    const int entries = f->GroupListFrame->ListBox1->count();
    for (const TCase& c : cases) {
        const std::string at = c.Name.toStdString() + " " + (c.Reply ? c.Reply : "unreached");
        MessageRecorder()->Clear();
        t.Pages.clear();
        t.Replies.remove(page);
        if (c.Reply)
            t.Replies.insert(page, c.Reply);
        f->AddANewClass();
        EXPECT_FALSE(f->AddClassPanel->isHidden()) << at;
        // The edit still held the name of the round before, so this shows that opening the panel
        // empties it.
        EXPECT_TRUE(f->ClassNameEdit->text().isEmpty()) << at;
        EXPECT_EQ(f->ClassNameEdit->placeholderText(), QStringLiteral("班级名称(15字以内)"));
        f->ClassNameEdit->setText(c.Name);
        f->SkinFMXButton12Click();
        EXPECT_EQ(MessageTexts(), QStringList{QString::fromUtf16(c.Message)}) << at;
        // The condition covers the whole "or": 0 requests for a blank or overlong name, otherwise
        // 1. " 围棋三班 " has 6 characters with its spaces and 4 without, so it is sent.
        EXPECT_EQ(t.Pages.size(), c.Name.trimmed().isEmpty() || c.Name.size() > 15 ? 0 : 1) << at;
        EXPECT_EQ(f->AddClassPanel->isHidden(), c.Added != 0) << at;
        EXPECT_EQ(f->GroupListFrame->ListBox1->count(), entries + (c.Added ? 1 : 0)) << at;
        f->SkinFMXButton13Click();
    }
    // Pages was cleared at the start of the last round, so this is the request for 围棋三班, sent
    // without the spaces typed around it.
    EXPECT_TRUE(t.Pages[0].endsWith(QStringLiteral(
        "/banji/addClass.php?schid=101&classname=%E5%9B%B4%E6%A3%8B%E4%B8%89%E7%8F%AD")))
        << t.Pages[0].toStdString();
    // A class is stored under its id written as text, here "57", with the name trimmed as it was
    // sent.
    const TSelfUserObj* added = f->State.GroupObjList.Find(QStringLiteral("57"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Fid, 57);
    EXPECT_EQ(added->FType, 2);
    EXPECT_EQ(added->FName, QStringLiteral("围棋三班"));
    EXPECT_TRUE(ClassList().contains(QStringLiteral("围棋三班")));
    EXPECT_TRUE(f->CoverLayout->isHidden());
}

TEST_F(ClassAdmin, RenamingTouchesTheClassEntryNeverTheSchools)
{
    const QString page = QStringLiteral("/banji/updClassName.php");
    // The class 101 is taken by its key. Its id would not do, because the school has the same one
    // and stands before it in the list.
    TSelfUserObj& twin = *f->State.GroupObjList.Find(QStringLiteral("101"));
    f->ShowRightLayout(twin);
    const QString fifteen = QStringLiteral("一二三四五六七八九十一二三四五");
    struct TCase {
        QString Name;
        const char* Reply;
        const char16_t* Message;
    } cases[] = {
        {QString(), "ok", u"请输入新的班级名称"}, {fifteen + u'六', "ok", u"您输入的班级名称过长"},
        {fifteen, nullptr, u"修改班级名称失败"},  {fifteen, "error", u"错误，请重试"},
        {fifteen, "okay", u"错误，请重试"},
    };
    // A refused name, an unreached page and a wrong reply end alike: old name kept, panel still
    // open. "okay" shows that the reply must be ok as a whole, not merely begin with it.
    for (const TCase& c : cases) {
        MessageRecorder()->Clear();
        t.Replies.remove(page);
        if (c.Reply)
            t.Replies.insert(page, c.Reply);
        f->SkinFMXButton4Click();
        EXPECT_EQ(f->oldNameLabel->text(), QStringLiteral("一〇一班"));
        f->NewNameEdit->setText(c.Name);
        f->SkinFMXButton6Click();
        EXPECT_EQ(MessageTexts(), QStringList{QString::fromUtf16(c.Message)});
        EXPECT_EQ(twin.FName, QStringLiteral("一〇一班"));
        EXPECT_FALSE(f->ClassNameModifyPanel->isHidden());
        f->SkinFMXButton7Click();
    }
    MessageRecorder()->Clear();
    t.Pages.clear();
    t.Replies.insert(page, "ok");
    f->SkinFMXButton4Click();
    f->NewNameEdit->setText(QStringLiteral(" 新班 "));
    f->SkinFMXButton6Click();
    ASSERT_EQ(t.Pages.size(), 1);
    EXPECT_TRUE(t.Pages[0].endsWith(QStringLiteral(
        "/banji/updClassName.php?schid=101&classid=101&classname=%E6%96%B0%E7%8F%AD")));
    EXPECT_EQ(MessageTexts(), QStringList{"修改成功"});
    EXPECT_EQ(twin.FName, QStringLiteral("新班"));
    EXPECT_EQ(f->Text2->text(), QStringLiteral("新班"));
    EXPECT_TRUE(f->CoverLayout->isHidden());
    // The entry is renamed in its place. A search by id 101 alone would have hit the school's
    // entry, the first in the list.
    EXPECT_EQ(ClassList(), (QStringList{"所有师生", "围棋一班", "新班"}));
    EXPECT_EQ(School->FName, QStringLiteral("所有师生"));
}

TEST_F(ClassAdmin, DeletingAsksThenTakesTheClassFromTheListAndEveryMember)
{
    const QString page = QStringLiteral("/banji/delClass.php");
    TSelfUserObj& twin = *f->State.GroupObjList.Find(QStringLiteral("101"));
    // This student is in two classes, so that the end of the test can tell taking out 101 from
    // clearing the whole array.
    Person(8, "s8", u"小李", 0, {101, 12});
    f->ShowRightLayout(twin);
    // No: nothing asked of the page.
    MessageRecorder()->Clear();
    // The answer must be queued before the click, since the question is put and answered within
    // it.
    MessageRecorder()->Answers << mrNo;
    f->SkinFMXButton5Click();
    ASSERT_EQ(MessageRecorder()->Messages.size(), 1);
    const TMessageRecord question = MessageRecorder()->Messages[0];
    EXPECT_EQ(question.Title, QStringLiteral("Dravik围棋"));
    EXPECT_EQ(question.Text, QStringLiteral("确定要删除\"一〇一班\"吗？"));
    EXPECT_EQ(question.Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(t.Pages.isEmpty());
    struct TCase {
        const char* Reply;
        const char16_t* Message;
    } cases[] = {{nullptr, u"删除失败,请稍后再试"}, {"error", u"错误，请重试"}};
    for (const TCase& c : cases) {
        MessageRecorder()->Clear();
        MessageRecorder()->Answers << mrYes;
        t.Replies.remove(page);
        if (c.Reply)
            t.Replies.insert(page, c.Reply);
        f->SkinFMXButton5Click();
        // The question is recorded as a message too, so the outcome is the last one and not the
        // only one.
        EXPECT_EQ(MessageTexts().last(), QString::fromUtf16(c.Message));
        EXPECT_TRUE(FindSchoolMember(f->State, 8)->CheckClassID(101));
        EXPECT_EQ(ClassList().size(), 3);
    }
    MessageRecorder()->Clear();
    MessageRecorder()->Answers << mrYes;
    t.Pages.clear();
    t.Replies.insert(page, "ok");
    f->SkinFMXButton5Click();
    ASSERT_EQ(t.Pages.size(), 1);
    EXPECT_TRUE(t.Pages[0].endsWith(QStringLiteral("/banji/delClass.php?schid=101&classid=101")));
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("删除成功"));
    // Of 101 and 12 only 12 is left: the member loses the deleted class and keeps the other.
    EXPECT_EQ(FindSchoolMember(f->State, 8)->classidArray, std::vector<int16_t>{12});
    EXPECT_EQ(ClassList(), (QStringList{"所有师生", "围棋一班"}));
    EXPECT_TRUE(f->ClassShowLayout->isHidden());
    EXPECT_EQ(f->CurrentShowClass, nullptr);
}

TEST_F(ClassAdmin, ADeletedClassLeavesTheChatListAndItsOpenConversation)
{
    TSelfUserObj& twin = *f->State.GroupObjList.Find(QStringLiteral("101"));
    // The class's conversation is open from its chat entry; the school of the same id has one.
    f->ChatListFrame->AddChatList(*School);
    f->ChatListFrame->AddChatList(twin);
    f->ChatListFrame->ListBoxItemClick(
        f->ChatListFrame->ListBox1->item(f->ChatListFrame->RowOf(NodeClass, 101)));
    ASSERT_EQ(f->ChatView->CurrentChatType, ChatTypeClass);
    ASSERT_EQ(f->ChatView->CurrentUserID, 101);
    // The class is now held in several places at once: the chat list, the open conversation and
    // the shown node. The deletion has to let go of each.
    f->ShowRightLayout(twin);
    ASSERT_EQ(f->State.ShownNode, &twin);
    t.Replies.insert(QStringLiteral("/banji/delClass.php"), "ok");
    MessageRecorder()->Clear();
    MessageRecorder()->Answers << mrYes;
    // This takes the record out of the store, so twin is not read any more after this click.
    f->SkinFMXButton5Click();
    EXPECT_EQ(MessageTexts().last(), QStringLiteral("删除成功"));
    EXPECT_EQ(f->ChatListFrame->RowOf(NodeClass, 101), -1);
    EXPECT_EQ(f->ChatListFrame->RowOf(NodeSchool, 101), 0);
    // The chat entries are pointers to the group records. An entry left behind would point at a
    // class that the store no longer has.
    EXPECT_EQ(f->State.ChatEntryList, std::vector<TSelfUserObj*>{School});
    EXPECT_EQ(f->ChatView->CurrentUserID, -1);
    EXPECT_TRUE(f->ChatLayout->isHidden());
    EXPECT_EQ(f->State.ShownNode, nullptr);
    EXPECT_EQ(f->State.GroupObjList.Find(QStringLiteral("101")), nullptr);
    EXPECT_EQ(f->State.GroupObjList.Find(QStringLiteral("ss101")), School);
    // What still comes for the class finds no record, and the list still paints and opens.
    f->Conversations->ReceiveClassMessage(4, 1, 101, QStringLiteral("还在吗"));
    // grab() paints the list at once, inside the call, so a row still tied to the deleted class
    // would be met here rather than at some later repaint.
    f->ChatListFrame->ListBox1->grab();
    f->ChatListFrame->ListBoxItemClick(f->ChatListFrame->ListBox1->item(0));
    EXPECT_EQ(f->ChatView->CurrentChatType, ChatTypeSchool);
}

TEST_F(ClassAdmin, TheAnnouncementButtonsAndTheClassHistory)
{
    ShowClass();
    f->SkinFMXButton14Click();
    ASSERT_TRUE(f->GongGaoF);
    // The announcement window is told which class it is for by its id; for the school the value is
    // -1, as checked below.
    EXPECT_EQ(f->GongGaoF->theCurClassId, 12);
    EXPECT_FALSE(f->gonggaoLayout->isHidden());
    f->ShowRightLayout(*School);
    EXPECT_FALSE(f->SkinFMXPanel5->isHidden());
    f->SkinFMXButton18Click();
    EXPECT_EQ(f->GongGaoF->theCurClassId, -1);

    QFile exe(ProgramExecutable(t.Folder(), QStringLiteral("history")));
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    // The file stays empty, as the test reads nothing but the recorded start. It is closed before
    // the button is clicked.
    exe.close();
    ShowClass();
    f->SkinFMXButton34Click();
    ASSERT_EQ(t.Starts.size(), 1);
    // A recorded start is the program's name, a bar and its arguments. The fields are parted by
    // backticks, and empty ones keep their place, so the class id 12 is found by position.
    EXPECT_TRUE(t.Starts[0].startsWith(QStringLiteral("history|me7`2`101```围棋一班``12|")))
        << t.Starts[0].toStdString();
}

// These functions take plain values, so the test needs neither the window nor the fixture.
TEST(ClassAdminReplies, TheRepliesOfThePages)
{
    struct TCase {
        const char16_t* Reply;
        TAddClassReply::TKind Kind;
        // Zero goes with every kind but Added. In " ok` 9 `x" the parts are trimmed and the third
        // is ignored, which gives 9; 32767 is the highest id taken, and a negative one fails.
        int Id;
    } cases[] = {
        {u"error", TAddClassReply::Failed, 0},       {u"", TAddClassReply::Failed, 0},
        {u"yiyou", TAddClassReply::Exists, 0},       {u"ok`57", TAddClassReply::Added, 57},
        {u" ok` 9 `x", TAddClassReply::Added, 9},    {u"ok", TAddClassReply::Failed, 0},
        {u"ok`abc", TAddClassReply::Failed, 0},      {u"ok`-3", TAddClassReply::Failed, 0},
        {u"ok`32767", TAddClassReply::Added, 32767},
    };
    for (const TCase& c : cases) {
        const TAddClassReply r = ParseAddClassReply(QString::fromUtf16(c.Reply));
        EXPECT_EQ(r.Kind, c.Kind) << QString::fromUtf16(c.Reply).toStdString();
        EXPECT_EQ(r.ClassId, c.Id) << QString::fromUtf16(c.Reply).toStdString();
    }
    EXPECT_TRUE(ClassPageConfirmed(QStringLiteral(" ok\r\n")));
    // Apart from blanks and line ends around it the reply must be exactly ok; the form with an id
    // belongs to the page that adds a class.
    EXPECT_FALSE(ClassPageConfirmed(QStringLiteral("ok`1")));
    EXPECT_TRUE(StudentChangeConfirmed(QStringLiteral("  修改完成 ")));
    EXPECT_FALSE(StudentChangeConfirmed(QStringLiteral("修改完成！")));
    // The order of the names doesn't matter, but a missing one does, and two empty lists are
    // equal.
    EXPECT_TRUE(SameLoginNames({"a", "b"}, {"b", "a"}));
    EXPECT_FALSE(SameLoginNames({"a", "b"}, {"a"}));
    EXPECT_TRUE(SameLoginNames({}, {}));
}

} // namespace

namespace {
// The double click of a list's item: a row of the roster or of the search list, a tile of the
// class pane, an entry of the class list.
// A double click as it arrives at W: a press and a release, the double-click event and its
// release.
void DoubleClickAt(QWidget* W, QPointF At)
{
    synthetic::Click(W, At);
    // Qt sends the double-click event in place of the second press, so no second press is sent
    // here.
    synthetic::Mouse(W, QEvent::MouseButtonDblClick, At, Qt::LeftButton, Qt::LeftButton);
    synthetic::MouseUp(W, At);
}

void DoubleClickRow(tree::TSelfListView* List, int32_t Id)
{
    // The member's group is opened, so that his row shows.
    for (int32_t i = 0; i < List->Count(); ++i) {
        // Rows may carry no person, and a row may have no group above it, so both pointers are
        // tested before use. SetFCollapse(true) is the call that opens a group.
        auto* row = List->Items(i);
        const auto* member = static_cast<const TSelfUserObj*>(row->Data());
        if (member && member->Fid == Id && row->parent)
            row->parent->SetFCollapse(true);
    }
    // The row is found as a user would find it: the mouse is moved down the list in steps of 5
    // pixels and MouseInItem tells what lies under it. Nothing is scrolled, so the row must be
    // within the list's height.
    for (int y = 1; y < List->height(); y += 5) {
        synthetic::MouseMove(List, QPointF(20, y));
        const auto* row = List->MouseInItem;
        const auto* member = row ? static_cast<const TSelfUserObj*>(row->Data()) : nullptr;
        if (member && member->Fid == Id && row->OnDblClick)
            return DoubleClickAt(List, QPointF(20, y));
    }
    ADD_FAILURE() << "no row of " << Id;
}

void DoubleClickItem(QListWidget* List, const QString& Text)
{
    // The first comparison serves the tiles, the second the class list's entries. The events go to
    // the viewport, as that is where an item view takes its mouse input and what visualItemRect()
    // measures in.
    for (int i = 0; i < List->count(); ++i)
        if (List->item(i)->text() == Text || TChatGroupListBox::NameText(List->item(i)) == Text)
            return DoubleClickAt(List->viewport(), List->visualItemRect(List->item(i)).center());
    ADD_FAILURE() << "no item " << Text.toStdString();
}
} // namespace

TEST_F(ClassAdmin, EveryListOpensItsConversationWithADoubleClick)
{
    // The helpers aim by the height of a list and the place of its items, so the window is shown
    // first to have its layouts settled.
    f->show();
    f->theUserListView->BuildUserTree();
    // Every person's details were fetched before: a click shows them at once.
    for (int i = 0; i < f->State.SchoolUserList.Count(); ++i)
        f->State.SchoolUserList[i].isReadUserInfo = true;
    // Opens the class list and then finds the entry by kind and id, since the school and one class
    // are both 101.
    const auto group = [&](uint8_t Kind, int32_t Id) {
        f->SkinFMXRadioButton3Click();
        TChatGroupListBox* list = f->GroupListFrame->ListBox1;
        DoubleClickAt(list->viewport(),
                      list->visualItemRect(list->item(list->RowOf(Kind, Id))).center());
    };
    struct TCase {
        const char* Where;
        // The steps are stored as functions because they must run inside the loop, after the
        // roster has been brought back, and not while the table is built.
        std::function<void()> DoubleClick;
        uint8_t ChatType;
        // The id of the conversation, which differs from the record's for the school: its record
        // has 101, its conversation 0.
        int32_t Id;
        QString Title;
    };
    const TCase cases[] = {
        {"roster", [&] { DoubleClickRow(f->theUserListView->WorkListView, 4); }, 1, 4,
         QStringLiteral("小明[5级]")},
        {"search",
         [&] {
             f->theUserListView->SearchAUser(QStringLiteral("小红"));
             DoubleClickRow(f->theUserListView->SearchListView, 5);
         },
         1, 5, QStringLiteral("小红[5级]")},
        {"teacher tile",
         [&] {
             ShowClass();
             DoubleClickItem(f->ListView_Teacher, QStringLiteral("李老师"));
         },
         1, 2, QStringLiteral("李老师[5级]")},
        {"student tile",
         [&] {
             ShowClass();
             DoubleClickItem(f->ListView_Student, QStringLiteral("小红"));
         },
         1, 5, QStringLiteral("小红[5级]")},
        {"class", [&] { group(2, 12); }, 3, 12, QStringLiteral("围棋一班")},
        {"school", [&] { group(3, 101); }, 2, 0, QStringLiteral("所有师生")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Where);
        // Going back to the roster first means that the chat pane expected below was opened by
        // this round's double click and not left over from the last.
        f->SkinFMXRadioButton2Click();
        c.DoubleClick();
        EXPECT_EQ(f->RightPanes->Shown(), f->ChatLayout);
        EXPECT_EQ(f->MiddlePanes->Shown(), f->Layout10);
        EXPECT_EQ(f->ChatView->CurrentChatType, c.ChatType);
        EXPECT_EQ(f->ChatView->CurrentUserID, c.Id);
        EXPECT_EQ(f->Text2->text(), c.Title);
        // Chat types and node kinds number the groups differently: a class is chat type 3 but kind
        // 2, the school chat type 2 but kind 3, a person 1 in both. The next line likewise turns
        // the school's conversation id 0 back into 101.
        const uint8_t kind = c.ChatType == 1 ? 1 : c.ChatType == 3 ? 2 : 3;
        EXPECT_GE(f->ChatListFrame->RowOf(kind, c.Id ? c.Id : 101), 0);
    }
    // The own user, found by a search, has no conversation with himself.
    auto& self = *f->State.SelfUser;
    self.FName = QStringLiteral("小明自己");
    self.FType = 1;
    f->SkinFMXRadioButton2Click();
    // The store gets a copy, so the name and type have to be set before this line. The name
    // contains 自己, which the search below looks for.
    f->State.SchoolUserList.Add(QStringLiteral("1006"), std::make_unique<TSelfUserObj>(self));
    f->theUserListView->SearchAUser(QStringLiteral("自己"));
    DoubleClickRow(f->theUserListView->SearchListView, 1006);
    // The middle pane stays on the roster and no chat entry is made, so the double click on
    // oneself did nothing.
    EXPECT_EQ(f->MiddlePanes->Shown(), f->Layout1);
    EXPECT_EQ(f->ChatListFrame->RowOf(1, 1006), -1);
}
