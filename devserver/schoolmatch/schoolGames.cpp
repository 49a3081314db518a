/*
 * Keeps the list of school matches and answers the web pages that list, create, edit, show, hide
 * and delete them. Uploaded files are first parsed into temporary values, then the teacher is
 * checked against the school, and only then is a match changed. Times live in two forms,
 * milliseconds of the server clock and wall-clock text, and the code converts between them by
 * their distance from the present. Deleted matches stay in FGames with a flag, and page lookups go
 * through Find, which passes over them. Pairings are left to FPairings, which asks this desk for
 * its matches.
 */
#include "devserver/schoolmatch/schoolGames.h"

#include <QDateTime>
#include <QJsonObject>
#include <algorithm>
#include <cctype>

#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::schoolmatch {

namespace {

constexpr int64_t HourMs = 3600 * 1000;
const QString PageFolder = QStringLiteral("/dudizuzaduz/newbisai/");
const QString StartFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The wall-clock text of server time At when it is Now.
QString TextAt(int64_t At, int64_t Now)
{
    // Only the distance between At and Now counts, so the server clock need not agree with the
    // wall clock. With At 3600000 ms after Now and a wall clock at 12:00:00 the text ends in
    // 13:00:00.
    return QDateTime::currentDateTime().addMSecs(At - Now).toString(StartFormat);
}

// The one line of an uploaded file: printable ASCII ended by CR LF.
bool OneLine(const QByteArray& Bytes, QString& Line, QString& Fault)
{
    if (!Bytes.endsWith("\r\n")) {
        Fault = QStringLiteral("the file is not one line ended by CR LF");
        return false;
    }
    const QByteArray body = Bytes.chopped(2);
    for (const char c : body) {
        // A byte from 0x80 up is negative where char is signed and above 0x7e where it is not, so
        // it is refused either way. The same test refuses a CR or LF inside the body, which is
        // what keeps the file to one line.
        if (c < 0x20 || c > 0x7e) {
            Fault = QStringLiteral("the line holds a byte that is not printable ASCII");
            return false;
        }
    }
    Line = QString::fromLatin1(body);
    return true;
}

// The "`"-ended fields of Line, exactly Count of them.
bool Fields(const QString& Line, qsizetype Count, QStringList& Out, QString& Fault)
{
    // Every field has its own "`", so the split leaves one empty piece at the end: "a`b`" gives
    // "a", "b" and "". That piece must be there and empty, and is then removed.
    Out = Line.split(u'`');
    if (Out.size() != Count + 1 || !Out.last().isEmpty()) {
        Fault = QStringLiteral("%1 fields each followed by \"`\" are wanted").arg(Count);
        return false;
    }
    Out.removeLast();
    return true;
}

// A whole number of decimal digits only, from Low to High.
bool Whole(const QString& Text, int Low, int High, int& Value)
{
    // At most nine digits are let through, so toInt cannot overflow. Leading zeros are allowed,
    // "007" being 7.
    if (Text.isEmpty() || Text.size() > 9)
        return false;
    for (const QChar c : Text)
        if (c < u'0' || c > u'9')
            return false;
    // Value is set even when it lies outside Low to High, so callers may use it only when the
    // answer is true.
    Value = Text.toInt();
    return Value >= Low && Value <= High;
}

// A text percent-encoded from UTF-8: letters, digits, "-._~" and "%XX" escapes only.
bool PercentDecoded(const QString& Text, QString& Out)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (c == u'%') {
            bool ok = false;
            // toInt alone would also take a short or signed piece, so both characters must be hex
            // digits. The length is tested before they are read, which keeps a "%" near the end of
            // the text from being read past.
            const int v = Text.mid(i + 1, 2).toInt(&ok, 16);
            if (!ok || i + 2 >= Text.size() || !isxdigit(Text[i + 1].toLatin1()) ||
                !isxdigit(Text[i + 2].toLatin1()))
                return false;
            bytes += char(v);
            i += 2;
        } else if (c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_' || c == u'~') {
            // The line has already been held to ASCII by OneLine, so a letter or digit is exactly
            // one byte here.
            bytes += char(c.toLatin1());
        } else {
            // Anything else must come as an escape: a blank is "%20", and "+" is refused instead
            // of being read as a blank.
            return false;
        }
    }
    Out = QString::fromUtf8(bytes);
    // fromUtf8 puts a replacement character where the bytes are not valid UTF-8, so encoding the
    // text again shows the damage. "%FF" comes back as three other bytes and is refused, while
    // "%C3%A9" comes back unchanged.
    return Out.toUtf8() == bytes;
}

// A start "YYYY-MM-DD HH:MM:SS" that names a real time.
QDateTime StartOf(const QString& Text)
{
    const QDateTime t = QDateTime::fromString(Text, StartFormat);
    // Writing the parsed time out again must give the same text, so only the exact spelling with
    // its leading zeros passes. An invalid QDateTime is the sign of failure.
    return t.isValid() && t.toString(StartFormat) == Text ? t : QDateTime();
}

// A text field of a record: the field separator cannot be part of it.
QString fieldText(const QString& Text)
{
    QString t = Text;
    t.replace(u'`', u'\'');
    return t;
}

} // namespace

// FPairings gets Find as its lookup, so a deleted match is unknown to it as well. The pointer it
// receives leads into FGames and is used only while one post is handled.
TSchoolGameDesk::TSchoolGameDesk(TServerContext& Context, int PrivilegedSchool)
    : FContext(Context), FPrivileged(PrivilegedSchool), FPairings(Context, [this](int32_t MatchId) {
          const TGame* g = Find(MatchId);
          return g ? &g->Config : nullptr;
      })
{
}

// The values are gathered in s and copied to Setup at the end, so a refused file leaves Setup as
// it was. Fields are counted from 0 in the code and from 1 in the fault texts.
bool ReadMatchSetupUpload(const QByteArray& Bytes, bool Privileged, TMatchSetupUpload& Setup,
                          QString& Fault)
{
    QString line;
    QStringList f;
    if (!OneLine(Bytes, line, Fault) || !Fields(line, 16, f, Fault))
        return false;
    TMatchSetupUpload s;
    const auto whole = [&](int At, int Low, int High, int& Value) {
        if (Whole(f[At], Low, High, Value))
            return true;
        Fault = QStringLiteral("field %1 \"%2\" is not a whole number from %3 to %4")
                    .arg(At + 1)
                    .arg(f[At])
                    .arg(Low)
                    .arg(High);
        return false;
    };
    // The choices are compared as numbers after Whole has read the field, so text that is no
    // number fails before the search.
    const auto oneOf = [&](int At, std::initializer_list<int> Values, int& Value) {
        if (Whole(f[At], 0, 999999, Value) && std::find(Values.begin(), Values.end(), Value) !=
                                                  Values.end())
            return true;
        Fault = QStringLiteral("field %1 \"%2\" is none of its choices").arg(At + 1).arg(f[At]);
        return false;
    };
    // An ordinary teacher may set a limit of at most 200 entrants; the privileged school has
    // practically no upper bound.
    int limitHigh = Privileged ? 999999999 : 200;
    if (!whole(0, 0, 999999999, s.School))
        return false;
    // The name and the description are the only free texts in the line. Their encoding keeps a "`"
    // or a line break in them from upsetting the field count.
    if (!PercentDecoded(f[1], s.Name) || !PercentDecoded(f[10], s.Rules)) {
        Fault = QStringLiteral("the name or the description is not percent-encoded UTF-8");
        return false;
    }
    s.Start = f[2];
    if (!StartOf(s.Start).isValid()) {
        Fault = QStringLiteral("the start \"%1\" is no date and time").arg(f[2]);
        return false;
    }
    int low = 0, high = 0;
    // The chain stops at the first field that fails, so Fault names that one.
    if (!oneOf(3, {600, 900, 1800}, s.Forfeit) ||
        !oneOf(4, {600, 900, 1200, 1800, 2400, 3000, 3600, 4500, 5400}, s.FreeTime) ||
        !oneOf(6, {0, 2}, s.EntrantsKind) || !whole(7, 1, 13, s.Rounds) ||
        !oneOf(8, {0, 1, 2, 3, 4, 5, 10, 20, 50}, s.Fee) || !whole(9, 1, limitHigh, s.Limit) ||
        !whole(11, 0, 2, s.Type) || !whole(12, 0, 6000, low) || !whole(13, 199, 6399, high) ||
        !whole(14, 0, 999999999, s.WinReward) || !whole(15, 0, 999999999, s.LoseReward))
        return false;
    // Field 5 is read after field 11 because the type decides what it may hold: 3 or 5 for type 2,
    // and exactly 0 for the others.
    if (!(s.Type == 2 ? oneOf(5, {3, 5}, s.Target) : oneOf(5, {0}, s.Target)))
        return false;
    // Levels are bands of 200 points. A lower bound must begin a band and an upper bound must end
    // one, so 400 and 599 pass, while 450 or 600 as an upper bound do not.
    if (low % 200 != 0 || high % 200 != 199) {
        Fault = QStringLiteral("the level bounds %1 and %2 are no level's").arg(low).arg(high);
        return false;
    }
    s.LowScore = low;
    s.HighScore = high;
    Setup = s;
    return true;
}

// The file may name the rounds in any order; Times comes out ordered by round, and is left alone
// when the file is refused.
bool ReadRoundTimesUpload(const QByteArray& Bytes, int Rounds, bool Privileged,
                          QList<TRoundStart>& Times, QString& Fault)
{
    QString line;
    QStringList f;
    // Two fields for each round are wanted, six for a match of three. As no round may be given
    // twice, this exact count also proves that none is left out.
    if (!OneLine(Bytes, line, Fault) || !Fields(line, 2 * qsizetype(Rounds), f, Fault))
        return false;
    QList<TRoundStart> times(Rounds);
    for (qsizetype i = 0; i < f.size(); i += 2) {
        int round = 0;
        // Whole has to come first, since it holds round within 1 to Rounds and so makes the index
        // valid. A start that is already filled in marks a round given twice.
        if (!Whole(f[i], 1, Rounds, round) || !times[round - 1].Start.isEmpty()) {
            Fault = QStringLiteral("\"%1\" is no round of the %2 or is given twice")
                        .arg(f[i])
                        .arg(Rounds);
            return false;
        }
        if (!StartOf(f[i + 1]).isValid()) {
            Fault = QStringLiteral("the start \"%1\" is no date and time").arg(f[i + 1]);
            return false;
        }
        times[round - 1] = {round, f[i + 1]};
    }
    for (int r = 1; r < Rounds; ++r) {
        // Rounds may never go backwards in time. An hour must lie between two of them unless the
        // teacher is privileged, who may even start them together: 14:00:00 followed by 14:59:59
        // is 3599 seconds and is refused for anyone else.
        const int64_t d = StartOf(times[r - 1].Start).secsTo(StartOf(times[r].Start));
        if (d < 0 || (d < 3600 && !Privileged)) {
            Fault = QStringLiteral("round %1 starts too soon after round %2").arg(r + 1).arg(r);
            return false;
        }
    }
    Times = times;
    return true;
}

void TSchoolGameDesk::Load(const QList<TSchoolMatchConfig>& Matches)
{
    FGames.clear();
    const int64_t now = FContext.Clock.Now();
    for (const TSchoolMatchConfig& m : Matches) {
        TGame g;
        g.Config = m;
        // Active is the flag the pages read and change from now on; the one inside Config keeps
        // its loaded value.
        g.Active = m.Active;
        // The round starts become wall-clock text once, here, whereas the match's own start stays
        // in server time until a teacher sets it, as FixedStart is left empty.
        for (const auto& [round, at] : m.RoundStarts)
            g.RoundTimes.append({round, TextAt(at, now)});
        // RoundTimes and StateJson give the starts in the order of this list, so it is put in
        // round order.
        std::sort(g.RoundTimes.begin(), g.RoundTimes.end(),
                  [](const TRoundStart& A, const TRoundStart& B) { return A.Round < B.Round; });
        FGames.append(g);
    }
}

// A deleted match counts as not found. The pointer leads into FGames and should not be kept across
// a change to that list.
TSchoolGameDesk::TGame* TSchoolGameDesk::Find(int32_t MatchId)
{
    for (TGame& g : FGames)
        if (g.Config.Id == MatchId && !g.Deleted)
            return &g;
    return nullptr;
}

const TSchoolGameDesk::TGame* TSchoolGameDesk::Find(int32_t MatchId) const
{
    // The search changes nothing, so the const form can borrow the other one and hand the result
    // back as const.
    return const_cast<TSchoolGameDesk*>(this)->Find(MatchId);
}

QString TSchoolGameDesk::StartText(const TGame& Game, int64_t Now) const
{
    // A start entered by a teacher is returned exactly as he wrote it. A loaded one is worked out
    // from StartMs at each call.
    return Game.FixedStart.isEmpty() ? TextAt(Game.Config.StartMs, Now) : Game.FixedStart;
}

QString TSchoolGameDesk::MatchList(const QString& School, int64_t Now) const
{
    bool ok = false;
    const int school = School.toInt(&ok);
    QStringList records;
    for (const TGame& g : FGames) {
        // A School that is no number matches nothing, so the answer is "null" as for a school
        // without matches. Hidden matches are listed too, and carry a 0 in their flag field.
        if (!ok || g.Deleted || g.Config.School != school)
            continue;
        const TSchoolMatchConfig& c = g.Config;
        const auto n = [](int64_t V) { return QString::number(V); };
        // A record has 23 fields without names, so only the position tells what a value is; a
        // field moved or left out would shift the ones after it. Target is written only for kind 3
        // and is 0 otherwise.
        records << QStringLiteral("gamelist:") + QStringList{n(c.Id),
                                                             fieldText(c.Name),
                                                             StartText(g, Now),
                                                             n(c.Forfeit),
                                                             n(c.FreeTime),
                                                             n(c.Kind == 3 ? c.Target : 0),
                                                             n(c.Periods),
                                                             n(c.PeriodSeconds),
                                                             n(c.Round),
                                                             n(c.EntrantsKind),
                                                             n(c.Rounds),
                                                             n(c.Fee),
                                                             n(c.LowScore),
                                                             n(c.School),
                                                             n(c.Limit),
                                                             n(c.HighScore),
                                                             n(c.WinReward),
                                                             n(c.LoseReward),
                                                             n(SchoolMatchType(c.Kind)),
                                                             n(c.MaxBrokenTime),
                                                             n(g.Active ? 1 : 0),
                                                             n(c.Registrations.size()),
                                                             fieldText(c.Rules)}
                                                     .join(u'`');
    }
    return records.isEmpty() ? QStringLiteral("null") : records.join(QStringLiteral("\r\n"));
}

QString TSchoolGameDesk::Registrations(int32_t MatchId) const
{
    const TGame* g = Find(MatchId);
    if (!g)
        return {};
    QStringList lines;
    for (const TSchoolMatchEntry& e : g->Config.Registrations) {
        const TAccount* a = FContext.State.FindAccount(e.Account);
        // An entry whose account is not found is left out, so there can be fewer lines than the
        // number of registrations given by MatchList.
        if (!a)
            continue;
        lines << QStringList{QString::number(a->Id), fieldText(a->ShownName),
                             QString::number(a->Rating), QString::number(e.School)}
                     .join(u'`');
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString TSchoolGameDesk::Refusal(const QString& Teacher, const TGame& Game) const
{
    return SchoolRefusal(Teacher, Game.Config.School);
}

QString TSchoolGameDesk::SchoolRefusal(const QString& Teacher, int School) const
{
    const TAccount* a = FContext.State.FindAccount(Teacher);
    if (!a)
        return QStringLiteral("no account %1").arg(Teacher);
    if (a->Role != 1)
        return QStringLiteral("%1 is no teacher").arg(Teacher);
    if (a->School != School)
        return QStringLiteral("%1 teaches at another school").arg(Teacher);
    return {};
}

bool TSchoolGameDesk::PrivilegedTeacher(const QString& Teacher) const
{
    const TAccount* a = FContext.State.FindAccount(Teacher);
    // This looks at the school alone. The role is tested by SchoolRefusal, which the callers must
    // also ask before they change anything.
    return a && a->School == FPrivileged;
}

TSchoolGameDesk::TGame* TSchoolGameDesk::MatchOf(const QString& Mid, QString& Refusal)
{
    int id = 0;
    // Whole takes digits only, so a "-1" never finds a match here; CreateMatch handles that value
    // itself before it calls MatchOf.
    TGame* g = Whole(Mid, 0, INT32_MAX, id) ? Find(id) : nullptr;
    if (!g)
        Refusal = QStringLiteral("no match \"%1\"").arg(Mid);
    return g;
}

void TSchoolGameDesk::Refused(const QString& Page, const QString& Why) const
{
    FContext.Log.Line(QStringLiteral("schoolmatch"), Page + QStringLiteral(" refused: ") + Why);
}

QString TSchoolGameDesk::CreateMatch(const QString& Teacher, const QString& Mid,
                                     const QByteArray& Content, int64_t Now)
{
    static const QString page = QStringLiteral("creatematch");
    TMatchSetupUpload s;
    QString why;
    // The file is read before the teacher is checked because the school he must belong to stands
    // in it. Whichever step fails has filled in why.
    if (!ReadMatchSetupUpload(Content, PrivilegedTeacher(Teacher), s, why) ||
        !(why = SchoolRefusal(Teacher, s.School)).isEmpty()) {
        Refused(page, why);
        return QStringLiteral("fail");
    }
    TGame* g = nullptr;
    // "-1" asks for a new match. Its id is one above the highest in the list, deleted ones
    // included: with 3 and a deleted 8 it is 9. A deleted id is thus not given out again, and
    // pairings stored under it cannot turn up in another match.
    if (Mid == QLatin1String("-1")) {
        int32_t id = 0;
        for (const TGame& other : FGames)
            id = std::max(id, other.Config.Id);
        TGame fresh;
        fresh.Config.Id = id + 1;
        FGames.append(fresh);
        // The pointer is taken after the append because the list holds its own copy of fresh.
        g = &FGames.last();
    } else if (!(g = MatchOf(Mid, why)) || !(why = Refusal(Teacher, *g)).isEmpty()) {
        // An edit needs the teacher to belong to the match's present school as well as to the one
        // in the file. Since he has one school, an edit cannot move a match to another.
        Refused(page, why);
        return QStringLiteral("fail");
    }
    TSchoolMatchConfig& c = g->Config;
    c.School = s.School;
    c.Name = s.Name.trimmed();
    // This is TextAt turned round: with the wall clock at 12:00:00 and a start at 13:30:00 the
    // server time is Now plus 5400000 ms. The text is kept beside it for display, while the hour
    // rules of SetVisibility and Delete use StartMs.
    c.StartMs = Now + QDateTime::currentDateTime().msecsTo(StartOf(s.Start));
    g->FixedStart = s.Start;
    c.Forfeit = s.Forfeit;
    c.FreeTime = s.FreeTime;
    c.Target = s.Target;
    c.EntrantsKind = s.EntrantsKind;
    c.Rounds = s.Rounds;
    // When the match is shortened the current round must not lie beyond the last one: round 5 of a
    // match cut to 3 rounds becomes 3.
    c.Round = std::min(c.Round, c.Rounds);
    c.Fee = s.Fee;
    c.Limit = s.Limit;
    c.Rules = s.Rules;
    // A kind that already maps to the uploaded type is left alone. Otherwise type 2 becomes kind
    // 3, type 1 kind 2 and type 0 kind 1.
    if (SchoolMatchType(c.Kind) != s.Type)
        c.Kind = s.Type == 2 ? 3 : s.Type == 1 ? 2 : 1;
    c.LowScore = s.LowScore;
    c.HighScore = s.HighScore;
    c.WinReward = s.WinReward;
    c.LoseReward = s.LoseReward;
    // Starts of rounds that no longer exist are dropped: going from 6 rounds to 4 removes those of
    // 5 and 6. Added rounds have no start until SetRoundTimes is called.
    g->RoundTimes.removeIf([&c](const TRoundStart& t) { return t.Round > c.Rounds; });
    FContext.Log.Line(QStringLiteral("schoolmatch"), QStringLiteral("match %1 set up by %2")
                                                         .arg(c.Id)
                                                         .arg(Teacher));
    return QStringLiteral("ok %1").arg(c.Id);
}

QString TSchoolGameDesk::SetRoundTimes(const QString& Teacher, const QString& Mid,
                                       const QByteArray& Content)
{
    static const QString page = QStringLiteral("setbssj");
    QString why;
    TGame* g = MatchOf(Mid, why);
    QList<TRoundStart> times;
    // The order matters: g must be known before its school and its number of rounds are read, and
    // that number fixes how many fields the file must have.
    if (!g || !(why = Refusal(Teacher, *g)).isEmpty() ||
        !ReadRoundTimesUpload(Content, g->Config.Rounds, PrivilegedTeacher(Teacher), times, why)) {
        Refused(page, why);
        return QStringLiteral("fail");
    }
    // The new list replaces the old one whole, which is possible because an accepted file covers
    // every round.
    g->RoundTimes = times;
    FContext.Log.Line(QStringLiteral("schoolmatch"),
                      QStringLiteral("round starts of match %1 set by %2").arg(Mid, Teacher));
    return QStringLiteral("ok");
}

QString TSchoolGameDesk::RoundTimes(const QString& Mid) const
{
    QString why;
    // MatchOf has no const form, but only reads here. The reason for a failure is dropped, not
    // logged.
    const TGame* g = const_cast<TSchoolGameDesk*>(this)->MatchOf(Mid, why);
    if (!g)
        return QStringLiteral("fail");
    QString pairs;
    for (const TRoundStart& t : g->RoundTimes)
        pairs += QString::number(t.Round) + u'`' + t.Start + u'`';
    // The id is followed by a blank and then the pairs, so a match without round starts gives "ok
    // 7 " for id 7.
    return QStringLiteral("ok %1 ").arg(g->Config.Id) + pairs;
}

QString TSchoolGameDesk::SetVisibility(const QString& Teacher, int32_t MatchId, int Kj, int64_t Now)
{
    TGame* g = Find(MatchId);
    // The match is tested first because Refusal reads it. A Kj other than 0 or 1 is refused before
    // the teacher is looked at.
    QString refusal = !g                   ? QStringLiteral("no match %1").arg(MatchId)
                      : Kj != 0 && Kj != 1 ? QStringLiteral("kj %1 is neither 0 nor 1").arg(Kj)
                                           : Refusal(Teacher, *g);
    // An empty refusal proves that the account exists, so the lookup can be read without a test.
    // Teachers of the privileged school skip the time limits below.
    if (refusal.isEmpty() && FContext.State.FindAccount(Teacher)->School != FPrivileged) {
        const int64_t s = g->Config.StartMs;
        // Hiding is barred from an hour before the start until four hours after it. For a start at
        // 14:00 that is from just after 13:00 up to and including 18:00; later the match can be
        // hidden again.
        if (Kj == 0 && g->Active && s >= Now - 4 * HourMs && s < Now + HourMs)
            refusal = QStringLiteral("match %1 has started").arg(MatchId);
        // Showing has no such end: once less than an hour is left, a hidden match stays hidden,
        // also after its start. A request that would change nothing passes both tests.
        if (Kj == 1 && !g->Active && s < Now + HourMs)
            refusal = QStringLiteral("match %1 starts within the hour").arg(MatchId);
    }
    if (!refusal.isEmpty()) {
        FContext.Log.Line(QStringLiteral("schoolmatch"),
                          QStringLiteral("upmindex refused: ") + refusal);
        return QStringLiteral("notok");
    }
    g->Active = Kj == 1;
    FContext.Log.Line(QStringLiteral("schoolmatch"),
                      QStringLiteral("match %1 %2 by %3")
                          .arg(MatchId)
                          .arg(Kj == 1 ? QStringLiteral("activated") : QStringLiteral("hidden"))
                          .arg(Teacher));
    return QStringLiteral("ok %1 %2").arg(MatchId).arg(Kj);
}

QString TSchoolGameDesk::Delete(const QString& Teacher, int32_t MatchId, int64_t Now)
{
    TGame* g = Find(MatchId);
    QString refusal = g ? Refusal(Teacher, *g) : QStringLiteral("no match %1").arg(MatchId);
    // Here too the limit has no end, so a match that has begun can be deleted only by the
    // privileged school.
    if (refusal.isEmpty() && FContext.State.FindAccount(Teacher)->School != FPrivileged &&
        g->Config.StartMs < Now + HourMs)
        refusal = QStringLiteral("match %1 starts within the hour or has started").arg(MatchId);
    if (!refusal.isEmpty()) {
        FContext.Log.Line(QStringLiteral("schoolmatch"),
                          QStringLiteral("delbs refused: ") + refusal);
        return QStringLiteral("fail");
    }
    // The match is only marked. Find passes over it from now on, while StateJson still shows it
    // and its id still counts when a new one is chosen.
    g->Deleted = true;
    FContext.Log.Line(QStringLiteral("schoolmatch"),
                      QStringLiteral("match %1 deleted by %2").arg(MatchId).arg(Teacher));
    return QStringLiteral("ok %1").arg(MatchId);
}

QString TSchoolGameDesk::Results(int32_t MatchId, int Round) const
{
    const TGame* g = Find(MatchId);
    if (!g)
        return {};
    // A seat: its id, name, points and level score; 0 and "-" when empty.
    const auto seat = [this](const QString& Name, int Points) {
        // Players are named by login here, and "-" is a bye. A login whose account is not found is
        // shown as an empty seat, with its points as 0.
        const TAccount* a = Name == QLatin1String("-") ? nullptr : FContext.State.FindAccount(Name);
        if (!a)
            return QStringList{QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("0"),
                               QStringLiteral("0")};
        return QStringList{QString::number(a->Id), fieldText(a->ShownName), QString::number(Points),
                           QString::number(a->Rating)};
    };
    QStringList lines;
    for (const TSchoolMatchResult& r : g->Config.Results) {
        // Round 0 asks for the results of all rounds.
        if (Round != 0 && r.Round != Round)
            continue;
        lines << (QStringList{QString::number(MatchId), QString::number(r.Round)} +
                  seat(r.Black, r.BlackPoints) + seat(r.White, r.WhitePoints) +
                  QStringList{QString::number(r.Result)})
                     .join(u'`');
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TSchoolGameDesk::AddPages(TWebPages& Pages)
{
    // A mid that is missing or no number becomes -1, which is never the id of a match created
    // here, as those begin at 1.
    const auto id = [](const TPageRequest& R) {
        bool ok = false;
        const int32_t v = R.Value(QStringLiteral("mid")).toInt(&ok);
        return ok ? v : -1;
    };
    FPairings.AddPages(Pages);
    Pages.Add(PageFolder + QStringLiteral("getbsxinxi.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(MatchList(R.Value(QStringLiteral("sid")), FContext.Clock.Now()));
    });
    Pages.Add(PageFolder + QStringLiteral("getbaoming.php"),
              [this, id](const TPageRequest& R) { return TPageReply::Text(Registrations(id(R))); });
    Pages.Add(PageFolder + QStringLiteral("upmindex.php"), [this, id](const TPageRequest& R) {
        bool ok = false;
        const int kj = R.Value(QStringLiteral("kj")).toInt(&ok);
        // toInt gives 0 on failure, which would mean hiding the match, so a kj that is no number
        // is passed on as -1 and refused.
        return TPageReply::Text(SetVisibility(R.Value(QStringLiteral("uid")), id(R), ok ? kj : -1,
                                              FContext.Clock.Now()));
    });
    Pages.Add(PageFolder + QStringLiteral("delbs.php"), [this, id](const TPageRequest& R) {
        return TPageReply::Text(
            Delete(R.Value(QStringLiteral("uid")), id(R), FContext.Clock.Now()));
    });
    // The set-up editor's posts carry their values as form fields and the file as a part.
    const auto posted = [](const TPageRequest& R) { return R.Method == QLatin1String("POST"); };
    Pages.Add(PageFolder + QStringLiteral("creatematch.php"), [this, posted](const TPageRequest& R) {
        if (!posted(R))
            return TPageReply::Text(QStringLiteral("fail"));
        // A post without the part "content" hands over empty data, which OneLine refuses because
        // it has no CR LF.
        return TPageReply::Text(CreateMatch(R.PartText(QStringLiteral("uid")),
                                            R.PartText(QStringLiteral("mid")),
                                            R.Parts.value(QStringLiteral("content")).Data,
                                            FContext.Clock.Now()));
    });
    Pages.Add(PageFolder + QStringLiteral("setbssj.php"), [this, posted](const TPageRequest& R) {
        if (!posted(R))
            return TPageReply::Text(QStringLiteral("fail"));
        return TPageReply::Text(SetRoundTimes(R.PartText(QStringLiteral("uid")),
                                              R.PartText(QStringLiteral("mid")),
                                              R.Parts.value(QStringLiteral("content")).Data));
    });
    Pages.Add(PageFolder + QStringLiteral("getbssj.php"), [this](const TPageRequest& R) {
        return TPageReply::Text(RoundTimes(R.Value(QStringLiteral("mid"))));
    });
    Pages.Add(PageFolder + QStringLiteral("getbsjg.php"), [this, id](const TPageRequest& R) {
        bool ok = false;
        const int round = R.Value(QStringLiteral("mlc")).toInt(&ok);
        // A stored pairing goes before the results of its round. Round 0 asks for the whole match
        // and so goes straight to Results, and an mlc that is no number gets an empty reply.
        if (const auto pairing = ok && round != 0 ? FPairings.Lines(id(R), round) : std::nullopt)
            return TPageReply::Text(*pairing);
        return TPageReply::Text(ok ? Results(id(R), round) : QString());
    });
}

QJsonArray TSchoolGameDesk::StateJson() const
{
    QJsonArray games;
    const int64_t now = FContext.Clock.Now();
    // Deleted matches are listed as well, with their flag, unlike in the pages.
    for (const TGame& g : FGames) {
        const TSchoolMatchConfig& c = g.Config;
        QJsonArray times;
        for (const TRoundStart& t : g.RoundTimes)
            times.append(QJsonObject{{"round", t.Round}, {"start", t.Start}});
        games.append(QJsonObject{{"id", c.Id},
                                 {"school", c.School},
                                 {"kj", g.Active ? 1 : 0},
                                 {"deleted", g.Deleted},
                                 {"name", c.Name},
                                 {"start", StartText(g, now)},
                                 {"type", SchoolMatchType(c.Kind)},
                                 {"entrantsKind", c.EntrantsKind},
                                 {"rounds", c.Rounds},
                                 {"forfeit", c.Forfeit},
                                 {"freeTime", c.FreeTime},
                                 {"target", c.Target},
                                 {"fee", c.Fee},
                                 {"limit", c.Limit},
                                 {"lowScore", c.LowScore},
                                 {"highScore", c.HighScore},
                                 {"winReward", c.WinReward},
                                 {"loseReward", c.LoseReward},
                                 {"rules", c.Rules},
                                 {"roundTimes", times},
                                 {"pairings", FPairings.StateJson(g.Config.Id)}});
    }
    return games;
}

} // namespace devserver::schoolmatch
