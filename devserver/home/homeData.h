#pragma once
// The home asset server's seed, home.json: the versions of the picture packages (by home
// number; -1 the shared package, -2 the loading screen's), the goods each home sells with
// their prices, optionally the download-server list, the layouts stored from the start and
// the homes shared today.
// Checked whole at start.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace devserver::home {

// A stored layout of the seed: its decoded lines, header first, scrambled when it is loaded.
struct THomeSeedLayout {
    QString Account;
    int Home = 1;
    int Version = 0;
    QStringList Lines;
};

// A home shared today: the owner's account and the texts of its ranking row, the home number
// and the flowers it has.
struct THomeShare {
    QString Account;
    QString Name;   // display name
    QString School; // the text shown before the name
    QString Level;
    int Home = 1;
    int Praise = 0;
    QString Time; // the date and time text; the server's start when the seed gives none
};

struct THomeData {
    QMap<int, int> PackageVersions;      // package number → version
    QMap<int, QMap<int, double>> Prices; // home → goods id → price
    QStringList DownloadServers;         // "address port" entries; empty: the running server
    QList<THomeSeedLayout> Layouts;      // the layouts stored from the start
    QList<THomeShare> Shares;            // today's shared homes, in the order shared

    // The price of Goods in Home, or a negative value when the home does not sell it.
    double Price(int Home, int Goods) const { return Prices.value(Home).value(Goods, -1); }
};

// Reads home.json (File names it in faults); raises EDataError.
THomeData ParseHomeData(const QByteArray& Bytes, const QString& File);

} // namespace devserver::home
