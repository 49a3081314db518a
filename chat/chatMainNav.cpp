// The main window's form and its navigation: the tabs and their gate, the hints, the search
// bar, the title bar's drag, minimise and close.
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWindow>

#include "chat/FrameGonggaoShow.h"
#include "chat/FrameGroupList.h"
#include "chat/chatMain.h"
#include "chat/chatPane.h"
#include "chat/relayDispatch.h"
#include "chat/userListchatFra.h"
#include "chat/userlist.h"
#include "platform/rtl/paths.h"

namespace chat {

namespace {
// Builds the main window out of nested areas and pane hosts, then switches between them as tabs,
// hints, search and title bar are used. Clicks on the tabs reach their handlers through signals,
// while hover, dragging and the picture-like labels go through one event filter on the window. The
// handlers share the checked tab, isLoadOverDate and State.ShownNode, and lead to two levels of
// panes on the right: RightPanes picks the kind of content, RightLayout the detail within it. The
// announcements lie in an overlay that hides both columns, so each way back has to show them
// again.
const QString NavFill = QStringLiteral("#2b3a4a");
const QString TitleFill = QStringLiteral("#f2f4f6");
const QString White = QStringLiteral("white");

// A widget of kind T at X, Y of W × H in Parent (a pane host places it when Parent is null),
// filled with Fill and, when Text is given, writing the text inside it in that colour. The
// fill is the area's own: a rule without a selector would fill every plain widget inside it
// too, the see-through layers over a board among them.
template <class T = QWidget>
T* area(QWidget* Parent, int X, int Y, int W, int H, const QString& Fill = QString(),
        const QString& Text = QString())
{
    auto* w = new T(Parent);
    w->setGeometry(X, Y, W, H);
    // Without Fill the widget gets neither name nor sheet, and Text is ignored. An unnamed area
    // such as Rectangle1 is therefore not matched by the #area rule of the filled area around it
    // and stays see-through.
    if (!Fill.isEmpty()) {
        w->setObjectName(QStringLiteral("area"));
        // A QWidget subclass such as TPaneHost does not paint a style sheet background by itself;
        // this attribute makes it do so.
        w->setAttribute(Qt::WA_StyledBackground);
        QString style = QStringLiteral("#area { background-color: %1; }").arg(Fill);
        if (!Text.isEmpty())
            style += QStringLiteral(" #area * { color: %1; }").arg(Text);
        // A filled area inside another one also matches the outer #area rule, but the widget's own
        // sheet wins over an inherited one: Layout3 keeps TitleFill inside the white RightArea.
        w->setStyleSheet(style);
    }
    return w;
}

TPaneHost* paneHost(QWidget* Parent, int X, int Y, int W, int H, const QString& Fill = QString())
{
    return area<TPaneHost>(Parent, X, Y, W, H, Fill);
}

QLabel* label(QWidget* Parent, const QString& Text, int X, int Y, int W, int H)
{
    auto* l = new QLabel(Text, Parent);
    l->setGeometry(X, Y, W, H);
    return l;
}

// The file of a navigation picture under the program folder, or nothing when it is not there
// or its path could not stand quoted in a style sheet.
QString navPicture(const QString& Name)
{
    const QString path = SafeJoin(ProgramFolder(), Name);
    // A quote or a backslash would end or escape the quoted url("...") the path is put into, and
    // so spoil the whole sheet.
    if (path.isEmpty() || !QFileInfo(path).isFile() || path.contains(u'"') || path.contains(u'\\'))
        return {};
    return path;
}

// A navigation control drawn as its picture Rest and, checked or under the pointer, as
// Active; without both pictures it keeps the plain look.
void navPictures(QAbstractButton* Button, const QString& Rest, const QString& Active)
{
    const QString rest = navPicture(Rest);
    const QString active = navPicture(Active);
    // One picture alone is not used, as the control would lose its look in the other state. Below,
    // the paths go in through a single arg call, so a percent sign within a path is not taken for
    // a placeholder.
    if (rest.isEmpty() || active.isEmpty())
        return;
    // A radio button's mark becomes the picture, at the button's size.
    const QString style =
        qobject_cast<QRadioButton*>(Button)
            ? QStringLiteral(
                  "QRadioButton { spacing: 0; }"
                  " QRadioButton::indicator { width: %3px; height: %4px; image: url(\"%1\"); }"
                  " QRadioButton::indicator:checked, QRadioButton::indicator:hover"
                  " { image: url(\"%2\"); }")
                  .arg(rest, active, QString::number(Button->width()),
                       QString::number(Button->height()))
            : QStringLiteral("QPushButton { border: none; background: transparent;"
                             " image: url(\"%1\"); }"
                             " QPushButton:hover, QPushButton:pressed { image: url(\"%2\"); }")
                  .arg(rest, active);
    Button->setStyleSheet(style);
    Button->setCursor(Qt::PointingHandCursor);
}
} // namespace

// Children made later lie above earlier ones, so the overlays come after the three columns they
// have to cover.
void TForm2::buildForm()
{
    buildNavigation();
    buildMiddle();
    buildRight();
    buildDetailPane();
    buildClassPane();
    buildSchoolPane();
    buildOverlays();
    buildClassPanels();
    buildStudentPanels();
}

void TForm2::buildNavigation()
{
    NavLayout = area(this, 0, 0, NavWidth, ClientHeight, NavFill, White);
    // Spans the whole column and is made before the picture, the tabs and the labels, so it lies
    // beneath them and receives only presses on the empty space, which drag the window.
    Rectangle1 = area(NavLayout, 0, 0, NavWidth, ClientHeight);
    Rectangle1->installEventFilter(this);
    HeadImage = label(NavLayout, QString(), 8, 10, 40, 40);
    AliasNameLabel = label(NavLayout, QString(), 0, 54, NavWidth, 20);
    AliasNameLabel->setAlignment(Qt::AlignCenter);
    const auto tab = [this](int Y, const QString& Name, const QString& Rest,
                            const QString& Active) {
        auto* b = new QRadioButton(NavLayout);
        b->setObjectName(Name);
        // The size must be set before navPictures, which writes the button's current width and
        // height into the sheet, here 40px by 40px.
        b->setGeometry(8, Y, 40, 40);
        navPictures(b, Rest, Active);
        // The window decides whether a click checks the tab: the gate and the checked tab.
        b->setAutoExclusive(false);
        // For Enter and Leave, which show and hide the hint; clicks come through the signal
        // connected below.
        b->installEventFilter(this);
        return b;
    };
    SkinFMXRadioButton2 =
        tab(106, QStringLiteral("SkinFMXRadioButton2"), QStringLiteral("chat/nav/roster.png"),
            QStringLiteral("chat/nav/roster-1.png"));
    SkinFMXRadioButton3 =
        tab(160, QStringLiteral("SkinFMXRadioButton3"), QStringLiteral("chat/nav/classes.png"),
            QStringLiteral("chat/nav/classes-1.png"));
    SkinFMXRadioButton5 =
        tab(220, QStringLiteral("SkinFMXRadioButton5"), QStringLiteral("chat/nav/notices.png"),
            QStringLiteral("chat/nav/notices-1.png"));
    SkinFMXButton35 = new QPushButton(NavLayout);
    SkinFMXButton35->setObjectName(QStringLiteral("SkinFMXButton35"));
    SkinFMXButton35->setGeometry(8, 280, 40, 40);
    navPictures(SkinFMXButton35, QStringLiteral("chat/nav/history.png"),
                QStringLiteral("chat/nav/history-1.png"));
    SkinFMXButton35->installEventFilter(this);
    // Qt has already toggled a checkable button when clicked arrives, so the old state is put back
    // before the handler looks at it. Clicking an unchecked tab gives Checked = true, the tab is
    // set to false again, and the handler goes on and checks it through checkOnly. Clicking the
    // checked tab restores true and the handler returns early. setChecked does not emit clicked,
    // so this cannot recurse.
    const auto clicked = [this](QAbstractButton* Button, void (TForm2::*Handler)()) {
        connect(Button, &QAbstractButton::clicked, this, [this, Button, Handler](bool Checked) {
            if (Button->isCheckable())
                Button->setChecked(!Checked); // undone: the handler checks it when it may
            (this->*Handler)();
        });
    };
    clicked(SkinFMXRadioButton2, &TForm2::SkinFMXRadioButton2Click);
    clicked(SkinFMXRadioButton3, &TForm2::SkinFMXRadioButton3Click);
    clicked(SkinFMXRadioButton5, &TForm2::SkinFMXRadioButton5Click);
    clicked(SkinFMXButton35, &TForm2::SkinFMXButton35Click);
    VersionLabel = label(NavLayout, QStringLiteral("V  1.3.0"), 0, ClientHeight - 24, NavWidth, 20);
    VersionLabel->setAlignment(Qt::AlignCenter);
}

void TForm2::buildMiddle()
{
    ItemShowLayout = area(this, NavWidth, 0, MiddleWidth, ClientHeight, QStringLiteral("#e2e4e6"));
    SearchLayout = area(ItemShowLayout, 0, 0, MiddleWidth, TitleHeight);
    SearchEdit = new QLineEdit(SearchLayout);
    SearchEdit->setGeometry(10, 8, MiddleWidth - 70, 26);
    connect(SearchEdit, &QLineEdit::textChanged, this, [this] { SearchEditChangeTracking(); });
    // Lies over the right end of the edit, which reaches to MiddleWidth - 60, while the mark takes
    // MiddleWidth - 84 to - 64. Being made after the edit, it is drawn above it.
    Image6 = label(SearchLayout, QStringLiteral("×"), MiddleWidth - 84, 8, 20, 26);
    Image6->hide();
    // A label has no clicked signal; the event filter turns the release of the left button into
    // Image6Click.
    Image6->installEventFilter(this);
    SearchButton = new QPushButton(QStringLiteral("搜索"), SearchLayout);
    SearchButton->setGeometry(MiddleWidth - 56, 8, 46, 26);
    const int listHeight = ClientHeight - TitleHeight;
    MiddlePanes = paneHost(ItemShowLayout, 0, TitleHeight, MiddleWidth, listHeight);
    // Layout1 comes in front with SkinFMXRadioButton2 and with a search, Layout9 with
    // SkinFMXRadioButton3, which also fills it on first use.
    Layout1 = MiddlePanes->AddPane(new TPaneHost);
    Layout9 = MiddlePanes->AddPane(new TPaneHost);
    // At start the middle column shows the chat list; the tabs bring the others in front.
    Layout10 = MiddlePanes->AddPane(new TPaneHost, true);
}

void TForm2::buildRight()
{
    RightArea = area(this, NavWidth + MiddleWidth, 0, RightWidth, ClientHeight, White);
    Layout3 = area(RightArea, 0, 0, RightWidth, TitleHeight, TitleFill);
    Layout3->installEventFilter(this);
    ReturnButton = new QPushButton(QStringLiteral("返回"), Layout3);
    ReturnButton->setGeometry(8, 8, 50, 26);
    ReturnButton->hide();
    connect(ReturnButton, &QPushButton::clicked, this, [this] { ReturnButtonClick(); });
    // Ends at RightWidth - 96, which leaves 32 pixels free before the minimise mark.
    Text2 = label(Layout3, QString(), 64, 0, RightWidth - 160, TitleHeight);
    // Member and class names as they are stored.
    Text2->setTextFormat(Qt::PlainText);
    Image2 = label(Layout3, QStringLiteral("—"), RightWidth - 64, 8, 26, 26);
    Image4 = label(Layout3, QStringLiteral("✕"), RightWidth - 32, 8, 26, 26);
    Image2->installEventFilter(this);
    Image4->installEventFilter(this);
    const int h = ClientHeight - TitleHeight;
    RightPanes = paneHost(RightArea, 0, TitleHeight, RightWidth, h);
    ChatLayout = RightPanes->AddPane(new QWidget);
    auto* chat = new QVBoxLayout(ChatLayout);
    chat->setContentsMargins(0, 0, 0, 0);
    chat->setSpacing(0);
    ChatShowLayout = new TPaneHost(ChatLayout);
    chat->addWidget(ChatShowLayout, 1);
    // A host inside a host: the detail panes change within RightLayout, while RightPanes decides
    // whether RightLayout, the chat or another pane is in front. The zero sizes do not matter,
    // since the outer host places it.
    RightLayout = RightPanes->AddPane(paneHost(nullptr, 0, 0, 0, 0, White), true);
    gonggaoLayout = RightPanes->AddPane(paneHost(nullptr, 0, 0, 0, 0, White));
    BoardLayout = RightPanes->AddPane(paneHost(nullptr, 0, 0, 0, 0, White));
}

void TForm2::buildOverlays()
{
    ggLayoutShow = paneHost(this, NavWidth, 0, ClientWidth - NavWidth, ClientHeight, White);
    ggLayoutShow->hide();
    // The alpha of a Qt style sheet runs to 255, so 96 dims the window to about 38 percent black.
    CoverLayout = area(this, 0, 0, ClientWidth, ClientHeight, QStringLiteral("rgba(0, 0, 0, 96)"));
    CoverLayout->hide();
    // Not hidden here, unlike the other overlays, so it covers everything but the navigation
    // column as soon as the window shows.
    loadingLayout = area(this, NavWidth, 0, ClientWidth - NavWidth, ClientHeight, White);
    Text1 = label(loadingLayout, QStringLiteral("非常努力登录中，请稍等片刻..."), 0, 0,
                  loadingLayout->width(), loadingLayout->height());
    Text1->setAlignment(Qt::AlignCenter);
    hintLayout = area(this, 0, 0, 60, 26, QStringLiteral("#333333"), White);
    hintText = label(hintLayout, QString(), 0, 0, 60, 26);
    hintText->setAlignment(Qt::AlignCenter);
    hintLayout->hide();
}

// Watches the controls that had the filter installed while the form was built. Presses and
// releases that are acted on return true and go no further; Enter and Leave are passed on, so the
// hover pictures still work.
bool TForm2::eventFilter(QObject* Watched, QEvent* Event)
{
    const QEvent::Type type = Event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        struct THint {
            QObject* Control;
            int Y;
            const char16_t* Text;
        };
        // Y is the middle of each button in window coordinates: a tab at 106 with height 40 gives
        // 126. Moving a button in buildNavigation means changing its row here too.
        const THint hints[] = {{SkinFMXRadioButton2, 126, u"所有师生"},
                               {SkinFMXRadioButton3, 180, u"班级"},
                               {SkinFMXRadioButton5, 240, u"公告"},
                               {SkinFMXButton35, 300, u"历史对局"}};
        for (const THint& h : hints)
            if (Watched == h.Control) {
                if (type == QEvent::Enter)
                    ShowNavHint(45, h.Y, QString::fromUtf16(h.Text));
                else
                    HideNavHint();
            }
    } else if (type == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton && (Watched == Layout3 || Watched == Rectangle1)) {
            StartWindowMove();
            return true;
        }
    } else if (type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (mouse->button() == Qt::LeftButton) {
            if (Watched == Image2) {
                Image2Click();
                return true;
            }
            if (Watched == Image4) {
                Image4Click();
                return true;
            }
            if (Watched == Image6) {
                Image6Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// ----- the tabs

namespace {
// Unchecks every tab in the list when Chosen is null, which is possible because auto-exclusion is
// off. It emits no clicked, so no tab handler runs.
void checkOnly(QRadioButton* Chosen, std::initializer_list<QRadioButton*> Tabs)
{
    for (QRadioButton* t : Tabs)
        t->setChecked(t == Chosen);
}
} // namespace

void TForm2::SkinFMXRadioButton2Click()
{
    // The gate: until isLoadOverDate is set a click changes nothing, and the tab that was checked
    // stays checked. A tab already checked is not opened again.
    if (!isLoadOverDate || SkinFMXRadioButton2->isChecked())
        return;
    checkOnly(SkinFMXRadioButton2, {SkinFMXRadioButton2, SkinFMXRadioButton3, SkinFMXRadioButton5});
    SearchLayout->show();
    SearchEdit->show();
    SearchButton->show();
    SearchLayout->raise();
    if (theUserListView)
        theUserListView->RepaintUserList();
    MiddlePanes->ShowPane(Layout1);
    // The overlay may be in front from the announcements tab, which also hid ItemShowLayout and
    // RightArea; those two are shown again further down.
    ggLayoutShow->hide();
    // The member details stay when a person is shown; the other panes go.
    const bool person = State.ShownNode && State.ShownNode->FType == 1;
    if (person)
        RightLayout->ShowPane(RLayout2);
    else
        RightLayout->HidePanes();
    Text2->setText(person ? State.ShownNode->FName : QStringLiteral("所有师生"));
    ItemShowLayout->show();
    // A watched game goes on behind the right pane.
    showRightPane(RightLayout);
}

void TForm2::SkinFMXRadioButton3Click()
{
    if (!isLoadOverDate || SkinFMXRadioButton3->isChecked())
        return;
    checkOnly(SkinFMXRadioButton3, {SkinFMXRadioButton2, SkinFMXRadioButton3, SkinFMXRadioButton5});
    MiddlePanes->ShowPane(Layout9);
    SearchLayout->show();
    SearchEdit->show();
    SearchButton->show();
    SearchLayout->raise();
    ggLayoutShow->hide();
    // Ends a watched game first, so that the title and panes chosen below are the ones that
    // remain.
    ReturnButtonClick();
    // A class or the school still shown keeps its pane and its name over it.
    const TSelfUserObj* shown = State.ShownNode;
    // True only when the shown node is not a person and RightLayout has a pane in front other than
    // the member details or ManagementLayout. Otherwise the title turns general and the panes are
    // hidden. With nothing shown, the null test comes first and keeps FType from being read.
    const bool group = shown && shown->FType != 1 && RightLayout->Shown() &&
                       RightLayout->Shown() != RLayout2 && RightLayout->Shown() != ManagementLayout;
    if (group)
        Text2->setText(shown->FType == 3 ? QStringLiteral("所有师生") : shown->FName);
    else
        Text2->setText(QStringLiteral("学校班级"));
    if (!group)
        RightLayout->HidePanes();
    ItemShowLayout->show();
    showRightPane(RightLayout);
    // Made on the first opening and kept, so later visits find the same frame. Dispatcher must
    // exist by then, as it is given the frame as its GroupList.
    if (!GroupListFrame) {
        GroupListFrame = Layout9->AddPane(new TGroupChatFrame(State, *Conversations, *this), true);
        GroupListFrame->OnSendOut = [this](int32_t Head, const QString& Msg) {
            if (Dispatcher)
                Dispatcher->TreatChatViewWord(Head, Msg);
        };
        Dispatcher->GroupList = GroupListFrame;
    }
}

void TForm2::SkinFMXRadioButton5Click()
{
    // A watched game stops even while the tabs are locked.
    ReturnButtonClick();
    if (!isLoadOverDate || SkinFMXRadioButton5->isChecked())
        return;
    // Only the edit and the button are hidden, so the other tabs and ShowChatArea each show them
    // again.
    SearchEdit->hide();
    SearchButton->hide();
    Text2->setText(QStringLiteral("公告"));
    checkOnly(SkinFMXRadioButton5, {SkinFMXRadioButton2, SkinFMXRadioButton3, SkinFMXRadioButton5});
    showGonggao();
}

// Opens the announcements over both columns, making their frame on the first call and handing it
// to Dispatcher, which must already exist. The list is filled anew on each call.
void TForm2::showGonggao()
{
    Text2->setText(QStringLiteral("学校公告"));
    if (!GongGaoShowF) {
        GongGaoShowF = ggLayoutShow->AddPane(new TGonggaoShowF(State, Store.get(), *this), true);
        Dispatcher->AnnouncementList = GongGaoShowF;
    }
    // The overlay covers the middle column and the right pane, which wait hidden behind it.
    ItemShowLayout->hide();
    RightArea->hide();
    ggLayoutShow->show();
    ggLayoutShow->raise();
    // Raising the overlay put it above the hint as well, and the pointer is usually still on the
    // tab just clicked.
    hintLayout->raise();
    GongGaoShowF->DrawGGType = 1;
    ggLayoutShow->ShowPane(GongGaoShowF);
    GongGaoShowF->AddGGList();
}

// RightArea may be hidden and below the announcements overlay, so choosing the pane alone would
// not make it visible.
void TForm2::showRightPane(QWidget* Pane)
{
    RightPanes->ShowPane(Pane);
    RightArea->show();
    RightArea->raise();
}

// Both levels are needed: the pane within RightLayout, then RightLayout itself in front of the
// chat or a board.
void TForm2::showDetailPane(QWidget* Pane)
{
    RightLayout->ShowPane(Pane);
    showRightPane(RightLayout);
}

void TForm2::ShowChatArea()
{
    // Done before any pane is chosen, so that leaving the game cannot change the chat view set up
    // below.
    if (Watching)
        ReturnButtonClick();
    // The chat list beside the conversation; no tab is checked while it shows, so each of
    // them leads back.
    checkOnly(nullptr, {SkinFMXRadioButton2, SkinFMXRadioButton3, SkinFMXRadioButton5});
    ggLayoutShow->hide();
    SearchLayout->show();
    SearchEdit->show();
    SearchButton->show();
    ItemShowLayout->show();
    MiddlePanes->ShowPane(Layout10);
    showRightPane(ChatLayout);
}

// Does nothing while there is no ChatListFrame.
void TForm2::OpenChat(TSelfUserObj& Node)
{
    if (ChatListFrame)
        ChatListFrame->OpenChat(Node);
}

void TForm2::SkinFMXButton35Click()
{
    if (!isLoadOverDate || !State.SelfUser)
        return;
    const TSelfUserObj& self = *State.SelfUser;
    const QString role = QString::number(self.RoleId);
    const QString school = QString::number(self.FSchoolId);
    // Role 1 passes an empty user name, alias and level, so the record names nobody in those
    // fields; the other roles pass their own. The class is -1 in both cases.
    if (self.RoleId == 1)
        OpenHistoryGameExe(QString(), role, school, QString(), QString(), QStringLiteral("-1"));
    else
        OpenHistoryGameExe(self.fUsername, role, school, self.FName, self.fLevel,
                           QStringLiteral("-1"));
}

// ----- hints, search, title bar

void TForm2::ShowNavHint(int X, int Y, const QString& Text)
{
    // The width is measured with the same font the label is given; measuring with another size
    // would cut the text or leave uneven margins. The 10 extra pixels make 5 on each side of the
    // centred text.
    QFont font = hintText->font();
    font.setPixelSize(16);
    hintText->setFont(font);
    hintText->setText(Text);
    const int w = QFontMetrics(font).horizontalAdvance(Text) + 10;
    int x = X;
    // Moves the hint left when it would pass the window's right edge: with X 45, a width of 90 and
    // a window of 120 it starts at 30.
    if (x + w > width())
        x = width() - w;
    // The hint sits a little above the button's middle: Y 126 puts its top at 96 and, at height
    // 26, its bottom at 122.
    hintLayout->setGeometry(x, Y - 30, w, hintLayout->height());
    hintText->setGeometry(0, 0, w, hintLayout->height());
    hintLayout->show();
    hintLayout->raise();
}

void TForm2::HideNavHint()
{
    hintLayout->hide();
}

// Runs on each change of the text. Blanks alone count as no search: the clearing mark hides and
// the list gets an empty search. The roster is brought in front before the search, because opening
// it repaints the list.
void TForm2::SearchEditChangeTracking()
{
    const QString text = SearchEdit->text().trimmed();
    Image6->setVisible(!text.isEmpty());
    // The results are the roster's: a search begun over another list brings it in front.
    if (!text.isEmpty() && MiddlePanes->Shown() != Layout1 && isLoadOverDate)
        SkinFMXRadioButton2Click();
    if (theUserListView)
        theUserListView->SearchAUser(text);
}

void TForm2::Image6Click()
{
    {
        // Keeps clear() from running SearchEditChangeTracking, so the empty search below is made
        // once. The inner scope ends the block before anything else happens.
        const QSignalBlocker block(SearchEdit);
        SearchEdit->clear();
    }
    if (theUserListView)
        theUserListView->SearchAUser(QString());
    Image6->hide();
}

void TForm2::Image2Click()
{
    showMinimized();
}

void TForm2::Image4Click()
{
    close();
}

void TForm2::StartWindowMove()
{
    // There is no window handle until the native window exists. The system takes over the drag
    // from here, so this has to be called while the button is pressed, as the event filter does.
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

} // namespace chat
