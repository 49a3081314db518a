// The home asset server's replies as the home reads them: the purchase and refund replies, the
// download list, and the gold and price replies through the home's services (the pages answered
// with the input). Nothing may crash, a purchase is bought only with a number of gold left, and the
// download list holds no empty entry.
#include <QString>
#include <QStringEncoder>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "client/user/homeServices.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace homeRepliesFuzz {

RADIZ_FUZZ_TARGET(homeReplies)
{
    fuzz::StartHeadlessApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(Data), qsizetype(Size));
    const QString text = QString::fromUtf8(bytes);
    const TPurchaseReply purchase = ReadPurchaseReply(text);
    if (purchase.Kind == TPurchaseReply::Bought && !std::isfinite(purchase.Gold))
        __builtin_trap();
    for (const QString& entry : ReadDownloadList(text)) {
        if (entry.isEmpty() || entry != entry.trimmed() || entry.contains(u'~'))
            __builtin_trap();
    }
    double number = 0;
    ReadHomeNumber(text, number);
    // A refund is digits only: the gold it shows is never below 0.
    QString refund;
    if (ReadRefundReply(text, refund) && (refund.isEmpty() || refund != refund.trimmed() ||
                                          (ReadHomeNumber(refund, number) && number < 0)))
        __builtin_trap();

    // The services read the same bytes as a page's reply.
    THomeShared shared;
    const auto reply = [&bytes] {
        THttpReply r;
        r.Ok = true;
        r.Status = 200;
        r.Body = bytes;
        return r;
    };
    THomeServices services(
        shared,
        [&](const QString&, const QList<THttpFormField>&, int32_t, int32_t) { return reply(); },
        [&](const QString&, int32_t, int32_t) { return reply(); });
    const QString gold = services.getUserGold();
    if (gold != QLatin1String("error") && gold.startsWith(u'-'))
        __builtin_trap();
    services.GetGoodsGold(QStringLiteral("1"));
    services.GetDownLoadIp();
    if (shared.DownLoadIpList.contains(QString()))
        __builtin_trap();
    fuzz::ForgetMessages();
    return 0;
}

} // namespace homeRepliesFuzz
