// The group list: its entries, the announcement menu by role, the add-class button, renaming
// and deleting by class id; and the member tiles' layout and reuse.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

#include "chat/FrameGroupList.h"
#include "chat/FrameMemberShow.h"
#include "chat/chatGroupItem.h"
#include "chat/tests/chatEntriesSupport.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace group_list_test {

using namespace chat;
using chat::test::TChatTool;

// Read from the list's items and not from the store, so an entry that was not refreshed shows its
// old name.
QStringList Names(const TChatGroupListBox& List)
{
    QStringList out;
    for (int i = 0; i < List.count(); ++i)
        out << TChatGroupListBox::NameText(List.item(i));
    return out;
}

TEST(GroupList, ListsTheGroupsInStoreOrderAndShowsAGroupOnClick)
{
    TChatTool tool;
    // Set before the frame is built, since the badge is expected right after construction with no
    // refresh in between.
    tool.GroupOf("12").UnreadNumber = 2;
    TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);
    EXPECT_EQ(Names(*frame.ListBox1), QStringList({"所有师生", "一班", "二班"}));
    QListWidgetItem* classItem = frame.ListBox1->item(1);
    EXPECT_TRUE(TChatGroupListBox::BadgeVisible(classItem));
    EXPECT_FALSE(TChatGroupListBox::BadgeVisible(frame.ListBox1->item(0)));

    frame.ListBoxItemClick(classItem);
    frame.ListBoxItemClick(frame.ListBox1->item(0));
    // Each click gives the same three calls in this order: title, right side, announcements
    // hidden. The pairs are 2:12 for class 12 and 3:900 for the school.
    EXPECT_EQ(tool.Host.Calls,
              QStringList({"title 一班", "right 2:12", "hide announcements", "title 所有师生",
                           "right 3:900", "hide announcements"}));
    EXPECT_FALSE(TChatGroupListBox::BadgeVisible(classItem));
}

// An empty item text means that the group's menu must not offer an announcement.
struct TMenuCase {
    const char* Name;
    bool Admin;
    uint8_t Role;
    std::vector<int16_t> Classes;
    const char* ClassItem;
    const char* SchoolItem;
};

TEST(GroupList, OffersTheAnnouncementOfAGroupToThoseWhoMayWriteIt)
{
    // Neither role nor membership is enough alone: the teacher without class 12 and the student in
    // it both get nothing. The school's item is left to the administrator, even when a teacher may
    // write to the class.
    const TMenuCase cases[] = {
        {"administrator", true, 0, {}, "发送班级公告", "发送学校公告"},
        {"teacher of the class", false, 1, {3, 12}, "发送班级公告", ""},
        {"teacher of other classes", false, 1, {3, 13}, "", ""},
        {"student of the class", false, 0, {12}, "", ""},
    };
    for (const TMenuCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TChatTool tool;
        tool.State.SelfUser->isadmin = c.Admin;
        tool.State.SelfUser->RoleId = c.Role;
        tool.State.SelfUser->classidArray = c.Classes;
        TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);
        QStringList opened;
        // Stands in for the real popup, which would wait for input, and collects the item texts. A
        // menu that is empty and one that never opens look the same here: nothing is added.
        frame.PopupMenu = [&opened](QMenu& Menu, QPoint) {
            for (QAction* action : Menu.actions())
                opened << action->text();
        };
        // The class is clicked before the school, and the expected list below is built in that
        // order.
        frame.ListBoxItemRightClick(frame.ListBox1->item(1), QPoint());
        frame.ListBoxItemRightClick(frame.ListBox1->item(0), QPoint());
        QStringList expected;
        for (const char* item : {c.ClassItem, c.SchoolItem})
            if (*item)
                expected << QString::fromUtf8(item);
        EXPECT_EQ(opened, expected);
    }
}

TEST(GroupList, TheAnnouncementItemShowsTheGroupAndOpensItsEditor)
{
    TChatTool tool;
    tool.State.SelfUser->isadmin = true;
    TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);
    // Triggers the item while the menu still exists, as a user's choice would.
    frame.PopupMenu = [](QMenu& Menu, QPoint) { Menu.actions().first()->trigger(); };
    frame.ListBoxItemRightClick(frame.ListBox1->item(1), QPoint());
    // Compared by address: the shown node is the store's own object, not a copy of it.
    EXPECT_EQ(tool.State.ShownNode, &tool.GroupOf("12"));
    EXPECT_EQ(tool.Host.Calls, QStringList({"right 2:12", "announce 2:12"}));
}

TEST(GroupList, TheAddClassButtonIsAnAdministratorsOnly)
{
    for (bool admin : {false, true}) {
        SCOPED_TRACE(admin);
        TChatTool tool;
        tool.State.SelfUser->isadmin = admin;
        TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);
        // A widget whose window was never shown reports isVisible() as false, so without this the
        // administrator's case could not pass.
        frame.show();
        EXPECT_EQ(frame.SkinFMXPanel1->isVisible(), admin);
        // Without the button the list moves up to the top edge and leaves no gap.
        EXPECT_EQ(frame.ListBox1->y(), admin ? TGroupChatFrame::PanelHeight : 0);
        if (admin) {
            EXPECT_EQ(frame.SkinFMXPanel1->text(), QStringLiteral("添加新班级"));
            synthetic::Click(frame.SkinFMXPanel1, QPointF(100, 20));
            EXPECT_EQ(tool.Host.Calls, QStringList({"add class"}));
        }
    }
}

TEST(GroupList, RenamingAndDeletingGoByClassIdAndNeverTouchTheSchool)
{
    TChatTool tool;
    // A school whose id is that of class 12.
    tool.State.GroupObjList.Clear();
    // Both entries now carry id 12 and the school comes first, so a search by id that ignored the
    // type would hit the wrong one.
    tool.Group("ss12", 12, NodeSchool, QStringLiteral("所有师生"));
    TSelfUserObj& cls = tool.Group("12", 12, NodeClass, QStringLiteral("一班"));
    TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);

    cls.FName = QStringLiteral("新一班");
    // The school's name changes in the store as well, but its entry must keep the old text:
    // ModifyClassName(12) may refresh the class entry only.
    tool.GroupOf("ss12").FName = QStringLiteral("改过");
    frame.ModifyClassName(12);
    EXPECT_EQ(Names(*frame.ListBox1), QStringList({"所有师生", "新一班"}));

    auto added = std::make_unique<TSelfUserObj>();
    added->Fid = 30;
    added->FType = NodeClass;
    added->FName = QStringLiteral("三班");
    frame.AddAClass(tool.State.GroupObjList.Add("30", std::move(added)));
    // The row about to be deleted is selected first, so the check after it proves that the
    // selection does not pass to a neighbour.
    frame.ListBox1->setCurrentRow(1);
    frame.DeleteAClass(12);
    EXPECT_EQ(Names(*frame.ListBox1), QStringList({"所有师生", "三班"}));
    EXPECT_TRUE(frame.ListBox1->selectedItems().isEmpty());
    frame.DeleteAClass(12); // gone already: nothing
    EXPECT_EQ(frame.ListBox1->count(), 2);
}

TEST(GroupList, OpensAGroupConversationAndItsOlderPages)
{
    TChatTool tool;
    // Twenty-five messages a minute apart, from 8:01 to 8:25: one full opening page of 20 and a
    // rest of 5.
    for (int i = 1; i <= 25; ++i)
        ASSERT_GT(tool.Store->InsertGroupMessage(5, 7, QDateTime(QDate(2024, 3, 1), QTime(8, i)),
                                                 "g" + QString::number(i), 1, 1, 12, 900, "x", "1"),
                  0);
    TGroupChatFrame frame(tool.State, *tool.Conversations, tool.Host);
    frame.ShowChatInfo(12);
    EXPECT_EQ(tool.View->CurrentChatType, ChatTypeClass);
    EXPECT_EQ(tool.Shown().size(), 20);
    frame.LoadMoreChatData();
    EXPECT_EQ(tool.Shown().size(), 25);
    // The leading 2 marks a message from somebody else, here member 5 writing to own user 7; the
    // oldest message ends up on top.
    EXPECT_EQ(tool.Shown().first(), "2g1");
}

TEST(MemberTiles, FillRowsAcrossTheFrameAndReuseFreeTiles)
{
    TMemberShowFrame tiles;
    // The width decides the row length. Tiles are 50 wide and start 70 apart from x = 10, so the
    // third ends at 200. A fourth at 220 would end at 270, past 250, and goes to the next row at y
    // = 100.
    tiles.resize(250, 300);
    for (int i = 1; i <= 4; ++i)
        tiles.AddAUser("u" + QString::number(i), QStringLiteral("3级"), QString::number(i));
    ASSERT_EQ(tiles.AllItems.size(), 4u);
    QList<QPoint> places;
    for (const TSingleUserShow* tile : tiles.AllItems)
        places << tile->pos();
    EXPECT_EQ(places, QList<QPoint>({{10, 0}, {80, 0}, {150, 0}, {10, 100}}));
    EXPECT_EQ(tiles.AllItems[3]->size(), QSize(50, 80));
    EXPECT_EQ(tiles.AllItems[3]->NameText->text(), "u4");
    // The two texts fill the bottom of the 80 high tile, 50 to 65 and 65 to 80, leaving a 50 by 50
    // square above them.
    EXPECT_EQ(tiles.AllItems[3]->LevelText->geometry(), QRect(0, 50, 50, 15));
    EXPECT_EQ(tiles.AllItems[3]->NameText->geometry(), QRect(0, 65, 50, 15));

    // Clearing only marks the tiles as free. They stay in AllItems, which is why the count is
    // still 4 after two more users are added.
    tiles.ClearAll();
    const TSingleUserShow* first = tiles.AllItems[0];
    tiles.AddAUser("v1", QStringLiteral("1段"), "9");
    tiles.AddAUser("v2", QStringLiteral("2段"), "9");
    ASSERT_EQ(tiles.AllItems.size(), 4u);
    // The same object as before the clearing, so the first free tile was taken over and no new one
    // was made.
    EXPECT_EQ(tiles.AllItems[0], first);
    EXPECT_EQ(tiles.AllItems[1]->UserName(), "v2");
    EXPECT_EQ(tiles.AllItems[1]->pos(), QPoint(80, 0));
    // Tiles 0 and 1 are in use again, while 2 and 3 stay free, and a free tile must be hidden or
    // its old user would still be seen.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(tiles.AllItems[i]->isFree(), i >= 2) << i;
    EXPECT_TRUE(tiles.AllItems[2]->isHidden());
    EXPECT_EQ(tiles.AllItems[0]->LevelText->text(), QStringLiteral("1段"));
}

} // namespace group_list_test
