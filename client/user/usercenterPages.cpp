/*
 * Builds a page address from the platform settings and the query pairs, fetches it and returns the
 * decoded, trimmed text. Get passes the result of Url to FGet, which callers may replace, and
 * reports a failed request as no value. A successful reply can then be split by ReplyLines, and
 * each line handed to a TReplyLine that cuts it from left to right.
 */
#include "client/user/usercenterPages.h"

#include <QRegularExpression>
#include <QStringDecoder>

TUsercenterPages::TUsercenterPages(const TPlatformSettings& Settings, THttpGet Get)
    : FSettings(Settings), FGet(std::move(Get))
{
    // Calling an empty std::function throws, so the default is filled in before the first request.
    if (!FGet)
        FGet = [](const QString& Url, int32_t Connect, int32_t Read) {
            return HttpGet(Url, Connect, Read);
        };
}

QString TUsercenterPages::Url(const QString& Host, const QString& Path,
                              const QList<TQueryPair>& Query) const
{
    QString path = Path;
    // Only the value is encoded; the key goes into the address as it stands.
    for (qsizetype i = 0; i < Query.size(); ++i)
        path += (i == 0 ? u'?' : u'&') + Query[i].first + u'=' + EncodeQueryValue(Query[i].second);
    return FSettings.WebUrl(Host, path);
}

std::optional<QString> TUsercenterPages::Get(QString& ServerName, const QString& Path,
                                             const QList<TQueryPair>& Query, bool FallBack) const
{
    if (ServerName.isEmpty()) {
        if (!FallBack)
            return std::nullopt;
        ServerName = DefaultHost();
    }
    const THttpReply reply = FGet(Url(ServerName, Path, Query), ConnectTimeout, ReadTimeout);
    if (!reply.Ok)
        return std::nullopt;
    QStringDecoder gbk("GBK");
    return QString(gbk(reply.Body)).trimmed();
}

QStringList ReplyLines(const QString& Reply)
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return Reply.split(breaks, Qt::SkipEmptyParts);
}

TReplyLine::TReplyLine(const QString& Line) : FFields(Line, u'`', true)
{
    // Cut in the body because Key is declared before FFields and is therefore constructed before
    // the cutter exists.
    Key = FFields.Next(u':');
}
