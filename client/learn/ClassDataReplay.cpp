// The replay frame: the board, the seek bar, the buttons, the class list and the playback on
// the voice clock.
#include "client/learn/ClassDataReplay.h"

#include <QFile>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "classroom/ClassWorkUnit.h"
#include "classroom/classParts.h"
#include "classroom/vg_boards_yy.h"
#include "common/myUtils.h"
#include "platform/rtl/exceptions.h"

namespace learn {

// The file that LoadData reads when Timer2 fires, so it must be set by then. An empty path loads
// empty data without a warning.
QString ReplayFilePath;

namespace {
// Whole seconds, halves to even.
int32_t roundSeconds(double Seconds)
{
    // The clamp comes first because casting a double outside the range of int32_t is undefined. In
    // the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return int32_t(std::nearbyint(std::clamp(Seconds, -1e9, 1e9)));
}

QLabel* plainLabel(QWidget* Parent, const QString& Name)
{
    auto* l = new QLabel(Parent);
    l->setObjectName(Name);
    // Titles and class names come from outside, and plain text keeps a "<" in them from being read
    // as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(QWidget* Parent, const QString& Name, const QString& Text, bool Checkable)
{
    auto* b = new QPushButton(Text, Parent);
    b->setObjectName(Name);
    b->setCheckable(Checkable);
    return b;
}

// BarHeight is in pixels and is taken off the frame's height wherever the board, the panels or the
// homework layer are placed.
constexpr int32_t BarHeight = 50;
constexpr int32_t RowsPerPage = 4;
} // namespace

// ----- the class list's row

Tsingleclassname::Tsingleclassname(QWidget* AOwner) : QWidget(AOwner)
{
    setCursor(Qt::PointingHandCursor);
    // With tracking on, moves arrive without a button held, so the highlight follows the bare
    // pointer.
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    therect = new QWidget(this);
    // The highlight and the label let the mouse through, so that the row itself gets the enter,
    // move and release events.
    therect->setAttribute(Qt::WA_TransparentForMouseEvents);
    therect->setAutoFillBackground(true);
    QPalette p = therect->palette();
    p.setColor(QPalette::Window, QColor::fromRgba(0xFF0071B8));
    therect->setPalette(p);
    therect->hide();
    thetext = plainLabel(this, QStringLiteral("thetext"));
    thetext->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(thetext);
    DoMouseLeave();
}

// The row with RId 12 sends "change 12". The handler set in setclasslist passes it on only while
// the list is enabled.
void Tsingleclassname::Click()
{
    QString msg = QStringLiteral("change ") + QString::number(RId);
    if (FOnSendOut)
        FOnSendOut(msg);
}

void Tsingleclassname::MouseMove()
{
    thetext->setStyleSheet(QStringLiteral("color: #FFFF00"));
    // The highlight is not in the column layout, so it takes the row's present size at each move.
    // lower() then puts it behind the text.
    therect->setGeometry(rect());
    therect->show();
    therect->lower();
}

void Tsingleclassname::DoMouseLeave()
{
    thetext->setStyleSheet(QStringLiteral("color: #000000"));
    therect->hide();
}

void Tsingleclassname::mouseReleaseEvent(QMouseEvent* Event)
{
    // A press that is dragged off the row and released outside does not count as a click.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
        Click();
}

void Tsingleclassname::enterEvent(QEnterEvent*)
{
    MouseMove();
}

void Tsingleclassname::mouseMoveEvent(QMouseEvent*)
{
    MouseMove();
}

void Tsingleclassname::leaveEvent(QEvent*)
{
    DoMouseLeave();
}

// ----- the frame

TReplayFrame::TReplayFrame(QWidget* AOwner, media::TMediaPlayerFactory Players)
    : QWidget(AOwner), FPlayers(std::move(Players))
{
    // A caller may hand in its own player factory. An empty one is replaced here, so openVoice can
    // call FPlayers without a check.
    if (!FPlayers)
        FPlayers = media::DefaultMediaPlayerFactory();
    leftPanel = new QWidget(this);
    leftPanel->setObjectName(QStringLiteral("leftPanel"));
    titleText = plainLabel(leftPanel, QStringLiteral("titleText"));
    teacherText = plainLabel(leftPanel, QStringLiteral("teacherText"));
    playingText = plainLabel(leftPanel, QStringLiteral("playingText"));
    listLayout = new QWidget(leftPanel);
    listLayout->setObjectName(QStringLiteral("listLayout"));
    pageCountText = plainLabel(leftPanel, QStringLiteral("pageCountText"));
    pageText = plainLabel(leftPanel, QStringLiteral("pageText"));
    Image9 = button(leftPanel, QStringLiteral("Image9"), QStringLiteral("上一页"), false);
    Image11 = button(leftPanel, QStringLiteral("Image11"), QStringLiteral("下一页"), false);
    Image9->hide();
    Image11->hide();

    boardLayout = new QWidget(this);
    boardLayout->setObjectName(QStringLiteral("boardLayout"));
    infoText = plainLabel(this, QStringLiteral("infoText"));
    infoText->setWordWrap(true);

    rightPanel = new QWidget(this);
    rightPanel->setObjectName(QStringLiteral("rightPanel"));
    Image3 = button(rightPanel, QStringLiteral("Image3"), QStringLiteral("跳过休息"), true);
    Image4 = button(rightPanel, QStringLiteral("Image4"), QStringLiteral("跳过作业"), true);
    Button1 = button(rightPanel, QStringLiteral("Button1"), QStringLiteral("重播"), false);
    Image7 = button(rightPanel, QStringLiteral("Image7"), QStringLiteral("返回"), false);

    barLayout = new QWidget(this);
    barLayout->setObjectName(QStringLiteral("barLayout"));
    Image2 = button(barLayout, QStringLiteral("Image2"), QStringLiteral("播放"), true);
    timeText = plainLabel(barLayout, QStringLiteral("timeText"));

    workLayer = new QWidget(this);
    workLayer->setObjectName(QStringLiteral("workLayer"));
    workLayer->hide();
    middleText = plainLabel(this, QStringLiteral("middleText"));
    middleText->setAlignment(Qt::AlignCenter);
    // layoutFrame stretches this label over the whole frame, so it must let the mouse through or
    // the buttons and the bar below would get no clicks.
    middleText->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Qt has already flipped a checkable button when clicked arrives. The handlers set the check
    // mark again from the frame's own state, which is what counts.
    connect(Image2, &QPushButton::clicked, this, [this] { Image2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Image3, &QPushButton::clicked, this, [this] { Image3Click(); });
    connect(Image4, &QPushButton::clicked, this, [this] { Image4Click(); });
    connect(Image7, &QPushButton::clicked, this, [this] { Image7Click(); });
    connect(Image9, &QPushButton::clicked, this, [this] { Image9Click(); });
    connect(Image11, &QPushButton::clicked, this, [this] { Image11Click(); });

    Timer1.OnTimer = [this] { Timer1Tick(); };
    // Timer2 fires once for each StartToPlay. The load runs from the timer so that the event loop
    // can first paint the loading text, which is cleared afterwards.
    Timer2.OnTimer = [this] {
        Timer2.Stop();
        LoadData();
        middleText->clear();
        layoutFrame();
    };
    // Ends the pause that setclasslist starts, during which clicks on the class list are dropped.
    Timer3.OnTimer = [this] {
        Timer3.Stop();
        FListEnabled = true;
        listLayout->setEnabled(true);
    };
}

TReplayFrame::~TReplayFrame()
{
    Timer1.Stop();
    Timer2.Stop();
    Timer3.Stop();
    // The decoders' reports hold a pointer to this frame, so no thread may outlive it.
    joinDecoders();
    if (thePlayer)
        thePlayer->Close();
    // The board is a child widget, deleted by the QWidget base after the members have gone. Its pu
    // points at the member selfPu and must be cut loose before that.
    if (xBoard)
        xBoard->pu = nullptr;
}

void TReplayFrame::UseManualTimers()
{
    Timer1.SetManual();
    Timer2.SetManual();
    Timer3.SetManual();
}

// Makes the board and the seek bar on the first call and resets the playback state on every call.
// It must run before a voice is opened, because openVoice uses Controlbar without a check.
void TReplayFrame::InitBoard()
{
    if (!xBoard) {
        xBoard = new go::yy::TvgWQBoard(boardLayout);
        xBoard->setObjectName(QStringLiteral("replayBoard"));
        xBoard->SetShowCor(true);
        xBoard->SetQiBuffer(classroom::PaintedStone(false), classroom::PaintedStone(true));
        xBoard->SetBoardType(taBTLocal);
        // Frames are read from the file; what the board says is not acted on.
        xBoard->JustReadStream = true;
        xBoard->OnSendOut = [](QString&) {};
        xBoard->setAttribute(Qt::WA_TransparentForMouseEvents);

        Indicator = new classroom::TIndicatorButton(xBoard, QStringLiteral("movecursor"));
        xBoard->NowShowMoveIndicator = true;
        xBoard->SetIndicator(Indicator, 9, 9);
        Indicator->resize(2, 2);
        ActiveIndicator = new classroom::TIndicatorButton(xBoard, QStringLiteral("newIndicator"));
        xBoard->SetActiveIndicator(ActiveIndicator, 9, 9);
        xBoard->ShowIndicator(true);

        // The board only borrows selfPu, which is emptied before the board sees it. Both are then
        // set to the same size, here and in clearBoard.
        selfPu.ClearAll();
        xBoard->pu = &selfPu;
        xBoard->SetBoardsize(19);
        selfPu.BoardSize = 19;
        xBoard->Clear();
        xBoard->show();
    }
    if (!Controlbar) {
        Controlbar = new yy::TCustomProgressbar(barLayout);
        Controlbar->setObjectName(QStringLiteral("Controlbar"));
        Controlbar->OnSendOut = [this](QString& Msg) { OnSeekBarMessage(Msg); };
        Controlbar->show();
    }
    // A stand-by length, replaced by the voice's duration in openVoice.
    Controlbar->Setmax(60);
    Controlbar->Setvalue(0);
    CurrentStatus = tspNone;
    JumpWork = false;
    JumpRest = false;
    Image3->setChecked(false);
    Image4->setChecked(false);
    layoutFrame();
}

// Sets the page count back to one page. setclasslist counts pages only for lists longer than
// three, so a shorter list shows the count left here.
void TReplayFrame::ClearAll()
{
    maxpage = 0;
}

void TReplayFrame::SetClassTitle(const QString& inStr)
{
    titleText->setText(inStr);
    playingText->setText(QStringLiteral("当前播放 : ") + inStr);
    // fitText measures the text a label holds, so it runs after setText.
    fitText(titleText, 0.8);
    fitText(playingText, 0.8);
}

void TReplayFrame::SetTeacherTitle(const QString& inStr)
{
    teacherText->setText(inStr);
    fitText(teacherText, 0.8);
}

// The row widgets are reused for every page, and those past the end of the list are hidden. With 6
// classes and From = 4, rows 0 and 1 show entries 4 and 5 and the other two disappear.
void TReplayFrame::fillRows(int32_t From)
{
    for (int32_t i = 0; i < int32_t(alltmptext.size()); ++i) {
        const int32_t c = From + i;
        Tsingleclassname* row = alltmptext[size_t(i)];
        if (c < int32_t(allclasslist.size())) {
            row->RId = allclasslist[size_t(c)].RID;
            row->thetext->setText(allclasslist[size_t(c)].RName);
            row->show();
        } else {
            row->hide();
        }
    }
    pageText->setText(QStringLiteral("当前第%1页").arg(currentpage + 1));
}

// Type 1 replaces the list and goes back to its first page. Any other type leaves the list alone
// and only starts the pause at the end.
void TReplayFrame::setclasslist(const std::vector<TSingleRoom>& Classes, int32_t _type)
{
    if (_type == 1) {
        allclasslist = Classes;
        if (alltmptext.empty()) {
            // The rows are made once, from the size listLayout has at this moment, so the frame
            // should be laid out before the first list arrives.
            const double w = listLayout->width(), h = listLayout->height();
            for (int32_t i = 0; i < RowsPerPage; ++i) {
                auto* row = new Tsingleclassname(listLayout);
                row->setGeometry(QRectF(w / 20, h / 8 * i + h / 3.5, w / 6.5 * 6, h / 8).toRect());
                QFont f = row->thetext->font();
                f.setPointSizeF(std::max(1.0, w / 22));
                row->thetext->setFont(f);
                row->FOnSendOut = [this](QString& Msg) {
                    if (FListEnabled && OnSendOut)
                        OnSendOut(Msg);
                };
                alltmptext.push_back(row);
            }
        }
        currentpage = 0;
        if (allclasslist.size() > 3) {
            Image9->hide();
            Image11->show();
            // maxpage is the index of the last page, counted from 0. Dividing by slightly more
            // than 4 keeps a full page from opening an empty one: 8 classes give 1.99995, cut to
            // 1, and 9 give 2.
            maxpage = int32_t(double(allclasslist.size()) / 4.0001);
        } else {
            Image9->hide();
            Image11->hide();
        }
        fillRows(0);
        pageCountText->setText(QStringLiteral("共%1页").arg(maxpage + 1));
    }
    // Every call, whatever its type, blocks the list until Timer3 fires. The flag guards the
    // handler, the widget state stops the mouse.
    FListEnabled = false;
    listLayout->setEnabled(false);
    Timer3.Start();
}

// currentpage stays between 0 and maxpage in both directions, and the button that would leave this
// range is hidden on reaching the end.
void TReplayFrame::Image11Click()
{
    if (currentpage >= maxpage)
        return;
    ++currentpage;
    fillRows(currentpage * RowsPerPage);
    Image9->show();
    if (currentpage >= maxpage)
        Image11->hide();
}

void TReplayFrame::Image9Click()
{
    if (currentpage <= 0)
        return;
    --currentpage;
    fillRows(currentpage * RowsPerPage);
    if (currentpage == 0)
        Image9->hide();
    Image11->show();
}

void TReplayFrame::StartToPlay()
{
    layoutFrame();
    middleText->setText(QStringLiteral("数据加载中..."));
    middleText->raise();
    Timer2.Start();
}

// A file that does not open still leads to LoadBytes, with no bytes, so the data of the last
// replay is replaced in any case.
void TReplayFrame::LoadData()
{
    QFile f(ReplayFilePath);
    QByteArray bytes;
    if (!ReplayFilePath.isEmpty() && f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    else if (!ReplayFilePath.isEmpty())
        qWarning("class replay: %s does not open", qPrintable(ReplayFilePath));
    LoadBytes(bytes);
}

void TReplayFrame::LoadBytes(const QByteArray& Bytes)
{
    // A new load: what the decoders of the last one still report is dropped.
    joinDecoders();
    // Joining ends the threads, but their reports may still wait in the event queue. Those carry
    // the old number, and OnVoiceDecoded drops them.
    ++FGeneration;
    theData = LoadClassReplay(Bytes);
    CurrentVersion = theData.Version;
    // -1 means that no event or caption has been acted on yet. CurrentPuIndex is the next frame to
    // show, not the last one shown.
    CurrentTimeEvent = -1;
    CurrentInformation = -1;
    CurrentPuIndex = 0;
    DecodedVoice.clear();
    if (!theData.Known)
        return;
    // Speex data must be decoded before a player can take it, so here the voice opens only after
    // the last decoder's report. Other versions open at once.
    if (CurrentVersion == ReplaySpeexVersion)
        startDecoders();
    else
        openVoice();
}

void TReplayFrame::startDecoders()
{
    theTotalCount = ReplayDecoderCount;
    std::vector<QByteArray> shares = SplitSpeexChunks(theData.SpeexChunks, theTotalCount);
    // Each decoder counts q chunks and the last one also the remainder. With 10 chunks and 4
    // decoders, for example, that is 2, 2, 2 and 4. The counts are taken before the chunk list is
    // cleared below.
    const size_t q = theData.SpeexChunks.size() / size_t(theTotalCount);
    DecoderChunks.assign(size_t(theTotalCount), int32_t(q));
    DecoderChunks.back() = int32_t(theData.SpeexChunks.size() - q * size_t(theTotalCount - 1));
    theData.SpeexChunks.clear();
    theOutStreamList.assign(size_t(theTotalCount), QByteArray());
    theReported = 0;
    // Captured by value, so each report carries the number of the load it belongs to, even if
    // FGeneration has moved on.
    const uint64_t generation = FGeneration;
    for (int32_t i = 1; i <= theTotalCount; ++i) {
        auto report = [this, generation](int32_t Index, QByteArray Pcm) {
            // Handed to the UI thread; the frame joins its threads before it goes, and Qt does
            // not deliver a call queued for an object that has gone.
            QMetaObject::invokeMethod(
                this,
                [this, generation, Index, Pcm = std::move(Pcm)]() mutable {
                    OnVoiceDecoded(generation, Index, std::move(Pcm));
                },
                Qt::QueuedConnection);
        };
        // Decoders are numbered from 1, the shares from 0. Threads start only after all of them
        // are made and the mask is set, so a report finds everything it needs.
        FDecoders.push_back(
            std::make_unique<TDecodeThread>(i, std::move(shares[size_t(i - 1)]), report));
    }
    FReportedMask.assign(size_t(theTotalCount), false);
    for (auto& d : FDecoders)
        d->Start();
}

// Blocks until every decoder has ended. Without decoders it does nothing, so it can be called at
// any time.
void TReplayFrame::joinDecoders()
{
    for (auto& d : FDecoders)
        d->Join();
    FDecoders.clear();
}

// Runs on the UI thread, so the counters need no lock. Reports of an older load, with a number out
// of range, or a second one from the same decoder are dropped, so theReported counts each decoder
// once.
void TReplayFrame::OnVoiceDecoded(uint64_t Generation, int32_t Index, QByteArray Pcm)
{
    if (Generation != FGeneration || Index < 1 || Index > theTotalCount ||
        FReportedMask.size() != size_t(theTotalCount) || FReportedMask[size_t(Index - 1)])
        return;
    FReportedMask[size_t(Index - 1)] = true;
    theOutStreamList[size_t(Index - 1)] = std::move(Pcm);
    if (++theReported < theTotalCount)
        return;
    QByteArray voice;
    qsizetype total = 0;
    for (const QByteArray& s : theOutStreamList)
        total += s.size();
    voice.reserve(total);
    // The parts are joined by decoder number, not by arrival, which keeps the voice in order when
    // a later share is finished first. Each part is released once it is copied.
    for (QByteArray& s : theOutStreamList) {
        voice += s;
        s.clear();
    }
    theOutStreamList.clear();
    FReportedMask.clear();
    // Every decoder has reported: their threads end on their own.
    for (auto& d : FDecoders)
        d->Wait();
    FDecoders.clear();
    // Both byte arrays share one buffer, since QByteArray copies its data only when one of them is
    // changed.
    DecodedVoice = voice;
    theData.Sound = std::move(voice);
    theData.SoundFormat = media::TMediaFormat::Pcm;
    theData.SoundForm = media::TRawPcmForm{};
    openVoice();
}

// Used for the first start and for playing again after the end, which works because Sound is kept
// when the player closes. On failure it returns before the timer, the bar or the status change.
bool TReplayFrame::openVoice()
{
    if (!theData.Known || theData.Sound.isEmpty())
        return false;
    if (!thePlayer)
        thePlayer = FPlayers();
    if (!thePlayer || !thePlayer->Open(theData.Sound, theData.SoundFormat, theData.SoundForm)) {
        qWarning("class replay: the voice does not open");
        return false;
    }
    Timer1.Start();
    CurrentPuIndex = 0;
    // The bar counts whole seconds, and Timer1Tick finds the end by comparing with this maximum.
    Controlbar->Setmax(roundSeconds(thePlayer->Duration()));
    Controlbar->Setvalue(0);
    CurrentStatus = tspPlaying;
    setPlayingLook(true);
    thePlayer->Play();
    return true;
}

void TReplayFrame::setPlayingLook(bool Playing)
{
    Image2->setChecked(Playing);
    Image2->setText(Playing ? QStringLiteral("暂停") : QStringLiteral("播放"));
}

void TReplayFrame::clearBoard()
{
    if (!xBoard)
        return;
    selfPu.ClearAll();
    selfPu.BoardSize = 19;
    xBoard->Clear();
}

// Undoes a load completely. The new generation keeps a queued decoder report from starting a voice
// after the stop, and with Sound emptied the play button opens nothing until the next load.
void TReplayFrame::StopPlay()
{
    joinDecoders();
    ++FGeneration;
    theOutStreamList.clear();
    FReportedMask.clear();
    if (thePlayer) {
        thePlayer->Pause();
        thePlayer->Close();
        thePlayer.reset();
    }
    clearBoard();
    Timer1.Stop();
    theData.Sound.clear();
    DecodedVoice.clear();
    CurrentStatus = tspNone;
    setPlayingLook(false);
}

void TReplayFrame::FreeTheFrame()
{
    // Image2Click toggles, so it is called only while playing. In any other state it would start
    // the voice instead of pausing it.
    if (thePlayer && CurrentStatus == tspPlaying)
        Image2Click();
    joinDecoders();
}

// The same as a press on the play button: it pauses a playing voice, resumes a paused one and
// starts a stopped one.
void TReplayFrame::timestop()
{
    Image2Click();
}

void TReplayFrame::Image7Click()
{
    QString msg = QStringLiteral("Back");
    if (OnSendOut)
        OnSendOut(msg);
}

// The flag is read when a homework start event is acted on, so switching it on while a homework is
// already showing does not skip that one. The switch for breaks works the same way.
void TReplayFrame::Image4Click()
{
    JumpWork = !JumpWork;
    Image4->setChecked(JumpWork);
}

void TReplayFrame::Image3Click()
{
    JumpRest = !JumpRest;
    Image3->setChecked(JumpRest);
}

// ----- playback

void TReplayFrame::showFrame(int32_t Index)
{
    const QByteArray& bytes = theData.Frames[size_t(Index)].Data;
    // An empty frame (a stream that did not inflate) shows nothing.
    if (bytes.size() < 4 || !xBoard)
        return;
    TMemoryStream s(bytes);
    // The first four bytes are a time stamp that picks the caption, and the picture follows. When
    // the frame is due is decided by its Key, not by this stamp.
    const uint32_t stamp = ReadCardinalFromStream(s);
    ShowCaptionFor(int64_t(stamp));
    try {
        xBoard->ReadFrameImageFromStream(s);
    } catch (const Exception&) {
        // A frame that does not read leaves the board as far as it was read.
    }
}

// Searches from the back for the last caption whose time has come, which relies on captions being
// in time order. With times 0, 5000 and 9000, s = 6000 shows the second. A negative time fits any
// moment, and if nothing fits the old text stays.
void TReplayFrame::ShowCaptionFor(int64_t s)
{
    for (int32_t i = int32_t(theData.Captions.size()) - 1; i >= 0; --i) {
        const TInformationTimeEvent& c = theData.Captions[size_t(i)];
        if (c.theTime < 0 || c.theTime <= s) {
            CurrentInformation = i;
            infoText->setText(c.Information);
            return;
        }
    }
}

void TReplayFrame::ShowBoardAt(double s)
{
    // The bar speaks in seconds, the frame keys are milliseconds. With keys 0, 1000 and 2500, s =
    // 1.2 shows frame 1 and leaves CurrentPuIndex at 2, so Timer1Tick goes on with the next frame.
    const int64_t ms = std::llround(s * 1000);
    for (int32_t i = int32_t(theData.Frames.size()) - 1; i >= 0; --i) {
        if (theData.Frames[size_t(i)].Key <= ms) {
            CurrentPuIndex = i + 1;
            showFrame(i);
            return;
        }
    }
    // Before the first frame: the board is empty and the frames show again from the first.
    CurrentPuIndex = 0;
    clearBoard();
}

void TReplayFrame::hideWorkLayer()
{
    workLayer->hide();
}

void TReplayFrame::showWorkLayer(int32_t Time)
{
    // The layer stops above the bar, so the replay can still be paused or moved while homework
    // shows.
    workLayer->setGeometry(0, 0, width(), std::max(0, height() - BarHeight));
    workLayer->show();
    workLayer->raise();
    // The homework frame is made at the first homework event and kept for later ones, which load
    // their own board into it.
    if (!theWorkF) {
        theWorkF = new classroom::TWorkF(workLayer);
        auto* fill = new QVBoxLayout(workLayer);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(theWorkF);
        theWorkF->InitF();
        // The homework frame's own words are not acted on here.
        theWorkF->OnSendOut = [](QString&) {};
    }
    theWorkF->SetTijiaoVisible(false);
    theWorkF->SetLeaveButtonVisible(false);
    for (const TKeyedStream& w : theData.WorkBoards) {
        // The board belongs to the event with exactly the same time. The cast reads Time as
        // unsigned, the way the keys are compared: a Time of -1 would look for 4294967295.
        if (w.Key != int64_t(uint32_t(Time)))
            continue;
        TMemoryStream s(w.Data);
        try {
            theWorkF->LoadWorkFromStream(s);
        } catch (const Exception&) {
            // A homework board that does not read shows as far as it was read.
        }
        break;
    }
}

void TReplayFrame::skipFrom(int32_t Index, uint8_t EndType, bool BarFollows)
{
    const int32_t next = Index + 1;
    // Without its end event right after it, the skip has no target.
    if (next >= int32_t(theData.Events.size()) || theData.Events[size_t(next)].theType != EndType)
        return;
    // An end event at 95400 ms gives the target 95 seconds.
    const int32_t target = roundSeconds(double(theData.Events[size_t(next)].theTime) / 1000);
    // The end event counts as acted on. Otherwise Timer1Tick, which looks only past
    // CurrentTimeEvent, would come to it again after the jump.
    CurrentTimeEvent = next;
    FJumped = true;
    if (BarFollows)
        Controlbar->Setvalue(target);
    // During a release of the bar the player is paused and Timer1 stopped although the status
    // still says playing, so both are started again here.
    if (CurrentStatus == tspPlaying && thePlayer) {
        thePlayer->SetPosition(target);
        thePlayer->Play();
        Timer1.Start();
        CurrentStatus = tspPlaying;
    } else if (CurrentStatus == tspPause) {
        // While paused the player is not moved. Image2Click goes to this position when playing
        // resumes.
        MyControl = float(target);
    }
}

// Types 5 and 6 begin and end a homework, 7 and 8 a break. Skip is false while the bar is being
// dragged, so then the homework shows even when skipping is switched on.
void TReplayFrame::actOnEvent(int32_t Index, bool Skip, bool BarFollows)
{
    const TSingleTimeEvent& e = theData.Events[size_t(Index)];
    switch (e.theType) {
    case 5:
        if (Skip && JumpWork)
            skipFrom(Index, 6, true);
        else
            showWorkLayer(e.theTime);
        return;
    case 7:
        // A break that is not skipped needs no action, since the voice simply runs on. BarFollows
        // is false when the call comes from a seek.
        if (Skip && JumpRest)
            skipFrom(Index, 8, BarFollows);
        return;
    case 6:
        middleText->clear();
        hideWorkLayer();
        return;
    case 8:
        middleText->clear();
        if (!workLayer->isHidden())
            hideWorkLayer();
        return;
    default:
        return;
    }
}

// Finds the state at a new position from scratch, so after a seek back the later events will act
// again. The comparison is strict: an event at 5000 ms has not passed at s = 5.
void TReplayFrame::ApplyEventsAt(bool Skip, double s)
{
    const double ms = s * 1000;
    CurrentTimeEvent = -1;
    for (int32_t i = int32_t(theData.Events.size()) - 1; i >= 0; --i) {
        if (theData.Events[size_t(i)].theTime < ms) {
            CurrentTimeEvent = i;
            break;
        }
    }
    if (CurrentTimeEvent >= 0)
        actOnEvent(CurrentTimeEvent, Skip, false);
}

void TReplayFrame::Timer1Tick()
{
    if (!thePlayer || !Controlbar)
        return;
    const double position = thePlayer->Position();
    // A position of 0 leaves the bar where it is.
    if (position > 0)
        Controlbar->Setvalue(roundSeconds(position));
    // The end is judged in whole seconds. A voice of 59.6 s has the maximum 60, reached as soon as
    // the position rounds to 60.
    if (Controlbar->value() >= Controlbar->max()) {
        Timer1.Stop();
        // The player is closed but the sound stays in theData, so the play or restart button can
        // open it again.
        thePlayer->Close();
        Controlbar->Setvalue(0);
        CurrentStatus = tspNone;
        setPlayingLook(false);
        CurrentPuIndex = 0;
        clearBoard();
        return;
    }
    const int64_t p = std::llround(position * 1000);

    // The last event passed since the one acted on last; those passed over are not acted on.
    int32_t passed = -1;
    for (int32_t i = int32_t(theData.Events.size()) - 1; i > CurrentTimeEvent; --i) {
        if (theData.Events[size_t(i)].theTime < p) {
            passed = i;
            break;
        }
    }
    if (passed >= 0) {
        CurrentTimeEvent = passed;
        actOnEvent(passed, true, true);
    } else if (CurrentTimeEvent < 0 && !workLayer->isHidden()) {
        // After a seek to a point before the first event no event is left to close the homework
        // layer, so it is closed here.
        hideWorkLayer();
    }

    // At most one frame is shown per tick. When several are due, as after a skip, they follow one
    // by one on the next ticks in their order.
    if (CurrentPuIndex >= 0 && CurrentPuIndex < int32_t(theData.Frames.size()) &&
        theData.Frames[size_t(CurrentPuIndex)].Key <= p) {
        showFrame(CurrentPuIndex);
        ++CurrentPuIndex;
    }
}

void TReplayFrame::OnSeekBarMessage(const QString& Msg)
{
    // Comes before the check for an open player, so the time display is also updated when nothing
    // is loaded. The text begins after "time ".
    if (Msg.startsWith(u"time")) {
        timeText->setText(Msg.mid(5));
        return;
    }
    // While nothing is loaded the bar moves nothing.
    if (!thePlayer || !thePlayer->IsOpen())
        return;
    if (Msg.startsWith(u"pos ")) {
        // Text that is not a number reads as 0.
        const double v = Msg.mid(4).trimmed().toDouble();
        ShowBoardAt(v);
        ApplyEventsAt(false, v);
    } else if (Msg.startsWith(u"down")) {
        // The status is left as it was, because the release uses it to tell whether to play on.
        Timer1.Stop();
        thePlayer->Pause();
    } else if (Msg.startsWith(u"up ")) {
        const double v = Msg.mid(3).trimmed().toDouble();
        // skipFrom only ever sets this flag, so it is cleared before each release.
        FJumped = false;
        ApplyEventsAt(true, v);
        // A release inside a skipped span goes where the skip went.
        if (FJumped)
            return;
        if (CurrentStatus == tspPlaying) {
            thePlayer->SetPosition(v);
            thePlayer->Play();
            Timer1.Start();
        } else {
            // While paused the new position waits in MyControl until the play button is pressed.
            MyControl = float(v);
        }
    }
}

void TReplayFrame::Image2Click()
{
    switch (CurrentStatus) {
    case tspPlaying:
        if (thePlayer)
            thePlayer->Pause();
        Timer1.Stop();
        CurrentStatus = tspPause;
        setPlayingLook(false);
        return;
    case tspPause:
        if (!thePlayer)
            return;
        // A value above 0 is a position chosen while paused. It is used once and then cleared, so
        // the next resume goes on from where the voice stands.
        if (MyControl > 0) {
            thePlayer->SetPosition(MyControl);
            MyControl = 0;
        }
        thePlayer->Play();
        Timer1.Start();
        CurrentStatus = tspPlaying;
        setPlayingLook(true);
        return;
    case tspNone:
        // From the start, with every event and caption to come again.
        CurrentTimeEvent = -1;
        CurrentInformation = -1;
        MyControl = 0;
        hideWorkLayer();
        openVoice();
        return;
    }
}

void TReplayFrame::Button1Click()
{
    if (!thePlayer || !thePlayer->IsOpen()) {
        // After the end the player is closed: the voice opens again from the start.
        if (CurrentStatus == tspNone)
            Image2Click();
        return;
    }
    if (CurrentStatus == tspPause)
        setPlayingLook(true);
    // Drops a position chosen while paused, which would otherwise pull a later resume away from
    // the restarted voice.
    MyControl = 0;
    ShowBoardAt(0);
    ApplyEventsAt(true, 0);
    thePlayer->SetPosition(0);
    thePlayer->Play();
    Timer1.Start();
    // Set after ShowBoardAt, which may already have put up the caption of the first frame.
    infoText->setText(QStringLiteral("棋盘信息:无"));
    CurrentStatus = tspPlaying;
    setPlayingLook(true);
}

// ----- layout

void TReplayFrame::fitText(QLabel* Label, double Factor, const QString& Measure)
{
    // Sets the largest font that fits the label's height and, where the text is too wide, its
    // width. A label without height or width is left alone, as happens when the side panels have
    // no room.
    const double h = Label->height();
    const double room = Label->contentsRect().width();
    if (h <= 0 || room <= 0)
        return;
    // A sample text sizes the font for the longest content expected, so it stays the same while
    // the real text changes.
    const QString measured = Measure.isEmpty() ? Label->text() : Measure;
    // The text's width at a font: its advance, or its ink where that reaches further.
    const auto widthAt = [&](const QFont& F) {
        const QFontMetricsF m(F);
        return std::max(m.horizontalAdvance(measured), m.boundingRect(measured).right());
    };
    QFont f = Label->font();
    // A label 40 high with the factor 0.8 starts at 24 points. If the text is then 1.25 times too
    // wide, the size drops to 19.2.
    double size = std::max(1.0, h * Factor * 0.75);
    f.setPointSizeF(size);
    const double ratio = widthAt(f) / room;
    if (ratio > 1) {
        size = std::max(1.0, size / ratio);
        f.setPointSizeF(size);
        // A font's width does not follow its size exactly (hinting): smaller until it fits.
        while (size > 1 && widthAt(f) > room) {
            size = std::max(1.0, size - 0.25);
            f.setPointSizeF(size);
        }
    }
    Label->setFont(f);
}

void TReplayFrame::layoutFrame()
{
    const double W = width(), H = height();
    // The board is the largest square above the bar. At 1000 x 700 it is 650 wide with 175 left on
    // each side. At 600 x 900 it is 600 wide, 125 below the top, and the side panels have no
    // width.
    const double side = std::max(0.0, std::min(W, H - BarHeight));
    const double bx = (W - side) / 2, by = std::max(0.0, (H - BarHeight - side) / 2);
    barLayout->setGeometry(QRectF(0, H - BarHeight, W, BarHeight).toRect());
    boardLayout->setGeometry(QRectF(bx, by, side, side).toRect());
    // Only a changed size redraws the board, so calls that leave the size alone cost no new
    // picture.
    if (xBoard && xBoard->size() != QSize(int(side), int(side))) {
        xBoard->setGeometry(0, 0, int(side), int(side));
        // The board draws its picture at its own size: drawn again for the new one.
        xBoard->refreshBoard();
    }
    const double rw = std::max(0.0, W - (bx + side));
    // The side panels end where the bar begins.
    const double LH = std::max(0.0, H - BarHeight);
    rightPanel->setGeometry(QRectF(bx + side, 0, rw, LH).toRect());
    leftPanel->setGeometry(QRectF(0, 0, bx, LH).toRect());
    middleText->setGeometry(rect());
    if (!workLayer->isHidden())
        workLayer->setGeometry(0, 0, int(W), int(std::max(0.0, H - BarHeight)));

    // The right panel: top picture, the two skips, restart and back.
    const double top = rw * 128 / 251;
    // The board information above the board where there is room for it, else in the place of
    // the right panel's top picture, so that it never covers the board.
    if (by >= 20)
        infoText->setGeometry(QRectF(bx, by - 20, side, 20).toRect());
    else
        infoText->setGeometry(QRectF(bx + side, 0, rw, top).toRect());
    const double skipH = rw * 72 / 228;
    Image3->setGeometry(QRectF(rw * 0.1, top + 10, rw * 0.8, skipH).toRect());
    Image4->setGeometry(QRectF(rw * 0.1, top + 20 + skipH, rw * 0.8, skipH).toRect());
    const double btnY = top + 20 + 2 * skipH + 30, btnW = rw * 0.3, btnH = rw * 141 / 137;
    Button1->setGeometry(QRectF(rw * 0.15, btnY, btnW, btnH).toRect());
    Image7->setGeometry(QRectF(rw * 0.55, btnY, btnW, btnH).toRect());

    // The bar: the seek bar 12 wider than the board from 5 left of it, the play button left of
    // it, the time display in the right panel's width.
    const double barH = BarHeight * 2.0 / 3.0;
    // The bar does not exist before InitBoard, yet a resize may come earlier. It ends 7 pixels
    // past the board, and the time display begins at 8.
    if (Controlbar)
        Controlbar->setGeometry(QRectF(bx - 5, (BarHeight - barH) / 2, side + 12, barH).toRect());
    Image2->setGeometry(QRectF(bx - 15 - BarHeight, 0, BarHeight, BarHeight).toRect());
    // The time display begins past the seek bar's right end.
    const double tw = std::min(std::max(0.0, rw - 16), BarHeight * 176.0 / 38.0);
    const double th = tw * 38 / 176;
    timeText->setGeometry(QRectF(W - rw + 8, (BarHeight - th) / 2, tw, th).toRect());
    fitText(timeText, 0.9, QStringLiteral("00:00/00:00"));

    // The left panel in units of its width / 360.
    const double one = bx / 360;
    titleText->setGeometry(QRectF(one * 20, one * 20, one * 320, one * 40).toRect());
    teacherText->setGeometry(QRectF(one * 20, one * 70, one * 320, one * 30).toRect());
    playingText->setGeometry(QRectF(one * 20, one * 110, one * 320, one * 30).toRect());
    // The list gets what is left between 150 units of titles above and 100 units of page controls
    // below.
    listLayout->setGeometry(QRectF(0, one * 150, bx, std::max(0.0, LH - one * 250)).toRect());
    pageCountText->setGeometry(QRectF(one * 20, LH - one * 90, one * 150, one * 30).toRect());
    pageText->setGeometry(QRectF(one * 190, LH - one * 90, one * 150, one * 30).toRect());
    Image9->setGeometry(QRectF(one * 20, LH - one * 50, one * 150, one * 40).toRect());
    Image11->setGeometry(QRectF(one * 190, LH - one * 50, one * 150, one * 40).toRect());
    // The fonts follow the geometry, because fitText reads each label's new height and width.
    fitText(titleText, 0.8);
    fitText(teacherText, 0.8);
    fitText(playingText, 0.8);
    fitText(pageCountText, 0.8, QStringLiteral("共00页"));
    fitText(pageText, 0.8, QStringLiteral("当前第00页"));
}

void TReplayFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    layoutFrame();
}

} // namespace learn
