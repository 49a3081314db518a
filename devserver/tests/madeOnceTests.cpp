// Bytes made once a process: the seeded media and packages every server of a test process
// shares.
#include "common/zipPackage.h"
#include "devserver/madeOnce.h"

#include <gtest/gtest.h>

namespace devserver {
namespace {

TEST(MadeOnce, AKeyIsMadeOnceAndTheKeptBytesStayBounded)
{
    int made = 0;
    const auto big = [&made] {
        ++made;
        return QByteArray(33 * 1024 * 1024, 'x');
    };
    EXPECT_EQ(MadeOnce(QStringLiteral("made-once test: big 1"), big).size(), 33 * 1024 * 1024);
    EXPECT_EQ(MadeOnce(QStringLiteral("made-once test: big 1"), big).size(), 33 * 1024 * 1024);
    EXPECT_EQ(made, 1);
    // A failed making is not kept.
    int failed = 0;
    const auto nothing = [&failed] {
        ++failed;
        return QByteArray();
    };
    MadeOnce(QStringLiteral("made-once test: nothing"), nothing);
    MadeOnce(QStringLiteral("made-once test: nothing"), nothing);
    EXPECT_EQ(failed, 2);
    // A second big one passes 64 MB: what was kept goes, and the first is made again.
    MadeOnce(QStringLiteral("made-once test: big 2"), big);
    EXPECT_EQ(made, 2);
    MadeOnce(QStringLiteral("made-once test: big 1"), big);
    EXPECT_EQ(made, 3);
}

TEST(MadeOnce, APackageIsThePackersAndTellsItsMembersApart)
{
    const QList<TPackageMember> members = {{QStringLiteral("a.txt"), "one"},
                                           {QStringLiteral("b.txt"), "two"}};
    EXPECT_EQ(PackageMadeOnce(members, 1), BuildPackage(members, 1));
    EXPECT_EQ(PackageMadeOnce(members, 4), BuildPackage(members, 4));
    // The same bytes under other names, or split otherwise between the members, are another
    // package.
    const QList<TPackageMember> renamed = {{QStringLiteral("c.txt"), "one"},
                                           {QStringLiteral("b.txt"), "two"}};
    const QList<TPackageMember> split = {{QStringLiteral("a.txt"), "onet"},
                                         {QStringLiteral("b.txt"), "wo"}};
    EXPECT_EQ(PackageMadeOnce(renamed, 1), BuildPackage(renamed, 1));
    EXPECT_EQ(PackageMadeOnce(split, 1), BuildPackage(split, 1));
    // A member the packer refuses is refused here too, every time.
    const QList<TPackageMember> bad = {{QStringLiteral("a|b.txt"), "x"}};
    EXPECT_ANY_THROW(PackageMadeOnce(bad, 1));
    EXPECT_ANY_THROW(PackageMadeOnce(bad, 1));
}

} // namespace
} // namespace devserver
