/*
 * Checks the record's plain-text functions with small tables of input and expected output, without
 * building a record or a board. The subjects climb from single coordinate letters to cutting a
 * text into move units, finding and removing tag blocks, rewriting legacy variation markers, the
 * line layout of legacy records and the head of a single move. The letter mapping of the first
 * test underlies the others: columns and rows count from 1, and 0 stands for a character that
 * names no coordinate. The tests share no state, and the table loops print the failing input.
 */
#include <gtest/gtest.h>

#include "go/record/qipuText.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/stringList.h"

using namespace go;

// Because "I" is left out, the letters from "J" on count one less than their place in the
// alphabet: "J" is the tenth letter but number 9, and "V", the twenty-second, is 21, the highest
// coordinate.
TEST(CoordinateLetters, SkipIAndRoundTrip)
{
    struct {
        uint8_t number;
        const char* letter;
    } cases[] = {{0, "0"}, {1, "A"}, {8, "H"}, {9, "J"}, {19, "T"}, {20, "U"}, {21, "V"}, {22, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(GetCorLetter(c.number), QString(c.letter)) << int(c.number);
    // The loop stops at 21 because GetCorLetter gives an empty string for 22, which has no first
    // character to take.
    for (int n = 1; n <= 21; ++n) {
        EXPECT_EQ(GetCorNumber(GetCorLetter(n)[0]), n);
        EXPECT_EQ(GetCorNumber(GetCorLetter(n)[0].toLower()), n);
    }
    // "W" lies beyond the last coordinate, which leaves "[WW]" free to mean a pass in
    // ReadMoveUnit.
    for (QChar c : {QChar(u'I'), QChar(u'i'), QChar(u'W'), QChar(u'0'), QChar(u'[')})
        EXPECT_EQ(GetCorNumber(c), 0) << int(c.unicode());
}

// CutNextStep returns the first unit with its closing ";" and shortens its argument to what
// follows. A ";" inside a tag block does not end the unit, and a number after the head says how
// many blocks belong to it: after "B[VV]2" both variation blocks are taken, and the cut falls just
// before "B[CC];".
TEST(CutNextStep, CutsOneUnitAtATime)
{
    struct {
        const char* text;
        const char* unit;
        const char* rest;
    } cases[] = {
        {"B[DD];W[PP];", "B[DD];", "W[PP];"},
        {"B[DD]<C hi/C><T 0DD/T>;W[PP];", "B[DD]<C hi/C><T 0DD/T>;", "W[PP];"},
        {"B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;B[CC];",
         "B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;", "B[CC];"},
        // Nested blocks inside a counted block stay with it.
        {"B[VV]2<V W[QQ]<V B[AA];/V>;/V><V W[DQ];/V>;B[CC];",
         "B[VV]2<V W[QQ]<V B[AA];/V>;/V><V W[DQ];/V>;", "B[CC];"},
        // Fewer blocks than counted: what is there goes with the unit.
        {"B[VV]3<V W[QQ];/V>;B[CC];", "B[VV]3<V W[QQ];/V>;", "B[CC];"},
        // A simple block that does not close: nothing is cut.
        {"B[DD]<C open", "", "B[DD]<C open"},
        {"", "", ""},
    };
    // Unit and rest are both compared, so nothing may get lost or repeated at the cut. For the
    // unclosed block the unit is empty while the text is not, so a loop over units has to stop on
    // an empty unit as well as on an empty text.
    for (const auto& c : cases) {
        QString text = c.text;
        EXPECT_EQ(CutNextStep(text), QString(c.unit)) << c.text;
        EXPECT_EQ(text, QString(c.rest)) << c.text;
    }
}

// A head without ";", a lone blank and an "x" where the block count would stand raise
// EConvertError. The empty text gives an empty unit instead, so trailing blanks must be trimmed
// before cutting until nothing is left.
TEST(CutNextStep, LeftoverCharactersAreNoCount)
{
    for (const char* text : {"B[DD]", " ", "B[DD]x<V a/V>"}) {
        QString t = text;
        EXPECT_THROW(CutNextStep(t), EConvertError) << text;
    }
}

// A block goes together with everything nested in it, and blanks around the whole text are
// trimmed. A block that never closes stays, with all that follows it, while closed blocks before
// it still go.
TEST(StripTagBlocks, RemovesNestedAndConsecutiveBlocks)
{
    struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"B[DD]<C a <T x/T> b/C>;W[PP];", "B[DD];W[PP];"},
        {"  B[DD]<C a/C><T 0DD/T>;W[PP]<V B[QQ]<V W[RR];/V>;/V>;  ", "B[DD];W[PP];"},
        {"B[DD];<", "B[DD];<"},
        {"B[DD];<C open;W[PP];", "B[DD];<C open;W[PP];"},
        {"B[DD]<C a/C>;W[PP]<C open;", "B[DD];W[PP]<C open;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripTagBlocks(QString(c.text)), QString(c.stripped)) << c.text;
}

// The text starts inside block 1, whose opening is already cut off, so that block has no start and
// reports -1. The end is the index of the ">" in the closing mark: 15 for block 1 and 34 for block
// 2, whose inner "/C>" does not count. For n of 2 or more, start is where block 2 opens, 16, even
// when block n itself does not exist.
TEST(FindBlockEnd, FindsTheClosingOfBlockN)
{
    // The two blanks before the third block make the closing of block 2 unique, so the table can
    // find it with indexOf.
    const QString text = "W[QQ];B[DQ]; /V><V W[DQ]<C x/C>;/V>  <V B[AA];/V>;B[CC];";
    struct {
        int32_t n;
        qsizetype end;
        qsizetype start;
    } cases[] = {
        {1, text.indexOf("/V>") + 2, -1},
        {2, text.indexOf("/V>  ") + 2, text.indexOf("<V W[DQ]")},
        {3, text.indexOf("/V>;B[CC]") + 2, text.indexOf("<V W[DQ]")},
        {4, -1, text.indexOf("<V W[DQ]")},
        {0, -1, -1},
    };
    for (const auto& c : cases) {
        // A value that is no expected result, so a call that leaves start unwritten fails.
        qsizetype start = 99;
        EXPECT_EQ(FindBlockEnd(c.n, text, start), c.end) << c.n;
        EXPECT_EQ(start, c.start) << c.n;
    }
    qsizetype start;
    EXPECT_EQ(FindBlockEnd(1, u"W[QQ];<C never closes", start), -1);
    EXPECT_EQ(FindBlockEnd(2, u"W[QQ];/V> no second", start), -1);
}

// The first block of a marker takes the marker's place in the line, and the other blocks move back
// onto the move before it. In the first row "W[QQ];B[DQ];" now follows "W[DD]", which carries the
// "W[DQ]" block as its variation. With a count of 1 the marker simply dissolves into its block.
TEST(ConvertLegacyVariations, WorkedExamplesAndFailures)
{
    // An empty result with lmNone stands both for an empty text and for one that cannot be
    // converted, so only the input tells them apart. A text with neither markers nor blocks comes
    // back trimmed, also with lmNone.
    struct {
        const char* text;
        const char* converted;
        int32_t kind;
    } cases[] = {
        {"B[QD];W[DD];B[VV]2<V W[QQ];B[DQ]; /V><V W[DQ];B[QQ]; /V>;B[CC];",
         "B[QD];W[DD]<V W[DQ];B[QQ]; /V>;W[QQ];B[DQ]; B[CC];", lmVV},
        {"W[DD];B[VV]1<V W[QQ];B[DQ]; /V>;B[CC];", "W[DD];W[QQ];B[DQ]; B[CC];", lmVV},
        {"W[DD];B[XX]1<V W[QQ]; /V>;B[CC];", "W[DD];W[QQ]; B[CC];", lmXX},
        // Two markers, the second inside the first one's continuation.
        {"B[DD];W[VV]1<V B[PP];W[VV]1<V B[QQ];/V>;/V>;", "B[DD];B[PP];B[QQ];", lmVV},
        // "[VV]" markers are converted; the "[XX]" ones then stay as they are.
        {"B[DD];W[VV]1<V B[PP];/V>;W[XX]1<V B[QQ];/V>;", "B[DD];B[PP];W[XX]1<V B[QQ];/V>;", lmVV},
        {"  B[DD];W[PP];  ", "B[DD];W[PP];", lmNone},
        {"", "", lmNone},
        {"B[DD];W[PP]<V B[QQ];/V>;", "", lmNone},              // "<V" blocks but no marker
        {"[VV]1<V B[QQ];/V>;", "", lmNone},                    // marker at the start
        {"B[VV]1<V B[QQ];/V>;", "", lmNone},                   // "[" at the second position
        {"B[DD];W[VV]<V B[PP];/V>;", "", lmNone},              // no count
        {"B[DD];W[VV]1<VB[PP];/V>;", "", lmNone},              // no "<V " with its blank
        {"B[DD];W[VV]3<V B[PP];/V><V B[QQ];/V>;", "", lmNone}, // too few blocks
        {"B[DD];W[VV]1<V B[PP];>;", "", lmNone},               // first block not closed by "/V>"
        {"B[DD];W[XX];B[PP];", "", lmNone},                    // "[XX]" with nothing to convert
    };
    for (const auto& c : cases) {
        int32_t kind = -1;
        EXPECT_EQ(ConvertLegacyVariations(QString(c.text), kind), QString(c.converted)) << c.text;
        EXPECT_EQ(kind, c.kind) << c.text;
    }
}

// The text is read in groups of three: a mark, a column letter and a row letter. On 9 lines "BQQ"
// goes because "Q" is 16. In "0DD1IA2A0xA" the second group has no valid column, the third no
// valid row, and "xA" is incomplete, so only "0DD" is left.
TEST(KeepUnitsOnBoard, DropsUnitsOffTheBoardAndTrailingPieces)
{
    EXPECT_EQ(KeepUnitsOnBoard(u"BDDWEEBQQ", 19), QString("BDDWEEBQQ"));
    EXPECT_EQ(KeepUnitsOnBoard(u"BDDWEEBQQ", 9), QString("BDDWEE"));
    EXPECT_EQ(KeepUnitsOnBoard(u"0DD1IA2A0xA", 19), QString("0DD"));
    EXPECT_EQ(KeepUnitsOnBoard(u"0DD1E", 19), QString("0DD"));
}

// The layout is positional: eleven header lines, then the moves from the twelfth line on, without
// their outer blanks.
TEST(LegacyQipuLines, WrittenFieldsReadBack)
{
    TLegacyQipuLines lines;
    lines.BoardSize = 13;
    lines.MatchTime = "2020-01-02";
    lines.WPlayer = "白方[3段]";
    lines.BPlayer = "黑方[2段]";
    lines.MatchLocation = "北京";
    lines.MatchName = "杯赛";
    lines.CommentBy = "老师";
    lines.MatchResult = "B+R";
    lines.MainVersion = 2;
    lines.MinorVersion = 7;
    lines.CopyRight = "(c)";
    lines.Moves = " B[DD];W[WW];B[Z4]; ";
    const QString text = WriteLegacyQipuLines(lines);
    // The start and end of the text are pinned because a round trip alone would still pass if
    // writer and reader both swapped the same two fields.
    EXPECT_TRUE(text.startsWith("13\r\n2020-01-02\r\n白方[3段]\r\n"));
    EXPECT_TRUE(text.endsWith("(c)\r\nB[DD];W[WW];B[Z4];"));

    TStringList list;
    list.SetText(text);
    const TLegacyQipuLines back = ReadLegacyQipuLines(list.Lines());
    EXPECT_EQ(back.BoardSize, 13);
    EXPECT_EQ(back.WPlayer, lines.WPlayer);
    EXPECT_EQ(back.BPlayer, lines.BPlayer);
    EXPECT_EQ(back.MatchTime, lines.MatchTime);
    EXPECT_EQ(back.MatchLocation, lines.MatchLocation);
    EXPECT_EQ(back.MatchName, lines.MatchName);
    EXPECT_EQ(back.CommentBy, lines.CommentBy);
    EXPECT_EQ(back.MatchResult, lines.MatchResult);
    EXPECT_EQ(back.MainVersion, 2);
    EXPECT_EQ(back.MinorVersion, 7);
    EXPECT_EQ(back.CopyRight, lines.CopyRight);
    EXPECT_EQ(back.Moves, QString("B[DD];W[WW];B[Z4];"));
}

// Header lines that hold no number fall back to 19 lines and version 1.0. Moves spread over
// several lines are joined without a separator and then trimmed.
TEST(LegacyQipuLines, NumbersDefaultAndShortTextsRaise)
{
    QStringList lines = {"x", "", "", "", "", "", "", "", "v", "w", "", " B[DD];", "W[PP]; "};
    const TLegacyQipuLines r = ReadLegacyQipuLines(lines);
    EXPECT_EQ(r.BoardSize, 19);
    EXPECT_EQ(r.MainVersion, 1);
    EXPECT_EQ(r.MinorVersion, 0);
    EXPECT_EQ(r.Moves, QString("B[DD];W[PP];"));
    lines.resize(10);
    EXPECT_THROW(ReadLegacyQipuLines(lines), EReadError);
}

// The first failing check names the refusal: the colour letter, then an opening bracket with
// something after it, then the count or the point. So the empty text is refused for its colour,
// "B[" for its form and "B[D" for its point.
TEST(ReadMoveUnit, EveryReaderSharesOneTable)
{
    // A head as read: its kind, colour, column and row, or the refusal.
    const auto describe = [](const TMoveUnit& u) {
        // Both tables are indexed by enumerator value, so their order must follow the
        // enumerations. The first entry of kinds only holds its place, since refused heads return
        // before it is used.
        static const char* const kinds[] = {"refused", "point", "pass", "handicap", "marker"};
        static const char* const why[] = {"", "colour", "form", "count", "point"};
        if (u.Kind == TMoveKind::Refused)
            return QString("refused %1").arg(why[int(u.Refusal)]);
        return QString("%1 %2 %3,%4")
            .arg(kinds[int(u.Kind)])
            .arg(u.Colour)
            .arg(u.Column)
            .arg(u.Row);
    };
    // The fields are, in order, the row code given to a pass, the highest coordinate, whether the
    // legacy markers are known, and whether an unknown colour letter is let through as colour 0.
    // The defaults act as 250, 21, false and false.
    const TMoveReading plain;
    const TMoveReading mainClient{254, 21, false};
    const TMoveReading nineteen{250, 19, false};
    const TMoveReading markers{250, 21, true};
    const TMoveReading anyColour{250, 21, true, true};
    // A handicap puts its count in Column and 251 in Row, and it reads a single digit, so "Z12"
    // counts 1. Markers are known in capitals only.
    struct {
        const char* Text;
        const TMoveReading& Rules;
        const char* Read;
    } const cases[] = {
        // Points, in either case, with setup stones or what follows the head.
        {"B[QD]", plain, "point 1 16,4"},
        {"b[QD]", plain, "refused colour"},
        {"B[qd]", plain, "point 1 16,4"},
        {"W[DQ];", plain, "point 2 4,16"},
        {"W[dQ]", plain, "point 2 4,16"},
        {"W[CCBDDWEE]", plain, "point 2 3,3"},
        {"B[DQBQD]", plain, "point 1 4,16"},
        {"B[PD]<C note/C>;", plain, "point 1 15,4"},
        {"B[AT]", nineteen, "point 1 1,19"},
        {"B[UU]", plain, "point 1 20,20"},
        {"B[UU]", nineteen, "refused point"},
        {"W[VA]", plain, "point 2 21,1"},
        // Passes, with the reader's row code.
        {"B[WW]", plain, "pass 1 0,250"},
        {"W[ww]", plain, "pass 2 0,250"},
        {"W[WW]", mainClient, "pass 2 0,254"},
        {"B[wW];", mainClient, "pass 1 0,254"},
        // Handicap placements: the count is the digit after "Z".
        {"B[Z2]", plain, "handicap 1 2,251"},
        {"B[Z3]", plain, "handicap 1 3,251"},
        {"W[Z4]", plain, "handicap 2 4,251"},
        {"B[z5]", plain, "handicap 1 5,251"},
        {"B[Z6];", plain, "handicap 1 6,251"},
        {"B[Z7]", plain, "handicap 1 7,251"},
        {"B[z8]", plain, "handicap 1 8,251"},
        {"B[Z9]", nineteen, "handicap 1 9,251"},
        {"B[Z12]", plain, "handicap 1 1,251"},
        {"B[Zx]", plain, "refused count"},
        {"B[Z]", plain, "refused count"},
        {"B[z", plain, "refused count"},
        // The legacy markers, for the readers that know them; else "V" is column 21.
        {"B[VV]", markers, "marker 1 0,253"},
        {"W[XX]", markers, "marker 2 0,252"},
        {"B[VV]", plain, "point 1 21,21"},
        {"B[XX]", plain, "refused point"},
        {"B[vv]", markers, "point 1 21,21"},
        // The move numbers read no colour letter.
        {"w[ee];", anyColour, "point 0 5,5"},
        {"X[DD]", anyColour, "point 0 4,4"},
        {"W[VV]", anyColour, "marker 2 0,253"},
        {"", anyColour, "refused colour"},
        {"b(DD)", anyColour, "refused form"},
        // Refusals.
        {"", plain, "refused colour"},
        {"X[DD]", plain, "refused colour"},
        {"w[DD]", plain, "refused colour"},
        {" B[DD]", plain, "refused colour"},
        {"B", plain, "refused form"},
        {"B[", plain, "refused form"},
        {"BDD]", plain, "refused form"},
        {"B(DD)", plain, "refused form"},
        {"B[II]", plain, "refused point"},
        {"B[DI]", plain, "refused point"},
        {"B[D]", plain, "refused point"},
        {"B[D", plain, "refused point"},
        {"B[0D]", plain, "refused point"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(ReadMoveUnit(QString::fromUtf8(c.Text), c.Rules)), QString(c.Read))
            << c.Text;
    // A refused point keeps its colour and the letters' values, for the readers that still
    // play the colour.
    const TMoveUnit off = ReadMoveUnit(u"W[DI]");
    // "D" is 4, while "I" names no row and leaves 0, so Kind has to be checked before the
    // coordinates are used as a point.
    EXPECT_EQ(off.Colour, 2);
    EXPECT_EQ(off.Column, 4);
    EXPECT_EQ(off.Row, 0);
}
