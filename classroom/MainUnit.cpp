/*
 * Runs a classroom session from the launch record to the end of the program. The constructor
 * registers the frame handlers, builds the start picture and connects; after that the timer tick
 * takes waiting frames from the link and dispatches them by their type byte. A good login result
 * asks for the room, and a good room result creates or clears the board frame and starts the
 * recording. Later frames go to the board, the voice or the release step. Commands come back from
 * the board frame through OnClassBoardCommand, which passes them to the link, saves the recording
 * or leaves the class.
 */
#include "classroom/MainUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <limits>
#include <utility>

#include "classroom/localClasses.h"
#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace classroom {

namespace {
// The frame types of the server that the form reads.
enum : uint8_t {
    stLoginResult = 1,
    stEnterRoomResult = 2,
    stJoinTime = 3,
    stStatusLine = 4,
    stDisplaced = 5,
    stLeaveResult = 6,
    stChatLine = 7,
    stMoveNumbers = 8,
    stHelloReply = 10,
    stJoinedLate = 12,
    stRecordNote = 15,
    stWorkActions = 16,
    stFormat = 17,
    stPraise = 18,
    stPlayBegins = 19,
    stPlayForMe = 23,
    stPlayMove = 25,
    stPlayEnds = 26,
    stPlayColour = 28,
    stChoiceMode = 29,
    stChoiceResult = 31,
    stData = 99,
};

const QString StartTitle = QStringLiteral("提示");

// The n bytes that follow in Frame, or false when the frame ends before them.
bool takeBytes(TMemoryStream& Frame, int64_t n, QByteArray& Out)
{
    // The count is compared with what is left before anything is copied. With 10 bytes left and a
    // count of 4000 the call fails, and the position stays where it was.
    if (n < 0 || n > Frame.Remaining())
        return false;
    Out = Frame.Bytes().mid(qsizetype(Frame.Position()), qsizetype(n));
    Frame.SetPosition(Frame.Position() + n);
    return true;
}

// A u32 count and that many bytes, each byte one character; false when they run past the
// frame.
bool readCountedText(TMemoryStream& Frame, QString& Text)
{
    QByteArray bytes;
    // Widening the count keeps one above 2^31 - 1 positive, so it fails the length test as the
    // large number it is.
    if (!takeBytes(Frame, int64_t(ReadCardinalFromStream(Frame)), bytes))
        return false;
    Text = QString::fromLatin1(bytes);
    return true;
}

// Whether the Count bytes after the position are there; the frame is dropped otherwise.
bool holds(TMemoryStream& Frame, int64_t Count, const char* What)
{
    // Only looks and does not move the position, so a caller can check a frame and still hand it
    // on from the same place.
    if (Frame.Remaining() >= Count)
        return true;
    qWarning("classroom: a %s frame that runs past its body was dropped", What);
    return false;
}

// A status line's numeric field: a whole decimal number of 32 bits.
bool wholeNumber(const QString& Text, int32_t& Value)
{
    bool ok = false;
    // A text that does not read sets Value to 0, so the caller's old value is lost even when the
    // result is false.
    Value = Text.toInt(&ok, 10);
    return ok;
}

// The first blank-separated field of Rest as a whole number.
bool firstNumber(QString Rest, int32_t& Value)
{
    // Rest is a copy, so the field cut off here is still in the caller's text.
    QString field;
    CutFirstField(Rest, u' ', field);
    return wholeNumber(field, Value);
}
} // namespace

bool TLaunchRecord::RoomId(int32_t& Id) const
{
    int64_t v = 0;
    if (!DecimalInRange(RoomIdText, 0, std::numeric_limits<int32_t>::max(), v))
        return false;
    // The range check above makes this narrowing lossless. When the text is refused, Id is left as
    // it was.
    Id = int32_t(v);
    return true;
}

TLaunchRecord ReadLaunchRecord(const QString& Text)
{
    TLaunchRecord r;
    QString rest = Text;
    // The order of this list is the order of the fields in the record: "a`b`c" gives UserName a,
    // AliasName b and Password c, and the other six stay empty.
    for (QString* field : {&r.UserName, &r.AliasName, &r.Password, &r.ServerIP, &r.ServerPort,
                           &r.RoomIdText, &r.RoomName, &r.TeacherName, &r.TeacherAliasName})
        CutFirstField(rest, u'`', *field);
    return r;
}

// FSetup is declared before FVoice and so is already filled when FVoice takes the factory from it.
// Setup itself has been moved from; the body must read FSetup.
TYYForm::TYYForm(TYYFormSetup Setup, QWidget* Parent)
    : QWidget(Parent), FSetup(std::move(Setup)), FVoice(*this, FSetup.VoicePlayerFactory)
{
    if (!FSetup.ClockMs) {
        // The timer is shared because a std::function needs a copyable capture, and because it has
        // to live on after this block for as long as the clock is used.
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        FSetup.ClockMs = [started] { return int64_t(started->elapsed()); };
    }
    // The handlers are registered before the link is made, so a frame that arrives early already
    // finds its handler.
    SetFrameHandler(stFormat, [this](TMemoryStream& f) { FVoice.FormatFrame(f); });
    SetFrameHandler(stData, [this](TMemoryStream& f) { onDataFrame(f); });
    SetFrameHandler(stRecordNote, [this](TMemoryStream& f) { FRelease.RecordNote(f); });
    SetFrameHandler(stChoiceMode, [this](TMemoryStream& f) { FRelease.ChoiceMode(f); });
    SetFrameHandler(stChoiceResult, [this](TMemoryStream& f) { FRelease.ChoiceResult(f); });
    registerClassFrames();

    setWindowTitle(QStringLiteral("Dravik围棋语音平台 V 1.3.0.3"));
    // The class screen is designed at 800 x 600 and fits from there up.
    setMinimumSize(MinimumWidth, MinimumHeight);
    Layout1 = new QWidget(this);
    Image1 = new TImagePart(Layout1, PaintedGradient(QSize(400, 300), QColor(0xE8, 0xF4, 0xFF),
                                                     QColor(0x9C, 0xC4, 0xEA)));
    Image1->Fit = TPictureFit::Fill;
    StartCaption = new TTextPart(Image1, windowTitle());
    StartCaption->SetColor(QColor(0x2A, 0x5B, 0xA5));
    Layout2 = new QWidget(this);
    auto* host = new QVBoxLayout(Layout2);
    host->setContentsMargins(0, 0, 0, 0);
    Layout2->hide();
    Timer1.OnTimer = [this] { Timer1Timer(); };

    const TLaunchRecord record = ReadLaunchRecord(FSetup.LaunchRecord);
    FState.ClassUserName = record.UserName;
    FState.ClassAliasName = record.AliasName;
    // The password is taken from the setup; the record's field of that name is read but not used.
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

    // Done even when the room id was refused, because the destructor frees these resources in
    // either case.
    InitCommonResources(FState.Resources);

    if (!roomIdValid)
        return;
    theTCPThreadForBoard = std::make_unique<TThreadForTCP_New>(
        FSetup.SocketFactory ? FSetup.SocketFactory() : nullptr);
    TThreadForTCP_New& link = *theTCPThreadForBoard;
    link.StartsOnConnect = FSetup.RunsLinkThread;
    link.Connector().ConnectTimeoutMs = FSetup.ConnectTimeoutMs;
    link.OnSendError = [this](const QString& Message) {
        // Queued to the form's event loop, so the message box does not open inside the link's own
        // call. Qt discards the queued call if the form is destroyed first.
        QMetaObject::invokeMethod(
            this, [Message] { ShowMessage(Message); }, Qt::QueuedConnection);
    };
    // User, address and room are set before ConnecteTo, so a thread that starts running there
    // finds them complete.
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
    // The timer stops first, so no tick can reach the members while they are being freed. The
    // voice player is closed next, while the board frame and the data its hook may use still
    // exist.
    Timer1.Stop();
    CloseVoicePlayer();
    if (theTCPThreadForBoard)
        theTCPThreadForBoard->DisConnecte();
    theTCPThreadForBoard.reset();
    FDroppedThreads.clear();
    freeQueuedClass();
    theDataStream.Clear();
    HeadStream.reset();
    // The board frame is a child of Layout2 but belongs to this pointer. Freeing it here takes it
    // out of its parent before Qt deletes the remaining children, and before the shared resources
    // go.
    BoardFrame.reset();
    CurrentWorkData.reset();
    FreeCommonResources(FState.Resources);
    FState.ClassPassword.fill(u'\0');
    FState.ClassPassword.clear();
}

void TYYForm::RequestEnd()
{
    FEndRequested = true;
    // The flag is set before the callback, which therefore sees EndRequested() as true. The
    // default quit is queued, because a quit made before the event loop runs, as from the
    // constructor, would have no effect.
    if (FSetup.OnEndProgram)
        FSetup.OnEndProgram();
    else if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TYYForm::SetFrameHandler(uint8_t Type, TFrameHandler Handler)
{
    // Replaces an earlier handler of the same type; an empty Handler switches the type off. Type
    // is one byte, so it cannot run past the 256 entries.
    FHandlers[Type] = std::move(Handler);
}

void TYYForm::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Layout1->setGeometry(rect());
    Image1->setGeometry(Layout1->rect());
    // The caption gets a centred box of 60% of the width and 12% of the height: 480 x 72 in a
    // window of 800 x 600.
    Place(StartCaption, Centred(QRectF(Image1->rect()), QSizeF(0.6 * width(), 0.12 * height())));
    StartCaption->FitText();
    // A hidden Layout2 is not kept up to date here; enterRoom gives it the current size before
    // showing it.
    if (Layout2->isVisible())
        Layout2->setGeometry(rect());
}

void TYYForm::dropLinkThread()
{
    if (!theTCPThreadForBoard)
        return;
    // The thread is told to stop but is not destroyed here, as its last cycle may still be
    // running; a later tick frees it once Finished() is true. The move leaves the member null, so
    // LinkThread() gives none from now on and a second call does nothing.
    theTCPThreadForBoard->DisConnecte();
    FDroppedThreads.push_back(std::move(theTCPThreadForBoard));
}

void TYYForm::failStart()
{
    // Dropped before the dialog opens, so that a tick arriving meanwhile finds no link and cannot
    // report the same failure again.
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
        // A lost link is looked for before a frame is taken, and it ends the tick. With a board
        // frame the class stays on screen and the board is told; without one the start has failed.
        // The link is dropped first, so the loss is reported once.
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
    // Runs on ticks without a frame too, and goes on after the link was dropped, since the timer
    // is not stopped then.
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
            // Without this test a type that nobody registered would throw on the empty function
            // and be logged as a damaged frame; it is passed over silently.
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
    // 1 goes on to the room, 2 and 3 end the start, and any other value changes nothing more, so
    // the start picture stays.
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
    // LocalDropDur is part of both clocks, so a value left from an earlier entry would shift every
    // later stamp.
    LocalDropDur = 0;
    LocalDropLength = 0;
    // The first integer is read only to step over it; the second is the result.
    ReadIntegerFromStream(Frame);
    if (ReadIntegerFromStream(Frame) == 1)
        enterRoom();
}

void TYYForm::enterRoom()
{
    Layout2->setGeometry(rect());
    // A second entry keeps the board frame and clears it. The factory may also give none, which is
    // why the other methods test BoardFrame before they use it.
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
    FEnteredAt = QDateTime::currentDateTime();
    // The teacher's display name comes before the login name here, the reverse of the launch
    // record: room 12 gives "12`room`display`login".
    if (BoardFrame)
        BoardFrame->SetRoomInfo(QString::number(theRID) + u'`' + theRName + u'`' + theTeacherAName +
                                u'`' + theTeacherName);
    SoundCount = 1;
}

void TYYForm::onDisplaced()
{
    // Dropping the link before the message keeps a following tick from reporting a lost link as
    // well. No end is requested, so the window stays open.
    dropLinkThread();
    ShowMessage(QStringLiteral("您的账号在别处登陆"));
}

void TYYForm::onLeaveResult(TMemoryStream& Frame)
{
    ReadIntegerFromStream(Frame);
    // Any result but 1 leaves the room, the link and the voice as they are, so the class goes on.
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

void TYYForm::registerClassFrames()
{
    SetFrameHandler(stJoinTime, [this](TMemoryStream& f) { onJoinTime(f); });
    SetFrameHandler(stStatusLine, [this](TMemoryStream& f) {
        QByteArray text;
        // The count is in bytes and the text is UTF-16, so a line of 8 digits and blanks comes as
        // 16 bytes. Chat differs: it has one byte for each character.
        if (!takeBytes(f, int64_t(ReadCardinalFromStream(f)), text)) {
            qWarning("classroom: a status line that runs past its frame was dropped");
            return;
        }
        QString line;
        DecodeUtf16BeText(text.constData(), text.size(), line);
        TreatClassStatus(line);
    });
    SetFrameHandler(stChatLine, [this](TMemoryStream& f) {
        QString text;
        if (!readCountedText(f, text) || !holds(f, 1, "chat"))
            return;
        const uint8_t isAdmin = ReadByteFromStream(f);
        if (BoardFrame)
            BoardFrame->ReceiveUserMsg(text, isAdmin);
    });
    SetFrameHandler(stMoveNumbers, [this](TMemoryStream& f) {
        const uint8_t on = ReadByteFromStream(f);
        if (BoardFrame)
            BoardFrame->SetWriteCount(on);
    });
    SetFrameHandler(stJoinedLate, [this](TMemoryStream&) { onJoinedLate(); });
    SetFrameHandler(stWorkActions, [this](TMemoryStream& f) { onWorkActions(f); });
    SetFrameHandler(stPraise, [this](TMemoryStream& f) {
        const uint8_t kind = ReadByteFromStream(f);
        if (BoardFrame)
            BoardFrame->ReceiveSpecialActive(kind);
    });
    // The frames of interactive play are checked whole here; the board frame reads them.
    SetFrameHandler(stPlayBegins, [this](TMemoryStream& f) {
        if (!holds(f, 1, "play"))
            return;
        // The length byte is looked at without being taken, because the board frame reads it
        // itself. With n = 3, four bytes must be left: this one and the three it announces.
        const uint8_t n = uint8_t(f.Bytes().at(qsizetype(f.Position())));
        if (!holds(f, 1 + n, "play"))
            return;
        if (BoardFrame)
            BoardFrame->ReceivePlayInfo(f);
    });
    SetFrameHandler(stPlayForMe, [this](TMemoryStream& f) {
        if (!holds(f, 6, "record"))
            return;
        // Steps over two bytes to read the length L, then goes back, because ReceivePuInfo expects
        // the frame from its start. The 6 is those two bytes and the four of L, so L = 100 needs
        // 106 bytes.
        const int64_t start = f.Position();
        f.SetPosition(start + 2);
        const int64_t L = ReadCardinalFromStream(f);
        f.SetPosition(start);
        if (!holds(f, 6 + L, "record"))
            return;
        if (BoardFrame)
            BoardFrame->ReceivePuInfo(f);
    });
    SetFrameHandler(stPlayMove, [this](TMemoryStream& f) {
        if (holds(f, 3, "move") && BoardFrame)
            BoardFrame->ReceiveAstep(f);
    });
    SetFrameHandler(stPlayEnds, [this](TMemoryStream& f) {
        if (BoardFrame)
            BoardFrame->ReceiveFinishSignal(f);
    });
    SetFrameHandler(stPlayColour, [this](TMemoryStream& f) {
        const uint8_t colour = ReadByteFromStream(f);
        if (BoardFrame)
            BoardFrame->setcolor(colour);
    });
}

void TYYForm::onJoinTime(TMemoryStream& Frame)
{
    TimeDely = ReadIntegerFromStream(Frame);
    // TimeDely is kept even without a board frame, because the class clock and the SecondCount
    // command use it.
    if (!BoardFrame)
        return;
    BoardFrame->SetWaitNotice(0);
    if (TimeDely > 0)
        BoardFrame->SetStartTime(TimeDely);
    // What came before the board frame existed is shown now: the homework, then its actions.
    std::unique_ptr<TMemoryStream> work = std::move(CurrentWorkData);
    // Both stored items are emptied as they are taken, so a second join time does not show them
    // again.
    const QString actions = std::exchange(CurrentWorkAction, QString());
    if (work)
        BoardFrame->ReadClassWorkFromStream(*work);
    if (!actions.isEmpty())
        BoardFrame->ReceiveWorkActions(actions);
}

void TYYForm::onJoinedLate()
{
    if (BoardFrame)
        BoardFrame->SetWaitNotice(1);
    else
        NeedWait = true;
}

void TYYForm::onWorkActions(TMemoryStream& Frame)
{
    QString text;
    if (!readCountedText(Frame, text)) {
        qWarning("classroom: homework actions that run past their frame were dropped");
        return;
    }
    // Without a board frame only the latest text is kept, until onJoinTime hands it over.
    if (BoardFrame)
        BoardFrame->ReceiveWorkActions(text);
    else
        CurrentWorkAction = text;
}

void TYYForm::TreatClassStatus(const QString& Line)
{
    QString rest = Line;
    QString code;
    // "300008 25" gives the code 300008 and leaves "25" in rest. A code that matches no branch
    // below has no effect.
    CutFirstField(rest, u' ', code);
    TClassBoardFrame* frame = BoardFrame.get();
    // A numeric field that is not a whole number drops the line; the class goes on.
    const auto dropped = [&] {
        qWarning("classroom: status line %s dropped: its number does not read",
                 qUtf8Printable(code));
    };
    int32_t v = 0;
    if (code == u"300003") {
        if (frame)
            frame->ReceiveStudentList(rest);
    } else if (code == u"300004") {
        if (frame)
            frame->AStudentComeIn(rest);
    } else if (code == u"300005") {
        if (!frame)
            return;
        frame->SetCurrentStatus(rest);
        // ClassPause is read after the status was handed over, so a pause that the status brings
        // silences the voice at once.
        if (frame->ClassPause && AssignedSource())
            SetVoiceVolume(0);
    } else if (code == u"300006") {
        if (!firstNumber(rest, v))
            return dropped();
        if (frame)
            frame->NoticetheTeacherComingOrLeave(v);
    } else if (code == u"300007") {
        if (frame)
            frame->AStudentLeave(rest);
    } else if (code == u"300008") {
        if (!firstNumber(rest, v))
            return dropped();
        if (frame)
            frame->SetCurrentStudentNum(v);
    } else if (code == u"300009") {
        // Both numbers must read, but only the second counts: "300009 5 0" gives v = 0. The
        // closing is then recorded even when there is no board frame.
        QString first;
        CutFirstField(rest, u' ', first);
        int32_t unused = 0;
        if (!wholeNumber(first, unused) || !firstNumber(rest, v))
            return dropped();
        if (frame)
            frame->SetClassWorkStatus(v);
        if (v == 0)
            WriteHomeworkClosedRecord();
    } else if (code == u"300012") {
        // "0" ends the class without keeping it; "1" asks whether to keep it.
        if (frame && (rest == u"0" || rest == u"1"))
            frame->SetClassEnd(rest == u"1");
    } else if (code == u"300013") {
        if (!firstNumber(rest, v))
            return dropped();
        if (frame)
            frame->SetClassPause(v, 0);
        // Only 1 silences the voice; any other number restores it. 257 is therefore no pause and
        // is recorded as 0, though cut to one byte it would be 1.
        SetVoiceVolume(v == 1 ? 0 : 1);
        // The record holds one byte; a value beyond it is no pause, so it must not become 1.
        WritePauseRecord(v >= 0 && v <= 255 ? uint8_t(v) : 0);
    } else if (code == u"300014") {
        if (frame)
            frame->SomeoneDisableSendMsg(rest);
    } else if (code == u"300015") {
        // Unlike the other numeric codes, a field that does not read counts as 0 here and does not
        // drop the line.
        FState.CanMuteOthers = firstNumber(rest, v) ? v : 0;
    } else if (code == u"300016") {
        QString first;
        CutFirstField(rest, u' ', first);
        // Only the exact text "1" forbids chat; an empty or odd field allows it. The state is kept
        // even when no board frame is there to be told.
        FState.CanSendChat = first != u"1";
        if (frame)
            frame->SetCanSendMsg(FState.CanSendChat);
    } else if (code == u"300017") {
        if (!firstNumber(rest, v))
            return dropped();
        if (frame)
            frame->SetScore(v);
    }
}

void TYYForm::OnClassBoardCommand(QString Msg)
{
    QString rest = std::move(Msg);
    QString word;
    CutFirstField(rest, u' ', word);
    if (word == u"Leave") {
        QString flag;
        CutFirstField(rest, u' ', flag);
        leaveClass(flag);
        return;
    }
    if (word == u"SecondCount") {
        if (BoardFrame)
            BoardFrame->SetSecondCount(TimeDely);
        return;
    }
    if (word == u"Save") {
        if (SaveClassFile(rest))
            ShowMessage(QStringLiteral("数据保存成功!"));
        else
            qWarning("classroom: the class could not be saved under that name");
        return;
    }
    // The words below need the link. Leave, SecondCount and Save are handled above, so they still
    // work after it was dropped.
    TThreadForTCP_New* link = theTCPThreadForBoard.get();
    if (!link)
        return;
    // The room id field of a word, up to Separator; the word does nothing when it does not
    // read.
    int32_t rid = 0;
    // Cuts the id off rest, so after a successful call rest holds only the content: "MSG 12 hello"
    // gives rid 12 and leaves "hello".
    const auto roomId = [&](QChar Separator) {
        QString field;
        CutFirstField(rest, Separator, field);
        int64_t id = 0;
        if (!DecimalInRange(field, 0, std::numeric_limits<int32_t>::max(), id))
            return false;
        rid = int32_t(id);
        return true;
    };
    if (word == u"Out") {
        // The room is the one of the launch record, whatever the text says.
        link->LevelARoom(theRID);
    } else if (word == u"MSG") {
        if (roomId(u' '))
            link->SendSpeakMsg(rid, rest);
    } else if (word == u"Receive") {
        if (roomId(u' '))
            link->NoticeReceivedWork(rid);
    } else if (word == u"Finish") {
        if (roomId(u' '))
            link->FinishClassWork(rid);
    } else if (word == u"Action") {
        if (roomId(u' '))
            link->SendBoardActionToTeacher(rid, rest);
    } else if (word == u"Forbiden") {
        // The room id comes last in this word, so the other two fields are cut first: "Forbiden u1
        // 10 12" passes user u1, 10 minutes and room 12.
        QString user, minutesText;
        CutFirstField(rest, u' ', user);
        CutFirstField(rest, u' ', minutesText);
        int64_t minutes = 0;
        if (DecimalInRange(minutesText, 0, std::numeric_limits<int32_t>::max(), minutes) &&
            roomId(u' '))
            link->DisableAUserSendMsg(user, int32_t(minutes), rid);
    } else if (word == u"WeGo") {
        // A move without its letters would go out as a broken frame.
        if (roomId(u'`') && !rest.isEmpty())
            link->SendWeGoMsg(rid, rest);
    } else if (word == u"Answer") {
        // The id ends at "`" and not at a blank: "Answer 12`a b" gives room 12 and keeps "a b"
        // whole.
        if (roomId(u'`'))
            link->SendAnswerToTeacher(rid, rest);
    }
}

void TYYForm::leaveClass(const QString& Flag)
{
    Layout2->hide();
    if (BoardFrame)
        BoardFrame->ClassPause = false;
    SoundCount = 1;
    QipanDataList.clear();
    CurrentTimeS = 0;
    PuInfoList.clear();
    dropLinkThread();
    CloseVoicePlayer();
    // The end is only requested here: the event loop ends after this call, so the file is
    // whole before the program stops. The name is the launch record's room.
    RequestEnd();
    if (Flag != u"1")
        return;
    // Nothing above clears theDataStream, so the recording is still complete here although the
    // link and the voice are gone.
    if (!SaveClassFile(QString::number(theRID))) {
        qWarning("classroom: the recorded class could not be saved");
        return;
    }
    // The main client's local list shows the saved class beside the downloaded ones.
    TSingleRoom saved;
    saved.RID = theRID;
    saved.RName = theRName;
    saved.TeacherUserName = theTeacherName;
    saved.TeacherAliasName = theTeacherAName;
    // Without a room entry there is no start time, and the current time is taken instead.
    saved.StartT = FEnteredAt.isValid() ? FEnteredAt : QDateTime::currentDateTime();
    // Listed only after the file was written, so a failed save adds no entry to the list.
    if (!ListSavedClass(ProgramFolder(), saved))
        qWarning("classroom: the saved class could not be listed");
}

int64_t TYYForm::nowMs() const
{
    // The constructor fills in a clock when the setup brings none, so the function can be called
    // without a test.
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
    // With the voice at 5000 ms, a student who joined at 60000 and 300 ms of dropped voice, the
    // class clock is 65300. Dropped voice is added because the player's position does not include
    // it.
    return VoicePosition() + TimeDely + LocalDropDur;
}

int64_t TYYForm::RecordClock() const
{
    // TimeDely is left out, because the recording begins with this student's entry and not with
    // the class; the same example gives 5300.
    return VoicePosition() + LocalDropDur;
}

void TYYForm::CloseVoicePlayer()
{
    // The voice is closed before the hook runs, and the hook runs even when there was no player.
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
    // Board frames and homework go to the release step as raw bytes together with the unpacked
    // data, and are not appended to the recording here. Every other subtype is treated as voice.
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
