// The local server's home module: the five picture packages at the versions its seed lists,
// each a package the client's reader opens, with the members the home's screens load.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "common/zipPackage.h"
#include "platform/rtl/streams.h"
#include "tools/mkassets/assetTable.h"

namespace {

QByteArray homeMember(const QString& Package, const QString& Member, int32_t& Version)
{
    std::unique_ptr<forzuoye::tZipRecord> record;
    forzuoye::UpPackage(Package, record);
    if (!record)
        return {};
    Version = record->version;
    TMemoryStream stream;
    if (!record->LoadFileFromPackage(Member, stream))
        return {};
    return stream.Bytes();
}

} // namespace

TEST(HomeAssets, ThePackagesOpenAtTheirVersionsWithTheScreensMembers)
{
    const mkassets::TModule* module = mkassets::FindModule(QStringLiteral("homeassets"));
    ASSERT_TRUE(module);
    // Served by the local server, never laid over an install folder.
    EXPECT_TRUE(module->Server);
    QTemporaryDir dir;
    mkassets::WriteFiles(dir.filePath("homeassets"), mkassets::MakeModule(*module));
    struct TCase {
        const char* Package;
        const char* Member;
        int32_t Version;
        QSize Size; // empty for a text member
    };
    const TCase cases[] = {
        {"home1.dat", "bg.png", 2, {1000, 600}},    {"home1.dat", "new1.txt", 2, {}},
        {"home2.dat", "3-2.png", 1, {150, 50}},     {"home3.dat", "6-4.png", 1, {120, 50}},
        {"public.dat", "homelist.txt", 3, {}},      {"public.dat", "b3-1.png", 3, {150, 90}},
        {"public.dat", "tools_4.png", 3, {64, 64}}, {"loading.dat", "dg_2.png", 1, {300, 24}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Package) + " " + c.Member);
        int32_t version = -1;
        const QByteArray bytes = homeMember(dir.filePath(QStringLiteral("homeassets/") + c.Package),
                                            QString::fromLatin1(c.Member), version);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(version, c.Version);
        if (c.Size.isValid()) {
            EXPECT_EQ(QImage::fromData(bytes).size(), c.Size);
        }
    }
    int32_t version = 0;
    EXPECT_EQ(homeMember(dir.filePath("homeassets/public.dat"), "homelist.txt", version),
              "1\r\n2\r\n3\r\n");
    // A home's goods list names its kinds, id 5 left out for the empty shop place.
    const QByteArray list = homeMember(dir.filePath("homeassets/home1.dat"), "new1.txt", version);
    EXPECT_TRUE(list.startsWith("1 "));
    EXPECT_FALSE(list.contains("\r\n5 "));
}
