/*
 * Runs the match centre page: it paints the list of matches, turns clicks on a row into outgoing
 * words, web page requests or overlays, and counts down to the start of each match. The matches
 * live in the list supplied by the hall; a row holds only a small record with a match number and
 * looks the match up again for each paint or click. Init prepares empty lists, FillAllMatch shows
 * the loaded matches and starts the timers, and later changes to the list are shown by rebuilding
 * the rows. Registration is only requested here; the match and the gold change when
 * ReceiveBaomingInfo gets a success reply.
 */
#include "client/match/uMatchListUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "client/match/uMatchListParts.h"
#include "common/common.h"
#include "go/board/boardTimer.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace matchcentre {

namespace {

// The columns of the match list as fractions of its width: the picture, the name, the start
// and the status link.
constexpr std::array<double, 4> GameColumnWidths = {0.07, 0.5, 0.25, 0.18};

using parts::RowFontFamily;
using parts::TClickLabel;
using parts::TResizePanel;

const QString NetworkFailure = QStringLiteral("数据获取失败!请检查网络连接!!");

// Text that is not a number counts as 0, so a caller cannot tell "0" from "abc".
qlonglong wholeNumber(const QString& Text)
{
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// StartEnterGame enters a registered match by itself only while its status is one of these three
// codes.
bool underWay(const TMatchClass& Match)
{
    return Match.MatchTotalStatus == 35 || Match.MatchTotalStatus == 40 ||
           Match.MatchTotalStatus == 50;
}

// Both limits belong to the permitted range: with LowScore 1000 and HighScore 2000, a Level of
// 1000 or 2000 is inside and 2001 is outside.
bool outsideLevel(const TMatchClass& Match, int32_t Level)
{
    return Level > Match.HighScore || Level < Match.LowScore;
}

// Each field ends with a backtick, the last one too, as in "Enter host`8000`42`" for port 8000 and
// match 42. A click and the automatic entry both send this form.
QString enterWord(const TMatchClass& Match)
{
    return QStringLiteral("Enter ") + Match.ServerIP + u'`' + QString::number(Match.ServerPort) +
           u'`' + QString::number(Match.MatchIndexNumber) + u'`';
}

} // namespace

// ----- pieces of the units

namespace parts {

// Selection wins over hover, and both win over the striping. The stripe comes from the row's
// position in the view, so rows change shade when others are added or removed above them.
QColor RowBackground(const ::TSelfListView& View, TCustomSelfListItem* Row)
{
    if (Row == View.Selected)
        return QColor::fromRgba(0xFFEFAB28);
    if (Row == View.MouseInItem)
        return QColor::fromRgba(0xFFDD8866);
    // The last four bytes of the index hold the position, lowest byte first: 03 00 00 00 gives 3,
    // which is odd and so grey, while 02 00 00 00 gives 2 and stays white. An index of fewer than
    // five bytes also falls through to white.
    const TIndexData at = View.IndexOf(Row);
    if (at.size() >= 5) {
        int32_t pos = 0;
        // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended and setting
        // the higher bits.
        for (int k = 0; k < 4; ++k)
            pos |= int32_t(uint8_t(at[at.size() - 4 + k])) << (8 * k);
        if (pos % 2 == 1)
            return QColor::fromRgba(0xFFE6E6E6);
    }
    return Qt::white;
}

// Columns are laid from the left edge of DST, each taking its Fraction of the full width, so a
// header lines up with its rows only if both use the same fractions and the same width.
void PaintHeaderCells(QPainter& Canvas, const QRectF& DST, const std::vector<THeaderCell>& Cells)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setFont(SizedFont(14, RowFontFamily));
    double left = DST.left();
    for (const THeaderCell& cell : Cells) {
        const QRectF box(left, DST.top(), cell.Fraction * DST.width(), DST.height());
        Canvas.setPen(cell.Colour);
        Canvas.drawText(box, Qt::AlignCenter, cell.Title);
        left += box.width();
    }
}

// Cells start at 0 rather than at the left edge of DST, and their widths come from Width, not from
// the row's own width. With Width 400 and fractions 0.25 and 0.75 the cells cover 0 to 100 and 100
// to 400.
std::vector<QRectF> RowCells(const QRectF& DST, double Width, const std::vector<double>& Fractions)
{
    std::vector<QRectF> cells;
    cells.reserve(Fractions.size());
    double left = 0;
    for (double f : Fractions) {
        cells.emplace_back(left, DST.top(), f * Width, DST.height());
        left += f * Width;
    }
    return cells;
}

// Both edges count as inside, so an X exactly on a shared edge belongs to the left column: with
// Width 400 and fractions 0.25 and 0.75, X = 100 gives 0. An X outside all columns gives -1, which
// callers must check before using it as an index.
int ColumnAt(const std::vector<double>& Fractions, double Width, double X)
{
    double left = 0;
    for (size_t i = 0; i < Fractions.size(); ++i) {
        const double right = left + Fractions[i] * Width;
        if (X >= left && X <= right)
            return int(i);
        left = right;
    }
    return -1;
}

// The view takes ownership of the row; the returned pointer is borrowed and dies when the view is
// cleared. Data is stored as a bare pointer, so its owner must keep it alive for as long as the
// row uses it.
matchcentre::TSelfListItem* AddPaintedRow(matchcentre::TSelfListView& View, void* Data, float Width,
                                          float Height, TRowPaint Paint)
{
    auto row = std::make_unique<matchcentre::TSelfListItem>();
    row->SetFWidth(Width);
    row->SetFHeight(Height);
    row->SetData(Data);
    row->OnDrawItem = [Paint = std::move(Paint)](TListObject* Sender, QPainter& Canvas,
                                                 const QRectF& DST, float&) {
        Paint(static_cast<TCustomSelfListItem*>(Sender), Canvas, DST);
    };
    return View.Add(std::move(row));
}

// Leaves the font and pen set on Canvas, so the caller can draw its texts straight into the
// returned cells. The cells are measured by the view's width, which keeps columns aligned even if
// a row is narrower than the view.
std::vector<QRectF> BeginRow(QPainter& Canvas, const QRectF& DST, const ::TSelfListView& View,
                             const std::vector<double>& Fractions, const QColor& Back)
{
    Canvas.fillRect(DST, Back);
    Canvas.setFont(SizedFont(14, RowFontFamily));
    Canvas.setPen(RowTextColour);
    return RowCells(DST, View.width(), Fractions);
}

// The value is parsed as 64 bits and checked against Low and High before it is narrowed, so a
// number too big for 32 bits is refused instead of wrapping. That holds only while Low and High
// themselves fit in int32_t. Empty text fails the parse and throws as well.
int32_t WholeField(const QString& Text, const char* Name, int64_t Low, int64_t High)
{
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    if (!ok || v < Low || v > High)
        throw EConvertError(QStringLiteral("%1: \"%2\" is not a valid integer value")
                                .arg(QLatin1String(Name), Text));
    return int32_t(v);
}

} // namespace parts

// ----- texts

int32_t LevelIndex(int32_t Score)
{
    return Score / 200;
}

// Index 0 to 24 counts down from 25级 to 1级, 25 to 30 counts up from 1段 to 6段, and above that there
// is one common top name. So 4999 reads 1级, 5000 reads 1段 and 6200 reads 顶阶.
QString LevelTextShort(int32_t Score)
{
    // Without this test a score of -200 would have index -1 and read 26级.
    if (Score < 0)
        return QStringLiteral("25级");
    const int32_t i = LevelIndex(Score);
    if (i <= 24)
        return QString::number(25 - i) + QStringLiteral("级");
    if (i <= 30)
        return QString::number(i - 24) + QStringLiteral("段");
    return QStringLiteral("顶阶");
}

// Splits the range above 6段 further than LevelTextShort does: up to index 33 it is a number with
// 段, then come the eight written names, then 九段. So 6799 (index 33) reads 9段, 6800 (34) reads 初段,
// 8399 (41) reads 八段 and 8400 reads 九段.
QString LevelTextFull(int32_t Score)
{
    static const QStringList amateur = {QStringLiteral("初段"), QStringLiteral("二段"),
                                        QStringLiteral("三段"), QStringLiteral("四段"),
                                        QStringLiteral("五段"), QStringLiteral("六段"),
                                        QStringLiteral("七段"), QStringLiteral("八段")};
    if (Score < 0)
        return QStringLiteral("25级");
    const int32_t i = LevelIndex(Score);
    if (i <= 24)
        return QString::number(25 - i) + QStringLiteral("级");
    if (i <= 33)
        return QString::number(i - 24) + QStringLiteral("段");
    if (i <= 41)
        return amateur[i - 34];
    return QStringLiteral("九段");
}

// Drops one character at a time from the end and adds ".." until the result fits, so "ABCDE" is
// tried as "ABCD..", "ABC.." and so on down to "..". If not even ".." fits, the full text comes
// back and the caller draws it too wide.
QString FitText(const QString& Text, const QFontMetricsF& Metrics, qreal Width)
{
    if (Text.size() < 2 || Metrics.horizontalAdvance(Text) <= Width)
        return Text;
    for (qsizetype n = Text.size() - 1; n >= 0; --n) {
        const QString shorter = Text.left(n) + QStringLiteral("..");
        if (shorter.size() < 2)
            break;
        if (Metrics.horizontalAdvance(shorter) <= Width)
            return shorter;
    }
    return Text;
}

// Sorts larger numbers first, and by value rather than by character: "10" against "9" gives -1, so
// 10 comes before 9. Text that is not a number sorts as 0.
int CompareNumberStrings(const QString& A, const QString& B)
{
    const qlonglong a = wholeNumber(A), b = wholeNumber(B);
    return a > b ? -1 : (a < b ? 1 : 0);
}

// An entry is the match number, a backtick and the raw reply, as ShowResults stores it. Only the
// first backtick separates; later ones belong to the reply. No value means not cached, while an
// empty string means the entry has a number but no reply.
std::optional<QString> FindCachedResults(const QStringList& Cache, int32_t Id)
{
    for (const QString& line : Cache) {
        const qsizetype tick = line.indexOf(u'`');
        const QString first = tick < 0 ? line : line.left(tick);
        bool ok = false;
        // The test of ok is needed because a failed parse yields 0 and would otherwise match an Id
        // of 0.
        if (first.trimmed().toLongLong(&ok) == Id && ok)
            return tick < 0 ? QString() : line.mid(tick + 1);
    }
    return std::nullopt;
}

// Each non-blank line becomes exactly three fields: "a`b" gives a, b and an empty one, and
// "a`b`c`d" loses d. ShowResults relies on this when it reads columns 0 to 2 without checking the
// size.
QList<QStringList> ResultRows(const QString& Reply)
{
    QList<QStringList> rows;
    for (QString line : Reply.split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(u'`');
        while (fields.size() < 3)
            fields << QString();
        rows << fields.mid(0, 3);
    }
    return rows;
}

// Takes exactly four whole numbers separated by one or more spaces. "1 2 3" and "1 2 x 4" both
// give no value, so a malformed reply is dropped whole rather than half used.
std::optional<TBaomingInfo> ParseBaomingInfo(const QString& Text)
{
    const QStringList parts = Text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    std::array<int32_t, 4> v{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[size_t(i)] = parts[i].toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    return TBaomingInfo{v[0], v[1], v[2], v[3]};
}

// The same Code means different things for Kind 1 (registering) and Kind 0 (cancelling), but Code
// 1 is success in both, which ReceiveBaomingInfo relies on. An unknown Code gives empty text; only
// an unknown Kind gives no value.
std::optional<QString> BaomingMessage(int32_t Kind, int32_t Code)
{
    if (Kind == 1) {
        static const QStringList texts = {
            QStringLiteral("服务器忙,请稍后再试!!"),   QStringLiteral("比赛报名成功!!"),
            QStringLiteral("比赛不能重复报名!!"),      QStringLiteral("金币不足,报名失败!!"),
            QStringLiteral("比赛人数已满,报名失败!!"), QStringLiteral("比赛编号无效,报名失败!!")};
        return Code >= 0 && Code < texts.size() ? texts[Code] : QString();
    }
    if (Kind == 0) {
        static const QStringList texts = {QStringLiteral("服务器忙,请稍后再试!!"),
                                          QStringLiteral("比赛取消报名成功!!"),
                                          QStringLiteral("未找到你的报名记录,取消失败!!")};
        return Code >= 0 && Code < texts.size() ? texts[Code] : QString();
    }
    return std::nullopt;
}

// The order of the tests decides the text. A finished match (55) shows its results whatever the
// time, and from 900 down the entry links come before the role, level and game type tests.
// HandleMatchClick tests 55 and 900 in the same order, so a change here must be made there too.
QString MatchStatusText(const TMatchClass& Match, int32_t Role, int32_t OwnLevelScore,
                        bool& Underlined)
{
    Underlined = true;
    if (Match.MatchTotalStatus == 55)
        return QStringLiteral("查看结果");
    // At TimeToStart 900 a registered player already sees 进入比赛 and anyone else 旁观比赛; at 901 the
    // registration texts still apply.
    if (Match.TimeToStart <= 900)
        return Match.Status == 1 ? QStringLiteral("进入比赛") : QStringLiteral("旁观比赛");
    // The next three texts are plain notices, so the underline that marks a link is taken off
    // until they have been passed.
    Underlined = false;
    if (Role == 1)
        return QStringLiteral("老师不参加");
    if (outsideLevel(Match, OwnLevelScore))
        return QStringLiteral("级别不符");
    if (Match.GameType == 0)
        return QStringLiteral("准备中");
    Underlined = true;
    return Match.Status == 1 ? QStringLiteral("取消报名") : QStringLiteral("我要报名");
}

// ----- the frame

TMatchF::TMatchF(QWidget* Parent, const pages::TMatchCentreHall& Hall, THttpGet Get)
    : QWidget(Parent), FHall(Hall), FGet(std::move(Get)),
      CountdownTimer(std::make_unique<go::TBoardTimer>(1000)),
      UpdateTimer(std::make_unique<go::TBoardTimer>(10000)),
      EnterTimer(std::make_unique<go::TBoardTimer>(1000)),
      HintTimer(std::make_unique<go::TBoardTimer>(2000)),
      FClock([] { return QDateTime::currentDateTime(); }),
      LockTimer(std::make_unique<go::TBoardTimer>(1000)),
      AutoRefreshTimer(std::make_unique<go::TBoardTimer>(30000))
{
    if (!FGet)
        FGet = [](const QString& Url, int32_t Connect, int32_t Read) {
            return HttpGet(Url, Connect, Read);
        };
    CountdownTimer->OnTimer = [this] { CountdownTick(); };
    UpdateTimer->OnTimer = [this] { SendOut(QStringLiteral("Update")); };
    EnterTimer->OnTimer = [this] { StartEnterGame(); };
    // The timer repeats, so it stops itself to hide a hint just once per ShowHint.
    HintTimer->OnTimer = [this] {
        HintTimer->Stop();
        FHint->hide();
    };
    LockTimer->OnTimer = [this] { LockTick(); };
    AutoRefreshTimer->OnTimer = [this] {
        if (FAutoRefresh->isChecked())
            FetchSchoolMatches();
    };
    // BuildTabs has to come first: BuildOverlays puts its notice on FGamePanel, which BuildTabs
    // creates.
    BuildTabs();
    BuildOverlays();
    BuildTeacherTab();
    BuildResultsView();
    BuildPairingEditor();
}

// Stops the timers first so that no tick can reach a view being cleared. Each timer is used
// without a null check, PairingTimer included, while a list may still be null if it was never
// prepared.
TMatchF::~TMatchF()
{
    for (go::TBoardTimer* timer :
         {CountdownTimer.get(), UpdateTimer.get(), EnterTimer.get(), HintTimer.get(),
          LockTimer.get(), AutoRefreshTimer.get(), PairingTimer.get()})
        timer->Stop();
    // The rows go before the records they name.
    for (matchcentre::TSelfListView* view :
         {gameListView.data(), schoolgameListView.data(), baomingListView.data(),
          resultListView.data(), paimingListView.data(), allStudentListView.data(),
          cansaiListView.data(), duizhenListView.data()})
        if (view)
            view->ClearAll();
}

void TMatchF::BuildTabs()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    PageControl = new QTabWidget(this);
    column->addWidget(PageControl);

    TabSheet1 = new QWidget(PageControl);
    auto* tab = new QVBoxLayout(TabSheet1);
    tab->setContentsMargins(0, 0, 0, 0);
    auto* head = new QHBoxLayout();
    FHeadHint = new QLabel(QStringLiteral("点击比赛名称查看比赛规程"), TabSheet1);
    FGoldLine = new QLabel(QStringLiteral("我的金币：0"), TabSheet1);
    FBack = new TClickLabel(QStringLiteral("返回"), TabSheet1,
                            [this] { SendOut(QStringLiteral("Back")); });
    head->addWidget(FHeadHint);
    head->addStretch();
    head->addWidget(FGoldLine);
    head->addWidget(FBack);
    tab->addLayout(head);

    auto* area = new QHBoxLayout();
    FGamePanel = new TResizePanel(TabSheet1, [this] { GameAreaResized(); });
    FGamePanel->setMinimumSize(100, 100);
    FGameBar = new TScrollBar(Qt::Vertical, TabSheet1);
    area->addWidget(FGamePanel, 1);
    area->addWidget(FGameBar);
    tab->addLayout(area, 1);
    PageControl->addTab(TabSheet1, QStringLiteral("比赛中心"));

    TabSheet2 = new TResizePanel(PageControl, [this] { TeacherTabResized(); });
    PageControl->addTab(TabSheet2, QStringLiteral("比赛控制中心"));
    // The teacher's tab stays hidden until SetUserInfo reports role 1; the index 1 used there and
    // in TeacherTabShown depends on the order of the two addTab calls.
    PageControl->setTabVisible(1, false);
}

void TMatchF::BuildOverlays()
{
    FNoMatch = new QLabel(QStringLiteral("当前没有比赛"), FGamePanel);
    FNoMatch->setAlignment(Qt::AlignCenter);
    FNoMatch->hide();
    FLoading = new QLabel(QStringLiteral("数据载入中..."), this);
    FLoading->setAlignment(Qt::AlignCenter);
    FLoading->hide();
    FHint = new QLabel(QStringLiteral("提示信息"), this);
    FHint->setAlignment(Qt::AlignCenter);
    FHint->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid #888;"));
    FHint->hide();

    // An overlay: a title and its close image over Body, hidden until it is shown.
    const auto overlay = [this](QLabel*& Title, QWidget* Body) {
        auto* panel = new QWidget(this);
        panel->setAutoFillBackground(true);
        auto* column = new QVBoxLayout(panel);
        auto* head = new QHBoxLayout();
        Title = new QLabel(panel);
        head->addWidget(Title, 1);
        head->addWidget(new TClickLabel(QStringLiteral("关闭"), panel, [panel] { panel->hide(); }));
        column->addLayout(head);
        Body->setParent(panel);
        column->addWidget(Body, 1);
        panel->hide();
        return panel;
    };
    FRulesMemo = new QPlainTextEdit();
    FRulesMemo->setReadOnly(true);
    FRulesPanel = overlay(FRulesTitle, FRulesMemo);
    FResultsGrid = new QTableWidget(0, 4);
    FResultsGrid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("黑方"), QStringLiteral("白方"), QStringLiteral("对局结果")});
    FResultsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FResultsGrid->verticalHeader()->hide();
    FResultsPanel = overlay(FResultsTitle, FResultsGrid);
}

void TMatchF::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Leaves an eighth of the frame free on each side: a width of 800 gives margins of 100 and an
    // overlay 600 wide.
    const QRect inner = rect().adjusted(width() / 8, height() / 8, -width() / 8, -height() / 8);
    FRulesPanel->setGeometry(inner);
    FResultsPanel->setGeometry(inner);
    FLoading->setGeometry(QRect(0, height() / 2 - 20, width(), 40));
    FHint->setGeometry(QRect(width() / 4, height() - 60, width() / 2, 30));
}

void TMatchF::GameAreaResized()
{
    // FGamePanel exists before BuildOverlays makes this label, so a resize may arrive too early.
    if (!FNoMatch)
        return;
    FNoMatch->setGeometry(FGamePanel->rect());
    if (gameListView) {
        gameListView->setGeometry(FGamePanel->rect());
        // AddGameRows gives new rows the same width, the panel's less 14; the two must stay equal
        // or rows would change width at the next rebuild.
        for (matchcentre::TSelfListItem* row : gameItemList)
            row->SetFWidth(float(FGamePanel->width() - 14));
    }
}

// Creates the view on the first call and only empties it on later ones, so Bar, Header and Notice
// matter just once. The caller must clear its own row pointers and records afterwards, because
// ClearAll destroys the rows but not what they point to.
void TMatchF::PrepareList(QPointer<matchcentre::TSelfListView>& List, QWidget* Panel,
                          TScrollBar* Bar, const THeaderPaint& Header, QWidget* Notice)
{
    if (List) {
        List->ClearAll();
        return;
    }
    List = new matchcentre::TSelfListView(Panel);
    Panel->setAttribute(Qt::WA_NoSystemBackground, false);
    List->setGeometry(Panel->rect());
    List->SetFVScrollBar(Bar);
    // The handler is stored in the view itself, so the bare pointer it captures cannot outlive the
    // view.
    matchcentre::TSelfListView* list = List;
    List->OnChange = [list](TListObject*) { list->Repaint(); };
    if (Header) {
        List->SetFHeaderHeight(26);
        List->OnHeaderPaint = [Header](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
            Header(Canvas, DST);
        };
    }
    List->show();
    // The view is created after the notice and would otherwise cover it.
    if (Notice)
        Notice->raise();
}

void TMatchF::Init()
{
    NowEnterGameId.clear();
    gameJieguoList.clear();
    PrepareList(
        gameListView, FGamePanel, FGameBar,
        [this](QPainter& Canvas, const QRectF& DST) { PaintHeader(Canvas, DST); }, FNoMatch);
    // Safe to drop only now that PrepareList has destroyed the rows, which point into FGameRows.
    gameItemList.clear();
    FGameRows.clear();
    PrepareTeacherLists();
    PreparePairingLists();
    if (FHall.MatchClassList)
        FHall.MatchClassList->Clear();
    NowEnterGame = false;
    CurGameColumnSelect = -1;
    ProgramFolder = ::ProgramFolder();
    if (!ProgramFolder.endsWith(u'/') && !ProgramFolder.endsWith(u'\\'))
        ProgramFolder += u'/';
    const QString picture = ProgramFolder + QStringLiteral("tb/b2.png");
    // A missing picture leaves a null image, and PaintGameRow then leaves the first column empty.
    FRowPicture = QFile::exists(picture) ? QImage(picture) : QImage();
}

void TMatchF::SetUserInfo(const QString& inUsername, int32_t inUserid, int32_t inRoleId,
                          int32_t inSchoolid)
{
    selfUsername = inUsername;
    selfuserid = inUserid;
    selfRoleId = inRoleId;
    selfSchoolid = inSchoolid;
    PageControl->setTabVisible(1, inRoleId == 1);
    if (inRoleId == 1)
        FetchSchoolMatches();
}

bool TMatchF::TeacherTabShown() const
{
    return PageControl->isTabVisible(1);
}

void TMatchF::ShowLoading(bool inValue)
{
    FLoading->setVisible(inValue);
    if (inValue)
        FLoading->raise();
}

int32_t TMatchF::OwnLevelScore() const
{
    return FHall.OwnLevelScore ? *FHall.OwnLevelScore : 0;
}

int32_t TMatchF::OwnGold() const
{
    return FHall.OwnGold ? *FHall.OwnGold : 0;
}

void TMatchF::SetOwnGold(int32_t Gold)
{
    if (FHall.OwnGold)
        *FHall.OwnGold = Gold;
    FGoldLine->setText(QStringLiteral("我的金币: ") + QString::number(Gold));
}

// Sends one text command to the owner of the frame; the words used here are Back, Update, Enter,
// Cancel and Baoming, the last three followed by their data. The handler gets a local copy, so it
// cannot alter the caller's text.
void TMatchF::SendOut(const QString& Word)
{
    QString text = Word;
    Raise(FOnSendOut, text);
}

// Called once the hall's list is filled. The stored results are dropped so that they are fetched
// afresh, and PrepareList must run before AddGameRows, which uses the view without a check.
// Entering by itself starts only if NowEnterGame was set beforehand.
void TMatchF::FillAllMatch()
{
    if (!FHall.MatchClassList)
        return;
    gameJieguoList.clear();
    PrepareList(
        gameListView, FGamePanel, FGameBar,
        [this](QPainter& Canvas, const QRectF& DST) { PaintHeader(Canvas, DST); }, FNoMatch);
    FHall.MatchClassList->SortByKeyDescending();
    AddGameRows();
    SetOwnGold(OwnGold());
    ShowLoading(false);
    CountdownTimer->Start();
    UpdateTimer->Start();
    if (NowEnterGame)
        EnterTimer->Start();
}

// Rebuilds every row from the hall's list and puts the scroll position back, so a refresh does not
// throw the user to the top. It does nothing before the view exists.
void TMatchF::AddAllUserToListView()
{
    if (!FHall.MatchClassList || !gameListView)
        return;
    try {
        const double value = FGameBar->Value();
        gameListView->ClearAll();
        AddGameRows();
        FGameBar->SetValue(value);
    } catch (...) {
        MessageDlg(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// Needs both the hall's list and the view to exist. The rows are destroyed before gameItemList and
// FGameRows are cleared, because both rows and pointers refer to each other's memory.
void TMatchF::AddGameRows()
{
    gameListView->ClearAll();
    gameItemList.clear();
    FGameRows.clear();
    const TMatchClassKeyedList& list = *FHall.MatchClassList;
    FNoMatch->setGeometry(FGamePanel->rect());
    FNoMatch->setVisible(list.Count() == 0);
    for (int i = 0; i < list.Count(); ++i) {
        const TMatchClass* match = list[i].Match.get();
        if (!match)
            continue;
        auto record = std::make_unique<TGameRow>();
        record->Id = match->MatchIndexNumber;
        auto row = std::make_unique<matchcentre::TSelfListItem>();
        row->SetFWidth(float(FGamePanel->width() - 14));
        row->SetFHeight(30);
        // The row gets a bare pointer to the record, and FGameRows takes ownership below; moving
        // the unique_ptr does not move the record, so the pointer stays valid.
        row->SetData(record.get());
        row->OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST, float&) {
            PaintGameRow(static_cast<TCustomSelfListItem*>(Sender), Canvas, DST);
        };
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton, TShiftState, float X, float) {
            // The column is set before the click is handled, because HandleMatchClick reads it
            // from CurGameColumnSelect.
            CurGameColumnSelect = GameColumnAt(X);
            HandleMatchClick(static_cast<TCustomSelfListItem*>(Sender));
        };
        row->OnMouseMove = [this](TListObject* Sender, TShiftState, float X, float) {
            GameRowMouseMove(static_cast<TCustomSelfListItem*>(Sender), X);
        };
        FGameRows.push_back(std::move(record));
        gameItemList.push_back(gameListView->Add(std::move(row)));
    }
    gameListView->Repaint();
}

// The number is not used: the hall's list must already hold the new match, and the rows are simply
// rebuilt from it.
void TMatchF::AddANewMatch(int32_t)
{
    AddAllUserToListView();
}

void TMatchF::MatchStatusChanges(int32_t)
{
    AddAllUserToListView();
}

void TMatchF::DeleteAMatch(int32_t inID)
{
    if (FHall.MatchClassList)
        FHall.MatchClassList->Remove(inID);
    AddAllUserToListView();
}

// Looks the match up by number each time instead of keeping a pointer, so a row whose match has
// been removed gives null and neither paints nor reacts.
TMatchClass* TMatchF::MatchOf(const TCustomSelfListItem* Row) const
{
    if (!Row || !Row->Data() || !FHall.MatchClassList)
        return nullptr;
    return FHall.MatchClassList->FindMatchClass(static_cast<const TGameRow*>(Row->Data())->Id);
}

// Measures with the view's width, as PaintGameRow does, so that a click lands on the column that
// was drawn. With a width of 1000, X = 300 is column 1 (70 to 570) and X = 900 is column 3 (820 to
// 1000).
int32_t TMatchF::GameColumnAt(float X) const
{
    if (!gameListView)
        return -1;
    const double w = gameListView->width();
    double left = 0;
    for (size_t i = 0; i < GameColumnWidths.size(); ++i) {
        const double right = left + GameColumnWidths[i] * w;
        if (X >= left && X <= right)
            return int32_t(i);
        left = right;
    }
    return -1;
}

void TMatchF::PaintHeader(QPainter& Canvas, const QRectF& DST)
{
    static const std::array<QString, 4> titles = {
        QString(), QStringLiteral("比赛名称"), QStringLiteral("比赛时间"), QStringLiteral("状态")};
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setPen(QColor::fromRgba(0xFFEE6688));
    Canvas.setFont(SizedFont(14, RowFontFamily));
    const double w = DST.width();
    double left = DST.left();
    for (size_t i = 0; i < titles.size(); ++i) {
        const QRectF cell(left, DST.top(), GameColumnWidths[i] * w, DST.height());
        Canvas.drawText(cell, Qt::AlignCenter, titles[i]);
        left += cell.width();
    }
}

void TMatchF::PaintGameRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    try {
        const TMatchClass* match = MatchOf(Row);
        if (!match || !gameListView)
            return; // the record is gone: the row shows nothing
        Canvas.fillRect(DST, parts::RowBackground(*gameListView, Row));

        const double w = gameListView->width();
        std::array<QRectF, 4> cells;
        double left = 0;
        for (size_t i = 0; i < cells.size(); ++i) {
            cells[i] = QRectF(left, DST.top(), GameColumnWidths[i] * w, DST.height());
            left += cells[i].width();
        }
        // The picture is 20 by 20 in a row 30 high, so an offset of 5 centres it vertically.
        if (!FRowPicture.isNull())
            Canvas.drawImage(QRectF(cells[0].center().x() - 10, DST.top() + 5, 20, 20),
                             FRowPicture);
        QFont font = SizedFont(15, RowFontFamily);
        Canvas.setFont(font);
        Canvas.setPen(QColor::fromRgba(0xFF3333CC));
        const QFontMetricsF metrics(font);
        Canvas.drawText(cells[1], Qt::AlignLeft | Qt::AlignVCenter,
                        FitText(match->MatchName, metrics, cells[1].width()));
        Canvas.drawText(cells[2], Qt::AlignLeft | Qt::AlignVCenter,
                        match->StartTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bool underlined = false;
        const QString status = MatchStatusText(*match, selfRoleId, OwnLevelScore(), underlined);
        // The underline is switched on only after the name and time are drawn, so it affects the
        // status alone.
        font.setUnderline(underlined);
        Canvas.setFont(font);
        Canvas.drawText(cells[3], Qt::AlignLeft | Qt::AlignVCenter, status);
    } catch (...) {
        // A row that cannot be painted stays as it is.
    }
}

void TMatchF::GameRowMouseMove(TCustomSelfListItem* Row, float X)
{
    CurGameColumnSelect = GameColumnAt(X);
    const bool link = CurGameColumnSelect == 1 || CurGameColumnSelect == 3;
    gameListView->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The hovered row's colour shows only once its picture is painted again.
    const TMatchClass* match = MatchOf(Row);
    const int32_t id = match ? match->MatchIndexNumber : -1;
    // Moving within the same match needs no repaint. Otherwise both the row being entered and the
    // one being left are marked, or the old one would keep its hover colour.
    if (id == FHoveredId)
        return;
    for (matchcentre::TSelfListItem* row : gameItemList) {
        const TMatchClass* m = MatchOf(row);
        if (row == Row || (m && m->MatchIndexNumber == FHoveredId))
            row->Changed = true;
    }
    FHoveredId = id;
}

void TMatchF::HandleMatchClick(TCustomSelfListItem* Row)
{
    try {
        // For roles 4 and 5 the list is for viewing only: no column reacts to a click.
        if (selfRoleId == 4 || selfRoleId == 5)
            return;
        TMatchClass* match = MatchOf(Row);
        if (!match)
            return;
        if (CurGameColumnSelect == 1) {
            ShowRules(*match);
        } else if (CurGameColumnSelect == 3) {
            if (match->MatchTotalStatus == 55)
                ShowResults(*match);
            else if (match->TimeToStart <= 900)
                SendOut(enterWord(*match));
            else
                Register(*match);
        }
    } catch (...) {
        MessageDlg(QStringLiteral("Error in clickUserItem"));
    }
}

QString TMatchF::PageUrl(const QString& Path) const
{
    const QString path = QStringLiteral("/dudizuzaduz/") + Path;
    return FHall.PageUrl ? FHall.PageUrl(path) : path;
}

// No value means the request failed, while an empty string means the page answered with nothing;
// ShowRules and ShowResults treat the two differently.
std::optional<QString> TMatchF::FetchPage(const QString& Path)
{
    const THttpReply reply = FGet(PageUrl(Path), 5000, 5000);
    if (!reply.Ok)
        return std::nullopt;
    return AnsiToString(reply.Body).trimmed();
}

// The text is fetched once and kept in the match. An empty answer is stored as a notice and not
// asked for again, but a failed request stores nothing, so the next click tries again.
void TMatchF::ShowRules(TMatchClass& Match)
{
    if (Match.theNote.isEmpty()) {
        const std::optional<QString> text = FetchPage(
            QStringLiteral("newbisai/bisaixinxi.php?id=") +
            EncodeQueryValue(QString::number(Match.MatchIndexNumber)) + QStringLiteral("&t_id=1"));
        if (!text) {
            MessageDlg(NetworkFailure);
            return;
        }
        Match.theNote = text->isEmpty() ? QStringLiteral("本场比赛暂无详细介绍!") : *text;
    }
    FRulesTitle->setText(Match.MatchName);
    FRulesMemo->setPlainText(Match.theNote);
    FRulesPanel->show();
    FRulesPanel->raise();
    FRulesPanel->repaint();
}

void TMatchF::ShowResults(TMatchClass& Match)
{
    std::optional<QString> reply = FindCachedResults(gameJieguoList, Match.MatchIndexNumber);
    if (!reply) {
        reply = FetchPage(
            QStringLiteral("yhzx/bisaixinxi.php?id=") +
            EncodeQueryValue(QString::number(Match.MatchIndexNumber)) + QStringLiteral("&lc=") +
            EncodeQueryValue(QString::number(Match.MatchLunci)) + QStringLiteral("&t_id=3"));
        if (!reply) {
            ShowHint(NetworkFailure);
            return;
        }
        // An empty reply is not stored, so results that appear later are found by the next click.
        if (reply->isEmpty()) {
            ShowHint(QStringLiteral("本场比赛无对局结果!"));
            return;
        }
        gameJieguoList << QString::number(Match.MatchIndexNumber) + u'`' + *reply;
    }
    FResultsTitle->setText(Match.MatchName);
    FResultsGrid->clearContents();
    const QList<QStringList> rows = ResultRows(*reply);
    FResultsGrid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* cell = new QTableWidgetItem(rows[r][c]);
            cell->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
            // Column 0 is left blank, so the three fields of a row go to columns 1 to 3.
            FResultsGrid->setItem(r, c + 1, cell);
        }
    }
    FResultsPanel->show();
    FResultsPanel->raise();
    FResultsPanel->repaint();
}

// Only asks and sends; Match is not changed here. The opening tests cover those who cannot
// register, and Status 1 turns the same click into a cancellation, which the user must confirm.
void TMatchF::Register(TMatchClass& Match)
{
    if (selfRoleId == 1 || selfRoleId == 6 || outsideLevel(Match, OwnLevelScore()) ||
        Match.GameType == 0)
        return;
    const QString id = QString::number(Match.MatchIndexNumber);
    if (Match.Status == 1) {
        if (MessageDlg(QStringLiteral("取消报名不返还报名金币,是否继续?"), TMsgButtons::YesNo,
                       PlatformTitle) == mrYes)
            SendOut(QStringLiteral("Cancel ") + id);
        return;
    }
    const QString question = Match.Gold > 0 ? QStringLiteral("报名参加 [") + Match.MatchName +
                                                  QStringLiteral("] ,该比赛报名费为 ") +
                                                  QString::number(Match.Gold) +
                                                  QStringLiteral("金币 ，是否继续？")
                                            : QStringLiteral("报名参加 [") + Match.MatchName +
                                                  QStringLiteral("] ,该比赛报名免费，是否继续？");
    if (MessageDlg(question, TMsgButtons::YesNo, PlatformTitle) == mrYes)
        SendOut(QStringLiteral("Baoming ") + id);
}

void TMatchF::ShowHint(const QString& Text)
{
    FHint->setText(Text);
    FHint->show();
    FHint->raise();
    // Restarting the timer gives a new hint its full time even if an earlier one was about to be
    // hidden.
    HintTimer->Stop();
    HintTimer->Start();
}

void TMatchF::CountdownTick()
{
    if (!FHall.MatchClassList)
        return;
    bool reached = false;
    const TMatchClassKeyedList& list = *FHall.MatchClassList;
    for (int i = 0; i < list.Count(); ++i) {
        TMatchClass* m = list[i].Match.get();
        if (!m || m->TimeToStart <= 0)
            continue;
        // Kept apart from the test below, because the || there stops evaluating once one match has
        // reached 900 and the others would miss their second.
        --m->TimeToStart;
        // At 900 the status text turns into an entry link, so the rows must be redrawn: 901
        // becoming 900 triggers it, 900 becoming 899 does not.
        reached = reached || m->TimeToStart == 900;
    }
    if (reached)
        AddAllUserToListView();
}

void TMatchF::ReceiveBaomingInfo(const QString& inStr)
{
    const std::optional<TBaomingInfo> info = ParseBaomingInfo(inStr);
    if (!info)
        return;
    const std::optional<QString> message = BaomingMessage(info->Kind, info->Code);
    if (!message)
        return;
    // Only success changes anything: the gold, the match's Status and the rows are brought up to
    // date before the message box opens, so the list behind it is already right.
    if (info->Code == 1) {
        SetOwnGold(info->Gold);
        if (FHall.MatchClassList)
            if (TMatchClass* m = FHall.MatchClassList->FindMatchClass(info->Id))
                m->Status = info->Kind == 1 ? 1 : 0;
        AddAllUserToListView();
    }
    MessageDlg(*message, TMsgButtons::OK, PlatformTitle);
}

// Enters at most one match per tick. With matches 7 and 9 ready, the first two ticks send one
// Enter word each, in list order, and the third finds nothing new, forgets the numbers and stops
// the timer.
void TMatchF::StartEnterGame()
{
    NowEnterGame = false;
    if (FHall.MatchClassList) {
        const TMatchClassKeyedList& list = *FHall.MatchClassList;
        for (int i = 0; i < list.Count(); ++i) {
            const TMatchClass* m = list[i].Match.get();
            if (!m || m->Status != 1 || !underWay(*m))
                continue;
            const QString id = QString::number(m->MatchIndexNumber);
            if (NowEnterGameId.contains(id))
                continue;
            // Recorded before sending, so the next tick moves on to another match instead of
            // entering this one again.
            NowEnterGameId << id;
            SendOut(enterWord(*m));
            return;
        }
    }
    NowEnterGameId.clear();
    EnterTimer->Stop();
}

bool TMatchF::AutoEnterRunning() const
{
    return EnterTimer->Enabled();
}

bool TMatchF::CountdownRunning() const
{
    return CountdownTimer->Enabled();
}

bool TMatchF::UpdateRunning() const
{
    return UpdateTimer->Enabled();
}

void TMatchF::SetManualTimers()
{
    for (go::TBoardTimer* timer :
         {CountdownTimer.get(), UpdateTimer.get(), EnterTimer.get(), HintTimer.get(),
          LockTimer.get(), AutoRefreshTimer.get(), PairingTimer.get()})
        timer->SetManual();
}

// Each timer gets the whole span before the next one does, so ticks of different timers are not
// interleaved by time: every countdown tick of the span comes before the first update.
void TMatchF::AdvanceTimers(int32_t Milliseconds)
{
    for (go::TBoardTimer* timer :
         {CountdownTimer.get(), UpdateTimer.get(), EnterTimer.get(), HintTimer.get(),
          LockTimer.get(), AutoRefreshTimer.get(), PairingTimer.get()})
        timer->Advance(Milliseconds);
}

// The frame has two owners, the returned pointer and its Qt Parent, so the pointer must be
// destroyed before Parent is; the frame then takes itself off Parent's list of children.
std::unique_ptr<pages::TMatchCentrePage> MakeMatchCentreFrame(QWidget* Parent,
                                                              const pages::TMatchCentreHall& Hall)
{
    return std::make_unique<TMatchF>(Parent, Hall);
}

} // namespace matchcentre
