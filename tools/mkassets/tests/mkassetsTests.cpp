// The asset tool: every name the code forms for a picture or a sound is made, at the size
// its row gives and in the kind its name says; pictures keep the look's promises (the states
// of a button differ, a stone is round with transparent corners); every sound is a short,
// normalised WAV file the project's own reader accepts.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>

#include "common/zipPackage.h"
#include "platform/media/sound.h"
#include "platform/media/wavHeader.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/ui/testmain/testPaths.h"
#include "tools/mkassets/assetTable.h"
#include "tools/mkassets/modules.h"

namespace {

using namespace mkassets;

// Every module's files, made once for the whole suite.
const QHash<QString, QByteArray>& MadeFiles()
{
    static const QHash<QString, QByteArray> files = [] {
        QHash<QString, QByteArray> all;
        for (const TModule& m : Modules())
            for (const TMadeFile& f : MakeModule(m))
                all.insert(f.Name, f.Data);
        return all;
    }();
    return files;
}

bool IsSound(const QString& Name)
{
    return QRegularExpression(QStringLiteral("\\.(wav|ogg|mp3)$")).match(Name).hasMatch();
}

// The string literals of a C++ source that name a picture or sound file, "\" read as "/". A
// bare extension (".ogg", a hint of the file's kind) names no file.
QStringList AssetLiterals(const QString& Source)
{
    static const QRegularExpression asset(QStringLiteral("[^/]\\.(png|bmp|jpg|wav|ogg|mp3)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    const qsizetype n = Source.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Source[i];
        if (c == u'/' && i + 1 < n && Source[i + 1] == u'/') {
            while (i < n && Source[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && Source[i + 1] == u'*') {
            const qsizetype end = Source.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == u'\'') {
            for (++i; i < n && Source[i] != u'\''; ++i)
                if (Source[i] == u'\\')
                    ++i;
        } else if (c == u'"') {
            QString text;
            for (++i; i < n && Source[i] != u'"'; ++i) {
                if (Source[i] == u'\\' && i + 1 < n)
                    ++i;
                text += Source[i];
            }
            text.replace(u'\\', u'/');
            if (asset.match(text).hasMatch())
                found.append(text);
        }
    }
    return found;
}

// A literal's pattern: "%1", "%2" … stand for any part of a file name.
QRegularExpression LiteralPattern(const QString& Literal)
{
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QStringList pieces;
    for (const QString& piece : Literal.split(placeholder))
        pieces.append(QRegularExpression::escape(piece));
    const QString pattern = pieces.join(QStringLiteral("[^/]+"));
    // A literal that is the end of a path (the folder added by the code) matches that end.
    return QRegularExpression(QStringLiteral("(^|/)") + pattern + u'$');
}

TEST(AssetTable, EveryNameTheCodeFormsIsMadeOrSaidWhyNot)
{
    // Every file made, the members of the packages by their own names (also those of the
    // packages the local server hands out, which a program reads from the package it
    // downloaded), and the names the tables say are not made.
    QStringList made = MadeFiles().keys() + HomePackageMemberNames();
    QStringList notMade;
    for (const TModule& m : Modules()) {
        for (const TPackageRow& package : m.Packages)
            for (const TAssetRow& row : package.Members)
                made += ExpandedNames(row);
        for (const TNotMade& n : m.NotMade)
            notMade.append(QString::fromUtf8(n.Name));
    }
    const QStringList folders = {"platform", "common",    "go",        "classroom",
                                 "updater",  "uninstall", "client",    "homework",
                                 "match",    "chat",      "challenge", "apps"};
    int literals = 0;
    for (const QString& folder : folders) {
        QDirIterator it(testpaths::SourcePath(folder), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            for (const QString& literal : AssetLiterals(QString::fromUtf8(file.readAll()))) {
                ++literals;
                if (notMade.contains(literal))
                    continue;
                const QRegularExpression pattern = LiteralPattern(literal);
                const bool found = std::any_of(made.begin(), made.end(), [&](const QString& n) {
                    return pattern.match(n).hasMatch();
                });
                EXPECT_TRUE(found) << path.toStdString() << " names \"" << literal.toStdString()
                                   << "\", which no module of tools/mkassets makes";
            }
        }
    }
    // The scan saw the code's names at all (the stone sound, the board pictures, …).
    EXPECT_GT(literals, 40);
}

TEST(AssetTable, SourceScanReadsLiteralsOnlyAndPatterns)
{
    const QString source = QStringLiteral(
        "// \"radiz/comment.png\" is not code\n"
        "/* \"x.wav\" */ f(\"wav\\\\dang.wav\", 'a', u\"shengfu/%1%2.png\", \"plain text\");"
        "g(\".ogg\", \"sounds/.wav\");");
    EXPECT_EQ(AssetLiterals(source),
              (QStringList{QStringLiteral("wav/dang.wav"), QStringLiteral("shengfu/%1%2.png")}));
    EXPECT_TRUE(LiteralPattern(QStringLiteral("shengfu/%1%2.png"))
                    .match(QStringLiteral("shengfu/yin3.png"))
                    .hasMatch());
    EXPECT_TRUE(LiteralPattern(QStringLiteral("sf%1.bmp"))
                    .match(QStringLiteral("radiz/sf1.bmp"))
                    .hasMatch());
    EXPECT_FALSE(LiteralPattern(QStringLiteral("h%1.png"))
                     .match(QStringLiteral("radiz/gh1.png"))
                     .hasMatch());
}

TEST(AssetTable, EveryRowIsMadeAtItsSizeInTheKindItsNameSays)
{
    QSet<QString> seen;
    for (const TModule& m : Modules()) {
        for (const TAssetRow& row : m.Files) {
            for (const QString& name : ExpandedNames(row)) {
                SCOPED_TRACE(name.toStdString());
                // Modules are laid over one install folder: no two make the same file.
                EXPECT_FALSE(seen.contains(name));
                seen.insert(name);
                ASSERT_TRUE(MadeFiles().contains(name));
                const QByteArray& data = MadeFiles()[name];
                // A file of another kind is its maker's bytes (its module's tests read it).
                if (row.Data) {
                    EXPECT_FALSE(data.isEmpty());
                    continue;
                }
                if (IsSound(name)) {
                    EXPECT_EQ(DetectSoundFormat(data), TSoundFormat::Wav);
                    continue;
                }
                if (name.endsWith(QLatin1String(".png"))) {
                    EXPECT_TRUE(data.startsWith("\x89PNG"));
                }
                if (name.endsWith(QLatin1String(".bmp"))) {
                    EXPECT_TRUE(data.startsWith("BM"));
                }
                const QImage picture = QImage::fromData(data);
                ASSERT_FALSE(picture.isNull());
                EXPECT_EQ(picture.size(), QSize(row.Width, row.Height));
            }
        }
    }
}

TEST(AssetTable, PackagesReadBackWithEveryMemberAtItsSize)
{
    QTemporaryDir dir;
    for (const TModule& m : Modules()) {
        for (const TPackageRow& package : m.Packages) {
            SCOPED_TRACE(package.Name);
            const QString path = dir.filePath(QStringLiteral("package.dat"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(MadeFiles()[QString::fromUtf8(package.Name)]);
            file.close();
            std::unique_ptr<forzuoye::tZipRecord> record;
            forzuoye::UpPackage(path, record);
            EXPECT_EQ(record->version, package.Version);
            for (const TAssetRow& row : package.Members) {
                for (const QString& name : ExpandedNames(row)) {
                    TMemoryStream stream;
                    ASSERT_TRUE(record->LoadFileFromPackage(name, stream)) << name.toStdString();
                    // A member of another kind (a page template) is its maker's bytes.
                    if (row.Data) {
                        EXPECT_FALSE(stream.Bytes().isEmpty()) << name.toStdString();
                        EXPECT_EQ(stream.Bytes(), MakeFile(m, row, row.First));
                        continue;
                    }
                    const QImage picture = QImage::fromData(stream.Bytes());
                    EXPECT_EQ(picture.size(), QSize(row.Width, row.Height)) << name.toStdString();
                }
            }
        }
    }
}

TEST(AssetTable, SoundsAreShortNormalisedMonoPcmThatNeverClips)
{
    int sounds = 0;
    for (auto it = MadeFiles().cbegin(); it != MadeFiles().cend(); ++it) {
        if (!IsSound(it.key()))
            continue;
        SCOPED_TRACE(it.key().toStdString());
        ++sounds;
        const QByteArray& data = it.value();
        media::TWavFormat format;
        ASSERT_TRUE(media::ReadWavFormat(data, format));
        EXPECT_EQ(format.Bits, 16);
        EXPECT_EQ(format.Rate, 22050);
        EXPECT_EQ(format.Channels, 1);
        ASSERT_EQ(data.mid(36, 4), QByteArray("data"));
        const qsizetype samples = (data.size() - 44) / 2;
        EXPECT_GT(samples, 22050 / 50);
        EXPECT_LT(samples, 22050); // under one second
        int peak = 0;
        for (qsizetype i = 0; i < samples; ++i) {
            const auto v = int16_t(uint8_t(data[44 + 2 * i]) | (uint8_t(data[45 + 2 * i]) << 8));
            peak = std::max(peak, std::abs(int(v)));
        }
        // Normalised to the same peak, below full scale.
        EXPECT_NEAR(peak, int(std::lround(synth::Peak * 32767)), 1);
    }
    EXPECT_GT(sounds, 30);
}

TEST(AssetTable, CountdownSecondsSoundApart)
{
    QSet<QByteArray> bodies;
    for (int s = 0; s <= 5; ++s)
        bodies.insert(MadeFiles()[QStringLiteral("dumiao/%1.wav").arg(s)]);
    EXPECT_EQ(bodies.size(), 6);
}

TEST(AssetPictures, AButtonsThreeStatesDifferAndItsCornersAreClear)
{
    const QImage normal = QImage::fromData(MadeFiles()[QStringLiteral("radiz/a31.png")]);
    const QImage hover = QImage::fromData(MadeFiles()[QStringLiteral("radiz/a31-1.png")]);
    const QImage pressed = QImage::fromData(MadeFiles()[QStringLiteral("radiz/a31-2.png")]);
    // The button's face, left of its glyph.
    const QPoint face(5, 16);
    EXPECT_NE(normal.pixel(face), hover.pixel(face));
    EXPECT_NE(normal.pixel(face), pressed.pixel(face));
    EXPECT_NE(hover.pixel(face), pressed.pixel(face));
    for (const QImage& state : {normal, hover, pressed})
        EXPECT_EQ(qAlpha(state.pixel(0, 0)), 0);
    // The glyph stands out of the face.
    EXPECT_NE(normal.pixel(18, 16), normal.pixel(face));
    // A greyed button is neither of the live states.
    const QImage disabled = theme::Button(QSize(60, 24), QColor(theme::AccentRadiz),
                                          theme::TButtonState::Disabled, QStringLiteral("确定"));
    const QImage live = theme::Button(QSize(60, 24), QColor(theme::AccentRadiz),
                                      theme::TButtonState::Normal, QStringLiteral("确定"));
    EXPECT_EQ(disabled.size(), QSize(60, 24));
    EXPECT_NE(disabled.pixel(6, 12), live.pixel(6, 12));
}

// The user centre's two home buttons are not two copies of one caption: the pulsing one is
// the home's picture, the other says "小屋".
TEST(AssetPictures, TheTwoHomeButtonsLookApart)
{
    const QImage pulse = QImage::fromData(MadeFiles()[QStringLiteral("tb/a12.png")]);
    const QImage caption = QImage::fromData(MadeFiles()[QStringLiteral("tb/a13.png")]);
    ASSERT_FALSE(pulse.isNull());
    ASSERT_EQ(pulse.size(), caption.size());
    int differing = 0;
    for (int y = 0; y < pulse.height(); ++y)
        for (int x = 0; x < pulse.width(); ++x)
            differing += pulse.pixel(x, y) != caption.pixel(x, y);
    EXPECT_GT(differing, pulse.width() * pulse.height() / 10);
}

TEST(AssetPictures, StonesAreRoundDiscsWithTransparentCorners)
{
    for (int style = 1; style <= 4; ++style) {
        for (const char* colour : {"black", "white"}) {
            const QString name =
                QStringLiteral("radiz/%1%2.png").arg(QLatin1String(colour)).arg(style);
            SCOPED_TRACE(name.toStdString());
            const QImage stone =
                QImage::fromData(MadeFiles()[name]).convertToFormat(QImage::Format_ARGB32);
            const double c = stone.width() / 2.0, r = stone.width() * 0.47;
            for (const QPoint corner : {QPoint(0, 0), QPoint(63, 0), QPoint(0, 63), QPoint(63, 63)})
                EXPECT_EQ(qAlpha(stone.pixel(corner)), 0);
            EXPECT_EQ(qAlpha(stone.pixel(32, 32)), 255);
            // Opaque well inside the disc in every direction, clear beyond it on the diagonals.
            for (int k = 0; k < 8; ++k) {
                const double a = k * M_PI / 4;
                const QPoint inside(int(c + 0.8 * r * std::cos(a)), int(c + 0.8 * r * std::sin(a)));
                EXPECT_EQ(qAlpha(stone.pixel(inside)), 255) << k;
                const QPoint outside(int(c + 1.2 * r * std::cos(a + M_PI / 4)),
                                     int(c + 1.2 * r * std::sin(a + M_PI / 4)));
                if (k % 2 == 0) {
                    EXPECT_LT(qAlpha(stone.pixel(outside)), 60) << k;
                }
            }
        }
    }
    // Black stones are dark and white ones light.
    const QImage black = QImage::fromData(MadeFiles()[QStringLiteral("radiz/black2.png")]);
    const QImage white = QImage::fromData(MadeFiles()[QStringLiteral("radiz/white2.png")]);
    EXPECT_LT(qGray(black.pixel(40, 40)), 80);
    EXPECT_GT(qGray(white.pixel(40, 40)), 180);
}

TEST(AssetPictures, BoardsAreOpaqueWoodThatTiles)
{
    for (int n = 1; n <= 4; ++n) {
        const QImage board =
            QImage::fromData(MadeFiles()[QStringLiteral("radiz/board%1.png").arg(n)]);
        ASSERT_FALSE(board.isNull());
        EXPECT_FALSE(board.hasAlphaChannel());
        // The last row and column run on into the first ones: no seam where copies meet.
        int jump = 0;
        for (int i = 0; i < board.width(); ++i) {
            jump = std::max(jump, std::abs(qGray(board.pixel(i, 0)) -
                                           qGray(board.pixel(i, board.height() - 1))));
            jump = std::max(jump, std::abs(qGray(board.pixel(0, i)) -
                                           qGray(board.pixel(board.width() - 1, i))));
        }
        EXPECT_LT(jump, 24) << n;
    }
}

TEST(AssetPictures, BmpPicturesKeepTheirTransparency)
{
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(1, 2, qRgba(10, 20, 30, 255));
    picture.setPixel(3, 0, qRgba(200, 100, 50, 128));
    const QImage read =
        QImage::fromData(BmpWithAlpha(picture)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(read.size(), picture.size());
    EXPECT_EQ(read.pixel(1, 2), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(read.pixel(3, 0)), 128);
    EXPECT_EQ(qAlpha(read.pixel(0, 0)), 0);
}

TEST(AssetTool, ARowOfAnotherKindIsWrittenAsItsMakersBytesAndAMissingMakerIsAnError)
{
    const TAssetRow rows[] = {
        {.Name = "data/empty%1.db",
         .First = 1,
         .Last = 2,
         .Data = [](const TCall& C) { return QByteArray("db ") + QByteArray::number(C.Number); }},
    };
    const TModule module{"Test", theme::AccentRadiz, rows, {}, {}};
    const QList<TMadeFile> files = MakeModule(module);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[1].Name, QStringLiteral("data/empty2.db"));
    EXPECT_EQ(files[1].Data, QByteArray("db 2"));

    const TAssetRow unmade[] = {{.Name = "wav/none.wav"},
                                {.Name = "x.txt", .Width = 1, .Height = 1}};
    for (const TAssetRow& row : unmade)
        EXPECT_THROW(MakeFile(module, row, 0), Exception) << row.Name;
}

TEST(AssetTool, MakesTheSameBytesEveryTimeAndEmptiesItsFolderFirst)
{
    const TModule* classroom = FindModule(QStringLiteral("Sabrune"));
    ASSERT_TRUE(classroom);
    const QList<TMadeFile> first = MakeModule(*classroom);
    const QList<TMadeFile> second = MakeModule(*classroom);
    ASSERT_EQ(first.size(), second.size());
    for (qsizetype i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].Data, second[i].Data) << first[i].Name.toStdString();

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Sabrune"));
    QDir().mkpath(folder + QStringLiteral("/old"));
    QFile stale(folder + QStringLiteral("/old/left.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    WriteFiles(folder, first);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/old/left.png")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/vexa/imagesource_student.dat")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/yyAnimation/Select.ogg")));
    EXPECT_EQ(FindModule(QStringLiteral("nothing")), nullptr);
}

} // namespace
