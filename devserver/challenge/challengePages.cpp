#include "devserver/challenge/challengePages.h"

#include <QFile>
#include <QJsonArray>

#include "devserver/serverContext.h"

namespace devserver::challenge {

TChallengeModule::TChallengeModule(TServerContext& Context) : TLinkModule(Context) {}

TChallengeModule::~TChallengeModule() = default;

void TChallengeModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("challenge.json");
    QFile file(Data.Dir + u'/' + name);
    if (!file.exists()) {
        FProblems.clear();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw EDataError(name, 0, QStringLiteral("cannot read the file"));
    FProblems = ParseChallengeProblems(file.readAll(), name);
}

std::unique_ptr<TLinkHandler> TChallengeModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

QString TChallengeModule::ProblemReply(int Daguan, int Xiaoguan, int Tishu) const
{
    const int k = ChallengeProblemIndex(FProblems, Daguan, Xiaoguan, Tishu);
    return k < 0 ? QString() : ChallengeReplyText(FProblems[k]);
}

void TChallengeModule::AddPages(TWebPages& Pages)
{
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
                  FAsked << QStringLiteral("%1-%2-%3").arg(daguan).arg(xiaoguan).arg(tishu);
                  return TPageReply::Text(ProblemReply(daguan, xiaoguan, tishu));
              });
}

QJsonObject TChallengeModule::StatePart() const
{
    QJsonArray names;
    for (const TChallengeProblem& p : FProblems)
        names.append(p.Name);
    return QJsonObject{{"problems", names}, {"asked", QJsonArray::fromStringList(FAsked)}};
}

} // namespace devserver::challenge
