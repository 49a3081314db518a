/*
 * Starts the child programs out of the program folder, passes a fresh record to one that already
 * runs, and downloads the package of one that is missing. A launcher builds a backquote-joined
 * record, then writes a marker file, starts a process, or asks the user and calls RepairProgram.
 * The repair collects package lines and download servers from the update service, a download
 * thread fetches the archive, and InstallRepairedProgram unpacks it and starts the child. Those
 * steps run through callbacks, so NowUpdatefilename, NowBisaiString, NowCgString and NowRoomId
 * carry what the final start needs. Finished connectors and threads are parked in lists and freed
 * later from the event loop.
 */
#include "client/shell/childPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

#include "client/shell/main.h"
#include "common/myUtils.h"
#include "platform/os/process.h"
#include "platform/os/zipArchive.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/windowPlacement.h"
#include "updater/updateBook.h"

// The last two values are Secret and InProgramFolder: Velcaro starts without the password and with
// the program folder as its working folder.
const TChildProgram ChildVelcaro{u"Velcaro", u"Velcaro.zip",
                                 u"平台作业对应文件丢失，是否立即修复？", false, true};
const TChildProgram ChildOstelin{u"Ostelin", u"Ostelin.zip",
                                 u"Dravik助手对应文件丢失，是否立即修复？", true, false};
// The one entry with both flags set: it takes the password and also starts in the program folder.
const TChildProgram ChildMarvesk{u"Marvesk", u"Marvesk.zip", u"平台比赛文件丢失，是否立即修复？",
                                 true, true};
const TChildProgram ChildPindrel{u"Pindrel", u"Pindrel.zip", u"闯关夺宝文件丢失，是否立即修复?",
                                 false, true};
const TChildProgram ChildSabrune{u"Sabrune", u"Sabrune.zip",
                                 u"语音教室对应文件丢失，是否立即修复？", true, false};
// The null question fits a child that StartChatTool repairs without asking, so this entry is not
// one to pass to AskRepair.
const TChildProgram ChildHistory{u"history", u"history.zip", nullptr, false, true};

namespace {

// Shown when the update service cannot be reached, when no download server is left to try, and
// when the archive is absent or cannot be unpacked.
const QString FailureText = QStringLiteral("数据获取失败!请检查网络连接!!");
// The update service's list ended without the package asked for.
const QString NoPackageText = QStringLiteral("服务器上没有找到该程序的安装包，无法修复！");

// Joins the values with backquotes; an empty value keeps its place. {"ann", "", "7"} gives
// "ann``7", and with Trailing "ann``7`".
QString Fields(std::initializer_list<QString> Values, bool Trailing)
{
    QString out;
    bool first = true;
    for (const QString& v : Values) {
        // The separator depends on the flag, not on out being empty, so an empty first value still
        // gets its backquote and later fields do not shift.
        if (!first)
            out += u'`';
        out += v;
        first = false;
    }
    return Trailing ? out + u'`' : out;
}

} // namespace

// The result points at one of the constants above, so the caller must not free it and has to test
// for null.
const TChildProgram* ChildProgram(const QString& Name)
{
    for (const TChildProgram* c :
         {&ChildVelcaro, &ChildOstelin, &ChildMarvesk, &ChildPindrel, &ChildSabrune, &ChildHistory})
        if (Name.compare(QString::fromUtf16(c->Name), Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

// User "ann", school 12 and role 6 give "ann`12`6`".
QString VelcaroRecord(const QString& UserName, int32_t SchoolId, int32_t RoleId)
{
    return Fields({UserName, QString::number(SchoolId), QString::number(RoleId)}, true);
}

// The record still ends in a backquote: it is the separator before the empty password field, not a
// trailing one. "ann", "North" and "Ann" give "ann`North`Ann`".
QString OstelinRecord(const QString& UserName, const QString& SchoolName, const QString& ShownName)
{
    return Fields({UserName, SchoolName, ShownName, QString()}, false);
}

// EnterFields is put in front with no separator added, so it must bring its own closing backquote.
// "host`9000`17`" with user ann, score 50, user id 8, role 2 and school 12 gives
// "host`9000`17`ann``50`8`2`12`".
QString MarveskRecord(const QString& EnterFields, const QString& UserName, int32_t Score,
                      int32_t UserId, int32_t RoleId, int32_t SchoolId)
{
    return EnterFields +
           Fields({UserName, QString(), QString::number(Score), QString::number(UserId),
                   QString::number(RoleId), QString::number(SchoolId)},
                  true);
}

// RoomPart goes in unchanged as the last value, so the fields inside it directly follow the empty
// password field.
QString SabruneRecord(const QString& UserName, const QString& AliasName, const QString& RoomPart)
{
    return Fields({UserName, AliasName, QString(), RoomPart}, false);
}

// Leaves the old record untouched on failure: until the rename, the work is done on the temporary
// file, which auto-remove deletes on the early returns.
bool WriteMarkerFile(const QString& FileName, const QString& Record)
{
    // The result is not tested here, because a folder that could not be made shows up as a failed
    // open below.
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    // A temporary file is made with mode 0600 and renamed over the old record in one step.
    QTemporaryFile file(FileName + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // Encoding comes first so that the length compared with the write's result is counted in
    // bytes, not characters.
    const QByteArray line = StringToAnsi(Record) + "\r\n";
    // The flush pushes buffered bytes out before the rename, so a write error is noticed while the
    // old record still stands.
    if (file.write(line) != line.size() || !file.flush())
        return false;
    file.close();
    // On POSIX systems std::rename replaces an existing target, which QFile::rename would refuse
    // to do.
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(FileName).constData()) != 0)
        return false;
    // The file now lives under its final name, so the temporary object must no longer try to
    // remove it when it goes out of scope.
    file.setAutoRemove(false);
    return true;
}

// "Velcaro.zip" gives "VELCARO"; a name without a full stop is returned whole, in capitals.
QString PackageBaseName(const QString& Name)
{
    return Name.section(u'.', 0, 0).toUpper();
}

// Returns the whole line and not just the name, because StartRepairDownload later cuts the remote
// name out of it too.
QString RepairPackageLine(const QStringList& UpgradeList, const QString& PackageName)
{
    const QString wanted = PackageBaseName(PackageName);
    for (const QString& line : UpgradeList) {
        if (Trim(line).isEmpty())
            continue;
        // CutFirstField shortens the text it is given, so it works on a copy and the line itself
        // can be returned intact.
        QString rest = line, name;
        CutFirstField(rest, u' ', name);
        if (PackageBaseName(Trim(name)) == wanted)
            return line;
    }
    return {};
}

// --- The form's side --------------------------------------------------------------------------

void TForm2::BuildRepairPanel()
{
    // The panel is a child of the form, and its labels, button and bar are children of the panel,
    // so Qt deletes them with their parents.
    bgLayout = new QWidget(this);
    bgLayout->setObjectName(QStringLiteral("bgLayout"));
    bgLayout->setAutoFillBackground(true);
    MarkLayered(bgLayout); // the download's progress, over the page
    bgLayout->resize(420, 110);
    auto* panel = new QVBoxLayout(bgLayout);
    auto* top = new QHBoxLayout;
    Text22 = new QLabel(QStringLiteral("软件下载中,请稍候..."), bgLayout);
    Image47 = new QPushButton(QStringLiteral("×"), bgLayout);
    Image47->setObjectName(QStringLiteral("Image47"));
    Image47->setFlat(true);
    top->addWidget(Text22, 1);
    top->addWidget(Image47);
    panel->addLayout(top);
    ProgressBar2 = new QProgressBar(bgLayout);
    // A range of 0 to 0 would make QProgressBar show its busy animation; 0 to 1 gives an empty bar
    // until download event 4 brings the real size.
    ProgressBar2->setRange(0, 1);
    ProgressBar2->setValue(0);
    ProgressBar2->setTextVisible(false);
    panel->addWidget(ProgressBar2);
    auto* bottom = new QHBoxLayout;
    // Text24 takes the speed text of event 7, Text23 the percentage of event 5.
    Text24 = new QLabel(bgLayout);
    Text23 = new QLabel(QStringLiteral("0%"), bgLayout);
    bottom->addWidget(Text24, 1);
    bottom->addWidget(Text23);
    panel->addLayout(bottom);
    bgLayout->hide();
    connect(Image47, &QPushButton::clicked, this, &TForm2::Image47Click);
}

// This form of the path serves the test for a running child; ChildExists and StartChild use
// filepath as it stands.
QString TForm2::ChildPath(const QString& Name) const
{
    // The running programs report their files by canonical path.
    const QString folder = QFileInfo(filepath).canonicalFilePath();
    // canonicalFilePath gives an empty string for a folder that does not exist; the plain path is
    // used then.
    return ProgramExecutable(folder.isEmpty() ? filepath : folder, Name);
}

// A folder that happens to bear the executable's name does not count as the program.
bool TForm2::ChildExists(const QString& Name) const
{
    return QFileInfo(ProgramExecutable(filepath, Name)).isFile();
}

// Password matters only for a child whose Secret flag is set; for the others it is ignored, so
// callers may leave it out.
void TForm2::StartChild(const TChildProgram& Child, const QString& Record, const QString& Password)
{
    TProgramStart start;
    start.Executable = ProgramExecutable(filepath, QString::fromUtf16(Child.Name));
    // The whole record is one argument, so spaces in a user or school name cannot split it.
    start.Arguments = QStringList{Record};
    start.WorkingFolder = Child.InProgramFolder ? filepath : QDir::currentPath();
    // Starts are fire-and-forget: the client neither waits for nor watches a child.
    if (Child.Secret)
        StartDetachedWithSecret(start, Password);
    else
        StartDetached(start);
}

// On yes this only sets the repair going. The child itself is started later by
// InstallRepairedProgram, once the archive has arrived and been unpacked.
void TForm2::AskRepair(const TChildProgram& Child)
{
    if (MessageDlg(QString::fromUtf16(Child.Question), TMsgButtons::YesNo) == mrYes)
        RepairProgram(QString::fromUtf16(Child.Package));
}

// Tries the roads in a fixed order: a running child gets the record through MarkerFile, an
// installed one is started, and a missing one is offered for repair. MarkerFile is relative and is
// appended to filepath without a separator, so filepath must end in one.
void TForm2::CommonStart(const TChildProgram& Child, const QString& Record,
                         const QString& MarkerFile, const QString& Password)
{
    const QString name = QString::fromUtf16(Child.Name);
    // Only this install's child counts: another install's polls another folder's file.
    if (IsProgramRunning(ChildPath(name))) {
        const bool written = WriteMarkerFile(filepath + MarkerFile, Record);
        // Only the game marker file touches the pipe; a homework record leaves a waiting password
        // alone. If the record could not be written, the pipe is stopped, so no password is
        // offered for a record that did not arrive.
        if (MarkerFile == QString::fromUtf16(GameMarkerFile)) {
            // The record with the empty password waits for Marvesk; any other replaces it.
            if (written && Child.Secret)
                SecretPipe.Serve(filepath, name, Password);
            else
                SecretPipe.Stop();
        }
        return;
    }
    if (ChildExists(name)) {
        StartChild(Child, Record, Password);
        return;
    }
    AskRepair(Child);
}

void TForm2::StartVelcaro()
{
    // Role 6 is the parent account, as the message tells the user; it is turned away before a
    // record is written or a process started.
    if (selfRoleid == 6) {
        MessageDlg(QStringLiteral("家长帐号，该功能已被禁用！"), TMsgButtons::OK);
        return;
    }
    CommonStart(ChildVelcaro, VelcaroRecord(selfUsername, selfSchoolid, selfRoleid),
                QString::fromUtf16(HomeworkMarkerFile));
}

void TForm2::StartMarvesk(const QString& EnterFields)
{
    // The record is kept in a member because a missing Marvesk is started from it after the
    // repair, long after this call has returned.
    NowBisaiString =
        MarveskRecord(EnterFields, selfUsername, myScore, selfUserId, selfRoleid, selfSchoolid);
    CommonStart(ChildMarvesk, NowBisaiString, QString::fromUtf16(GameMarkerFile), selfPassword);
}

// Takes the same three roads as CommonStart, but a repair also needs the record stored, since
// InstallRepairedProgram starts Pindrel from NowCgString.
void TForm2::StartPindrel(const QString& Record)
{
    const QString name = QString::fromUtf16(ChildPindrel.Name);
    if (IsProgramRunning(ChildPath(name))) {
        WriteMarkerFile(filepath + QString::fromUtf16(GameMarkerFile), Record);
        // Marvesk and Pindrel share one marker file, so this record has replaced any Marvesk
        // record, and the password waiting for that one is withdrawn.
        SecretPipe.Stop();
        return;
    }
    if (ChildExists(name)) {
        StartChild(ChildPindrel, Record);
        return;
    }
    if (MessageDlg(QString::fromUtf16(ChildPindrel.Question), TMsgButtons::YesNo) == mrYes) {
        NowCgString = Trim(Record);
        RepairProgram(QString::fromUtf16(ChildPindrel.Package));
    }
}

void TForm2::OpenChatTool()
{
    if (ChatToolOnline) {
        // The length is given explicitly because the second byte is zero and would end a plain C
        // string after one byte.
        QueueFrameForChatTool(QByteArray("\x01\x00\x62", 3));
        return;
    }
    if (!ChildExists(QString::fromUtf16(ChildOstelin.Name))) {
        AskRepair(ChildOstelin);
        return;
    }
    StartChatTool();
}

// Does not test for the executable itself: OpenChatTool does so before calling, and
// InstallRepairedProgram calls it after unpacking the package.
void TForm2::StartChatTool()
{
    StartChild(ChildOstelin,
               OstelinRecord(myUserName, GetSchoolName(QString::number(selfSchoolid)),
                             Hall.SelfInfo.ShownName),
               selfPassword);
    // The game-history program the chat tool starts comes without asking.
    if (!ChildExists(QString::fromUtf16(ChildHistory.Name)))
        RepairProgram(QString::fromUtf16(ChildHistory.Package));
}

// Results 1 and 2 admit the user unless Detail is 0, which reports too low a level; -1 is a
// refusal, where Detail 1 means a full classroom. Result 1 with Detail 3 starts Sabrune, -1 with
// Detail 1 shows the full-room text, and other results do nothing visible.
void TForm2::UserEnterARoom(int32_t RoomId, int32_t Result, int32_t Detail)
{
    const QString room = RoomLookup ? RoomLookup(RoomId) : QString();
    // Holds the looked-up room text, not the number, because a start after a repair needs it for
    // the record.
    NowRoomId = room;
    if (room.isEmpty()) {
        ShowMessage(QStringLiteral("获取数据失败,请稍候再试.."));
        return;
    }
    if (Result == 1 || Result == 2) {
        if (Detail == 0) {
            ShowMessage(QStringLiteral("您的级别不满足该课程的要求,无法进入"));
            return;
        }
        if (ChildExists(QString::fromUtf16(ChildSabrune.Name)))
            StartChild(ChildSabrune, SabruneRecord(myUserName, selfAliasName, room), Mypassword);
        else
            AskRepair(ChildSabrune);
    } else if (Result == -1) {
        ShowMessage(Detail == 1 ? QStringLiteral("该教室人数已满,无法进入!")
                                : QStringLiteral("您无法进入该教室.."));
    }
}

// --- The repair road --------------------------------------------------------------------------

void TForm2::ShowRepairPanel()
{
    // Worked out anew at each showing, as the form may have been resized: a 1000 by 700 form puts
    // the 420 by 110 panel at 290, 295.
    bgLayout->move((width() - bgLayout->width()) / 2, (height() - bgLayout->height()) / 2);
    bgLayout->show();
    bgLayout->raise();
}

void TForm2::ShowRepairFailure()
{
    Text22->setText(FailureText);
    ShowRepairPanel();
}

// Used for both saving and unpacking, so the two agree on one file. Both callers test for an empty
// result and then leave the file alone.
QString TForm2::RepairArchivePath() const
{
    QDir().mkpath(filepath + QStringLiteral("temp"));
    return SafeJoin(filepath + QStringLiteral("temp"), NowUpdatefilename);
}

// This is reached from the thread's own OnSendOut callback, where destroying the thread would free
// the object whose function is still running. Moving it out also empties theDownloadThread, so
// later events fail the guard in that callback.
void TForm2::RetireDownloadThread()
{
    if (!theDownloadThread)
        return;
    FRetiredThreads.push_back(std::move(theDownloadThread));
    // The zero timer fires once control is back in the event loop. With the form as its context,
    // it is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] { FRetiredThreads.clear(); });
}

void TForm2::RetireConnector()
{
    if (!theconnector)
        return;
    theconnector->Disconnect();
    FRetiredConnectors.push_back(std::move(theconnector));
    QTimer::singleShot(0, this, [this] { FRetiredConnectors.clear(); });
}

// Clears what an earlier repair left behind, except the download thread and the last server that
// accepted a connection, which StartRepairDownload tries to use again.
void TForm2::RepairProgram(const QString& PackageName)
{
    upgradeList.clear();
    ServerList.clear();
    MustUpgradeList.clear();
    NowUpdatefilename = PackageName;
    NowOpeFile.clear();
    theRomoteFileName.clear();
    ProgressBar2->setValue(0);
    Text22->setText(QStringLiteral("准备下载，请稍候..."));
    Text23->clear();
    Text24->clear();
    ShowRepairPanel();
    RetireConnector();
    theconnector = std::make_unique<updater::TServerMessage>(FOptions.Settings);
    // A retired link's late reports are not acted on.
    theconnector->OnLineOut = [this, link = theconnector.get()](int32_t Leading,
                                                                const QString& Line) {
        // The captured pointer is compared and not followed, so a retired connector simply fails
        // the test.
        if (theconnector.get() == link)
            OnRepairUpdateLine(Leading, Line);
    };
    theconnector->ServerName = FOptions.Settings.UpdateHost;
    theconnector->ServerPort = FOptions.Settings.UpdatePort;
    theconnector->ConnectTo();
}

// Drives the talk with the update service. Lines that pass the switch hold a six-character code
// and a value: 333333 adds a package line, 333337 adds a download server, and the value 2 under
// 333337 closes the list and starts the download.
void TForm2::OnRepairUpdateLine(int32_t Leading, const QString& Line)
{
    if (Line.isEmpty() || !theconnector)
        return;
    switch (Leading) {
    case 0:
        theconnector->WriteTo(QStringLiteral("333332"));
        return;
    case 253:
        theconnector->Treate_IDN(Line);
        return;
    case updater::LineSocketError:
        // The update service cannot be reached: the panel says so instead of waiting on.
        theconnector->Disconnect();
        ShowRepairFailure();
        return;
    case 1:
    case updater::LineDisconnected:
        return;
    default:
        break;
    }
    // "333337 2" splits into the code "333337" and the value "2".
    const QString code = Line.left(6);
    const QString rest = Trim(Line.mid(6));
    if (code == u"333333") {
        // The bare values 1 and 2 are marks of the list, not packages, and are left out.
        if (!rest.isEmpty() && rest != u"1" && rest != u"2")
            upgradeList.append(rest);
    } else if (code == u"333337") {
        if (rest == u"1")
            return;
        if (rest != u"2") {
            ServerList.append(rest);
            return;
        }
        // Nothing more is needed from the service now. The package lines must have come before
        // this mark, or the pick below finds nothing and the panel reports that no package exists.
        theconnector->Disconnect();
        try {
            PickRepairPackage();
            if (!MustUpgradeList.isEmpty())
                StartRepairDownload();
            else
                Text22->setText(NoPackageText);
        } catch (...) {
            // A line that cannot be used leaves the panel as it is.
        }
    } else if (code == u"333334") {
        theconnector->Disconnect();
    }
}

// At most one line is chosen, so a repair fetches a single package however many the service lists.
void TForm2::PickRepairPackage()
{
    MustUpgradeList.clear();
    const QString line = RepairPackageLine(upgradeList, NowUpdatefilename);
    if (!line.isEmpty())
        MustUpgradeList.append(line);
}

bool TForm2::TakeRandomServer(QString& Host, int32_t& Port)
{
    return updater::TakeRandomServer(
        ServerList, [this](int Bound) { return FPages.Random(Bound); }, Host, Port);
}

// The remote name comes from StartRepairDownload, which must have run first. Without a thread or a
// usable local path no request goes out.
void TForm2::RequestRepairFile()
{
    // The local file is named as the package asked for, so the download and the unpacking
    // meet on one file also where letter case counts.
    const QString local = RepairArchivePath();
    if (theDownloadThread && !local.isEmpty())
        theDownloadThread->StartToDownloadFile(theRomoteFileName, local, QString(), 0, true);
}

// Takes the picked line and reaches a server in one of three ways: over the open connection, with
// a new thread, or by connecting the existing thread again. In the last two the file is requested
// from event 1, once the server accepts.
void TForm2::StartRepairDownload()
{
    if (MustUpgradeList.isEmpty())
        return;
    const updater::TVersionRecord line = updater::TVersionRecord::Cut(MustUpgradeList.takeFirst());
    NowOpeFile = line.Name;
    theRomoteFileName = line.RemoteName;
    Text22->setText(QStringLiteral("下载中，请稍候..."));
    if (NowDownServerIp.isEmpty() && ServerList.isEmpty())
        return;
    // The server that accepted last is preferred; a random one is drawn only when none is
    // remembered.
    QString host = NowDownServerIp;
    int32_t port = NowDownServerPort;
    if (host.isEmpty() && !TakeRandomServer(host, port))
        return;
    // No new acceptance event will come over an open connection, so the file is requested right
    // here.
    if (theDownloadThread && theDownloadThread->Connected()) {
        ProgressBar2->setValue(0);
        Text23->setText(QStringLiteral("0%"));
        Text24->clear();
        ShowRepairPanel();
        RequestRepairFile();
        return;
    }
    // A thread of an unfinished repair whose connection is gone is connected again; the
    // server's acceptance then asks for the file.
    if (!theDownloadThread) {
        theDownloadThread = std::make_unique<updater::TDownloadThread>(FOptions.Settings);
        // The unique_ptr owns the thread, so it must not free itself as well when it ends.
        theDownloadThread->FreeOnTerminate = false;
        theDownloadThread->DisconnectOnClean = true;
        theDownloadThread->OnSendOut =
            [this, thread = theDownloadThread.get()](int32_t Head, const QString& Msg) {
                if (theDownloadThread.get() == thread)
                    OnRepairDownloadEvent(Head, Msg);
            };
        theDownloadThread->SetIPAndPort(host, port);
        theDownloadThread->ConnecteTo();
        theDownloadThread->start();
        return;
    }
    theDownloadThread->SetIPAndPort(host, port);
    theDownloadThread->ConnecteTo();
}

// Event 1 reports the connection attempt, 4 the file's size, 5 the bytes held so far, 6 the
// finished file and 7 the speed.
void TForm2::OnRepairDownloadEvent(int32_t Head, const QString& Msg)
{
    if (!theDownloadThread)
        return;
    switch (Head) {
    case 1:
        if (Msg == u"1") {
            NowDownServerIp = theDownloadThread->ServerHost();
            NowDownServerPort = theDownloadThread->ServerPort();
            ProgressBar2->setRange(0, 1);
            ProgressBar2->setValue(0);
            Text23->setText(QStringLiteral("0%"));
            Text24->clear();
            ShowRepairPanel();
            RequestRepairFile();
        } else {
            // The failed server is forgotten and another is drawn. A further failure comes back
            // here, so the attempts go on until no server can be drawn.
            NowDownServerIp.clear();
            QString host;
            int32_t port = 0;
            if (TakeRandomServer(host, port)) {
                theDownloadThread->SetIPAndPort(host, port);
                theDownloadThread->ConnecteTo();
            } else {
                // Every listed server failed: the repair is given up, the client goes on.
                ShowRepairFailure();
            }
        }
        return;
    case 4:
        // Text that is no number, or a size of 0, becomes 1, which keeps the bar out of its busy
        // state.
        ProgressBar2->setMaximum(std::max(1, StrToIntDef(Msg, 0)));
        return;
    case 5: {
        const int32_t held = StrToIntDef(Msg, 0);
        // QProgressBar ignores a value above its maximum, so with a maximum of 1000 a count of
        // 1200 is shown as 1000.
        ProgressBar2->setValue(std::min(held, ProgressBar2->maximum()));
        const QString percent = updater::DownloadPercentText(held, ProgressBar2->maximum());
        if (!percent.isEmpty())
            Text23->setText(percent);
        return;
    }
    case 6:
        bgLayout->hide();
        // The thread is cleaned and retired before the installation, because installing Ostelin
        // may begin a second repair, which must find no old thread in theDownloadThread.
        theDownloadThread->Clean();
        ProgressBar2->setValue(0);
        RetireDownloadThread();
        InstallRepairedProgram();
        return;
    case 7:
        Text24->setText(updater::DownloadSpeedText(Msg));
        return;
    default:
        // Refusals (2, 3) leave the panel as it is.
        return;
    }
}

void TForm2::InstallRepairedProgram()
{
    if (NowUpdatefilename.isEmpty())
        return;
    const QString archive = RepairArchivePath();
    if (archive.isEmpty() || !QFile::exists(archive)) {
        ShowRepairFailure();
        return;
    }
    // The whole archive is checked before anything is written; a damaged one is dropped and
    // starts nothing.
    try {
        ExtractZipFile(archive, filepath);
    } catch (const Exception&) {
        QFile::remove(archive);
        ShowRepairFailure();
        return;
    }
    // The archive is deleted after success as well as after failure, so a later repair cannot pick
    // up an old one.
    QFile::remove(archive);
    // Copied before the start below, since StartChatTool may call RepairProgram and put history's
    // package into NowUpdatefilename. The history package matches no branch: it is unpacked and
    // nothing is started.
    const QString base = PackageBaseName(NowUpdatefilename);
    if (base == u"VELCARO") {
        StartChild(ChildVelcaro, VelcaroRecord(selfUsername, selfSchoolid, selfRoleid));
    } else if (base == u"OSTELIN") {
        StartChatTool();
    } else if (base == u"SABRUNE") {
        StartChild(ChildSabrune, SabruneRecord(myUserName, selfAliasName, NowRoomId), Mypassword);
    } else if (base == u"MARVESK") {
        StartChild(ChildMarvesk, NowBisaiString, selfPassword);
    } else if (base == u"PINDREL") {
        StartChild(ChildPindrel, NowCgString);
    }
}

// The close button gives up a running download. Once the thread is retired, its late events no
// longer match theDownloadThread and are ignored.
void TForm2::Image47Click()
{
    bgLayout->hide();
    if (theDownloadThread) {
        theDownloadThread->Clean();
        RetireDownloadThread();
    }
    ProgressBar2->setValue(0);
}
