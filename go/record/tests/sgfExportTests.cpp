// The SGF export: the text written for a record's header, handicap, moves and passes, the
// escaping of values, and the file.
#include "platform/ui/testmain/testPaths.h"
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "go/record/sgfExporter.h"
#include "go/record/sgfImporter.h"
#include "go/record/tests/qipuTestUtil.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

using namespace go;
using namespace qipu_test;

namespace {

// A 19-line game of a four-stone handicap, a white move at Q D and a black pass.
void buildGame(TAliasQipu& q)
{
    q.BoardSize = 19;
    q.MatchName = "名人战";
    q.MatchTime = "2024-05-01";
    q.WPlayer = "王[9段]";
    q.BPlayer = "李[3段]";
    q.MatchResult = "B+R";
    q.LoadFromString_EX("B[Z4];W[QD]<C fine/C>;B[WW];");
}

// Each player's name and rank share one line.
const char* const GameSgf = "(;SZ[19]\r\nEV[名人战]\r\nDT[2024-05-01]\r\nPW[王]WR[9段]\r\n"
                            "PB[李]BR[3段]\r\nKM[]\r\nRE[B+R];\r\nHA[4]AB[pp][dd][pd][dp];\r\n"
                            "W[pd];\r\nB[tt];\r\n)\r\n";

QByteArray readFile(const QString& Name)
{
    QFile f(Name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Name.toStdString();
    return f.readAll();
}

} // namespace

TEST(SgfExport, HeaderHandicapMovesAndPass)
{
    TAliasQipu q;
    buildGame(q);
    EXPECT_EQ(ConvertQipuToSgf(q.SaveToString()), QString(GameSgf));
}

TEST(SgfExport, ValuesAreEscaped)
{
    TAliasQipu q;
    q.BoardSize = 19;
    q.MatchName = "a]b";
    q.MatchTime = "C:\\games";
    q.WPlayer = "x\\y]z[1]d]";
    q.BPlayer = "bare";
    q.MatchResult = "W+0.5]";
    q.LoadFromString_EX("B[DD];");
    EXPECT_EQ(ConvertQipuToSgf(q.SaveToString()),
              QString("(;SZ[19]\r\nEV[a\\]b]\r\nDT[C:\\\\games]\r\nPW[x\\\\y\\]z]WR[1\\]d]\r\n"
                      "PB[bare]BR[]\r\nKM[]\r\nRE[W+0.5\\]];\r\nB[dd];\r\n)\r\n"));
}

TEST(SgfExport, UnitsOfTheLineText)
{
    const QString header = "19\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n1\r\n0\r\n\r\n";
    const QString root = "(;SZ[19]\r\nEV[]\r\nDT[]\r\nPW[]WR[]\r\nPB[]BR[]\r\nKM[]\r\nRE[];\r\n";
    struct {
        const char* moves;
        const char* sgf;
    } cases[] = {
        {"B[QD];W[WW];", "B[pd];\r\nW[tt];\r\n"},
        {"B[Z2];B[Z9];", "HA[2]AB[pp][dd];\r\nHA[9]AB[pp][dd][pd][dp][dj][pj][jp][jd][jj];\r\n"},
        // A single stone has no points; counts of two digits have none either.
        {"B[Z1];B[Z12];W[AT];", "HA[1]\r\nHA[12]\r\nW[as];\r\n"},
        // A move with setup stones keeps them; a unit with a letter of no SGF point goes.
        {"B[DDBQQWDQ];B[D0];W[UV];", "B[dd]AB[pp]AW[dp];\r\nW[tu];\r\n"},
        // Broken lines are joined; a remainder without ";" ends the moves.
        {"B[QD];\r\n  W[DD];\nB[CC]", "B[pd];\r\nW[dd];\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertQipuToSgf(header + c.moves), root + c.sgf + ")\r\n") << c.moves;
    EXPECT_EQ(JoinBrokenLines(" a\r\n  b\nc \r\n d "), QString("abc d"));
    EXPECT_EQ(JoinBrokenLines("a  \nb"), QString("a  b"));
    EXPECT_EQ(ToSgfColumnLetter(u'j'), QChar(u'i'));
    EXPECT_EQ(ToSgfRowLetter(u'T'), QChar(u's'));
    EXPECT_EQ(ToSgfRowLetter(u'I'), QChar());
}

TEST(SgfExport, FileInTheLegacyCodePage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("game.sgf");
    TAliasQipu q;
    buildGame(q);
    q.SaveToSgfFile(file);
    // The bytes written before files could be UTF-8, with the name and rank of each player
    // since joined on one line.
    QFile before(testpaths::SourcePath(TEST_DATA_DIR "/sgf/gbkExport.sgf"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    QByteArray expected = before.readAll();
    expected.replace("]\r\nWR[", "]WR[").replace("]\r\nBR[", "]BR[");
    EXPECT_EQ(readFile(file), expected);
    EXPECT_EQ(expected, StringToAnsi(GameSgf));

    // A record without a plain line writes no file.
    TAliasQipu empty;
    const QString none = dir.filePath("none.sgf");
    empty.SaveToSgfFile(none);
    EXPECT_FALSE(QFile::exists(none));
}

TEST(SgfExport, TextBeyondTheLegacyCodePageIsWrittenInUtf8AndReadBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("korean.sgf");
    TAliasQipu q;
    buildGame(q);
    q.WPlayer = "이세돌[9단]";
    q.SaveToSgfFile(file);
    const QByteArray bytes = readFile(file);
    EXPECT_TRUE(bytes.startsWith("(;SZ[19]\r\nCA[UTF-8]\r\nEV[")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(QString("PW[이세돌]WR[9단]").toUtf8()));
    EXPECT_TRUE(bytes.contains(QString("EV[名人战]").toUtf8()));

    TMemoryStream in(bytes);
    QStringList header;
    QString qipu;
    ConvertSgfToQipu(in, header, qipu);
    ASSERT_EQ(header.size(), 9);
    EXPECT_EQ(header[5], QString("이세돌"));
    EXPECT_EQ(header[7], QString("9단"));
    EXPECT_EQ(header[1], QString("名人战"));
    EXPECT_EQ(header[6], QString("李"));
}
