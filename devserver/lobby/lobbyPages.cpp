/*
 * Answers the lobby's web requests from FData, which LoadData fills and the page handlers then
 * change in memory. AddPages ties each path to a handler that takes ids and names from the query,
 * looks them up, and replies with a short text, or with HTML for the cup login. Gold is kept in
 * the account and not in FData, so registration and cancellation must change the two together.
 * signIn takes only names in CupEntrants, so an account that is not seeded there has to pass the
 * cup registration first. ChildStatusLines stands apart and only reads accounts and sessions.
 */
#include "devserver/lobby/lobbyPages.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>

#include "common/handshake.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::lobby {

namespace {

constexpr const char* LobbyDataFile = "lobby.json";

// Title and Body go in as they are, so a caller escapes whatever comes from data. Both are given
// to one arg call: a "%2" inside Title stays text, where two chained calls would replace it.
TPageReply lobbyHtml(const QString& Title, const QString& Body)
{
    TPageReply reply =
        TPageReply::Text(QStringLiteral("<html><head><meta charset=\"GBK\"><title>%1</title></head>"
                                        "<body>%2</body></html>")
                             .arg(Title, Body));
    reply.Type = "text/html; charset=GBK";
    return reply;
}

} // namespace

void TLobbyModule::LoadData(const TDataFolder& Data)
{
    const QString path = Data.Dir + u'/' + QLatin1String(LobbyDataFile);
    QFile file(path);
    // A data folder without the file is valid: FData stays as it was, which on a new module means
    // no matches and no entrants.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(QLatin1String(LobbyDataFile), 0, QStringLiteral("cannot be read"));
    // FData is assigned only after the parse has succeeded, so an EDataError leaves the earlier
    // data whole.
    FData = ParseLobbyData(file.readAll(), QLatin1String(LobbyDataFile), Data.Accounts);
}

// The result points into FData.Matches, so it holds only until that list is changed or LoadData
// replaces it. Null when there is no such match.
THotMatch* TLobbyModule::findMatch(const QString& Id)
{
    bool ok = false;
    const int32_t id = Id.toInt(&ok);
    for (THotMatch& m : FData.Matches) {
        // Without the ok test an Id such as "x" would convert to 0 and could find a match whose Id
        // is 0.
        if (ok && m.Id == id)
            return &m;
    }
    return nullptr;
}

// Replies "success <gold left>", "fail <code>" when the rules refuse, or a bare "fail" when the
// match or the account is unknown. With 200 gold and a fee of 20 the reply is "success 180".
QString TLobbyModule::registration(const QString& MatchId, const QString& User)
{
    THotMatch* match = findMatch(MatchId);
    TAccount* account = FContext.State.FindAccount(User);
    if (!match || !account)
        return QStringLiteral("fail");
    // Must have the shape and the local time of THotMatch::Deadline, because RegistrationRefusal
    // gets both as text.
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Has to come before anything is changed: code 2 stops an account that cannot pay, which keeps
    // the subtraction below from passing zero. Code 0 is a refusal too, hence the test for >= 0.
    const int refusal = RegistrationRefusal(*match, *account, now);
    if (refusal >= 0)
        return QStringLiteral("fail %1").arg(refusal);
    match->Registered << account->Name;
    account->Gold -= match->Fee;
    FContext.Log.Line(Link(), QStringLiteral("%1 registered for match %2, gold %3")
                                  .arg(account->Name)
                                  .arg(match->Id)
                                  .arg(account->Gold));
    return QStringLiteral("success %1").arg(account->Gold);
}

QString TLobbyModule::cancellation(const QString& MatchId, const QString& User)
{
    THotMatch* match = findMatch(MatchId);
    TAccount* account = FContext.State.FindAccount(User);
    if (!match || !account)
        return QStringLiteral("fail");
    // The removal is also the check: a repeated cancel finds no name, fails here and so cannot
    // give the fee back twice.
    if (!match->Registered.removeOne(account->Name))
        return QStringLiteral("fail");
    account->Gold += match->Fee;
    FContext.Log.Line(Link(), QStringLiteral("%1 cancelled match %2, gold %3")
                                  .arg(account->Name)
                                  .arg(match->Id)
                                  .arg(account->Gold));
    return QStringLiteral("qxsuccess");
}

// Replies the days signed in, 1 to 7, or "0" for an unknown account or one that is not in the cup.
QString TLobbyModule::signIn(const QString& User)
{
    const TAccount* account = FContext.State.FindAccount(User);
    if (!account || !FData.CupEntrants.contains(account->Name))
        return QStringLiteral("0");
    // The lookup adds an entry of 0 for an entrant without one. It comes after the check above, so
    // outsiders get no entry in SignedDays.
    int& days = FData.SignedDays[account->Name];
    // Counts a name once while FSignedToday holds it: a seed of 2 becomes 3, and a second request
    // still answers 3. A count of 7 stays at 7.
    if (!FSignedToday.contains(account->Name)) {
        FSignedToday.insert(account->Name);
        days = std::min(days + 1, 7);
    }
    // After a fresh count days is at least 1 already. The floor matters when the name is in
    // FSignedToday but LoadData has since replaced SignedDays with data that has no days for it.
    return QString::number(std::max(days, 1));
}

// The handlers capture this, so the module must live as long as Pages may call them.
void TLobbyModule::AddPages(TWebPages& Pages)
{
    const auto value = [](const TPageRequest& R, const char* Key) {
        return R.Value(QString::fromLatin1(Key));
    };
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/baoming.php"),
              [this, value](const TPageRequest& R) {
                  return TPageReply::Text(registration(value(R, "mid"), value(R, "myid")));
              });
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/quxiaobaoming.php"),
              [this, value](const TPageRequest& R) {
                  return TPageReply::Text(cancellation(value(R, "mid"), value(R, "myid")));
              });
    // Matches the lobby does not hold go on to the hall's announced ones.
    const TPage infoBefore = Pages.Page(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"));
    // The earlier page is fetched before this Add because both use the same path. It is found only
    // if its owner added it first, so the order in which modules add their pages matters.
    Pages.Add(QStringLiteral("/dudizuzaduz/yhzx/bisaixinxi.php"),
              [this, value, infoBefore](const TPageRequest& R) {
                  // A match held here answers even with an empty Description; only an unknown id
                  // is passed on.
                  if (const THotMatch* m = findMatch(value(R, "id")))
                      return TPageReply::Text(m->Description);
                  return infoBefore ? infoBefore(R) : TPageReply::Text(QString());
              });
    Pages.Add(QStringLiteral("/dudizuzaduz/match/matchbaoming.php"),
              [this, value](const TPageRequest& R) {
                  const TAccount* a = FContext.State.FindAccount(value(R, "a"));
                  // An unknown account and a second registration get the same "0".
                  if (!a || FData.CupEntrants.contains(a->Name))
                      return TPageReply::Text(QStringLiteral("0"));
                  FData.CupEntrants << a->Name;
                  return TPageReply::Text(QStringLiteral("1"));
              });
    Pages.Add(
        QStringLiteral("/dudizuzaduz/match/qiandao.php"),
        [this, value](const TPageRequest& R) { return TPageReply::Text(signIn(value(R, "a"))); });
    // The cup site's login: the token holds the password, so its query is never logged.
    Pages.Add(
        QStringLiteral("/match/yhlogin.php"),
        [this, value](const TPageRequest& R) {
            QString name, password;
            const TAccount* a = nullptr;
            // A token that cannot be decoded leaves the account null, so it ends in the same
            // refusal as an unknown name or a wrong password, and the reply does not tell which it
            // was.
            if (DecodeCupLoginToken(value(R, "a"), name, password))
                a = FContext.State.FindAccount(name);
            if (!a || a->Password != password) {
                FContext.Log.Line(Link(), QStringLiteral("yhlogin.php: login refused"));
                return lobbyHtml(QStringLiteral("登录失败"), QStringLiteral("<p>登录失败</p>"));
            }
            FContext.Log.Line(Link(), QStringLiteral("yhlogin.php: %1 logged in").arg(a->Name));
            // Both names are escaped here because lobbyHtml inserts the body unchanged.
            return lobbyHtml(QStringLiteral("Virelle杯"),
                             QStringLiteral("<p>%1（%2）已登录</p>")
                                 .arg(a->ShownName.toHtmlEscaped(), a->Name.toHtmlEscaped()));
        },
        true, false, true);
}

QJsonObject TLobbyModule::StatePart() const
{
    QJsonArray matches;
    for (const THotMatch& m : FData.Matches)
        matches.append(QJsonObject{{"id", m.Id},
                                   {"fee", qint64(m.Fee)},
                                   {"registered", QJsonArray::fromStringList(m.Registered)}});
    QJsonObject days;
    for (auto it = FData.SignedDays.cbegin(); it != FData.SignedDays.cend(); ++it)
        days[it.key()] = it.value();
    return QJsonObject{{"hotMatches", matches},
                       {"cupEntrants", QJsonArray::fromStringList(FData.CupEntrants)},
                       {"signedDays", days}};
}

// A child with two classroom sessions and a game session on mirror 2 gives "-1" once, then
// "2`<child>". The mirror line is added after the loop, so it comes last whatever the order of the
// sessions.
QString ChildStatusLines(const TServerContext& Context, const QString& Parent)
{
    const TAccount* parent = Context.State.FindAccount(Parent);
    if (!parent || parent->Role != 6 || parent->Child.isEmpty())
        return QStringLiteral("-3");
    QStringList lines;
    int mirror = 0;
    for (const TSession* s : Context.Sessions.OfUser(parent->Child)) {
        if (s->Link() == QLatin1String("classroom") && !lines.contains(QStringLiteral("-1")))
            lines << QStringLiteral("-1");
        // The first game session with a mirror number above 0 wins; later ones are passed over.
        if (s->Link() == QLatin1String("game") && s->Mirror() > 0 && mirror == 0)
            mirror = s->Mirror();
    }
    if (mirror > 0)
        lines << QStringLiteral("%1`%2").arg(mirror).arg(parent->Child);
    return lines.isEmpty() ? QStringLiteral("-2") : lines.join(QStringLiteral("\r\n"));
}

} // namespace devserver::lobby
