#include "devserver/schoolmatch/schoolGames.h"

#include <QDateTime>
#include <QJsonObject>

#include "devserver/serverContext.h"
#include "devserver/webPages.h"

namespace devserver::schoolmatch {

namespace {

constexpr int64_t HourMs = 3600 * 1000;
const QString PageFolder = QStringLiteral("/dudizuzaduz/newbisai/");

// A text field of a record: the field separator cannot be part of it.
QString fieldText(const QString& Text)
{
    QString t = Text;
    t.replace(u'`', u'\'');
    return t;
}

} // namespace

TSchoolGameDesk::TSchoolGameDesk(TServerContext& Context, int PrivilegedSchool)
    : FContext(Context), FPrivileged(PrivilegedSchool), FPairings(Context, [this](int32_t MatchId) {
          const TGame* g = Find(MatchId);
          return g ? &g->Config : nullptr;
      })
{
}

void TSchoolGameDesk::Load(const QList<TSchoolMatchConfig>& Matches)
{
    FGames.clear();
    for (const TSchoolMatchConfig& m : Matches) {
        TGame g;
        g.Config = m;
        g.Active = m.Active;
        FGames.append(g);
    }
}

TSchoolGameDesk::TGame* TSchoolGameDesk::Find(int32_t MatchId)
{
    for (TGame& g : FGames)
        if (g.Config.Id == MatchId && !g.Deleted)
            return &g;
    return nullptr;
}

const TSchoolGameDesk::TGame* TSchoolGameDesk::Find(int32_t MatchId) const
{
    return const_cast<TSchoolGameDesk*>(this)->Find(MatchId);
}

QString TSchoolGameDesk::StartText(const TGame& Game, int64_t Now) const
{
    return QDateTime::currentDateTime()
        .addMSecs(Game.Config.StartMs - Now)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString TSchoolGameDesk::MatchList(const QString& School, int64_t Now) const
{
    bool ok = false;
    const int school = School.toInt(&ok);
    QStringList records;
    for (const TGame& g : FGames) {
        if (!ok || g.Deleted || g.Config.School != school)
            continue;
        const TSchoolMatchConfig& c = g.Config;
        const auto n = [](int64_t V) { return QString::number(V); };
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
    const TAccount* a = FContext.State.FindAccount(Teacher);
    if (!a)
        return QStringLiteral("no account %1").arg(Teacher);
    if (a->Role != 1)
        return QStringLiteral("%1 is no teacher").arg(Teacher);
    if (a->School != Game.Config.School)
        return QStringLiteral("%1 teaches at another school").arg(Teacher);
    return {};
}

QString TSchoolGameDesk::SetVisibility(const QString& Teacher, int32_t MatchId, int Kj, int64_t Now)
{
    TGame* g = Find(MatchId);
    QString refusal = !g                   ? QStringLiteral("no match %1").arg(MatchId)
                      : Kj != 0 && Kj != 1 ? QStringLiteral("kj %1 is neither 0 nor 1").arg(Kj)
                                           : Refusal(Teacher, *g);
    if (refusal.isEmpty() && FContext.State.FindAccount(Teacher)->School != FPrivileged) {
        const int64_t s = g->Config.StartMs;
        if (Kj == 0 && g->Active && s >= Now - 4 * HourMs && s < Now + HourMs)
            refusal = QStringLiteral("match %1 has started").arg(MatchId);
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
    if (refusal.isEmpty() && FContext.State.FindAccount(Teacher)->School != FPrivileged &&
        g->Config.StartMs < Now + HourMs)
        refusal = QStringLiteral("match %1 starts within the hour or has started").arg(MatchId);
    if (!refusal.isEmpty()) {
        FContext.Log.Line(QStringLiteral("schoolmatch"),
                          QStringLiteral("delbs refused: ") + refusal);
        return QStringLiteral("fail");
    }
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
        const TAccount* a = Name == QLatin1String("-") ? nullptr : FContext.State.FindAccount(Name);
        if (!a)
            return QStringList{QStringLiteral("0"), QStringLiteral("-"), QStringLiteral("0"),
                               QStringLiteral("0")};
        return QStringList{QString::number(a->Id), fieldText(a->ShownName), QString::number(Points),
                           QString::number(a->Rating)};
    };
    QStringList lines;
    for (const TSchoolMatchResult& r : g->Config.Results) {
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
        return TPageReply::Text(SetVisibility(R.Value(QStringLiteral("uid")), id(R), ok ? kj : -1,
                                              FContext.Clock.Now()));
    });
    Pages.Add(PageFolder + QStringLiteral("delbs.php"), [this, id](const TPageRequest& R) {
        return TPageReply::Text(
            Delete(R.Value(QStringLiteral("uid")), id(R), FContext.Clock.Now()));
    });
    Pages.Add(PageFolder + QStringLiteral("getbsjg.php"), [this, id](const TPageRequest& R) {
        bool ok = false;
        const int round = R.Value(QStringLiteral("mlc")).toInt(&ok);
        if (const auto pairing = ok && round != 0 ? FPairings.Lines(id(R), round) : std::nullopt)
            return TPageReply::Text(*pairing);
        return TPageReply::Text(ok ? Results(id(R), round) : QString());
    });
}

QJsonArray TSchoolGameDesk::StateJson() const
{
    QJsonArray games;
    for (const TGame& g : FGames) {
        games.append(QJsonObject{{"id", g.Config.Id},
                                 {"school", g.Config.School},
                                 {"kj", g.Active ? 1 : 0},
                                 {"deleted", g.Deleted},
                                 {"pairings", FPairings.StateJson(g.Config.Id)}});
    }
    return games;
}

} // namespace devserver::schoolmatch
