#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <cstdint>
#include <deque>

namespace devserver::homework {

// What the homework pages were asked and sent, in order, for the state page: every request
// (page, query, the server clock's time), the uploaded scores, the school homework results,
// the reports of the course position and the category choice, the chapter download records
// and the sources published on the control page.
class THomeworkState {
public:
    // The requests kept; older ones are counted, not kept.
    static constexpr size_t MaxRequests = 5000;

    void Request(const QString& Page, const QMap<QString, QString>& Query, int64_t Time);
    void Score(const QString& User, const QString& HomeworkId, const QString& Score, bool Applied,
               int64_t Time);
    void Result(const QString& User, const QString& Serial, const QString& Title,
                const QString& Score, const QString& Detail, bool Applied, int64_t Time);
    void Report(const QString& User, const QString& Kind, const QString& Line, const QString& G,
                int64_t Time);

    // A chapter download the program recorded: the account, the course position (series,
    // book, chapter), "e" and the school.
    void DownloadRecord(const QString& User, const QString& Series, const QString& Book,
                        const QString& Chapter, const QString& E, const QString& School,
                        int64_t Time);
    // A source published on the control page, with the sources it changed or added (name,
    // version, size).
    void Publish(int64_t Course, int64_t Chapter, const QString& Source, bool Add,
                 const QJsonArray& Sources, int64_t Time);

    // One change the teachers made, in order: Kind ("submit", "deleteIssue", "createLibrary",
    // "renameLibrary", "deleteLibrary", "deleteQuestion", "upload") and its fields (never a
    // record's bytes); the server time is added.
    void Change(const QString& Kind, QJsonObject Fields, int64_t Time);

    const std::deque<QJsonObject>& Requests() const { return FRequests; }
    const QJsonArray& Changes() const { return FChanges; }
    const QJsonArray& Scores() const { return FScores; }
    const QJsonArray& Results() const { return FResults; }
    const QJsonArray& Reports() const { return FReports; }
    const QJsonArray& DownloadRecords() const { return FDownloadRecords; }

    // {"requests": [...], "droppedRequests": N, "scores": [...], "results": [...],
    //  "reports": [...], "changes": [...], "downloadRecords": [...], "publishes": [...]};
    //  a download's "fstart" is in its request's query; query values of password keys are never
    //  shown.
    QJsonObject ToJson() const;

private:
    std::deque<QJsonObject> FRequests;
    int64_t FDropped = 0;
    QJsonArray FScores;
    QJsonArray FResults;
    QJsonArray FReports;
    QJsonArray FChanges;
    QJsonArray FDownloadRecords;
    QJsonArray FPublishes;
};

} // namespace devserver::homework
