/*
 * Keeps issues and their problems in two SQLite tables, each behind a helper that lives in a slot
 * of the homework context. A helper's constructor prepares its table, and its writes look the row
 * up by key inside a transaction, update or insert it, and commit once the statement reports a
 * row. Reads run Search and then walk the helper's one Query(), so a result must be read before
 * the next Search on the same helper. Update times pass through FormatStoreTime and
 * ParseStoreTime, while arrange dates use the date form alone.
 */
#include "homework/DBHelperForArrangeHomework.h"

#include <QTime>

#include "homework/homeworkContext.h"
#include "platform/db/sqlDatabase.h"
#include "platform/rtl/exceptions.h"

namespace homework {

namespace {
const QString StoreDateForm = QStringLiteral("yyyy-MM-dd");
const QString StoreTimeForm = QStringLiteral("yyyy-MM-dd HH:mm:ss");
} // namespace

// 5 March 2024 at 00:00 becomes "2024-03-05", and at 08:30 "2024-03-05 08:30:00". Milliseconds are
// not stored: half a second past midnight takes the long form with 00:00:00 and reads back as
// midnight.
QString FormatStoreTime(const QDateTime& Time)
{
    // An invalid time is stored as empty text, which ParseStoreTime turns back into an invalid
    // time.
    if (!Time.isValid())
        return QString();
    if (Time.time() == QTime(0, 0))
        return Time.toString(StoreDateForm);
    return Time.toString(StoreTimeForm);
}

QDateTime ParseStoreTime(const QString& Text)
{
    const QString text = Text.trimmed();
    // The form must match the whole text, so a bare date fails here and is tried with the short
    // form below.
    QDateTime time = QDateTime::fromString(text, StoreTimeForm);
    if (time.isValid())
        return time;
    const QDate date = QDate::fromString(text, StoreDateForm);
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
}

TWorkSeriesDBHelper::TWorkSeriesDBHelper(const QString& dbPath) : TBaseDBHelper(dbPath)
{
    const QString table = QStringLiteral("homework_series");
    CreateTableOnce(
        table,
        QStringLiteral(
            "create table homework_series(id integer PRIMARY KEY AUTOINCREMENT, serial_number "
            "text,title text,grade text,classroom_name text,classroom_id text,arrange_date "
            "text,creator_id text,has_submit integer)"),
        QStringLiteral("create index homework_series_index on homework_series(serial_number)"),
        [&] {
            // SQLite refuses to add a column that is already there, so the table is asked first.
            // Rows from before the column get a null creator_id, which the searches below accept
            // for every account.
            if (!FBasicDB->IsFieldExists(table, QStringLiteral("creator_id")))
                FBasicDB->BaseExecSQL(
                    QStringLiteral("ALTER TABLE homework_series ADD COLUMN creator_id text"));
        });
}

TWorkSeriesDBHelper::~TWorkSeriesDBHelper() = default;

TWorkSeriesDBHelper& TWorkSeriesDBHelper::GetInstance(THomeworkContext& Context, const QString& db)
{
    // The path goes through Context.DBPath, the same field the problem helper uses, while the slot
    // belongs to this helper alone.
    return InstanceIn(Context.WorkSeriesDBSlot, Context.DBPath, db);
}

void TWorkSeriesDBHelper::ReleaseInstance(THomeworkContext& Context)
{
    // A reference obtained from GetInstance must not be used after this.
    Context.WorkSeriesDBSlot.reset();
}

std::unique_ptr<TObjectStringList<TWorkSeries>>
TWorkSeriesDBHelper::SearchWorkSeriesByDate(const QString& arrangeDate, const QString& AUserID)
{
    auto list = std::make_unique<TObjectStringList<TWorkSeries>>();
    // Values are bound in the order of the placeholders, so the account is the first value without
    // a date and the second with one. The parentheses in the dated query matter: "and" binds
    // tighter than "or", and without them the account's issues of other dates would match too.
    if (arrangeDate.isEmpty())
        Search(QStringLiteral("select * from homework_series where creator_id is null or "
                              "creator_id = '' or creator_id = :a order by id desc"),
               {AUserID});
    else
        Search(QStringLiteral(
                   "select * from homework_series where arrange_date = :a and "
                   "(creator_id is null or creator_id = '' or creator_id = :b) order by id desc"),
               {arrangeDate, AUserID});
    // The answer of Search is not needed: with no rows the loop does not run and the caller gets
    // an empty list, not null.
    TSqlQuery& q = Query();
    for (q.First(); !q.Eof(); q.Next()) {
        auto series = std::make_unique<TWorkSeries>();
        series->SeriesNumber = q.FieldByName(QStringLiteral("serial_number")).AsString();
        series->Title = q.FieldByName(QStringLiteral("title")).AsString();
        series->Grade = q.FieldByName(QStringLiteral("grade")).AsString();
        series->ClassRoomName = q.FieldByName(QStringLiteral("classroom_name")).AsString();
        series->ClassRoomID = q.FieldByName(QStringLiteral("classroom_id")).AsString();
        // Text that is not in the stored form gives an invalid date; the issue is still listed.
        series->ArrangeDate = QDate::fromString(
            q.FieldByName(QStringLiteral("arrange_date")).AsString(), StoreDateForm);
        // Only the exact text "0" means not submitted; any other text, an empty one included,
        // reads as submitted.
        series->HasSubmit = q.FieldByName(QStringLiteral("has_submit")).AsString() != u"0";
        series->CreatorID = q.FieldByName(QStringLiteral("creator_id")).AsString();
        // The key is copied first, because the order in which arguments are evaluated is not fixed
        // and series may already be moved from when its number is read.
        const QString number = series->SeriesNumber;
        list->AddObject(number, std::move(series));
    }
    return list;
}

// An update leaves has_submit and creator_id as they were first stored; only an insert writes
// them.
bool TWorkSeriesDBHelper::InsertANewWorkSeries(const TWorkSeries& workSeries)
{
    try {
        // Opened before the lookup, so that the lookup and the write it decides on belong to one
        // transaction. Each way out except the one through Commit leaves it uncommitted.
        TSqlTransaction transaction(FBasicDB->Connection());
        // An invalid date becomes empty text, so such an issue is found only by a search without a
        // date.
        const QString date = workSeries.ArrangeDate.toString(StoreDateForm);
        bool written = false;
        // The index on serial_number is not unique; this lookup is what keeps a second insert of
        // the same number from adding a row.
        if (Search(QStringLiteral(" select * from homework_series where serial_number = :a"),
                   {workSeries.SeriesNumber})) {
            written = FBasicDB->Update(
                QStringLiteral("update homework_series set title = :a, grade = :b, arrange_date "
                               "= :c, classroom_name = :d, classroom_id = :e where serial_number "
                               "= :f"),
                {workSeries.Title, workSeries.Grade, date, workSeries.ClassRoomName,
                 workSeries.ClassRoomID, workSeries.SeriesNumber});
        } else {
            written = FBasicDB->Insert(
                QStringLiteral("insert into homework_series (serial_number,title,grade,"
                               "classroom_name,classroom_id,arrange_date,has_submit,creator_id) "
                               "values(:a,:b,:c,:d,:e,:f,:g,:h)"),
                {workSeries.SeriesNumber, workSeries.Title, workSeries.Grade,
                 workSeries.ClassRoomName, workSeries.ClassRoomID, date,
                 workSeries.HasSubmit ? 1 : 0, workSeries.CreatorID});
        }
        if (!written)
            return false;
        transaction.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool TWorkSeriesDBHelper::DeleteWorkSeriesBySerialNumber(const QString& num)
{
    // Touches homework_series only; the rows of arrange_homework stay and have their own delete
    // methods.
    return FBasicDB->Delete(QStringLiteral("delete from homework_series where serial_number = :a"),
                            {num});
}

THomeworkDBHelper::THomeworkDBHelper(const QString& dbPath) : TBaseDBHelper(dbPath)
{
    // The index starts with workid and suits the lookups by work id and issue together.
    CreateTableOnce(
        QStringLiteral("arrange_homework"),
        QStringLiteral("create table arrange_homework(id integer PRIMARY KEY AUTOINCREMENT, workid "
                       "text,title text,package_name text,file_name text,file_source text,belongto "
                       "text,updatetime text)"),
        QStringLiteral("create index arrange_homework_index on arrange_homework(workid,belongto)"));
}

THomeworkDBHelper::~THomeworkDBHelper() = default;

THomeworkDBHelper& THomeworkDBHelper::GetInstance(THomeworkContext& Context, const QString& db)
{
    return InstanceIn(Context.HomeworkDBSlot, Context.DBPath, db);
}

void THomeworkDBHelper::ReleaseInstance(THomeworkContext& Context)
{
    Context.HomeworkDBSlot.reset();
}

// A problem is known by its work id and issue together: work "7" in issues "A" and "B" makes two
// rows. For a known pair only updatetime changes; title, package and file stay as first stored,
// even if homework carries others.
bool THomeworkDBHelper::InsertANewHomework(const TSingleHomeWork& homework)
{
    try {
        TSqlTransaction transaction(FBasicDB->Connection());
        const QString time = FormatStoreTime(homework.UpdateTime);
        bool written = false;
        // The placeholders take their values by position, so the skipped letter has no effect.
        if (Search(QStringLiteral(
                       "select * from arrange_homework where workid = :a and belongto = :c"),
                   {homework.WorkID, homework.BelongTo})) {
            written = FBasicDB->Update(QStringLiteral("update arrange_homework set updatetime = "
                                                      ":a where workid = :b and belongto = :c"),
                                       {time, homework.WorkID, homework.BelongTo});
        } else {
            written = FBasicDB->Insert(
                QStringLiteral("insert into arrange_homework (workid,title,package_name,"
                               "file_name,file_source,belongto,updatetime) "
                               "values(:a,:b,:c,:d,:e,:f,:g)"),
                {homework.WorkID, homework.Title, homework.PackageName, homework.FileName,
                 homework.FileSource, homework.BelongTo, time});
        }
        // Nothing written counts as failure, and the transaction ends without a commit.
        if (!written)
            return false;
        transaction.Commit();
        return true;
    } catch (const Exception&) {
        return false;
    }
}

std::unique_ptr<TObjectStringList<TSingleHomeWork>>
THomeworkDBHelper::SearchHomework(const QString& belongTo)
{
    auto list = std::make_unique<TObjectStringList<TSingleHomeWork>>();
    Search(QStringLiteral("select * from arrange_homework where belongto = :b"), {belongTo});
    TSqlQuery& q = Query();
    for (q.First(); !q.Eof(); q.Next()) {
        auto work = std::make_unique<TSingleHomeWork>();
        work->WorkID = q.FieldByName(QStringLiteral("workid")).AsString();
        work->Title = q.FieldByName(QStringLiteral("title")).AsString();
        work->PackageName = q.FieldByName(QStringLiteral("package_name")).AsString();
        work->FileName = q.FieldByName(QStringLiteral("file_name")).AsString();
        work->FileSource = q.FieldByName(QStringLiteral("file_source")).AsString();
        work->BelongTo = belongTo;
        // A time in neither stored form becomes invalid and does not stop the reading of the other
        // rows.
        work->UpdateTime = ParseStoreTime(q.FieldByName(QStringLiteral("updatetime")).AsString());
        const QString id = work->WorkID;
        list->AddObject(id, std::move(work));
    }
    return list;
}

bool THomeworkDBHelper::DeleteHomeworkByBelongTo(const QString& belongTo)
{
    // False also comes back for an issue that has no problems, so it does not by itself mean that
    // the statement failed.
    return FBasicDB->Delete(QStringLiteral("delete from arrange_homework where belongto = :a"),
                            {belongTo});
}

bool THomeworkDBHelper::DeleteHomeworkByWorkIdAndBelongTo(const QString& workId,
                                                          const QString& belongTo)
{
    return FBasicDB->Delete(
        QStringLiteral("delete from arrange_homework where workid = :a and belongto = :b"),
        {workId, belongTo});
}

} // namespace homework
