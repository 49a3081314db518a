/*
 * Keeps a running log of what the homework pages were asked and sent, each event one JSON object
 * stamped with the time the caller passes in. The recording methods append at the end, so each
 * list stays in order of arrival. Requests sit in a bounded queue, the other kinds in JSON arrays
 * that nothing here trims. ToJson gathers them into one object.
 */
#include "devserver/homework/homeworkState.h"

#include "devserver/webPages.h"

namespace devserver::homework {

void THomeworkState::Request(const QString& Page, const QMap<QString, QString>& Query, int64_t Time)
{
    // Secret values are masked before the entry is stored, so neither Requests() nor ToJson can
    // give them out; the key stays visible with *** as its value.
    QJsonObject query;
    for (auto it = Query.cbegin(); it != Query.cend(); ++it)
        query[it.key()] = IsSecretQueryKey(it.key()) ? QStringLiteral("***") : it.value();
    FRequests.push_back(QJsonObject{{"page", Page}, {"query", query}, {"time", double(Time)}});
    // The new entry is already in, so the 5001st request pushes out the first and FDropped becomes
    // 1. Kept plus dropped is the number of requests made.
    if (FRequests.size() > MaxRequests) {
        FRequests.pop_front();
        ++FDropped;
    }
}

void THomeworkState::Score(const QString& User, const QString& HomeworkId, const QString& Score,
                           bool Applied, int64_t Time)
{
    // The score stays the text it was passed as, and Applied is stored beside it, so an upload
    // that was not applied can be listed too.
    FScores.append(QJsonObject{{"user", User},
                               {"zuoyeid", HomeworkId},
                               {"score", Score},
                               {"applied", Applied},
                               {"time", double(Time)}});
}

void THomeworkState::Result(const QString& User, const QString& Serial, const QString& Title,
                            const QString& Score, const QString& Detail, bool Applied, int64_t Time)
{
    FResults.append(QJsonObject{{"user", User},
                                {"serial", Serial},
                                {"title", Title},
                                {"score", Score},
                                {"detail", Detail},
                                {"applied", Applied},
                                {"time", double(Time)}});
}

void THomeworkState::Report(const QString& User, const QString& Kind, const QString& Line,
                            const QString& G, int64_t Time)
{
    FReports.append(QJsonObject{
        {"user", User}, {"kind", Kind}, {"line", Line}, {"g", G}, {"time", double(Time)}});
}

void THomeworkState::DownloadRecord(const QString& User, const QString& Series, const QString& Book,
                                    const QString& Chapter, const QString& E, const QString& School,
                                    int64_t Time)
{
    FDownloadRecords.append(QJsonObject{{"user", User},
                                        {"series", Series},
                                        {"book", Book},
                                        {"chapter", Chapter},
                                        {"e", E},
                                        {"school", School},
                                        {"time", double(Time)}});
}

void THomeworkState::Publish(int64_t Course, int64_t Chapter, const QString& Source, bool Add,
                             const QJsonArray& Sources, int64_t Time)
{
    FPublishes.append(QJsonObject{{"course", double(Course)},
                                  {"chapter", double(Chapter)},
                                  {"source", Source},
                                  {"add", Add},
                                  {"sources", Sources},
                                  {"time", double(Time)}});
}

void THomeworkState::Change(const QString& Kind, QJsonObject Fields, int64_t Time)
{
    // Set after the caller's fields, so a kind or time already among them is replaced. Fields is a
    // copy, so the caller's own object does not change.
    Fields[QStringLiteral("kind")] = Kind;
    Fields[QStringLiteral("time")] = double(Time);
    FChanges.append(Fields);
}

QJsonObject THomeworkState::ToJson() const
{
    // The requests are copied one by one, oldest first, because a deque is not a JSON value; the
    // other lists go in as they are.
    QJsonArray requests;
    for (const QJsonObject& r : FRequests)
        requests.append(r);
    return QJsonObject{{"requests", requests},
                       {"droppedRequests", double(FDropped)},
                       {"scores", FScores},
                       {"results", FResults},
                       {"reports", FReports},
                       {"changes", FChanges},
                       {"downloadRecords", FDownloadRecords},
                       {"publishes", FPublishes}};
}

} // namespace devserver::homework
