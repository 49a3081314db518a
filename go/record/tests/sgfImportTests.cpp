// The SGF import: problem files with setup stones and an answer, Chinese code pages, compressed
// point lists, the rules for nodes, marks and header values, and what malformed files give.
#include "platform/ui/testmain/testPaths.h"
#include <gtest/gtest.h>

#include <QFile>

#include "go/record/sgfImporter.h"
#include "go/record/tests/qipuTestUtil.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

using namespace go;
using namespace qipu_test;

namespace {

struct TImported {
    QStringList Header;
    QString Qipu;
};

TImported importBytes(const QByteArray& Bytes)
{
    TMemoryStream s(Bytes);
    TImported r;
    ConvertSgfToQipu(s, r.Header, r.Qipu);
    return r;
}

QByteArray fixture(const char* Name)
{
    QFile f(testpaths::SourcePath(TEST_DATA_DIR "/sgf/") + Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name;
    return f.readAll();
}

// The markup of a main line X0 and a solution's own part X1.
QString markup(const QString& X0, const QString& X1 = {})
{
    return X0 + "<M " + X0 + X1 + "/M>";
}

} // namespace

TEST(SgfImport, ProblemWithSetupStonesAndAnAnswer)
{
    const TImported r = importBytes(fixture("problem.sgf"));
    // The root's setup stones make the first node; the answer is the last variation, its own
    // line without the variations below it.
    const QString x0 = "B[QDBRFBSCWRCWQCWPD]<C BLACKTOPLAY/C>;";
    EXPECT_EQ(r.Qipu, markup(x0, "B[RB];W[SB]<C CORRECT/C><T 1RB /T>; "));
    EXPECT_EQ(r.Header, QStringList({"19", "LIFEANDDEATH", "", "", "", "WHITE", "BLACK", "", ""}));

    // As the practice screen loads it: the board size from the header, then the markup.
    TRecord q;
    q.BoardSize = r.Header[0].toInt();
    q.LoadFromString(r.Qipu);
    const QString head = "  16,4 c1 #1 C[BLACKTOPLAY] S[BRFBSCWRCWQCWPD]\n";
    EXPECT_EQ(Dump(q), "line 0 (1)\n" + head + "line 1 (3)\n" + head +
                           "  17,2 c1 #2\n  18,2 c2 #3 C[CORRECT] T[1RB]\n");
}

TEST(SgfImport, ChineseCodePagesAreDecodedBeforeTheText)
{
    // Several characters of the file end in the byte of "\" (誠 D5 5C, 運 DF 5C), once right
    // before a closing bracket and once before an escaped one.
    const QByteArray labelled = fixture("gb2312Escape.sgf");
    ASSERT_TRUE(labelled.contains("\xdf\x5c]"));
    QByteArray unlabelled = labelled;
    unlabelled.replace("CA[gb2312]", "");
    QByteArray gbk = labelled;
    gbk.replace("CA[gb2312]", "CA[GBK]");
    QByteArray utf8 = "\xEF\xBB\xBF" + AnsiToString(unlabelled).toUtf8();
    for (const QByteArray& bytes : {labelled, unlabelled, gbk, utf8}) {
        const TImported r = importBytes(bytes);
        EXPECT_EQ(r.Qipu, markup("B[DDWQQ]<C 黑先運/C>;B[CC]<C 運】好/C>;W[RR]; "));
        EXPECT_EQ(r.Header, QStringList({"19", "第一届", "", "", "", "王運", "李誠", "", ""}));
    }
    // A file in UTF-8 without a byte-order mark says so with its CA.
    const QByteArray named = "(;CA[utf-8]PB[黑方]AB[dd])";
    EXPECT_EQ(importBytes(named).Header[6], QString("黑方"));
}

TEST(SgfImport, EveryDeclaredCharsetAndUndeclaredUtf8AreRead)
{
    // Several names and comments end in a trail byte equal to "\\" or "]" in their charset
    // (表 95 5C, 余 97 5D, 也 A4 5D, 許 B3 5C, 運 DF 5C); the UTF-8 names end in a byte that a
    // two-byte code page would pair with the closing bracket.
    const struct {
        const char* File;
        const char* Event;
        const char* Black;
        const char* White;
        const char* Comment;
    } files[] = {
        {"shiftJis.sgf", "本因坊", "山田表", "余十", "黒番予"},
        {"eucKr.sgf", "명인전", "이세돌", "박정환", "흑선"},
        {"big5.sgf", "名人戰", "王也", "許功", "黑先么"},
        {"utf8.sgf", "명인전", "李昌鎬", "이세돌", "黑先"},
        {"gbk.sgf", "第一届", "王運", "李誠", "黑先運"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.File);
        const TImported r = importBytes(fixture(f.File));
        ASSERT_EQ(r.Header.size(), 9);
        EXPECT_EQ(r.Header[1], QString(f.Event));
        EXPECT_EQ(r.Header[6], QString(f.Black));
        EXPECT_EQ(r.Header[5], QString(f.White));
        const QString moves = "B[QD]<C " + QString(f.Comment) + "/C>;W[DQ]; ";
        EXPECT_EQ(r.Qipu, markup(moves));
    }
}

TEST(SgfImport, CompressedPointListsAreExpanded)
{
    const TImported r = importBytes(fixture("compressed.sgf"));
    EXPECT_EQ(r.Qipu, markup("B[AABABBACBBABBBBBCWEEWDDWDE]<T 0GG0GH0HG0HH /T>;"
                             "B[FF]<T 3AA3AB /T>; "));
    EXPECT_EQ(r.Header[0], QString("9"));

    // Areas expand to no more points than the file has characters, and four boards more.
    QByteArray areas = "(;SZ[21]AB[aa:uu]";
    for (int i = 0; i < 2000; ++i)
        areas += ";AB[aa:uu]";
    // Unbounded, the 2001 areas would give 2 x 2001 x 441 stones of three characters.
    const qsizetype chars = importBytes(areas + ")").Qipu.size();
    EXPECT_GT(chars, 2 * 3 * 4 * 441);
    EXPECT_LT(chars, 10 * areas.size());
}

TEST(SgfImport, NodesMarksAndNames)
{
    struct {
        const char* sgf;
        QString qipu;
    } cases[] = {
        // No variation: the solution line is the main line again.
        {"(;SZ[19];B[pd];W[dp])", markup("B[QD];W[DQ]; ")},
        // Two variations after the first moves: the last one is the answer.
        {"(;AB[dd]AW[dp];W[pp](;B[qq];W[qp])(;B[pq];W[qp]))",
         markup("B[DDWDQ];W[QQ]; ", "B[QR];W[RQ]; ")},
        {"(;AB[dd];B[pp](;W[qq]))", markup("B[DD];B[QQ]; ", "W[RR];")},
        {"(;AB[dd][pp]AW[dp])", markup("B[DDBQQWDQ];")},
        {"(;AB[dd]MA[aa]TR[bb];B[cc]MA[ee]TR[ff]CR[gg]SQ[hh])",
         markup("B[DD]<T 3AA1BB /T>;B[CC]<T 3EE1FF0GG4HH /T>; ")},
        {"(;AB[dd]LB[aa:A][bb:1][cc:xy];W[ee]LB[ff:z])",
         markup("B[DD]<T aAA1BB /T>;W[EE]<T zFF /T>; ")},
        // A node name is a comment in the first node, except the answer's name; a move node
        // skips it.
        {"(;CA[UTF-8]N[Start]AB[dd];B[pp](;N[答案]W[qq];B[rr]N[x]))",
         markup("B[DD]<C START/C>;B[QQ]; ", "W[RR];B[SS]; ")},
        // Setup nodes after the first join it; a later comment or name replaces the first.
        {"(;SZ[19]C[a];AB[dd];AW[pp]N[b];B[qq])", markup("B[DDWQQ]<C B/C>;B[RR]; ")},
        // Blanks go, letters are upper-cased, escaped brackets become full-width ones.
        {"(;AB[dd]C[Black to play\\]\\[ now\\\\])", markup("B[DD]<C BLACKTOPLAY】【NOW\\/C>;")},
        // Only the first move of a node counts; other properties are passed over.
        {"(;AB[dd];B[pp]W[qq]BL[30]KO[];W[aa])", markup("B[DD];B[QQ];W[AA]; ")},
        // Only the first game of a collection.
        {"(;AB[dd])\n(;AB[pp])", markup("B[DD];")},
        {"no tree here", markup({})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(importBytes(c.sgf).Qipu, c.qipu) << c.sgf;
}

TEST(SgfImport, PassesAndLargeBoards)
{
    EXPECT_EQ(importBytes("(;SZ[19];B[pd];W[];B[tt])").Qipu, markup("B[QD];W[WW];B[WW]; "));
    EXPECT_EQ(importBytes("(;SZ[21];B[tt];W[uu])").Qipu, markup("B[UU];W[VV]; "));
    // Letters past u have no point: the move is left out.
    EXPECT_EQ(importBytes("(;SZ[19];B[zz];W[aa])").Qipu, markup("W[AA]; "));
    for (const auto& [sgf, cor] : {std::pair{'a', 'A'},
                                   {'h', 'H'},
                                   {'i', 'J'},
                                   {'S', 'T'},
                                   {'t', 'U'},
                                   {'u', 'V'},
                                   {'v', '\0'},
                                   {'1', '\0'}})
        EXPECT_EQ(SgfLetterToCor(QChar(sgf)), QChar(cor)) << sgf;
}

TEST(SgfImport, TextsNeverBreakTheMarkup)
{
    // Angle brackets in a comment would end its tag early: they come out full-width.
    EXPECT_EQ(importBytes("(;AB[dd]C[a<b>c];B[pp]C[</C>])").Qipu,
              markup("B[DD]<C A＜B＞C/C>;B[QQ]<C ＜/C＞/C>; "));
    // A node without a move would end the reading of the line: it is left out, only its
    // marks join a move before it that has neither comment nor marks.
    EXPECT_EQ(importBytes("(;AB[dd];B[pp];C[note];W[qq];TR[aa];B[rr]C[x];SQ[bb];W[ss])").Qipu,
              markup("B[DD];B[QQ];W[RR]<T 1AA /T>;B[SS]<C X/C>;W[TT]; "));
    EXPECT_EQ(importBytes("(;AB[dd]LB[aa:<][bb:>][cc:c])").Qipu, markup("B[DD]<T cCC /T>;"));
    // Unclosed values and trees end the file.
    EXPECT_EQ(importBytes("(;AB[dd];B[pp]C[open").Qipu, markup("B[DD];B[QQ]<C OPEN/C>; "));
}

TEST(SgfImport, HeaderValues)
{
    const TImported r = importBytes("(;SZ[13]EV[Cup 1]RE[B+R]PC[Here]DT[2024]PW[Wang]PB[Li]"
                                    "WR[5d]BR[3d]HA[2]AB[dd])");
    EXPECT_EQ(r.Header,
              QStringList({"13", "CUP1", "B+R", "HERE", "2024", "WANG", "LI", "5D", "3D"}));

    // HZ player names: "~{:Z~}" is 黑 (BA DA), "~{0W~}" is 白 (B0 D7).
    const TImported hz = importBytes("(;CA[hz-gb-2312]PB[~{:Z~}]PW[~{0W~}];B[pd])");
    EXPECT_EQ(hz.Header[6], QString("黑"));
    EXPECT_EQ(hz.Header[5], QString("白"));
    EXPECT_EQ(DecodeHzText("~{:Z~}"), QString("黑"));
    EXPECT_EQ(DecodeHzText(""), QString());
    // Not decoded without the exact lower-case label or without both names.
    EXPECT_EQ(importBytes("(;CA[HZ-GB-2312]PB[~{:Z~}]PW[~{0W~}])").Header[6], QString("~{:Z~}"));
    EXPECT_EQ(importBytes("(;CA[hz-gb-2312]PB[~{:Z~}])").Header[6], QString("~{:Z~}"));

    // Lines are appended to the caller's list; a board size that is no number raises and
    // leaves both outputs as they were.
    TMemoryStream s(QByteArray("(;SZ[big];B[aa])"));
    QStringList header{"kept"};
    QString qipu = "kept";
    EXPECT_THROW(ConvertSgfToQipu(s, header, qipu), EConvertError);
    EXPECT_EQ(header, QStringList{"kept"});
    EXPECT_EQ(qipu, QString("kept"));
    TMemoryStream ok(QByteArray("(;AB[aa])"));
    ConvertSgfToQipu(ok, header, qipu);
    EXPECT_EQ(header.size(), 10);
    EXPECT_EQ(header[1], QString("19"));
}
