#pragma once
// The home asset server's pages on every web address ("/Pellory/myhome/..."): the gold of the
// accounts (the one ledger of the server state, shared with the user centre), the goods'
// prices per home, the stored layouts per account and home with their versions, the package
// versions and the download-server list. Form fields of a POST or a GET's query; GBK replies.
// Today's shares with their flowers: the ranking, the share pages, praise and sharing.
// Pages only, no port; the web link's switches apply per user by "a" or, where "a" is a home
// number, by "b".

#include <QJsonObject>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <memory>

#include "devserver/home/homeData.h"
#include "devserver/linkModule.h"
#include "devserver/webPages.h"

namespace devserver::home {

// A stored layout: its version and its scrambled lines.
struct TStoredLayout {
    int Version = 0;
    QString Text;
    QMap<int, int> Refunds; // goods id → refunds given since the layout was stored
};

// The largest layout the upload pages store.
constexpr qsizetype MaxLayoutBytes = 256 * 1024;
constexpr qsizetype MaxLayoutLines = 1000;

class THomeModule : public TLinkModule {
public:
    explicit THomeModule(TServerContext& Context);
    ~THomeModule() override;

    QString Link() const override { return QStringLiteral("home"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    void LoadData(const TDataFolder& Data) override;
    void WriteSettings(TPlatformSettings& Settings) const override;
    void AddPages(TWebPages& Pages) override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession& Session) override;

    const THomeData& Data() const { return FData; }
    // The pages' answers.
    QString BuyVersion(const QString& Account, const QString& Home, const QString& Version) const;
    QString FileVersion(const QString& Package, const QString& Version) const;
    QString DownLayout(const QString& Account, const QString& Home) const;
    QString StoreLayout(const QString& Account, const QString& Home, const QString& Version,
                        const QString& Text);
    QString Buy(const QString& Home, const QString& Account, const QString& Goods);
    QString Refund(const QString& Home, const QString& Account, const QString& Goods);
    QString DownloadList() const;
    QString UserGold(const QString& Account) const;
    QString GoodsPrice(const QString& Home, const QString& Goods) const;
    // Today's ranking by praise (the five most praised shares) and a page of today's shares
    // (nine a page, the newest first; the header "count`pages" first when First), as "^"-fields and
    // "~"-rows.
    QString TodayRank() const;
    QString TodayShare(const QString& Page, const QString& First) const;
    // One flower from Viewer to Owner's home: the new count, 0 when that viewer gave one to
    // that home today, -1 for an unknown viewer or a home not shared.
    QString Praise(const QString& Viewer, const QString& Home, const QString& Owner);
    // Shares Account's home for the share price: "ok", "repeat", "buzu" or "error".
    QString Share(const TPageRequest& R);
    static constexpr int SharesPerPage = 9;
    static constexpr int RankSize = 5;

    // Reads the picture packages of Dir ("home" + N + ".dat", "public.dat", "loading.dat"):
    // each is served by the download server under its name in the home's download folder, and
    // its version is the one the version page reports. A missing folder serves none; a file
    // that is no package raises EDataError.
    void LoadAssets(const QString& Dir);
    // Raises the reported version of a package ("home1", "public", "loading"); the new version,
    // or empty for an unknown name.
    QString Bump(const QString& Package);
    // The ledger, the stored layouts (decoded) and the package versions.
    QJsonObject StateJson() const;

private:
    THomeData FData;
    QMap<QPair<QString, int>, TStoredLayout> FLayouts; // (account, home) → layout
    QList<THomeShare> FShares;                         // today's shares, in the order shared
    QList<int> FShareScopes;                           // the scope code of each share
    // (viewer, owner, home, day) of every flower given.
    QSet<QString> FPraises;
};

} // namespace devserver::home
