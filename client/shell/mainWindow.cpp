// The main window: the navigation bar at the right edge, the work area with one page in front,
// the school-match tabs, the page frames made through the form's page factories, and the words
// some frames send the form.
#include "client/shell/mainWindow.h"

#include <QEnterEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/pages/pageHost.h"
#include "client/shell/main.h"
#include "client/shell/notYetPage.h"
#include "common/myUtils.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/pageOpener.h"

// --- The bar's button -------------------------------------------------------------------------

TNavButton::TNavButton(const QString& Caption, QWidget* Parent) : play::TRoomPicture(Parent)
{
    setText(Caption);
    setCursor(Qt::PointingHandCursor);
}

void TNavButton::enterEvent(QEnterEvent* Event)
{
    // The base class handles the event before the callback runs, and an unset OnEnter is skipped,
    // so a button works without a handler.
    play::TRoomPicture::enterEvent(Event);
    if (OnEnter)
        OnEnter();
}

void TNavButton::leaveEvent(QEvent* Event)
{
    play::TRoomPicture::leaveEvent(Event);
    if (OnLeave)
        OnLeave();
}

// A click counts on release, and only for the left button with the pointer still inside the
// button. Qt sends the release to the widget that took the press even when the pointer has left
// it, so dragging off before letting go cancels the click.
void TNavButton::mouseReleaseEvent(QMouseEvent* Event)
{
    play::TRoomPicture::mouseReleaseEvent(Event);
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()) &&
        OnClick)
        OnClick();
}

// The returned pointer refers to a static table, so the caller must not free it. Pages without a
// button, such as 2 or 0, give null, and several callers read the result unchecked. The cases here
// must therefore cover the same pages as PageButton and ButtonPage. Page 3 is the one page whose
// pictures depend on the role, so RoleId matters there alone.
const TNavPictures* PagePictures(int32_t Page, int32_t RoleId)
{
    static constexpr TNavPictures lobby{u"radiz/b6.png", u"radiz/b6-1.png", u"radiz/b6-2.png"};
    static constexpr TNavPictures match{u"radiz/b9.png", u"radiz/b9-1.png", u"radiz/b9-2.png"};
    static constexpr TNavPictures history{u"radiz/b3.png", u"radiz/b3-1.png", u"radiz/b3-2.png"};
    static constexpr TNavPictures students{u"radiz/b7.png", u"radiz/b7-1.png", u"radiz/b7-2.png"};
    static constexpr TNavPictures centre{u"radiz/b5.png", u"radiz/b5-1.png", u"radiz/b5-2.png"};
    static constexpr TNavPictures voice{u"radiz/b11.png", u"radiz/b11-1.png", u"radiz/b11-2.png"};
    switch (Page) {
    case 3:
        return RoleId == 1 ? &students : &history;
    case 5:
        return &centre;
    case 7:
        return &lobby;
    case 8:
        return &match;
    case 9:
        return &voice;
    default:
        return nullptr;
    }
}

// The zero is part of the pattern, so 3 gives "dh/dh-03.png" and only single digits give a
// two-digit name. Timer9Timer wraps its counter after 8 to stay within that.
QString HomeworkFramePicture(int32_t Number)
{
    return QStringLiteral("dh/dh-0%1.png").arg(Number);
}

namespace {

// The settings dialog's and the exit button's pictures.
constexpr const char16_t* SettingsPicture = u"radiz/b4.png";
constexpr const char16_t* SettingsHoverPicture = u"radiz/b4-1.png";
constexpr const char16_t* ExitPicture = u"radiz/b1.png";
constexpr const char16_t* ExitHoverPicture = u"radiz/b1-1.png";
// The homework button's first frame.
constexpr const char16_t* HomeworkPicture = u"dh/dh-01.png";

// Whether Layout holds the plain page already.
bool HasNotYetPage(const QWidget* Layout)
{
    // The search looks at direct children only, so the plain page has to be parented to Layout
    // itself, as FillPageLayout does.
    return Layout->findChild<QWidget*>(QStringLiteral("NotYetPage"), Qt::FindDirectChildrenOnly);
}

QString NavText16(const char16_t* Text)
{
    return QString::fromUtf16(Text);
}

// Makes a page's frame through its factory the first time, in Layout; without a factory, or
// when it answers none, the plain page takes the frame's place once.
template <class T>
T* MakePageFrame(const pages::TPageFactory<T>& Factory, std::unique_ptr<T>& Frame, QWidget* Layout,
                 const std::function<void(QWidget*)>& Fill)
{
    // Fill runs only when something new was made, so repeated calls never add a widget twice. The
    // result is null while the plain page stands in, so callers must test it before use. The
    // factory is asked again on each call for as long as Frame is empty.
    if (Frame)
        return Frame.get();
    if (Factory)
        Frame = Factory(Layout);
    if (Frame) {
        if (QWidget* w = Frame->Widget())
            Fill(w);
    } else if (!HasNotYetPage(Layout)) {
        Fill(new TNotYetPage(Layout));
    }
    return Frame.get();
}

} // namespace

// --- Building ---------------------------------------------------------------------------------

void TForm2::BuildMainWindow()
{
    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->hide();
    // The cast is unchecked: the form must already have a QVBoxLayout of its own when this runs.
    static_cast<QVBoxLayout*>(layout())->addWidget(Layout1);
    auto* window = new QHBoxLayout(Layout1);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);

    // The work area: its host shows one page, filling the area, and hides the others.
    workLayout = new QWidget(Layout1);
    workLayout->setObjectName(QStringLiteral("workLayout"));
    window->addWidget(workLayout, 1);
    FPageHost = new pages::TPageHost(workLayout);
    // Into is a reference to the member pointer, so one call both creates the page and stores it
    // in the form. The column layout made here is what FillPageLayout later adds frames to; a page
    // without one would make it dereference null.
    const auto page = [&](QWidget*& Into, const char* Name) {
        Into = new QWidget(workLayout);
        Into->setObjectName(QString::fromLatin1(Name));
        auto* column = new QVBoxLayout(Into);
        column->setContentsMargins(0, 0, 0, 0);
        FPageHost->AddPage(Into);
    };
    page(mainhallLayout, "mainhallLayout");
    page(zuoyeLayout, "zuoyeLayout");
    page(historyLayout, "historyLayout");
    page(usercenterLayout, "usercenterLayout");
    page(MatchLayout, "MatchLayout");
    page(YYLayout, "YYLayout");
    page(roomLayout, "roomLayout");
    page(bisaiLayout, "bisaiLayout");
    // The cast holds because the lambda above gives every page a QVBoxLayout.
    FLobbyLayout = static_cast<QVBoxLayout*>(mainhallLayout->layout());
    myroomLayout = new QWidget(roomLayout);
    myroomLayout->setObjectName(QStringLiteral("myroomLayout"));
    new QVBoxLayout(myroomLayout);
    myroomLayout->layout()->setContentsMargins(0, 0, 0, 0);
    // It stays hidden until the home frame sends "loadingok", which OnHomeFrameWord answers by
    // showing it.
    myroomLayout->hide();
    roomLayout->layout()->addWidget(myroomLayout);
    TabControl1 = new QTabWidget(bisaiLayout);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setTabPosition(QTabWidget::South);
    bisaiLayout->layout()->addWidget(TabControl1);

    // This call creates controlLayout, so it has to come before the line that adds the bar to the
    // window. The work area was added first with stretch 1, which puts the bar at its right and
    // gives spare width to the pages.
    BuildNavigationBar();
    window->addWidget(controlLayout);

    Memo2 = new QPlainTextEdit(Layout1);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->hide();

    BuildPanels();

    // With eight pictures at 300 ms each, one round of the homework animation takes about 2.4
    // seconds plus loading time. Only the interval and the connection are set here; the timer is
    // not started.
    Timer9.setInterval(300);
    connect(&Timer9, &QTimer::timeout, this, &TForm2::Timer9Timer);
}

namespace {
// The bar's geometry: buttons of a fixed size, one below the other.
constexpr int NavBarWidth = 96;
constexpr int NavButtonWidth = 80;
constexpr int NavButtonHeight = 54;
constexpr int NavTop = 8;
constexpr int NavStep = 64;
} // namespace

TNavButton* TForm2::AddNavButton(const QString& Name, const QString& Caption, int Row)
{
    auto* button = new TNavButton(Caption, controlLayout);
    button->setObjectName(Name);
    // Buttons are placed by hand, not by a layout. The left edge is (96 - 80) / 2 = 8, and row 3
    // starts at 8 + 3 * 64 = 200. A step of 64 with a height of 54 leaves a gap of 10 between
    // buttons.
    button->setGeometry((NavBarWidth - NavButtonWidth) / 2, NavTop + Row * NavStep, NavButtonWidth,
                        NavButtonHeight);
    button->OnEnter = [this, button] { NavButtonEnter(button); };
    button->OnLeave = [this, button] { NavButtonLeave(button); };
    return button;
}

void TForm2::BuildNavigationBar()
{
    controlLayout = new QWidget(Layout1);
    controlLayout->setObjectName(QStringLiteral("controlLayout"));
    controlLayout->setFixedWidth(NavBarWidth);
    // Room for ten rows: 8 + 10 * 64 = 648, while the last button, row 9, runs from 584 to 638.
    // Adding a row means raising the 10.
    controlLayout->setMinimumHeight(NavTop + 10 * NavStep);
    Rectangle4 = new QFrame(controlLayout);
    Rectangle4->setObjectName(QStringLiteral("Rectangle4"));
    Rectangle4->setFrameShape(QFrame::Box);
    // The marker is 8 taller than a button. Since it is always placed 4 above the button's top, it
    // shows 4 above and 4 below.
    Rectangle4->setGeometry(2, 0, NavBarWidth - 4, NavButtonHeight + 8);
    Image22 = AddNavButton(QStringLiteral("Image22"), QStringLiteral("大厅"), 0);
    Image23 = AddNavButton(QStringLiteral("Image23"), QStringLiteral("比赛中心"), 1);
    Image8 = AddNavButton(QStringLiteral("Image8"), QStringLiteral("历史对局"), 2);
    Image12 = AddNavButton(QStringLiteral("Image12"), QStringLiteral("个人中心"), 3);
    Image9 = AddNavButton(QStringLiteral("Image9"), QStringLiteral("语音教室"), 4);
    Image7 = AddNavButton(QStringLiteral("Image7"), QStringLiteral("作业"), 5);
    Image11 = AddNavButton(QStringLiteral("Image11"), QStringLiteral("设置"), 6);
    Image6 = AddNavButton(QStringLiteral("Image6"), QStringLiteral("退出"), 7);
    Image25 = AddNavButton(QStringLiteral("Image25"), QStringLiteral("意见反馈"), 8);
    Image26 = AddNavButton(QStringLiteral("Image26"), QStringLiteral("帮助"), 9);
    Image22->OnClick = [this] { Image22Click(); };
    Image23->OnClick = [this] { Image23Click(); };
    Image8->OnClick = [this] { Image8Click(); };
    Image12->OnClick = [this] { Image12Click(); };
    Image9->OnClick = [this] { Image9Click(); };
    Image7->OnClick = [this] { Image7Click(); };
    Image11->OnClick = [this] { Image11Click(); };
    Image6->OnClick = [this] { Image6Click(); };
    Image25->OnClick = [this] { Image25Click(); };
    Image26->OnClick = [this] { Image26Click(); };
    // Until the lobby reports the user, the history and homework buttons stay hidden.
    Image7->hide();
    Image8->hide();

    // The design's pictures: every page button normal, the lobby's as the current page's.
    const QString folder = FOptions.ProgramFolder.endsWith(u'/') ? FOptions.ProgramFolder
                                                                 : FOptions.ProgramFolder + u'/';
    // PageButton returns the members assigned above, so this loop must stay after the AddNavButton
    // calls. Page 7 is left out because the lobby's button gets its Current picture instead.
    for (int32_t p : {3, 5, 8, 9})
        PageButton(p)->LoadPicture(folder, NavText16(PagePictures(p, selfRoleid)->Normal));
    Image22->LoadPicture(folder, NavText16(PagePictures(7, selfRoleid)->Current));
    Image22->setCursor(Qt::ArrowCursor);
    Image11->LoadPicture(folder, NavText16(SettingsPicture));
    Image6->LoadPicture(folder, NavText16(ExitPicture));
    Image7->LoadPicture(folder, NavText16(HomeworkPicture));
    Rectangle4->move(Rectangle4->x(), Image22->y() - 4);
    // The marker overlaps the button it frames, so it goes to the bottom of the stacking order and
    // the button is drawn over it.
    Rectangle4->lower();
}

TNavButton* TForm2::PageButton(int32_t Page) const
{
    switch (Page) {
    case 3:
        return Image8;
    case 5:
        return Image12;
    case 7:
        return Image22;
    case 8:
        return Image23;
    case 9:
        return Image9;
    default:
        return nullptr;
    }
}

// The inverse of PageButton, found by trying each page that has a button. A button that stands for
// no page, such as homework, settings or help, gives 0, which the hover handlers take as nothing
// to do. A new page button needs its number in this list as well as in PageButton and
// PagePictures.
int32_t TForm2::ButtonPage(const TNavButton* Button) const
{
    for (int32_t p : {3, 5, 7, 8, 9})
        if (PageButton(p) == Button)
            return p;
    return 0;
}

// --- Pages ------------------------------------------------------------------------------------

void TForm2::SetCurrentPage(int32_t Page)
{
    // The old button gets its Normal picture while CurYPos still names it, and only then does the
    // number change. Going from 7 to 2, for example, resets the lobby's button, stores 2 and hides
    // the marker, because page 2 has no button on this path. The old button's cursor is not
    // touched here; NavButtonEnter sets it on the next hover.
    if (Page == CurYPos)
        return;
    if (TNavButton* old = PageButton(CurYPos))
        old->LoadPicture(filepath, NavText16(PagePictures(CurYPos, selfRoleid)->Normal));
    CurYPos = Page;
    TNavButton* button = PageButton(Page);
    Rectangle4->setVisible(button != nullptr);
    if (!button)
        return;
    Rectangle4->move(Rectangle4->x(), button->y() - 4);
    if (Page != 9)
        button->setCursor(Qt::ArrowCursor);
    button->LoadPicture(filepath, NavText16(PagePictures(Page, selfRoleid)->Current));
}

// The room and school-match layouts are not in the table and give 0, so showing one of them leaves
// no button marked as current.
int32_t TForm2::PageOfLayout(const QWidget* Layout) const
{
    const std::pair<const QWidget*, int32_t> pages[] = {
        {zuoyeLayout, 2},    {historyLayout, 3}, {usercenterLayout, 5},
        {mainhallLayout, 7}, {MatchLayout, 8},   {YYLayout, 9},
    };
    for (const auto& [layout, page] : pages)
        if (layout == Layout)
            return page;
    return 0;
}

// Switching pages through here keeps the visible page, CurYPos and the bar's marker in step.
// Calling the page host directly would leave the bar on the old page.
void TForm2::ShowPage(QWidget* Page)
{
    FPageHost->Show(Page);
    SetCurrentPage(PageOfLayout(Page));
}

void TForm2::FillPageLayout(QWidget* Layout, QWidget* Widget)
{
    // Qt hides a widget when it is given a new parent, which is why the explicit show() below is
    // needed.
    Widget->setParent(Layout);
    Layout->layout()->addWidget(Widget);
    Widget->show();
}

// Besides the login, the lobby frame must exist, since it is used right after the page is shown. A
// click on the page already in front does nothing.
void TForm2::Image22Click()
{
    if (!LoggedIn() || !mainhallFrame || CurYPos == 7)
        return;
    ShowPage(mainhallLayout);
    mainhallFrame->zoomout();
}

void TForm2::Image23Click()
{
    if (!LoggedIn() || CurYPos == 8)
        return;
    ShowPage(MatchLayout);
    // The flag makes the centre open on the first click only; later clicks just bring the page
    // forward. It is set even when the plain page took the frame's place.
    if (!MatchCentreOpened) {
        OpenMatchCentre(false);
        MatchCentreOpened = true;
    }
}

void TForm2::Image8Click()
{
    if (!LoggedIn() || !mainhallFrame || CurYPos == 3)
        return;
    if (historyFrame) {
        // A browser that already exists is given the current profile again on each visit. On the
        // lobby's path below, the function returns without ShowPage, so the current page stays in
        // front until the browser is opened.
        historyFrame->SetUserFile(CurUserProfile);
    } else if (FOptions.Pages.History) {
        // The lobby opens the browser; its word brings the page forward.
        mainhallFrame->CheckHistory();
        return;
    } else {
        // No browser in this build: its plain page stands in its place.
        MakeHistoryPage();
    }
    ShowPage(historyLayout);
}

void TForm2::Image12Click()
{
    if (!LoggedIn() || CurYPos == 5)
        return;
    ShowPage(usercenterLayout);
    // This is read before MakeUserCentrePage, which would otherwise hide whether the frame is new.
    // A new frame, or one that exists but is not yet initialised, gets the full setup, with
    // StartGetData last so that the folder, server and user are already set. Otherwise the frame
    // only returns to its main view.
    const bool made = usercenterFrame != nullptr;
    if (pages::TUserCentrePage* centre = MakeUserCentrePage()) {
        if (made && centre->IsInited()) {
            centre->TurnToMain();
        } else {
            centre->init(filepath);
            centre->SetServerName(ServerName.isEmpty() ? FOptions.Settings.MirrorHost(1)
                                                       : ServerName);
            centre->SetUserInfo(selfUsername, selfAliasName, selfRoleid, selfSchoolid,
                                selfPassword);
            centre->SetRankInfo(rankInfo);
            centre->StartGetData();
        }
    }
    usercenterLayout->update();
}

void TForm2::Image9Click()
{
    // The socket is tested before anything else because the request at the end of this function
    // uses it unchecked.
    if (!Hall.FMainHallSocket) {
        ShowMessage(QStringLiteral("获取语音教室数据失败,请稍候再试!"));
        return;
    }
    if (!LoggedIn() || CurYPos == 9)
        return;
    ShowPage(YYLayout);
    // Either the frame or its plain page shows that the page was opened before. From the second
    // visit on, the function ends here, so the setup and the request for the classrooms happen
    // once.
    if (theClassRoomFrame || HasNotYetPage(YYLayout))
        return;
    if (pages::TClassroomPage* classroom = MakeClassroomPage()) {
        classroom->InitFrame();
        classroom->OnOutData = [this](const QByteArray& Frame) {
            Hall.SendClassroomFrameToHall(Frame);
        };
        // The frame is looked up at each call, not captured, so a lookup made when there is no
        // classroom frame gives an empty string.
        RoomLookup = [this](int32_t RoomId) {
            return theClassRoomFrame ? theClassRoomFrame->GetRoomInfo(RoomId) : QString();
        };
    }
    // Today's classrooms (read by the list once it exists).
    Hall.FMainHallSocket->SendToServerCMD(2);
}

void TForm2::Image7Click()
{
    if (!LoggedIn())
        return;
    StartVelcaro();
}

void TForm2::Image11Click()
{
    ShowSettingsDialog();
}

void TForm2::Image6Click()
{
    if (MessageDlg(QStringLiteral("是否退出平台？"), TMsgButtons::YesNo) == mrYes)
        FormCloseQuery();
}

void TForm2::Image25Click()
{
    // An empty name is taken as not logged in, so a name made only of spaces is turned away too.
    const QString user = Trim(selfUsername);
    if (user.isEmpty()) {
        ShowMessage(QStringLiteral("请先登陆平台！"));
        return;
    }
    // Both values are encoded, so no name can add a key of its own to the query.
    const QString path = QStringLiteral("/fankui.htm?h=") + EncodeQueryValue(user) +
                         QStringLiteral("&na=") + EncodeQueryValue(Trim(selfAliasName));
    OpenPageOrSay(FOptions.Settings.WebUrl(FOptions.Settings.MainWebHost, path));
}

void TForm2::Image26Click()
{
    OpenPageOrSay(
        FOptions.Settings.WebUrl(FOptions.Settings.MainWebHost, QStringLiteral("/dy_jsbz.htm")));
}

void TForm2::EnableVoiceClassButton()
{
    // The flag governs the hover and leave pictures of the voice button; Image9Click does not
    // consult it.
    NowOpenYuyin = true;
    Image9->LoadPicture(filepath, NavText16(PagePictures(9, selfRoleid)->Normal));
}

void TForm2::Timer9Timer()
{
    // The timer is stopped while the picture loads and restarted afterwards, so the 300 ms count
    // from the end of the load. The counter moves on only when the load succeeded, so a failed
    // frame is tried again at the next tick. After 8 it returns to 1.
    Timer9.stop();
    if (Image7->LoadPicture(filepath, HomeworkFramePicture(CurPng)))
        CurPng = CurPng >= 8 ? 1 : CurPng + 1;
    Timer9.start();
}

void TForm2::NavButtonEnter(TNavButton* Button)
{
    // These two buttons belong to no page and have no current state, so they are handled before
    // the page lookup, which would give 0 and leave their pictures unchanged.
    if (Button == Image11 || Button == Image6) {
        Button->LoadPicture(filepath,
                            NavText16(Button == Image11 ? SettingsHoverPicture : ExitHoverPicture));
        return;
    }
    const int32_t page = ButtonPage(Button);
    if (page == 0)
        return;
    // The voice button has its own branch because it changes its picture only once it is enabled,
    // and its cursor is left alone, as in SetCurrentPage.
    if (page == 9) {
        if (NowOpenYuyin && CurYPos != 9)
            Button->LoadPicture(filepath, NavText16(PagePictures(9, selfRoleid)->Hover));
        return;
    }
    if (page == CurYPos) {
        Button->setCursor(Qt::ArrowCursor);
        return;
    }
    Button->LoadPicture(filepath, NavText16(PagePictures(page, selfRoleid)->Hover));
    Button->setCursor(Qt::PointingHandCursor);
}

void TForm2::NavButtonLeave(TNavButton* Button)
{
    if (Button == Image11 || Button == Image6) {
        Button->LoadPicture(filepath, NavText16(Button == Image11 ? SettingsPicture : ExitPicture));
        return;
    }
    const int32_t page = ButtonPage(Button);
    // The current page's button keeps its Current picture when the pointer leaves. Without this
    // test, merely passing over it would make it look unselected.
    if (page == 0 || page == CurYPos)
        return;
    if (page == 9 && !NowOpenYuyin)
        return;
    Button->LoadPicture(filepath, NavText16(PagePictures(page, selfRoleid)->Normal));
}

// --- Page frames ------------------------------------------------------------------------------

pages::THistoryPage* TForm2::MakeHistoryPage()
{
    // Remembering whether the frame existed lets the word handler be connected once, when the
    // frame is first made. The other Make functions that connect a handler follow the same
    // pattern.
    const bool made = historyFrame != nullptr;
    pages::THistoryPage* frame =
        MakePageFrame(FOptions.Pages.History, historyFrame, historyLayout,
                      [this](QWidget* W) { FillPageLayout(historyLayout, W); });
    if (frame && !made)
        frame->SetOnSendOut([this](QString& Text) { OnHistoryFrameWord(Text); });
    return frame;
}

pages::THomeworkPage* TForm2::MakeHomeworkPage()
{
    return MakePageFrame(FOptions.Pages.Homework, zuoyeFrame, zuoyeLayout,
                         [this](QWidget* W) { FillPageLayout(zuoyeLayout, W); });
}

pages::TUserCentrePage* TForm2::MakeUserCentrePage()
{
    const bool made = usercenterFrame != nullptr;
    pages::TUserCentrePage* frame =
        MakePageFrame(FOptions.Pages.UserCentre, usercenterFrame, usercenterLayout,
                      [this](QWidget* W) { FillPageLayout(usercenterLayout, W); });
    if (frame && !made)
        frame->SetOnSendOut([this](QString& Text) { TreatFrameCommand(Text); });
    return frame;
}

pages::TMatchCentrePage* TForm2::MakeMatchCentrePage()
{
    const bool made = theMatchFrame != nullptr;
    // The match centre's factory takes a second argument, so it is wrapped in a lambda of the
    // shape MakePageFrame expects. The wrapper is left empty when there is no real factory,
    // because a set wrapper would be called and would in turn call an empty function.
    pages::TPageFactory<pages::TMatchCentrePage> factory;
    if (FOptions.Pages.MatchCentre)
        factory = [this](QWidget* Parent) {
            pages::TMatchCentreHall hall;
            // The page receives pointers to the hall's own members, not copies, so it can see
            // later changes. Hall must therefore outlive the page.
            hall.MatchClassList = &Hall.MatchClassList;
            hall.OwnLevelScore = &Hall.SelfInfo.Score;
            hall.OwnGold = &Hall.SelfInfo.Gold;
            // The address is put together at each call, so it follows whatever server name
            // WebServerName gives at that moment.
            hall.PageUrl = [this](const QString& Path) {
                return FOptions.Settings.WebUrl(WebServerName(), Path);
            };
            hall.PrivilegedSchoolId = FOptions.Settings.PrivilegedSchoolId;
            return FOptions.Pages.MatchCentre(Parent, hall);
        };
    pages::TMatchCentrePage* frame =
        MakePageFrame(factory, theMatchFrame, MatchLayout,
                      [this](QWidget* W) { FillPageLayout(MatchLayout, W); });
    if (frame && !made)
        frame->SetOnSendOut([this](QString& Text) { TreatMatchCentreCommand(Text); });
    return frame;
}

pages::TClassroomPage* TForm2::MakeClassroomPage()
{
    return MakePageFrame(FOptions.Pages.Classroom, theClassRoomFrame, YYLayout,
                         [this](QWidget* W) { FillPageLayout(YYLayout, W); });
}

pages::THomePage* TForm2::MakeHomePage()
{
    const bool made = mainFrame != nullptr;
    pages::THomePage* frame =
        MakePageFrame(FOptions.Pages.Home, mainFrame, myroomLayout,
                      [this](QWidget* W) { FillPageLayout(myroomLayout, W); });
    if (frame && !made)
        frame->SetOnSendOut([this](QString& Text) { OnHomeFrameWord(Text); });
    return frame;
}

void TForm2::OpenMatchCentre(bool AutoEnter)
{
    // The setup runs only when the frame is first made, so AutoEnter has no effect on a centre
    // that is already open. The request to the hall is skipped when there is no socket, but the
    // page is shown in either case.
    if (!theMatchFrame) {
        if (pages::TMatchCentrePage* centre = MakeMatchCentrePage()) {
            centre->Init();
            centre->SetMyScore(myScore);
            centre->SetEnterGame(AutoEnter);
            centre->SetUserInfo(selfUsername, selfUserId, selfRoleid, selfSchoolid);
            if (Hall.FMainHallSocket)
                Hall.FMainHallSocket->SendToServerCMD(5, 2);
            centre->ShowLoading(true);
        }
    }
    ShowPage(MatchLayout);
}

// --- School-match tabs ------------------------------------------------------------------------

TbisaiRoom* TForm2::AddSchoolMatchTab(int32_t Port, const QString& Title)
{
    auto room = std::make_unique<TbisaiRoom>(Port, false);
    auto* page = new QWidget(TabControl1);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    std::unique_ptr<pages::TSchoolMatchFrame> frame;
    if (FOptions.Pages.SchoolMatch)
        frame = FOptions.Pages.SchoolMatch(page);
    if (!frame)
        frame = std::make_unique<TNotYetSchoolMatch>(page);
    if (QWidget* w = frame->Widget())
        FillPageLayout(page, w);
    TbisaiRoom* raw = room.get();
    // The raw pointer stays valid after the room is moved into the list, since moving a unique_ptr
    // does not move the object. The frame belongs to that room, so the handler needs no owning
    // pointer of its own.
    frame->SetOnSendOut([raw](QString& Text) { raw->OnFrameWord(Text); });
    room->SetSelfMatchWindow(std::move(frame));
    TabControl1->addTab(page, Title);
    room->SetTabItem(TabControl1, page);
    room->OnSendOut = [this](QString& Text) { OnMatchRoomWord(Text); };
    bisaiList.emplace_back(QString::number(Port), std::move(room));
    return raw;
}

// Rooms are keyed by the port's decimal text, so 9001 is compared as "9001", the same form
// AddSchoolMatchTab stores. The first match is returned, or null when there is none.
TbisaiRoom* TForm2::FindSchoolMatchRoom(int32_t Port) const
{
    const QString key = QString::number(Port);
    for (const auto& entry : bisaiList)
        if (entry.first == key)
            return entry.second.get();
    return nullptr;
}

void TForm2::OnMatchRoomWord(QString& Text)
{
    if (!Text.startsWith(QStringLiteral("CLOSE ")))
        return;
    bool ok = false;
    // Six characters are skipped, the length of "CLOSE " with its space, so "CLOSE 2" closes the
    // tab at index 2. Text that is no number is ignored.
    const int index = Trim(Text.mid(6)).toInt(&ok);
    if (!ok)
        return;
    for (auto it = bisaiList.begin(); it != bisaiList.end(); ++it) {
        if (it->second->TabIndex() != index)
            continue;
        // The room, its frame and its tab are freed after this word has returned: the word
        // may come from inside the frame's own handler. The room owns its frame: the frame
        // leaves the tab page, which would free it too.
        if (pages::TSchoolMatchFrame* frame = it->second->SelfMatchWindow();
            frame && frame->Widget() && frame->Widget()->parentWidget()) {
            frame->Widget()->hide();
            frame->Widget()->setParent(nullptr);
        }
        // The room is moved out first, so erase destroys only an empty pointer. The break must
        // follow, because erase makes the iterator invalid.
        FRetiredRooms.push_back(std::move(it->second));
        bisaiList.erase(it);
        break;
    }
    if (index >= 0 && index < TabControl1->count()) {
        QWidget* page = TabControl1->widget(index);
        // removeTab takes the page out of the control without deleting it, so the page has to be
        // hidden and deleted separately. This happens for any valid index, even when no room
        // matched it.
        TabControl1->removeTab(index);
        page->hide();
        page->deleteLater();
    }
    // The queued call runs from the event loop, after the current handler has returned. A direct
    // call could destroy the room and frame whose code is still on the stack.
    if (!FRetiredRooms.empty())
        QMetaObject::invokeMethod(this, &TForm2::FreeRetiredRooms, Qt::QueuedConnection);
    // While tabs remain, the last one comes to the front and the page stays as it is. Only when
    // the last tab has closed does the user centre take over and the lobby, if present, have its
    // challenges turned on.
    if (TabControl1->count() > 0) {
        TabControl1->setCurrentIndex(TabControl1->count() - 1);
        return;
    }
    ShowPage(usercenterLayout);
    if (mainhallFrame)
        mainhallFrame->SetChallengeOn();
}

void TForm2::FreeRetiredRooms()
{
    FRetiredRooms.clear();
}

void TForm2::OnHistoryFrameWord(QString& Text)
{
    QString rest = Text, word;
    CutFirstField(rest, u' ', word);
    if (word == QStringLiteral("pos") && historyFrame) {
        // The form's top left corner is converted to screen coordinates, so the browser is told
        // where the window is at the moment it asks.
        const QPoint at = mapToGlobal(QPoint(0, 0));
        historyFrame->SetPos(at.x(), at.y());
    }
}

void TForm2::OnHomeFrameWord(QString& Text)
{
    // The word ends at the first '#' and the rest is its value: "money#250" gives "money" and
    // "250", while "loadingok" has no mark and is the word as a whole.
    const qsizetype mark = Text.indexOf(u'#');
    const QString word = mark < 0 ? Text : Text.left(mark);
    const QString rest = mark < 0 ? QString() : Text.mid(mark + 1);
    if (word == QStringLiteral("loadingok")) {
        myroomLayout->show();
    } else if (word == QStringLiteral("money")) {
        // An amount that does not parse is dropped, not taken as 0, so a malformed word cannot
        // wipe the figure shown. Without a user centre the amount is not kept for later.
        bool ok = false;
        const int32_t money = Trim(rest).toInt(&ok);
        if (ok && usercenterFrame)
            usercenterFrame->SetMoney(money);
    }
}
