// The control centre road: a teacher logged in to the local platform server opens the match
// centre; its second tab lists his school's matches with their statuses by the clock, held at
// an hour before the first seeded match's start; activating and hiding one and deleting
// another reach the server's state; the registrations and the finished match's results and
// standings are read from the pages. A student sees no such tab, and the server refuses the
// hiding he asks for by hand.
#include <gtest/gtest.h>

#include <QFile>

#include "common/common.h"
#include "e2e/controlCentreFixture.h"
#include "platform/rtl/encoding.h"

namespace {

using namespace e2e;

using ControlCentreRoad = TControlCentreRoad;

TEST_F(ControlCentreRoad, ATeacherListsHidesActivatesDeletesAndReadsResults)
{
    OpenCentre(QStringLiteral("teacher1"));
    ASSERT_TRUE(Centre->TeacherTabShown());
    ASSERT_TRUE(Wait([&] { return Centre->SchoolItems().size() == 10; }))
        << Server.Log().constData();
    QList<int32_t> ids;
    for (const auto& g : Centre->SchoolGames())
        ids << g->m_id;
    EXPECT_EQ(ids, QList<int32_t>({1, 2, 3, 11, 12, 13, 14, 15, 17, 18}));
    // The clock held at the server's start: the first seeded match an hour ahead.
    const QDateTime held = Game(11)->Start().addSecs(-3600);
    Centre->SetClock([held] { return held; });
    EXPECT_EQ(Status(11), QStringLiteral(" [编辑] "));
    EXPECT_EQ(Status(12), QStringLiteral(" [比赛准备中] "));
    EXPECT_EQ(Status(13), QStringLiteral(" [比赛中] "));
    EXPECT_EQ(Status(14), QStringLiteral(" [比赛结束] "));
    EXPECT_EQ(Game(15)->kj, 0);

    Click(15, 7);
    ASSERT_TRUE(Shown(QStringLiteral("操作成功!!")));
    EXPECT_EQ(MessageRecorder()->Texts().first(), QStringLiteral("将比赛激活。是否继续？"));
    EXPECT_EQ(Game(15)->kj, 1);
    EXPECT_EQ(Stored(15).value(QStringLiteral("kj")).toInt(), 1);
    MessageRecorder()->Clear();
    Click(15, 7);
    ASSERT_TRUE(Shown(QStringLiteral("操作成功!!")));
    EXPECT_EQ(Stored(15).value(QStringLiteral("kj")).toInt(), 0);

    MessageRecorder()->Clear();
    Click(17, 10);
    ASSERT_TRUE(Shown(QStringLiteral("比赛删除成功!!")));
    EXPECT_EQ(MessageRecorder()->Messages.first().Title, QStringLiteral("警告"));
    EXPECT_TRUE(Stored(17).value(QStringLiteral("deleted")).toBool());
    EXPECT_EQ(Game(17), nullptr);

    // The registrations, named by the school list the shell keeps.
    ASSERT_TRUE(
        Wait([&] { return QFile::exists(Install.File(QStringLiteral("system/newschool.txt"))); }));
    Centre->ProgramFolder = Install.Path() + u'/'; // the in-process client's program folder
    Click(11, 6);
    ASSERT_EQ(Centre->Registrations().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Centre->Registrations()[i]->cixu, int32_t(i + 1));
    EXPECT_EQ(Centre->RegistrationSchools(),
              QStringList({QStringLiteral("实验小学"), QStringLiteral("实验小学"), QString()}));

    Click(14, 9);
    EXPECT_FALSE(Centre->ResultsView()->isHidden());
    ASSERT_EQ(Centre->Results().size(), 9u);
    EXPECT_EQ(Centre->Results().front()->lunci, 3);
    QStringList standings;
    for (const auto& p : Centre->Standings())
        standings << QStringLiteral("%1 %2 %3").arg(p->paiming).arg(p->playername).arg(p->score);
    EXPECT_EQ(standings, QStringList({"1 小华[8级] 5", "2 小明[9级] 4", "3 张伟[8级] 3",
                                      "4 刘洋[7级] 2", "4 小红[9级] 2"}));
}

TEST_F(ControlCentreRoad, AStudentHasNoTabAndHisForgedHidingIsRefused)
{
    OpenCentre(QStringLiteral("stu3300"));
    EXPECT_FALSE(Centre->TeacherTabShown());
    EXPECT_TRUE(Centre->SchoolGames().empty());
    const auto [status, body] = Server.Control(
        QStringLiteral("/dudizuzaduz/newbisai/upmindex.php?uid=stu3300&mid=11&kj=0"));
    EXPECT_EQ(status, 200);
    EXPECT_EQ(AnsiToString(body), QStringLiteral("notok"));
    EXPECT_EQ(Stored(11).value(QStringLiteral("kj")).toInt(), 1);
}

} // namespace
