/*
 * Paints the page's pictures in code, puts four tiles on a backdrop and creates the homework frame
 * behind a tile on its first click. A click runs from mouseReleaseEvent through Click and OnClick
 * to the tile's own handler, which shows its frame in a layer of FHost. When that frame says
 * "close", frameSaid closes the layer again. The constructor must build the tiles before
 * LoadBookIcons starts the timer, because each timer step changes the textbook tile. Prepare has
 * to come before that tile is used, since it stores the class type handed to the list.
 */
#include "homework/ChooseHomeWork.h"

#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <cmath>

#include "homework/CommonUtils.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/homeworkContext.h"
#include "platform/rtl/encoding.h"

namespace homework {

namespace {
// What a start tile's icon shows.
enum class TTileIcon : uint8_t { Platform, School, Textbook, Classify };

// The icon of a tile drawn in Box (a square), white on the tile's colour Fill.
void drawTileIcon(QPainter& P, const QRectF& Box, TTileIcon Icon, QColor Fill)
{
    // Icon coordinates run from 0 to 100 across Box, so an icon scales with it. In the 90-pixel
    // box of startTilePicture u is 0.9, and at(50, 16) lies 45 right of and 14.4 below the corner.
    // Only the width is read, hence the square Box.
    const qreal u = Box.width() / 100.0;
    auto at = [&](qreal X, qreal Y) { return Box.topLeft() + QPointF(X * u, Y * u); };
    auto rect = [&](qreal X, qreal Y, qreal W, qreal H) {
        return QRectF(at(X, Y), QSizeF(W * u, H * u));
    };
    const QColor ink = Fill.darker(150);
    P.setPen(Qt::NoPen);
    switch (Icon) {
    case TTileIcon::Platform: {
        // A screen holding a board with a black and a white stone.
        P.setBrush(Qt::white);
        P.drawRoundedRect(rect(8, 10, 84, 60), 6 * u, 6 * u);
        P.drawRect(rect(42, 70, 16, 12));
        P.drawRoundedRect(rect(26, 80, 48, 8), 3 * u, 3 * u);
        P.setBrush(QColor(232, 196, 130));
        P.drawRect(rect(16, 17, 68, 46));
        P.setPen(QPen(ink, 1.5 * u));
        // Rows fall at 23, 34.3, 45.6 and 56.9, columns at 22, 40.7, 59.4 and 78.1. The stones
        // below sit on the second and third crossings, so a new spacing must move their centres
        // too.
        for (int i = 0; i < 4; ++i) {
            P.drawLine(at(22, 23 + i * 11.3), at(78, 23 + i * 11.3));
            P.drawLine(at(22 + i * 18.7, 23), at(22 + i * 18.7, 57));
        }
        P.setPen(QPen(QColor(40, 40, 40), 1));
        P.setBrush(QColor(30, 30, 30));
        P.drawEllipse(at(40.7, 34.3), 6 * u, 6 * u);
        P.setBrush(Qt::white);
        P.drawEllipse(at(59.4, 45.6), 6 * u, 6 * u);
        break;
    }
    case TTileIcon::School: {
        // A school house with its flag.
        P.setBrush(Qt::white);
        QPainterPath roof;
        roof.moveTo(at(8, 42));
        roof.lineTo(at(50, 16));
        roof.lineTo(at(92, 42));
        roof.closeSubpath();
        P.drawPath(roof);
        P.drawRect(rect(16, 42, 68, 44));
        P.setBrush(ink);
        P.drawRect(rect(42, 60, 16, 26));
        P.drawRect(rect(22, 50, 12, 12));
        P.drawRect(rect(66, 50, 12, 12));
        P.setPen(QPen(Qt::white, 2.5 * u));
        P.drawLine(at(50, 16), at(50, 2));
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(230, 60, 50));
        P.drawRect(rect(50.5, 2, 16, 9));
        break;
    }
    case TTileIcon::Textbook: {
        // An open book.
        P.setBrush(Qt::white);
        QPainterPath left, right;
        left.moveTo(at(48, 24));
        left.cubicTo(at(36, 14), at(20, 14), at(6, 20));
        left.lineTo(at(6, 80));
        left.cubicTo(at(20, 74), at(36, 74), at(48, 84));
        left.closeSubpath();
        // The right page mirrors the left about x = 50: 48 becomes 52, 36 becomes 64 and 6 becomes
        // 94. Change both halves together.
        right.moveTo(at(52, 24));
        right.cubicTo(at(64, 14), at(80, 14), at(94, 20));
        right.lineTo(at(94, 80));
        right.cubicTo(at(80, 74), at(64, 74), at(52, 84));
        right.closeSubpath();
        P.drawPath(left);
        P.drawPath(right);
        P.setPen(QPen(ink, 2 * u, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            P.drawLine(at(14, 34 + i * 14), at(40, 34 + i * 14));
            P.drawLine(at(60, 34 + i * 14), at(86, 34 + i * 14));
        }
        break;
    }
    case TTileIcon::Classify: {
        // Four sorted boxes, one of them marked.
        for (int i = 0; i < 4; ++i) {
            // i % 2 picks the column and i / 2 the row, so i = 3 gives x = 54, y = 52. The circle
            // is centred because 10 + 16 + 10 fills the box's 36.
            const qreal x = 10 + (i % 2) * 44, y = 8 + (i / 2) * 44;
            P.setBrush(Qt::white);
            P.drawRoundedRect(rect(x, y, 36, 36), 6 * u, 6 * u);
            P.setBrush(i == 0 ? QColor(30, 30, 30) : ink);
            P.drawEllipse(rect(x + 10, y + 10, 16, 16));
        }
        break;
    }
    }
}

// The design picture of one start tile: a card with its icon and its caption.
QImage startTilePicture(const QString& Caption, TTileIcon Icon, QColor Fill)
{
    QImage image(170, 205, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the rounded card are never
    // painted, so they must be cleared first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Fill.darker(140), 3));
    p.setBrush(Fill);
    p.drawRoundedRect(QRectF(image.rect()).adjusted(2, 2, -2, -2), 18, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(Fill.lighter(125));
    p.drawRoundedRect(QRectF(25, 25, 120, 105), 10, 10);
    drawTileIcon(p, QRectF(40, 30, 90, 90), Icon, Fill);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("@微软雅黑"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 140, 170, 50), Qt::AlignCenter, Caption);
    return image;
}

// The back button: a round button with a left arrow.
QImage startBackPicture(QColor Fill)
{
    QImage image(43, 49, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Fill);
    p.drawEllipse(QRectF(1, 4, 41, 41));
    QPainterPath arrow;
    arrow.moveTo(27, 13);
    arrow.lineTo(14, 24.5);
    arrow.lineTo(27, 36);
    p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    return image;
}

// The backdrop at the page's design size. It needs no transparent fill first, because the opaque
// gradient covers the whole image.
QImage startBackground()
{
    QImage image(750, 475, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, 475);
    g.setColorAt(0, QColor(120, 196, 240));
    g.setColorAt(1, QColor(204, 236, 250));
    p.fillRect(image.rect(), g);
    p.setPen(QColor(255, 255, 255, 200));
    QFont font(QStringLiteral("@微软雅黑"));
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 20, 750, 60), Qt::AlignCenter, QStringLiteral("选择作业"));
    return image;
}

} // namespace

// The hover picture is created last, so it lies on top and fades in over the normal one, which
// stays visible beneath. Both let mouse events through, so the button itself receives the release.
TFadingPictureButton::TFadingPictureButton(const QImage& Normal, const QImage& Hover,
                                           QWidget* Parent)
    : QWidget(Parent)
{
    setCursor(Qt::PointingHandCursor);
    FNormal = new TStretchedPicture(this);
    FNormal->SetPicture(Normal);
    FNormal->setAttribute(Qt::WA_TransparentForMouseEvents);
    FHover = new TStretchedPicture(this);
    FHover->SetPicture(Hover);
    FHover->setAttribute(Qt::WA_TransparentForMouseEvents);
    FHoverOpacity = new QGraphicsOpacityEffect(FHover);
    FHoverOpacity->setOpacity(0);
    FHover->setGraphicsEffect(FHoverOpacity);
    FFade = new QPropertyAnimation(FHoverOpacity, "opacity", this);
    FFade->setDuration(200);
}

void TFadingPictureButton::Click()
{
    if (OnClick)
        OnClick();
}

// The hover picture stays the one given at construction. On the textbook tile a cover therefore
// fades into the drawn tile while the pointer is over it.
void TFadingPictureButton::SetPicture(const QImage& Picture)
{
    FNormal->SetPicture(Picture);
}

const QImage& TFadingPictureButton::Picture() const
{
    return FNormal->Picture();
}

double TFadingPictureButton::HoverOpacity() const
{
    return FHoverOpacity->opacity();
}

// Starts from the current opacity, so turning back midway does not jump: leaving at 0.4 runs from
// 0.4 to 0, still over the full 200 ms. The stop is needed because Qt ignores start() on a running
// animation.
void TFadingPictureButton::fadeTo(double Opacity)
{
    FFade->stop();
    FFade->setStartValue(FHoverOpacity->opacity());
    FFade->setEndValue(Opacity);
    FFade->start();
}

void TFadingPictureButton::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FNormal->setGeometry(rect());
    FHover->setGeometry(rect());
}

void TFadingPictureButton::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    fadeTo(1);
}

void TFadingPictureButton::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    fadeTo(0);
}

// Qt sends the release to the widget that was pressed even if the pointer has left it, so the rect
// test lets the user drag away to cancel.
void TFadingPictureButton::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

TChooseWorkFrame::TChooseWorkFrame(THomeworkContext& Context, QWidget* AOwner)
    : TStartPageBase(AOwner), FContext(Context)
{
    setObjectName(QStringLiteral("ChooseWorkFrame"));
    resize(DesignWidth, DesignHeight);
    ServerName = Context.WebServiceUrl;

    Rectangle1 = new TStretchedPicture(this, TPictureFit::Fill);
    Rectangle1->SetPicture(startBackground());
    struct TTileDesign {
        QWidget** Layout;
        TFadingPictureButton** Image;
        const char16_t* Caption;
        TTileIcon Icon;
        QColor Fill;
        void (TChooseWorkFrame::*Click)();
    };
    // Each row pairs the fields to fill with the tile's look and handler. Its position gives the
    // numbers in the object names, and Rectangle1Resize places the tiles in the same order from
    // left to right.
    const TTileDesign tiles[] = {{&Layout1, &Image1, u"平台作业", TTileIcon::Platform,
                                  QColor(236, 128, 60), &TChooseWorkFrame::Image1Click},
                                 {&Layout2, &Image2, u"学校作业", TTileIcon::School,
                                  QColor(80, 170, 90), &TChooseWorkFrame::Image2Click},
                                 {&Layout3, &Image3, u"课本作业", TTileIcon::Textbook,
                                  QColor(60, 140, 220), &TChooseWorkFrame::Image3Click},
                                 {&Layout4, &Image4, u"分类作业", TTileIcon::Classify,
                                  QColor(170, 100, 200), &TChooseWorkFrame::Image4Click}};
    int n = 1;
    for (const TTileDesign& t : tiles) {
        *t.Layout = new QWidget(Rectangle1);
        (*t.Layout)->setObjectName(QStringLiteral("Layout%1").arg(n));
        const QString caption = QString::fromUtf16(t.Caption);
        *t.Image = new TFadingPictureButton(startTilePicture(caption, t.Icon, t.Fill),
                                            startTilePicture(caption, t.Icon, t.Fill.lighter(120)),
                                            *t.Layout);
        (*t.Image)->setObjectName(QStringLiteral("Image%1").arg(n));
        // Copied, so that the stored lambda holds no reference into this local table.
        auto click = t.Click;
        (*t.Image)->OnClick = [this, click] { (this->*click)(); };
        auto* grid = new QGridLayout(*t.Layout);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->addWidget(*t.Image, 0, 0);
        ++n;
    }
    Layout5 = new QWidget(Rectangle1);
    Layout5->setObjectName(QStringLiteral("Layout5"));
    // Rectangle1Resize does not touch Layout5, so the back button keeps this place and size when
    // the page is scaled.
    Layout5->setGeometry(10, 10, 43, 49);
    Image6 = new TFadingPictureButton(startBackPicture(QColor(236, 128, 60)),
                                      startBackPicture(QColor(246, 158, 90)), Layout5);
    Image6->setObjectName(QStringLiteral("Image6"));
    Image6->setGeometry(0, 0, 43, 49);
    Image6->OnClick = [this] { Image6Click(); };
    Image6->hide();

    FHost = new TFrameHost(this, {Rectangle1});
    zuoyeLayout = FHost->AddLayer(QStringLiteral("zuoyeLayout"));
    lyt_teacherArranged = FHost->AddLayer(QStringLiteral("lyt_teacherArranged"));
    lyt_classList = FHost->AddLayer(QStringLiteral("lyt_classList"));
    lyt_classifyWork = FHost->AddLayer(QStringLiteral("lyt_classifyWork"));

    playAnimation.OnTimer = [this] { playAnimationTimer(); };
    // Qt holds back resize events while a widget is hidden, so the tiles are placed once by hand.
    // LoadBookIcons follows last, as it may start the timer, whose steps use Image3.
    Rectangle1Resize();
    LoadBookIcons();
}

TChooseWorkFrame::~TChooseWorkFrame()
{
    // Stopped first, so that no step runs while the icon package and the tiles are being
    // destroyed.
    playAnimation.Stop();
}

// The type is kept for Image3Click, which passes it to the class list. It is compared as exact
// text, and a value other than "2" hides the back button.
void TChooseWorkFrame::Prepare(const QString& AClassType)
{
    FCurrentClassType = AClassType;
    Image6->setVisible(AClassType == QStringLiteral("2"));
}

// The cover package is optional: when the file is missing, unreadable or lists no names, the timer
// is not started here and the textbook tile keeps its picture.
void TChooseWorkFrame::LoadBookIcons()
{
    const QString path = FContext.DataFolder() + QStringLiteral("bookIcon.dat");
    if (!QFileInfo(path).isFile())
        return;
    try {
        forzuoye::UpPackage(path, FBookWorkRecord);
    } catch (const Exception& e) {
        TLogger::GetInstance().d(QStringLiteral("ChooseHomeWork"), this,
                                 QStringLiteral("unreadable ") + path + QStringLiteral(": ") +
                                     e.Message);
        // Dropped so that playAnimationTimer, which tests the record, does not read from a package
        // that failed to open.
        FBookWorkRecord.reset();
        return;
    }
    TMemoryStream index;
    if (!FBookWorkRecord->LoadFileFromPackage(QStringLiteral("index.txt"), index))
        return;
    const QStringList lines = DecodeFileText(StreamToBytes(&index)).split(u'\n');
    FBookWorkIconList.clear();
    for (const QString& line : lines) {
        // Trimming also removes the "\r" that splitting Windows line ends at "\n" leaves behind,
        // which would otherwise become part of the name.
        const QString name = line.trimmed();
        if (!name.isEmpty())
            FBookWorkIconList.append(name);
    }
    if (FBookWorkIconList.isEmpty())
        return;
    // The cycle begins with the second name: three names run 1, 2, 0, 1. A single name works too,
    // because playAnimationTimer wraps 1 back to 0.
    FCurrentAniIndex = 1;
    playAnimation.Start();
}

void TChooseWorkFrame::playAnimationTimer()
{
    if (FBookWorkIconList.isEmpty() || !FBookWorkRecord)
        return;
    if (FCurrentAniIndex >= FBookWorkIconList.size() || FCurrentAniIndex < 0)
        FCurrentAniIndex = 0;
    const QString name = FBookWorkIconList[FCurrentAniIndex];
    // Advanced before the load, so a name that is not in the package or does not decode costs one
    // step and the cycle goes on. The previous cover stays on the tile meanwhile.
    ++FCurrentAniIndex;
    if (!FBookWorkRecord->LoadFileFromPackage(name, FRecordStream))
        return;
    const QImage cover = QImage::fromData(StreamToBytes(&FRecordStream));
    if (!cover.isNull())
        Image3->SetPicture(cover);
}

void TChooseWorkFrame::frameSaid(QWidget* Layer, const QString& Msg)
{
    if (Msg.trimmed() == QStringLiteral("close"))
        FHost->Close(Layer);
}

void TChooseWorkFrame::Image1Click()
{
    // The frame is made on the first click and then kept. Without a factory, or when it returns
    // null, the click does nothing, and the next one tries again because zuoyeFrame is still null.
    if (!zuoyeFrame) {
        if (!FContext.StudentFrames.ZuoyeFrame)
            return;
        zuoyeFrame = FContext.StudentFrames.ZuoyeFrame(FContext, zuoyeLayout);
        if (!zuoyeFrame)
            return;
        TFrameHost::Fill(zuoyeLayout, zuoyeFrame);
        zuoyeFrame->OnSendOut = [this](QString& Msg) { frameSaid(zuoyeLayout, Msg); };
        // Init runs once, after OnSendOut is connected, so a word sent during it already reaches
        // frameSaid.
        zuoyeFrame->Init();
    }
    zuoyeFrame->SetServerName(ServerName);
    // Passed again on each click, so a kept frame gets the current user. toInt gives 0 for a role
    // that is not a number.
    zuoyeFrame->SetMyUserInfo(FContext.CurrentUserName, FContext.CurrentSchoolId,
                              FContext.CurrentRoleId.trimmed().toInt());
    FHost->Show(zuoyeLayout);
}

void TChooseWorkFrame::Image2Click()
{
    if (!FTeacherArrangedFrame) {
        if (!FContext.StudentFrames.TeacherArrangedFrame)
            return;
        FTeacherArrangedFrame =
            FContext.StudentFrames.TeacherArrangedFrame(FContext, lyt_teacherArranged);
        if (!FTeacherArrangedFrame)
            return;
        TFrameHost::Fill(lyt_teacherArranged, FTeacherArrangedFrame);
        FTeacherArrangedFrame->OnSendOut = [this](QString& Msg) {
            frameSaid(lyt_teacherArranged, Msg);
        };
    }
    FHost->Show(lyt_teacherArranged);
    FTeacherArrangedFrame->Prepare();
}

void TChooseWorkFrame::Image3Click()
{
    // The list frame is held by the context, not by this page, so it may arrive with another
    // parent and handler. That is why it is moved, filled and connected again on each click.
    TClassListFrameBase* list = FContext.ClassListFrame;
    if (!list) {
        if (!FContext.StudentFrames.ClassListFrame)
            return;
        list = FContext.StudentFrames.ClassListFrame(FContext, lyt_classList);
        if (!list)
            return;
        FContext.ClassListFrame = list;
    }
    if (list->parentWidget() != lyt_classList)
        list->setParent(lyt_classList);
    TFrameHost::Fill(lyt_classList, list);
    list->OnSendOut = [this](QString& Msg) { frameSaid(lyt_classList, Msg); };
    FHost->Show(lyt_classList);
    list->ReadLocalBookWorkHistory();
    list->AddLessonToFrame(FCurrentClassType);
}

void TChooseWorkFrame::Image4Click()
{
    // Init is called only when the frame is reused; the first click shows it as the factory made
    // it.
    if (FClassifyFrame) {
        FClassifyFrame->Init();
    } else {
        if (!FContext.StudentFrames.ClassifyFrame)
            return;
        FClassifyFrame = FContext.StudentFrames.ClassifyFrame(FContext, lyt_classifyWork);
        if (!FClassifyFrame)
            return;
        TFrameHost::Fill(lyt_classifyWork, FClassifyFrame);
        FClassifyFrame->OnSendOut = [this](QString& Msg) { frameSaid(lyt_classifyWork, Msg); };
    }
    if (FHost->Shown() != lyt_classifyWork)
        FHost->Show(lyt_classifyWork);
}

// The page does not close itself: it sends its owner the same word that frameSaid acts on for the
// frames opened here.
void TChooseWorkFrame::Image6Click()
{
    QString msg = QStringLiteral("close");
    Raise(OnSendOut, msg);
}

void TChooseWorkFrame::Rectangle1Resize()
{
    const double a = Rectangle1->width() / double(DesignWidth);
    const double b = Rectangle1->height() / double(DesignHeight);
    // Tiles are 170 wide with gaps of 14, so they start 184 apart, and 566 + 170 leaves 14 at the
    // right. Width and height scale separately: at 1500 by 475, a = 2 and b = 1, so the second
    // tile starts at 396 and measures 340 by 205.
    const int lefts[] = {14, 198, 382, 566};
    QWidget* layouts[] = {Layout1, Layout2, Layout3, Layout4};
    for (int i = 0; i < 4; ++i)
        layouts[i]->setGeometry(int(std::lround(lefts[i] * a)), int(std::lround(95 * b)),
                                int(std::lround(170 * a)), int(std::lround(205 * b)));
}

void TChooseWorkFrame::resizeEvent(QResizeEvent* Event)
{
    TStartPageBase::resizeEvent(Event);
    Rectangle1Resize();
}

} // namespace homework
