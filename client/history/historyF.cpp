/*
 * Fetches lists of past games and of players from a web service, shows them page by page and opens
 * chosen games on boards in tabs of their own. GetHistoryRecord builds the request, applyReply
 * stores the parsed records, and AddAllUserToListView makes rows that draw themselves and answer
 * clicks. A click on a game row becomes a command text, which TreatItemCommand splits again to
 * open a game, a commented game or the complaint panel. Rows hold bare pointers to the records, so
 * a list must be cleared before its records are freed. A board talks to the frame through its
 * TLocalRoom, and the frame removes that room when the board asks to go back.
 */
#include "client/history/historyF.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <array>
#include <exception>
#include <numeric>

#include "client/history/historyRank.h"
#include "common/rowFields.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"

namespace history {

namespace {

// Column widths as shares of 84, the total of this table and of NameShares. columnAt and cellOf
// divide by 84, so a changed share has to be made up elsewhere. Columns 7 and 8 are the ones
// clickUserItem answers to.
constexpr std::array<int32_t, 9> GameShares = {8, 15, 10, 10, 5, 8, 12, 8, 8};
constexpr std::array<int32_t, 10> NameShares = {5, 8, 18, 5, 8, 8, 8, 8, 8, 8};
// DrawMethodOfItem also centres the stone with this height: (30 - 20) / 2 puts a 20-pixel stone 5
// below the row's top.
constexpr float HistoryRowHeight = 30;
constexpr float HistoryHeadHeight = 30;
// The web service's folder of the history pages.
constexpr char QipuRoot[] = "/dudizuzaduz/";

// Walks the columns from the left and returns the one holding X, or -1. Ranges include their left
// edge and exclude their right one: with GameShares and a width of 840 the first column ends at
// 840 * 8 / 84 = 80, so X = 80 already gives column 1.
template <size_t N> int32_t columnAt(const std::array<int32_t, N>& Shares, float X, float Width)
{
    if (X < 0 || Width <= 0)
        return -1;
    int32_t start = 0;
    for (size_t i = 0; i < N; ++i) {
        const int32_t end = start + Shares[i];
        if (X >= Width * float(start) / 84 && X < Width * float(end) / 84)
            return int32_t(i);
        start = end;
    }
    // X at or beyond the last edge ends here; X equal to Width is outside too.
    return -1;
}

// The rectangle of column Index within Base (the drawing width), Top and Height.
template <size_t N>
QRectF cellOf(const std::array<int32_t, N>& Shares, size_t Index, float Base, const QRectF& Row)
{
    // The left edge is the sum of the shares before Index. For GameShares and Index 2 that is 8 +
    // 15 = 23, so a Base of 840 starts the cell at 230 and makes it 100 wide. Index must be below
    // N, as nothing checks it.
    const int32_t start = std::accumulate(Shares.begin(), Shares.begin() + Index, 0);
    return QRectF(Row.left() + Base * float(start) / 84, Row.top(),
                  Base * float(Shares[Index]) / 84, Row.height());
}

// The list fonts (12 and 14 pt, plain or underlined), made once: painting rows looks them up
// for every cell.
const QFont& historyFont(int Points, bool Underlined = false)
{
    // Built at the first call and never deleted, so no font is destroyed during static cleanup
    // after the application object has gone.
    static QFont* const Fonts = [] {
        auto* fonts = new QFont[4];
        // Slots 0 and 1 are 12 pt plain and underlined, 2 and 3 are 14 pt plain and underlined.
        // The index arithmetic in the return below relies on this order.
        for (int i = 0; i < 4; ++i) {
            fonts[i].setPointSize(i < 2 ? 12 : 14);
            fonts[i].setUnderline(i % 2 == 1);
        }
        return fonts;
    }();
    // A size other than 14 gets the 12 pt font. 14 underlined gives 2 + 1 = slot 3.
    return Fonts[(Points == 14 ? 2 : 0) + (Underlined ? 1 : 0)];
}

// Ends every field with a backquote, the last one too: 19 and 5 become 19`5`. TreatItemCommand and
// showTousu read the fields by position, so a field added or moved in clickUserItem has to be
// matched there.
QString joinFields(const QStringList& Fields)
{
    QString out;
    for (const QString& f : Fields)
        out += f + u'`';
    return out;
}

// Whether Bytes read as a record stream.
bool readsAsRecordStream(const QByteArray& Bytes)
{
    // Tries a full load into a record that is then thrown away, so openComment can judge the bytes
    // before it makes a tab. Failure is known by the exception; one not derived from
    // std::exception would pass through.
    try {
        TMemoryStream stream(Bytes);
        go::fordead::TAliasQipu record;
        record.LoadFromStream(stream);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// The one hit test for the game list, used for header clicks, row clicks and the cursor shape.
// Points outside the columns give -1, which the callers treat as no column.
int32_t GameColumnAt(float X, float Width)
{
    return columnAt(GameShares, X, Width);
}

int32_t NameColumnAt(float X, float Width)
{
    return columnAt(NameShares, X, Width);
}

// ----- TLocalRoom

TLocalRoom::TLocalRoom(int32_t Index, QTabWidget* Tabs, QWidget* Tab, ThistoryboardFrame* Board)
    : GameIndex(Index), SelfMatchWindow(Board), TabItem(Tab), FTabs(Tabs)
{
}

TLocalRoom::~TLocalRoom() = default;

// Passes a change on to the board, if there is one. Repeating the current value does nothing, so
// OpenLocalRoom can call it for a room that is already shown.
void TLocalRoom::SetFVisible(bool Value)
{
    try {
        if (Value == FVisible)
            return;
        FVisible = Value;
        if (SelfMatchWindow)
            SelfMatchWindow->setVisible(Value);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in TLocalRoom.SetFVisible "));
    }
}

// Turns the board's word into one for the frame. The first word decides: back gets the tab's
// position added, pos goes on bare, and other words are dropped.
void TLocalRoom::FromBoard(QString& Msg)
{
    QString rest = Msg;
    QString word;
    CutFirstField(rest, u' ', word);
    QString out;
    if (word == u"back") {
        // From here on FindRoom no longer returns this room for its game, so opening the game
        // again makes a new room.
        GameIndex = -1;
        // The position is looked up at this moment because closing an earlier tab shifts the later
        // ones. A room in the third tab sends "back 2".
        out = QStringLiteral("back ") + QString::number(FTabs->indexOf(TabItem));
    } else if (word == u"pos") {
        out = QStringLiteral("pos");
    } else {
        return;
    }
    if (OnSendOut)
        OnSendOut(out);
}

// ----- ThistoryFrame

ThistoryFrame::ThistoryFrame(QWidget* Parent, const TPlatformSettings& Settings, THistoryNet Net)
    : QWidget(Parent), FPages(Settings, std::move(Net))
{
    buildControls();
    // One tick a second makes tousuCount a count of seconds. The timer is not started here but by
    // SubmitTousu, after an accepted complaint.
    tousuTimer.setInterval(1000);
    connect(&tousuTimer, &QTimer::timeout, this, [this] { TousuTick(); });
}

ThistoryFrame::~ThistoryFrame()
{
    // The lists' rows point at the records: the rows go first.
    if (workListView)
        workListView->ClearAll();
    if (nameListView)
        nameListView->ClearAll();
}

// Runs once, from the constructor. The widgets belong to their Qt parents, so the member pointers
// only refer to them.
void ThistoryFrame::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    TabControl1 = new QTabWidget(this);
    outer->addWidget(TabControl1);
    historyTab = new QWidget;
    // This tab is added first and rooms are appended after it, so it stays at index 0, which
    // applyReply and SetMyUserInfo count on. addTab also takes ownership of the page, which was
    // made without a parent.
    TabControl1->addTab(historyTab, QStringLiteral("历史对局"));
    auto* tabLayout = new QVBoxLayout(historyTab);
    listArea = new QWidget(historyTab);
    tabLayout->addWidget(listArea);
    auto* area = new QVBoxLayout(listArea);

    // The search bar: two boxes side by side.
    auto* search = new QHBoxLayout;
    // Builds one labelled box and hands the edit and the button back through the reference
    // parameters, so they must be set before the connects below use them.
    const auto searchBox = [&](const QString& Title, const QString& Hint, QLineEdit*& Edit,
                               QPushButton*& Button) {
        auto* box = new QHBoxLayout;
        box->addWidget(new QLabel(Title, listArea));
        Edit = new QLineEdit(listArea);
        Edit->setPlaceholderText(Hint);
        AddEditMenu(Edit);
        box->addWidget(Edit, 1);
        Button = new QPushButton(QStringLiteral("搜索"), listArea);
        box->addWidget(Button);
        search->addLayout(box, 1);
    };
    searchBox(QStringLiteral("快速历史对局查询"), QStringLiteral("请输入用户姓名"), nameEdit,
              nameSearch);
    searchBox(QStringLiteral("通过对局编号查询"), QStringLiteral("请输入对局编号"), numberEdit,
              numberSearch);
    search->addStretch(1);
    area->addLayout(search);
    connect(nameSearch, &QPushButton::clicked, this, [this] { SearchByName(); });
    connect(numberSearch, &QPushButton::clicked, this, [this] { SearchByNumber(); });

    // The pager bar.
    pagerBar = new QWidget(listArea);
    auto* pager = new QHBoxLayout(pagerBar);
    titleText = new QLabel(QStringLiteral("XXX的对局记录"), pagerBar);
    prevButton = new QPushButton(QStringLiteral("上一页"), pagerBar);
    pageText = new QLabel(QStringLiteral("当前:第1页(共1页)"), pagerBar);
    nextButton = new QPushButton(QStringLiteral("下一页"), pagerBar);
    jumpEdit = new QLineEdit(QStringLiteral("1"), pagerBar);
    jumpEdit->setFixedWidth(50);
    AddEditMenu(jumpEdit);
    goButton = new QPushButton(QStringLiteral("Go"), pagerBar);
    pager->addWidget(titleText, 1);
    pager->addWidget(prevButton);
    pager->addWidget(pageText);
    pager->addWidget(nextButton);
    pager->addWidget(new QLabel(QStringLiteral("跳转到第"), pagerBar));
    pager->addWidget(jumpEdit);
    pager->addWidget(new QLabel(QStringLiteral("页"), pagerBar));
    pager->addWidget(goButton);
    area->addWidget(pagerBar);
    connect(prevButton, &QPushButton::clicked, this, [this] { PrevPage(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { NextPage(); });
    connect(goButton, &QPushButton::clicked, this, [this] { JumpToPage(); });

    // The lists, one shown at a time.
    gamePanel = new TListPanel(listArea, HistoryHeadHeight);
    namePanel = new TListPanel(listArea, HistoryHeadHeight);
    workListView = gamePanel->List;
    nameListView = namePanel->List;
    // Installed only when both list pointers are set, because eventFilter compares the watched
    // object with both of them.
    workListView->installEventFilter(this);
    nameListView->installEventFilter(this);
    namePanel->hide();
    area->addWidget(gamePanel, 1);
    area->addWidget(namePanel, 1);
    // One heading for each game column; paintGameHead indexes them by column, so the count has to
    // match GameShares. applyReply rewrites entries 2 and 3 to suit the kind of reply, and the
    // last stays empty over the complaint links.
    GameHeads = {QStringLiteral("对局编号"), QStringLiteral("对局日期"), QStringLiteral("对手"),
                 QStringLiteral("对局类型"), QStringLiteral("让子数"),   QStringLiteral("手数"),
                 QStringLiteral("对局结果"), QStringLiteral("观看"),     QString()};
    workListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                         float&) { paintGameHead(Canvas, DST); };
    workListView->OnHeaderMouseUp = [this](TListObject*, TMouseButton, TShiftState, float X,
                                           float) {
        HeadClicked(GameColumnAt(X, float(workListView->width())));
    };
    // Only painting is hooked for the name list: unlike the game list, its header does not sort.
    nameListView->OnHeaderPaint = [this](TListObject*, QPainter& Canvas, const QRectF& DST,
                                         float&) { paintNameHead(Canvas, DST); };

    // The bottom bar.
    auto* bottom = new QHBoxLayout;
    myGamesButton = new QPushButton(QStringLiteral("我的历史对局"), listArea);
    bottomTitle = new QLabel(listArea);
    bottom->addWidget(myGamesButton);
    bottom->addWidget(bottomTitle, 1);
    area->addLayout(bottom);
    connect(myGamesButton, &QPushButton::clicked, this, [this] { MyGames(); });

    // The complaint panel.
    tousuPanel = new QWidget(this);
    // Without its own background the list underneath would show through the panel.
    tousuPanel->setAutoFillBackground(true);
    tousuPanel->resize(460, 300);
    auto* tp = new QVBoxLayout(tousuPanel);
    tp->addWidget(new QLabel(QStringLiteral("对局投诉（请谨慎操作，勿恶意投诉）"), tousuPanel));
    tousuInfo = new QLabel(QStringLiteral("对局信息："), tousuPanel);
    tousuNumber = new QLabel(QStringLiteral("对局编号："), tousuPanel);
    tousuDate = new QLabel(QStringLiteral("对局日期："), tousuPanel);
    tp->addWidget(tousuInfo);
    tp->addWidget(tousuNumber);
    tp->addWidget(tousuDate);
    tousuReasons = new QButtonGroup(tousuPanel);
    const QString reasons[3] = {QStringLiteral("对局结果因操作失误导致不正确"),
                                QStringLiteral("对方有不正当行为（填空、故意取消标记死子等）"),
                                QStringLiteral("其它问题")};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(reasons[i], tousuPanel);
        r->setChecked(i == 0);
        // Ids run from 1 to 3 and are sent as they are by SubmitTousu, so reordering the reasons
        // changes what the service receives.
        tousuReasons->addButton(r, i + 1);
        tp->addWidget(r);
    }
    auto* tb = new QHBoxLayout;
    tousuSubmit = new QPushButton(QStringLiteral("提交投诉"), tousuPanel);
    tousuCancel = new QPushButton(QStringLiteral("取消"), tousuPanel);
    tb->addWidget(tousuSubmit);
    tb->addWidget(tousuCancel);
    tp->addLayout(tb);
    connect(tousuSubmit, &QPushButton::clicked, this, [this] { SubmitTousu(); });
    connect(tousuCancel, &QPushButton::clicked, this, [this] { CancelTousu(); });
    tousuPanel->hide();

    tipPanel = new TTipPanel(this);
    tipPanel->OnShow = [this] { listArea->setEnabled(false); };
    // A tip can appear over an open complaint panel, for instance when a second complaint comes
    // too soon. Closing that tip must leave the list disabled until the panel is gone too.
    tipPanel->OnHide = [this] { listArea->setEnabled(!tousuPanel->isVisible()); };
}

// Resets paging, the complaint state and the data of the last commented game. Lists, open rooms
// and the user set by SetMyUserInfo are left alone.
void ThistoryFrame::Init()
{
    // 60 stands for ready to send; SubmitTousu refuses at other values.
    tousuCount = 60;
    tousu_id.clear();
    CurGameInfo.clear();
    CurQipuId.clear();
    Servername.clear();
    nowPage = 0;
    canPlayWav = true;
    curpage = 0;
    curtype = 0;
    filepath = ProgramFolder();
    // Makes sure that the folder ends in a separator, so a file name can be appended directly.
    if (!filepath.endsWith(u'/') && !filepath.endsWith(u'\\'))
        filepath += u'/';
    for (TListPanel* p : {gamePanel, namePanel})
        p->List->setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

void ThistoryFrame::SetServerName(const QString& instr)
{
    Servername = instr;
}

// Role 1 gets the student wording on the first tab and the bottom button. The same role is tested
// in MyGames and applyPage, so it has to be set before a list is fetched.
void ThistoryFrame::SetMyUserInfo(const QString& inUser, int32_t inRoleId)
{
    selfUserId = inUser;
    selfUserRoleid = uint8_t(inRoleId);
    const bool teacher = inRoleId == 1;
    TabControl1->setTabText(0, teacher ? QStringLiteral("学生对局") : QStringLiteral("历史对局"));
    myGamesButton->setText(teacher ? QStringLiteral("学生对局表") : QStringLiteral("我的历史对局"));
}

void ThistoryFrame::SetUserInfo(const QString& inUser)
{
    GetHistoryRecord(inUser, 0, 0, QString(), QString(), 0);
}

void ThistoryFrame::SetUserInfo_EX(const QString& inUser, const QString& inSchool)
{
    // Stored before the request, since method 3 puts the school into the query for roles other
    // than 0.
    selfSchoolId = inSchool;
    GetHistoryRecord(inUser, 0, 0, QString(), QString(), 3);
}

// Takes stone, board and sound, separated by backquotes. The look is kept as stone and board run
// together, and prepareBoard gives it to boards opened later.
void ThistoryFrame::SetUserFile(const QString& instr)
{
    TRowFields fields(instr, u'`', true);
    const QString stone = fields.Next();
    const QString board = fields.Next();
    const QString sound = fields.Next();
    BoardLook = stone + board;
    canPlayWav = sound == u"1";
    for (const auto& room : LocalRooms) {
        // isVisibleTo asks whether the board would show if the frame did, so the board of the
        // current tab is updated even while the whole frame is hidden.
        if (room->SelfMatchWindow && room->SelfMatchWindow->isVisibleTo(this)) {
            room->SelfMatchWindow->ChangeQipan(BoardLook);
            room->SelfMatchWindow->SetPlayWav(canPlayWav);
        }
    }
}

// Keeps the position for boards still to be opened, which get it in prepareBoard, and passes it to
// those already open.
void ThistoryFrame::SetPos(int32_t inLeft, int32_t inTop)
{
    CurLeft = inLeft;
    CurTop = inTop;
    for (const auto& room : LocalRooms)
        if (room->SelfMatchWindow)
            room->SelfMatchWindow->SetFormPos(inLeft, inTop);
}

// ----- queries

void ThistoryFrame::GetHistoryRecord(const QString& username, int32_t inpage, int32_t intype,
                                     const QString& chinesename, const QString& gameid,
                                     int32_t method)
{
    // Builds a query for one of four methods, fetches it and hands the text to applyReply. Method
    // 0 lists a user's games, 1 searches by name, 2 by game number, and 3 gives the home list,
    // which depends on the role. intype is the sort order and is used by methods 0 and 3 alone.
    QString page;
    THistoryQuery query;
    // Shared by method 0 and by method 3 for role 0, where the home list is simply the user's own
    // games.
    const auto userGames = [&] {
        page = QStringLiteral("searchbyname.php");
        query = {{QStringLiteral("user_name"), username},
                 {QStringLiteral("type"), QString::number(intype)},
                 {QStringLiteral("curpage"), QString::number(inpage)}};
    };
    switch (method) {
    case 0:
        userGames();
        break;
    case 1:
        // Methods 0, 1 and 2 call the same page; the parameter names tell the service which search
        // is meant.
        page = QStringLiteral("searchbyname.php");
        query = {{QStringLiteral("chinesename"), chinesename}};
        break;
    case 2:
        page = QStringLiteral("searchbyname.php");
        query = {{QStringLiteral("bianhao"), gameid}};
        break;
    case 3:
        if (selfUserRoleid == 0) {
            userGames();
        } else {
            page = QStringLiteral("studentQipu.php");
            query = {{QStringLiteral("hname"), username},
                     {QStringLiteral("school_id"), selfSchoolId},
                     {QStringLiteral("curpage"), QString::number(inpage)},
                     {QStringLiteral("sortby"), QString::number(intype)}};
        }
        break;
    default:
        return;
    }
    const std::optional<QString> reply =
        FPages.GetText(Servername, QLatin1String(QipuRoot) + page, query);
    // A failed fetch changes nothing on screen. Curmethod is set only after a reply, so the pager
    // still belongs to the list that is shown.
    if (!reply)
        return;
    Curmethod = method;
    applyReply(*reply, method, username);
}

// Rows before records: drawing a row casts its Data() back to a THistoryGame, so a row that
// outlived its record would read freed memory.
void ThistoryFrame::freeGames()
{
    workListView->ClearAll();
    historyGameList.clear();
}

void ThistoryFrame::freeNames()
{
    nameListView->ClearAll();
    nameList.clear();
}

// The marker picks which list is emptied and shown; records, page data and tips follow, and the
// rows are rebuilt last, from the complete lists. A reply without a marker empties nothing, so its
// records are added to those already there.
void ThistoryFrame::applyReply(const QString& Text, int32_t Method, const QString& User)
{
    THistoryReply reply = ReadHistoryReply(Text);
    switch (reply.Marker) {
    case THistoryMarker::UserGames:
        // Paging and header sorting ask for this user from now on.
        curUserId = User;
        freeGames();
        pagerBar->show();
        gamePanel->show();
        namePanel->hide();
        // Restores the headings a found game may have replaced; its rows show both players, where
        // these show an opponent and a game type.
        GameHeads[2] = QStringLiteral("对手");
        GameHeads[3] = QStringLiteral("对局类型");
        break;
    case THistoryMarker::FoundGame:
        curUserId.clear();
        freeGames();
        pagerBar->hide();
        gamePanel->show();
        namePanel->hide();
        GameHeads[2] = QStringLiteral("黑方");
        GameHeads[3] = QStringLiteral("白方");
        break;
    case THistoryMarker::Names:
        freeNames();
        gamePanel->hide();
        // Names under method 3 are a paged list, so the pager and curUserId stay. For a name
        // search both go, as there is no further page to ask for.
        if (Method == 3) {
            pagerBar->show();
        } else {
            curUserId.clear();
            pagerBar->hide();
        }
        namePanel->show();
        break;
    case THistoryMarker::None:
        break;
    }
    // Only the owning pointers move. The records keep their addresses while the list grows, so
    // rows made earlier stay valid until they are rebuilt.
    for (auto& g : reply.Games)
        historyGameList.push_back(std::move(g));
    for (auto& n : reply.Names)
        nameList.push_back(std::move(n));
    if (reply.Page)
        applyPage(*reply.Page, Method);
    for (const QString& tip : reply.Tips)
        ShowTip(tip);
    AddAllUserToListView();
    // Brings the list to the front even if a board's tab was open.
    TabControl1->setCurrentIndex(0);
}

void ThistoryFrame::applyPage(const THistoryPageRow& Page, int32_t Method)
{
    curpage = Page.Current;
    // Remembered for the home list alone. A teacher who opens a student's games, which are fetched
    // with method 0, gets back to the same page of students through MyGames.
    if (Method == 3)
        nowPage = Page.Current;
    curUserName = Page.Name;
    curUserRank = RankCodeToText(Page.RankCode.trimmed());
    const QString title = Method == 3 && selfUserRoleid == 1
                              ? QStringLiteral("学生对局记录")
                              : curUserName + u'[' + curUserRank + QStringLiteral("] 的对局记录");
    titleText->setText(title);
    bottomTitle->setText(title);
    const int32_t n = Page.Count;
    const int32_t p = Page.Current;
    const QString text =
        QStringLiteral("当前:第%1页(共%2页)").arg(QString::number(p), QString::number(n));
    // With 3 pages, page 1 hides the back button, page 2 shows both and page 3 hides the forward
    // button. PrevPage and NextPage do no range check themselves, so hiding the buttons is what
    // stops a step past either end.
    if (n <= 1) {
        prevButton->hide();
        nextButton->hide();
        pageText->setText(QStringLiteral("当前:第1页(共1页)"));
    } else if (p == 1) {
        prevButton->hide();
        nextButton->show();
        pageText->setText(text);
    } else if (p > 1 && p < n) {
        prevButton->show();
        nextButton->show();
        pageText->setText(text);
    } else if (p == n) {
        prevButton->show();
        nextButton->hide();
        pageText->setText(text);
    }
}

// Repeats the last answered method for the neighbouring page. curpage is not changed here:
// applyPage takes it from the reply, so after a failed fetch it still matches the list.
void ThistoryFrame::PrevPage()
{
    GetHistoryRecord(curUserId, curpage - 1, curtype, QString(), QString(), Curmethod);
}

void ThistoryFrame::NextPage()
{
    GetHistoryRecord(curUserId, curpage + 1, curtype, QString(), QString(), Curmethod);
}

void ThistoryFrame::JumpToPage()
{
    // Digits only: toInt alone would also take a sign or surrounding blanks.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const QString text = jumpEdit->text();
    if (!digits.match(text).hasMatch())
        return;
    bool ok = false;
    const int32_t page = text.toInt(&ok);
    // ok is false for a number too large for an int, such as 9999999999. The page already shown is
    // not fetched again.
    if (!ok || page == curpage)
        return;
    GetHistoryRecord(curUserId, page, curtype, QString(), QString(), Curmethod);
}

// Sorts by the clicked heading: column 0 gives order 0, column 4 gives 2 and column 5 gives 3.
// Others, and -1 from a click beside the columns, are ignored.
void ThistoryFrame::HeadClicked(int32_t Column)
{
    int32_t sort = -1;
    if (Column == 0)
        sort = 0;
    else if (Column == 4)
        sort = 2;
    else if (Column == 5)
        sort = 3;
    if (sort < 0)
        return;
    curtype = sort;
    // A new order starts from the first page and uses method 0. curtype keeps the order, so later
    // page steps stay in it.
    GetHistoryRecord(curUserId, 0, curtype, QString(), QString(), 0);
}

void ThistoryFrame::SearchByName()
{
    const QString name = nameEdit->text().trimmed();
    if (name.isEmpty())
        return;
    // Clears the sort order left by an earlier header click, so it isn't carried into paging after
    // this search.
    curtype = 0;
    GetHistoryRecord(QString(), 0, 0, name, QString(), 1);
}

void ThistoryFrame::SearchByNumber()
{
    const QString number = numberEdit->text().trimmed();
    if (number.isEmpty())
        return;
    curtype = 0;
    GetHistoryRecord(QString(), 0, 0, QString(), number, 2);
}

void ThistoryFrame::MyGames()
{
    curtype = 0;
    // Role 1 goes back to the page of students last seen; other roles start at the first page.
    GetHistoryRecord(selfUserId, selfUserRoleid == 1 ? nowPage : 0, 0, QString(), QString(), 3);
}

// ----- rows

void ThistoryFrame::AddAllUserToListView()
{
    try {
        // Used for both lists. Rebuilds all rows from the records while keeping the selected entry
        // and the scroll position; Make adds the handlers, and KeyOf names the field by which an
        // entry is recognised again.
        const auto rebuild = [](TSelfListView* List, auto& Records, auto&& Make,
                                const auto& KeyOf) {
            QString selectedKey;
            bool hadSelection = false;
            if (List->Selected && List->Selected->Data()) {
                using TRecord = typename std::decay_t<decltype(Records)>::value_type::element_type;
                // The key is copied before ClearAll, because the selected row is gone afterwards
                // and can't be asked.
                selectedKey = KeyOf(*static_cast<const TRecord*>(List->Selected->Data()));
                hadSelection = true;
            }
            const double scroll = List->VScrollBar() ? List->VScrollBar()->Value() : 0;
            List->ClearAll();
            // The same width as in eventFilter: 800 gives 786. A list not yet laid out gets at
            // least 1 and is corrected by its first resize.
            const float width = float(std::max(1, List->width() - 14));
            TSelfListItem* toSelect = nullptr;
            for (const auto& record : Records) {
                auto row = std::make_unique<TSelfListItem>();
                row->SetFWidth(width);
                row->SetFHeight(HistoryRowHeight);
                row->SetData(record.get());
                Make(*row, *record);
                TSelfListItem* added = List->Add(std::move(row));
                // If several records share the key, the first one is selected.
                if (hadSelection && !toSelect && KeyOf(*record) == selectedKey)
                    toSelect = added;
            }
            // Stays null when the old entry is not among the new records, which clears the
            // selection.
            List->Selected = toSelect;
            if (List->VScrollBar())
                List->VScrollBar()->SetValue(scroll);
            List->Repaint();
        };
        rebuild(
            workListView, historyGameList,
            [this](TSelfListItem& Row, THistoryGame& Game) {
                Row.OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                        float&) { DrawMethodOfItem(Sender, Canvas, DST); };
                // The handlers keep a bare pointer to the record, valid for as long as the row
                // exists under the rule of freeGames.
                THistoryGame* g = &Game;
                Row.OnMouseMove = [this, g](TListObject*, TShiftState, float X, float) {
                    // A comment row can be clicked anywhere, so the hand shows over its full
                    // width. Other rows show it over the watch and complaint columns only.
                    if (g->qiputype == 1) {
                        workListView->setCursor(Qt::PointingHandCursor);
                        return;
                    }
                    CurGameColumnSelect = GameColumnAt(X, float(workListView->width()));
                    workListView->setCursor(CurGameColumnSelect == 7 || CurGameColumnSelect == 8
                                                ? Qt::PointingHandCursor
                                                : Qt::ArrowCursor);
                };
                Row.OnMouseUp = [this, g](TListObject*, TMouseButton, TShiftState, float X, float) {
                    clickUserItem(*g, GameColumnAt(X, float(workListView->width())));
                };
            },
            [](const THistoryGame& G) { return G.id; });
        rebuild(
            nameListView, nameList,
            [this](TSelfListItem& Row, TnameList& Name) {
                Row.OnDrawItem = [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST,
                                        float&) { DrawNameItem(Sender, Canvas, DST); };
                TnameList* n = &Name;
                Row.OnMouseMove = [this](TListObject*, TShiftState, float X, float) {
                    nameListView->setCursor(NameColumnAt(X, float(nameListView->width())) == 9
                                                ? Qt::PointingHandCursor
                                                : Qt::ArrowCursor);
                };
                Row.OnMouseUp = [this, n](TListObject*, TMouseButton, TShiftState, float X, float) {
                    clickNameItem(*n, NameColumnAt(X, float(nameListView->width())));
                };
            },
            [](const TnameList& N) { return N.Fusername; });
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in AddAllUserToListView "));
    }
}

// Loads a picture at first use and keeps it. A null picture is kept as well, so a missing file is
// not looked for at every repaint. The result refers into the cache, so finish with one picture
// before asking for the next.
const QImage& ThistoryFrame::picture(const QString& Relative)
{
    auto it = FPictures.find(Relative);
    if (it == FPictures.end())
        it = FPictures.insert(Relative, ProgramPicture(Relative));
    return *it;
}

void ThistoryFrame::paintGameHead(QPainter& Canvas, const QRectF& DST)
{
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setFont(historyFont(12));
    Canvas.setPen(QColor::fromRgba(0xFF333333));
    const float base = float(workListView->width());
    for (size_t i = 0; i < GameShares.size(); ++i)
        Canvas.drawText(cellOf(GameShares, i, base, DST), Qt::AlignCenter, GameHeads[qsizetype(i)]);
}

void ThistoryFrame::paintNameHead(QPainter& Canvas, const QRectF& DST)
{
    // One heading for each entry of NameShares, in the same order as the cells in DrawNameItem.
    static const char16_t* const Heads[] = {u"序号",   u"姓名",   u"学校",   u"级别", u"等级分",
                                            u"总局数", u"胜局数", u"负局数", u"胜率", u"历史对局"};
    Canvas.fillRect(DST, QColor::fromRgba(0xFFDADBDD));
    Canvas.setFont(historyFont(12));
    Canvas.setPen(QColor::fromRgba(0xFF333333));
    const float base = float(nameListView->width());
    for (size_t i = 0; i < NameShares.size(); ++i)
        Canvas.drawText(cellOf(NameShares, i, base, DST), Qt::AlignCenter,
                        QString::fromUtf16(Heads[i]));
}

// Paints one game row in one of three shapes: a single line for a comment (type 1), both player
// names for a found game (type 2), and otherwise the opponent with a stone.
void ThistoryFrame::DrawMethodOfItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    try {
        auto* row = static_cast<TSelfListItem*>(Sender);
        const auto* g = static_cast<const THistoryGame*>(row->Data());
        if (!g)
            return;
        // The row doesn't know its own place, so it is searched for. The background depends on it,
        // as well as on the mouse and the selection.
        int32_t index = 0;
        for (; index < workListView->Count(); ++index)
            if (workListView->Items(index) == row)
                break;
        Canvas.fillRect(DST, RowBackground(index, workListView->MouseInItem == row,
                                           workListView->Selected == row, 0xFFDD8866, 0xFFE6E6E6,
                                           0xFFEEEEEE));
        const float base = float(workListView->width()) + 20;
        if (g->qiputype == 1) {
            Canvas.setFont(historyFont(14, true));
            Canvas.setPen(QColor::fromRgba(0xFF3333CC));
            // The comment line ignores the columns: it starts 15/84 in and takes half the base, so
            // a base of 840 gives 150 and 420.
            const QRectF r(DST.left() + base * 15 / 84, DST.top(), base / 2, DST.height());
            Canvas.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                            QStringLiteral("对局评论 评棋人:") + g->pingqiname +
                                QStringLiteral(" 日期:") + g->pingqidate);
            return;
        }
        const auto cell = [&](size_t i) { return cellOf(GameShares, i, base, DST); };
        const auto text = [&](size_t i, const QString& T, QRgb Colour, int Align, int Points) {
            Canvas.setFont(historyFont(Points));
            Canvas.setPen(QColor::fromRgba(Colour));
            DrawCellText(Canvas, cell(i), T, Qt::Alignment(Align));
        };
        text(0, g->id, 0xFF333333, Qt::AlignHCenter, 12);
        text(1, g->date, 0xFF3333CC, Qt::AlignHCenter, 14);
        if (g->qiputype == 2) {
            text(2, g->blackname, 0xFF333333, Qt::AlignLeft, 12);
            text(3, g->whitename, 0xFF3333CC, Qt::AlignHCenter, 12);
        } else {
            const QRectF c = cell(2);
            // The stone is the opponent's, hence the colour opposite to iamblack.
            const QString pic =
                g->iamblack ? QStringLiteral("radiz/white.png") : QStringLiteral("radiz/black.png");
            const QImage& stone = picture(pic);
            const QRectF place(c.left(), c.top() + (HistoryRowHeight - 20) / 2, 20, 20);
            // Without the picture a circle is drawn in the same square, set in by 2 on each side,
            // so it is 16 across. The brush is reset afterwards so that later shapes aren't
            // filled.
            if (!stone.isNull()) {
                Canvas.drawImage(place, stone);
            } else {
                Canvas.setPen(Qt::black);
                Canvas.setBrush(g->iamblack ? Qt::white : Qt::black);
                Canvas.drawEllipse(place.adjusted(2, 2, -2, -2));
                Canvas.setBrush(Qt::NoBrush);
            }
            Canvas.setFont(historyFont(12));
            Canvas.setPen(QColor::fromRgba(0xFF333333));
            // The name starts 22 from the cell's left edge, leaving 2 after the 20-pixel stone.
            DrawCellText(Canvas, c.adjusted(22, 0, 0, 0), g->oppname, Qt::AlignLeft);
            text(3, g->gametype == -1 ? QStringLiteral("普通对局") : QStringLiteral("比赛对局"),
                 0xFF3333CC, Qt::AlignHCenter, 12);
        }
        text(4, g->handi, 0xFF333333, Qt::AlignHCenter, 12);
        text(5, QString::number(g->totalhand), 0xFF333333, Qt::AlignHCenter, 12);
        // 2 gives blue whatever the side. Otherwise black is used if whowin equals iamblack, and
        // red if not; that red has alpha AA, which fromRgba keeps, so the row's background shines
        // through a little.
        const QRgb resultColour = g->whowin == 2             ? 0xFF0000FF
                                  : g->whowin == g->iamblack ? 0xFF000000
                                                             : 0xAAFF0000;
        Canvas.setFont(historyFont(12));
        Canvas.setPen(QColor::fromRgba(resultColour));
        const QRectF rc = cell(6);
        DrawCellText(Canvas, rc.adjusted(rc.width() / 5, 0, 0, 0), g->gameresult, Qt::AlignLeft);
        const QImage& eye = picture(QStringLiteral("radiz/guankan.png"));
        const QRectF c7 = cell(7);
        // Drawn in its own size around the middle of the cell; the word stands in when there is no
        // picture.
        if (!eye.isNull())
            Canvas.drawImage(
                QPointF(c7.center().x() - eye.width() / 2.0, c7.center().y() - eye.height() / 2.0),
                eye);
        else
            text(7, QStringLiteral("观看"), 0xFF3333CC, Qt::AlignHCenter, 12);
        Canvas.setFont(historyFont(14, true));
        Canvas.setPen(QColor::fromRgba(0xFF3333CC));
        DrawCellText(Canvas, cell(8), QStringLiteral("投 诉"), Qt::AlignHCenter);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

void ThistoryFrame::DrawNameItem(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    auto* row = static_cast<TSelfListItem*>(Sender);
    const auto* n = static_cast<const TnameList*>(row->Data());
    if (!n)
        return;
    int32_t index = 0;
    for (; index < nameListView->Count(); ++index)
        if (nameListView->Items(index) == row)
            break;
    Canvas.fillRect(DST, RowBackground(index, nameListView->MouseInItem == row,
                                       nameListView->Selected == row, 0xFFF0F8FF, 0xFFE6E6E6,
                                       0xFFFFFFFF));
    const float base = float(nameListView->width()) + 20;
    // Texts and colours in column order. The array's length has to match NameShares, whose shares
    // place the cells.
    const std::array<std::pair<QString, QRgb>, 10> cells = {{
        {n->Fid, 0xFF333333},
        {n->Fname, 0xFF3333CC},
        {n->Fschool, 0xFF3333DD},
        {n->Flevel, 0xFF333333},
        {n->Fscore, 0xFF333333},
        {n->Ftotalgame, 0xFF333333},
        {n->Fwins, 0xFFCC3333},
        {n->Flosts, 0xFF3333CC},
        {n->Fshenglv, 0xFFCC3333},
        {QStringLiteral("查 看"), 0xFF333333},
    }};
    for (size_t i = 0; i < cells.size(); ++i) {
        // Only the last cell is underlined, as it is the only one clickNameItem reacts to.
        Canvas.setFont(historyFont(14, i == 9));
        Canvas.setPen(QColor::fromRgba(cells[i].second));
        DrawCellText(Canvas, cellOf(NameShares, i, base, DST), cells[i].first, Qt::AlignHCenter);
    }
}

// ----- clicks and words

void ThistoryFrame::clickNameItem(const TnameList& Name, int32_t Column)
{
    if (Column != 9)
        return;
    // The command is put together and cut apart again on the spot, which leaves the user name in
    // rest.
    QString word = QStringLiteral("lishiduiju ") + Name.Fusername;
    QString rest = word;
    QString key;
    CutFirstField(rest, u' ', key);
    if (key != u"lishiduiju")
        return;
    curtype = 0;
    // Method 0 doesn't touch nowPage, so MyGames can return to the page of names this click came
    // from.
    GetHistoryRecord(rest.trimmed(), 0, 0, QString(), QString(), 0);
}

// Chooses the command by record type and column. A comment row opens from any column; types 0 and
// 2 react to column 7 (watch) and column 8 (complaint). The rest does nothing.
void ThistoryFrame::clickUserItem(const THistoryGame& Game, int32_t Column)
{
    try {
        const QString size = QString::number(Game.boardsize);
        const QString black = QString::number(Game.iamblack);
        QString word;
        if (Game.qiputype == 1) {
            word = QStringLiteral("pinglun ") +
                   joinFields({size, Game.pingqiid, Game.id, black, Game.oppname, Game.handi,
                               Game.gameresult, Game.date});
        } else if (Game.qiputype == 0 && Column == 7) {
            // Type 0 knows the side and the opponent and sends iamblack with oppname. Type 2 below
            // sends both names in these two places, hence the separate key.
            word =
                QStringLiteral("observe ") + joinFields({size, Game.id, black, Game.oppname,
                                                         Game.handi, Game.gameresult, Game.date});
        } else if (Game.qiputype == 2 && Column == 7) {
            word = QStringLiteral("newobserve ") +
                   joinFields({size, Game.id, Game.blackname, Game.whitename, Game.handi,
                               Game.gameresult, Game.date});
        } else if (Game.qiputype == 0 && Column == 8) {
            // The digit after the key becomes the first field in showTousu and tells it how to
            // read the two fields before the result.
            word = QStringLiteral("tousu 0`") +
                   joinFields({Game.blackuserid, Game.whiteuserid, black, Game.oppname,
                               Game.gameresult, Game.id, Game.date});
        } else if (Game.qiputype == 2 && Column == 8) {
            word = QStringLiteral("tousu 2`") +
                   joinFields({Game.blackuserid, Game.whiteuserid, Game.blackname, Game.whitename,
                               Game.gameresult, Game.id, Game.date});
        } else {
            return;
        }
        TreatItemCommand(word);
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in clickUserItem"));
    }
}

// Splits a word from clickUserItem by its key and reads the fields in exactly the order they were
// joined there.
void ThistoryFrame::TreatItemCommand(const QString& Word)
{
    QString rest = Word;
    QString key;
    CutFirstField(rest, u' ', key);
    if (key == u"tousu") {
        showTousu(rest);
        return;
    }
    // The size field is taken as it stands: only "19" itself is a 19-line game.
    TRowFields f(rest, u'`', false);
    // The owner of the list, as name[rank]. applyPage sets both parts, so they belong to the page
    // last received.
    const QString listed = curUserName + u'[' + curUserRank + u']';
    if (key == u"observe" || key == u"newobserve") {
        const QString size = f.Next();
        const QString id = f.Next();
        QString black;
        QString white;
        if (key == u"observe") {
            const QString iamblack = f.Next();
            const QString opp = f.Next();
            // With iamblack 0 the opponent has black and the owner of the list white; any other
            // value swaps them.
            black = iamblack == u"0" ? opp : listed;
            white = iamblack == u"0" ? listed : opp;
        } else {
            black = f.Next();
            white = f.Next();
        }
        const QString handi = f.Next();
        const QString result = f.Next();
        const QString date = f.Next();
        // The order id, black, white, handicap, result, date is what boards get through
        // SetQipuInfo; openComment reads the first three back for the tab's caption.
        const QString info =
            joinFields({id, black, white, HandicapText(handi, size.toInt()), result, date});
        openGame(size, id, black, white, info);
    } else if (key == u"pinglun") {
        const QString sizeText = f.Next();
        const QString commentId = f.Next();
        const QString id = f.Next();
        const QString iamblack = f.Next();
        const QString opp = f.Next();
        const QString handi = f.Next();
        const QString result = f.Next();
        const QString date = f.Next();
        const int32_t size = sizeText.toInt();
        const QString black = iamblack == u"0" ? opp : listed;
        const QString white = iamblack == u"0" ? listed : opp;
        openComment(size, commentId, id,
                    joinFields({id, black, white, HandicapText(handi, size), result, date}));
    }
}

// Gives a board everything but the moves. Call it after OpenLocalRoom, which creates and
// initialises the board, and before SetQipu, so that the size is set when the record arrives.
void ThistoryFrame::prepareBoard(TLocalRoom& Room, const QString& Info, int32_t Size)
{
    ThistoryboardFrame* board = Room.SelfMatchWindow;
    board->SetPlatformSettings(FPages.Settings());
    board->SetPlayWav(canPlayWav);
    board->SetFormPos(CurLeft, CurTop);
    board->ChangeQipan(BoardLook);
    board->SetUserInfo(selfUserRoleid, selfUserId);
    board->SetQipuInfo(Info);
    board->SetBoardSize(Size);
}

void ThistoryFrame::openGame(const QString& SizeField, const QString& Id, const QString& Black,
                             const QString& White, const QString& Info)
{
    bool ok = false;
    const int32_t index = Id.toInt(&ok);
    if (!ok)
        return;
    // A game already open is only brought to the front, without another request.
    if (TLocalRoom* open = FindRoom(index)) {
        TabControl1->setCurrentWidget(open->TabItem);
        return;
    }
    const QString page =
        SizeField == u"19" ? QStringLiteral("getqipu19.php") : QStringLiteral("getqipu13.php");
    const std::optional<QString> reply = FPages.GetText(Servername, QLatin1String(QipuRoot) + page,
                                                        {{QStringLiteral("qipuid"), Id}});
    if (!reply)
        return;
    // The first line is dropped; the rest is the record's move text.
    const qsizetype firstBreak = reply->indexOf(u'\n');
    // A reply without a line break has no moves and counts as empty.
    const QString moves = firstBreak < 0 ? QString() : reply->mid(firstBreak + 1);
    if (moves.trimmed().isEmpty())
        return;
    // The room is made only once there are moves to show, so a failed or empty reply leaves no
    // blank tab behind.
    TLocalRoom* room = OpenLocalRoom(index, false);
    // Replaces the short caption from OpenLocalRoom. The tab is found by its widget, since its
    // position can change.
    TabControl1->setTabText(TabControl1->indexOf(room->TabItem),
                            QStringLiteral("编号:") + Id + u' ' + Black +
                                QStringLiteral(" 执黑对 ") + White);
    prepareBoard(*room, Info, SizeField.trimmed().toInt() == 13 ? 13 : 19);
    room->SelfMatchWindow->SetQipu(moves.trimmed());
}

void ThistoryFrame::openComment(int32_t Size, const QString& CommentId, const QString& Id,
                                const QString& Info)
{
    // The room is keyed by the comment's number and not the game's, so two comments on one game
    // get a tab each.
    bool ok = false;
    const int32_t index = CommentId.toInt(&ok);
    if (!ok)
        return;
    if (TLocalRoom* open = FindRoom(index)) {
        TabControl1->setCurrentWidget(open->TabItem);
        return;
    }
    StreamFromHTTP.Clear();
    CurBoardsize = Size;
    CurQipuId = Id + u' ' + CommentId;
    CurGameInfo = Info;
    const QString page = CurBoardsize == 19 ? QStringLiteral("getpingqipu19.php")
                                            : QStringLiteral("getpingqipu13.php");
    const THttpReply reply = FPages.GetReply(FPages.Url(Servername, QLatin1String(QipuRoot) + page,
                                                        {{QStringLiteral("qipuid"), CommentId}}));
    // Only a whole record stream opens a tab; an error page is discarded as a failed fetch.
    if (!reply.Ok || reply.Status != 200 || !readsAsRecordStream(reply.Body)) {
        StreamFromHTTP.Clear();
        return;
    }
    StreamFromHTTP.WriteBuffer(reply.Body.constData(), reply.Body.size());
    // CurQipuId holds the game and the comment number with a blank between. Cutting the first word
    // off leaves the comment number: "120 7" becomes "7".
    QString qipuId = CurQipuId;
    QString gameNumber;
    CutFirstField(qipuId, u' ', gameNumber);
    CurQipuId = qipuId;
    TLocalRoom* room = OpenLocalRoom(index, true);
    // Rewinds after the write, so that SetQipu reads the record from its first byte.
    StreamFromHTTP.Seek(0, TSeekOrigin::soBeginning);
    prepareBoard(*room, CurGameInfo, CurBoardsize == 13 ? 13 : 19);
    room->SelfMatchWindow->SetQipu(StreamFromHTTP);
    TRowFields info(CurGameInfo, u'`', true);
    const QString number = info.Next();
    const QString black = info.Next();
    const QString white = info.Next();
    TabControl1->setTabText(TabControl1->indexOf(room->TabItem),
                            QStringLiteral("编号:") + number + u' ' + black +
                                QStringLiteral(" 执黑对 ") + white);
    StreamFromHTTP.Clear();
}

// LocalRooms keeps ownership of the result. A room that has sent back carries -1 and is no longer
// found under its game.
TLocalRoom* ThistoryFrame::FindRoom(int32_t Index) const
{
    for (const auto& room : LocalRooms)
        if (room->GameIndex == Index)
            return room.get();
    return nullptr;
}

// Returns the room for Index, making tab, board and room if there is none. The tab widget owns tab
// and board, LocalRooms owns the room.
TLocalRoom* ThistoryFrame::OpenLocalRoom(int32_t Index, bool Commented)
{
    TLocalRoom* room = FindRoom(Index);
    if (room) {
        TabControl1->setCurrentWidget(room->TabItem);
    } else {
        auto* tab = new QWidget;
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        const QString caption = (Commented ? QStringLiteral(" 评棋 ") : QStringLiteral(" 编号 ")) +
                                QString::number(Index) + u' ';
        TabControl1->addTab(tab, caption);
        auto* board = new ThistoryboardFrame(tab);
        layout->addWidget(board);
        board->InitBoard();
        auto made = std::make_unique<TLocalRoom>(Index, TabControl1, tab, board);
        room = made.get();
        // Words travel from the board to its room and from there to the frame. The board's handler
        // holds a bare pointer to the room, so the room must outlive a running handler.
        board->OnSendOut = [room](QString& Msg) { room->FromBoard(Msg); };
        room->OnSendOut = [this](QString& Msg) { MsgFromLocalRoom(Msg); };
        LocalRooms.push_back(std::move(made));
        TabControl1->setCurrentWidget(tab);
    }
    room->SetFVisible(true);
    return room;
}

void ThistoryFrame::MsgFromLocalRoom(QString& Msg)
{
    try {
        if (Msg.startsWith(QLatin1String("back "))) {
            bool ok = false;
            // Five characters skip "back ", so "back 2" gives 2.
            const int32_t tabIndex = Msg.mid(5).trimmed().toInt(&ok);
            if (!ok)
                return;
            // A position without a tab gives null, which matches no room, so nothing is removed.
            QWidget* tab = TabControl1->widget(tabIndex);
            for (auto it = LocalRooms.begin(); it != LocalRooms.end(); ++it) {
                if ((*it)->TabItem != tab)
                    continue;
                // The board's handler is still running: the room, the tab and its board are
                // freed once the word has returned.
                FRetired.push_back(std::move(*it));
                // The erase makes it invalid, so the loop must be left by the break below and not
                // continued.
                LocalRooms.erase(it);
                // removeTab doesn't delete the page, so it is hidden and left to deleteLater.
                TabControl1->removeTab(tabIndex);
                tab->hide();
                tab->deleteLater();
                QTimer::singleShot(0, this, [this] { FRetired.clear(); });
                break;
            }
            // Goes to the last tab still there: another board, or the list if no board is left.
            TabControl1->setCurrentIndex(TabControl1->count() - 1);
        } else if (Msg == u"pos") {
            QString pos = QStringLiteral("pos");
            if (FOnSendOut)
                FOnSendOut(pos);
        }
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Error in MsgFromLocalRoom ") + Msg);
    }
}

// ----- complaints

void ThistoryFrame::showTousu(const QString& Rest)
{
    // Fills and shows the complaint panel. The fourth and fifth fields depend on the kind: for 0
    // they are the black flag and the opponent, otherwise the names of black and white.
    TRowFields f(Rest, u'`', true);
    const QString kind = f.Next();
    const QString blackId = f.Next();
    const QString whiteId = f.Next();
    const QString third = f.Next();
    const QString fourth = f.Next();
    const QString result = f.Next();
    const QString id = f.Next();
    const QString date = f.Next();
    // Role 0 may complain only about games it played in and is told so. Roles 1 to 3 may do so for
    // any game; higher ones get no panel and no message.
    if (selfUserRoleid == 0) {
        if (selfUserId != blackId && selfUserId != whiteId) {
            ShowTip(QStringLiteral("只可投诉自己的对局！"));
            return;
        }
    } else if (selfUserRoleid > 3) {
        return;
    }
    QString info;
    if (kind == u"0")
        info = curUserName + u'[' + curUserRank +
               (third == u"0" ? QStringLiteral("] 执白对 ") : QStringLiteral("] 执黑对 ")) +
               fourth + u' ' + result;
    else
        info = third + QStringLiteral("] 执黑对 ") + fourth + u' ' + result;
    tousuInfo->setText(QStringLiteral("对局信息：") + info);
    tousuNumber->setText(QStringLiteral("对局编号：") + id);
    tousuDate->setText(QStringLiteral("对局日期：") + date);
    tousu_id = id;
    // Centred at each showing, because the frame's size may have changed since the last one.
    tousuPanel->move((width() - tousuPanel->width()) / 2, (height() - tousuPanel->height()) / 2);
    tousuPanel->show();
    tousuPanel->raise();
    // Undone by CancelTousu or, after a complaint was sent, when the closing tip hides.
    listArea->setEnabled(false);
}

void ThistoryFrame::CancelTousu()
{
    tousuPanel->hide();
    listArea->setEnabled(true);
}

// Sends the complaint chosen in showTousu. Without a game number it does nothing, and during the
// waiting time it only shows the seconds left.
void ThistoryFrame::SubmitTousu()
{
    if (tousu_id.isEmpty())
        return;
    if (tousuCount != 60) {
        ShowTip(QStringLiteral("请不要频繁发送投诉信息！") + QString::number(tousuCount) +
                QStringLiteral("秒后可再次投诉！"));
        return;
    }
    // checkedId is -1 when no button is checked, and the first reason is then sent.
    const int reason = std::max(1, tousuReasons->checkedId());
    const THttpReply reply = FPages.Net().Post(
        FPages.Url(Servername, QLatin1String(QipuRoot) + QStringLiteral("tousu.php"), {}),
        {{QStringLiteral("myname"), selfUserId},
         {QStringLiteral("qipuid"), tousu_id},
         {QStringLiteral("tousu_comm"), QString::number(reason)}},
        FPages.ConnectTimeout, FPages.ReadTimeout);
    // The service can answer normally and still say fail, so the text is checked along with the
    // status. The panel stays open and no waiting time starts, so the user can try again.
    if (!reply.Ok || reply.Status != 200 || DecodeGbk(reply.Body).trimmed() == u"fail") {
        ShowTip(QStringLiteral("你的网络连接中断，投诉失败！请检查网络！"));
        return;
    }
    // Hidden before the tip appears: the tip's OnHide enables the list only if this panel is no
    // longer visible.
    tousuPanel->hide();
    ShowTip(QStringLiteral("投诉提交成功!"));
    // Starts at 59 because 60 means ready: with 60 a second complaint would be accepted until the
    // first tick.
    tousuCount = 59;
    tousuTimer.start();
}

void ThistoryFrame::TousuTick()
{
    --tousuCount;
    if (tousuCount <= 0) {
        // The timer stops at zero and 60 opens the way for the next complaint, 59 ticks after the
        // last.
        tousuTimer.stop();
        tousuCount = 60;
    }
}

void ThistoryFrame::ShowTip(const QString& Text)
{
    tipPanel->ShowTip(Text);
}

bool ThistoryFrame::eventFilter(QObject* Watched, QEvent* Event)
{
    // The lists take their width from the layout, often long after the rows were made (the
    // page is filled while hidden): every row follows its list's width.
    if (Event->type() == QEvent::Resize)
        for (TSelfListView* list : {workListView, nameListView})
            if (Watched == list) {
                // Has to agree with the width AddAllUserToListView gives new rows.
                const float width = float(std::max(1, list->width() - 14));
                for (int32_t i = 0; i < list->Count(); ++i)
                    list->Items(i)->SetFWidth(width);
                list->Repaint();
            }
    // The event is passed on and not consumed, so the list still handles its own resize.
    return QWidget::eventFilter(Watched, Event);
}

// The caller owns the frame although it has a Qt parent. It must be released before Parent is
// destroyed, because Parent would otherwise delete it as a child as well.
std::unique_ptr<pages::THistoryPage> MakeHistoryFrame(QWidget* Parent,
                                                      const TPlatformSettings& Settings)
{
    return std::make_unique<ThistoryFrame>(Parent, Settings);
}

} // namespace history
