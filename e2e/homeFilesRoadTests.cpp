// The home files' road: a fresh program folder and the home of a seeded student against the
// server program: both picture packages fetched over the download link with progress, the
// stored layout downloaded and read into its sprites, and a package the server reports newer
// fetched once more, and only once.
#include <gtest/gtest.h>

#include <QFile>

#include "client/user/homeFiles.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "e2e/support/homeRoad.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

class HomeFilesRoad : public THomeRoad {
protected:
    void SetUp() override
    {
        THomeRoad::SetUp();
        if (HasFatalFailure())
            return;
        THomeFileHooks hooks;
        hooks.MyHomeFrameCreate = [this] { Results << Files->LoadFile(1); };
        hooks.BuildHomeScene = [this] {
            ++Builds;
            Files->ReadGoodsInfo();
            Files->LoadLocalGoodsData(1);
        };
        hooks.ShowDownloadBar = [this](int64_t, int64_t, const QString& Percent) {
            Progress << Percent;
        };
        Files = std::make_unique<THomeFiles>(Scene, Services, hooks);
        Files->SetFolders(Program.path());
    }
    void TearDown() override
    {
        if (Files)
            Files->cleanall();
        THomeRoad::TearDown();
    }

    QTemporaryDir Program;
    THomeScene Scene;
    std::unique_ptr<THomeFiles> Files;
    QList<int32_t> Results;
    QStringList Progress;
    int Builds = 0;
};

TEST_F(HomeFilesRoad, ANewInstallFetchesBothPackagesAndTheStoredLayout)
{
    // The seeded student whose first home holds twelve goods.
    Services.viewUserName = QStringLiteral("stu3350");
    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Builds == 1 || !Messages().isEmpty(); }, 10000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Results, (QList<int32_t>{255, 1}));
    EXPECT_TRUE(Progress.contains(QStringLiteral("100%")));
    EXPECT_TRUE(QFile::exists(Files->HomePackagePath(1)));
    EXPECT_TRUE(QFile::exists(Files->PublicPackagePath()));
    EXPECT_GE(Scene.GoodsAttrList.Count(), 12);
    EXPECT_EQ(Scene.theImgStreamList.Count(), 12);
    EXPECT_TRUE(Files->LayoutConfirmed);
    EXPECT_EQ(Files->CurrentID, 13);

    // The server reports a newer home package: the next load fetches it once and uses it,
    // although the copy it serves still carries the old version.
    ASSERT_EQ(Server.Control(QStringLiteral("/_dev/home?bump=home1")).first, 200);
    Results.clear();
    Progress.clear();
    Scene.theImgStreamList.Clear();
    Scene.PlacedObjects.clear();
    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Builds == 2 || !Messages().isEmpty(); }, 10000));
    EXPECT_EQ(Results, QList<int32_t>{1});
    EXPECT_FALSE(Progress.isEmpty());
    EXPECT_EQ(Scene.theImgStreamList.Count(), 12);
}

TEST_F(HomeFilesRoad, ARefusingServerIsLeftForTheNextOneListed)
{
    // The list names the running download server twice; the first connection is refused.
    const auto set = Server.Control(QStringLiteral("/_dev/fault?set=download:refuse%3D1"));
    ASSERT_EQ(set.first, 200) << set.second.toStdString();
    EXPECT_EQ(Files->LoadFile(1), 255);
    ASSERT_TRUE(WaitUntil([&] { return Builds == 1 || !Messages().isEmpty(); }, 10000));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'|').toStdString();
    EXPECT_EQ(Shared.DownLoadIpList.size(), 1);
    EXPECT_EQ(Results, (QList<int32_t>{255, 255, 1}));
}

} // namespace
