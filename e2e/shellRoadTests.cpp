// The main window's road: a client logged in to the local platform server clicks every
// navigation button in turn and finds the right page in front; the voice classroom button asks
// the hall for today's classrooms; exit asks and, on Yes, the form ends through its close
// sequence.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "client/shell/mainWindow.h"
#include "devserver/tests/scriptedPeer.h"
#include "e2e/support/e2eFixture.h"
#include "platform/ui/messageBox.h"

namespace {

using namespace e2e;

TEST(ShellRoad, EveryNavigationButtonBringsItsPageForward)
{
    TServedInstall site;
    ASSERT_TRUE(site.Start(devserver::test::SeedDir(), {QStringLiteral("stu3300")}))
        << site.Fault.toStdString();
    TClient client(site.Install.Path(), site.Server.Settings());
    TForm2& form = client.Form();
    ASSERT_TRUE(client.LoginToHall(QStringLiteral("stu3300"))) << site.Server.Log().constData();
    form.show();

    struct TStep {
        TNavButton* Button;
        QWidget* Page;
        int32_t CurYPos;
    };
    const TStep steps[] = {
        {form.Image12, form.usercenterLayout, 5}, {form.Image23, form.MatchLayout, 8},
        {form.Image8, form.historyLayout, 3},     {form.Image9, form.YYLayout, 9},
        {form.Image22, form.mainhallLayout, 7},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Button->objectName().toStdString());
        step.Button->OnClick();
        EXPECT_EQ(form.CurYPos, step.CurYPos);
        EXPECT_TRUE(step.Page->isVisible());
        EXPECT_EQ(form.Rectangle4->y(), step.Button->y() - 4);
    }
    ASSERT_TRUE(WaitPumping({&client}, [&] {
        return site.Server.HallFrames(QStringLiteral("stu3300")).contains("010002");
    })) << site.Server.HallFrames(QStringLiteral("stu3300")).join(' ').toStdString();

    form.Image11->OnClick();
    EXPECT_TRUE(form.shezhiLayout->isVisible());

    MessageRecorder()->Clear();
    MessageRecorder()->Answers = {mrYes};
    form.Image6->OnClick();
    EXPECT_EQ(MessageRecorder()->Texts(), QStringList{QStringLiteral("是否退出平台？")});
    EXPECT_TRUE(WaitPumping(
        {&client}, [&] { return client.Terminations() == 1; }, 10000));
    MessageRecorder()->Clear();
}

} // namespace
