/*
 * Turns the bytes of the matches file into TMatchConfig values, in the file's order. Fields are
 * read through TJsonFields with a range and a default, and then come the checks that compare one
 * value with another: ids against earlier ids, the highest score against the lowest, entrants
 * against the accounts, first-round seats against the entrants. Later checks use what earlier
 * lines collected, so the order of reading matters. A fault ends the reading with an error, so a
 * caller gets the whole list or none of it.
 */
#include "devserver/match/matchData.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include "common/dayTime.h"
#include "devserver/jsonFields.h"

namespace devserver::match {

QList<TMatchConfig> ParseMatches(const QByteArray& Bytes, const QString& File,
                                 const QList<TAccount>& Accounts)
{
    // ReadJsonObject fills this with the lines of the JSON paths. A path such as "/matches/0" then
    // finds the line for a fault and for the match's own Line.
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    // The hall's announced matches share the file (devserver/matchcentre).
    TJsonFields(top, QString(), lines, File).OnlyKeys({"matches", "announced"});
    const QJsonArray list = JsonObjectList(top, QStringLiteral("matches"), lines, File);
    QSet<QString> accounts;
    for (const TAccount& a : Accounts)
        accounts.insert(a.Name);
    QList<TMatchConfig> matches;
    QSet<int32_t> ids;
    for (int i = 0; i < list.size(); ++i) {
        const QJsonObject o = list[i].toObject();
        const TJsonFields f(o, QStringLiteral("/matches/%1").arg(i), lines, File);
        f.OnlyKeys({"id",         "server",   "title",     "rounds",     "round",
                    "startDur",   "startsAt", "lowScore",  "highScore",  "fee",
                    "type",       "gametime", "entrants",  "firstRound", "maxBroken",
                    "dailyGames", "cup",      "readyWait", "roundGap",   "lottery"});
        TMatchConfig m;
        m.Line = lines.value(QStringLiteral("/matches/%1").arg(i));
        // Ids start at 1 because the hall uses 0 for "no match", for instance in TakeRedirect and
        // SendRaw.
        m.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        // An id must be unique over the three servers together, not just on its own server: the
        // hall finds a match by its id alone.
        if (ids.contains(m.Id))
            f.Fail("id", QStringLiteral("the match id %1 is taken twice").arg(m.Id));
        ids.insert(m.Id);
        m.Server = int(f.Int("server", 1, 3, true));
        m.Title = f.Text("title", true).trimmed();
        // The title travels as big-endian UTF-16 behind a one-byte count, and the client
        // cuts the list's row at backquotes and stops reading at a carriage return.
        if (m.Title.isEmpty() || m.Title.size() > 127 || m.Title.contains(u'`') ||
            m.Title.contains(u'\r') || m.Title.contains(u'\n'))
            f.Fail("title", QStringLiteral("the title must be 1 to 127 characters without a "
                                           "backquote or a line end"));
        m.Rounds = int(f.Int("rounds", 1, 255, false, 1));
        // The upper bound is the number of rounds just read, so "rounds" has to come first. With 5
        // rounds, round 6 is refused.
        m.Round = int(f.Int("round", 1, m.Rounds, false, 1));
        m.StartDur = int(f.Int("startDur", 0, 32767, false, 120));
        if (!f.Has("startsAt"))
            f.Fail("startsAt", QStringLiteral("the field \"startsAt\" is missing"));
        // "now" becomes 0, a start that has already come. A number is seconds and is kept as
        // milliseconds: 90 becomes 90000. The limit is 30 days.
        if (o.value(QStringLiteral("startsAt")).toString() == QLatin1String("now"))
            m.StartsAt = 0;
        else if (o.value(QStringLiteral("startsAt")).isDouble())
            m.StartsAt = f.Int("startsAt", 0, 30 * 24 * 3600, true) * 1000;
        else
            f.Fail("startsAt", QStringLiteral("\"startsAt\" must be seconds after the start or "
                                              "\"now\""));
        m.LowScore = int(f.Int("lowScore", 0, 32767, false, 0));
        m.HighScore = int(f.Int("highScore", 0, 32767, false, 9999));
        // The defaults take part in this test: a lowest score of 12000 without a highest score
        // fails, as the highest is then 9999.
        if (m.HighScore < m.LowScore)
            f.Fail("highScore", QStringLiteral("the highest score is below the lowest"));
        m.Fee = int(f.Int("fee", 0, 32767, false, 0));
        m.Type = TMatchGameType(f.Int("type", 1, 3, true));
        m.GameTime = f.Text("gametime", true);
        // The text is kept for its wording and the parsed time for the wire: GameDays is what the
        // match list sends.
        const QDateTime time =
            QDateTime::fromString(m.GameTime, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!time.isValid())
            f.Fail("gametime", QStringLiteral("the start time \"%1\" is not "
                                              "\"yyyy-mm-dd hh:mm:ss\"")
                                   .arg(m.GameTime));
        m.GameDays = DateTimeToDays(time);
        m.Entrants = f.TextList("entrants");
        // This set finds entrants listed twice and afterwards tells whether a first-round name is
        // an entrant, so the entrants must be read before the tables.
        QSet<QString> seen;
        for (const QString& name : m.Entrants) {
            if (!accounts.contains(name))
                f.Fail("entrants",
                       QStringLiteral("the entrant \"%1\" is not an account").arg(name));
            if (seen.contains(name))
                f.Fail("entrants", QStringLiteral("the entrant \"%1\" is listed twice").arg(name));
            seen.insert(name);
        }
        if (f.Has("firstRound")) {
            QSet<QString> placed;
            const QJsonValue tables = o.value(QStringLiteral("firstRound"));
            for (const QJsonValue& t : tables.toArray()) {
                const QJsonArray pair = t.toArray();
                // The size is tested before the two elements are looked at. An element that is no
                // array gives an empty pair and is refused here too.
                if (!t.isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
                    f.Fail("firstRound", QStringLiteral("a table of \"firstRound\" must be two "
                                                        "names: black and white"));
                const QString black = pair[0].toString(), white = pair[1].toString();
                // Names are placed one by one, so a table that seats one player against himself
                // fails at the second name.
                for (const QString& name : {black, white}) {
                    if (!seen.contains(name))
                        f.Fail("firstRound",
                               QStringLiteral("\"%1\" of \"firstRound\" is no entrant").arg(name));
                    if (placed.contains(name))
                        f.Fail("firstRound", QStringLiteral("\"%1\" is seated twice in "
                                                            "\"firstRound\"")
                                                 .arg(name));
                    placed.insert(name);
                }
                m.FirstRound.append({black, white});
            }
            // A value that is no array yields an empty list above, so the loop passes over it
            // silently and this test has to catch it.
            if (!tables.isArray())
                f.Fail("firstRound", QStringLiteral("\"firstRound\" must be a list of tables"));
        }
        m.MaxBroken = int(f.Int("maxBroken", 0, 24 * 3600, false, 300));
        m.DailyGames = int(f.Int("dailyGames", 0, 32767, false, 3));
        m.Cup = f.Bool("cup", false);
        m.ReadyWait = int(f.Int("readyWait", 0, 24 * 3600, false, 120));
        m.RoundGap = int(f.Int("roundGap", 0, 24 * 3600, false, 30));
        if (f.Has("lottery")) {
            // Without the field the points stay at the defaults of TMatchConfig, 2 for a win and 1
            // for a loss.
            const QList<int> lottery = f.IntList("lottery", 0, 1000000);
            if (lottery.size() != 2)
                f.Fail("lottery", QStringLiteral("\"lottery\" must be two numbers: the points "
                                                 "of a win and of a loss"));
            m.LotteryWin = lottery[0];
            m.LotteryLoss = lottery[1];
        }
        matches << m;
    }
    return matches;
}

} // namespace devserver::match
