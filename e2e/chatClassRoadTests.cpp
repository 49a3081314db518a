// The chat tool's class administration against the local platform server, through main
// clients logged in in this process: admin1 adds a class, fills it with a student, renames
// and deletes it, and corrects a student's shown name from the search; the class-data server
// answers a tool started afterwards with the class as the pages left it. teacher1 opens the
// announcements of his class from the class pane.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "chat/FrameGroupList.h"
#include "chat/chatGroupItem.h"
#include "chat/chatMain.h"
#include "chat/gonggaoF.h"
#include "chat/userlist.h"
#include "e2e/chatWindowFixture.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace e2e;

class ChatClassRoad : public TChatWindowFixture {
protected:
    void SetUp() override
    {
        TChatWindowFixture::SetUp();
        ASSERT_TRUE(Install.AddAccounts(devserver::test::SeedDir(),
                                        {QStringLiteral("admin1"), QStringLiteral("teacher1")}));
        if (TMessageRecorder* r = MessageRecorder())
            r->Clear();
    }
    static QStringList Messages()
    {
        TMessageRecorder* r = MessageRecorder();
        return r ? r->Texts() : QStringList();
    }
    static QStringList ClassList(const chat::TForm2& Tool)
    {
        QStringList out;
        const QListWidget* list = Tool.GroupListFrame->ListBox1;
        for (int i = 0; i < list->count(); ++i)
            out << chat::TChatGroupListBox::NameText(list->item(i));
        return out;
    }
    static QStringList Texts(const QListWidget* List)
    {
        QStringList out;
        for (int i = 0; i < List->count(); ++i)
            out << List->item(i)->text();
        return out;
    }
    // The ids of the classes the server keeps for school 101.
    QList<int> ServerClasses()
    {
        const auto [status, body] = Server.Control(QStringLiteral("/_dev/chat/state"));
        QList<int> ids;
        for (const QJsonValue& c : QJsonDocument::fromJson(body).object()["classes"].toArray())
            ids << c["id"].toInt();
        return status == 200 ? ids : QList<int>{-1};
    }
};

} // namespace

TEST_F(ChatClassRoad, AnAdministratorAddsFillsRenamesAndDeletesAClass)
{
    chat::TForm2& admin = Start(QStringLiteral("admin1"), QStringLiteral("李老师"));
    ASSERT_TRUE(Loaded(admin)) << Server.Log().constData();
    ASSERT_TRUE(admin.State.SelfUser->isadmin);
    admin.SkinFMXRadioButton3Click();
    ASSERT_TRUE(admin.GroupListFrame);

    // Added: in the class list at once.
    admin.AddANewClass();
    admin.ClassNameEdit->setText(QStringLiteral("围棋三班"));
    admin.SkinFMXButton12Click();
    ASSERT_EQ(Messages().last(), QStringLiteral("添加成功")) << Server.Log().constData();
    EXPECT_TRUE(ClassList(admin).contains(QStringLiteral("围棋三班")));
    chat::TSelfUserObj* added = nullptr;
    for (int i = 0; i < admin.State.GroupObjList.Count(); ++i)
        if (admin.State.GroupObjList[i].FName == u"围棋三班")
            added = &admin.State.GroupObjList[i];
    ASSERT_TRUE(added);
    const int32_t id = added->Fid;
    EXPECT_TRUE(ServerClasses().contains(id));

    // stu3300 put into it: the tile, and his record holds the class.
    admin.ShowRightLayout(*added);
    EXPECT_EQ(admin.ListView_Student->count(), 1); // the empty class's picture
    admin.SkinFMXButton2Click();
    QListWidget* all = admin.AllUserListBox;
    for (int i = 0; i < all->count(); ++i)
        if (all->item(i)->text().startsWith(QStringLiteral("小明[")))
            all->item(i)->setCheckState(Qt::Checked);
    admin.SkinFMXButton8Click();
    admin.SkinFMXButton10Click();
    ASSERT_EQ(Messages().last(), QStringLiteral("修改学生信息成功")) << Server.Log().constData();
    EXPECT_EQ(Texts(admin.ListView_Student), QStringList{QStringLiteral("小明")});
    chat::TSelfUserObj* student = admin.State.SchoolUserList.Find(QStringLiteral("1001"));
    ASSERT_TRUE(student);
    EXPECT_TRUE(student->CheckClassID(int16_t(id)));

    // The class-data server's next answer holds it: stu3300's tool, started now, has the
    // class by its name and himself in it.
    chat::TForm2& later = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(Loaded(later)) << Server.Log().constData();
    const chat::TSelfUserObj* seen = later.State.GroupObjList.Find(QString::number(id));
    ASSERT_TRUE(seen) << Server.Log().constData();
    EXPECT_EQ(seen->FName, QStringLiteral("围棋三班"));
    ASSERT_TRUE(later.State.SchoolUserList.Find(QStringLiteral("1001")));
    EXPECT_TRUE(later.State.SchoolUserList.Find(QStringLiteral("1001"))->CheckClassID(int16_t(id)));

    // Renamed: the entry and the title follow.
    admin.SkinFMXButton4Click();
    admin.NewNameEdit->setText(QStringLiteral("围棋四班"));
    admin.SkinFMXButton6Click();
    ASSERT_EQ(Messages().last(), QStringLiteral("修改成功")) << Server.Log().constData();
    EXPECT_TRUE(ClassList(admin).contains(QStringLiteral("围棋四班")));
    EXPECT_FALSE(ClassList(admin).contains(QStringLiteral("围棋三班")));
    EXPECT_EQ(admin.Text2->text(), QStringLiteral("围棋四班"));

    // Deleted (the question answered Yes): gone from the list, from stu3300's classes and
    // from the server.
    MessageRecorder()->Answers << mrYes;
    admin.SkinFMXButton5Click();
    ASSERT_EQ(Messages().last(), QStringLiteral("删除成功")) << Server.Log().constData();
    EXPECT_FALSE(ClassList(admin).contains(QStringLiteral("围棋四班")));
    EXPECT_FALSE(student->CheckClassID(int16_t(id)));
    EXPECT_FALSE(ServerClasses().contains(id));
    EXPECT_TRUE(admin.ClassShowLayout->isHidden());
}

TEST_F(ChatClassRoad, AnAdministratorCorrectsAStudentsNameFromTheSearch)
{
    chat::TForm2& admin = Start(QStringLiteral("admin1"), QStringLiteral("李老师"));
    ASSERT_TRUE(Loaded(admin)) << Server.Log().constData();
    chat::TSelfUserObj* school = admin.State.GroupObjList.Find(
        QStringLiteral("ss") + QString::number(admin.State.SelfUser->FSchoolId));
    ASSERT_TRUE(school);
    admin.ShowRightLayout(*school);
    ASSERT_FALSE(admin.SkinFMXPanel5->isHidden());
    admin.SkinFMXButton27Click();
    admin.PNameEdit->setText(QStringLiteral("小红"));
    admin.SkinFMXButton28Click();
    ASSERT_GE(admin.ListBoxName->count(), 1);
    chat::TSelfUserObj* student = admin.State.SchoolUserList.Find(QStringLiteral("1002"));
    ASSERT_TRUE(student);
    // Her details come over the relay link before the editor opens.
    admin.SkinFMXLabel22Click(student);
    ASSERT_TRUE(WaitPumping(
        pumped(), [&] { return !admin.userInfoPanel->isHidden(); }, 15000))
        << Server.Log().constData();
    EXPECT_EQ(admin.UNameEdit->text(), QStringLiteral("小红"));
    admin.UNameEdit->setText(QStringLiteral("小红红"));
    admin.SkinFMXButton29Click();
    ASSERT_EQ(Messages().last(), QStringLiteral("修改完成")) << Server.Log().constData();
    EXPECT_EQ(student->FName, QStringLiteral("小红红"));
    EXPECT_TRUE(admin.CoverLayout->isHidden());
    // The roster's row shows the record that changed: its search finds the new name.
    ASSERT_TRUE(admin.theUserListView->AllItemList.contains(QStringLiteral("1002")));
    admin.theUserListView->SearchAUser(QStringLiteral("小红红"));
    EXPECT_TRUE(admin.theUserListView->NoteText->isHidden());
    admin.theUserListView->SearchAUser(QString());
    // And the server keeps it: a tool started now hears the new name.
    chat::TForm2& later = Start(QStringLiteral("stu3300"), QStringLiteral("小明"));
    ASSERT_TRUE(Loaded(later)) << Server.Log().constData();
    ASSERT_TRUE(later.State.SchoolUserList.Find(QStringLiteral("1002")));
    EXPECT_EQ(later.State.SchoolUserList.Find(QStringLiteral("1002"))->FName,
              QStringLiteral("小红红"));
}

TEST_F(ChatClassRoad, ATeacherOpensTheAnnouncementsOfHisClass)
{
    ASSERT_TRUE(QFile::copy(testpaths::BuildPath(QStringLiteral("assets/Ostelin/chat/chat.dat")),
                            Install.File(QStringLiteral("chat/chat.dat"))));
    // The editor reads its page package beside the program, as an install holds it.
    struct TFolder {
        explicit TFolder(const QString& Path) { SetProgramFolder(Path); }
        ~TFolder() { SetProgramFolder(QString()); }
    } folder(Install.Path());
    chat::TForm2& teacher = Start(QStringLiteral("teacher1"), QStringLiteral("王老师"));
    ASSERT_TRUE(Loaded(teacher)) << Server.Log().constData();
    chat::TSelfUserObj* group = teacher.State.GroupObjList.Find(QStringLiteral("1"));
    ASSERT_TRUE(group);
    teacher.ShowRightLayout(*group);
    // A teacher's bar: "历史对局" and "公告管理" only.
    EXPECT_FALSE(teacher.SkinFMXPanel3->isHidden());
    EXPECT_FALSE(teacher.SkinFMXButton14->isHidden());
    EXPECT_FALSE(teacher.SkinFMXButton34->isHidden());
    EXPECT_TRUE(teacher.SkinFMXButton4->isHidden());
    EXPECT_TRUE(teacher.SkinFMXButton5->isHidden());
    EXPECT_TRUE(teacher.SkinFMXButton1->isHidden());
    EXPECT_FALSE(Texts(teacher.ListView_Teacher).isEmpty());
    teacher.SkinFMXButton14Click();
    ASSERT_TRUE(teacher.GongGaoF);
    EXPECT_EQ(teacher.GongGaoF->theCurClassId, 1);
    EXPECT_TRUE(WaitPumping(
        pumped(),
        [&] { return teacher.GongGaoF->TableText().contains(QStringLiteral("一班作业")); }, 15000))
        << teacher.GongGaoF->TableText().toStdString() << [&] {
               std::string listed;
               for (int i = 0; i < teacher.State.AnnouncementList.Count(); ++i)
                   listed += teacher.State.AnnouncementList[i].ftitle.toStdString() + " " +
                             std::to_string(teacher.State.AnnouncementList[i].fclassid) + "; ";
               return listed;
           }();
    EXPECT_FALSE(teacher.GongGaoF->TableText().contains(QStringLiteral("二班讲义")));
}
