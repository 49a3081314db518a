// The main window fits at its smallest size (1000 x 720) and at 1600 x 1000: the login page
// with its accounts and mirrors, the preferences over it, the lobby after the login, a plain
// page and a school-match tab with the whole navigation bar.
#include <QApplication>

#include "client/shell/mainhallLobby.h"
#include "client/shell/tests/shellFixture.h"
#include "platform/ui/testmain/windowFit.h"

using namespace shelltest;

namespace {

struct MainWindowFit : TShellFixture {
    // Whether the window fits at its smallest size and at a large one.
    static void FitsAtBothSizes(QWidget& Window, const char* State)
    {
        for (QSize size : {QSize(1000, 720), QSize(1600, 1000)}) {
            SCOPED_TRACE(testing::Message()
                         << State << " at " << size.width() << " x " << size.height());
            windowfit::Resize(Window, size);
            EXPECT_EQ(Window.size(), size);
            EXPECT_TRUE(windowfit::Fits(Window));
        }
    }
};

TEST_F(MainWindowFit, TheLoginPageThePreferencesAndTheLobbyFit)
{
    WriteFile(QStringLiteral("system/newaccount.txt"),
              {QStringLiteral("amy Amy pw 1"), QStringLiteral("bob 小明 pw 1")});
    TForm2::TOptions options = Options();
    options.LobbyFactory = MakeMainhallLobby;
    TForm2 form(options);
    form.show();
    FitsAtBothSizes(form, "the login page");
    form.ShowSettingsDialog();
    FitsAtBothSizes(form, "the preferences");
    form.shezhiLayout->hide();
    form.Image2Click();
    ASSERT_TRUE(form.Layout1->isVisible());
    FitsAtBothSizes(form, "the lobby");
    // The bar with every button shown, a plain page and a school-match tab.
    QString word = QStringLiteral("userinfo amy`Amy`0`23`77`3100`");
    form.TreatHallCommand(word);
    form.Image12Click();
    FitsAtBothSizes(form, "the user centre's plain page");
    form.AddSchoolMatchTab(8001, QStringLiteral("校赛"));
    form.bisaiLayout->show();
    form.bisaiLayout->raise();
    FitsAtBothSizes(form, "a school-match tab");
}

TEST_F(MainWindowFit, TheFloatingPanelsAreShownOverThePageNotAsPages)
{
    WriteFile(QStringLiteral("system/newaccount.txt"), {QStringLiteral("amy Amy pw 1")});
    TForm2 form(Options());
    form.show();
    form.Image2Click();
    windowfit::Resize(form, QSize(1600, 1000));
    for (QWidget* panel : {form.ssLayout, form.gonggaoLayout, form.hotmatchLayout, form.sccupLayout,
                           form.tixingLayout, form.bgLayout}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        panel->move((form.width() - panel->width()) / 2, (form.height() - panel->height()) / 2);
        panel->raise();
        panel->show();
        EXPECT_TRUE(windowfit::Fits(form, {.Pages = true}));
        panel->hide();
    }
}

} // namespace
