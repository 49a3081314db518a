#pragma once
// The local problem packages: qmvr/homework.dat, whose members are packages of their own, one
// per problem package name, each holding problem records. The outer package is read once; an
// inner package is read the first time its name is asked for and kept.

#include <QString>
#include <memory>

#include "homework/BitmapManager.h"

namespace homework {

class THomeworkContext;

class TLocalExerciseManager : public TBaseManager {
public:
    // Reads the outer package at path (made absolute) when it exists and reads; otherwise
    // every name gives an empty package.
    explicit TLocalExerciseManager(const QString& path);
    ~TLocalExerciseManager() override;

    // The context's instance, made on the first call from that call's path; later paths are
    // not used. ReleaseInstance frees it and empties the slot.
    static TLocalExerciseManager& GetInstance(THomeworkContext& Context, const QString& path);
    static void ReleaseInstance(THomeworkContext& Context);

    // The inner package packageName (a member name of the outer package, never a path), read
    // on the first request and kept by the manager. A name the outer package lacks, or a
    // member that is not a readable package, gives an empty package, kept the same way; no
    // message is shown.
    tZipRecord* GetZipRecord(const QString& packageName) override;

    // The outer package; none when the file was missing or did not read.
    forzuoye::tZipRecord* TotalZipRecord() const { return FTotalZipRecord.get(); }

private:
    std::unique_ptr<forzuoye::tZipRecord> FTotalZipRecord;
};

} // namespace homework
