#pragma once
// The home asset server's seed, home.json: the versions of the picture packages (by home
// number; -1 the shared package, -2 the loading screen's), the goods each home sells with
// their prices, and optionally the download-server list. Checked whole at start.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace devserver::home {

struct THomeData {
    QMap<int, int> PackageVersions;      // package number → version
    QMap<int, QMap<int, double>> Prices; // home → goods id → price
    QStringList DownloadServers;         // "address port" entries; empty: the running server

    // The price of Goods in Home, or a negative value when the home does not sell it.
    double Price(int Home, int Goods) const { return Prices.value(Home).value(Goods, -1); }
};

// Reads home.json (File names it in faults); raises EDataError.
THomeData ParseHomeData(const QByteArray& Bytes, const QString& File);

} // namespace devserver::home
