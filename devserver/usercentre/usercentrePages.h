#pragma once

// The user centre's pages on every web address ("/dudizuzaduz/yhzx/..."): the start-up page
// "sy.htm" with the profile values, the matches and the notices. Replies are GBK, lines
// joined by CR LF. Pages only, no port; the web link's switches apply per user by "myid".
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

private:
    TUsercentreData FData;
};

} // namespace devserver::usercentre
