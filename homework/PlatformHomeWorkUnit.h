#pragma once
// The platform's own homework as the teacher follows it: the list of the platform's issues,
// which students completed one issue (page by page), the school's completion ranking and the
// problems of one issue. Four managers share one base: each asks one page of the web service
// on a request thread that frees itself and reads the reply with its own parser; the readers
// are pure functions.

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/myUtils_2.h"
#include "homework/BaseDataStructure.h"

namespace homework {

using TPlatformRows = std::vector<std::unique_ptr<TzuoyeList>>;

// The rows of Body whose key (before the first ":", trimmed) is Key, as rows of Kind, in body
// order; a "page" line's second "`" field goes to TotalPage when it reads and TotalPage is
// given. False when a row's counts do not read: the rows before it are kept.
bool ReadPlatformRows(const QString& Body, const QString& Key, int32_t Kind, TPlatformRows& Rows,
                      int32_t* TotalPage = nullptr);
// The stars of a homework score: none unless it begins with a digit.
QString PlatformStars(const QString& Score);
// The completion rate of a ranking row: completed × 100 / total, truncated, and "%", or "---"
// when either count is blank, begins with no digit or the total is 0.
QString CompletionRateText(const QString& Total, const QString& Completed);
// Reads one platform issue into Work: title, id and at most 20 question and answer texts.
// False, Work unchanged, for a body without an id line or with a block shorter than its
// header.
bool ReadPlatformWork(const QString& Body, TPlatHomework& Work);

class TBasePlatformHomework {
public:
    TBasePlatformHomework();
    virtual ~TBasePlatformHomework();
    TBasePlatformHomework(const TBasePlatformHomework&) = delete;
    TBasePlatformHomework& operator=(const TBasePlatformHomework&) = delete;

    std::function<void()> OnBeforeGetData;
    std::function<void()> OnGetDataError;
    std::function<void()> OnAfterGetData;
    // "http://host:port" of the web service host.
    QString ServiceUrl;
    // The URL of the last request started.
    const QString& LastUrl() const { return FLastUrl; }

    // A reply: the request's number, a blank and the body, or the number and " error".
    virtual void HandleReply(const QString& Msg);

protected:
    // Reads the body of a reply; false when it does not read.
    virtual bool ParseReply(const QString& Body) = 0;
    // Calls OnBeforeGetData and starts the GET of Page with Query (already encoded).
    void Request(const QString& Page, const QString& Query);

private:
    QString FLastUrl;
    // Cleared when the manager goes, so a late reply does nothing.
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The platform's issues for a teacher.
class TPlatformHomeworkManager : public TBasePlatformHomework {
public:
    void LoadPlatformWorkList(const QString& AUserName);
    TPlatformRows PlatformWorkList;
    // The reply carries no list: a kind ("blank") and the text for the teacher.
    std::function<void(const QString& Kind, const QString& Message)> OnGetPlatformWorkError;

protected:
    bool ParseReply(const QString& Body) override;
};

// Which students completed one platform issue, a page at a time.
class TStudentInfoManager : public TBasePlatformHomework {
public:
    void LoadStudentList(const QString& AUserName, const QString& ASchoolID, const QString& AID,
                         int32_t APage);
    // The page's URL.
    QString PageUrl(const QString& AUserName, const QString& ASchoolID, const QString& AID,
                    int32_t APage) const;
    TPlatformRows StudentList;
    int32_t TotalPage = 0;

protected:
    bool ParseReply(const QString& Body) override;
};

// The school's completion ranking.
class TWorkRankManager : public TBasePlatformHomework {
public:
    void LoadRankList(const QString& ASchoolID);
    TPlatformRows RankList;

protected:
    bool ParseReply(const QString& Body) override;
};

// The problems of one platform issue.
class TPlatformWorkManager : public TBasePlatformHomework {
public:
    // The teacher's account the request names.
    QString UserName;
    void LoadPlatformWork(const QString& AWorkID);
    std::unique_ptr<TPlatHomework> PlatformHomework = std::make_unique<TPlatHomework>();

protected:
    bool ParseReply(const QString& Body) override;
};

} // namespace homework
