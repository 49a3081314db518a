#pragma once

// The user centre's pages on every web address ("/dudizuzaduz/yhzx/..."): the start-up page
// "sy.htm" with the profile values, the matches and the notices; the profile's changes, the
// two exchanges, registration for the matches, their rules and results. Replies are GBK,
// lines joined by CR LF. Pages only, no port; the web link's switches apply per user by
// "myid". Like the web service, the pages that change an account name it by "myid" alone.
#include <QString>
#include <memory>

#include "devserver/linkModule.h"
#include "devserver/usercentre/usercentreData.h"
#include "devserver/webPages.h"

namespace devserver::usercentre {

class TUsercentreModule : public TLinkModule {
public:
    explicit TUsercentreModule(TServerContext& Context);
    ~TUsercentreModule() override;

    QString Link() const override { return QStringLiteral("usercentre"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    const TUsercentreData& Data() const { return FData; }
    // The start-up page's reply for the query's account and password: empty for a wrong
    // password or an unknown account.
    QString HomeText(const QString& Account, const QString& Password) const;
    // The pages' answers, each "fail" for an unknown account or a bad value.
    QString ChangeProfile(const QString& Account, const QString& Kind, const QString& Value);
    QString ExchangeValue(const QString& Account, const QString& Kind, const QString& Amount);
    QString ExchangeGold(const QString& Account, const QString& Kind, const QString& Amount);
    QString Register(const QString& Account, TUserMatch& Match);
    QString Cancel(const QString& Account, TUserMatch& Match);
    QString MatchInfo(const TUserMatch& Match, const QString& Kind, const QString& Round) const;
    // The seconds until Match starts by the server clock.
    int64_t TimeToStart(const TUserMatch& Match) const;

private:
    TUsercentreData FData;
};

} // namespace devserver::usercentre
