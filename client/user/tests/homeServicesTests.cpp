// The home's web pages as the home frame calls them: the fields in their order, the replies
// read, the failures shown; against a scripted page table and, for an unreachable server, the
// platform's own client.
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "client/user/homeServices.h"
#include "common/homeText.h"
#include "platform/ui/messageBox.h"

namespace {

TEST(HomePurchaseReply, ReadsTheTwoFieldsInOrder)
{
    struct TCase {
        const char* Reply;
        TPurchaseReply::TKind Kind;
        double Gold;
    };
    using K = TPurchaseReply;
    // The first field is judged first: -1 or empty means not enough gold, whatever follows, so
    // "-1" needs no second field. After that, a second field of 0 is a purchase, -3 is again not
    // enough gold, and -1, empty, absent or unreadable is a failure. Gold is filled for a purchase
    // and is 0 otherwise.
    const TCase cases[] = {
        {"-1", K::NotEnoughGold, 0},    {"-1~0", K::NotEnoughGold, 0},
        {"-1~-1", K::NotEnoughGold, 0}, {"~0", K::NotEnoughGold, 0},
        {"120~-1", K::Failed, 0},       {"120~", K::Failed, 0},
        {"120", K::Failed, 0},          {"120~-3", K::NotEnoughGold, 0},
        {"120~0", K::Bought, 120},      {" 87.5 ~ 0 ", K::Bought, 87.5},
        {"87,5~0", K::Bought, 87.5},    {"error", K::Failed, 0},
        {"abc~0", K::Failed, 0},        {"120~x", K::Failed, 0},
        {"", K::NotEnoughGold, 0},
    };
    for (const TCase& c : cases) {
        const TPurchaseReply r = ReadPurchaseReply(QString::fromLatin1(c.Reply));
        EXPECT_EQ(r.Kind, c.Kind) << c.Reply;
        EXPECT_EQ(r.Gold, c.Gold) << c.Reply;
    }
}

TEST(HomeRefundReply, OnlyAWholeNumberOfZeroOrMoreIsARefund)
{
    const struct {
        const char* Reply;
        // Blanks and line breaks around the number are dropped, so " 0\r\n" is a refund of 0. A
        // sign, a fraction or a blank inside the text makes it no refund.
        const char* Gold; // none: no refund
    } cases[] = {{"169", "169"}, {" 0\r\n", "0"},   {"-1", nullptr}, {"error", nullptr},
                 {"", nullptr},  {"12.5", nullptr}, {"+3", nullptr}, {"1 2", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        // A starting value that no reply contains, to show that a refused reply leaves the
        // caller's text untouched.
        QString gold = QStringLiteral("kept");
        EXPECT_EQ(ReadRefundReply(QString::fromLatin1(c.Reply), gold), c.Gold != nullptr);
        EXPECT_EQ(gold, c.Gold ? QString::fromLatin1(c.Gold) : QStringLiteral("kept"));
    }
}

TEST(HomeNumbers, AreWrittenWithAPointAndReadWithEitherSeparator)
{
    EXPECT_EQ(WriteHomeNumber(12.5), QStringLiteral("12.5"));
    // The single nearest 0.1 is not the double nearest 0.1; widened and written with 15
    // significant digits, it shows the difference.
    EXPECT_EQ(WriteHomeNumber(double(0.1f)), QStringLiteral("0.100000001490116"));
    EXPECT_EQ(WriteHomeNumber(-3), QStringLiteral("-3"));
    double v = 0;
    EXPECT_TRUE(ReadHomeNumber(QStringLiteral(" 3,25 "), v));
    EXPECT_EQ(v, 3.25);
    EXPECT_TRUE(ReadHomeNumber(QStringLiteral("3.25"), v));
    EXPECT_EQ(v, 3.25);
    // Qt's own conversion accepts "inf", so the reader has to refuse it separately.
    EXPECT_FALSE(ReadHomeNumber(QStringLiteral("inf"), v));
    EXPECT_FALSE(ReadHomeNumber(QString(), v));
}

TEST(HomeDownloadList, KeepsEveryEntryButEmptyOnes)
{
    EXPECT_EQ(ReadDownloadList(QStringLiteral(" 1.2.3.4 3000 ~5.6.7.8 3001~")),
              (QStringList{QStringLiteral("1.2.3.4 3000"), QStringLiteral("5.6.7.8 3001")}));
    // Entries are trimmed before the empty ones are dropped, so a lone blank between separators
    // does not count as an entry.
    EXPECT_EQ(ReadDownloadList(QStringLiteral("~~ ~")), QStringList());
}

// One request as the scripted pages saw it.
struct TAsked {
    QString Url;
    QList<THttpFormField> Fields; // empty for a GET
    bool Get = false;
};

// Answers by page name (the last part of the address); records every request.
class THomePageTable {
public:
    QMap<QString, QString> Replies; // page → reply (sent in GBK); a missing page fails
    QList<TAsked> Asked;

    THomeServices::THttpPostForm Post()
    {
        // The function keeps a pointer to this table, which must outlive the services using it.
        // Replies are looked up at call time, so a test may change them after the services are
        // built.
        return [this](const QString& Url, const QList<THttpFormField>& Fields, int32_t Connect,
                      int32_t Read) {
            // Checked here so that every form sent through the table must carry both time limits
            // of 5000.
            EXPECT_EQ(Connect, 5000);
            EXPECT_EQ(Read, 5000);
            Asked << TAsked{Url, Fields, false};
            return answer(Url);
        };
    }
    THomeServices::THttpGet Get()
    {
        return [this](const QString& Url, int32_t, int32_t) {
            Asked << TAsked{Url, {}, true};
            return answer(Url);
        };
    }
    // The last request's fields as "name=value" texts.
    QStringList LastFields() const
    {
        // Needs at least one recorded request, because last() on an empty list is invalid.
        QStringList out;
        for (const THttpFormField& f : Asked.last().Fields)
            out << f.Name + u'=' + f.Value;
        return out;
    }

private:
    THttpReply answer(const QString& Url) const
    {
        THttpReply r;
        // Takes the text after the last slash, so ".../myhome/getGold.php" looks up "getGold.php".
        // A query would stay part of the name.
        const auto it = Replies.constFind(Url.section(u'/', -1));
        if (it == Replies.constEnd()) {
            r.Error = QStringLiteral("no page");
            return r;
        }
        // The services must decode the body from GBK; handing over the text in another encoding
        // would hide a wrong decoding.
        QStringEncoder gbk("GBK");
        r.Ok = true;
        r.Status = 200;
        r.Body = gbk(*it);
        return r;
    }
};

class HomeServices : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // The closing slash is needed: the expected addresses are this text with the page name put
        // straight behind it.
        Services.ServerLink = QStringLiteral("http://asset.host:8080/Pellory/myhome/");
        // The two user names differ so the field checks can tell which one a page receives:
        // getUserGold.php gets stu3300, while the purchase and version pages get stu3350.
        Services.selfUserName = QStringLiteral("stu3300");
        Services.viewUserName = QStringLiteral("stu3350");
        Services.currentHomeId = 2;
        Services.HasBuyingVersion = 4;
    }
    void TearDown() override { MessageRecorder()->Clear(); }
    QStringList Messages() const { return MessageRecorder()->Texts(); }

    THomePageTable Pages;
    THomeShared Shared;
    // Declared last because it is built from Shared and from functions pointing into Pages.
    // Members are created in this order and destroyed in reverse, so both exist for as long as it
    // does.
    THomeServices Services{Shared, Pages.Post(), Pages.Get()};
};

TEST_F(HomeServices, EveryPageGetsItsFieldsInOrder)
{
    // Every page answers "1", which getUserGold also reads as a valid number, so no call here has
    // cause to show a message.
    for (const char* page :
         {"getbuyversion.php", "getHomeFileVersion.php", "inxinxi.php", "updbuy.php",
          "buyGoods.php", "addGold.php", "getUserGold.php", "getGold.php"})
        Pages.Replies.insert(QString::fromLatin1(page), QStringLiteral("1"));
    struct TCase {
        std::function<void()> Call;
        const char* Page;
        QStringList Fields;
    };
    // Sent as one field with a line break after every line, the last included: "123\r\n456\r\n".
    const QStringList lines{QStringLiteral("123"), QStringLiteral("456")};
    const TCase cases[] = {
        {[&] { Services.GetVersion(3); }, "getbuyversion.php", {"a=stu3350", "b=3", "c=4"}},
        {[&] { Services.GetHomeFileVersion(-1, 17); }, "getHomeFileVersion.php", {"a=-1", "b=17"}},
        {[&] { Services.InsertBuyData(3, lines); },
         "inxinxi.php",
         {"a=stu3350", "b=3", "c=4", "d=123\r\n456\r\n"}},
        {[&] { Services.updateBuyData(3, lines); },
         "updbuy.php",
         {"a=stu3350", "b=3", "c=4", "d=123\r\n456\r\n"}},
        {[&] { Services.NetOfGold(3, QStringLiteral("12")); },
         "buyGoods.php",
         {"a=3", "b=stu3350", "c=12"}},
        {[&] { Services.addUserGold(3, QStringLiteral("12")); },
         "addGold.php",
         {"a=3", "b=stu3350", "c=12"}},
        {[&] { Services.getUserGold(); }, "getUserGold.php", {"a=stu3300"}},
        {[&] { Services.GetGoodsGold(QStringLiteral("12")); }, "getGold.php", {"a=2", "b=12"}},
    };
    for (const TCase& c : cases) {
        c.Call();
        // Stops the test before last() would be called on an empty list.
        ASSERT_FALSE(Pages.Asked.isEmpty());
        EXPECT_EQ(Pages.Asked.last().Url, Services.ServerLink + QString::fromLatin1(c.Page));
        EXPECT_FALSE(Pages.Asked.last().Get);
        EXPECT_EQ(Pages.LastFields(), c.Fields) << c.Page;
    }
    EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(HomeServices, RepliesComeBackAsTheyAreAndFailuresAsTheOperationSays)
{
    Pages.Replies.insert(QStringLiteral("getbuyversion.php"), QStringLiteral("less"));
    Pages.Replies.insert(QStringLiteral("buyGoods.php"), QStringLiteral("98~0"));
    Pages.Replies.insert(QStringLiteral("getGold.php"), QStringLiteral("12.5"));
    EXPECT_EQ(Services.GetVersion(1), QStringLiteral("less"));
    EXPECT_EQ(Services.NetOfGold(1, QStringLiteral("3")), QStringLiteral("98~0"));
    EXPECT_EQ(Services.GetGoodsGold(QStringLiteral("3")), QStringLiteral("12.5"));
    EXPECT_TRUE(Messages().isEmpty());

    // From here every page fails, as no name is found in the table.
    Pages.Replies.clear();
    EXPECT_EQ(Services.GetVersion(1), QString());
    EXPECT_EQ(Services.GetHomeFileVersion(1, 1), QString());
    EXPECT_TRUE(Messages().isEmpty()) << "the version pages fail silently";
    const QString down = QStringLiteral("网络中断，请重新连接。");
    // The four gold operations answer "error" and show the same message, whereas the two that send
    // buy data answer with an empty text and have a message each.
    EXPECT_EQ(Services.NetOfGold(1, QStringLiteral("3")), QStringLiteral("error"));
    EXPECT_EQ(Services.addUserGold(1, QStringLiteral("3")), QStringLiteral("error"));
    EXPECT_EQ(Services.GetGoodsGold(QStringLiteral("3")), QStringLiteral("error"));
    EXPECT_EQ(Services.getUserGold(), QStringLiteral("error"));
    EXPECT_EQ(Services.InsertBuyData(1, {}), QString());
    EXPECT_EQ(Services.updateBuyData(1, {}), QString());
    // The recorder holds the messages in call order, so this list also ties each text to its
    // operation.
    EXPECT_EQ(Messages(),
              (QStringList{down, down, down, down, QStringLiteral("上传失败，请检查网络是否通畅"),
                           QStringLiteral("下载失败，请检查网络")}));
}

TEST_F(HomeServices, UserGoldBelowZeroIsZeroAndANonNumberAFailure)
{
    struct TCase {
        const char* Reply;
        const char* Result;
        bool Message;
    };
    // The result is the number written anew, not the reply's text: "+7" becomes "7" and "-0"
    // becomes "0". A fraction or an empty reply is a failure with a message, not a gold of 0.
    const TCase cases[] = {
        {"230", "230", false}, {" 7\r\n", "7", false}, {"-5", "0", false},      {"-0", "0", false},
        {"+7", "7", false},    {"abc", "error", true}, {"12.5", "error", true}, {"", "error", true},
    };
    for (const TCase& c : cases) {
        MessageRecorder()->Clear();
        Pages.Replies.insert(QStringLiteral("getUserGold.php"), QString::fromLatin1(c.Reply));
        EXPECT_EQ(Services.getUserGold(), QString::fromLatin1(c.Result)) << c.Reply;
        EXPECT_EQ(Messages(),
                  c.Message ? QStringList{QStringLiteral("网络中断，请重新连接。")} : QStringList())
            << c.Reply;
    }
}

TEST_F(HomeServices, TheDownloadListIsFetchedOncePerSharedState)
{
    Pages.Replies.insert(QStringLiteral("getDownLoadIp.php"),
                         QStringLiteral("127.0.0.1 3000~127.0.0.2 3000~"));
    // The first call returns the page's text as it came, with the closing "~". Later calls build
    // the text from the shared list, so it ends without one.
    EXPECT_EQ(Services.GetDownLoadIp(), QStringLiteral("127.0.0.1 3000~127.0.0.2 3000~"));
    EXPECT_TRUE(Pages.Asked.last().Get);
    EXPECT_EQ(Shared.DownLoadIpList,
              (QStringList{QStringLiteral("127.0.0.1 3000"), QStringLiteral("127.0.0.2 3000")}));
    EXPECT_TRUE(Shared.DownLoadIpFetched);
    // A second frame of the same program asks nothing.
    THomeServices other(Shared, Pages.Post(), Pages.Get());
    other.ServerLink = Services.ServerLink;
    EXPECT_EQ(other.GetDownLoadIp(), QStringLiteral("127.0.0.1 3000~127.0.0.2 3000"));
    // Both services record their requests in the same Pages, so a size of 1 proves the second made
    // none.
    EXPECT_EQ(Pages.Asked.size(), 1);

    // A failure leaves another program's list unfetched, to be asked again.
    THomeShared fresh;
    THomeServices failing(fresh, Pages.Post(), Pages.Get());
    // Works on the services already built, because their functions read the table when they are
    // called.
    Pages.Replies.clear();
    EXPECT_EQ(failing.GetDownLoadIp(), QStringLiteral("error"));
    // Setting the flag on a failure would leave the program with an empty list and no second
    // attempt.
    EXPECT_FALSE(fresh.DownLoadIpFetched);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("网络中断，请重新连接。")});
}

TEST_F(HomeServices, DownBuyDataWritesTheReplyWithALineBreakOrAnEmptyFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("item2-stu3350.txt"));
    const QString layout = EncodeHomeText(QStringLiteral("1~1~stu3350"));
    Pages.Replies.insert(QStringLiteral("downbuy.php"), layout);
    Services.DownBuyData(2, file);
    EXPECT_EQ(Pages.LastFields(), (QStringList{"a=stu3350", "b=2"}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The line break is added by DownBuyData; the reply itself has none.
    EXPECT_EQ(f.readAll(), layout.toLatin1() + "\r\n");
    f.close();
    Services.DownBuyData(2, file);
    // The same path was downloaded twice, and the shared list must not name it again.
    EXPECT_EQ(Shared.DownloadedLayoutFiles, QStringList{file}) << "named once";

    Pages.Replies.clear();
    Services.DownBuyData(2, file);
    // A failed download empties the file instead of leaving the earlier layout, so old goods
    // cannot be taken for the current ones.
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("下载失败，请检查网络")});
    MessageRecorder()->Clear();
    // Two failures in one call: the page is still absent, which gives the download message, and
    // the file cannot be opened because its folder does not exist, which gives the second.
    Services.DownBuyData(2, dir.filePath(QStringLiteral("no/such/folder/item.txt")));
    EXPECT_EQ(Messages(), (QStringList{QStringLiteral("下载失败，请检查网络"),
                                       QStringLiteral("DownBuyData error")}));
}

TEST(HomeServicesUnreachable, GetVersionGivesTheEmptyTextAndNoMessage)
{
    MessageRecorder()->Clear();
    THomeShared shared;
    // Built without request functions, so the call goes through the default client and a real
    // connection attempt instead of the scripted table.
    THomeServices services(shared);
    // Port 1 of the loopback address: nothing listens there.
    services.ServerLink = QStringLiteral("http://127.0.0.1:1/Pellory/myhome/");
    services.viewUserName = QStringLiteral("stu3300");
    EXPECT_EQ(services.GetVersion(1), QString());
    EXPECT_TRUE(MessageRecorder()->Texts().isEmpty());
}

} // namespace
