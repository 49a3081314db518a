/*
 * Builds the main window and leads it from launch to the first page. The constructor makes the
 * layers and ends in FormCreate, which loads the launch record into FContext; the first show then
 * checks the packages at once for role "0" and offers the mode chooser otherwise. The version
 * reply leads either straight to Timer1 or through a download whose end starts Timer1, and that
 * tick opens the page for the role and mode. FContext is handed to the pages by reference, so it
 * must outlive them. Timer2 refreshes the progress bar, while Timer3 polls the marker file and can
 * restart the sequence for another user.
 */
#include "homework/mainfrm.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "common/myUtils.h"
#include "common/seekBarStyles.h"
#include "homework/CommonUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/DownloadReSourceFile.h"
#include "homework/FrameTip.h"
#include "homework/LogUtils.h"
#include "homework/frameHost.h"
#include "homework/imageData.h"
#include "homework/launchRecord.h"
#include "platform/net/httpClient.h"
#include "platform/ui/windowPlacement.h"

namespace homework {

namespace {
const QString PlatformCaption = QStringLiteral("平台提示");
const QString NetworkFailure = QStringLiteral("网络异常，请检查网络链接");
const QString InitialisingText = QStringLiteral("初始化中，请稍候...");
const QString VersionPage = QStringLiteral("/dudizuzaduz/hezi/teachclass/gethmver.php?lb=");

// A layer that paints one picture stretched over itself, or a colour while it has none.
class TFormBackground : public QLabel {
public:
    TFormBackground(QColor Colour, QWidget* Parent) : QLabel(Parent), FColour(Colour) {}

protected:
    // Replaces QLabel's painting without calling it, so a text or pixmap set on this label would
    // not appear. The gradient is rebuilt from the current height at each paint and therefore
    // follows a resize.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, FColour.lighter(115));
        g.setColorAt(1, FColour);
        p.fillRect(rect(), g);
    }

private:
    QColor FColour;
};

// The chooser's picture of one side: a card with its caption.
QImage chooserPicture(const QString& Caption, QColor Fill)
{
    QImage image(260, 96, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the corners outside the rounded card
    // could show garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Fill.darker(130), 2));
    p.setBrush(Fill);
    // The pen is 2 wide and straddles the outline, so the rectangle is drawn in by 1 on each side
    // to keep the border inside the image.
    p.drawRoundedRect(QRectF(image.rect()).adjusted(1, 1, -1, -1), 16, 16);
    p.setPen(Qt::white);
    QFont font(QStringLiteral("@微软雅黑"));
    font.setPixelSize(30);
    font.setBold(true);
    p.setFont(font);
    p.drawText(image.rect(), Qt::AlignCenter, Caption);
    return image;
}

// A panel of 431 x 58 drawn as a rounded white plate.
class TStatusPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Alpha 230 of 255 leaves the plate about 90% opaque, so a little of what lies behind
        // shows through.
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};
} // namespace

TForm1::TForm1(TOptions Options) : FOptions(std::move(Options))
{
    setWindowTitle(QStringLiteral("Qelvar作业系统(V1.0.9)"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    // The program's style book: the look of the lessons' seek bars.
    RegisterSeekBarStyles();
    // The window is still hidden, so Qt holds the resize event back until the first show. That
    // matters because resizeEvent uses Layout1, the pictures and the panels, none of which exist
    // yet.
    resize(DesignWidth, DesignHeight);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Image1 = new TFormBackground(QColor(112, 180, 230), Layout1);
    Text1 = new QLabel(QStringLiteral("V 1.0.9"), Layout1);
    Text1->setStyleSheet(QStringLiteral("color: white;"));
    auto* opacity = new QGraphicsOpacityEffect(Layout1);
    opacity->setOpacity(1);
    // The widget takes ownership of the effect. OnDownloadEvent and Layout1Opacity cast
    // graphicsEffect() to this type unchecked, so an effect of another class must not be installed
    // here.
    Layout1->setGraphicsEffect(opacity);

    downloadLayout = new TStatusPanel(this);
    downloadLayout->setObjectName(QStringLiteral("downloadLayout"));
    downloadLayout->resize(431, 58);
    Text3 = new QLabel(QStringLiteral("更新中,请稍侯..."), downloadLayout);
    Text3->setGeometry(12, 4, 300, 22);
    ProgressBar1 = new QProgressBar(downloadLayout);
    // The bar counts whole percent, which lets Timer2Timer print its value directly as the
    // caption.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(12, 30, 350, 18);
    Text4 = new QLabel(QStringLiteral("0%"), downloadLayout);
    Text4->setGeometry(370, 28, 55, 22);
    downloadLayout->hide();
    MarkLayered(downloadLayout);

    ssLayout = new TStatusPanel(this);
    ssLayout->setObjectName(QStringLiteral("ssLayout"));
    ssLayout->resize(431, 58);
    tishiText = new QLabel(QStringLiteral("正在检测网络,请稍候..."), ssLayout);
    tishiText->setAlignment(Qt::AlignCenter);
    tishiText->setGeometry(ssLayout->rect());
    ssLayout->hide();
    MarkLayered(ssLayout);

    FHost = new TFrameHost(this, {Layout1});
    lyt_chooseMode = FHost->AddLayer(QStringLiteral("lyt_chooseMode"));
    new TFormBackground(QColor(90, 160, 120), lyt_chooseMode);
    img_teacher = new THoverPicture(
        chooserPicture(QStringLiteral("我是老师"), QColor(236, 128, 60)),
        chooserPicture(QStringLiteral("我是老师"), QColor(246, 158, 90)), lyt_chooseMode);
    img_student = new THoverPicture(
        chooserPicture(QStringLiteral("我是学生"), QColor(60, 140, 220)),
        chooserPicture(QStringLiteral("我是学生"), QColor(90, 170, 240)), lyt_chooseMode);
    img_teacher->OnClick = [this] { img_teacherClick(); };
    img_student->OnClick = [this] { img_studentClick(); };

    lyt_chooseHomeWork = FHost->AddLayer(QStringLiteral("lyt_chooseHomeWork"));
    lyt_arrange = FHost->AddLayer(QStringLiteral("lyt_arrange"));

    // Manual mode has to be chosen before FormCreate below, because that call already starts
    // Timer3.
    for (go::TBoardTimer* t : {&Timer1, &Timer2, &Timer3})
        if (FOptions.ManualTimers)
            t->SetManual();
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };

    FormCreate();
}

TForm1::~TForm1()
{
    // The ticks use the pages and threads taken down below, so the timers stop first.
    Timer1.Stop();
    Timer2.Stop();
    Timer3.Stop();
    // The pages go before the context they borrow; the prompt overlay, which they may hold,
    // is its maker's and comes back first.
    if (FOptions.TipFrame)
        FOptions.TipFrame->GiveBack(this);
    // Widgets still parented to this window would otherwise go in the QWidget base destructor,
    // which runs after FContext and the other members are gone.
    delete FChooseWorkFrame;
    delete FArrangeFrame;
    FChooseWorkFrame = nullptr;
    FArrangeFrame = nullptr;
    if (FCheckSrcVersion)
        FCheckSrcVersion->Forget();
    FCheckSrcVersion.reset();
    FDownloadSrcThread.reset();
    // Downloads parked by stopDownload stay in this list until here; nothing removes them earlier.
    FRetiredThreads.clear();
}

void TForm1::log(const QString& Text)
{
    TLogger::GetInstance().d(QStringLiteral("TForm1"), this, Text);
}

void TForm1::FormCreate()
{
    QString folder = FOptions.ProgramFolder;
    // Ends the folder in a separator so that names can be appended: "C:/hw" becomes "C:/hw/",
    // while a folder already ending in "/" or "\" is kept.
    if (!folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    try {
        FImageData = std::make_unique<TImageDataModule>(folder);
        // The context only borrows the module; FImageData stays the owner. If the module throws,
        // the user is told and the start goes on without it.
        FContext.ImageData = FImageData.get();
    } catch (const std::exception& e) {
        ShowInfoBox(QStringLiteral("Error in @FormCreate -- Error:") + QString::fromUtf8(e.what()),
                    PlatformCaption);
    }
    FContext.ProgramFolder = folder;
    FContext.WebServiceUrl = FOptions.WebServiceUrl;
    FContext.LibraryUrl = FOptions.LibraryUrl;
    FContext.TipFrame = FOptions.TipFrame;
    FContext.StudentFrames = FOptions.StudentFrames;
    // Set before Timer3 starts, since each of its ticks reads this path.
    FSystemRunFile = MarkerFilePath(folder);
    Timer3.Start();
    ParseLaunchArgument();
    PrepareDataFolder();
}

// The mode set here is a starting value; a click in the chooser overwrites it.
void TForm1::mapRole()
{
    if (FContext.CurrentRoleId == QStringLiteral("0"))
        FContext.CurrentMode = QStringLiteral("1");
    else if (FContext.CurrentRoleId == QStringLiteral("1"))
        FContext.CurrentMode = QStringLiteral("2");
}

void TForm1::ParseLaunchArgument()
{
    FClassID.clear();
    FClassName.clear();
    // The role must reach FContext before mapRole runs, because mapRole reads it from there.
    // FormShow later relies on both values.
    const TLaunchRecord r = ParseLaunchRecord(FOptions.LaunchRecord);
    FContext.CurrentUserName = r.UserName;
    FContext.CurrentSchoolId = r.SchoolId;
    FContext.CurrentRoleId = r.RoleId;
    mapRole();
}

void TForm1::PrepareDataFolder()
{
    try {
        EnsureDirectory(FContext.DataFolder());
    } catch (const std::exception&) {
        // A data folder that cannot be made shows later as missing packages.
    }
}

void TForm1::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // Qt can send a show event more than once in a window's life, but the start sequence may run
    // only once. The flag is set before the call so that a nested show event cannot enter it
    // again.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Role "0" needs no chooser because mapRole has already given it mode "1". Any other role, an
    // empty one included, gets the chooser.
    if (FContext.CurrentRoleId == QStringLiteral("0"))
        CheckPackageVersions();
    else
        FHost->Show(lyt_chooseMode);
}

void TForm1::img_studentClick()
{
    // The mode is set first because CheckPackageVersions puts it into the request address.
    FContext.CurrentMode = QStringLiteral("1");
    FHost->Close(lyt_chooseMode);
    CheckPackageVersions();
}

void TForm1::img_teacherClick()
{
    FContext.CurrentMode = QStringLiteral("2");
    FHost->Close(lyt_chooseMode);
    CheckPackageVersions();
}

void TForm1::ShowStatusText(const QString& Text)
{
    tishiText->setText(Text);
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    ssLayout->raise();
    ssLayout->show();
    // repaint() draws at once instead of waiting for the event loop, so the text is visible even
    // if the caller goes on with lengthy work.
    ssLayout->repaint();
}

void TForm1::Timer1Timer()
{
    // Stopping itself makes the timer a one-shot: the page opens about 1000 ms after the status
    // panel appeared.
    Timer1.Stop();
    ssLayout->hide();
    const QString& role = FContext.CurrentRoleId;
    const QString& mode = FContext.CurrentMode;
    // Role "0" opens the start page without a look at the mode. Role "1" follows the chooser: mode
    // "2" opens the teacher's frame, mode "1" the start page. Any other combination only hides the
    // panel.
    if (role == QStringLiteral("0"))
        OpenStudentStart();
    else if (role == QStringLiteral("1") && mode == QStringLiteral("2"))
        OpenTeacherFrame();
    else if (role == QStringLiteral("1") && mode == QStringLiteral("1"))
        OpenStudentStart();
}

void TForm1::OpenStudentStart()
{
    if (FOptions.OnPageDue)
        FOptions.OnPageDue(QStringLiteral("start"));
    // The page is made once and kept; later openings, also those for another user, only prepare it
    // again. A factory that returns null is asked again next time.
    if (!FChooseWorkFrame && FOptions.StartPageFactory) {
        FChooseWorkFrame = FOptions.StartPageFactory(FContext, lyt_chooseHomeWork);
        if (FChooseWorkFrame) {
            TFrameHost::Fill(lyt_chooseHomeWork, FChooseWorkFrame);
            FChooseWorkFrame->OnSendOut = [this](QString& Msg) { OnChooseWorkSendOut(Msg); };
        }
    }
    if (!FChooseWorkFrame)
        return;
    // The argument tells who is using the page: role "0" passes "1", while a teacher who chose the
    // student side (role "1", mode "1") passes "2".
    FChooseWorkFrame->Prepare(FContext.CurrentRoleId == QStringLiteral("0") ? QStringLiteral("1")
                                                                            : QStringLiteral("2"));
    FHost->Show(lyt_chooseHomeWork);
    if (FOptions.OnPageOpened)
        FOptions.OnPageOpened(QStringLiteral("start"));
}

void TForm1::OpenTeacherFrame()
{
    if (FOptions.OnPageDue)
        FOptions.OnPageDue(QStringLiteral("teacher"));
    if (!FArrangeFrame && FOptions.TeacherFactory) {
        FArrangeFrame = FOptions.TeacherFactory(FContext, lyt_arrange);
        if (FArrangeFrame)
            TFrameHost::Fill(lyt_arrange, FArrangeFrame);
    }
    if (!FArrangeFrame)
        return;
    FArrangeFrame->OnSendOut = [this](QString& Msg) { OnArrangeSendOut(Msg); };
    // Position and class are handed over before Prepare, so the frame has them when it prepares
    // itself. This is repeated at each opening because the window may have moved.
    FArrangeFrame->SetPos(int(std::lround(x())), int(std::lround(y())));
    FArrangeFrame->classId = FClassID;
    FArrangeFrame->className = FClassName;
    FArrangeFrame->Prepare();
    FHost->Show(lyt_arrange);
    if (FOptions.OnPageOpened)
        FOptions.OnPageOpened(QStringLiteral("teacher"));
}

void TForm1::OnChooseWorkSendOut(QString& Msg)
{
    if (Msg.trimmed() != QStringLiteral("close"))
        return;
    // Closing hides the layer but does not delete the page, which OpenStudentStart reuses. The way
    // back is the chooser, whatever the role.
    FHost->Close(lyt_chooseHomeWork);
    FHost->Show(lyt_chooseMode);
}

void TForm1::OnArrangeSendOut(QString& Msg)
{
    const QString word = Msg.trimmed();
    // The frame's request for the position is answered by a direct SetPos call, not through Msg.
    if (word == QStringLiteral("pos")) {
        if (FArrangeFrame)
            FArrangeFrame->SetPos(x(), y());
    } else if (word == QStringLiteral("close")) {
        FHost->Close(lyt_arrange);
        FHost->Show(lyt_chooseMode);
    }
}

void TForm1::Layout1Resize()
{
    // Centred, with its top a quarter of the way down: a Layout1 of 960 by 680 gives x 264 and y
    // 170. The panel is a child of the window, so these coordinates fit only while Layout1 starts
    // at the window's origin.
    downloadLayout->move((Layout1->width() - downloadLayout->width()) / 2, Layout1->height() / 4);
}

void TForm1::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Image1->setGeometry(Layout1->rect());
    Text1->setGeometry(10, Layout1->height() - 28, 120, 22);
    if (QWidget* back = lyt_chooseMode->findChild<TFormBackground*>())
        back->setGeometry(lyt_chooseMode->rect());
    // The two pictures sit 40 pixels apart around the middle. At a height of 680 the teacher's
    // ends at 320 and the student's begins at 360.
    const int cx = width() / 2;
    img_teacher->move(cx - img_teacher->width() / 2, height() / 2 - img_teacher->height() - 20);
    img_student->move(cx - img_student->width() / 2, height() / 2 + 20);
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    Layout1Resize();
}

double TForm1::Layout1Opacity() const
{
    const auto* effect = static_cast<const QGraphicsOpacityEffect*>(Layout1->graphicsEffect());
    return effect ? effect->opacity() : 1;
}

void TForm1::CheckPackageVersions()
{
    // A new check replaces the earlier one, whose handler would otherwise still point at this
    // form; hence Forget before the object is released.
    if (FCheckSrcVersion)
        FCheckSrcVersion->Forget();
    FCheckSrcVersion.reset();
    auto request = std::make_unique<THttpThread>(1, FContext.WebServiceUrl + VersionPage +
                                                        EncodeQueryValue(FContext.CurrentMode));
    // The handler is attached before Start, so no reply can arrive unheard. OnVersionReply accepts
    // only messages headed by "1", the number given to the request above.
    request->OnSendOut = [this](QString& Msg) { OnVersionReply(Msg); };
    FCheckSrcVersion = std::move(request);
    FCheckSrcVersion->Start();
}

void TForm1::OnVersionReply(QString& Msg)
{
    QString rest = Msg;
    QString number;
    // Splits the message at the first blank: "1 error" gives the number "1" and the reply "error".
    GetHeadString(rest, u' ', number);
    if (number != QStringLiteral("1"))
        return;
    const QString reply = rest.trimmed();
    if (reply == QStringLiteral("error")) {
        // Unlike a failed download, a failed check ends the sequence: Timer1 is not started, so no
        // page opens.
        ShowInfoBox(NetworkFailure, PlatformCaption);
        return;
    }
    BuildDownloadList(reply);
}

void TForm1::BuildDownloadList(const QString& Reply)
{
    // The namespace must be spelled out, because the member of the same name hides the free
    // function that compares the reply with the data folder.
    const TDownloadList list = homework::BuildDownloadList(FContext.DataFolder(), Reply);
    for (const QString& skipped : list.Skipped)
        log(skipped);
    // Nothing to fetch: the sequence skips the download and goes on to the page through Timer1.
    if (list.List.isEmpty()) {
        ShowStatusText(InitialisingText);
        Timer1.Start();
        return;
    }
    // Stored before the call below, which copies these versions into the download thread.
    FExpectedVersions = list.Versions;
    StartPackageDownload(list.List);
}

void TForm1::stopDownload()
{
    Timer2.Stop();
    if (!FDownloadSrcThread)
        return;
    FDownloadSrcThread->Forget();
    FDownloadSrcThread->Terminate();
    // A thread still at work is parked rather than destroyed, since its object must outlive the
    // work. Either way FDownloadSrcThread is null afterwards and DownloadThread() reports none.
    if (FDownloadSrcThread->Finished())
        FDownloadSrcThread.reset();
    else
        FRetiredThreads.push_back(std::move(FDownloadSrcThread));
}

void TForm1::StartPackageDownload(const QString& PackageStr)
{
    // Only one download is current at a time; an earlier one is silenced and released or parked
    // before its successor is made.
    stopDownload();
    auto thread =
        std::make_unique<TDownloadPackageThread>(PackageStr, QString(), FContext.DataFolder());
    thread->ExpectedVersions = FExpectedVersions;
    thread->OnSendOut = [this](QString& Msg) { OnDownloadEvent(Msg); };
    FDownloadSrcThread = std::move(thread);
    FDownloadSrcThread->Start();
    Timer2.Start();
}

void TForm1::OnDownloadEvent(QString& Msg)
{
    // This is a copy, so it stays usable below after stopDownload, which may destroy the thread
    // that sent the message.
    const QString word = Msg.trimmed();
    if (word == QStringLiteral("begin")) {
        Layout1Resize();
        downloadLayout->raise();
        downloadLayout->show();
        static_cast<QGraphicsOpacityEffect*>(Layout1->graphicsEffect())->setOpacity(0.5);
    } else if (word == QStringLiteral("workend") || word == QStringLiteral("error")) {
        downloadLayout->hide();
        ProgressBar1->setValue(0);
        static_cast<QGraphicsOpacityEffect*>(Layout1->graphicsEffect())->setOpacity(1);
        stopDownload();
        // A failed download leaves its partial for the next start; the pages open with the
        // packages that are present.
        if (word == QStringLiteral("error"))
            ShowInfoBox(NetworkFailure, PlatformCaption);
        ShowStatusText(InitialisingText);
        Timer1.Start();
    }
}

void TForm1::Timer2Timer()
{
    // Before "begin" and after the end there is nothing to show. isVisibleTo asks about the panel
    // relative to this window, so progress is still kept up while the window itself is hidden.
    if (!downloadLayout->isVisibleTo(this) || !FDownloadSrcThread)
        return;
    // The fraction is cut, not rounded: 0.456 gives 45. The caption is read back from the bar, so
    // the two always agree.
    ProgressBar1->setValue(int(FDownloadSrcThread->LoadingPercent() * 100));
    Text4->setText(QString::number(ProgressBar1->value()) + u'%');
}

void TForm1::Timer3Timer()
{
    QString text;
    QString problem;
    const TMarkerRead read = ReadMarkerFile(FSystemRunFile, text, problem);
    if (!problem.isEmpty())
        log(problem);
    // Unless a record was actually read, the tick ends here and the window is not brought forward.
    if (read != TMarkerRead::Read)
        return;
    const TLaunchRecord r = ParseLaunchRecord(text);
    // Only the user name decides: a record with the same name leaves school, role and page as they
    // are and just raises the window. A new name replaces the context and begins again as FormShow
    // does.
    if (r.UserName != FContext.CurrentUserName) {
        FContext.CurrentUserName = r.UserName;
        FContext.CurrentSchoolId = r.SchoolId;
        FContext.CurrentRoleId = r.RoleId;
        mapRole();
        PrepareDataFolder();
        if (FContext.CurrentRoleId == QStringLiteral("0"))
            CheckPackageVersions();
        else
            FHost->Show(lyt_chooseMode);
    }
    raise();
    activateWindow();
}

} // namespace homework
