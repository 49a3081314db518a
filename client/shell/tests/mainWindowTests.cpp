// The main window: the page buttons and their table, the highlight and the pictures, the page
// frames made through the factories, the placeholders, the school-match tabs, the frames'
// words and the buttons that open dialogs and pages.
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QtTest/QTest>
#include <functional>
#include <utility>
#include <vector>

#include "client/shell/mainWindow.h"
#include "client/shell/notYetPage.h"
#include "client/shell/tests/pageDoubles.h"
#include "client/shell/tests/shellFixture.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/browser.h"
#include "platform/ui/pageOpener.h"

namespace {

using namespace shelltest;

// Adds recording page frames and a loopback hall to the shell fixture. The tests reach the frames
// through raw pointers while the form owns them, so these are valid only as long as the form, and
// for a closed tab only until its frame is deleted.
struct MainWindow : TShellFixture, TRecordedPages {
    // Read in PageOptions, so it has to be cleared before the form is built.
    bool WithFactories = true;
    loopback::TListener HallServer;
    // The hall's end of the connection, valid only after ConnectHall. Bytes sent by the form are
    // read from it in the order they were sent, so a test that leaves some unread shifts what the
    // next Receive gets.
    loopback::TPeer HallPeer;

    MainWindow()
    {
        WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
        // The recorder is reached through a global function and may hold addresses of an earlier
        // test; the tests count its entries from zero.
        if (TBrowserRecorder* browser = BrowserRecorder())
            browser->Urls.clear();
    }

    TForm2::TOptions PageOptions()
    {
        TForm2::TOptions o = Options();
        if (!WithFactories)
            return o;
        Install(o.Pages);
        // This must follow Install so that it has the last word on the homework factory.
        o.Pages.Homework = nullptr; // the placeholder
        return o;
    }
    std::unique_ptr<TForm2> LoggedOut()
    {
        auto form = std::make_unique<TForm2>(PageOptions());
        form->show();
        return form;
    }
    // Logged in: the lobby made, the user's word received.
    std::unique_ptr<TForm2> LoggedIn(int Role = 0)
    {
        auto form = LoggedOut();
        form->Image2Click();
        // The display name holds a blank and an ampersand on purpose: the feedback address has to
        // encode both, while the user centre must get them unchanged.
        QString word = QStringLiteral("userinfo amy`艾米 &x`%1`23`77`3100`").arg(Role);
        form->TreatHallCommand(word);
        return form;
    }
    void ConnectHall(TForm2& Form)
    {
        Form.Hall.HallIP = QStringLiteral("127.0.0.1");
        Form.Hall.HallPort = HallServer.Port();
        Form.Hall.ConnectHall();
        HallPeer = HallServer.Accept();
        // The assertion leaves only this helper, not the test that called it, and it is also why
        // the helper returns nothing: the macro needs a void function.
        ASSERT_TRUE(HallPeer.Valid());
    }
    // Every picture of the bar, as small files.
    void WriteAllPictures()
    {
        // The page pictures come from PagePictures itself, so a changed table needs no change
        // here. Five pages, two roles and three states give 30 names, and the four fixed ones and
        // the eight homework frames make 42.
        QStringList names = {QStringLiteral("radiz/b4.png"), QStringLiteral("radiz/b4-1.png"),
                             QStringLiteral("radiz/b1.png"), QStringLiteral("radiz/b1-1.png")};
        for (int32_t page : {3, 5, 7, 8, 9})
            for (int32_t role : {0, 1}) {
                // The entry is used without a null check, so the table must have one for each of
                // these pages with both roles.
                const TNavPictures* p = PagePictures(page, role);
                names << QString::fromUtf16(p->Normal) << QString::fromUtf16(p->Hover)
                      << QString::fromUtf16(p->Current);
            }
        for (int i = 1; i <= 8; ++i)
            names << HomeworkFramePicture(i);
        for (const QString& name : names) {
            QDir().mkpath(QFileInfo(Folder() + name).absolutePath());
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(Folder() + name));
        }
    }
    // Sends a press and a release through Qt's event handling, so the connection from the button
    // to its handler is tested too and not just the handler.
    static void Click(QWidget* W) { QTest::mouseClick(W, Qt::LeftButton); }
};

// One row of the page table.
struct TPageRow {
    const char* Button;
    int32_t Page;
    const char* Shown;
    // The pages that must be hidden afterwards. The list need not be complete: the row of Image8
    // does not name YYLayout, for one.
    std::vector<const char*> Hidden;
    const char* Current;
    const char* Normal;
};

// Looks the button up by its object name. The result is null if the name or the type does not fit,
// so renaming an object breaks these tests at run time and not at build time.
TNavButton* NavButtonNamed(TForm2& Form, const char* Name)
{
    return Form.findChild<TNavButton*>(QString::fromLatin1(Name));
}

QWidget* PageLayoutNamed(TForm2& Form, const char* Name)
{
    return Form.findChild<QWidget*>(QString::fromLatin1(Name));
}

// Each button is tried logged out, then logged in, then once more while its page is current. The
// last case must do nothing, which is checked through the lobby's recorded calls and the place of
// the highlight.
TEST_F(MainWindow, PageButtonsFollowTheirTable)
{
    // The buttons take on only pictures that exist as files; without these the names compared
    // below would be empty.
    WriteAllPictures();
    const TPageRow rows[] = {
        {"Image23",
         8,
         "MatchLayout",
         {"mainhallLayout", "roomLayout", "bisaiLayout", "historyLayout", "usercenterLayout",
          "zuoyeLayout", "YYLayout"},
         "radiz/b9-2.png",
         "radiz/b9.png"},
        {"Image8",
         3,
         "historyLayout",
         {"mainhallLayout", "roomLayout", "MatchLayout", "bisaiLayout", "usercenterLayout",
          "zuoyeLayout"},
         "radiz/b3-2.png",
         "radiz/b3.png"},
        {"Image12",
         5,
         "usercenterLayout",
         {"mainhallLayout", "MatchLayout", "roomLayout", "bisaiLayout", "historyLayout",
          "zuoyeLayout"},
         "radiz/b5-2.png",
         "radiz/b5.png"},
        {"Image9",
         9,
         "YYLayout",
         {"mainhallLayout", "MatchLayout", "bisaiLayout", "historyLayout", "usercenterLayout",
          "zuoyeLayout"},
         "radiz/b11-2.png",
         "radiz/b11.png"},
        {"Image22",
         7,
         "mainhallLayout",
         {"MatchLayout", "roomLayout", "bisaiLayout", "historyLayout", "usercenterLayout",
          "zuoyeLayout", "YYLayout"},
         "radiz/b6-2.png",
         "radiz/b6.png"},
    };
    for (const TPageRow& row : rows) {
        SCOPED_TRACE(row.Button);
        // Logged out: nothing (the voice button without a hall only says so).
        {
            auto form = LoggedOut();
            Click(NavButtonNamed(*form, row.Button));
            EXPECT_EQ(form->CurYPos, 7);
            // The lobby's page is exempt, since page 7 is the current one even before the login.
            EXPECT_TRUE(PageLayoutNamed(*form, row.Shown)->isHidden() || row.Page == 7);
        }
        auto form = LoggedIn();
        ConnectHall(*form);
        // Without a finished history page the button of page 3 would only ask the lobby and stay
        // where it is. The hall connection above is needed in the same way by the voice button.
        form->MakeHistoryPage();
        // The lobby's button does nothing right after login: page 7 is current.
        Click(form->Image22);
        EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("zoomout")).size(), 0);
        // The lobby's button needs another page to come back from, so its row goes to page 5
        // first. That is why the page before is 7 for the other rows and 5 for this one.
        if (row.Page == 7)
            Click(form->Image12);
        const int32_t before = form->CurYPos;
        TNavButton* old =
            form->findChild<TNavButton*>(QString::fromLatin1(before == 7 ? "Image22" : "Image12"));
        TNavButton* button = NavButtonNamed(*form, row.Button);
        Click(button);
        EXPECT_EQ(form->CurYPos, row.Page);
        EXPECT_TRUE(PageLayoutNamed(*form, row.Shown)->isVisible());
        for (const char* hidden : row.Hidden)
            EXPECT_TRUE(PageLayoutNamed(*form, hidden)->isHidden()) << hidden;
        // The highlight starts four pixels above the button it marks.
        EXPECT_EQ(form->Rectangle4->y(), button->y() - 4);
        EXPECT_EQ(button->Picture(), QString::fromLatin1(row.Current));
        EXPECT_EQ(old->Picture(), QString::fromUtf16(PagePictures(before, 0)->Normal));
        if (row.Page != 9) {
            EXPECT_EQ(button->cursor().shape(), Qt::ArrowCursor);
        }
        // The current page's button does nothing.
        const QStringList lobbyCalls = LastLobby->Calls;
        const int rectangle = form->Rectangle4->y();
        Click(button);
        EXPECT_EQ(LastLobby->Calls, lobbyCalls);
        EXPECT_EQ(form->Rectangle4->y(), rectangle);
        if (row.Page == 7) {
            // The return to the lobby asked for one zoomout, and the repeated click has not added
            // a second.
            EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("zoomout")).size(), 1);
        }
        EXPECT_EQ(QString::fromLatin1(row.Normal),
                  QString::fromUtf16(PagePictures(row.Page, 0)->Normal));
    }
}

// Whatever road brings a page forward, it fills the work area and is the only page shown: a
// page does not stay on screen under the next one.
TEST_F(MainWindow, EveryPageShownFillsTheWorkAreaAndHidesThePageBefore)
{
    auto form = LoggedIn();
    ConnectHall(*form);
    form->MakeHistoryPage();
    // All eight pages of the work area; a new page has to be added here, or its staying on screen
    // would go unnoticed.
    const char* names[] = {"mainhallLayout", "zuoyeLayout", "historyLayout", "usercenterLayout",
                           "MatchLayout",    "YYLayout",    "roomLayout",    "bisaiLayout"};
    const auto word = [&](TForm2& Form, const QString& Text, bool HallWord) {
        QString text = Text;
        if (HallWord)
            Form.TreatHallCommand(text);
        else
            Form.TreatFrameCommand(text);
    };
    // The roads run on one form in this order, so each starts from the page the one before has
    // left. The room and the voice page come twice, each time from a different page, which tests
    // both hiding and showing again.
    const std::vector<std::pair<const char*, std::function<void()>>> roads = {
        {"YYLayout", [&] { Click(form->Image9); }},
        {"usercenterLayout", [&] { Click(form->Image12); }},
        {"roomLayout", [&] { word(*form, QStringLiteral("room"), false); }},
        {"YYLayout", [&] { Click(form->Image9); }},
        {"historyLayout", [&] { Click(form->Image8); }},
        {"zuoyeLayout", [&] { word(*form, QStringLiteral("zuoye amy`1`23`"), true); }},
        {"roomLayout", [&] { word(*form, QStringLiteral("room"), false); }},
        {"bisaiLayout",
         [&] { word(*form, QStringLiteral("startgame 10.0.0.1`8005`12`校赛`3`"), false); }},
        {"MatchLayout", [&] { Click(form->Image23); }},
        {"mainhallLayout", [&] { Click(form->Image22); }},
    };
    for (const auto& [shown, road] : roads) {
        SCOPED_TRACE(shown);
        road();
        for (const char* name : names) {
            QWidget* page = PageLayoutNamed(*form, name);
            if (qstrcmp(name, shown) != 0) {
                EXPECT_TRUE(page->isHidden()) << name;
                continue;
            }
            EXPECT_TRUE(page->isVisible());
            // A child's geometry is given in its parent's coordinates, so equality with the work
            // area's own rectangle means position 0, 0 and the full size.
            EXPECT_EQ(page->geometry(), form->workLayout->rect());
        }
    }
    // The home was made with the size of its area, not that of a hidden one.
    ASSERT_NE(Home, nullptr);
    // The frame keeps the size it was given when made, so the area has to be laid out before the
    // home is created. Otherwise it would carry the size of a widget not yet shown.
    EXPECT_EQ(Home->formClientWidth, float(form->myroomLayout->width()));
    EXPECT_EQ(Home->formClientHeight, float(form->myroomLayout->height()));
    EXPECT_EQ(form->myroomLayout->size(), form->workLayout->size());
}

// Whatever road brings a page forward, the bar highlights that page's button (none for a page
// without one), and every other page's button then brings its own page forward.
TEST_F(MainWindow, TheHighlightFollowsThePageWhateverRoadBringsItForward)
{
    WriteAllPictures();
    auto form = LoggedIn();
    ConnectHall(*form);
    const char* names[] = {"mainhallLayout", "zuoyeLayout", "historyLayout", "usercenterLayout",
                           "MatchLayout",    "YYLayout",    "roomLayout",    "bisaiLayout"};
    // The pages that have a button. The homework, the room and the school-match pages have none,
    // and for them the highlight must disappear.
    const std::pair<int32_t, TNavButton*> buttons[] = {{3, form->Image8},
                                                       {5, form->Image12},
                                                       {7, form->Image22},
                                                       {8, form->Image23},
                                                       {9, form->Image9}};
    // Checks that four things agree: the one visible page, CurYPos, the button pictures and the
    // highlight. Pictures are compared for role 0, the role LoggedIn uses by default.
    const auto expectBarAgrees = [&](const char* Shown) {
        SCOPED_TRACE(Shown);
        QWidget* shown = PageLayoutNamed(*form, Shown);
        for (const char* name : names)
            EXPECT_EQ(PageLayoutNamed(*form, name)->isVisible(), qstrcmp(name, Shown) == 0) << name;
        const int32_t page = form->PageOfLayout(shown);
        EXPECT_EQ(form->CurYPos, page);
        // Stays false when the page's number belongs to no button, in which case the highlight has
        // to be hidden and not left at the last button.
        bool highlighted = false;
        for (const auto& [p, button] : buttons) {
            const TNavPictures* pictures = PagePictures(p, 0);
            EXPECT_EQ(button->Picture(),
                      QString::fromUtf16(p == page ? pictures->Current : pictures->Normal))
                << p;
            if (p == page) {
                highlighted = true;
                EXPECT_TRUE(form->Rectangle4->isVisible());
                EXPECT_EQ(form->Rectangle4->y(), button->y() - 4);
            }
        }
        if (!highlighted) {
            EXPECT_FALSE(form->Rectangle4->isVisible());
        }
    };
    // Returns an action to be run later. It keeps the bare pointer to the text, which is fine for
    // the string literals used here but would not be for a temporary string.
    const auto hallWord = [&](const char* Text) {
        return [&form, Text] {
            QString text = QString::fromUtf8(Text);
            form->TreatHallCommand(text);
        };
    };
    const auto frameWord = [&](const char* Text) {
        return [&form, Text] {
            QString text = QString::fromUtf8(Text);
            form->TreatFrameCommand(text);
        };
    };
    // The next button is the real test of CurYPos. In the first row the form starts on page 7 and
    // a hall word brings up the match centre; had CurYPos stayed 7, the click on Image22 would
    // count as a click on the current page and do nothing.
    const struct {
        std::function<void()> Road;
        const char* Shown;
        TNavButton* Next;
        const char* NextShown;
    } rows[] = {
        {hallWord("entermatch "), "MatchLayout", form->Image22, "mainhallLayout"},
        {frameWord("room"), "roomLayout", form->Image12, "usercenterLayout"},
        {hallWord("zuoye amy`0`23`"), "zuoyeLayout", form->Image23, "MatchLayout"},
        {frameWord("startgame 10.0.0.1`8005`12`校赛`3`"), "bisaiLayout", form->Image22,
         "mainhallLayout"},
        {hallWord("history1 amy`0`amy`23`"), "historyLayout", form->Image12, "usercenterLayout"},
        {frameWord("showgame"), "MatchLayout", form->Image8, "historyLayout"},
        {[&] {
             QString back = QStringLiteral("Back");
             form->TreatMatchCentreCommand(back);
         },
         "mainhallLayout", form->Image9, "YYLayout"},
    };
    // The rows share one form, so each road starts from the page that the click of the row before
    // has opened.
    for (const auto& row : rows) {
        row.Road();
        expectBarAgrees(row.Shown);
        Click(row.Next);
        expectBarAgrees(row.NextShown);
    }
}

TEST_F(MainWindow, FramesGetTheirCallsAtTheFirstAndLaterOpenings)
{
    auto form = LoggedIn();
    ConnectHall(*form);
    // The rank arrives before the user centre exists, so the form has to keep it and pass it on
    // when the frame is made.
    QString rank = QStringLiteral("rankinfo 5k`3100`");
    form->TreatHallCommand(rank);

    Click(form->Image12);
    ASSERT_NE(Centre, nullptr);
    // The order counts as well as the content: the word handler comes first, and StartGetData
    // last, once folder, server, user and rank are set. The password "pw" is the one in the
    // account file.
    EXPECT_EQ(
        Centre->Calls,
        (QStringList{QStringLiteral("SetOnSendOut"), QStringLiteral("init ") + Folder(),
                     QStringLiteral("SetServerName 127.0.0.1"),
                     QStringLiteral("SetUserInfo amy 艾米 &x 0 23 pw"),
                     QStringLiteral("SetRankInfo 5k`3100`"), QStringLiteral("StartGetData")}));
    // Emptied so that the later opening can be seen alone: it asks whether the frame is ready and
    // returns to its main view, with no data set again.
    Centre->Calls.clear();
    Click(form->Image22);
    Click(form->Image12);
    EXPECT_EQ(Centre->Calls,
              (QStringList{QStringLiteral("IsInited"), QStringLiteral("TurnToMain")}));
    // A new size of the window lays the user centre out again.
    Centre->Calls.clear();
    // Old and new size are equal, as the event alone must trigger the new layout. sendEvent
    // delivers it at once, without an event loop.
    QResizeEvent resized(form->size(), form->size());
    QApplication::sendEvent(form.get(), &resized);
    EXPECT_EQ(Centre->Calls, QStringList{QStringLiteral("resizeAll")});

    // The classroom list: made, initialised, bound to the hall's queue, today's rooms asked.
    Click(form->Image9);
    ASSERT_NE(Classroom, nullptr);
    EXPECT_EQ(Classroom->Calls, QStringList{QStringLiteral("InitFrame")});
    // Opening the list sends these three bytes to the hall at once. They must be read here, or
    // they would be taken for the start of the match centre's message below.
    EXPECT_EQ(HallPeer.Receive(3).toHex(), QByteArray("010002"));
    ASSERT_TRUE(Classroom->OnOutData);
    Classroom->OnOutData(QByteArray("\x01\x00\x0a", 3));
    // What the frame sends goes into the hall's queue and not straight to the socket: the count is
    // 1, yet the peer gets nothing until the match centre's own four bytes.
    EXPECT_EQ(form->Hall.SendCount(), 1);
    EXPECT_EQ(form->RoomLookup(7), QStringLiteral("127.0.0.1`9000`7`课`t`老师"));
    Click(form->Image22);
    Click(form->Image9);
    EXPECT_EQ(Classroom->Calls.size(), 2); // InitFrame and the lookup, nothing more
    EXPECT_TRUE(HallPeer.Receive(1, 100).isEmpty());

    // The match centre: opened once.
    Click(form->Image23);
    ASSERT_NE(Match, nullptr);
    // The values are taken from the user's word: score 3100, then 77, role 0 and 23. They are set
    // before ShowLoading.
    EXPECT_EQ(
        Match->Calls,
        (QStringList{QStringLiteral("SetOnSendOut"), QStringLiteral("Init"),
                     QStringLiteral("SetMyScore 3100"), QStringLiteral("SetEnterGame 0"),
                     QStringLiteral("SetUserInfo amy 77 0 23"), QStringLiteral("ShowLoading 1")}));
    EXPECT_EQ(HallPeer.Receive(4).toHex(), QByteArray("02000502"));
    EXPECT_TRUE(form->MatchCentreOpened);
    Click(form->Image22);
    Click(form->Image23);
    // Still the six calls of the first opening, so coming back neither initialises the centre nor
    // asks the hall again.
    EXPECT_EQ(Match->Calls.size(), 6);
}

// Until a history page exists the click is passed to the lobby as CheckHistory and the page in
// front does not change. Once the page is made, the same button opens it and the lobby is not
// asked again, so the count stays at 1.
TEST_F(MainWindow, HistoryButtonAsksTheLobbyUntilTheBrowserExists)
{
    auto form = LoggedIn();
    Click(form->Image8);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("CheckHistory")).size(), 1);
    EXPECT_EQ(form->CurYPos, 7);
    EXPECT_TRUE(form->historyLayout->isHidden());
    ASSERT_NE(form->MakeHistoryPage(), nullptr);
    Click(form->Image8);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("CheckHistory")).size(), 1);
    EXPECT_EQ(History->Calls, (QStringList{QStringLiteral("SetOnSendOut"),
                                           QStringLiteral("SetUserFile ") + form->CurUserProfile}));
    EXPECT_EQ(form->CurYPos, 3);
    // "pos": the window's place on the screen; other words nothing.
    History->Send(QStringLiteral("pos"));
    History->Send(QStringLiteral("back 1"));
    const QPoint at = form->mapToGlobal(QPoint(0, 0));
    // The first two calls belong to the making of the frame and are skipped. One entry is left for
    // two words, so "back 1" has caused no call.
    EXPECT_EQ(History->Calls.mid(2),
              QStringList{QStringLiteral("SetPos %1 %2").arg(at.x()).arg(at.y())});
}

// With no factories a page gets a plain placeholder, and its button must still open and mark it.
// Here the history button opens its page at once, although no browser frame exists for the lobby
// to be asked about.
TEST_F(MainWindow, UnsetFactoriesShowThePlainPageAndTheButtonStillHighlights)
{
    WithFactories = false;
    auto form = LoggedIn();
    // The history button comes last, which is why page 3 is the visible and current one further
    // down.
    for (TNavButton* button : {form->Image12, form->Image23, form->Image8}) {
        Click(button);
        EXPECT_EQ(form->Rectangle4->y(), button->y() - 4);
    }
    for (QWidget* layout : {form->usercenterLayout, form->MatchLayout, form->historyLayout}) {
        auto* page =
            dynamic_cast<TNotYetPage*>(layout->findChild<QWidget*>(QStringLiteral("NotYetPage")));
        ASSERT_NE(page, nullptr) << layout->objectName().toStdString();
        EXPECT_EQ(page->Label->text(), QStringLiteral("该功能暂未开放"));
        EXPECT_EQ(page->Label->alignment(), Qt::AlignCenter);
    }
    EXPECT_TRUE(form->historyLayout->isVisible());
    EXPECT_EQ(form->CurYPos, 3);
    // Words that need an absent frame change nothing.
    QString money = QStringLiteral("money#50");
    // Both handlers have no frame to pass the word to and must check for that; the test needs only
    // to get past these calls.
    form->OnHomeFrameWord(money);
    QString pos = QStringLiteral("pos");
    form->OnHistoryFrameWord(pos);

    // A school-match placeholder closes its own tab.
    form->AddSchoolMatchTab(8001, QStringLiteral("甲"));
    form->AddSchoolMatchTab(8002, QStringLiteral("乙"));
    auto* close =
        form->TabControl1->widget(0)->findChild<QPushButton*>(QStringLiteral("NotYetClose"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("关闭"));
    Click(close);
    // deleteLater acts only when such events are delivered, and no event loop runs in a test.
    // Asking for this event type explicitly completes the deletion before the tabs are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_EQ(form->TabControl1->count(), 1);
    EXPECT_EQ(form->TabControl1->tabText(0), QStringLiteral("乙"));
    EXPECT_EQ(form->FindSchoolMatchRoom(8001), nullptr);
}

// The missing hall is checked before the login, so both forms give the same message. No frame is
// made and the page does not change.
TEST_F(MainWindow, VoiceClassroomWithoutAHallSaysSoEvenBeforeLogin)
{
    auto out = LoggedOut();
    Click(out->Image9);
    auto in = LoggedIn();
    Click(in->Image9);
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{QStringLiteral("获取语音教室数据失败,请稍候再试!"),
                           QStringLiteral("获取语音教室数据失败,请稍候再试!")}));
    EXPECT_EQ(MessageRecorder()->Messages.value(0).Title, QStringLiteral("平台提示"));
    EXPECT_EQ(in->CurYPos, 7);
    EXPECT_EQ(Classroom, nullptr);
}

// Role 1 has pictures of its own: the history button shows b7 where role 0 has b3. Enter and leave
// are called directly, so the test does not depend on where the mouse pointer is.
TEST_F(MainWindow, PicturesHoverTheTeachersPicturesAndTheHomeworkAnimation)
{
    WriteAllPictures();
    auto form = LoggedIn(1);
    TNavButton* history = form->Image8;
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7.png"));
    form->NavButtonEnter(history);
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7-1.png"));
    EXPECT_EQ(history->cursor().shape(), Qt::PointingHandCursor);
    form->NavButtonLeave(history);
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7.png"));
    // Needed for the click below to open the page and not merely ask the lobby.
    form->MakeHistoryPage();
    Click(history);
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7-2.png"));
    // The current page's button: the arrow, no picture change.
    form->NavButtonEnter(history);
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7-2.png"));
    EXPECT_EQ(history->cursor().shape(), Qt::ArrowCursor);
    Click(form->Image12);
    EXPECT_EQ(history->Picture(), QStringLiteral("radiz/b7.png"));

    // The voice button reacts only while enabled and not current.
    form->NowOpenYuyin = false;
    form->NavButtonEnter(form->Image9);
    EXPECT_EQ(form->Image9->Picture(), QStringLiteral("radiz/b11.png"));
    form->NowOpenYuyin = true;
    form->NavButtonEnter(form->Image9);
    EXPECT_EQ(form->Image9->Picture(), QStringLiteral("radiz/b11-1.png"));
    // Settings and exit: always.
    form->NavButtonEnter(form->Image6);
    EXPECT_EQ(form->Image6->Picture(), QStringLiteral("radiz/b1-1.png"));
    form->NavButtonLeave(form->Image6);
    EXPECT_EQ(form->Image6->Picture(), QStringLiteral("radiz/b1.png"));

    // The homework animation: dh-01 … dh-08, then dh-01 again; a missing one stays.
    EXPECT_TRUE(form->Timer9.isActive());
    QStringList shown;
    // Nine ticks for eight pictures: indexes 0 to 7 show the pictures 1 to 8, and index 8 must be
    // the first again.
    for (int i = 0; i < 9; ++i) {
        form->Timer9Timer();
        shown << form->Image7->Picture();
    }
    EXPECT_EQ(shown.first(), QStringLiteral("dh/dh-01.png"));
    EXPECT_EQ(shown[7], QStringLiteral("dh/dh-08.png"));
    EXPECT_EQ(shown[8], QStringLiteral("dh/dh-01.png"));
    // Picture 1 is on show, so 2 comes next. With its file gone, two ticks both stop at it: CurPng
    // stays 2 while the button keeps showing picture 1, and the missing one is not skipped.
    QFile::remove(Folder() + QStringLiteral("dh/dh-02.png"));
    form->Timer9Timer();
    form->Timer9Timer();
    EXPECT_EQ(form->CurPng, 2);
    EXPECT_EQ(form->Image7->Picture(), QStringLiteral("dh/dh-01.png"));
}

// No picture files are written, so each button has to keep its caption through a click, a hover
// and a tick of the animation, and must not report a picture it could not load. The animation
// waits at 1.
TEST_F(MainWindow, MissingPicturesLeaveTheCaptions)
{
    auto form = LoggedIn();
    Click(form->Image12);
    form->NavButtonEnter(form->Image23);
    form->Timer9Timer();
    for (TNavButton* b :
         {form->Image22, form->Image23, form->Image8, form->Image12, form->Image9, form->Image7,
          form->Image11, form->Image6, form->Image25, form->Image26}) {
        EXPECT_TRUE(b->Picture().isEmpty())
            << b->objectName().toStdString() << " " << b->Picture().toStdString();
        EXPECT_FALSE(b->text().isEmpty());
    }
    EXPECT_EQ(form->CurPng, 1);
}

TEST_F(MainWindow, SchoolMatchTabsCloseFromInsideTheirFrames)
{
    auto form = LoggedIn();
    for (int32_t port : {8001, 8002, 8003})
        form->AddSchoolMatchTab(port, QStringLiteral("赛%1").arg(port));
    ASSERT_EQ(Matches.size(), 3);
    ASSERT_EQ(form->TabControl1->count(), 3);
    form->TabControl1->setCurrentIndex(0);
    // Other words are dropped; "CLOSE" closes the frame's own tab.
    Matches[1]->Send(QStringLiteral("HELLO 1"));
    EXPECT_EQ(form->TabControl1->count(), 3);
    // Only the first word counts, so "now" does no harm. The tab at index 1 goes, the one for port
    // 8003 moves from 2 to 1 and becomes the current one, and its room must report the new index.
    Matches[1]->Send(QStringLiteral("CLOSE now"));
    EXPECT_EQ(form->TabControl1->count(), 2);
    EXPECT_EQ(form->TabControl1->currentIndex(), 1);
    EXPECT_EQ(form->FindSchoolMatchRoom(8002), nullptr);
    ASSERT_NE(form->FindSchoolMatchRoom(8003), nullptr);
    EXPECT_EQ(form->FindSchoolMatchRoom(8003)->TabIndex(), 1);
    // The frame asks for its own closing, so it is still running while its tab is removed and can
    // be deleted only later. From here on Matches[1] points to a deleted object and must not be
    // used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    // Hiding a room hides its frame.
    TbisaiRoom* last = form->FindSchoolMatchRoom(8003);
    last->SetVisible(false);
    EXPECT_TRUE(Matches[2]->Widget()->isHidden());
    last->SetVisible(true);

    Matches[2]->Send(QStringLiteral("CLOSE"));
    // Closing the last tab empties the list, moves the form to the user centre, page 5, and tells
    // the lobby once that challenges are allowed again.
    Matches[0]->Send(QStringLiteral("CLOSE"));
    EXPECT_EQ(form->TabControl1->count(), 0);
    EXPECT_TRUE(form->bisaiList.empty());
    EXPECT_TRUE(form->usercenterLayout->isVisible());
    EXPECT_EQ(form->CurYPos, 5);
    EXPECT_EQ(LastLobby->CallsOf(QStringLiteral("SetChallengeOn")).size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The words have the form name#value. The room's area stays hidden until the home reports
// "loadingok#", so a half-loaded page is not seen.
TEST_F(MainWindow, HomeFrameWords)
{
    auto form = LoggedIn();
    ASSERT_NE(form->MakeHomePage(), nullptr);
    EXPECT_TRUE(form->myroomLayout->isHidden());
    Home->Send(QStringLiteral("loadingok#"));
    EXPECT_FALSE(form->myroomLayout->isHidden());
    Home->Send(QStringLiteral("money# 120 ")); // no user centre yet: nothing
    Click(form->Image12);
    Centre->Calls.clear();
    // Of the three words just one reaches the user centre: "x" is no number, "other" is unknown,
    // and " 120 " is accepted after trimming.
    Home->Send(QStringLiteral("money#x"));
    Home->Send(QStringLiteral("money# 120 "));
    Home->Send(QStringLiteral("other#5"));
    EXPECT_EQ(Centre->Calls, QStringList{QStringLiteral("SetMoney 120")});
}

TEST_F(MainWindow, OtherButtonsFeedbackHelpSettingsHomeworkAndExit)
{
    TBrowserRecorder* browser = BrowserRecorder();
    ASSERT_NE(browser, nullptr);
    auto out = LoggedOut();
    Click(out->Image25);
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("请先登陆平台！")});
    EXPECT_TRUE(browser->Urls.isEmpty());

    auto form = LoggedIn();
    // An account with "&" and "=" would add a parameter of its own if it were put into the address
    // unchanged; the expected text has %26 and %3D in their place.
    form->selfUsername = QStringLiteral("amy&na=x");
    Click(form->Image25);
    Click(form->Image26);
    const QString web = QStringLiteral("http://127.0.0.1:%1").arg(Settings.WebPort);
    ASSERT_EQ(browser->Urls.size(), 2);
    EXPECT_EQ(browser->Urls[0],
              web + QStringLiteral("/fankui.htm?h=amy%26na%3Dx&na=%E8%89%BE%E7%B1%B3%20%26x"));
    EXPECT_EQ(browser->Urls[1], web + QStringLiteral("/dy_jsbz.htm"));
    // Without a browser to start, the user is told where the page is.
    MessageRecorder()->Clear();
    // The recorder now reports that no browser could be started. The buttons are pressed in the
    // opposite order to before, so the messages name the second address first.
    browser->Answer = false;
    Click(form->Image26);
    Click(form->Image25);
    // Set back because the recorder is shared, and the tests after this one expect a browser that
    // starts.
    browser->Answer = true;
    EXPECT_EQ(MessageRecorder()->Texts(),
              (QStringList{NoBrowserText(browser->Urls[1]), NoBrowserText(browser->Urls[0])}));

    Click(form->Image11);
    EXPECT_TRUE(form->shezhiLayout->isVisible());

    // A parent account may not start the homework program.
    QString parent = QStringLiteral("userinfo amy`A`6`23`77`3100`");
    form->TreatHallCommand(parent);
    MessageRecorder()->Clear();
    Click(form->Image7);
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("家长帐号，该功能已被禁用！")});

    // Exit asks, No is kept; Yes starts the close sequence.
    MessageRecorder()->Clear();
    // The answers are used up in order: the first question gets No and leaves Timer7 stopped, the
    // second gets Yes and starts it. The program ends only when that timer ticks, not inside the
    // click.
    MessageRecorder()->Answers = {mrNo, mrYes};
    Click(form->Image6);
    EXPECT_FALSE(form->Timer7.isActive());
    Click(form->Image6);
    ASSERT_EQ(MessageRecorder()->Messages.size(), 2);
    EXPECT_EQ(MessageRecorder()->Messages[0].Text, QStringLiteral("是否退出平台？"));
    EXPECT_EQ(MessageRecorder()->Messages[0].Buttons, TMsgButtons::YesNo);
    EXPECT_TRUE(form->Timer7.isActive());
    form->Timer7Timer();
    EXPECT_EQ(Terminated, 1);
}

} // namespace
