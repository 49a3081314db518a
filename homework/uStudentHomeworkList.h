#pragma once
// The students' results of one submitted issue, as the web service reports them: a row per
// student with rank, score, time, counts and the answers to every problem. The reader is a
// pure function; the manager fetches the list with a request it owns.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace homework {

class THttpThread;
class TWorkSeries;

// One student's result of an arranged issue.
class THomeworkStatusItem {
public:
    QString UserName;
    QString AliasName;
    QString Rank;
    int32_t Score = 0; // a received 1 is kept as 0
    QString Time;
    int32_t TotalCount = 0;
    int32_t RightCount = 0;
    QStringList AswerList;  // per problem, the student's moves ("B[pd];W[qc];")
    QStringList ResultList; // per problem, "1" right, "0" wrong
    void* Data = nullptr;   // free for the screens
};
using THomeworkStatusItems = std::vector<std::unique_ptr<THomeworkStatusItem>>;

// Reads the status rows of Body into Items (emptied first): account, name, rank, score and
// time ended by "`", the problem and the right count ended by "|", then the answers ended by
// "`", one "result~moves" a problem, "|" between them. False when a score or a count does not
// read: the items before that row are kept.
bool ParseHomeworkStatusList(const QString& Body, THomeworkStatusItems& Items);
// The rate of right answers a row shows: empty without problems, else the truncated
// percentage followed by "%".
QString StatusRateText(const THomeworkStatusItem& Item);

class THomeworkStatusManager {
public:
    THomeworkStatusManager();
    ~THomeworkStatusManager();

    // Asks the web service (ServiceUrl: "http://host:port") for the status of issue ASeries of
    // teacher ATeacherId; a request still running is stopped and freed first, so its reply
    // is never heard.
    void StartGetStatusListFromHttp(const QString& ServiceUrl, const QString& ATeacherId,
                                    const TWorkSeries& ASeries, const QString& APageNum);
    // A reply: the request's number, a blank and the body, or the number and " error".
    void HandleReply(const QString& Msg);
    // The request of the last start (null after its reply); its URL for tests.
    const THttpThread* Request() const { return FThread.get(); }

    THomeworkStatusItems StatusList;
    std::function<void()> OnBeforeGetStatusList;
    std::function<void()> OnGetStatusListComplete;
    std::function<void()> OnGetStatusListError;

private:
    std::unique_ptr<THttpThread> FThread;
    // Counts the starts; a reply of an earlier one is dropped.
    uint64_t FGeneration = 0;
};

} // namespace homework
