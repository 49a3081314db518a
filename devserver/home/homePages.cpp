/*
 * Answers the web pages of the home feature: goods bought and refunded, layouts stored and
 * fetched, package versions, and shared homes with their flowers. LoadData must run before the
 * pages can give useful answers, since it fills the price, package, layout and share tables and
 * then loads the picture packages. AddPages binds each web path to one answer method, which parses
 * its text fields and replies with a short text code or "~" and "^" separated fields. Gold lives
 * in the accounts of the server context, so purchases, refunds and share fees change the same
 * balance. Layouts, refund counts, shares and flowers are held in memory and start again from the
 * seed at each LoadData.
 */
#include "devserver/home/homePages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "common/zipPackage.h"
#include "platform/rtl/streams.h"

#include "common/homeText.h"
#include "devserver/serverContext.h"

namespace devserver::home {

THomeModule::THomeModule(TServerContext& Context) : TLinkModule(Context)
{
    // Both settings are declared at construction because LoadData reads the folder and Share reads
    // the price later on.
    Context.Settings.Declare(QStringLiteral("home_assets"), QString(),
                             QStringLiteral("the folder of the home's picture packages (empty: "
                                            "homeassets beside the program)"));
    Context.Settings.Declare(QStringLiteral("home_share_price"), QStringLiteral("10"),
                             QStringLiteral("the gold a share of a home costs"));
}

void THomeModule::WriteSettings(TPlatformSettings& Settings) const
{
    // Both host settings get the same main host, so a client reaches this server whichever of the
    // two it picks.
    Settings.HomeHostMobile = FContext.Settings.MainHost();
    Settings.HomeHostTelecom = FContext.Settings.MainHost();
}

THomeModule::~THomeModule() = default;

// Rebuilds the module's whole state from the seed. The accounts must already be in the server
// state, because a seeded layout is kept only when its account is found there.
void THomeModule::LoadData(const TDataFolder& Data)
{
    const QString name = QStringLiteral("home.json");
    QFile file(Data.Dir + u'/' + name);
    // Reset first, so that a missing home.json leaves empty tables instead of those of an earlier
    // load.
    FData = THomeData();
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw EDataError(name, 0, QStringLiteral("cannot read the file"));
        FData = ParseHomeData(file.readAll(), name);
    }
    FLayouts.clear();
    for (const THomeSeedLayout& l : FData.Layouts) {
        // A data folder whose accounts lack the student keeps the other layouts.
        if (!FContext.State.FindAccount(l.Account)) {
            FContext.Log.Line(
                Link(),
                QStringLiteral("seeded layout of the unknown account %1 left out").arg(l.Account));
            continue;
        }
        QStringList scrambled;
        // Each line is encoded on its own and the line breaks stay plain, which lets
        // homeLayoutLines split the text before it decodes.
        for (const QString& line : l.Lines)
            scrambled << EncodeHomeText(line);
        // The map holds one layout per account and home, so a later seed entry for the same pair
        // replaces the version and text of an earlier one.
        TStoredLayout& stored = FLayouts[qMakePair(l.Account, l.Home)];
        stored.Version = l.Version;
        stored.Text = scrambled.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    }
    FShares.clear();
    FShareScopes.clear();
    FPraises.clear();
    // Taken once before the loop, so all seeded shares without a time carry the same one.
    const QString started =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    // Copied by value, so that the missing time can be filled in without changing the seed in
    // FData.
    for (THomeShare share : FData.Shares) {
        if (share.Time.isEmpty())
            share.Time = started;
        FShares << share;
        // FShareScopes runs parallel to FShares by index, so every append to one needs an append
        // to the other. Seeded shares get scope 0.
        FShareScopes << 0;
    }
    QString assets = FContext.Settings.Text(QStringLiteral("home_assets"));
    if (assets.isEmpty())
        assets = QCoreApplication::applicationDirPath() + QStringLiteral("/homeassets");
    // Must come after FData is filled: the versions read from the package files replace the seed's
    // versions for the same package numbers.
    LoadAssets(assets);
}

namespace {

// The download folder of the home's packages, as the client asks for them.
const QString HomeAssetsRemoteDir = QStringLiteral("/var/www/html/qelvar/Pellory/myhome/dat/");

// The package number of a package file name: N for "homeN.dat", -1 the shared package, -2 the
// loading screen's; false for any other name.
bool homeAssetNumber(const QString& Name, int& Number)
{
    if (Name == u"public.dat") {
        Number = -1;
        return true;
    }
    if (Name == u"loading.dat") {
        Number = -2;
        return true;
    }
    // Accepts 1 to 9999 without leading zeros: "home12.dat" gives 12, while "home0.dat" and
    // "home012.dat" are no packages. Four digits at most also mean that toInt cannot overflow.
    static const QRegularExpression home(QStringLiteral("^home([1-9][0-9]{0,3})\\.dat$"));
    const QRegularExpressionMatch m = home.match(Name);
    if (!m.hasMatch())
        return false;
    Number = m.captured(1).toInt();
    return true;
}

} // namespace

void THomeModule::LoadAssets(const QString& Dir)
{
    // Drops the packages of an earlier load, so that a file since removed from the folder is no
    // longer served. Downloads outside the home's folder stay. The loop goes on from the iterator
    // erase returns, as the erased one is no longer valid.
    for (auto it = FContext.ExtraDownloads.begin(); it != FContext.ExtraDownloads.end();) {
        if (it.key().startsWith(HomeAssetsRemoteDir))
            it = FContext.ExtraDownloads.erase(it);
        else
            ++it;
    }
    const QDir dir(Dir);
    // Without the folder no package is served, but the versions given in home.json stay and are
    // still reported.
    if (!dir.exists())
        return;
    for (const QString& name : dir.entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name)) {
        int number = 0;
        // Other .dat files in the folder are skipped without a fault; only a file with a package
        // name has to be readable.
        if (!homeAssetNumber(name, number))
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw EDataError(name, 0, QStringLiteral("cannot read the package"));
        const QByteArray bytes = file.readAll();
        // The whole package is read as the client reads it, so a damaged one stops the start.
        std::unique_ptr<forzuoye::tZipRecord> record;
        try {
            TMemoryStream stream(bytes);
            forzuoye::UpPackageFromStream(stream, record);
        } catch (const Exception& e) {
            throw EDataError(name, 0, QStringLiteral("not a package: %1").arg(e.what()));
        }
        FContext.ExtraDownloads.insert(HomeAssetsRemoteDir + name, bytes);
        // The version inside the file wins over the one from home.json. Seeded numbers that have
        // no file keep their seeded version.
        FData.PackageVersions.insert(number, record->version);
    }
}

QString THomeModule::Bump(const QString& Package)
{
    int number = 0;
    // The contains check also keeps the [] below from adding a package with version 0. An empty
    // result makes the page answer "unknown package".
    if (!homeAssetNumber(Package + QStringLiteral(".dat"), number) ||
        !FData.PackageVersions.contains(number))
        return QString();
    // Only the reported number changes, not the served bytes. With version 4 raised to 5,
    // FileVersion answers "less" to a client that sends 4, until the next LoadData sets the
    // versions anew.
    int& version = FData.PackageVersions[number];
    // Stops at the largest int, as raising it further would be signed overflow.
    if (version < std::numeric_limits<int>::max())
        ++version;
    return QString::number(version);
}

std::unique_ptr<TLinkHandler> THomeModule::NewHandler(TSession&)
{
    return nullptr; // no port, so no connection
}

namespace {

// A whole number of a field, or false.
bool homeFieldNumber(const QString& Text, int& Value)
{
    // Value is written only on success, so a caller's default survives a bad field. " 12 " gives
    // 12; an empty text, "12a" or a number beyond int gives false.
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    if (ok)
        Value = v;
    return ok;
}

// A price as the pages write it: "." before the decimals.
QString homePriceText(double Price)
{
    // Fifteen significant digits hide the binary rounding of a double, and the format drops
    // trailing zeros: 12.5 gives "12.5" and 10 gives "10".
    return QString::number(Price, 'g', 15);
}

// The whole gold a purchase costs: a decimal price is rounded up.
int64_t homeCharge(double Price)
{
    // A price of 12.5 costs 13 and a price of 10 stays 10, since accounts hold whole gold only.
    return int64_t(std::ceil(Price));
}

// The decoded lines of a stored layout (empty lines left out).
QStringList homeLayoutLines(const QString& Text)
{
    QStringList out;
    for (const QString& line : Text.split(u'\n')) {
        if (!line.trimmed().isEmpty())
            out << DecodeHomeText(line);
    }
    return out;
}

// How many placed goods of id Goods a stored layout holds (the lines after the header whose
// seventh field is the goods id).
int homePlacedCount(const QString& Text, int Goods)
{
    const QStringList lines = homeLayoutLines(Text);
    int n = 0;
    // Starts at 1 to pass over the header; an empty text has no lines and gives 0.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(u'~');
        int id = 0;
        // A line counts only with exactly eight fields and a readable number in the seventh, so
        // malformed lines of an upload add nothing to what can be refunded.
        if (f.size() == 8 && homeFieldNumber(f[6], id) && id == Goods)
            ++n;
    }
    return n;
}

} // namespace

// Compares the client's layout version with the stored one. With version 3 stored, 2 answers
// "less", while 3 and 4 answer "ok"; "null" means that there is no stored layout or that the home
// is no number.
QString THomeModule::BuyVersion(const QString& Account, const QString& Home,
                                const QString& Version) const
{
    int home = 0;
    int version = 0;
    if (!homeFieldNumber(Home, home))
        return QStringLiteral("null");
    const auto it = FLayouts.constFind(qMakePair(Account, home));
    if (it == FLayouts.constEnd())
        return QStringLiteral("null");
    if (!homeFieldNumber(Version, version) || version < it->Version)
        return QStringLiteral("less");
    return QStringLiteral("ok");
}

QString THomeModule::FileVersion(const QString& Package, const QString& Version) const
{
    int package = 0;
    int version = 0;
    // A package unknown here answers "ok", so the client is not told to update to something that
    // has no version. For a known package an unreadable version counts as outdated and answers
    // "less".
    if (!homeFieldNumber(Package, package) || !FData.PackageVersions.contains(package))
        return QStringLiteral("ok");
    if (!homeFieldNumber(Version, version) || version < FData.PackageVersions.value(package))
        return QStringLiteral("less");
    return QStringLiteral("ok");
}

QString THomeModule::DownLayout(const QString& Account, const QString& Home) const
{
    int home = 0;
    if (!homeFieldNumber(Home, home))
        return QString();
    // A pair without a layout yields a default one and so an empty text, without adding an entry
    // to the map. The text goes out as stored, still scrambled.
    return FLayouts.value(qMakePair(Account, home)).Text;
}

QString THomeModule::StoreLayout(const QString& Account, const QString& Home,
                                 const QString& Version, const QString& Text)
{
    int home = 0;
    int version = 0;
    // Logs the reason for the operator, while the client gets the same "0" for each refusal.
    const auto refuse = [&](const QString& Why) {
        FContext.Log.Line(
            Link(), QStringLiteral("layout of %1 for home %2 refused: %3").arg(Account, Home, Why));
        return QStringLiteral("0");
    };
    if (!FContext.State.FindAccount(Account))
        return refuse(QStringLiteral("unknown account"));
    if (!homeFieldNumber(Home, home) || !homeFieldNumber(Version, version))
        return refuse(QStringLiteral("the home or the version is no number"));
    // A text exactly at a limit still passes; only one above it is refused.
    if (Text.size() > MaxLayoutBytes || Text.count(u'\n') > MaxLayoutLines)
        return refuse(QStringLiteral("the layout is too large"));
    // Reached only after all the checks, because [] creates a missing entry: a refused upload
    // neither replaces the old layout nor leaves an empty one behind.
    TStoredLayout& stored = FLayouts[qMakePair(Account, home)];
    stored.Version = version;
    stored.Text = Text;
    // Refunds are counted against the goods placed in this text, so a new text has to start with a
    // count of zero.
    stored.Refunds.clear();
    FContext.Log.Line(Link(), QStringLiteral("layout of %1 for home %2 stored, version %3")
                                  .arg(Account)
                                  .arg(home)
                                  .arg(version));
    return QStringLiteral("1");
}

// Answers "gold~code", where code 0 means bought. An unknown account gives "0~-1", goods not sold
// give the unchanged gold with "~-1", and too little gold gives "-1~-1". Gold changes only on the
// success path.
QString THomeModule::Buy(const QString& Home, const QString& Account, const QString& Goods)
{
    TAccount* account = FContext.State.FindAccount(Account);
    int home = 0;
    int goods = 0;
    if (!account)
        return QStringLiteral("0~-1");
    // An unreadable field takes the same -1 as goods the home does not sell, so the one test below
    // covers both.
    const double price = homeFieldNumber(Home, home) && homeFieldNumber(Goods, goods)
                             ? FData.Price(home, goods)
                             : -1;
    if (price < 0)
        return QString::number(account->Gold) + QStringLiteral("~-1");
    const int64_t charge = homeCharge(price);
    if (charge > int64_t(account->Gold))
        return QStringLiteral("-1~-1");
    // The check above keeps the charge within the balance, so the cast loses nothing and the
    // unsigned gold cannot wrap below zero.
    account->Gold -= uint32_t(charge);
    FContext.Log.Line(Link(), QStringLiteral("%1 bought goods %2 of home %3 for %4, gold %5")
                                  .arg(Account)
                                  .arg(goods)
                                  .arg(home)
                                  .arg(charge)
                                  .arg(account->Gold));
    return QString::number(account->Gold) + QStringLiteral("~0");
}

QString THomeModule::Refund(const QString& Home, const QString& Account, const QString& Goods)
{
    TAccount* account = FContext.State.FindAccount(Account);
    int home = 0;
    int goods = 0;
    if (!account || !homeFieldNumber(Home, home) || !homeFieldNumber(Goods, goods))
        return QStringLiteral("-1");
    const double price = FData.Price(home, goods);
    // Uses find, not [], since [] would add an empty layout that BuyVersion would then report as
    // stored.
    const auto it = FLayouts.find(qMakePair(Account, home));
    // Each placed goods of the stored layout is refunded once.
    if (price < 0 || it == FLayouts.end() ||
        it->Refunds.value(goods) >= homePlacedCount(it->Text, goods))
        return QStringLiteral("-1");
    // With two goods of one id placed, two refunds succeed and the third answers "-1", until
    // StoreLayout puts in a new layout and clears the counts.
    it->Refunds[goods] += 1;
    // Nine tenths of the listed price, rounded down: a price of 12.5 was charged as 13 and gives
    // back 11, from 11.25. Rounding down keeps a refund from exceeding what was paid.
    const int64_t refund = int64_t(std::floor(price * 0.9));
    // Added in 64 bits and capped at the largest uint32_t, so a very rich account stays at the top
    // instead of wrapping to a small balance.
    account->Gold = uint32_t(std::min<int64_t>(int64_t(account->Gold) + refund, UINT32_MAX));
    FContext.Log.Line(Link(), QStringLiteral("%1 refunded %2 for goods %3 of home %4, gold %5")
                                  .arg(Account)
                                  .arg(refund)
                                  .arg(goods)
                                  .arg(home)
                                  .arg(account->Gold));
    return QString::number(account->Gold);
}

QString THomeModule::DownloadList() const
{
    // A list from the seed is sent as it stands and replaces the running server entirely.
    if (!FData.DownloadServers.isEmpty())
        return FData.DownloadServers.join(u'~');
    // The running download server twice, so that a client's failover can be shown.
    const QString self = QStringLiteral("%1 %2")
                             .arg(FContext.ServiceHost())
                             .arg(FContext.Ports.value(QStringLiteral("download")));
    return self + u'~' + self;
}

QString THomeModule::UserGold(const QString& Account) const
{
    const TAccount* account = FContext.State.FindAccount(Account);
    // "-1" tells an unknown account from one that has 0 gold.
    return account ? QString::number(account->Gold) : QStringLiteral("-1");
}

QString THomeModule::GoodsPrice(const QString& Home, const QString& Goods) const
{
    int home = 0;
    int goods = 0;
    // Shows the listed decimal price, which can be below the charge: 12.5 is shown where Buy takes
    // 13.
    const double price = homeFieldNumber(Home, home) && homeFieldNumber(Goods, goods)
                             ? FData.Price(home, goods)
                             : -1;
    return price < 0 ? QStringLiteral("error") : homePriceText(price);
}

namespace {

QString homeShareRow(const THomeShare& S)
{
    // The position of each field is its meaning to the reader of the row, so the order must stay.
    // A "^" or "~" inside a text would shift the fields, which is why Share removes them from the
    // texts it takes.
    return QStringList{S.Account,
                       S.Name,
                       S.School,
                       S.Level,
                       QString::number(S.Praise),
                       S.Time,
                       QString::number(S.Home)}
        .join(u'^');
}

QString homeToday()
{
    // The server's local date; as a part of the flower key it lets a viewer give again after local
    // midnight.
    return QDate::currentDate().toString(Qt::ISODate);
}

} // namespace

QString THomeModule::TodayRank() const
{
    // Sorts positions instead of the shares, because FShares must keep its order to match
    // FShareScopes and to page by age.
    QList<qsizetype> order;
    for (qsizetype i = 0; i < FShares.size(); ++i)
        order << i;
    // The stable sort leaves equal counts in the order shared: flowers 3, 5, 5 rank as the second,
    // the third, then the first share.
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
        return FShares[a].Praise > FShares[b].Praise;
    });
    QStringList rows;
    for (qsizetype i = 0; i < order.size() && i < RankSize; ++i)
        rows << homeShareRow(FShares[order[i]]);
    return rows.join(u'~');
}

QString THomeModule::TodayShare(const QString& Page, const QString& First) const
{
    if (FShares.isEmpty())
        return QStringLiteral("0");
    // Division rounded up: 18 shares make 2 pages and 19 make 3.
    const int pages = int((FShares.size() + SharesPerPage - 1) / SharesPerPage);
    int page = 1;
    // An unreadable page or one out of range shows page 1 instead of failing.
    if (!homeFieldNumber(Page, page) || page < 1 || page > pages)
        page = 1;
    QStringList rows;
    // A field of "0" asks for the header row with the number of shares and of pages, for example
    // 20 and 3.
    if (First.trimmed() == u"0")
        rows << QStringLiteral("%1`%2").arg(FShares.size()).arg(pages);
    // The newest share first.
    for (qsizetype i = qsizetype(page - 1) * SharesPerPage;
         i < FShares.size() && i < qsizetype(page) * SharesPerPage; ++i)
        rows << homeShareRow(FShares[FShares.size() - 1 - i]);
    return rows.join(u'~');
}

QString THomeModule::Praise(const QString& Viewer, const QString& Home, const QString& Owner)
{
    int home = 0;
    if (!FContext.State.FindAccount(Viewer) || !homeFieldNumber(Home, home))
        return QStringLiteral("-1");
    for (THomeShare& share : FShares) {
        if (share.Account != Owner || share.Home != home)
            continue;
        // The parsed number goes into the key, so "1" and " 1" count as the same home. StateJson
        // splits the key at the same separator and relies on this order of the parts.
        const QString key =
            QStringList{Viewer, Owner, QString::number(home), homeToday()}.join(QChar(0x1F));
        if (FPraises.contains(key))
            return QStringLiteral("0");
        // Recorded only once the share is found, so a try at a home not shared does not use up the
        // day's flower.
        FPraises.insert(key);
        ++share.Praise;
        FContext.Log.Line(Link(), QStringLiteral("%1 gave a flower to home %2 of %3, now %4")
                                      .arg(Viewer)
                                      .arg(home)
                                      .arg(Owner)
                                      .arg(share.Praise));
        return QString::number(share.Praise);
    }
    return QStringLiteral("-1");
}

// Checks the fields first, then for a repeat, then the gold, and takes the fee only when all pass;
// "buzu" is the answer to too little gold. The scope must be 0 to 6 and the home at least 1.
QString THomeModule::Share(const TPageRequest& R)
{
    const QString account = R.Value(QStringLiteral("a"));
    TAccount* a = FContext.State.FindAccount(account);
    int home = 0;
    int scope = 0;
    if (!a || !homeFieldNumber(R.Value(QStringLiteral("f")), home) || home < 1 ||
        !homeFieldNumber(R.Value(QStringLiteral("g")), scope) || scope < 0 || scope > 6)
        return QStringLiteral("error");
    THomeShare share;
    share.Account = account;
    share.Name = R.Value(QStringLiteral("b")).trimmed();
    share.Level = R.Value(QStringLiteral("c")).trimmed();
    share.School = R.Value(QStringLiteral("e")).trimmed();
    share.Home = home;
    // The row's separators cannot be part of its texts.
    for (QString* text : {&share.Name, &share.Level, &share.School}) {
        text->remove(u'~');
        text->remove(u'^');
    }
    // Looked up before the fee, so sharing the same home again costs nothing. as_const keeps the
    // loop from detaching the list.
    for (const THomeShare& s : std::as_const(FShares)) {
        if (s.Account == account && s.Home == home)
            return QStringLiteral("repeat");
    }
    // A negative setting counts as 0, as it would otherwise pay the sharer.
    const int64_t price =
        std::max<int64_t>(0, FContext.Settings.Number(QStringLiteral("home_share_price")));
    if (price > int64_t(a->Gold))
        return QStringLiteral("buzu");
    a->Gold -= uint32_t(price);
    share.Time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    FShares << share;
    // Appended together with the share to keep both lists aligned by index.
    FShareScopes << scope;
    FContext.Log.Line(Link(), QStringLiteral("%1 shared home %2 (scope %3) for %4, gold %5")
                                  .arg(account)
                                  .arg(home)
                                  .arg(scope)
                                  .arg(price)
                                  .arg(a->Gold));
    return QStringLiteral("ok");
}

QJsonObject THomeModule::StateJson() const
{
    QJsonObject ledger;
    // A double holds every uint32_t exactly, so no gold is lost in the JSON number.
    for (const TAccount& a : FContext.State.Accounts())
        ledger.insert(a.Name, double(a.Gold));
    QJsonArray layouts;
    for (auto it = FLayouts.constBegin(); it != FLayouts.constEnd(); ++it) {
        QJsonObject refunds;
        for (auto r = it->Refunds.constBegin(); r != it->Refunds.constEnd(); ++r)
            refunds.insert(QString::number(r.key()), r.value());
        layouts.append(QJsonObject{{"account", it.key().first},
                                   {"home", it.key().second},
                                   {"version", it->Version},
                                   {"lines", QJsonArray::fromStringList(homeLayoutLines(it->Text))},
                                   {"refunds", refunds}});
    }
    QJsonObject packages;
    for (auto it = FData.PackageVersions.constBegin(); it != FData.PackageVersions.constEnd(); ++it)
        packages.insert(QString::number(it.key()), it.value());
    QJsonArray shares;
    for (qsizetype i = 0; i < FShares.size(); ++i) {
        const THomeShare& sh = FShares[i];
        shares.append(QJsonObject{{"account", sh.Account},
                                  {"name", sh.Name},
                                  {"school", sh.School},
                                  {"level", sh.Level},
                                  {"home", sh.Home},
                                  {"praise", sh.Praise},
                                  {"time", sh.Time},
                                  {"scope", FShareScopes.value(i)}});
    }
    // A QSet has no fixed order; sorting makes two dumps of the same state equal and easy to
    // compare.
    QStringList praises(FPraises.begin(), FPraises.end());
    praises.sort();
    QJsonArray praiseList;
    for (const QString& p : praises) {
        // Takes apart the key built in Praise: viewer, owner, home and day.
        const QStringList f = p.split(QChar(0x1F));
        praiseList.append(QJsonObject{{"viewer", f.value(0)},
                                      {"owner", f.value(1)},
                                      {"home", f.value(2).toInt()},
                                      {"day", f.value(3)}});
    }
    return QJsonObject{{"ledger", ledger},
                       {"layouts", layouts},
                       {"packages", packages},
                       {"shares", shares},
                       {"praises", praiseList}};
}

void THomeModule::AddPages(TWebPages& Pages)
{
    const QString base = QStringLiteral("/Pellory/myhome/");
    // Pages whose "a" is a home number name the account by "b"; those naming none use a key
    // no request holds, so only the switches for every user apply.
    const QString byB = QStringLiteral("b");
    const QString nobody = QStringLiteral("-");
    // Wraps a method that returns text into a page. Answer is copied into the page's handler,
    // which outlives this call; the handlers also hold this module's pointer, so the module must
    // live as long as its pages are served.
    const auto add = [&](const char* Page, const QString& UserKey,
                         std::function<QString(const TPageRequest&)> Answer) {
        Pages.Add(
            base + QLatin1String(Page),
            [Answer](const TPageRequest& R) { return TPageReply::Text(Answer(R)); }, false, false,
            false, UserKey);
    };
    const auto v = [](const TPageRequest& R, const char* Key) {
        return R.Value(QString::fromLatin1(Key));
    };
    add("getbuyversion.php", QString(),
        [this, v](const TPageRequest& R) { return BuyVersion(v(R, "a"), v(R, "b"), v(R, "c")); });
    add("getHomeFileVersion.php", nobody,
        [this, v](const TPageRequest& R) { return FileVersion(v(R, "a"), v(R, "b")); });
    add("downbuy.php", QString(),
        [this, v](const TPageRequest& R) { return DownLayout(v(R, "a"), v(R, "b")); });
    // Two page names store a layout in the same way, with the same four fields.
    for (const char* page : {"inxinxi.php", "updbuy.php"}) {
        add(page, QString(), [this, v](const TPageRequest& R) {
            return StoreLayout(v(R, "a"), v(R, "b"), v(R, "c"), v(R, "d"));
        });
    }
    // Here "a" is the home and "b" the account, the reverse of the layout pages, so Buy and Refund
    // take the home first.
    add("buyGoods.php", byB,
        [this, v](const TPageRequest& R) { return Buy(v(R, "a"), v(R, "b"), v(R, "c")); });
    add("addGold.php", byB,
        [this, v](const TPageRequest& R) { return Refund(v(R, "a"), v(R, "b"), v(R, "c")); });
    add("getDownLoadIp.php", nobody, [this](const TPageRequest&) { return DownloadList(); });
    add("getUserGold.php", QString(),
        [this, v](const TPageRequest& R) { return UserGold(v(R, "a")); });
    add("getGold.php", nobody,
        [this, v](const TPageRequest& R) { return GoodsPrice(v(R, "a"), v(R, "b")); });
    add("rank/getTodayRank.php", nobody, [this](const TPageRequest&) { return TodayRank(); });
    add("rank/getTodayShare.php", nobody,
        [this, v](const TPageRequest& R) { return TodayShare(v(R, "page"), v(R, "isfitst")); });
    add("rank/praiseRecord.php", QString(),
        [this, v](const TPageRequest& R) { return Praise(v(R, "a"), v(R, "b"), v(R, "c")); });
    // The client asks with a doubled "/" after the asset folder; both forms are served.
    for (const char* page : {"rank/shareMyHome_new.php", "/rank/shareMyHome_new.php"})
        add(page, QString(), [this](const TPageRequest& R) { return Share(R); });

    Pages.Add(
        QStringLiteral("/_dev/home"),
        [this](const TPageRequest& R) {
            // Takes the package name without its extension, such as "home1" or "public", and
            // replies with the raised version.
            const QString version = Bump(R.Query.value(QStringLiteral("bump")));
            return TPageReply::Text(version.isEmpty() ? QStringLiteral("unknown package")
                                                      : version);
        },
        true, true);
    Pages.Add(
        QStringLiteral("/_dev/home/state"),
        [this](const TPageRequest&) { return TPageReply::Json(QJsonDocument(StateJson())); }, true,
        true);
}

} // namespace devserver::home
