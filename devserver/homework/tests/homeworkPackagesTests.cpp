// The packages made at start read back with the homework program's own reader.
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

#include "common/myUtils.h"
#include "devserver/homework/homeworkPackages.h"
#include "homeworkTestSupport.h"

using namespace devserver::homework;

namespace {

// The lines of a GBK text member, each cut at "`" as the program cuts them.
QList<QStringList> memberFields(tZipRecord& Package, const QString& Name)
{
    // Decodes the member, then cuts it into lines and each line into fields. Trimming drops a
    // carriage return left by the split, and blank lines give no row, so the row counts checked
    // below are counts of entries.
    QList<QStringList> rows;
    for (const QString& line : hwtest::FromGbk(hwtest::Member(Package, Name)).split(u'\n')) {
        QString rest = line.trimmed();
        if (rest.isEmpty())
            continue;
        QStringList fields;
        // GetHeadString moves the text before the next "`" into field and shortens rest, which is
        // what ends the loop.
        while (!rest.isEmpty()) {
            QString field;
            GetHeadString(rest, u'`', field);
            fields << field;
        }
        rows << fields;
    }
    return rows;
}

QSize pictureSize(const QByteArray& Png)
{
    // Bytes that do not decode give a null image of size 0 by 0, so a broken picture fails the
    // size comparison.
    return QImage::fromData(Png, "PNG").size();
}

} // namespace

TEST(HomeworkPackages, ProblemPackageHoldsInnerPackagesOfRecords)
{
    const THomeworkData data = hwtest::SeedHomework();
    const THomeworkPackages packages(data);
    const auto outer = hwtest::ReadPackage(*packages.Find(QStringLiteral("homework.dat")));
    // The version from packages.txt is carried into the package itself.
    EXPECT_EQ(outer->version, 4);
    EXPECT_EQ(hwtest::MemberNames(*outer),
              QStringList({"p1.dat", "p2.dat", "p3.dat", "total.txt"}));

    // The school's textbook tree, in GBK: books of the inner packages, lessons of their lists.
    const QJsonObject tree =
        QJsonDocument::fromJson(hwtest::FromGbk(hwtest::Member(*outer, "total.txt")).toUtf8())
            .object();
    // The member was turned from GBK into UTF-8 before parsing, since fromJson accepts nothing
    // else. A failed parse gives an empty object and so no books, and the ASSERT stops the test
    // before they are indexed.
    const QJsonArray books = tree.value("children").toArray();
    ASSERT_EQ(books.size(), 2);
    EXPECT_EQ(books[0].toObject().value("value").toString(), "p1.dat");
    EXPECT_EQ(books[0].toObject().value("children").toArray()[0].toObject().value("name"),
              QStringLiteral("第一课 吃子"));

    int records = 0;
    for (const QString inner : {"p1.dat", "p2.dat", "p3.dat"}) {
        const auto package = hwtest::ReadPackage(hwtest::Member(*outer, inner));
        QStringList names = hwtest::MemberNames(*package);
        // The lessons' lists name problems of the package, one a line.
        for (const QString& list : names.filter(QStringLiteral(".txt"))) {
            // filter() returned a list of its own, so names can be changed inside the loop. Taking
            // the lists out leaves the problems alone, which the count and the record loop below
            // depend on.
            names.removeOne(list);
            for (const QString& line :
                 hwtest::FromGbk(hwtest::Member(*package, list)).split(u'\n', Qt::SkipEmptyParts))
                EXPECT_TRUE(names.contains(line.section(u'.', 0, 0))) << line.toStdString();
        }
        // Counted after the lists are gone: 14 in p1.dat and 10 in each of the others, which makes
        // the 34 records checked at the end.
        EXPECT_EQ(names.size(), inner == u"p1.dat" ? 14 : 10) << inner.toStdString();
        for (const QString& name : names) {
            // Each other member is a record stream named by its problem's main name.
            EXPECT_FALSE(name.contains(u'.')) << name.toStdString();
            const auto q = hwtest::WorkRecordFromStream(hwtest::Member(*package, name));
            // Black moves first in each problem. An empty tree would fail here too.
            EXPECT_TRUE(hwtest::TreeText(*q).startsWith(u'B')) << name.toStdString();
            ++records;
        }
    }
    EXPECT_EQ(records, 34);

    // The stream of a member is the problem's own.
    const auto p1 = hwtest::ReadPackage(hwtest::Member(*outer, QStringLiteral("p1.dat")));
    // The packed bytes must equal the stream that TProblemRecords gives for the same file, so
    // packing neither re-encodes nor changes a record.
    EXPECT_EQ(hwtest::Member(*p1, QStringLiteral("life1")),
              data.Problems->Get(QStringLiteral("life1.sgf"), {}, 0).Stream);
}

TEST(HomeworkPackages, CategoryCoverAndSkinPackagesHoldWhatTheirTextsName)
{
    const THomeworkData data = hwtest::SeedHomework();
    const THomeworkPackages packages(data);

    const auto classify = hwtest::ReadPackage(*packages.Find(QStringLiteral("classify.dat")));
    EXPECT_EQ(hwtest::MemberNames(*classify), QStringList({"AllTimu.txt", "alltype.txt"}));
    const QList<QStringList> types = memberFields(*classify, QStringLiteral("alltype.txt"));
    // Counts the children of each root by the root id in the third field; a root seen for the
    // first time starts from 0.
    QMap<QString, int> children;
    for (const QStringList& f : types) {
        ASSERT_EQ(f.size(), 5);
        ++children[f[2]];
    }
    EXPECT_EQ(children.size(), 8);
    EXPECT_EQ(children.value("1"), 6);
    // Two pages would hold 18, so 20 children need the third.
    EXPECT_EQ(children.value("3"), 20); // three pages of nine circles
    EXPECT_EQ(types[0][4], QStringLiteral("级别"));
    const QList<QStringList> problems = memberFields(*classify, QStringLiteral("AllTimu.txt"));
    ASSERT_EQ(problems.size(), 40);
    QSet<QString> seen;
    int twice = 0;
    for (const QStringList& f : problems) {
        ASSERT_EQ(f.size(), 13);
        // package, file and level: the same problem twice in one level
        const QString key = f[3] + u'`' + f[2] + u'`' + f[4];
        // Looked up before the key is added, so the first sight of a problem counts 0 and a repeat
        // counts 1.
        twice += seen.contains(key) ? 1 : 0;
        seen << key;
    }
    EXPECT_EQ(twice, 1);

    const auto covers = hwtest::ReadPackage(*packages.Find(QStringLiteral("bookIcon.dat")));
    const QStringList index = hwtest::FromGbk(hwtest::Member(*covers, QStringLiteral("index.txt")))
                                  .split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(index.size(), 3);
    // The names come from the index, so this also shows that each of them is a member of the
    // package. Trimming removes a carriage return that would spoil the lookup.
    for (const QString& name : index)
        EXPECT_EQ(pictureSize(hwtest::Member(*covers, name.trimmed())), QSize(150, 200));
    EXPECT_NE(hwtest::Member(*covers, "cover1.png"), hwtest::Member(*covers, "cover2.png"));

    const auto skin = hwtest::ReadPackage(*packages.Find(QStringLiteral("class_1.dat")));
    const QList<QStringList> config = memberFields(*skin, QStringLiteral("config.txt"));
    QStringList keys;
    for (const QStringList& f : config)
        keys << f[0];
    // The keys are compared as a list, so their order in the file counts as well.
    EXPECT_EQ(keys, QStringList({"titleangle", "titlecolor", "needsubmit", "animation", "playboard",
                                 "playboard_1"}));
    // Strips: frames of 100 pixels side by side.
    EXPECT_EQ(pictureSize(hwtest::Member(*skin, "ani_1.png")), QSize(400, 140));
    EXPECT_EQ(pictureSize(hwtest::Member(*skin, "ani_2.png")), QSize(600, 140));
    // The practice frame's backdrop, in the frame's design shape.
    EXPECT_EQ(pictureSize(hwtest::Member(*skin, "board.png")), QSize(1100, 817));

    // The database is an empty file, which the program opens as a new database.
    EXPECT_TRUE(packages.Find(QStringLiteral("teachclass.db"))->isEmpty());
    EXPECT_EQ(packages.Find(QStringLiteral("nothing.dat")), nullptr);
}

TEST(HomeworkPackages, TwoStartsGiveTheSameBytes)
{
    // The seed is loaded twice and packed twice, so anything that differs from run to run, such as
    // a clock reading or an unstable order of members, would show up as different bytes.
    const THomeworkData first = hwtest::SeedHomework();
    const THomeworkData second = hwtest::SeedHomework();
    const THomeworkPackages a(first), b(second);
    for (const TPackageEntry& e : first.Packages) {
        // Both pointers are checked first because the next line compares the bytes behind them.
        ASSERT_TRUE(a.Find(e.Name) && b.Find(e.Name));
        EXPECT_EQ(*a.Find(e.Name), *b.Find(e.Name)) << e.Name.toStdString();
    }
}

TEST(HomeworkPackages, FilesOfAFolderArePackedAsTheyAre)
{
    devserver::test::TDataDir data(false);
    data.Write("homework/packages.txt", "1 mine.dat 5 mine\n");
    // The length is given because the first byte is zero; without it the array would come out
    // empty.
    data.Write("homework/packages/mine/sub/raw.bin", QByteArray("\x00\x01\xfe", 3));
    data.Write("homework/packages/mine/note.txt", "第一行\n");
    data.Write("homework/packages/mine/config.txt", "playboard`own.png\n");
    data.Write("homework/packages/mine/own.png", "not painted");
    const THomeworkData d = LoadHomeworkData(data.Path());
    const auto mine = hwtest::ReadPackage(*THomeworkPackages(d).Find(QStringLiteral("mine.dat")));
    EXPECT_EQ(mine->version, 5);
    // Files of a subfolder keep their path in the member name, with a backslash between the parts.
    EXPECT_EQ(hwtest::MemberNames(*mine),
              QStringList({"config.txt", "note.txt", "own.png", "sub\\raw.bin"}));
    EXPECT_EQ(hwtest::Member(*mine, "sub\\raw.bin"), QByteArray("\x00\x01\xfe", 3));
    // Text files are the exception to packing bytes unchanged: they are converted to the program's
    // ANSI encoding.
    EXPECT_EQ(hwtest::Member(*mine, "note.txt"), StringToAnsi(QStringLiteral("第一行\n")));
    // config.txt names this picture, but a file of that name lies in the folder, so its bytes are
    // kept even though they are no PNG.
    EXPECT_EQ(hwtest::Member(*mine, "own.png"), QByteArray("not painted"));
}

TEST(HomeworkPackages, CoversAndCourseIconsCarryTheirTexts)
{
    // The texts are white on the picture's colour: their area holds white, and a text of its
    // own makes a picture of its own.
    auto whiteIn = [](const QByteArray& Png, const QRect& Box) {
        // In RGB32 each pixel is opaque, so it can be compared exactly with qRgb. Smoothed edges
        // of the letters are not pure white and are not counted, which is why the checks use lower
        // bounds.
        const QImage image = QImage::fromData(Png, "PNG").convertToFormat(QImage::Format_RGB32);
        int white = 0;
        // bottom() and right() are the last row and column inside the box, hence "<=": the title's
        // box covers rows 14 to 53.
        for (int y = Box.top(); y <= Box.bottom(); ++y)
            for (int x = Box.left(); x <= Box.right(); ++x)
                white += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        return white;
    };
    const QByteArray cover = PaintCover(2);
    EXPECT_GT(whiteIn(cover, {22, 14, 122, 40}), 100); // the title
    EXPECT_GT(whiteIn(cover, {22, 150, 122, 36}), 50); // the book's number
    EXPECT_NE(cover, PaintCover(3));

    // The two comparisons at the end each change one argument, the text or the flag, so each must
    // show in the picture by itself.
    const QByteArray icon = PaintCourseIcon(QStringLiteral("围棋入门"), 11, true, 0, 1);
    EXPECT_EQ(pictureSize(icon), QSize(160, 160));
    EXPECT_GT(whiteIn(icon, {16, 86, 128, 56}), 150);
    EXPECT_NE(icon, PaintCourseIcon(QStringLiteral("死活专项"), 11, true, 0, 1));
    EXPECT_NE(icon, PaintCourseIcon(QStringLiteral("围棋入门"), 11, false, 0, 1));
}
