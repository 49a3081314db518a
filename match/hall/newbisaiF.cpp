/*
 * Runs the match hall: up to three server links, one per slot, behind a tabbed window. A request
 * is entered in TcpList, which says which slot serves which match, and the slot connects with the
 * user data set before. The link's callback only queues received frames; the slot's timer sends,
 * then decodes one frame per tick into lines, which answer the login, start a bulk fetch or go on
 * to the list and routing code. While a line is being handled, timer work and fetch reports are
 * put into a queue and run afterwards, so they do not change rooms or links under that line. A
 * lost link leads to one common wait and then to a reconnection of all servers in TcpList.
 */
#include "match/hall/newbisaiF.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "common/debugLines.h"
#include "common/handshake.h"
#include "match/frame/bisaiF.h"
#include "platform/rtl/paths.h"
#include "platform/ui/windowPlacement.h"

namespace match::newbisai {

namespace {

QFont hallFont(int Size)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(Size);
    return font;
}

// A hidden panel of the form with its close button.
QFrame* hiddenPanel(QWidget* Parent, const QString& Heading, QPushButton*& Close)
{
    auto* panel = new QFrame(Parent);
    panel->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(panel);
    auto* text = new QLabel(Heading, panel);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
    Close = new QPushButton(QStringLiteral("×"), panel);
    layout->addWidget(Close);
    // The click hides the panel without deleting it, so it can be shown again. The panel is also
    // the context object, which ends the connection when the panel goes.
    QObject::connect(Close, &QPushButton::clicked, panel, &QWidget::hide);
    MarkLayered(panel); // shown over the tabs
    panel->hide();
    return panel;
}

} // namespace

TnewbisaiFrame::TnewbisaiFrame(const TPlatformSettings& Settings, TEndHook OnEnd, QWidget* Parent)
    : QWidget(Parent), FSettings(Settings), FOnEnd(std::move(OnEnd))
{
    Shared->Rooms->OperatorPhone = FSettings.OperatorPhone;
    for (int32_t n = 1; n <= 3; ++n) {
        TMatchSlot& s = Slot(n);
        s.Number = n;
        // The number is captured by value, so each handler keeps its own slot after the loop
        // variable is gone.
        s.Timer->OnTimer = [this, n] { PumpTimer(n); };
        s.Decoder.OnLine = [this, n](QString& Line) { TreatMatchLine(n, Line); };
    }
    Timer5->OnTimer = [this] { Timer5Timer(); };
    Timer13->OnTimer = [this] { Timer13Timer(); };
    EntryWatch->OnTimer = [this] { EntryWatchTimer(); };
    CreateControls();
    // resizeEvent uses the tab control and the waiting panel, so the controls are created before
    // the size is set.
    resize(1001, 666);
}

TnewbisaiFrame::~TnewbisaiFrame()
{
    Timer5->Stop();
    Timer13->Stop();
    EntryWatch->Stop();
    for (TMatchSlot& s : Slots) {
        // The pump stops first, so no tick can reach a link or fetch that is being taken down.
        s.Timer->Stop();
        DropFetch(s);
        DropLink(s);
    }
    // The windows' send hooks are cleared, so a window that sends something while it is being
    // destroyed does not call into a hall that is going away. Closed rooms are kept in a list of
    // their own and need the same.
    for (const auto& room : LocalRooms) {
        if (bisai::TbisaiFrame* frame = room->SelfMatchWindow())
            frame->onSendout = nullptr;
    }
    for (const auto& room : FClosedRooms) {
        if (bisai::TbisaiFrame* frame = room->SelfMatchWindow())
            frame->onSendout = nullptr;
    }
}

void TnewbisaiFrame::CreateControls()
{
    TabControl1 = new QTabWidget(this);
    TabControl1->setTabPosition(QTabWidget::South);
    // Every tab's text: the family and size here, the colour per tab.
    TabControl1->tabBar()->setFont(hallFont(14));

    prepareLayout = new QFrame(this);
    prepareLayout->setFixedSize(305, 64);
    // The rule names the object because QLabel is itself a QFrame: a plain QFrame rule would draw
    // the border and background on the label inside as well.
    prepareLayout->setStyleSheet(
        QStringLiteral("QFrame#prepareLayout { background: #9DC6EB; border: 1px solid #094372; "
                       "border-radius: 3px; }"));
    prepareLayout->setObjectName(QStringLiteral("prepareLayout"));
    MarkLayered(prepareLayout); // the waiting notice over the tabs
    auto* wait = new QVBoxLayout(prepareLayout);
    label2 = new QLabel(QStringLiteral("正在获取用户数据，请等待..."), prepareLayout);
    label2->setTextFormat(Qt::PlainText);
    label2->setAlignment(Qt::AlignCenter);
    label2->setFont(QFont(QStringLiteral("微软雅黑")));
    QPalette palette = label2->palette();
    palette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0xCC));
    label2->setPalette(palette);
    ProgressBar1 = new QProgressBar(prepareLayout);
    ProgressBar1->setOrientation(Qt::Horizontal);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    wait->addWidget(label2);
    wait->addWidget(ProgressBar1);
    prepareLayout->hide();

    rulesLayout = hiddenPanel(this, QStringLiteral("比赛规则"), Image28);
    resultLayout = hiddenPanel(this, QStringLiteral("黑方    白方    对局结果"), Image27);
    noticeLayout = hiddenPanel(this, QString(), Button3);
    QPushButton* textClose = nullptr;
    textLayout = hiddenPanel(this, QString(), textClose);
}

void TnewbisaiFrame::paintEvent(QPaintEvent*)
{
    QPainter canvas(this);
    // The gradient runs from the bottom edge to the top, so position 0, the bluish colour, lies at
    // the bottom and white at the top.
    QLinearGradient fill(0, height(), 0, 0);
    fill.setColorAt(0, QColor(0xC3, 0xC3, 0xE6));
    fill.setColorAt(1, Qt::white);
    canvas.fillRect(rect(), fill);
}

void TnewbisaiFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    TabControl1->setGeometry(rect());
    // Centres the panel, at 1001 × 666 to x = (1001 - 305) / 2 = 348 and y = (666 - 64) / 2 = 301.
    // In a smaller hall the max keeps its top left corner visible.
    prepareLayout->move(std::max(0, (width() - prepareLayout->width()) / 2),
                        std::max(0, (height() - prepareLayout->height()) / 2));
}

// ----- the main form's operations

void TnewbisaiFrame::Init()
{
    // Forgets a pending reconnection but leaves TcpList and the links as they are.
    for (TMatchSlot& s : Slots) {
        s.NowReconnecting = false;
        s.ReopenMatches.clear();
    }
    DisconnectSeen = false;
    udpPackNum = 0;
    NowUdpPackNo = 0;
    filepath = ProgramFolder();
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
}

void TnewbisaiFrame::SetUserInfo(const QString& inUser, const QString& inPassword, int32_t inUserid,
                                 int32_t inRoleId, int32_t inSchoolid)
{
    // Stored here only: a link gets the name and password in ConnectMatchSlot, so one that is
    // already open keeps what it was given.
    username = inUser;
    password = inPassword;
    selfUserId = inUserid;
    selfRoleId = inRoleId;
    selfSchoolid = inSchoolid;
}

void TnewbisaiFrame::SetServerInfo(const QString& inServerIp, int32_t inServerPort,
                                   int32_t inMatchId)
{
    // A request takes effect only once a slot takes it.
    const auto take = [&] {
        serverIp = inServerIp;
        serverPort = inServerPort;
        NowEnterMatch = inMatchId;
        // A match the user had left is wanted again, and ReconnectMatchServers passes over a
        // waiting match that is still in this list.
        FLeftMatches.erase(std::remove(FLeftMatches.begin(), FLeftMatches.end(), inMatchId),
                           FLeftMatches.end());
    };
    if (TcpList.empty()) {
        take();
        TcpList.push_back({inServerIp, inServerPort, inMatchId, 1});
        AwaitMatch(inMatchId);
        ConnectMatchSlot(1, inServerIp, inServerPort);
        return;
    }
    for (const TmatchInfo& entry : TcpList) {
        if (entry.serverIp != inServerIp || entry.port != inServerPort)
            continue;
        take();
        if (entry.matchIndex == inMatchId) {
            if (TLocalRoom* room = FindRoom(inMatchId))
                ActivateRoom(*room);
            return;
        }
        // The slot number is copied first, because push_back may move the vector's storage and
        // leave entry dangling.
        const int32_t slot = entry.ServerIndex;
        TcpList.push_back({inServerIp, inServerPort, inMatchId, slot});
        AwaitMatch(inMatchId);
        JoinMatch(inMatchId);
        TellIfUnlisted(Slot(slot), inMatchId);
        return;
    }
    // Slots count from 1 and the array from 0. With slots 1 and 3 in use, used is {true, false,
    // true} and the new server gets slot 2.
    bool used[3] = {false, false, false};
    for (const TmatchInfo& entry : TcpList)
        used[entry.ServerIndex - 1] = true;
    for (int32_t n = 1; n <= 3; ++n) {
        if (used[n - 1])
            continue;
        take();
        TcpList.push_back({inServerIp, inServerPort, inMatchId, n});
        AwaitMatch(inMatchId);
        ConnectMatchSlot(n, inServerIp, inServerPort);
        return;
    }
    // A fourth server: refused without a message.
}

bool TnewbisaiFrame::CheckIfPlayingGame() const
{
    for (const auto& room : LocalRooms) {
        if (const bisai::TbisaiFrame* frame = room->SelfMatchWindow();
            frame && frame->CheckIfPlayingGame())
            return true;
    }
    return false;
}

// ----- the slots and their links

void TnewbisaiFrame::DropLink(TMatchSlot& S)
{
    if (!S.TcpConnector)
        return;
    // The handler is removed before Disconnect, so a deliberate close cannot come back as an
    // "ERROR" line and start a reconnection.
    S.TcpConnector->OnLineOut = nullptr;
    S.TcpConnector->Disconnect();
    S.TcpConnector.reset();
}

void TnewbisaiFrame::DropFetch(TMatchSlot& S)
{
    if (S.TestTCP) {
        S.TestTCP->OnSendOut = nullptr;
        S.TestTCP->CloseThread();
    }
    // The pointer is only dropped, not deleted: a stopped fetch frees itself. Without its hook it
    // can report nothing more to this slot.
    S.TestTCP = nullptr;
}

void TnewbisaiFrame::ConnectMatchSlot(int32_t n, const QString& Address, int32_t Port)
{
    TMatchSlot& s = Slot(n);
    try {
        // The old link says nothing more, and what it received is never decoded for the new
        // connection.
        DropLink(s);
        s.SocketDataList.clear();
        s.Decoder.streamBuffer.Clear();
        s.ListComplete = false;
        s.TcpConnector = std::make_unique<TServerData>(FSettings);
        s.TcpConnector->OnLineOut = [this, n](int32_t Leading, TMemoryStream& OutData) {
            OnMatchSocketData(n, Leading, OutData);
        };
        s.TcpConnector->ServerName = Address;
        s.TcpConnector->ServerIP = Address;
        s.TcpConnector->ServerPort = Port;
        s.TcpConnector->UserName = username;
        s.TcpConnector->PassWord = password;
        // Comes after the handler, address and credentials are set, since the connection attempt
        // relies on them.
        s.TcpConnector->ConnectTo();
        s.Timer->Start();
    } catch (const std::exception&) {
    }
}

void TnewbisaiFrame::OnMatchSocketData(int32_t n, int32_t Leading, TMemoryStream& OutData)
{
    try {
        switch (Leading) {
        // Both codes are turned into the text "ERROR", so trouble on the link takes the same path
        // as an error line from the server.
        case 2:
        case 4: {
            QString line = QStringLiteral("ERROR");
            TreatMatchLine(n, line);
            break;
        }
        case 3:
            // The bytes are copied and decoded later by the pump, so this callback stays short and
            // the frames keep their order.
            Slot(n).SocketDataList.push_back(OutData.Bytes());
            break;
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}

void TnewbisaiFrame::PumpTimer(int32_t n)
{
    TMatchSlot& s = Slot(n);
    // Sending goes on even while a line is being handled, for example with a question open; only
    // decoding has to wait.
    if (s.TcpConnector)
        s.TcpConnector->DoSend();
    if (Handling())
        return;
    RunDeferred();
    if (!s.SocketDataList.empty()) {
        // The frame is taken out of the queue before it is decoded, because handling its lines may
        // clear or change the queue.
        const QByteArray frame = std::move(s.SocketDataList.front());
        s.SocketDataList.pop_front();
        try {
            s.Decoder.DecodeMatchPacket(frame);
        } catch (const std::exception&) {
        }
    }
    // Runs what was put off while this frame was handled, without waiting for the next tick.
    RunDeferred();
}

void TnewbisaiFrame::Defer(std::function<void()> Work)
{
    if (Handling())
        FDeferred.push_back(std::move(Work));
    else
        Work();
}

void TnewbisaiFrame::RunDeferred()
{
    while (!FDeferred.empty() && !Handling()) {
        // The entry leaves the queue before it runs, since the work may itself add entries or call
        // this loop again.
        std::function<void()> work = std::move(FDeferred.front());
        FDeferred.pop_front();
        work();
    }
}

void TnewbisaiFrame::LogSlotLine(TMatchSlot& S, const QString& Line)
{
    S.tttList.append(Line);
    // The slot's own list above is always kept for Ctrl+S. The common file is written only for a
    // user of the debug school, and -1 means that no school is set.
    if (DebugSchoolid < 0 || selfSchoolid != DebugSchoolid)
        return;
    const QString entry = QStringLiteral("SERVER") + QString::number(S.Number) + u' ' + Line;
    tttList.append(entry);
    // Appending keeps each line's cost flat; the file's content is tttList at every moment.
    const QString file = filepath + QStringLiteral("gamedebug.txt");
    FDebugFileWhole =
        FDebugFileWhole ? AppendDebugLine(file, entry) : SaveDebugLines(tttList, file);
}

void TnewbisaiFrame::SaveDebugFile() const
{
    for (const TMatchSlot& s : Slots) {
        if (!s.tttList.isEmpty())
            SaveDebugLines(s.tttList, filepath + QStringLiteral("bisaidebug_") +
                                          QString::number(s.Number) + QStringLiteral(".txt"));
    }
}

void TnewbisaiFrame::receiveTestStr(const QString& inStr)
{
    QString line = inStr;
    TreatMatchLine(1, line);
}

void TnewbisaiFrame::TreatMatchLine(int32_t n, QString& Line)
{
    TMatchSlot& s = Slot(n);
    // A count and not a flag: a line can arrive while another is still being handled, and the end
    // of the inner one must not mark the outer one as finished.
    ++FHandlingDepth;
    try {
        LogSlotLine(s, Line);
        Line = Line.trimmed();
        const QString upper = Line.toUpper();
        if (upper == u"DISCONNECT") {
            // DisconnectSeen lets the first such line start the wait and later ones pass without
            // effect until Init clears it.
            if (!DisconnectSeen) {
                DisconnectSeen = true;
                StartReconnectWait();
            }
        } else if (upper == u"ERROR" || upper == u"FAILD") {
            StartReconnectWait();
        } else if (Line.startsWith(u"200001 ")) {
            // The login goes step by step, one answer per server line: the computed answer, the
            // user name, the password, and after 200004 the opening requests. The prefix "200001 "
            // has seven characters, so mid(7) leaves its argument.
            if (s.TcpConnector)
                s.TcpConnector->Send_300001(BuildLoginAnswer(Line.mid(7).trimmed(), FSettings));
        } else if (Line.startsWith(u"200002")) {
            if (s.TcpConnector)
                s.TcpConnector->Send_300002(username);
        } else if (Line.startsWith(u"200003")) {
            if (s.TcpConnector)
                s.TcpConnector->Send_300003(password);
        } else if (Line.startsWith(u"200004")) {
            prepareLayout->hide();
            Timer5->Stop();
            if (s.TcpConnector) {
                s.TcpConnector->Send_900001(0);
                s.TcpConnector->Send_900002(2, 7);
                s.TcpConnector->Send_320008();
                s.TcpConnector->Send_320004();
            }
        } else if (Line.startsWith(u"211103 ")) {
            StartFetch(s, Line.mid(7));
        } else {
            TreatListAndRouting(s, Line);
        }
    } catch (const std::exception&) {
        // The line is lost, nothing else.
    }
    // Reached after a caught exception too, so a failed line does not leave the queued work
    // waiting for good.
    --FHandlingDepth;
}

// ----- the bulk fetch

void TnewbisaiFrame::StartFetch(TMatchSlot& S, const QString& Addresses)
{
    DropFetch(S);
    // The stand-in sends a slot to its list server only in answer to a join, so the lists
    // fetched are those of the match joined last.
    S.FetchMatch = S.JoinedMatch;
    auto* fetch = new TObtainSocket_New(true);
    const int32_t n = S.Number;
    // The handler passes its own fetch along, so OnObtainData can tell a late report of a replaced
    // fetch from one of the present fetch.
    fetch->OnSendOut = [this, n, fetch](int32_t Head, const QString& Msg) {
        OnObtainData(n, fetch, Head, Msg);
    };
    fetch->UserName = username;
    fetch->SetConnectionInfo(Addresses);
    // Set before start(): a report that came while TestTCP was still null would be taken for a
    // stale one and dropped.
    S.TestTCP = fetch;
    fetch->start();
}

void TnewbisaiFrame::AskListsDirectly(TMatchSlot& S)
{
    label2->setText(QStringLiteral("获取用户列表..."));
    // No total is known on this path, so Timer5 keeps the bar moving instead of counted packets.
    Timer5->Start();
    SetProgress1(0);
    ShowWaiting();
    if (S.TcpConnector) {
        S.TcpConnector->Send_410001();
        S.TcpConnector->Send_410002();
        S.TcpConnector->Send_310005(S.FetchMatch);
    }
}

void TnewbisaiFrame::OnObtainData(int32_t n, const TObtainSocket_New* Fetch, int32_t Kind,
                                  const QString& Text)
{
    TMatchSlot& s = Slot(n);
    if (!Fetch || s.TestTCP != Fetch)
        return; // a fetch the slot has stopped or replaced
    if (Handling()) {
        // A question is open while a line is handled: the report waits for that line.
        QPointer<TObtainSocket_New> fetch = s.TestTCP;
        // The report is queued with a QPointer, which is null if the fetch has been freed
        // meanwhile. The repeated call also tests again whether the slot still uses that fetch.
        FDeferred.push_back([this, n, fetch, Kind, Text] {
            if (fetch)
                OnObtainData(n, fetch, Kind, Text);
        });
        return;
    }
    try {
        switch (Kind) {
        case 2:
            if (Text.trimmed() == u"0") {
                DropFetch(s);
                AskListsDirectly(s);
            }
            break;
        case 3:
            label2->setText(QStringLiteral("正在获取用户数据，请等待..."));
            // toInt gives 0 for text that is no number, and SetProgress1 then still sets a range
            // of at least 1.
            udpPackNum = Text.trimmed().toInt();
            SetProgress1(0, std::max(0, udpPackNum));
            ShowWaiting();
            break;
        case 4:
            AskListsDirectly(s);
            break;
        case 5:
            NowUdpPackNo = Text.trimmed().toInt();
            SetProgress1(NowUdpPackNo);
            // With 40 packets announced, the report "40" fills the bar and hides the panel.
            if (NowUdpPackNo >= udpPackNum)
                prepareLayout->hide();
            break;
        case 6: {
            // The fetched lines carry no match id: the lists are those of the match joined.
            const QString prefix = QString::number(s.FetchMatch) + u' ';
            // The text is split into its own list before DropFetch, which gives up the pointer it
            // is read through.
            const QStringList pieces = s.TestTCP->TCPRealdata.trimmed().split(u'\r');
            DropFetch(s);
            for (const QString& piece : pieces) {
                QString line = piece.trimmed();
                if (line.isEmpty())
                    continue;
                // With FetchMatch 12 the fetched line "abc" becomes "12 abc", so it names its
                // match and can be handled like a line from the link.
                line = prefix + line;
                TreatMatchLine(n, line);
            }
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}

// ----- the waiting panel

void TnewbisaiFrame::ShowWaiting()
{
    prepareLayout->move(std::max(0, (width() - prepareLayout->width()) / 2),
                        std::max(0, (height() - prepareLayout->height()) / 2));
    prepareLayout->show();
    prepareLayout->raise();
}

void TnewbisaiFrame::AwaitMatch(int32_t MatchId)
{
    // A match whose tab is already open has nothing to wait for.
    if (FindRoom(MatchId))
        return;
    AwaitedMatch = MatchId;
    UnlistedMatch = 0;
    label2->setText(QStringLiteral("正在进入比赛，请稍候..."));
    SetProgress1(0, 100);
    Timer5->Start();
    ShowWaiting();
    // Stopping first makes the watch count from this request and not from an earlier one.
    EntryWatch->Stop();
    EntryWatch->Start();
}

void TnewbisaiFrame::EntryDone()
{
    AwaitedMatch = 0;
    UnlistedMatch = 0;
    EntryWatch->Stop();
    prepareLayout->hide();
    Timer5->Stop();
}

void TnewbisaiFrame::EntryWatchTimer()
{
    EntryWatch->Stop();
    // The test runs inside the deferred work, so a match entered while a line was still being
    // handled is no longer reported as failed.
    Defer([this] {
        const int32_t n =
            AwaitedMatch != 0 && !FindRoom(AwaitedMatch) ? FindMatchSlot(AwaitedMatch) : -1;
        // -1 stands for no awaited match, a match whose tab is open by now, or one that no slot
        // serves.
        if (n < 1)
            return;
        // An entry that takes too long is treated like a link error and so leads to
        // StartReconnectWait.
        QString error = QStringLiteral("ERROR");
        TreatMatchLine(n, error);
    });
}

void TnewbisaiFrame::SetProgress1(int32_t Value, int32_t Maximum)
{
    // A maximum of 0 would give the range 0 to 0, which Qt draws as a busy indicator, so it is
    // raised to 1. A negative Maximum keeps the present range.
    if (Maximum >= 0)
        ProgressBar1->setRange(0, std::max(1, Maximum));
    // Progress1 keeps the raw value and only the bar is clamped: with a range of 10 and a value of
    // 37 the bar shows 10.
    Progress1 = Value;
    ProgressBar1->setValue(std::clamp(Value, ProgressBar1->minimum(), ProgressBar1->maximum()));
}

void TnewbisaiFrame::Timer5Timer()
{
    // Counts 98, 99, then 0, because 99 + 1 reaches 100 and starts again.
    SetProgress1(Progress1 + 1 >= 100 ? 0 : Progress1 + 1);
}

// ----- the reconnection

void TnewbisaiFrame::StartReconnectWait()
{
    // While the wait runs, further errors change only the text, so several slots failing together
    // lead to one reconnection.
    if (Timer13->Enabled())
        label2->setText(QStringLiteral("连接大厅失败，第") + QString::number(ReconnectAttempt) +
                        QStringLiteral("次重新连接，请稍候..."));
    else
        Timer13->Start();
}

void TnewbisaiFrame::Timer13Timer()
{
    Timer13->Stop();
    // Reconnecting closes rooms and replaces links, so it must not run in the middle of a line
    // that may still use them.
    Defer([this] {
        ++ReconnectAttempt;
        ReconnectMatchServers();
    });
}

void TnewbisaiFrame::ReconnectMatchServers()
{
    try {
        // Every slot notes what it is to join again once its match list is back: the matches
        // whose tabs are open, in the order entered, and the match still waiting to be joined.
        for (TMatchSlot& s : Slots) {
            s.ReopenMatches.clear();
            s.NowReconnecting = false;
        }
        const auto note = [this](int32_t Match, int32_t n) {
            // TcpList may name a match more than once; the search keeps it from being joined
            // twice.
            std::vector<int32_t>& list = Slot(n).ReopenMatches;
            if (std::find(list.begin(), list.end(), Match) == list.end())
                list.push_back(Match);
        };
        for (const TmatchInfo& entry : TcpList) {
            Slot(entry.ServerIndex).NowReconnecting = true;
            if (FindRoom(entry.matchIndex))
                note(entry.matchIndex, entry.ServerIndex);
        }
        // Looked up before the rooms are closed and before the loop below overwrites
        // NowEnterMatch. After either step it would no longer show which match was still waiting
        // for its tab.
        const int32_t pending = FindMatchSlot(NowEnterMatch);
        if (pending > 0 && !FindRoom(NowEnterMatch) &&
            std::find(FLeftMatches.begin(), FLeftMatches.end(), NowEnterMatch) ==
                FLeftMatches.end())
            note(NowEnterMatch, pending);

        label2->setText(QStringLiteral("正在尝试重新连接对局大厅，请稍候..."));
        SetProgress1(0, 10);
        ShowWaiting();
        // EntryWatchTimer has stopped the watch if it led here, so a match still awaited gets a
        // new one for this attempt.
        if (AwaitedMatch != 0)
            EntryWatch->Start();

        // The tabs close only now, since FindRoom above needed them to tell the open matches. The
        // loop relies on CloseRoom taking the room out of LocalRooms.
        while (!LocalRooms.empty()) {
            TLocalRoom* room = LocalRooms.front().get();
            room->SetGameIndex(-1);
            CloseRoom(room);
        }

        std::vector<QString> served;
        for (const TmatchInfo& entry : TcpList) {
            const QString server = entry.serverIp + u':' + QString::number(entry.port);
            // Matches on one server share its link. Two entries with the same address and port
            // 5000 give the same text, so the second is skipped and the server is connected once.
            if (std::find(served.begin(), served.end(), server) != served.end())
                continue;
            served.push_back(server);
            TMatchSlot& s = Slot(entry.ServerIndex);
            DropLink(s);
            // ConnectMatchSlot replaces the link but does not stop a running fetch, so that is
            // done here.
            DropFetch(s);
            NowEnterMatch = entry.matchIndex;
            ConnectMatchSlot(entry.ServerIndex, entry.serverIp, entry.port);
        }
        Timer5->Start();
    } catch (const std::exception&) {
    }
}

int32_t TnewbisaiFrame::FindMatchSlot(int32_t MatchId) const
{
    for (const TmatchInfo& entry : TcpList) {
        // The first entry of the match decides; -1 means no slot, and callers test the sign before
        // using the number.
        if (entry.matchIndex == MatchId)
            return entry.ServerIndex;
    }
    return -1;
}

void TnewbisaiFrame::CloseLinks()
{
    // The links close one after the other; together they stay well under a second.
    constexpr int SendBoundMs = 250;
    Timer5->Stop();
    Timer13->Stop();
    EntryWatch->Stop();
    for (TMatchSlot& s : Slots) {
        s.Timer->Stop();
        DropFetch(s);
        if (!s.TcpConnector)
            continue;
        s.TcpConnector->OnLineOut = nullptr;
        // Unlike DropLink, this gives queued output a chance to leave first. With three slots at
        // 250 ms each the bounds add up to 750 ms.
        s.TcpConnector->SendAllAndClose(SendBoundMs);
        s.TcpConnector.reset();
        s.SocketDataList.clear();
    }
}

void TnewbisaiFrame::ReleaseMatchSlot(int32_t n)
{
    const auto count = std::count_if(TcpList.begin(), TcpList.end(),
                                     [n](const TmatchInfo& e) { return e.ServerIndex == n; });
    // Exactly one entry means that no second match uses this link. With two the link has to stay,
    // so the slot must be released while the entry of the match being left is still in TcpList.
    if (count != 1)
        return;
    TMatchSlot& s = Slot(n);
    // Giving a slot up is no link loss: the link is unbound before it closes.
    DropLink(s);
    DropFetch(s);
    s.Timer->Stop();
    s.gameList.clear();
    s.ListComplete = false;
    s.SocketDataList.clear();
}

// ----- timers

void TnewbisaiFrame::SetManualTimers()
{
    FManualTimers = true;
    Timer5->SetManual();
    Timer13->SetManual();
    for (TMatchSlot& s : Slots)
        s.Timer->SetManual();
    // Windows that are already open have timers of their own, which have to follow the same mode.
    for (const auto& room : LocalRooms) {
        if (bisai::TbisaiFrame* frame = room->SelfMatchWindow())
            frame->SetManualTimers();
    }
}

void TnewbisaiFrame::AdvanceTimers(int32_t Milliseconds)
{
    // The slots go first, so a line decoded in this step can start Timer5 or Timer13 before their
    // turn comes.
    for (TMatchSlot& s : Slots)
        s.Timer->Advance(Milliseconds);
    Timer5->Advance(Milliseconds);
    Timer13->Advance(Milliseconds);
}

} // namespace match::newbisai
