// The chat tool's main window against the scripted main client: the start, the tabs and their
// gate, the hints, the game-history launch, the close that saves the chat list, frame 99, and
// a relay link that drops after the start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "chat/FrameChatShow.h"
#include "chat/FrameGonggaoShow.h"
#include "chat/FrameGroupList.h"
#include "chat/FrameLookOn.h"
#include "chat/FrameMemberShow.h"
#include "chat/chatMain.h"
#include "chat/chatStore.h"
#include "chat/relayDispatch.h"
#include "chat/tests/chatMainSupport.h"
#include "chat/userListchatFra.h"
#include "chat/userlist.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "platform/db/sqlDatabase.h"
#include "platform/os/process.h"
#include "platform/rtl/encoding.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace chat;
using namespace chat::test;

// Opens the chat window in a program folder made for the test, plays the main client's side of the
// link through the fixture's Peer, and checks widgets, stored rows and sent frames. The record
// parser is tested alone, without a window. Elsewhere the folder, the peer's script or the setup
// is prepared before Open, because the window reads them while it starts. Handlers are then called
// directly or reached by Qt events. What crosses the link arrives later, so it is awaited with
// WaitSent or WaitUntil, while a handler's own effects are checked at once. Message boxes go to a
// recorder that MessageTexts reads, and program starts go to Starts.
TEST(ChatMainWindow, TheLaunchRecordIsCutIntoItsFourFields)
{
    // The backquote separates the fields, and blanks around the user and school names are dropped.
    // Whatever follows the third backquote is the password, so "p`w" keeps its own backquote.
    // Usable needs both a user name and a school name; an empty password does not matter.
    struct TCase {
        const char16_t* Text;
        const char16_t* User;
        const char16_t* School;
        const char16_t* Shown;
        const char16_t* Password;
        bool Usable;
    } cases[] = {
        {u"me7`实验小学`小明`", u"me7", u"实验小学", u"小明", u"", true},
        {u"me7`实验小学`小明", u"me7", u"实验小学", u"小明", u"", true}, // three fields
        {u" me7 ` 实验小学 `小明`p`w", u"me7", u"实验小学", u"小明", u"p`w", true},
        {u"me7``小明`", u"me7", u"", u"小明", u"", false},
        {u"`实验小学`小明`", u"", u"实验小学", u"小明", u"", false},
        {u"", u"", u"", u"", u"", false},
    };
    for (const TCase& c : cases) {
        const TLaunchRecord r = TLaunchRecord::Parse(QString::fromUtf16(c.Text));
        const std::string at = QString::fromUtf16(c.Text).toStdString();
        EXPECT_EQ(r.UserName, QString::fromUtf16(c.User)) << at;
        EXPECT_EQ(r.SchoolName, QString::fromUtf16(c.School)) << at;
        EXPECT_EQ(r.ShownName, QString::fromUtf16(c.Shown)) << at;
        EXPECT_EQ(r.Password, QString::fromUtf16(c.Password)) << at;
        EXPECT_EQ(r.Usable(), c.Usable) << at;
    }
}

TEST(ChatMainWindow, TheStartConnectsRegistersAndShowsTheLoadingOverlay)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    EXPECT_EQ(f.size(), QSize(907, 600));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Dravik助手"));
    // The store is already open while loading still counts as unfinished: the two states are
    // independent, and the overlay stays until HideLoadingLayout.
    EXPECT_TRUE(f.DBConnected);
    EXPECT_FALSE(f.isLoadOverDate);
    EXPECT_FALSE(f.loadingLayout->isHidden());
    EXPECT_EQ(f.Text1->text(), QStringLiteral("非常努力登录中，请稍等片刻..."));
    EXPECT_EQ(f.VersionLabel->text(), QStringLiteral("V  1.3.0"));
    EXPECT_EQ(f.AliasNameLabel->text(), QStringLiteral("小明"));
    EXPECT_EQ(f.RSchoolName->text(), QStringLiteral("实验小学"));
    EXPECT_EQ(f.State.SelfUser->Fpassword, QStringLiteral("pw7"));
    // ASSERT instead of EXPECT, because the next lines dereference these pointers.
    ASSERT_TRUE(f.theUserListView && f.ChatView && f.MemberTiles && f.ChatListFrame);
    EXPECT_EQ(f.theUserListView->parentWidget(), f.Layout1);
    EXPECT_EQ(f.ChatListFrame->parentWidget(), f.Layout10);
    EXPECT_EQ(f.ServerName, QStringLiteral("127.0.0.7"));
    // The hello is answered with the registration; the password never travels on the link.
    ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    // This has meaning only after the wait above; before the registration has arrived there might
    // be no bytes to search and the check would pass for nothing.
    EXPECT_FALSE(t.Peer.ReceivedBytes().contains("pw7"));
    // Frame 3 arrives only after a second registration: the tool asks again.
    EXPECT_TRUE(f.Dispatcher->RegisterTimer.Enabled());
}

TEST(ChatMainWindow, TheOwnInformationFillsTheRosterAndTheStatusText)
{
    TWindowFixture t;
    // Scripted before Open, so that the peer can hand out the own information without the test
    // firing the register timer itself.
    t.Peer.SetHallUp(SelfInfoFrame(7, QStringLiteral("小明"), 900, 0));
    TForm2& f = t.Open();
    ASSERT_TRUE(loopback::WaitUntil([&] { return f.State.SelfUser->Fid == 7; }));
    EXPECT_EQ(f.State.SelfUser->FSchoolId, 900);
    // Any text other than the login text will do; the test does not fix the new wording.
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return f.Text1->text() != u"非常努力登录中，请稍等片刻..."; }));
}

TEST(ChatMainWindow, WithoutAStoreItSaysSoAndRunsOn)
{
    TWindowFixture t;
    // Removed before Open, since the window opens its store while it starts.
    QFile::remove(t.Dir.filePath(QStringLiteral("chat/chat.db")));
    TForm2& f = t.Open();
    EXPECT_FALSE(f.DBConnected);
    EXPECT_TRUE(MessageTexts().contains(QStringLiteral("Sorry, I can not find the database file")));
    // An SQLite open may create a missing file, so this makes sure that no empty store appears
    // silently after the message.
    EXPECT_FALSE(QFile::exists(t.Dir.filePath(QStringLiteral("chat/chat.db"))));
    // The missing store does not hold up the link: the registration goes out all the same.
    EXPECT_TRUE(t.WaitSent(QStringLiteral("0401")));
}

// A store that is there but damaged is set aside untouched and a new one is used; the user
// is told why, in other words than for a missing store.
TEST(ChatMainWindow, ADamagedStoreIsSetAsideAndANewOneMade)
{
    // The whole file becomes 8192 equal bytes without a database header, so it cannot be read as a
    // store at all.
    const auto garbage = [](const QString& Path) {
        QFile f(Path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               f.write(QByteArray(8192, '\xA5')) == 8192;
    };
    // Messages over many pages, then one page in the middle overwritten.
    const auto middlePage = [](const QString& Path) {
        {
            // The block closes the store before the file is written raw below, so the rows are on
            // disk and no open connection works on the file during the damage.
            TChatStore store(Path, QString());
            // 2000 rows with 100 digits each make about 200,000 bytes of content, well above the
            // 65,536 bytes asked for below.
            store.Database().Exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                "INSERT INTO message (fuserid1, fuserid2, fcontent) "
                "SELECT 7, 8, printf('%0100d', i) FROM n"));
        }
        QFile f(Path);
        if (!f.open(QIODevice::ReadWrite) || f.size() < 16 * 4096)
            return false;
        // The division rounds down to the start of a page. With 53 pages of 4096 bytes the size is
        // 217,088, half is 108,544, and the offset becomes 26 * 4096 = 106,496. The header page
        // stays whole, so the damage lies deeper than in the first case.
        return f.seek(f.size() / 2 / 4096 * 4096) && f.write(QByteArray(4096, '\xFF')) == 4096;
    };
    const struct {
        const char* What;
        // The two lambdas have different types; std::function lets them share one table.
        std::function<bool(const QString&)> Damage;
    } cases[] = {{"garbage", garbage}, {"a damaged page", middlePage}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TWindowFixture t;
        const QString path = t.Dir.filePath(QStringLiteral("chat/chat.db"));
        ASSERT_TRUE(c.Damage(path));
        // Read before Open, as the set-aside file must later match these bytes exactly.
        const QByteArray damaged = [&] {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // Cleared for each case, so that the first message read below belongs to this damage and
        // not to the previous one.
        MessageRecorder()->Clear();
        TForm2& f = t.Open();
        EXPECT_TRUE(f.DBConnected);
        // The name's ending after "damaged-" is not fixed, hence the pattern; exactly one file may
        // match it.
        const QStringList aside =
            QDir(t.Dir.filePath(QStringLiteral("chat"))).entryList({"chat.db.damaged-*"});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(t.Dir.filePath(QStringLiteral("chat/") + aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damaged);
        ASSERT_FALSE(MessageTexts().isEmpty());
        const QString said = MessageTexts().first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("聊天记录文件已损坏（"))) << said.toStdString();
        EXPECT_TRUE(said.contains(aside[0])) << said.toStdString();
        // The text for a missing store would mislead here, since the file was there.
        EXPECT_FALSE(MessageTexts().contains(QString::fromUtf16(NoStoreText)));
        // The new store is whole and empty.
        EXPECT_EQ(f.Store->PrivateChatEntries(7).size(), 0u);
        // A second connection checks the new file while the window still has its store open.
        TSqlDatabase check(path, {TSqlOpenMode::ReadWrite});
        EXPECT_NO_THROW(check.CheckIntact());
    }
}

TEST(ChatMainWindow, WithoutTheMainClientTheOverlaySaysTheLinkFailed)
{
    TWindowFixture t;
    TChatMainSetup s = t.Setup();
    // Nothing listens on this port, so the connection fails during Open and the results can be
    // checked without waiting.
    s.Settings.LocalPort = loopback::ClosedPort();
    TForm2& f = t.Open(std::move(s));
    EXPECT_EQ(f.Text1->text(), QStringLiteral("连接服务器失败！"));
    // Comparing the whole list also proves that the failure is told once.
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("连接服务器失败。")});
    EXPECT_FALSE(f.Dispatcher->Timer1.Enabled());
    // After a failed link the roster view is not built, so code that can run in this state must
    // expect a null pointer.
    EXPECT_EQ(f.theUserListView, nullptr);
}

TEST(ChatMainWindow, TheTabsAndTheHistoryButtonWaitForTheAnnouncementsAndACheckedTab)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    // The handlers are called directly while the overlay still shows. Each must refuse by itself:
    // no tab gets checked, no frame is built and no program starts.
    f.SkinFMXRadioButton2Click();
    f.SkinFMXRadioButton3Click();
    f.SkinFMXRadioButton5Click();
    f.SkinFMXButton35Click();
    EXPECT_FALSE(f.SkinFMXRadioButton2->isChecked() || f.SkinFMXRadioButton3->isChecked() ||
                 f.SkinFMXRadioButton5->isChecked());
    EXPECT_TRUE(f.Layout1->isHidden());
    EXPECT_EQ(f.GroupListFrame, nullptr);
    EXPECT_EQ(f.GongGaoShowF, nullptr);
    EXPECT_TRUE(t.Starts.isEmpty());

    // Hiding the overlay opens the gate; no announcement frame is needed for it in this test.
    f.HideLoadingLayout();
    EXPECT_TRUE(f.loadingLayout->isHidden());
    f.SkinFMXRadioButton2Click();
    EXPECT_TRUE(f.SkinFMXRadioButton2->isChecked());
    EXPECT_FALSE(f.Layout1->isHidden());
    // Clicked again while checked: nothing.
    f.Layout1->hide();
    // Layout1 was hidden by hand just before. A handler that ran again would show it, so its
    // staying hidden proves the early return.
    f.SkinFMXRadioButton2Click();
    EXPECT_TRUE(f.Layout1->isHidden());

    f.SkinFMXRadioButton3Click();
    EXPECT_TRUE(f.SkinFMXRadioButton3->isChecked());
    EXPECT_FALSE(f.SkinFMXRadioButton2->isChecked());
    EXPECT_FALSE(f.Layout9->isHidden());
    // The frame was null before the click: it is built when its tab is first opened, as is the
    // announcement frame below.
    ASSERT_TRUE(f.GroupListFrame);
    EXPECT_EQ(f.GroupListFrame->parentWidget(), f.Layout9);
    EXPECT_EQ(f.Text2->text(), QStringLiteral("学校班级"));

    f.SkinFMXRadioButton5Click();
    EXPECT_TRUE(f.SkinFMXRadioButton5->isChecked());
    ASSERT_TRUE(f.GongGaoShowF);
    EXPECT_EQ(f.GongGaoShowF->DrawGGType, 1);
    // The overlay takes the place of the middle column and of the right pane.
    EXPECT_FALSE(f.ggLayoutShow->isHidden());
    EXPECT_TRUE(f.ItemShowLayout->isHidden());
    EXPECT_TRUE(f.RightArea->isHidden());
    EXPECT_EQ(f.Text2->text(), QStringLiteral("学校公告"));
    // The list asks for the announcements (request 35).
    EXPECT_TRUE(t.WaitSent(QStringLiteral("0423")));

    // A real click goes through the same gate: the checked tab stays as it is.
    f.SkinFMXRadioButton5->click();
    EXPECT_TRUE(f.SkinFMXRadioButton5->isChecked());
    f.SkinFMXRadioButton2->click();
    EXPECT_TRUE(f.SkinFMXRadioButton2->isChecked());
    EXPECT_FALSE(f.SkinFMXRadioButton5->isChecked());
    // Leaving the announcements must undo the overlay: the middle column and the right pane come
    // back together.
    EXPECT_TRUE(f.ggLayoutShow->isHidden());
    EXPECT_FALSE(f.ItemShowLayout->isHidden() || f.RightArea->isHidden());
}

// Shows a member playing game 9 on server 3 in the detail pane, whom the window may watch.
void showPlayer(TWindowFixture& T, TForm2& F)
{
    // Member adds to the opened window's lists, so Open has to come first. ShownNode keeps the
    // address of this object.
    TSelfUserObj& m = T.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
    m.FNowServerID = 3;
    m.FNowGameID = 9;
    F.State.ShownNode = &m;
}

TEST(ChatMainWindow, TheAnnouncementTabStopsAWatchEvenWhileLocked)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    showPlayer(t, f);
    // Watching is not behind the gate: it starts although the loading overlay has not been hidden.
    f.LookOnBtnClick();
    ASSERT_FALSE(f.BoardLayout->isHidden());
    // The handler ends the watch before it looks at the gate, so the board closes although the tab
    // itself does not open.
    f.SkinFMXRadioButton5Click();
    EXPECT_TRUE(f.BoardLayout->isHidden());
    EXPECT_FALSE(f.Watching);
    EXPECT_EQ(f.GongGaoShowF, nullptr); // still locked
    // After 04 and 2e (46) come the two ids, each as two bytes with the low byte first: server 3
    // is 0300 and game 9 is 0900.
    EXPECT_TRUE(t.WaitSent(QStringLiteral("042e03000900")));
}

TEST(ChatMainWindow, TheWatchPaneShowsTheBoardsOwnPicture)
{
    // The window's backgrounds are its areas' own: none of them covers the board.
    TWindowFixture t;
    TForm2& f = t.Open();
    showPlayer(t, f);
    f.show();
    f.LookOnBtnClick();
    ASSERT_TRUE(f.WatchFrame);
    const go::forplay::TvgWQBoard& board = *f.WatchFrame->Board();
    ASSERT_TRUE(board.isVisibleTo(&f));
    // The whole window is grabbed and not the board alone, as a background painted over the board
    // would show only there.
    const QImage shown = f.grab().toImage();
    const QImage& own = board.BoardBackGround();
    ASSERT_FALSE(own.isNull());
    const go::TBoardGeometry g = board.Geometry();
    // Two points lie on intersections and the third midway between four of them, so both the lines
    // and the bare surface are compared.
    for (const QPointF p :
         {g.Centre(10, 10), g.Centre(4, 16), (g.Centre(3, 3) + g.Centre(4, 4)) / 2}) {
        // The grab uses window coordinates and the board's picture uses its own, so the point is
        // mapped for one side only. Reading pixels at widget coordinates fits a device pixel ratio
        // of 1.
        const QPoint inWindow = board.mapTo(&f, p.toPoint());
        EXPECT_EQ(shown.pixelColor(inWindow).name(), own.pixelColor(p.toPoint()).name())
            << p.x() << "," << p.y();
    }
}

TEST(ChatMainWindow, TheNavigationControlsShowTheirPicturesAsTheyRestAndWhenChecked)
{
    TWindowFixture t;
    // The pictures come from the build folder and are copied before Open. Should the folder be
    // empty, the loop copies nothing and the null check in the lambda below reports it.
    const QDir made(testpaths::BuildPath(QStringLiteral(CHAT_ASSETS_DIR "/chat/nav")));
    QDir(t.Dir.path()).mkpath(QStringLiteral("chat/nav"));
    for (const QString& file : made.entryList({QStringLiteral("*.png")}))
        ASSERT_TRUE(
            QFile::copy(made.filePath(file), t.Dir.filePath(QStringLiteral("chat/nav/") + file)));
    TForm2& f = t.Open();
    f.show();
    // The share of the picture's opaque pixels that the control shows as they are.
    const auto shows = [&t](QAbstractButton* Button, const QString& Picture) {
        const QImage picture(t.Dir.filePath(QStringLiteral("chat/nav/") + Picture));
        EXPECT_FALSE(picture.isNull()) << Picture.toStdString();
        const QImage shown = Button->grab().toImage();
        int opaque = 0, same = 0;
        // The loops follow the picture's size and read the control at the same coordinates, so the
        // picture is expected unscaled at the control's top left corner. Pixels that are partly
        // transparent are skipped, because they blend with what lies behind them.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255) {
                    ++opaque;
                    // The comparison adds 1 for an equal pixel and 0 for a different one.
                    same += shown.pixel(x, y) == picture.pixel(x, y);
                }
        // A picture without opaque pixels gives 0.0, which avoids a division by zero and fails the
        // 0.95 limit. With 1000 opaque pixels, 960 equal ones give 0.96 and pass.
        return opaque ? double(same) / opaque : 0.0;
    };
    struct TCase {
        QAbstractButton* Button;
        const char* Name;
    };
    for (const TCase& c :
         {TCase{f.SkinFMXRadioButton2, "roster"}, TCase{f.SkinFMXRadioButton3, "classes"},
          TCase{f.SkinFMXRadioButton5, "notices"}, TCase{f.SkinFMXButton35, "history"}}) {
        SCOPED_TRACE(c.Name);
        const QString name = QString::fromLatin1(c.Name);
        c.Button->setChecked(false);
        EXPECT_GT(shows(c.Button, name + QStringLiteral(".png")), 0.95);
        // A button that cannot be checked has just the resting picture, so the "-1" one is not
        // asked for.
        if (c.Button->isCheckable()) {
            c.Button->setChecked(true);
            EXPECT_GT(shows(c.Button, name + QStringLiteral("-1.png")), 0.95);
        }
    }
}

TEST(ChatMainWindow, TheHintsSitAboveTheirControlsInsideTheWindow)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    struct TCase {
        QWidget* Control;
        int Y;
        const char16_t* Text;
    } cases[] = {{f.SkinFMXRadioButton2, 96, u"所有师生"},
                 {f.SkinFMXRadioButton3, 150, u"班级"},
                 {f.SkinFMXRadioButton5, 210, u"公告"},
                 {f.SkinFMXButton35, 270, u"历史对局"}};
    for (const TCase& c : cases) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        // sendEvent delivers the event before it returns, so the hint can be checked on the next
        // line without a real pointer.
        QApplication::sendEvent(c.Control, &enter);
        EXPECT_FALSE(f.hintLayout->isHidden());
        EXPECT_EQ(f.hintLayout->pos(), QPoint(45, c.Y)) << c.Y;
        EXPECT_EQ(f.hintText->text(), QString::fromUtf16(c.Text));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(c.Control, &leave);
        EXPECT_TRUE(f.hintLayout->isHidden());
    }
    // A hint that would pass the right edge meets it.
    f.ShowNavHint(900, 100, QStringLiteral("一个很长的提示"));
    // QRect::right() is the last column inside the rectangle, one less than left plus width, hence
    // the + 1.
    EXPECT_EQ(f.hintLayout->geometry().right() + 1, f.width());
    EXPECT_EQ(f.hintLayout->y(), 70);
}

TEST(ChatMainWindow, TheSearchEditFeedsTheRosterAndItsClearImage)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    // Blanks around the text do not count: one character is left, which is enough to show the
    // result list and the clear image.
    f.SearchEdit->setText(QStringLiteral("  小 "));
    EXPECT_FALSE(f.Image6->isHidden());
    EXPECT_FALSE(f.theUserListView->SearchListView->isHidden());
    f.Image6Click();
    EXPECT_TRUE(f.SearchEdit->text().isEmpty());
    EXPECT_TRUE(f.Image6->isHidden());
    EXPECT_TRUE(f.theUserListView->SearchListView->isHidden());
    // Blanks alone count as no search at all.
    f.SearchEdit->setText(QStringLiteral("   "));
    EXPECT_TRUE(f.Image6->isHidden());
}

TEST(ChatMainWindow, TheHistoryProgramGetsTheRecordAsItsMarkerOrItsArgument)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    TSelfUserObj& self = *f.State.SelfUser;
    self.RoleId = 0;
    self.FSchoolId = 900;
    self.fLevel = QStringLiteral("3级");
    // Without this the gate would swallow the clicks below.
    f.HideLoadingLayout();
    // Eight fields cut by backquotes; the fourth is empty here. The user name stands in both the
    // first and the fifth field, which matters for the teacher's record below.
    const QString record = QStringLiteral("me7`0`900``me7`小明`3级`-1");
    const QString marker = t.Dir.filePath(QStringLiteral("system/openhistorygame.txt"));

    // Missing.
    f.SkinFMXButton35Click();
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("历史对局文件丢失，请联络平台客服！")});
    EXPECT_EQ(MessageRecorder()->Messages.last().Title, QStringLiteral("平台提示"));
    EXPECT_TRUE(t.Starts.isEmpty());

    // Present: started with the record as one argument and the password on its channel.
    QFile exe(ProgramExecutable(t.Folder(), QStringLiteral("history")));
    // An empty file is enough, since the start is noted in Starts and nothing is really run.
    ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
    exe.close();
    f.SkinFMXButton35Click();
    ASSERT_EQ(t.Starts.size(), 1);
    // A noted start reads program, argument, password and folder, joined by bars. The password has
    // its own place and is not part of the record.
    EXPECT_EQ(t.Starts[0],
              QStringLiteral("history|") + record + QStringLiteral("|pw7|") + t.Folder());
    EXPECT_FALSE(QFile::exists(marker));

    // Running: the record is the marker's only line and nothing starts.
    t.HistoryRunning = true;
    f.SkinFMXButton35Click();
    // The second click shows that the marker is overwritten, not appended to.
    f.SkinFMXButton35Click();
    EXPECT_EQ(t.Starts.size(), 1);
    // A marker that cannot be opened yields no bytes, so the comparisons fail instead of passing.
    const auto markerBytes = [&] {
        QFile m(marker);
        return m.open(QIODevice::ReadOnly) ? m.readAll() : QByteArray();
    };
    // The bytes are compared, not the text: the line is in the ANSI encoding and ends with CR LF.
    EXPECT_EQ(markerBytes(), StringToAnsi(record + QStringLiteral("\r\n")));

    // A teacher: no user name, shown name or rank of his own.
    self.RoleId = 1;
    f.SkinFMXButton35Click();
    // There are still eight fields: the fifth to the seventh are now empty, while the first keeps
    // the user name.
    EXPECT_EQ(markerBytes(), QByteArray("me7`1`900`````-1\r\n"));
}

TEST(ChatMainWindow, ClosingSavesTheChatListsCountsBeforeTheStoreCloses)
{
    TWindowFixture t;
    {
        TForm2& f = t.Open();
        // Chat entries are stored under the own id, so it must be set before the close; the store
        // is queried with 7 below.
        f.State.SelfUser->Fid = 7;
        TSelfUserObj& a = t.Member(1002, QStringLiteral("stu1002"), QStringLiteral("小刚"));
        a.UnreadNumber = 4;
        auto school = std::make_unique<TSelfUserObj>();
        school->Fid = 900;
        school->FType = 3;
        school->UnreadNumber = 2;
        TSelfUserObj& s = f.State.GroupObjList.Add(QStringLiteral("ss900"), std::move(school));
        f.State.ChatEntryList = {&a, &s};
        // The stored row starts with a count of 9. After the close there must still be one row for
        // 900, now with the 2 from memory.
        ASSERT_TRUE(f.Store->InsertChatEntry(900, 7, 9, 3)); // updated, not doubled
        f.close();
        EXPECT_TRUE(f.Destroyed());
        EXPECT_TRUE(MessageTexts().isEmpty()); // the link's own stop is no loss
        // The close itself lets go of the store and the client, although the window object still
        // exists.
        EXPECT_EQ(f.Store, nullptr);
        EXPECT_EQ(f.State.theLocalClient, nullptr);
    }
    // The window is destroyed before its file is opened again, so the rows are read back from disk
    // and not from its state.
    t.Form.reset();
    TChatStore store(t.Dir.filePath(QStringLiteral("chat/chat.db")), QString());
    const auto priv = store.PrivateChatEntries(7);
    ASSERT_EQ(priv.size(), 1u);
    EXPECT_EQ(priv[0].tofid, 1002);
    EXPECT_EQ(priv[0].unReadMsgCount, 4);
    const auto groups = store.GroupChatEntries(7);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].tofid, 900);
    // 2 and not 9: the saved count replaced the older one.
    EXPECT_EQ(groups[0].unReadMsgCount, 2);
}

TEST(ChatMainWindow, Frame99EndsTheToolWhileTheOverlayShows)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    f.show();
    ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    EXPECT_FALSE(f.loadingLayout->isHidden());
    // 63 is 99 in hex. The push comes after the registration, when the link is known to work.
    t.Peer.Push(RelayFrame(Hex("63")));
    ASSERT_TRUE(loopback::WaitUntil([&] { return f.Destroyed(); }));
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(t.Peer.WaitClientClosed());
}

TEST(ChatMainWindow, Frame98BringsTheWindowToTheFront)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    f.show();
    f.showMinimized();
    // 62 is 98 in hex. The window was minimized just before, so leaving that state shows that the
    // frame took effect.
    t.Peer.Push(RelayFrame(Hex("62")));
    ASSERT_TRUE(loopback::WaitUntil([&] { return !f.isMinimized(); }));
}

TEST(ChatMainWindow, ALinkThatDropsAfterTheStartIsToldOnceAndTheToolGoesOn)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    t.Peer.CloseConnection();
    ASSERT_TRUE(loopback::WaitUntil([&] { return f.LinkLostShown; }));
    // Further passes and requests tell nothing more.
    SendCmd(f.State, 9);
    // The condition never holds, so this merely lets the event loop run for 200 ms, in which a
    // second message would have time to appear.
    loopback::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(MessageTexts(), QStringList{QStringLiteral("连接服务器失败。")});
    EXPECT_FALSE(f.Destroyed());
}

TEST(ChatMainWindow, TheStandInHoldsBackTheOwnInformationUntilTheSecondRegistration)
{
    TWindowFixture t;
    TForm2& f = t.Open();
    ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    EXPECT_EQ(f.State.SelfUser->Fid, 0);
    // The answer is scripted only after the first registration has gone by, so it takes the second
    // one to fetch it.
    t.Peer.SetHallUp(SelfInfoFrame(7, QStringLiteral("小明"), 900, 0));
    // The tick is called by hand, which spares the test the timer's interval.
    f.Dispatcher->RegisterTimer.OnTimer();
    ASSERT_TRUE(loopback::WaitUntil([&] { return f.State.SelfUser->Fid == 7; }));
    EXPECT_TRUE(f.Dispatcher->SelfInfoArrived());
    // One registration came from the start and one from the tick; nothing else may send it.
    EXPECT_EQ(t.Sent().count(QStringLiteral("0401")), 2);
}

TEST(ChatMainWindow, TwoWindowsInOneProcessAreTwoTools)
{
    TWindowFixture t;
    TRelayPeer other;
    TForm2& a = t.Open();
    TChatMainSetup s = t.Setup(QStringLiteral("you8`实验小学`小红`"));
    // The second window gets its own peer; on the shared port the two links could not be told
    // apart.
    s.Settings.LocalPort = other.Port();
    TForm2 b(std::move(s));
    ASSERT_TRUE(t.WaitSent(QStringLiteral("0401")));
    ASSERT_TRUE(loopback::WaitUntil([&] { return !other.Received().isEmpty(); }));
    // The member goes into the fixture's window, the first one. The second must still count none,
    // which shows that the lists are not shared by the process.
    t.Member(5, QStringLiteral("s5"), QStringLiteral("五"));
    EXPECT_EQ(a.State.SchoolUserList.Count(), 1);
    EXPECT_EQ(b.State.SchoolUserList.Count(), 0);
    EXPECT_EQ(b.State.SelfUser->fUsername, QStringLiteral("you8"));
}

} // namespace
