/*
 * Turns a skin package into a set of decoded pictures and keeps both the package reader and the
 * set for later calls. GetBitmapItemByName looks the set up by the package's key; on a miss it
 * gets the reader, lets a new set read its configuration member line by line, and stores it. Both
 * maps use the same key, so two paths that end in the same file name count as one package. The
 * pointers handed out belong to the cache and end with ReleaseInstance.
 */
#include "homework/BitmapManager.h"

#include <QFile>
#include <algorithm>

#include "common/myUtils.h"
#include "homework/homeworkContext.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/sysUtils.h"

namespace homework {

namespace {
const QString AnimationKey = QStringLiteral("animation");

// Takes the next field off the front of Rest, so repeated calls walk along the line.
QString nextConfigField(QString& Rest)
{
    QString field;
    GetHeadString(Rest, u'`', field);
    return field.trimmed();
}
} // namespace

QImage TSingleBMPSourceItem::loadPicture(const QString& Member) const
{
    if (!FSourceRecord || Member.isEmpty())
        return {};
    TMemoryStream bytes;
    if (!FSourceRecord->LoadFileFromPackage(Member, bytes))
        return {};
    return QImage::fromData(bytes.Bytes());
}

void TSingleBMPSourceItem::readAnimationLine(QString& Rest)
{
    // With 15 characters left on the line a count of 1000 is cut to 15 / 2 + 1 = 8, and a negative
    // count becomes 0.
    const int32_t n = StrToInt(nextConfigField(Rest));
    // Every strip needs at least its separators on the line, so a count beyond the line's
    // length names strips that cannot be there.
    const int32_t count = std::clamp<int32_t>(n, 0, int32_t(Rest.size() / 2 + 1));
    FAnimationArray.clear();
    // The slots are made before any strip is read, so a number that raises halfway leaves empty
    // slots and FAnimationCount still matches the array.
    for (int32_t i = 0; i < count; ++i)
        FAnimationArray.push_back(std::make_unique<TSingleAnimationBmp>());
    FAnimationCount = count;
    for (int32_t i = 0; i < count; ++i) {
        const QString member = nextConfigField(Rest);
        const int32_t frames = StrToInt(nextConfigField(Rest));
        QImage strip = loadPicture(member);
        // A frame is at least one pixel wide, so a strip 300 wide takes 1 to 300 frames. Both
        // fields are already cut off here, so the next pair starts in the right place, and the
        // skipped slot keeps its null picture and count 0.
        if (strip.isNull() || frames < 1 || frames > strip.width())
            continue;
        FAnimationArray[i]->AnimationBitmap = std::move(strip);
        FAnimationArray[i]->AnimationCount = frames;
    }
}

void TSingleBMPSourceItem::ReadConfig(tZipRecord* srcRecord, const QString& fileName)
{
    FSourceRecord = srcRecord;
    if (!srcRecord)
        return;
    TMemoryStream text;
    if (!srcRecord->LoadFileFromPackage(fileName, text))
        return;
    TStringList lines;
    lines.SetText(DecodeFileText(text.Bytes()));
    for (const QString& line : lines.Lines()) {
        QString rest = line;
        const QString key = nextConfigField(rest);
        if (key.isEmpty())
            continue;
        if (key == QStringLiteral("titleangle")) {
            // A text that is no number raises out of ReadConfig, and GetBitmapItemByName then
            // drops the half-read set without caching it.
            FTitleAngle = StrToInt(nextConfigField(rest));
        } else if (key == QStringLiteral("needsubmit")) {
            FNeedSubmit = nextConfigField(rest) != QStringLiteral("0");
        } else if (key == QStringLiteral("titlecolor")) {
            FTitleColorPos = StrToInt(nextConfigField(rest));
        } else if (key == AnimationKey) {
            try {
                readAnimationLine(rest);
            } catch (const Exception&) {
                // A damaged strip line ends here; the strips read so far stay.
            }
        } else {
            // The setting words above are matched with exact case, so "Animation" would come here
            // as a picture name.
            const QImage picture = loadPicture(rest.trimmed());
            // A later line with the same name replaces the picture, but only when its own picture
            // decodes.
            if (!picture.isNull())
                FSourceManager.insert(key.toCaseFolded(), picture);
        }
    }
}

const QImage* TSingleBMPSourceItem::GetBitmapByName(const QString& name, int32_t) const
{
    if (name == AnimationKey)
        return nullptr;
    const auto it = FSourceManager.constFind(name.toCaseFolded());
    return it == FSourceManager.constEnd() ? nullptr : &it.value();
}

const TSingleAnimationBmp* TSingleBMPSourceItem::GetAnimationBitmpItem(const QString& name,
                                                                       int32_t index) const
{
    if (name != AnimationKey || index < 0 || index >= int32_t(FAnimationArray.size()))
        return nullptr;
    return FAnimationArray[size_t(index)].get();
}

QString TBaseManager::PackageKey(const QString& packageName)
{
    // Without a separator both searches give -1 and mid(0) keeps the whole name;
    // "skins/Class_7.DAT" gives "class_7.dat".
    const qsizetype cut = std::max(packageName.lastIndexOf(u'/'), packageName.lastIndexOf(u'\\'));
    return packageName.mid(cut + 1).toCaseFolded();
}

TBitmapManager& TBitmapManager::GetInstance(THomeworkContext& Context)
{
    if (!Context.BitmapManagerSlot)
        Context.BitmapManagerSlot = std::make_unique<TBitmapManager>();
    return *Context.BitmapManagerSlot;
}

void TBitmapManager::ReleaseInstance(THomeworkContext& Context)
{
    Context.BitmapManagerSlot.reset();
}

tZipRecord* TBitmapManager::GetZipRecord(const QString& packageName)
{
    const QString key = PackageKey(packageName);
    if (const auto it = FDatSourceManager.find(key); it != FDatSourceManager.end())
        return it->second.get();
    if (!QFile::exists(packageName)) {
        // Nothing is cached for a missing file, so the next call looks for it on disk again.
        FEmpty.Clear();
        return &FEmpty;
    }
    std::unique_ptr<forzuoye::tZipRecord> record;
    // A read that raises leaves before the reader is stored, so a later call tries the package
    // again.
    forzuoye::UpPackage(packageName, record);
    tZipRecord* result = record.get();
    FDatSourceManager.emplace(key, std::move(record));
    return result;
}

TSingleBMPSourceItem* TBitmapManager::GetBitmapItemByName(const QString& packageName,
                                                          const QString& elementName)
{
    const QString key = PackageKey(packageName);
    if (const auto it = FBMPItemManager.find(key); it != FBMPItemManager.end())
        return it->second.get();
    tZipRecord* record = GetZipRecord(packageName);
    auto item = std::make_unique<TSingleBMPSourceItem>();
    item->ReadConfig(record, elementName);
    TSingleBMPSourceItem* result = item.get();
    // The set is cached even when the package file was missing, and then stays as it is until
    // ReleaseInstance.
    FBMPItemManager.emplace(key, std::move(item));
    return result;
}

} // namespace homework
