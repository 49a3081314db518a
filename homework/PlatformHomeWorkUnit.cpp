/*
 * Fetches homework data from the platform's web service and turns the line-based replies into
 * rows, ratios and problem texts. A Load method builds a page and an encoded query, Request runs
 * the GET on its own thread, and the reply comes back through HandleReply to the manager's
 * ParseReply. The caller learns of the outcome through the callbacks, so these and ServiceUrl must
 * be set before a load. Parsed data stays in the manager, and the next reply with rows replaces
 * it.
 */
#include "homework/PlatformHomeWorkUnit.h"

#include "common/myUtils.h"
#include "homework/CustomedHttpThread.h"
#include "homework/LogUtils.h"
#include "homework/zuoyeF.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/sysUtils.h"

namespace homework {
namespace {

// 4 MiB, or 4194304 bytes; Request gives this limit to each thread it starts.
constexpr int64_t MaxPlatformBody = 4 * 1024 * 1024;
const QString NoListText = QStringLiteral("无法获取作业信息！！请咨询平台管理方！！");
const QString NoHomeworkText = QStringLiteral("当前无作业！！请咨询平台管理方！！");

// Takes ASCII digits only, so a sign, a leading blank or a full-width digit counts as no number.
bool StartsWithDigit(const QString& Text)
{
    return !Text.isEmpty() && Text[0].unicode() >= u'0' && Text[0].unicode() <= u'9';
}

} // namespace

bool ReadPlatformRows(const QString& Body, const QString& Key, int32_t Kind, TPlatformRows& Rows,
                      int32_t* TotalPage)
{
    // Cleared before reading, so after a failure Rows holds the new rows read so far and nothing
    // of the earlier list.
    Rows.clear();
    for (const QString& raw : Body.split(u'\n')) {
        const QString line = raw.trimmed();
        // Only the first colon splits the line, so a value may hold further colons, such as times.
        const qsizetype colon = line.indexOf(u':');
        if (line.isEmpty() || colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString rest = line.mid(colon + 1).trimmed();
        if (key == Key) {
            auto row = std::make_unique<TzuoyeList>();
            try {
                row->SetValue(rest, Kind);
            } catch (const std::exception& e) {
                TLogger::GetInstance().d(QStringLiteral("ReadPlatformRows"), nullptr,
                                         QString::fromUtf8(e.what()));
                // Gives up at the first bad row; later rows and a later page line are not looked
                // at.
                return false;
            }
            Rows.push_back(std::move(row));
        } else if (TotalPage && key == QLatin1String("page")) {
            // "page:1`5" gives the fields "1" and "5", so TotalPage becomes 5. With one field or
            // an unreadable number it keeps its former value.
            const QStringList fields = rest.split(u'`');
            int32_t pages = 0;
            if (fields.size() > 1 && TryStrToInt(fields[1].trimmed(), pages))
                *TotalPage = pages;
        }
    }
    return true;
}

QString PlatformStars(const QString& Score)
{
    if (!StartsWithDigit(Score))
        return QString();
    return StarsOfScore(Score);
}

QString CompletionRateText(const QString& Total, const QString& Completed)
{
    const QString total = Total.trimmed(), done = Completed.trimmed();
    if (!StartsWithDigit(total) || !StartsWithDigit(done))
        return QStringLiteral("---");
    int32_t t = 0, d = 0;
    // A count such as "12a" passes the digit test above but is caught here, as is a number too
    // large for 32 bits.
    if (!TryStrToInt(total, t) || !TryStrToInt(done, d) || t == 0)
        return QStringLiteral("---");
    // 7 of 30 gives 700 / 30 = 23, shown as "23%". The product is taken in 64 bits because a count
    // above 21474836 times 100 would overflow 32.
    return QString::number(int64_t(d) * 100 / t) + u'%';
}

bool ReadPlatformWork(const QString& Body, TPlatHomework& Work)
{
    if (Body.count(u'\n') < 1)
        return false;
    const TPlatformHomeworkText text = ReadPlatformHomework(Body);
    if (text.ShortBlock)
        return false;
    const int32_t count = int32_t(text.Questions.size());
    // Everything is gathered in a local object first, so Work is touched only once the whole body
    // has been read.
    TPlatHomework read(count);
    read.FTitle = text.Title;
    read.FID = text.IdText;
    for (int32_t i = 0; i < count; ++i) {
        read.SetQuestion(i, text.Questions[i]);
        // value() yields an empty text when there are fewer answers than questions, where plain
        // indexing would run past the end.
        read.SetAnswer(i, text.Answers.value(i));
    }
    Work.FTitle = read.FTitle;
    Work.FID = read.FID;
    Work.FWorkCount = read.FWorkCount;
    Work.FQuestionArray = read.FQuestionArray;
    Work.FAnswerArray = read.FAnswerArray;
    return true;
}

// ----- the base

TBasePlatformHomework::TBasePlatformHomework() = default;

TBasePlatformHomework::~TBasePlatformHomework()
{
    *FAlive = false;
}

void TBasePlatformHomework::Request(const QString& Page, const QString& Query)
{
    // Called before the thread starts, so a loading notice is up before the reply can take it
    // down.
    if (OnBeforeGetData)
        OnBeforeGetData();
    QString host = ServiceUrl;
    // Page begins with a slash, so one at the end of ServiceUrl would double it.
    if (host.endsWith(u'/'))
        host.chop(1);
    FLastUrl = host + Page + Query;
    // The number 1 given here is the one HandleReply expects at the front of the reply.
    auto thread = std::make_unique<THttpThread>(1, FLastUrl);
    thread->MaxBody = MaxPlatformBody;
    const std::weak_ptr<bool> alive = FAlive;
    // The lambda holds only a weak reference to the flag. It must test the flag before using this,
    // since the request may outlast the manager.
    thread->OnSendOut = [this, alive](QString& Msg) {
        const std::shared_ptr<bool> live = alive.lock();
        if (live && *live)
            HandleReply(Msg);
    };
    THttpThread::StartFreeing(std::move(thread));
}

// "1 error" ends in OnGetDataError, and "1 " followed by a body goes to ParseReply. The error word
// is tested before the number, so a failure is reported whatever number it bears, while a body
// under another number is dropped without any callback.
void TBasePlatformHomework::HandleReply(const QString& Msg)
{
    QString rest = Msg, first;
    CutFirstField(rest, u' ', first);
    rest = rest.trimmed();
    if (rest == QLatin1String("error")) {
        if (OnGetDataError)
            OnGetDataError();
        return;
    }
    if (first != QLatin1String("1"))
        return;
    if (!ParseReply(rest)) {
        if (OnGetDataError)
            OnGetDataError();
        return;
    }
    if (OnAfterGetData)
        OnAfterGetData();
}

// ----- the four managers

void TPlatformHomeworkManager::LoadPlatformWorkList(const QString& AUserName)
{
    Request(QStringLiteral("/dudizuzaduz/homework_test.php"),
            QStringLiteral("?user_name=") + EncodeQueryValue(AUserName));
}

bool TPlatformHomeworkManager::ParseReply(const QString& Body)
{
    // A reply without rows leaves the list as it was.
    if (Body.isEmpty() || Body.contains(QLatin1String("nozuoye"))) {
        // Returning true afterwards means OnAfterGetData still follows this callback, so listeners
        // get both for a reply without a list.
        if (OnGetPlatformWorkError)
            OnGetPlatformWorkError(QStringLiteral("blank"),
                                   Body.isEmpty() ? NoListText : NoHomeworkText);
        return true;
    }
    // A bad row is only logged; the rows before it count as a successful reply.
    if (!ReadPlatformRows(Body, QStringLiteral("laoshizuoyelist"), 2, PlatformWorkList))
        TLogger::GetInstance().d(QStringLiteral("TPlatformHomeworkManager"), this,
                                 QStringLiteral("rows after one that does not read are left out"));
    return true;
}

QString TStudentInfoManager::PageUrl(const QString& AUserName, const QString& ASchoolID,
                                     const QString& AID, int32_t APage) const
{
    QString host = ServiceUrl;
    if (host.endsWith(u'/'))
        host.chop(1);
    return host + QStringLiteral("/dudizuzaduz/Myzuoye_test.php?hname=") +
           EncodeQueryValue(AUserName) + QStringLiteral("&school_id=") +
           EncodeQueryValue(ASchoolID) + QStringLiteral("&qishu=") + EncodeQueryValue(AID) +
           QStringLiteral("&curpage=") + QString::number(APage);
}

void TStudentInfoManager::LoadStudentList(const QString& AUserName, const QString& ASchoolID,
                                          const QString& AID, int32_t APage)
{
    const QString url = PageUrl(AUserName, ASchoolID, AID, APage);
    // Request adds host and page itself, so only the part from the question mark on is passed,
    // already encoded by PageUrl.
    Request(QStringLiteral("/dudizuzaduz/Myzuoye_test.php"), url.mid(url.indexOf(u'?')));
}

bool TStudentInfoManager::ParseReply(const QString& Body)
{
    if (!ReadPlatformRows(Body, QStringLiteral("studentzuoyelist"), 3, StudentList, &TotalPage))
        TLogger::GetInstance().d(QStringLiteral("TStudentInfoManager"), this,
                                 QStringLiteral("rows after one that does not read are left out"));
    return true;
}

void TWorkRankManager::LoadRankList(const QString& ASchoolID)
{
    Request(QStringLiteral("/dudizuzaduz/student_zuoye_test.php"),
            QStringLiteral("?school_id=") + EncodeQueryValue(ASchoolID));
}

bool TWorkRankManager::ParseReply(const QString& Body)
{
    if (!ReadPlatformRows(Body, QStringLiteral("paihang"), 4, RankList))
        TLogger::GetInstance().d(QStringLiteral("TWorkRankManager"), this,
                                 QStringLiteral("rows after one that does not read are left out"));
    return true;
}

// UserName goes into the query as it is now, so it must be set before this call.
void TPlatformWorkManager::LoadPlatformWork(const QString& AWorkID)
{
    Request(QStringLiteral("/dudizuzaduz/getalltimu_test.php"),
            QStringLiteral("?user_name=") + EncodeQueryValue(UserName) +
                QStringLiteral("&zuoyeid=") + EncodeQueryValue(AWorkID));
}

bool TPlatformWorkManager::ParseReply(const QString& Body)
{
    return ReadPlatformWork(Body, *PlatformHomework);
}

} // namespace homework
