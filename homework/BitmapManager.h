#pragma once
// The program-wide picture cache: one package reader per package file, and per package the
// skin pictures and animation strips its configuration member names.

#include <QHash>
#include <QImage>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/zipPackage.h"

namespace homework {

class THomeworkContext;

// A strip of animation frames side by side.
class TSingleAnimationBmp {
public:
    QImage AnimationBitmap;     // null for a missing or unusable strip
    int32_t AnimationCount = 0; // frames in the strip; 0 for an empty strip
};

// The pictures one configuration member of one package names, with the settings of the
// lesson page that shows them.
class TSingleBMPSourceItem {
public:
    TSingleBMPSourceItem() = default;
    virtual ~TSingleBMPSourceItem() = default;
    TSingleBMPSourceItem(const TSingleBMPSourceItem&) = delete;
    TSingleBMPSourceItem& operator=(const TSingleBMPSourceItem&) = delete;

    // Reads the configuration member fileName of srcRecord (kept, not owned): one setting a
    // line, fields separated by "`". "titleangle" and "titlecolor" take a whole number and
    // raise EConvertError for anything else; "needsubmit" is true unless "0"; "animation" is a
    // count n and n pairs of member and frame count; any other first field names a picture and
    // the rest of the line its member. A missing member is passed over, and a failure inside an
    // "animation" or picture line ends that line only.
    void ReadConfig(tZipRecord* srcRecord, const QString& fileName);
    // The picture stored under name (letter case ignored); none for "animation" and for a name
    // not read. index is not used.
    const QImage* GetBitmapByName(const QString& name, int32_t index) const;
    // Strip index of the "animation" line (exact name); none otherwise or out of range.
    const TSingleAnimationBmp* GetAnimationBitmpItem(const QString& name, int32_t index) const;

    tZipRecord* SourceRecord() const { return FSourceRecord; }
    int32_t AnimationCount() const { return FAnimationCount; }
    int32_t TitleAngle() const { return FTitleAngle; }
    int32_t TitleColorPos() const { return FTitleColorPos; }
    bool NeedSubmit() const { return FNeedSubmit; }
    // How many pictures were read.
    int32_t PictureCount() const { return int32_t(FSourceManager.size()); }

private:
    // The decoded picture of member Member; null when it is missing or does not decode.
    QImage loadPicture(const QString& Member) const;
    void readAnimationLine(QString& Rest);

    tZipRecord* FSourceRecord = nullptr;
    QHash<QString, QImage> FSourceManager; // case-folded picture name -> picture
    std::vector<std::unique_ptr<TSingleAnimationBmp>> FAnimationArray;
    int32_t FAnimationCount = 0;
    int32_t FTitleAngle = 0;
    int32_t FTitleColorPos = 0;
    bool FNeedSubmit = false;
};

// Package readers kept by the package's file name.
class TBaseManager {
public:
    TBaseManager() = default;
    virtual ~TBaseManager() = default;
    TBaseManager(const TBaseManager&) = delete;
    TBaseManager& operator=(const TBaseManager&) = delete;

    // The reader of the package at packageName.
    virtual tZipRecord* GetZipRecord(const QString& packageName) = 0;

    // The key of a package path: its file-name part, letter case folded.
    static QString PackageKey(const QString& packageName);

protected:
    std::map<QString, std::unique_ptr<forzuoye::tZipRecord>> FDatSourceManager;
};

class TBitmapManager : public TBaseManager {
public:
    // The context's cache: the first call makes it, ReleaseInstance frees it and the next call
    // makes a new one.
    static TBitmapManager& GetInstance(THomeworkContext& Context);
    static void ReleaseInstance(THomeworkContext& Context);

    // The cached reader of the package, read on first use; a file that does not exist gives
    // an empty reader that is not cached. A package that does not read raises.
    tZipRecord* GetZipRecord(const QString& packageName) override;
    // The picture set of the package: the one cached for the package is returned whatever
    // elementName asks; otherwise the configuration member elementName is read and the set
    // cached. Raises what reading the package or the configuration raises.
    TSingleBMPSourceItem* GetBitmapItemByName(const QString& packageName,
                                              const QString& elementName);

private:
    std::map<QString, std::unique_ptr<TSingleBMPSourceItem>> FBMPItemManager;
    forzuoye::tZipRecord FEmpty; // handed out for a package file that does not exist
};

} // namespace homework
