// The judging and scoring rules of the homework pages, as tables.
#include <gtest/gtest.h>

#include "client/learn/zuoyeRules.h"

namespace {

using namespace learn;

// The end type matters only for the word "1": type 1 makes it right, type 3 wrong, 0 and 2 leave
// it open. "NULL" is wrong with end type 0 as well as 1, and the other words give no verdict even
// with end type 1.
TEST(ZuoyeRules, TheMoveRuleReadsNullOneAndTheEndType)
{
    struct Case {
        const char* Word;
        int32_t EndType;
        TVerdict Expected;
    };
    const Case cases[] = {
        {"909 3", 1, TVerdict::None},    {"908 x", 3, TVerdict::None}, {"NULL", 0, TVerdict::Wrong},
        {"NULL", 1, TVerdict::Wrong},    {"1", 0, TVerdict::None},     {"1", 1, TVerdict::Right},
        {"1", 2, TVerdict::None},        {"1", 3, TVerdict::Wrong},    {"99", 1, TVerdict::None},
        {"BLACKD 2", 1, TVerdict::None}, {"909", 1, TVerdict::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveRule(QString::fromUtf8(c.Word), c.EndType), c.Expected)
            << c.Word << " " << c.EndType;
}

TEST(ZuoyeRules, TheHomeworkJudgeLetsACommentDecide)
{
    const QString right = QStringLiteral("恭喜你，答对了!");
    const QString wrong = QStringLiteral("很抱歉,你答错了!");
    // MemoText is compared only where Memo is true. In the other rows it is a filler.
    struct Case {
        QString Word, Comment;
        int32_t EndType;
        QString Left; // the word afterwards
        bool Memo;    // the memo changes
        QString MemoText;
        int32_t Status;
    };
    // With both an apology and a congratulation in the comment, the congratulation wins and the
    // status is hsRight. The comment " 好棋 " keeps its blanks in the word and the memo, and it
    // turns a "1" with end type 1, right by itself, into hsNotAnswered.
    const Case cases[] = {
        // A click outside the tree without a comment is wrong.
        {"NULL", "", 0, wrong, true, wrong, hsWrong},
        // The end of a right line.
        {"1", "", 1, right, true, right, hsRight},
        // A move that ends nothing changes nothing.
        {"1", "", 0, "1", false, "", hsNotAnswered},
        {"1", "", 3, wrong, true, wrong, hsWrong},
        // The comment replaces the word and decides.
        {"99", "很遗憾，没有吃到", 0, "很遗憾，没有吃到", true, "很遗憾，没有吃到", hsWrong},
        {"1", "恭喜，但很抱歉", 0, "恭喜，但很抱歉", true, "恭喜，但很抱歉", hsRight},
        {"NULL", "恭喜你！", 0, "恭喜你！", true, "恭喜你！", hsRight},
        // A plain comment, a problem statement say, suppresses the verdict.
        {"NULL", "黑先，吃掉白子", 0, "黑先，吃掉白子", true, "黑先，吃掉白子", hsNotAnswered},
        {"1", " 好棋 ", 1, " 好棋 ", true, " 好棋 ", hsNotAnswered},
        // A blank comment is none.
        {"NULL", "  ", 0, wrong, true, wrong, hsWrong},
        {"BLACKD 1", "", 1, "BLACKD 1", false, "", hsNotAnswered},
    };
    for (const Case& c : cases) {
        const THomeworkJudgement j = JudgeHomeworkWord(c.Word, c.Comment, c.EndType);
        EXPECT_EQ(j.Word, c.Left) << c.Word.toStdString() << " / " << c.Comment.toStdString();
        EXPECT_EQ(j.MemoChanged, c.Memo) << c.Word.toStdString();
        // Without a change the memo text has no expected value, so it is left unchecked.
        if (c.Memo) {
            EXPECT_EQ(j.Memo, c.MemoText) << c.Word.toStdString();
        }
        EXPECT_EQ(j.Status, c.Status) << c.Word.toStdString() << " / " << c.Comment.toStdString();
    }
}

TEST(ZuoyeRules, StatusTextsNameTheFirstSixProblems)
{
    EXPECT_EQ(PendingStatusText(1), QStringLiteral("第一题： 未完成"));
    EXPECT_EQ(PendingStatusText(6), QStringLiteral("第六题： 未完成"));
    EXPECT_EQ(AnsweredStatusText(2, true), QStringLiteral("第二题：回答正确！"));
    EXPECT_EQ(AnsweredStatusText(5, false), QStringLiteral("第五题：回答错误！"));
    // Zero and the numbers above six have no text: both functions return an empty string for them
    // instead of failing.
    for (int32_t n : {0, 7, 25}) {
        EXPECT_TRUE(PendingStatusText(n).isEmpty()) << n;
        EXPECT_TRUE(AnsweredStatusText(n, true).isEmpty()) << n;
    }
}

TEST(ZuoyeRules, TheLineCheckWantsAPlayedLineToBeginWithASolutionLine)
{
    // Two accepted lines, each in its own braces. A played line needs to begin with one of them.
    const QString solutions = QStringLiteral("{B[PD]W[QC]}{B[QD]}");
    struct Case {
        QString Mine, Solutions;
        bool Right;
    };
    // B[QD]W[PC] is right because it begins with the second line, B[QD]. B[PD] alone is wrong
    // against {B[PD]W[QC]}, as the played line must reach the end of the solution. Blank lines
    // have to be skipped, since every text begins with the empty one and any answer would pass.
    const Case cases[] = {
        {"B[PD]W[QC]", solutions, true},
        {"B[PD]W[QC]B[RC]", solutions, true}, // going on beyond a solution line
        {"B[PD]", "{B[PD]W[QC]}", false},     // stopping before its end
        {"B[QD]W[PC]", solutions, true},      // the reference line
        {"B[QD]", "{}", false},               // an empty line never matches
        {"", "{}{ }", false},
        {"B[PD]", "B[PD]", false},    // no "{": wrong
        {"B[PD]", "{ B[PD] }", true}, // the line is trimmed
        {"B[QD]", "{}{B[QD]}", true}, // an empty line is passed over
        {"B[QD]", "{B[QD]", true},    // the last line runs to the end
        {"B[QD]", "x}{B[PD]}y", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineMatches(c.Mine, c.Solutions), c.Right)
            << c.Mine.toStdString() << " vs " << c.Solutions.toStdString();
}

TEST(ZuoyeRules, ScoresRoundOrTruncateAsEachListWants)
{
    // Issue is the rounded score, Part the truncated one, both in percent of Total.
    struct Case {
        int32_t Right, Total, Issue, Part;
    };
    // An exact half goes to the even neighbour in the issue score: 1/8 is 12.5 and gives 12, 3/8
    // is 37.5 and gives 38, 5/8 is 62.5 and gives 62. The part score just drops the fraction, so
    // 3/8 gives 37 there. A Total of 0 gives 0 and no division.
    const Case cases[] = {
        {5, 6, 83, 83}, {1, 8, 12, 12},   {3, 8, 38, 37}, {5, 8, 62, 62},  {4, 8, 50, 50},
        {1, 6, 17, 16}, {2, 3, 67, 66},   {0, 8, 0, 0},   {3, 10, 30, 30}, {1, 3, 33, 33},
        {3, 7, 43, 42}, {6, 6, 100, 100}, {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IssueScore(c.Right, c.Total), c.Issue) << c.Right << "/" << c.Total;
        EXPECT_EQ(PartScore(c.Right, c.Total), c.Part) << c.Right << "/" << c.Total;
    }
}

TEST(ZuoyeRules, TheCompletionRateNeedsTwoNumbers)
{
    // The rate is Finish as a share of End, so End 4 and Finish 3 give 75%.
    struct Case {
        const char *End, *Finish, *Rate;
    };
    // An End of 0 gives "---", as does a text that is not wholly a number, such as "4x". A Finish
    // of 0 is a valid number and gives 0%.
    const Case cases[] = {
        {"4", "3", "75%"}, {"3", "1", "33%"},   {"4", "4", "100%"},
        {"0", "0", "---"}, {"abc", "1", "---"}, {"4", "x", "---"},
        {"", "1", "---"},  {"4x", "1", "---"},  {"7", "0", "0%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompletionRate(QString::fromUtf8(c.End), QString::fromUtf8(c.Finish)),
                  QString::fromUtf8(c.Rate))
            << c.End << " " << c.Finish;
}

TEST(ZuoyeRules, StarsShowAScoreAndOtherTextsStayAsTheyAre)
{
    struct Case {
        const char* Score;
        const char* Text;
        QRgb Colour;
    };
    // Each full 20 points give a star, with one star as the least: 99 gives four, 59 two, and 39
    // and 0 both one. Text that is no number, the empty one included, is returned unchanged in the
    // plain colour.
    const Case cases[] = {
        {"100", "★★★★★", StarColour}, {"99", "★★★★", StarColour},     {"80", "★★★★", StarColour},
        {"60", "★★★", StarColour},    {"59", "★★", StarColour},       {"40", "★★", StarColour},
        {"39", "★", StarColour},      {"0", "★", StarColour},         {"", "", PlainScoreColour},
        {"x", "x", PlainScoreColour}, {"--", "--", PlainScoreColour},
    };
    for (const Case& c : cases) {
        const TStarText s = StarText(QString::fromUtf8(c.Score));
        EXPECT_EQ(s.Text, QString::fromUtf8(c.Text)) << c.Score;
        EXPECT_EQ(s.Colour, c.Colour) << c.Score;
    }
}

} // namespace
