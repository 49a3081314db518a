// The home's files: the package check and download against a scripted download server with a
// refusing one beside it, the goods list, the layout file read, checked, discarded, saved and
// cleaned up, against scripted home pages.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>

#include "client/user/homeFiles.h"
#include "common/homeText.h"
#include "common/zipPackage.h"
#include "platform/ui/messageBox.h"
#include "updater/tests/updaterTestSupport.h"

namespace {

using updatertest::TDownloadPeer;
using updatertest::TProgramFolder;
using updatertest::WaitUntil;

// Answers by page name; a page's replies are taken in turn, the last one repeating. A page
// without replies fails as an unreachable server does.
class THomeFilePages {
public:
    // Keyed by the last part of the address, such as getbuyversion.php. Tests replace entries
    // between loads to change what the server says.
    QMap<QString, QStringList> Replies;
    QStringList Asked; // page names in order

    // The form fields and both numbers are ignored, so a reply depends on the page name alone. The
    // callback keeps a pointer to this object, which must therefore outlive the services that use
    // it.
    THomeServices::THttpPostForm Post()
    {
        return [this](const QString& Url, const QList<THttpFormField>&, int32_t, int32_t) {
            return answer(Url);
        };
    }
    THomeServices::THttpGet Get()
    {
        return [this](const QString& Url, int32_t, int32_t) { return answer(Url); };
    }
    // Requests that failed count too, because a page is noted before its reply is looked up.
    int Count(const char* Page) const { return int(Asked.count(QString::fromLatin1(Page))); }

private:
    // Turns an address into the page's next scripted reply. With the replies "less" and "ok", the
    // first request gets "less" and the later ones get "ok".
    THttpReply answer(const QString& Url)
    {
        const QString page = Url.section(u'/', -1);
        Asked << page;
        THttpReply r;
        // An unknown page gets an empty entry here and so fails the same way as a page whose list
        // was set empty.
        QStringList& queue = Replies[page];
        if (queue.isEmpty()) {
            r.Error = QStringLiteral("no page");
            return r;
        }
        const QString text = queue.size() > 1 ? queue.takeFirst() : queue.first();
        QStringEncoder gbk("GBK");
        r.Ok = true;
        r.Status = 200;
        // The text goes out as GBK bytes, so the code under test has to decode the Chinese as it
        // would a page's reply.
        r.Body = gbk(text);
        return r;
    }
};

QByteArray homeFilesPng(QColor Colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A home package: goods 1 (still, with a turn picture), 2 (animated, three frames) and 4.
QByteArray homeFilesPackage(int32_t Version)
{
    // The fields are number, width, height, price, moving or fixed, opacity, animation, loop,
    // interval and picture count. Number 3 is left out, and the layout tests use it as a kind the
    // package does not know.
    const QByteArray list = "1 80 60 10 Moving 1 NoAnimation Loop 100 1\r\n"
                            "2 40 40 25.5 Fixed 0.8 Animation Loop 120 3\r\n"
                            "4 50 90 5 Fixed 1 Animation NoLoop 80 1\r\n";
    QList<TPackageMember> members{{QStringLiteral("bg.png"), homeFilesPng(Qt::darkGreen)},
                                  {QStringLiteral("new1.txt"), list}};
    // Pictures are named by goods and picture number. Those of goods 2 match its count of three,
    // so all its frames can be loaded.
    for (const char* name : {"1-1.png", "1-2.png", "2-1.png", "2-2.png", "2-3.png", "4-1.png"})
        members << TPackageMember{QString::fromLatin1(name), homeFilesPng(Qt::red)};
    return BuildPackage(members, Version);
}

QByteArray homeFilesPublic(int32_t Version)
{
    // The version given here is what the loaded package reports, which lets a test tell a fetched
    // copy from the one on disk.
    return BuildPackage({{QStringLiteral("homelist.txt"), "1\r\n2\r\n3\r\n"},
                         {QStringLiteral("left1.png"), homeFilesPng(Qt::blue)}},
                        Version);
}

// The scrambled layout file of the given decoded lines.
QByteArray homeFilesLayout(const QStringList& Lines)
{
    QByteArray out;
    // The last line gets its break too, and an empty list gives an empty file, which is a case of
    // its own beside a missing one.
    for (const QString& line : Lines)
        out += EncodeHomeText(line).toLatin1() + "\r\n";
    return out;
}

// Joins THomeFiles to scripted pages, a temporary program folder and hooks that record calls
// instead of drawing. The create and reload hooks call LoadFile again, as a frame would, so one
// call from a test runs the whole chain of check, download and next check by itself.
class HomeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        Services.ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        Services.selfUserName = QStringLiteral("stu3300");
        Services.viewUserName = QStringLiteral("stu3300");
        Hooks.BuildHomeScene = [this] { Events << QStringLiteral("build"); };
        Hooks.RebuildHomeScene = [this] { Events << QStringLiteral("rebuild"); };
        // Runs after a download for a frame still being created. The repeated LoadFile either
        // starts the next download or finishes the load, and its result goes into Results.
        Hooks.MyHomeFrameCreate = [this] {
            Events << QStringLiteral("create");
            Results << Files->LoadFile(1);
        };
        // The counterpart for a frame that already exists; the check is repeated in the same way.
        Hooks.ReloadHome = [this] {
            Events << QStringLiteral("reload");
            Results << Files->LoadFile(1);
        };
        Hooks.ShowStatus = [this](const QString& Text) {
            Events << QStringLiteral("status ") + Text;
        };
        Hooks.HideStatus = [this] { Events << QStringLiteral("status hidden"); };
        Hooks.ShowDownloadBar = [this](int64_t, int64_t, const QString& Percent) {
            Progress << Percent;
        };
        Hooks.HideDownloadBar = [this](const QString& Text) {
            Events << QStringLiteral("bar ") + Text;
        };
        Files = std::make_unique<THomeFiles>(Scene, Services, Hooks);
        Files->SetFolders(Folder.Path());
    }
    // The message recorder is shared between tests, so it is emptied at both ends and no message
    // leaks into another test.
    void TearDown() override { MessageRecorder()->Clear(); }
    QStringList Messages() const { return MessageRecorder()->Texts(); }

    // The download list of the given servers, as the page sends it.
    void ListServers(const QList<int32_t>& Ports)
    {
        QStringList entries;
        for (int32_t p : Ports)
            entries << QStringLiteral("127.0.0.1 %1").arg(p);
        Pages.Replies[QStringLiteral("getDownLoadIp.php")] = {entries.join(u'~')};
    }
    // Puts a package in place and reads its goods without going through LoadFile, so the layout
    // tests need neither a download server nor the version check.
    void OpenHomePackage()
    {
        Folder.Write(QStringLiteral("myhome/home1.dat"), homeFilesPackage(3));
        Files->testZipFile = std::make_unique<tZipRecord>();
        Files->testZipFile->Load(Folder.File(QStringLiteral("myhome/home1.dat")));
        Files->ReadGoodsInfo();
    }
    // The name is made of the home's number and the account, here home 1 of stu3300.
    QString LayoutFile() const { return Folder.File(QStringLiteral("myhome/item1-stu3300.txt")); }

    TProgramFolder Folder;
    // Members are initialised in the order of declaration, so Pages and Shared have to stand
    // before Services, which is built from them.
    THomeFilePages Pages;
    THomeShared Shared;
    THomeServices Services{Shared, Pages.Post(), Pages.Get()};
    THomeScene Scene;
    THomeFileHooks Hooks;
    std::unique_ptr<THomeFiles> Files;
    QStringList Events;
    // Results of the LoadFile calls made by the hooks. The first call, made by the test itself, is
    // not among them.
    QList<int32_t> Results;
    QStringList Progress;
};

// The folder on the download server; the peers file their packages under this prefix, and their
// request lists are compared with it.
const QString HomeDir = THomeFiles::DefaultDownLoadServerDir;

// With neither package on disk, two downloads run one after the other. The create hook's first
// LoadFile finds the shared package still missing and gives 255; the second finds both and gives
// 1, after which the scene is built.
TEST_F(HomeFiles, BothPackagesMissingAreFetchedHomeFirstThenTheSceneIsBuilt)
{
    TDownloadPeer peer;
    peer.Files[HomeDir + QStringLiteral("dat/home1.dat")] = homeFilesPackage(7);
    peer.Files[HomeDir + QStringLiteral("dat/public.dat")] = homeFilesPublic(2);
    ListServers({peer.Port()});
    Pages.Replies[QStringLiteral("getHomeFileVersion.php")] = {QStringLiteral("ok")};

    // 255 means that a download is under way or was tried, so the home is not ready yet; 1 means
    // that it can be shown and 0 that it failed.
    EXPECT_EQ(Files->LoadFile(1), 255);
    // "build" is the last event of the chain, so once it is there the requests, results and events
    // are complete. The list is searched for whole entries, so "rebuild" would not match.
    ASSERT_TRUE(WaitUntil([&] { return Events.contains(u"build"); }, 5000))
        << Events.join(u'|').toStdString();
    EXPECT_EQ(peer.Requests, (QStringList{HomeDir + QStringLiteral("dat/home1.dat"),
                                          HomeDir + QStringLiteral("dat/public.dat")}));
    EXPECT_EQ(Events, (QStringList{QStringLiteral("bar 100%"), QStringLiteral("create"),
                                   QStringLiteral("bar 100%"), QStringLiteral("create"),
                                   QStringLiteral("build")}));
    EXPECT_EQ(Results, (QList<int32_t>{255, 1}));
    EXPECT_TRUE(Progress.contains(u"100%"));
    EXPECT_TRUE(Files->homeDatState && Files->PublicDatState);
    EXPECT_EQ(Files->loadFileState, 1);
    EXPECT_EQ(Files->testZipFile->version, 7);
    EXPECT_EQ(Files->PublicZipFile->version, 2);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
}

TEST_F(HomeFiles, OnlyTheOutdatedSharedPackageIsFetchedAndUsedEvenWhenStillLess)
{
    // The peer has just the shared package. A needless request for the home package would show up
    // in the request list.
    TDownloadPeer peer;
    peer.Files[HomeDir + QStringLiteral("dat/public.dat")] = homeFilesPublic(9);
    ListServers({peer.Port()});
    Folder.Write(QStringLiteral("myhome/home1.dat"), homeFilesPackage(3));
    Folder.Write(QStringLiteral("myhome/public.dat"), homeFilesPublic(1));
    // Home, shared; home again after the download, the shared one fetched is not asked; then
    // the second sequence alike.
    Pages.Replies[QStringLiteral("getHomeFileVersion.php")] = {
        QStringLiteral("ok"), QStringLiteral("less"), QStringLiteral("ok"),
        QStringLiteral("ok"), QStringLiteral("less"), QStringLiteral("ok")};
    // Marks the frame as already created, so the chain ends in "rebuild" instead of "build".
    Files->isCreateHomeFrame = false;

    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Events.contains(u"rebuild"); }, 5000))
        << Events.join(u'|').toStdString();
    // The fetched shared package is used without asking the server about it again. If it were
    // asked and the answer were still "less", the download would go round without end.
    EXPECT_EQ(peer.Requests, QStringList{HomeDir + QStringLiteral("dat/public.dat")});
    EXPECT_EQ(Results, QList<int32_t>{1});
    EXPECT_EQ(Files->PublicZipFile->version, 9);
    // A later check is a new sequence: the server's "less" fetches again.
    Events.clear();
    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Events.contains(u"rebuild"); }, 5000));
    // The second LoadFile adds one request to the first: the rule against asking again holds
    // within one sequence and is not carried over to the next.
    EXPECT_EQ(peer.Requests.size(), 2);
}

TEST_F(HomeFiles, ARefusingServerIsDroppedAndTheNextOneServes)
{
    TDownloadPeer refusing;
    // With this verdict the peer turns the client away, so it never gets as far as a file request.
    refusing.Verdict = 0;
    TDownloadPeer serving;
    serving.Files[HomeDir + QStringLiteral("dat/home1.dat")] = homeFilesPackage(7);
    ListServers({refusing.Port(), serving.Port()});
    Folder.Write(QStringLiteral("myhome/public.dat"), homeFilesPublic(1));
    Pages.Replies[QStringLiteral("getHomeFileVersion.php")] = {QStringLiteral("ok")};
    int32_t drawnFrom = 0;
    // Replaces the random choice: it takes the first server and notes how many there were to
    // choose from.
    Files->RandomIndex = [&](int32_t Count) {
        drawnFrom = Count;
        return 0;
    };

    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Events.contains(u"build"); }, 5000))
        << Events.join(u'|').toStdString();
    // After the refusal the server is struck off, so the last draw is made from one server instead
    // of two.
    EXPECT_EQ(drawnFrom, 1);
    EXPECT_TRUE(refusing.Requests.isEmpty());
    EXPECT_EQ(serving.Requests, QStringList{HomeDir + QStringLiteral("dat/home1.dat")});
    EXPECT_EQ(Shared.DownLoadIpList,
              QStringList{QStringLiteral("127.0.0.1 %1").arg(serving.Port())});
    // The list is kept in the shared state, and the second attempt uses what is left of it instead
    // of asking the page again.
    EXPECT_EQ(Pages.Count("getDownLoadIp.php"), 1);
}

TEST_F(HomeFiles, NoServerLeftShowsTheServerFailure)
{
    TDownloadPeer refusing;
    refusing.Verdict = 0;
    ListServers({refusing.Port()});

    EXPECT_EQ(Files->LoadFile(1), 255);
    // Results is filled by the hook, so an entry in it means that the refused attempt is over and
    // LoadFile has run again.
    ASSERT_TRUE(WaitUntil([&] { return !Results.isEmpty(); }, 5000));
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("服务器异常，请您稍后再试，谢谢")});
    EXPECT_FALSE(Files->TestDThread);

    // An empty list from the start: nothing is downloaded.
    THomeShared fresh;
    THomeServices other(fresh, Pages.Post(), Pages.Get());
    // A lone tilde separates nothing from nothing, so the list has no entries. A new shared state
    // is needed here, because the other one has already had its list.
    Pages.Replies[QStringLiteral("getDownLoadIp.php")] = {QStringLiteral("~")};
    THomeFiles files(Scene, other, {});
    files.SetFolders(Folder.Path());
    MessageRecorder()->Clear();
    EXPECT_EQ(files.LoadFile(2), 255);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("服务器异常，请您稍后再试，谢谢")});
    EXPECT_FALSE(files.TestDThread);
}

TEST_F(HomeFiles, ADamagedDownloadIsAFailureNotALoop)
{
    TDownloadPeer peer;
    QByteArray damaged = homeFilesPackage(7);
    // Overwrites one byte near the end, leaving the size as it was, so the file arrives complete
    // and fails when it is read.
    damaged[damaged.size() - 12] = char(0x7f); // the index length no longer fits
    peer.Files[HomeDir + QStringLiteral("dat/home1.dat")] = damaged;
    ListServers({peer.Port()});

    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return !Results.isEmpty(); }, 5000));
    // The unreadable file gives 0 after a single request. Giving 255 here would fetch the same
    // damaged file over and over.
    EXPECT_EQ(Results, QList<int32_t>{0});
    EXPECT_EQ(peer.Requests.size(), 1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("文件不存在.. 请稍后再试")});
    EXPECT_FALSE(Events.contains(u"build"));
}

TEST_F(HomeFiles, AnIndexOutsideTheListDownloadsNothing)
{
    ListServers({updatertest::ClosedPort()});
    // The list has one server, so index 3 points past its end. The choice has to be caught before
    // the list is read, and no download thread may be left.
    Files->ServerType = 3;
    EXPECT_EQ(Files->LoadFile(1), 255);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("downLoadDatFile error")});
    EXPECT_FALSE(Files->TestDThread);
}

// The scale follows the height alone. At 536 high the bar is 431 × 58, with its left edge at (1000
// − 431) ÷ 2 = 284.5, cut to 284. At 1072 high everything doubles to 862 × 116, although the frame
// is just 1.6 times as wide.
TEST(HomeDownloadBar, IsCentredAndScaledByTheFrameHeight)
{
    const TDownloadBarLayout a = THomeFiles::LayoutDownloadBar(QSize(1000, 536));
    EXPECT_EQ(a.Geometry, QRect(284, 239, 431, 58));
    EXPECT_DOUBLE_EQ(a.FontSize, 16);
    const TDownloadBarLayout b = THomeFiles::LayoutDownloadBar(QSize(1600, 1072));
    EXPECT_EQ(b.Geometry, QRect(369, 478, 862, 116));
    EXPECT_DOUBLE_EQ(b.FontSize, 32);
}

TEST(HomeGoodsList, ReadsTenFieldsALineAndKeepsWhatWasReadBeforeABadLine)
{
    TGoodsAttrList list;
    // Covers what the reader tolerates: leading and doubled spaces, a trailing space, an empty
    // line and a decimal comma, 12,5 being read as 12.5.
    EXPECT_TRUE(ReadGoodsList(" 3  80 60 12,5 Moving 0.5 NoAnimation NoLoop 90 1 \n\n"
                              "7 10 20 1 Fixed 1 Animation Loop 40 4\n",
                              list));
    ASSERT_EQ(list.Count(), 2);
    const TSingleChange* k = list.Find(QStringLiteral("3"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->goodsID, 3);
    EXPECT_EQ(k->goodsWidth, 80);
    EXPECT_EQ(k->goodsHeight, 60);
    EXPECT_EQ(k->goodsPrice, 12.5);
    EXPECT_TRUE(k->goodsIsMoving);
    EXPECT_FLOAT_EQ(k->goodsOpacity, 0.5f);
    EXPECT_FALSE(k->goodsIsAnimation);
    EXPECT_FALSE(k->goodsIsLoop);
    EXPECT_EQ(k->goodsAniInterval, 90);
    EXPECT_EQ(k->goodsImgNum, 1);
    // The list has no field for this; an entry read from it comes out with the flag set.
    EXPECT_TRUE(k->goodsIsBuy);
    const TSingleChange* a = list.Find(QStringLiteral("7"));
    EXPECT_TRUE(a->goodsIsAnimation && a->goodsIsLoop && !a->goodsIsMoving);

    TGoodsAttrList partial;
    EXPECT_FALSE(
        ReadGoodsList("1 1 1 1 a 1 b c 1 1\n2 1 1 x a 1 b c 1 1\n3 1 1 1 a 1 b c 1 1\n", partial));
    EXPECT_EQ(partial.Count(), 1);
    TGoodsAttrList shortLine;
    // Nine fields instead of ten make the line invalid, and no half-filled entry may be left in
    // the list.
    EXPECT_FALSE(ReadGoodsList("1 1 1 1 a 1 b c 1\n", shortLine));
    EXPECT_EQ(shortLine.Count(), 0);
}

// The account name becomes part of a file name, so separators, double dots and control characters
// must be refused, or the path could lead out of the folder. The limit is 64 characters. A single
// dot and Chinese characters are allowed.
TEST(HomeAccountNames, OnlyPlainNamesNameALayoutFile)
{
    for (const char* bad : {"", "../x", "a/b", "a\\b", "..", "a\tb", "a\x7f"})
        EXPECT_FALSE(IsPlainAccountName(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(IsPlainAccountName(QString(65, u'a')));
    EXPECT_TRUE(IsPlainAccountName(QString(64, u'a')));
    EXPECT_TRUE(IsPlainAccountName(QStringLiteral("stu3300")));
    EXPECT_TRUE(IsPlainAccountName(QStringLiteral("小明.b")));
}

// The header gives the layout's version, the number of lines including the header itself, and the
// account: version 5, three lines, stu3300.
const QString HomeHeader3 = QStringLiteral("5~3~stu3300");
// An object's line has eight fields: the sequence number starting at 1, the left, top, right and
// bottom edges, the sprite's id, the goods kind and one more number. Here x runs from 10 to 90 and
// y from 20 to 80, the sprite has id 4 and the kind is 1.
const QString HomeLine1 = QStringLiteral("1~10~20~90~80~4~1~2");
const QString HomeLine2 = QStringLiteral("2~100.5~0~140.5~40~9~2~1");

// The layout loading as a table: the file as it lies, the server's answers, and what shows.
TEST_F(HomeFiles, LoadsTheLayoutFileAsTheServerConfirmsIt)
{
    struct TCase {
        const char* Name;
        std::optional<QStringList> File;   // decoded lines; none: no file
        QStringList Versions;              // getbuyversion.php replies in turn; empty: unreachable
        std::optional<QStringList> Stored; // what downbuy.php holds; none: unreachable
        // Expected number of sprites in the scene and also of records in PlacedObjects; the two
        // must agree.
        int Sprites;
        // Whether the layout shown counts as confirmed by the server. SaveGoodsData writes nothing
        // without it, so a home that failed to load cannot overwrite the stored one.
        bool Confirmed;
        // Expected requests for the stored layout, at most one per load.
        int Downloads;
    };
    const QStringList good{HomeHeader3, HomeLine1, HomeLine2};
    // The header promises four lines where there are three, as if the file had been cut short.
    const QStringList shortCount{QStringLiteral("5~4~stu3300"), HomeLine1, HomeLine2};
    // A wrong count, a malformed line or another account discards the local copy and leads to one
    // download. An unknown goods kind is milder: reading ends there, the objects before it stay,
    // and the layout is still confirmed. With the server unreachable nothing is shown, not even a
    // good copy.
    const TCase cases[] = {
        {"a good copy", good, {QStringLiteral("ok")}, std::nullopt, 2, true, 0},
        {"a count one above, fixed by the download",
         shortCount,
         {QStringLiteral("ok")},
         good,
         2,
         true,
         1},
        {"a count one above, twice", shortCount, {QStringLiteral("ok")}, shortCount, 0, false, 1},
        {"an unknown goods ends the reading",
         QStringList{HomeHeader3, HomeLine1, QStringLiteral("2~1~1~2~2~9~3~1")},
         {QStringLiteral("ok")},
         std::nullopt,
         1,
         true,
         0},
        {"six tildes discard the copy",
         QStringList{HomeHeader3, HomeLine1, QStringLiteral("2~1~1~2~2~9~2")},
         {QStringLiteral("ok")},
         good,
         2,
         true,
         1},
        {"a sequence number out of place",
         QStringList{HomeHeader3, HomeLine1, QStringLiteral("3~1~1~2~2~9~2~1")},
         {QStringLiteral("ok")},
         good,
         2,
         true,
         1},
        {"another account",
         QStringList{QStringLiteral("5~3~stu9"), HomeLine1, HomeLine2},
         {QStringLiteral("ok")},
         good,
         2,
         true,
         1},
        {"the server holds a newer layout",
         good,
         {QStringLiteral("less"), QStringLiteral("ok")},
         good,
         2,
         true,
         1},
        {"an empty file and null",
         QStringList{},
         {QStringLiteral("null")},
         std::nullopt,
         0,
         true,
         0},
        {"a missing file and null",
         std::nullopt,
         {QStringLiteral("null")},
         std::nullopt,
         0,
         true,
         0},
        {"a missing file, downloaded", std::nullopt, {QStringLiteral("ok")}, good, 2, true, 1},
        {"the server unreachable", good, {}, std::nullopt, 0, false, 0},
        {"a missing file, the server unreachable", std::nullopt, {}, std::nullopt, 0, false, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one scene, one folder and one set of pages, so whatever the previous
        // case left has to be cleared before the next is set up.
        Scene.theImgStreamList.Clear();
        Scene.PlacedObjects.clear();
        QFile::remove(LayoutFile());
        Pages.Replies.clear();
        Pages.Asked.clear();
        if (c.File)
            Folder.Write(QStringLiteral("myhome/item1-stu3300.txt"), homeFilesLayout(*c.File));
        // An empty list makes the page fail, which stands for the unreachable server.
        Pages.Replies[QStringLiteral("getbuyversion.php")] = c.Versions;
        if (c.Stored) {
            QStringList scrambled;
            for (const QString& l : *c.Stored)
                scrambled << EncodeHomeText(l);
            Pages.Replies[QStringLiteral("downbuy.php")] = {scrambled.join(QStringLiteral("\r\n"))};
        }
        OpenHomePackage();
        // These starting values differ from what a load should leave behind, so a field that was
        // not reset shows up in the checks.
        Services.HasBuyingVersion = 77;
        Files->CurrentID = 0;
        Files->selectImgId = 3;
        Files->LoadLocalGoodsData(1);
        EXPECT_EQ(Scene.theImgStreamList.Count(), c.Sprites);
        EXPECT_EQ(int(ReadHomeRecords(Scene.PlacedObjects, PlacedRecordSize).size()), c.Sprites);
        EXPECT_EQ(Files->LayoutConfirmed, c.Confirmed);
        EXPECT_EQ(Pages.Count("downbuy.php"), c.Downloads);
        EXPECT_EQ(Files->selectImgId, -1);
        // The next free id is one above the highest id read: ids 4 and 9 give 10, id 4 alone gives
        // 5, and with no objects the starting 0 becomes 1.
        EXPECT_EQ(Files->CurrentID, c.Sprites == 2 ? 10 : c.Sprites == 1 ? 5 : 1);
        if (QString(QLatin1String(c.Name)).startsWith(u"a missing file and null")) {
            EXPECT_EQ(Services.HasBuyingVersion, 0);
        }
        MessageRecorder()->Clear();
    }
}

// The downloaded layout promises four lines and has two, so it is discarded. A load would now
// fetch a new copy, but the reload's own download already counts as that one, so no second request
// follows.
TEST_F(HomeFiles, AReloadIsTheLoadsOneDownload)
{
    OpenHomePackage();
    Pages.Replies[QStringLiteral("getbuyversion.php")] = {QStringLiteral("ok")};
    Pages.Replies[QStringLiteral("downbuy.php")] = {EncodeHomeText(QStringLiteral("5~4~stu3300")) +
                                                    QStringLiteral("\r\n") +
                                                    EncodeHomeText(HomeLine1)};
    Files->ReloadDownloadBuyData(1);
    EXPECT_EQ(Pages.Count("downbuy.php"), 1);
    EXPECT_EQ(Scene.theImgStreamList.Count(), 0);
    EXPECT_FALSE(Files->LayoutConfirmed);
}

TEST_F(HomeFiles, AReadSpriteTakesItsKindAndPictures)
{
    Folder.Write(QStringLiteral("myhome/item1-stu3300.txt"),
                 homeFilesLayout({HomeHeader3, HomeLine1, HomeLine2}));
    Pages.Replies[QStringLiteral("getbuyversion.php")] = {QStringLiteral("ok")};
    OpenHomePackage();
    // Higher than both ids in the file, 4 and 9, so the old value decides the next free id: it
    // becomes 41 and not 10.
    Files->CurrentID = 40;
    Files->LoadLocalGoodsData(1);
    ASSERT_EQ(Scene.theImgStreamList.Count(), 2);
    // The sprite's key is its id written as text, while its name is the goods kind.
    EXPECT_EQ(Scene.theImgStreamList.Key(0), QStringLiteral("4"));
    const TImgLoader* still = Scene.theImgStreamList.Sprite(0);
    EXPECT_EQ(still->ImgName, QStringLiteral("1"));
    EXPECT_EQ(still->ImgId, 4);
    EXPECT_EQ(still->ImgPositionX, 10);
    EXPECT_EQ(still->ImgWidth, 80);
    EXPECT_EQ(still->ImgHeight, 60);
    EXPECT_TRUE(still->ImgVisible && still->ImgIsPaused && still->ImgIsMovingObj);
    EXPECT_FALSE(still->ImgIsAnimation);
    // The picture count follows the kind's entry in the goods list: one for the still goods 1,
    // three for the animated goods 2.
    EXPECT_EQ(still->theStream.size(), 1u);
    const TImgLoader* moving = Scene.theImgStreamList.Sprite(1);
    EXPECT_TRUE(moving->ImgIsAnimation);
    EXPECT_EQ(moving->theStream.size(), 3u);
    EXPECT_FLOAT_EQ(moving->ImgOpacity, 0.8f);
    EXPECT_EQ(moving->ImgAniInterval, 120);
    EXPECT_EQ(Services.HasBuyingVersion, 5);
    EXPECT_EQ(Files->CurrentID, 41); // at least one above its value before
}

TEST_F(HomeFiles, ASavedLayoutReadsBackBitForBit)
{
    OpenHomePackage();
    // The fixed seed gives the same numbers in each run, so a failure can be repeated.
    QRandomGenerator random(104);
    std::vector<float> values;
    for (int i = 0; i < 100; ++i) {
        float v[4];
        for (float& x : v) {
            uint32_t bits = 0;
            // Draws random bit patterns until one is finite. This covers very small and very large
            // values and both signs, while infinities and NaN are left out.
            do
                bits = random.generate();
            while (!std::isfinite(std::bit_cast<float>(bits)));
            x = std::bit_cast<float>(bits);
            values.push_back(x);
        }
        Scene.addObjectIn({v[0], v[1]}, {v[2], v[3]}, 1, 1, i + 1);
    }
    // Saving needs both flags: the layout must have been changed, and the loaded one confirmed.
    Scene.isSetGoodsData = true;
    Files->LayoutConfirmed = true;
    Services.HasBuyingVersion = 4;
    Pages.Replies[QStringLiteral("getbuyversion.php")] = {QStringLiteral("ok")};
    Pages.Replies[QStringLiteral("updbuy.php")] = {QStringLiteral("1")};
    Files->SaveGoodsData(1);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    // A save raises the version by one, here from 4 to 5.
    EXPECT_EQ(Services.HasBuyingVersion, 5);
    EXPECT_EQ(Pages.Count("updbuy.php"), 1);

    Scene.PlacedObjects.clear();
    Scene.theImgStreamList.Clear();
    // The download page has no reply here, so 100 records can come only from the file just
    // written.
    Files->LoadLocalGoodsData(1);
    const std::vector<THomeRecord> back = ReadHomeRecords(Scene.PlacedObjects, PlacedRecordSize);
    ASSERT_EQ(back.size(), 100u);
    for (size_t i = 0; i < back.size(); ++i) {
        const float got[4] = {back[i].X1, back[i].Y1, back[i].X2, back[i].Y2};
        // Compares the bytes instead of the values, so even a zero that lost its sign in the text
        // would fail.
        EXPECT_EQ(std::memcmp(got, &values[i * 4], sizeof got), 0) << i;
    }
}

TEST_F(HomeFiles, SavingWritesTheHeaderAloneForAnEmptyHomeAndNothingWhenUnconfirmed)
{
    Scene.isSetGoodsData = true;
    Services.HasBuyingVersion = 0;
    // "null" means that the server has no layout for this home yet, and the upload then goes to
    // inxinxi.php. With "ok" it goes to updbuy.php, as in the test before.
    Pages.Replies[QStringLiteral("getbuyversion.php")] = {QStringLiteral("null")};
    Pages.Replies[QStringLiteral("inxinxi.php")] = {QStringLiteral("1")};

    // Although the layout is marked as changed, an unconfirmed one must neither be written to disk
    // nor cause a request.
    Files->LayoutConfirmed = false;
    Files->SaveGoodsData(1);
    EXPECT_FALSE(QFile::exists(LayoutFile()));
    EXPECT_TRUE(Pages.Asked.isEmpty());
    EXPECT_FALSE(Files->CheckLayoutConfirmed());
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("网络中断，请重新连接。")});

    Files->LayoutConfirmed = true;
    Files->SaveGoodsData(1);
    EXPECT_EQ(Pages.Count("inxinxi.php"), 1);
    QFile file(LayoutFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2); // one line and its break
    // Version 0 raised to 1, and a line count of 1 for the header itself. The file is therefore
    // not empty even when the home is.
    EXPECT_EQ(DecodeHomeText(QString::fromLatin1(lines[0])), QStringLiteral("1~1~stu3300"));
    EXPECT_TRUE(Events.contains(u"status 正在努力保存中，请稍后..."));
    EXPECT_EQ(Events.last(), QStringLiteral("status hidden"));

    // Nothing changed: nothing saved.
    Scene.isSetGoodsData = false;
    Pages.Asked.clear();
    Files->SaveGoodsData(1);
    EXPECT_TRUE(Pages.Asked.isEmpty());
}

TEST_F(HomeFiles, AnUploadTheServerRefusesIsReported)
{
    // First the server answers the version question with "less", then the page gets no reply at
    // all. In both cases neither upload page may be called.
    for (const char* reply : {"less", ""}) {
        SCOPED_TRACE(reply);
        MessageRecorder()->Clear();
        Pages.Replies.clear();
        Pages.Asked.clear();
        Scene.isSetGoodsData = true;
        Files->LayoutConfirmed = true;
        if (*reply)
            Pages.Replies[QStringLiteral("getbuyversion.php")] = {QString::fromLatin1(reply)};
        Files->SaveGoodsData(1);
        EXPECT_EQ(Messages(), QStringList{QStringLiteral("上传错误,请重新打开上传")});
        EXPECT_EQ(Pages.Count("inxinxi.php") + Pages.Count("updbuy.php"), 0);
    }
    MessageRecorder()->Clear();
    // Now the version is accepted, but the upload page answers "0" instead of "1". The user gets
    // the same message as for a refused version.
    Pages.Replies[QStringLiteral("getbuyversion.php")] = {QStringLiteral("ok")};
    Pages.Replies[QStringLiteral("updbuy.php")] = {QStringLiteral("0")};
    Files->SaveGoodsData(1);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("上传错误,请重新打开上传")});
}

TEST_F(HomeFiles, ARankingFrameCleansOnlyItsOwnDownloads)
{
    // The own home's layout, downloaded during the run.
    Pages.Replies[QStringLiteral("downbuy.php")] = {EncodeHomeText(QStringLiteral("1~1~stu3300"))};
    // This download is noted in the shared list of downloaded layouts, so it is a candidate the
    // ranking frame's clean-up has to pass over.
    Services.DownBuyData(1, LayoutFile());
    ASSERT_TRUE(QFile::exists(LayoutFile()));

    // A second set of services on the same shared state: the list of downloaded files is common to
    // both, while the viewed account can differ.
    THomeServices rankServices(Shared, Pages.Post(), Pages.Get());
    THomeScene rankScene;
    THomeFiles rank(rankScene, rankServices, {});
    // Set before SetFolders, so the ranking frame works in otherhome/ and not in myhome/, where
    // the own home's files lie.
    rank.isRankShow = true;
    rank.SetFolders(Folder.Path());
    EXPECT_EQ(rank.dirpath, Folder.File(QStringLiteral("otherhome/")));
    rankServices.viewUserName = QStringLiteral("stu3350");
    const QString other = rank.LayoutFilePath(2);
    EXPECT_EQ(other, Folder.File(QStringLiteral("otherhome/item2-stu3350.txt")));
    rankServices.DownBuyData(2, other);
    ASSERT_TRUE(QFile::exists(other));

    // A row naming "../x": no file, no request.
    rankServices.viewUserName = QStringLiteral("../x");
    // A name that is not plain gives an empty path, and the load has to stop there: no request, no
    // file and no confirmed layout.
    EXPECT_TRUE(rank.LayoutFilePath(1).isEmpty());
    Pages.Asked.clear();
    rank.LoadLocalGoodsData(1);
    EXPECT_TRUE(Pages.Asked.isEmpty());
    EXPECT_FALSE(rank.LayoutConfirmed);
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("x"))));
    EXPECT_FALSE(QFile::exists(Folder.File(QStringLiteral("item1-.txt"))));

    // Deletes this frame's own download and strikes it off the shared list. The own home's file
    // stays both on disk and in the list.
    rank.cleanall();
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(LayoutFile()));
    EXPECT_EQ(Shared.DownloadedLayoutFiles, QStringList{LayoutFile()});
}

} // namespace
