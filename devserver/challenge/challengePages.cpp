/*
 * Serves the level challenge's web pages from a problem list and a progress list. LoadData fills
 * the module's own problems and the progress entries in the shared server state, and the handlers
 * registered by AddPages read both on each request. Those handlers capture the module itself, so
 * it must live as long as the pages can be asked. The progress and pass pages go through the
 * account's entry, while the problem page picks by level numbers alone. Accepted requests are kept
 * in two lists, which the state page shows beside the progress.
 */
#include "devserver/challenge/challengePages.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <utility>

#include "devserver/serverContext.h"

namespace devserver::challenge {

TChallengeModule::TChallengeModule(TServerContext& Context) : TLinkModule(Context) {}

TChallengeModule::~TChallengeModule() = default;

// Both results are emptied before the file is looked at, so a missing file leaves no problems and
// no accounts rather than those of an earlier load. The lists of asked pages are not touched and
// go on over a reload.
void TChallengeModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("challenge.json");
    QFile file(Data.Dir + u'/' + name);
    FProblems.clear();
    FContext.State.ChallengeProgress.clear();
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(name, 0, QStringLiteral("cannot read the file"));
    const QByteArray bytes = file.readAll();
    // The problems are stored before the progress is parsed from the same bytes. A fault in the
    // progress part therefore throws with the new problems in place and the progress still empty.
    FProblems = ChallengeLadder(ParseChallengeProblems(bytes, name), name);
    FContext.State.ChallengeProgress = ParseChallengeProgress(bytes, name);
}

std::unique_ptr<TLinkHandler> TChallengeModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

// The numbers must be 1 or more, because the index is worked out by subtracting one from each; the
// problem page checks this before it calls.
QString TChallengeModule::ProblemReply(int Daguan, int Xiaoguan, int Tishu) const
{
    const int k = ChallengeProblemIndex(FProblems, Daguan, Xiaoguan, Tishu);
    return k < 0 ? QString() : ChallengeReplyText(FProblems[k]);
}

const TChallengeProgress* TChallengeModule::Progress(const QString& Userid) const
{
    return std::as_const(FContext.State).FindChallengeProgress(Userid);
}

// The writable entry for the pass page. It is used within one request and not kept, since LoadData
// empties the list of entries.
TChallengeProgress* TChallengeModule::ProgressOf(const QString& Userid)
{
    return FContext.State.FindChallengeProgress(Userid);
}

void TChallengeModule::AddPages(TWebPages& Pages)
{
    const QString userKey = QStringLiteral("userid");
    Pages.Add(
        QStringLiteral("/dudizuzaduz/mobile/chuangguan.php"),
        [this](const TPageRequest& R) {
            const QString user = R.Value(QStringLiteral("userid"));
            // Noted before the account is looked up, so a request for an unknown account is listed
            // too.
            FPagesAsked << QStringLiteral("chuangguan.php?userid=") + user;
            const TChallengeProgress* p = Progress(user);
            return TPageReply::Text(p ? ChallengeProgressText(*p) : QString());
        },
        false, false, false, userKey);
    Pages.Add(
        QStringLiteral("/dudizuzaduz/mobile/jiluchuangguanshu.php"),
        [this](const TPageRequest& R) {
            int daguan = 0, xiaoguan = 0;
            QString fault;
            // Zero lies outside both ranges and stands for a number not given. The tests stop at
            // the first failure, so the fault text, if there is one, belongs to the first bad
            // number.
            if (!R.Number(QStringLiteral("daguan"), 0, 1, 25, daguan, fault) ||
                !R.Number(QStringLiteral("xiaoguan"), 0, 1, 20, xiaoguan, fault) || daguan == 0 ||
                xiaoguan == 0) {
                if (fault.isEmpty())
                    fault = QStringLiteral("give daguan and xiaoguan");
                // A refused request goes to the log only; it returns before FPagesAsked is
                // extended.
                FContext.Log.Line(Link(), QStringLiteral("pass page refused: ") + fault);
                return TPageReply::Error(400, fault);
            }
            const QString user = R.Value(QStringLiteral("userid"));
            FPagesAsked << QStringLiteral("jiluchuangguanshu.php?userid=%1&daguan=%2&xiaoguan=%3")
                               .arg(user)
                               .arg(daguan)
                               .arg(xiaoguan);
            // RecordChallengePass changes the entry in place, so the next progress page already
            // answers with the new level.
            TChallengeProgress* p = ProgressOf(user);
            const QString reply =
                p ? RecordChallengePass(*p, daguan, xiaoguan) : QStringLiteral("fail");
            FContext.Log.Line(
                Link(),
                QStringLiteral("pass %1-%2 of %3: %4").arg(daguan).arg(xiaoguan).arg(user, reply));
            return TPageReply::Text(reply);
        },
        false, false, false, userKey);
    Pages.Add(
        QStringLiteral("/_dev/challenge/state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(ChallengeState())); },
        true, true);
    Pages.Add(QStringLiteral("/dudizuzaduz/mobile/getchuangguanqipu.php"),
              [this](const TPageRequest& R) {
                  int daguan = 0, xiaoguan = 0, tishu = 0;
                  QString fault;
                  if (!R.Number(QStringLiteral("daguan"), 0, 1, 25, daguan, fault) ||
                      !R.Number(QStringLiteral("xiaoguan"), 0, 1, 20, xiaoguan, fault) ||
                      !R.Number(QStringLiteral("tishu"), 0, 1, 6, tishu, fault) || daguan == 0 ||
                      xiaoguan == 0 || tishu == 0) {
                      if (fault.isEmpty())
                          fault = QStringLiteral("give daguan, xiaoguan and tishu");
                      FContext.Log.Line(Link(), QStringLiteral("problem page refused: ") + fault);
                      return TPageReply::Error(400, fault);
                  }
                  // The level is noted even when no problem serves it and the reply is empty.
                  FAsked << QStringLiteral("%1-%2-%3").arg(daguan).arg(xiaoguan).arg(tishu);
                  return TPageReply::Text(ProblemReply(daguan, xiaoguan, tishu));
              });
}

QJsonObject TChallengeModule::ChallengeState() const
{
    QJsonObject progress;
    // The user id is the key of the JSON object; the parser refuses a second entry for one
    // account, so none overwrites another here.
    for (const TChallengeProgress& p : FContext.State.ChallengeProgress)
        progress.insert(p.Userid, ChallengeProgressText(p));
    return QJsonObject{{"progress", progress},
                       {"pages", QJsonArray::fromStringList(FPagesAsked)},
                       {"asked", QJsonArray::fromStringList(FAsked)}};
}

QJsonObject TChallengeModule::StatePart() const
{
    QJsonArray names;
    // The names come in ladder order, the turned copies included: a problem "a" shows up again as
    // "a/1", "a/2" and so on.
    for (const TChallengeProblem& p : FProblems)
        names.append(p.Name);
    QJsonObject state = ChallengeState();
    state.insert(QStringLiteral("problems"), names);
    return state;
}

} // namespace devserver::challenge
