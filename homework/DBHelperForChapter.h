#pragma once
// The store of downloaded chapters (qmvr/teachclass.db): per course chapter, the resource
// packages that make it up with their sizes and versions, so the chapter list can tell
// downloaded, outdated and missing chapters apart.

#include <QString>
#include <memory>

#include "homework/BaseDataStructure.h"
#include "homework/BasicDB.h"
#include "homework/CommonUtils.h"

namespace homework {

class THomeworkContext;

class TChapterDBHelper : public TBaseDBHelper {
public:
    // Opens dbPath and creates the table and its index when missing, in one transaction.
    // Raises ESqlError when the database cannot be opened or prepared.
    explicit TChapterDBHelper(const QString& dbPath);
    ~TChapterDBHelper() override;

    // The context's instance: db becomes the store path shared by the table helpers, and the
    // first call opens the store on it.
    static TChapterDBHelper& GetInstance(THomeworkContext& Context, const QString& db);
    static void ReleaseInstance(THomeworkContext& Context);

    // Every chapter of the course, by chapter id ascending, each item text its chapter id.
    // Failures of the query and rows that do not read raise to the caller.
    std::unique_ptr<TObjectStringList<TSingleChapterItem>> SearchChapterByClassID(int32_t classId);
    // The first row of that chapter and course, or none; failures raise.
    std::unique_ptr<TSingleChapterItem>
    SearchChapterByClassIDAndChapterID(const QString& classId, const QString& chapterId);
    // Inserts or updates the chapter in one transaction: true when a row was written; any
    // failure (an id that is not a number included) gives false and stores nothing.
    bool InsertANewChapter(const TSingleChapterItem& chapterItem);

    // Gives Item one source per name of the three stored list texts ("[a#b]": the first and
    // last character go, the rest splits at "#"), the size and version at the same place.
    // Lists of different lengths raise ERangeError, a size that is not a number
    // EConvertError; the last source's name holding ".exercise" in its extension becomes the
    // exercise source.
    static void FillSources(TSingleChapterItem& Item, const QString& Package,
                            const QString& PackageSize, const QString& Version);

private:
    // The chapter of the query's current row.
    std::unique_ptr<TSingleChapterItem> chapterOfRow();
};

} // namespace homework
