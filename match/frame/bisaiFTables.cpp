// The match frame's tables grid and its four lists: the results by round, the score ranking
// computed from them, the lottery points ranking and the user's own match record.

#include <QComboBox>
#include <QHash>
#include <QPainter>
#include <QTabWidget>
#include <array>
#include <cmath>
#include <optional>
#include <span>

#include "client/net/mainhallRows.h"
#include "common/myUtils.h"
#include "match/frame/bisaiF.h"
#include "platform/ui/fittedText.h"

namespace match::bisai {

using ::bisai::Ttable;
using lobbyrows::TLobbyRow;

namespace {

// Fills and paints the tables grid and four record lists. A Fill method passes its keyed list to
// fillList, which makes one row per kept record; the row holds a pointer to that record, and the
// matching Draw method casts it back when painting. The records must therefore outlive their rows.
// The ranking is derived data: BuildRanking computes it from historyList, and FillRankingList then
// shows it. Clicks on finished tables and on own records fetch a stored game and open it through
// ShowGameRecordWindow, while clicks on running games go to an open room or send a request.
constexpr float ListRowHeight = 25;
constexpr QRgb ListHoverRgb = 0xffdd8866;
constexpr QRgb ListEvenRgb = 0xffe6e6e6; // the second, fourth, … row
constexpr QRgb ListSelectedRgb = 0xffefab28;
constexpr QRgb ListTextRgb = 0xff3333cc;
constexpr QRgb WinnerRgb = 0xffff3333;
constexpr QRgb DrawRgb = 0xff006400;

// Column widths in percent of the row; each set adds up to 100. The number of entries must match
// the headings given to paintListHeader and the column indexes used by the row painters.
constexpr std::array<int, 6> ResultColumns = {10, 25, 10, 25, 10, 20};
constexpr std::array<int, 3> RankingColumns = {20, 50, 30};
constexpr std::array<int, 4> LotteryColumns = {15, 15, 50, 20};
// DrawRecordRow also places the stone by the first share, as 0.2 of the width, so change the two
// together.
constexpr std::array<int, 4> RecordColumns = {20, 20, 40, 20};

QFont listFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(14);
    return font;
}

// Header of a list: the headings over their columns, the first in its own colour.
void paintListHeader(QPainter& Canvas, const QRectF& Area, std::span<const int> Columns,
                     const QStringList& Headings)
{
    Canvas.fillRect(Area, QColor::fromRgba(0xffdadbdd));
    Canvas.setFont(listFont());
    // The columns drive the loop; a heading missing from the list is drawn as empty text.
    for (size_t i = 0; i < Columns.size(); ++i) {
        Canvas.setPen(QColor::fromRgba(i == 0 ? 0xffee6688 : 0xff3333ee));
        DrawFittedText(Canvas, lobbyrows::Column(Columns, i, Area), Qt::AlignCenter,
                       Headings.value(qsizetype(i)));
    }
}

// A row's background: under the mouse, else its own colour or the alternating one, with the
// selection painted over.
QColor listRowBackground(const TSelfListView& List, const TLobbyRow& Row,
                         std::optional<QRgb> Own = std::nullopt)
{
    QColor colour;
    // Rows are compared by address, so the mark belongs to one row and not to rows with equal
    // data.
    if (List.MouseInItem == &Row)
        colour = QColor::fromRgba(ListHoverRgb);
    else if (Own)
        colour = QColor::fromRgba(*Own);
    else
        colour = Row.Position % 2 ? QColor::fromRgba(ListEvenRgb) : QColor(Qt::white);
    // Tested last, so selection wins over hover, and hover over a row's own colour.
    if (List.Selected == &Row)
        colour = QColor::fromRgba(ListSelectedRgb);
    return colour;
}

// A cell's text, centred; a text wider than its cell is made smaller to show whole.
void cellText(QPainter& Canvas, const QRectF& Cell, const QString& Text, QRgb Colour = ListTextRgb)
{
    Canvas.setPen(QColor::fromRgba(Colour));
    DrawFittedText(Canvas, Cell, Qt::AlignCenter, Text);
}

// Refills List with one row per record, keeping the scroll position.
template <class T, class TPaint, class TUp>
void fillList(TSelfListView& List, std::vector<TSelfListItem*>& Items, float Width,
              const ::bisai::TKeyedList<T>& Records, TPaint Paint, TUp Up,
              const std::function<bool(const T&)>& Keep = {})
{
    // Paint(Sender, Canvas, DST) paints a row; Up(record) answers its click.
    TScrollBar* bar = List.VScrollBar();
    // Read before the list is emptied, because clearing the rows can move the bar.
    const double position = bar ? bar->Value() : 0;
    // Items holds plain pointers to the rows, so it is emptied together with the list.
    Items.clear();
    List.ClearAll();
    for (int32_t i = 0; i < Records.Count(); ++i) {
        // The row and its click handler keep this pointer. Clearing Records later without clearing
        // the rows would leave them pointing at freed records.
        T* record = Records.At(i);
        // An empty Keep accepts each record.
        if (Keep && !Keep(*record))
            continue;
        lobbyrows::AddRow(
            List, Items, record, Width, ListRowHeight,
            [Paint](TListObject* Sender, QPainter& Canvas, const QRectF& DST) {
                // The font is set for each row, as the painter may arrive with another one.
                Canvas.setFont(listFont());
                Paint(Sender, Canvas, DST);
            },
            [](TLobbyRow*, float) {}, [Up, record](TLobbyRow*, TMouseButton) { Up(*record); });
    }
    if (bar)
        bar->SetValue(position);
    List.Repaint();
}

enum class TWinner { None, Black, White, Draw };

// The text of a results row's code, and who won.
QString historyResultText(const Thistory& Row, TWinner& Winner)
{
    // An id of -1 marks an empty side, which turns a forfeit text into a bye for codes 0 and 1.
    const bool noBlack = Row.blackid == -1;
    const bool noWhite = Row.whiteid == -1;
    Winner = TWinner::None;
    switch (Row.matchResult) {
    // The loser is named in the text: with black "A" present, code 0 reads "A弃权" and white wins.
    case 0:
        Winner = TWinner::White;
        return noBlack ? QStringLiteral("轮空") : Row.blackname + QStringLiteral("弃权");
    case 1:
        Winner = TWinner::Black;
        return noWhite ? QStringLiteral("轮空") : Row.whitename + QStringLiteral("弃权");
    case 2:
        // Both sides forfeited, so Winner stays None and neither name is coloured.
        return QStringLiteral("双方弃权");
    case 3:
        Winner = TWinner::Black;
        return QStringLiteral("黑中盘胜");
    case 4:
        Winner = TWinner::White;
        return QStringLiteral("白中盘胜");
    case 6:
        Winner = TWinner::Black;
        return QStringLiteral("白超时负");
    case 7:
        Winner = TWinner::White;
        return QStringLiteral("黑超时负");
    case 8:
        Winner = TWinner::Draw;
        return QStringLiteral("和棋");
    case 9:
        Winner = TWinner::Black;
        return QStringLiteral("黑胜");
    case 10:
        Winner = TWinner::White;
        return QStringLiteral("白胜");
    case 11:
        // The winner is whichever side has a player, with black taken when both have one.
        Winner = noBlack ? TWinner::White : TWinner::Black;
        return (noBlack ? Row.whitename : Row.blackname) + QStringLiteral("胜");
    case -9:
        Winner = noBlack ? TWinner::White : TWinner::Black;
        return QStringLiteral("轮空");
    default:
        // A code not listed gives an empty result cell and no winner.
        return QString();
    }
}

// The text of an own record row's code, and who won.
QString recordResultText(const QString& Code, TWinner& Winner)
{
    Winner = TWinner::None;
    if (Code == u"0") {
        Winner = TWinner::Black;
        return QStringLiteral("黑中盘胜");
    }
    if (Code == u"1") {
        Winner = TWinner::White;
        return QStringLiteral("白中盘胜");
    }
    if (Code == u"3") {
        Winner = TWinner::Black;
        return QStringLiteral("白超时负");
    }
    if (Code == u"4") {
        Winner = TWinner::White;
        return QStringLiteral("黑超时负");
    }
    if (Code == u"5") {
        Winner = TWinner::Draw;
        return QStringLiteral("和棋");
    }
    // The length test keeps a lone sign from becoming a win without a number.
    if (Code.size() > 1 && Code.startsWith(u'+')) {
        Winner = TWinner::White;
        return QStringLiteral("白胜") + Code.mid(1) + QStringLiteral("目");
    }
    if (Code.size() > 1 && Code.startsWith(u'-')) {
        Winner = TWinner::Black;
        return QStringLiteral("黑胜") + Code.mid(1) + QStringLiteral("目");
    }
    return QString();
}

// The rank text is worked out from the rating, so callers pass the number and not a rank.
QString nameWithRank(const QString& Name, int32_t Rating)
{
    return Name + u'[' + RatingToRankText(Rating) + u']';
}

} // namespace

// ----- the lists' headers and repainting

void TbisaiFrame::SetUpLists()
{
    // Hover and selection change the rows' pictures: every change paints them again.
    for (TSelfListView* list : {static_cast<TSelfListView*>(WorkListView), historyListView,
                                paimingListView, cjpaimingListview, bshistoryListView}) {
        // Replaces any handler set earlier. Each row is invalidated before the repaint, or the old
        // hover and selection colours would stay in the pictures.
        list->OnChange = [list](TListObject*) {
            for (int32_t i = 0; i < list->Count(); ++i)
                list->Items(i)->Invalidate();
            list->Repaint();
        };
    }
    // Takes plain function pointers, which is why the header painters use no state of a frame
    // object. The tables grid gets no header.
    const auto header = [](TSelfListView* List, void (*Paint)(QPainter&, const QRectF&)) {
        List->OnHeaderPaint = [Paint](TListObject*, QPainter& Canvas, const QRectF& DST, float&) {
            Paint(Canvas, DST);
        };
    };
    header(historyListView, &DrawResultHeader);
    header(paimingListView, &DrawRankingHeader);
    header(cjpaimingListview, &DrawLotteryHeader);
    header(bshistoryListView, &DrawRecordHeader);
}

void TbisaiFrame::DrawResultHeader(QPainter& Canvas, const QRectF& DST)
{
    paintListHeader(Canvas, DST, ResultColumns,
                    {QStringLiteral("轮次"), QStringLiteral("黑方"), QStringLiteral("积分"),
                     QStringLiteral("白方"), QStringLiteral("积分"), QStringLiteral("结果")});
}

void TbisaiFrame::DrawRankingHeader(QPainter& Canvas, const QRectF& DST)
{
    paintListHeader(Canvas, DST, RankingColumns,
                    {QStringLiteral("排名"), QStringLiteral("棋手"), QStringLiteral("积分")});
}

void TbisaiFrame::DrawLotteryHeader(QPainter& Canvas, const QRectF& DST)
{
    paintListHeader(Canvas, DST, LotteryColumns,
                    {QStringLiteral("排名"), QStringLiteral("棋手姓名"), QStringLiteral("所属学校"),
                     QStringLiteral("抽奖总积分")});
}

void TbisaiFrame::DrawRecordHeader(QPainter& Canvas, const QRectF& DST)
{
    paintListHeader(Canvas, DST, RecordColumns,
                    {QStringLiteral("比赛时间"), QStringLiteral("对手"), QStringLiteral("对手学校"),
                     QStringLiteral("比赛结果")});
}

// ----- the tables grid

void TbisaiFrame::RefreshTables()
{
    // The grid may not have been created yet; the Fill methods below test their lists for the same
    // reason.
    if (!WorkListView)
        return;
    ::bisai::RebuildTablesGrid(
        *WorkListView, Panel1->width(), Lists.AllTables, AllItemList,
        [this](Ttable& Table, QPainter& Canvas, const QRectF& Tile, bool Hover) {
            DrawTableItem(Table, Canvas, Tile, Hover);
        },
        [this](Ttable& Table) { TableItemClick(Table); });
}

void TbisaiFrame::DrawTableItem(Ttable& Table, QPainter& Canvas, const QRectF& Tile, bool Hover)
{
    ::bisai::PaintTableTile(Canvas, Tile, Table, FPictures, Hover);
}

// Answers a click on a table. With a result present it looks for the stored game, without one for
// the running game. A table lacking a player has neither.
void TbisaiFrame::TableItemClick(Ttable& Table)
{
    if (!Table.South_Player || !Table.North_player)
        return;
    const int32_t north = Table.North_player->ID, south = Table.South_Player->ID;
    const QString result = Table.gameresult;
    if (!result.isEmpty()) {
        // Forfeits and byes were not played, so there is no game to fetch.
        if (result.contains(u"弃权") || result.contains(u"轮空"))
            return;
        // The record id is used when known; otherwise the game is looked up by its two players,
        // the match and the round.
        const QString reply = Table.qipuid != -1
                                  ? FetchGameRecord(Table.qipuid)
                                  : FetchGameRecord(north, south, CurgameId, gameLunci);
        // A blank reply leaves the screen as it is.
        if (!reply.trimmed().isEmpty())
            ShowGameRecordWindow(reply);
        return;
    }
    const int32_t id = Lists.FindGameOfPlayers(north, south);
    if (id == -1)
        return;
    // A game that already has a room is brought to the front if its tab index is above zero; no
    // second request is sent either way.
    if (::bisai::TLocalRoom* room = RoomOfGame(id)) {
        if (room->TabIndex() > 0)
            TabControl1->setCurrentIndex(room->TabIndex());
        return;
    }
    // The same line that "EXITOBS " sends goes out first, then the request 350019 for the same
    // game. Keep this order.
    SendOut(QStringLiteral("350020 ") + QString::number(id));
    SendOut(QStringLiteral("350019 ") + QString::number(id));
}

// ----- results and score ranking

void TbisaiFrame::FillResultList()
{
    if (!historyListView)
        return;
    // The index doubles as the round number: entry 3 keeps the rows whose lunci is 3. Entry 0, and
    // Qt's -1 for no selection, show every round.
    const int32_t round = ComboBox2->currentIndex();
    fillList<Thistory>(
        *historyListView, historyItemList, float(Panel2->width()), historyList,
        [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST) {
            DrawResultRow(Sender, Canvas, DST);
        },
        [](const Thistory&) {},
        round > 0 ? std::function<bool(const Thistory&)>(
                        [round](const Thistory& H) { return H.lunci == round; })
                  : std::function<bool(const Thistory&)>());
}

// Rebuilds the ranking from all the rounds in historyList, whatever round the results list is
// showing. Call it after historyList changes and before FillRankingList, since it leaves the
// visible ranking empty.
void TbisaiFrame::BuildRanking()
{
    // The rows point into paimingList, so they go before their records do.
    paimingItemList.clear();
    if (paimingListView)
        paimingListView->ClearAll();
    paimingList.Clear();
    // Finds a player already taken from an earlier row. The pointers are not owned here;
    // paimingList owns the players and keeps them alive during the walk.
    QHash<int32_t, tPlayer*> byId;
    const auto take = [&](int32_t Id, const QString& Name, int32_t Rating, int32_t Score,
                          int32_t Xiaofen) {
        // The empty side of a bye is not a player and must not be ranked.
        if (Id == -1)
            return;
        if (tPlayer* known = byId.value(Id, nullptr)) {
            // A player appears in one row per round and must be listed once, with the highest
            // score found: rows with 2, 6 and 4 give 6. The result does not depend on the order of
            // the rounds.
            known->score = std::max(known->score, Score);
            return;
        }
        auto player = std::make_unique<tPlayer>();
        player->id = Id;
        player->playername = nameWithRank(Name, Rating);
        player->score = Score;
        player->xiaofen = Xiaofen;
        // Add takes over the player and returns the pointer that the map keeps.
        byId.insert(Id, paimingList.Add(QString::number(Score), std::move(player)));
    };
    for (int32_t i = 0; i < historyList.Count(); ++i) {
        const Thistory& row = *historyList.At(i);
        take(row.blackid, row.blackname, row.blackLevelscore, row.blackscore, row.blackxiaofen);
        take(row.whiteid, row.whitename, row.whiteLevelscore, row.whitescore, row.whitexiaofen);
    }
    // Equal scores keep the order of the walk, so the screen does not shuffle between fills.
    paimingList.StableSort([](const tPlayer& A, const tPlayer& B) { return A.score > B.score; });
    // Ranks depend on the sorted order, so this has to follow the sort.
    AssignRankNumbers(paimingList);
}

// Gives equal scores the same rank and leaves a gap after them: 8, 6, 6, 4 become 1, 2, 2, 4. It
// compares each player with the one before, so the list must already be sorted by score; an empty
// list is left as it is.
void TbisaiFrame::AssignRankNumbers(::bisai::TKeyedList<tPlayer>& Players)
{
    for (int32_t i = 0; i < Players.Count(); ++i) {
        tPlayer& player = *Players.At(i);
        if (i == 0)
            player.paiming = 1;
        else if (player.score == Players.At(i - 1)->score)
            player.paiming = Players.At(i - 1)->paiming;
        else
            player.paiming = i + 1; // the previous rank plus the players sharing it
    }
}

// Shows paimingList as it stands; neither scores nor ranks are computed here.
void TbisaiFrame::FillRankingList()
{
    if (!paimingListView)
        return;
    fillList<tPlayer>(
        *paimingListView, paimingItemList, float(Panel3->width()), paimingList,
        [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST) {
            DrawRankingRow(Sender, Canvas, DST);
        },
        [](const tPlayer&) {});
}

// ----- lottery ranking and own record

void TbisaiFrame::FillLotteryList()
{
    if (!cjpaimingListview)
        return;
    fillList<tCjplayer>(
        *cjpaimingListview, cjpaimingItemList, float(Panel4->width()), cjpaimingList,
        [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST) {
            DrawLotteryRow(Sender, Canvas, DST);
        },
        [](const tCjplayer&) {});
}

// The one list here whose rows answer a click; the others pass an empty handler to fillList.
void TbisaiFrame::FillRecordList()
{
    if (!bshistoryListView)
        return;
    fillList<TbsHistory>(
        *bshistoryListView, bshistoryItemList, float(Panel6->width()), bshistoryList,
        [this](TListObject* Sender, QPainter& Canvas, const QRectF& DST) {
            DrawRecordRow(Sender, Canvas, DST);
        },
        [this](const TbsHistory& H) { RecordRowClick(H); });
}

void TbisaiFrame::DrawResultRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const TLobbyRow& Row = *static_cast<const TLobbyRow*>(Sender);
    const TSelfListView& List = *historyListView;
    // The cast is right because FillResultList fills this list with Thistory records alone.
    // Another record type there needs a change here.
    const Thistory& H = *static_cast<const Thistory*>(Row.Data());
    Canvas.fillRect(DST, listRowBackground(List, Row));
    TWinner winner = TWinner::None;
    const QString result = historyResultText(H, winner);
    // Names are black by default. The winner's turns red, and both turn green in a draw.
    QRgb black = 0xff000000, white = 0xff000000;
    if (winner == TWinner::Draw)
        black = white = DrawRgb;
    else if (winner == TWinner::Black)
        black = WinnerRgb;
    else if (winner == TWinner::White)
        white = WinnerRgb;
    const auto column = [&DST](size_t I) { return lobbyrows::Column(ResultColumns, I, DST); };
    cellText(Canvas, column(0), QString::number(H.lunci));
    // A side without a player, marked by -1 or a dash as its name, leaves its name and score cells
    // empty. The result column still explains the bye.
    if (H.blackid != -1 && H.blackname != u"-") {
        cellText(Canvas, column(1), nameWithRank(H.blackname, H.blackLevelscore), black);
        cellText(Canvas, column(2),
                 QString::number(H.blackscore) + QStringLiteral(" /(小分 ") +
                     QString::number(H.blackxiaofen) + u')');
    }
    if (H.whiteid != -1 && H.whitename != u"-") {
        cellText(Canvas, column(3), nameWithRank(H.whitename, H.whiteLevelscore), white);
        cellText(Canvas, column(4),
                 QString::number(H.whitescore) + QStringLiteral(" /(小分 ") +
                     QString::number(H.whitexiaofen) + u')');
    }
    cellText(Canvas, column(5), result);
}

// Draws a rank already stored in the record, so tied players show the same number on successive
// rows.
void TbisaiFrame::DrawRankingRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const TLobbyRow& Row = *static_cast<const TLobbyRow*>(Sender);
    const TSelfListView& List = *paimingListView;
    const tPlayer& P = *static_cast<const tPlayer*>(Row.Data());
    Canvas.fillRect(DST, listRowBackground(List, Row));
    cellText(Canvas, lobbyrows::Column(RankingColumns, 0, DST), QString::number(P.paiming));
    cellText(Canvas, lobbyrows::Column(RankingColumns, 1, DST), P.playername);
    cellText(Canvas, lobbyrows::Column(RankingColumns, 2, DST),
             QString::number(P.score) + QStringLiteral(" / (小分 ") + QString::number(P.xiaofen) +
                 u')');
}

void TbisaiFrame::DrawLotteryRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const TLobbyRow& Row = *static_cast<const TLobbyRow*>(Sender);
    const TSelfListView& List = *cjpaimingListview;
    const tCjplayer& P = *static_cast<const tCjplayer*>(Row.Data());
    // The user's own row gets a fixed colour instead of the alternating one, but hover and
    // selection still cover it.
    const std::optional<QRgb> own =
        P.userid == selfuserId ? std::optional<QRgb>(0xffff6666) : std::nullopt;
    Canvas.fillRect(DST, listRowBackground(List, Row, own));
    cellText(Canvas, lobbyrows::Column(LotteryColumns, 0, DST), QString::number(P.mingci));
    cellText(Canvas, lobbyrows::Column(LotteryColumns, 1, DST), P.aliasname);
    cellText(Canvas, lobbyrows::Column(LotteryColumns, 2, DST),
             GetSchoolName(QString::number(P.schoolid)));
    cellText(Canvas, lobbyrows::Column(LotteryColumns, 3, DST), QString::number(P.score));
}

// Paints a game from the user's point of view: the other player's stone, name and school, with the
// result in red when the user won.
void TbisaiFrame::DrawRecordRow(TListObject* Sender, QPainter& Canvas, const QRectF& DST)
{
    const TLobbyRow& Row = *static_cast<const TLobbyRow*>(Sender);
    const TSelfListView& List = *bshistoryListView;
    const TbsHistory& H = *static_cast<const TbsHistory*>(Row.Data());
    Canvas.fillRect(DST, listRowBackground(List, Row));
    cellText(Canvas, lobbyrows::Column(RecordColumns, 0, DST), H.gamedate);
    const bool playedBlack = H.blackid == selfuserId;
    // The stone shows the opponent's colour, so a user who had white sees a black stone.
    const QImage& stone = FPictures.Picture(H.whiteid == selfuserId ? QStringLiteral("black.png")
                                                                    : QStringLiteral("white.png"));
    const QRectF opponent = lobbyrows::Column(RecordColumns, 1, DST);
    // The left edge of the second column, rounded to a whole pixel. In a row 500 wide starting at
    // 0 this is 100; with a stone 20 wide the name starts at 123.
    const double x = std::round(0.2 * DST.width()) + DST.left();
    double textLeft = x + 3;
    // If the picture is missing, the name moves left into its place.
    if (!stone.isNull()) {
        const double y = DST.top() + std::round((DST.height() - stone.height()) / 2);
        Canvas.drawImage(QPointF(x, y), stone);
        textLeft += stone.width();
    }
    const QString name = playedBlack ? H.whitename + u'[' + H.whiterank + u']'
                                     : H.blackname + u'[' + H.blackrank + u']';
    Canvas.setPen(QColor::fromRgba(ListTextRgb));
    // Drawn directly and left aligned, because cellText would centre the name and could run it
    // into the stone. The width is held at zero or more in case the stone fills the column.
    Canvas.drawText(
        QRectF(textLeft, DST.top(), std::max(0.0, opponent.right() - textLeft), DST.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
    cellText(Canvas, lobbyrows::Column(RecordColumns, 2, DST),
             GetSchoolName(QString::number(playedBlack ? H.whiteSchoolid : H.blackSchoolid)));
    TWinner winner = TWinner::None;
    const QString result = recordResultText(H.matchResult, winner);
    // Unlike the results list, red here means that the user won. A loss and an unknown result both
    // stay black, and a draw is green.
    QRgb colour = 0xff000000;
    if (winner == TWinner::Draw)
        colour = DrawRgb;
    else if ((winner == TWinner::Black && H.blackid == selfuserId) ||
             (winner == TWinner::White && H.whiteid == selfuserId))
        colour = WinnerRgb;
    cellText(Canvas, lobbyrows::Column(RecordColumns, 3, DST), result, colour);
}

// Uses the stored record id alone, with no lookup by players as for a table. A blank reply opens
// nothing.
void TbisaiFrame::RecordRowClick(const TbsHistory& Row)
{
    const QString reply = FetchGameRecord(Row.qipuid);
    if (!reply.trimmed().isEmpty())
        ShowGameRecordWindow(reply);
}

} // namespace match::bisai
