#pragma once
// The pairing editor of the control centre: the school's students, the entrants not yet
// seated and the tables of one round of a school match with a preset entrant list. This unit
// holds the records, the readers of the two pages the editor loads, the line of "dz.txt", the
// level range of the school list, and TPairingLists, the three lists with every move,
// selection and seating rule; the frame's part of it (the widgets, drawing, clicks, the
// fetches and the upload) is TMatchF's, in uMatchListPairing.cpp.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace matchcentre {

// A school student or an entrant.
class TbisaiPlayer {
public:
    int32_t id = -1;
    QString aliasname;
    int32_t levelscore = 0;
    bool isSelected = false;
};

// One table of a round: seat A (black) and seat B (white), an id of -1 for an empty seat.
class Tduizhen {
public:
    int32_t id = 0; // the table's number, its position + 1 after every redraw
    int32_t blackid = -1;
    QString blackaliasname;
    int32_t blackscore = 0; // level score
    int32_t whiteid = -1;
    QString whitealiasname;
    int32_t whitescore = 0;
    bool isSelected = false;

    // Reads the fields after the match id of a "getbsjg.php" line: round, seat A's id (0 for
    // none), name, points, level score, seat B's likewise, the result; round, points and
    // result are passed over. A line that does not read raises EConvertError; the table keeps
    // what it held.
    void SetValue(const QStringList& Fields);
    bool AFilled() const { return blackid != -1; }
    bool BFilled() const { return whiteid != -1; }
    bool Blank() const { return !AFilled() && !BFilled(); }
};

using TPlayerList = std::vector<std::unique_ptr<TbisaiPlayer>>;
using TTableList = std::vector<std::unique_ptr<Tduizhen>>;

// The line of "dz.txt": per table seat A's id or "-", "`", seat B's id or "-", "`".
QString PairingRecord(const TTableList& Tables);

// What "getyh.php" answered.
struct TStudentsReply {
    bool Ok = false; // the reply began with "ok "
    std::vector<TbisaiPlayer> Players;
    QStringList Skipped; // why each triple that did not read was left out
};
// "ok " then id "`" name "`" level score "`" triples until the trimmed rest is empty.
TStudentsReply ReadSchoolStudents(const QString& Reply);

// The tables of match MatchId in a "getbsjg.php" reply of one round, in reply order; lines of
// other matches are passed over, a line that does not read is left out and its reason added
// to Skipped.
TTableList ReadStoredPairing(const QString& Reply, int32_t MatchId, QStringList& Skipped);

// The level choices of the school list: "25级" … "6段" (31 entries), the upper one with
// "顶阶" as entry 31.
QStringList LevelChoiceTexts(bool Upper);
// The level scores from Low to High, both included.
struct TLevelRange {
    int32_t Low = 0;
    int32_t High = 9999;
    bool Contains(int32_t Score) const { return Score >= Low && Score <= High; }
};
// Lower entry i gives 200·i, upper entry j 200·j + 199 or 9999 for "顶阶"; reversed entries
// give 200·j to 200·i + 199.
TLevelRange LevelRangeOf(int LowEntry, int HighEntry);

// The keys held at a mouse-up that the selection rules read.
enum class TSelectKey { None, Ctrl, Shift };
// The seats of a table.
enum class TSeat { A, B, Both };

// A uniform draw from 0 to Bound - 1 (Bound > 0).
using TRandomSource = std::function<int32_t(int32_t Bound)>;

// The three lists of the editor and the players and table clicked last; every rule of moving,
// selecting and seating, kept apart from the widgets.
class TPairingLists {
public:
    TPlayerList allStudentList;    // the school's students, strongest first
    TPlayerList cansaiStudentList; // the entrants not yet seated, strongest first
    TTableList duizhenList;        // the tables in order
    TbisaiPlayer* LastClickAllStudentPlayer = nullptr;
    TbisaiPlayer* LastClickCansaiStudentPlayer = nullptr;
    Tduizhen* LastClickDuizhen = nullptr;

    // Empties the three lists and forgets the remembered ones.
    void Clear();

    // Whether a player of that id is an entrant, a school student, or where he sits (-1).
    bool IsEntrant(int32_t Id) const;
    bool IsSchoolStudent(int32_t Id) const;
    int TableOfPlayer(int32_t Id) const;

    // The school list read anew: every player who is not an entrant, unselected, sorted.
    void SetSchoolStudents(const std::vector<TbisaiPlayer>& Players);
    // The tables read anew; every seated player leaves the school list.
    void SetTables(TTableList Tables);
    // Removes every seated player from the school list.
    void DropSeatedStudents();

    // A mouse-up on Clicked of the school list (InRange: the level range) or of the entrants
    // (InRange empty: every player counts).
    void ClickStudent(TbisaiPlayer* Clicked, TSelectKey Key,
                      const std::function<bool(const TbisaiPlayer&)>& InRange);
    void ClickEntrant(TbisaiPlayer* Clicked, TSelectKey Key);

    // "<<": every selected school student that Shown lets through becomes an entrant.
    void MoveToEntrants(const std::function<bool(const TbisaiPlayer&)>& Shown);
    // ">>": every selected entrant goes back to the school list; All: every entrant.
    void MoveToSchool(bool All);
    void SelectAllStudents();
    void SelectAllEntrants();
    int SelectedEntrants() const;

    // Empties Seat of Table, the players returning to the entrants; true when one was seated.
    bool ClearSeats(Tduizhen& Table, TSeat Seat);
    // Returns both players and deletes the table.
    void DeleteTable(Tduizhen* Table);
    // A table click that is not on a picture or "删除": every table deselected (Right: and
    // this one selected), this one toggled otherwise, and remembered.
    void ClickTable(Tduizhen* Table, bool Right);

    // "一键生成": empty tables appended up to Count.
    void GenerateTables(int Count);
    // "新增一台": an empty selected table appended and remembered.
    void AppendTable();
    // "插入一台": an empty selected table before the remembered one, remembered; false
    // without a remembered table.
    bool InsertTable();
    // "清除所有对阵": every seat emptied, the tables kept.
    void ClearAllSeats();
    // "清除空白台次": every table with both seats empty deleted.
    void RemoveBlankTables();
    // Sets every table's id to its position + 1.
    void NumberTables();

    // "添加到当前台甲位" / "添加到当前台乙位" with the remembered table and entrant; false
    // without either.
    bool SeatRemembered(TSeat Seat);
    // "随机添加到空位": while an empty seat and a selected entrant remain, the a-th selected
    // entrant takes the b-th empty seat (seat A before B); false without tables or entrants.
    bool SeatAtRandom(const TRandomSource& Random);
    // "顺序添加到空位": each empty seat in order takes the first selected entrant.
    bool SeatInOrder();

    // The first table whose seats are both empty, or -1.
    int FirstBlankTable() const;

private:
    // Back to the entrants as an unselected copy unless already there (not sorted).
    void ReturnToEntrants(int32_t Id, const QString& Name, int32_t Level);
    // Removes the entrant at Index, forgetting him when remembered.
    void TakeEntrant(size_t Index);
    // Puts Player into Seat (A or B) of Table.
    void Seat(Tduizhen& Table, TSeat Seat, const TbisaiPlayer& Player);
};

// Sorts players by level score, the strongest first (the order CompareNumberStrings gives
// their list texts); equal scores keep their order.
void SortPlayers(TPlayerList& Players);

} // namespace matchcentre
