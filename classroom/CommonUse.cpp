/*
 * Builds the shared resources in one pass at start-up and releases them at the end. The package
 * decides the outcome: without it the remaining members stay null, so their users must check
 * before use.
 */
#include "classroom/CommonUse.h"

#include <QFile>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/paths.h"
#include "platform/ui/messageBox.h"
#include "platform/rtl/missingFiles.h"

namespace classroom {

void InitCommonResources(TCommonResources& Resources)
{
    Resources.ProgramFolder = ProgramFolder();
    const QString package = Resources.ProgramFolder + QString::fromUtf16(ResourcePackageName);
    std::unique_ptr<tZipRecord> record;
    if (AskedFileExists(package)) {
        try {
            UpPackage(package, record);
        } catch (const Exception&) {
            // Dropping the record lets the null test below handle a missing and a damaged package
            // alike.
            record.reset();
        }
    }
    if (!record) {
        ShowMessage(QStringLiteral("资源文件损坏,请重新下载.."));
        return;
    }
    Resources.ResourcePackage = std::move(record);
    Resources.SchoolList = std::make_unique<TStringList>();
    const QString schools = Resources.ProgramFolder + QStringLiteral("system/newschool.txt");
    if (QFile::exists(schools)) {
        try {
            Resources.SchoolList->LoadFromFile(schools);
        } catch (const Exception&) {
            // An unreadable list counts as an empty one and discards lines already read, so
            // SchoolList stays non-null.
            Resources.SchoolList->Clear();
        }
    }
    for (auto& s : Resources.ScratchStreams)
        s = std::make_unique<TMemoryStream>();
    for (auto& b : Resources.ScratchBitmaps)
        b = std::make_unique<QImage>();
}

void FreeCommonResources(TCommonResources& Resources)
{
    Resources.ResourcePackage.reset();
    // SchoolList is null after a failed start-up; the other resets accept empty pointers.
    if (Resources.SchoolList)
        Resources.SchoolList->Clear();
    Resources.SchoolList.reset();
    for (auto& s : Resources.ScratchStreams)
        s.reset();
    for (auto& b : Resources.ScratchBitmaps)
        b.reset();
}

} // namespace classroom
