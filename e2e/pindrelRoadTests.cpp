// The level challenge program's road: Pindrel from a temporary install asks the server for
// the progress of the student of its launch record and takes only its own records from the
// marker file; the user centre's level-challenge button starts it and, while it runs, hands
// it the next record; and the main form in the test process plays a small level through to
// the next icon. Every test here runs or looks for a process named Pindrel, so they hold the
// "Pindrel" lock (e2e/CMakeLists.txt).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "challenge/chuangguan.h"
#include "client/user/usercenterF.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/challengeSolve.h"
#include "e2e/support/e2eFixture.h"
#include "platform/net/tests/loopback.h"
#include "platform/os/process.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/syntheticInput.h"
#include "platform/ui/testmain/testPaths.h"

namespace pindrelroad {

using namespace e2e;

// Copies the files of build folder From (a file or a folder) to To.
bool CopyBuilt(const QString& From, const QString& To)
{
    const QString source = testpaths::BuildPath(From);
    if (QFileInfo(source).isFile())
        return QFile::copy(source, To);
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = To + u'/' + QDir(source).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

class PindrelRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        ASSERT_TRUE(Install.AddPrograms({QStringLiteral("Pindrel")}));
        ASSERT_TRUE(CopyBuilt(QStringLiteral("assets/Pindrel/cgpz.txt"),
                              Install.File(QStringLiteral("cgpz.txt"))));
        ASSERT_TRUE(CopyBuilt(QStringLiteral("assets/Velcaro/donghua"),
                              Install.File(QStringLiteral("donghua"))));
        QDir(Install.Path()).mkpath(QStringLiteral("system"));
    }
    void TearDown() override
    {
        if (!Before.isEmpty()) {
            QDir::setCurrent(Before);
            SetProgramFolder(QString());
        }
        // The programs the button started, found by their file in this install.
        EXPECT_TRUE(EndProgramsOf(Install.Path(), QStringLiteral("Pindrel")));
    }
    QString Marker() const { return Install.File(QStringLiteral("system/opengame.txt")); }
    bool ProgressAsked(const QString& User) const
    {
        const QJsonArray pages = Server.State()
                                     .value(QStringLiteral("challenge"))
                                     .toObject()
                                     .value(QStringLiteral("pages"))
                                     .toArray();
        return pages.contains(QStringLiteral("chuangguan.php?userid=") + User);
    }
    void WriteMarker(const QByteArray& Record) const
    {
        QFile f(Marker());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(Record + "\r\n");
    }
    QString Host() const { return Server.Settings().MainWebHost; }

    QString Before; // the current folder, when a test moved it
    TPrivateHome Home;
    TInstall Install;
    TServerProcess Server;
};

} // namespace pindrelroad

using pindrelroad::PindrelRoad;

TEST_F(PindrelRoad, TheProgramFetchesTheProgressAndTakesOnlyItsOwnRecords)
{
    e2e::TProgramProcess program;
    ASSERT_TRUE(program.Start(Install.Path(), QStringLiteral("Pindrel"),
                              {QStringLiteral("stu3300`0`3300`") + Host() + u'`'}));
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return ProgressAsked(QStringLiteral("stu3300")); }, 10000))
        << program.Output().toStdString();

    // A record of another student: taken within a poll, and her progress is fetched.
    WriteMarker("stu3350`0`3350`" + Host().toUtf8() + '`');
    EXPECT_TRUE(loopback::WaitUntil([&] { return !QFile::exists(Marker()); }, 5000));
    EXPECT_TRUE(
        loopback::WaitUntil([&] { return ProgressAsked(QStringLiteral("stu3350")); }, 5000));

    // The match client's nine fields stay for it, through more than one poll.
    const QByteArray nine = "Enter 127.0.0.1`8010`7`stu3300``3300`1001`0`101`";
    WriteMarker(nine);
    EXPECT_FALSE(loopback::WaitUntil([&] { return !QFile::exists(Marker()); }, 4500));
    QFile f(Marker());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), nine + "\r\n");
    EXPECT_FALSE(program.Ended()) << program.Output().toStdString();
}

TEST_F(PindrelRoad, TheUserCentresButtonStartsItAndThenHandsItTheNextRecord)
{
    ASSERT_FALSE(IsProgramRunning(QStringLiteral("Pindrel")));
    TusercenterFrame frame(nullptr, Server.Settings(), Install.Path());
    frame.SetServerName(Host());
    frame.SetUserInfo(QStringLiteral("stu3300"), QStringLiteral("小明"), 0, 101, QString());
    frame.myScore = 3300;
    synthetic::Click(frame.Image6, QPointF(5, 5));
    ASSERT_TRUE(
        loopback::WaitUntil([&] { return ProgressAsked(QStringLiteral("stu3300")); }, 10000));
    ASSERT_TRUE(IsProgramRunning(QStringLiteral("Pindrel")));

    // Pressed again while it runs: the record goes through the marker file and is taken.
    frame.SetUserInfo(QStringLiteral("stu3350"), QString(), 0, 101, QString());
    frame.myScore = 3350;
    synthetic::Click(frame.Image6, QPointF(5, 5));
    EXPECT_TRUE(QFile::exists(Marker()));
    EXPECT_TRUE(loopback::WaitUntil([&] { return !QFile::exists(Marker()); }, 5000));
    EXPECT_TRUE(
        loopback::WaitUntil([&] { return ProgressAsked(QStringLiteral("stu3350")); }, 5000));
}

TEST_F(PindrelRoad, TheMainFormPlaysASmallLevelToTheNextIcon)
{
    Before = QDir::currentPath();
    QDir::setCurrent(Install.Path());
    SetProgramFolder(Install.Path());
    const QList<devserver::challenge::TChallengeProblem> problems = e2e::SeededChallengeProblems();
    {
        challenge::TForm1::TOptions options;
        options.Settings = Server.Settings();
        challenge::TForm1 form(std::move(options));
        form.resize(challenge::TForm1::DesignWidth, challenge::TForm1::DesignHeight);
        form.show();
        ASSERT_TRUE(form.FormCreate(
            {QStringLiteral("Pindrel"), QStringLiteral("stu3300`0`3300`") + Host() + u'`'}))
            << form.StartFault.toStdString();
        form.SetManualTimers();
        challenge::TTchuangguanFrame& map = *form.chuangguanform;
        map.getTimer.Advance(1000);
        ASSERT_EQ(map.allguan.size(), 20u);
        EXPECT_EQ(form.daText->text(), QStringLiteral("第3大关"));
        EXPECT_EQ(form.xiaoText->text(), QStringLiteral("15k-11k"));
        ASSERT_EQ(map.allguan[7]->FStatus, 1);

        synthetic::Click(map.allguan[7],
                         QPointF(map.allguan[7]->width() / 2.0, map.allguan[7]->height() / 2.0));
        ASSERT_NE(map.cgBoardFrame, nullptr);
        ASSERT_NO_FATAL_FAILURE(e2e::SolveChallengeBoard(*map.cgBoardFrame, problems, 3, 8));
        EXPECT_EQ(map.ssText->text(), QStringLiteral("恭喜你首次闯过本关! 获得30好学豆!!"));
        for (int ticks = 0; map.Timer1.Enabled() && ticks < 100; ++ticks) {
            map.Timer1.Advance(300);
            for (const auto& road : map.allline)
                road->mytime.Advance(300);
        }
        EXPECT_FALSE(map.Timer1.Enabled());
        EXPECT_EQ(map.allguan[7]->FStatus, 2);
        EXPECT_EQ(map.allguan[8]->FStatus, 1);
        EXPECT_EQ(form.daText->text(), QStringLiteral("第3大关"));
        EXPECT_EQ(form.xiaoText->text(), QStringLiteral("15k-11k"));
    }
}
