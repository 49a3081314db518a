/*
 * Builds and lays out one home scene, then keeps it alive with a timer and a drawing thread. The
 * host calls MyHomeFrameCreate, or ReloadHome for another home; both hand the home's number to
 * Files, which holds hooks back into the frame for building, rebuilding, the status strip and the
 * download bar. BuildHomeScene and RebuildHomeScene fill the sprite lists, and SetRatio fits the
 * scene, the side panel and the bottom menu to the given area. The sprite lists, the selection
 * pointers and the draw thread depend on each other: pointers are forgotten before a list is
 * cleared, and the thread is paused or stopped first.
 */
#include "client/user/MyHome.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

#include "client/user/homeFailures.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"

// The painter is local, so it has ended by the time Paint draws the buffer. Without an OnPaint the
// buffer is left transparent and the result is still true.
bool THomePaintBox::PaintNow()
{
    QImage& buffer = BackBuffer();
    if (buffer.isNull())
        return false;
    // The buffer is kept between calls, so without this the last picture would show through
    // wherever OnPaint draws nothing.
    buffer.fill(Qt::transparent);
    QPainter painter(&buffer);
    if (OnPaint)
        OnPaint(painter);
    return true;
}

void THomePaintBox::Paint(QPainter& Canvas)
{
    if (PaintNow())
        Canvas.drawImage(0, 0, BackBuffer());
}

// The four pointer handlers drop the shift state and pass the rest on. Callbacks are optional:
// PaintBox3, for one, is given no OnMouseDown, and calling an empty std::function would throw,
// hence the test in each handler.
void THomePaintBox::MouseDown(TMouseButton Button, TShiftState, float X, float Y)
{
    if (OnMouseDown)
        OnMouseDown(Button, X, Y);
}

void THomePaintBox::MouseMove(TShiftState, float X, float Y)
{
    if (OnMouseMove)
        OnMouseMove(X, Y);
}

void THomePaintBox::MouseUp(TMouseButton Button, TShiftState, float X, float Y)
{
    if (OnMouseUp)
        OnMouseUp(Button, X, Y);
}

void THomePaintBox::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave();
}

THomePicture::THomePicture(QWidget* AOwner) : QWidget(AOwner) {}

void THomePicture::SetPicture(const QImage& Value)
{
    Picture = Value;
    // Only schedules a repaint; the new picture appears when Qt next delivers a paint event.
    update();
}

void THomePicture::paintEvent(QPaintEvent*)
{
    if (Picture.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is stretched to the whole control, so its proportions follow the control's and
    // not its own.
    p.drawImage(rect(), Picture);
}

THomeRect::THomeRect(QWidget* AOwner, QColor AFill, double AOpacity, double ARadius)
    : QWidget(AOwner), Fill(AFill), Opacity(AOpacity), Radius(ARadius)
{
}

void THomeRect::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(Opacity);
    p.setPen(Pen > 0 ? QPen(Stroke, Pen) : Qt::NoPen);
    p.setBrush(Fill);
    // A pen is drawn centred on its path, so the path moves in by half the pen to keep the outline
    // inside the widget. With Pen 2 in a 100 by 50 control the path runs from (1, 1) at 98 by 48,
    // and the stroke reaches exactly to the edge.
    const QRectF r = QRectF(rect()).adjusted(Pen / 2, Pen / 2, -Pen / 2, -Pen / 2);
    p.drawRoundedRect(r, Radius, Radius);
    if (!Text.isEmpty()) {
        // Opacity applies to the fill and outline only; the text on a half-transparent rectangle
        // stays solid.
        p.setOpacity(1);
        p.setPen(Qt::white);
        p.setFont(SizedFont(float(FontSize), FontFamily));
        p.drawText(rect(), Qt::AlignCenter, Text);
    }
}

// Members are built in the header's order, so Services exists before Files takes it. fileHooks
// runs here before any widget is made, which works because its lambdas only capture this and touch
// nothing yet.
TMyHomeFrame1::TMyHomeFrame1(THomeShared& AShared, QWidget* AOwner,
                             THomeServices::THttpPostForm Post, THomeServices::THttpGet Get,
                             THomeClock Clock)
    : QWidget(AOwner), THomeScene(std::move(Clock)), Shared(AShared),
      Services(AShared, std::move(Post), std::move(Get)), Files(*this, Services, fileHooks())
{
    resize(DesignWidth, DesignHeight);

    Background = new THomeRect(this, Qt::black, 1, 5);
    ScrollBox1 = new QWidget(this);
    Layout1 = new QWidget(ScrollBox1);
    PaintBox1 = new THomePaintBox(Layout1);
    PaintBox1->OnPaint = [this](QPainter& c) { PaintBox1Paint(c); };
    PaintBox1->OnMouseDown = [this](TMouseButton b, float x, float y) {
        PaintBox1MouseDown(b, x, y);
    };
    PaintBox1->OnMouseMove = [this](float x, float y) { PaintBox1MouseMove(x, y); };
    PaintBox1->OnMouseUp = [this](TMouseButton b, float x, float y) { PaintBox1MouseUp(b, x, y); };
    Rectangle1 = new THomeRect(ScrollBox1, Qt::transparent);
    Rectangle1->Stroke = Qt::blue;
    // The border covers the whole of ScrollBox1, so it must let the mouse through to the paint box
    // it may lie over.
    Rectangle1->setAttribute(Qt::WA_TransparentForMouseEvents);

    Layout3 = new QWidget(this);
    PaintBox2 = new THomePaintBox(Layout3);
    PaintBox2->OnPaint = [this](QPainter& c) { PaintBox2Paint(c); };
    PaintBox2->OnMouseMove = [this](float x, float y) { PaintBox2MouseMove(x, y); };
    PaintBox2->OnMouseUp = [this](TMouseButton b, float x, float y) { PaintBox2MouseUp(b, x, y); };
    PaintBox2->OnMouseLeave = [this] { PaintBox2MouseLeave(); };
    FloatAnimation1 = new QPropertyAnimation(Layout3, "pos", this);
    FloatAnimation1->setDuration(300);
    // finished comes only when a slide reaches its end. A slide stopped halfway leaves Layout3's
    // enabled state and the flag as they were.
    QObject::connect(FloatAnimation1, &QPropertyAnimation::finished, this, [this] {
        Layout3->setEnabled(true);
        RightToolsIsShow = true;
    });
    Layout4 = new QWidget(this);
    PaintBox3 = new THomePaintBox(Layout4);
    PaintBox3->OnPaint = [this](QPainter& c) { PaintBox3Paint(c); };
    PaintBox3->OnMouseMove = [this](float x, float y) { PaintBox3MouseMove(x, y); };
    PaintBox3->OnMouseUp = [this](TMouseButton b, float x, float y) { PaintBox3MouseUp(b, x, y); };
    FloatAnimation2 = new QPropertyAnimation(Layout4, "pos", this);
    FloatAnimation2->setDuration(300);
    QObject::connect(FloatAnimation2, &QPropertyAnimation::finished, this,
                     [this] { BottomToolsIsShow = true; });
    // Child widgets appear together with their parent unless hidden explicitly, so the panels are
    // hidden here and again for the other overlays below.
    Layout3->hide();
    Layout4->hide();

    Layout2 = new THomeRect(this, Qt::black, 0.5);
    DialogLayout = new QWidget(this);
    ssLayout = new QWidget(this);
    downloadLayout = new QWidget(this);
    downloadText = new QLabel(downloadLayout);
    downloadText->setStyleSheet(QStringLiteral("color: white"));
    shareLayout = new QWidget(this);

    Layout6 = new QWidget(this);
    Image1 = new THomePicture(Layout6);
    Layout5 = new QWidget(Layout6);
    Image3 = new THomePicture(Layout5);
    Image4 = new THomePicture(Layout5);
    Layout8 = new QWidget(this);
    GoldPicture = new THomePicture(Layout8);
    GoldText = new QLabel(Layout8);
    GoldText->setStyleSheet(QStringLiteral("color: red"));
    GoldText->setAlignment(Qt::AlignCenter);
    Layout9 = new THomeRect(this, QColor(0xFF, 0x69, 0xB4), 0.7, 5);
    Layout9->FontFamily = QStringLiteral("微软雅黑");
    Image2 = new THomePicture(this);
    Image2->setCursor(Qt::PointingHandCursor);
    Image2->resize(128, 105);
    for (QWidget* w :
         {static_cast<QWidget*>(Layout2), DialogLayout, ssLayout, downloadLayout, shareLayout,
          Layout6, Layout5, Layout8, static_cast<QWidget*>(Layout9), static_cast<QWidget*>(Image2)})
        w->hide();
    // The panels, the veil, the cards, the bars and the gold counter lie over the scene on
    // purpose; the scene itself is the page.
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    // Layout5 is not listed because it lies inside Layout6, which is.
    const std::pair<QWidget*, const char*> overlays[] = {
        {Layout3, "Layout3"},           {Layout4, "Layout4"},   {Layout2, "Layout2"},
        {DialogLayout, "DialogLayout"}, {ssLayout, "ssLayout"}, {downloadLayout, "downloadLayout"},
        {shareLayout, "shareLayout"},   {Layout6, "Layout6"},   {Layout8, "Layout8"},
        {Layout9, "Layout9"},           {Image2, "Image2"}};
    for (const auto& [w, name] : overlays) {
        w->setObjectName(QString::fromLatin1(name));
        MarkLayered(w);
    }
    Layout6->setAttribute(Qt::WA_TransparentForMouseEvents);
    Layout8->setAttribute(Qt::WA_TransparentForMouseEvents);
    // These pictures have no callbacks of their own; their events reach the frame through
    // eventFilter.
    Image1->installEventFilter(this);
    Image3->installEventFilter(this);
    Image4->installEventFilter(this);
    Image2->installEventFilter(this);
    Layout6->installEventFilter(this);

    IconAnimation.setInterval(1000);
    QObject::connect(&IconAnimation, &QTimer::timeout, this, [this] {
        // Swaps between 0 and 1, the two indexes of IconFrames. The timer is only set up here, not
        // started.
        IconFrame = 1 - IconFrame;
        Image1->SetPicture(IconFrames[IconFrame]);
    });
    GoldAnimation.setInterval(1000);
    QObject::connect(&GoldAnimation, &QTimer::timeout, this, [this] {
        GoldFrame = 1 - GoldFrame;
        GoldPicture->SetPicture(GoldFrames[GoldFrame]);
    });
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Background->setGeometry(rect());
}

THomeFileHooks TMyHomeFrame1::fileHooks()
{
    // The hooks run only once the frame stands.
    THomeFileHooks hooks;
    hooks.BuildHomeScene = [this] { BuildHomeScene(); };
    hooks.RebuildHomeScene = [this] { RebuildHomeScene(); };
    // The lambda reads ServerType and currentHomeId when the hook runs, not when it is made, so it
    // uses whatever home is current by then.
    hooks.MyHomeFrameCreate = [this] { MyHomeFrameCreate(ServerType, currentHomeId); };
    hooks.ReloadHome = [this] { ReloadHome(currentHomeId); };
    hooks.ShowStatus = [this](const QString& Text) { SetSSFrameText(Text); };
    hooks.HideStatus = [this] { HideSSFrame(); };
    // The two numbers are ignored and only the ready-made Percent text is shown. The bar is placed
    // anew at each call, so it follows a resized frame.
    hooks.ShowDownloadBar = [this](int64_t, int64_t, const QString& Percent) {
        downloadText->setText(Percent);
        const TDownloadBarLayout bar = THomeFiles::LayoutDownloadBar(size());
        downloadLayout->setGeometry(bar.Geometry);
        downloadText->setGeometry(downloadLayout->rect());
        downloadLayout->show();
        downloadLayout->raise();
    };
    hooks.HideDownloadBar = [this](const QString& Percent) {
        // An empty Percent keeps the last text in the label.
        if (!Percent.isEmpty())
            downloadText->setText(Percent);
        downloadLayout->hide();
    };
    return hooks;
}

TMyHomeFrame1::~TMyHomeFrame1()
{
    // The thread may name the scene's paint box: it ends before any widget goes.
    StopDrawThread();
    // A tick repaints paint boxes and may call the host, so ticks end before the widgets do.
    Timer1.Stop();
}

// A package that is not loaded, a name it does not hold and an empty member all end the same way:
// an Exception whose text is the member's name.
QByteArray TMyHomeFrame1::member(bool Home, const QString& Name) const
{
    tZipRecord* record = Home ? Files.testZipFile.get() : Files.PublicZipFile.get();
    TMemoryStream stream;
    if (!record || !record->LoadFileFromPackage(Name, stream) || stream.Bytes().isEmpty())
        throw Exception(Name);
    return stream.Bytes();
}

// Bytes that cannot be read as a picture raise the same Exception as a missing member. The caller
// owns the sprite returned.
std::unique_ptr<TImgLoader> TMyHomeFrame1::sprite(bool Home, const QString& Name, float X, float Y,
                                                  float W, float H, bool Visible)
{
    auto s = NewSprite();
    if (!s->SetImage(member(Home, Name)))
        throw Exception(Name);
    s->ImgPositionX = X;
    s->ImgPositionY = Y;
    s->ImgWidth = W;
    s->ImgHeight = H;
    s->ImgVisible = Visible;
    return s;
}

void TMyHomeFrame1::MyHomeFrameCreate(uint8_t tmpServerType, int32_t HomeId)
{
    HomeReported("MyHomeCreate error", [&] {
        ServerType = tmpServerType;
        Files.ServerType = tmpServerType;
        // True here and false in ReloadHome, which tells Files a first creation from a change of
        // home.
        Files.isCreateHomeFrame = true;
        Files.isRankShow = isRankShow;
        Files.DownLoadServerDir = DownLoadServerDir;
        Files.SetFolders(ProgramFolder);
        rightWidth = 90;
        currentHomeId = HomeId;
        isShare = false;
        Services.ServerLink = ServerLink;
        Services.selfUserName = selfUserName;
        Services.viewUserName = viewUserName;
        Services.currentHomeId = HomeId;
        // Comes last: the folders, server settings and user names above must be in place when
        // loading begins.
        Files.LoadFile(HomeId);
    });
}

void TMyHomeFrame1::BuildHomeScene()
{
    // The build stops silently at the first failure; what was built stays.
    try {
        // The selection holds plain pointers to sprites of this list, so it goes before the
        // sprites do.
        forgetSelection();
        theImgStreamList.Clear();
        Files.CurrentID = 0;
        // Counts the non-empty lines whatever their line ends: "a\r\nb\n\nc" gives 3. The pair
        // \r\n stands first in the pattern so that it matches as one break. A missing list raises
        // from member and ends the build here.
        HomeCount =
            int32_t(QString::fromLatin1(member(false, QStringLiteral("homelist.txt")))
                        .split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)
                        .size());
        DrawBj();
        Files.ReadGoodsInfo();
        if (!isRankShow)
            StratDrawThread();
        CurrentPage = 0;
        selectImgName2 = 1;
        if (OwnHome() && !isRankShow) {
            DrawRightHomeItems();
            ShowGoldBar();
        }
        // The ranking view gets a border 2 pixels wide in place of the menu.
        if (isRankShow)
            SetRectangleBorder(2);
        else
            DrawMenu();
        DrawBottomMenuItems();
        CreateFrame();
        Services.HasBuyingVersion = 0;
        isSetGoodsData = false;
        magnifying(currentHomeId);
        Files.LoadLocalGoodsData(currentHomeId);
        Timer1.Start();
        // Starts the count in Timer1Timer that ends with the "loadingok#" message to the host.
        StartLoading = true;
        RightToolsIsShow = true;
        BottomToolsIsShow = true;
        Layout1->raise();
        isLoading = true;
    } catch (const std::exception&) {
    }
}

// Unlike BuildHomeScene, it clears no lists, since ReloadHome has done so, and neither recounts
// the homes nor starts Timer1. The status strip goes up first and is taken down later by the
// StartSwitch count in Timer1Timer.
void TMyHomeFrame1::RebuildHomeScene()
{
    try {
        SetSSFrameText(QStringLiteral("正在努力加载中..."));
        Files.CurrentID = 0;
        DrawBj();
        Files.ReadGoodsInfo();
        if (!isRankShow)
            StratDrawThread();
        CurrentPage = 0;
        if (OwnHome() && !isRankShow) {
            DrawRightHomeItems();
            LayoutGoldBar();
        }
        if (!isRankShow)
            DrawMenu();
        // Another user's home shows no gold bar, and one may be left from the home shown before.
        if (!OwnHome()) {
            Layout6->hide();
            Layout8->hide();
        }
        DrawBottomMenuItems();
        Files.selectImgId = -1;
        Services.HasBuyingVersion = 0;
        isSetGoodsData = false;
        magnifying(currentHomeId);
        Files.LoadLocalGoodsData(currentHomeId);
        // Resumes the thread ReloadHome paused, now that the new scene is in the lists.
        // StratDrawThread leaves a running thread alone, so it does not lift the pause.
        if (theThread)
            theThread->Drawpause = false;
        StartSwitch = true;
        Layout1->raise();
        RightToolsIsShow = true;
        BottomToolsIsShow = true;
        ShowBottomMenu();
        shareLayout->hide();
    } catch (const std::exception&) {
    }
}

void TMyHomeFrame1::ReloadHome(int32_t homeID)
{
    HomeReported("ReloadHome error", [&] {
        Files.isCreateHomeFrame = false;
        // The pause is set before the sprite lists are emptied, because the thread draws the scene
        // made from them.
        if (theThread)
            theThread->Drawpause = true;
        // Must come before the lists are cleared and currentHomeId changes, while the state is
        // still that of the home being left.
        Files.SaveBuyGoodsDate();
        forgetSelection();
        theImgStreamList.Clear();
        theRightListStream.Clear();
        theBottomListStream.Clear();
        GoodsAttrList.Clear();
        PlacedObjects.clear();
        currentHomeId = homeID;
        Services.currentHomeId = homeID;
        Files.loadFileState = -1;
        Files.LoadFile(homeID);
    });
}

// Ends the thread before emptying what it draws. The frame object and its widgets remain.
void TMyHomeFrame1::MyHomeFrameDestroy()
{
    HomeReported("FormDestroy error", [&] {
        StopDrawThread();
        forgetSelection();
        theImgStreamList.Clear();
        theRightListStream.Clear();
        GoodsAttrList.Clear();
    });
}

// May be called repeatedly: a running thread is kept, and one that has stopped is replaced. The
// paint box is set before Start so that the thread has it from its first pass.
void TMyHomeFrame1::StratDrawThread()
{
    HomeReported("StratDrawThread error", [&] {
        if (theThread && theThread->Running())
            return;
        theThread = std::make_unique<THomeDrawThread>(Shared.ScenePainting);
        theThread->thePaintBox = PaintBox1;
        theThread->Start();
    });
}

// Does nothing without a thread. Afterwards theThread is null, which is what the other methods
// test, and StratDrawThread can make a new one.
void TMyHomeFrame1::StopDrawThread()
{
    if (!theThread)
        return;
    theThread->Stop();
    theThread.reset();
}

// The scene's rectangle in the frame's own coordinates, needed because the panels are children of
// the frame while Layout1 is a child of ScrollBox1.
QRectF TMyHomeFrame1::sceneRect() const
{
    return QRectF(ScrollBox1->mapTo(this, Layout1->pos()), Layout1->size());
}

void TMyHomeFrame1::SetRatio(float wid, float hei)
{
    HomeReported("SetRatio error", [&] {
        // Until the background's size is known only the overlays are laid out; this also keeps
        // zero out of the divisions.
        if (bjImgWidth > 0 && bjImgHeight > 0) {
            TheOriginalWidth = bjImgWidth;
            TheOriginalHeight = bjImgHeight;
            const double W = TheOriginalWidth;
            const double H = TheOriginalHeight;
            // The smaller scale lets the whole picture fit. A 1000 by 600 picture in 753 by 536
            // gives min(0.893, 0.753) = 0.753, so the scene is 753 by 452, at left 0 and top 42.
            Ratio = std::min(double(hei) / H, double(wid) / W);
            ScrollBox1->setGeometry(0, 0, qRound(HomeFrameClientWidth),
                                    qRound(HomeFrameClientHeight));
            Rectangle1->setGeometry(ScrollBox1->rect());
            const QSize scene(qRound(W * Ratio), qRound(H * Ratio));
            Layout1->setGeometry(qRound((wid - scene.width()) / 2.0),
                                 qRound((hei - scene.height()) / 2.0), scene.width(),
                                 scene.height());
            PaintBox1->setGeometry(0, 0, scene.width(), scene.height());
            const QRectF s = sceneRect();
            // The shop panel starts at the scene's right edge, just outside it, and stays hidden
            // for now. With Ratio 0.753 its 90 units become 68 pixels.
            Layout3->setGeometry(qRound(s.right()), qRound(s.top()), qRound(rightWidth * Ratio),
                                 scene.height());
            PaintBox2->setGeometry(0, 0, Layout3->width(), scene.height());
            Layout3->hide();
            Layout1->show();
            ScrollBox1->lower();
            // Lowered after ScrollBox1, so the background ends up beneath it.
            Background->lower();
            const int menuHeight = qRound(118 * Ratio);
            // The menu lies along the inside of the scene's bottom edge: with Ratio 0.753 it is 89
            // pixels high, and in a scene ending at 494 its top is 405.
            Layout4->setGeometry(qRound(s.left()), qRound(s.bottom()) - menuHeight, scene.width(),
                                 menuHeight);
            PaintBox3->setGeometry(0, 0, scene.width(), menuHeight);
            SetDrawBackButton();
        }
        layoutOverlays();
    });
}

void TMyHomeFrame1::layoutOverlays()
{
    Background->setGeometry(rect());
    Layout2->setGeometry(rect());
    // At least 1, so that the card keeps a height before the scene has one.
    const int h = std::max(1, Layout1->height() / 2);
    const int w = qRound(h * TDialogFrame::DesignWidth / TDialogFrame::DesignHeight);
    DialogLayout->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
    if (selfDialog)
        selfDialog->setGeometry(DialogLayout->rect());
    // isVisibleTo asks whether the bar would show along with the frame, so it is laid out even
    // while the frame itself is hidden.
    if (downloadLayout->isVisibleTo(this)) {
        const TDownloadBarLayout bar = THomeFiles::LayoutDownloadBar(size());
        downloadLayout->setGeometry(bar.Geometry);
        downloadText->setGeometry(downloadLayout->rect());
    }
    if (Layout6->isVisibleTo(this))
        LayoutGoldBar();
    if (shareLayout->isVisibleTo(this)) {
        const int sw = qRound(411 * Ratio);
        const int sh = qRound(383 * Ratio);
        shareLayout->setGeometry((width() - sw) / 2, (height() - sh) / 2, sw, sh);
    }
}

void TMyHomeFrame1::SetRectangleBorder(double borderWidth)
{
    BorderWidth = borderWidth;
    Rectangle1->Pen = borderWidth;
    Rectangle1->update();
}

// Makes each of the two at most once, so repeated calls change nothing. Their parents are the
// layouts, and Qt deletes them with those.
void TMyHomeFrame1::CreateFrame()
{
    HomeReported("CreateFrame error", [&] {
        if (!selfDialog) {
            selfDialog = new TDialogFrame(DialogLayout);
            selfDialog->setGeometry(DialogLayout->rect());
            selfDialog->SetOnSendOut([this](QString Msg) { DialogMessage(Msg); });
            DialogLayout->hide();
        }
        if (!ssFrame) {
            ssFrame = new TssFrame(ssLayout);
            ssFrame->setGeometry(ssLayout->rect());
        }
    });
}

// Centres the strip at its design size times Ratio and blocks the scene layer until HideSSFrame.
// An empty text keeps the strip's last words and just shows it.
void TMyHomeFrame1::SetSSFrameText(const QString& text)
{
    HomeReported("SetSSFrameText error", [&] {
        const int w = qRound(TssFrame::DesignWidth * Ratio);
        const int h = qRound(TssFrame::DesignHeight * Ratio);
        ssLayout->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
        // The strip may be asked for before BuildHomeScene has made it.
        if (!ssFrame)
            CreateFrame();
        ssFrame->setGeometry(ssLayout->rect());
        if (!text.isEmpty())
            ssFrame->SetText(text);
        Layout1->setEnabled(false);
        Layout2->setGeometry(rect());
        Layout2->show();
        // The veil is raised first and the strip after it, so the strip lies on top.
        Layout2->raise();
        ssLayout->show();
        ssLayout->raise();
    });
}

void TMyHomeFrame1::HideSSFrame()
{
    Layout2->hide();
    ssLayout->hide();
    Layout1->setEnabled(true);
}

void TMyHomeFrame1::Timer1Timer()
{
    HomeReported("Timer1Timer error", [&] {
        // PaintBox1 is left out: it is the box given to the drawing thread.
        PaintBox2->Repaint();
        PaintBox3->Repaint();
        // The count runs only while StartLoading is set. At 10 ms a tick, 20 ticks are about 200
        // ms, after which the flag drops, so the message goes out once per build.
        if (StartLoading && ++loadingTime >= 20) {
            StartLoading = false;
            loadingTime = 0;
            // The ranking view sends nothing. Elsewhere a rankingCount of 2 sends "loadingok#3".
            if (rankOrShareFrameName != QLatin1String("rank"))
                SendToHost(QStringLiteral("loadingok#%1").arg(rankingCount + 1));
        }
        // Takes the status strip down about 500 ms (50 ticks) after RebuildHomeScene finishes, and
        // gives the scene layer back.
        if (StartSwitch && ++toggleTime >= 50) {
            HideSSFrame();
            StartSwitch = false;
            toggleTime = 0;
        }
    });
}

void TMyHomeFrame1::SendToHost(const QString& Word)
{
    if (!OnSendBack)
        return;
    // The callback takes a reference it may write to, so it gets a copy and Word stays unchanged.
    QString word = Word;
    OnSendBack(word);
}
