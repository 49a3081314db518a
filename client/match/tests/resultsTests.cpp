// The results view of a school match: the result lines and their outcome codes, the
// standings with shared ranks, the round choice, the colours of the names, an empty reply,
// and the empty seat the page marks with 0.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "client/match/tests/teacherFixture.h"
#include "platform/ui/scrollBar.h"

using namespace teacher_test;
using matchcentre::Thistory;
using matchcentre::TWinner;

namespace {

// One result line of match Mid.
QString Line(int Mid, int Round, const QString& A, int AId, int APoints, const QString& B, int BId,
             int BPoints, int Result, int ALevel = 3000, int BLevel = 3000)
{
    // The line puts each id before its name, though the parameters take the name first. The
    // chained arg calls fill the lowest marker left each time, so a name must not itself hold a
    // marker such as %5, or a later value would land inside it.
    return QStringLiteral("%1`%2`%3`%4`%5`%6`%7`%8`%9`%10`%11")
        .arg(Mid)
        .arg(Round)
        .arg(AId)
        .arg(A)
        .arg(APoints)
        .arg(ALevel)
        .arg(BId)
        .arg(B)
        .arg(BPoints)
        .arg(BLevel)
        .arg(Result);
}

std::vector<std::unique_ptr<Thistory>> Read(const QStringList& Lines, int Mid = 14)
{
    // Lines the reader rejects are collected here and dropped, so a test using this helper notices
    // a bad line only through the count of games.
    QStringList skipped;
    return matchcentre::ReadMatchResults(Lines.join(QStringLiteral("\r\n")), Mid, skipped);
}

TEST(SchoolMatchResults, APlayersPointsAreHisHighestAndHisNameThatOfHisLatestRound)
{
    // Player 7 has 2 points in both rounds but a new name and level in round 2. Adding the rounds
    // up would give 4 and a tie with 丙; taking the highest leaves 2 and second place.
    const auto games = Read({Line(14, 1, "甲", 7, 2, "乙", 8, 0, 9, 1000),
                             Line(14, 2, "甲甲", 7, 2, "丙", 9, 4, 10, 1400, 2000)});
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0]->lunci, 2) << "the highest round first";
    const auto standings = matchcentre::ComputeStandings(games);
    ASSERT_EQ(standings.size(), 3u);
    // The level is turned into a grade after the name: 2000 reads as 15级, 1400 as 18级, and the
    // default 3000 as 10级 in the tests below.
    EXPECT_EQ(standings[0]->playername, QStringLiteral("丙[15级]"));
    EXPECT_EQ(standings[0]->score, 4);
    EXPECT_EQ(standings[1]->id, 7);
    EXPECT_EQ(standings[1]->score, 2);
    EXPECT_EQ(standings[1]->playername, QStringLiteral("甲甲[18级]"));
    EXPECT_EQ(standings[2]->score, 0);
}

TEST(SchoolMatchResults, EqualPointsShareARankAndTheNextSkips)
{
    // A rank is one more than the number of players with strictly more points. In 10, 8, 8, 5 both
    // eights have one player above them and get 2, and the five has three above and gets 4. The
    // empty list must pass through without a rank.
    const struct {
        std::vector<int32_t> Points;
        std::vector<int32_t> Ranks;
    } cases[] = {{{10, 8, 8, 5}, {1, 2, 2, 4}},
                 {{3, 3, 3}, {1, 1, 1}},
                 {{9, 7, 7, 7, 2, 2, 0}, {1, 2, 2, 2, 5, 5, 7}},
                 {{}, {}}};
    for (const auto& c : cases) {
        std::vector<std::unique_ptr<matchcentre::tPlayer>> list;
        for (int32_t p : c.Points) {
            list.push_back(std::make_unique<matchcentre::tPlayer>());
            list.back()->score = p;
        }
        // Ranks are written into the players in place, and the points here are already in
        // descending order, as the numbering expects them.
        matchcentre::NumberStandings(list);
        std::vector<int32_t> ranks;
        for (const auto& p : list)
            ranks.push_back(p->paiming);
        EXPECT_EQ(ranks, c.Ranks);
    }
}

TEST(SchoolMatchResults, EveryOutcomeCodeHasItsTextAndWinner)
{
    // Codes 0, 1, 11 and -9 are read together with the empty seats. Code 0 is a bye when seat A is
    // empty and black's forfeit otherwise, with B winning both times; code 11 changes its winner
    // with seat A. A draw has its own winner value, distinct from the None of a double forfeit,
    // and codes 5 and 12 give an empty text and no winner.
    const struct {
        int32_t Code;
        bool AEmpty, BEmpty;
        const char* Text;
        TWinner Winner;
    } cases[] = {
        {0, true, false, "轮空", TWinner::B},          {0, false, false, "黑方弃权", TWinner::B},
        {1, false, true, "轮空", TWinner::A},          {1, false, false, "白方弃权", TWinner::A},
        {2, false, false, "双方弃权", TWinner::None},  {3, false, false, "黑中盘胜", TWinner::A},
        {4, false, false, "白中盘胜", TWinner::B},     {6, false, false, "白超时负", TWinner::A},
        {7, false, false, "黑超时负", TWinner::B},     {8, false, false, "和棋", TWinner::Draw},
        {9, false, false, "黑胜", TWinner::A},         {10, false, false, "白胜", TWinner::B},
        {11, true, false, "白方胜", TWinner::B},       {11, false, false, "黑方胜", TWinner::A},
        {-9, true, false, "轮空", TWinner::B},         {-9, false, true, "轮空", TWinner::A},
        {-1, false, false, "双方弃权", TWinner::None}, {5, false, false, "", TWinner::None},
        {12, false, false, "", TWinner::None}};
    for (const auto& c : cases) {
        Thistory h;
        h.matchResult = c.Code;
        // An empty seat is -1 in a record, while the names stay filled, so the id alone marks the
        // seat as empty here.
        h.blackid = c.AEmpty ? -1 : 7;
        h.whiteid = c.BEmpty ? -1 : 8;
        h.blackname = QStringLiteral("黑方");
        h.whitename = QStringLiteral("白方");
        const matchcentre::TOutcome o = matchcentre::OutcomeOf(h);
        EXPECT_EQ(o.Text, QString::fromUtf8(c.Text)) << c.Code;
        EXPECT_EQ(o.Winner, c.Winner) << c.Code;
    }
}

TEST(SchoolMatchResults, ASeatOfIdZeroIsEmptyAndMakesNoStandingsRow)
{
    QStringList skipped;
    // Five lines, each with its own fate: a bye that is kept, a line of match 15 passed over
    // without being reported, an id x5 and a line cut short that are both reported as skipped, and
    // a line with unreadable points that is still kept. The trailing `6 in the last replacement
    // ties it to black's points, since white's 0 is followed by the result code 8.
    const auto games = matchcentre::ReadMatchResults(
        QStringList{Line(14, 1, "-", 0, 0, "乙", 8, 2, 0), Line(15, 1, "外", 3, 2, "人", 4, 0, 9),
                    Line(14, 1, "甲", 7, 2, "丁", 5, 0, 9)
                        .replace(QStringLiteral("`5`丁"), QStringLiteral("`x5`丁")),
                    QStringLiteral("x`1`2"),
                    Line(14, 2, "甲", 7, 0, "丙", 6, 0, 8)
                        .replace(QStringLiteral("`0`3000`6"), QStringLiteral("`分`3000`6"))}
            .join(QStringLiteral("\r\n")),
        14, skipped);
    ASSERT_EQ(games.size(), 2u) << "other matches are passed over, bad lines left out";
    EXPECT_EQ(skipped.size(), 2) << skipped.join(u'\n').toStdString();
    // Round 2 sorts first, so the bye of round 1 is at index 1. Its 0 from the page has become -1
    // in the record.
    EXPECT_EQ(games[1]->blackid, -1);
    EXPECT_TRUE(matchcentre::SeatBlank(games[1]->blackid, games[1]->blackname));
    EXPECT_EQ(games[0]->blackscore, 0) << "points that are no number read as 0";
    const auto standings = matchcentre::ComputeStandings(games);
    QStringList names;
    for (const auto& p : standings)
        names << p->playername;
    // 甲 and 丙 tie at 0 and 甲 comes first although his id is the higher. 丁 is absent because his
    // only line was skipped.
    EXPECT_EQ(names, QStringList({"乙[10级]", "甲[10级]", "丙[10级]"}));
}

class ResultsView : public TeacherTab {
protected:
    void Open(const QStringList& Lines, int Rounds = 3)
    {
        // The click makes the view ask for the results, so the match and the reply must both be in
        // place before it.
        TGameRecord r;
        r.Id = 14;
        r.StartsIn = -(5 * 3600);
        r.Rounds = Rounds;
        Teacher({r});
        replies[QStringLiteral("getbsjg.php")] = Lines.join(QStringLiteral("\r\n"));
        Click(14, 9);
    }
    QList<int> ShownRounds() const
    {
        QList<int> rounds;
        // The cast is unchecked: each row of the result list must carry a Thistory as its data.
        for (TCustomSelfListItem* row : frame->ResultItems())
            rounds << static_cast<const Thistory*>(row->Data())->lunci;
        return rounds;
    }
};

TEST_F(ResultsView, TheRoundChoiceShowsOneRoundAndTheTitleCountsAll)
{
    Open({Line(14, 1, "甲", 7, 2, "乙", 8, 0, 9), Line(14, 2, "甲", 7, 2, "丙", 9, 2, 10),
          Line(14, 2, "乙", 8, 2, "丁", 10, 0, 3), Line(14, 3, "甲", 7, 4, "丁", 10, 0, 9)});
    EXPECT_FALSE(frame->ResultsView()->isHidden());
    EXPECT_EQ(frame->ResultsView()->height(), int(frame->TeacherTab()->height() * 0.8));
    QStringList choices;
    for (int i = 0; i < frame->RoundChoice()->count(); ++i)
        choices << frame->RoundChoice()->itemText(i);
    // The entry for all rounds sits at index 0, so the index of every other entry equals its round
    // number.
    EXPECT_EQ(choices, QStringList({"全部结果", "第1轮", "第2轮", "第3轮"}));
    EXPECT_EQ(ShownRounds(), QList<int>({3, 2, 2, 1}));
    EXPECT_EQ(frame->ResultsViewTitle()->text(), QStringLiteral("比赛结果(4)"));
    EXPECT_EQ(frame->ResultItems()[0]->Height(), 25);
    frame->RoundChoice()->setCurrentIndex(2);
    EXPECT_EQ(ShownRounds(), QList<int>({2, 2}));
    EXPECT_EQ(frame->ResultsViewTitle()->text(), QStringLiteral("比赛结果(4)"));

    EXPECT_FALSE(frame->ResultTableArea()->isHidden());
    EXPECT_TRUE(frame->StandingArea()->isHidden());
    frame->ShowStandings();
    EXPECT_TRUE(frame->ResultTableArea()->isHidden());
    EXPECT_FALSE(frame->StandingArea()->isHidden());
    ASSERT_EQ(frame->StandingItems().size(), 4u);
    // The highest points are 甲 4, 乙 2, 丙 2 and 丁 0, which gives the ranks 1, 2, 2, 4.
    EXPECT_EQ(frame->Standings()[0]->playername, QStringLiteral("甲[10级]"));
    EXPECT_EQ(frame->Standings()[1]->paiming, 2);
    EXPECT_EQ(frame->Standings()[2]->paiming, 2);
    EXPECT_EQ(frame->Standings()[3]->paiming, 4);
    frame->ShowResultTable();
    EXPECT_FALSE(frame->ResultTableArea()->isHidden());
}

TEST_F(ResultsView, AnEmptyReplyShowsTheNoticeAndKeepsThePreviousListsHidden)
{
    Open({Line(14, 1, "甲", 7, 2, "乙", 8, 0, 9)});
    ASSERT_EQ(frame->Results().size(), 1u);
    // A reply of nothing but white space counts as empty.
    replies[QStringLiteral("getbsjg.php")] = QStringLiteral(" \r\n");
    Click(14, 9);
    EXPECT_FALSE(frame->NoResultsNotice()->isHidden());
    EXPECT_EQ(frame->NoResultsNotice()->text(), QStringLiteral("当前没有比赛结果"));
    EXPECT_TRUE(frame->ResultTableArea()->isHidden());
    EXPECT_TRUE(frame->StandingArea()->isHidden());

    // With no reply registered the request fails, and the notice from the empty reply stays up.
    // The one result still held is that of the first reply, which the empty one hid but did not
    // clear.
    replies.erase(QStringLiteral("getbsjg.php"));
    frame->FetchResults(14); // a failed request changes nothing
    EXPECT_FALSE(frame->NoResultsNotice()->isHidden());
    EXPECT_EQ(frame->Results().size(), 1u);
}

// Whether the cell of the row at Position, column Left to Right (fractions), holds a pixel of
// Colour.
bool CellHolds(matchcentre::TSelfListView* View, int Position, double Left, double Right,
               QRgb Colour)
{
    // Rows are 25 pixels high below the first 26, so position 1 covers y from 51 to 75. The list
    // must be scrolled to its top, and the coordinates match the picture at a device pixel ratio
    // of 1. Only an exact colour counts, so blended edges of the letters are ignored.
    const QImage picture = View->grab().toImage();
    const int top = 26 + 25 * Position;
    for (int y = top; y < top + 25; ++y)
        for (int x = int(Left * View->width()); x < int(Right * View->width()); ++x)
            if (picture.pixel(x, y) == Colour)
                return true;
    return false;
}

TEST_F(ResultsView, TheWinnersNameIsRedADrawsGreenAndAnEmptySeatBlank)
{
    Open({Line(14, 3, "-", 0, 0, "乙", 8, 2, 0), Line(14, 2, "甲", 7, 1, "丙", 9, 1, 8),
          Line(14, 1, "甲", 7, 0, "丙", 9, 0, 2)});
    matchcentre::TSelfListView* view = frame->ResultListView();
    // The column fractions need a laid-out view; on a very narrow one they would span too few
    // pixels to hold a name.
    ASSERT_GT(view->width(), 300);
    // The alpha byte is part of the comparison, so each colour is given as fully opaque.
    constexpr QRgb red = 0xFFFF3333, green = 0xFF006400, black = 0xFF000000;
    // Code 0 with seat A empty: a bye, seat B the winner.
    EXPECT_FALSE(CellHolds(view, 0, 0.1, 0.35, red));
    EXPECT_FALSE(CellHolds(view, 0, 0.1, 0.35, black)) << "the empty seat is blank";
    EXPECT_TRUE(CellHolds(view, 0, 0.45, 0.7, red));
    EXPECT_EQ(matchcentre::OutcomeOf(*frame->Results()[0]).Text, QStringLiteral("轮空"));
    EXPECT_TRUE(CellHolds(view, 1, 0.1, 0.35, green));
    EXPECT_TRUE(CellHolds(view, 1, 0.45, 0.7, green));
    EXPECT_TRUE(CellHolds(view, 2, 0.1, 0.35, black)) << "a double forfeit's names are black";
    EXPECT_FALSE(CellHolds(view, 2, 0.1, 0.35, red));
    EXPECT_EQ(frame->Standings().size(), 3u) << "the empty seat has no standings row";
}

TEST_F(ResultsView, TheScrollPositionSurvivesARebuild)
{
    QStringList lines;
    // Eighty rows of 25 pixels make 2000, enough to need scrolling. The rounds cycle through 1 to
    // 3, matching the default of Open, and the ids 100 to 179 and 500 to 579 never overlap.
    for (int i = 0; i < 80; ++i)
        lines << Line(14, 1 + i % 3, QStringLiteral("甲%1").arg(i), 100 + i, i,
                      QStringLiteral("乙"), 500 + i, 0, 9);
    Open(lines);
    TScrollBar* bar = frame->ResultBar();
    ASSERT_GT(bar->Max(), 100);
    bar->SetValue(300);
    // The list is rebuilt from the results already held, without a new request, and the bar must
    // neither jump back to the top nor move.
    frame->RebuildResultList();
    EXPECT_EQ(bar->Value(), 300);
}

} // namespace
