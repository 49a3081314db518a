// The chat list: entries from arriving messages and from the last run, opening a chat (with
// the server's held messages first), deleting an entry, and entries told apart by kind and id.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

#include "chat/chatGroupItem.h"
#include "chat/tests/chatEntriesSupport.h"
#include "platform/ui/testmain/syntheticInput.h"

namespace chat_entries_test {

using namespace chat;
using chat::test::TChatTool;

// Drives a chat list frame wired to a real temporary store, conversations and chat view, and
// compares the result as short strings. Messages enter through Conversations, stored entries
// through Store, and clicks through the frame or synthetic pointer events. They all meet in the
// shared member and group records, whose unread, held and read fields decide badges and what a
// click does. Tests therefore set those fields before adding or clicking an entry. A string such
// as "1:5+2" means kind 1, id 5 and a visible badge reading 2.
class ChatEntries : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no records, entries or queued frames carry
    // over between tests.
    TChatTool tool;
    TchatListFrame& list() { return *tool.ChatList; }
    // Runs the menu's only action where the frame would open it.
    void TriggerMenu()
    {
        // Replacing the popup hook runs the action at once, inside the right click, so no menu
        // waits for input. It must be set before the click and needs a menu with at least one
        // action.
        list().PopupMenu = [](QMenu& Menu, QPoint) { Menu.actions().first()->trigger(); };
    }
};

TEST_F(ChatEntries, AMessageFromAMemberWithAnEntryOnlyUpdatesItsBadge)
{
    tool.Conversations->ReceivePrivateMessage(5, 1, "a");
    tool.Conversations->ReceivePrivateMessage(6, 1, "b");
    tool.Conversations->ReceivePrivateMessage(5, 1, "c");
    // The third message raises the first entry to 2 and leaves it in place: an update does not
    // move an entry.
    EXPECT_EQ(tool.Entries(), QStringList({"1:5+2", "1:6+1"}));
    EXPECT_EQ(tool.EntryRecords(), QStringList({"1:5", "1:6"}));
    EXPECT_EQ(list().theSelectedItem, list().ListBox1->item(0));
}

TEST_F(ChatEntries, AClassAndAMemberOfTheSameNumberKeepAnEntryEach)
{
    tool.Conversations->ReceiveClassMessage(5, 1, 1002, "to the class");
    tool.Conversations->ReceivePrivateMessage(1002, 1, "from the member");
    tool.Conversations->ReceivePrivateMessage(1002, 1, "again");
    // Both ids are 1002, so a lookup by id alone would merge these into one entry. Kind 2 is the
    // class and kind 1 the member, each with its own count.
    EXPECT_EQ(tool.Entries(), QStringList({"2:1002+1", "1:1002+2"}));
}

TEST_F(ChatEntries, RestoringTheLastRunTwiceAddsNoSecondEntryAndShowsTheCurrentCount)
{
    TChatStore& store = *tool.Store;
    // The stored 4 differs on purpose from the 3 set on the class record below: the badge must
    // read 3, which shows that the record's count wins.
    ASSERT_TRUE(store.InsertChatEntry(12, 7, 4, NodeClass));
    ASSERT_TRUE(store.InsertChatEntry(99, 7, 1, NodeClass)); // no such class: skipped
    ASSERT_TRUE(store.InsertChatEntry(900, 7, 0, NodeSchool));
    ASSERT_TRUE(store.InsertChatEntry(6, 7, 2, NodePerson));
    ASSERT_TRUE(store.InsertChatEntry(4242, 7, 2, NodePerson)); // not in the member store
    ASSERT_TRUE(store.InsertChatEntry(5, 8, 2, NodePerson));    // another user's entry
    tool.GroupOf("12").UnreadNumber = 3;

    list().GetLocalDBGroupChatList();
    // Group entries first, then the private ones; badges by the records' counts.
    EXPECT_EQ(tool.Entries(), QStringList({"2:12+3", "3:900", "1:6"}));

    tool.GroupOf("12").UnreadNumber = 0; // the counts line sets the current counts
    list().GetLocalDBGroupChatList();
    // "+0" means the badge is visible and reads 0. On the first pass the school and member 6 had
    // no badge; refreshing an existing entry shows one even for a zero count.
    EXPECT_EQ(tool.Entries(), QStringList({"2:12+0", "3:900+0", "1:6+0"}));
    EXPECT_EQ(tool.EntryRecords(), QStringList({"2:12", "3:900", "1:6"}));
}

TEST_F(ChatEntries, ADeletedEntryComesBackAtTheEndWithTheNextMessage)
{
    tool.Conversations->ReceivePrivateMessage(5, 1, "a");
    tool.Conversations->ReceivePrivateMessage(6, 1, "b");
    ASSERT_TRUE(tool.Store->InsertChatEntry(5, 7, 1, NodePerson));
    // With two stored rows for number 5, the delete has to match the kind too: afterwards the
    // person row is gone and the class row remains.
    ASSERT_TRUE(tool.Store->InsertChatEntry(5, 7, 1, NodeClass)); // a class of that number

    TriggerMenu();
    list().ListBoxItemRightClick(list().ListBox1->item(0), QPoint());
    EXPECT_EQ(tool.Entries(), QStringList({"1:6+1"}));
    EXPECT_EQ(tool.EntryRecords(), QStringList({"1:6"}));
    EXPECT_EQ(tool.Store->CountChatEntries(5, 7, NodePerson), 0);
    EXPECT_EQ(tool.Store->CountChatEntries(5, 7, NodeClass), 1);
    EXPECT_EQ(tool.MemberOf(5).UnreadNumber, 1); // the record and its count stay
    EXPECT_EQ(tool.Store->NewestMessages(7, 5).size(), 1u);

    tool.Conversations->ReceivePrivateMessage(5, 1, "c");
    // The count continues from the kept record, 1 + 1 = 2, while the entry itself is new and so
    // goes below member 6.
    EXPECT_EQ(tool.Entries(), QStringList({"1:6+1", "1:5+2"}));
}

struct TOpenCase {
    const char* Name;
    // Chooses how Key is read: as a number for a school member, or as the key of a group such as
    // "ss900".
    bool Person;
    const char* Key; // member id or group key
    uint8_t Unread;
    uint8_t Held; // UnOnlineMsgNumber
    bool Read;
    QStringList Frames;
    const char* Title;
    // The view numbers its kinds differently from the entries: here a class is 3 and the school 2
    // with id 0, while in the list a class is 2 and the school 3. 1:99 is the conversation shown
    // at the start, so it means that no chat was opened yet.
    const char* Shows; // the view's kind:id afterwards
};

// Held messages are requested only if there are unread ones, held ones and the chat was not read
// before; failing one of these, the chat opens at once. In a request, the first two bytes are the
// length, low byte first: 06 00 covers the six bytes after it, ending in the id, 0c 00 00 00 for
// class 12. The school's request carries no id.
TEST_F(ChatEntries, OpeningAnEntryAsksForHeldMessagesOrOpensAtOnce)
{
    const TOpenCase cases[] = {
        {"member holding messages",
         true,
         "5",
         3,
         3,
         false,
         {"06 00 04 13 05 00 00 00"},
         "小明[5级]",
         "1:99"},
        {"member, nothing held", true, "5", 2, 0, false, {}, "小明[5级]", "1:5"},
        {"member, held but none unread", true, "5", 0, 2, false, {}, "小明[5级]", "1:5"},
        {"member read before", true, "5", 3, 3, true, {}, "小明[5级]", "1:5"},
        {"class holding messages",
         false,
         "12",
         4,
         4,
         false,
         {"06 00 04 05 0c 00 00 00"},
         "一班",
         "1:99"},
        {"school holding messages",
         false,
         "ss900",
         1,
         1,
         false,
         {"02 00 04 04"},
         "所有师生",
         "1:99"},
        {"class, nothing unread", false, "12", 0, 0, false, {}, "一班", "3:12"},
        {"school read before", false, "ss900", 3, 3, true, {}, "所有师生", "2:0"},
    };
    for (const TOpenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case needs its own tool, because a click marks the record read and Host.Calls keeps
        // growing.
        TChatTool t;
        // A reference to the stored record, not a copy, so the values set below are the ones the
        // click sees.
        TSelfUserObj& node = c.Person ? t.MemberOf(QString(c.Key).toInt()) : t.GroupOf(c.Key);
        node.UnreadNumber = c.Unread;
        node.UnOnlineMsgNumber = c.Held;
        node.isRead = c.Read;
        t.ChatList->AddChatList(node);
        t.ChatList->ListBoxItemClick(t.ChatList->ListBox1->item(0));
        EXPECT_EQ(t.TakeFrames(), c.Frames);
        EXPECT_EQ(t.Host.Calls, QStringList({"chat area", QStringLiteral("title ") + c.Title}));
        EXPECT_EQ(QStringLiteral("%1:%2").arg(t.View->CurrentChatType).arg(t.View->CurrentUserID),
                  QString(c.Shows));
        // The count is cleared and the chat marked read on the click itself, even when the view
        // still waits for held messages.
        EXPECT_EQ(node.UnreadNumber, 0);
        EXPECT_TRUE(node.isRead);
        EXPECT_FALSE(TChatGroupListBox::BadgeVisible(t.ChatList->ListBox1->item(0)));
    }
}

TEST_F(ChatEntries, TheHeldMessagesOfAMemberOpenTheChatWhenTheyArrive)
{
    TSelfUserObj& member = tool.MemberOf(5);
    member.UnreadNumber = 1;
    member.UnOnlineMsgNumber = 1;
    list().AddChatList(member);
    list().resize(TchatListFrame::FrameWidth, TchatListFrame::FrameHeight);
    list().show();
    // Entries are 60 high, so y 30 falls in the middle of the first one.
    synthetic::Click(list().ListBox1->viewport(), QPointF(100, 30));
    EXPECT_EQ(tool.TakeFrames(), QStringList({"06 00 04 13 05 00 00 00"}));
    // The click only sent the request; the view stays empty until the held messages are reported
    // done.
    EXPECT_TRUE(tool.Shown().isEmpty());

    // The message is stored before the done call, which opens the chat and shows what is stored.
    // Both calls carry the same 24, 5 and 0.
    tool.Conversations->StoreOfflineMessage(
        {24, 5, 0, QDateTime(QDate(2024, 3, 14), QTime(8, 0)), 1, QStringLiteral("留言")});
    tool.Conversations->OfflineMessagesDone(24, 5, 0);
    EXPECT_EQ(tool.View->CurrentUserID, 5);
    EXPECT_EQ(tool.Shown(), QStringList({QStringLiteral("2留言")}));
}

TEST_F(ChatEntries, ThePointerSelectsTheEntryUnderItAndLeavingClearsTheSelection)
{
    list().AddChatList(tool.MemberOf(5));
    list().AddChatList(tool.MemberOf(6));
    list().resize(TchatListFrame::FrameWidth, TchatListFrame::FrameHeight);
    list().show();
    QWidget* viewport = list().ListBox1->viewport();
    // With 60 per entry, y 90 is inside the second, which spans 60 to 120.
    synthetic::MouseMove(viewport, QPointF(100, 90));
    ASSERT_EQ(list().ListBox1->selectedItems().size(), 1);
    EXPECT_EQ(list().ListBox1->selectedItems().first(), list().ListBox1->item(1));
    synthetic::MouseMove(viewport, QPointF(100, 300)); // below the entries
    EXPECT_TRUE(list().ListBox1->selectedItems().isEmpty());
    // The hand cursor belongs to the whole viewport, so it stays even where no entry lies under
    // the pointer.
    EXPECT_EQ(viewport->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ChatEntries, HeadPicturesAreShownFromTheProgramFolderOnly)
{
    QDir(tool.Dir.path()).mkpath("chat/touxiang");
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(tool.Dir.filePath("chat/touxiang/5.png")));
    ASSERT_TRUE(picture.save(tool.Dir.filePath("chat/touxiang/banji.png")));
    // A head id containing path steps must give an empty file name, not a path outside the picture
    // folder.
    tool.MemberOf(6).FHeadid = "../../../etc/hostname";
    list().AddChatList(tool.MemberOf(5));
    list().AddChatList(tool.MemberOf(6));
    list().AddChatList(tool.GroupOf("12"));
    const TChatGroupListBox& box = *list().ListBox1;
    EXPECT_EQ(TChatGroupListBox::HeadFile(box.item(0)), tool.Dir.filePath("chat/touxiang/5.png"));
    EXPECT_EQ(TChatGroupListBox::HeadFile(box.item(1)), QString());
    EXPECT_EQ(TChatGroupListBox::HeadFile(box.item(2)),
              tool.Dir.filePath("chat/touxiang/banji.png"));
    EXPECT_EQ(TChatGroupListBox::NameText(box.item(0)), QStringLiteral("小明"));
}

TEST_F(ChatEntries, AnEntryPaintsItsPictureNameAndBadge)
{
    QDir(tool.Dir.path()).mkpath("chat/touxiang");
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(tool.Dir.filePath("chat/touxiang/5.png")));
    tool.MemberOf(5).UnreadNumber = 7;
    list().AddChatList(tool.MemberOf(5));
    list().AddChatList(tool.MemberOf(6));
    list().resize(TchatListFrame::FrameWidth, TchatListFrame::FrameHeight);
    list().show();
    // The pixel positions below are logical coordinates, which match the grabbed image only at a
    // device pixel ratio of 1.
    const QImage shot = list().grab().toImage();
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::blue)); // the head picture
    // Member 6 has no picture file, so the same spot one entry lower (30 + 60) shows the plain
    // background.
    EXPECT_EQ(shot.pixelColor(30, 90), QColor::fromRgba(TchatListFrame::Fill));
    const int badgeX = list().ListBox1->viewport()->width() - 20;
    EXPECT_GT(shot.pixelColor(badgeX, 24).red(), 200); // the red badge of the first entry
    EXPECT_LT(shot.pixelColor(badgeX, 24).green(), 100);
    // Member 6 has nothing unread, so no badge is painted at 24 + 60 = 84.
    EXPECT_EQ(shot.pixelColor(badgeX, 84), QColor::fromRgba(TchatListFrame::Fill));
}

} // namespace chat_entries_test
