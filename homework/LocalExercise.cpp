/*
 * Gives out inner packages by name, reading each from the outer package on first request and then
 * from the inherited FDatSourceManager map. The manager sits in a slot of the context and owns
 * every record, so the pointers GetZipRecord returns end with ReleaseInstance. Read failures are
 * logged and become empty packages.
 */
#include "homework/LocalExercise.h"

#include <QFileInfo>

#include "homework/LogUtils.h"
#include "homework/homeworkContext.h"
#include "platform/rtl/streams.h"

namespace homework {

TLocalExerciseManager::TLocalExerciseManager(const QString& path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(full).isFile())
        return;
    try {
        forzuoye::UpPackage(full, FTotalZipRecord);
    } catch (const Exception& e) {
        TLogger::GetInstance().d(QStringLiteral("LocalExercise"), this,
                                 QStringLiteral("unreadable ") + full + QStringLiteral(": ") +
                                     e.Message);
        // Drops anything read before the failure; GetZipRecord takes a null outer package to mean
        // that no name has a member.
        FTotalZipRecord.reset();
    }
}

TLocalExerciseManager::~TLocalExerciseManager() = default;

TLocalExerciseManager& TLocalExerciseManager::GetInstance(THomeworkContext& Context,
                                                          const QString& path)
{
    if (!Context.LocalExerciseSlot)
        Context.LocalExerciseSlot = std::make_unique<TLocalExerciseManager>(path);
    return *Context.LocalExerciseSlot;
}

void TLocalExerciseManager::ReleaseInstance(THomeworkContext& Context)
{
    Context.LocalExerciseSlot.reset();
}

tZipRecord* TLocalExerciseManager::GetZipRecord(const QString& packageName)
{
    const auto found = FDatSourceManager.find(packageName);
    if (found != FDatSourceManager.end())
        return found->second.get();
    auto record = std::make_unique<forzuoye::tZipRecord>();
    TMemoryStream member;
    if (FTotalZipRecord && FTotalZipRecord->LoadFileFromPackage(packageName, member)) {
        // Rewound so that unpacking starts at the member's first byte.
        member.SetPosition(0);
        try {
            forzuoye::UpPackageFromStream(member, record);
        } catch (const Exception& e) {
            TLogger::GetInstance().d(QStringLiteral("LocalExercise"), this,
                                     QStringLiteral("unreadable member ") + packageName +
                                         QStringLiteral(": ") + e.Message);
            // A new record replaces one that may be partly filled.
            record = std::make_unique<forzuoye::tZipRecord>();
        }
    }
    // Taken before the move below, which leaves record null.
    tZipRecord* result = record.get();
    FDatSourceManager.emplace(packageName, std::move(record));
    return result;
}

} // namespace homework
