// The lesson form of the record beside the base form: the decoded text of the last stream of
// tag 3000 it read.
#include <gtest/gtest.h>

#include "go/record/aliasQipu_forkecheng.h"
#include "go/record/tests/qipuFormsTestUtil.h"

using namespace go;
using namespace qipu_test;

namespace {

struct TLesson : forkecheng::TAliasQipu {
    using forkecheng::TAliasQipu::puStr;
};

} // namespace

TEST(LessonForm, KeepsTheTextOfTheLastStreamOfTag3000)
{
    TAliasQipu source;
    source.LoadFromString_EX("B[DD];W[EE];");
    const QString first = source.QipuText();
    TMemoryStream firstStream = SavedStream(source);
    source.AddToLast("B[FF]");
    const QString second = source.QipuText();
    TMemoryStream secondStream = SavedStream(source);

    TLesson q;
    EXPECT_TRUE(q.puStr.isEmpty());
    q.LoadFromStream(firstStream);
    EXPECT_EQ(q.puStr, first);
    // Nothing else changes it.
    q.ClearAll();
    q.LoadFromString("B[GG];");
    TMemoryStream older = TaggedStream(2000, "<Steps> <![CDATA[ B[HH]; ]]></Steps>");
    q.LoadFromStream(older);
    EXPECT_EQ(q.GetContent()->Count, 2);
    EXPECT_EQ(q.puStr, first);
    q.LoadFromStream(secondStream);
    EXPECT_EQ(q.puStr, second);
}
