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
    const bool empty = Reply.trimmed().isEmpty();
    Layout22->setVisible(empty);
    Panel4->parentWidget()->setVisible(!empty);
    if (empty)
        return;
    for (const QString& line : Reply.split(u'\n')) {
        auto row = std::make_unique<tCjplayer>();
        if (line.trimmed().isEmpty() || !row->SetValue(line.trimmed()))
            continue;
        const QString key = QString::number(row->userid);
        cjpaimingList.Add(key, std::move(row));
    }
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
    const bool empty = Reply.trimmed().isEmpty();
    Layout27->setVisible(empty);
    Panel6->parentWidget()->setVisible(!empty);
    if (empty)
        return;
    for (const QString& line : Reply.split(u'\n')) {
        auto row = std::make_unique<TbsHistory>();
        if (line.trimmed().isEmpty() || !row->SetValue(line.trimmed()))
            continue;
        const QString key = QString::number(row->qipuid);
        bshistoryList.Add(key, std::move(row));
    }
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
