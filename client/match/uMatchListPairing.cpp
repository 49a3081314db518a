// The pairing editor of the teacher's tab: the school's students from "getyh.php", the
// stored pairing of the round from "getbsjg.php", the three lists with their selection,
// moving and seating rules, and the upload of "dz.txt" to "setbsdz.php".
#include "client/match/uMatchListPairing.h"

#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "client/match/uMatchListParts.h"
#include "client/match/uMatchListUnit.h"
#include "common/debugLines.h"
#include "go/board/boardTimer.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/paintBox.h"
#include "platform/ui/scrollBar.h"

namespace matchcentre {

namespace {

// Both row painters apply this colour last, so a selected row keeps it even while the mouse is
// over it.
const QColor SelectedColour = QColor::fromRgba(0xFFEFAB28);

// The columns of the two student lists and of the table list, as fractions of their width.
const std::vector<double> PlayerColumns = {0.1, 0.6, 0.3};
// The fractions add up to 1. On a list 500 wide the columns start at 0, 30, 130, 255, 290, 415 and
// 450, so a click at x = 270 falls in column 3. TableLinkAt, HandleTableClick and PaintTableRow
// use these column numbers directly, so inserting or reordering a column means changing all three,
// and the header cells in PreparePairingLists too.
const std::vector<double> TableColumns = {0.06, 0.2, 0.25, 0.07, 0.25, 0.07, 0.1};

// The choices of "一键生成".
const int TableCounts[] = {4, 8, 16, 32, 64, 128, 256};

QString seatText(const QString& Name, int32_t Level)
{
    return Name + u'[' + LevelTextFull(Level) + u']';
}

// The value -1 marks an empty seat and is sent as "-"; any other id goes out as its decimal
// digits.
QString recordSeat(int32_t Id)
{
    return Id == -1 ? QStringLiteral("-") : QString::number(Id);
}

} // namespace

// ----- records and readers

void Tduizhen::SetValue(const QStringList& Fields)
{
    // The line has the layout of a result line; its reader turns a seat of 0 into -1.
    Thistory line;
    line.SetValue(Fields);
    // A fresh record is filled and then assigned over this one. Only the id survives; everything
    // not copied from the line, such as the selection mark, returns to its default. If the reader
    // throws, this object is still unchanged.
    Tduizhen t;
    t.id = id;
    t.blackid = line.blackid;
    t.blackaliasname = line.blackname;
    t.blackscore = line.blackLevelscore;
    t.whiteid = line.whiteid;
    t.whitealiasname = line.whitename;
    t.whitescore = line.whiteLevelscore;
    *this = t;
}

// Each table adds two fields, black then white, each closed by a backquote. A table with player 12
// on black and nobody on white gives "12`-`". Table numbers are not written, so the order of the
// list alone tells which table a pair belongs to.
QString PairingRecord(const TTableList& Tables)
{
    QString record;
    for (const auto& t : Tables)
        record += recordSeat(t->blackid) + u'`' + recordSeat(t->whiteid) + u'`';
    return record;
}

TStudentsReply ReadSchoolStudents(const QString& Reply)
{
    TStudentsReply out;
    // The blank is part of the test, so a bare "ok" is refused here. FetchSchoolStudents puts the
    // blank back before it calls.
    if (!Reply.startsWith(QLatin1String("ok ")))
        return out;
    out.Ok = true;
    QString rest = Reply.mid(2);
    int number = 0;
    while (!rest.trimmed().isEmpty()) {
        ++number;
        QStringList f;
        // All three fields are cut off before any is parsed, so a student with a bad number is
        // skipped without shifting the fields of the next one. When no backquote is left, the
        // field takes the whole rest and the following ones are empty. This also ends the loop,
        // because every pass shortens the rest.
        for (int i = 0; i < 3; ++i) {
            const qsizetype at = rest.indexOf(u'`');
            f << (at < 0 ? rest : rest.left(at));
            rest = at < 0 ? QString() : rest.mid(at + 1);
        }
        try {
            TbisaiPlayer p;
            p.id = parts::WholeField(f[0], "id");
            p.aliasname = f[1];
            p.levelscore = parts::WholeField(f[2], "levelscore");
            out.Players.push_back(p);
        } catch (const Exception& e) {
            // The running number counts skipped students as well, so it gives the student's place
            // in the reply and not in Players.
            out.Skipped << QStringLiteral("student %1: %2").arg(number).arg(e.Message);
        }
    }
    return out;
}

TTableList ReadStoredPairing(const QString& Reply, int32_t MatchId, QStringList& Skipped)
{
    // The lines have the layout of the results of one round.
    TTableList tables;
    for (const auto& line : ReadMatchResults(Reply, MatchId, Skipped)) {
        // The table's number is not set here. NumberTables assigns it from the position when the
        // list is next rebuilt.
        auto t = std::make_unique<Tduizhen>();
        t->blackid = line->blackid;
        t->blackaliasname = line->blackname;
        t->blackscore = line->blackLevelscore;
        t->whiteid = line->whiteid;
        t->whitealiasname = line->whitename;
        t->whitescore = line->whiteLevelscore;
        tables.push_back(std::move(t));
    }
    return tables;
}

// Entry i stands for the level 200 * i, the same step LevelRangeOf computes with, so the two must
// change together. The lower choice has the entries 0 to 30; the upper one has the additional
// entry 31, which has no ceiling of its own.
QStringList LevelChoiceTexts(bool Upper)
{
    QStringList texts;
    for (int i = 0; i <= 30; ++i)
        texts << LevelTextShort(200 * i);
    if (Upper)
        texts << QStringLiteral("顶阶");
    return texts;
}

TLevelRange LevelRangeOf(int LowEntry, int HighEntry)
{
    // An entry covers a band of 200 levels, and the upper bound takes in its whole band. Entries
    // 16 and 30 give 3200 to 6199; entry 31 as the upper one gives 9999.
    const auto top = [](int Entry) { return Entry >= 31 ? 9999 : 200 * Entry + 199; };
    // Choices made in the wrong order are swapped instead of giving an empty range: a low entry of
    // 5 with a high entry of 3 gives 600 to 1199.
    if (HighEntry < LowEntry)
        return {200 * HighEntry, top(LowEntry)};
    return {200 * LowEntry, top(HighEntry)};
}

// Highest level first. The sort is stable, so players of equal level keep their order and rows do
// not jump about when a list is sorted again.
void SortPlayers(TPlayerList& Players)
{
    std::stable_sort(Players.begin(), Players.end(),
                     [](const auto& A, const auto& B) { return A->levelscore > B->levelscore; });
}

// ----- the three lists

void TPairingLists::Clear()
{
    duizhenList.clear();
    cansaiStudentList.clear();
    allStudentList.clear();
    // The three remembered pointers are plain pointers to records the lists own. Whatever destroys
    // a record must reset the pointer to it, or a later click would work on freed memory.
    LastClickAllStudentPlayer = nullptr;
    LastClickCansaiStudentPlayer = nullptr;
    LastClickDuizhen = nullptr;
}

bool TPairingLists::IsEntrant(int32_t Id) const
{
    return std::any_of(cansaiStudentList.begin(), cansaiStudentList.end(),
                       [Id](const auto& P) { return P->id == Id; });
}

bool TPairingLists::IsSchoolStudent(int32_t Id) const
{
    return std::any_of(allStudentList.begin(), allStudentList.end(),
                       [Id](const auto& P) { return P->id == Id; });
}

// Gives the position in duizhenList counted from 0, not the table number shown, which is one
// higher; -1 means not seated.
int TPairingLists::TableOfPlayer(int32_t Id) const
{
    // An empty seat also holds -1, so without this test the search would "find" a nobody at the
    // first table with a free seat.
    if (Id == -1)
        return -1;
    for (size_t i = 0; i < duizhenList.size(); ++i)
        if (duizhenList[i]->blackid == Id || duizhenList[i]->whiteid == Id)
            return int(i);
    return -1;
}

// Replaces the school list with copies of the players, leaving out those who are already entrants.
// Seated players are not looked for here; DropSeatedStudents takes them out when SetTables runs
// afterwards. The old records are destroyed, so rows showing them must be gone before the call.
void TPairingLists::SetSchoolStudents(const std::vector<TbisaiPlayer>& Players)
{
    LastClickAllStudentPlayer = nullptr;
    allStudentList.clear();
    for (const TbisaiPlayer& p : Players) {
        if (IsEntrant(p.id))
            continue;
        auto copy = std::make_unique<TbisaiPlayer>(p);
        copy->isSelected = false;
        allStudentList.push_back(std::move(copy));
    }
    SortPlayers(allStudentList);
}

// Takes over the tables and frees the old ones, then removes everyone seated from the school list.
// Rows of both lists must be cleared beforehand, since they point at the records.
void TPairingLists::SetTables(TTableList Tables)
{
    LastClickDuizhen = nullptr;
    duizhenList = std::move(Tables);
    DropSeatedStudents();
}

void TPairingLists::DropSeatedStudents()
{
    std::erase_if(allStudentList, [this](const auto& P) {
        if (TableOfPlayer(P->id) < 0)
            return false;
        // The remembered player is forgotten before the erase destroys him.
        if (LastClickAllStudentPlayer == P.get())
            LastClickAllStudentPlayer = nullptr;
        return true;
    });
}

namespace {

// The selection rules of a mouse-up over List; Counts tells which players the rules touch.
void clickPlayer(TPlayerList& List, TbisaiPlayer* Clicked, TSelectKey Key, TbisaiPlayer*& Last,
                 const std::function<bool(const TbisaiPlayer&)>& Counts)
{
    // An empty Counts means that the rules touch everybody.
    const auto counts = [&](const TbisaiPlayer& P) { return !Counts || Counts(P); };
    const auto indexOf = [&](const TbisaiPlayer* P) {
        for (size_t i = 0; i < List.size(); ++i)
            if (List[i].get() == P)
                return int(i);
        return -1;
    };
    const int clicked = indexOf(Clicked);
    // A player who is no longer in the list changes nothing.
    if (clicked < 0)
        return;
    switch (Key) {
    case TSelectKey::None:
        // A plain click first clears the players who count and then flips the clicked one. A
        // clicked player who counts therefore ends up selected even if he was selected before;
        // Ctrl is the way to deselect one player.
        for (const auto& p : List)
            if (counts(*p))
                p->isSelected = false;
        Clicked->isSelected = !Clicked->isSelected;
        Last = Clicked;
        break;
    case TSelectKey::Ctrl:
        Clicked->isSelected = !Clicked->isSelected;
        Last = Clicked;
        break;
    case TSelectKey::Shift: {
        // Shift selects the stretch between the remembered and the clicked player, whichever comes
        // first: remembered 5 and clicked 2 select 2 to 5. Without a remembered player it starts
        // at the top of the list. It only adds to the selection, and it leaves Last alone, so a
        // second Shift click measures from the same player.
        const int last = Last ? indexOf(Last) : -1;
        const int from = last < 0 ? 0 : std::min(last, clicked);
        const int to = last < 0 ? clicked : std::max(last, clicked);
        for (int i = from; i <= to; ++i)
            if (counts(*List[size_t(i)]))
                List[size_t(i)]->isSelected = true;
        break;
    }
    }
}

} // namespace

// InRange limits which players a plain or a Shift click touches, so selections outside the range
// stay as they are.
void TPairingLists::ClickStudent(TbisaiPlayer* Clicked, TSelectKey Key,
                                 const std::function<bool(const TbisaiPlayer&)>& InRange)
{
    clickPlayer(allStudentList, Clicked, Key, LastClickAllStudentPlayer, InRange);
}

void TPairingLists::ClickEntrant(TbisaiPlayer* Clicked, TSelectKey Key)
{
    clickPlayer(cansaiStudentList, Clicked, Key, LastClickCansaiStudentPlayer, {});
}

namespace {

// Moves the players of From that Take picks into To as unselected copies, except those To
// already holds (Held); a moved player is forgotten when he was the remembered one. To is
// sorted.
void movePlayers(TPlayerList& From, TPlayerList& To, TbisaiPlayer*& Last,
                 const std::function<bool(const TbisaiPlayer&)>& Take,
                 const std::function<bool(int32_t)>& Held)
{
    TPlayerList moved;
    std::erase_if(From, [&](auto& P) {
        if (!Take(*P))
            return false;
        if (Last == P.get())
            Last = nullptr;
        moved.push_back(std::move(P));
        return true;
    });
    // Held is asked after each addition, so it also catches a second copy of the same id among the
    // moved players. Those who are held already are left in moved and destroyed with it; they do
    // not go back to From.
    for (auto& p : moved) {
        if (Held(p->id))
            continue;
        p->isSelected = false;
        To.push_back(std::move(p));
    }
    SortPlayers(To);
}

} // namespace

// Only players who are both selected and shown move. SelectAllStudents marks hidden students as
// well, and this test keeps them in the school list.
void TPairingLists::MoveToEntrants(const std::function<bool(const TbisaiPlayer&)>& Shown)
{
    movePlayers(
        allStudentList, cansaiStudentList, LastClickAllStudentPlayer,
        [&](const TbisaiPlayer& P) { return P.isSelected && (!Shown || Shown(P)); },
        [this](int32_t Id) { return IsEntrant(Id); });
}

// With All the selection is ignored and the entrants list ends up empty. Seated players are not
// among the entrants, so they keep their tables.
void TPairingLists::MoveToSchool(bool All)
{
    movePlayers(
        cansaiStudentList, allStudentList, LastClickCansaiStudentPlayer,
        [All](const TbisaiPlayer& P) { return All || P.isSelected; },
        [this](int32_t Id) { return IsSchoolStudent(Id); });
}

void TPairingLists::SelectAllStudents()
{
    for (const auto& p : allStudentList)
        p->isSelected = true;
}

void TPairingLists::SelectAllEntrants()
{
    for (const auto& p : cansaiStudentList)
        p->isSelected = true;
}

int TPairingLists::SelectedEntrants() const
{
    return int(std::count_if(cansaiStudentList.begin(), cansaiStudentList.end(),
                             [](const auto& P) { return P->isSelected; }));
}

// Builds a new entrant from the data stored at the table, since the original record was destroyed
// when he was seated. An empty seat or somebody who is already an entrant adds nothing. The list
// is not sorted here; ClearSeats does that after its last call.
void TPairingLists::ReturnToEntrants(int32_t Id, const QString& Name, int32_t Level)
{
    if (Id == -1 || IsEntrant(Id))
        return;
    auto p = std::make_unique<TbisaiPlayer>();
    p->id = Id;
    p->aliasname = Name;
    p->levelscore = Level;
    cansaiStudentList.push_back(std::move(p));
}

// Index must be valid. The entrant is destroyed, so references to him end here, and the entrants
// behind him move up by one.
void TPairingLists::TakeEntrant(size_t Index)
{
    if (LastClickCansaiStudentPlayer == cansaiStudentList[Index].get())
        LastClickCansaiStudentPlayer = nullptr;
    cansaiStudentList.erase(cansaiStudentList.begin() + qsizetype(Index));
}

// Copies the player's data into the table, A into the black fields and B into the white ones. The
// table keeps no pointer to him, which lets callers destroy the entrant right after. Whoever sat
// there is overwritten, so a filled seat has to go through ClearSeats first.
void TPairingLists::Seat(Tduizhen& Table, TSeat Seat, const TbisaiPlayer& Player)
{
    if (Seat == TSeat::A) {
        Table.blackid = Player.id;
        Table.blackaliasname = Player.aliasname;
        Table.blackscore = Player.levelscore;
    } else {
        Table.whiteid = Player.id;
        Table.whitealiasname = Player.aliasname;
        Table.whitescore = Player.levelscore;
    }
}

// Empties the seats asked for and sends their players back to the entrants. The result tells
// whether a seat was filled, and with it whether the entrant list has to be redrawn.
bool TPairingLists::ClearSeats(Tduizhen& Table, TSeat Seat)
{
    bool filled = false;
    // Testing for "not B" lets A and Both through; the second block does the same for the other
    // seat.
    if (Seat != TSeat::B && Table.AFilled()) {
        // The player goes back before the fields are cleared, because the fields are the only
        // record of him.
        ReturnToEntrants(Table.blackid, Table.blackaliasname, Table.blackscore);
        Table.blackid = -1;
        Table.blackaliasname.clear();
        Table.blackscore = 0;
        filled = true;
    }
    if (Seat != TSeat::A && Table.BFilled()) {
        ReturnToEntrants(Table.whiteid, Table.whitealiasname, Table.whitescore);
        Table.whiteid = -1;
        Table.whitealiasname.clear();
        Table.whitescore = 0;
        filled = true;
    }
    SortPlayers(cansaiStudentList);
    return filled;
}

// The players return to the entrants before the table is destroyed. A pointer that is not in the
// list is ignored. The tables behind it keep their old numbers until the next NumberTables, which
// RebuildTableList calls.
void TPairingLists::DeleteTable(Tduizhen* Table)
{
    const auto it = std::find_if(duizhenList.begin(), duizhenList.end(),
                                 [Table](const auto& T) { return T.get() == Table; });
    if (it == duizhenList.end())
        return;
    ClearSeats(**it, TSeat::Both);
    if (LastClickDuizhen == Table)
        LastClickDuizhen = nullptr;
    duizhenList.erase(it);
}

// Leaves at most one table selected and remembers it. InsertTable and SeatRemembered take the
// remembered table as their place to work.
void TPairingLists::ClickTable(Tduizhen* Table, bool Right)
{
    for (const auto& t : duizhenList)
        t->isSelected = false;
    Table->isSelected = Right ? true : !Table->isSelected;
    LastClickDuizhen = Table;
}

// Tops the list up to Count tables and removes none: with 5 tables, a count of 8 adds 3 blank ones
// and a count of 4 adds nothing. Pairings already made stay.
void TPairingLists::GenerateTables(int Count)
{
    while (int(duizhenList.size()) < Count)
        duizhenList.push_back(std::make_unique<Tduizhen>());
    NumberTables();
}

void TPairingLists::AppendTable()
{
    for (const auto& t : duizhenList)
        t->isSelected = false;
    duizhenList.push_back(std::make_unique<Tduizhen>());
    duizhenList.back()->isSelected = true;
    LastClickDuizhen = duizhenList.back().get();
    NumberTables();
}

bool TPairingLists::InsertTable()
{
    // The new table goes in front of the remembered one. With no table remembered nothing changes
    // and the caller asks the user to choose a place.
    const auto it = std::find_if(duizhenList.begin(), duizhenList.end(),
                                 [this](const auto& T) { return T.get() == LastClickDuizhen; });
    if (!LastClickDuizhen || it == duizhenList.end())
        return false;
    for (const auto& t : duizhenList)
        t->isSelected = false;
    auto table = std::make_unique<Tduizhen>();
    table->isSelected = true;
    // The pointer is read before the move, which leaves table empty. The new table becomes the
    // remembered one, so a further insert goes in front of it.
    LastClickDuizhen = table.get();
    duizhenList.insert(it, std::move(table));
    NumberTables();
    return true;
}

void TPairingLists::ClearAllSeats()
{
    for (const auto& t : duizhenList)
        ClearSeats(*t, TSeat::Both);
}

void TPairingLists::RemoveBlankTables()
{
    std::erase_if(duizhenList, [this](const auto& T) {
        if (!T->Blank())
            return false;
        // As in DeleteTable, the remembered pointer is reset before its table is destroyed.
        if (LastClickDuizhen == T.get())
            LastClickDuizhen = nullptr;
        return true;
    });
    NumberTables();
}

// Numbers follow the position, starting from 1, and close any gaps left by removed tables.
void TPairingLists::NumberTables()
{
    for (size_t i = 0; i < duizhenList.size(); ++i)
        duizhenList[i]->id = int32_t(i + 1);
}

// Seats the remembered entrant at the remembered table. False means that one of them is missing
// and nobody was seated.
bool TPairingLists::SeatRemembered(TSeat Which)
{
    if (!LastClickDuizhen || !LastClickCansaiStudentPlayer)
        return false;
    Tduizhen& table = *LastClickDuizhen;
    // Seating by hand replaces whoever holds the seat; he goes back to the entrants instead of
    // being lost.
    if (Which == TSeat::A ? table.AFilled() : table.BFilled())
        ClearSeats(table, Which);
    // The position is looked up only now, because ClearSeats may have added an entrant and sorted
    // the list. The remembered pointer survives that, since sorting moves the owning pointers and
    // not the players.
    size_t at = 0;
    while (at < cansaiStudentList.size() &&
           cansaiStudentList[at].get() != LastClickCansaiStudentPlayer)
        ++at;
    if (at == cansaiStudentList.size())
        return false;
    if (TableOfPlayer(cansaiStudentList[at]->id) < 0)
        Seat(table, Which, *cansaiStudentList[at]);
    // This also forgets the remembered entrant, so the next seating by hand needs another click
    // first.
    TakeEntrant(at);
    return true;
}

bool TPairingLists::SeatAtRandom(const TRandomSource& Random)
{
    if (duizhenList.empty() || cansaiStudentList.empty())
        return false;
    std::vector<size_t> selected;
    std::vector<std::pair<Tduizhen*, TSeat>> empty;
    // Both lists are collected anew on every pass, as TakeEntrant shifts the positions and a seat
    // may have been filled. Each pass removes one selected entrant, so the loop ends. With 3
    // selected and 2 free seats, two get seats and the third stays selected among the entrants.
    for (;;) {
        selected.clear();
        for (size_t i = 0; i < cansaiStudentList.size(); ++i)
            if (cansaiStudentList[i]->isSelected)
                selected.push_back(i);
        empty.clear();
        for (const auto& t : duizhenList) {
            if (!t->AFilled())
                empty.emplace_back(t.get(), TSeat::A);
            if (!t->BFilled())
                empty.emplace_back(t.get(), TSeat::B);
        }
        if (selected.empty() || empty.empty())
            return true;
        const auto draw = [&Random](size_t Bound) {
            const int32_t v = Random(int32_t(Bound));
            // The source can be supplied from outside, so its value is forced into 0 to Bound - 1
            // before it is used as an index. Bound is at least 1 here because both lists were just
            // found not to be empty.
            return size_t(std::clamp<int32_t>(v, 0, int32_t(Bound) - 1));
        };
        const size_t a = selected[draw(selected.size())];
        const auto [table, seat] = empty[draw(empty.size())];
        // A player already seated elsewhere leaves the entrants without a second seat.
        if (TableOfPlayer(cansaiStudentList[a]->id) < 0)
            Seat(*table, seat, *cansaiStudentList[a]);
        TakeEntrant(a);
    }
}

// Fills free seats table by table, A before B, with the selected entrants in list order. If the
// list is sorted by level and 5000, 4000 and 3000 are selected for two blank tables, the first
// table gets 5000 and 4000 and the second gets 3000 on A.
bool TPairingLists::SeatInOrder()
{
    if (duizhenList.empty() || cansaiStudentList.empty())
        return false;
    const auto firstSelected = [this]() -> int {
        for (size_t i = 0; i < cansaiStudentList.size(); ++i)
            if (cansaiStudentList[i]->isSelected)
                return int(i);
        return -1;
    };
    for (const auto& t : duizhenList) {
        for (TSeat seat : {TSeat::A, TSeat::B}) {
            if (seat == TSeat::A ? t->AFilled() : t->BFilled())
                continue;
            // Searched again for every seat, since TakeEntrant has moved the later entrants up.
            const int at = firstSelected();
            if (at < 0)
                return true;
            if (TableOfPlayer(cansaiStudentList[size_t(at)]->id) < 0)
                Seat(*t, seat, *cansaiStudentList[size_t(at)]);
            TakeEntrant(size_t(at));
        }
    }
    return true;
}

int TPairingLists::FirstBlankTable() const
{
    for (size_t i = 0; i < duizhenList.size(); ++i)
        if (duizhenList[i]->Blank())
            return int(i);
    return -1;
}

// ----- the editor's layer

void TMatchF::BuildPairingEditor()
{
    // A source set earlier is kept, so seating can be made repeatable. The default gives numbers
    // from 0 up to, but not including, Bound.
    if (!PairingRandom)
        PairingRandom = [](int32_t Bound) { return QRandomGenerator::global()->bounded(Bound); };
    PairingTimer = std::make_unique<go::TBoardTimer>(500);
    PairingTimer->OnTimer = [this] {
        // Stopping first makes the timer fire once per opening of the editor.
        PairingTimer->Stop();
        // The students have to come before the pairing: SetTables takes seated players out of the
        // school list, while SetSchoolStudents leaves out entrants only. The other way round,
        // seated students would show up in the school list as well.
        FetchSchoolStudents();
        FetchPairings(NowSchoolGAmeId, NowLunci);
        FPairingNote->hide();
    };

    QWidget* layer = PairingLayer();
    layer->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(layer);
    auto* head = new QHBoxLayout();
    FPairingTitle = new QLabel(layer);
    auto* back = new QPushButton(QStringLiteral("返回"), layer);
    head->addWidget(FPairingTitle, 1);
    head->addWidget(back);
    column->addLayout(head);
    QObject::connect(back, &QPushButton::clicked, this, [this] {
        FPairingLayer->hide();
        FEditorLayer->show();
        FEditorLayer->raise();
    });

    const auto button = [this, layer](const QString& Caption, QBoxLayout* Into,
                                      std::function<void()> Action) {
        auto* b = new QPushButton(Caption, layer);
        Into->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, this, [Action] { Action(); });
        return b;
    };
    // A list area: the panel its control fills and the scroll bar beside it.
    const auto area = [layer](QWidget*& Panel, TScrollBar*& Bar,
                              QPointer<matchcentre::TSelfListView>& List,
                              std::vector<matchcentre::TSelfListItem*>& Rows, int Narrower) {
        auto* box = new QWidget(layer);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        // The callback keeps references to Panel, List and Rows, so the arguments must be members
        // that outlive the box; locals would dangle. It can run before PreparePairingLists has
        // made the list, hence the test.
        Panel = new parts::TResizePanel(box, [&List, &Rows, &Panel, Narrower] {
            if (!List)
                return;
            List->setGeometry(Panel->rect());
            for (matchcentre::TSelfListItem* row : Rows)
                row->SetFWidth(float(Panel->width() - Narrower));
        });
        Bar = new TScrollBar(Qt::Vertical, box);
        // The bar has no size of its own to ask the layout for: it takes the Qt bar's width.
        Bar->setFixedWidth(Bar->Bar()->sizeHint().width());
        line->addWidget(Panel, 1);
        line->addWidget(Bar);
        return box;
    };

    auto* body = new QHBoxLayout();
    column->addLayout(body, 1);

    // The tables, with their buttons on two lines: on one, beside the other lists at the size
    // the main window gives the centre, the buttons would be too narrow for their captions.
    auto* tables = new QVBoxLayout();
    auto* tableButtons = new QHBoxLayout();
    auto* tableButtons2 = new QHBoxLayout();
    FTableCountChoice = new QComboBox(layer);
    for (int n : TableCounts)
        FTableCountChoice->addItem(QStringLiteral("共%1台").arg(n));
    tableButtons->addWidget(FTableCountChoice);
    button(QStringLiteral("一键生成"), tableButtons, [this] {
        // The entries were added in the order of TableCounts, so the entry number is the index. A
        // combo box without a choice reports -1, which is taken as the first entry.
        FPairing.GenerateTables(TableCounts[std::max(0, FTableCountChoice->currentIndex())]);
        RebuildTableList();
    });
    button(QStringLiteral("新增一台"), tableButtons, [this] {
        FPairing.AppendTable();
        RebuildTableList();
        // The rebuild restores the old scroll position, so the bar is moved to the end afterwards
        // to bring the new table into view.
        FTableBar->SetValue(FTableBar->Max());
    });
    button(QStringLiteral("插入一台"), tableButtons, [this] {
        if (!FPairing.InsertTable()) {
            MessageDlg(QStringLiteral("请先选择插入位置!!"), TMsgButtons::OK, PlatformTitle);
            return;
        }
        RebuildTableList();
    });
    button(QStringLiteral("清除所有对阵"), tableButtons2, [this] {
        FPairing.ClearAllSeats();
        RebuildTableList();
        RebuildEntrantList();
    });
    button(QStringLiteral("清除空白台次"), tableButtons2, [this] {
        FPairing.RemoveBlankTables();
        RebuildTableList();
    });
    button(QStringLiteral("上传对阵"), tableButtons2, [this] { UploadPairings(); });
    tables->addLayout(tableButtons);
    tables->addLayout(tableButtons2);
    tables->addWidget(area(FTablePanel, FTableBar, duizhenListView, duizhenItemList, 0), 1);
    body->addLayout(tables, 5);

    // The entrants.
    auto* entrants = new QVBoxLayout();
    auto* entrantHead = new QHBoxLayout();
    FEntrantHead = new QLabel(QStringLiteral("参赛未就位(0人)"), layer);
    FEntrantCount = new QLabel(QStringLiteral("选中人数：0"), layer);
    entrantHead->addWidget(FEntrantHead, 1);
    entrantHead->addWidget(FEntrantCount);
    button(QStringLiteral("全选"), entrantHead, [this] {
        FPairing.SelectAllEntrants();
        RebuildEntrantList();
    });
    entrants->addLayout(entrantHead);
    entrants->addWidget(area(FEntrantPanel, FEntrantBar, cansaiListView, cansaiItemList, 0), 1);
    // The two pairs of seat buttons share one line, whose room is kept while neither is shown:
    // the lists keep their sizes whatever the number of selected entrants.
    auto* seatButtons = new QGridLayout();
    const auto seatButton = [&](const QString& Caption, int Col, std::function<void()> Action) {
        auto* b = new QPushButton(Caption, layer);
        QSizePolicy policy = b->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        b->setSizePolicy(policy);
        seatButtons->addWidget(b, 0, Col);
        QObject::connect(b, &QPushButton::clicked, this, [Action] { Action(); });
        b->hide();
        return b;
    };
    // Rebuilds both lists only when somebody was seated. The button actions capture this helper by
    // value, because it is a local that is gone when the buttons are clicked.
    const auto byHand = [this](TSeat Seat) {
        if (FPairing.SeatRemembered(Seat)) {
            RebuildTableList();
            RebuildEntrantList();
        }
    };
    FSeatOneButtons = {
        seatButton(QStringLiteral("添加到当前台乙位"), 0, [byHand] { byHand(TSeat::B); }),
        seatButton(QStringLiteral("添加到当前台甲位"), 1, [byHand] { byHand(TSeat::A); })};
    // These share the grid cells with the pair above, which works because RebuildEntrantList shows
    // at most one of the pairs.
    FSeatManyButtons = {seatButton(QStringLiteral("随机添加到空位"), 0,
                                   [this] {
                                       if (FPairing.SeatAtRandom(PairingRandom)) {
                                           RebuildTableList();
                                           RebuildEntrantList();
                                       }
                                   }),
                        seatButton(QStringLiteral("顺序添加到空位"), 1, [this] {
                            if (FPairing.SeatInOrder()) {
                                RebuildTableList();
                                RebuildEntrantList();
                            }
                        })};
    entrants->addLayout(seatButtons);
    body->addLayout(entrants, 3);

    // The moves between the entrants and the school.
    auto* moves = new QVBoxLayout();
    moves->addStretch();
    button(QStringLiteral("<<"), moves, [this] {
        // The filter is read at the moment of the click, so the move takes the selected students
        // who are on view now.
        const TLevelRange range = CurrentLevelRange();
        const QString name = FNameFilter->text().trimmed();
        FPairing.MoveToEntrants(
            [&](const TbisaiPlayer& P) { return StudentShown(P, range, name); });
        RebuildStudentList();
        RebuildEntrantList();
    });
    button(QStringLiteral(">>"), moves, [this] {
        FPairing.MoveToSchool(false);
        RebuildStudentList();
        RebuildEntrantList();
    });
    button(QStringLiteral("清除参赛学生"), moves, [this] {
        FPairing.MoveToSchool(true);
        RebuildStudentList();
        RebuildEntrantList();
    });
    moves->addStretch();
    body->addLayout(moves);

    // The school's students.
    auto* school = new QVBoxLayout();
    auto* schoolHead = new QHBoxLayout();
    FStudentHead = new QLabel(QStringLiteral("学校学生(0人)"), layer);
    FStudentCount = new QLabel(QStringLiteral("选中人数：0"), layer);
    schoolHead->addWidget(FStudentHead, 1);
    schoolHead->addWidget(FStudentCount);
    school->addLayout(schoolHead);
    auto* filter = new QHBoxLayout();
    FLowLevelChoice = new QComboBox(layer);
    FLowLevelChoice->addItems(LevelChoiceTexts(false));
    FHighLevelChoice = new QComboBox(layer);
    FHighLevelChoice->addItems(LevelChoiceTexts(true));
    // Entry 31 is the additional top entry, so the filter starts with every level up to 9999.
    FHighLevelChoice->setCurrentIndex(31);
    FNameFilter = new QLineEdit(layer);
    filter->addWidget(FLowLevelChoice);
    filter->addWidget(new QLabel(QStringLiteral("-"), layer));
    filter->addWidget(FHighLevelChoice);
    filter->addWidget(FNameFilter, 1);
    school->addLayout(filter);
    // Connected after the choices are filled and set, so building the controls does not set off
    // redraws.
    const auto redraw = [this] { RebuildStudentList(); };
    QObject::connect(FLowLevelChoice, &QComboBox::currentIndexChanged, this, redraw);
    QObject::connect(FHighLevelChoice, &QComboBox::currentIndexChanged, this, redraw);
    QObject::connect(FNameFilter, &QLineEdit::textChanged, this, redraw);
    school->addWidget(area(FStudentPanel, FStudentBar, allStudentListView, allStudentItemList, 0),
                      1);
    auto* schoolButtons = new QHBoxLayout();
    button(QStringLiteral("刷新学生列表"), schoolButtons, [this] {
        // The remembered student is dropped even if the fetch fails and the old list stays; the
        // next Shift click then selects from the top.
        FPairing.LastClickAllStudentPlayer = nullptr;
        FetchSchoolStudents();
    });
    button(QStringLiteral("选择全部学生"), schoolButtons, [this] {
        // This marks the whole school list, including students the filter hides. The count beside
        // the head covers the shown ones only.
        FPairing.SelectAllStudents();
        RebuildStudentList();
    });
    school->addLayout(schoolButtons);
    body->addLayout(school, 3);

    FPairingNote = new QLabel(QStringLiteral("载入数据中，请稍候。。。"), layer);
    FPairingNote->setAlignment(Qt::AlignCenter);
    FPairingNote->setStyleSheet(QStringLiteral("background: #FFFFE1; border: 1px solid #888;"));
    FPairingNote->hide();
}

void TMatchF::PreparePairingLists()
{
    ClearPairingEditor();
    PrepareList(allStudentListView, FStudentPanel, FStudentBar, {}, nullptr);
    PrepareList(cansaiListView, FEntrantPanel, FEntrantBar, {}, nullptr);
    PrepareList(
        duizhenListView, FTablePanel, FTableBar,
        [](QPainter& Canvas, const QRectF& DST) {
            parts::PaintHeaderCells(Canvas, DST,
                                    {{TableColumns[0], QString()},
                                     {TableColumns[1], QStringLiteral("台次")},
                                     {TableColumns[2], QStringLiteral("甲位")},
                                     {TableColumns[3], QString()},
                                     {TableColumns[4], QStringLiteral("乙位")}});
        },
        nullptr);
    // Without mouse tracking Qt reports moves only while a button is held, and the hand cursor
    // over the clickable columns would not follow the mouse.
    duizhenListView->setMouseTracking(true);
    CurDuizhenColumnSelect = -1;
    for (QPushButton* b : FSeatOneButtons)
        b->hide();
    for (QPushButton* b : FSeatManyButtons)
        b->hide();
}

void TMatchF::ClearPairingEditor()
{
    // The rows go before the records they show.
    for (matchcentre::TSelfListView* view :
         {allStudentListView.data(), cansaiListView.data(), duizhenListView.data()})
        if (view)
            view->ClearAll();
    // The resize callbacks walk these vectors, so they are emptied together with the views.
    allStudentItemList.clear();
    cansaiItemList.clear();
    duizhenItemList.clear();
    FPairing.Clear();
}

void TMatchF::OpenPairingEditor()
{
    FPairingTitle->setText(u'[' + FEditor.Name->text() + QStringLiteral(" 第") +
                           QString::number(NowLunci) + QStringLiteral("轮] 比赛对阵"));
    FEditorLayer->hide();
    LayoutTeacherTab();
    ClearPairingEditor();
    RebuildStudentList();
    RebuildEntrantList();
    RebuildTableList();
    const QString picture = ProgramFolder + QStringLiteral("radiz/cha.png");
    // A missing file leaves a null image; PaintTableRow then draws no cross, but the columns still
    // react to clicks.
    FChaPicture = QFile::exists(picture) ? QImage(picture) : QImage();
    FPairingLayer->show();
    FPairingLayer->raise();
    FSchoolArea->hide();
    FResultView->hide();
    FBaomingPanel->hide();
    // The note takes the middle half of the layer's width: on a layer 800 wide it runs from 200 to
    // 600.
    FPairingNote->setGeometry(QRect(FPairingLayer->width() / 4, FPairingLayer->height() / 2 - 20,
                                    FPairingLayer->width() / 2, 40));
    FPairingNote->show();
    FPairingNote->raise();
    // The fetches wait for the timer instead of running here, which leaves a chance for the layer
    // and its note to be drawn first. Stopping before starting begins a new wait if the editor is
    // opened again while one is running.
    PairingTimer->Stop();
    PairingTimer->Start();
}

void TMatchF::FetchSchoolStudents()
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("getyh.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&sid=") + EncodeQueryValue(QString::number(selfSchoolid)));
    if (!reply)
        return;
    // The page's text is trimmed by the fetch; "ok" alone is an empty school.
    const TStudentsReply read =
        ReadSchoolStudents(*reply == QLatin1String("ok") ? QStringLiteral("ok ") : *reply);
    if (!read.Ok) {
        MessageDlg(QStringLiteral("学生列表获取失败!!"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    for (const QString& why : read.Skipped)
        qWarning("pairing editor: a student is left out: %s", qUtf8Printable(why));
    // The rows hold pointers to the students that SetSchoolStudents is about to destroy, so they
    // go first. The failure paths above return earlier and leave the old list on view.
    allStudentListView->ClearAll();
    allStudentItemList.clear();
    FPairing.SetSchoolStudents(read.Players);
    RebuildStudentList();
}

void TMatchF::FetchPairings(int32_t MatchId, int32_t Round)
{
    const std::optional<QString> reply =
        FetchSchoolPage(QStringLiteral("getbsjg.php?uid=") + EncodeQueryValue(selfUsername) +
                        QStringLiteral("&mid=") + EncodeQueryValue(QString::number(MatchId)) +
                        QStringLiteral("&mlc=") + EncodeQueryValue(QString::number(Round)));
    // No answer or an empty one keeps the tables as they are; nothing is reported to the user.
    if (!reply || reply->isEmpty())
        return;
    QStringList skipped;
    TTableList tables = ReadStoredPairing(*reply, NowSchoolGAmeId, skipped);
    for (const QString& why : skipped)
        qWarning("pairing editor: a table is left out: %s", qUtf8Printable(why));
    // Both lists lose their rows here, because SetTables frees the old tables and also removes
    // seated students from the school list.
    duizhenListView->ClearAll();
    duizhenItemList.clear();
    allStudentListView->ClearAll();
    allStudentItemList.clear();
    FPairing.SetTables(std::move(tables));
    RebuildTableList();
    RebuildStudentList();
}

TLevelRange TMatchF::CurrentLevelRange() const
{
    return LevelRangeOf(std::max(0, FLowLevelChoice->currentIndex()),
                        std::max(0, FHighLevelChoice->currentIndex()));
}

// Both conditions must hold. The name may match anywhere in the alias, upper and lower case are
// told apart, and an empty filter lets every name through.
bool TMatchF::StudentShown(const TbisaiPlayer& Player, const TLevelRange& Range,
                           const QString& Name)
{
    return Range.Contains(Player.levelscore) && (Name.isEmpty() || Player.aliasname.contains(Name));
}

namespace {

TSelectKey selectKey(TShiftState Shift)
{
    // Shift wins when both keys are held.
    if (Shift & Qt::ShiftModifier)
        return TSelectKey::Shift;
    if (Shift & Qt::ControlModifier)
        return TSelectKey::Ctrl;
    return TSelectKey::None;
}

} // namespace

void TMatchF::RebuildPlayerList(matchcentre::TSelfListView* View, QWidget* Panel, TScrollBar* Bar,
                                std::vector<matchcentre::TSelfListItem*>& Rows,
                                const std::vector<TbisaiPlayer*>& Players, bool School)
{
    // The scroll position is saved before the rows are cleared and restored once they are back, so
    // a click does not throw the user to the top of the list.
    const double value = Bar->Value();
    View->ClearAll();
    Rows.clear();
    Rows.reserve(Players.size());
    for (size_t i = 0; i < Players.size(); ++i) {
        // Each row carries a plain pointer to its player, so the list must be rebuilt whenever
        // players are moved or destroyed. The position i is captured for the striped background.
        matchcentre::TSelfListItem* row = parts::AddPaintedRow(
            *View, Players[i], float(Panel->width()), 25,
            [this, View, i](TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST) {
                PaintPlayerRow(*View, Row, i, Canvas, DST);
            });
        row->OnMouseUp = [this, School](TListObject* Sender, TMouseButton, TShiftState Shift, float,
                                        float) {
            // The data comes back as the same type that was stored for the row above, which is
            // what makes the cast valid.
            auto* p = static_cast<TbisaiPlayer*>(static_cast<TCustomSelfListItem*>(Sender)->Data());
            if (School)
                ClickStudentRow(p, Shift);
            else
                ClickEntrantRow(p, Shift);
        };
        Rows.push_back(row);
    }
    View->Repaint();
    Bar->SetValue(value);
}

void TMatchF::ClickStudentRow(TbisaiPlayer* Player, TShiftState Shift)
{
    const TLevelRange range = CurrentLevelRange();
    // The range keeps a click from changing students whose level the filter excludes.
    FPairing.ClickStudent(Player, selectKey(Shift),
                          [range](const TbisaiPlayer& P) { return range.Contains(P.levelscore); });
    RebuildStudentList();
}

void TMatchF::ClickEntrantRow(TbisaiPlayer* Player, TShiftState Shift)
{
    FPairing.ClickEntrant(Player, selectKey(Shift));
    RebuildEntrantList();
}

void TMatchF::RebuildStudentList()
{
    // The filter controls can call this before PreparePairingLists has made the view.
    if (!allStudentListView)
        return;
    const TLevelRange range = CurrentLevelRange();
    const QString name = FNameFilter->text().trimmed();
    std::vector<TbisaiPlayer*> shown;
    int selected = 0;
    for (const auto& p : FPairing.allStudentList) {
        if (!StudentShown(*p, range, name))
            continue;
        shown.push_back(p.get());
        selected += p->isSelected;
    }
    RebuildPlayerList(allStudentListView, FStudentPanel, FStudentBar, allStudentItemList, shown,
                      true);
    // The head and the count describe the students shown, so both change with the filter.
    FStudentHead->setText(QStringLiteral("学校学生(%1人)").arg(shown.size()));
    FStudentCount->setText(QStringLiteral("选中人数：%1").arg(selected));
}

void TMatchF::RebuildEntrantList()
{
    if (!cansaiListView)
        return;
    std::vector<TbisaiPlayer*> all;
    for (const auto& p : FPairing.cansaiStudentList)
        all.push_back(p.get());
    RebuildPlayerList(cansaiListView, FEntrantPanel, FEntrantBar, cansaiItemList, all, false);
    const int selected = FPairing.SelectedEntrants();
    FEntrantHead->setText(QStringLiteral("参赛未就位(%1人)").arg(all.size()));
    FEntrantCount->setText(QStringLiteral("选中人数：%1").arg(selected));
    // One selected entrant brings up the buttons that use the current table, several bring up
    // random and in-order seating, and none hides both pairs.
    for (QPushButton* b : FSeatOneButtons)
        b->setVisible(selected == 1);
    for (QPushButton* b : FSeatManyButtons)
        b->setVisible(selected > 1);
}

void TMatchF::PaintPlayerRow(const matchcentre::TSelfListView& View, TCustomSelfListItem* Row,
                             size_t Position, QPainter& Canvas, const QRectF& DST)
{
    const auto* p = static_cast<const TbisaiPlayer*>(Row->Data());
    if (!p)
        return;
    // Later assignments win: the stripe gives way to the hover colour, and that to the selection
    // colour.
    QColor back = Position % 2 ? QColor::fromRgba(0xFFE6E6E6) : QColor(Qt::white);
    if (Row == View.MouseInItem)
        back = QColor::fromRgba(0xFFDD8866);
    if (p->isSelected)
        back = SelectedColour;
    const std::vector<QRectF> cells = parts::BeginRow(Canvas, DST, View, PlayerColumns, back);
    Canvas.drawText(cells[1], Qt::AlignLeft | Qt::AlignVCenter, p->aliasname);
    Canvas.drawText(cells[2], Qt::AlignLeft | Qt::AlignVCenter,
                    u'[' + LevelTextFull(p->levelscore) + u']');
}

void TMatchF::RebuildTableList()
{
    if (!duizhenListView)
        return;
    // Numbering here covers tables that arrive or disappear without it, such as a fetched pairing
    // or a single deletion.
    FPairing.NumberTables();
    const double value = FTableBar->Value();
    duizhenListView->ClearAll();
    duizhenItemList.clear();
    duizhenItemList.reserve(FPairing.duizhenList.size());
    for (size_t i = 0; i < FPairing.duizhenList.size(); ++i) {
        matchcentre::TSelfListItem* row = parts::AddPaintedRow(
            *duizhenListView, FPairing.duizhenList[i].get(), float(FTablePanel->width()), 30,
            [this, i](TCustomSelfListItem* Row, QPainter& Canvas, const QRectF& DST) {
                PaintTableRow(Row, i, Canvas, DST);
            });
        row->OnMouseUp = [this](TListObject* Sender, TMouseButton Button, TShiftState Shift,
                                float X, float) {
            HandleTableClick(static_cast<TCustomSelfListItem*>(Sender), Button, Shift,
                             TableColumnAt(X));
        };
        row->OnMouseMove = [this](TListObject* Sender, TShiftState, float X, float) {
            TableRowMouseMove(static_cast<TCustomSelfListItem*>(Sender), X);
        };
        duizhenItemList.push_back(row);
    }
    duizhenListView->Repaint();
    FTableBar->SetValue(value);
}

int32_t TMatchF::TableColumnAt(float X) const
{
    return duizhenListView ? parts::ColumnAt(TableColumns, duizhenListView->width(), X) : -1;
}

// Tells which cells act on a click: 0 empties both seats, 3 the A seat, 5 the B seat, and 6
// deletes the table. A cell whose seat is empty is no link. HandleTableClick acts on the same
// numbers, so the two must stay in step.
bool TMatchF::TableLinkAt(const Tduizhen& Table, int32_t Column)
{
    return (Column == 0 && !Table.Blank()) || (Column == 3 && Table.AFilled()) ||
           (Column == 5 && Table.BFilled()) || Column == 6;
}

void TMatchF::TableRowMouseMove(TCustomSelfListItem* Row, float X)
{
    CurDuizhenColumnSelect = TableColumnAt(X);
    const auto* table = static_cast<const Tduizhen*>(Row->Data());
    const bool link = table && TableLinkAt(*table, CurDuizhenColumnSelect);
    duizhenListView->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TMatchF::HandleTableClick(TCustomSelfListItem* Row, TMouseButton Button, TShiftState Shift,
                               int32_t Column)
{
    auto* table = Row ? static_cast<Tduizhen*>(Row->Data()) : nullptr;
    if (!table)
        return;
    CurDuizhenColumnSelect = Column;
    bool seats = false;
    // A right click selects the table whatever column it hits, so it cannot clear a seat or delete
    // anything.
    if (Button == Qt::RightButton) {
        FPairing.ClickTable(table, true);
    } else if (Column == 0) {
        seats = FPairing.ClearSeats(*table, TSeat::Both);
    } else if (Column == 3) {
        seats = FPairing.ClearSeats(*table, TSeat::A);
    } else if (Column == 5) {
        seats = FPairing.ClearSeats(*table, TSeat::B);
    } else if (Column == 6) {
        // The table is destroyed by this call and must not be used below. The entrants are redrawn
        // in any case, since its players have gone back to them.
        FPairing.DeleteTable(table);
        seats = true;
    } else if (!(Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        FPairing.ClickTable(table, false);
    }
    RebuildTableList();
    if (seats)
        RebuildEntrantList();
}

void TMatchF::PaintTableRow(TCustomSelfListItem* Row, size_t Position, QPainter& Canvas,
                            const QRectF& DST)
{
    const auto* t = static_cast<const Tduizhen*>(Row->Data());
    if (!t)
        return;
    QColor back = Position % 2 ? QColor::fromRgba(0xFFE6E6E6) : QColor(Qt::white);
    if (Row == duizhenListView->MouseInItem)
        back = QColor::fromRgba(0xFFDD8866);
    if (t->isSelected)
        back = SelectedColour;
    const std::vector<QRectF> cells =
        parts::BeginRow(Canvas, DST, *duizhenListView, TableColumns, back);
    const auto picture = [&](size_t Column) {
        if (FChaPicture.isNull())
            return;
        const QRectF& c = cells[Column];
        // The picture is 20 by 20, centred across the cell. The offset of 5 centres it vertically
        // in a row 30 high, the height RebuildTableList gives, so a change of row height has to be
        // made here too.
        Canvas.drawImage(QRectF(c.left() + (c.width() - 20) / 2, c.top() + 5, 20, 20), FChaPicture);
    };
    QFont font = Canvas.font();
    const QFontMetricsF metrics(font);
    if (!t->Blank())
        picture(0);
    Canvas.drawText(cells[1], Qt::AlignCenter, QStringLiteral("第 %1 台").arg(t->id));
    if (t->AFilled()) {
        Canvas.drawText(
            cells[2], Qt::AlignLeft | Qt::AlignVCenter,
            FitText(seatText(t->blackaliasname, t->blackscore), metrics, cells[2].width()));
        picture(3);
    }
    if (t->BFilled()) {
        Canvas.drawText(
            cells[4], Qt::AlignLeft | Qt::AlignVCenter,
            FitText(seatText(t->whitealiasname, t->whitescore), metrics, cells[4].width()));
        picture(5);
    }
    // The underline is set after the other cells are drawn, so it marks only the delete link.
    font.setUnderline(true);
    Canvas.setFont(font);
    Canvas.drawText(cells[6], Qt::AlignCenter, QStringLiteral("删除"));
}

// Checks that the match has an id, that there are tables and that none is blank, before it writes
// or posts anything. Each refusal shows its own message and leaves the tables untouched.
void TMatchF::UploadPairings()
{
    if (NowSchoolGAmeId == -1) {
        MessageDlg(QStringLiteral("比赛未在平台备案！新建比赛后，请按 [完成] 按钮上传比赛!!"),
                   TMsgButtons::OK, PlatformTitle);
        return;
    }
    if (FPairing.duizhenList.empty()) {
        MessageDlg(QStringLiteral("请先设置对阵!!"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    if (FPairing.FirstBlankTable() >= 0) {
        MessageDlg(QStringLiteral("请先删除台次中的空白对阵!!"), TMsgButtons::OK, PlatformTitle);
        return;
    }
    // The file and the post carry the same bytes; a file that cannot be replaced fails the
    // upload as the post it prevents, and the tables stay for another try.
    const std::optional<QByteArray> bytes =
        WriteProgramFile(QStringLiteral("dz.txt"), PairingRecord(FPairing.duizhenList));
    const std::optional<QString> reply =
        bytes ? PostEditorFile(QStringLiteral("setbsdz.php"), QStringLiteral("dz.txt"), *bytes,
                               {{QStringLiteral("sid"), QString::number(selfSchoolid)},
                                {QStringLiteral("mlc"), QString::number(NowLunci)}})
              : std::nullopt;
    // Anything starting with "ok" counts as success. A failed write, a missing answer and any
    // other text all end in the same failure message.
    const bool ok = reply && reply->startsWith(QLatin1String("ok"));
    MessageDlg(ok ? QStringLiteral("对阵上传成功!!") : QStringLiteral("对阵上传失败!!"),
               TMsgButtons::OK, PlatformTitle);
}

// Finds a button by its exact caption and gives the first match, or null when there is none.
// Changing a caption therefore breaks callers that look for the old text.
QPushButton* TMatchF::PairingButton(const QString& Caption) const
{
    for (QPushButton* b : FPairingLayer->findChildren<QPushButton*>())
        if (b->text() == Caption)
            return b;
    return nullptr;
}

} // namespace matchcentre
