// The level map road: the level map, made in the test process with the settings the local
// platform server wrote and the installed icon positions, fetches the seeded student's
// progress from the server program, opens the current small level on the problem board, the
// test solves its six problems through the board's input, the pass is recorded on the server
// with its reward and the walker walks on to the next icon; the same level again earns
// nothing, and a canned progress reply of five fields leaves the map empty.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMouseEvent>

#include "challenge/chuangguanF.h"
#include "devserver/challenge/challengeProblems.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/challengeSolve.h"
#include "e2e/support/e2eFixture.h"
#include "go/record/qipuText.h"
#include "platform/net/httpClient.h"
#include "platform/rtl/paths.h"
#include "platform/ui/testmain/testPaths.h"

namespace maproad {

using devserver::challenge::TChallengeProblem;

void LeftClick(QWidget* W)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF at(W->width() / 2.0, W->height() / 2.0);
        QMouseEvent e(type, at, W->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(W, &e);
    }
}

} // namespace maproad

class ChallengeMapRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Start(devserver::test::SeedDir(), Install.SettingsFile(),
                                 Install.File(QStringLiteral("devserver.log"))))
            << Server.StartFault().toStdString();
        Problems = e2e::SeededChallengeProblems();
        // The program runs in its folder, where the installation put cgpz.txt.
        ASSERT_TRUE(QFile::copy(testpaths::BuildPath(QStringLiteral("assets/Pindrel/cgpz.txt")),
                                Install.File(QStringLiteral("cgpz.txt"))));
        Before = QDir::currentPath();
        QDir::setCurrent(Install.Path());
        SetProgramFolder(Install.Path());
        Map = NewMap();
        ASSERT_TRUE(Map->init()) << Map->PositionsFault.toStdString();
    }
    void TearDown() override
    {
        Map.reset();
        QDir::setCurrent(Before);
        SetProgramFolder(QString());
    }

    std::unique_ptr<challenge::TTchuangguanFrame> NewMap()
    {
        auto map = std::make_unique<challenge::TTchuangguanFrame>(nullptr, Server.Settings());
        map->SetManualTimers();
        map->resize(challenge::MapWidth, challenge::MapHeight);
        map->show();
        map->OnSendOut = [this](QString& Word) { Words << Word; };
        return map;
    }
    // As the main form starts the map for the seeded student.
    void Start(challenge::TTchuangguanFrame& M)
    {
        ASSERT_TRUE(M.init());
        M.SetServername(QString());
        M.SetUserid(QStringLiteral("stu3300"));
        M.SetRoleid(0);
        M.StartGetData();
        M.getTimer.Advance(1000);
    }
    bool Control(const QString& PathAndQuery) { return Server.Control(PathAndQuery).first == 200; }
    QString States() const
    {
        QString s;
        for (const challenge::TSingleImg* icon : Map->allguan)
            s += QString::number(icon->FStatus);
        return s;
    }
    QString Notice(const challenge::TTchuangguanFrame& M) const
    {
        return M.ssLayout->isVisible() ? M.ssText->text() : QString();
    }
    QString Progress() const
    {
        return Server.State()
            .value(QStringLiteral("challenge"))
            .toObject()
            .value(QStringLiteral("progress"))
            .toObject()
            .value(QStringLiteral("stu3300"))
            .toString();
    }
    void SolveTheBoard(int Daguan, int Xiaoguan)
    {
        e2e::SolveChallengeBoard(*Map->cgBoardFrame, Problems, Daguan, Xiaoguan);
    }

    e2e::TPrivateHome Home;
    e2e::TInstall Install;
    e2e::TServerProcess Server;
    QList<maproad::TChallengeProblem> Problems;
    QString Before;
    std::unique_ptr<challenge::TTchuangguanFrame> Map;
    QStringList Words;
};

TEST_F(ChallengeMapRoad, TheSeededStudentPassesHerCurrentLevelAndWalksOn)
{
    Start(*Map);
    ASSERT_EQ(Map->allguan.size(), 20u);
    EXPECT_EQ(Map->presentDaGuan, 3);
    EXPECT_EQ(States(), QStringLiteral("22222221000000000000"));
    EXPECT_EQ(Words, QStringList{QStringLiteral("2 3`15k-11k")});

    maproad::LeftClick(Map->allguan[7]);
    ASSERT_NE(Map->cgBoardFrame, nullptr);
    ASSERT_TRUE(Map->cgBoardLayout->isVisible());
    EXPECT_EQ(Map->cgBoardFrame->titleText->text(), QStringLiteral("15k-11k 第8关"));
    ASSERT_NO_FATAL_FAILURE(SolveTheBoard(3, 8));

    EXPECT_FALSE(Map->cgBoardLayout->isVisible());
    EXPECT_TRUE(Words.contains(QStringLiteral("hxd 30")));
    EXPECT_EQ(Notice(*Map), QStringLiteral("恭喜你首次闯过本关! 获得30好学豆!!"));
    EXPECT_EQ(Progress(), QStringLiteral("3`9`1`20`3`8"));
    EXPECT_EQ(Map->LastXiaoguan, 8);

    // The walk: the road into icon 8 and then into icon 9, behind the overlay.
    ASSERT_TRUE(Map->Timer1.Enabled());
    EXPECT_TRUE(Map->Layout2->isVisible());
    int ticks = 0;
    while (Map->Timer1.Enabled() && ticks < 100) {
        Map->Timer1.Advance(300);
        for (const auto& road : Map->allline)
            road->mytime.Advance(300);
        ++ticks;
    }
    EXPECT_EQ(ticks, Map->maxtime);
    EXPECT_EQ(States(), QStringLiteral("22222222100000000000"));
    EXPECT_FALSE(Map->Layout2->isVisible());
    for (const challenge::Tsingleroad* dot : Map->allline[6]->alldoze)
        EXPECT_EQ(dot->Index(), 62); // the road into icon 8, lit on
    for (const challenge::Tsingleroad* dot : Map->allline[7]->alldoze)
        EXPECT_EQ(dot->Index(), 61); // into icon 9

    // The same level again is recorded with no reward, and the progress stays.
    Words.clear();
    Map->Timer2.Advance(1000);
    maproad::LeftClick(Map->allguan[7]);
    ASSERT_NO_FATAL_FAILURE(SolveTheBoard(3, 8));
    EXPECT_FALSE(Words.contains(QStringLiteral("hxd 30")));
    EXPECT_EQ(Notice(*Map), QString());
    EXPECT_FALSE(Map->Timer1.Enabled());
    EXPECT_EQ(Progress(), QStringLiteral("3`9`1`20`3`8"));
    const QJsonArray pages = Server.State()
                                 .value(QStringLiteral("challenge"))
                                 .toObject()
                                 .value(QStringLiteral("pages"))
                                 .toArray();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[1].toString(),
              QStringLiteral("jiluchuangguanshu.php?userid=stu3300&daguan=3&xiaoguan=8"));
    EXPECT_EQ(pages[2], pages[1]);
}

TEST_F(ChallengeMapRoad, AProgressReplyOfFiveFieldsLeavesTheMapEmpty)
{
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?page=/dudizuzaduz/mobile/chuangguan.php"
                                       "&text=") +
                        EncodeQueryValue(QStringLiteral("3`8`1`20`3"))));
    Start(*Map);
    EXPECT_EQ(Notice(*Map), QStringLiteral("获取闯关信息错误!"));
    EXPECT_TRUE(Map->allguan.empty());
    EXPECT_TRUE(Words.isEmpty());
    ASSERT_TRUE(Control(QStringLiteral("/_dev/reply?clear=all")));

    // A server that refuses the page: the network notice, and still no map.
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?set=web:refuse")));
    auto other = NewMap();
    Start(*other);
    EXPECT_EQ(Notice(*other), QStringLiteral("数据获取失败!请检查网络连接!"));
    EXPECT_TRUE(other->allguan.empty());
    ASSERT_TRUE(Control(QStringLiteral("/_dev/fault?clear=all")));
}
