// The chapter store's row reader: the input is the three stored list texts of a chapter row
// (package names, sizes, versions), separated by newlines, read back into a chapter; then the
// same texts stored in a real row and read through the store's search.
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"
#include "homework/DBHelperForChapter.h"
#include "platform/db/sqlDatabase.h"

namespace chapterRowFuzz {

RADIZ_FUZZ_TARGET(chapterRow)
{
    fuzz::StartHeadlessApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QStringList parts = text.split(u'\n');
    const QString package = parts.value(0), sizes = parts.value(1), versions = parts.value(2);
    homework::TSingleChapterItem item;
    try {
        homework::TChapterDBHelper::FillSources(item, package, sizes, versions);
        for (int32_t i = 0; i < item.FSrcCount; ++i)
            (void)item.GetChapterSource(i)->SourceName.size();
    } catch (const Exception&) {
        // Lists of different lengths or a size that is not a number.
    }

    static QTemporaryDir* folder = new QTemporaryDir;
    static homework::TChapterDBHelper* store = [] {
        auto* made =
            new homework::TChapterDBHelper(folder->filePath(QStringLiteral("teachclass.db")));
        // The file is scratch: no flush to disk for every input.
        made->BasicDB().Connection().Exec(QStringLiteral("PRAGMA synchronous = OFF"));
        made->BasicDB().Connection().Exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
        return made;
    }();
    store->BasicDB().Insert(QStringLiteral("insert into teachclass_chapter (chapter_id,name,"
                                           "package,package_size,version,parent_id,play_type) "
                                           "values(:a,:b,:c,:d,:e,:f,:g)"),
                            {1, QStringLiteral("n"), package, sizes, versions, 1, 2});
    try {
        store->SearchChapterByClassID(1);
    } catch (const Exception&) {
    }
    store->BasicDB().Delete(QStringLiteral("delete from teachclass_chapter where parent_id = :a"),
                            {1});
    fuzz::ForgetMessages();
    return 0;
}

} // namespace chapterRowFuzz
