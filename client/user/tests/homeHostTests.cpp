// The home's host frame and its loading screen: the host chosen by server kind, the views
// built on the timer's tick, the layers switched by the children's words, and the loading
// screen's package check, download and drawing, against scripted pages, packages and a
// scripted download server in a temporary program folder.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "client/user/HomeMainFrame.h"
#include "client/user/loadingF.h"
#include "client/user/rank2.h"
#include "client/user/tests/homeTestKit.h"
#include "platform/ui/messageBox.h"
#include "updater/tests/updaterTestSupport.h"

namespace {

using hometest::myHomePackage;
using hometest::myHomePng;
using hometest::myHomePublic;
using hometest::TMyHomePages;
using updatertest::TDownloadPeer;
using updatertest::TProgramFolder;
using updatertest::WaitUntil;

const QString HostDir = TMainFrame::HomeDownloadDir;

// The loading screen's package: a background of Colour and the two animation pictures.
QByteArray loadingPackage(QColor Colour, int Version)
{
    // The colours are what the tests read back: Colour for the background, yellow for the first
    // animation picture and cyan for the second. Version is the number the screen reports to the
    // version page.
    return BuildPackage({{QStringLiteral("bg.png"), myHomePng({570, 429}, Colour)},
                         {QStringLiteral("dg_1.png"), myHomePng({253, 195}, Qt::yellow)},
                         {QStringLiteral("dg_2.png"), myHomePng({253, 195}, Qt::cyan)}},
                        Version);
}

QStringList messages()
{
    return MessageRecorder()->Texts();
}

// Runs the host against a folder that already holds its packages, so the loading screen can draw
// at once and no download is needed to reach the scene. The tests drive the host's timer by hand.
// Frames are locals of each test and go before the fixture, whose Words and Pages they use.
class HomeHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The recorder is shared between tests, so it is cleared before and after each one. A
        // message left by an earlier test would break the checks for an empty list.
        MessageRecorder()->Clear();
        // Three different names, so that a wrong choice of host shows up in the links.
        Settings.HomeHostMobile = QStringLiteral("mobile.host");
        Settings.HomeHostTelecom = QStringLiteral("telecom.host");
        Settings.MainWebHost = QStringLiteral("main.host");
        Settings.WebPort = 8080;
        Folder.Write(QStringLiteral("myhome/loading.dat"), loadingPackage(Qt::red, 1));
        for (int h = 1; h <= 2; ++h)
            Folder.Write(QStringLiteral("myhome/home%1.dat").arg(h), myHomePackage(4));
        Folder.Write(QStringLiteral("myhome/public.dat"), myHomePublic(3));
        Pages.Replies[QStringLiteral("getTodayShare.php")] = QStringLiteral("0");
        Pages.Replies[QStringLiteral("getTodayRank.php")] = QString();
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    std::unique_ptr<TMainFrame> Make()
    {
        auto f = std::make_unique<TMainFrame>(Settings, nullptr, Pages.Requests());
        // Set before CreateMainFrame, so that ticks come from Advance and not from the clock.
        f->Timer1.SetManual();
        f->resize(1280, 800);
        f->formClientWidth = 1280;
        f->formClientHeight = 800;
        f->ProgramFolder = Folder.Path();
        // The viewer and the owner are the same user, which makes this the own home. That is why
        // the scene later takes its gold from the server.
        f->selfUserid = f->viewUserid = QStringLiteral("stu3300");
        f->selfUserName = QStringLiteral("小明");
        // The word arrives by reference. It is recorded first and then overwritten, so Words keeps
        // what the host sent, whatever the handler hands back.
        f->OnSendBack = [this](QString& Word) {
            Words << Word;
            Word = QStringLiteral("ignored");
        };
        f->show();
        return f;
    }
    // Runs the scene's own timer until it tells the host it is ready.
    static void FinishScene(TMainFrame& F)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so a test that goes
        // on to use the scene has to check the pointer again itself.
        ASSERT_NE(F.MyHomeFrame, nullptr);
        F.MyHomeFrame->Timer1.SetManual();
        F.MyHomeFrame->Timer1.Advance(200);
    }

    TPlatformSettings Settings;
    TProgramFolder Folder;
    TMyHomePages Pages;
    QStringList Words;
};

TEST_F(HomeHost, TheServerKindChoosesTheAssetHost)
{
    const struct {
        uint8_t Type;
        const char* Host;
    } cases[] = {{1, "mobile.host"}, {3, "telecom.host"}, {7, "main.host"}, {0, "main.host"}};
    // Kinds 1 and 3 have hosts of their own. Both 7 and 0 fall back to the main host, so an
    // unknown kind still gets a usable address.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Type));
        // Each case gets a fresh frame, but Pages belongs to the fixture and collects the
        // addresses of all four. The check after the loop relies on that.
        auto f = Make();
        f->CreateMainFrame(c.Type);
        const QString host = QString::fromLatin1(c.Host);
        EXPECT_EQ(f->ServerType, c.Type);
        EXPECT_EQ(f->DownLoadServerIp, host);
        EXPECT_EQ(f->ServerLink, QStringLiteral("http://%1:8080/Pellory/myhome/").arg(host));
        EXPECT_EQ(f->DownLoadServerDir, QStringLiteral("/var/www/html/qelvar/Pellory/myhome/"));
        ASSERT_NE(f->loadingFrame, nullptr);
        EXPECT_EQ(f->loadingFrame->ServerLink, f->ServerLink);
        EXPECT_EQ(f->loadingFrame->DownLoadServerIp, host);
    }
    // The version check of the loading package went to the chosen host.
    EXPECT_TRUE(Pages.Urls.contains(
        QStringLiteral("http://telecom.host:8080/Pellory/myhome/getHomeFileVersion.php")));
}

TEST_F(HomeHost, TheSceneIsMadeOnTheFirstTickAndShownWhenItIsReady)
{
    auto f = Make();
    f->CreateMainFrame(1);
    EXPECT_EQ(f->MyHomeFrame, nullptr);
    EXPECT_TRUE(f->FIsShowLoading);
    EXPECT_TRUE(f->Layout3->isVisible());
    ASSERT_NE(f->loadingFrame, nullptr);
    EXPECT_EQ(f->loadingFrame->size(), QSize(1280, 800));
    EXPECT_TRUE(f->loadingFrame->Drawn());

    // A size change before the scene exists leaves the loading screen as it is.
    f->setRatio(900, 600);
    EXPECT_EQ(f->MyHomeFrame, nullptr);
    EXPECT_EQ(f->loadingFrame->size(), QSize(1280, 800));
    // Without a scene the host just keeps the value. The 77 does not reach the scene built later,
    // which reads 1234 from the server.
    f->SetGoldValue(77);
    EXPECT_EQ(f->SelfGold, 77);

    // The tick is due at 1000 ms: 999 must build nothing, and one more millisecond builds the
    // scene.
    f->Timer1.Advance(999);
    EXPECT_EQ(f->MyHomeFrame, nullptr);
    f->Timer1.Advance(1);
    ASSERT_NE(f->MyHomeFrame, nullptr);
    TMyHomeFrame1& scene = *f->MyHomeFrame;
    EXPECT_FALSE(f->FIsShowLoading);
    EXPECT_FALSE(f->Layout1->isVisible()); // hidden until the scene is ready
    EXPECT_EQ(scene.tmpName, QStringLiteral("myHome"));
    EXPECT_EQ(scene.selfUserName, QStringLiteral("stu3300"));
    EXPECT_EQ(scene.SelfNickName, QStringLiteral("小明"));
    // The own home reads its gold from the server as it is built.
    EXPECT_EQ(scene.SelfGold, 1234);
    EXPECT_EQ(scene.ServerLink, f->ServerLink);
    EXPECT_TRUE(scene.isLoading);
    // Later ticks build nothing more.
    f->Timer1.Advance(3000);
    EXPECT_EQ(f->MyHomeFrame, &scene);

    // The scene's ready word swaps the layers and stops both the host's and the loading screen's
    // timers. Words stays empty because the host handles that word itself and does not pass it on.
    FinishScene(*f);
    EXPECT_TRUE(f->Layout1->isVisible());
    EXPECT_FALSE(f->Layout3->isVisible());
    EXPECT_FALSE(f->Timer1.Enabled());
    EXPECT_FALSE(f->loadingFrame->Timer1.Enabled());
    EXPECT_TRUE(Words.isEmpty()) << Words.join(u'|').toStdString();

    // With the scene in place, gold and size now go straight through to it, unlike the same calls
    // made before the first tick.
    f->SetGoldValue(12.5);
    EXPECT_EQ(scene.SelfGold, 12.5);
    f->setRatio(1000, 700);
    EXPECT_EQ(scene.HomeFrameClientWidth, 1000);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(HomeHost, OnlyTheFiveWordsActAndMoneyReachesTheShell)
{
    auto f = Make();
    f->CreateMainFrame(1);
    f->Timer1.Advance(1000);
    FinishScene(*f);
    ASSERT_NE(f->MyHomeFrame, nullptr);
    // Remembered so that the loop can show that the unknown words leave the layer alone.
    const bool layer1 = f->Layout1->isVisible();
    // Empty, blank, a bare separator and near misses. "moneyx#3" begins like a real word but must
    // not count as "money".
    for (const char* w : {"", "#", "moneyx#3", "Loadingok#1", "zoomup#1#share", "  "}) {
        QString word = QString::fromLatin1(w);
        f->ChildMessage(word);
    }
    EXPECT_TRUE(Words.isEmpty()) << Words.join(u'|').toStdString();
    EXPECT_EQ(f->Layout1->isVisible(), layer1);
    EXPECT_EQ(f->ShowFrameType, QStringLiteral("MyHome"));

    QString money = QStringLiteral("money#12");
    f->ChildMessage(money);
    EXPECT_EQ(Words, QStringList{QStringLiteral("money#12")});

    // Started here so that the null pointer checked below shows that the switch to the rank view
    // stopped it.
    f->MyHomeFrame->StratDrawThread();
    QString rank = QStringLiteral("showRank#1");
    // The part before the # chooses the view and the part after it lands in isShare. The view
    // itself is built on the next tick, as the scene was, with the loading layer in front until
    // then.
    f->ChildMessage(rank);
    EXPECT_EQ(f->ShowFrameType, QStringLiteral("Rank"));
    EXPECT_EQ(f->isShare, QStringLiteral("1"));
    EXPECT_EQ(f->MyHomeFrame->theThread, nullptr);
    EXPECT_TRUE(f->Layout3->isVisible());
    EXPECT_EQ(f->rankFrame, nullptr);
    // Timer1 stopped when the scene became ready, so the switch must have started it again for
    // this tick to build the view.
    f->Timer1.Advance(1000);
    ASSERT_NE(f->rankFrame, nullptr);
    EXPECT_TRUE(f->Layout2->isVisible());

    // The view's back button: the home's thread again, and the home in front.
    f->rankFrame->BackClick();
    EXPECT_NE(f->MyHomeFrame->theThread, nullptr);
    EXPECT_FALSE(f->rankFrame->isVisible());
    QString again = QStringLiteral("showRank#0");
    f->ChildMessage(again);
    f->Timer1.Advance(1000);
    EXPECT_EQ(f->ShowFrameType, QStringLiteral("Rank"));
    EXPECT_TRUE(f->rankFrame->isVisible());
    // A share page asked again for the reload after the share.
    EXPECT_EQ(Pages.Urls.filter(QStringLiteral("getTodayShare.php")).size(), 2);
    f->cleanall();
}

// Runs the loading screen alone, without the host. Version checks are answered by Pages and
// downloads by Peer, a scripted server on this machine, while Now stands in for the clock. The
// folder starts empty, so a test that wants an older package writes one first.
class HomeLoading : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageRecorder()->Clear();
        // The peer's port must be in the settings before Make hands them to the screen.
        Settings.DownloadPort = Peer.Port();
    }
    void TearDown() override { MessageRecorder()->Clear(); }

    std::unique_ptr<TLoadingF1> Make()
    {
        auto f = std::make_unique<TLoadingF1>(Settings, Shared, nullptr, Pages.Requests(),
                                              [this] { return Now; });
        f->Timer1.SetManual();
        f->ProgramFolder = Folder.Path();
        // The two addresses serve different paths: pages are asked through ServerLink, while the
        // package comes from DownLoadServerIp, here the local peer.
        f->ServerLink = QStringLiteral("http://asset.host/Pellory/myhome/");
        f->DownLoadServerIp = QStringLiteral("127.0.0.1");
        f->DownLoadServerDir = HostDir;
        f->show();
        return f;
    }
    // The colour in the middle of the background as the screen paints it now.
    static QColor BackgroundAt(TLoadingF1& F, QPoint At)
    {
        QImage image(F.size(), QImage::Format_ARGB32);
        // White stands for "nothing painted", as no test package uses it.
        image.fill(Qt::white);
        QPainter p(&image);
        // Calls the paint method directly, so the result does not wait for a repaint event.
        F.PaintBox1Paint(p);
        return image.pixelColor(At);
    }

    TPlatformSettings Settings;
    TDownloadPeer Peer;
    TProgramFolder Folder;
    TMyHomePages Pages;
    THomeShared Shared;
    int64_t Now = 1000;
};

TEST_F(HomeLoading, AFirstStartShowsTheTextUntilThePackageArrives)
{
    Peer.Files[HostDir + QStringLiteral("dat/loading.dat")] = loadingPackage(Qt::green, 2);
    auto f = Make();
    f->LoadFile();
    EXPECT_FALSE(f->Drawn());
    EXPECT_TRUE(f->Text1->isVisible());
    EXPECT_TRUE(f->downloadLayout->isVisible());
    // Centred in the 570 by 429 screen and moved down by 100: integer division gives x 156 and y
    // 186 + 100 = 286.
    EXPECT_EQ(f->Text1->pos(), QPoint((570 - 257) / 2, (429 - 57) / 2 + 100));
    EXPECT_EQ(BackgroundAt(*f, {5, 5}), QColor(Qt::white));

    // The download finishes in its own time, so the test waits for the screen to be drawn, for at
    // most five seconds.
    ASSERT_TRUE(WaitUntil([&] { return f->Drawn(); }, 5000));
    EXPECT_FALSE(f->downloadLayout->isVisible());
    EXPECT_EQ(Peer.Requests, QStringList{HostDir + QStringLiteral("dat/loading.dat")});
    EXPECT_TRUE(QFile::exists(Folder.File(QStringLiteral("myhome/loading.dat"))));
    EXPECT_EQ(f->testZipFile->version, 2);
    EXPECT_EQ(BackgroundAt(*f, {5, 5}), QColor(Qt::green));
    EXPECT_EQ(f->downloadPercent->text(), QStringLiteral("100%"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
}

TEST_F(HomeLoading, ANewerPackageIsFetchedWhileTheOlderPicturesShow)
{
    Folder.Write(QStringLiteral("myhome/loading.dat"), loadingPackage(Qt::red, 1));
    Peer.Files[HostDir + QStringLiteral("dat/loading.dat")] = loadingPackage(Qt::green, 2);
    // The server keeps saying "less": the fresh package is drawn, not fetched again.
    Pages.Replies[QStringLiteral("getHomeFileVersion.php")] = QStringLiteral("less");
    auto f = Make();
    f->LoadFile();
    // The version 1 package on disk is drawn at once, while the download panel is already showing.
    ASSERT_TRUE(f->Drawn());
    EXPECT_TRUE(f->downloadLayout->isVisible());
    EXPECT_EQ(BackgroundAt(*f, {5, 5}), QColor(Qt::red));
    // Drawn is true from the start here, so the change from red to green is what marks the arrival
    // of the new package.
    ASSERT_TRUE(WaitUntil([&] { return BackgroundAt(*f, {5, 5}) == QColor(Qt::green); }, 5000));
    EXPECT_FALSE(f->downloadLayout->isVisible());
    EXPECT_EQ(Peer.Requests.size(), 1);
    // Two version checks but one download. The first check reports version 1 from the disk, the
    // second version 2 from the fetched package.
    EXPECT_EQ(Pages.Posts.size(), 2);
    EXPECT_EQ(Pages.Posts[0][0].Value, QStringLiteral("-2"));
    EXPECT_EQ(Pages.Posts[0][1].Value, QStringLiteral("1"));
    EXPECT_EQ(Pages.Posts[1][1].Value, QStringLiteral("2"));
}

TEST_F(HomeLoading, AMissingPackageOnTheServerLeavesTheTextWithoutARetry)
{
    // Neither the folder nor the peer has a package, so the download must fail. The hidden panel
    // is the sign that the attempt has ended.
    auto f = Make();
    f->LoadFile();
    ASSERT_TRUE(WaitUntil([&] { return !f->downloadLayout->isVisible(); }, 5000));
    EXPECT_FALSE(f->Drawn());
    EXPECT_TRUE(f->Text1->isVisible());
    EXPECT_EQ(Peer.Requests.size(), 1);
    EXPECT_EQ(f->TestDThread, nullptr);
}

TEST_F(HomeLoading, TheBackgroundFillsTheBoxAndTheAnimationStepsEvery200Ms)
{
    Folder.Write(QStringLiteral("myhome/loading.dat"), loadingPackage(Qt::red, 1));
    Pages.Replies[QStringLiteral("getHomeFileVersion.php")] = QStringLiteral("ok");
    auto f = Make();
    f->resize(800, 600);
    f->LoadFile();
    // Three pictures make two sprites: the background, and one animation that holds both dg
    // pictures as its frames.
    ASSERT_EQ(f->theImgStreamList.Count(), 2);
    EXPECT_EQ(f->theImgStreamList.Key(0), QStringLiteral("0"));
    // The key is not the position: the second sprite sits at index 1 under the key "2".
    EXPECT_EQ(f->theImgStreamList.Key(1), QStringLiteral("2"));
    const TImgLoader* bg = f->theImgStreamList.Sprite(0);
    // The background is stretched from 570 by 429 to the whole box, while the animation below
    // keeps its own 253 by 195.
    EXPECT_EQ(QSizeF(bg->ImgWidth, bg->ImgHeight), QSizeF(800, 600));
    TImgLoader* a = f->theImgAttr;
    ASSERT_EQ(a, f->theImgStreamList.Sprite(1));
    // Centred, then raised by 30: x is 273.5 and y is 202.5 - 30 = 172.5.
    EXPECT_EQ(QRectF(a->ImgPositionX, a->ImgPositionY, a->ImgWidth, a->ImgHeight),
              QRectF((800 - 253) / 2.0, (600 - 195) / 2.0 - 30, 253, 195));
    EXPECT_TRUE(a->ImgIsAnimation && a->ImgIsLoop);
    EXPECT_EQ(a->ImgAniInterval, 200);
    EXPECT_EQ(a->theStream.size(), 2u);

    // The centre of the animation, (400, 270), where its picture covers the red background.
    const QPoint middle(400, 600 / 2 - 30);
    EXPECT_EQ(BackgroundAt(*f, middle), QColor(Qt::yellow));
    // From the first paint at 1000, 1199 is still the first picture and 1200 brings the second.
    Now += 199;
    EXPECT_EQ(BackgroundAt(*f, middle), QColor(Qt::yellow));
    Now += 1;
    EXPECT_EQ(BackgroundAt(*f, middle), QColor(Qt::cyan));
    // At 1400 the loop returns from the last picture to the first.
    Now += 200;
    EXPECT_EQ(BackgroundAt(*f, middle), QColor(Qt::yellow));
    // The corner lies outside the animation, so the background shows there.
    EXPECT_EQ(BackgroundAt(*f, {5, 5}), QColor(Qt::red));

    // The repaint thread is the scene's, without pause; closing stops it and the timer.
    f->StratDrawThread();
    ASSERT_NE(f->theThread, nullptr);
    // This thread runs in real time, not by Now, so the test waits for a first repaint before
    // closing.
    ASSERT_TRUE(WaitUntil([&] { return f->theThread->Repaints() > 0; }, 3000));
    f->FrameClose();
    EXPECT_EQ(f->theThread, nullptr);
    EXPECT_FALSE(f->Timer1.Enabled());
}

} // namespace
