#pragma once

// The level challenge's pages on every web address: the progress page
// "/dudizuzaduz/mobile/chuangguan.php?userid=&rr=" (an unknown account gets an empty reply),
// the pass page "/dudizuzaduz/mobile/jiluchuangguanshu.php?userid=&daguan=&xiaoguan=&rr="
// (challengeProblems.h's RecordChallengePass; "fail" for an unknown account), and the problem
// page
// "/dudizuzaduz/mobile/getchuangguanqipu.php?daguan=&xiaoguan=&tishu=&rr=": the problem that
// the fixed rule of challengeProblems.h gives for the level and problem number, in the
// problem reply form, GBK. The seed is challenge.json (challengeProblems.h); a folder without
// it serves empty replies. Pages only, no port. The problem page names no account, so only
// the web link's switches set for every user reach it; the other two name theirs in
// "userid". /_dev/challenge/state gives every account's progress and the pages asked.
#include <QList>
#include <QString>
#include <memory>

#include "devserver/challenge/challengeProblems.h"
#include "devserver/linkModule.h"
#include "devserver/webPages.h"

namespace devserver::challenge {

class TChallengeModule : public TLinkModule {
public:
    explicit TChallengeModule(TServerContext& Context);
    ~TChallengeModule() override;

    QString Link() const override { return QStringLiteral("challenge"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    QJsonObject StatePart() const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    const QList<TChallengeProblem>& Problems() const { return FProblems; }
    // The reply for problem Tishu of the level; empty when no problem serves it.
    QString ProblemReply(int Daguan, int Xiaoguan, int Tishu) const;

    // The progress of Userid; null for an unknown account.
    const TChallengeProgress* Progress(const QString& Userid) const;

private:
    QJsonObject ChallengeState() const;
    TChallengeProgress* ProgressOf(const QString& Userid);

    QList<TChallengeProblem> FProblems;
    // Every progress and pass page asked, its path and query without "rr", in order.
    QStringList FPagesAsked;
    // Every problem asked for, "daguan-xiaoguan-tishu", in order (the state page's).
    QStringList FAsked;
};

} // namespace devserver::challenge
