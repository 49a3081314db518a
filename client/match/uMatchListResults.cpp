// The results view of the teacher's tab: every game of a school match from the page
// "getbsjg.php", filtered by round, and the standings computed from them.
#include "client/match/uMatchListUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "client/match/uMatchListParts.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace matchcentre {

namespace {

using parts::RowFontFamily;
using parts::RowTextColour;

// The row painter cuts its cells by these fractions, and the header in PrepareTeacherLists repeats
// the same values as literals. Change both together or the titles drift away from their columns.
// The fractions add up to 1, the full list width.
const std::vector<double> ResultColumns = {0.1, 0.25, 0.1, 0.25, 0.1, 0.2};
// Repeated as literals in the standings header in PrepareTeacherLists, so the two must change
// together.
const std::vector<double> StandingColumns = {0.2, 0.5, 0.3};

const QColor WinnerColour = QColor::fromRgba(0xFFFF3333);
const QColor DrawColour = QColor::fromRgba(0xFF006400);

// Surrounding blanks are trimmed. A number too large for int32 fails the conversion just like text
// does and also gives 0, so a bad points field does not cost the game its line, as a bad id or
// level would.
int32_t pointsField(const QString& Text)
{
    bool ok = false;
    const int32_t v = Text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int32_t seatId(const QString& Text, const char* Name)
{
    // The page marks an empty seat with 0, as in the pairing rows.
    const int32_t id = parts::WholeField(Text, Name);
    // OutcomeOf, ComputeStandings and SeatBlank recognise an empty seat only by -1. A 0 let
    // through here would enter the standings as a player with id 0.
    return id == 0 ? -1 : id;
}

// The outcome codes: the text and the winner of each (seat A black, seat B white). Codes 0,
// 1, 11 and -9 depend on which seat is empty and are settled in OutcomeOf.
struct TOutcomeRow {
    int32_t Code;
    const char* Text;
    TWinner Winner;
};
// Rows are searched by Code, so their order does not matter. A code without a row, such as 5,
// makes OutcomeOf answer with an empty text and nobody. A new row needs the array size raised too,
// and a code that depends on the seats also needs its own case in OutcomeOf.
constexpr std::array<TOutcomeRow, 13> OutcomeTable = {{
    {0, "", TWinner::B},             // "轮空" with seat A empty, else seat A's name + "弃权"
    {1, "", TWinner::A},             // "轮空" with seat B empty, else seat B's name + "弃权"
    {2, "双方弃权", TWinner::None},  //
    {3, "黑中盘胜", TWinner::A},     //
    {4, "白中盘胜", TWinner::B},     //
    {6, "白超时负", TWinner::A},     //
    {7, "黑超时负", TWinner::B},     //
    {8, "和棋", TWinner::Draw},      //
    {9, "黑胜", TWinner::A},         //
    {10, "白胜", TWinner::B},        //
    {11, "", TWinner::A},            // the player of the seat that is not empty + "胜"
    {-9, "轮空", TWinner::A},        // the winner: seat B when seat A is empty
    {-1, "双方弃权", TWinner::None}, //
}};

} // namespace

// ----- records and rules

void Thistory::SetValue(const QStringList& Fields)
{
    // Fields beyond the tenth are ignored; only a shortage is an error.
    if (Fields.size() < 10)
        throw EConvertError(QStringLiteral("%1 fields of 10").arg(Fields.size()));
    // The fields are read into a local record and copied over at the end, so an exception halfway
    // leaves this object as it was.
    Thistory h;
    // The range 0 to 255 is checked before the cast, as a round of 256 would otherwise wrap to 0
    // in the uint8_t.
    h.lunci = uint8_t(parts::WholeField(Fields[0], "lunci", 0, 255));
    h.blackid = seatId(Fields[1], "blackid");
    h.blackname = Fields[2];
    h.blackscore = pointsField(Fields[3]);
    h.blackLevelscore = parts::WholeField(Fields[4], "blackLevelscore");
    h.whiteid = seatId(Fields[5], "whiteid");
    h.whitename = Fields[6];
    h.whitescore = pointsField(Fields[7]);
    h.whiteLevelscore = parts::WholeField(Fields[8], "whiteLevelscore");
    h.matchResult = parts::WholeField(Fields[9], "matchResult");
    *this = h;
}

TOutcome OutcomeOf(const Thistory& Game)
{
    // The table decides whether a code is known at all, including the codes whose text and winner
    // are settled by the switch below. Removing a row therefore disables its case as well.
    const auto row = std::find_if(OutcomeTable.begin(), OutcomeTable.end(),
                                  [&](const TOutcomeRow& r) { return r.Code == Game.matchResult; });
    if (row == OutcomeTable.end())
        return {};
    const bool aEmpty = SeatEmpty(Game.blackid), bEmpty = SeatEmpty(Game.whiteid);
    switch (Game.matchResult) {
    // Seat B wins either way: with seat A empty the text is the bye, otherwise it names the player
    // of seat A as forfeiting. Code 1 is the mirror image for seat B.
    case 0:
        return {aEmpty ? QStringLiteral("轮空") : Game.blackname + QStringLiteral("弃权"),
                TWinner::B};
    case 1:
        return {bEmpty ? QStringLiteral("轮空") : Game.whitename + QStringLiteral("弃权"),
                TWinner::A};
    // Only seat A is tested: when it is empty the text names seat B's player and B wins, otherwise
    // seat A's player wins, whatever seat B holds.
    case 11:
        return aEmpty ? TOutcome{Game.whitename + QStringLiteral("胜"), TWinner::B}
                      : TOutcome{Game.blackname + QStringLiteral("胜"), TWinner::A};
    // The text comes from the table, but its winner A holds only while seat A is filled; with seat
    // A empty the win goes to B.
    case -9:
        return {QString::fromUtf8(row->Text), aEmpty ? TWinner::B : TWinner::A};
    default:
        return {QString::fromUtf8(row->Text), row->Winner};
    }
}

// Wider than SeatEmpty: a seat with a real id but the name "-" is left undrawn too, while
// OutcomeOf and ComputeStandings go by the id alone.
bool SeatBlank(int32_t Id, const QString& Name)
{
    return SeatEmpty(Id) || Name == QLatin1String("-");
}

std::vector<std::unique_ptr<Thistory>> ReadMatchResults(const QString& Reply, int32_t MatchId,
                                                        QStringList& Skipped)
{
    std::vector<std::unique_ptr<Thistory>> games;
    int number = 0;
    for (const QString& raw : Reply.split(u'\n')) {
        // Blank lines are counted as well, so the number in a skip reason is the line's real
        // position in the reply.
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // Splitting always gives at least one element, so fields[0] exists even for a line without
        // a backquote.
        const QStringList fields = line.split(u'`');
        bool ok = false;
        // Read as 64 bits, so an id beyond int32 is still a number that simply differs from
        // MatchId and is passed over, not reported as unreadable.
        const qlonglong id = fields[0].trimmed().toLongLong(&ok);
        if (!ok) {
            Skipped << QStringLiteral("line %1: the match id \"%2\" is no number")
                           .arg(number)
                           .arg(fields[0]);
            continue;
        }
        if (id != MatchId)
            continue;
        auto game = std::make_unique<Thistory>();
        try {
            game->SetValue(fields.mid(1));
            // The game joins the list only after SetValue has succeeded; when it throws, the
            // half-made object is freed and only the reason is kept.
            games.push_back(std::move(game));
        } catch (const Exception& e) {
            Skipped << QStringLiteral("line %1: %2").arg(number).arg(e.Message);
        }
    }
    // Stable, so games of the same round stay in the order of the reply.
    std::stable_sort(games.begin(), games.end(),
                     [](const auto& A, const auto& B) { return A->lunci > B->lunci; });
    return games;
}

std::vector<std::unique_ptr<tPlayer>>
ComputeStandings(const std::vector<std::unique_ptr<Thistory>>& Games)
{
    std::vector<std::unique_ptr<tPlayer>> standings;
    // Adds a player at his first game and afterwards only raises his points. Points are not
    // summed: games carrying 2, 4 and 3 leave him with 4.
    const auto meet = [&](int32_t Id, const QString& Name, int32_t Points, int32_t Level) {
        if (SeatEmpty(Id))
            return;
        for (const auto& p : standings) {
            if (p->id == Id) {
                p->score = std::max(p->score, Points);
                return;
            }
        }
        auto p = std::make_unique<tPlayer>();
        p->id = Id;
        // Taken from the first game met and not updated later. With the list from
        // ReadMatchResults, which puts the highest round first, that is the name and level of the
        // player's latest round.
        p->playername = Name + u'[' + LevelTextShort(Level) + u']';
        p->score = Points;
        standings.push_back(std::move(p));
    };
    for (const auto& g : Games) {
        meet(g->blackid, g->blackname, g->blackscore, g->blackLevelscore);
        meet(g->whiteid, g->whitename, g->whitescore, g->whiteLevelscore);
    }
    // Stable, so players with equal points keep the order in which their games introduced them.
    std::stable_sort(standings.begin(), standings.end(),
                     [](const auto& A, const auto& B) { return A->score > B->score; });
    NumberStandings(standings);
    return standings;
}

void NumberStandings(std::vector<std::unique_ptr<tPlayer>>& Standings)
{
    // count is the number of players sharing the current rank, and a change of points moves rank
    // on by it. For 10, 8, 8, 5: rank 1 with count 1, then rank 2 with count 1, then count 2, then
    // rank 2 + 2 = 4. As count starts at 0, the first player gets rank 1 whatever his points are.
    int32_t rank = 1, previous = -5, count = 0;
    for (const auto& p : Standings) {
        if (p->score == previous) {
            ++count;
        } else {
            rank += count;
            count = 1;
        }
        p->paiming = rank;
        previous = p->score;
    }
}

// ----- the view

void TMatchF::BuildResultsView()
{
    FResultView = new QWidget(TabSheet2);
    FResultView->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(FResultView);
    auto* head = new QHBoxLayout();
    FResultViewTitle = new QLabel(QStringLiteral("比赛结果(0)"), FResultView);
    FRoundChoice = new QComboBox(FResultView);
    auto* standings = new QPushButton(QStringLiteral("查看排名"), FResultView);
    auto* results = new QPushButton(QStringLiteral("查看比赛结果"), FResultView);
    QWidget* view = FResultView;
    head->addWidget(FResultViewTitle, 1);
    head->addWidget(FRoundChoice);
    head->addWidget(standings);
    head->addWidget(results);
    head->addWidget(
        new parts::TClickLabel(QStringLiteral("关闭"), FResultView, [view] { view->hide(); }));
    column->addLayout(head);
    QObject::connect(standings, &QPushButton::clicked, this, [this] { ShowStandings(); });
    QObject::connect(results, &QPushButton::clicked, this, [this] { ShowResultTable(); });
    // The index passed by the signal is ignored because RebuildResultList reads the current choice
    // itself.
    QObject::connect(FRoundChoice, &QComboBox::currentIndexChanged, this, [this](int) {
        try {
            RebuildResultList();
        } catch (...) {
            // A list that cannot be rebuilt keeps its rows.
        }
    });

    // A list area: the panel its control fills and the scroll bar beside it.
    const auto area = [this, column](QWidget*& Area, QWidget*& Panel, TScrollBar*& Bar,
                                     QPointer<matchcentre::TSelfListView>& List,
                                     std::vector<matchcentre::TSelfListItem*>& Rows) {
        Area = new QWidget(FResultView);
        auto* line = new QHBoxLayout(Area);
        line->setContentsMargins(0, 0, 0, 0);
        // Panel, List and Rows name members of the frame.
        Panel = new parts::TResizePanel(Area, [&List, &Rows, &Panel] {
            // The panel can be resized while there is no list; the captured references reach the
            // frame's members, so a list set later is picked up at the next resize.
            if (!List)
                return;
            List->setGeometry(Panel->rect());
            for (matchcentre::TSelfListItem* row : Rows)
                row->SetFWidth(float(Panel->width()));
        });
        Bar = new TScrollBar(Qt::Vertical, Area);
        line->addWidget(Panel, 1);
        line->addWidget(Bar);
        column->addWidget(Area, 1);
    };
    // Both areas and the notice take the same stretch in one column, so they would share the
    // height if shown together. ShowStandings, ShowResultTable and FetchResults switch between
    // them by hiding.
    area(FResultArea, FResultPanel, FResultBar, resultListView, resultItemList);
    area(FStandingArea, FStandingPanel, FStandingBar, paimingListView, paimingItemList);
    FNoResults = new QLabel(QStringLiteral("当前没有比赛结果"), FResultView);
    FNoResults->setAlignment(Qt::AlignCenter);
    column->addWidget(FNoResults, 1);
    FNoResults->hide();
    FStandingArea->hide();
    FResultView->hide();
}

// The caller must set NowSchoolGAmeId to this match first: FetchResults requests the page by the
// id passed to it but filters the reply by NowSchoolGAmeId.
void TMatchF::OpenResults(const tSchoolGame& Game)
{
    LayoutTeacherTab();
    FResultView->show();
    FResultView->raise();
    {
        // Clearing and filling the box would emit currentIndexChanged and rebuild the rows from
        // the games of the match shown before.
        const QSignalBlocker quiet(FRoundChoice);
        FRoundChoice->clear();
        FRoundChoice->addItem(QStringLiteral("全部结果"));
        // The entry for all results holds index 0, so round k sits at index k. RebuildResultList
        // relies on this and uses the index as the round.
        for (int32_t k = 1; k <= Game.lunshu; ++k)
            FRoundChoice->addItem(QStringLiteral("第%1轮").arg(k));
        FRoundChoice->setCurrentIndex(0);
    }
    ShowResultTable();
    FetchResults(Game.m_id);
}

void TMatchF::FetchResults(int32_t MatchId)
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("getbsjg.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&mid=") + EncodeQueryValue(QString::number(MatchId)) +
                        QStringLiteral("&mlc=0"));
    // No value means the request failed and leaves the lists untouched; an empty text is a real
    // answer and is handled below as a match without results.
    if (!reply)
        return;
    FResultView->show();
    FResultView->raise();
    if (reply->isEmpty()) {
        FResultArea->hide();
        FStandingArea->hide();
        FNoResults->show();
        return;
    }
    FNoResults->hide();
    // Rows hold plain pointers to the records in historyList and paimingList, so they are removed
    // before the lists are replaced and their records freed.
    resultListView->ClearAll();
    resultItemList.clear();
    paimingListView->ClearAll();
    paimingItemList.clear();
    ShowResultTable();
    QStringList skipped;
    historyList = ReadMatchResults(*reply, NowSchoolGAmeId, skipped);
    for (const QString& why : skipped)
        qWarning("school match results: a line is left out: %s", qUtf8Printable(why));
    // Computed from every game of the match, so the round filter does not affect the standings.
    paimingList = ComputeStandings(historyList);
    try {
        RebuildResultList();
        RebuildStandingList();
    } catch (...) {
        // Rows that cannot be rebuilt are left as they are.
    }
}

void TMatchF::RebuildResultList()
{
    if (!resultListView)
        return;
    // Emptying the list can lose the scroll position, so it is read first and set again once the
    // new rows are in.
    const double value = FResultBar->Value();
    resultListView->ClearAll();
    resultItemList.clear();
    // An empty box has index -1, which is treated like 0 and shows every round.
    const int round = std::max(0, FRoundChoice->currentIndex());
    for (const auto& game : historyList) {
        if (round > 0 && game->lunci != round)
            continue;
        resultItemList.push_back(
            parts::AddPaintedRow(*resultListView, game.get(), float(FResultPanel->width()), 25,
                                 [this](TCustomSelfListItem* Row, QPainter& Canvas,
                                        const QRectF& DST) { PaintResultRow(Row, Canvas, DST); }));
    }
    // Counts all games of the match, not just the rows the round filter lets through.
    FResultViewTitle->setText(QStringLiteral("比赛结果(%1)").arg(historyList.size()));
    resultListView->Repaint();
    FResultBar->SetValue(value);
}

void TMatchF::RebuildStandingList()
{
    if (!paimingListView)
        return;
    const double value = FStandingBar->Value();
    paimingListView->ClearAll();
    paimingItemList.clear();
    for (const auto& player : paimingList) {
        paimingItemList.push_back(parts::AddPaintedRow(
            *paimingListView, player.get(), float(FStandingPanel->width()), 25,
            [this](TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST) {
                PaintStandingRow(Row, Canvas, DST);
            }));
    }
    paimingListView->Repaint();
    FStandingBar->SetValue(value);
}

void TMatchF::ShowStandings()
{
    FResultArea->hide();
    FStandingArea->show();
}

void TMatchF::ShowResultTable()
{
    FStandingArea->hide();
    FResultArea->show();
}

void TMatchF::PaintResultRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    try {
        const auto* game = static_cast<const Thistory*>(Row->Data());
        if (!game)
            return;
        const std::vector<QRectF> cells =
            parts::BeginRow(Canvas, DST, *resultListView, ResultColumns,
                            parts::RowBackground(*resultListView, Row));
        const TOutcome outcome = OutcomeOf(*game);
        // The names: the winner's red, a draw's green, the loser's and a double forfeit's
        // black; a code without a text keeps the row's colour.
        QColor a = RowTextColour, b = RowTextColour;
        // Both names start black and only the favoured side is recoloured, so a double forfeit,
        // which favours nobody, stays black on both sides.
        if (!outcome.Text.isEmpty()) {
            a = b = Qt::black;
            if (outcome.Winner == TWinner::A)
                a = WinnerColour;
            else if (outcome.Winner == TWinner::B)
                b = WinnerColour;
            else if (outcome.Winner == TWinner::Draw)
                a = b = DrawColour;
        }
        // Draws one side's name and points, or neither when the seat is blank. The outcome colours
        // only the name; the points go back to the row colour.
        const auto seat = [&](size_t Name, size_t Points, int32_t Id, const QString& Player,
                              int32_t Score, int32_t Level, const QColor& Colour) {
            if (SeatBlank(Id, Player))
                return;
            Canvas.setPen(Colour);
            Canvas.drawText(cells[Name], Qt::AlignLeft | Qt::AlignVCenter,
                            Player + u'[' + LevelTextShort(Level) + u']');
            Canvas.setPen(RowTextColour);
            Canvas.drawText(cells[Points], Qt::AlignCenter, QString::number(Score));
        };
        Canvas.setPen(RowTextColour);
        Canvas.drawText(cells[0], Qt::AlignCenter, QString::number(game->lunci));
        seat(1, 2, game->blackid, game->blackname, game->blackscore, game->blackLevelscore, a);
        seat(3, 4, game->whiteid, game->whitename, game->whitescore, game->whiteLevelscore, b);
        Canvas.setPen(RowTextColour);
        Canvas.drawText(cells[5], Qt::AlignLeft | Qt::AlignVCenter, outcome.Text);
    } catch (...) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

void TMatchF::PaintStandingRow(TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST)
{
    try {
        const auto* player = static_cast<const tPlayer*>(Row->Data());
        if (!player)
            return;
        const std::vector<QRectF> cells =
            parts::BeginRow(Canvas, DST, *paimingListView, StandingColumns,
                            parts::RowBackground(*paimingListView, Row));
        Canvas.drawText(cells[0], Qt::AlignCenter, QString::number(player->paiming));
        Canvas.drawText(cells[1], Qt::AlignLeft | Qt::AlignVCenter, player->playername);
        Canvas.drawText(cells[2], Qt::AlignCenter, QString::number(player->score));
    } catch (...) {
        MessageDlg(QStringLiteral("Error in DrawMethodOfItem"));
    }
}

} // namespace matchcentre
