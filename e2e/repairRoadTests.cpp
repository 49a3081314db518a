// The repair road: a client logged in to the local platform server fetches a missing
// program's package from the update service and a download server, unpacks it into its
// program folder and starts it with its launch record, the password on the program's standard
// input; history is only unpacked; with every download server refusing, the panel says so
// and the client goes on.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"
#include "platform/ui/testmain/testPaths.h"

namespace {

using namespace e2e;

// The seed data with the repair road's manifest, its Sabrune being the recording child.
bool MakeRepairData(const QString& Folder)
{
    const QString sabrune = Folder + QStringLiteral("/updates/Sabrune/Sabrune.exe");
    if (!CopyTree(devserver::test::SeedDir(), Folder) ||
        !CopyTree(testpaths::SourcePath(E2E_DATA_DIR), Folder) ||
        !QDir().mkpath(QFileInfo(sabrune).path()) ||
        !QFile::copy(testpaths::BuildPath(CHILD_RECORDER), sabrune))
        return false;
    return QFile::setPermissions(sabrune, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString RecordOf(const TInstall& Install, const QString& Name)
{
    return QString::fromUtf8(Install.Read(Name + QStringLiteral(".record")));
}

TEST(RepairRoad, AMissingProgramIsFetchedUnpackedAndStartedAndARefusalLeavesTheClientRunning)
{
    QTemporaryDir dataFolder;
    const QString data = dataFolder.path();
    ASSERT_TRUE(MakeRepairData(data));
    TServedInstall site;
    ASSERT_TRUE(site.Start(data, {QStringLiteral("stu3300")})) << site.Fault.toStdString();
    TClient client(site.Install.Path(), site.Server.Settings());
    TForm2& form = client.Form();
    ASSERT_TRUE(client.Login(QStringLiteral("stu3300")));
    ASSERT_TRUE(WaitPumping({&client}, [&] {
        return form.Hall.SelfInfo.UserId == 1001 && !form.selfAliasName.isEmpty();
    })) << site.Server.Log().constData();

    // history is fetched and unpacked, and nothing is started.
    form.RepairProgram(QStringLiteral("history.zip"));
    ASSERT_TRUE(WaitPumping(
        {&client},
        [&] {
            return site.Install.Exists(QStringLiteral("history.exe")) &&
                   !site.Install.Exists(QStringLiteral("temp/history.zip"));
        },
        10000))
        << site.Server.Log().constData();
    EXPECT_EQ(site.Install.Read(QStringLiteral("history.exe")),
              QByteArray("the game-history program of the repair road\n"));
    EXPECT_TRUE(form.bgLayout->isHidden());

    // A listed classroom without Sabrune in the install: asked, fetched, unpacked, started.
    const QString room = QStringLiteral("127.0.0.1`%1`1`围棋入门示范课`teacher1`王老师")
                             .arg(site.Server.Settings().ClassroomPort);
    form.RoomLookup = [&](int32_t Id) { return Id == 1 ? room : QString(); };
    MessageRecorder()->Clear();
    MessageRecorder()->Answers = {mrYes};
    form.UserEnterARoom(1, 1, 1);
    EXPECT_EQ(MessageRecorder()->Texts(),
              QStringList{QStringLiteral("语音教室对应文件丢失，是否立即修复？")});
    ASSERT_TRUE(WaitPumping(
        {&client}, [&] { return !RecordOf(site.Install, QStringLiteral("Sabrune")).isEmpty(); },
        15000))
        << site.Server.Log().constData();
    const QString record = RecordOf(site.Install, QStringLiteral("Sabrune"));
    const QString expected =
        QStringLiteral("stu3300`") + form.selfAliasName + QStringLiteral("``") + room;
    EXPECT_TRUE(record.contains(QStringLiteral("\narg=") + expected + u'\n'))
        << record.toStdString();
    EXPECT_EQ(expected.split(u'`').size(), 9);
    EXPECT_TRUE(record.contains(QStringLiteral("\nstdin=pass3300\n"))) << record.toStdString();
    EXPECT_FALSE(site.Install.Exists(QStringLiteral("temp/Sabrune.zip")));

    // Every download server refusing: the panel says so and the client goes on.
    ASSERT_EQ(site.Server.Control(QStringLiteral("/_dev/fault?set=download:refuse")).first, 200);
    QFile::remove(site.Install.File(QStringLiteral("Sabrune.exe")));
    MessageRecorder()->Answers = {mrYes};
    form.UserEnterARoom(1, 2, 1);
    ASSERT_TRUE(WaitPumping(
        {&client},
        [&] { return form.Text22->text() == QStringLiteral("数据获取失败!请检查网络连接!!"); },
        10000))
        << site.Server.Log().constData();
    EXPECT_FALSE(form.bgLayout->isHidden());
    EXPECT_FALSE(site.Install.Exists(QStringLiteral("Sabrune.exe")));
    EXPECT_EQ(client.Terminations(), 0);
    form.Image47Click();
    EXPECT_TRUE(form.bgLayout->isHidden());
    EXPECT_TRUE(WaitPumping({&client}, [&] { return form.Hall.FMainHallSocket != nullptr; }));
}

} // namespace

namespace {

TEST(RepairRoad, APackageTheServerDoesNotHoldIsReportedOnThePanel)
{
    // The seeded server holds no game-history program, which the chat tool's start asks for.
    TServedInstall site;
    ASSERT_TRUE(site.Start(devserver::test::SeedDir(), {QStringLiteral("stu3300")}))
        << site.Fault.toStdString();
    TClient client(site.Install.Path(), site.Server.Settings());
    TForm2& form = client.Form();
    ASSERT_TRUE(client.Login(QStringLiteral("stu3300")));
    form.RepairProgram(QStringLiteral("history.zip"));
    EXPECT_TRUE(WaitPumping(
        {&client},
        [&] {
            return form.Text22->text() ==
                   QStringLiteral("服务器上没有找到该程序的安装包，无法修复！");
        },
        10000))
        << form.Text22->text().toStdString() << site.Server.Log().constData();
    EXPECT_FALSE(form.bgLayout->isHidden());
    EXPECT_FALSE(site.Install.Exists(QStringLiteral("history.exe")));
    form.Image47Click();
    EXPECT_TRUE(form.bgLayout->isHidden());
}

} // namespace
