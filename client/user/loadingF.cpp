/*
 * Shows a loading screen that begins with a fixed text and gains a background and an animation
 * from a package on disk. LoadFile finds the package, asks the server about its version, and then
 * draws through DrawBj or starts a download through downLoadDatFile. The download reports to
 * DownloadThreadMessage, where message 6 marks the file as fetched and runs LoadFile again.
 * Painting shows whatever sprite list DrawBj last put in place. The host sets the server fields
 * before LoadFile, since they are read when a request is made.
 */
#include "client/user/loadingF.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <algorithm>
#include <exception>

#include "client/user/homeFailures.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/streams.h"
#include "platform/ui/messageBox.h"

namespace {

const QString LoadingPackage = QStringLiteral("loading.dat");
const QString LoadingRemote = QStringLiteral("dat/loading.dat");

} // namespace

// The Post and Get callbacks are moved out of Requests into FServices. The download panel is
// created after Layout1, so it stacks above it, and stays hidden until a download starts.
TLoadingF1::TLoadingF1(const TPlatformSettings& Settings, THomeShared& Shared, QWidget* AOwner,
                       THomeRequests Requests, THomeClock Clock)
    : QWidget(AOwner), FSettings(Settings), FShared(Shared),
      FServices(Shared, std::move(Requests.Post), std::move(Requests.Get)), FClock(std::move(Clock))
{
    resize(DesignWidth, DesignHeight);
    Layout1 = new QWidget(this);
    PaintBox1 = new THomePaintBox(Layout1);
    PaintBox1->OnPaint = [this](QPainter& c) { PaintBox1Paint(c); };
    Text1 = new QLabel(QStringLiteral("正在努力加载中..."), Layout1);
    QFont font = SizedFont(26, QStringLiteral("Tahoma"));
    font.setBold(true);
    Text1->setFont(font);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::WindowText, QColor(0x21, 0xD2, 0x0D));
    Text1->setPalette(pal);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Text1->resize(257, 57);

    downloadLayout = new QWidget(this);
    downloadCaption = new QLabel(QStringLiteral("更新中,请稍侯..."), downloadLayout);
    ProgressBar1 = new QProgressBar(downloadLayout);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    downloadPercent = new QLabel(QStringLiteral("0%"), downloadLayout);
    downloadLayout->hide();

    // Started last, once the paint box that the handler repaints exists.
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer1.Start();
}

TLoadingF1::~TLoadingF1()
{
    // The draw thread holds a pointer to PaintBox1, which the QWidget base deletes later, so the
    // thread is stopped first. The download goes next, because its handler captures this screen.
    FrameClose();
    FRetired.Retire(TestDThread);
    FRetired.Clear();
}

// Text1 is not moved on a resize; LoadFile centres it.
void TLoadingF1::resizeEvent(QResizeEvent*)
{
    Layout1->setGeometry(rect());
    PaintBox1->setGeometry(Layout1->rect());
    layoutDownloadPanel();
}

void TLoadingF1::layoutDownloadPanel()
{
    const int w = 431;
    const int h = 58;
    // Centred, 20 pixels above the bottom edge: a 570 by 429 screen puts the panel at x 69, y 351.
    downloadLayout->setGeometry((width() - w) / 2, height() - h - 20, w, h);
    downloadCaption->setGeometry(10, 0, 200, 24);
    ProgressBar1->setGeometry(10, 28, w - 80, 16);
    downloadPercent->setGeometry(w - 64, 24, 60, 24);
}

void TLoadingF1::LoadFile()
{
    HomeReported("TLoadingF1.LoadFile error", [&] {
        filepath = ProgramFolder.isEmpty() ? ::ProgramFolder() : NormalizeSlashes(ProgramFolder);
        if (!filepath.endsWith(u'/'))
            filepath += u'/';
        dirpath = filepath + QStringLiteral("myhome/");
        QDir().mkpath(dirpath);
        // Centred, then lowered by 100 to clear the animation: at 570 by 429 the text lands at
        // 156, 286.
        Text1->move((width() - Text1->width()) / 2, (height() - Text1->height()) / 2 + 100);
        const QString local = dirpath + LoadingPackage;
        // A package that has just arrived is drawn whatever the server says of it, so a
        // server that keeps announcing a newer one does not start download after download.
        const bool fetched = FFetched;
        // Cleared before any return below, so one finished download excuses one version check
        // only.
        FFetched = false;
        // With no local package there is nothing to draw; message 6 calls LoadFile again when the
        // file has come.
        if (!QFile::exists(local)) {
            downLoadDatFile(LoadingRemote, local);
            return;
        }
        UpPackage(local, testZipFile);
        const QString reply = GetHomeFileVersion(-2, testZipFile->version);
        // Only the reply "less" leads to a download. Anything else, including the empty string
        // returned after an exception, draws the package on disk.
        if (reply != QLatin1String("less") || fetched) {
            DrawBj();
            return;
        }
        // "ok" means the download was started, not finished, so the older package is drawn
        // meanwhile if its file list can be had.
        if (downLoadDatFile(LoadingRemote, local) == QLatin1String("ok") &&
            testZipFile->getFileList())
            DrawBj();
    });
}

QString TLoadingF1::GetHomeFileVersion(int32_t a, int32_t b)
{
    try {
        // Copied on every call because the host may set ServerLink after construction.
        FServices.ServerLink = ServerLink;
        return FServices.GetHomeFileVersion(a, b);
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral("GetHomeFileVersion error"));
        return QString();
    }
}

QString TLoadingF1::downLoadDatFile(const QString& RemoteName, const QString& LocalName)
{
    // Stays "error" unless the lambda reaches its last step.
    QString result = QStringLiteral("error");
    HomeReported("downLoadDatFile error", [&] {
        FRemoteName = DownLoadServerDir + RemoteName;
        FLocalName = LocalName;
        // A thread already held is kept: a second call then changes only the names and resets the
        // panel.
        if (!TestDThread) {
            TestDThread = std::make_unique<updater::TDownloadThread>(FSettings);
            TestDThread->FreeOnTerminate = false;
            TestDThread->OnSendOut = [this, thread = TestDThread.get()](int32_t Head,
                                                                        const QString& Msg) {
                // A message from a thread that is no longer the current one is dropped.
                if (TestDThread.get() == thread)
                    DownloadThreadMessage(Head, Msg);
            };
            TestDThread->SetIPAndPort(DownLoadServerIp, FSettings.DownloadPort);
            TestDThread->ConnecteTo();
            TestDThread->start();
        }
        ProgressBar1->setValue(0);
        downloadPercent->setText(QStringLiteral("0%"));
        layoutDownloadPanel();
        downloadLayout->show();
        downloadLayout->raise();
        result = QStringLiteral("ok");
    });
    return result;
}

void TLoadingF1::DownloadThreadMessage(int32_t Head, const QString& Text)
{
    if (!TestDThread)
        return;
    switch (Head) {
    case 1:
        // The file is asked for once the server has accepted the connection; a refused one
        // ends the download, and the screen stays as it is.
        if (Text == u"1") {
            // The names are read only now, so the latest call of downLoadDatFile decides what is
            // fetched.
            TestDThread->StartToDownloadFile(FRemoteName, FLocalName, QString(), 0, true);
            return;
        }
        // This runs inside the thread object's own OnSendOut, so the object is handed to FRetired
        // rather than reset on the spot.
        FRetired.Retire(TestDThread);
        downloadLayout->hide();
        return;
    case 2:
    case 3:
        FRetired.Retire(TestDThread);
        downloadLayout->hide();
        return;
    case 4: {
        bool ok = false;
        const int total = Text.trimmed().toInt(&ok);
        // An unreadable or negative total becomes 0, and a range of 0 to 0 makes Qt show a busy
        // bar without a percentage.
        ProgressBar1->setRange(0, ok ? std::max(total, 0) : 0);
        return;
    }
    case 5: {
        bool ok = false;
        const int held = Text.trimmed().toInt(&ok);
        if (!ok)
            return;
        // Capped at the maximum, because QProgressBar ignores a value outside its range.
        ProgressBar1->setValue(std::min(held, ProgressBar1->maximum()));
        const QString percent = updater::DownloadPercentText(held, ProgressBar1->maximum());
        if (!percent.isEmpty())
            downloadPercent->setText(percent);
        return;
    }
    case 6:
        // Retired before LoadFile, which may call downLoadDatFile and needs TestDThread empty
        // there to start a new thread.
        FRetired.Retire(TestDThread);
        downloadPercent->setText(QStringLiteral("100%"));
        downloadLayout->hide();
        FFetched = true;
        LoadFile();
        return;
    default:
        return;
    }
}

QByteArray TLoadingF1::member(const QString& Name) const
{
    TMemoryStream stream;
    // Throws when no package has been read or it lacks Name, so DrawBj stops before it replaces
    // the shown list.
    if (!testZipFile || !testZipFile->LoadFileFromPackage(Name, stream))
        throw Exception(QStringLiteral("no member ") + Name);
    return stream.Bytes();
}

void TLoadingF1::DrawBj()
{
    HomeReported("TLoadingF1.DrawBj", [&] {
        // The new pictures replace the shown ones only once they are all read.
        TSpriteList list;
        auto bg = std::make_unique<TImgLoader>(FClock);
        bg->ImgId = 1;
        bg->ImgWidth = float(PaintBox1->width());
        bg->ImgHeight = float(PaintBox1->height());
        bg->ImgVisible = true;
        if (!bg->SetImage(member(QStringLiteral("bg.png"))))
            throw Exception(QStringLiteral("bg.png"));
        list.Add(QStringLiteral("0"), std::move(bg));
        auto a = std::make_unique<TImgLoader>(FClock);
        a->ImgWidth = AnimationWidth;
        a->ImgHeight = AnimationHeight;
        // Centred and raised by 30: a 570 by 429 screen gives 158.5, 87.
        a->ImgPositionX = float((width() - AnimationWidth) / 2.0);
        a->ImgPositionY = float((height() - AnimationHeight) / 2.0 - 30);
        a->ImgVisible = true;
        a->ImgIsAnimation = true;
        a->ImgIsLoop = true;
        a->ImgAniInterval = 200;
        for (int i = 1; i <= 2; ++i)
            if (!a->SetImages(member(QStringLiteral("dg_%1.png").arg(i))))
                throw Exception(QStringLiteral("dg_%1.png").arg(i));
        a->Start();
        TImgLoader* animation = list.Add(QStringLiteral("2"), std::move(a));
        theImgStreamList = std::move(list);
        // A plain pointer to a sprite the list owns; it is renewed together with the list.
        theImgAttr = animation;
        PaintBox1->Repaint();
    });
}

void TLoadingF1::PaintBox1Paint(QPainter& Canvas)
{
    Ratio = 1;
    try {
        PaintSpriteList(Canvas, theImgStreamList, Ratio, false);
    } catch (const std::exception&) {
        // The repaints come many times a second, so a failing paint is reported once in the
        // screen's life.
        if (FPaintReported)
            return;
        FPaintReported = true;
        // A box inside a paint would paint again: it comes once the paint has returned.
        QMetaObject::invokeMethod(
            &FContext, [] { ShowMessage(QStringLiteral("TLoadingF1.PaintBox1Paint")); },
            Qt::QueuedConnection);
    }
}

void TLoadingF1::Timer1Timer()
{
    PaintBox1->Repaint();
}

// Stops both sources of repaints. Calling it again does no harm to the draw thread, as
// StopDrawThread returns at once when there is none.
void TLoadingF1::FrameClose()
{
    StopDrawThread();
    Timer1.Stop();
}

void TLoadingF1::StratDrawThread()
{
    // A running thread is kept; one that has ended is replaced by a new object.
    if (theThread && theThread->Running())
        return;
    theThread = std::make_unique<THomeDrawThread>(FShared.ScenePainting, RepaintPeriod);
    theThread->thePaintBox = PaintBox1;
    theThread->Start();
}

void TLoadingF1::StopDrawThread()
{
    if (!theThread)
        return;
    theThread->Stop();
    theThread.reset();
}
