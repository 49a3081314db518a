// The problem pages' reply: the size and the move text as the standard form and the forms
// with one character between the markers give them, and every fault.
#include <gtest/gtest.h>

#include "common/problemReply.h"

// The size is judged first and the steps are looked for behind it, so a reply with <Steps> before
// the size fails with NoSteps although both are there.
TEST(ProblemReply, TheReplyFormsReadTheirSizeAndMoves)
{
    using F = TProblemReplyFault;
    // Sizes 0 and 25 are refused, and so is 00000019, although its value would be 19. A blank next
    // to the markers does not get into the moves, and a section of blanks alone counts as empty.
    const struct {
        const char* Name;
        const char* Text;
        F Fault;
        int Size;
        const char* Moves;
    } rows[] = {
        {"the standard form",
         "<Problem size=\"19\"><Steps><![CDATA[B[CD];W[DD];]]></Steps></Problem>", F::None, 19,
         "B[CD];W[DD];"},
        {"one character between the markers",
         "<Problem size=\"13\"><Steps> CDATA[ B[CD];]]></Steps>", F::None, 13, "B[CD];"},
        {"a size without its quote", "<Problem size=9><Steps><![CDATA[B[CD];]]>", F::None, 9,
         "B[CD];"},
        {"21 lines", "size=\"21\"<Steps><![CDATA[B[AA];]]>", F::None, 21, "B[AA];"},
        {"no size", "<Problem><Steps><![CDATA[B[CD];]]></Steps></Problem>", F::NoSize, 0, ""},
        {"size 0", "size=\"0\"<Steps><![CDATA[B[CD];]]>", F::NoSize, 0, ""},
        {"size 25", "size=\"25\"<Steps><![CDATA[B[CD];]]>", F::NoSize, 0, ""},
        {"no digits", "size=\"x\"<Steps><![CDATA[B[CD];]]>", F::NoSize, 0, ""},
        {"a long number", "size=\"00000019\"<Steps><![CDATA[B[CD];]]>", F::NoSize, 0, ""},
        {"no <Steps>", "size=\"19\"<![CDATA[B[CD];]]>", F::NoSteps, 19, ""},
        {"no CDATA[", "size=\"19\"<Steps>B[CD];]]>", F::NoSteps, 19, ""},
        {"no ]]>", "size=\"19\"<Steps><![CDATA[B[CD];</Steps>", F::NoSteps, 19, ""},
        {"<Steps> before the size", "<Steps><![CDATA[B[CD];]]> size=\"19\"", F::NoSteps, 19, ""},
        {"an empty section", "size=\"19\"<Steps><![CDATA[ ]]>", F::NoSteps, 19, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Name);
        const TProblemReply p = ReadProblemReply(QString::fromUtf8(r.Text));
        EXPECT_EQ(p.failure, r.Fault);
        EXPECT_EQ(p.ok, r.Fault == F::None);
        // With NoSteps the size has already been read and must be right. With NoSize the 0 in the
        // row is a filler and is not compared.
        if (r.Fault != F::NoSize) {
            EXPECT_EQ(p.size, r.Size);
        }
        // The moves are compared for accepted replies only; the empty strings in the fault rows
        // are not checked.
        if (p.ok) {
            EXPECT_EQ(p.moves, QString::fromUtf8(r.Moves));
        }
    }
}
