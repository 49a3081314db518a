// The home road: the home's services, made in the test process with the settings the local
// platform server wrote, against the server program for a seeded student: the gold read, a
// goods priced, bought and refunded on the server's ledger, a layout stored, its version
// checked and downloaded back; the malformed replies of a canned page and a refused page
// answered with the home's failures.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "client/user/homeServices.h"
#include "common/homeText.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/support/homeRoad.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

// Adds direct reads of the server's control pages to the home fixture. Expectations about gold can
// then be checked against the server's own ledger, and not only against the reply of the service
// under test.
class HomeRoad : public THomeRoad {
protected:
    bool Control(const QString& PathAndQuery) { return Server.Control(PathAndQuery).first == 200; }
    // Gives -1 when the state reply can't be parsed or holds no number for Account, so a missing
    // account can't pass for an empty balance of 0.
    double Ledger(const char* Account)
    {
        const QJsonObject state =
            QJsonDocument::fromJson(Server.Control(QStringLiteral("/_dev/home/state")).second)
                .object();
        return state.value(QStringLiteral("ledger"))
            .toObject()
            .value(QLatin1String(Account))
            .toDouble(-1);
    }
};

TEST_F(HomeRoad, ASeededStudentBuysPlacesSavesAndGetsARefund)
{
    EXPECT_EQ(Services.getUserGold(), QStringLiteral("120"));
    EXPECT_EQ(Services.GetGoodsGold(QStringLiteral("2")), QStringLiteral("45"));
    // The seeded 120 less the price of 45 leaves 75, expected both in the reply and on the ledger.
    const TPurchaseReply bought = ReadPurchaseReply(Services.NetOfGold(1, QStringLiteral("2")));
    EXPECT_EQ(bought.Kind, TPurchaseReply::Bought);
    EXPECT_EQ(bought.Gold, 75);
    EXPECT_EQ(Ledger("stu3300"), 75) << "the ledger falls by the price";

    // The layout of the home with the goods placed, as a save writes it.
    EXPECT_EQ(Services.GetVersion(1), QStringLiteral("null"));
    // The layout is inserted while this is 1. The check then answers "ok" at 1 and "less" once the
    // local value drops to 0.
    Services.HasBuyingVersion = 1;
    // Each line is encoded on its own, and the same encoded lines are compared with the download
    // below, so the text must come back still encoded.
    const QStringList lines{EncodeHomeText(QStringLiteral("1~2~stu3300")),
                            EncodeHomeText(QStringLiteral("1~10.5~20~110.5~220~1~2~1"))};
    Services.InsertBuyData(1, lines);
    EXPECT_EQ(Services.GetVersion(1), QStringLiteral("ok"));
    Services.HasBuyingVersion = 0;
    EXPECT_EQ(Services.GetVersion(1), QStringLiteral("less"));
    Services.HasBuyingVersion = 2;
    EXPECT_EQ(Services.updateBuyData(1, lines), QStringLiteral("1"));
    const QString file = Install.File(QStringLiteral("item1-stu3300.txt"));
    Services.DownBuyData(1, file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Two lines L1 and L2 are expected as L1, CRLF, L2, CRLF, CRLF.
    EXPECT_EQ(QString::fromLatin1(f.readAll()),
              lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n"))
        << "the stored lines, each with its line break, and the download's own";
    EXPECT_EQ(Shared.DownloadedLayoutFiles, QStringList{file});

    // Deleting the placed goods gives back 0.9 of its price.
    EXPECT_EQ(Services.addUserGold(1, QStringLiteral("2")), QStringLiteral("115"));
    EXPECT_EQ(Ledger("stu3300"), 115);
    // The goods were bought once and have been given back, so a second refund is answered -1.
    EXPECT_EQ(Services.addUserGold(1, QStringLiteral("2")), QStringLiteral("-1"));

    // The download list: the running download server twice.
    EXPECT_NE(Services.GetDownLoadIp(), QStringLiteral("error"));
    // Fatal, because the entry is indexed next.
    ASSERT_EQ(Shared.DownLoadIpList.size(), 2);
    EXPECT_EQ(Shared.DownLoadIpList[0],
              QStringLiteral("%1 %2").arg(Server.Settings().UpdateHost,
                                          QString::number(Server.Settings().DownloadPort)));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}

TEST_F(HomeRoad, MalformedRepliesReadAsTheirFailures)
{
    struct TCase {
        const char* Page;
        const char* Reply;
        std::function<void(THomeServices&)> Check;
    };
    const TCase cases[] = {
        {"buyGoods.php", "-1",
         [](THomeServices& S) {
             // A bare -1 in place of the gold means too little gold.
             EXPECT_EQ(ReadPurchaseReply(S.NetOfGold(1, QStringLiteral("2"))).Kind,
                       TPurchaseReply::NotEnoughGold);
         }},
        {"buyGoods.php", "120~-3",
         [](THomeServices& S) {
             // With a gold value in front, the second field decides: -3 is too little gold, while
             // -1 in the same place is a general failure.
             EXPECT_EQ(ReadPurchaseReply(S.NetOfGold(1, QStringLiteral("2"))).Kind,
                       TPurchaseReply::NotEnoughGold);
         }},
        {"buyGoods.php", "120~-1",
         [](THomeServices& S) {
             EXPECT_EQ(ReadPurchaseReply(S.NetOfGold(1, QStringLiteral("2"))).Kind,
                       TPurchaseReply::Failed);
         }},
        {"getUserGold.php", "-5",
         [](THomeServices& S) { EXPECT_EQ(S.getUserGold(), QStringLiteral("0")); }},
        {"getUserGold.php", "abc",
         [](THomeServices& S) {
             // Text that is no number gives the error word and the network message, unlike the
             // negative number above, which reads as 0.
             EXPECT_EQ(S.getUserGold(), QStringLiteral("error"));
             EXPECT_EQ(MessageRecorder()->Texts(),
                       QStringList{QStringLiteral("网络中断，请重新连接。")});
         }},
        {"getDownLoadIp.php", "127.0.0.9 3000~",
         [](THomeServices& S) {
             // The closing ~ must not add an empty second entry to the list.
             S.GetDownLoadIp();
             EXPECT_EQ(S.Shared().DownLoadIpList, QStringList{QStringLiteral("127.0.0.9 3000")});
         }},
    };
    for (const TCase& c : cases) {
        const QString page = QStringLiteral("/Pellory/myhome/") + QLatin1String(c.Page);
        // Both values go into one arg call, which fills the places in a single pass, so a percent
        // sign in the encoded reply can't be taken for another place.
        ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=%1&text=%2")
                                .arg(page, EncodeQueryValue(QLatin1String(c.Reply)))));
        // Emptied for each case, since a check may compare the whole list of messages.
        MessageRecorder()->Clear();
        // Each case gets fresh shared data and services, so a download list or gold value from an
        // earlier case can't satisfy a later check. The link and the user names alone are taken
        // over from the fixture.
        THomeShared shared;
        THomeServices services(shared);
        services.ServerLink = Services.ServerLink;
        services.selfUserName = Services.selfUserName;
        services.viewUserName = Services.viewUserName;
        SCOPED_TRACE(std::string(c.Page) + " answering " + c.Reply);
        c.Check(services);
        // The canned reply is taken off before the next case. The checks use EXPECT, so a failed
        // one still reaches this line.
        ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?clear=") + page));
    }
    EXPECT_EQ(Ledger("stu3300"), 120) << "no canned reply touched the ledger";
}

TEST_F(HomeRoad, ARefusedServerGivesTheHomesFailureMessages)
{
    // The refusal is set for this student's web requests; the control pages used below must still
    // answer.
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=web:refuse@stu3300")));
    EXPECT_EQ(Services.getUserGold(), QStringLiteral("error"));
    EXPECT_EQ(Services.NetOfGold(1, QStringLiteral("2")), QStringLiteral("error"));
    EXPECT_EQ(Services.GetVersion(1), QString());
    Services.InsertBuyData(1, {QStringLiteral("1")});
    EXPECT_EQ(Services.updateBuyData(1, {QStringLiteral("1")}), QString());
    const QString down = QStringLiteral("网络中断，请重新连接。");
    // Five calls leave four messages, so one of them fails without telling the user. The
    // comparison covers their order too.
    EXPECT_EQ(Messages(), (QStringList{down, down, QStringLiteral("上传失败，请检查网络是否通畅"),
                                       QStringLiteral("下载失败，请检查网络")}));
    EXPECT_EQ(Ledger("stu3300"), 120);
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?clear=all")));
    // The same services object recovers once the fault is cleared, without being made again.
    EXPECT_EQ(Services.getUserGold(), QStringLiteral("120"));
}

} // namespace
