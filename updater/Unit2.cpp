/*
 * Runs the update check window from start to end. FormCreate applies packages already downloaded,
 * starts the main client and asks the update service for its lists of files and servers; once the
 * server list ends, the versions are compared and the files needed go into MustUpgradeList. Timer1
 * then takes one file at a time, and each finished or abandoned download starts it again until the
 * list is empty. NowOpeFile, NowFileName and NowTreatLine describe the file in hand, and an empty
 * NowOpeFile means there is none. Finish writes the ready mark and ends the run; EndApplication
 * alone ends it without the mark.
 */
#include "updater/Unit2.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QScreen>

#include "common/localLine.h"
#include "common/zipPackage.h"
#include "platform/os/process.h"
#include "platform/os/singleInstance.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/fittedText.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/skin.h"
#include "platform/ui/windowPlacement.h"
#include "updater/launchWord.h"

namespace updater {

namespace {
const QColor PanelColour(0xB7, 0xD5, 0xE6);
const QColor PanelBorder(0x14, 0x92, 0xCB);
const QColor BannerColour(0xDF, 0x7B, 0x1D);

// All three times are in milliseconds.
constexpr int DownloadPause = 1000;
constexpr int BannerTime = 2000;
constexpr int IdleStep = 100;

// The panel that fills the window: light blue with a blue border.
class TPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), PanelColour);
        p.setPen(PanelBorder);
        // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height,
        // so the box is reduced to keep the right and bottom edges visible.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The notice banner: white text on orange at 90 % opacity, round corners.
class TBanner : public QWidget {
public:
    using QWidget::QWidget;
    QString Text = QStringLiteral("提示信息");

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = BannerColour;
        fill.setAlphaF(0.9);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        p.fillPath(path, fill);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, Text);
    }
};

// The label belongs to Parent, which deletes it. Vertical centring is added to whatever horizontal
// alignment is asked for.
QLabel* makeText(QWidget* Parent, const QRect& Box, Qt::Alignment Align, const QString& Text,
                 const QColor& Colour)
{
    auto* label = new QLabel(Text, Parent);
    QFont font = label->font();
    font.setPointSize(14);
    label->setFont(font);
    label->setGeometry(Box);
    label->setAlignment(Align | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Colour);
    label->setPalette(palette);
    return label;
}

// Text on Label in the window's 14 points, or in a smaller size that lets it fit the label's
// width: a long file name or a long speed line is read whole.
void setFittedText(QLabel* Label, const QString& Text)
{
    QFont font = Label->font();
    // The size returns to 14 before each fitting, because the previous text may have shrunk the
    // label's font and a shorter one should grow back.
    font.setPointSize(14);
    Label->setFont(FontToFit(font, Text, Label->width()));
    Label->setText(Text);
}

// The first field of Text cut at a blank, trimmed.
QString firstField(QString Text)
{
    QString field;
    GetHeadString(Text, u' ', field);
    return Trim(field);
}

// A name from the service that names no place outside its folder.
bool isConfinedName(const QString& Name)
{
    return !SafeJoin(QStringLiteral("/"), Name).isEmpty();
}

QString readTextFile(const QString& FileName)
{
    // A file that cannot be opened reads as empty text, so callers treat a missing file and an
    // empty one alike.
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeFileText(file.readAll());
}
} // namespace

TForm2::TForm2(const QString& Program, const TPlatformSettings& Settings, QWidget* Parent)
    : QWidget(Parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint),
      Book(Program), FSettings(Settings)
{
    // Subfolder and file names are appended to this path without a separator, so it has to end
    // with one.
    filepath = Book.ProgramFolder();
    BuildWindow();
    ApplySkin(this, filepath, QStringLiteral("Tolquin"));
    Timer1.setInterval(DownloadPause);
    // Single shot, so one start gives one download step; the next step is started when that
    // download ends.
    Timer1.setSingleShot(true);
    Timer2.setInterval(BannerTime);
    Timer3.setInterval(IdleStep);
    QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    QObject::connect(&Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
    QObject::connect(&Timer3, &QTimer::timeout, this, [this] { Timer3Timer(); });
}

TForm2::~TForm2()
{
    // The thread delivers to this window: it ends before the window goes.
    theDownloadThread.reset();
    theconnector.reset();
}

void TForm2::BuildWindow()
{
    setWindowTitle(QStringLiteral("Qelvar(检测升级中)"));
    setFixedSize(ClientWidth, ClientHeight);
    Panel = new TPanel(this);
    Panel->setGeometry(0, 0, ClientWidth, ClientHeight);
    // The line ends where the percentage begins, so a long file name never runs under it.
    Text1 = makeText(Panel, QRect(18, 12, 239, 22), Qt::AlignLeft,
                     QStringLiteral("检测升级中,请稍候..."), QColor(0xDC, 0x14, 0x3C));
    Text2 =
        makeText(Panel, QRect(257, 17, 65, 18), Qt::AlignRight, QStringLiteral("0%"), Qt::black);
    Text2->hide();
    ProgressBar1 = new QProgressBar(Panel);
    ProgressBar1->setGeometry(16, 37, 305, 25);
    // This range serves the idle movement of Timer3; a download replaces it with its own size.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    Text3 = makeText(Panel, QRect(16, 66, 303, 22), Qt::AlignRight, QString(), Qt::black);
    auto* banner = new TBanner(this);
    banner->setGeometry((ClientWidth - 406) / 2, (ClientHeight - 40) / 2, 406, 40);
    banner->hide();
    ssLayout = banner;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TForm2::FormCreate()
{
    // Folders, and no ready mark of an earlier run.
    for (const char* sub : {"temp", "configs"}) {
        // The loop leaves dirpath at the last folder, configs.
        dirpath = filepath + QLatin1String(sub);
        QDir().mkpath(dirpath);
    }
    QFile::remove(Book.ReadyPath());
    upgradeList.clear();
    MustUpgradeList.clear();
    ServerList.clear();
    NowDownServerIp.clear();
    // Only a default: the port in use is stored together with the host once a server accepts.
    NowDownServerPort = FSettings.DownloadPort;
    try {
        Book.LoadInstalledVersions();
    } catch (const Exception& e) {
        Book.WriteLog(QStringLiteral("installed list not read: ") + e.Message);
    }
    Timer3.start();
    // A package that cannot be applied must not stop the start: the main client still starts
    // and the service is still asked.
    try {
        // Done before the main client starts. Files downloaded later in this run are only recorded
        // through Book.RecordDownloadedPackage.
        Book.ApplyDownloadedPackages();
    } catch (const Exception& e) {
        Book.WriteLog(QStringLiteral("packages not applied: ") + e.Message);
    } catch (...) {
        Book.WriteLog(QStringLiteral("packages not applied"));
    }
    StartMainClient();
    ConnectToService();
}

void TForm2::StartMainClient()
{
    StartProgram(filepath, QStringLiteral("radiz"), {QString::fromUtf16(LaunchWord)});
}

void TForm2::ConnectToService()
{
    theconnector = std::make_unique<TServerMessage>(FSettings);
    // The handler is set before connecting, so an error raised during the connection attempt is
    // not missed.
    theconnector->OnLineOut = [this](int32_t Leading, const QString& Line) {
        TreatUpdateLine(Leading, Line);
    };
    theconnector->ServerName = FSettings.UpdateHost;
    theconnector->ServerPort = FSettings.UpdatePort;
    theconnector->ConnectTo();
}

QString TForm2::KnownUserName() const
{
    // The last user takes precedence. Otherwise the first field of the first line of
    // newaccount.txt is used, so "user7 abc" gives "user7", and with neither file the name stays
    // empty.
    const QString last = Trim(readTextFile(filepath + QStringLiteral("system/lastuser.txt")));
    if (!last.isEmpty())
        return last;
    const QString account = readTextFile(filepath + QStringLiteral("system/newaccount.txt"));
    if (Trim(account).isEmpty())
        return {};
    TStringList lines;
    lines.SetText(account);
    return lines.Count() > 0 ? firstField(lines[0]) : QString();
}

void TForm2::TreatUpdateLine(int32_t Leading, const QString& Line)
{
    // Empty lines do arrive: when the connector releases a greeting or challenge early, its late
    // carriage return is cut as an empty line.
    if (Line.isEmpty())
        return;
    const QString code = Line.left(6);
    switch (Leading) {
    case LineSocketError:
        // The link is closed but the connector is kept, since this code runs inside its callback.
        // An unreachable service still ends the run as finished, with the ready mark.
        theconnector->Disconnect();
        Finish();
        return;
    // A closed link does not end the run, because the window closes it itself once the lists are
    // in and then goes on downloading.
    case LineDisconnected:
    case 1:
        return;
    case 253:
        theconnector->Treate_IDN(Line);
        return;
    case 0: {
        const QString user = KnownUserName();
        theconnector->WriteTo(user.isEmpty() ? QStringLiteral("333332")
                                             : QStringLiteral("333332 ") + user);
        return;
    }
    default:
        break;
    }
    if (code == u"333337")
        ServerListStep(Line);
    else if (code == u"333334") {
        theconnector->Disconnect();
        Finish();
    } else if (code == u"333333")
        FileListStep(Line);
}

void TForm2::FileListStep(const QString& Line)
{
    QString rest = Line;
    QString code;
    GetHeadString(rest, u' ', code);
    const QString trimmed = Trim(rest);
    // "1" and "2" alone are list marks, not files. Unlike in the server list, they trigger nothing
    // here.
    if (trimmed.isEmpty() || trimmed == u"1" || trimmed == u"2")
        return;
    upgradeList.append(rest);
}

void TForm2::ServerListStep(const QString& Line)
{
    QString rest = Line;
    QString code;
    GetHeadString(rest, u' ', code);
    const QString trimmed = Trim(rest);
    if (trimmed == u"1")
        return;
    // Every text but the two marks is a server entry. "2" closes the list and starts the
    // comparison, so the file lines have to arrive before it.
    if (trimmed != u"2") {
        ServerList.append(rest);
        return;
    }
    CompareVersions();
    // The reply comes before the disconnection because WriteTo drops lines on an inactive link.
    // Three files to fetch give "400001 1 3", none gives "400001 0 0".
    theconnector->WriteTo(MustUpgradeList.isEmpty() ? QStringLiteral("400001 0 0")
                                                    : QStringLiteral("400001 1 ") +
                                                          QString::number(MustUpgradeList.size()));
    theconnector->Disconnect();
    // CompareVersions may already have finished the run or started Timer1; a second Finish returns
    // at once, and a second start merely restarts the pause.
    if (MustUpgradeList.isEmpty())
        Finish();
    else
        Timer1.start();
}

void TForm2::CompareVersions()
{
    if (upgradeList.isEmpty()) {
        Finish();
        return;
    }
    // With nothing recorded as installed there is nothing to compare, so the whole list is
    // fetched.
    if (Book.CurrentVersionList.Count() == 0) {
        MustUpgradeList = upgradeList;
        Timer1.start();
        return;
    }
    MustUpgradeList.clear();
    try {
        for (const QString& listed : upgradeList) {
            if (Trim(listed).isEmpty())
                continue;
            QString fields = listed;
            QString name;
            QString listedVersion;
            GetHeadString(fields, u' ', name);
            GetHeadString(fields, u' ', listedVersion);
            name = Trim(name);
            // StrToInt throws on a version that is not a number, which leaves the whole loop;
            // files already found newer stay in the list.
            const int32_t version = StrToInt(Trim(listedVersion));
            // Stays true when no installed line has this name, so a file not yet installed is
            // fetched.
            bool newer = true;
            for (const QString& stored : Book.CurrentVersionList.Lines()) {
                QString decoded = DecodeLocalLine(stored);
                if (Trim(decoded).isEmpty())
                    continue;
                QString installedName;
                QString installedVersion;
                GetHeadString(decoded, u' ', installedName);
                GetHeadString(decoded, u' ', installedVersion);
                if (Trim(installedName).compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                // Only a strictly higher version counts: with 12 installed, 13 is fetched and 12
                // is not. The first line with a matching name decides, and later ones are not
                // read.
                newer = version > StrToInt(Trim(installedVersion));
                break;
            }
            if (newer)
                MustUpgradeList.append(listed);
        }
    } catch (const EConvertError&) {
        // A version that is not a number ends the comparison at its file.
    }
}

void TForm2::Timer1Timer()
{
    Timer1.stop();
    // The idle movement must stop, since from here the bar shows the download.
    Timer3.stop();
    try {
        while (true) {
            if (MustUpgradeList.isEmpty()) {
                Finish();
                return;
            }
            // The file leaves the list before it is tried, so a failed one is not attempted again
            // and the loop always comes to an end.
            NowTreatLine = MustUpgradeList.takeFirst();
            const TVersionRecord record = TVersionRecord::Cut(NowTreatLine);
            NowOpeFile = record.Name;
            ShowDownloading(NowOpeFile);
            NowFileName = Book.PackagePath(NowOpeFile);
            theRomoteFileName = record.RemoteName;
            // A name that would leave temp/ or the program folder is neither fetched nor
            // written.
            if (!NowFileName.isEmpty() && !Book.DestinationFolder(record.Destination).isEmpty() &&
                isConfinedName(theRomoteFileName))
                break;
            Book.WriteLog(QStringLiteral("refused listed file: ") + NowTreatLine);
            ForgetCurrentFile();
        }
        if (NowDownServerIp.isEmpty() && ServerList.isEmpty()) {
            // Files but no server to fetch them from: the run ends as finished.
            Finish();
            return;
        }
        // The server that accepted last is kept for the following files; a new one is drawn only
        // when none is stored.
        QString host = NowDownServerIp;
        int32_t port = NowDownServerPort;
        if (host.isEmpty() && !TakeRandomServer(host, port)) {
            Finish();
            return;
        }
        if (theDownloadThread && theDownloadThread->Connected()) {
            ResetProgress();
            RequestCurrentFile();
        } else {
            // No thread yet, or its connection was closed by a broken transfer: the server's
            // acceptance leads to the request.
            ConnectDownloadServer(host, port);
        }
    } catch (...) {
        // The download step swallows its errors.
    }
}

void TForm2::ShowDownloading(const QString& FileName)
{
    setFittedText(Text1, QStringLiteral("正在下载 ") + FileName);
}

bool TForm2::TakeRandomServer(QString& Host, int32_t& Port)
{
    // The qualified name is needed because this member hides the namespace function of the same
    // name. bounded gives 0 to Bound less one, which is the range the function expects.
    return updater::TakeRandomServer(
        ServerList, [](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); }, Host,
        Port);
}

void TForm2::ConnectDownloadServer(const QString& Host, int32_t Port)
{
    if (!theDownloadThread) {
        theDownloadThread = std::make_unique<TDownloadThread>(FSettings);
        // The window owns the thread through theDownloadThread, so a thread deleting itself would
        // be deleted twice.
        theDownloadThread->FreeOnTerminate = false;
        // Clean is called after each file, and the connection has to survive it for the next
        // request.
        theDownloadThread->DisconnectOnClean = false;
        theDownloadThread->OnSendOut = [this](int32_t Head, const QString& Msg) {
            OnDownloadMessage(Head, Msg);
        };
        theDownloadThread->SetIPAndPort(Host, Port);
        theDownloadThread->ConnecteTo();
        theDownloadThread->start();
        return;
    }
    // The thread is already running with its handler in place, so only the server changes. A
    // failed attempt comes back as message 1 with "0" and leads to the next server.
    theDownloadThread->SetIPAndPort(Host, Port);
    theDownloadThread->ConnecteTo();
}

void TForm2::ResetProgress()
{
    ProgressBar1->setValue(0);
    Text2->setText(QStringLiteral("0%"));
    Text3->clear();
    Panel->show();
    // Painted at once instead of waiting for the event loop, so the previous file's figures are
    // gone before the request.
    Panel->repaint();
}

void TForm2::RequestCurrentFile()
{
    if (theDownloadThread)
        theDownloadThread->StartToDownloadFile(theRomoteFileName, NowFileName, QString(), 0, true);
}

void TForm2::OnDownloadMessage(int32_t Head, const QString& Msg)
{
    // Any message from the thread ends the idle movement, which would otherwise overwrite the real
    // progress.
    Timer3.stop();
    switch (Head) {
    case 1:
        if (Msg == u"1") {
            NowDownServerIp = theDownloadThread->ServerHost();
            NowDownServerPort = theDownloadThread->ServerPort();
            // A provisional range until message 4 brings the total size.
            ProgressBar1->setRange(0, 1);
            ProgressBar1->setValue(0);
            Text2->setText(QStringLiteral("0%"));
            Text3->clear();
            Panel->show();
            Panel->repaint();
            RequestCurrentFile();
        } else {
            // The refused server was taken off ServerList when drawn, so the attempts run out with
            // the list. The file in hand is kept and requested from the next server that accepts.
            NowDownServerIp.clear();
            QString host;
            int32_t port = 0;
            if (TakeRandomServer(host, port))
                ConnectDownloadServer(host, port);
            else
                EndApplication(); // every download server failed: no ready mark
        }
        return;
    case 2:
    case 3:
        GiveUpFile();
        return;
    case 4:
        // Text that is not a number gives a maximum of 0, for which DownloadPercentText returns
        // nothing and the percentage stays as it was.
        ProgressBar1->setMaximum(StrToIntDef(Msg, 0));
        return;
    case 5: {
        const int32_t held = StrToIntDef(Msg, 0);
        // A progress bar ignores values above its maximum, so the count is capped. 25000 of 200000
        // bytes gives 1250 hundredths, shown as "12.5%".
        ProgressBar1->setValue(std::min(held, ProgressBar1->maximum()));
        const QString percent = DownloadPercentText(held, ProgressBar1->maximum());
        if (!percent.isEmpty()) {
            Text2->setText(percent);
            Text2->show();
        }
        return;
    }
    case 6:
        // The thread has already saved the file under NowFileName, so its buffers can be emptied.
        theDownloadThread->Clean();
        ProgressBar1->setValue(0);
        if (NowOpeFile.isEmpty())
            return;
        try {
            // Must come before ForgetCurrentFile, which clears the line being recorded. A failure
            // here is logged and the next file is still fetched.
            Book.RecordDownloadedPackage(NowTreatLine);
        } catch (const Exception& e) {
            Book.WriteLog(QStringLiteral("download not recorded: ") + e.Message);
        }
        ForgetCurrentFile();
        ProgressBar1->setValue(0);
        Timer1.start();
        return;
    case 7:
        setFittedText(Text3, DownloadSpeedText(Msg));
        return;
    default:
        return;
    }
}

void TForm2::GiveUpFile()
{
    // A further error for a file already given up changes nothing and does not start Timer1 a
    // second time.
    if (NowOpeFile.isEmpty())
        return;
    theDownloadThread->Clean();
    // Whatever stands under the package's name goes, so a file that was given up is not left in
    // place.
    if (!NowFileName.isEmpty())
        QFile::remove(NowFileName);
    Book.WriteLog(QStringLiteral("download given up: ") + NowOpeFile);
    ForgetCurrentFile();
    ProgressBar1->setValue(0);
    // The remaining files are still tried; if the link was closed, the next step connects again.
    Timer1.start();
}

void TForm2::ForgetCurrentFile()
{
    NowOpeFile.clear();
    NowFileName.clear();
    NowTreatLine.clear();
}

void TForm2::Timer2Timer()
{
    // Timer2 repeats, so it is stopped at its first tick and the banner is hidden once.
    Timer2.stop();
    ssLayout->hide();
}

void TForm2::Timer3Timer()
{
    // Moves the bar in steps of 10 while nothing is downloading: with a maximum of 100 it goes
    // from 0 to 100, and the next step, 110, returns it to 0.
    int value = ProgressBar1->value() + 10;
    if (value > ProgressBar1->maximum())
        value = 0;
    ProgressBar1->setValue(value);
}

void TForm2::Finish()
{
    // Several paths can reach the end of one run, and this test keeps the ready mark and the
    // owner's call to a single time.
    if (FEnded)
        return;
    setFittedText(Text1, QStringLiteral("升级检测完成"));
    try {
        Book.WriteReadyMark();
    } catch (const Exception& e) {
        // A mark that cannot be written is logged, and the run ends all the same.
        Book.WriteLog(QStringLiteral("ready mark not written: ") + e.Message);
    }
    EndApplication();
}

void TForm2::EndApplication()
{
    if (FEnded)
        return;
    // Set before the owner is called, so a call back into Finish or EndApplication returns at
    // once.
    FEnded = true;
    // No further download step may begin once the run has ended.
    Timer1.stop();
    Timer3.stop();
    if (OnEndApplication)
        OnEndApplication();
}

int RunUpdater(const QString& Program)
{
    QCoreApplication::setApplicationName(QStringLiteral("Qelvar升级检测"));
    TSingleInstance instance(QStringLiteral("Tolquin"), Program);
    if (!instance.Acquire()) {
        MessageDlg(QStringLiteral("Qelvar升级检测程序已经运行!"), TMsgButtons::OK,
                   QStringLiteral("提示"));
        return 0;
    }
    TForm2 form(Program, TPlatformSettings::Load(Program));
    // Set before FormCreate, which can already end the run. quit has no effect on a message loop
    // that has not started, so Ended is checked before exec.
    form.OnEndApplication = [] { QCoreApplication::quit(); };
    ShowNormalWindow(form);
    form.FormCreate();
    // A run that ended inside the start sequence needs no message loop.
    if (form.Ended())
        return 0;
    return QApplication::exec();
}

} // namespace updater
