#pragma once
// The home's web pages on the home asset server: the gold of each user, the price of each
// goods, the stored layouts with their versions, the versions of the picture packages and the
// list of download servers. Every call blocks the calling (UI) thread, bounded by a 5000 ms
// connect and a 5000 ms silence time-out, and reads the reply as GBK text of at most 1 MB.

#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/net/httpClient.h"

// What every home frame of one program shares; the owner of the home frames holds it and
// hands it to each.
struct THomeShared {
    QStringList DownLoadIpList;             // download servers, each "address port"
    bool DownLoadIpFetched = false;         // the list was fetched during this run
    int32_t DownLoadIpIndex = -1;           // the server chosen in the list
    QStringList DownloadedLayoutFiles;      // the layout files downloads wrote during this run
    std::atomic<bool> ScenePainting{false}; // a scene is being painted
};

// How a purchase reply reads.
struct TPurchaseReply {
    enum TKind { NotEnoughGold, Failed, Bought };
    TKind Kind = Failed;
    double Gold = 0; // the user's gold after a purchase
};

// Reads a "buyGoods.php" reply ("gold~code"): a first field "-1" or empty means the gold did
// not suffice; else a second field "-1" or empty means the purchase failed; else a second
// field below zero means the gold did not suffice; else the goods is bought and the first
// field is the gold left. A field that is no number fails the purchase.
TPurchaseReply ReadPurchaseReply(const QString& Text);
// Reads an "addGold.php" reply: true, with Gold the user's gold after the refund, only for a
// whole number of 0 or more (blanks round it ignored); "-1", "error" or anything else is no
// refund.
bool ReadRefundReply(const QString& Text, QString& Gold);
// The download servers of a "getDownLoadIp.php" reply: its "~"-separated entries trimmed,
// empty ones left out.
QStringList ReadDownloadList(const QString& Text);
// A decimal number of a reply; "." and "," both separate the decimals.
bool ReadHomeNumber(const QString& Text, double& Value);
// A number as this program writes it: "." before the decimals, up to 15 significant digits.
QString WriteHomeNumber(double Value);

class THomeServices {
public:
    using THttpPostForm =
        std::function<THttpReply(const QString& Url, const QList<THttpFormField>& Fields,
                                 int32_t ConnectTimeout, int32_t ReadTimeout)>;
    using THttpGet =
        std::function<THttpReply(const QString& Url, int32_t ConnectTimeout, int32_t ReadTimeout)>;

    // Post and Get make the requests (the platform's client when none is given).
    explicit THomeServices(THomeShared& Shared, THttpPostForm Post = {}, THttpGet Get = {});

    QString ServerLink;           // the home asset base, ending in "/Pellory/myhome/"
    QString selfUserName;         // account of the signed-in user
    QString viewUserName;         // account of the user whose home is shown
    int32_t currentHomeId = 1;    // the home shown, from 1
    int32_t HasBuyingVersion = 0; // version of the shown layout

    THomeShared& Shared() const { return FShared; }

    // "null", "less" or "ok" for the stored layout of home HomeNo; empty when unreachable.
    QString GetVersion(int32_t HomeNo);
    // "less" when the local package (home HomeNo, -1 the shared one) of PackageVersion is
    // outdated; empty on failure.
    QString GetHomeFileVersion(int32_t HomeNo, int32_t PackageVersion);
    // Writes the stored layout of HomeNo to LayoutFile (the reply and one line break; empty
    // when the request fails) and records the file's name.
    void DownBuyData(int32_t HomeNo, const QString& LayoutFile);
    // Uploads a first layout (its lines, each followed by CR LF); the reply, empty on failure.
    QString InsertBuyData(int32_t HomeNo, const QStringList& Lines);
    // Uploads a layout over a stored one; "1" when stored, empty on failure.
    QString updateBuyData(int32_t HomeNo, const QStringList& Lines);
    // Buys GoodsId for home HomeNo; the reply (ReadPurchaseReply), "error" on failure.
    QString NetOfGold(int32_t HomeNo, const QString& GoodsId);
    // The refund for a deleted goods: the gold after it, "-1" refused, "error" on failure.
    QString addUserGold(int32_t HomeNo, const QString& GoodsId);
    // Fills the shared download-server list once per run; the reply (the list joined by "~"
    // once fetched), "error" on failure, which leaves the list unfetched.
    QString GetDownLoadIp();
    // The signed-in user's gold ("0" for a negative reply), "error" on failure or a reply
    // that is no whole number.
    QString getUserGold();
    // The price of GoodsId in the shown home, or "error".
    QString GetGoodsGold(const QString& GoodsId);

    // Posts Fields to page Page (after ServerLink); Text is the reply, false when the request
    // failed.
    bool post(const QString& Page, const QList<THttpFormField>& Fields, QString& Text);
    bool get(const QString& Page, QString& Text);
    // The request functions, for the frames a home frame's owner makes alongside it.
    const THttpPostForm& PostFunction() const { return FPost; }
    const THttpGet& GetFunction() const { return FGet; }

private:
    THomeShared& FShared;
    THttpPostForm FPost;
    THttpGet FGet;
};

// The requests a home's frames make: Post and Get as THomeServices takes them (the platform's
// client when empty). Tests and benchmarks hand in scripted pages.
struct THomeRequests {
    THomeServices::THttpPostForm Post;
    THomeServices::THttpGet Get;
};
