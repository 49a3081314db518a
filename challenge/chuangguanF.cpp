/*
 * Builds the level map's widgets, asks the web service for a player's progress and turns it into
 * arrow, icon and road states. After init has loaded the positions and ranks, StartGetData leads
 * through getTimer to FetchProgress, which sets the range of big levels and calls ShowBigLevel
 * before it builds or refreshes the icons. An icon's word opens the problem board in place of the
 * map; the board's word comes back to RecordLevelPass, which reports the pass and moves the
 * progress on. presentDaGuan is the big level on show, while LastDaguan and LastXiaoguan decide
 * what counts as passed.
 */
#include "challenge/chuangguanF.h"

#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>

#include "common/myUtils.h"
#include "platform/ui/windowPlacement.h"

namespace challenge {

namespace {

const QString NoticeLoading = QStringLiteral("获取数据中,请稍侯...");
const QString NoticeFetchFailed = QStringLiteral("数据获取失败!请检查网络连接!");
const QString NoticeBadProgress = QStringLiteral("获取闯关信息错误!");
const QString NoticeRecordFailed = QStringLiteral("提交记录失败!请检查网络连接!");

// Blanks around the number are allowed. Value is written only on success, so a caller's earlier
// value survives a bad text.
bool wholeNumber(const QString& Text, int32_t& Value)
{
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    if (ok)
        Value = v;
    return ok;
}

// Every level open and passed: the teachers' and the administrators' view.
bool opensEverything(int32_t Role)
{
    return Role >= 1 && Role <= 3;
}

} // namespace

// Cuts one field per turn from the front of the text. For "3`5`2`0`3`5`" the fields land in the
// order of the list below, giving curDaguan 3, CurXiaoguan 5, FirstDaguan 2 and so on; whatever
// follows the sixth field is ignored.
bool ReadProgressReply(const QString& Text, TProgressReply& Reply)
{
    QString rest = Text.trimmed();
    // Filled in place of Reply, so a text that fails at a later field leaves the caller's Reply
    // untouched.
    TProgressReply r;
    int32_t* fields[] = {&r.curDaguan,     &r.CurXiaoguan, &r.FirstDaguan,
                         &r.FirstXiaoguan, &r.LastDaguan,  &r.LastXiaoguan};
    for (int32_t* field : fields) {
        if (rest.trimmed().isEmpty())
            return false;
        QString text;
        CutFirstField(rest, u'`', text);
        if (!wholeNumber(text, *field))
            return false;
    }
    Reply = r;
    return true;
}

// "ok 30" gives Recorded true and Reward 30; a plain "ok" gives Reward 0, and so does "ok 30 x",
// because everything after the first blank must be one number.
void ReadPassReply(const QString& Text, bool& Recorded, int32_t& Reward)
{
    Recorded = Text.contains(QLatin1String("ok"));
    Reward = 0;
    const qsizetype blank = Text.indexOf(u' ');
    if (blank < 0 || !wholeNumber(Text.mid(blank + 1), Reward))
        Reward = 0;
}

TTchuangguanFrame::TTchuangguanFrame(QWidget* Parent, const TPlatformSettings& Settings,
                                     THttpGet Get, TRandom Random)
    : QWidget(Parent), FSettings(Settings), FGet(std::move(Get)), FRandom(std::move(Random))
{
    // Later code calls FGet and FRandom without testing them, so both must hold a function from
    // here on.
    if (!FGet)
        FGet = [](const QString& Url) { return HttpGet(Url, 5000, 5000); };
    if (!FRandom)
        FRandom = [](int Bound) { return int(QRandomGenerator::global()->bounded(Bound)); };
    // The widget is not shown yet, so Qt holds its resize event back until it is; resizeEvent uses
    // child widgets that do not exist at this point.
    resize(MapWidth, MapHeight);

    Layout1 = new QWidget(this);
    Layout1->setGeometry(rect());
    // Installed after the first setGeometry, so that reziseall, which touches the pictures created
    // below, is not reached from here.
    Layout1->installEventFilter(this);
    bgImage = new TChallengePicture(Layout1);
    bgImage->setGeometry(Layout1->rect());
    bgImage->SetPicture(MapBackground(Layout1->size()));
    SkinFMXImage1 = new TMapPicture(Layout1);
    SkinFMXImage1->setGeometry(0, 0, 60, 60);
    SkinFMXImage1->SetIndex(64);
    SkinFMXImage1->setAttribute(Qt::WA_TransparentForMouseEvents);
    SkinFMXImage1->hide();
    SkinFMXImage2 = new TMapPicture(Layout1);
    SkinFMXImage2->setGeometry(0, 335, 100, 80);
    SkinFMXImage3 = new TMapPicture(Layout1);
    SkinFMXImage3->setGeometry(1026, 335, 100, 80);
    for (TMapPicture* arrow : {SkinFMXImage2, SkinFMXImage3}) {
        arrow->setCursor(Qt::PointingHandCursor);
        arrow->installEventFilter(this);
        // The arrows start closed and let the mouse through; ShowBigLevel makes each one clickable
        // when there is a big level on its side.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    SkinFMXImage2->SetIndex(70);
    SkinFMXImage3->SetIndex(67);

    // The overlay takes every click while an animation plays: nothing below it hears one.
    Layout2 = new QWidget(this);
    Layout2->setGeometry(rect());
    Layout2->hide();
    cgBoardLayout = new QWidget(this);
    cgBoardLayout->setGeometry(rect());
    cgBoardLayout->installEventFilter(this);
    cgBoardLayout->hide();
    ssLayout = new TChallengePicture(this);
    ssLayout->resize(500, 40);
    ssLayout->SetPicture(NoticeBarPicture(QSize(500, 40)));
    ssText = new QLabel(ssLayout);
    ssText->setAlignment(Qt::AlignCenter);
    ssText->setStyleSheet(QStringLiteral("color: #000080;"));
    ssText->setGeometry(0, 0, 500, 40);
    QFont f = ssText->font();
    f.setPixelSize(18);
    ssText->setFont(f);
    ssLayout->move((width() - 500) / 2, (height() - 40) / 2);
    ssLayout->hide();
    MarkLayered(ssLayout); // a notice over the map or the board

    getTimer.OnTimer = [this] { getTimerTimer(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };
    Timer3.OnTimer = [this] { Timer3Timer(); };
    // One fetch is due without StartGetData being called. It does nothing if userid is still empty
    // when the timer fires.
    getTimer.Start();
}

TTchuangguanFrame::~TTchuangguanFrame()
{
    for (go::TBoardTimer* t : {&getTimer, &Timer1, &Timer2, &Timer3})
        t->Stop();
    // The roads free their dots while the layout that holds them still stands.
    allline.clear();
}

void TTchuangguanFrame::SetManualTimers()
{
    // Kept because roads and the board may be created later: initxiaoguan and OpenSmallLevel read
    // the flag and switch the new ones over as well.
    FManualTimers = true;
    for (go::TBoardTimer* t : {&getTimer, &Timer1, &Timer2, &Timer3})
        t->SetManual();
    for (auto& line : allline)
        line->mytime.SetManual();
    if (cgBoardFrame)
        cgBoardFrame->SetManualTimers();
}

// Must succeed before the first FetchProgress: initxiaoguan builds no icons while PositionsFault
// is set or allposition is empty. The ranks are filled in before the file is read, so RankText
// works even when this returns false.
bool TTchuangguanFrame::init()
{
    timer3time = 0;
    // Indexed by the big level's own number, so entry 0 is an unused blank and entry 4 is
    // "10k-9k".
    static const char* const ranks[] = {
        "",   "25k-21k", "20k-16k", "15k-11k", "10k-9k", "8k-7k", "6k", "5k", "4k",
        "3k", "2k",      "2k",      "1k",      "1k",     "1d",    "1d", "1d", "2d",
        "2d", "3d",      "3d",      "3d",      "4d",     "4d",    "5d", "5d"};
    for (size_t i = 0; i < guankaInfo.size(); ++i)
        guankaInfo[i] = QString::fromLatin1(ranks[i]);
    scaleX = Layout1->width() / double(MapWidth);
    scaleY = Layout1->height() / double(MapHeight);
    PositionsFault.clear();
    const QString file = QDir::current().filePath(QStringLiteral("cgpz.txt"));
    if (!ReadFirstLine(file, allposition, PositionsFault))
        return false;
    if (!ReadLevelPositions(allposition, Positions, PositionsFault)) {
        PositionsFault = QStringLiteral("%1: %2").arg(file, PositionsFault);
        return false;
    }
    return true;
}

QString TTchuangguanFrame::RankText(int32_t N) const
{
    // The range test comes before the cast: a negative N turned into size_t would index far
    // outside the table.
    return N >= 1 && N <= 25 ? guankaInfo[size_t(N)] : QString();
}

void TTchuangguanFrame::StartGetData()
{
    // Shown without automatic hiding, since the wait for the reply has no fixed length;
    // FetchProgress takes the notice down or replaces it.
    ShowNotice(NoticeLoading, false);
    getTimer.Start();
}

void TTchuangguanFrame::getTimerTimer()
{
    // Makes the repeating timer fire once per Start. It is stopped before the fetch, which blocks
    // until the request ends.
    getTimer.Stop();
    FetchProgress();
}

QString TTchuangguanFrame::PageUrl(const QString& Path) const
{
    // A name given through SetServername wins over the configured host.
    return FSettings.WebUrl(ServerName.isEmpty() ? FSettings.WebServiceHost : ServerName, Path);
}

QString TTchuangguanFrame::ProgressUrl(int RandomValue) const
{
    return PageUrl(QStringLiteral("/dudizuzaduz/mobile/chuangguan.php?userid=") +
                   EncodeQueryValue(userid) + QStringLiteral("&rr=") +
                   EncodeQueryValue(QString::number(RandomValue)));
}

QString TTchuangguanFrame::PassUrl(int32_t Daguan, int32_t Xiaoguan, int RandomValue) const
{
    return PageUrl(QStringLiteral("/dudizuzaduz/mobile/jiluchuangguanshu.php?userid=") +
                   EncodeQueryValue(userid) + QStringLiteral("&daguan=") +
                   EncodeQueryValue(QString::number(Daguan)) + QStringLiteral("&xiaoguan=") +
                   EncodeQueryValue(QString::number(Xiaoguan)) + QStringLiteral("&rr=") +
                   EncodeQueryValue(QString::number(RandomValue)));
}

bool TTchuangguanFrame::Request(const QString& Url, QString& Text)
{
    // Text is left as it was when the request fails, so callers must test the result before they
    // use it.
    const THttpReply reply = FGet(Url);
    if (!reply.Ok)
        return false;
    QStringDecoder gbk("GBK");
    Text = gbk(reply.Body);
    return true;
}

// Checks the reply completely before any progress member changes, then adjusts the range so that
// LastDaguan is the big level being worked on and LastXiaoguan the number of small levels passed
// in it.
void TTchuangguanFrame::FetchProgress()
{
    if (userid.isEmpty())
        return;
    QString text;
    if (!Request(ProgressUrl(FRandom(100000)), text)) {
        ShowNotice(NoticeFetchFailed, true);
        return;
    }
    ssLayout->hide();
    // A reply that is not six whole numbers is no progress: the map stays as it is.
    TProgressReply r;
    if (text.trimmed().isEmpty() || !ReadProgressReply(text, r)) {
        ShowNotice(NoticeBadProgress, true);
        return;
    }
    // Must be set before ShowBigLevel, which takes a blank record as a failed fetch and stops with
    // a notice.
    currentRecord = text;
    curDaguan = r.curDaguan;
    CurXiaoguan = r.CurXiaoguan;
    FirstDaguan = r.FirstDaguan;
    FirstXiaoguan = r.FirstXiaoguan;
    LastDaguan = r.LastDaguan;
    LastXiaoguan = r.LastXiaoguan;
    // For these roles the reply's range is replaced by the full one. The two adjustments below
    // leave it alone, because FirstDaguan is not above 1 and LastDaguan is not below 25.
    if (opensEverything(myRoleid)) {
        FirstDaguan = 1;
        FirstXiaoguan = 20;
        LastDaguan = 25;
        LastXiaoguan = 20;
    }
    // A first big level with all 20 small levels passed opens the one before it: 6 and 20 become 5
    // and 0. Big level 1 has none before it and stays.
    if (FirstXiaoguan == 20 && FirstDaguan > 1) {
        --FirstDaguan;
        FirstXiaoguan = 0;
    }
    // A finished last big level opens the next with nothing passed in it: 3 and 20 become 4 and 0.
    // At big level 25 the 20 stays, so all its icons show as passed.
    if (LastXiaoguan == 20 && LastDaguan < 25) {
        ++LastDaguan;
        LastXiaoguan = 0;
    }
    // Widens the range downwards so that the player's current big level can be reached with the
    // left arrow.
    if (curDaguan < FirstDaguan)
        FirstDaguan = curDaguan;
    // The map opens on the furthest big level, not on curDaguan.
    presentDaGuan = LastDaguan;
    presentXiaoGuan = CurXiaoguan;
    ShowBigLevel();
    // The icons and roads are built once, on the first good reply; later fetches only change their
    // states.
    if (allguan.empty())
        initxiaoguan();
    else
        refreshxiaoguan();
}

// Works out both arrows from presentDaGuan and the range, then tells the host. It must run after
// each change to either, because the click handlers trust CanUp and CanDown.
void TTchuangguanFrame::ShowBigLevel()
{
    if (currentRecord.trimmed().isEmpty()) {
        ShowNotice(NoticeBadProgress, true);
        return;
    }
    if (presentDaGuan < 1 || presentDaGuan > 25)
        return;
    CanDown = presentDaGuan < LastDaguan;
    SkinFMXImage3->SetIndex(CanDown ? 68 : 67);
    // A closed arrow lets the mouse through, so the event filter gets no press or release for it.
    SkinFMXImage3->setAttribute(Qt::WA_TransparentForMouseEvents, !CanDown);
    CanUp = FirstDaguan < presentDaGuan;
    SkinFMXImage2->SetIndex(CanUp ? 71 : 70);
    SkinFMXImage2->setAttribute(Qt::WA_TransparentForMouseEvents, !CanUp);
    if (OnSendOut) {
        // The host is sent the number and the rank in one word; big level 4 goes out as "2
        // 4`10k-9k".
        QString word = QStringLiteral("2 %1`").arg(presentDaGuan) + RankText(presentDaGuan);
        OnSendOut(word);
    }
}

void TTchuangguanFrame::initxiaoguan()
{
    // LastXiaoguan comes from the server as any whole number, so it is checked here, along with
    // the positions that init must have loaded. A second call finds the icons already there and
    // does nothing.
    if (!allguan.empty() || LastXiaoguan < 0 || LastXiaoguan > 20 || !PositionsFault.isEmpty() ||
        allposition.isEmpty())
        return;
    for (int n = 1; n <= LevelIconCount; ++n) {
        const TLevelPosition& at = Positions[size_t(n - 1)];
        // Status 2 is passed, 1 the next one to play, 0 still closed. With LastXiaoguan 5, icons 1
        // to 5 get 2, icon 6 gets 1 and the rest 0; with 20, every icon gets 2.
        const uint8_t s = n <= LastXiaoguan ? 2 : (n == LastXiaoguan + 1 ? 1 : 0);
        auto* icon = new TSingleImg(bgImage);
        icon->Fonsendout = [this](QString& Word) { HandleIconWord(Word); };
        icon->startp = at.Entry;
        icon->endp = at.Exit;
        icon->ImgNo = n;
        icon->setGeometry(qRound(at.X * scaleX), qRound(at.Y * scaleY), qRound(100 * scaleX),
                          qRound(100 * scaleY));
        icon->SetStatus(s);
        icon->show();
        allguan.push_back(icon);
        if (n >= 2) {
            auto line = std::make_unique<Tsingleline>(Layout1);
            if (FManualTimers)
                line->mytime.SetManual();
            // The road into icon n runs from the exit of icon n - 1, at index n - 2, to this
            // icon's entry, and shares this icon's status. Icon 1 has no road, hence the offset of
            // 2 between n and allline.
            line->initroad(Positions[size_t(n - 2)].Exit, at.Entry, n, s, scaleX, scaleY);
            allline.push_back(std::move(line));
        }
    }
    // The roads' dots lie over the background; the walker and the arrows over them.
    SkinFMXImage1->raise();
    SkinFMXImage2->raise();
    SkinFMXImage3->raise();
}

// The last big level takes its states from LastXiaoguan; an earlier one is wholly passed, so
// everything gets status 2, at once or, with ismove, icon by icon. A presentDaGuan beyond
// LastDaguan changes nothing.
void TTchuangguanFrame::refreshxiaoguan()
{
    if (allguan.empty())
        return;
    if (presentDaGuan == LastDaguan) {
        for (int n = 1; n <= LevelIconCount; ++n) {
            const uint8_t s = n <= LastXiaoguan ? 2 : (n == LastXiaoguan + 1 ? 1 : 0);
            allguan[size_t(n - 1)]->SetStatus(s);
            if (n >= 2) {
                Tsingleline& line = *allline[size_t(n - 2)];
                line.FStatus = s;
                line.refreshdoze();
            }
        }
        return;
    }
    if (presentDaGuan > LastDaguan)
        return;
    for (auto& line : allline) {
        line->FStatus = 2;
        line->refreshdoze();
    }
    if (!ismove) {
        for (TSingleImg* icon : allguan)
            icon->SetStatus(2);
        return;
    }
    for (TSingleImg* icon : allguan)
        icon->SetStatus(0);
    // Raised above the map so that no icon or arrow can be clicked before Timer3Timer hides it
    // again.
    Layout2->raise();
    Layout2->show();
    timer3time = 0;
    Timer3.Start();
}

void TTchuangguanFrame::Timer3Timer()
{
    // Lights one icon per tick and ends on the tick after the last: 20 icons take 21 ticks of 60
    // ms, about 1.26 seconds.
    if (timer3time < int32_t(allguan.size())) {
        allguan[size_t(timer3time)]->SetStatus(2);
        ++timer3time;
        return;
    }
    timer3time = 0;
    Timer3.Stop();
    Layout2->hide();
}

void TTchuangguanFrame::SkinFMXImage2Click()
{
    if (!CanUp)
        return;
    presentDaGuan = std::max(1, presentDaGuan - 1);
    // The arrows and the host's text are brought up to date first, then the icons for the new big
    // level.
    ShowBigLevel();
    refreshxiaoguan();
}

void TTchuangguanFrame::SkinFMXImage3Click()
{
    if (!CanDown)
        return;
    presentDaGuan = std::min(25, presentDaGuan + 1);
    ShowBigLevel();
    refreshxiaoguan();
}

void TTchuangguanFrame::SkinFMXImage2MouseDown()
{
    SkinFMXImage2->SetIndex(72);
}

void TTchuangguanFrame::SkinFMXImage2MouseUp()
{
    // Goes back to the picture that fits the arrow's state. On a click this runs before
    // SkinFMXImage2Click, whose ShowBigLevel may then close the arrow.
    SkinFMXImage2->SetIndex(CanUp ? 71 : 70);
}

void TTchuangguanFrame::SkinFMXImage3MouseDown()
{
    SkinFMXImage3->SetIndex(69);
}

void TTchuangguanFrame::SkinFMXImage3MouseUp()
{
    SkinFMXImage3->SetIndex(CanDown ? 68 : 67);
}

// Accepts only words of the form "1`7", which opens small level 7 of the big level on show; other
// words are ignored.
void TTchuangguanFrame::HandleIconWord(QString& Word)
{
    QString rest = Word, head;
    CutFirstField(rest, u'`', head);
    int32_t n = 0;
    if (head != QLatin1String("1") || !wholeNumber(rest, n))
        return;
    presentXiaoGuan = n;
    OpenSmallLevel();
}

void TTchuangguanFrame::OpenSmallLevel()
{
    // The board is created on the first opening and reused afterwards, so everything about the
    // level, the user and the host is handed over again on each opening.
    if (!cgBoardFrame) {
        cgBoardFrame = new TcgBoardFrame(cgBoardLayout, FSettings, FGet, FRandom);
        if (FManualTimers)
            cgBoardFrame->SetManualTimers();
        cgBoardFrame->FOnsendout = [this](QString& Word) { RecordLevelPass(Word); };
    }
    cgBoardFrame->setGeometry(cgBoardLayout->rect());
    ShowBoard(true);
    cgBoardFrame->show();
    cgBoardFrame->Init();
    cgBoardFrame->SetServername(ServerName);
    cgBoardFrame->setUserid(userid);
    cgBoardFrame->SetCgInfo(presentDaGuan, presentXiaoGuan, 1);
    // For big level 4 and small level 7 the title reads "10k-9k 第7关".
    cgBoardFrame->SetXitiTitle(RankText(presentDaGuan) + QStringLiteral(" 第") +
                               QString::number(presentXiaoGuan) + QStringLiteral("关"));
    cgBoardFrame->StartGetQipu();
}

// Handles the board's two words: "close" only brings the map back, while "ok" also reports the
// pass and, once the server confirms it, moves the progress and the map on.
void TTchuangguanFrame::RecordLevelPass(QString& Word)
{
    if (Word == QLatin1String("close")) {
        ShowBoard(false);
        return;
    }
    if (Word != QLatin1String("ok"))
        return;
    ShowBoard(false);
    const int32_t k = presentXiaoGuan;
    // A small level below the progress of the last big level is not recorded again. (The
    // test compares with the last big level's count whatever big level is shown; for a
    // passed big level the server only answers that it earned nothing.)
    if (userid.isEmpty() || (presentDaGuan <= LastDaguan && k < LastXiaoguan))
        return;
    // A k equal to LastXiaoguan is still sent: with 5 passed in the last big level, small level 4
    // has stopped above but 5 goes to the server.
    QString reply;
    if (!Request(PassUrl(presentDaGuan, k, FRandom(100000)), reply)) {
        ShowNotice(NoticeRecordFailed, true);
        return;
    }
    // These roles keep the full range whatever the server answers, with no reward notice and no
    // walk. Once their progress is loaded LastXiaoguan is 20, so only small level 20 gets this
    // far.
    if (opensEverything(myRoleid)) {
        FirstDaguan = 1;
        FirstXiaoguan = 20;
        LastDaguan = 25;
        LastXiaoguan = 20;
        return;
    }
    bool recorded = false;
    int32_t reward = 0;
    ReadPassReply(reply, recorded, reward);
    // Without "ok" in the reply the progress and the map stay as they were.
    if (!recorded)
        return;
    if (reward > 0) {
        if (OnSendOut) {
            QString word = QStringLiteral("hxd ") + QString::number(reward);
            OnSendOut(word);
        }
        ShowNotice(QStringLiteral("恭喜你首次闯过本关! 获得") + QString::number(reward) +
                       QStringLiteral("好学豆!!"),
                   true);
    }
    // F and L are copies of the range before this pass, while P refers to presentDaGuan itself, so
    // ++P below moves the map.
    const int32_t F = FirstDaguan, L = LastDaguan;
    int32_t& P = presentDaGuan;
    if (F < P && P < L) {
        // Between the ends of the range only small level 20 has an effect: it leads to the next
        // big level, which is already open. The branch for P == F further down does the same.
        if (k == 20) {
            ++P;
            presentXiaoGuan = 1;
            ShowBigLevel();
            refreshxiaoguan();
        }
    } else if (P == L) {
        // A new pass short of 20 stays on the same big level. With 5 passed and k 6, LastXiaoguan
        // becomes 6 and the walk is started instead of a refresh; passing 5 again changes nothing.
        if (k < 20 && k > LastXiaoguan) {
            LastXiaoguan = k;
            PrepareWalk();
            Timer1.Start();
        } else if (k == 20) {
            // Taken before ++P; read afterwards, big level 24 would count as the last one.
            const bool last = P == 25;
            if (P == F && F > 1)
                --FirstDaguan;
            if (P < 25) {
                ++P;
                presentXiaoGuan = 1;
                // The next big level opens with nothing passed: finishing 4 gives LastDaguan 5 and
                // LastXiaoguan 0, so the refresh below shows icon 1 as the next to play.
                LastDaguan = P;
                LastXiaoguan = 0;
            }
            if (!(last && L > F)) {
                ShowBigLevel();
                refreshxiaoguan();
            }
        }
    } else if (P == F && F < L) {
        if (k == 20) {
            ++P;
            presentXiaoGuan = 1;
            ShowBigLevel();
            refreshxiaoguan();
        }
    }
    ShowBigLevel();
}

void TTchuangguanFrame::ShowBoard(bool Board)
{
    // While the board is up Layout1 is hidden, which is why resizeEvent rescales the map by a
    // direct call in that state.
    Layout1->setVisible(!Board);
    cgBoardLayout->setVisible(Board);
    if (Board)
        cgBoardLayout->raise();
}

void TTchuangguanFrame::ShowNotice(const QString& Text, bool AutoHide)
{
    ssText->setText(Text);
    ssLayout->raise();
    ssLayout->show();
    if (AutoHide)
        Timer2.Start();
    else
        Timer2.Stop();
}

void TTchuangguanFrame::Timer2Timer()
{
    Timer2.Stop();
    ssLayout->hide();
}

void TTchuangguanFrame::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    Layout1->setGeometry(rect());
    Layout2->setGeometry(rect());
    cgBoardLayout->setGeometry(rect());
    ssLayout->move((width() - ssLayout->width()) / 2, (height() - ssLayout->height()) / 2);
    // A hidden layer hears of its size only once shown: the map behind the board scales now.
    if (Layout1->isHidden())
        Layout1Resize();
}

// Serves the two layers' resizes and the arrows' mouse events. The resizes return false so that
// the layer still handles its own event; left-button presses and releases on an arrow return true
// and end here.
bool TTchuangguanFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == Layout1 && Event->type() == QEvent::Resize) {
        Layout1Resize();
        return false;
    }
    if (Watched == cgBoardLayout && Event->type() == QEvent::Resize && cgBoardFrame) {
        cgBoardFrame->setGeometry(cgBoardLayout->rect());
        return false;
    }
    const bool left = Watched == SkinFMXImage2, right = Watched == SkinFMXImage3;
    if (!left && !right)
        return QWidget::eventFilter(Watched, Event);
    if (Event->type() != QEvent::MouseButtonPress && Event->type() != QEvent::MouseButtonRelease)
        return false;
    // The cast is valid only because the test above has let nothing but mouse presses and releases
    // through.
    auto* mouse = static_cast<QMouseEvent*>(Event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (Event->type() == QEvent::MouseButtonPress) {
        left ? SkinFMXImage2MouseDown() : SkinFMXImage3MouseDown();
        return true;
    }
    left ? SkinFMXImage2MouseUp() : SkinFMXImage3MouseUp();
    // Only a release inside the arrow counts as a click, so a press can be taken back by dragging
    // off it. The picture is restored first in either case.
    if (static_cast<QWidget*>(Watched)->rect().contains(mouse->position().toPoint()))
        left ? SkinFMXImage2Click() : SkinFMXImage3Click();
    return true;
}

// Rescales everything on Layout1 from the old scale to the new one. The arrows and all sizes are
// computed from design values, while the icons' places and the roads are multiplied by the change
// in scale.
void TTchuangguanFrame::reziseall()
{
    double oldX = scaleX, oldY = scaleY;
    if (oldX == 0) {
        oldX = Layout1->width() / double(MapWidth);
        oldY = Layout1->height() / double(MapHeight);
    }
    scaleX = Layout1->width() / double(MapWidth);
    scaleY = Layout1->height() / double(MapHeight);
    bgImage->setGeometry(Layout1->rect());
    // The background is made again only when the size has really changed.
    if (bgImage->Picture().size() != Layout1->size())
        bgImage->SetPicture(MapBackground(Layout1->size()));
    SkinFMXImage2->setGeometry(0, qRound(335 * scaleY), qRound(100 * scaleX), qRound(80 * scaleY));
    SkinFMXImage3->setGeometry(qRound(1030 * scaleX), qRound(335 * scaleY), qRound(100 * scaleX),
                               qRound(80 * scaleY));
    SkinFMXImage1->resize(qRound(60 * scaleX), qRound(60 * scaleY));
    if (!allguan.empty() && scaleX > 0 && scaleY > 0) {
        // A map that had no size keeps no places to scale: it is laid from the positions.
        const bool fromPositions = oldX <= 0 || oldY <= 0;
        // Going from scale 1.0 to 0.5 gives a ratio of 0.5 and moves an icon from x 200 to 100.
        // The roads get the same ratios, which keeps their dots in line with the icons.
        const double rx = fromPositions ? 1 : scaleX / oldX, ry = fromPositions ? 1 : scaleY / oldY;
        for (TSingleImg* icon : allguan) {
            const TLevelPosition& at = Positions[size_t(icon->ImgNo - 1)];
            const QPoint place = fromPositions
                                     ? QPoint(qRound(at.X * scaleX), qRound(at.Y * scaleY))
                                     : QPoint(qRound(icon->x() * rx), qRound(icon->y() * ry));
            icon->setGeometry(place.x(), place.y(), qRound(110 * scaleX), qRound(110 * scaleY));
        }
        for (auto& line : allline)
            line->resizealldoze(rx, ry);
    }
    if (cgBoardFrame)
        cgBoardFrame->ResizeAll();
}

} // namespace challenge
