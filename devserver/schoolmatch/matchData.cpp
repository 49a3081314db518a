/*
 * Turns the bytes of the school-match file into checked configurations, and SGF game records into
 * the move texts used by the rooms. Each match is read from top to bottom, because later fields
 * are checked against earlier ones: tables and records against the entrants, the number of rounds
 * against the current round. The fields for the teacher's control centre come last, in a helper
 * that fills the same configuration. A fault is reported through the field reader with the key it
 * concerns, and the reading relies on that report not returning.
 */
#include "devserver/schoolmatch/matchData.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include "devserver/jsonFields.h"
#include "go/record/aliasQipu.h"
#include "go/record/qipuText.h"
#include "go/record/sgfImporter.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"

namespace devserver::schoolmatch {

namespace {
// Row codes from here on name no point (passes, handicaps).
constexpr uint8_t RecordFirstCode = 250;

// The outcome codes of the results page.
bool IsOutcomeCode(int Code)
{
    // Accepts -9, -1, 0 to 4 and 6 to 11; 5 and the values from -8 to -2 are refused.
    return Code == -9 || Code == -1 || (Code >= 0 && Code <= 11 && Code != 5);
}
} // namespace

int SchoolMatchType(int Kind)
{
    // Kind 2 gives 1 and kind 3 gives 2; kinds 1 and 4 both give 0.
    return Kind == 2 ? 1 : Kind == 3 ? 2 : 0;
}

QString ReadRecordMoves(const QByteArray& Sgf, const QString& File, int& BoardSize)
{
    // Works in two stages: the SGF is converted to a header list and a markup string, then the
    // markup is loaded into a record whose main line is walked node by node.
    go::TAliasQipu qipu;
    try {
        TMemoryStream sgf(Sgf);
        QStringList header;
        QString markup;
        go::ConvertSgfToQipu(sgf, header, markup);
        bool ok = false;
        // value(0) is an empty string when the header list is empty, so a missing size fails the
        // number check just like a malformed one. The size is also handed back to the caller
        // through the reference.
        BoardSize = header.value(0).toInt(&ok);
        if (!ok || BoardSize < 2 || BoardSize > 19)
            throw EDataError(File, 0, QStringLiteral("the board must have 2 to 19 lines"));
        qipu.BoardSize = BoardSize;
        qipu.LoadFromString(markup);
    } catch (const Exception& e) {
        throw EDataError(File, 0, QStringLiteral("is not a game record: %1").arg(e.what()));
    }
    qipu.SwitchToMain();
    const go::TSubSteps* top = qipu.GetContent();
    // A record without content leaves this null; the loop then doesn't run and the moves are an
    // empty string, not an error.
    const go::TSteps* main = top ? top->CurrentSub : nullptr;
    QString moves;
    for (const go::TStepNode* n = main ? main->HeadNode : nullptr; n; n = n->nextNode) {
        // A node that names no point, with a row code of 250 or more or a column below 1, is
        // written as "WW". A white pass thus becomes "W[WW];".
        const QString point =
            n->y < RecordFirstCode && n->x >= 1
                ? go::GetCorLetter(uint8_t(n->x)) + go::GetCorLetter(uint8_t(n->y))
                : QStringLiteral("WW");
        // Only colour 2 is written as white; a node with another colour value comes out as "B[".
        moves += (n->sColor == 2 ? QStringLiteral("W[") : QStringLiteral("B[")) + point +
                 QStringLiteral("];");
    }
    return moves;
}

namespace {

// A start of the data folder, "at=S" seconds after the server starts, in milliseconds.
int64_t StartAtMs(const TJsonFields& F, const char* Key, bool Required)
{
    // A key left out counts as "at=0". "at=90" gives 90000 and "at=-60" gives -60000, a start one
    // minute before the server's.
    const QString start = F.Text(Key, Required, QStringLiteral("at=0"));
    bool ok = start.startsWith(QLatin1String("at="));
    const qint64 seconds = ok ? start.mid(3).toLongLong(&ok) : 0;
    // Thirty days either way is 2592000 seconds. In milliseconds that is 2592000000, more than a
    // 32-bit int holds, so the value stays 64 bits wide throughout.
    if (!ok || seconds < -30 * 24 * 3600 || seconds > 30 * 24 * 3600)
        F.Fail(Key, QStringLiteral("\"%1\" must be \"at=S\", seconds after the start")
                        .arg(QLatin1String(Key)));
    return seconds * 1000;
}

// The fields the teacher's control centre lists, its registrations and its results.
void ReadControlCentreFields(const TJsonFields& f, const QJsonObject& o, const QString& Path,
                             const QHash<QString, int>& Lines, const QString& File,
                             const QHash<QString, int>& AccountSchools, TSchoolMatchConfig& m)
{
    m.Periods = int(f.Int("periods", 0, 99, false, 3));
    m.PeriodSeconds = int(f.Int("periodSeconds", 0, 3600, false, 30));
    // The default hangs on the tables, which must therefore be read before: a match with tables
    // has a preset list (0), one without has free registration (2).
    m.EntrantsKind = int(f.Int("entrantsKind", 0, 2, false, m.Tables.isEmpty() ? 2 : 0));
    // The current round is both the lower bound and the default: in round 3, "rounds": 2 is out of
    // range and a missing key gives 3.
    m.Rounds = int(f.Int("rounds", m.Round, 255, false, m.Round));
    m.Fee = int(f.Int("fee", 0, 100000, false, 0));
    m.LowScore = int(f.Int("lowScore", 0, 9999, false, 0));
    // The lower bound is the low score just read, so the order of these two lines matters.
    m.HighScore = int(f.Int("highScore", m.LowScore, 9999, false, 9999));
    m.Limit = int(f.Int("limit", 1, 100000, false, 100));
    m.WinReward = int(f.Int("winReward", 0, 1000000, false, 0));
    m.LoseReward = int(f.Int("loseReward", 0, 1000000, false, 0));
    m.Active = f.Bool("active", true);

    const QJsonValue registrations = o.value(QStringLiteral("registrations"));
    // A key left out is undefined and passes, and toArray then gives an empty list. An explicit
    // null isn't undefined and fails here.
    if (!registrations.isUndefined() && !registrations.isArray())
        f.Fail("registrations", QStringLiteral("\"registrations\" must be a list"));
    QSet<QString> registered;
    for (const QJsonValue& r : registrations.toArray()) {
        TSchoolMatchEntry e;
        if (r.isString()) {
            e.Account = r.toString();
        } else if (r.isObject()) {
            const TJsonFields rf(r.toObject(), Path + QStringLiteral("/registrations"), Lines,
                                 File);
            rf.OnlyKeys({"account", "school"});
            e.Account = rf.Text("account", true);
            // The -1 marks a school that was left out; 0 is a value the file may give, so it can't
            // serve as the mark.
            e.School = int(rf.Int("school", 0, INT32_MAX, false, -1));
        } else {
            f.Fail(
                "registrations",
                QStringLiteral("a registration is an account name or {\"account\", \"school\"}"));
        }
        if (!AccountSchools.contains(e.Account))
            f.Fail("registrations",
                   QStringLiteral("the registration \"%1\" is not an account").arg(e.Account));
        // One set covers both forms, so an account given once as a name and once as an object is
        // refused too.
        if (registered.contains(e.Account))
            f.Fail("registrations", QStringLiteral("\"%1\" is registered twice").arg(e.Account));
        registered.insert(e.Account);
        // Falls back to the account's own school. The name form needs its own test, because its
        // School is still the 0 of a new entry and not -1.
        if (e.School < 0 || r.isString())
            e.School = AccountSchools.value(e.Account);
        m.Registrations.append(e);
    }

    const QJsonValue times = o.value(QStringLiteral("roundTimes"));
    if (!times.isUndefined() && !times.isArray())
        f.Fail("roundTimes", QStringLiteral("\"roundTimes\" must be a list"));
    const QJsonArray timeList = times.toArray();
    // Each round may have one start. The list keeps the order of the file, so a reader of
    // RoundStarts must go by the round number and not by position.
    QSet<int> timed;
    for (int i = 0; i < timeList.size(); ++i) {
        // An element that is no object becomes an empty one here, and the required "round" below
        // then reports it.
        const TJsonFields tf(timeList[i].toObject(), Path + QStringLiteral("/roundTimes/%1").arg(i),
                             Lines, File);
        tf.OnlyKeys({"round", "start"});
        // Bounded by the number of rounds, which is why that field is read further up.
        const int round = int(tf.Int("round", 1, m.Rounds, true));
        if (timed.contains(round))
            tf.Fail("round", QStringLiteral("round %1 has two starts").arg(round));
        timed.insert(round);
        m.RoundStarts.append({round, StartAtMs(tf, "start", true)});
    }

    const QJsonValue results = o.value(QStringLiteral("results"));
    if (!results.isUndefined() && !results.isArray())
        f.Fail("results", QStringLiteral("\"results\" must be a list"));
    const QJsonArray resultList = results.toArray();
    for (int i = 0; i < resultList.size(); ++i) {
        const TJsonFields rf(resultList[i].toObject(), Path + QStringLiteral("/results/%1").arg(i),
                             Lines, File);
        rf.OnlyKeys({"round", "black", "white", "blackPoints", "whitePoints", "result"});
        TSchoolMatchResult g;
        g.Round = int(rf.Int("round", 1, m.Rounds, true));
        g.Black = rf.Text("black", true);
        g.White = rf.Text("white", true);
        // One empty seat is allowed and stands for a bye; a game with "-" on both sides is
        // refused.
        if (g.Black == QLatin1String("-") && g.White == QLatin1String("-"))
            rf.Fail("black", QStringLiteral("a game needs at least one player"));
        for (const QString& name : {g.Black, g.White}) {
            if (name != QLatin1String("-") && !AccountSchools.contains(name))
                rf.Fail("black", QStringLiteral("\"%1\" is not an account").arg(name));
        }
        g.BlackPoints = int(rf.Int("blackPoints", 0, 10000, false, 0));
        g.WhitePoints = int(rf.Int("whitePoints", 0, 10000, false, 0));
        g.Result = int(rf.Int("result", -9, 11, true));
        // The range check alone would let through 5 and -8 to -2, so the code is tested again.
        if (!IsOutcomeCode(g.Result))
            rf.Fail("result", QStringLiteral("%1 is no outcome code").arg(g.Result));
        m.Results.append(g);
    }
}

} // namespace

QList<TSchoolMatchConfig> ParseSchoolMatches(const QByteArray& Bytes, const QString& File,
                                             const QList<TAccount>& Accounts, const QString& Dir)
{
    // Filled while the JSON is read, and looked up by paths such as "/matches/0". The paths built
    // below must keep this form for a fault to be given its line.
    QHash<QString, int> lines;
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const QJsonArray list = JsonTopList(top, QStringLiteral("matches"), lines, File);
    QSet<QString> accounts;
    // Holds each account's own school, for registrations that don't name one; its keys also serve
    // as the list of known accounts.
    QHash<QString, int> accountSchools;
    for (const TAccount& a : Accounts) {
        accounts.insert(a.Name);
        accountSchools.insert(a.Name, a.School);
    }
    QList<TSchoolMatchConfig> matches;
    // Ids must differ across the whole file, because the server finds a match by its id alone.
    QSet<int32_t> ids;
    for (int i = 0; i < list.size(); ++i) {
        const QString path = QStringLiteral("/matches/%1").arg(i);
        const QJsonObject o = list[i].toObject();
        const TJsonFields f(o, path, lines, File);
        f.OnlyKeys({"id",         "name",          "school",        "port",         "round",
                    "start",      "kind",          "target",        "freeTime",     "handicap",
                    "forfeit",    "maxBrokenTime", "entrants",      "tables",       "rules",
                    "records",    "periods",       "periodSeconds", "entrantsKind", "rounds",
                    "fee",        "lowScore",      "highScore",     "limit",        "winReward",
                    "loseReward", "active",        "registrations", "results",      "roundTimes"});
        TSchoolMatchConfig m;
        // The line where this match starts in the file, or 0 if the path wasn't recorded.
        m.Line = lines.value(path);
        m.Id = int32_t(f.Int("id", 1, INT32_MAX, true));
        if (ids.contains(m.Id))
            f.Fail("id", QStringLiteral("the match id %1 is taken twice").arg(m.Id));
        ids.insert(m.Id);
        // Trimmed before the test, so a name of blanks counts as empty, while a line break at its
        // end is dropped and one in the middle is refused.
        m.Name = f.Text("name", true).trimmed();
        if (m.Name.isEmpty() || m.Name.contains(u'\r') || m.Name.contains(u'\n'))
            f.Fail("name", QStringLiteral("the name must be one line of text"));
        m.School = int(f.Int("school", 0, INT32_MAX, true));
        m.Port = int(f.Int("port", 0, 65535, false, 0));
        m.Round = int(f.Int("round", 1, 255, false, 1));
        m.StartMs = StartAtMs(f, "start", false);
        m.Kind = int(f.Int("kind", 1, 4, true));
        // Required for kind 3 only; the other kinds may leave it out and then have 0.
        m.Target = int(f.Int("target", 1, 99, m.Kind == 3, 0));
        m.FreeTime = int32_t(f.Int("freeTime", 0, 24 * 3600, false, 1200));
        m.Handicap = int(f.Int("handicap", 0, 9, false, 0));
        m.Forfeit = int(f.Int("forfeit", 1, 24 * 3600, false, 300));
        m.MaxBrokenTime = int(f.Int("maxBrokenTime", 0, 24 * 3600, false, 120));
        m.Rules = f.Text("rules", false);
        m.Entrants = f.TextList("entrants");
        // Collected first, since the tables and records below may name only these accounts.
        QSet<QString> entrants;
        for (const QString& name : m.Entrants) {
            if (!accounts.contains(name))
                f.Fail("entrants",
                       QStringLiteral("the entrant \"%1\" is not an account").arg(name));
            if (entrants.contains(name))
                f.Fail("entrants", QStringLiteral("the entrant \"%1\" is listed twice").arg(name));
            entrants.insert(name);
        }
        const QJsonValue tables = o.value(QStringLiteral("tables"));
        if (!tables.isUndefined() && !tables.isArray())
            f.Fail("tables", QStringLiteral("\"tables\" must be a list of pairs"));
        // Shared by all tables of the match, so a player can't sit at two of them.
        QSet<QString> seated;
        for (const QJsonValue& t : tables.toArray()) {
            const QJsonArray pair = t.toArray();
            // A non-list gives an empty array from toArray, so the size test would catch it too.
            // Both seats must be strings: ["a1", "-"] passes, ["a1"] and ["a1", 5] don't.
            if (!t.isArray() || pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
                f.Fail("tables", QStringLiteral("a table must be a pair of two account names"));
            const QString a = pair[0].toString(), b = pair[1].toString();
            if (a == QLatin1String("-") && b == QLatin1String("-"))
                f.Fail("tables", QStringLiteral("a table needs at least one player"));
            for (const QString& name : {a, b}) {
                // The empty seat isn't an account and is never put among the seated, so several
                // tables may each have a bye.
                if (name == QLatin1String("-"))
                    continue;
                if (!entrants.contains(name))
                    f.Fail("tables", QStringLiteral("\"%1\" sits at a table but is not an "
                                                    "entrant")
                                         .arg(name));
                if (seated.contains(name))
                    f.Fail("tables", QStringLiteral("\"%1\" sits at two tables").arg(name));
                seated.insert(name);
            }
            // The pair keeps the order of the file, with the "-" of a bye on the side where it was
            // written.
            m.Tables.append({a, b});
        }
        const QJsonValue records = o.value(QStringLiteral("records"));
        if (!records.isUndefined() && !records.isArray())
            f.Fail("records", QStringLiteral("\"records\" must be a list"));
        const QJsonArray recordList = records.toArray();
        for (int r = 0; r < recordList.size(); ++r) {
            const TJsonFields rf(recordList[r].toObject(),
                                 path + QStringLiteral("/records/%1").arg(r), lines, File);
            rf.OnlyKeys({"black", "white", "round", "result", "sgf"});
            TSchoolMatchRecord rec;
            rec.Black = rf.Text("black", true);
            rec.White = rf.Text("white", true);
            for (const QString& name : {rec.Black, rec.White}) {
                if (!entrants.contains(name))
                    rf.Fail("black", QStringLiteral("\"%1\" is not an entrant").arg(name));
            }
            // Without a round the game counts for the match's current one. The upper bound is 255,
            // not the match's number of rounds.
            rec.Round = int(rf.Int("round", 1, 255, false, m.Round));
            rec.Result = rf.Text("result", true);
            const QString sgf = rf.Text("sgf", true);
            // Inside the data folder only.
            if (sgf.isEmpty() || QDir::isAbsolutePath(sgf) || sgf.split(u'/').contains(u".."))
                rf.Fail("sgf", QStringLiteral("\"sgf\" must be a path inside the data folder"));
            QFile file(Dir + u'/' + sgf);
            if (!file.open(QIODevice::ReadOnly))
                rf.Fail("sgf", QStringLiteral("the record \"%1\" cannot be read").arg(sgf));
            // The record's own path is passed as the file name, so a fault in the SGF names that
            // file and not the match list. The call also fills in the board size.
            rec.Moves = ReadRecordMoves(file.readAll(), sgf, rec.BoardSize);
            m.Records.append(rec);
        }
        // Has to come after the round and the tables, which give it bounds and defaults.
        ReadControlCentreFields(f, o, path, lines, File, accountSchools, m);
        matches.append(m);
    }
    return matches;
}

} // namespace devserver::schoolmatch
