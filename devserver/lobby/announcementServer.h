#pragma once

#include <QByteArray>
#include <QMap>

#include "devserver/linkModule.h"

namespace devserver::lobby {

// The announcement file server: "GET /<name>.dat" answers the package made at start from the
// folder gonggao/<name>/ of the data folder (its index.htm and pictures, members named by
// their paths with "\" between parts). On the web port; the settings file names its host as
// announcement_host. Switch "truncate": a reply closes after half its body.
class TAnnouncementServer : public TLinkModule {
public:
    explicit TAnnouncementServer(TServerContext& Context) : TLinkModule(Context) {}

    QString Link() const override { return QStringLiteral("announcement"); }
    int DefaultPort() const override { return 0; }
    bool HasPort() const override { return false; }
    QList<TSwitchDecl> OwnSwitches() const override;
    void LoadData(const TDataFolder& Data) override;
    void AddPages(TWebPages& Pages) override;
    void WriteSettings(TPlatformSettings& Settings) const override;
    std::unique_ptr<TLinkHandler> NewHandler(TSession&) override { return nullptr; }

    // The packages by file name ("welcome.dat").
    const QMap<QString, QByteArray>& Packages() const { return FPackages; }

private:
    QMap<QString, QByteArray> FPackages;
};

// The packages of the folders of Dir (a missing Dir: none); a folder without index.htm, or a
// name that is not a plain file name, raises EDataError.
QMap<QString, QByteArray> BuildAnnouncementPackages(const QString& Dir);

} // namespace devserver::lobby
