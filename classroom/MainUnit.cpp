#include "classroom/MainUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <limits>

#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace classroom {

namespace {
// Frame types the form acts on itself.
enum : uint8_t {
    stLoginResult = 1,
    stEnterRoomResult = 2,
    stDisplaced = 5,
    stLeaveResult = 6,
    stHelloReply = 10,
    stRecordNote = 15,
    stFormat = 17,
    stChoiceMode = 29,
    stChoiceResult = 31,
    stData = 99,
};

const QString StartTitle = QStringLiteral("提示");
} // namespace

bool TLaunchRecord::RoomId(int32_t& Id) const
{
    int64_t v = 0;
    if (!DecimalInRange(RoomIdText, 0, std::numeric_limits<int32_t>::max(), v))
        return false;
    Id = int32_t(v);
    return true;
}

TLaunchRecord ReadLaunchRecord(const QString& Text)
{
    TLaunchRecord r;
    QString rest = Text;
    for (QString* field : {&r.UserName, &r.AliasName, &r.Password, &r.ServerIP, &r.ServerPort,
                           &r.RoomIdText, &r.RoomName, &r.TeacherName, &r.TeacherAliasName})
        CutFirstField(rest, u'`', *field);
    return r;
}

TYYForm::TYYForm(TYYFormSetup Setup, QWidget* Parent)
    : QWidget(Parent), FSetup(std::move(Setup)), FVoice(*this, FSetup.VoicePlayerFactory)
{
    if (!FSetup.ClockMs) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        FSetup.ClockMs = [started] { return int64_t(started->elapsed()); };
    }
    SetFrameHandler(stFormat, [this](TMemoryStream& f) { FVoice.FormatFrame(f); });
    SetFrameHandler(stData, [this](TMemoryStream& f) { onDataFrame(f); });
    SetFrameHandler(stRecordNote, [this](TMemoryStream& f) { FRelease.RecordNote(f); });
    SetFrameHandler(stChoiceMode, [this](TMemoryStream& f) { FRelease.ChoiceMode(f); });
    SetFrameHandler(stChoiceResult, [this](TMemoryStream& f) { FRelease.ChoiceResult(f); });

    setWindowTitle(QStringLiteral("Dravik围棋语音平台 V 1.3.0.3"));
    Layout1 = new QWidget(this);
    Image1 = new QLabel(Layout1);
    Image1->setAlignment(Qt::AlignCenter);
    Layout2 = new QWidget(this);
    auto* host = new QVBoxLayout(Layout2);
    host->setContentsMargins(0, 0, 0, 0);
    Layout2->hide();
    Timer1.OnTimer = [this] { Timer1Timer(); };

    const TLaunchRecord record = ReadLaunchRecord(FSetup.LaunchRecord);
    FState.ClassUserName = record.UserName;
    FState.ClassAliasName = record.AliasName;
    FState.ClassPassword = FSetup.Password;
    FSetup.Password.fill(u'\0');
    FSetup.Password.clear();
    theRName = record.RoomName;
    theTeacherName = record.TeacherName;
    theTeacherAName = record.TeacherAliasName;
    // A room id that is not a whole number ends the program; nothing is sent for it.
    const bool roomIdValid = record.RoomId(theRID);
    if (!roomIdValid) {
        theRID = 0;
        RequestEnd();
    }

    InitCommonResources(FState.Resources);

    if (!roomIdValid)
        return;
    theTCPThreadForBoard = std::make_unique<TThreadForTCP_New>(
        FSetup.SocketFactory ? FSetup.SocketFactory() : nullptr);
    TThreadForTCP_New& link = *theTCPThreadForBoard;
    link.StartsOnConnect = FSetup.RunsLinkThread;
    link.Connector().ConnectTimeoutMs = FSetup.ConnectTimeoutMs;
    link.OnSendError = [this](const QString& Message) {
        QMetaObject::invokeMethod(
            this, [Message] { ShowMessage(Message); }, Qt::QueuedConnection);
    };
    link.SetUserInfo(FState.ClassUserName, FState.ClassPassword);
    link.SetIPAndPort(record.ServerIP, record.ServerPort);
    link.theRID = theRID;
    if (link.ConnecteTo()) {
        SelectPointTime = 0;
        SelectPointValue = 0;
        Timer1.Start();
    } else {
        failStart();
    }
}

TYYForm::~TYYForm()
{
    Timer1.Stop();
    CloseVoicePlayer();
    if (theTCPThreadForBoard)
        theTCPThreadForBoard->DisConnecte();
    theTCPThreadForBoard.reset();
    FDroppedThreads.clear();
    freeQueuedClass();
    theDataStream.Clear();
    HeadStream.reset();
    BoardFrame.reset();
    CurrentWorkData.reset();
    FreeCommonResources(FState.Resources);
    FState.ClassPassword.fill(u'\0');
    FState.ClassPassword.clear();
}

void TYYForm::RequestEnd()
{
    FEndRequested = true;
    if (FSetup.OnEndProgram)
        FSetup.OnEndProgram();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TYYForm::SetFrameHandler(uint8_t Type, TFrameHandler Handler)
{
    FHandlers[Type] = std::move(Handler);
}

void TYYForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Layout1->setGeometry(rect());
    Image1->setGeometry(Layout1->rect());
    if (Layout2->isVisible())
        Layout2->setGeometry(rect());
}

void TYYForm::dropLinkThread()
{
    if (!theTCPThreadForBoard)
        return;
    theTCPThreadForBoard->DisConnecte();
    FDroppedThreads.push_back(std::move(theTCPThreadForBoard));
}

void TYYForm::failStart()
{
    dropLinkThread();
    MessageDlg(QStringLiteral("连接服务器失败,请稍候再试..."), TMsgButtons::OK, StartTitle);
    RequestEnd();
}

void TYYForm::freeQueuedClass()
{
    QipanDataList.clear();
    PuInfoList.clear();
}

void TYYForm::Timer1Timer()
{
    // Threads dropped earlier are gone once their last cycle has ended.
    std::erase_if(FDroppedThreads, [](const auto& t) { return t->Finished(); });
    if (theTCPThreadForBoard) {
        if (theTCPThreadForBoard->CurrentDisConnected) {
            dropLinkThread();
            if (BoardFrame)
                BoardFrame->SetSocketError();
            else
                failStart();
            return;
        }
        if (std::unique_ptr<TMemoryStream> frame = theTCPThreadForBoard->CheckForData())
            DispatchClassroomFrame(std::move(frame));
    }
    FRelease.ReleaseStep();
    if (OnReleaseStep)
        OnReleaseStep();
}

void TYYForm::DispatchClassroomFrame(std::unique_ptr<TMemoryStream> Frame)
{
    if (!Frame || Frame->Size() == 0)
        return;
    Frame->SetPosition(0);
    try {
        const uint8_t type = ReadByteFromStream(*Frame);
        switch (type) {
        case stLoginResult:
            onLoginResult(*Frame);
            break;
        case stEnterRoomResult:
            onEnterRoomResult(*Frame);
            break;
        case stDisplaced:
            onDisplaced();
            break;
        case stLeaveResult:
            onLeaveResult(*Frame);
            break;
        case stHelloReply:
            if (theTCPThreadForBoard)
                theTCPThreadForBoard->ReceiveHelloMsg();
            break;
        default:
            if (FHandlers[type])
                FHandlers[type](*Frame);
            break;
        }
    } catch (const std::exception& e) {
        // A frame that does not read as its type says is dropped; the class goes on.
        qWarning("classroom: a received frame was dropped: %s", e.what());
    }
}

void TYYForm::onLoginResult(TMemoryStream& Frame)
{
    CurrentTimeS = 0;
    const int32_t result = ReadIntegerFromStream(Frame);
    if (result == 1) {
        FState.CanSendChat = true;
        if (theTCPThreadForBoard)
            theTCPThreadForBoard->EnterARoom();
        FState.CanMuteOthers = 0;
    } else if (result == 2 || result == 3) {
        failStart();
    }
}

void TYYForm::onEnterRoomResult(TMemoryStream& Frame)
{
    LocalDropDur = 0;
    LocalDropLength = 0;
    ReadIntegerFromStream(Frame);
    if (ReadIntegerFromStream(Frame) == 1)
        enterRoom();
}

void TYYForm::enterRoom()
{
    Layout2->setGeometry(rect());
    if (BoardFrame) {
        BoardFrame->ClearTheFrame();
    } else if (FSetup.BoardFrameFactory) {
        BoardFrame = FSetup.BoardFrameFactory(Layout2, FState);
        if (BoardFrame) {
            Layout2->layout()->addWidget(BoardFrame.get());
            BoardFrame->OnSendOut = [this](QString Msg) { OnClassBoardCommand(std::move(Msg)); };
        }
    }
    if (NeedWait && BoardFrame)
        BoardFrame->SetWaitNotice(1);
    Image1->hide();
    Layout1->hide();
    Layout2->show();
    Layout2->raise();
    // The recording of the class starts again with every entry.
    FRecorder.Start();
    FEnteredAtMs = nowMs();
    if (BoardFrame)
        BoardFrame->SetRoomInfo(QString::number(theRID) + u'`' + theRName + u'`' + theTeacherAName +
                                u'`' + theTeacherName);
    SoundCount = 1;
}

void TYYForm::onDisplaced()
{
    dropLinkThread();
    ShowMessage(QStringLiteral("您的账号在别处登陆"));
}

void TYYForm::onLeaveResult(TMemoryStream& Frame)
{
    ReadIntegerFromStream(Frame);
    if (ReadIntegerFromStream(Frame) != 1) {
        ShowMessage(QStringLiteral("退出房间失败...."));
        return;
    }
    Layout2->hide();
    if (BoardFrame)
        BoardFrame->ClassPause = false;
    RequestEnd();
    SoundCount = 1;
    freeQueuedClass();
    CurrentTimeS = 0;
    dropLinkThread();
    CloseVoicePlayer();
}

void TYYForm::OnClassBoardCommand(QString Msg)
{
    // The words are turned into command lines and the end of the class by the word table.
    Q_UNUSED(Msg);
}

int64_t TYYForm::nowMs() const
{
    return FSetup.ClockMs();
}

int64_t TYYForm::SinceRoomEntryMs() const
{
    return FEnteredAtMs < 0 ? -1 : nowMs() - FEnteredAtMs;
}

int64_t TYYForm::VoicePosition() const
{
    return FVoice.VoicePosition();
}

int64_t TYYForm::VoiceClock() const
{
    return VoicePosition() + TimeDely + LocalDropDur;
}

int64_t TYYForm::RecordClock() const
{
    return VoicePosition() + LocalDropDur;
}

void TYYForm::CloseVoicePlayer()
{
    FVoice.Close();
    if (OnCloseVoicePlayer)
        OnCloseVoicePlayer();
}

void TYYForm::SetVoiceVolume(int32_t Value)
{
    FVoice.SetVolume(Value);
}

void TYYForm::WriteHomeworkClosedRecord()
{
    FRecorder.AppendEvent(rtHomeworkClosed, uint32_t(RecordClock()));
}

void TYYForm::WritePauseRecord(uint8_t v)
{
    FRecorder.AppendPause(v, uint32_t(RecordClock()));
}

bool TYYForm::SaveClassFile(const QString& Name)
{
    return WriteClassFile(ProgramFolder(), Name, theDataStream);
}

void TYYForm::onDataFrame(TMemoryStream& Frame)
{
    TPreparedPayload payload;
    // A payload that is damaged, oversized, empty or whose inner lengths run past the frame
    // is dropped here, before it is recorded.
    if (!PrepareClassPayload(Frame.Bytes(), FSetup.MaxInflatedSize, payload))
        return;
    switch (payload.Subtype) {
    case vsBoardFrame:
        FRelease.BoardFrame(Frame.Bytes(), std::move(payload.Data));
        return;
    case vsHomework:
        FRelease.HomeworkBoard(Frame.Bytes(), std::move(payload.Data));
        return;
    default:
        // Voice is recorded before it is acted on, dropped packets included.
        FRecorder.AppendFrame(Frame.Bytes());
        FVoice.VoiceFrame(payload);
        return;
    }
}

} // namespace classroom
