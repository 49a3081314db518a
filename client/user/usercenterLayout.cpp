// The user centre's main page: its fixed areas, the navigation bar and its two menus, the three
// free boxes with their arrangement and dragging, the dialog boxes, the hover pictures, the
// home button's pulse and the school name's scroll.
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <cmath>

#include "client/user/usercenterF.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/windowPlacement.h"

namespace {
// Heights of the navigation bar, the menu strip and the top strip; the left column's width.
constexpr int NavHeight = 70;
// LayOutAreas takes this, the navigation bar and the top strip off the frame's height to get the
// middle area.
constexpr int MenuHeight = 70;
constexpr int TopHeight = 33;
constexpr int LeftWidth = 388;
constexpr int BoxWidth = 450;
constexpr int BoxHeight = 230;
// ArrangeBoxes takes this off a box's height when it fits the list panel under the bar.
constexpr int BoxTitleHeight = 30;
constexpr int TitleBarHeight = 32;
// The home button's square.
constexpr int HomeLeft = 248;
constexpr int HomeTop = 432;
constexpr int HomeSize = 60;

// A plain, unformatted label.
QLabel* PlainLabel(QWidget* Parent, const QString& Text, QRect Geometry)
{
    auto* label = new QLabel(Text, Parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(Geometry);
    return label;
}

// A strip of the page with a background colour.
QWidget* Strip(QWidget* Parent, const QColor& Colour)
{
    auto* strip = new QWidget(Parent);
    // A plain QWidget paints its palette's Window colour only with this switched on.
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, Colour);
    strip->setPalette(palette);
    return strip;
}
} // namespace

// Rounds to the nearest whole number and a half to the even neighbour: 2.5 gives 2, 3.5 gives 4.
// Working from floor makes it hold below zero too: -2.5 has the lower value -3, which is odd, and
// gives -2.
double RoundHalfEven(double Value)
{
    const double lower = std::floor(Value);
    const double diff = Value - lower;
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// Works out where the three free boxes go, in mainLayout's coordinates. W is the width right of
// the left column, L that column's width, Middle both together, B a box's width and H the height
// to share. It touches no widget, so the result depends on its arguments alone.
TBoxPlan PlanBoxes(double W, double H, double L, double Middle, double B, double GameHeight,
                   double SchoolHeight, double PlatformHeight)
{
    TBoxPlan plan;
    if (W >= 900) {
        // Two boxes side by side with three equal gaps: W = 1200 and B = 450 give g = 100, and
        // with L = 388 the boxes start at 488 and 1038.
        const double g = RoundHalfEven((W - 2 * B) / 3);
        plan.Game = QRectF(L + g, 30, B, 230);
        plan.School = QRectF(plan.Game.x() + B + g, 30, B, 230);
        const double y = plan.School.bottom() + 30;
        // The platform box stands under the school box and takes the height left down to 100 above
        // H, but never less than its own. With y = 290 and H = 800 that is 410.
        plan.Platform = QRectF(plan.School.x(), y, B,
                               std::max(RoundHalfEven(H - 100 - y), RoundHalfEven(PlatformHeight)));
        return plan;
    }
    // One column from here on. From 450 up it is centred right of the left column: W = 800 gives
    // 175 + 388 = 563. Below that it is centred over the whole width, so it may cover the left
    // column: Middle = 688 gives 119.
    const double x = W >= 450 ? RoundHalfEven((W - B) / 2 + L) : RoundHalfEven((Middle - B) / 2);
    if (H > 750) {
        // The boxes keep their heights and the spare height becomes the gaps. H = 950 gives 50 for
        // W from 450 up and 67 for a narrower W.
        const double r = RoundHalfEven((H - 750) / (W >= 450 ? 4 : 3));
        plan.Game = QRectF(x, r, B, GameHeight);
        plan.School = QRectF(x, plan.Game.bottom() + r, B, SchoolHeight);
        plan.Platform = QRectF(x, plan.School.bottom() + r, B, PlatformHeight);
    } else {
        // Too low for the full heights: the boxes share H equally, with 5 above, between and
        // below. H = 620 gives three heights of 200, starting at 5, 210 and 415.
        const double h = RoundHalfEven((H - 20) / 3);
        plan.Game = QRectF(x, 5, B, h);
        plan.School = QRectF(x, plan.Game.bottom() + 5, B, h);
        plan.Platform = QRectF(x, plan.School.bottom() + 5, B, h);
    }
    return plan;
}

// ----- building the page

TUserPicture* TusercenterFrame::makePicture(QWidget* Parent, const QString& Picture, QRect Geometry)
{
    // The parent widget owns the picture. An empty name leaves it without an image, and the filter
    // makes its hover and click events arrive in eventFilter.
    auto* picture = new TUserPicture(Parent);
    picture->setGeometry(Geometry);
    if (!Picture.isEmpty())
        picture->LoadPicture(filepath + QStringLiteral("tb/%1.png").arg(Picture));
    picture->installEventFilter(this);
    return picture;
}

TUserListPanel* TusercenterFrame::makePanel(QWidget* Parent)
{
    auto* panel = new TUserListPanel(Parent);
    // Lets a press on the panel raise or drag its box, as one on the title bar does.
    panel->installEventFilter(this);
    return panel;
}

// Builds the page from the back to the front. The order counts: the build calls use the widgets
// made before them, and LayOutAreas comes last because it places the dialogs and the hint box too.
void TusercenterFrame::buildPage()
{
    mainLayout = new QWidget(this);
    Layout8 = Strip(mainLayout, QColor(0xFF3A7BC8));
    Layout2 = new QWidget(mainLayout);
    ScreenLayout = new QWidget(mainLayout);
    Layout46 = new QWidget(mainLayout);
    Layout4 = Strip(mainLayout, QColor(0xFF2D6AB3));
    Layout6 = new QWidget(Layout4);
    Layout6->resize(648, NavHeight);
    const int navX[8] = {22, 100, 179, 257, 336, 414, 493, 572};
    const char* navPictures[8] = {"a1", "a2", "a3", "a4", "a5", "a6", "a17", "a18"};
    // Addresses of the members, so that one loop can make the eight pictures and store each in its
    // own field.
    TUserPicture** nav[8] = {&Image1, &Image2, &Image3, &Image4,
                             &Image5, &Image6, &Image7, &Image8};
    for (int i = 0; i < 8; ++i)
        *nav[i] = makePicture(Layout6, QLatin1String(navPictures[i]), QRect(navX[i], 4, 60, 62));

    // Both menus lie in the strip above the navigation bar and start hidden; toggleMenu places
    // them under control of their buttons and shows one at a time.
    Layout53 = Strip(Layout46, QColor(0xE0FFFFFF));
    Layout53->setGeometry(0, 0, 397, MenuHeight);
    Image40 = makePicture(Layout53, QStringLiteral("a10"), QRect(20, 5, 60, 60));
    Image41 = makePicture(Layout53, QStringLiteral("a9"), QRect(120, 5, 60, 60));
    Image42 = makePicture(Layout53, QStringLiteral("a8"), QRect(220, 5, 60, 60));
    Image106 = makePicture(Layout53, QStringLiteral("a25"), QRect(316, 5, 60, 60));
    Layout53->hide();
    Layout54 = Strip(Layout46, QColor(0xE0FFFFFF));
    Layout54->setGeometry(0, 0, 190, MenuHeight);
    Image43 = makePicture(Layout54, QStringLiteral("a11"), QRect(20, 5, 60, 60));
    Image47 = makePicture(Layout54, QStringLiteral("a16"), QRect(108, 5, 60, 60));
    Layout54->hide();

    buildProfile();
    Image16 =
        makePicture(Layout2, QStringLiteral("a12"), QRect(HomeLeft, HomeTop, HomeSize, HomeSize));
    Image17 = makePicture(Layout2, QStringLiteral("a13"), QRect(240, 496, 60, 60));
    buildBoxes();
    buildDialogs();
    buildProfileDialogs();
    buildMatchBox();

    // A child of the frame, not of mainLayout, and made after the dialogs, so it starts above
    // them.
    ssLayout = Strip(this, QColor(0xE0303030));
    ssLayout->resize(406, 40);
    MarkLayered(ssLayout);
    ssText = PlainLabel(ssLayout, QString(), QRect(0, 0, 406, 40));
    ssText->setAlignment(Qt::AlignCenter);
    QPalette hint = ssText->palette();
    hint.setColor(QPalette::WindowText, Qt::white);
    ssText->setPalette(hint);
    ssLayout->hide();
    LayOutAreas();
}

void TusercenterFrame::buildProfile()
{
    Layout9 = Strip(Layout2, QColor(0xFFEAF2FB));
    Layout9->setGeometry(0, 0, LeftWidth, 411);
    nameText = PlainLabel(Layout9, QString(), QRect(48, 20, 200, 26));
    ComboBox1 = new QComboBox(Layout9);
    ComboBox1->addItems({QStringLiteral("性别: 男"), QStringLiteral("性别: 女")});
    ComboBox1->setGeometry(48, 52, 120, 26);
    jibieText = PlainLabel(Layout9, QString(), QRect(48, 84, 200, 26));
    ProgressBar1 = new QProgressBar(Layout9);
    ProgressBar1->setGeometry(48, 114, 200, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    chiziText = PlainLabel(Layout9, QStringLiteral("吃子数: 0/50"), QRect(256, 108, 130, 26));
    Edit1 = PlainLabel(Layout9, QStringLiteral("生日:2011-01-01"), QRect(180, 52, 160, 26));
    Edit1->setCursor(Qt::PointingHandCursor);
    dengjiLayout = new QWidget(Layout9);
    dengjiLayout->setGeometry(48, 136, 122, 25);
    // The school name's window clips the name that scrolls through it.
    Layout7 = new QScrollArea(Layout9);
    Layout7->setFrameShape(QFrame::NoFrame);
    Layout7->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Layout7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Layout7->setGeometry(48, 165, 289, 41);
    // Starts at x = 289, just beyond the right edge of the window, which is 289 wide.
    schoolName = PlainLabel(Layout7->viewport(), QString(), QRect(289, 0, 289, 41));
    FloatAnimation1 = new QPropertyAnimation(schoolName, "pos", this);
    FloatAnimation1->setDuration(10000);
    // -1 repeats without end. The start and end points are missing until SetSchoolNameScroll has
    // measured the name.
    FloatAnimation1->setLoopCount(-1);

    // Gold, then the five beans: a picture and a count each, two columns.
    const char* pictures[7] = {"a19", "a20", "a21", "a22", "a23", "a24", "a15"};
    TUserPicture** images[7] = {&Image9,  &Image10, &Image11, &Image12,
                                &Image13, &Image14, &Image15};
    QLabel** texts[6] = {&goldText, &yqdouText, &xydouText, &hxdouText, &zhdouText, &zsdouText};
    for (int i = 0; i < 6; ++i) {
        // Fills the grid row by row: entry 0 is at (48, 220), entry 3 at (198, 270) and entry 5 at
        // (198, 320).
        const int x = 48 + (i % 2) * 150;
        const int y = 220 + (i / 2) * 50;
        *images[i] = makePicture(Layout9, QLatin1String(pictures[i]), QRect(x, y, 40, 40));
        *texts[i] = PlainLabel(Layout9, QStringLiteral("0"), QRect(x + 46, y + 8, 90, 26));
    }
    // The seventh picture has no count beside it and so stays outside the loop.
    Image15 = makePicture(Layout9, QLatin1String(pictures[6]), QRect(48, 370, 120, 32));
}

void TusercenterFrame::buildBoxes()
{
    // Holds the addresses of one box's members, which lets a single loop build all three boxes
    // alike.
    struct TBoxParts {
        QWidget** Box;
        QWidget** Bar;
        TUserListPanel** Panel;
        TUserPicture** Minimise;
        TUserPicture** Close;
        const char* Title;
    };
    const TBoxParts parts[3] = {
        {&gamecenterLayout, &Layout12, &Panel1, &Image19, &Image20, "比赛中心"},
        {&schoolggLayout, &Layout15, &Panel2, &Image18, &Image21, "学校公告"},
        {&pingtaiggLayout, &Layout19, &Panel3, &Image22, &Image23, "平台公告"},
    };
    for (const TBoxParts& p : parts) {
        QWidget* box = Strip(mainLayout, QColor(0xFFF7FAFD));
        box->resize(BoxWidth, BoxHeight);
        MarkLayered(box); // the free boxes lie over the page and each other
        QWidget* bar = Strip(box, QColor(0xFF4A8AD4));
        bar->setGeometry(0, 0, BoxWidth, BoxTitleHeight);
        // The bar is what the user drags the box by; DragBox knows it by the pointer stored below.
        bar->installEventFilter(this);
        PlainLabel(bar, QString::fromUtf8(p.Title), QRect(10, 0, 200, BoxTitleHeight));
        *p.Minimise = makePicture(bar, QStringLiteral("2"), QRect(BoxWidth - 52, 7, 16, 16));
        *p.Close = makePicture(bar, QStringLiteral("3"), QRect(BoxWidth - 26, 7, 16, 16));
        TUserListPanel* panel = makePanel(box);
        panel->setGeometry(0, BoxTitleHeight, BoxWidth, BoxHeight - BoxTitleHeight);
        *p.Box = box;
        *p.Bar = bar;
        *p.Panel = panel;
    }
}

// Builds a hidden box with title bar, closing picture and empty content. The closing picture goes
// both into the caller's member, through the reference, and into the result, so eventFilter can
// find it either way. The content starts below the bar: a height of 420 leaves it 388.
TUserDialog TusercenterFrame::makeDialog(const QString& Title, TUserPicture*& Close, QSize Size)
{
    TUserDialog d;
    d.Box = Strip(this, QColor(0xFFF7FAFD));
    d.Box->resize(Size);
    MarkLayered(d.Box);
    d.TitleBar = Strip(d.Box, QColor(0xFF4A8AD4));
    d.TitleBar->setGeometry(0, 0, Size.width(), TitleBarHeight);
    d.TitleBar->installEventFilter(this);
    // At least 50 stay free on the right for the closing picture; the box of 287 gets a title 237
    // wide.
    d.Title = PlainLabel(d.TitleBar, Title,
                         QRect(10, 0, std::min(300, Size.width() - 50), TitleBarHeight));
    Close = makePicture(d.TitleBar, QStringLiteral("3"), QRect(Size.width() - 28, 8, 16, 16));
    d.Close = Close;
    d.Content = new QWidget(d.Box);
    d.Content->setGeometry(0, TitleBarHeight, Size.width(), Size.height() - TitleBarHeight);
    d.Box->hide();
    return d;
}

void TusercenterFrame::buildDialogs()
{
    const QSize normal(600, 420);
    guicheng = makeDialog(QStringLiteral("比赛规程"), Image28, normal);
    bisaijieguo = makeDialog(QStringLiteral("比赛结果"), Image27, normal);
    gonggao = makeDialog(QStringLiteral("公告"), Image31, normal);
    paihang = makeDialog(QStringLiteral("排行榜"), Image38, QSize(720, 460));
    last20 = makeDialog(QStringLiteral("最近20局战况"), Image48, normal);
    Message = makeDialog(QStringLiteral("我的消息"), Image51, normal);
    sendMessage = makeDialog(QStringLiteral("发送信息"), Image53, QSize(460, 300));
    riji = makeDialog(QStringLiteral("我的日记"), Image57, normal);
    writeRiji = makeDialog(QStringLiteral("写日记"), Image62, QSize(520, 380));
    xtMessage = makeDialog(QStringLiteral("系统消息"), Image108, normal);
    student = makeDialog(QStringLiteral("我的学生"), Image71, QSize(720, 460));
    douzi = makeDialog(QStringLiteral("平台豆子"), Image73, normal);
    goldDialog = makeDialog(QStringLiteral("兑换金币"), Image85, QSize(680, 460));
    jiaoxue = makeDialog(QStringLiteral("教学专区"), Image91, normal);
    openjx = makeDialog(QStringLiteral("教学专区课程下载"), Image90, QSize(460, 260));
    kecheng = makeDialog(QStringLiteral("课程名称"), Image98, normal);
    xiti = makeDialog(QStringLiteral("学校习题"), Image104, normal);
    tixing = makeDialog(QStringLiteral("新消息"), Image107, QSize(287, 158));
    // These two cover the whole frame in placeDialogs. The BottomRight one is skipped there and
    // gets its corner in resizeAll.
    jiaoxue.FillsFrame = true;
    xiti.FillsFrame = true;
    tixing.BottomRight = true;
    // placeDialogs and the closing pictures in eventFilter work through this list, so a new dialog
    // has to be entered here as well. It holds addresses of members, which last as long as the
    // frame.
    FDialogs = {&guicheng,    &bisaijieguo, &gonggao,   &paihang,   &last20,  &Message,
                &sendMessage, &riji,        &writeRiji, &xtMessage, &student, &douzi,
                &goldDialog,  &jiaoxue,     &openjx,    &kecheng,   &xiti,    &tixing};
    // Short names for the same boxes, not further widgets.
    guichengLayout = guicheng.Box;
    bisaijieguoLayout = bisaijieguo.Box;
    gonggaoLayout = gonggao.Box;
    paihangLayout = paihang.Box;
    last20Layout = last20.Box;
    MessageLayout = Message.Box;
    sendMessageLayout = sendMessage.Box;
    rijiLayout = riji.Box;
    writeRijiLayout = writeRiji.Box;
    xtMessageLayout = xtMessage.Box;
    studentLayout = student.Box;
    douziLayout = douzi.Box;
    goldLayout = goldDialog.Box;
    jiaoxueLayout = jiaoxue.Box;
    openjxLayout = openjx.Box;
    kechengLayout = kecheng.Box;
    xitiLayout = xiti.Box;
    tixingLayout = tixing.Box;

    // The second ways to close: the cancel buttons and the exchange's other close picture.
    Button7 = new QPushButton(QStringLiteral("取消"), sendMessage.Content);
    Button7->setGeometry(340, 220, 90, 30);
    connect(Button7, &QPushButton::clicked, this, [this] { sendMessageLayout->hide(); });
    Button12 = new QPushButton(QStringLiteral("取消"), writeRiji.Content);
    Button12->setGeometry(400, 300, 90, 30);
    connect(Button12, &QPushButton::clicked, this, [this] { writeRijiLayout->hide(); });
    // Not the Close of its dialog, so the search through FDialogs misses it and eventFilter tests
    // for it separately.
    Image89 = makePicture(goldDialog.Content, QStringLiteral("3"), QRect(640, 390, 16, 16));
    Image50 = makePicture(Message.TitleBar, QStringLiteral("2"), QRect(548, 8, 16, 16));
    Image56 = makePicture(riji.TitleBar, QStringLiteral("2"), QRect(548, 8, 16, 16));

    // The list panels of the boxes that hold lists.
    const auto panelIn = [this](const TUserDialog& D) {
        TUserListPanel* panel = makePanel(D.Content);
        // Leaves 10 at the sides and top and 50 below the panel: a content of 600 by 388 gives a
        // panel of 580 by 328.
        panel->setGeometry(10, 10, D.Content->width() - 20, D.Content->height() - 60);
        return panel;
    };
    MessagePanel = panelIn(Message);
    xtMessagePanel = panelIn(xtMessage);
    rijiPanel = panelIn(riji);
    jiaoxuePanel = panelIn(jiaoxue);
    djphPanel = makePanel(paihang.Content);
    djphPanel->setGeometry(10, 10, 345, 400);
    zyphPanel = makePanel(paihang.Content);
    zyphPanel->setGeometry(365, 10, 345, 400);

    // The balances of the gold exchange, each after the picture of its kind (the profile's):
    // study, wisdom, war-god, lucky and courage beans, then gold.
    QLabel** balances[6] = {&Text54, &Text55, &Text56, &Text57, &Text58, &Text59};
    const char* kinds[6] = {"a22", "a23", "a24", "a21", "a20", "a19"};
    for (int i = 0; i < 6; ++i) {
        const int x = 30 + i * 105;
        // Needs no member: the content owns the picture, and a click on it does nothing.
        makePicture(goldDialog.Content, QLatin1String(kinds[i]), QRect(x, 12, 40, 40));
        *balances[i] =
            PlainLabel(goldDialog.Content, QStringLiteral("0"), QRect(x + 44, 19, 56, 26));
    }
    // These come last because they build on the dialogs and panels made above; buildHostedBoxes,
    // for one, places jiaoxuePanel and the contents of openjx.
    buildMessageBoxes();
    buildNoticeBoxes();
    buildHostedBoxes();
}

void TusercenterFrame::makeLists()
{
    struct TListParts {
        TSelfListView** List;
        TUserListPanel* Panel;
        float Header;
    };
    // The teaching zone's list is made when the zone is first opened.
    const TListParts parts[8] = {
        {&gameListView, Panel1, 26},
        {&xxGGListView, Panel2, 0},
        {&ptGGListView, Panel3, 0},
        {&djphListView, djphPanel, 26},
        {&zyphListView, zyphPanel, 26},
        {&MessageListView, MessagePanel, 0},
        {&xtMessageListView, xtMessagePanel, 0},
        {&rijiListView, rijiPanel, 0},
    };
    for (const TListParts& p : parts) {
        // A list that exists is kept, so a second call does not replace it or lose its rows.
        if (*p.List)
            continue;
        auto* list = new TSelfListView(p.Panel);
        list->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        list->installEventFilter(this);
        // Ties the list to its panel's scroll bar; a header height of 0 in the table stands for a
        // list without a header.
        list->SetFVScrollBar(p.Panel->Bar);
        list->SetFHeaderHeight(p.Header);
        list->OnChange = [list](TListObject*) { list->Repaint(); };
        p.Panel->List = list;
        // 12 pixels on the panel's right stay free of the list, and a narrower panel gives a width
        // of 0 instead of a negative one.
        list->setGeometry(0, 0, std::max(0, p.Panel->width() - 12), p.Panel->height());
        list->show(); // the frame may be shown already when init makes its lists
        *p.List = list;
    }
}

// ----- the fixed areas and the boxes

void TusercenterFrame::LayOutAreas()
{
    // Cuts the frame into strips from top to bottom. A height of 800 gives the top strip 33, the
    // middle area 627, the menu strip from 660 and the navigation bar from 730. The free boxes are
    // not moved here; that is left to ArrangeBoxes.
    const int w = width();
    const int h = height();
    mainLayout->setGeometry(0, 0, w, h);
    Layout8->setGeometry(0, 0, w, TopHeight);
    Layout4->setGeometry(0, h - NavHeight, w, NavHeight);
    Layout6->move((w - Layout6->width()) / 2, 0);
    Layout46->setGeometry(0, h - NavHeight - MenuHeight, w, MenuHeight);
    // A frame lower than its strips would give a negative height, so 0 is the least.
    const int middle = std::max(0, h - NavHeight - MenuHeight - TopHeight);
    Layout2->setGeometry(0, TopHeight, LeftWidth, middle);
    ScreenLayout->setGeometry(LeftWidth, TopHeight, std::max(0, w - LeftWidth), middle);
    placeDialogs();
}

// Fits the dialogs to the frame's present size, hidden ones included, so that they are in place
// when shown.
void TusercenterFrame::placeDialogs()
{
    for (TUserDialog* d : FDialogs) {
        if (d->FillsFrame) {
            d->Box->setGeometry(0, 0, width(), height());
            // The parts inside the box have fixed geometry from makeDialog and no layout, so each
            // has to follow the new size here.
            d->TitleBar->resize(width(), TitleBarHeight);
            d->Close->move(width() - 28, 8);
            d->Content->setGeometry(0, TitleBarHeight, width(),
                                    std::max(0, height() - TitleBarHeight));
        } else if (!d->BottomRight) {
            // Keeps the size and only centres the box, which is why the player's box must have its
            // new size before this runs.
            d->Box->move((width() - d->Box->width()) / 2, (height() - d->Box->height()) / 2);
        }
    }
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
}

// Follows a change of size with the fixed areas and the dialogs only; the free boxes stay where
// the user dragged them until resizeAll.
void TusercenterFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    LayOutAreas();
}

void TusercenterFrame::resizeAll()
{
    if (xitiFrame)
        xitiFrame->resizeAll();
    // Before LayOutAreas, which centres the box by the size set here.
    placeKechengBox();
    LayOutAreas();
    if (!tixingLayout->isHidden()) {
        // The animation is stopped first so that it no longer runs when the box is set 3 pixels
        // from the right and lower edges.
        FloatAnimation2->stop();
        tixingLayout->move(width() - tixingLayout->width() - 3,
                           height() - tixingLayout->height() - 3);
    }
    // Last, because the plan reads the sizes of Layout2 and ScreenLayout that LayOutAreas has just
    // set.
    ArrangeBoxes();
}

void TusercenterFrame::ArrangeBoxes()
{
    // The boxes are children of mainLayout, so the top strip is added to the height to measure
    // from the page's top. A drag by the user is undone, as each box goes to its planned place.
    const TBoxPlan plan =
        PlanBoxes(ScreenLayout->width(), ScreenLayout->height() + TopHeight, Layout2->width(),
                  Layout2->width() + ScreenLayout->width(), gamecenterLayout->width(),
                  gamecenterLayout->height(), schoolggLayout->height(), pingtaiggLayout->height());
    const std::pair<QWidget*, QRectF> places[3] = {{gamecenterLayout, plan.Game},
                                                   {schoolggLayout, plan.School},
                                                   {pingtaiggLayout, plan.Platform}};
    for (const auto& [box, rect] : places) {
        box->setGeometry(rect.toRect());
        // Finds the list panel among the box's direct children and fits it under the title bar;
        // bar and pictures keep their places, since the width does not change.
        for (QObject* child : box->children()) {
            if (auto* panel = dynamic_cast<TUserListPanel*>(child))
                panel->resize(box->width(), std::max(0, box->height() - BoxTitleHeight));
        }
    }
    // After the loop, so that the lists are filled with their panels at the new size.
    FillGameList();
    FillxxGGList();
    FillptGGList();
}

void TusercenterFrame::FillGameList()
{
    AddAllUserToListView();
}

// ----- the school name and the pulse

void TusercenterFrame::SetSchoolNameScroll()
{
    // Measures the text as it is now, so this has to be called again after each change of the
    // name. A text 211 wide gives an end of -(211 + 289) / 2 = -250.
    const QFontMetricsF metrics(schoolName->font());
    const double end = -(metrics.horizontalAdvance(schoolName->text()) + 289) / 2;
    // Stopped before the values change, so the scroll begins anew from the right edge.
    FloatAnimation1->stop();
    FloatAnimation1->setStartValue(QPoint(289, 0));
    FloatAnimation1->setEndValue(QPoint(int(RoundHalfEven(end)), 0));
    FloatAnimation1->start();
}

// One step of the home button's pulse. It shrinks by 2 per call from 60 to 30, then grows by 5
// back to 60: fifteen calls down and six up.
void TusercenterFrame::Timer4Timer()
{
    int w = Image16->width();
    int h = Image16->height();
    // The direction turns only at the two ends; in between NowSuoxiao keeps it from one call to
    // the next.
    if (w <= 30)
        NowSuoxiao = false;
    if (w >= 60)
        NowSuoxiao = true;
    if (NowSuoxiao) {
        w -= 2;
        h -= 2;
    } else {
        w += 5;
        h += 5;
    }
    // Moves the corner by half the missing size, so the centre stays in place: at 50 the button is
    // at (253, 437).
    Image16->setGeometry(int(RoundHalfEven((HomeSize - w) / 2.0 + HomeLeft)),
                         int(RoundHalfEven((HomeSize - h) / 2.0 + HomeTop)), w, h);
}

// ----- navigation

void TusercenterFrame::toggleMenu(QWidget* Menu, QWidget* Other, TUserPicture* Button)
{
    // A second click on the same button closes its menu.
    if (Menu->isVisible()) {
        Menu->hide();
        return;
    }
    // Both menus share one strip, so the other has to go first.
    Other->hide();
    // Layout6's parent and the menu's both start at the page's left edge, so the positions simply
    // add up. On a page 1200 wide the button at 100 puts its menu at 276 + 100 - 30 = 346.
    Menu->move(Layout6->x() + Button->x() - 30, 0);
    Menu->show();
    Menu->raise();
}

// Raising also brings a dialog to the front that was open already but covered.
void TusercenterFrame::showDialog(const TUserDialog& Dialog)
{
    Dialog.Box->show();
    Dialog.Box->raise();
}

void TusercenterFrame::Image1Click()
{
    // The school box alone decides for both, so the two notice boxes are in step after the click
    // even if only one had been closed.
    const bool show = schoolggLayout->isHidden();
    schoolggLayout->setVisible(show);
    pingtaiggLayout->setVisible(show);
}

void TusercenterFrame::Image2Click()
{
    // When refused() returns true the click ends here with nothing opened; other buttons ask it
    // the same way.
    if (!refused())
        toggleMenu(Layout53, Layout54, Image2);
}

void TusercenterFrame::Image3Click()
{
    gamecenterLayout->setVisible(gamecenterLayout->isHidden());
}

void TusercenterFrame::Image4Click()
{
    if (refused())
        return;
    // Role 1 gets a menu with the chat and the student list. Any other role goes straight to the
    // chat, with the same word that Image43Click sends.
    if (myRoleid == 1)
        toggleMenu(Layout54, Layout53, Image4);
    else
        SendOut(QStringLiteral("Chat"));
}

void TusercenterFrame::Image5Click()
{
    if (!refused())
        ShowRankings();
}

void TusercenterFrame::Image6Click()
{
    if (!refused())
        StartLevelChallenge();
}

void TusercenterFrame::Image7Click()
{
    if (!refused())
        ShowSchoolExercises();
}

void TusercenterFrame::Image8Click()
{
    if (!refused())
        ShowTeachingZone();
}

void TusercenterFrame::Image9Click()
{
    ShowGoldExchange();
}

// Tab is the picture's position in eventFilter's table: 0 for Image10 up to 4 for Image14.
void TusercenterFrame::BeansClick(int32_t Tab)
{
    ShowBeans(Tab);
}

// Opens the same exchange as Image9Click, but asks refused() first.
void TusercenterFrame::Image15Click()
{
    if (!refused())
        ShowGoldExchange();
}

void TusercenterFrame::Image16Click()
{
    if (!refused())
        SendOut(QStringLiteral("room"));
}

// Sends the same word as the home button, without asking refused().
void TusercenterFrame::Image17Click()
{
    SendOut(QStringLiteral("room"));
}

// Lies in Layout53, the menu that Image2Click opens after asking refused(), so it does not ask
// again.
void TusercenterFrame::Image40Click()
{
    ShowRecentGames();
}

void TusercenterFrame::Image41Click()
{
    ShowDiary();
}

void TusercenterFrame::Image42Click()
{
    ShowMessages();
}

void TusercenterFrame::Image106Click()
{
    ShowSystemMessages();
}

void TusercenterFrame::Image43Click()
{
    SendOut(QStringLiteral("Chat"));
}

void TusercenterFrame::Image47Click()
{
    ShowMyStudents();
}

// ----- dragging and raising

QWidget* TusercenterFrame::DragBox(QWidget* Control, bool& Moves) const
{
    // Finds the box a control belongs to. The three free boxes answer to bar and panel, and Moves
    // stays true for them. Some dialogs answer to their bar, others to their list panel; those are
    // only raised. For any other control the result is null.
    Moves = true;
    if (Control == Layout12 || Control == Panel1)
        return gamecenterLayout;
    if (Control == Layout15 || Control == Panel2)
        return schoolggLayout;
    if (Control == Layout19 || Control == Panel3)
        return pingtaiggLayout;
    Moves = false;
    for (const TUserDialog* d : {&guicheng, &bisaijieguo, &gonggao, &openjx}) {
        if (Control == d->TitleBar)
            return d->Box;
    }
    const std::pair<const TUserListPanel*, QWidget*> panels[4] = {{MessagePanel, MessageLayout},
                                                                  {xtMessagePanel, xtMessageLayout},
                                                                  {rijiPanel, rijiLayout},
                                                                  {jiaoxuePanel, jiaoxueLayout}};
    for (const auto& [panel, box] : panels) {
        if (Control == panel)
            return box;
    }
    return nullptr;
}

// Raises the box in any case but starts a drag only for one that moves. The point of the press, in
// the control's coordinates, is kept as the grip.
void TusercenterFrame::BoxMouseDown(QWidget* Control, float X, float Y)
{
    bool moves = false;
    QWidget* box = DragBox(Control, moves);
    if (!box)
        return;
    box->raise();
    if (!moves)
        return;
    IsMouseDown = true;
    oldX = X;
    oldY = Y;
    Control->setCursor(Qt::SizeAllCursor);
}

void TusercenterFrame::BoxMouseMove(QWidget* Control, float X, float Y)
{
    if (!IsMouseDown)
        return;
    bool moves = false;
    QWidget* box = DragBox(Control, moves);
    if (!box || !moves)
        return;
    // The control moves along with its box, so oldX and oldY must not be updated. Gripped at 20
    // with the pointer now at 26, the box moves by 6, and the pointer is at 20 in the control
    // again.
    box->move(box->x() + int(RoundHalfEven(X - oldX)), box->y() + int(RoundHalfEven(Y - oldY)));
}

void TusercenterFrame::BoxMouseUp(QWidget* Control)
{
    // Called for releases and for the pointer leaving a control, mostly without a drag, and then
    // leaves the cursor alone.
    if (!IsMouseDown)
        return;
    IsMouseDown = false;
    Control->unsetCursor();
}

// ----- hover pictures

QString TusercenterFrame::hoverName(const TUserPicture* Picture) const
{
    // The table links pictures to their image files. A picture that is missing here gives an empty
    // name, and setHover then leaves its image alone; Image43 is handled before the lookup.
    const std::pair<const TUserPicture*, const char*> names[] = {
        {Image1, "a1"},  {Image2, "a2"},    {Image3, "a3"},   {Image4, "a4"},   {Image5, "a5"},
        {Image6, "a6"},  {Image7, "a17"},   {Image8, "a18"},  {Image40, "a10"}, {Image41, "a9"},
        {Image42, "a8"}, {Image106, "a25"}, {Image47, "a16"}, {Image18, "2"},   {Image19, "2"},
        {Image22, "2"},  {Image50, "2"},    {Image56, "2"},   {Image20, "3"},   {Image21, "3"},
        {Image23, "3"},  {Image27, "3"},    {Image28, "3"},   {Image31, "3"},   {Image38, "3"},
        {Image48, "3"},  {Image51, "3"},    {Image53, "3"},   {Image57, "3"},   {Image62, "3"},
        {Image71, "3"},  {Image73, "3"},    {Image85, "3"},   {Image90, "3"},   {Image91, "3"},
        {Image98, "3"},  {Image104, "3"},   {Image107, "3"},  {Image108, "3"},
    };
    for (const auto& [picture, name] : names) {
        if (picture == Picture)
            return QLatin1String(name);
    }
    return {};
}

void TusercenterFrame::setHover(TUserPicture* Picture, bool Over)
{
    if (Picture == Image43) {
        if (Over) {
            Image43Animation.Start();
        } else {
            Image43Animation.Stop();
            // Back to the first picture of the animation, so the next hover starts from the same
            // state.
            FImage43Second = false;
            Image43->LoadPicture(filepath + QStringLiteral("tb/a11.png"));
        }
        return;
    }
    const QString name = hoverName(Picture);
    if (name.isEmpty())
        return;
    // The highlighted image has "-1" after the name: a2 is shown as a2-1.png while the pointer is
    // over it and as a2.png afterwards.
    ImgName =
        filepath + (Over ? QStringLiteral("tb/%1-1.png") : QStringLiteral("tb/%1.png")).arg(name);
    Picture->LoadPicture(ImgName);
}

void TusercenterFrame::PictureEnter(TUserPicture* Picture)
{
    setHover(Picture, true);
}

void TusercenterFrame::PictureLeave(TUserPicture* Picture)
{
    setHover(Picture, false);
}

// ----- the pointer's events, handed to the handlers above

bool TusercenterFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    auto* widget = qobject_cast<QWidget*>(Watched);
    if (!widget)
        return false;
    // A list's events count for its panel.
    QWidget* control = widget;
    // DragBox compares with panels, so the list is swapped for its parent and the positions below
    // are mapped to that.
    if (auto* list = dynamic_cast<TSelfListView*>(widget))
        control = list->parentWidget();
    auto* picture = dynamic_cast<TUserPicture*>(widget);
    switch (Event->type()) {
    case QEvent::Enter:
        if (picture)
            PictureEnter(picture);
        break;
    case QEvent::Leave:
        // Leaving a control that is not a picture also ends a drag.
        if (picture)
            PictureLeave(picture);
        else
            BoxMouseUp(control);
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        // Pictures lie on the title bars, so they are kept out of dragging; their clicks count on
        // release.
        if (!picture && mouse->button() == Qt::LeftButton) {
            const QPointF p = widget->mapTo(control, mouse->position());
            BoxMouseDown(control, float(p.x()), float(p.y()));
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (!picture) {
            const QPointF p = widget->mapTo(control, mouse->position());
            BoxMouseMove(control, float(p.x()), float(p.y()));
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        if (!picture) {
            BoxMouseUp(control);
            break;
        }
        // As with a push button, moving off the picture before letting go cancels the click.
        if (mouse->button() != Qt::LeftButton || !picture->rect().contains(mouse->pos()))
            break;
        // Searched before the closing pictures because Image98 is one of those too: its handler
        // has to ask the lesson player before the box may close.
        const std::pair<TUserPicture*, void (TusercenterFrame::*)()> clicks[] = {
            {Image1, &TusercenterFrame::Image1Click},
            {Image2, &TusercenterFrame::Image2Click},
            {Image3, &TusercenterFrame::Image3Click},
            {Image4, &TusercenterFrame::Image4Click},
            {Image5, &TusercenterFrame::Image5Click},
            {Image6, &TusercenterFrame::Image6Click},
            {Image7, &TusercenterFrame::Image7Click},
            {Image8, &TusercenterFrame::Image8Click},
            {Image9, &TusercenterFrame::Image9Click},
            {Image15, &TusercenterFrame::Image15Click},
            {Image16, &TusercenterFrame::Image16Click},
            {Image17, &TusercenterFrame::Image17Click},
            {Image40, &TusercenterFrame::Image40Click},
            {Image41, &TusercenterFrame::Image41Click},
            {Image42, &TusercenterFrame::Image42Click},
            {Image106, &TusercenterFrame::Image106Click},
            {Image43, &TusercenterFrame::Image43Click},
            {Image47, &TusercenterFrame::Image47Click},
            {Image97, &TusercenterFrame::Image97Click},
            {Image98, &TusercenterFrame::Image98Click},
        };
        for (const auto& [p, handler] : clicks) {
            if (p == picture) {
                // A choice of a menu closes the menu, which would stay over what it opened.
                if (QWidget* menu = picture->parentWidget(); menu == Layout53 || menu == Layout54)
                    menu->hide();
                (this->*handler)();
                // The event is used up here, so neither the picture nor the searches below see it.
                return true;
            }
        }
        const TUserPicture* beans[5] = {Image10, Image11, Image12, Image13, Image14};
        for (int32_t tab = 0; tab < 5; ++tab) {
            if (beans[tab] == picture) {
                BeansClick(tab);
                return true;
            }
        }
        // The close pictures hide their boxes.
        const std::pair<TUserPicture*, QWidget*> closes[3] = {
            {Image20, gamecenterLayout}, {Image21, schoolggLayout}, {Image23, pingtaiggLayout}};
        for (const auto& [p, box] : closes) {
            if (p == picture) {
                box->hide();
                return true;
            }
        }
        // The general rule for dialogs: the picture stored as Close hides its box, with no handler
        // of its own.
        for (const TUserDialog* d : FDialogs) {
            if (d->Close == picture) {
                d->Box->hide();
                return true;
            }
        }
        if (picture == Image89) {
            goldLayout->hide();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // False passes the event on to the widget, so lists still scroll and select, and bars and
    // pictures behave as usual.
    return false;
}
