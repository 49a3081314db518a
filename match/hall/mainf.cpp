/*
 * Drives the client from start to end: the constructor fills in the hooks its setup lacks, then
 * runs the start sequence, which applies the launch record and only after that sends the
 * diagnostic request and starts the marker poll. Later records arrive through the poll and go to
 * the same hall object with fresh credentials. The user name and school of the start record stay
 * in members, because the password fallback and the log upload compare against them. A confirmed
 * close and the hall's own end hook meet in one guarded routine that closes rooms, then links,
 * then calls the end hook.
 */
#include "match/hall/mainf.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "common/userProfile.h"
#include "platform/net/httpClient.h"
#include "platform/os/secretPipe.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/stringList.h"
#include "platform/rtl/sysUtils.h"
#include "platform/ui/messageBox.h"

namespace match::mainf {

namespace {

constexpr int MinWidth = 1000;
constexpr int MinHeight = 700;

const QString ProgramName = QStringLiteral("Marvesk");
// Shown when a record of the marker file does not convert.
const QString BadRecordText = QStringLiteral("比赛信息有误，无法进入该比赛！");

// A line for the program's own log (standard error); never a password.
void note(const QString& Text)
{
    // The temporary byte array lives until the call is over, so the pointer handed to fprintf
    // stays valid.
    std::fprintf(stderr, "Marvesk: %s\n", Text.toLocal8Bit().constData());
}

} // namespace

Tmainfrm::Tmainfrm(TMainFormSetup Setup, QWidget* Parent)
    : QWidget(Parent), FSetup(std::move(Setup))
{
    setWindowTitle(MainCaption);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    // The program folder is still unknown here. The lambda reads filepath when it is called, and
    // by then FormCreate has set it.
    if (!FSetup.AskPassword)
        FSetup.AskPassword = [this] { return ReceiveSecretFromParent(filepath, ProgramName); };
    if (!FSetup.OnEnd)
        // Not quit(): that would ask the window to close, and so the questions, once more.
        FSetup.OnEnd = [] {
            // The queued call runs from the event loop, after the handlers now on the stack have
            // returned. A direct exit() before the loop runs would have no effect.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                Qt::QueuedConnection);
        };
    FTimer1->OnTimer = [this] { Timer1Timer(); };
    if (FSetup.ManualTimers)
        FTimer1->SetManual();
    // Ctrl+S reaches the form whichever control of the window has the focus.
    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    save->setContext(Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this,
            [this] { FormKeyDown(Qt::Key_S, Qt::ControlModifier); });
    // Runs last because it uses the hooks, the layout and the timer mode set above.
    FormCreate();
}

Tmainfrm::~Tmainfrm()
{
    // The timer's callback captures this window, so it is stopped before the members it uses are
    // destroyed.
    FTimer1->Stop();
}

void Tmainfrm::FormCreate()
{
    filepath = ProgramFolder();
    if (!filepath.endsWith(u'/'))
        filepath += u'/';
    debugSchoolId = -1;
    LoadUserProfile();
    // A refused record returns before the marker reader exists and before the timer starts, so no
    // poll runs and the owner finds EndRequested() true.
    if (!ApplyLaunchRecord(FSetup.LaunchRecord)) {
        MessageDlg(NoRecordText, TMsgButtons::OK);
        FEndRequested = true;
        return;
    }
    // Needs the hall and selfSchoolid, both of which ApplyLaunchRecord has just set.
    UploadDebugLog();
    filename = filepath + QStringLiteral("system/opengame.txt");
    FMarker = std::make_unique<TMatchMarkerReader>(filename);
    FTimer1->Start();
}

void Tmainfrm::LoadUserProfile()
{
    const QString file = filepath + QStringLiteral("system/userfile.txt");
    TStringList lines;
    try {
        if (QFile::exists(file)) {
            lines.LoadFromFile(file);
        } else {
            // The list is filled before it is saved, so the defaults are in memory even when the
            // file cannot be written.
            for (const QString& line : DefaultProfileLines())
                lines.Add(line);
            lines.SaveToFile(file, TEncoding::Ansi);
        }
    } catch (const Exception&) {
        // The defaults stand for a file that cannot be read or made.
    }
    CurUserProfile = ProfileTextOf(lines.Lines(), false);
}

bool Tmainfrm::ApplyLaunchRecord(const QString& Record)
{
    TMatchLaunchRecord record;
    if (Record.trimmed().isEmpty() || !ReadMatchLaunchRecord(Record, record))
        return false;
    // The password comes on standard input only; a record's own field is never used.
    record.Password = FSetup.Password;
    serverIp = record.ServerIp;
    serverPort = record.ServerPort;
    NowEnterMatch = record.MatchId;
    selfUsername = record.UserName;
    selfSchoolid = record.SchoolId;
    if (!FHall) {
        // The hall is held by the unique_ptr and is also a Qt child of this window. Members are
        // destroyed before the QWidget base, and a deleted child leaves its parent, so it is
        // deleted once.
        FHall = std::make_unique<newbisai::TnewbisaiFrame>(
            TPlatformSettings::Load(filepath), [this] { EndProgram(); }, this);
        if (FSetup.ManualTimers)
            FHall->SetManualTimers();
        FLayout->addWidget(FHall.get());
        FHall->show();
    }
    FHall->Init();
    FHall->SetDebugSchoolid(debugSchoolId);
    FHall->SetUserFile(CurUserProfile);
    // The user must be set before the server: SetServerInfo may connect at once, and the new link
    // copies the name and password at that moment.
    FHall->SetUserInfo(record.UserName, record.Password, record.UserId, record.RoleId,
                       record.SchoolId);
    FHall->SetServerInfo(serverIp, serverPort, NowEnterMatch);
    return true;
}

void Tmainfrm::UploadDebugLog()
{
    const TPlatformSettings settings = TPlatformSettings::Load(filepath);
    const THttpReply reply = HttpGet(
        settings.WebUrl(settings.MainWebHost, QStringLiteral("/dudizuzaduz/getschoolid.php")), 5000,
        5000);
    // Without a usable answer debugSchoolId stays -1, and the hall then writes no gamedebug.txt.
    if (!reply.Ok)
        return;
    const QString text = Trim(DecodeText(reply.Body, TEncoding::Ansi));
    int32_t school = 0;
    if (text.isEmpty() || !TryStrToInt(text, school))
        return;
    debugSchoolId = school;
    // The hall is told before the tests below, so its logging follows the answer even when there
    // is no earlier log to upload.
    FHall->SetDebugSchoolid(school);
    const QString file = filepath + QStringLiteral("gamedebug.txt");
    if (selfSchoolid != school || !QFile::exists(file))
        return;
    QFile log(file);
    QByteArray content;
    if (log.open(QIODevice::ReadOnly))
        content = log.readAll();
    log.close();
    HttpPostMultipart(
        settings.WebUrl(settings.MainWebHost, QStringLiteral("/dudizuzaduz/savefile.php")),
        {{QStringLiteral("a"), selfUsername}},
        {{QStringLiteral("content"), QStringLiteral("gamedebug.txt"), content,
          QStringLiteral("application/octet-stream")}},
        5000, 5000);
    QFile::remove(file);
}

void Tmainfrm::Timer1Timer()
{
    if (!FMarker || !FHall)
        return;
    QString record;
    QString problem;
    // For Taken and Refused the reader has already deleted the file, so nothing is left to clean
    // up here.
    switch (FMarker->Read(record, problem)) {
    case TMatchMarkerRead::Taken:
        ApplyMarkerRecord(record);
        break;
    case TMatchMarkerRead::Refused:
        note(QStringLiteral("the marker file was deleted unread: ") + problem);
        break;
    case TMatchMarkerRead::None:
    case TMatchMarkerRead::Left:
        break;
    }
}

void Tmainfrm::ApplyMarkerRecord(const QString& Record)
{
    TMatchLaunchRecord record;
    if (!ReadMatchLaunchRecord(Record, record)) {
        MessageDlg(BadRecordText, TMsgButtons::OK);
        return;
    }
    // The record's own field is never used: the main client serves the password on the
    // private socket; without an answer the start's serves for the start's user.
    record.Password = FSetup.AskPassword();
    // The start's password belongs to the start's user alone. If the start was for "a" and no
    // answer comes, a record for "a" goes on with that password, while one for "b" shows the
    // message and changes nothing in the hall. selfUsername is not updated here, so the comparison
    // stays with the start's user.
    if (record.Password.isEmpty()) {
        if (record.UserName != selfUsername) {
            MessageDlg(NoRecordText, TMsgButtons::OK);
            return;
        }
        record.Password = FSetup.Password;
    }
    serverIp = record.ServerIp;
    serverPort = record.ServerPort;
    NowEnterMatch = record.MatchId;
    // Init() is not called for a marker record: it would clear the matches that a running
    // reconnection still has to join again.
    FHall->SetDebugSchoolid(debugSchoolId);
    FHall->SetUserFile(CurUserProfile);
    FHall->SetUserInfo(record.UserName, record.Password, record.UserId, record.RoleId,
                       record.SchoolId);
    FHall->SetServerInfo(serverIp, serverPort, NowEnterMatch);
    raise();
    activateWindow();
}

bool Tmainfrm::FormCloseQuery()
{
    if (MessageDlg(QStringLiteral("是否退出比赛?"), TMsgButtons::YesNo) != mrYes)
        return false;
    // The second question appears only while a game is being played, and a "no" to either one
    // keeps the program running.
    if (FHall && FHall->CheckIfPlayingGame() &&
        MessageDlg(QStringLiteral("你有比赛还在进行，是否确定退出比赛？如网络连接出现问题，"
                                  "请退出后重新进入比赛。"),
                   TMsgButtons::YesNo) != mrYes)
        return false;
    EndProgram();
    return true;
}

void Tmainfrm::EndProgram()
{
    if (FEnded)
        return;
    // Set before the rooms close, so a call of the hall's end hook during the closing returns at
    // once.
    FEnded = true;
    FTimer1->Stop();
    hide();
    if (FHall) {
        // Rooms go first because CloseLinks still sends what is queued on a link before closing
        // it.
        FHall->CloseAllRooms();
        FHall->CloseLinks();
    }
    FSetup.OnEnd();
}

void Tmainfrm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // The keypad flag is masked out before the comparison. Ctrl+Shift+S still carries Shift,
    // differs from plain Control and is ignored.
    if (Key == Qt::Key_S && (Shift & ~Qt::KeypadModifier) == Qt::ControlModifier && FHall)
        FHall->SaveDebugFile();
}

void Tmainfrm::FormResize()
{
    const int w = std::max(width(), MinWidth);
    const int h = std::max(height(), MinHeight);
    // resize() leads back here through resizeEvent, and this test ends the round. A window of 800
    // × 900 becomes 1000 × 900, and the second pass finds nothing to change.
    if (w != width() || h != height())
        resize(w, h);
}

void Tmainfrm::closeEvent(QCloseEvent* Event)
{
    // The window never closes by itself; a confirmed end leaves the event loop, and a window
    // already ended closes without a question.
    if (FEnded) {
        Event->accept();
        return;
    }
    Event->ignore();
    // The result is not needed: a confirmed end has hidden the window already, and a refused one
    // leaves it open through the ignored event.
    FormCloseQuery();
}

void Tmainfrm::keyPressEvent(QKeyEvent* Event)
{
    FormKeyDown(Event->key(), Event->modifiers());
    QWidget::keyPressEvent(Event);
}

void Tmainfrm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

} // namespace match::mainf
