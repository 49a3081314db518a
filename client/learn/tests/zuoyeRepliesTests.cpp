// The issue text and the list reply of the homework pages, read without a frame.
#include <gtest/gtest.h>

#include "client/learn/tests/zuoyeTestUtil.h"
#include "client/learn/zuoyeReplies.h"

namespace {

using namespace learn;
using zuoye_test::IssueText;
using zuoye_test::TProblemTexts;

// Counts from 1, so numbered(2) gives Q1; with A1; and Q2; with A2;. The number in each text shows
// at once when a record lands at the wrong index or a question is taken for an answer.
QList<TProblemTexts> numbered(int N)
{
    QList<TProblemTexts> list;
    for (int i = 1; i <= N; ++i)
        list << TProblemTexts{QStringLiteral("Q%1;").arg(i), QStringLiteral("A%1;").arg(i)};
    return list;
}

TEST(ZuoyeIssue, BlocksGiveTheProblemsAndTheirAnswers)
{
    // Problems is the expected length of both Questions and Answers, so the two lists must stay
    // equally long even where Error is set.
    struct Case {
        const char* Name;
        QString Text;
        int Problems;
        bool Error;
    };
    // Blocks of exactly 11 lines: the records are empty.
    const QString bare = QStringLiteral("标题\r\n7\r\n") + QStringLiteral("x\r\n").repeated(9) +
                         QStringLiteral("x|end\r\n") + QStringLiteral("y\r\n").repeated(10) +
                         QStringLiteral("y|end\r\n");
    // The second problem's answer block has 10 lines.
    QString shortBlock = IssueText(QStringLiteral("标题"), QStringLiteral("9"), numbered(1));
    // The question block has 11 plain lines and its closing line. The answer block has 9 and its
    // closing line, so the answer alone falls short, and Q2; must still be read.
    shortBlock += QStringLiteral("z\r\n").repeated(11) + QStringLiteral("Q2;|end\r\n") +
                  QStringLiteral("z\r\n").repeated(9) + QStringLiteral("|end\r\n");
    const Case cases[] = {
        {"six problems", IssueText(QStringLiteral("第五期"), QStringLiteral("105"), numbered(6)), 6,
         false},
        {"three", IssueText(QStringLiteral("第六期"), QStringLiteral("106"), numbered(3)), 3,
         false},
        {"twenty-five", IssueText(QStringLiteral("大"), QStringLiteral("9"), numbered(25)), 25,
         false},
        {"bare blocks", bare, 1, false},
        {"a block of ten lines", shortBlock, 2, true},
        {"an id that is no number", QStringLiteral("标题\r\nabc\r\nx|end\r\n"), 0, true},
        {"no text", QString(), 0, false},
    };
    for (const Case& c : cases) {
        const THomeworkIssue issue = ParseHomeworkIssue(c.Text);
        // Holds for the case without text too: Empty stands for the word "empty" in the reply, not
        // for a missing text.
        EXPECT_FALSE(issue.Empty) << c.Name;
        EXPECT_EQ(issue.Error, c.Error) << c.Name;
        // The checks below index both lists, so a wrong length has to end the test here.
        ASSERT_EQ(issue.Questions.size(), c.Problems) << c.Name;
        ASSERT_EQ(issue.Answers.size(), c.Problems) << c.Name;
        // Name is a plain char pointer. Without the std::string, == would compare addresses
        // instead of text.
        if (std::string(c.Name) == "bare blocks") {
            EXPECT_EQ(issue.Questions[0], QString());
            EXPECT_EQ(issue.Answers[0], QString());
            EXPECT_EQ(issue.Id, 7);
        } else if (c.Problems > 0) {
            for (int i = 0; i < c.Problems; ++i) {
                EXPECT_EQ(issue.Questions[i], QStringLiteral("Q%1;").arg(i + 1)) << c.Name;
                // In an error case the last answer is the broken one and is not compared. For the
                // block of ten lines A1; is checked and the second answer left out.
                if (!c.Error || i + 1 < c.Problems) {
                    EXPECT_EQ(issue.Answers[i], QStringLiteral("A%1;").arg(i + 1)) << c.Name;
                }
            }
        }
    }
    // The id line has a space on each side and must still read as 105.
    const THomeworkIssue six = ParseHomeworkIssue(
        IssueText(QStringLiteral("第五期"), QStringLiteral(" 105 "), numbered(6)));
    EXPECT_EQ(six.Title, QStringLiteral("第五期"));
    EXPECT_EQ(six.Id, 105);
}

TEST(ZuoyeIssue, TextAfterTheLastBarIsDroppedAndEmptyMeansUnavailable)
{
    QString text = IssueText(QStringLiteral("t"), QStringLiteral("3"), numbered(2));
    // Neither added line holds a bar, so they close no block: Q9; must not turn up as a third
    // question, nor count as an error.
    text += QStringLiteral("left over\r\nQ9;\r\n");
    const THomeworkIssue issue = ParseHomeworkIssue(text);
    EXPECT_FALSE(issue.Error);
    EXPECT_EQ(issue.Questions, QStringList({QStringLiteral("Q1;"), QStringLiteral("Q2;")}));

    // The rest of a closing line after its first bar is dropped, the text before it kept.
    const QString bars = QStringLiteral("t\r\n4\r\n") + QStringLiteral("x\r\n").repeated(10) +
                         QStringLiteral("B[CD]; |a|b\r\n");
    // The space before the first bar is trimmed away as well, and the brackets and the semicolon
    // stay.
    EXPECT_EQ(ParseHomeworkIssue(bars).Questions, QStringList({QStringLiteral("B[CD];")}));

    // The word is recognised with blanks and a line end around it.
    for (const char* word : {"empty", " empty\r\n"}) {
        const THomeworkIssue e = ParseHomeworkIssue(QString::fromUtf8(word));
        EXPECT_TRUE(e.Empty) << word;
        EXPECT_TRUE(e.Questions.isEmpty());
    }
}

TEST(ZuoyeList, TheFirstTagFoundSetsTheHeadsInItsOrder)
{
    // Heads has five entries, for the second to the sixth column, so SecondHead is compared with
    // Heads[0] and SixthHead with Heads[4].
    struct Case {
        const char* Reply;
        int32_t Method;
        const char* SecondHead;
        const char* SixthHead;
    };
    // Two of the longer tags end in "zuoyelist", so a bare search for that word would mix them up:
    // laoshizuoyelist shares Method 1 with zuoyelist but has another sixth head. In the last reply
    // paihang decides, although a zuoyelist line follows.
    const Case cases[] = {
        {"laoshizuoyelist:11`a`b`c`d`e`101`0`0", 1, "作业名称", "未完成人数"},
        {"studentzuoyelist:1`小明`2级`1510`已完成`80`101", 2, "学生姓名", "作业成绩"},
        {"zuoyelist:1`a`b`c`d`80`101`3`3", 1, "作业名称", "得分"},
        {"paihang:1`小明`3级`4`3``101\r\nzuoyelist:1`a", 3, "学生姓名", "完成率"},
    };
    for (const Case& c : cases) {
        const THomeworkListReply r = ReadHomeworkList(QString::fromUtf8(c.Reply));
        EXPECT_EQ(r.Kind, THomeworkListKind::Rows) << c.Reply;
        EXPECT_EQ(r.Method, c.Method) << c.Reply;
        ASSERT_EQ(r.Heads.size(), 5) << c.Reply;
        EXPECT_EQ(r.Heads[0], QString::fromUtf8(c.SecondHead)) << c.Reply;
        EXPECT_EQ(r.Heads[4], QString::fromUtf8(c.SixthHead)) << c.Reply;
    }
}

TEST(ZuoyeList, RowsKeepTheirKindAndOtherLinesArePassedOver)
{
    const QString reply =
        QStringLiteral("\r\n  zuoyelist:1`第五期`2026-12-01`2026-12-31`未完成`--`105`0`6  \r\n"
                       "page:1`3\r\n"
                       "no colon at all\r\n"
                       "studentzuoyelist:2`小红`3级`1520`已完成`60`105\r\n"
                       "paihang:3`小刚`1级`4`4``101\r\n"
                       "zuoyelist:2`坏`a`b`c`d`106`x`6\r\n"
                       "laoshizuoyelist:11`三年级`a`b`1`2`105`1`2\r\n");
    const THomeworkListReply r = ReadHomeworkList(reply);
    ASSERT_EQ(r.Rows.size(), 4u);
    // Only the second zuoyelist row counts as skipped, for the "x" where the first row has the
    // number 0. The page line and the line without a colon are passed over uncounted.
    EXPECT_EQ(r.Skipped, 1);
    // The type follows each row's own tag: 1 zuoyelist, 2 laoshizuoyelist, 3 studentzuoyelist, 4
    // paihang. The rows keep the order of the reply, hence 1, 3, 4, 2 here.
    EXPECT_EQ(r.Rows[0]->zuoyetype, 1);
    EXPECT_EQ(r.Rows[0]->zuoyeid, QStringLiteral("105"));
    EXPECT_EQ(r.Rows[0]->zuoyename, QStringLiteral("第五期"));
    // The last field is followed by blanks in the reply, which must not spoil the number.
    EXPECT_EQ(r.Rows[0]->totalTimu, 6);
    EXPECT_EQ(r.Rows[1]->zuoyetype, 3);
    EXPECT_EQ(r.Rows[1]->score, QStringLiteral("60"));
    EXPECT_EQ(r.Rows[2]->zuoyetype, 4);
    EXPECT_EQ(r.Rows[3]->zuoyetype, 2);

    EXPECT_EQ(ReadHomeworkList(QStringLiteral(" \r\n ")).Kind, THomeworkListKind::Blank);
    // The word nozuoye outweighs a list line before it, and no row is handed out.
    const THomeworkListReply none = ReadHomeworkList(QStringLiteral("zuoyelist:1`a\r\nnozuoye"));
    EXPECT_EQ(none.Kind, THomeworkListKind::NoHomework);
    EXPECT_TRUE(none.Rows.empty());
    const THomeworkListReply other = ReadHomeworkList(QStringLiteral("garbage"));
    // Text without a known tag is still of kind Rows, with Method 0 and no rows, so the kind alone
    // does not tell that there is something to show.
    EXPECT_EQ(other.Kind, THomeworkListKind::Rows);
    EXPECT_EQ(other.Method, 0);
    EXPECT_TRUE(other.Rows.empty());
}

} // namespace
