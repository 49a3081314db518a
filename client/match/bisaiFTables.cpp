// The school-match frame's tables: lookups by login name, the pairing block and its rows,
// status rows, readiness, games listed, users arriving and leaving, phases and results, and
// the grid of table cards.

#include <QStringDecoder>
#include <QTabWidget>
#include <array>
#include <exception>

#include "client/match/bisaiF.h"
#include "common/myUtils.h"
#include "platform/net/httpClient.h"
#include "platform/ui/messageBox.h"

namespace school {

namespace frame_tables {

using ::bisai::Ttable;

// An empty seat holds no name, so callers can pass either seat without testing it first. The
// comparison is on the login name, not on the shown name.
bool holds(const std::unique_ptr<TSingleUser>& Seat, const QString& Name)
{
    return Seat && Seat->username == Name;
}

// The table seats Name1 and Name2 in either order, both seats filled.
bool seatsPair(const Ttable& Table, const QString& Name1, const QString& Name2)
{
    // Because both seats must be filled here, callers such as MarkTableOfGame and GameResult may
    // dereference both seats after a true result without testing them again. A table with one
    // player never matches a pair.
    if (!Table.South_Player || !Table.North_player)
        return false;
    return (holds(Table.South_Player, Name1) && holds(Table.North_player, Name2)) ||
           (holds(Table.South_Player, Name2) && holds(Table.North_player, Name1));
}

// The pointer returned is borrowed from the table, which still owns the seat. South is looked at
// first, and null means that the name sits at neither side.
TSingleUser* seatOf(const Ttable& Table, const QString& Name)
{
    // A dash marks the missing side of a bye, so it never stands for a player.
    if (Name == u"-")
        return nullptr;
    if (holds(Table.South_Player, Name))
        return Table.South_Player.get();
    if (holds(Table.North_player, Name))
        return Table.North_player.get();
    return nullptr;
}

// Goes through every table and both of its seats without stopping at the first hit, so a name that
// sits at several tables is changed at each of them. Act must not add or remove tables, because
// the loop is iterating over the vector.
template <class F>
void forSeatsOf(std::vector<std::unique_ptr<Ttable>>& Tables, const QString& Name, F&& Act)
{
    for (auto& table : Tables) {
        for (auto* seat : {table->South_Player.get(), table->North_player.get()}) {
            if (seat && seat->username == Name)
                Act(*seat);
        }
    }
}

// One player of a pairing or status row.
struct TRowPlayer {
    // A dash here means that nobody is on this side of the pairing.
    QString Login;
    QString Shown;
    // Stays 0 for a bye, whose rating field is not converted.
    int32_t Rating = 0;
};

// The eight fields of a pairing or status row; false when a number does not convert.
struct TPairRow {
    TRowPlayer P1, P2;
    int32_t State = 0;
    QString Result;
};

// Takes the fields in a fixed order: login, shown name and rating of the first player, the same
// three of the second, then state and result. "a 甲 5200 b 乙 5200 0 0" gives two ratings of 5200,
// State 0 and Result "0". After a false return Row may be partly filled, so callers drop it.
bool readRow(const QString& Text, TPairRow& Row)
{
    QString rest = Text;
    QString field;
    // Each call cuts one more field off the shared rest, so the order of the calls below is the
    // field order of the row and cannot be rearranged.
    const auto next = [&rest, &field] {
        CutFirstField(rest, u' ', field);
        return field.trimmed();
    };
    bool ok = true;
    Row.P1.Login = next();
    Row.P1.Shown = next();
    // The ratings are kept as text for now, because whether they must be numbers depends on the
    // logins.
    const QString rating1 = next();
    Row.P2.Login = next();
    Row.P2.Shown = next();
    const QString rating2 = next();
    // A state that is not a number rejects the row whoever the players are.
    Row.State = next().toInt(&ok);
    if (!ok)
        return false;
    Row.Result = next();
    // Only a real player needs a readable rating; the rating of a bye may be any text without the
    // row being refused.
    if (Row.P1.Login != u"-") {
        Row.P1.Rating = rating1.toInt(&ok);
        if (!ok)
            return false;
    }
    if (Row.P2.Login != u"-") {
        Row.P2.Rating = rating2.toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

// Creates the user only when the seat is empty. An occupied seat keeps its object, and with it
// OnlineStatus and Broken, which are not touched here; only the name, rating and rank are
// replaced.
void seatPlayer(std::unique_ptr<TSingleUser>& Seat, const TRowPlayer& Player)
{
    if (Player.Login == u"-")
        return; // a bye: nobody sits there
    if (!Seat)
        Seat = std::make_unique<TSingleUser>();
    Seat->username = Player.Login;
    Seat->aliasname = Player.Shown;
    Seat->levelscore = Player.Rating;
    // The rank text is derived from the rating, so the two must be set together.
    Seat->rank = RatingToRankText(Player.Rating);
}

::bisai::TPairingNames namesOf(const TPairRow& Row, bool Pairing)
{
    ::bisai::TPairingNames names;
    // The names come from the row rather than from the seats, so Name1 is the row's first player
    // whichever side he was seated on.
    names.Name1 = Row.P1.Shown;
    names.Name2 = Row.P2.Shown;
    // Presence is judged by the login, since that is the field in which a dash marks a bye.
    names.Has1 = Row.P1.Login != u"-";
    names.Has2 = Row.P2.Login != u"-";
    // True when called from PairingRow, false from StatusRow.
    names.Pairing = Pairing;
    return names;
}

} // namespace frame_tables

using namespace frame_tables;

// ----- lookups

int32_t TbisaiFrame::TableIndexOf(const QString& Name) const
{
    if (Name == u"-")
        return -1;
    // The result is a position in AllTables and the first table found wins. CaptionOwnRooms shows
    // it to the user plus one, so the order of the vector is visible as table numbers.
    for (size_t i = 0; i < Lists.AllTables.size(); ++i) {
        if (seatOf(*Lists.AllTables[i], Name))
            return int32_t(i);
    }
    return -1;
}

bool TbisaiFrame::IsSeated(const QString& Name) const
{
    // A dash is never seated, because TableIndexOf answers -1 for it.
    return TableIndexOf(Name) >= 0;
}

bool TbisaiFrame::IsReadyAt(const QString& Name, int32_t Index) const
{
    // The sign is tested before the cast to size_t, so an Index of -1, as TableIndexOf gives for
    // an unseated name, simply means not ready.
    if (Name == u"-" || Index < 0 || size_t(Index) >= Lists.AllTables.size())
        return false;
    const Ttable& table = *Lists.AllTables[size_t(Index)];
    // The North seat decides when both hold the name.
    if (holds(table.North_player, Name))
        return table.North_player->OnlineStatus == tsAgree;
    if (holds(table.South_Player, Name))
        return table.South_Player->OnlineStatus == tsAgree;
    return false;
}

// The colours do not matter: a game of a against b is found for b and a as well. The first such
// game in the list wins, and -1 means none.
int32_t TbisaiFrame::FindMatchIdByPlayers(const QString& Name1, const QString& Name2) const
{
    for (int32_t i = 0; i < Lists.AllMatches.Count(); ++i) {
        const TSingleMatch* game = Lists.AllMatches.At(i);
        // A game can be listed without one of its players, and then there is no login to compare.
        if (!game->blackPlayer || !game->whitePlayer)
            continue;
        const QString& black = game->blackPlayer->username;
        const QString& white = game->whitePlayer->username;
        if ((black == Name1 && white == Name2) || (black == Name2 && white == Name1))
            return game->id;
    }
    return -1;
}

int32_t TbisaiFrame::FindTableOfPair(const QString& Name1, const QString& Name2) const
{
    const bool none1 = Name1 == u"-", none2 = Name2 == u"-";
    // Two dashes name nobody, so no table can be meant.
    if (none1 && none2)
        return -1;
    for (size_t i = 0; i < Lists.AllTables.size(); ++i) {
        const Ttable& table = *Lists.AllTables[i];
        // With two real names a table that seats only one of them is passed over, even if its
        // other seat is empty.
        if (!none1 && !none2) {
            if (seatsPair(table, Name1, Name2))
                return int32_t(i);
            continue;
        }
        const QString& name = none2 ? Name1 : Name2;
        // For a bye, the South seat alone decides when it is filled; North is compared only at a
        // table whose South seat is empty. That covers both ways PairingRow can seat a lone
        // player.
        if (table.South_Player ? holds(table.South_Player, name) : holds(table.North_player, name))
            return int32_t(i);
    }
    return -1;
}

// ----- the pairing block, status rows and readiness

void TbisaiFrame::PairingLine(const QString& Rest)
{
    // The markers are searched anywhere in the line and the first one that matches ends the
    // method, so only a line with none of them reaches PairingRow as data.
    if (Rest.contains(u"--start--"))
        return;
    if (Rest.contains(u"PAIRNO")) {
        ShowInFront(preparePanel);
        return;
    }
    if (Rest.contains(u"--stop--")) {
        preparePanel->hide();
        // PairingRow does not redraw the grid itself, so the cards are rebuilt here once, after
        // the rows of the block have been applied.
        RefreshTables();
        Timer5->Start();
        // Table numbers depend on the finished list of tables, so the captions are set only when
        // the block has ended.
        CaptionOwnRooms();
        return;
    }
    if (Rest.contains(u"pairend")) {
        preparePanel->hide();
        return;
    }
    PairingRow(Rest);
}

void TbisaiFrame::CaptionOwnRooms()
{
    for (const auto& room : LocalRooms()) {
        // -1 marks a room without a game, which has no players to compare.
        if (room->GameIndex() == -1)
            continue;
        const TSingleMatch* game = Lists.GameById(room->GameIndex());
        if (!game)
            continue;
        const bool mine = (game->blackPlayer && game->blackPlayer->username == username) ||
                          (game->whitePlayer && game->whitePlayer->username == username);
        const int index = TabIndexOf(*room);
        // The table number shown counts from one: position 0 in AllTables reads as table 1.
        if (mine && index >= 0)
            TabControl1->setTabText(index, QStringLiteral(" 对局室( 第 ") +
                                               QString::number(TableIndexOf(username) + 1) +
                                               QStringLiteral(" 台)"));
    }
}

// Either completes the table where one of the two already sits or makes a new one, then applies
// the state code. A row that does not read is dropped without a message.
void TbisaiFrame::PairingRow(const QString& Rest)
{
    TPairRow row;
    if (!readRow(Rest, row))
        return;
    // One seated player is enough, so a table made for a bye is found again when an opponent is
    // named later.
    const bool existing = IsSeated(row.P1.Login) || IsSeated(row.P2.Login);
    Ttable* table = nullptr;
    int32_t index = -1;
    if (existing) {
        index = TableIndexOf(row.P1.Login);
        // When the two sit at different tables, the first player's table is taken. One of them is
        // known to be seated, so the index is valid after this second lookup.
        if (index == -1)
            index = TableIndexOf(row.P2.Login);
        table = Lists.AllTables[size_t(index)].get();
        // The player already at the table keeps his seat and the other goes opposite. With a at
        // South and a row for a and b, b is put at North. For a dash seatPlayer does nothing, so
        // the opposite seat stays as it was.
        if (holds(table->South_Player, row.P1.Login))
            seatPlayer(table->North_player, row.P2);
        else if (holds(table->South_Player, row.P2.Login))
            seatPlayer(table->North_player, row.P1);
        else if (!table->South_Player && holds(table->North_player, row.P1.Login))
            seatPlayer(table->South_Player, row.P2);
        else if (!table->South_Player && holds(table->North_player, row.P2.Login))
            seatPlayer(table->South_Player, row.P1);
    } else {
        auto made = std::make_unique<Ttable>();
        // Has to start as false: when the first player is a bye, the second then goes to South,
        // where FindTableOfPair looks first.
        bool firstSouth = false;
        if (row.P1.Login != u"-") {
            // The seats of a new table are drawn: a digit of 5 or more puts the first player at
            // South, a lower one at North.
            firstSouth = RandomDigit() > 4;
            seatPlayer(firstSouth ? made->South_Player : made->North_player, row.P1);
        }
        seatPlayer(firstSouth ? made->North_player : made->South_Player, row.P2);
        // The raw pointer stays valid after the move, since the vector owns the table through a
        // unique_ptr and the table itself does not change its address.
        table = made.get();
        Lists.AllTables.push_back(std::move(made));
        index = int32_t(Lists.AllTables.size()) - 1;
    }
    ::bisai::ApplyTableCode(*table, row.State, row.Result, seatOf(*table, row.P1.Login),
                            seatOf(*table, row.P2.Login), namesOf(row, true));

    // A table the user sits at and whose game has not begun asks him to confirm readiness.
    static constexpr std::array<int32_t, 7> waiting = {0, 1, 2, 3, 11, 12, 13};
    // State 0 counts as not started, for example, while 5 or 8 does not.
    const bool notStarted = std::find(waiting.begin(), waiting.end(), row.State) != waiting.end();
    if (notStarted && (row.P1.Login == username || row.P2.Login == username)) {
        Panel9->hide();
        Timer6->Stop();
        // A new table asks in any case. At a known table the user is asked only if his seat is not
        // yet marked as agreed, so a repeated row does not bother someone who has confirmed.
        if (!existing || !IsReadyAt(username, index))
            ShowInFront(Panel8);
    }
}

// Only updates tables that exist: a row whose pair is not seated is dropped, where PairingRow
// would make a table. The grid is not redrawn here.
void TbisaiFrame::StatusRow(const QString& Rest)
{
    TPairRow row;
    if (!readRow(Rest, row))
        return;
    const int32_t index = FindTableOfPair(row.P1.Login, row.P2.Login);
    if (index < 0)
        return;
    Ttable& table = *Lists.AllTables[size_t(index)];
    ::bisai::ApplyTableCode(table, row.State, row.Result, seatOf(table, row.P1.Login),
                            seatOf(table, row.P2.Login), namesOf(row, false));
    // State 8 gives the win to the second player and 9 to the first; for state 5 the result field
    // decides, "0" for the second and "1" for the first. If the user is the first player, a row
    // ending in "5 1" shows him the message, while "5 0" shows him nothing.
    const bool secondWins = row.State == 8 || (row.State == 5 && row.Result == u"0");
    const bool firstWins = row.State == 9 || (row.State == 5 && row.Result == u"1");
    if ((secondWins && row.P2.Login == username) || (firstWins && row.P1.Login == username))
        MessageDlg(QStringLiteral("对方放弃比赛，本方获得胜利！"), TMsgButtons::OK,
                   QStringLiteral("提示"));
}

void TbisaiFrame::ReadyLine(const QString& Rest)
{
    // The whole rest of the line is taken as the login name.
    const QString name = Rest.trimmed();
    // Sets the mark that IsReadyAt looks for, at every seat of that name. The grid is rebuilt even
    // when nobody has the name.
    forSeatsOf(Lists.AllTables, name, [](TSingleUser& Seat) { Seat.OnlineStatus = tsAgree; });
    RefreshTables();
}

// ----- games and users at the tables

void TbisaiFrame::MarkTableOfGame(const TSingleMatch& Game)
{
    if (!Game.blackPlayer || !Game.whitePlayer)
        return;
    for (auto& table : Lists.AllTables) {
        if (!seatsPair(*table, Game.blackPlayer->username, Game.whitePlayer->username))
            continue;
        // Idle replaces an earlier agreement, so a seat no longer counts as ready once its game is
        // running.
        table->South_Player->OnlineStatus = tsIdle;
        table->North_player->OnlineStatus = tsIdle;
        table->status = ::bisai::ttsPlaying;
        return;
    }
}

void TbisaiFrame::SeatsOfUserArrive(const QString& Name)
{
    forSeatsOf(Lists.AllTables, Name, [](TSingleUser& Seat) {
        // Undoes both marks that SeatsOfUserLeave can set. An agreement given before is lost too,
        // so IsReadyAt answers false until a new ready line comes.
        Seat.Broken = false;
        Seat.OnlineStatus = tsIdle;
    });
}

void TbisaiFrame::SeatsOfUserLeave(const QString& Name, bool Playing)
{
    forSeatsOf(Lists.AllTables, Name, [Playing](TSingleUser& Seat) {
        // A player in a game is marked broken and keeps his OnlineStatus; anyone else is marked as
        // not on. In both cases he stays in the seat, so a later result can still find the table
        // by his name.
        if (Playing)
            Seat.Broken = true;
        else
            Seat.OnlineStatus = tsNotOn;
    });
}

void TbisaiFrame::GamePhase(const QString& Rest)
{
    QString rest = Rest;
    QString idText, countText;
    CutFirstField(rest, u' ', idText);
    CutFirstField(rest, u' ', countText);
    bool ok = false;
    const int32_t id = idText.trimmed().toInt(&ok);
    if (!ok)
        return;
    const int32_t n = countText.trimmed().toInt(&ok);
    if (!ok)
        return;
    TSingleMatch* game = Lists.GameById(id);
    if (!game)
        return;
    // The values 3000 and 2000 are special and must be tested first, as both are also above 149.
    // Other counts are ranges: up to 49 is the start, 50 to 149 the middle, and 150 upward the
    // end.
    if (n == 3000)
        game->MatchStatus = tmBroken;
    else if (n == 2000)
        game->MatchStatus = tmCalc;
    else if (n > 149)
        game->MatchStatus = tmEnd;
    else if (n > 49)
        game->MatchStatus = tmMiddle;
    else
        game->MatchStatus = tmStart;
    // Comes before the test for missing players, so it also runs for a game that cannot be matched
    // to a table.
    if (game->MatchStatus != tmBroken)
        checkIfselfGameContinue(id);
    if (!game->blackPlayer || !game->whitePlayer)
        return;
    for (auto& table : Lists.AllTables) {
        if (seatsPair(*table, game->blackPlayer->username, game->whitePlayer->username)) {
            table->gamestatus = game->MatchStatus;
            return;
        }
    }
}

void TbisaiFrame::GameResult(const QString& Rest)
{
    QString rest = Rest;
    QString idText, code;
    CutFirstField(rest, u' ', idText);
    CutFirstField(rest, u' ', code);
    code = code.trimmed();
    bool ok = false;
    const int32_t id = idText.trimmed().toInt(&ok);
    if (!ok)
        return;
    const TSingleMatch* game = Lists.GameById(id);
    if (!game)
        return;
    if (game->blackPlayer && game->whitePlayer) {
        // These are references into the game's player records, so they may be used only until the
        // game is taken off the list below.
        const QString& black = game->blackPlayer->username;
        const QString& white = game->whitePlayer->username;
        const QString text = ::bisai::GameResultText(code, game->blackPlayer->aliasname,
                                                     game->whitePlayer->aliasname);
        // Shared by both kinds of table below, so a full table and a one-seat table end in the
        // same state.
        const auto finish = [&text](Ttable& Table) {
            Table.status = ::bisai::ttsWaiting;
            Table.SetgameResult(text);
            Table.gamestatus = tmUnknow;
        };
        for (auto& table : Lists.AllTables) {
            if (seatsPair(*table, black, white)) {
                table->South_Player->OnlineStatus = tsIdle;
                table->North_player->OnlineStatus = tsIdle;
                finish(*table);
                break;
            }
            // Null when both seats are empty, but oneSeat is false then, so the pointer is never
            // followed in that case.
            TSingleUser* only = table->South_Player   ? table->South_Player.get()
                                : table->North_player ? table->North_player.get()
                                                      : nullptr;
            const bool oneSeat = !table->South_Player != !table->North_player;
            // A table with a single player counts when he is either side of the game. The search
            // goes on afterwards, because the table that seats both may still follow.
            if (oneSeat && (only->username == black || only->username == white)) {
                only->OnlineStatus = tsIdle;
                finish(*table);
            }
        }
    }
    // Runs even if a player is missing from the record. For game 9 and code 1 the text passed on
    // is "9 1".
    PutEndInformationToWin(QString::number(id) + u' ' + code);
    // The list is keyed by the id as text. From here on game, black and white must not be used.
    Lists.AllMatches.Take(QString::number(id));
    // Has to follow the removal: a player who left during the game is kept for its result and can
    // go only when the game is off the list.
    FreeRetiredUsers();
}

// ----- the grid

void TbisaiFrame::RefreshTables()
{
    // The callbacks handed over below capture the frame itself, so the grid must not call them
    // once the frame is gone.
    if (!WorkListView)
        return;
    ::bisai::RebuildTablesGrid(
        *WorkListView, Panel1->width(), Lists.AllTables, AllItemList,
        [this](Ttable& Table, QPainter& Canvas, const QRectF& Card, bool Hover) {
            DrawTableCard(Table, Canvas, Card, Hover);
        },
        [this](Ttable& Table) { TableCardClick(Table); });
}

void TbisaiFrame::DrawTableCard(Ttable& Table, QPainter& Canvas, const QRectF& Card, bool Hover)
{
    ::bisai::PaintTableTile(Canvas, Card, Table, FPictures, Hover);
}

void TbisaiFrame::TableCardClick(Ttable& Table)
{
    // Both seats are needed, so the card of a bye does not react.
    if (!TcpConnector || !Table.South_Player || !Table.North_player)
        return;
    const QString north = Table.North_player->username;
    const QString south = Table.South_Player->username;
    // A table with a result opens the stored record of its game; one without a result leads to the
    // running game instead.
    if (!Table.gameresult.isEmpty()) {
        const QString path = QStringLiteral("/dudizuzaduz/getbisaiqipu.php?a=") +
                             EncodeQueryValue(north) + QStringLiteral("&b=") +
                             EncodeQueryValue(south) + QStringLiteral("&c=") +
                             EncodeQueryValue(QString::number(CurgameId)) + QStringLiteral("&d=") +
                             EncodeQueryValue(QString::number(gameLunci));
        const THttpReply reply = HttpGet(FSettings.WebUrl(FSettings.WebServiceHost, path), 5000);
        if (!reply.Ok)
            return;
        // The bytes of the answer are GBK text and have to be decoded as such before they are
        // shown.
        QStringDecoder gbk("GBK");
        ShowTableRecord(gbk.decode(reply.Body));
        return;
    }
    // Works whichever of the two plays black, so the order of north and south is of no importance
    // here.
    const int32_t id = FindMatchIdByPlayers(north, south);
    if (id == -1 || !Lists.GameById(id))
        return;
    // When a room for this game can be brought to the front, nothing is requested from the server.
    if (ActivateRoomOf(id))
        return;
    SendLine(QStringLiteral("350020 ") + QString::number(id));
    SendLine(QStringLiteral("350019 ") + QString::number(id));
}

} // namespace school
