// The play-line form of the record beside the base form: the end mark in the bare path unit,
// and the legacy files that the line text makes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "go/record/aliasQipu_forplay_work.h"
#include "go/record/tests/qipuFormsTestUtil.h"

using namespace go;
using namespace qipu_test;

// Loads each text into both forms and compares the bare unit of the head move. Both leave the
// comment block out, and only the play-line form keeps the end mark: the first case gives B[DQ]<E
// 1/E>; there and B[DQ]; in the base form.
TEST(PlayLineForm, TheBarePathUnitCarriesTheEndMark)
{
    struct {
        const char* text;
        const char* playLine;
        const char* base;
    } cases[] = {
        {"B[DQ]<C c/C><E 1/E>;", "B[DQ]<E 1/E>;", "B[DQ];"},
        {"W[DQ]<E 3/E>;", "W[DQ]<E 3/E>;", "W[DQ];"},
        {"B[DQ]<C c/C>;", "B[DQ];", "B[DQ];"},
    };
    for (const auto& c : cases) {
        forplay_work::TAliasQipu playLine;
        TAliasQipu base;
        playLine.LoadFromString(c.text);
        base.LoadFromString(c.text);
        EXPECT_EQ(playLine.GetContent()->CurrentSub->HeadNode->GetCorStrWithColor_EX(),
                  QString(c.playLine));
        EXPECT_EQ(base.GetContent()->CurrentSub->HeadNode->GetCorStrWithColor_EX(),
                  QString(c.base));
    }
    forplay_work::TAliasQipu q;
    // The initial position has no move to spell, so its unit is this fixed label.
    EXPECT_EQ(q.InitStep->GetCorStrWithColor_EX(), QString("基础信息"));
}

TEST(PlayLineForm, ALineTextFileLoadsItsMoves)
{
    forplay_work::TAliasQipu q;
    q.BoardSize = 19;
    // W[WW] is a pass, so the round trip also covers a move with no point on the board.
    q.LoadFromString("B[DD];W[WW];B[EE];");
    QTemporaryDir dir;
    const QString file = dir.filePath("line.txt");
    {
        // The inner block destroys the QFile, which flushes and closes it before the loads below
        // read the same path.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(StringToAnsi(q.SaveToString()));
    }
    for (bool fromFile : {true, false}) {
        forplay_work::TAliasQipu again;
        TWords words;
        // Listening starts before the load, or the word raised during it would be missed.
        words.Listen(again);
        if (fromFile) {
            again.LoadFromFile(file);
        } else {
            TMemoryStream s;
            s.LoadFromFile(file);
            again.LoadFromStream(s);
        }
        EXPECT_EQ(Dump(again), Dump(q));
        EXPECT_EQ(again.QipuType, teNormal);
        EXPECT_EQ(words.Words, QStringList{"0"});
    }
}
