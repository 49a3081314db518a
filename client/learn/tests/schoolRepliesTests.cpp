// The school homework's problem list and wrong-answer lines, and the exercise pages' set
// list, id list and problem text, with where the cropped board stands: read without a frame.
#include <gtest/gtest.h>

#include "client/learn/xitiReplies.h"
#include "client/learn/zuoyeReplies.h"

namespace {

using namespace learn;

// The reply is groups of three fields split by backquotes, and the id is the middle one. A group
// counts as soon as its id is there: the text cut after 1002 has five fields and still gives both
// ids. The word kong and a blank reply both mean an empty list.
TEST(SchoolHomework, ProblemListGivesEverySecondOfThreeFields)
{
    struct Case {
        const char* Name;
        QString Text;
        QStringList Ids;
    };
    const Case cases[] = {
        {"three problems", QStringLiteral("1`1001`a`2`1002`b`3`1003`c`"), {"1001", "1002", "1003"}},
        {"no closing backquote", QStringLiteral("1`1001`a`2`1002`b"), {"1001", "1002"}},
        {"a last group cut after its id", QStringLiteral("1`1001`a`2`1002"), {"1001", "1002"}},
        {"kong", QStringLiteral(" kong\r\n"), {}},
        {"blank", QStringLiteral("  "), {}},
        {"an id that is no number is passed over", QStringLiteral("1`x9`a`2`1002`b`"), {"1002"}},
        {"one field", QStringLiteral("1"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSchoolProblems(c.Text), c.Ids) << c.Name;
}

TEST(SchoolHomework, WrongAnswerLinesAndTheirMoves)
{
    // The blank line between the two records must not become a record. The first record also has a
    // fifth field and a space before it, neither of which may reach Line; the second has spaces
    // round its id.
    const QStringList lines =
        CuotiLines(QStringLiteral("x`1002`2`B[PD]W[QC] `more\r\n\r\nx` 1004 `4`B[CC]\r\n"));
    ASSERT_EQ(lines.size(), 2);
    const TCuotiRecord first = ReadCuotiRecord(lines[0]);
    EXPECT_EQ(first.RecordId, QStringLiteral("1002"));
    EXPECT_EQ(first.Number, QStringLiteral("2"));
    EXPECT_EQ(first.Line, QStringLiteral("B[PD]W[QC]"));
    EXPECT_EQ(ReadCuotiRecord(lines[1]).RecordId, QStringLiteral("1004"));
    // A record cut after its id still gives the id and leaves the other fields empty, so code that
    // uses Line has to allow for an empty one.
    const TCuotiRecord cut = ReadCuotiRecord(QStringLiteral("x`1005"));
    EXPECT_EQ(cut.RecordId, QStringLiteral("1005"));
    EXPECT_TRUE(cut.Number.isEmpty());
    EXPECT_TRUE(cut.Line.isEmpty());

    // Each move gets a semicolon of its own, which the input does not have. In the second text the
    // extra bracket adds no move, and the last move is dropped because its bracket is not closed.
    EXPECT_EQ(LineMoves(QStringLiteral("B[PD]W[QC]")), QStringList({"B[PD];", "W[QC];"}));
    EXPECT_EQ(LineMoves(QStringLiteral("B[PD]]W[QC")), QStringList({"B[PD];"}));
    EXPECT_TRUE(LineMoves(QStringLiteral("nothing")).isEmpty());
}

TEST(ExerciseProblem, SetsAndIdsComeInTheirPairsAndFields)
{
    const TXitiSetList sets = ReadXitiSets(QStringLiteral("死活入门`12`手筋练习`13`"));
    ASSERT_EQ(sets.Rows.size(), 2u);
    EXPECT_EQ(sets.Rows[0].Title, QStringLiteral("死活入门"));
    EXPECT_EQ(sets.Rows[0].Id, 12);
    EXPECT_EQ(sets.Rows[1].Id, 13);
    // Two pieces are unusable here, the pair with the id x and the last title without an id, yet
    // Skipped is 1: just one of them is counted.
    const TXitiSetList bad = ReadXitiSets(QStringLiteral("甲`x`乙`7`丙"));
    ASSERT_EQ(bad.Rows.size(), 1u);
    EXPECT_EQ(bad.Rows[0].Title, QStringLiteral("乙"));
    EXPECT_EQ(bad.Skipped, 1);
    EXPECT_TRUE(ReadXitiSets(QStringLiteral(" \r\n")).Rows.empty());

    // Empty fields and fields that are no number drop out, and the order of the others stays.
    EXPECT_EQ(ReadXitiIds(QStringLiteral("31``32`x`33`")), QStringList({"31", "32", "33"}));
    EXPECT_TRUE(ReadXitiIds(QString()).isEmpty());
}

TEST(ExerciseProblem, TheTextGivesTheSizeAndTheRecordOrNothing)
{
    // The wrapper puts a space before the record, and Record must come back without it.
    const QString record = QStringLiteral("B[DDEE]W[CC];B[DC];");
    const QString good = QStringLiteral("<Qipu size=\"19\" kind=\"1\">\r\n<Steps>\r\n<![CDATA[ ") +
                         record + QStringLiteral("]]></Steps></Qipu>");
    const TXitiProblem p = ReadXitiProblem(good);
    EXPECT_TRUE(p.Ok);
    EXPECT_EQ(p.BoardSize, 19);
    EXPECT_EQ(p.Record, record);

    struct Case {
        const char* Name;
        QString Text;
    };
    // Each text breaks one condition, and one is enough to refuse the problem. For the size, 1 and
    // 22 are refused while 13 and 19 are read.
    const Case bad[] = {
        {"no size", QStringLiteral("<Steps> <![CDATA[ B[DD];]]>")},
        {"size no number", QStringLiteral("size=\"ab\" <Steps> <![CDATA[ B[DD];]]>")},
        {"size 1", QStringLiteral("size=\"1\" <Steps> <![CDATA[ B[DD];]]>")},
        {"size 22", QStringLiteral("size=\"22\" <Steps> <![CDATA[ B[DD];]]>")},
        {"no closing quote", QStringLiteral("size=\"19")},
        {"no steps", QStringLiteral("size=\"19\" <![CDATA[ B[DD];]]>")},
        {"no cdata", QStringLiteral("size=\"19\" <Steps> B[DD];]]>")},
        {"no end", QStringLiteral("size=\"19\" <Steps> <![CDATA[ B[DD];")},
    };
    for (const Case& c : bad)
        EXPECT_FALSE(ReadXitiProblem(c.Text).Ok) << c.Name;
    EXPECT_EQ(ReadXitiProblem(QStringLiteral("size=\" 13 \"<Steps> <![CDATA[ x]]>")).BoardSize, 13);
}

TEST(ExerciseProblem, FitBoardShowsTheStonesCorner)
{
    // The side of the square area that the board is fitted into. Side is the whole board's side,
    // so it may exceed the area, and X and Y then move the unwanted part out of it.
    const double s = 660;
    struct Case {
        const char* Name;
        int32_t N, Left, Top, Right, Bottom;
        double Side, X, Y;
    };
    // In numbers, the upper left case gives 660 / 11 * 18 = 1080 from the origin. The lower right
    // gives 1320 at 660 - 1320 = -660, which puts the board's far edges on the area's. The last
    // gives 594 at 66.
    const Case cases[] = {
        {"13 lines fill the square", 13, 2, 2, 5, 5, s, 0, 0},
        {"no stones fill the square", 19, -1, -1, -1, -1, s, 0, 0},
        {"upper left corner", 19, 3, 2, 8, 6, s / 11 * 18, 0, 0},
        {"lower right corner", 19, 14, 14, 18, 18, 2 * s, -s, -s},
        {"the whole board", 19, 1, 1, 19, 19, s / 20 * 18, s - s / 20 * 18, s - s / 20 * 18},
    };
    for (const Case& c : cases) {
        const TBoardFit f = FitBoard(c.N, c.Left, c.Top, c.Right, c.Bottom, s);
        EXPECT_NEAR(f.Side, c.Side, 1e-9) << c.Name;
        EXPECT_NEAR(f.X, c.X, 1e-9) << c.Name;
        EXPECT_NEAR(f.Y, c.Y, 1e-9) << c.Name;
    }
}

} // namespace
