/*
 * Turns the JSON text of the home data into one THomeData, checking it strictly on the way. The
 * top object is read first, and then each section is walked entry by entry through a field reader
 * that knows the entry's path, the file and the shared line table, so that a fault can be tied to
 * its place. Unknown keys, values out of range and duplicates are reported through Fail. The code
 * after a Fail call treats the value as good, so it counts on that call not returning.
 */
#include "devserver/home/homeData.h"

#include <QJsonArray>
#include <cmath>

#include "devserver/jsonFields.h"

namespace devserver::home {

THomeData ParseHomeData(const QByteArray& Bytes, const QString& File)
{
    QHash<QString, int> lines;
    // This must come first: the line table handed over here is passed on to every field reader
    // below.
    const QJsonObject top = ReadJsonObject(Bytes, File, lines);
    const TJsonFields root(top, QString(), lines, File);
    // A new top-level section has to be added to this list too, or files that use it are refused.
    root.OnlyKeys({"packages", "homes", "downloadServers", "layouts", "shares"});
    THomeData d;
    // Packages, homes, layouts and shares may each be left out, which leaves that part of the
    // result empty.
    if (top.contains(QStringLiteral("packages"))) {
        const QJsonArray packages = JsonObjectList(top, QStringLiteral("packages"), lines, File);
        for (qsizetype i = 0; i < packages.size(); ++i) {
            const TJsonFields f(packages[i].toObject(), QStringLiteral("/packages/%1").arg(i),
                                lines, File);
            f.OnlyKeys({"package", "version"});
            // Numbers down to -2 are allowed here, unlike homes and goods, which start at 1. The
            // range fits an int, so the cast loses nothing.
            const int number = int(f.Int(QStringLiteral("package"), -2, 9999, true));
            // Checked before the insert, which would otherwise replace the first version without a
            // word.
            if (d.PackageVersions.contains(number))
                f.Fail(QStringLiteral("package"),
                       QStringLiteral("the package %1 is listed twice").arg(number));
            d.PackageVersions.insert(number,
                                     int(f.Int(QStringLiteral("version"), 0, 2147483647, true)));
        }
    }
    if (top.contains(QStringLiteral("homes"))) {
        const QJsonArray homes = JsonObjectList(top, QStringLiteral("homes"), lines, File);
        for (qsizetype i = 0; i < homes.size(); ++i) {
            const QString path = QStringLiteral("/homes/%1").arg(i);
            const TJsonFields f(homes[i].toObject(), path, lines, File);
            f.OnlyKeys({"home", "goods"});
            const int number = int(f.Int(QStringLiteral("home"), 1, 9999, true));
            if (d.Prices.contains(number))
                f.Fail(QStringLiteral("home"),
                       QStringLiteral("the home %1 is listed twice").arg(number));
            // The operator creates the home's entry at once, so a home with an empty goods list is
            // still known, and a second listing of it is caught by the check above. The reference
            // stays good through the inner loop because that loop adds only to this home's prices,
            // not to d.Prices.
            QMap<int, double>& prices = d.Prices[number];
            const QJsonArray goods =
                JsonObjectList(homes[i].toObject(), QStringLiteral("goods"), lines, File);
            for (qsizetype k = 0; k < goods.size(); ++k) {
                const TJsonFields g(goods[k].toObject(), path + QStringLiteral("/goods/%1").arg(k),
                                    lines, File);
                g.OnlyKeys({"id", "price"});
                const int id = int(g.Int(QStringLiteral("id"), 1, 99999, true));
                // Read straight from the JSON value because a price may have a fraction, such as
                // 2.5. A missing key gives an undefined value, which is not a double and so fails
                // the next check.
                const QJsonValue price = goods[k].toObject().value(QStringLiteral("price"));
                if (!price.isDouble() || !std::isfinite(price.toDouble()) || price.toDouble() < 0 ||
                    price.toDouble() > 1e9)
                    g.Fail(QStringLiteral("price"),
                           QStringLiteral("the price must be a number from 0 to 1e9"));
                // Duplicates count within one home only; the same goods id may have another price
                // in another home.
                if (prices.contains(id))
                    g.Fail(QStringLiteral("id"),
                           QStringLiteral("the goods %1 is listed twice").arg(id));
                prices.insert(id, price.toDouble());
            }
        }
    }
    if (top.contains(QStringLiteral("layouts"))) {
        const QJsonArray layouts = JsonObjectList(top, QStringLiteral("layouts"), lines, File);
        for (qsizetype i = 0; i < layouts.size(); ++i) {
            const TJsonFields f(layouts[i].toObject(), QStringLiteral("/layouts/%1").arg(i), lines,
                                File);
            f.OnlyKeys({"account", "home", "version", "lines"});
            THomeSeedLayout l;
            l.Account = f.Text(QStringLiteral("account"), true);
            l.Home = int(f.Int(QStringLiteral("home"), 1, 9999, true));
            l.Version = int(f.Int(QStringLiteral("version"), 0, 2147483647, true));
            l.Lines = f.TextList(QStringLiteral("lines"));
            // Account and home together make the key: one account may have layouts for homes 1 and
            // 2, but not two for home 1. Each new layout is compared with all those before it, so
            // the time grows with the square of their number.
            for (const THomeSeedLayout& other : d.Layouts) {
                if (other.Account == l.Account && other.Home == l.Home)
                    f.Fail(QStringLiteral("home"),
                           QStringLiteral("the layout of %1 for home %2 is listed twice")
                               .arg(l.Account)
                               .arg(l.Home));
            }
            d.Layouts << l;
        }
    }
    if (top.contains(QStringLiteral("shares"))) {
        const QJsonArray shares = JsonObjectList(top, QStringLiteral("shares"), lines, File);
        for (qsizetype i = 0; i < shares.size(); ++i) {
            const TJsonFields f(shares[i].toObject(), QStringLiteral("/shares/%1").arg(i), lines,
                                File);
            f.OnlyKeys({"account", "name", "school", "level", "home", "praise", "time"});
            THomeShare share;
            share.Account = f.Text(QStringLiteral("account"), true);
            share.Name = f.Text(QStringLiteral("name"), true);
            share.School = f.Text(QStringLiteral("school"), false);
            share.Level = f.Text(QStringLiteral("level"), false);
            share.Home = int(f.Int(QStringLiteral("home"), 1, 9999, true));
            share.Praise = int(f.Int(QStringLiteral("praise"), 0, 1000000, false));
            share.Time = f.Text(QStringLiteral("time"), false);
            // All five texts of the share are checked, not just the account. The numbers need no
            // such check, as they cannot contain these characters.
            for (const QString& text :
                 {share.Account, share.Name, share.School, share.Level, share.Time}) {
                if (text.contains(u'~') || text.contains(u'^'))
                    f.Fail(QStringLiteral("account"),
                           QStringLiteral("a share's texts hold no \"~\" or \"^\""));
            }
            d.Shares << share;
        }
    }
    d.DownloadServers = root.TextList(QStringLiteral("downloadServers"));
    for (const QString& entry : d.DownloadServers) {
        // Trimming serves only this test, so an entry of nothing but spaces is refused, while an
        // accepted one keeps its spaces as written.
        if (entry.trimmed().isEmpty() || entry.contains(u'~'))
            root.Fail(QStringLiteral("downloadServers"),
                      QStringLiteral("a download server is \"address port\" without \"~\""));
    }
    return d;
}

} // namespace devserver::home
