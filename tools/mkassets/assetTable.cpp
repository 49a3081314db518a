/*
 * Turns the tables of asset rows into file bytes in memory and writes them to a folder. MakeModule
 * expands each row into its names and calls MakeFile for each number, which picks the row's data
 * maker, synthesiser or painter and encodes the result by the name's suffix. Package rows take the
 * same path, but their members are bundled into one file by BuildPackage. WriteFiles then replaces
 * a folder's contents with the finished list.
 */
#include "tools/mkassets/assetTable.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include "common/zipPackage.h"
#include "platform/rtl/exceptions.h"
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace {
QByteArray encoded(const QImage& Picture, const char* Format, int Quality = -1)
{
    // The buffer writes straight into bytes. A Quality of -1 leaves the choice to Qt's default for
    // the format.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!Picture.save(&buffer, Format, Quality))
        throw Exception(QStringLiteral("cannot encode a picture as %1").arg(QLatin1String(Format)));
    return bytes;
}

QString nameFor(const char* Pattern, int32_t Number)
{
    // With Number 3, "home%1.dat" becomes "home3.dat"; a name without the marker comes back
    // unchanged, whatever Number is.
    const QString name = QString::fromUtf8(Pattern);
    return name.contains(QLatin1String("%1")) ? name.arg(Number) : name;
}

void append32(QByteArray& Out, uint32_t Value)
{
    // The byte order is fixed whatever the host: 0x00FF0000 is appended as 00 00 FF 00.
    char b[4];
    qToLittleEndian(Value, b);
    Out.append(b, 4);
}

void append16(QByteArray& Out, uint16_t Value)
{
    char b[2];
    qToLittleEndian(Value, b);
    Out.append(b, 2);
}
} // namespace

std::span<const TModule> Modules()
{
    // Static, because the returned span and the pointers FindModule hands out refer to this array
    // after the call ends.
    static const TModule modules[] = {RadizModule(),     TolquinModule(), SabruneModule(),
                                      OstelinModule(),   VelcaroModule(), PindrelModule(),
                                      HomeAssetsModule()};
    return modules;
}

const TModule* FindModule(const QString& Program)
{
    // The comparison is exact, case included.
    for (const TModule& m : Modules())
        if (Program == QLatin1String(m.Program))
            return &m;
    return nullptr;
}

QStringList ExpandedNames(const TAssetRow& Row)
{
    // Both ends of the range count: First 1 and Last 3 give three names, while a Last below First
    // gives none. MakeModule expands rows by the same rule, so the two must change together.
    if (!QByteArrayView(Row.Name).contains("%1"))
        return {QString::fromUtf8(Row.Name)};
    QStringList names;
    for (int32_t n = Row.First; n <= Row.Last; ++n)
        names.append(nameFor(Row.Name, n));
    return names;
}

QByteArray BmpWithAlpha(const QImage& Picture)
{
    // Straight, not premultiplied, alpha: each pixel is then 0xAARRGGBB, which the four masks
    // below describe.
    const QImage image = Picture.convertToFormat(QImage::Format_ARGB32);
    const uint32_t width = uint32_t(image.width()), height = uint32_t(image.height());
    // Rows of four-byte pixels already end on the four-byte boundary BMP asks for, so no padding
    // is counted. A 2 × 2 picture has 16 pixel bytes, which start at offset 138 in a file of 154.
    const uint32_t pixels = width * height * 4;
    constexpr uint32_t FileHeader = 14, InfoHeader = 124;
    QByteArray out;
    out.reserve(int(FileHeader + InfoHeader + pixels));
    out.append("BM");
    append32(out, FileHeader + InfoHeader + pixels);
    append32(out, 0);
    append32(out, FileHeader + InfoHeader);
    // BITMAPV5HEADER: bottom-up rows of 32-bit pixels with explicit masks, alpha included.
    append32(out, InfoHeader);
    append32(out, width);
    // A positive height means the bottom row comes first, so the pixel loop below has to run
    // upwards.
    append32(out, height);
    append16(out, 1);
    append16(out, 32);
    append32(out, 3); // BI_BITFIELDS
    append32(out, pixels);
    append32(out, 2835); // 72 dpi
    append32(out, 2835);
    append32(out, 0);
    append32(out, 0);
    // The masks stand in the order red, green, blue, alpha.
    append32(out, 0x00FF0000);
    append32(out, 0x0000FF00);
    append32(out, 0x000000FF);
    append32(out, 0xFF000000);
    append32(out, 0x73524742);             // "sRGB"
    // The header's fields must add up to InfoHeader: 40 bytes before the masks, 16 of masks, 4 of
    // colour space, these 48 and the last 16 make 124. A field added or dropped would shift the
    // pixels away from the offset given above.
    out.append(QByteArray(36 + 12, '\0')); // end points and gamma, unused for sRGB
    append32(out, 4);                      // rendering intent: pictures
    append32(out, 0);
    append32(out, 0);
    append32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Written little-endian, a pixel lands in the file as blue, green, red, alpha.
        for (int x = 0; x < image.width(); ++x)
            append32(out, line[x]);
    }
    return out;
}

QByteArray MakeFile(const TModule& Module, const TAssetRow& Row, int32_t Number)
{
    const QString name = nameFor(Row.Name, Number);
    const QString suffix = QFileInfo(name).suffix().toLower();
    const TCall call{QSize(Row.Width, Row.Height), QString::fromUtf8(Row.Text), Row.Glyph, Number,
                     QColor::fromRgba(Module.Accent)};
    // Asked before the suffix is looked at, so a data maker wins over a painter or synthesiser in
    // the same row and its bytes go out unencoded.
    if (Row.Data)
        return Row.Data(call);
    const bool sound = suffix == QLatin1String("wav") || suffix == QLatin1String("ogg") ||
                       suffix == QLatin1String("mp3");
    if (sound) {
        if (!Row.Sound)
            throw Exception(QStringLiteral("%1: a sound without a synthesiser").arg(name));
        return synth::Wav(Row.Sound(call));
    }
    if (!Row.Paint)
        throw Exception(QStringLiteral("%1: a picture without a painter").arg(name));
    QImage picture = Row.Paint(call);
    // The row's size is a contract with the painter: a picture of another size stops the run
    // instead of being scaled.
    if (picture.size() != call.Size)
        throw Exception(QStringLiteral("%1: painted %2 × %3, the row says %4 × %5")
                            .arg(name)
                            .arg(picture.width())
                            .arg(picture.height())
                            .arg(Row.Width)
                            .arg(Row.Height));
    if (suffix == QLatin1String("png"))
        return encoded(picture, "PNG");
    if (suffix == QLatin1String("bmp"))
        return BmpWithAlpha(picture);
    // JPEG has no alpha channel, so the picture is brought to an opaque format first.
    if (suffix == QLatin1String("jpg"))
        return encoded(picture.convertToFormat(QImage::Format_RGB32), "JPEG", 90);
    // Reached only after painting; a row with an unknown suffix and no painter fails earlier with
    // the painter message.
    throw Exception(QStringLiteral("%1: no kind of file has this name").arg(name));
}

QList<TMadeFile> MakeModule(const TModule& Module)
{
    QList<TMadeFile> files;
    for (const TAssetRow& row : Module.Files) {
        if (!QByteArrayView(row.Name).contains("%1")) {
            // A name without a number is made once, and its maker still receives First as the
            // number.
            files.append({QString::fromUtf8(row.Name), MakeFile(Module, row, row.First)});
            continue;
        }
        for (int32_t n = row.First; n <= row.Last; ++n)
            files.append({nameFor(row.Name, n), MakeFile(Module, row, n)});
    }
    for (const TPackageRow& package : Module.Packages) {
        // Members are made like loose files but collected apart; only the finished package joins
        // the result, after all of the module's loose files.
        QList<TPackageMember> members;
        for (const TAssetRow& row : package.Members) {
            if (!QByteArrayView(row.Name).contains("%1")) {
                members.append({QString::fromUtf8(row.Name), MakeFile(Module, row, row.First)});
                continue;
            }
            for (int32_t n = row.First; n <= row.Last; ++n)
                members.append({nameFor(row.Name, n), MakeFile(Module, row, n)});
        }
        files.append({QString::fromUtf8(package.Name),
                      BuildPackage(members, package.Version, package.Level)});
    }
    return files;
}

void WriteFiles(const QString& Folder, const QList<TMadeFile>& Files)
{
    // Everything already in Folder is deleted, whoever put it there, so it must be a folder meant
    // for made files alone. With an empty Files it is not created again.
    QDir root(Folder);
    if (root.exists() && !root.removeRecursively())
        throw EFOpenError(QStringLiteral("cannot empty the folder \"%1\"").arg(Folder));
    for (const TMadeFile& f : Files) {
        const QString path = root.filePath(f.Name);
        // Creates the parents of nested names, and brings back the root removed above.
        if (!QDir().mkpath(QFileInfo(path).path()))
            throw EFOpenError(QStringLiteral("cannot create the folder of \"%1\"").arg(path));
        QFile file(path);
        // The flush pushes buffered bytes out while a failure can still be reported.
        if (!file.open(QIODevice::WriteOnly) || file.write(f.Data) != f.Data.size() ||
            !file.flush())
            throw EWriteError(QStringLiteral("cannot write \"%1\"").arg(path));
    }
}

} // namespace mkassets
