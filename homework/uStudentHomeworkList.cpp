/*
 * Asks the web service for the students' results of one issue and turns the reply into result
 * rows. StartGetStatusListFromHttp drops the previous request, builds the address and starts a new
 * THttpThread, whose reply reaches HandleReply and then ParseHomeworkStatusList. FGeneration ties
 * each reply to its start, and the callbacks tell the owner what happened.
 */
#include "homework/uStudentHomeworkList.h"

#include "common/rowFields.h"
#include "homework/BaseDataStructure.h"
#include "homework/CustomedHttpThread.h"
#include "homework/LogUtils.h"
#include "platform/net/httpClient.h"

namespace homework {
namespace {

// The bodies of the web service's lists are small; a larger one is refused.
constexpr int64_t MaxStatusBody = 4 * 1024 * 1024;

bool ReadCount(TRowFields& Row, QChar Separator, int32_t& Value)
{
    return TryStrToInt(Row.Next(Separator).trimmed(), Value);
}

} // namespace

bool ParseHomeworkStatusList(const QString& Body, THomeworkStatusItems& Items)
{
    Items.clear();
    TRowFields row(Body, u'`', false);
    while (!row.AtEnd()) {
        auto item = std::make_unique<THomeworkStatusItem>();
        item->UserName = row.Next();
        item->AliasName = row.Next();
        item->Rank = row.Next();
        if (!ReadCount(row, u'`', item->Score))
            return false;
        if (item->Score == 1)
            item->Score = 0;
        item->Time = row.Next();
        // The separator changes to "|" for these two counts, while the answers after them run to
        // the next "`".
        if (!ReadCount(row, u'|', item->TotalCount) || !ReadCount(row, u'|', item->RightCount))
            return false;
        const QString answers = row.Next();
        // "1~B[pd];|0~W[qc];" gives the results "1" and "0" with their moves at the same indexes.
        // Both lists grow together, and a blank piece, as after a closing "|", adds to neither.
        for (const QString& problem : answers.split(u'|')) {
            if (problem.trimmed().isEmpty())
                continue;
            const qsizetype tilde = problem.indexOf(u'~');
            item->ResultList << (tilde < 0 ? problem : problem.left(tilde)).trimmed();
            item->AswerList << (tilde < 0 ? QString() : problem.mid(tilde + 1).trimmed());
        }
        Items.push_back(std::move(item));
    }
    return true;
}

QString StatusRateText(const THomeworkStatusItem& Item)
{
    if (Item.TotalCount == 0)
        return QString();
    // Widened before the multiplication, which could overflow 32 bits. 7 right of 9 gives 700 / 9
    // = 77.
    const int64_t rate = int64_t(Item.RightCount) * 100 / Item.TotalCount;
    return QString::number(rate) + u'%';
}

THomeworkStatusManager::THomeworkStatusManager() = default;

THomeworkStatusManager::~THomeworkStatusManager()
{
    // The reply callback holds a plain pointer to this manager, so the request is told to forget
    // it first.
    if (FThread)
        FThread->Forget();
}

void THomeworkStatusManager::StartGetStatusListFromHttp(const QString& ServiceUrl,
                                                        const QString& ATeacherId,
                                                        const TWorkSeries& ASeries,
                                                        const QString& APageNum)
{
    if (FThread) {
        FThread->Forget();
        FThread.reset();
    }
    QString host = ServiceUrl;
    if (host.endsWith(u'/'))
        host.chop(1);
    const QString url = host + QStringLiteral("/dudizuzaduz/hezi/zuoye/getxscj.php?a=") +
                        EncodeQueryValue(ATeacherId) + QStringLiteral("&b=") +
                        EncodeQueryValue(ASeries.SeriesNumber) + QStringLiteral("&c=1&p=") +
                        EncodeQueryValue(APageNum);
    FThread = std::make_unique<THttpThread>(1, url);
    FThread->MaxBody = MaxStatusBody;
    // The callback keeps the number of its own start, so after a newer start the comparison fails
    // and the old reply is dropped.
    const uint64_t generation = ++FGeneration;
    FThread->OnSendOut = [this, generation](QString& Msg) {
        if (generation != FGeneration)
            return;
        HandleReply(Msg);
    };
    if (OnBeforeGetStatusList)
        OnBeforeGetStatusList();
    FThread->Start();
}

void THomeworkStatusManager::HandleReply(const QString& Msg)
{
    // The request's number is cut off into kind, so "1 error" leaves "error". StatusList then
    // keeps the rows of the last reply that was parsed.
    QString body = Msg, kind;
    CutFirstField(body, u' ', kind);
    if (body == QLatin1String("error")) {
        if (OnGetStatusListError)
            OnGetStatusListError();
        return;
    }
    const bool read = ParseHomeworkStatusList(body, StatusList);
    // An unreadable row raises the error callback and then the complete one, with the rows before
    // it in StatusList.
    if (!read) {
        TLogger::GetInstance().d(QStringLiteral("THomeworkStatusManager"), nullptr,
                                 QStringLiteral("a status row that does not read"));
        if (OnGetStatusListError)
            OnGetStatusListError();
    }
    if (OnGetStatusListComplete)
        OnGetStatusListComplete();
}

} // namespace homework
