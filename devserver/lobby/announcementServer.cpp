/*
 * Packs each announcement folder into a package when the data is loaded and serves the packages as
 * web pages. LoadData fills the map that AddPages then walks, so it has to run first; a folder
 * changed later is not picked up. A bad folder raises EDataError during loading, before any page
 * exists.
 */
#include "devserver/lobby/announcementServer.h"

#include <QDir>
#include <QRegularExpression>

#include "common/zipPackage.h"
#include "devserver/dataFolder.h"
#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "platform/os/settings.h"

namespace devserver::lobby {

namespace {
constexpr const char* GonggaoFolder = "gonggao";
} // namespace

QMap<QString, QByteArray> BuildAnnouncementPackages(const QString& Dir)
{
    QMap<QString, QByteArray> packages;
    const QDir dir(Dir);
    if (!dir.exists())
        return packages;
    const QString file = QLatin1String(GonggaoFolder) + u'/';
    // A plain file name, Chinese titles included: the lobby names announcements by their titles
    // and the client asks for "/<name>.dat" percent-encoded as UTF-8.
    static const QRegularExpression plain(
        QStringLiteral("^[^./\\\\:*?\"<>|\\s\\p{Cc}][^/\\\\:*?\"<>|\\p{Cc}]{0,63}$"));
    // Only folders count, so loose files are ignored. They come sorted by name, and the first bad
    // one ends the whole load.
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // The pattern lets dots through after the first character, so "a..b" needs the second test
        // to be refused.
        if (!plain.match(name).hasMatch() || name.contains(QLatin1String("..")))
            throw EDataError(file + name, 0,
                             QStringLiteral("an announcement is named by a plain file name of "
                                            "at most 64 characters"));
        const QString folder = dir.filePath(name);
        if (!QFile::exists(folder + QStringLiteral("/index.htm")))
            throw EDataError(file + name, 0, QStringLiteral("the folder has no index.htm"));
        // A packing failure is raised again as EDataError, the error LoadData promises, with the
        // folder it came from.
        try {
            packages.insert(name + QStringLiteral(".dat"),
                            BuildPackage(PackageMembersFromPaths({folder}), 1));
        } catch (const Exception& e) {
            throw EDataError(file + name, 0, e.Message);
        }
    }
    return packages;
}

QList<TSwitchDecl> TAnnouncementServer::OwnSwitches() const
{
    return {{QStringLiteral("truncate"), TSwitchValue::None}};
}

void TAnnouncementServer::LoadData(const TDataFolder& Data)
{
    FPackages = BuildAnnouncementPackages(Data.Dir + u'/' + QLatin1String(GonggaoFolder));
}

void TAnnouncementServer::WriteSettings(TPlatformSettings& Settings) const
{
    Settings.AnnouncementHost = FContext.Settings.MainHost();
}

void TAnnouncementServer::AddPages(TWebPages& Pages)
{
    for (auto it = FPackages.cbegin(); it != FPackages.cend(); ++it) {
        // The handler keeps its own copy of the bytes and does not rely on the map, but it does
        // capture this, so the module must outlive the pages.
        const QByteArray bytes = it.value();
        Pages.Add(u'/' + it.key(), [this, bytes](const TPageRequest&) {
            TPageReply reply;
            reply.Body = bytes;
            reply.Type = "application/octet-stream";
            // The switch is looked up on each request, so turning it on affects the next reply. A
            // package of 1001 bytes is then cut after 500.
            if (FContext.Switches.On(Link(), QString(), QStringLiteral("truncate")))
                reply.CutAfter = bytes.size() / 2;
            return reply;
        });
    }
}

} // namespace devserver::lobby
