// The match frame's web service pages: the cup-match check, the lottery ranking, the user's own
// match record, stored game records, and the lottery site opened in the browser.

#include <QStringList>

#include "common/handshake.h"
#include "match/frame/bisaiF.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/encoding.h"

namespace match::bisai {

namespace {

constexpr int32_t PageTimeoutMs = 5000; // connect, and every silence of the reply

QString numberValue(int32_t Value)
{
    return EncodeQueryValue(QString::number(Value));
}

// A list page's reply in its overlay: blank, its Note shows instead of its list (List's panel);
// else each line that reads as a TRow goes into Rows under Key of it. False for a blank reply.
template <class TRow, class TKey>
bool readListReply(const QString& Reply, QWidget* Note, QWidget* List,
                   ::bisai::TKeyedList<TRow>& Rows, TKey Key)
{
    const bool empty = Reply.trimmed().isEmpty();
    Note->setVisible(empty);
    List->parentWidget()->setVisible(!empty);
    if (empty)
        return false;
    for (const QString& line : Reply.split(u'\n')) {
        auto row = std::make_unique<TRow>();
        if (line.trimmed().isEmpty() || !row->SetValue(line.trimmed()))
            continue;
        const QString key = Key(*row);
        Rows.Add(key, std::move(row));
    }
    return true;
}

} // namespace

std::optional<QString> TbisaiFrame::ReadPage(const QString& Host, const QString& Path) const
{
    const THttpReply reply = HttpGet(FSettings.WebUrl(Host, Path), PageTimeoutMs, PageTimeoutMs);
    if (!reply.Ok)
        return std::nullopt;
    return AnsiToString(reply.Body);
}

void TbisaiFrame::CheckCupMatch()
{
    IsSCCup = false;
    const std::optional<QString> reply =
        ReadPage(FSettings.MainWebHost,
                 QStringLiteral("/dudizuzaduz/match/qingdao.php?a=") + numberValue(CurgameId));
    IsSCCup = reply && IsCupReply(*reply);
}

bool TbisaiFrame::IsCupReply(const QString& Reply)
{
    return Reply.trimmed() == u"1";
}

void TbisaiFrame::Button7Click()
{
    cjpaimingItemList.clear();
    if (cjpaimingListview)
        cjpaimingListview->ClearAll();
    cjpaimingList.Clear();
    const QString path =
        IsSCCup && !IplayGame
            ? QStringLiteral("/dudizuzaduz/newbisai/getpaihang_o.php?a=") + numberValue(CurgameId)
            : QStringLiteral("/dudizuzaduz/newbisai/getpaihang.php?a=") + numberValue(selfuserId);
    if (const std::optional<QString> reply = ReadPage(FSettings.MainWebHost, path))
        ShowLotteryReply(*reply);
}

void TbisaiFrame::ShowLotteryReply(const QString& Reply)
{
    ShowInFront(choujiangLayout);
    if (readListReply(Reply, Layout22, Panel4, cjpaimingList,
                      [](const tCjplayer& Row) { return QString::number(Row.userid); }))
        FillLotteryList();
}

void TbisaiFrame::Button8Click()
{
    bshistoryItemList.clear();
    if (bshistoryListView)
        bshistoryListView->ClearAll();
    bshistoryList.Clear();
    const std::optional<QString> reply = ReadPage(
        FSettings.MainWebHost,
        QStringLiteral("/dudizuzaduz/newbisai/getmatchrecord.php?a=") + numberValue(selfuserId));
    if (reply)
        ShowRecordReply(*reply);
}

void TbisaiFrame::ShowRecordReply(const QString& Reply)
{
    ShowInFront(bshistoryLayout);
    if (readListReply(Reply, Layout27, Panel6, bshistoryList,
                      [](const TbsHistory& Row) { return QString::number(Row.qipuid); }))
        FillRecordList();
}

QString TbisaiFrame::Button9Click()
{
    // The page the browser opens holds the login token; the browser is given only its path.
    const QString target = FSettings.WebUrl(
        FSettings.LotteryHost, QStringLiteral("/match/yhlogin.php?a=") +
                                   EncodeQueryValue(BuildCupLoginToken(username, password)));
    return FLotteryPages.Open(target, QStringLiteral("登录抽奖网站"));
}

QString TbisaiFrame::FetchGameRecord(int32_t QipuId)
{
    return ReadPage(FSettings.RecordHost,
                    QStringLiteral("/dudizuzaduz/getbisaiqipu_id.php?qipuid=") +
                        numberValue(QipuId))
        .value_or(QString());
}

QString TbisaiFrame::FetchGameRecord(int32_t NorthId, int32_t SouthId, int32_t MatchId,
                                     int32_t Round)
{
    return ReadPage(FSettings.RecordHost,
                    QStringLiteral("/dudizuzaduz/getbisaiqipu_id.php?a=") + numberValue(NorthId) +
                        QStringLiteral("&b=") + numberValue(SouthId) + QStringLiteral("&c=") +
                        numberValue(MatchId) + QStringLiteral("&d=") + numberValue(Round))
        .value_or(QString());
}

} // namespace match::bisai
