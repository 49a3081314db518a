// The home asset server's pages over loopback: prices, purchases and refunds on the shared
// ledger, stored layouts with their versions and limits, the package versions and the
// download list; and the checks of its seed file.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "common/homeText.h"
#include "devserver/dataFolder.h"
#include "devserver/home/homeData.h"
#include "devserver/home/homePages.h"
#include "devserver/tests/scriptedPeer.h"
#include "platform/net/httpClient.h"

using namespace devserver::home;

namespace {

// Server is a member, so each test constructs its own before SetUp runs, and SetUp ends the test
// early if the start failed. The helpers ask the running server for its port at each call.
class HomePages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Server.Started()) << Server.StartFault().toStdString(); }

    QString Url(const QString& Path)
    {
        return QStringLiteral("http://127.0.0.1:%1%2")
            .arg(Server.Port(QStringLiteral("web")))
            .arg(Path);
    }
    // The page's reply to a form of "name=value" fields.
    QString Post(const char* Page, const QStringList& Fields, int* Status = nullptr)
    {
        QList<THttpFormField> form;
        // The name is what stands before the first "=", and the value is everything after it, so a
        // value may hold "=" itself.
        for (const QString& f : Fields)
            form << THttpFormField{f.section(u'=', 0, 0), f.section(u'=', 1)};
        const THttpReply r = HttpPostForm(
            Url(QStringLiteral("/Pellory/myhome/") + QLatin1String(Page)), form, 2000, 2000);
        if (Status)
            *Status = r.Status;
        // The pages answer in GBK, so the body is decoded before it is compared with a QString.
        QStringDecoder gbk("GBK");
        return gbk(r.Body);
    }
    // Reads what the server holds through its control page rather than through the client's pages.
    // A body that is no JSON object gives an empty object here, and the checks built on it then
    // fail on their values.
    QJsonObject State()
    {
        const THttpReply r = HttpGet(Url(QStringLiteral("/_dev/home/state")), 2000, 2000);
        return QJsonDocument::fromJson(r.Body).object();
    }
    // An account missing from the ledger gives -1, which cannot be taken for an empty balance of
    // 0.
    double Gold(const char* Account)
    {
        return State()["ledger"].toObject().value(QLatin1String(Account)).toDouble(-1);
    }

    devserver::test::TServerFixture Server;
};

// A layout of stu3300's with goods Goods placed, as the client scrambles it.
QString HomeLayoutText(int Version, const QList<int>& Goods,
                       const QString& Account = QStringLiteral("stu3300"))
{
    // The header is version, number of lines and account, and the number includes the header
    // itself: version 1 with goods 2 and 3 gives "1~3~stu3300".
    QStringList lines{
        EncodeHomeText(QStringLiteral("%1~%2~%3").arg(Version).arg(Goods.size() + 1).arg(Account))};
    // The first and sixth fields are the position counted from 1, and the seventh is the goods
    // number by which a refund is later matched. Every line is scrambled by itself and only then
    // joined, so the line breaks stay readable.
    for (int i = 0; i < Goods.size(); ++i)
        lines << EncodeHomeText(
            QStringLiteral("%1~10~20~110.5~220~%2~%3~1").arg(i + 1).arg(i + 1).arg(Goods[i]));
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The steps share one balance and depend on their order. It starts at 120; goods 2 at 45 leave 75,
// and goods 3 at 12.5 are charged as 13 and leave 62. The two refused purchases that follow change
// nothing.
TEST_F(HomePages, GoodsAreBoughtFromTheLedgerAndRefundedForPlacedOnes)
{
    EXPECT_EQ(Post("getUserGold.php", {"a=stu3300"}), QStringLiteral("120"));
    EXPECT_EQ(Post("getGold.php", {"a=1", "b=2"}), QStringLiteral("45"));
    EXPECT_EQ(Post("getGold.php", {"a=1", "b=3"}), QStringLiteral("12.5"));
    EXPECT_EQ(Post("getGold.php", {"a=1", "b=99"}), QStringLiteral("error"));
    EXPECT_EQ(Post("buyGoods.php", {"a=1", "b=stu3300", "c=2"}), QStringLiteral("75~0"));
    EXPECT_EQ(Post("buyGoods.php", {"a=1", "b=stu3300", "c=3"}), QStringLiteral("62~0"))
        << "a decimal price is charged rounded up";
    EXPECT_EQ(Post("buyGoods.php", {"a=1", "b=stu3300", "c=5"}), QStringLiteral("-1~-1"));
    EXPECT_EQ(Post("buyGoods.php", {"a=1", "b=stu3300", "c=99"}), QStringLiteral("62~-1"));
    EXPECT_EQ(Gold("stu3300"), 62);

    // Only goods of the stored layout are refunded, each once.
    EXPECT_EQ(Post("addGold.php", {"a=1", "b=stu3300", "c=2"}), QStringLiteral("-1"));
    // The refund just before was refused although goods 2 had been bought, since no layout held
    // them yet. Storing goods 2 and 3 is what makes the next refunds possible.
    EXPECT_EQ(Post("inxinxi.php", {"a=stu3300", "b=1", "c=1", "d=" + HomeLayoutText(1, {2, 3})}),
              QStringLiteral("1"));
    EXPECT_EQ(Post("addGold.php", {"a=1", "b=stu3300", "c=2"}), QStringLiteral("102"))
        << "40 of 45 back: 0.9 of the price cut to a whole number";
    // The stored layout still lists goods 2, so it is the refund already given, not the layout,
    // that stops a second one.
    EXPECT_EQ(Post("addGold.php", {"a=1", "b=stu3300", "c=2"}), QStringLiteral("-1"));
    // 0.9 of 12.5 is 11.25, cut to 11, and 102 + 11 = 113. Goods 4 are not in the layout and give
    // nothing.
    EXPECT_EQ(Post("addGold.php", {"a=1", "b=stu3300", "c=3"}), QStringLiteral("113"));
    EXPECT_EQ(Post("addGold.php", {"a=1", "b=stu3300", "c=4"}), QStringLiteral("-1"));
    EXPECT_EQ(Gold("stu3300"), 113);
    EXPECT_EQ(Post("getUserGold.php", {"a=nobody"}), QStringLiteral("-1"));
}

TEST_F(HomePages, LayoutsAreStoredWithTheirVersions)
{
    // "null" means that nothing is stored for this account and home, which is a different answer
    // from "less". The download page sends an empty body in the same case.
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=0"}), QStringLiteral("null"));
    EXPECT_EQ(Post("downbuy.php", {"a=stu3300", "b=1"}), QString());
    const QString layout = HomeLayoutText(3, {1});
    EXPECT_EQ(Post("inxinxi.php", {"a=stu3300", "b=1", "c=3", "d=" + layout}), QStringLiteral("1"));
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=3"}), QStringLiteral("ok"));
    // A client that claims a newer version than the stored 3 is also "ok"; only a lower one is
    // told to fetch the layout.
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=4"}), QStringLiteral("ok"));
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=2"}), QStringLiteral("less"));
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=2", "c=3"}), QStringLiteral("null"));
    // The text comes back exactly as it was sent, still scrambled and with its line breaks.
    EXPECT_EQ(Post("downbuy.php", {"a=stu3300", "b=1"}), layout);
    EXPECT_EQ(Post("updbuy.php", {"a=stu3300", "b=1", "c=4", "d=" + HomeLayoutText(4, {})}),
              QStringLiteral("1"));
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=3"}), QStringLiteral("less"));

    // The seed's own layouts are other students'.
    const QJsonArray layouts = [this] {
        QJsonArray own;
        for (const QJsonValue& l : State()["layouts"].toArray()) {
            if (l["account"].toString() == u"stu3300")
                own.append(l);
        }
        return own;
    }();
    // One entry after two uploads shows that the update replaced the layout of this home and did
    // not add a second one.
    ASSERT_EQ(layouts.size(), 1);
    EXPECT_EQ(layouts[0]["version"].toInt(), 4);
    EXPECT_EQ(layouts[0]["lines"].toArray(), QJsonArray{"4~1~stu3300"}) << "shown decoded";

    // Too large, too long, or for an account the server lacks: refused, the stored one kept.
    const QString big(MaxLayoutBytes + 1, u'1');
    const QString many = QStringLiteral("1\r\n").repeated(MaxLayoutLines + 1);
    // Each form is refused with "0": one character over the size limit, one line over the line
    // limit, an unknown account, and a version that is no number.
    for (const QStringList& form : {QStringList{"a=stu3300", "b=1", "c=5", "d=" + big},
                                    QStringList{"a=stu3300", "b=1", "c=5", "d=" + many},
                                    QStringList{"a=nobody", "b=1", "c=5", "d=1"},
                                    QStringList{"a=stu3300", "b=1", "c=x", "d=1"}}) {
        int status = 0;
        EXPECT_EQ(Post("updbuy.php", form, &status), QStringLiteral("0")) << status;
    }
    // Had one of the refused forms with c=5 been stored for stu3300, a client holding 4 would be
    // told "less" here.
    EXPECT_EQ(Post("getbuyversion.php", {"a=stu3300", "b=1", "c=4"}), QStringLiteral("ok"));
}

TEST_F(HomePages, PackageVersionsAndTheDownloadList)
{
    EXPECT_EQ(Post("getHomeFileVersion.php", {"a=1", "b=1"}), QStringLiteral("less"));
    EXPECT_EQ(Post("getHomeFileVersion.php", {"a=1", "b=2"}), QStringLiteral("ok"));
    EXPECT_EQ(Post("getHomeFileVersion.php", {"a=-1", "b=2"}), QStringLiteral("less"));
    EXPECT_EQ(Post("getHomeFileVersion.php", {"a=-2", "b=1"}), QStringLiteral("ok"));
    const THttpReply list =
        HttpGet(Url(QStringLiteral("/Pellory/myhome/getDownLoadIp.php")), 2000, 2000);
    // The port is known only once the server runs, so the expected text is built from it. An entry
    // is address and port with a blank between them, and the same server is listed twice, joined
    // by "~".
    const QString self =
        QStringLiteral("127.0.0.1 %1").arg(Server.Port(QStringLiteral("download")));
    EXPECT_EQ(QString::fromLatin1(list.Body), self + u'~' + self);
}

// The refusal is bound to one account, so the server has to find the account in each page's own
// fields: a in getUserGold.php, b in buyGoods.php. Another account still buys, and getGold.php,
// which names no account, still answers.
TEST_F(HomePages, TheWebSwitchesApplyPerUserByTheAccountField)
{
    ASSERT_TRUE(Server.SetFault(QStringLiteral("web:refuse@stu3300")));
    int status = 0;
    Post("getUserGold.php", {"a=stu3300"}, &status);
    EXPECT_EQ(status, 503);
    Post("buyGoods.php", {"a=1", "b=stu3300", "c=2"}, &status);
    EXPECT_EQ(status, 503) << "named by b where a is the home";
    EXPECT_EQ(Post("buyGoods.php", {"a=1", "b=stu3400", "c=2"}, &status), QStringLiteral("155~0"));
    EXPECT_EQ(Post("getGold.php", {"a=1", "b=2"}, &status), QStringLiteral("45"));
}

TEST(HomeData, SeedFaultsNameTheFileAndLine)
{
    struct TCase {
        const char* Json;
        const char* Fault;
    };
    // Each case is a seed with one fault and a word its message must hold. A price in quotes is
    // not converted, and a price below 0 is refused because a negative result of Price stands for
    // goods not found. A "~" inside a download server is refused since the served list is joined
    // by that sign.
    const TCase cases[] = {
        {R"({"homes": [{"home": 1, "goods": [{"id": 1, "price": "9"}]}]})", "price"},
        {R"({"homes": [{"home": 1, "goods": [{"id": 1, "price": -1}]}]})", "price"},
        {R"({"homes": [{"home": 1, "goods": [{"id": 1, "price": 1}, {"id": 1, "price": 2}]}]})",
         "twice"},
        {R"({"packages": [{"package": 1, "version": 1}, {"package": 1, "version": 2}]})", "twice"},
        {R"({"downloadServers": ["a 1~b 2"]})", "~"},
        {R"({"colour": 1})", "unknown field"},
    };
    for (const TCase& c : cases) {
        try {
            ParseHomeData(QByteArray(c.Json), QStringLiteral("home.json"));
            // Reached only if the parser accepted the faulty seed; without it such a case would
            // pass unnoticed.
            ADD_FAILURE() << c.Json;
        } catch (const devserver::EDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Fault), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("home.json"), std::string::npos) << e.what();
        }
    }
    const THomeData d =
        ParseHomeData(R"({"homes": [{"home": 2, "goods": [{"id": 4, "price": 99.5}]}]})",
                      QStringLiteral("home.json"));
    EXPECT_EQ(d.Price(2, 4), 99.5);
    // Prices belong to a home: goods 4 exist in home 2 only, so asking for them in home 1 gives a
    // negative price.
    EXPECT_LT(d.Price(1, 4), 0);
}

} // namespace

namespace {

class HomeRankPages : public HomePages {
protected:
    QString Get(const QString& PathAndQuery)
    {
        const THttpReply r =
            HttpGet(Url(QStringLiteral("/Pellory/myhome/") + PathAndQuery), 2000, 2000);
        QStringDecoder gbk("GBK");
        // A failed request gives "failed", so it cannot be mistaken for a page with an empty body.
        return r.Ok ? QString(gbk(r.Body)) : QStringLiteral("failed");
    }
    // The path starts with "/" after a prefix that ends with one, so the request goes out with
    // "//rank". Name and school are encoded, as they may hold "&", "=" or Chinese characters;
    // Account is sent as it is and must be plain.
    QString Share(const QString& Account, int Home, const QString& Name = QStringLiteral("n"))
    {
        // Joined, not arg-filled: an encoded value holds "%" marks of its own.
        return Get(QStringLiteral("/rank/shareMyHome_new.php?a=") + Account +
                   QStringLiteral("&b=") + EncodeQueryValue(Name) + QStringLiteral("&c=3&d=1&e=") +
                   EncodeQueryValue(QStringLiteral("实验小学")) + QStringLiteral("&f=") +
                   QString::number(Home) + QStringLiteral("&g=3"));
    }
};

TEST_F(HomeRankPages, TheSeedsRankingAndSharePages)
{
    const QStringList rank = Get(QStringLiteral("rank/getTodayRank.php")).split(u'~');
    ASSERT_EQ(rank.size(), 5);
    // Entries are joined by "~" and their fields by "^". Field 5 is copied from the reply itself,
    // so the entry is checked in every field but that one.
    EXPECT_EQ(rank[0], QStringLiteral("idle02^小红^育才小学^2级^15^") +
                           rank[0].section(u'^', 5, 5) + QStringLiteral("^1"));
    EXPECT_EQ(rank[1].section(u'^', 0, 0), QStringLiteral("idle01"));
    EXPECT_EQ(rank[4].section(u'^', 4, 4), QStringLiteral("3"));

    const QStringList first =
        Get(QStringLiteral("rank/getTodayShare.php?page=1&isfitst=0")).split(u'~');
    // The first page has a heading and 9 shares. The heading "13`2" gives 13 shares on 2 pages, so
    // the second page, asked for with isfitst=1 and sent without a heading, holds the other 4.
    ASSERT_EQ(first.size(), 10);
    EXPECT_EQ(first[0], QStringLiteral("13`2"));
    EXPECT_EQ(first[1].section(u'^', 0, 0), QStringLiteral("idle10")); // the newest first
    const QStringList second =
        Get(QStringLiteral("rank/getTodayShare.php?page=2&isfitst=1")).split(u'~');
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[3].section(u'^', 0, 0), QStringLiteral("idle01"));
    EXPECT_TRUE(second.join(u'~').contains(QStringLiteral("bad/name^")));
}

TEST_F(HomeRankPages, OneFlowerAViewerAHomeAndADay)
{
    // An accepted flower is answered with the home's new total, 13 and then 14. A second one from
    // the same viewer gives "0", and a home not shared or an unknown viewer gives "-1". Only the
    // two accepted ones are recorded.
    EXPECT_EQ(Post("rank/praiseRecord.php", {"a=stu3300", "b=1", "c=idle01"}),
              QStringLiteral("13"));
    EXPECT_EQ(Post("rank/praiseRecord.php", {"a=stu3300", "b=1", "c=idle01"}), QStringLiteral("0"));
    EXPECT_EQ(Post("rank/praiseRecord.php", {"a=stu2500", "b=1", "c=idle01"}),
              QStringLiteral("14"));
    EXPECT_EQ(Post("rank/praiseRecord.php", {"a=stu3300", "b=2", "c=idle01"}),
              QStringLiteral("-1")); // that home is not shared
    EXPECT_EQ(Post("rank/praiseRecord.php", {"a=nobody", "b=1", "c=idle02"}), QStringLiteral("-1"));
    EXPECT_EQ(State()["praises"].toArray().size(), 2);
}

TEST_F(HomeRankPages, ASharePaysOnceAndIsListedFirst)
{
    const double gold = Gold("stu3300");
    // Sent without encoding, this name would end at "&" and add a second g field. Read back whole
    // further down, it shows that the value survives the trip.
    EXPECT_EQ(Share(QStringLiteral("stu3300"), 2, QStringLiteral("a&g=0")), QStringLiteral("ok"));
    EXPECT_EQ(Gold("stu3300"), gold - 10);
    EXPECT_EQ(Share(QStringLiteral("stu3300"), 2), QStringLiteral("repeat"));
    EXPECT_EQ(Gold("stu3300"), gold - 10);
    // The same page without the doubled "/".
    EXPECT_EQ(Get(QStringLiteral("rank/shareMyHome_new.php?a=stu3300&b=n&c=3&d=1&e=s&f=2&g=0")),
              QStringLiteral("repeat"));
    const QJsonArray shares = State()["shares"].toArray();
    const QJsonObject last = shares.last().toObject();
    EXPECT_EQ(last["name"].toString(), QStringLiteral("a&g=0"));
    EXPECT_EQ(last["school"].toString(), QStringLiteral("实验小学"));
    EXPECT_EQ(last["scope"].toInt(), 3);
    EXPECT_EQ(Get(QStringLiteral("rank/getTodayShare.php?page=1&isfitst=0"))
                  .section(u'~', 1, 1)
                  .section(u'^', 0, 1),
              QStringLiteral("stu3300^a&g=0"));
    EXPECT_EQ(Share(QStringLiteral("nobody"), 1), QStringLiteral("error"));
    EXPECT_EQ(Share(QStringLiteral("stu3300"), 0), QStringLiteral("error"));

    // Too little gold: spend stu3300's down below the price.
    int guard = 0;
    QString reply;
    // Homes start at 3 because home 2 is already shared, and each turn takes a new one so that
    // "repeat" does not end the loop. From 120 gold, home 2 leaves 110, homes 3 to 13 use it up
    // and home 14 is refused. The guard ends the loop after 100 shares if the server never
    // refuses.
    for (int home = 3; guard < 100; ++home, ++guard) {
        reply = Share(QStringLiteral("stu3300"), home);
        if (reply != QLatin1String("ok"))
            break;
    }
    EXPECT_EQ(reply, QStringLiteral("buzu"));
    EXPECT_LT(Gold("stu3300"), 10);
    EXPECT_GE(Gold("stu3300"), 0);
}

} // namespace
