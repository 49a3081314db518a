#pragma once
// The store of the teacher's unsubmitted homework (qmvr/homework_manage.db): the issues being
// arranged and the problems chosen for each. Two table helpers on the one file, each with its
// own connection.

#include <QDateTime>
#include <QString>
#include <memory>

#include "homework/BaseDataStructure.h"
#include "homework/BasicDB.h"
#include "homework/CommonUtils.h"

namespace homework {

class THomeworkContext;

// The issues (table homework_series).
class TWorkSeriesDBHelper : public TBaseDBHelper {
public:
    // Opens dbPath; creates the table and its index when missing, or adds the creator column
    // to a table made before it existed, in one transaction. Raises ESqlError on failure.
    explicit TWorkSeriesDBHelper(const QString& dbPath);
    ~TWorkSeriesDBHelper() override;

    static TWorkSeriesDBHelper& GetInstance(THomeworkContext& Context, const QString& db);
    static void ReleaseInstance(THomeworkContext& Context);

    // The account's issues (and those without a creator), newest row first, on arrangeDate
    // ("yyyy-MM-dd") or on every date when it is empty; item texts are serial numbers.
    // Failures of the query raise.
    std::unique_ptr<TObjectStringList<TWorkSeries>>
    SearchWorkSeriesByDate(const QString& arrangeDate, const QString& AUserID);
    // Inserts the issue, or updates title, grade, date and class of a known serial number;
    // false when a statement fails or wrote nothing.
    bool InsertANewWorkSeries(const TWorkSeries& workSeries);
    // True when a row was deleted.
    bool DeleteWorkSeriesBySerialNumber(const QString& num);
};

// The problems of the issues (table arrange_homework).
class THomeworkDBHelper : public TBaseDBHelper {
public:
    explicit THomeworkDBHelper(const QString& dbPath);
    ~THomeworkDBHelper() override;

    static THomeworkDBHelper& GetInstance(THomeworkContext& Context, const QString& db);
    static void ReleaseInstance(THomeworkContext& Context);

    // Inserts the problem, or refreshes the update time of one the issue already holds; false
    // when a statement fails or wrote nothing.
    bool InsertANewHomework(const TSingleHomeWork& homework);
    // The problems of the issue in the table's stored order, item texts their work ids.
    std::unique_ptr<TObjectStringList<TSingleHomeWork>> SearchHomework(const QString& belongTo);
    // True when a row was deleted.
    bool DeleteHomeworkByBelongTo(const QString& belongTo);
    bool DeleteHomeworkByWorkIdAndBelongTo(const QString& workId, const QString& belongTo);
};

// The stored form of an update time: "yyyy-MM-dd", with " HH:mm:ss" after it unless the time is
// midnight; and its reading (either form; anything else gives an invalid time).
QString FormatStoreTime(const QDateTime& Time);
QDateTime ParseStoreTime(const QString& Text);

} // namespace homework
