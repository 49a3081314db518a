/*
 * Stores each chapter as one SQLite row whose source names, sizes and versions are three parallel
 * list texts. InsertANewChapter builds these texts with StoredList and writes them in a
 * transaction; the searches rebuild a chapter from the current row through chapterOfRow, which
 * leaves the lists to FillSources. The three lists must stay equally long, since position alone
 * ties a size and a version to a name. Reading raises on bad data, whereas writing turns each
 * Exception into false.
 */
#include "homework/DBHelperForChapter.h"

#include "homework/homeworkContext.h"
#include "platform/db/sqlDatabase.h"
#include "platform/rtl/exceptions.h"

namespace homework {

namespace {
const QString ChapterTable = QStringLiteral("teachclass_chapter");

// "[" + the texts joined by "#" + "]".
QString StoredList(const QStringList& Texts)
{
    // The names a.dat and b.dat become "[a.dat#b.dat]", and no names become "[]". A text must not
    // hold "#" itself, or it reads back as two entries.
    return u'[' + Texts.join(u'#') + u']';
}

// The stored list without its first and last character, split at "#".
QStringList ListOfStored(const QString& Text)
{
    // The outer characters are dropped without a look at what they are. A text shorter than two
    // characters has no pair to drop and is split as empty text.
    return SplitByText(Text.size() >= 2 ? Text.mid(1, Text.size() - 2) : QString(),
                       QStringLiteral("#"));
}

// An id stored as a number; anything else raises.
int64_t StoredId(const QString& Text)
{
    bool ok = false;
    const int64_t value = Text.trimmed().toLongLong(&ok);
    // Empty text raises too, while blanks around the digits are accepted. InsertANewChapter
    // catches this and answers false.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Text));
    return value;
}

// The inverse of the switch in chapterOfRow; a number changed or added here must be changed there
// as well, or stored chapters read back with another play type.
int PlayTypeNumber(TPlayTypeEnum Type)
{
    switch (Type) {
    case TPlayTypeEnum::tpVideo:
        return 1;
    case TPlayTypeEnum::tpSound:
        return 2;
    case TPlayTypeEnum::tpNone:
        break;
    }
    return 3;
}
} // namespace

TChapterDBHelper::TChapterDBHelper(const QString& dbPath) : TBaseDBHelper(dbPath)
{
    CreateTableOnce(
        ChapterTable,
        QStringLiteral(
            "create table teachclass_chapter(id integer PRIMARY KEY AUTOINCREMENT, chapter_id "
            "integer,name text,package text,package_size text,version text,parent_id "
            "integer,play_type integer)"),
        QStringLiteral(
            "create index teachclass_chapter_index on teachclass_chapter(chapter_id,parent_id)"));
}

TChapterDBHelper::~TChapterDBHelper() = default;

TChapterDBHelper& TChapterDBHelper::GetInstance(THomeworkContext& Context, const QString& db)
{
    return InstanceIn(Context.ChapterDBSlot, Context.DBPath, db);
}

void TChapterDBHelper::ReleaseInstance(THomeworkContext& Context)
{
    Context.ChapterDBSlot.reset();
}

// The lengths are compared before Item is touched, but a bad size is met only in the loop, when
// the old sources are gone and some new ones are set. A caller that catches the error should not
// go on using Item.
void TChapterDBHelper::FillSources(TSingleChapterItem& Item, const QString& Package,
                                   const QString& PackageSize, const QString& Version)
{
    const QStringList names = ListOfStored(Package);
    const QStringList sizes = ListOfStored(PackageSize);
    const QStringList versions = ListOfStored(Version);
    // Names "[a#b]" with sizes "[10]" give 2 against 1 and raise, as nothing tells which name the
    // size belongs to.
    if (sizes.size() != names.size() || versions.size() != names.size())
        throw ERangeError(QStringLiteral("chapter lists of different lengths (%1, %2, %3)")
                              .arg(names.size())
                              .arg(sizes.size())
                              .arg(versions.size()));
    Item.FSrcArray.clear();
    // Makes one slot per name, so that each source can be set at its own index below.
    Item.FSrcArray.resize(size_t(names.size()));
    Item.FSrcCount = int32_t(names.size());
    for (int i = 0; i < names.size(); ++i) {
        bool ok = false;
        // Sizes are 32-bit here: one above 2147483647 fails the conversion and raises just like
        // text that is not a number.
        const int32_t size = sizes[i].trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(sizes[i]));
        auto source = std::make_unique<TChapterSourceItem>();
        source->SourceName = names[i];
        source->Size = size;
        source->Version = versions[i];
        Item.SetChapterSource(i, std::move(source));
    }
    if (!names.isEmpty()) {
        const QString& last = names.last();
        const qsizetype dot = last.lastIndexOf(u'.');
        // Only the part from the last dot on is looked at: "unit1.exercise" matches,
        // "unit1.exercise.dat" does not. Without a match ExerciseSrcName keeps the value it had.
        if (dot >= 0 && last.mid(dot).contains(QStringLiteral(".exercise")))
            Item.ExerciseSrcName = last;
    }
}

// The query must already stand on a row; this neither moves it nor checks for its end. If a list
// or a size does not read, the half-built item is freed as the error passes up.
std::unique_ptr<TSingleChapterItem> TChapterDBHelper::chapterOfRow()
{
    const TSqlQuery& q = Query();
    auto item = std::make_unique<TSingleChapterItem>();
    FillSources(*item, q.FieldByName(QStringLiteral("package")).AsString(),
                q.FieldByName(QStringLiteral("package_size")).AsString(),
                q.FieldByName(QStringLiteral("version")).AsString());
    item->ClassId = q.FieldByName(QStringLiteral("parent_id")).AsString();
    item->ChapterId = q.FieldByName(QStringLiteral("chapter_id")).AsString();
    item->ChapterName = q.FieldByName(QStringLiteral("name")).AsString();
    // A number other than these three leaves the play type a new TSingleChapterItem starts with.
    switch (q.FieldByName(QStringLiteral("play_type")).AsInteger()) {
    case 1:
        item->PlayType = TPlayTypeEnum::tpVideo;
        break;
    case 2:
        item->PlayType = TPlayTypeEnum::tpSound;
        break;
    case 3:
        item->PlayType = TPlayTypeEnum::tpNone;
        break;
    default:
        break;
    }
    return item;
}

std::unique_ptr<TObjectStringList<TSingleChapterItem>>
TChapterDBHelper::SearchChapterByClassID(int32_t classId)
{
    auto list = std::make_unique<TObjectStringList<TSingleChapterItem>>();
    Search(QStringLiteral(
               "select * from teachclass_chapter where parent_id = :a order by chapter_id asc"),
           {classId});
    // One row that does not read ends the whole search with its error, and the chapters gathered
    // so far are freed with the list.
    for (Query().First(); !Query().Eof(); Query().Next()) {
        auto item = chapterOfRow();
        // Copied before the move, since the item may be gone by the time its id is evaluated as an
        // argument.
        const QString id = item->ChapterId;
        list->AddObject(id, std::move(item));
    }
    return list;
}

std::unique_ptr<TSingleChapterItem>
TChapterDBHelper::SearchChapterByClassIDAndChapterID(const QString& classId,
                                                     const QString& chapterId)
{
    // The ids go in as text, but both columns are integer and SQLite converts the text for the
    // comparison, so "12" finds 12.
    if (!Search(
            QStringLiteral("select * from teachclass_chapter where chapter_id=:a and parent_id=:b"),
            {chapterId, classId}))
        return nullptr;
    Query().First();
    return chapterOfRow();
}

bool TChapterDBHelper::InsertANewChapter(const TSingleChapterItem& chapterItem)
{
    try {
        TSqlTransaction transaction(FBasicDB->Connection());
        QStringList names, sizes, versions;
        for (const auto& source : chapterItem.FSrcArray) {
            // A missing source still gets an entry in all three lists (empty name, size 0, empty
            // version), so that they keep the equal length FillSources demands.
            names.append(source ? source->SourceName : QString());
            sizes.append(QString::number(source ? source->Size : 0));
            versions.append(source ? source->Version : QString());
        }
        const QString package = StoredList(names);
        const QString packageSize = StoredList(sizes);
        const QString version = StoredList(versions);
        const int playType = PlayTypeNumber(chapterItem.PlayType);
        // Both ids are converted before the lookup, so a bad one raises before any statement runs.
        const int64_t chapterId = StoredId(chapterItem.ChapterId);
        const int64_t classId = StoredId(chapterItem.ClassId);
        bool written = false;
        if (Search(QStringLiteral(
                       "select * from teachclass_chapter where chapter_id=:a and parent_id=:b"),
                   {qlonglong(chapterId), qlonglong(classId)})) {
            // play_type is not among the updated columns: a known chapter keeps the one it was
            // inserted with.
            written = FBasicDB->Update(
                QStringLiteral("update teachclass_chapter set name = :a , package = :b , "
                               "package_size = :c , version = :d where chapter_id = :e and "
                               "parent_id = :f"),
                {chapterItem.ChapterName, package, packageSize, version, qlonglong(chapterId),
                 qlonglong(classId)});
        } else {
            written = FBasicDB->Insert(
                QStringLiteral("insert into teachclass_chapter (chapter_id,name,package,"
                               "package_size,version,parent_id,play_type) "
                               "values(:a,:b,:c,:d,:e,:f,:g)"),
                {qlonglong(chapterId), chapterItem.ChapterName, package, packageSize, version,
                 qlonglong(classId), playType});
        }
        if (!written)
            return false;
        transaction.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace homework
