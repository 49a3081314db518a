// The picture cache's configuration reader: the input is the "config.txt" member of a skin
// package that also holds a picture, read as a lesson frame reads it.
#include <QBuffer>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "common/zipPackage.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/BitmapManager.h"

namespace skinConfigFuzz {

RADIZ_FUZZ_TARGET(skinConfig)
{
    fuzz::StartHeadlessApplication();
    static const QByteArray picture = [] {
        QImage image(8, 2, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }();
    const QByteArray config(reinterpret_cast<const char*>(Data), qsizetype(Size));
    TMemoryStream package(BuildPackage(
        {{QStringLiteral("config.txt"), config}, {QStringLiteral("a\\p.png"), picture}}, 1, 1));
    std::unique_ptr<forzuoye::tZipRecord> rec;
    forzuoye::UpPackageFromStream(package, rec);
    homework::TSingleBMPSourceItem item;
    try {
        item.ReadConfig(rec.get(), QStringLiteral("config.txt"));
    } catch (const Exception&) {
        // A setting that is not a number: the frame keeps its look.
    }
    for (int i = -1; i < 3; ++i)
        item.GetAnimationBitmpItem(QStringLiteral("animation"), i);
    item.GetBitmapByName(QStringLiteral("x"), 0);
    fuzz::ForgetMessages();
    return 0;
}

} // namespace skinConfigFuzz
