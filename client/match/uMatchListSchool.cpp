// The teacher's tab of the match centre: the school's matches as the page "getbsxinxi.php"
// lists them, filtered and drawn with their status by the clock; registrations, hiding and
// activating, deleting, and the way into the set-up editor and the results view; the refresh
// lock and the auto-refresh.
#include "client/match/uMatchListUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "client/match/uMatchListParts.h"
#include "common/myUtils.h"
#include "go/board/boardTimer.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace matchcentre {

namespace {

using parts::RowFontFamily;
using parts::RowTextColour;

// In seconds, as QDateTime::addSecs expects. The status texts and the limits on editing, hiding,
// activating and deleting all build on it.
constexpr int64_t Hour = 3600;

// The school list's columns as fractions of its width; the header has the first ten.
const std::vector<double> SchoolColumns = {0.01, 0.23, 0.15, 0.15, 0.07, 0.07,
                                           0.07, 0.07, 0.06, 0.06, 0.06};
// The registration list's columns.
const std::vector<double> RegistrationColumns = {0.1, 0.3, 0.6};

const QString ListPage = QStringLiteral("getbsxinxi.php");

} // namespace

// ----- records and rules

QDateTime ParseStartText(const QString& Text)
{
    // "YYYY-MM-DD HH:MM:SS" read by hand: the list reads and compares hundreds of them.
    const QString t = Text.trimmed();
    // The length and the five separators are checked first, so the fixed positions read below
    // exist and any other layout gives an invalid QDateTime.
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' ||
        t[16] != u':')
        return {};
    int v[6] = {};
    // Start and length of year, month, day, hour, minute and second.
    const int at[6][2] = {{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}};
    for (int i = 0; i < 6; ++i) {
        for (int k = 0; k < at[i][1]; ++k) {
            const QChar c = t[at[i][0] + k];
            // Only the digits 0 to 9 pass; QChar::isDigit would also accept digits of other
            // scripts, for which the subtraction below gives wrong values.
            if (c < u'0' || c > u'9')
                return {};
            v[i] = v[i] * 10 + (c.unicode() - u'0');
        }
    }
    const QDate date(v[0], v[1], v[2]);
    const QTime time(v[3], v[4], v[5]);
    // Digits in the right places can still name no real day or time, such as 2023-02-30 or
    // 24:00:00.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

void tSchoolGame::SetValue(const QString& Record)
{
    const QStringList f = Record.split(u'`');
    // The fields up to f[22] are read below, so FieldCount must not fall below 23. Extra fields
    // are ignored.
    if (f.size() < FieldCount)
        throw EConvertError(QStringLiteral("%1 fields of %2").arg(f.size()).arg(FieldCount));
    // Filled aside and copied at the end, so a record that fails halfway leaves this object
    // unchanged.
    tSchoolGame g;
    g.m_id = parts::WholeField(f[0], "m_id");
    g.m_mc = f[1];
    g.m_ks = f[2].trimmed();
    // A record without a readable start is refused here, so the filters, the status text and the
    // time limits can compare starts without testing them again. The check also fills the cache of
    // Start, which the final copy takes along.
    if (!g.Start().isValid())
        throw EConvertError(QStringLiteral("m_ks: \"%1\" is not a date and time").arg(f[2]));
    g.m_cd = parts::WholeField(f[3], "m_cd");
    g.m_ft = parts::WholeField(f[4], "m_ft");
    g.m_hd = parts::WholeField(f[5], "m_hd");
    g.m_dmcs = parts::WholeField(f[6], "m_dmcs");
    g.m_dmsj = parts::WholeField(f[7], "m_dmsj");
    g.m_lc = parts::WholeField(f[8], "m_lc");
    g.gametype = parts::WholeField(f[9], "gametype");
    g.lunshu = parts::WholeField(f[10], "lunshu");
    g.bz = parts::WholeField(f[11], "bz");
    g.xz = parts::WholeField(f[12], "xz");
    g.schoolid = parts::WholeField(f[13], "schoolid");
    g.renshu = parts::WholeField(f[14], "renshu");
    g.xz2 = parts::WholeField(f[15], "xz2");
    g.shenli = parts::WholeField(f[16], "shenli");
    g.shibai = parts::WholeField(f[17], "shibai");
    // Checked against 0 to 255 because the member is one byte wide; kj below is bounded for the
    // same reason.
    g.leixing = uint8_t(parts::WholeField(f[18], "leixing", 0, 255));
    g.maxBrokenTime = parts::WholeField(f[19], "maxBrokenTime");
    g.kj = uint8_t(parts::WholeField(f[20], "kj", 0, 255));
    g.baomingshu = parts::WholeField(f[21], "baomingshu");
    g.m_guicheng = f[22];
    *this = g;
}

// Keeps the last parsed text with its result and parses again only when m_ks differs, as
// filtering, painting and clicking ask for the start repeatedly. Being const, it still writes
// members, so one object must not be asked from two threads at once.
QDateTime tSchoolGame::Start() const
{
    if (m_ks != FStartText) {
        FStartText = m_ks;
        FStart = ParseStartText(m_ks);
    }
    return FStart;
}

void Tbaomingplayer::SetValue(const QString& Line)
{
    const QStringList f = Line.split(u'`');
    if (f.size() < 4)
        throw EConvertError(QStringLiteral("%1 fields of 4").arg(f.size()));
    Tbaomingplayer p;
    // The line does not carry the running number, so the one set by the caller is passed on;
    // otherwise the copy at the end would reset it.
    p.cixu = cixu;
    p.id = parts::WholeField(f[0], "id");
    p.aliasname = f[1];
    p.levelscore = parts::WholeField(f[2], "levelscore");
    p.schoolid = parts::WholeField(f[3], "schoolid");
    *this = p;
}

TSchoolMatchReply ReadSchoolMatchReply(const QString& Reply)
{
    static const QString marker = QStringLiteral("gamelist:");
    TSchoolMatchReply out;
    const QString text = Reply.trimmed();
    // "null" is reported apart from an empty list because FetchSchoolMatches then keeps the
    // matches it already has.
    if (text == QLatin1String("null")) {
        out.Null = true;
        return out;
    }
    // Any other text without a leading marker yields no games and no reasons, with Null left
    // false, so the caller ends up with an empty list.
    if (!text.startsWith(marker))
        return out;
    // A marker starts the next record only where the reply puts one: before a record's id and
    // its backquote, and at a line's start or once the record before has all its fields. So
    // "gamelist:" in a match's name or description stays part of it.
    const auto startsRecord = [&](qsizetype At, int32_t FieldsBefore) {
        if (!QStringView(text).sliced(At).startsWith(marker))
            return false;
        // The id after the marker must have at least one digit and end in a backquote:
        // "gamelist:12`" can start a record, "gamelist:final" cannot.
        qsizetype digit = At + marker.size();
        const qsizetype first = digit;
        while (digit < text.size() && text[digit].isDigit())
            ++digit;
        if (digit == first || digit >= text.size() || text[digit] != u'`')
            return false;
        const QChar before = At > 0 ? text[At - 1] : QChar(u'\n');
        // Even a marker followed by an id is taken as text while it stands in the middle of a line
        // and the current record has fewer than FieldCount fields.
        return before == u'\n' || before == u'\r' || FieldsBefore >= tSchoolGame::FieldCount;
    };
    for (qsizetype begin = marker.size(); begin <= text.size();) {
        // Starts at 1 because n backquotes separate n + 1 fields.
        int32_t fields = 1;
        qsizetype end = begin;
        // Comparing with the letter g first spares the full marker test at nearly every character.
        while (end < text.size() && !(text[end] == u'g' && startsRecord(end, fields))) {
            if (text[end] == u'`')
                ++fields;
            ++end;
        }
        // Trimming drops the line break that may stand before the next marker, which would
        // otherwise end up in the last field.
        const QString record = text.mid(begin, end - begin).trimmed();
        // Steps over the marker just found, so the next pass starts at that record's id.
        begin = end + marker.size();
        auto game = std::make_unique<tSchoolGame>();
        try {
            game->SetValue(record);
            out.Games.push_back(std::move(game));
        } catch (const Exception& e) {
            // Read and skipped records together give the position of this one in the reply,
            // counted from 1.
            out.Skipped << QStringLiteral("record %1: %2")
                               .arg(out.Games.size() + out.Skipped.size() + 1)
                               .arg(e.Message);
        }
        if (end >= text.size())
            break;
    }
    return out;
}

std::vector<Tbaomingplayer> ReadRegistrations(const QString& Reply, QStringList& Skipped)
{
    std::vector<Tbaomingplayer> out;
    int32_t number = 0;
    for (const QString& raw : Reply.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        Tbaomingplayer p;
        // Every non-blank line takes a number, also one that then fails to read. If the second of
        // three lines is bad, the others keep 1 and 3, so cixu must not be used as an index into
        // the result.
        p.cixu = ++number;
        try {
            p.SetValue(line);
            out.push_back(p);
        } catch (const Exception& e) {
            Skipped << QStringLiteral("line %1: %2").arg(number).arg(e.Message);
        }
    }
    return out;
}

// The limits fall from one test to the next, so the first match decides and the order matters. For
// a start at 10:00 the text is [编辑] up to 9:00, [比赛准备中] up to 9:45, [比赛开启] up to 10:00, [比赛中] up
// to 14:00 and [比赛结束] after that.
QString SchoolMatchStatusText(const QDateTime& Start, const QDateTime& Now)
{
    if (Start >= Now.addSecs(Hour))
        return QStringLiteral(" [编辑] ");
    if (Start >= Now.addSecs(15 * 60))
        return QStringLiteral(" [比赛准备中] ");
    if (Start >= Now)
        return QStringLiteral(" [比赛开启] ");
    if (Start >= Now.addSecs(-4 * Hour))
        return QStringLiteral(" [比赛中] ");
    return QStringLiteral(" [比赛结束] ");
}

bool PassesFilter(const tSchoolGame& Game, TSchoolMatchFilter Filter, const QDateTime& Now)
{
    switch (Filter) {
    case TSchoolMatchFilter::Active:
        return Game.kj == 1;
    case TSchoolMatchFilter::NotFinished:
        // The same four hours after which SchoolMatchStatusText calls a match finished, so filter
        // and status column agree.
        return Game.Start() >= Now.addSecs(-4 * Hour);
    case TSchoolMatchFilter::All:
        break;
    }
    return true;
}

// A gametype other than 0 counts as free pairing, and a leixing other than 0 or 1 gets the capture
// text of the 13-line board.
QString SchoolMatchFormatText(const tSchoolGame& Game)
{
    const bool preset = Game.gametype == 0;
    if (Game.leixing == 0)
        return preset ? QStringLiteral("19路围空(预设)") : QStringLiteral("19路围空(自由)");
    if (Game.leixing == 1)
        return preset ? QStringLiteral("13路围空(预设)") : QStringLiteral("13路围空(自由)");
    return preset ? QStringLiteral("13路吃子(预设)") : QStringLiteral("13路吃子(自由)");
}

// Reads the file anew on each call, so FetchRegistrations looks the names up once and keeps them
// instead of asking while painting. A missing or unreadable file gives an empty name.
QString SchoolNameOf(const QString& ProgramFolder, int32_t SchoolId)
{
    // Joined without a separator, so ProgramFolder has to end with one.
    const QString path = ProgramFolder + QStringLiteral("system/newschool.txt");
    if (!QFile::exists(path))
        return {};
    TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (const Exception&) {
        return {};
    }
    return SchoolNameInLines(lines.Lines(), QString::number(SchoolId));
}

// ----- the tab

void TMatchF::BuildTeacherTab()
{
    FTeacherHead = new QWidget(TabSheet2);
    FMyListButton = new QPushButton(QStringLiteral("我的比赛列表"), FTeacherHead);
    FQuitButton = new QPushButton(QStringLiteral("退出比赛"), FTeacherHead);
    FRefreshButton = new QPushButton(QStringLiteral("刷新比赛列表"), FTeacherHead);
    FSchoolFilter = new QComboBox(FTeacherHead);
    // The entries must stand in the order of TSchoolMatchFilter, because RebuildSchoolMatchList
    // casts the chosen index straight to it.
    FSchoolFilter->addItems({QStringLiteral("显示所有比赛"), QStringLiteral("仅显示激活的比赛"),
                             QStringLiteral("仅显示未结束的比赛")});
    FAutoRefresh = new QCheckBox(QStringLiteral("自动刷新（每30秒更新一次）"), FTeacherHead);
    QObject::connect(FMyListButton, &QPushButton::clicked, this, [this] { MyMatchListClicked(); });
    QObject::connect(FQuitButton, &QPushButton::clicked, this,
                     [this] { SendOut(QStringLiteral("Back")); });
    QObject::connect(FRefreshButton, &QPushButton::clicked, this, [this] { RefreshClicked(); });
    // Connected after the entries are added, so that filling the box does not already rebuild the
    // list.
    QObject::connect(FSchoolFilter, &QComboBox::currentIndexChanged, this,
                     [this](int) { RebuildSchoolMatchList(); });
    QObject::connect(FAutoRefresh, &QCheckBox::toggled, this, [this](bool On) {
        if (On)
            AutoRefreshTimer->Start();
        else
            AutoRefreshTimer->Stop();
    });

    FSchoolArea = new QWidget(TabSheet2);
    FSchoolPanel = new parts::TResizePanel(FSchoolArea, [this] { LayoutTeacherTab(); });
    FSchoolBar = new TScrollBar(Qt::Vertical, FSchoolArea);
    FSchoolNoMatch = new QLabel(QStringLiteral("当前没有比赛"), FSchoolPanel);
    FSchoolNoMatch->setAlignment(Qt::AlignCenter);
    FSchoolNoMatch->hide();

    // The registrations: a title and its close image over the list.
    FBaomingPanel = new QWidget(TabSheet2);
    FBaomingPanel->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(FBaomingPanel);
    auto* head = new QHBoxLayout();
    FBaomingTitle = new QLabel(FBaomingPanel);
    head->addWidget(FBaomingTitle, 1);
    QWidget* overlay = FBaomingPanel;
    head->addWidget(new parts::TClickLabel(QStringLiteral("关闭"), FBaomingPanel,
                                           [overlay] { overlay->hide(); }));
    column->addLayout(head);
    auto* area = new QHBoxLayout();
    // The list and the notice lie in this panel without a layout, so each new size is handed to
    // them here. Rows are made 14 narrower than the panel, as in RebuildRegistrationList; keep the
    // two in step.
    FBaomingListPanel = new parts::TResizePanel(FBaomingPanel, [this] {
        if (baomingListView) {
            baomingListView->setGeometry(FBaomingListPanel->rect());
            for (matchcentre::TSelfListItem* row : baomingItemList)
                row->SetFWidth(float(FBaomingListPanel->width() - 14));
        }
        FBaomingNotice->setGeometry(FBaomingListPanel->rect());
    });
    FBaomingBar = new TScrollBar(Qt::Vertical, FBaomingPanel);
    area->addWidget(FBaomingListPanel, 1);
    area->addWidget(FBaomingBar);
    column->addLayout(area, 1);
    FBaomingNotice = new QLabel(QStringLiteral("当前无人报名"), FBaomingListPanel);
    FBaomingNotice->setAlignment(Qt::AlignCenter);
    FBaomingNotice->hide();
    FBaomingPanel->hide();

    FEditorLayer = new QWidget(TabSheet2);
    FEditorLayer->hide();
    FPairingLayer = new QWidget(TabSheet2);
    FPairingLayer->hide();
    BuildEditor();
}

void TMatchF::PrepareTeacherLists()
{
    PrepareList(
        schoolgameListView, FSchoolPanel, FSchoolBar,
        [](QPainter& Canvas, const QRectF& DST) {
            // Ten titles for eleven columns: the narrow first one is blank and the delete column
            // has none. The loop indexes SchoolColumns by title, so there must never be more
            // titles than columns.
            static const QStringList titles = {QString(),
                                               QStringLiteral("比赛名称"),
                                               QStringLiteral("开始时间"),
                                               QStringLiteral("赛制"),
                                               QStringLiteral("级别限制"),
                                               QStringLiteral("轮数"),
                                               QStringLiteral("报名人数"),
                                               QStringLiteral("激活/隐藏"),
                                               QStringLiteral("状态"),
                                               QStringLiteral("结果")};
            std::vector<parts::THeaderCell> cells;
            for (int i = 0; i < titles.size(); ++i)
                cells.push_back({SchoolColumns[size_t(i)], titles[i]});
            parts::PaintHeaderCells(Canvas, DST, cells);
        },
        FSchoolNoMatch);
    // The row pointers belong to the list that was just prepared anew, so they are dropped
    // together with the hovered row, and the records follow.
    schoolgameItemList.clear();
    schoolgameList.clear();
    FSchoolHovered = nullptr;
    PrepareList(
        baomingListView, FBaomingListPanel, FBaomingBar,
        [](QPainter& Canvas, const QRectF& DST) {
            // The third title spans only 0.15 while the rows give the school name 0.6, which
            // centres the title nearer to where the names begin.
            parts::PaintHeaderCells(Canvas, DST,
                                    {{0.1, QStringLiteral("编号")},
                                     {0.3, QStringLiteral("棋手姓名")},
                                     {0.15, QStringLiteral("所属学校")}});
        },
        FBaomingNotice);
    baomingItemList.clear();
    baomingList.clear();
    // Runs parallel to baomingList by index, so the two are always emptied and filled together.
    FBaomingSchools.clear();
    PrepareList(
        resultListView, FResultPanel, FResultBar,
        [](QPainter& Canvas, const QRectF& DST) {
            const QColor title = QColor::fromRgba(0xFF3333EE);
            parts::PaintHeaderCells(Canvas, DST,
                                    {{0.1, QStringLiteral("轮次")},
                                     {0.25, QStringLiteral("黑方"), title},
                                     {0.1, QStringLiteral("积分"), title},
                                     {0.25, QStringLiteral("白方"), title},
                                     {0.1, QStringLiteral("积分"), title},
                                     {0.2, QStringLiteral("结果"), title}});
        },
        nullptr);
    resultItemList.clear();
    historyList.clear();
    PrepareList(
        paimingListView, FStandingPanel, FStandingBar,
        [](QPainter& Canvas, const QRectF& DST) {
            const QColor title = QColor::fromRgba(0xFF3333EE);
            parts::PaintHeaderCells(Canvas, DST,
                                    {{0.2, QStringLiteral("排名")},
                                     {0.5, QStringLiteral("棋手"), title},
                                     {0.3, QStringLiteral("积分"), title}});
        },
        nullptr);
    paimingItemList.clear();
    paimingList.clear();
    // Back to no chosen match, the first round and no column; a column of -1 makes
    // HandleSchoolMatchClick do nothing.
    NowSchoolGAmeId = -1;
    NowLunci = 1;
    CurSchoolGameColumnSelect = -1;
    ResetEditor();
    LayoutTeacherTab();
}

void TMatchF::TeacherTabResized()
{
    LayoutTeacherTab();
}

void TMatchF::LayoutTeacherTab()
{
    // A resize may arrive before BuildTeacherTab has made the widgets.
    if (!FTeacherHead)
        return;
    const int w = TabSheet2->width(), h = TabSheet2->height();
    constexpr int headHeight = 36;
    FTeacherHead->setGeometry(0, 0, w, headHeight);
    int x = 5;
    // The button for a new match belongs to the editor but is placed in this row, between the list
    // and quit buttons.
    for (QPushButton* b : {FMyListButton, FEditor.NewMatch, FQuitButton, FRefreshButton}) {
        b->adjustSize();
        b->move(x, (headHeight - b->height()) / 2);
        x += b->width() + 5;
    }
    // The filter and the check box keep 5 from the right edge of their bar.
    FSchoolFilter->adjustSize();
    FAutoRefresh->adjustSize();
    // Placed from right to left. With a bar of 1000, a filter 150 wide and a check box 200 wide,
    // the filter starts at 845 and the check box at 845 - 5 - 200 = 640.
    int right = w - 5 - FSchoolFilter->width();
    FSchoolFilter->move(right, (headHeight - FSchoolFilter->height()) / 2);
    right -= 5 + FAutoRefresh->width();
    FAutoRefresh->move(right, (headHeight - FAutoRefresh->height()) / 2);

    // A tab lower than the bar would give a negative height, so it is held at 0.
    const QRect body(0, headHeight, w, std::max(0, h - headHeight));
    const int areaWidth = int(w * 0.8);
    FSchoolArea->setGeometry((w - areaWidth) / 2, body.top(), areaWidth, body.height());
    // Falls back to 16 when the scroll bar suggests no width, so that it stays visible.
    const int bar = FSchoolBar->sizeHint().width() > 0 ? FSchoolBar->sizeHint().width() : 16;
    FSchoolBar->setGeometry(areaWidth - bar, 0, bar, body.height());
    // Setting the panel's size makes it report the change, which calls this method again. The
    // nested call finds the geometry already in place, so the calls end there.
    if (FSchoolPanel->geometry() != QRect(0, 0, areaWidth - bar, body.height()))
        FSchoolPanel->setGeometry(0, 0, areaWidth - bar, body.height()); // lays out again
    FSchoolNoMatch->setGeometry(FSchoolPanel->rect());
    if (schoolgameListView) {
        schoolgameListView->setGeometry(FSchoolPanel->rect());
        // The 14 must match the width RebuildSchoolMatchList gives new rows, or rows would change
        // width at the first resize.
        for (matchcentre::TSelfListItem* row : schoolgameItemList)
            row->SetFWidth(float(FSchoolPanel->width() - 14));
    }
    // The overlays are 0.8 of the control centre's height.
    const int overlayHeight = int(h * 0.8);
    FBaomingPanel->setGeometry(w / 5, (h - overlayHeight) / 2, w * 3 / 5, overlayHeight);
    // The results view is made by BuildResultsView, apart from the other widgets of the tab, and
    // may not exist yet.
    if (FResultView)
        FResultView->setGeometry(w / 20, (h - overlayHeight) / 2, w * 9 / 10, overlayHeight);
    // The editor and the pairing layer cover only the area below the bar, so its buttons stay
    // reachable, including the one that leads back to the list.
    FEditorLayer->setGeometry(body);
    FPairingLayer->setGeometry(body);
}

// True for users of the hall's privileged school. It lifts the time limits in ChangeVisibility and
// AskDelete, but not the one for opening the editor.
bool TMatchF::Privileged() const
{
    return selfSchoolid == FHall.PrivilegedSchoolId;
}

// Keeps a failed request (no value) apart from an empty page. The text is trimmed, so a reply of
// blanks alone counts as empty, which FetchResults and FetchRegistrations take as nothing to show.
std::optional<QString> TMatchF::FetchSchoolPage(const QString& PageAndQuery)
{
    const THttpReply reply = FGet(PageUrl(QStringLiteral("newbisai/") + PageAndQuery), 2000, 5000);
    if (!reply.Ok)
        return std::nullopt;
    return AnsiToString(reply.Body).trimmed();
}

void TMatchF::FetchSchoolMatches()
{
    // The random number makes the address differ between requests, so a cached copy is unlikely to
    // answer a refresh.
    const std::optional<QString> reply = FetchSchoolPage(
        ListPage + QStringLiteral("?sid=") + EncodeQueryValue(QString::number(selfSchoolid)) +
        QStringLiteral("&rr=") + QString::number(QRandomGenerator::global()->bounded(10000)));
    if (!reply)
        return;
    TSchoolMatchReply read = ReadSchoolMatchReply(*reply);
    for (const QString& why : read.Skipped)
        qWarning("school match list: a record is left out: %s", qUtf8Printable(why));
    if (!read.Null) {
        // The rows go before the records they show.
        if (schoolgameListView)
            schoolgameListView->ClearAll();
        schoolgameItemList.clear();
        FSchoolHovered = nullptr;
        schoolgameList = std::move(read.Games);
    }
    // Also runs when the reply was "null" and the old records stay, as the filter for unfinished
    // matches depends on the clock and may now let fewer through.
    RebuildSchoolMatchList();
}

void TMatchF::RebuildSchoolMatchList()
{
    if (!schoolgameListView)
        return;
    try {
        schoolgameListView->ClearAll();
        schoolgameItemList.clear();
        FSchoolHovered = nullptr;
        FSchoolNoMatch->setGeometry(FSchoolPanel->rect());
        // Tells whether the school has matches at all; a filter that hides every one leaves the
        // list empty without this notice.
        FSchoolNoMatch->setVisible(schoolgameList.empty());
        const auto filter = TSchoolMatchFilter(std::max(0, FSchoolFilter->currentIndex()));
        // Taken once, so all matches are filtered against the same moment.
        const QDateTime now = Now();
        for (const auto& game : schoolgameList) {
            if (!PassesFilter(*game, filter, now))
                continue;
            matchcentre::TSelfListItem* row = parts::AddPaintedRow(
                *schoolgameListView, game.get(), float(FSchoolPanel->width() - 14), 30,
                [this](TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST) {
                    PaintSchoolRow(Row, Canvas, DST);
                });
            // The column has to be stored before the handler is called, because
            // HandleSchoolMatchClick chooses its action from it. It is worked out again here and
            // does not depend on a mouse move having come first.
            row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float X,
                                    float) {
                CurSchoolGameColumnSelect = SchoolColumnAt(X);
                HandleSchoolMatchClick(static_cast<TCustomSelfListItem*>(Sender));
            };
            row->OnMouseMove = [this](TListObject* Sender, TShiftState, float X, float) {
                SchoolRowMouseMove(static_cast<TCustomSelfListItem*>(Sender), X);
            };
            schoolgameItemList.push_back(row);
        }
        schoolgameListView->Repaint();
    } catch (...) {
        MessageDlg(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// The row only borrows the record, so the pointer is good for as long as schoolgameList holds it.
tSchoolGame* TMatchF::SchoolGameOf(const TCustomSelfListItem* Row) const
{
    return Row ? static_cast<tSchoolGame*>(Row->Data()) : nullptr;
}

// Gives -1 without a list or outside the columns. In a list 1000 wide, X = 850 falls between 820
// and 880 and gives 8, the status column.
int32_t TMatchF::SchoolColumnAt(float X) const
{
    return schoolgameListView ? parts::ColumnAt(SchoolColumns, schoolgameListView->width(), X) : -1;
}

void TMatchF::PaintSchoolRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    try {
        const tSchoolGame* game = SchoolGameOf(Row);
        if (!game || !schoolgameListView)
            return;
        QColor back = parts::RowBackground(*schoolgameListView, Row);
        // Hidden matches are grey even under the pointer; only the selection colour takes
        // precedence.
        if (game->kj == 0 && Row != schoolgameListView->Selected)
            back = QColor::fromRgba(0xFFB6B6B6);
        const std::vector<QRectF> cells =
            parts::BeginRow(Canvas, DST, *schoolgameListView, SchoolColumns, back);
        QFont font = Canvas.font();
        const QFontMetricsF metrics(font);
        // Fit shortens a text to its cell. The underlined columns, 6 to 10, are the ones that
        // react to a click, so this must agree with SchoolRowMouseMove and HandleSchoolMatchClick.
        const auto text = [&](size_t Column, const QString& Text, bool Fit, bool Underlined) {
            font.setUnderline(Underlined);
            Canvas.setFont(font);
            Canvas.drawText(cells[Column], Qt::AlignLeft | Qt::AlignVCenter,
                            Fit ? FitText(Text, metrics, cells[Column].width()) : Text);
        };
        text(1, game->m_mc, true, false);
        text(2, game->m_ks, true, false);
        text(3, SchoolMatchFormatText(*game), true, false);
        text(4, LevelTextShort(game->xz) + u'-' + LevelTextShort(game->xz2), true, false);
        text(5, QString::number(game->lunshu), false, false);
        text(6, QString::number(game->baomingshu) + u'/' + QString::number(game->renshu), false,
             true);
        text(7, game->kj == 1 ? QStringLiteral("激活中") : QStringLiteral("隐藏中"), false, true);
        const QDateTime start = game->Start();
        if (!start.isValid())
            throw EConvertError(QStringLiteral("the start \"%1\" is no date").arg(game->m_ks));
        // Worked out from the clock at each painting, so a row shows its new status only once it
        // is painted again.
        text(8, SchoolMatchStatusText(start, Now()), false, true);
        text(9, QStringLiteral("[结果]"), false, true);
        text(10, QStringLiteral("[删除]"), false, true);
    } catch (...) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

void TMatchF::SchoolRowMouseMove(TCustomSelfListItem* Row, float X)
{
    CurSchoolGameColumnSelect = SchoolColumnAt(X);
    const bool link = CurSchoolGameColumnSelect >= 6 && CurSchoolGameColumnSelect <= 10;
    schoolgameListView->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The hovered row's colour shows once its picture is painted again.
    if (Row == FSchoolHovered)
        return;
    // Only the row left and the row entered are marked, so the others are not painted again. The
    // old pointer is merely compared, and it is reset wherever the rows are cleared so that it
    // cannot match a new row.
    for (matchcentre::TSelfListItem* row : schoolgameItemList)
        if (row == Row || row == FSchoolHovered)
            row->Changed = true;
    FSchoolHovered = Row;
}

void TMatchF::HandleSchoolMatchClick(TCustomSelfListItem* Row)
{
    try {
        tSchoolGame* game = SchoolGameOf(Row);
        if (!game)
            return;
        const QDateTime s = game->Start(), t = Now();
        switch (CurSchoolGameColumnSelect) {
        case 6:
            FBaomingTitle->setText(QStringLiteral("[") + game->m_mc + QStringLiteral("] 报名名单"));
            FetchRegistrations(game->m_id);
            break;
        case 7:
            ChangeVisibility(*game);
            break;
        case 8:
            // Set before OpenResults, because FetchResults filters the reply by it.
            NowSchoolGAmeId = game->m_id;
            NowLunci = game->m_lc;
            // Neither branch applies from the last hour before the start up to the start itself.
            // For a start at 10:00, a click at 8:30 opens the editor, at 9:30 does nothing and at
            // 10:01 opens the results. Column 9 opens the results at any time.
            if (s >= t.addSecs(Hour))
                ShowSchoolEditor(*game);
            else if (s < t)
                OpenResults(*game);
            break;
        case 9:
            NowSchoolGAmeId = game->m_id;
            NowLunci = game->m_lc;
            OpenResults(*game);
            break;
        case 10:
            AskDelete(*game);
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qWarning("school match list: a click failed: %s", e.what());
    }
}

void TMatchF::ChangeVisibility(const tSchoolGame& Game)
{
    const QDateTime s = Game.Start(), t = Now();
    // Copied first, so nothing after the question reads Game, which refers into the match list.
    const int32_t id = Game.m_id;
    if (Game.kj == 1) {
        // Blocks hiding from an hour before the start until four hours after it: for 10:00, later
        // than 9:00 and up to 14:00. Before and after that span a match can be hidden.
        if (!Privileged() && s >= t.addSecs(-4 * Hour) && s < t.addSecs(Hour)) {
            MessageDlg(QStringLiteral("比赛已正式开始，无法修改状态！"), TMsgButtons::OK,
                       PlatformTitle);
            return;
        }
        if (MessageDlg(QStringLiteral("隐藏比赛，该比赛将不会出现在比赛中心。是否继续？"),
                       TMsgButtons::YesNo, PlatformTitle) == mrYes)
            SetMatchVisibility(id, 0);
        return;
    }
    // Unlike hiding, activating does not become possible again after the match; once less than an
    // hour remains, only the privileged school can do it.
    if (!Privileged() && s < t.addSecs(Hour)) {
        MessageDlg(QStringLiteral("比赛已过有效期，无法激活（最晚开赛前1小时激活）！"),
                   TMsgButtons::OK, PlatformTitle);
        return;
    }
    if (MessageDlg(QStringLiteral("将比赛激活。是否继续？"), TMsgButtons::YesNo, PlatformTitle) ==
        mrYes)
        SetMatchVisibility(id, 1);
}

void TMatchF::AskDelete(const tSchoolGame& Game)
{
    // Start lies below this limit for past matches too, so ordinary users can delete a match only
    // while at least an hour remains.
    if (!Privileged() && Game.Start() < Now().addSecs(Hour)) {
        MessageDlg(QStringLiteral("比赛已正式开始，无法删除！"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    const QString question = QStringLiteral("删除比赛 [") + Game.m_mc + QStringLiteral("] ") +
                             Game.m_ks + QStringLiteral(" ，比赛的所有数据将被清除，是否继续？");
    if (MessageDlg(question, TMsgButtons::YesNo, QStringLiteral("警告")) == mrYes)
        DeleteSchoolMatch(Game.m_id);
}

void TMatchF::ShowSchoolEditor(const tSchoolGame& Game)
{
    // The editor takes the place of the list, which stays hidden until MyMatchListClicked shows it
    // again.
    FBaomingPanel->hide();
    FSchoolArea->hide();
    FPairingLayer->hide();
    FEditorLayer->show();
    FEditorLayer->raise();
    LoadMatchIntoEditor(Game);
}

void TMatchF::SetMatchVisibility(int32_t MatchId, int32_t Kj)
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("upmindex.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&mid=") + EncodeQueryValue(QString::number(MatchId)) +
                        QStringLiteral("&kj=") + EncodeQueryValue(QString::number(Kj)));
    if (!reply)
        return;
    if (*reply == QLatin1String("notok")) {
        MessageDlg(QStringLiteral("操作失败!!"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    // Text before "ok " is skipped, so the split yields "ok", the id and the state: "ok 123 1"
    // gives id 123 and kj 1. A reply without it ends the method with no message.
    const qsizetype ok = reply->indexOf(QLatin1String("ok "));
    if (ok < 0)
        return;
    const QStringList parts = reply->mid(ok).split(u' ', Qt::SkipEmptyParts);
    bool idOk = false, kjOk = false;
    // value gives an empty string for a missing part, which fails the conversion and is caught
    // below instead of reading past the end.
    const int32_t id = parts.value(1).toInt(&idOk);
    const int32_t kj = parts.value(2).toInt(&kjOk);
    // kj is stored in one byte, so anything outside 0 to 255 is refused before
    // ApplyMatchVisibility casts it.
    if (!idOk || !kjOk || kj < 0 || kj > 255) {
        qWarning("school match list: the visibility reply \"%s\" does not read",
                 qUtf8Printable(*reply));
        return;
    }
    // The id and state confirmed by the reply are applied, not the ones requested.
    ApplyMatchVisibility(id, kj);
    MessageDlg(QStringLiteral("操作成功!!"), TMsgButtons::OK, PlatformTitle);
}

void TMatchF::ApplyMatchVisibility(int32_t MatchId, int32_t Kj)
{
    for (const auto& game : schoolgameList)
        if (game->m_id == MatchId)
            game->kj = uint8_t(Kj);
    // A rebuild and not just a repaint, because the filter for active matches may now drop or
    // admit the row. An id not in the list changes no record.
    RebuildSchoolMatchList();
}

void TMatchF::DeleteSchoolMatch(int32_t MatchId)
{
    const std::optional<QString> reply = FetchSchoolPage(
        QStringLiteral("delbs.php?mid=") + EncodeQueryValue(QString::number(MatchId)) +
        QStringLiteral("&uid=") + EncodeQueryValue(selfUsername));
    if (!reply)
        return;
    // Stays false unless the reply starts with "ok " and a number follows, so a refusal and an
    // unreadable answer end in the same failure message.
    bool ok = false;
    int32_t deleted = 0;
    if (reply->startsWith(QLatin1String("ok ")))
        deleted = reply->mid(3).trimmed().section(u' ', 0, 0).toInt(&ok);
    if (!ok) {
        MessageDlg(QStringLiteral("比赛删除失败!!"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    // The rows go before the record they show.
    schoolgameListView->ClearAll();
    schoolgameItemList.clear();
    FSchoolHovered = nullptr;
    // Removes the id named in the reply, which need not be in the list; then nothing is erased.
    std::erase_if(schoolgameList, [deleted](const auto& g) { return g->m_id == deleted; });
    RebuildSchoolMatchList();
    MessageDlg(QStringLiteral("比赛删除成功!!"), TMsgButtons::OK, PlatformTitle);
}

void TMatchF::FetchRegistrations(int32_t MatchId)
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("getbaoming.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&mid=") + EncodeQueryValue(QString::number(MatchId)));
    if (!reply)
        return;
    // Places the overlay before it is shown, as its geometry comes from the size of the tab and
    // not from a layout.
    LayoutTeacherTab();
    FBaomingPanel->show();
    FBaomingPanel->raise();
    if (reply->isEmpty()) {
        // The list and the notice fill the same panel, so one is hidden whenever the other is
        // shown; the end of this method does the reverse.
        baomingListView->hide();
        FBaomingNotice->show();
        FBaomingNotice->raise();
        return;
    }
    QStringList skipped;
    std::vector<Tbaomingplayer> read = ReadRegistrations(*reply, skipped);
    for (const QString& why : skipped)
        qWarning("registrations: a line is left out: %s", qUtf8Printable(why));
    // The rows point into baomingList, so they go before its records are freed.
    baomingListView->ClearAll();
    baomingItemList.clear();
    baomingList.clear();
    FBaomingSchools.clear();
    for (const Tbaomingplayer& p : read) {
        baomingList.push_back(std::make_unique<Tbaomingplayer>(p));
        // One name for each registration, empty when none is found, so that index i stays the same
        // player in both lists.
        FBaomingSchools << SchoolNameOf(ProgramFolder, p.schoolid);
    }
    RebuildRegistrationList();
    FBaomingNotice->hide();
    baomingListView->show();
}

void TMatchF::RebuildRegistrationList()
{
    baomingListView->ClearAll();
    baomingItemList.clear();
    for (size_t i = 0; i < baomingList.size(); ++i) {
        baomingItemList.push_back(parts::AddPaintedRow(
            *baomingListView, baomingList[i].get(), float(FBaomingListPanel->width() - 14), 30,
            [this](TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST) {
                PaintRegistrationRow(Row, Canvas, DST);
            }));
    }
    baomingListView->Repaint();
}

void TMatchF::PaintRegistrationRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    try {
        const auto* p = static_cast<const Tbaomingplayer*>(Row->Data());
        if (!p)
            return;
        const std::vector<QRectF> cells =
            parts::BeginRow(Canvas, DST, *baomingListView, RegistrationColumns,
                            parts::RowBackground(*baomingListView, Row));
        // The row knows only its record, so the position that leads to the school name is searched
        // for. cixu cannot serve here, as skipped lines leave gaps in it. If the record is not
        // found, value gives an empty name.
        qsizetype at = 0;
        for (; at < qsizetype(baomingList.size()); ++at)
            if (baomingList[size_t(at)].get() == p)
                break;
        Canvas.drawText(cells[0], Qt::AlignCenter, QString::number(p->cixu));
        Canvas.drawText(cells[1], Qt::AlignLeft | Qt::AlignVCenter,
                        p->aliasname + u'[' + LevelTextShort(p->levelscore) + u']');
        Canvas.drawText(cells[2], Qt::AlignLeft | Qt::AlignVCenter, FBaomingSchools.value(at));
    } catch (...) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

void TMatchF::RefreshClicked()
{
    if (!FRefreshAllowed)
        return;
    FRefreshButton->setEnabled(false);
    FRefreshCountdown = 10;
    // MyMatchListClicked checks this flag too, so while the lock runs it shows the list without
    // fetching again.
    FRefreshAllowed = false;
    FetchSchoolMatches();
    LockTimer->Start();
}

void TMatchF::LockTick()
{
    // Lowered before it is shown, so the button counts from 9 down to 1. At 0 the plain caption
    // replaces the count within the same tick, and both flag and button are released.
    --FRefreshCountdown;
    FRefreshButton->setText(QStringLiteral("刷新比赛列表(%1)").arg(FRefreshCountdown));
    if (FRefreshCountdown < 1) {
        FRefreshButton->setText(QStringLiteral("刷新比赛列表"));
        LockTimer->Stop();
        FRefreshAllowed = true;
        FRefreshButton->setEnabled(true);
    }
}

void TMatchF::MyMatchListClicked()
{
    FSchoolArea->show();
    FEditorLayer->hide();
    FPairingLayer->hide();
    if (FRefreshAllowed)
        FetchSchoolMatches();
}

} // namespace matchcentre
