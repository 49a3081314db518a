// The pairing editor: its opening and the two pages it loads, the level range and the name
// filter of the school list, selection by click, Ctrl and Shift, moving players, the table
// buttons, seating by hand, at random and in order, and the upload of "dz.txt" with its
// refusals.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

#include "client/match/tests/teacherFixture.h"
#include "platform/ui/scrollBar.h"
#include "platform/ui/skin.h"

using namespace teacher_test;
using matchcentre::TbisaiPlayer;
using matchcentre::TPairingLists;
using matchcentre::TSeat;
using matchcentre::TSelectKey;

namespace pairing_test {

// A player of the lists.
std::unique_ptr<TbisaiPlayer> Player(int32_t Id, int32_t Level, bool Selected = false)
{
    // The name follows from the id, as in "p6" for 6, so a test can tell whether a player kept his
    // name on the way through a seat.
    auto p = std::make_unique<TbisaiPlayer>();
    p->id = Id;
    p->aliasname = QStringLiteral("p%1").arg(Id);
    p->levelscore = Level;
    p->isSelected = Selected;
    return p;
}

// The seats of every table as "A/B", "-" for an empty one.
QStringList Seats(const TPairingLists& L)
{
    // Seat A is held in the black fields of a table and seat B in the white ones.
    QStringList out;
    for (const auto& t : L.duizhenList)
        out << (t->AFilled() ? QString::number(t->blackid) : QStringLiteral("-")) + u'/' +
                   (t->BFilled() ? QString::number(t->whiteid) : QStringLiteral("-"));
    return out;
}

// Keeps the order of the list, so comparing the result also checks the sorting.
QList<int32_t> Ids(const matchcentre::TPlayerList& List)
{
    QList<int32_t> ids;
    for (const auto& p : List)
        ids << p->id;
    return ids;
}

// The ids are the table numbers the user sees, and after an insertion or a removal they must run
// from 1 again without gaps.
QList<int32_t> TableIds(const TPairingLists& L)
{
    QList<int32_t> ids;
    for (const auto& t : L.duizhenList)
        ids << t->id;
    return ids;
}

// A random source answering Draws in turn (then 0), keeping the bounds it was asked.
struct TFixedRandom {
    QList<int32_t> Draws;
    // The bounds show how many entrants and empty seats were left at each draw, which the final
    // seats alone would not tell.
    QList<int32_t> Bounds;
    matchcentre::TRandomSource Source()
    {
        // The function refers to this object, which must therefore stay in place as long as the
        // source is in use. A draw is handed out without a check against its bound, so a test has
        // to list numbers below it.
        return [this](int32_t Bound) {
            Bounds << Bound;
            return Draws.isEmpty() ? 0 : Draws.takeFirst();
        };
    }
};

TEST(PairingTexts, TheReadersTakeStudentsAndTheStoredPairing)
{
    // After "ok " the fields come in threes: id, name and level. The second student has the level
    // x, so he goes to Skipped and the reading continues with the next three.
    const auto read = matchcentre::ReadSchoolStudents(
        QStringLiteral("ok 1001`小明`3300`1002`小红`x`2001`张伟`3450` "));
    EXPECT_TRUE(read.Ok);
    ASSERT_EQ(read.Players.size(), 2u);
    EXPECT_EQ(read.Players[1].aliasname, QStringLiteral("张伟"));
    EXPECT_EQ(read.Players[1].levelscore, 3450);
    EXPECT_EQ(read.Skipped.size(), 1) << "the level x";
    EXPECT_FALSE(matchcentre::ReadSchoolStudents(QStringLiteral("fail")).Ok);
    // A school without students is a valid answer, unlike a reply that does not begin with "ok".
    EXPECT_TRUE(matchcentre::ReadSchoolStudents(QStringLiteral("ok ")).Players.empty());

    QStringList skipped;
    // The first field is the match, and the row of match 17 is passed over without being counted
    // as skipped. The last row does belong to match 18 but has x for the id of seat A, so it is
    // the single skipped one.
    const auto tables =
        matchcentre::ReadStoredPairing(QStringLiteral("18`1`1001`小明`0`3300`0`-`0`0`-9\r\n"
                                                      "17`1`1`a`0`1`2`b`0`2`-9\r\n"
                                                      "18`1`0`-`0`0`2001`张伟`0`3450`-9\r\n"
                                                      "18`1`x`-`0`0`2001`张伟`0`3450`-9\r\n"),
                                       18, skipped);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0]->blackid, 1001);
    EXPECT_EQ(tables[0]->blackscore, 3300);
    // The page writes 0 for an empty seat and the lists use -1, so the reader has to translate; an
    // untranslated 0 would pass for a player.
    EXPECT_EQ(tables[0]->whiteid, -1) << "0 is an empty seat";
    EXPECT_EQ(tables[1]->blackid, -1);
    EXPECT_EQ(tables[1]->whitealiasname, QStringLiteral("张伟"));
    EXPECT_EQ(skipped.size(), 1);
}

TEST(PairingTexts, TheLevelRangeTakesEntriesEitherWayRound)
{
    // The cases fit entries of 200 points: entry 13 begins at 13 * 200 = 2600 and entry 15 ends at
    // 15 * 200 + 199 = 3199. The last entry, 31, runs on to 9999.
    const struct {
        int Low, High;
        int32_t From, To;
    } cases[] = {{0, 31, 0, 9999},     // "25级" to "顶阶"
                 {13, 15, 2600, 3199}, // "12级" to "10级"
                 {15, 13, 2600, 3199}, // reversed
                 {30, 30, 6000, 6199},
                 {31 - 1, 0, 0, 6199}};
    for (const auto& c : cases) {
        const matchcentre::TLevelRange r = matchcentre::LevelRangeOf(c.Low, c.High);
        EXPECT_EQ(r.Low, c.From) << c.Low << " " << c.High;
        EXPECT_EQ(r.High, c.To) << c.Low << " " << c.High;
    }
    const QStringList upper = matchcentre::LevelChoiceTexts(true);
    ASSERT_EQ(upper.size(), 32);
    EXPECT_EQ(upper[0], QStringLiteral("25级"));
    EXPECT_EQ(upper[13], QStringLiteral("12级"));
    EXPECT_EQ(upper[30], QStringLiteral("6段"));
    EXPECT_EQ(upper[31], QStringLiteral("顶阶"));
    // Without the argument set, the top entry "顶阶" is left out and 31 texts remain.
    EXPECT_EQ(matchcentre::LevelChoiceTexts(false).size(), 31);
}

TEST(PairingLists, GeneratingInsertingAndRemovingBlankTablesNumberTheTables)
{
    TPairingLists l;
    l.GenerateTables(3);
    l.duizhenList[0]->blackid = 7;
    // The number is a total and not an addition: three tables grow to eight by five blank ones at
    // the end.
    l.GenerateTables(8);
    EXPECT_EQ(TableIds(l), QList<int32_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Seats(l)[0], QStringLiteral("7/-")) << "the tables there stay";
    l.GenerateTables(10);
    l.GenerateTables(8);
    EXPECT_EQ(l.duizhenList.size(), 10u) << "more tables than chosen: nothing changes";

    TPairingLists i;
    i.GenerateTables(4);
    for (int k = 0; k < 4; ++k)
        i.duizhenList[size_t(k)]->blackid = 100 + k;
    EXPECT_FALSE(i.InsertTable()) << "no table remembered";
    i.ClickTable(i.duizhenList[1].get(), false);
    // The blank table goes in before the remembered one and takes over both the selection and the
    // memory. The ids are given out anew, so the old table 2 becomes table 3.
    ASSERT_TRUE(i.InsertTable());
    EXPECT_EQ(Seats(i), QStringList({"100/-", "-/-", "101/-", "102/-", "103/-"}));
    EXPECT_EQ(TableIds(i), QList<int32_t>({1, 2, 3, 4, 5}));
    EXPECT_EQ(i.LastClickDuizhen, i.duizhenList[1].get());
    EXPECT_TRUE(i.duizhenList[1]->isSelected);
    EXPECT_FALSE(i.duizhenList[2]->isSelected);

    // The remembered table is the blank one that goes away here, so the pointer has to be cleared
    // with it or it would point at freed memory.
    i.RemoveBlankTables();
    EXPECT_EQ(Seats(i), QStringList({"100/-", "101/-", "102/-", "103/-"}));
    EXPECT_EQ(TableIds(i), QList<int32_t>({1, 2, 3, 4}));
    EXPECT_EQ(i.LastClickDuizhen, nullptr) << "the deleted table is forgotten";
}

TEST(PairingLists, RandomSeatingFillsEmptySeatsFromTheSelectedEntrants)
{
    TPairingLists l;
    // Player 3 is the one left unselected, which leaves 1, 2, 4, 5 and 6 to be drawn from.
    for (int32_t id = 1; id <= 6; ++id)
        l.cansaiStudentList.push_back(Player(id, 4000 - id * 100, id != 3));
    l.GenerateTables(4);
    TFixedRandom random;
    // Empty seats count as 1A, 1B, 2A and so on. Draws 4 and 7 put player 6 on 4B, 0 and 0 put
    // player 1 on 1A, 2 and 1 put player 5 on 2A, 0 and 4 put player 2 on 4A. The draws are then
    // used up, and two zeros put player 4 on 1B.
    random.Draws = {4, 7, 0, 0, 2, 1, 0, 4};
    ASSERT_TRUE(l.SeatAtRandom(random.Source()));
    // Draws in turn: entrant a of the selected ones, then seat b of the empty ones.
    EXPECT_EQ(random.Bounds, QList<int32_t>({5, 8, 4, 7, 3, 6, 2, 5, 1, 4}));
    EXPECT_EQ(Seats(l), QStringList({"1/4", "5/-", "-/-", "2/6"}));
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({3})) << "the unselected one stays";
    int empty = 0;
    for (const auto& t : l.duizhenList)
        empty += !t->AFilled() + !t->BFilled();
    // Eight seats less five players: 2B, 3A and 3B stay empty.
    EXPECT_EQ(empty, 3);

    const QStringList before = Seats(l);
    ASSERT_TRUE(l.SeatAtRandom(random.Source()));
    EXPECT_EQ(Seats(l), before) << "no selected entrant: nothing changes";

    TPairingLists none;
    none.cansaiStudentList.push_back(Player(1, 1000, true));
    // Having no table is a refusal, while having no selected entrant above still answered true.
    EXPECT_FALSE(none.SeatAtRandom(random.Source())) << "no table";
}

TEST(PairingLists, SequentialSeatingTakesTheStrongestFirstSeatABeforeB)
{
    TPairingLists l;
    l.cansaiStudentList.push_back(Player(30, 3000, true));
    l.cansaiStudentList.push_back(Player(25, 2500, true));
    l.cansaiStudentList.push_back(Player(20, 2000, true));
    l.cansaiStudentList.push_back(Player(10, 1000, false));
    l.GenerateTables(2);
    // The entrants stand with the highest level first, so going through the list in order seats
    // the strongest first. Three selected players fill 1A, 1B and 2A, and the unselected one is
    // passed over.
    ASSERT_TRUE(l.SeatInOrder());
    EXPECT_EQ(Seats(l), QStringList({"30/25", "20/-"}));
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({10}));
}

TEST(PairingLists, ClearingADeletingAndSeatingByHandReturnPlayersSortedByLevel)
{
    TPairingLists l;
    l.cansaiStudentList.push_back(Player(1, 3000));
    l.cansaiStudentList.push_back(Player(2, 1000));
    l.GenerateTables(2);
    l.duizhenList[0]->blackid = 5;
    l.duizhenList[0]->blackscore = 2500;
    l.duizhenList[0]->whiteid = 6;
    l.duizhenList[0]->whitescore = 2000;
    l.duizhenList[0]->whitealiasname = QStringLiteral("p6");

    // The player is rebuilt from the id, name and score of the seat. His 2000 places him between
    // 3000 and 1000, and he comes back unselected.
    EXPECT_TRUE(l.ClearSeats(*l.duizhenList[0], TSeat::B));
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({1, 6, 2}));
    EXPECT_EQ(l.cansaiStudentList[1]->aliasname, QStringLiteral("p6"));
    EXPECT_FALSE(l.cansaiStudentList[1]->isSelected);
    EXPECT_EQ(Seats(l), QStringList({"5/-", "-/-"}));
    EXPECT_FALSE(l.ClearSeats(*l.duizhenList[1], TSeat::Both)) << "nothing to empty";

    // By hand: the remembered entrant into the remembered table; an occupied seat returns
    // its player first.
    EXPECT_FALSE(l.SeatRemembered(TSeat::A)) << "nothing remembered";
    l.ClickTable(l.duizhenList[0].get(), true);
    l.ClickEntrant(l.cansaiStudentList[2].get(), TSelectKey::None); // player 2
    // Seat A still holds player 5. He returns to the entrants with his 2500, between 1 and 6,
    // before player 2 takes the seat.
    ASSERT_TRUE(l.SeatRemembered(TSeat::A));
    EXPECT_EQ(Seats(l), QStringList({"2/-", "-/-"}));
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({1, 5, 6}));
    EXPECT_EQ(l.LastClickCansaiStudentPlayer, nullptr) << "he left the entrants";

    // An entrant already seated leaves the entrants without a second seat.
    l.cansaiStudentList.push_back(Player(2, 1000));
    l.ClickEntrant(l.cansaiStudentList.back().get(), TSelectKey::None);
    // Player 2 already sits on seat A of this table. The call answers true, yet seat B stays empty
    // and just the surplus entry disappears.
    ASSERT_TRUE(l.SeatRemembered(TSeat::B));
    EXPECT_EQ(Seats(l), QStringList({"2/-", "-/-"}));
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({1, 5, 6}));

    // Player 2 goes back with the 1000 that his seat kept, hence to the end. The deleted table was
    // the remembered one, so that pointer is cleared too.
    l.DeleteTable(l.duizhenList[0].get());
    EXPECT_EQ(l.LastClickDuizhen, nullptr);
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({1, 5, 6, 2}));
    ASSERT_EQ(l.duizhenList.size(), 1u);
    l.duizhenList[0]->blackid = 9;
    l.ClearAllSeats();
    EXPECT_EQ(Seats(l), QStringList({"-/-"})) << "the tables stay";
}

TEST(PairingLists, SelectionByClickCtrlAndShiftKeepsToTheLevelRange)
{
    TPairingLists l;
    for (int32_t level : {3500, 3400, 3300, 3200, 3100, 3000})
        l.allStudentList.push_back(Player(level, level));
    // Stands in for the editor's filter: player 3300 is hidden in the middle of the list, where a
    // Shift range has to pass over him.
    const auto inRange = [](const TbisaiPlayer& P) { return P.levelscore != 3300; };
    const auto selected = [&] {
        QList<int32_t> ids;
        for (const auto& p : l.allStudentList)
            if (p->isSelected)
                ids << p->id;
        return ids;
    };
    const auto at = [&](int i) { return l.allStudentList[size_t(i)].get(); };

    // Nothing has been clicked yet, so the range begins at the first row.
    l.ClickStudent(at(4), TSelectKey::Shift, inRange);
    EXPECT_EQ(selected(), QList<int32_t>({3500, 3400, 3200, 3100})) << "from the start";
    at(2)->isSelected = true; // outside the range: a plain click leaves it
    l.ClickStudent(at(1), TSelectKey::None, inRange);
    EXPECT_EQ(selected(), QList<int32_t>({3400, 3300}));
    EXPECT_EQ(l.LastClickAllStudentPlayer, at(1));
    l.ClickStudent(at(5), TSelectKey::Ctrl, inRange);
    EXPECT_EQ(selected(), QList<int32_t>({3400, 3300, 3000}));
    // A second Ctrl click takes the selection away again, but the player is still remembered as
    // the last one clicked.
    l.ClickStudent(at(5), TSelectKey::Ctrl, inRange);
    EXPECT_EQ(l.LastClickAllStudentPlayer, at(5));
    l.ClickStudent(at(0), TSelectKey::None, inRange);
    // The range runs from row 0 to row 3 and passes over the hidden 3300. He appears in the result
    // because he has been selected since the line that set him by hand.
    l.ClickStudent(at(3), TSelectKey::Shift, inRange);
    EXPECT_EQ(selected(), QList<int32_t>({3500, 3400, 3300, 3200}))
        << "from the remembered one to the clicked one";
    l.ClickStudent(at(4), TSelectKey::None, inRange);
    // An empty filter hides nobody, so this range, drawn upwards from row 4 to row 2, takes in
    // 3300 as well.
    l.ClickStudent(at(2), TSelectKey::Shift, {});
    EXPECT_EQ(selected(), QList<int32_t>({3300, 3200, 3100})) << "the other way round";
}

TEST(PairingLists, MovingKeepsAPlayerInOneListOnce)
{
    TPairingLists l;
    l.allStudentList.push_back(Player(1, 3000, true));
    l.allStudentList.push_back(Player(2, 2000, true));
    l.allStudentList.push_back(Player(3, 1000, true));
    l.cansaiStudentList.push_back(Player(2, 2000));
    // Players 1 and 2 pass the filter and leave the school list. Player 2 is already an entrant,
    // so he is not entered twice, and player 3 stays although he is selected.
    l.MoveToEntrants([](const TbisaiPlayer& P) { return P.id != 3; });
    EXPECT_EQ(Ids(l.allStudentList), QList<int32_t>({3})) << "the filter hides 3";
    EXPECT_EQ(Ids(l.cansaiStudentList), QList<int32_t>({1, 2}));
    EXPECT_FALSE(l.cansaiStudentList[0]->isSelected);

    // Puts player 1 into both lists, so that moving him back has to find the double and keep one
    // of them.
    l.allStudentList.push_back(Player(1, 3000));
    l.SelectAllEntrants();
    l.MoveToSchool(false);
    EXPECT_EQ(Ids(l.allStudentList), QList<int32_t>({1, 2, 3}));
    EXPECT_TRUE(l.cansaiStudentList.empty());

    // A stored pairing drops its players from the school list.
    matchcentre::TTableList tables;
    tables.push_back(std::make_unique<matchcentre::Tduizhen>());
    tables[0]->whiteid = 2;
    // The tables are handed over with their ownership. Player 2 sits in one of them and so leaves
    // the school list.
    l.SetTables(std::move(tables));
    EXPECT_EQ(Ids(l.allStudentList), QList<int32_t>({1, 3}));
    EXPECT_EQ(l.TableOfPlayer(2), 0);
    // -1 marks an empty seat, so looking for it must not find a table that has one.
    EXPECT_EQ(l.TableOfPlayer(-1), -1);
}

// The editor of match 18, round 2, in the teacher's tab.
class PairingEditor : public TeacherTab {
protected:
    PairingEditor()
    {
        Teacher({});
        // Forgets the connections made while the tab was set up, so that a test compares the
        // editor's own.
        connectTimeouts.clear();
        frame->Editor().Name->setText(QStringLiteral("预设名单赛"));
        // Random seating draws from the fixture's list of numbers, which makes its result
        // predictable.
        frame->PairingRandom = random.Source();
        // Keeps what was sent and answers from postOk and postReply as they are at that moment, so
        // a test can change the outcome between two uploads.
        frame->SetHttpPost([this](const QString& Url, const QList<THttpFormField>& Fields,
                                  const QList<THttpFormFile>& Files, int32_t, int32_t) {
            postUrl = Url;
            postFields = Fields;
            postFiles = Files;
            THttpReply r;
            r.Ok = postOk;
            r.Body = postReply;
            return r;
        });
        // The six students are not given in the order of their levels. Sorted, they read 2001,
        // 1002, 1001, 2007, 2010, 2013, the order on which the later tests build.
        replies[QStringLiteral("getyh.php")] =
            QStringLiteral("ok 1001`小明`3300`1002`小红`3350`2001`张伟`3450`2007`赵磊`2800`"
                           "2010`吴敏`2600`2013`马超`1200`");
        replies[QStringLiteral("getbsjg.php")] = QString();
    }

    void Open()
    {
        frame->NowSchoolGAmeId = 18;
        frame->NowLunci = 2;
        frame->OpenPairingEditor();
        // The pages are loaded 500 ms after the opening; without this step the lists would still
        // be empty.
        frame->AdvanceTimers(500);
    }
    void Press(const QString& Caption)
    {
        QPushButton* b = frame->PairingButton(Caption);
        // A fatal check leaves just the function it stands in, so a missing button ends Press and
        // the test itself goes on.
        ASSERT_NE(b, nullptr) << Caption.toStdString();
        b->click();
    }
    QList<int32_t> Shown() const
    {
        QList<int32_t> ids;
        // Read from the rows of the view and not from the school list, so the result is what the
        // level range and the name let through.
        for (TCustomSelfListItem* row : frame->StudentItems())
            ids << static_cast<TbisaiPlayer*>(row->Data())->id;
        return ids;
    }

    TFixedRandom random;
    QString postUrl;
    QList<THttpFormField> postFields;
    QList<THttpFormFile> postFiles;
    // These are two separate ways to fail: postOk is the transport and postReply the server's
    // word. An upload succeeds when both are good.
    bool postOk = true;
    QByteArray postReply = "ok";
};

TEST_F(PairingEditor, OpeningLoadsTheStudentsAndTheStoredPairingHalfASecondLater)
{
    // Three of the six students are seated in this reply, and the last seat is empty with the id
    // 0.
    replies[QStringLiteral("getbsjg.php")] =
        QStringLiteral("18`2`1002`小红`0`3350`2013`马超`0`1200`-9\r\n"
                       "18`2`2007`赵磊`0`2800`0`-`0`0`-9");
    frame->Pairing().GenerateTables(3); // an earlier opening's tables
    frame->NowSchoolGAmeId = 18;
    frame->NowLunci = 2;
    frame->OpenPairingEditor();
    EXPECT_EQ(frame->PairingTitle()->text(), QStringLiteral("[预设名单赛 第2轮] 比赛对阵"));
    // The old tables go at once and not when the new ones arrive, so the waiting user does not see
    // the pairing of another round.
    EXPECT_TRUE(frame->Pairing().duizhenList.empty());
    EXPECT_TRUE(frame->PairingLayer()->isVisible());
    EXPECT_FALSE(frame->EditorLayer()->isVisible());
    EXPECT_FALSE(frame->SchoolListArea()->isVisible());
    EXPECT_TRUE(frame->PairingNote()->isVisible());
    EXPECT_EQ(frame->PairingNote()->text(), QStringLiteral("载入数据中，请稍候。。。"));
    // One millisecond short of the delay nothing may have been requested yet; the next step
    // completes it.
    frame->AdvanceTimers(499);
    EXPECT_TRUE(requests.isEmpty());
    frame->AdvanceTimers(1);
    // The students come first, so the stored pairing finds a filled school list from which to drop
    // its players.
    EXPECT_EQ(requests, QStringList({"getyh.php?uid=teacher1&sid=101",
                                     "getbsjg.php?uid=teacher1&mid=18&mlc=2"}));
    EXPECT_EQ(connectTimeouts, QList<int32_t>({2000, 2000}));
    EXPECT_FALSE(frame->PairingNote()->isVisible());
    frame->AdvanceTimers(2000);
    EXPECT_EQ(requests.size(), 2) << "a one-shot";

    EXPECT_EQ(Seats(frame->Pairing()), QStringList({"1002/2013", "2007/-"}));
    EXPECT_EQ(Shown(), QList<int32_t>({2001, 1001, 2010})) << "the seated are dropped";
    EXPECT_EQ(frame->StudentHead()->text(), QStringLiteral("学校学生(3人)"));
    EXPECT_EQ(frame->StudentCount()->text(), QStringLiteral("选中人数：0"));
    EXPECT_EQ(frame->TableItems().size(), 2u);

    Press(QStringLiteral("返回"));
    EXPECT_FALSE(frame->PairingLayer()->isVisible());
    EXPECT_TRUE(frame->EditorLayer()->isVisible());
}

TEST_F(PairingEditor, AStudentsReplyOfAnotherFormIsReportedAndChangesNothing)
{
    Open();
    ASSERT_EQ(Shown().size(), 6);
    // The request succeeds here but its text does not begin with "ok". This is the case that gets
    // a message, and the list on the screen stays.
    replies[QStringLiteral("getyh.php")] = QStringLiteral("fail");
    Press(QStringLiteral("刷新学生列表"));
    EXPECT_EQ(messages.Texts(), QStringList({"学生列表获取失败!!"}));
    EXPECT_EQ(messages.Messages[0].Title, QStringLiteral("平台提示"));
    EXPECT_EQ(Shown().size(), 6);
    // Without an entry the page cannot be fetched at all. The message count stays at the one from
    // before, and the students loaded earlier stay too.
    replies.erase(QStringLiteral("getyh.php"));
    Press(QStringLiteral("刷新学生列表"));
    EXPECT_EQ(messages.Texts().size(), 1) << "a failed request says nothing";
    EXPECT_EQ(Shown().size(), 6);
}

TEST_F(PairingEditor, TheSchoolListFollowsTheLevelRangeAndTheName)
{
    Open();
    EXPECT_EQ(Shown(), QList<int32_t>({2001, 1002, 1001, 2007, 2010, 2013}));
    // The low choice is set above the high one on purpose. Entries 13 and 15 give 2600 to 3199
    // either way round, and student 2010 with 2600 stands exactly on the lower bound.
    frame->LowLevelChoice()->setCurrentIndex(15);  // "10级"
    frame->HighLevelChoice()->setCurrentIndex(13); // "12级"
    EXPECT_EQ(Shown(), QList<int32_t>({2007, 2010})) << "2600 to 3199";
    EXPECT_EQ(frame->StudentHead()->text(), QStringLiteral("学校学生(2人)"));
    // The range is now 3000 and up, which still admits 2001. He is left out by his name, and the
    // spaces around the typed text do not count.
    frame->HighLevelChoice()->setCurrentIndex(31);
    frame->NameFilter()->setText(QStringLiteral(" 小 "));
    EXPECT_EQ(Shown(), QList<int32_t>({1002, 1001}));

    // "选择全部学生" selects the hidden ones too; "<<" moves only the shown ones.
    Press(QStringLiteral("选择全部学生"));
    // Six students are selected, but the label counts those of them that are shown.
    EXPECT_EQ(frame->StudentCount()->text(), QStringLiteral("选中人数：2"));
    Press(QStringLiteral("<<"));
    EXPECT_EQ(Ids(frame->Pairing().cansaiStudentList), QList<int32_t>({1002, 1001}));
    EXPECT_EQ(frame->EntrantHead()->text(), QStringLiteral("参赛未就位(2人)"));
    EXPECT_EQ(frame->StudentHead()->text(), QStringLiteral("学校学生(0人)"));
    frame->NameFilter()->clear();
    frame->LowLevelChoice()->setCurrentIndex(0);
    // With the filters opened, the four who stayed behind come into view, still selected from
    // before.
    EXPECT_EQ(frame->StudentCount()->text(), QStringLiteral("选中人数：4"));
}

TEST_F(PairingEditor, TheSeatButtonsFollowTheNumberOfSelectedEntrants)
{
    Open();
    Press(QStringLiteral("选择全部学生"));
    Press(QStringLiteral("<<"));
    const auto shown = [&](const char* Caption) {
        return frame->PairingButton(QString::fromUtf8(Caption))->isVisible();
    };
    // Moving players clears their selection, so the new entrants start with none selected and
    // neither pair of buttons is offered.
    EXPECT_FALSE(shown("添加到当前台甲位") || shown("随机添加到空位"));
    frame->ClickEntrantRow(frame->Pairing().cansaiStudentList[1].get(), Qt::NoModifier);
    EXPECT_TRUE(shown("添加到当前台甲位") && shown("添加到当前台乙位"));
    EXPECT_FALSE(shown("随机添加到空位"));
    // The plain click remembered row 1, so Shift on row 3 selects rows 1 to 3. From two players
    // on, the buttons for the current table give way to those that fill empty seats.
    frame->ClickEntrantRow(frame->Pairing().cansaiStudentList[3].get(), Qt::ShiftModifier);
    EXPECT_EQ(frame->EntrantCount()->text(), QStringLiteral("选中人数：3"));
    EXPECT_TRUE(shown("随机添加到空位") && shown("顺序添加到空位"));
    EXPECT_FALSE(shown("添加到当前台甲位"));
    Press(QStringLiteral("清除参赛学生"));
    EXPECT_EQ(frame->EntrantHead()->text(), QStringLiteral("参赛未就位(0人)"));
    EXPECT_EQ(frame->EntrantCount()->text(), QStringLiteral("选中人数：0"));
    EXPECT_EQ(Shown().size(), 6);
}

TEST_F(PairingEditor, TableClicksActByButtonAndColumn)
{
    Open();
    Press(QStringLiteral("选择全部学生"));
    Press(QStringLiteral("<<"));
    frame->TableCountChoice()->setCurrentIndex(0); // "共4台"
    Press(QStringLiteral("一键生成"));
    Press(QStringLiteral("全选"));
    Press(QStringLiteral("顺序添加到空位"));
    // Six entrants in the order of their levels fill the first three tables, A before B, and the
    // fourth stays blank.
    EXPECT_EQ(Seats(frame->Pairing()), QStringList({"2001/1002", "1001/2007", "2010/2013", "-/-"}));
    // The row is looked up again at each use, because a click can delete a table and an item kept
    // from before could be stale.
    const auto row = [&](int I) { return frame->TableItems()[size_t(I)]; };

    // Column 5 empties seat B, and its player goes back to the entrants.
    frame->HandleTableClick(row(1), Qt::LeftButton, Qt::NoModifier, 5);
    EXPECT_EQ(Seats(frame->Pairing())[1], QStringLiteral("1001/-"));
    EXPECT_EQ(Ids(frame->Pairing().cansaiStudentList), QList<int32_t>({2007}));
    // Column 0 empties both seats. Students 2001 and 1002 go in ahead of 2007 by their levels.
    frame->HandleTableClick(row(0), Qt::LeftButton, Qt::NoModifier, 0);
    EXPECT_EQ(Ids(frame->Pairing().cansaiStudentList), QList<int32_t>({2001, 1002, 2007}));
    // Column 6 deletes the whole table. Its two players make five entrants, and the blank table
    // behind it moves up to number 3.
    frame->HandleTableClick(row(2), Qt::LeftButton, Qt::NoModifier, 6);
    EXPECT_EQ(Seats(frame->Pairing()), QStringList({"-/-", "1001/-", "-/-"}));
    EXPECT_EQ(TableIds(frame->Pairing()), QList<int32_t>({1, 2, 3}));
    EXPECT_EQ(frame->Pairing().cansaiStudentList.size(), 5u);

    frame->HandleTableClick(row(1), Qt::LeftButton, Qt::NoModifier, 1);
    EXPECT_TRUE(frame->Pairing().duizhenList[1]->isSelected);
    frame->HandleTableClick(row(2), Qt::LeftButton, Qt::ControlModifier, 1);
    EXPECT_FALSE(frame->Pairing().duizhenList[2]->isSelected) << "a key held: no selection";
    // The right button moves the selection from the second table to the third and remembers the
    // new one, which is the place a later insertion would use.
    frame->HandleTableClick(row(2), Qt::RightButton, Qt::NoModifier, 3);
    EXPECT_FALSE(frame->Pairing().duizhenList[1]->isSelected);
    EXPECT_TRUE(frame->Pairing().duizhenList[2]->isSelected);
    EXPECT_EQ(frame->Pairing().LastClickDuizhen, frame->Pairing().duizhenList[2].get());

    messages.Clear();
    // Inserting needs a remembered table, so forgetting it brings up the refusal. Adding at the
    // end needs none and works straight after.
    frame->Pairing().LastClickDuizhen = nullptr;
    Press(QStringLiteral("插入一台"));
    EXPECT_EQ(messages.Texts(), QStringList({"请先选择插入位置!!"}));
    Press(QStringLiteral("新增一台"));
    EXPECT_EQ(TableIds(frame->Pairing()), QList<int32_t>({1, 2, 3, 4}));
    EXPECT_TRUE(frame->Pairing().duizhenList[3]->isSelected);
}

TEST_F(PairingEditor, TheUploadRefusesWhatIsNotAPairingAndWritesDzTxt)
{
    Open();
    // Answers the first message of this attempt. The address is cleared before it, so an empty
    // postUrl afterwards shows that nothing was sent.
    const auto upload = [&] {
        messages.Clear();
        postUrl.clear();
        Press(QStringLiteral("上传对阵"));
        return messages.Texts().value(0);
    };
    // The refusals are met one after another: first a match without an id, then a pairing without
    // tables, then one with a blank table.
    frame->NowSchoolGAmeId = -1;
    EXPECT_EQ(upload(), QStringLiteral("比赛未在平台备案！新建比赛后，请按 [完成] 按钮上传比赛!!"));
    frame->NowSchoolGAmeId = 18;
    EXPECT_EQ(upload(), QStringLiteral("请先设置对阵!!"));
    Press(QStringLiteral("选择全部学生"));
    Press(QStringLiteral("<<"));
    frame->TableCountChoice()->setCurrentIndex(0);
    Press(QStringLiteral("一键生成"));
    frame->ClickEntrantRow(frame->Pairing().cansaiStudentList[0].get(), Qt::NoModifier);
    // Rows 0 to 4 are selected, so five players are seated and 2013 is left over. That gives a
    // table with one player and a blank one.
    frame->ClickEntrantRow(frame->Pairing().cansaiStudentList[4].get(), Qt::ShiftModifier);
    Press(QStringLiteral("顺序添加到空位"));
    // Column 3 empties seat A of the first table, so the file will have to show an empty seat on
    // either side.
    frame->HandleTableClick(frame->TableItems()[0], Qt::LeftButton, Qt::NoModifier, 3);
    EXPECT_EQ(Seats(frame->Pairing()), QStringList({"-/1002", "1001/2007", "2010/-", "-/-"}));
    // The fourth table, with nobody on it, is the reason. Tables with one player pass, as the next
    // upload shows.
    EXPECT_EQ(upload(), QStringLiteral("请先删除台次中的空白对阵!!"));
    EXPECT_TRUE(postUrl.isEmpty());
    EXPECT_EQ(messages.Messages[0].Title, QStringLiteral("平台提示"));

    Press(QStringLiteral("清除空白台次"));
    EXPECT_EQ(TableIds(frame->Pairing()), QList<int32_t>({1, 2, 3}));
    EXPECT_EQ(upload(), QStringLiteral("对阵上传成功!!"));
    // The tables follow one another in a single line, seat A before seat B. A backquote stands
    // after each seat, the last one included, and "-" stands for an empty seat.
    const QByteArray expected = "-`1002`1001`2007`2010`-`\r\n";
    QFile written(folder.path() + QStringLiteral("/dz.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
    EXPECT_EQ(postUrl, QStringLiteral("http://web:80/dudizuzaduz/newbisai/setbsdz.php"));
    QStringList fields;
    for (const THttpFormField& f : postFields)
        fields << f.Name + u'=' + f.Value;
    EXPECT_EQ(fields, QStringList({"uid=teacher1", "mid=18", "sid=101", "mlc=2"}));
    ASSERT_EQ(postFiles.size(), 1);
    EXPECT_EQ(postFiles[0].Name, QStringLiteral("content"));
    EXPECT_EQ(postFiles[0].FileName, QStringLiteral("dz.txt"));
    // The bytes sent must be those written to the disk.
    EXPECT_EQ(postFiles[0].Data, expected);

    // A refused or failed post keeps the pairing for another try.
    postReply = "fail";
    EXPECT_EQ(upload(), QStringLiteral("对阵上传失败!!"));
    // Now the body says "ok" but the transport failed, which has to count as a failure too.
    postOk = false;
    postReply = "ok";
    EXPECT_EQ(upload(), QStringLiteral("对阵上传失败!!"));
    EXPECT_EQ(Seats(frame->Pairing()), QStringList({"-/1002", "1001/2007", "2010/-"}));
}

TEST_F(PairingEditor, RandomSeatingDrawsFromTheInjectedSource)
{
    Open();
    Press(QStringLiteral("选择全部学生"));
    Press(QStringLiteral("<<"));
    frame->TableCountChoice()->setCurrentIndex(0);
    Press(QStringLiteral("一键生成"));
    Press(QStringLiteral("全选"));
    // Entrant 5 is 2013 and seat 7 is 4B; then entrant 0, student 2001, gets 1A. The draws end
    // there, and the zeros that follow seat the others in order from 1B on.
    random.Draws = {5, 7, 0, 0};
    Press(QStringLiteral("随机添加到空位"));
    // The players and the free seats each go down by one per round: 6 and 8, then 5 and 7.
    EXPECT_EQ(random.Bounds.mid(0, 4), QList<int32_t>({6, 8, 5, 7}));
    const QStringList seats = Seats(frame->Pairing());
    EXPECT_EQ(seats[0], QStringLiteral("2001/1002"));
    EXPECT_EQ(seats[3], QStringLiteral("-/2013"));
    EXPECT_TRUE(frame->Pairing().cansaiStudentList.empty());
    EXPECT_EQ(frame->TableItems().size(), 4u);
}

TEST_F(PairingEditor, SelectedTablesAreGoldAndFilledSeatsShowTheCross)
{
    QDir(folder.path()).mkpath(QStringLiteral("radiz"));
    QImage cross(20, 20, QImage::Format_ARGB32);
    // A plain red picture is easy to find by its colour wherever the cross is drawn.
    cross.fill(Qt::red);
    ASSERT_TRUE(cross.save(folder.path() + QStringLiteral("/radiz/cha.png")));
    Open();
    Press(QStringLiteral("一键生成"));
    // Fills seat A of the first table and leaves seat B empty, so one row shows a cross on one
    // side and none on the other.
    frame->Pairing().duizhenList[0]->blackid = 1001;
    frame->HandleTableClick(frame->TableItems()[1], Qt::RightButton, Qt::NoModifier, 1);
    matchcentre::TSelfListView* view = frame->TableListView();
    const QImage shot = view->grab().toImage();
    const auto at = [&](double Fraction, int Y) {
        return shot.pixelColor(int(Fraction * view->width()), Y).rgba();
    };
    // The head is 26 high and a row 30, so 26 + 30 * row + 15 is the middle of a row. The second
    // table has row 1 and would be grey by its place; the selection colour wins.
    EXPECT_EQ(at(0.1, 26 + 30 + 15), 0xFFEFAB28u) << "the selected table";
    EXPECT_EQ(at(0.1, 26 + 90 + 15), 0xFFE6E6E6u) << "an odd row";
    EXPECT_EQ(at(0.1, 26 + 60 + 15), 0xFFFFFFFFu) << "an even row";
    EXPECT_EQ(at(0.03, 26 + 15), QColor(Qt::red).rgba()) << "column 0 of a filled table";
    EXPECT_EQ(at(0.545, 26 + 15), QColor(Qt::red).rgba()) << "seat A filled";
    EXPECT_NE(at(0.855, 26 + 15), QColor(Qt::red).rgba()) << "seat B empty";
    // This samples column 0 in the selected row, where an empty table must not offer the cross.
    EXPECT_NE(at(0.03, 26 + 30 + 15), QColor(Qt::red).rgba()) << "an empty table";
}

} // namespace pairing_test

namespace pairing_test {

// As the program shows it: with the skin's button pictures, at the size the main window gives
// the centre (its width less the navigation bar), every button and choice of the editor shows
// its whole caption, each list has its scroll bar, and the lists keep their sizes while the
// seat buttons change with the number of selected entrants.
TEST_F(PairingEditor, AtTheMainWindowsSizeEveryCaptionFitsAndTheListsStayPut)
{
    // The skin goes onto the disk first, because ApplySkin reads it from this folder.
    QDir(folder.path()).mkpath(QStringLiteral("skin/radiz"));
    for (const char* name : {"button", "button-1", "button-2", "button-3"}) {
        QImage picture(24, 24, QImage::Format_ARGB32);
        picture.fill(Qt::blue);
        ASSERT_TRUE(picture.save(
            folder.filePath(QStringLiteral("skin/radiz/%1.png").arg(QLatin1String(name)))));
    }
    ASSERT_TRUE(ApplySkin(frame.get(), folder.path(), QStringLiteral("radiz")));
    frame->resize(904, 720);
    Open();
    Press(QStringLiteral("选择全部学生"));
    Press(QStringLiteral("<<"));
    Press(QStringLiteral("一键生成"));

    const auto sizes = [&] {
        // Lets pending layout work finish. Without it the lists might still report their sizes
        // from before the buttons changed, and the comparison would prove nothing.
        QCoreApplication::processEvents();
        QList<QSize> out;
        for (QWidget* view : std::initializer_list<QWidget*>{
                 frame->TableListView(), frame->EntrantListView(), frame->StudentListView()})
            out << view->size();
        return out;
    };
    const auto captionsFit = [&](const char* State) {
        for (QWidget* w : frame->PairingLayer()->findChildren<QWidget*>()) {
            QString caption;
            if (auto* b = qobject_cast<QPushButton*>(w))
                caption = b->text();
            else if (auto* c = qobject_cast<QComboBox*>(w))
                caption = c->currentText();
            else
                continue;
            // A hidden widget is passed over, as its width need not be up to date. This is why the
            // check is repeated for each state of the seat buttons.
            if (w->isVisible()) {
                EXPECT_GE(w->width(), w->sizeHint().width())
                    << State << ": " << caption.toStdString();
            }
        }
    };
    // Taken before the first caption check because it also settles the layout, and kept as the
    // measure for the two states that follow.
    const QList<QSize> none = sizes();
    captionsFit("no entrant selected");
    QList<TScrollBar*> bars;
    for (QWidget* w : frame->PairingLayer()->findChildren<QWidget*>())
        if (auto* bar = dynamic_cast<TScrollBar*>(w))
            bars << bar;
    // One bar for each of the three lists: tables, entrants and students.
    ASSERT_EQ(bars.size(), 3);
    for (TScrollBar* bar : bars)
        EXPECT_GE(bar->width(), bar->Bar()->sizeHint().width());

    // One selected entrant swaps in the two buttons for the current table, and this must not push
    // the lists to another size.
    frame->ClickEntrantRow(frame->Pairing().cansaiStudentList[0].get(), Qt::NoModifier);
    ASSERT_TRUE(frame->PairingButton(QStringLiteral("添加到当前台甲位"))->isVisible());
    EXPECT_EQ(sizes(), none) << "one entrant selected";
    captionsFit("one entrant selected");
    // Six selected entrants bring up the other pair of buttons, the last of the three states to
    // compare.
    Press(QStringLiteral("全选"));
    ASSERT_TRUE(frame->PairingButton(QStringLiteral("随机添加到空位"))->isVisible());
    EXPECT_EQ(sizes(), none) << "all entrants selected";
    captionsFit("all entrants selected");
}

} // namespace pairing_test
