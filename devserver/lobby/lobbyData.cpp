/*
 * Reads the lobby's data file into hot matches, cup entrants and signed days, and decides whether
 * an account may register for a match. ParseLobbyData checks each value against its range and the
 * names against the known accounts, reporting errors with the file and the place in it.
 * RegistrationRefusal relies on those checks, above all on the deadline's fixed form, which lets
 * it compare times as text.
 */
#include "devserver/lobby/lobbyData.h"

#include <QDateTime>
#include <QSet>

#include "devserver/jsonFields.h"

namespace devserver::lobby {

namespace {

constexpr const char* LobbyTimeForm = "yyyy-MM-dd HH:mm:ss";

// Goes through the names in order with a set of those already met, so an unknown name and a
// repeated one get different messages under the same key.
void checkAccounts(const TJsonFields& F, const char* Key, const QStringList& Names,
                   const QSet<QString>& Accounts)
{
    QSet<QString> seen;
    for (const QString& n : Names) {
        if (!Accounts.contains(n))
            F.Fail(QString::fromLatin1(Key), QStringLiteral("\"%1\" is not an account").arg(n));
        if (seen.contains(n))
            F.Fail(QString::fromLatin1(Key), QStringLiteral("\"%1\" is listed twice").arg(n));
        seen.insert(n);
    }
}

} // namespace

TLobbyData ParseLobbyData(const QByteArray& Bytes, const QString& File,
                          const QList<TAccount>& Accounts)
{
    // ReadJsonObject fills this with the line of each path, and the field readers below use it to
    // place their errors, so the reading has to come first.
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields t(top, QString(), lines, File);
    t.OnlyKeys({"hotMatches", "cupEntrants", "signedDays"});
    QSet<QString> accounts;
    for (const TAccount& a : Accounts)
        accounts.insert(a.Name);

    TLobbyData data;
    const QJsonValue list = top.value(QStringLiteral("hotMatches"));
    // A missing list is allowed and reads as empty; only a value of another type is refused, which
    // toArray would otherwise silently turn into an empty list.
    if (!list.isUndefined() && !list.isArray())
        t.Fail(QStringLiteral("hotMatches"), QStringLiteral("\"hotMatches\" must be a list"));
    QSet<int32_t> ids;
    const QJsonArray matches = list.toArray();
    for (int i = 0; i < matches.size(); ++i) {
        // The path counts from 0: the second match is "/hotMatches/1".
        const QString path = QStringLiteral("/hotMatches/%1").arg(i);
        if (!matches[i].isObject())
            throw EDataError(File, lines.value(path), QStringLiteral("a match must be an object"));
        const TJsonFields f(matches[i].toObject(), path, lines, File);
        f.OnlyKeys({"id", "title", "description", "fee", "deadline", "lowRating", "highRating",
                    "capacity", "roles", "registered"});
        THotMatch m;
        m.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        if (ids.contains(m.Id))
            f.Fail("id", QStringLiteral("the match id %1 is taken twice").arg(m.Id));
        ids.insert(m.Id);
        m.Title = f.Text("title", true);
        m.Description = f.Text("description", false);
        for (const QString key : {"title", "description"}) {
            if (!HasGbkForm(f.Text(key, false)))
                f.Fail(key, QStringLiteral("%1 has a character without a GBK form").arg(key));
        }
        m.Fee = uint32_t(f.Int("fee", 0, 1000000, false));
        m.Deadline = f.Text("deadline", true);
        // Besides refusing impossible times, this guarantees the zero-padded form: "09:00:00"
        // sorts before "10:00:00" as text, while "9:00:00" would not.
        if (!QDateTime::fromString(m.Deadline, QLatin1String(LobbyTimeForm)).isValid())
            f.Fail("deadline", QStringLiteral("the deadline \"%1\" is not "
                                              "\"yyyy-mm-dd hh:mm:ss\"")
                                   .arg(m.Deadline));
        m.LowRating = int(f.Int("lowRating", 0, 9999, false, 0));
        m.HighRating = int(f.Int("highRating", 0, 9999, false, 9999));
        // Equal bounds pass, giving a match open to a single rating.
        if (m.HighRating < m.LowRating)
            f.Fail("highRating", QStringLiteral("the highest rating is below the lowest"));
        m.Capacity = int(f.Int("capacity", 0, 100000, false, 0));
        // Without "roles" a match is open to role 0 only. A list that is given replaces this
        // default rather than adding to it.
        m.Roles = f.Has("roles") ? f.IntList("roles", 0, 9) : QList<int>{0};
        m.Registered = f.TextList("registered");
        checkAccounts(f, "registered", m.Registered, accounts);
        data.Matches << m;
    }
    // The entrants must be read before the signed days, whose names are checked against them.
    data.CupEntrants = t.TextList(QStringLiteral("cupEntrants"));
    checkAccounts(t, "cupEntrants", data.CupEntrants, accounts);
    const QJsonValue days = top.value(QStringLiteral("signedDays"));
    if (!days.isUndefined() && !days.isObject())
        t.Fail(QStringLiteral("signedDays"), QStringLiteral("\"signedDays\" must be an object"));
    const QJsonObject dayObject = days.toObject();
    const TJsonFields d(dayObject, QStringLiteral("/signedDays"), lines, File);
    for (const QString& name : dayObject.keys()) {
        if (!data.CupEntrants.contains(name))
            d.Fail(name, QStringLiteral("\"%1\" is not a cup entrant").arg(name));
        data.SignedDays.insert(name, int(d.Int(name, 0, 7, true)));
    }
    return data;
}

// The tests run in a fixed order and the first that fails gives the code, so an account with
// several obstacles gets only the earliest: one already registered for a full match gets 5, not 3.
// -1 means nothing stands in the way.
int RegistrationRefusal(const THotMatch& Match, const TAccount& Account, const QString& Now)
{
    // A registration in the very second of the deadline still passes.
    if (Now > Match.Deadline) // both "yyyy-mm-dd hh:mm:ss": they sort as times
        return 0;
    if (Match.Registered.contains(Account.Name))
        return 5;
    if (!Match.Roles.contains(Account.Role))
        return 6;
    if (Account.Courage < 100)
        return 1;
    if (Account.Rating < Match.LowRating || Account.Rating > Match.HighRating)
        return 4;
    // A capacity of 0 means no limit. With a capacity of 2, the third account is refused.
    if (Match.Capacity > 0 && Match.Registered.size() >= Match.Capacity)
        return 3;
    // Gold equal to the fee is enough: with a fee of 500, 500 passes and 499 gives 2.
    if (Account.Gold < Match.Fee)
        return 2;
    return -1;
}

} // namespace devserver::lobby
