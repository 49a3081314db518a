// The known list of the screen tour: read, written sorted, and compared with a run's findings
// as a ratchet (a new finding and a stale line both fail).
#include <gtest/gtest.h>

#include "tools/screens/knownFindings.h"

namespace {

using namespace screens;

// Each finding opens with "<program>/<step>: " and holds blanks, colons and quotes of its own, so
// in "U-01 <finding>" the issue has to end at the first blank.
const QString Cut = QStringLiteral(
    "radiz/03-lobby: cut text: TForm2/Button1: \"认输\" needs 40 × 17 at its font, has 30 × 20");
const QString Layer = QStringLiteral("Velcaro/02-start: layers: TForm1/page: (0, 0, 10 x 10) and "
                                     "its sibling page b (0, 0, 10 x 10) are both shown");
const QString Box =
    QStringLiteral("radiz/05-exit: foreign text: message box: \"退出？\" offers \"Yes\" \"No\"");

TEST(KnownFindings, ReadsIssueAndFindingSkipsCommentsAndNamesWhatIsNeither)
{
    // The first listed line ends in \r\n, the others in \n. Finding must equal Cut exactly, so a
    // carriage return left on it would fail here.
    const TKnownList list =
        ReadKnown(QStringLiteral("# the list\n\nU-01 ") + Cut + QStringLiteral("\r\nU-05 ") +
                  Layer + QStringLiteral("\nnot a line\nU-01\nU-02 no program\n"));
    ASSERT_EQ(list.Lines.size(), 2);
    EXPECT_EQ(list.Lines[0].Issue, QStringLiteral("U-01"));
    EXPECT_EQ(list.Lines[0].Finding, Cut);
    EXPECT_EQ(list.Lines[1].Finding, Layer);
    // A lone issue and a text without a program are both faults, kept in the order they were read;
    // the comment and the empty line are not.
    EXPECT_EQ(list.Faults, QStringList({QStringLiteral("not a line"), QStringLiteral("U-01"),
                                        QStringLiteral("U-02 no program")}));
    // The tour chooses the known lines of the programs it walked by this name.
    EXPECT_EQ(ProgramOf(Layer), QStringLiteral("Velcaro"));
}

TEST(KnownFindings, WritesSortedByIssueThenFindingAndReadsBackTheSame)
{
    // The U-01 lines first differ at "radiz/03" against "radiz/05", which puts Cut before Box.
    const QList<TKnownLine> lines{{QStringLiteral("U-05"), Layer},
                                  {QStringLiteral("U-01"), Cut},
                                  {QStringLiteral("U-01"), Box}};
    const QString text = WriteKnown(lines, {QStringLiteral("head"), QString()});
    EXPECT_EQ(text, QStringLiteral("# head\n#\nU-01 ") + Cut + QStringLiteral("\nU-01 ") + Box +
                        QStringLiteral("\nU-05 ") + Layer + u'\n');
    const TKnownList back = ReadKnown(text);
    EXPECT_TRUE(back.Faults.isEmpty());
    ASSERT_EQ(back.Lines.size(), 3);
    EXPECT_EQ(back.Lines[2].Issue, QStringLiteral("U-05"));
}

TEST(KnownFindings, TheRatchetFailsOnANewFindingAndOnAStaleLineCountingRepeats)
{
    // Cut is listed twice because repeats count: found once it leaves 2 - 1 = 1 stale line, found
    // three times it gives 3 - 2 = 1 new finding. The order of Found does not matter.
    const QList<TKnownLine> known{{QStringLiteral("U-01"), Cut},
                                  {QStringLiteral("U-01"), Cut},
                                  {QStringLiteral("U-05"), Layer}};
    const struct {
        const char* Why;
        QStringList Found;
        QStringList New, Stale;
    } cases[] = {
        {"as listed", {Layer, Cut, Cut}, {}, {}},
        {"one finding mended", {Cut, Cut}, {}, {Layer}},
        {"one of two alike mended", {Cut, Layer}, {}, {Cut}},
        {"a new finding", {Cut, Cut, Layer, Box}, {Box}, {}},
        {"a third alike", {Cut, Cut, Cut, Layer}, {Cut}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Why);
        const TRatchet r = Compare(c.Found, known);
        EXPECT_EQ(r.New, c.New);
        EXPECT_EQ(r.Stale, c.Stale);
        EXPECT_EQ(r.Holds(), c.New.isEmpty() && c.Stale.isEmpty());
    }
}

} // namespace
