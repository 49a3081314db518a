// Laying the made files over an install: what is the layer's is kept up to date, what a user or
// an update changed stays.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tools/mkassets/assetLayer.h"

using namespace mkassets;

namespace {

void put(const QString& Path, const QByteArray& Bytes)
{
    QDir().mkpath(QFileInfo(Path).absolutePath());
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Bytes);
}

QByteArray get(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

TEST(AssetLayer, LaysNewAndUnchangedFilesAndKeepsWhatOthersChanged)
{
    QTemporaryDir tmp;
    const QString made = tmp.filePath("made"), install = tmp.filePath("install");
    put(made + "/radiz/skin/a.bmp", "a1");
    put(made + "/radiz/skin/b.bmp", "b1");
    put(made + "/Sabrune/vexa/c.dat", "c1");
    put(made + "/Sabrune/d.wav", "d1");
    // A file the layer never laid is not its own.
    put(install + "/d.wav", "user's");

    EXPECT_EQ(LayFiles(made, install).Written, 3);
    EXPECT_EQ(get(install + "/skin/a.bmp"), "a1");
    EXPECT_EQ(get(install + "/vexa/c.dat"), "c1");
    EXPECT_EQ(get(install + "/d.wav"), "user's");

    // The next build changes every made file; the user changes one laid file.
    put(made + "/radiz/skin/a.bmp", "a2");
    put(made + "/radiz/skin/b.bmp", "b2");
    put(made + "/Sabrune/vexa/c.dat", "c2");
    put(install + "/skin/b.bmp", "changed");
    const TLayCount second = LayFiles(made, install);
    EXPECT_EQ(second.Written, 2);
    EXPECT_EQ(get(install + "/skin/a.bmp"), "a2");
    EXPECT_EQ(get(install + "/skin/b.bmp"), "changed");
    EXPECT_EQ(get(install + "/vexa/c.dat"), "c2");

    // Unchanged made files are not written again; the changed one is no longer the layer's,
    // even once it matches what was laid.
    put(install + "/skin/b.bmp", "b2");
    EXPECT_EQ(LayFiles(made, install).Written, 0);
    const QHash<QString, QByteArray> laid = ParseLaidRecord(get(install + "/.assets.sha256"));
    EXPECT_EQ(QSet<QString>(laid.keyBegin(), laid.keyEnd()),
              QSet<QString>({"skin/a.bmp", "vexa/c.dat"}));
}

TEST(AssetLayer, RecordLinesThatAreNoRecordAreLeftOut)
{
    const QHash<QString, QByteArray> laid =
        ParseLaidRecord("abc skin/a b.bmp\n\nnoblank\n def\nxyz \n0f0 c.dat");
    EXPECT_EQ(laid.size(), 2);
    EXPECT_EQ(laid.value("skin/a b.bmp"), "abc");
    EXPECT_EQ(laid.value("c.dat"), "0f0");
}
