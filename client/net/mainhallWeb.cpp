// The web pages the lobby reads after login: the friend and blocked lists, and the checks for
// a starting match, match and sign-in notices and a parent's child status. Each is a
// synchronous GET on the UI thread, bounded by its time-out; a failed one changes nothing.

#include <QRandomGenerator>
#include <QRegularExpression>

#include "client/net/mainhall.h"
#include "client/net/mirrors.h"
#include "platform/net/httpClient.h"
#include "platform/os/settings.h"
#include "platform/rtl/encoding.h"

namespace {
constexpr int32_t PageTimeout = 5000;
constexpr int32_t MatchStartTimeout = 2000;
} // namespace

// Servername wins whenever it is set. FallbackIndex is a lobby index, not a server number: index 1
// is the mirror whose ServerNumber is 2. An index outside 1 to 5 gives an empty host.
QString TmainhallFrame::webHost(int32_t FallbackIndex) const
{
    if (!Servername.isEmpty())
        return Servername;
    const TMirror* mirror = MirrorByIndex(FallbackIndex);
    return mirror ? MirrorHost(*mirror, FSettings) : QString();
}

// ConnectTimeout is passed for both of HttpGet's time-outs. Reply is written only on success, so
// after a false return the caller's string is unchanged.
bool TmainhallFrame::getPage(const QString& Host, const QString& PathAndQuery,
                             int32_t ConnectTimeout, QString& Reply) const
{
    const THttpReply reply =
        HttpGet(FSettings.WebUrl(Host, PathAndQuery), ConnectTimeout, ConnectTimeout);
    if (!reply.Ok)
        return false;
    Reply = AnsiToString(reply.Body);
    return true;
}

void TmainhallFrame::LoadFriendLists()
{
    QString reply;
    // The random tt runs from 0 to 9999, so repeated requests rarely share a URL and a cached page
    // is unlikely to answer them.
    const QString query = QStringLiteral("/dudizuzaduz/findE.htm?username=") +
                          EncodeQueryValue(username) + QStringLiteral("&tt=") +
                          QString::number(QRandomGenerator::global()->bounded(10000));
    if (!getPage(webHost(1), query, PageTimeout, reply))
        return;
    // Cleared only once a reply has arrived, so a failed request keeps the old lists. A reply
    // without section words leaves both empty.
    FriendList.clear();
    BlackList.clear();
    // The list being filled, null outside a section. Of the lines "x", "friend", "Ann",
    // "friendok", "y" only "Ann" is stored, in FriendList.
    QStringList* section = nullptr;
    const QStringList lines = reply.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const QString word = line.trimmed();
        if (word == QLatin1String("friend"))
            section = &FriendList;
        else if (word == QLatin1String("black"))
            section = &BlackList;
        else if (word == QLatin1String("friendok") || word == QLatin1String("blackok"))
            section = nullptr;
        else if (section && !word.isEmpty())
            section->append(line);
    }
}

// Path must have no query of its own, because "?a=" and the encoded user name are appended here.
// Trimming lets callers compare whole replies and first words directly.
bool TmainhallFrame::getUserPage(const QString& Host, const QString& Path, int32_t ConnectTimeout,
                                 QString& Reply) const
{
    if (!getPage(Host, Path + QStringLiteral("?a=") + EncodeQueryValue(username), ConnectTimeout,
                 Reply))
        return false;
    Reply = Reply.trimmed();
    return true;
}

namespace {
// The reply's first blank-separated word; Rest gets what follows the blank.
QString firstWord(const QString& Reply, QString& Rest)
{
    // "bm 12 3" gives "bm" with Rest "12 3"; a reply without a blank is returned whole and Rest
    // becomes empty.
    const qsizetype blank = Reply.indexOf(u' ');
    Rest = blank < 0 ? QString() : Reply.mid(blank + 1);
    return blank < 0 ? Reply : Reply.left(blank);
}
} // namespace

// The whole reply is passed on after "bisaistart "; an empty one sends nothing. The shorter
// time-out limits how long the UI thread can stand still here.
void TmainhallFrame::CheckMatchStart()
{
    QString reply;
    if (getUserPage(webHost(1), QStringLiteral("/dudizuzaduz/match/bisaistart.php"),
                    MatchStartTimeout, reply) &&
        !reply.isEmpty())
        sendWord(QStringLiteral("bisaistart ") + reply);
}

void TmainhallFrame::CheckMatchNotice()
{
    QString reply, rest;
    if (!getUserPage(webHost(3), QStringLiteral("/dudizuzaduz/match/gonggaomatch.php"), PageTimeout,
                     reply))
        return;
    // The first word picks the lobby word to send, and the rest of the reply follows it. Any other
    // first word, or an empty reply, sends nothing.
    const QString first = firstWord(reply, rest);
    if (first == QLatin1String("bm")) {
        sendWord(QStringLiteral("showbm ") + rest);
    } else if (first == QLatin1String("gonggao")) {
        AnnouncementShown = true;
        sendWord(QStringLiteral("showgonggao ") + rest);
    } else if (first == QLatin1String("match")) {
        sendWord(QStringLiteral("showmatch ") + rest);
    }
}

void TmainhallFrame::CheckSignInNotice()
{
    QString reply, rest;
    // firstWord fills rest in the last condition, so the body uses it only after the reply has
    // proved to start with "qd".
    if (getUserPage(webHost(1), QStringLiteral("/dudizuzaduz/match/gonggaoqiandao.php"),
                    PageTimeout, reply) &&
        reply != QLatin1String("0") && firstWord(reply, rest) == QLatin1String("qd"))
        sendWord(QStringLiteral("showqiandao ") + rest);
}

void TmainhallFrame::CheckChildStatus()
{
    // Asks the mirror with lobby index 3 even when Servername is set, unlike the checks that go
    // through webHost. The reply is passed on untrimmed.
    const TMirror* mirror = MirrorByIndex(3);
    QString reply;
    if (mirror &&
        getPage(MirrorHost(*mirror, FSettings),
                QStringLiteral("/dudizuzaduz/yhzx/jiazhang.php?a=") + EncodeQueryValue(username),
                PageTimeout, reply))
        sendWord(QStringLiteral("jiazhang ") + reply);
}
