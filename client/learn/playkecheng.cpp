/*
 * Plays a recorded lesson by making a board follow an audio track. DownloadKecheng starts a thread
 * that reports through DownloadEvent, and event 6 hands the bytes to LoadLessonFile. Both file
 * layouts end in the same two stores, time points in selfEvents and board images in
 * NewImageStream, so playback has one path: Timer1Tick takes the player's position, moves
 * selfEvents and draws the frame found there. CurrentStatus, DataPrepared and NowJumping are
 * shared by the tick, the play button and the seek bar. Init makes the boards and the bar, so it
 * has to run before they are used.
 */
#include "client/learn/playkecheng.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "common/lessonFile.h"
#include "go/board/forms/vg_boards_forplay.h"
#include "platform/rtl/exceptions.h"

namespace learn {

namespace {
const QString LessonPage = QStringLiteral("/newhistory/GetJiangjieFileName.php");
// The first board of a new-layout lesson is looked for in the first minute, in 5 ms steps.
constexpr uint32_t FirstBoardStep = 5;
constexpr uint32_t FirstBoardLimit = 60000;

// The section read into a list of the lesson: a short or lying section leaves it as far as
// it was read.
template <typename TList> void loadLessonList(TList& List, const QByteArray& Bytes, bool Old)
{
    TMemoryStream in(Bytes);
    try {
        // Decided at compile time: a list type without LoadFromStream_old still compiles, and Old
        // then has no effect on it.
        if constexpr (requires { List.LoadFromStream_old(in); }) {
            if (Old) {
                List.LoadFromStream_old(in);
                return;
            }
        }
        if (!Bytes.isEmpty())
            List.LoadFromStream(in);
    } catch (const Exception&) {
        // What was read before the fault stays.
    }
}
} // namespace

TkechengFrame::TkechengFrame(QWidget* Parent, const TPlatformSettings& Settings,
                             media::TMediaPlayerFactory Players, TLessonPost Post)
    : QWidget(Parent), FSettings(Settings), FPlayers(std::move(Players)), FPost(std::move(Post))
{
    // Calling an empty std::function throws, so both hooks get a default here.
    if (!FPlayers)
        FPlayers = media::DefaultMediaPlayerFactory();
    if (!FPost)
        FPost = [](const QString& Url, const QList<THttpFormField>& Fields, int32_t Connect,
                   int32_t Read) { return HttpPostForm(Url, Fields, Connect, Read); };
    boardArea = new QWidget(this);
    boardArea->setObjectName(QStringLiteral("boardArea"));
    hiddenArea = new QWidget(this);
    hiddenArea->hide();
    playPicture = new QPushButton(QStringLiteral("播放"), this);
    playPicture->setObjectName(QStringLiteral("playPicture"));
    // A click flips the checked state by itself; PlayClick then sets it from CurrentStatus, so the
    // button goes back when there is nothing to play.
    playPicture->setCheckable(true);
    connect(playPicture, &QPushButton::clicked, this, [this] { PlayClick(); });

    downloadPanel = new QWidget(this);
    downloadPanel->setObjectName(QStringLiteral("downloadPanel"));
    auto* column = new QVBoxLayout(downloadPanel);
    downloadTitle = new QLabel(QStringLiteral("下载语音课程中,请稍候.."), downloadPanel);
    downloadTitle->setTextFormat(Qt::PlainText);
    downloadProgress = new QProgressBar(downloadPanel);
    downloadProgress->setTextVisible(false);
    percentText = new QLabel(downloadPanel);
    percentText->setTextFormat(Qt::PlainText);
    speedText = new QLabel(downloadPanel);
    speedText->setTextFormat(Qt::PlainText);
    column->addWidget(downloadTitle);
    column->addWidget(downloadProgress);
    column->addWidget(percentText);
    column->addWidget(speedText);

    tipLayer = new QWidget(this);
    tipLayer->setObjectName(QStringLiteral("tipLayer"));
    auto* tipColumn = new QVBoxLayout(tipLayer);
    tipText = new QLabel(tipLayer);
    tipText->setTextFormat(Qt::PlainText);
    tipColumn->addWidget(tipText);
    tipLayer->hide();

    Timer1.OnTimer = [this] { Timer1Tick(); };
    Timer2.OnTimer = [this] {
        // Stopping itself makes the timer fire once for each start.
        Timer2.Stop();
        tipLayer->hide();
    };
}

TkechengFrame::~TkechengFrame()
{
    Timer1.Stop();
    Timer2.Stop();
    if (theDownloadThread) {
        // The callback captures this, so it is emptied before the socket is closed. The wait lets
        // the thread finish before its unique_ptr destroys it.
        theDownloadThread->OnSendOut = nullptr;
        theDownloadThread->CloseTheSocket();
        theDownloadThread->wait();
    }
    if (thePlayer)
        thePlayer->Close();
    // The boards are child widgets and are deleted by the QWidget base, after the members pu and
    // tmpQipu are gone, so their pointers to them are cleared here.
    if (xBoard)
        xBoard->pu = nullptr;
    if (tmpBoard)
        tmpBoard->pu = nullptr;
}

void TkechengFrame::Init()
{
    // The state is reset on every call, while the boards and the bar are made on the first call
    // and then kept.
    DataPrepared = false;
    playPicture->setEnabled(true);
    CurrentStatus = tspNone;
    NowJumping = false;
    if (!xBoard) {
        xBoard = new go::kecheng::TvgWQBoard(boardArea);
        xBoard->setObjectName(QStringLiteral("kechengBoard"));
        xBoard->SetShowCor(true);
        xBoard->SetBoardType(taBTLocal);
        // Mouse input passes through the board, so the viewer cannot act on it.
        xBoard->setAttribute(Qt::WA_TransparentForMouseEvents);
        ActiveIndicator =
            new go::forplay::TBoardMarker(go::forplay::TBoardMarker::LastMove, xBoard);
        ActiveIndicator->setObjectName(QStringLiteral("newIndicator"));
        xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
        xBoard->ShowIndicator(true);
        pu.ClearAll();
        xBoard->pu = &pu;
        xBoard->Clear();
        xBoard->show();
    }
    if (!tmpBoard) {
        // The parent is hidden, so this board serves as a drawing surface for rebuildOldFrames and
        // is not seen.
        tmpBoard = new go::kecheng::TvgWQBoard(hiddenArea);
        tmpBoard->SetBoardType(taBTLocal);
        tmpBoard->pu = &tmpQipu;
        tmpBoard->Clear();
    }
    if (!Controlbar) {
        Controlbar = new TcustomProgressBar(this);
        Controlbar->setObjectName(QStringLiteral("Controlbar"));
        Controlbar->OnSendOut = [this](QString& Msg) { BarMessage(Msg); };
        // A stand-by length of 60 seconds until openAudio sets that of the lesson.
        Controlbar->Setmax(60);
        Controlbar->Setvalue(0);
        Controlbar->show();
    }
    layoutBoard();
}

void TkechengFrame::DownloadKecheng(const QString& Id)
{
    const QString host = FSettings.LessonHost;
    // The call returns with the reply, so the frame waits here, within the time-outs of 5000 given
    // for connecting and reading.
    const THttpReply reply =
        FPost(FSettings.WebUrl(host, LessonPage), {{QStringLiteral("id"), Id}}, 5000, 5000);
    if (!reply.Ok)
        return;
    const QString name = QString::fromUtf8(reply.Body).trimmed();
    if (name == u"meiyou" || name.isEmpty()) {
        ShowTip(QStringLiteral("您选的文件不存在"), true);
        return;
    }
    // Kept in a member because the download is asked for later, when event 1 reports the
    // connection.
    theRomoteFileName = name;
    downloadPanel->show();
    downloadPanel->raise();
    if (!theDownloadThread) {
        theDownloadThread = std::make_unique<updater::TDownloadThread>(FSettings);
        // The unique_ptr owns the thread, which therefore must not delete itself when it ends.
        theDownloadThread->FreeOnTerminate = false;
        theDownloadThread->DisconnectOnClean = true;
        theDownloadThread->OnSendOut =
            [this, thread = theDownloadThread.get()](int32_t Head, const QString& Msg) {
                // An event from a thread that OperateStatus(1) has since dropped no longer matches
                // and is ignored.
                if (theDownloadThread.get() == thread)
                    DownloadEvent(Head, Msg);
            };
        theDownloadThread->SetIPAndPort(host, FSettings.DownloadPort);
        theDownloadThread->ConnecteTo();
        theDownloadThread->start();
        return;
    }
    // A further lesson reuses the thread, which was started before, and just connects again.
    theDownloadThread->SetIPAndPort(host, FSettings.DownloadPort);
    theDownloadThread->ConnecteTo();
}

void TkechengFrame::DownloadEvent(int32_t Head, const QString& Msg)
{
    // Head 1 tells whether the connection stands, 4 brings the total, 5 the amount held and 7 the
    // speed; 2, 3 and 6 end the download, 6 with a complete file.
    switch (Head) {
    case 1:
        if (Msg == u"1") {
            NowDownload = true;
            downloadProgress->setRange(0, 1);
            downloadProgress->setValue(0);
            percentText->setText(QStringLiteral("0%"));
            speedText->clear();
            downloadPanel->show();
            downloadPanel->raise();
            playPicture->setEnabled(false);
            if (theDownloadThread)
                theDownloadThread->StartToDownloadFile(theRomoteFileName, QString(), QString(), 0,
                                                       true);
        } else {
            playPicture->setEnabled(false);
            NowDownload = false;
            downloadPanel->hide();
            ShowTip(QStringLiteral("平台服务器未开启,语音课程下载失败!"), true);
        }
        return;
    case 2:
    case 3:
        // The download ended: the panel goes, and the tip says why.
        NowDownload = false;
        downloadPanel->hide();
        playPicture->setEnabled(false);
        ShowTip(Head == 2 ? QStringLiteral("您选的文件不存在")
                          : QStringLiteral("平台服务器未开启,语音课程下载失败!"),
                true);
        return;
    case 4:
        NowDownload = true;
        // A total of 0 or an unreadable number becomes 1, since Qt shows a busy bar when minimum
        // and maximum are both 0.
        downloadProgress->setMaximum(std::max(1, Msg.toInt()));
        return;
    case 5: {
        NowDownload = true;
        const int32_t held = Msg.toInt();
        // QProgressBar ignores a value outside its range, so 1200 of 1000 is cut to 1000 and the
        // bar shows full.
        downloadProgress->setValue(std::clamp(held, 0, downloadProgress->maximum()));
        percentText->setText(updater::DownloadPercentText(held, downloadProgress->maximum()));
        return;
    }
    case 6: {
        playPicture->setEnabled(true);
        NowDownload = false;
        downloadPanel->hide();
        QByteArray bytes;
        if (theDownloadThread) {
            // The bytes are taken before Clean runs, as the stream belongs to the thread.
            bytes = theDownloadThread->GetDownloadStream().Bytes();
            theDownloadThread->Clean();
        }
        LoadLessonFile(bytes);
        downloadProgress->setValue(0);
        return;
    }
    case 7:
        speedText->setText(updater::DownloadSpeedText(Msg));
        return;
    default:
        return;
    }
}

bool TkechengFrame::LoadLessonFile(const QByteArray& Bytes)
{
    if (!xBoard)
        Init();
    Timer1.Stop();
    if (thePlayer)
        thePlayer->Close();
    // Stays false until the load has succeeded, so after a failed one the tick, the play button
    // and the seek bar leave the player alone.
    DataPrepared = false;
    CurrentStatus = tspNone;
    pu.ClearAll();
    // The size that holds when the record is empty or fails before giving its own.
    pu.BoardSize = 19;
    tmpQipu.ClearAll();
    tmpQipu.BoardSize = 19;
    xBoard->pu = &pu;
    tmpBoard->pu = &tmpQipu;
    xBoard->Clear();
    selfEvents.Clear();
    myRecorder.Clear();
    NewImageStream.Clear();
    oggStreamFormCTN.clear();

    TLessonFile lesson;
    const bool whole = ReadLessonFile(Bytes, lesson);
    {
        TMemoryStream record(lesson.Record);
        try {
            if (!lesson.Record.isEmpty())
                pu.LoadFromStream(record);
        } catch (const Exception&) {
            // A broken record shows an empty board; the frames still play.
        }
    }
    loadLessonList(selfEvents, lesson.TimePoints, !lesson.NewLayout);
    if (lesson.NewLayout) {
        NewImageStream.WriteBuffer(lesson.Frames);
        NewImageStream.SetPosition(0);
    } else {
        loadLessonList(myRecorder, lesson.Actions, false);
        // Needs pu loaded first, as the frames are written at its board size. It also replaces the
        // time points read above with those of the actions.
        rebuildOldFrames();
    }
    oggStreamFormCTN = lesson.Audio;
    // A file that is not whole keeps the parts loaded so far, but no audio is opened and
    // DataPrepared stays false.
    if (!whole)
        return false;
    // The board takes the record's size; the same size makes its coordinates again.
    if (pu.BoardSize >= 2 && pu.BoardSize <= 19)
        xBoard->SetBoardsize(pu.BoardSize);
    selfEvents.presion = 50;
    xBoard->isPlaying = true;
    openAudio();
    // openAudio starts the player, so it is paused at once; with tspPause set, the first click
    // takes the branch that resumes it.
    if (thePlayer)
        thePlayer->Pause();
    CurrentStatus = tspPause;
    playPicture->setEnabled(true);
    DataPrepared = true;
    setPlayingLook(false);
    Timer1.Stop();
    if (lesson.NewLayout)
        showFirstBoard();
    return true;
}

void TkechengFrame::openAudio()
{
    // The assignment destroys the former player. If the audio does not open, AudioLength and the
    // bar's maximum stay 0.
    thePlayer = FPlayers();
    AudioLength = 0;
    if (thePlayer && thePlayer->Open(oggStreamFormCTN, media::TMediaFormat::Ogg)) {
        thePlayer->Play();
        AudioLength = thePlayer->Duration();
    }
    // The bar counts whole seconds: a length of 61.4 gives a maximum of 61.
    Controlbar->Setmax(int32_t(std::lround(AudioLength)));
    Controlbar->Setvalue(0);
}

void TkechengFrame::rebuildOldFrames()
{
    NewImageStream.Clear();
    selfEvents.Clear();
    // Each action point holds a position as text. It is loaded into the hidden board, written out
    // as a frame and listed in selfEvents, which gives an old lesson the same form as a new one.
    for (go::TSingleActionPoint* p = myRecorder.Head(); p; p = p->next()) {
        tmpBoard->Clear();
        tmpQipu.ClearAll();
        QString text = p->PuStr;
        text.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        try {
            tmpBoard->LoadFromString(text);
            tmpBoard->GotoStep(-5);
        } catch (const Exception&) {
            // A broken point keeps the board it reached.
        }
        int64_t at = 0;
        // A negative time is raised to 0 before the cast, since -1 would turn into 4294967295. The
        // size is clamped because a damaged record may have left any number in pu.
        tmpBoard->WriteFrameImageToStream(uint32_t(std::max(0, p->TimePoint)), NewImageStream, at,
                                          std::clamp(pu.BoardSize, 1, 19));
        auto point = std::make_unique<go::TSingleAuEventPoint>();
        point->TimePoint = uint32_t(std::max(0, p->TimePoint));
        // The position handed back by the write is what showFrameAt later gets to find this frame.
        point->StreamPos = at;
        selfEvents.AddItem(std::move(point));
    }
    selfEvents.First();
    NewImageStream.SetPosition(0);
}

void TkechengFrame::showFrameAt(int64_t Position)
{
    // A frame begins with a time stamp of 4 bytes, which is skipped: position 100 is read from
    // 104. A position whose stamp would pass the end of the stream is ignored.
    if (Position < 0 || Position + 4 > NewImageStream.Size())
        return;
    NewImageStream.SetPosition(Position + 4);
    try {
        xBoard->ReadFrameImageFromStream(NewImageStream);
    } catch (const Exception&) {
        // A damaged frame leaves the board as it was.
    }
}

void TkechengFrame::showFirstBoard()
{
    // Tries up to 12000 times, from 5 to 60000 ms, and stops at the first one that yields a point.
    // If none does, the board stays empty.
    for (uint32_t t = FirstBoardStep; t <= FirstBoardLimit; t += FirstBoardStep) {
        if (go::TSingleAuEventPoint* p = selfEvents.MoveTo(t, true, false)) {
            showFrameAt(p->StreamPos);
            break;
        }
    }
    // The search has moved the list, so it is put back to its first point for playback.
    NewImageStream.SetPosition(0);
    selfEvents.First();
}

void TkechengFrame::Timer1Tick()
{
    if (!xBoard || CurrentStatus != tspPlaying || !DataPrepared || !xBoard->isPlaying || !thePlayer)
        return;
    // The player counts in seconds and the time points in milliseconds: 12.345 becomes 12345.
    const int64_t t = std::llround(thePlayer->Position() * 1000);
    // At 0 nothing is drawn, and NowJumping stays set for the next tick.
    if (t == 0)
        return;
    const int32_t value = int32_t(std::lround(double(t) / 1000));
    Controlbar->Setvalue(value);
    // The end is judged in rounded seconds: with a maximum of 61, a position of 60500 ms rounds to
    // 61 and ends the playback.
    if (value < Controlbar->max()) {
        if (go::TSingleAuEventPoint* p = selfEvents.MoveTo(uint32_t(t), true, NowJumping))
            showFrameAt(p->StreamPos);
        // The jump flag serves one lookup after a seek or restart; later ticks move on normally.
        NowJumping = false;
        return;
    }
    Timer1.Stop();
    Controlbar->Setvalue(0);
    setPlayingLook(false);
    thePlayer->Close();
    // The player is closed now, so tspNone makes the next click open the audio afresh.
    CurrentStatus = tspNone;
}

void TkechengFrame::PlayClick()
{
    if (thePlayer && xBoard && DataPrepared) {
        if (CurrentStatus == tspPlaying) {
            thePlayer->Pause();
            CurrentStatus = tspPause;
        } else if (CurrentStatus == tspPause) {
            thePlayer->Play();
            CurrentStatus = tspPlaying;
        } else {
            // openAudio already starts the player, so no Play follows. The list goes back to its
            // first point, and the flag marks the next lookup as a jump.
            openAudio();
            selfEvents.First();
            NowJumping = true;
            CurrentStatus = tspPlaying;
        }
    }
    // Runs even when nothing could be played, so that the button and the timer agree with
    // CurrentStatus.
    setPlayingLook(CurrentStatus == tspPlaying);
    if (CurrentStatus == tspPlaying)
        Timer1.Start();
    else
        Timer1.Stop();
}

void TkechengFrame::BarMessage(const QString& Msg)
{
    // Other messages stop the tick, so the board stands still until a "pos " message or the play
    // button starts it again.
    if (!Msg.startsWith(u"pos ")) {
        Timer1.Stop();
        return;
    }
    if (NowDownload || !thePlayer || !DataPrepared)
        return;
    // "pos 75" gives 75 seconds; text that is no number gives 0.
    const double v = Msg.mid(4).trimmed().toDouble();
    Timer1.Stop();
    NowJumping = true;
    switch (CurrentStatus) {
    case tspNone:
        // A stopped lesson starts from its beginning.
        PlayClick();
        break;
    case tspPlaying:
        thePlayer->Pause();
        thePlayer->SetPosition(v);
        thePlayer->Play();
        Timer1.Start();
        break;
    case tspPause:
        // Seeking in a paused lesson also resumes it, so the button and the status change too.
        setPlayingLook(true);
        thePlayer->Pause();
        thePlayer->SetPosition(v);
        thePlayer->Play();
        CurrentStatus = tspPlaying;
        Timer1.Start();
        break;
    }
}

void TkechengFrame::CheckStatus()
{
    QString word = QStringLiteral("status 0");
    // A running download takes precedence over a playing lesson.
    if (NowDownload)
        word = QStringLiteral("status 1");
    else if (thePlayer && thePlayer->IsPlaying())
        word = QStringLiteral("status 2");
    if (OnSendOut)
        OnSendOut(word);
}

void TkechengFrame::OperateStatus(int32_t inStatus)
{
    if (inStatus == 1) {
        if (theDownloadThread) {
            // The same order as in the destructor: callback, socket, wait. With the pointer reset,
            // the next DownloadKecheng makes a new thread.
            theDownloadThread->OnSendOut = nullptr;
            theDownloadThread->CloseTheSocket();
            theDownloadThread->wait();
            theDownloadThread.reset();
        }
        NowDownload = false;
        percentText->clear();
        speedText->clear();
        Timer1.Stop();
        clearBoard();
        downloadProgress->setValue(0);
        NowJumping = false;
    } else if (inStatus == 2) {
        if (thePlayer) {
            thePlayer->Pause();
            thePlayer->Close();
        }
        // After a stop the lesson has to be loaded again before the play button works.
        DataPrepared = false;
        if (xBoard)
            xBoard->isPlaying = false;
        Timer1.Stop();
        NowJumping = false;
        CurrentStatus = tspNone;
        setPlayingLook(false);
        clearBoard();
    }
}

void TkechengFrame::ShowTip(const QString& Text, bool Auto)
{
    tipText->setText(Text);
    tipLayer->show();
    tipLayer->raise();
    // Without Auto this call starts no timer, and the tip stays up.
    if (Auto)
        Timer2.Start();
}

void TkechengFrame::setPlayingLook(bool Playing)
{
    // setChecked does not emit clicked, so this does not lead back into PlayClick.
    playPicture->setChecked(Playing);
    playPicture->setText(Playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
}

void TkechengFrame::clearBoard()
{
    if (xBoard)
        xBoard->Clear();
    pu.ClearAll();
}

void TkechengFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutBoard();
}

void TkechengFrame::layoutBoard()
{
    const int barHeight = 40;
    boardArea->setGeometry(0, 0, width(), std::max(0, height() - barHeight));
    // A resize can come before Init has made the bar or the board, hence the null checks.
    if (Controlbar)
        Controlbar->setGeometry(60, height() - barHeight, std::max(0, width() - 70), barHeight);
    playPicture->setGeometry(5, height() - barHeight + 5, 50, barHeight - 10);
    downloadPanel->setGeometry(width() / 2 - 150, height() / 2 - 60, 300, 120);
    tipLayer->setGeometry(width() / 2 - 150, height() / 2 - 30, 300, 60);
    if (xBoard) {
        // The board square is 0.9 of the smaller side of its area.
        const int side = int(0.9 * std::min(boardArea->width(), boardArea->height()));
        // Centred in its area: 1000 by 600 gives a side of 540 at x 230 and y 30.
        xBoard->setGeometry((boardArea->width() - side) / 2, (boardArea->height() - side) / 2, side,
                            side);
    }
}

} // namespace learn
