/*
 * Sends the home's requests to the server pages and turns their replies into text, gold amounts,
 * lists and a layout file. A page method builds its fields and goes through post or get, which
 * prefix ServerLink, call the injected or default request function and hand the result to one
 * shared check and GBK decoding. The public names, home id and layout version must be set before a
 * call, since they are read at that moment. Failures come back as an empty string or "error", some
 * after a message box. The free Read functions are separate, so callers parse the returned text
 * themselves.
 */
#include "client/user/homeServices.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

#include "platform/ui/messageBox.h"

namespace {

constexpr int32_t HomeConnectTimeoutMs = 5000;
constexpr int32_t HomeReadTimeoutMs = 5000;
// Used twice: handed to the default request functions, and checked again on the reply because an
// injected function is not given the limit.
constexpr int64_t HomeReplyLimit = 1024 * 1024;

const QString HomeNetworkDown = QStringLiteral("网络中断，请重新连接。");
const QString HomeDownloadFailed = QStringLiteral("下载失败，请检查网络");
const QString HomeUploadFailed = QStringLiteral("上传失败，请检查网络是否通畅");
// Holds no digit and no "~", so ReadRefundReply rejects it and ReadPurchaseReply yields Failed
// rather than NotEnoughGold.
const QString HomeErrorReply = QStringLiteral("error");

THttpFormField homeField(const char* Name, const QString& Value)
{
    return THttpFormField{QString::fromLatin1(Name), Value};
}

// The layout lines as the upload pages take them: each followed by CR LF.
QString homeLayoutBody(const QStringList& Lines)
{
    // An empty list gives an empty body, without a line break.
    QString body;
    for (const QString& line : Lines)
        body += line + QStringLiteral("\r\n");
    return body;
}

} // namespace

bool ReadHomeNumber(const QString& Text, double& Value)
{
    QString t = Text.trimmed();
    // Only the decimal sign is unified, there is no thousands grouping: "1,5" reads as 1.5,
    // "1,234" as 1.234, and "1,234.5" fails for its two points.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    Value = v;
    return true;
}

QString WriteHomeNumber(double Value)
{
    // Fifteen digits hide binary rounding, so 0.1 + 0.2 is written "0.3". From 1e15 up the text
    // takes an exponent, as in "1e+15".
    return QString::number(Value, 'g', 15);
}

// The order of the tests decides the result: "-1~-1" is NotEnoughGold because the first field is
// judged first, "120~-1" is Failed, "120~-2" is NotEnoughGold and "120~1" is Bought with Gold 120.
TPurchaseReply ReadPurchaseReply(const QString& Text)
{
    const QString first = Text.section(u'~', 0, 0).trimmed();
    // A reply without "~" gives an empty second field, so "120" alone ends as Failed, the default
    // Kind.
    const QString second = Text.section(u'~', 1, 1).trimmed();
    TPurchaseReply r;
    if (first.isEmpty() || first == QLatin1String("-1")) {
        r.Kind = TPurchaseReply::NotEnoughGold;
        return r;
    }
    if (second.isEmpty() || second == QLatin1String("-1"))
        return r;
    double code = 0;
    double gold = 0;
    if (!ReadHomeNumber(second, code) || !ReadHomeNumber(first, gold))
        return r;
    if (code < 0) {
        r.Kind = TPurchaseReply::NotEnoughGold;
        return r;
    }
    r.Kind = TPurchaseReply::Bought;
    r.Gold = gold;
    return r;
}

bool ReadRefundReply(const QString& Text, QString& Gold)
{
    const QString t = Text.trimmed();
    // The empty test is needed because all_of is true for an empty range. Checking characters
    // instead of converting keeps a number of any length from overflowing, and excludes signs,
    // decimals and digits of other scripts.
    if (t.isEmpty() ||
        !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return false;
    Gold = t;
    return true;
}

QStringList ReadDownloadList(const QString& Text)
{
    QStringList list;
    for (const QString& entry : Text.split(u'~')) {
        const QString item = entry.trimmed();
        if (!item.isEmpty())
            list << item;
    }
    return list;
}

// Shared is kept by reference and must outlive this object. An empty function is replaced here
// because calling an empty std::function throws.
THomeServices::THomeServices(THomeShared& Shared, THttpPostForm Post, THttpGet Get)
    : FShared(Shared), FPost(std::move(Post)), FGet(std::move(Get))
{
    if (!FPost)
        FPost = [](const QString& Url, const QList<THttpFormField>& Fields, int32_t Connect,
                   int32_t Read) {
            return HttpPostForm(Url, Fields, Connect, Read, HomeReplyLimit);
        };
    if (!FGet)
        FGet = [](const QString& Url, int32_t Connect, int32_t Read) {
            return HttpGet(Url, Connect, Read, HomeReplyLimit);
        };
}

namespace {

// The reply's text, false for a failed request or one over the size limit.
bool homeReplyText(const THttpReply& Reply, QString& Text)
{
    // Text is left untouched when this fails, so callers' strings stay empty.
    if (!Reply.Ok || Reply.Body.size() > HomeReplyLimit)
        return false;
    QStringDecoder gbk("GBK");
    Text = gbk(Reply.Body);
    return true;
}

} // namespace

bool THomeServices::post(const QString& Page, const QList<THttpFormField>& Fields, QString& Text)
{
    // ServerLink and Page are joined without a separator, so ServerLink must already end in a
    // slash.
    return homeReplyText(FPost(ServerLink + Page, Fields, HomeConnectTimeoutMs, HomeReadTimeoutMs),
                         Text);
}

bool THomeServices::get(const QString& Page, QString& Text)
{
    return homeReplyText(FGet(ServerLink + Page, HomeConnectTimeoutMs, HomeReadTimeoutMs), Text);
}

QString THomeServices::GetVersion(int32_t HomeNo)
{
    // No message is shown here; an empty result can mean a failed request or an empty reply.
    QString text;
    if (!post(QStringLiteral("getbuyversion.php"),
              {homeField("a", viewUserName), homeField("b", QString::number(HomeNo)),
               homeField("c", QString::number(HasBuyingVersion))},
              text))
        return QString();
    return text;
}

QString THomeServices::GetHomeFileVersion(int32_t HomeNo, int32_t PackageVersion)
{
    QString text;
    if (!post(QStringLiteral("getHomeFileVersion.php"),
              {homeField("a", QString::number(HomeNo)),
               homeField("b", QString::number(PackageVersion))},
              text))
        return QString();
    return text;
}

void THomeServices::DownBuyData(int32_t HomeNo, const QString& LayoutFile)
{
    QString text;
    const bool ok =
        post(QStringLiteral("downbuy.php"),
             {homeField("a", viewUserName), homeField("b", QString::number(HomeNo))}, text);
    if (!ok)
        ShowMessage(HomeDownloadFailed);
    // A failed request leaves the file empty, so the next load asks again.
    QFile file(LayoutFile);
    QStringEncoder gbk("GBK");
    // A successful but empty reply still writes a line break, so only a failed request produces a
    // file of zero bytes.
    const QByteArray bytes = ok ? QByteArray(gbk(text + QStringLiteral("\r\n"))) : QByteArray();
    // Truncating drops the previous layout even when the request failed. The byte count is
    // compared to catch a short write, which returns before the name is recorded.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        ShowMessage(QStringLiteral("DownBuyData error"));
        return;
    }
    // The name is listed once however often the file is downloaded, also when an empty file was
    // written after a failed request.
    if (!FShared.DownloadedLayoutFiles.contains(LayoutFile))
        FShared.DownloadedLayoutFiles << LayoutFile;
}

QString THomeServices::InsertBuyData(int32_t HomeNo, const QStringList& Lines)
{
    QString text;
    if (!post(QStringLiteral("inxinxi.php"),
              {homeField("a", viewUserName), homeField("b", QString::number(HomeNo)),
               homeField("c", QString::number(HasBuyingVersion)),
               homeField("d", homeLayoutBody(Lines))},
              text)) {
        ShowMessage(HomeUploadFailed);
        return QString();
    }
    return text;
}

QString THomeServices::updateBuyData(int32_t HomeNo, const QStringList& Lines)
{
    QString text;
    if (!post(QStringLiteral("updbuy.php"),
              {homeField("a", viewUserName), homeField("b", QString::number(HomeNo)),
               homeField("c", QString::number(HasBuyingVersion)),
               homeField("d", homeLayoutBody(Lines))},
              text)) {
        ShowMessage(HomeDownloadFailed);
        return QString();
    }
    return text;
}

QString THomeServices::NetOfGold(int32_t HomeNo, const QString& GoodsId)
{
    QString text;
    if (!post(QStringLiteral("buyGoods.php"),
              {homeField("a", QString::number(HomeNo)), homeField("b", viewUserName),
               homeField("c", GoodsId)},
              text)) {
        ShowMessage(HomeNetworkDown);
        return HomeErrorReply;
    }
    return text;
}

QString THomeServices::addUserGold(int32_t HomeNo, const QString& GoodsId)
{
    QString text;
    if (!post(QStringLiteral("addGold.php"),
              {homeField("a", QString::number(HomeNo)), homeField("b", viewUserName),
               homeField("c", GoodsId)},
              text)) {
        ShowMessage(HomeNetworkDown);
        return HomeErrorReply;
    }
    return text;
}

QString THomeServices::GetDownLoadIp()
{
    // Later calls rebuild the reply from the cleaned list: a first reply of "a~~ b" is returned as
    // it came, afterwards as "a~b".
    if (FShared.DownLoadIpFetched)
        return FShared.DownLoadIpList.join(u'~');
    QString text;
    if (!get(QStringLiteral("getDownLoadIp.php"), text)) {
        ShowMessage(HomeNetworkDown);
        return HomeErrorReply;
    }
    FShared.DownLoadIpList = ReadDownloadList(text);
    // Set only after success, so a failure is retried on the next call, while an empty but
    // successful reply counts as fetched.
    FShared.DownLoadIpFetched = true;
    return text;
}

QString THomeServices::getUserGold()
{
    QString text;
    bool whole = false;
    qlonglong gold = 0;
    // Asks for the signed-in user, not the owner of the home on show. whole stays false when the
    // request fails, so the one test below covers that, a reply such as "12.5" and a number too
    // large for 64 bits.
    if (post(QStringLiteral("getUserGold.php"), {homeField("a", selfUserName)}, text))
        gold = text.trimmed().toLongLong(&whole);
    if (!whole) {
        ShowMessage(HomeNetworkDown);
        return HomeErrorReply;
    }
    // The number as this program writes it ("-0" and "+7" read as 0 and 7).
    return QString::number(std::max<qlonglong>(gold, 0));
}

QString THomeServices::GetGoodsGold(const QString& GoodsId)
{
    QString text;
    // The home comes from currentHomeId, unlike the purchase and refund calls, which take it as an
    // argument.
    if (!post(QStringLiteral("getGold.php"),
              {homeField("a", QString::number(currentHomeId)), homeField("b", GoodsId)}, text)) {
        ShowMessage(HomeNetworkDown);
        return HomeErrorReply;
    }
    return text;
}
